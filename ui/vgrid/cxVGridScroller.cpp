// The vertical grid's scrolling: the top row, the first record and the first
// band, the scroll bars and their messages, bringing rows and records into
// view, and moving the focused record.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridViewInfo.h"

QV_CLASS_IMPL(TcxvgScroller, TObject)

TcxCustomVerticalGrid* TcxvgScroller::VerticalGrid() const { return static_cast<TcxCustomVerticalGrid*>(FControl); }

TcxvgCustomViewInfo* TcxvgScroller::ViewInfo() const {
  return dynamic_cast<TcxvgCustomViewInfo*>(VerticalGrid()->ViewInfo());
}

void TcxvgScroller::SaveLayout() {
  FSaveTopVisibleRowIndex = FTopVisibleRowIndex;
  FSaveLeftVisibleRecord = FLeftVisibleRecord;
  FSaveLeftVisibleBand = FLeftVisibleBand;
}

// Through the setters, so that a position the new layout cannot show is
// clamped and the single-record layout keeps no first band.
void TcxvgScroller::RestoreLayout() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  grid->BeginUpdate();
  auto unlock = ScopeExit([grid] { grid->EndUpdate(); });
  SetLeftVisibleRecord(FSaveLeftVisibleRecord);
  SetLeftVisibleBand(FSaveLeftVisibleBand);
  SetTopVisibleRowIndex(FSaveTopVisibleRowIndex);
}

void TcxvgScroller::RecreateScrollStrategy() {
  FTopVisibleRowIndex = 0;
  FLeftVisibleRecord = 0;
  FLeftVisibleBand = 0;
  SetCheckDecrease(true);
}

void TcxvgScroller::RequestRangeCheck() {
  SetCheckDecrease(true);
  VerticalGrid()->LayoutChanged();
}

void TcxvgScroller::RecalcBandsInfo() {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  viewInfo->RecalcBandsInfo();
  if (!CheckDecrease()) return;
  FCheckDecreaseLeftIndex = false;
  // With the top at 0 the check waits for a top that may be too far down.
  if (FCheckDecreaseTopIndex && FTopVisibleRowIndex != 0) {
    viewInfo->CheckDecreaseTopIndex(viewInfo->ClientRect().Height());
    FCheckDecreaseTopIndex = false;
  }
  // Rows above the old top need no second measuring pass: a row whose value
  // infos this calculation reset measures itself when its height is asked.
  viewInfo->RecalcBandsInfo();
}

// ---- positions ------------------------------------------------------------------------------

bool TcxvgScroller::ApplyTopVisibleRowIndex(Integer Value) {
  if (Value == FTopVisibleRowIndex) return false;
  FTopVisibleRowIndex = Value;
  VerticalGrid()->LayoutChanged();
  return true;
}

void TcxvgScroller::SetTopVisibleRowIndex(Integer Value) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (viewInfo) Value = viewInfo->CheckTopVisibleIndex(Value, 0);
  if (ApplyTopVisibleRowIndex(Value)) VerticalGrid()->FireTopRowIndexChanged();
}

void TcxvgScroller::SetLeftVisibleBand(Integer Value) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || viewInfo->IsRecordsScrollMode()) return;
  const Integer count = viewInfo->BandInfo().Count();
  Value = std::clamp(Value, 0, std::max(0, count - viewInfo->GetVisibleBandCount()));
  if (Value == FLeftVisibleBand) return;
  FLeftVisibleBand = Value;
  TcxCustomRow* first = viewInfo->GetFirstRowByBandIndex(Value);
  FTopVisibleRowIndex = first ? first->VisibleIndex() : 0;
  VerticalGrid()->LayoutChanged();
  VerticalGrid()->FireLeftVisibleBandIndexChanged();
}

Integer TcxvgScroller::CheckLeftVisibleRecord(Integer Value) {
  // The data controller may start another layout pass while it is asked.
  if (FCheckingCoordinate) return Value;
  FCheckingCoordinate = true;
  auto reset = ScopeExit([this] { FCheckingCoordinate = false; });
  // The range is clamped even while a calculation is due: it needs only the
  // record count and the one record on screen, and a first record stored
  // unclamped would stay past the records, as no later pass clamps it.
  TcxCustomDataController* data = VerticalGrid()->DataController();
  const bool gridMode = data->IsGridMode();
  // A grid-mode data set holds more records than are loaded: a position
  // before or after the loaded ones scrolls the data set on by the overshoot.
  if (Value < 0) {
    if (gridMode && !data->IsBOF()) data->Scroll(Value);
    Value = 0;
  }
  Integer count = VerticalGrid()->GetRecordCount();
  if (Value > count - 1) {
    if (gridMode && !data->IsEOF()) data->Scroll(Value - count + 1);
    Value = count - 1;
  }
  count = VerticalGrid()->GetRecordCount();
  const Integer last = count - VisibleValueCount();
  if (Value > 0 && Value > last) {
    if (gridMode && !data->IsEOF() && !data->EditState().Contains(dceInsert)) data->Scroll(Value - last);
    Value = std::max(0, last);
  }
  return Value;
}

Integer TcxvgScroller::ScrollBarOffsetBegin() {
  TcxCustomDataController* data = VerticalGrid()->DataController();
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  return data->IsGridMode() && viewInfo && viewInfo->IsRecordsScrollMode() && !data->IsBOF() ? 1 : 0;
}

Integer TcxvgScroller::ScrollBarOffsetEnd() {
  TcxCustomDataController* data = VerticalGrid()->DataController();
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  return data->IsGridMode() && viewInfo && viewInfo->IsRecordsScrollMode() && !data->IsEOF() ? 1 : 0;
}

void TcxvgScroller::SetLeftVisibleRecord(Integer Value) {
  Value = CheckLeftVisibleRecord(Value);
  if (Value == FLeftVisibleRecord || Value == -1) return;
  FLeftVisibleRecord = Value;
  VerticalGrid()->LayoutChanged();
  VerticalGrid()->FireLeftVisibleRecordIndexChanged();
}

Integer TcxvgScroller::VisibleRowCount() {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  return viewInfo ? viewInfo->GetVisibleCountFromTop(FTopVisibleRowIndex) : 0;
}

const TBandInfoList* TcxvgScroller::BandsInfo() const {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  return viewInfo ? &viewInfo->BandInfo() : nullptr;
}

Integer TcxvgScroller::VisibleValueCount() {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  return viewInfo ? viewInfo->VisibleValueCount() : 1;
}

// ---- scroll bars ----------------------------------------------------------------------------

void TcxvgScroller::InitScrollBarsParameters() {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  InitHScrollBarParameters(viewInfo);
  InitVScrollBarParameters(viewInfo);
}

void TcxvgScroller::InitHScrollBarParameters(TcxvgCustomViewInfo* AViewInfo) {
  TcxvgController* controller = VerticalGrid()->Controller();
  const bool allowShow = !AViewInfo->IsHideHScrollBar();
  if (AViewInfo->IsRecordsScrollMode()) {
    // A grid-mode data set that goes on before or after the loaded records
    // gets a step more at that end, so that the bar can scroll into it.
    const Integer begin = ScrollBarOffsetBegin();
    const Integer total = begin + VerticalGrid()->GetRecordCount() + ScrollBarOffsetEnd();
    controller->SetScrollBarInfo(sbHorizontal, 0, total - 1, 1, VisibleValueCount(), begin + FLeftVisibleRecord,
                                 allowShow, true);
  } else
    controller->SetScrollBarInfo(sbHorizontal, 0, AViewInfo->BandInfo().Count() - 1, 1,
                                 AViewInfo->GetVisibleBandCount(), FLeftVisibleBand, allowShow, true);
}

void TcxvgScroller::InitVScrollBarParameters(TcxvgCustomViewInfo* AViewInfo) {
  VerticalGrid()->Controller()->SetScrollBarInfo(sbVertical, 0, AViewInfo->VisibleRowCount() - 1, 1, VisibleRowCount(),
                                                 FTopVisibleRowIndex, !AViewInfo->IsHideVScrollBar(), true);
}

void TcxvgScroller::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) return;
  if (AScrollBarKind == sbHorizontal)
    ScrollH(viewInfo, AScrollCode, AScrollPos);
  else
    ScrollV(AScrollCode, AScrollPos);
}

void TcxvgScroller::ScrollV(TScrollCode AScrollCode, Integer& AScrollPos) {
  switch (AScrollCode) {
    case scLineUp: SetTopVisibleRowIndex(FTopVisibleRowIndex - 1); break;
    case scLineDown: SetTopVisibleRowIndex(FTopVisibleRowIndex + 1); break;
    case scPageUp: SetTopVisibleRowIndex(FTopVisibleRowIndex - VisibleRowCount()); break;
    case scPageDown: SetTopVisibleRowIndex(FTopVisibleRowIndex + VisibleRowCount()); break;
    case scTrack: SetTopVisibleRowIndex(AScrollPos); break;
    default: break;  // the thumb's release keeps where tracking left the top
  }
  AScrollPos = FTopVisibleRowIndex;
}

void TcxvgScroller::ScrollH(TcxvgCustomViewInfo* AViewInfo, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AViewInfo->IsRecordsScrollMode()) {
    const Integer page = VisibleValueCount();
    // A grid-mode data set scrolls once the thumb is released, as every step
    // of a drag would reload its records; loaded records follow the drag.
    const bool gridMode = VerticalGrid()->DataController()->IsGridMode();
    switch (AScrollCode) {
      case scLineUp: SetLeftVisibleRecord(FLeftVisibleRecord - 1); break;
      case scLineDown: SetLeftVisibleRecord(FLeftVisibleRecord + 1); break;
      case scPageUp: SetLeftVisibleRecord(FLeftVisibleRecord - page); break;
      case scPageDown: SetLeftVisibleRecord(FLeftVisibleRecord + page); break;
      case scPosition:
        if (gridMode) SetLeftVisibleRecord(AScrollPos - ScrollBarOffsetBegin());
        break;
      case scTrack:
        if (!gridMode) SetLeftVisibleRecord(AScrollPos - ScrollBarOffsetBegin());
        break;
      default: break;
    }
    AScrollPos = ScrollBarOffsetBegin() + FLeftVisibleRecord;
    return;
  }
  const Integer page = AViewInfo->GetVisibleBandCount();
  switch (AScrollCode) {
    case scLineUp: SetLeftVisibleBand(FLeftVisibleBand - 1); break;
    case scLineDown: SetLeftVisibleBand(FLeftVisibleBand + 1); break;
    case scPageUp: SetLeftVisibleBand(FLeftVisibleBand - page); break;
    case scPageDown: SetLeftVisibleBand(FLeftVisibleBand + page); break;
    case scTrack: SetLeftVisibleBand(AScrollPos); break;
    default: break;
  }
  AScrollPos = FLeftVisibleBand;
}

// ---- bringing rows and records into view -----------------------------------------------------

void TcxvgScroller::SetRowVisible(TcxCustomRow* ARow) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !ARow || ARow->VisibleIndex() < 0) return;
  const Integer index = ARow->VisibleIndex();
  const Integer top = FTopVisibleRowIndex;
  Integer newTop = top;
  Integer step = 0;
  if (index < top) {
    newTop = index;
  } else if (index >= top + VisibleRowCount()) {
    const Integer fromBottom = viewInfo->GetVisibleCountFromBottom(index);
    if (top < index - fromBottom + 1) newTop = std::max(0, index - fromBottom + 1);
    step = 1;
  }
  ApplyTopVisibleRowIndex(viewInfo->CheckTopVisibleIndex(newTop, step));
}

void TcxvgScroller::SetRowMaxVisible(TcxCustomRow* ARow) {
  TcxvgCustomViewInfo* viewInfo = ViewInfo();
  if (!viewInfo || !ARow || ARow->VisibleIndex() < 0) return;
  if (!ARow->Expanded())
    SetRowVisible(ARow);
  else
    viewInfo->SetRowMaxVisible(ARow);
}

bool TcxvgScroller::SetRecordVisible(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= VerticalGrid()->GetRecordCount()) return false;
  const Integer first = FLeftVisibleRecord;
  if (ARecordIndex < first)
    SetLeftVisibleRecord(ARecordIndex);
  else if (ARecordIndex >= first + VisibleValueCount())
    SetLeftVisibleRecord(ARecordIndex - VisibleValueCount() + 1);
  return FLeftVisibleRecord != first;
}

// ---- moving the focused record --------------------------------------------------------------

bool TcxvgScroller::FindNextCustomItem(Integer AFocusedItemIndex, Integer AItemCount, Integer& AItemIndex,
                                       bool AGoForward) {
  if (AItemCount == 0) return false;
  if (AFocusedItemIndex == -1)
    AItemIndex = AGoForward ? 0 : -1;
  else
    AItemIndex = AGoForward ? AFocusedItemIndex + 1 : AFocusedItemIndex - 1;
  return AGoForward ? AItemIndex <= AItemCount - 1 : AItemIndex >= 0;
}

Integer TcxvgScroller::FindNextRecord(Integer AIndex, bool AGoForward) {
  // Past the loaded records of a grid-mode data set the data set scrolls by
  // one: the record that was last (or first) moves one place towards the edge.
  TcxCustomDataController* data = VerticalGrid()->DataController();
  if (data->IsGridMode()) {
    if (AGoForward && AIndex == VerticalGrid()->GetRecordCount() - 1 && !data->IsEOF()) {
      data->Scroll(1);
      if (!data->IsEOF()) --AIndex;
    } else if (!AGoForward && AIndex == 0 && !data->IsBOF()) {
      data->Scroll(-1);
      if (!data->IsBOF()) ++AIndex;
    }
  }
  Integer result = -1;
  return FindNextCustomItem(AIndex, VerticalGrid()->GetRecordCount(), result, AGoForward) ? result : -1;
}

bool TcxvgScroller::FocusNextRecord(Integer AFocusedRecordIndex, bool AGoForward) {
  TcxCustomDataController* data = VerticalGrid()->DataController();
  if (data->IsEditing()) {
    VerticalGrid()->Controller()->EditingController()->UpdateValue();
    const TcxDataControllerEditState state = data->EditState();
    if (state.Contains(dceModified)) {
      data->Post();
      AFocusedRecordIndex = data->FocusedRowIndex();
    } else if (state == TcxDataControllerEditState{dceInsert}) {
      // Leaving an untouched inserted record drops it and moves no further.
      if (bool(data->IsEOF()) != AGoForward) {
        data->Cancel();
        return true;
      }
    }
  }
  if (data->IsGridMode() && AFocusedRecordIndex == -1 && AGoForward) data->GotoFirst();
  const Integer next = FindNextRecord(AFocusedRecordIndex, AGoForward);
  if (next != -1) data->ChangeFocusedRowIndex(next);
  return next != -1;
}

bool TcxvgScroller::GoToFirst() { return FocusNextRecord(-1, true); }

// Searched backward from past the last record, so that the last one is found.
bool TcxvgScroller::GoToLast() { return FocusNextRecord(VerticalGrid()->GetRecordCount(), false); }

bool TcxvgScroller::GoToNext() { return FocusNextRecord(VerticalGrid()->DataController()->FocusedRowIndex(), true); }

bool TcxvgScroller::GoToPrev() { return FocusNextRecord(VerticalGrid()->DataController()->FocusedRowIndex(), false); }

// ---- the layouts' parts of scrolling ---------------------------------------------------------

TcxCustomRow* TcxvgCustomViewInfo::GetFirstRowByBandIndex(Integer ABandIndex) {
  if (ABandIndex < 0 || ABandIndex >= FBandInfo.Count()) return nullptr;
  return FBandInfo.Items(ABandIndex).FirstRow;
}

bool TcxvgCustomViewInfo::IsHideHScrollBar() {
  TcxControlScrollBar* bar = VerticalGrid()->HScrollBar();
  const Integer height = bar ? bar->Height() : GetSystemMetrics(SM_CYHSCROLL);
  if (VerticalGrid()->ClientBounds().Height() - 2 < height) return true;
  return IsRecordsScrollMode() && !VerticalGrid()->Controller()->ShowsSeveralRecords();
}

bool TcxvgCustomViewInfo::IsHideVScrollBar() {
  TcxControlScrollBar* bar = VerticalGrid()->VScrollBar();
  const Integer width = bar ? bar->Width() : GetSystemMetrics(SM_CXVSCROLL);
  return FClientRect.Width() - 2 < width;
}

void TcxvgCustomViewInfo::SetRowMaxVisible(TcxCustomRow* ARow) {
  TcxvgScroller* scroller = Scroller();
  const Integer clientHeight = FClientRect.Height();
  const Integer index = ARow->VisibleIndex();
  // The block of the row and its visible descendants below it.
  Integer height = RowViewInfoOf(ARow)->CalculatedHeight() + FHorzLineWidth;
  Integer count = 0;
  for (Integer i = index + 1; i < VisibleRowCount(); ++i) {
    TcxCustomRow* row = GetVisibleRow(i);
    if (!ARow->IsParent(row)) break;
    height += RowViewInfoOf(row)->CalculatedHeight() + FHorzLineWidth;
    ++count;
  }
  const Integer top = scroller->TopVisibleRowIndex();
  Integer newTop = top;
  if (height >= clientHeight * std::max<Integer>(1, FBandInfo.Count())) {
    newTop = index;
  } else {
    const Integer fit = GetVisibleCountFromTop(top);
    const Integer first = index + count - fit + 1;
    if (top < first) newTop = first;
  }
  scroller->ApplyTopVisibleRowIndex(CheckTopVisibleIndex(newTop, 0));
}

bool TcxBandsViewInfo::IsRecordsScrollMode() { return VerticalGrid()->Controller()->ShowsSeveralRecords(); }

void TcxBandsViewInfo::SetRowMaxVisible(TcxCustomRow* ARow) {
  TcxvgScroller* scroller = Scroller();
  TcxCustomRow* last = ARow->Expanded() ? ARow->GetLastVisibleChild() : nullptr;
  if (!last || last == ARow || last->VisibleIndex() < 0) {
    scroller->ApplyTopVisibleRowIndex(CheckTopVisibleIndex(ARow->VisibleIndex(), 0));
    return;
  }
  const Integer firstBand = GetBandIndexByRowIndex(ARow->VisibleIndex());
  const Integer lastBand = GetBandIndexByRowIndex(last->VisibleIndex());
  const Integer shown = GetVisibleBandCount();
  // The last child's band becomes the last band on screen when the block fits.
  const Integer band = lastBand - firstBand < shown ? std::max(0, lastBand - shown + 1) : firstBand;
  TcxCustomRow* first = GetFirstRowByBandIndex(band);
  if (first) scroller->ApplyTopVisibleRowIndex(CheckTopVisibleIndex(first->VisibleIndex(), 0));
}
