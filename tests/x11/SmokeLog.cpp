/*
 * Holds the one log file of the program and makes the points written into it. CreateLog sets the
 * handle that Log writes through, OpenLog adds the check of the driver, and lines logged before
 * either succeeds are dropped.
 */
#include "tests/x11/SmokeLog.h"

#include <cstdio>

#include "platform/Driver.h"
#include "platform/WinUser.h"

namespace qvSmoke {

namespace {
FILE* gLog = nullptr;
}  // namespace

bool CreateLog(const char* AName) {
  gLog = std::fopen(AName, "w");
  return gLog != nullptr;
}

int OpenLog(const char* AName) {
  if (!CreateLog(AName)) return 2;
  // Checked after the log is open, so that the refusal can be written there.
  if (std::u16string(qvWm::Driver().Name()) != u"x11") {
    Log("no x11 display");
    return 3;
  }
  return 0;
}

void Log(const std::string& ALine) {
  if (!gLog) return;
  std::fprintf(gLog, "%s\n", ALine.c_str());
  std::fflush(gLog);
}

std::string Pt(const TPoint& P) { return std::to_string(P.X) + " " + std::to_string(P.Y); }

TPoint Mid(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

TRect WindowBounds(HWND AWnd) {
  RECT r{};
  GetWindowRect(AWnd, &r);
  return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

TPoint ScreenMid(HWND AWnd, const TRect& R) {
  const TPoint mid = Mid(R);
  POINT p{mid.X, mid.Y};
  ClientToScreen(AWnd, &p);
  return TPoint{p.X, p.Y};
}

void LogShown(const std::string& AName, HWND AWnd, const std::string& APick, bool AWithTopLeft) {
  const TRect r = WindowBounds(AWnd);
  // A window from 10 20 to 110 60 gives "shown NAME 60 40 PICK", or "shown NAME 10 20 60 40 PICK"
  // with its top left.
  std::string line = "shown " + AName + " ";
  if (AWithTopLeft) line += Pt(TPoint{r.Left, r.Top}) + " ";
  Log(line + Pt(Mid(r)) + " " + APick);
}

void LogGone(const std::string& AName) { Log("gone " + AName); }

}  // namespace qvSmoke
