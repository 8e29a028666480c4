#pragma once
// A TcxCanvas over a 32-bit memory bitmap whose pixels the tests read back
// as tests/platform/GdiTestUtil.h does.

#include <map>
#include <string>

#include "framework/Graphics.h"
#include "tests/platform/GdiTestUtil.h"
#include "ui/foundation/cxGraphics.h"

struct TCanvasFixture {
  TTestCanvas Surface;
  TCanvas Canvas;
  TcxCanvas Cx{&Canvas};

  TCanvasFixture(int w, int h, COLORREF fill = 0xFFFFFF) : Surface(w, h, fill) { Canvas.SetHandle(Surface.DC); }
  ~TCanvasFixture() { Canvas.SetHandle(nullptr); }

  // The colour of a pixel as a COLORREF.
  COLORREF At(int x, int y) const {
    const uint32_t p = Surface.Raw(x, y);
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  std::string Map(const std::map<COLORREF, char>& legend) const { return Surface.Map(legend); }
};

// White '.', black '#', red 'r', blue 'b', green 'g'.
inline const std::map<COLORREF, char>& Colors() {
  static const std::map<COLORREF, char> m{
      {0xFFFFFF, '.'}, {0, '#'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}, {RGB(0, 255, 0), 'g'}};
  return m;
}
