// The vertical grid's hit test.

#include "ui/vgrid/cxVGridHitTest.h"

#include "ui/foundation/cxGeometry.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

QV_CLASS_IMPL(TcxvgHitTest, TcxCustomHitTestController)

namespace {
bool Contains(const TRect& R, const TPoint& P) { return cxGeometry::IsPointInRect(R, P.X, P.Y); }
}  // namespace

TcxCustomVerticalGrid* TcxvgHitTest::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(FController->EditingControl());
}

TcxvgController* TcxvgHitTest::GridController() const { return static_cast<TcxvgController*>(FController); }

void TcxvgHitTest::DoCalculate() {
  FHitRow = nullptr;
  FNewHitTestItem = nullptr;
  FHitBandIndex = -1;
  FHitCellIndex = -1;
  TcxCustomVerticalGrid* grid = VerticalGrid();
  FHitInControl = Contains(grid->ClientBounds(), FHitPoint);
  if (CalcCustomizingHitTest())
    SetHasCode(vghc_HitAtCustomize, true);
  else if (FHitInControl)
    if (auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(grid->ViewInfo())) CalcBandsHitTest(viewInfo);
  SetHitTestItem(FNewHitTestItem);
}

// The customization form is not part of this grid yet: no point is over it.
bool TcxvgHitTest::CalcCustomizingHitTest() { return false; }

void TcxvgHitTest::CalcBandsHitTest(TcxvgCustomViewInfo* AViewInfo) {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  const TcxRectList& bands = AViewInfo->ViewRects()->BandRects;
  const TRect& client = AViewInfo->ClientRect();
  for (Integer i = 0; i < bands.Count(); ++i) {
    const TRect band = bands.GetRect(i);
    if (i == 0) {
      // Only the first band's divider and edge size: the others follow it.
      if ((grid->OptionsBehavior()->HeaderSizing() || grid->IsDesigning()) && AViewInfo->ShowHeaders()) {
        const Integer left = band.Left + AViewInfo->ViewHeaderWidth();
        if (Contains(TRect{left, client.Top, left + AViewInfo->DividerWidth() + 2, client.Bottom}, FHitPoint))
          SetHasCode(vghc_HitAtDivider, true);
      }
      if (grid->CanSizeBands() && Contains(AViewInfo->GetBandSizingRect(band), FHitPoint))
        SetHasCode(vghc_HitAtBandSizing, true);
    }
    if (FHitBandIndex < 0 && Contains(band, FHitPoint)) FHitBandIndex = i;
  }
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
  R.Bottom += AHorzLineWidth;
  if (!Contains(R, FHitPoint)) return false;
  FHitRow = ARowViewInfo->Row();
  if (!CalcRowHeaderHitTest(ARowViewInfo->HeaderInfo()) && Contains(ARowViewInfo->ValuesRect(), FHitPoint))
    CalcRowValuesHitTest(ARowViewInfo);
  return true;
}

bool TcxvgHitTest::CalcRowHeaderHitTest(TcxCustomRowHeaderInfo* AHeaderInfo) {
  if (!AHeaderInfo || !Contains(AHeaderInfo->HeaderRect(), FHitPoint)) return false;
  if (Contains(AHeaderInfo->ButtonRect(), FHitPoint)) {
    SetHasCode(vghc_HitAtButton, true);
    return true;
  }
  bool onCaption = false;
  if (Contains(AHeaderInfo->HeaderCellsRect(), FHitPoint))
    for (const auto& caption : AHeaderInfo->CaptionsInfo()) {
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
  const bool otherDrag =
      VerticalGrid()->DragAndDropState() != ddsNone && GridController()->ResizeKind() == rkNone;
  bool rowSizing;
  if (otherDrag || !IsAtSizingArea(rowSizing)) return cursor;
  return rowSizing ? crVSplit : crHSplit;
}

bool TcxvgHitTest::AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift) {
  if (AShift.Contains(ssCtrl) || AShift.Contains(ssAlt)) return false;
  RecalculateOnMouseEvent(X, Y, AShift);
  bool rowSizing;
  return VerticalGrid()->DragAndDropState() != ddsNone || IsAtSizingArea(rowSizing) || HitAtRowHeader();
}
