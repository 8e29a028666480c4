/*
 * Checks the colours, gradients and small glyphs of zqOffice11 down to single pixels. The fixture
 * sets seven system colours to fixed values and then acquires the scheme, so that the expected
 * colours can be worked out with the local formulas Blend and Light. The scheme's variables are
 * filled when it is acquired or refreshed, so tests that change the theme or a system colour call
 * RefreshColorScheme before they read them. Drawing tests paint into small memory canvases and
 * compare pixels or maps of characters. The scheme counts its users, so each acquire needs its
 * release.
 */
#include <algorithm>
#include <set>

#include "SkinsTestUtil.h"
#include "UxThemeFake.h"
#include "core/NumConv.h"
#include "core/Utf.h"

namespace {

// The first four have three different channel values, so a result with red and blue swapped fails.
const COLORREF kFace = RGB(200, 180, 160), kWindow = RGB(250, 245, 240), kShadow = RGB(120, 110, 100),
               kHighlight = RGB(10, 36, 106), kHighlightText = RGB(255, 255, 255), kText = RGB(0, 0, 0),
               kGray = RGB(128, 128, 128);

class Office11 : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    const int idx[] = {COLOR_BTNFACE,       COLOR_WINDOW,  COLOR_BTNSHADOW, COLOR_HIGHLIGHT,
                       COLOR_HIGHLIGHTTEXT, COLOR_BTNTEXT, COLOR_GRAYTEXT};
    const COLORREF col[] = {kFace, kWindow, kShadow, kHighlight, kHighlightText, kText, kGray};
    SetSysColors(7, idx, col);
    // Comes after the system colours are set, because the scheme derives its own colours from them
    // at this point.
    zqOffice11::AcquireColorScheme();
  }
  void TearDown() override {
    // Gives back the use taken in SetUp, before the base fixture undoes its part.
    zqOffice11::ReleaseColorScheme();
    TSkinsTest::TearDown();
  }
};

// A COLORREF keeps red in the lowest byte, so shifts of 0, 8 and 16 pick red, green and blue.
int Ch(COLORREF c, int shift) { return int(c >> shift) & 0xFF; }

// The formulas of the system-colour column, channel by channel.
COLORREF Blend(COLORREF c1, COLORREF c2, int p) {
  // p percent of c1 and the rest of c2. Blend(kFace, kWindow, 22) in red is 195 + 44 = 239. The
  // halves are rounded separately and can exceed 255 together: white with white at 50 gives 128 +
  // 128 = 256, hence the limit.
  auto ch = [&](int s) { return std::min(255, MulDiv(Ch(c2, s), 100 - p, 100) + MulDiv(Ch(c1, s), p, 100)); };
  return RGB(ch(0), ch(8), ch(16));
}
COLORREF Light(int a, int b, int c) {
  // a, b and c are the percentages of face, highlight and window. A weight may be negative, so the
  // sum is clamped at both ends. Light(-15, 29, 86) in red is -30 + 3 + 215 = 188.
  auto ch = [&](int s) {
    return std::clamp(MulDiv(Ch(kFace, s), a, 100) + MulDiv(Ch(kHighlight, s), b, 100) + MulDiv(Ch(kWindow, s), c, 100),
                      0, 255);
  };
  return RGB(ch(0), ch(8), ch(16));
}

struct TSchemeCase {
  const char16_t* File;
  const char16_t* Color;
  DWORD Major;
  bool Active;
  // The number GetColorScheme must return; 0 means colours derived from the system colours, the
  // others a column of the fixed table.
  int Scheme;
  // The expected TwoStageGradientPercent, which changes with the scheme.
  int K;
  TColor Face;  // clNone: the system button face
};

TEST_F(Office11, SchemeFollowsTheVisualStyle) {
  // Letter case does not matter in the file or the colour name. An unlisted colour name, another
  // theme file or inactive styles each lead to scheme 0. Aero with version 6 is treated as Luna is
  // with version 5.
  const TSchemeCase cases[] = {
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"Metallic", 5, true, 3, 40, 0xE5D7D7},
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\luna.msstyles", u"metallic", 5, true, 3, 40, 0xE5D7D7},
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"HomeStead", 5, true, 2, 125, 0xA7D9D9},
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"NormalColor", 5, true, 1, 41, 0xF5BE9E},
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"Zune", 5, true, 0, 75, clNone},
      {u"C:\\WINDOWS\\resources\\Themes\\Royale\\Royale.msstyles", u"Metallic", 5, true, 0, 75, clNone},
      {u"C:\\Windows\\resources\\Themes\\Aero\\Aero.msstyles", u"NormalColor", 6, true, 1, 41, 0xF5BE9E},
      {u"C:\\Windows\\resources\\Themes\\Aero\\Aero.msstyles", u"Metallic", 6, true, 3, 40, 0xE5D7D7},
      {u"C:\\WINDOWS\\resources\\Themes\\Luna\\Luna.msstyles", u"Metallic", 5, false, 0, 75, clNone},
  };
  for (const TSchemeCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(String(c.File) + u" " + c.Color) + " v" + std::to_string(c.Major));
    SetVersion(c.Major, 1);
    // Version and fake theme must both be in place before the refresh, which reads them. The fake
    // lives for one round of the loop.
    TUxThemeFake fake(c.Active, c.File, c.Color);
    zqOffice11::RefreshColorScheme();
    EXPECT_EQ(c.Scheme, zqOffice11::GetColorScheme());
    EXPECT_EQ(c.Scheme != 0, zqOffice11::UsesVisualStyleColorScheme());
    EXPECT_EQ(c.K, zqOffice11::TwoStageGradientPercent());
    EXPECT_EQ(c.Face == clNone ? TColor(kFace) : c.Face, zqOffice11::SchemeFaceColor);
  }
  // The last fake is gone here, so this refresh finds no visual style and returns to the system
  // colours.
  zqOffice11::RefreshColorScheme();
  EXPECT_EQ(0, zqOffice11::GetColorScheme());
}

TEST_F(Office11, SchemeColoursComeFromTheTableAndDerivedColoursFollow) {
  // A file name without a directory is enough to be recognised.
  TUxThemeFake fake(true, u"Luna.msstyles", u"Metallic");
  zqOffice11::RefreshColorScheme();
  EXPECT_EQ(0x6F4B4B, zqOffice11::SchemeSelectionBorderColor);
  EXPECT_EQ(0x6F4B4B, zqOffice11::SelectedBorderColor);
  EXPECT_EQ(0x916F70, zqOffice11::SchemeGroupRowTextColor);
  EXPECT_EQ(0xC9EEFD, zqOffice11::SchemeGroupRowColor);
  // These two share one value, so a change of the docked bar's second border colour also changes
  // the group row separator.
  EXPECT_EQ(zqOffice11::SchemeDockedBarBorderColors[1], zqOffice11::SchemeGroupRowSeparatorColor);
  // Derived colours are mixed from table entries, not stored. In red: 90 percent of 0xB3 is 161,
  // 10 percent of 0xF3 is 24, together 185.
  EXPECT_EQ(TColor(Blend(0xC8B2B3, 0xFAF4F3, 90)), zqOffice11::SchemeBarColors3[0]);
  EXPECT_EQ(TColor(Blend(0x927476, 0xB09193, 50)), zqOffice11::SchemeGroupByBoxColor);
  // Mixing with black at 92 darkens the colour slightly, to 92 percent of each channel.
  EXPECT_EQ(TColor(Blend(0xFAF4F3, 0, 92)), zqOffice11::SchemeSideStripDarkColor1);
  EXPECT_EQ(clWhite, zqOffice11::SchemeSelectedTextColor);
}

TEST_F(Office11, SystemColourColumn) {
  EXPECT_EQ(0, zqOffice11::GetColorScheme());
  // Most rows follow from the fixture's colours. SeparatorLightColor is a fixed white, and
  // FilterBoxTextColor comes from the button highlight, which the fixture does not set and which
  // is therefore read from the system.
  struct {
    const char* Name;
    TColor Got;
    COLORREF Expected;
  } rows[] = {
      {"GradientColor1", zqOffice11::SchemeGradientColor1, Blend(kFace, kWindow, 22)},
      {"GradientColor2", zqOffice11::SchemeGradientColor2, Blend(kFace, kWindow, 96)},
      {"BarColors1[0]", zqOffice11::SchemeBarColors1[0], Blend(kShadow, kWindow, 74)},
      {"BarColors2[1]", zqOffice11::SchemeBarColors2[1], Light(-15, 29, 86)},
      {"BarColors1[2]", zqOffice11::SchemeBarColors1[2], Light(42, 11, 47)},
      {"BarColors3[1]", zqOffice11::SchemeBarColors3[1], Blend(Light(-15, 29, 86), kWindow, 50)},
      {"BarColors4[0]", zqOffice11::SchemeBarColors4[0], Blend(kShadow, kFace, 50)},
      {"SelectedColor", zqOffice11::SchemeSelectedColor, Light(-2, 30, 72)},
      {"HotColor2", zqOffice11::SchemeHotColor2, Light(-2, 30, 72)},
      {"DownedColor", zqOffice11::SchemeDownedColor, Light(41, 11, 48)},
      {"SelectionColor", zqOffice11::SchemeSelectionColor, Light(41, 11, 48)},
      {"PressedColor2", zqOffice11::SchemePressedColor2, Light(14, 44, 40)},
      {"GripDarkColor", zqOffice11::SchemeGripDarkColor, Blend(kShadow, kWindow, 76)},
      {"SeparatorLightColor", zqOffice11::SchemeSeparatorLightColor, 0xFFFFFF},
      {"SelectionBorderColor", zqOffice11::SchemeSelectionBorderColor, kHighlight},
      {"SelectedBorderColor", zqOffice11::SelectedBorderColor, kHighlight},
      {"CheckedColor", zqOffice11::SchemeCheckedColor, Blend(kFace, kWindow, 96)},
      {"TextColor", zqOffice11::SchemeTextColor, kText},
      {"FilterBoxTextColor", zqOffice11::SchemeFilterBoxTextColor, GetSysColor(COLOR_BTNHIGHLIGHT)},
  };
  for (const auto& r : rows) EXPECT_EQ(TColor(r.Expected), r.Got) << r.Name;

  // a colour change shows after the refresh, brushes made again
  HBRUSH before = zqOffice11::SchemeFrameBrush;
  SetSysColor(COLOR_BTNSHADOW, RGB(90, 90, 90));
  zqOffice11::RefreshColorScheme();
  EXPECT_EQ(TColor(RGB(90, 90, 90)), zqOffice11::SchemeFrameColor);
  EXPECT_NE(nullptr, zqOffice11::SchemeFrameBrush);
  // Frame and border use the same brush handle, so code that frees the brushes must delete it once
  // and not once per name.
  EXPECT_EQ(zqOffice11::SchemeFrameBrush, zqOffice11::SchemeBorderBrush);
  LOGBRUSH lb{};
  // Reads the colour out of the brush itself, which shows that the brush was made anew and not
  // just the colour variable updated.
  GetObject(zqOffice11::SchemeFrameBrush, sizeof lb, &lb);
  EXPECT_EQ(RGB(90, 90, 90), lb.lbColor);
  (void)before;
}

TEST_F(Office11, BlackButtonFaceTurnsLightColoursIntoTheHighlight) {
  // A black button face is the mark of a dark high-contrast desktop.
  SetSysColor(COLOR_BTNFACE, 0);
  zqOffice11::RefreshColorScheme();
  // Mixed as usual, these colours would be computed from the black face; the scheme replaces them
  // by the plain highlight colour instead.
  for (TColor c : {zqOffice11::SchemeBarColors2[1], zqOffice11::SchemeBarColors1[1], zqOffice11::SchemeBarColors2[2],
                   zqOffice11::SchemeBarColors1[2], zqOffice11::SchemeSelectedColor, zqOffice11::SchemePressedColor,
                   zqOffice11::SchemePressedColor2, zqOffice11::SchemeDownedColor,
                   zqOffice11::SchemeDownedSelectedColor, zqOffice11::SchemeHotColor1})
    EXPECT_EQ(TColor(kHighlight), c);
  EXPECT_TRUE(zqOffice11::IsButtonFaceBlack());
  // True because the fixture's button text is black as well.
  EXPECT_TRUE(zqOffice11::IsButtonFaceBlackTextNotWhite());

  // The background is a colour that nothing else here uses, so untouched pixels can be told from
  // painted ones.
  TTestCanvas canvas(5, 4, RGB(1, 2, 3));
  zqOffice11::FrameSelectedItemRect(canvas.DC, RECT{0, 0, 5, 4});
  // On a black face the frame takes the highlight text colour; with the ordinary face below it
  // takes the highlight colour.
  EXPECT_EQ(Rows({"#####", "#...#", "#...#", "#####"}), canvas.Map({{kHighlightText, '#'}, {RGB(1, 2, 3), '.'}}));

  // The ordinary face has to be refreshed into the scheme before the second frame is drawn.
  SetSysColor(COLOR_BTNFACE, kFace);
  zqOffice11::RefreshColorScheme();
  TTestCanvas framed(3, 3, RGB(1, 2, 3));
  zqOffice11::FrameSelectedItemRect(framed.DC, RECT{0, 0, 3, 3});
  EXPECT_EQ(Rows({"###", "#.#", "###"}), framed.Map({{kHighlight, '#'}, {RGB(1, 2, 3), '.'}}));
}

TEST_F(Office11, ColourArithmetic) {
  // The result is cut off, not rounded: 51 * 50 / 100 = 25.5 gives 25.
  EXPECT_EQ(TColor(RGB(100, 50, 25)), zqOffice11::MixColorWithBlack(RGB(200, 100, 51), 50));
  EXPECT_EQ(TColor(RGB(200, 100, 51)), zqOffice11::MixColorWithBlack(RGB(200, 100, 51), 100));
  EXPECT_EQ(0, zqOffice11::MixColorWithBlack(RGB(200, 100, 51), 0));
  // A system colour index is turned into its real colour first: 33 percent of 200, 180 and 160 is
  // 66, 59 and 52.
  EXPECT_EQ(TColor(RGB(66, 59, 52)), zqOffice11::MixColorWithBlack(clBtnFace, 33));
  // Each channel moves part of its way to 255: 100 + 155 * 50 / 100 = 177 after cutting off, and
  // 255 stays 255.
  EXPECT_EQ(TColor(RGB(127, 177, 255)), zqOffice11::MixColorWithWhite(RGB(0, 100, 255), 50));
  EXPECT_EQ(TColor(RGB(0, 100, 255)), zqOffice11::MixColorWithWhite(RGB(0, 100, 255), 100));
  EXPECT_EQ(clWhite, zqOffice11::MixColorWithWhite(RGB(0, 100, 255), 0));
  EXPECT_EQ(TColor(RGB(255, 255, 255)), zqOffice11::BlendColors(clWhite, clWhite, 50));
  // Both captions start from the button face. For red 200: 200 * 127 / 255 = 99, less 128 is -29,
  // which wraps to 227 in 8 bits; the other formula gives 200 - 3 + 4 = 201.
  EXPECT_EQ(TColor(RGB(227, 217, 207)), zqOffice11::NavPaneGroupCaptionColor(true));   // v*127/255 - 128, 8 bits
  EXPECT_EQ(TColor(RGB(201, 182, 162)), zqOffice11::NavPaneGroupCaptionColor(false));  // v - v*4/255 + 4
}

// One row of pixels of a horizontal fill.
std::vector<COLORREF> RowOf(const TTestCanvas& c) {
  std::vector<COLORREF> out;
  for (int x = 0; x < c.W; ++x) out.push_back(GetPixel(c.DC, x, 0));
  return out;
}

TEST_F(Office11, TwoStageGradientReachesTheMidColourAtTheMiddleBand) {
  TTestCanvas canvas(20, 2);
  zqOffice11::FillRectWithTwoStageGradient(canvas.DC, RECT{0, 0, 20, 2}, clWhite, true, clBlack);
  const auto row = RowOf(canvas);
  EXPECT_EQ(0xFFFFFFu, row[0]);
  // The percent is 75 in scheme 0, so the middle has gone 37.5 percent of the way to black; a
  // single straight gradient would be near 127 here.
  EXPECT_EQ(0x9F9F9Fu, row[10]);  // 255 - MulDiv(255, 75, 200) = 159
  EXPECT_EQ(0u, row[19]);
  // Read from the right end the values never fall, so the row gets no lighter anywhere from left
  // to right, also where the two stages meet.
  EXPECT_TRUE(std::is_sorted(row.rbegin(), row.rend()));
  // vertical, and a one-pixel rect takes colour 1
  TTestCanvas column(1, 9);
  zqOffice11::FillRectWithTwoStageGradient(column.DC, RECT{0, 0, 1, 9}, clWhite, false, clBlack);
  // Row 4 is the middle of 9, so the vertical fill must show the same mid colour as the horizontal
  // one.
  EXPECT_EQ(0x9F9F9Fu, GetPixel(column.DC, 0, 4));
  TTestCanvas one(1, 1, RGB(1, 2, 3));
  zqOffice11::FillRectWithTwoStageGradient(one.DC, RECT{0, 0, 1, 1}, clWhite, true, clBlack);
  EXPECT_EQ(0xFFFFFFu, GetPixel(one.DC, 0, 0));
}

TEST_F(Office11, BandedGradientWithoutGradientFill) {
  qvDynLib::SetEntryPointAbsent("GradientFill", true);
  // The entry point is looked up again here; marking it absent would not affect a pointer already
  // loaded.
  zqOffice11::LoadGradientFill();
  ASSERT_EQ(nullptr, zqOffice11::GradientFillEntryPoint());
  const RECT r{0, 0, 1000, 1};
  TTestCanvas canvas(1000, 1);
  zqOffice11::FillRectWithGradient(canvas.DC, r, clBlack, true, RGB(255, 0, 0));
  const auto row = RowOf(canvas);
  std::set<COLORREF> bands(row.begin(), row.end());
  // Red runs from 0 to 255 in 256 different values, so a row of 1000 pixels has bands about 4
  // pixels wide.
  EXPECT_EQ(256u, bands.size());
  EXPECT_EQ(0u, row.front());
  EXPECT_EQ(0xFFu, row.back());
  for (int x = 0; x < 1000; ++x)
    ASSERT_EQ(TColor(row[size_t(x)]), zqOffice11::GetGradientColorAt(r, x, clBlack, true, RGB(255, 0, 0))) << x;

  // a short vertical fill has one band a pixel, and a single pixel takes colour 1
  TTestCanvas column(1, 3);
  zqOffice11::FillRectWithGradient(column.DC, RECT{0, 0, 1, 3}, RGB(0, 0, 0), false, RGB(200, 100, 50));
  // Three rows have two steps between them, so the middle one is exactly half of 200, 100 and 50.
  EXPECT_EQ(RGB(100, 50, 25), GetPixel(column.DC, 0, 1));
  EXPECT_EQ(RGB(200, 100, 50), GetPixel(column.DC, 0, 2));
  TTestCanvas one(1, 1, RGB(1, 2, 3));
  zqOffice11::FillRectWithGradient(one.DC, RECT{0, 0, 1, 1}, RGB(10, 20, 30), true, RGB(200, 100, 50));
  EXPECT_EQ(RGB(10, 20, 30), GetPixel(one.DC, 0, 0));
  EXPECT_EQ(TColor(RGB(10, 20, 30)),
            zqOffice11::GetGradientColorAt(RECT{0, 0, 1, 1}, 0, RGB(10, 20, 30), true, RGB(200, 100, 50)));
}

TEST_F(Office11, GradientFillDrawsWhenPresentAndEqualColoursFillSolid) {
  // Without the entry point the fill would take the banded path, and this test would check the
  // wrong one.
  ASSERT_NE(nullptr, zqOffice11::GradientFillEntryPoint());
  TTestCanvas canvas(256, 16);
  zqOffice11::FillRectWithGradient(canvas.DC, RECT{0, 0, 256, 16}, clBlack, true, clWhite);
  const auto row = RowOf(canvas);
  EXPECT_EQ(0u, row.front());
  // 255 * 128 / 256 = 127.5, cut off to 127.
  EXPECT_EQ(RGB(127, 127, 127), row[128]);
  EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
  TTestCanvas solid(4, 1);
  // The two arguments differ as values but mean the same colour once clBtnFace is resolved, so
  // equality has to be tested after that step.
  zqOffice11::FillRectWithGradient(solid.DC, RECT{0, 0, 4, 1}, clBtnFace, true, TColor(kFace));
  EXPECT_EQ(std::vector<COLORREF>(4, kFace), RowOf(solid));
  // Saved to be looked at; nothing compares the picture.
  SavePng(canvas, "office11_gradient");
}

TEST_F(Office11, RecolorBitmapSpreadsGreysBetweenTheGradientColours) {
  const COLORREF magenta = RGB(255, 0, 255);
  auto make = [&](std::initializer_list<COLORREF> pixels) {
    auto b = std::make_unique<TBitmap>();
    // 32 bits a pixel keep the exact colours, with no rounding to a palette or a smaller depth.
    b->SetPixelFormat(pf32bit);
    b->SetSize(int(pixels.size()), 1);
    int x = 0;
    for (COLORREF p : pixels) SetPixel(b->Canvas()->Handle(), x++, 0, p);
    return b;
  };
  const TColor c1 = zqOffice11::SchemeGradientColor1, c2 = zqOffice11::SchemeGradientColor2;
  // Magenta and black pass through unchanged. The greys are stretched over their own range, 100 to
  // 200: the darkest becomes colour 2, the lightest colour 1, and 150 lies at (150 - 100) / 100,
  // halfway.
  auto spread = make({magenta, 0, RGB(100, 100, 100), RGB(150, 150, 150), RGB(200, 200, 200)});
  zqOffice11::RecolorBitmap(spread.get());
  HDC dc = spread->Canvas()->Handle();
  EXPECT_EQ(magenta, GetPixel(dc, 0, 0));
  EXPECT_EQ(0u, GetPixel(dc, 1, 0));
  EXPECT_EQ(COLORREF(c2), GetPixel(dc, 2, 0));
  EXPECT_EQ(COLORREF(zqOffice11::BlendColors(c1, c2, 50)), GetPixel(dc, 3, 0));
  EXPECT_EQ(COLORREF(c1), GetPixel(dc, 4, 0));

  // a single grey level has no spread: it takes colour 2, not a colour off the scale
  auto flat = make({magenta, RGB(150, 150, 150), RGB(150, 150, 150)});
  zqOffice11::RecolorBitmap(flat.get());
  EXPECT_EQ(COLORREF(c2), GetPixel(flat->Canvas()->Handle(), 1, 0));
}

TEST_F(Office11, SchemeBitmapsAreLoadedAndTheExpandMarkRecoloured) {
  TBitmap* sub = zqOffice11::SubMenuExpandBitmap();
  TBitmap* minus = zqOffice11::ExpandButtonMinusBitmap();
  TBitmap* plus = zqOffice11::ExpandButtonPlusBitmap();
  ASSERT_TRUE(sub && minus && plus);
  EXPECT_EQ(16, sub->Width());
  EXPECT_EQ(16, sub->Height());
  EXPECT_EQ(11, minus->Width());
  EXPECT_EQ(11, plus->Height());
  HDC s = sub->Canvas()->Handle();
  EXPECT_EQ(RGB(255, 0, 255), GetPixel(s, 0, 0));
  EXPECT_EQ(0u, GetPixel(s, 5, 4));  // a chevron
  // Gathers the colours that are neither the black mark nor the magenta surround, to see that
  // recolouring reached both ends of the gradient.
  std::set<COLORREF> disc;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF p = GetPixel(s, x, y);
      if (p != 0 && p != RGB(255, 0, 255)) disc.insert(p);
    }
  EXPECT_TRUE(disc.count(COLORREF(zqOffice11::SchemeGradientColor1)));
  EXPECT_TRUE(disc.count(COLORREF(zqOffice11::SchemeGradientColor2)));
  EXPECT_EQ(COLORREF(zqOffice11::ExpandButtonLightCornerColor), GetPixel(minus->Canvas()->Handle(), 0, 0));
  EXPECT_EQ(COLORREF(zqOffice11::ExpandButtonDarkCornerColor), GetPixel(minus->Canvas()->Handle(), 1, 0));
  // Column 5 is the middle of 11 pixels. The plus has its upright stroke there, the minus does
  // not.
  EXPECT_EQ(0u, GetPixel(plus->Canvas()->Handle(), 5, 3));
  EXPECT_NE(0u, GetPixel(minus->Canvas()->Handle(), 5, 3));

  TTestCanvas canvas(8 * 40, 8 * 16, RGB(240, 240, 240));
  // The bitmaps are enlarged eight times so that single pixels can be seen in the saved picture.
  StretchBlt(canvas.DC, 0, 0, 128, 128, s, 0, 0, 16, 16, SRCCOPY);
  StretchBlt(canvas.DC, 144, 0, 88, 88, minus->Canvas()->Handle(), 0, 0, 11, 11, SRCCOPY);
  StretchBlt(canvas.DC, 240, 0, 88, 88, plus->Canvas()->Handle(), 0, 0, 11, 11, SRCCOPY);
  SavePng(canvas, "office11_bitmaps");

  // the last release frees them, as it frees the brushes
  zqOffice11::AcquireColorScheme();
  // SetUp holds another use, so this release does not free anything yet; the next one is the last.
  zqOffice11::ReleaseColorScheme();
  EXPECT_NE(nullptr, zqOffice11::SubMenuExpandBitmap());
  zqOffice11::ReleaseColorScheme();
  EXPECT_EQ(nullptr, zqOffice11::SubMenuExpandBitmap());
  EXPECT_EQ(nullptr, zqOffice11::SchemeGripDarkBrush);
  zqOffice11::AcquireColorScheme();  // for TearDown's release
}

// Shared key for the character maps: text and disabled grey for arrows, red and blue as light and
// dark for dots. The keys must be different colours, as a map holds each key once.
const std::map<COLORREF, char>& Glyphs() {
  static const std::map<COLORREF, char> m{{0xFFFFFF, '.'},       {kText, '#'},          {kGray, 'g'},
                                          {RGB(255, 0, 0), 'L'}, {RGB(0, 0, 255), 'D'}, {kWindow, 'w'}};
  return m;
}

TEST_F(Office11, ArrowGlyphs) {
  TTestCanvas down(11, 7);
  // Size 3 gives rows of 5, 3 and 1 pixels, centred in the rect.
  zqOffice11::DrawArrowGlyph(down.DC, RECT{0, 0, 11, 7}, true, true, false, 3);
  EXPECT_EQ(
      Rows({"...........", "...........", "...#####...", "....###....", ".....#.....", "...........", "..........."}),
      down.Map(Glyphs()));
  TTestCanvas right(7, 11);
  // Points right with columns of 5, 3 and 1 pixels; the second flag is off, so it is drawn in the
  // grey text colour.
  zqOffice11::DrawArrowGlyph(right.DC, RECT{0, 0, 7, 11}, false, false, false, 3);
  EXPECT_EQ(Rows({".......", ".......", ".......", "..g....", "..gg...", "..ggg..", "..gg...", "..g....", ".......",
                  ".......", "......."}),
            right.Map(Glyphs()));

  // the size follows the rect: width - 8 down, height - 6 right; at least 3
  struct {
    int W, H;
    bool Down;
    int BaseLength;  // 2 * size - 1
  } cases[] = {{12, 8, true, 5}, {15, 8, true, 7}, {16, 8, true, 5}, {17, 10, true, 9}, {8, 13, false, 7}};
  // For odd results the longest line equals the difference: 15 - 8 = 7, 17 - 8 = 9, and 13 - 6 = 7
  // for the arrow to the right. The even results 4 and 8, from widths 12 and 16, both end at size
  // 3 with its line of 5.
  for (const auto& c : cases) {
    TTestCanvas t(c.W, c.H);
    zqOffice11::DrawArrowGlyphInRect(t.DC, RECT{0, 0, c.W, c.H}, c.Down, true, false);
    const std::string map = t.Map(Glyphs());
    int longest = 0;
    // Counts along the arrow's base: rows for an arrow down, columns for one to the right. A map
    // row takes W + 1 characters, because a line break follows its pixels.
    for (int i = 0; i < (c.Down ? c.H : c.W); ++i) {
      int n = 0;
      for (int j = 0; j < (c.Down ? c.W : c.H); ++j)
        n += map[size_t(c.Down ? i * (c.W + 1) + j : j * (c.W + 1) + i)] == '#';
      longest = std::max(longest, n);
    }
    EXPECT_EQ(c.BaseLength, longest) << c.W << "x" << c.H;
  }

  // selected on a white-face high-contrast desktop: white
  SetSysColor(COLOR_BTNFACE, 0xFFFFFF);
  // Starts black, so white can only come from the glyph; (5, 4) is the tip of an arrow of size 3.
  TTestCanvas white(11, 7, 0);
  zqOffice11::DrawArrowGlyph(white.DC, RECT{0, 0, 11, 7}, true, true, true, 3);
  EXPECT_EQ(0xFFFFFFu, GetPixel(white.DC, 5, 4));
}

TEST_F(Office11, DotStripsAndSizeGrip) {
  HBRUSH light = CreateSolidBrush(RGB(255, 0, 0)), dark = CreateSolidBrush(RGB(0, 0, 255));
  TTestCanvas strip(10, 4);
  zqOffice11::DrawDotStrip(strip.DC, RECT{0, 0, 10, 4}, false, light, dark);  // 10 mod 4 = 2: moved by 1
  // Each dot is a 2 x 2 dark square over a light one that lies a pixel further right and down.
  // Where they overlap the dark one shows, so the light one must be painted first.
  EXPECT_EQ(Rows({".DD..DD...", ".DDL.DDL..", "..LL..LL..", ".........."}), strip.Map(Glyphs()));
  TTestCanvas vertical(4, 9);
  zqOffice11::DrawDotStrip(vertical.DC, RECT{0, 0, 4, 9}, true, light, dark);  // 9 mod 4 = 1: moved by 1
  EXPECT_EQ(Rows({"....", "DD..", "DDL.", ".LL.", "....", "DD..", "DDL.", ".LL.", "...."}), vertical.Map(Glyphs()));
  // The brushes stay the caller's; DrawDotStrip does not free them.
  DeleteObject(light);
  DeleteObject(dark);

  TTestCanvas grip(14, 14);
  zqOffice11::DrawSizeGripDots(grip.DC, RECT{0, 0, 14, 14}, RGB(0, 0, 255), RGB(255, 0, 0));
  // The dots stand 4 pixels apart in rows of one, two and three, set against the lower right
  // corner so that they form a triangle.
  EXPECT_EQ(Rows({"..............", "..............", "..............", "..........DD..", "..........DDL.",
                  "...........LL.", "..............", "......DD..DD..", "......DDL.DDL.", ".......LL..LL.",
                  "..............", "..DD..DD..DD..", "..DDL.DDL.DDL.", "...LL..LL..LL."}),
            grip.Map(Glyphs()));
  SavePng(grip, "office11_sizegrip");

  // default colours take the scheme's grip brushes
  TTestCanvas schemeGrip(14, 14, RGB(1, 2, 3));
  zqOffice11::DrawSizeGripDots(schemeGrip.DC, RECT{0, 0, 14, 14}, clDefault, clDefault);
  // The map above shows why these points are read: (2, 11) is dark and (4, 12) light in the dot at
  // the lower left.
  EXPECT_EQ(COLORREF(zqOffice11::SchemeGripDarkColor), GetPixel(schemeGrip.DC, 2, 11));
  EXPECT_EQ(kWindow, GetPixel(schemeGrip.DC, 4, 12));
}

}  // namespace
