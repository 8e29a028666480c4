#pragma once
// How a manager hears its owner's messages without subclassing it: the
// window-procedure hook hands every message to DispatchWindowMessage, which
// finds the managers concerned. Also the lookups between bar windows, their
// chains and their managers that the hooks and the activation share.

#include "platform/WinTypes.h"

class TzqBarManager;
class TzqBarItemControl;
class TCustomzqBarControl;
class TzqBarItemLinks;
class TObject;

namespace zqBar {

// Hands a message that passes a window procedure to the managers concerned:
// the manager of the window (for WM_ACTIVATE without one, that of a visible
// parent) and, for the state messages, every manager inside the window.
void DispatchWindowMessage(UINT AMsg, WPARAM AWParam, LPARAM ALParam, HWND AWnd);
// Each manager whose owner lies inside AWnd, whose top-level form exists and
// whose owner has a window, except AServed.
void DispatchToChildManagers(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam, TzqBarManager* AServed);

// The bar window holding menu mode, its manager, and whether it can be used:
// it exists, has a window and the window is enabled.
TzqBarManager* CurrentBarManager();
bool IsCurrentBarControlUsable();
// The bar a chain of bar windows starts from (a standalone popup whose
// parent is none stops the climb); RootToolbarOf: the same, nil for a menu
// window. The item-control forms start from the control's bar (nil for nil).
TCustomzqBarControl* RootBarControl(TCustomzqBarControl* ABarControl);
TCustomzqBarControl* RootToolbarOf(TCustomzqBarControl* ABarControl);
TCustomzqBarControl* RootBarOfItemControl(TzqBarItemControl* AControl);
TCustomzqBarControl* RootToolbarOfItemControl(TzqBarItemControl* AControl);
// The main-menu window of the manager of a window; nil without one.
TCustomzqBarControl* RootBarOfWindow(HWND AWnd);
// The item control's bounds in screen coordinates.
TRect ItemControlScreenBounds(TzqBarItemControl* AControl);
// Repaints the control when one is given.
void RepaintControlIfAny(TzqBarItemControl* AControl);

}  // namespace zqBar
