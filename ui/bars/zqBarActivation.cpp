/*
 * Brings window messages of forms to the bar managers concerned and keeps floating toolbars, open
 * menus and popups in step with the activation of those forms. DispatchWindowMessage picks the
 * manager that serves a window and passes state messages on to managers hosted inside it;
 * HandleOwnerWindowMessage then sorts by message. Activation, hiding and showing meet in
 * SetMainFormActive, whose flag FMainFormActive drops repeated news before
 * UpdateFloatingBarsVisibility acts. Those steps send window messages themselves, so bits in
 * FInternalState mark what is under way and keep handlers from entering again. Help requests,
 * system settings and off-screen toolbars take the same route.
 */
#include "ui/bars/zqBarActivation.h"

#include <vector>

#include "core/ScopeGuard.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxContainer.h"

namespace {

bool IsChildWindow(HWND AWnd) { return AWnd && (GetWindowLong(AWnd, GWL_STYLE) & WS_CHILD); }

// Checks HandleAllocated first because asking a control for its Handle would create the window.
// Nil is a normal answer, and callers have to allow for it.
HWND TopLevelFormHandle(TzqBarManager* AManager) {
  TCustomForm* form = zqBar::FormOfManager(AManager, fkTopLevel);
  return form && form->HandleAllocated() ? form->Handle() : nullptr;
}

// The stored pointer may outlast its bar, so IsLiveBarControl has to pass before anything is
// called on it. Code here reads the current bar through this function for that reason.
TCustomzqBarControl* LiveCurrentBar() {
  auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  return bar && zqBar::IsLiveBarControl(bar) ? bar : nullptr;
}

// The window of a floating toolbar; nil for docked or hidden ones.
TzqBarControl* FloatingWindowOf(TzqBar* ABar) {
  if (ABar->DockingStyle() != dsNone) return nullptr;
  TzqBarControl* window = ABar->BarControl();
  return window && window->HandleAllocated() ? window : nullptr;
}

// A copy, because a handler called during the loop may create or free managers and shift the list.
// Pair it with IsStillManager, since the copied pointers can go stale.
std::vector<TzqBarManager*> ManagerSnapshot() {
  std::vector<TzqBarManager*> result;
  TzqBarManagerList* list = zqBar::BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i) result.push_back(list->GetBarManager(i));
  return result;
}

bool IsStillManager(TzqBarManager* AManager) {
  TzqBarManagerList* list = zqBar::BarManagerList();
  // IndexOf compares addresses only, so it must come before IsDestroying: a manager already freed
  // is not in the list and is not dereferenced.
  return list && list->IndexOf(AManager) >= 0 && !AManager->IsDestroying();
}

// A menu of this manager is open.
TCustomzqBarControl* OpenMenuOf(TzqBarManager* AManager) {
  TCustomzqBarControl* bar = LiveCurrentBar();
  return bar && bar->BarManager() == AManager ? bar : nullptr;
}

void CloseMenus(TCustomzqBarControl* ABar) {
  if (ABar) zqBar::RootBarControl(ABar)->HideAll(bcrCancel);
}

TRect WindowRectOf(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

bool IsFrameworkForm(HWND AWnd) { return dynamic_cast<TCustomForm*>(FindControl(AWnd)) != nullptr; }

TWinControl* CustomizationWindow() {
  return zqBar::CustomizationFormInstance ? dynamic_cast<TWinControl*>(zqBar::CustomizationFormInstance()) : nullptr;
}

bool IsCustomizationWindowOfCustomizingManager(HWND AWnd) {
  TWinControl* form = CustomizationWindow();
  TzqBarManagerList* managers = zqBar::BarManagerList();
  return form && form->HandleAllocated() && form->Handle() == AWnd && managers && managers->CustomizingBarManager();
}

}  // namespace

namespace zqBar {

void DispatchWindowMessage(UINT AMsg, WPARAM AWParam, LPARAM ALParam, HWND AWnd) {
  if (!AWnd) return;
  if (AMsg == WM_ACTIVATE) {
    HWND other = reinterpret_cast<HWND>(ALParam);
    // Activation moving between a window and its own parent says nothing of the form.
    if (other && (GetParent(AWnd) == other || GetParent(other) == AWnd) && !IsForeignProcessWindow(AWnd) &&
        !IsForeignProcessWindow(other))
      return;
  }
  HWND target = AWnd;
  // While a bar is current, its manager answers help whichever window got the message. The target
  // is redirected only if the form around AWnd is served by another manager or by none.
  if (AMsg == WM_HELP)
    if (TzqBarManager* active = CurrentBarManager()) {
      TCustomForm* form = FindFormOfControl(FrameworkControlAtWindow(AWnd), fkNearest);
      if (!(form && form->HandleAllocated() && ManagerByWindow(form->Handle()) == active)) {
        TCustomForm* nearest = FormOfManager(active, fkNearest);
        if (nearest && nearest->HandleAllocated()) target = nearest->Handle();
      }
    }
  TzqBarManager* served = ManagerByWindow(target);
  // The activation of a window without a manager goes to the manager of its visible parent. The
  // target changes along with it, so that manager and the child managers are told of the parent's
  // window.
  if (!served && AMsg == WM_ACTIVATE) {
    HWND parent = GetParent(target);
    if (parent && IsWindowVisible(parent)) {
      served = ManagerByWindow(parent);
      if (served) target = parent;
    }
  }
  if (served) served->HandleOwnerWindowMessage(target, AMsg, AWParam, ALParam);
  if (TzqBarManager::IsStateMessage(AMsg)) DispatchToChildManagers(target, AMsg, AWParam, ALParam, served);
}

// Reaches managers whose owner lies inside the window without being that window. Each one is
// checked again right before its turn, as an earlier handler may have ended it.
void DispatchToChildManagers(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam, TzqBarManager* AServed) {
  for (TzqBarManager* m : ManagerSnapshot()) {
    if (m == AServed || !IsStillManager(m)) continue;
    TWinControl* owner = m->Owner();
    if (!owner || !owner->HandleAllocated() || !FormOfManager(m, fkTopLevel)) continue;
    if (owner->Handle() == AWnd || !IsManagerWindow(m, AWnd)) continue;
    m->HandleOwnerWindowMessage(AWnd, AMsg, AWParam, ALParam);
  }
}

TzqBarManager* CurrentBarManager() {
  TCustomzqBarControl* bar = LiveCurrentBar();
  return bar ? bar->BarManager() : nullptr;
}

bool IsCurrentBarControlUsable() {
  TCustomzqBarControl* bar = LiveCurrentBar();
  return bar && bar->IsBarWindowEnabled();
}

TCustomzqBarControl* RootBarControl(TCustomzqBarControl* ABarControl) {
  TCustomzqBarControl* bar = ABarControl;
  while (bar && !bar->State().Contains(bsDestroying) && bar->ParentBar()) {
    // A standalone popup opened from a toolbar is a root of its own. With toolbar, popup and
    // submenu in a chain, the climb from the submenu reaches the popup and stops; a popup opened
    // from another standalone popup climbs on.
    if (bar->IsStandalonePopup() && !bar->ParentBar()->IsStandalonePopup()) break;
    bar = bar->ParentBar();
  }
  return bar;
}

TCustomzqBarControl* RootToolbarOf(TCustomzqBarControl* ABarControl) {
  TCustomzqBarControl* bar = RootBarControl(ABarControl);
  return bar && bar->Kind() != bkSubMenu ? bar : nullptr;
}

TCustomzqBarControl* RootBarOfItemControl(TzqBarItemControl* AControl) {
  return AControl ? RootBarControl(AControl->Parent()) : nullptr;
}

TCustomzqBarControl* RootToolbarOfItemControl(TzqBarItemControl* AControl) {
  return AControl ? RootToolbarOf(AControl->Parent()) : nullptr;
}

// Gives the visible main menu window of the manager that serves AWnd; nil if there is no manager,
// no main menu, or its window is not on screen.
TCustomzqBarControl* RootBarOfWindow(HWND AWnd) {
  TzqBarManager* manager = ManagerByWindow(AWnd);
  TzqBar* menu = manager ? manager->MainMenuBar() : nullptr;
  TzqBarControl* window = menu && menu->Visible() ? menu->BarControl() : nullptr;
  return window && window->HandleAllocated() && IsWindowVisible(window->Handle()) ? window : nullptr;
}

TRect ItemControlScreenBounds(TzqBarItemControl* AControl) {
  TCustomzqBarControl* bar = AControl ? AControl->Parent() : nullptr;
  if (!bar || !bar->HandleAllocated() || !AControl->ViewInfo()) return TRect{};
  TRect r = AControl->ViewInfo()->Bounds();
  POINT topLeft{r.Left, r.Top}, bottomRight{r.Right, r.Bottom};
  ClientToScreen(bar->Handle(), &topLeft);
  ClientToScreen(bar->Handle(), &bottomRight);
  return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void RepaintControlIfAny(TzqBarItemControl* AControl) {
  if (AControl) AControl->Repaint();
}

}  // namespace zqBar

// ---- the manager's side ----

bool TzqBarManager::IsStateMessage(UINT AMsg) {
  switch (AMsg) {
    case WM_ACTIVATE:
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_ACTIVATEAPP:
    case WM_CHILDACTIVATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_SYSCOMMAND:
    case WM_MDIACTIVATE: return true;
    default: return false;
  }
}

void TzqBarManager::HandleOwnerWindowMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  TWinControl* owner = Owner();
  if (!owner || !FBars) return;
  // A window that goes with its form takes the user's layout with it into the
  // stores. The customization form's own manager follows none of its states.
  if (IsDestroying() || owner->ComponentState().Contains(csDestroying) || owner == CustomizationWindow()) {
    // WM_DESTROY also comes when a living control merely recreates its window, so it counts only
    // together with csDestroying, and only for the owner's own window.
    if (AMsg == WM_DESTROY && owner->ComponentState().Contains(csDestroying) && owner->HandleAllocated() &&
        AWnd == owner->Handle())
      SaveLayoutWithOwner();
    return;
  }
  if (!FBars) return;
  switch (AMsg) {
    case WM_ACTIVATE:
      HandleActivate(LOWORD(AWParam), HIWORD(AWParam) != 0, reinterpret_cast<HWND>(ALParam), AWnd);
      break;
    case WM_SYSCOLORCHANGE: HandleSysColorChange(); break;
    case WM_SETTINGCHANGE: HandleSettingChange(AWParam); break;
    case WM_ACTIVATEAPP: HandleActivateApp(AWParam != 0); break;
    case WM_CHILDACTIVATE: SetMainFormActive(true, true, nullptr); break;
    case WM_WINDOWPOSCHANGING: HandleWindowPosChanging(ALParam); break;
    case WM_WINDOWPOSCHANGED: HandleWindowPosChanged(AWnd, ALParam); break;
    case WM_SYSCOMMAND: HandleSysCommand(AWParam); break;
    // The lParam names the MDI child being activated; a child that gets the message for another
    // one is losing the activation.
    case WM_MDIACTIVATE: SetMainFormActive(reinterpret_cast<HWND>(ALParam) == AWnd, false, nullptr); break;
    case WM_CREATE: HandleOwnerCreate(); break;
    case WM_CANCELMODE: HandleCancelMode(); break;
    case WM_ENABLE:
      // A modal window disabled the form: the mouse resting on it sends no leave.
      if (!AWParam && AWnd == TopLevelFormHandle(this)) EndHotStates();
      break;
    case WM_HELP: HandleHelp(ALParam); break;
    case WM_DISPLAYCHANGE: KeepFloatingBarsOnScreen(); break;
    default: break;
  }
}

bool TzqBarManager::IsInMDIChildForm() const {
  TCustomForm* master = zqBar::FormOfManager(const_cast<TzqBarManager*>(this), fkMaster);
  return master && master->FormStyle() == fsMDIChild;
}

void TzqBarManager::SetMainFormActive(bool AActive, bool AForce, HWND AWnd) {
  // AForce does two things: it lets a repeated state through here, and further on it hides
  // floating toolbars even when FHideFloatingBarsWhenInactive is off.
  if (!AForce && AActive == FMainFormActive) return;
  FMainFormActive = AActive;
  UpdateFloatingBarsVisibility(AActive, AForce, AWnd);
}

void TzqBarManager::HandleActivate(WORD AState, bool, HWND AOther, HWND AWnd) {
  FInternalState.Include(bisFormActivating);
  auto done = ScopeExit([this] { FInternalState.Exclude(bisFormActivating); });
  // Of the MDI children only the active one speaks for the main form.
  if (IsInMDIChildForm()) {
    TCustomForm* master = zqBar::FormOfManager(this, fkMaster);
    if (!master->HandleAllocated() || ActiveMDIChild() != master->Handle()) return;
  }
  HWND top = TopLevelFormHandle(this);
  if (AState == WA_INACTIVE)
    if (auto* bar = dynamic_cast<TCustomzqBarControl*>(FindControl(AOther)); bar && zqBar::IsLiveBarControl(bar)) {
      TzqBarManager* owner = bar->BarManager();
      // Its own toolbar windows take the activation without the form losing it.
      if (!owner || TopLevelFormHandle(owner) == top) return;
    }
  // The window taking over may belong to the item control selected in the open bar. Then the menu
  // stays open and the form's state is left as it was.
  if (TCustomzqBarControl* open = LiveCurrentBar())
    if (TzqBarItemControl* selected = open->SelectedItemControl(); selected && AOther && selected->OwnsWindow(AOther))
      return;
  // A modal window disables the form but must not take its toolbars away. With the flag true and
  // the form disabled, WA_INACTIVE still yields true, which SetMainFormActive sees as no change
  // and drops.
  bool modalUp = FMainFormActive && top && !IsWindowEnabled(top) && !Designing();
  SetMainFormActive(modalUp || AState != WA_INACTIVE || (top && AOther == top), false, AOther);
  // A form disabled by the customization form hands its activation on to it.
  if (!FInternalState.Contains(bisToolbarsVisibleChanging) && AState != WA_INACTIVE && FIsCustomizing && top &&
      !IsWindowEnabled(top))
    if (auto* form = CustomizationWindow();
        form && form->HandleAllocated() && AWnd != form->Handle() && !IsChild(form->Handle(), AWnd))
      SendMessage(form->Handle(), WM_ACTIVATE, AState, reinterpret_cast<LPARAM>(top));
  // A bar left this way is entered afresh by the next move, even one to the unchanged cursor spot.
  if (AState == WA_INACTIVE && AOther != top) EndHotStates();
}

void TzqBarManager::EndHotStates() {
  if (FMouseTrackingBarControl) StopMouseTracking(FMouseTrackingBarControl);
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* window = FBars->Items(i)->BarControl(); window && window->HandleAllocated())
      window->EndHotState();
}

void TzqBarManager::DisableFloatingBars() {
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TzqBarControl* window = FloatingWindowOf(FBars->Items(i));
    // A window already disabled elsewhere is left to whoever disabled it.
    if (!window || !IsWindowEnabled(window->Handle())) continue;
    EnableWindow(window->Handle(), false);
    // Handles are kept instead of toolbar pointers, and just for the windows disabled here, so
    // EnableFloatingBars undoes this much and no more.
    FDisabledFloatingWindows.push_back(window->Handle());
  }
}

void TzqBarManager::EnableFloatingBars() {
  std::vector<HWND> windows;
  // Emptied before the loop: EnableWindow sends messages at once, and a nested call must find
  // nothing left to enable.
  windows.swap(FDisabledFloatingWindows);
  // A toolbar freed or docked meanwhile took its window with it.
  for (HWND wnd : windows)
    if (IsWindow(wnd)) EnableWindow(wnd, true);
}

void TzqBarManager::UpdateFloatingBarsVisibility(bool AActive, bool AForce, HWND AWnd) {
  // Showing and hiding windows below sends activation and position messages that can lead back
  // here; the bit ends that circle.
  if (FInternalState.Contains(bisToolbarsVisibleChanging)) return;
  FInternalState.Include(bisToolbarsVisibleChanging);
  auto done = ScopeExit([this] { FInternalState.Exclude(bisToolbarsVisibleChanging); });
  const bool hides = FHideFloatingBarsWhenInactive || AForce;
  // Toolbars that stay visible only need their frames drawn again for the new state, which
  // SWP_FRAMECHANGED brings about without moving or activating them.
  if (!hides)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TzqBarControl* window = FloatingWindowOf(FBars->Items(i)))
        SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TWinControl* owner = Owner();
  if (AActive) {
    bool showing = false;
    // IsWindowVisible stays true for a minimized form, hence the climb from the owner to the first
    // window that is no child and the IsIconic test there.
    if (owner && owner->HandleAllocated() && IsWindowVisible(owner->Handle())) {
      HWND top = owner->Handle();
      while (IsChildWindow(top)) top = GetParent(top);
      showing = !IsIconic(top);
    }
    if (!showing && !IsInMDIChildForm()) return;
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TzqBar* bar = FBars->Items(i);
      TzqBarControl* window = FloatingWindowOf(bar);
      if (!window || !bar->Visible()) continue;
      window->ShowWithoutActivation();
    }
    return;
  }
  HWND top = TopLevelFormHandle(this);
  if (AWnd && top && zqBar::IsWindowOwnedBy(AWnd, top)) return;
  // Only a menu and a selection of this manager: the activation may be going
  // to the form of another one whose bar is taking it (a click on a combo of
  // another form).
  if (TCustomzqBarControl* open = OpenMenuOf(this))
    if (open->CanReleaseFocus(this, AWnd)) CloseMenus(open);
  // The slots are function pointers that may be unset. Key handling stops if no manager is
  // navigating or if it is this one; another manager's navigation goes on.
  TzqBarKeyboardNavigationSlots& nav = zqBar::KeyboardNavigationSlots();
  TzqBarManager* navigating = nav.SelectedObjectManager ? nav.SelectedObjectManager() : nullptr;
  if (nav.StopKeyboardHandling && (!navigating || navigating == this)) nav.StopKeyboardHandling();
  // The popup would float over the window that took the activation. Hidden
  // floating toolbars take it along too: it hangs from a toolbar of the form.
  CloseQuickPopup();
  if (!hides) return;
  // The activation went to a window of the application that is not one of
  // its forms: a floating toolbar, a popup.
  if (AWnd && !zqBar::IsForeignProcessWindow(AWnd) && !(Application && AWnd == Application->Handle()) &&
      (!IsFrameworkForm(AWnd) || IsCustomizationWindowOfCustomizingManager(AWnd)))
    return;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* window = FloatingWindowOf(FBars->Items(i)); window && window->CanCloseChain())
      ShowWindow(window->Handle(), SW_HIDE);
  // Makes the form draw its caption as inactive. A forced call, as made when the form itself is
  // being hidden, leaves that out.
  if (!AForce && top) SendMessage(top, WM_NCACTIVATE, FALSE, 0);
}

void TzqBarManager::HandleActivateApp(bool AActive) {
  // HandleCancelMode sets this bit while it runs; application messages arriving meanwhile are
  // ignored.
  if (FInternalState.Contains(bisModalActivating)) return;
  if (!AActive) {
    HWND top = TopLevelFormHandle(this);
    // Under a modal window the form is disabled and gets no activation of its own when the
    // application returns. The bit remembers that it was active: leaving sets it and switches the
    // state off, coming back finds it, switches the state on and clears it.
    if (FMainFormActive && top && !IsWindowEnabled(top)) FInternalState.Include(bisWasActive);
    SetMainFormActive(false, false, nullptr);
    CloseMenus(OpenMenuOf(this));
    CloseQuickPopup();
    // The bar is told of a mouse leave by hand, so the selected item does not stay highlighted
    // while another application is in front.
    if (TzqBarItemControl* selected = FSelectedItem;
        selected && selected->Parent() && selected->Parent()->HandleAllocated())
      SendMessage(selected->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
    return;
  }
  if (FInternalState.Contains(bisWasActive)) {
    SetMainFormActive(true, false, nullptr);
    FInternalState.Exclude(bisWasActive);
  }
}

void TzqBarManager::HandleCancelMode() {
  if (TzqBarKeyboardNavigationSlots& nav = zqBar::KeyboardNavigationSlots(); nav.EndKeyTipsWaiting)
    nav.EndKeyTipsWaiting(false);
  FInternalState.Include(bisModalActivating);
  auto done = ScopeExit([this] { FInternalState.Exclude(bisModalActivating); });
  // Bar windows keep their menus open on cancel mode unless they ask otherwise;
  // a cancel mode caused by the library's own disabling of the windows is none.
  if (cxContainer::IsSwitchingWindowsEnabled()) return;
  if (TCustomzqBarControl* open = OpenMenuOf(this); open && open->ClosesWithOtherMenus()) CloseMenus(open);
}

void TzqBarManager::HandleOwnerCreate() {
  if (!FBarRestoringList) return;
  FInternalState.Include(bisHandleCreating);
  {
    auto done = ScopeExit([this] { FInternalState.Exclude(bisHandleCreating); });
    // Docks get their windows before the toolbars are restored into them, and only where the
    // parent already has a window of its own.
    for (Integer i = 0; i < DockControlCount(); ++i) {
      TzqDockControl* dock = GetDockControl(i);
      if (dock && dock->Parent() && dock->Parent()->HandleAllocated()) dock->HandleNeeded();
    }
    // In one update: the rows made for toolbars still to come stay until
    // the last one is back, and those that stay empty go then.
    BeginUpdate();
    // Declared after the outer guard and so destroyed before it: EndUpdate still runs with
    // bisHandleCreating set.
    auto unlock = ScopeExit([this] { EndUpdate(); });
    ShowRestoredBars(nullptr);
  }
  // Toolbars not restored yet stay in the list, which is then kept for a later call. An empty list
  // is dropped, so the next WM_CREATE returns at once.
  if (FBarRestoringList && FBarRestoringList->Count() == 0) FBarRestoringList.reset();
}

void TzqBarManager::HandleSysColorChange() {
  zqBar::ReadScreenColorDepth();
  zqBar::RebuildPatternBrush();
  RefreshBrushes();
  // The shadows are made again for the new screen (their size follows its depth).
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TzqBarControl* window = FloatingWindowOf(FBars->Items(i))) {
      if (TzqBarShadow* shadow = window->Shadow()) shadow->Refresh();
      window->Invalidate();
    }
}

void TzqBarManager::HandleSettingChange(WPARAM AWParam) {
  if (AWParam == SPI_SETNONCLIENTMETRICS)
    ApplySystemFont();
  else if (AWParam == SPI_SETWORKAREA)
    KeepFloatingBarsOnScreen();
}

void TzqBarManager::HandleWindowPosChanging(LPARAM ALParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(ALParam);
  // The changing message comes before the form disappears, and the forced call applies whatever
  // the hide setting says.
  if (pos && (pos->flags & SWP_HIDEWINDOW)) SetMainFormActive(false, true, nullptr);
}

void TzqBarManager::HandleWindowPosChanged(HWND AWnd, LPARAM ALParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(ALParam);
  if (!pos) return;
  // the popup would float where the form's toolbar no longer is
  if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && AWnd == TopLevelFormHandle(this))
    CloseQuickPopup();
  // The customization windows go with the main form when it is hidden or shown.
  if (FIsCustomizing && zqBar::CustomizationFormInstance && zqBar::CustomizationFormInstance()) {
    if (zqBar::UpdateCustomizationFormVisibility) zqBar::UpdateCustomizationFormVisibility(*pos);
    if (HWND editor = zqBar::SubMenuEditorWindow ? zqBar::SubMenuEditorWindow() : nullptr) {
      if (pos->flags & SWP_SHOWWINDOW) ShowWindow(editor, SW_SHOWNOACTIVATE);
      if (pos->flags & SWP_HIDEWINDOW) ShowWindow(editor, SW_HIDE);
    }
  }
  // Counterpart of the hiding in HandleWindowPosChanging, forced in the same way. A form that is
  // an MDI child is left to WM_MDIACTIVATE instead.
  if (!IsInMDIChildForm() && (pos->flags & SWP_SHOWWINDOW)) SetMainFormActive(true, true, nullptr);
}

void TzqBarManager::CloseQuickPopup() {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  // The popup is shared by the managers through the design controller, so it closes only if the
  // bar it hangs from is live and belongs to this manager.
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (!popup || !zqBar::IsLiveBarControl(popup)) return;
  TCustomzqBarControl* parent = popup->ParentBar();
  if (parent && zqBar::IsLiveBarControl(parent) && parent->BarManager() == this) popup->CloseUp();
}

void TzqBarManager::HandleSysCommand(WPARAM AWParam) {
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 counts as
  // SC_CLOSE, 0xF060.
  if (Designing() && (AWParam & 0xFFF0) == SC_CLOSE) CloseMenus(OpenMenuOf(this));
}

// Finds a help context from the open bar if there is one, else from the bar window AWnd and the
// mouse position. AItemControl is set on return only if an item supplied the number; zero means
// there is no context.
Integer TzqBarManager::HelpContextOfRequest(HWND AWnd, const TPoint& AMousePos, TzqBarItemControl*& AItemControl) {
  AItemControl = nullptr;
  TCustomzqBarControl* bar = LiveCurrentBar();
  auto contextOf = [](TzqBarItemControl* c) { return c && c->GetItem() ? c->GetItem()->HelpContext() : 0; };
  if (bar) {
    AItemControl = bar->SelectedItemControl();
    // Up the chain of menus: the item that opened a menu speaks for it.
    for (TCustomzqBarControl* b = bar; contextOf(AItemControl) == 0 && b->ParentBar(); b = b->ParentBar())
      AItemControl = b->ParentBar()->SelectedItemControl();
  } else {
    bar = dynamic_cast<TCustomzqBarControl*>(FindControl(AWnd));
    if (!bar || !zqBar::IsLiveBarControl(bar) || !bar->HandleAllocated()) return 0;
    POINT p = AMousePos;
    ScreenToClient(bar->Handle(), &p);
    AItemControl = bar->ItemAtPos(TPoint{p.X, p.Y});
  }
  if (Integer context = contextOf(AItemControl)) return context;
  // The bar speaks for itself now, and HandleHelp must not place the popup at an item that has no
  // context.
  AItemControl = nullptr;
  return bar->HelpContext();
}

void TzqBarManager::HandleHelp(LPARAM ALParam) {
  const auto* info = reinterpret_cast<const HELPINFO*>(ALParam);
  if (Designing() || !info || info->iContextType != HELPINFO_WINDOW) return;
  TzqBarItemControl* itemControl = nullptr;
  Integer context = HelpContextOfRequest(info->hItemHandle, info->MousePos, itemControl);
  // Taken before CloseMenus, which takes away the windows the bounds are measured against.
  TRect itemBounds = zqBar::ItemControlScreenBounds(itemControl);
  CloseMenus(LiveCurrentBar());
  if (context == 0) return;
  TCustomForm* form = zqBar::FormOfManager(this, fkNearest);
  HWND helpOwner = form && form->HandleAllocated() ? form->Handle() : nullptr;
  const String file = Application ? Application->HelpFile() : String();
  if (!form || !form->BorderIcons().Contains(biHelp)) {
    WinHelp(helpOwner, file.c_str(), HELP_CONTEXT, ULONG_PTR(context));
    return;
  }
  // The position has to be set before the popup is requested. An item from x 100 to 140 gives 120,
  // at its lower edge.
  if (itemControl)
    WinHelp(helpOwner, file.c_str(), HELP_SETPOPUP_POS,
            ULONG_PTR(MAKELPARAM((itemBounds.Left + itemBounds.Right) / 2, itemBounds.Bottom)));
  WinHelp(helpOwner, file.c_str(), HELP_CONTEXTPOPUP, ULONG_PTR(context));
}

void TzqBarManager::KeepFloatingBarsOnScreen() {
  TWinControl* owner = Owner();
  if (!owner || !owner->HandleAllocated()) return;
  TRect ownerRect = WindowRectOf(owner->Handle());
  // The middle of the owner window picks the screen, so toolbars lying on another monitor are
  // drawn over to the owner's.
  TRect area =
      zqBar::DesktopWorkAreaAt(TPoint{(ownerRect.Left + ownerRect.Right) / 2, (ownerRect.Top + ownerRect.Bottom) / 2});
  if (area.Width() <= 0 || area.Height() <= 0) return;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TzqBar* bar = FBars->Items(i);
    if (bar->DockingStyle() != dsNone) continue;
    TzqBarControl* window = FloatingWindowOf(bar);
    TRect r;
    if (window) {
      r = WindowRectOf(window->Handle());
    } else {
      // Without a window the stored position counts, and the frame offsets are added since the
      // stored size covers only the client area.
      r = TRect{bar->FloatLeft(), bar->FloatTop(),
                bar->FloatLeft() + bar->FloatClientWidth() + bar->GetHorzContentOffset(dsNone),
                bar->FloatTop() + bar->FloatClientHeight() + bar->GetVertContentOffset(dsNone)};
    }
    TRect moved = r;
    auto shift = [&](Integer dx, Integer dy) {
      moved.Left += dx;
      moved.Right += dx;
      moved.Top += dy;
      moved.Bottom += dy;
    };
    // Bottom, top, right, left: a rectangle larger than the area keeps its top-left corner inside.
    if (moved.Bottom > area.Bottom) shift(0, area.Bottom - moved.Bottom);
    // Has to follow the bottom test. In an area from 0 to 1000, a toolbar from 50 to 1250 is first
    // moved up to -200, then down to 0, so its top edge stays within reach.
    if (moved.Top < area.Top) shift(0, area.Top - moved.Top);
    if (moved.Right > area.Right) shift(area.Right - moved.Right, 0);
    if (moved.Left < area.Left) shift(area.Left - moved.Left, 0);
    if (moved.Left == r.Left && moved.Top == r.Top) continue;
    if (window) {
      SetWindowPos(window->Handle(), nullptr, moved.Left, moved.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      // The position is adapted to the screen, not edited in the designer, so the setters run
      // under the lock; the guard lifts it even if one of them throws.
      LockDesignerModified(true);
      auto unlock = ScopeExit([this] { LockDesignerModified(false); });
      bar->SetFloatLeft(moved.Left);
      bar->SetFloatTop(moved.Top);
    }
  }
}
