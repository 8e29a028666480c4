#pragma once
// What the popup smoke programs share, beside smoke_lib.sh on the script's
// side: the log the script reads (one line an event), the screen points
// written into it, and the frame of `PROGRAM run LOG` on an X display.

#include <string>

#include "core/Types.h"
#include "platform/WinTypes.h"

class TControl;

namespace qvSmoke {

// One line into the log, flushed at once: the script reads it as it goes.
void Log(const std::string& ALine);

// "X Y", as the script reads a point.
std::string Pt(const TPoint& P);
TPoint Mid(const TRect& R);
// A window's rectangle on the screen.
TRect WindowBounds(HWND AWnd);
// The centre of a rectangle of a control's client area, on the screen.
TPoint ScreenMid(TControl* AControl, const TRect& R);
// The same for a window's client area.
TPoint ScreenMid(HWND AWnd, const TRect& R);

// "shown NAME [X Y] CX CY PICK": a popup window came up, with its top left
// where the script checks where it lies, its centre and what to pick in it;
// "gone NAME": it went.
void LogShown(const std::string& AName, HWND AWnd, const std::string& APick, bool AWithTopLeft = false);
void LogGone(const std::string& AName);

// `PROGRAM run LOG`: opens the log; off X11 logs "no x11 display" and ends
// with 3. Otherwise registers the units (ARegisterUnits), starts them and the
// application, logs every exception that reaches it, lets AShow make and show
// the forms, runs the message loop, and at its end logs "done" and frees the
// forms and the units. Wrong arguments or a log that does not open end with 2.
int Main(int argc, char** argv, void (*ARegisterUnits)(), void (*AShow)());

}  // namespace qvSmoke
