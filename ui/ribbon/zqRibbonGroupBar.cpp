// The windows of the ribbon's groups and the drop-down of a collapsed group.

#include "ui/ribbon/zqRibbonGroupBar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonDesignSelection.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

// Gives each ribbon group a window that paints its own frame and caption, handles clicks on
// caption buttons and design marks, and opens a drop-down when the group is collapsed. A docked
// group finds its group and ribbon in SetBar, while a drop-down copies them from its opener in
// InitPopup; painter, fonts and skin are then reached through that ribbon. Hit testing reports the
// frame as client area, so mouse handlers convert points to window coordinates before testing
// them. The mark state drives the collapsed button, and closing the drop-down reports back to the
// bar that opened it.
QV_CLASS_IMPL(TzqRibbonCustomBarControl, TzqBarPopupControl)
QV_CLASS_IMPL(TzqRibbonGroupBarControl, TzqRibbonCustomBarControl)
QV_CLASS_IMPL(TzqRibbonCollapsedGroupPopupBarControl, TzqRibbonGroupBarControl)

namespace zqRibbonGroupBar {

// If the call fails, the zeroed RECT comes back as an empty rectangle at the origin.
TRect WindowScreenRect(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

// Takes the button's shorter side less 4, in twelfths, and turns one step into 12 pixels and n
// larger steps into 11 * n. A side of 16 gives 1 step and 12 pixels; a side of 22 gives 1.5, which
// rounds to 2 steps and 22 pixels.
Integer LauncherArrowSize(const TSize& AButton) {
  // Rounded half to even, as the arrow steps by whole twelfths.
  const double steps = std::nearbyint(double(std::min(AButton.cx, AButton.cy) - 4) / 12.0);
  // At least one step is used, so a tiny or empty button still gets a 12 pixel arrow, which can
  // then be larger than the button.
  const Integer n = std::max(1, Integer(steps));
  return n < 2 ? 12 * n : 11 * n;
}

// The arrow's square centred in the button and moved one pixel right and down.
TRect LauncherArrowRect(const TRect& AButton) {
  const Integer s = LauncherArrowSize(TSize{AButton.Width(), AButton.Height()});
  // For a 16 by 16 button at the origin the arrow is 12 wide, so it starts at (16 - 12) / 2 + 1 =
  // 3 and ends at 15.
  const Integer x = AButton.Left + (AButton.Width() - s) / 2 + 1;
  const Integer y = AButton.Top + (AButton.Height() - s) / 2 + 1;
  return TRect{x, y, x + s, y + s};
}

// A missing ribbon counts as run time, so callers need no null test of their own.
bool IsDesigning(TzqCustomRibbon* ARibbon) { return ARibbon && ARibbon->ComponentState().Contains(csDesigning); }

// The new group has no toolbar and becomes the sole design selection. The tab must not be null,
// but it may be without a ribbon.
TzqRibbonTabGroup* DesignAddEmptyGroup(TzqRibbonTab* ATab) {
  TzqRibbonTabGroup* group = ATab->Groups()->Add();
  group->SelectionHelper()->ChangeSelection(soExclusive);
  if (TzqCustomRibbon* ribbon = ATab->Ribbon()) ribbon->SetDesignerModified();
  return group;
}

TzqRibbonTabGroup* DesignAddGroupWithToolbar(TzqRibbonTab* ATab) {
  TzqCustomRibbon* ribbon = ATab->Ribbon();
  TzqBarManager* manager = ribbon ? ribbon->BarManager() : nullptr;
  // The toolbar can be created only through a bar manager, so without one nothing is added and the
  // caller gets null.
  if (!manager) return nullptr;
  TzqRibbonTabGroup* group = nullptr;
  manager->BeginUpdate();
  {
    // The manager's update ends with this block, also on an exception, and before the ribbon is
    // told of the change.
    auto end = ScopeExit([&] { manager->EndUpdate(); });
    TzqBar* bar = manager->Bars()->Add();
    bar->SetVisible(true);
    group = ATab->Groups()->Add();
    group->SetToolBar(bar);
    // Here the new toolbar is selected, where DesignAddEmptyGroup selects the group itself.
    manager->SelectInDesigner(bar, soExclusive);
  }
  ribbon->SetDesignerModified();
  return group;
}

}  // namespace zqRibbonGroupBar

namespace zqRibbonGroupBarImpl {

// Right and bottom edges are outside, so a point on the border of two adjoining rectangles belongs
// to just one of them.
bool PointIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

TPoint CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return TPoint{p.X, p.Y};
}

// A memory DC with a 32-bit bitmap of a size, freed with the scope.
struct TMemoryBitmap {
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  TMemoryBitmap(HDC ASource, Integer AWidth, Integer AHeight) {
    DC = CreateCompatibleDC(ASource);
    // The bitmap is made from the source DC because a new memory DC holds a monochrome bitmap and
    // would yield another one. Sizes are raised to 1 so that an empty window still gets a bitmap
    // to select.
    Bitmap = CreateCompatibleBitmap(ASource, std::max(AWidth, 1), std::max(AHeight, 1));
    Old = SelectObject(DC, Bitmap);
  }
  ~TMemoryBitmap() {
    // The bitmap must be out of the DC before it is deleted, since GDI does not free one that is
    // still selected.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
};

}  // namespace zqRibbonGroupBarImpl

// ---- the shared base -----------------------------------------------------------------------------

bool TzqRibbonCustomBarControl::HighlightsSelectedItems() {
  TzqCustomRibbon* ribbon = GetRibbon();
  return ribbon && ribbon->Fading() && !ribbon->IsUpdateLocked();
}

void TzqRibbonCustomBarControl::SetBar(TzqBar* Value) {
  TzqBarPopupControl::SetBar(Value);
  // Double clicks are turned off at run time only, so that a quick second click counts as a plain
  // press; the designer keeps them.
  if (ComponentState().Contains(csDesigning)) return;
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  SetControlStyle(style);
}

TzqBarBehaviorOptions TzqRibbonCustomBarControl::GetBehaviorOptions() {
  return {bboAllowShowHints, bboClickItemsBySpaceKey, bboMouseCantUnselectNavigationItem,
          bboUnmoved,        bboItemCustomizePopup,   bboSubMenuCaptureMouse};
}

// Until the bar knows its ribbon, the inherited font is used; GetBarFont follows the same rule.
TFont* TzqRibbonCustomBarControl::GetEditFont() {
  TzqCustomRibbon* ribbon = GetRibbon();
  return ribbon ? ribbon->Fonts()->GetGroupFont() : TzqBarPopupControl::GetEditFont();
}

TFont* TzqRibbonCustomBarControl::GetBarFont() {
  TzqCustomRibbon* ribbon = GetRibbon();
  return ribbon ? ribbon->Fonts()->GetGroupFont() : TzqBarPopupControl::GetBarFont();
}

bool TzqRibbonCustomBarControl::IsMouseOverCaptionArea() {
  if (!HandleAllocated()) return false;
  TRect R = zqRibbonGroupBar::WindowScreenRect(Handle());
  // Cuts the window down to the strip below its client area, where a group's caption is painted.
  // If the window spans 100 to 190 on screen and its client area ends at 170, the strip is 170 to
  // 190.
  R.Top = ClientToScreen(TPoint{0, ClientHeight()}).Y;
  return zqRibbonGroupBarImpl::PointIn(R, zqRibbonGroupBarImpl::CursorPos());
}

bool TzqRibbonCustomBarControl::IsMouseTrackingSuppressed(bool ACheckUnmoved) {
  if (TzqBarPopupControl::IsMouseTrackingSuppressed(ACheckUnmoved)) return true;
  // The active bar (or the quick-customize popup) holds an open drop-down away from the mouse.
  auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  // A current bar that is no longer live must be dropped before the loop below calls it; the
  // quick-customize popup is then tried instead.
  if (bar && !zqBar::IsLiveBarControl(bar)) bar = nullptr;
  if (!bar)
    if (TzqBarDesignController* controller = zqBar::SharedDesignController()) bar = controller->QuickControl();
  // The open drop-down may belong to a bar further up the chain of the active one (a menu's own bar).
  for (; bar; bar = bar->ParentBar()) {
    TzqBarItemControl* selected = bar->SelectedItemControl();
    // The first bar up the chain with a dropped-down item decides the answer; bars above it are
    // not asked.
    if (!selected || !selected->IsDroppedDown()) continue;
    // Without a window the item has no screen position to compare with the cursor, so tracking
    // stays suppressed.
    if (!bar->HandleAllocated()) return true;
    const TRect R = selected->GetItemBounds();
    const TPoint a = bar->ClientToScreen(R.TopLeft());
    // Over the very item that is dropped down the mouse is still followed; anywhere else it is
    // ignored.
    return !zqRibbonGroupBarImpl::PointIn(TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()},
                                          zqRibbonGroupBarImpl::CursorPos());
  }
  return false;
}

void TzqRibbonCustomBarControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // A ribbon bar never drags like a floating toolbar: its frame answers as client.
    Message.Result = HTCLIENT;
    return;
  }
  TzqBarPopupControl::WndProc(Message);
}

// ---- the group window ----------------------------------------------------------------------------

TzqRibbonGroupBarControl::TzqRibbonGroupBarControl(TComponent* AOwner) : TzqRibbonCustomBarControl(AOwner) {}

TzqRibbonGroupBarControl::~TzqRibbonGroupBarControl() {
  // The fader is handed this window when it fades in or out, so the window has to be taken out
  // before it is gone.
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
}

// The cast holds because GetViewInfoClass creates this type; an override there has to return it or
// a type derived from it.
TzqRibbonGroupBarControlViewInfo* TzqRibbonGroupBarControl::GroupViewInfo() {
  return static_cast<TzqRibbonGroupBarControlViewInfo*>(ViewInfo());
}

bool TzqRibbonGroupBarControl::Collapsed() { return GroupViewInfo()->Collapsed(); }

// Null when the bar is not in a ribbon groups dock, so callers have to test the result.
TzqRibbonGroupsDockControl* TzqRibbonGroupBarControl::GroupsDockControl() {
  return dynamic_cast<TzqRibbonGroupsDockControl*>(DockControl());
}

TCustomzqBarControlViewInfoFactory TzqRibbonGroupBarControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* { return new TzqRibbonGroupBarControlViewInfo(b); };
}

TClass TzqRibbonGroupBarControl::GetQuickControlClass() {
  return TzqRibbonCollapsedGroupPopupBarControl::StaticClass();
}

TzqBarPainter* TzqRibbonGroupBarControl::GetPainter() {
  // Without a ribbon or its groups painter, the bar falls back to the inherited painter.
  return FRibbon && FRibbon->GroupsPainter() ? FRibbon->GroupsPainter() : TzqRibbonCustomBarControl::GetPainter();
}

void TzqRibbonGroupBarControl::SetBar(TzqBar* Value) {
  TzqRibbonCustomBarControl::SetBar(Value);
  // Both links are cleared before the search, so a bar that has left the ribbon does not keep its
  // old group. When the toolbar has no tab they stay null, which is why other methods test them.
  FGroup = nullptr;
  FRibbon = nullptr;
  auto* dock = Value ? dynamic_cast<TzqRibbonGroupsDockControl*>(Value->RealDockControl()) : nullptr;
  TzqRibbonTab* tab = dock ? dock->Tab() : nullptr;
  if (!tab) return;
  for (Integer i = 0; i < tab->Groups()->Count(); ++i)
    if (tab->Groups()->Items(i)->ToolBar() == Value) FGroup = tab->Groups()->Items(i);
  FRibbon = tab->Ribbon();
}

// The mark is the collapsed group's button, so an expanded group has none.
bool TzqRibbonGroupBarControl::HasMark() { return Collapsed(); }

TzqBarMarkState TzqRibbonGroupBarControl::GetMarkState() const {
  const TzqBarMarkState state = TzqRibbonCustomBarControl::GetMarkState();
  // A dropped-down group stays pressed: its drop-down is open whoever holds the selection.
  if (state == msPressed || FIAccessibilityHelper == nullptr) return state;
  TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
  // A group reached by keyboard navigation is reported as selected while its stored state stays as
  // it was.
  return navigation && navigation->AssignedSelectedObject() == FIAccessibilityHelper ? msSelected : state;
}

bool TzqRibbonGroupBarControl::IsMouseOverCaptionArea() {
  // A collapsed group is all button, so its whole window counts as caption.
  if (Collapsed() && HandleAllocated())
    return zqRibbonGroupBarImpl::PointIn(zqRibbonGroupBar::WindowScreenRect(Handle()),
                                         zqRibbonGroupBarImpl::CursorPos());
  return TzqRibbonCustomBarControl::IsMouseOverCaptionArea();
}

String TzqRibbonGroupBarControl::GetBarCaption() {
  return FGroup ? FGroup->Caption() : TzqRibbonCustomBarControl::GetBarCaption();
}

String TzqRibbonGroupBarControl::GetMarkHintText() { return Text(); }

void TzqRibbonGroupBarControl::UpdateCaption() {
  TzqRibbonCustomBarControl::UpdateCaption();
  // The caption is painted in the window's frame, so the frame has to be redrawn as well as the
  // client area.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  // The quick access toolbar's button for this group shows the new caption.
  if (FRibbon && Bar() && !IsPopupBar()) FRibbon->QuickAccessToolbar()->UpdateGroupButton(Bar(), false);
}

// Places the hint below both the ribbon and the group and leaves its X alone. With the ribbon
// ending at 150 and the group at 160, Y becomes max(150, 162) = 162.
void TzqRibbonGroupBarControl::CalcHintPosition(TPoint& APoint, Integer AHeight) {
  if (!FRibbon || !HandleAllocated() || !FRibbon->HandleAllocated()) {
    TzqRibbonCustomBarControl::CalcHintPosition(APoint, AHeight);
    return;
  }
  const TRect ribbon = zqRibbonGroupBar::WindowScreenRect(FRibbon->Handle());
  const TRect group = zqRibbonGroupBar::WindowScreenRect(Handle());
  APoint.Y = std::max(ribbon.Bottom, group.Bottom + 2);
  // The work area is looked up after Y has moved, so the room is measured on the monitor where the
  // hint would appear.
  const TRect area = cxControls::GetWorkAreaAtPoint(APoint);
  // No room below: the hint goes above the ribbon.
  if (area.Bottom - APoint.Y < AHeight)
    APoint.Y = std::min(ribbon.Top - AHeight - 2, ClientToScreen(TPoint{0, 0}).Y - AHeight - 4);
}

void TzqRibbonGroupBarControl::ItemFocusChanged(TzqBarItemControl* AControl) {
  TzqRibbonGroupsDockControl* dock = GroupsDockControl();
  // All the conversions below need both windows, and a group outside a ribbon dock has nothing to
  // scroll.
  if (!AControl || !dock || !HandleAllocated() || !dock->HandleAllocated()) return;
  const TRect R = GetItemRect(AControl);
  // Item bounds go from this window's client coordinates through the screen to the dock's, which
  // MakeRectVisible is given.
  const TPoint a = dock->ScreenToClient(ClientToScreen(R.TopLeft()));
  dock->MakeRectVisible(TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()});
}

// The nearest popup window among the parents settles it: if that one is hidden the result is null,
// and parents above it are not searched.
TzqRibbonTabGroupsPopupWindow* TzqRibbonGroupBarControl::OwningTabGroupsPopupWindow() {
  for (TWinControl* c = Parent(); c; c = c->Parent())
    if (auto* popup = dynamic_cast<TzqRibbonTabGroupsPopupWindow*>(c)) return popup->IsVisible() ? popup : nullptr;
  return nullptr;
}

// A group shown inside the tab's popup window closes that whole window instead of itself.
void TzqRibbonGroupBarControl::CloseUp() {
  if (TzqRibbonTabGroupsPopupWindow* popup = OwningTabGroupsPopupWindow()) {
    // Set ahead of CloseUp, so the popup window knows during its closing whether Escape caused it.
    popup->SetClosingByEscape(State().Contains(bsHideAll) && CloseUpReason() == bcrEscape);
    popup->CloseUp();
    return;
  }
  TzqRibbonCustomBarControl::CloseUp();
}

void TzqRibbonGroupBarControl::DeactivateBar() {
  // The inherited call can destroy this control. The link's Ref tells whether it is still there,
  // and no member may be touched before that test.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqRibbonCustomBarControl::DeactivateBar();
  if (alive->Ref && OwningTabGroupsPopupWindow()) CloseUp();
}

void TzqRibbonGroupBarControl::RebuildBar(bool ARecreateControls) {
  TzqRibbonCustomBarControl::RebuildBar(ARecreateControls);
  TzqRibbonGroupsDockControl* dock = GroupsDockControl();
  // New item controls can change the group's size, so the tab lays out its dock again. When the
  // controls are kept there is no need, and a drop-down takes no room in the dock. CreateControls
  // does the same for its part.
  if (ARecreateControls && dock && dock->Tab() && !IsPopupBar()) dock->Tab()->UpdateDockControl();
}

void TzqRibbonGroupBarControl::CreateControls() {
  TzqRibbonCustomBarControl::CreateControls();
  TzqRibbonGroupsDockControl* dock = GroupsDockControl();
  if (dock && dock->Tab() && !IsPopupBar()) dock->Tab()->UpdateDockControl();
}

// ---- caption buttons -----------------------------------------------------------------------------

TRect TzqRibbonGroupBarControl::GroupCaptionRect() {
  TzqRibbonBarPainter* painter = FRibbon ? FRibbon->GroupsPainter() : nullptr;
  if (!painter || !HandleAllocated()) return TRect{};
  // The caption band inside the frame, 3 pixels above its bottom edge.
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  const TRect o = painter->GroupContentOffsets(this);
  // The result is in window coordinates, not client ones. With a window 90 high and a caption
  // height of 17, the band runs from 70 to 87.
  const Integer bottom = w.Height() - 3;
  return TRect{o.Left, bottom - painter->GetGroupCaptionHeight(FRibbon->Fonts()->GetGroupHeaderFont()),
               w.Width() - o.Right, bottom};
}

// Sets the buttons from right to left, each one pixel wider than the caption is high. With a
// caption 15 high that ends at 100, the first button spans 84 to 100 and the second 68 to 84.
void TzqRibbonGroupBarControl::LayoutCaptionButtons() {
  TzqBarCaptionButtons* buttons = Bar() ? Bar()->CaptionButtons() : nullptr;
  if (!buttons || buttons->Count() == 0) return;
  TRect caption = GroupCaptionRect();
  // Before the window exists only the caption's height is known. The buttons then get their proper
  // size at positions left of zero, until a later layout places them.
  if (caption.Height() <= 0 && FRibbon)
    caption = TRect{0, 0, 0, FRibbon->GroupsPainter()->GetGroupCaptionHeight(FRibbon->Fonts()->GetGroupHeaderFont())};
  Integer right = caption.Right;
  const Integer side = caption.Height();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    const TRect R{right - (side + 1), caption.Top, right, caption.Bottom};
    buttons->Items(i)->SetRect(R);
    right = R.Left;
  }
}

void TzqRibbonGroupBarControl::DrawCaptionButtons(HDC DC) {
  TzqBarCaptionButtons* buttons = Bar() ? Bar()->CaptionButtons() : nullptr;
  IzqSkin* skin = FRibbon ? FRibbon->GroupsPainter()->Skin() : nullptr;
  if (!buttons || buttons->Count() == 0 || !skin) return;
  // The layout runs before each drawing, so the rectangles that clicks are tested against match
  // what is on screen.
  LayoutCaptionButtons();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TzqBarCaptionButton* button = buttons->Items(i);
    const TRect R = button->Rect();
    // A disabled button is drawn in state 1, whatever state it holds.
    skin->DrawPart(DC, R, 515, button->Enabled() ? button->State() : 1);
    const TRect glyph = zqRibbonGroupBar::LauncherArrowRect(R);
    TBitmap* picture = button->Glyph();
    if (!picture || picture->Empty()) {
      skin->DrawPart(DC, glyph, 510, button->Enabled() ? button->State() : 1);
      continue;
    }
    // Masked by its transparent colour, greyed when the button is disabled.
    TImageList images(picture->Width(), picture->Height());
    images.AddMasked(picture, picture->TransparentColor());
    TCanvas canvas;
    canvas.SetHandle(DC);
    images.Draw(&canvas, glyph.Left + (glyph.Width() - picture->Width()) / 2,
                glyph.Top + (glyph.Height() - picture->Height()) / 2, 0, button->Enabled());
    // The DC belongs to the caller, so it is detached before the canvas is destroyed.
    canvas.SetHandle(nullptr);
  }
}

// ---- painting ------------------------------------------------------------------------------------

void TzqRibbonGroupBarControl::DrawContainerBackground(TcxCanvas* ACanvas, const TRect& ABounds) {
  if (HandleAllocated()) DrawAreaBehind(ACanvas, ABounds, ClientToScreen(TPoint{0, 0}));
}

// AOrigin is the screen position of the canvas's own zero point: the client corner for client
// painting, the window corner for the frame. Both then show matching pieces of one background,
// with no seam between them.
void TzqRibbonGroupBarControl::DrawAreaBehind(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& AOrigin) {
  if (!FRibbon || !HandleAllocated()) return;
  ACanvas->SaveClipRegion();
  auto restore = ScopeExit([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(ABounds);
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  // A drop-down does not lie over the ribbon's site, so it gets a groups area of its own the size
  // of its window.
  if (IsPopupBar()) {
    const TPoint at{w.Left - AOrigin.X, w.Top - AOrigin.Y};
    FRibbon->Painter()->DrawGroupsArea(ACanvas, TRect{at.X, at.Y, at.X + w.Width(), at.Y + w.Height()}, false, true);
    return;
  }
  TzqRibbonGroupsDockControlSite* site = FRibbon->GroupsDockControlSite();
  if (!site || !site->HandleAllocated()) return;
  // The part of the site's groups area that lies behind the group.
  const TPoint origin = site->ClientToScreen(TPoint{0, 0});
  // The site's area is drawn at its full size but shifted. If the site starts at 200 on screen and
  // the group at 250, dx is -50 and the group shows the part that begins 50 pixels in.
  const Integer dx = origin.X - AOrigin.X, dy = origin.Y - AOrigin.Y;
  FRibbon->Painter()->DrawGroupsArea(ACanvas, TRect{dx, dy, dx + site->ClientWidth(), dy + site->ClientHeight()},
                                     UsesContextGroupsArea(), FRibbon->IsPopupGroupsMode());
}

void TzqRibbonGroupBarControl::DrawGroupFrame(HDC DC) {
  TzqBarPainter* painter = GetPainter();
  // A collapsed group has no frame; Paint draws its button in the client area.
  if (!painter || Collapsed()) return;
  TzqFader* fader = zqFading::GetFader();
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  // While a fade is running its image replaces the normal frame. The caption buttons are drawn
  // after either one, so they stay on top.
  if (!(fader && fader->DrawFadeImage(this, DC, TRect{0, 0, w.Width(), w.Height()})))
    painter->BarDrawNonClient(this, DC);
  DrawCaptionButtons(DC);
}

// Filled while the group is the selected design object, else framed.
void TzqRibbonGroupBarControl::DrawDesignMark(HDC DC, const TRect& R) {
  const bool selected = FGroup && FGroup->SelectionHelper()->IsSelectedNow();
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  HBRUSH brush = CreateSolidBrush(selected ? RGB(0, 0, 0) : RGB(128, 128, 128));
  if (selected)
    FillRect(DC, &r, brush);
  else
    FrameRect(DC, &r, brush);
  DeleteObject(brush);
}

// The mark goes in the client area when the frame has no room for it: a
// collapsed group has no frame, and a thin one would cut it.
void TzqRibbonGroupBarControl::DrawDesignMarkInClientArea() {
  if (!zqRibbonGroupBar::IsDesigning(FRibbon) || !FGroup || !HandleAllocated()) return;
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  const TPoint client = ClientToScreen(TPoint{0, 0});
  const TRect clientR{client.X - w.Left, client.Y - w.Top, client.X - w.Left + ClientWidth(),
                      client.Y - w.Top + ClientHeight()};
  const TRect mark = DesignMarkRect();
  const bool overlaps =
      mark.Left < clientR.Right && clientR.Left < mark.Right && mark.Top < clientR.Bottom && clientR.Top < mark.Bottom;
  // A frame less than 2 pixels wide on some side also sends the mark to the client area, even if
  // the two rectangles do not meet.
  const bool thin =
      clientR.Left < 2 || clientR.Top < 2 || w.Width() - clientR.Right < 2 || w.Height() - clientR.Bottom < 2;
  if (!overlaps && !thin) return;
  // DesignMarkRect is in window coordinates and this canvas starts at the client corner, so the
  // frame's left and top widths are taken off.
  DrawDesignMark(BarCanvas()->Handle(), cxGeometry::OffsetRectBy(mark, -clientR.Left, -clientR.Top));
}

TRect TzqRibbonGroupBarControl::DesignMarkRect() {
  const Integer height = HandleAllocated() ? zqRibbonGroupBar::WindowScreenRect(Handle()).Height() : Height();
  // A square of 14 pixels, 3 away from the left and bottom edges of the window: in a window 90
  // high it spans 73 to 87.
  return TRect{3, height - 17, 17, height - 3};
}

// Builds a picture of the whole window off screen, background first, and copies just the frame
// part to the window in one step, which keeps the frame from flickering.
void TzqRibbonGroupBarControl::DrawNonClient(HDC DC) {
  if (!HandleAllocated()) return;
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  const TPoint client = ClientToScreen(TPoint{0, 0});
  const TRect clientR{client.X - w.Left, client.Y - w.Top, client.X - w.Left + ClientWidth(),
                      client.Y - w.Top + ClientHeight()};
  // The client area fills the window, so there is no frame to paint.
  if (clientR == TRect{0, 0, w.Width(), w.Height()}) return;
  zqRibbonGroupBarImpl::TMemoryBitmap bitmap(DC, w.Width(), w.Height());
  {
    TCanvas canvas;
    canvas.SetHandle(bitmap.DC);
    TcxCanvas cx(&canvas);
    DrawAreaBehind(&cx, TRect{0, 0, w.Width(), w.Height()}, w.TopLeft());
    canvas.SetHandle(nullptr);
  }
  if (zqRibbonGroupBar::IsDesigning(FRibbon) && FGroup) {
    // A selected group also gets a frame along its window's edges.
    DrawDesignMark(bitmap.DC, DesignMarkRect());
    if (FGroup->SelectionHelper()->IsSelectedNow()) {
      HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
      // Two nested one-pixel frames make an edge 2 pixels wide.
      for (Integer i = 0; i < 2; ++i) {
        RECT edge{i, i, w.Width() - i, w.Height() - i};
        FrameRect(bitmap.DC, &edge, brush);
      }
      DeleteObject(brush);
    }
  }
  DrawGroupFrame(bitmap.DC);
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only if a clip region is set. Otherwise the DC had none, and passing null
  // at the end removes the one made here.
  const bool hadClip = GetClipRgn(DC, saved) == 1;
  // Keeps the client area out of the copy, as Paint has its own content there.
  ExcludeClipRect(DC, clientR.Left, clientR.Top, clientR.Right, clientR.Bottom);
  BitBlt(DC, 0, 0, w.Width(), w.Height(), bitmap.DC, 0, 0, SRCCOPY);
  SelectClipRgn(DC, hadClip ? saved : nullptr);
  DeleteObject(saved);
}

void TzqRibbonGroupBarControl::WMPaint(TMessage& Message) {
  // A DC in WParam means that someone else supplies the surface, as the buffered path below does
  // itself, so it must not start buffering again.
  if (Message.WParam != 0 || !DoubleBuffered()) {
    TzqRibbonCustomBarControl::WMPaint(Message);
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(Handle(), &ps);
  const TRect R = ClientRect();
  // An empty client area skips the drawing but still gets BeginPaint and EndPaint; without them
  // Windows would go on sending WM_PAINT.
  if (R.Width() > 0 && R.Height() > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, R.Width(), R.Height());
    HGDIOBJ old = SelectObject(mem, bmp);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
    // The memory DC travels in WParam, so the inherited handler draws into the bitmap and the
    // finished picture reaches the screen in one copy.
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
    TzqRibbonCustomBarControl::WMPaint(m);
    BitBlt(dc, 0, 0, R.Width(), R.Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  EndPaint(Handle(), &ps);
}

void TzqRibbonGroupBarControl::DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor,
                                              HBRUSH ABrush) {
  if (AClientCoordinates && FRibbon && FRibbon->GroupsPainter()) {
    HRGN saved = zqBar::SaveClipRegion(DC);
    // The fade image covers the whole group, so it is clipped to the rectangle that was asked for.
    // The old clip is put back before either way out.
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    const bool faded = FRibbon->GroupsPainter()->DrawGroupFadeImage(this, DC);
    zqBar::RestoreClipRegion(DC, saved);
    if (faded) return;
  }
  TzqRibbonCustomBarControl::DrawBackground(DC, R, AClientCoordinates, AColor, ABrush);
}

void TzqRibbonGroupBarControl::Paint() {
  // The ribbon's background has to go first, because the group is painted over it; the design mark
  // comes last so that nothing covers it.
  DrawContainerBackground(BarCanvas(), ClientRect());
  if (Collapsed()) {
    if (TzqBarPainter* painter = GetPainter()) painter->BarFillBackground(this, BarCanvas());
  } else {
    TzqRibbonCustomBarControl::Paint();
  }
  DrawDesignMarkInClientArea();
}

// ---- fading --------------------------------------------------------------------------------------

bool TzqRibbonGroupBarControl::CanFade() {
  // No fade may start while the window is being destroyed or while the ribbon is locked for an
  // update.
  return HandleAllocated() && !State().Contains(bsDestroying) && FRibbon && FRibbon->Fading() &&
         !FRibbon->IsUpdateLocked();
}

void TzqRibbonGroupBarControl::RedrawFadingElement() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Draws the group twice at full window size, in state 0 for fading out and state 2 for fading in.
// On an early return neither parameter is touched.
void TzqRibbonGroupBarControl::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  IzqSkin* skin = FRibbon ? FRibbon->GroupsPainter()->Skin() : nullptr;
  if (!skin || !HandleAllocated()) return;
  const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
  const TRect whole{0, 0, w.Width(), w.Height()};
  if (whole.Width() <= 0 || whole.Height() <= 0) return;
  const bool collapsed = Collapsed();
  const Integer part = collapsed ? 1000 : FRibbon->GroupsPainter()->GetBarSkinPartID(this);
  // The group as it looks normal and hot: what lies behind it, its frame or button, its caption.
  auto draw = [&](TcxBitmap32* ABitmap, Integer AState) {
    DrawAreaBehind(ABitmap->cxCanvas(), whole, w.TopLeft());
    HDC dc = ABitmap->cxCanvas()->Handle();
    skin->DrawPart(dc, whole, part, AState);
    if (collapsed) {
      FRibbon->GroupsPainter()->DrawCollapsedGroupButton(this, dc, whole, AState);
    } else {
      skin->DrawPartCaption(dc, GetBarCaption(), GroupCaptionRect(), part, AState);
      DrawCaptionButtons(dc);
    }
  };
  // Held by smart pointers until both are drawn, so an exception frees them. After release the
  // caller owns them.
  auto normal = std::make_unique<TcxBitmap32>(whole, true);
  auto hot = std::make_unique<TcxBitmap32>(whole, true);
  draw(normal.get(), 0);
  draw(hot.get(), 2);
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

void TzqRibbonGroupBarControl::ViewStateChanged(TzqBarViewState AOldState) {
  // A collapsed group's button is hot while the mouse is over it, unless dropped down.
  if (Collapsed() && GetMarkState() != msPressed)
    SetMarkState(ViewState() == TzqBarViewState::bvsHot ? msSelected : msNone);
  // Hot fades in and any other state fades out, except that a dropped-down group does not fade out
  // while it is pressed.
  if (CanFade())
    if (TzqFader* fader = zqFading::GetFader()) {
      if (ViewState() == TzqBarViewState::bvsHot)
        fader->FadeIn(this);
      else if (GetMarkState() != msPressed)
        fader->FadeOut(this);
    }
  if (!HandleAllocated()) return;
  // The frame is repainted at once, while the client area waits for its next WM_PAINT and is not
  // erased first.
  SendMessageW(Handle(), WM_NCPAINT, 0, 0);
  InvalidateRect(Handle(), nullptr, FALSE);
}

// ---- messages ------------------------------------------------------------------------------------

void TzqRibbonGroupBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      // With WParam set, LParam points to a structure whose first rectangle is the one to change;
      // otherwise it points to the rectangle itself.
      if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
      // The painter's offsets become the frame. With 3 on each side, a window from 0 to 100 gets a
      // client area from 3 to 97. In one only 4 wide, max() stops the right edge at 3, so the
      // width is zero and not negative.
      const TRect o = FRibbon ? FRibbon->GroupsPainter()->GroupContentOffsets(this) : TRect{};
      *r = RECT{r->Left + o.Left, r->Top + o.Top, std::max(r->Left + o.Left, r->Right - o.Right),
                std::max(r->Top + o.Top, r->Bottom - o.Bottom)};
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT:
      if (PaintsNonClientArea()) {
        HDC dc = GetWindowDC(Handle());
        DrawNonClient(dc);
        ReleaseDC(Handle(), dc);
      }
      // Marked as handled even when nothing was painted, so the system does not draw a frame of
      // its own.
      Message.Result = 0;
      return;
    case WM_LBUTTONDBLCLK:
      // A quick second click closed the drop-down already: the next press
      // drops it down again.
      if (Collapsed()) TakeIgnoredMarkPress();
      break;
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDOWN:
      // The design mark is tested before the caption buttons, and a click on it goes no further.
      if (zqRibbonGroupBar::IsDesigning(FRibbon)) {
        const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        const TPoint client = ClientToScreen(TPoint{0, 0});
        const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
        // The message gives client coordinates; adding the frame's left and top widths turns them
        // into the window coordinates DesignMarkRect uses.
        if (DesignMarkClick(TPoint{P.X + client.X - w.Left, P.Y + client.Y - w.Top}, Message.Msg == WM_RBUTTONDOWN)) {
          Message.Result = 0;
          return;
        }
      }
      if (Message.Msg == WM_RBUTTONDOWN) break;
      [[fallthrough]];
    case WM_LBUTTONUP: {
      // Caption buttons lie in the frame, which answers as client.
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TPoint client = ClientToScreen(TPoint{0, 0});
      const TRect w = zqRibbonGroupBar::WindowScreenRect(Handle());
      const TPoint inWindow{P.X + client.X - w.Left, P.Y + client.Y - w.Top};
      // A collapsed group shows no caption buttons, so none can be hit there.
      TzqBarCaptionButtons* buttons = Bar() && !Collapsed() ? Bar()->CaptionButtons() : nullptr;
      const Integer index = buttons ? buttons->IndexAt(inWindow) : -1;
      // A button that is still pressed brings the release here even when the mouse has left it, so
      // the capture is given up and the button goes back to normal.
      if (index >= 0 || FPressedCaptionButton >= 0) {
        if (Message.Msg == WM_LBUTTONDOWN) {
          FPressedCaptionButton = index;
          buttons->Items(index)->SetState(4);
          // With the capture, the release arrives here even if it happens outside the window.
          SetCapture(Handle());
        } else {
          const Integer pressed = FPressedCaptionButton;
          FPressedCaptionButton = -1;
          ReleaseCapture();
          // The buttons can have changed between press and release, so the remembered index is
          // checked again.
          if (buttons && pressed < buttons->Count()) {
            buttons->Items(pressed)->SetState(0);
            // A click counts only when press and release fall on the same button.
            if (pressed == index) buttons->Items(pressed)->Click();
          }
        }
        // The click may have cost this control its window, so the handle is tested before
        // repainting.
        if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        Message.Result = 0;
        return;
      }
      if (Message.Msg == WM_LBUTTONDOWN && Collapsed() && !IsCustomizing()) {
        // The collapsed button drops the group down, or closes its drop-down;
        // a press that already closed it there does not drop it down again.
        if (!TakeIgnoredMarkPress()) SetMarkState(GetMarkState() == msPressed ? msSelected : msPressed);
        Message.Result = 0;
        return;
      }
      break;
    }
    default: break;
  }
  TzqRibbonCustomBarControl::WndProc(Message);
}

// ---- design time ---------------------------------------------------------------------------------

namespace zqRibbonGroupBarImpl {
// These values travel as the tags of the design menu's items, and DesignPopupClick switches on
// them.
enum TDesignEntry { deAddEmptyGroup, deAddGroupWithToolbar, deDeleteGroup };
}  // namespace zqRibbonGroupBarImpl

// Returns true when the point lies on the mark, and the caller then drops the message. Either
// mouse button selects the group; the right one also opens the design menu if there is a
// controller and a bar manager.
bool TzqRibbonGroupBarControl::DesignMarkClick(const TPoint& AWindowPoint, bool ARight) {
  if (!FGroup || !zqRibbonGroupBarImpl::PointIn(DesignMarkRect(), AWindowPoint)) return false;
  FGroup->SelectionHelper()->ChangeSelection(soExclusive);
  // Repaints the frame at once, so the mark shows the new selection before any menu opens.
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 0, 0);
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (!ARight || !controller || !BarManager()) return true;
  const TNotifyEvent click(this, &TzqRibbonGroupBarControl::DesignPopupClick);
  controller->ShowCustomCustomizePopup(BarManager(), GetPainter(), nullptr, this, [&](TzqBarItemLinks* ALinks) {
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONADDEMPTYGROUP),
                                click, zqRibbonGroupBarImpl::deAddEmptyGroup);
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(),
                                ResolveResourceString(&zqSBAR_RIBBONADDGROUPWITHTOOLBAR), click,
                                zqRibbonGroupBarImpl::deAddGroupWithToolbar);
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), ResolveResourceString(&zqSBAR_RIBBONDELETEGROUP),
                                click, zqRibbonGroupBarImpl::deDeleteGroup, true);
  });
  return true;
}

void TzqRibbonGroupBarControl::DesignPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TzqBarItem*>(Sender);
  TzqRibbonTab* tab = FGroup ? FGroup->Tab() : nullptr;
  if (!item || !tab) return;
  switch (item->Tag()) {
    case zqRibbonGroupBarImpl::deAddEmptyGroup: zqRibbonGroupBar::DesignAddEmptyGroup(tab); break;
    case zqRibbonGroupBarImpl::deAddGroupWithToolbar: zqRibbonGroupBar::DesignAddGroupWithToolbar(tab); break;
    // Deleting works on the designer's current selection, which DesignMarkClick set to this group
    // before it opened the menu.
    default:
      if (TzqBarDesignController* controller = zqBar::SharedDesignController())
        controller->DeleteSelectedObjects(true, false);
      break;
  }
}

// ---- the collapsed group's drop-down -------------------------------------------------------------

TzqRibbonCollapsedGroupPopupBarControl::~TzqRibbonCollapsedGroupPopupBarControl() {
  // Deactivation happens while this is still a drop-down; once the base destructors run, virtual
  // calls no longer reach this class.
  if (IsActive()) SetIsActive(false);
}

void TzqRibbonCollapsedGroupPopupBarControl::InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) {
  TzqBarManager* manager = AMasterBar ? AMasterBar->BarManager() : nullptr;
  if (manager) manager->Bars()->BeginUpdate();
  {
    auto end = ScopeExit([&] {
      if (manager) manager->Bars()->EndUpdate();
    });
    TzqRibbonGroupBarControl::InitPopup(AParentBar, AMasterBar);
    // The group and ribbon come from the opening bar because SetBar finds them only for a toolbar
    // that sits in a ribbon groups dock.
    if (auto* group = dynamic_cast<TzqRibbonGroupBarControl*>(AParentBar)) {
      FGroup = group->Group();
      FRibbon = group->GetRibbon();
    }
    if (TzqBar* internal = InternalBar(); internal && AMasterBar) {
      // The drop-down works on its own internal bar, filled from the group's toolbar, so the
      // toolbar keeps its links and buttons.
      internal->ItemLinks()->Assign(AMasterBar->ItemLinks());
      internal->CaptionButtons()->Assign(AMasterBar->CaptionButtons());
      SetItemLinks(internal->ItemLinks());
    }
  }
  // Runs after the update has ended and the links are in place, so the controls are built from the
  // new items.
  RecreateControls();
  UpdateDoubleBuffered();
}

TSize TzqRibbonCollapsedGroupPopupBarControl::GetMinPopupSize() {
  HandleNeeded();
  TzqRibbonGroupBarControlViewInfo* info = GroupViewInfo();
  info->CalculateInit();
  {
    // CalculateInit must be paired with CalculateFinalize even if Calculate throws; the size is
    // read after that.
    auto finalize = ScopeExit([&] { info->CalculateFinalize(); });
    info->Calculate();
  }
  return info->Size();
}

TSize TzqRibbonCollapsedGroupPopupBarControl::CalcBarSize(TzqBarDockingStyle, Integer) {
  // The window already has its size, so neither the docking style nor the width passed in has any
  // effect.
  return TSize{ClientWidth(), ClientHeight()};
}

void TzqRibbonCollapsedGroupPopupBarControl::Popup(const TRect& AOwnerRect) {
  // Frame painting is held back while the inherited call brings the window up. Afterwards the
  // client area is painted, then the frame, so they appear together.
  FAllowNCPaint = false;
  {
    auto allow = ScopeExit([&] { FAllowNCPaint = true; });
    TzqRibbonGroupBarControl::Popup(AOwnerRect);
  }
  // The drop-down may already have lost its window when the inherited call returns.
  if (!HandleAllocated()) return;
  UpdateWindow(Handle());
  SendMessageW(Handle(), WM_NCPAINT, 0, 0);
}

TRect TzqRibbonCollapsedGroupPopupBarControl::GetOwnerBounds() {
  TCustomzqBarControl* parent = ParentBar();
  // The whole window of the collapsed group, or an empty rectangle if the parent has no window.
  return parent && parent->HandleAllocated() ? zqRibbonGroupBar::WindowScreenRect(parent->Handle()) : TRect{};
}

// The group's caption follows its toolbar's until one is set for the group:
// the drop-down is captioned as the group it opens from.
String TzqRibbonCollapsedGroupPopupBarControl::GetBarCaption() {
  return FGroup ? FGroup->Caption() : MasterBar() ? MasterBar()->Caption() : String();
}

void TzqRibbonCollapsedGroupPopupBarControl::SelectedControlChanged(TzqBarItemControl* AControl) {
  // The drop-down stands for the group the user opened: a control reached in
  // it works at once, as it would in the expanded group.
  if (AControl) PressItemControl(AControl);
  TzqRibbonGroupBarControl::SelectedControlChanged(AControl);
}

void TzqRibbonCollapsedGroupPopupBarControl::CloseUp() {
  // Read before closing, as the inherited CloseUp can change the state and the reason.
  const bool escape = State().Contains(bsHideAll) && CloseUpReason() == bcrEscape;
  TCustomzqBarControl* parent = ParentBar();
  // Closing can destroy the parent bar, so a link watches it and the parent is used afterwards
  // only if Ref is still set.
  TcxObjectLink* alive = parent ? CreateObjectLink(parent) : nullptr;
  // Calls the popup base directly and skips the group's CloseUp, which would close the tab's popup
  // window instead when the group sits in one.
  TzqBarPopupControl::CloseUp();
  // The collapsed group takes the keyboard's selection back after Escape.
  if (alive && alive->Ref)
    if (auto* helper = dynamic_cast<TzqRibbonGroupBarControlAccessibilityHelper*>(
            zqRibbon::BarHelperOf(parent->IAccessibilityHelper())))
      helper->CloseUpHandler(escape ? bcrEscape : bcrUnknown);
  if (alive) DestroyObjectLink(alive);
}
