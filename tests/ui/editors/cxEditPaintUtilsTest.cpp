/*
 * Checks the editor painting helpers by drawing on small canvases and comparing the pixels with
 * text maps, where # is black, r red, b blue and a dot is ground that was left alone. Tests that
 * touch brushes, canvases or painters run in a fixture that brings the paint unit up and down
 * around each of them, so the shared brush cache starts empty. Pure calculations such as arrow
 * sizes and flag conversions need no units and sit in the plain cxEditUtils suite. Rectangles
 * exclude their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Units.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/editors/cxEditPaintUtils.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxImageList.h"
#include "ui/skins/zqThemeManager.h"

namespace {

// GoogleTest builds a new fixture object for each TEST_F and accepts only one fixture class per
// suite name, so tests that skip this set-up need a suite name of their own.
class cxEditPaintUtilsTest : public testing::Test {
 protected:
  // Leftover state is cleared first, then the unit is registered, and initialization comes last so
  // that it finds the registration.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    cxEditPaintUtils::RegisterUnit();
    InitializeUnits();
  }
  // Undoes SetUp in reverse: units are finalized while they are still registered, and the qvWm
  // reset comes last.
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    qvWm::ResetForTests();
  }
};

// The number of requests decides, not age. Red is asked for twice and blue once, so when green
// needs one of the two slots blue goes, although red is the older entry and was used less
// recently.
TEST_F(cxEditPaintUtilsTest, TheRarestBrushIsEvictedWhenTheCacheIsFull) {
  TcxSolidBrushCache cache(2);
  HBRUSH red = cache.GetBrush(clRed);
  EXPECT_EQ(red, cache.GetBrush(clRed));
  cache.GetBrush(clBlue);
  cache.GetBrush(clGreen);
  EXPECT_EQ(2, cache.Depth());
  EXPECT_TRUE(cache.Contains(clRed));
  EXPECT_FALSE(cache.Contains(clBlue));
  EXPECT_TRUE(cache.Contains(clGreen));
  EXPECT_EQ(red, cache.GetBrush(clRed));
  // A capacity below one still holds the brush it hands out.
  TcxSolidBrushCache none(0);
  EXPECT_NE(nullptr, none.GetBrush(clRed));
  EXPECT_NE(nullptr, none.GetBrush(clBlue));
  // With room for a single brush the second colour pushes out the first, so the depth stays at 1.
  EXPECT_EQ(1, none.Depth());
}

// The default capacity is 128. The loop stores 3, 6, 9 and so on up to 384, each asked for once,
// so the request counts tie and the smallest colour value, 3, makes room for 1000.
TEST_F(cxEditPaintUtilsTest, A129thColourEvictsTheLowestWhenNoneWasAskedTwice) {
  TcxSolidBrushCache cache;
  for (TColor c = 1; c <= 128; ++c) cache.GetBrush(c * 3);
  EXPECT_EQ(128, cache.Depth());
  cache.GetBrush(1000);
  EXPECT_EQ(128, cache.Depth());
  EXPECT_FALSE(cache.Contains(3));
  EXPECT_TRUE(cache.Contains(6));
  EXPECT_TRUE(cache.Contains(1000));
}

// A system colour yields the very handle of GetSysColorBrush, which belongs to the system and
// takes no cache slot, so the depth stays 0. An ordinary colour goes through the cache and raises
// it to 1.
TEST_F(cxEditPaintUtilsTest, SystemColoursUseTheSystemBrushesUncached) {
  TcxSolidBrushCache* cache = cxEditPaintUtils::SolidBrushCache();
  ASSERT_NE(nullptr, cache);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), cxEditPaintUtils::GetSolidBrush(clBtnFace));
  EXPECT_EQ(0, cache->Depth());
  // The solid brush paints the colour itself.
  TCanvasFixture f(4, 1);
  cxEditUtils::FillRectWithBrush(f.Surface.DC, TRect{0, 0, 4, 1}, cxEditPaintUtils::GetSolidBrush(clBlue));
  // x = 3 is the last pixel of a rectangle whose right edge is 4, so this also pins the exclusive
  // edge.
  EXPECT_EQ(RGB(0, 0, 255), f.At(3, 0));
  EXPECT_EQ(1, cache->Depth());
}

// The notice reaches the cache through qvWm, without a direct call from here. The cache is emptied
// but stays usable: the next request makes a brush again and the depth goes from 0 to 1.
TEST_F(cxEditPaintUtilsTest, AColourChangeNoticeEmptiesTheCache) {
  TcxSolidBrushCache* cache = cxEditPaintUtils::SolidBrushCache();
  cxEditPaintUtils::GetSolidBrush(clRed);
  cxEditPaintUtils::GetSolidBrush(clBlue);
  EXPECT_EQ(2, cache->Depth());
  qvWm::NotifySysColorChange();
  EXPECT_EQ(0, cache->Depth());
  EXPECT_NE(nullptr, cxEditPaintUtils::GetSolidBrush(clRed));
  EXPECT_EQ(1, cache->Depth());
}

// The base of an arrow is an odd number of pixels, so the tip is a single pixel, and the depth is
// half the base rounded up: 3 gives 2, 5 gives 3, 9 gives 5. Left and right arrows swap the two,
// so 5 x 3 becomes 3 x 5.
TEST(cxEditUtils, ArrowSizes) {
  struct Case {
    TSize Available;
    TcxArrowDirection Direction;
    TSize Size;
  } cases[] = {
      {{16, 10}, adDown, {5, 3}}, {{16, 10}, adUp, {5, 3}},   {{16, 10}, adRight, {3, 5}},
      {{16, 10}, adLeft, {3, 5}}, {{9, 9}, adDown, {5, 3}},   {{9, 9}, adLeft, {3, 5}},
      {{7, 20}, adUp, {3, 2}},    {{12, 12}, adDown, {5, 3}}, {{17, 30}, adDown, {9, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Size, cxEditUtils::CalculateArrowSize(c.Available, c.Direction))
        << c.Available.cx << "x" << c.Available.cy << " dir " << int(c.Direction);
}

// Each pair is converted in both directions. Flags without a counterpart must vanish rather than
// pass through as raw bits, because the same bit can mean something else on the other side.
TEST(cxEditUtils, TextFlagConversionsKeepOnlyTheirPairs) {
  struct Case {
    Cardinal TextOut, DrawText;
  } cases[] = {
      {cxetoVCenter, DT_VCENTER},
      {cxetoRight, DT_RIGHT},
      {cxetoSingleLine, DT_SINGLELINE},
      {cxetoWordBreak, DT_WORDBREAK},
      {cxetoCalcRect, DT_CALCRECT},
      {cxetoExpandTabs, DT_EXPANDTABS},
      {cxetoVCenter | cxetoSingleLine, DT_VCENTER | DT_SINGLELINE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.DrawText, cxEditUtils::ConvertTextOutFlags(TcxEditTextOutFlags(c.TextOut))) << c.TextOut;
    EXPECT_EQ(c.TextOut, Cardinal(cxEditUtils::TranslateDrawTextFlags(c.DrawText))) << c.DrawText;
  }
  // Only cxetoRight has a DrawText partner here, so the four other bits leave no trace in the
  // result.
  EXPECT_EQ(DT_RIGHT, cxEditUtils::ConvertTextOutFlags(TcxEditTextOutFlags(cxetoRight | 4 | 8 | 64 | 1024)));
  EXPECT_EQ(cxetoNone, cxEditUtils::TranslateDrawTextFlags(DT_CENTER | DT_BOTTOM | DT_NOPREFIX));
}

TEST(cxEditUtils, ButtonsVerticalMarginPerStyle) {
  struct Case {
    TcxEditButtonStyle Style;
    Integer Margin;
  } cases[] = {{btsDefault, 0}, {bts3D, 4},        {btsFlat, 2},    {btsSimple, 2},
               {btsHotFlat, 2}, {btsUltraFlat, 2}, {btsOffice11, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.Margin, cxEditUtils::GetEditButtonsVerticalMargin(nullptr, c.Style, false));
}

TEST_F(cxEditPaintUtilsTest, PainterByKindAndNativeOnlyWithVisualStyles) {
  struct Case {
    TcxLookAndFeelKind Kind;
    TcxLookAndFeelStyle Style;
  } cases[] = {{lfFlat, lfsFlat}, {lfStandard, lfsStandard}, {lfUltraFlat, lfsUltraFlat}, {lfOffice11, lfsOffice11}};
  TcxLookAndFeelPaintersManager* painters = cxLookAndFeelPainters::PaintersManager();
  // A precondition for the native half of the loop: with visual styles available, a native request
  // need not return the painter of the kind.
  ASSERT_FALSE(zqThemeManager::AreVisualStylesAvailable());
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    // Checked first, since two null painters would compare equal below.
    ASSERT_NE(nullptr, painters->GetPainter(c.Style));
    EXPECT_EQ(painters->GetPainter(c.Style), cxEditUtils::GetLookAndFeelPainter(false, c.Kind));
    // Without visual styles a native request falls back to the kind's painter.
    EXPECT_EQ(painters->GetPainter(c.Style), cxEditUtils::GetLookAndFeelPainter(true, c.Kind));
  }
}

// The maps pin position as well as shape. The plain down arrow fills columns 1 to 5 and rows 2 to
// 4; the up arrow with Offset set fills columns 2 to 6 and rows 3 to 5, one pixel right and one
// down. The double arrow puts two 3-pixel arrows side by side in columns 1 to 6, which leaves one
// free column at either side.
TEST_F(cxEditPaintUtilsTest, ArrowsInEachDirectionDoubleAndOffset) {
  struct Case {
    TcxArrowDirection Direction;
    bool Double, Offset;
    const char* Map;
  } cases[] = {
      {adDown, false, false,
       "........\n"
       "........\n"
       ".#####..\n"
       "..###...\n"
       "...#....\n"
       "........\n"
       "........\n"},
      {adUp, false, true,
       "........\n"
       "........\n"
       "........\n"
       "....#...\n"
       "...###..\n"
       "..#####.\n"
       "........\n"},
      {adLeft, false, false,
       "........\n"
       "....#...\n"
       "...##...\n"
       "..###...\n"
       "...##...\n"
       "....#...\n"
       "........\n"},
      {adRight, true, false,
       "........\n"
       ".#..#...\n"
       ".##.##..\n"
       ".######.\n"
       ".##.##..\n"
       ".#..#...\n"
       "........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Direction));
    TCanvasFixture f(8, 7);
    // The size 3 is the depth from base to tip; the base follows from it as 2 * 3 - 1 = 5 pixels.
    cxEditUtils::DrawEditArrow(&f.Cx, 3, TRect{0, 0, 8, 7}, clBlack, c.Offset, c.Double, c.Direction);
    EXPECT_EQ(c.Map, f.Map(Colors()));
  }
}

// The rectangle is passed by reference and loses one pixel at each side drawn, so successive calls
// nest. Left and bottom turn {0, 0, 6, 5} into {1, 0, 6, 4}.
TEST_F(cxEditPaintUtilsTest, BorderSidesShrinkTheRect) {
  TCanvasFixture f(6, 5);
  TRect r{0, 0, 6, 5};
  cxEditUtils::DrawBorderSides(&f.Cx, r, TcxBorders{bLeft, bBottom}, clRed);
  EXPECT_EQ((TRect{1, 0, 6, 4}), r);
  // This call works on the shrunken rectangle, so the corners shared with the first call stay red:
  // blue starts at column 1 in the top row and stops above the bottom row.
  cxEditUtils::DrawBorderSides(&f.Cx, r, TcxBorders{bTop, bRight}, clBlue);
  EXPECT_EQ((TRect{1, 1, 5, 4}), r);
  EXPECT_EQ(
      "rbbbbb\n"
      "r....b\n"
      "r....b\n"
      "r....b\n"
      "rrrrrr\n",
      f.Map(Colors()));
}

TEST_F(cxEditPaintUtilsTest, FillAroundARectLeavesTheInnerOne) {
  TCanvasFixture f(6, 5);
  HBRUSH red = cxEditPaintUtils::GetSolidBrush(clRed);
  // The inner rectangle covers columns 2 and 3 of rows 1 and 2; its pixels must not be painted
  // even briefly, or content already there would be lost.
  cxEditUtils::FillRectAroundRect(f.Surface.DC, TRect{0, 0, 6, 5}, TRect{2, 1, 4, 3}, red);
  EXPECT_EQ(
      "rrrrrr\n"
      "rr..rr\n"
      "rr..rr\n"
      "rrrrrr\n"
      "rrrrrr\n",
      f.Map(Colors()));
  TCanvasFixture same(3, 2);
  // An inner rectangle equal to the outer one leaves nothing to fill, while an empty one, as in
  // the next call, leaves nothing out.
  cxEditUtils::FillRectAroundRect(same.Surface.DC, TRect{0, 0, 3, 2}, TRect{0, 0, 3, 2}, red);
  EXPECT_EQ("...\n...\n", same.Map(Colors()));
  cxEditUtils::FillRectAroundRect(same.Surface.DC, TRect{0, 0, 3, 2}, TRect{}, red);
  EXPECT_EQ("rrr\nrrr\n", same.Map(Colors()));
}

// GDI line drawing stops short of the end point, so the final pixel (1, 2) needs care. The path
// runs right along row 0, down column 3 and back along row 2, and the pen and brush variants must
// give the same picture.
TEST_F(cxEditPaintUtilsTest, OrthogonalPolylinesIncludeTheirLastPoint) {
  const TPointArray points{{0, 0}, {3, 0}, {3, 2}, {1, 2}};
  for (bool useBrush : {false, true}) {
    SCOPED_TRACE(useBrush);
    TCanvasFixture f(5, 3);
    cxEditUtils::DrawOrthogonalPolyline(&f.Cx, points, 3, useBrush, clBlack);
    EXPECT_EQ(
        "####.\n"
        "...#.\n"
        ".###.\n",
        f.Map(Colors()));
  }
}

}  // namespace

namespace {

// A 3 x 2 glyph: black pixels on a fuchsia (transparent) ground.
std::unique_ptr<TBitmap> MakeGlyph() {
  auto glyph = std::make_unique<TBitmap>(3, 2);
  // The ground is filled before the pixels are set. The rows come out as #.# over .#. and differ,
  // so a vertically flipped drawing would show up in the maps.
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(TRect{0, 0, 3, 2});
  glyph->Canvas()->SetPixels(0, 0, clBlack);
  glyph->Canvas()->SetPixels(2, 0, clBlack);
  glyph->Canvas()->SetPixels(1, 1, clBlack);
  return glyph;
}

// With a real background colour the fuchsia pixels take that colour; with clNone they are skipped
// and the canvas shows through.
TEST_F(cxEditPaintUtilsTest, GlyphsReplaceOrKeepTheirTransparentColour) {
  struct Case {
    TColor Background;
    bool UseBuffer;
    const char* Map;
  } cases[] = {
      {clRed, false, ".....\n.#r#.\n.r#r.\n.....\n"},
      {clNone, false, ".....\n.#.#.\n..#..\n.....\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Map);
    auto glyph = MakeGlyph();
    TCanvasFixture f(5, 4);
    cxEditUtils::DrawEditGlyph(&f.Cx, 1, 1, nullptr, c.Background, true, glyph.get());
    EXPECT_EQ(c.Map, f.Map(Colors()));
  }
  // Disabled: nothing of the glyph stays black, the ground is the background.
  auto glyph = MakeGlyph();
  TCanvasFixture f(5, 4);
  cxEditUtils::DrawEditGlyph(&f.Cx, 1, 1, nullptr, clRed, false, glyph.get());
  EXPECT_EQ(std::string::npos, f.Map(Colors()).find('#')) << f.Map(Colors());
  // Canvas pixel (2, 1) is glyph pixel (1, 0), one of the transparent ones, because the glyph
  // starts at (1, 1).
  EXPECT_EQ(RGB(255, 0, 0), f.At(2, 1));
}

TEST_F(cxEditPaintUtilsTest, AnImageIsDrawnOnItsBackgroundAtTheRectsCorner) {
  auto glyph = MakeGlyph();
  TcxImageList images(3, 2);
  images.AddMasked(glyph.get(), clFuchsia);
  // Without a buffer a bitmap of the image's size carries the background.
  TCanvasFixture f(5, 4);
  // The rectangle is 4 x 3 but the image 3 x 2. Only the top left corner of the rectangle matters:
  // the image is neither stretched nor centred, and the rest of the rectangle stays unpainted.
  cxEditUtils::DrawImageOnBackground(&f.Cx, &images, 0, nullptr, true, clRed, TRect{1, 1, 5, 4});
  EXPECT_EQ(".....\n.#r#.\n.r#r.\n.....\n", f.Map(Colors()));
  // A buffer is drawn on as it is, its own ground kept.
  TBitmap buffer(3, 2);
  buffer.Canvas()->Brush()->SetColor(clBlue);
  buffer.Canvas()->FillRect(TRect{0, 0, 3, 2});
  TCanvasFixture g(5, 4);
  // The clRed argument has no effect once a buffer is given: the transparent pixels show the blue
  // of the buffer.
  cxEditUtils::DrawImageOnBackground(&g.Cx, &images, 0, &buffer, true, clRed, TRect{2, 2, 5, 4});
  EXPECT_EQ(".....\n.....\n..#b#\n..b#b\n", g.Map(Colors()));
}

TEST_F(cxEditPaintUtilsTest, ACanvasFontMadeFromALogFontReadsBackTheSame) {
  TCanvasFixture f(1, 1);
  LOGFONTW font{};
  // A negative height asks for the character height, a positive one for the cell height, so the
  // sign has to survive the round trip too.
  font.lfHeight = -17;
  font.lfWeight = FW_BOLD;
  font.lfItalic = 1;
  const std::u16string face = u"Tahoma";
  // The copy brings no terminator; the zero-initialized structure supplies it after the six
  // letters.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  cxEditUtils::SetCanvasFontFromLogFont(&f.Cx, font);
  LOGFONTW read{};
  ASSERT_TRUE(cxEditUtils::GetCanvasLogFont(&f.Cx, read));
  EXPECT_EQ(-17, read.lfHeight);
  EXPECT_EQ(FW_BOLD, read.lfWeight);
  EXPECT_EQ(1, read.lfItalic);
  EXPECT_EQ(face, std::u16string(read.lfFaceName));
}

}  // namespace
