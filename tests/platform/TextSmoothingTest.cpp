// Smoothed text as a desktop draws it: the smoothing its font configuration
// answers for a face, glyph coverage blended with the text colour, and
// one-bit glyphs where the font's quality or the surface asks for them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Process.h"
#include "core/Utf.h"
#include "platform/text/Fonts.h"
#include "tests/platform/TextTestUtil.h"

namespace {

const COLORREF kInk = RGB(20, 40, 160), kPaper = RGB(250, 240, 200);
const uint32_t kPaperPixel = 0xFAF0C8;  // kPaper as the bitmap holds it

// Smoothing on for one scope, as the X11 display turns it on.
struct TDesktopSmoothing {
  TDesktopSmoothing() { qvText::SetDesktopSmoothing(true); }
  ~TDesktopSmoothing() { qvText::SetDesktopSmoothing(false); }
};

std::set<COLORREF> Colours(const TTestCanvas& c) {
  std::set<COLORREF> out;
  for (uint32_t p : c.Pixels().Px) out.insert(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
  return out;
}

// The box of the pixels text touched.
RECT Drawn(const TTestCanvas& c) {
  const TTestPixels px = c.Pixels();
  RECT r{c.W, c.H, 0, 0};
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      if ((px.Raw(x, y) & 0xFFFFFF) != kPaperPixel) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

void DrawSample(TTestCanvas& c, BYTE quality, int height = -13) {
  LOGFONTW lf = MakeLogFont(u"Tahoma", height);
  lf.lfQuality = quality;
  TSelectedFont f(c.DC, lf);
  SetBkMode(c.DC, TRANSPARENT);
  SetTextColor(c.DC, kInk);
  TextOutW(c.DC, 4, 3, u"Video Size: Wg", 14);
}

std::string FcMatch(const std::string& pattern) {
  TProcess p;
  p.SetProgram(u"/usr/bin/fc-match");
  for (const char* a : {"-f", "%{antialias}|%{hinting}|%{hintstyle}|%{rgba}|%{lcdfilter}|%{autohint}"})
    p.Arguments().push_back(UTF8ToString(a));
  p.Arguments().push_back(UTF8ToString(pattern));
  if (!p.Start()) return "cannot start: " + StringToUTF8(p.ErrorMessage());
  p.WaitFor(30000);
  return p.Output();
}

TEST(TextSmoothing, TheDesktopAnswersAsFcMatchDoes) {
  // Small DejaVu Sans is unhinted by the system's rules; the others take
  // the general settings.
  struct TRow {
    const char* Family;
    int Pixels, Weight;
    bool Italic;
  } rows[] = {{"DejaVu Sans", 6, 400, false},
              {"DejaVu Sans", 13, 700, false},
              {"Tahoma", 11, 400, false},
              {"Liberation Mono", 13, 400, true},
              {"Liberation Serif", 20, 400, false}};
  for (const TRow& r : rows) {
    const qvText::TSmoothing s = qvText::SmoothingFor(r.Family, r.Pixels, r.Weight, r.Italic);
    const std::string want = FcMatch(std::string(r.Family) + ":pixelsize=" + std::to_string(r.Pixels) + ":weight=" +
                                     std::to_string(r.Weight == 700 ? 200 : 80) + ":slant=" + (r.Italic ? "100" : "0"));
    auto b = [](bool v) { return std::string(v ? "True" : "False"); };
    // fc-match prints nothing for a value the configuration leaves unset.
    std::string got = b(s.Antialias) + "|" + b(s.Hinting) + "|" + std::to_string(s.HintStyle) + "|" +
                      (s.Rgba == 0 ? "" : std::to_string(s.Rgba)) + "|" + std::to_string(s.LcdFilter) + "|" +
                      b(s.Autohint);
    EXPECT_EQ(got, want) << r.Family << " " << r.Pixels;
  }
}

TEST(TextSmoothing, SmoothedGlyphsBlendTheInkIntoTheBackground) {
  TTestCanvas mono(150, 20, kPaper), smooth(150, 20, kPaper), clipped(150, 20, kPaper);
  DrawSample(mono, DEFAULT_QUALITY);
  {
    TDesktopSmoothing on;
    DrawSample(smooth, DEFAULT_QUALITY);
    // A clipped run touches nothing outside its rectangle, smoothed or not.
    LOGFONTW lf = MakeLogFont(u"Tahoma", -13);
    TSelectedFont f(clipped.DC, lf);
    SetBkMode(clipped.DC, TRANSPARENT);
    SetTextColor(clipped.DC, kInk);
    const RECT clip{10, 5, 40, 12};
    ExtTextOutW(clipped.DC, 4, 3, ETO_CLIPPED, &clip, u"Video Size: Wg", 14, nullptr);
    smooth.SavePng("text-smoothing-on.png");
  }
  mono.SavePng("text-smoothing-off.png");
  EXPECT_EQ(Colours(mono), (std::set<COLORREF>{kInk, kPaper}));
  const std::set<COLORREF> shades = Colours(smooth);
  EXPECT_GT(shades.size(), 8u) << "edges between the ink and the background";
  EXPECT_TRUE(shades.count(kInk)) << "stems fully covered take the text colour itself";
  // Every shade lies between the two colours, channel by channel.
  for (COLORREF c : shades)
    for (int shift : {0, 8, 16}) {
      const int v = (c >> shift) & 0xFF, a = (kInk >> shift) & 0xFF, b = (kPaper >> shift) & 0xFF;
      EXPECT_TRUE(v >= std::min(a, b) && v <= std::max(a, b)) << std::hex << c;
    }
  // The smoothed run stays in the place of the one-bit run.
  const RECT m = Drawn(mono), s = Drawn(smooth);
  EXPECT_LE(std::abs(m.Left - s.Left), 1);
  EXPECT_LE(std::abs(m.Right - s.Right), 2);
  EXPECT_LE(std::abs(m.Top - s.Top), 1);
  EXPECT_LE(std::abs(m.Bottom - s.Bottom), 1);
  EXPECT_GT(Colours(clipped).size(), 4u);
  const TTestPixels clippedPx = clipped.Pixels();
  for (int y = 0; y < clipped.H; ++y)
    for (int x = 0; x < clipped.W; ++x)
      if (x < 10 || x >= 40 || y < 5 || y >= 12) {
        ASSERT_EQ(clippedPx.Raw(x, y), kPaperPixel) << x << "," << y;
      }
  EXPECT_TRUE(smooth.AlphaAllZero()) << "text leaves alpha at 0 as one-bit text does";
}

TEST(TextSmoothing, OneBitGlyphsWhereQualityOrSurfaceAskForThem) {
  TTestCanvas plain(150, 20, kPaper);
  DrawSample(plain, DEFAULT_QUALITY);
  TDesktopSmoothing on;
  // A font that asks for no antialiasing draws the very pixels of the one-bit run.
  TTestCanvas nonAa(150, 20, kPaper);
  DrawSample(nonAa, NONANTIALIASED_QUALITY);
  EXPECT_EQ(nonAa.Map({{kInk, '#'}, {kPaper, '.'}}), plain.Map({{kInk, '#'}, {kPaper, '.'}}));
  // A monochrome bitmap has no shades to blend with.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bits = CreateBitmap(150, 20, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, bits);
  PatBlt(dc, 0, 0, 150, 20, WHITENESS);
  {
    TSelectedFont f(dc, u"Tahoma", -13);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 4, 3, u"Video Size: Wg", 14);
  }
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 150; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
  EXPECT_EQ(black, CountColor(plain, kInk));
  SelectObject(dc, old);
  DeleteObject(bits);
  DeleteDC(dc);
}

}  // namespace
