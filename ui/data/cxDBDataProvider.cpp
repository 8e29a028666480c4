// The dataset provider, its data link, the fields assigned while a record is
// initialised and the reader of the dataset's current record.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxVariants.h"

// Connects a controller to a dataset: the link turns the dataset's notices into provider calls,
// and the provider moves, loads, edits and deletes on the controller's behalf. Several providers
// may share a dataset and find each other through a process-wide list; while one loads, the others
// queue as its listeners and reload when it notifies them. DataSetChanged picks the reaction:
// refill the window in grid mode, re-read one record in smart refresh, follow an insert, or
// reload. Flags such as FInInsert and FInNotify last for one call and are read by the other
// providers too.
QV_CLASS_IMPL(TcxDBDataAssignedFields, TObject)
QV_CLASS_IMPL(TcxValueDefDBReader, TcxValueDefReader)
QV_CLASS_IMPL(TcxDBDataLink, TDataLink)
QV_CLASS_IMPL(TcxDBDataProvider, TcxCustomDataProvider)

namespace cxDBDataProviderImpl {

// Every dataset provider of the process; made with the first, freed with the last.
std::vector<TcxDBDataProvider*>* gProviders = nullptr;

Boolean IsDataSetEditState(TDataSet* ADataSet) {
  TDataSetState s = ADataSet->State();
  return s == dsEdit || s == dsInsert || s == dsSetKey;
}

TcxDBDataField* DBFieldOf(TcxCustomDataField* AField) { return dynamic_cast<TcxDBDataField*>(AField); }

Boolean IsKeyNull(const Variant& AKey) { return VarIsNull(AKey) || VarIsEmpty(AKey); }

// The field a value definition stores, through an internal twin.
TcxDBDataField* DBFieldOfDef(TcxValueDef* AValueDef) {
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef))
    if (internal->GetValueDef()) AValueDef = internal->GetValueDef();
  return dynamic_cast<TcxDBDataField*>(AValueDef->LinkObject());
}

}  // namespace cxDBDataProviderImpl

using namespace cxDBDataProviderImpl;

const std::vector<TcxDBDataProvider*>& cxDBData::Providers() {
  // The empty list lets callers loop without a null test before the first provider is made and
  // after the last is gone.
  static const std::vector<TcxDBDataProvider*> none;
  return gProviders ? *gProviders : none;
}

// ---- assigned fields ----

void TcxDBDataAssignedFields::AddField(TField* AField) {
  // Null and repeated fields are dropped, so a field filled from both the group values and the
  // master keys is listed once.
  if (AField && !IsFieldExists(AField)) FFields.push_back(AField);
}

void TcxDBDataAssignedFields::AddFieldsByFieldList(const std::vector<TField*>& AFieldList) {
  for (TField* f : AFieldList) AddField(f);
}

void TcxDBDataAssignedFields::AddFieldsByFieldNames(TDataSet* ADataSet, const String& AFieldNames) {
  std::vector<TField*> list;
  ADataSet->GetFieldList(list, AFieldNames);
  AddFieldsByFieldList(list);
}

Boolean TcxDBDataAssignedFields::IsFieldExists(TField* AField) const {
  return std::find(FFields.begin(), FFields.end(), AField) != FFields.end();
}

// ---- reader ----

String TcxValueDefDBReader::GetDisplayText(TcxValueDef* AValueDef) {
  TcxDBDataField* f = DBFieldOfDef(AValueDef);
  if (f && f->Field()) return f->Field()->DisplayText();
  return TcxValueDefReader::GetDisplayText(AValueDef);
}

// A bound field is read from the dataset's current record. The reader does not move the cursor, so
// it must already stand on the record wanted.
Variant TcxValueDefDBReader::GetValue(TcxValueDef* AValueDef) {
  TcxDBDataField* f = DBFieldOfDef(AValueDef);
  if (f && f->Field()) return cxDB::GetFieldValue(f->Field());
  return TcxValueDefReader::GetValue(AValueDef);
}

Boolean TcxValueDefDBReader::IsInternal(TcxValueDef* AValueDef) {
  TcxDBDataField* f = DBFieldOfDef(AValueDef);
  return f ? f->IsValueDefInternal() : true;
}

// ---- data link ----

void TcxDBDataLink::ActiveChanged() {
  TcxDBDataController* c = FProvider->DBDataController();
  if (c->IsDestroying()) return;
  FProvider->SetActiveChanging(true);
  {
    // The flag covers just the provider's reaction, and the guard takes it back even when that
    // reaction throws.
    auto reset = ScopeExit([&] { FProvider->SetActiveChanging(false); });
    FProvider->ActiveChanged(Active());
  }
  if (c->Owner() && c->Owner()->ComponentState().Contains(csLoading)) c->SetLoadedFlag();
  TDataSet* d = DataSet();
  FProvider->FInSetDataSource = d && d->State() == dsInsert;
  // A layout change noted while the dataset was open has no meaning once it is closed, and would
  // turn a later data change into a rebuild.
  if (!Active()) FLayoutChangedFlag = false;
}

void TcxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  TDataLink::DataEvent(Event, Info);
  // Controls disabled by other code may hide a new layout; a provider that
  // disables them to load records changes none.
  if (Event == deDisabledStateChange && Info == 0 && !FProvider->IsAnyProviderLoading()) FLayoutChangedFlag = true;
}

void TcxDBDataLink::DataSetChanged() {
  if (FProvider->DBDataController()->IsDestroying()) return;
  FProvider->DataSetChanged();
}

void TcxDBDataLink::DataSetScrolled(Integer Distance) {
  if (FProvider->DBDataController()->IsDestroying()) return;
  FProvider->SourceScrolled(Distance);
}

void TcxDBDataLink::EditingChanged() {
  if (FProvider->DBDataController()->IsDestroying()) return;
  FProvider->EditingChanged();
}

void TcxDBDataLink::FocusControl(TField** Field) {
  if (!Field || !*Field) return;
  TcxDBDataController* c = FProvider->DBDataController();
  // The first visible item bound to the field is asked, and the search ends with it whether or not
  // it takes the focus: a second item on the same field is not tried.
  for (Integer i = 0; i < c->GetItemCount(); ++i) {
    TcxDBDataField* f = c->GetDBField(i);
    if (f->IsInternal() || f->Field() != *Field) continue;
    Boolean done = false;
    c->FocusControl(i, done);
    // A focused editor answers for the field: no other control is asked.
    if (done) *Field = nullptr;
    return;
  }
}

void TcxDBDataLink::LayoutChanged() {
  if (FProvider->DBDataController()->IsDestroying()) return;
  TDataSet* d = DataSet();
  // During an insert, or while a smart-refresh delete holds FPreventLayoutChanged, the notice is
  // handled as a change of data, so the fields are not bound anew in the middle of the operation.
  if ((d && d->State() == dsInsert) || (FProvider->IsSmartRefresh() && FPreventLayoutChanged)) {
    // Must be cleared before the call: DataSetChanged comes back to this method for as long as the
    // flag is set.
    FLayoutChangedFlag = false;
    FProvider->DataSetChanged();
    return;
  }
  FLayoutChangedFlag = false;
  FProvider->SourceStructureChanged();
}

void TcxDBDataLink::RecordChanged(TField* Field) {
  if (FProvider->DBDataController()->IsDestroying()) return;
  FProvider->DataSetRecordChanged(Field);
}

void TcxDBDataLink::UpdateData() {
  if (FProvider->DBDataController()->IsDestroying()) return;
  // The pending editor data goes to the dataset first; only then is the record read back, or the
  // old values would return.
  FProvider->DoUpdateData();
  FProvider->DataSetRecordChanged(nullptr);
  FProvider->ResetChanging();
}

// ---- provider ----

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* ADataController)
    : TcxCustomDataProvider(ADataController),
      FAssignedFields(std::make_unique<TcxDBDataAssignedFields>()),
      FDataLink(std::make_unique<TcxDBDataLink>(this)) {
  if (!gProviders) gProviders = new std::vector<TcxDBDataProvider*>;
  gProviders->push_back(this);
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // Others may hold this provider as a listener and would call it after its death, so it leaves
  // their lists first. The link goes next: reset empties the pointer before it frees the link, so
  // DataSet() already answers null to notices that arrive meanwhile.
  RemoveFromListeners();
  FListeners.clear();
  FDataLink.reset();
  gProviders->erase(std::remove(gProviders->begin(), gProviders->end(), this), gProviders->end());
  if (gProviders->empty()) {
    delete gProviders;
    gProviders = nullptr;
  }
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

TDataSet* TcxDBDataProvider::DataSet() const { return FDataLink ? FDataLink->DataSet() : nullptr; }
TDataSource* TcxDBDataProvider::DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

void TcxDBDataProvider::SetDataSource(TDataSource* AValue) {
  if (!FDataLink || FDataLink->DataSource() == AValue) return;
  Boolean wasActive = FDataLink->Active();
  // The cached key fields belong to the old dataset. They have to go before the link announces the
  // new one, whose first reactions may ask for them.
  DBDataController()->ClearMasterDetailKeyFields();
  FInSetDataSource = true;
  {
    auto reset = ScopeExit([&] { FInSetDataSource = false; });
    FDataLink->SetDataSource(AValue);
  }
  // Another source of the same state: the fields are bound again, and the
  // records are those of the new dataset.
  if (FDataLink->Active() == wasActive) DBDataController()->StructureChanged();
}

Boolean TcxDBDataProvider::IsKeysInUse() { return DBDataController()->IsKeysInUse(); }

Boolean TcxDBDataProvider::IsPatternController() { return DataController()->DetailMode() == dcdmPattern; }

// A detail without key names has nothing that ties it to a master record, and is treated as an
// independent view of the dataset.
Boolean TcxDBDataProvider::IsDetailMode() {
  TcxDBDataController* c = DBDataController();
  return c->IsDetailMode() && !c->GetActiveDetailKeyFieldNames().empty();
}

Boolean TcxDBDataProvider::IsSmartRefresh() {
  return IsKeysInUse() && !IsGridMode() && DBDataController()->DataModeController()->SmartRefresh();
}

// The result includes this provider and is empty without a dataset. It is a copy, so a change to
// the process-wide list does not upset a caller's loop.
std::vector<TcxDBDataProvider*> TcxDBDataProvider::SameDataSetProviders() {
  std::vector<TcxDBDataProvider*> list;
  TDataSet* d = DataSet();
  if (!d) return list;
  for (TcxDBDataProvider* p : cxDBData::Providers())
    if (p->DataSet() == d) list.push_back(p);
  return list;
}

// Coordination.

Boolean TcxDBDataProvider::IsDataSetBusy() {
  // Takes the first provider, this one included, that is loading, notifying or, for a view with
  // keys or in grid mode, locating. Even then the answer is not busy when FPostLocateFlag is set,
  // because the change comes from an edit that a move has ended and must be handled. For a busy
  // dataset DataSetChanged does no more than follow the cursor.
  Boolean byLocate = IsKeysInUse() || IsGridMode();
  TcxDBDataProvider* found = nullptr;
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (p->IsLoadLocked() || p->FInNotify || (p->LocateCount() > 0 && byLocate)) {
      found = p;
      break;
    }
  if (!found) return false;
  if (found->FInNotify) return !FPostLocateFlag;
  if (FPostLocateFlag) return false;
  return !(IsGridMode() && DataController()->LockGridModeNotifyCount() > 0);
}

// More than a question: before it returns true it may queue this provider as a listener of the one
// that is loading. The caller can therefore drop the present notice, as DataSetChanged does, and
// is told again through NotifyListeners.
Boolean TcxDBDataProvider::IsOtherDataControllerUpdating() {
  for (TcxDBDataProvider* p : SameDataSetProviders()) {
    if (p == this) continue;
    if (p->IsLoadLocked() || (p->LocateCount() > 0 && IsKeysInUse())) {
      // A provider telling its listeners has loaded already: the notices
      // their reloads send are no news to it, and waiting again would never end.
      if (!FInNotify && p->DataController()->LockGridModeNotifyCount() == 0) p->AddListener(this);
      return true;
    }
  }
  return false;
}

Boolean TcxDBDataProvider::IsAnyProviderLoading() {
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (p->IsLoadLocked()) return true;
  return false;
}

Boolean TcxDBDataProvider::IsDetailDataSetBusy() {
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (p->IsLoadLocked() && p->DataController()->IsDetailMode()) return true;
  return false;
}

// FInInsert is up only during a provider's own Append or Insert, so an insert that other code
// starts in the dataset does not count here.
Boolean TcxDBDataProvider::IsOtherDetailDataSetInInsert() {
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (p != this && p->FInInsert) return true;
  return false;
}

Boolean TcxDBDataProvider::IsCanInitEditingBusy() {
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (p->FInCanInitEditing) return true;
  return false;
}

Boolean TcxDBDataProvider::IsOtherDetailChanged() { return DBDataController()->IsDetailQueryChanged(); }

Boolean TcxDBDataProvider::IsUniDirectional() {
  TDataSet* d = DataSet();
  return d && d->IsUniDirectional();
}

void TcxDBDataProvider::AddListener(TcxDBDataProvider* AProvider) {
  if (AProvider == this || std::find(FListeners.begin(), FListeners.end(), AProvider) != FListeners.end()) return;
  FListeners.push_back(AProvider);
}

void TcxDBDataProvider::RemoveFromListeners() {
  for (TcxDBDataProvider* p : cxDBData::Providers())
    p->FListeners.erase(std::remove(p->FListeners.begin(), p->FListeners.end(), this), p->FListeners.end());
}

void TcxDBDataProvider::NotifyListeners() {
  if (FInNotify) return;
  FInNotify = true;
  auto reset = ScopeExit([&] { FInNotify = false; });
  // Each entry leaves the list before it is told: a reaction may close the
  // dataset, free providers or add listeners again.
  while (!FListeners.empty()) {
    TcxDBDataProvider* p = FListeners.back();
    FListeners.pop_back();
    // A detail whose query now shows another master keeps what it read, as
    // when it hears of the change itself: reloading would take the query back.
    if (p->IsOtherDetailChanged()) continue;
    // Every other provider sees the dataset busy while this one notifies:
    // the listener reloads without asking.
    if (p->FDataLink->FLayoutChangedFlag)
      p->FDataLink->LayoutChanged();
    else
      p->ReloadFromDataSet();
  }
}

void TcxDBDataProvider::ReloadFromDataSet() {
  TcxDBDataController* c = DBDataController();
  // The reload may run code that frees the controller, so link->Ref is tested before each later
  // use. The guards run in reverse order: the full update ends while the link is still registered,
  // and the link is removed after it.
  TcxDataListenerLink* link = c->AddListenerLink();
  auto drop = ScopeExit([&] { TcxCustomDataController::RemoveListenerLink(link); });
  c->BeginFullUpdate();
  auto end = ScopeExit([&] {
    if (link->Ref) c->EndFullUpdate();
  });
  SourceDataChanged(dcTotal, -1, -1);
  if (link->Ref) SourceScrolled(0);
}

// All views of the dataset receive the change that ends an edit, so all but the patterns are
// marked. IsDataSetBusy then lets that change through although a load or a locate is running.
void TcxDBDataProvider::SetPostLocateFlags() {
  for (TcxDBDataProvider* p : SameDataSetProviders())
    if (!p->IsPatternController()) p->FPostLocateFlag = true;
}

// States.

Boolean TcxDBDataProvider::IsGridMode() {
  // The mode asked for gives way where a window cannot work: on a dataset that only moves forward,
  // when all records are needed, and in a pattern controller.
  return DBDataController()->DataModeController()->GridMode() && !IsUniDirectional() && !LoadAllNeeded() &&
         !IsPatternController();
}

Boolean TcxDBDataProvider::IsActive() {
  TDataSet* d = DataSet();
  return d && d->State() != dsInactive;
}

Boolean TcxDBDataProvider::IsInserting() {
  TDataSet* d = DataSet();
  return d && d->State() == dsInsert;
}

Boolean TcxDBDataProvider::IsEditing() {
  if (NeedsImmediatePost()) return TcxCustomDataProvider::IsEditing();
  TDataSet* d = DataSet();
  return d && IsDataSetEditState(d);
}

Boolean TcxDBDataProvider::IsOtherInsert() { return IsOtherDetailDataSetInInsert(); }

// Tells whether the focused row and the dataset's cursor follow each other. Grid mode implies it,
// and a dataset that only moves forward rules it out. A detail must also have it allowed by its
// mode controller, must hold the dataset itself if it works through a query, and needs keys or
// grid mode to find its records.
Boolean TcxDBDataProvider::IsSyncMode() {
  TDataSet* d = DataSet();
  TcxDBDataModeController* mc = DBDataController()->DataModeController();
  if (!d || !d->Active() || !(IsGridMode() || mc->SyncMode()) || IsUniDirectional()) return false;
  if (!IsDetailMode()) return true;
  if (!mc->DetailInSyncMode()) return false;
  if (mc->DetailInSQLMode() && !IsDataSetCurrent()) return false;
  return IsKeysInUse() || IsGridMode();
}

Boolean TcxDBDataProvider::IsDataSourceReady() {
  TDataSet* d = DataSet();
  return d && d->Active() && !d->ControlsDisabled();
}

// A closed dataset keeps its default fields only until it frees them, which
// it does after telling its links that it closed.
Boolean TcxDBDataProvider::HasFields() {
  TDataSet* d = DataSet();
  return d && d->FieldCount() > 0 && (d->Active() || !d->DefaultFields());
}

Boolean TcxDBDataProvider::IsBOF() {
  TDataSet* d = DataSet();
  if (!d) return TcxCustomDataProvider::IsBOF();
  return d->Bof() || !FDataLink->Active();
}

// For a detail outside grid mode the end comes at the first record whose key differs from the
// master's. With master 5 and records keyed 5, 5, 6 the third one ends the load, so the records of
// one master have to stand next to each other. During an edit the keys are not compared, as they
// may be half typed.
Boolean TcxDBDataProvider::IsEOF() {
  TDataSet* d = DataSet();
  if (!d) return TcxCustomDataProvider::IsEOF();
  if (!IsDetailMode() || IsGridMode()) return d->Eof() || !FDataLink->Active();
  TcxDBDataController* c = DBDataController();
  const Variant& master = c->MasterDetailKeyValues();
  if (VarIsNull(master) || VarIsEmpty(master) || d->Eof()) return true;
  if (IsEditing()) return false;
  Variant current;
  cxDB::GetFieldsValue(d, c->GetMasterDetailKeyFields(), current);
  return !cxVariants::AreValuesEqual(current, master);
}

Boolean TcxDBDataProvider::IsGridModeUpdating() { return IsGridMode() && FInUpdateGridMode; }

Boolean TcxDBDataProvider::IsModified() { return TcxCustomDataProvider::IsModified() || IsDataSetModified(); }

// Tells typed data from data filled in by DoInitInsertingRecord. If an insert has set only the
// master key field, the record does not count as modified; one non-null value in a field outside
// FAssignedFields makes it so.
Boolean TcxDBDataProvider::IsDataSetModified() {
  TDataSet* d = DataSet();
  if (d && d->Modified()) {
    if (FAssignedFields->IsEmpty()) return true;
    for (Integer i = 0; i < d->FieldCount(); ++i) {
      TField* f = d->Fields()->Fields(i);
      if (!FAssignedFields->IsFieldExists(f) && !f->IsNull()) return true;
    }
  }
  if (!TcxCustomDataProvider::IsModified()) return false;
  TcxDBDataController* c = DBDataController();
  // The dataset knows nothing of values in unbound items, so these are looked through separately:
  // one that is not null is enough.
  for (Integer i = 0; i < c->GetItemCount(); ++i)
    if (c->GetDBField(i)->IsUnbound() && !VarIsNull(c->GetEditValue(i, evsValue))) return true;
  return false;
}

Boolean TcxDBDataProvider::BookmarkValid(const TBookmark& ABookmark) {
  TDataSet* d = DataSet();
  return d && d->BookmarkValid(ABookmark);
}

Integer TcxDBDataProvider::CompareBookmarks(const TBookmark& AItem1, const TBookmark& AItem2) {
  TDataSet* d = DataSet();
  if (!d || !FDataLink->Active()) return -1;
  return d->CompareBookmarks(AItem1, AItem2);
}

// Without keys the bookmark is all there is to recognise a record by: the one that matches the
// bookmark kept by SavePos becomes the current record.
void TcxDBDataProvider::RecordLoaded(Integer ARecordIndex) {
  TDataSet* d = DataSet();
  if (!IsKeysInUse() && d && !FSavePosInfo.Bookmark.empty() && FSavePosInfo.Bookmark == d->Bookmark())
    FRecordIndex = ARecordIndex;
}

// Navigation.

void TcxDBDataProvider::First() {
  // TcxDBDataField::ComponentRemoved reads this flag: dataset fields freed while it is up belong
  // to a query being re-opened and will be made again.
  FInFirst = true;
  auto reset = ScopeExit([&] { FInFirst = false; });
  TcxCustomDataProvider::First();
  TDataSet* d = DataSet();
  if (!d) return;
  if (!IsDetailMode() || IsGridMode()) {
    if (d->Active()) d->First();
    return;
  }
  TcxDBDataController* c = DBDataController();
  const Variant& master = c->MasterDetailKeyValues();
  // Without master values nothing is moved or opened. IsEOF answers true in the same case, so the
  // detail stays empty.
  if (VarIsNull(master) || VarIsEmpty(master)) return;
  Boolean reopened = false;
  c->DataModeController()->DoDetailFirst(c->GetActiveDetailKeyFieldNames(), master, reopened);
  // A bookmark from before the re-opening belongs to the old result set, so the position is taken
  // afresh.
  if (reopened) SavePos();
  SetIsDataSetCurrent(true);
  // The re-opened query made its default fields anew: every detail of the
  // relation, this one among them, still points at none.
  if (RecreatedFieldsAfterFirst()) {
    std::vector<TcxCustomDataController*> details{c};
    c->ForEachDetail(c->GetMasterRelation(), [&](TcxCustomDataController* ADetail) {
      if (ADetail != c) details.push_back(ADetail);
    });
    for (TcxCustomDataController* d : details) d->UpdateFields();
  }
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* d = DataSet()) d->Prior();
}
void TcxDBDataProvider::Next() {
  if (TDataSet* d = DataSet()) d->Next();
}
void TcxDBDataProvider::Last() {
  TDataSet* d = DataSet();
  if (d && d->Active()) d->Last();
}
void TcxDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* d = DataSet()) d->MoveBy(ADistance);
}

void TcxDBDataProvider::SavePos() {
  TDataSet* d = DataSet();
  // The old position is dropped first. With a closed dataset the bookmark then stays empty, and
  // RestorePos does nothing.
  FSavePosInfo = TcxDBDataProviderSavePosInfo();
  if (!d || !d->Active()) return;
  FSavePosInfo.Bookmark = d->Bookmark();
  FSavePosInfo.ActiveRecord = FDataLink->ActiveRecord();
  FSavePosInfo.Bof = d->Bof();
  FSavePosInfo.Eof = d->Eof();
}

void TcxDBDataProvider::RestorePos() {
  TDataSet* d = DataSet();
  if (!d || !d->Active() || FSavePosInfo.Bookmark.empty() || !d->BookmarkValid(FSavePosInfo.Bookmark)) return;
  try {
    d->GotoBookmark(FSavePosInfo.Bookmark);
    Integer saved = FSavePosInfo.ActiveRecord, now = FDataLink->ActiveRecord();
    Integer buffers = FDataLink->BufferCount();
    // GotoBookmark finds the record but may show it on another row of the window; a move past the
    // edge and back corrects that. With 10 buffers, saved row 2 and present row 5, moving +7
    // pushes the window until the cursor is on its last row, 9, and -7 brings it to row 2. With
    // saved row 6 and present row 2, -6 reaches row 0 and +6 row 6. This needs enough records on
    // that side.
    if (saved < now) {
      d->MoveBy(buffers - saved - 1);
      d->MoveBy(saved - buffers + 1);
    } else if (saved > now) {
      d->MoveBy(-saved);
      d->MoveBy(saved);
    }
    // Standing on the first record does not by itself make Bof true; a Prior that cannot move
    // does. The same holds for Next and Eof.
    if (FSavePosInfo.Bof && !d->Bof()) d->Prior();
    if (FSavePosInfo.Eof && !d->Eof()) d->Next();
  } catch (const EDatabaseError&) {
  }
}

// Editing.

Boolean TcxDBDataProvider::CanModify() {
  TDataSet* d = DataSet();
  return d && d->Active() && d->CanModify() && IsSyncMode();
}

Boolean TcxDBDataProvider::CanDelete() { return TcxCustomDataProvider::CanDelete() && CanModify(); }

Boolean TcxDBDataProvider::CanInitEditing(Integer ARecordIndex) {
  if (NeedsImmediatePost()) return TcxCustomDataProvider::CanInitEditing(ARecordIndex);
  TcxDBDataController* c = DBDataController();
  // While this flag is up, DoInitInsertingRecord fills in the new record, and the other details of
  // the dataset do not claim it as current.
  FInCanInitEditing = true;
  auto reset = ScopeExit([&] { FInCanInitEditing = false; });
  Boolean newItemRow = c->UseNewItemRowForEditing() && c->NewItemRowFocused();
  Boolean result;
  // Typing into the new-item row starts a dataset insert, unless one is already running. Anywhere
  // else the link's Edit decides, and its refusal is the result.
  if (newItemRow && !IsInserting()) {
    Insert();
    result = true;
  } else {
    result = FDataLink->Edit();
  }
  if (!result) return false;
  SetChanging();
  if (newItemRow) c->AddChanges({dccUpdateRecord});
  return true;
}

void TcxDBDataProvider::Edit() {
  if (NeedsImmediatePost()) {
    TcxCustomDataProvider::Edit();
    return;
  }
  if (TDataSet* d = DataSet()) d->Edit();
}

void TcxDBDataProvider::Append() { DoDataSetInsert(true); }

void TcxDBDataProvider::Insert() {
  FInsertOperation = true;
  auto reset = ScopeExit([&] { FInsertOperation = false; });
  DoDataSetInsert(false);
}

void TcxDBDataProvider::DoDataSetInsert(Boolean AIsAppend) {
  TDataSet* d = DataSet();
  if (!d) return;
  // Marks the insert as this provider's own: DataSetChanged follows it even without SyncInsert,
  // and DoInitInsertingRecord knows that it has to fill the record.
  FInInsert = true;
  auto reset = ScopeExit([&] { FInInsert = false; });
  auto insert = [&] {
    if (AIsAppend)
      d->Append();
    else
      d->Insert();
  };
  if (d->State() == dsBrowse) {
    insert();
    return;
  }
  if (!IsSmartRefresh()) {
    if (d->State() == dsInsert) DBDataController()->CheckBrowseMode();
    if (d->State() == dsEdit) FDataLink->UpdateRecord();
  } else {
    // In smart refresh the pending record is finished and re-read before the new one begins.
    // SmartRefreshUpdatingRecord needs the remembered index and key, so ResetUpdatingRecord may
    // only follow it. The disabled controls keep the views from reacting in between.
    d->DisableControls();
    auto enable = ScopeExit([&] { d->EnableControls(); });
    d->CheckBrowseMode();
    SmartRefreshUpdatingRecord();
    ResetUpdatingRecord();
    ResetEditing();
  }
  insert();
}

void TcxDBDataProvider::InsertFromDataSet() {
  TDataSet* d = DataSet();
  // Inserting into an empty dataset leaves Eof true just as appending does. FInsertOperation tells
  // the two apart: what Insert starts is not taken for an append.
  DoInsert(d && d->Eof() && !FInsertOperation);
}

void TcxDBDataProvider::Post(Boolean AForcePost) {
  if (NeedsImmediatePost()) {
    TcxCustomDataProvider::Post(AForcePost);
    return;
  }
  TDataSet* d = DataSet();
  if (!d) return;
  TcxDBDataController* c = DBDataController();
  TcxDataListenerLink* link = c->AddListenerLink();
  auto drop = ScopeExit([&] { TcxCustomDataController::RemoveListenerLink(link); });
  // Smart refresh re-reads a single record, so the full update is opened only when the whole view
  // is going to be reloaded.
  Boolean full = !IsSmartRefresh();
  if (full) c->BeginFullUpdate();
  auto end = ScopeExit([&] {
    if (full && link->Ref) c->EndFullUpdate();
  });
  // The posted record leaves the group it kept while edited.
  c->SaveGroupStatesBeforeRecordsMove();
  // CheckBrowseMode posts a modified record and cancels an untouched one; AForcePost writes the
  // record even when nothing was typed.
  if (AForcePost)
    d->Post();
  else
    d->CheckBrowseMode();
}

void TcxDBDataProvider::Cancel() {
  if (NeedsImmediatePost()) {
    TcxCustomDataProvider::Cancel();
    return;
  }
  if (IsSmartRefresh()) {
    TcxDBDataController* c = DBDataController();
    c->SetInUnboundCopy(true);
    auto reset = ScopeExit([&] { c->SetInUnboundCopy(false); });
    TcxCustomDataProvider::Cancel();
  }
  CancelDataSet();
}

void TcxDBDataProvider::CancelDataSet() {
  TDataSet* d = DataSet();
  if (!d) return;
  TcxDBDataController* c = DBDataController();
  Integer rows = c->RowCount();
  // The record on the second-last row, when the appended record has one
  // above it and keys name it; otherwise there is nothing to return to.
  Boolean returns = IsDetailMode() && d->Eof() && rows >= 2 && !c->KeyFieldNames().empty();
  if (!returns) {
    d->Cancel();
    return;
  }
  // Rows count from 0: with 5 rows, row 4 is the record being appended and row 3 the one above it.
  // A negative index means a row without a record, and a plain Cancel has to do.
  Integer record = c->GetRowInfo(rows - 2).RecordIndex;
  if (record < 0) {
    d->Cancel();
    return;
  }
  d->DisableControls();
  auto enable = ScopeExit([&] { d->EnableControls(); });
  // The key is read before Cancel, which may change the rows. With the controls disabled, the
  // cancel and the return to the record appear as one step.
  Variant key = c->GetRecordId(record);
  d->Cancel();
  d->Locate(c->KeyFieldNames(), key, {});
}

void TcxDBDataProvider::PostEditingData() {
  TDataSet* d = DataSet();
  if (FDataLink->Active() && d && d->Active()) FDataLink->UpdateData();
}

Variant TcxDBDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                        TcxDataEditValueSource AEditValueSource) {
  TcxDBDataField* f = DBFieldOf(AField);
  TField* df = f ? f->Field() : nullptr;
  if (!df) {
    if (f && f->IsUnbound()) return TcxCustomDataProvider::GetEditValue(ARecordIndex, AField, AEditValueSource);
    return Variant::Null();
  }
  if (AEditValueSource == evsText) {
    // A null field has a text all the same when it has an OnGetText handler, since the handler may
    // show something for null.
    if (!df->IsNull() || df->OnGetText()) return Variant(df->Text());
    return Variant::Null();
  }
  // The key value of a lookup field is that of the fields it looks up by, which is an array when
  // KeyFields names several.
  if (AEditValueSource == evsKey && f->IsLookup()) return df->DataSet()->FieldValues(df->KeyFields());
  return df->IsNull() ? Variant::Null() : cxDB::GetFieldValue(df);
}

Boolean TcxDBDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                        TcxDataEditValueSource AEditValueSource) {
  TcxDBDataField* f = DBFieldOf(AField);
  TField* df = f ? f->Field() : nullptr;
  if (!df) {
    if (f && f->IsUnbound()) return TcxCustomDataProvider::SetEditValue(ARecordIndex, AField, AValue, AEditValueSource);
    return false;
  }
  Boolean isNull = VarIsNull(AValue) || VarIsEmpty(AValue);
  // A null goes to SetText as an empty string only if an OnSetText handler is there to interpret
  // it; otherwise SetFieldValue receives the null itself.
  if (AEditValueSource == evsText && (!isNull || df->OnSetText())) {
    df->SetText(isNull ? String() : VarToStr(AValue));
  } else if (AEditValueSource == evsKey && f->IsLookup()) {
    // A lookup field's own value is derived, so the key fields behind it are written instead.
    // AssignItemValue does the same.
    std::vector<TField*> keys;
    df->DataSet()->GetFieldList(keys, df->KeyFields());
    cxDB::SetFieldsValue(df->DataSet(), keys, AValue);
  } else {
    cxDB::SetFieldValue(df, AValue);
  }
  return true;
}

void TcxDBDataProvider::AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  TcxDBDataField* f = DBFieldOf(AField);
  TField* df = f ? f->Field() : nullptr;
  if (!df) {
    TcxCustomDataProvider::AssignItemValue(ARecordIndex, AField, AValue);
    return;
  }
  if (f->IsLookup()) {
    std::vector<TField*> keys;
    df->DataSet()->GetFieldList(keys, df->KeyFields());
    cxDB::SetFieldsValue(df->DataSet(), keys, AValue);
    // The fields recorded are those really written, the keys for a lookup, so that
    // IsDataSetModified can disregard what was only prefilled.
    FAssignedFields->AddFieldsByFieldList(keys);
  } else {
    cxDB::SetFieldValue(df, AValue);
    FAssignedFields->AddField(df);
  }
}

void TcxDBDataProvider::DoInitInsertingRecord(Integer AInsertingRecordIndex, const Variant& AGroupValues) {
  TcxDBDataController* c = DBDataController();
  // Only an insert begun by a provider or by starting an edit is filled in. One that other code
  // began in the dataset keeps its values and is just read into the controller by the last call.
  if (FInInsert || FInCanInitEditing || IsOtherDetailDataSetInInsert()) {
    FAssignedFields->Clear();
    TcxCustomDataProvider::DoInitInsertingRecord(AInsertingRecordIndex, AGroupValues);
    const Variant& master = c->MasterDetailKeyValues();
    if (c->Options().Contains(dcoAssignMasterDetailKeys) && IsDetailMode() && !VarIsNull(master) &&
        !VarIsEmpty(master)) {
      std::vector<TField*>& keys = c->GetMasterDetailKeyFields();
      if (!keys.empty()) {
        // The master's keys are written after the base has assigned its values, so they win where
        // both concern the same field. InitInsertingRecord comes later still and sees the filled
        // record.
        cxDB::SetFieldsValue(DataSet(), keys, master);
        FAssignedFields->AddFieldsByFieldList(keys);
      }
    }
    c->InitInsertingRecord(AInsertingRecordIndex);
  }
  c->UpdateEditingRecord();
}

void TcxDBDataProvider::Delete() {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = DataSet();
  Integer r = c->FocusedRecordIndex();
  if (r < 0 || !d) return;
  Boolean smart = IsSmartRefresh();
  if (smart) FUpdatingPrevFocusedRecordIndex = r;
  Variant deletedKey = smart ? c->GetRecordId(r) : Variant::Null();
  c->OnBeforeDelete(c, r);
  {
    d->DisableControls();
    FDataLink->FPreventLayoutChanged = true;
    // The controls are enabled while FPreventLayoutChanged is still up, because enabling them
    // sends the notices held back. In smart refresh a layout change among these is then handled as
    // a change of data.
    auto enable = ScopeExit([&] {
      d->EnableControls();
      FDataLink->FPreventLayoutChanged = false;
    });
    d->Delete();
  }
  if (smart) {
    // The storage still holds the record: it goes by its key, wherever it stands now.
    Integer gone = c->FindRecordIndexByKey(deletedKey);
    if (gone != -1) c->DeleteRecord(gone);
  }
  Integer nearest = c->NearestRecordIndex();
  if (nearest >= 0 && nearest < c->GetRecordCount()) {
    // Moves the dataset to the record that will be focused next. As a locate is in progress, views
    // with keys or in grid mode take this move for a busy dataset and do not reload.
    BeginLocating();
    auto end = ScopeExit([&] { EndLocating(); });
    c->SyncDataSetPos(nearest);
  }
  if (smart) c->CheckRefreshFocused();
  FUpdatingPrevFocusedRecordIndex = -1;
  c->OnAfterDelete(c);
}

void TcxDBDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = DataSet();
  if (!d || AList.empty()) return;
  Boolean smart = IsSmartRefresh();
  // Declared first and so run last, after the controls are enabled and the full update has ended.
  // It also covers the early return for deletion by position.
  auto clearSelection = ScopeExit([&] {
    if (smart ? c->InDeleteSelection() : !IsKeysInUse()) c->ClearSelection();
  });
  if (!IsKeysInUse()) {
    DeleteRecordsByPosition(AList);
    return;
  }
  // Every key first: deleting moves the records still to be deleted.
  std::vector<Variant> keys;
  for (Integer r : AList) keys.push_back(c->GetRecordId(r));
  if (smart) c->BeginFullUpdate();
  auto endFull = ScopeExit([&] {
    if (smart) c->EndFullUpdate();
  });
  d->DisableControls();
  FDataLink->FPreventLayoutChanged = true;
  auto enable = ScopeExit([&] {
    d->EnableControls();
    FDataLink->FPreventLayoutChanged = false;
  });
  // A key that the dataset no longer holds is skipped, so a record that went together with an
  // earlier one does not stop the rest.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (!d->Locate(c->KeyFieldNames(), *it, {})) continue;
    if (smart) {
      Integer stored = c->FindRecordIndexByKey(*it);
      if (stored == -1) continue;
      d->Delete();
      c->DeleteRecord(stored);
    } else {
      d->Delete();
    }
  }
  if (smart) c->CheckRefreshFocused();
}

// Deleting the dataset's last record leaves the cursor on the one before it;
// APosition follows the cursor so that the next relative move lands on the
// record meant, not one row lower.
static void DeleteCurrentRecord(TDataSet* ADataSet, Integer& APosition) {
  // With record numbers the shift can be read off: deleting the last of 5 records moves RecNo from
  // 5 to 4, and APosition drops by 1. Deleting record 3 leaves RecNo at 3, now naming the record
  // that followed, and APosition stays.
  if (ADataSet->IsSequenced()) {
    const Integer before = ADataSet->RecNo();
    ADataSet->Delete();
    const Integer after = ADataSet->RecNo();
    if (after > 0 && after < before) APosition -= before - after;
    return;
  }
  // Without record numbers a trial step tells: MoveBy(1) returns 0 on the last record. Otherwise
  // the step is taken back before the delete.
  const bool last = ADataSet->MoveBy(1) == 0;
  if (!last) ADataSet->MoveBy(-1);
  ADataSet->Delete();
  if (last) --APosition;
}

// Without keys (grid mode) the records are the window's positions.
void TcxDBDataProvider::DeleteRecordsByPosition(const std::vector<Integer>& AList) {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = DataSet();
  std::vector<Integer> list = AList;
  // The appended row is no dataset record yet.
  if (!list.empty() && list.back() == d->RecordCount()) list.pop_back();
  // The moves below are relative, so they need a known start: the last listed record must become
  // the focused one. If it does not, nothing is deleted.
  if (list.empty() || !c->ChangeFocusedRecordIndex(list.back()) || c->FocusedRecordIndex() != list.back()) return;
  d->DisableControls();
  auto enable = ScopeExit([&] { d->EnableControls(); });
  Integer at = list.back();
  // Expects ascending positions. For {2, 5} record 5 goes first and the cursor stays at position
  // 5, so a move of -3 reaches 2. Had 5 been the last record, the cursor would be at 4,
  // DeleteCurrentRecord would have lowered the position to 4, and the move would be -2.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    d->MoveBy(*it - at);
    at = *it;
    DeleteCurrentRecord(d, at);
  }
}

void TcxDBDataProvider::EndDeleting() {
  TcxDBDataController* c = DBDataController();
  Integer nearest = c->NearestRecordIndex();
  if (nearest >= 0 && nearest < c->GetRecordCount()) c->SetFocusedRecordIndex(nearest);
  TcxCustomDataProvider::EndDeleting();
}

void TcxDBDataProvider::BeginLocating() {
  TcxCustomDataProvider::BeginLocating();
  TDataSet* d = DataSet();
  // Moving the cursor ends a pending edit. The mark is set beforehand, so that the change this
  // causes is not dismissed as part of the locate.
  if (d && IsDataSetEditState(d)) SetPostLocateFlags();
}

void TcxDBDataProvider::LockLoad() {
  // The base lock is taken before the controls are disabled: the link's DataEvent looks for a
  // loading provider when they are, and without one would note a layout change.
  TcxCustomDataProvider::LockLoad();
  TDataSet* d = DataSet();
  if (!d) return;
  d->DisableControls();
  if (d->Active() && IsDataSetEditState(d)) {
    // The views are marked before Cancel, which already sends the change they must not ignore.
    SetPostLocateFlags();
    d->Cancel();
  }
}

void TcxDBDataProvider::UnlockLoad() {
  // The controls are enabled while the lock still holds. The notices released by this then find a
  // provider that is loading, and the other views queue as its listeners.
  if (TDataSet* d = DataSet()) d->EnableControls();
  TcxCustomDataProvider::UnlockLoad();
}

void TcxDBDataProvider::ActiveChanged(Boolean AActive) {
  TcxDBDataController* c = DBDataController();
  c->ClearMasterDetailKeyFields();
  TcxCustomDataProvider::ActiveChanged(AActive);
  TDataSet* d = DataSet();
  // A closed dataset is about to free the default fields it made, so the controller's fields are
  // bound again now, with FResetDBFields up for this one call.
  if (d && !d->Active() && d->DefaultFields() && !c->IsDestroying()) {
    c->FResetDBFields = true;
    auto reset = ScopeExit([&] { c->FResetDBFields = false; });
    c->UpdateFields();
  }
}

void TcxDBDataProvider::SourceScrolled(Integer ADistance) {
  TcxDBDataController* c = DBDataController();
  Boolean grid = IsGridMode();
  // In grid mode the index is the row in the link's window and is read afresh. Otherwise it is a
  // running count: index 4 and a distance of 2 give 6, and a distance of 0 leaves it alone.
  if (grid) {
    FRecordIndex = FDataLink->ActiveRecord();
    c->BeginUpdate();
    auto end = ScopeExit([&] { c->EndUpdate(); });
    if (ADistance != 0) {
      c->NotifyGridModeScrolled();
      // The rows show other records after a scroll, so details expanded under them would stand
      // below the wrong master.
      if (c->HasRelations() && c->Relations()->Count() > 0) c->CollapseDetails();
    }
  } else {
    FRecordIndex += ADistance;
  }
  TcxCustomDataProvider::SourceScrolled(ADistance);
  if (grid && c->IsSequenced()) c->DoSequencedGridModeScrolled();
}

void TcxDBDataProvider::Scroll(Integer ADistance) {
  TDataSet* d = DataSet();
  if (!IsGridMode() || !IsDataSourceReady() || ADistance == 0 || !d) return;
  TcxDBDataController* c = DBDataController();
  // From row 3, a distance of -2 moves by -5: three records to the window's top and two beyond. A
  // distance of 2 in a window of 10 moves by 2 + 10 - 3 - 1 = 8: six to row 9 and two beyond.
  Integer active = FDataLink->ActiveRecord();
  // Past the window's first or last record by the distance.
  if (ADistance < 0)
    d->MoveBy(ADistance - active);
  else
    d->MoveBy(ADistance + FDataLink->RecordCount() - active - 1);
  c->UpdatePrevSelectionInfo();
  c->SyncSelected(true);
}

void TcxDBDataProvider::LoadGridModeRecords() {
  if (FDataLink->Active() && IsGridMode()) {
    TcxDBDataController* c = DBDataController();
    // In grid mode the storage gets as many empty records as the window has rows, and the values
    // are read through the link when asked for. The buffer count is set first because the link's
    // RecordCount depends on it.
    FDataLink->SetBufferCount(c->GetGridModeBufferCount());
    c->DataStorage()->Clear(false);
    c->DataStorage()->SetRecordCount(FDataLink->RecordCount());
    FRecordIndex = FDataLink->ActiveRecord();
  }
  TcxCustomDataProvider::LoadGridModeRecords();
}

Variant TcxDBDataProvider::GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  TcxDBDataField* f = DBFieldOf(AField);
  TField* df = f ? f->Field() : nullptr;
  if (!df) return Variant::Null();
  auto read = [&] { return df->IsNull() ? Variant::Null() : cxDB::GetFieldValue(df); };
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    Integer saved = FDataLink->ActiveRecord();
    // Lets the field read another row of the window without moving the dataset. The value is read
    // before the guard puts the row back, and the row is put back even if the read throws.
    FDataLink->SetActiveRecord(ARecordIndex);
    auto restore = ScopeExit([&] { FDataLink->SetActiveRecord(saved); });
    return read();
  }
  // An index outside the window stands for the dataset's current record, but only during an insert
  // or a search; at other times it has no value.
  return IsInserting() || FIncrementalSearching ? read() : Variant::Null();
}

String TcxDBDataProvider::GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) {
  TcxDBDataField* f = DBFieldOf(AField);
  TField* df = f ? f->Field() : nullptr;
  if (!df) return String();
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    Integer saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(ARecordIndex);
    auto restore = ScopeExit([&] { FDataLink->SetActiveRecord(saved); });
    return df->DisplayText();
  }
  return IsInserting() || FIncrementalSearching ? df->DisplayText() : String();
}

void TcxDBDataProvider::RefreshGridModeWindow() {
  TcxDBDataController* c = DBDataController();
  if (!FDataLink->Active() || !IsGridMode()) return;
  // The count is taken before the window is resized. A different number of rows, or an insert,
  // calls for a total change; with the same number, a notice for the current record is enough, and
  // none is sent during an edit.
  Integer n = c->GetRecordCount();
  FDataLink->SetBufferCount(c->GetGridModeBufferCount());
  FRecordIndex = FDataLink->ActiveRecord();
  if (n != FDataLink->RecordCount() || IsInserting()) {
    SourceDataChanged(dcTotal, -1, -1);
    // The total change ended the controller's edit; the dataset's goes on.
    TDataSet* d = DataSet();
    if (c->FInUpdateGridModeBufferCount && d && IsDataSetEditState(d) && !FDataLink->ReadOnly())
      FDataLink->EditingChanged();
  } else if (!IsEditing()) {
    c->DataChanged(dcRecord, -1, FRecordIndex);
    c->CheckRefreshFocused();
  }
}

void TcxDBDataProvider::CollapseOtherDetails() {
  TcxDBDataController* c = DBDataController();
  if (!c->HasRelations() || c->Relations()->Count() == 0) return;
  // The window's rows may hold other records now: an expanded detail stays
  // only under the dataset's current record.
  Boolean changed = false;
  c->BeginUpdate();
  auto end = ScopeExit([&] { c->EndUpdate(); });
  for (Integer r = 0; r < c->GetRecordCount(); ++r) {
    if (r == FRecordIndex) continue;
    TcxDetailObject* o = c->Relations()->PeekDetailObject(r);
    if (!o || !o->Expanded()) continue;
    if (c->ClearsDetailsOnCollapse()) c->Relations()->ClearDetailObject(r, -1);
    o->SetExpanded(false);
    changed = true;
  }
  if (changed) c->AddChanges({dccDetail});
}

Boolean TcxDBDataProvider::GridModeSearch(const String& AText, Boolean AForward, Boolean ANext) {
  TDataSet* d = DataSet();
  TcxDBDataController* c = DBDataController();
  Integer item = c->Search()->ItemIndex();
  if (!d || IsEditing() || !d->Active() || (d->Bof() && d->Eof()) || item < 0 || item >= c->GetItemCount())
    return false;
  auto matches = [&] {
    FIncrementalSearching = true;
    auto reset = ScopeExit([&] { FIncrementalSearching = false; });
    // Record -1 reads the dataset's current record while the flag is set.
    String text = c->GetIncrementalSearchText(-1, item);
    // Tests for a prefix regardless of case: "sm" finds "Smith", and an empty text finds any
    // record.
    return AnsiUpperCase(text).rfind(AnsiUpperCase(AText), 0) == 0;
  };
  // Unless the next match is asked for, the current record may itself be the answer, and the
  // dataset need not be moved or locked.
  if (!ANext && matches()) {
    c->CheckRefreshFocused();
    return true;
  }
  Boolean found = false;
  LockLoad();
  {
    auto unlock = ScopeExit([&] { UnlockLoad(); });
    SavePos();
    const TBookmark start = d->Bookmark();
    auto step = [&] {
      if (AForward)
        d->Next();
      else
        d->Prior();
      return AForward ? !d->Eof() : !d->Bof();
    };
    Boolean wrapped = false;
    Boolean moved = step();
    // Walks record by record, turning round once at the end. Of five records, a forward search
    // from the third visits 4, 5, 1 and 2 and stops back at 3. With ANext it stops after 5 without
    // turning. The guard ends a walk that exceeds the record count.
    for (Integer guard = 0; !found; ++guard) {
      if (!moved) {
        if (ANext || wrapped) break;
        // From the other end, up to the record the search started on.
        wrapped = true;
        if (AForward)
          d->First();
        else
          d->Last();
      }
      if (wrapped && d->CompareBookmarks(d->Bookmark(), start) == 0) break;
      if (matches()) {
        found = true;
        break;
      }
      moved = step();
      if (guard > d->RecordCount() + 1) break;
    }
    // A failed search must leave no trace, so the cursor and the window row return to where
    // SavePos found them.
    if (!found) RestorePos();
  }
  if (found) {
    c->UpdatePrevSelectionInfo();
    c->AddChanges({dccLayout});
  }
  c->AfterLoadStorage();
  return found;
}

void TcxDBDataProvider::DeleteSelection() {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = DataSet();
  if (!IsGridMode() || !d) {
    TcxCustomDataProvider::DeleteSelection();
    return;
  }
  TcxDBDataSelection* selection = c->DBSelection();
  d->DisableControls();
  auto enable = ScopeExit([&] { d->EnableControls(); });
  // Goes from the last bookmark to the first, because deleting an entry moves those behind it to
  // lower indexes.
  for (Integer i = selection->Bookmarks()->Count() - 1; i >= 0; --i) {
    d->GotoBookmark(selection->Bookmarks()->GetItem(i));
    d->Delete();
    selection->Delete(i);
  }
}

void TcxDBDataProvider::SourceStructureChanged() {
  // While a detail is loading from this dataset the structure is not rebuilt; the fields are bound
  // again, and that only if the dataset can be read.
  if (IsDetailDataSetBusy()) {
    if (IsDataSourceReady()) DBDataController()->UpdateFields();
    return;
  }
  TcxCustomDataProvider::SourceStructureChanged();
}

Integer TcxDBDataProvider::GetSourceFocusedRecordIndex() {
  if (IsInserting()) {
    TcxDBDataController* c = DBDataController();
    if (!IsGridModeUpdating()) {
      // During an insert the record being typed is the focused one, although the dataset's cursor
      // may give another index. Without such a record the running index is used.
      if (EditingRecordIndex() != cxNullEditingRecordIndex) return EditingRecordIndex();
    } else if (c->UseNewItemRowForEditing() && c->NewItemRowFocused()) {
      // The refilled window holds no row for the record typed into the new-item row.
      return c->GetNewItemRecordIndex();
    }
  }
  return FRecordIndex;
}

TcxValueDefReaderClass TcxDBDataProvider::GetValueDefReaderClass() {
  return [](TcxCustomDataProvider*) -> TcxValueDefReader* { return new TcxValueDefDBReader; };
}

Boolean TcxDBDataProvider::GetSourceDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDBDataController* c = DBDataController();
  auto* relation = dynamic_cast<TcxDBDataRelation*>(c->Relations()->Items(ARelationIndex));
  auto* detail = relation ? dynamic_cast<TcxDBDataController*>(relation->DetailDataController()) : nullptr;
  if (!detail) return TcxCustomDataProvider::GetSourceDetailHasChildren(ARecordIndex, ARelationIndex);
  Variant key = relation->GetMasterRecordID(ARecordIndex);
  String names = detail->GetActiveDetailKeyFieldNames();
  // A handler has the last word and spares the dataset from being searched.
  if (c->OnDetailHasChildren) {
    Boolean has = false;
    c->OnDetailHasChildren(c, ARecordIndex, ARelationIndex, names, key, has);
    return has;
  }
  // In grid or SQL mode an answer would mean moving or re-opening the detail's dataset for each
  // master row, so details are assumed to exist.
  if (detail->DataModeController()->GridMode() || detail->DataModeController()->DetailInSQLMode()) return true;
  TcxDBDataProvider* p = detail->Provider();
  TDataSet* d = p->DataSet();
  if (!d || !d->Active() || names.empty() || VarIsNull(key)) return false;
  // The search moves the detail's dataset, so it runs under the load lock, and the position is put
  // back before the lock is released.
  p->LockLoad();
  auto unlock = ScopeExit([&] { p->UnlockLoad(); });
  p->SavePos();
  Boolean found = d->Locate(names, key, {});
  p->RestorePos();
  return found;
}

void TcxDBDataProvider::DataSetRecordChanged(TField*) {
  TcxDBDataController* c = DBDataController();
  // A detail that does not hold the shared dataset skips the update, as the values there belong to
  // another detail's record.
  if (IsEditing() && (!IsDetailMode() || !IsSyncMode() || IsDataSetCurrent())) c->UpdateEditingRecord();
  ResetChanging();
}

// Current dataset of a detail.

Boolean TcxDBDataProvider::IsDataSetCurrent() {
  TcxDBDataModeController* mc = DBDataController()->DataModeController();
  // For a view that is no detail, and for a detail outside sync mode or with a query of its own,
  // the stored flag is the whole answer.
  if (!IsDetailMode() || !mc->DetailInSyncMode() || mc->DetailInSQLMode()) return FIsDataSetCurrent;
  // A detail that follows the shared dataset has it while it shows a focused
  // row (or was made current), unless another detail inserts into it or
  // starts an edit on it; its own insert and edit keep it.
  if (FInCanInitEditing) return true;
  TcxDBDataController* c = DBDataController();
  Boolean newItemInsert = c->UseNewItemRowForEditing() && c->NewItemRowFocused() && IsInserting();
  if (!FInInsert && ((c->FocusedRowIndex() == -1 && !FIsDataSetCurrent) || IsOtherDetailDataSetInInsert()) &&
      !newItemInsert)
    return false;
  return !IsCanInitEditingBusy();
}

void TcxDBDataProvider::SetIsDataSetCurrent(Boolean AValue) {
  TcxDBDataController* c = DBDataController();
  if (AValue && c->GetMasterRelation()) {
    // Every other detail of the relation gives the shared dataset up, its
    // focused row with it: a focused row alone would claim it again.
    std::vector<TcxDBDataController*> others;
    c->ForEachDetail(c->GetMasterRelation(), [&](TcxCustomDataController* ADetail) {
      auto* d = dynamic_cast<TcxDBDataController*>(ADetail);
      if (d && d != c && !d->Provider()->FInSetDataSetCurrent) others.push_back(d);
    });
    for (TcxDBDataController* d : others) {
      TcxDBDataProvider* p = d->Provider();
      // Tested again because a focus change further up the loop may have brought this provider
      // into a hand-over of its own.
      if (p->FInSetDataSetCurrent) continue;
      p->FInSetDataSetCurrent = true;
      d->FInResetDataSetCurrent = true;
      auto reset = ScopeExit([&] {
        p->FInSetDataSetCurrent = false;
        d->FInResetDataSetCurrent = false;
      });
      // With false the branch above is not entered, so the recursion ends at this one level.
      p->SetIsDataSetCurrent(false);
      d->SetFocusedRecordIndex(-1);
    }
  }
  // The others give the dataset up even when this detail held it already; the controller is told
  // only of a real change.
  if (FIsDataSetCurrent == AValue) return;
  FIsDataSetCurrent = AValue;
  c->DoDataSetCurrentChanged(AValue);
}

// Updating records (smart refresh).

void TcxDBDataProvider::SetUpdatingRecord(Integer ARecordIndex, Boolean AIsInserting) {
  // The key is read when the index changes and not on later calls for the same record, so it stays
  // the one from the start of the edit even if a key field is typed over. An insert has no earlier
  // key and gets Null.
  if (ARecordIndex != FUpdatingRecordIndex) {
    TcxDBDataController* c = DBDataController();
    FUpdatingRecordKey = ARecordIndex >= 0 && !AIsInserting && ARecordIndex < c->GetRecordCount()
                             ? c->GetRecordId(ARecordIndex)
                             : Variant::Null();
  }
  FUpdatingRecordIndex = ARecordIndex;
  FUpdatingRecordIsInserting = AIsInserting;
}

void TcxDBDataProvider::ResetUpdatingRecord() {
  FUpdatingRecordIndex = cxNullEditingRecordIndex;
  FUpdatingRecordIsInserting = false;
  FUpdatingRecordKey = Variant::Null();
  FUpdatingNewRecordIndex = -1;
}

// Remembered indexes must not outlive their record, since the same number may afterwards name
// another one.
void TcxDBDataProvider::ForgetDeletedRecord(Integer ARecordIndex) {
  if (FUpdatingRecordIndex == ARecordIndex) ResetUpdatingRecord();
  if (FUpdatingPrevFocusedRecordIndex == ARecordIndex) FUpdatingPrevFocusedRecordIndex = -1;
}

void TcxDBDataProvider::SmartRefreshUpdatingRecord() {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = DataSet();
  // One notice for the whole refresh: the change of the record it re-read.
  c->BeginUpdate();
  auto end = ScopeExit([&] { c->EndUpdate(); });
  if (FUpdatingRecordIndex != cxNullEditingRecordIndex && d && d->Active()) {
    Integer r = c->FocusedRecordIndex();
    // A posted new-item row: its record went with the row; the copy made of it stands in.
    Boolean newItemRow = FUpdatingRecordIndex < 0 && FUpdatingRecordIsInserting && r < 0;
    // For a posted new-item row this is the index of the copy that EditingChanged put into the
    // storage, or -1 if there is none and the record has to be appended here.
    if (newItemRow) r = FUpdatingNewRecordIndex;
    if (newItemRow || (r == FUpdatingRecordIndex && r >= 0)) {
      std::vector<TField*> keyFields;
      c->GetKeyDBFields(keyFields);
      // An insert's key is the one read while it was typed (Null for a key the
      // database makes); an edit's the one it had when the edit began.
      Variant oldKey = !FUpdatingRecordIsInserting ? FUpdatingRecordKey : r >= 0 ? c->GetRecordId(r) : Variant::Null();
      Variant newKey = c->GetKeyFieldsValues();
      Boolean oldNull = cxDBDataProviderImpl::IsKeyNull(oldKey);
      // The usual case: the dataset stands on the record that was edited and its key is unchanged,
      // so its values are read again in place.
      if (cxVariants::AreValuesEqual(oldKey, newKey) && !oldNull && r >= 0) {
        c->DoUpdateRecord(r);
      } else if (FUpdatingRecordIsInserting && oldNull && keyFields.size() == 1 &&
                 !cxDBData::IsNullAllowedInKey(keyFields[0]) && c->FindRecordIndexByKey(newKey) == -1) {
        // A new record whose single key the database numbers: it had no key while typed, and the
        // dataset now shows one, say 42, that the storage does not know. So 42 belongs to this
        // record. Copying the new-item record first keeps the values of its unbound items.
        if (r < 0) {
          r = c->AppendRecord();
          if (Integer newItem = c->NewItemRecordIndex(); newItem != 0) c->CopyRecord(newItem, r);
          FUpdatingNewRecordIndex = r;
        }
        c->DoUpdateRecord(r);
      } else {
        Integer holder = oldNull ? -1 : c->FindRecordIndexByKey(oldKey);
        if (holder == -1 || holder == r) {
          if (r >= 0) c->DeleteRecord(r);
          r = -1;
          c->CheckRefreshFocused();
        }
      }
      if (r != -1) c->DataChanged(dcRecord, -1, r);
    }
  }
  // Filter and summaries are renewed even when no record was re-read, as the other changes in the
  // storage need them too.
  c->FilterChanged();
  c->SummaryChanged(false);
  FPostLocateFlag = false;
}

// Reactions to the dataset.

Boolean TcxDBDataProvider::IsSyncInsertEnabled() {
  return !IsPatternController() && DBDataController()->DataModeController()->SyncInsert() && IsSyncMode();
}

void TcxDBDataProvider::DataSetChanged() {
  TcxDBDataController* c = DBDataController();
  if (c->IsDestroying()) return;
  // A view of the dataset that another one is loading waits for it first,
  // a pending layout change included: it is told again once the load ends.
  if (IsOtherDataControllerUpdating() || IsOtherDetailChanged()) return;
  if (FDataLink->FLayoutChangedFlag) {
    FDataLink->LayoutChanged();
    return;
  }
  // The notice comes from a move made by a load, a locate or a notification; following the cursor
  // is enough, and a reload here would start over within itself.
  if (IsDataSetBusy()) {
    SourceScrolled(0);
    return;
  }
  TDataSet* d = DataSet();
  // The data source tells its links one after another: a reaction of an
  // earlier link may have closed the dataset, and this link still hears of
  // the change. There is nothing to read then; the view empties at once.
  if (!d || !d->Active()) {
    c->BeginFullUpdate();
    auto end = ScopeExit([&] { c->EndFullUpdate(); });
    SourceDataChanged(dcTotal, -1, -1);
    return;
  }
  if (IsGridMode()) {
    {
      // While this flag is up, GetSourceFocusedRecordIndex names the new-item record during an
      // insert instead of a row of the window being refilled.
      FInUpdateGridMode = true;
      auto reset = ScopeExit([&] { FInUpdateGridMode = false; });
      c->BeginFullUpdate();
      auto end = ScopeExit([&] { c->EndFullUpdate(); });
      RefreshGridModeWindow();
      if (c->MultiSelect() && c->DBSelection()->ValidateBookmarks()) c->AddChanges({dccSelection});
      c->CheckBookmarkValid(-1);
      // The dataset is inserting but the controller is not yet, so it is brought into the insert
      // after the window has its rows.
      if (d->State() == dsInsert && !InInserting() && EditingRecordIndex() == cxNullEditingRecordIndex)
        InsertFromDataSet();
    }
    CollapseOtherDetails();
    return;
  }
  if (!IsDataSetEditState(d)) {
    if (IsSmartRefresh()) {
      // Uses the remembered index and key of the edited record, so it must come before the
      // ResetUpdatingRecord that closes this branch.
      SmartRefreshUpdatingRecord();
      SourceScrolled(0);
    } else {
      ReloadFromDataSet();
    }
    ResetUpdatingRecord();
  } else if (d->State() == dsInsert && !InInserting() && !(EditingRecordIndex() != cxNullEditingRecordIndex)) {
    // The provider's own insert is followed here too, whatever SyncInsert
    // says: no other notice brings the controller into the insert it asked for.
    if ((!IsDetailMode() || IsDataSetCurrent()) && (FInInsert || IsSyncInsertEnabled())) InsertFromDataSet();
  }
}

void TcxDBDataProvider::EditingChanged() {
  auto reset = ScopeExit([&] { FInSetDataSource = false; });
  // IsSyncMode is false without an open dataset, which is why d is used below without a null test.
  if (!IsSyncMode()) return;
  TDataSet* d = DataSet();
  TcxDBDataController* c = DBDataController();
  if (FDataLink->Active() && d->State() == dsEdit) {
    // Lets the values of unbound fields take part in the copying that DoEdit causes:
    // IsValueDefInternal asks for this state.
    c->SetInUnboundCopy(true);
    auto copy = ScopeExit([&] { c->SetInUnboundCopy(false); });
    DoEdit();
  } else if (d->State() == dsInsert) {
    // A dataset that was inserting when it was bound, or while the window is resized.
    if (!d->ControlsDisabled() && (FInSetDataSource || c->FInUpdateGridModeBufferCount) && IsGridMode() && !FInInsert)
      InsertFromDataSet();
  } else if (!IsDataSetEditState(d)) {
    // A posted new-item row: its record is freed with the edit, so a copy of
    // it joins the storage for the refresh that follows to re-read.
    Integer e = EditingRecordIndex();
    // A record in the new-item row has a negative index, which the null index must not be mistaken
    // for. The other conditions make sure that it was really an insert typed into that row.
    if (IsSmartRefresh() && e < 0 && e != cxNullEditingRecordIndex && e == c->NewItemRecordIndex() &&
        FUpdatingRecordIndex == e && FUpdatingRecordIsInserting) {
      c->SetInUnboundCopy(true);
      auto copy = ScopeExit([&] { c->SetInUnboundCopy(false); });
      Integer r = c->AppendRecord();
      c->CopyRecord(e, r);
      FUpdatingNewRecordIndex = r;
    }
    // Has to come last, since EditingRecordIndex names the record copied above only until the edit
    // is reset.
    ResetEditing();
  }
}
