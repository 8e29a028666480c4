// The grid's record lists, the rectangle scaler, the checkerboard brush and
// the grid's resource strings.

#include <gtest/gtest.h>

#include <vector>

#include "core/NumConv.h"
#include "framework/Graphics.h"
#include "tests/ui/vgrid/VGridFixture.h"
#include "ui/foundation/zqCore.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridConsts.h"
#include "ui/vgrid/cxVGridUtils.h"

namespace {

// Copies the scaler's result into a vector, so that one comparison covers the number of rectangles
// as well as their edges. A scaler that produced nothing gives an empty vector.
std::vector<TRect> RectsOf(const TRectScaler& AScaler) {
  std::vector<TRect> rects;
  for (Integer i = 0; i < AScaler.ScaledRects()->Count(); ++i) rects.push_back(AScaler.ScaledRects()->GetRect(i));
  return rects;
}

// The scale k is the width left by the fixed gaps over the sum of the widths. In the first case
// that is (400 - 8) / 200 = 1.96, so 50 becomes 98 and the gap of 4 puts the next cell at 102. The
// last cell takes up the rounding: with k = 2.5 the second case ends at 10, not at 4 + 5 = 9.
TEST(cxVGridUtilsTest, ScaleRectFillsTheRectangleRoundingHalvesToEven) {
  struct TCase {
    std::vector<TScaleParams> Entries;
    Integer Width;
    std::vector<TRect> Expected;
  };
  // the widths times k, rounded as Python's round does: round(2.5) = 2, round(7.5) = 8
  const TCase cases[] = {
      {{{50, 0, 4}, {50, 0, 4}, {100, 0, 0}}, 400, {{0, 5, 98, 25}, {102, 5, 200, 25}, {204, 5, 400, 25}}},
      {{{1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 10, {{0, 5, 2, 25}, {2, 5, 4, 25}, {4, 5, 10, 25}}},
      {{{1, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 20, {{0, 5, 2, 25}, {2, 5, 10, 25}, {10, 5, 20, 25}}},
      // a least width pushes the last cell out of the rectangle
      {{{10, 0, 0}, {10, 90, 0}, {10, 0, 0}}, 60, {{0, 5, 20, 25}, {20, 5, 60, 25}}},
      // widths summing to 0: nothing
      {{{0, 10, 0}, {0, 0, 0}}, 60, {}},
      {{}, 60, {}},
  };
  // A new scaler for each case, since entries add up until Clear. Top and bottom pass through
  // unchanged, hence the 5 and 25 in the expected rectangles.
  for (const TCase& c : cases) {
    TRectScaler scaler;
    for (const TScaleParams& e : c.Entries) scaler.Add(e.Width, e.MinWidth, e.FixedWidth);
    scaler.ScaleRect(TRect{0, 5, c.Width, 25});
    EXPECT_EQ(RectsOf(scaler), c.Expected) << c.Width;
  }
}

TEST(cxVGridUtilsTest, BandListsGrowBy32AndKeepTheirRecords) {
  TBandInfoList bands;
  EXPECT_EQ(bands.Delta(), 32);
  // This pointer is stored and compared but never dereferenced, so the address of an unrelated
  // object will do.
  auto* row = reinterpret_cast<TcxCustomRow*>(&bands);
  for (Integer i = 0; i < 40; ++i) EXPECT_EQ(bands.Add(i, i + 1, i == 33 ? row : nullptr, 10 * i), i);
  EXPECT_EQ(bands.Allocated(), 64);
  // Record 33 lies beyond the first 32, so reading it back covers the list after it has grown from
  // 32 to 64.
  const TBandInfo band = bands.GetItem(33);
  EXPECT_EQ(band.BandIndex, 33);
  EXPECT_EQ(band.RowsCount, 34);
  EXPECT_EQ(band.BandHeight, 330);
  EXPECT_EQ(band.FirstRow, row);
  try {
    // With 40 records the last valid index is 39; 40 is the first one refused.
    bands.GetItem(40);
    ADD_FAILURE() << "no error past the end";
  } catch (const EzqException& e) {
    EXPECT_EQ(e.Message(), u"Error TBandInfoList: Invalid index 40");
  }
}

// CalcRect places the widths unscaled. From 10 the first cell ends at 60 and the gap of 2 starts
// the next at 62; its 300 would reach 362 and is cut at 210, which leaves no room for the third
// entry.
TEST(cxVGridUtilsTest, CalcRectStopsAtTheRightEdge) {
  TRectScaler scaler;
  scaler.Add(50, 0, 2);
  scaler.Add(300);
  scaler.Add(40);
  EXPECT_EQ(scaler.GetSummaryParam().Width, 390);
  EXPECT_EQ(scaler.GetSummaryParam().FixedWidth, 2);
  scaler.CalcRect(TRect{10, 0, 210, 18});
  EXPECT_EQ(RectsOf(scaler), (std::vector<TRect>{{10, 0, 60, 18}, {62, 0, 210, 18}}));
  // a narrow entry takes its least width; the last one ends at the right edge
  scaler.Clear();
  EXPECT_EQ(scaler.Count(), 0);
  EXPECT_EQ(scaler.ScaledRects()->Count(), 0);
  scaler.Add(10, 30);
  scaler.Add(20);
  scaler.CalcRect(TRect{0, 0, 100, 18});
  EXPECT_EQ(RectsOf(scaler), (std::vector<TRect>{{0, 0, 30, 18}, {30, 0, 100, 18}}));
  // cleared again, the scaler still calculates
  scaler.Clear();
  scaler.Add(10);
  scaler.ScaleRect(TRect{0, 0, 100, 18});
  EXPECT_EQ(RectsOf(scaler), (std::vector<TRect>{{0, 0, 100, 18}}));
}

TEST(cxVGridUtilsTest, ListsRaiseOnIndexesOutsideTheirRecords) {
  TcxRectList rects;
  rects.Add(TRect{1, 2, 3, 4});
  EXPECT_EQ(rects.GetRect(0), (TRect{1, 2, 3, 4}));
  // One index equal to the count and one below zero, to cover both ends of the range check.
  for (Integer index : {1, -1}) {
    try {
      rects.GetItemData(index);
      ADD_FAILURE() << index;
    } catch (const EzqException& e) {
      EXPECT_EQ(e.Message(), u"Error TcxRectList: Invalid index " + IntToStr(index));
    }
  }
  TLineInfoList lines;
  EXPECT_THROW(lines.GetItem(0), EzqException);
}

TEST(cxVGridUtilsTest, ListsGrowByDeltaKeepTheirBlockAndCopyExactly) {
  TcxRectList rects;
  EXPECT_EQ(rects.Delta(), 1024);
  rects.SetDelta(2);
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(rects.Add(TRect{i, i, i + 1, i + 1}), i);
  // Blocks of 2 for five records: 2, 4, 6.
  EXPECT_EQ(rects.Allocated(), 6);
  TcxRectList copy;
  copy.Assign(&rects);
  EXPECT_EQ(copy.Count(), 5);
  // A lower bound, because the copy may allocate by a step of its own.
  EXPECT_GE(copy.Allocated(), 6);
  EXPECT_EQ(copy.GetRect(4), (TRect{4, 4, 5, 5}));
  rects.Clear();
  EXPECT_EQ(rects.Count(), 0);
  EXPECT_EQ(rects.Allocated(), 6);
  // a line is a brush or a colour; a locked list drops new lines
  TLineInfoList lines;
  TBrush brush;
  // The last two numbers are height and width in that order: 1 and 30 at (5, 6) give the rectangle
  // 5, 6, 35, 7.
  EXPECT_EQ(lines.Add(5, 6, &brush, 1, 30), 0);
  EXPECT_EQ(lines.Add(TRect{0, 0, 1, 10}, clRed), 1);
  EXPECT_TRUE(lines.GetItem(0).IsBrush);
  EXPECT_EQ(lines.GetItem(0).Brush, &brush);
  EXPECT_EQ(lines.GetItem(0).Rect, (TRect{5, 6, 35, 7}));
  EXPECT_FALSE(lines.GetItem(1).IsBrush);
  EXPECT_EQ(lines.GetItem(1).Color, clRed);
  lines.SetLocked(true);
  EXPECT_EQ(lines.Add(TRect{}, clBlue), -1);
  EXPECT_EQ(lines.Count(), 2);
  TIndentRectInfoList indents;
  TcxViewParams params;
  params.Color = clYellow;
  indents.Add(TSize{7, 8}, true, params, false);
  EXPECT_TRUE(indents.GetItem(0).IsCategory);
  EXPECT_EQ(indents.GetItem(0).Size.cx, 7);
  EXPECT_EQ(indents.GetItem(0).ViewParams.Color, clYellow);
  TViewRects view;
  view.BandRects.Add(TRect{});
  view.EmptyRects.Add(TRect{});
  view.Clear();
  EXPECT_EQ(view.BandRects.Count() + view.EmptyRects.Count(), 0);
}

// Pixels whose x + y is even take the second colour, odd ones the first. Both sides go through
// ColorToRGB, so that resolved colours are compared.
TEST(cxVGridUtilsTest, TheCheckerBrushAlternatesItsColours) {
  std::unique_ptr<TBrush> brush = cxVGridUtils::MakeCheckerBrush(clBlack, clWhite);
  TBitmap* pattern = brush->Bitmap();
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->Width(), 8);
  EXPECT_EQ(pattern->Height(), 8);
  EXPECT_EQ(ColorToRGB(pattern->Canvas()->Pixels(0, 0)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(pattern->Canvas()->Pixels(1, 0)), ColorToRGB(clBlack));
  EXPECT_EQ(ColorToRGB(pattern->Canvas()->Pixels(7, 7)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(pattern->Canvas()->Pixels(7, 6)), ColorToRGB(clBlack));
  EXPECT_EQ(cxVGridUtils::Max(3, -2), 3);
  EXPECT_EQ(cxVGridUtils::Min(3, -2), -2);
}

using cxVGridConstsTest = VGridFixture;

TEST_F(cxVGridConstsTest, TheGridsStringsAreRegisteredAsOneProduct) {
  TzqResourceStringsRepository* repository = zqCore::GetResourceStringsRepository();
  // A negative index means the name is not registered; the assertion keeps it from reaching
  // Products.
  const Integer index = repository->GetProductIndexByName(cxVGridConsts::ProductName);
  ASSERT_GE(index, 0);
  // The count is exact, so adding or removing a grid string means changing it here too.
  EXPECT_EQ(repository->Products(index)->ResStringsCount(), 31);
  EXPECT_EQ(repository->GetOriginalValue(u"cxSvgRTTICollectionMoveDown"), u"Move Dow&n");
  EXPECT_EQ(repository->GetOriginalValue(u"cxSvgInvalidRowClass"), u"Can't create row");
  EXPECT_EQ(cxVGridConsts::ResolveString(cxSvgRTTICollectionEditCaption), u"Editing %s%s%s");
}

}  // namespace
