// Layered windows given their pixels with UpdateLayeredWindow, and the switch
// that makes layered windows and animations report themselves unavailable.

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/DC.h"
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
bool LayeredWindowsAvailable() { return gAvailable; }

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
  if (!gAvailable || !r || !(r->ExStyle & WS_EX_LAYERED) || !IsTopLevel(r)) return FALSE;
  if (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE)) return FALSE;
  RECT wr;
  GetWindowRect(wnd, &wr);
  const int cx = size ? size->cx : wr.Right - wr.Left, cy = size ? size->cy : wr.Bottom - wr.Top;
  if (cx <= 0 || cy <= 0) return FALSE;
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
  // the display shows the colours; the alpha stays with the layer
  if (HDC dc = GetWindowDC(wnd)) {
    if (TGdiSurface* s = qvGdi::DCSurface(dc))
      for (int y = 0; y < std::min<int>(cy, s->Height()); ++y)
        for (int x = 0; x < std::min<int>(cx, s->Width()); ++x)
          s->SetPixel(x, y, layer.Pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF);
    ReleaseDC(wnd, dc);
  }
  return TRUE;
}
