// The X11 display: the screens, from Xinerama or the root window, with the
// work area the window manager announces.

#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Utf.h"
#include "platform/x11/X11Private.h"

namespace qvX11 {

// Rebuilds the whole list on each call; the root window's configure and work area events both come
// here before they notify the manager, so its handlers find the new list.
void TX11Driver::ReadMonitors() {
  std::vector<TMonitorDesc> list;
  const int sw = DisplayWidth(FDisplay, FScreen), sh = DisplayHeight(FDisplay, FScreen);
  const int mm = DisplayWidthMM(FDisplay, FScreen);
  // One density for the whole X screen, shared by all its monitors: 1920 pixels over 508 mm give
  // 96. A width of 0 mm falls back to 96.
  const int dpi = mm > 0 ? int(std::lround(sw * 25.4 / mm)) : 96;
  int count = 0;
  int evBase = 0, errBase = 0;
  if (XineramaQueryExtension(FDisplay, &evBase, &errBase) && XineramaIsActive(FDisplay)) {
    if (XineramaScreenInfo* screens = XineramaQueryScreens(FDisplay, &count)) {
      for (int i = 0; i < count; ++i) {
        TMonitorDesc m;
        m.Bounds = Bounds(screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height);
        list.push_back(m);
      }
      XFree(screens);
    }
  }
  // Keeps the list from being empty, so index 0 below is valid; the last loop overwrites the other
  // fields.
  if (list.empty()) list.push_back(TMonitorDesc{Bounds(0, 0, sw, sh), {}, 96, false, u""});
  // the primary screen holds the origin
  size_t primary = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Bounds.Left == 0 && list[i].Bounds.Top == 0) {
      primary = i;
      break;
    }
  // a window manager says what its panels leave free; without one the screen is free
  TRect work{0, 0, sw, sh};
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(FDisplay, FRoot, FWorkArea, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    // Xlib hands over format 32 items as longs, also where a long has 64 bits.
    if (n >= 4 && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      work = Bounds(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    XFree(data);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    TMonitorDesc& m = list[i];
    m.Dpi = dpi;
    m.Primary = i == primary;
    m.Name = u"DISPLAY" + UTF8ToString(std::to_string(i + 1));
    const TRect& b = m.Bounds;
    // The part of the work area on this monitor: bounds 1920 to 3840 and work 0 to 3800 leave 1920
    // to 3800.
    m.WorkArea = {std::max(b.Left, work.Left), std::max(b.Top, work.Top), std::min(b.Right, work.Right),
                  std::min(b.Bottom, work.Bottom)};
    // No overlap at all would leave an empty or inverted rectangle.
    if (m.WorkArea.Left >= m.WorkArea.Right || m.WorkArea.Top >= m.WorkArea.Bottom) m.WorkArea = b;
  }
  FMonitors = std::move(list);
}

}  // namespace qvX11
