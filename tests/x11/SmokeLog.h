#pragma once
// The log every X11 smoke program writes for its script (one line an event,
// read by the script as it goes) and the screen points written into it. On
// the platform alone, so that the programs without the framework use it too.

#include <string>

#include "core/Types.h"
#include "platform/WinTypes.h"

namespace qvSmoke {

// Opens the log of `PROGRAM run ... LOG ...`: 0 on an X display; 2 when the
// log does not open; 3 elsewhere, after logging "no x11 display".
int OpenLog(const char* AName);
// Opens the log whatever the display: false when it does not open.
bool CreateLog(const char* AName);
// One line into the log, flushed at once.
void Log(const std::string& ALine);

// "X Y", as the script reads a point.
std::string Pt(const TPoint& P);
TPoint Mid(const TRect& R);
// A window's rectangle on the screen.
TRect WindowBounds(HWND AWnd);
// The centre of a rectangle of a window's client area, on the screen.
TPoint ScreenMid(HWND AWnd, const TRect& R);

// "shown NAME [X Y] CX CY PICK": a popup window came up, with its top left
// where the script checks where it lies, its centre and what to pick in it;
// "gone NAME": it went.
void LogShown(const std::string& AName, HWND AWnd, const std::string& APick, bool AWithTopLeft = false);
void LogGone(const std::string& AName);

}  // namespace qvSmoke
