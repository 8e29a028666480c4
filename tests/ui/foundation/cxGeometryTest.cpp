/*
 * Checks the rect and point arithmetic, the size and rect objects that report their changes, the
 * start and shutdown of the graphics unit, and region hit tests and combining. The arithmetic
 * works on plain values, with the left and top edges inside a rect and the right and bottom edges
 * outside. The unit test drives state shared by the whole process, so it has to go through clear,
 * register, initialize and finalize in that order and leave the registry empty for the tests that
 * follow.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "platform/WinGdi.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace {

TEST(cxGeometry, RectangleAndPointHelpers) {
  TRect r;
  // The two rects only touch at x = 10, which belongs to the second alone, so the result is false
  // and r is emptied.
  EXPECT_FALSE(cxGeometry::IntersectRects(r, {0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_EQ(r, TRect{});
  // The larger of the lefts and tops and the smaller of the rights and bottoms: max(0, 5), max(0,
  // -5), min(10, 20), min(10, 8).
  EXPECT_TRUE(cxGeometry::IntersectRects(r, {0, 0, 10, 10}, {5, -5, 20, 8}));
  EXPECT_EQ(r, (TRect{5, 0, 10, 8}));

  // The helpers run while the table is built; the loop after it only compares. The first row
  // centres 3 x 4 in 10 x 10: left (10 - 3) div 2 = 3 and top (10 - 4) div 2 = 3.
  struct Case {
    const char* name;
    TRect got, expected;
  } cases[] = {
      {"centre of 3 in 10", cxGeometry::CenterSizeInRect({0, 0, 10, 10}, 3, 4), {3, 3, 6, 7}},
      // (-1 + 0 - 4) div 2 truncates toward zero
      {"centre truncates toward 0", cxGeometry::CenterSizeInRect({-1, -1, 0, 0}, 4, 4), {-2, -2, 2, 2}},
      {"inflate", cxGeometry::InflateRectBy({5, 5, 10, 10}, 1, 2, 3, 4), {4, 3, 13, 14}},
      {"offset", cxGeometry::OffsetRectBy({1, 2, 3, 4}, 10, 20), {11, 22, 13, 24}},
      {"offset back", cxGeometry::OffsetRectBy({1, 2, 3, 4}, 10, 20, false), {-9, -18, -7, -16}},
      {"offset by sum", cxGeometry::OffsetRectByPointSum({0, 0, 1, 1}, {{1, 2}, {3, 4}}), {4, 6, 5, 7}},
      {"transpose", cxGeometry::TransposeRect({1, 2, 3, 4}), {2, 1, 4, 3}},
      {"from points", cxGeometry::RectFromPoints({1, 2}, {3, 4}), {1, 2, 3, 4}},
      {"left and width", cxGeometry::SetRectLeftAndWidth({1, 2, 3, 4}, 7, 5), {7, 2, 12, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

  EXPECT_TRUE(cxGeometry::IsPointInRect({0, 0, 10, 10}, 0, 0));
  EXPECT_FALSE(cxGeometry::IsPointInRect({0, 0, 10, 10}, 10, 0));  // (Right, Top)
  EXPECT_FALSE(cxGeometry::IsPointInRect({0, 0, 10, 10}, 0, 10));
  EXPECT_TRUE(cxGeometry::IsRectEmpty({5, 5, 5, 10}));
  // A right edge left of the left edge counts as empty too.
  EXPECT_TRUE(cxGeometry::IsRectEmpty({5, 5, 4, 10}));
  EXPECT_EQ(cxGeometry::PointSum({}), (TPoint{0, 0}));
  EXPECT_EQ(cxGeometry::NegatePoint({3, -4}), (TPoint{-3, 4}));
  EXPECT_EQ(cxGeometry::OffsetPointBy({3, 4}, 1, 2, false), (TPoint{2, 2}));
  // The one midpoint of the library rounds toward minus infinity.
  EXPECT_EQ(cxGeometry::RangeMidpoint(3, 4), 3);
  // The half of -3 is -1.5 and goes down to -2, where truncation would give -1.
  EXPECT_EQ(cxGeometry::RangeMidpoint(-3, 0), -2);
}

TEST(cxGeometry, ObjectsReportOnlyRealChanges) {
  int changes = 0;
  TcxSize size;
  size.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  // The negative width is stored as 0, and setting both sides at once reports one change.
  size.SetSize({-5, 3});
  EXPECT_EQ(size.Size(), (TSize{0, 3}));
  EXPECT_EQ(changes, 1);
  size.SetSize({0, 3});
  EXPECT_EQ(changes, 1);
  size.SetWidth(7);
  EXPECT_EQ(changes, 2);
  // Index 1 follows the width and index 0 the height; a side is stored only while it is not 0.
  EXPECT_TRUE(size.IsValueStored(1));
  size.SetWidth(0);
  EXPECT_FALSE(size.IsValueStored(1));
  EXPECT_TRUE(size.IsValueStored(0));
  TcxRect* other = new TcxRect;
  EXPECT_THROW(size.Assign(other), EConvertError);
  delete other;

  changes = 0;
  TcxRect rect;
  rect.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  rect.SetRect({5, 5, 6, 6});
  // The left edge stays and the right one moves: 5 + 10 = 15.
  rect.SetWidth(10);
  EXPECT_EQ(rect.Rect(), (TRect{5, 5, 15, 6}));
  // Left is 5 already, so the count stays at 2.
  rect.SetLeft(5);
  EXPECT_EQ(changes, 2);
  rect.SetBottomRight({20, 30});
  EXPECT_EQ(rect.Rect(), (TRect{5, 5, 20, 30}));
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(rect.GetValue(7), 30);  // any other index reads Bottom
  TcxRect copy;
  copy.Assign(&rect);
  EXPECT_TRUE(copy.IsEqual(&rect));
  EXPECT_FALSE(copy.IsEmpty());
}

TEST(cxGeometry, UnitRegistersItsClassesForCreationByName) {
  qvUnits::Clear();
  cxGraphics::RegisterUnit();
  InitializeUnits();
  EXPECT_NE(GetClass(u"TcxRect"), nullptr);
  EXPECT_NE(GetClass(u"TcxBitmap"), nullptr);
  EXPECT_NE(GetClass(u"TcxBitmap32"), nullptr);
  ASSERT_NE(cxGraphics::GetSharedScreenCanvas(), nullptr);
  EXPECT_EQ(cxGraphics::GetSharedScreenCanvas(), cxGraphics::GetSharedScreenCanvas());
  ASSERT_NE(cxGraphics::GetSharedPaintCanvas(), nullptr);
  FinalizeUnits();
  EXPECT_EQ(GetClass(u"TcxRect"), nullptr);
  EXPECT_EQ(GetClass(u"TcxBitmap"), nullptr);
  // Once shut down, nothing is made again.
  EXPECT_EQ(cxGraphics::GetSharedScreenCanvas(), nullptr);
  EXPECT_EQ(cxGraphics::GetSharedPaintCanvas(), nullptr);
  qvUnits::Clear();
  // The screen's pixels per inch are read once, when the unit starts.
  qvGdi::SetScreenPixelsPerInch(120);
  cxGraphics::RegisterUnit();
  InitializeUnits();
  // Set back after the start, so the 120 read below can only be the value kept by the unit: 16 *
  // 120 / 96 = 20.
  qvGdi::SetScreenPixelsPerInch(96);
  EXPECT_NE(cxGraphics::GetSharedPaintCanvas(), nullptr);
  EXPECT_EQ(cxGraphics::GetScreenPixelsPerInch(), (TSize{120, 120}));
  EXPECT_EQ(cxGraphics::GetScreenDPI(), 120);
  EXPECT_EQ(cxGraphics::ScaleByScreenDPI(16), 20);
  FinalizeUnits();
  qvUnits::Clear();
  cxGraphics::RegisterUnit();
  InitializeUnits();
  EXPECT_EQ(cxGraphics::ScaleByScreenDPI(16), 16);
  FinalizeUnits();
  qvUnits::Clear();
}

TEST(cxRegion, HitTestsEqualityAndCombining) {
  std::unique_ptr<TcxRegion> round(TcxRegion::CreateRoundCorners({0, 0, 10, 10}, 2, 2));
  EXPECT_FALSE(round->PtInRegion(0, 5));
  EXPECT_TRUE(round->PtInRegion(1, 5));
  EXPECT_FALSE(round->PtInRegion(10, 5));

  // The second region has no width. Both cover nothing, so they are equal although their handles
  // differ, and the bounds come back as zeros, not as 3, 3, 3, 9.
  TcxRegion empty1, empty2(3, 3, 3, 9);
  EXPECT_NE(empty1.Handle(), empty2.Handle());
  EXPECT_TRUE(empty1.IsEqual(&empty2));
  EXPECT_FALSE(empty1.IsEqual(static_cast<TcxRegion*>(nullptr)));
  EXPECT_EQ(empty2.BoundsRect(), TRect{});
  EXPECT_TRUE(empty2.IsEmpty());

  TcxRegion target(0, 0, 4, 4);
  auto* other = new TcxRegion(TRect{10, 10, 20, 15});
  // A copy to compare with, since other is gone once it is combined.
  TcxRegion same(TRect{10, 10, 20, 15});
  target.Combine(other, roSet, true);  // frees other
  EXPECT_TRUE(target.IsEqual(&same));
  EXPECT_EQ(target.BoundsRect(), (TRect{10, 10, 20, 15}));

  target.Combine(new TcxRegion(TRect{15, 0, 30, 30}), roSubtract);
  EXPECT_EQ(target.BoundsRect(), (TRect{10, 10, 15, 15}));
  target.Combine(new TcxRegion(TRect{0, 0, 12, 12}), roIntersect);
  EXPECT_EQ(target.BoundsRect(), (TRect{10, 10, 12, 12}));
  // The bounds span both pieces, though nothing between them is covered.
  target.Combine(new TcxRegion(TRect{0, 0, 1, 1}), roAdd);
  EXPECT_EQ(target.BoundsRect(), (TRect{0, 0, 12, 12}));
  target.Offset(5, 1);
  EXPECT_TRUE(target.RectInRegion({5, 1, 6, 2}));
  // The gap between the two moved pieces: inside the bounds, but outside the region.
  EXPECT_FALSE(target.RectInRegion({6, 2, 15, 11}));
}

}  // namespace
