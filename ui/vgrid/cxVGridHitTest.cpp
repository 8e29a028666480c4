// The vertical grid's hit test.

#include "ui/vgrid/cxVGridHitTest.h"

#include "ui/vgrid/cxVGridCustomizing.h"

#include <algorithm>

#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/vgrid/cxInplaceContainerItems.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// Turns a mouse point into hit codes, a row, a cell index and a hot item, and uses them to pick
// cursors and to judge row drags. DoCalculate asks the customization form first, then the bands,
// then the rows, and within a row the header before the values. The results stay in the hit test's
// fields, so the cursor and drag queries need a calculation for the current point first. The cell
// navigator works apart from this, on visible row indexes and a flat cell index: record times
// cells per row, plus cell.
QV_CLASS_IMPL(TcxvgHitTest, TcxCustomHitTestController)

namespace {
bool Contains(const TRect& R, const TPoint& P) { return cxGeometry::IsPointInRect(R, P.X, P.Y); }
}  // namespace

TcxCustomVerticalGrid* TcxvgHitTest::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(FController->EditingControl());
}

TcxvgController* TcxvgHitTest::GridController() const { return static_cast<TcxvgController*>(FController); }

// The band search takes a band only while FHitBandIndex is below 0, so an index left from an
// earlier point would block the new one.
void TcxvgHitTest::ClearHitState() {
  TcxCustomHitTestController::ClearHitState();
  FHitRow = nullptr;
  FNewHitTestItem = nullptr;
  FHitBandIndex = -1;
  FHitCellIndex = -1;
  FHitInControl = false;
}

void TcxvgHitTest::DoCalculate() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  FHitInControl = Contains(grid->ClientBounds(), FHitPoint);
  // The form can float over the grid, so a point on it gets no band or row codes even when it also
  // lies inside the client bounds.
  if (CalcCustomizingHitTest())
    SetHasCode(vghc_HitAtCustomize, true);
  else if (FHitInControl)
    if (auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(grid->ViewInfo())) CalcBandsHitTest(viewInfo);
  // Published once at the end; it is null unless a caption or a value cell was found, which drops
  // the former hot item.
  SetHitTestItem(FNewHitTestItem);
}

bool TcxvgHitTest::CalcCustomizingHitTest() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  TcxVerticalGridCustomizing* customizing = grid->Customizing();
  // FHitPoint is in the grid's client coordinates, but the form is a window of its own, so the two
  // meet in screen coordinates.
  return customizing && customizing->Visible() && customizing->PtInCustomizingBox(grid->ClientToScreen(FHitPoint));
}

void TcxvgHitTest::CalcBandsHitTest(TcxvgCustomViewInfo* AViewInfo) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  const TcxRectList& bands = AViewInfo->ViewRects()->BandRects;
  const TRect& client = AViewInfo->ClientRect();
  for (Integer i = 0; i < bands.Count(); ++i) {
    const TRect band = bands.GetRect(i);
    if (i == 0) {
      // Only the first band's divider and edge size: the others follow it.
      if ((grid->OptionsBehavior()->HeaderSizing() || grid->IsDesigning()) && AViewInfo->ShowHeaders()) {
        // With band.Left 10, a header width of 100 and a divider width of 1, the zone runs from
        // 110 to 113. It spans the client height, so the divider can also be caught below the last
        // row.
        const Integer left = band.Left + AViewInfo->ViewHeaderWidth();
        if (Contains(TRect{left, client.Top, left + AViewInfo->DividerWidth() + 2, client.Bottom}, FHitPoint))
          SetHasCode(vghc_HitAtDivider, true);
      }
      if (grid->CanSizeBands() && Contains(AViewInfo->GetBandSizingRect(band), FHitPoint))
        SetHasCode(vghc_HitAtBandSizing, true);
    }
    if (FHitBandIndex < 0 && Contains(band, FHitPoint)) FHitBandIndex = i;
  }
  // Rows are tested even after a divider or band sizing hit, so one point can carry a sizing code
  // and a row code together. CanMoveRow has to rule out the sizing codes for this reason.
  CalcRowsHitTest(AViewInfo);
}

void TcxvgHitTest::CalcRowsHitTest(TcxvgCustomViewInfo* AViewInfo) {
  const bool rowSizing = VerticalGrid()->OptionsBehavior()->RowSizing();
  const Integer clientBottom = AViewInfo->ClientRect().Bottom;
  for (TcxCustomRowViewInfo* rowViewInfo : AViewInfo->RowsViewInfo()) {
    TcxCustomRow* row = rowViewInfo->Row();
    const TRect& R = rowViewInfo->RowRect();
    // The three pixels around a sizable row's bottom edge come before the row.
    if (rowSizing && row->Options()->CanResized() &&
        Contains(TRect{R.Left, R.Bottom - 1, R.Right, std::min(R.Bottom + 2, clientBottom)}, FHitPoint)) {
      // For a bottom edge at 50 the zone runs from 49 to 52, so it can reach over the next row;
      // the hit row is still the one whose edge is sized.
      FHitRow = row;
      SetHasCode(vghc_HitAtRowSizing, true);
      return;
    }
    if (CalcRowHitTest(rowViewInfo, AViewInfo->HorzLineWidth())) return;
  }
  SetHasCode(vghc_HitAtEmpty, true);
}

bool TcxvgHitTest::CalcRowHitTest(TcxCustomRowViewInfo* ARowViewInfo, Integer AHorzLineWidth) {
  TRect R = ARowViewInfo->RowRect();
  // The horizontal line under a row counts as part of it; otherwise a point on the line would fall
  // through to vghc_HitAtEmpty.
  R.Bottom += AHorzLineWidth;
  if (!Contains(R, FHitPoint)) return false;
  FHitRow = ARowViewInfo->Row();
  if (!CalcRowHeaderHitTest(ARowViewInfo->HeaderInfo()) && Contains(ARowViewInfo->ValuesRect(), FHitPoint))
    CalcRowValuesHitTest(ARowViewInfo);
  // True even when neither header nor values took the point: the row is hit, and the caller must
  // stop searching.
  return true;
}

bool TcxvgHitTest::CalcRowHeaderHitTest(TcxCustomRowHeaderInfo* AHeaderInfo) {
  // A missing header info also returns false, which lets the caller go on to the values.
  if (!AHeaderInfo || !Contains(AHeaderInfo->HeaderRect(), FHitPoint)) return false;
  if (Contains(AHeaderInfo->ButtonRect(), FHitPoint)) {
    SetHasCode(vghc_HitAtButton, true);
    return true;
  }
  bool onCaption = false;
  if (Contains(AHeaderInfo->HeaderCellsRect(), FHitPoint))
    for (const auto& caption : AHeaderInfo->CaptionsInfo()) {
      // An image sets the cell index but no hot item, and its code does not satisfy CanMoveRow,
      // which wants the caption.
      if (Contains(caption->ImageRect, FHitPoint)) {
        FHitCellIndex = caption->RowCellIndex;
        SetHasCode(vghc_HitAtImage, true);
        onCaption = true;
      } else if (Contains(caption->CaptionRect, FHitPoint)) {
        FNewHitTestItem = caption.get();
        FHitCellIndex = caption->RowCellIndex;
        SetHasCode(vghc_HitAtCaption, true);
        onCaption = true;
      }
    }
  if (!onCaption) SetHasCode(vghc_HitAtIndent, true);
  return true;
}

void TcxvgHitTest::CalcRowValuesHitTest(TcxCustomRowViewInfo* ARowViewInfo) {
  for (TcxRowValueInfo* value : ARowViewInfo->ValuesInfo()) {
    if (!Contains(value->ClipRect, FHitPoint)) continue;
    // Set during sizing too; only the hot item and the cell index are held back then.
    SetHasCode(vghc_HitAtValue, true);
    // While sizing, value cells are not hot-tracked.
    if (GridController()->ResizeKind() == rkNone) {
      FNewHitTestItem = value;
      FHitCellIndex = value->RowCellIndex();
    }
    return;
  }
}

bool TcxvgHitTest::IsAtSizingArea(bool& AIsRowSizing) {
  AIsRowSizing = HitAtRowSizing();
  return HitAtRowSizing() || HitAtBandSizing() || HitAtDivider();
}

bool TcxvgHitTest::CanMoveRow() {
  bool rowSizing;
  return VerticalGrid()->DragMode() == dmAutomatic && FHitRow && FHitRow->Options()->Moving() && HitAtCaption() &&
         !IsAtSizingArea(rowSizing);
}

TCursor TcxvgHitTest::GetCurrentCursor() {
  const TCursor cursor = TcxCustomHitTestController::GetCurrentCursor();
  if (cursor != crDefault) return cursor;
  // Sizing is itself a drag, so the state alone is not enough: a drag with a resize kind keeps the
  // split cursor, any other drag keeps the default.
  const bool otherDrag = VerticalGrid()->DragAndDropState() != ddsNone && GridController()->ResizeKind() == rkNone;
  bool rowSizing;
  if (otherDrag || !IsAtSizingArea(rowSizing)) return cursor;
  // Row sizing wins where its zone crosses the divider or the band edge.
  return rowSizing ? crVSplit : crHSplit;
}

bool TcxvgHitTest::AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift) {
  // Leaves before recalculating, so the hit state stays as it was.
  if (AShift.Contains(ssCtrl) || AShift.Contains(ssAlt)) return false;
  RecalculateOnMouseEvent(X, Y, AShift);
  bool rowSizing;
  // A drag under way keeps its mouse events wherever the point has moved.
  return VerticalGrid()->DragAndDropState() != ddsNone || IsAtSizingArea(rowSizing) || HitAtRowHeader();
}

// ---- cell navigator ----------------------------------------------------------------------------

QV_CLASS_IMPL(TcxvgCellNavigator, TcxCustomCellNavigator)

TcxvgCellNavigator::TcxvgCellNavigator(TcxCustomControlController* AController) : TcxCustomCellNavigator(AController) {
  FDownOnTab = true;
  FDownOnEnter = true;
}

TcxvgController* TcxvgCellNavigator::GridController() const { return static_cast<TcxvgController*>(FController); }

TcxCustomRow* TcxvgCellNavigator::GetRow(Integer AIndex) const {
  TcxvgCustomViewInfo* viewInfo = GridController()->ViewInfo();
  if (!viewInfo || AIndex < 0 || AIndex >= viewInfo->VisibleRowCount()) return nullptr;
  return viewInfo->GetVisibleRow(AIndex);
}

Integer TcxvgCellNavigator::RecordCount() const { return GridController()->VerticalGrid()->GetRecordCount(); }

Integer TcxvgCellNavigator::ValueCount() const {
  TcxvgCustomViewInfo* viewInfo = GridController()->ViewInfo();
  return std::max(1, viewInfo ? viewInfo->VisibleValueCount() : 1);
}

// No focused record (-1) counts as record 0, so the flat index never becomes negative through the
// record part.
Integer TcxvgCellNavigator::FocusedRecord() const { return std::max(0, GridController()->FocusedRecordIndex()); }

Integer TcxvgCellNavigator::GetCount(Integer ARowIndex) {
  TcxCustomRow* row = GetRow(ARowIndex);
  return row ? row->GetEditContainerCount() * RecordCount() : 0;
}

TcxCustomInplaceEditContainer* TcxvgCellNavigator::GetCellContainer(Integer ARowIndex, Integer ACellIndex) {
  TcxCustomRow* row = GetRow(ARowIndex);
  const Integer count = row ? row->GetEditContainerCount() : 0;
  // The zero count is caught before the modulo below. With 3 editors and 10 records, index 7 is
  // editor 1 of record 2.
  if (count == 0 || ACellIndex < 0 || ACellIndex >= count * RecordCount()) return nullptr;
  return row->GetEditContainer(ACellIndex % count);
}

void TcxvgCellNavigator::Init(Integer& ARowIndex, Integer& ACellIndex, Integer& ARowCount) {
  TcxvgController* controller = GridController();
  TcxCustomRow* row = controller->FocusedRow();
  ARowIndex = row ? row->VisibleIndex() : -1;
  const Integer count = row ? row->GetEditContainerCount() : 0;
  // Record 2, 3 editors and cell 1 give 7; SetFocusCell takes that apart again with / and %. Both
  // sides use at least 1 as the count, so a row without editors still keeps its record.
  ACellIndex = controller->CellIndex() == -1 ? -1 : FocusedRecord() * std::max(1, count) + controller->CellIndex();
  TcxvgCustomViewInfo* viewInfo = controller->ViewInfo();
  ARowCount = viewInfo ? viewInfo->VisibleRowCount() : 0;
  RowCount = ARowCount;
}

// Tries the remaining cells of a multi-editor row first, then the following rows. When there is
// nowhere to go, both indexes stay unchanged.
void TcxvgCellNavigator::CalcNextRow(bool AForward, Integer& ARowIndex, Integer& ACellIndex) {
  TcxvgController* controller = GridController();
  const Integer step = AForward ? 1 : -1;
  const Integer first = FocusedRecord();
  if (TcxCustomRow* focused = controller->FocusedRow(); focused && controller->ProcessMultiEditorRow()) {
    const Integer count = focused->GetEditContainerCount();
    // A cell index of -1 starts at cell 0 going forward and ends the loop at once going backward.
    for (Integer i = controller->CellIndex() + step; i >= 0 && i < count; i += step)
      if (focused->GetEditContainer(i)->IsFocusable()) {
        ACellIndex = first * count + i;
        return;
      }
  }
  Integer index = ARowIndex;
  TcxCustomRow* row = nullptr;
  do {
    index += step;
    row = GetRow(index);
    // GetRow returns null past either end, which is what ends this search.
    if (!row) return;
  } while (!row->IsFocusable() || !row->IsTabStop());
  ARowIndex = index;
  const Integer count = row->GetEditContainerCount();
  if (count == 0) return;
  // Backward into a multi-editor row starts at its last cell, also when
  // Shift+Tab leaves another multi-editor row: the walk back then visits the
  // cells in the reverse order of the walk forward.
  Integer cell = AForward || count == 1 ? 0 : count - 1;
  while (cell >= 0 && cell < count && !row->GetEditContainer(cell)->IsFocusable()) cell += step;
  // Going backward into a row of 3 focusable cells at record 2 gives 2 * 3 + 2 = 8.
  if (cell >= 0 && cell < count) ACellIndex = first * count + cell;
}

void TcxvgCellNavigator::SetFocusCell(Integer ARowIndex, Integer ACellIndex, TShiftState AShift) {
  TcxvgController* controller = GridController();
  TcxCustomRow* row = GetRow(ARowIndex);
  if (!row) return;
  const Integer count = row->GetEditContainerCount();
  const Integer cell = count > 0 ? ACellIndex % count : 0;
  if (row != controller->FocusedRow()) {
    // A cell needs a record to belong to, so the first one is focused before the row. Otherwise a
    // change of row keeps the focused record and uses only the cell part of the index.
    if (controller->FocusedRecordIndex() == -1 && RecordCount() > 0) DataController()->ChangeFocusedRowIndex(0);
    controller->FocusRowCell(row, cell);
    return;
  }
  const Integer record = ACellIndex / std::max(count, 1);
  const Integer focused = controller->FocusedRecordIndex();
  if (focused == -1 || focused == record) {
    controller->FocusRowCell(row, cell);
    return;
  }
  // Another record of the same row: the focus goes to the neighbouring record.
  const bool forward = record > focused;
  // Moves in the direction of the wanted record, not to its number; if that fails, the focus stays
  // where it is.
  if (!controller->Scroller()->FocusNextRecord(focused, forward)) return;
  Integer next = forward ? 0 : count - 1;
  while (next >= 0 && next < count && !row->GetEditContainer(next)->IsFocusable()) next += forward ? 1 : -1;
  // The walk may run off the end when no cell is focusable: with 3 cells, 3 becomes 2 and -1
  // becomes 0. A row without editors ends at 0.
  controller->FocusRowCell(row, std::clamp(next, 0, std::max(0, count - 1)));
}

// ---- row drag object ---------------------------------------------------------------------------

QV_CLASS_IMPL(TcxvgDragRowObject, TcxDragControlObject)

TcxCustomRow* TcxvgDragRowObject::Row() const {
  auto* grid = dynamic_cast<TcxCustomVerticalGrid*>(Control());
  return grid ? grid->Controller()->DragRow() : nullptr;
}

TCursor TcxvgDragRowObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  auto* grid = dynamic_cast<TcxCustomVerticalGrid*>(Control());
  if (!grid) return TcxDragControlObject::GetDragCursor(Accepted, X, Y);
  TcxvgHitTest* hitTest = grid->Controller()->HitTest();
  // Asked before HitInControl because the form may lie outside the grid; over it the cursor does
  // not depend on Accepted.
  if (hitTest->HitAtCustomize()) return crDrag;
  if (!hitTest->HitInControl()) return TcxDragControlObject::GetDragCursor(Accepted, X, Y);
  if (!Accepted) return crcxVGridNoDrag;
  if (hitTest->HitAtCaption()) return crcxVGridAddChild;
  if (hitTest->HitAtEmpty()) return crcxVGridAdd;
  // What remains inside the grid, such as a row's indent or values, means insertion rather than a
  // new child.
  return crcxVGridInsert;
}

// ---- drag image --------------------------------------------------------------------------------

QV_CLASS_IMPL(TcxvgDragImageHelper, TcxDragImageHelper)

void TcxvgDragImageHelper::DragAndDrop(const TPoint& P) {
  TcxDragImageHelper::DragAndDrop(P);
  auto* grid = static_cast<TcxCustomVerticalGrid*>(DragControl());
  const TPoint client = grid->ScreenToClient(P);
  TcxvgController* controller = grid->Controller();
  TcxvgHitTest* hitTest = controller->HitTest();
  // Refreshes the hit state at the drag point, as the form check below must not use the previous
  // position.
  hitTest->RecalculateOnMouseEvent(client.X, client.Y, TShiftState{});
  // Over the customization form the grid must not scroll, even where the form covers its edge.
  if (controller->AutoScrollObject() && !hitTest->HitAtCustomize()) controller->AutoScrollObject()->CheckBounds(client);
}
