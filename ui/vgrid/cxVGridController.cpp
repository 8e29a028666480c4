// The vertical grid's controller: focus, keys, mouse, row tracking, sizing
// and row dragging.

#include "ui/vgrid/cxVGridController.h"

#include "ui/foundation/cxGeometry.h"
#include "ui/vgrid/cxVGridCustomizing.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerItems.h"
#include "ui/vgrid/cxInplaceContainerViewInfo.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridHitTest.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// Turns keyboard, mouse and drag input on the grid into changes of the focused row and cell, of
// scroll position, of sizes and of the row tree. Focus moves asked for by row go through
// FocusRowCell, those that begin with an item arrive in FocusedItemChanged, and both end in
// ApplyFocusedRow, which scrolls, fires the change event and deals with the editor. FLockUpdate
// keeps the two paths from running into each other. A press settles in DoMouseDown whether later
// moves track rows or may drag one. FDragRow, FResizeKind and FSizingValue then carry a drag or a
// sizing until its end handler resets the state.
QV_CLASS_IMPL(TcxvgController, TcxCustomControlController)

TcxvgController::TcxvgController(TcxEditingControl* AOwner)
    : TcxCustomControlController(AOwner,
                                 [](TcxCustomControlController* AController) -> TcxCustomCellNavigator* {
                                   return new TcxvgCellNavigator(AController);
                                 }),
      FScroller(std::make_unique<TcxvgScroller>(AOwner)) {}

TcxvgController::~TcxvgController() { StopRowTrackingScroll(); }

TcxvgHitTest* TcxvgController::HitTest() const { return static_cast<TcxvgHitTest*>(HitTestController()); }

TcxCustomVerticalGrid* TcxvgController::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(EditingControl());
}

TcxvgCustomViewInfo* TcxvgController::ViewInfo() const {
  // The answer is null when the view info is absent or of another type, so callers test it before
  // laying anything out.
  return dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
}

// The focus fields are written directly instead of through FocusRowCell, so FireItemChanged is not
// called from here. A cell index of -1 goes with having no focused row.
void TcxvgController::Clear() {
  StopRowTrackingScroll();
  FTrackingEnabled = false;
  FDragRow = nullptr;
  TcxCustomControlController::Clear();
  FEditingController->SetEditingItem(nullptr);
  FFocusedItem = nullptr;
  FFocusedRow = nullptr;
  FCellIndex = -1;
}

void TcxvgController::SaveLayout() {
  if (!VerticalGrid()->SubClassesCreated()) return;
  FSaveSeparatorPos = VerticalGrid()->OptionsView()->RowHeaderWidth();
  FScroller->SaveLayout();
  FSaveFocusedRow = FFocusedRow;
  FSaveCellIndex = FCellIndex;
}

void TcxvgController::RestoreLayout() {
  FScroller->RestoreLayout();
  // From now on the header width is kept within the client again.
  if (TcxvgCustomViewInfo* viewInfo = ViewInfo()) viewInfo->SetLockDividerPos(false);
  // A negative saved width counts as none saved and leaves the option as it is.
  if (FSaveSeparatorPos >= 0) VerticalGrid()->OptionsView()->SetRowHeaderWidth(FSaveSeparatorPos);
  TcxCustomRow* row = FSaveFocusedRow;
  // Cleared at once, so that a second restore without a save in between does not bring an old row
  // back.
  FSaveFocusedRow = nullptr;
  // A row freed meanwhile has left the grid's list. The row comes back with
  // its own cell, not the first: a new view info must not move the focus
  // within a multi-editor row.
  if (row && VerticalGrid()->Rows()->IndexOf(row) >= 0) {
    // Set directly, since the application sees no change of focus here: the row and cell are those
    // it had before, and FireItemChanged is not called.
    FFocusedRow = row;
    FCellIndex = FSaveCellIndex;
    FFocusedItem = row->GetEditContainer(FCellIndex);
  }
  MakeFocusedRecordVisible();
}

// Moves the focus to a row and one of its cells; a null row takes the focus away. At design time,
// or for a row that cannot have the focus, everything stays as it was.
void TcxvgController::FocusRowCell(TcxCustomRow* ARow, Integer ACellIndex) {
  if (VerticalGrid()->IsDesigning()) return;
  if (ARow && !ARow->IsFocusable()) return;
  const Integer count = ARow ? ARow->GetEditContainerCount() : 0;
  // Callers may pass the cell index of the row they come from: index 2 carried into a row with a
  // single cell becomes 0. A row without cells also ends up with 0.
  if (ACellIndex < 0 || ACellIndex >= count) ACellIndex = 0;
  // A cell that cannot have the focus gives way to the first one that can. With only cell 2
  // focusable, a request for cell 1 ends at 2; when none is focusable, 0 stands.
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
    // While this is set, FocusedItemChanged stops short of ApplyFocusedRow and
    // MakeFocusedItemVisible does nothing. The call after this block then applies row and cell
    // together, once, even for a row that has no item to derive them from.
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

// Takes over the row and cell, refreshes the rows concerned, scrolls, fires the event and only
// then turns to the editor. The editor comes last because it needs a cell that is already in view.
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
  // The handler gets the pair left behind: going from cell 1 of one row to cell 0 of another
  // passes the first row and 1.
  if (prevRow != FFocusedRow || prevCell != FCellIndex) VerticalGrid()->FireItemChanged(prevRow, prevCell);
  // Under an update lock the editor is left alone, and a pending FForceShowEditor stays set.
  if (VerticalGrid()->IsLocked()) return;
  PostCheckEdit();
  // KeyDown sets this for an Enter that goes to the next cell. It is reset before the editor
  // opens, so one key press forces one editor.
  if (FForceShowEditor) {
    FForceShowEditor = false;
    FEditingController->ShowEdit(FocusedItem());
  } else {
    CheckEdit();
  }
}

// Finds the laid-out cell of an item in the focused record. The result is null for an item that is
// not a cell edit, for one outside the focused row, and for a row that has no view info.
TcxEditCellViewInfo* TcxvgController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) {
  auto* edit = dynamic_cast<TcxCellEdit*>(AItem);
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
  if (!edit || !viewInfo || edit->Row() != FFocusedRow) return nullptr;
  TcxCustomRowViewInfo* rowViewInfo = viewInfo->GetRowViewInfo(FFocusedRow);
  return rowViewInfo ? rowViewInfo->GetRowValueInfo(FocusedRecordIndex(), edit->CellIndex()) : nullptr;
}

void TcxvgController::UpdateRecord(Integer ARecordIndex) {
  TcxCustomControlController::UpdateRecord(ARecordIndex);
  if (!VerticalGrid()->IsLocked()) ViewInfo()->UpdateRecord(ARecordIndex);
}

void TcxvgController::RefreshFocusedRow() {
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
  // Without a standing layout there is no place to lay the row out in.
  if (!FFocusedRow || !viewInfo || viewInfo->GetState(cvis_IsDirty)) {
    VerticalGrid()->LayoutChanged();
    return;
  }
  FFocusedRow->UpdateViewInfo();
}

void TcxvgController::RefreshLayout() { FScroller->RequestRangeCheck(); }

// Posts when any one of the edit, insert or modified states is set; otherwise the data controller
// is not touched.
void TcxvgController::PostPendingEdit() {
  TcxCustomDataController* data = DataController();
  const TcxDataControllerEditState state = data->EditState();
  if (state.Contains(dceEdit) || state.Contains(dceInsert) || state.Contains(dceModified)) data->Post();
}

// Handles a focus change that starts from an item: row and cell are read from the item and handed
// to ApplyFocusedRow.
void TcxvgController::FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (grid->IsLoading() || grid->IsDestroying()) return;
  if (!FLockIncSearch) CancelIncSearching();
  // Posting and cancelling come before the FLockUpdate test, so that moves begun by FocusRowCell,
  // which holds that lock, go through them too.
  if (APrevFocusedItem && PostsOnItemChange()) PostPendingEdit();
  CancelCheckEdit();
  if (FLockUpdate) return;
  TcxCustomRow* row;
  Integer cell;
  if (auto* edit = dynamic_cast<TcxCellEdit*>(FocusedItem())) {
    row = edit->Row();
    cell = edit->CellIndex();
  } else {
    // With no cell focused the row itself keeps the focus, unless it is being destroyed and its
    // pointer must not be held on to. If a cell has just lost the focus, the index goes to -1;
    // without a previous item it stays.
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

// Brings a row into view, opening its ancestors first if need be. The row's own Visible is not
// changed, which is why DropRow sets it before calling this.
void TcxvgController::MakeRowVisible(TcxCustomRow* ARow) {
  if (!ARow) return;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  if (!grid->IsRowVisible(ARow)) {
    // The lock ends with this block, so the scroller below is asked for the row only after the
    // ancestors' changes have been released together.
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
    // Any cursor but the default belongs to a part of the grid; the default leaves the choice to
    // the base class.
    if (cursor != crDefault) return cursor;
  }
  return TcxCustomControlController::GetCursor(X, Y);
}

void TcxvgController::InitScrollBarsParameters() {
  // reached from the control's base constructor too, before it is a grid
  if (EditingControl()->HandleAllocated()) FScroller->InitScrollBarsParameters();
}

void TcxvgController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  FScroller->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

bool TcxvgController::GetImmediateEditor() {
  TcxvgOptionsBehavior* behavior = VerticalGrid()->OptionsBehavior();
  return behavior->ImmediateEditor() || behavior->AlwaysShowEditor();
}

bool TcxvgController::GetAlwaysShowEditor() { return VerticalGrid()->OptionsBehavior()->AlwaysShowEditor(); }

// A record in edit or already modified is not cancelled when the focus leaves, so typed values are
// not thrown away.
bool TcxvgController::GetCancelEditingOnExit() {
  const TcxDataControllerEditState state = DataController()->EditState();
  return !state.Contains(dceEdit) && !state.Contains(dceModified);
}

// ---- focus -------------------------------------------------------------------------------------

void TcxvgController::FocusFirstRowIfNone() {
  if (!FFocusedRow) FocusRowCell(VerticalGrid()->FirstVisibleRow(), 0);
}

void TcxvgController::ControlFocusChanged() {
  // The first row gets the focus before the base class reacts, so that it finds a focused row to
  // work with.
  if (Focused() && !FFocusedRow) FocusFirstRowIfNone();
  TcxCustomControlController::ControlFocusChanged();
}

// ---- keys --------------------------------------------------------------------------------------

bool TcxvgController::IsExpandable(TShiftState AShift) {
  // An open editor keeps the keys unless Ctrl hands them to the grid.
  return VerticalGrid()->OptionsView()->ShowButtons() && FFocusedRow && FFocusedRow->Options()->ShowExpandButton() &&
         FFocusedRow->HasChildren() && (!IsEditing() || AShift.Contains(ssCtrl));
}

// Searches from the neighbour of the current cell to the end of the row. With three cells and cell
// 1 focused, forward tries 2 and backward tries 0. From index -1, forward starts at cell 0 and
// backward finds nothing.
bool TcxvgController::HasCellInDirection(bool AForward) {
  if (!FFocusedRow) return false;
  const Integer count = FFocusedRow->GetEditContainerCount();
  if (count < 2) return false;
  for (Integer i = FCellIndex + (AForward ? 1 : -1); i >= 0 && i < count; i += AForward ? 1 : -1) {
    TcxCustomInplaceEditContainer* cell = FFocusedRow->GetEditContainer(i);
    if (cell->IsFocusable() && cell->IsTabStop()) return true;
  }
  return false;
}

// A zero Key ends the handling of the key-down only. Windows sends the character of keys such as
// VK_ADD separately, hence the extra flag.
void TcxvgController::EatKey(Word& Key) {
  SetEatKeyPress(true);
  Key = 0;
}

void TcxvgController::KeyDown(Word& Key, TShiftState Shift) {
  // Both flags are worked out afresh for each key and before the base call, because the focus move
  // made there reaches ApplyFocusedRow, which reads FForceShowEditor.
  FForceShowEditor = Key == VK_RETURN && GetGoToNextCellOnEnter();
  FProcessMultiEditorRow = FFocusedRow && FFocusedRow->GetEditContainerCount() > 0 &&
                           dynamic_cast<TcxCustomMultiEditorRow*>(FFocusedRow) &&
                           (FForceShowEditor || (Key == VK_TAB && GetGoToNextCellOnTab()));
  // Left and Right reach the navigator only to move inside a multi-editor row.
  if ((Key == VK_LEFT || Key == VK_RIGHT) && !HasCellInDirection(Key == VK_RIGHT) && !ShowsSeveralRecords()) {
    // Right expands and Left collapses. The key is eaten even if the row cannot expand, so the
    // base call below receives 0.
    if (IsExpandable(Shift)) FFocusedRow->SetExpanded(Key == VK_RIGHT);
    EatKey(Key);
  }
  TcxCustomControlController::KeyDown(Key, Shift);
  switch (Key) {
    case VK_INSERT:
      // Shift+Insert, the usual paste key on Windows, does not insert a record.
      if (!Shift.Contains(ssShift) && AllowsInserting(true)) {
        InsertRecord();
        Key = 0;
      }
      break;
    case VK_DELETE:
      // The shift state is compared as a whole, so Delete with Shift, the usual cut key on
      // Windows, does not delete the record.
      if ((Shift == TShiftState{} || Shift == TShiftState{ssCtrl}) && CanHandleDeleteRecordKey() &&
          AllowsDeleting(true)) {
        DeleteSelection();
        Key = 0;
      }
      break;
    case VK_MULTIPLY:
      if (IsExpandable(Shift)) {
        FFocusedRow->Expand(true);
        EatKey(Key);
      }
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      if (IsExpandable(Shift)) {
        FFocusedRow->SetExpanded(Key == VK_ADD);
        EatKey(Key);
      }
      break;
    default: break;
  }
}

// Claims Ctrl with the numeric keypad's expand keys while an editor is open, matching
// IsExpandable, which lets those keys through in the same case.
bool TcxvgController::HandlesKeyItself(Word Key, TShiftState Shift) {
  if (TcxCustomControlController::HandlesKeyItself(Key, Shift)) return true;
  return IsEditing() && Shift.Contains(ssCtrl) && (Key == VK_MULTIPLY || Key == VK_ADD || Key == VK_SUBTRACT);
}

void TcxvgController::DoNextPage(bool AForward, TShiftState Shift) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  // Without a visible row the clamp below would get an upper bound of -1, under its lower bound of
  // 0, which std::clamp does not allow.
  if (!viewInfo || !grid->HasVisibleRows()) return;
  TcxCustomRow* row;
  if (Shift.Contains(ssCtrl)) {
    row = AForward ? grid->LastVisibleRow() : grid->FirstVisibleRow();
  } else {
    // The scroller's count is the size of a page, the view info's is the total. With 20 visible
    // rows, a page of 8 and the focus at index 15, a page down asks for 23 and gets 19. Without a
    // focused row, counting starts at 0.
    Integer index = FFocusedRow ? FFocusedRow->VisibleIndex() : 0;
    index += AForward ? FScroller->VisibleRowCount() : -FScroller->VisibleRowCount();
    row = viewInfo->GetVisibleRow(std::clamp(index, 0, viewInfo->VisibleRowCount() - 1));
  }
  FocusRowCell(row, 0);
  // Needed besides the focus call, which returns early when the row already has the focus or
  // cannot have it.
  MakeRowVisible(row);
}

// ---- mouse -------------------------------------------------------------------------------------

void TcxvgController::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxvgHitTest* hitTest = HitTest();
  bool rowSizing;
  // A press that begins a sizing closes the editor and goes no further, so it neither moves the
  // focus nor starts tracking.
  if (grid->DragAndDropState() != ddsNone && hitTest->IsAtSizingArea(rowSizing)) {
    FEditingController->HideEdit(true);
    return;
  }
  // Read before the base call, since focusing a cell there can scroll the rows.
  const Integer top = FScroller->TopVisibleRowIndex();
  TcxCustomControlController::DoMouseDown(Button, Shift, X, Y);
  // A press that scrolled cannot start a row drag.
  FWasScroll = top != FScroller->TopVisibleRowIndex();
  // The press's own point: the mouse may have gone on to another row before
  // the press is read, and the row pressed is the one a drag takes.
  hitTest->SetHitPoint(TPoint{X, Y});
  bool onEditorPart = false;
  if (TcxEditCellViewInfo* cell = hitTest->EditCellViewInfo(); cell && cell->ViewInfo)
    onEditorPart = cell->ViewInfo->IsHotTrack(hitTest->HitPoint());
  // Tracking means that moving with the left button held focuses the rows passed over. It is ruled
  // out on expand buttons, on empty space, on active parts of an editor and in automatic drag
  // mode, where the same movement drags the row.
  FTrackingEnabled = Button == mbLeft && grid->DragMode() == dmManual && !FWasScroll && !hitTest->HitAtEmpty() &&
                     !hitTest->HitAtButton() && grid->OptionsBehavior()->RowTracking() && grid->MouseCapture() &&
                     !onEditorPart;
  // Tracking and dragging exclude each other: a row is remembered for dragging only when this
  // press does not track.
  if (hitTest->CanMoveRow() && !FTrackingEnabled) FDragRow = hitTest->HitRow();
}

void TcxvgController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxvgHitTest* hitTest = HitTest();
  TcxCustomRow* row = hitTest->HitRow();
  // The form designer's selection follows the pressed row, or the grid.
  if (grid->IsDesigning())
    if (TcxCustomDesignSelectionHelper* helper = grid->DesignSelectionHelper())
      helper->Select(row ? static_cast<TPersistent*>(row) : grid, Shift);
  bool toggle =
      row && row->Options()->ShowExpandButton() &&
      (hitTest->HitAtButton() || (Shift.Contains(ssDouble) && hitTest->HitAtCaption() && row->HasVisibleChildren()));
  // A value cell is focused by the press processing with its editor.
  if (FResizeKind == rkNone && row && row->IsFocusable() && !hitTest->IsItemEditCell()) {
    // A negative index means the press was not on a value. The focused row then keeps its current
    // cell, and another row starts at cell 0.
    Integer cell = hitTest->HitCellIndex();
    if (cell < 0) cell = row == FFocusedRow ? FCellIndex : 0;
    FocusRowCell(row, cell);
    // The focus change fires an event whose handler may have removed the row, so the list is
    // searched for the pointer before the row is used again.
    toggle = toggle && grid->Rows()->IndexOf(row) >= 0;
  }
  if (!toggle) return;
  row->SetExpanded(!row->Expanded());
  if (row->Expanded()) {
    FScroller->SetRowMaxVisible(row);
  } else if (FFocusedRow && !grid->IsRowVisible(FFocusedRow)) {
    // Collapsing has hidden the focused row. The focus goes to its nearest visible ancestor, or to
    // no row if that one cannot have it.
    TcxCustomRow* parent = FFocusedRow->Parent();
    while (parent && !grid->IsRowVisible(parent)) parent = parent->Parent();
    FocusRowCell(parent && parent->IsFocusable() ? parent : nullptr, 0);
  }
}

void TcxvgController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomControlController::MouseMove(Shift, X, Y);
  TrackRowAtPoint(Shift, X, Y);
}

void TcxvgController::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  StopRowTrackingScroll();
  FTrackingEnabled = false;
  TcxCustomControlController::DoMouseUp(Button, Shift, X, Y);
}

void TcxvgController::HandleCancelMouseOperations() {
  StopRowTrackingScroll();
  FTrackingEnabled = false;
  TcxCustomControlController::HandleCancelMouseOperations();
}

// ---- row tracking ------------------------------------------------------------------------------

bool TcxvgController::CanTrackRows(TShiftState AShift) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  // Asked again at every move and not just at the press, because a drag or an update lock may have
  // begun since.
  return FTrackingEnabled && AShift.Contains(ssLeft) && grid->DragAndDropState() == ddsNone && !grid->Dragging() &&
         !grid->IsLocked();
}

void TcxvgController::TrackRowAtPoint(TShiftState AShift, Integer X, Integer Y) {
  if (!CanTrackRows(AShift)) return;
  TcxvgHitTest* hitTest = HitTest();
  TcxCustomRow* row = hitTest->HitRow();
  if (row && row->IsFocusable()) {
    StopRowTrackingScroll();
    // Over a header the cell index can be negative; FocusRowCell turns that into 0.
    FocusRowCell(row, hitTest->HitCellIndex());
    return;
  }
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  // Beside the rows, the row at the mouse's height is taken and the current cell kept, so tracking
  // goes on when the mouse strays sideways.
  if (!row)
    for (TcxCustomRowViewInfo* rowViewInfo : viewInfo->RowsViewInfo()) {
      const TRect& R = rowViewInfo->RowRect();
      const bool inRow = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
      if (inRow || (Y >= R.Top && Y < R.Bottom && rowViewInfo->Row()->IsFocusable())) {
        StopRowTrackingScroll();
        FocusRowCell(rowViewInfo->Row(), FCellIndex);
        return;
      }
    }
  const TRect& client = viewInfo->ClientRect();
  if (Y < client.Top)
    StartRowTrackingScroll(false);
  else if (Y >= client.Bottom)
    StartRowTrackingScroll(true);
}

void TcxvgController::StartRowTrackingScroll(bool ADown) {
  // The direction is updated even when the timer already runs, so a mouse going from below the
  // client area to above it turns the scrolling round.
  FScrollDown = ADown;
  if (FScrollTimer) return;
  FScrollTimer = std::make_unique<TTimer>(nullptr);
  FScrollTimer->SetInterval(5);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxvgController::RowTrackingTimer));
}

void TcxvgController::StopRowTrackingScroll() { FScrollTimer.reset(); }

// Each tick moves the focus by one focusable row, and the scrolling follows from that. At either
// end no row is found and the focus stays, while the timer runs on until StopRowTrackingScroll.
void TcxvgController::RowTrackingTimer(TObject*) {
  if (!FFocusedRow) return;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxCustomRow* row = FFocusedRow;
  do row = FScrollDown ? grid->NextVisibleRow(row) : grid->PrevVisibleRow(row);
  while (row && !row->IsFocusable());
  if (row) FocusRowCell(row, FCellIndex);
}

// ---- sizing and row dragging ------------------------------------------------------------------

bool TcxvgController::StartDragAndDrop(const TPoint& P) {
  HitTest()->SetHitPoint(P);
  bool rowSizing;
  return HitTest()->IsAtSizingArea(rowSizing);
}

void TcxvgController::EndDragAndDrop(bool Accepted) {
  TcxCustomControlController::EndDragAndDrop(Accepted);
  // GetDragAndDropObjectClass picks a new kind only from rkNone, and MouseDown focuses rows only
  // then, so a finished sizing must not leave its kind behind.
  FResizeKind = rkNone;
  FSizingRow = nullptr;
}

// Refuses a drag from a value cell while the record has unposted changes, and any drag whose press
// scrolled the grid.
bool TcxvgController::AllowsDragStart(Integer X, Integer Y) {
  TcxvgHitTest* hitTest = HitTest();
  hitTest->SetHitPoint(TPoint{X, Y});
  if (hitTest->HitAtValue() && DataController()->EditState().Contains(dceModified)) return false;
  return !FWasScroll && hitTest->CanMoveRow();
}

// Recognises a drag of this grid's own row. FDragObject and FDragRow are both cleared in
// DoEndDrag, so after that the answer is no.
bool TcxvgController::IsInternalRowDrag(TObject* ASource) {
  // The framework hands a control's drag on as the control itself.
  auto* drag = dynamic_cast<TcxvgDragRowObject*>(FDragObject);
  return drag && FDragRow && (ASource == drag || ASource == VerticalGrid()) && drag->Row() == FDragRow &&
         VerticalGrid()->DragMode() == dmAutomatic;
}

void TcxvgController::DoStartDrag(TDragObject*& DragObject) {
  TcxCustomControlController::DoStartDrag(DragObject);
  // Taken after the base call, which receives the pointer by reference and may have replaced the
  // object.
  FDragObject = DragObject;
  FAutoScrollObject = std::make_unique<TcxControllerAutoScrollingObject>(this);
  FAutoScrollObject->SetBoundsParams(VerticalGrid()->ClientBounds(), false, 1, true);
  HitTest()->SetHitPoint(VerticalGrid()->ScreenToClient(cxControls::ReadCursorPosition()));
  TcxVerticalGridCustomizing* customizing = VerticalGrid()->Customizing();
  const bool formVisible = customizing && customizing->Visible();
  // Remembers whether the drag began over the customization form; HideDraggedRow does not hide a
  // row that came from there.
  FDragFromCustomizingForm =
      formVisible && cxGeometry::IsPointInRect(customizing->Form()->BoundsRect(), cxControls::ReadCursorPosition().X,
                                               cxControls::ReadCursorPosition().Y);
  if (formVisible && FDragRow) {
    if (FDragRow->InheritsFrom(TcxCategoryRow::StaticClass()))
      customizing->MakeCategorySheetVisible();
    else
      customizing->MakeRowSheetVisible();
  }
}

void TcxvgController::DoDragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TcxCustomControlController::DoDragOver(Source, X, Y, State, Accept);
  // An application's handler that refused has the last word.
  if (!IsInternalRowDrag(Source) || (VerticalGrid()->OnDragOver() && !Accept)) return;
  TcxvgHitTest* hitTest = HitTest();
  hitTest->SetHitPoint(TPoint{X, Y});
  TcxCustomRow* target = hitTest->HitRow();
  // Only the empty area and the header of another row accept the drop. Value cells refuse it, and
  // so do the dragged row and its descendants, as DropRow would.
  Accept = hitTest->HitAtEmpty() ||
           (hitTest->HitAtRowHeader() && target && target != FDragRow && !FDragRow->IsParent(target));
}

void TcxvgController::DoDragDrop(TObject* Source, Integer X, Integer Y) {
  TcxCustomControlController::DoDragDrop(Source, X, Y);
  if (!IsInternalRowDrag(Source)) return;
  TcxvgHitTest* hitTest = HitTest();
  hitTest->SetHitPoint(TPoint{X, Y});
  if (hitTest->HitAtEmpty() || hitTest->HitRow())
    DropRow(hitTest);
  else
    HideDraggedRow(hitTest);
}

namespace cxVGridController {

// Hides a row for the form: descendants that may not go there first move up
// to the row's own level, those that may are hidden the same way.
void HideRowForForm(TcxCustomRow* ARow) {
  // The children are copied first, because both loops take rows out of the list they would
  // otherwise be walking.
  std::vector<TcxCustomRow*> children;
  for (Integer i = 0; i < ARow->Count(); ++i) children.push_back(ARow->GetRow(i));
  for (TcxCustomRow* child : children)
    if (child->Options()->CanMovedToCustomizationForm()) HideRowForForm(child);
  // Collected again because the recursion has changed the list: hidden children are gone, and
  // their own children that must stay shown have moved up into this row. They now move up once
  // more, to this row's parent.
  children.clear();
  for (Integer i = 0; i < ARow->Count(); ++i) children.push_back(ARow->GetRow(i));
  for (TcxCustomRow* child : children) child->SetParent(ARow->Parent());
  ARow->SetVisible(false);
  // A null parent puts the row at the top level, so a hidden row no longer depends on the branch
  // it came from.
  ARow->SetParent(nullptr);
}

}  // namespace cxVGridController

void TcxvgController::HideDraggedRow(TcxvgHitTest* AHitTest) {
  TcxCustomRow* row = FDragRow;
  if (FDragFromCustomizingForm || !AHitTest->HitAtCustomize() || !row || !row->Options()->CanMovedToCustomizationForm())
    return;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  {
    grid->BeginUpdate();
    auto unlock = ScopeExit([grid] { grid->EndUpdate(); });
    cxVGridController::HideRowForForm(row);
    // The focus is taken away because the row that held it may be among those just hidden.
    SetFocusedRow(nullptr);
  }
  // The form is told only after the update has ended, when the tree has its final shape.
  if (grid->Customizing()) grid->Customizing()->RowsModified();
}

// The part of the target that was hit decides the place: the empty area makes the row last at the
// top level, a caption makes it a child of the target, and the rest of the header makes it a
// sibling.
void TcxvgController::DropRow(TcxvgHitTest* AHitTest) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxCustomRow* row = FDragRow;
  TcxCustomRow* target = AHitTest->HitRow();
  // A row never goes under itself or its own descendants.
  if (target && (target == row || row->IsParent(target))) return;
  grid->BeginUpdate();
  auto unlock = ScopeExit([grid] { grid->EndUpdate(); });
  if (AHitTest->HitAtEmpty()) {
    row->SetParent(nullptr);
    // The row already counts as a child of the root here, so with five top-level rows including it
    // the last index is 4.
    row->SetIndex(grid->RootRow()->Count() - 1);
  } else if (AHitTest->HitAtCaption()) {
    row->SetParent(target);
    row->SetIndex(target->Index());
  } else if (AHitTest->HitAtRowHeader()) {
    row->SetParent(target->Parent());
    row->SetIndex(target->Index());
  } else {
    // A drop on a value leaves before SetVisible, so the row keeps its place and its visibility.
    return;
  }
  // A row taken from the customization form comes back shown.
  row->SetVisible(true);
  MakeRowVisible(row);
}

void TcxvgController::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  FAutoScrollObject.reset();
  FTrackingEnabled = false;
  TcxCustomControlController::DoEndDrag(Target, X, Y);
  // Cleared after the base call, so that code run from there can still recognise the drag as the
  // grid's own.
  FDragRow = nullptr;
  FDragObject = nullptr;
}

// Relies on the hit point that StartDragAndDrop has set. A null answer means that no sizing starts
// at that point.
TcxDragAndDropObjectClass TcxvgController::GetDragAndDropObjectClass() {
  TcxvgHitTest* hitTest = HitTest();
  bool rowSizing;
  if (!hitTest->IsAtSizingArea(rowSizing)) return nullptr;
  // Asked again while sizing, the sizing under way stays.
  if (FResizeKind == rkNone)
    SetResizeKind(rowSizing ? rkRowSizing : hitTest->HitAtDivider() ? rkDivider : rkBandSizing);
  SetDragItem(this);
  return &TcxSizingDragAndDropObject::New;
}

// Besides the kind, this stores the starting size in FSizingValue, to which ApplySizingDelta adds
// the mouse movement.
void TcxvgController::SetResizeKind(TcxvgResizeKind AKind) {
  FResizeKind = AKind;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  switch (AKind) {
    case rkRowSizing: {
      FSizingRow = HitTest()->HitRow();
      TcxvgCustomViewInfo* viewInfo = ViewInfo();
      TcxCustomRowViewInfo* rowViewInfo = viewInfo && FSizingRow ? viewInfo->GetRowViewInfo(FSizingRow) : nullptr;
      // The starting point is the height the layout gave the row. Without a view info it is 0,
      // which ApplySizingDelta later raises to the default height.
      FSizingValue = rowViewInfo ? rowViewInfo->CalculatedHeight() : 0;
      break;
    }
    case rkDivider: FSizingValue = grid->OptionsView()->RowHeaderWidth(); break;
    case rkBandSizing: FSizingValue = grid->OptionsView()->ValueWidth(); break;
    case rkNone: break;
  }
}

bool TcxvgController::IsSizingAllowed(TcxDragSizingDirection ADirection) {
  TcxvgHitTest* hitTest = HitTest();
  hitTest->SetHitPoint(VerticalGrid()->ScreenToClient(cxControls::ReadCursorPosition()));
  bool rowSizing;
  // Rows are sized vertically, the divider and the bands horizontally. The flag is read only after
  // IsAtSizingArea has answered true.
  return hitTest->IsAtSizingArea(rowSizing) && rowSizing == (ADirection == dsdVert);
}

TRect TcxvgController::GetSizingArea(TcxDragSizingDirection) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return TRect{};
  TRect R = viewInfo->ClipRect();
  R.Bottom -= 1;
  return R;
}

void TcxvgController::ApplySizingDelta(TcxDragSizingDirection, Integer ADelta) {
  // The running sum is kept unlimited, and only the height set below has a minimum. From 20 with a
  // default of 18, a move of -10 gives 10 and a height of 18; moving back by 5 gives 15 and still
  // 18, so the edge waits for the mouse to return.
  FSizingValue += ADelta;
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  switch (FResizeKind) {
    case rkRowSizing:
      if (FSizingRow) FSizingRow->SetHeight(std::max(FSizingValue, FSizingRow->GetDefaultHeight()));
      break;
    case rkDivider:
      if (viewInfo) viewInfo->SetDividerPos(FSizingValue);
      break;
    case rkBandSizing:
      if (viewInfo) viewInfo->SetValueWidth(FSizingValue);
      break;
    case rkNone: return;
  }
  cxControls::SetDesignerModified(VerticalGrid());
}
