// The registry of default editors by dataset field and the editors it
// registers at start-up.

#include "ui/controls/cxEditDBRegisteredRepositoryItems.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/DB.h"
#include "ui/controls/cxDBEditRepository.h"
#include "ui/controls/cxDBLookupComboBox.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/controls/cxLookupDBGrid.h"
#include "ui/foundation/zqCore.h"

// Picks the repository item that edits a dataset field, first by the field's kind, then by its
// currency flag, then by its data type. Currency and lookup items sit in two lists of their own
// beside the base class's registrations, and an item may stand in several of them, so each removal
// checks whether the item is still held before the registry stops listening to it. At start-up the
// shared registry is filled with items made in the global edit repository; at shut-down those
// still there are deleted before the registry is freed.
QV_CLASS_IMPL(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)

TcxEditDBRegisteredRepositoryItems::TcxEditDBRegisteredRepositoryItems(TPersistent* AOwner)
    : TcxEditRegisteredRepositoryItems(AOwner) {}

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  // Entries go through DeleteExtraEntry rather than dying with the vectors, so that the items,
  // which outlive the registry, drop it as a listener.
  for (Integer i = static_cast<Integer>(FLookupItems.size()) - 1; i >= 0; --i) DeleteExtraEntry(FLookupItems, i);
  for (Integer i = static_cast<Integer>(FCurrencyItems.size()) - 1; i >= 0; --i) DeleteExtraEntry(FCurrencyItems, i);
}

// The order of the tests decides: a lookup field gets the lookup item even if it is a
// currency-flagged number, and a flagged number gets the currency item even if its data type has
// an item registered.
TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(TField* AField) {
  if (!AField) return GetDefaultItem();
  if (AField->FieldKind() == fkLookup) return GetLookupItem();
  // Numbers shown as money say so through their published "currency" flag.
  if (AField->InheritsFrom(TNumericField::StaticClass())) {
    const TPropInfo* currency = GetPropInfo(AField, u"currency");
    // The property may be absent, and the kind test makes sure that GetOrdProp reads an ordinal
    // value.
    if (currency && currency->Kind == tkEnumeration && GetOrdProp(AField, currency) != 0) return GetCurrencyItem();
  }
  // Registration must cast the field type to Integer in the same way, as InitializeDBDefaults
  // does.
  return GetItem(static_cast<Integer>(AField->DataType()));
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetCurrencyItem() {
  // With several versions registered, the entry at the front of the list wins.
  return FCurrencyItems.empty() ? GetDefaultItem() : FCurrencyItems.front().RepositoryItem;
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem() {
  return FLookupItems.empty() ? GetDefaultItem() : FLookupItems.front().RepositoryItem;
}

void TcxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(Integer AVersion, TcxEditRepositoryItem* AItem) {
  // Null items are dropped here and in RegisterLookupItem, which lets DeleteExtraEntry use an
  // entry's item without a check.
  if (AItem) InsertEntry(FCurrencyItems, 0, AItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(Integer AVersion, TcxEditRepositoryItem* AItem) {
  if (AItem) InsertEntry(FLookupItems, 0, AItem, AVersion);
}

void TcxEditDBRegisteredRepositoryItems::UnregisterCurrencyItem(Integer AVersion) {
  // Counting down keeps the indexes still to be visited valid, since erasing shifts only the later
  // entries.
  for (Integer i = static_cast<Integer>(FCurrencyItems.size()) - 1; i >= 0; --i)
    if (FCurrencyItems[static_cast<size_t>(i)].Version == AVersion) DeleteExtraEntry(FCurrencyItems, i);
}

void TcxEditDBRegisteredRepositoryItems::UnregisterLookupItem(Integer AVersion) {
  for (Integer i = static_cast<Integer>(FLookupItems.size()) - 1; i >= 0; --i)
    if (FLookupItems[static_cast<size_t>(i)].Version == AVersion) DeleteExtraEntry(FLookupItems, i);
}

void TcxEditDBRegisteredRepositoryItems::HandleItemRemoved(TcxEditRepositoryItem* Sender) {
  // The two lists are purged before the base class handles the removal, so Contains can still find
  // the item among the base registrations meanwhile.
  RemoveExtraEntries(FCurrencyItems, Sender);
  RemoveExtraEntries(FLookupItems, Sender);
  TcxEditRegisteredRepositoryItems::HandleItemRemoved(Sender);
}

// DeleteExtraEntry relies on this covering the base registrations as well as both lists; a further
// list must be added here too.
bool TcxEditDBRegisteredRepositoryItems::Contains(TcxEditRepositoryItem* AItem) const {
  for (const auto* array : {&FCurrencyItems, &FLookupItems})
    for (const auto& entry : *array)
      if (entry.RepositoryItem == AItem) return true;
  return TcxEditRegisteredRepositoryItems::Contains(AItem);
}

void TcxEditDBRegisteredRepositoryItems::RemoveExtraEntries(TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                            TcxEditRepositoryItem* AItem) {
  for (Integer i = static_cast<Integer>(AArray.size()) - 1; i >= 0; --i)
    if (AArray[static_cast<size_t>(i)].RepositoryItem == AItem) DeleteExtraEntry(AArray, i);
}

void TcxEditDBRegisteredRepositoryItems::DeleteExtraEntry(TcxEditRegisteredRepositoryItemsDataArray& AArray,
                                                          Integer AIndex) {
  TcxEditRepositoryItem* item = AArray[static_cast<size_t>(AIndex)].RepositoryItem;
  // The entry must be gone before Contains is asked, or it would find itself and the listener
  // would stay. An item registered for both currency and lookup keeps the listener when the first
  // entry goes and loses it with the second.
  AArray.erase(AArray.begin() + AIndex);
  if (!Contains(item)) item->RemoveListener(this);
  NotifyChanged();
}

namespace cxEditDBRegisteredRepositoryItems {

namespace {

std::unique_ptr<TcxEditDBRegisteredRepositoryItems>& RegistryInstance() {
  static std::unique_ptr<TcxEditDBRegisteredRepositoryItems> Instance;
  return Instance;
}

// Marks the entries made here, so that unregistering by this version leaves those of other
// versions alone.
constexpr Integer DBDefaultsVersion = -1;

// The editor of each field type that has one; the rest fall back to the default item.
struct TFieldTypeEditor {
  TFieldType FieldType;
  // Holds a function, not a class, so the class is first asked for when InitializeDBDefaults walks
  // the table.
  TClass (*ItemClass)();
};
// Each row gets an item of its own, even where classes repeat: ftDate and ftDateTime have separate
// date items. The 16 rows and the default, currency and lookup items make 19.
const TFieldTypeEditor FieldTypeEditors[] = {
    {DB::ftBoolean, &TcxEditRepositoryCheckBoxItem::StaticClass},
    {DB::ftDate, &TcxEditRepositoryDateItem::StaticClass},
    {DB::ftDateTime, &TcxEditRepositoryDateItem::StaticClass},
    {DB::ftTimeStamp, &TcxEditRepositoryDateItem::StaticClass},
    {DB::ftTime, &TcxEditRepositoryTimeItem::StaticClass},
    {DB::ftBytes, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftVarBytes, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftBlob, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftFmtMemo, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftParadoxOle, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftDBaseOle, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftTypedBinary, &TcxEditRepositoryBlobItem::StaticClass},
    {DB::ftMemo, &TcxEditRepositoryMemoItem::StaticClass},
    {DB::ftOraClob, &TcxEditRepositoryMemoItem::StaticClass},
    {DB::ftWideMemo, &TcxEditRepositoryMemoItem::StaticClass},
    {DB::ftGraphic, &TcxEditRepositoryImageItem::StaticClass},
};

// Remembers the items without owning them. The program may have freed some, so the pointers are
// only compared, never followed.
std::vector<TcxEditRepositoryItem*>& DBDefaultItems() {
  static std::vector<TcxEditRepositoryItem*> Items;
  return Items;
}

TcxEditRepositoryItem* MakeDBDefaultItem(TClass AItemClass) {
  TcxEditRepositoryItem* item = cxEdit::GetGlobalEditRepository()->CreateItem(AItemClass);
  DBDefaultItems().push_back(item);
  return item;
}

void InitializeDBDefaults() {
  TcxEditDBRegisteredRepositoryItems* registry = GetEditDBRegisteredRepositoryItems();
  registry->RegisterDefaultItem(DBDefaultsVersion, MakeDBDefaultItem(TcxEditRepositoryMaskItem::StaticClass()));
  registry->RegisterCurrencyItem(DBDefaultsVersion, MakeDBDefaultItem(TcxEditRepositoryCurrencyItem::StaticClass()));
  auto* lookup = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
      MakeDBDefaultItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
  TcxLookupComboBoxProperties* properties = lookup->Properties();
  // The drop-down's look is set before the item is registered, so a lookup field never gets it
  // half set up.
  properties->ListOptions()->SetGridLines(glNone);
  properties->SetDropDownListStyle(lsEditFixedList);
  properties->ListOptions()->SetShowHeader(false);
  registry->RegisterLookupItem(DBDefaultsVersion, lookup);
  for (const TFieldTypeEditor& entry : FieldTypeEditors)
    registry->RegisterItem(static_cast<Integer>(entry.FieldType), DBDefaultsVersion,
                           MakeDBDefaultItem(entry.ItemClass()));
}

void FinalizeDBDefaults() {
  TcxEditDBRegisteredRepositoryItems* registry = RegistryInstance().get();
  // The pointer is read directly, because the public getter would create a registry just to empty
  // it.
  if (registry) {
    registry->UnregisterDefaultItem(DBDefaultsVersion);
    for (const TFieldTypeEditor& entry : FieldTypeEditors)
      registry->UnregisterItem(static_cast<Integer>(entry.FieldType), DBDefaultsVersion);
  }
  // Only the items the program has not freed itself are still in the repository.
  std::vector<TcxEditRepositoryItem*>& items = DBDefaultItems();
  TcxEditRepository* repository = cxEdit::GetGlobalEditRepository();
  // Deleting an item takes it out of the repository, hence the countdown.
  for (Integer i = repository->Count() - 1; i >= 0; --i) {
    TcxEditRepositoryItem* item = repository->Items(i);
    if (std::find(items.begin(), items.end(), item) != items.end()) delete item;
  }
  items.clear();
}

void StartDBRegisteredRepositoryItemsUnit() {
  zqCore::GetUnitsLoader()->AddUnit(&InitializeDBDefaults, &FinalizeDBDefaults);
}

void StopDBRegisteredRepositoryItemsUnit() {
  zqCore::GetUnitsLoader()->RemoveUnit(&FinalizeDBDefaults);
  // The registry goes last, since FinalizeDBDefaults skips the unregistering once the pointer is
  // empty.
  RegistryInstance().reset();
}

}  // namespace

// The static pointer keeps ownership, so callers must not delete the result.
TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems() {
  std::unique_ptr<TcxEditDBRegisteredRepositoryItems>& instance = RegistryInstance();
  if (!instance) instance = std::make_unique<TcxEditDBRegisteredRepositoryItems>();
  return instance.get();
}

void RegisterUnit() {
  // The units used here are entered first, as InitializeDBDefaults creates their item classes.
  zqCore::RegisterUnit();
  cxEditRepositoryItems::RegisterUnit();
  cxDBEditRepository::RegisterUnit();
  ::RegisterUnit(u"cxEditDBRegisteredRepositoryItems", &StartDBRegisteredRepositoryItemsUnit,
                 &StopDBRegisteredRepositoryItemsUnit);
}

}  // namespace cxEditDBRegisteredRepositoryItems
