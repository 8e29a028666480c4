// The layout of one group window and the calculator's view of it.

#include <algorithm>

#include "core/Exceptions.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"

// Measures one ribbon group window and connects it to the layout calculator. CalculateInit starts
// a pass: it expands the group, collects its item controls and creates the calculator, which the
// reduction steps and Calculate then work with. CalculateFinalize ends the pass by dropping the
// calculator and copying the item bounds to the links, so a null calculator means that no pass is
// running. The helper class carries the calculator's reads and writes to the view info. Key-tip
// base lines are worked out on demand and kept until the next CalculateFinalize.
QV_CLASS_IMPL(TzqRibbonGroupBarControlViewInfo, TCustomzqBarControlViewInfo)

namespace zqRibbonGroupViewInfoImpl {
// Multiplied by the row height this gives the calculator's content height: rows of 22 pixels make
// 3 * 22 = 66.
const Integer GroupRowCount = 3;
}  // namespace zqRibbonGroupViewInfoImpl

// ---- the calculator's view -----------------------------------------------------------------------

void TzqRibbonGroupBarControlViewInfoHelper::AppendSeparator(const TzqBarSeparatorInfo& ASeparator) {
  FViewInfo->AppendSeparatorInfo(ASeparator.Bounds, ASeparator.Kind, nullptr);
}

void TzqRibbonGroupBarControlViewInfoHelper::ClearSeparators() { FViewInfo->ClearSeparatorInfos(); }
TSize TzqRibbonGroupBarControlViewInfoHelper::ContentSize() { return FViewInfo->ContentSize(); }
Integer TzqRibbonGroupBarControlViewInfoHelper::ItemControlCount() { return FViewInfo->ItemControlCount(); }

IzqBarItemControlViewInfo* TzqRibbonGroupBarControlViewInfoHelper::GetItemControlViewInfo(Integer AIndex) {
  // This call returns the control, so the interface the calculator works with is one step further
  // on.
  TzqBarItemControl* control = FViewInfo->GetItemControlViewInfo(AIndex);
  return control ? control->ViewInfo() : nullptr;
}

// Without a ribbon the caption asks for no width at all.
Integer TzqRibbonGroupBarControlViewInfoHelper::ContentMinWidth() {
  TzqCustomRibbon* ribbon = FViewInfo->Ribbon();
  return ribbon ? ribbon->GroupsPainter()->GetGroupCaptionWidth(FViewInfo->BarControl()) : 0;
}

TzqRibbonGroupContentOffsets TzqRibbonGroupBarControlViewInfoHelper::ContentOffsets() {
  TzqRibbonGroupContentOffsets result;
  TzqCustomRibbon* ribbon = FViewInfo->Ribbon();
  IzqSkin* skin = ribbon ? ribbon->GroupsPainter()->Skin() : nullptr;
  // The spacing depends on the skin and falls to 0 without one, while the side offsets below are
  // fixed.
  result.ButtonGroupSpacing = skin ? skin->GetPartOffset(460) : 0;
  result.Left = 2;
  result.Right = 2;
  return result;
}

Integer TzqRibbonGroupBarControlViewInfoHelper::SeparatorCount() { return FViewInfo->SeparatorCount(); }

TzqBarSeparatorInfo TzqRibbonGroupBarControlViewInfoHelper::GetSeparatorInfo(Integer AIndex) {
  return FViewInfo->GetSeparatorInfo(AIndex);
}

void TzqRibbonGroupBarControlViewInfoHelper::StoreContentSize(const TSize& ASize) { FViewInfo->SetContentSize(ASize); }

void TzqRibbonGroupBarControlViewInfoHelper::SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo) {
  FViewInfo->SetSeparatorInfo(AIndex, AInfo);
}

// ---- the view info -------------------------------------------------------------------------------

TzqRibbonGroupBarControlViewInfo::TzqRibbonGroupBarControlViewInfo(TCustomzqBarControl* ABarControl)
    : TCustomzqBarControlViewInfo(ABarControl) {}

TzqRibbonGroupBarControlViewInfo::~TzqRibbonGroupBarControlViewInfo() = default;

TzqRibbonGroupBarControl* TzqRibbonGroupBarControlViewInfo::BarControl() const {
  // The cast is unchecked although the constructor accepts any bar control, so this view info must
  // be created for a TzqRibbonGroupBarControl.
  return static_cast<TzqRibbonGroupBarControl*>(TCustomzqBarControlViewInfo::BarControl());
}

TzqCustomRibbon* TzqRibbonGroupBarControlViewInfo::Ribbon() const { return BarControl()->GetRibbon(); }

// Adds the margins to the content: 100 x 66 with margins of 4 across and 20 down gives 104 x 86.
// Both parts must come from the same Calculate, because collapsing changes them together.
TSize TzqRibbonGroupBarControlViewInfo::Size() const {
  return TSize{FContentSize.cx + FNonContentAreaSize.cx, FContentSize.cy + FNonContentAreaSize.cy};
}

void TzqRibbonGroupBarControlViewInfo::RefillItemControlViewInfos() {
  while (ItemControlCount() > 0) RemoveItemControlViewInfo(GetItemControlViewInfo(0));
  TzqBarItemLinks* links = BarControl()->ItemLinks();
  // A first visible link without a control leaves the list empty, whereas a later one is merely
  // skipped.
  if (!links || links->CanVisibleItemCount() == 0 || !links->CanVisibleItems(0)->Control()) return;
  TzqBarItemControl* last = nullptr;
  for (Integer i = 0; i < links->CanVisibleItemCount(); ++i) {
    TzqBarItemControl* control = links->CanVisibleItems(i)->Control();
    if (!control) continue;
    // An earlier refill may have marked this control as last, so the mark is cleared here and set
    // again after the loop. If C disappears from A, B, C, the mark moves to B.
    control->SetLastInRow(false);
    AppendItemControlViewInfo(control);
    last = control;
  }
  if (last) last->SetLastInRow(true);
}

// Measures the row height anew for each calculator, so a changed font or icon size counts from the
// next CalculateInit. The caller owns the returned object.
TzqRibbonGroupLayoutCalculator* TzqRibbonGroupBarControlViewInfo::CreateLayoutCalculator() {
  TzqCustomRibbon* ribbon = Ribbon();
  FGroupRowHeight = ribbon ? ribbon->GroupsPainter()->GetGroupRowHeight(ribbon->GroupsPainter()->GetSmallIconSize(),
                                                                        ribbon->Fonts()->GetGroupFont())
                           : 0;
  return new TzqRibbonGroupLayoutCalculator(FGroupRowHeight, zqRibbonGroupViewInfoImpl::GroupRowCount);
}

void TzqRibbonGroupBarControlViewInfo::CalculateInit() {
  // Kept so that CalculateFinalize can compare the state before the pass with the one after it.
  // The group itself starts each pass expanded.
  FPrevCollapsedState = FCollapsed;
  FCollapsed = false;
  // Has to come before CalcInit, which reaches the items through this list.
  RefillItemControlViewInfos();
  FLayoutCalculator.reset(CreateLayoutCalculator());
  TzqRibbonGroupBarControlViewInfoHelper helper(this);
  FLayoutCalculator->CalcInit(&helper);
}

// The four sides are margin widths, not coordinates. A collapsed group has none, so its size is
// its content size alone.
TRect TzqRibbonGroupBarControlViewInfo::GetNonContentAreaSize() {
  TzqCustomRibbon* ribbon = Ribbon();
  if (!ribbon || FCollapsed) return TRect{};
  return ribbon->GroupsPainter()->GroupContentOffsets(BarControl());
}

void TzqRibbonGroupBarControlViewInfo::Calculate() {
  // The window's own recalculation (outside a pass of the groups dock
  // control) ends the fades: their pictures show the group as it was.
  if (!FLayoutCalculator)
    if (TzqCustomRibbon* ribbon = Ribbon(); ribbon && ribbon->Fading() && !ribbon->IsUpdateLocked())
      if (TzqFader* fader = zqFading::GetFader()) fader->Clear();
  // Read first because the margins depend on FCollapsed, which may have changed since the last
  // call. Left 2 and Right 2 give a cx of 4.
  const TRect o = GetNonContentAreaSize();
  FNonContentAreaSize = TSize{o.Left + o.Right, o.Top + o.Bottom};
  if (!FCollapsed) {
    // Outside a pass of the groups dock control the layout stays as it is.
    if (!FLayoutCalculator) return;
    TzqRibbonGroupBarControlViewInfoHelper helper(this);
    FLayoutCalculator->CalcLayout(&helper);
    return;
  }
  // A collapsed group takes its size from the painter instead of the calculator. Without a ribbon
  // the previous content size stays.
  TzqCustomRibbon* ribbon = Ribbon();
  if (ribbon)
    FContentSize = TSize{ribbon->GroupsPainter()->GetCollapsedGroupWidth(BarControl()),
                         ribbon->GroupsPainter()->GetCollapsedGroupHeight(ribbon->Fonts()->GetGroupFont())};
  // Separators and item bounds may remain from an expanded layout tried earlier in the pass, so
  // both are emptied.
  ClearSeparatorInfos();
  for (Integer i = 0; i < ItemControlCount(); ++i) GetItemControlViewInfo(i)->ViewInfo()->SetBounds(TRect{});
}

void TzqRibbonGroupBarControlViewInfo::CalculateFinalize() {
  FKeyTipsBaseLinePositions.Calculated = false;
  FLayoutCalculator.reset();
  TzqRibbonGroupBarControl* control = BarControl();
  // The margins differ between the two states, so Windows must recompute the non-client area.
  // SWP_FRAMECHANGED forces that even though position and size are left alone.
  if (FCollapsed != FPrevCollapsedState && control->HandleAllocated())
    SetWindowPos(control->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  bool changed = false;
  for (Integer i = 0; i < ItemControlCount(); ++i) {
    TzqBarItemControl* item = GetItemControlViewInfo(i);
    const TRect R = FCollapsed ? TRect{} : item->ViewInfo()->Bounds();
    // Unchanged links are passed over, and the window is invalidated once after the loop if at
    // least one rectangle differed.
    if (item->ItemLink()->ItemRect() == R) continue;
    item->ItemLink()->SetItemRect(R);
    changed = true;
  }
  if (changed && control->HandleAllocated()) InvalidateRect(control->Handle(), nullptr, FALSE);
}

// Outside a pass there is no calculator, and the answer is false without touching the group. The
// next two methods do the same.
bool TzqRibbonGroupBarControlViewInfo::CollapseMultiColumnItemControls() {
  TzqRibbonGroupBarControlViewInfoHelper helper(this);
  return FLayoutCalculator && FLayoutCalculator->CollapseMultiColumnItemControls(&helper);
}

bool TzqRibbonGroupBarControlViewInfo::DecreaseMultiColumnItemControlsColumnCount() {
  TzqRibbonGroupBarControlViewInfoHelper helper(this);
  return FLayoutCalculator && FLayoutCalculator->DecreaseMultiColumnItemControlsColumnCount(&helper);
}

// The reduction cursors live in the calculator, so they carry over from one Reduce to the next
// within a pass and are gone after CalculateFinalize.
bool TzqRibbonGroupBarControlViewInfo::Reduce(Integer AUpToViewLevel) {
  TzqRibbonGroupBarControlViewInfoHelper helper(this);
  return FLayoutCalculator && FLayoutCalculator->Reduce(&helper, AUpToViewLevel);
}

void TzqRibbonGroupBarControlViewInfo::ReduceInit() {
  TzqRibbonGroupBarControlViewInfoHelper helper(this);
  if (FLayoutCalculator) FLayoutCalculator->ReduceInit(&helper);
}

// ---- key-tip base lines --------------------------------------------------------------------------

void TzqRibbonGroupBarControlViewInfo::CalculateKeyTipsBaseLines() {
  TzqRibbonGroupBarControl* control = BarControl();
  const TRect window = zqRibbonGroupBar::WindowScreenRect(control->Handle());
  const TPoint clientTop = control->ClientToScreen(TPoint{0, 0});
  TzqCustomRibbon* ribbon = Ribbon();
  IzqSkin* skin = ribbon ? ribbon->GroupsPainter()->Skin() : nullptr;
  // Positions are kept relative to the window's top, so they stay valid when the window moves. A
  // window at 200 whose client area starts at 203 gives 3.
  const Integer row0 = clientTop.Y - window.Top;
  const Integer row2 = control->GroupCaptionRect().Top;
  // The middle row lies halfway between the outer two: 3 and 69 give (3 + 69) / 2 = 36.
  FKeyTipsBaseLinePositions.RowKeyTipsBaseLinePositions = {row0, (row0 + row2) / 2, row2};
  // Measured upwards from the lower window edge by the skin's bottom offset; without a skin it is
  // the edge itself.
  FKeyTipsBaseLinePositions.BottomKeyTipsBaseLinePosition =
      window.Height() - (skin ? skin->GetPartContentOffsets(1000).Bottom : 0);
  FKeyTipsBaseLinePositions.Calculated = true;
}

void TzqRibbonGroupBarControlViewInfo::CheckKeyTipsBaseLines() {
  TzqRibbonGroupBarControl* control = BarControl();
  // The positions are read from the real window, so it must exist and be on show. IsWindowVisible
  // is also false when a parent is hidden. Cached positions do not lift this condition.
  if (!control->HandleAllocated() || !IsWindowVisible(control->Handle())) throw EzqException(String());
  if (!FKeyTipsBaseLinePositions.Calculated) CalculateKeyTipsBaseLines();
}

// Returns a screen coordinate: the stored offset plus the window's present top, so 83 in a window
// at 200 gives 283.
Integer TzqRibbonGroupBarControlViewInfo::BottomKeyTipsBaseLinePosition() {
  CheckKeyTipsBaseLines();
  return zqRibbonGroupBar::WindowScreenRect(BarControl()->Handle()).Top +
         FKeyTipsBaseLinePositions.BottomKeyTipsBaseLinePosition;
}

Integer TzqRibbonGroupBarControlViewInfo::GetRowKeyTipsBaseLinePosition(Integer ARow) {
  // Checked before the cast to size_t below, which would turn -1 into a huge index.
  if (ARow < 0 || ARow > 2) throw EzqException(String());
  CheckKeyTipsBaseLines();
  return zqRibbonGroupBar::WindowScreenRect(BarControl()->Handle()).Top +
         FKeyTipsBaseLinePositions.RowKeyTipsBaseLinePositions[size_t(ARow)];
}
