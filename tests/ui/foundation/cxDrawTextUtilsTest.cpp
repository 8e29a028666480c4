/*
 * Checks how text is broken into rows, placed, measured and painted, from the layout arithmetic up
 * to pixels on a canvas. The layout tests first fill a parameter record from flags and a device
 * context, then hand it with a rectangle to the row builder or the positioning step, which share
 * the same row store. A fixed-width measuring callback and forced row heights make those results
 * independent of installed fonts. The drawing tests go through DrawFormattedText and read colours
 * back, so they compare against measured text sizes or loose pixel bounds instead of exact glyph
 * shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <string>

#include "core/Locale.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/PngImage.h"
#include "cxCanvasFixture.h"
#include "platform/WinText.h"
#include "ui/foundation/cxDrawTextUtils.h"

using namespace cxDrawTextUtils;

namespace {

// Both units are registered after the list is cleared and before InitializeUnits runs. TearDown
// finalizes before it clears, so every test sets the units up afresh instead of inheriting state
// from the one before.
class DrawTextUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    qvUnits::Clear();
    cxGraphics::RegisterUnit();
    cxDrawTextUtils::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
};

// Every character 10 pixels wide and 10 high.
TSize FixedWidth(HDC, const char16_t*, Integer ALength, bool, void* AUserData) {
  // AUserData must point to an int. The count lets a test prove that the row builder measured
  // through this callback and not through the device context.
  ++*static_cast<int*>(AUserData);
  return TSize{ALength * 10, 10};
}

// One layout request and its expected outcome. W and H are pixels, so with the fixed measure a
// width of 40 holds four characters. MaxLines 0 sets no limit, and Fits is the value BuildTextRows
// returns.
struct TRowsCase {
  const char* Name;
  const char16_t* Text;
  int W, H;
  Cardinal Flags;
  int MaxLines;
  const char* Rows;  // row texts joined by "|"
  bool Fits;
};

// Each case runs the builder on a fresh row store, joins the rows it reports and compares the
// string with the table. An empty row shows up as two bars side by side, as in "a b||c".
TEST_F(DrawTextUtils, BuildTextRowsBreaksAsTheFormatAsks) {
  const Cardinal wb = CXTO_WORDBREAK;
  // Widths decide what happens to the space at a break. At 70 pixels "aaa bbb" fills the row and
  // the space is dropped. At 80 the space fits as well, so a left-aligned row keeps it while
  // centred and right-aligned rows still lose it. Heights of 25 hold two and a half rows: normally
  // the half row is built too, but an edit control stops after two and answers false. The two
  // MaxLines 1 cases show the ellipsis taking the rest of the text into the last row, where plain
  // wrapping leaves "defgh" out.
  const TRowsCase cases[] = {
      {"word break", u"aaa bbb ccc", 70, 100, wb, 0, "aaa bbb|ccc", true},
      {"centred wrap drops the space", u"aaa bbb ccc", 80, 100, wb | CXTO_CENTER_HORIZONTALLY, 0, "aaa bbb|ccc", true},
      {"right wrap drops the space", u"aaa bbb ccc", 80, 100, wb | CXTO_RIGHT, 0, "aaa bbb|ccc", true},
      {"left wrap keeps the row's space", u"aaa bbb ccc", 80, 100, wb, 0, "aaa bbb |ccc", true},
      {"character break", u"abcdefghij", 40, 100, wb | CXTO_CHARBREAK, 0, "abcd|efgh|ij", true},
      {"edit control breaks characters", u"abcdefghij", 40, 100, wb | CXTO_EDITCONTROL, 0, "abcd|efgh|ij", true},
      {"long word stays whole", u"abcdefghij xy", 40, 100, wb, 0, "abcdefghij|xy", true},
      {"a line break after a long word makes no empty row", u"abcdefghij\r\nxy", 40, 100, wb, 0, "abcdefghij|xy", true},
      {"CR, LF, CR LF and LF CR", u"a\rb\nc\r\nd\n\re", 100, 100, wb, 0, "a|b|c|d|e", true},
      {"line breaks without wrapping", u"a b\r\n\r\nc", 10, 100, 0, 0, "a b||c", true},
      {"CalcRect: one row per line", u"aaa bbb\nccc", 30, 0, wb | CXTO_CALCRECT, 0, "aaa bbb|ccc", true},
      {"CalcRect with character break", u"aaaaaa", 30, 0, wb | CXTO_CALCRECT | CXTO_CHARBREAK, 0, "aaa|aaa", true},
      {"ideographic stop stays with its character", u"\u6F22\u5B57\u3002", 20, 100, wb, 0, "\u6F22|\u5B57\u3002", true},
      {"rows end where the height does", u"a\nb\nc", 10, 25, wb, 0, "a|b|c", true},
      {"edit control: last full row", u"a\nb\nc", 10, 25, wb | CXTO_EDITCONTROL, 0, "a|b", false},
      {"Excel style skips leading spaces", u"aaa   bbb", 40, 100, wb | CXTO_EXCELSTYLE, 0, "aaa |bbb", true},
      {"without Excel style they stay", u"aaa   bbb", 40, 100, wb, 0, "aaa | bbb", true},
      {"ellipsis row keeps the word", u"abc defgh", 40, 100, wb | CXTO_END_ELLIPSIS, 1, "abc defgh", true},
      {"without ellipsis it wraps", u"abc defgh", 40, 100, wb, 1, "abc ", false},
      {"justified rows lose trailing spaces", u"aa bb cc dd", 60, 100, wb | CXTO_JUSTIFY_HORIZONTALLY, 0, "aa bb|cc dd",
       true},
      {"single line", u"aaa bbb ccc", 40, 100, CXTO_SINGLELINE, 0, "aaa bbb ccc", false},
  };
  TTestCanvas canvas(10, 10);
  for (const TRowsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTextParams p;
    FillTextParamsForDC(canvas.DC, c.Flags, p);
    // This must follow FillTextParamsForDC, which takes the heights from the selected font and
    // would overwrite them. Ten pixels matches the height FixedWidth reports.
    p.RowHeight = p.FullRowHeight = 10;
    TcxTextRows rows;
    Integer count = 0;
    int measured = 0;
    // The rows point into this string instead of holding copies, so it has to outlive them and
    // stay unchanged while they are read.
    const String text = c.Text;
    const bool fits = BuildTextRows(canvas.DC, text.c_str(), Integer(text.size()), TRect{0, 0, c.W, c.H}, p, rows,
                                    count, c.MaxLines, &measured, &FixedWidth);
    std::string got;
    for (Integer i = 0; i < count; ++i) {
      const TcxTextRow& r = rows.Row(i);
      got += (i ? "|" : "") + StringToUTF8(String(r.Text, size_t(r.TextLength)));
      // StartOffset counts char16_t units from the start of the whole text, not from the previous
      // row, and so includes the line breaks and dropped spaces in between.
      EXPECT_EQ(r.Text - text.c_str(), r.StartOffset);
      // The extent has to cover exactly the characters the row kept. A space dropped at the break
      // must not be left in the width, or centred and right-aligned rows would sit too far left.
      EXPECT_EQ(r.TextLength * 10, r.TextExtents.cx);
    }
    EXPECT_EQ(c.Rows, got);
    EXPECT_EQ(c.Fits, fits);
    EXPECT_GT(measured, 0);
  }
}

// Distribution needs to know how many gaps can be widened. The text has seven characters; the two
// trailing spaces go, which leaves five, and the inner space and the tab count as one break each.
TEST_F(DrawTextUtils, JustifiedRowsCountTheirBreaks) {
  TTestCanvas canvas(10, 10);
  TcxTextParams p;
  FillTextParamsForDC(canvas.DC, CXTO_DISTRIBUTE_HORIZONTALLY, p);
  p.RowHeight = p.FullRowHeight = 10;
  TcxTextRows rows;
  Integer count = 0;
  int measured = 0;
  const String text = u"a b\tc  ";
  BuildTextRows(canvas.DC, text.c_str(), Integer(text.size()), TRect{0, 0, 200, 100}, p, rows, count, 0, &measured,
                &FixedWidth);
  // An assertion that stops the test, because Row(0) means nothing if no row was built.
  ASSERT_EQ(1, count);
  EXPECT_EQ(5, rows.Row(0).TextLength);
  EXPECT_EQ(2, rows.Row(0).BreakCount);
}

// Forty rows run past the first thirty-two, so both the count and a late row are checked. The
// rectangle is only one row high, yet with CXTO_CALCROWCOUNT the height does not cut the count
// short.
TEST_F(DrawTextUtils, RowsBeyondThirtyTwoLiveInTheDynamicPart) {
  TTestCanvas canvas(10, 10);
  TcxTextParams p;
  FillTextParamsForDC(canvas.DC, CXTO_WORDBREAK | CXTO_CALCROWCOUNT, p);
  p.RowHeight = p.FullRowHeight = 10;
  String text;
  for (int i = 0; i < 40; ++i) text += u"x\n";
  TcxTextRows rows;
  Integer count = 0;
  int measured = 0;
  BuildTextRows(canvas.DC, text.c_str(), Integer(text.size()), TRect{0, 0, 100, 10}, p, rows, count, 0, &measured,
                &FixedWidth);
  EXPECT_EQ(40, count);
  // Each line takes two characters, so row 39 starts at 39 * 2 = 78. The final line break adds no
  // forty-first row.
  EXPECT_EQ(78, rows.Row(39).StartOffset);
}

// Positioning reads only the extents already stored in the rows, so they are filled in by hand
// here and no text is needed.
TEST_F(DrawTextUtils, PositionTextRows) {
  TTestCanvas canvas(10, 10);
  TcxTextRows rows;
  for (int i = 0; i < 4; ++i) rows.Row(i).TextExtents = TSize{20, 10};
  TcxTextParams p{};
  p.RowHeight = p.FullRowHeight = 10;
  p.TextAlignY = taDistributeY;
  // Four rows of 10 leave 5 of the 45 pixels over for three gaps. They are shared out as 2, 2 and
  // 1, giving origins 0, 12, 24 and 35, so the last row ends exactly at 45.
  PositionTextRows(canvas.DC, TRect{0, 0, 100, 45}, p, rows, 4);
  EXPECT_EQ(0, rows.Row(0).TextOriginY);
  EXPECT_EQ(12, rows.Row(1).TextOriginY);
  EXPECT_EQ(24, rows.Row(2).TextOriginY);
  EXPECT_EQ(35, rows.Row(3).TextOriginY);

  // The row is 20 by 10 in a rectangle 100 wide and 60 high that starts at 5, 5. Centred, that
  // gives 5 + (100 - 20) / 2 = 45 and 5 + (60 - 10) / 2 = 30; right and bottom give 105 - 20 = 85
  // and 65 - 10 = 55.
  struct {
    Byte AlignX, AlignY;
    int X, Y;
  } cases[] = {{taLeft, taTop, 5, 5}, {taCenterX, taCenterY, 45, 30}, {taRight, taBottom, 85, 55}};
  for (const auto& c : cases) {
    TcxTextParams q{};
    q.RowHeight = q.FullRowHeight = 10;
    q.TextAlignX = c.AlignX;
    q.TextAlignY = c.AlignY;
    PositionTextRows(canvas.DC, TRect{5, 5, 105, 65}, q, rows, 1);
    EXPECT_EQ(c.X, rows.Row(0).TextOriginX);
    EXPECT_EQ(c.Y, rows.Row(0).TextOriginY);
  }
}

// Rows wider and taller than the rectangle start left of and above it,
// unless the flags keep them inside.
TEST_F(DrawTextUtils, RowsKeptFromPassingTheLeftAndTopEdges) {
  TTestCanvas canvas(10, 10);
  TcxTextRows rows;
  rows.Row(0).TextExtents = TSize{120, 10};
  rows.Row(1).TextExtents = TSize{120, 10};
  // The rows are 120 wide in 100 and together 20 high in 15. Centring gives 5 - 10 = -5 across and
  // 5 - 2 = 3 down, the half pixel being cut towards zero. Right and bottom alignment give 105 -
  // 120 = -15 and 20 - 20 = 0. The two prevent flags bring both origins back to the rectangle's
  // corner at 5, 5.
  struct {
    Cardinal Flags;
    int X, Y;
  } cases[] = {{CXTO_CENTER_HORIZONTALLY | CXTO_CENTER_VERTICALLY, -5, 3},
               {CXTO_RIGHT | CXTO_BOTTOM, -15, 0},
               {CXTO_RIGHT | CXTO_BOTTOM | CXTO_PREVENT_LEFT_EXCEED | CXTO_PREVENT_TOP_EXCEED, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    TcxTextParams p;
    FillTextParamsForDC(canvas.DC, c.Flags, p);
    p.RowHeight = p.FullRowHeight = 10;
    PositionTextRows(canvas.DC, TRect{5, 5, 105, 20}, p, rows, 2);
    EXPECT_EQ(c.X, rows.Row(0).TextOriginX);
    EXPECT_EQ(c.Y, rows.Row(0).TextOriginY);
  }
}

// Removing the indents must give back the starting rectangle exactly, so both directions have to
// use the same parameters and the same left and right indents.
TEST_F(DrawTextUtils, IndentsShrinkTheLayoutAndComeOffAgain) {
  TTestCanvas canvas(10, 10);
  TcxTextParams p;
  FillTextParamsForDC(canvas.DC, CXTO_AUTOINDENTS, p);
  // The expected insets below are written for a unit of one pixel; with another value they would
  // not apply.
  ASSERT_EQ(1, p.OnePixel);
  const TRect r{10, 10, 110, 60};
  const TRect inner = ApplyTextIndents(r, p, 3, 4);
  // Automatic indents take 2 pixels from every side, on top of the caller's 3 on the left and 4 on
  // the right: 10 + 3 + 2 = 15, and 110 - 4 - 2 = 104.
  EXPECT_EQ((TRect{15, 12, 104, 58}), inner);
  EXPECT_EQ(r, RemoveTextIndents(inner, p, 3, 4));
  // Refilling the same record without the flag must clear the automatic part, which leaves just
  // the caller's 3 and 4 and an untouched top and bottom.
  FillTextParamsForDC(canvas.DC, 0, p);
  EXPECT_EQ((TRect{13, 10, 106, 60}), ApplyTextIndents(r, p, 3, 4));
}

TEST_F(DrawTextUtils, ParamsFollowTheFlagsAndTheFont) {
  TTestCanvas canvas(10, 10);
  HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  SelectObject(canvas.DC, font);
  TEXTMETRICW tm{};
  // The metrics are read after the font is selected, since they describe whatever font the device
  // context holds at that moment.
  GetTextMetricsW(canvas.DC, &tm);
  TcxTextParams p;
  FillTextParamsForDC(canvas.DC, CXTO_RIGHT | CXTO_BOTTOM | CXTO_EXTERNALLEADING | CXTO_END_ELLIPSIS, p, 1.0);
  EXPECT_EQ(taRight, p.TextAlignX);
  EXPECT_EQ(taBottom, p.TextAlignY);
  EXPECT_TRUE(p.Bold);
  EXPECT_TRUE(p.EndEllipsis);
  EXPECT_EQ(tm.tmHeight, p.RowHeight);
  EXPECT_EQ(tm.tmExternalLeading, p.tmExternalLeading);
  EXPECT_EQ(p.RowHeight + tm.tmExternalLeading, p.FullRowHeight);
  EXPECT_GT(p.EndEllipsisWidth, 0);
  EXPECT_EQ(1, p.OnePixel);
  FillTextParamsForDC(canvas.DC, CXTO_PATTERNEDTEXT, p, 1.5);
  EXPECT_FALSE(p.PatternedText);  // the font is taller than 6 pixels
  // Line spacing scales the full row height, and halves round to the even number: a text height of
  // 15 gives 22.5 and then 22. External leading is not added because its flag is not set this
  // time.
  EXPECT_EQ(Integer(std::nearbyint(tm.tmHeight * 1.5)), p.FullRowHeight);
  // The font has to leave the device context before DeleteObject, as GDI does not delete an object
  // that is still selected.
  SelectObject(canvas.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// GetTabbedTextExtentW packs the width into the low 16 bits of its result, so a width above 65535
// cannot come back through it. DrawTextW with DT_CALCRECT fills a rectangle of full integers and
// serves as the reference for long text.
TEST_F(DrawTextUtils, TabbedTextWiderThanSixteenBitsKeepsItsWidth) {
  TTestCanvas canvas(10, 10);
  auto drawTextWidth = [&](const String& AText) {
    TRect r{0, 0, 0, 0};
    DrawTextW(canvas.DC, AText.c_str(), Integer(AText.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return r.Width();
  };
  const String shortText = u"a\tb";
  const DWORD tabbed = GetTabbedTextExtentW(canvas.DC, shortText.c_str(), 3, 0, nullptr);
  EXPECT_EQ(Integer(tabbed & 0xFFFF), MeasureTextExtent(canvas.DC, shortText.c_str(), 3, true).cx);
  // Without tab expansion the same three characters must measure narrower, which shows that the
  // last argument has an effect.
  EXPECT_LT(MeasureTextExtent(canvas.DC, shortText.c_str(), 3, false).cx, Integer(tabbed & 0xFFFF));
  // Below and above the 4095 characters of the tabbed measure.
  for (const size_t tabs : {3000u, 5000u}) {
    SCOPED_TRACE(tabs);
    const String text = String(tabs, u'\t') + u"end";
    const Integer width = drawTextWidth(text);
    // Guards the premise of the test. If the tabs came out so narrow that the width fitted into 16
    // bits, the comparison below would prove nothing.
    ASSERT_GT(width, 0xFFFF);
    EXPECT_EQ(width, MeasureTextExtent(canvas.DC, text.c_str(), Integer(text.size()), true).cx);
  }
}

TEST_F(DrawTextUtils, NoLineStartCharacters) {
  // Several entries are close neighbours with opposite answers, such as 0x2016 and 0x2017 or
  // 0x3003 and 0x3004, so that a range which is one character too long or too short is noticed.
  struct {
    char16_t C;
    bool NoStart;
  } cases[] = {{u'!', true},    {u'"', false},  {u'%', true},    {u':', true},    {u';', true},    {u'<', false},
               {u'>', true},    {u'?', true},   {u'a', false},   {0x2013, true},  {0x2016, true},  {0x2017, false},
               {0x3001, true},  {0x3003, true}, {0x3004, false}, {0xFE4F, true},  {0xFE53, false}, {0xFF0C, true},
               {0xFF0F, false}, {0xFFE0, true}, {0xFFFF, true},  {0xFF62, false}, {0x309B, true},  {0x309D, false}};
  // The character is cast to int and printed in hexadecimal, so a failure names the code even
  // where the character has no visible form.
  for (const auto& c : cases) EXPECT_EQ(c.NoStart, IsNoLineStartChar(c.C)) << std::hex << int(c.C);
  EXPECT_TRUE(IsWideCjkChar(0x4E00));
  EXPECT_TRUE(IsWideCjkChar(0xAC00));
  EXPECT_FALSE(IsWideCjkChar(u'\u00FC'));  // a letter that UTF-8 encodes in two bytes is not wide
  // A single ampersand marks an accelerator and disappears, while a doubled one stands for a
  // literal ampersand and leaves one behind.
  EXPECT_EQ(u"Save & quit", cxDrawTextUtils::RemoveAccelChars(u"&Save && quit"));
}

TEST_F(DrawTextUtils, DrawFormattedTextHighlightsEllipsisPrefixAndCalcRect) {
  TCanvasFixture f(200, 60);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-13);
  font.SetColor(clBlack);
  HDC dc = f.Surface.DC;

  // Highlight: the selected columns get the selection colours.
  TRect r{0, 0, 200, 20};
  const String text = u"Quenvar converts";
  // The selection starts at character 8 and is 8 long, which covers exactly "converts" after the
  // seven letters and the space before it.
  EXPECT_GT(DrawFormattedText(dc, text, r, CXTO_SINGLELINE, 8, 8, &font, clBlue, clWhite), 0);
  TSize before{}, prefix{};
  // The measurements below must use the same font as the drawing, otherwise the sampled columns
  // would miss the edges of the fill.
  SelectObject(dc, font.Handle());
  cxGraphics::GetTextExtentOnDC(dc, text, before, 8);
  cxGraphics::GetTextExtentOnDC(dc, text, prefix, 16);
  // One pixel is sampled on either side of both edges of the fill, so a selection that is shifted
  // or too wide fails as well as a missing one.
  EXPECT_EQ(RGB(0, 0, 255), f.At(before.cx + 1, 1));
  EXPECT_EQ(RGB(0, 0, 255), f.At(prefix.cx - 1, 1));
  EXPECT_NE(RGB(0, 0, 255), f.At(before.cx - 1, 1));
  EXPECT_NE(RGB(0, 0, 255), f.At(prefix.cx + 1, 1));

  // CalcRect measures without drawing; HidePrefix drops the "&".
  TRect calc{0, 0, 200, 0};
  DrawFormattedText(dc, u"Con&vert", calc, CXTO_CALCRECT | CXTO_SINGLELINE | CXTO_HIDEPREFIX, 0, 0, &font);
  TSize plain{};
  cxGraphics::GetTextExtentOnDC(dc, u"Convert", plain);
  EXPECT_EQ(plain.cx, calc.Width());
  EXPECT_EQ(plain.cy, calc.Height());

  // End ellipsis: a cut text ends in "..." inside the rectangle.
  TCanvasFixture cut(60, 20);
  TRect er{0, 0, 60, 20};
  DrawFormattedText(cut.Surface.DC, u"Quenvar Video Converter", er, CXTO_SINGLELINE | CXTO_END_ELLIPSIS, 0, 0, &font);
  // Starting at -1 makes a canvas without any black pixel fail the lower bound below.
  int lastInk = -1;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y)
      if (cut.At(x, y) == 0) lastInk = std::max(lastInk, x);
  EXPECT_GT(lastInk, 40);
  EXPECT_LT(lastInk, 60);

  EXPECT_EQ(0, DrawFormattedText(dc, u"", r, 0));
}

// The table runs one text through the different kinds of answer and checks the return value, the
// rectangle left behind and whether anything was painted.
TEST_F(DrawTextUtils, DrawFormattedTextAnswersHeightRowCountOrBounds) {
  // Two lines, each one row: the answer is the text's height, or its row
  // count with CalcRowCount (nothing drawn then); CalcRect narrows R to the
  // widest row and ends it at the last row's foot.
  TCanvasFixture f(200, 100);
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-13);
  font.SetColor(clBlack);
  HDC dc = f.Surface.DC;
  SelectObject(dc, font.Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const Integer h = tm.tmHeight;
  TSize wide{};
  cxGraphics::GetTextExtentOnDC(dc, u"aaa bbb", wide);
  const String text = u"aaa bbb\nccc";
  // Expected heights are multiples of the font's own height h. Double spacing gives 3 * h and not
  // 4 * h: the first row advances by 2 * h, and the last one counts only its text height h. The
  // width is that of "aaa bbb", the wider line. Without CXTO_CALCRECT the rectangle keeps its 200
  // by 100.
  struct {
    const char* Name;
    Cardinal Flags;
    Integer MaxLines;
    double Spacing;
    Integer Result, Width, Height;  // Width and Height of R afterwards
  } cases[] = {
      {"drawn", CXTO_WORDBREAK, 0, 1.0, 2 * h, 200, 100},
      {"row count", CXTO_WORDBREAK | CXTO_CALCROWCOUNT, 0, 1.0, 2, 200, 100},
      {"bounds", CXTO_WORDBREAK | CXTO_CALCRECT, 0, 1.0, 2 * h, wide.cx, 2 * h},
      {"bounds of one row", CXTO_WORDBREAK | CXTO_CALCRECT, 1, 1.0, h, wide.cx, h},
      {"double spacing", CXTO_WORDBREAK | CXTO_CALCRECT, 0, 2.0, 3 * h, wide.cx, 3 * h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case draws on its own canvas, since ink left by an earlier one would count as painted
    // here.
    TCanvasFixture clean(200, 100);
    TRect r{0, 0, 200, 100};
    EXPECT_EQ(c.Result, DrawFormattedText(clean.Surface.DC, text, r, c.Flags, 0, 0, &font, clNone, clNone, c.MaxLines,
                                          0, 0, clDefault, c.Spacing));
    EXPECT_EQ(c.Width, r.Width());
    EXPECT_EQ(c.Height, r.Height());
    bool ink = false;
    for (int y = 0; y < 100 && !ink; ++y)
      for (int x = 0; x < 200 && !ink; ++x) ink = clean.At(x, y) != RGB(255, 255, 255);
    // Just the first case has CXTO_WORDBREAK with nothing added, so it is the one that must leave
    // ink.
    EXPECT_EQ(c.Flags == CXTO_WORDBREAK, ink);
  }
}

TEST_F(DrawTextUtils, TooSmallTextIsAPatternChequeredUnlessBold) {
  for (const bool bold : {false, true}) {
    SCOPED_TRACE(bold);
    // The grey background differs from the black text colour and is meant to differ from the
    // window colour too, so that each pixel can be counted as text, window or untouched.
    TCanvasFixture f(60, 12, RGB(200, 200, 200));
    TFont font;
    font.SetName(u"Tahoma");
    font.SetHeight(-4);
    font.SetColor(clBlack);
    if (bold) font.SetStyle(TFontStyles{fsBold});
    TRect r{0, 0, 60, 12};
    DrawFormattedText(f.Surface.DC, u"Quenvar Video", r, CXTO_PATTERNEDTEXT | CXTO_SINGLELINE, 0, 0, &font);
    int black = 0, window = 0, other = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 60; ++x) {
        const COLORREF c = f.At(x, y);
        black += c == 0;
        window += c == GetSysColor(COLOR_WINDOW);
        other += c != 0 && c != GetSysColor(COLOR_WINDOW) && c != RGB(200, 200, 200);
      }
    EXPECT_EQ(0, other);  // no glyphs, only the pattern
    EXPECT_GT(black, 20);
    if (bold)
      EXPECT_EQ(0, window);
    else
      EXPECT_LE(std::abs(black - window), 2);
    // Regular text alternates black and window colour, with the second row shifted by one pixel;
    // either starting phase is accepted. Bold text must be solid black. A question mark stands for
    // a pixel of neither colour and fails both.
    std::string block;  // two rows of eight at the row's start
    for (int y = 2; y < 4; ++y)
      for (int x = 0; x < 8; ++x) block += f.At(x, y) == 0 ? '#' : f.At(x, y) == GetSysColor(COLOR_WINDOW) ? '.' : '?';
    if (bold)
      EXPECT_EQ("################", block);
    else
      EXPECT_TRUE(block == "#.#.#.#..#.#.#.#" || block == ".#.#.#.##.#.#.#.") << block;
  }
}

TEST_F(DrawTextUtils, SelectionShowsOnTheCharactersAndTheEllipsisItReaches) {
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-13);
  font.SetColor(clBlack);
  const COLORREF grey = RGB(200, 200, 200), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  // The leftmost and rightmost column of the selection's fill, and whether
  // white ink lies right of it.
  struct TFound {
    // These starting values mean that no fill was found. Right at -1 also makes the search for
    // white ink begin at column 0.
    int Left = INT_MAX, Right = -1;
    bool WhiteBeyond = false;
  };
  auto draw = [&](const String& AText, Integer ASelStart, Integer ASelLength, Cardinal AFlags) {
    // On a grey canvas white can only come from the selected text, not from the background.
    TCanvasFixture f(80, 16, grey);
    TRect r{0, 0, 80, 16};
    DrawFormattedText(f.Surface.DC, AText, r, AFlags, ASelStart, ASelLength, &font, clBlue, clWhite);
    TFound found;
    for (int x = 0; x < 80; ++x)
      for (int y = 0; y < 16; ++y)
        if (f.At(x, y) == blue) found.Left = std::min(found.Left, x), found.Right = std::max(found.Right, x);
    for (int x = found.Right + 1; x < 80; ++x)
      for (int y = 0; y < 16; ++y) found.WhiteBeyond = found.WhiteBeyond || f.At(x, y) == white;
    return found;
  };
  const Cardinal cut = CXTO_SINGLELINE | CXTO_END_ELLIPSIS;
  const String longText = u"Quenvar Video Converter";
  // The text has 23 characters, so a selection from 4 with length 19 reaches its end, including
  // the part cut away. The ellipsis stands for that part and has to take the selection's text
  // colour.
  const TFound toEnd = draw(longText, 4, 19, cut);
  EXPECT_TRUE(toEnd.WhiteBeyond);  // the ellipsis in the selection's colour
  EXPECT_LT(toEnd.Right, 80 - 5);
  // This selection lies wholly within the visible characters, so the ellipsis must keep its normal
  // colour.
  const TFound inside = draw(longText, 0, 3, cut);
  EXPECT_EQ(0, inside.Left);
  EXPECT_FALSE(inside.WhiteBeyond);

  // Day names of right-to-left and ideographic sets are read from their end.
  font.SetCharset(ARABIC_CHARSET);
  // The same four characters are drawn twice with only the font's charset changed. The fill must
  // move to the other side and keep its width.
  const TFound mirrored = draw(u"\u0627\u0628\u062A\u062B", 0, 1, CXTO_SINGLELINE);
  font.SetCharset(ANSI_CHARSET);
  const TFound plain = draw(u"\u0627\u0628\u062A\u062B", 0, 1, CXTO_SINGLELINE);
  EXPECT_EQ(0, plain.Left);
  EXPECT_GT(mirrored.Left, plain.Right);
  EXPECT_EQ(mirrored.Right - mirrored.Left, plain.Right - plain.Left);

  // A font of the default set is in the set of the user's locale.
  font.SetCharset(DEFAULT_CHARSET);
  const String days = u"\u661F\u671F\u4E00\u4E8C";
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string previous = setlocale(LC_TIME, nullptr);
  // A null result means the locale is not installed. The current one then stays in force, and the
  // check for the Chinese order is skipped further down.
  const bool chinese = setlocale(LC_TIME, "zh_CN.utf8") != nullptr;
  qvLocale::RefreshUserLocale();
  const TFound inChinese = draw(days, 0, 1, CXTO_SINGLELINE);
  // The old locale is put back and refreshed before any of the expectations, so a failure cannot
  // leave later tests in the Chinese one. The second drawing relies on the starting locale being
  // one that is read from the left.
  setlocale(LC_TIME, previous.c_str());
  qvLocale::RefreshUserLocale();
  const TFound inEnglish = draw(days, 0, 1, CXTO_SINGLELINE);
  EXPECT_EQ(0, inEnglish.Left);
  if (chinese) {
    EXPECT_GT(inChinese.Left, inEnglish.Right);
  }
}

TEST_F(DrawTextUtils, PictureOfWrappedHighlightedAndDistributedText) {
  TCanvasFixture f(320, 200, RGB(250, 250, 250));
  TFont font;
  font.SetName(u"Tahoma");
  font.SetHeight(-12);
  HDC dc = f.Surface.DC;
  // The rectangle is taken by value, so whatever DrawFormattedText does to it stays in here. The
  // frame is painted first, and the text is then laid out in the full rectangle, border included.
  auto box = [&](TRect r, const String& s, Cardinal flags, Integer selStart = 0, Integer selLength = 0) {
    HBRUSH frame = CreateSolidBrush(RGB(200, 200, 200));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    DrawFormattedText(dc, s, r, flags, selStart, selLength, &font, RGB(49, 106, 197), clWhite);
  };
  box({5, 5, 155, 95}, u"Convert files to another container and codec with built-in output profiles.",
      CXTO_WORDBREAK | CXTO_CENTER_HORIZONTALLY, 8, 5);
  box({165, 5, 315, 95}, u"Split out a stretch, join files, rip DVD titles and author DVD folders.",
      CXTO_WORDBREAK | CXTO_JUSTIFY_HORIZONTALLY | CXTO_DISTRIBUTE_VERTICALLY);
  box({5, 105, 155, 195}, u"One\nTwo\nThree", CXTO_DISTRIBUTE_VERTICALLY | CXTO_DISTRIBUTE_HORIZONTALLY);
  box({165, 105, 315, 125}, u"An end ellipsis when the text is cut short", CXTO_SINGLELINE | CXTO_END_ELLIPSIS);
  // The ink inside a box's frame: its rows and columns, and the selection's fill.
  struct TInk {
    int Top = INT_MAX, Bottom = -1, Left = INT_MAX, Right = -1, Selected = 0;
  };
  // The scan leaves out the outermost pixel on each side, where FrameRect put its border;
  // otherwise the frame would count as ink and every box would look full.
  auto ink = [&](TRect r) {
    TInk i;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        const COLORREF c = GetPixel(f.Surface.DC, x, y) & 0xFFFFFF;
        if (c == RGB(250, 250, 250)) continue;
        i.Selected += c == RGB(49, 106, 197);
        i.Top = std::min(i.Top, y), i.Bottom = std::max(i.Bottom, y);
        i.Left = std::min(i.Left, x), i.Right = std::max(i.Right, x);
      }
    return i;
  };
  const TInk centred = ink({5, 5, 155, 95});
  EXPECT_GT(centred.Selected, 30);                                     // the five selected characters on their fill
  // Compares the free space left of the ink with that on its right, allowing 8 pixels because rows
  // and glyphs rarely fill their measured width evenly.
  EXPECT_LE(std::abs((centred.Left - 5) - (155 - centred.Right)), 8);  // the widest line sits in the middle
  const TInk justified = ink({165, 5, 315, 95});
  EXPECT_EQ(0, justified.Selected);
  EXPECT_LT(justified.Top, 12);  // the lines spread over the whole height
  EXPECT_GT(justified.Bottom, 85);
  EXPECT_GT(justified.Right, 305);  // full lines reach the right edge
  const TInk spread = ink({5, 105, 155, 195});
  // Three short lines in a box 90 pixels high reach both its top and bottom only if the spare
  // height goes between them.
  EXPECT_LT(spread.Top, 112);
  EXPECT_GT(spread.Bottom, 185);
  const TInk cut = ink({165, 105, 315, 125});
  EXPECT_GT(cut.Right, 290);  // the text runs to the edge, ellipsis last, and stops inside the frame
  EXPECT_LT(cut.Right, 314);
  // The canvas is copied to a bitmap and saved as a PNG under a relative name, so it lands in the
  // current directory. No expectation reads the file back.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(320, 200);
  BitBlt(bitmap.Canvas()->Handle(), 0, 0, 320, 200, dc, 0, 0, SRCCOPY);
  TPngImage png;
  png.Assign(&bitmap);
  png.SaveToFile(u"drawformattedtext.png");
}

}  // namespace
