// The row engine of the data controller: sorting and grouping lists, the
// group tree, focus, saved expansion and selection.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxSort.h"
#include "ui/data/cxVariants.h"

// Turns the controller's records into the rows a grid shows. The sort and group field lists yield
// one sorted record list, and a flat list of groups, parents before children, is laid over it.
// Edits mark changes, and CheckChanges starts Update once no lock or running pass stands in the
// way. A pass saves expansion and selection, loads and filters the records, sorts, builds groups,
// then restores the saved state and the focus, as each step reads positions set by the ones
// before. Notices go out last, since a handler may free the engine.
QV_CLASS_IMPL(TcxSortingFieldList, TObject)
QV_CLASS_IMPL(TcxGroupingFieldList, TcxSortingFieldList)
QV_CLASS_IMPL(TcxDataGroupInfo, TObject)
QV_CLASS_IMPL(TcxDataGroups, TObject)
QV_CLASS_IMPL(TcxDataFocusingInfo, TObject)
QV_CLASS_IMPL(TcxDataExpandingInfos, TObject)
QV_CLASS_IMPL(TcxDataSelection, TObject)
QV_CLASS_IMPL(TcxCustomDataControllerInfo, TObject)
QV_CLASS_IMPL(TcxDataGroupSummarySorter, TObject)
QV_CLASS_IMPL(TcxDataControllerGroups, TObject)

namespace {
// Marked noreturn, so a caller such as CheckRowIndex can rely on nothing after the call being run
// with a bad argument.
[[noreturn]] void RowsDataError(const TResStringRec& AMessage) {
  throw EcxInvalidDataControllerOperation(cxDataConsts::LoadDataString(&AMessage));
}
}  // namespace

// ---- sorting lists ----

void TcxSortingFieldList::Add(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  // No check for a field already listed: callers that need unique fields look with Find first, as
  // ChangeSorting and AppendFrom do.
  FItems.push_back({AField, ASortOrder});
  Changed();
}

void TcxSortingFieldList::Insert(Integer AIndex, TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  // An index equal to Count is accepted here and appends, while Delete, SetSortOrder and GetItem
  // refuse it.
  if (AIndex < 0 || AIndex > Count()) TList::Error(SListIndexError, AIndex);
  FItems.insert(FItems.begin() + AIndex, {AField, ASortOrder});
  Changed();
}

void TcxSortingFieldList::Delete(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

// ANewIndex is the position the entry has once the move is done. With A, B, C, D, moving 0 to 2
// erases A, leaving B, C, D, and inserts it at 2: B, C, A, D.
void TcxSortingFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  if (ACurIndex < 0 || ACurIndex >= Count()) TList::Error(SListIndexError, ACurIndex);
  if (ANewIndex < 0 || ANewIndex >= Count()) TList::Error(SListIndexError, ANewIndex);
  // Copied before the erase, which would otherwise destroy or overwrite the entry being moved.
  TcxDataSortInfo info = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, info);
  Changed();
}

void TcxSortingFieldList::Remove(TcxCustomDataField* AField) {
  Integer i = Find(AField);
  if (i != -1) Delete(i);
}

// Goes through Delete, so Changed runs once per entry and not at all for a list that was already
// empty: clearing an empty list marks no work.
void TcxSortingFieldList::Clear() {
  while (Count() > 0) Delete(0);
}

Integer TcxSortingFieldList::Find(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].Field == AField) return i;
  return -1;
}

TcxDataSortOrder TcxSortingFieldList::SortOrderByField(TcxCustomDataField* AField) const {
  Integer i = Find(AField);
  return i == -1 ? soNone : FItems[i].SortOrder;
}

void TcxSortingFieldList::SetSortOrder(Integer AIndex, TcxDataSortOrder ASortOrder) {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  // An unchanged order returns without Changed. UpdateSorting depends on this, as it sets every
  // entry each time and would otherwise mark a regrouping on each call.
  if (FItems[AIndex].SortOrder == ASortOrder) return;
  FItems[AIndex].SortOrder = ASortOrder;
  Changed();
}

// Reports a change although the list stays the same: the field itself was altered, so an order
// built from it is out of date.
void TcxSortingFieldList::CheckField(TcxCustomDataField* AField) {
  if (Find(AField) != -1) Changed();
}

// A field already present keeps its place and its order. Appending B descending, A descending to a
// list that holds A ascending gives A ascending, B descending. SortRecordList uses this to put the
// grouping fields first without listing a field twice.
void TcxSortingFieldList::AppendFrom(const TcxSortingFieldList* AList) {
  for (const TcxDataSortInfo& info : AList->FItems)
    if (Find(info.Field) == -1) Add(info.Field, info.SortOrder);
}

const TcxDataSortInfo& TcxSortingFieldList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FItems[AIndex];
}

// Asking for soNone takes the field out. Any other order changes the entry where it stands, so its
// sort priority is kept, or appends the field as the last priority.
void TcxSortingFieldList::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  Integer i = Find(AField);
  if (ASortOrder == soNone) {
    if (i != -1) Delete(i);
  } else if (i != -1) {
    SetSortOrder(i, ASortOrder);
  } else {
    Add(AField, ASortOrder);
  }
}

// A grouping field cannot be left unsorted, since equal values must lie next to each other to form
// one group. Dropping the order therefore falls back to ascending instead of removing the field.
void TcxGroupingFieldList::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  TcxSortingFieldList::ChangeSorting(AField, ASortOrder == soNone ? soAscending : ASortOrder);
}

// A negative index ungroups the field. Larger indexes are cut to the end: with two grouped fields
// and index 5, a new field goes in at 2, while one already grouped moves to 1, because it takes up
// one of the places itself.
void TcxGroupingFieldList::ChangeGrouping(TcxCustomDataField* AField, Integer AGroupIndex) {
  Integer i = Find(AField);
  if (AGroupIndex < 0) {
    if (i != -1) Delete(i);
  } else if (i == -1) {
    Insert(std::min(AGroupIndex, Count()), AField, soAscending);
  } else {
    Move(i, std::min(AGroupIndex, Count() - 1));
  }
}

// Takes over the orders of the sorting list, so that the groups run the same way as the sorted
// column. A grouped field that is not sorted there becomes ascending.
void TcxGroupingFieldList::UpdateSorting(const TcxSortingFieldList* ASortingFieldList) {
  for (Integer i = 0; i < Count(); ++i) {
    Integer s = ASortingFieldList->Find(FItems[i].Field);
    SetSortOrder(i, s == -1 ? soAscending : ASortingFieldList->GetItem(s).SortOrder);
  }
}

// ---- the group tree ----

TcxDataGroups::~TcxDataGroups() = default;

// Drops the level fields together with the groups. LevelCount is then 0, so nothing can be read
// against a level whose field is gone.
void TcxDataGroups::Clear() {
  FFields.clear();
  FItems.clear();
}

TcxDataGroupInfo* TcxDataGroups::AddItem() {
  FItems.push_back(std::make_unique<TcxDataGroupInfo>());
  return FItems.back().get();
}

TcxCustomDataField* TcxDataGroups::GetField(Integer ALevel) const {
  if (ALevel < 0 || ALevel >= LevelCount()) TList::Error(SListIndexError, ALevel);
  return FFields[ALevel];
}

TcxDataGroupInfo* TcxDataGroups::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FItems[AIndex].get();
}

// The list takes ownership of AValue and destroys the group that stood there. The test for the
// same pointer keeps a group from being destroyed and then stored again.
void TcxDataGroups::SetItem(Integer AIndex, TcxDataGroupInfo* AValue) {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  if (FItems[AIndex].get() != AValue) FItems[AIndex].reset(AValue);
}

Integer TcxDataGroups::IndexOf(const TcxDataGroupInfo* AGroup) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].get() == AGroup) return i;
  return -1;
}

// Gives every group its row from the Expanded flags. Groups under a collapsed one get the row of
// that collapsed group, so RowIndex never falls along the list and bisection works. Example: a
// collapsed group with two children, then an expanded one with one expanded child of two records,
// gives rows 0, 0, 0, 1, 2, and the records take rows 3 and 4. Must run after any change to
// Expanded.
void TcxDataGroups::Rebuild() {
  Integer row = 0, last = LevelCount() - 1;
  Integer hiddenEnd = -1, hiddenRow = 0;
  for (Integer i = 0; i < Count(); ++i) {
    TcxDataGroupInfo* g = FItems[i].get();
    // Inside a collapsed group nothing counts, not even a nested group that is itself expanded;
    // its flag is kept for when the outer group opens again.
    if (i <= hiddenEnd) {
      g->RowIndex = hiddenRow;
      continue;
    }
    g->RowIndex = row++;
    if (!g->Expanded) {
      // Only above the last level does EndRecordListIndex name a group, the last descendant. On
      // the last level it is a position in the record list and must not be used as a group index.
      if (g->Level < last) {
        hiddenEnd = g->EndRecordListIndex;
        hiddenRow = g->RowIndex;
      }
    } else if (g->Level == last) {
      // The records of an expanded last-level group take the rows right below its header, so the
      // next group starts after them.
      row += g->EndRecordListIndex - g->BeginRecordListIndex + 1;
    }
  }
}

// Bisects on RowIndex, which Rebuild and BuildGroups leave in ascending order with repeats for
// hidden groups. Returns Count when every group starts above the row.
Integer TcxDataGroups::FirstGroupFromRow(Integer ARowIndex) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                             [](const std::unique_ptr<TcxDataGroupInfo>& g, Integer row) { return g->RowIndex < row; });
  return static_cast<Integer>(it - FItems.begin());
}

// Returns the index of the group whose header is on the row. For a data row it returns -1 but
// still hands back the group that holds the row. With no groups, or a row before the first one,
// AGroup is null.
Integer TcxDataGroups::FindByRowIndex(Integer ARowIndex, TcxDataGroupInfo*& AGroup) const {
  AGroup = nullptr;
  if (FItems.empty()) return -1;
  // The first group on a row is the one shown there; the hidden ones follow it.
  const Integer i = FirstGroupFromRow(ARowIndex);
  if (i < Count() && FItems[i]->RowIndex == ARowIndex) {
    AGroup = FItems[i].get();
    return i;
  }
  // The row lies between two headers, so it belongs to the group before it. A row past the end
  // also ends here with the last group; range checks are left to the caller.
  if (i > 0) AGroup = FItems[i - 1].get();
  return -1;
}

TcxGroupsRowInfo TcxDataGroups::GetRowInfo(Integer ARowIndex) const {
  TcxGroupsRowInfo info;
  TcxDataGroupInfo* g;
  Integer i = FindByRowIndex(ARowIndex, g);
  if (!g) return info;
  if (i != -1) {
    info.Level = g->Level;
    info.Expanded = g->Expanded;
    // A group row is represented by its first record, found by going down to the last level.
    info.RecordListIndex = GetDataRecordListIndex(g);
  } else {
    info.Level = LevelCount();
    // The header takes one row, hence the extra 1. For a group on row 2 whose records start at
    // list position 5, row 4 is position 4 - 2 - 1 + 5 = 6.
    info.RecordListIndex = ARowIndex - g->RowIndex - 1 + g->BeginRecordListIndex;
  }
  return info;
}

// Works from the last group alone. If that group is hidden, its row is that of a collapsed
// ancestor, and the lookup returns this ancestor, whose row is then the last one. Otherwise the
// records of an expanded last-level group are added: header on row 2 with two records gives 2 + 2
// + 1 = 5 rows.
Integer TcxDataGroups::RowCount() const {
  if (FItems.empty()) return 0;
  Integer r = FItems.back()->RowIndex;
  TcxDataGroupInfo* g;
  FindByRowIndex(r, g);
  if (g && g->Expanded && g->Level == LevelCount() - 1)
    return r + (g->EndRecordListIndex - g->BeginRecordListIndex + 1) + 1;
  return r + 1;
}

// With ALevel -1 the result is the group shown on the row, or the one holding the data row. A
// deeper level is searched forward and gives the first descendant of that level; the same or an
// outer level is searched backward and gives the group itself or its ancestor.
Integer TcxDataGroups::GetIndexByRowIndexLevel(Integer ARowIndex, Integer ALevel) const {
  TcxDataGroupInfo* g;
  Integer i = FindByRowIndex(ARowIndex, g);
  // A data row's group is the one before the first group after the row:
  // found by bisection too, as every grid row asks this.
  if (i == -1 && g) i = FirstGroupFromRow(ARowIndex) - 1;
  if (i == -1 || ALevel == -1) return i;
  if (FItems[i]->Level < ALevel) {
    for (Integer k = i; k < Count(); ++k)
      if (FItems[k]->Level == ALevel) return k;
    return -1;
  }
  for (Integer k = i; k >= 0; --k)
    if (FItems[k]->Level == ALevel) return k;
  return -1;
}

// Index -1 stands for the root. A last-level group counts records; the others count the groups
// exactly one level down, since their range spans all descendants.
Integer TcxDataGroups::GetChildCount(Integer AIndex) const {
  if (AIndex == -1) return GetFirstLevelCount();
  if (AIndex < 0 || AIndex >= Count()) return 0;
  TcxDataGroupInfo* g = FItems[AIndex].get();
  if (g->Level == LevelCount() - 1) return g->EndRecordListIndex - g->BeginRecordListIndex + 1;
  Integer n = 0;
  for (Integer k = g->BeginRecordListIndex; k <= g->EndRecordListIndex && k < Count(); ++k)
    if (FItems[k]->Level == g->Level + 1) ++n;
  return n;
}

Integer TcxDataGroups::GetChildIndex(Integer AIndex, Integer AChildIndex) const {
  if (AIndex == -1) return GetFirstLevelIndex(AChildIndex);
  if (AIndex < 0 || AIndex >= Count() || AChildIndex < 0) return -1;
  TcxDataGroupInfo* g = FItems[AIndex].get();
  // A group cannot have more children than descendants, so a larger child index is refused without
  // a scan. Last-level groups have records, not child groups; GetChildRecordListIndex serves
  // those.
  if (g->Level == LevelCount() - 1 || AChildIndex > g->EndRecordListIndex - g->BeginRecordListIndex) return -1;
  // The count goes up only for groups of the child level, because the level test comes first in
  // the condition and stops it otherwise.
  Integer n = 0;
  for (Integer k = g->BeginRecordListIndex; k <= g->EndRecordListIndex && k < Count(); ++k)
    if (FItems[k]->Level == g->Level + 1 && n++ == AChildIndex) return k;
  return -1;
}

Integer TcxDataGroups::GetChildRecordListIndex(Integer AIndex, Integer AChildIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return -1;
  TcxDataGroupInfo* g = FItems[AIndex].get();
  if (g->Level != LevelCount() - 1 || AChildIndex < 0 || AChildIndex > g->EndRecordListIndex - g->BeginRecordListIndex)
    return -1;
  return g->BeginRecordListIndex + AChildIndex;
}

// Follows first children down to the last level, where BeginRecordListIndex turns from a group
// index into a record list position. The group must not be null.
Integer TcxDataGroups::GetDataRecordListIndex(TcxDataGroupInfo* AGroup) const {
  while (AGroup->Level < LevelCount() - 1) AGroup = FItems.at(AGroup->BeginRecordListIndex).get();
  return AGroup->BeginRecordListIndex;
}

Integer TcxDataGroups::GetFirstLevelCount() const {
  Integer n = 0;
  for (auto& g : FItems)
    if (g->Level == 0) ++n;
  return n;
}

Integer TcxDataGroups::GetFirstLevelIndex(Integer AIndex) const {
  Integer n = 0;
  for (Integer k = 0; k < Count(); ++k)
    if (FItems[k]->Level == 0 && n++ == AIndex) return k;
  return -1;
}

Integer TcxDataGroups::GetLevel(Integer AIndex) const {
  return AIndex < 0 || AIndex >= Count() ? -1 : FItems[AIndex]->Level;
}

// Parents stand before their children, so the nearest earlier group of a lower level is the
// parent. First-level groups have none and give -1.
Integer TcxDataGroups::GetParentIndex(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count() || FItems[AIndex]->Level == 0) return -1;
  for (Integer k = AIndex - 1; k >= 0; --k)
    if (FItems[k]->Level < FItems[AIndex]->Level) return k;
  return -1;
}

// Walks the groups in order and remembers the latest one at ALevel; when the last-level group
// holding the position is met, the remembered one is its ancestor, or itself when ALevel is the
// last level. Returns -1 for a position in no group.
Integer TcxDataGroups::FindGroupAtLevel(Integer ARecordListIndex, Integer ALevel) const {
  Integer remembered = -1, last = LevelCount() - 1;
  for (Integer k = 0; k < Count(); ++k) {
    TcxDataGroupInfo* g = FItems[k].get();
    if (g->Level == ALevel) remembered = k;
    if (g->Level == last && g->BeginRecordListIndex <= ARecordListIndex && ARecordListIndex <= g->EndRecordListIndex)
      return remembered;
  }
  return -1;
}

// A hidden group shares the row of its collapsed ancestor, and the lookup returns the first group
// on the row. Getting the same index back thus means the group shows a header of its own.
Boolean TcxDataGroups::IsGroupVisible(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return false;
  TcxDataGroupInfo* g;
  return FindByRowIndex(FItems[AIndex]->RowIndex, g) == AIndex;
}

// Opens every ancestor, and the group itself if asked. The result tells whether a flag changed,
// which callers use to decide on ExpandingChanged. Rows are renumbered only in that case, so row
// indexes read before the call may be stale after it.
Boolean TcxDataGroups::ExpandParents(Integer AIndex, Boolean AExpandSelf) {
  Boolean changed = false;
  if (AIndex < 0 || AIndex >= Count()) return false;
  if (AExpandSelf && !FItems[AIndex]->Expanded) {
    FItems[AIndex]->Expanded = true;
    changed = true;
  }
  for (Integer p = GetParentIndex(AIndex); p != -1; p = GetParentIndex(p))
    if (!FItems[p]->Expanded) {
      FItems[p]->Expanded = true;
      changed = true;
    }
  if (changed) Rebuild();
  return changed;
}

void TcxDataGroups::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  TcxDataGroupInfo* g;
  Integer i = FindByRowIndex(ARowIndex, g);
  // A data row has no header to open or close, so nothing happens, although the lookup did return
  // its group.
  if (i == -1) return;
  g->Expanded = AExpanded;
  // The range covers descendants of every depth, so one flat loop does the recursion. On the last
  // level the range holds record positions, hence the level test.
  if (ARecursive && g->Level < LevelCount() - 1)
    for (Integer k = g->BeginRecordListIndex; k <= g->EndRecordListIndex && k < Count(); ++k)
      FItems[k]->Expanded = AExpanded;
  Rebuild();
}

void TcxDataGroups::FullExpanding(Boolean AExpanded) {
  for (auto& g : FItems) g->Expanded = AExpanded;
  Rebuild();
}

// ---- focusing info ----

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo* ASource) {
  FLevel = ASource->FLevel;
  FPrevRecordIndex = ASource->FPrevRecordIndex;
  FRecordIndex = ASource->FRecordIndex;
  FRowIndex = ASource->FRowIndex;
  FChangedFlag = false;
  FPrevNewItemRowFocused = false;
}

// The previous record index is left as it was; only the current position becomes -1.
void TcxDataFocusingInfo::Clear() { FLevel = FRecordIndex = FRowIndex = -1; }

// Record and level decide. The row is compared only while a sort is pending: the same record may
// then have moved to another row, which still counts as a change of focus.
Boolean TcxDataFocusingInfo::IsEqual(const TcxDataFocusingInfo* AInfo) const {
  if (FRecordIndex != AInfo->FRecordIndex || FLevel != AInfo->FLevel) return false;
  return !FDataControllerInfo->Changes().Contains(dcicSorting) || FRowIndex == AInfo->FRowIndex;
}

// Keeps the row index, which may no longer match the record; the next update looks the row up
// again through FindFocusedRecordRow. Level -1 says that only the record is known.
void TcxDataFocusingInfo::ResetToControllerRecord() {
  FLevel = -1;
  FRecordIndex = FDataControllerInfo->DataController()->GetSyncFocusedRecordIndex();
}

void TcxDataFocusingInfo::UpdateFromRow() {
  if (FRowIndex == -1) {
    FLevel = FRecordIndex = -1;
  } else {
    FLevel = FDataControllerInfo->GetRowInfo(FRowIndex).Level;
    // The record is the controller's focused one, not the one shown on the row. The two can
    // differ, and ChangeFocusedRow compares them afterwards.
    FRecordIndex = FDataControllerInfo->DataController()->GetSyncFocusedRecordIndex();
  }
  FPrevRecordIndex = FRecordIndex;
}

// ---- expanding infos ----

void TcxDataExpandingInfos::AddField(TcxCustomDataField* AField) {
  if (IndexOfField(AField) != -1) RowsDataError(cxSDataItemExistError);
  FFields.push_back(AField);
}

// The order of the calls matters: RestoreExpanding rebuilds each group's path of values from the
// items before it, so parents must be added before their children.
void TcxDataExpandingInfos::AddItem(Integer ALevel, const Variant& AValue, TcxDataExpandingInfoStates AState) {
  FItems.push_back({ALevel, AValue, AState});
}

// Any use of the field voids the whole snapshot, because the values below that level were saved
// relative to it.
void TcxDataExpandingInfos::CheckField(TcxCustomDataField* AField) {
  if (IndexOfField(AField) != -1) Clear();
}

void TcxDataExpandingInfos::Clear() {
  FFields.clear();
  FItems.clear();
  // Empty states tell RestoreExpanding that there is nothing to restore. SaveExpanding therefore
  // sets them again after clearing.
  SaveStates = TcxDataExpandingInfoStates();
}

Integer TcxDataExpandingInfos::IndexOfField(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < FieldCount(); ++i)
    if (FFields[i] == AField) return i;
  return -1;
}

// ---- selection ----

TcxDataSelection::~TcxDataSelection() = default;

// Adds without a notice, so restoring code can add in bulk. Index -1 or one past the end appends;
// other negative indexes go to the front. Items must end up in row order, which the caller ensures
// by a fitting index or a later Sort.
void TcxDataSelection::InternalAdd(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel) {
  TcxDataSelectionInfo info{ALevel, ARecordIndex, ARowIndex};
  if (AIndex == -1 || AIndex >= Count())
    FItems.push_back(info);
  else
    FItems.insert(FItems.begin() + std::max(AIndex, 0), info);
}

void TcxDataSelection::InternalClear() {
  FFields.clear();
  FItems.clear();
}

void TcxDataSelection::InternalDelete(Integer AIndex) {
  // The anchor is a row of this selection; left alone, it would point to a row that is no longer
  // selected.
  if (FItems[AIndex].RowIndex == FAnchorRowIndex) ClearAnchor();
  FItems.erase(FItems.begin() + AIndex);
}

// Grows or shrinks the list to ACount without a notice. New items take their own index as both
// record and row: growing from 2 to 4 adds records 2 and 3 on rows 2 and 3.
void TcxDataSelection::SetItemCount(Integer ACount) {
  while (Count() < ACount) FItems.push_back({0, Count(), Count()});
  while (Count() > ACount) FItems.pop_back();
}

void TcxDataSelection::Add(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel) {
  InternalAdd(AIndex, ARowIndex, ARecordIndex, ALevel);
  Changed();
}

void TcxDataSelection::Delete(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(u"List count out of bounds (%d)", AIndex);
  InternalDelete(AIndex);
  Changed();
}

// Keeps the anchor row; ClearAll drops it as well.
void TcxDataSelection::Clear() {
  InternalClear();
  Changed();
}

void TcxDataSelection::ClearAll() {
  ClearAnchor();
  InternalClear();
  Changed();
}

// Bisects, so the items must be in row order. When the row is missing, AIndex receives the place
// to insert it: with rows 1, 4, 9 selected, row 5 gives 2, and an empty selection gives 0.
// ChangeRowSelection inserts at that place to keep the order.
Boolean TcxDataSelection::FindByRowIndex(Integer ARowIndex, Integer& AIndex) const {
  Integer lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    Integer r = FItems[mid].RowIndex;
    if (r == ARowIndex) {
      AIndex = mid;
      return true;
    }
    if (r < ARowIndex)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  AIndex = lo;
  return false;
}

// Level -1 marks a selected group row, and RecordIndex then holds a group index. Comparing it
// without the level test would confuse group 3 with record 3.
Integer TcxDataSelection::FindByGroupIndex(Integer AGroupIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].Level == -1 && FItems[i].RecordIndex == AGroupIndex) return i;
  return -1;
}

Integer TcxDataSelection::FindByRecordIndex(Integer ARecordIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].Level != -1 && FItems[i].RecordIndex == ARecordIndex) return i;
  return -1;
}

Boolean TcxDataSelection::IsRowSelected(Integer ARowIndex) const {
  Integer i;
  return FindByRowIndex(ARowIndex, i);
}

// Needed after row indexes are rewritten, since FindByRowIndex bisects on them.
void TcxDataSelection::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const TcxDataSelectionInfo& a, const TcxDataSelectionInfo& b) {
    return a.RowIndex < b.RowIndex;
  });
}

// Drops selected records that the filtered list no longer holds. The list is first turned into one
// mark per record, so each selected item costs a single look instead of a search.
void TcxDataSelection::RemoveFilteredRecords() {
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  std::vector<Byte> kept(static_cast<size_t>(std::max(info->GetControllerRecordCount(), 0)), 0);
  for (Integer r : info->RecordList())
    if (r >= 0 && r < static_cast<Integer>(kept.size())) kept[r] = 1;
  Boolean changed = false;
  // Backwards, so a deletion does not shift the items still to be visited.
  for (Integer i = Count() - 1; i >= 0; --i) {
    const TcxDataSelectionInfo& s = FItems[i];
    // Group items hold a group index, which the record marks say nothing about.
    if (s.Level == -1) continue;
    if (s.RecordIndex < 0 || s.RecordIndex >= static_cast<Integer>(kept.size()) || !kept[s.RecordIndex]) {
      InternalDelete(i);
      changed = true;
    }
  }
  if (changed) Changed();
}

// ---- comparison ----

namespace {

// How one sort field is compared during a build. Keyed fields hold, per
// record, 64 bits whose unsigned order is the order of the stored values
// (Null lowest, inverted for a descending field): exact keys decide alone,
// text keys hold the first four code units and leave a tie to the texts.
// The others go through the controller's comparison (handlers, conversions,
// display texts, providers, kinds without a key).
enum class TKeyMode : Byte { Exact, Text, Controller };

// Marks a Null text; a non-Null slot without a string holds nullptr.
const String kNullText;

template <class T>
T LoadSlot(const Byte* P) {
  // Copied byte by byte because a value starts one byte after its Null flag and so need not be
  // aligned for its type.
  T v;
  std::memcpy(&v, P, sizeof(T));
  return v;
}

// Flipping the sign bit makes unsigned order match signed order: the lowest value becomes 0, -1
// becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000.
uint64_t SignedKey(Int64 AValue) { return static_cast<uint64_t>(AValue) ^ (uint64_t(1) << 63); }

// Null is 0; every other value maps above it.
uint64_t IntKey(Integer AValue) { return (uint64_t(1) << 32) | (static_cast<uint32_t>(AValue) ^ 0x80000000u); }

}  // namespace

// What one sort or grouping run needs to compare records quickly: the sort fields with their keys,
// and the provider's editing positions read once. It keeps pointers into the storage's texts
// unless they were copied, so it must not outlive the run; the engine drops it through
// ResetSortKeys.
class TcxCustomDataControllerInfo::TSortKeys {
 public:
  struct TColumn {
    TcxDataSortInfo Info;
    TKeyMode Mode = TKeyMode::Controller;
    std::vector<uint64_t> Keys;
    std::vector<const String*> Texts;
  };

  TSortKeys(TcxCustomDataControllerInfo* AInfo) : FController(AInfo->FDataController) {
    // The editing positions are read once here, so all comparisons of the run see the same ones.
    TcxCustomDataProvider* p = FController->Provider();
    Editing = p->EditingRecordIndex();
    Anchor1 = p->EditingRecordIndex1();
    Anchor2 = p->EditingRecordIndex2();
    Saved = p->SavedRecordIndex();
    TcxSortingFieldList* list = AInfo->FTotalSortingFieldList.get();
    Columns.resize(list->Count());
    for (Integer i = 0; i < list->Count(); ++i) Columns[i].Info = list->GetItem(i);
    TcxCustomDataController* dc = FController;
    // Without stored values to read, all columns stay in Controller mode and the record count
    // stays 0, so InRange refuses every record and no key is looked up.
    if (dc->IsProviderMode() || dc->IsGridMode() || !dc->CanCacheSortKeys()) return;
    TcxDataStorage* storage = dc->DataStorage();
    FRecordCount = storage->RecordCount();
    Boolean anyController = false;
    for (TColumn& c : Columns) {
      // A conversion flag of -1 means that no conversion is needed. PrepareSortConversion sets it
      // and therefore has to run before the keys are made.
      TcxCustomDataField* f = c.Info.Field;
      // Only where the controller would compare the stored values itself.
      if (f->ValueDef() && f->NeedConversionFlag() == -1 && !(dc->OnCompare && !f->IsInternal())) Load(c, storage);
      anyController = anyController || c.Mode == TKeyMode::Controller;
    }
    // A handler may change a text while the sort runs: the texts are copied then.
    if (anyController) CopyTexts();
  }

  Boolean IsEditingPlaced() const {
    // With Anchor1 set, the edited record goes last; with Anchor2 set, it goes before that record.
    // An Anchor2 equal to the edited record itself gives no place.
    return Editing != cxNullEditingRecordIndex &&
           (Anchor1 != cxNullEditingRecordIndex || (Anchor2 != cxNullEditingRecordIndex && Anchor2 != Editing));
  }

  // One field, the order applied; any record indexes.
  Integer CompareField(Integer AColumn, Integer A, Integer B, Boolean AIsGrouping) const {
    const TColumn& c = Columns[AColumn];
    // A record index outside the loaded range has no key and goes to the controller, which can
    // still compare it.
    if (c.Mode != TKeyMode::Controller && InRange(A) && InRange(B)) {
      uint64_t ka = c.Keys[A], kb = c.Keys[B];
      // One test serves both orders, as the keys of a descending field were inverted when loaded.
      if (ka != kb) return ka < kb ? -1 : 1;
      return c.Mode == TKeyMode::Exact ? 0 : CompareTexts(c, A, B);
    }
    return FController->CompareRecordsBySortInfo(A, B, c.Info, AIsGrouping);
  }

  // Every field, then the record index: never 0 for two records.
  Integer Compare(Integer A, Integer B) const {
    for (Integer i = 0; i < static_cast<Integer>(Columns.size()); ++i)
      if (Integer r = CompareField(i, A, B, false)) return r;
    return A < B ? -1 : A > B ? 1 : 0;
  }

  // The lowest key of the listed records and the bits their keys span above
  // it; False when a record has no key.
  Boolean KeySpan(const TColumn& c, const std::vector<Integer>& AList, uint64_t& ALow, Integer& ABits) const {
    // Starting from the highest and the lowest possible value, the first record replaces both.
    uint64_t low = ~uint64_t(0), high = 0;
    for (Integer r : AList) {
      if (!InRange(r)) return false;
      low = std::min(low, c.Keys[r]);
      high = std::max(high, c.Keys[r]);
    }
    // Keys from 10 to 17 differ by 7 and need 3 bits; one single key in all records needs 0. The
    // bound of 64 is tested first, as shifting a 64-bit number by 64 is undefined.
    ABits = 0;
    while (ABits < 64 && ((high - low) >> ABits) != 0) ++ABits;
    ALow = low;
    return true;
  }

  // When every field has exact keys whose spans fit in 32 bits together,
  // each record becomes one 64-bit number (the keys above the record
  // index): all different, so a plain sort of numbers gives the order.
  Boolean SortPacked(std::vector<Integer>& AList) const {
    // One field's share of the packed number: its keys less their lowest value, in as many bits as
    // their span needs.
    struct TSpan {
      const TColumn* Column;
      uint64_t Low;
      Integer Bits;
    };
    std::vector<TSpan> spans;
    Integer bits = 0;
    for (const TColumn& c : Columns) {
      uint64_t low;
      Integer b;
      // Returns before the list is touched, so the caller can go on to the next method with it.
      // Text keys are refused because equal ones do not prove equal texts.
      if (c.Mode != TKeyMode::Exact || !KeySpan(c, AList, low, b)) return false;
      bits += b;
      // A 32-bit integer field that mixes Null with values spans 33 bits, since Null is 0 and each
      // value lies at 2^32 or above. Such a sort falls through to SortPrefix.
      if (bits > 32) return false;
      spans.push_back({&c, low, b});
    }
    std::vector<uint64_t> packed(AList.size());
    for (size_t p = 0; p < AList.size(); ++p) {
      Integer r = AList[p];
      uint64_t v = 0;
      // Earlier fields end up in higher bits and so weigh more. With values 30 to 37 (3 bits) and
      // a Boolean (1 bit), record 7 with 35 and True gives (5 << 1) | 1 = 11, stored as 11 above
      // the index 7.
      for (const TSpan& s : spans) v = (v << s.Bits) | (s.Column->Keys[r] - s.Low);
      packed[p] = (v << 32) | static_cast<uint32_t>(r);
    }
    std::sort(packed.begin(), packed.end());
    // The low half is the record index, so the sorted numbers give the list back directly.
    for (size_t p = 0; p < AList.size(); ++p) AList[p] = static_cast<Integer>(packed[p] & 0xFFFFFFFFu);
    return true;
  }

  // Every field keyed: each record carries one 64-bit prefix of its keys,
  // the fields' spans one after the other, cut after a text field or where
  // the bits run out. Different prefixes decide; equal ones go on to the
  // whole keys and texts.
  Boolean SortPrefix(std::vector<Integer>& AList) const {
    struct TPart {
      const TColumn* Column;
      uint64_t Low;
      Integer Shift;  // right shift of (key - low) before it is placed
      Integer Bits;
    };
    std::vector<TPart> parts;
    Integer free = 64;
    for (const TColumn& c : Columns) {
      // Checked for all fields up front: a field compared by the controller may call handlers, and
      // even behind the prefix it has no key that Compare could use alone.
      if (c.Mode == TKeyMode::Controller) return false;
    }
    for (const TColumn& c : Columns) {
      if (free == 0) break;
      uint64_t low;
      Integer b;
      if (!KeySpan(c, AList, low, b)) return false;
      // The field gets what is left of the 64 bits. After a first field of 40 bits, one of 33 gets
      // 24 and is shifted right by 9, which keeps its highest bits and so its order, apart from
      // ties.
      Integer take = std::min(b, free);
      parts.push_back({&c, low, b - take, take});
      free -= take;
      // Past a cut or a text only the whole keys and texts can order.
      if (take < b || c.Mode == TKeyMode::Text) break;
    }
    // Prefix and record lie side by side, so a comparison decided by the prefix reads no other
    // memory.
    struct TEntry {
      uint64_t Prefix;
      Integer Record;
    };
    std::vector<TEntry> entries(AList.size());
    for (size_t p = 0; p < AList.size(); ++p) {
      Integer r = AList[p];
      uint64_t v = 0;
      // A field with 0 bits has one key in all records and adds nothing. A 64-bit part can only be
      // the first one, and v is then replaced by 0, because shifting by 64 is undefined.
      for (const TPart& part : parts)
        if (part.Bits > 0)
          v = (part.Bits == 64 ? 0 : v << part.Bits) | ((part.Column->Keys[r] - part.Low) >> part.Shift);
      entries[p] = {v, r};
    }
    cxSort::StableSort(entries.data(), static_cast<Integer>(entries.size()), [&](const TEntry& x, const TEntry& y) {
      if (x.Prefix != y.Prefix) return x.Prefix < y.Prefix;
      // Starts again from the first field: a cut prefix only proves that its leading bits are
      // equal. The final test on the record index keeps two records from comparing as equal.
      return Compare(x.Record, y.Record) < 0;
    });
    for (size_t p = 0; p < AList.size(); ++p) AList[p] = entries[p].Record;
    return true;
  }

  // The sort on entries that carry the first keys next to the record index,
  // so that most comparisons read nothing else.
  template <int K>
  void Sort(std::vector<Integer>& AList) const {
    // K is how many leading fields have their key copied into the entry. SortByKeys picks 1, 2 or
    // 3 by the number of fields; later ones are read from the columns.
    struct TEntry {
      uint64_t Key[K];
      Integer Record;
    };
    std::vector<TEntry> entries(AList.size());
    for (size_t p = 0; p < AList.size(); ++p) {
      TEntry& e = entries[p];
      Integer r = AList[p];
      e.Record = r;
      for (int c = 0; c < K; ++c)
        e.Key[c] = Columns[c].Mode != TKeyMode::Controller && InRange(r) ? Columns[c].Keys[r] : 0;
    }
    const Integer count = static_cast<Integer>(Columns.size());
    // Some field compares through the controller: keys where there are any.
    cxSort::StableSort(entries.data(), static_cast<Integer>(entries.size()), [&](const TEntry& x, const TEntry& y) {
      // Fields are tried in order of priority, and the first difference decides. Equal exact keys
      // settle a field without a call, while equal text keys still need the texts.
      for (Integer c = 0; c < count; ++c) {
        const TColumn& col = Columns[c];
        Integer r;
        if (col.Mode != TKeyMode::Controller && (c < K || (InRange(x.Record) && InRange(y.Record)))) {
          uint64_t kx = c < K ? x.Key[c] : col.Keys[x.Record];
          uint64_t ky = c < K ? y.Key[c] : col.Keys[y.Record];
          if (kx != ky) return kx < ky;
          if (col.Mode == TKeyMode::Exact) continue;
          r = CompareTexts(col, x.Record, y.Record);
        } else {
          r = FController->CompareRecordsBySortInfo(x.Record, y.Record, col.Info, false);
        }
        if (r != 0) return r < 0;
      }
      // The record index settles full ties, so the result does not depend on the order of the list
      // before the sort.
      return x.Record < y.Record;
    });
    for (size_t p = 0; p < AList.size(); ++p) AList[p] = entries[p].Record;
  }

  Integer Editing, Anchor1, Anchor2, Saved;
  std::vector<TColumn> Columns;

 private:
  // Cast to unsigned, a negative index becomes a huge number, so one test covers both ends.
  Boolean InRange(Integer R) const { return static_cast<uint32_t>(R) < static_cast<uint32_t>(FRecordCount); }

  // Out of line: the sort reaches it only on ties of the first characters.
  [[gnu::noinline]] Integer CompareTexts(const TColumn& c, Integer A, Integer B) const {
    const String* a = c.Texts[A];
    const String* b = c.Texts[B];
    // Null, a missing string and an empty text all have key 0, so this ranking separates them:
    // Null first, then a slot without a string, then real texts. Null is known by the address of
    // kNullText, not by its content.
    auto rank = [](const String* s) { return s == &kNullText ? 0 : s ? 2 : 1; };
    Integer r = rank(a) - rank(b);
    if (r == 0 && a && a != &kNullText) {
      Integer t = a->compare(*b);
      r = (t > 0) - (t < 0);
    }
    // Texts are compared as they are, unlike the keys, so a descending field is turned round here.
    return c.Info.SortOrder == soDescending ? -r : r;
  }

  // Fills the keys of one field from the record buffers. A value type not named below leaves the
  // column in Controller mode, so it still sorts, only by a call per comparison.
  void Load(TColumn& c, TcxDataStorage* AStorage) {
    TcxValueDef* def = c.Info.Field->ValueDef();
    TcxValueTypeClass t = def->ValueTypeClass();
    enum { kInt, kSmall, kWord, kBool, kInt64, kReal, kText } kind;
    if (t == TcxIntegerValueType::Class())
      kind = kInt;
    else if (t == TcxSmallintValueType::Class())
      kind = kSmall;
    else if (t == TcxWordValueType::Class())
      kind = kWord;
    else if (t == TcxBooleanValueType::Class())
      kind = kBool;
    else if (t == TcxLargeIntValueType::Class() || t == TcxCurrencyValueType::Class())
      kind = kInt64;
    else if (t == TcxFloatValueType::Class() || t == TcxDateTimeValueType::Class())
      kind = kReal;
    else if (t == TcxStringValueType::Class() || t == TcxWideStringValueType::Class())
      kind = kText;
    else
      return;
    if (def->BufferSize() == 0) return;
    const Integer n = FRecordCount, offset = def->Offset();
    // Key 0 is Null, so records without a buffer or a value need no further work.
    c.Keys.assign(n, 0);
    if (kind == kText) c.Texts.assign(n, &kNullText);
    for (Integer r = 0; r < n; ++r) {
      const Byte* b = AStorage->GetRecordBuffer(r);
      // The byte at the field's offset tells whether there is a value, and the value follows it.
      if (!b || b[offset] == 0) continue;
      const Byte* v = b + offset + 1;
      uint64_t key = 0;
      switch (kind) {
        case kInt: key = IntKey(LoadSlot<Integer>(v)); break;
        case kSmall: key = IntKey(LoadSlot<SmallInt>(v)); break;
        case kWord: key = IntKey(LoadSlot<Word>(v)); break;
        // False is 1 and True is 2, as 0 is taken by Null.
        case kBool: key = LoadSlot<Byte>(v) != 0 ? 2 : 1; break;
        case kInt64: {
          Int64 x = LoadSlot<Int64>(v);
          // The lowest value would share Null's key.
          if (x == std::numeric_limits<Int64>::min()) return Unload(c);
          key = SignedKey(x);
          break;
        }
        case kReal: {
          Double x = LoadSlot<Double>(v);
          // NaN compares unlike any key; -0 equals 0.
          if (std::isnan(x)) return Unload(c);
          if (x == 0) x = 0;
          uint64_t bits;
          std::memcpy(&bits, &x, sizeof bits);
          // Doubles order like their bits once the sign is dealt with: negative ones are inverted,
          // so that -2 comes before -1, and the others get the top bit, which puts them above all
          // negative ones. With NaN ruled out no value gives 0, so Null stays lowest.
          key = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
          break;
        }
        case kText: {
          void* p = const_cast<Byte*>(v);
          // From this call on, p is read as the address of the string, which may be null.
          t->PrepareValueBuffer(p);
          const String* s = static_cast<const String*>(p);
          c.Texts[r] = s;
          if (s)
            for (size_t i = 0; i < 4; ++i) key = (key << 16) | (i < s->size() ? uint64_t((*s)[i]) : 0);
          break;
        }
      }
      c.Keys[r] = key;
    }
    // Done for the whole column at the end, so Null turns from the lowest key into the highest and
    // comes last in a descending sort.
    if (c.Info.SortOrder == soDescending)
      for (uint64_t& k : c.Keys) k = ~k;
    // Set last: every early return above leaves the column in Controller mode.
    c.Mode = kind == kText ? TKeyMode::Text : TKeyMode::Exact;
  }

  // One value without a fitting key sends the whole field to the controller. Mixing keys and
  // controller comparisons within one field could give an order that contradicts itself.
  static void Unload(TColumn& c) {
    c.Keys.clear();
    c.Texts.clear();
    c.Mode = TKeyMode::Controller;
  }

  void CopyTexts() {
    size_t total = 0;
    for (TColumn& c : Columns)
      if (c.Mode == TKeyMode::Text) total += c.Texts.size();
    // The full size is reserved first because the columns keep pointers into this list; growing it
    // later would move the strings and leave those pointers dangling.
    FTextCopies.reserve(total);
    for (TColumn& c : Columns) {
      if (c.Mode != TKeyMode::Text) continue;
      for (const String*& s : c.Texts)
        if (s && s != &kNullText) {
          FTextCopies.push_back(*s);
          s = &FTextCopies.back();
        }
    }
  }

  TcxCustomDataController* FController;
  Integer FRecordCount = 0;
  std::vector<String> FTextCopies;
};

// ---- the engine ----

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  FSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FGroupingFieldList = std::make_unique<TcxGroupingFieldList>();
  FTotalSortingFieldList = std::make_unique<TcxSortingFieldList>();
  FDataGroups = std::make_unique<TcxDataGroups>();
  FExpandingInfo = std::make_unique<TcxDataExpandingInfos>();
  FFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  FPrevFocusingInfo = std::make_unique<TcxDataFocusingInfo>(this);
  // The controller names the selection class, so a descendant can supply its own.
  FSelection.reset(ADataController->GetDataSelectionClass()(ADataController));
  // The total list gets no handler: it is derived from the other two, and its changes must not
  // mark new work.
  FGroupingFieldList->OnChanged = [this] { GroupingChanged(); };
  FSortingFieldList->OnChanged = [this] { SortingChanged(); };
  FSelection->OnChanged = [this] { SelectionChanged(); };
}

Integer TcxCustomDataControllerInfo::GetControllerRecordCount() { return FDataController->GetRecordCount(); }

// An extra call at count 0 does not take the count below zero; it only checks for pending changes.
void TcxCustomDataControllerInfo::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  CheckChanges();
}

void TcxCustomDataControllerInfo::CheckChanges() {
  // A handler called during a rebuild cannot start another one; its marks
  // are collected and handled by the rebuild in progress.
  if (FInfoCalculation) {
    FRebuildRequested = true;
    return;
  }
  if (!FChanges.Empty() && FLockCount == 0) Update();
}

// A full reload. Sorting and grouping are marked only when there are fields for them, so a plain
// list is neither sorted nor grouped.
void TcxCustomDataControllerInfo::Refresh() {
  FChanges += dcicLoad;
  if (!FDataController->IsGridModeChanging()) FChanges += dcicSummary;
  if (FSortingFieldList->Count() > 0) FChanges += dcicSorting;
  if (FGroupingFieldList->Count() > 0) FChanges += dcicGrouping;
  CheckChanges();
}

void TcxCustomDataControllerInfo::RefreshFocused() {
  FChanges += dcicResetFocusedRow;
  FFocusingInfo->ResetToControllerRecord();
  CheckChanges();
}

// When groups are ordered by a summary, new summary values can change the order of the groups, so
// even a mere redraw has to calculate and group again.
void TcxCustomDataControllerInfo::RefreshSummary(Boolean ARedrawOnly) {
  Boolean sorting = IsGroupSummarySorting();
  FChanges += (!ARedrawOnly || sorting) ? dcicSummary : dcicView;
  if (sorting) FChanges += dcicGrouping;
  CheckChanges();
}

void TcxCustomDataControllerInfo::RefreshView() {
  FChanges += dcicView;
  // During a pass only the mark is left. Going through CheckChanges would set FRebuildRequested as
  // well and could cause a second pass for a mere redraw.
  if (!FInfoCalculation) CheckChanges();
}

// Marks only; callers end with CheckChanges or EndUpdate. The extra flag tells the end of Update
// to renew the rows of the selection and tells GetRowIndexByRecordIndex that something was opened.
void TcxCustomDataControllerInfo::ExpandingChanged() {
  FChanges += dcicExpanding;
  FExpandingFlag = true;
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(Boolean AChangedFlag) {
  FChanges += dcicFocusedRecord;
  if (AChangedFlag) FPrevFocusingInfo->SetChangedFlag(true);
}

// Groups are cut from the sorted list, so regrouping needs a sort first, and summaries kept per
// group need a new calculation.
void TcxCustomDataControllerInfo::GroupingChanged() { FChanges += {dcicGrouping, dcicSorting, dcicSummary}; }

void TcxCustomDataControllerInfo::SelectionChanged() {
  FChanges += dcicSelection;
  // With summaries over selected records, a changed selection changes the figures too.
  TcxSummaryOptions o = FDataController->Summary()->Options();
  if (o.Contains(soSelectedRecords) || o.Contains(soMultipleSelectedRecords)) FChanges += dcicSummary;
}

void TcxCustomDataControllerInfo::SortingChanged() { FChanges += dcicSorting; }

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  FSortingFieldList->ChangeSorting(AField, ASortOrder);
  // A grouped field follows its new order. If that order really changes, the list's handler marks
  // a regrouping as well; CheckChanges then handles all marks in one update.
  FGroupingFieldList->UpdateSorting(FSortingFieldList.get());
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* AField, Integer ASortIndex) {
  Integer cur = FSortingFieldList->Find(AField);
  if (cur == -1) return;
  // The field was found, so the list has at least one entry and the upper bound is not below the
  // lower one.
  ASortIndex = std::clamp(ASortIndex, 0, FSortingFieldList->Count() - 1);
  if (ASortIndex != cur) {
    FSortingFieldList->Move(cur, ASortIndex);
    // Pending edits are posted before CheckChanges, so the rebuild sorts stored values.
    FDataController->PostIfEditing();
    FDataController->FSortingChanged = true;
  }
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSorting(Boolean AKeepGroupedItems) {
  Integer before = FSortingFieldList->Count();
  if (AKeepGroupedItems) {
    // Backwards, because Delete shifts the entries behind it.
    for (Integer i = FSortingFieldList->Count() - 1; i >= 0; --i)
      if (FGroupingFieldList->Find(FSortingFieldList->GetItem(i).Field) == -1) FSortingFieldList->Delete(i);
  } else {
    FSortingFieldList->Clear();
    // With the sorting list empty, every grouped field returns to ascending.
    FGroupingFieldList->UpdateSorting(FSortingFieldList.get());
  }
  // The controller is told of a sort change only if an entry went away; a repeated clear stays
  // silent.
  if (FSortingFieldList->Count() != before) {
    FDataController->PostIfEditing();
    FDataController->FSortingChanged = true;
  }
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* AField, Integer AGroupIndex) {
  FGroupingFieldList->ChangeGrouping(AField, AGroupIndex);
  FGroupingFieldList->UpdateSorting(FSortingFieldList.get());
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearGrouping() {
  FGroupingFieldList->Clear();
  CheckChanges();
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  FSortingFieldList->Remove(AField);
  // Group items in the selection hold indexes into a tree that is about to change, so they go
  // before the field does.
  if (FGroupingFieldList->Find(AField) != -1) FSelection->ClearAll();
  FGroupingFieldList->Remove(AField);
  FGroupingFieldList->UpdateSorting(FSortingFieldList.get());
  FTotalSortingFieldList->Remove(AField);
  FExpandingInfo->CheckField(AField);
  for (Integer l = 0; l < FDataGroups->LevelCount(); ++l)
    if (FDataGroups->Fields(l) == AField) {
      // The tree still names the field: it is rebuilt before it is read again.
      FDataGroups->Clear();
      FChanges += {dcicGrouping, dcicSorting};
      break;
    }
  // Inside the controller's removal of an item this waits for its batch to end.
  CheckChanges();
}

void TcxCustomDataControllerInfo::UpdateField(TcxCustomDataField* AField) {
  FChanges += dcicView;
  FSortingFieldList->CheckField(AField);
  if (FGroupingFieldList->Find(AField) != -1) {
    FSelection->ClearAll();
    FGroupingFieldList->CheckField(AField);
  }
  FExpandingInfo->CheckField(AField);
  CheckChanges();
}

// Under grouping the rows are group headers and the records of open groups. Otherwise each listed
// record is one row.
Integer TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FDataGroups->RowCount() : DataRowCount();
}

void TcxCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) RowsDataError(cxSDataRowIndexError);
}

// Raises for a row out of range. Without groups the row is the position in the record list; with
// groups the tree turns it into one, and a group row yields its first record.
TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TcxRowInfo info;
  if (!IsGrouped()) {
    info.DataRowIndex = ARowIndex;
  } else {
    TcxGroupsRowInfo g = FDataGroups->GetRowInfo(ARowIndex);
    info.Level = g.Level;
    info.Expanded = g.Expanded;
    info.DataRowIndex = g.RecordListIndex;
  }
  info.RecordIndex = FRecordList.at(info.DataRowIndex);
  return info;
}

// A plain search from the start, so its cost grows with the list; -1 means that the record is
// filtered out or not loaded.
Integer TcxCustomDataControllerInfo::RecordListIndexOf(Integer ARecordIndex) const {
  auto it = std::find(FRecordList.begin(), FRecordList.end(), ARecordIndex);
  return it == FRecordList.end() ? -1 : static_cast<Integer>(it - FRecordList.begin());
}

// Gives -1 for a record without a visible row, unless AMakeVisible is set: then its groups are
// opened, which changes row indexes known before.
Integer TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible) {
  Integer p = RecordListIndexOf(ARecordIndex);
  if (!IsGrouped() || p == -1) return p;
  Integer g = FindDataGroupByListIndex(p);
  if (g == -1) return -1;
  Boolean flag = FExpandingFlag;
  // The flag is cleared to learn whether this very call opened a group, and an earlier mark is
  // then put back. Without this, an older mark would trigger an update here.
  FExpandingFlag = false;
  Integer row = GetDataRowOfGroup(g, p, AMakeVisible);
  Boolean expanded = FExpandingFlag;
  FExpandingFlag = FExpandingFlag || flag;
  if (expanded) CheckChanges();
  return row;
}

// Finds the row to go to when ARowIndex is left: the next one, else the previous one. Under
// grouping a neighbour of the same level comes first, so a data row leads to a data row rather
// than to the next group's header.
Integer TcxCustomDataControllerInfo::GetNearestRowIndex(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  Integer count = GetRowCount();
  Boolean hasNext = ARowIndex + 1 < count, hasPrev = ARowIndex > 0;
  if (!IsGrouped()) return hasNext ? ARowIndex + 1 : hasPrev ? ARowIndex - 1 : -1;
  Integer level = GetRowInfo(ARowIndex).Level;
  if (hasNext && GetRowInfo(ARowIndex + 1).Level == level) return ARowIndex + 1;
  if (hasPrev && GetRowInfo(ARowIndex - 1).Level == level) return ARowIndex - 1;
  if (!hasNext) return hasPrev ? ARowIndex - 1 : ARowIndex;
  return ARowIndex + 1;
}

void TcxCustomDataControllerInfo::PrepareSortKeys() { FSortKeys = std::make_unique<TSortKeys>(this); }

void TcxCustomDataControllerInfo::ResetSortKeys() { FSortKeys.reset(); }

// Defined here because destroying FSortKeys needs the complete TSortKeys type.
TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

Integer TcxCustomDataControllerInfo::CompareRecords(Integer A, Integer B) {
  if (A == B) return 0;
  TcxCustomDataProvider* p = FDataController->Provider();
  Integer e = p->EditingRecordIndex(), a1 = p->EditingRecordIndex1(), a2 = p->EditingRecordIndex2();
  if (e != cxNullEditingRecordIndex && (a1 != cxNullEditingRecordIndex || a2 != cxNullEditingRecordIndex)) {
    // The edited record keeps its place whatever its new value is. With a1 set it comes after
    // every other record. With a2 set it comes right before a2, and against others a2 is compared
    // in its stead, which agrees with where SortByKeys puts it.
    if (A == e) {
      if (a1 != cxNullEditingRecordIndex) return 1;
      if (B == a2) return -1;
      A = a2;
    } else if (B == e) {
      if (a1 != cxNullEditingRecordIndex) return -1;
      if (A == a2) return 1;
      B = a2;
    }
  }
  for (Integer i = 0; i < FTotalSortingFieldList->Count(); ++i) {
    // Outside a sort there are no keys, and the controller compares the fields itself.
    Integer r = FSortKeys && i < static_cast<Integer>(FSortKeys->Columns.size())
                    ? FSortKeys->CompareField(i, A, B, false)
                    : FDataController->CompareRecordsBySortInfo(A, B, FTotalSortingFieldList->GetItem(i), false);
    if (r != 0) return r;
  }
  return FDataController->CompareRecordIndexes(A, B);
}

// Tells whether two records belong to one group at level AIndex; 0 means yes. BuildGroups passes
// the first record of the open group and the record at hand.
Integer TcxCustomDataControllerInfo::CompareGroupRecords(Integer R1, Integer R2, Integer AIndex) {
  if (R1 == R2) return 0;
  Integer e, a1, a2, saved;
  if (FSortKeys) {
    e = FSortKeys->Editing, a1 = FSortKeys->Anchor1, a2 = FSortKeys->Anchor2, saved = FSortKeys->Saved;
  } else {
    TcxCustomDataProvider* p = FDataController->Provider();
    e = p->EditingRecordIndex(), a1 = p->EditingRecordIndex1(), a2 = p->EditingRecordIndex2();
    saved = p->SavedRecordIndex();
  }
  if (e != cxNullEditingRecordIndex) {
    // The edited record may already hold a value of another group, so the record at index saved is
    // compared in its place and the row does not jump while it is edited.
    if (saved != 0) {
      if (R1 == e)
        R1 = saved;
      else if (R2 == e)
        R2 = saved;
    } else if (a1 != cxNullEditingRecordIndex || a2 != cxNullEditingRecordIndex) {
      if (R1 == e) {
        // The edited record was placed last or right before a2. It joins the group open at the end
        // of the list, or the group of a2.
        if (a1 != cxNullEditingRecordIndex || R2 == a2) return 0;
        R1 = a2;
      } else if (R2 == e) {
        if (a1 != cxNullEditingRecordIndex || R1 == a2) return 0;
        R2 = a2;
      }
    }
  }
  if (FSortKeys && AIndex < static_cast<Integer>(FSortKeys->Columns.size()))
    return FSortKeys->CompareField(AIndex, R1, R2, true);
  return FDataController->CompareRecordsBySortInfo(R1, R2, FTotalSortingFieldList->GetItem(AIndex), true);
}

// Decides once per field how it is compared, so it is not worked out for each pair: -1 takes
// stored values, 1 converts them, 2 uses display texts. Calls must be paired with
// ResetSortConversion.
void TcxCustomDataControllerInfo::PrepareSortConversion() {
  for (Integer i = 0; i < FTotalSortingFieldList->Count(); ++i) {
    TcxCustomDataField* f = FTotalSortingFieldList->GetItem(i).Field;
    f->SetNeedConversionFlag(0);
    Integer flag = -1;
    if (FDataController->IsConversionNeeded(f)) flag = FDataController->IsSortByDisplayTextNeeded(f) ? 2 : 1;
    f->SetNeedConversionFlag(flag);
  }
}

void TcxCustomDataControllerInfo::ResetSortConversion() {
  for (Integer i = 0; i < FTotalSortingFieldList->Count(); ++i)
    FTotalSortingFieldList->GetItem(i).Field->SetNeedConversionFlag(0);
}

void TcxCustomDataControllerInfo::LoadRecordList() {
  // The rows are the records the controller holds: in grid mode its window,
  // which may be shorter than the dataset's record count.
  Integer n = std::max(FDataController->GetRecordCount(), 0);
  // Remembered so that HasStaleRecords can tell whether a handler added or removed records during
  // the pass.
  FLoadedRecordCount = n;
  FRecordList.resize(n);
  for (Integer i = 0; i < n; ++i) FRecordList[i] = i;
}

void TcxCustomDataControllerInfo::SortRecordList() {
  // Building the total list is part of the sort and must not count as a change.
  FTotalSortingFieldList->OnChanged = nullptr;
  FTotalSortingFieldList->Clear();
  FTotalSortingFieldList->AppendFrom(FGroupingFieldList.get());
  FTotalSortingFieldList->AppendFrom(FSortingFieldList.get());
  // The total list is filled before this exit because BuildGroups needs it even when there is
  // nothing to sort here.
  if (FDataController->IsGridMode() || FRecordList.empty()) return;
  PrepareSortConversion();
  // Runs also when a compare handler raises, so no flag or key from this run reaches the next one.
  auto undo = ScopeExit([&] {
    ResetSortKeys();
    ResetSortConversion();
  });
  // After the conversion flags, which decide what fields may have keys.
  PrepareSortKeys();
  if (FDataController->IsProviderMode() && FDataController->Provider()->IsCustomSorting())
    FDataController->Provider()->CustomSort();
  else
    SortByKeys();
}

void TcxCustomDataControllerInfo::SortByKeys() {
  const TSortKeys& keys = *FSortKeys;
  // Works on a copy: if a handler raises halfway, FRecordList still holds every record once, in
  // its old order.
  std::vector<Integer> list = FRecordList;
  // The record being edited keeps its place: taken out here and put back
  // before the record that followed it, or last.
  Boolean placeEditing = false;
  if (keys.IsEditingPlaced()) {
    auto it = std::find(list.begin(), list.end(), keys.Editing);
    if (it != list.end()) {
      list.erase(it);
      placeEditing = true;
    }
  }
  // Three is the largest number of keys an entry carries; sorts by more fields use the same code
  // and read the rest from the columns.
  switch (std::min<size_t>(keys.Columns.size(), 3)) {
    case 0: {
      // No field: the record index is the order.
      Integer n = GetControllerRecordCount();
      Boolean inRange = std::all_of(list.begin(), list.end(), [n](Integer r) { return r >= 0 && r < n; });
      if (!inRange) {
        std::sort(list.begin(), list.end());
        break;
      }
      // One mark per record, read back in ascending order, takes linear time where a sort would
      // not.
      std::vector<Byte> present(std::max(n, 0));
      for (Integer r : list) present[r] = 1;
      list.clear();
      for (Integer r = 0; r < n; ++r)
        if (present[r]) list.push_back(r);
      break;
    }
    default:
      // Tried from the fastest to the most general. Each returns False before it changes the list.
      if (keys.SortPacked(list) || keys.SortPrefix(list)) break;
      if (keys.Columns.size() == 1)
        keys.Sort<1>(list);
      else if (keys.Columns.size() == 2)
        keys.Sort<2>(list);
      else
        keys.Sort<3>(list);
      break;
  }
  if (placeEditing) {
    if (keys.Anchor1 != cxNullEditingRecordIndex) {
      list.push_back(keys.Editing);
    } else {
      // The rest is sorted by the same comparison, so bisection finds Anchor2 itself or, if it is
      // filtered out, the place it would have.
      auto at = std::lower_bound(list.begin(), list.end(), keys.Anchor2,
                                 [&](Integer r, Integer anchor) { return keys.Compare(r, anchor) < 0; });
      list.insert(at, keys.Editing);
    }
  }
  FRecordList = std::move(list);
}

// Cuts the sorted list into groups in one walk. For records (A,x), (A,y), (B,x) the list becomes
// A, x, y, B, x. A spans groups 1 to 2 and the second B group spans 4 to 4, while the last-level
// groups span record positions 0, 1 and 2.
void TcxCustomDataControllerInfo::BuildGroups() {
  FDataGroups->Clear();
  for (Integer i = 0; i < FGroupingFieldList->Count(); ++i) FDataGroups->AddField(FGroupingFieldList->GetItem(i).Field);
  Integer n = FDataGroups->LevelCount(), count = DataRowCount();
  if (count == 0 || n == 0) {
    FDataGroups->Clear();
    return;
  }
  // The total list starts with the grouping fields, level by level.
  if (FTotalSortingFieldList->Count() < n) {
    FTotalSortingFieldList->Clear();
    FTotalSortingFieldList->AppendFrom(FGroupingFieldList.get());
    FTotalSortingFieldList->AppendFrom(FSortingFieldList.get());
  }
  PrepareSortConversion();
  // The sort is reset first, then a failed pass drops its half-built groups.
  auto clearGroups = ScopeFail([&] { FDataGroups->Clear(); });
  auto resetSort = ScopeExit([&] {
    ResetSortKeys();
    ResetSortConversion();
  });
  PrepareSortKeys();
  // For each level, the open group and the record it started with. Records are compared with that
  // first record, not with the one before them.
  struct TCursor {
    Integer Group;
    Integer FirstRecord;
  };
  std::vector<TCursor> cur(n);
  Integer top = 0;
  auto open = [&](Integer level, Integer p) {
    Integer index = FDataGroups->Count();
    TcxDataGroupInfo* g = FDataGroups->AddItem();
    g->Level = level;
    // Counts the first-level groups so far. Inner groups share the row of their outer one, as if
    // all were collapsed, which keeps the row indexes ascending.
    g->RowIndex = top;
    // Above the last level the first child is the next group to be added, so levels must be opened
    // from the outside in.
    g->BeginRecordListIndex = level < n - 1 ? index + 1 : p;
    cur[level] = {index, FRecordList[p]};
  };
  auto close = [&](Integer level, Integer p) {
    TcxDataGroupInfo* g = FDataGroups->Items(cur[level].Group);
    // The last group added so far is the last descendant, so a group must be closed before the
    // next one is opened.
    g->EndRecordListIndex = level < n - 1 ? FDataGroups->Count() - 1 : p - 1;
  };
  for (Integer l = 0; l < n; ++l) open(l, 0);
  for (Integer p = 1; p < count; ++p) {
    for (Integer l = 0; l < n; ++l) {
      if (CompareGroupRecords(cur[l].FirstRecord, FRecordList[p], l) == 0) continue;
      // A change at level l also ends every deeper group, even if the deeper values are equal: x
      // under A and x under B are two groups.
      for (Integer k = n - 1; k >= l; --k) close(k, p);
      if (l == 0) ++top;
      for (Integer k = l; k < n; ++k) open(k, p);
      break;
    }
  }
  // The last groups have no following record to close them.
  for (Integer k = n - 1; k >= 0; --k) close(k, count);
}

Boolean TcxCustomDataControllerInfo::IsSummaryOverSelection() const {
  TcxSummaryOptions o = FDataController->Summary()->Options();
  // Under soMultipleSelectedRecords a single selected row does not count; the summary then covers
  // all records.
  return o.Contains(soSelectedRecords) ||
         (o.Contains(soMultipleSelectedRecords) && FDataController->GetSelectedCount() > 1);
}

Boolean TcxCustomDataControllerInfo::IsGroupSummarySorting() const {
  TcxDataSummary* s = FDataController->Summary();
  // Either selection option rules out ordering groups by summary, whatever is selected at the
  // moment.
  if (s->Options().Contains(soSelectedRecords) || s->Options().Contains(soMultipleSelectedRecords)) return false;
  for (Integer l = 0; l < FGroupingFieldList->Count(); ++l) {
    TcxDataSummaryItems* items = s->GetGroupSummaryItems(l);
    if (items && items->SortedItem()) return true;
  }
  return false;
}

void TcxCustomDataControllerInfo::SortGroupsBySummary() {
  TcxDataGroupSummarySorterClass sorterClass = FDataController->GetGroupSummarySorterClass();
  if (!sorterClass) return;
  std::unique_ptr<TcxDataGroupSummarySorter> sorter(sorterClass(this));
  sorter->Sort();
}

// Runs the rebuild, then the clean-up, then the notices. FInfoCalculation stops handlers from
// starting a nested one; their marks stay in FChanges for the pass in progress.
void TcxCustomDataControllerInfo::Update() {
  if (FInfoCalculation) return;
  FInfoCalculation = true;
  TcxCustomDataController* dc = FDataController;
  auto tail = [&] {
    // The snapshot has served both passes by now. Kept longer, it would stop SaveExpanding from
    // taking a new one for the same states.
    ClearExpandingInfo();
    if (FExpandingFlag) UpdateSelectionRowIndexes();
    if (FChanges.Contains(dcicLoad) || FChanges.Contains(dcicSorting) || FChanges.Contains(dcicExpanding))
      dc->UpdatePrevSelectionInfo();
    // Cleared before the notices, so that a handler of those can start an update of its own.
    FInfoCalculation = false;
  };
  {
    // After a failure the view hears of the changes all the same, and the engine is ready for the
    // next update.
    auto undo = ScopeFail([&] {
      tail();
      NotifyChanges();
    });
    // A handler that changed the records during the pass gets one more pass,
    // so that no row names a record that is gone.
    for (Integer pass = 0; pass < 2; ++pass) {
      FRebuildRequested = false;
      // The view freed the controller, and this engine with it, from its notice.
      if (!UpdatePass()) return;
      // A request alone is not enough: only records that came or went make the list wrong. The
      // limit of two passes keeps a handler that changes records each time from looping forever.
      if (!FRebuildRequested || !HasStaleRecords()) break;
      FChanges += dcicLoad;
    }
  }
  tail();
  // Last: a handler of the notices may free the controller and this engine.
  NotifyChanges();
}

Boolean TcxCustomDataControllerInfo::HasStaleRecords() {
  Integer n = FDataController->GetRecordCount();
  if (n != FLoadedRecordCount) return true;
  // Catches a list whose entries lie past the end even though the count matches.
  for (Integer r : FRecordList)
    if (r >= n) return true;
  return false;
}

// One pass of the rebuild. False means that a handler freed the controller and this engine with
// it, so the caller must return without touching a member.
Boolean TcxCustomDataControllerInfo::UpdatePass() {
  TcxCustomDataController* dc = FDataController;
  {
    dc->CheckGridModeChange();
    if (dc->FSortingBySummaryChanged) {
      FChanges += dcicSorting;
      // No group is ordered by a summary any more, so the groups are built anew to get back their
      // order by value.
      if (!IsGroupSummarySorting()) FChanges += {dcicGrouping, dcicSummary};
    }
    TComponent* owner = dc->Owner();
    Boolean calcSummary =
        FChanges.Contains(dcicSummary) &&
        !(owner && (owner->ComponentState().Contains(csReading) || owner->ComponentState().Contains(csDestroying)));
    // From here on the flag reports only groups opened by this pass.
    FExpandingFlag = false;
    // Before anything is loaded or sorted, as the snapshot reads values through the old tree and
    // the old list.
    PrepareSaveExpanding();
    // A filter or compare handler that raises between loading or sorting the
    // record list and building the groups leaves a new list: the groups of
    // the old one would name positions past its end or other records. Plain
    // rows stand until the next rebuild groups them again, and the selection
    // keeps only the records still listed, on their plain rows.
    Boolean listChanging = false;
    auto dropGroups = ScopeFail([&] {
      if (!listChanging) return;
      FDataGroups->Clear();
      Boolean dropped = false;
      for (Integer i = FSelection->Count() - 1; i >= 0; --i) {
        TcxDataSelectionInfo& s = FSelection->Items(i);
        s.RowIndex = s.Level == -1 ? -1 : RecordListIndexOf(s.RecordIndex);
        if (s.RowIndex < 0) {
          FSelection->DeleteItem(i);
          dropped = true;
        }
      }
      FSelection->Sort();
      if (dropped) SelectionChanged();
    });
    if (FChanges.Contains(dcicLoad)) {
      listChanging = true;
      LoadRecordList();
      if (!FRecordList.empty()) dc->ApplyFilter(FRecordList);
    }
    // A summary over all records starts before the sort and ends after the groups stand. One over
    // the selection has to wait until RestoreStateAfterUpdate has found the selected rows again.
    if (calcSummary && !IsSummaryOverSelection()) dc->Summary()->BeginCalculate();
    Boolean grouping = FChanges.Contains(dcicGrouping), sorting = FChanges.Contains(dcicSorting);
    if (grouping || sorting) {
      listChanging = true;
      SortRecordList();
    }
    if (grouping) {
      // The link outlives the call, and its Ref turns null when the controller is destroyed. It is
      // the only thing that can be asked after the notice, since this object may be gone.
      TcxDataListenerLink* link = dc->AddListenerLink();
      // Not a scope guard: a handler that freed the controller ends the pass
      // here, its failure included, as no caller is left to hear of it.
      try {
        dc->NotifyGroupingChanging();
      } catch (...) {
        Boolean alive = link->Ref != nullptr;
        TcxCustomDataController::RemoveListenerLink(link);
        if (!alive) return false;
        throw;
      }
      Boolean alive = link->Ref != nullptr;
      TcxCustomDataController::RemoveListenerLink(link);
      if (!alive) return false;
      BuildGroups();
    }
    // List and groups agree again from here on, so a later failure leaves the tree standing.
    listChanging = false;
    if (grouping || sorting) CheckFocusTopRowAfterSorting();
    RestoreStateAfterUpdate();
    if (calcSummary) {
      if (IsSummaryOverSelection()) {
        dc->Summary()->BeginCalculate();
        dc->Summary()->EndCalculate();
      } else {
        dc->Summary()->EndCalculate();
      }
    }
    if ((calcSummary || grouping || sorting) && IsGroupSummarySorting()) {
      SortGroupsBySummary();
      // Ordering by summary moves groups to other indexes, so expansion, selection and focus are
      // looked up a second time from the same snapshot.
      RestoreStateAfterUpdate();
    }
  }
  return true;
}

// Translates the engine's marks into the controller's, where several of the first can lead to one
// of the second: loading, grouping and expanding all become dccData.
void TcxCustomDataControllerInfo::NotifyChanges() {
  TcxDataControllerInfoChanges c = FChanges;
  TcxCustomDataController* dc = FDataController;
  TcxDataControllerChanges out;
  if (c.Contains(dcicSorting) || c.Contains(dcicView)) out += dccLayout;
  if (c.Contains(dcicLoad) || c.Contains(dcicGrouping) || c.Contains(dcicExpanding)) out += dccData;
  if (c.Contains(dcicFocusedRow) || c.Contains(dcicResetFocusedRow) || c.Contains(dcicFocusedRecord)) out += dccFocus;
  if (c.Contains(dcicSelection)) out += dccSelection;
  if (c.Contains(dcicSummary)) out += dccSummary;
  if (dc->FGroupingChanged) out += dccGrouping;
  if (dc->FSortingChanged) out += dccSorting;
  // All marks are cleared before the controller is told, so a change made by a handler counts as
  // new instead of being wiped afterwards.
  FChanges = TcxDataControllerInfoChanges();
  dc->FGroupingChanged = dc->FSortingChanged = dc->FFilterChanged = dc->FSortingBySummaryChanged = false;
  dc->FLoadedStorage = false;
  dc->AddChanges(out);
}

// Group tree operations.

Boolean TcxCustomDataControllerInfo::IsAlwaysExpanded() const {
  return FDataController->Options().Contains(dcoGroupsAlwaysExpanded);
}

void TcxCustomDataControllerInfo::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  CheckRowIndex(ARowIndex);
  if (!IsGrouped() || IsAlwaysExpanded()) return;
  // The focused row is about to vanish inside the closing group, so editing is brought to an end
  // first, while the row still exists.
  if (!AExpanded && FocusedRowIndex() != -1 && FDataController->Groups()->HasAsParent(FocusedRowIndex(), ARowIndex))
    FDataController->CheckBrowseMode();
  FDataGroups->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
  ExpandingChanged();
  // The lock holds the update back until the focus has moved, so one update covers both the new
  // expansion and the new focus.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  if (!AExpanded) SyncFocusAfterCollapse();
}

void TcxCustomDataControllerInfo::FullCollapse() {
  if (!IsGrouped() || IsAlwaysExpanded()) return;
  FDataGroups->FullExpanding(false);
  ExpandingChanged();
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SyncFocusAfterCollapse();
}

// No focus step as in FullCollapse: opening hides no row, and the update that follows finds the
// focused record on its new row.
void TcxCustomDataControllerInfo::FullExpand() {
  if (!IsGrouped() || IsAlwaysExpanded()) return;
  FDataGroups->FullExpanding(true);
  ExpandingChanged();
  CheckChanges();
}

// Looks through last-level groups only, as their ranges alone are record list positions.
Integer TcxCustomDataControllerInfo::FindDataGroupByListIndex(Integer ARecordListIndex) const {
  Integer last = FDataGroups->LevelCount() - 1;
  for (Integer k = 0; k < FDataGroups->Count(); ++k) {
    TcxDataGroupInfo* g = FDataGroups->Items(k);
    if (g->Level == last && g->BeginRecordListIndex <= ARecordListIndex && ARecordListIndex <= g->EndRecordListIndex)
      return k;
  }
  return -1;
}

// Returns the header row that stands for the first record of group AIndex. It climbs as long as
// the group is its parent's first child, up to ALevel, or as far as it can when ALevel is -1. The
// ancestors of the header found are opened, the group itself is not.
Integer TcxCustomDataControllerInfo::RevealGroupRow(Integer AIndex, Integer ALevel) {
  Integer i = AIndex;
  while (ALevel == -1 || FDataGroups->GetLevel(i) > ALevel) {
    Integer parent = FDataGroups->GetParentIndex(i);
    // A group that is not the first child starts with another record than its parent, so the
    // parent's header would stand for the wrong record.
    if (parent == -1 || FDataGroups->Items(parent)->BeginRecordListIndex != i) break;
    i = parent;
  }
  if (FDataGroups->ExpandParents(i, false)) ExpandingChanged();
  return FDataGroups->Items(i)->RowIndex;
}

// Without AMakeVisible nothing is opened, and a record inside a closed or hidden group gives -1.
Integer TcxCustomDataControllerInfo::GetDataRowOfGroup(Integer AIndex, Integer ARecordListIndex, Boolean AMakeVisible) {
  TcxDataGroupInfo* g = FDataGroups->Items(AIndex);
  if (!AMakeVisible) {
    if (!FDataGroups->IsGroupVisible(AIndex) || !g->Expanded) return -1;
  } else if (FDataGroups->ExpandParents(AIndex, true)) {
    ExpandingChanged();
  }
  // Read after ExpandParents, which may have moved the group. With the header on row 2 and records
  // from position 5, position 6 is on row 2 + 6 - 5 + 1 = 4.
  return g->RowIndex + ARecordListIndex - g->BeginRecordListIndex + 1;
}

// Focus.

void TcxCustomDataControllerInfo::SetFocusedRowIndex(Integer AValue) {
  FDataController->BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] { FDataController->EndFullUpdate(); });
  ChangeFocusedRow(AValue, false);
}

Integer TcxCustomDataControllerInfo::FocusedRecordIndex() const {
  Integer row = FFocusingInfo->RowIndex();
  // A row left over from a longer list gives -1 here, where GetRowInfo would raise.
  if (row < 0 || row >= GetRowCount()) return -1;
  return GetRowInfo(row).RecordIndex;
}

Integer TcxCustomDataControllerInfo::FocusedDataRowIndex() const {
  Integer row = FFocusingInfo->RowIndex();
  if (row < 0 || row >= GetRowCount()) return -1;
  return GetRowInfo(row).DataRowIndex;
}

Boolean TcxCustomDataControllerInfo::IsFocusedRowChangeAllowed(Integer ARowIndex) {
  FInCanFocusedRowChanging = true;
  // Reset on every way out, also when the controller's handler raises to refuse the move.
  auto reset = ScopeExit([&] { FInCanFocusedRowChanging = false; });
  Integer r = ARowIndex == -1 ? -1 : GetRowInfo(ARowIndex).RecordIndex;
  return FDataController->DoCanFocusRecord(r);
}

// Moves the focus after asking the controller, unless AForced is set. Row -1 means no focus, and
// rows past the end are cut to the last one; with no rows both bounds are -1.
void TcxCustomDataControllerInfo::ChangeFocusedRow(Integer ARowIndex, Boolean AForced) {
  ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
  if (ARowIndex == FFocusingInfo->RowIndex()) return;
  FFocusingFlag = true;
  auto clearFlag = ScopeExit([&] { FFocusingFlag = false; });
  // Only the first move of a batch stores the old position. Later moves compare with it, so going
  // away and back again counts as no change.
  if (!FChanges.Contains(dcicFocusedRow)) FPrevFocusingInfo->Assign(FFocusingInfo.get());
  Boolean allowed = false;
  auto finish = [&] {
    Integer count = GetRowCount();
    // Handlers may have changed the rows, so both positions are checked against the present count
    // before they are read.
    if (FFocusingInfo->RowIndex() >= count) FFocusingInfo->SetRowIndex(-1);
    if (FPrevFocusingInfo->RowIndex() >= count) FPrevFocusingInfo->SetRowIndex(-1);
    if (allowed || FPrevFocusingInfo->RowIndex() != -1) {
      FFocusingInfo->UpdateFromRow();
      Integer row = FFocusingInfo->RowIndex();
      // The controller may have ended up on another record than the row shows. The row then
      // follows the controller's record.
      if (row != -1 && FDataController->GetSyncFocusedRecordIndex() != GetRowInfo(row).RecordIndex) {
        FFocusingInfo->SetRowIndex(std::clamp(FindFocusedRecordRow(false), -1, GetRowCount() - 1));
        FFocusingInfo->UpdateFromRow();
      }
    }
  };
  auto focusMoved = [&] {
    // No marks and no calls when the focus ended where it began.
    if (FFocusingInfo->IsEqual(FPrevFocusingInfo.get())) return;
    FChanges += {dcicFocusedRow, dcicFocusedRecord};
    if (FDataController->IsFocusedSelectedMode() && FDataController->Summary()->Options().Contains(soSelectedRecords))
      FChanges += dcicSummary;
    FDataController->ResetNewItemRowFocused();
    FDataController->AfterFocusedRecordChanged();
    FDataController->SyncSelected(true);
  };
  {
    // A veto that raised may still have moved the focus (a bound source
    // whose cursor went elsewhere first): the view hears of it all the same.
    // The caller hears of the first failure, not of one raised on the way out.
    auto undo = ScopeFail([&] {
      try {
        finish();
        focusMoved();
      } catch (...) {
      }
    });
    allowed = AForced || IsFocusedRowChangeAllowed(ARowIndex);
    if (allowed) {
      FDataController->BeforeFocusedRowChange(ARowIndex);
      // Clamped a second time, as BeforeFocusedRowChange may have changed the number of rows.
      FFocusingInfo->SetRowIndex(std::clamp(ARowIndex, -1, GetRowCount() - 1));
    }
  }
  finish();
  focusMoved();
}

// Clearing first makes the focus row -1, so ChangeFocusedRow does its work even when the target is
// the row that was focused before.
void TcxCustomDataControllerInfo::ResetAndFocusRow(Integer ARowIndex) {
  FFocusingInfo->Clear();
  ChangeFocusedRow(ARowIndex, false);
}

// Finds the row for the focused record after rows moved. With AKeepCollapsed nothing is opened,
// and the header nearest to the old focus level takes over. Otherwise closed groups around the
// record are opened. Returns -1 if the record is not listed.
Integer TcxCustomDataControllerInfo::FindFocusedRecordRow(Boolean AKeepCollapsed) {
  Integer record = FFocusingInfo->RecordIndex();
  if (record == -1) return -1;
  Integer p = RecordListIndexOf(record);
  if (p == -1) return -1;
  if (!IsGrouped()) return p;
  Integer g = FindDataGroupByListIndex(p);
  Integer L = FFocusingInfo->Level(), levels = FDataGroups->LevelCount();
  if (!AKeepCollapsed) {
    if (g == -1) return -1;
    Boolean first = FDataGroups->Items(g)->BeginRecordListIndex == p;
    // The focus was on a group row, which is represented by its first record; it returns to the
    // header of that level, not to the data row.
    if (L >= 0 && L < levels && first) return RevealGroupRow(g, L);
    if (L == -1 && first) return RevealGroupRow(g, -1);
    return GetDataRowOfGroup(g, p, true);
  }
  if (g == -1) return -1;
  TcxDataGroupInfo* group = FDataGroups->Items(g);
  TcxDataGroupInfo* shownGroup;
  Integer s = FDataGroups->FindByRowIndex(group->RowIndex, shownGroup);
  // A level equal to the level count means a data row. If its group is closed or hidden, the
  // search goes on one level up, at the group's own header.
  if (L >= levels) {
    if (s == g && group->Expanded) return group->RowIndex + p - group->BeginRecordListIndex + 1;
    L = L - 1;
  }
  if (L < 0 && s == g) return group->RowIndex;
  // A focus that names a record but no level (taken from the controller) goes
  // to the outermost group holding the record rather than to no row at all.
  if (L < 0) L = 0;
  for (Integer k = g; k >= 0; --k)
    if (FDataGroups->Items(k)->Level == L) return FDataGroups->Items(k)->RowIndex;
  return -1;
}

// Called after a collapse and before the update, while the focus still holds the old row and the
// record to look for.
void TcxCustomDataControllerInfo::SyncFocusAfterCollapse() {
  Integer r = FindFocusedRecordRow(true);
  if (r == FFocusingInfo->RowIndex()) return;
  if (FDataController->IsSmartRefresh())
    ResetAndFocusRow(r);
  else
    ChangeFocusedRow(r, false);
}

void TcxCustomDataControllerInfo::CheckFocusedRowAfterUpdate() {
  Integer a = FindFocusedRecordRow(false);
  Integer r = FFocusingInfo->RowIndex();
  // The row is left alone while it still shows the focused record: a group header and its first
  // data row name the same record, and the focus should not jump between them. The move is forced,
  // as the old row cannot be kept by a refusal.
  if (a != r && (r < 0 || r >= GetRowCount() || GetRowInfo(r).RecordIndex != FFocusingInfo->RecordIndex()))
    ChangeFocusedRow(a, true);
  // A row that vanished cannot stay the focused one.
  if (FFocusingInfo->RowIndex() >= GetRowCount()) FFocusingInfo->SetRowIndex(-1);
  if (FChanges.Contains(dcicFocusedRow) && FPrevFocusingInfo->RowIndex() >= GetRowCount())
    FPrevFocusingInfo->SetRowIndex(-1);
  if (FDataController->FFilterChanged) CheckFocusAfterFilter();
}

void TcxCustomDataControllerInfo::CheckFocusAfterFilter() {
  if (FFocusingInfo->RowIndex() != -1 || FDataController->NewItemRowFocused()) return;
  // Cleared before the focus moves, so the check is not repeated by what the move sets off.
  FDataController->FFilterChanged = false;
  if (FDataController->Provider()->LocateCount() == 0) ResetAndFocusRow(0);
}

void TcxCustomDataControllerInfo::CheckFocusTopRowAfterSorting() {
  TcxCustomDataController* dc = FDataController;
  if (!dc->Options().Contains(dcoFocusTopRowAfterSorting) || dc->InNotifyControl()) return;
  // Only a sort, a grouping or a load moves the focus to the top; a mere recalculation leaves it
  // in place.
  if (!dc->FGroupingChanged && !dc->FSortingChanged && !dc->FLoadedStorage) return;
  dc->FLoadedStorage = false;
  // The cleared focus makes the move to row 0 take place even if row 0 was focused, as another
  // record may be there now.
  FFocusingInfo->Clear();
  ChangeFocusedRow(0, false);
  if (FSelection->Count() > 0) FSelection->ClearAll();
}

// Expansion comes first because it sets the row indexes by which the focus is then found.
void TcxCustomDataControllerInfo::RestoreStateAfterUpdate() {
  RestoreExpanding();
  CheckFocusedRowAfterUpdate();
  FDataController->CheckBookmarkValid(-1);
}

// Selection.

void TcxCustomDataControllerInfo::ChangeRowSelection(Integer ARowIndex, Boolean ASelection) {
  CheckRowIndex(ARowIndex);
  Integer pos;
  // When the row is not found, pos is the place that keeps the selection in row order, and Add
  // uses it below.
  Boolean found = FSelection->FindByRowIndex(ARowIndex, pos);
  if (found && !ASelection) {
    FSelection->Delete(pos);
  } else if (!found && ASelection && FDataController->CanSelectRow(ARowIndex)) {
    TcxRowInfo info = GetRowInfo(ARowIndex);
    // A level below the level count is a header: the item stores the group index with level -1 in
    // place of a record.
    if (IsGrouped() && info.Level < FDataGroups->LevelCount())
      FSelection->Add(pos, ARowIndex, FDataGroups->GetIndexByRowIndex(ARowIndex), -1);
    else
      FSelection->Add(pos, ARowIndex, info.RecordIndex, info.Level);
  }
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSelection() {
  if (FSelection->Count() == 0) return;
  FSelection->Clear();
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSelectionAnchor() { FSelection->ClearAnchor(); }

Boolean TcxCustomDataControllerInfo::IsRowSelected(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  return FSelection->IsRowSelected(ARowIndex);
}

void TcxCustomDataControllerInfo::CorrectSelection() {
  if (FSelection->Count() == 0) return;
  Integer n = GetControllerRecordCount();
  // Without records the group items and the anchor have nothing to refer to either.
  if (n == 0) {
    FSelection->ClearAll();
    return;
  }
  if (FDataController->InDeleteSelection() && !FDataController->FInLoadStorage) return;
  // Saved keys put each selected record back at its place in the selection
  // and drop the places they cannot fill; trimming now would shift them.
  if (FDataController->IsKeysSaved()) return;
  if (FDataController->CanSaveKeys() && !FDataController->IsSmartRefresh() && !FDataController->IsProviderMode())
    return;
  // Group items carry a group index, not a record: the record count says
  // nothing about them, and the next rebuild finds their groups again.
  Boolean changed = false;
  for (Integer i = FSelection->Count() - 1; i >= 0; --i)
    if (FSelection->Items(i).Level != -1 && FSelection->Items(i).RecordIndex >= n) {
      FSelection->DeleteItem(i);
      changed = true;
    }
  // One mark for all deletions, since DeleteItem is used in a loop.
  if (changed) SelectionChanged();
}

// Renews the rows after groups were opened or closed. Group items read theirs from the tree;
// records inside closed groups get -1, since nothing is opened for them. The final sort restores
// the order FindByRowIndex needs.
void TcxCustomDataControllerInfo::UpdateSelectionRowIndexes() {
  for (Integer i = 0; i < FSelection->Count(); ++i) {
    TcxDataSelectionInfo& s = FSelection->Items(i);
    if (s.Level == -1) {
      s.RowIndex =
          s.RecordIndex >= 0 && s.RecordIndex < FDataGroups->Count() ? FDataGroups->Items(s.RecordIndex)->RowIndex : -1;
    } else {
      s.RowIndex = GetRowIndexByRecordIndex(s.RecordIndex, false);
    }
  }
  FSelection->Sort();
}

// Saved expansion.

void TcxCustomDataControllerInfo::PrepareSaveExpanding() {
  TcxDataExpandingInfoStates states;
  Boolean save = FDataController->Options().Contains(dcoSaveExpanding);
  Boolean selected = FSelection->Count() > 0;
  if (save || selected) {
    if (save && (FChanges.Contains(dcicLoad) || FChanges.Contains(dcicGrouping))) states += eisExpanded;
    if (selected && (FChanges.Contains(dcicLoad) || FChanges.Contains(dcicGrouping) || FChanges.Contains(dcicSorting) ||
                     FChanges.Contains(dcicExpanding)))
      states += eisSelected;
  }
  SaveExpanding(states);
}

void TcxCustomDataControllerInfo::SaveExpanding(TcxDataExpandingInfoStates AStates) {
  // The snapshot already taken for these states is kept. Taking it again in a second pass would
  // read a tree that has been rebuilt in the meantime.
  if (AStates == FExpandingInfo->SaveStates) return;
  // The tree must have been built from the very fields now asked for, in the same order; otherwise
  // its values mean nothing to the new grouping. The states are still stored, so the restore knows
  // that it was asked.
  Boolean matches = FDataGroups->LevelCount() == FGroupingFieldList->Count() && GetControllerRecordCount() > 0;
  for (Integer l = 0; matches && l < FDataGroups->LevelCount(); ++l)
    matches = FDataGroups->Fields(l) == FGroupingFieldList->GetItem(l).Field;
  if (AStates.Empty() || !matches) {
    FExpandingInfo->Clear();
    FExpandingInfo->SaveStates = AStates;
    return;
  }
  FExpandingInfo->Clear();
  FExpandingInfo->SaveStates = AStates;
  for (Integer l = 0; l < FDataGroups->LevelCount(); ++l) FExpandingInfo->AddField(FDataGroups->Fields(l));
  if (!IsGrouped()) return;
  Integer hiddenEnd = -1;
  Boolean alwaysExpanded = IsAlwaysExpanded();
  for (Integer i = 0; i < FDataGroups->Count(); ++i) {
    TcxDataGroupInfo* g = FDataGroups->Items(i);
    // Groups inside a closed one are passed over, so a nested group that was open comes back
    // closed.
    if (i <= hiddenEnd) continue;
    TcxDataExpandingInfoStates state;
    // Kept also when only the selection is saved: the restore rebuilds each
    // selected group's path of values from the expanded groups above it.
    if (g->Expanded && (FSelection->Count() > 0 || !alwaysExpanded)) state += eisExpanded;
    if (AStates.Contains(eisSelected) && FSelection->FindByGroupIndex(i) != -1) state += eisSelected;
    if (!g->Expanded && g->Level < FDataGroups->LevelCount() - 1) hiddenEnd = g->EndRecordListIndex;
    if (state.Empty()) continue;
    Integer listIndex = FDataGroups->GetDataRecordListIndex(g);
    if (listIndex < 0 || listIndex >= DataRowCount()) continue;
    // A record being edited stays in its group while its value may already
    // name another one: a sibling names the group, when there is one.
    Integer editing = FDataController->Provider()->EditingRecordIndex();
    if (FRecordList[listIndex] == editing && listIndex < g->EndRecordListIndex) ++listIndex;
    Integer first = FRecordList[listIndex];
    // The old list may name records that no longer exist; their values cannot be read.
    if (first >= GetControllerRecordCount()) continue;
    // Groups are saved by value, not by index, since indexes change with every rebuild. The walk
    // goes parents first, which gives the restore each group's full path.
    FExpandingInfo->AddItem(g->Level, FDataController->GetComparedValue(first, FDataGroups->Fields(g->Level)), state);
  }
}

void TcxCustomDataControllerInfo::RestoreExpanding() {
  if (IsGrouped() && IsAlwaysExpanded()) FDataGroups->FullExpanding(true);
  TcxDataExpandingInfoStates states = FExpandingInfo->SaveStates;
  if (states.Empty()) return;
  Boolean same = FExpandingInfo->FieldCount() == FDataGroups->LevelCount();
  for (Integer l = 0; same && l < FDataGroups->LevelCount(); ++l)
    same = FExpandingInfo->Fields(l) == FDataGroups->Fields(l);
  if (!same) {
    // The grouping has changed, so saved group items cannot be matched to groups; the whole
    // selection goes.
    if (states.Contains(eisSelected)) FSelection->ClearAll();
    return;
  }
  Integer levels = FDataGroups->LevelCount();
  for (Integer i = FSelection->Count() - 1; i >= 0; --i)
    if (FSelection->Items(i).Level != levels) FSelection->DeleteItem(i);
  if (IsGrouped()) {
    Boolean restoreExpanded = states.Contains(eisExpanded);
    // Runs even if a comparison raises halfway. Rows are numbered first, because the selection
    // reads them.
    auto rebuild = ScopeExit([&] {
      if (restoreExpanded && !IsAlwaysExpanded()) FDataGroups->Rebuild();
      RecomputeSelectionRows();
    });
    // Groups are found again the way the rows were grouped, so values the
    // grouping takes as equal (say, by case) find their group.
    TcxDataControllerGroupLocateObject locate(FDataController);
    TcxValueDefUnboundReader path;
    for (Integer k = 0; k < FExpandingInfo->Count(); ++k) {
      const TcxDataExpandingInfo& item = FExpandingInfo->Items(k);
      // Set even for items that are skipped below. The value stays in path and forms the outer
      // part of the key for the deeper groups that follow.
      path.SetValue(FDataGroups->Fields(item.Level)->ValueDef(), item.Value);
      Boolean wantExpand = restoreExpanded && item.State.Contains(eisExpanded);
      Boolean wantSelect = item.State.Contains(eisSelected);
      if (!wantExpand && !wantSelect) continue;
      locate.SetLevel(item.Level);
      locate.ReadData(&path);
      // The search gives a record; its position in the list then leads to the last-level group and
      // from there to the ancestor at the saved level.
      Integer record = locate.FindRecordIndex();
      Integer group = record == -1 ? -1 : FDataGroups->FindGroupAtLevel(RecordListIndexOf(record), item.Level);
      if (group == -1) continue;
      if (wantExpand) FDataGroups->Items(group)->Expanded = true;
      // The row is not known yet; -1 stands in until RecomputeSelectionRows fills it.
      if (wantSelect) FSelection->InternalAdd(-1, -1, group, -1);
    }
  } else if (states.Contains(eisSelected) && !FDataController->IsGridMode()) {
    for (Integer i = 0; i < FSelection->Count(); ++i)
      FSelection->Items(i).RowIndex = RecordListIndexOf(FSelection->Items(i).RecordIndex);
    for (Integer i = FSelection->Count() - 1; i >= 0; --i)
      if (FSelection->Items(i).RowIndex < 0) FSelection->DeleteItem(i);
    FSelection->Sort();
  }
  // The anchor is only worth keeping on a row that is still selected after all rows have moved.
  if (FSelection->AnchorRowIndex() != -1 && !FSelection->IsRowSelected(FSelection->AnchorRowIndex()))
    FSelection->ClearAnchor();
}

// Gives all selected items their rows in one walk over the groups instead of a search of the tree
// per item. RowIndex first holds the list position of each record, and sorting by it puts the
// records in the same order as the groups.
void TcxCustomDataControllerInfo::RecomputeSelectionRows() {
  TcxDataSelection* sel = FSelection.get();
  if (sel->Count() == 0) return;
  for (Integer i = 0; i < sel->Count(); ++i) {
    TcxDataSelectionInfo& s = sel->Items(i);
    s.RowIndex = s.Level == -1 ? -1 : RecordListIndexOf(s.RecordIndex);
  }
  sel->Sort();
  // Group items carry -1 for now, so they sort to the front; the walk below starts behind them.
  Integer n = 0;
  while (n < sel->Count() && sel->Items(n).RowIndex < 0) ++n;
  Integer cursor = n, last = FDataGroups->LevelCount() - 1, hiddenEnd = -1;
  for (Integer i = 0; i < FDataGroups->Count() && cursor < sel->Count(); ++i) {
    TcxDataGroupInfo* g = FDataGroups->Items(i);
    // Last-level groups under a closed one are skipped, so their records are not given a row and
    // are removed as the walk goes on.
    if (i <= hiddenEnd) continue;
    if (g->Level < last) {
      if (!g->Expanded) hiddenEnd = g->EndRecordListIndex;
      continue;
    }
    while (cursor < sel->Count() && sel->Items(cursor).RowIndex < g->BeginRecordListIndex) sel->DeleteItem(cursor);
    // For a closed group the cursor stays put. Its records are then deleted as too early at the
    // next group, or by the final trim.
    if (g->Expanded) {
      while (cursor < sel->Count() && sel->Items(cursor).RowIndex <= g->EndRecordListIndex) {
        TcxDataSelectionInfo& s = sel->Items(cursor);
        // Turns the position into a row: position 6 in a group on row 2 that starts at 5 becomes 2
        // + 6 - 5 + 1 = 4. The item then lies behind the cursor and is not read as a position
        // again.
        s.RowIndex = g->RowIndex + s.RowIndex - g->BeginRecordListIndex + 1;
        ++cursor;
      }
    }
  }
  while (sel->Count() > cursor) sel->DeleteItem(sel->Count() - 1);
  for (Integer i = 0; i < n && i < sel->Count(); ++i) {
    TcxDataSelectionInfo& s = sel->Items(i);
    s.RowIndex =
        s.RecordIndex >= 0 && s.RecordIndex < FDataGroups->Count() ? FDataGroups->Items(s.RecordIndex)->RowIndex : -1;
  }
  // Group and data rows are mixed again only now, so the order by row has to be restored.
  sel->Sort();
}

// ---- the group facade ----

TcxDataGroups* TcxDataControllerGroups::Tree() const { return FDataController->DataControllerInfo()->DataGroups(); }

void TcxDataControllerGroups::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  FDataController->DataControllerInfo()->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}
void TcxDataControllerGroups::FullCollapse() { FDataController->DataControllerInfo()->FullCollapse(); }
void TcxDataControllerGroups::FullExpand() { FDataController->DataControllerInfo()->FullExpand(); }

void TcxDataControllerGroups::ChangeGrouping(Integer AItemIndex, Integer AGroupIndex) {
  TcxCustomDataField* f = FDataController->GetItemField(AItemIndex);
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  // The field is already where it should be: no posting of edits and no change flag. This also
  // covers -1 for a field that is not grouped.
  if (info->GroupingFieldList()->Find(f) == AGroupIndex) return;
  if (AGroupIndex < 0 && info->GroupingFieldList()->Find(f) == -1) return;
  // Edits are posted before the list changes, so the new groups are built from stored values.
  FDataController->PostIfEditing();
  FDataController->FGroupingChanged = true;
  info->ChangeGrouping(f, AGroupIndex);
}

// Posts and flags only if something was grouped, so clearing twice sends no second grouping
// notice.
void TcxDataControllerGroups::ClearGrouping() {
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  if (info->GroupingFieldList()->Count() > 0) {
    FDataController->PostIfEditing();
    FDataController->FGroupingChanged = true;
  }
  info->ClearGrouping();
}

Integer TcxDataControllerGroups::GetDataGroupIndexByGroupValue(Integer AParentDataGroupIndex,
                                                               const Variant& AGroupValue) {
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  TcxDataGroups* tree = Tree();
  Integer count = tree->GetChildCount(AParentDataGroupIndex);
  // The children of a last-level group are records, so there is no group to find.
  if (AParentDataGroupIndex != -1 && tree->GetLevel(AParentDataGroupIndex) == tree->LevelCount() - 1) return -1;
  // The flags are set up as for a sort, so group values are read the way the rows were grouped,
  // and are reset even when the search raises.
  info->PrepareSortConversion();
  Integer result = -1;
  {
    auto undo = ScopeExit([&] { info->ResetSortConversion(); });
    for (Integer i = 0; i < count && result == -1; ++i) {
      Integer child = tree->GetChildIndex(AParentDataGroupIndex, i);
      if (child != -1 && cxVariants::AreValuesEqual(GetGroupValue(child), AGroupValue)) result = child;
    }
  }
  return result;
}

// A data row is stood for by its own group, so equal indexes mean either the same header or a
// record directly below it; both count as True.
Boolean TcxDataControllerGroups::HasAsParent(Integer ARowIndex, Integer AParentRowIndex) {
  if (!FDataController->DataControllerInfo()->IsGrouped()) return false;
  TcxDataGroups* tree = Tree();
  Integer p = tree->GetIndexByRowIndex(AParentRowIndex), c = tree->GetIndexByRowIndex(ARowIndex);
  if (p == -1 || c == -1) return false;
  if (p == c) return true;
  TcxDataGroupInfo* pg = tree->Items(p);
  if (pg->Level >= tree->Items(c)->Level) return false;
  // The parent is above the last level here, so its range holds group indexes and covers all
  // descendants.
  return c >= pg->BeginRecordListIndex && c <= pg->EndRecordListIndex;
}

// Appends to AList without clearing it. For an outer group the range already lists descendants of
// all depths, so only last-level groups are followed and no record is added twice.
void TcxDataControllerGroups::LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex) {
  TcxDataGroups* tree = Tree();
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= tree->Count()) return;
  TcxDataGroupInfo* g = tree->Items(ADataGroupIndex);
  if (g->Level == tree->LevelCount() - 1) {
    for (Integer p = g->BeginRecordListIndex; p <= g->EndRecordListIndex; ++p)
      AList.push_back(info->GetInternalRecordIndex(p));
    return;
  }
  for (Integer k = g->BeginRecordListIndex; k <= g->EndRecordListIndex && k < tree->Count(); ++k)
    if (tree->Items(k)->Level == tree->LevelCount() - 1) LoadRecordIndexes(AList, k);
}

void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<Integer>& AList, Integer ARowIndex) {
  // A data row yields all records of its group; a row without a group gives -1, and nothing is
  // added.
  LoadRecordIndexes(AList, Tree()->GetIndexByRowIndex(ARowIndex));
}

Integer TcxDataControllerGroups::GetFirstRecordIndex(Integer AParentDataGroupIndex) {
  TcxDataGroups* tree = Tree();
  // An index out of range gives -1 instead of raising, unlike GetGroupValue, which reads the group
  // through Items first.
  if (AParentDataGroupIndex < 0 || AParentDataGroupIndex >= tree->Count()) return -1;
  return FDataController->DataControllerInfo()->GetInternalRecordIndex(
      tree->GetDataRecordListIndex(tree->Items(AParentDataGroupIndex)));
}

Integer TcxDataControllerGroups::GetChildCount(Integer ADataGroupIndex) {
  return Tree()->GetChildCount(ADataGroupIndex);
}
Integer TcxDataControllerGroups::GetChildDataGroupIndex(Integer AParentDataGroupIndex, Integer AChildIndex) {
  return Tree()->GetChildIndex(AParentDataGroupIndex, AChildIndex);
}
Integer TcxDataControllerGroups::GetChildRecordIndex(Integer AParentDataGroupIndex, Integer AChildIndex) {
  // Only last-level groups hold records, so other groups and child indexes out of range give -1.
  Integer p = Tree()->GetChildRecordListIndex(AParentDataGroupIndex, AChildIndex);
  return p == -1 ? -1 : FDataController->DataControllerInfo()->GetInternalRecordIndex(p);
}
Integer TcxDataControllerGroups::GetDataGroupIndexByRowIndex(Integer ARowIndex) {
  return Tree()->GetIndexByRowIndex(ARowIndex);
}
Integer TcxDataControllerGroups::GetParentDataGroupIndex(Integer ADataGroupIndex) {
  return Tree()->GetParentIndex(ADataGroupIndex);
}
Integer TcxDataControllerGroups::GetLevel(Integer ADataGroupIndex) { return Tree()->GetLevel(ADataGroupIndex); }
Integer TcxDataControllerGroups::GetFieldGroupIndex(TcxCustomDataField* AField) {
  return FDataController->DataControllerInfo()->GroupingFieldList()->GroupIndexByField(AField);
}
Integer TcxDataControllerGroups::GetItemGroupIndex(Integer AItemIndex) {
  return GetFieldGroupIndex(FDataController->GetItemField(AItemIndex));
}
Integer TcxDataControllerGroups::GroupingItemCount() {
  return FDataController->DataControllerInfo()->GroupingFieldList()->Count();
}
Integer TcxDataControllerGroups::GetGroupingItemIndex(Integer AIndex) {
  return FDataController->DataControllerInfo()->GroupingFieldList()->GetItem(AIndex).Field->Index();
}

Variant TcxDataControllerGroups::GetGroupValue(Integer ADataGroupIndex) {
  TcxDataGroups* tree = Tree();
  TcxDataGroupInfo* g = tree->Items(ADataGroupIndex);
  // The first record speaks for the group, as all its records compare equal at this level. Where
  // the comparison ignores a difference, such as case, the value shown is that of the first one.
  return FDataController->GetComparedValue(GetFirstRecordIndex(ADataGroupIndex), tree->Fields(g->Level));
}

String TcxDataControllerGroups::GetGroupDisplayText(Integer ADataGroupIndex) {
  TcxDataGroups* tree = Tree();
  TcxDataGroupInfo* g = tree->Items(ADataGroupIndex);
  return FDataController->GetDisplayText(GetFirstRecordIndex(ADataGroupIndex), tree->Fields(g->Level)->Index());
}
