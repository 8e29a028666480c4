#include "tests/x11/SmokeAppLib.h"

#include <cstdio>
#include <cstring>

#include "core/Exceptions.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"

namespace qvSmoke {

namespace {
FILE* gLog = nullptr;
}  // namespace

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

TPoint ScreenMid(TControl* AControl, const TRect& R) { return AControl->ClientToScreen(Mid(R)); }

TPoint ScreenMid(HWND AWnd, const TRect& R) {
  const TPoint mid = Mid(R);
  POINT p{mid.X, mid.Y};
  ClientToScreen(AWnd, &p);
  return TPoint{p.X, p.Y};
}

void LogShown(const std::string& AName, HWND AWnd, const std::string& APick, bool AWithTopLeft) {
  const TRect r = WindowBounds(AWnd);
  std::string line = "shown " + AName + " ";
  if (AWithTopLeft) line += Pt(TPoint{r.Left, r.Top}) + " ";
  Log(line + Pt(Mid(r)) + " " + APick);
}

void LogGone(const std::string& AName) { Log("gone " + AName); }

int Main(int argc, char** argv, void (*ARegisterUnits)(), void (*AShow)()) {
  if (argc != 3 || std::strcmp(argv[1], "run") != 0) {
    std::fprintf(stderr, "usage: %s run LOG\n", argv[0]);
    return 2;
  }
  gLog = std::fopen(argv[2], "w");
  if (!gLog) return 2;
  if (std::u16string(qvWm::Driver().Name()) != u"x11") {
    Log("no x11 display");
    return 3;
  }
  ARegisterUnits();
  InitializeUnits();
  Application->Initialize();
  Application->OnException = [](TObject*, const Exception& e) { Log(std::string("exception ") + e.what()); };
  AShow();
  Application->Run();
  Log("done");
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  FinalizeUnits();
  return 0;
}

}  // namespace qvSmoke
