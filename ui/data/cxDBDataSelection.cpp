// Grid-mode selection by dataset bookmarks.

#include "core/Lists.h"
#include "core/ScopeGuard.h"
#include "ui/data/cxDBData.h"

QV_CLASS_IMPL(TcxBookmarkList, TObject)
QV_CLASS_IMPL(TcxDBDataSelection, TcxDataSelection)

namespace cxDBDataSelectionImpl {
// Does not return, so the range checks below need no return path of their own after a bad index.
[[noreturn]] void BookmarkListError(Integer AIndex) { TList::Error(u"List index out of bounds (%d)", AIndex); }
}  // namespace cxDBDataSelectionImpl

using namespace cxDBDataSelectionImpl;

// ---- bookmark list ----

void TcxBookmarkList::Insert(Integer AIndex, const TBookmark& ABookmark) {
  // An index equal to Count() is accepted here and appends, whereas Delete and GetItem reject it.
  if (AIndex < 0 || AIndex > Count()) BookmarkListError(AIndex);
  FItems.insert(FItems.begin() + AIndex, ABookmark);
}

void TcxBookmarkList::Delete(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) BookmarkListError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

const TBookmark& TcxBookmarkList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) BookmarkListError(AIndex);
  return FItems[size_t(AIndex)];
}

// ---- selection ----

TcxDBDataSelection::TcxDBDataSelection(TcxCustomDataController* ADataController)
    : TcxDataSelection(ADataController), FBookmarks(std::make_unique<TcxBookmarkList>()) {}

TcxDBDataSelection::~TcxDBDataSelection() = default;

// The cast is unchecked: the constructor accepts any TcxCustomDataController, but this class works
// only when it is given a TcxDBDataController.
TcxDBDataController* TcxDBDataSelection::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

Boolean TcxDBDataSelection::IsGridMode() const { return DBDataController()->IsGridMode(); }

Boolean TcxDBDataSelection::CanSelect() const { return DBDataController()->CanSelectRow(-1); }

// The anchor is held twice, by the base class and as a bookmark, so both go together. With the
// bookmark empty, SelectFromAnchor does nothing.
void TcxDBDataSelection::ClearAnchor() {
  TcxDataSelection::ClearAnchor();
  FAnchorBookmark.clear();
}

// Outside grid mode only the base class keeps the item. FInSelectAll is set while the bookmarks
// are filled directly, and then no bookmark may be added here a second time. A row added singly
// may leave a gap, so the list no longer counts as one range.
void TcxDBDataSelection::InternalAdd(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel) {
  TcxDataSelection::InternalAdd(AIndex, ARowIndex, ARecordIndex, ALevel);
  if (!IsGridMode() || FInSelectAll) return;
  FIsRange = false;
  TBookmark bookmark;
  GetRowBookmark(ARowIndex, bookmark);
  // A negative or too large index appends. FindBookmark needs a sorted list, so a caller should
  // pass the insertion point that FindByRowIndex reports.
  FBookmarks->Insert(AIndex < 0 || AIndex > FBookmarks->Count() ? FBookmarks->Count() : AIndex, bookmark);
}

void TcxDBDataSelection::InternalClear() {
  TcxDataSelection::InternalClear();
  FBookmarks->Clear();
  if (!FInSelectAll) FIsRange = false;
}

// The bookmark goes before the base item, and the anchor is compared while the bookmark is still
// in the list. Removing the anchor's own row also drops the anchor, so no later range starts from
// a deselected row.
void TcxDBDataSelection::InternalDelete(Integer AIndex) {
  if (IsGridMode() && !FInSelectAll && AIndex >= 0 && AIndex < FBookmarks->Count()) {
    FIsRange = false;
    if (!FAnchorBookmark.empty() && CompareBookmarks(FBookmarks->GetItem(AIndex), FAnchorBookmark) == 0) ClearAnchor();
    FBookmarks->Delete(AIndex);
  }
  TcxDataSelection::InternalDelete(AIndex);
}

// In grid mode a miss still sets AIndex, to the place where the row's bookmark would have to be
// inserted.
Boolean TcxDBDataSelection::FindByRowIndex(Integer ARowIndex, Integer& AIndex) const {
  if (!IsGridMode()) return TcxDataSelection::FindByRowIndex(ARowIndex, AIndex);
  TBookmark bookmark;
  GetRowBookmark(ARowIndex, bookmark);
  return FindBookmark(bookmark, AIndex);
}

// ABookmark comes back empty outside grid mode, without a dataset or with an inactive link.
void TcxDBDataSelection::GetRowBookmark(Integer ARowIndex, TBookmark& ABookmark) const {
  ABookmark.clear();
  if (!IsGridMode()) return;
  TcxDBDataLink* link = DBDataController()->Provider()->DataLink();
  TDataSet* d = link->DataSet();
  if (!d || !link->Active()) return;
  // The link is moved to the row for a moment so that the dataset answers with that row's
  // bookmark. The guard puts the active record back even if reading the bookmark throws.
  Integer saved = link->ActiveRecord();
  link->SetActiveRecord(ARowIndex);
  auto restore = ScopeExit([&] { link->SetActiveRecord(saved); });
  ABookmark = d->Bookmark();
}

Integer TcxDBDataSelection::CompareBookmarks(const TBookmark& ABookmark1, const TBookmark& ABookmark2) const {
  return DBDataController()->Provider()->CompareBookmarks(ABookmark1, ABookmark2);
}

// Binary search, valid only while the list is sorted in CompareBookmarks order. On a miss AIndex
// is the insertion point: for records 2, 4, 6 and a search for 5, mid 1 gives lo = 2, mid 2 gives
// hi = 1, and AIndex is 2. An empty list gives False and 0.
Boolean TcxDBDataSelection::FindBookmark(const TBookmark& ABookmark, Integer& AIndex) const {
  Integer lo = 0, hi = FBookmarks->Count() - 1;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    Integer c = CompareBookmarks(FBookmarks->GetItem(mid), ABookmark);
    if (c == 0) {
      AIndex = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  AIndex = lo;
  return false;
}

// Drops the anchor and the selected bookmarks that the dataset no longer recognises, and answers
// whether anything was dropped.
Boolean TcxDBDataSelection::ValidateBookmarks() {
  TDataSet* d = DBDataController()->DataSet();
  if (!IsGridMode() || !d) return false;
  Boolean dropped = false;
  if (!FAnchorBookmark.empty() && !d->BookmarkValid(FAnchorBookmark)) {
    ClearAnchor();
    dropped = true;
  }
  // Runs backwards so that a deletion does not shift the entries still to be checked.
  for (Integer i = FBookmarks->Count() - 1; i >= 0; --i) {
    const TBookmark& b = FBookmarks->GetItem(i);
    if (b.empty() || !d->BookmarkValid(b)) {
      DeleteItem(i);
      dropped = true;
    }
  }
  return dropped;
}

// Brings the base item count into line with a bookmark list that was edited directly. The flag
// keeps InternalAdd and InternalDelete from changing the bookmarks meanwhile. It is reset to
// False, not to its earlier value, so a caller must not rely on it staying set.
void TcxDBDataSelection::SyncItemsWithBookmarks() {
  FInSelectAll = true;
  auto reset = ScopeExit([&] { FInSelectAll = false; });
  SetItemCount(FBookmarks->Count());
}

// Counterpart of LockLoad in SelectAll and SelectFromAnchor. Both run it from a scope guard, so
// the lock also comes off when the walk throws; it is released before the change is announced.
void TcxDBDataSelection::FinishWalk() {
  TcxDBDataController* c = DBDataController();
  c->Provider()->UnlockLoad();
  OnChanged();
  c->DataControllerInfo()->CheckChanges();
  c->AfterLoadStorage();
}

void TcxDBDataSelection::SelectAll() {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = c->DataSet();
  if (!IsGridMode() || !d) return;
  TcxDBDataProvider* p = c->Provider();
  p->LockLoad();
  auto finish = ScopeExit([&] { FinishWalk(); });
  p->SavePos();
  // Records refused by CanSelect leave gaps, so the result is not treated as one range.
  FIsRange = false;
  {
    // Declared before the flag's guard and so run after it: a failed walk leaves an empty
    // selection with matching item count instead of half a list.
    auto empty = ScopeFail([&] {
      FBookmarks->Clear();
      SyncItemsWithBookmarks();
    });
    FInSelectAll = true;
    auto reset = ScopeExit([&] { FInSelectAll = false; });
    InternalClear();
    // Adding in dataset order builds the list already sorted, as FindBookmark needs.
    for (d->First(); !d->Eof(); d->Next())
      if (CanSelect()) FBookmarks->Add(d->Bookmark());
  }
  SyncItemsWithBookmarks();
  p->RestorePos();
}

void TcxDBDataSelection::SelectFromAnchor(const TBookmark& ABookmark, Boolean AKeepSelection) {
  TcxDBDataController* c = DBDataController();
  TDataSet* d = c->DataSet();
  // Without an anchor there is no range to select (the controller checks
  // this too; a direct caller gets nothing rather than a walk from nowhere).
  if (!IsGridMode() || !d || FAnchorBookmark.empty()) return;
  if (d->State() == dsInsert && d->Eof()) return;
  TcxDBDataProvider* p = c->Provider();
  p->LockLoad();
  auto finish = ScopeExit([&] { FinishWalk(); });
  p->SavePos();
  FKeepSelection = AKeepSelection;
  // The walk only goes forward, so the ends are put in order first. With the anchor at record 7
  // and the target at 3, down is False, a is 3 and b is 7.
  Boolean down = CompareBookmarks(FAnchorBookmark, ABookmark) <= 0;
  const TBookmark a = down ? FAnchorBookmark : ABookmark;
  const TBookmark b = down ? ABookmark : FAnchorBookmark;
  {
    auto empty = ScopeFail([&] {
      FIsRange = false;
      FBookmarks->Clear();
      SyncItemsWithBookmarks();
    });
    // ExtendRange leaves the list untouched when it answers False, so SelectRange can start from
    // it as it stands.
    if (!ExtendRange(a, b, down)) SelectRange(a, b);
  }
  // A kept selection may now hold several ranges, which rules out the cheap path next time.
  FIsRange = !AKeepSelection;
  SyncItemsWithBookmarks();
  p->RestorePos();
}

// The cheap path: a range that grew or shrank by one record at the moved end.
// Its checks look at the ends of the list only, so it applies only to a list
// known to be one range: merged ranges or rows toggled one by one may leave
// gaps that the new range has to fill.
Boolean TcxDBDataSelection::ExtendRange(const TBookmark& A, const TBookmark& B, Boolean ADown) {
  if (FKeepSelection || !FIsRange || FBookmarks->Count() == 0) return false;
  TDataSet* d = DBDataController()->DataSet();
  Integer n = FBookmarks->Count();
  if (CompareBookmarks(A, B) == 0) {
    FBookmarks->Clear();
    if (CanSelect()) FBookmarks->Add(A);
    return true;
  }
  if (ADown) {
    // Shrinking at the lower end: with 3, 4, 5, 6 selected from anchor 3 and B now 5, item n - 2
    // is 5 and item 0 is 3, so only the last entry goes.
    if (n >= 2 && CompareBookmarks(FBookmarks->GetItem(n - 2), B) == 0) {
      if (CompareBookmarks(FBookmarks->GetItem(0), A) != 0) return false;
      FBookmarks->Delete(n - 1);
      return true;
    }
    // Growth by one record is recognised by stepping back from B: with 3, 4, 5 selected and B at
    // 6, the record before B must be 5, the last entry.
    d->GotoBookmark(B);
    d->Prior();
    if (CompareBookmarks(d->Bookmark(), FBookmarks->GetItem(n - 1)) != 0 ||
        CompareBookmarks(FBookmarks->GetItem(0), A) != 0)
      return false;
    if (CanSelect()) FBookmarks->Add(B);
    return true;
  }
  // The mirror case with the anchor at the end: 3, 4, 5, 6 becomes 4, 5, 6 when A moves to 4.
  if (n >= 2 && CompareBookmarks(FBookmarks->GetItem(1), A) == 0) {
    if (CompareBookmarks(FBookmarks->GetItem(n - 1), B) != 0) return false;
    FBookmarks->Delete(0);
    return true;
  }
  d->GotoBookmark(A);
  d->Next();
  if (CompareBookmarks(d->Bookmark(), FBookmarks->GetItem(0)) != 0 ||
      CompareBookmarks(FBookmarks->GetItem(n - 1), B) != 0)
    return false;
  if (CanSelect()) FBookmarks->Insert(0, A);
  return true;
}

// Merges the records from A to B into the sorted list, walking the dataset.
void TcxDBDataSelection::SelectRange(const TBookmark& A, const TBookmark& B) {
  TDataSet* d = DBDataController()->DataSet();
  if (!FKeepSelection) FBookmarks->Clear();
  Integer at = 0;
  // Kept entries before A are skipped at once. With 2 and 5 kept and a range from 4 to 6, at
  // starts at 1; 4 is inserted there, 5 is found in place and 6 is appended, giving 2, 4, 5, 6.
  if (FBookmarks->Count() > 0) FindBookmark(A, at);
  d->GotoBookmark(A);
  for (;;) {
    TBookmark current = d->Bookmark();
    while (at < FBookmarks->Count() && CompareBookmarks(FBookmarks->GetItem(at), current) < 0) ++at;
    if (at < FBookmarks->Count() && CompareBookmarks(FBookmarks->GetItem(at), current) == 0) {
      ++at;
    } else if (CanSelect()) {
      FBookmarks->Insert(at, current);
      ++at;
    }
    // B is tested before moving on, so it is included; Eof ends the walk if B is never met.
    if (CompareBookmarks(current, B) == 0) break;
    d->Next();
    if (d->Eof()) break;
  }
}
