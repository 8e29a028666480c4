/*
 * Carries a hint from request to display and away again. ActivateHint makes sure the right kind of
 * window exists and passes on to UpdateHint, which shows at once or starts the show timer;
 * HintTimerProc then calls ShowHintNow, which asks the keeper for its text, and DisplayHint places
 * the window and starts the hide timer. The managers share one THintState, which has no locking,
 * and the timers arrive through the thread's message loop, so all of it belongs on the user
 * interface thread.
 */
#include "ui/bars/zqBarHints.h"

#include <memory>

#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxControlsHints.h"

namespace {

// One hint window and one set of timers serve every manager of the process;
// only one of the show and hide timers runs at a time.
struct THintState {
  std::unique_ptr<THintWindow> Window;
  // Zero means no timer is running; otherwise the identifier SetTimer returned, which KillTimer
  // needs and HintTimerProc compares.
  UINT_PTR Timer = 0;
  bool TimerHides = false;
  UINT_PTR ReshowTimer = 0;
  bool Reshow = false;
  // Not owned. ManagerDestroying clears it so that a late timer does not call into a manager that
  // is gone.
  TzqBarManager* TimerOwner = nullptr;
  bool Active = false;
  String CustomHint;
  bool Shown = false;
};

THintState& State() {
  static THintState state;
  return state;
}

// KillTimer does not remove a WM_TIMER message already in the queue; zeroing the identifier is
// what lets HintTimerProc recognise such a late one.
void KillHintTimer() {
  THintState& s = State();
  if (s.Timer) KillTimer(nullptr, s.Timer);
  s.Timer = 0;
}

void KillReshowTimer() {
  THintState& s = State();
  if (s.ReshowTimer) KillTimer(nullptr, s.ReshowTimer);
  s.ReshowTimer = 0;
  s.Reshow = false;
}

TClass FrameworkHintWindowClass() { return ::HintWindowClass ? ::HintWindowClass : THintWindow::StaticClass(); }

// The toolbar window (not a menu) a control of the manager's toolbars lies in.
TCustomzqBarControl* ToolbarWindowOf(TzqBarManager* AManager, TzqBarItemControl* AControl) {
  // Searches by the control's identity and stops at the first match. The answer is also null when
  // the matching links have no bar window.
  if (!AControl || !AManager->Bars()) return nullptr;
  for (Integer i = 0; i < AManager->Bars()->Count(); ++i) {
    TzqBarItemLinks* links = AManager->Bars()->Items(i)->ItemLinks();
    for (Integer j = 0; links && j < links->Count(); ++j)
      if (links->Items(j)->Control() == AControl) return dynamic_cast<TCustomzqBarControl*>(links->BarControl());
  }
  return nullptr;
}

}  // namespace

namespace zqBarHints {

THintWindow* HintWindow() { return State().Window.get(); }

// HandleAllocated is asked first because reading Handle() would create the window just to find out
// whether it is visible.
bool IsHintWindowVisible() {
  THintWindow* w = HintWindow();
  return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
}

bool IsHintShown() { return State().Shown; }

bool IsReshowPending() { return State().Reshow; }

void ManagerDestroying(TzqBarManager* AManager) {
  THintState& s = State();
  if (s.TimerOwner == AManager) s.TimerOwner = nullptr;
  if (s.Timer) {
    KillHintTimer();
    if (IsHintWindowVisible()) ShowWindow(HintWindow()->Handle(), SW_HIDE);
    s.Active = false;
    s.Shown = false;
  }
  KillReshowTimer();
  // The list must no longer hold the departing manager at this point, or the count is not zero and
  // the window stays.
  if (!zqBar::BarManagerList() || zqBar::BarManagerList()->Count() == 0) ReleaseHintWindow();
}

void ReleaseHintWindow() {
  THintState& s = State();
  KillHintTimer();
  KillReshowTimer();
  s.Window.reset();
  s.TimerOwner = nullptr;
  s.Active = false;
  s.Shown = false;
  s.CustomHint.clear();
}

}  // namespace zqBarHints

// ---- the manager's hints ------------------------------------------------------------------------

void TzqBarManager::ActivateHint(bool AShow, const String& CustomHint, TObject* AHintObject) {
  if (IsCustomizing() || !FShowHint) return;
  auto* keeper2 = dynamic_cast<IzqBarHintKeeper2*>(AHintObject);
  FCustomHintSuppoted = keeper2 && keeper2->IsCustomHintSupported();
  EnsureHintWindow();
  // A screen tip on show goes before another hint takes the window.
  auto* window = dynamic_cast<IzqBarHintWindow*>(zqBarHints::HintWindow());
  // Hiding first means the UpdateHint below finds no visible window, so the new hint waits for its
  // delay unless the re-show period is open.
  if (AShow && !UsesApplicationHint() && window && window->IsShowingScreenTip()) UpdateHint(false, String(), nullptr);
  UpdateHint(AShow, CustomHint, AHintObject);
}

TBasicAction* TzqBarManager::GetAction() {
  auto* provider = dynamic_cast<IzqScreenTipProvider*>(FHintObject);
  return provider ? provider->GetAction() : nullptr;
}

TzqScreenTip* TzqBarManager::GetScreenTip() {
  auto* provider = dynamic_cast<IzqScreenTipProvider*>(FHintObject);
  return provider ? provider->GetScreenTip() : nullptr;
}

void TzqBarManager::ForgetHintObject(TObject* AObject) {
  // To be called while AObject is still alive. The field is cleared again after UpdateHint,
  // because that returns early, with the pointer untouched, when no hint is active.
  if (!AObject || AObject != FHintObject) return;
  UpdateHint(false, String(), nullptr);
  FHintObject = nullptr;
}

void TzqBarManager::EnsureHintWindow() {
  THintState& s = State();
  TClass wanted =
      UsesApplicationHint() || !zqBar::HintWindowClass ? FrameworkHintWindowClass() : zqBar::HintWindowClass;
  // The class must match exactly; a switch between application and bar hints replaces the window
  // and destroys the old one.
  if (s.Window && s.Window->ClassType() == wanted) return;
  s.Window.reset(static_cast<THintWindow*>(wanted->Create(nullptr)));
}

Integer TzqBarManager::HintShowDelay() {
  auto* window = dynamic_cast<IzqBarHintWindow*>(zqBarHints::HintWindow());
  return UsesApplicationHint() || !window ? zqBarHints::ShowHintTime : window->ShowHintTime();
}

// The application's hint shows after the bars' fixed delay, so resting on
// the expand mark then takes as long; the bars' own hint window leaves the
// pause to the application's setting.
Integer TzqBarManager::HoverDelay() const {
  if (UsesApplicationHint() || !Application) return zqBarHints::ShowHintTime;
  return Application->HintPause();
}

Integer TzqBarManager::HintHideDelay() {
  auto* window = dynamic_cast<IzqBarHintWindow*>(zqBarHints::HintWindow());
  return UsesApplicationHint() || !window ? zqBarHints::HideHintTime : window->HideHintTime();
}

bool TzqBarManager::IsHintWanted(bool AShow, const String& ACustomHint, TObject* AHintObject) {
  if (!AShow) return false;
  // A text or an object is enough by itself. With neither, the selected item decides: it must lie
  // on a toolbar that is not active.
  if (!ACustomHint.empty() || AHintObject) return true;
  TCustomzqBarControl* toolbar = ToolbarWindowOf(this, FSelectedItem);
  return toolbar && !toolbar->IsActive();
}

void TzqBarManager::UpdateHint(bool AShow, const String& ACustomHint, TObject* AHintObject) {
  THintState& s = State();
  if (!AShow && !s.Active) return;
  s.Active = AShow;
  s.CustomHint = ACustomHint;
  s.Shown = false;
  const bool wanted = IsHintWanted(AShow, ACustomHint, AHintObject);
  // A timer still running belongs to the previous request; left alone, it could hide the new hint
  // early or show it too soon.
  KillHintTimer();
  FHintObject = AHintObject;
  if (wanted) {
    // A hint that follows a visible one, or one hidden moments ago, needs no delay.
    if (zqBarHints::IsHintWindowVisible() || s.Reshow) {
      ShowHintNow();
      return;
    }
    s.TimerOwner = this;
    s.TimerHides = false;
    // With no window given, SetTimer ignores the 0 and returns a fresh identifier.
    s.Timer = SetTimer(nullptr, 0, UINT(HintShowDelay()), &TzqBarManager::HintTimerProc);
  } else if (zqBarHints::IsHintWindowVisible()) {
    ShowWindow(zqBarHints::HintWindow()->Handle(), SW_HIDE);
    // Moving on to something without a hint opens the re-show period; a plain request to hide does
    // not.
    if (AShow) {
      KillReshowTimer();
      s.ReshowTimer = SetTimer(nullptr, 0, UINT(zqBarHints::ReshowHintTime), &TzqBarManager::HintTimerProc);
      s.Reshow = true;
    }
  }
}

void TzqBarManager::HintTimerProc(HWND, UINT, UINT_PTR AId, DWORD) {
  THintState& s = State();
  if (AId != 0 && AId == s.ReshowTimer) {
    KillReshowTimer();
    return;
  }
  if (AId == 0 || AId != s.Timer) return;
  TzqBarManager* owner = s.TimerOwner;
  const bool hides = s.TimerHides;
  // SetTimer repeats until killed, so this makes it fire once. It comes before the calls below
  // because DisplayHint starts a new timer in the same field.
  KillHintTimer();
  if (!owner || owner->IsDestroying()) return;
  if (hides)
    owner->HideHint();
  else
    owner->ShowHintNow();
}

void TzqBarManager::ShowHintNow() {
  THintState& s = State();
  if (!s.CustomHint.empty()) {
    DisplayHint(s.CustomHint, String(), FHintObject);
    return;
  }
  auto* keeper = dynamic_cast<IzqBarHintKeeper*>(FHintObject);
  if (!keeper) {
    HideHint();
    return;
  }
  bool needDeactivate = true;
  String text, shortcut;
  if (!keeper->DoHint(needDeactivate, text, shortcut)) {
    // A keeper can answer that it has no hint and still leave the one on show in place by setting
    // the flag to false.
    if (needDeactivate) HideHint();
    return;
  }
  if (!keeper->GetHintKeeperEnabled() && !FShowHintForDisabledItems) {
    HideHint();
    return;
  }
  // Either setting is enough to keep the shortcut; it is dropped when both are off.
  if (!FShowShortCutInHint && !Application->HintShortCuts()) shortcut.clear();
  DisplayHint(text, shortcut, FHintObject);
}

void TzqBarManager::DisplayHint(const String& AText, const String& AShortCut, TObject* AKeeper) {
  THintState& s = State();
  FShortCut = AShortCut;
  const bool applicationHint = UsesApplicationHint();
  // The application's hint gets a single string: "Open" and " (Ctrl+O)" become "Open (Ctrl+O)".
  // Otherwise the shortcut stays apart in FShortCut.
  String text = applicationHint && !AText.empty() ? AText + AShortCut : AText;
  THintWindow* window = s.Window.get();
  TRect r = text.empty() || !window ? TRect{} : window->CalcHintRect(Screen->Width(), text, this);
  if (r.Width() <= 0 || r.Height() <= 0) {
    HideHint();
    return;
  }
  const TPoint cursor = cxControls::ReadCursorPosition();
  auto* keeper = dynamic_cast<IzqBarHintKeeper*>(AKeeper);
  const TPoint at =
      keeper ? keeper->GetHintPosition(cursor, r.Height()) : TPoint{cursor.X, cursor.Y + zqBarHints::HintCursorOffset};
  // Moves the measured size to its place: 80 by 18 at (100, 220) gives {100, 220, 180, 238}.
  r = TRect{at.X, at.Y, at.X + r.Width(), at.Y + r.Height()};
  if (applicationHint) {
    auto* keeper2 = dynamic_cast<IzqBarHintKeeper2*>(AKeeper);
    THintInfo info;
    // Ownership is let go during the call, so if another window comes back in current, the reset
    // below adopts it without deleting the old one twice. Use s.Window from here on, not the local
    // window.
    THintWindow* current = s.Window.release();
    const bool canShow = cxControls::CalculateHintInfo(info, current, keeper2 ? keeper2->GetHintedControl() : nullptr,
                                                       text, r, nullptr, HintHideDelay());
    s.Window.reset(current);
    if (!canShow || text.empty()) {
      HideHint();
      return;
    }
    s.Window->SetColor(TColor(info.HintColor));
  }
  cxControls::ShowHintWindow(s.Window.get(), r, text);
  s.Shown = true;
  s.TimerOwner = this;
  s.TimerHides = true;
  // Both ways into ShowHintNow kill the old timer first; a new caller must too, or its identifier
  // is overwritten and lost.
  s.Timer = SetTimer(nullptr, 0, UINT(HintHideDelay()), &TzqBarManager::HintTimerProc);
}
