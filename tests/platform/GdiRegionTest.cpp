/*
 * Checks the GDI region calls through their visible results: rectangle lists, bounding boxes, kind
 * codes and single-pixel hits. RectsOf reads the exact rectangles by way of GetRegionData, for
 * tests where the split into bands matters, while Shape samples PtInRegion over a box, for tests
 * where only the outline matters. Each test creates its own handles and deletes them at the end,
 * so no state passes between tests. The erosion test works on TGdiRegion objects instead of
 * handles and compares them with a brute-force answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/WinGdi.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"

namespace {

// Two calls are needed: with a null buffer GetRegionData answers the byte count, and the second
// call fills a buffer of that size. The list keeps the region's own order, so comparing it with an
// expected vector checks order as well as content.
std::vector<TRect> RectsOf(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buf(size);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(rgn, size, data), size);
  std::vector<TRect> out(data->rdh.nCount);
  // The rectangles follow the header directly. The byte count uses RECT while the target holds
  // TRect, so both must keep the same size and layout.
  std::memcpy(out.data(), buf.data() + sizeof(RGNDATAHEADER), out.size() * sizeof(RECT));
  return out;
}

// Pixel map of a region inside a box, '#' for pixels inside.
std::string Shape(HRGN rgn, int w, int h) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    // Sampling starts at (0,0) and stops at w and h, so parts of a region outside that box leave
    // no trace in the map.
    for (int x = 0; x < w; ++x) s += PtInRegion(rgn, x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

// The expected lists run top to bottom in bands, and left to right within a band. For RGN_OR, rows
// 0-2 hold only A (0 to 4), rows 2-4 hold both (0 to 6) and rows 4-6 only B (2 to 6), giving three
// rectangles. RGN_XOR drops columns 2 to 4 from the middle band, which splits it in two and makes
// four.
TEST(GdiRegion, CombineModesGiveBandedRectangleLists) {
  struct TCase {
    int Mode;
    std::vector<TRect> Expected;
    int Kind;
  };
  // Two overlapping squares: A = (0,0)-(4,4), B = (2,2)-(6,6).
  const TCase cases[] = {
      {RGN_AND, {{2, 2, 4, 4}}, SIMPLEREGION},
      {RGN_OR, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}, COMPLEXREGION},
      {RGN_XOR, {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}, COMPLEXREGION},
      {RGN_DIFF, {{0, 0, 4, 2}, {0, 2, 2, 4}}, COMPLEXREGION},
      {RGN_COPY, {{0, 0, 4, 4}}, SIMPLEREGION},
  };
  for (const TCase& c : cases) {
    // CombineRgn writes into a region that already exists, so d is created empty first.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.Mode), c.Kind) << c.Mode;
    EXPECT_EQ(RectsOf(d), c.Expected) << c.Mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

// The bands 0-3 and 3-7 both cover columns 0 to 5, so the union must be stored as one rectangle
// with rows 0-7. Left as two bands it would cover the same pixels, but report COMPLEXREGION and a
// longer list.
TEST(GdiRegion, TouchingBandsWithTheSameColumnsMerge) {
  HRGN a = CreateRectRgn(0, 0, 5, 3), b = CreateRectRgn(0, 3, 5, 7), d = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(RectsOf(d), (std::vector<TRect>{{0, 0, 5, 7}}));
  // Side by side rectangles become one too.
  HRGN c = CreateRectRgn(5, 0, 9, 7);
  // Here d is both a source and the target, so its old rectangles must be read in full before the
  // result replaces them.
  EXPECT_EQ(CombineRgn(d, d, c, RGN_OR), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(d, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{0, 0, 9, 7}));
  for (HRGN r : {a, b, c, d}) DeleteObject(r);
}

TEST(GdiRegion, EmptyRegionsAreEqualAndHaveAZeroBox) {
  HRGN a = CreateRectRgn(5, 5, 5, 10), b = CreateRectRgn(0, 0, 0, 0), c = CreateRectRgn(1, 1, 2, 2);
  // One region has zero width at x = 5, the other is empty at the origin: the corners they were
  // made from must not count in the comparison.
  EXPECT_TRUE(EqualRgn(a, b));
  EXPECT_FALSE(EqualRgn(a, c));
  // Filled with other values beforehand, so that the zeros checked below must have been written by
  // GetRgnBox.
  RECT box{1, 2, 3, 4};
  EXPECT_EQ(GetRgnBox(a, &box), NULLREGION);
  EXPECT_EQ(box, (TRect{0, 0, 0, 0}));
  // Reversed corners are normalised.
  HRGN r = CreateRectRgn(4, 4, 1, 1);
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (TRect{1, 1, 4, 4}));
  for (HRGN h : {a, b, c, r}) DeleteObject(h);
}

// A region from (1,1) to (4,3) holds columns 1 to 3 and rows 1 to 2, which makes (3,2) its last
// pixel.
TEST(GdiRegion, HitTestsExcludeRightAndBottomEdges) {
  HRGN r = CreateRectRgn(1, 1, 4, 3);
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  EXPECT_TRUE(PtInRegion(r, 3, 2));
  EXPECT_FALSE(PtInRegion(r, 4, 2));
  EXPECT_FALSE(PtInRegion(r, 3, 3));
  EXPECT_FALSE(PtInRegion(r, 0, 1));
  // The first rectangle shares just pixel (3,2) with the region. The second starts at column 4,
  // the excluded right edge. The third lies within the region but has no area, so it must not hit.
  const RECT in{3, 2, 10, 10}, touching{4, 0, 8, 8}, empty{2, 2, 2, 2};
  EXPECT_TRUE(RectInRegion(r, &in));
  EXPECT_FALSE(RectInRegion(r, &touching));
  EXPECT_FALSE(RectInRegion(r, &empty));
  // The region now runs from (0,0) to (3,2), which puts (3,1) on its excluded right edge.
  EXPECT_EQ(OffsetRgn(r, -1, -1), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 3, 1));
  DeleteObject(r);
}

TEST(GdiRegion, EllipticRegionIsSymmetricAndInsideItsBox) {
  HRGN r = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_EQ(Shape(r, 10, 10), std::string("...####...\n"
                                          ".########.\n"
                                          ".########.\n"
                                          "##########\n"
                                          "##########\n"
                                          "##########\n"
                                          "##########\n"
                                          ".########.\n"
                                          ".########.\n"
                                          "...####...\n"));
  DeleteObject(r);
  // Degenerate boxes: 1 x 1 is one pixel, zero width is empty.
  HRGN one = CreateEllipticRgn(3, 3, 4, 4), none = CreateEllipticRgn(3, 3, 3, 9);
  RECT box;
  EXPECT_EQ(GetRgnBox(one, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{3, 3, 4, 4}));
  EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
  DeleteObject(one);
  DeleteObject(none);
}

TEST(GdiRegion, RoundRectRegionCutsOnlyTheCorners) {
  // The library's round-corner region: left and top moved in by one pixel.
  HRGN r = CreateRoundRectRgn(1, 1, 10, 10, 2, 2);
  EXPECT_FALSE(PtInRegion(r, 0, 5));
  EXPECT_TRUE(PtInRegion(r, 1, 5));
  DeleteObject(r);
  // Corner ellipses of 4 x 4 take a single pixel off each corner of this size.
  HRGN big = CreateRoundRectRgn(0, 0, 8, 6, 4, 4);
  EXPECT_EQ(Shape(big, 8, 6), std::string(".######.\n"
                                          "########\n"
                                          "########\n"
                                          "########\n"
                                          "########\n"
                                          ".######.\n"));
  DeleteObject(big);
}

TEST(GdiRegion, PolygonFillModesDifferOnSelfOverlap) {
  // Two squares drawn as one polygon path, the second inside the first and
  // wound the same way: WINDING fills the hole, ALTERNATE leaves it.
  const POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
  // Splits the eight points into two closed figures of four points each.
  const int counts[] = {4, 4};
  HRGN alt = CreatePolyPolygonRgn(pts, counts, 2, ALTERNATE);
  HRGN wind = CreatePolyPolygonRgn(pts, counts, 2, WINDING);
  // Point (3,3) lies inside both squares. ALTERNATE counts two crossings, an even number, and
  // leaves it out; WINDING adds two turns in the same direction, which is not zero, and keeps it.
  // Point (1,1) is inside the outer square alone.
  EXPECT_FALSE(PtInRegion(alt, 3, 3));
  EXPECT_TRUE(PtInRegion(wind, 3, 3));
  EXPECT_TRUE(PtInRegion(alt, 1, 1));
  // Right and bottom edges are outside.
  EXPECT_FALSE(PtInRegion(wind, 6, 3));
  EXPECT_FALSE(PtInRegion(wind, 3, 6));
  // Row y keeps the columns from y up to 5, since the slanted side is the diagonal: row 2 reads
  // "..####".
  HRGN tri = CreatePolygonRgn(pts, 3, ALTERNATE);  // (0,0) (6,0) (6,6)
  EXPECT_EQ(Shape(tri, 6, 6), std::string("######\n"
                                          ".#####\n"
                                          "..####\n"
                                          "...###\n"
                                          "....##\n"
                                          ".....#\n"));
  for (HRGN h : {alt, wind, tri}) DeleteObject(h);
}

TEST(GdiRegion, HugeCoordinatesAreClampedWithoutOverflow) {
  // The distance between these corners is 4294967295, more than a signed 32-bit width can hold.
  HRGN r = CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_NE(OffsetRgn(r, INT32_MAX, INT32_MAX), ERROR);
  RECT box;
  GetRgnBox(r, &box);
  // A coordinate that wrapped round during the move could turn the box inside out; this comparison
  // would show it.
  EXPECT_LE(box.Left, box.Right);
  HRGN e = CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_TRUE(PtInRegion(e, 0, 0));
  DeleteObject(r);
  DeleteObject(e);
}

TEST(GdiRegion, RegionDataRoundTripsThroughExtCreateRegion) {
  HRGN a = CreateEllipticRgn(0, 0, 12, 9);
  const DWORD size = GetRegionData(a, 0, nullptr);
  std::vector<char> buf(size);
  GetRegionData(a, size, reinterpret_cast<RGNDATA*>(buf.data()));
  HRGN b = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(EqualRgn(a, b));
  // A count larger than the buffer holds is refused.
  reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount += 1;
  // The size argument still describes the old buffer, so the raised count asks for one rectangle
  // past its end.
  EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data())), nullptr);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiRegion, DeletedHandlesStayInvalid) {
  HRGN a = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetObjectType(a), OBJ_REGION);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(a));
  EXPECT_EQ(GetObjectType(a), 0u);
  HRGN b = CreateRectRgn(0, 0, 1, 1);  // may reuse the slot, not the handle
  // If b had the same value as the deleted a, the stale handle would silently reach the new
  // region. The hit test below runs while b is alive for that reason.
  EXPECT_NE(a, b);
  EXPECT_FALSE(PtInRegion(a, 0, 0));
  DeleteObject(b);
}

// The reference answer keeps a pixel if its neighbours up to dx left and right in its row, and up
// to dy above and below in its column, all lie in the shape. That is a plus-shaped probe, not a
// full rectangle: diagonal neighbours are not looked at.
TEST(GdiRegion, ErosionMatchesAPixelByPixelCheck) {
  const TRect window{-100, -100, 100, 100};
  const TGdiRegion shapes[] = {
      qvGdi::EllipseShape(0, 0, 21, 15, window),
      TGdiRegion::Combine(TGdiRegion(TRect{0, 0, 12, 4}), TGdiRegion(TRect{0, 0, 4, 13}), TGdiRegion::opOr),
      qvGdi::RoundRectShape(2, 1, 19, 16, 9, 7, window),
  };
  for (const TGdiRegion& shape : shapes)
    for (int dx = 0; dx <= 7; ++dx)
      for (int dy : {0, 1, 3, 6}) {
        const TGdiRegion got = qvGdi::ErodeRegion(shape, dx, dy);
        // The scan starts at -2 and ends beyond the shapes' far edges, so pixels wrongly added
        // outside a shape are caught too.
        for (int y = -2; y < 20; ++y)
          for (int x = -2; x < 24; ++x) {
            bool want = true;
            for (int k = -dx; k <= dx && want; ++k) want = shape.Contains(x + k, y);
            for (int k = -dy; k <= dy && want; ++k) want = shape.Contains(x, y + k);
            // The fatal form ends the test at the first wrong pixel instead of reporting
            // thousands.
            ASSERT_EQ(got.Contains(x, y), want) << dx << " " << dy << " at " << x << "," << y;
          }
      }
}

}  // namespace
