/*
 * Routes the thread's hook calls to registered handler procedures. The system enters through one
 * function per hook kind, DispatchKind finds the controller, and that kind's chain runs its
 * handlers before passing the call to the next system hook. A chain installs its system hook with
 * its first handler and removes it with the last. The controller exists only between the unit's
 * start and end; outside that time registration does nothing and the entry points return 0.
 */
#include "ui/foundation/zqHooks.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/SyncObjs.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"

namespace {

struct THookKind {
  HOOKPROC Proc;
  int Id;
};

// Indexed by TzqHookType, so the rows must keep that enum's order: htMouse is 1 and picks the
// WH_MOUSE row.
const THookKind HookKinds[zqHookTypeCount] = {{&zqHooks::KeyboardHook, WH_KEYBOARD},
                                              {&zqHooks::MouseHook, WH_MOUSE},
                                              {&zqHooks::WndProcHook, WH_CALLWNDPROC},
                                              {&zqHooks::GetMessageHook, WH_GETMESSAGE},
                                              {&zqHooks::CBTHook, WH_CBT}};

std::unique_ptr<TzqHookController>& Controller() {
  static std::unique_ptr<TzqHookController> controller;
  return controller;
}

void Check(bool ACondition, const char16_t* AWhat) { Assert(ACondition, String(u"zqHooks: ") + AWhat); }

LRESULT DispatchKind(TzqHookType AType, int ACode, WPARAM wParam, LPARAM lParam) {
  TzqHookController* c = Controller().get();
  // reset() empties the pointer before it destroys the controller, so a hook call that arrives
  // during teardown also ends here.
  if (!c) return 0;
  return c->Hooks(AType)->Dispatch(ACode, wParam, lParam);
}

}  // namespace

TzqSystemHook::TzqSystemHook(TzqHookType AHookType) : FHookType(AHookType) {}

TzqSystemHook::~TzqSystemHook() {
  // Users release their handlers before the unit ends; a leftover is a bug of
  // theirs, reported without throwing out of a destructor.
  if (!FHooks.empty() || FHandle) {
    try {
      Check(false, u"a hook chain is destroyed while in use");
    } catch (...) {
      if (Application) Application->HandleException(std::current_exception());
    }
    if (FHandle) UnhookWindowsHookEx(FHandle);
  }
}

void TzqSystemHook::Install() {
  Check(FHandle == nullptr, u"the hook is installed already");
  const THookKind& k = HookKinds[FHookType];
  // The hook covers only the calling thread, the one that adds the first handler. The module is 0
  // because the procedure lies in this process.
  FHandle = SetWindowsHookExW(k.Id, k.Proc, 0, GetCurrentThreadId());
}

void TzqSystemHook::Uninstall() {
  Check(FHandle != nullptr, u"no hook is installed");
  UnhookWindowsHookEx(FHandle);
  FHandle = nullptr;
}

void TzqSystemHook::Add(TzqHookProc AHookProc) {
  // A procedure is held at most once per chain, so a single Remove is enough to drop it.
  Check(std::find(FHooks.begin(), FHooks.end(), AHookProc) == FHooks.end(), u"the procedure is registered already");
  // Installed before the procedure is stored, so a failed check in Install leaves the list empty.
  if (FHooks.empty()) Install();
  FHooks.push_back(AHookProc);
}

bool TzqSystemHook::Remove(TzqHookProc AHookProc) {
  auto it = std::find(FHooks.begin(), FHooks.end(), AHookProc);
  if (it == FHooks.end()) return false;
  FHooks.erase(it);
  if (FHooks.empty()) Uninstall();
  return true;
}

bool TzqSystemHook::ReleaseAll() {
  // Uninstall insists on an installed hook, so an empty chain must return before reaching it.
  if (FHooks.empty()) return false;
  FHooks.clear();
  Uninstall();
  return true;
}

LRESULT TzqSystemHook::Dispatch(int ACode, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A handler may release itself or others (a popup closing): walk a copy and
  // skip whatever is no longer registered when its turn comes.
  const std::vector<TzqHookProc> snapshot = FHooks;
  // A handler added during the walk is not in the copy and first runs at the next call.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (std::find(FHooks.begin(), FHooks.end(), *it) == FHooks.end()) continue;
    try {
      (*it)(ACode, wParam, lParam, result);
    } catch (...) {
      // A hook callback: one handler's failure is reported and the others still run.
      if (Application) Application->HandleException(std::current_exception());
    }
  }
  // Runs even when a handler set a result, so other hooks still see the call. FHandle is null if
  // the last handler removed itself above; the system ignores that argument.
  const LRESULT next = CallNextHookEx(FHandle, ACode, wParam, lParam);
  // A handler's nonzero result wins: with result 1 and next 0 the answer is 1.
  return result != 0 ? result : next;
}

TzqHookController::TzqHookController() {
  for (int i = 0; i < zqHookTypeCount; ++i) FHooks[i] = std::make_unique<TzqSystemHook>(TzqHookType(i));
}

TzqHookController::~TzqHookController() {
  // Handlers still registered at the end (the program left without ending its
  // units) are one fault of their users: told once, not once per chain.
  bool leftover = false;
  // ReleaseAll stands left of the || so that it runs for each chain, even after a leftover was
  // found.
  for (auto& h : FHooks) leftover = h->ReleaseAll() || leftover;
  if (!leftover) return;
  try {
    Check(false, u"hook chains are destroyed while in use");
  } catch (...) {
    if (Application) Application->HandleException(std::current_exception());
  }
}

void TzqHookController::SetHook(TzqHookType AHookType, TzqHookProc AHookProc) { FHooks[AHookType]->Add(AHookProc); }

void TzqHookController::ReleaseHook(TzqHookProc AHookProc) {
  // The kind is not given, so the procedure leaves each chain that holds it.
  for (auto& h : FHooks) h->Remove(AHookProc);
}

namespace zqHooks {

void SetHookProc(TzqHookType AHookType, TzqHookProc AHookProc) {
  if (Controller()) Controller()->SetHook(AHookType, AHookProc);
}

void ReleaseHookProc(TzqHookProc AHookProc) {
  if (Controller()) Controller()->ReleaseHook(AHookProc);
}

TzqHookController* HookController() { return Controller().get(); }

LRESULT KeyboardHook(int ACode, WPARAM wParam, LPARAM lParam) {
  return DispatchKind(htKeyboard, ACode, wParam, lParam);
}
LRESULT MouseHook(int ACode, WPARAM wParam, LPARAM lParam) { return DispatchKind(htMouse, ACode, wParam, lParam); }
LRESULT WndProcHook(int ACode, WPARAM wParam, LPARAM lParam) { return DispatchKind(htWndProc, ACode, wParam, lParam); }
LRESULT GetMessageHook(int ACode, WPARAM wParam, LPARAM lParam) {
  return DispatchKind(htGetMessage, ACode, wParam, lParam);
}
LRESULT CBTHook(int ACode, WPARAM wParam, LPARAM lParam) { return DispatchKind(htCBT, ACode, wParam, lParam); }

void RegisterUnit() {
  ::RegisterUnit(
      u"zqHooks", [] { Controller() = std::make_unique<TzqHookController>(); }, [] { Controller().reset(); });
}

}  // namespace zqHooks
