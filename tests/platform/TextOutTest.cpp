// Measuring and drawing runs of text: extents, alignment, colours, clipping,
// rotation and text in paths.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/TextTestUtil.h"

namespace {

// Draws short runs on small canvases and checks where the pixels land against sizes measured with
// the same font. Most drawing tests use three distinct colours for glyphs, background and paper,
// so InkBox and CountColor can find the glyphs or the cell by colour alone. Boxes leave out their
// right and bottom edges, as RECT does, so a cell at (10, 5) ends at 10 + cx and 5 + cy. Font,
// colours, alignment, spacing and clipping are state of the DC that lasts until changed, so they
// are set before the call that depends on them.
const COLORREF kTextInk = RGB(200, 0, 0), kTextBack = RGB(0, 0, 200), kTextPaper = RGB(255, 255, 255);

// Edges may coincide, so a box counts as inside itself.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

TEST(TextOut, ExtentsAddUpPerCharacter) {
  TTestCanvas c(8, 8);
  TSelectedFont f(c.DC, u"Tahoma", -11);
  const char16_t* text = u"Quick fox";
  SIZE whole = Extent(c.DC, text);
  int dx[9], fit = -1;
  SIZE ex{};
  // The limit is one pixel short of the full width, so eight of the nine characters fit. It
  // affects only the fit count: the size and the advances still cover the whole run.
  ASSERT_TRUE(GetTextExtentExPoint(c.DC, text, 9, whole.cx - 1, &fit, dx, &ex));
  EXPECT_EQ(ex.cx, whole.cx);
  EXPECT_EQ(dx[8], whole.cx);
  EXPECT_EQ(fit, 8) << "the last character no longer fits";
  for (int i = 1; i < 9; ++i) {
    SIZE part{};
    GetTextExtentPoint32(c.DC, text, i, &part);
    // The entries of dx are running totals: dx[i - 1] is the width of the first i characters, not
    // that of a single one.
    EXPECT_EQ(dx[i - 1], part.cx);
  }
  // The array and the size are optional and may be null when only the fit is wanted.
  GetTextExtentExPoint(c.DC, text, 9, 0, &fit, nullptr, nullptr);
  EXPECT_EQ(fit, 0);
  // An empty run has no width but the font's height.
  SIZE empty{};
  ASSERT_TRUE(GetTextExtentPoint32(c.DC, u"", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  // The 13 pixel cell of Tahoma at -11, the height a run with characters would have too.
  EXPECT_EQ(empty.cy, 13);
  EXPECT_FALSE(GetTextExtentPoint32(nullptr, text, 3, &empty));
}

TEST(TextOut, CharacterExtraAndJustificationWidenRuns) {
  TTestCanvas c(8, 8);
  TSelectedFont f(c.DC, u"Arial", -12);
  const char16_t* text = u"a b c d";
  const int plain = Extent(c.DC, text).cx;
  EXPECT_EQ(SetTextCharacterExtra(c.DC, 2), 0);
  // Two pixels for each of the seven characters, spaces and the last one included: 7 * 2 = 14.
  EXPECT_EQ(Extent(c.DC, text).cx, plain + 14);
  SetTextCharacterExtra(c.DC, 0);
  // Ten pixels over three breaks: 4, 3, 3.
  SetTextJustification(c.DC, 10, 3);
  int dx[7];
  SIZE s{};
  // A limit of -1 with no fit pointer measures the run without a limit.
  GetTextExtentExPoint(c.DC, text, 7, -1, nullptr, dx, &s);
  EXPECT_EQ(s.cx, plain + 10);
  int plainDx[7];
  // Justification stays in force until set back to zero, so this has to come before the plain
  // advances are taken.
  SetTextJustification(c.DC, 0, 0);
  GetTextExtentExPoint(c.DC, text, 7, -1, nullptr, plainDx, nullptr);
  // The breaks stand at indexes 1, 3 and 5, and the advances are running totals, so the
  // differences grow as 4, 4 + 3 = 7 and 7 + 3 = 10.
  EXPECT_EQ(dx[1] - plainDx[1], 4);
  EXPECT_EQ(dx[3] - plainDx[3], 7);
  EXPECT_EQ(dx[5] - plainDx[5], 10);
  EXPECT_EQ(Extent(c.DC, text).cx, plain);
}

TEST(TextOut, DrawsInTheTextColourInsideTheCell) {
  TTestCanvas c(120, 40, kTextPaper);
  TSelectedFont f(c.DC, u"Tahoma", -11);
  SetTextColor(c.DC, kTextInk);
  SetBkMode(c.DC, TRANSPARENT);
  const SIZE s = Extent(c.DC, u"Hello");
  ASSERT_TRUE(TextOut(c.DC, 10, 5, u"Hello", 5));
  const RECT box = InkBox(c, kTextInk);
  EXPECT_TRUE(Inside(box, RECT{10, 5, 10 + s.cx, 5 + s.cy}));
  // The slack of a pixel on the left and two on the right allows for the blank margins that glyphs
  // keep within their advance.
  EXPECT_LE(box.Left, 11);
  EXPECT_GE(box.Right, 10 + s.cx - 2);
  // Any blended edge pixel would have neither colour and make the sum fall short of 4800.
  EXPECT_EQ(CountColor(c, kTextInk) + CountColor(c, kTextPaper), 120 * 40) << "no antialiasing";
  EXPECT_TRUE(c.AlphaAllZero());
}

TEST(TextOut, OpaqueModeFillsTheCellWithTheBackground) {
  TTestCanvas c(120, 40, kTextPaper);
  TSelectedFont f(c.DC, u"Tahoma", -11);
  SetTextColor(c.DC, kTextInk);
  SetBkColor(c.DC, kTextBack);
  SetBkMode(c.DC, OPAQUE);
  const SIZE s = Extent(c.DC, u"Hello");
  TextOut(c.DC, 10, 5, u"Hello", 5);
  RECT both = InkBox(c, kTextBack);
  EXPECT_EQ(both, (RECT{10, 5, 10 + s.cx, 5 + s.cy}));
  // The cell is filled completely by the two colours, and since the counts cover the whole canvas,
  // no glyph pixel lies outside it either.
  EXPECT_EQ(CountColor(c, kTextBack) + CountColor(c, kTextInk), s.cx * s.cy);
}

// The reference point of each alignment, against the cell drawn at (40, 30)
// with the default alignment.
TEST(TextOut, AlignmentMovesTheReferencePoint) {
  TTestCanvas probe(8, 8);
  TSelectedFont pf(probe.DC, u"Arial", -12);
  const SIZE s = Extent(probe.DC, u"Wide");
  TEXTMETRICW tm{};
  GetTextMetrics(probe.DC, &tm);
  // Dx and Dy lead from the reference point to the cell's top-left corner. With TA_BASELINE the
  // point lies on the baseline, so the cell starts tmAscent above it.
  const struct {
    UINT Align;
    int Dx, Dy;
  } cases[] = {
      {TA_LEFT | TA_TOP, 0, 0},
      {TA_RIGHT | TA_TOP, -s.cx, 0},
      {TA_CENTER | TA_TOP, -(s.cx / 2), 0},
      {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
      {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
      {TA_RIGHT | TA_BOTTOM, -s.cx, -tm.tmHeight},
  };
  for (const auto& k : cases) {
    TTestCanvas c(120, 80, kTextPaper);
    TSelectedFont f(c.DC, u"Arial", -12);
    // The background mode is not set: the test relies on a DC starting out OPAQUE, which makes the
    // whole cell show in this colour.
    SetBkColor(c.DC, kTextBack);
    SetTextAlign(c.DC, k.Align);
    EXPECT_EQ(GetTextAlign(c.DC), k.Align);
    TextOut(c.DC, 40, 30, u"Wide", 4);
    const RECT got = InkBox(c, kTextBack);
    const RECT want{40 + k.Dx, 30 + k.Dy, 40 + k.Dx + s.cx, 30 + k.Dy + s.cy};
    EXPECT_EQ(got, want) << "align " << k.Align;
  }
}

TEST(TextOut, CoordinatesAreLogical) {
  TTestCanvas c(120, 60, kTextPaper);
  TSelectedFont f(c.DC, u"Arial", -12);
  SetBkColor(c.DC, kTextBack);
  // The window origin is subtracted from logical coordinates: x is 30 - 10 = 20 and y is 10 - (-5)
  // = 15.
  SetWindowOrgEx(c.DC, 10, -5, nullptr);
  const SIZE s = Extent(c.DC, u"Org");
  TextOut(c.DC, 30, 10, u"Org", 3);
  EXPECT_EQ(InkBox(c, kTextBack), (RECT{20, 15, 20 + s.cx, 15 + s.cy}));
  const RECT clip{30, 10, 35, 40};
  TTestCanvas d(120, 60, kTextPaper);
  TSelectedFont g(d.DC, u"Arial", -12);
  SetBkColor(d.DC, kTextBack);
  // The viewport origin is added instead, and the clip rectangle moves along with the text. Its x
  // range of 30 to 35 becomes 37 to 42; its bottom lands at 43, below the cell, so the cell's own
  // height ends the box.
  SetViewportOrgEx(d.DC, 7, 3, nullptr);
  ExtTextOut(d.DC, 30, 10, ETO_CLIPPED, &clip, u"Org", 3, nullptr);
  EXPECT_EQ(InkBox(d, kTextBack), (RECT{37, 13, 42, 13 + s.cy}));
}

TEST(TextOut, UpdateCurrentPositionChainsRuns) {
  TTestCanvas c(200, 40, kTextPaper);
  TSelectedFont f(c.DC, u"Arial", -12);
  SetBkColor(c.DC, kTextBack);
  SetTextAlign(c.DC, TA_UPDATECP);
  // With TA_UPDATECP text starts at the current position, so this sets the start and the 999s
  // below are ignored. After a run the position has moved right by its width, with y unchanged.
  MoveToEx(c.DC, 5, 5, nullptr);
  TextOut(c.DC, 999, 999, u"One", 3);
  TextOut(c.DC, 999, 999, u"Two", 3);
  POINT cp{};
  GetCurrentPositionEx(c.DC, &cp);
  const int w = Extent(c.DC, u"OneTwo").cx;
  EXPECT_EQ(cp, (POINT{5 + w, 5}));
  EXPECT_EQ(InkBox(c, kTextBack), (RECT{5, 5, 5 + w, 5 + Extent(c.DC, u"x").cy}));
}

TEST(TextOut, ExtTextOutClipsAndFillsItsRectangle) {
  TTestCanvas c(120, 40, kTextPaper);
  TSelectedFont f(c.DC, u"Tahoma", -15);
  SetTextColor(c.DC, kTextInk);
  SetBkColor(c.DC, kTextBack);
  SetBkMode(c.DC, TRANSPARENT);
  const RECT r{20, 8, 50, 16};
  // The text starts left of and above the rectangle, so clipping has something to cut. ETO_OPAQUE
  // fills the rectangle even though the background mode is TRANSPARENT.
  ASSERT_TRUE(ExtTextOut(c.DC, 10, 4, ETO_CLIPPED | ETO_OPAQUE, &r, u"WWWWWW", 6, nullptr));
  EXPECT_TRUE(Inside(InkBox(c, kTextInk), r));
  EXPECT_GT(CountColor(c, kTextInk), 0);
  EXPECT_EQ(CountColor(c, kTextInk) + CountColor(c, kTextBack), 30 * 8);
  // Opaque with no text fills the rectangle alone.
  TTestCanvas d(40, 20, kTextPaper);
  SetBkColor(d.DC, kTextBack);
  const RECT r2{2, 3, 12, 9};
  ASSERT_TRUE(ExtTextOut(d.DC, 0, 0, ETO_OPAQUE, &r2, nullptr, 0, nullptr));
  EXPECT_EQ(InkBox(d, kTextBack), r2);
  // Ten pixels by six: 12 - 2 wide and 9 - 3 high.
  EXPECT_EQ(CountColor(d, kTextBack), 60);
}

TEST(TextOut, ExplicitAdvancesPlaceEachCharacter) {
  TTestCanvas c(200, 30, kTextPaper);
  TSelectedFont f(c.DC, u"Courier New", -13);
  SetBkColor(c.DC, kTextBack);
  const int dx[3] = {30, 30, 30};
  ExtTextOut(c.DC, 0, 0, 0, nullptr, u"iii", 3, dx);
  // The given advances replace the font's own, and the background spans them: 3 * 30 = 90.
  EXPECT_EQ(InkBox(c, kTextBack).Right, 90);
}

TEST(TextOut, ClipRegionLimitsTheGlyphs) {
  TTestCanvas c(120, 40, kTextPaper);
  TSelectedFont f(c.DC, u"Arial", -20, FW_BOLD);
  SetTextColor(c.DC, kTextInk);
  SetBkMode(c.DC, TRANSPARENT);
  // Two separate windows over the text.
  HRGN a = CreateRectRgn(10, 0, 25, 40), b = CreateRectRgn(40, 0, 55, 40);
  // The second region is merged into a, which serves as both source and result; b is not needed
  // for clipping after this.
  CombineRgn(a, a, b, RGN_OR);
  SelectClipRgn(c.DC, a);
  TextOut(c.DC, 5, 5, u"MMMMMMMM", 8);
  int outside = 0, inside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool ink = GetPixel(c.DC, x, y) == kTextInk;
      // Ink is then sorted by column with the right edges left out, as in the regions: x = 24
      // counts as inside, x = 25 as outside.
      if (!ink) continue;
      ((x >= 10 && x < 25) || (x >= 40 && x < 55) ? inside : outside)++;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  SelectClipRgn(c.DC, nullptr);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(TextOut, UnderlineAndStrikeOutSpanTheRun) {
  TTestCanvas probe(8, 8);
  TSelectedFont pf(probe.DC, u"Arial", -16);
  // Measured without either line; the same extents and ascent serve for the styled runs below.
  const SIZE s = Extent(probe.DC, u"a  b");
  TEXTMETRICW tm{};
  GetTextMetrics(probe.DC, &tm);
  for (int style = 0; style < 2; ++style) {
    TTestCanvas c(100, 40, kTextPaper);
    LOGFONTW lf = MakeLogFont(u"Arial", -16);
    (style ? lf.lfStrikeOut : lf.lfUnderline) = 1;
    TSelectedFont f(c.DC, lf);
    SetTextColor(c.DC, kTextInk);
    SetBkMode(c.DC, TRANSPARENT);
    TextOut(c.DC, 10, 10, u"a  b", 4);
    // A full row of ink across the run, between the glyphs' gap included.
    bool found = false;
    for (int y = 10; y < 10 + s.cy && !found; ++y) {
      bool full = true;
      // The two spaces leave a gap in the glyphs, so only a drawn line can ink every column. A
      // strike-out must lie above the baseline, an underline on or below it.
      for (int x = 10; x < 10 + s.cx; ++x) full = full && GetPixel(c.DC, x, y) == kTextInk;
      if (full) {
        found = true;
        if (style)
          EXPECT_LT(y, 10 + tm.tmAscent);
        else
          EXPECT_GE(y, 10 + tm.tmAscent);
      }
    }
    EXPECT_TRUE(found) << (style ? "strike-out" : "underline");
  }
}

// A quarter turn either way, and half a turn: where the run lands from its
// reference point (the cell's top-left corner before turning).
TEST(TextOut, RotatedTextLandsInTheTurnedCell) {
  TTestCanvas probe(8, 8);
  TSelectedFont pf(probe.DC, u"Arial", -14);
  const SIZE s = Extent(probe.DC, u"Rotated");
  const int x = 60, y = 60;
  // Escapement counts tenths of a degree anticlockwise, so -900 and 2700 give the same box. At 900
  // the run's width extends upwards from y and its height to the right of x.
  const struct {
    int Escapement;
    RECT Box;
  } cases[] = {
      {0, {x, y, x + s.cx, y + s.cy}},    {900, {x, y - s.cx, x + s.cy, y}},  // reads upwards
      {-900, {x - s.cy, y, x, y + s.cx}},  // reads downwards, as vertical toolbars draw
      {2700, {x - s.cy, y, x, y + s.cx}}, {1800, {x - s.cx, y - s.cy, x, y}},
  };
  for (const auto& k : cases) {
    TTestCanvas c(140, 140, kTextPaper);
    LOGFONTW lf = MakeLogFont(u"Arial", -14, FW_NORMAL, k.Escapement);
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    TSelectedFont f(c.DC, lf);
    SetTextColor(c.DC, kTextInk);
    SetBkColor(c.DC, kTextBack);
    TextOut(c.DC, x, y, u"Rotated", 7);
    const RECT cell = InkBox(c, kTextBack), glyphs = InkBox(c, kTextInk);
    EXPECT_EQ(cell, k.Box) << "escapement " << k.Escapement;
    // One pixel of leeway on each side, as turned glyph outlines may round past the cell.
    RECT grown{cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1};
    EXPECT_TRUE(Inside(glyphs, grown)) << "escapement " << k.Escapement;
    EXPECT_GT(CountColor(c, kTextInk), 30);
  }
  // Any angle: the glyphs stay within the turned cell's bounds.
  TTestCanvas c(140, 140, kTextPaper);
  TSelectedFont f(c.DC, MakeLogFont(u"Arial", -14, FW_NORMAL, 450));
  SetTextColor(c.DC, kTextInk);
  SetBkMode(c.DC, TRANSPARENT);
  TextOut(c.DC, 20, 100, u"Rotated", 7);
  const RECT g = InkBox(c, kTextInk);
  EXPECT_GE(g.Left, 19);
  EXPECT_LE(g.Bottom, 100 + s.cy + 1);
  // At 45 degrees the run rises and moves right by about 0.7 of its width, so half the width is a
  // bound it clearly passes.
  EXPECT_LT(g.Top, 100 - s.cx / 2);
  EXPECT_GT(g.Right, 20 + s.cx / 2);
}

TEST(TextOut, TextInAPathBecomesItsOutline) {
  TTestCanvas c(200, 60, kTextPaper);
  TSelectedFont f(c.DC, u"Arial", -40, FW_BOLD);
  // With an opaque background the path could take in the cell's box as well as the letters.
  SetBkMode(c.DC, TRANSPARENT);
  SetTextColor(c.DC, kTextInk);
  const SIZE s = Extent(c.DC, u"Hi");
  // Between BeginPath and EndPath the text is recorded as outlines rather than drawn; PathToRegion
  // needs the path closed.
  ASSERT_TRUE(BeginPath(c.DC));
  ASSERT_TRUE(TextOut(c.DC, 10, 5, u"Hi", 2));
  ASSERT_TRUE(EndPath(c.DC));
  EXPECT_EQ(CountColor(c, kTextInk), 0) << "nothing drawn while building a path";
  HRGN rgn = PathToRegion(c.DC);
  ASSERT_NE(rgn, nullptr);
  RECT box{};
  ASSERT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION);
  EXPECT_TRUE(Inside(box, RECT{10, 5, 10 + s.cx, 5 + s.cy}));
  EXPECT_GT(box.Right - box.Left, s.cx / 2);
  // The filled outline covers about what the glyphs draw.
  HBRUSH br = CreateSolidBrush(kTextBack);
  FillRgn(c.DC, rgn, br);
  const int filled = CountColor(c, kTextBack);
  // Wipes the filled shape back to the paper's white, so the second drawing is counted on a clean
  // ground.
  FillRect(c.DC, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TextOut(c.DC, 10, 5, u"Hi", 2);
  const int drawn = CountColor(c, kTextInk);
  // Filling an outline and drawing the glyphs may choose edge pixels differently, hence the
  // tolerance of a fifth.
  EXPECT_NEAR(filled, drawn, drawn / 5);
  DeleteObject(br);
  DeleteObject(rgn);
}

TEST(TextOut, TabbedTextGoesToTheStops) {
  TTestCanvas c(300, 30, kTextPaper);
  TSelectedFont f(c.DC, u"Tahoma", -11);
  TEXTMETRICW tm{};
  GetTextMetrics(c.DC, &tm);
  const int a = Extent(c.DC, u"a").cx, b = Extent(c.DC, u"b").cx;
  const int stops[2] = {40, 100};
  // Without stops a tab goes to multiples of eight average widths. With stops it goes to the first
  // one beyond the text so far, so a second stop at 100 makes no difference to a single tab.
  const struct {
    int Count;
    const int* Stops;
    int Width;
  } cases[] = {
      {0, nullptr, 8 * tm.tmAveCharWidth + b},
      {1, stops, 40 + b},
      {2, stops, 40 + b},
  };
  for (const auto& k : cases) {
    const DWORD e = GetTabbedTextExtent(c.DC, u"a\tb", 3, k.Count, k.Stops);
    EXPECT_EQ(int(LOWORD(e)), k.Width);
    EXPECT_EQ(int(e >> 16), tm.tmHeight);
  }
  // The second tab goes on to the stop at 100. With only one stop given, as in the next line, that
  // stop repeats, so the tab lands at 2 * 40 = 80.
  EXPECT_EQ(int(LOWORD(GetTabbedTextExtent(c.DC, u"a\tb\tb", 5, 2, stops))), 100 + b);
  EXPECT_EQ(int(LOWORD(GetTabbedTextExtent(c.DC, u"a\tb\tb", 5, 1, stops))), 80 + b);
  // Drawing starts the second run at the stop, measured from the tab origin.
  SetBkColor(c.DC, kTextBack);
  SetBkMode(c.DC, TRANSPARENT);
  SetTextColor(c.DC, kTextInk);
  // Stops count from the origin 10, so b starts at 10 + 40 = 50. The width returned counts from x
  // = 20 and is therefore 30 + b.
  const LONG r = TabbedTextOut(c.DC, 20, 2, u"a\tb", 3, 1, stops, 10);
  EXPECT_EQ(int(LOWORD(DWORD(r))), 50 - 20 + b);
  EXPECT_LE(InkBox(c, kTextInk).Right, 50 + b);
  EXPECT_GE(InkBox(c, kTextInk).Right, 50 + b - 2);
  EXPECT_LE(InkBox(c, kTextInk).Left, 20 + a);
}

// Right-to-left text is shown in reading order: Hebrew letters run from right
// to left even in a left-to-right run, and a right-to-left reading order puts
// neutral characters at the end of the text on its left.
TEST(TextOut, RightToLeftTextShowsInReadingOrder) {
  // DejaVu Sans carries the Hebrew letters; Tahoma draws them all as one box.
  auto draw = [](const std::vector<std::pair<int, std::u16string>>& pieces, UINT options) {
    TTestCanvas c(160, 24, kTextPaper);
    TSelectedFont f(c.DC, u"DejaVu Sans", -13);
    SetTextColor(c.DC, kTextInk);
    SetBkMode(c.DC, TRANSPARENT);
    for (const auto& p : pieces)
      ExtTextOut(c.DC, p.first, 4, options, nullptr, p.second.c_str(), UINT(p.second.size()), nullptr);
    return c.Map({{kTextPaper, '.'}, {kTextInk, '#'}});
  };
  TTestCanvas probe(8, 8);
  TSelectedFont pf(probe.DC, u"DejaVu Sans", -13);
  const int alef = Extent(probe.DC, u"\x05D0").cx, bet = Extent(probe.DC, u"\x05D1").cx;
  const int gimel = Extent(probe.DC, u"\x05D2").cx, abc = Extent(probe.DC, u"abc ").cx;
  // The string holds alef, bet, gimel in reading order. On screen gimel stands leftmost, so the
  // second drawing places the letters one by one at 5, 5 + gimel and 5 + gimel + bet.
  EXPECT_EQ(draw({{5, u"\x05D0\x05D1\x05D2"}}, 0),
            draw({{5, u"\x05D2"}, {5 + gimel, u"\x05D1"}, {5 + gimel + bet, u"\x05D0"}}, 0));
  EXPECT_EQ(draw({{5, u"abc \x05D0\x05D1"}}, 0),
            draw({{5, u"abc "}, {5 + abc, u"\x05D1"}, {5 + abc + bet, u"\x05D0"}}, 0));
  // Guards the checks above: if the letters were simply set from left to right, these two would be
  // equal.
  EXPECT_NE(draw({{5, u"\x05D0\x05D1"}}, 0), draw({{5, u"\x05D0"}, {5 + alef, u"\x05D1"}}, 0));
  EXPECT_EQ(draw({{5, u"ab!"}}, ETO_RTLREADING), draw({{5, u"!ab"}}, 0));
  EXPECT_EQ(draw({{5, u"ab!"}}, 0), draw({{5, u"ab!"}}, ETO_CLIPPED));

  TTestCanvas c(160, 24, kTextPaper), d(160, 24, kTextPaper);
  // The first pass only draws c; the comparison waits for the second, when both canvases hold
  // their text.
  for (TTestCanvas* k : {&c, &d}) {
    TSelectedFont f(k->DC, u"Tahoma", -13);
    RECT r{5, 2, 150, 22};
    DrawText(k->DC, k == &c ? u"ab!" : u"!ab", -1, &r, DT_SINGLELINE | (k == &c ? DT_RTLREADING : 0));
    if (k == &c) continue;
    EXPECT_EQ(c.Map({{kTextPaper, '.'}}), d.Map({{kTextPaper, '.'}}));
  }
}

TEST(TextOut, SaveAndRestoreKeepTheTextState) {
  TTestCanvas c(8, 8);
  SetTextAlign(c.DC, TA_RIGHT);
  SetTextCharacterExtra(c.DC, 3);
  // Both values are changed after the save, so finding the old ones again proves that they travel
  // with the DC's saved state.
  const int saved = SaveDC(c.DC);
  SetTextAlign(c.DC, TA_BASELINE);
  SetTextCharacterExtra(c.DC, 0);
  RestoreDC(c.DC, saved);
  EXPECT_EQ(GetTextAlign(c.DC), TA_RIGHT);
  EXPECT_EQ(GetTextCharacterExtra(c.DC), 3);
}

}  // namespace
