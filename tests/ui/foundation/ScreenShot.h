#pragma once
// What the headless display shows of a screen rectangle: the visible
// top-level surfaces laid over one another in the given order (bottom first),
// written as a PNG. For pictures of popups over the windows they belong to.

#include <fstream>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/headless/HeadlessDriver.h"

namespace qvTest {

inline bool SaveScreenToPng(const THeadlessDriver& ADriver, const TRect& AArea, const std::vector<HWND>& AWindows,
                            const std::string& AFileName) {
  const Integer w = AArea.Width(), h = AArea.Height();
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF808080u);
  for (HWND wnd : AWindows) {
    const THeadlessDriver::TSurface* s = ADriver.SurfaceOf(wnd);
    if (!s || !s->Visible) continue;
    for (Integer y = 0; y < s->Rect.Height(); ++y)
      for (Integer x = 0; x < s->Rect.Width(); ++x) {
        const Integer sx = s->Rect.Left + x - AArea.Left, sy = s->Rect.Top + y - AArea.Top;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        pixels[size_t(sy) * size_t(w) + size_t(sx)] =
            0xFF000000u | s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
      }
  }
  std::vector<unsigned char> png;
  if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
  std::ofstream out(AFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(out);
}

}  // namespace qvTest
