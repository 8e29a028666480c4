#pragma once
// A region: a set of pixels kept as a union of rectangles in y-x banded form.
// Rectangles are sorted by top, then left; the rectangles of one band share
// their top and bottom, neither overlap nor touch, and two touching bands
// never hold the same columns. That form is unique for a pixel set, so two
// regions are equal exactly when their rectangle lists are.

#include <vector>

#include "core/Types.h"

class TGdiRegion {
 public:
  enum TOp { opAnd, opOr, opXor, opDiff };

  TGdiRegion() = default;
  explicit TGdiRegion(const TRect& r);

  const std::vector<TRect>& Rects() const { return FRects; }
  bool IsEmpty() const { return FRects.empty(); }
  bool IsRect() const { return FRects.size() == 1; }
  // The bounding box; (0, 0, 0, 0) when empty.
  TRect Box() const;

  void Clear() { FRects.clear(); }
  void SetRect(const TRect& r);
  void Offset(Integer dx, Integer dy);
  bool Contains(Integer x, Integer y) const;
  bool Intersects(const TRect& r) const;
  bool operator==(const TGdiRegion& other) const { return FRects == other.FRects; }

  static TGdiRegion Combine(const TGdiRegion& a, const TGdiRegion& b, TOp op);
  // Builds a region from rows of spans: row Top + i holds the half-open
  // spans spans[i] (pairs of x values, sorted, not overlapping).
  static TGdiRegion FromRows(Integer top, const std::vector<std::vector<Integer>>& rows);
  // One-row spans {x0, y, x1, y + 1} in any order, overlapping or not.
  static TGdiRegion FromSpans(std::vector<TRect>& spans);
  // Any set of rectangles, overlapping or not.
  static TGdiRegion FromRects(const std::vector<TRect>& rects);

  // Calls f(x0, x1) for each span of row y inside the region, clipped to [x0, x1).
  template <class F>
  void ForSpans(Integer y, Integer x0, Integer x1, F&& f) const {
    for (size_t i = BandStart(y); i < FRects.size() && FRects[i].Top <= y; ++i) {
      const TRect& r = FRects[i];
      if (r.Bottom <= y) continue;
      if (r.Left >= x1) break;
      const Integer a = r.Left > x0 ? r.Left : x0;
      const Integer b = r.Right < x1 ? r.Right : x1;
      if (a < b) f(a, b);
    }
  }

 private:
  size_t BandStart(Integer y) const;
  std::vector<TRect> FRects;
};

// Coordinates are kept within this bound so that offsets and sizes never overflow.
constexpr Integer GdiCoordLimit = 1 << 27;
Integer ClampCoord(Int64 v);
