#pragma once
// Clean-up when a scope ends, in place of catch (...) { undo; throw; }:
//
//   list->BeginUpdate();
//   auto endUpdate = ScopeExit([&] { list->EndUpdate(); });
//
// ScopeExit runs its action however the scope ends; ScopeFail only when it
// ends by an exception (the undoing of a step that did not finish). When the
// scope ends by an exception, an exception of the action itself is dropped:
// the first failure is the one reported.

#include <exception>
#include <utility>

template <class F>
class TScopeGuard {
 public:
  TScopeGuard(F action, bool onlyOnFailure)
      : FAction(std::move(action)), FOnlyOnFailure(onlyOnFailure), FExceptions(std::uncaught_exceptions()) {}
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  ~TScopeGuard() noexcept(false) {
    if (FDismissed) return;
    if (std::uncaught_exceptions() > FExceptions) {
      try {
        FAction();
      } catch (...) {
      }
    } else if (!FOnlyOnFailure) {
      FAction();
    }
  }
  // The action is not run: what it would undo is kept.
  void Dismiss() { FDismissed = true; }

 private:
  F FAction;
  bool FOnlyOnFailure;
  bool FDismissed = false;
  int FExceptions;
};

template <class F>
[[nodiscard]] TScopeGuard<F> ScopeExit(F action) {
  return TScopeGuard<F>(std::move(action), false);
}

template <class F>
[[nodiscard]] TScopeGuard<F> ScopeFail(F action) {
  return TScopeGuard<F>(std::move(action), true);
}

// A value set for one scope and put back when it ends, also on failure:
//
//   TValueScope<bool> busy(FBusy, true);
template <class T>
class TValueScope {
 public:
  TValueScope(T& AValue, T ANew) : FValue(AValue), FSaved(AValue) { FValue = std::move(ANew); }
  TValueScope(const TValueScope&) = delete;
  TValueScope& operator=(const TValueScope&) = delete;
  ~TValueScope() { FValue = std::move(FSaved); }

 private:
  T& FValue;
  T FSaved;
};
