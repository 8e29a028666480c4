#pragma once
// One thread hook per hook kind for the whole process, shared by every part
// of the library that needs one: each user registers a handler procedure and
// the kind's hook exists only while at least one handler is registered.

#include <array>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "platform/WinTypes.h"

enum TzqHookType { htKeyboard, htMouse, htWndProc, htGetMessage, htCBT };
constexpr int zqHookTypeCount = 5;

// Gets exactly what the system passed to the hook; all handlers of one call
// share AHookResult.
using TzqHookProc = void (*)(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult);

class TzqSystemHook : public TObject {
 public:
  explicit TzqSystemHook(TzqHookType AHookType);
  ~TzqSystemHook() override;

  HHOOK Handle() const { return FHandle; }
  TzqHookType HookType() const { return FHookType; }
  const std::vector<TzqHookProc>& Hooks() const { return FHooks; }

  void Add(TzqHookProc AHookProc);
  // False when the procedure was not registered here.
  bool Remove(TzqHookProc AHookProc);
  // Drops every handler and the system hook; false when there were none.
  bool ReleaseAll();
  // Calls the handlers newest first, then the next hook of the system chain.
  LRESULT Dispatch(int ACode, WPARAM wParam, LPARAM lParam);

 private:
  void Install();
  void Uninstall();

  HHOOK FHandle = nullptr;
  TzqHookType FHookType;
  std::vector<TzqHookProc> FHooks;
};

class TzqHookController : public TObject {
 public:
  TzqHookController();
  ~TzqHookController() override;
  void SetHook(TzqHookType AHookType, TzqHookProc AHookProc);
  void ReleaseHook(TzqHookProc AHookProc);
  TzqSystemHook* Hooks(TzqHookType AHookType) const { return FHooks[AHookType].get(); }

 private:
  std::array<std::unique_ptr<TzqSystemHook>, zqHookTypeCount> FHooks;
};

namespace zqHooks {
void SetHookProc(TzqHookType AHookType, TzqHookProc AHookProc);
void ReleaseHookProc(TzqHookProc AHookProc);
// The process-wide controller; nil outside the unit's lifetime.
TzqHookController* HookController();

// The system's entry points, one per kind.
LRESULT KeyboardHook(int ACode, WPARAM wParam, LPARAM lParam);
LRESULT MouseHook(int ACode, WPARAM wParam, LPARAM lParam);
LRESULT WndProcHook(int ACode, WPARAM wParam, LPARAM lParam);
LRESULT GetMessageHook(int ACode, WPARAM wParam, LPARAM lParam);
LRESULT CBTHook(int ACode, WPARAM wParam, LPARAM lParam);

void RegisterUnit();
}  // namespace zqHooks
