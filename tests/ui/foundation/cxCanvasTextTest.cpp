/*
 * Checks text drawing and measuring on a canvas against real pixels and against rectangles worked
 * out from the canvas's own measurements, so the expectations do not depend on exact font metrics.
 * Most tests build a small fixture, give its canvas the shared font, draw or measure, and compare
 * the outcome. Where two ways of drawing must agree, both are painted and compared, usually with a
 * further check that something was drawn. Fixtures that only measure are 4 by 4 pixels, since
 * nothing is painted on them.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/WinText.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/foundation/cxGraphics.h"

namespace {

using namespace cxGraphics;

// Gives a canvas the font the tests agree on. Two canvases whose pixels are compared both need
// this call first. Black matters too: several tests find the text by looking for colour 0. The
// negative height asks for a character height of 11 rather than a cell height.
void UseFont(TcxCanvas& ACanvas) {
  ACanvas.Font()->SetName(u"Tahoma");
  ACanvas.Font()->SetHeight(-11);
  ACanvas.Font()->SetColor(clBlack);
}

// Collects the coordinates whose colour equals AColor exactly; a blended shade does not count. The
// result is an ordered set of (x, y) pairs, so two images can be compared with == and a shifted
// copy is easy to build.
std::set<std::pair<int, int>> PixelsOf(const TCanvasFixture& f, COLORREF AColor) {
  std::set<std::pair<int, int>> r;
  for (int y = 0; y < f.Surface.H; ++y)
    for (int x = 0; x < f.Surface.W; ++x)
      if (f.At(x, y) == AColor) r.insert({x, y});
  return r;
}

// Prefix handling is reversed between the two sets: no flags gives DT_NOPREFIX, and tfShowPrefix
// takes it away. Word breaking brings DT_EDITCONTROL along unless tfDontBreakChars is given, and
// tfNoFullWidthCharBreak has an effect only together with word breaking, as the row without
// tfWordBreak shows. Left and top add no bits.
TEST(cxCanvasText, FlagsBecomeDrawTextFlags) {
  struct Case {
    Cardinal flags, expected;
  } cases[] = {
      {0, DT_NOPREFIX},
      {tfShowPrefix, 0},
      {tfAlignLeft | tfAlignTop, DT_NOPREFIX},
      {tfAlignRight | tfAlignBottom | cxGraphics::tfSingleLine, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
      {tfAlignHCenter | tfAlignVCenter | tfDontClip | cxGraphics::tfExpandTabs,
       DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_EXPANDTABS},
      {cxGraphics::tfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {cxGraphics::tfWordBreak | tfDontBreakChars, DT_NOPREFIX | DT_WORDBREAK},
      {cxGraphics::tfWordBreak | tfDontBreakChars | tfNoFullWidthCharBreak,
       DT_NOPREFIX | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK},
      {tfDontBreakChars | tfNoFullWidthCharBreak, DT_NOPREFIX},
      {tfShowEndEllipsis | tfCalcRectOnly | tfShowPathEllipsis,
       DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFlagsToDrawTextFlags(c.flags), c.expected) << std::hex << c.flags;
}

TEST(cxCanvasText, FastSingleLinePathDrawsAsDrawTextDoes) {
  struct Case {
    Cardinal align;
    TRect r;
  } cases[] = {
      {tfAlignLeft | tfAlignTop, {2, 2, 70, 24}},
      {tfAlignHCenter | tfAlignVCenter, {2, 2, 70, 24}},
      {tfAlignRight | tfAlignBottom, {2, 2, 70, 24}},
      {tfAlignLeft | tfAlignTop, {2, 2, 20, 9}},  // clipped
  };
  for (const Case& c : cases) {
    TCanvasFixture fast(80, 30), slow(80, 30);
    for (TcxCanvas* x : {&fast.Cx, &slow.Cx}) {
      UseFont(*x);
      x->Brush()->SetStyle(bsClear);
    }
    fast.Cx.DrawTexT(u"Hello, gy", c.r, cxGraphics::tfSingleLine | c.align);
    // An end ellipsis takes the DrawText road; with room it changes nothing.
    const Cardinal road = c.r.Width() > 20 ? tfShowEndEllipsis : tfShowPrefix;
    // The first three rectangles are 68 wide and get the end ellipsis. The last is 18 wide, where
    // an ellipsis would replace letters, so it gets tfShowPrefix, which leaves this text alone
    // because it holds no ampersand.
    slow.Cx.DrawTexT(u"Hello, gy", c.r, cxGraphics::tfSingleLine | c.align | road);
    EXPECT_EQ(fast.Map(BW()), slow.Map(BW())) << c.align << " " << c.r.Right;
    // Two blank images would also compare equal, so some black pixels are demanded.
    EXPECT_GT(PixelsOf(fast, 0).size(), 10u);
  }
}

TEST(cxCanvasText, SolidBrushBacksOnlyTheTextCellsWhetherClippedOrNot) {
  // On a solid brush the text's cells take the brush colour; the rest of R
  // keeps what was there, also when the text is cut at R's right side.
  const COLORREF ground = RGB(0, 0, 255);
  // The first rectangle is 76 wide; the second is 18 wide and cuts the text.
  for (const TRect r : {TRect{2, 2, 78, 28}, TRect{2, 2, 20, 28}}) {
    TCanvasFixture f(80, 30, ground);
    UseFont(f.Cx);
    f.Cx.Brush()->SetColor(clRed);
    const TSize extent = f.Cx.TextExtent(u"Hello, gy");
    // Keeps the first probe below inside R: with a height of at most 19 it lies at y = 2 + 19 + 2
    // = 23, above the bottom edge at 28.
    ASSERT_LT(extent.cy, 20);
    f.Cx.DrawTexT(u"Hello, gy", r, cxGraphics::tfSingleLine | tfAlignLeft | tfAlignTop);
    EXPECT_EQ(f.At(r.Left, r.Top + extent.cy + 2), ground) << r.Right;
    EXPECT_EQ(f.At(r.Right - 1, r.Bottom - 1), ground) << r.Right;
    EXPECT_EQ(f.At(r.Right, r.Top), ground) << r.Right;  // nothing past R
    EXPECT_FALSE(PixelsOf(f, RGB(255, 0, 0)).empty()) << r.Right;
  }
}

TEST(cxCanvasText, DisabledTextIsHighlightOneDownRightThenShadowInPlace) {
  const COLORREF highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  // If the system colours were equal, the two layers could not be told apart by colour.
  ASSERT_NE(highlight, shadow);
  const COLORREF ground = RGB(10, 90, 10);
  for (Cardinal align : {Cardinal(tfAlignLeft), Cardinal(tfAlignRight)}) {
    TCanvasFixture enabled(60, 20, ground), disabled(60, 20, ground);
    UseFont(enabled.Cx);
    UseFont(disabled.Cx);
    const TRect r{4, 2, 50, 18};
    enabled.Cx.DrawTexT(u"Ok go", r, cxGraphics::tfSingleLine | align);
    disabled.Cx.DrawTexT(u"Ok go", r, cxGraphics::tfSingleLine | align, false);
    EXPECT_EQ(disabled.Cx.Font()->Color(), clBlack);  // put back
    // The enabled drawing serves as the stencil: its black pixels say where the glyphs are, and
    // both expected layers are derived from them.
    std::set<std::pair<int, int>> text = PixelsOf(enabled, 0), expectedShadow, expectedHighlight;
    const int dx = align == tfAlignRight ? -1 : 0;  // right alignment leaves one pixel for the highlight
    for (auto [x, y] : text) expectedShadow.insert({x + dx, y});
    // The shadow is painted last and covers the highlight where they overlap. A left-aligned text
    // pixel at (10, 5) gives shadow at (10, 5) and highlight at (11, 6), unless (11, 6) is itself
    // shadow. Right-aligned, the same pixel gives shadow at (9, 5) and highlight at (10, 6).
    for (auto [x, y] : expectedShadow)
      if (!expectedShadow.count({x + 1, y + 1})) expectedHighlight.insert({x + 1, y + 1});
    EXPECT_EQ(PixelsOf(disabled, shadow), expectedShadow) << align;
    EXPECT_EQ(PixelsOf(disabled, highlight), expectedHighlight) << align;
  }
}

TEST(cxCanvasText, MeasuredRectangleIsPlacedByTheAlignment) {
  TCanvasFixture f(4, 4);
  UseFont(f.Cx);
  const TSize e = f.Cx.TextExtent(u"Wg");
  ASSERT_GT(e.cx, 0);
  // The rectangle is 100 by 50 with its corner at (10, 10). If the text measured 20 by 13,
  // horizontal centring would give left 10 + 80 / 2 = 50 and right 70, and vertical centring top
  // 10 + 37 / 2 = 28 and bottom 41, the halves being cut off.
  struct Case {
    Cardinal flags;
    TRect expected;
  } cases[] = {
      {tfAlignLeft | tfAlignTop | cxGraphics::tfSingleLine, {10, 10, 10 + e.cx, 10 + e.cy}},
      {tfAlignRight | cxGraphics::tfSingleLine, {110 - e.cx, 10, 110, 10 + e.cy}},
      {tfAlignHCenter | cxGraphics::tfSingleLine, {10 + (100 - e.cx) / 2, 10, 10 + (100 - e.cx) / 2 + e.cx, 10 + e.cy}},
      {tfAlignBottom | cxGraphics::tfSingleLine, {10, 60 - e.cy, 10 + e.cx, 60}},
      {tfAlignVCenter | cxGraphics::tfSingleLine, {10, 10 + (50 - e.cy) / 2, 10 + e.cx, 10 + (50 - e.cy) / 2 + e.cy}},
  };
  for (const Case& c : cases) {
    // TextExtent overwrites the rectangle with its result, so each case starts from a fresh one.
    TRect r{10, 10, 110, 60};
    f.Cx.TextExtent(u"Wg", r, c.flags);
    EXPECT_EQ(r, c.expected) << std::hex << c.flags;
  }
  // Without a width the text is wrapped into one pixel: its widest word.
  TRect narrow{5, 5, 5, 5};
  // tfDontBreakChars keeps a word whole although it is wider than the space, so the two words take
  // two lines.
  f.Cx.TextExtent(u"Wg Wg", narrow, cxGraphics::tfWordBreak | tfDontBreakChars);
  EXPECT_EQ(narrow, (TRect{5, 5, 5 + e.cx, 5 + 2 * e.cy}));
  // Empty text shrinks the rectangle to its top left corner instead of leaving it as it was.
  TRect empty{5, 5, 40, 40};
  f.Cx.TextExtent(u"", empty, tfAlignLeft);
  EXPECT_EQ(empty, (TRect{5, 5, 5, 5}));
}

TEST(cxCanvasText, MultiLineBlockAlignedByItsMeasuredHeight) {
  TCanvasFixture f(4, 4);
  UseFont(f.Cx);
  const Integer line = f.Cx.TextHeight(u"Wg");
  ASSERT_GT(line, 0);
  // With a line height of 13 the expected tops are 74 for two lines at the bottom, 73 when
  // disabled (one pixel is left for the highlight), 37 centred, 100 - 7 * 13 = 9 with the
  // ellipsis, and 87 without word break.
  struct Case {
    const char* name;
    TcxAlignmentVert align;
    bool wordBreak, enabled, endEllipsis;
    Integer top;
  } cases[] = {
      {"top", vaTop, true, true, false, 0},
      {"bottom, two lines", vaBottom, true, true, false, 100 - 2 * line},
      {"bottom, disabled", vaBottom, true, false, false, 100 - 2 * line - 1},
      {"centre", vaCenter, true, true, false, (100 - 2 * line) / 2},
      // With an end ellipsis the block is as many whole lines as fit.
      {"ellipsis", vaBottom, true, true, true, 100 - (100 / line) * line},
      {"no word break", vaBottom, false, true, true, 100 - line},
  };
  for (const Case& c : cases) {
    // Two thirds of the full width holds one word but not both, which forces exactly two lines.
    TRect r{0, 0, 2 * f.Cx.TextWidth(u"Wg Wg") / 3, 100};
    f.Cx.AlignMultiLineTextRectVertically(r, u"Wg Wg", c.align, c.wordBreak, false, c.enabled, true, c.endEllipsis);
    EXPECT_EQ(r.Top, c.top) << c.name;
    EXPECT_EQ(r.Bottom, 100) << c.name;
  }
}

TEST(cxCanvasText, StringBoundsOneRectanglePerLine) {
  TCanvasFixture f(4, 4);
  UseFont(f.Cx);
  const int h = f.Cx.TextHeight(u"Wg");
  TRectArray lines;
  // The text covers three cases: \r\n is one break, not two; the empty line between two \n has no
  // width but keeps its height; and the ampersand is not measured when prefixes are shown.
  f.Cx.GetTextStringsBounds(u"ab\r\ncd\n\n&ef", {0, 0, 200, 100}, tfAlignLeft | tfShowPrefix, true, lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (TRect{0, 0, f.Cx.TextWidth(u"ab"), h}));
  EXPECT_EQ(lines[1], (TRect{0, h, f.Cx.TextWidth(u"cd"), 2 * h}));
  EXPECT_EQ(lines[2], (TRect{0, 2 * h, 0, 3 * h}));
  EXPECT_EQ(lines[3], (TRect{0, 3 * h, f.Cx.TextWidth(u"ef"), 4 * h}));

  // Wrapped at the last space that fits; the space is dropped when aligned right.
  const int w = f.Cx.TextWidth(u"aaa bb ");
  lines.clear();
  // The width takes "aaa bb " with a pixel to spare but not the last word. Bottom alignment then
  // puts the two lines at 100 - 2 * h and 100 - h.
  f.Cx.GetTextStringsBounds(u"aaa bb ccc", {0, 0, w + 1, 100}, tfAlignRight | tfAlignBottom | cxGraphics::tfWordBreak,
                            true, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (TRect{w + 1 - f.Cx.TextWidth(u"aaa bb"), 100 - 2 * h, w + 1, 100 - h}));
  EXPECT_EQ(lines[1], (TRect{w + 1 - f.Cx.TextWidth(u"ccc"), 100 - h, w + 1, 100}));

  lines.clear();
  // Empty text gives no rectangle, unlike an empty line within a text.
  f.Cx.GetTextStringsBounds(u"", {0, 0, 50, 50}, tfAlignLeft, true, lines);
  EXPECT_TRUE(lines.empty());
}

TEST(cxCanvasText, TextTurnedByNinetyDegreesIsTheLevelTextTurned) {
  const Cardinal flags = tfAlignLeft | tfAlignTop;  // multi-line: the DrawText road
  TcxBitmap32 level(40, 16);
  level.cxCanvas()->FillRect(level.ClientRect(), clWhite);
  UseFont(*level.cxCanvas());
  level.cxCanvas()->DrawTexT(u"Ab", level.ClientRect(), flags);
  // The quarter turn makes the 40 by 16 bitmap 16 by 40, the size of the fixture it is compared
  // with.
  level.Rotate(raPlus90);

  TCanvasFixture turned(16, 40);
  UseFont(turned.Cx);
  turned.Cx.DrawTexT(u"Ab", {0, 0, 16, 40}, flags, true, raPlus90);
  TRGBColors expected;
  zqCore::ReadBitmapPixels(level.Handle(), expected, true);
  ASSERT_EQ(expected.size(), 16u * 40u);
  const TTestPixels got = turned.Surface.Pixels();
  int different = 0, inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 16; ++x) {
      // The top byte holds no colour, so it is masked off on both sides before comparing.
      const uint32_t e = expected[size_t(y) * 16 + size_t(x)] & 0xFFFFFF;
      different += (got.Raw(x, y) & 0xFFFFFF) != e;
      inked += e == 0;
    }
  EXPECT_EQ(different, 0);
  EXPECT_GT(inked, 10);

  // Colored text: an empty text changes nothing, clDefault keeps the DC's colour.
  TCanvasFixture colored(30, 16);
  UseFont(colored.Cx);
  HDC dc = colored.Cx.FontDC();
  SetTextColor(dc, RGB(0, 0, 255));
  TRect r{0, 0, 30, 16};
  EXPECT_GT(DrawTextColored(dc, u"ab", r, TRANSPARENT, clDefault, -1, DT_SINGLELINE), 0);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  EXPECT_GT(PixelsOf(colored, RGB(0, 0, 255)).size(), 5u);
  // The call gets the opposite of the present mode; with the same mode, a missing restore would go
  // unnoticed.
  const int mode = GetBkMode(dc);
  DrawTextColored(dc, u"ab", r, mode == OPAQUE ? TRANSPARENT : OPAQUE, clRed, 1, DT_SINGLELINE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  EXPECT_EQ(GetBkMode(dc), mode);
  EXPECT_GT(PixelsOf(colored, RGB(255, 0, 0)).size(), 2u);
}

}  // namespace
