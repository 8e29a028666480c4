// The tabs row: the tabs' widths in their three regimes, scrolling, and the
// square buttons at the row's right end.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/skins/cxLookAndFeelPainters.h"

// Lays out, hit-tests and partly paints the ribbon's tabs row: the tabs, the square buttons at its
// right end and the context headers that span groups of tabs. UpdateTabList fixes the tab order
// and marks where each context begins and ends; Calculate then measures the tabs and picks one of
// three layouts by the width available. The context headers take their horizontal extent from the
// finished tab bounds, so tabs have to be laid out before headers. Tab looks are derived on demand
// from the ribbon's active, highlighted and keyboard-selected tab, while the square buttons store
// a state that is refreshed whenever the hot or pressed button changes.
QV_CLASS_IMPL(TzqRibbonTabViewInfo, TObject)
QV_CLASS_IMPL(TzqRibbonTabsViewInfo, TzqRibbonCustomViewInfoList)
QV_CLASS_IMPL(TzqRibbonTabsAreaButtonViewInfo, TcxIUnknownObject)
QV_CLASS_IMPL(TzqRibbonTabsAreaMinimizeButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
QV_CLASS_IMPL(TzqRibbonTabsAreaHelpButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
QV_CLASS_IMPL(TzqRibbonTabsAreaMDIButtonViewInfo, TzqRibbonTabsAreaButtonViewInfo)
QV_CLASS_IMPL(TzqRibbonTabsAreaButtonsViewInfo, TzqRibbonCustomViewInfoList)
QV_CLASS_IMPL(TzqRibbonTabPainter, TObject)
QV_CLASS_IMPL(TzqRibbonContextViewInfo, TObject)
QV_CLASS_IMPL(TzqRibbonContextsViewInfo, TzqRibbonCustomViewInfoList)

namespace zqRibbonTabsViewInfoImpl {
// Measures with header font state 0 whatever state the tab is in, so hovering or activating a tab
// does not alter its computed width.
Integer TabTextWidth(TzqRibbonTab* ATab, const String& AText) {
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(ATab->Ribbon()->Fonts()->GetTabHeaderFont(0, ATab->Context() != nullptr));
  return canvas->TextWidth(AText);
}
// Only a menu over the groups area takes the active tab's look and the
// tab-row buttons; one that leaves the groups showing leaves them too.
bool IsAppMenuCoveringGroups(TzqCustomRibbon* ARibbon) {
  // With no controller there can be no such menu, so the answer is false.
  return ARibbon->Controller() && ARibbon->Controller()->IsApplicationMenuCoveringGroups();
}
}  // namespace zqRibbonTabsViewInfoImpl

// ---- a tab ------------------------------------------------------------------------------------

TzqRibbonTabViewInfo::TzqRibbonTabViewInfo(TzqRibbonTab* ATab)
    : FPainter(new TzqRibbonTabPainter(ATab->Ribbon()->ColorScheme())), FTab(ATab) {}

TzqRibbonTabViewInfo::~TzqRibbonTabViewInfo() = default;

// Being the active tab is not enough: the groups must be showing and not hidden under the
// application menu. State, Font and CreateFadingImage all build on this test.
bool TzqRibbonTabViewInfo::IsActiveWithGroups() const {
  TzqCustomRibbon* ribbon = FTab->Ribbon();
  return ribbon->ActiveTab() == FTab && ribbon->AreGroupsVisible() &&
         !zqRibbonTabsViewInfoImpl::IsAppMenuCoveringGroups(ribbon);
}

TFont* TzqRibbonTabViewInfo::Font() const {
  // Active with groups wins over the other looks. An active tab whose groups are hidden falls
  // through to the same choice as an inactive one: 2 when hot or focused, otherwise 0.
  const Integer state = IsActiveWithGroups() ? 3 : State() != rtsNormal ? 2 : 0;
  return FTab->Ribbon()->Fonts()->GetTabHeaderFont(state, FTab->Context() != nullptr);
}

void TzqRibbonTabViewInfo::DrawBackground(TcxCanvas* ACanvas, const TRect& R, TzqRibbonTabState AState) {
  if (TzqRibbonContext* context = FTab->Context())
    FPainter->DrawContextBackground(ACanvas, R, AState, context->Color());
  else
    FPainter->DrawBackground(ACanvas, R, AState);
}

// Follows the same choices as State, except that hotness comes from AHot instead of the ribbon's
// highlighted tab, so both ends of a fade can be rendered at any moment. For a focused tab AHot
// makes no difference. The new bitmap is handed to the caller and no pointer to it is kept here.
TcxBitmap32* TzqRibbonTabViewInfo::CreateFadingImage(bool AHot) {
  TzqRibbonTabState state;
  if (State() == rtsFocused)
    state = rtsFocused;
  else if (!IsActiveWithGroups())
    state = AHot ? rtsHot : rtsNormal;
  else
    state = AHot && !FTab->Ribbon()->IsPopupGroupsMode() ? rtsActiveHot : rtsActive;
  auto* image = new TcxBitmap32(FBounds.Width(), FBounds.Height(), true);
  // Draws in the bitmap's own coordinates, from 0,0, and not at the tab's place in the row.
  DrawBackground(image->cxCanvas(), Rect(0, 0, FBounds.Width(), FBounds.Height()), state);
  return image;
}

// Relies on the context flags set by UpdateTabList. A caption 40 wide gives an optimal width of
// 67, or 69 for the first tab of a context, where the extra 2 become a gap in the optimal layout.
void TzqRibbonTabViewInfo::CalculateWidths(TzqRibbonViewInfo* AViewInfo) {
  const String caption = FTab->Caption();
  FTextWidth = zqRibbonTabsViewInfoImpl::TabTextWidth(FTab, caption);
  // Of these 27 pixels the reduced layout may take back 17, which leaves the text with a margin of
  // 5 on each side, matching FTextBounds.
  FOptimalWidth = FTextWidth + 27;
  if (FContextBegin) FOptimalWidth += 2;
  // A one-tab context is never narrower than its header's caption.
  if (FContextBegin && FContextEnd && FTab->Context() != nullptr)
    FOptimalWidth = std::max(FOptimalWidth, AViewInfo->GetContextCaptionWidth(FTab->Context()->Caption()) + 2);
  // The floor is room for the first three characters plus margins, but at least 27: three
  // characters 20 wide give 30, three that are 12 wide give 27.
  FMinWidth = std::max(zqRibbonTabsViewInfoImpl::TabTextWidth(FTab, caption.substr(0, 3)) + 10, Integer(27));
  FWidth = FOptimalWidth;
}

void TzqRibbonTabViewInfo::Calculate(const TRect& ABounds, Integer ASeparatorAlpha) {
  FBounds = ABounds;
  FSeparatorAlphaValue = ASeparatorAlpha;
  // The separator takes the tab's own last pixel column, so it needs no space between tabs. A zero
  // alpha leaves the rectangle empty, as in the optimal layout.
  if (FCanHasSeparator && ASeparatorAlpha > 0)
    FSeparatorBounds = Rect(FBounds.Right - 1, FBounds.Top, FBounds.Right, FBounds.Bottom - 1);
  else
    FSeparatorBounds = TRect();
  FTextBounds = Rect(FBounds.Left + 5, FBounds.Top + 4, FBounds.Right - 5, FBounds.Bottom - 4);
}

TzqRibbonTabState TzqRibbonTabViewInfo::State() const {
  TzqCustomRibbon* ribbon = FTab->Ribbon();
  // Keyboard selection is tested first and overrides active and highlighted. While the groups are
  // hidden it is shown as plain hot.
  if (FTab->IsKeyboardSelected()) return ribbon->AreGroupsVisible() ? rtsFocused : rtsHot;
  const bool active = ribbon->ActiveTab() == FTab;
  const bool highlighted = ribbon->HighlightedTab() == FTab;
  if (!highlighted && !active) return rtsNormal;
  // An active tab without visible groups looks like an inactive one: hot under the mouse, normal
  // otherwise.
  if (!IsActiveWithGroups()) return highlighted ? rtsHot : rtsNormal;
  // Over the popped-up groups the active tab reads as part of the popup, not as hot.
  return highlighted && !ribbon->IsPopupGroupsMode() ? rtsActiveHot : rtsActive;
}

// ---- the row ----------------------------------------------------------------------------------

TzqRibbonTabsViewInfo::TzqRibbonTabsViewInfo(TzqRibbonViewInfo* AOwner)
    : TzqRibbonCustomViewInfoList(AOwner), FBitmap(new TcxBitmap32()) {
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight})
    FScrollButtonFadingHelpers[b].reset(new TzqRibbonTabScrollButtonFadingHelper(AOwner->Ribbon(), b));
}

TzqRibbonTabsViewInfo::~TzqRibbonTabsViewInfo() = default;

// Rebuilds the list in display order: first the tabs without a context, then one run of tabs for
// each visible context. Tabs of a hidden context are left out altogether. The later layout and the
// context headers depend on each context's tabs being adjacent.
void TzqRibbonTabsViewInfo::UpdateTabList() {
  Clear();
  TzqCustomRibbon* ribbon = Owner()->Ribbon();
  const TzqRibbonTabViewInfoFactory newTabViewInfo = Owner()->GetTabViewInfoClass();
  TzqRibbonTabCollection* tabs = ribbon->Tabs();
  for (Integer i = 0; i < tabs->Count(); ++i) {
    TzqRibbonTab* tab = tabs->Items(i);
    if (tab->Visible() && tab->Context() == nullptr) Add(newTabViewInfo(tab));
  }
  // Context tabs follow the plain ones, grouped by context.
  TzqRibbonContexts* contexts = ribbon->Contexts();
  for (Integer c = 0; c < contexts->Count(); ++c) {
    TzqRibbonContext* context = contexts->Items(c);
    if (!context->Visible()) continue;
    TzqRibbonTabViewInfo* first = nullptr;
    TzqRibbonTabViewInfo* last = nullptr;
    for (Integer i = 0; i < tabs->Count(); ++i) {
      TzqRibbonTab* tab = tabs->Items(i);
      if (!tab->Visible() || tab->Context() != context) continue;
      last = newTabViewInfo(tab);
      Add(last);
      if (first == nullptr) first = last;
    }
    // A context with a single tab gets both flags on that tab, which CalculateWidths uses to widen
    // it to the header's caption. A context without visible tabs gets no flags and so no header.
    if (first != nullptr) {
      first->SetContextBegin(true);
      last->SetContextEnd(true);
    }
  }
}

// Called by the two layouts in which every tab fits, so a row that becomes wide enough loses its
// scroll position and starts from the left next time.
void TzqRibbonTabsViewInfo::ResetScrolling() {
  FScrollPosition = 0;
  FScrollButtons = TzqRibbonScrollButtons();
  FScrollButtonBounds[rsbLeft] = TRect();
  FScrollButtonBounds[rsbRight] = TRect();
}

// Measures every tab before placing any, since the choice of layout depends on both totals. With
// totals of 400 optimal and 250 minimal, a width of 420 gives the optimal layout, 300 the reduced
// one and 200 the scrolling one.
void TzqRibbonTabsViewInfo::Calculate(const TRect& ABounds) {
  TzqRibbonCustomViewInfoList::Calculate(ABounds);
  FNeedShowHint = false;
  FScrollButtons = TzqRibbonScrollButtons();
  FSeparatorAlpha = 0;
  FTotalMinimalWidth = 0;
  FTotalOptimalWidth = 0;
  FHasButtonOnRight = Owner()->HasMDIButtons() || Owner()->IsHelpButtonVisible();
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
    tab->CalculateWidths(Owner());
    FTotalOptimalWidth += tab->OptimalWidth();
    FTotalMinimalWidth += tab->MinWidth();
    // The last tab gets a separator only when help or MDI buttons follow it.
    tab->SetCanHasSeparator(i < Count() - 1 || FHasButtonOnRight);
  }
  const Integer W = ABounds.Width();
  if (FTotalOptimalWidth <= W)
    CalculateOptimalLayout();
  else if (FTotalMinimalWidth <= W)
    CalculateReducedLayout();
  else
    CalculateScrollLayout();
  FBitmap->SetSize(ABounds.Width(), ABounds.Height());
}

void TzqRibbonTabsViewInfo::CalculateOptimalLayout() {
  ResetScrolling();
  Integer x = Bounds().Left;
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
    TRect R = Rect(x, Bounds().Top, x + tab->OptimalWidth(), Bounds().Bottom);
    // Uses up the 2 pixels added in CalculateWidths as a gap before the context. A first tab of
    // width 69 starting at x = 100 covers 102 to 169, and the next tab starts at 169.
    if (tab->ContextBegin()) R.Left += 2;
    tab->Calculate(R, 0);
    x = R.Right;
  }
}

// All tabs but the last get one pixel more than their minimum, matching the column in which the
// separator is drawn.
Integer TzqRibbonTabsViewInfo::GetTabMinimalWidth(Integer AIndex) const {
  return GetTabViewInfo(AIndex)->MinWidth() + (AIndex < Count() - 1 ? 1 : 0);
}

void TzqRibbonTabsViewInfo::PlaceTabsByWidth() {
  Integer x = Bounds().Left;
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
    tab->Calculate(Rect(x, Bounds().Top, x + tab->Width(), Bounds().Bottom), FSeparatorAlpha);
    x += tab->Width();
  }
}

// Shrinks the tabs in two stages. Up to 17 pixels per tab come out of the margins, shared evenly;
// beyond that, the widest tabs are cut first and their captions no longer fit.
void TzqRibbonTabsViewInfo::CalculateReducedLayout() {
  ResetScrolling();
  const Integer N = Count();
  // E is the number of pixels that must go. It is above zero here, because Calculate tries the
  // optimal layout first.
  const Integer E = FTotalOptimalWidth - Bounds().Width();
  if (E <= 17 * N) {
    // Separators fade in as the tabs give up their margins.
    FSeparatorAlpha = Integer(std::lround(double(E) * 255 / (17 * N)));
    for (Integer i = 0; i < N; ++i) {
      TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
      // Integer division leaves a remainder, which the last E % N tabs absorb one pixel each. For
      // N = 3 and E = 20 the tabs lose 6, 7 and 7, and the separator alpha is 20 * 255 / 51 = 100.
      tab->SetWidth(tab->OptimalWidth() - E / N - (i >= N - E % N ? 1 : 0));
    }
  } else {
    Integer D = E - 17 * N;
    FSeparatorAlpha = 255;
    Integer L = 0;
    for (Integer i = 0; i < N; ++i) {
      TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
      // Starts from the text plus 10, where the first stage ends for a plain tab, and looks for
      // the widest tab. D holds the pixels still to be removed.
      tab->SetWidth(tab->TextWidth() + 10);
      L = std::max(L, tab->Width());
    }
    --L;
    bool changed;
    // Each pass takes one pixel from every tab wider than the level L, then lowers L by one, so
    // wide tabs come down to the next widest before those are touched. Widths 60, 50 and 40 with D
    // = 14 end as 48, 48 and 40, provided no minimum is reached. The loop also stops when a pass
    // finds nothing to cut, so tabs at their minimum cannot keep it running.
    do {
      changed = false;
      for (Integer i = 0; i < N && D > 0; ++i) {
        TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
        if (tab->Width() > L && GetTabMinimalWidth(i) < tab->Width()) {
          tab->SetWidth(tab->Width() - 1);
          --D;
          changed = true;
        }
      }
      --L;
    } while (D > 0 && changed);
    // True when the last pass still shortened a tab; captions are then cut and the hint has to
    // show the full text.
    FNeedShowHint = changed;
  }
  PlaceTabsByWidth();
}

// Gives every tab its minimal width and shifts the row left by the scroll position. Unlike the
// other layouts it keeps FScrollPosition, so the row stays put across repeated layouts.
void TzqRibbonTabsViewInfo::CalculateScrollLayout() {
  FSeparatorAlpha = 255;
  // The scroll range is what sticks out of the row. Four tabs with a minimum of 30 take 31 + 31 +
  // 31 + 30 = 123, so a row 100 wide can scroll by 23.
  FScrollWidth = -Bounds().Width();
  for (Integer i = 0; i < Count(); ++i) FScrollWidth += GetTabMinimalWidth(i);
  // The range may have shrunk since the last layout, so the old position is brought back into it
  // before any tab is placed.
  FScrollPosition = std::clamp(FScrollPosition, Integer(0), std::max(FScrollWidth, Integer(0)));
  Integer x = Bounds().Left - FScrollPosition;
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
    tab->SetWidth(GetTabMinimalWidth(i));
    tab->Calculate(Rect(x, Bounds().Top, x + tab->Width(), Bounds().Bottom), 255);
    x += tab->Width();
  }
  const Integer B = Owner()->GetScrollButtonWidth();
  FScrollButtons = TzqRibbonScrollButtons();
  // A button exists only if there is something to scroll to on its side: at position 0 just the
  // right one, at the end just the left one, in between both.
  if (FScrollPosition > 0) FScrollButtons.Include(rsbLeft);
  if (FScrollPosition < FScrollWidth) FScrollButtons.Include(rsbRight);
  const TRect& b = Bounds();
  FScrollButtonBounds[rsbLeft] = FScrollButtons.Contains(rsbLeft) ? Rect(b.Left, b.Top, b.Left + B, b.Bottom) : TRect();
  FScrollButtonBounds[rsbRight] =
      FScrollButtons.Contains(rsbRight) ? Rect(b.Right - B, b.Top, b.Right, b.Bottom) : TRect();
  FNeedShowHint = true;
}

// The scroll buttons lie over the ends of the row, so the part where tabs can be seen and clicked
// is what remains between them.
TRect TzqRibbonTabsViewInfo::GetRealBounds() const {
  TRect R = Bounds();
  if (FScrollButtons.Contains(rsbLeft)) R.Left = FScrollButtonBounds[rsbLeft].Right;
  if (FScrollButtons.Contains(rsbRight)) R.Right = FScrollButtonBounds[rsbRight].Left;
  return R;
}

void TzqRibbonTabsViewInfo::SetScrollPosition(Integer Value) {
  // Clamping lets callers pass any position, as MakeTabVisible does. An unchanged result returns
  // early and causes no new layout.
  Value = std::clamp(Value, Integer(0), std::max(FScrollWidth, Integer(0)));
  if (Value == FScrollPosition) return;
  FScrollPosition = Value;
  TzqCustomRibbon* ribbon = Owner()->Ribbon();
  // The ribbon lays itself out again with the new position.
  if (ribbon->IsUpdateLocked())
    Calculate(Bounds());
  else
    ribbon->Changed();
}

// Does nothing unless the row is scrolling. Otherwise it scrolls just far enough to bring the tab
// inside the row.
void TzqRibbonTabsViewInfo::MakeTabVisible(TzqRibbonTab* ATab) {
  if (FScrollButtons.Empty()) return;
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabViewInfo* tab = GetTabViewInfo(i);
    if (tab->Tab() != ATab) continue;
    const Integer B = Owner()->GetScrollButtonWidth();
    Integer position = FScrollPosition;
    // The width of a scroll button is added unless the tab is the first, since a button will still
    // cover that end. A tab 40 pixels out on the left with a button of 12 moves the position from
    // 60 to 8. The other side mirrors this for the last tab.
    if (tab->Bounds().Left < Bounds().Left)
      position -= Bounds().Left - tab->Bounds().Left + (i > 0 ? B : 0);
    else if (tab->Bounds().Right > Bounds().Right)
      position += tab->Bounds().Right - Bounds().Right + (i < Count() - 1 ? B : 0);
    SetScrollPosition(position);
    return;
  }
}

void TzqRibbonTabsViewInfo::InvalidateScrollButtons() {
  for (TzqRibbonScrollButton b : {rsbLeft, rsbRight})
    if (FScrollButtons.Contains(b)) InvalidateRect(FScrollButtonBounds[b]);
}

void TzqRibbonTabsViewInfo::UpdateDockControls() {
  for (Integer i = 0; i < Count(); ++i) GetTabViewInfo(i)->Tab()->UpdateDockControl();
}

// Scroll buttons are tested before tabs because tabs extend beneath them; a tab hit also has to
// lie in the uncovered part of the row. Tab is cleared up front, so it is null after a scroll
// button hit or a miss.
bool TzqRibbonTabsViewInfo::GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) {
  AHitInfo.Tab = nullptr;
  if (FScrollButtons.Contains(rsbLeft) && cxGeometry::IsPointInRect(FScrollButtonBounds[rsbLeft], X, Y)) {
    AHitInfo.HitTest = rhtTabScrollLeft;
    return true;
  }
  if (FScrollButtons.Contains(rsbRight) && cxGeometry::IsPointInRect(FScrollButtonBounds[rsbRight], X, Y)) {
    AHitInfo.HitTest = rhtTabScrollRight;
    return true;
  }
  if (!cxGeometry::IsPointInRect(GetRealBounds(), X, Y)) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (cxGeometry::IsPointInRect(GetTabViewInfo(i)->Bounds(), X, Y)) {
      AHitInfo.HitTest = rhtTab;
      AHitInfo.Tab = GetTabViewInfo(i)->Tab();
      return true;
    }
  return false;
}

// ---- tabs-area buttons ------------------------------------------------------------------------

TzqCustomRibbon* TzqRibbonTabsAreaButtonViewInfo::Ribbon() const { return FOwner->Owner()->Ribbon(); }

TzqRibbonTabsAreaButtonViewInfo::~TzqRibbonTabsAreaButtonViewInfo() {
  zqBar::ReleaseBarAccessibilityHelper(FAccessibilityHelper);
  // The fader knows the button by its address, so the button has to be taken out before that
  // address becomes invalid.
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
}

bool TzqRibbonTabsAreaButtonViewInfo::CanFade() { return Ribbon()->IsFadingAvailable(); }

// The normal look becomes the fade-out image and the hot look the fade-in image. The glyph is left
// out, as Draw paints it over the background in either case.
void TzqRibbonTabsAreaButtonViewInfo::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  for (bool hot : {false, true}) {
    auto* image = new TcxBitmap32(FBounds.Width(), FBounds.Height(), true);
    DrawButton(image->cxCanvas(), Rect(0, 0, FBounds.Width(), FBounds.Height()), hot ? cxbsHot : cxbsNormal);
    (hot ? AFadeInImage : AFadeOutImage) = image;
  }
}

void TzqRibbonTabsAreaButtonViewInfo::Draw(TcxCanvas* ACanvas) {
  TzqFader* fader = zqFading::GetFader();
  // A running fade supplies the background; without a fader, or when it draws nothing for this
  // button, the background of the current state is drawn instead.
  if (fader == nullptr || !fader->DrawFadeImage(this, ACanvas->Handle(), FBounds))
    DrawButton(ACanvas, FBounds, State());
  DrawGlyph(ACanvas, FBounds, State());
}

bool TzqRibbonTabsAreaButtonViewInfo::GetEnabled() {
  return !zqRibbonTabsViewInfoImpl::IsAppMenuCoveringGroups(Ribbon());
}

// The order sets the priority: disabled beats pressed, and pressed beats hot, so a button being
// pressed keeps that look while the mouse is on it.
void TzqRibbonTabsAreaButtonViewInfo::UpdateState() {
  if (!Enabled())
    SetState(cxbsDisabled);
  else if (FOwner->PressedButton() == this)
    SetState(cxbsPressed);
  else if (FOwner->HotButton() == this)
    SetState(cxbsHot);
  else
    SetState(cxbsNormal);
}

void TzqRibbonTabsAreaButtonViewInfo::SetState(TcxButtonState Value) {
  if (FState == Value) return;
  // Changes to hot or normal fade when the ribbon allows it; pressed and disabled appear at once.
  if ((Value == cxbsHot || Value == cxbsNormal) && CanFade())
    if (TzqFader* fader = zqFading::GetFader()) fader->Fade(this, Value == cxbsHot ? fsFadeIn : fsFadeOut);
  FState = Value;
  Invalidate();
}

void TzqRibbonTabsAreaButtonViewInfo::Invalidate() { FOwner->InvalidateRect(FBounds); }

void TzqRibbonTabsAreaMinimizeButtonViewInfo::Click() {
  if (Enabled()) Ribbon()->SetShowTabGroups(!Ribbon()->ShowTabGroups());
}

void TzqRibbonTabsAreaHelpButtonViewInfo::Click() { Ribbon()->DoHelpButtonClick(); }

// Each MDI button has a value of its own, which Calculate needs to match the old buttons with
// their successors.
TzqRibbonHitTest TzqRibbonTabsAreaMDIButtonViewInfo::GetHitTest() {
  switch (FButtonType) {
    case mdibMinimize: return rhtMDIMinimizeButton;
    case mdibRestore: return rhtMDIRestoreButton;
    default: return rhtMDICloseButton;
  }
}

bool TzqRibbonTabsAreaMDIButtonViewInfo::GetEnabled() {
  return TzqRibbonTabsAreaButtonViewInfo::GetEnabled() && Owner()->Owner()->IsMDIButtonEnabled(FButtonType, MF_GRAYED);
}

void TzqRibbonTabsAreaMDIButtonViewInfo::Click() {
  if (Owner()->Owner()->IsBarManagerReady() && Enabled()) Ribbon()->BarManager()->DoMDIButtonCommand(FButtonType);
}

// The order of creation is the order on screen from left to right, which puts the MDI close
// button, when present, at the far right. Whatever must survive has to be read out beforehand, as
// Calculate does.
void TzqRibbonTabsAreaButtonsViewInfo::CreateButtons() {
  // The hot and pressed buttons outlive a layout only while they exist.
  FHotButton = nullptr;
  FPressedButton = nullptr;
  Clear();
  TzqRibbonViewInfo* vi = Owner();
  if (vi->Ribbon()->Style() == rs2010) Add(new TzqRibbonTabsAreaMinimizeButtonViewInfo(this));
  if (vi->IsHelpButtonVisible()) Add(new TzqRibbonTabsAreaHelpButtonViewInfo(this));
  if (vi->HasMDIButtons())
    for (TzqBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose})
      Add(new TzqRibbonTabsAreaMDIButtonViewInfo(this, b));
}

void TzqRibbonTabsAreaButtonsViewInfo::Calculate(const TRect& ABounds) {
  // Each layout makes the buttons anew: the mouse still on one keeps it hot,
  // a press begun on it still clicks and the keyboard stays on it, in its
  // successor of the same kind (which takes the look it had, without fading
  // in again).
  const auto kindOf = [](TzqRibbonTabsAreaButtonViewInfo* AButton) {
    return AButton ? AButton->GetHitTest() : rhtNone;
  };
  // Kinds are stored instead of pointers, because CreateButtons drops the old buttons. A null
  // button gives rhtNone, which the checks below exclude from matching.
  const TzqRibbonHitTest hot = kindOf(FHotButton), pressed = kindOf(FPressedButton);
  const TzqRibbonHitTest selected = Count() > 0 ? kindOf(SelectedButton()) : rhtNone;
  std::vector<std::pair<TzqRibbonHitTest, TcxButtonState>> looks;
  for (Integer i = 0; i < Count(); ++i) looks.emplace_back(GetItem(i)->GetHitTest(), GetItem(i)->FState);
  CreateButtons();
  for (Integer i = 0; i < Count(); ++i) {
    TzqRibbonTabsAreaButtonViewInfo* button = GetItem(i);
    const TzqRibbonHitTest kind = button->GetHitTest();
    for (const auto& [was, state] : looks)
      if (was == kind) button->FState = state;
    if (hot != rhtNone && kind == hot) FHotButton = button;
    if (pressed != rhtNone && kind == pressed) FPressedButton = button;
  }
  const Integer h = ABounds.Height();
  TRect R = Rect(ABounds.Right - h, ABounds.Top, ABounds.Right, ABounds.Bottom);
  // Places squares as wide as the row is high from the right end leftwards. With a right edge of
  // 500 and a height of 20, three buttons start at 480, 460 and 440, the last in the list being
  // rightmost.
  for (Integer i = Count() - 1; i >= 0; --i) {
    GetItem(i)->SetBounds(R);
    R = cxGeometry::OffsetRectBy(R, -h, 0);
  }
  TzqRibbonCustomViewInfoList::Calculate(Count() > 0 ? GetItem(0)->Bounds() : R);
  UpdateButtonStates();
  if (selected == rhtNone) return;
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->GetHitTest() == selected) GetItem(i)->AccessibilityHelper()->MakeSelectedObject(false);
}

void TzqRibbonTabsAreaButtonsViewInfo::UpdateButtonStates() {
  for (Integer i = Count() - 1; i >= 0; --i) GetItem(i)->UpdateState();
}

// All buttons are refreshed, because the one that was hot must lose its look as the new one gains
// it. Setting the same button again is ignored.
void TzqRibbonTabsAreaButtonsViewInfo::SetHotButton(TzqRibbonTabsAreaButtonViewInfo* Value) {
  if (FHotButton == Value) return;
  FHotButton = Value;
  UpdateButtonStates();
}

void TzqRibbonTabsAreaButtonsViewInfo::SetPressedButton(TzqRibbonTabsAreaButtonViewInfo* Value) {
  if (FPressedButton == Value) return;
  FPressedButton = Value;
  UpdateButtonStates();
}

bool TzqRibbonTabsAreaButtonsViewInfo::GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) {
  for (Integer i = 0; i < Count(); ++i)
    if (cxGeometry::IsPointInRect(GetItem(i)->Bounds(), X, Y)) {
      AHitInfo.HitTest = GetItem(i)->GetHitTest();
      AHitInfo.TabAreaButton = GetItem(i);
      return true;
    }
  return false;
}

// ---- context headers --------------------------------------------------------------------------

TzqCustomRibbon* TzqRibbonContextViewInfo::Ribbon() const { return FOwner->Owner()->Ribbon(); }

TFont* TzqRibbonContextViewInfo::Font() const { return Ribbon()->Fonts()->GetContextFont(); }

// Returns clNone without a skin, which both caption painting paths take as a sign to skip the
// shadow.
TColor TzqRibbonContextViewInfo::FontShadowColor() const {
  TzqCustomRibbonSkin* skin = Ribbon()->ColorScheme();
  return skin ? skin->GetPartColor(FOwner->Owner()->UseGlass() ? 10142 : 10141, 0) : clNone;
}

// Starts with the full caption over the whole header; the text is shortened and positioned only
// where non-client drawing is supported.
void TzqRibbonContextViewInfo::Calculate(const TRect& ABounds, TzqRibbonContext* AContext) {
  FNeedShowHint = false;
  FContext = AContext;
  FBounds = ABounds;
  FTextBounds = FBounds;
  FText = AContext->Caption();
  if (FOwner->Owner()->SupportNonClientDrawing()) CalculateTextBounds();
}

void TzqRibbonContextViewInfo::CalculateTextBounds() {
  TzqRibbonViewInfo* vi = FOwner->Owner();
  const Integer m = vi->UseGlass() ? 10 : 8;
  const String caption = FContext->Caption();
  // Shortens the caption to the width inside both margins: a header 100 wide without glass leaves
  // 100 - 2 * 8 = 84.
  cxGraphics::ShortenTextWithEllipsis(nullptr, Font(), caption, FText, 0, FBounds.Width() - 2 * m);
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(Font());
  const Integer h = canvas->TextHeight(u"Wg");
  const Integer w = canvas->TextWidth(FText);
  // In the rs2010 style the text box spans the header, so the caption is centred in it. In other
  // styles the box hugs the text at the left edge and can be wider than a very narrow header: with
  // margins of 8 it is at least 16 wide.
  if (Ribbon()->Style() == rs2010)
    FTextBounds = Rect(FBounds.Left, FBounds.Bottom - 13 - h, FBounds.Right, FBounds.Bottom);
  else
    FTextBounds = Rect(FBounds.Left, FBounds.Bottom - 8 - h, FBounds.Left + w + 2 * m, FBounds.Bottom);
  FNeedShowHint = FBounds.Width() < vi->GetContextCaptionWidth(caption);
}

namespace zqRibbonTabsViewInfoImpl {
// DT_VCENTER takes effect only together with DT_SINGLELINE.
constexpr UINT ContextCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
}  // namespace zqRibbonTabsViewInfoImpl

void TzqRibbonContextViewInfo::Paint(TcxCanvas* ACanvas) {
  TzqRibbonViewInfo* vi = FOwner->Owner();
  TzqRibbonPainter* painter = Ribbon()->Painter();
  if (vi->UseGlass())
    painter->DrawContextBackgroundGlass(ACanvas, FBounds, FContext->Color());
  else
    painter->DrawContextBackground(ACanvas, FBounds, FContext->Color());
  // Saved and restored around the text, so that the clipping needed when the text box overruns the
  // header does not affect later painting.
  ACanvas->SaveClipRegion();
  if (FTextBounds.Right > FBounds.Right) ACanvas->IntersectClipRect(FBounds);
  if (vi->UseGlass()) {
    DrawGlassCaption(ACanvas);
  } else {
    HDC dc = ACanvas->Handle();
    TFont* font = Font();
    HGDIOBJ old = SelectObject(dc, font->Handle());
    // Transparent mode keeps the header's background visible behind the letters. The old mode and
    // font are put back afterwards because the device context is shared with other painting.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const TColor shadow = FontShadowColor();
    // The shadow goes first, one pixel right and down, so that the caption covers it.
    if (shadow != clNone) {
      SetTextColor(dc, ColorToRGB(shadow));
      RECT r{FTextBounds.Left + 1, FTextBounds.Top + 1, FTextBounds.Right + 1, FTextBounds.Bottom + 1};
      ::DrawText(dc, FText.c_str(), -1, &r, zqRibbonTabsViewInfoImpl::ContextCaptionFlags);
    }
    SetTextColor(dc, ColorToRGB(font->Color()));
    RECT r{FTextBounds.Left, FTextBounds.Top, FTextBounds.Right, FTextBounds.Bottom};
    ::DrawText(dc, FText.c_str(), -1, &r, zqRibbonTabsViewInfoImpl::ContextCaptionFlags);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
  }
  ACanvas->RestoreClipRegion();
}

void TzqRibbonContextViewInfo::DrawGlassCaption(TcxCanvas* ACanvas) {
  const DWORD flags = zqRibbonTabsViewInfoImpl::ContextCaptionFlags | DT_NOPREFIX;
  TFont* font = Font();
  const TColor shadow = FontShadowColor();
  HDC dc = ACanvas->Handle();
  // The value 10 goes to the first pass in each branch: to the shadow when there is one, otherwise
  // to the caption itself. A caption drawn over its shadow gets 0.
  if (shadow != clNone) {
    zqRibbon::DrawTextOnGlass(dc, FText, font, cxGeometry::OffsetRectBy(FTextBounds, 1, 1), shadow, flags, 10, true);
    zqRibbon::DrawTextOnGlass(dc, FText, font, FTextBounds, font->Color(), flags, 0, true);
  } else {
    zqRibbon::DrawTextOnGlass(dc, FText, font, FTextBounds, font->Color(), flags, 10, true);
  }
}

// Walks the tabs once, remembering the left edge at a context's first tab and creating the header
// at its last. The tabs need current bounds by then.
void TzqRibbonContextsViewInfo::Calculate(const TRect& ABounds) {
  Clear();
  TzqRibbonViewInfo* vi = Owner();
  TRect R = ABounds;
  if (!vi->UseGlass()) R = cxGeometry::OffsetRectBy(R, 0, -1);
  TzqRibbonTabsViewInfo* tabs = vi->TabsViewInfo();
  for (Integer i = 0; i < tabs->Count(); ++i) {
    TzqRibbonTabViewInfo* tab = tabs->GetTabViewInfo(i);
    if (tab->ContextBegin()) {
      R.Left = tab->Bounds().Left;
      // Tabs run from left to right, so once a context starts beyond the right edge no later one
      // can be visible.
      if (R.Left >= ABounds.Right) break;
    }
    if (!tab->ContextEnd()) continue;
    // The header is cut at the right edge, and too small a rest gets none. With an edge at 300,
    // tabs from 200 to 330 give a header from 200 to 300, while a context starting at 295 would
    // have 5 pixels and is dropped.
    R.Right = std::min(tab->Bounds().Right, ABounds.Right);
    if (R.Width() < 9) break;
    auto* header = new TzqRibbonContextViewInfo(this);
    Add(header);
    header->Calculate(R, tab->Tab()->Context());
  }
  // The list's bounds run from the first header to the last, and are empty without headers.
  if (Count() == 0)
    SetBounds(TRect());
  else
    SetBounds(Rect(GetItem(0)->Bounds().Left, ABounds.Top, GetItem(Count() - 1)->Bounds().Right, ABounds.Bottom));
}

bool TzqRibbonContextsViewInfo::GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) {
  for (Integer i = 0; i < Count(); ++i)
    if (cxGeometry::IsPointInRect(GetItem(i)->Bounds(), X, Y)) {
      AHitInfo.HitTest = rhtContext;
      AHitInfo.Context = GetItem(i)->Context();
      return true;
    }
  return false;
}

// Returns null for a context that has no header, for example one beyond the right edge;
// NeedShowHint then answers false.
TzqRibbonContextViewInfo* TzqRibbonContextsViewInfo::GetContextViewInfo(TzqRibbonContext* AContext) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->Context() == AContext) return GetItem(i);
  return nullptr;
}

bool TzqRibbonContextsViewInfo::NeedShowHint(TzqRibbonContext* AContext) const {
  TzqRibbonContextViewInfo* header = GetContextViewInfo(AContext);
  return header != nullptr && header->NeedShowHint();
}

void TzqRibbonContextsViewInfo::Paint(TcxCanvas* ACanvas) {
  for (Integer i = 0; i < Count(); ++i) GetItem(i)->Paint(ACanvas);
}
