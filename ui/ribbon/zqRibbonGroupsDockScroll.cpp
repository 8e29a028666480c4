// The scroll state of a tab's group row: which buttons show and how far the
// row is moved, kept so that a row scrolled to its end stays there.

#include <algorithm>

#include "ui/bars/zqBarPainter.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

namespace zqRibbonGroupsDockScroll {
// Pixels moved by one ScrollGroups call; ScrollBy clamps the result, so the last step before an
// end can be shorter.
const Integer ScrollStep = 10;
}  // namespace zqRibbonGroupsDockScroll

void TzqRibbonGroupsDockControlViewInfo::ResetScrollInfo() {
  FScrollPosition = 0;
  FScrollButtons = {};
}

TSize TzqRibbonGroupsDockControlViewInfo::GetGroupSize(Integer AIndex) {
  // An index out of range gives a nil view info, and dynamic_cast of nil is nil, so it ends up as
  // the zero size.
  auto* info = dynamic_cast<IzqRibbonReducibleGroupViewInfo*>(GetGroupViewInfo(AIndex));
  return info ? info->Size() : TSize{0, 0};
}

Integer TzqRibbonGroupsDockControlViewInfo::TotalGroupsWidth() {
  const Integer count = GroupCount();
  Integer total = 0;
  for (Integer i = 0; i < count; ++i) total += GetGroupSize(i).cx;
  // Gaps lie between groups, none after the last: widths 100, 80 and 60 with a spacing of 2 make
  // 244.
  if (count > 1) total += (count - 1) * GroupSpacing();
  return total;
}

void TzqRibbonGroupsDockControlViewInfo::GroupCollapsedChanged(const TGroup& AGroup, bool ACollapsed) {
  TzqCustomRibbon* ribbon = FDockControl->Ribbon();
  if (!ribbon) return;
  if (ACollapsed)
    ribbon->DoTabGroupCollapsed(FDockControl->Tab(), AGroup.TabGroup);
  else
    ribbon->DoTabGroupExpanded(FDockControl->Tab(), AGroup.TabGroup);
}

// Adapts the state to a new width. With only the right button showing, the row is at its start and
// nothing has to change, so that case has no branch.
void TzqRibbonGroupsDockControlViewInfo::CheckScrollPosition(Integer AMaxContentWidth) {
  const Integer total = TotalGroupsWidth();
  if (AMaxContentWidth >= total) {
    FScrollButtons = {};
    FScrollPosition = 0;
  } else if (FScrollButtons.Empty()) {
    FScrollButtons = {rsbRight};
  } else if (FScrollButtons == TzqRibbonScrollButtons{rsbLeft}) {
    // Scrolled to the end: the row keeps its right end in place.
    FScrollPosition = AMaxContentWidth - total;
  } else if (FScrollButtons == TzqRibbonScrollButtons{rsbLeft, rsbRight} &&
             AMaxContentWidth >= total + FScrollPosition) {
    // The room now reaches past the row's right end: total 500 at position -100 ends at 400, so a
    // width of 420 drops the right button and moves the row to -80.
    FScrollButtons = {rsbLeft};
    FScrollPosition = AMaxContentWidth - total;
  }
}

void TzqRibbonGroupsDockControlViewInfo::ScrollBy(Integer ADelta, Integer AMaxContentWidth) {
  const Integer total = TotalGroupsWidth();
  FScrollPosition += ADelta;
  if (FScrollPosition > 0) FScrollPosition = 0;
  // For a row wider than the room this stops at the right end: total 500, width 300, position -195
  // and delta -10 give -205, clamped to -200, which leaves just the left button.
  if (FScrollPosition < AMaxContentWidth - total) FScrollPosition = AMaxContentWidth - total;
  FScrollButtons = {};
  if (FScrollPosition < 0) FScrollButtons.Include(rsbLeft);
  if (AMaxContentWidth < total + FScrollPosition) FScrollButtons.Include(rsbRight);
  // The new position and buttons must be set before the tab updates its dock control.
  if (TzqRibbonTab* tab = FDockControl->Tab()) tab->UpdateDockControl();
}

void TzqRibbonGroupsDockControlViewInfo::ScrollGroups(bool AScrollLeft, Integer AMaxContentWidth) {
  // A negative delta moves the row to the left and so uncovers groups at its right end.
  ScrollBy(AScrollLeft ? -zqRibbonGroupsDockScroll::ScrollStep : zqRibbonGroupsDockScroll::ScrollStep,
           AMaxContentWidth);
}

Integer TzqRibbonGroupsDockControlViewInfo::FirstGroupPosition() {
  Integer result = FScrollPosition;
  TzqCustomRibbon* ribbon = FDockControl->Ribbon();
  // Subtracting the dock's own Left makes the row start at the content offset plus the scroll
  // position, measured where the dock's Left is measured.
  if (FScrollButtons.Contains(rsbLeft) && ribbon)
    result += ribbon->ViewInfo()->GetTabGroupsContentOffsets().Left - FDockControl->Left();
  return result;
}
