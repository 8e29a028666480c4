#pragma once
// Pixel shapes shared by regions and drawing, in any coordinates. Each is
// computed only for the rows and columns of window, so huge figures cost
// no more than the area they can touch.

#include <vector>

#include "platform/gdi/Region.h"

namespace qvGdi {

struct TPoint64 {
  Int64 X, Y;
};

// The ellipse inscribed in [l, r) x [t, b): pixels whose centres lie inside.
TGdiRegion EllipseShape(Int64 l, Int64 t, Int64 r, Int64 b, const TRect& window);
// A rectangle with corners rounded by ellipses w wide and h high.
TGdiRegion RoundRectShape(Int64 l, Int64 t, Int64 r, Int64 b, Int64 w, Int64 h, const TRect& window);
// Polygons filled by sampling pixel corners: left and top edges belong to the
// shape, right and bottom ones do not. fillMode is ALTERNATE or WINDING.
TGdiRegion PolygonShape(const std::vector<std::vector<TPoint64>>& polygons, int fillMode, const TRect& window);
// The pixels (x, y) of region whose run [x - dx, x + dx] across and whose
// run [y - dy, y + dy] down both lie in the region (a cross, not a box).
// Costs O(log d) combinations.
TGdiRegion ErodeRegion(const TGdiRegion& region, Integer dx, Integer dy);
// The pixels of shape that have a 4-neighbour outside it, peeled width times.
TGdiRegion OutlineOf(const TGdiRegion& shape, Integer width);

}  // namespace qvGdi
