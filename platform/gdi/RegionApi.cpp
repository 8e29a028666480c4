// Region handles: creation, combination and queries.

#include <algorithm>
#include <cstring>

#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"

using namespace qvGdi;

namespace {
// Curved and polygon regions are traced within this window: far beyond any
// screen, yet small enough that a huge figure costs little.
constexpr Integer ShapeLimit = 1 << 16;
// Bounds columns as well as rows, so a traced figure has at most 131072 rows.
const TRect AllRows{-ShapeLimit, -ShapeLimit, ShapeLimit, ShapeLimit};

// Takes 64-bit values and orders them before clamping, so left <= right and top <= bottom hold in
// the result.
TRect Normal(Int64 l, Int64 t, Int64 r, Int64 b) {
  return {ClampCoord(std::min(l, r)), ClampCoord(std::min(t, b)), ClampCoord(std::max(l, r)),
          ClampCoord(std::max(t, b))};
}
}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return NewRegion(TGdiRegion(Normal(l, t, r, b))); }

HRGN CreateRectRgnIndirect(LPCRECT rect) {
  return rect ? CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom) : nullptr;
}

// Unlike a rectangle region, which reaches to the coordinate limit, this one is cut off at the
// AllRows window.
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  const TRect n = Normal(l, t, r, b);
  return NewRegion(EllipseShape(n.Left, n.Top, n.Right, n.Bottom, AllRows));
}

HRGN CreateEllipticRgnIndirect(LPCRECT rect) {
  return rect ? CreateEllipticRgn(rect->Left, rect->Top, rect->Right, rect->Bottom) : nullptr;
}

// w and h are the full width and height of the corner ellipse, not radii; RoundRectShape takes
// their absolute values and caps them at the box size.
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  const TRect n = Normal(l, t, r, b);
  return NewRegion(RoundRectShape(n.Left, n.Top, n.Right, n.Bottom, w, h, AllRows));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  std::vector<std::vector<TPoint64>> polys;
  // All polygons lie end to end in one array, so p runs on from one polygon to the next and is
  // never reset.
  const POINT* p = points;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
    std::vector<TPoint64> poly;
    // With clamped points the edge differences are at most 2^28, so the products PolygonShape
    // forms stay within 2^56 and fit in 64 bits.
    for (int k = 0; k < counts[i]; ++k, ++p) poly.push_back({ClampCoord(p->X), ClampCoord(p->Y)});
    polys.push_back(std::move(poly));
  }
  return NewRegion(PolygonShape(polys, fillMode, AllRows));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // The address of the local count serves as a counts array with one element.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data) {
  // The size is tested before the header is read, and also before the subtraction below, which is
  // unsigned and would wrap.
  if (xform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  // Dividing the room avoids multiplying a caller's count, which could overflow. With a 32-byte
  // header and 16-byte rectangles, a size of 70 has room for 2.
  const DWORD room = (size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
  if (data->rdh.nCount > room) return nullptr;
  std::vector<TRect> rects(data->rdh.nCount);
  if (!rects.empty())
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + sizeof(RGNDATAHEADER), rects.size() * sizeof(RECT));
  // The input rectangles may be reversed, overlapping or in any order; FromRects brings them into
  // banded form.
  for (TRect& r : rects) r = Normal(r.Left, r.Top, r.Right, r.Bottom);
  return NewRegion(TGdiRegion::FromRects(rects));
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  TGdiRgn* g = FindRgn(rgn);
  if (!g) return FALSE_;
  g->Region.SetRect(Normal(l, t, r, b));
  return TRUE_;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  TGdiRgn* d = FindRgn(dest);
  TGdiRgn* a = FindRgn(src1);
  // The range check also guards the table index below. src2 is not looked up yet, because RGN_COPY
  // ignores it.
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->Region = a->Region;
    return RegionKind(d->Region);
  }
  TGdiRgn* b = FindRgn(src2);
  if (!b) return ERROR;
  // The order must follow the consecutive values RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF.
  static const TGdiRegion::TOp ops[] = {TGdiRegion::opAnd, TGdiRegion::opOr, TGdiRegion::opXor, TGdiRegion::opDiff};
  // dest may be the same handle as a source, since Combine finishes its result before the
  // assignment.
  d->Region = TGdiRegion::Combine(a->Region, b->Region, ops[mode - RGN_AND]);
  return RegionKind(d->Region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  TGdiRgn* g = FindRgn(rgn);
  if (!g) return ERROR;
  g->Region.Offset(dx, dy);
  return RegionKind(g->Region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  TGdiRgn* ra = FindRgn(a);
  TGdiRgn* rb = FindRgn(b);
  if (!ra || !rb) return ERROR;
  // Comparing the lists is enough because equal pixel sets have the same banded form.
  return ra->Region == rb->Region ? TRUE_ : FALSE_;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  TGdiRgn* g = FindRgn(rgn);
  return g && g->Region.Contains(x, y) ? TRUE_ : FALSE_;
}

BOOL RectInRegion(HRGN rgn, LPCRECT rect) {
  TGdiRgn* g = FindRgn(rgn);
  return g && rect && g->Region.Intersects(*rect) ? TRUE_ : FALSE_;
}

int GetRgnBox(HRGN rgn, LPRECT box) {
  TGdiRgn* g = FindRgn(rgn);
  if (!g || !box) return ERROR;
  *box = g->Region.Box();
  return RegionKind(g->Region);
}

// Called with null data it returns the bytes needed, so a caller can size the buffer and call
// again. A buffer that is too small is left untouched and gives 0.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  TGdiRgn* g = FindRgn(rgn);
  if (!g) return 0;
  const auto& rects = g->Region.Rects();
  const DWORD needed = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(rects.size());
  data->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  data->rdh.rcBound = g->Region.Box();
  // The rectangles follow the header directly, the same layout ExtCreateRegion reads back.
  if (!rects.empty())
    std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return needed;
}
