#pragma once
// What the X11 smoke programs on the framework share, beside smoke_lib.sh on
// the script's side: the log and its points (SmokeLog.h), a form read from
// its text description, and the frame of `PROGRAM run ... LOG ...`.

#include <string>

#include "core/Object.h"
#include "tests/x11/SmokeLog.h"

class TControl;

namespace qvSmoke {

// The centre of a rectangle of a control's client area, on the screen.
TPoint ScreenMid(TControl* AControl, const TRect& R);

// The text description at APath, changed by AEdit, as the form resource of
// AClass, which is registered for the reader. False, after logging "cannot
// read the form description", when the file does not read or AEdit refuses it.
bool RegisterForm(const char* APath, TClass AClass, bool (*AEdit)(std::string& AText));

// The application on the units the program registered: started, and every
// exception that reaches it logged as "exception MESSAGE".
void StartApplication();
// Runs the message loop; at its end logs "done" and frees the forms, then the
// units. Returns 0, the program's code.
int RunApplication();

// `PROGRAM run LOG`: OpenLog, then ARegisterUnits, StartApplication, AShow to
// make and show the forms, and RunApplication. Wrong arguments end with 2.
int Main(int argc, char** argv, void (*ARegisterUnits)(), void (*AShow)());
// `PROGRAM run FORM LOG`: the same, with the description FORM registered as
// the form of AForm (RegisterForm) before the units; ARegisterUnits may be null.
int Main(int argc, char** argv, TClass AForm, bool (*AEdit)(std::string& AText), void (*ARegisterUnits)(),
         void (*AShow)());

}  // namespace qvSmoke
