/*
 * Keeps a table of records and fields, turns it into sorted, grouped and filtered rows through an
 * info object, and edits it through a provider that can also fetch values from an outside data
 * source. Reads and writes choose between source, grid-mode provider and storage by the mode and
 * the sign of the record index: negative indexes name internal records, such as the one behind the
 * new item row and the copy saved for Cancel. Changes gather in FChanges and FDataChangeInfo while
 * an update lock is held, and go out as notices and events once it is released. Handlers may
 * destroy the controller, so code that continues after such a call tests a TLifeGuard first.
 */
#include "ui/data/cxCustomData.h"

#include <algorithm>
#include <cstring>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxSort.h"
#include "ui/data/cxVariants.h"

QV_CLASS_IMPL(EcxInvalidDataControllerOperation, EzqException)
QV_CLASS_IMPL(TcxUpdateControlInfo, TObject)
QV_CLASS_IMPL(TcxDataChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxLayoutChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxUpdateRecordInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxSelectionChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxSearchChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxGroupingChangingInfo, TcxUpdateControlInfo)
QV_CLASS_IMPL(TcxCustomDataField, TObject)
QV_CLASS_IMPL(TcxCustomDataFieldList, TObject)
QV_CLASS_IMPL(TcxCustomDataSource, TObject)
QV_CLASS_IMPL(TcxCustomDataProvider, TObject)
QV_CLASS_IMPL(TcxDataListenerLink, TObject)
QV_CLASS_IMPL(TcxCustomDataController, TPersistent)
QV_CLASS_IMPL(TcxDataController, TcxCustomDataController)
QV_CLASS_IMPL(TcxDataControllerNotifier, TComponent)

namespace {

// Being noreturn, it lets a function that must return a value, such as GetInfoForCompare, end in
// this call.
[[noreturn]] void DataError(const TResStringRec& AMessage) {
  throw EcxInvalidDataControllerOperation(cxDataConsts::LoadDataString(&AMessage));
}

// Keeps a controller's liveness known across calls out to handlers.
class TLifeGuard {
 public:
  // The link is a heap object of its own, so it can still be read after the controller has gone:
  // the controller's destructor sets Ref to null in each listed link. Make the guard before the
  // call that may destroy the controller, since AddListenerLink needs a live one.
  explicit TLifeGuard(TcxCustomDataController* AController) : FLink(AController->AddListenerLink()) {}
  // Works in both cases: RemoveListenerLink takes the link off the controller's list while Ref is
  // set, and deletes it either way.
  ~TLifeGuard() { TcxCustomDataController::RemoveListenerLink(FLink); }
  bool Alive() const { return FLink->Ref != nullptr; }

 private:
  // Owned by the guard; the controller's list holds a plain pointer to it.
  TcxDataListenerLink* FLink;
};

}  // namespace

namespace cxCustomData {
// Turns a three-way compare into a less-than test: -1 gives true, 0 and 1 give false. Two equal
// items are thus not less than each other in either order, as a sort predicate must have it.
void SortPointerList(void** AList, Integer ACount, const TcxPointerCompare& ACompare) {
  cxSort::StableSort(AList, ACount, [&](void* a, void* b) { return ACompare(a, b) < 0; });
}
}  // namespace cxCustomData

// Collects one or two row indexes, leaving out -1 and a repeat: (3, 5) lists 3 and 5, (4, 4) lists
// 4 once, (-1, 2) lists 2, and (-1, -1) gives an empty list. SendUpdateInfo frees the result.
TcxSelectionChangedInfo* TcxSelectionChangedInfo::CreateEx(Integer ARowIndex1, Integer ARowIndex2) {
  auto* info = new TcxSelectionChangedInfo;
  if (ARowIndex1 != -1) info->FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) info->FRowIndexes.push_back(ARowIndex2);
  return info;
}

// ---- fields ----

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}

// Leaves the list before freeing the column, because Remove may pass the column to a field that
// refers to this one. FValueDef is then null here and DestroyData finds nothing to delete; in the
// other order the referring field would lose its data.
TcxCustomDataField::~TcxCustomDataField() {
  if (FFieldList) FFieldList->Remove(this);
  DestroyData();
}

// Needs a field that is still in a list. Remove sets FFieldList to null before it calls
// FieldRemoved, so code reached from there must not call this or Index; GetNotifier tests for that
// state.
TcxCustomDataController* TcxCustomDataField::DataController() const { return FFieldList->DataController(); }

TComponent* TcxCustomDataField::GetNotifier() const {
  return FFieldList && FFieldList->DataController() ? FFieldList->DataController()->Notifier() : nullptr;
}

// Found by a search through the list on each call, so the number changes when fields are added,
// moved or removed and should not be kept.
Integer TcxCustomDataField::Index() const { return FFieldList->IndexOf(this); }

void TcxCustomDataField::SetIndex(Integer AValue) { FFieldList->Move(Index(), AValue); }

// Follows the references to their end. SetReferenceField stores the root of its argument, but that
// root may itself be made to refer elsewhere later, so a chain can have more than one step. It
// cannot form a ring, because a field whose target is itself is refused there.
TcxCustomDataField* TcxCustomDataField::Root() const {
  const TcxCustomDataField* f = this;
  while (f->FReferenceField) f = f->FReferenceField;
  return const_cast<TcxCustomDataField*>(f);
}

// This and the next two read from the root, so a referring field shares the type, text flag and
// column of the field it ends at, and its own members are not looked at.
TcxValueTypeClass TcxCustomDataField::ValueTypeClass() const { return Root()->FValueTypeClass; }
Boolean TcxCustomDataField::TextStored() const { return Root()->FTextStored; }
TcxValueDef* TcxCustomDataField::ValueDef() const { return Root()->FValueDef; }

// A value needs a place to go: a column in the storage or a data source. The value source passed
// in makes no difference here.
Boolean TcxCustomDataField::CanModify(TcxDataEditValueSource) {
  return ValueDef() != nullptr || DataController()->IsProviderMode();
}

// The member is cleared before the delete, so code reached from the deletion sees a field without
// a column and not a pointer to one that is being freed.
void TcxCustomDataField::DestroyData() {
  if (!FValueDef) return;
  TcxValueDef* d = FValueDef;
  FValueDef = nullptr;
  delete d;
}

// Replaces the column with one made for the current type and text flag. A field without a type
// class, or one that refers to another, ends with no column, and ValueDef then gives null or the
// root's.
void TcxCustomDataField::CreateData() {
  // While locked, requests are noted and not run: changing the type and then the text flag under
  // one lock costs a single rebuild.
  if (FLockRecreateData > 0) {
    FRecreatePending = true;
    return;
  }
  // Runs even when no new column follows, so a field whose type class has become null does not
  // keep the old one.
  DestroyData();
  // Records of a source keep room only for the controller's own columns (values only).
  if (FValueTypeClass && !FReferenceField)
    FValueDef =
        DataController()->DataStorage()->ValueDefs()->Add(FValueTypeClass, IsValueDefInternal(), FTextStored, this);
}

// Pairs with the call that raised the lock. With a count of 2, the first call does nothing more
// than count down; the second runs the waiting request once.
void TcxCustomDataField::EndRecreateData() {
  if (--FLockRecreateData == 0 && FRecreatePending) {
    FRecreatePending = false;
    CreateData();
  }
}

// On a referring field the call goes on to the field it refers to, since that one owns the column,
// and so the change shows in the other fields that share it. Setting the type already in use keeps
// the column as it is.
void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass AValue) {
  if (FReferenceField) {
    FReferenceField->SetValueTypeClass(AValue);
    return;
  }
  if (FValueTypeClass == AValue) return;
  FValueTypeClass = AValue;
  CreateData();
}

// The flag is handed to the storage when the column is added, so a change takes effect by
// rebuilding the column.
void TcxCustomDataField::SetTextStored(Boolean AValue) {
  if (FReferenceField) {
    FReferenceField->SetTextStored(AValue);
    return;
  }
  if (FTextStored == AValue) return;
  FTextStored = AValue;
  CreateData();
}

// Makes the field read through the root of AValue, or stand alone again when AValue is null. If B
// refers to A and C is told to refer to B, C stores A. A field that is its own target is left
// alone, which keeps Root from looping.
void TcxCustomDataField::SetReferenceField(TcxCustomDataField* AValue) {
  TcxCustomDataField* target = AValue ? AValue->Root() : nullptr;
  if (target == this || target == FReferenceField) return;
  // A field that had a column of its own gives it up, with its type class. One that already
  // referred to another has none to free and just changes its target.
  if (target && !FReferenceField) {
    DestroyData();
    FValueTypeClass = nullptr;
  }
  FReferenceField = target;
  // The type class was cleared when the reference was first set, so no column appears here until
  // SetValueTypeClass is called on the field.
  if (!target) CreateData();
}

// Moves ownership of the column and leaves its definition as it is. ASource's pointer is cleared
// so that its destructor does not free the column, and the definition's link object is set to the
// new owner in place of the field that CreateData gave.
void TcxCustomDataField::TakeOverData(TcxCustomDataField* ASource) {
  FReferenceField = nullptr;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  FValueDef = ASource->FValueDef;
  ASource->FValueDef = nullptr;
  if (FValueDef) FValueDef->SetLinkObject(this);
}

TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

// The index runs over internal fields too, which Add places after the item fields. An index out of
// range raises a list error.
TcxCustomDataField* TcxCustomDataFieldList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FItems[AIndex];
}

// Gives the first match. AddItem lets several fields have a null item, so a null argument finds
// just the first field without one.
TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(TObject* AItem) const {
  for (TcxCustomDataField* f : FItems)
    if (f->Item() == AItem) return f;
  return nullptr;
}

// Gives -1 for a field that is not in the list, which Move and Items both refuse.
Integer TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const {
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// ANewIndex is the place the field has afterwards: in A B C, moving 0 to 2 gives B C A, and moving
// 2 to 0 gives C A B. The erase comes first, so Count() - 1 is then the end of the shorter list
// and still a valid place to insert.
void TcxCustomDataFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count()) TList::Error(SListIndexError, ACurIndex);
  if (ANewIndex < 0 || ANewIndex >= Count()) TList::Error(SListIndexError, ANewIndex);
  TcxCustomDataField* f = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, f);
}

// The loop ends because each deleted field takes itself out of FItems through Remove. When the
// controller is going, FieldRemoved returns at once, so nothing is refreshed for these deletions.
void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Puts item fields before internal ones, so that an item index below FItemCount finds an item
// field. With items A and B and an internal X, adding C gives A B C X. FIsInternal must be set
// before the call, as AddInternalField does.
void TcxCustomDataFieldList::Add(TcxCustomDataField* AField) {
  if (AField->IsInternal())
    FItems.push_back(AField);
  else
    FItems.insert(FItems.begin() + FItemCount, AField);
  Recount();
}

void TcxCustomDataFieldList::Recount() {
  FItemCount = 0;
  for (TcxCustomDataField* f : FItems)
    if (!f->IsInternal()) ++FItemCount;
}

// Saves the column of a field that is about to lose it. If A owns a column and B and C refer to A,
// B takes the column, C then refers to B, and B is returned. Null means nothing was passed on:
// AField referred elsewhere itself, or no field referred to it, in which case it still owns its
// column.
TcxCustomDataField* TcxCustomDataFieldList::HandOverData(TcxCustomDataField* AField) {
  // A field that reads through another has no data to hand over: its
  // referrers read through that other field from now on.
  if (AField->FReferenceField) {
    TcxCustomDataField* end = AField->FReferenceField->Root();
    for (TcxCustomDataField* f : FItems)
      if (f != AField && f->FReferenceField == AField) f->FReferenceField = end;
    return nullptr;
  }
  // The first field that referred to it takes its data; the others follow the taker.
  TcxCustomDataField* taker = nullptr;
  // Tests the direct link and not the root. A field two steps away keeps its link to the one
  // between, which itself becomes the taker or follows it.
  for (TcxCustomDataField* f : FItems) {
    if (f == AField || f->FReferenceField != AField) continue;
    if (!taker) {
      taker = f;
      f->TakeOverData(AField);
    } else {
      f->FReferenceField = taker;
    }
  }
  return taker;
}

// AField still has its type class after the hand-over, so CreateData can make it a new column.
// When no field took the column, AField keeps the one it has.
void TcxCustomDataFieldList::ReassignFields(TcxCustomDataField* AField) {
  // The field stays in the list with a column of its own, empty until it is loaded again.
  if (HandOverData(AField)) AField->CreateData();
}

void TcxCustomDataFieldList::Remove(TcxCustomDataField* AField) {
  // Tells UpdateFields, which may be looping over this list, that indexes have shifted and it has
  // to start again.
  FFieldDestroyed = true;
  HandOverData(AField);
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  if (it != FItems.end()) FItems.erase(it);
  Recount();
  AField->FFieldList = nullptr;
  // Comes last, when the list no longer has the field: FieldRemoved may refresh the rows, and that
  // pass must not meet the field that is leaving.
  FDataController->FieldRemoved(AField);
}

// ---- data source ----

TcxCustomDataSource::~TcxCustomDataSource() {
  // The list is made by the first provider that attaches, so it may not exist. Each controller is
  // told to drop this source, which normally takes its provider out of the list.
  if (!FProviders) return;
  while (!FProviders->empty()) {
    TcxCustomDataProvider* p = FProviders->back();
    p->DataController()->SetCustomDataSource(nullptr);
    // A provider that is still last was not detached by the call, as when AttachDataSource returns
    // early because the provider cannot use a source. Without this the loop would not end.
    if (!FProviders->empty() && FProviders->back() == p) FProviders->pop_back();
  }
}

TcxDataRecordHandle TcxCustomDataSource::AddRecord() { return cxNullRecordHandle(); }

Integer TcxCustomDataSource::GetDefaultItemID(Integer AItemIndex) {
  TcxCustomDataController* c = DataController();
  return c ? c->GetItemID(c->GetItem(AItemIndex)) : -1;
}

// The default text is the value turned into a string. A value that fails with a variant error
// shows as empty text; other exceptions pass through.
String TcxCustomDataSource::GetDisplayText(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle) {
  try {
    return VarToStr(GetValue(ARecordHandle, AItemHandle));
  } catch (EVariantError&) {
    return String();
  }
}

// A source that says it compares natively must override this: CompareSourceRecords calls it for
// real records when no conversion is needed. The default raises an error.
Boolean TcxCustomDataSource::GetInfoForCompare(TcxDataRecordHandle, TcxDataItemHandle, void*&) {
  DataError(cxSDataCustomDataSourceInvalidCompare);
}

// The default handle is the index itself, widened to pointer size. It is no address and must not
// be followed.
TcxDataItemHandle TcxCustomDataSource::GetItemHandle(Integer AItemIndex) {
  return reinterpret_cast<TcxDataItemHandle>(static_cast<std::intptr_t>(AItemIndex));
}

// With this default a handle is a position, so it names another record once records before it are
// inserted or removed, and the handle column has to be loaded again.
TcxDataRecordHandle TcxCustomDataSource::GetRecordHandle(Integer ARecordIndex) {
  return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::intptr_t>(ARecordIndex));
}

// The default has no notion of a place and adds the record wherever AddRecord puts it; the caller
// finds the real index through the returned handle.
TcxDataRecordHandle TcxCustomDataSource::InsertRecord(TcxDataRecordHandle) { return AddRecord(); }

// Answers for the provider that last called MakeCurrent, and is null before the first such call or
// after that provider has detached.
TcxCustomDataController* TcxCustomDataSource::DataController() const {
  return FCurrentProvider ? FCurrentProvider->DataController() : nullptr;
}

// Gives the storage one record for each source record and writes the handles into the internal
// handle column, which GetRecordHandleByIndex reads later. Without that column just the record
// count is set.
void TcxCustomDataSource::LoadRecordHandles() {
  TcxCustomDataController* c = DataController();
  if (!c) return;
  TcxDataStorage* s = c->DataStorage();
  // DataChangedLocked is true while Post appends the new item row's record to the source. Post
  // still has to read that internal record after the append.
  s->Clear(c->Provider()->DataChangedLocked());
  Integer n = GetRecordCount();
  s->SetRecordCount(n);
  TcxCustomDataField* f = c->RecordHandlesField();
  if (!f || !f->ValueDef()) return;
  for (Integer i = 0; i < n; ++i)
    s->SetValue(i, f->ValueDef(), Variant(static_cast<Int64>(reinterpret_cast<std::intptr_t>(GetRecordHandle(i)))));
}

// Reads the handle stored by the last load and does not ask the source. No current provider, no
// handle column or a null in the column gives the null handle.
TcxDataRecordHandle TcxCustomDataSource::GetRecordHandleByIndex(Integer ARecordIndex) {
  TcxCustomDataController* c = DataController();
  if (!c || !c->RecordHandlesField()) return cxNullRecordHandle();
  Variant v = c->GetInternalValue(ARecordIndex, c->RecordHandlesField());
  if (VarIsNull(v)) return cxNullRecordHandle();
  return reinterpret_cast<TcxDataRecordHandle>(static_cast<std::intptr_t>(v.AsInt64()));
}

// Searches the loaded handles one by one, so a call can cost as much as the record count. It works
// on the controller's storage: a record just added to the source is found once the storage has its
// handle, and -1 is returned until then.
Integer TcxCustomDataSource::GetRecordIndexByHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataController* c = DataController();
  if (!c) return -1;
  for (Integer i = 0; i < c->GetRecordCount(); ++i)
    if (GetRecordHandleByIndex(i) == AHandle) return i;
  return -1;
}

// For a source to call after its records changed. The controller is kept in a local because the
// reload can change FCurrentProvider before the update is ended.
void TcxCustomDataSource::DataChanged() {
  if (!FCurrentProvider) return;
  TcxCustomDataController* c = FCurrentProvider->DataController();
  c->BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] { c->EndFullUpdate(); });
  FCurrentProvider->SourceDataChanged(dcTotal, -1, -1);
}

// ---- provider ----

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

// Two situations meet here. When the whole controller is destroyed, the storage is reset before
// the provider, hence the null test. When RecreateClassedParts replaces the provider, the storage
// lives on and the saved copy has to be deleted from it.
TcxCustomDataProvider::~TcxCustomDataProvider() {
  // A controller destroyed while a record is edited has freed its storage, and the saved copy with it.
  if (FSavedRecordIndex != 0 && FDataController->DataStorage()) {
    try {
      FDataController->DataStorage()->DeleteRecord(FSavedRecordIndex);
    } catch (...) {
      // A destructor must not throw: the provider goes all the same.
    }
  }
  DetachFromSource();
}

// A source may serve several controllers and answers for one at a time. The provider calls this
// before it uses the source, because handles and item indexes are looked up through whichever
// provider is current.
void TcxCustomDataProvider::MakeCurrent() {
  if (FCustomDataSource) FCustomDataSource->FCurrentProvider = this;
}

// The source must not go on pointing at a provider that may be about to be destroyed, so it is
// taken out of the list and, if current, out of FCurrentProvider.
void TcxCustomDataProvider::DetachFromSource() {
  if (!FCustomDataSource) return;
  auto& list = *FCustomDataSource->FProviders;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (FCustomDataSource->FCurrentProvider == this) FCustomDataSource->FCurrentProvider = nullptr;
  FCustomDataSource = nullptr;
}

// Null just detaches. A provider that cannot use a source, or that already has this one, is left
// alone.
void TcxCustomDataProvider::AttachDataSource(TcxCustomDataSource* ADataSource) {
  if (!CanUseCustomDataSource() || FCustomDataSource == ADataSource) return;
  DetachFromSource();
  FCustomDataSource = ADataSource;
  if (ADataSource) {
    if (!ADataSource->FProviders) ADataSource->FProviders = std::make_unique<std::vector<TcxCustomDataProvider*>>();
    ADataSource->FProviders->push_back(this);
  }
  // The reload is started here when the change comes through SetCustomDataSource, which raises the
  // flag; otherwise just the links are changed.
  if (FDataController->FInSetCustomDataSource && !FDataController->IsDestroying()) FDataController->ProviderChanged();
}

// Needs a source that has been made current for this provider: the lookup goes through the
// source's DataController().
TcxDataRecordHandle TcxCustomDataProvider::RecordHandle(Integer ARecordIndex) {
  return FCustomDataSource->GetRecordHandleByIndex(ARecordIndex);
}

// An internal field that refers to another is asked for under that field's index, because its own
// place, after the items, means nothing to the source.
TcxDataItemHandle TcxCustomDataProvider::ItemHandle(TcxCustomDataField* AField) {
  TcxCustomDataField* f = AField;
  if (f->IsInternal() && f->ReferenceField()) f = f->ReferenceField();
  return FCustomDataSource->GetItemHandle(f->Index());
}

void TcxCustomDataProvider::CustomSort() {
  if (!FCustomDataSource) return;
  MakeCurrent();
  FCustomDataSource->CustomSort();
}

Boolean TcxCustomDataProvider::IsCustomSorting() {
  if (!FCustomDataSource) return false;
  MakeCurrent();
  return FCustomDataSource->IsCustomSorting();
}

Boolean TcxCustomDataProvider::HasRecordIds() {
  if (!FCustomDataSource) return false;
  MakeCurrent();
  return FCustomDataSource->HasRecordIds();
}

Boolean TcxCustomDataProvider::CanDelete() { return FDataController->FilteredRecordCount() > 0; }

Integer TcxCustomDataProvider::AppendSourceRecord() {
  if (!FCustomDataSource) return -1;
  MakeCurrent();
  TcxDataRecordHandle h = FCustomDataSource->AddRecord();
  // AddRecord may have led the source to serve another controller. This provider is made current
  // again so that the handle is looked up in its own storage.
  MakeCurrent();
  return FCustomDataSource->GetRecordIndexByHandle(h);
}

// The result is where the source really put the record, found by its handle, and need not equal
// ARecordIndex. It is -1 without a source or when the handle is not among the loaded ones.
Integer TcxCustomDataProvider::InsertSourceRecord(Integer ARecordIndex) {
  if (!FCustomDataSource) return -1;
  MakeCurrent();
  // At the record count there is no record to go before: that insert appends.
  TcxDataRecordHandle h = FCustomDataSource->GetRecordCount() > 0 && ARecordIndex < FDataController->GetRecordCount()
                              ? FCustomDataSource->InsertRecord(RecordHandle(ARecordIndex))
                              : FCustomDataSource->AddRecord();
  MakeCurrent();
  return FCustomDataSource->GetRecordIndexByHandle(h);
}

void TcxCustomDataProvider::DeleteSourceRecord(Integer ARecordIndex) {
  if (!FCustomDataSource) return;
  MakeCurrent();
  FCustomDataSource->RemoveRecord(RecordHandle(ARecordIndex));
}

Boolean TcxCustomDataProvider::GetSourceDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FCustomDataSource) return false;
  MakeCurrent();
  return FCustomDataSource->HasDetailChildren(ARecordIndex, ARelationIndex);
}

String TcxCustomDataProvider::GetSourceDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (!FCustomDataSource) return String();
  MakeCurrent();
  return FCustomDataSource->GetDisplayText(RecordHandle(ARecordIndex), ItemHandle(AField));
}

Variant TcxCustomDataProvider::GetSourceRecordId(Integer ARecordIndex) {
  if (!FCustomDataSource) return Variant::Null();
  MakeCurrent();
  return FCustomDataSource->GetRecordId(RecordHandle(ARecordIndex));
}

Variant TcxCustomDataProvider::GetSourceValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (!FCustomDataSource) return Variant::Null();
  MakeCurrent();
  return FCustomDataSource->GetValue(RecordHandle(ARecordIndex), ItemHandle(AField));
}

// Compares raw values where the two records may live in different places: real records are read
// from the source, negative indexes from the storage's internal records. A field without a column
// counts as equal.
Integer TcxCustomDataProvider::CompareSourceRecords(Integer ARecordIndex1, Integer ARecordIndex2,
                                                    TcxCustomDataField* AField) {
  TcxDataStorage* s = FDataController->DataStorage();
  TcxValueDef* def = AField->ValueDef();
  if (!def) return 0;
  if (ARecordIndex1 < 0 && ARecordIndex2 < 0) return s->CompareRecords(ARecordIndex1, ARecordIndex2, def);
  // Says whether there is a value and sets p to its data. The two calls answer in opposite senses:
  // the storage's result is negated here and the source's is not. After the negation in
  // CompareValues below, the storage's answer arrives as it was and the source's arrives reversed.
  auto info = [&](Integer r, void*& p) -> Boolean {
    if (r < 0) {
      // An internal record may keep the value under a definition of its own that is linked to def;
      // without such a twin, def itself is used.
      TcxValueDef* twin = s->InternalValueDefs()->FindByLinkObject(def);
      return !s->GetCompareInfo(r, twin ? twin : def, p);
    }
    MakeCurrent();
    return FCustomDataSource->GetInfoForCompare(RecordHandle(r), ItemHandle(AField), p);
  };
  void* p1 = nullptr;
  void* p2 = nullptr;
  Boolean has1 = info(ARecordIndex1, p1);
  Boolean has2 = info(ARecordIndex2, p2);
  return def->CompareValues(!has1, !has2, p1, p2);
}

Integer TcxCustomDataProvider::NativeCompareSourceRecords(Integer ARecordIndex1, Integer ARecordIndex2,
                                                          TcxCustomDataField* AField) {
  if (!FCustomDataSource) return 0;
  MakeCurrent();
  return FCustomDataSource->NativeCompareFunc(RecordHandle(ARecordIndex1), RecordHandle(ARecordIndex2),
                                              ItemHandle(AField));
}

void TcxCustomDataProvider::SetSourceRecordCount(Integer ACount) {
  if (!FCustomDataSource) return;
  MakeCurrent();
  FCustomDataSource->SetRecordCount(ACount);
}

void TcxCustomDataProvider::SetSourceValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (!FCustomDataSource) return;
  MakeCurrent();
  FCustomDataSource->SetValue(RecordHandle(ARecordIndex), ItemHandle(AField), AValue);
}

void TcxCustomDataProvider::ActiveChanged(Boolean AActive) {
  FDataController->SetActive(AActive);
  ResetEditing();
}

// While Post is appending the new item row's record, the source's report must not reset the edit,
// since ResetEditing would delete the internal record that is still to be copied; so just the
// changing mark is cleared. A lock count above 0 keeps the change from the controller, but the
// edit state is reset all the same.
void TcxCustomDataProvider::SourceDataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex) {
  if (FLockCount == 0) FDataController->DataChanged(AKind, AItemIndex, ARecordIndex);
  if (FDataChangedLocked)
    ResetChanging();
  else
    ResetEditing();
}

void TcxCustomDataProvider::SourceScrolled(Integer ADistance) {
  FDataController->DataScrolled(ADistance);
  ResetChanging();
}

// Gives a factory, not a reader. LoadStorage and SmartAppendRecord call it and hold the new reader
// in a unique_ptr for the length of the load.
TcxValueDefReaderClass TcxCustomDataProvider::GetValueDefReaderClass() {
  return [](TcxCustomDataProvider*) { return new TcxValueDefReader; };
}

void TcxCustomDataProvider::SourceStructureChanged() { FDataController->StructureChanged(); }

// Editing on the provider's side.

Boolean TcxCustomDataProvider::CanInitEditing(Integer ARecordIndex) {
  // Raises for an index that names no record, cxNullEditingRecordIndex included. After that an
  // edit is started unless one is running, and marked as changing, so asking this question has an
  // effect on the edit state.
  FDataController->CheckRecordRange(ARecordIndex);
  if (!IsEditing()) Edit();
  if (IsEditing()) SetChanging();
  return true;
}

void TcxCustomDataProvider::Append() { DoInsert(true); }
void TcxCustomDataProvider::Insert() { DoInsert(false); }
void TcxCustomDataProvider::Edit() { BeginEdit(); }
void TcxCustomDataProvider::BeginEdit() { DoEdit(); }

// Starts a new record in one of four ways: in the internal record of the new item row, in grid
// mode, at the end, or before the focused row. The group values of a neighbour are read so that
// the new record can join its group. On leaving, FInserting is set and the record is focused if it
// is a real one.
void TcxCustomDataProvider::DoInsert(Boolean AIsAppend) {
  TcxCustomDataController* c = FDataController;
  // An untouched insert is already waiting; another one would leave an empty record behind.
  if (!IsActive() && IsInserting() && !IsChanging() && !IsModified()) return;
  // Changes in progress are kept before the new record begins: first what the controls still hold,
  // then the record itself.
  if (IsEditing() && (IsChanging() || IsModified()) && !IsActive()) {
    if (IsChanging()) PostEditingData();
    Post(false);
  }
  c->OnBeforeInsert(c);
  FInInserting = true;
  Variant groupValues;
  c->BeginUpdate();
  {
    // FInInserting spares the focus moves made here the CanFocusedRowChanging test. It is cleared
    // before EndUpdate, whose notices may run handlers that must find the normal state.
    auto endUpdate = ScopeExit([&] {
      FInInserting = false;
      c->EndUpdate();
    });
    if (c->UseNewItemRowForEditing()) {
      // The group comes from the focused record, or from the first row when none is focused. It
      // has to be read before the new item row takes the focus, since that sets the focused row to
      // -1.
      Integer r = c->FocusedRecordIndex();
      if (r == -1 && c->RowCount() > 0) r = c->GetRowInfo(0).RecordIndex;
      c->GetGroupValues(r, groupValues);
      FEditingRecordIndex = c->GetNewItemRecordIndex();
      c->SetNewItemRowFocused(true);
    } else {
      if (!AIsAppend) c->ClearSelection();
      if (c->IsGridMode()) {
        FEditingRecordIndex = c->GetInsertingRecordIndex();
        c->GetGroupValues(FEditingRecordIndex, groupValues);
      } else if (AIsAppend) {
        // Appending copies the group of the last row. With no rows, -1 makes GetGroupValues return
        // nulls.
        Integer last = c->RowCount() > 0 ? c->GetRowInfo(c->RowCount() - 1).RecordIndex : -1;
        c->GetGroupValues(last, groupValues);
        Integer r = c->AppendRecord();
        FEditingRecordIndex = r;
        // FEditingRecordIndex1 holds the neighbour before the edited record, FEditingRecordIndex2
        // the one after it; DoEdit fills them the same way.
        FEditingRecordIndex1 = last;
      } else {
        Integer focusedRow = c->FocusedRowIndex();
        // The record goes in before the focused row's record, or at 0 when nothing is focused. In
        // an empty table the limit below gives 0, which InsertRecord accepts because an index
        // equal to the count is allowed.
        Integer at = focusedRow >= 0 ? c->GetRowInfo(focusedRow).RecordIndex : 0;
        if (at < 0) at = 0;
        c->GetGroupValues(at, groupValues);
        Integer r = c->InsertRecord(std::min(at, c->GetRecordCount()));
        FEditingRecordIndex = r;
        Integer next = at;
        // An insert at or before the focused record pushes that record up by one. With 5 records
        // and the focus on record 2, r is 2, the count becomes 6, and the old record 2 is now 3,
        // the next neighbour.
        if (r >= 0 && r <= at && at < c->GetRecordCount() - 1) ++next;
        FEditingRecordIndex2 = next < c->GetRecordCount() ? next : cxNullEditingRecordIndex;
      }
    }
    // The group values and OnNewRecord are handled while the update lock is held, so the values
    // they set go out together with the new record.
    DoInitInsertingRecord(FEditingRecordIndex, groupValues);
    FChanging = false;
    FInserting = true;
  }
  // Comes after the update has ended, when the rows have been rebuilt and the record has a row to
  // focus. A negative index belongs to the new item row, which has its focus already.
  if (FEditingRecordIndex >= 0) c->SetFocusedRecordIndex(FEditingRecordIndex);
  c->OnAfterInsert(c);
}

// Writes the group values first and calls OnNewRecord last, so the handler sees them and can
// overwrite them. Element i of the array belongs to grouping level i: grouped by two fields, the
// first gets element 0 and the second element 1.
void TcxCustomDataProvider::DoInitInsertingRecord(Integer AInsertingRecordIndex, const Variant& AGroupValues) {
  TcxCustomDataController* c = FDataController;
  if (AInsertingRecordIndex == cxNullEditingRecordIndex) return;
  TcxGroupingFieldList* groups = c->DataControllerInfo()->GroupingFieldList();
  if (groups->Count() > 0 && c->Options().Contains(dcoAssignGroupingValues) && VarIsArray(AGroupValues)) {
    for (Integer i = 0; i < groups->Count(); ++i)
      AssignItemValue(AInsertingRecordIndex, groups->GetItem(i).Field, VarArrayGet(AGroupValues, {i}));
  }
  c->DoNewRecord(AInsertingRecordIndex);
}

// SetValue takes an item index, and an internal field's place lies beyond the items, where the
// range check would raise.
void TcxCustomDataProvider::AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (AField->IsInternal()) return;
  FDataController->SetValue(ARecordIndex, AField->Index(), AValue);
}

// Settles which record is edited, notes its neighbours, and saves a copy that Cancel can write
// back.
void TcxCustomDataProvider::DoEdit() {
  TcxCustomDataController* c = FDataController;
  // The new item row has no record in the table yet, so editing there starts an insert.
  if (c->UseNewItemRowForEditing() && c->NewItemRowFocused() && !FInserting) {
    Insert();
    return;
  }
  FEditingRecordIndex = c->CalcEditingRecordIndex();
  if (FEditingRecordIndex >= 0) {
    Integer row = c->FocusedRowIndex();
    // With rows 0 to 4, focus on row 2 notes the record of row 3 as the one after; focus on row 4
    // notes row 3 as the one before. A single row notes itself.
    if (row >= 0 && row < c->RowCount() - 1) {
      FEditingRecordIndex2 = c->GetRowInfo(row + 1).RecordIndex;
    } else if (row >= 0) {
      FEditingRecordIndex1 = c->GetRowInfo(row > 0 ? row - 1 : row).RecordIndex;
    }
  }
  if (FEditingRecordIndex == cxNullEditingRecordIndex) return;
  // An insert needs no copy, because cancelling it removes the record.
  if ((!IsActive() || c->IsSmartRefresh()) && !FInserting) {
    TcxDataStorage* s = c->DataStorage();
    // The internal record for the copy is made once and used again while it exists; 0 stands for
    // none.
    if (FSavedRecordIndex == 0) FSavedRecordIndex = s->AddInternalRecord();
    c->CopyRecord(FEditingRecordIndex, FSavedRecordIndex);
  }
  c->AddChanges({dccUpdateRecord});
}

// Writes what the controls still hold and ends the edit. An insert that was not modified is
// cancelled instead, unless AForcePost asks for it to be kept. Ends with one record change for the
// rows and, after a real post, with OnAfterPost.
void TcxCustomDataProvider::Post(Boolean AForcePost) {
  TcxCustomDataController* c = FDataController;
  TLifeGuard guard(c);
  c->BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] {
    if (guard.Alive()) c->EndFullUpdate();
  });
  // Runs before FModified is tested, because the values the controls write now can set it.
  DoUpdateData();
  Integer reported = -1;
  Boolean posted = false;
  if (!FInserting || FModified || AForcePost) {
    c->OnBeforePost(c);
    if (!guard.Alive()) return;
    reported = FEditingRecordIndex;
    // The posted record leaves the place it kept while edited.
    c->SaveGroupStatesBeforeRecordsMove();
    // A negative index equal to the new item record means the values still sit in an internal
    // record. They become a real one by an append and a copy: if the append gives 10, the values
    // are copied to record 10 and 10 is reported.
    if (FEditingRecordIndex < 0 && FEditingRecordIndex == c->FNewItemRecordIndex && FEditingRecordIndex != 0) {
      Integer source = FEditingRecordIndex;
      // Holds for the append alone, during which the source may report its new record.
      // SourceDataChanged then leaves the edit state standing.
      FDataChangedLocked = c->IsProviderMode();
      Integer r;
      {
        auto reset = ScopeExit([&] { FDataChangedLocked = false; });
        r = c->AppendRecord();
      }
      // Stays set until the controller's Post puts it back to -1 on its way out.
      FInsertedRecordIndex = r;
      if (r >= 0) c->CopyRecord(source, r);
      reported = r;
    }
    // Before DataChanged: ApplyFilter lets the edited record through untested, so the edit has to
    // be over when the rows are rebuilt, or the posted record would escape the filter.
    ResetEditing();
    posted = true;
  } else {
    Cancel();
  }
  c->DataChanged(dcRecord, -1, reported);
  if (!guard.Alive()) return;
  if (posted) c->OnAfterPost(c);
}

// Forgets the edit without writing or restoring values, and removes its internal records. May be
// called when nothing is being edited.
void TcxCustomDataProvider::ResetEditing() {
  TcxCustomDataController* c = FDataController;
  if (FEditingRecordIndex < 0 && FEditingRecordIndex != cxNullEditingRecordIndex &&
      FEditingRecordIndex == c->FNewItemRecordIndex) {
    // Set to 0 before the delete, so the controller does not name a record that is going;
    // GetNewItemRecordIndex makes another when one is needed.
    c->FNewItemRecordIndex = 0;
    try {
      c->DataStorage()->DeleteRecord(FEditingRecordIndex);
    } catch (...) {
      // Clearing the edit state: a storage that fails here must not stop it.
    }
  }
  FEditingRecordIndex = FEditingRecordIndex1 = FEditingRecordIndex2 = cxNullEditingRecordIndex;
  FInserting = FChanging = FModified = false;
  if (FSavedRecordIndex != 0) {
    // Same order as above: the member is cleared first, and the local is used for the delete.
    Integer saved = FSavedRecordIndex;
    FSavedRecordIndex = 0;
    try {
      c->DataStorage()->DeleteRecord(saved);
    } catch (...) {
      // Clearing the edit state: a storage that fails here must not stop it.
    }
  }
}

// Undoes the edit in one of three ways: a record inserted into the table is deleted, an existing
// record gets its saved values back, and the new item row's internal record is removed by
// ResetEditing.
void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* c = FDataController;
  c->OnBeforeCancel(c);
  c->BeginUpdate();
  {
    auto endUpdate = ScopeExit([&] { c->EndUpdate(); });
    Integer r = FEditingRecordIndex;
    if (r != cxNullEditingRecordIndex && (r >= 0 || r == c->FNewItemRecordIndex)) {
      if (FInserting && r >= 0) {
        Boolean oldSmart = c->FInSmartLoad;
        // Under smart load DeleteRecord takes the record out of source and storage itself, without
        // a reload. The old setting comes back even if the delete raises.
        c->FInSmartLoad = c->IsSmartLoad();
        // Cleared before the delete, so that nothing called from it takes the record for one still
        // being edited.
        FEditingRecordIndex = cxNullEditingRecordIndex;
        {
          auto restore = ScopeExit([&] { c->FInSmartLoad = oldSmart; });
          c->DeleteRecord(r);
        }
        // When the controller's own Cancel is running, it puts the focus on a valid row
        // afterwards, so it is not done twice.
        if (!c->FInCancel && c->FocusedRecordIndex() >= c->GetRecordCount())
          c->SetFocusedRecordIndex(c->GetRecordCount() - 1);
      } else if (!FInserting && r >= 0 && FSavedRecordIndex != 0) {
        c->CopyRecord(FSavedRecordIndex, r);
      }
    }
    ResetEditing();
  }
  c->OnAfterCancel(c);
}

// Asks the controls for their pending values when there are any. FInUpdateData keeps a control
// that posts while writing from coming in again; in that nested case just the changing mark is
// cleared.
void TcxCustomDataProvider::PostEditingData() {
  if (!FChanging) return;
  if (!FInUpdateData) {
    FInUpdateData = true;
    auto reset = ScopeExit([&] { FInUpdateData = false; });
    FDataController->UpdateData();
  }
  FChanging = false;
}

// Unlike PostEditingData, it asks the controls even without the changing mark, and leaves the mark
// as it is.
void TcxCustomDataProvider::DoUpdateData() {
  if (FInUpdateData) return;
  FInUpdateData = true;
  auto reset = ScopeExit([&] { FInUpdateData = false; });
  FDataController->UpdateData();
}

Variant TcxCustomDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, TcxDataEditValueSource) {
  // cxNullEditingRecordIndex means there is no record to read from, which is an error here and not
  // an empty value.
  if (ARecordIndex == cxNullEditingRecordIndex) DataError(cxSDataRecordIndexError);
  return FDataController->GetInternalValue(ARecordIndex, AField);
}

Boolean TcxCustomDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                            TcxDataEditValueSource AEditValueSource) {
  Variant v = AValue;
  // Text that was cleared in an editor is stored as Null. An empty string from another kind of
  // value source stays an empty string.
  if (AEditValueSource == evsText && VarIsStr(v) && VarToStr(v).empty()) v = Variant::Null();
  FDataController->SetValue(ARecordIndex, AField->Index(), v);
  MarkModified();
  return true;
}

// Picks the record to focus after a deletion while the rows are still whole. If the focused row is
// going to be deleted, that is the nearest row; if other rows are selected, the focused row stays
// the target. The index is later lowered for the records deleted before it.
void TcxCustomDataProvider::BeginDeleting() {
  TcxCustomDataController* c = FDataController;
  if (c->IsGridMode() || c->FocusedRowIndex() < 0) return;
  Integer row = c->FocusedRowIndex();
  Boolean inDeleted = !c->MultiSelect() || c->IsRowSelected(row) || c->GetSelectedCount() == 0;
  Integer target = inDeleted ? c->GetNearestRowIndex(row) : row;
  c->FNearestRecordIndex = target >= 0 ? c->GetRowInfo(target).RecordIndex : -1;
}

void TcxCustomDataProvider::EndDeleting() { FDataController->FNearestRecordIndex = -1; }

void TcxCustomDataProvider::Delete() {
  TcxCustomDataController* c = FDataController;
  Integer r = c->FocusedRecordIndex();
  if (r < 0) return;
  c->OnBeforeDelete(c, r);
  if (c->IsProviderMode()) c->SaveKeys();
  {
    // The keys are restored at the end of this block, after the focus has been set and even if the
    // delete raises, so OnAfterDelete finds both in place.
    auto restoreKeys = ScopeExit([&] {
      if (c->IsProviderMode()) c->RestoreKeys();
    });
    c->DeleteRecord(r);
    c->RestoreNearestFocus();
  }
  c->OnAfterDelete(c);
}

// AList must be in ascending order without repeats, as DeleteRecordList prepares it.
void TcxCustomDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TcxCustomDataController* c = FDataController;
  if (c->IsProviderMode()) c->SaveKeys();
  auto restoreKeys = ScopeExit([&] {
    if (c->IsProviderMode()) c->RestoreKeys();
  });
  c->BeginFullUpdate();
  {
    auto endFullUpdate = ScopeExit([&] { c->EndFullUpdate(); });
    // Goes from the highest index down, so the indexes still to come stay right. For 2, 5 and 7
    // the order is 7, 5, 2; going up, deleting 2 would have turned record 5 into record 4.
    for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
      c->OnBeforeDelete(c, *it);
      c->DeleteRecord(*it);
      c->OnAfterDelete(c);
    }
    if (c->InDeleteSelection()) c->ClearSelection();
  }
  c->RestoreNearestFocus();
}

// Gathers the record indexes before deleting, because rows move with each deletion. A group row
// stands for the records below it, so a record can be gathered twice, by its group and by its own
// row; DeleteRecordList drops the repeats.
void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* c = FDataController;
  std::vector<Integer> list;
  for (Integer i = 0; i < c->GetSelectedCount(); ++i) {
    Integer row = c->GetSelectedRowIndex(i);
    if (row < 0 || row >= c->RowCount()) continue;
    c->CollectGroupRecords(row, list);
  }
  c->FInDeleteSelection = true;
  auto reset = ScopeExit([&] { c->FInDeleteSelection = false; });
  c->DeleteRecordList(list);
}

// ---- controller: construction ----

TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {
  FFocusedSelected = true;
  FOptions = {dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  FDataStorage = std::make_unique<TcxDataStorage>();
  FGroups = std::make_unique<TcxDataControllerGroups>(this);
  FFields = std::make_unique<TcxCustomDataFieldList>(this);
  FFilters = std::make_unique<TcxDataFilterList>();
  FFilter.reset(GetFilterCriteriaClass()(this));
  FSearch.reset(GetSearchClass()(this));
  FSummary.reset(GetSummaryClass()(this));
  FProvider.reset(GetDataProviderClass()(this));
  FDataControllerInfo.reset(CreateDataControllerInfo());
  FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  // -1 stands for no record in these three, since 0 is a real record. For FMasterRecordIndex it
  // also tells a pattern from a clone in DetailMode.
  FMasterRecordIndex = FBookmarkRecordIndex = FNearestRecordIndex = -1;
  ResetDataChangeInfo();
  // The storage can drop its internal records by itself; this call lets the controller forget the
  // indexes that named them.
  FDataStorage->OnClearInternalRecords = TNotifyEvent(this, &TcxCustomDataController::InternalRecordsCleared);
  UpdateUseRecordIds();
}

// The order of the steps matters. Fields go before the storage, because their destructors delete
// columns in it, and the storage goes before the provider, whose destructor tests for its absence.
TcxCustomDataController::~TcxCustomDataController() {
  // Raises FDestroying before anything is freed. FieldRemoved, ProviderChanged and DoDataChanged
  // return early on it and so do not reach parts that are already gone.
  BeforeDestruction();
  // First: no removal notice of another component reaches a controller in pieces.
  FNotifier.reset();
  // A relation that outlives its pattern must not reach it afterwards. Only a
  // pattern's relation is known to be alive here: the relation forgets its
  // pattern when it goes, while a clone may outlive its relation.
  if (FMasterRelation && FMasterRecordIndex == -1 && FMasterRelation->FDetailDataController == this)
    FMasterRelation->FDetailDataController = nullptr;
  FRelations.reset();
  FDataControllerInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FFilters.reset();
  // Removed before Clear, so that the storage does not call back into a controller that is being
  // taken apart.
  FDataStorage->OnClearInternalRecords = nullptr;
  FDataStorage->Clear(false);
  FGroups.reset();
  FFields.reset();
  FDataStorage.reset();
  FProvider.reset();
  FSearch.reset();
  FDataChangedListeners.clear();
  // The links are not deleted here, since guards further up the call stack still hold them. A null
  // Ref is what makes Alive return false there, and each guard deletes its own link.
  for (TcxDataListenerLink* link : FListenerLinks) link->Ref = nullptr;
  FListenerLinks.clear();
}

void TcxCustomDataController::BeforeDestruction() { FDestroying = true; }

// Makes these parts again through the factory methods. In C++ a virtual call made while a base
// class is constructed does not reach a derived override, so a derived class that overrides these
// methods needs this after its base is built.
void TcxCustomDataController::RecreateClassedParts() {
  FSummary.reset(GetSummaryClass()(this));
  FFilter.reset(GetFilterCriteriaClass()(this));
  FProvider.reset(GetDataProviderClass()(this));
  FDataControllerInfo.reset(CreateDataControllerInfo());
}

void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The notifier hears of its own removal while it is being destroyed; there is nothing to pass on
  // then.
  if (AComponent == this && ComponentState().Contains(csDestroying)) return;
  FDataController->NotifyComponentRemoved(AComponent);
}

void TcxCustomDataController::NotifyComponentRemoved(TComponent* AComponent) {
  if (!FFields) return;
  // A field may go while others hear of the removal.
  for (Integer i = FFields->Count() - 1; i >= 0; --i)
    if (i < FFields->Count()) FFields->Items(i)->ComponentRemoved(AComponent);
}

TcxCustomDataRelationClass TcxCustomDataController::GetRelationClass() {
  return [](TcxCustomDataRelationList* l, TObject* item) { return new TcxCustomDataRelation(l, item); };
}

TcxDataSummaryItemClass TcxCustomDataController::GetSummaryItemClass() { return TcxDataSummaryItem::StaticClass(); }

TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() { return TcxDataSummaryGroupItemLink::StaticClass(); }

// Pairs with EndReadRecords. The load is locked first, and then the provider's position is saved.
void TcxCustomDataController::BeginReadRecords() {
  FProvider->LockLoad();
  FProvider->SavePos();
}

// Undoes BeginReadRecords in reverse: the position is restored while the load is still locked, and
// then focus and rows are brought in line with the records that were read.
void TcxCustomDataController::EndReadRecords() {
  FProvider->RestorePos();
  FProvider->UnlockLoad();
  CheckRefreshFocused();
  FDataControllerInfo->Refresh();
}

void TcxCustomDataController::DataScrolled(Integer) { CheckRefreshFocused(); }

void TcxCustomDataController::DoRecordLoaded(Integer ARecordIndex) { FProvider->RecordLoaded(ARecordIndex); }

TPersistent* TcxCustomDataController::GetOwner() { return FOwner; }

// Copies options, filter, summary and event handlers, but no fields, records or data source.
// OnUpdateControl is not copied either, so each controller goes on reporting to its own control. A
// source of another class is left to TPersistent.
void TcxCustomDataController::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomDataController*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetOptions(src->Options());
  FFilter->Assign(src->Filter(), true);
  FSummary->Assign(src->Summary());
  OnAfterCancel = src->OnAfterCancel;
  OnAfterDelete = src->OnAfterDelete;
  OnAfterInsert = src->OnAfterInsert;
  OnAfterPost = src->OnAfterPost;
  OnBeforeCancel = src->OnBeforeCancel;
  OnBeforeDelete = src->OnBeforeDelete;
  OnBeforeInsert = src->OnBeforeInsert;
  OnBeforePost = src->OnBeforePost;
  // Goes through the setter because a different handler can accept other records, and the filter
  // has to be told.
  SetOnFilterRecord(src->OnFilterRecord());
  OnNewRecord = src->OnNewRecord;
  OnCompare = src->OnCompare;
  OnDataChanged = src->OnDataChanged;
  OnDetailCollapsing = src->OnDetailCollapsing;
  OnDetailCollapsed = src->OnDetailCollapsed;
  OnDetailExpanding = src->OnDetailExpanding;
  OnDetailExpanded = src->OnDetailExpanded;
  OnGroupingChanged = src->OnGroupingChanged;
  OnRecordChanged = src->OnRecordChanged;
  OnSortingChanged = src->OnSortingChanged;
}

// Sends what was held back while the owner was loading. The owner must have left its loading state
// by then, or DoDataChanged just sets its flag again.
void TcxCustomDataController::Loaded() {
  if (FDataChangedFlag) DoDataChanged();
  if (FSummary->AfterSummaryDeferred()) FSummary->FireDeferredAfterSummary();
}

// This and the factories below return a maker for one part of the controller; the constructor puts
// the objects made for the filter, search, summary and provider into owning pointers.
TcxCustomDataProviderClass TcxCustomDataController::GetDataProviderClass() {
  return [](TcxCustomDataController* c) { return new TcxCustomDataProvider(c); };
}
TcxDataSelectionClass TcxCustomDataController::GetDataSelectionClass() {
  return [](TcxCustomDataController* c) { return new TcxDataSelection(c); };
}
TcxCustomDataFieldClass TcxCustomDataController::GetFieldClass() {
  return [](TcxCustomDataFieldList* l) { return new TcxCustomDataField(l); };
}
TcxDataFilterCriteriaClass TcxCustomDataController::GetFilterCriteriaClass() {
  return [](TcxCustomDataController* c) { return new TcxDataFilterCriteria(c); };
}
TcxDataControllerSearchClass TcxCustomDataController::GetSearchClass() {
  return [](TcxCustomDataController* c) { return new TcxDataControllerSearch(c); };
}
TcxDataSummaryClass TcxCustomDataController::GetSummaryClass() {
  return [](TcxCustomDataController* c) { return new TcxDataSummary(c); };
}
TcxCustomDataControllerInfo* TcxCustomDataController::CreateDataControllerInfo() {
  return new TcxCustomDataControllerInfo(this);
}

// ---- items ----

TObject* TcxCustomDataController::GetItem(Integer AIndex) { return FFields->Items(AIndex)->Item(); }
Integer TcxCustomDataController::GetItemCount() { return FFields->ItemCount(); }
Integer TcxCustomDataController::GetItemID(TObject*) { return -1; }

// An item that is not a component has no name to give and yields an empty string.
String TcxCustomDataController::GetItemName(TObject* AItem) {
  auto* c = dynamic_cast<TComponent*>(AItem);
  return c ? c->Name() : String();
}

// Checked against the number of items, so an internal field cannot be reached through an index.
TcxCustomDataField* TcxCustomDataController::GetItemField(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

TcxCustomDataField* TcxCustomDataController::AddField() {
  TcxCustomDataField* f = GetFieldClass()(FFields.get());
  FFields->Add(f);
  return f;
}

// The field is marked internal before Add, which chooses its place in the list by that mark.
TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  TcxCustomDataField* f = GetFieldClass()(FFields.get());
  f->FIsInternal = true;
  FFields->Add(f);
  return f;
}

// An object can be added once; a null item can be added any number of times and gives a new field
// each time.
TcxCustomDataField* TcxCustomDataController::AddItem(TObject* AItem) {
  if (AItem && FFields->FieldByItem(AItem)) DataError(cxSDataItemExistError);
  TcxCustomDataField* f = AddField();
  f->SetItem(AItem);
  return f;
}

// The info object drops the field from sorting and grouping while it still exists; deleting it
// then takes it out of the list and the filters. The lock joins all this into one refresh. An
// unknown item is ignored.
void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* f = FFields->FieldByItem(AItem);
  if (!f) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  FDataControllerInfo->RemoveField(f);
  delete f;
}

// Puts the fields into the order that GetItem reports. GetItem as written here reads the field
// list itself, so each field is found where it stands; fields move when a derived controller
// reports another order.
void TcxCustomDataController::UpdateItemIndexes() {
  // Fields before i are in place already: the search starts at i, so that
  // several fields of one item (AddItem (nil) makes one each time) keep
  // their order instead of trading places on every call.
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TObject* item = GetItem(i);
    for (Integer j = i; j < GetItemCount(); ++j) {
      if (FFields->Items(j)->Item() != item) continue;
      FFields->Move(j, i);
      break;
    }
  }
  AddChanges({dccLayout});
}

void TcxCustomDataController::ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (f->ValueTypeClass() == AValueTypeClass) return;
  f->SetValueTypeClass(AValueTypeClass);
  // The column has just been replaced, so in provider mode the structure is loaded again before
  // the info object is told of the field.
  if (IsProviderMode()) ProviderChanged();
  FDataControllerInfo->UpdateField(f);
  ItemValueTypeClassChanged(AItemIndex);
}

void TcxCustomDataController::ChangeTextStored(Integer AItemIndex, Boolean AValue) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (f->TextStored() == AValue) return;
  f->SetTextStored(AValue);
  FDataControllerInfo->UpdateField(f);
}

void TcxCustomDataController::ChangeNeedConversion(Integer AItemIndex, Boolean AValue) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (f->NeedConversion() == AValue) return;
  f->SetNeedConversion(AValue);
  FDataControllerInfo->UpdateField(f);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(Integer AItemIndex) {
  return GetItemField(AItemIndex)->ValueTypeClass();
}

Boolean TcxCustomDataController::GetItemTextStored(Integer AItemIndex) {
  return GetItemField(AItemIndex)->TextStored();
}

// Returns whether it refreshed. -1 stands for all items; otherwise a refresh is needed when the
// item takes part in sorting or grouping, where its settings can change the row order.
Boolean TcxCustomDataController::ItemPropertiesChanged(Integer AItemIndex) {
  if (AItemIndex == -1 || GetItemSortOrder(AItemIndex) != soNone) {
    Refresh();
    return true;
  }
  return false;
}

Integer TcxCustomDataController::FindItemByID(Integer AID) {
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (GetItemID(GetItem(i)) == AID) return i;
  return -1;
}

// Ignores case for the letters A to Z alone: City matches CITY, while accented letters must match
// exactly. Gives -1 when nothing matches.
Integer TcxCustomDataController::FindItemByName(const String& AName) {
  // Upper and lower case Latin letters are 32 apart, so A, 65, becomes a, 97.
  auto lower = [](Char c) { return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c; };
  for (Integer i = 0; i < GetItemCount(); ++i) {
    String n = GetItemName(GetItem(i));
    if (n.size() != AName.size()) continue;
    Boolean same = true;
    for (size_t k = 0; k < n.size() && same; ++k) same = lower(n[k]) == lower(AName[k]);
    if (same) return i;
  }
  return -1;
}

Integer TcxCustomDataController::FindProperItemLink(TObject* AItem) { return FindItemByID(GetItemID(AItem)); }

void TcxCustomDataController::CheckItemRange(Integer AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) DataError(cxSDataItemIndexError);
}

// Accepts 0 to the count less one, and two negative indexes: the new item record and the copy
// saved for Cancel. Anything else raises.
void TcxCustomDataController::CheckRecordRange(Integer ARecordIndex) {
  // Called for its effect: it makes the new item record if there is none, so FNewItemRecordIndex
  // below is not 0 and a caller's index can be compared with it.
  GetNewItemRecordIndex();
  Boolean valid = (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) ||
                  (ARecordIndex < 0 && ARecordIndex != cxNullEditingRecordIndex &&
                   (ARecordIndex == FNewItemRecordIndex || ARecordIndex == FProvider->SavedRecordIndex()));
  if (!valid) DataError(cxSDataRecordIndexError);
}

void TcxCustomDataController::CheckRecordAndItemRange(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordRange(ARecordIndex);
  CheckItemRange(AItemIndex);
}

// Clears the places that still name a field that has left the list. The field object is still
// there, but its list pointer is null, so it is compared by address here; Index and DataController
// cannot be called on it.
void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField) {
  if (FDestroying) return;
  if (AField == FRecordHandlesField) FRecordHandlesField = nullptr;
  if (FRelations) FRelations->FieldRemoved(AField);
  if (FFilters) FFilters->RemoveItemByField(AField);
  if (FFilter) FFilter->RemoveItemByField(AField);
  if (FSummary) FSummary->RemoveItemByField(AField);
  if (AField == FIncrementalFilterField) {
    FIncrementalFilterField = nullptr;
    FIncrementalFilterText.clear();
    if (!IsDestroying()) Refresh();
  }
  if (AField == FSortingBySummaryDataItemField) {
    // The field has left the list already, so the index setter cannot be used.
    FSortingBySummaryDataItemField = nullptr;
    SortingBySummaryChanged();
  }
  if (AField == FIncrementalSearchField) {
    // The search is cancelled while its field is still set, and the pointer is cleared after that.
    FSearch->Cancel();
    FIncrementalSearchField = nullptr;
  }
}

// 0 means no record. With the old indexes left in place, ResetEditing would try to delete, and
// Cancel to copy from, records that no longer exist.
void TcxCustomDataController::InternalRecordsCleared(TObject*) {
  FProvider->FSavedRecordIndex = 0;
  FNewItemRecordIndex = 0;
}

// ---- records and values ----

Integer TcxCustomDataController::GetRecordCount() { return FDataStorage->RecordCount(); }

// A negative count is taken as 0. In provider mode the source is asked to change its own count and
// the storage is not touched here; grid mode ignores the call.
void TcxCustomDataController::SetRecordCount(Integer AValue) {
  if (IsGridMode()) return;
  AValue = std::max(AValue, 0);
  if (AValue == GetRecordCount()) return;
  if (IsProviderMode()) {
    FProvider->SetSourceRecordCount(AValue);
    return;
  }
  Integer old = GetRecordCount();
  FDataStorage->SetRecordCount(AValue);
  if (GetRecordCount() == old) return;
  TLifeGuard guard(this);
  RecordsChanged(-1);
  CheckEditingRecordIndex(-1);
  // Going from 5 records to 8 is reported as dcNew, going from 5 to 2 as dcDeleted, without naming
  // a record.
  DataChanged(GetRecordCount() > old ? dcNew : dcDeleted, -1, -1);
}

// Adds the record to source and storage together, so that no reload is needed; LoadStorage skips
// reading while FInSmartLoad is set. The handle is written into its column here, as
// LoadRecordHandles does not run. Without a data source a reader fills the new record.
Integer TcxCustomDataController::SmartAppendRecord() {
  if (IsProviderMode()) {
    FProvider->MakeCurrent();
    TcxDataRecordHandle h = CustomDataSource()->AddRecord();
    Integer r = FDataStorage->AppendRecord();
    if (FRecordHandlesField && FRecordHandlesField->ValueDef())
      FDataStorage->SetValue(r, FRecordHandlesField->ValueDef(),
                             Variant(static_cast<Int64>(reinterpret_cast<std::intptr_t>(h))));
    return r;
  }
  std::unique_ptr<TcxValueDefReader> reader(FProvider->GetValueDefReaderClass()(FProvider.get()));
  return AddRecordFromReader(reader.get());
}

Integer TcxCustomDataController::AddRecordFromReader(TcxValueDefReader* AReader) {
  Integer r = FDataStorage->AppendRecord();
  FDataStorage->ReadRecord(r, AReader);
  DoRecordLoaded(r);
  DataChanged(dcNew, -1, -1);
  return r;
}

// Returns the index of the new record. In provider mode that is looked up by handle after the
// source has added it and can be -1; the change is then reported by the source and not here.
Integer TcxCustomDataController::AppendRecord() {
  if (FInSmartLoad) return SmartAppendRecord();
  if (IsProviderMode()) return FProvider->AppendSourceRecord();
  Integer r = FDataStorage->AppendRecord();
  DataChanged(dcNew, -1, -1);
  return r;
}

// ARecordIndex may equal the record count, which adds at the end.
Integer TcxCustomDataController::InsertRecord(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) DataError(cxSDataRecordIndexError);
  if (FInSmartLoad) return SmartAppendRecord();
  SaveGroupStatesBeforeRecordsMove();
  if (IsProviderMode()) return FProvider->InsertSourceRecord(ARecordIndex);
  FDataStorage->InsertRecord(ARecordIndex);
  // Selection and details hold record indexes, so they are moved up once the storage has made room
  // and before DataChanged rebuilds the rows from them.
  MoveSelectedRecords(ARecordIndex, 1);
  UpdateDetailsOnInsert(ARecordIndex);
  DataChanged(dcNew, -1, -1);
  return ARecordIndex;
}

// Takes real records and the negative indexes that CheckRecordRange allows. An internal record
// skips the source, the details and the selection, which know real records alone.
void TcxCustomDataController::DeleteRecord(Integer ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  if (FInSmartLoad && IsSmartLoad()) {
    SmartDeleteRecord(ARecordIndex);
    return;
  }
  SaveGroupStatesBeforeRecordsMove();
  // The edit forgets the record before it goes, so nothing that runs during the deletion writes to
  // it or restores it.
  if (ARecordIndex == FProvider->FEditingRecordIndex) FProvider->FEditingRecordIndex = cxNullEditingRecordIndex;
  if (IsProviderMode() && ARecordIndex >= 0) {
    // The source removes its record, and the storage follows when the source reports the change.
    FProvider->DeleteSourceRecord(ARecordIndex);
    return;
  }
  if (ARecordIndex >= 0) DetachDetailsOfRecord(ARecordIndex);
  FDataStorage->DeleteRecord(ARecordIndex);
  if (ARecordIndex >= 0) MoveSelectedRecords(ARecordIndex, -1);
  TLifeGuard guard(this);
  // Updating the details can run outside code that frees this controller, which is why the guard
  // is tested before anything else is touched.
  UpdateDetailsOnDelete(ARecordIndex);
  if (!guard.Alive()) return;
  RecordsChanged(ARecordIndex);
  ResetNewItemRecordIndex(ARecordIndex);
  DataChanged(dcDeleted, -1, -1);
}

// Removes the record from source and storage in one go, without the notices and index corrections
// of DeleteRecord. An internal record exists in the storage alone.
void TcxCustomDataController::SmartDeleteRecord(Integer ARecordIndex) {
  if (IsProviderMode() && ARecordIndex >= 0) FProvider->DeleteSourceRecord(ARecordIndex);
  FDataStorage->DeleteRecord(ARecordIndex);
}

void TcxCustomDataController::ResetNewItemRecordIndex(Integer ARecordIndex) {
  if (ARecordIndex == FNewItemRecordIndex) FNewItemRecordIndex = 0;
}

void TcxCustomDataController::DoNewRecord(Integer ARecordIndex) { OnNewRecord(this, ARecordIndex); }

// Tells whether the source holds the value: true for item fields and for internal fields that
// refer to one. The handle column is internal and refers to nothing, so it is read from the
// storage; asking the source for it would need the handle first and never end.
Boolean TcxCustomDataController::IsProviderField(TcxCustomDataField* AField) {
  return !AField->IsInternal() || (AField->ReferenceField() && !AField->ReferenceField()->IsInternal());
}

// Picks the place to read from: the source for real records in provider mode, the provider in grid
// mode, and the storage for the rest, including internal records in provider mode. A field without
// a column reads as Null. The record index is not checked here, unlike in GetValue.
Variant TcxCustomDataController::GetInternalValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (IsProviderMode() && ARecordIndex >= 0 && IsProviderField(AField))
    return FProvider->GetSourceValue(ARecordIndex, AField);
  if (IsGridMode() && IsProviderField(AField)) return FProvider->GetGridModeValue(ARecordIndex, AField);
  TcxValueDef* def = AField->ValueDef();
  if (!def) return Variant::Null();
  return FDataStorage->GetValue(ARecordIndex, def);
}

String TcxCustomDataController::GetInternalDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  if (IsProviderMode() && ARecordIndex >= 0 && IsProviderField(AField))
    return FProvider->GetSourceDisplayText(ARecordIndex, AField);
  if (IsGridMode() && IsProviderField(AField)) return FProvider->GetGridModeDisplayText(ARecordIndex, AField);
  TcxValueDef* def = AField->ValueDef();
  if (!def) return String();
  return FDataStorage->GetDisplayText(ARecordIndex, def);
}

// Writes straight to the storage and reports nothing, so the caller has to see to any refresh. A
// field without a column is skipped.
void TcxCustomDataController::SetInternalValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                               const Variant& AValue) {
  if (TcxValueDef* def = AField->ValueDef()) FDataStorage->SetValue(ARecordIndex, def, AValue);
}

Variant TcxCustomDataController::GetValue(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordAndItemRange(ARecordIndex, AItemIndex);
  return GetInternalValue(ARecordIndex, FFields->Items(AItemIndex));
}

String TcxCustomDataController::GetIncrementalSearchText(Integer ARecordIndex, Integer AItemIndex) {
  // In grid mode -1 is let through to the provider, although the range check in GetDisplayText
  // could refuse it.
  if (ARecordIndex != -1 || !IsGridMode()) return GetDisplayText(ARecordIndex, AItemIndex);
  CheckItemRange(AItemIndex);
  return GetInternalDisplayText(ARecordIndex, FFields->Items(AItemIndex));
}

String TcxCustomDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordAndItemRange(ARecordIndex, AItemIndex);
  return GetInternalDisplayText(ARecordIndex, FFields->Items(AItemIndex));
}

// Stores a value and reports it as a change of one field. Grid mode ignores the call, and a field
// without a column drops the value without a report. A negative index goes to the storage even in
// provider mode, because that is where internal records live.
void TcxCustomDataController::SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue) {
  if (IsGridMode()) return;
  CheckRecordAndItemRange(ARecordIndex, AItemIndex);
  TcxCustomDataField* f = FFields->Items(AItemIndex);
  // Before the write, while the record still has the group value that the current tree was built
  // with.
  SaveGroupStatesBeforeGroupValueChange(f);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetSourceValue(ARecordIndex, f, AValue);
  } else {
    if (!f->ValueDef()) return;
    FDataStorage->SetValue(ARecordIndex, f->ValueDef(), AValue);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

void TcxCustomDataController::SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const String& AText) {
  if (IsGridMode()) return;
  CheckRecordAndItemRange(ARecordIndex, AItemIndex);
  TcxCustomDataField* f = FFields->Items(AItemIndex);
  SaveGroupStatesBeforeGroupValueChange(f);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetSourceDisplayText(ARecordIndex, f, AText);
  } else {
    if (!f->ValueDef()) return;
    FDataStorage->SetDisplayText(ARecordIndex, f->ValueDef(), AText);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

Boolean TcxCustomDataController::IsRecordIdMode() { return IsUnboundMode() && UseRecordIds(); }

void TcxCustomDataController::UpdateUseRecordIds() { FDataStorage->SetUseRecordID(IsRecordIdMode()); }

// The storage supplies ids in unbound mode when they are asked for, the source supplies them when
// it has them, and otherwise the id is Null. Internal records have none and raise.
Variant TcxCustomDataController::GetRecordId(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) DataError(cxSDataRecordIndexError);
  if (IsRecordIdMode()) return Variant(FDataStorage->GetRecordID(ARecordIndex));
  if (IsProviderMode() && FProvider->HasRecordIds()) return FProvider->GetSourceRecordId(ARecordIndex);
  return Variant::Null();
}

// Gives one value for each grouping level. The elements are set to Null first, so an invalid
// record such as -1 returns a full-length array of nulls.
void TcxCustomDataController::GetGroupValues(Integer ARecordIndex, Variant& AValues) {
  TcxGroupingFieldList* groups = FDataControllerInfo->GroupingFieldList();
  Integer n = groups->Count();
  AValues = VarArrayCreate({0, n - 1}, varVariant);
  for (Integer i = 0; i < n; ++i) VarArrayPut(AValues, Variant::Null(), {i});
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return;
  for (Integer i = 0; i < n; ++i) VarArrayPut(AValues, GetGroupValue(ARecordIndex, groups->GetItem(i).Field), {i});
}

// The internal record is made when first asked for. Internal indexes are negative, so 0 is free to
// mean that there is none yet.
Integer TcxCustomDataController::GetNewItemRecordIndex() {
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AddInternalRecord();
  return FNewItemRecordIndex;
}

// The record being edited, or, when no edit runs, the one that an edit would take now.
Integer TcxCustomDataController::GetEditingRecordIndex() {
  Integer r = FProvider->EditingRecordIndex();
  return r != cxNullEditingRecordIndex ? r : CalcEditingRecordIndex();
}

void TcxCustomDataController::Refresh() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  FDataControllerInfo->Refresh();
}

TcxDataFilterCriteria* TcxCustomDataController::CreateFilter() {
  TcxDataFilterCriteria* f = GetFilterCriteriaClass()(this);
  FFilters->Add(f);
  return f;
}

void TcxCustomDataController::SetSummary(TcxDataSummary* AValue) { FSummary->Assign(AValue); }

// Copies between any two records, internal ones included: DoEdit saves into a negative index and
// Cancel copies back from it. A real target in provider mode is written to the source field by
// field; otherwise the storage reads the whole record through the reader.
void TcxCustomDataController::CopyRecord(Integer AFromRecordIndex, Integer AToRecordIndex) {
  TcxValueDefRecordReader reader(this, AFromRecordIndex);
  if (IsProviderMode() && AToRecordIndex >= 0) {
    for (Integer i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* f = FFields->Items(i);
      // Internal fields are not the source's, and the reader finds its values through the column.
      if (f->IsInternal() || !f->ValueDef()) continue;
      WriteValueToSource(AToRecordIndex, f, reader.GetValue(f->ValueDef()), reader.GetDisplayText(f->ValueDef()));
    }
  } else {
    FDataStorage->ReadRecord(AToRecordIndex, &reader);
  }
  // The copy names the record it changed: an unnamed record change that waits
  // in an update would be narrowed to whatever record the next change names,
  // and the copied record would miss its notice.
  if (AToRecordIndex >= 0) DataChanged(dcRecord, -1, AToRecordIndex);
}

void TcxCustomDataController::WriteValueToSource(Integer ARecordIndex, TcxCustomDataField* AField,
                                                 const Variant& AValue, const String& ADisplayText) {
  FProvider->SetSourceValue(ARecordIndex, AField, AValue);
  // The copied record's own text: a shown text need not be the value's.
  if (AField->TextStored()) FProvider->SetSourceDisplayText(ARecordIndex, AField, ADisplayText);
}

// ---- rows ----

Integer TcxCustomDataController::RowCount() const { return FDataControllerInfo->GetRowCount(); }
TcxRowInfo TcxCustomDataController::GetRowInfo(Integer ARowIndex) const {
  return FDataControllerInfo->GetRowInfo(ARowIndex);
}
Integer TcxCustomDataController::GetNearestRowIndex(Integer ARowIndex) const {
  return FDataControllerInfo->GetNearestRowIndex(ARowIndex);
}
Integer TcxCustomDataController::DataRowCount() const { return FDataControllerInfo->DataRowCount(); }

// Turns a place among the data rows in view into a record index, or -1 when there is no such row.
Integer TcxCustomDataController::GetFilteredRecordIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= DataRowCount()) return -1;
  return FDataControllerInfo->GetInternalRecordIndex(AIndex);
}

Integer TcxCustomDataController::GetFilteredIndexByRecordIndex(Integer ARecordIndex) const {
  return FDataControllerInfo->RecordListIndexOf(ARecordIndex);
}

Integer TcxCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible) {
  CheckRecordRange(ARecordIndex);
  return FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

// A group row shows its grouping field whatever column was asked for. Grouped by one field, group
// rows have level 0, below the count of 1, and data rows have level 1 and keep AItemIndex.
Integer TcxCustomDataController::GetRowItemIndex(const TcxRowInfo& ARowInfo, Integer AItemIndex) {
  TcxGroupingFieldList* groups = FDataControllerInfo->GroupingFieldList();
  // 0 stands for no new-item record: record 0 is a real record then.
  Boolean newItem = FNewItemRecordIndex != 0 && ARowInfo.RecordIndex == FNewItemRecordIndex;
  if (ARowInfo.Level < groups->Count() && !newItem) return groups->GetItem(ARowInfo.Level).Field->Index();
  return AItemIndex;
}

Variant TcxCustomDataController::GetRowValue(const TcxRowInfo& ARowInfo, Integer AItemIndex) {
  return GetValue(ARowInfo.RecordIndex, GetRowItemIndex(ARowInfo, AItemIndex));
}

String TcxCustomDataController::GetRowDisplayText(const TcxRowInfo& ARowInfo, Integer AItemIndex) {
  return GetDisplayText(ARowInfo.RecordIndex, GetRowItemIndex(ARowInfo, AItemIndex));
}

// Selected rows are checked against the row range, because the selection can give -1. Counts are
// read anew on each pass, so AProc may change the rows while the loop runs.
void TcxCustomDataController::ForEachRow(Boolean ASelectedRows, const TcxDataControllerEachRowProc& AProc) {
  if (ASelectedRows) {
    for (Integer i = 0; i < GetSelectedCount(); ++i) {
      Integer row = GetSelectedRowIndex(i);
      if (row >= 0 && row < RowCount()) AProc(row, GetRowInfo(row));
    }
  } else {
    for (Integer row = 0; row < RowCount(); ++row) AProc(row, GetRowInfo(row));
  }
}

Boolean TcxCustomDataController::IsRowInfoValid() const { return !FDataControllerInfo->InfoCalculation(); }

// ---- options and modes ----

void TcxCustomDataController::SetOptions(TcxDataControllerOptions AValue) {
  if (FOptions == AValue) return;
  FOptions = AValue;
  Refresh();
}

Boolean TcxCustomDataController::IsProviderMode() const { return FProvider && FProvider->CustomDataSource(); }
Boolean TcxCustomDataController::IsGridMode() const { return FProvider && FProvider->IsGridMode(); }
// True for a provider that could use a data source but has none. Record ids then come from the
// storage, see IsRecordIdMode.
Boolean TcxCustomDataController::IsUnboundMode() {
  return FProvider->CanUseCustomDataSource() && !FProvider->CustomDataSource();
}
Boolean TcxCustomDataController::IsDataLoading() const { return FProvider->IsLoadLocked(); }

Boolean TcxCustomDataController::IsLoading() { return FOwner && FOwner->ComponentState().Contains(csLoading); }

Boolean TcxCustomDataController::IsDestroying() {
  return FDestroying || (FOwner && FOwner->ComponentState().Contains(csDestroying));
}

TcxCustomDataSource* TcxCustomDataController::CustomDataSource() const { return FProvider->CustomDataSource(); }

// The flag is up just while attaching and lets AttachDataSource start the reload. It is lowered
// even if the reload raises.
void TcxCustomDataController::SetCustomDataSource(TcxCustomDataSource* AValue) {
  if (CustomDataSource() == AValue) return;
  FInSetCustomDataSource = true;
  {
    auto reset = ScopeExit([&] { FInSetCustomDataSource = false; });
    FProvider->AttachDataSource(AValue);
  }
  CustomDataSourceChanged();
}

// Does not compare with the old value, so setting the same state again still updates the items.
void TcxCustomDataController::SetActive(Boolean AValue) {
  FActive = AValue;
  UpdateItems(FProvider->IsDataSourceReady());
  ResetMasterHasChildren();
}

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->DataController() : nullptr;
}

// With a master relation, a master record index marks a clone made for that record, and -1 marks
// the pattern. Without a relation FIsPattern decides.
TcxDataControllerDetailMode TcxCustomDataController::DetailMode() const {
  if (!FMasterRelation) return FIsPattern ? dcdmPattern : dcdmNone;
  return FMasterRecordIndex == -1 ? dcdmPattern : dcdmClone;
}

// Rebuilds everything that depends on where the data comes from: drops the edit and bookmark,
// empties the storage, adds or removes the handle column, and then loads through StructureChanged.
// All of it runs inside one full update.
void TcxCustomDataController::ProviderChanged() {
  if (IsDestroying()) return;
  BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] { EndFullUpdate(); });
  FProvider->ResetEditing();
  if (!IsUnboundMode() || !CustomDataSource()) FDataStorage->Clear(false);
  InternalClearBookmark();
  RecordsChanged(-1);
  // With a source or in grid mode the values live elsewhere, and the storage is told so.
  FDataStorage->SetStoredValuesOnly(IsProviderMode() || IsGridMode());
  UpdateUseRecordIds();
  if (!CustomDataSource()) {
    if (FRecordHandlesField) {
      // The member is cleared before the delete, so nothing finds the old handle column while it
      // is being freed.
      TcxCustomDataField* f = FRecordHandlesField;
      FRecordHandlesField = nullptr;
      delete f;
    }
  } else if (!FRecordHandlesField) {
    FRecordHandlesField = AddInternalField();
    // Pointer-wide: handles are never cut to 32 bits.
    FRecordHandlesField->SetValueTypeClass(TcxLargeIntValueType::Class());
  }
  // Makes NeedsStructureUpdate true even when the source has just been removed; without it the
  // rows would not be rebuilt after a detach.
  FStructureRecreated = true;
  StructureChanged();
}

// Fills the storage anew from wherever the data comes from: record handles from a source, whole
// records through a reader, or the provider's own loading in grid mode. A pattern controller loads
// no records. The data flag is set in each case.
void TcxCustomDataController::LoadStorage() {
  if (!FInSmartLoad) FDataStorage->Clear(FProvider->DataChangedLocked());
  // a smart append or delete keeps the storage in step itself; a change the
  // source reports meanwhile must not read its records in again
  if (FProvider->IsDataSourceReady() && !FInSmartLoad) {
    if (DetailMode() != dcdmPattern) {
      if (IsGridMode()) {
        FProvider->LoadGridModeRecords();
      } else {
        // The load stays locked until the block is left, also when reading raises. SavePos and
        // RestorePos put the provider back where it stood before it was walked through.
        FProvider->LockLoad();
        auto unlock = ScopeExit([&] { FProvider->UnlockLoad(); });
        FProvider->SavePos();
        FProvider->First();
        if (IsProviderMode()) {
          // LoadRecordHandles finds the controller to fill through the current provider.
          FProvider->MakeCurrent();
          CustomDataSource()->LoadRecordHandles();
        } else {
          std::unique_ptr<TcxValueDefReader> reader(FProvider->GetValueDefReaderClass()(FProvider.get()));
          while (!FProvider->IsEOF()) {
            Integer r = FDataStorage->AppendRecord();
            FDataStorage->ReadRecord(r, reader.get());
            DoRecordLoaded(r);
            FProvider->Next();
          }
        }
        FLoadedStorage = FProvider->ActiveChanging();
        FProvider->RestorePos();
      }
    }
    FInLoadStorage = true;
    auto reset = ScopeExit([&] { FInLoadStorage = false; });
    RecordsChanged(-1);
    CheckRefreshFocused();
  }
  // Adds the flag without dispatching, unlike AddChanges: the load is part of a larger update that
  // sends the notice when it is finished.
  FChanges += dccData;
  AfterLoadStorage();
}

// ---- change notification ----

void TcxCustomDataController::BeginUpdate() { FDataControllerInfo->BeginUpdate(); }

// Must pair with BeginUpdate. Ending the lock can rebuild rows and run outside code, so the
// controller is tested before the waiting changes go out; with an outer lock still held they keep
// waiting.
void TcxCustomDataController::EndUpdate() {
  TLifeGuard guard(this);
  FDataControllerInfo->EndUpdate();
  if (!guard.Alive()) return;
  CheckNotifyChanges();
}

Integer TcxCustomDataController::LockCount() const { return FDataControllerInfo->LockCount(); }

// A call without a matching lock is ignored. UpdateStructure sets the flag when it has to put off
// preparing the fields, and the last release catches up on that.
void TcxCustomDataController::EndUpdateFields() {
  if (FLockUpdateFieldsCount == 0) return;
  if (--FLockUpdateFieldsCount == 0 && FUpdateFieldsFlag) {
    FUpdateFieldsFlag = false;
    StructureChanged();
  }
}

// Outside an update the notice goes out at once; inside one the flags add up and go out together.
void TcxCustomDataController::AddChanges(TcxDataControllerChanges AChanges) {
  FChanges += AChanges;
  CheckNotifyChanges();
}

// Sends the gathered changes when no lock is held. A structure update that was asked for under the
// lock is run first, so that the notices describe the loaded state; its flag is cleared
// beforehand, which keeps this from repeating.
void TcxCustomDataController::CheckNotifyChanges() {
  if (!FDataControllerInfo || FDataControllerInfo->LockCount() > 0) return;
  BeforeNotifyChanges();
  if (FChanges.Empty()) return;
  if (FStructureChanged) {
    FStructureChanged = false;
    TLifeGuard guard(this);
    StructureChanged();
    if (!guard.Alive()) return;
  }
  DispatchChanges();
}

// Takes ownership of AInfo and frees it when the handler returns, so a handler must not keep the
// pointer.
void TcxCustomDataController::SendUpdateInfo(TcxUpdateControlInfo* AInfo) {
  std::unique_ptr<TcxUpdateControlInfo> info(AInfo);
  TLifeGuard guard(this);
  FInNotifyControl = true;
  auto reset = ScopeExit([&] {
    if (guard.Alive()) FInNotifyControl = false;
  });
  FireUpdateControl(info.get());
}

void TcxCustomDataController::FireUpdateControl(TcxUpdateControlInfo* AInfo) {
  if (OnUpdateControl) OnUpdateControl(AInfo);
}

// Sends control notices from the widest to the narrowest and then the grouping and sorting events,
// whose handlers so find the control up to date. A data notice stands in for layout and record
// notices. Each call may free the controller, hence the repeated test.
void TcxCustomDataController::DispatchChanges() {
  TcxDataControllerChanges changes = FChanges;
  // Emptied before the first call, so changes that a handler adds form a new set and are not wiped
  // at the end.
  FChanges = TcxDataControllerChanges();
  TLifeGuard guard(this);
  if (changes.Contains(dccData)) {
    NotifyDataChanged();
  } else if (changes.Contains(dccLayout) || changes.Contains(dccDetail) || changes.Contains(dccSummary)) {
    SendUpdateInfo(new TcxLayoutChangedInfo);
  } else if (changes.Contains(dccUpdateRecord)) {
    SendUpdateInfo(new TcxUpdateRecordInfo(FocusedRecordIndex()));
    if (guard.Alive()) FSearch->Cancel();
  }
  if (!guard.Alive()) return;
  if (changes.Contains(dccFocus)) NotifyFocusChanged();
  if (!guard.Alive()) return;
  if (changes.Contains(dccSelection)) NotifySelectionChanged();
  if (!guard.Alive()) return;
  if (changes.Contains(dccSearch)) SendUpdateInfo(new TcxSearchChangedInfo);
  if (!guard.Alive()) return;
  if (changes.Contains(dccBookmark)) SendUpdateInfo(new TcxBookmarkChangedInfo);
  if (!guard.Alive()) return;
  // While the owner is being read from a stream, settings arrive one after another, and the
  // grouping and sorting events stay silent.
  Boolean reading = FOwner && FOwner->ComponentState().Contains(csReading);
  if (changes.Contains(dccGrouping) && !reading) OnGroupingChanged(this);
  if (!guard.Alive()) return;
  // A handler that sorts again would otherwise be called from within itself.
  if (changes.Contains(dccSorting) && !reading && !FInOnSortingChanged) {
    FInOnSortingChanged = true;
    auto reset = ScopeExit([&] {
      if (guard.Alive()) FInOnSortingChanged = false;
    });
    OnSortingChanged(this);
  }
  if (changes.Contains(dccSyncMasterPos) && DetailMode() == dcdmClone)
    if (TcxCustomDataController* pattern = GetPatternDataController()) pattern->CheckRefreshFocused();
}

// Tells whether the index names one particular record. -1 means none, except when the new item row
// is used for editing and its internal record has the index -1.
Boolean TcxCustomDataController::RecordCounts(Integer ARecordIndex) const {
  return ARecordIndex != -1 || (FUseNewItemRowForEditing && ARecordIndex == FNewItemRecordIndex);
}

// Merges the change into the one that waits and then rebuilds. If item 2 of record 5 has changed
// and item 3 of record 5 follows, the result is a change of the whole of record 5; a change in
// record 6 after that makes it dcTotal.
void TcxCustomDataController::DataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex) {
  TcxDataChangeInfo& p = FDataChangeInfo;
  // A waiting change is never narrowed by a later one: a later field change
  // must not turn a whole refresh, a whole record or a record count change
  // into one cell, or the view and OnRecordChanged miss the earlier changes.
  const Boolean pending = FDataChangePending;
  FDataChangePending = true;
  if (RecordCounts(p.RecordIndex) && ARecordIndex != p.RecordIndex) {
    p.Kind = dcTotal;
  } else if (pending && p.Kind == dcTotal) {
  } else if (pending && (p.Kind == dcNew || p.Kind == dcDeleted) && AKind != p.Kind) {
    p.Kind = dcTotal;
  } else if (pending && p.Kind == dcRecord && AKind == dcField) {
    AItemIndex = -1;
  } else if (AKind != dcField || p.ItemIndex == -1 || AItemIndex == p.ItemIndex) {
    p.Kind = AKind;
  } else {
    p.Kind = dcRecord;
    AItemIndex = -1;
  }
  p.ItemIndex = AItemIndex;
  p.RecordIndex = ARecordIndex;
  TLifeGuard guard(this);
  // A total change loads structure and records again; smaller ones rebuild the rows from the
  // storage as it is.
  if (AKind == dcTotal) {
    UpdateStructure(false);
  } else {
    if (AKind == dcNew || AKind == dcDeleted) FDataControllerInfo->FocusedRecordChanged(false);
    FDataControllerInfo->Refresh();
  }
  if (!guard.Alive()) return;
  ResetMasterHasChildren();
}

// Widens a change that lacks its target: a field change without an item becomes a record change,
// and a record change without a record becomes total. The information is reset after the events,
// because NotifyDataChangedHandlers still reads it.
void TcxCustomDataController::NotifyDataChanged() {
  TcxDataChangeInfo& p = FDataChangeInfo;
  if (p.Kind == dcField && p.ItemIndex == -1) p.Kind = dcRecord;
  if ((p.Kind == dcField || p.Kind == dcRecord) && !RecordCounts(p.RecordIndex)) p.Kind = dcTotal;
  TLifeGuard guard(this);
  auto undo = ScopeExit([&] {
    if (guard.Alive()) ResetDataChangeInfo();
  });
  SendUpdateInfo(new TcxDataChangedInfo(p.Kind, p.ItemIndex, p.RecordIndex));
  if (guard.Alive()) DoDataChanged();
}

// Without handlers or listeners there is nothing to postpone either. While the owner loads, the
// call is noted, and Loaded makes it later.
void TcxCustomDataController::DoDataChanged() {
  if (IsDestroying()) return;
  if (!OnDataChanged && !OnRecordChanged && FDataChangedListeners.empty()) return;
  if (IsLoading()) {
    FDataChangedFlag = true;
    return;
  }
  FDataChangedFlag = false;
  NotifyDataChangedHandlers();
}

// Calls OnRecordChanged for a change that has a definite record, then OnDataChanged, then the
// listeners. A pattern controller skips the two events but still calls its listeners.
void TcxCustomDataController::NotifyDataChangedHandlers() {
  TLifeGuard guard(this);
  if (DetailMode() != dcdmPattern) {
    // A copy, because a handler can change data and so alter FDataChangeInfo while it is still
    // needed here.
    const TcxDataChangeInfo p = FDataChangeInfo;
    if ((p.Kind == dcField || p.Kind == dcRecord) && RecordCounts(p.RecordIndex)) {
      OnRecordChanged(this, p.RecordIndex, p.ItemIndex);
      if (!guard.Alive()) return;
    }
    OnDataChanged(this);
    if (!guard.Alive()) return;
  }
  if (IsGridMode() && FProvider->LocateCount() > 0) return;
  // A listener may add or remove listeners, or free another listener's
  // object (which removes its entry): the entries of this call are taken by
  // serial, and one gone meanwhile is not called.
  std::vector<Cardinal> serials;
  for (const TNotifyEventItem& item : FDataChangedListeners) serials.push_back(item.Serial);
  for (Cardinal serial : serials) {
    auto it = std::find_if(FDataChangedListeners.begin(), FDataChangedListeners.end(),
                           [serial](const TNotifyEventItem& AItem) { return AItem.Serial == serial; });
    if (it == FDataChangedListeners.end()) continue;
    // Copied before the call: a listener may remove its own entry and so destroy the event it is
    // running from.
    const TNotifyEvent event = it->Event;
    event(this);
    if (!guard.Alive()) return;
  }
}

// Compares the present focus with the one last reported. Assigning cur to prev at the end makes it
// the starting point of the next report.
void TcxCustomDataController::NotifyFocusChanged() {
  TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
  TcxDataFocusingInfo* cur = info->FocusingInfo();
  TcxDataFocusingInfo* prev = info->PrevFocusingInfo();
  TLifeGuard guard(this);
  if (cur->RowIndex() != prev->RowIndex()) {
    SendUpdateInfo(new TcxFocusedRowChangedInfo(prev->RowIndex(), cur->RowIndex()));
    if (!guard.Alive()) return;
  }
  // Reported when a record had the focus, has it now, or the new item row gained or lost it.
  // ResetNewItemRowFocused sets the changed flag for that last case.
  if (prev->PrevRecordIndex() >= 0 || info->FocusedRecordIndex() >= 0 || prev->ChangedFlag()) {
    auto* notice = new TcxFocusedRecordChangedInfo;
    notice->PrevFocusedRecordIndex = prev->PrevRecordIndex();
    notice->FocusedRecordIndex = info->FocusedRecordIndex();
    notice->FocusedRowIndex = cur->RowIndex();
    notice->PrevFocusedRowIndex = prev->RowIndex();
    notice->NewItemRowFocusingChanged = prev->ChangedFlag();
    SendUpdateInfo(notice);
    if (!guard.Alive()) return;
    FSearch->Cancel();
  }
  prev->Assign(cur);
}

// When at most one row was and is selected, the notice names just the rows concerned: moving from
// row 3 to row 7 lists both, and clearing row 3 lists 3. With more rows selected the list stays
// empty.
void TcxCustomDataController::NotifySelectionChanged() {
  TcxDataSelectionChangedInfo current;
  current.SelectedCount = GetSelectedCount();
  current.RowIndex = current.SelectedCount == 1 ? GetSelectedRowIndex(0) : -1;
  TcxSelectionChangedInfo* notice;
  if (current.SelectedCount <= 1 && FPrevSelectionChangedInfo.SelectedCount <= 1)
    notice = TcxSelectionChangedInfo::CreateEx(
        FPrevSelectionChangedInfo.SelectedCount == 1 ? FPrevSelectionChangedInfo.RowIndex : -1, current.RowIndex);
  else
    notice = new TcxSelectionChangedInfo;
  // Stored before sending, so a selection change made by the handler is compared with this state
  // and not with the one before it.
  FPrevSelectionChangedInfo = current;
  SendUpdateInfo(notice);
}

// FilterChanged calls this after the rows were rebuilt, when a remembered row number may belong to
// another row. The present selection replaces it.
void TcxCustomDataController::UpdatePrevSelectionInfo() {
  if (FPrevSelectionChangedInfo.SelectedCount != 1) return;
  FPrevSelectionChangedInfo.SelectedCount = GetSelectedCount();
  FPrevSelectionChangedInfo.RowIndex = GetSelectedCount() == 1 ? GetSelectedRowIndex(0) : -1;
}

// The serial marks the entry for good, while its place in the vector changes;
// NotifyDataChangedHandlers finds entries by it.
void TcxCustomDataController::AddDataChangedListener(TObject* AInstance, const TNotifyEvent& AEvent) {
  FDataChangedListeners.push_back({AInstance, AEvent, ++FListenerSerial});
}

// Removes one entry for each call, so a listener added twice has to be removed twice.
void TcxCustomDataController::RemoveDataChangedListener(TObject* AInstance, const TNotifyEvent& AEvent) {
  for (auto it = FDataChangedListeners.begin(); it != FDataChangedListeners.end(); ++it)
    if (it->Instance == AInstance && it->Event == AEvent) {
      FDataChangedListeners.erase(it);
      return;
    }
}

TcxDataListenerLink* TcxCustomDataController::AddListenerLink() {
  auto* link = new TcxDataListenerLink(this);
  FListenerLinks.push_back(link);
  return link;
}

// Ref is null when the controller has been destroyed; its list is gone then, and just the link is
// deleted.
void TcxCustomDataController::RemoveListenerLink(TcxDataListenerLink* ALink) {
  if (ALink->Ref) {
    auto& list = ALink->Ref->FListenerLinks;
    list.erase(std::remove(list.begin(), list.end(), ALink), list.end());
  }
  delete ALink;
}

// FUpdateItems is up while UpdateStructure works and stops calls that lead back here from it.
void TcxCustomDataController::UpdateItems(Boolean AUpdateFields) {
  if (FUpdateItems) return;
  // Under a lock the update is also noted for later. UpdateStructure then leaves out the loading,
  // and CheckNotifyChanges runs it when the lock is gone.
  if (FDataControllerInfo->LockCount() > 0) FStructureChanged = true;
  if (NeedsStructureUpdate()) UpdateStructure(AUpdateFields);
}

Boolean TcxCustomDataController::NeedsStructureUpdate() { return IsProviderMode() || FStructureRecreated; }

// Prepares the fields, loads the records and refreshes the rows, in this order, since records are
// read into the columns the fields describe. Without a data source or a recreated structure it
// does no more than refresh.
void TcxCustomDataController::UpdateStructure(Boolean AUpdateFields) {
  BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] { EndFullUpdate(); });
  FUpdateItems = true;
  // Lowers the flag if a step raises; otherwise UpdateItems would ignore all later calls.
  auto undo = ScopeFail([&] { FUpdateItems = false; });
  if (NeedsStructureUpdate()) {
    if (AUpdateFields || FProvider->HasFields()) {
      // A grid-mode refill during an insert, or right after a field went,
      // reloads the records over the fields as they are bound.
      Boolean refilling = FProvider->IsGridModeUpdating() && (FProvider->IsInserting() || FFields->FieldDestroyed());
      if (FLockUpdateFieldsCount > 0)
        FUpdateFieldsFlag = true;
      else if (!refilling)
        UpdateFields();
    }
    // A waiting structure change will load the records when the lock ends, so they are not read
    // twice.
    if (!FStructureChanged) LoadStorage();
  }
  FDataControllerInfo->Refresh();
  FUpdateItems = false;
  FStructureRecreated = false;
}

// Prepares each field once. Preparing may delete fields, which shifts the indexes under the loop,
// so the pass is then started again; the prepared marks keep finished fields from being done
// twice. It ends with a pass in which no field was lost.
void TcxCustomDataController::UpdateFields() {
  for (Integer i = 0; i < FFields->Count(); ++i) FFields->Items(i)->SetPrepared(false);
  Boolean again = true;
  while (again) {
    again = false;
    FFields->SetFieldDestroyed(false);
    for (Integer i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* f = FFields->Items(i);
      if (f->Prepared()) continue;
      PrepareField(f);
      // Tested before f is used again, because f may be the field that was deleted. If it
      // survived, the next pass prepares it once more.
      if (FFields->FieldDestroyed()) {
        again = true;
        break;
      }
      f->SetPrepared(true);
    }
  }
}

void TcxCustomDataController::StructureChanged() { UpdateItems(FProvider->IsDataSourceReady()); }

// The group tree names its groups by record index; once records are inserted
// or deleted those indexes point at other records until the next rebuild, so
// the groups' values are taken now, while they still match the tree.
// A record whose group value changes may be the one that names its group.
void TcxCustomDataController::SaveGroupStatesBeforeGroupValueChange(TcxCustomDataField* AField) {
  if (FDataControllerInfo->GroupingFieldList()->GroupIndexByField(AField) != -1) SaveGroupStatesBeforeRecordsMove();
}

void TcxCustomDataController::SaveGroupStatesBeforeRecordsMove() {
  // Without grouping there is no tree whose states could be lost. Otherwise expanded groups are
  // saved if the option asks for it, and the selection if there is one.
  if (!FDataControllerInfo->IsGrouped()) return;
  TcxDataExpandingInfoStates states;
  if (Options().Contains(dcoSaveExpanding)) states += eisExpanded;
  if (FDataControllerInfo->Selection()->Count() > 0) states += eisSelected;
  FDataControllerInfo->SaveExpanding(states);
}

// Selected data rows are held by record index: the records after an inserted
// or deleted one take other indexes, and the selection goes with them; a
// deleted record leaves it.
void TcxCustomDataController::MoveSelectedRecords(Integer ARecordIndex, Integer ADelta) {
  TcxDataSelection* sel = FDataControllerInfo->Selection();
  Boolean dropped = false;
  // Goes backwards because DeleteItem takes entries out of the list. With records 2, 4 and 6
  // selected, deleting record 4 leaves 2 and 5; inserting at 4 gives 2, 5 and 7. Entries of level
  // -1 are left as they are.
  for (Integer i = sel->Count() - 1; i >= 0; --i) {
    TcxDataSelectionInfo& s = sel->Items(i);
    if (s.Level == -1 || s.RecordIndex < ARecordIndex) continue;
    if (ADelta < 0 && s.RecordIndex == ARecordIndex) {
      sel->DeleteItem(i);
      dropped = true;
    } else {
      s.RecordIndex += ADelta;
    }
  }
  if (dropped) FDataControllerInfo->SelectionChanged();
}

// Passing -1 means that no single record is named; the bookmark is then kept as long as its record
// is still in the list.
void TcxCustomDataController::RecordsChanged(Integer ARecordIndex) {
  FDataControllerInfo->CorrectSelection();
  CheckBookmarkValid(ARecordIndex);
}

Boolean TcxCustomDataController::IsGridModeChanging() { return IsGridMode() && FStructureChanged; }

// Grouping needs the records loaded, which can take the provider out of grid mode. The mode is
// read before and after, and a switch in either direction loads everything anew.
void TcxCustomDataController::CheckGridModeChange() {
  Boolean grouped = FDataControllerInfo->GroupingFieldList()->Count() > 0;
  Boolean oldGridMode = FProvider->IsGridMode();
  FProvider->SetLoadAllNeeded(grouped);
  if (FProvider->IsGridMode() != oldGridMode) ProviderChanged();
}

void TcxCustomDataController::NotifyGroupingChanging() { SendUpdateInfo(new TcxGroupingChangingInfo); }

void TcxCustomDataController::SummaryChanged(Boolean ARedrawOnly) {
  if (FDestroying) return;
  FDataControllerInfo->RefreshSummary(ARedrawOnly);
}

// ---- editing ----

void TcxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}
void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}
void TcxCustomDataController::Edit() {
  if (FProvider->CanModify()) FProvider->Edit();
}

void TcxCustomDataController::Post(Boolean AForcePost) {
  TLifeGuard guard(this);
  // A posted record may no longer pass the filter. This lets the next filter run that removes
  // records mark the change once, see ApplyFilter.
  FCheckFocusingAfterFilterNeeded = true;
  auto undo = ScopeExit([&] {
    if (guard.Alive()) FProvider->FInsertedRecordIndex = -1;
  });
  if (FProvider->IsEditing()) FProvider->Post(AForcePost);
}

// FInCancel blocks a second cancel from a handler and tells the provider to leave the focus to
// this method.
void TcxCustomDataController::Cancel() {
  if (FInCancel) return;
  FInCancel = true;
  TLifeGuard guard(this);
  auto reset = ScopeExit([&] {
    if (guard.Alive()) FInCancel = false;
  });
  Integer row = FocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  if (!guard.Alive()) return;
  // The cancelled insert may have taken a row away. If row 4 of 5 was the new one, 4 rows remain
  // and the focus goes to row 3; with no rows left it becomes -1.
  row = std::min(row, RowCount() - 1);
  // Not while a focus change is just being asked for, since that would start another inside it.
  if (!FDataControllerInfo->InCanFocusedRowChanging()) SetFocusedRowIndex(row);
}

void TcxCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

// Answers yes by starting the edit: the last call puts the record into editing state. Before that
// the provider must allow changes, unless the field is unbound, and the field must have a place
// for the value.
Boolean TcxCustomDataController::CanInitEditing(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  TcxCustomDataField* f = FFields->Items(AItemIndex);
  if (!FProvider->CanModify() && !f->IsUnbound()) return false;
  if (!f->CanModify(GetItemValueSource(AItemIndex))) return false;
  return FProvider->CanInitEditing(GetEditingRecordIndex());
}

Variant TcxCustomDataController::GetEditValue(Integer AItemIndex, TcxDataEditValueSource AEditValueSource) {
  CheckItemRange(AItemIndex);
  // A new item row in which nothing has been started shows Null, and its internal record is not
  // read.
  if (FUseNewItemRowForEditing && NewItemRowFocused() && !FProvider->IsEditing()) return Variant::Null();
  return FProvider->GetEditValue(GetEditingRecordIndex(), FFields->Items(AItemIndex), AEditValueSource);
}

// CanInitEditing has to come first, because it sets the editing record whose index is used below.
// False means that the value was not stored.
Boolean TcxCustomDataController::SetEditValue(Integer AItemIndex, const Variant& AValue,
                                              TcxDataEditValueSource AEditValueSource) {
  if (!CanInitEditing(AItemIndex)) return false;
  Boolean stored =
      FProvider->SetEditValue(FProvider->EditingRecordIndex(), FFields->Items(AItemIndex), AValue, AEditValueSource);
  // With immediate posting each stored value ends the edit, so the next one starts a new edit.
  if (stored && IsImmediatePost()) Post();
  return stored;
}

Boolean TcxCustomDataController::IsImmediatePost() {
  return FOptions.Contains(dcoImmediatePost) || FProvider->NeedsImmediatePost();
}

Boolean TcxCustomDataController::IsEditing() {
  TcxDataControllerEditState s = EditState();
  return FProvider->IsEditing() && (s.Contains(dceInsert) || s.Contains(dceEdit));
}

// Insert is tested first, so a new record does not also count as an edit. The changing and
// modified marks are added just to one of these two.
TcxDataControllerEditState TcxCustomDataController::EditState() {
  TcxDataControllerEditState s;
  if (FProvider->IsInserting())
    s += dceInsert;
  else if (FProvider->IsEditing())
    s += dceEdit;
  if (!s.Empty()) {
    if (FProvider->IsChanging()) s += dceChanging;
    if (FProvider->IsModified()) s += dceModified;
  }
  return s;
}

TcxDataControllerEditOperations TcxCustomDataController::EditOperations() {
  TcxDataControllerEditOperations ops;
  if (FProvider->CanAppend()) ops += dceoAppend;
  if (FProvider->CanDelete()) ops += dceoDelete;
  if (FProvider->CanModify()) ops += dceoEdit;
  if (FProvider->CanInsert()) ops += dceoInsert;
  if (!FProvider->IsActive() || FProvider->IsSyncMode()) ops += dceoShowEdit;
  return ops;
}

// The record an edit would use: the internal one when the new item row has the focus, none when no
// row is focused, and otherwise that of the focused row.
Integer TcxCustomDataController::CalcEditingRecordIndex() {
  if (NewItemRowFocused()) return GetNewItemRecordIndex();
  if (FocusedRowIndex() == -1) return cxNullEditingRecordIndex;
  return GetRowInfo(FocusedRowIndex()).RecordIndex;
}

// Drops the edit when its record lies at or after the changed place, where indexes have shifted,
// or past the end. With -1 just the end is tested.
void TcxCustomDataController::CheckEditingRecordIndex(Integer ARecordIndex) {
  Integer e = FProvider->EditingRecordIndex();
  if (e == cxNullEditingRecordIndex) return;
  if ((ARecordIndex >= 0 && e >= ARecordIndex) || e >= GetRecordCount()) FProvider->ResetEditing();
}

void TcxCustomDataController::PostIfEditing() {
  if (IsEditing()) Post();
}

// The flag alone is not enough: the row must be in use for editing, and no table record may have
// the focus.
Boolean TcxCustomDataController::NewItemRowFocused() const {
  return FNewItemRowFocused && FUseNewItemRowForEditing && FDataControllerInfo->FocusedRecordIndex() == -1;
}

// Entering the new item row takes the focus from the table rows; leaving it posts what was typed
// there, except while the controller is going.
void TcxCustomDataController::SetNewItemRowFocused(Boolean AValue) {
  if (FNewItemRowFocused == AValue) return;
  BeginUpdate();
  {
    auto endUpdate = ScopeExit([&] { EndUpdate(); });
    if (AValue)
      SetFocusedRowIndex(-1);
    else if (!IsDestroying())
      Post();
    FDataControllerInfo->FocusedRecordChanged(true);
    FNewItemRowFocused = AValue;
  }
  // Starts the insert after the update has ended, so the focus change has been reported by then.
  // NewItemRowFocused is asked again because the notices may have changed it.
  if (FOptions.Contains(dcoInsertOnNewItemRowFocusing) && NewItemRowFocused() && !FProvider->IsInserting()) Insert();
}

// Leaves the new item row without posting, and marks the change so that NotifyFocusChanged reports
// it.
void TcxCustomDataController::ResetNewItemRowFocused() {
  if (!FNewItemRowFocused) return;
  FNewItemRowFocused = false;
  FDataControllerInfo->PrevFocusingInfo()->SetChangedFlag(true);
}

// The edit and the selection belong to the old mode and are dropped before the switch.
void TcxCustomDataController::SetUseNewItemRowForEditing(Boolean AValue) {
  if (FUseNewItemRowForEditing == AValue) return;
  Cancel();
  ClearSelection();
  FUseNewItemRowForEditing = AValue;
  AddChanges({dccData});
}

void TcxCustomDataController::CollectGroupRecords(Integer ARowIndex, std::vector<Integer>& AList) {
  TcxRowInfo info = GetRowInfo(ARowIndex);
  if (info.Level < FDataControllerInfo->GroupingFieldList()->Count() && FDataControllerInfo->IsGrouped())
    FGroups->LoadRecordIndexesByRowIndex(AList, ARowIndex);
  else
    AList.push_back(info.RecordIndex);
}

// Deleting record r moves the later ones down by one, so the record to focus next is renumbered
// beforehand: with r at 3 and the nearest at 4, it will be 3.
void TcxCustomDataController::DeleteFocusedRecord() {
  Integer r = FocusedRecordIndex();
  if (FNearestRecordIndex >= r && r >= 0) --FNearestRecordIndex;
  // If the deletion raises, the focus target goes back to the record that has the focus now.
  auto undo = ScopeFail([&] { FNearestRecordIndex = FocusedRecordIndex(); });
  FProvider->Delete();
}

// Sorts the list and drops repeats, as DeleteRecords needs it, and lowers the focus target by the
// number of records deleted up to it: target 7 with 2, 5 and 9 deleted becomes 5.
void TcxCustomDataController::DeleteRecordList(std::vector<Integer> AList) {
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  if (FNearestRecordIndex != -1) {
    Integer n = FNearestRecordIndex;
    // Compares with the unchanged member while n counts down, because the indexes in the list are
    // those from before the deletion.
    for (Integer r : AList)
      if (FNearestRecordIndex >= r) --n;
    FNearestRecordIndex = n;
  }
  auto undo = ScopeFail([&] { FNearestRecordIndex = FocusedRecordIndex(); });
  FProvider->DeleteRecords(AList);
}

// On a group row the whole group is deleted, and otherwise the one record. BeginDeleting has to
// run first, as it picks the record to focus from the rows as they stand.
void TcxCustomDataController::DeleteFocused() {
  Integer row = FocusedRowIndex();
  if (row < 0 || !FProvider->CanDelete()) return;
  FProvider->BeginDeleting();
  auto endDeleting = ScopeExit([&] { FProvider->EndDeleting(); });
  TcxRowInfo info = GetRowInfo(row);
  if (info.Level < FDataControllerInfo->GroupingFieldList()->Count() && FDataControllerInfo->IsGrouped()) {
    std::vector<Integer> list;
    FGroups->LoadRecordIndexesByRowIndex(list, row);
    DeleteRecordList(list);
  } else {
    DeleteFocusedRecord();
  }
  ClearSelection();
}

// Without multi-select the selection is the focused row, so the focused record is what goes.
void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  FProvider->BeginDeleting();
  auto endDeleting = ScopeExit([&] { FProvider->EndDeleting(); });
  if (!FMultiSelect)
    DeleteFocusedRecord();
  else
    FProvider->DeleteSelection();
}

// Focuses the record chosen by BeginDeleting if it still exists. Without a choice, and when no
// lock is held and nothing has the focus, the last row is taken.
void TcxCustomDataController::RestoreNearestFocus() {
  if (FNearestRecordIndex != -1) {
    if (FNearestRecordIndex >= 0 && FNearestRecordIndex < GetRecordCount()) SetFocusedRecordIndex(FNearestRecordIndex);
  } else if (LockCount() == 0 && FocusedRecordIndex() == -1 && RowCount() > 0) {
    SetFocusedRecordIndex(GetRowInfo(RowCount() - 1).RecordIndex);
  }
}

// ---- focus, navigation, selection, bookmarks ----

Integer TcxCustomDataController::FocusedRowIndex() const { return FDataControllerInfo->FocusedRowIndex(); }
Integer TcxCustomDataController::FocusedRecordIndex() const { return FDataControllerInfo->FocusedRecordIndex(); }
Integer TcxCustomDataController::FocusedDataRowIndex() const { return FDataControllerInfo->FocusedDataRowIndex(); }

// Returns false when the move is refused, which can happen in sync mode; moves made by an insert
// of its own are not asked about. Details leave their edits before the focus goes to another row.
Boolean TcxCustomDataController::ChangeFocusedRowIndex(Integer ARowIndex) {
  Integer prevRow = FocusedRowIndex();
  if (FProvider->IsSyncMode() && !FProvider->InInserting() && ARowIndex != prevRow && !CanFocusedRowChanging(ARowIndex))
    return false;
  if (ARowIndex != prevRow) CheckDetailsBrowseMode();
  TLifeGuard guard(this);
  FDataControllerInfo->SetFocusedRowIndex(ARowIndex);
  if (!guard.Alive() || ARowIndex == prevRow) return true;
  if (FProvider->IsSyncMode() && IsDetailsFocusSynchronized() && FocusedRecordIndex() >= 0) {
    FInFocusDetails = true;
    auto reset = ScopeExit([&] { FInFocusDetails = false; });
    FocusDetails(FocusedRecordIndex());
  }
  return true;
}

// A negative record index takes the focus away. Otherwise the row is asked for with the request to
// make it visible.
Boolean TcxCustomDataController::ChangeFocusedRecordIndex(Integer ARecordIndex) {
  Integer row = ARecordIndex < 0 ? -1 : GetRowIndexByRecordIndex(ARecordIndex, true);
  return ChangeFocusedRowIndex(row);
}

void TcxCustomDataController::CheckFocusedRow() {
  if (FocusedRowIndex() == -1 && !NewItemRowFocused()) SetFocusedRowIndex(0);
}

// The focus change can be refused, so the result tells where the focus really is.
Boolean TcxCustomDataController::FocusSelectedRow(Integer ASelectedIndex) {
  Integer row = GetSelectedRowIndex(ASelectedIndex);
  SetFocusedRowIndex(row);
  return FocusedRowIndex() == row && row != -1;
}

Integer TcxCustomDataController::GetSyncFocusedRecordIndex() {
  if (FProvider->IsActive() && FProvider->IsSyncMode()) return FProvider->GetSourceFocusedRecordIndex();
  return FDataControllerInfo->FocusedRecordIndex();
}

// Moving to another record posts the running edit first. The answer here is yes in any case.
Boolean TcxCustomDataController::DoCanFocusRecord(Integer ARecordIndex) {
  if (!FProvider->IsActive() && IsEditing() && ARecordIndex != FProvider->EditingRecordIndex()) Post();
  return true;
}

void TcxCustomDataController::GotoFirst() {
  if (IsGridMode())
    FProvider->First();
  else
    SetFocusedRowIndex(0);
}
void TcxCustomDataController::GotoLast() {
  if (IsGridMode())
    FProvider->Last();
  else
    SetFocusedRowIndex(RowCount() - 1);
}
void TcxCustomDataController::GotoNext() {
  if (IsGridMode())
    FProvider->Next();
  else
    SetFocusedRowIndex(FocusedRowIndex() + 1);
}
void TcxCustomDataController::GotoPrev() {
  // Kept at 0 or above, because -1 would mean that no row has the focus.
  if (IsGridMode())
    FProvider->Prior();
  else
    SetFocusedRowIndex(std::max(FocusedRowIndex() - 1, 0));
}
void TcxCustomDataController::MoveBy(Integer ADistance) {
  if (IsGridMode())
    FProvider->MoveBy(ADistance);
  else
    SetFocusedRowIndex(std::max(FocusedRowIndex() + ADistance, 0));
}
void TcxCustomDataController::Scroll(Integer ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}
Boolean TcxCustomDataController::IsBOF() {
  if (IsGridMode()) return FProvider->IsBOF();
  return FocusedRowIndex() == 0 || RowCount() == 0;
}
Boolean TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return FProvider->IsEOF();
  return RowCount() == 0 || FocusedRowIndex() == RowCount() - 1;
}
void TcxCustomDataController::SaveDataSetPos() { FProvider->SavePos(); }
void TcxCustomDataController::RestoreDataSetPos() { FProvider->RestorePos(); }
// Pairs with UnlockGridModeNotify. While the provider is locating, NotifyDataChangedHandlers
// leaves out the listeners in grid mode.
void TcxCustomDataController::LockGridModeNotify() {
  ++FLockGridModeNotifyCount;
  FProvider->BeginLocating();
}
void TcxCustomDataController::UnlockGridModeNotify() {
  --FLockGridModeNotifyCount;
  FProvider->EndLocating();
}

// Switching on takes the focused row into the real selection; switching off empties it, since the
// selection then follows the focus. Summaries over selected records are worked out again.
void TcxCustomDataController::SetMultiSelect(Boolean AValue) {
  if (FMultiSelect == AValue) return;
  FMultiSelect = AValue;
  FFocusedSelected = true;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  if (!AValue)
    FDataControllerInfo->ClearSelection();
  else if (FocusedRowIndex() != -1)
    FDataControllerInfo->ChangeRowSelection(FocusedRowIndex(), true);
  TcxSummaryOptions o = FSummary->Options();
  if (o.Contains(soSelectedRecords) || o.Contains(soMultipleSelectedRecords)) FSummary->Recalculate();
}

// Without multi-select nothing is stored: the focused row counts as the one selected row as long
// as FFocusedSelected is set.
Integer TcxCustomDataController::GetSelectedCount() const {
  if (!FMultiSelect) return FFocusedSelected && FocusedRowIndex() != -1 ? 1 : 0;
  return FDataControllerInfo->GetSelectedCount();
}

Integer TcxCustomDataController::GetSelectedRowIndex(Integer AIndex) const {
  if (!FMultiSelect) return FFocusedSelected && AIndex == 0 ? FocusedRowIndex() : -1;
  if (AIndex < 0 || AIndex >= FDataControllerInfo->GetSelectedCount()) return -1;
  return FDataControllerInfo->GetSelectedRowIndex(AIndex);
}

Boolean TcxCustomDataController::IsRowSelected(Integer ARowIndex) const {
  if (!FMultiSelect) return FFocusedSelected && ARowIndex == FocusedRowIndex() && ARowIndex != -1;
  return FDataControllerInfo->IsRowSelected(ARowIndex);
}

void TcxCustomDataController::ChangeRowSelection(Integer ARowIndex, Boolean ASelection) {
  if (FMultiSelect) FDataControllerInfo->ChangeRowSelection(ARowIndex, ASelection);
}

void TcxCustomDataController::ClearSelection() { FDataControllerInfo->ClearSelection(); }

// Adds to the selection that is there and takes the ends in either order: 5 and 2 select rows 2 to
// 5. The lock turns the four changes into one notice.
void TcxCustomDataController::SelectRows(Integer AStartRowIndex, Integer AEndRowIndex) {
  if (!FMultiSelect) return;
  if (AEndRowIndex < AStartRowIndex) std::swap(AStartRowIndex, AEndRowIndex);
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  for (Integer r = AStartRowIndex; r <= AEndRowIndex; ++r) FDataControllerInfo->ChangeRowSelection(r, true);
}

void TcxCustomDataController::SelectAll() {
  // With no rows the range would be 0 to -1, which SelectRows would swap into -1 to 0.
  if (RowCount() > 0) SelectRows(0, RowCount() - 1);
}

void TcxCustomDataController::SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection) {
  if (!IsSelectionAnchorExist()) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  if (!AKeepSelection) ClearSelection();
  SelectRows(GetSelectionAnchorRowIndex(), ARowIndex);
}

void TcxCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  FDataControllerInfo->CheckRowIndex(ARowIndex);
  FDataControllerInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

Integer TcxCustomDataController::GetSelectionAnchorRowIndex() const {
  return FDataControllerInfo->Selection()->AnchorRowIndex();
}

void TcxCustomDataController::ClearSelectionAnchor() { FDataControllerInfo->ClearSelectionAnchor(); }

void TcxCustomDataController::SyncSelectionFocusedRecord() {
  if (FocusedRowIndex() == -1) {
    ClearSelection();
    return;
  }
  // Also in focused-row mode: a later switch to multi-select extends from here.
  SetSelectionAnchor(FocusedRowIndex());
  SelectFromAnchor(FocusedRowIndex(), false);
}

// Applies to the mode without multi-select, where this flag says whether the focused row counts as
// selected.
void TcxCustomDataController::SyncSelected(Boolean ASelected) {
  if (FMultiSelect || ASelected == FFocusedSelected) return;
  FFocusedSelected = ASelected;
  if (FocusedRowIndex() != -1) {
    // The previous state is set to the focused row so that the notice names it in both directions:
    // when the row is selected, old and new row are the same and listed once, and when it is
    // deselected, the old one is listed.
    FPrevSelectionChangedInfo.SelectedCount = 1;
    FPrevSelectionChangedInfo.RowIndex = FocusedRowIndex();
    AddChanges({dccSelection});
  }
}

void TcxCustomDataController::CheckFocusedSelected() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  FDataControllerInfo->ClearSelection();
  if (FMultiSelect && FocusedRowIndex() != -1) FDataControllerInfo->ChangeRowSelection(FocusedRowIndex(), true);
}

void TcxCustomDataController::SaveBookmark() {
  if (InternalSaveBookmark()) AddChanges({dccBookmark});
}

Boolean TcxCustomDataController::InternalSaveBookmark() {
  Integer old = FBookmarkRecordIndex;
  // The bookmark is a record index; with nothing focused it becomes -1. The result says whether a
  // notice is due.
  FBookmarkRecordIndex = FocusedRecordIndex();
  return old != FBookmarkRecordIndex;
}

void TcxCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) InternalGotoBookmark();
}

void TcxCustomDataController::InternalGotoBookmark() { SetFocusedRecordIndex(FBookmarkRecordIndex); }

void TcxCustomDataController::ClearBookmark() {
  Boolean was = IsBookmarkAvailable();
  InternalClearBookmark();
  if (was != IsBookmarkAvailable()) AddChanges({dccBookmark});
}

Boolean TcxCustomDataController::IsBookmarkRow(Integer ARowIndex) {
  return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecordIndex;
}

// Invalid when its record is the one just deleted, or when the record is no longer in the list of
// records in view.
Boolean TcxCustomDataController::IsBookmarkInvalid(Integer ARecordIndex) {
  if (ARecordIndex != -1 && ARecordIndex == FBookmarkRecordIndex) return true;
  return FDataControllerInfo->RecordListIndexOf(FBookmarkRecordIndex) == -1;
}

void TcxCustomDataController::CheckBookmarkValid(Integer ARecordIndex) {
  if (IsBookmarkAvailable() && IsBookmarkInvalid(ARecordIndex)) {
    InternalClearBookmark();
    // Sets the flag without dispatching, because this runs in the middle of larger changes that
    // send their notices at the end.
    FChanges += dccBookmark;
  }
}

void TcxCustomDataController::CheckRefreshFocused() { FDataControllerInfo->RefreshFocused(); }

// ---- sorting, comparison, filtering ----

void TcxCustomDataController::ChangeSorting(Integer AItemIndex, TcxDataSortOrder ASortOrder) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  TcxSortingFieldList* list = FDataControllerInfo->SortingFieldList();
  // Returns when nothing would change: a field in the sorting list is compared by its order, and
  // one that is not in it has nothing to do for soNone.
  if (list->Find(f) != -1 ? list->SortOrderByField(f) == ASortOrder : ASortOrder == soNone) return;
  // The edited record is written before sorting moves the rows.
  PostIfEditing();
  FSortingChanged = true;
  FDataControllerInfo->ChangeSorting(f, ASortOrder);
}

void TcxCustomDataController::ChangeItemSortingIndex(Integer AItemIndex, Integer ASortingIndex) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  TcxSortingFieldList* list = FDataControllerInfo->SortingFieldList();
  if (list->Find(f) == ASortingIndex) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxGroupingFieldList* groups = FDataControllerInfo->GroupingFieldList();
  // For a field grouped in ascending order, -1 takes its sorting away. In the other cases a field
  // that is not yet sorted first gets the order of its grouping and is then moved to the place
  // asked for.
  if (ASortingIndex == -1 && groups->Find(f) != -1 && groups->SortOrderByField(f) == soAscending) {
    ChangeSorting(AItemIndex, soNone);
  } else {
    if (list->Find(f) == -1) {
      TcxDataSortOrder order = groups->SortOrderByField(f);
      if (order != soNone) ChangeSorting(AItemIndex, order);
    }
    // The engine clamps the position, so -1 puts a sorted item first.
    if (list->Find(f) != -1) FDataControllerInfo->ChangeSortIndex(f, ASortingIndex);
  }
}

void TcxCustomDataController::ClearSorting(Boolean AKeepGroupedItems) {
  FDataControllerInfo->ClearSorting(AKeepGroupedItems);
}

// The sorting list has priority; a field that is grouped but not sorted answers with the order of
// its grouping.
TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(Integer AItemIndex) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  TcxSortingFieldList* list = FDataControllerInfo->SortingFieldList();
  if (list->Find(f) != -1) return list->SortOrderByField(f);
  return FDataControllerInfo->GroupingFieldList()->SortOrderByField(f);
}

Integer TcxCustomDataController::GetItemSortingIndex(Integer AItemIndex) {
  return FDataControllerInfo->SortingFieldList()->Find(GetItemField(AItemIndex));
}

Integer TcxCustomDataController::GetSortingItemCount() { return FDataControllerInfo->SortingFieldList()->Count(); }

Integer TcxCustomDataController::GetSortingItemIndex(Integer AIndex) {
  return FDataControllerInfo->SortingFieldList()->GetItem(AIndex).Field->Index();
}

Integer TcxCustomDataController::SortingBySummaryDataItemIndex() {
  return FSortingBySummaryDataItemField ? FSortingBySummaryDataItemField->Index() : -1;
}

void TcxCustomDataController::SetSortingBySummaryDataItemIndex(Integer AValue) {
  if (AValue == SortingBySummaryDataItemIndex()) return;
  if (AValue == -1)
    FSortingBySummaryDataItemField = nullptr;
  else
    FSortingBySummaryDataItemField = GetItemField(AValue);
  SortingBySummaryChanged();
}

void TcxCustomDataController::SortingBySummaryChanged() {
  if (IsDestroying()) return;
  FSortingBySummaryChanged = true;
  AddChanges({dccSorting});
}

Integer TcxCustomDataController::CompareRecordsBySortInfo(Integer ARecordIndex1, Integer ARecordIndex2,
                                                          const TcxDataSortInfo& ASortInfo, Boolean AIsGrouping) {
  Integer r = CompareRecordsByField(ARecordIndex1, ARecordIndex2, ASortInfo.Field, AIsGrouping);
  // Changing the sign reverses the order and leaves 0 as it is, so equal records stay equal in
  // descending order.
  return ASortInfo.SortOrder == soDescending ? -r : r;
}

Integer TcxCustomDataController::CompareRecordIndexes(Integer ARecordIndex1, Integer ARecordIndex2) {
  return ARecordIndex1 < ARecordIndex2 ? -1 : ARecordIndex1 > ARecordIndex2 ? 1 : 0;
}

Integer TcxCustomDataController::CompareRecordsByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                       TcxCustomDataField* AField, Boolean) {
  // Tries the ways of comparing in turn: the OnCompare event, which decides for item fields, then
  // the source's own function for two real records, then text or variant comparison of the values.
  // When no conversion is needed, the stored data is compared directly.
  if ((OnCompare && !AField->IsInternal()) || IsConversionNeeded(AField)) {
    if (!OnCompare && IsProviderMode() && CustomDataSource()->IsNativeCompareFunc() && ARecordIndex1 >= 0 &&
        ARecordIndex2 >= 0)
      return FProvider->NativeCompareSourceRecords(ARecordIndex1, ARecordIndex2, AField);
    Variant v1 = GetComparedValue(ARecordIndex1, AField);
    Variant v2 = GetComparedValue(ARecordIndex2, AField);
    if (OnCompare) {
      Integer compare = 0;
      OnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), v1, v2, compare);
      return compare;
    }
    // Both sides must be text. If one is Null, CompareVariants decides.
    if (VarIsStr(v1) && VarIsStr(v2)) return CompareTextValues(v1, v2);
    return cxVariants::CompareVariants(v1, v2);
  }
  return CompareStoredValues(ARecordIndex1, ARecordIndex2, AField);
}

Integer TcxCustomDataController::CompareStoredValues(Integer ARecordIndex1, Integer ARecordIndex2,
                                                     TcxCustomDataField* AField) {
  TcxValueDef* def = AField->ValueDef();
  if (!def) return 0;
  if (IsProviderMode()) return FProvider->CompareSourceRecords(ARecordIndex1, ARecordIndex2, AField);
  if (ARecordIndex1 < 0 || ARecordIndex2 < 0) {
    // An internal record on one side: compare through the values.
    return cxVariants::CompareVariants(FDataStorage->GetValue(ARecordIndex1, def),
                                       FDataStorage->GetValue(ARecordIndex2, def));
  }
  return FDataStorage->CompareRecords(ARecordIndex1, ARecordIndex2, def);
}

// Two options give four cases: locale rules with or without case, plain comparison of upper-cased
// text, and plain variant comparison when neither option is set.
Integer TcxCustomDataController::CompareTextValues(const Variant& V1, const Variant& V2) {
  Boolean ansi = FOptions.Contains(dcoAnsiSort), ci = FOptions.Contains(dcoCaseInsensitive);
  String s1 = VarToStr(V1), s2 = VarToStr(V2);
  if (ansi && ci) return AnsiCompareText(s1, s2);
  if (ansi) return AnsiCompareStr(s1, s2);
  if (ci) return CompareStr(AnsiUpperCase(s1), AnsiUpperCase(s2));
  return cxVariants::CompareVariants(V1, V2);
}

Variant TcxCustomDataController::GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  // The value 2 asks for comparing what is shown and not what is stored.
  if (AField->NeedConversionFlag() == 2) return Variant(GetInternalDisplayText(ARecordIndex, AField));
  return GetInternalValue(ARecordIndex, AField);
}

// A flag other than 0 settles it, positive for yes and negative for no. At 0 the field's settings
// and the options are looked at on each call.
Boolean TcxCustomDataController::IsConversionNeeded(TcxCustomDataField* AField) {
  if (AField->NeedConversionFlag() != 0) return AField->NeedConversionFlag() > 0;
  if (AField->NeedConversion() || IsAnsiConversionNeeded(AField) || IsSortByDisplayTextNeeded(AField)) return true;
  // A source without native comparison is compared through its values, which avoids
  // GetInfoForCompare, whose default raises.
  if (IsProviderMode()) return !CustomDataSource()->IsNativeCompare();
  return false;
}

// The locale and case options matter for text alone, so other types keep the direct comparison.
Boolean TcxCustomDataController::IsAnsiConversionNeeded(TcxCustomDataField* AField) {
  if (!FOptions.Contains(dcoAnsiSort) && !FOptions.Contains(dcoCaseInsensitive)) return false;
  TcxValueTypeClass t = AField->ValueTypeClass();
  return t && t->IsString();
}

Boolean TcxCustomDataController::IsSortByDisplayTextNeeded(TcxCustomDataField* AField) {
  if (FInternalFindRecord || AField->IsInternal()) return false;
  return GetItemSortByDisplayText(AField->Index(), FOptions.Contains(dcoSortByDisplayText));
}

Boolean TcxCustomDataController::GetFilterSortByDisplayText(Integer AItemIndex) {
  if (GetItemSortByDisplayText(AItemIndex, true)) return true;
  if (!FOptions.Contains(dcoAnsiSort)) return false;
  TcxValueTypeClass t = GetItemField(AItemIndex)->ValueTypeClass();
  return t && t->IsString();
}

// Narrows the list in place and keeps its order. A record has to pass the criteria, then the
// event, then the incremental text, and the first refusal ends its tests. The record being edited
// stays in any case, so it does not vanish while it is typed in.
void TcxCustomDataController::ApplyFilter(std::vector<Integer>& AList) {
  Boolean byCriteria = FFilter->IsFiltering();
  Boolean byEvent = HasFilterRecordEvent() && !IsGridMode();
  Boolean byIncremental = IsIncrementalFilter();
  if (!byCriteria && !byEvent && !byIncremental) return;
  Integer editing = FProvider->EditingRecordIndex();
  size_t kept = 0;
  // Used when a test raises. If 2 of the records 1 to 5 was dropped and testing 4 raises, kept is
  // 2 and i is 3, and the list becomes 1, 3, 4, 5.
  auto compact = [&](size_t upTo) {
    // Records not yet tested stay.
    for (size_t i = upTo; i < AList.size(); ++i) AList[kept++] = AList[i];
    AList.resize(kept);
  };
  size_t i = 0;
  {
    auto undo = ScopeFail([&] { compact(i); });
    for (; i < AList.size(); ++i) {
      Integer r = AList[i];
      Boolean accept = true;
      if (r != editing) {
        // The record index itself travels in the pointer, so record 0 arrives as a null pointer
        // and is still a real record.
        if (byCriteria) accept = FFilter->MatchData(reinterpret_cast<void*>(static_cast<std::intptr_t>(r)));
        if (accept && byEvent) accept = DoFilterRecord(r);
        if (accept && byIncremental) accept = DoIncrementalFilterRecord(r);
      }
      if (accept) AList[kept++] = r;
    }
  }
  Boolean removed = kept < AList.size();
  AList.resize(kept);
  if (removed) {
    FDataControllerInfo->Selection()->RemoveFilteredRecords();
    // The request from Post or FilterChanged is used up by the first filter run that removes
    // records.
    if (FCheckFocusingAfterFilterNeeded) {
      FCheckFocusingAfterFilterNeeded = false;
      FFilterChanged = true;
    }
  }
}

Boolean TcxCustomDataController::DoFilterRecord(Integer ARecordIndex) {
  // Starts as true, so a record is kept without a handler and also when the handler leaves the
  // value alone.
  Boolean accept = true;
  if (FOnFilterRecord) FOnFilterRecord(this, ARecordIndex, accept);
  return accept;
}

void TcxCustomDataController::SetOnFilterRecord(const TcxDataFilterRecordEvent& AValue) {
  // A handler that is set but has no object counts as different each time, even if it compares
  // equal, so the filter runs again.
  Boolean differs = !(FOnFilterRecord == AValue) || static_cast<bool>(FOnFilterRecord) != static_cast<bool>(AValue) ||
                    (AValue && !AValue.Object());
  FOnFilterRecord = AValue;
  if (differs) FFilter->Changed();
}

// The running edit is cancelled before the records are tested again. Bookmark and remembered
// selection are checked afterwards, against the new rows.
void TcxCustomDataController::FilterChanged() {
  FCheckFocusingAfterFilterNeeded = true;
  Cancel();
  Refresh();
  CheckBookmarkValid(-1);
  UpdatePrevSelectionInfo();
}

void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* AValue) { FFilter->Assign(AValue, false); }

// Returns the first record that is left, or -1 when none is. An empty text sets the field but
// filters nothing, see IsIncrementalFilter.
Integer TcxCustomDataController::SetIncrementalFilter(Integer AItemIndex, const String& AText) {
  FIncrementalFilterField = GetItemField(AItemIndex);
  FIncrementalFilterText = AText;
  Refresh();
  return DataRowCount() > 0 ? GetFilteredRecordIndex(0) : -1;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  // Taken before the members are cleared, so that the rows are rebuilt just when a filter was
  // really in effect.
  Boolean was = IsIncrementalFilter();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (was && !IsDestroying()) Refresh();
}

Boolean TcxCustomDataController::IsIncrementalFilter() const {
  return FIncrementalFilterField && !FIncrementalFilterText.empty();
}

// Works once a field has been set by SetIncrementalFilter. False means that there is no such field
// or that the text is the same.
Boolean TcxCustomDataController::ChangeIncrementalFilterText(const String& AText) {
  if (!FIncrementalFilterField || AText == FIncrementalFilterText) return false;
  SetIncrementalFilter(FIncrementalFilterField->Index(), AText);
  return true;
}

Boolean TcxCustomDataController::DoIncrementalFilterRecord(Integer ARecordIndex) {
  // Tests the displayed text and not the stored value, so what is typed is compared with what can
  // be seen.
  return cxDataUtils::TextMatches(GetInternalDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText,
                                  true);
}

// Activated here, after the base constructor has made the provider and the info object that
// SetActive uses.
TcxDataController::TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) { SetActive(true); }
