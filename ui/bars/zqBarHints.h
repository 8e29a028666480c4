#pragma once
// Bar hints: what an object the hint is about answers (the hint keepers),
// and the one hint window the bar managers of the process share, with its
// show, hide and re-show timers.

#include "core/Classes.h"
#include "core/Types.h"

class TControl;
class THintWindow;
class TzqBarManager;

// An object whose hint the bar manager shows: a bar window, an item control,
// a caption button.
class IzqBarHintKeeper {
 public:
  virtual ~IzqBarHintKeeper() = default;
  // False when there is no hint; ANeedDeactivate (True on entry) then says
  // whether a shown hint must go. AShortCut comes formatted as " (Ctrl+O)".
  virtual bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) = 0;
  // The view the bar hint window draws; nil while no hint view class is known.
  virtual TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) = 0;
  virtual bool GetHintKeeperEnabled() = 0;
  // The top-left corner, on the screen, of a hint AHeight high shown for the cursor at ACursorPos.
  virtual TPoint GetHintPosition(const TPoint& ACursorPos, Integer AHeight) = 0;
};

// A hint keeper that may show its hint through the application's hint.
class IzqBarHintKeeper2 {
 public:
  virtual ~IzqBarHintKeeper2() = default;
  virtual TControl* GetHintedControl() = 0;
  virtual bool IsCustomHintSupported() = 0;
};

// What the bar hint window of the customization units tells of itself; a
// window without it keeps the delays of plain hints.
class IzqBarHintWindow {
 public:
  virtual ~IzqBarHintWindow() = default;
  virtual Integer ShowHintTime() = 0;
  virtual Integer HideHintTime() = 0;
  virtual bool IsShowingScreenTip() = 0;
};

namespace zqBarHints {

// The delays of hints shown through the application's hint.
constexpr Integer ShowHintTime = 1000;
constexpr Integer HideHintTime = 10000;
// A hint that follows a hidden one within this time shows at once.
constexpr Integer ReshowHintTime = 400;
// How far below the cursor a bar window places its hint, at 96 pixels per inch.
constexpr Integer HintCursorOffset = 20;

// The shared hint window; nil until a manager shows its first hint.
THintWindow* HintWindow();
bool IsHintWindowVisible();
// A hint was shown and its hide timer runs.
bool IsHintShown();
// The re-show window after a hidden hint is open.
bool IsReshowPending();
// A manager goes: its timers stop, and with the last manager the window goes too.
void ManagerDestroying(TzqBarManager* AManager);
// The window and the timers go; the unit's end calls it.
void ReleaseHintWindow();

}  // namespace zqBarHints
