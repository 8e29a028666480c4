#pragma once
// The bars' three thread hooks: keys that never reach a bar window (Alt and
// F10 entering the main menu, Alt with a letter, the items' shortcuts, keys
// of an open menu), clicks outside an open menu, and every message passing
// a window procedure, which the managers hear their owners' messages through.
// The hooks exist while at least one manager does.

#include "core/Classes.h"
#include "framework/Menus.h"
#include "platform/WinTypes.h"

class TzqBarManager;
class TzqBarItemLink;

// What the hooks ask of keyboard navigation and key tips: the navigation
// controller, unless a host puts in its own. An empty slot means "nothing to
// do"; without a default object a window's main menu enters menu mode at its
// first item.
struct TzqBarKeyboardNavigationSlots {
  // The controller wants the key (navigating among key tips or groups).
  bool (*NeedsKey)(Word AKey, TShiftState AShift) = nullptr;
  void (*HandleKey)(Word AKey, TShiftState AShift) = nullptr;
  // An object of keyboard navigation is selected.
  bool (*HasSelectedObject)() = nullptr;
  // The manager of the selected object, nil without one.
  TzqBarManager* (*SelectedObjectManager)() = nullptr;
  // Key tips are awaited or shown.
  bool (*IsKeyTipsActive)() = nullptr;
  // Navigation, key-tip waiting or key-tip handling is on.
  bool (*IsKeyboardHandling)() = nullptr;
  void (*StopKeyboardHandling)() = nullptr;
  void (*LeaveNavigationMode)() = nullptr;
  // The window's root object offers key tips; waiting for them begins.
  bool (*BeginKeyTipsWaiting)(HWND AWnd) = nullptr;
  void (*EndKeyTipsWaiting)(bool AShowKeyTips) = nullptr;
  // Selects the default object of the window's root object; false leaves it
  // to the main menu.
  bool (*SelectDefaultObject)(HWND AWnd) = nullptr;
};

namespace zqBar {

TzqBarKeyboardNavigationSlots& KeyboardNavigationSlots();

// The manager joins the manager list; the first one installs the hooks.
void RegisterManagerHooks(TzqBarManager* AManager);
// The manager leaves the list; the last one removes the hooks.
void UnregisterManager(TzqBarManager* AManager);
void ReleaseManagerHooks();
bool ManagerHooksInstalled();

// The manager that the key at the focus is for; nil when none, or when it
// customizes.
TzqBarManager* KeyboardBarManager(Word AKey);
// The application was activated last, no window of another process took the
// activation since, and the thread has an active window.
bool IsApplicationForeground();
// True, with the press's screen point, while a left press outside the open
// bars closes them (before the press is read and the key state tells of it).
bool LeftPressClosingBars(TPoint& AScreenPoint);
// Set by a floating toolbar while one of its caption buttons is held down:
// every key is discarded meanwhile.
void SetCaptionButtonCapture(bool Value);
bool CaptionButtonCapture();
// Set while a menu is torn off: its loop reads the keys itself, so the hook
// leaves them alone.
void SetMenuTearOff(bool Value);
// Alt or F10 went down alone; its release enters the main menu.
bool IsAltPending();
// Forgets the keyboard state of the hooks (a test starts afresh).
void ResetKeyboardState();

// The bars' keyboard hook, for bar edits that hand it the F10 and Alt they saw.
void MenuKeyboardHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult);

// Enters the main menu of the manager of AWnd with its first item selected;
// false when it has none that can be shown.
bool SelectMainMenu(HWND AWnd);

}  // namespace zqBar
