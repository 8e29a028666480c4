// Formatted text: line breaking, measuring rectangles, ellipses, prefixes,
// alignment and clipping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/TextTestUtil.h"

namespace {

// Three distinct colours let a test tell glyph strokes, filled line cells and untouched canvas
// apart. Paper must stay equal to the white brush that Clear uses.
const COLORREF Ink = RGB(200, 0, 0), Back = RGB(0, 0, 200), Paper = RGB(255, 255, 255);

// Gives each test a fresh 300 by 200 canvas with the font selected. Expected positions are built
// from W and LineHeight, so they follow the font's own measurements instead of fixed text widths.
struct TTextFixture : testing::Test {
  TTestCanvas C{300, 200, Paper};
  TSelectedFont F{C.DC, u"Tahoma", -11};
  // The line height expected of this font; the alignment cases also rely on it as plain numbers,
  // such as a cell from 10 to 23.
  int LineHeight = 13;
  void SetUp() override {
    SetTextColor(C.DC, Ink);
    SetBkColor(C.DC, Back);
    // With a transparent background Back never reaches the canvas; tests that look for line cells
    // switch to OPAQUE themselves.
    SetBkMode(C.DC, TRANSPARENT);
  }
  // Measures the string as it stands, so an ampersand counts as a visible character here, unlike
  // in DrawText without DT_NOPREFIX.
  int W(const std::u16string& s) { return Extent(C.DC, s.c_str()).cx; }
  // Drawing adds to what is already on the canvas, so this must run between two draws that are
  // examined separately.
  void Clear() {
    RECT all{0, 0, C.W, C.H};
    FillRect(C.DC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  std::string Pixels() { return C.Map({{Paper, '.'}, {Ink, '#'}, {Back, 'o'}}); }
};

using TextDrawText = TTextFixture;

// Each case: the text, the rectangle's width (as the width of a sample text
// plus a delta), the flags, and the lines it must break into.
TEST_F(TextDrawText, CalcRectBoundsTheBrokenLines) {
  // Delta probes the exact limit: at the width of "xx xx" two words share a line, and one pixel
  // less puts each word on its own line.
  const struct {
    const char16_t* Text;
    const char16_t* WidthOf;
    int Delta;
    UINT Flags;
    std::vector<std::u16string> Lines;
  } cases[] = {
      {u"xx xx xx", u"xx xx", 0, DT_WORDBREAK, {u"xx xx", u"xx"}},
      {u"xx xx xx", u"xx xx", -1, DT_WORDBREAK, {u"xx", u"xx", u"xx"}},
      {u"xx xx xx", u"xx xx xx", 0, DT_WORDBREAK, {u"xx xx xx"}},
      {u"xx     xx", u"xx", 3, DT_WORDBREAK, {u"xx", u"xx"}},           // spaces at the break vanish
      {u"xxxxxxxx yy", u"xxx", 0, DT_WORDBREAK, {u"xxxxxxxx", u"yy"}},  // a long word stays whole
      {u"xxxxxxxx yy", u"xxx", 0, DT_WORDBREAK | DT_EDITCONTROL, {u"xxx", u"xxx", u"xx", u"yy"}},
      {u"ab\r\ncd\nef\r\rgh", u"x", 0, 0, {u"ab", u"cd", u"ef", u"", u"gh"}},
      {u"ab\r\ncd", u"x", 0, DT_SINGLELINE, {u"abcd"}},
      {u"ab cd\r\nef gh", u"ab cd", 0, DT_WORDBREAK, {u"ab cd", u"ef gh"}},
      {u"ab cd\r\nef gh", u"ab c", 0, DT_WORDBREAK, {u"ab", u"cd", u"ef", u"gh"}},
      {u"no break here", u"no", 0, 0, {u"no break here"}},
      {u"&File", u"x", 0, DT_SINGLELINE, {u"File"}},
      {u"A&&B", u"x", 0, DT_SINGLELINE, {u"A&B"}},
      {u"&File", u"x", 0, DT_SINGLELINE | DT_NOPREFIX, {u"&File"}},
      {u"\x4E00\x4E8C\x4E09\x56DB", u"\x4E00\x4E8C", 0, DT_WORDBREAK, {u"\x4E00\x4E8C", u"\x4E09\x56DB"}},
      {u"\x4E00\x4E8C\x4E09\x56DB",
       u"\x4E00\x4E8C",
       0,
       DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK,
       {u"\x4E00\x4E8C\x4E09\x56DB"}},
  };
  for (const auto& k : cases) {
    const int width = W(k.WidthOf) + k.Delta;
    // The height of 5 is less than one line, so a correct bottom edge must have been calculated
    // and not left over from the input.
    RECT r{10, 20, 10 + width, 25};
    const int h = DrawText(C.DC, k.Text, -1, &r, k.Flags | DT_CALCRECT);
    int widest = 0;
    // The right edge moves to the widest line, in either direction: it shrinks for short lines and
    // grows past the given width when a long word stays whole.
    for (const auto& l : k.Lines) widest = std::max(widest, W(l));
    const int lines = int(k.Lines.size());
    SCOPED_TRACE(testing::Message() << "text " << std::string(k.Text, k.Text + std::u16string(k.Text).size())
                                    << " flags " << k.Flags);
    // An empty line counts in full: "ab\r\ncd\nef\r\rgh" makes five lines, so the height is 65 and
    // the bottom is 20 + 65 = 85.
    EXPECT_EQ(h, lines * LineHeight);
    EXPECT_EQ(r, (RECT{10, 20, 10 + widest, 20 + lines * LineHeight}));
  }
  EXPECT_EQ(C.Map({{Paper, '.'}}).find_first_not_of(".\n"), std::string::npos) << "measuring draws nothing";
}

TEST_F(TextDrawText, EmptyTextMeasuresNothing) {
  RECT r{5, 5, 50, 50};
  EXPECT_EQ(DrawText(C.DC, u"", -1, &r, DT_CALCRECT | DT_WORDBREAK), 0);
  // The rectangle collapses onto its top left corner, losing its width as well as its height.
  EXPECT_EQ(r, (RECT{5, 5, 5, 5}));
  EXPECT_EQ(DrawText(C.DC, u"abc", 0, &r, 0), 0);
  EXPECT_EQ(DrawText(nullptr, u"abc", -1, &r, 0), 0);
  EXPECT_EQ(DrawText(C.DC, u"abc", -1, nullptr, 0), 0);
}

// Drawing into the rectangle that measuring gave draws the same pixels as
// drawing into the rectangle that was measured.
TEST_F(TextDrawText, DrawingMatchesTheCalculatedRectangle) {
  const struct {
    const char16_t* Text;
    int Width;
    UINT Flags;
    bool Refits;  // a word wider than the rectangle widens it, so the lines change
  } cases[] = {
      {u"The quick brown fox jumps over the lazy dog", 70, DT_WORDBREAK, true},
      {u"The quick brown fox jumps over the lazy dog", 70, DT_WORDBREAK | DT_EDITCONTROL, true},
      {u"Averyveryverylongword and more", 40, DT_WORDBREAK, false},
      {u"Averyveryverylongword and more", 40, DT_WORDBREAK | DT_EDITCONTROL, true},
      {u"Line one\r\nLine two is longer\r\n3", 300, 0, true},
      {u"Tabs\tand\tmore", 300, DT_EXPANDTABS | DT_SINGLELINE, true},
  };
  for (const auto& k : cases) {
    // Starts with no height, so the bottom edge is wholly the result of measuring.
    RECT calc{20, 10, 20 + k.Width, 10};
    const int h = DrawText(C.DC, k.Text, -1, &calc, k.Flags | DT_CALCRECT);
    EXPECT_EQ(calc.Bottom - calc.Top, h);
    Clear();
    // Same corner and width as the measured rectangle, but tall enough that clipping at the bottom
    // does not affect the reference picture.
    RECT big{20, 10, 20 + k.Width, 190};
    DrawText(C.DC, k.Text, -1, &big, k.Flags);
    const std::string fromBig = Pixels();
    const RECT ink = InkBox(C, Ink);
    EXPECT_GE(ink.Left, calc.Left);
    EXPECT_LE(ink.Right, calc.Right);
    EXPECT_LE(ink.Bottom, calc.Bottom);
    Clear();
    // With DT_EDITCONTROL the long word is split to fit 40 pixels, so that case can be redrawn;
    // without it the measured rectangle is wider than 40 and may break the remaining words
    // differently.
    if (!k.Refits) continue;
    RECT exact = calc;
    EXPECT_EQ(DrawText(C.DC, k.Text, -1, &exact, k.Flags), h);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel maps; the text is
    // shown instead.
    EXPECT_TRUE(Pixels() == fromBig) << std::string(k.Text, k.Text + std::u16string(k.Text).size());
    Clear();
  }
}

TEST_F(TextDrawText, AlignmentPlacesTheLine) {
  // Opaque mode fills the whole line cell with Back, so the box around that colour gives the
  // line's exact place, whatever the glyph shapes.
  SetBkMode(C.DC, OPAQUE);
  const int tw = W(u"Mid");
  const RECT box{10, 10, 110, 60};
  const struct {
    UINT Flags;
    RECT Cell;
    int Result;
  } cases[] = {
      {DT_SINGLELINE, {10, 10, 10 + tw, 23}, 13},
      {DT_SINGLELINE | DT_RIGHT, {110 - tw, 10, 110, 23}, 13},
      {DT_SINGLELINE | DT_CENTER, {10 + (100 - tw) / 2, 10, 10 + (100 - tw) / 2 + tw, 23}, 13},
      {DT_SINGLELINE | DT_VCENTER, {10, 28, 10 + tw, 41}, 31},  // the offset to the text's bottom
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {110 - tw, 47, 110, 60}, 50},
      {DT_VCENTER, {10, 10, 10 + tw, 23}, 13},  // vertical alignment needs a single line
  };
  for (const auto& k : cases) {
    Clear();
    RECT r = box;
    EXPECT_EQ(DrawText(C.DC, u"Mid", -1, &r, k.Flags), k.Result) << k.Flags;
    EXPECT_EQ(InkBox(C, Back), k.Cell) << k.Flags;
    EXPECT_EQ(r, box);
  }
  // Each wrapped line is centred on its own.
  Clear();
  RECT r{10, 10, 110, 100};
  const int w1 = W(u"aaaa aaaa aaaa"), w2 = W(u"aa");
  // Four pixels wider than the first three words, so the last word wraps and the first line is
  // shifted right by 2.
  RECT narrow{10, 10, 10 + w1 + 4, 100};
  r = narrow;
  DrawText(C.DC, u"aaaa aaaa aaaa aa", -1, &r, DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(InkBox(C, Back), (RECT{10 + (w1 + 4 - w1) / 2, 10, 10 + (w1 + 4 - w1) / 2 + w1, 36}));
  // Row 30 lies in the second line, which covers 23 to 36. The left edge of its cell must be Back
  // and the pixel before it still Paper.
  EXPECT_EQ(GetPixel(C.DC, 10 + (w1 + 4 - w2) / 2, 30), Back);
  EXPECT_EQ(GetPixel(C.DC, 10 + (w1 + 4 - w2) / 2 - 1, 30), Paper);
}

// What an ellipsis leaves, read back through the modified text.
TEST_F(TextDrawText, EllipsesShortenToFit) {
  // WidthOf gives the available width as a sample text. A null Shown means the result depends on
  // glyph widths, so the loop checks its properties instead. At the width of "one two t", "one
  // two..." is too wide, and DT_WORD_ELLIPSIS falls back a whole word to "one...".
  const struct {
    const char16_t* Text;
    const char16_t* WidthOf;
    UINT Flags;
    const char16_t* Shown;
  } cases[] = {
      {u"abcdefghij", u"abcde", DT_END_ELLIPSIS, nullptr},
      {u"abcdefghij", u"abcdefghij", DT_END_ELLIPSIS, u"abcdefghij"},
      {u"one two three", u"one two t", DT_WORD_ELLIPSIS, u"one..."},
      {u"one two three", u"one two...", DT_WORD_ELLIPSIS, u"one two..."},
      {u"C:\\Program Files\\App\\file.txt", u"C:\\Prog...\\file.txt", DT_PATH_ELLIPSIS, u"C:\\Prog...\\file.txt"},
      {u"C:\\Program Files\\App\\file.txt", u"C:\\Program Files\\App\\file.txt", DT_PATH_ELLIPSIS,
       u"C:\\Program Files\\App\\file.txt"},
      {u"a&bcdefghij", u"abcde", DT_END_ELLIPSIS, nullptr},
  };
  for (const auto& k : cases) {
    // DT_MODIFYSTRING writes into the text, so each case works on its own copy, and c_str below
    // reads the result up to its first 0.
    std::u16string buf(k.Text);
    const int width = W(k.WidthOf);
    RECT r{0, 0, width, 32};
    DrawText(C.DC, buf.data(), int(buf.size()), &r, k.Flags | DT_SINGLELINE | DT_CALCRECT | DT_MODIFYSTRING);
    const std::u16string shown(buf.c_str());
    SCOPED_TRACE(std::string(k.Text, k.Text + std::u16string(k.Text).size()));
    EXPECT_LE(r.Right, width);
    if (k.Shown) {
      EXPECT_EQ(shown, k.Shown);
    } else {
      // The longest start that fits with the dots after it.
      ASSERT_GE(shown.size(), 4u);
      EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
      std::u16string head = shown.substr(0, shown.size() - 3);
      EXPECT_EQ(std::u16string(k.Text).substr(0, head.size()), head);
      std::u16string plain;
      // Takes one more character of the original than was kept. Ampersands are dropped because
      // they are not drawn, while W would count them.
      for (char16_t ch : std::u16string(k.Text).substr(0, head.size() + 1))
        if (ch != u'&') plain += ch;
      // If the longer start also fitted with its dots, the text would have been cut too early.
      EXPECT_GT(W(plain + u"..."), width);
    }
  }
}

TEST_F(TextDrawText, ModifiedTextNeverOutgrowsItsBuffer) {
  // The shortened text is longer than the original: it is cut at the count.
  char16_t buf[6] = {u'W', u'W', u'#', u'#', u'#', u'#'};
  // There is room for the dots alone, so two characters would become three. With a count of 2 just
  // two dots are written, and the # marks show that nothing beyond was touched.
  RECT r{0, 0, W(u"..."), 20};
  DrawText(C.DC, buf, 2, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(buf, 6), u"..####");
  // Shorter: a terminating 0 follows inside the count.
  char16_t buf2[12] = u"abcdefghij";
  // Marks the element after the original terminator, outside the count of 10.
  buf2[11] = u'#';
  RECT r2{0, 0, W(u"abc..."), 20};
  DrawText(C.DC, buf2, 10, &r2, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(buf2), u"abc...");
  EXPECT_EQ(buf2[11], u'#');
  // Text given as constant is never written.
  const std::u16string fixed = u"abcdefghij";
  RECT r3{0, 0, W(u"abc..."), 20};
  DrawText(C.DC, fixed.c_str(), -1, &r3, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(fixed, u"abcdefghij");
}

TEST_F(TextDrawText, EditControlHidesAPartlyVisibleLastLine) {
  const char16_t* text = u"one\ntwo\nthree\nfour";
  // Two and a half lines high: 26 + 6 = 32 pixels, so the bottom edge at 42 cuts through the third
  // line, which starts at 36.
  RECT r{10, 10, 200, 10 + 2 * LineHeight + LineHeight / 2};
  DrawText(C.DC, text, -1, &r, 0);
  EXPECT_EQ(InkBox(C, Ink).Bottom, r.Bottom) << "clipped in the middle of line three";
  Clear();
  DrawText(C.DC, text, -1, &r, DT_EDITCONTROL);
  EXPECT_LE(InkBox(C, Ink).Bottom, 10 + 2 * LineHeight);
  // With an end ellipsis the last shown line says that more follows.
  std::u16string buf(u"one\ntwo\nthree");
  // Two lines and 3 spare pixels: "three" is hidden, and the dots go to "two" although that line
  // fits by itself.
  RECT w{0, 0, 100, 2 * LineHeight + 3};
  DrawText(C.DC, buf.data(), -1, &w, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(buf.c_str()), u"one\ntwo...");
}

TEST_F(TextDrawText, TextIsClippedToTheRectangleUnlessNoClip) {
  RECT r{10, 10, 40, 30};
  DrawText(C.DC, u"A long single line of text", -1, &r, DT_SINGLELINE);
  RECT ink = InkBox(C, Ink);
  EXPECT_LE(ink.Right, 40);
  // The cut may fall in a gap between strokes, so the last ink can lie up to 3 pixels short of the
  // edge.
  EXPECT_GE(ink.Right, 37);
  Clear();
  DrawText(C.DC, u"A long single line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(C, Ink).Right, 100);
}

TEST_F(TextDrawText, PrefixCharacterIsUnderlined) {
  RECT r{10, 10, 200, 40};
  // Draws the word without a prefix first, as the reference for the ink count here and for the
  // exact pixels under DT_HIDEPREFIX.
  DrawText(C.DC, u"File", -1, &r, DT_SINGLELINE);
  const int plain = CountColor(C, Ink);
  const std::string plainPixels = Pixels();
  Clear();
  DrawText(C.DC, u"&File", -1, &r, DT_SINGLELINE);
  EXPECT_GT(CountColor(C, Ink), plain);
  // The underline runs below the F only.
  const int fw = W(u"F");
  // No letter of "File" reaches below the baseline, so the lowest inked row is the underline.
  const int row = InkBox(C, Ink).Bottom - 1;
  int under = 0;
  for (int x = 0; x < 300; ++x) under += GetPixel(C.DC, x, row) == Ink;
  EXPECT_GE(under, fw - 1);
  EXPECT_LE(under, fw);
  Clear();
  DrawText(C.DC, u"&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(Pixels(), plainPixels);
  Clear();
  DrawText(C.DC, u"&File", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
  // Only the underline is drawn, one pixel thick and as wide as the F, so the ink count equals fw.
  EXPECT_EQ(CountColor(C, Ink), fw);
  Clear();
  DrawText(C.DC, u"&&File", -1, &r, DT_SINGLELINE);
  // The doubled ampersand is drawn as one, so the line is as wide as the literal "&File"; 2 pixels
  // are allowed for blank space after the last letter.
  const int ampWidth = W(u"&File");
  EXPECT_LE(InkBox(C, Ink).Right, 10 + ampWidth);
  EXPECT_GE(InkBox(C, Ink).Right, 10 + ampWidth - 2);
}

TEST_F(TextDrawText, TabsExpandOnlyWhenAsked) {
  TEXTMETRICW tm{};
  GetTextMetrics(C.DC, &tm);
  RECT r{0, 0, 0, 0};
  DrawText(C.DC, u"a\tb", -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
  // The default tab stop is 8 average widths. The "a" ends before it, so "b" starts exactly at the
  // stop and the width of "a" does not enter the sum.
  EXPECT_EQ(r.Right, 8 * tm.tmAveCharWidth + W(u"b"));
  r = RECT{0, 0, 200, 20};
  // Shifting by 8 puts a tab length of 2 into the second byte of the flags.
  DrawText(C.DC, u"a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
  // DT_TABSTOP takes the second byte as the tab length in average widths.
  EXPECT_GE(InkBox(C, Ink).Right, 2 * tm.tmAveCharWidth + 1);
  EXPECT_LE(InkBox(C, Ink).Right, 2 * tm.tmAveCharWidth + W(u"b"));
  char16_t text[] = u"a\tb";
  // After the size come a tab length of 3, a left margin of 5 and a right margin of 7. Tab stops
  // count from the left margin, hence 5 + 3 average widths + "b" + 7 below.
  DRAWTEXTPARAMS p{sizeof(DRAWTEXTPARAMS), 3, 5, 7, 0};
  RECT e{0, 0, 0, 0};
  DrawTextEx(C.DC, text, -1, &e, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS, &p);
  EXPECT_EQ(e.Right, 5 + 3 * tm.tmAveCharWidth + W(u"b") + 7) << "margins on both sides";
  EXPECT_EQ(p.uiLengthDrawn, 3u);
  // A record whose size field is 0 is refused, and the call returns 0.
  DRAWTEXTPARAMS bad{0, 0, 0, 0, 0};
  EXPECT_EQ(DrawTextEx(C.DC, text, -1, &e, DT_CALCRECT, &bad), 0);
}

TEST_F(TextDrawText, OpaqueLinesFillTheirCellsOnly) {
  SetBkMode(C.DC, OPAQUE);
  // Two pixels wider than the first line, so "c" wraps and a strip is left that must stay
  // unfilled.
  RECT r{10, 10, 10 + W(u"aaa bbb") + 2, 100};
  DrawText(C.DC, u"aaa bbb c", -1, &r, DT_WORDBREAK);
  // Adds the areas of the two cells. The space at the break belongs to neither line, and the glyph
  // pixels cover part of the fill, so both colours are counted.
  const int expected = (W(u"aaa bbb") + W(u"c")) * LineHeight;
  EXPECT_EQ(CountColor(C, Back) + CountColor(C, Ink), expected);
}

}  // namespace
