/*
 * Shows an internal toolbar in a popup window beside an owner rectangle, and builds the
 * quick-customize popup and its menu of checkable entries on that window. InitPopup binds the
 * window to its parent bar and to a fresh internal toolbar, PopupEx then measures, places and
 * shows it, so the links have to be added between the two. Closing runs through the parent's mark
 * when there is a parent, and Release hides the window at once but leaves the deletion to a posted
 * CM_RELEASE. Objects that may die first, such as the internal toolbar or a link carried by a menu
 * entry, are held through TcxObjectLink and tested before use.
 */
#include "ui/bars/zqBarQuickCustomize.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"

QV_CLASS_IMPL(TzqBarPopupControl, TzqBarControl)
QV_CLASS_IMPL(TzqBarQuickControl, TzqBarPopupControl)
QV_CLASS_IMPL(TzqBarQuickAccessItem, TzqBarSubItem)
QV_CLASS_IMPL(TzqBarQuickCustItem, TzqBarButton)
QV_CLASS_IMPL(TzqBarQuickCustExtButton, TzqBarButton)
QV_CLASS_IMPL(TzqBarQuickAccessSubControl, TzqBarSubMenuControl)
QV_CLASS_IMPL(TzqCustomQuickCustItemControl, TzqBarButtonControl)
QV_CLASS_IMPL(TzqBarQuickCustItemControl, TzqCustomQuickCustItemControl)
QV_CLASS_IMPL(TzqBarQuickCustExtButtonControl, TzqCustomQuickCustItemControl)

namespace zqBarQuickCustomizeImpl {
// Compared with WParam in WndProc, so that WM_TIMER messages with another id still reach the base
// class.
constexpr UINT_PTR HidingTimerId = 7;
constexpr UINT HidingInterval = 200;

// A weak link for the scope: a click or a deactivation may free the window.
class TQuickAlive {
 public:
  explicit TQuickAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TQuickAlive() { DestroyObjectLink(FLink); }
  // A copy would share FLink, and both destructors would then destroy the same link.
  TQuickAlive(const TQuickAlive&) = delete;
  TQuickAlive& operator=(const TQuickAlive&) = delete;
  // Reads only the link, which this object owns, so the test is valid even after the watched
  // object has been deleted.
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Converts the two corners separately: with the client origin at screen (100, 200), the rectangle
// (10, 0, 20, 22) becomes (110, 200, 120, 222). Without a window there is nothing to convert by,
// and the client rectangle comes back unchanged.
TRect ScreenRectOf(TWinControl* AControl, const TRect& AClientRect) {
  if (!AControl || !AControl->HandleAllocated()) return AClientRect;
  POINT a{AClientRect.Left, AClientRect.Top}, b{AClientRect.Right, AClientRect.Bottom};
  ClientToScreen(AControl->Handle(), &a);
  ClientToScreen(AControl->Handle(), &b);
  return TRect{a.X, a.Y, b.X, b.Y};
}
}  // namespace zqBarQuickCustomizeImpl

// ---- TzqBarPopupControl --------------------------------------------------------------------------

TzqBarPopupControl::TzqBarPopupControl(TComponent* AOwner) : TzqBarControl(AOwner) {}

TzqBarPopupControl::~TzqBarPopupControl() {
  // Once finalization has begun the shared controller is not consulted, as it may be on its way
  // out itself.
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->ForgetQuickControl(this);
  if (HandleAllocated()) KillTimer(Handle(), zqBarQuickCustomizeImpl::HidingTimerId);
  // The parent is looked up in the live list before it is called, because a toolbar can be
  // destroyed ahead of its popup.
  if (TCustomzqBarControl* parent = ParentBar(); parent && zqBar::IsLiveBarControl(parent)) {
    if (parent->ChildBar() == this) parent->SetChildBar(nullptr);
    if (auto* toolbar = dynamic_cast<TzqBarControl*>(parent)) toolbar->ForgetQuickPopup(this);
  }
  DestroyHandle();
  SetItemLinks(nullptr);
  // The master toolbar keeps its own window: only the binding goes.
  FBar = nullptr;
  // The toolbar is fetched before its link is destroyed, since InternalBar reads through that
  // link.
  TzqBar* internal = InternalBar();
  DestroyObjectLink(FInternalBar);
  FInternalBar = nullptr;
  // The handler captures this window. Left in place, the delete below would call DestroyControls
  // and SetItemLinks on a half-destroyed popup.
  if (internal) internal->FOnDestroy = TNotifyEvent();
  // A toolbar that is already being destroyed, for example by its manager, must not be deleted a
  // second time.
  if (internal && !internal->ComponentState().Contains(csDestroying)) delete internal;
}

// Null before InitPopup, after an InitPopup that got no toolbar, and once the toolbar has been
// destroyed by someone else.
TzqBar* TzqBarPopupControl::InternalBar() const {
  return FInternalBar ? static_cast<TzqBar*>(FInternalBar->Ref) : nullptr;
}

void TzqBarPopupControl::InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) {
  // The master's settings, not its links: its own window keeps those.
  FBar = AMasterBar;
  FMasterBar = AMasterBar;
  SetDockingStyle(dsNone);
  if (AMasterBar) SetFont(AMasterBar->Font());
  SetParentBar(AParentBar);
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarManager* manager = AMasterBar ? AMasterBar->BarManager() : nullptr;
  // Without both a controller and a manager no toolbar is made. The popup then keeps its parent
  // and font but has no links of its own, and the destructor finds no toolbar to delete.
  TzqBar* internal = controller && manager ? controller->AddInternalBar(manager) : nullptr;
  if (!internal) return;
  FInternalBar = CreateObjectLink(internal);
  // The manager's toolbars may go first (with their form): the window lets go of the links in time.
  internal->FOnDestroy = [this](TObject*) {
    DestroyControls();
    SetItemLinks(nullptr);
  };
  internal->SetUseOwnFont(false);
  // What the popup shows is no part of the layout.
  internal->ItemLinks()->SetInternal(true);
  SetItemLinks(internal->ItemLinks());
}

// xdLeft lines up the right edges and xdRight the left ones, directly below the owner. For an
// owner from 100 to 120 and a popup 80 wide, xdLeft gives X = 40 and xdRight gives X = 100.
TPoint TzqBarPopupControl::CalcPopupPosition(const TSize& ASize, const TRect& AOwnerRect, TXDirection ADirection) {
  return TPoint{ADirection == xdLeft ? AOwnerRect.Right - ASize.cx : AOwnerRect.Left, AOwnerRect.Bottom};
}

// Horizontally the popup is pushed into the work area; vertically it flips to the other side of
// the owner so as not to cover it. With the work area ending at 1080, an owner from 1000 to 1020
// and a height of 100, the bottom would be at 1120, so Y becomes 900. The right-edge limit is
// applied after the left one and wins when the popup is wider than the work area.
void TzqBarPopupControl::AdjustPopupPosition(TPoint& APosition, const TSize& ASize, const TRect& AWorkArea,
                                             const TRect& AOwnerRect) {
  APosition.X = std::max(APosition.X, AWorkArea.Left);
  APosition.X = std::min(APosition.X, AWorkArea.Right - ASize.cx);
  if (APosition.Y + ASize.cy > AWorkArea.Bottom) APosition.Y = AOwnerRect.Top - ASize.cy;
}

// In screen coordinates, as PopupEx and the cursor test in DeactivateBar need them. A parent of
// another kind, or none, gives an empty rectangle.
TRect TzqBarPopupControl::GetOwnerBounds() {
  auto* parent = dynamic_cast<TzqBarControl*>(ParentBar());
  return parent ? zqBarQuickCustomizeImpl::ScreenRectOf(parent, parent->GetMarkRect()) : TRect{};
}

void TzqBarPopupControl::PopupEx(const TRect& AOwnerRect, TXDirection ADirection) {
  HandleNeeded();
  // The size is measured on the item controls.
  CalcDrawingConsts();
  // The controls have to exist before GetMinPopupSize, and the size has to be known before the
  // position, because xdLeft and the flipping both depend on it.
  CreateControls();
  TSize size = GetMinPopupSize();
  TPoint position = CalcPopupPosition(size, AOwnerRect, ADirection);
  // The work area is taken at the position first calculated, so on several monitors the popup is
  // fitted to the one it would open on.
  TRect work = cxControls::GetWorkAreaAtPoint(position);
  AdjustPopupPosition(position, size, work, AOwnerRect);
  SetBounds(position.X, position.Y, size.cx, size.cy);
  CalcViewInfo();
  SetVisible(true);
  // SWP_NOACTIVATE leaves the activation with the window the user is working in.
  SetWindowPos(Handle(), HWND_TOPMOST, position.X, position.Y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TzqBarPopupControl::StartHidingTimer() {
  if (!HandleAllocated()) return;
  // Setting a timer with the same id and window again replaces the running one, so a repeated call
  // starts the interval afresh.
  SetTimer(Handle(), zqBarQuickCustomizeImpl::HidingTimerId, zqBarQuickCustomizeImpl::HidingInterval, nullptr);
  FHidingTimerOn = true;
}

// A Windows timer repeats until it is killed, so it is stopped first and fires once per start. The
// popup closes when the selected item sits on another bar; with no item selected at all it stays
// open.
void TzqBarPopupControl::HidingTimerElapsed() {
  KillTimer(Handle(), zqBarQuickCustomizeImpl::HidingTimerId);
  FHidingTimerOn = false;
  TzqBarManager* manager = BarManager();
  TzqBarItemControl* selected = manager ? manager->SelectedItem() : nullptr;
  if (selected && selected->Parent() != this) CloseUp();
}

void TzqBarPopupControl::CloseUp() {
  // Resetting the mark frees the popup, and hiding the window reports back through WndProc. The
  // flag stops both from starting a second close.
  if (FReleasing) return;
  if (TCustomzqBarControl* parent = ParentBar())
    parent->SetMarkState(msNone);
  else
    Release();
}

void TzqBarPopupControl::Release() {
  if (FReleasing) return;
  // Set before ShowWindow, because hiding sends WM_WINDOWPOSCHANGED with SWP_HIDEWINDOW, which
  // WndProc would otherwise answer with CloseUp.
  FReleasing = true;
  if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
    // Posted rather than deleted here, so that methods of this window still on the call stack can
    // return before WndProc deletes it.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
  }
}

void TzqBarPopupControl::CaptionButtonClicking() {
  if (IsPopupBar()) CloseUp();
}

void TzqBarPopupControl::DeactivateBar() {
  zqBarQuickCustomizeImpl::TQuickAlive alive(this);
  // A mark's popup cancelled while the keyboard navigates hands the keyboard
  // back to the mark it was opened from.
  auto* owner = dynamic_cast<TzqBarControl*>(ParentBar());
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  // Worked out before the inherited call, which may free this popup and with it the close-up
  // reason. It is true only when nav is set, so a non-null ownerAlive below also vouches for nav.
  const bool backToMark =
      owner && owner->QuickPopup() == this && CloseUpReason() == bcrCancel && nav && nav->NavigationMode();
  TcxObjectLink* ownerAlive = backToMark ? CreateObjectLink(owner) : nullptr;
  auto release = ScopeExit([&] {
    if (ownerAlive) DestroyObjectLink(ownerAlive);
  });
  // The press on the mark that ends the popup's menu mode only closes it: the
  // toolbar gets that press next and must not open the popup again.
  if (owner && owner->QuickPopup() == this && (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Both the cursor and the mark are in screen coordinates. The right and bottom edges are
    // exclusive, as usual for Windows rectangles.
    const TRect mark = GetOwnerBounds();
    if (cursor.X >= mark.Left && cursor.X < mark.Right && cursor.Y >= mark.Top && cursor.Y < mark.Bottom)
      owner->IgnoreNextMarkPress();
  }
  TzqBarControl::DeactivateBar();
  // The inherited call can free this popup, so alive has to be tested before IsPopupBar, which
  // would use the object.
  if (alive && IsPopupBar()) CloseUp();
  // The toolbar has a link of its own, because closing the popup can run code that destroys the
  // toolbar too.
  if (ownerAlive && ownerAlive->Ref && owner->HandleAllocated())
    if (IzqBarAccessibilityHelper* mark = owner->MarkIAccessibilityHelper()) nav->ChangeSelectedObject(false, mark);
}

void TzqBarPopupControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Nothing may touch a member after this, hence the direct return past the inherited call at
    // the end.
    case CM_RELEASE: delete this; return;
    case WM_NCHITTEST: {
      TzqBarControl::WndProc(Message);
      // Reporting a plain border keeps Windows from starting a move or a resize from the popup's
      // frame.
      if (Message.Result != HTCLIENT && !AllowsNonClientHits()) Message.Result = HTBORDER;
      // A popup is never moved by its empty space.
      if (FHitTest == HTCAPTION) FHitTest = 0;
      return;
    }
    case WM_TIMER:
      if (Message.WParam == zqBarQuickCustomizeImpl::HidingTimerId) {
        HidingTimerElapsed();
        return;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
      TzqBarControl::WndProc(Message);
      // Catches a hide that did not come from Release, so that the mark does not stay pressed for
      // a popup that is no longer on screen.
      if (pos && (pos->flags & SWP_HIDEWINDOW) && IsPopupBar() && !FReleasing &&
          !ComponentState().Contains(csDestroying))
        CloseUp();
      return;
    }
    default: break;
  }
  TzqBarControl::WndProc(Message);
}

// ---- TzqBarQuickControl --------------------------------------------------------------------------

TzqBarQuickControl::~TzqBarQuickControl() {
  // Runs before the base destructor, while the internal toolbar and its links can still be walked.
  // Items are only queued here: the controller deletes them when a popup is next opened with no
  // other quick control showing.
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  TzqBar* internal = InternalBar();
  // A toolbar in destruction is left alone, as its links may already be partly gone.
  if (!controller || !internal || internal->ComponentState().Contains(csDestroying)) return;
  for (Integer i = 0; i < internal->ItemLinks()->Count(); ++i) {
    auto* access = dynamic_cast<TzqBarQuickAccessItem*>(internal->ItemLinks()->Items(i)->Item());
    if (!access) continue;
    for (Integer j = 0; j < access->ItemLinks()->Count(); ++j)
      controller->FreeInternalItemLater(access->ItemLinks()->Items(j)->Item());
    controller->FreeInternalItemLater(access);
  }
}

// Only the press counts; the release of the same key carries the up bit and is ignored.
bool TzqBarQuickControl::ClosesOnKey(Word AKey, LPARAM AKeyData) {
  return AKey == VK_ESCAPE && !(AKeyData & KF_UP_BIT);
}

TzqBarControl* TzqBarQuickControl::ParentToolbar() const { return dynamic_cast<TzqBarControl*>(ParentBar()); }

void TzqBarQuickControl::WndProc(TMessage& Message) {
  // No toolbars popup over the popup itself.
  if (Message.Msg == WM_RBUTTONDOWN) {
    // Goes straight to Windows and past the inherited handling, which would otherwise answer the
    // right click.
    Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TzqBarPopupControl::WndProc(Message);
}

TWinControl* TzqBarQuickControl::GetOwnerControl() { return ParentBar(); }

TCustomForm* TzqBarQuickControl::GetOwnerForm() {
  return ParentBar() ? ParentBar()->GetOwnerForm() : TzqBarPopupControl::GetOwnerForm();
}

HBRUSH TzqBarQuickControl::GetToolbarBrush() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarBrushEx2(this) : TzqBarPopupControl::GetToolbarBrush();
}

// The content size plus the frame on each side: content of 60 by 22 with offsets of 3 all round
// gives 66 by 28.
TSize TzqBarQuickControl::GetMinPopupSize() {
  TSize size = CalcBarSize(dsNone, 0);
  TRect o = ContentOffsets(dsNone);
  return TSize{size.cx + o.Left + o.Right, size.cy + o.Top + o.Bottom};
}

// On a vertical toolbar the popup opens to the right of the mark with the tops aligned, and
// ADirection plays no part.
TPoint TzqBarQuickControl::CalcPopupPosition(const TSize& ASize, const TRect& AOwnerRect, TXDirection ADirection) {
  TzqBarControl* parent = ParentToolbar();
  if (parent && parent->IsRealVertical()) return TPoint{AOwnerRect.Right, AOwnerRect.Top};
  return TzqBarPopupControl::CalcPopupPosition(ASize, AOwnerRect, ADirection);
}

// For a vertical toolbar the axes swap: X flips and Y is pushed in. With the work area ending at
// 1920, an owner from 1900 to 1915 and a width of 60, the right edge would be at 1975, so X
// becomes 1840.
void TzqBarQuickControl::AdjustPopupPosition(TPoint& APosition, const TSize& ASize, const TRect& AWorkArea,
                                             const TRect& AOwnerRect) {
  TzqBarControl* parent = ParentToolbar();
  if (!parent || !parent->IsRealVertical()) {
    TzqBarPopupControl::AdjustPopupPosition(APosition, ASize, AWorkArea, AOwnerRect);
    return;
  }
  if (APosition.X + ASize.cx > AWorkArea.Right) APosition.X = AOwnerRect.Left - ASize.cx;
  APosition.Y = std::max(APosition.Y, AWorkArea.Top);
  APosition.Y = std::min(APosition.Y, AWorkArea.Bottom - ASize.cy);
}

void TzqBarQuickControl::Popup(const TRect& AOwnerRect) {
  TzqBarControl* parent = ParentToolbar();
  // Docked toolbars line up the right edges of mark and popup; for a floating one the painter may
  // choose the left edges.
  TXDirection direction = xdLeft;
  if (parent && parent->DockingStyle() == dsNone) {
    TzqBarPainter* painter = GetPainter();
    direction = painter && painter->IsQuickControlPopupOnRight() ? xdRight : xdLeft;
  }
  PopupEx(AOwnerRect, direction);
}

void TzqBarQuickControl::InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) {
  TzqBarPopupControl::InitPopup(AParentBar, AMasterBar);
  // Has to follow the inherited call, because GetOwnerBounds looks up the mark through the parent
  // bar set there.
  SetOwnerBounds(GetOwnerBounds());
}

void TzqBarQuickControl::DrawNonClientArea(HDC DC) {
  TzqBarPopupControl::DrawNonClientArea(DC);
  // Painted after the frame, so that the joint with the mark lies on top of it.
  if (TzqBarPainter* painter = GetPainter()) painter->BarDrawOwnerLink(this, DC);
}

// ---- items ---------------------------------------------------------------------------------------

void TzqBarQuickAccessItem::DirectClick() {
  // The entries of the previous opening are deleted first, or each opening would append the list
  // again.
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->ClearItemLinks(ItemLinks());
  // A plain pointer, so it is checked against the live list; if the toolbar has gone, the menu
  // opens without its entries.
  if (FToolbarControl && zqBar::IsLiveBarControl(FToolbarControl))
    FToolbarControl->FillQuickCustomizePopup(ItemLinks());
  TzqBarSubItem::DirectClick();
}

TObject* TzqBarQuickAccessItem::CreateSubMenuWindow() {
  TzqBarItemLink* current = CurItemLink();
  // The manager of the link being opened goes first, and the item's own is the fallback.
  TzqBarManager* manager = current && current->BarManager() ? current->BarManager() : BarManager();
  auto* menu = new TzqBarQuickAccessSubControl(manager);
  if (current)
    if (auto* parent = dynamic_cast<TCustomzqBarControl*>(current->BarControl())) menu->SetParentBar(parent);
  return menu;
}

TzqBarQuickCustItem::~TzqBarQuickCustItem() { DestroyObjectLink(FCarried); }

TzqBarItemLink* TzqBarQuickCustItem::CarriedLink() const {
  return FCarried ? static_cast<TzqBarItemLink*>(FCarried->Ref) : nullptr;
}

// The entry holds the link weakly, so a link deleted while the menu is open turns into null. A
// null Value leaves the button unchecked.
void TzqBarQuickCustItem::SetCarriedLink(TzqBarItemLink* Value) {
  DestroyObjectLink(FCarried);
  FCarried = Value ? CreateObjectLink(Value) : nullptr;
  SetButtonStyle(bsChecked);
  SetDown(Value && Value->Visible());
}

void TzqBarQuickCustItem::DoClick() {
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  TzqBarButton::DoClick();
  // The inherited click runs handlers that may delete this item, and the carried link may be read
  // only if it survived.
  if (!alive->Ref) return;
  if (TzqBarItemLink* link = CarriedLink()) {
    link->SetVisible(!link->Visible());
    // Read back from the link instead of being toggled separately, so the button and the link
    // cannot drift apart.
    SetDown(link->Visible());
  }
}

void TzqCustomQuickCustItemControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  TzqBarPainter* painter = GetPainter();
  TzqBarButtonLikeControlDrawParams* p = ButtonDrawParams();
  if (!painter || !p || !p->Canvas) return;
  HDC dc = p->Canvas->Handle();
  const bool selected = p->DrawSelected;
  TRect check = R, content = R;
  // Both rectangles start as the whole area; the frame call comes first because the check and the
  // button are drawn into them afterwards.
  painter->DrawQuickCustItemFrame(this, dc, check, content, selected);
  {
    // The check shows in the check area only: the button draws as not pressed.
    const bool downed = p->Downed, drawDowned = p->DrawDowned;
    p->Downed = p->DrawDowned = false;
    // The parameters belong to the control and outlive this call, so the pressed state is put back
    // even if the drawing throws.
    auto restore = ScopeExit([&] {
      p->Downed = downed;
      p->DrawDowned = drawDowned;
    });
    painter->DrawButtonLikeControl(p, content);
  }
  // The check area shows no glyph of its own: the check mark when checked.
  const bool checked = IsChecked();
  painter->DrawGlyph(this, dc, check, TRect{}, ptMenu, true, selected, checked, checked, false, true, false, false,
                     false);
  painter->DrawQuickCustItemFrameSelected(this, dc, R, check, selected);
}

namespace zqBarQuickCustomizeImpl {
// Null for another kind of item and for an entry whose link has gone. The getters below then fall
// back to the inherited value.
TzqBarItemLink* CarriedLinkOf(TzqBarItemControl* AControl) {
  auto* item = dynamic_cast<TzqBarQuickCustItem*>(AControl->GetItem());
  return item ? item->CarriedLink() : nullptr;
}
}  // namespace zqBarQuickCustomizeImpl

bool TzqBarQuickCustItemControl::IsChecked() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Visible();
}

String TzqBarQuickCustItemControl::GetCaption() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  // The caption comes from the link and not from its item, while the glyphs, shortcut and hint
  // below come from the item.
  return link ? link->Caption() : TzqCustomQuickCustItemControl::GetCaption();
}

TBitmap* TzqBarQuickCustItemControl::GetGlyph() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->Glyph() : TzqCustomQuickCustItemControl::GetGlyph();
}

Integer TzqBarQuickCustItemControl::GetImageIndex() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->ImageIndex() : TzqCustomQuickCustItemControl::GetImageIndex();
}

TBitmap* TzqBarQuickCustItemControl::GetLargeGlyph() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->LargeGlyph() : TzqCustomQuickCustItemControl::GetLargeGlyph();
}

Integer TzqBarQuickCustItemControl::GetLargeImageIndex() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->LargeImageIndex() : TzqCustomQuickCustItemControl::GetLargeImageIndex();
}

TShortCut TzqBarQuickCustItemControl::GetShortCut() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->ShortCut() : TzqCustomQuickCustItemControl::GetShortCut();
}

String TzqBarQuickCustItemControl::GetHintText() {
  TzqBarItemLink* link = zqBarQuickCustomizeImpl::CarriedLinkOf(this);
  return link && link->Item() ? link->Item()->Hint() : TzqCustomQuickCustItemControl::GetHintText();
}

void TzqBarQuickCustItemControl::ExecuteClick(bool AByMouse) {
  zqBarQuickCustomizeImpl::TQuickAlive alive(this);
  TzqCustomQuickCustItemControl::ExecuteClick(AByMouse);
  // The menu stays open after a click, so the control has to redraw to show the check, which
  // IsChecked reads from the link at paint time.
  if (alive) Repaint();
}
