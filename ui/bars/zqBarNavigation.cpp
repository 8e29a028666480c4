/*
 * Handles the keyboard for bars: arrows and Tab move a selection between accessibility helpers,
 * and key tips let typed characters pick an item. NeedsKey tells whether a key is wanted,
 * HandleKey acts on it, and both match key tips through MatchKeyTipsKey. Key tips start with a
 * wait, begun by BeginKeyTipsWaiting; after it SetKeyTipsShowingState collects a container's tips
 * and narrows them with each character typed. One global controller holds plain pointers to
 * helpers, so a helper must go through ReleaseBarAccessibilityHelper, which makes the controller
 * forget it. Neighbours in a direction are found by geometry.
 */
#include "ui/bars/zqBarNavigation.h"

#include <cmath>

#include "core/Strings.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

TzqBarNavigationController* GNavigationController = nullptr;
// While set, NavigationControllerInstance returns null instead of creating a controller;
// StartNavigationController clears it.
bool GNavigationControllerFreed = false;
// Read when the key tip timer fires: only if it is still set do the tips appear.
bool GAltPressedAlone = false;

// Compares the helpers behind the interfaces, because one object can be reached through different
// interface pointers. Two nulls count as the same, a null and an object do not.
bool SameObject(IzqBarAccessibilityHelper* A, IzqBarAccessibilityHelper* B) {
  if (!A || !B) return A == B;
  return A->GetBarHelper() == B->GetBarHelper();
}

// A key that is not an arrow goes by Shift: Tab gives right, Shift+Tab left.
TcxAccessibilityNavigationDirection DirectionOfKey(Word AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_LEFT: return andLeft;
    case VK_UP: return andUp;
    case VK_RIGHT: return andRight;
    case VK_DOWN: return andDown;
    default: return AShift.Contains(ssShift) ? andLeft : andRight;
  }
}

TCustomzqBarControl* CurrentBar() { return dynamic_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl()); }

}  // namespace

// ---- TzqBarKeyTipData ----

String TzqBarKeyTipData::NormalizedKeyTip() const { return AnsiUpperCase(FKeyTipInfo.KeyTip); }

void TzqBarKeyTipData::ShowKeyTipWindow(IzqBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  // A tip that already has its window is left alone, so ShowKeyTips can run again after each typed
  // character.
  if (FKeyTipWindow || !AKeyTipWindowsManager) return;
  AKeyTipWindowsManager->OpenTipWindow(NormalizedKeyTip(), BasePoint(), HorzAlign(), VertAlign(), Enabled(),
                                       FKeyTipWindow);
}

void TzqBarKeyTipData::HideKeyTipWindow(IzqBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  if (!FKeyTipWindow) return;
  if (AKeyTipWindowsManager) AKeyTipWindowsManager->CloseTipWindow(FKeyTipWindow);
  FKeyTipWindow = nullptr;
}

// ---- TzqBarNavigationController ----

TzqBarNavigationController::~TzqBarNavigationController() {
  FKeyTipsShowingState.KeyTipsData.reset();
  // Stops a wait that is still running, without showing any tips.
  EndKeyTipsWaiting(false);
}

// The control that takes the keys now: the current bar, or the quick-customize control if there is
// no current bar. A bar without a window, with a disabled window or under customizing gives null.
TObject* TzqBarNavigationController::NavigationBarControl() {
  TCustomzqBarControl* bar = CurrentBar();
  // An open quick-customize popup takes the keys while no bar is in menu mode.
  if (!bar) {
    // IsFinalized is asked first, so the shared controller is not requested after finalization.
    TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
    return controller ? controller->QuickControl() : nullptr;
  }
  if (!bar->HandleAllocated() || !bar->IsBarWindowEnabled()) return nullptr;
  if (TzqBarManager* manager = bar->BarManager(); manager && manager->IsCustomizing()) return nullptr;
  return bar;
}

bool TzqBarNavigationController::IsNavigationBarControl(TObject* ABarControl) {
  return FNavigationMode && ABarControl && ABarControl == NavigationBarControl();
}

// For a bar the answer is read from the bar's own selection each time; FSelectedObject counts only
// when the keys do not go to a bar.
IzqBarAccessibilityHelper* TzqBarNavigationController::SelectedObject() {
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(NavigationBarControl())) {
    TzqBarItemControl* selected = bar->SelectedItemControl();
    return selected ? selected->IAccessibilityHelper() : nullptr;
  }
  return FSelectedObject;
}

IzqBarAccessibilityHelper* TzqBarNavigationController::SelectedObjectParent() {
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(NavigationBarControl())) return bar->IAccessibilityHelper();
  return FSelectedObjectParent;
}

bool TzqBarNavigationController::IsNavigationKey(Word AKey) {
  // VK_LEFT to VK_DOWN are four codes in a row: left, up, right, down. GetKeyState is negative
  // while Ctrl is held, so Ctrl+Tab is no navigation key here.
  return (AKey >= VK_LEFT && AKey <= VK_DOWN) || (AKey == VK_TAB && GetKeyState(VK_CONTROL) >= 0);
}

// Only answers and changes no selection. A navigation key counts if the parent allows it; if not,
// the key can still be wanted as a key tip character.
bool TzqBarNavigationController::NeedsKey(Word AKey, TShiftState AShift) {
  IzqBarAccessibilityHelper* parent = SelectedObjectParent();
  IzqBarAccessibilityHelper* selected = SelectedObject();
  bool navigationKey = (AKey >= VK_LEFT && AKey <= VK_DOWN) || AKey == VK_TAB;
  // Alt and F10 count only while no control takes the keys, F10 only if the parent's manager uses
  // it for the menu.
  if (!navigationKey && !NavigationBarControl()) {
    if (AKey == VK_MENU)
      navigationKey = true;
    else if (AKey == VK_F10 && parent)
      if (TzqBarManager* manager = parent->GetOwnerBarManager()) navigationKey = manager->UseF10ForMenu();
  }
  // Other keys are put to the selected object, or to its parent when nothing is selected.
  if (!navigationKey) {
    if (selected)
      navigationKey = selected->AcceptsNavigationKey(AKey);
    else if (parent)
      navigationKey = parent->AcceptsNavigationKey(AKey);
  }
  if (navigationKey && parent && parent->AllowsChildNavigation(AKey)) return true;
  if (IsKeyTipsWaiting() || KeyTipsHandlingMode()) return IsKeyTipsKey(AKey, AShift);
  return false;
}

bool TzqBarNavigationController::IsKeyTipsKey(Word AKey, TShiftState AShift) {
  bool found = false;
  TNotifyEvent handler;
  Char c = 0;
  return MatchKeyTipsKey(AKey, AShift, found, handler, c);
}

// The result tells whether the key belongs to the key tips, AFound whether a tip starts with the
// text typed so far, and AHandler is set only for a complete, enabled tip. With tips "FA" and
// "FB", F gives AFound without a handler; A after it completes "FA" and gives its handler.
bool TzqBarNavigationController::MatchKeyTipsKey(Word AKey, TShiftState AShift, bool& AFound, TNotifyEvent& AHandler,
                                                 Char& AChar) {
  AFound = false;
  AHandler = nullptr;
  AChar = 0;
  // Escape belongs to the key tips only while they are handled, not during the wait.
  if (AKey == VK_ESCAPE) return KeyTipsHandlingMode();
  if (!zqBar::KeyGivesKeyTipChar(AKey)) return false;
  // The mapping gives the unshifted character, or 0 for a key without one. The mask drops the top
  // bit, which marks dead keys.
  Char c = Char(MapVirtualKey(AKey, 2 /* MAPVK_VK_TO_CHAR */) & 0xFFFF);
  if (!c) return false;
  AChar = c;
  std::unique_ptr<TObjectList> waitingList;
  TObjectList* list = FKeyTipsShowingState.KeyTipsData.get();
  String typed = FKeyTipsShowingState.TypingString;
  if (!KeyTipsHandlingMode()) {
    if (!FKeyTipsWaitingRootObject) return false;
    // During the wait no tips are collected yet, so the root's tips are gathered in a temporary
    // list that owns them. It is gone on return, which is why the handler is handed out by itself.
    waitingList = std::make_unique<TObjectList>(true);
    FKeyTipsWaitingRootObject->CollectKeyTipsOfLevel(waitingList.get());
    list = waitingList.get();
    typed = String();
  }
  typed = AnsiUpperCase(typed + String(1, c));
  if (list)
    for (Integer i = 0; i < list->Count(); ++i) {
      auto* data = static_cast<TzqBarKeyTipData*>(list->Items(i));
      String tip = data->NormalizedKeyTip();
      // Compares the start of the tip. A tip shorter than the typed text fails too: "F" does not
      // match "FA".
      if (tip.compare(0, typed.size(), typed) != 0) continue;
      AFound = true;
      if (tip == typed && data->Enabled()) AHandler = data->OnExecute();
      break;
    }
  // Beeps only when called on behalf of HandleKey; a question from NeedsKey outside it stays
  // silent.
  if (!AFound && FHandleKey) MessageBeep(0);
  // With Alt held only a key that matches counts.
  if (AShift.Contains(ssAlt) && !AFound) return false;
  return true;
}

// Called for a key that matched. With a handler the tip is complete and is executed; without one
// the typed text grows by AChar and the tips are narrowed.
void TzqBarNavigationController::HandleKeyTipsKey(const TNotifyEvent& AHandler, Char AChar) {
  if (AHandler) {
    // The wait is over before the handler runs, so the handler does not find the controller still
    // waiting.
    FKeyTipsWaitingRootObject = nullptr;
    // The timer may be the caller: it is stopped now and freed at the next wait or with the controller.
    if (FKeyTipsWaitingTimer) {
      FKeyTipsWaitingTimer->SetEnabled(false);
      FStoppedTimer = std::move(FKeyTipsWaitingTimer);
    }
    AHandler(nullptr);
    return;
  }
  IzqBarAccessibilityHelper* container = FKeyTipsShowingState.ActiveContainer;
  String typed = FKeyTipsShowingState.TypingString;
  if (!container) {
    // No active container means the wait is still on. The root must be read before
    // EndKeyTipsWaiting clears it; F typed now opens the root's tips already narrowed to those
    // starting with "F".
    container = FKeyTipsWaitingRootObject;
    typed = String();
    EndKeyTipsWaiting(false);
  }
  SetKeyTipsShowingState(container, typed + String(1, AChar));
}

void TzqBarNavigationController::HandleKey(Word AKey, TShiftState AShift,
                                           IzqBarAccessibilityHelper* ASelectedObjectParent,
                                           IzqBarAccessibilityHelper* ASelectedObject) {
  bool saved = FHandleKey;
  FHandleKey = true;
  // Restores FHandleKey on each way out, including exceptions. The saved value lets a nested call
  // hand the flag back as it found it.
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FHandleKey, saved};

  bool found = false;
  TNotifyEvent handler;
  Char c = 0;
  // Any key ends the wait, whether it matches a tip or not, and does nothing further here.
  if (IsKeyTipsWaiting()) {
    zqBar::SetAltPressedAlone(false);
    if (MatchKeyTipsKey(AKey, AShift, found, handler, c) && found) HandleKeyTipsKey(handler, c);
    EndKeyTipsWaiting(false);
    return;
  }
  if (KeyTipsHandlingMode() && AKey != VK_ESCAPE) {
    // A character without a matching tip is swallowed and the tips stay. A key that is none for
    // the tips, such as an arrow, closes them and goes on to navigation below.
    if (MatchKeyTipsKey(AKey, AShift, found, handler, c)) {
      if (found) HandleKeyTipsKey(handler, c);
      return;
    }
    EndKeyTipsWaiting(false);
    HideAllKeyTips();
  }
  // Objects passed by the caller come before the controller's own selection.
  IzqBarAccessibilityHelper* selected = ASelectedObject ? ASelectedObject : SelectedObject();
  IzqBarAccessibilityHelper* parent = ASelectedObjectParent ? ASelectedObjectParent : SelectedObjectParent();
  IzqBarAccessibilityHelper* target = selected ? selected : parent;
  if (AKey == VK_ESCAPE && KeyTipsHandlingMode()) {
    // Escape goes back one key tip level and leaves the selection alone.
    FKeyTipsShowingState.ActiveContainer->LeaveKeyTipLevel();
    return;
  }
  if (!target) return;
  if (AKey == VK_MENU || AKey == VK_ESCAPE || AKey == VK_F10) {
    Word key = AKey;
    // Escape is first offered to the target; Alt and F10 clear the selection without asking.
    if (AKey == VK_ESCAPE && target->ProcessNavigationKey(key, AShift)) return;
    target->ClearSelectedObject(nullptr);
    return;
  }
  // The copy is passed on, so AKey keeps its value for the choice of direction and the Tab tests
  // below.
  Word key = AKey;
  if (target->ProcessNavigationKey(key, AShift)) return;
  IzqBarAccessibilityHelper* next;
  TcxAccessibilityNavigationDirection direction = DirectionOfKey(AKey, AShift);
  // With nothing selected the parent names the object to start from; otherwise Tab walks the
  // siblings and an arrow looks for a neighbour.
  if (!selected)
    next = parent ? parent->GetDefaultSelectableObject(direction) : nullptr;
  else if (AKey == VK_TAB)
    next = selected->SelectNextSibling(AShift);
  else
    next = selected->NeighbourInDirection(direction);
  // Only Tab also moves the focus; the arrows move the selection alone.
  ChangeSelectedObject(AKey == VK_TAB, next, selected);
}

void TzqBarNavigationController::ChangeSelectedObject(bool ASetFocus, IzqBarAccessibilityHelper* ANewSelectedObject,
                                                      IzqBarAccessibilityHelper* APrevSelectedObject) {
  if (!ANewSelectedObject) return;
  IzqBarAccessibilityHelper* prev = APrevSelectedObject ? APrevSelectedObject : SelectedObject();
  if (SameObject(prev, ANewSelectedObject)) return;
  TzqBarManager* manager = nullptr;
  // The focus change is locked only for a move within one manager; between two managers there is
  // no common lock to take.
  if (prev && prev->GetOwnerBarManager() == ANewSelectedObject->GetOwnerBarManager())
    manager = prev->GetOwnerBarManager();
  if (manager) manager->BeginFocusChangeLock();
  // The destructor ends the lock on every way out, so a throwing selection call cannot leave it
  // held.
  struct TUnlock {
    TzqBarManager* Manager;
    ~TUnlock() {
      if (Manager) Manager->EndFocusChangeLock();
    }
  } unlock{manager};
  // The old object gives up the selection first and is told its successor.
  if (prev) prev->ClearSelectedObject(ANewSelectedObject);
  ANewSelectedObject->MakeSelectedObject(ASetFocus);
}

void TzqBarNavigationController::SelectDefaultObject(IzqBarAccessibilityHelper* ARootObject) {
  if (!ARootObject) return;
  IzqBarAccessibilityHelper* object = ARootObject->GetDefaultSelectableObject(andRight);
  if (!object) return;
  // Set only once there is an object to select; a root without one leaves the mode unchanged.
  FNavigationMode = true;
  object->MakeSelectedObject(false);
}

void TzqBarNavigationController::BeginKeyTipsWaiting(IzqBarAccessibilityHelper* ARootObject) {
  // A root is required, and while one is waited for, another may not take its place. Asking again
  // with the same root does nothing.
  if (!ARootObject || (FKeyTipsWaitingRootObject && !SameObject(FKeyTipsWaitingRootObject, ARootObject)))
    throw EzqException(String());
  if (KeyTipsHandlingMode() || IsKeyTipsWaiting()) return;
  FKeyTipsWaitingRootObject = ARootObject;
  FStoppedTimer.reset();
  FKeyTipsWaitingTimer = std::make_unique<TcxTimer>(nullptr);
  FKeyTipsWaitingTimer->SetInterval(zqBar::KeyTipsWaitingTime);
  FKeyTipsWaitingTimer->SetOnTimer(TNotifyEvent(this, &TzqBarNavigationController::KeyTipsWaitingTimerHandler));
  // Enabled last, when interval and handler are in place.
  FKeyTipsWaitingTimer->SetEnabled(true);
}

// If Alt is no longer pressed alone, only the timer stops: the waiting root stays set until a key
// or EndKeyTipsWaiting clears it.
void TzqBarNavigationController::KeyTipsWaitingTimerHandler(TObject*) {
  if (zqBar::AltPressedAlone())
    EndKeyTipsWaiting(true);
  else
    // The timer may be the caller: it is stopped now and freed at the next wait or with the controller.
    if (FKeyTipsWaitingTimer) {
      FKeyTipsWaitingTimer->SetEnabled(false);
      FStoppedTimer = std::move(FKeyTipsWaitingTimer);
    }
}

void TzqBarNavigationController::EndKeyTipsWaiting(bool AShowKeyTipWindows) {
  // Cleared even if no wait is running, so callers can use this as a plain reset.
  zqBar::SetAltPressedAlone(false);
  if (!IsKeyTipsWaiting()) return;
  // The timer may be the caller: it is stopped now and freed at the next wait or with the controller.
  if (FKeyTipsWaitingTimer) {
    FKeyTipsWaitingTimer->SetEnabled(false);
    FStoppedTimer = std::move(FKeyTipsWaitingTimer);
  }
  // Kept in a local and cleared first, so the wait is already over when the tips are collected and
  // shown.
  IzqBarAccessibilityHelper* root = FKeyTipsWaitingRootObject;
  FKeyTipsWaitingRootObject = nullptr;
  if (AShowKeyTipWindows) SetKeyTipsShowingState(root, String());
}

void TzqBarNavigationController::SetKeyTipsShowingState(IzqBarAccessibilityHelper* AActiveKeyTipContainer,
                                                        const String& AKeyTipsTypingString) {
  TzqBarKeyTipsShowingState& state = FKeyTipsShowingState;
  // A new container replaces the whole state, the same one with other text only filters the tips
  // again, and the same one with the same text changes nothing.
  if (!SameObject(AActiveKeyTipContainer, state.ActiveContainer)) {
    if (state.ActiveContainer && state.KeyTipsData) {
      IzqBarKeyTipWindowsManager* windows = nullptr;
      // The old windows must be hidden through the old container's window manager before
      // KeyTipsData goes, because the tips hold the windows.
      state.ActiveContainer->KeyTipsAvailable(windows);
      for (Integer i = 0; i < state.KeyTipsData->Count(); ++i)
        static_cast<TzqBarKeyTipData*>(state.KeyTipsData->Items(i))->HideKeyTipWindow(windows);
      if (windows) windows->DisplayTipWindows();
    }
    state.KeyTipsData.reset();
    state.ActiveContainer = AActiveKeyTipContainer;
    state.TypingString = String();
    // A null container stops here with an empty state, which closes the tips.
    if (AActiveKeyTipContainer) {
      state.TypingString = AnsiUpperCase(AKeyTipsTypingString);
      state.KeyTipsData = std::make_unique<TObjectList>(true);
      AActiveKeyTipContainer->CollectKeyTipsOfLevel(state.KeyTipsData.get());
      ShowKeyTips();
    }
  } else if (AActiveKeyTipContainer && AnsiUpperCase(AKeyTipsTypingString) != state.TypingString) {
    state.TypingString = AnsiUpperCase(AKeyTipsTypingString);
    ShowKeyTips();
  }
}

void TzqBarNavigationController::ShowKeyTips() {
  TzqBarKeyTipsShowingState& state = FKeyTipsShowingState;
  IzqBarKeyTipWindowsManager* windows = nullptr;
  if (!state.ActiveContainer || !state.ActiveContainer->KeyTipsAvailable(windows) || !windows) return;
  for (Integer i = 0; i < state.KeyTipsData->Count(); ++i) {
    auto* data = static_cast<TzqBarKeyTipData*>(state.KeyTipsData->Items(i));
    // Tips that start with the typed text keep or get a window, the others lose theirs: after "F",
    // "FA" and "FB" stay and "H" goes. With nothing typed yet, each visible tip matches.
    if (data->Visible() && data->NormalizedKeyTip().compare(0, state.TypingString.size(), state.TypingString) == 0)
      data->ShowKeyTipWindow(windows);
    else
      data->HideKeyTipWindow(windows);
  }
  // Called once after the loop, so the windows are updated together.
  windows->DisplayTipWindows();
}

void TzqBarNavigationController::StopKeyboardHandling() {
  zqBar::SetAltPressedAlone(false);
  // The hint is hidden first, while the selected object can still name its manager.
  if (IzqBarAccessibilityHelper* selected = SelectedObject())
    if (TzqBarManager* manager = selected->GetOwnerBarManager()) manager->HideHint();
  UnselectAssignedSelectedObject();
  // Asked anew, because the selection may lie in a bar and not in FSelectedObject.
  if (IzqBarAccessibilityHelper* selected = SelectedObject()) selected->ClearSelectedObject(nullptr);
  EndKeyTipsWaiting(false);
  HideAllKeyTips();
}

void TzqBarNavigationController::UnselectAssignedSelectedObject() {
  if (FSelectedObject) FSelectedObject->ClearSelectedObject(nullptr);
}

// Drops each pointer the controller holds to AObject. If AObject is the parent, the selected
// object goes with it; if it holds the tips or is waited for, those are ended too.
void TzqBarNavigationController::UnassignObject(IzqBarAccessibilityHelper* AObject) {
  if (!AObject) return;
  if (SameObject(AObject, FSelectedObject)) FSelectedObject = nullptr;
  if (SameObject(AObject, FSelectedObjectParent)) {
    FSelectedObject = nullptr;
    FSelectedObjectParent = nullptr;
  }
  if (SameObject(AObject, FKeyTipsShowingState.ActiveContainer)) HideAllKeyTips();
  if (SameObject(AObject, FKeyTipsWaitingRootObject)) EndKeyTipsWaiting(false);
}

// ---- unit routines ----

namespace zqBar {

// Optional hook. When set, RootHelperOfWindow asks it first and turns to the window's bar manager
// only if it gives null.
TzqBarRootAccessibilityProvider RootAccessibilityProvider = nullptr;

TzqBarNavigationController* NavigationControllerInstance() {
  if (!GNavigationController && !GNavigationControllerFreed) GNavigationController = new TzqBarNavigationController;
  return GNavigationController;
}

void StartNavigationController() {
  GNavigationControllerFreed = false;
  NavigationControllerInstance();
}

void FreeNavigationController() {
  delete GNavigationController;
  GNavigationController = nullptr;
  // From here on late callers get null and do not bring the controller back to life.
  GNavigationControllerFreed = true;
}

bool AltPressedAlone() { return GAltPressedAlone; }
void SetAltPressedAlone(bool Value) { GAltPressedAlone = Value; }

// Null for an object that does not implement IzqBarAccessibleObject, and for null itself.
IzqBarAccessibilityHelper* QueryBarAccessibilityHelper(TObject* AObject) {
  auto* accessible = dynamic_cast<IzqBarAccessibleObject*>(AObject);
  return accessible ? accessible->GetAccessibilityHelper() : nullptr;
}

void ReleaseBarAccessibilityHelper(IzqBarAccessibilityHelper*& AHelper) {
  if (!AHelper) return;
  TzqBarAccessibilityHelper* helper = AHelper->GetBarHelper();
  // The caller's pointer is emptied before anything else happens, so code called below cannot
  // reach the helper through it. Release comes last, because the steps before it still use the
  // helper.
  AHelper = nullptr;
  helper->DetachOwnerObject();
  // Uses the variable and not NavigationControllerInstance, so releasing a helper never creates a
  // controller.
  if (GNavigationController) GNavigationController->UnassignObject(helper);
  helper->Release();
}

IzqBarAccessibilityHelper* RootHelperOfWindow(HWND AWnd) {
  if (RootAccessibilityProvider)
    if (IzqBarAccessibilityHelper* root = RootAccessibilityProvider(AWnd)) return root;
  TzqBarManager* manager = ManagerByWindow(AWnd);
  if (!manager || !manager->MainMenuBar()) return nullptr;
  TzqBarControl* control = manager->MainMenuBar()->BarControl();
  return control ? control->IAccessibilityHelper() : nullptr;
}

// The search starts at the helper's parent, not at the helper itself. If no ancestor holds key
// tips, the topmost one is returned.
IzqBarAccessibilityHelper* FindKeyTipContainer(IzqBarAccessibilityHelper* AHelper) {
  if (!AHelper) return nullptr;
  TzqBarAccessibilityHelper* helper = AHelper->GetBarHelper()->KeyTipParent();
  if (!helper) return nullptr;
  while (!helper->HoldsKeyTips() && helper->KeyTipParent()) helper = helper->KeyTipParent();
  return helper;
}

void LeaveKeyTipsByEscape(IzqBarAccessibilityHelper* AContainer) {
  if (AContainer) AContainer->LeaveKeyTipLevel();
}

// Picks the nearest candidate lying wholly on the wanted side of ASource and returns its index, or
// -1 for none. Equal distances are decided by the smaller deviation from the direction, and a full
// tie keeps the earlier candidate.
Integer ChooseNavigationTargetIndex(const TRect& ASource, const std::vector<TRect>& ACandidates,
                                    TcxAccessibilityNavigationDirection ADirection, bool AWrap) {
  if (ADirection == andPrev || ADirection == andNext) return -1;
  // Indexed by ADirection, so the order left, up, right, down must match the enum. Screen y grows
  // downwards, which puts up at 270 and down at 90 degrees.
  static const double Offsets[] = {180, 270, 0, 90};
  TRect s = ASource;
  for (Integer pass = 0; pass < 2; ++pass) {
    Integer best = -1, bestDistance = 0;
    double bestAngle = 0;
    double sx = s.Left + (s.Right - s.Left) / 2.0, sy = s.Top + (s.Bottom - s.Top) / 2.0;
    for (size_t i = 0; i < ACandidates.size(); ++i) {
      const TRect& c = ACandidates[i];
      Integer distance;
      switch (ADirection) {
        case andLeft: distance = s.Left - c.Right; break;
        case andUp: distance = s.Top - c.Bottom; break;
        case andRight: distance = c.Left - s.Right; break;
        default: distance = c.Top - s.Bottom; break;
      }
      // A candidate that reaches past the source's edge is out; one that just touches it has
      // distance 0 and counts.
      if (distance < 0) continue;
      double cx = c.Left + (c.Right - c.Left) / 2.0, cy = c.Top + (c.Bottom - c.Top) / 2.0;
      double angle = std::atan2(cy - sy, cx - sx) * 180 / M_PI;
      if (angle < 0) angle += 360;
      double d = angle - Offsets[ADirection];
      // Deviation taken the short way round the circle: for right (0), an angle of 350 gives the
      // smaller of 350 and 10, so 10.
      angle = std::min(std::fabs(d), std::fabs(d >= 0 ? d - 360 : d + 360));
      if (best < 0 || distance < bestDistance || (distance == bestDistance && angle < bestAngle)) {
        best = Integer(i);
        bestDistance = distance;
        bestAngle = angle;
      }
    }
    // Only left and right can wrap. Up and down give up after the first pass.
    if (best >= 0 || !AWrap || (ADirection != andLeft && ADirection != andRight)) return best;
    // For the second pass the source moves far out on the opposite side, keeping its width and its
    // top and bottom. Going right it then lies left of everything, so of candidates starting at 0
    // and 50 the one at 0 wins.
    Integer width = s.Right - s.Left;
    if (ADirection == andLeft) {
      s.Right = 1073741823;
      s.Left = s.Right - width;
    } else {
      s.Left = -1073741823;
      s.Right = s.Left + width;
    }
  }
  return -1;
}

TzqBarAccessibilityHelper* ChooseNavigationTarget(TzqBarAccessibilityHelper* ASource, const TList& ACandidates,
                                                  TcxAccessibilityNavigationDirection ADirection, bool AWrap) {
  if (!ASource) return nullptr;
  // Filled in the order of ACandidates, so the index found can be used directly on the list.
  std::vector<TRect> bounds;
  for (Integer i = 0; i < ACandidates.Count(); ++i)
    bounds.push_back(static_cast<TzqBarAccessibilityHelper*>(ACandidates.Items(i))->ScreenBounds());
  Integer index = ChooseNavigationTargetIndex(ASource->ScreenBounds(), bounds, ADirection, AWrap);
  return index < 0 ? nullptr : static_cast<TzqBarAccessibilityHelper*>(ACandidates.Items(index));
}

}  // namespace zqBar

QV_CLASS_IMPL(TzqBarKeyTipData, TObject)
QV_CLASS_IMPL(TzqBarNavigationController, TObject)
