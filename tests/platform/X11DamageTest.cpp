// Merging the changed parts of a surface into a few transfers.

#include <gtest/gtest.h>

#include <random>

#include "platform/x11/Damage.h"

namespace {

bool Covered(const std::vector<TRect>& rects, Integer x, Integer y) {
  // Right and bottom edges lie outside: {0, 0, 10, 10} holds x = 9 but not x = 10.
  for (const TRect& r : rects)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

TEST(X11Damage, NearbyPartsMergeAndDistantOnesStayApart) {
  struct TCase {
    const char* What;
    std::vector<TRect> Added;
    std::vector<TRect> Expected;
  };
  // In the overlap rows the parts cover 4700 of the 4900 pixels of their box and merge, against
  // 6800 of 10000, which stay apart. In the last row the third part fills the gap from 10 to 20,
  // so all three must end up as one.
  const TCase cases[] = {
      {"empty ones are ignored", {{5, 5, 5, 20}, {0, 0, 10, -1}}, {}},
      {"a part inside another adds nothing", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
      {"side by side in a row become one", {{0, 0, 50, 10}, {50, 0, 100, 10}}, {{0, 0, 100, 10}}},
      {"largely overlapping become their box", {{0, 0, 60, 60}, {10, 10, 70, 70}}, {{0, 0, 70, 70}}},
      {"a corner overlap whose box is mostly unchanged stays two",
       {{0, 0, 60, 60}, {40, 40, 100, 100}},
       {{0, 0, 60, 60}, {40, 40, 100, 100}}},
      {"far corners stay two", {{0, 0, 10, 10}, {500, 500, 510, 510}}, {{0, 0, 10, 10}, {500, 500, 510, 510}}},
      {"a merge can reach one added before", {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, {{0, 0, 30, 10}}},
  };
  for (const TCase& c : cases) {
    TDamage d;
    for (const TRect& r : c.Added) d.Add(r);
    EXPECT_EQ(d.Rects(), c.Expected) << c.What;
  }
}

TEST(X11Damage, TooManyPartsCollapseIntoTheirBox) {
  TDamage d(4);
  // These parts lie far apart, so it is the limit of 4 that joins them. The fifth spans 400 to
  // 405, which gives the box its far corner.
  for (int i = 0; i < 5; ++i) d.Add(Bounds(i * 100, i * 100, 5, 5));
  EXPECT_EQ(d.Rects(), std::vector<TRect>{Rect(0, 0, 405, 405)});
  d.Clear();
  EXPECT_TRUE(d.Empty());
}

TEST(X11Damage, ClippingKeepsOnlyWhatLiesOnTheSurface) {
  TDamage d;
  d.Add({-20, -20, 10, 10});
  d.Add({300, 300, 400, 400});
  // The first part is cut at 0 and keeps its 10 by 10 pixels; the second starts beyond 200 by 100
  // and must vanish, not stay as an empty rectangle.
  d.ClipTo(200, 100);
  EXPECT_EQ(d.Rects(), std::vector<TRect>{Rect(0, 0, 10, 10)});
}

TEST(X11Damage, EveryChangedPixelStaysCovered) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, 180), size(1, 30);
  for (int round = 0; round < 20; ++round) {
    TDamage d(6);
    std::vector<TRect> added;
    for (int i = 0; i < 12; ++i) {
      const TRect r = Bounds(pos(rng), pos(rng), size(rng), size(rng));
      added.push_back(r);
      d.Add(r);
    }
    EXPECT_LE(d.Rects().size(), 6u);
    // Merged rectangles may cover more than was added; only a missed pixel fails. Checking after
    // all 12 additions also catches a late merge that loses an early part.
    for (const TRect& r : added)
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x) ASSERT_TRUE(Covered(d.Rects(), x, y)) << x << "," << y;
  }
}

}  // namespace
