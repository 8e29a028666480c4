// Layered windows given their pixels with UpdateLayeredWindow, and the switch
// that makes layered windows and animations report themselves unavailable.

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/DisplaySupport.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/WmState.h"

using namespace qvWm;

namespace {
bool gAvailable = true;

struct TLayerPixels {
  std::vector<uint32_t> Pixels;
  TSize Size;
};

std::map<HWND, TLayerPixels>& Layers() {
  static std::map<HWND, TLayerPixels> m;
  return m;
}
}  // namespace

namespace qvWm {
void SetLayeredWindowsAvailable(bool available) { gAvailable = available; }
// A display that cannot show a layer's alpha makes layered windows
// unavailable; a driver not yet made says nothing.
bool LayeredWindowsAvailable() {
  auto* display = dynamic_cast<ILayeredDisplay*>(S().Driver.get());
  return gAvailable && (!display || display->LayeredSurfaces());
}

bool LayeredWindowPixels(HWND wnd, std::vector<uint32_t>& pixels, TSize& size) {
  auto it = Layers().find(wnd);
  if (it == Layers().end()) return false;
  pixels = it->second.Pixels;
  size = it->second.Size;
  return true;
}

void ForgetLayer(HWND wnd) { Layers().erase(wnd); }
}  // namespace qvWm

BOOL UpdateLayeredWindow(HWND wnd, HDC, const POINT* position, const SIZE* size, HDC source, const POINT* sourcePos,
                         COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
  TWindowRec* r = Rec(wnd);
  if (!LayeredWindowsAvailable() || !r || !(r->ExStyle & WS_EX_LAYERED) || !IsTopLevel(r)) return FALSE;
  if (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE)) return FALSE;
  RECT wr;
  GetWindowRect(wnd, &wr);
  const int cx = size ? size->cx : wr.Right - wr.Left, cy = size ? size->cy : wr.Bottom - wr.Top;
  if (cx <= 0 || cy <= 0) return FALSE;
  // a palette section decodes its working pixels only when something reads them
  std::optional<qvGdi::TDraw> synced;
  if (source) synced.emplace(source);
  TGdiSurface* src = source ? qvGdi::DCSurface(source) : nullptr;
  const TPoint sp = sourcePos ? *sourcePos : TPoint{0, 0};
  if (source && (!src || sp.X < 0 || sp.Y < 0 || sp.X + cx > src->Width() || sp.Y + cy > src->Height())) return FALSE;
  if (position || size) {
    const int x = position ? position->X : wr.Left, y = position ? position->Y : wr.Top;
    SetWindowPos(wnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE));
    if ((r = Rec(wnd)) == nullptr) return FALSE;
  }
  r->LayeredKey = key;
  r->LayeredAlpha = blend ? blend->SourceConstantAlpha : 255;
  r->LayeredFlags = (flags & ULW_COLORKEY ? LWA_COLORKEY : 0) | (flags & ULW_ALPHA ? LWA_ALPHA : 0);
  if (!src) return TRUE;
  TLayerPixels& layer = Layers()[wnd];
  layer.Size = {cx, cy};
  layer.Pixels.resize(size_t(cx) * size_t(cy));
  for (int y = 0; y < cy; ++y)
    std::memcpy(&layer.Pixels[size_t(y) * size_t(cx)], src->Row(sp.Y + y) + sp.X, size_t(cx) * 4);
  // the display shows the layer over what lies beneath it (the constant
  // alpha of the blend scales it)
  if (flags & ULW_ALPHA) {
    std::vector<uint32_t> shown(layer.Pixels);
    const uint32_t k = r->LayeredAlpha;
    const bool perPixel = blend && (blend->AlphaFormat & AC_SRC_ALPHA);
    for (uint32_t& p : shown) {
      if (!perPixel) p = 0xFF000000u | (p & 0xFFFFFF);
      if (k == 255) continue;
      const auto scale = [k](uint32_t c) { return (c * k + 127) / 255; };
      p = scale(p >> 24) << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
    }
    if (auto* display = dynamic_cast<ILayeredDisplay*>(&Driver()))
      display->PresentLayer(r->Surface, shown.data(), cx, cy);
  }
  // the window's own pixels are the layer's colours
  if (HDC dc = GetWindowDC(wnd)) {
    if (TGdiSurface* s = qvGdi::DCSurface(dc))
      for (int y = 0; y < std::min<int>(cy, s->Height()); ++y)
        for (int x = 0; x < std::min<int>(cx, s->Width()); ++x)
          s->SetPixel(x, y, layer.Pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF);
    ReleaseDC(wnd, dc);
  }
  return TRUE;
}
