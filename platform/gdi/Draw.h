#pragma once
// The rasterizer's inner parts shared by the drawing sources.

#include <vector>

#include "platform/gdi/DC.h"

namespace qvGdi {

// Resolves a DC for one drawing call. DIB sections of fewer than 32 bits are
// loaded into their working surface first and stored back at the end.
class TDraw {
 public:
  explicit TDraw(HDC h);
  ~TDraw();
  TDraw(const TDraw&) = delete;
  TDraw& operator=(const TDraw&) = delete;
  explicit operator bool() const { return FDC && FDC->Surface(); }
  TGdiDC* operator->() const { return FDC; }
  TGdiDC& operator*() const { return *FDC; }

 private:
  TGdiDC* FDC;
  std::shared_ptr<TGdiBitmap> FBitmap;
};

// Raster operations on 24-bit colour values; the results keep alpha at 0.
uint32_t Rop2Pixel(int mode, uint32_t pen, uint32_t dest);
uint32_t Rop3Pixel(DWORD rop, uint32_t pat, uint32_t src, uint32_t dest);
// The same over all 32 bits, as blits between 32-bit bitmaps combine them.
uint32_t Rop3Pixel32(DWORD rop, uint32_t pat, uint32_t src, uint32_t dest);
// Whether a ternary operation reads the pattern, the source, the destination.
bool Rop3UsesPattern(DWORD rop);
bool Rop3UsesSource(DWORD rop);

// What a fill paints: a solid colour or the pixels of a brush, combined with
// the destination by a binary or a ternary raster operation.
struct TInk {
  uint32_t Color = 0;                // device pixel for solid ink
  const TGdiBrush* Brush = nullptr;  // pattern ink when not null
  bool UseRop3 = false;
  Integer Rop2 = R2_COPYPEN;
  DWORD Rop3 = PATCOPY;
};

TInk SolidInk(const TGdiDC& dc, COLORREF color);
TInk BrushInk(const TGdiDC& dc, const TGdiBrush* brush);
// The pen's colour (DC pen colour for DC_PEN).
COLORREF PenColor(const TGdiDC& dc);
COLORREF BrushColor(const TGdiDC& dc, const TGdiBrush& brush);
bool BrushPaints(const TGdiBrush* brush);

// The brush's pixel at a surface position; false where it paints nothing
// (the gaps of a hatch in transparent mode).
bool BrushPixel(const TGdiDC& dc, const TGdiBrush& brush, Integer x, Integer y, uint32_t& out);

// Paints the part of shape (surface coordinates) that the DC may draw on.
void PaintRegion(TGdiDC& dc, const TGdiRegion& shape, const TInk& ink);

// Collects pixels by row within a window (surface coordinates) and turns
// them into a region.
class TRowSet {
 public:
  explicit TRowSet(const TRect& window);
  const TRect& Window() const { return FWindow; }
  void Plot(Int64 x, Int64 y);
  void Span(Int64 y, Int64 x0, Int64 x1);  // [x0, x1)
  TGdiRegion ToRegion() const;

 private:
  TRect FWindow;
  std::vector<TRect> FSpans;  // one row each
};

// The window shapes are computed in: the DC's drawable area grown by a margin.
TRect ShapeWindow(TGdiDC& dc, Integer margin);

}  // namespace qvGdi
