/*
 * Implements popup menus that show a list of bar items in a submenu window, plus links that open
 * such a menu for a control on a context-menu request or let a shortcut reach the menu's items. A
 * request travels from a link's hooked window procedure or the link collection through the link's
 * permission check to PopupEx, then Popup, which builds the window and by default pumps messages
 * until it closes. The menu component outlives its windows: each showing creates a new one around
 * the same item links. Handlers run along the way may free the menu, link or control, so code that
 * calls them holds a weak link and tests it before touching members again. Menus register with a
 * bar manager, which is also the route for font changes and for finding visible menus.
 */
#include "ui/bars/zqBarPopupMenu.h"

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/zqCore.h"

namespace zqBarPopupMenu {
namespace {

// Holds a weak link to an object for one scope.
class TPopupAlive {
 public:
  // The link does not own the object. The destructors below call ResetLinksToObject, after which
  // Ref is null and the bool test fails, so a caller can tell that its object has gone.
  explicit TPopupAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TPopupAlive() { DestroyObjectLink(FLink); }
  TPopupAlive(const TPopupAlive&) = delete;
  TPopupAlive& operator=(const TPopupAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// The manager a new popup component belongs to: the owner itself, the
// manager of the same owner, else the first live one.
TzqBarManager* ManagerForOwner(TComponent* AOwner) {
  if (auto* manager = dynamic_cast<TzqBarManager*>(AOwner)) return manager;
  // An owner match is searched before falling back to entry 0, so a menu on a form joins that
  // form's manager even when other managers were listed earlier.
  TzqBarManagerList* list = zqBar::BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i)
    if (TzqBarManager* m = list->GetBarManager(i); m && AOwner && m->TComponent::Owner() == AOwner) return m;
  return list ? list->GetBarManager(0) : nullptr;
}

// Whether the window is one of the chain's bars (or lies in one) or the control a chain menu opened for.
bool FocusInBarChain(TCustomzqBarControl* AActive, HWND AFocus) {
  // No focused window counts as outside the chain, which makes CloseActiveChainFor close the open
  // bars.
  if (!AFocus) return false;
  TCustomzqBarControl* root = AActive;
  while (root && root->ParentBar()) root = root->ParentBar();
  // The walk restarts from the topmost parent and goes down through the children, so focus in a
  // sibling level above or below the active bar still counts. A bar that names itself as its child
  // ends the loop instead of spinning.
  for (TCustomzqBarControl* b = root; b; b = b->ChildBar() != b ? b->ChildBar() : nullptr) {
    if (b->HandleAllocated() && (AFocus == b->Handle() || IsChild(b->Handle(), AFocus))) return true;
    if (b->IsOwnerControlWindow(AFocus)) return true;
    if (!b->ChildBar()) break;
  }
  return false;
}

}  // namespace
}  // namespace zqBarPopupMenu

using namespace zqBarPopupMenu;

// ---- TzqBarCustomPopupComponent ------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarCustomPopupComponent, TzqBarComponent)

TzqBarCustomPopupComponent::TzqBarCustomPopupComponent(TComponent* AOwner) : TzqBarComponent(AOwner) {
  TzqBarManager* manager = ManagerForOwner(AOwner);
  // Construction fails without a manager, because the item links are built on it.
  if (!manager) throw EzqException(ResolveResourceString(&zqSBAR_NOBARMANAGERS));
  FBarManager = manager;
  FItemLinks = std::make_unique<TzqBarSubMenuControlItemLinks>(manager, this);
}

TzqBarCustomPopupComponent::~TzqBarCustomPopupComponent() {
  // Weak links are cut before anything is torn down, so code still on the stack sees the component
  // as gone.
  ResetLinksToObject(this);
  if (FItemLinks)
    if (auto* menu = dynamic_cast<TCustomzqBarControl*>(FItemLinks->BarControl())) menu->Hide();
  // The links are released after the window showing them has been hidden.
  FItemLinks.reset();
}

TzqBarItemLinks* TzqBarCustomPopupComponent::ItemLinks() const { return FItemLinks.get(); }

void TzqBarCustomPopupComponent::SetItemLinks(TzqBarItemLinks* Value) { FItemLinks->Assign(Value); }

TClass TzqBarCustomPopupComponent::GetSubMenuControlClass() { return TzqBarSubMenuControl::StaticClass(); }

TClass TzqBarCustomPopupComponent::GetItemLinksClass() { return TzqBarSubMenuControlItemLinks::StaticClass(); }

TzqBarSubMenuControl* TzqBarCustomPopupComponent::CreateSubMenuControl() {
  return new TzqBarSubMenuControl(FBarManager);
}

bool TzqBarCustomPopupComponent::CanContainItem(TzqBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  if (!AItem || !AItem->CanPlaceOnBar(true, nullptr, AErrorText)) return false;
  // An item that carries its own submenu is refused when that submenu already refers back to this
  // component. If menu A holds item S and S's links lead to A, opening them would nest without
  // end.
  TzqBarItemLinks* own = AItem->GetItemLinks();
  if (own && own->IsReferencedBy(this)) {
    AErrorText = ResolveResourceString(&zqSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

void TzqBarCustomPopupComponent::Loaded() {
  TzqBarComponent::Loaded();
  // Resolving what was read changes nothing the user made.
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (controller) controller->LockDesignerModified();
  if (FBarManager) FBarManager->LockDesignerModified(true);
  // The scope exit releases both locks in reverse order, even if resolving a name throws.
  auto unlock = ScopeExit([&] {
    if (FBarManager) FBarManager->LockDesignerModified(false, false);
    if (controller) controller->UnLockDesignerModified();
  });
  FItemLinks->ResolveLoadedNames();
}

// ---- TzqBarCustomPopupMenu -----------------------------------------------------------------------

namespace {
// The font is streamed just when the menu has its own; otherwise it is a copy of the manager's
// font and is taken from there again.
bool PopupFontStored(TObject* o) { return static_cast<TzqBarCustomPopupMenu*>(o)->UseOwnFont(); }

const TPropInfo PopupMenuProps[] = {
    QV_PROP_CLASS(TzqBarCustomPopupMenu, BackgroundBitmap, TBitmap),
    QV_PROP_CLASS(TzqBarCustomPopupMenu, BarManager, TzqBarManager),
    QV_PROP_INT(TzqBarCustomPopupMenu, BarSize, 0),
    QV_PROP_CLASS(TzqBarCustomPopupMenu, Font, TFont).WithStored(&PopupFontStored),
    QV_PROP_CLASS(TzqBarCustomPopupComponent, ItemLinks, TzqBarItemLinks),
    QV_PROP_CLASS(TzqBarCustomPopupMenu, ItemOptions, TzqBarItemOptions),
    QV_PROP_BOOL(TzqBarCustomPopupMenu, UseOwnFont, false).NoDefault(),
    QV_PROP_BOOL(TzqBarCustomPopupMenu, UseRecentItems, false),
    QV_PROP_EVENT(TzqBarCustomPopupMenu, OnCloseUp),
    QV_PROP_EVENT(TzqBarCustomPopupMenu, OnPaintBar),
    QV_PROP_EVENT(TzqBarCustomPopupMenu, OnPopup),
};
}  // namespace

QV_CLASS_IMPL(TzqBarCustomPopupMenu, TzqBarCustomPopupComponent)
QV_CLASS_IMPL_PUBLISHED(TzqBarPopupMenu, TzqBarCustomPopupMenu, PopupMenuProps)

TzqBarCustomPopupMenu::TzqBarCustomPopupMenu(TComponent* AOwner) : TzqBarCustomPopupComponent(AOwner) {
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FEditFont = std::make_unique<TFont>();
  FFont = std::make_unique<TFont>();
  // Matches the false default declared for the UseRecentItems property.
  FItemLinks->SetUseRecentItems(false);
  if (FBarManager) FBarManager->AddPopupMenu(this);
  // Hooked last, so nothing earlier in the constructor can reach FontChanged and mark the font as
  // the menu's own.
  FFont->OnChange = TNotifyEvent(this, &TzqBarCustomPopupMenu::FontChanged);
}

TzqBarCustomPopupMenu::~TzqBarCustomPopupMenu() {
  // Loops and handlers that hold the menu see it go.
  ResetLinksToObject(this);
  // The base destructor would hide the window too, but by then this class's members are gone.
  // Hiding it here, with the handlers cleared first, keeps MenuCloseUp and MenuPopup from running
  // on a half-destroyed menu.
  Destroying();
  if (FItemLinks)
    if (auto* menu = dynamic_cast<TCustomzqBarControl*>(FItemLinks->BarControl())) {
      // The window closes without telling a menu that is going.
      if (auto* sub = dynamic_cast<TzqBarSubMenuControl*>(menu)) {
        sub->OnCloseUp = TzqBarCloseUpEvent();
        sub->OnPopup = TNotifyEvent();
      }
      menu->Hide();
    }
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FFont->OnChange = TNotifyEvent();
}

void TzqBarCustomPopupMenu::SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }

void TzqBarCustomPopupMenu::SetBarManager(TzqBarManager* Value) {
  // Null is ignored, so a menu keeps the manager it has until another replaces it. The order below
  // matters: leave the old manager's list while FBarManager still points to it, then switch the
  // item links, then register with the new one.
  if (!Value || Value == FBarManager) return;
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = Value;
  FItemLinks->SetBarManager(Value);
  Value->AddPopupMenu(this);
}

void TzqBarCustomPopupMenu::SetFont(TFont* Value) { FFont->Assign(Value); }

void TzqBarCustomPopupMenu::FontChanged(TObject*) {
  // A change from outside turns the font into the menu's own, while a copy made by
  // ManagerFontChanged is masked by the flag. Editing the font is therefore enough to set
  // UseOwnFont.
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FUseOwnFont) zqBar::MakeEditFont(FEditFont.get(), FFont.get(), FBarManager && FBarManager->Scaled());
}

void TzqBarCustomPopupMenu::ManagerFontChanged() {
  // A menu with its own font ignores the manager's changes.
  if (FUseOwnFont || !FBarManager || !FBarManager->Font()) return;
  FInternalFontChange = true;
  // Reset through a scope exit, so a throwing Assign cannot leave the flag set and hide later user
  // changes.
  auto done = ScopeExit([&] { FInternalFontChange = false; });
  FFont->Assign(FBarManager->Font());
}

void TzqBarCustomPopupMenu::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  // Switching off copies the manager's font back at once. Switching on keeps the current font as
  // the starting point.
  if (!Value) ManagerFontChanged();
}

bool TzqBarCustomPopupMenu::UseRecentItems() const { return FItemLinks->UseRecentItems(); }
void TzqBarCustomPopupMenu::SetUseRecentItems(bool Value) { FItemLinks->SetUseRecentItems(Value); }
TzqBarItemOptions* TzqBarCustomPopupMenu::ItemOptions() const { return FItemLinks->ItemOptions(); }
void TzqBarCustomPopupMenu::SetItemOptions(TzqBarItemOptions* Value) { FItemLinks->ItemOptions()->Assign(Value); }

TzqBarSubMenuControl* TzqBarCustomPopupMenu::SubMenuControl() const {
  // Null while the menu is closed, or when the links are shown by a bar of another kind.
  return FItemLinks ? dynamic_cast<TzqBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
}

void TzqBarCustomPopupMenu::DoCloseUp() { CallNotifyEvent(this, FOnCloseUp); }
void TzqBarCustomPopupMenu::DoPopup() { CallNotifyEvent(this, FOnPopup); }

void TzqBarCustomPopupMenu::DesignerModified() {
  const TComponentState state = ComponentState();
  // Changes made while loading, updating or being destroyed are not edits by the user, so they do
  // not mark the form as modified.
  if (!state.Contains(csDesigning) || state.Contains(csLoading) || state.Contains(csDestroying) ||
      state.Contains(csUpdating))
    return;
  if (TzqBarDesignController* controller = zqBar::SharedDesignController())
    controller->DesignerModified(dynamic_cast<TCustomForm*>(Owner()));
}

void TzqBarCustomPopupMenu::DoPaintBar(TCanvas* ACanvas, const TRect& R) {
  if (FOnPaintBar) FOnPaintBar(this, ACanvas, R);
}

void TzqBarCustomPopupMenu::MenuPopup(TObject*) {
  // Set before the user's handler runs, so the handler already sees the menu as open.
  // RunOwnMessageLoop depends on this flag to keep going.
  FPopupMenuVisible = true;
  DoPopup();
}

void TzqBarCustomPopupMenu::MenuCloseUp(TObject*, TzqBarCloseUpReason AReason) {
  // Cleared before the handlers, so the message loop ends even if one of them throws or opens a
  // dialog. OnCloseUp may free the menu, which is why the second event is fired after a check.
  FPopupMenuVisible = false;
  TPopupAlive alive(this);
  DoCloseUp();
  if (alive && FOnCloseUpEx) FOnCloseUpEx(this, AReason);
}

void TzqBarCustomPopupMenu::CloseActiveChainFor() {
  auto* active = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  // The current bar pointer is checked against the live bars before it is used.
  if (!active || !zqBar::IsLiveBarControl(active)) return;
  TzqBarManager* manager = active->BarManager();
  bool usable =
      active->HandleAllocated() && (IsWindowEnabled(active->Handle()) || (manager && manager->IsCustomizing()));
  // An open chain is cancelled when its window can take input, or is being customized, and the
  // focus lies elsewhere. If the focus is inside the chain it stays open.
  if (usable && !FocusInBarChain(active, GetFocus())) active->HideAll(bcrCancel);
}

void TzqBarCustomPopupMenu::Popup(Integer X, Integer Y) {
  // A menu that already has a window is not opened a second time.
  if (!FItemLinks || FItemLinks->BarControl()) return;
  TPopupAlive alive(this);
  // A menu dropped down from an item of a bar opens inside that bar's chain:
  // cancelling modes or closing the chain there would free its own opener.
  if (!FOwnerItemControl) {
    zqBar::CancelActiveFormModes();
    if (!alive) return;
    // Whatever holds the mouse capture is told to cancel and then loses it, so the new menu gets
    // the mouse. During customizing the capture is left alone.
    if (!(FBarManager && FBarManager->IsCustomizing()))
      if (HWND capture = GetCapture()) {
        SendMessage(capture, CM_CANCELMODE, 0, 0);
        ReleaseCapture();
      }
    if (!alive) return;
    if (!FOwnerControl) CloseActiveChainFor();
  }
  // The cancel steps above can run foreign code that frees this menu or opens it itself, so both
  // conditions are tested again before a window is made.
  if (!alive || FItemLinks->BarControl()) return;

  TzqBarSubMenuControl* menu = CreateSubMenuControl();
  menu->SetItemLinks(FItemLinks.get());
  // X and Y place the window; the size stays what the control was created with.
  menu->SetBounds(X, Y, menu->Width(), menu->Height());
  // Joining the opener's bar makes the menu a child in that chain.
  if (FOwnerItemControl && FOwnerItemControl->Parent()) menu->SetParentBar(FOwnerItemControl->Parent());
  if (FOwnerBounds) menu->SetOwnerBounds(*FOwnerBounds);
  menu->SetOwnerControl(FOwnerControl);
  menu->SetOwnerWidth(FOwnerWidth);
  menu->SetOwnerHeight(FOwnerHeight);
  menu->SetMinWidth(FMinWidth);
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
    menu->SetParentWnd(owner->Handle());
  // The handlers are connected before Show, since FPopupMenuVisible is set through OnPopup.
  menu->OnCloseUp = TzqBarCloseUpEvent(this, &TzqBarCustomPopupMenu::MenuCloseUp);
  menu->OnPopup = TNotifyEvent(this, &TzqBarCustomPopupMenu::MenuPopup);
  menu->SetShowAnimation(FShowAnimation);
  {
    TPopupAlive menuAlive(menu);
    // If Show throws, the window is cancelled and closed, provided it still exists, and the
    // exception goes on to the caller.
    auto undo = ScopeFail([&] {
      if (menuAlive) menu->HideAll(bcrCancel);
    });
    menu->Show();
  }
  // If the menu has closed again during Show, FPopupMenuVisible is already false and the loop
  // returns without reading a message.
  if (alive && FUseOwnMessageLoop) RunOwnMessageLoop();
}

// Runs until the menu closes. The loop's rules: a quit ends it and is posted
// again for the caller's loop; a message read once the menu is gone goes
// back to its window; commands sent to windows meanwhile are dropped.
void TzqBarCustomPopupMenu::RunOwnMessageLoop() {
  TPopupAlive alive(this);
  FInOwnMessageLoop = true;
  auto done = ScopeExit([&] {
    // The menu may be freed while its own loop runs, so the flag is written just when it survived.
    if (alive) FInOwnMessageLoop = false;
  });
  MSG msg{};
  while (alive && FPopupMenuVisible) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage returns -1 on error, when msg holds nothing usable, and 0 for a quit.
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(Integer(msg.wParam));
      break;
    }
    // Waiting in GetMessage also delivers sent messages, and those can close the menu. The state
    // is therefore tested again after the wait as well as in the loop condition.
    if (!alive || !FPopupMenuVisible) {
      PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    if (msg.message == WM_COMMAND) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void TzqBarCustomPopupMenu::PopupEx(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight,
                                    bool AShowAnimation, const TRect* AOwnerBounds, bool AUseOwnMessageLoop,
                                    TWinControl* AOwnerControl) {
  // The arguments travel to Popup through fields, which hold for this one showing.
  // FOwnerItemControl is not among them and is left as it was.
  FOwnerWidth = AOwnerWidth;
  FOwnerHeight = AOwnerHeight;
  FShowAnimation = AShowAnimation;
  if (AOwnerBounds) {
    // The rectangle is copied, so FOwnerBounds does not depend on the caller's storage.
    FOwnerBoundsValue = *AOwnerBounds;
    FOwnerBounds = &FOwnerBoundsValue;
  } else {
    FOwnerBounds = nullptr;
  }
  FUseOwnMessageLoop = AUseOwnMessageLoop;
  FOwnerControl = AOwnerControl;
  TPopupAlive alive(this);
  // Puts back the values a plain Popup call uses: own message loop, animation, no owner control or
  // bounds. It also runs after an exception, but is skipped if the menu was freed while it was
  // open.
  auto restore = ScopeExit([&] {
    if (!alive) return;
    FUseOwnMessageLoop = true;
    FOwnerControl = nullptr;
    FOwnerWidth = 0;
    FOwnerHeight = 0;
    FShowAnimation = true;
    FOwnerBounds = nullptr;
  });
  Popup(X, Y);
}

void TzqBarCustomPopupMenu::PopupFromCursorPos() {
  POINT p{};
  GetCursorPos(&p);
  Popup(p.X, p.Y);
}

bool TzqBarCustomPopupMenu::IsShortCut(TMessage& Message) {
  TShortCut shortCut = zqBar::ShortCutFromKeyData(Word(Message.WParam), Message.LParam);
  // A value of 0 means the keys form no shortcut, so the items are not asked.
  return shortCut != 0 && FItemLinks && FItemLinks->HandleShortCut(shortCut);
}

// ---- TzqBarPopupMenuLink -------------------------------------------------------------------------

namespace {
const TPropInfo PopupMenuLinkProps[] = {
    QV_PROP_CLASS(TzqBarPopupMenuLink, Control, TControl),
    QV_PROP_CLASS(TzqBarPopupMenuLink, PopupMenu, TzqBarPopupMenu),
    QV_PROP_BOOL(TzqBarPopupMenuLink, ProcessChildren, true),
    QV_PROP_EVENT(TzqBarPopupMenuLink, OnAction),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarPopupMenuLink, TCollectionItem, PopupMenuLinkProps)
QV_CLASS_IMPL(TzqBarPopupMenuLinks, TCollection)

TzqBarPopupMenuLink::TzqBarPopupMenuLink(TCollection* Collection) : TCollectionItem(Collection) {}

TzqBarPopupMenuLink::~TzqBarPopupMenuLink() {
  ResetLinksToObject(this);
  // Unhooks the control, which would otherwise keep calling a window procedure on a freed link.
  RestoreControl();
}

TzqBarManager* TzqBarPopupMenuLink::BarManager() const {
  auto* links = dynamic_cast<TzqBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TzqBarPopupMenuLink::RestoreControl() {
  if (!FControl) return;
  FControl->SetWindowProc(FPrevWindowProc);
  // The context handler is ours just while a WM_CONTEXTMENU is being processed. Outside that time
  // the control's handler is left untouched.
  if (FContextPopupInstalled) FControl->SetOnContextPopup(FPrevContextPopup);
  FContextPopupInstalled = false;
  FPrevWindowProc = TWndMethod();
  FControl = nullptr;
}

void TzqBarPopupMenuLink::ForgetControl() {
  // Used for a control that is going away: the pointers are dropped without writing to the
  // control, unlike in RestoreControl.
  FControl = nullptr;
  FPrevWindowProc = TWndMethod();
  FPrevContextPopup = TContextPopupEvent();
  FContextPopupInstalled = false;
}

void TzqBarPopupMenuLink::SetControl(TControl* Value) {
  TzqBarManager* manager = BarManager();
  // A control outside the manager's owner is refused and clears the link. While loading this test
  // is skipped.
  if (Value && manager && !manager->ComponentState().Contains(csLoading) &&
      !zqBar::IsControlInManagerOwner(manager, Value))
    Value = nullptr;
  if (Value == FControl) return;
  RestoreControl();
  FControl = Value;
  if (!FControl) return;
  // Asks for notice of the control's removal on the manager's behalf, so that ComponentRemoved can
  // drop the pointer.
  if (manager) FControl->FreeNotification(manager);
  FPrevWindowProc = FControl->WindowProc();
  FControl->SetWindowProc(TWndMethod(this, &TzqBarPopupMenuLink::LinkWndProc));
}

void TzqBarPopupMenuLink::LinkWndProc(TMessage& Message) {
  // Copies are taken because handling the message may free the link or change its control.
  TControl* control = FControl;
  TWndMethod previous = FPrevWindowProc;
  bool designing = control && control->ComponentState().Contains(csDesigning);
  // Everything but a first WM_CONTEXTMENU at run time passes straight through. One that arrives
  // while the handler is installed passes too; installing again would save LinkContextPopup as its
  // own predecessor and recurse.
  if (Message.Msg != WM_CONTEXTMENU || designing || FContextPopupInstalled) {
    if (previous) previous(Message);
    return;
  }
  // The control's own handler stays first; the link only answers what it leaves.
  FPrevContextPopup = control->OnContextPopup();
  control->SetOnContextPopup(TContextPopupEvent(this, &TzqBarPopupMenuLink::LinkContextPopup));
  FContextPopupInstalled = true;
  TcxObjectLink* controlAlive = CreateObjectLink(control);
  TcxObjectLink* linkAlive = CreateObjectLink(this);
  auto restore = ScopeExit([&] {
    // If SetControl or the destructor ran meanwhile, RestoreControl has already put the handler
    // back and cleared the flag, so it is not written twice. The control must also still exist and
    // still be the linked one.
    if (linkAlive->Ref && FContextPopupInstalled) {
      FContextPopupInstalled = false;
      if (controlAlive->Ref && FControl == control) control->SetOnContextPopup(FPrevContextPopup);
    }
    DestroyObjectLink(linkAlive);
    DestroyObjectLink(controlAlive);
  });
  if (previous) previous(Message);
}

void TzqBarPopupMenuLink::LinkContextPopup(TObject* Sender, TPoint MousePos, bool& Handled) {
  if (FPrevContextPopup) {
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    FPrevContextPopup(Sender, MousePos, Handled);
    // Stop if the earlier handler freed this link or answered the request itself.
    if (!alive->Ref || Handled) return;
  }
  if (!FControl) return;
  bool childThere = false;
  // The position (-1, -1) marks a request from the keyboard, for which no child is looked up.
  if (auto* win = dynamic_cast<TWinControl*>(FControl); win && !(MousePos.X == -1 && MousePos.Y == -1))
    childThere = win->ControlAtPos(MousePos, false, true) != nullptr;
  // With ProcessChildren off, a click on a child control is left to that child, while a click on
  // the bare surface or a keyboard request still opens the menu.
  if (FProcessChildren || !childThere) {
    HWND wnd = nullptr;
    if (auto* win = dynamic_cast<TWinControl*>(FControl); win && win->HandleAllocated()) wnd = win->Handle();
    Handled = DoAction(wnd, MousePos);
  }
}

bool TzqBarPopupMenuLink::AllowsPopup(Integer& X, Integer& Y, bool AClickedByMouse) {
  // The handler starts from whether a menu is assigned and may change the answer, the coordinates
  // or the menu itself. Both its consent and a menu are required at the end, so allowing a popup
  // without a menu still gives false.
  bool allow = FPopupMenu != nullptr;
  if (FOnAction) {
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    FOnAction(this, X, Y, AClickedByMouse, allow);
    if (!alive->Ref) return false;
  }
  return allow && FPopupMenu;
}

bool TzqBarPopupMenuLink::DoAction(HWND, const TPoint& AClientPos) {
  Integer x = AClientPos.X, y = AClientPos.Y;
  // Decided before the handler can move the coordinates, so the event gets the true origin of the
  // request.
  bool byMouse = !(x == -1 && y == -1);
  // The control is tested after AllowsPopup, since the handler may have cleared it.
  if (!AllowsPopup(x, y, byMouse) || !FControl) return false;
  // The handler works in client coordinates and the menu needs screen ones: for a control at
  // screen (100, 200), client (10, 20) opens at (110, 220).
  TPoint p = FControl->ClientToScreen(TPoint{x, y});
  // The menu runs its own message loop here, so the call returns after it has closed.
  FPopupMenu->PopupEx(p.X, p.Y, 0, 0, true, nullptr, true, dynamic_cast<TWinControl*>(FControl));
  return true;
}

bool TzqBarPopupMenuLink::ExecuteShortCut(TShortCut AShortCut) {
  Integer x = -1, y = -1;
  // OnAction is asked for shortcuts as well, with (-1, -1) and not by mouse, so a handler that
  // refuses the popup also blocks its shortcuts.
  if (!AllowsPopup(x, y, false)) return false;
  return FPopupMenu->ItemLinks() && FPopupMenu->ItemLinks()->HandleShortCut(AShortCut);
}

void TzqBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TzqBarPopupMenuLink*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Control and menu are looked up by name under this link's own manager's owner rather than
  // copied as pointers. Copying from Form1 to Form2 thus binds to Form2's Edit1; a name not found
  // there leaves null.
  TzqBarManager* manager = BarManager();
  TComponent* root = manager ? manager->TComponent::Owner() : nullptr;
  TControl* control = nullptr;
  TzqBarPopupMenu* menu = nullptr;
  if (root && source->FControl) control = dynamic_cast<TControl*>(root->FindComponent(source->FControl->Name()));
  if (root && source->FPopupMenu)
    menu = dynamic_cast<TzqBarPopupMenu*>(root->FindComponent(source->FPopupMenu->Name()));
  SetControl(control);
  SetPopupMenu(menu);
  FProcessChildren = source->FProcessChildren;
}

// ---- TzqBarPopupMenuLinks ------------------------------------------------------------------------

TzqBarPopupMenuLinks::TzqBarPopupMenuLinks(TzqBarManager* ABarManager)
    : TCollection(TzqBarPopupMenuLink::StaticClass()), FBarManager(ABarManager) {}

TPersistent* TzqBarPopupMenuLinks::GetOwner() { return FBarManager; }

namespace {
// The link for a control: its own, else the first one that processes
// children and whose control holds it.
TzqBarPopupMenuLink* PopupLinkForControl(TzqBarPopupMenuLinks* ALinks, TControl* AControl, HWND AWnd, bool AByWindow) {
  // An exact match goes first and ignores ProcessChildren. With a panel's link at 0 and a link for
  // an edit inside it at 1, a click on the edit gets link 1.
  for (Integer i = 0; i < ALinks->Count(); ++i)
    if (ALinks->Items(i)->Control() && ALinks->Items(i)->Control() == AControl) return ALinks->Items(i);
  for (Integer i = 0; i < ALinks->Count(); ++i) {
    TzqBarPopupMenuLink* link = ALinks->Items(i);
    if (!link->ProcessChildren() || !link->Control()) continue;
    // Context requests compare by window, which also finds a window that has no control object of
    // its own; shortcuts compare by control.
    if (AByWindow) {
      if (zqBar::IsWindowInControl(dynamic_cast<TWinControl*>(link->Control()), AWnd)) return link;
    } else if (AControl && zqBar::ContainsControl(link->Control(), AControl)) {
      return link;
    }
  }
  return nullptr;
}
}  // namespace

bool TzqBarPopupMenuLinks::DoAction(TControl* AControl, HWND AWnd, const TPoint& AScreenPos) {
  if (FBarManager && FBarManager->Designing()) return false;
  // The search starts at this manager and climbs through its parents. The first link found
  // decides, and its refusal ends the search.
  for (TzqBarManager* m = FBarManager; m; m = m->ParentBarManager()) {
    TzqBarPopupMenuLinks* links = m->PopupMenuLinks();
    if (!links) continue;
    if (TzqBarPopupMenuLink* link = PopupLinkForControl(links, AControl, AWnd, true)) {
      TPoint p = AScreenPos;
      // Links expect client coordinates, but the keyboard mark (-1, -1) must stay unconverted or
      // it would look like a mouse position.
      if (!(p.X == -1 && p.Y == -1) && link->Control()) p = link->Control()->ScreenToClient(p);
      HWND wnd = nullptr;
      if (auto* win = dynamic_cast<TWinControl*>(link->Control()); win && win->HandleAllocated()) wnd = win->Handle();
      return link->DoAction(wnd, p);
    }
  }
  return false;
}

bool TzqBarPopupMenuLinks::ExecuteShortCut(TControl* AControl, TShortCut AShortCut) {
  for (TzqBarManager* m = FBarManager; m; m = m->ParentBarManager()) {
    TzqBarPopupMenuLinks* links = m->PopupMenuLinks();
    if (!links) continue;
    if (TzqBarPopupMenuLink* link = PopupLinkForControl(links, AControl, nullptr, false))
      if (link->ExecuteShortCut(AShortCut)) return true;
  }
  return false;
}

void TzqBarPopupMenuLinks::ComponentRemoved(TComponent* AComponent) {
  if (!AComponent) return;
  for (Integer i = 0; i < Count(); ++i) {
    TzqBarPopupMenuLink* link = Items(i);
    // The loop goes on after a match, because several links may share one menu. A removed control
    // is forgotten rather than restored.
    if (static_cast<TComponent*>(link->Control()) == AComponent) link->ForgetControl();
    if (static_cast<TComponent*>(link->PopupMenu()) == AComponent) link->SetPopupMenu(nullptr);
  }
}

// ---- internal menus ------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarInternalSubMenuControl, TzqBarSubMenuControl)
QV_CLASS_IMPL(TzqBarCustomizingPopup, TzqBarInternalSubMenuControl)

TzqBarInternalSubMenuControl::TzqBarInternalSubMenuControl(TComponent* AOwner) : TzqBarSubMenuControl(AOwner) {
  // The control owns the links it shows, while a popup component's window borrows them from the
  // component.
  FOwnLinks = std::make_unique<TzqBarSubMenuControlItemLinks>(BarManager(), this);
  FOwnLinks->SetInternal(true);
  SetItemLinks(FOwnLinks.get());
}

TzqBarInternalSubMenuControl::~TzqBarInternalSubMenuControl() {
  // The window goes first; the links it showed go with the object.
  if (HandleAllocated()) DestroyHandle();
  // Detached before they are freed, so the base destructor does not find a pointer to dead links.
  SetItemLinks(nullptr);
  FOwnLinks.reset();
}

TzqBarCustomizingPopup::TzqBarCustomizingPopup(TComponent* AOwner) : TzqBarInternalSubMenuControl(AOwner) {
  FShowAnimation = false;
}

void TzqBarCustomizingPopup::StartShowing() {
  // Not even the fade that other menus use: the popup answers a click at once.
  FMenuAnimations = maNone;
  TzqBarInternalSubMenuControl::StartShowing();
}

void TzqBarCustomizingPopup::DoShowCustomizingPopup() {
  TzqBarManager* manager = BarManager();
  // The handler receives the popup's links, so it can work on what the popup holds.
  if (manager && manager->OnShowCustomizingPopup()) manager->OnShowCustomizingPopup()(manager, ItemLinks());
}

// ---- unit routines -------------------------------------------------------------------------------

namespace zqBar {

bool IsAnyPopupMenuShowing() {
  TzqBarManagerList* list = BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i) {
    TzqBarManager* m = list->GetBarManager(i);
    // Managers being destroyed are skipped, as their menu lists may be in the middle of teardown.
    if (!m || m->IsDestroying()) continue;
    for (Integer j = 0; j < m->PopupMenuCount(); ++j)
      if (TzqBarCustomPopupMenu* menu = m->PopupMenus(j); menu && menu->Visible()) return true;
  }
  return false;
}

TWinControl* FindOwningPopupWindow(TWinControl* AControl, bool AThroughBars) {
  if (!AControl || !AControl->HandleAllocated() || AControl->ComponentState().Contains(csDestroying)) return nullptr;
  HWND start = AControl->Handle(), wnd = start;
  // Climbs from child windows to their top-level window. With AThroughBars it then jumps from a
  // submenu to the control that opened it and climbs again, so a menu opened from a button in a
  // popup window leads to that window. The count of 1000 stops a circular owner chain.
  for (Integer guard = 0; wnd && guard < 1000; ++guard) {
    if (GetWindowLongPtr(wnd, GWL_STYLE) & WS_CHILD) {
      wnd = GetParent(wnd);
      continue;
    }
    if (!AThroughBars) break;
    auto* menu = dynamic_cast<TzqBarSubMenuControl*>(FrameworkControlAtWindow(wnd));
    TWinControl* owner = menu ? menu->OwnerControl() : nullptr;
    if (!owner || !owner->HandleAllocated()) break;
    wnd = owner->Handle();
  }
  // A control that is itself the top window gets null, because a window does not own itself.
  if (!wnd || wnd == start) return nullptr;
  return dynamic_cast<TcxCustomPopupWindow*>(FrameworkControlAtWindow(wnd));
}

IzqBarLinksOwner* QueryLinksOwner(TObject* AObject) { return dynamic_cast<IzqBarLinksOwner*>(AObject); }

TzqBarItemLinks* LinksOfOwner(TObject* AObject) {
  // A null object or one without links gives null, since dynamic_cast passes null through.
  IzqBarLinksOwner* owner = QueryLinksOwner(AObject);
  return owner ? owner->GetItemLinks() : nullptr;
}

}  // namespace zqBar
