/*
 * Runs a drop-down menu as a window of its own: it measures and places the menu, lays its rows out
 * in one scrolling column, paints them through the painter and answers mouse, keys and timers.
 * Show picks the animation and has the window created; CreateWnd marks the recent rows, sizes and
 * places the menu, and StartShowing then reveals it. FTopIndex is the scroll state shared by
 * measuring, layout, band hit testing and painting, so a change to it has to be followed by
 * CalcItemsLayout. Hide deletes the menu, which is why code that may run handlers holds a weak
 * link and stops once the object is gone. The last class adds the release of content generated for
 * a container item.
 */
#include "ui/bars/zqBarSubMenu.h"

#include <algorithm>
#include <cstdlib>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/zqOffice11.h"

QV_CLASS_IMPL(TzqBarSubMenuControlViewInfo, TCustomzqBarControlViewInfo)
QV_CLASS_IMPL(TzqBarSubMenuControl, TCustomzqBarControl)
QV_CLASS_IMPL(TContainerItemSubMenuControl, TzqBarSubMenuControl)

namespace zqBarSubMenu {
namespace {
// One flag for the whole program, not one for each menu: after ExpandMenu sets it, menus opened
// later show their full list too, until it is set back.
bool gMenusExpanded = false;
}  // namespace
bool MenusExpanded() { return gMenusExpanded; }
void SetMenusExpanded(bool Value) { gMenusExpanded = Value; }
}  // namespace zqBarSubMenu

namespace {

// A weak link that goes with the scope: closing may free the menu.
class TAlive {
 public:
  explicit TAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TAlive() { DestroyObjectLink(FLink); }
  // A copy would destroy the same link a second time when it went out of scope.
  TAlive(const TAlive&) = delete;
  TAlive& operator=(const TAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Negative sizes count as empty too. The layout gives a row that no longer fits a default
// rectangle, and CanScrollDown finds the end of the fitting rows by this test.
bool SubMenuIsEmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// Right and bottom edges are outside, so two rectangles that touch never both claim a point. An
// empty rectangle contains nothing, which lets callers pass one for an absent mark or caption
// without a test of their own.
bool SubMenuContains(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Customizing switches the recent mode off, so HasMark is false then and no row is held back. A
// null manager counts as off.
bool RecentModeOn(TzqBarManager* AManager) {
  return AManager && AManager->MenusShowRecentItemsFirst() && AManager->CanShowRecentItems() &&
         !AManager->IsCustomizing();
}

TRect SubMenuWindowRectOf(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

// The menu bar moves on to the next or previous entry and, pressed, opens its menu by key.
void SendToRoot(TCustomzqBarControl* ARoot, Word AKey) {
  if (!ARoot || !ARoot->HandleAllocated()) return;
  TcxObjectLink* alive = CreateObjectLink(ARoot);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  // Read before the key is sent, because handling the key may change the state or free the root.
  bool downed = ARoot->IsDowned();
  SendMessage(ARoot->Handle(), WM_KEYDOWN, AKey, 0);
  if (!alive->Ref || !downed) return;
  if (auto* sub = dynamic_cast<TzqBarSubItemControl*>(ARoot->SelectedItemControl()); sub && !sub->IsDroppedDown())
    sub->HandleMouseDown(false);
}

// A top bar whose selection only the keyboard moves (a ribbon group's) keeps
// it at a menu's edge: Left and Right there move nowhere.
bool HoldsNavigationItem(TCustomzqBarControl* ARoot) {
  return ARoot && ARoot->GetBehaviorOptions().Contains(bboMouseCantUnselectNavigationItem);
}

// Starts at the parent, so a bar without one gives null and not itself, and callers have to test
// for that. For a bar that opened menu A, which opened menu B, both menus give the bar.
TCustomzqBarControl* RootOf(TCustomzqBarControl* ABar) {
  TCustomzqBarControl* root = nullptr;
  for (TCustomzqBarControl* b = ABar ? ABar->ParentBar() : nullptr; b; b = b->ParentBar()) root = b;
  return root;
}

}  // namespace

// ---- TzqBarSubMenuControlViewInfo ----------------------------------------------------------------

void TzqBarSubMenuControlViewInfo::Calculate() {
  TCustomzqBarControlViewInfo::Calculate();
  auto* menu = static_cast<TzqBarSubMenuControl*>(BarControl());
  TzqBarItemLinks* links = menu->ItemLinks();
  TzqBarPainter* painter = menu->GetPainter();
  if (!links || menu->FirstShownIndex() < 0) return;
  // Without separate bands the upper scroll band covers the row at TopIndex, so the first row seen
  // is the one after it and takes no separator. Scrolled to 3, that is row 4. Otherwise the value
  // is -1, which matches no row.
  Integer afterBand =
      menu->TopIndex() > 0 && !(painter && painter->SubMenuControlHasSeparateScrollBands()) ? menu->TopIndex() + 1 : -1;
  for (Integer i = menu->FirstShownIndex(); i <= menu->LastShownIndex(); ++i) {
    TzqBarItemLink* link = links->VisibleItems(i);
    TzqBarItemControl* control = link ? link->Control() : nullptr;
    if (!control || SubMenuIsEmptyRect(link->ItemRect())) continue;
    // A lone row taller than the room ends where the room does: the bottom
    // band and the expand mark below it are no part of the row.
    if (TRect r = link->ItemRect(); r.Bottom > menu->VisibleItemsRect().Bottom) {
      r.Bottom = menu->VisibleItemsRect().Bottom;
      if (SubMenuIsEmptyRect(r)) continue;
      // Written back to the link, since ShowItems later reads the last row's bottom from there to
      // find the area left below the rows.
      link->SetItemRect(r);
    }
    AppendItemControlViewInfo(control);
    // Has to agree with GetItemGroupOffset, which leaves the gap for this separator. A separator
    // added under other conditions would lie over the row above.
    if (link->BeginGroup() && i > menu->TopIndex() && i != afterBand && painter)
      AppendSeparatorInfo(painter->SubMenuControlBeginGroupRect(menu, control, link->ItemRect()), skHorizontal,
                          control);
  }
}

// ---- TzqBarSubMenuControl ------------------------------------------------------------------------

TzqBarSubMenuControl::TzqBarSubMenuControl(TComponent* AOwner) : TCustomzqBarControl(AOwner) { SetBounds(0, 0, 0, 0); }

// FHiding is set first so that a handler calling Hide during destruction returns at once instead
// of deleting the object again. The window is destroyed here rather than left to the base
// destructor, because by then virtual calls would no longer reach this class's
// DestroyWindowHandle.
TzqBarSubMenuControl::~TzqBarSubMenuControl() {
  FHiding = true;
  // Forgotten before the window goes: a close-up handler ending the
  // manager's update must not lay out a menu on its way out.
  if (TzqBarManager* manager = BarManager()) manager->ForgetChangedSubMenuControl(this);
  StopAnimation(false);
  if (HandleAllocated()) DestroyHandle();
  if (FLightBrush) DeleteObject(FLightBrush);
  if (FLightPalette) DeleteObject(FLightPalette);
}

// The drop-down button comes before the sub-item. The result is null for a menu opened by neither,
// and callers have to allow for that.
TzqBarItemControl* TzqBarSubMenuControl::ParentItemControl() const {
  return FDropDownButton ? static_cast<TzqBarItemControl*>(FDropDownButton) : FSubItem;
}

// Deletes the object, so a caller must not touch a member after it returns. A second call while
// hiding or destroying does nothing. The opener is copied to a local and watched by a link,
// because the handlers that run during deletion may free it as well.
void TzqBarSubMenuControl::Hide() {
  if (FHiding || FState.Contains(bsDestroying)) return;
  FHiding = true;
  // The sub-item hears once the menu is gone, so that its OnCloseUp may change
  // the item's links: whoever closed the menu (a command, a click elsewhere,
  // the control itself).
  TzqBarSubItemControl* opener = FSubItem;
  TcxObjectLink* openerAlive = CreateObjectLink(opener);
  auto release = ScopeExit([&] { DestroyObjectLink(openerAlive); });
  delete this;
  if (opener && openerAlive->Ref) opener->SubMenuClosed();
}

void TzqBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomzqBarControl::CreateParams(Params);
  // Replaces the inherited style instead of adding to it. WS_VISIBLE is left out: the window is
  // created hidden, placed in CreateWnd, and revealed by StartShowing or the animation.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOPMOST;
  Params.WindowClass.style = CS_SAVEBITS | CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  // An owned window stays above its owner. The window given by the caller comes first, then the
  // manager's main form if that has a handle; otherwise the menu has no owner.
  HWND owner = FParentWnd;
  if (!owner)
    if (TzqBarManager* manager = BarManager())
      if (TCustomForm* form = manager->MainForm(); form && form->HandleAllocated()) owner = form->Handle();
  Params.WndParent = owner;
}

// Before the window exists the origin is worked out from the bounds and the frame, with the detach
// caption included. At Left 100 and Top 200, with a border of 2 and a caption area of 9, it is
// (102, 211).
TPoint TzqBarSubMenuControl::GetClientOrigin() {
  if (!HandleAllocated()) {
    TRect o = GetContentOffsets(true);
    return TPoint{Left() + o.Left, Top() + o.Top};
  }
  POINT p{0, 0};
  ::ClientToScreen(Handle(), &p);
  return TPoint{p.X, p.Y};
}

void TzqBarSubMenuControl::CreateWnd() {
  // Non-recent rows lie on the menu face lightened by 20 in each channel.
  // The brush holds the colour itself: the screens drawn on here are true
  // colour, so no one-entry palette is made for it.
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The cap matters because RGB keeps one byte for each channel: a channel of 240 would become 260
  // and wrap round to 4, a dark colour instead of a light one.
  COLORREF light = RGB(std::min(255, GetRValue(face) + 20), std::min(255, GetGValue(face) + 20),
                       std::min(255, GetBValue(face) + 20));
  // ExpandMenu destroys and creates the window again on the same object, so the brush may be there
  // already. The destructor frees it.
  if (!FLightBrush) FLightBrush = CreateSolidBrush(light);
  // A picture or a painter's own frame under the rows is painted through a buffer.
  UpdateDoubleBuffered();
  TCustomzqBarControl::CreateWnd();
  // The position asked for, kept before placement moves the menu to fit the screen. RebuildBar and
  // ExpandMenu start from it again, so that a menu of another size is placed from its opener and
  // not from where the last placement left it.
  FOnShowLeft = Left();
  FOnShowTop = Top();
  TAlive alive(this);
  SetIsActive(true);
  if (!alive) return;
  SetRecentMode();
  TzqBarManager* manager = BarManager();
  if (manager && manager->ShowFullMenusAfterDelay() && !zqBarSubMenu::MenusExpanded() && HasMark())
    StartExpandTimer(zqBarSubMenu::ExpandTimerId, zqBarSubMenu::ExpandDelay);
  FTopIndex = -1;
  FTopIndex = 0;
  bool flipX = false, flipY = false;
  CalcSizeAndPosition(nullptr, flipX, flipY);
  // Comes after placement, because the flips found there decide the direction in which the menu
  // opens. Fade is not started here; StartShowing handles it.
  if (FShowAnimation && (FMenuAnimations == maUnfold || FMenuAnimations == maSlide)) StartAnimation(flipX, flipY);
  zqBar::PlayMenuSound(msMenuPopup);
}

void TzqBarSubMenuControl::StartAnimation(bool AFlipX, bool AFlipY) {
  RECT wr{}, cr{};
  ::GetWindowRect(Handle(), &wr);
  ::GetClientRect(Handle(), &cr);
  TzqBarAnimationInfo info;
  info.AnimationMenu = this;
  info.AnimationType = FMenuAnimations;
  // The comparison works as an exclusive or: a menu meant to open to the left that placement has
  // flipped opens to the right, and the other way round. The vertical direction follows the same
  // rule.
  info.LeftDirection = (FXDirection == xdLeft) != AFlipX;
  info.TopDirection = (FYDirection == ydTop) != AFlipY;
  info.RealLeft = wr.Left;
  info.RealTop = wr.Top;
  info.RealClientWidth = cr.Right - cr.Left;
  info.RealClientHeight = cr.Bottom - cr.Top;
  info.BorderWidth = (wr.Right - wr.Left) - info.RealClientWidth;
  info.BorderHeight = (wr.Bottom - wr.Top) - info.RealClientHeight;
  if (FMenuAnimations == maUnfold) {
    // The longer side grows with the shorter one, both reaching their end together.
    const Integer d = info.RealClientHeight - info.RealClientWidth;
    // For a client area 200 wide and 300 high the difference is 100, so the start is 0 by 100 and
    // both sides grow by 200. For 300 by 200 it is -100, the start is 100 by 0, and both again
    // grow by 200.
    info.FirstValue = d;
    if (d <= 0) {
      info.OldClientRect = TRect{0, 0, -d, 0};
      info.Delta = info.RealClientHeight;
    } else {
      info.OldClientRect = TRect{0, 0, 0, d};
      info.Delta = info.RealClientWidth;
    }
    info.Step = 8;
  } else {
    info.FirstValue = 0;
    // A slide starts at full width and no height, so the height is what grows.
    info.OldClientRect = TRect{0, 0, info.RealClientWidth, 0};
    info.Delta = info.RealClientHeight;
    info.Step = 17;
  }
  // Stored before the thread starts, since Paint, HasShadow and AnimationEnded all look at this
  // field to learn whether a worker is running.
  FAnimationThread = new TzqBarAnimationThread(info);
  FAnimationThread->Start();
}

// Works on a local copy, because ending the worker may come back through AnimationEnded and clear
// the field. Pass true to bring the opening to its end, false when the window is going away.
void TzqBarSubMenuControl::StopAnimation(bool AFinish) {
  TzqBarAnimationThread* thread = FAnimationThread;
  if (!thread) return;
  thread->TerminateAnimation(AFinish);
  FAnimationThread = nullptr;
}

void TzqBarSubMenuControl::AnimationEnded(TzqBarAnimationThread* AThread) {
  // Compared first, so that a late notice from an earlier worker does not clear the field of a
  // newer one.
  if (FAnimationThread == AThread) FAnimationThread = nullptr;
}

// Draws the menu into the given DC for the worker. Paint refuses to draw while a worker runs, and
// FPaintingPicture lifts that for this one call. The canvas gets its own handle back even if
// painting throws.
void TzqBarSubMenuControl::PaintAnimationPicture(HDC DC) {
  TCanvas* canvas = Canvas();
  HDC saved = canvas->Handle();
  canvas->SetHandle(DC);
  FPaintingPicture = true;
  auto restore = ScopeExit([&] {
    FPaintingPicture = false;
    canvas->SetHandle(saved);
  });
  Paint();
}

// The guard stops a handler run from here from tearing the window down twice. Worker and timers
// stop first, while the handle they use still exists. The opener and OnCloseUp are told last, when
// the window is gone or handed over.
void TzqBarSubMenuControl::DestroyWindowHandle() {
  if (FDestroyingWindow) return;
  FDestroyingWindow = true;
  auto done = ScopeExit([&] { FDestroyingWindow = false; });
  StopAnimation(false);
  StopScrolling();
  KillExpandTimer();
  if (FChildBar && FChildBar->HandleAllocated()) FChildBar->Hide();
  // While ExpandMenu recreates the window the menu is not really closing, so it stays active.
  if (!FExpandingMenu) SetIsActive(false);
  if (!KeepWindowForDraggedLink()) TCustomzqBarControl::DestroyWindowHandle();
  if (FDropDownButton) FDropDownButton->DropDownClosed();
  if (OnCloseUp) OnCloseUp(this, FCloseUpReason);
}

// When the row being dragged belongs to this menu, the window is hidden and its handle passed to
// the drag instead of being destroyed. Returns true if that was done, and the caller must then
// leave the window alone. A drag that already holds such a handle takes no second one.
bool TzqBarSubMenuControl::KeepWindowForDraggedLink() {
  TzqBarManager* manager = BarManager();
  TzqBarDragInfo* drag = manager ? manager->DragInfo() : nullptr;
  if (!drag || !drag->IsRunning() || drag->DraggingItemLinkParentHandle() || !HandleAllocated()) return false;
  TzqBarItemLink* link = drag->DraggingItemLink();
  if (!link || !FItemLinks || FItemLinks->IndexOf(link) < 0) return false;
  if (Shadow()) Shadow()->SetVisible(false);
  ShowWindow(Handle(), SW_HIDE);
  // The controls and the canvas handle go before DetachHandle, because afterwards this object no
  // longer has the window they belong to.
  DoDestroyControls();
  if (auto* canvas = dynamic_cast<TControlCanvas*>(Canvas())) canvas->FreeHandle();
  drag->SetDraggingItemLinkParentHandle(DetachHandle());
  return true;
}

// Sends the drag position, in client coordinates, as a mouse move, so that a scroll band under a
// drag starts scrolling just as it does under a plain mouse. While the menu scrolls the drop is
// refused; otherwise the caller's answer stands.
void TzqBarSubMenuControl::LinkDragOver(Integer X, Integer Y, bool& AAccept) {
  if (!HandleAllocated()) return;
  TAlive alive(this);
  SendMessage(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(X, Y));
  if (alive && IsScrolling()) AAccept = false;
}

void TzqBarSubMenuControl::Show() {
  // Raised before the visible rows are counted, so that a handler may still fill or change the
  // menu.
  CallNotifyEvent(this, OnPopup);
  TzqBarManager* manager = BarManager();
  TCustomzqBarControl* root = RootOf(this);
  // The manager of the root bar chooses the animation, so a submenu that belongs to another
  // manager opens like the bar it hangs from. Without a root the menu's own manager decides, and
  // without any manager there is no animation.
  TzqBarManager* rootManager = root && root->BarManager() ? root->BarManager() : manager;
  FMenuAnimations = rootManager ? rootManager->MenuAnimations() : maNone;
  if (FMenuAnimations == maRandom) {
    // 0 to 32 gives unfold, 33 to 65 slide and 66 to 99 fade. The choice is settled here once,
    // because CreateWnd and StartShowing both act on it and have to see the same kind.
    Integer r = std::rand() % 100;
    FMenuAnimations = r < 33 ? maUnfold : r < 66 ? maSlide : maFade;
  }
  bool hasItems = ItemLinks() && ItemLinks()->VisibleItemCount() > 0;
  FShowAnimation =
      FShowAnimation && FMenuAnimations != maNone && FMenuAnimations != maFade && hasItems && !IsCustomizing();
  StartShowing();
}

void TzqBarSubMenuControl::StartShowing() {
  TAlive alive(this);
  // Creates the window and so runs the whole of CreateWnd, including activation, whose handlers
  // may close the menu. That is why both the object and the handle are tested next.
  HandleNeeded();
  if (!alive || !HandleAllocated()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // MouseMoveOverItems compares against this, so that a scroll band which happens to appear under
  // a resting cursor does not start scrolling by itself.
  FLastMousePos = TPoint{cursor.X, cursor.Y};
  if (FMenuAnimations == maFade && zqBar::AnimateWindowProc) {
    // Waiting paints are done before the blend, so that the windows behind the menu are up to date
    // while it fades in. If the blend function is not available, the menu is simply shown.
    zqBar::DispatchPendingPaintMessages();
    zqBar::AnimateWindowProc(Handle(), 150, AW_BLEND);
  } else {
    // A running worker shows the window with its first step.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FAnimationThread ? 0 : SWP_SHOWWINDOW));
  }
  if (!alive) return;
  // The window is shown or being shown by now. With a worker running HasShadow answers no, so no
  // shadow appears yet.
  UpdateShadow();
  zqBar::DispatchPendingPaintMessages();
}

// ---- measures ----

bool TzqBarSubMenuControl::IsOwnerControlWindow(HWND AWnd) {
  TWinControl* owner = OwnerControl();
  return AWnd && owner && owner->HandleAllocated() && owner->Handle() == AWnd;
}

// The distance from the window's edge to its client area. The caption is added at the top only,
// and only for a detachable menu. Placement, WMNCCalcSize and MouseTrackingRect all ask with the
// caption, so that the outer size and the client area agree.
TRect TzqBarSubMenuControl::GetContentOffsets(bool AWithCaption) {
  TzqBarPainter* painter = GetPainter();
  Integer b = painter ? painter->SubMenuControlNCBorderSize() : 1;
  TRect r{b, b, b, b};
  if (AWithCaption && IsDetachable() && painter) r.Top += painter->SubMenuControlDetachCaptionAreaSize(this);
  return r;
}

// The distance from the client edge to the rows, inside the frame that GetContentOffsets covers.
// The side bar counts as part of the left margin.
TRect TzqBarSubMenuControl::GetBorderOffsets() {
  TzqBarPainter* painter = GetPainter();
  TRect r = painter ? painter->SubMenuControlContentRectOffset(this) : TRect{1, 1, 1, 1};
  r.Left += SideBarWidth();
  return r;
}

Integer TzqBarSubMenuControl::SideBarWidth() {
  auto* owner = FItemLinks ? dynamic_cast<IzqBarSubMenuOwner*>(FItemLinks->Owner()) : nullptr;
  return owner ? owner->GetBarSize() : 0;
}

TRect TzqBarSubMenuControl::SideBarRect() {
  Integer w = SideBarWidth();
  TRect r = ItemsRect();
  return TRect{r.Left - w, r.Top, r.Left, r.Bottom};
}

bool TzqBarSubMenuControl::IsDetachable() {
  auto* item = FSubItem ? dynamic_cast<TCustomzqBarSubItem*>(FSubItem->GetItem()) : nullptr;
  return item && item->Detachable() && GetBehaviorOptions().Contains(bboAllowDetach);
}

// Half the text size, but at least 1 and made odd: 20 gives 10 and then 11, while 18 gives 9 and
// stays.
Integer TzqBarSubMenuControl::DetachCaptionHeight() {
  Integer h = std::max(FTextSize / 2, 1);
  return h % 2 == 0 ? h + 1 : h;
}

Integer TzqBarSubMenuControl::GetBeginGroupSize() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlBeginGroupSize() : 10;
}

// An empty picture is passed over at both levels, so a popup menu with a blank one still gets the
// manager's. The result is null or a picture that can be drawn.
TBitmap* TzqBarSubMenuControl::GetBackgroundBitmap() {
  // A popup menu's own picture comes before the manager's one for all menus.
  if (auto* popup = dynamic_cast<TzqBarCustomPopupMenu*>(ItemLinks() ? ItemLinks()->Owner() : nullptr))
    if (popup->BackgroundBitmap() && !popup->BackgroundBitmap()->Empty()) return popup->BackgroundBitmap();
  TzqBarManager* manager = BarManager();
  TBitmap* bitmap = manager ? manager->Backgrounds()->SubMenu() : nullptr;
  return bitmap && !bitmap->Empty() ? bitmap : nullptr;
}

bool TzqBarSubMenuControl::HasOwnBackground() {
  TzqBarPainter* painter = GetPainter();
  return GetBackgroundBitmap() || (painter && painter->BarDrawsOwnFrame());
}

// The worker's steps show the window bit by bit; a shadow would stand where it ends.
bool TzqBarSubMenuControl::HasShadow() {
  return !(FAnimationThread && FShowAnimation) && TCustomzqBarControl::HasShadow();
}

TCustomzqBarControlViewInfoFactory TzqBarSubMenuControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* { return new TzqBarSubMenuControlViewInfo(b); };
}

TzqBarBehaviorOptions TzqBarSubMenuControl::GetBehaviorOptions() {
  TzqBarBehaviorOptions o = TCustomzqBarControl::GetBehaviorOptions();
  o.Include(bboAllowSelectWindowItemsWithoutFocusing);
  o.Include(bboExtendItemWhenAlignedToClient);
  o.Exclude(bboMouseCantUnselectNavigationItem);
  o.Exclude(bboSubMenuCaptureMouse);
  return o;
}

// Null unless the owner is a popup menu that uses its own font, so the callers can fall through to
// the next source of a font.
TzqBarCustomPopupMenu* TzqBarSubMenuControl::OwnFontPopupMenu() {
  auto* popup = dynamic_cast<TzqBarCustomPopupMenu*>(ItemLinks() ? ItemLinks()->Owner() : nullptr);
  return popup && popup->UseOwnFont() ? popup : nullptr;
}

void TzqBarSubMenuControl::UpdateFont() {
  TFont* font = nullptr;
  // The parent bar comes first, so nested menus follow the bar that opened them even when their
  // links belong to a popup menu with a font of its own.
  if (FParentBar)
    font = FParentBar->Font();
  else if (TzqBarCustomPopupMenu* popup = OwnFontPopupMenu())
    font = popup->Font();
  else if (BarManager())
    font = BarManager()->Font();
  if (font) Font()->Assign(font);
}

TFont* TzqBarSubMenuControl::GetEditFont() {
  if (FParentBar) return FParentBar->GetEditFont();
  if (TzqBarCustomPopupMenu* popup = OwnFontPopupMenu()) return popup->EditFont();
  return TCustomzqBarControl::GetEditFont();
}

Integer TzqBarSubMenuControl::TextSizeFor(TCanvas* ACanvas) {
  TzqBarPainter* painter = GetPainter();
  return painter && ACanvas ? painter->SubMenuControlTextSize(ACanvas) : TextSize();
}

void TzqBarSubMenuControl::CalcDrawingConsts() {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  TCustomzqBarControl::CalcDrawingConsts();
  // Set after the inherited call, because the menu's text size replaces the bar's and the ratio
  // and arrow and mark sizes below are worked out from it. The ratio never drops under 1: a size
  // of 30 against a normal 20 gives 1.5, and 15 gives 1.0.
  FTextSize = TextSizeFor(BarCanvas()->Canvas());
  FRatio = std::max(1.0, double(FTextSize) / GetNormalItemHeight());
  FIconAreaSize = painter->GetIconAreaSize(this);
  painter->SubMenuControlCalcDrawingConsts(BarCanvas(), FTextSize, FMenuArrowWidth, FMarkSize);
}

// The expand mark shows as long as rows are held back, for example 5 visible out of 9 possible.
// Once the full list is shown both counts are equal and the mark goes by itself.
bool TzqBarSubMenuControl::HasMark() {
  return RecentModeOn(BarManager()) && FItemLinks && FItemLinks->VisibleItemCount() < FItemLinks->CanVisibleItemCount();
}

TRect TzqBarSubMenuControl::GetMarkRect() {
  if (!HasMark()) return TRect{};
  TzqBarPainter* painter = GetPainter();
  Integer b = painter ? painter->SubMenuControlClientBorderSize() : 1;
  // A strip along the bottom of the client area. With a client of 200 by 300, a border of 2, a
  // mark of 12 and no side bar it runs from (2, 286) to (198, 298). CalcItemsRect takes the same
  // height off the rows.
  TRect r = ClientRect();
  r = TRect{r.Left + b + SideBarWidth(), r.Top + b, r.Right - b, r.Bottom - b};
  r.Top = r.Bottom - FMarkSize;
  return r;
}

Integer TzqBarSubMenuControl::RowHeight(TzqBarItemLink* ALink) {
  TzqBarItemControl* control = ALink->Control();
  Integer h = control ? control->CalcHeight() : 0;
  // A row without a control, or one that reports no height, still takes one line of text. For a
  // large command a height of 22 becomes 44, or 55 with descriptions.
  if (h <= 0) h = FTextSize;
  // A command of a large-item menu takes two rows: its large glyph, and its
  // caption over a two-line description when the menu shows descriptions.
  if (dynamic_cast<TzqBarButtonLikeControl*>(control) && control->GetItemSize() == misLarge)
    h = control->ShowsDescriptions() ? Integer(Round(h * 2.5)) : 2 * h;
  return h;
}

Integer TzqBarSubMenuControl::BandHeight() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlScrollBandHeight(this) : FTextSize;
}

UINT TzqBarSubMenuControl::GetScrollInterval() {
  TzqBarPainter* painter = GetPainter();
  return painter && painter->SubMenuControlHasSeparateScrollBands() ? 200 : 80;
}

// The gap kept above a row. The first row seen needs none: scrolled to 3 without separate bands,
// row 3 is covered by the upper band and row 4 is the first seen, so neither gets a group gap.
// Measuring and positioning both use this method, so the menu's height fits its rows.
Integer TzqBarSubMenuControl::GetItemGroupOffset(TzqBarItemLink* ALink) {
  Integer index = FItemLinks ? FItemLinks->VisibleIndexOf(ALink) : -1;
  TzqBarPainter* painter = GetPainter();
  bool separate = painter && painter->SubMenuControlHasSeparateScrollBands();
  const bool firstShown = index <= std::max(FTopIndex, 0) || (FTopIndex > 0 && !separate && index == FTopIndex + 1);
  Integer size = ALink->BeginGroup() && !firstShown ? GetBeginGroupSize() : 0;
  // A painter that draws the recent-group line just above the row keeps a
  // pixel for it, group or not: the row above would cover the line.
  TzqBarItemControl* control = ALink->Control();
  if (control && control->ChangeRecentGroup() && painter && painter->SubMenuControlIsOffsetRecentGroupNeeded()) ++size;
  return size;
}

// Measures from the row at FTopIndex down, not from the first row. A caller that wants the full
// size has to set FTopIndex to 0 beforehand, as RebuildBar does.
void TzqBarSubMenuControl::CalcItemsSize(TSize& ASize) {
  ASize = TSize{0, 0};
  if (!FItemLinks) return;
  for (Integer i = std::max(FTopIndex, 0); i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TzqBarItemControl* control = link->Control();
    ASize.cx = std::max(ASize.cx, control ? control->CalcWidth() : 0);
    ASize.cy += RowHeight(link) + GetItemGroupOffset(link);
  }
  TzqBarPainter* painter = GetPainter();
  if (painter && painter->SubMenuControlHasSeparateScrollBands() && FTopIndex > 0) ASize.cy += BandHeight();
}

void TzqBarSubMenuControl::CalcMenuSize(TSize& ASize) {
  CalcItemsSize(ASize);
  if (ASize.cx == 0) ASize.cx = 100;
}

// A hook for menus with a size of their own. When an override returns true, ASize is taken as the
// outer size of the window, frame included, and CalcSizeAndPosition runs once more with it.
bool TzqBarSubMenuControl::RequestsSizeChange(TSize& ASize) {
  ASize = TSize{0, 0};
  return false;
}

bool TzqBarSubMenuControl::RightButtonActsAsLeft() {
  // No owner size in either direction means the menu was opened at a point and not from a button
  // or row. Submenus ask their parent, so a whole chain opened that way answers alike.
  if (FOwnerWidth == 0 && FOwnerHeight == 0) return true;
  auto* parent = dynamic_cast<TzqBarSubMenuControl*>(FParentBar);
  return parent && parent->RightButtonActsAsLeft();
}

// ---- placement ----

void TzqBarSubMenuControl::CalcSizeAndPosition(const TSize* ASize, bool& AFlipX, bool& AFlipY) {
  // Owner sizes tell how the menu was opened: a width for one beside its opener, a height for one
  // below or above it, neither for one at a point. The first kind swaps sides, the second slides
  // sideways and swaps vertically. The flips report when the menu ended up on the side opposite to
  // the one asked for.
  AFlipX = AFlipY = false;
  TRect pane;
  // A pane offered by the parent fixes the bounds, so nothing is measured and nothing flips.
  if (FParentBar && FParentBar->GetSidePaneRect(pane)) {
    SetBounds(pane.Left, pane.Top, pane.Width(), pane.Height());
    if (HandleAllocated())
      SetWindowPos(Handle(), nullptr, pane.Left, pane.Top, pane.Width(), pane.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CalcItemsLayout();
    return;
  }
  Integer W = 0, H = 0;
  if (ASize) {
    W = ASize->cx;
    H = ASize->cy;
  } else {
    SetRecentMode();
    TSize s{};
    CalcMenuSize(s);
    W = s.cx;
    H = s.cy;
    // A menu without rows gets the height of one line of text, so that it does not shrink to its
    // frame.
    if (H <= 2) H += FTextSize;
    if (HasMark()) H += FMarkSize;
    TRect c = GetContentOffsets(true), b = GetBorderOffsets();
    // Rows of 150 by 200 with an inner border of 2 and a frame of 1 on each side make a window of
    // 156 by 206. FMinWidth is compared with this outer width.
    W += c.Left + c.Right + b.Left + b.Right;
    H += c.Top + c.Bottom + b.Top + b.Bottom;
    W = std::max(W, FMinWidth);
  }
  Integer L = Left(), T = Top();
  TRect WA = cxControls::GetWorkAreaAtPoint(TPoint{L, T});
  if (L + W > WA.Right) {
    if (FOwnerWidth != 0) {
      // Moves to the other side of the opener only if there is more room there. In a work area
      // from 0 to 1000, with the menu at 900, an opener 150 wide and a menu 200 wide, there is 100
      // on the right and 750 on the left, so it goes to 900 - 150 - 200 = 550.
      if (WA.Right - L < L - FOwnerWidth - WA.Left) {
        L = L - FOwnerWidth - W;
        AFlipX = true;
      }
    } else if (FOwnerHeight != 0) {
      L = WA.Right - W;
    } else if (L - W < WA.Left) {
      L = WA.Right - W;
    } else {
      L -= W;
      AFlipX = true;
    }
  }
  if (L < WA.Left) {
    if (FOwnerWidth == 0) {
      L = WA.Left;
    } else if (FXDirection == xdLeft && WA.Right - (L + W + FOwnerWidth) > L + W - WA.Left) {
      L = L + W + FOwnerWidth;
      AFlipX = !AFlipX;
    }
  }
  // The right edge is corrected before the left one, so a menu wider than the work area keeps its
  // left side on the screen.
  if (L + W > WA.Right) L = WA.Right - W;
  if (L < WA.Left) L = WA.Left;
  if (FitsWidthToWorkArea() && L + W > WA.Right) W = WA.Right - L;
  if (T + H > WA.Bottom) {
    if (FOwnerHeight != 0) {
      // A menu below its opener goes above it if there is more room there: with the bottom at
      // 1000, the menu at 900, an opener 20 high and a menu 300 high, it moves to 900 - 20 - 300 =
      // 580. Otherwise it stays and is cut to the room left, and its rows scroll.
      if (WA.Bottom - T < T - FOwnerHeight - WA.Top) {
        T = T - FOwnerHeight - H;
        AFlipY = true;
      } else {
        H = WA.Bottom - T;
      }
    } else if (FOwnerWidth != 0) {
      T = WA.Bottom - H;
    } else if (T - H < WA.Top) {
      T = WA.Bottom - H;
    } else {
      T -= H;
      AFlipY = true;
    }
  }
  if (T < WA.Top) {
    if (FYDirection == ydBottom) {
      // A menu moved above its opener loses what sticks out at the top, so that its bottom edge
      // stays at the opener: at T = -50 with a height of 400 it becomes 350 high at 0. Without the
      // cut it would cover the opener.
      if (AFlipY && FOwnerHeight != 0) H -= WA.Top - T;
      T = WA.Top;
      H = std::min(H, WA.Bottom - T);
    } else if (FOwnerHeight != 0 && WA.Bottom - (T + H + FOwnerHeight) > T + H - WA.Top) {
      T = T + H + FOwnerHeight;
      H = std::min(H, WA.Bottom - T);
      AFlipY = !AFlipY;
    }
  }
  SetBounds(L, T, W, H);
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, L, T, W, H, SWP_NOZORDER | SWP_NOACTIVATE);
  CalcItemsLayout();
  TSize wanted{};
  // The size a subclass asks for is placed by one nested call, and the lock keeps that call from
  // asking again. It starts from the position just set, so its flips are combined with the first
  // ones: two flips the same way cancel out.
  if (!FLockChangeSizeByChildItemControl && RequestsSizeChange(wanted)) {
    FLockChangeSizeByChildItemControl = true;
    auto unlock = ScopeExit([&] { FLockChangeSizeByChildItemControl = false; });
    bool fx = false, fy = false;
    CalcSizeAndPosition(&wanted, fx, fy);
    AFlipX = AFlipX != fx;
    AFlipY = AFlipY != fy;
  }
}

// ---- layout ----

void TzqBarSubMenuControl::CalcItemsRect() {
  TCustomzqBarControl::CalcItemsRect();
  // Keeps the rows clear of the expand mark, which GetMarkRect puts in this same strip.
  if (HasMark()) FItemsRect.Bottom -= FMarkSize;
}

TRect TzqBarSubMenuControl::CalcColumnItemRect(TzqBarItemLink* ALink, Integer ATop) {
  return TRect{FVisibleItemsRect.Left, ATop, FVisibleItemsRect.Right, ATop + RowHeight(ALink)};
}

void TzqBarSubMenuControl::CalcColumnItemPositions(Integer AFirst, Integer& ABottom) {
  FFirstShown = FLastShown = -1;
  ABottom = FVisibleItemsRect.Top;
  if (!FItemLinks) return;
  Integer count = FItemLinks->VisibleItemCount();
  AFirst = std::max(AFirst, 0);
  TzqBarPainter* painter = GetPainter();
  bool separate = painter && painter->SubMenuControlHasSeparateScrollBands();
  // A separate upper band takes its strip before any row is placed. The lower one can only be
  // taken afterwards, since it is needed only if rows are left over.
  if (separate && AFirst > 0) FVisibleItemsRect.Top += BandHeight();
  Integer top = FVisibleItemsRect.Top, fitting = 0;
  bool more = false;
  for (Integer i = AFirst; i < count; ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TRect r = CalcColumnItemRect(link, top);
    Integer offset = GetItemGroupOffset(link);
    r.Top += offset;
    r.Bottom += offset;
    // The first row is accepted even when it is taller than the room, so a menu with rows lays out
    // at least one. The view info trims such a row later.
    if (r.Bottom > FVisibleItemsRect.Bottom && fitting > 0) {
      more = true;
      break;
    }
    link->SetItemRect(r);
    top = ABottom = r.Bottom;
    ++fitting;
  }
  if (separate && more) {
    // The bottom band takes its strip: rows reaching into it go.
    FVisibleItemsRect.Bottom -= BandHeight();
    // At least one row is kept here too. The rows dropped get an empty rectangle, which is how
    // CanScrollDown knows that they did not fit.
    while (fitting > 1 &&
           FItemLinks->VisibleItems(AFirst + fitting - 1)->ItemRect().Bottom > FVisibleItemsRect.Bottom) {
      FItemLinks->VisibleItems(AFirst + fitting - 1)->SetItemRect(TRect{});
      --fitting;
    }
  }
  if (count == 0) return;
  // Scrolled to row 3 with five rows fitting and more below, separate bands leave rows 3 to 7
  // shown. Bands drawn over the rows hide the first and the last of them, so 4 to 6 remain.
  if (separate) {
    FFirstShown = AFirst;
    FLastShown = AFirst + std::max(fitting, 1) - 1;
  } else {
    // The bands cover rows: the first when scrolled, the last fitting one while more follow.
    FFirstShown = AFirst > 0 ? AFirst + 1 : AFirst;
    FLastShown = AFirst + std::max(fitting, 1) - (more ? 2 : 1);
  }
  FLastShown = std::min(FLastShown, count - 1);
  // Covering bands can use up the whole range: scrolled to 2 with two rows fitting and more below,
  // the first is 3 and the last is 2. Both become -1, the sign for no rows that painting and the
  // view info test for.
  if (FLastShown < FFirstShown) FFirstShown = FLastShown = -1;
}

void TzqBarSubMenuControl::CalcItemsLayout() {
  // Which row is the top one shown follows the scroll position.
  MarkRecentRows();
  // The order counts. The marks set above can add a pixel to a row, the rows need the area they go
  // into, and the view info reads the rectangles and the shown range that positioning leaves
  // behind.
  CalcItemsRect();
  CalcItemPositions(1, FTopIndex);
  CalcViewInfo();
}

bool TzqBarSubMenuControl::CanScrollUp() { return FTopIndex > 0; }

bool TzqBarSubMenuControl::CanScrollDown() {
  if (!FItemLinks || FTopIndex < 0) return false;
  Integer count = FItemLinks->VisibleItemCount();
  if (FTopIndex >= count - 1) return false;
  // Counts the rows laid out from the top one on, up to the first empty rectangle. If even the
  // last row has one, it may still reach below the rows' area, which the final test catches.
  Integer fitting = 0;
  for (Integer i = FTopIndex; i < count && !SubMenuIsEmptyRect(FItemLinks->VisibleItems(i)->ItemRect()); ++i) ++fitting;
  if (fitting < count - FTopIndex) return true;
  TzqBarItemLink* last = FItemLinks->VisibleItems(count - 1);
  return last->ItemRect().Bottom > FItemsRect.Bottom;
}

void TzqBarSubMenuControl::SetTopIndex(Integer Value) {
  Integer count = FItemLinks ? FItemLinks->VisibleItemCount() : 0;
  // Values out of range are clamped to the first or last row, and a menu without rows gives 0.
  // Nothing is laid out or repainted if the position stays the same.
  Value = std::clamp(Value, 0, std::max(count - 1, 0));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  CalcItemsLayout();
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TzqBarSubMenuControl::ScrollBy(Integer ADelta) {
  if ((ADelta < 0 && !CanScrollUp()) || (ADelta > 0 && !CanScrollDown())) return;
  SetTopIndex(FTopIndex + ADelta);
}

void TzqBarSubMenuControl::MakeItemControlVisible(TzqBarItemControl* AControl) {
  if (!AControl || !FItemLinks || !HandleAllocated()) return;
  Integer index = FItemLinks->VisibleIndexOf(AControl->ItemLink());
  if (index < 0) return;
  bool moved = false;
  // Scrolls row by row and lays out after each step, because the rows differ in height and the
  // shown range cannot be worked out ahead. The loop is limited to one pass for each row, so it
  // ends even if the row can never be shown. The repaint is asked for once, at the end.
  for (Integer guard = 0; guard < FItemLinks->VisibleItemCount(); ++guard) {
    if (FFirstShown >= 0 && index < FFirstShown && FTopIndex > 0) {
      FTopIndex = std::max(0, FTopIndex - 1);
    } else if (FLastShown >= 0 && index > FLastShown) {
      ++FTopIndex;
    } else {
      break;
    }
    CalcItemsLayout();
    moved = true;
  }
  if (moved) InvalidateRect(Handle(), nullptr, FALSE);
}

void TzqBarSubMenuControl::ItemFocusChanged(TzqBarItemControl* AControl) { MakeItemControlVisible(AControl); }

void TzqBarSubMenuControl::RebuildBar(bool ARecreateControls) {
  bool visible = HandleAllocated() && IsWindowVisible(Handle());
  TCustomzqBarControl::RebuildBar(ARecreateControls);
  if (!HandleAllocated()) return;
  SetRecentMode();
  // Back to where it was shown and placed again before any paint runs: a
  // visible menu needs no hiding on the way, which would only flash it.
  SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
  bool fx = false, fy = false;
  // Measured from its first row: sized from the scroll position, a menu
  // scrolled near its end would shrink to its last rows and could never
  // scroll back to fill the room it had.
  const Integer top = FTopIndex;
  FTopIndex = std::min<Integer>(top, 0);
  CalcSizeAndPosition(nullptr, fx, fy);
  FTopIndex = top;
  // A menu that grew while open lays its rows out in its new size.
  CalcItemsLayout();
  // Scrolled although nothing follows: step back while something still would.
  while (FTopIndex > 0 && !CanScrollDown()) {
    --FTopIndex;
    CalcItemsLayout();
    if (CanScrollDown()) {
      ++FTopIndex;
      CalcItemsLayout();
      break;
    }
  }
  if (visible) InvalidateRect(Handle(), nullptr, FALSE);
}

// ---- recent items ----

void TzqBarSubMenuControl::SetRecentMode() {
  if (!FItemLinks) return;
  TzqBarManager* manager = BarManager();
  // Only a menu not yet expanded is limited to its recent rows; -1 lifts the limit. Must run
  // before measuring, since it changes how many rows are visible.
  bool partial = RecentModeOn(manager) && !zqBarSubMenu::MenusExpanded();
  FItemLinks->SetRecentItemCount(partial ? FItemLinks->GetRecentItemCount() : -1);
  MarkRecentRows();
}

void TzqBarSubMenuControl::MarkRecentRows() {
  if (!FItemLinks) return;
  // Rows are marked only in the expanded menu, where recent and other rows stand side by side. In
  // the partial menu both flags are cleared.
  bool mode = RecentModeOn(BarManager()) && zqBarSubMenu::MenusExpanded();
  Integer recent = FItemLinks->GetRecentItemCount();
  if (recent < 0) recent = FItemLinks->CanVisibleItemCount();
  // The top row shown opens a group only below a detach caption: the row
  // above it, when scrolled away, draws no line there.
  TzqBarPainter* painter = GetPainter();
  const Integer top = std::max(FTopIndex, 0);
  const Integer firstShown = top > 0 && !(painter && painter->SubMenuControlHasSeparateScrollBands()) ? top + 1 : top;
  bool previous = false;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    TzqBarItemControl* control = link->Control();
    bool nonRecent = mode && FItemLinks->RecentIndexOf(link) >= recent;
    if (control) {
      control->SetNonRecent(nonRecent);
      // A group line belongs where the kind changes from one row to the next: with the third and
      // fourth of five rows non-recent, the third and the fifth get it.
      control->SetChangeRecentGroup(mode && (i == firstShown ? IsDetachable() && nonRecent : nonRecent != previous));
    }
    previous = nonRecent;
  }
}

void TzqBarSubMenuControl::ExpandMenu() {
  if (!HasMark()) return;
  // The link is kept rather than its control, because the controls are made anew with the window.
  // At the end the control is asked from the link again to restore the selection.
  TzqBarItemLink* selected = FSelectedLink;
  zqBarSubMenu::SetMenusExpanded(true);
  FShowAnimation = true;
  // Tells DestroyWindowHandle that the window is only being replaced, so the bar stays active and
  // a container menu keeps its content.
  FExpandingMenu = true;
  auto done = ScopeExit([&] { FExpandingMenu = false; });
  TAlive alive(this);
  DestroyHandle();
  if (!alive) return;
  SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
  Show();
  if (alive && selected && selected->Control()) SelectItemControlByKey(selected->Control());
}

void TzqBarSubMenuControl::StartExpandTimer(UINT_PTR AId, UINT AInterval) {
  // Both expand timers share one field, so starting either ends the other, and starting one again
  // begins its delay anew. If no timer could be created the field is 0.
  KillExpandTimer();
  if (HandleAllocated()) FExpandMenuTimer = SetTimer(Handle(), AId, AInterval, nullptr) ? AId : 0;
}

void TzqBarSubMenuControl::KillExpandTimer() {
  if (FExpandMenuTimer && HandleAllocated()) KillTimer(Handle(), FExpandMenuTimer);
  FExpandMenuTimer = 0;
}

void TzqBarSubMenuControl::SetMarkState(TzqBarMarkState AValue) {
  TzqBarManager* manager = BarManager();
  if (!RecentModeOn(manager)) return;
  // A row being edited keeps the keyboard: the mark cannot take the selection from it.
  if (auto* edit = dynamic_cast<TzqBarWinControl*>(SelectedItemControl());
      AValue == msSelected && edit && edit->Focused())
    AValue = msNone;
  if (AValue == FMarkState) return;
  // The pressed state is never stored: it expands the menu, which may destroy this object, so
  // nothing follows it.
  if (AValue == msPressed) {
    ExpandMenu();
    return;
  }
  FMarkState = AValue;
  if (HandleAllocated()) {
    TRect r = GetMarkRect();
    RECT rr = r;
    InvalidateRect(Handle(), &rr, FALSE);
  }
  if (manager->ShowFullMenusAfterDelay()) {
    // Each change of state drops the running delay. A new one starts only with the cursor really
    // on the mark, so a mark lit by the keyboard or by the selection timer does not expand the
    // menu by itself.
    KillExpandTimer();
    POINT cursor{};
    GetCursorPos(&cursor);
    if (FMarkState == msSelected && HandleAllocated() &&
        SubMenuContains(GetMarkRect(), ScreenToClient(TPoint{cursor.X, cursor.Y})))
      StartExpandTimer(zqBarSubMenu::ExpandTimerId, UINT(manager->HoverDelay()));
  } else {
    ActivateBarHint(FMarkState == msSelected, String(), this);
  }
}

String TzqBarSubMenuControl::GetBarHintText() {
  if (FDetachCaptionSelected) return ResolveResourceString(&zqSBAR_DRAGTOMAKEMENUFLOAT);
  if (FMarkState == msSelected) return ResolveResourceString(&zqSBAR_EXPAND);
  return String();
}

void TzqBarSubMenuControl::DoSetIsActive(bool Value) {
  TCustomzqBarControl::DoSetIsActive(Value);
  TzqBarManager* manager = BarManager();
  if (Value && manager && manager->ShowFullMenusAfterDelay() && !zqBarSubMenu::MenusExpanded() && HasMark())
    StartExpandTimer(zqBarSubMenu::ExpandTimerId, zqBarSubMenu::ExpandDelay);
}

IzqBarSelectableItem* TzqBarSubMenuControl::GetSelectableObject() {
  if (TzqBarItemControl* opener = FParentBar ? FParentBar->SelectedItemControl() : nullptr)
    if (TzqBarItemLink* link = opener->ItemLink()) return link;
  return FItemLinks ? zqBar::AsSelectableItem(FItemLinks->Owner()) : nullptr;
}

Integer TzqBarSubMenuControl::GetBorderSize() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlBorderSize() : 0;
}

void TzqBarSubMenuControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  // An empty menu has no row to ask about: its opener's bar answers.
  if (FParentBar && (!FItemLinks || FItemLinks->VisibleItemCount() == 0)) {
    FParentBar->ShowCustomizePopup();
    return;
  }
  TzqBarItemControl* selected = SelectedItemControl();
  TzqBarItemLink* link = selected ? selected->ItemLink() : nullptr;
  TzqBarCustomizePopupFiller filler = FParentBar ? FParentBar->SubMenuPopupFiller() : TzqBarCustomizePopupFiller();
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  if (manager && designer && link && filler && !IsCustomizing()) {
    designer->ShowCustomCustomizePopup(manager, GetPainter(), link, this, filler);
    return;
  }
  TCustomzqBarControl::ShowCustomizePopup();
}

void TzqBarSubMenuControl::ReturnFocus() {
  // A popup menu shown for a window of its own gives the keyboard back to it.
  if (FParentWnd && IsWindow(FParentWnd)) {
    ::SetFocus(FParentWnd);
    return;
  }
  TCustomzqBarControl::ReturnFocus();
}

void TzqBarSubMenuControl::DeactivateBar() {
  TCustomzqBarControl* parent = FParentBar;
  TcxObjectLink* parentAlive = CreateObjectLink(parent);
  auto release = ScopeExit([&] { DestroyObjectLink(parentAlive); });
  // The reason and the kind of parent are read while both objects surely exist. Hide deletes this
  // menu, and from there on only locals are used, with the parent reached through its link before
  // it closes the rest of the chain.
  TzqBarCloseUpReason reason = FCloseUpReason;
  const bool firstLevel = !dynamic_cast<TzqBarSubMenuControl*>(parent);
  TAlive alive(this);
  SetIsActive(false);
  if (alive) Hide();
  if (parent && parentAlive->Ref) parent->HideAll(reason);
  // The windows a closed first-level menu uncovered are painted before a command runs.
  if (firstLevel) zqBar::DispatchPendingPaintMessages();
}

void TzqBarSubMenuControl::SetSelectedItemControl(TzqBarItemControl* AControl) {
  TzqBarItemControl* old = SelectedItemControl();
  TCustomzqBarControl::SetSelectedItemControl(AControl);
  TzqBarManager* manager = BarManager();
  // A new selection starts the delay under the second timer id, which lights the mark up instead
  // of expanding the menu. A mark already lit is left alone.
  if (old != AControl && AControl && FMarkState == msNone && manager && manager->ShowFullMenusAfterDelay() &&
      !zqBarSubMenu::MenusExpanded() && HasMark())
    StartExpandTimer(zqBarSubMenu::ExpandAfterSelectionTimerId, zqBarSubMenu::ExpandDelay);
}

void TzqBarSubMenuControl::SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect) {
  // A row hidden in the partial menu is shown with the full menu first.
  TzqBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  TzqBarManager* manager = BarManager();
  if (link && link->VisibleIndex() < 0 && HasMark() && manager && manager->GetPaintStyle() != bmsStandard) {
    TAlive alive(this);
    ExpandMenu();
    if (!alive) return;
    // ExpandMenu has made the controls anew, so the one passed in may be gone. The link outlives
    // that and gives the current control.
    AControl = link->Control();
    if (!AControl) return;
  }
  TCustomzqBarControl::SelectControlAndEnter(AControl, AOnlySelect);
}

// ---- painting ----

void TzqBarSubMenuControl::DrawBackground(HDC DC, const TRect& R, bool, TColor AColor, HBRUSH ABrush) {
  TcxCanvas* canvas = BarCanvas();
  HDC saved = canvas->Canvas()->Handle();
  // Drawing on the menu's own canvas narrows the clip to R and then puts the old clip back, so the
  // exclusions made by ShowItems survive. Any other DC is wrapped in a temporary canvas, which
  // lets go of it at the end because it belongs to the caller.
  if (DC == saved) {
    HRGN clip = zqBar::SaveClipRegion(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    DrawMenuBackground(canvas, R, ABrush, AColor);
    zqBar::RestoreClipRegion(DC, clip);
    return;
  }
  TCanvas other;
  other.SetHandle(DC);
  TcxCanvas wrapper(&other);
  DrawMenuBackground(&wrapper, R, ABrush, AColor);
  other.SetHandle(nullptr);
}

void TzqBarSubMenuControl::DrawMenuBackground(TcxCanvas* ACanvas, const TRect& R, HBRUSH ABrush, TColor AColor) {
  if (TzqBarPainter* painter = GetPainter()) painter->SubMenuControlDrawBackground(this, ACanvas, R, ABrush, AColor);
}

void TzqBarSubMenuControl::DrawBorder(HDC DC, const TRect& R) {
  if (TzqBarPainter* painter = GetPainter()) painter->SubMenuControlDrawBorder(this, DC, R);
}

void TzqBarSubMenuControl::DrawNonClient(HDC DC) {
  if (!HandleAllocated()) return;
  TRect w = SubMenuWindowRectOf(Handle());
  DrawBorder(DC, TRect{0, 0, w.Width(), w.Height()});
}

void TzqBarSubMenuControl::Paint() {
  if (FState.Contains(bsDestroying) || ComponentState().Contains(csDestroying)) return;
  // The worker draws the window while it opens.
  if (FAnimationThread && FShowAnimation && !FPaintingPicture) return;
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  TcxCanvas* canvas = BarCanvas();
  HDC dc = canvas->Canvas()->Handle();
  // Starts from an unclipped DC: ShowItems cuts areas out of the clip as it goes, and the window's
  // own DC would keep those cuts until the next paint.
  SelectClipRgn(dc, nullptr);
  painter->SubMenuControlDrawClientBorder(this, dc, ClientRect(), GetToolbarBrush());
  ShowItems();
  if (SideBarWidth() <= 0) return;
  // The designer runs no paint event: it shows where the side bar stands.
  if (TzqBarManager* manager = BarManager(); manager && manager->Designing()) {
    zqOffice11::FillRectWithGradient(dc, SideBarRect(), clBlack, false, clBlue);
    return;
  }
  // A side bar wider than 0 came from the owner of FItemLinks, so the links cannot be null here.
  if (auto* owner = dynamic_cast<IzqBarSubMenuOwner*>(FItemLinks->Owner()))
    owner->PaintSubMenuBar(canvas->Canvas(), SideBarRect());
}

void TzqBarSubMenuControl::ShowItems() {
  TzqBarPainter* painter = GetPainter();
  // Laid out anew on each paint, so that the bands, the mark and the rows below are drawn from
  // current positions.
  CalcItemsLayout();
  TcxCanvas* canvas = BarCanvas();
  HDC dc = canvas->Canvas()->Handle();
  HBRUSH itemsBrush = painter->SubMenuControlToolbarItemsBrush(this);
  // A row scrolled away or under a band hides what it hosts (a placed control's window).
  for (Integer i = 0; FItemLinks && i < FItemLinks->VisibleItemCount(); ++i)
    if (TzqBarItemControl* c = FItemLinks->VisibleItems(i)->Control())
      c->VisibilityChanged(ViewInfo()->IsItemControlVisible(c));
  if (FFirstShown < 0) {
    // Without rows the menu is one face, the bar's own: the items' brush
    // belongs to the area below rows.
    DrawBackground(dc, FItemsRect, true, clNone, GetToolbarBrush());
    if (HasMark()) painter->SubMenuControlDrawMark(this, canvas, GetMarkRect(), FMarkState == msSelected);
    return;
  }
  // Bands are painted before the rows and then cut out of the clip, so that a row lying partly
  // under a band cannot paint over it. The area below the last row is treated the same way.
  for (bool down : {false, true}) {
    if (down ? !CanScrollDown() : !CanScrollUp()) continue;
    TRect band = painter->SubMenuControlGetScrollBandRect(this, down);
    DrawBackground(dc, band, true, clNone, itemsBrush);
    painter->SubMenuControlDrawScrollBand(this, canvas, down);
    ExcludeClipRect(dc, band.Left, band.Top, band.Right, band.Bottom);
  }
  if (HasMark()) painter->SubMenuControlDrawMark(this, canvas, GetMarkRect(), FMarkState == msSelected);
  TzqBarItemLink* last = FItemLinks->VisibleItems(FLastShown);
  TRect rest{FItemsRect.Left, last->ItemRect().Bottom, FItemsRect.Right, FItemsRect.Bottom};
  if (!SubMenuIsEmptyRect(rest)) {
    DrawBackground(dc, rest, true, clNone, itemsBrush);
    ExcludeClipRect(dc, rest.Left, rest.Top, rest.Right, rest.Bottom);
  }
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i)
    if (TzqBarItemControl* c = FItemLinks->VisibleItems(i)->Control()) c->SetLastInRow(i == FLastShown);
  DrawItemControls();
}

void TzqBarSubMenuControl::DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  TzqBarPainter* painter = GetPainter();
  HDC dc = ACanvas->Canvas()->Handle();
  HBRUSH brush = GetToolbarBrush();
  if (AControl->NonRecent() && !painter->SubMenuControlSkipsNonRecentFill())
    brush = LightBrush();
  else
    painter->SubMenuControlPrepareBkBrush(this, brush);
  // Holds the background of the row now being drawn. It is set before the frame and the control
  // are drawn, as it differs between recent and other rows.
  FBkBrush = brush;
  Integer separator = -1;
  if (ViewInfo()->IsAssociatedWithSeparator(AControl, separator)) {
    TRect s = ViewInfo()->GetSeparatorInfo(separator).Bounds;
    painter->SubMenuControlDrawBeginGroup(this, AControl, ACanvas, s);
    // The separator is finished at this point and cut out, so that the row's own background does
    // not cover it.
    ExcludeClipRect(dc, s.Left, s.Top, s.Right, s.Bottom);
  }
  Integer index = FItemLinks ? FItemLinks->VisibleIndexOf(AControl->ItemLink()) : -1;
  painter->SubMenuControlDrawItemFrame(this, AControl, dc, R, index);
  TCustomzqBarControl::DrawItemControl(AControl, ACanvas, R);
}

// The row and its separator are painted by the next paint, which lands on the
// screen in one piece (the window's picture is shown when the paint ends), so
// a native background never shows half drawn and needs no buffer of its own.
void TzqBarSubMenuControl::RepaintItemControl(TzqBarItemControl* AControl) {
  if (!HandleAllocated() || !AControl) return;
  TRect r = GetItemRect(AControl);
  Integer separator = -1;
  // The repainted area begins at the separator, because it is drawn together with the row below
  // it.
  if (ViewInfo()->IsAssociatedWithSeparator(AControl, separator))
    r.Top = ViewInfo()->GetSeparatorInfo(separator).Bounds.Top;
  RECT rr = r;
  InvalidateRect(Handle(), &rr, FALSE);
}

// ---- controls ----

void TzqBarSubMenuControl::CreateControls() {
  // Container links are expanded first, so that the links they generate get controls as well.
  // DestroyControls goes the other way round, so that no control is left on a link already
  // removed.
  ExpandContainerLinks();
  TCustomzqBarControl::CreateControls();
  MarkRecentRows();
}

void TzqBarSubMenuControl::DestroyControls() {
  TCustomzqBarControl::DestroyControls();
  CollapseContainerLinks();
}

// ---- messages ----

void TzqBarSubMenuControl::WndProc(TMessage& Message) {
  // A move under a resting cursor (the window came to it) leaves the opening running.
  if (Message.Msg == WM_MOUSEMOVE && FAnimationThread && IsMouseTrackingSuppressed(true)) return;
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Input meets the menu at its real bounds: a running opening ends first.
      if (FAnimationThread) {
        TAlive alive(this);
        // Finishing the opening may run code that closes the menu, so the message is dropped if
        // the object has gone.
        StopAnimation(true);
        if (!alive) return;
      }
      break;
    default: break;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = 7; return;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_TIMER: WMTimer(Message); return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: WMRButton(Message); return;
    case WM_PRINTCLIENT: WMPrintClient(Message); return;
    default: TCustomzqBarControl::WndProc(Message);
  }
}

void TzqBarSubMenuControl::WMNCCalcSize(TMessage& Message) {
  RECT* r = reinterpret_cast<RECT*>(Message.LParam);
  // With a nonzero WParam the message carries a larger structure whose first rectangle is the one
  // to change; otherwise it carries a bare rectangle. The maximums keep a tiny window from getting
  // an inverted client area: 3 wide with offsets of 2, it gets a right edge of 2 and not 1.
  if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  TRect o = GetContentOffsets(true);
  *r = RECT{r->Left + o.Left, r->Top + o.Top, std::max(r->Left + o.Left, r->Right - o.Right),
            std::max(r->Top + o.Top, r->Bottom - o.Bottom)};
  Message.Result = 0;
}

// The detach caption lies in the frame but is pressed like the client area;
// the rest of the frame answers as a frame does.
void TzqBarSubMenuControl::WMNCHitTest(TMessage& Message) {
  // Screen coordinates, read as signed values because a monitor left of or above the main one has
  // negative ones.
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (SubMenuContains(DetachCaptionScreenRect(), p)) {
    Message.Result = HTCLIENT;
    return;
  }
  TCustomzqBarControl::WndProc(Message);
}

// The client area lands at the DC's origin as it stands: a print of the
// whole window has already moved that origin past the frame. The caller
// gets its DC back as it gave it, without the clipping the rows leave.
void TzqBarSubMenuControl::WMPrintClient(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TCanvas* canvas = Canvas();
  HDC saved = canvas->Handle();
  const int state = SaveDC(dc);
  canvas->SetHandle(dc);
  auto restore = ScopeExit([&] {
    canvas->SetHandle(saved);
    RestoreDC(dc, state);
  });
  Paint();
}

void TzqBarSubMenuControl::WMTimer(TMessage& Message) {
  UINT_PTR id = Message.WParam;
  if (id == zqBarSubMenu::ScrollTimerId) {
    POINT cursor{};
    GetCursorPos(&cursor);
    Integer band = BandAt(ScreenToClient(TPoint{cursor.X, cursor.Y}));
    // The timer repeats, so each tick checks whether the cursor is still on a band and whether
    // there is anything left to scroll to.
    if (band == 0 || (band < 0 && !CanScrollUp()) || (band > 0 && !CanScrollDown())) {
      StopScrolling();
      // Without this the move sent next would have the same position as the last one and could be
      // taken for no move at all.
      ForgetLastMousePos();
      TPoint p = ScreenToClient(TPoint{cursor.X, cursor.Y});
      // The row under the cursor lights up at once; a customizing drag hears
      // the move through its own loop.
      TzqBarManager* manager = BarManager();
      TzqBarDragInfo* drag = manager ? manager->DragInfo() : nullptr;
      if (drag && drag->IsRunning()) {
        TCustomForm* form = manager->MainForm();
        HWND target = form && form->HandleAllocated() ? form->Handle() : Handle();
        POINT fp{cursor.X, cursor.Y};
        ::ScreenToClient(target, &fp);
        PostMessage(target, WM_MOUSEMOVE, 0, MAKELPARAM(fp.X, fp.Y));
      } else {
        SendMessage(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
      }
      return;
    }
    // BandAt gives -1 or 1, which is used directly as the step: one row for each tick.
    ScrollBy(band);
    return;
  }
  if (id == zqBarSubMenu::ExpandTimerId || id == zqBarSubMenu::ExpandAfterSelectionTimerId) {
    // System timers repeat until they are killed, but the expand delay is meant to fire once. The
    // selection delay does nothing while a submenu is open, so the mark does not light up behind
    // it.
    KillExpandTimer();
    if (id == zqBarSubMenu::ExpandAfterSelectionTimerId && FChildBar) return;
    SetMarkState(id == zqBarSubMenu::ExpandTimerId ? msPressed : msSelected);
    return;
  }
  TCustomzqBarControl::WndProc(Message);
}

void TzqBarSubMenuControl::WMRButton(TMessage& Message) {
  if (RightButtonActsAsLeft()) {
    TMessage left = Message;
    left.Msg = Message.Msg == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    // Goes back through WndProc and not straight to the left button handler, so that the
    // translated click takes the whole path of a real one.
    WndProc(left);
    return;
  }
  TCustomzqBarControl::WndProc(Message);
}

// ---- scrolling ----

Integer TzqBarSubMenuControl::BandAt(const TPoint& P) {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return 0;
  // A band exists only while its direction can scroll, so at the ends of the list its place
  // belongs to the row there. Where both bands overlap, the upper one wins.
  if (CanScrollUp() && SubMenuContains(painter->SubMenuControlGetScrollBandRect(this, false), P)) return -1;
  if (CanScrollDown() && SubMenuContains(painter->SubMenuControlGetScrollBandRect(this, true), P)) return 1;
  return 0;
}

void TzqBarSubMenuControl::StartScrolling() {
  // Each mouse move over a band comes here. Keeping the running timer matters, since restarting it
  // would put off the next tick for as long as the mouse moves.
  if (FScrollTimerID || !HandleAllocated()) return;
  FScrollTimerID = SetTimer(Handle(), zqBarSubMenu::ScrollTimerId, GetScrollInterval(), nullptr);
}

void TzqBarSubMenuControl::StopScrolling() {
  if (!FScrollTimerID) return;
  if (HandleAllocated()) KillTimer(Handle(), zqBarSubMenu::ScrollTimerId);
  FScrollTimerID = 0;
}

bool TzqBarSubMenuControl::IsOverMark(const TPoint& P) { return HasMark() && SubMenuContains(GetMarkRect(), P); }

// ---- mouse ----

TRect TzqBarSubMenuControl::MouseTrackingRect() {
  TRect r = TCustomzqBarControl::MouseTrackingRect();
  TRect o = GetContentOffsets(true);
  // Widened by the frame and the detach caption, so that moving onto the caption does not count as
  // leaving the menu and the caption can light up.
  return TRect{r.Left - o.Left, r.Top - o.Top, r.Right + o.Right, r.Bottom + o.Bottom};
}

// A band taller than the rows reaches into the row beside the one it
// covers: that part is the band's, not the row's.
TzqBarItemControl* TzqBarSubMenuControl::ItemAtPos(const TPoint& P) {
  if (BandAt(P) != 0 || IsOverMark(P)) return nullptr;
  return TCustomzqBarControl::ItemAtPos(P);
}

void TzqBarSubMenuControl::MouseMoveOverItems(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl) {
  TAlive alive(this);
  // The row that opened this menu stays selected in its bar.
  if (FParentBar && ParentItemControl() && FParentBar->SelectedItemControl() != ParentItemControl() &&
      FParentBar->ContainsItemControl(ParentItemControl()))
    FParentBar->SelectItemControlByKey(ParentItemControl());
  if (!alive) return;
  if (HasMark()) SetMarkState(IsOverMark(P) ? msSelected : msNone);
  if (!alive) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  Integer band = BandAt(P);
  if (band != 0) {
    // Only a real movement starts scrolling; a band that came to lie under a resting cursor does
    // not. The selection is dropped, as rows are about to move under the cursor.
    if (TPoint{cursor.X, cursor.Y} != FLastMousePos) {
      SelectItemControl(nullptr);
      if (TzqBarManager* manager = BarManager();
          manager && manager->SelectedItem() && ContainsItemControl(manager->SelectedItem()))
        manager->SetSelectedItem(nullptr);
      StartScrolling();
    }
    return;
  }
  if (FScrollTimerID) {
    StopScrolling();
    // Bands and rows may have changed while scrolling, so the whole menu is drawn again once the
    // cursor is off the band.
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
  }
  if (IsDetachable()) SetDetachCaptionSelected(SubMenuContains(DetachCaptionScreenRect(), TPoint{cursor.X, cursor.Y}));
  TCustomzqBarControl::MouseMoveOverItems(AShift, P, AControl);
}

void TzqBarSubMenuControl::MouseLeaveBar() {
  SetDetachCaptionSelected(false);
  if (FScrollTimerID) StopScrolling();
  if ((CanScrollUp() || CanScrollDown()) && HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
  TCustomzqBarControl::MouseLeaveBar();
}

TRect TzqBarSubMenuControl::DetachCaptionScreenRect() {
  if (!IsDetachable() || !HandleAllocated()) return TRect{};
  TzqBarPainter* painter = GetPainter();
  TRect w = SubMenuWindowRectOf(Handle());
  Integer b = painter ? painter->SubMenuControlNCBorderSize() : 1;
  Integer h = painter ? painter->SubMenuControlDetachCaptionAreaSize(this) : 0;
  // With the window from 100 to 300 across and its top at 100, a border of 2 and a caption of 9,
  // this is (102, 102) to (298, 111). It is empty for a menu that cannot be detached, so hit tests
  // fail without a further check.
  return TRect{w.Left + b, w.Top + b, w.Right - b, w.Top + b + h};
}

void TzqBarSubMenuControl::SetDetachCaptionSelected(bool Value) {
  // The caption does not light up while customizing or while some window of this thread holds the
  // mouse.
  if (Value && (IsCustomizing() || GetCapture())) Value = false;
  if (FDetachCaptionSelected == Value) return;
  FDetachCaptionSelected = Value;
  if (HandleAllocated()) {
    // The caption lies outside the client area, so it is drawn through a window DC whose origin is
    // the window's corner. No paint message is involved.
    HDC dc = GetWindowDC(Handle());
    DrawNonClient(dc);
    ReleaseDC(Handle(), dc);
  }
  ActivateBarHint(Value, String(), this);
}

void TzqBarSubMenuControl::WMLButtonDown(TMessage& Message) {
  if (FScrollTimerID) return;
  TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (IsOverMark(P)) {
    // The first press on an unlit mark only lights it. With a mouse the move has normally lit it
    // already, so one click expands the menu.
    if (FMarkState == msNone) {
      SelectItemControlByKey(nullptr);
      SetMarkState(msSelected);
    } else {
      // Set before the menu expands, because the release that belongs to this press arrives when
      // other rows may lie under the cursor.
      FIgnoreMouseClick = true;
      SetMarkState(msPressed);
    }
    return;
  }
  if (FDetachCaptionSelected) {
    RunTearOff();
    return;
  }
  TCustomzqBarControl::WMLButtonDown(Message);
}

void TzqBarSubMenuControl::RunTearOff() {
  TzqBarSubItemControl* subItem = FSubItem;
  auto* item = subItem ? dynamic_cast<TCustomzqBarSubItem*>(subItem->GetItem()) : nullptr;
  TzqBar* bar = item ? item->GetDetachingBar() : nullptr;
  if (!bar || !FParentBar) return;
  TCustomzqBarControl* root = RootOf(this);
  // The menu's links are those of the bar it was opened from, so there is nothing to tear off.
  if (root && root->ItemLinks() == bar->ItemLinks()) return;
  item->DoDetaching();
  TCustomzqBarControl* parent = FParentBar;
  // DoDetaching has just been called and may have closed bars, so the parent is looked up among
  // the live ones before it is used.
  if (!zqBar::IsLiveBarControl(parent) || !parent->HandleAllocated()) return;
  TzqBarManager* manager = parent->BarManager();
  TzqBarPainter* painter = GetPainter();
  TRect stay = DetachCaptionScreenRect();
  // The drag has to leave the caption by more than 15 pixels before the bar appears, so a slightly
  // shaky click tears nothing off.
  stay = TRect{stay.Left - 15, stay.Top - 15, stay.Right + 15, stay.Bottom + 15};
  Integer h = painter ? painter->BarCaptionAreaSize() : 16;
  // Closing the menu frees this object: from here on only locals are used,
  // each watched, as the loop dispatches what else arrives.
  TcxObjectLink* parentAlive = CreateObjectLink(parent);
  TcxObjectLink* subItemAlive = CreateObjectLink(subItem);
  TcxObjectLink* barAlive = CreateObjectLink(bar);
  auto release = ScopeExit([&] {
    DestroyObjectLink(parentAlive);
    DestroyObjectLink(subItemAlive);
    DestroyObjectLink(barAlive);
  });
  zqBar::SetMenuTearOff(true);
  auto tearOffEnds = ScopeExit([] { zqBar::SetMenuTearOff(false); });
  auto reopen = [&] {
    if (subItemAlive->Ref && !subItem->IsDroppedDown()) subItem->HandleMouseDown(false);
  };
  // The parent's window takes the mouse, since this menu's own window goes away once the drag
  // starts. The loop ends when the capture is lost, for instance to another window.
  SetCapture(parent->Handle());
  bool started = false, dropped = false;
  TPoint last{-100000, -100000};
  MSG msg{};
  while (parentAlive->Ref && barAlive->Ref && GetCapture() == parent->Handle()) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The quit message has been taken out of the queue, so it is posted again for the loop
      // outside this one.
      PostQuitMessage(Integer(msg.wParam));
      break;
    }
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
      if (started) bar->SetVisible(false);
      reopen();
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      POINT c{};
      GetCursorPos(&c);
      TPoint p{c.X, c.Y};
      // Moving the bar under the cursor can itself cause move messages. Those without a change of
      // position are skipped.
      if (p == last) continue;
      last = p;
      if (!SubMenuContains(stay, p)) {
        if (!started) {
          started = true;
          // Closes this menu and frees it, so members are out of bounds from here on. A closing
          // handler may remove the bar too, which the next line checks.
          if (subItemAlive->Ref) subItem->Deactivate(true);
          if (!barAlive->Ref) break;
          if (bar->DockingStyle() != dsNone) {
            bar->SetVisible(false);
            bar->SetDockingStyle(dsNone);
          }
          if (!bar->Visible()) {
            bar->SetFloatLeft(p.X - 100);
            bar->SetFloatTop(p.Y - h / 2);
            bar->SetVisible(true);
          }
        }
        if (auto* window = dynamic_cast<TWinControl*>(bar->ItemLinks()->BarControl());
            window && window->HandleAllocated())
          SetWindowPos(window->Handle(), nullptr, p.X - window->Width() / 2, p.Y - h / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (started) {
        // Coming back to the caption undoes the tear-off: the bar is hidden and the menu opened
        // again.
        bar->SetVisible(false);
        started = false;
        reopen();
        break;
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      dropped = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (parentAlive->Ref && GetCapture() == parent->Handle()) ReleaseCapture();
  if (!started) return;
  if (dropped) {
    // The manager may have been destroyed by something the loop dispatched, so it is looked up in
    // the list of managers before it is called.
    if (manager && zqBar::BarManagerList()->IndexOf(manager) >= 0) manager->HideAll();
  } else if (barAlive->Ref) {
    // The mouse went elsewhere or the program is ending: the tear-off is cancelled.
    bar->SetVisible(false);
  }
}

// ---- keyboard ----

void TzqBarSubMenuControl::WMKeyDown(TMessage& Message) {
  Word key = Word(Message.WParam);
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  TAlive alive(this);
  TCustomzqBarControl* parent = FParentBar;
  TzqBarItemControl* selected = SelectedItemControl();
  switch (key) {
    case VK_ESCAPE: {
      FCloseUpReason = bcrEscape;
      TzqBarItemControl* opener = parent ? parent->SelectedItemControl() : nullptr;
      // If the opener is still the parent's selected item, closing through it leaves that item
      // selected in its bar. Otherwise the menu hides itself. In both cases the object may be gone
      // afterwards, so only locals and the message are used.
      if (opener && opener == ParentItemControl()) {
        TcxObjectLink* parentAlive = CreateObjectLink(parent);
        auto release = ScopeExit([&] { DestroyObjectLink(parentAlive); });
        opener->Deactivate(true);
        if (parentAlive->Ref) {
          parent->SetDowned(false);
          if (opener->Parent() == parent) opener->Repaint();
        }
      } else {
        Hide();
      }
      Message.WParam = 0;
      return;
    }
    case VK_LEFT: {
      // Under another menu, Left closes just this level. Under a horizontal bar it moves on to the
      // entry before, and in a vertical bar or without a parent it acts like Escape.
      if (dynamic_cast<TzqBarSubMenuControl*>(parent)) {
        if (TzqBarItemControl* opener = parent->SelectedItemControl()) opener->Deactivate(true);
      } else if (parent && !parent->IsRealVertical()) {
        if (!HoldsNavigationItem(RootOf(this))) SendToRoot(RootOf(this), VK_LEFT);
      } else if (HandleAllocated()) {
        SendMessage(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      }
      if (alive) Message.WParam = 0;
      return;
    }
    case VK_RIGHT: {
      // The selected item gets Right first if it wants the key, for instance to open what it
      // holds. Only otherwise does the key reach the root bar.
      if (selected && selected->GetEnabled() && selected->WantsKey(VK_RIGHT)) {
        selected->DoKeyDown(key, KeyboardStateToShiftState());
        if (alive) Message.WParam = key;
        return;
      }
      // A vertical top bar has no entry to the right of its selected one: the menu stays.
      TCustomzqBarControl* root = RootOf(this);
      if (root && !root->IsRealVertical() && !HoldsNavigationItem(root)) SendToRoot(root, VK_RIGHT);
      if (alive) Message.WParam = 0;
      return;
    }
    case VK_DOWN:
    case VK_TAB:
      if (HasMark() && !(key == VK_TAB && shift)) {
        if (ctrl) {
          ExpandMenu();
          Message.WParam = 0;
          return;
        }
        // Down or Tab on the last link expands the menu and sends the key once more, so the
        // selection goes on into the rows that have just appeared. With Ctrl the menu expands from
        // any row and the key ends there.
        TzqBarItemLink* last = FItemLinks ? FItemLinks->Last() : nullptr;
        if (!shift && selected && last && selected->ItemLink() == last) {
          ExpandMenu();
          if (alive && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, key, Message.LParam);
          Message.WParam = 0;
          return;
        }
      }
      break;
    default: break;
  }
  TCustomzqBarControl::WMKeyDown(Message);
}

TzqBarAccessibilityHelper* TzqBarSubMenuControl::NewAccessibilityHelper() {
  return new TzqBarSubMenuControlAccessibilityHelper(this);
}

// ---- TContainerItemSubMenuControl ----------------------------------------------------------------

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TComponent* AOwner, TCustomzqBarContainerItem* AItem,
                                                           TzqBarItemLink* ALink)
    : TzqBarSubMenuControl(AOwner), FContainerItem(AItem), FContainerLinkData(new TzqBarContainerLinkData) {
  FContainerLinkData->FItem = AItem;
  FContainerLinkData->FItemLink = ALink;
  // The position of the link is noted now, with -1 when there is none.
  FContainerLinkData->FItemIndex = ALink ? ALink->Index() : -1;
}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  FHiding = true;
  // Destroyed here so that this class's DestroyWindowHandle still runs; once this destructor is
  // over, virtual calls reach the base version. ReleaseContent after it covers a menu that had no
  // window, and does nothing if the content has gone already.
  if (HandleAllocated()) DestroyHandle();
  ReleaseContent();
  if (FContainerItem) FContainerItem->SetNeedClearItemList(true);
}

void TContainerItemSubMenuControl::ReleaseContent() {
  if (FReleased || !FContainerItem) return;
  FReleased = true;
  FContainerItem->ReleaseContent(FContainerLinkData.get());
}

void TContainerItemSubMenuControl::DestroyWindowHandle() {
  // The content goes after the window has taken the item controls with it, so
  // that no control is left on a freed generated link while the menu closes.
  if (!FExpandingMenu) {
    TzqBarSubMenuControl::DestroyWindowHandle();
    ReleaseContent();
    return;
  }
  TzqBarSubMenuControl::DestroyWindowHandle();
}
