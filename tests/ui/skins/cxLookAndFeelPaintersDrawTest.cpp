/*
 * Calls single drawing and geometry routines of the base look-and-feel painter, and a few of the
 * Office 2003 one, and compares the outcome with values worked out by hand. The geometry tests
 * check rects and points returned through reference arguments. The drawing tests paint a known
 * ground, call one routine and read pixels back, often as rows of characters through a colour
 * legend, so that a mismatch prints as a picture. Small painter subclasses fix a size or colour,
 * or keep an argument, where the plain painter would leave the result unknown. Colours are
 * COLORREF values with blue in the high byte, so 0x0000FF is red.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SkinsTestUtil.h"
#include "core/DateTime.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

using BaseDrawing = TPaintersTest;

// The mask drops the top byte so that the value compares directly with the six-digit literals.
// GetPixel answers CLR_INVALID for a point outside the clip or the surface, and after the mask
// that reads as white.
COLORREF Pixel(const TTestCanvas& C, int x, int y) { return GetPixel(C.DC, x, y) & 0xFFFFFF; }

// One short text per point lets a whole polyline be compared as a single string, and a failure
// then shows the coordinates.
std::string P(const TPoint& p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// The points come as base end, tip, base end. In a 9 by 9 rect the downward arrow runs 6,3 4,5
// 2,3: the base spans five columns around the middle column 4, and the tip lies two rows below it.
TEST_F(BaseDrawing, ArrowPoints) {
  struct {
    TRect R;
    TcxArrowDirection Dir;
    // With a 21 by 9 rect, true first cuts a centred 9 by 9 square starting at x = 6, so the tip's
    // x is 6 + 4 = 10 and the base runs from 8 to 12. False uses the full width, and the base
    // grows to run from 5 to 15.
    bool Proportional;
    // Zero takes the size from the rect. A size of 2 shrinks the arrow to a base from 3 to 5 with
    // the tip one row below, still centred on column 4.
    Integer Size;
    const char* Points;
  } cases[] = {
      {{0, 0, 9, 9}, adDown, false, 0, "6,3 4,5 2,3"},
      {{0, 0, 9, 9}, adUp, false, 0, "2,5 4,3 6,5"},
      {{0, 0, 9, 9}, adLeft, false, 0, "5,6 3,4 5,2"},
      {{0, 0, 9, 9}, adRight, false, 0, "3,2 5,4 3,6"},
      // A wide rect is squared first when proportional.
      {{0, 0, 21, 9}, adDown, true, 0, "12,3 10,5 8,3"},
      {{0, 0, 21, 9}, adDown, false, 0, "15,2 10,7 5,2"},
      {{0, 0, 9, 9}, adDown, false, 2, "5,4 4,5 3,4"},
  };
  for (const auto& c : cases) {
    TcxArrowPoints p;
    TcxCustomLookAndFeelPainter::CalculateArrowPoints(c.R, p, c.Dir, c.Proportional, c.Size);
    // The right side is a std::string, so the literal is compared by content and not by address.
    EXPECT_EQ(c.Points, P(p[0]) + " " + P(p[1]) + " " + P(p[2])) << c.Dir << " " << c.Proportional;
  }
}

// The grip and close button sizes are fixed so that the geometry is exact.
class TPanelPainter : public TcxCustomLookAndFeelPainter {
 public:
  // This gives the 10 by 10 grip rects expected below; the 14 by 15 close rects follow from the
  // base class.
  TSize SizeGripSize() override { return TSize{10, 10}; }
};

// The window is 100 by 100 with a one-pixel border, so its inside runs from 1 to 99. A 20-pixel
// panel at the bottom takes rows 79 to 99 and leaves the client 1 to 79; for a top corner the
// panel takes 1 to 21 and the client starts at 21. The grip lies two pixels in from the panel's
// edges at the named corner, for instance 99 - 2 = 97, and the close button goes to the other
// side.
TEST_F(BaseDrawing, PopupPanelRectsPerCorner) {
  TPanelPainter painter;
  struct {
    TzqCorner Corner;
    TRect Client, Panel, Grip, Close;
  } cases[] = {
      {coBottomRight, {1, 1, 99, 79}, {1, 79, 99, 99}, {87, 87, 97, 97}, {3, 82, 17, 97}},
      {coBottomLeft, {1, 1, 99, 79}, {1, 79, 99, 99}, {3, 87, 13, 97}, {82, 82, 96, 97}},
      {coTopRight, {1, 21, 99, 99}, {1, 1, 99, 21}, {87, 3, 97, 13}, {3, 4, 17, 19}},
      {coTopLeft, {1, 21, 99, 99}, {1, 1, 99, 21}, {3, 3, 13, 13}, {82, 4, 96, 19}},
  };
  for (const auto& c : cases) {
    // The client rect goes in as the whole window and comes back as what border and panel leave of
    // it, so it has to be set afresh for each corner.
    TRect client{0, 0, 100, 100}, panel, grip, close;
    painter.CalculatePopupPanelClientRect(client, panel, grip, close, c.Corner, TRect{1, 1, 1, 1}, TRect{0, 1, 0, 0},
                                          20, true, true);
    EXPECT_EQ(c.Client, client) << c.Corner;
    EXPECT_EQ(c.Panel, panel) << c.Corner;
    EXPECT_EQ(c.Grip, grip) << c.Corner;
    EXPECT_EQ(c.Close, close) << c.Corner;
  }
  // Without grip and close button both rects are empty; height 0 takes the
  // painter's panel size.
  TRect client{0, 0, 100, 100}, panel, grip{1, 1, 2, 2}, close{1, 1, 2, 2};
  // Grip and close go in non-empty on purpose: they can only come back empty if the routine resets
  // them when the two flags are off.
  painter.CalculatePopupPanelClientRect(client, panel, grip, close, coBottomRight, TRect{}, TRect{}, 0, false, false);
  EXPECT_EQ(TRect{}, grip);
  EXPECT_EQ(TRect{}, close);
  EXPECT_EQ(painter.PopupPanelSize(), panel.Height());
  // The panel is as high as the largest of three values, so it is never below 21. A horizontal
  // scroll bar of 17 pixels gives 17 + 3 = 20, and 21 still wins; from 19 pixels on, the scroll
  // bar decides.
  EXPECT_EQ(std::max({GetSystemMetrics(SM_CYHSCROLL) + 3, 14, 21}), painter.PopupPanelSize());
}

// The last case shows the growth: the text's 48 rows, 32 to 80, become 92. The missing 44 are
// split evenly, so the bounds go from 0..100 to -22..122, the text to 10..102, and the arrow's top
// moves from 13 to -9.
TEST_F(BaseDrawing, SchedulerNavigationButtonRects) {
  TcxCustomLookAndFeelPainter painter;  // borders (2, 6, 0, 6) next, (0, 6, 2, 6) previous; arrow 7 x 7
  struct {
    // Next mirrors the side border. The arrow is centred in the 18 columns left beside the
    // two-pixel border, so it starts at 2 + 5 = 7 for next and at 0 + 5 = 5 for previous. A
    // collapsed button centres it in the full 20 columns instead, at 6, and shrinks to the middle
    // third, rows 33 to 66.
    bool Next, Collapsed;
    Integer TextWidth;
    TRect Bounds;
    TRect WantBounds, WantText, WantArrow;
  } cases[] = {
      {true, true, 0, {0, 0, 20, 100}, {0, 33, 20, 66}, {}, {6, 46, 13, 53}},
      {true, false, 20, {0, 0, 20, 100}, {0, 0, 20, 100}, {2, 32, 20, 80}, {7, 13, 14, 20}},
      {false, false, 20, {0, 0, 20, 100}, {0, 0, 20, 100}, {0, 32, 18, 80}, {5, 13, 12, 20}},
      // Text too long for the button: everything grows by the excess.
      {true, false, 70, {0, 0, 20, 100}, {0, -22, 20, 122}, {2, 10, 20, 102}, {7, -9, 14, -2}},
  };
  for (const auto& c : cases) {
    // The routine may change the bounds, so it gets a copy of the case's rect. The text rect
    // starts non-empty so that the collapsed case proves it is cleared.
    TRect bounds = c.Bounds, text{1, 1, 1, 1}, arrow;
    painter.CalculateSchedulerNavigationButtonRects(c.Next, c.Collapsed, TSize{c.TextWidth, 10}, TSize{5, 10}, bounds,
                                                    text, arrow);
    EXPECT_EQ(c.WantBounds, bounds) << c.Next << c.Collapsed << c.TextWidth;
    EXPECT_EQ(c.WantText, text) << c.Next << c.Collapsed << c.TextWidth;
    EXPECT_EQ(c.WantArrow, arrow) << c.Next << c.Collapsed << c.TextWidth;
  }
}

// Button text lands in the rect the button's rules give: an odd height
// loses its last row and a height below 18 starts one row higher.
TEST_F(BaseDrawing, ButtonTextRows) {
  TcxCustomLookAndFeelPainter painter;
  // These are the two heights on either side of the limit: 17 is both odd and below 18, while 18
  // is neither.
  for (Integer height : {17, 18}) {
    // One surface gets the painter's button, the other the same text drawn directly into the
    // expected rect. Comparing the two keeps the test independent of the font's actual glyph
    // shapes.
    TCanvasFixtureLite button(30, height), direct(30, height);
    painter.DrawButton(&button.Cx, TRect{0, 0, 30, height}, u"Hg", cxbsNormal, false, clDefault, clDefault, false,
                       false);
    direct.Cx.FillRect(TRect{0, 0, 30, height}, clBtnFace);
    direct.Cx.Font()->SetColor(clBtnText);
    // The clear brush must be set after the face fill, so that the text adds only its glyphs and
    // no background box of its own.
    direct.Cx.Brush()->SetStyle(bsClear);
    // For height 17 the odd last row goes first, giving 0..16, and the top then moves up to -1.
    // For height 18 the rect stays as it is.
    const TRect text = height == 17 ? TRect{0, -1, 30, 16} : TRect{0, 0, 30, 18};
    direct.Cx.DrawTexT(
        u"Hg", text,
        cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfShowPrefix | cxGraphics::tfSingleLine);
    const std::map<COLORREF, char> legend{{ColorToRGB(clBtnFace), '.'}, {ColorToRGB(clBtnText), '#'}};
    EXPECT_EQ(direct.Surface.Map(legend), button.Surface.Map(legend)) << height;
    // Two blank buttons would also be equal, so at least one pixel must differ from the face
    // colour.
    EXPECT_NE(std::string::npos, button.Surface.Map(legend).find_first_not_of(".\n")) << height;
  }
  // No caption, no text.
  TCanvasFixtureLite empty(30, 17);
  painter.DrawButton(&empty.Cx, TRect{0, 0, 30, 17}, u"", cxbsNormal, false, clDefault, clDefault, false, false);
  // Map writes '?' for a colour missing from its legend. With only the face colour listed, finding
  // none means the whole button is plain face.
  EXPECT_EQ(std::string::npos, empty.Surface.Map({{ColorToRGB(clBtnFace), '.'}}).find('?'));
}

TEST_F(BaseDrawing, CheckButtonMarks) {
  TcxCustomLookAndFeelPainter painter;
  // The legend is keyed by colour, so system colours with equal values would share one entry and
  // the marks could not be told apart. Green is the canvas ground and stands for pixels the
  // painter left alone.
  const std::map<COLORREF, char> legend{{ColorToRGB(clWindow), '.'},
                                        {ColorToRGB(clBtnFace), ','},
                                        {ColorToRGB(clGrayText), 'g'},
                                        {ColorToRGB(clBtnText), '#'},
                                        {0x00FF00, ' '}};
  auto draw = [&](TcxButtonState AState, TcxCheckBoxState ACheck) {
    TTestCanvas canvas(13, 13, 0x00FF00);
    TCanvas c;
    c.SetHandle(canvas.DC);
    TcxCanvas cx(&c);
    painter.DrawCheckButton(&cx, TRect{0, 0, 13, 13}, AState, ACheck);
    // The handle is taken away before the canvas objects go out of scope, so that the TCanvas no
    // longer refers to the test canvas's DC when it is destroyed.
    c.SetHandle(nullptr);
    return canvas.Map(legend);
  };
  // The grayed state shows no mark: a 9 by 9 window-coloured square, with a ring two pixels wide
  // around it that stays untouched because the base painter draws no frame there.
  EXPECT_EQ(Rows({"             ", "             ", "  .........  ", "  .........  ", "  .........  ", "  .........  ",
                  "  .........  ", "  .........  ", "  .........  ", "  .........  ", "  .........  ", "             ",
                  "             "}),
            draw(cxbsNormal, cbsGrayed));
  const std::string checked = draw(cxbsNormal, cbsChecked), disabled = draw(cxbsDisabled, cbsChecked);
  // Without this check the comparison below could pass with two pictures that both lack a mark.
  EXPECT_NE(std::string::npos, checked.find('#'));
  EXPECT_EQ(std::string::npos, disabled.find('#'));
  // The same mark, grey on the face colour.
  std::string expected = checked;
  // Both replacements are made in one pass over the enabled picture: the mark turns from button
  // text to grey text and the square from window to face colour. Everything else has to match
  // exactly.
  for (char& ch : expected) ch = ch == '#' ? 'g' : ch == '.' ? ',' : ch;
  EXPECT_EQ(expected, disabled);
}

// A record's caption and content are filled inside the frame drawn first,
// and the canvas clip is the caller's again afterwards.
TEST_F(BaseDrawing, RecordCaptionAndContentKeepTheirFrame) {
  TcxCustomLookAndFeelPainter base;
  TcxOffice11LookAndFeelPainter office;
  const COLORREF shadow = COLORREF(ColorToRGB(clBtnShadow));
  const struct {
    const char* Name;
    // The callbacks capture the two painters by reference, which is sound because both are
    // declared before the table and outlive the loop.
    std::function<void(TcxCanvas*)> Draw;
    COLORREF Left, Right;  // the frame's left column and the right one
  } cases[] = {
      {"caption",
       [&](TcxCanvas* cv) {
         base.LayoutViewDrawRecordCaption(cv, TRect{0, 0, 8, 6}, cxgpTop, cxbsNormal);
       },
       shadow, shadow},
      {"content framed left only",
       [&](TcxCanvas* cv) {
         // Only the left side is framed, so the right column shows the content's own face colour,
         // where the caption cases show the shadow.
         base.LayoutViewDrawRecordContent(cv, TRect{0, 0, 8, 6}, cxgpTop, cxbsNormal, TcxBorders{bLeft});
       },
       shadow, COLORREF(ColorToRGB(clBtnFace))},
      {"Office 2003 caption",
       [&](TcxCanvas* cv) {
         office.LayoutViewDrawRecordCaption(cv, TRect{0, 0, 8, 6}, cxgpTop, cxbsNormal);
       },
       shadow, shadow},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite f(8, 6);
    f.Cx.FillRect(TRect{0, 0, 8, 6}, clWhite);
    c.Draw(&f.Cx);
    EXPECT_EQ(c.Left, Pixel(f.Surface, 0, 3)) << c.Name;
    EXPECT_EQ(c.Right, Pixel(f.Surface, 7, 3)) << c.Name;
    // The middle must differ from the frame, otherwise a routine that flooded the whole rect with
    // the shadow colour would pass the two checks above.
    EXPECT_NE(c.Left, Pixel(f.Surface, 3, 3)) << c.Name;
    // This second fill can reach column 0 only if the routine has widened the clip again; a clip
    // still narrowed to the inside would keep the white off the frame.
    f.Cx.FillRect(TRect{0, 0, 8, 6}, clWhite);
    EXPECT_EQ(0xFFFFFFu, Pixel(f.Surface, 0, 3)) << c.Name;
  }
}

// A painter with a sorting mark of a chosen size.
class TSortingPainter : public TcxCustomLookAndFeelPainter {
 public:
  explicit TSortingPainter(TPoint ASize) : FSize(ASize) {}
  TPoint SortingMarkSize() override { return FSize; }

 private:
  TPoint FSize;
};

TEST_F(BaseDrawing, SortingArrowsAndMonthArrows) {
  // The two colours passed as light and dark are red and blue, strong enough to tell which
  // polyline painted a pixel. L marks the light one and D the dark one.
  const std::map<COLORREF, char> legend{{0xFFFFFF, '.'}, {0x0000FF, 'L'}, {0xFF0000, 'D'}};
  // The mark is centred in the 11 by 9 rect: 7 by 6 starts at column (11 - 7) / 2 = 2 and row (9 -
  // 6) / 2 = 1, and a width of 8 starts at column 1.
  auto sorting = [&](TPoint ASize, bool AAscending) {
    TSortingPainter painter(ASize);
    TCanvasFixtureLite f(11, 9);
    painter.DrawSortingArrow(&f.Cx, TRect{0, 0, 11, 9}, AAscending, TColor(0x0000FF), TColor(0xFF0000));
    return f.Surface.Map(legend);
  };
  // Light right edge, up to the apex and back down to the base's end, and
  // (ascending) base; dark left edge; an even width leans the apex one
  // column left.
  EXPECT_EQ(Rows({"...........", ".....D.....", "....D.L....", "....D.LL...", "...D...L...", "...D...LL..",
                  "..DLLLLLL..", "...........", "..........."}),
            sorting(TPoint{7, 6}, true));
  // Pointing down, the base is the top edge and belongs to the dark side, whereas the ascending
  // mark's base at the bottom is light.
  EXPECT_EQ(Rows({"...........", "..DDDDDDD..", "...D...LL..", "...D...L...", "....D.LL...", "....D.L....",
                  ".....D.....", "...........", "..........."}),
            sorting(TPoint{7, 6}, false));
  EXPECT_EQ(Rows({"...........", "....DL.....", "...DD.L....", "...D..LL...", "..DD...L...", "..D....LL..",
                  ".DDLLLLLL..", "...........", "..........."}),
            sorting(TPoint{8, 6}, true));

  TcxCustomLookAndFeelPainter painter;
  TCanvasFixtureLite f(20, 10);
  painter.DrawMonthHeaderArrows(&f.Cx, TRect{0, 0, 20, 10}, TColor(0), 5, haBoth);
  // Each arrow is four columns wide and seven rows high, with columns of 1, 3, 5 and 7 pixels from
  // tip to base. The left tip is at column 1 and the right tip at 19, the last column of the rect.
  EXPECT_EQ(Rows({"....................", "....#...........#...", "...##...........##..", "..###...........###.",
                  ".####...........####", "..###...........###.", "...##...........##..", "....#...........#...",
                  "....................", "...................."}),
            f.Surface.Map(BW()));
}

TEST_F(BaseDrawing, SplitterDashes) {
  TcxCustomLookAndFeelPainter painter;  // outer clBtnShadow, inner white, 2 pixels across
  SetSysColor(COLOR_BTNSHADOW, 0x808080);
  TTestCanvas canvas(30, 4, 0x00FF00);
  TCanvas c;
  c.SetHandle(canvas.DC);
  TcxCanvas cx(&c);
  painter.DrawSplitter(&cx, TRect{0, 0, 30, 4}, false, false, true);
  c.SetHandle(nullptr);
  // The two-pixel bar takes the middle rows 1 and 2 of 4. The light row is the dark row moved one
  // pixel to the right, so its first pixel stays ground and its last run is cut by the rect's edge
  // from ten pixels to nine.
  EXPECT_EQ(Rows({"                              ", "########## ## ## ## ##########", " ,,,,,,,,,, ,, ,, ,, ,,,,,,,,,",
                  "                              "}),
            canvas.Map({{0x00FF00, ' '}, {0x808080, '#'}, {0xFFFFFF, ','}}));
}

TEST_F(BaseDrawing, ClockAtThreeOClock) {
  TcxCustomLookAndFeelPainter painter;
  TTestCanvas canvas(44, 44, 0x00FF00);
  TCanvas c;
  c.SetHandle(canvas.DC);
  TcxCanvas cx(&c);
  painter.DrawClock(&cx, TRect{0, 0, 44, 44}, EncodeTime(3, 0, 0, 0), clWhite);
  c.SetHandle(nullptr);
  // The picture is saved before the pixel checks, so it is there to look at when one of them
  // fails.
  SavePng(canvas, "base-clock-0300");
  // The centre of the 44-pixel square is 22, and a radius of 20 leaves two pixels around the dial
  // for the thickness of the marks.
  const int ccx = 22, ccy = 22;  // radius 20
  const COLORREF hand = 0x808000;
  EXPECT_EQ(hand, Pixel(canvas, ccx + 12, ccy));  // hour hand right
  // This point lies opposite the hour hand, so white here shows that the hand does not run through
  // the centre to the other side.
  EXPECT_EQ(0xFFFFFFu, Pixel(canvas, ccx - 8, ccy));
  // At zero seconds the second hand points up as well and lies over the middle column, so the
  // minute hand is read one column to the left of it.
  EXPECT_EQ(hand, Pixel(canvas, ccx - 1, ccy - 10));   // minute hand up
  EXPECT_EQ(0x0000FFu, Pixel(canvas, ccx, ccy - 15));  // under the second hand
  EXPECT_EQ(0xFFFFFFu, Pixel(canvas, ccx, ccy + 8));
  EXPECT_EQ(0xFFFFFFu, Pixel(canvas, ccx + 17, ccy));  // the hour hand is short
  // The twelve marks survive the background: the one at three o'clock.
  EXPECT_EQ(hand, Pixel(canvas, ccx + 20, ccy));
  // The mark is shaded: a bright pixel at its upper left, the hand colour in the middle and the
  // button text colour at its lower right.
  EXPECT_EQ(0xFFFF00u, Pixel(canvas, ccx + 19, ccy - 1));
  EXPECT_EQ(ColorToRGB(clBtnText), Pixel(canvas, ccx + 21, ccy + 1));
}

// The system grip covers its whole square; the Office-2003 dots leave the
// background between them, which must not turn with the grip.
TEST_F(BaseDrawing, SizeGripKeepsTheBackgroundInEveryCorner) {
  TcxCustomLookAndFeelPainter base;
  TcxOffice11LookAndFeelPainter office;
  const int W = 14, H = 14;
  // Each pixel gets a colour of its own: on a 14 by 14 square red and green stay at or below 122,
  // so nothing wraps, and the fixed blue keeps them all apart from the plain green ground. A
  // background that was mirrored along with the grip would therefore show up at once.
  auto background = [](int x, int y) { return COLORREF(RGB(x * 9 + 3, y * 9 + 5, 201)); };
  TcxCustomLookAndFeelPainter* const painters[] = {&base, &office};
  for (TcxCustomLookAndFeelPainter* painter : painters) {
    SCOPED_TRACE(painter == &base ? "base" : "Office-2003");
    // What the grip draws over a plain background.
    TTestCanvas plain(W, H, 0x00FF00);
    {
      TCanvas c;
      c.SetHandle(plain.DC);
      TcxCanvas cx(&c);
      // The unturned grip, as it looks in the bottom right corner, is taken from the inner
      // routine. The other three corners are checked against mirrored reads of this one picture.
      painter->DoDrawSizeGrip(&cx, TRect{0, 0, W, H});
      c.SetHandle(nullptr);
    }
    for (TzqCorner corner : {coBottomRight, coTopRight, coTopLeft, coBottomLeft}) {
      TTestCanvas canvas(W, H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) SetPixel(canvas.DC, x, y, background(x, y));
      TCanvas c;
      c.SetHandle(canvas.DC);
      TcxCanvas cx(&c);
      // The background colour is clNone, so the routine has no colour to fill with and whatever
      // lies between the dots must come through.
      painter->DrawSizeGrip(&cx, TRect{0, 0, W, H}, clNone, corner);
      c.SetHandle(nullptr);
      int drawn = 0, kept = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const bool flipX = corner == coTopLeft || corner == coBottomLeft;
          const bool flipY = corner == coTopLeft || corner == coTopRight;
          // Mirroring reads from the far side: in a left corner x = 0 takes column 13 of the plain
          // picture, and in a top corner y = 0 takes row 13.
          const COLORREF grip = Pixel(plain, flipX ? W - 1 - x : x, flipY ? H - 1 - y : y);
          const COLORREF want = grip == 0x00FF00 ? background(x, y) : grip;
          drawn += grip != 0x00FF00;
          kept += grip == 0x00FF00;
          EXPECT_EQ(want, Pixel(canvas, x, y)) << corner << " " << x << "," << y;
        }
      // The pixel comparison alone would also pass for a grip that paints nothing, so some pixels
      // must have been drawn. The Office painter must in addition leave some gaps, or its
      // background would go untested.
      EXPECT_GT(drawn, 0);
      if (painter == &office) {
        EXPECT_GT(kept, 0);
      }
    }
  }
}

TEST_F(BaseDrawing, EditPopupBorderShrinksTheRect) {
  TcxCustomLookAndFeelPainter painter;
  struct {
    TcxEditPopupBorderStyle Style;
    bool ClientEdge;
    Integer Inset;
  } cases[] = {{epbsDefault, false, 1}, {epbsSingle, false, 1}, {epbsFlat, false, 2}, {epbsFrame3D, true, 4}};
  for (const auto& c : cases) {
    TCanvasFixtureLite f(20, 20);
    // The rect is both input and output: it goes in as the window and comes back as the room
    // inside the border.
    TRect r{0, 0, 20, 20};
    painter.DrawEditPopupWindowBorder(&f.Cx, r, c.Style, c.ClientEdge);
    // An inset of 4 turns 0..20 into 4..16 on both axes. The parentheses around the TRect are
    // needed because the macro would otherwise split its braces at the commas.
    EXPECT_EQ((TRect{c.Inset, c.Inset, 20 - c.Inset, 20 - c.Inset}), r) << c.Style;
    // The default style takes its one pixel off the rect but paints nothing, so the surface stays
    // white throughout; the other styles must colour at least the corner.
    if (c.Style == epbsDefault)
      EXPECT_EQ(std::string::npos, f.Surface.Map({{0xFFFFFF, '.'}}).find('?'));
    else
      EXPECT_NE(0xFFFFFFu, Pixel(f.Surface, 0, 0)) << c.Style;
  }
}

TEST_F(BaseDrawing, InvertedProgressTextRestoresWhenDrawnTwice) {
  TcxCustomLookAndFeelPainter painter;  // the filled area's colour is clDefault: exclusive-or
  TTestCanvas canvas(60, 20);
  // Dark blue lies under the left half and white under the right, so the 50 % text crosses two
  // grounds and has to invert each of them.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) SetPixel(canvas.DC, x, y, x < 30 ? RGB(0, 0, 128) : RGB(255, 255, 255));
  auto snapshot = [&] {
    std::vector<COLORREF> px;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) px.push_back(Pixel(canvas, x, y));
    return px;
  };
  const auto before = snapshot();
  TCanvas c;
  c.SetHandle(canvas.DC);
  TcxCanvas cx(&c);
  const TRect text{2, 2, 58, 18};
  painter.DrawProgressBarText(&cx, false, false, u"50 %", text, TRect{0, 0, 60, 20}, TRect{0, 0, 30, 20}, clDefault);
  const auto once = snapshot();
  int changed = 0;
  // The snapshot is row by row without separators, so index k is column k % 60 of row k / 60.
  for (size_t k = 0; k < once.size(); ++k)
    if (once[k] != before[k]) {
      ++changed;
      const int x = int(k % 60), y = int(k / 60);
      EXPECT_TRUE(x >= text.Left && x < text.Right && y >= text.Top && y < text.Bottom) << x << "," << y;
    }
  EXPECT_GT(changed, 0);
  // Where a glyph is solid the pixel shows the inverse of what lay under it.
  int inverted = 0;
  // The exact inverse turns white into 0x000000 and the dark blue 0x800000 into 0x7FFFFF; the mask
  // removes the bits that ~ sets in the top byte.
  for (size_t k = 0; k < once.size(); ++k) inverted += once[k] == (~before[k] & 0xFFFFFF);
  EXPECT_GT(inverted, 0);
  // Exclusive-or with the same glyphs undoes itself, since a ^ m ^ m is a. That holds only if
  // text, rects and clip are exactly those of the first call.
  painter.DrawProgressBarText(&cx, false, false, u"50 %", text, TRect{0, 0, 60, 20}, TRect{0, 0, 30, 20}, clDefault);
  c.SetHandle(nullptr);
  EXPECT_EQ(before, snapshot());
}

// A painter with its own colours for text over and beside the chunk.
class TTwoColourProgressPainter : public TcxCustomLookAndFeelPainter {
 public:
  // Red over the chunk and blue beside it are absent from the white ground, so each text pixel
  // tells which of the two passes drew it.
  TColor ProgressBarTextColorEx(bool AIsFilledArea) override { return AIsFilledArea ? clRed : clBlue; }
};

TEST_F(BaseDrawing, ProgressTextTakesTheChunksColourOverTheChunkOnly) {
  TTwoColourProgressPainter painter;
  // With clDefault the expected colours are the override's; an explicit colour is used for the
  // solid case.
  auto draw = [&](bool ASolid, TRect AChunk, TColor ATextColor) {
    TCanvasFixtureLite f(60, 20);
    f.Cx.FillRect(TRect{0, 0, 60, 20}, clWhite);
    painter.DrawProgressBarText(&f.Cx, false, ASolid, u"WWWWWW", TRect{2, 2, 58, 18}, TRect{0, 0, 60, 20}, AChunk,
                                ATextColor);
    return f.Surface.Map({{0xFFFFFF, '.'}, {0x0000FF, 'r'}, {0xFF0000, 'b'}, {0x00FF00, 'g'}});
  };
  // The chunk covers the left half: red text there, blue text beside it.
  const std::string split = draw(false, TRect{0, 0, 30, 20}, clDefault);
  bool redLeft = true, blueRight = true;
  for (size_t k = 0; k < split.size(); ++k) {
    // A map row is 60 characters and a line break, so the width to divide by is 61. With 60 the
    // columns would drift by one on every row.
    const int x = int(k % 61);
    if (split[k] == 'r') redLeft = redLeft && x < 30;
    if (split[k] == 'b') blueRight = blueRight && x >= 30;
  }
  EXPECT_TRUE(redLeft && blueRight) << split;
  // The two flags start out true and stay so if no text is drawn at all, so both colours must also
  // be present.
  EXPECT_NE(std::string::npos, split.find('r'));
  EXPECT_NE(std::string::npos, split.find('b'));
  // Without an overlap the text is drawn once beside the chunk; solid text
  // takes the colour given.
  EXPECT_EQ(std::string::npos, draw(false, TRect{0, 0, 0, 0}, clDefault).find('r'));
  const std::string solid = draw(true, TRect{0, 0, 30, 20}, clLime);
  EXPECT_NE(std::string::npos, solid.find('g'));
  // Solid text is drawn in one colour even though the chunk covers the left half, so neither of
  // the override's colours may appear.
  EXPECT_EQ(std::string::npos, solid.find_first_of("rb"));
}

// Turned text lies inside its rect and runs down it: vertical progress text
// starts at the rect's right edge, a navigation button's text is turned a
// quarter in the button's symbol colour.
TEST_F(BaseDrawing, TurnedTextRunsDownInsideItsRect) {
  TcxCustomLookAndFeelPainter painter;
  // The shadow is fixed to the grey that the disabled case expects as its ink.
  SetSysColor(COLOR_BTNSHADOW, 0x808080);
  const struct {
    // The name is printed with each failure, since all cases share the same checks.
    const char* Name;
    TRect Text;
    COLORREF Ink;
    std::function<void(TcxCanvas*, const TRect&)> Draw;
  } cases[] = {
      {"vertical progress text",
       {10, 5, 34, 95},
       0x0000FF,
       [&](TcxCanvas* cv, const TRect& r) {
         painter.DrawProgressBarText(cv, true, true, u"Progress", r, TRect{0, 0, 40, 100}, TRect{}, clRed);
       }},
      {"navigation button text",
       {10, 20, 34, 95},
       0x000000,
       [&](TcxCanvas* cv, const TRect& r) {
         painter.DrawSchedulerNavigationButton(cv, TRect{0, 0, 40, 100}, true, cxbsNormal, u"Progress", r, TRect{});
       }},
      {"disabled navigation button text",
       {10, 20, 34, 95},
       0x808080,
       [&](TcxCanvas* cv, const TRect& r) {
         painter.DrawSchedulerNavigationButton(cv, TRect{0, 0, 40, 100}, true, cxbsDisabled, u"Progress", r, TRect{});
       }},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite f(40, 100);
    f.Cx.FillRect(TRect{0, 0, 40, 100}, clWhite);
    c.Draw(&f.Cx, c.Text);
    // Inside the button's frames, which share the disabled text's colour.
    int left = 40, right = -1, top = 100, bottom = -1;
    for (int y = 3; y < 97; ++y)
      for (int x = 3; x < 37; ++x) {
        // Only pixels of the exact ink colour count. The extremes start inverted, left at 40 and
        // right at -1, so the first hit sets all four of them.
        if (Pixel(f.Surface, x, y) != c.Ink) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    // Without any ink, right is still -1 and the limits below would mean nothing, so the test
    // stops here.
    ASSERT_GE(right, 0) << c.Name;
    EXPECT_GE(left, c.Text.Left) << c.Name;
    EXPECT_LT(right, c.Text.Right) << c.Name;
    EXPECT_GE(top, c.Text.Top) << c.Name;
    EXPECT_LT(bottom, c.Text.Bottom) << c.Name;
    // The inked box must be more than twice as high as it is wide, which the word written
    // horizontally would not be.
    EXPECT_GT(bottom - top, 2 * (right - left)) << c.Name;
  }
}

// A popup that reserves a 20-pixel band below its client area inside a
// 2-pixel border.
LRESULT BandWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCALCSIZE) {
    // For WM_NCCALCSIZE, lp points to a plain RECT when wp is zero and to an NCCALCSIZE_PARAMS
    // otherwise, where rgrc[0] is the proposed window rect. Shrinking that rect in place is what
    // sets the client area.
    RECT* r = reinterpret_cast<RECT*>(lp);
    if (wp) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
    r->Left += 2;
    r->Top += 2;
    r->Right -= 2;
    // The bottom loses the 20-pixel band and the two-pixel border. For the 120 by 80 popup below,
    // the client area becomes columns 2 to 118 and rows 2 to 58.
    r->Bottom -= 22;
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

TEST_F(BaseDrawing, PopupNCPanelPaintsTheNonClientBand) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = BandWindowProc;
  wc.lpszClassName = u"SkinsBandPopup";
  // The class must be registered before the window is created, because its procedure already has
  // to answer WM_NCCALCSIZE during creation.
  RegisterClass(&wc);
  HWND popup =
      CreateWindowEx(0, u"SkinsBandPopup", u"", WS_POPUP | WS_VISIBLE, 100, 50, 120, 80, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, popup);
  TPanelPainter painter;
  // These rects are in screen coordinates, hence the popup's origin 100, 50 in each term. Relative
  // to the window the close button is at 4, 60 and the grip at 106, 66, which is where the pixel
  // loops below look.
  const TRect close = Bounds(100 + 4, 50 + 80 - 20, 14, 15), grip = Bounds(100 + 120 - 14, 50 + 80 - 14, 10, 10);
  painter.DrawPopupNCPanel(popup, false, false, coBottomRight, close, grip, TColor(0x0000FF));

  // The window DC covers the non-client area too and has its origin at the window's corner, so the
  // points read here carry no 100, 50 offset.
  HDC dc = GetWindowDC(popup);
  auto at = [&](int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; };
  EXPECT_EQ(0x0000FFu, at(0, 0));  // the border, two pixels wide
  EXPECT_EQ(0x0000FFu, at(1, 40));
  EXPECT_EQ(0x0000FFu, at(119, 79));
  // The band begins where the client area ends, at row 80 - 22 = 58.
  EXPECT_EQ(0x0000FFu, at(60, 58));              // the band's one-pixel line on its client side
  EXPECT_EQ(ColorToRGB(clBtnFace), at(60, 65));  // the band's face
  // The close button and the grip drew inside their rects.
  int closePixels = 0, gripPixels = 0;
  for (int y = 60; y < 75; ++y)
    for (int x = 4; x < 18; ++x) closePixels += at(x, y) != ColorToRGB(clBtnFace);
  for (int y = 66; y < 76; ++y)
    for (int x = 106; x < 116; ++x) gripPixels += at(x, y) != ColorToRGB(clBtnFace);
  EXPECT_GT(closePixels, 0);
  EXPECT_GT(gripPixels, 0);
  TTestCanvas shot(120, 80);
  // The copy has to be taken while the window DC is still held and the popup still exists.
  BitBlt(shot.DC, 0, 0, 120, 80, dc, 0, 0, SRCCOPY);
  SavePng(shot, "base-popup-nc-panel");
  ReleaseDC(popup, dc);
  // The window goes before its class, since a class cannot be unregistered while one of its
  // windows is left.
  DestroyWindow(popup);
  UnregisterClass(u"SkinsBandPopup", 0);
}

// A painter whose buttons have a one-pixel red frame.
class TFramedButtonPainter : public TcxCustomLookAndFeelPainter {
 public:
  // The size and the drawn frame have to agree: the inside of the button starts one pixel in, just
  // where FrameRect stops.
  Integer ButtonBorderSize(TcxButtonState) override { return 1; }
  void DrawButtonBorder(TcxCanvas* ACanvas, TRect R, TcxButtonState) override { ACanvas->FrameRect(R, clRed); }
};

TEST_F(BaseDrawing, TurnedExpandButtonKeepsItsFrameAndTurnsTheChevrons) {
  TFramedButtonPainter painter;
  const COLORREF symbol = GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF;
  // Two quarter turns, a half turn and none cover both the swapped and the unswapped glyph size.
  for (TcxRotationAngle angle : {ra0, raPlus90, raMinus90, ra180}) {
    TCanvasFixtureLite f(16, 16);
    painter.DrawExpandButtonEx(&f.Cx, TRect{0, 0, 16, 16}, cxbsNormal, true, angle);
    int frame = 0, left = 16, right = -1, top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const COLORREF c = Pixel(f.Surface, x, y);
        // Corners satisfy two of the conditions but are counted once.
        if (x == 0 || y == 0 || x == 15 || y == 15) frame += c == 0x0000FF;
        if (c != symbol) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    // A 16 by 16 button has 4 * 16 - 4 = 60 edge pixels, so a complete red frame is required for
    // every angle.
    EXPECT_EQ(60, frame) << angle;
    // Upright the two chevrons are 7 wide and 8 high; turned a quarter, 8 by 7.
    const bool turned = angle == raPlus90 || angle == raMinus90;
    // The box is measured from the symbol-coloured pixels inclusively, hence the + 1. A quarter
    // turn swaps width and height, and a half turn keeps them.
    EXPECT_EQ(turned ? 8 : 7, right - left + 1) << angle;
    EXPECT_EQ(turned ? 7 : 8, bottom - top + 1) << angle;
  }
}

// The canvas as rows of characters: '#' for black, 'r' for red, '.' for
// white, '?' else.
std::string GlyphRows(const TTestCanvas& C, int W, int H) {
  std::string s;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const COLORREF c = Pixel(C, x, y);
      // The '?' also serves as an expected value: the message box's frame is checked only for
      // being none of the three known colours.
      s += c == 0 ? '#' : c == 0x0000FF ? 'r' : c == 0xFFFFFF ? '.' : '?';
    }
    s += '\n';
  }
  return s;
}

TEST_F(BaseDrawing, SmallGlyphsSitWhereTheirGeometrySays) {
  TcxCustomLookAndFeelPainter painter;
  struct {
    const char* Glyph;
    // The canvas may be smaller than the rect handed to the routine. The arrow gets a 10 by 10
    // rect on 8 rows and the cross a 16 by 16 rect on 14 by 13, and only the part on the canvas is
    // compared.
    int W, H;
    std::function<void(TcxCanvas*)> Draw;
    const char* Rows;
  } cases[] = {
      {"arrow triangle", 10, 8,
       [&](TcxCanvas* cv) {
         painter.FillArrowTriangle(cv, TRect{0, 0, 10, 10}, clBlack);
       },
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..#####...\n"
       "...###....\n"
       "....#.....\n"
       "..........\n"},
      {"plus", 9, 9,
       [&](TcxCanvas* cv) {
         painter.DrawPlusMinusGlyph(cv, TRect{0, 0, 9, 9}, clBlack, false);
       },
       ".........\n"
       ".........\n"
       "....#....\n"
       "....#....\n"
       "..#####..\n"
       "....#....\n"
       "....#....\n"
       ".........\n"
       ".........\n"},
      {"cross", 14, 13,
       [&](TcxCanvas* cv) {
         painter.DrawButtonCross(cv, TRect{0, 0, 16, 16}, clBlack, cxbsNormal);
       },
       "..............\n"
       "..............\n"
       "..............\n"
       "..............\n"
       "....##....##..\n"
       ".....##..##...\n"
       "......####....\n"
       ".......##.....\n"
       "......####....\n"
       ".....##..##...\n"
       "....##....##..\n"
       "..............\n"
       "..............\n"},
      {"customization mark", 12, 14,
       [&](TcxCanvas* cv) {
         painter.DrawIndicatorCustomizationMark(cv, TRect{0, 0, 12, 15}, clBlack);
       },
       "............\n"
       "............\n"
       "............\n"
       "...#.####...\n"
       "............\n"
       ".....####...\n"
       "............\n"
       "...#.####...\n"
       "............\n"
       ".....####...\n"
       "............\n"
       "...#.####...\n"
       "............\n"
       "............\n"},
      {"label line", 6, 4,
       [&](TcxCanvas* cv) {
         painter.DrawLabelLine(cv, TRect{0, 0, 6, 4}, clBlack, clRed, false);
       },
       "######\n"
       "......\n"
       "......\n"
       "rrrrrr\n"},
      {"vertical label line", 4, 2,
       [&](TcxCanvas* cv) {
         painter.DrawLabelLine(cv, TRect{0, 0, 4, 2}, clBlack, clRed, true);
       },
       "#..r\n"
       "#..r\n"},
      {"header separator", 10, 1,
       [&](TcxCanvas* cv) {
         TcxViewParams params;
         params.Color = clRed;
         // The indent of 2 applies at both ends: 10 - 2 - 2 leaves six black pixels, with the
         // params' background showing in the indents.
         painter.DrawHeaderSeparator(cv, TRect{0, 0, 10, 1}, 2, clBlack, params);
       },
       "rr######rr\n"},
      {"header separator whose indents meet", 5, 1,
       [&](TcxCanvas* cv) {
         TcxViewParams params;
         params.Color = clRed;
         // Indents of 3 at both ends need 6 pixels where only 5 are there, so no line is left and
         // the background fills the row.
         painter.DrawHeaderSeparator(cv, TRect{0, 0, 5, 1}, 3, clBlack, params);
       },
       "rrrrr\n"},
      {"message box", 6, 4,
       [&](TcxCanvas* cv) {
         painter.DrawMessageBox(cv, TRect{0, 0, 6, 4}, u"", nullptr, clRed);
       },
       "??????\n"
       "?rrrr?\n"
       "?rrrr?\n"
       "??????\n"},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite f(c.W, c.H);
    f.Cx.FillRect(TRect{0, 0, c.W, c.H}, clWhite);
    c.Draw(&f.Cx);
    // The message box leaves its frame out of the clip; read every pixel.
    SelectClipRgn(f.Surface.DC, nullptr);
    EXPECT_EQ(c.Rows, GlyphRows(f.Surface, c.W, c.H)) << c.Glyph;
  }
}

// The base painter's frames, bands and marks on a green ground, with every
// system colour they use set apart.
TEST_F(BaseDrawing, FramesBandsAndMarksPixelByPixel) {
  SetSysColor(COLOR_BTNFACE, 0xC0C0C0);
  SetSysColor(COLOR_BTNSHADOW, 0x808080);
  SetSysColor(COLOR_BTNHIGHLIGHT, 0xEEEEEE);
  SetSysColor(COLOR_3DDKSHADOW, 0x404040);
  SetSysColor(COLOR_3DLIGHT, 0xDDDDDD);
  SetSysColor(COLOR_WINDOW, 0xF0FFFF);
  SetSysColor(COLOR_WINDOWTEXT, 0x202020);
  SetSysColor(COLOR_WINDOWFRAME, 0x303030);
  SetSysColor(COLOR_INFOBK, 0xE1FFFF);
  const std::map<COLORREF, char> legend{{0x00FF00, '.'}, {0xC0C0C0, 'f'}, {0x808080, 's'}, {0xEEEEEE, 'h'},
                                        {0x404040, 'k'}, {0xDDDDDD, 'l'}, {0xF0FFFF, 'w'}, {0x202020, 'x'},
                                        {0x303030, 'F'}, {0xE1FFFF, 'i'}, {0x0000FF, 'r'}, {0xFFFFFF, 'W'},
                                        {0x800000, 'n'}, {0x000000, '#'}};
  TcxCustomLookAndFeelPainter painter;
  TcxViewParams red;
  red.Color = clRed;
  struct {
    const char* Name;
    int W, H;
    std::function<void(TcxCanvas*)> Draw;
    std::vector<std::string> Rows;
  } cases[] = {
      {"thick container border ignores the sides",
       6,
       5,
       [&](TcxCanvas* cv) {
         // Only the left side is asked for, yet all four sides come out two pixels thick.
         painter.DrawContainerBorder(cv, TRect{0, 0, 6, 5}, cbsThick, 2, clRed, {bLeft});
       },
       {"rrrrrr", "rrrrrr", "rr..rr", "rrrrrr", "rrrrrr"}},
      {"flat container border",
       6,
       5,
       [&](TcxCanvas* cv) {
         // The side set governs only the outer shadow ring, here its top row and left column. The
         // inner ring in face colour is closed on all four sides, and the unasked right and bottom
         // edges keep the green ground.
         painter.DrawContainerBorder(cv, TRect{0, 0, 6, 5}, cbsFlat, 2, clRed, {bLeft, bTop});
       },
       {"ssssss", "sffff.", "sf..f.", "sffff.", "s....."}},
      {"3-D container border",
       6,
       6,
       [&](TcxCanvas* cv) {
         // There are two nested rings, each with two tones: shadow and highlight outside, dark
         // shadow and light inside. The dark tones take the top and left, the light ones the
         // bottom and right.
         painter.DrawContainerBorder(cv, TRect{0, 0, 6, 6}, cbs3D, 2, clRed, cxBordersAll);
       },
       {"sssssh", "skkklh", "sk..lh", "sk..lh", "sllllh", "hhhhhh"}},
      {"footer panel: separator row, then the params",
       5,
       4,
       [&](TcxCanvas* cv) {
         painter.DrawFooterPanel(cv, TRect{0, 0, 5, 4}, red, cxBordersAll);
       },
       {"sssss", "rrrrr", "rrrrr", "rrrrr"}},
      {"next-button arrow",
       6,
       7,
       [&](TcxCanvas* cv) {
         painter.DrawSchedulerNavigationButtonArrow(cv, TRect{0, 0, 6, 7}, true, clBlack);
       },
       {"##...#", ".##..#", "..##.#", "...###", "..##.#", ".##..#", "##...#"}},
      {"previous-button arrow",
       6,
       7,
       [&](TcxCanvas* cv) {
         painter.DrawSchedulerNavigationButtonArrow(cv, TRect{0, 0, 6, 7}, false, clBlack);
       },
       {"#...##", "#..##.", "#.##..", "###...", "#.##..", "#..##.", "#...##"}},
      {"screen-tip footer line",
       4,
       3,
       [&](TcxCanvas* cv) {
         painter.ScreenTipDrawFooterLine(cv, TRect{0, 0, 4, 3});
       },
       {"FFFF", "WWWW", "...."}},
      {"event progress, transparent",
       6,
       4,
       [&](TcxCanvas* cv) {
         // The transparent form draws just the frame and the progress part, so the rest keeps the
         // ground; the filled form below puts the params' colour there instead.
         painter.DrawSchedulerEventProgress(cv, TRect{0, 0, 6, 4}, TRect{1, 1, 3, 3}, red, true);
       },
       {"ssssss", "snn..s", "snn..s", "ssssss"}},
      {"event progress, filled",
       6,
       4,
       [&](TcxCanvas* cv) {
         painter.DrawSchedulerEventProgress(cv, TRect{0, 0, 6, 4}, TRect{1, 1, 3, 3}, red, false);
       },
       {"ssssss", "snnrrs", "snnrrs", "ssssss"}},
      {"check mark: a short leg down, a long one up, 3 pixels thick",
       9,
       9,
       [&](TcxCanvas* cv) {
         // The mark is seven columns of three pixels each, with their tops at rows 3, 4, 5, 4, 3,
         // 2 and 1.
         painter.DrawCheck(cv, TRect{0, 0, 9, 9}, cxbsNormal, true, clBlack);
       },
       {"wwwwwwwww", "wwwwwww#w", "wwwwww##w", "w#www###w", "w##w###ww", "w#####www", "ww###wwww", "www#wwwww",
        "wwwwwwwww"}},
      {"transparent background without a bitmap",
       3,
       2,
       [&](TcxCanvas* cv) {
         // Without a bitmap a transparent area has nothing to paint, and the colour passed is not
         // used as a substitute.
         painter.PaintBackgroundArea(cv, TRect{0, 0, 3, 2}, nullptr, clRed, true);
       },
       {"...", "..."}},
      {"transparent background tiles the bitmap from the canvas origin",
       5,
       3,
       [&](TcxCanvas* cv) {
         TBitmap tile(2, 2);
         for (int y = 0; y < 2; ++y)
           for (int x = 0; x < 2; ++x) SetPixel(tile.Canvas()->Handle(), x, y, x == y ? 0x0000FFu : 0u);
         // The area starts at column 1, and its first pixel is black, the tile's column 1. Tiling
         // from the area's own corner would have put red there.
         painter.PaintBackgroundArea(cv, TRect{1, 0, 4, 2}, &tile, clWhite, true);
       },
       {".#r#.", ".r#r.", "....."}},
      {"chevrons, collapsed: two downward chevrons, 2 pixels thick",
       9,
       10,
       [&](TcxCanvas* cv) {
         painter.DrawGroupExpandChevrons(cv, TRect{0, 0, 9, 10}, cxbsNormal, false);
       },
       {".........", ".#.....#.", ".###.###.", "..#####..", "....#....", ".#.....#.", ".###.###.", "..#####..",
        "....#....", "........."}},
      {"chevrons, expanded",
       9,
       10,
       [&](TcxCanvas* cv) {
         painter.DrawGroupExpandChevrons(cv, TRect{0, 0, 9, 10}, cxbsNormal, true);
       },
       {".........", "....#....", "..#####..", ".###.###.", ".#.....#.", "....#....", "..#####..", ".###.###.",
        ".#.....#.", "........."}},
      {"disabled scroll-bar arrow: an embossed shadow",
       7,
       7,
       [&](TcxCanvas* cv) {
         // The highlight copy is drawn one pixel right and down, and the shadow arrow lies over
         // it: at column 3 of row 3, where both fall, the shadow shows.
         painter.DrawScrollBarArrow(cv, TRect{0, 0, 7, 7}, cxbsDisabled, adRight);
       },
       {".......", ".......", "..s....", "..ss...", "..shh..", "...h...", "......."}},
      {"arrow on a plain button face",
       7,
       5,
       [&](TcxCanvas* cv) {
         painter.DrawArrow(cv, TRect{0, 0, 7, 5}, cxbsNormal, adUp, false);
       },
       {"fffffff", "fffffff", "fff#fff", "ff###ff", "fffffff"}},
      {"screen-tip background",
       6,
       5,
       [&](TcxCanvas* cv) {
         painter.ScreenTipDrawBackground(cv, TRect{0, 0, 6, 5});
       },
       {"FFFFFF", "FiiiiF", "FiiiiF", "FiiiiF", "FFFFFF"}},
      {"popup panel band: border strips, then the window content",
       6,
       4,
       [&](TcxCanvas* cv) {
         // The border rect holds widths for each side: left 1 and bottom 1 give the red column and
         // the red row, while top and right have none.
         painter.DrawPopupPanelBand(cv, TRect{0, 0, 6, 4}, TRect{}, TRect{}, coBottomRight, cxbsNormal,
                                    TRect{1, 0, 0, 1}, clRed, false, false);
       },
       {"rfffff", "rfffff", "rfffff", "rrrrrr"}},
      {"print-preview page, not selected",
       10,
       8,
       [&](TcxCanvas* cv) {
         // The window colour fills exactly the page rect, columns 3 to 5 and rows 2 to 4; frame
         // and drop shadow lie outside it, with a gap of untouched ground between them.
         painter.DrawPrintPreviewPageBackground(cv, TRect{0, 0, 10, 8}, TRect{3, 2, 6, 5}, false, true);
       },
       {"..........", ".xxxxxx...", ".xxwwwx.xx", ".xxwwwx.xx", ".xxwwwx.xx", "........xx", "..xxxxxxxx",
        "..xxxxxxxx"}},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite f(c.W, c.H);
    f.Cx.FillRect(TRect{0, 0, c.W, c.H}, TColor(0x00FF00));
    c.Draw(&f.Cx);
    // The rows are joined with a line break after each one, the last included, which is the form
    // that Map returns.
    std::string expected;
    for (const std::string& row : c.Rows) expected += row + '\n';
    EXPECT_EQ(expected, f.Surface.Map(legend)) << c.Name;
  }
}

// A painter that keeps the outline polylines of its thumbs.
class TThumbPainter : public TcxCustomLookAndFeelPainter {
 public:
  void DrawTrackBarThumbBorderUpDown(TcxCanvas*, const TPointArray& ALight, const TPointArray& AShadow,
                                     const TPointArray& ADark) override {
    // The lines are kept instead of drawn, and every call replaces the previous ones, so each
    // thumb has to be checked before the next is drawn.
    Light = ALight;
    Shadow = AShadow;
    Dark = ADark;
  }
  TPointArray Light, Shadow, Dark;
};

std::string Points(const TPointArray& A) {
  std::string s;
  for (const TPoint& p : A) s += (s.empty() ? "" : " ") + P(p);
  return s;
}

TEST_F(BaseDrawing, TrackBarThumbOutlines) {
  TThumbPainter painter;
  TCanvasFixtureLite f(40, 40);
  // Ticks down: the tip at the bottom, light on the top and left.
  painter.DrawTrackBarThumb(&f.Cx, TRect{10, 20, 21, 36}, cxbsNormal, true, tbtaDown, clBtnFace);
  // The rect is 11 wide and 16 high. Half the width, 11 / 2 = 5, gives both the tip's column 10 +
  // 5 = 15 and the height of the slope, so the shoulder lies at 36 - 5 = 31.
  EXPECT_EQ("21,20 10,20 10,31 15,36", Points(painter.Light));
  // The shadow follows the dark line one pixel further in: column 20 beside 21, and the tip at row
  // 35 above 36.
  EXPECT_EQ("15,35 20,31 20,20", Points(painter.Shadow));
  EXPECT_EQ("15,36 21,31 21,20", Points(painter.Dark));
  // Ticks up: the tip at the top, light still on the left and top sides.
  painter.DrawTrackBarThumb(&f.Cx, TRect{10, 20, 21, 36}, cxbsNormal, true, tbtaUp, clBtnFace);
  // The slope is now at the top: the shoulder lies at 20 + 5 = 25 and the tip at row 20.
  EXPECT_EQ("10,36 10,25 15,20", Points(painter.Light));
  // A vertical thumb with ticks down points right.
  painter.DrawTrackBarThumb(&f.Cx, TRect{10, 20, 26, 31}, cxbsNormal, false, tbtaDown, clBtnFace);
  // The same shape lies on its side: the tip is at the right edge 26 in row 20 + 5 = 25, and the
  // shoulder at column 26 - 5 = 21.
  EXPECT_EQ("10,31 10,20 21,20 26,25", Points(painter.Light));
}

// A painter with a 2-pixel section border that keeps where its text goes.
class TSectionPainter : public TcxCustomLookAndFeelPainter {
 public:
  Integer HeaderControlSectionBorderSize(TcxButtonState) override { return 2; }
  void DrawHeaderControlSectionText(TcxCanvas* ACanvas, const TRect& ATextAreaBounds, TcxButtonState AState,
                                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                    bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                    TColor ATextColor) override {
    // The rect is noted first and the text is then drawn by the base class all the same, because
    // the colour checks in the test need real glyphs on the surface.
    TextArea = ATextAreaBounds;
    TcxCustomLookAndFeelPainter::DrawHeaderControlSectionText(ACanvas, ATextAreaBounds, AState, AAlignmentHorz,
                                                              AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                                              AFont, ATextColor);
  }
  TRect TextArea;
};

TEST_F(BaseDrawing, HeaderControlSectionFillsInsideItsBorderAndEmbossesDisabledText) {
  SetSysColor(COLOR_BTNSHADOW, 0x808080);
  SetSysColor(COLOR_BTNHIGHLIGHT, 0xEEEEEE);
  TSectionPainter painter;
  // The surface is the caller's, so that its pixels can still be read after the call. The green
  // ground shows which pixels the section leaves alone.
  auto draw = [&](TcxButtonState AState, TCanvasFixtureLite& f) {
    f.Cx.FillRect(TRect{0, 0, 40, 24}, TColor(0x00FF00));
    painter.DrawHeaderControlSection(&f.Cx, TRect{0, 0, 40, 24}, TRect{4, 2, 36, 22}, TcxNeighbors(), cxBordersAll,
                                     AState, taCenter, vaCenter, false, false, u"W", nullptr, clRed, clWhite);
  };
  TCanvasFixtureLite pressed(40, 24);
  draw(cxbsPressed, pressed);
  // The fill stays inside the section's border; a pressed text moves by one.
  EXPECT_EQ(0x00FF00u, Pixel(pressed.Surface, 1, 12));
  EXPECT_EQ(0xFFFFFFu, Pixel(pressed.Surface, 2, 2));
  // The text area 4,2 to 36,22 moves by one pixel right and down as a whole, so its size stays the
  // same.
  EXPECT_EQ("5,3 37,23", P(painter.TextArea.TopLeft()) + " " + P(painter.TextArea.BottomRight()));
  TCanvasFixtureLite disabled(40, 24);
  draw(cxbsDisabled, disabled);
  const std::string map = disabled.Surface.Map({{0x808080, 's'}, {0xEEEEEE, 'h'}, {0x0000FF, 'r'}});
  EXPECT_NE(std::string::npos, map.find('s'));
  EXPECT_NE(std::string::npos, map.find('h'));
  // Disabled text consists of a shadow and a highlight copy; the red text colour passed in must
  // not appear at all.
  EXPECT_EQ(std::string::npos, map.find('r'));
  TCanvasFixtureLite normal(40, 24);
  draw(cxbsNormal, normal);
  // The normal state proves that the red can be found when it is used, which gives its absence in
  // the disabled case a meaning.
  EXPECT_NE(std::string::npos, normal.Surface.Map({{0x0000FF, 'r'}}).find('r'));
}

// One strip of the base painter's routines for review.
TEST_F(BaseDrawing, StripForReview) {
  TcxCustomLookAndFeelPainter painter;
  TCanvasFixtureLite f(260, 40);
  f.Cx.FillRect(TRect{0, 0, 260, 40}, clWhite);
  painter.DrawButton(&f.Cx, TRect{2, 2, 50, 20}, u"OK", cxbsNormal, true, clDefault, clDefault, false, false);
  painter.DrawArrow(&f.Cx, TRect{54, 2, 70, 18}, adDown, clBlack);
  painter.DrawScrollBarArrow(&f.Cx, TRect{72, 2, 88, 18}, cxbsDisabled, adRight);
  painter.DrawCheckButton(&f.Cx, TRect{90, 2, 103, 15}, cxbsNormal, cbsChecked);
  // A radio button is given only its corner and no rect. The table below allows it a place of 13
  // by 13 pixels.
  painter.DrawRadioButton(&f.Cx, 106, 2, cxbsNormal, true, false, clDefault, false);
  painter.DrawSmallExpandButton(&f.Cx, TRect{122, 2, 131, 11}, false, clBtnShadow, clWindow);
  painter.DrawGroupExpandButton(&f.Cx, TRect{134, 2, 149, 17}, true, cxbsNormal);
  painter.DrawFilterCloseButton(&f.Cx, TRect{152, 2, 168, 18}, cxbsNormal);
  painter.DrawSizeGrip(&f.Cx, TRect{172, 2, 188, 18}, clNone, coBottomRight);
  painter.DrawIndicatorImage(&f.Cx, TRect{190, 2, 202, 18}, ikArrow);
  painter.DrawClock(&f.Cx, TRect{204, 2, 240, 38}, EncodeTime(10, 10, 30, 0), clWindow);
  painter.DrawSplitter(&f.Cx, TRect{2, 24, 60, 28}, false, false, true);
  painter.DrawTrackBarThumb(&f.Cx, TRect{70, 22, 81, 38}, cxbsNormal, true, tbtaDown, clBtnFace);
  painter.DrawSchedulerNavigationButton(&f.Cx, TRect{90, 20, 110, 40}, true, cxbsNormal, u"", TRect{},
                                        TRect{96, 26, 103, 33});
  painter.DrawPrintPreviewPageBackground(&f.Cx, TRect{120, 20, 150, 40}, TRect{124, 24, 144, 34}, true, true);
  // Each routine drew inside its own place on the white strip.
  auto ink = [&](TRect r) {
    // Every pixel that is not pure white counts as ink, so light shades are included.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Pixel(f.Surface, x, y) != 0xFFFFFF;
    return n;
  };
  const struct {
    const char* Part;
    TRect Place;
    // These are lower limits, not exact counts. They show that a routine drew something of a fair
    // size without tying the test to fonts or system colours.
    int MinInk;
  } parts[] = {
      {"button", {2, 2, 50, 20}, 100},         {"arrow", {54, 2, 70, 18}, 5},
      {"scroll arrow", {72, 2, 88, 18}, 8},    {"check", {90, 2, 103, 15}, 20},
      {"radio", {106, 2, 119, 15}, 20},        {"expand button", {122, 2, 131, 11}, 10},
      {"group expand", {134, 2, 149, 17}, 10}, {"filter close", {152, 2, 168, 18}, 10},
      {"size grip", {172, 2, 188, 18}, 10},    {"indicator", {190, 2, 202, 18}, 3},
      {"clock", {204, 2, 240, 38}, 100},       {"splitter", {2, 24, 60, 28}, 20},
      {"track thumb", {70, 22, 81, 38}, 20},   {"navigation", {90, 20, 110, 40}, 20},
      {"page", {120, 20, 150, 40}, 50},
  };
  for (const auto& part : parts) EXPECT_GE(ink(part.Place), part.MinInk) << part.Part;
  // Nothing strays outside the places: the strip's right margin stays white.
  EXPECT_EQ(0, ink({242, 0, 260, 40}));
  // The checks above do not stop the test when they fail, so the picture is written in that case
  // too.
  SavePng(f.Surface, "base-painter-strip");
}

}  // namespace
