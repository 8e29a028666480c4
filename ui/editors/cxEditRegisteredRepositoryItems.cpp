/*
 * Maps data types to repository items and answers a lookup with the entry of the highest version,
 * or with a default item if the type has no entry. FItems and FDefaultItems are both kept sorted
 * by data type and then version, which the binary search depends on; default entries share data
 * type 0. Insertions go through InsertEntry and removals through DeleteEntryAt, which keep the
 * listening to the items in step with the arrays and report the change. The items are not owned:
 * one that goes away announces it, and its entries are dropped from both arrays.
 */
#include "ui/editors/cxEditRegisteredRepositoryItems.h"

QV_CLASS_IMPL(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)

namespace {

// Three-way, so data types spread over the whole Integer range never overflow.
int Sign3(Integer A, Integer B) { return (A > B) - (A < B); }

// With AMaxVersion the version is left out, so any entry of the data type matches.
int CompareEntries(const TcxEditRegisteredRepositoryItemsData& AEntry, Integer ADataType, bool AMaxVersion,
                   Integer AVersion) {
  int Result = Sign3(AEntry.DataType, ADataType);
  if (Result == 0 && !AMaxVersion) Result = Sign3(AEntry.Version, AVersion);
  return Result;
}

}  // namespace

TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner) {}

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() {
  // Raised first, as each DeleteEntryAt() below still calls NotifyChanged().
  FDestroying = true;
  RemoveAllEntries();
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(Integer ADataType) {
  const Integer I = LocateMaxVersion(FItems, ADataType);
  return I >= 0 ? FItems[static_cast<size_t>(I)].RepositoryItem : GetDefaultItem();
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem() {
  return FDefaultItems.empty() ? nullptr : FDefaultItems.front().RepositoryItem;
}

void TcxEditRegisteredRepositoryItems::RegisterItem(Integer ADataType, Integer AVersion,
                                                    TcxEditRepositoryItem* ARepositoryItem) {
  InsertEntry(FItems, ADataType, ARepositoryItem, AVersion);
}

void TcxEditRegisteredRepositoryItems::RegisterDefaultItem(Integer AVersion, TcxEditRepositoryItem* ARepositoryItem) {
  InsertEntry(FDefaultItems, 0, ARepositoryItem, AVersion);
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(Integer ADataType, Integer AVersion) {
  const Integer I = LocateEntry(FItems, ADataType, AVersion);
  if (I >= 0) DeleteEntryAt(FItems, I);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(Integer AVersion) {
  const Integer I = LocateEntry(FDefaultItems, 0, AVersion);
  if (I >= 0) DeleteEntryAt(FDefaultItems, I);
}

// Dropping the last entry calls RemoveListener() on Sender from within its own notification, so
// the item must stand a listener leaving at that point.
void TcxEditRegisteredRepositoryItems::HandleItemRemoved(TcxEditRepositoryItem* Sender) {
  RemoveEntriesOf(FDefaultItems, Sender);
  RemoveEntriesOf(FItems, Sender);
}

void TcxEditRegisteredRepositoryItems::HandleItemPropertiesChanged(TcxEditRepositoryItem*) {}

Integer TcxEditRegisteredRepositoryItems::InsertEntry(TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                      Integer ADataType, TcxEditRepositoryItem* ARepositoryItem,
                                                      Integer AVersion) {
  // No item, no entry: one could not be listened to, nor tell of its end.
  if (!ARepositoryItem) return -1;
  Integer I = 0;
  if (SearchEntry(AArray, ADataType, I, false, AVersion)) return I;
  AArray.insert(AArray.begin() + I, TcxEditRegisteredRepositoryItemsData{ADataType, AVersion, ARepositoryItem});
  ARepositoryItem->AddListener(this);
  NotifyChanged();
  return I;
}

void TcxEditRegisteredRepositoryItems::DeleteEntryAt(TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                     Integer AIndex) {
  TcxEditRepositoryItem* Item = AArray[static_cast<size_t>(AIndex)].RepositoryItem;
  AArray.erase(AArray.begin() + AIndex);
  // An item may stand in several entries but is listened to once: stop only
  // with its last entry, or its later removal would leave a dangling entry.
  if (!Contains(Item)) Item->RemoveListener(this);
  NotifyChanged();
}

// Bisects for an entry and leaves in AIndex its place or, on a miss, the place to insert it. With
// (1,1), (3,1), (3,4) as type and version, a search for (3,2) ends at index 2, between the two
// entries of type 3.
bool TcxEditRegisteredRepositoryItems::SearchEntry(const TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                   Integer ADataType, Integer& AIndex, bool AMaxVersion,
                                                   Integer AVersion) {
  Integer L = 0;
  Integer H = static_cast<Integer>(AArray.size()) - 1;
  AIndex = 0;
  bool Equal = false;
  while (L <= H) {
    const Integer M = L + (H - L) / 2;
    const int C = CompareEntries(AArray[static_cast<size_t>(M)], ADataType, AMaxVersion, AVersion);
    if (C == 0) {
      AIndex = M;
      Equal = true;
      break;
    }
    if (C < 0)
      L = M + 1;
    else
      H = M - 1;
  }
  if (!Equal) AIndex = L;
  const Integer Count = static_cast<Integer>(AArray.size());
  // The bisection may stop at any version of the type; the walk goes on to the last, which is the
  // highest. With those entries a search for type 3 hits index 1 and moves to 2.
  if (AMaxVersion && Equal)
    while (AIndex + 1 < Count && AArray[static_cast<size_t>(AIndex + 1)].DataType == ADataType) ++AIndex;
  // A miss beyond the last entry leaves AIndex one past the end.
  if (AIndex >= Count) return false;
  const TcxEditRegisteredRepositoryItemsData& E = AArray[static_cast<size_t>(AIndex)];
  return E.DataType == ADataType && (AMaxVersion || E.Version == AVersion);
}

Integer TcxEditRegisteredRepositoryItems::LocateEntry(const TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                      Integer ADataType, Integer AVersion) {
  Integer I = 0;
  return SearchEntry(AArray, ADataType, I, false, AVersion) ? I : -1;
}

Integer TcxEditRegisteredRepositoryItems::LocateMaxVersion(const TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                           Integer ADataType) {
  Integer I = 0;
  return SearchEntry(AArray, ADataType, I, true, 0) ? I : -1;
}

bool TcxEditRegisteredRepositoryItems::Contains(TcxEditRepositoryItem* AItem) const {
  for (const auto* A : {&FDefaultItems, &FItems})
    for (const auto& E : *A)
      if (E.RepositoryItem == AItem) return true;
  return false;
}

void TcxEditRegisteredRepositoryItems::RemoveAllEntries() {
  for (Integer I = GetDefaultItemCount() - 1; I >= 0; --I) DeleteEntryAt(FDefaultItems, I);
  for (Integer I = GetItemCount() - 1; I >= 0; --I) DeleteEntryAt(FItems, I);
}

void TcxEditRegisteredRepositoryItems::RemoveEntriesOf(TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                       TcxEditRepositoryItem* AItem) {
  // Goes downwards because a deletion moves the later entries down; upwards, the second of two
  // neighbouring entries would be skipped.
  for (Integer I = static_cast<Integer>(AArray.size()) - 1; I >= 0; --I)
    if (AArray[static_cast<size_t>(I)].RepositoryItem == AItem) DeleteEntryAt(AArray, I);
}
