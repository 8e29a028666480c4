/*
 * Draws with TcxCanvas on bitmaps a few pixels wide and compares the result with pictures worked
 * out by hand, written as rows of letters. Where a picture is not enough, the tests read single
 * pixels, the canvas's font, brush and pen, or the device context itself. Most cases build a fresh
 * fixture, so a brush, clip region or origin left by one drawing cannot colour the next. The stack
 * tests also make unmatched restore calls, which must change nothing. One test replaces system
 * colours, which are shared with the whole desktop, and has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "tests/ui/foundation/cxCanvasFixture.h"
#include "ui/foundation/cxGraphics.h"

namespace {

TEST(cxCanvasFill, NoneDrawsNothingAndDefaultKeepsTheBrush) {
  TCanvasFixture f(6, 2);
  f.Cx.Brush()->SetColor(clRed);
  // clNone returns without painting and without touching the brush, which is still red afterwards.
  // That red is what clDefault paints in columns 0 and 1, while the explicit blue stays behind in
  // the brush.
  f.Cx.FillRect({0, 0, 6, 2}, clNone);
  EXPECT_EQ(f.Cx.Brush()->Color(), clRed);
  f.Cx.FillRect({0, 0, 2, 2}, clDefault);
  f.Cx.FillRect({4, 0, 6, 2}, clBlue);
  EXPECT_EQ(f.Cx.Brush()->Color(), clBlue);
  EXPECT_EQ(f.Map(Colors()), Rows({"rr..bb", "rr..bb"}));
}

TEST(cxCanvasFill, FrameStripsStayInsideTheRectangleAndCanBeExcluded) {
  TCanvasFixture f(7, 6);
  f.Cx.FrameRect({1, 1, 5, 4}, clBlack, 10);  // wider than R: paints R, no more
  EXPECT_EQ(f.Map(Colors()), Rows({".......", ".####..", ".####..", ".####..", ".......", "......."}));

  TCanvasFixture g(7, 6);
  // The left strip is column 1 and the bottom strip is row 4. The last argument removes both from
  // the clip region once they are painted, so the blue fill that follows covers everything but
  // them.
  g.Cx.FrameRect({1, 1, 6, 5}, clRed, 1, {bLeft, bBottom}, true);
  g.Cx.FillRect({0, 0, 7, 6}, clBlue);  // the frame was cut out of the clip region
  EXPECT_EQ(g.Map(Colors()), Rows({"bbbbbbb", "brbbbbb", "brbbbbb", "brbbbbb", "brrrrrb", "bbbbbbb"}));
}

TEST(cxCanvasFill, TiledBitmapKeepsItsPatternWhereverTheRectangleIs) {
  TBitmap tile;
  tile.SetPixelFormat(pf32bit);
  tile.SetSize(10, 10);
  // Every tile pixel gets its own colour: red encodes x, green encodes y, and the largest value is
  // 9 * 20 = 180, which fits a byte. The constant blue of 7 keeps tile pixels distinct from the
  // white canvas.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) tile.Canvas()->SetPixels(x, y, TColor(RGB(BYTE(x * 20), BYTE(y * 20), 7)));
  // Neither rectangle starts on a multiple of 10, and the second is 15 by 22, so tiles are cut at
  // the edges too.
  for (TRect r : {TRect{5, 5, 25, 25}, TRect{3, 7, 18, 29}}) {
    TCanvasFixture f(30, 30);
    f.Cx.FillRect(r, &tile, false);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        // The pattern is anchored at the canvas origin and not at the rectangle. The pixel at (5,
        // 5), the first of the first rectangle, must therefore show tile pixel (5, 5), RGB(100,
        // 100, 7), and not tile pixel (0, 0).
        const COLORREF expected = inside ? RGB(BYTE(x % 10 * 20), BYTE(y % 10 * 20), 7) : 0xFFFFFF;
        // Mismatches are counted so that a shifted pattern gives one failure and not hundreds.
        wrong += f.At(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << r.Left << "," << r.Top;
  }
}

TEST(cxCanvasFrame, ComplexFrameCornersGoToTheRightAndBottomStrips) {
  TCanvasFixture f(5, 4);
  // The top right and bottom left corners are where two colours meet, and both go to the second
  // colour.
  f.Cx.DrawComplexFrame({0, 0, 5, 4}, clRed, clBlue);
  EXPECT_EQ(f.Map(Colors()), Rows({"rrrrb", "r...b", "r...b", "bbbbb"}));
  TCanvasFixture g(5, 4);
  // With sides two pixels wide the top strip stops at column 3, leaving the corner to the right
  // strip. The left and bottom sides are not asked for, so columns 0 to 2 stay white below the top
  // strip.
  g.Cx.DrawComplexFrame({0, 0, 5, 4}, clRed, clBlue, {bTop, bRight}, 2);
  EXPECT_EQ(g.Map(Colors()), Rows({"rrrbb", "rrrbb", "...bb", "...bb"}));
}

TEST(cxCanvasFrame, EdgesUseTheirSystemColourPairs) {
  const int indexes[] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
  COLORREF saved[4];
  // The four colours are replaced by distinct ones because a desktop theme may give several of
  // them the same value, which would hide a swapped pair. SetSysColors acts on the whole session,
  // so the saved values must be written back; the checks in between are EXPECTs, which do not
  // leave the test early.
  for (int i = 0; i < 4; ++i) saved[i] = GetSysColor(indexes[i]);
  const COLORREF mine[] = {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250), RGB(250, 250, 0)};
  SetSysColors(4, indexes, mine);
  struct Case {
    bool sunken, outer;
    COLORREF leftTop, rightBottom;
  } cases[] = {
      {false, false, mine[0], mine[1]},  // inner raised: highlight / shadow
      {true, false, mine[2], mine[3]},   // inner sunken: dark shadow / light
      {false, true, mine[3], mine[2]},   // outer raised: light / dark shadow
      {true, true, mine[1], mine[0]},    // outer sunken: shadow / highlight
  };
  for (const Case& c : cases) {
    // A 3 by 3 edge leaves exactly one inner pixel, (1, 1), which must stay white. The corner at
    // (2, 0) belongs to the right side.
    TCanvasFixture f(3, 3);
    f.Cx.DrawEdge({0, 0, 3, 3}, c.sunken, c.outer);
    EXPECT_EQ(f.At(0, 0), c.leftTop) << c.sunken << c.outer;
    EXPECT_EQ(f.At(0, 1), c.leftTop);
    EXPECT_EQ(f.At(2, 0), c.rightBottom);
    EXPECT_EQ(f.At(2, 2), c.rightBottom);
    EXPECT_EQ(f.At(1, 1), 0xFFFFFFu);
  }
  SetSysColors(4, indexes, saved);
}

TEST(cxCanvasShapes, PieSweepsAndCoincidingRadialPoints) {
  auto pie = [](const TRect& r, int start, int sweep) {
    // The fixture lives on the heap because its Cx keeps the address of its own Canvas member,
    // which must stay valid after the lambda returns.
    auto f = std::make_unique<TCanvasFixture>(21, 21);
    f->Cx.Brush()->SetColor(clBlack);
    f->Cx.Pie(r, start, sweep);
    return f;
  };
  // A sweep of 360 must equal a plain ellipse in the same box, whatever the start angle; 30 is
  // used here.
  TCanvasFixture ellipse(21, 21);
  ellipse.Cx.Brush()->SetColor(clBlack);
  ellipse.Canvas.Ellipse(0, 0, 21, 21);
  EXPECT_EQ(pie({0, 0, 21, 21}, 30, 360)->Map(BW()), ellipse.Map(BW()));

  // GDI's own Pie draws the whole ellipse when its two radial points coincide, so a tiny sweep has
  // to be caught before that and leave the canvas blank.
  const std::string blank = TCanvasFixture(21, 21).Map(BW());
  // Both radial points of a 10-degree sweep round to one pixel of a 4 x 4 box.
  EXPECT_EQ(pie({0, 0, 4, 4}, 0, 10)->Map(BW()), blank);
  // An empty box and a zero sweep are two more cases that draw nothing.
  EXPECT_EQ(pie({0, 0, 0, 21}, 0, 90)->Map(BW()), blank);
  EXPECT_EQ(pie({0, 0, 21, 21}, 0, 0)->Map(BW()), blank);

  // Angles start at the right and run counterclockwise, so 0 to 90 covers the upper right. The
  // probes in the lower left and upper left must stay white.
  auto quarter = pie({0, 0, 21, 21}, 0, 90);  // the upper right quarter
  EXPECT_EQ(quarter->At(15, 5), 0u);
  EXPECT_EQ(quarter->At(5, 15), 0xFFFFFFu);
  EXPECT_EQ(quarter->At(5, 5), 0xFFFFFFu);
}

TEST(cxCanvasShapes, FocusRectangleOnChosenSidesOnly) {
  // Counts the changed pixels in a block whose bounds are inclusive. A focus rectangle is dotted,
  // so the tests ask whether a side has any dots and not which pixels they are.
  auto changed = [](const TCanvasFixture& f, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += f.At(x, y) != 0xFFFFFF;
    return n;
  };
  TCanvasFixture f(10, 8);
  f.Cx.DrawFocusRectEx({0, 0, 10, 8}, {bLeft, bTop});
  EXPECT_GT(changed(f, 0, 0, 9, 0), 0);  // top
  EXPECT_GT(changed(f, 0, 0, 0, 7), 0);  // left
  // The right side is checked from row 1 and the bottom from column 1, because the corners (9, 0)
  // and (0, 7) belong to the top and left sides that are drawn.
  EXPECT_EQ(changed(f, 9, 1, 9, 7), 0);  // right
  EXPECT_EQ(changed(f, 1, 7, 9, 7), 0);  // bottom
  EXPECT_EQ(changed(f, 1, 1, 8, 6), 0);

  TCanvasFixture none(10, 8);
  none.Cx.DrawFocusRectEx({0, 0, 10, 8}, {});
  EXPECT_EQ(changed(none, 0, 0, 9, 7), 0);

  TCanvasFixture excluded(10, 8);
  // Excluding a side removes its whole strip from the clip region, including the gaps between
  // dots. No pixel of column 9 may turn blue, while column 8 beside it does.
  excluded.Cx.DrawFocusRectEx({0, 0, 10, 8}, {bRight}, true);
  excluded.Cx.FillRect({0, 0, 10, 8}, clBlue);
  for (int y = 0; y < 8; ++y) EXPECT_NE(excluded.At(9, y), RGB(0, 0, 255)) << y;
  EXPECT_EQ(excluded.At(8, 4), RGB(0, 0, 255));
}

TEST(cxCanvasStacks, RestoreStateBringsBackFontBrushAndPen) {
  TCanvasFixture f(4, 4);
  f.Cx.Font()->SetName(u"Arial");
  f.Cx.Font()->SetHeight(-15);
  f.Cx.Font()->SetColor(clRed);
  f.Cx.Brush()->SetColor(clBlue);
  f.Cx.Pen()->SetWidth(2);
  f.Cx.SaveState();
  f.Cx.Font()->SetName(u"Courier New");
  f.Cx.Font()->SetColor(clLime);
  f.Cx.Brush()->SetStyle(bsClear);
  f.Cx.Pen()->SetColor(clRed);
  // Drawing makes the changed pen and brush reach the device context, so the restore has to undo
  // more than the canvas's own properties.
  f.Cx.Rectangle(0, 0, 4, 4);
  f.Cx.RestoreState();
  EXPECT_EQ(f.Cx.Font()->Name(), u"Arial");
  EXPECT_EQ(f.Cx.Font()->Height(), -15);
  EXPECT_EQ(f.Cx.Font()->Color(), clRed);
  EXPECT_EQ(f.Cx.Brush()->Color(), clBlue);
  EXPECT_EQ(f.Cx.Brush()->Style(), bsSolid);
  EXPECT_EQ(f.Cx.Pen()->Color(), clBlack);
  EXPECT_EQ(f.Cx.Pen()->Width(), 2);
  EXPECT_EQ(f.Canvas.LockCount(), 0);
}

TEST(cxCanvasStacks, SavingTakesOverWhatIsSelectedIntoTheDC) {
  TCanvasFixture f(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 200, 0));
  HGDIOBJ old = SelectObject(f.Surface.DC, pen);
  SetROP2(f.Surface.DC, R2_XORPEN);
  // SaveState reads the pen and mix mode back from the device context, so a pen selected behind
  // the canvas's back shows up in its Pen.
  f.Cx.SaveState();
  EXPECT_EQ(f.Cx.Pen()->Width(), 3);
  EXPECT_EQ(f.Cx.Pen()->Color(), TColor(RGB(0, 200, 0)));
  EXPECT_EQ(f.Cx.Pen()->Mode(), pmXor);
  f.Cx.RestoreState();
  // GDI does not delete an object that is still selected, so the old pen goes back in first.
  SelectObject(f.Surface.DC, old);
  DeleteObject(pen);

  // Objects selected straight into the DC after the canvas drew with its
  // own are taken over too, and so is a text colour set on the DC.
  TCanvasFixture g(4, 4);
  g.Cx.Font()->SetColor(clRed);
  g.Cx.Pen()->SetColor(clBlue);
  g.Cx.Brush()->SetColor(clLime);
  // The rectangle and the text measurement get the canvas's own pen, brush and font into use, so
  // the handles selected below replace them behind its back.
  g.Cx.Rectangle(0, 0, 4, 4);
  g.Cx.TextExtent(u"x");
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 100, 0));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(7, 8, 9));
  HGDIOBJ oldPen = SelectObject(g.Surface.DC, wide);
  HGDIOBJ oldBrush = SelectObject(g.Surface.DC, hatch);
  SetTextColor(g.Surface.DC, RGB(1, 2, 3));
  g.Cx.SaveState();
  EXPECT_EQ(g.Cx.Pen()->Mode(), pmCopy);
  EXPECT_EQ(g.Cx.Pen()->Width(), 4);
  EXPECT_EQ(g.Cx.Pen()->Color(), TColor(RGB(0, 100, 0)));
  EXPECT_EQ(g.Cx.Brush()->Style(), bsCross);
  EXPECT_EQ(g.Cx.Brush()->Color(), TColor(RGB(7, 8, 9)));
  EXPECT_EQ(g.Cx.Font()->Color(), TColor(RGB(1, 2, 3)));
  g.Cx.RestoreState();
  SelectObject(g.Surface.DC, oldPen);
  SelectObject(g.Surface.DC, oldBrush);
  DeleteObject(wide);
  DeleteObject(hatch);

  // The mix mode alone, with the canvas's own pen still selected.
  g.Cx.LineTo(1, 1);
  SetROP2(g.Surface.DC, R2_NOT);
  g.Cx.SaveState();
  EXPECT_EQ(g.Cx.Pen()->Mode(), pmNot);
  g.Cx.RestoreState();
}

TEST(cxCanvasStacks, ClipRegionsWithAndWithoutAnOrigin) {
  TCanvasFixture f(6, 4);
  // The origin is the viewport origin less the window origin: 5 - 1 = 4 and 7 - 1 = 6.
  SetViewportOrgEx(f.Surface.DC, 5, 7, nullptr);
  SetWindowOrgEx(f.Surface.DC, 1, 1, nullptr);
  EXPECT_EQ(f.Cx.DCOrigin(), (TPoint{4, 6}));
  // With no clip region in the device context the canvas answers with a large default rectangle of
  // 0 to 30000. By default it is shifted back by the origin (4, 6), giving -4 to 29996 and -6 to
  // 29994; passing false leaves it unshifted.
  std::unique_ptr<TcxRegion> clip(f.Cx.GetClipRegion());
  EXPECT_EQ(clip->BoundsRect(), (TRect{-4, -6, 29996, 29994}));
  clip.reset(f.Cx.GetClipRegion(false));
  EXPECT_EQ(clip->BoundsRect(), (TRect{0, 0, 30000, 30000}));
  // The origins go back to zero so that the regions and pixels below share the same coordinates.
  SetViewportOrgEx(f.Surface.DC, 0, 0, nullptr);
  SetWindowOrgEx(f.Surface.DC, 0, 0, nullptr);

  f.Cx.SaveClipRegion();
  // The regions made with new are handed over to the canvas; the test keeps no pointer to delete.
  f.Cx.SetClipRegion(new TcxRegion(1, 1, 3, 3), roSet);
  // Full visibility needs every pixel inside the clip region, so one extra column makes it false.
  // For RectVisible an overlap is enough, here the single pixel (2, 2).
  EXPECT_TRUE(f.Cx.RectFullyVisible({1, 1, 3, 3}));
  EXPECT_FALSE(f.Cx.RectFullyVisible({1, 1, 4, 3}));
  EXPECT_TRUE(f.Cx.RectVisible({2, 2, 6, 4}));
  f.Cx.SetClipRegion(new TcxRegion(4, 0, 5, 1), roAdd);
  f.Cx.SetClipRegion(new TcxRegion(2, 2, 3, 3), roSubtract);
  // The clip region is now the 2 by 2 square plus (4, 0) minus (2, 2), so four pixels turn black.
  // The red pixel painted after the restore lies outside it and shows that clipping has ended.
  f.Cx.FillRect({0, 0, 6, 4}, clBlack);
  f.Cx.RestoreClipRegion();
  f.Cx.RestoreClipRegion();  // nothing left: ignored
  f.Cx.FillRect({5, 3, 6, 4}, clRed);
  EXPECT_EQ(f.Map(Colors()), Rows({"....#.", ".##...", ".#....", ".....r"}));
}

TEST(cxCanvasStacks, NestedPaintLevelsUnwindToTheFirstTarget) {
  TCanvasFixture a(2, 2), b(2, 2), c(2, 2);
  TcxPaintCanvas paint;
  paint.EndPaint();  // unmatched: nothing
  EXPECT_EQ(paint.Counter(), 0);
  EXPECT_EQ(paint.Canvas(), nullptr);

  SetTextColor(a.Surface.DC, RGB(1, 2, 3));
  paint.BeginPaint(a.Surface.DC);
  TCanvas* levelA = paint.Canvas();
  ASSERT_NE(levelA, nullptr);
  EXPECT_EQ(levelA->Handle(), a.Surface.DC);
  EXPECT_EQ(paint.Font()->Color(), TColor(RGB(1, 2, 3)));  // mirrors the DC
  // This change is made after the first level began, so the colour read at the end proves that the
  // outermost EndPaint restores the device context.
  SetTextColor(a.Surface.DC, RGB(9, 9, 9));
  paint.BeginPaint(&b.Canvas);
  EXPECT_EQ(paint.Canvas(), &b.Canvas);
  for (int i = 0; i < 6; ++i) {  // beyond the first growth step
    paint.BeginPaint(c.Surface.DC);
    EXPECT_EQ(paint.Canvas()->Handle(), c.Surface.DC);
  }
  for (int i = 0; i < 6; ++i) paint.EndPaint();
  EXPECT_EQ(paint.Canvas(), &b.Canvas);
  paint.EndPaint();
  // The pointer is the same as before the nesting: the outer level keeps its canvas alive while
  // inner levels come and go.
  EXPECT_EQ(paint.Canvas(), levelA);
  paint.EndPaint();
  EXPECT_EQ(paint.Canvas(), nullptr);
  EXPECT_EQ(paint.Counter(), 0);
  EXPECT_EQ(GetTextColor(a.Surface.DC), RGB(1, 2, 3));  // the DC's own state is back
  // One call too many must not push the counter below zero.
  paint.EndPaint();
  EXPECT_EQ(paint.Counter(), 0);

  TcxCanvas plain(&a.Canvas);
  // SaveDC takes one lock on the canvas and RestoreDC releases it. Unmatched restores must
  // therefore not unlock, or the count would fall out of step.
  plain.RestoreDC();  // unmatched: nothing
  plain.RestoreState();
  EXPECT_EQ(a.Canvas.LockCount(), 0);
  plain.SaveDC();
  EXPECT_EQ(a.Canvas.LockCount(), 1);
  plain.RestoreDC();
  EXPECT_EQ(a.Canvas.LockCount(), 0);
}

TEST(cxCanvasShapes, InvertExcludeAndPaths) {
  TCanvasFixture f(6, 4);
  // Inverting white gives black, and the copy mode must still be plain SRCCOPY afterwards.
  f.Cx.InvertRect({1, 1, 3, 3});
  EXPECT_EQ(f.Cx.CopyMode(), DWORD(SRCCOPY));
  // Strips three pixels wide remove columns 3 to 5 on the right and rows 1 to 3 at the bottom, so
  // the red fill reaches only the first three pixels of row 0. The inverted square is protected by
  // the bottom strip.
  f.Cx.ExcludeFrameRect({0, 0, 6, 4}, 3, {bRight, bBottom});
  f.Cx.FillRect({0, 0, 6, 4}, clRed);
  EXPECT_EQ(f.Map(Colors()), Rows({"rrr...", ".##...", ".##...", "......"}));

  TCanvasFixture g(8, 6);
  // GDI turns a path into a region in device coordinates, which here would start at (3, 2). The
  // expected bounds start at (0, 0), so the canvas must shift the region back by the origin.
  SetViewportOrgEx(g.Surface.DC, 3, 2, nullptr);
  g.Cx.BeginPath();
  g.Cx.Rectangle(0, 0, 4, 3);
  g.Cx.EndPath();
  std::unique_ptr<TcxRegion> path(g.Cx.PathToRegion());
  EXPECT_EQ(path->BoundsRect(), (TRect{0, 0, 4, 3}));
}

TEST(cxCanvasShapes, DesignSelectionNestsFocusRectangles) {
  TCanvasFixture f(9, 9);
  // The width of 2 means two focus rectangles, one at the edge and one a pixel further in. Only
  // the top row of each ring is searched for dots.
  f.Cx.DrawDesignSelection({0, 0, 9, 9}, 2);
  auto ringDrawn = [&](int inset) {
    int dots = 0;
    for (int x = inset; x < 9 - inset; ++x) dots += f.At(x, inset) != 0xFFFFFF;
    return dots > 0;
  };
  EXPECT_TRUE(ringDrawn(0));
  EXPECT_TRUE(ringDrawn(1));
  EXPECT_EQ(f.At(4, 4), COLORREF(0xFFFFFF));
}

TEST(cxCanvasShapes, RegionsFillAndFrameUnlessTheColourIsNone) {
  TCanvasFixture f(6, 5);
  TcxRegion region(1, 1, 5, 4);
  f.Cx.FillRegion(&region, clNone);
  f.Cx.FrameRegion(&region, clNone);
  EXPECT_EQ(f.Map(Colors()), Rows({"......", "......", "......", "......", "......"}));
  f.Cx.DrawRegion(&region, clBlue, clRed);
  EXPECT_EQ(f.Map(Colors()), Rows({"......", ".rrrr.", ".rbbr.", ".rrrr.", "......"}));
  TCanvasFixture g(6, 5);
  // The region is 4 pixels wide and each side takes 2, so the sides meet and the middle row is
  // black from the frame alone, with no fill.
  g.Cx.DrawRegion(&region, clNone, clBlack, 2, 1);  // content left alone, sides two wide
  EXPECT_EQ(g.Map(Colors()), Rows({"......", ".####.", ".####.", ".####.", "......"}));
}

TEST(cxCanvasShapes, DefaultColourKeepsTheBrushAndTheTextColour) {
  TcxRegion region(1, 1, 5, 4);
  TCanvasFixture f(6, 5);
  f.Cx.Brush()->SetColor(clRed);
  // With no colour given, filling and framing use the current brush, red here and blue in the next
  // fixture.
  f.Cx.FillRegion(&region);
  EXPECT_EQ(f.Map(Colors()), Rows({"......", ".rrrr.", ".rrrr.", ".rrrr.", "......"}));
  TCanvasFixture g(6, 5);
  g.Cx.Brush()->SetColor(clBlue);
  g.Cx.FrameRegion(&region);
  EXPECT_EQ(g.Map(Colors()), Rows({"......", ".bbbb.", ".b..b.", ".bbbb.", "......"}));

  TCanvasFixture h(4, 3);
  h.Cx.Brush()->SetColor(clBlue);
  h.Cx.Font()->SetColor(clRed);
  TcxViewParams params;  // Color and TextColor clDefault
  h.Cx.FillRect({0, 0, 4, 3}, params);
  EXPECT_EQ(h.Map(Colors()), Rows({"bbbb", "bbbb", "bbbb"}));
  // Both ways of applying parameters must treat clDefault as leaving the setting alone, so the
  // blue brush and red text survive.
  h.Cx.SetParams(params);
  cxGraphics::SetCanvasViewParams(&h.Cx, params);
  EXPECT_EQ(h.Cx.Brush()->Color(), clBlue);
  EXPECT_EQ(h.Cx.Font()->Color(), clRed);
}

TEST(cxCanvasText, FontHeightAndAngle) {
  TCanvasFixture f(2, 2);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-20);
  // A negative height asks for a character height without internal leading, so the measured cell
  // height is at least 20. Measuring also leaves the given font's settings in the canvas's Font.
  const Integer height = f.Cx.FontHeight(&font);
  EXPECT_GE(height, 20);
  EXPECT_EQ(f.Cx.Font()->Height(), -20);
  TEXTMETRICW tm{};
  GetTextMetricsW(f.Cx.FontDC(), &tm);
  EXPECT_EQ(height, tm.tmHeight);

  // Degrees become the tenths of a degree that LOGFONT uses, so 90 gives 900. The font is also
  // restricted to TrueType, since raster fonts cannot be relied on to rotate, and its height must
  // survive the change.
  f.Cx.SetFontAngle(90);
  LOGFONTW lf{};
  ASSERT_NE(GetObjectW(f.Cx.Font()->Handle(), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(lf.lfHeight, -20);
  f.Cx.SetFontAngle(0);
  ASSERT_NE(GetObjectW(f.Cx.Font()->Handle(), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfEscapement, 0);
}

TEST(cxCanvasStacks, ParamsAndTheDormantScreenCanvas) {
  TCanvasFixture f(2, 2);
  TFont font;
  font.SetSize(17);
  TcxViewParams params{nullptr, clRed, &font, clBlue};
  f.Cx.SetParams(params);
  TcxViewParams back{};
  // Reading the parameters back returns what the canvas now holds, including a font of size 17.
  f.Cx.GetParams(back);
  EXPECT_EQ(back.Color, clRed);
  EXPECT_EQ(back.TextColor, clBlue);
  EXPECT_EQ(back.Font->Size(), 17);

  // The shared one may already be gone if another test finalized the unit.
  TcxScreenCanvas screen;
  const Integer width = screen.TextWidth(u"Wg");
  EXPECT_GT(width, 0);
  // Dormant releases the device context handle. The next measurement has to obtain one again by
  // itself and give the same width.
  screen.Dormant();
  EXPECT_FALSE(screen.Canvas()->HandleAllocated());
  EXPECT_EQ(screen.TextWidth(u"Wg"), width);
}

// A 3 x 1 glyph: red between two pixels of its transparent colour, magenta.
std::unique_ptr<TBitmap> MagentaGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  // A 24-bit bitmap has no alpha channel, so transparency rests on the magenta colour alone.
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(3, 1);
  glyph->Canvas()->SetPixels(0, 0, clFuchsia);
  glyph->Canvas()->SetPixels(1, 0, clRed);
  glyph->Canvas()->SetPixels(2, 0, clFuchsia);
  glyph->SetTransparentColor(clFuchsia);
  return glyph;
}

TEST(cxCanvasBitmaps, GlyphsShowTheBackgroundOrItsColourWhereTransparent) {
  std::unique_ptr<TBitmap> glyph = MagentaGlyph();
  TCanvasFixture f(5, 2, RGB(0, 0, 255));
  // Black never shows up in the picture: without a background colour the glyph leaves the canvas
  // visible and ignores the brush.
  f.Cx.Brush()->SetColor(clBlack);
  f.Cx.DrawGlyph(1, 0, glyph.get());                // no background: the canvas shows through
  f.Cx.DrawGlyph(1, 1, glyph.get(), true, clLime);  // the transparent colour becomes the background
  EXPECT_EQ(f.Map(Colors()), Rows({"bbrbb", "bgrgb"}));
  EXPECT_EQ(f.Cx.Brush()->Style(), bsSolid);

  // Disabled: no red is left, and the transparent pixels keep the canvas or
  // take the background colour.
  TCanvasFixture d(5, 2, RGB(0, 0, 255));
  d.Cx.DrawGlyph(1, 0, glyph.get(), false);
  d.Cx.DrawGlyph(1, 1, glyph.get(), false, clLime);
  EXPECT_EQ(d.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(d.At(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(d.At(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(d.At(3, 1), RGB(0, 255, 0));
  // The look of a disabled pixel is left open; it only must not be the original red.
  for (int y = 0; y < 2; ++y) EXPECT_NE(d.At(2, y), RGB(255, 0, 0)) << y;
  EXPECT_EQ(d.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(d.At(4, 1), RGB(0, 0, 255));
}

// clDefault as the background is the canvas's brush, enabled or not.
TEST(cxCanvasBitmaps, GlyphsOnTheDefaultBackgroundTakeTheBrush) {
  std::unique_ptr<TBitmap> glyph = MagentaGlyph();
  for (bool enabled : {true, false}) {
    TCanvasFixture f(5, 1, RGB(0, 0, 255));
    f.Cx.Brush()->SetColor(clLime);
    // The glyph covers columns 1 to 3, and its two outer pixels are transparent. They must turn
    // lime from the brush and not stay blue, and the brush must keep its colour.
    f.Cx.DrawGlyph(1, 0, glyph.get(), enabled, clDefault);
    EXPECT_EQ(f.At(1, 0), RGB(0, 255, 0)) << enabled;
    EXPECT_EQ(f.At(3, 0), RGB(0, 255, 0)) << enabled;
    EXPECT_EQ(f.Cx.Brush()->Color(), clLime) << enabled;
  }
}

TEST(cxCanvasBitmaps, ImagesOutsideTheListDrawNothing) {
  TImageList images(3, 1);
  std::unique_ptr<TBitmap> glyph = MagentaGlyph();
  images.AddMasked(glyph.get(), clFuchsia);
  TCanvasFixture f(5, 1, RGB(0, 0, 255));
  // The list holds one image, so index 0 is the only valid one. Indexes -1 and 1 and a null list
  // are ignored.
  f.Cx.DrawImage(&images, 1, 0, -1);
  f.Cx.DrawImage(&images, 1, 0, 1);
  f.Cx.DrawImage(nullptr, 1, 0, 0);
  EXPECT_EQ(f.Map(Colors()), Rows({"bbbbb"}));
  f.Cx.DrawImage(&images, 1, 0, 0);
  EXPECT_EQ(f.Map(Colors()), Rows({"bbrbb"}));
  // The DC state saved around the list's drawing is given back.
  f.Cx.FillRect({0, 0, 1, 1}, clLime);
  EXPECT_EQ(f.At(0, 0), RGB(0, 255, 0));
}

TEST(cxCanvasBitmaps, RotateBitmapMovesEveryPixel) {
  // The two values differ in every colour byte they use, and their top byte is zero.
  const uint32_t L = 0x00AA0000, R = 0x000000BB;
  struct Case {
    TcxRotationAngle angle;
    bool flip;
    int width, height;
    std::vector<uint32_t> pixels;  // top row first
  } cases[] = {
      {ra0, false, 2, 1, {L, R}},     {ra0, true, 2, 1, {L, R}},        {raPlus90, false, 1, 2, {R, L}},
      {raPlus90, true, 1, 2, {L, R}}, {raMinus90, false, 1, 2, {L, R}}, {raMinus90, true, 1, 2, {R, L}},
      {ra180, false, 2, 1, {R, L}},   {ra180, true, 2, 1, {R, L}},
  };
  for (const Case& c : cases) {
    TcxBitmap32 b(2, 1);
    b.SetBitmapColors({L, R});
    // The bitmap is rotated in place, so a quarter turn also changes its size from 2 by 1 to 1 by
    // 2.
    b.cxCanvas()->RotateBitmap(&b, c.angle, c.flip);
    EXPECT_EQ(b.Width(), c.width) << c.angle << c.flip;
    EXPECT_EQ(b.Height(), c.height) << c.angle << c.flip;
    TRGBColors got;
    zqCore::ReadBitmapPixels(b.Handle(), got, true);
    EXPECT_EQ(got, TRGBColors(c.pixels.begin(), c.pixels.end())) << c.angle << c.flip;
  }
  // A vertical flip shows on two rows.
  TcxBitmap32 tall(1, 2);
  // The final true orders the pixels from the top row down, both here and when they are read back.
  zqCore::SetBitmapPixels(tall.Handle(), {L, R}, true);
  tall.Rotate(ra0, true);
  TRGBColors got;
  zqCore::ReadBitmapPixels(tall.Handle(), got, true);
  EXPECT_EQ(got, (TRGBColors{R, L}));

  TcxBitmap32 wide(3, 2);
  zqCore::SetBitmapPixels(wide.Handle(), {1, 2, 3, 4, 5, 6}, true);
  // Each row is mirrored on its own: 1, 2, 3 becomes 3, 2, 1, and the rows keep their places.
  wide.cxCanvas()->FlipHorizontally(&wide);
  zqCore::ReadBitmapPixels(wide.Handle(), got, true);
  EXPECT_EQ(got, (TRGBColors{3, 2, 1, 6, 5, 4}));
}

}  // namespace
