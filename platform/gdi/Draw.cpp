/*
 * Paints regions onto the surface behind a device context, row by row. TDraw resolves the context
 * and keeps a converted bitmap's bits in step with the surface around that work. Shapes gathered
 * in a TRowSet become regions, SolidInk or BrushInk decides what to paint, and PaintRegion clips
 * the shape and combines ink with destination through the raster operation functions. Solid
 * colours become device pixels when the ink is built; other brushes are evaluated per pixel.
 */
#include "platform/gdi/Draw.h"

#include <algorithm>

namespace qvGdi {

// Holding the bitmap here keeps it alive until the destructor writes it back. The bits are loaded
// first because raster operations read the pixels already there.
TDraw::TDraw(HDC h) : FDC(FindDC(h)) {
  if (FDC && FDC->Memory && FDC->S.Bitmap && FDC->S.Bitmap->Converted()) {
    FBitmap = FDC->S.Bitmap;
    FBitmap->LoadFromBits();
  }
}

TDraw::~TDraw() {
  if (FBitmap) FBitmap->StoreWrittenRows();
}

// The low four bits of mode - 1 are a truth table over pen and destination. R2_XORPEN is 7, so t
// is 6 and the result is (~p & d) | (p & ~d).
uint32_t Rop2Pixel(int mode, uint32_t p, uint32_t d) {
  const unsigned t = unsigned(mode - 1) & 0xF;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFF;
}

// Bit i of t is the result where pattern, source and destination equal bits 2, 1 and 0 of i. The
// switch gives frequent codes the same value without the loop.
uint32_t Rop3Pixel32(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  const unsigned t = (rop >> 16) & 0xFF;
  switch (t) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
  }
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(t & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

uint32_t Rop3Pixel(DWORD rop, uint32_t p, uint32_t s, uint32_t d) { return Rop3Pixel32(rop, p, s, d) & 0xFFFFFF; }

// The high nibble holds the results for pattern 1, the low one for pattern 0, so equal nibbles
// mean the pattern has no effect: 0xF0 differs, 0xCC does not.
bool Rop3UsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// Shifting by two lines up the results for source 1 with those for source 0. 0xCC gives 0x33
// against 0, so the source counts; 0xF0 gives 0x30 twice.
bool Rop3UsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}

COLORREF PenColor(const TGdiDC& dc) {
  if (!dc.S.Pen) return 0;
  return dc.S.Pen->DCPen ? dc.S.DCPenColor : dc.S.Pen->Color;
}

COLORREF BrushColor(const TGdiDC& dc, const TGdiBrush& b) { return b.DCBrush ? dc.S.DCBrushColor : b.Color; }

bool BrushPaints(const TGdiBrush* b) { return b && b->Style != BS_NULL; }

TInk SolidInk(const TGdiDC& dc, COLORREF color) {
  TInk ink;
  ink.Color = DevicePixel(dc, color);
  ink.Rop2 = dc.S.Rop2;
  return ink;
}

// The ink keeps a plain pointer to a non-solid brush, which must outlive it.
TInk BrushInk(const TGdiDC& dc, const TGdiBrush* brush) {
  TInk ink;
  ink.Rop2 = dc.S.Rop2;
  if (brush && brush->Style == BS_SOLID)
    ink.Color = DevicePixel(dc, BrushColor(dc, *brush));
  else
    ink.Brush = brush;
  return ink;
}

namespace {

const uint8_t HatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Unlike %, never negative for a positive m: -3 modulo 8 gives 5. Pixels left of or above the
// brush origin need this to index a pattern.
Integer Mod(Int64 v, Integer m) {
  const Int64 r = v % m;
  return Integer(r < 0 ? r + m : r);
}

}  // namespace

bool BrushPixel(const TGdiDC& dc, const TGdiBrush& b, Integer x, Integer y, uint32_t& out) {
  const Int64 px = Int64(x) - dc.Origin.X - dc.S.BrushOrg.X, py = Int64(y) - dc.Origin.Y - dc.S.BrushOrg.Y;
  switch (b.Style) {
    case BS_HATCHED: {
      const int hatch = b.Hatch >= 0 && b.Hatch < 6 ? b.Hatch : 0;
      if (HatchRows[hatch][Mod(py, 8)] & (0x80 >> Mod(px, 8))) {
        out = DevicePixel(dc, BrushColor(dc, b));
        return true;
      }
      if (dc.S.BkMode == TRANSPARENT) return false;
      out = DevicePixel(dc, dc.S.BkColor);
      return true;
    }
    case BS_PATTERN:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      const TGdiSurface& s = *b.Pattern;
      const uint32_t v = s.Pixel(Mod(px, s.Width()), Mod(py, s.Height())) & 0xFFFFFF;
      // Monochrome patterns take their colours from the context at paint time: set pixels the
      // background colour, clear ones the text colour.
      if (b.MonoPattern)
        out = DevicePixel(dc, v ? dc.S.BkColor : dc.S.TextColor);
      else
        out = dc.Mono() ? MonoPixel(PixelToColor(v)) : v;
      return true;
    }
    default: out = DevicePixel(dc, BrushColor(dc, b)); return true;
  }
}

// Rows are written without bounds checks, so the intersection with DrawClip is what keeps every
// write on the surface.
void PaintRegion(TGdiDC& dc, const TGdiRegion& shape, const TInk& ink) {
  TGdiSurface* s = dc.Surface();
  if (!s || shape.IsEmpty()) return;
  if (ink.Brush && !BrushPaints(ink.Brush)) return;
  const TGdiRegion area = TGdiRegion::Combine(shape, dc.DrawClip(), TGdiRegion::opAnd);
  const bool copy = ink.UseRop3 ? ((ink.Rop3 >> 16) & 0xFF) == 0xF0 : ink.Rop2 == R2_COPYPEN;
  if (copy && !ink.Brush) {
    const uint32_t v = ink.Color & 0xFFFFFF;
    for (const TRect& r : area.Rects())
      for (Integer y = r.Top; y < r.Bottom; ++y) std::fill(s->Row(y) + r.Left, s->Row(y) + r.Right, v);
    return;
  }
  for (const TRect& r : area.Rects())
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      uint32_t* row = s->Row(y);
      for (Integer x = r.Left; x < r.Right; ++x) {
        uint32_t p = ink.Color;
        // Hatch gaps are left untouched whatever the raster operation.
        if (ink.Brush && !BrushPixel(dc, *ink.Brush, x, y, p)) continue;
        if (copy)
          row[x] = p & 0xFFFFFF;
        else if (ink.UseRop3)
          row[x] = Rop3Pixel(ink.Rop3, p, 0, row[x]);
        else
          row[x] = Rop2Pixel(ink.Rop2, p, row[x]);
      }
    }
}

TRowSet::TRowSet(const TRect& window) : FWindow(window) {}

// Clipping happens in 64 bits, so the later casts to Integer cannot overflow. Only the newest span
// is extended: plotting x 5 then 6 on one row gives [5, 7).
void TRowSet::Span(Int64 y, Int64 x0, Int64 x1) {
  if (y < FWindow.Top || y >= FWindow.Bottom) return;
  x0 = std::max<Int64>(x0, FWindow.Left);
  x1 = std::min<Int64>(x1, FWindow.Right);
  if (x0 >= x1) return;
  // Runs of a line along one row grow one span.
  if (!FSpans.empty() && FSpans.back().Top == y) {
    TRect& last = FSpans.back();
    if (last.Right == x0) {
      last.Right = Integer(x1);
      return;
    }
    if (last.Left == x1) {
      last.Left = Integer(x0);
      return;
    }
  }
  FSpans.push_back({Integer(x0), Integer(y), Integer(x1), Integer(y) + 1});
}

void TRowSet::Plot(Int64 x, Int64 y) { Span(y, x, x + 1); }

TGdiRegion TRowSet::ToRegion() const {
  std::vector<TRect> spans = FSpans;
  return TGdiRegion::FromSpans(spans);
}

// An empty area returns early, since growing it by the margin would make it look drawable.
TRect ShapeWindow(TGdiDC& dc, Integer margin) {
  const TRect b = dc.DrawClip().Box();
  if (b.Left >= b.Right) return {};
  return {b.Left - margin, b.Top - margin, b.Right + margin, b.Bottom + margin};
}

}  // namespace qvGdi
