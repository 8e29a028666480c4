#include "ui/bars/zqBarHooks.h"

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarActivation.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/zqHooks.h"

namespace {

constexpr LPARAM KeyUpBit = LPARAM(1) << 31;
constexpr LPARAM PreviousDownBit = LPARAM(1) << 30;
constexpr LPARAM AltDownBit = LPARAM(1) << 29;
constexpr Word VK_PROCESSKEY_CODE = 229;

// Main-thread keyboard state of the hooks.
struct THookState {
  bool Installed = false;
  bool KeyConsumed = false;
  Word ConsumedKey = 0;
  bool InOutsideClick = false;
  // The left press that is closing the open bars, while it closes them.
  bool LeftPressClosing = false;
  TPoint LeftPressPoint;
  bool CaptionButtonCapture = false;
  bool MenuTearOff = false;
  bool OtherProcessActivated = false;
  bool ApplicationActive = true;
};

THookState& HS() {
  static THookState s;
  return s;
}

// The navigation controller answers unless a test or a host puts in its own.
TzqBarKeyboardNavigationSlots ControllerSlots() {
  using namespace zqBar;
  TzqBarKeyboardNavigationSlots s;
  s.NeedsKey = [](Word AKey, TShiftState AShift) {
    TzqBarNavigationController* c = NavigationControllerInstance();
    return c && c->NeedsKey(AKey, AShift);
  };
  s.HandleKey = [](Word AKey, TShiftState AShift) {
    if (TzqBarNavigationController* c = NavigationControllerInstance()) c->HandleKey(AKey, AShift);
  };
  s.HasSelectedObject = [] {
    TzqBarNavigationController* c = NavigationControllerInstance();
    return c && c->SelectedObject() != nullptr;
  };
  s.SelectedObjectManager = []() -> TzqBarManager* {
    TzqBarNavigationController* c = NavigationControllerInstance();
    IzqBarAccessibilityHelper* selected = c ? c->SelectedObject() : nullptr;
    return selected ? selected->GetOwnerBarManager() : nullptr;
  };
  s.IsKeyTipsActive = [] {
    TzqBarNavigationController* c = NavigationControllerInstance();
    return c && (c->IsKeyTipsWaiting() || c->KeyTipsHandlingMode());
  };
  s.IsKeyboardHandling = [] {
    TzqBarNavigationController* c = NavigationControllerInstance();
    return c && (c->NavigationMode() || c->IsKeyTipsWaiting() || c->KeyTipsHandlingMode());
  };
  s.StopKeyboardHandling = [] {
    if (TzqBarNavigationController* c = NavigationControllerInstance()) c->StopKeyboardHandling();
  };
  s.LeaveNavigationMode = [] {
    if (TzqBarNavigationController* c = NavigationControllerInstance()) c->LeaveNavigationMode();
  };
  s.BeginKeyTipsWaiting = [](HWND AWnd) {
    TzqBarNavigationController* c = NavigationControllerInstance();
    IzqBarAccessibilityHelper* root = RootHelperOfWindow(AWnd);
    // Without key tips to show there is nothing to wait for: a wait would
    // end in key-tip handling that swallows Escape and the accelerators.
    IzqBarKeyTipWindowsManager* windows = nullptr;
    if (!c || !root || !root->KeyTipsAvailable(windows)) return false;
    c->BeginKeyTipsWaiting(root);
    return true;
  };
  s.EndKeyTipsWaiting = [](bool AShowKeyTips) {
    TzqBarNavigationController* c = NavigationControllerInstance();
    if (c && c->IsKeyTipsWaiting()) c->EndKeyTipsWaiting(AShowKeyTips);
  };
  s.SelectDefaultObject = [](HWND AWnd) {
    TzqBarNavigationController* c = NavigationControllerInstance();
    IzqBarAccessibilityHelper* root = RootHelperOfWindow(AWnd);
    if (!c || !root) return false;
    c->SelectDefaultObject(root);
    return true;
  };
  return s;
}

TzqBarKeyboardNavigationSlots& Slots() {
  static TzqBarKeyboardNavigationSlots s = ControllerSlots();
  return s;
}

bool IsChildWindow(HWND AWnd) { return AWnd && (GetWindowLong(AWnd, GWL_STYLE) & WS_CHILD); }

bool IsKeyDown(Word AKey) { return GetAsyncKeyState(AKey) < 0; }

TShiftState CurrentShift() { return KeyboardStateToShiftState(); }

void Consume(Word AKey) {
  HS().KeyConsumed = true;
  HS().ConsumedKey = AKey;
}

TCustomzqBarControl* ActiveBarControl() {
  auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
  return bar && zqBar::IsLiveBarControl(bar) ? bar : nullptr;
}

// The item control hosts a window that is editing now: keys are its own.
bool IsEditingInPlace(TzqBarItemControl* AControl) {
  return AControl && AControl->HasWindow() && AControl->OwnsWindow(GetFocus());
}

bool IsF10Alone(TzqBarManager* AManager, Word AKey) {
  if (AKey != VK_F10 || !AManager->UseF10ForMenu()) return false;
  TShiftState shift = CurrentShift();
  return !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
}

// ---- customizing keys ----

// Escape while customizing selects the parent of the selected object.
bool SelectParentOfSelection() {
  TzqBarDesignController* design = zqBar::SharedDesignController();
  return design && design->SelectParentComponent();
}

// Delete while customizing deletes the selected objects (Ctrl: the items
// themselves). The key is used when something went, also where the answer
// says nothing (a run-time delete answers false).
bool DeleteSelection() {
  TzqBarDesignController* design = zqBar::SharedDesignController();
  if (!design) return false;
  const Integer before = design->SelectionCount();
  const bool destructive = CurrentShift().Contains(ssCtrl);
  if (design->DeleteSelectedObjects(destructive, true)) return true;
  design = zqBar::SharedDesignController();
  return design && design->SelectionCount() < before;
}

// ---- menu-key handling ----

bool HandleMenuKey(Word AKey, LPARAM AKeyData) {
  THookState& s = HS();
  const bool up = AKeyData & KeyUpBit;
  if (up && s.KeyConsumed && AKey == s.ConsumedKey) {
    s.KeyConsumed = false;
    return true;
  }
  TzqBarDesignController* design = zqBar::SharedDesignController();
  if (design && design->FDesignStates.Contains(dsKeyAlreadyProcessed)) return false;
  const TzqBarKeyboardNavigationSlots& nav = Slots();
  if (nav.NeedsKey && nav.NeedsKey(AKey, CurrentShift())) {
    if (!up) {
      Consume(AKey);
      if (nav.HandleKey) nav.HandleKey(AKey, CurrentShift());
    }
    return true;
  }
  if (zqBar::KeyGivesKeyTipChar(AKey) && nav.IsKeyTipsActive && nav.IsKeyTipsActive() && nav.StopKeyboardHandling)
    nav.StopKeyboardHandling();
  TCustomzqBarControl* active = ActiveBarControl();
  TzqBarManager* activeManager = active ? active->BarManager() : nullptr;
  if (active && active->IsBarWindowEnabled() && !(activeManager && activeManager->IsCustomizing())) {
    if (IsEditingInPlace(active->SelectedItemControl())) return false;
    if (!up) Consume(AKey);
    SendMessage(active->Handle(), up ? WM_KEYUP : WM_KEYDOWN, AKey, AKeyData);
    if (ActiveBarControl())
      s.KeyConsumed = false;
    else
      s.KeyConsumed = s.KeyConsumed && IsKeyDown(AKey);
    return true;
  }
  if (nav.HasSelectedObject && nav.HasSelectedObject()) {
    if (!up) Consume(AKey);
    return true;
  }
  if (AKey == VK_ESCAPE) {
    if (active && active->HandleAllocated() && GetCapture() == active->Handle()) {
      ReleaseCapture();
      return true;
    }
    return !up && SelectParentOfSelection();
  }
  return AKey == VK_DELETE && !up && DeleteSelection();
}

// ---- accelerators ----

bool HandleAccelerator(TzqBarManager* AManager, Word AKey, LPARAM AKeyData) {
  if (AManager->ExecuteShortCut(zqBar::ShortCutFromKeyData(AKey, AKeyData))) return true;
  if (!(AKeyData & AltDownBit)) return false;
  TShiftState shift = CurrentShift();
  shift.Exclude(ssAlt);
  TzqBarItemLink* link = AManager->FindLinkByAccelerator(AKey, shift);
  // Alt with a letter that no item claims belongs to the form (its window
  // menu, Alt+F4, the mnemonics of other controls).
  if (!link) return false;
  if (!link->Item() || !link->Item()->Enabled()) return true;
  auto* bar = dynamic_cast<TCustomzqBarControl*>(link->Owner() ? link->Owner()->BarControl() : nullptr);
  TzqBarItemControl* control = link->Control();
  if (!bar || !control) return true;
  TzqBarItemLink* next = link->Owner()->FindByAccelerator(AKey, shift, link);
  bool shared = next && next != link;
  // A sub item enters menu mode on its bar; a shared accelerator only selects.
  TcxObjectLink* alive = CreateObjectLink(bar);
  auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
  if (shared || !control->ClosesMenusOnClick()) bar->BarGetFocus(control);
  if (shared || !alive->Ref) return true;
  if (control->IsSubMenuOwner()) bar->SetDowned(true);
  control->Activate(false);
  return true;
}

// ---- Alt and F10 ----

bool HandleAltAndF10(Word AKey, LPARAM AKeyData) {
  THookState& s = HS();
  TzqBarManager* manager = zqBar::KeyboardBarManager(AKey);
  if (!manager) return false;
  const bool up = AKeyData & KeyUpBit;
  const bool wasDown = AKeyData & PreviousDownBit;
  if (!up && wasDown) return false;
  const TzqBarKeyboardNavigationSlots& nav = Slots();
  HWND focus = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!up) {
    // Alt under Ctrl is a chord (AltGr on many layouts), never the menu key.
    bool menuKeyAlone = (AKey == VK_MENU && !CurrentShift().Contains(ssCtrl)) || IsF10Alone(manager, AKey);
    if (!menuKeyAlone || (s.KeyConsumed && AKey == s.ConsumedKey)) {
      zqBar::SetAltPressedAlone(false);
      if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(false);
      return HandleAccelerator(manager, AKey, AKeyData);
    }
    manager->HideHint();
    if (nav.BeginKeyTipsWaiting) nav.BeginKeyTipsWaiting(focus);
    zqBar::SetAltPressedAlone(true);
    return false;
  }
  // A menu key counts only when it went down alone and nothing came between.
  if ((AKey == VK_MENU || IsF10Alone(manager, AKey)) && zqBar::AltPressedAlone()) {
    zqBar::SetAltPressedAlone(false);
    if (!(nav.SelectDefaultObject && nav.SelectDefaultObject(focus)) && !zqBar::SelectMainMenu(focus)) return false;
    if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(true);
    return true;
  }
  if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(false);
  return false;
}

// Alt with no bar in menu mode closes an open quick-customize popup.
bool CloseQuickPopupOnAlt() {
  if (ActiveBarControl()) return false;
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (!popup || !popup->HandleAllocated() || !IsWindowVisible(popup->Handle())) return false;
  popup->CloseUp();
  return true;
}

// The open quick-customize popup that asks to close on this key closes before anything else sees it.
bool CloseQuickPopupOnKey(Word AKey, LPARAM AKeyData) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (!popup || !zqBar::IsLiveBarControl(popup) || !popup->ClosesOnKey(AKey, AKeyData)) return false;
  popup->CloseUp();
  return true;
}

// The open quick-customize popup hears every mouse move while it asks for them.
void ForwardMoveToQuickPopup(const MOUSEHOOKSTRUCT* AInfo) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (popup && zqBar::IsLiveBarControl(popup) && popup->WantsGlobalMouseMove())
    popup->GlobalMouseMove(TPoint{AInfo->pt.X, AInfo->pt.Y});
}

void MenuKeyboardHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  if (CloseQuickPopupOnKey(Word(wParam), lParam)) return;
  if (ACode == HC_NOREMOVE) return;
  if (HS().CaptionButtonCapture) {
    AHookResult = 1;
    return;
  }
  if (HS().MenuTearOff) return;
  const Word key = Word(wParam);
  if (key == VK_PROCESSKEY_CODE || ACode < 0) return;
  if (key == VK_MENU && !(lParam & KeyUpBit) && CloseQuickPopupOnAlt()) {
    // Its release is eaten too: it would otherwise end a menu-key press of its own.
    Consume(VK_MENU);
    if (!IsKeyDown(VK_MENU)) HS().KeyConsumed = false;
    AHookResult = 1;
    return;
  }
  bool handled = HandleMenuKey(key, lParam);
  if (!handled && !GetCapture()) handled = HandleAltAndF10(key, lParam);
  if (handled) AHookResult = 1;
}

// ---- mouse ----

bool IsButtonUpOutsideMessage(UINT AMsg) {
  return AMsg == WM_RBUTTONUP || AMsg == WM_NCRBUTTONUP || AMsg == WM_MBUTTONUP || AMsg == WM_NCMBUTTONUP;
}

// The window belongs to the open chain of bars: one of its windows, a window
// inside one, or a window of a selected item (a dropped list).
bool IsInActiveChain(TCustomzqBarControl* AActive, HWND AWnd) {
  TCustomzqBarControl* root = zqBar::RootBarControl(AActive);
  return root && zqBar::IsLiveBarControl(root) && root->OwnsWindow(AWnd);
}

// A press outside the open quick-customize popup closes it, unless its toolbar
// is in menu mode and the press is not a right one. A left press on the mark
// that opened it is then not taken as a new opening.
void CloseQuickPopupOnOutsidePress(UINT AMsg, const MOUSEHOOKSTRUCT* AInfo) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  TzqBarPopupControl* popup = controller ? controller->QuickControl() : nullptr;
  if (!popup || popup->IsActive() || !popup->HandleAllocated() || !IsWindowVisible(popup->Handle())) return;
  for (TCustomzqBarControl* bar = popup; bar && zqBar::IsLiveBarControl(bar); bar = bar->ChildBar())
    if (bar->HandleAllocated() && (bar->Handle() == AInfo->hwnd || IsChild(bar->Handle(), AInfo->hwnd))) return;
  auto* parent = dynamic_cast<TzqBarControl*>(popup->ParentBar());
  const bool right = AMsg == WM_RBUTTONDOWN || AMsg == WM_NCRBUTTONDOWN;
  if (parent && parent->IsActive() && !right) return;
  const TRect owner = popup->GetOwnerBounds();
  const bool onMark =
      AInfo->pt.X >= owner.Left && AInfo->pt.X < owner.Right && AInfo->pt.Y >= owner.Top && AInfo->pt.Y < owner.Bottom;
  if (parent && onMark && (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK)) parent->IgnoreNextMarkPress();
  popup->CloseUp();
}

void HandleOutsideClicks(UINT AMsg, const MOUSEHOOKSTRUCT* AInfo, LRESULT& AHookResult) {
  THookState& s = HS();
  if (s.InOutsideClick) return;
  s.InOutsideClick = true;
  struct TGuard {
    ~TGuard() { HS().InOutsideClick = false; }
  } guard;
  if (zqBar::IsButtonPressMessage(AMsg)) CloseQuickPopupOnOutsidePress(AMsg, AInfo);
  TCustomzqBarControl* active = ActiveBarControl();
  if (!active) return;
  if (IsButtonUpOutsideMessage(AMsg) && !IsInActiveChain(active, AInfo->hwnd)) {
    AHookResult = 1;
    return;
  }
  TzqBarManager* manager = active->BarManager();
  if (manager && manager->DraggingItemLink()) return;
  if (!zqBar::IsButtonPressMessage(AMsg)) return;
  // The key state tells of the press only once it is read: the bars that
  // close ask here whether a left press closes them, and where.
  const bool left =
      AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK || AMsg == WM_NCLBUTTONDOWN || AMsg == WM_NCLBUTTONDBLCLK;
  s.LeftPressClosing = left;
  s.LeftPressPoint = TPoint{AInfo->pt.X, AInfo->pt.Y};
  auto forget = ScopeExit([] { HS().LeftPressClosing = false; });
  for (int guardCount = 0; (active = ActiveBarControl()) && guardCount < 64; ++guardCount) {
    if (IsInActiveChain(active, AInfo->hwnd)) break;
    // An open quick popup in menu mode is part of the chain that closes,
    // though its toolbar, the chain's root, stays.
    TzqBarDesignController* controller = zqBar::SharedDesignController();
    TzqBarPopupControl* quick = controller ? controller->QuickControl() : nullptr;
    bool closesQuick = false;
    for (TCustomzqBarControl* bar = active; bar && zqBar::IsLiveBarControl(bar); bar = bar->ParentBar())
      if (bar == quick) closesQuick = true;
    zqBar::RootBarControl(active)->HideAll(bcrCancel);
    if (closesQuick && controller->QuickControl() == quick) quick->CloseUp();
    if (!IsWindow(AInfo->hwnd) || !IsWindowVisible(AInfo->hwnd)) AHookResult = 1;
    if (ActiveBarControl() == active) break;
  }
}

// A hosted control of a bar window: the bar hot-tracks over it too.
void ForwardMoveOverHostedControl(const MOUSEHOOKSTRUCT* AInfo) {
  for (HWND w = AInfo->hwnd; IsChildWindow(w);) {
    w = GetParent(w);
    auto* bar = dynamic_cast<TCustomzqBarControl*>(FindControl(w));
    if (!bar) continue;
    if (!zqBar::IsLiveBarControl(bar) || !bar->HandleAllocated()) return;
    POINT p = AInfo->pt;
    ScreenToClient(bar->Handle(), &p);
    SendMessage(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
    return;
  }
}

void MenuMouseHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  const UINT msg = UINT(wParam);
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (!info) return;
  const TzqBarKeyboardNavigationSlots& nav = Slots();
  if (ACode == HC_ACTION && zqBar::IsButtonPressMessage(msg)) {
    if (nav.LeaveNavigationMode) nav.LeaveNavigationMode();
    zqBar::SetAltPressedAlone(false);
  }
  if (TCustomzqBarControl* active = ActiveBarControl(); active && msg == WM_MOUSEWHEEL) {
    if (!active->AcceptsMouseWheel() && !IsEditingInPlace(active->SelectedItemControl())) {
      AHookResult = 1;
      return;
    }
  }
  if (GetCapture() && GetCapture() == info->hwnd && msg != WM_RBUTTONUP) return;
  // Mouse messages are not turned aside to the toolbars of a manager
  // customized on a frame or another child window: this framework's designer
  // takes no mouse input from its designed windows, so the toolbars there
  // receive their own messages as they do at run time.
  if (ACode >= 0) HandleOutsideClicks(msg, info, AHookResult);
  if (AHookResult) return;
  if (zqBar::IsButtonPressMessage(msg) && nav.IsKeyboardHandling && nav.IsKeyboardHandling() &&
      nav.StopKeyboardHandling)
    nav.StopKeyboardHandling();
  if (msg == WM_MOUSEMOVE) {
    ForwardMoveToQuickPopup(info);
    ForwardMoveOverHostedControl(info);
  }
}

// ---- window procedures ----

// A child of the MDI client was activated or goes: the main form's manager looks again.
void RecheckMDIStateFor(HWND AWnd) {
  HWND parent = GetParent(AWnd);
  if (!parent) return;
  char16_t name[32] = {};
  GetClassName(parent, name, 32);
  if (CompareText(name, u"MDICLIENT") != 0) return;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  TzqBarManager* manager = main ? zqBar::ManagerOfOwner(main) : nullptr;
  if (manager && !manager->IsDestroying()) manager->CheckMDIState();
}

// An MDI main form takes the open customization form along when it is hidden or shown.
void CustomizationFormFollowsMDIMainForm(const CWPSTRUCT* ACwp) {
  if (ACwp->message != WM_WINDOWPOSCHANGED || !ACwp->lParam || !Application) return;
  TCustomForm* main = Application->MainForm();
  if (!main || main->FormStyle() != fsMDIForm || !main->HandleAllocated() || ACwp->hwnd != main->Handle()) return;
  if (zqBar::IsAnyPopupMenuShowing() || !zqBar::UpdateCustomizationFormVisibility) return;
  if (!zqBar::CustomizationFormInstance || !zqBar::CustomizationFormInstance()) return;
  zqBar::UpdateCustomizationFormVisibility(*reinterpret_cast<const WINDOWPOS*>(ACwp->lParam));
}

void MenuWindowHook(int32_t ACode, WPARAM, LPARAM lParam, LRESULT&) {
  if (ACode < 0) return;
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (!cwp) return;
  THookState& s = HS();
  if (cwp->message == WM_ACTIVATE && LOWORD(cwp->wParam) == WA_INACTIVE &&
      zqBar::IsForeignProcessWindow(reinterpret_cast<HWND>(cwp->lParam)))
    s.OtherProcessActivated = true;
  else if (cwp->message == WM_ACTIVATEAPP) {
    s.OtherProcessActivated = false;
    s.ApplicationActive = cwp->wParam != 0;
    // The last selected item stays only while it is still selected in the foreground.
    if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
      controller->SynchronizeLastSelectedItem();
  }
  zqBar::DispatchWindowMessage(cwp->message, cwp->wParam, cwp->lParam, cwp->hwnd);
  CustomizationFormFollowsMDIMainForm(cwp);
  if (cwp->message == WM_DESTROY || cwp->message == WM_CHILDACTIVATE || cwp->message == WM_MDIACTIVATE)
    RecheckMDIStateFor(cwp->hwnd);
}

}  // namespace

namespace zqBar {

void MenuKeyboardHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  ::MenuKeyboardHook(ACode, wParam, lParam, AHookResult);
}

TzqBarKeyboardNavigationSlots& KeyboardNavigationSlots() { return Slots(); }

void RegisterManagerHooks(TzqBarManager* AManager) {
  TzqBarManagerList* list = BarManagerList();
  if (!list || list->IndexOf(AManager) >= 0) return;
  if (list->Count() == 0 && !HS().Installed) {
    zqHooks::SetHookProc(htKeyboard, &::MenuKeyboardHook);
    zqHooks::SetHookProc(htMouse, &MenuMouseHook);
    zqHooks::SetHookProc(htWndProc, &MenuWindowHook);
    HS().Installed = true;
  }
  list->Add(AManager);
}

void UnregisterManager(TzqBarManager* AManager) {
  TzqBarManagerList* list = BarManagerList();
  if (!list) return;
  list->Remove(AManager);
  if (list->Count() == 0) ReleaseManagerHooks();
}

void ReleaseManagerHooks() {
  if (!HS().Installed) return;
  zqHooks::ReleaseHookProc(&MenuWindowHook);
  zqHooks::ReleaseHookProc(&MenuMouseHook);
  zqHooks::ReleaseHookProc(&::MenuKeyboardHook);
  HS().Installed = false;
  ResetKeyboardState();
}

bool ManagerHooksInstalled() { return HS().Installed; }

TzqBarManager* KeyboardBarManager(Word AKey) {
  const bool menuKey = AKey == VK_MENU || AKey == VK_F10;
  // For the menu keys a window counts only with a main menu to enter, or a
  // navigation root that a host such as the ribbon provides.
  auto managerAt = [&](HWND AWnd) -> TzqBarManager* {
    for (HWND w = AWnd; w;) {
      TzqBarManager* m = ManagerByWindow(w);
      if (m && (!menuKey || RootBarOfWindow(w) || (RootAccessibilityProvider && RootAccessibilityProvider(w))))
        return m;
      if (!IsChildWindow(w)) break;
      w = GetParent(w);
    }
    return nullptr;
  };
  TzqBarManager* result = managerAt(GetFocus());
  if (!result) result = managerAt(GetActiveWindow());
  if (!result && Application && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
      IsWindowEnabled(Application->MainForm()->Handle())) {
    result = managerAt(Application->MainForm()->Handle());
    if (result && !result->AllowCallFromAnotherForm()) result = nullptr;
  }
  if (!result && !menuKey) {
    if (TCustomForm* form = KeyboardTargetForm()) {
      TzqBarManagerList* list = BarManagerList();
      for (Integer i = 0; list && i < list->Count() && !result; ++i)
        if (FormOfManager(list->GetBarManager(i), fkTopLevel) == form) result = list->GetBarManager(i);
    }
  }
  if (!result || result->IsCustomizing()) return nullptr;
  // A bar of the form that holds the keyboard already answers its keys itself.
  TzqBarManagerList* list = BarManagerList();
  TzqBarManager* m = result;
  for (Integer n = 0; list && n < list->Count(); ++n) {
    if (m->FocusedBarControl()) return nullptr;
    m = list->NextActive(m, true);
    if (m == result) break;
  }
  return result;
}

bool LeftPressClosingBars(TPoint& AScreenPoint) {
  if (!HS().LeftPressClosing) return false;
  AScreenPoint = HS().LeftPressPoint;
  return true;
}

bool IsApplicationForeground() {
  return HS().ApplicationActive && !HS().OtherProcessActivated && GetActiveWindow() != nullptr;
}

void SetCaptionButtonCapture(bool Value) { HS().CaptionButtonCapture = Value; }
bool CaptionButtonCapture() { return HS().CaptionButtonCapture; }
void SetMenuTearOff(bool Value) { HS().MenuTearOff = Value; }
bool IsAltPending() { return AltPressedAlone(); }

void ResetKeyboardState() {
  THookState& s = HS();
  const bool installed = s.Installed;
  s = THookState{};
  s.Installed = installed;
  SetAltPressedAlone(false);
}

bool SelectMainMenu(HWND AWnd) {
  // A control of the form may hold the focus: the menu is its form's.
  TCustomzqBarControl* bar = nullptr;
  for (HWND w = AWnd; w && !bar; w = IsChildWindow(w) ? GetParent(w) : nullptr) bar = RootBarOfWindow(w);
  if (!bar) return false;
  TzqBarItemLinks* links = bar->ItemLinks();
  TzqBarItemControl* first = nullptr;
  for (Integer i = 0; links && i < links->VisibleItemCount() && !first; ++i)
    if (TzqBarItemControl* c = links->VisibleItems(i)->Control(); c && c->IsSelectable()) first = c;
  bar->BarGetFocus(first);
  return true;
}

}  // namespace zqBar

// ---- the manager's shortcuts and accelerators ----

namespace {

bool ExecuteBarsShortCut(TzqBarManager* AManager, TShortCut AShortCut) {
  if (TzqBar* menu = AManager->MainMenuBar(); menu && menu->ItemLinks() && menu->ItemLinks()->HandleShortCut(AShortCut))
    return true;
  TzqBars* bars = AManager->Bars();
  for (Integer i = 0; bars && i < bars->Count(); ++i) {
    TzqBar* bar = bars->Items(i);
    if (bar == AManager->MainMenuBar() || !bar->ItemLinks()) continue;
    auto* window = dynamic_cast<TWinControl*>(bar->Control());
    bool shown = bar->Visible() && window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    if (!shown && AManager->IndexInRestoringList(bar) < 0) continue;
    if (bar->ItemLinks()->HandleShortCut(AShortCut)) return true;
  }
  for (Integer i = 0; i < AManager->PopupMenuCount(); ++i)
    if (TzqBarCustomPopupMenu* menu = AManager->PopupMenus(i);
        menu && menu->ItemLinks() && menu->ItemLinks()->HandleShortCut(AShortCut))
      return true;
  return false;
}

TzqBarItemLink* OwnLinkByAccelerator(TzqBarManager* AManager, Word AKey, TShiftState AShift) {
  TzqBar* menu = AManager->MainMenuBar();
  if (menu && menu->Control() && menu->ItemLinks())
    if (TzqBarItemLink* link = menu->ItemLinks()->FindByAccelerator(AKey, AShift, nullptr)) return link;
  TzqBars* bars = AManager->Bars();
  for (Integer i = 0; bars && i < bars->Count(); ++i) {
    TzqBar* bar = bars->Items(i);
    if (bar == menu || !bar->Visible() || !bar->Control() || !bar->ItemLinks()) continue;
    if (TzqBarItemLink* link = bar->ItemLinks()->FindByAccelerator(AKey, AShift, nullptr)) return link;
  }
  return nullptr;
}

// Visits the managers from AManager's owner window up through its parents,
// then the other managers of the same form, until AVisit answers true.
template <class TVisit>
bool VisitKeyboardManagers(TzqBarManager* AManager, TVisit AVisit) {
  TWinControl* owner = AManager->Owner();
  if (owner && owner->HandleAllocated()) {
    for (HWND w = owner->Handle(); w;) {
      if (TzqBarManager* m = zqBar::ManagerByWindow(w); m && AVisit(m)) return true;
      if (!IsChildWindow(w)) break;
      w = GetParent(w);
    }
  } else if (AVisit(AManager)) {
    return true;
  }
  TzqBarManagerList* list = zqBar::BarManagerList();
  if (!list) return false;
  TzqBarManager* m = AManager;
  for (Integer n = 0; n < list->Count(); ++n) {
    m = list->NextActive(m, true);
    if (m == AManager) break;
    if (AVisit(m)) return true;
  }
  return false;
}

}  // namespace

bool TzqBarManager::ExecuteShortCut(TShortCut AShortCut) {
  if (AShortCut == 0) return false;
  // The focused control's linked popup menus come first.
  if (HWND focus = GetFocus())
    if (TWinControl* control = zqBar::FrameworkControlAtWindow(focus)) {
      TzqBarManager* manager = zqBar::ManagerAboveComponent(control);
      if (!manager) manager = this;
      if (manager->PopupMenuLinks() && manager->PopupMenuLinks()->ExecuteShortCut(control, AShortCut)) return true;
    }
  return VisitKeyboardManagers(this, [&](TzqBarManager* m) { return ExecuteBarsShortCut(m, AShortCut); });
}

TzqBarItemLink* TzqBarManager::FindLinkByAccelerator(Word AKey, TShiftState AShift) {
  TzqBarItemLink* result = nullptr;
  VisitKeyboardManagers(this, [&](TzqBarManager* m) {
    result = OwnLinkByAccelerator(m, AKey, AShift);
    return result != nullptr;
  });
  return result;
}
