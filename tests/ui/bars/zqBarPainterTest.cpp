/*
 * Checks the numbers the bar painter hands out and the pixels the zqBar drawing functions leave
 * behind. A drawing test paints onto a bitmap in memory, reads a rectangle of it back as rows of
 * letters and compares them with the picture written in the test, so that a failure shows both
 * pictures as text. One test changes system colours and another a global glyph switch; both put
 * them back, since such state outlives the test that sets it.
 */
#include <cstring>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "framework/PngImage.h"
#include "platform/WinGdi.h"

namespace {

// A memory canvas that reads back as ASCII: '.' for the background colour,
// a letter for each colour asked for.
struct TPixelCanvas {
  TBitmap Bitmap;
  // Fills the whole bitmap first, so that a pixel the tested call leaves alone reads back as '.'.
  // With 32 bits per pixel the colours come back exactly and can be compared with ==.
  TPixelCanvas(int w, int h, COLORREF background = RGB(255, 255, 255)) {
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(w, h);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(background);
    FillRect(DC(), &r, b);
    DeleteObject(b);
    Background = background;
  }
  HDC DC() { return Bitmap.Canvas()->Handle(); }
  // R is half-open and each row ends in a line break, the last one too. A colour that is neither
  // the background nor in the key gives '?', so stray colours fail the comparison. The key is
  // looked at after the background: an entry equal to the background replaces the '.'.
  std::string Map(const TRect& R, const std::vector<std::pair<COLORREF, char>>& AKey) {
    std::string s;
    for (int y = R.Top; y < R.Bottom; ++y) {
      for (int x = R.Left; x < R.Right; ++x) {
        COLORREF c = GetPixel(DC(), x, y);
        char ch = c == Background ? '.' : '?';
        for (auto [k, v] : AKey)
          if (c == k) ch = v;
        s += ch;
      }
      s += '\n';
    }
    return s;
  }
  void Save(const char* AName) {
    TPngImage png;
    png.Assign(&Bitmap);
    png.SaveToFile(String(AName, AName + strlen(AName)));
  }
  COLORREF Background;
};

class BarPainter : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Manager = new TzqBarManager(Form);
  }
  TzqBarManager* Manager = nullptr;
  TzqBarPainter Painter;
};

// Finds a font height whose "0" is AHeight pixels high on the canvas; in a
// face whose cells take every height (Tahoma's skip 15).
bool FontForZeroHeight(TcxCanvas& ACanvas, Integer AHeight) {
  ACanvas.Canvas()->Font()->SetName(u"DejaVu Sans");
  // A negative height asks for the size of the characters without the cell's internal leading, so
  // the measured cell height cannot be computed from h and is searched for. On success the
  // matching font stays selected in the canvas, which is what the caller goes on to measure with.
  for (Integer h = 4; h < 60; ++h) {
    ACanvas.Canvas()->Font()->SetHeight(-h);
    if (ACanvas.Canvas()->TextHeight(u"0") == AHeight) return true;
  }
  return false;
}

TEST_F(BarPainter, BaseMetricsMatchTheirNumbers) {
  // The limit lies between the two heights: 17 is not small, 16 is.
  EXPECT_FALSE(Painter.IsBarSmall(nullptr, TRect{0, 0, 50, 17}));
  EXPECT_TRUE(Painter.IsBarSmall(nullptr, TRect{0, 0, 50, 16}));

  // A set width of 4 comes back as 9 with large icons and as 5 without, while 11 is wide enough to
  // come back unchanged.
  Manager->SetButtonArrowWidth(4);
  Manager->SetLargeIcons(true);
  EXPECT_EQ(9, Painter.RealButtonArrowWidth(Manager));
  Manager->SetLargeIcons(false);
  EXPECT_EQ(5, Painter.RealButtonArrowWidth(Manager));
  Manager->SetButtonArrowWidth(11);
  EXPECT_EQ(11, Painter.RealButtonArrowWidth(Manager));

  TBitmap bitmap;
  TcxCanvas canvas(bitmap.Canvas());
  // Both odd heights give the even mark 14: 13 goes up by one and 15 goes down by one. The arrow
  // depends on the 19 passed in: 19 / 4 is 4 in integers, so 4 * 3 + 1 = 13 both times.
  for (auto [zero, mark] : {std::pair{13, 14}, {15, 14}}) {
    ASSERT_TRUE(FontForZeroHeight(canvas, zero)) << zero;
    Integer arrow = 0, markSize = 0;
    Painter.SubMenuControlCalcDrawingConsts(&canvas, 19, arrow, markSize);
    EXPECT_EQ(mark, markSize) << zero;
    EXPECT_EQ((19 / 4) * 3 + 1, arrow);
  }

  EXPECT_EQ(16, Painter.GetCustomColorButtonWidth(ptHorz, TRect{0, 0, 60, 22}));
  TSize spin = Painter.GetSpinEditArrowSize(20);
  EXPECT_EQ(7, spin.cx);
  EXPECT_EQ(4, spin.cy);
  EXPECT_EQ(2 * 8 - 1, Painter.ComboBoxArrowWidth(nullptr, 8));
  EXPECT_EQ(13 + 9, Painter.EditTextSize(nullptr, 13));
  EXPECT_EQ(19, Painter.SubMenuControlNormalItemHeight());
  EXPECT_EQ(6, Painter.BarBeginGroupSize());
  EXPECT_EQ(2, Painter.BarBeginGroupSideSize());
  EXPECT_EQ(11, Painter.MarkSizeX(nullptr));
  EXPECT_EQ((TSize{23, 22}), Painter.GetButtonSize(16, 0));
  EXPECT_EQ(12 / 3 - 1, Painter.SubMenuControlScrollArrowSize(12));
}

TEST_F(BarPainter, ToolbarContentOffsetsForFloatingDockedAndStatusBars) {
  TzqBar* bar = Manager->Bars()->Add();
  const Integer fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  const Integer caption = Painter.BarCaptionSize() + 1;
  // A floating bar is inset by the window frame on all four sides, and at the top by the caption
  // as well.
  EXPECT_EQ((TRect{fx, fy + caption, fx, fy}), Painter.GetToolbarContentOffsets(bar, dsNone, false));
  EXPECT_EQ((TRect{2, 2, 2, 2}), Painter.GetToolbarContentOffsets(bar, dsTop, false));
  bar->SetBorderStyle(bbsNone);
  EXPECT_EQ((TRect{}), Painter.GetToolbarContentOffsets(bar, dsTop, false));
  bar->SetDockingStyle(dsBottom);
  bar->SetWholeRow(true);
  // A borderless bar docked at the bottom over the whole row keeps 2 pixels at its top. With true
  // as the last argument it also leaves the width of a scroll bar free at the right.
  const Integer grip = GetSystemMetrics(SM_CXHSCROLL);
  EXPECT_EQ((TRect{0, 2, 0, 0}), Painter.GetToolbarContentOffsets(bar, dsBottom, false));
  EXPECT_EQ((TRect{0, 2, grip, 0}), Painter.GetToolbarContentOffsets(bar, dsBottom, true));
}

TEST_F(BarPainter, ItemArrowsAsPixelMaps) {
  // One more pixel of width, 17 instead of 16, moves the size from 3 to the next odd number, 5.
  EXPECT_EQ(3, zqBar::ItemArrowSize(TRect{0, 0, 16, 16}, adDown));
  EXPECT_EQ(5, zqBar::ItemArrowSize(TRect{0, 0, 17, 16}, adDown));
  EXPECT_EQ(3, zqBar::ItemArrowSize(TRect{0, 0, 2, 4}, adDown));  // never below 3

  TPixelCanvas c(17, 14);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // In a rectangle 16 wide and 8 high the arrow has three rows of 5, 3 and 1 pixels, starting at
  // column 5 of row 2.
  zqBar::PaintItemArrow(c.DC(), TRect{0, 0, 16, 8}, adDown, clDefault, false, false, true);
  EXPECT_EQ(
      "................\n"
      "................\n"
      ".....xxxxx......\n"
      "......xxx.......\n"
      ".......x........\n"
      "................\n",
      c.Map(TRect{0, 0, 16, 6}, {{text, 'x'}}));
  // Disabled and not flat: shadow-coloured, with a highlight edge below the right flank.
  TPixelCanvas d(17, 14, RGB(200, 200, 100));
  zqBar::PaintItemArrow(d.DC(), TRect{0, 0, 16, 8}, adDown, clDefault, false, false, false);
  // The map starts at row 2, the arrow's widest row. The picture is that of a highlight arrow one
  // pixel to the right and down with the shadow arrow over it: in the second row the highlight
  // would cover columns 6 to 10, and the shadow leaves 9 and 10 of it.
  EXPECT_EQ(
      ".....sssss......\n"
      "......ssshh.....\n"
      ".......shh......\n"
      "........h.......\n",
      d.Map(TRect{0, 2, 16, 6}, {{shadow, 's'}, {light, 'h'}}));
  d.Save("bar-item-arrow-disabled.png");
}

TEST_F(BarPainter, SelectedArrowColourFollowsTheWhiteHighContrastScheme) {
  const int indexes[2] = {COLOR_BTNFACE, COLOR_HIGHLIGHTTEXT};
  const COLORREF saved[2] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_HIGHLIGHTTEXT)};
  // SetSysColors changes the colours for the whole system, so they are restored on every way out
  // of the test.
  auto restore = ScopeExit([&] { SetSysColors(2, indexes, saved); });
  const auto arrowPixels = [](COLORREF AColor) {
    // The ground differs from both arrow colours. On the default white canvas a white arrow would
    // turn the whole map into 'x', because the key wins over the background.
    TPixelCanvas c(17, 14, RGB(10, 20, 30));
    zqBar::PaintItemArrow(c.DC(), TRect{0, 0, 16, 8}, adDown, clDefault, false, true, true);
    return c.Map(TRect{0, 2, 16, 5}, {{AColor, 'x'}});
  };
  const std::string arrow =
      ".....xxxxx......\n"
      "......xxx.......\n"
      ".......x........\n";
  const COLORREF highlightText = RGB(0, 0, 128);
  // The highlight text colour is the same in both passes and only the face colour turns white, so
  // a change of the arrow's colour can come from nothing else.
  const COLORREF ordinary[2] = {RGB(192, 192, 192), highlightText};
  SetSysColors(2, indexes, ordinary);
  EXPECT_EQ(arrow, arrowPixels(highlightText));
  // White selection under the white scheme: the arrow takes the face colour instead of the text colour.
  const COLORREF white[2] = {RGB(255, 255, 255), highlightText};
  SetSysColors(2, indexes, white);
  EXPECT_EQ(arrow, arrowPixels(RGB(255, 255, 255)));
}

TEST_F(BarPainter, DottedFocusFrameHasTwoRings) {
  TPixelCanvas c(6, 6);
  zqBar::DrawDottedFocusFrame(c.DC(), TRect{0, 0, 6, 6});
  // In both rings the pixels with an even x + y are set. The 2 by 2 middle stays empty, although
  // (2,2) and (3,3) would fit the pattern.
  EXPECT_EQ(
      "x.x.x.\n"
      ".x.x.x\n"
      "x...x.\n"
      ".x...x\n"
      "x.x.x.\n"
      ".x.x.x\n",
      c.Map(TRect{0, 0, 6, 6}, {{GetSysColor(COLOR_BTNTEXT), 'x'}}));
}

TEST_F(BarPainter, TilingContinuesAcrossTwoWindows) {
  TBitmap tile;
  tile.SetPixelFormat(pf32bit);
  tile.SetSize(3, 1);
  // Three different colours in a row make the phase of the tiling visible in each column.
  SetPixel(tile.Canvas()->Handle(), 0, 0, RGB(255, 0, 0));
  SetPixel(tile.Canvas()->Handle(), 1, 0, RGB(0, 255, 0));
  SetPixel(tile.Canvas()->Handle(), 2, 0, RGB(0, 0, 255));
  // Two windows side by side, 4 and 5 pixels wide, each passing its own place as the source.
  TPixelCanvas first(4, 1), second(5, 1);
  zqBar::TileBitmap(first.DC(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, &tile);
  // The source starts at 4, and 4 mod 3 is 1, so the second window begins with the green pixel,
  // where the first one left off after "rgbr".
  zqBar::TileBitmap(second.DC(), TRect{0, 0, 5, 1}, TRect{4, 0, 9, 1}, &tile);
  const std::vector<std::pair<COLORREF, char>> key{{RGB(255, 0, 0), 'r'}, {RGB(0, 255, 0), 'g'}, {RGB(0, 0, 255), 'b'}};
  EXPECT_EQ("rgbr\n", first.Map(TRect{0, 0, 4, 1}, key));
  EXPECT_EQ("gbrgb\n", second.Map(TRect{0, 0, 5, 1}, key));
  // An empty bitmap or source draws nothing.
  TBitmap empty;
  // The canvas still holds the earlier tiles, so an unchanged map shows that nothing was painted
  // over them.
  zqBar::TileBitmap(first.DC(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, &empty);
  EXPECT_EQ("rgbr\n", first.Map(TRect{0, 0, 4, 1}, key));
}

TEST_F(BarPainter, GlyphDrawModeTable) {
  using F = zqBar::TzqGlyphDrawFlags;
  // A row names only the flags that differ from the defaults. The same flat glyph is dingy at
  // depth 32 and normal at depth 8.
  struct TCase {
    F Flags;
    Integer Depth;
    TcxImageDrawMode Mode;
  } cases[] = {
      {F{.DrawnAsEnabled = false}, 32, idmDisabled},
      {F{.DrawnAsEnabled = false, .Faded = true}, 32, idmFaded},
      {F{.GrayScale = true}, 32, idmGrayScale},
      {F{}, 32, idmNormal},
      {F{.FlatGlyph = true}, 32, idmDingy},
      {F{.FlatGlyph = true}, 8, idmNormal},
      {F{.FlatGlyph = true, .Selected = true, .GlyphShadow = true}, 32, idmShadowed},
      {F{.FlatGlyph = true, .Selected = true, .GlyphShadow = true, .DrawnPressed = true}, 32, idmNormal},
      {F{.FlatGlyph = true, .Pressed = true}, 8, idmNormal},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    zqBar::SetScreenColorDepth(cases[i].Depth);
    EXPECT_EQ(cases[i].Mode, zqBar::ChooseGlyphDrawMode(cases[i].Flags)) << i;
  }
  // The switch is global and is turned on again below. The depth has to be set anew because the
  // last row of the table left it at 8.
  zqBar::DingyGlyphsEnabled = false;
  zqBar::SetScreenColorDepth(32);
  EXPECT_EQ(idmNormal, zqBar::ChooseGlyphDrawMode(F{.FlatGlyph = true}));
  zqBar::DingyGlyphsEnabled = true;
}

TEST_F(BarPainter, ATransparentGlyphIsDrawnInItsRectangle) {
  // 4 x 4: a white edge (the bottom-left colour, so transparent) around a blue middle.
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{1, 1, 3, 3});
  TPixelCanvas c(8, 6, RGB(0, 255, 0));
  // The glyph's corner goes to (3,1), so its blue middle at 1 to 2 lands in columns 4 to 5 and
  // rows 2 to 3. A white edge pixel that got drawn would show as '?'.
  zqBar::DrawGlyphTransparent(c.DC(), TRect{3, 1, 7, 5}, &glyph, true);
  EXPECT_EQ(
      "........\n"
      "........\n"
      "....bb..\n"
      "....bb..\n"
      "........\n"
      "........\n",
      c.Map(TRect{0, 0, 8, 6}, {{RGB(0, 0, 255), 'b'}, {RGB(0, 255, 0), '.'}}));
}

TEST_F(BarPainter, TransparentSizeGripLeavesItsFacePixelsAlone) {
  const COLORREF paper = RGB(10, 200, 30);
  TPixelCanvas c(16, 16, paper);
  zqBar::DrawTransparentSizeGrip(c.DC(), TRect{0, 0, 16, 16});
  // The grip draws its lines; where it would show its face colour the paper stays.
  TPixelCanvas grip(16, 16, GetSysColor(COLOR_BTNFACE));
  RECT r{0, 0, 16, 16};
  DrawFrameControl(grip.DC(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  int face = 0, drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF g = GetPixel(grip.DC(), x, y), got = GetPixel(c.DC(), x, y);
      if (g == GetSysColor(COLOR_BTNFACE)) {
        ++face;
        EXPECT_EQ(paper, got) << x << "," << y;
      } else {
        ++drawn;
        EXPECT_EQ(g, got) << x << "," << y;
      }
    }
  // Both kinds of pixel must occur, or the loop above would have proved only half of the rule.
  EXPECT_GT(face, 0);
  EXPECT_GT(drawn, 0);
  c.Save("bar-size-grip-transparent.png");
}

}  // namespace
