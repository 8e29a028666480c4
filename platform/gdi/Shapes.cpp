/*
 * Turns ellipses, rounded rectangles and polygons into regions, and thins regions or takes their
 * outlines. The tracing functions work out the half-open column span or spans of each row, clip
 * them to a window and pass the rows to TGdiRegion::FromRows. Only rows inside both figure and
 * window are visited, so the window bounds time and memory. Erosion and outlining use no geometry:
 * they intersect a region with shifted copies of itself.
 */
#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/WinGdi.h"

namespace qvGdi {

namespace {

// Returns Int64 so that std::max gets two arguments of the same type.
Int64 Lo(const TRect& w) { return w.Top; }

// Half-open span of an ellipse row, or false when the row misses it.
bool EllipseRow(double cx, double cy, double a, double b, Int64 y, Int64& x0, Int64& x1) {
  if (a <= 0 || b <= 0) return false;
  const double dy = (double(y) - cy) / b;
  if (dy < -1 || dy > 1) return false;
  // The small addition keeps pixels that lie exactly on the curve from being lost to rounding. In
  // a 4 by 4 ellipse at 0, row 0 has dy = -0.75 and hw of about 1.32 around 1.5, giving [1, 3);
  // row 1 gives [0, 4).
  const double hw = a * std::sqrt(std::max(0.0, 1 - dy * dy)) + 1e-9;
  x0 = Int64(std::ceil(cx - hw));
  x1 = Int64(std::floor(cx + hw)) + 1;
  return x0 < x1;
}

}  // namespace

TGdiRegion EllipseShape(Int64 l, Int64 t, Int64 r, Int64 b, const TRect& window) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const Int64 y0 = std::max(t, Lo(window)), y1 = std::min<Int64>(b, window.Bottom);
  // Must come before rows is sized, since a negative height would turn into a huge size_t.
  if (l >= r || y0 >= y1) return {};
  // Pixels are measured at whole coordinates, and the last one is r - 1, so columns 0 to 3 of a
  // box 0..4 centre on 1.5.
  const double cx = (double(l) + double(r) - 1) / 2, cy = (double(t) + double(b) - 1) / 2;
  const double a = double(r - l) / 2, bb = double(b - t) / 2;
  std::vector<std::vector<Integer>> rows(size_t(y1 - y0));
  for (Int64 y = y0; y < y1; ++y) {
    Int64 x0, x1;
    // A missed row stays empty in rows, so the later rows keep their positions.
    if (!EllipseRow(cx, cy, a, bb, y, x0, x1)) continue;
    x0 = std::max<Int64>(x0, window.Left);
    x1 = std::min<Int64>(x1, window.Right);
    if (x0 < x1) rows[size_t(y - y0)] = {Integer(x0), Integer(x1)};
  }
  return TGdiRegion::FromRows(Integer(y0), rows);
}

TGdiRegion RoundRectShape(Int64 l, Int64 t, Int64 r, Int64 b, Int64 w, Int64 h, const TRect& window) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Capping at the box size keeps the left and right corners, and the top and bottom ones, from
  // overlapping.
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  // A corner ellipse less than two pixels across rounds nothing off, so the clipped box is the
  // answer.
  if (w < 2 || h < 2) {
    const TRect box{ClampCoord(std::max<Int64>(l, window.Left)), ClampCoord(std::max<Int64>(t, window.Top)),
                    ClampCoord(std::min<Int64>(r, window.Right)), ClampCoord(std::min<Int64>(b, window.Bottom))};
    return box.Left < box.Right && box.Top < box.Bottom ? TGdiRegion(box) : TGdiRegion();
  }
  const Int64 y0 = std::max(t, Lo(window)), y1 = std::min<Int64>(b, window.Bottom);
  if (l >= r || y0 >= y1) return {};
  const double a = double(w) / 2, bb = double(h) / 2;
  std::vector<std::vector<Integer>> rows(size_t(y1 - y0));
  for (Int64 y = y0; y < y1; ++y) {
    Int64 x0 = l, x1 = r;
    // Rows within the corner heights take the corner ellipse's span, mirrored.
    Int64 ex0, ex1;
    if (y < t + h / 2) {
      if (!EllipseRow(double(l) + (double(w) - 1) / 2, double(t) + (double(h) - 1) / 2, a, bb, y, ex0, ex1)) continue;
      x0 = ex0;
      // Only the left end of the corner ellipse is used; the right side repeats its inset. With l
      // = 0, r = 10 and 4 by 4 corners, row 0 has ex0 = 1 and spans [1, 9).
      x1 = r - (ex0 - l);
    } else if (y >= b - h / 2) {
      // Same ellipse, moved down so that its box ends at b.
      if (!EllipseRow(double(l) + (double(w) - 1) / 2, double(b - h) + (double(h) - 1) / 2, a, bb, y, ex0, ex1))
        continue;
      x0 = ex0;
      x1 = r - (ex0 - l);
    }
    x0 = std::max<Int64>(x0, window.Left);
    x1 = std::min<Int64>(x1, window.Right);
    if (x0 < x1) rows[size_t(y - y0)] = {Integer(x0), Integer(x1)};
  }
  return TGdiRegion::FromRows(Integer(y0), rows);
}

// Scan-converts closed polygons: for each row, the crossings of all edges are sorted by x and the
// fill rule decides which gaps between neighbours are inside.
TGdiRegion PolygonShape(const std::vector<std::vector<TPoint64>>& polygons, int fillMode, const TRect& window) {
  struct TEdge {
    Int64 X0, Y0, X1, Y1;
    int Dir;
  };
  std::vector<TEdge> edges;
  Int64 minY = INT64_MAX, maxY = INT64_MIN;
  for (const auto& poly : polygons) {
    const size_t n = poly.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      // The modulo joins the last point back to the first, so callers need not repeat it.
      const TPoint64 a = poly[i], b = poly[(i + 1) % n];
      // Horizontal edges cross no row and would also make the division below divide by zero.
      if (a.Y == b.Y) continue;
      // Edges are stored top to bottom, and Dir remembers the original direction for the winding
      // count.
      if (a.Y < b.Y)
        edges.push_back({a.X, a.Y, b.X, b.Y, 1});
      else
        edges.push_back({b.X, b.Y, a.X, a.Y, -1});
      minY = std::min({minY, a.Y, b.Y});
      maxY = std::max({maxY, a.Y, b.Y});
    }
  }
  if (edges.empty()) return {};
  const Int64 y0 = std::max<Int64>(minY, window.Top), y1 = std::min<Int64>(maxY, window.Bottom);
  if (y0 >= y1) return {};
  std::vector<std::vector<Integer>> rows(size_t(y1 - y0));
  std::vector<std::pair<Int64, int>> xs;
  for (Int64 y = y0; y < y1; ++y) {
    xs.clear();
    for (const TEdge& e : edges) {
      // Half-open in y, so a vertex where one edge ends and the next goes on counts once, and the
      // lowest row is left out.
      if (y < e.Y0 || y >= e.Y1) continue;
      // First pixel at or right of the crossing: ceil of the exact x.
      const Int64 num = (e.X1 - e.X0) * (y - e.Y0);
      const Int64 den = e.Y1 - e.Y0;
      Int64 q = num / den;
      // Integer division truncates toward zero, which is already the ceiling for negative values:
      // -7 / 2 gives -3. Only positive ones need the step up: 7 / 2 gives 3, then 4.
      if (num % den != 0 && num > 0) ++q;
      xs.push_back({e.X0 + q, e.Dir});
    }
    std::sort(xs.begin(), xs.end());
    auto& row = rows[size_t(y - y0)];
    int wind = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      // For crossings 0, 3, 7, 10 with directions 1, 1, -1, -1, WINDING counts 1, 2, 1 and fills
      // 0..10, while ALTERNATE fills 0..3 and 7..10.
      wind += fillMode == WINDING ? xs[k].second : 1;
      const bool inside = fillMode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      const Int64 a = std::max<Int64>(xs[k].first, window.Left), b = std::min<Int64>(xs[k + 1].first, window.Right);
      // Crossings at the same x give a zero-width gap, so their order after sorting does not
      // matter.
      if (a >= b) continue;
      if (!row.empty() && row.back() >= a)
        row.back() = Integer(std::max<Int64>(row.back(), b));
      else {
        row.push_back(Integer(a));
        row.push_back(Integer(b));
      }
    }
  }
  return TGdiRegion::FromRows(Integer(y0), rows);
}

namespace {

TGdiRegion Shifted(const TGdiRegion& r, Integer d, bool horizontal) {
  TGdiRegion s = r;
  s.Offset(horizontal ? d : 0, horizontal ? 0 : d);
  return s;
}

// Erosion by the segment [-n, n] along one axis: E(a + b) is E(a) and E(b)
// moved by a both ways, so n is taken bit by bit.
TGdiRegion Erode1D(const TGdiRegion& r, Integer n, bool horizontal) {
  if (n <= 0 || r.IsEmpty()) return r;
  const TRect box = r.Box();
  // A quick way out: a pixel survives only inside a run of 2n + 1, which cannot fit in a box of n
  // or less. Other empty results come out of the loop.
  if (n >= (horizontal ? box.Width() : box.Height())) return {};
  TGdiRegion result = r;  // E(done)
  Integer done = 0;
  TGdiRegion power = r;  // E(step)
  Integer step = 0;
  for (Integer bit = 1; bit <= n && !result.IsEmpty(); bit <<= 1) {
    // power becomes E(bit).
    if (step == 0) {
      // E(1) comes straight from r, because with step still 0 the shifts below would not move
      // anything.
      power = TGdiRegion::Combine(TGdiRegion::Combine(r, Shifted(r, 1, horizontal), TGdiRegion::opAnd),
                                  Shifted(r, -1, horizontal), TGdiRegion::opAnd);
    } else {
      // step is half of bit here, so E(4) is E(2) met with itself moved by 2 both ways.
      power = TGdiRegion::Combine(TGdiRegion::Combine(power, Shifted(power, step, horizontal), TGdiRegion::opAnd),
                                  Shifted(power, -step, horizontal), TGdiRegion::opAnd);
    }
    step = bit;
    if (n & bit) {
      // For n = 5, bit 1 sets result to E(1); bit 4 then meets it with E(4) moved by 1 both ways,
      // which gives E(5).
      result = done == 0 ? power
                         : TGdiRegion::Combine(
                               TGdiRegion::Combine(result, Shifted(power, done, horizontal), TGdiRegion::opAnd),
                               Shifted(power, -done, horizontal), TGdiRegion::opAnd);
      done += bit;
    }
    // Leaves before the next shift would overflow a signed 32-bit value.
    if (bit > (1 << 29)) break;
  }
  return result;
}

}  // namespace

TGdiRegion ErodeRegion(const TGdiRegion& region, Integer dx, Integer dy) {
  // Both erosions start from the original region, so a pixel needs dx neighbours left and right
  // and dy above and below, a cross and not a full rectangle.
  return TGdiRegion::Combine(Erode1D(region, dx, true), Erode1D(region, dy, false), TGdiRegion::opAnd);
}

TGdiRegion OutlineOf(const TGdiRegion& shape, Integer width) {
  TGdiRegion inner = shape;
  for (Integer i = 0; i < width && !inner.IsEmpty(); ++i) {
    // The four copies are taken before inner changes, so each pass peels exactly the pixels that
    // lack one of their four direct neighbours.
    TGdiRegion l = inner, r = inner, u = inner, d = inner;
    l.Offset(-1, 0);
    r.Offset(1, 0);
    u.Offset(0, -1);
    d.Offset(0, 1);
    inner = TGdiRegion::Combine(inner, l, TGdiRegion::opAnd);
    inner = TGdiRegion::Combine(inner, r, TGdiRegion::opAnd);
    inner = TGdiRegion::Combine(inner, u, TGdiRegion::opAnd);
    inner = TGdiRegion::Combine(inner, d, TGdiRegion::opAnd);
  }
  // What the passes peeled off is the outline: a 5 by 5 square with width 1 keeps a 3 by 3 core
  // and yields 16 pixels. A shape used up early is returned whole.
  return TGdiRegion::Combine(shape, inner, TGdiRegion::opDiff);
}

}  // namespace qvGdi
