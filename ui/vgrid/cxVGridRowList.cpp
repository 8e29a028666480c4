// The grid's flat and visible row lists, rebuilt lazily after the tree changed.

#include "ui/vgrid/cxVGridRowList.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Lists.h"
#include "core/ScopeGuard.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridConsts.h"

// Keeps a flat pre-order list of the row tree and, drawn from it, the list of visible rows. An
// FCount of -1 marks both as stale: Invalidate sets it, and the accessors call CheckList, which
// rebuilds through Refresh. Changed rebuilds at once for a structural change but holds back the
// owner's RowsChanged while FLockCount is above zero. The last EndUpdate then rebuilds and
// notifies once.
QV_CLASS_IMPL(TcxVerticalGridRows, TObject)

void TcxVerticalGridRows::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, so the count can't fall below zero.
  if (FLockCount > 0 && --FLockCount == 0) Changed(true);
}

void TcxVerticalGridRows::Changed(bool AStructureChanged) {
  if (AStructureChanged) Refresh();
  if (FLockCount == 0) FOwner->RowsChanged();
}

// Pre-order step: the first child, else the next sibling of the row or of its nearest ancestor
// that has one. With A(B, C) and D under the root, B gives C, C climbs to A and gives D, and D
// gives null. It trusts Index(), so siblings must be numbered correctly.
TcxCustomRow* TcxVerticalGridRows::NextTreeRow(TcxCustomRow* ARow) const {
  if (ARow->Count() > 0) return ARow->GetRow(0);
  for (TcxCustomRow* row = ARow; row && row->ParentRow(); row = row->ParentRow()) {
    TcxCustomRow* parent = row->ParentRow();
    if (row->Index() + 1 < parent->Count()) return parent->GetRow(row->Index() + 1);
  }
  return nullptr;
}

void TcxVerticalGridRows::Refresh() {
  FList.clear();
  TcxCustomRow* root = FOwner->RootRow();
  for (TcxCustomRow* row = root && root->Count() > 0 ? root->GetRow(0) : nullptr; row; row = NextTreeRow(row))
    FList.push_back(row);
  FCount = Integer(FList.size());
  RefreshVisibleRows();
}

void TcxVerticalGridRows::RefreshVisibleRows() {
  FMaxVisibleLevel = 0;
  FVisibleRows.clear();
  for (TcxCustomRow* row : FList) {
    if (IsRowVisible(row)) {
      // The position is taken before the push, so it equals the row's place in FVisibleRows;
      // hidden rows get -1.
      row->SetVisibleIndex(Integer(FVisibleRows.size()));
      FVisibleRows.push_back(row);
      FMaxVisibleLevel = std::max(FMaxVisibleLevel, row->Level());
    } else {
      row->SetVisibleIndex(-1);
    }
  }
}

bool TcxVerticalGridRows::IsRowVisible(TcxCustomRow* ARow) const {
  if (!ARow || !ARow->Visible()) return false;
  // Parent() gives null below the root, so the root's own flags don't count.
  for (TcxCustomRow* row = ARow->Parent(); row; row = row->Parent())
    if (!row->Visible() || !row->Expanded()) return false;
  return true;
}

void TcxVerticalGridRows::CheckList() {
  if (FCount == -1) Refresh();
}

TcxCustomRow* TcxVerticalGridRows::GetRow(Integer Index) {
  CheckList();
  if (Index < 0 || Index >= FCount) cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgIndexError));
  return FList[size_t(Index)];
}

void TcxVerticalGridRows::SetRow(Integer Index, TcxCustomRow* Value) {
  CheckList();
  if (Index < 0 || Index >= FCount) cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgIndexError));
  FList[size_t(Index)] = Value;
}

TcxCustomRow* TcxVerticalGridRows::GetVisibleRow(Integer Index) {
  CheckList();
  if (Index < 0 || Index >= GetVisibleRowCount()) throw EListError(Format(SListIndexError, {Index}));
  return FVisibleRows[size_t(Index)];
}

Integer TcxVerticalGridRows::IndexOf(TcxCustomRow* ARow) {
  CheckList();
  auto it = std::find(FList.begin(), FList.end(), ARow);
  return it == FList.end() ? -1 : Integer(it - FList.begin());
}

void TcxVerticalGridRows::Add(TcxCustomRow* ARow) {
  if (!ARow) return;
  FOwner->RootRow()->AppendChild(ARow);
  Invalidate();
}

void TcxVerticalGridRows::AddChild(TcxCustomRow* AParent, TcxCustomRow* ARow) {
  if (!ARow) return;
  if (!AParent) AParent = FOwner->RootRow();
  AParent->AppendChild(ARow);
  Invalidate();
}

void TcxVerticalGridRows::Remove(TcxCustomRow* ARow) {
  // Erased at once, without a rebuild, so neither list keeps a pointer to a row about to go.
  auto it = std::find(FList.begin(), FList.end(), ARow);
  if (it != FList.end()) FList.erase(it);
  it = std::find(FVisibleRows.begin(), FVisibleRows.end(), ARow);
  if (it != FVisibleRows.end()) FVisibleRows.erase(it);
  Invalidate();
}

void TcxVerticalGridRows::Clear() {
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  // The focus is dropped while the focused row still exists.
  FOwner->SetFocusedRow(nullptr);
  FOwner->RootRow()->FreeChildren();
  Invalidate();
}

void TcxVerticalGridRows::RestoreDefaults() {
  CheckList();
  // Walks a copy, because a row's change notification may lead to a rebuild of FList.
  for (TcxCustomRow* row : std::vector<TcxCustomRow*>(FList)) row->RestoreDefaults();
}

TcxCustomRow* TcxVerticalGridRows::FindByID(Integer AID) {
  if (AID == -1) return FOwner->RootRow();
  CheckList();
  for (TcxCustomRow* row : FList)
    if (row->ID() == AID) return row;
  return nullptr;
}

TcxCustomRow* TcxVerticalGridRows::FindByLoadedID(Integer AID) {
  if (AID == -1) return FOwner->RootRow();
  CheckList();
  for (TcxCustomRow* row : FList)
    if (row->LoadedID() == AID) return row;
  return nullptr;
}

void TcxVerticalGridRows::AssignRows(TcxVerticalGridRows* ASource) {
  if (!ASource) cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgAssignRowsError));
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  // Clear's own lock nests in this one, so the owner hears nothing until the copy is complete.
  Clear();
  TcxCustomRow* sourceRoot = ASource->FOwner->RootRow();
  for (Integer i = 0; i < sourceRoot->Count(); ++i) CopyRowTree(sourceRoot->GetRow(i), FOwner->RootRow());
}

void TcxVerticalGridRows::CopyRowTree(TcxCustomRow* ASource, TcxCustomRow* ANewParent) {
  TcxCustomRow* row = FOwner->AddChild(ANewParent == FOwner->RootRow() ? nullptr : ANewParent, ASource->ClassType());
  // Replaces the ID drawn on joining this grid, so a search by the source row's ID finds its copy.
  row->FID = ASource->ID();
  row->Assign(ASource);
  for (Integer i = 0; i < ASource->Count(); ++i) CopyRowTree(ASource->GetRow(i), row);
}
