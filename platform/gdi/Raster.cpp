// Lines, shapes and fills.

#include <algorithm>
#include <cmath>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Shapes.h"

namespace qvGdi {

namespace {

// Draws the lines, outlined shapes, region fills and single pixels of the GDI calls, and records,
// paints or converts paths. Coordinates are shifted from logical to surface positions, RasterLine
// or a shape helper turns them into pixel sets or regions, and PaintRegion applies an ink to the
// result. While InPath is set, the line and shape calls add points to dc.Path in device
// coordinates instead of painting. EndPath sets HasPath, which the calls that use a path require,
// and painting or converting a path also discards it. Pen and brush areas are generally separated
// before painting, so the brush does not colour pixels the pen owns.
const double Pi = 3.14159265358979323846;

// Dash patterns of cosmetic pens: on and off run lengths in pixels.
const std::vector<Integer>& StylePattern(const TGdiPen& pen) {
  // Runs at even positions are drawn and runs at odd positions are gaps. The empty pattern means a
  // solid line: its length sums to 0 and RasterLine then puts every pixel in the pen's set.
  static const std::vector<Integer> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1};
  switch (pen.Kind()) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
  }
  return none;
}

// A user style without any run lengths does not count, so such a pen falls back to the empty
// pattern and draws solid.
bool UserStyled(const TGdiPen& pen) { return pen.Kind() == PS_USERSTYLE && !pen.UserStyle.empty(); }

// Division that rounds down instead of toward zero. For -7 / 2 C++ gives -3 with a remainder, and
// since the signs differ the result is lowered to -4.
Int64 FloorDiv(Int64 a, Int64 b) {
  Int64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// Both sets must cover the same window, because RasterLine reads only Fg's window to decide which
// steps it walks for the two of them.
TStroke::TStroke(const TRect& window) : Fg(window), Bg(window) {}

bool PenDraws(const TGdiDC& dc) { return dc.S.Pen && dc.S.Pen->Kind() != PS_NULL; }

// Gives 1 without a pen as well as for width 0, so callers can size windows and outlines before
// they know whether a pen draws.
Integer PenWidth(const TGdiDC& dc) { return dc.S.Pen ? std::max(1, dc.S.Pen->Width) : 1; }

// Walks one step per pixel along the longer axis and derives the other coordinate from the step
// number, so no error builds up along the line. With 4 steps along and 2 across, step 1 gives
// (2*1*2 + 4 - 1) / 8 = 0 and step 3 gives 15 / 8 = 1: the exact halves 0.5 and 1.5 both fall back
// toward the start. Nothing is painted here; PaintStroke does that from the collected sets.
void RasterLine(const TGdiDC& dc, TStroke& st, Int64 x0, Int64 y0, Int64 x1, Int64 y1, bool includeLast) {
  const TGdiPen* pen = dc.S.Pen.get();
  if (!pen || pen->Kind() == PS_NULL) return;
  const Integer w = std::max(1, pen->Width);
  const std::vector<Integer>* pattern = &StylePattern(*pen);
  std::vector<Integer> user;
  if (UserStyled(*pen)) {
    // Each run is held between 1 and 1048576. The lower bound keeps the pattern's length above
    // zero, the upper one keeps a large DWORD from turning negative as an Integer.
    for (DWORD v : pen->UserStyle) user.push_back(Integer(std::max<DWORD>(1, std::min<DWORD>(v, 1 << 20))));
    pattern = &user;
  }
  Int64 patLen = 0;
  for (Integer v : *pattern) patLen += v;

  const Int64 dx = x1 - x0, dy = y1 - y0;
  const Int64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  // Without the last pixel a line from 0 to 10 has 10 steps, 0 to 9. A line whose ends coincide
  // then has none and leaves early, with the dash position unchanged.
  const Int64 n = (xMajor ? adx : ady) + (includeLast ? 1 : 0);
  if (n == 0) return;
  const Int64 dM = xMajor ? adx : ady, dm = xMajor ? ady : adx;
  const Int64 sM = (xMajor ? dx : dy) < 0 ? -1 : 1, sm = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const Int64 M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
  // Only the steps whose major coordinate falls in the window (grown by the
  // pen) are walked.
  const TRect& win = st.Fg.Window();
  const Int64 lo = (xMajor ? win.Left : win.Top) - w, hi = (xMajor ? win.Right : win.Bottom) + w;
  Int64 i0 = 0, i1 = n;
  if (sM > 0) {
    // Skipped steps keep their numbers, so neither the slope nor the dashes depend on the window.
    // A line going right from x = -1000, with the window at 0 and a pen of width 1, has lo = -1
    // and starts at step 999.
    i0 = std::max<Int64>(i0, lo - M0);
    i1 = std::min<Int64>(i1, hi - M0);
  } else {
    // Here the major coordinate falls as i grows, so the far limit hi bounds the first step. The
    // added 1 is needed because hi is exclusive and lo inclusive.
    i0 = std::max<Int64>(i0, M0 - hi + 1);
    i1 = std::min<Int64>(i1, M0 - lo + 1);
  }
  // An even width has its extra pixel on the left and top: width 4 covers -2 to +1 around the
  // line, width 3 covers -1 to +1.
  const Int64 half = w / 2;
  for (Int64 i = i0; i < i1; ++i) {
    bool on = true;
    if (patLen > 0) {
      // The position is reduced to one repetition, so the search below ends inside the pattern.
      // With runs 18 and 6, position 20 passes the first run, leaves 2 in the second, and k = 1
      // marks a gap.
      Int64 pos = (st.StylePos + i) % patLen;
      size_t k = 0;
      while (pos >= (*pattern)[k]) pos -= (*pattern)[k++];
      on = (k % 2) == 0;
    }
    // Minor coordinate rounded to nearest, halves toward the start.
    const Int64 minor = dM == 0 ? m0 : m0 + sm * FloorDiv(2 * i * dm + dM - 1, 2 * dM);
    const Int64 M = M0 + sM * i;
    const Int64 px = xMajor ? M : minor, py = xMajor ? minor : M;
    TRowSet& target = on ? st.Fg : st.Bg;
    if (w == 1)
      target.Plot(px, py);
    else
      for (Int64 yy = py - half; yy < py - half + w; ++yy) target.Span(yy, px - half, px - half + w);
  }
  // The position advances by the whole segment, including steps outside the window, so dashes run
  // on round a corner. With the last pixel included one step is taken back, since a following
  // segment starts on that same pixel. With a pattern of 24, position 20 and 10 more steps lead to
  // 6.
  st.StylePos = patLen > 0 ? (st.StylePos + n - (includeLast ? 1 : 0)) % patLen : 0;
}

// Paints the pen's pixels and, in OPAQUE mode, the dash gaps in the background colour. A pixel
// that is in both sets, as where segments cross, stays the pen's.
void PaintStroke(TGdiDC& dc, const TStroke& st, const TGdiRegion* exclude) {
  TGdiRegion fg = st.Fg.ToRegion();
  if (exclude) fg = TGdiRegion::Combine(fg, *exclude, TGdiRegion::opDiff);
  PaintRegion(dc, fg, SolidInk(dc, PenColor(dc)));
  if (dc.S.BkMode == OPAQUE) {
    TGdiRegion bg = TGdiRegion::Combine(st.Bg.ToRegion(), fg, TGdiRegion::opDiff);
    // Subtracting fg is not enough here, because the excluded pixels have already been taken out
    // of it.
    if (exclude) bg = TGdiRegion::Combine(bg, *exclude, TGdiRegion::opDiff);
    PaintRegion(dc, bg, SolidInk(dc, dc.S.BkColor));
  }
}

// The pen area is cut out of the brush area first, so callers may pass areas that overlap. An
// empty pen area leaves the whole brush area to the brush.
void PaintFigure(TGdiDC& dc, const TGdiRegion& brushArea, const TGdiRegion& penArea) {
  if (dc.S.Brush && BrushPaints(dc.S.Brush.get()))
    PaintRegion(dc, TGdiRegion::Combine(brushArea, penArea, TGdiRegion::opDiff), BrushInk(dc, dc.S.Brush.get()));
  if (PenDraws(dc)) PaintRegion(dc, penArea, SolidInk(dc, PenColor(dc)));
}

TRect LogicalRectToSurface(const TGdiDC& dc, Int64 l, Int64 t, Int64 r, Int64 b) {
  TRect s{Integer(LogicalToSurfaceX(dc, l)), Integer(LogicalToSurfaceY(dc, t)), Integer(LogicalToSurfaceX(dc, r)),
          Integer(LogicalToSurfaceY(dc, b))};
  // Corners may come in either order; the result has its left and top first, with right and bottom
  // exclusive.
  if (s.Left > s.Right) std::swap(s.Left, s.Right);
  if (s.Top > s.Bottom) std::swap(s.Top, s.Bottom);
  return s;
}

// The box the pen's outer edge reaches when the pen is centred on the border pixels. For a box
// from 10 to 20 and width 3 the path runs over pixels 10 to 19, and the result is 9 to 21 with the
// right side exclusive. An inside-frame pen keeps the box and grows inward. The width test comes
// first because PenWidth is 1 when there is no pen to look at.
TRect OuterBox(const TGdiDC& dc, const TRect& box) {
  const Integer w = PenWidth(dc);
  if (w == 1 || dc.S.Pen->Kind() == PS_INSIDEFRAME) return box;
  return {box.Left - w / 2, box.Top - w / 2, box.Right + w - w / 2 - 1, box.Bottom + w - w / 2 - 1};
}

// Tells whether an angle lies within sweep radians counterclockwise of start. The difference is
// brought into one turn first: in degrees, 5 against a start of 350 gives -345, then 15, which is
// inside a sweep of 20. The small tolerance keeps the closing ray in despite rounding.
bool InSector(double angle, double start, double sweep) {
  double d = std::fmod(angle - start, 2 * Pi);
  if (d < 0) d += 2 * Pi;
  return d <= sweep + 1e-12;
}

}  // namespace qvGdi

using namespace qvGdi;

namespace {

// Path recording: device coordinates, without the DC's surface origin.
TPoint64 ToDevice(const TGdiDC& dc, Int64 x, Int64 y) {
  // Points are converted when they are recorded, so a later change of the window or viewport
  // origin does not move them. StrokePath and DeviceToSurface add dc.Origin when the path is
  // painted.
  return {ClampCoord(x - dc.S.WindowOrg.X + dc.S.ViewportOrg.X), ClampCoord(y - dc.S.WindowOrg.Y + dc.S.ViewportOrg.Y)};
}

void PathMove(TGdiDC& dc, Int64 x, Int64 y) {
  const TPoint64 p = ToDevice(dc, x, y);
  dc.Path.push_back({p.X, p.Y, true, false});
}

// Continues the current figure. With no figure open, it first starts one at the current position,
// so callers must update CurPos only after this call.
void PathLine(TGdiDC& dc, Int64 x, Int64 y) {
  const TPoint64 p = ToDevice(dc, x, y);
  if (dc.Path.empty() || dc.Path.back().Close) {
    const TPoint64 c = ToDevice(dc, dc.S.CurPos.X, dc.S.CurPos.Y);
    dc.Path.push_back({c.X, c.Y, true, false});
  }
  dc.Path.push_back({p.X, p.Y, false, false});
}

void PathFigure(TGdiDC& dc, const std::vector<TPoint64>& logical) {
  if (logical.empty()) return;
  for (size_t i = 0; i < logical.size(); ++i) {
    const TPoint64 p = ToDevice(dc, logical[i].X, logical[i].Y);
    // The first point starts the figure and the last one closes it, so the figure stays separate
    // from whatever was recorded before or comes after.
    dc.Path.push_back({p.X, p.Y, i == 0, i + 1 == logical.size()});
  }
}

// Gives steps + 1 points from start to start + sweep, so a full turn repeats its first point at
// the end. The sine is subtracted because y grows downward: in a box from (0, 0) to (100, 50),
// angle 0 gives (100, 25) and a quarter turn gives (50, 0).
std::vector<TPoint64> EllipsePoints(Int64 l, Int64 t, Int64 r, Int64 b, double start, double sweep, int steps) {
  std::vector<TPoint64> pts;
  const double cx = (double(l) + double(r)) / 2, cy = (double(t) + double(b)) / 2;
  const double a = double(r - l) / 2, bb = double(b - t) / 2;
  for (int i = 0; i <= steps; ++i) {
    const double th = start + sweep * i / steps;
    pts.push_back({Int64(std::lround(cx + a * std::cos(th))), Int64(std::lround(cy - bb * std::sin(th)))});
  }
  return pts;
}

// Every segment leaves out its last pixel, which the next segment plots as its first, so the dash
// count stays in step at corners. An open polyline therefore ends one pixel before its last point.
// Fewer than two points draw nothing.
void StrokePolyline(TGdiDC& dc, const std::vector<TPoint64>& surfacePts, bool closed, TStroke& st) {
  const size_t n = surfacePts.size();
  if (n < 2) return;
  for (size_t i = 0; i + 1 < n; ++i)
    RasterLine(dc, st, surfacePts[i].X, surfacePts[i].Y, surfacePts[i + 1].X, surfacePts[i + 1].Y, false);
  if (closed) RasterLine(dc, st, surfacePts[n - 1].X, surfacePts[n - 1].Y, surfacePts[0].X, surfacePts[0].Y, false);
}

std::vector<TPoint64> ToSurfacePoints(const TGdiDC& dc, const POINT* pts, int count) {
  std::vector<TPoint64> out;
  out.reserve(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) out.push_back({LogicalToSurfaceX(dc, pts[i].X), LogicalToSurfaceY(dc, pts[i].Y)});
  return out;
}

HBRUSH ResolveBrush(HBRUSH brush) {
  // A system colour index plus one stands for that colour's brush.
  const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // Value 6 gives the brush of colour index 5. Null passes through unchanged and is left to the
  // look-up.
  if (v > 0 && v <= 31) return GetSysColorBrush(int(v - 1));
  return brush;
}

TGdiRegion RegionToSurface(const TGdiDC& dc, const TGdiRegion& r) {
  // Works on a copy, so the region object behind the caller's handle stays where it is. The shift
  // is the surface position of the logical origin.
  TGdiRegion s = r;
  s.Offset(Integer(LogicalToSurfaceX(dc, 0)), Integer(LogicalToSurfaceY(dc, 0)));
  return s;
}

enum TArcKind { akArc, akPie, akChord };

// Shared by Arc, Pie and Chord. The ellipse and its outline are built whole and then reduced pixel
// by pixel to the part the two radial points select; a pie or chord gets its straight edges from
// RasterLine. A box without width or height succeeds and draws nothing.
BOOL ArcFigure(HDC h, TArcKind kind, int l, int t, int r, int b, int xr1, int yr1, int xr2, int yr2) {
  TDraw d(h);
  if (!d) return FALSE_;
  TGdiDC& dc = *d;
  const TRect box = LogicalRectToSurface(dc, l, t, r, b);
  if (box.Left == box.Right || box.Top == box.Bottom) return TRUE_;
  // Right and bottom are exclusive, hence the 1 taken off: a box from 0 to 10 has pixels 0 to 9
  // and its centre at 4.5.
  const double cx = (double(box.Left) + box.Right - 1) / 2, cy = (double(box.Top) + box.Bottom - 1) / 2;
  const double sx1 = double(LogicalToSurfaceX(dc, xr1)), sy1 = double(LogicalToSurfaceY(dc, yr1));
  const double sx2 = double(LogicalToSurfaceX(dc, xr2)), sy2 = double(LogicalToSurfaceY(dc, yr2));
  // Angles are measured with y pointing up, so they grow counterclockwise. For the clockwise
  // direction the ends are swapped, and the code below can treat each arc as counterclockwise from
  // a1.
  double a1 = std::atan2(-(sy1 - cy), sx1 - cx), a2 = std::atan2(-(sy2 - cy), sx2 - cx);
  if (dc.S.ArcDirection == AD_CLOCKWISE) std::swap(a1, a2);
  double sweep = std::fmod(a2 - a1, 2 * Pi);
  // Brings the sweep into one positive turn. From angle 3 to -2 the difference is -5, which
  // becomes about 1.28; equal angles give 0 and so the full ellipse.
  if (sweep <= 1e-12) sweep += 2 * Pi;
  if (dc.InPath) {
    auto pts = EllipsePoints(l, t, r, b, a1, sweep, 64);
    // A pie's figure begins at the centre, so closing it adds the two radii. A chord's figure
    // closes straight from the arc's end to its start, and an arc stays open.
    if (kind == akPie) pts.insert(pts.begin(), TPoint64{(Int64(l) + r) / 2, (Int64(t) + b) / 2});
    if (kind == akArc) {
      PathMove(dc, pts[0].X, pts[0].Y);
      for (size_t i = 1; i < pts.size(); ++i) PathLine(dc, pts[i].X, pts[i].Y);
    } else {
      PathFigure(dc, pts);
    }
    return TRUE_;
  }
  const Integer w = PenWidth(dc);
  const bool pen = PenDraws(dc);
  const TRect outer = pen ? OuterBox(dc, box) : TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
  const TRect win = ShapeWindow(dc, w + 2);
  const TGdiRegion shape = EllipseShape(outer.Left, outer.Top, outer.Right, outer.Bottom, win);
  const TGdiRegion ring = pen ? OutlineOf(shape, w) : TGdiRegion();
  // The end points of the arc on the pen's path.
  const double ea = (double(box.Right) - box.Left - 1) / 2, eb = (double(box.Bottom) - box.Top - 1) / 2;
  // These ends are placed on the path at the middle of the pen, not on its outer edge, so the
  // straight edges meet the arc's outline.
  const Int64 ex1 = std::lround(cx + ea * std::cos(a1)), ey1 = std::lround(cy - eb * std::sin(a1));
  const Int64 ex2 = std::lround(cx + ea * std::cos(a1 + sweep)), ey2 = std::lround(cy - eb * std::sin(a1 + sweep));
  TRowSet fill(win), arc(win);
  auto inFigure = [&](Integer x, Integer y) {
    const double ang = std::atan2(-(y - cy), x - cx);
    if (kind == akChord) {
      // After a full turn both ends are the same point and there is no side to choose, so the
      // whole ellipse belongs to the figure.
      if (sweep >= 2 * Pi - 1e-9) return true;
      // Pixels on the arc's side of the chord, in y-up coordinates.
      const double vx = double(ex2 - ex1), vy = -double(ey2 - ey1);
      const double px = x - double(ex1), py = -(y - double(ey1));
      // A counterclockwise arc lies to the right of the line from its start to its end, where this
      // cross product is negative. With start (1, 0) and end (-1, 0), the point (0, 1) gives -2 *
      // 1 - 0 * -1 = -2 and is inside. Points on the chord count as inside.
      return vx * py - vy * px <= 1e-9;
    }
    return InSector(ang, a1, sweep);
  };
  for (const TRect& rr : shape.Rects())
    for (Integer y = rr.Top; y < rr.Bottom; ++y)
      for (Integer x = rr.Left; x < rr.Right; ++x)
        if (inFigure(x, y)) fill.Plot(x, y);
  for (const TRect& rr : ring.Rects())
    for (Integer y = rr.Top; y < rr.Bottom; ++y)
      for (Integer x = rr.Left; x < rr.Right; ++x)
        if (InSector(std::atan2(-(y - cy), x - cx), a1, sweep)) arc.Plot(x, y);
  TGdiRegion penArea = arc.ToRegion();
  if (pen && kind != akArc) {
    TStroke st(win);
    const Int64 icx = std::lround(cx), icy = std::lround(cy);
    if (kind == akPie) {
      // The end pixels are included so that the edges reach the arc. They join the arc's pixels in
      // one region, which paints shared pixels once.
      RasterLine(dc, st, icx, icy, ex1, ey1, true);
      RasterLine(dc, st, icx, icy, ex2, ey2, true);
    } else {
      RasterLine(dc, st, ex1, ey1, ex2, ey2, true);
    }
    penArea = TGdiRegion::Combine(penArea, st.Fg.ToRegion(), TGdiRegion::opOr);
  }
  if (kind == akArc) {
    if (pen) PaintRegion(dc, penArea, SolidInk(dc, PenColor(dc)));
    return TRUE_;
  }
  PaintFigure(dc, fill.ToRegion(), penArea);
  return TRUE_;
}

}  // namespace

// Returns 0 for an invalid context, rectangle or brush. PATCOPY puts the brush's colour over what
// is there, and b keeps the brush object alive until the painting is done.
int FillRect(HDC h, LPCRECT rect, HBRUSH brush) {
  TDraw d(h);
  auto b = FindBrush(ResolveBrush(brush));
  if (!d || !rect || !b) return 0;
  TInk ink = BrushInk(*d, b.get());
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(*d, TGdiRegion(LogicalRectToSurface(*d, rect->Left, rect->Top, rect->Right, rect->Bottom)), ink);
  return 1;
}

int FrameRect(HDC h, LPCRECT rect, HBRUSH brush) {
  TDraw d(h);
  auto b = FindBrush(ResolveBrush(brush));
  if (!d || !rect || !b) return 0;
  const TRect s = LogicalRectToSurface(*d, rect->Left, rect->Top, rect->Right, rect->Bottom);
  // An empty rectangle counts as success. The frame is one pixel wide and lies inside the
  // rectangle; one that is 2 pixels wide leaves no columns for the inside and is all frame.
  if (s.Left >= s.Right || s.Top >= s.Bottom) return 1;
  TGdiRegion all(s), inner(TRect{s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1});
  TInk ink = BrushInk(*d, b.get());
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(*d, TGdiRegion::Combine(all, inner, TGdiRegion::opDiff), ink);
  return 1;
}

BOOL InvertRect(HDC h, LPCRECT rect) {
  if (!rect) return FALSE_;
  // DSTINVERT takes no pattern, so the selected brush has no effect here.
  return PatBlt(h, rect->Left, rect->Top, rect->Right - rect->Left, rect->Bottom - rect->Top, DSTINVERT);
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
  TDraw d(h);
  if (!d) return FALSE_;
  TInk ink = Rop3UsesPattern(rop) ? BrushInk(*d, d->S.Brush.get()) : TInk{};
  // A null brush paints as black would into the operation.
  if (Rop3UsesPattern(rop) && !BrushPaints(d->S.Brush.get())) return TRUE_;
  ink.UseRop3 = true;
  ink.Rop3 = rop;
  // The far corner is added in 64 bits so that it cannot overflow an int. A negative size reaches
  // back from the start: x = 10 with width -4 covers 6 to 10.
  PaintRegion(*d, TGdiRegion(LogicalRectToSurface(*d, x, y, Int64(x) + width, Int64(y) + height)), ink);
  return TRUE_;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  TDraw d(h);
  if (!d) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.InPath) {
    PathFigure(dc, {{l, t}, {r, t}, {r, b}, {l, b}});
    return TRUE_;
  }
  const TRect box = LogicalRectToSurface(dc, l, t, r, b);
  if (!PenDraws(dc)) {
    // Without a pen the fill stops one pixel short on the right and bottom.
    PaintFigure(dc, TGdiRegion(TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1}), TGdiRegion());
    return TRUE_;
  }
  const Integer w = PenWidth(dc);
  const Integer kind = dc.S.Pen->Kind();
  // Only pens one pixel wide take this route. Wider pens, whatever their style, get the solid ring
  // built further down.
  if (w == 1 && kind != PS_SOLID && kind != PS_INSIDEFRAME) {
    // Styled outlines follow the path so that the dashes run round it.
    const TRect win = ShapeWindow(dc, 2);
    TStroke st(win);
    StrokePolyline(
        dc,
        {{box.Left, box.Top}, {box.Right - 1, box.Top}, {box.Right - 1, box.Bottom - 1}, {box.Left, box.Bottom - 1}},
        true, st);
    // The inside starts one pixel in from the traced border, so it and the stroke do not overlap.
    // In OPAQUE mode PaintStroke then gives the gaps the background colour.
    if (BrushPaints(dc.S.Brush.get()))
      PaintRegion(dc, TGdiRegion(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}),
                  BrushInk(dc, dc.S.Brush.get()));
    PaintStroke(dc, st, nullptr);
    return TRUE_;
  }
  const TRect outer = OuterBox(dc, box);
  const TGdiRegion all(outer);
  const TGdiRegion inner(TRect{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w});
  // When the pen's two sides meet, nothing is left inside and the ring is the whole box: at width
  // 3 that happens for boxes up to 6 pixels across.
  const TGdiRegion ring = outer.Right - outer.Left <= 2 * w || outer.Bottom - outer.Top <= 2 * w
                              ? all
                              : TGdiRegion::Combine(all, inner, TGdiRegion::opDiff);
  PaintFigure(dc, inner, ring);
  return TRUE_;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  TDraw d(h);
  if (!d) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.InPath) {
    auto pts = EllipsePoints(l, t, r, b, 0, 2 * Pi, 64);
    // The last point of a full turn repeats the first, and the figure is closed anyway.
    pts.pop_back();
    PathFigure(dc, pts);
    return TRUE_;
  }
  const TRect box = LogicalRectToSurface(dc, l, t, r, b);
  const bool pen = PenDraws(dc);
  const Integer w = PenWidth(dc);
  const TRect outer = pen ? OuterBox(dc, box) : TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
  const TGdiRegion shape = EllipseShape(outer.Left, outer.Top, outer.Right, outer.Bottom, ShapeWindow(dc, w + 2));
  PaintFigure(dc, shape, pen ? OutlineOf(shape, w) : TGdiRegion());
  return TRUE_;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int cw, int ch) {
  TDraw d(h);
  if (!d) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.InPath) {
    PathFigure(dc, {{l, t}, {r, t}, {r, b}, {l, b}});
    return TRUE_;
  }
  const TRect box = LogicalRectToSurface(dc, l, t, r, b);
  const bool pen = PenDraws(dc);
  const Integer w = PenWidth(dc);
  const TRect outer = pen ? OuterBox(dc, box) : TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
  const TGdiRegion shape =
      RoundRectShape(outer.Left, outer.Top, outer.Right, outer.Bottom, cw, ch, ShapeWindow(dc, w + 2));
  PaintFigure(dc, shape, pen ? OutlineOf(shape, w) : TGdiRegion());
  return TRUE_;
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xr1, int yr1, int xr2, int yr2) {
  return ArcFigure(h, akPie, l, t, r, b, xr1, yr1, xr2, yr2);
}
BOOL Arc(HDC h, int l, int t, int r, int b, int xr1, int yr1, int xr2, int yr2) {
  return ArcFigure(h, akArc, l, t, r, b, xr1, yr1, xr2, yr2);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xr1, int yr1, int xr2, int yr2) {
  return ArcFigure(h, akChord, l, t, r, b, xr1, yr1, xr2, yr2);
}

// The points of all polygons follow one another, and counts tells how many belong to each. A count
// below 2 returns before anything is painted.
BOOL PolyPolygon(HDC h, const POINT* points, const int* counts, int polygons) {
  TDraw d(h);
  if (!d || !points || !counts || polygons <= 0) return FALSE_;
  TGdiDC& dc = *d;
  std::vector<std::vector<TPoint64>> polys;
  const POINT* p = points;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE_;
    polys.push_back(ToSurfacePoints(dc, p, counts[i]));
    if (dc.InPath) {
      std::vector<TPoint64> logical;
      for (int k = 0; k < counts[i]; ++k) logical.push_back({p[k].X, p[k].Y});
      PathFigure(dc, logical);
    }
    p += counts[i];
  }
  if (dc.InPath) return TRUE_;
  const Integer w = PenWidth(dc);
  const TRect win = ShapeWindow(dc, w + 2);
  // One stroke collects every polygon, so a pixel shared by several outlines is painted once and
  // the dashes run on from one polygon to the next.
  TStroke st(win);
  for (const auto& poly : polys) StrokePolyline(dc, poly, true, st);
  const TGdiRegion fill = PolygonShape(polys, dc.S.PolyFillMode, win);
  const TGdiRegion penArea = st.Fg.ToRegion();
  // Only the drawn dashes are cut out of the fill. The brush therefore shows through the gaps
  // unless OPAQUE mode paints them over.
  if (BrushPaints(dc.S.Brush.get()))
    PaintRegion(dc, TGdiRegion::Combine(fill, penArea, TGdiRegion::opDiff), BrushInk(dc, dc.S.Brush.get()));
  PaintStroke(dc, st, nullptr);
  return TRUE_;
}

BOOL Polygon(HDC h, const POINT* points, int count) { return PolyPolygon(h, points, &count, 1); }

BOOL Polyline(HDC h, const POINT* points, int count) {
  TDraw d(h);
  if (!d || !points || count < 2) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.InPath) {
    // The points form a figure of their own; the current position is neither used nor changed.
    PathMove(dc, points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i) PathLine(dc, points[i].X, points[i].Y);
    return TRUE_;
  }
  TStroke st(ShapeWindow(dc, PenWidth(dc) + 2));
  StrokePolyline(dc, ToSurfacePoints(dc, points, count), false, st);
  PaintStroke(dc, st, nullptr);
  return TRUE_;
}

BOOL PolylineTo(HDC h, const POINT* points, DWORD count) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !points || count == 0) return FALSE_;
  if (dc->InPath) {
    // The current figure goes on.
    for (DWORD i = 0; i < count; ++i) PathLine(*dc, points[i].X, points[i].Y);
    dc->S.CurPos = points[count - 1];
    return TRUE_;
  }
  // The current position becomes the first point, and the rest is left to Polyline. PolylineTo
  // itself moves CurPos to the last point afterwards.
  std::vector<POINT> all{dc->S.CurPos};
  all.insert(all.end(), points, points + count);
  const BOOL ok = Polyline(h, all.data(), int(all.size()));
  dc->S.CurPos = all.back();
  return ok;
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  if (old) *old = dc->S.CurPos;
  dc->S.CurPos = {x, y};
  // Outside a path only the position changes. Within one, a new figure starts; if no line follows,
  // it stays a single point, which StrokePolyline skips.
  if (dc->InPath) PathMove(*dc, x, y);
  return TRUE_;
}

BOOL LineTo(HDC h, int x, int y) {
  TDraw d(h);
  if (!d) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.InPath) {
    PathLine(dc, x, y);
  } else {
    TStroke st(ShapeWindow(dc, PenWidth(dc) + 2));
    // The end pixel is left out, so a following LineTo from there begins with it and does not plot
    // it twice.
    RasterLine(dc, st, LogicalToSurfaceX(dc, dc.S.CurPos.X), LogicalToSurfaceY(dc, dc.S.CurPos.Y),
               LogicalToSurfaceX(dc, x), LogicalToSurfaceY(dc, y), false);
    PaintStroke(dc, st, nullptr);
  }
  // This must come last, since both branches above still need the old position as the line's
  // start.
  dc.S.CurPos = {x, y};
  return TRUE_;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  TDraw d(h);
  if (!d) return CLR_INVALID;
  const Int64 sx = LogicalToSurfaceX(*d, x), sy = LogicalToSurfaceY(*d, y);
  if (!d->DrawClip().Contains(Integer(sx), Integer(sy))) return CLR_INVALID;
  const uint32_t p = DevicePixel(*d, color);
  d->Surface()->SetPixel(Integer(sx), Integer(sy), p);
  // Returns the colour that was stored, which can differ from the one asked for.
  return PixelToColor(p);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC h, int x, int y) {
  TDraw d(h);
  if (!d) return CLR_INVALID;
  const Int64 sx = LogicalToSurfaceX(*d, x), sy = LogicalToSurfaceY(*d, y);
  if (!d->DrawClip().Contains(Integer(sx), Integer(sy))) return CLR_INVALID;
  // The mask removes the alpha byte above the three colour bytes. A point outside the clip gives
  // CLR_INVALID, as in SetPixel.
  return PixelToColor(d->Surface()->Pixel(Integer(sx), Integer(sy)) & 0xFFFFFF);
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  TDraw d(h);
  TGdiRgn* r = FindRgn(rgn);
  auto b = FindBrush(ResolveBrush(brush));
  if (!d || !r || !b) return FALSE_;
  TInk ink = BrushInk(*d, b.get());
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(*d, RegionToSurface(*d, r->Region), ink);
  return TRUE_;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  TGdiDC* dc = FindDC(h);
  return dc ? FillRgn(h, rgn, static_cast<HBRUSH>(dc->S.BrushH)) : FALSE_;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int width, int height) {
  TDraw d(h);
  TGdiRgn* r = FindRgn(rgn);
  auto b = FindBrush(ResolveBrush(brush));
  if (!d || !r || !b || width < 0 || height < 0) return FALSE_;
  // The frame is what the region loses when it shrinks by width and height.
  const TGdiRegion& src = r->Region;
  // The shrinking is done in the region's own coordinates, and only the finished frame is moved to
  // the surface.
  const TGdiRegion inner = ErodeRegion(src, width, height);
  TInk ink = BrushInk(*d, b.get());
  ink.UseRop3 = true;
  ink.Rop3 = PATCOPY;
  PaintRegion(*d, RegionToSurface(*d, TGdiRegion::Combine(src, inner, TGdiRegion::opDiff)), ink);
  return TRUE_;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  TDraw d(h);
  TGdiRgn* r = FindRgn(rgn);
  if (!d || !r) return FALSE_;
  TInk ink;
  ink.UseRop3 = true;
  ink.Rop3 = DSTINVERT;
  PaintRegion(*d, RegionToSurface(*d, r->Region), ink);
  return TRUE_;
}

// Paths.

BOOL BeginPath(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  // InPath means points are being recorded, HasPath that a finished path is ready for use.
  // Starting again drops both an unfinished and a finished path.
  dc->InPath = true;
  dc->HasPath = false;
  dc->PathWidened = false;
  dc->Path.clear();
  dc->PathArea.Clear();
  return TRUE_;
}

BOOL EndPath(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->InPath) return FALSE_;
  dc->InPath = false;
  dc->HasPath = true;
  return TRUE_;
}

BOOL AbortPath(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc) return FALSE_;
  dc->InPath = dc->HasPath = dc->PathWidened = false;
  dc->Path.clear();
  dc->PathArea.Clear();
  return TRUE_;
}

BOOL CloseFigure(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->InPath || dc->Path.empty()) return FALSE_;
  // Only the last point is marked. The next PathLine sees the mark and opens a new figure at the
  // current position.
  dc->Path.back().Close = true;
  return TRUE_;
}

namespace {

// Splits the recorded points into figures at each start mark. When closed is given, it gets one
// entry per figure, in the same order, and must come in empty; the fill passes null because it has
// no use for the marks.
std::vector<std::vector<TPoint64>> PathFigures(const TGdiDC& dc, std::vector<bool>* closed) {
  std::vector<std::vector<TPoint64>> figs;
  for (const TGdiPathPoint& p : dc.Path) {
    if (p.Start || figs.empty()) {
      figs.emplace_back();
      if (closed) closed->push_back(false);
    }
    figs.back().push_back({p.X, p.Y});
    if (p.Close && closed) closed->back() = true;
  }
  return figs;
}

// The path's area in device coordinates.
TGdiRegion PathRegion(const TGdiDC& dc) {
  // A widened path already is an area, so the polygon fill mode plays no part in it.
  if (dc.PathWidened) return dc.PathArea;
  const TRect all{-(1 << 16), -(1 << 16), 1 << 16, 1 << 16};
  return PolygonShape(PathFigures(dc, nullptr), dc.S.PolyFillMode, all);
}

void ConsumePath(TGdiDC& dc) {
  dc.HasPath = dc.PathWidened = false;
  dc.Path.clear();
  dc.PathArea.Clear();
}

TGdiRegion DeviceToSurface(const TGdiDC& dc, TGdiRegion r) {
  r.Offset(dc.Origin.X, dc.Origin.Y);
  return r;
}

}  // namespace

BOOL StrokePath(HDC h) {
  TDraw d(h);
  if (!d || !d->HasPath) return FALSE_;
  TGdiDC& dc = *d;
  if (dc.PathWidened) {
    // The widened area holds the outline already, so it is filled with the pen's colour and not
    // traced again.
    PaintRegion(dc, DeviceToSurface(dc, dc.PathArea), SolidInk(dc, PenColor(dc)));
  } else {
    std::vector<bool> closed;
    auto figs = PathFigures(dc, &closed);
    TStroke st(ShapeWindow(dc, PenWidth(dc) + 2));
    for (size_t i = 0; i < figs.size(); ++i) {
      for (auto& p : figs[i]) {
        // The recorded points lack the surface origin, and figs is a copy, so adding it here
        // leaves dc.Path alone.
        p.X += dc.Origin.X;
        p.Y += dc.Origin.Y;
      }
      StrokePolyline(dc, figs[i], closed[i], st);
    }
    PaintStroke(dc, st, nullptr);
  }
  ConsumePath(dc);
  return TRUE_;
}

BOOL FillPath(HDC h) {
  TDraw d(h);
  if (!d || !d->HasPath) return FALSE_;
  TGdiDC& dc = *d;
  if (BrushPaints(dc.S.Brush.get()))
    PaintRegion(dc, DeviceToSurface(dc, PathRegion(dc)), BrushInk(dc, dc.S.Brush.get()));
  // The path is used up even when the brush paints nothing.
  ConsumePath(dc);
  return TRUE_;
}

BOOL StrokeAndFillPath(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->HasPath) return FALSE_;
  // FillPath discards the path, so its points, widened mark and area are copied first and put back
  // for the stroke. Filling goes first so that the outline lies on top.
  const auto path = dc->Path;
  const bool widened = dc->PathWidened;
  const TGdiRegion area = dc->PathArea;
  FillPath(h);
  dc->Path = path;
  dc->PathWidened = widened;
  dc->PathArea = area;
  dc->HasPath = true;
  return StrokePath(h);
}

BOOL WidenPath(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->HasPath || !PenDraws(*dc)) return FALSE_;
  if (dc->PathWidened) return TRUE_;
  std::vector<bool> closed;
  auto figs = PathFigures(*dc, &closed);
  Int64 l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (auto& f : figs)
    for (auto& p : f) {
      l = std::min(l, p.X);
      t = std::min(t, p.Y);
      r = std::max(r, p.X);
      b = std::max(b, p.Y);
    }
  // Without any point the limits above keep their starting values and describe no box.
  if (figs.empty()) return FALSE_;
  const Integer w = PenWidth(*dc) + 2;
  // The stroke is traced over the path's box only, kept to a sane size.
  const TRect win{ClampCoord(std::max<Int64>(l - w, -32768)), ClampCoord(std::max<Int64>(t - w, -32768)),
                  ClampCoord(std::min<Int64>(r + w + 1, 32768)), ClampCoord(std::min<Int64>(b + w + 1, 32768))};
  TStroke st(win);
  for (size_t i = 0; i < figs.size(); ++i) StrokePolyline(*dc, figs[i], closed[i], st);
  // The dash gaps are added too, so a styled pen widens to an unbroken band. The area stays in
  // device coordinates, as PathRegion expects.
  dc->PathArea = TGdiRegion::Combine(st.Fg.ToRegion(), st.Bg.ToRegion(), TGdiRegion::opOr);
  dc->PathWidened = true;
  return TRUE_;
}

HRGN PathToRegion(HDC h) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->HasPath) return nullptr;
  // The region is in device coordinates, as the path is kept.
  const TGdiRegion r = PathRegion(*dc);
  // The region has been computed by now, so the path can go; the new handle belongs to the caller.
  ConsumePath(*dc);
  return NewRegion(r);
}

BOOL SelectClipPath(HDC h, int mode) {
  TGdiDC* dc = FindDC(h);
  if (!dc || !dc->HasPath) return FALSE_;
  HRGN tmp = NewRegion(PathRegion(*dc));
  ConsumePath(*dc);
  const int res = ExtSelectClipRgn(h, tmp, mode);
  // The temporary region was only needed to pass the path's area on, and it is deleted whether or
  // not the selection succeeded.
  DeleteObject(tmp);
  return res != ERROR ? TRUE_ : FALSE_;
}
