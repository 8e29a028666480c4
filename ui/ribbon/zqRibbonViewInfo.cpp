// The ribbon's layout: the rectangles of the application button, the tabs
// row, the groups area and the quick access toolbar, the height the ribbon
// takes and when it hides itself on a small form.

#include <algorithm>
#include <cmath>

#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/PaintBuffer.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

// Works out where the ribbon's parts go and how tall the control must be. Calculate is the way in:
// it runs DoCalculate, which first settles whether the ribbon can draw in the form's caption and
// whether it must hide, then lays out the parts in a fixed order. Each step stores its rectangle
// in a field that later steps, hit testing and the height read back, so moving a step changes what
// the next ones see. The control's own methods at the end start a layout on a size change and take
// their height from its result.
QV_CLASS_IMPL(TzqRibbonCustomViewInfoList, TObject)
QV_CLASS_IMPL(TzqRibbonApplicationButtonViewInfo, TcxIUnknownObject)

namespace zqRibbonViewInfoImpl {
// AOffsets holds a margin for each side, not a place. Margins 2, 3, 4, 5 turn (0, 0, 100, 50) into
// (2, 3, 96, 45). Nothing is clamped: margins wider than the rectangle leave Right smaller than
// Left.
TRect DeflatedBy(TRect R, const TRect& AOffsets) {
  R.Left += AOffsets.Left;
  R.Top += AOffsets.Top;
  R.Right -= AOffsets.Right;
  R.Bottom -= AOffsets.Bottom;
  return R;
}

// Without a skin the margins are all zero, so callers can deflate by the answer without a test of
// their own.
TRect PartContentOffsets(TzqCustomRibbon* ARibbon, Integer APart) {
  if (TzqCustomRibbonSkin* skin = ARibbon->ColorScheme()) return skin->GetPartContentOffsets(APart);
  return TRect();
}

// The canvas is shared, so the font is set before each measurement; whatever font was selected
// earlier would give the wrong width.
Integer TextWidthIn(TFont* AFont, const String& AText) {
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(AFont);
  return canvas->TextWidth(AText);
}

// Null when the ribbon has no parent or sits on something other than a form; callers test for
// that.
TCustomForm* ParentFormOf(TzqCustomRibbon* ARibbon) { return dynamic_cast<TCustomForm*>(ARibbon->Parent()); }
}  // namespace zqRibbonViewInfoImpl

// ---- lists ------------------------------------------------------------------------------------

TzqRibbonCustomViewInfoList::~TzqRibbonCustomViewInfoList() = default;

// The plain list is never hit and leaves the hit info as it was.
bool TzqRibbonCustomViewInfoList::GetHitInfo(TzqRibbonHitInfo&, Integer, Integer) { return false; }

void TzqRibbonCustomViewInfoList::Invalidate() { InvalidateRect(FBounds); }

// The handle is tested first, so that a repaint request has no part in creating the window. The
// background isn't erased, as the last argument is false.
void TzqRibbonCustomViewInfoList::InvalidateRect(const TRect& R) {
  TzqCustomRibbon* ribbon = FOwner->Ribbon();
  if (ribbon->HandleAllocated()) ::InvalidateRect(ribbon->Handle(), &R, false);
}

// ---- application button -----------------------------------------------------------------------

TzqRibbonApplicationButton* TzqRibbonApplicationButtonViewInfo::ApplicationButton() const {
  return FRibbon->ApplicationButton();
}

TFont* TzqRibbonApplicationButtonViewInfo::Font() const { return FRibbon->Fonts()->GetApplicationButtonFont(); }

// The fader works with this object's address, so the button is taken out before its memory goes.
// There may be no fader at all.
TzqRibbonApplicationButtonViewInfo::~TzqRibbonApplicationButtonViewInfo() {
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
}

bool TzqRibbonApplicationButtonViewInfo::IsPaintOnGlass() const { return FRibbon->ViewInfo()->IsTabsAreaOnGlass(); }

bool TzqRibbonApplicationButtonViewInfo::IsPlacedOnTabsArea() const { return FRibbon->Style() == rs2010; }

// Only rs2010 shows a text. The answer widens the button in CalculateButtonSize and lets its font
// raise the row in GetTabsHeight.
bool TzqRibbonApplicationButtonViewInfo::HasText() const {
  return FRibbon->Style() == rs2010 && !ApplicationButton()->Text().empty();
}

// The button needs the tabs row, and also either a caption to draw in or a visible toolbar above
// the tabs. With neither it disappears, in both styles. AIgnoreHidden asks what would show if the
// ribbon weren't hidden.
bool TzqRibbonApplicationButtonViewInfo::IsVisible(bool AIgnoreHidden) const {
  TzqRibbonViewInfo* vi = FRibbon->ViewInfo();
  return (AIgnoreHidden || !FRibbon->Hidden()) && ApplicationButton()->Visible() && vi->IsTabsVisible(AIgnoreHidden) &&
         (vi->SupportNonClientDrawing() || (vi->IsQATVisible(AIgnoreHidden) && !vi->IsQATBelowRibbon()));
}

TSize TzqRibbonApplicationButtonViewInfo::CalculateButtonSize() {
  // The painter answers the skin's measures for the screen's resolution.
  TzqRibbonPainter* painter = FRibbon->Painter();
  TSize size = painter ? painter->GetApplicationButtonSize() : TSize{0, 0};
  // Text can only widen the button: with a skin width of 56, icon margins of 10 and 10 and a text
  // of 60 the result is 80, while a text of 30 leaves it at 56.
  if (HasText()) {
    const TRect icon = painter ? painter->GetApplicationButtonIconOffset() : TRect();
    size.cx = std::max(size.cx,
                       zqRibbonViewInfoImpl::TextWidthIn(Font(), ApplicationButton()->Text()) + icon.Left + icon.Right);
  }
  return size;
}

// Reads the tabs row, so the ribbon's bounds, the caption state and the fonts must be up to date
// before this runs; DoCalculate sees to that order.
void TzqRibbonApplicationButtonViewInfo::Calculate() {
  if (!IsVisible()) {
    FBounds = TRect();
    return;
  }
  const TSize size = CalculateButtonSize();
  const TRect offset = FRibbon->Painter() ? FRibbon->Painter()->GetApplicationButtonOffset() : TRect();
  // The margins are added here and taken off again by ClientBounds, which gives back the painted
  // size.
  FBounds = Rect(0, 0, size.cx + offset.Left + offset.Right, size.cy + offset.Top + offset.Bottom);
  // In the tabs row only the width is kept: 58 wide in a row of (0, 30, 800, 54) becomes (0, 30,
  // 58, 54), whatever height the skin asked for.
  if (IsPlacedOnTabsArea()) {
    const TRect row = FRibbon->ViewInfo()->GetTabsRowBounds();
    FBounds = Rect(row.Left, row.Top, row.Left + FBounds.Width(), row.Bottom);
  }
}

TRect TzqRibbonApplicationButtonViewInfo::ClientBounds() const {
  return zqRibbonViewInfoImpl::DeflatedBy(
      FBounds, FRibbon->Painter() ? FRibbon->Painter()->GetApplicationButtonOffset() : TRect());
}

TRect TzqRibbonApplicationButtonViewInfo::IconBounds() const {
  TBitmap* glyph = ApplicationButton()->Glyph();
  // Without a glyph the system's small icon size stands in, so the rectangle is still usable.
  TSize size{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  if (glyph != nullptr && !glyph->Empty()) size = {glyph->Width(), glyph->Height()};
  const TRect R = zqRibbonViewInfoImpl::DeflatedBy(
      ClientBounds(), FRibbon->Painter() ? FRibbon->Painter()->GetApplicationButtonIconOffset() : TRect());
  if (ApplicationButton()->StretchGlyph()) size = FitGlyphSize(size, R);
  // Centres the icon: 16 pixels in a room of 40 start at 12 and end at 28. A larger glyph that
  // isn't stretched gets a negative difference and sticks out on both sides.
  const Integer left = R.Left + (R.Width() - size.cx) / 2;
  const Integer top = R.Top + (R.Height() - size.cy) / 2;
  return Rect(left, top, left + size.cx, top + size.cy);
}

// Scales the glyph up or down to fill the room with its proportions kept. In a room of 40 by 40 a
// 32 by 16 glyph becomes 40 by 20, and a 16 by 32 glyph becomes 20 by 40. An empty room or glyph
// returns the room itself, which keeps zero out of the divisions below.
TSize TzqRibbonApplicationButtonViewInfo::FitGlyphSize(TSize AGlyph, const TRect& R) {
  if (cxGeometry::IsRectEmpty(R) || AGlyph.cx <= 0 || AGlyph.cy <= 0) return {R.Width(), R.Height()};
  const double ratio = double(AGlyph.cx) / AGlyph.cy;
  // A room wider in proportion than the glyph is limited by its height, otherwise by its width.
  if (double(R.Width()) / R.Height() >= ratio)
    return {Integer(std::trunc(double(R.Height()) * AGlyph.cx / AGlyph.cy)), R.Height()};
  return {R.Width(), Integer(std::trunc(R.Width() / ratio))};
}

// The order of the tests is the priority: keyboard selection shows hot even over an open menu, and
// an open menu keeps the button pressed after the mouse has left it.
TzqApplicationButtonState TzqRibbonApplicationButtonViewInfo::State() const {
  if (FRibbon->ApplicationButton()->IsKeyboardSelected()) return absHot;
  if (FIsPressed || FRibbon->InternalState().Contains(risAppMenuActive)) return absPressed;
  return FIsHot ? absHot : absNormal;
}

// Tests the bounds without the margins, so the rim around the button isn't part of it. AHitInfo is
// written only on a hit.
bool TzqRibbonApplicationButtonViewInfo::GetHitInfo(TzqRibbonHitInfo& AHitInfo, Integer X, Integer Y) const {
  if (!IsVisible() || !cxGeometry::IsPointInRect(ClientBounds(), X, Y)) return false;
  AHitInfo.HitTest = rhtApplicationMenu;
  return true;
}

// Fading blends the normal and hot pictures only. A pressed button or an open menu has its own
// look, which a fade would paint over.
bool TzqRibbonApplicationButtonViewInfo::CanFade() {
  return FRibbon->IsFadingAvailable() && IsVisible() && !FIsPressed &&
         !FRibbon->InternalState().Contains(risAppMenuActive);
}

// Makes the two end pictures of a fade, normal for fading out and hot for fading in. Both bitmaps
// are new and this object keeps no pointer to them, so they pass to the caller.
void TzqRibbonApplicationButtonViewInfo::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  const TRect R = ClientBounds();
  for (bool hot : {false, true}) {
    auto* image = new TcxBitmap32(R.Width(), R.Height(), true);
    // The painter draws in the ribbon's coordinates. Moving the origin puts a button at (10, 30)
    // at the bitmap's (0, 0); the origin goes back afterwards so that the finished image reads
    // normally.
    image->cxCanvas()->SetWindowOrg(TPoint{R.Left, R.Top});
    FRibbon->Painter()->DrawApplicationButton(image->cxCanvas(), R, hot ? absHot : absNormal);
    image->cxCanvas()->SetWindowOrg(TPoint{0, 0});
    (hot ? AFadeInImage : AFadeOutImage) = image;
  }
}

// An unchanged value returns at once, or repeated mouse moves would start the fade over. The flag
// is set before the repaint is requested, so State already gives the new look.
void TzqRibbonApplicationButtonViewInfo::SetIsHot(bool AValue) {
  if (FIsHot == AValue) return;
  if (CanFade())
    if (TzqFader* fader = zqFading::GetFader()) fader->Fade(this, AValue ? fsFadeIn : fsFadeOut);
  FIsHot = AValue;
  Invalidate();
}

// No fade here: the pressed look appears and goes with the next repaint.
void TzqRibbonApplicationButtonViewInfo::SetIsPressed(bool AValue) {
  if (FIsPressed == AValue) return;
  FIsPressed = AValue;
  Invalidate();
}

void TzqRibbonApplicationButtonViewInfo::Invalidate() {
  if (!IsVisible() || FRibbon->IsDestroying() || !FRibbon->HandleAllocated()) return;
  const TRect R = ClientBounds();
  ::InvalidateRect(FRibbon->Handle(), &R, false);
  // In the tabs row the button reaches down into the groups area.
  if (IsPlacedOnTabsArea() && FRibbon->GroupsDockControlSite() != nullptr)
    FRibbon->GroupsDockControlSite()->Invalidate();
}

// ---- the view info ----------------------------------------------------------------------------

TzqRibbonViewInfo::TzqRibbonViewInfo(TzqCustomRibbon* ARibbon)
    : TzqRibbonPart(ARibbon),
      FApplicationButtonViewInfo(new TzqRibbonApplicationButtonViewInfo(ARibbon)),
      FContextsViewInfo(new TzqRibbonContextsViewInfo(this)),
      FTabsAreaButtonsViewInfo(new TzqRibbonTabsAreaButtonsViewInfo(this)),
      FTabsViewInfo(new TzqRibbonTabsViewInfo(this)) {}

TzqRibbonViewInfo::~TzqRibbonViewInfo() = default;

TzqCustomRibbonSkin* TzqRibbonViewInfo::Skin() const { return Ribbon()->ColorScheme(); }

// Keeps the rule the rest of the layout leans on: when FSupportNonClientDrawing is set there is a
// caption info, and FUseGlass is never set without it. That is why other methods use
// FFormCaptionInfo after testing just the flag. It must run before anything that reads either one.
void TzqRibbonViewInfo::UpdateNonClientDrawing() {
  // Only a ribbon form's caption lets the ribbon draw there.
  FSupportNonClientDrawing = FFormCaptionInfo != nullptr && FFormCaptionInfo->IsNonClientDrawingOn();
  FUseGlass = FSupportNonClientDrawing && FFormCaptionInfo->IsGlass();
}

bool TzqRibbonViewInfo::IsFormCaptionActive() const { return FSupportNonClientDrawing && FFormCaptionInfo->IsActive(); }

TRect TzqRibbonViewInfo::GetSysMenuIconBounds() const {
  return FFormCaptionInfo ? FFormCaptionInfo->GetSysMenuIconBounds() : TRect();
}

// FCalculating tells BoundsChanged that a resize comes from the layout itself. Without it,
// UpdateHeight would resize the ribbon and set off another layout from inside this one.
void TzqRibbonViewInfo::Calculate() {
  ++FCalculateCount;
  // The former value is put back rather than false, so a nested call doesn't clear the flag for
  // the outer one.
  const bool saved = FCalculating;
  FCalculating = true;
  auto restore = ScopeExit([&] { FCalculating = saved; });
  DoCalculate();
}

// The bounds, caption state and fonts come first because every measure below uses them. The tabs
// area buttons come before the tabs, whose right edge stops at them, and the height comes after
// the parts whose bottom edges decide it.
void TzqRibbonViewInfo::DoCalculate() {
  TzqCustomRibbon* ribbon = Ribbon();
  FBounds = GetRibbonBounds();
  UpdateNonClientDrawing();
  ribbon->Fonts()->UpdateFonts();
  FApplicationButtonViewInfo->Calculate();
  // What was measured so far assumed the old hidden state, so the state is flipped and the layout
  // runs again. On that run both sides agree and it passes this branch, then the outer call
  // returns instead of laying out twice.
  if (NeedsAutoHide() != ribbon->Hidden()) {
    ribbon->SetHidden(!ribbon->Hidden());
    DoCalculate();
    if (ribbon->Hidden()) {
      ribbon->UpdateActiveTabDockControl();
      ribbon->RedrawFormFrame();
    }
    return;
  }
  // Alignment waits while child controls move and the height changes, so the form doesn't realign
  // for each step. The early return above comes before this call, which keeps the pair balanced.
  ribbon->DisableAlign();
  // The tab list must be current before the groups, since the number of listed tabs decides
  // whether groups show at all.
  FTabsViewInfo->UpdateTabList();
  CalculateTabGroups();
  CalculateTabsAreaButtons();
  CalculateTabs();
  // The context headers and the caption start at the toolbar's right edge, yet the toolbar,
  // measured last, needs the headers' bounds for its room. The circle is broken by letting these
  // two steps read the toolbar's rectangle from the previous layout.
  CalculateContexts();
  CalculateFormCaption();
  CalculateQuickAccessToolbar();
  ribbon->UpdateHeight();
  // The height just taken closes the ribbon's own bounds.
  FBounds.Bottom = GetRibbonBounds().Bottom;
  ribbon->EnableAlign();
  ribbon->UpdateHorizontalNavigationList();
}

// Design time and a parent that isn't a form never hide the ribbon.
bool TzqRibbonViewInfo::NeedsAutoHide() const {
  TzqCustomRibbon* ribbon = Ribbon();
  TCustomForm* form = zqRibbonViewInfoImpl::ParentFormOf(ribbon);
  if (ribbon->IsDesigning() || form == nullptr) return false;
  // A minimized main window keeps its ribbon: its taskbar preview still shows it.
  if (form->WindowState() == wsMinimized && form->HandleAllocated() &&
      zqRibbonFormCaptionHelper::IsChildOrNonAppWindow(form->Handle()))
    return true;
  Integer width = form->Width(), height = form->Height();
  // A minimized window measures as its icon: the size it comes back with counts.
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless the structure's length is filled in first.
  placement.length = sizeof(placement);
  if (form->HandleAllocated() && IsIconic(form->Handle()) && GetWindowPlacement(form->Handle(), &placement)) {
    width = placement.rcNormalPosition.Right - placement.rcNormalPosition.Left;
    height = placement.rcNormalPosition.Bottom - placement.rcNormalPosition.Top;
  }
  // Either side being too small is enough: 299 by 400 hides the ribbon, 300 by 250 keeps it.
  return width < 300 || height < 250;
}

// The width comes from the form and the bottom from the ribbon's own client area, so
// FBounds.Bottom follows the ribbon's current height. DoCalculate asks again once the height has
// been set.
TRect TzqRibbonViewInfo::GetRibbonBounds() const {
  TzqCustomRibbon* ribbon = Ribbon();
  TRect R = ribbon->ClientRect();
  if (TCustomForm* form = zqRibbonViewInfoImpl::ParentFormOf(ribbon)) {
    const Integer bottom = R.Bottom;
    // A minimized form, a child or not, keeps no client area worth the name
    // (a top-level one may have none at all): its window's rectangle gives
    // the ribbon a width that is never negative.
    R = form->WindowState() == wsMinimized ? Rect(0, 0, form->Width(), form->Height()) : form->ClientRect();
    R.Bottom = bottom;
  }
  return R;
}

// ---- visibility -------------------------------------------------------------------------------

bool TzqRibbonViewInfo::IsTabsVisible(bool AIgnoreHidden) const {
  return Ribbon()->ShowTabHeaders() && (AIgnoreHidden || !Ribbon()->Hidden());
}

bool TzqRibbonViewInfo::IsBarManagerReady(bool AIgnoreHidden) const {
  return Ribbon()->IsBarManagerAvailable() && (AIgnoreHidden || !Ribbon()->Hidden());
}

// True for popped-up groups as well; AreTabGroupsInPlace is the question to ask when the groups
// must take up room in the ribbon.
bool TzqRibbonViewInfo::IsTabGroupsVisible(bool AIgnoreHidden) const {
  // The tabs row lists the visible tabs; the minimized ribbon's popup shows the groups too.
  return IsBarManagerReady(AIgnoreHidden) && (Ribbon()->ShowTabGroups() || Ribbon()->IsPopupGroupsMode()) &&
         FTabsViewInfo->Count() > 0;
}

bool TzqRibbonViewInfo::AreTabGroupsInPlace() const { return IsTabGroupsVisible() && !Ribbon()->IsPopupGroupsMode(); }

// The toolbar object exists before its bar does, so the bar is tested for null before its own
// visibility is read.
bool TzqRibbonViewInfo::IsQATVisible(bool AIgnoreHidden) const {
  TzqRibbonQuickAccessToolbar* qat = Ribbon()->QuickAccessToolbar();
  return IsBarManagerReady(AIgnoreHidden) && qat->Visible() && qat->Toolbar() != nullptr && qat->Toolbar()->Visible();
}

bool TzqRibbonViewInfo::IsQATBelowRibbon() const {
  return Ribbon()->QuickAccessToolbar()->Position() == qtpBelowRibbon;
}

// Above the ribbon with caption drawing on, the toolbar stands in the form's caption; without it,
// the toolbar takes a strip above the tabs.
bool TzqRibbonViewInfo::IsQATAtNonClientArea(bool AIgnoreHidden) const {
  return FSupportNonClientDrawing && !IsQATBelowRibbon() && IsQATVisible(AIgnoreHidden);
}

// Only in rs2007 does the toolbar join the button. An rs2010 button stands in the tabs row, away
// from the toolbar.
bool TzqRibbonViewInfo::IsApplicationButtonNearQAT(bool AIgnoreHidden) const {
  return FApplicationButtonViewInfo->IsVisible(AIgnoreHidden) && Ribbon()->Style() == rs2007;
}

bool TzqRibbonViewInfo::IsContextsVisible() const {
  return IsTabsVisible() && Ribbon()->VisibleTabCount() > 0 && FContextsViewInfo->Count() > 0;
}

bool TzqRibbonViewInfo::IsTabsAreaOnGlass() const {
  return Ribbon()->EnableTabAero() && FUseGlass && Skin() != nullptr && Skin()->ExtendCaptionAreaOnTabs();
}

// The line is wanted only where the tabs row is the ribbon's last part, with neither groups nor
// toolbar below it, and not on glass. GetRibbonHeight adds a pixel for it.
bool TzqRibbonViewInfo::HasTopFrameAreaSeparator() const {
  return IsTabsVisible() && !(IsQATVisible() && IsQATBelowRibbon()) && !AreTabGroupsInPlace() && !IsTabsAreaOnGlass();
}

TzqRibbonPainter* TzqRibbonViewInfo::Painter() const { return Ribbon()->Painter(); }

bool TzqRibbonViewInfo::HasActiveContextTab() const {
  return Ribbon()->ActiveTab() != nullptr && Ribbon()->ActiveTab()->Context() != nullptr;
}

bool TzqRibbonViewInfo::CanDrawDefaultFormIcon() const {
  return !(Ribbon()->Style() == rs2007 && FApplicationButtonViewInfo->IsVisible());
}

// The button depends on a click handler being assigned; without one a click would have nothing to
// call.
bool TzqRibbonViewInfo::IsHelpButtonVisible() const {
  return !Ribbon()->Hidden() && IsTabsVisible() && bool(Ribbon()->OnHelpButtonClick);
}

// The bar manager is asked only after it is known to be ready. A maximized child without a system
// menu gets no buttons.
bool TzqRibbonViewInfo::HasMDIButtons() const {
  if (Ribbon()->Hidden() || !IsTabsVisible() || !IsBarManagerReady()) return false;
  TzqBarManager* manager = Ribbon()->BarManager();
  const HWND child = manager->ActiveMDIChild();
  return manager->IsMDIMaximized() && child != nullptr && GetSystemMenu(child, false) != nullptr;
}

// Restore is always enabled. The others follow the child's system menu, and without a child or a
// menu they count as enabled.
bool TzqRibbonViewInfo::IsMDIButtonEnabled(TzqBarMDIButton AButton, UINT AFlags) const {
  if (AButton == mdibRestore) return true;
  const HWND child = IsBarManagerReady(true) ? Ribbon()->BarManager()->ActiveMDIChild() : nullptr;
  const HMENU menu = child ? GetSystemMenu(child, false) : nullptr;
  if (menu == nullptr) return true;
  const UINT state = GetMenuState(menu, AButton == mdibClose ? SC_CLOSE : SC_MINIMIZE, MF_BYCOMMAND);
  // GetMenuState answers -1 for an item the menu lacks. That value has all bits set, so without
  // the first test a missing item would look disabled.
  return state == UINT(-1) || (state & AFlags) == 0;
}

// Context headers live in the caption, so without caption drawing they ask for no width. A text of
// 50 needs 70 on glass and 66 otherwise.
Integer TzqRibbonViewInfo::GetContextCaptionWidth(const String& AText) const {
  if (!FSupportNonClientDrawing) return 0;
  return zqRibbonViewInfoImpl::TextWidthIn(Ribbon()->Fonts()->GetContextFont(), AText) + (FUseGlass ? 20 : 16);
}

TzqRibbonTab* TzqRibbonViewInfo::GetTabAtPos(Integer X, Integer Y) {
  for (Integer i = 0; i < FTabsViewInfo->Count(); ++i)
    if (cxGeometry::IsPointInRect(FTabsViewInfo->GetTabViewInfo(i)->Bounds(), X, Y))
      return FTabsViewInfo->GetTabViewInfo(i)->Tab();
  return nullptr;
}

// ---- measures ---------------------------------------------------------------------------------

Integer TzqRibbonViewInfo::GetTabsHeight() const {
  if (!IsTabsVisible()) return 0;
  // A font's height may be negative, hence the absolute value: -11 gives 2 * 11 + 2 = 24. A button
  // text in a font of -12 would raise the row to 26.
  Integer h = 2 * std::abs(Ribbon()->Fonts()->GetTabHeaderFont(0, false)->Height()) + 2;
  if (FApplicationButtonViewInfo->HasText())
    h = std::max(h, 2 * std::abs(FApplicationButtonViewInfo->Font()->Height()) + 2);
  return h;
}

// Half the row height plus one, so a row of 24 gives 13. It is worked out from the font because
// GetTabsHeight answers 0 while the tabs are hidden.
Integer TzqRibbonViewInfo::GetScrollButtonWidth() const {
  return (2 * std::abs(Ribbon()->Fonts()->GetTabHeaderFont(0, false)->Height()) + 2) / 2 + 1;
}

Integer TzqRibbonViewInfo::GetNonClientAreaHeight() const {
  return FSupportNonClientDrawing ? FFormCaptionInfo->GetCaptionHeight() : 0;
}

// The tabs start below the form's caption or, without caption drawing, below a toolbar standing
// above them. In that second case the toolbar's height still rests on its size from the last
// layout.
Integer TzqRibbonViewInfo::GetTabsTopOffset() const {
  if (FSupportNonClientDrawing) return GetNonClientAreaHeight();
  return IsQATVisible() && !IsQATBelowRibbon() ? GetQATHeight() : 0;
}

Integer TzqRibbonViewInfo::GetGroupsHeight() const {
  // A group's full height: three group rows within the group frame and its caption band.
  TzqRibbonBarPainter* painter = Ribbon()->GroupsPainter();
  return painter ? painter->GetCollapsedGroupHeight(Ribbon()->Fonts()->GetGroupFont()) : 0;
}

// The margins depend on the active tab, since a context tab uses a different part of the skin.
TRect TzqRibbonViewInfo::GetTabGroupsContentOffsets() const {
  return zqRibbonViewInfoImpl::PartContentOffsets(Ribbon(), HasActiveContextTab() ? 1011 : 1010);
}

// AForce gives the height the groups would take even while they are hidden. A group height of 92
// with margins of 3 and 4 makes 99.
Integer TzqRibbonViewInfo::GetTabGroupsHeight(bool AForce) const {
  if (!AForce && !IsTabGroupsVisible()) return 0;
  const TRect offsets = GetTabGroupsContentOffsets();
  return GetGroupsHeight() + offsets.Top + offsets.Bottom;
}

TRect TzqRibbonViewInfo::GetTabsRowBounds() const {
  TRect R = Rect(FBounds.Left, FBounds.Top, FBounds.Right, FBounds.Top + GetTabsHeight());
  R = cxGeometry::OffsetRectBy(R, 0, GetTabsTopOffset());
  return R;
}

// The tabs begin at the button's right edge but at least 8 pixels in, and end a pixel before the
// area buttons or 6 before the edge. With neither, a ribbon 800 wide gives 8 to 794.
TRect TzqRibbonViewInfo::GetTabsBounds() const {
  TRect R = GetTabsRowBounds();
  R.Left = std::max(FApplicationButtonViewInfo->Bounds().Right, Integer(8));
  if (FTabsAreaButtonsViewInfo->Count() > 0)
    R.Right = FTabsAreaButtonsViewInfo->Bounds().Left - 1;
  else
    R.Right -= 6;
  return R;
}

TRect TzqRibbonViewInfo::GetGroupsDockControlSiteBounds() const {
  TRect R = Rect(FBounds.Left, FBounds.Top + GetTabsTopOffset() + GetTabsHeight(), FBounds.Right, 0);
  // The groups area may reach up over the tabs row by the skin's offset. The bottom is set only
  // after this, so the shift moves the area without making it taller.
  if (IsTabsVisible() && Skin() != nullptr) R.Top -= Skin()->GetPartOffset(1013);
  R.Bottom = R.Top + GetTabGroupsHeight();
  return R;
}

// The dock control is placed inside the site, so the site's corner becomes (0, 0) first. A site of
// (0, 54, 800, 153) with margins 3, 3, 3, 4 gives (3, 3, 797, 95).
TRect TzqRibbonViewInfo::GetTabGroupsDockControlBounds() const {
  TRect R = FGroupsDockControlSiteBounds;
  R = cxGeometry::OffsetRectBy(R, -R.Left, -R.Top);
  return zqRibbonViewInfoImpl::DeflatedBy(R, GetTabGroupsContentOffsets());
}

// The dock control's rectangle is taken from the site's, so the site's must be stored first. Both
// are empty when the groups are hidden or popped up.
void TzqRibbonViewInfo::CalculateTabGroups() {
  const bool visible = AreTabGroupsInPlace();
  FGroupsDockControlSiteBounds = visible ? GetGroupsDockControlSiteBounds() : TRect();
  FTabGroupsDockControlBounds = visible ? GetTabGroupsDockControlBounds() : TRect();
  // Hidden groups take the site along, or its window would stay over the tabs;
  // popped up, the site lives in the popup window, which places it itself.
  if (!Ribbon()->IsPopupGroupsMode()) UpdateGroupsDockControlSite();
  if (visible)
    for (Integer i = 0; i < Ribbon()->Tabs()->Count(); ++i) Ribbon()->Tabs()->Items(i)->UpdateDockControl();
  if (TzqRibbonGroupsDockControlSiteViewInfo* site = GroupsDockControlSiteViewInfo()) site->Calculate();
}

void TzqRibbonViewInfo::UpdateGroupsDockControlSite() {
  if (TzqRibbonGroupsDockControlSite* site = Ribbon()->GroupsDockControlSite())
    site->SetBoundsRect(FGroupsDockControlSiteBounds);
}

void TzqRibbonViewInfo::CalculateTabsAreaButtons() {
  TRect R = Rect(FBounds.Left, FBounds.Top, FBounds.Right, FBounds.Top + GetTabsHeight() - 2);
  R = cxGeometry::OffsetRectBy(R, 0, GetTabsTopOffset());
  FTabsAreaButtonsViewInfo->Calculate(R);
}

void TzqRibbonViewInfo::CalculateTabs() {
  if (IsTabsVisible() && FTabsViewInfo->Count() > 0) FTabsViewInfo->Calculate(GetTabsBounds());
}

// The old headers are cleared first, so none outlives its context. Without a caption to draw in,
// the list is still calculated, with an empty rectangle.
void TzqRibbonViewInfo::CalculateContexts() {
  FContextsViewInfo->Clear();
  if (FSupportNonClientDrawing && IsTabsVisible() && FTabsViewInfo->Count() > 0) {
    TRect R = GetCaptionAreaBounds();
    R.Right -= 5;
    FContextsViewInfo->Calculate(R);
  } else {
    FContextsViewInfo->Calculate(TRect());
  }
}

// The caption's own layout comes first because the text bounds are read right after it. The flag
// is cleared here since placing the text can only set it.
void TzqRibbonViewInfo::CalculateFormCaption() {
  if (FSupportNonClientDrawing) FFormCaptionInfo->CalculateCaption();
  FFormCaptionTheLeftOfContext = false;
  FFormCaptionBounds = FSupportNonClientDrawing ? GetFormCaptionBounds() : TRect();
}

// Gives the part of the caption left over for text and context headers. The toolbar is tested
// before the button because it stands to the button's right; a hidden ribbon shows neither and
// leaves the whole text area free.
TRect TzqRibbonViewInfo::GetCaptionAreaBounds() const {
  if (!FSupportNonClientDrawing) return TRect();
  TRect R = FFormCaptionInfo->GetTextBounds();
  if (Ribbon()->Hidden()) return R;
  if (IsQATAtNonClientArea())
    R.Left = FQuickAccessToolbarBounds.Right +
             (Skin() ? Skin()->GetQuickAccessToolbarRightIndent(IsApplicationButtonNearQAT()) : 0);
  else if (FApplicationButtonViewInfo->IsVisible())
    R.Left = FApplicationButtonViewInfo->Bounds().Right;
  R.Bottom = GetNonClientAreaHeight();
  return R;
}

TRect TzqRibbonViewInfo::GetFormCaptionBounds() {
  TRect R = GetCaptionAreaBounds();
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  // The active font is used whatever the window's state, so the caption doesn't shift when the
  // form gains or loses focus.
  canvas->SetFont(GetFormCaptionFont(true));
  Integer w = canvas->TextWidth(GetFormCaptionText());
  if (FUseGlass)
    w += 20;
  else {
    R.Left += 4;
    R.Right -= 4;
  }
  TRect C = Rect(FBounds.Left, R.Top, FBounds.Right, R.Bottom);
  if (!FUseGlass) {
    C.Left += 4;
    C.Right -= 4;
  }
  // Half of the spare width goes to each side. For 4 to 796 and a text of 200, d is 592 and h is
  // 296, giving 300 to 501; the one pixel kept on the right means rounding never cuts the text. A
  // text wider than the ribbon makes d negative, which the last line rejects.
  const Integer d = C.Width() - w;
  const Integer h = d / 2;
  C.Left += h;
  C.Right -= h - 1;
  if (FContextsViewInfo->Count() > 0) return PlaceFormCaptionBesideContexts(R, C, w);
  // Centred over the whole ribbon when it fits there, else in the free area.
  const bool inside = C.Left >= R.Left && C.Right <= R.Right && C.Top >= R.Top && C.Bottom <= R.Bottom;
  return d >= 0 && inside ? C : R;
}

// Tries the centred place, then the room left of the headers, then the right one, and at last the
// wider of the two even though the text won't fit. With free space 100 to 700, headers 300 to 500,
// no glass and a width of 150, the left room is 100 to 296 and the text lands at 123 to 273.
TRect TzqRibbonViewInfo::PlaceFormCaptionBesideContexts(const TRect& R, const TRect& C, Integer W) {
  const TRect headers = FContextsViewInfo->Bounds();
  TRect left = Rect(R.Left, R.Top, headers.Left, R.Bottom);
  TRect right = Rect(headers.Right, R.Top, R.Right, R.Bottom);
  if (!FUseGlass) {
    left.Right -= 4;
    right.Left += 4;
  }
  auto Inside = [&C](const TRect& S) { return C.Left >= S.Left && C.Right <= S.Right; };
  if (Inside(left) || Inside(right)) return C;
  if (left.Width() >= W) {
    // GetQATAvailableWidth reads this flag and then leaves 50 pixels before the headers for the
    // text.
    FFormCaptionTheLeftOfContext = true;
    const Integer x = (left.Left + left.Right - W) / 2;
    return Rect(x, R.Top, x + W, R.Bottom);
  }
  if (right.Width() >= W) return right;
  if (right.Width() < left.Width()) {
    FFormCaptionTheLeftOfContext = true;
    return left;
  }
  return right;
}

// The region is a new GDI object that the caller must delete or hand on; null means there is no
// button to cut out.
HRGN TzqRibbonViewInfo::CreateApplicationButtonRegion() {
  if (!FApplicationButtonViewInfo->IsVisible()) return nullptr;
  const TRect& R = FApplicationButtonViewInfo->Bounds();
  return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
}

// Joins the headers' rectangles into one region, which passes to the caller. CombineRgn copies its
// sources, so each part is deleted straight away and no handles pile up.
HRGN TzqRibbonViewInfo::CreateContextsRegion() {
  if (FContextsViewInfo->Count() == 0) return nullptr;
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  for (Integer i = 0; i < FContextsViewInfo->Count(); ++i) {
    const TRect& R = FContextsViewInfo->GetItem(i)->Bounds();
    HRGN part = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    CombineRgn(result, result, part, RGN_OR);
    DeleteObject(part);
  }
  return result;
}

// ---- quick access toolbar ---------------------------------------------------------------------

Integer TzqRibbonViewInfo::GetQATOverrideWidth() const {
  // The toolbar reaches this far under the button. With the button's right edge at 42 and a width
  // of 15 it starts at 27, before the skin's indent, and its left margin of 16 puts the content at
  // 43.
  return Skin() ? Skin()->GetQuickAccessToolbarOverrideWidth(IsApplicationButtonNearQAT(), FUseGlass) : 0;
}

TSize TzqRibbonViewInfo::GetQATBarControlSize() const {
  // The toolbar's own control reports the size of what fits in the room left for it.
  TzqBar* bar = Ribbon()->QuickAccessToolbar()->Toolbar();
  // The size is zero until the bar has a control of the expected kind.
  auto* control = bar ? dynamic_cast<TzqRibbonQuickAccessBarControl*>(bar->Control()) : nullptr;
  if (control == nullptr) return TSize{0, 0};
  // The margins around the toolbar take their share of the room first.
  const TRect offsets = GetQATContentOffsets();
  return control->CalcBarSizeForWidth(std::max(GetQATAvailableWidth() - offsets.Left - offsets.Right, Integer(0)));
}

TRect TzqRibbonViewInfo::GetQATContentOffsets() const {
  if (IsQATBelowRibbon()) return zqRibbonViewInfoImpl::PartContentOffsets(Ribbon(), 1002);
  TRect R = Rect(GetQATOverrideWidth() + 1, 0, 0, 0);
  // Room for the end cap, taken from the toolbar's height and made odd: a height of 22 gives (24 /
  // 2) | 1 = 13, and 12 more makes 25.
  if (FQATBarControlSize.cx != 0 && Ribbon()->GetValidPopupMenuItems().Empty())
    R.Right += (((FQATBarControlSize.cy + 2) / 2) | 1) + 12;
  if (FSupportNonClientDrawing) {
    // Centres the toolbar in the caption, with an odd pixel going above it: 9 spare pixels are
    // split into 5 above and 4 below.
    const Integer free = GetNonClientAreaHeight() - FQATBarControlSize.cy;
    R.Bottom = free / 2;
    R.Top = free - R.Bottom;
  } else {
    R.Top = 4;
    R.Bottom = 5;
  }
  return R;
}

// Here b is the leftmost usable position and a the rightmost. With a caption text area of 60 to
// 600, an indent of 10, no glass and no button nearby, b is 70 and a is 550, which leaves 480.
// Context headers starting at 400 pull a down to 390 and leave 320. The result never falls below
// zero.
Integer TzqRibbonViewInfo::GetQATAvailableWidth() const {
  if (IsQATBelowRibbon()) return FBounds.Right;
  const bool near = IsApplicationButtonNearQAT();
  Integer b = near ? FApplicationButtonViewInfo->Bounds().Right - GetQATOverrideWidth() : 0;
  Integer a = FBounds.Right;
  if (FSupportNonClientDrawing) {
    // The toolbar in the caption leaves room for the caption text and the context headers.
    const TRect text = FFormCaptionInfo->GetTextBounds();
    const Integer c = !FUseGlass && Skin() ? Skin()->GetQuickAccessToolbarRightIndent(near) : 0;
    b = std::max(b, text.Left + c);
    a = text.Right - (FUseGlass ? 70 : 50);
    if (IsContextsVisible())
      a = std::min(a, FContextsViewInfo->Bounds().Left - (FFormCaptionTheLeftOfContext ? 50 : 0)) - c;
  }
  return std::max(a - b, Integer(0));
}

// Below the ribbon the toolbar starts at the ribbon's edge. Above, it starts under an rs2007
// button, else just inside the caption's text area, else 2 pixels in, each with the skin's indent
// added.
Integer TzqRibbonViewInfo::GetQATLeft() const {
  if (IsQATBelowRibbon()) return FBounds.Left;
  const bool near = IsApplicationButtonNearQAT();
  Integer start = FBounds.Left + 2;
  if (near)
    start = FApplicationButtonViewInfo->Bounds().Right - GetQATOverrideWidth();
  else if (FSupportNonClientDrawing)
    start = FFormCaptionInfo->GetTextBounds().Left + 4;
  return start + (Skin() ? Skin()->GetQuickAccessToolbarLeftIndent(near, FUseGlass) : 0);
}

Integer TzqRibbonViewInfo::GetQATTop() const {
  if (!IsQATBelowRibbon()) return 0;
  Integer top = GetNonClientAreaHeight();
  // The toolbar overlaps the last pixel of the tabs row, hence the minus one.
  if (IsTabsVisible()) top += GetTabsHeight() - 1;
  if (AreTabGroupsInPlace()) top += GetTabGroupsHeight();
  return top;
}

// Below the ribbon the toolbar spans the full width; above, it is only as wide as its content and
// margins.
Integer TzqRibbonViewInfo::GetQATWidth() const {
  if (!IsQATVisible()) return 0;
  if (IsQATBelowRibbon()) return FBounds.Right;
  const TRect offsets = GetQATContentOffsets();
  return offsets.Left + offsets.Right + FQATBarControlSize.cx;
}

Integer TzqRibbonViewInfo::GetQATHeight() const {
  if (!IsQATVisible()) return 0;
  const TRect offsets = GetQATContentOffsets();
  return offsets.Top + offsets.Bottom + FQATBarControlSize.cy;
}

TRect TzqRibbonViewInfo::GetQATBounds() const {
  const Integer left = GetQATLeft();
  const Integer top = GetQATTop();
  return Rect(left, top, left + GetQATWidth(), top + GetQATHeight());
}

TRect TzqRibbonViewInfo::GetQATDockControlBounds() const {
  TRect R = zqRibbonViewInfoImpl::DeflatedBy(FQuickAccessToolbarBounds, GetQATContentOffsets());
  // The width is set to the measured size, so the dock control leaves the end cap, or the empty
  // rest of a full-width strip, uncovered.
  R.Right = R.Left + FQATBarControlSize.cx;
  return R;
}

// The control is measured before the bounds are taken, because their width, height and margins are
// worked out from that size.
void TzqRibbonViewInfo::CalculateQuickAccessToolbar() {
  FQuickAccessToolbarBounds = TRect();
  if (IsQATVisible()) {
    // Measured with the margins of the last layout, so that the end cap keeps its room.
    FQATBarControlSize = GetQATBarControlSize();
    FQuickAccessToolbarBounds = GetQATBounds();
    // The toolbar is disabled while the application menu covers the groups and enabled again by
    // the first layout after that.
    if (TzqBar* bar = Ribbon()->QuickAccessToolbar()->Toolbar())
      if (TzqBarControl* control = bar->BarControl())
        control->SetEnabled(!(Ribbon()->Controller() && Ribbon()->Controller()->IsApplicationMenuCoveringGroups()));
  } else {
    FQATBarControlSize = {0, 0};
  }
  UpdateQATDockControl();
}

// Before showing, the dock control is moved and then made visible; when hiding, the order is
// reversed. Either way it isn't seen jumping between places.
void TzqRibbonViewInfo::UpdateQATDockControl() {
  TzqRibbonQuickAccessDockControl* dock = Ribbon()->QuickAccessToolbar()->DockControl();
  if (dock == nullptr || !Ribbon()->HandleAllocated()) return;
  const bool visible = IsQATVisible();
  const TRect R = GetQATDockControlBounds();
  dock->HandleNeeded();
  // Hidden, it only keeps its place for when it shows again.
  if (visible) dock->SetBoundsRect(R);
  dock->SetVisible(visible);
  if (!visible) dock->SetBoundsRect(R);
}

// ---- height, hit test, caption ----------------------------------------------------------------

Integer TzqRibbonViewInfo::GetRibbonHeight() {
  // The lowest visible part decides the height: the toolbar below the ribbon, else groups in
  // place, else the tabs row. These rectangles come from the last layout, so the height is asked
  // for after them.
  Integer h;
  if (IsQATVisible() && IsQATBelowRibbon())
    h = FQuickAccessToolbarBounds.Bottom;
  else if (AreTabGroupsInPlace())
    h = FGroupsDockControlSiteBounds.Bottom;
  else {
    const Integer tabs = GetTabsHeight();
    // Tabs of 24 under a caption of 30 with the separator line make 55.
    h = tabs + GetTabsTopOffset() + (HasTopFrameAreaSeparator() && tabs > 0 ? 1 : 0);
  }
  // At design time a ribbon with nothing to show gets 24 pixels, so that it can still be seen and
  // selected on the form. The flag records that case.
  FDrawEmptyRibbon = h < 8 && Ribbon()->IsDesigning();
  return FDrawEmptyRibbon ? 24 : h;
}

// The first part that claims the point wins, so the order settles overlaps: tabs come before
// contexts and the application button comes last. The final reset clears anything a part wrote
// without claiming the hit.
void TzqRibbonViewInfo::GetHitInfo(Integer X, Integer Y, TzqRibbonHitInfo& AHitInfo) {
  AHitInfo = TzqRibbonHitInfo();
  TzqRibbonGroupsDockControlSiteViewInfo* site = GroupsDockControlSiteViewInfo();
  if (FTabsViewInfo->GetHitInfo(AHitInfo, X, Y) || FContextsViewInfo->GetHitInfo(AHitInfo, X, Y) ||
      (site && site->GetHitInfo(AHitInfo, X, Y)) || FTabsAreaButtonsViewInfo->GetHitInfo(AHitInfo, X, Y) ||
      FApplicationButtonViewInfo->GetHitInfo(AHitInfo, X, Y))
    return;
  AHitInfo = TzqRibbonHitInfo();
}

Integer TzqRibbonViewInfo::AdjustCaptionFontSize(Integer ASize) {
  return Skin() ? Skin()->AdjustCaptionFontSize(ASize, FUseGlass) : ASize;
}

// A colour set in the fonts wins. Only this one value hands the choice to the skin, which is asked
// for state 0 when active and 1 when inactive; without a skin the value is returned as it is.
TColor TzqRibbonViewInfo::GetDocumentNameTextColor(bool AIsActive) {
  const TColor color = Ribbon()->Fonts()->DocumentNameColor();
  if (color != TColor(0x20000000) || Skin() == nullptr) return color;
  return Skin()->GetPartColor(10131, AIsActive ? 0 : 1);
}

TFont* TzqRibbonViewInfo::GetFormCaptionFont(bool AIsActive) {
  return Ribbon()->Fonts()->GetFormCaptionFont(AIsActive);
}

// The separator belongs to GetFormCaption: "Letter" and "Editor" give "Letter - Editor", and
// without a document name only "Editor" remains.
String TzqRibbonViewInfo::GetFormCaptionText() { return GetDocumentName() + GetFormCaption(); }

String TzqRibbonViewInfo::GetDocumentName() const { return Ribbon()->DocumentName(); }

TzqRibbonTabViewInfoFactory TzqRibbonViewInfo::GetTabViewInfoClass() const {
  return [](TzqRibbonTab* ATab) { return new TzqRibbonTabViewInfo(ATab); };
}

String TzqRibbonViewInfo::GetFormCaption() const {
  if (FFormCaptionInfo == nullptr) return String();
  const String text = FFormCaptionInfo->GetFormText();
  return GetDocumentName().empty() ? text : u" - " + text;
}

// ---- the ribbon's side ------------------------------------------------------------------------

void TzqCustomRibbon::UpdateHeight() {
  // A ribbon being loaded keeps its height until the layout can decide it. Later, a hidden ribbon
  // shrinks to the form's caption, or to nothing without caption drawing, except at design time.
  if (ComponentState().Contains(csLoading)) return;
  if (!FHidden || IsDesigning())
    SetHeight(FViewInfo->GetRibbonHeight());
  else
    SetHeight(FViewInfo->GetNonClientAreaHeight());
}

bool TzqCustomRibbon::IsFadingAvailable() {
  TzqFader* fader = zqFading::GetFader();
  return FFading && !IsUpdateLocked() && !IsDesigning() && fader != nullptr && fader->IsReady();
}

// The field changes before the fades start, so anything they repaint sees the new tab. Either tab
// may be null when the mouse enters or leaves the row.
void TzqCustomRibbon::SetHighlightedTab(TzqRibbonTab* Value) {
  if (FHighlightedTab == Value) return;
  TzqRibbonTab* old = FHighlightedTab;
  FHighlightedTab = Value;
  if (IsFadingAvailable()) {
    TzqFader* fader = zqFading::GetFader();
    if (old) fader->FadeOut(old);
    if (Value) fader->FadeIn(Value);
  }
  // Only a tab with a laid-out header has anything to repaint.
  if (HandleAllocated()) {
    const TRect R = FViewInfo->GetTabsBounds();
    ::InvalidateRect(Handle(), &R, false);
  }
}

// Does nothing while the hidden state already fits the form's size. Otherwise Changed brings the
// ribbon up to date, and only on the way to hiding must the form also repaint the space given up.
void TzqCustomRibbon::CheckHide() {
  if (FViewInfo->NeedsAutoHide() == FHidden) return;
  TCustomForm* form = zqRibbonViewInfoImpl::ParentFormOf(this);
  if (!FHidden && form != nullptr && form->HandleAllocated()) {
    Changed();
    // The form shows at once what the ribbon no longer covers.
    ::InvalidateRect(form->Handle(), nullptr, true);
    HDC dc = GetWindowDC(form->Handle());
    // The erase message carries a device context of the form's window, which is released only
    // after SendMessage has returned and the form is done with it.
    SendMessage(form->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(form->Handle(), dc);
  } else {
    Changed();
  }
}

// Past loading, any height asked for is replaced by the layout's own, so only the width can be
// changed from outside.
bool TzqCustomRibbon::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = TcxControl::CanResize(NewWidth, NewHeight);
  // A streamed height is only remembered: the layout decides the height.
  if (ComponentState().Contains(csLoading))
    FLoadedHeight = NewHeight;
  else
    NewHeight = FViewInfo->GetRibbonHeight();
  return result;
}

void TzqCustomRibbon::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these styles Windows doesn't repaint the whole ribbon on each size change, which would
  // flicker.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TzqCustomRibbon::WMPaint(TMessage& Message) {
  // BeginPaint and EndPaint mark the area as painted even though nothing is drawn; otherwise
  // Windows would keep sending WM_PAINT.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) || IsDestroying()) {
    PAINTSTRUCT ps{};
    BeginPaint(Handle(), &ps);
    EndPaint(Handle(), &ps);
    return;
  }
  // A nonzero WParam carries a device context to draw in, as the off-screen pass below does, so
  // the base class paints straight into it.
  if (!DoubleBuffered() || Message.WParam != 0) {
    TcxControl::WMPaint(Message);
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(Handle(), &ps);
  // Only the part that needs painting is prepared in memory, and EndPaint follows once the picture
  // has been handed over to the window's context.
  qvPaintBuffer::PaintOffScreen(this, dc, ps.rcPaint, [this](HDC mem) {
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
    TcxControl::WMPaint(m);
  });
  EndPaint(Handle(), &ps);
}

void TzqCustomRibbon::BoundsChanged() {
  TcxControl::BoundsChanged();
  // The view info may not exist yet while the control is being built. During a layout the resize
  // is the layout's own work, and answering it with Changed would start another one.
  if (FViewInfo && !FViewInfo->Calculating()) Changed();
}
