// The minimized ribbon's popup of the active tab's groups.

#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

#include <algorithm>

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

// Shows the active tab's groups of a minimized ribbon in a popup that borrows the ribbon's own
// groups dock control site instead of building a second one. DoShowing moves the site into the
// popup and lays the active tab's dock out there; DoClosed gives it back, so the two must stay
// paired. Place and size both come from PopupScreenBounds, which starts from the tab row's screen
// rectangle. The ribbon's methods at the end create the window on first use and then reuse it.
QV_CLASS_IMPL(TzqRibbonTabGroupsPopupWindow, TcxCustomPopupWindow)

TzqRibbonTabGroupsPopupWindow::TzqRibbonTabGroupsPopupWindow(TzqCustomRibbon* ARibbon)
    : TcxCustomPopupWindow(ARibbon), FRibbon(ARibbon), FShadow(new TzqBarShadow(this)) {
  SetModalMode(false);
}

TzqRibbonTabGroupsPopupWindow::~TzqRibbonTabGroupsPopupWindow() {
  // Closing here, while this class's overrides still answer, lets DoClosed hand the site back and
  // hide the shadow. The shadow therefore has to outlive this call.
  CloseUp();
  FShadow.reset();
}

TzqRibbonGroupsDockControlSite* TzqRibbonTabGroupsPopupWindow::GroupsDockControlSite() const {
  return FRibbon->GroupsDockControlSite();
}

void TzqRibbonTabGroupsPopupWindow::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // Windows keeps the bits the popup covers and puts them back on closing, which spares the
  // windows below a repaint.
  Params.WindowClass.style |= CS_SAVEBITS;
}

TRect TzqRibbonTabGroupsPopupWindow::TabRowScreenBounds() {
  if (!FRibbon->HandleAllocated()) return TRect{};
  const TRect client = FRibbon->ClientRect();
  const TRect row = FRibbon->ViewInfo()->GetTabsRowBounds();
  Integer bottomOffset = 0;
  // The popup's top is this rectangle's bottom, so a positive skin offset makes the popup overlap
  // the row by that many pixels.
  if (IzqSkin* skin = FRibbon->GroupsPainter()->Skin()) bottomOffset = skin->GetPartOffset(1013);
  const TPoint topLeft = FRibbon->ClientToScreen(TPoint{client.Left, row.Top - 1});
  const TPoint bottomRight = FRibbon->ClientToScreen(TPoint{client.Right, row.Bottom - bottomOffset});
  TRect R{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  TRect work;
  zqRibbon::GetMonitorWorkArea(nullptr, work);
  TRect clipped{std::max(R.Left, work.Left), std::max(R.Top, work.Top), std::min(R.Right, work.Right),
                std::min(R.Bottom, work.Bottom)};
  // A row wholly outside the work area would give a turned-round rectangle here; callers get an
  // empty one instead.
  if (clipped.Left >= clipped.Right || clipped.Top >= clipped.Bottom) return TRect{};
  return clipped;
}

TRect TzqRibbonTabGroupsPopupWindow::PopupScreenBounds() {
  const TRect row = TabRowScreenBounds();
  const Integer height = FRibbon->ViewInfo()->GetTabGroupsHeight(true);
  TRect work;
  zqRibbon::GetMonitorWorkArea(nullptr, work);
  // With a row from 900 to 924, a height of 120 and a work area ending at 1040, 924 + 120 = 1044
  // does not fit, so the top becomes 900 - 120 = 780. A popup ending exactly at 1040 stays below.
  Integer top = row.Bottom;
  if (top + height > work.Bottom) top = row.Top - height;
  return TRect{row.Left, top, row.Right, top + height};
}

TPoint TzqRibbonTabGroupsPopupWindow::CalculatePosition() { return PopupScreenBounds().TopLeft(); }

void TzqRibbonTabGroupsPopupWindow::AdjustSizeToContent() {
  const TRect R = PopupScreenBounds();
  // Only the size is set here; the place comes from CalculatePosition, which reads the same
  // rectangle.
  SetBounds(Left(), Top(), R.Width(), R.Height());
}

void TzqRibbonTabGroupsPopupWindow::DoShowing() {
  FRibbon->SetFormActiveControlForPopup(true);
  TcxCustomPopupWindow::DoShowing();
  TzqRibbonTab* tab = FRibbon->ActiveTab();
  TzqRibbonGroupsDockControlSite* site = GroupsDockControlSite();
  // Without an active tab or a site the popup still opens; WM_PAINT then fills it with the groups
  // area.
  if (!tab || !site) return;
  site->SetParent(this);
  site->SetBounds(0, 0, Width(), Height());
  TzqRibbonGroupsDockControl* dock = tab->DockControl();
  // The popup opens unscrolled, whatever scroll position the dock had when its groups were last
  // seen.
  dock->ViewInfo()->ResetScrollInfo();
  dock->HandleNeeded();
  const TRect offsets = FRibbon->ViewInfo()->GetTabGroupsContentOffsets();
  const TRect R{offsets.Left, offsets.Top, Width() - offsets.Right, Height() - offsets.Bottom};
  // The layout and the dock's bounds must use the same rectangle. A popup 800 wide with left and
  // right offsets of 4 gives the dock 4 to 796.
  dock->ViewInfo()->Calculate(R);
  dock->SetBoundsRect(R);
  dock->SetVisible(true);
}

void TzqRibbonTabGroupsPopupWindow::DoShowed() {
  TcxCustomPopupWindow::DoShowed();
  // The shadow follows the window's final bounds, so it is placed only once the popup is shown.
  FShadow->SetOwnerBounds(TRect{}, BoundsRect());
  FShadow->SetVisible(true);
}

void TzqRibbonTabGroupsPopupWindow::DoClosed() {
  FRibbon->SetFormActiveControlForPopup(false);
  TcxCustomPopupWindow::DoClosed();
  FShadow->SetVisible(false);
  if (TzqRibbonGroupsDockControlSite* site = GroupsDockControlSite()) {
    // The site is emptied before it goes back, so it covers nothing in the minimized ribbon. A
    // ribbon being destroyed gets no child back.
    site->SetBoundsRect(TRect{});
    if (!FRibbon->IsDestroying()) site->SetParent(FRibbon);
  }
  if (!FRibbon->IsDestroying()) FRibbon->Invalidate();
  // The flag is taken and cleared before the helper hears of the closing, so one Escape cannot
  // colour the next closing.
  const bool escape = FClosingByEscape;
  FClosingByEscape = false;
  if (TzqRibbonTab* tab = FRibbon->IsDestroying() ? nullptr : FRibbon->ActiveTab())
    if (auto* helper =
            dynamic_cast<TzqRibbonTabAccessibilityHelper*>(zqRibbon::BarHelperOf(tab->IAccessibilityHelper())))
      helper->CloseUpHandler(escape ? bcrEscape : bcrUnknown);
}

void TzqRibbonTabGroupsPopupWindow::Deactivate() {
  // The bar chain closing inside the popup does not close the popup.
  auto* active = dynamic_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  if (active && active->State().Contains(bsHideAll)) return;
  TcxCustomPopupWindow::Deactivate();
}

void TzqRibbonTabGroupsPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    // Set before CloseUp, because DoClosed reads it to tell Escape from other closings. The zeroed
    // key goes no further.
    FClosingByEscape = true;
    CloseUp();
    return;
  }
  if (TzqBarNavigationController::IsNavigationKey(Key)) return SelectFirstGroupsObject();
  TcxCustomPopupWindow::KeyDown(Key, Shift);
}

void TzqRibbonTabGroupsPopupWindow::KeyPress(Char& Key) {
  if (TzqBarNavigationController::IsNavigationKey(Word(Key))) return SelectFirstGroupsObject();
  TcxCustomPopupWindow::KeyPress(Key);
}

void TzqRibbonTabGroupsPopupWindow::SelectFirstGroupsObject() {
  TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
  TzqRibbonGroupsDockControlSite* site = GroupsDockControlSite();
  TzqRibbonGroupsDockControl* dock = site ? site->GetActiveDockControl() : nullptr;
  // Both callers return without the inherited handler, so a navigation key is swallowed even when
  // there is nothing to select.
  if (!navigation || !dock) return;
  navigation->SetKeyTipsShowingState(nullptr, String());
  zqRibbon::SelectFirstSelectableObject(zqRibbon::BarHelperOf(dock->IAccessibilityHelper()));
}

bool TzqRibbonTabGroupsPopupWindow::IsClosingClick(HWND AWnd, UINT AMessage, const TPoint& P, TShiftState AShift) {
  // The ribbon's own window is tested first because IsChild below is false for the ribbon itself.
  // A click on another tab, or beside the tabs, does not count as a closing click.
  if (FRibbon->HandleAllocated() && AWnd == FRibbon->Handle()) {
    // Only a single click on the active tab: the popup toggles off.
    if (AMessage != WM_LBUTTONDOWN || AShift.Contains(ssDouble)) return false;
    const TPoint client = FRibbon->ScreenToClient(P);
    TzqRibbonTab* tab = FRibbon->GetTabAtPos(client.X, client.Y);
    return tab && tab == FRibbon->ActiveTab();
  }
  TCustomForm* form = GetParentForm(FRibbon);
  // This matches the form's own window only; a click in one of its other controls goes on to the
  // tests below.
  if (form && form->HandleAllocated() && AWnd == form->Handle()) return false;
  if (FRibbon->HandleAllocated() && IsChild(FRibbon->Handle(), AWnd)) return false;
  return !FRibbon->DoHideMinimizedByClick(AWnd, AShift, P);
}

void TzqRibbonTabGroupsPopupWindow::WMSizePopup(TMessage& Message) {
  TcxCustomPopupWindow::WndProc(Message);
  if (!HandleAllocated()) return;
  // CreateRoundRectRgn leaves out the right and bottom edges, hence the added pixel: a 400 by 120
  // window asks for 401 by 121. After SetWindowRgn the system owns the region, so it is not
  // deleted here.
  const TRect R = zqRibbonGroupBar::WindowScreenRect(Handle());
  ::SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, R.Width() + 1, R.Height() + 1, 4, 4), TRUE);
}

void TzqRibbonTabGroupsPopupWindow::PaintNonClient() {
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  TcxCanvas cx(&canvas);
  FRibbon->Painter()->DrawGroupsArea(&cx, ClientRect(), false, true);
  // The canvas lets go of the device context before it is released, so its destructor touches no
  // dead handle.
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

void TzqRibbonTabGroupsPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: return WMSizePopup(Message);
    case WM_GETDLGCODE:
      // Tab and the arrows lead into the groups rather than through the form's controls.
      TcxCustomPopupWindow::WndProc(Message);
      // The flags are added after the inherited handler, keeping whatever that one asked for.
      Message.Result |= DLGC_WANTTAB | DLGC_WANTARROWS;
      return;
    case WM_NCPAINT: return PaintNonClient();
    case WM_PAINT:
      TcxCustomPopupWindow::WndProc(Message);
      // Wherever the site leaves the popup uncovered, the groups area shows.
      if (!GroupsDockControlSite() || GroupsDockControlSite()->Parent() != this) PaintNonClient();
      return;
    default: break;
  }
  TcxCustomPopupWindow::WndProc(Message);
}

// ---- the ribbon's popup operations ---------------------------------------------------------------

void TzqCustomRibbon::ShowTabGroupsPopupWindow() {
  // Only a minimized ribbon shows its groups in the popup.
  if (FShowTabGroups) return;
  // The window is made at the first popup and kept; closing only hides it, so IsPopupGroupsMode
  // has to test visibility too.
  if (!FTabGroupsPopupWindow) FTabGroupsPopupWindow.reset(new TzqRibbonTabGroupsPopupWindow(this));
  if (FTabGroupsPopupWindow->IsVisible()) return;
  FTabGroupsPopupWindow->Popup(nullptr);
  // The tab row shows the groups popped up: the active tab and the minimize button's pin.
  FTabGroupsPopupWindow->Invalidate();
  Invalidate();
}

void TzqCustomRibbon::CloseTabGroupsPopupWindow() {
  if (FTabGroupsPopupWindow) FTabGroupsPopupWindow->CloseUp();
}

bool TzqCustomRibbon::IsPopupGroupsMode() const { return FTabGroupsPopupWindow && FTabGroupsPopupWindow->IsVisible(); }

bool TzqCustomRibbon::DoHideMinimizedByClick(HWND AWnd, TShiftState AShift, const TPoint& APos) {
  // Without a handler the answer stays true.
  bool allow = true;
  if (OnHideMinimizedByClick) OnHideMinimizedByClick(this, AWnd, AShift, APos, allow);
  return allow;
}

void TzqCustomRibbon::DoTabGroupCollapsed(TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup) {
  if (OnTabGroupCollapsed) OnTabGroupCollapsed(this, ATab, AGroup);
}

void TzqCustomRibbon::DoTabGroupExpanded(TzqRibbonTab* ATab, TzqRibbonTabGroup* AGroup) {
  if (OnTabGroupExpanded) OnTabGroupExpanded(this, ATab, AGroup);
}
