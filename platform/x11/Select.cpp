// Which display the program starts with.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Driver.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/x11/X11Driver.h"

namespace qvWm {
std::unique_ptr<IDisplayDriver> CreateDefaultDriver() {
  const char* forced = std::getenv("QV_DISPLAY_DRIVER");
  const bool wantX11 = forced && std::strcmp(forced, "x11") == 0;
  const bool wantHeadless = forced && std::strcmp(forced, "headless") == 0;
  if (forced && *forced && !wantX11 && !wantHeadless)
    std::fprintf(stderr, "QV_DISPLAY_DRIVER=%s is neither headless nor x11; choosing by DISPLAY\n", forced);
  const char* display = std::getenv("DISPLAY");
  if (!wantHeadless && (wantX11 || (display && *display))) {
    std::string error;
    if (auto d = qvX11::OpenDriver(nullptr, error)) return d;
    std::fprintf(stderr, "the X display cannot be used (%s); running without a screen\n", error.c_str());
  }
  return std::make_unique<THeadlessDriver>();
}

uint64_t NativeWindowOf(HWND wnd) { return Driver().NativeChild(wnd); }
void ReleaseNativeWindow(HWND wnd) { Driver().ReleaseNativeChild(wnd); }
}  // namespace qvWm
