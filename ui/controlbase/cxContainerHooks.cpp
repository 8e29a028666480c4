// The thread hooks that close open popups when the user clicks elsewhere,
// when an owner window goes away and when the application loses the
// activation, keep the owner form's caption active meanwhile, and keep
// system keys from the application behind a non-modal popup.

#include <algorithm>

#include "core/Units.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqHooks.h"

namespace {

using cxContainer::OpenPopups;

// One window's procedure, replaced to swallow a single sent message.
HWND gSwallowWnd = nullptr;
LONG_PTR gSwallowSavedProc = 0;

LRESULT SwallowProc(HWND AWnd, UINT, WPARAM, LPARAM) {
  SetWindowLongPtr(AWnd, GWLP_WNDPROC, gSwallowSavedProc);
  gSwallowWnd = nullptr;
  gSwallowSavedProc = 0;
  return 1;
}

// The hook runs before the target's procedure is read: putting ours in its
// place makes the message reach it alone.
void SwallowMessage(HWND AWnd) {
  if (gSwallowWnd) return;
  gSwallowWnd = AWnd;
  gSwallowSavedProc = SetWindowLongPtr(AWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowProc));
}

bool IsDestroying(TComponent* AComponent) { return AComponent && AComponent->ComponentState().Contains(csDestroying); }

bool OwnerUsable(TcxCustomPopupWindow* APopup) {
  TWinControl* owner = APopup->OwnerControl();
  return owner && !IsDestroying(owner) && owner->HandleAllocated();
}

TCustomForm* OwnerFormOf(TcxCustomPopupWindow* APopup) {
  return APopup->OwnerControl() ? GetParentForm(APopup->OwnerControl()) : nullptr;
}

// The open popups as they are now, so that closing inside a visit is safe.
std::vector<TcxCustomPopupWindow*> Snapshot() { return OpenPopups(); }

void HandleDestroy(HWND AWnd) {
  for (TcxCustomPopupWindow* popup : Snapshot()) {
    if (IsDestroying(popup) || !popup->HandleAllocated() || popup->Handle() != AWnd) continue;
    popup->Close();
    if (!popup->IsVisible() && popup->TerminateOnDestroy()) Application->Terminate();
    return;
  }
}

void HandleClose(HWND AWnd) {
  for (TcxCustomPopupWindow* popup : Snapshot()) {
    if (IsDestroying(popup) || !popup->IsVisible()) continue;
    TWinControl* owner = popup->OwnerControl();
    if (popup->HandleAllocated() && popup->Handle() == AWnd) {
      if (popup->CloseQuery()) popup->CloseUp();
      if (!popup->IsVisible() && popup->CaptureFocus() && owner && !IsDestroying(owner) && owner->HandleAllocated())
        SendMessageW(cxContainer::FindTopLevelParent(owner->Handle()), WM_CLOSE, 0, 0);
      return;
    }
    if (!popup->CaptureFocus() && owner && !IsDestroying(owner)) {
      TCustomForm* form = OwnerFormOf(popup);
      if (form && form->HandleAllocated() && form->Handle() != AWnd) return;
      popup->CloseUp();
      return;
    }
  }
}

void HandleHide(HWND AWnd) {
  const std::vector<TcxCustomPopupWindow*> open = Snapshot();
  for (size_t i = open.size(); i-- > 0;) {
    TcxCustomPopupWindow* popup = open[i];
    if (IsDestroying(popup) || !OwnerUsable(popup) || popup->OwnerControl()->Handle() != AWnd) continue;
    for (size_t j = open.size(); j-- > i;) open[j]->CloseUp();
    return;
  }
}

void HandleApplicationDeactivated() {
  bool closed;
  do {
    closed = false;
    for (TcxCustomPopupWindow* popup : Snapshot()) {
      if (IsDestroying(popup)) continue;
      if (TCustomForm* form = OwnerFormOf(popup))
        if (form->HandleAllocated()) PostMessageW(form->Handle(), WM_NCACTIVATE, FALSE, 0);
      const bool mayClose = !popup->CaptureFocus() || !cxContainer::IsFormActive(popup);
      if (mayClose && popup->HandleAllocated() && IsWindowEnabled(popup->Handle())) {
        popup->CloseUp();
        if (auto* container = dynamic_cast<TcxContainer*>(popup->OwnerControl())) container->FocusChanged();
        closed = true;
        break;
      }
    }
  } while (closed);
}

void HandleWindowPosChanged(HWND AWnd) {
  bool closed;
  do {
    closed = false;
    for (TcxCustomPopupWindow* popup : Snapshot()) {
      if (IsDestroying(popup) || !popup->HandleAllocated() || !OwnerUsable(popup)) continue;
      HWND owner = popup->OwnerControl()->Handle();
      if (owner == AWnd && !IsWindowVisible(owner)) {
        popup->CloseUp();
        closed = true;
        break;
      }
    }
  } while (closed);
}

bool IsOwnerFormOfOpenPopup(HWND AWnd) {
  for (TcxCustomPopupWindow* popup : Snapshot()) {
    TCustomForm* form = OwnerFormOf(popup);
    if (!IsDestroying(popup) && form && form->HandleAllocated() && form->Handle() == AWnd) return true;
  }
  return false;
}

void WndProcHook(int32_t ACode, WPARAM, LPARAM lParam, LRESULT&) {
  if (ACode != 0) return;
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if ((cwp->message == CM_ACTIVATE || cwp->message == CM_DEACTIVATE) && cxContainer::IsPopupProcessing()) {
    SwallowMessage(cwp->hwnd);
    return;
  }
  if (!cxContainer::HasOpenedPopups()) return;
  switch (cwp->message) {
    case WM_DESTROY: HandleDestroy(cwp->hwnd); break;
    case WM_CLOSE: HandleClose(cwp->hwnd); break;
    case WM_SHOWWINDOW:
      if (!cwp->wParam) HandleHide(cwp->hwnd);
      break;
    case WM_ACTIVATEAPP:
      if (!cwp->wParam) HandleApplicationDeactivated();
      break;
    case WM_WINDOWPOSCHANGED: HandleWindowPosChanged(cwp->hwnd); break;
    case WM_NCACTIVATE:
      if (!cwp->wParam && (cxContainer::IsPopupShowingOrClosing() || IsOwnerFormOfOpenPopup(cwp->hwnd)))
        SwallowMessage(cwp->hwnd);
      break;
    default: break;
  }
}

void GetMessageHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (ACode != 0 || wParam != PM_REMOVE || !cxContainer::HasOpenedPopups()) return;
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (msg->message != WM_SYSKEYDOWN) return;
  TcxCustomPopupWindow* newest = OpenPopups().back();
  if (!(newest->CaptureFocus() && newest->ModalMode()) && !newest->AcceptsSysKey(msg->wParam)) msg->message = WM_NULL;
}

bool IsMouseDownMessage(WPARAM AMessage) {
  switch (AMessage) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// One visit of the open popups for a click; true when it closed one.
bool VisitForClick(HWND W, UINT M, const TPoint& P, bool& Pass) {
  const TShiftState shift = cxContainer::GetKeyboardShiftState();
  for (TcxCustomPopupWindow* popup : Snapshot()) {
    if (IsDestroying(popup) || !popup->IsVisible()) continue;
    // Closed by its deactivation instead.
    if (popup->CaptureFocus() && !cxContainer::IsFormActive(popup)) continue;
    if (cxContainer::IsHandleOfControl(popup, W, true)) continue;
    TWinControl* owner = popup->OwnerControl();
    auto* ownerPopup = dynamic_cast<TcxCustomPopupWindow*>(OwnerFormOf(popup));
    // No separate rule for a form inside an MDI frame: the platform has no MDI client window,
    // and a form placed inside another window counts as its outermost window here, so a
    // click anywhere in that frame (its client, its other child forms) is taken as one in the
    // owner's form and closes the popup the same way.
    if (!cxContainer::IsWindowInControlForm(owner, W) && !(ownerPopup && !ownerPopup->IsVisible())) continue;
    bool mayPass = true, onOwner = false;
    if (cxContainer::IsHandleOfControl(owner, W, true) && (M == WM_LBUTTONDOWN || M == WM_LBUTTONDBLCLK) &&
        cxGeometry::IsPointInRect(popup->GetOwnerScreenBounds(), P.X, P.Y)) {
      onOwner = true;
      if (popup->IsClosingClick(W, M, P, shift)) popup->MarkJustClosed();
      mayPass = false;
    }
    {
      cxContainer::TPopupShowingOrClosingScope closing;
      popup->LockDeactivate(true);
      struct TUnlock {
        TcxCustomPopupWindow* Popup;
        ~TUnlock() { Popup->LockDeactivate(false); }
      } unlock{popup};
      if (Pass && mayPass) Pass = !popup->IsClosingClick(W, M, P, shift);
      popup->CloseUp();
    }
    if (onOwner && (IsDestroying(owner) || !owner->Visible())) Pass = false;
    return true;
  }
  return false;
}

void MouseHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  if (ACode != 0 || !cxContainer::HasOpenedPopups() || !IsMouseDownMessage(wParam)) return;
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  bool pass = true;
  while (VisitForClick(info->hwnd, UINT(wParam), TPoint{info->pt.X, info->pt.Y}, pass)) {
  }
  if (!pass) AHookResult = 1;
}

}  // namespace

namespace cxContainer {

void InstallPopupHooks() {
  zqHooks::SetHookProc(htWndProc, &WndProcHook);
  zqHooks::SetHookProc(htGetMessage, &GetMessageHook);
  zqHooks::SetHookProc(htMouse, &MouseHook);
}

void ReleasePopupHooks() {
  zqHooks::ReleaseHookProc(&MouseHook);
  zqHooks::ReleaseHookProc(&GetMessageHook);
  zqHooks::ReleaseHookProc(&WndProcHook);
}

void RegisterUnit() {
  cxControls::RegisterUnit();
  cxControls::RegisterControlUnit();
  cxLookAndFeels::RegisterUnit();
  zqHooks::RegisterUnit();
  ::RegisterUnit(
      u"cxContainer",
      [] {
        InitScrollBarInfoApi();
        RegisterClass(TcxStyleController::StaticClass());
        InstallPopupHooks();
      },
      [] {
        ReleasePopupHooks();
        FreeOpenPopupList();
        UnRegisterClass(TcxStyleController::StaticClass());
      });
}

}  // namespace cxContainer
