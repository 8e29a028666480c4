// Block transfers, stretching, alpha blending and gradients.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"

using namespace qvGdi;

namespace {

// A source pixel as the destination sees it: monochrome sources take the
// destination's text colour for 0 and background colour for 1; colour
// sources going to a monochrome destination become white where they match
// the source's background colour.
uint32_t ConvertSource(const TGdiDC& dst, const TGdiDC& src, uint32_t p) {
  const bool sm = src.Mono(), dm = dst.Mono();
  if (sm && !dm) return ColorToPixel((p & 0xFFFFFF) ? dst.S.BkColor : dst.S.TextColor);
  if (!sm && dm) return (PixelToColor(p & 0xFFFFFF) == src.S.BkColor) ? 0xFFFFFF : 0;
  return p;
}

struct TMap {
  // Destination rectangle in surface coordinates and the source rectangle in
  // the source surface, both normalised; mirroring is kept apart.
  Int64 DX, DY, DW, DH, SX, SY, SW, SH;
  bool MirrorX = false, MirrorY = false;
};

bool MakeMap(const TGdiDC& d, const TGdiDC& s, Int64 x, Int64 y, Int64 w, Int64 h, Int64 xs, Int64 ys, Int64 ws,
             Int64 hs, TMap& m) {
  Int64 dx0 = LogicalToSurfaceX(d, x), dy0 = LogicalToSurfaceY(d, y);
  Int64 dx1 = LogicalToSurfaceX(d, x + w), dy1 = LogicalToSurfaceY(d, y + h);
  Int64 sx0 = LogicalToSurfaceX(s, xs), sy0 = LogicalToSurfaceY(s, ys);
  Int64 sx1 = LogicalToSurfaceX(s, xs + ws), sy1 = LogicalToSurfaceY(s, ys + hs);
  if (dx0 > dx1) {
    std::swap(dx0, dx1);
    m.MirrorX = !m.MirrorX;
  }
  if (dy0 > dy1) {
    std::swap(dy0, dy1);
    m.MirrorY = !m.MirrorY;
  }
  if (sx0 > sx1) {
    std::swap(sx0, sx1);
    m.MirrorX = !m.MirrorX;
  }
  if (sy0 > sy1) {
    std::swap(sy0, sy1);
    m.MirrorY = !m.MirrorY;
  }
  m.DX = dx0;
  m.DY = dy0;
  m.DW = dx1 - dx0;
  m.DH = dy1 - dy0;
  m.SX = sx0;
  m.SY = sy0;
  m.SW = sx1 - sx0;
  m.SH = sy1 - sy0;
  return m.DW > 0 && m.DH > 0 && m.SW > 0 && m.SH > 0;
}

// Source column (or row) for destination offset i: the source pixel under
// the destination pixel's centre.
Int64 SourceIndex(Int64 i, Int64 dn, Int64 sn, bool mirror) {
  const Int64 k = ((2 * i + 1) * sn) / (2 * dn);
  return mirror ? sn - 1 - k : k;
}

// Copies a rectangle of a surface so that overlapping transfers read the
// pixels as they were.
TGdiSurface Snapshot(const TGdiSurface& s, const TRect& r) {
  TGdiSurface out(r.Width(), r.Height());
  for (Integer y = 0; y < r.Height(); ++y)
    for (Integer x = 0; x < r.Width(); ++x) out.SetPixel(x, y, s.Pixel(r.Left + x, r.Top + y));
  return out;
}

uint32_t AveragePixels(const TGdiSurface& s, Integer x0, Integer y0, Integer x1, Integer y1, int mode) {
  if (mode == BLACKONWHITE || mode == WHITEONBLACK) {
    uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
    for (Integer y = y0; y < y1; ++y)
      for (Integer x = x0; x < x1; ++x) acc = mode == BLACKONWHITE ? acc & s.Pixel(x, y) : acc | s.Pixel(x, y);
    return acc;
  }
  uint64_t sum[4] = {0, 0, 0, 0};
  const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
  for (Integer y = y0; y < y1; ++y)
    for (Integer x = x0; x < x1; ++x) {
      const uint32_t p = s.Pixel(x, y);
      for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
    }
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
  return out;
}

// The part of the source that exists; pixels mapped outside it are left alone.
TRect ExistingSource(const TMap& m, const TGdiSurface& s) {
  return TRect{Integer(std::max<Int64>(m.SX, 0)), Integer(std::max<Int64>(m.SY, 0)),
               Integer(std::min<Int64>(m.SX + m.SW, s.Width())), Integer(std::min<Int64>(m.SY + m.SH, s.Height()))};
}

// The source of a transfer as its pixels are read: from a snapshot of the
// existing part when source and destination are one surface, so that
// overlapping transfers read the pixels as they were.
struct TSourceView {
  TSourceView(const TGdiSurface& source, const TGdiSurface& dest, const TRect& box)
      : Surf(source), Box(box), UseSnap(&dest == &source), Snap(UseSnap ? Snapshot(source, box) : TGdiSurface(0, 0)) {}
  uint32_t Pixel(Integer sx, Integer sy) const {
    return UseSnap ? Snap.Pixel(sx - Box.Left, sy - Box.Top) : Surf.Pixel(sx, sy);
  }
  // The pixels of source row sy from column sx on.
  const uint32_t* From(Int64 sx, Int64 sy) const {
    return UseSnap ? Snap.Row(Integer(sy - Box.Top)) + (sx - Box.Left) : Surf.Row(Integer(sy)) + sx;
  }

  const TGdiSurface& Surf;
  const TRect Box;
  const bool UseSnap;
  const TGdiSurface Snap;
};

// Plain copies of the same size move whole row segments.
void CopyRowSegments(TGdiSurface& ds, const TGdiRegion& area, const TMap& m, const TSourceView& src) {
  const TRect& box = src.Box;
  for (const TRect& r : area.Rects())
    for (Integer py = r.Top; py < r.Bottom; ++py) {
      const Int64 sy = m.SY + (py - m.DY);
      if (sy < box.Top || sy >= box.Bottom) continue;
      const Int64 x0 = std::max<Int64>(r.Left, box.Left - m.SX + m.DX);
      const Int64 x1 = std::min<Int64>(r.Right, box.Right - m.SX + m.DX);
      if (x0 >= x1) continue;
      std::memmove(ds.Row(py) + x0, src.From(x0 - m.DX + m.SX, sy), size_t(x1 - x0) * 4);
    }
}

// How each destination pixel is made from its source pixel: the raster
// operation, its pattern, and whether shrinking averages the source.
struct TPixelOp {
  DWORD Rop;
  bool UsesPattern, SolidPattern, Copy, Shrinking;
  TInk Brush;
};

// Shrinking: every source pixel under the destination pixel counts.
uint32_t ShrunkPixel(const TGdiDC& dd, const TMap& m, const TSourceView& src, Integer px, Integer py, Int64 sx,
                     Int64 sy) {
  Int64 a0 = (Int64(px - m.DX) * m.SW) / m.DW, a1 = (Int64(px - m.DX + 1) * m.SW + m.DW - 1) / m.DW;
  Int64 b0 = (Int64(py - m.DY) * m.SH) / m.DH, b1 = (Int64(py - m.DY + 1) * m.SH + m.DH - 1) / m.DH;
  if (m.MirrorX) {
    const Int64 t = a0;
    a0 = m.SW - a1;
    a1 = m.SW - t;
  }
  if (m.MirrorY) {
    const Int64 t = b0;
    b0 = m.SH - b1;
    b1 = m.SH - t;
  }
  const TRect& box = src.Box;
  const Integer x0 = Integer(std::max<Int64>(m.SX + a0, box.Left)), x1 = Integer(std::min<Int64>(m.SX + a1, box.Right));
  const Integer y0 = Integer(std::max<Int64>(m.SY + b0, box.Top)), y1 = Integer(std::min<Int64>(m.SY + b1, box.Bottom));
  return x0 < x1 && y0 < y1 ? AveragePixels(src.Surf, x0, y0, x1, y1, dd.S.StretchMode)
                            : src.Pixel(Integer(sx), Integer(sy));
}

// One destination pixel from its (converted) source pixel; pattern pixels
// the brush leaves out keep the destination.
void PutPixel(const TGdiDC& dd, const TPixelOp& op, uint32_t sp, Integer px, Integer py, uint32_t& out) {
  if (op.Copy) {
    // A plain copy keeps the alpha byte of a 32-bit source.
    out = dd.Mono() ? (sp & 0xFFFFFF) : sp;
    return;
  }
  uint32_t pat = 0;
  if (op.UsesPattern) {
    if (op.SolidPattern)
      pat = op.Brush.Color;
    else if (!BrushPixel(dd, *op.Brush.Brush, px, py, pat))
      return;
  }
  // Between 32-bit pixels every bit takes part, alpha included; brush
  // pixels carry alpha 0.
  out =
      dd.Mono() ? Rop3Pixel(op.Rop, pat, sp & 0xFFFFFF, out & 0xFFFFFF) : Rop3Pixel32(op.Rop, pat & 0xFFFFFF, sp, out);
}

// Every destination pixel of the area from the source pixel under its centre.
void MapPixels(TGdiDC& dd, const TGdiDC& sd, const TGdiRegion& area, const TMap& m, const TSourceView& src,
               const TPixelOp& op) {
  TGdiSurface& ds = *dd.Surface();
  const TRect& box = src.Box;
  for (const TRect& r : area.Rects())
    for (Integer py = r.Top; py < r.Bottom; ++py) {
      const Int64 sy = m.SY + SourceIndex(py - m.DY, m.DH, m.SH, m.MirrorY);
      if (sy < box.Top || sy >= box.Bottom) continue;
      uint32_t* row = ds.Row(py);
      for (Integer px = r.Left; px < r.Right; ++px) {
        const Int64 sx = m.SX + SourceIndex(px - m.DX, m.DW, m.SW, m.MirrorX);
        if (sx < box.Left || sx >= box.Right) continue;
        const uint32_t sp = op.Shrinking && !src.UseSnap ? ShrunkPixel(dd, m, src, px, py, sx, sy)
                                                         : src.Pixel(Integer(sx), Integer(sy));
        PutPixel(dd, op, ConvertSource(dd, sd, sp), px, py, row[px]);
      }
    }
}

BOOL Transfer(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop, bool stretch) {
  rop &= 0x00FFFFFF;
  if (!Rop3UsesSource(rop)) return PatBlt(dest, x, y, w, h, rop);
  TDraw d(dest);
  if (!d) return FALSE_;
  TDraw s(src);
  if (!s) return FALSE_;
  TGdiDC& dd = *d;
  TGdiDC& sd = *s;
  TMap m;
  if (!stretch) {
    ws = w;
    hs = h;
  }
  if (!MakeMap(dd, sd, x, y, w, h, xs, ys, ws, hs, m)) return TRUE_;
  const TRect srcBox = ExistingSource(m, *sd.Surface());
  if (srcBox.Left >= srcBox.Right || srcBox.Top >= srcBox.Bottom) return TRUE_;
  const TSourceView view(*sd.Surface(), *dd.Surface(), srcBox);
  TPixelOp op;
  op.Rop = rop;
  op.UsesPattern = Rop3UsesPattern(rop);
  if (op.UsesPattern && !BrushPaints(dd.S.Brush.get())) return TRUE_;
  op.Brush = op.UsesPattern ? BrushInk(dd, dd.S.Brush.get()) : TInk{};
  op.SolidPattern = op.UsesPattern && !op.Brush.Brush;
  op.Copy = ((rop >> 16) & 0xFF) == 0xCC;
  op.Shrinking = stretch && (m.SW > m.DW || m.SH > m.DH) && dd.S.StretchMode != COLORONCOLOR;
  const TGdiRegion area =
      TGdiRegion::Combine(TGdiRegion(TRect{Integer(m.DX), Integer(m.DY), Integer(m.DX + m.DW), Integer(m.DY + m.DH)}),
                          dd.DrawClip(), TGdiRegion::opAnd);
  const bool sameSize = m.DW == m.SW && m.DH == m.SH && !m.MirrorX && !m.MirrorY;
  if (op.Copy && sameSize && sd.Mono() == dd.Mono())
    CopyRowSegments(*dd.Surface(), area, m, view);
  else
    MapPixels(dd, sd, area, m, view, op);
  return TRUE_;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  return Transfer(dest, x, y, w, h, src, xs, ys, w, h, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  return Transfer(dest, x, y, w, h, src, xs, ys, ws, hs, rop, true);
}

namespace {
// x * a / 255 rounded to nearest.
inline uint32_t Mul255(uint32_t x, uint32_t a) { return (x * a + 127) / 255; }
}  // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
  if (bf.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE_;
  TDraw d(dest);
  TDraw s(src);
  if (!d || !s) return FALSE_;
  TGdiDC& dd = *d;
  TGdiDC& sd = *s;
  TMap m;
  if (!MakeMap(dd, sd, x, y, w, h, xs, ys, ws, hs, m)) return TRUE_;
  const TGdiSurface& ss = *sd.Surface();
  // The source rectangle must lie inside the source.
  if (m.SX < 0 || m.SY < 0 || m.SX + m.SW > ss.Width() || m.SY + m.SH > ss.Height()) return FALSE_;
  TGdiSurface& ds = *dd.Surface();
  const TGdiSurface snap =
      &ds == &ss ? Snapshot(ss, TRect{Integer(m.SX), Integer(m.SY), Integer(m.SX + m.SW), Integer(m.SY + m.SH)})
                 : TGdiSurface(0, 0);
  const bool useSnap = &ds == &ss;
  const uint32_t sca = bf.SourceConstantAlpha;
  const bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
  const TGdiRegion area =
      TGdiRegion::Combine(TGdiRegion(TRect{Integer(m.DX), Integer(m.DY), Integer(m.DX + m.DW), Integer(m.DY + m.DH)}),
                          dd.DrawClip(), TGdiRegion::opAnd);
  for (const TRect& r : area.Rects())
    for (Integer py = r.Top; py < r.Bottom; ++py) {
      const Integer sy = Integer(SourceIndex(py - m.DY, m.DH, m.SH, false));
      uint32_t* row = ds.Row(py);
      for (Integer px = r.Left; px < r.Right; ++px) {
        const Integer sx = Integer(SourceIndex(px - m.DX, m.DW, m.SW, false));
        const uint32_t sp = useSnap ? snap.Pixel(sx, sy) : ss.Pixel(Integer(m.SX) + sx, Integer(m.SY) + sy);
        const uint32_t dp = row[px];
        uint32_t out = 0;
        if (perPixel) {
          const uint32_t sa = Mul255(sp >> 24, sca);
          for (int c = 0; c < 4; ++c) {
            const uint32_t sc = c == 3 ? sa : Mul255((sp >> (8 * c)) & 0xFF, sca);
            const uint32_t dc = (dp >> (8 * c)) & 0xFF;
            out |= std::min<uint32_t>(255, sc + Mul255(dc, 255 - sa)) << (8 * c);
          }
        } else {
          for (int c = 0; c < 4; ++c) {
            const uint32_t sc = (sp >> (8 * c)) & 0xFF, dc = (dp >> (8 * c)) & 0xFF;
            out |= std::min<uint32_t>(255, Mul255(sc, sca) + Mul255(dc, 255 - sca)) << (8 * c);
          }
        }
        row[px] = out;
      }
    }
  return TRUE_;
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE_;
  TDraw d(dest);
  TDraw s(src);
  if (!d || !s) return FALSE_;
  TGdiDC& dd = *d;
  TGdiDC& sd = *s;
  TMap m;
  if (!MakeMap(dd, sd, x, y, w, h, xs, ys, ws, hs, m)) return TRUE_;
  const TGdiSurface& ss = *sd.Surface();
  if (m.SX < 0 || m.SY < 0 || m.SX + m.SW > ss.Width() || m.SY + m.SH > ss.Height()) return FALSE_;
  TGdiSurface& ds = *dd.Surface();
  const uint32_t key = ColorToPixel(transparent & 0xFFFFFF);
  const TGdiRegion area =
      TGdiRegion::Combine(TGdiRegion(TRect{Integer(m.DX), Integer(m.DY), Integer(m.DX + m.DW), Integer(m.DY + m.DH)}),
                          dd.DrawClip(), TGdiRegion::opAnd);
  for (const TRect& r : area.Rects())
    for (Integer py = r.Top; py < r.Bottom; ++py) {
      const Integer sy = Integer(m.SY + SourceIndex(py - m.DY, m.DH, m.SH, false));
      for (Integer px = r.Left; px < r.Right; ++px) {
        const Integer sx = Integer(m.SX + SourceIndex(px - m.DX, m.DW, m.SW, false));
        const uint32_t sp = ss.Pixel(sx, sy) & 0xFFFFFF;
        if (sp == key) continue;
        ds.SetPixel(px, py, ConvertSource(dd, sd, sp) & 0xFFFFFF);
      }
    }
  return TRUE_;
}

BOOL GradientFill(HDC h, TRIVERTEX* vertices, uint32_t vertexCount, void* mesh, uint32_t meshCount, uint32_t mode) {
  TDraw d(h);
  if (!d || !vertices || !mesh) return FALSE_;
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE_;
  TGdiDC& dc = *d;
  TGdiSurface& s = *dc.Surface();
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (uint32_t k = 0; k < meshCount; ++k) {
    if (rects[k].UpperLeft >= vertexCount || rects[k].LowerRight >= vertexCount) return FALSE_;
    const TRIVERTEX* a = &vertices[rects[k].UpperLeft];
    const TRIVERTEX* b = &vertices[rects[k].LowerRight];
    Int64 x0 = LogicalToSurfaceX(dc, a->x), y0 = LogicalToSurfaceY(dc, a->y);
    Int64 x1 = LogicalToSurfaceX(dc, b->x), y1 = LogicalToSurfaceY(dc, b->y);
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    // The colour runs from the vertex with the smaller coordinate along the direction.
    if (horizontal ? x0 > x1 : y0 > y1) std::swap(a, b);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x0 == x1 || y0 == y1) continue;
    const Int64 n = horizontal ? x1 - x0 : y1 - y0;
    const uint32_t ca[4] = {a->Blue, a->Green, a->Red, a->Alpha}, cb[4] = {b->Blue, b->Green, b->Red, b->Alpha};
    const TGdiRegion area = TGdiRegion::Combine(TGdiRegion(TRect{Integer(x0), Integer(y0), Integer(x1), Integer(y1)}),
                                                dc.DrawClip(), TGdiRegion::opAnd);
    // The colour of each step along the direction that the clipped area
    // reaches, worked out once rather than for every pixel across it.
    Int64 lo = n, hi = 0;
    for (const TRect& r : area.Rects()) {
      lo = std::min(lo, (horizontal ? r.Left : r.Top) - (horizontal ? x0 : y0));
      hi = std::max(hi, (horizontal ? r.Right : r.Bottom) - (horizontal ? x0 : y0));
    }
    std::vector<uint32_t> steps(size_t(std::max<Int64>(hi - lo, 0)));
    for (Int64 i = lo; i < hi; ++i) {
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const Int64 v = Int64(ca[c]) + (Int64(cb[c]) - Int64(ca[c])) * i / n;
        out |= uint32_t((v >> 8) & 0xFF) << (8 * c);
      }
      steps[size_t(i - lo)] = dc.Mono() ? MonoPixel(PixelToColor(out & 0xFFFFFF)) : out;
    }
    for (const TRect& r : area.Rects())
      for (Integer py = r.Top; py < r.Bottom; ++py)
        for (Integer px = r.Left; px < r.Right; ++px)
          s.SetPixel(px, py, steps[size_t((horizontal ? px - x0 : py - y0) - lo)]);
  }
  return TRUE_;
}
