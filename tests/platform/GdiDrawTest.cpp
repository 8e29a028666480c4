/*
 * Checks drawing calls by painting on small canvases and comparing them with pictures made of
 * characters, one per pixel. Shapes, pens, brushes, raster operations, regions, arcs, paths and
 * the system's edges and buttons are covered. Two conventions run through the expected pictures:
 * lines leave out their end point, and rectangles leave out their right and bottom coordinates.
 * Pens and brushes are owned by the test, which selects a stock object in their place before
 * deleting them. Raw pixels are read where the alpha byte matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GdiTestUtil.h"

namespace {

const COLORREF Gray = RGB(128, 128, 128);

// White canvas, black pen, grey brush.
struct TShapeCanvas : TTestCanvas {
  // Owned by the canvas and already selected into its DC; tests also pass it to calls that take a
  // brush.
  HBRUSH Brush;
  TShapeCanvas(int w, int h) : TTestCanvas(w, h) {
    Brush = CreateSolidBrush(Gray);
    SelectObject(DC, Brush);
  }
  ~TShapeCanvas() {
    // This runs before the base destructor, while the DC still exists, so the brush can be
    // deselected before it is deleted.
    SelectObject(DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Brush);
  }
  // This hides the base Map that takes a legend; a test needing other colours has to use a plain
  // TTestCanvas or name the base.
  std::string Map() const { return TTestCanvas::Map({{0xFFFFFF, '.'}, {0, '#'}, {Gray, 'o'}}); }
};

TEST(GdiDraw, PrimitivesPaintExactlyTheirPixels) {
  struct TCase {
    const char* Name;
    std::function<void(HDC)> Draw;
    std::string Expected;
  };
  const TCase cases[] = {
      {"rectangle", [](HDC dc) { Rectangle(dc, 1, 1, 5, 5); },
       Rows({"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"})},
      {"rectangle 1x1", [](HDC dc) { Rectangle(dc, 2, 3, 3, 4); },
       Rows({"......", "......", "......", "..#...", "......", "......"})},
      {"rectangle without pen stops short right and bottom",
       [](HDC dc) {
         // Without an outline the fill covers columns and rows 1 to 3 only. Coordinate 5 is
         // exclusive, and 4, where the outline would have been, stays unpainted.
         SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 1, 1, 5, 5);
       },
       Rows({"......", ".ooo..", ".ooo..", ".ooo..", "......", "......"})},
      {"rectangle past every edge keeps its outline outside", [](HDC dc) { Rectangle(dc, -1, -1, 7, 7); },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"ellipse", [](HDC dc) { Ellipse(dc, 0, 0, 6, 6); },
       Rows({".####.", "#oooo#", "#oooo#", "#oooo#", "#oooo#", ".####."})},
      {"ellipse 1x1", [](HDC dc) { Ellipse(dc, 5, 5, 6, 6); },
       Rows({"......", "......", "......", "......", "......", ".....#"})},
      {"round rectangle", [](HDC dc) { RoundRect(dc, 0, 0, 6, 5, 4, 4); },
       Rows({".####.", "#oooo#", "#oooo#", "#oooo#", ".####."})},
      {"line leaves out its end point",
       [](HDC dc) {
         MoveToEx(dc, 0, 2, nullptr);
         LineTo(dc, 5, 2);
         LineTo(dc, 5, 5);
       },
       // The second line starts where the first one stopped short.
       Rows({"......", "......", "######", ".....#", ".....#", "......"})},
      {"diagonal line",
       [](HDC dc) {
         // The pixel at (0, 5) is the end point, so the last row stays white.
         MoveToEx(dc, 5, 0, nullptr);
         LineTo(dc, 0, 5);
       },
       Rows({".....#", "....#.", "...#..", "..#...", ".#....", "......"})},
      {"polyline",
       [](HDC dc) {
         const POINT p[] = {{0, 0}, {3, 0}, {3, 3}};
         Polyline(dc, p, 3);
       },
       Rows({"####..", "...#..", "...#..", "......", "......", "......"})},
      {"polygon closes and includes its right and bottom edge",
       [](HDC dc) {
         // A polygon's points are pixels on its outline, so 4 is painted. The picture equals
         // Rectangle(1, 1, 5, 5), whose 5 is exclusive.
         const POINT p[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
         Polygon(dc, p, 4);
       },
       Rows({"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"})},
      {"polygon without pen",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         const POINT p[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
         Polygon(dc, p, 4);
       },
       Rows({"......", ".ooo..", ".ooo..", ".ooo..", "......", "......"})},
      {"set pixel at the corner",
       [](HDC dc) {
         SetPixel(dc, 5, 5, 0);
         SetPixel(dc, 6, 6, 0);  // outside: nothing
         SetPixel(dc, -1, 0, 0);
       },
       Rows({"......", "......", "......", "......", "......", ".....#"})},
      {"huge coordinates are clipped",
       [](HDC dc) {
         HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
         // The width of this box does not fit in 32 bits. Its curve is far outside, so the whole
         // canvas takes the brush colour.
         Ellipse(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
         SelectObject(dc, pen);
         // The line is about four billion pixels long and only six of them are on the canvas, so
         // it has to be clipped before it is walked.
         MoveToEx(dc, -2000000000, 3, nullptr);
         LineTo(dc, 2000000000, 3);
         MoveToEx(dc, 1, INT32_MIN, nullptr);
         LineTo(dc, 1, INT32_MAX);
         // Figures far outside draw nothing and end quickly.
         const POINT far[] = {{INT32_MIN, INT32_MIN}, {INT32_MIN + 5, INT32_MIN}, {INT32_MIN, INT32_MIN + 5}};
         Polygon(dc, far, 3);
         RoundRect(dc, INT32_MAX - 10, 0, INT32_MAX, 5, 4, 4);
         Pie(dc, -2000000000, -2000000000, -1900000000, -1900000000, 0, 0, 0, 0);
       },
       Rows({"o#oooo", "o#oooo", "o#oooo", "######", "o#oooo", "o#oooo"})},
  };
  for (const TCase& c : cases) {
    // An expected row is six characters and a newline, so the length divided by 7 is the height:
    // 42 gives 6 rows, and the round rectangle's 35 gives 5.
    TShapeCanvas canvas(6, c.Expected.size() / 7);
    c.Draw(canvas.DC);
    EXPECT_EQ(canvas.Map(), c.Expected) << c.Name;
    EXPECT_TRUE(canvas.AlphaAllZero()) << c.Name;
  }
}

TEST(GdiDraw, GdiCallsLeaveTheAlphaByteAtZero) {
  TShapeCanvas c(6, 6);
  // The canvas starts with alpha 0xFF, so a call that leaves alpha alone can be told from one that
  // clears it.
  std::vector<uint32_t> opaque(36, 0xFF336699);
  SetBitmapBits(c.Bitmap, 36 * 4, opaque.data());
  Rectangle(c.DC, 0, 0, 3, 3);
  RECT r{3, 3, 6, 6};
  FillRect(c.DC, &r, c.Brush);
  // Inverting all 32 bits here would turn the alpha just cleared by FillRect back into 0xFF.
  InvertRect(c.DC, &r);
  SetPixel(c.DC, 5, 0, RGB(1, 2, 3));
  // These three pixels were written by Rectangle, by FillRect with InvertRect, and by SetPixel, in
  // that order.
  EXPECT_EQ(c.Raw(1, 1) >> 24, 0u);
  EXPECT_EQ(c.Raw(4, 4) >> 24, 0u);
  EXPECT_EQ(c.Raw(5, 0) >> 24, 0u);
  EXPECT_EQ(c.Raw(5, 1), 0xFF336699u);  // untouched pixels keep theirs
}

TEST(GdiDraw, WidePensAndStyledPens) {
  {
    TShapeCanvas c(7, 5);
    HPEN wide = CreatePen(PS_SOLID, 3, 0);
    SelectObject(c.DC, wide);
    MoveToEx(c.DC, 1, 2, nullptr);
    // The path is columns 1 to 4 of row 2, as the end is left out. The stamps widen it to columns
    // 0 to 5 and rows 1 to 3.
    LineTo(c.DC, 5, 2);
    // Each pixel of the path stamps a 3 x 3 square centred on it.
    EXPECT_EQ(c.Map(), Rows({".......", "######.", "######.", "######.", "......."}));
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
  }
  {
    // A dotted pen: three on, three off; the gaps take the background
    // colour in opaque mode and are left alone in transparent mode.
    TShapeCanvas c(10, 2);
    HPEN dot = CreatePen(PS_DOT, 1, 0);
    SelectObject(c.DC, dot);
    SetBkColor(c.DC, Gray);
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 10, 0);
    SetBkMode(c.DC, TRANSPARENT);
    // The second line starts its dots afresh at column 0 instead of going on from where the first
    // one stopped.
    MoveToEx(c.DC, 0, 1, nullptr);
    LineTo(c.DC, 10, 1);
    EXPECT_EQ(c.Map(), Rows({"###ooo###o", "###...###."}));
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
  }
  {
    // Wide dashed pens draw solid.
    HPEN p = CreatePen(PS_DASH, 2, 0);
    LOGPEN lp;
    // The change happens when the pen is created, so the object itself reports a solid style.
    GetObject(p, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    DeleteObject(p);
  }
  {
    // Inside-frame pens keep a wide outline within the box.
    TShapeCanvas c(6, 6);
    HPEN p = CreatePen(PS_INSIDEFRAME, 2, 0);
    SelectObject(c.DC, p);
    // Both pixels of the pen's width lie inside the box, which leaves a 2 x 2 middle for the
    // brush.
    Rectangle(c.DC, 0, 0, 6, 6);
    EXPECT_EQ(c.Map(), Rows({"######", "######", "##oo##", "##oo##", "######", "######"}));
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    DeleteObject(p);
  }
}

TEST(GdiDraw, EveryBinaryRasterOperationOnKnownPixels) {
  // The low bytes CC and 3C already hold all four pairs of a pen bit and a destination bit, so the
  // sixteen operations give sixteen different results.
  const uint32_t P = 0x00F0CC, D = 0x0A5A3C;  // COLORREF values
  const std::function<uint32_t(uint32_t, uint32_t)> defs[16] = {
      [](uint32_t, uint32_t) { return 0u; },            // R2_BLACK
      [](uint32_t p, uint32_t d) { return ~(p | d); },  // R2_NOTMERGEPEN
      [](uint32_t p, uint32_t d) { return ~p & d; },    // R2_MASKNOTPEN
      [](uint32_t p, uint32_t) { return ~p; },          // R2_NOTCOPYPEN
      [](uint32_t p, uint32_t d) { return p & ~d; },    // R2_MASKPENNOT
      [](uint32_t, uint32_t d) { return ~d; },          // R2_NOT
      [](uint32_t p, uint32_t d) { return p ^ d; },     // R2_XORPEN
      [](uint32_t p, uint32_t d) { return ~(p & d); },  // R2_NOTMASKPEN
      [](uint32_t p, uint32_t d) { return p & d; },     // R2_MASKPEN
      [](uint32_t p, uint32_t d) { return ~(p ^ d); },  // R2_NOTXORPEN
      [](uint32_t, uint32_t d) { return d; },           // R2_NOP
      [](uint32_t p, uint32_t d) { return ~p | d; },    // R2_MERGENOTPEN
      [](uint32_t p, uint32_t) { return p; },           // R2_COPYPEN
      [](uint32_t p, uint32_t d) { return p | ~d; },    // R2_MERGEPENNOT
      [](uint32_t p, uint32_t d) { return p | d; },     // R2_MERGEPEN
      [](uint32_t, uint32_t) { return 0xFFFFFFu; },     // R2_WHITE
  };
  HPEN pen = CreatePen(PS_SOLID, 1, P);
  HBRUSH brush = CreateSolidBrush(P);
  // The modes run from 1 to 16, so mode - 1 is the place in the table above.
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    TTestCanvas c(3, 1, D);
    SelectObject(c.DC, pen);
    SelectObject(c.DC, brush);
    SetROP2(c.DC, mode);
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 1, 0);
    SelectObject(c.DC, GetStockObject(NULL_PEN));
    // Without a pen the fill stops one short on the right and at the bottom, so this covers only
    // pixel (1, 0). Pixel 2 must keep the old colour.
    Rectangle(c.DC, 1, 0, 3, 2);  // the brush follows the mode too
    // The inverting definitions also set the top byte. GetPixel returns a COLORREF whose top byte
    // is 0, so only 24 bits are compared.
    const uint32_t want = defs[mode - 1](P, D) & 0xFFFFFF;
    EXPECT_EQ(GetPixel(c.DC, 0, 0), want) << "mode " << mode;
    EXPECT_EQ(GetPixel(c.DC, 1, 0), want) << "mode " << mode;
    EXPECT_EQ(GetPixel(c.DC, 2, 0), D) << "mode " << mode;
    // The pen and brush are used again for the next mode, so they are taken out before this canvas
    // goes.
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(GdiDraw, NotPenAndInversionsDrawnTwiceErase) {
  TShapeCanvas c(8, 8);
  Ellipse(c.DC, 1, 1, 7, 7);
  const std::string before = c.Map();
  // R2_NOT inverts what is there, under pen and brush alike. A second pass over the same pixels
  // therefore cancels the first, even where the line crosses the rectangle.
  SetROP2(c.DC, R2_NOT);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 8, 8);
    Rectangle(c.DC, 0, 2, 8, 6);
  }
  EXPECT_EQ(c.Map(), before);
  RECT r{1, 2, 7, 6};
  InvertRect(c.DC, &r);
  // Without this check an InvertRect that did nothing would pass the final comparison.
  EXPECT_NE(c.Map(), before);
  InvertRect(c.DC, &r);
  DrawFocusRect(c.DC, &r);
  DrawFocusRect(c.DC, &r);
  EXPECT_EQ(c.Map(), before);
}

TEST(GdiDraw, FocusRectangleInvertsEveryOtherFramePixel) {
  TTestCanvas c(6, 5);
  RECT r{0, 0, 6, 5};
  DrawFocusRect(c.DC, &r);
  // The marked frame pixels are those where x + y is even: (5, 1) is marked and (0, 1) is not.
  EXPECT_EQ(c.Map(BW()), Rows({"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
}

TEST(GdiDraw, BrushesHatchesAndPatternsFollowTheBrushOrigin) {
  {
    TTestCanvas c(8, 8);
    HBRUSH h = CreateHatchBrush(HS_BDIAGONAL, 0);
    SetBkColor(c.DC, Gray);
    RECT r{0, 0, 8, 8};
    FillRect(c.DC, &r, h);
    std::string want;
    for (int y = 0; y < 8; ++y) {
      // The hatch is an 8 x 8 tile whose line rises from the bottom left corner to the top right,
      // where x + y is 7. The gaps take the background colour, as the mode is still opaque.
      for (int x = 0; x < 8; ++x) want += (x + y == 7) ? '#' : 'o';
      want += '\n';
    }
    EXPECT_EQ(c.Map({{0, '#'}, {Gray, 'o'}}), want);
    // Transparent mode keeps what was under the gaps; the origin shifts the pattern.
    FillRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(c.DC, TRANSPARENT);
    SetBrushOrgEx(c.DC, 1, 0, nullptr);
    FillRect(c.DC, &r, h);
    want.clear();
    for (int y = 0; y < 8; ++y) {
      // With the origin at 1, canvas column x shows tile column x - 1. At (0, 0) the sum is -1,
      // which belongs to tile column 7, but C++ gives -1 % 8 as -1, so that pixel needs its own
      // condition.
      for (int x = 0; x < 8; ++x) want += ((x - 1 + y) % 8 == 7 || x - 1 + y == -1) ? '#' : '.';
      want += '\n';
    }
    EXPECT_EQ(c.Map(BW()), want);
    DeleteObject(h);
  }
  {
    // A monochrome pattern takes the text colour for 0 bits and the
    // background colour for 1 bits.
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pb = CreatePatternBrush(mono);
    TTestCanvas c(4, 2);
    SetTextColor(c.DC, RGB(255, 0, 0));
    SetBkColor(c.DC, RGB(0, 0, 255));
    RECT r{0, 0, 4, 2};
    FillRect(c.DC, &r, pb);
    // 0x55 is 0101 0101, so row 0 starts with a 0 bit and the text colour red; 0xAA in row 1
    // starts with the background blue.
    EXPECT_EQ(c.Map({{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}}), Rows({"rbrb", "brbr"}));
    DeleteObject(pb);
    DeleteObject(mono);
  }
  {
    // A system colour index plus one names that colour's brush.
    TTestCanvas c(2, 1);
    RECT r{0, 0, 2, 1};
    // The added one keeps colour index 0 distinct from a null brush handle.
    FillRect(c.DC, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(GetPixel(c.DC, 1, 0), GetSysColor(COLOR_HIGHLIGHT));
  }
}

TEST(GdiDraw, RegionsFillAndFrameInLogicalCoordinates) {
  TTestCanvas c(7, 6);
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 5);
  CombineRgn(a, a, b, RGN_OR);
  // Logical x now appears at device x + 1, so the region's left edge is drawn in column 1.
  SetWindowOrgEx(c.DC, -1, 0, nullptr);
  // The frame follows the joined outline, not the two rectangles. In row 3 logical column 1 is
  // black because the pixel below it, (1, 4), is outside the region.
  FrameRgn(c.DC, a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  // The frame is what the region loses when it shrinks by one pixel each way.
  EXPECT_EQ(c.Map(BW()), Rows({".####..", ".#..#..", ".#...##", ".##...#", "...####", "......."}));
  HBRUSH g = CreateSolidBrush(Gray);
  // Logical columns 2 to 5 are device columns 3 to 6. The fill covers the frame pixels drawn there
  // before.
  FillRgn(c.DC, b, g);
  EXPECT_EQ(c.Map({{0xFFFFFF, '.'}, {0, '#'}, {Gray, 'o'}}),
            Rows({".####..", ".#..#..", ".#.oooo", ".##oooo", "...oooo", "......."}));
  DeleteObject(g);
  // Wide frames; widths far beyond the region cost no more than narrow ones.
  TTestCanvas w(6, 6);
  HRGN sq = CreateRectRgn(0, 0, 6, 6);
  // The width applies to the left and right strips and the height to the top and bottom ones, so
  // the sides are two pixels thick and the other edges one.
  FrameRgn(w.DC, sq, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
  EXPECT_EQ(w.Map(BW()), Rows({"######", "##..##", "##..##", "##..##", "##..##", "######"}));
  // Adding such a width to a coordinate would overflow 32 bits. The expected result is simply the
  // whole region painted.
  FrameRgn(w.DC, sq, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), INT32_MAX, INT32_MAX);
  EXPECT_EQ(w.Map(BW()), Rows({"######", "######", "######", "######", "######", "######"}));
  DeleteObject(sq);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiDraw, PieAndArcKeepToTheirSweep) {
  TShapeCanvas c(11, 11);
  // From the rightmost point counterclockwise to the topmost: the upper-right quarter.
  Pie(c.DC, 0, 0, 11, 11, 11, 5, 5, 0);
  EXPECT_EQ(GetPixel(c.DC, 8, 2), Gray);       // inside the quarter
  EXPECT_EQ(GetPixel(c.DC, 2, 8), 0xFFFFFFu);  // opposite quarter untouched
  EXPECT_EQ(GetPixel(c.DC, 2, 2), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(c.DC, 5, 5), 0u);  // the radii meet at the centre
  EXPECT_EQ(GetPixel(c.DC, 10, 5), 0u);
  EXPECT_EQ(GetPixel(c.DC, 5, 0), 0u);
  // Clockwise the same radials give the other three quarters.
  TShapeCanvas d(11, 11);
  // Only the direction changes; the box and the two radial points are those of the first pie.
  SetArcDirection(d.DC, AD_CLOCKWISE);
  Pie(d.DC, 0, 0, 11, 11, 11, 5, 5, 0);
  EXPECT_EQ(GetPixel(d.DC, 8, 2), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.DC, 2, 8), Gray);
  // An arc draws the curve only.
  TShapeCanvas e(11, 11);
  Arc(e.DC, 0, 0, 11, 11, 11, 5, 5, 0);
  // This point is inside the same quarter that the pie filled, so white here shows that Arc uses
  // no brush.
  EXPECT_EQ(GetPixel(e.DC, 8, 2), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(e.DC, 10, 4), 0u);
  EXPECT_EQ(GetPixel(e.DC, 0, 5), 0xFFFFFFu);
}

TEST(GdiDraw, EdgesUseTheSystemColoursWithRightAndBottomOnTop) {
  TTestCanvas c(4, 4);
  // A map keeps the first entry for a repeated key, so the letters are only meaningful while these
  // system colours differ.
  const std::map<COLORREF, char> legend{{GetSysColor(COLOR_3DLIGHT), 'l'},
                                        {GetSysColor(COLOR_3DDKSHADOW), 'd'},
                                        {GetSysColor(COLOR_BTNHIGHLIGHT), 'h'},
                                        {GetSysColor(COLOR_BTNSHADOW), 's'},
                                        {GetSysColor(COLOR_BTNFACE), 'f'}};
  RECT r{0, 0, 4, 4};
  DrawEdge(c.DC, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(c.Map(legend), Rows({"llld", "lhsd", "lssd", "dddd"}));
  // A raised edge is two pixels deep, and BF_ADJUST takes both off each side: 4 - 2 * 2 leaves
  // nothing. That is why no 'f' shows in the picture although the middle was asked for.
  EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
  TTestCanvas e(4, 3, Gray);
  RECT r2{0, 0, 4, 3};
  // Only one layer and two sides are asked for. The corner they share at (0, 2) belongs to the
  // bottom edge, so it is highlighted rather than shadowed.
  DrawEdge(e.DC, &r2, BDR_SUNKENOUTER, BF_LEFT | BF_BOTTOM);
  EXPECT_EQ(e.Map({{Gray, '.'}, {GetSysColor(COLOR_BTNSHADOW), 's'}, {GetSysColor(COLOR_BTNHIGHLIGHT), 'h'}}),
            Rows({"s...", "s...", "hhhh"}));
}

TEST(GdiDraw, FrameControlsDrawTheCheckBoxCells) {
  HBITMAP boxes = LoadBitmap(0, OBM_CHECKBOXES);
  BITMAP bm;
  ASSERT_EQ(GetObject(boxes, sizeof bm, &bm), int(sizeof bm));
  // Four columns by three rows of 13-pixel cells.
  EXPECT_EQ(bm.bmWidth / 4, 13);
  EXPECT_EQ(bm.bmHeight / 3, 13);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, boxes);
  // A cell's middle is 6 pixels from its corner, so 13 + 6 is the middle of the second column or
  // row and 26 + 6 that of the third.
  const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));     // sunken outer edge
  EXPECT_EQ(GetPixel(dc, 6, 6), window);                           // unchecked inside
  EXPECT_EQ(GetPixel(dc, 13 + 6, 6), text);                        // the check mark
  EXPECT_EQ(GetPixel(dc, 26 + 6, 6), GetSysColor(COLOR_BTNFACE));  // pushed
  EXPECT_EQ(GetPixel(dc, 13 + 6, 13 + 6), text);                   // radio dot
  EXPECT_EQ(GetPixel(dc, 6, 13 + 6), window);
  // The bitmap is still selected in this DC, and a selected bitmap cannot be deleted, so the DC
  // has to go first.
  DeleteDC(dc);
  DeleteObject(boxes);

  // The radio mask is a black circle on white, one pixel smaller than its square.
  TTestCanvas c(13, 13, 0);
  RECT r{0, 0, 13, 13};
  DrawFrameControl(c.DC, &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_FLAT);
  // Both start values lie outside the expected range, so a mask without a black pixel fails the
  // checks below.
  int minX = 13, maxX = -1;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x)
      if (GetPixel(c.DC, x, y) == 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 11);
  // The canvas began black, so white in the last column shows that the mask paints its
  // surroundings as well as the circle.
  EXPECT_EQ(GetPixel(c.DC, 12, 6), 0xFFFFFFu);
}

TEST(GdiDraw, ScrollArrowsPointTheirWayAndGrowWithTheButton) {
  // Button sizes: a scroll bar's, an up-down's halves (17 x 11 beside a
  // 23-pixel edit), a combo box's; the rows of the arrow, widest first.
  struct TCase {
    int W, H;
    std::vector<int> Rows;
  } cases[] = {
      {16, 16, {7, 5, 3, 1}},
      {17, 11, {5, 3, 1}},
      {17, 21, {7, 5, 3, 1}},
      {9, 9, {3, 1}},
  };
  for (const TCase& size : cases)
    for (UINT dir : {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT}) {
      SCOPED_TRACE(std::to_string(size.W) + "x" + std::to_string(size.H) + " dir " + std::to_string(dir));
      const bool vertical = dir == DFCS_SCROLLUP || dir == DFCS_SCROLLDOWN;
      // sideways arrows are measured on the button turned a quarter
      const int w = vertical ? size.W : size.H, h = vertical ? size.H : size.W;
      TTestCanvas c(w, h);
      RECT r{0, 0, w, h};
      DrawFrameControl(c.DC, &r, DFC_SCROLL, dir);
      const COLORREF t = GetSysColor(COLOR_BTNTEXT);
      std::vector<int> widths;
      // Each pass counts the text-coloured pixels on one line across the arrow, a row for up and
      // down or a column for left and right. Lines without such pixels are skipped, so the arrow's
      // place on the button does not matter, only its shape.
      for (int i = 0; i < (vertical ? h : w); ++i) {
        int n = 0;
        for (int k = 0; k < (vertical ? w : h); ++k)
          if (GetPixel(c.DC, vertical ? k : i, vertical ? i : k) == t) ++n;
        if (n) widths.push_back(n);
      }
      // Up and left arrows meet their tip first, so a 16 x 16 button gives 1, 3, 5, 7. Reversing
      // that allows one expected list, widest first, for all four directions.
      const bool tipFirst = dir == DFCS_SCROLLUP || dir == DFCS_SCROLLLEFT;
      if (tipFirst) std::reverse(widths.begin(), widths.end());
      EXPECT_EQ(widths, size.Rows);
    }
}

TEST(GdiDraw, PathsRecordFiguresAndBecomeRegionsAndStrokes) {
  TShapeCanvas c(6, 6);
  EXPECT_FALSE(StrokePath(c.DC));  // no path yet
  BeginPath(c.DC);
  Rectangle(c.DC, 1, 1, 5, 5);
  EndPath(c.DC);
  EXPECT_EQ(c.Map(), Rows({"......", "......", "......", "......", "......", "......"}));  // recorded only
  HRGN r = PathToRegion(c.DC);
  HRGN want = CreateRectRgn(1, 1, 5, 5);
  EXPECT_TRUE(EqualRgn(r, want));
  // Turning the path into a region consumed it, so a second request has nothing to convert.
  EXPECT_EQ(PathToRegion(c.DC), nullptr);  // the path is used up
  // Strokes run along the path, ends included.
  BeginPath(c.DC);
  MoveToEx(c.DC, 1, 1, nullptr);
  LineTo(c.DC, 4, 1);
  LineTo(c.DC, 4, 4);
  // This adds the line from (4, 4) back to (1, 1), which is the diagonal through (3, 3) and (2, 2)
  // in the picture.
  CloseFigure(c.DC);
  EndPath(c.DC);
  EXPECT_TRUE(StrokePath(c.DC));
  EXPECT_EQ(c.Map(), Rows({"......", ".####.", "..#.#.", "...##.", "....#.", "......"}));
  // A path given under a window origin is kept in device coordinates.
  SetWindowOrgEx(c.DC, 2, 0, nullptr);
  BeginPath(c.DC);
  Rectangle(c.DC, 1, 1, 5, 5);
  EndPath(c.DC);
  HRGN moved = PathToRegion(c.DC);
  // Logical columns 1 to 5 under a window origin of 2 are device columns -1 to 3. The path is not
  // cut off at the bitmap's edge, so the negative column must survive.
  OffsetRgn(want, -2, 0);
  EXPECT_TRUE(EqualRgn(moved, want));
  SetWindowOrgEx(c.DC, 0, 0, nullptr);
  for (HRGN h : {r, want, moved}) DeleteObject(h);
}

TEST(GdiDraw, WidenedAndClipPathsCoverTheStroke) {
  TShapeCanvas c(6, 6);
  BeginPath(c.DC);
  const POINT p[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  Polygon(c.DC, p, 4);
  EndPath(c.DC);
  // Widening replaces the outline with the area its stroke would cover. With the one-pixel black
  // pen that is a 4 x 4 square without its 2 x 2 middle.
  ASSERT_TRUE(WidenPath(c.DC));
  HRGN ring = PathToRegion(c.DC);
  HRGN outer = CreateRectRgn(1, 1, 5, 5), inner = CreateRectRgn(2, 2, 4, 4);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  EXPECT_TRUE(EqualRgn(ring, outer));
  // Clipping to a path, then filling everything.
  BeginPath(c.DC);
  Ellipse(c.DC, 0, 0, 6, 6);
  EndPath(c.DC);
  ASSERT_TRUE(SelectClipPath(c.DC, RGN_COPY));
  RECT all{0, 0, 6, 6};
  FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(c.DC, 3, 3), 0u);
  EXPECT_EQ(GetPixel(c.DC, 0, 0), CLR_INVALID);  // clipped away
  // GetPixel refuses pixels outside the clip, so the clip has to be removed before the corner can
  // be seen to be still white.
  SelectClipRgn(c.DC, nullptr);
  EXPECT_EQ(GetPixel(c.DC, 0, 0), 0xFFFFFFu);
  // Filling a path paints its inside with the brush.
  BeginPath(c.DC);
  Rectangle(c.DC, 0, 0, 2, 2);
  EndPath(c.DC);
  FillPath(c.DC);
  // Rectangle drawn directly would put the black outline on this pixel; grey shows that FillPath
  // uses the brush and no pen.
  EXPECT_EQ(GetPixel(c.DC, 1, 1), Gray);
  for (HRGN h : {ring, outer, inner}) DeleteObject(h);
}

TEST(GdiDraw, DCPenAndBrushTakeTheirColoursFromTheDC) {
  TTestCanvas c(4, 3);
  SelectObject(c.DC, GetStockObject(DC_PEN));
  SelectObject(c.DC, GetStockObject(DC_BRUSH));
  // The colours are set after the stock objects are selected, so drawing must look them up in the
  // DC rather than fix them at selection.
  SetDCPenColor(c.DC, RGB(255, 0, 0));
  SetDCBrushColor(c.DC, RGB(0, 0, 255));
  Rectangle(c.DC, 0, 0, 4, 3);
  EXPECT_EQ(c.Map({{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}}), Rows({"rrrr", "rbbr", "rrrr"}));
}

TEST(GdiDraw, AlternateAndUserStyledPens) {
  TTestCanvas c(8, 2);
  LOGBRUSH lb{BS_SOLID, 0, 0};
  HPEN alt = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  // Two pixels on, then one off, so eight pixels read "##.##.##".
  const DWORD runs[2] = {2, 1};
  HPEN user = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, runs);
  ASSERT_NE(alt, nullptr);
  ASSERT_NE(user, nullptr);
  SetBkMode(c.DC, TRANSPARENT);
  SelectObject(c.DC, alt);
  MoveToEx(c.DC, 0, 0, nullptr);
  LineTo(c.DC, 8, 0);
  SelectObject(c.DC, user);
  MoveToEx(c.DC, 0, 1, nullptr);
  LineTo(c.DC, 8, 1);
  EXPECT_EQ(c.Map(BW()), Rows({"#.#.#.#.", "##.##.##"}));
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(alt);
  DeleteObject(user);
  // Cosmetic pens are one pixel wide; a user style needs its runs.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 0, nullptr), nullptr);
}

}  // namespace
