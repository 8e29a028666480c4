// The focused row and cell of the vertical grid.

#include "ui/vgrid/cxVGridController.h"

#include "core/ScopeGuard.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridHitTest.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridViewInfo.h"

QV_CLASS_IMPL(TcxvgController, TcxCustomControlController)

TcxvgController::TcxvgController(TcxEditingControl* AOwner)
    : TcxCustomControlController(AOwner),
      FScroller(std::make_unique<TcxvgScroller>(AOwner)) {}

TcxvgController::~TcxvgController() = default;

TcxvgHitTest* TcxvgController::HitTest() const { return static_cast<TcxvgHitTest*>(HitTestController()); }

TcxCustomVerticalGrid* TcxvgController::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(EditingControl());
}

void TcxvgController::Clear() {
  TcxCustomControlController::Clear();
  FEditingController->SetEditingItem(nullptr);
  FFocusedItem = nullptr;
  FFocusedRow = nullptr;
  FCellIndex = -1;
}

void TcxvgController::SaveLayout() {
  FScroller->SaveLayout();
  FSaveFocusedRow = FFocusedRow;
  FSaveCellIndex = FCellIndex;
}

void TcxvgController::RestoreLayout() {
  FScroller->RestoreLayout();
  TcxCustomRow* row = FSaveFocusedRow;
  FSaveFocusedRow = nullptr;
  // A row freed meanwhile has left the grid's list.
  if (!row || VerticalGrid()->Rows()->IndexOf(row) < 0) return;
  FFocusedRow = row;
  FCellIndex = FSaveCellIndex;
  FFocusedItem = row->GetEditContainer(FCellIndex);
}

void TcxvgController::FocusRowCell(TcxCustomRow* ARow, Integer ACellIndex) {
  if (VerticalGrid()->IsDesigning()) return;
  if (ARow && !ARow->IsFocusable()) return;
  const Integer count = ARow ? ARow->GetEditContainerCount() : 0;
  if (ACellIndex < 0 || ACellIndex >= count) ACellIndex = 0;
  if (count > 0 && !ARow->GetEditContainer(ACellIndex)->IsFocusable()) {
    ACellIndex = 0;
    for (Integer i = 0; i < count; ++i)
      if (ARow->GetEditContainer(i)->IsFocusable()) {
        ACellIndex = i;
        break;
      }
  }
  if (ARow == FFocusedRow && ACellIndex == FCellIndex) return;
  {
    FLockUpdate = true;
    auto unlock = ScopeExit([this] {
      FLockUpdate = false;
      PostCheckEdit();
    });
    TcxCustomInplaceEditContainer* item = count > 0 ? ARow->GetEditContainer(ACellIndex) : nullptr;
    if (item != FocusedItem()) SetFocusedItem(item);
  }
  ApplyFocusedRow(ARow, ACellIndex);
}

void TcxvgController::ApplyFocusedRow(TcxCustomRow* ARow, Integer ACellIndex) {
  TcxCustomRow* prevRow = FFocusedRow;
  const Integer prevCell = FCellIndex;
  if (ARow != FFocusedRow) {
    FFocusedRow = ARow;
    FCellIndex = ARow ? ACellIndex : -1;
    // Only the two rows are laid out again while the rest of the layout stands.
    if (auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
        viewInfo && !viewInfo->GetState(cvis_IsDirty))
      viewInfo->ChangeFocusedRow(ARow, prevRow);
  } else if (ACellIndex != FCellIndex) {
    FCellIndex = ARow ? ACellIndex : -1;
    RefreshFocusedRow();
  }
  MakeFocusedItemVisible();
  if (prevRow != FFocusedRow || prevCell != FCellIndex) VerticalGrid()->FireItemChanged(prevRow, prevCell);
  if (!VerticalGrid()->IsLocked()) {
    PostCheckEdit();
    CheckEdit();
  }
}

TcxEditCellViewInfo* TcxvgController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) {
  auto* edit = dynamic_cast<TcxCellEdit*>(AItem);
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
  if (!edit || !viewInfo || edit->Row() != FFocusedRow) return nullptr;
  TcxCustomRowViewInfo* rowViewInfo = viewInfo->GetRowViewInfo(FFocusedRow);
  return rowViewInfo ? rowViewInfo->GetRowValueInfo(FocusedRecordIndex(), edit->CellIndex()) : nullptr;
}

void TcxvgController::RefreshFocusedRow() { VerticalGrid()->LayoutChanged(); }

void TcxvgController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (grid->IsLoading() || grid->IsDestroying()) return;
  CancelIncSearching();
  CancelCheckEdit();
  if (FLockUpdate) return;
  TcxCustomRow* row;
  Integer cell;
  if (auto* edit = dynamic_cast<TcxCellEdit*>(FocusedItem())) {
    row = edit->Row();
    cell = edit->CellIndex();
  } else {
    row = FFocusedRow && !FFocusedRow->ComponentState().Contains(csDestroying) ? FFocusedRow : nullptr;
    cell = APrevFocusedItem ? -1 : FCellIndex;
  }
  ApplyFocusedRow(row, cell);
}

void TcxvgController::MakeFocusedItemVisible() {
  if (FLockUpdate || !FFocusedRow) return;
  MakeRecordVisible(FocusedRecordIndex());
  MakeRowVisible(FFocusedRow);
}

void TcxvgController::MakeRowVisible(TcxCustomRow* ARow) {
  if (!ARow) return;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (!grid->IsRowVisible(ARow)) {
    grid->BeginUpdate();
    auto unlock = ScopeExit([grid] { grid->EndUpdate(); });
    for (TcxCustomRow* row = ARow->Parent(); row; row = row->Parent()) {
      row->SetVisible(true);
      row->SetExpanded(true);
    }
  }
  FScroller->SetRowVisible(ARow);
}

void TcxvgController::MakeRecordVisible(Integer AIndex) { FScroller->SetRecordVisible(AIndex); }

TCursor TcxvgController::GetCursor(Integer X, Integer Y) {
  if (!VerticalGrid()->IsDesigning()) {
    TcxvgHitTest* hitTest = HitTest();
    if (hitTest->HitPoint() != TPoint{X, Y}) hitTest->SetHitPoint(TPoint{X, Y});
    const TCursor cursor = hitTest->GetCurrentCursor();
    if (cursor != crDefault) return cursor;
  }
  return TcxCustomControlController::GetCursor(X, Y);
}

void TcxvgController::InitScrollBarsParameters() {
  if (VerticalGrid()->HandleAllocated()) FScroller->InitScrollBarsParameters();
}

void TcxvgController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  FScroller->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

bool TcxvgController::GetImmediateEditor() {
  TcxvgOptionsBehavior* behavior = VerticalGrid()->OptionsBehavior();
  return behavior->ImmediateEditor() || behavior->AlwaysShowEditor();
}

bool TcxvgController::GetAlwaysShowEditor() { return VerticalGrid()->OptionsBehavior()->AlwaysShowEditor(); }

bool TcxvgController::GetCancelEditingOnExit() {
  const TcxDataControllerEditState state = DataController()->EditState();
  return !state.Contains(dceEdit) && !state.Contains(dceModified);
}
