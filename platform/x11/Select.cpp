// Which display the program starts with.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/StartTrace.h"
#include "platform/Display.h"
#include "platform/Driver.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/x11/X11Driver.h"

namespace qvWm {
namespace {
// The display DisplayProblem opened, waiting for the manager to take it.
std::unique_ptr<IDisplayDriver>& Opened() {
  // Made at the first call and handed out by reference, so that DisplayProblem can fill the slot
  // and CreateDefaultDriver can empty it.
  static std::unique_ptr<IDisplayDriver> d;
  return d;
}
}  // namespace

// An empty result means the program can start. Success on the X path leaves an open connection in
// Opened, which CreateDefaultDriver then takes over instead of connecting a second time.
std::string DisplayProblem() {
  const char* forced = std::getenv("QV_DISPLAY_DRIVER");
  if (forced && std::strcmp(forced, "headless") == 0) return std::string();
  const char* display = std::getenv("DISPLAY");
  const char* headless = "; set QV_DISPLAY_DRIVER=headless to run without a screen";
  if (!display || !*display) return std::string("no X display: DISPLAY is not set") + headless;
  // A repeated call keeps the connection already waiting.
  if (Opened()) return std::string();
  std::string error;
  Opened() = qvX11::OpenDriver(nullptr, error);
  qvStartTrace::Mark("display");
  if (Opened()) return std::string();
  // Xlib's own failure says no more than the name; a display that opened but
  // could not be set up says why.
  const bool detail = !error.empty() && error.rfind("cannot open display", 0) != 0;
  return "cannot open the X display \"" + std::string(display) + "\"" + (detail ? " (" + error + ")" : "") + headless;
}

std::unique_ptr<IDisplayDriver> CreateDefaultDriver() {
  // The move leaves the slot null, so a later call chooses by the environment again.
  if (Opened()) return std::move(Opened());
  const char* forced = std::getenv("QV_DISPLAY_DRIVER");
  const bool wantX11 = forced && std::strcmp(forced, "x11") == 0;
  const bool wantHeadless = forced && std::strcmp(forced, "headless") == 0;
  if (forced && *forced && !wantX11 && !wantHeadless)
    std::fprintf(stderr, "QV_DISPLAY_DRIVER=%s is neither headless nor x11; choosing by DISPLAY\n", forced);
  const char* display = std::getenv("DISPLAY");
  // Forcing x11 tries the display even when DISPLAY is empty; without it, an empty DISPLAY goes
  // straight to headless.
  if (!wantHeadless && (wantX11 || (display && *display))) {
    std::string error;
    if (auto d = qvX11::OpenDriver(nullptr, error)) return d;
    std::fprintf(stderr, "the X display cannot be used (%s); running without a screen\n", error.c_str());
  }
  // Reached when headless is forced, no display is named or opening failed, so the caller gets a
  // driver in each case.
  return std::make_unique<THeadlessDriver>();
}

void PresentNow() { Driver().FlushPresented(); }

// Under the X11 driver the first call for a window creates its native child, and later calls
// return the same id until ReleaseNativeWindow destroys it.
uint64_t NativeWindowOf(HWND wnd) { return Driver().NativeChild(wnd); }
void ReleaseNativeWindow(HWND wnd) { Driver().ReleaseNativeChild(wnd); }
}  // namespace qvWm
