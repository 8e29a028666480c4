/*
 * Builds, combines and queries pixel regions held as sorted, banded rectangle lists. Combine cuts
 * both operands into bands at every top and bottom edge, merges the column spans of each band, and
 * hands them to AppendBand, which joins a band to the one above when their columns match. FromRows
 * and FromSpans feed AppendBand directly with one-row bands, while FromRects folds its input
 * through Combine. Queries rely on the order of the list, so code that writes FRects must keep it
 * sorted and free of empty rectangles.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

// Clamped values lie in [-2^27, 2^27], so the difference of two of them is at most 2^28.
Integer ClampCoord(Int64 v) {
  if (v > GdiCoordLimit) return GdiCoordLimit;
  if (v < -GdiCoordLimit) return -GdiCoordLimit;
  return static_cast<Integer>(v);
}

TGdiRegion::TGdiRegion(const TRect& r) { SetRect(r); }

// Corners may come in any order. A rectangle with no area, or one squashed flat at the coordinate
// limit, leaves the region empty, because the banded form holds no empty rectangles.
void TGdiRegion::SetRect(const TRect& r) {
  FRects.clear();
  TRect n{ClampCoord(std::min(r.Left, r.Right)), ClampCoord(std::min(r.Top, r.Bottom)),
          ClampCoord(std::max(r.Left, r.Right)), ClampCoord(std::max(r.Top, r.Bottom))};
  if (n.Left < n.Right && n.Top < n.Bottom) FRects.push_back(n);
}

TRect TGdiRegion::Box() const {
  if (FRects.empty()) return {};
  TRect b = FRects.front();
  // The sort order gives the top from the first rectangle and the bottom from the last; left and
  // right need the scan, since any band may reach furthest out.
  b.Bottom = FRects.back().Bottom;
  for (const TRect& r : FRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  return b;
}

void TGdiRegion::Offset(Integer dx, Integer dy) {
  for (TRect& r : FRects) {
    // The sum is taken in 64 bits, so a large offset is clamped instead of overflowing.
    r.Left = ClampCoord(Int64(r.Left) + dx);
    r.Right = ClampCoord(Int64(r.Right) + dx);
    r.Top = ClampCoord(Int64(r.Top) + dy);
    r.Bottom = ClampCoord(Int64(r.Bottom) + dy);
  }
  // Clamping can squash rectangles at the limit; rebuild the form then.
  for (const TRect& r : FRects)
    if (r.Left >= r.Right || r.Top >= r.Bottom) {
      *this = FromRects(FRects);
      return;
    }
}

// Binary search works because bottoms never decrease along the list. The result is FRects.size()
// when y lies below the last band, which makes ForSpans visit nothing.
size_t TGdiRegion::BandStart(Integer y) const {
  // First rectangle whose band ends below y.
  size_t lo = 0, hi = FRects.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (FRects[mid].Bottom <= y)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool TGdiRegion::Contains(Integer x, Integer y) const {
  bool in = false;
  // Asks for a span one pixel wide, so the callback runs only if that pixel is inside.
  ForSpans(y, x, x + 1, [&](Integer, Integer) { in = true; });
  return in;
}

bool TGdiRegion::Intersects(const TRect& r) const {
  const Integer l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
  const Integer t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
  if (l == rr || t == b) return false;
  // The strict comparisons follow half-open edges: rectangles that merely share an edge do not
  // intersect.
  for (const TRect& q : FRects)
    if (q.Left < rr && q.Right > l && q.Top < b && q.Bottom > t) return true;
  return false;
}

namespace {

// Spans of one band of a banded rectangle list, starting at index i.
struct TBandCursor {
  // Held by reference, so the list must outlive the cursor and stay unchanged while it is in use.
  const std::vector<TRect>& R;
  // Moves only forward, so Spans must be called with ascending y0; this keeps a whole sweep linear
  // in the list.
  size_t I = 0;
  explicit TBandCursor(const std::vector<TRect>& r) : R(r) {}
  // Appends the spans covering row band [y0, y1) (the band must not straddle
  // a band edge of this list).
  void Spans(Integer y0, std::vector<Integer>& out) {
    while (I < R.size() && R[I].Bottom <= y0) ++I;
    for (size_t j = I; j < R.size() && R[j].Top <= y0; ++j) {
      out.push_back(R[j].Left);
      out.push_back(R[j].Right);
    }
  }
};

// Each operation gives false for two false inputs, which is why CombineSpans has closed its last
// span once both lists are used up.
bool OpResult(TGdiRegion::TOp op, bool a, bool b) {
  switch (op) {
    case TGdiRegion::opAnd: return a && b;
    case TGdiRegion::opOr: return a || b;
    case TGdiRegion::opXor: return a != b;
    case TGdiRegion::opDiff: return a && !b;
  }
  return false;
}

// Sweeps the sorted edges of both lists from left to right, toggling the inside flags and writing
// an x only where the result changes.
void CombineSpans(const std::vector<Integer>& a, const std::vector<Integer>& b, TGdiRegion::TOp op,
                  std::vector<Integer>& out) {
  out.clear();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  while (i < a.size() || j < b.size()) {
    Integer x;
    if (j >= b.size() || (i < a.size() && a[i] <= b[j]))
      x = a[i];
    else
      x = b[j];
    // Every edge at x is taken before the result is tested, so touching spans join and no
    // zero-width span appears. With opOr, {0, 5} and {5, 9} both toggle at 5, the result stays
    // inside, and the output is {0, 9}.
    while (i < a.size() && a[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < b.size() && b[j] == x) {
      inB = !inB;
      ++j;
    }
    const bool now = OpResult(op, inA, inB);
    if (now != inOut) {
      out.push_back(x);
      inOut = now;
    }
  }
}

// lastBand is the index of the first rectangle of the newest band. Callers start it at SIZE_MAX,
// so the first band finds nothing to merge with.
void AppendBand(std::vector<TRect>& rects, size_t& lastBand, Integer y0, Integer y1,
                const std::vector<Integer>& spans) {
  // An empty band leaves lastBand alone; the Bottom == y0 test then stops a merge across the gap.
  if (spans.empty()) return;
  // Merge with the band above when it touches and holds the same columns.
  if (lastBand < rects.size() && rects[lastBand].Bottom == y0 && rects.size() - lastBand == spans.size() / 2) {
    bool same = true;
    for (size_t k = 0; k < spans.size() / 2 && same; ++k)
      same = rects[lastBand + k].Left == spans[2 * k] && rects[lastBand + k].Right == spans[2 * k + 1];
    if (same) {
      for (size_t k = lastBand; k < rects.size(); ++k) rects[k].Bottom = y1;
      return;
    }
  }
  lastBand = rects.size();
  for (size_t k = 0; k + 1 < spans.size(); k += 2) rects.push_back({spans[k], y0, spans[k + 1], y1});
}

}  // namespace

// The result is built apart from both inputs, so a caller may assign it back to either operand.
TGdiRegion TGdiRegion::Combine(const TGdiRegion& a, const TGdiRegion& b, TOp op) {
  TGdiRegion result;
  if (op == opAnd && (a.IsEmpty() || b.IsEmpty())) return result;
  if (b.IsEmpty() && op != opAnd) return a;
  if (a.IsEmpty() && (op == opOr || op == opXor)) return b;
  // Only opDiff gets here with an empty left side, and nothing less something is nothing.
  if (a.IsEmpty()) return result;

  std::vector<Integer> ys;
  ys.reserve((a.FRects.size() + b.FRects.size()) * 2);
  for (const TRect& r : a.FRects) {
    ys.push_back(r.Top);
    ys.push_back(r.Bottom);
  }
  for (const TRect& r : b.FRects) {
    ys.push_back(r.Top);
    ys.push_back(r.Bottom);
  }
  // Sorted unique edges ensure that no band edge of either input falls inside an interval, as
  // TBandCursor requires. For (0, 0, 10, 10) less (5, 5, 15, 15) the edges are 0, 5, 10, 15; the
  // bands give columns 0..10, then 0..5, then none.
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  TBandCursor ca(a.FRects), cb(b.FRects);
  std::vector<Integer> sa, sb, out;
  size_t lastBand = SIZE_MAX;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    sa.clear();
    sb.clear();
    ca.Spans(ys[k], sa);
    cb.Spans(ys[k], sb);
    CombineSpans(sa, sb, op, out);
    AppendBand(result.FRects, lastBand, ys[k], ys[k + 1], out);
  }
  return result;
}

TGdiRegion TGdiRegion::FromRows(Integer top, const std::vector<std::vector<Integer>>& rows) {
  TGdiRegion result;
  size_t lastBand = SIZE_MAX;
  std::vector<Integer> clean;
  for (size_t i = 0; i < rows.size(); ++i) {
    clean.clear();
    for (size_t k = 0; k + 1 < rows[i].size(); k += 2) {
      // Empty spans are dropped and touching or overlapping ones joined, so {2, 5, 5, 8} becomes
      // {2, 8}. This relies on the spans of a row being sorted by left edge.
      if (rows[i][k] >= rows[i][k + 1]) continue;
      if (!clean.empty() && clean.back() >= rows[i][k])
        clean.back() = std::max(clean.back(), rows[i][k + 1]);
      else {
        clean.push_back(rows[i][k]);
        clean.push_back(rows[i][k + 1]);
      }
    }
    const Integer y = ClampCoord(Int64(top) + Int64(i));
    AppendBand(result.FRects, lastBand, y, y + 1, clean);
  }
  return result;
}

TGdiRegion TGdiRegion::FromSpans(std::vector<TRect>& spans) {
  // Sorts the caller's vector in place. Only Top, Left and Right are used afterwards; each span
  // counts as one row high.
  std::sort(spans.begin(), spans.end(),
            [](const TRect& a, const TRect& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; });
  TGdiRegion result;
  size_t lastBand = SIZE_MAX;
  std::vector<Integer> row;
  for (size_t i = 0; i < spans.size();) {
    const Integer y = spans[i].Top;
    row.clear();
    for (; i < spans.size() && spans[i].Top == y; ++i) {
      const TRect& s = spans[i];
      if (s.Left >= s.Right) continue;
      if (!row.empty() && row.back() >= s.Left)
        row.back() = std::max(row.back(), s.Right);
      else {
        row.push_back(s.Left);
        row.push_back(s.Right);
      }
    }
    AppendBand(result.FRects, lastBand, y, y + 1, row);
  }
  return result;
}

TGdiRegion TGdiRegion::FromRects(const std::vector<TRect>& rects) {
  TGdiRegion result;
  // Each step is a full union, so the order of the input does not matter, but the cost grows
  // quickly with the number of rectangles.
  for (const TRect& r : rects) result = Combine(result, TGdiRegion(r), opOr);
  return result;
}
