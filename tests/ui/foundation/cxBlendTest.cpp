#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "core/DynLib.h"
#include "core/Units.h"
#include "framework/ImgList.h"
#include "framework/PngImage.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxGraphics.h"

namespace {

using namespace cxGraphics;

TRGBColors BlendColorsOf(TcxBitmap32& b) {
  TRGBColors c;
  b.GetBitmapColors(c);
  return c;
}

TEST(cxBlend, SourceOverOnSinglePixels) {
  struct Case {
    Cardinal dest, source;
    Byte alpha;
    Cardinal expected;
  } cases[] = {
      {0xFF000000, 0x80800000, 255, 0xFF800000},  // half red over opaque black
      {0xFF0000FF, 0xFFFF0000, 255, 0xFFFF0000},  // opaque source wins
      {0xFF0000FF, 0xFFFF0000, 0, 0xFF0000FF},    // constant alpha 0 keeps the destination
      {0x00000000, 0xFF00FF00, 128, 0x80008000},  // 128/255 of an opaque green onto nothing
      {0xFF202020, 0x00000000, 255, 0xFF202020},  // a transparent source changes nothing
      {0xFFFFFFFF, 0x40404040, 255, 0xFFFFFFFF},  // 64 + 191/255 * 255 = 255
  };
  for (const Case& c : cases) {
    Cardinal d = c.dest;
    BlendPixel(d, c.source, c.alpha);
    EXPECT_EQ(d, c.expected) << std::hex << c.dest << " " << c.source << " " << int(c.alpha);
  }
}

// Blends a row of source pixels over a row of destination pixels through
// AlphaBlendDCs and returns the result.
TRGBColors BlendRow(const TRGBColors& ADest, const TRGBColors& ASource, Byte AAlpha, bool ASmooth = false) {
  TcxBitmap32 dest(Integer(ADest.size()), 1), source(Integer(ASource.size()), 1);
  dest.SetBitmapColors(ADest);
  source.SetBitmapColors(ASource);
  AlphaBlendDCs(dest.Canvas()->Handle(), source.Canvas()->Handle(), dest.ClientRect(), AAlpha, ASmooth,
                source.ClientRect());
  return BlendColorsOf(dest);
}

class cxBlendRoads : public ::testing::Test {
 protected:
  void Restart(bool AAlphaBlend) {
    qvUnits::Clear();
    qvDynLib::SetEntryPointAbsent("AlphaBlend", !AAlphaBlend);
    cxGraphics::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    qvDynLib::SetEntryPointAbsent("AlphaBlend", false);
    qvWm::SetSystemVersion({});
    zqCore::InitVersionFlags();
  }
  const TRGBColors Dest{0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0x00000000};
  const TRGBColors Source{0xFFFF0000, 0x00000000, 0x80000000, 0xFF00FF00};
};

TEST_F(cxBlendRoads, SoftwareAndPlatformBlendsAgree) {
  Restart(true);
  ASSERT_TRUE(IsAlphaBlendAvailable());
  const TRGBColors direct = BlendRow(Dest, Source, 255);
  EXPECT_EQ(direct, (TRGBColors{0xFFFF0000, 0xFF0000FF, 0xFF7F7F7F, 0xFF00FF00}));
  FinalizeUnits();
  Restart(false);
  ASSERT_FALSE(IsAlphaBlendAvailable());
  EXPECT_EQ(BlendRow(Dest, Source, 255), direct);
}

TEST_F(cxBlendRoads, ComplexRoadUnderWow64AndNineX) {
  Restart(true);
  const TRGBColors direct = BlendRow(Dest, Source, 255);
  qvWm::TSystemVersion wow;
  wow.Wow64 = true;
  qvWm::SetSystemVersion(wow);
  zqCore::InitVersionFlags();
  ASSERT_TRUE(zqCore::IsWow64);
  const TRGBColors viaImaging = BlendRow(Dest, Source, 255);
  for (size_t i = 0; i < direct.size(); ++i)
    EXPECT_EQ(viaImaging[i] & 0xFFFFFF, direct[i] & 0xFFFFFF) << i;  // through the imaging library
  qvWm::TSystemVersion nineX;
  nineX.Major = 4;
  nineX.Minor = 10;
  nineX.Platform = VER_PLATFORM_WIN32_WINDOWS;
  qvWm::SetSystemVersion(nineX);
  zqCore::InitVersionFlags();
  ASSERT_TRUE(zqCore::IsWin9X);
  EXPECT_EQ(BlendRow(Dest, Source, 255), direct);
  // Smoothing between equal sizes still goes straight.
  qvWm::SetSystemVersion({});
  zqCore::InitVersionFlags();
  EXPECT_EQ(BlendRow(Dest, Source, 255, true), direct);
}

// A bitmap blended into a larger rectangle: nearest pixels without
// smoothing, resampled values between the pixels with it.
TEST_F(cxBlendRoads, BitmapBlendSmoothsOnlyWhenAsked) {
  Restart(true);
  TcxBitmap32 glyph(2, 2);
  glyph.SetBitmapColors({0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000});
  const Cardinal grey = 0xFF808080;
  auto blended = [&](bool ASmooth) {
    TcxBitmap32 target(4, 4);
    target.SetBitmapColors(TRGBColors(16, grey));
    glyph.AlphaBlend(&target, target.ClientRect(), ASmooth);
    return BlendColorsOf(target);
  };
  const TRGBColors blocky = blended(false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(blocky[y * 4 + x], ((x < 2) == (y < 2)) ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
  const TRGBColors smooth = blended(true);
  int between = 0;
  for (Cardinal p : smooth) {
    EXPECT_EQ(p >> 24, 0xFFu);
    const Cardinal red = (p >> 16) & 0xFF;
    between += red > 0 && red < 255;
  }
  // The pixels where black meets white take values between them.
  EXPECT_GE(between, 8);
  EXPECT_NE(smooth, blocky);
}

TEST(cxResample, LanczosKeepsWhatItShould) {
  auto resize = [](Integer sw, Integer sh, const TRGBColors& px, Integer dw, Integer dh) {
    TcxBitmap32 source(sw, sh), dest(dw, dh);
    zqCore::SetBitmapPixels(source.Handle(), px, true);
    SmoothResizeBitmap(&source, &dest, true);
    TRGBColors out;
    zqCore::ReadBitmapPixels(dest.Handle(), out, true);
    return out;
  };
  const TRGBColors mixed{0xFF102030, 0x80FF0000, 0x00000000, 0xFFFFFFFF, 0x40404040, 0xFF00FF00};
  EXPECT_EQ(resize(3, 2, mixed, 3, 2), mixed);
  const TRGBColors constant(5 * 3, 0xFFC08040);
  for (Cardinal p : resize(5, 3, constant, 9, 7)) EXPECT_EQ(p, 0xFFC08040u);
  for (Cardinal p : resize(5, 3, constant, 2, 2)) EXPECT_EQ(p, 0xFFC08040u);
  TRGBColors ramp;
  for (Cardinal i = 0; i < 10; ++i) ramp.push_back(0xFF000000 | i * 25);
  EXPECT_EQ(resize(10, 1, ramp, 1, 1).size(), 1u);  // a filter 30 wide over 10 pixels
  // Worked by hand: 4 -> 8 with the weights in 1/256 steps (the largest
  // making up their sum to 256); the negative lobes clamp to 0 and 255.
  TRGBColors row;
  for (Cardinal v : {0u, 0u, 255u, 255u}) row.push_back(0xFF000000 | v);
  TRGBColors expected;
  for (Cardinal v : {0u, 0u, 0u, 62u, 192u, 255u, 255u, 255u}) expected.push_back(0xFF000000 | v);
  EXPECT_EQ(resize(4, 1, row, 8, 1), expected);
}

// A 4 x 4 glyph: a red 2 x 2 middle in a magenta (transparent) border, as a
// 24-bit bitmap, or as a 32-bit bitmap whose border has alpha 0.
std::unique_ptr<TBitmap> Glyph(bool AAlpha) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(AAlpha ? pf32bit : pf24bit);
  b->SetSize(4, 4);
  TRGBColors px(16, AAlpha ? 0u : 0x00FF00FFu);
  for (size_t i : {5u, 6u, 9u, 10u}) px[i] = 0xFFFF0000;
  zqCore::SetBitmapPixels(b->Handle(), px, true);
  b->SetTransparentColor(clFuchsia);
  return b;
}

struct TGlyphScene {
  TcxBitmap32 Target{8, 8};
  TGlyphScene() {
    TRGBColors green(64, 0x00008000);
    Target.SetBitmapColors(green);
  }
  void Draw(TBitmap* AGlyph, TcxImageDrawMode AMode) {
    DrawGlyphImage(Target.Canvas()->Handle(), {2, 2, 6, 6}, {0, 0, 8, 8}, true, clNone, nullptr, false, AMode, -1,
                   nullptr, AGlyph);
  }
  COLORREF At(int x, int y) {
    TRGBColors px;
    zqCore::ReadBitmapPixels(Target.Handle(), px, true);
    const Cardinal p = px[size_t(y) * 8 + size_t(x)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
};

bool Near(COLORREF a, COLORREF b) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 1 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 1 &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 1;
}

TEST(cxGlyph, DrawModes) {
  const int indexes[] = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
  COLORREF saved[2] = {GetSysColor(indexes[0]), GetSysColor(indexes[1])};
  const COLORREF mine[2] = {RGB(128, 128, 128), RGB(250, 250, 250)};
  SetSysColors(2, indexes, mine);
  const COLORREF green = RGB(0, 128, 0), red = RGB(255, 0, 0), shadow = mine[0], highlight = mine[1];
  struct Probe {
    int x, y;
    COLORREF color;
  };
  struct Case {
    const char* name;
    bool alpha;
    TcxImageDrawMode mode;
    std::vector<Probe> probes;
  } cases[] = {
      {"normal 24", false, idmNormal, {{3, 3, red}, {4, 4, red}, {2, 2, green}, {5, 5, green}, {0, 0, green}}},
      {"normal 32", true, idmNormal, {{3, 3, red}, {2, 3, green}, {5, 4, green}}},
      {"grey scale", false, idmGrayScale, {{3, 3, RGB(85, 85, 85)}, {2, 2, green}}},
      {"dingy", false, idmDingy, {{4, 3, RGB(255, 77, 77)}}},
      // Faded: the grey of red (76) at alpha 64 over green.
      {"faded", false, idmFaded, {{3, 3, RGB(19, 115, 19)}, {2, 2, green}}},
      // Disabled alpha glyph: the grey of red (19) at 151 over green.
      {"disabled 32", true, idmDisabled, {{3, 3, RGB(11, 64, 11)}, {5, 5, green}}},
      // Disabled plain glyph: the dirty look, a highlight shadow down right.
      {"disabled 24", false, idmDisabled, {{5, 5, highlight}, {5, 4, highlight}, {4, 5, highlight}, {2, 2, green}}},
      // Shadowed: one pixel up and left, a two-pixel shadow.
      {"shadowed", false, idmShadowed, {{2, 2, red}, {3, 3, red}, {4, 4, shadow}, {5, 5, shadow}, {4, 2, green}}},
  };
  for (const Case& c : cases) {
    TGlyphScene scene;
    std::unique_ptr<TBitmap> glyph = Glyph(c.alpha);
    scene.Draw(glyph.get(), c.mode);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(scene.At(p.x, p.y), p.color))
          << c.name << " at " << p.x << "," << p.y << ": " << std::hex << scene.At(p.x, p.y) << " want " << p.color;
  }
  // The dirty look is grey, not red.
  TGlyphScene dirty;
  std::unique_ptr<TBitmap> glyph = Glyph(false);
  dirty.Draw(glyph.get(), idmDisabled);
  const COLORREF d = dirty.At(3, 3);
  EXPECT_EQ(GetRValue(d), GetGValue(d));
  EXPECT_EQ(GetGValue(d), GetBValue(d));

  // A hook that draws skips the library's drawing.
  int hooked = 0;
  static int* counter = nullptr;
  counter = &hooked;
  CustomDrawGlyphHook = [](TcxCanvas*, TCustomImageList*, Integer, TcxImageDrawMode, const TRect& R, TBitmap*) {
    ++*counter;
    return R == TRect{2, 2, 6, 6};
  };
  TGlyphScene hookedScene;
  hookedScene.Draw(glyph.get(), idmNormal);
  CustomDrawGlyphHook = nullptr;
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(hookedScene.At(3, 3), green);
  SetSysColors(2, indexes, saved);
}

TEST(cxGlyph, SheetOfTheSixModes) {
  // 16 x 16 glyphs: a blue ring with a yellow middle on magenta.
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect({0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->Pen()->SetColor(clNavy);
  glyph.Canvas()->Ellipse(1, 1, 15, 15);
  glyph.Canvas()->Brush()->SetColor(clYellow);
  glyph.Canvas()->FillRect({5, 5, 11, 11});
  glyph.SetTransparentColor(clFuchsia);
  TcxBitmap32 sheet(6 * 28 + 4, 28);
  sheet.cxCanvas()->FillRect(sheet.ClientRect(), clBtnFace);
  const TcxImageDrawMode modes[] = {idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed};
  for (int i = 0; i < 6; ++i) {
    const TRect draw = Bounds(4 + i * 28, 4, 20, 20);
    DrawGlyphImage(sheet.Canvas()->Handle(), Bounds(draw.Left + 2, draw.Top + 2, 16, 16), draw, true, clNone, nullptr,
                   false, modes[i], -1, nullptr, &glyph);
  }
  sheet.MakeOpaque();
  TPngImage png;
  png.Assign(&sheet);
  png.SaveToFile(u"glyph-modes.png");
  EXPECT_EQ(png.Width(), 172);
}

TEST(cxGlyph, ListImageKeepsTheBackgroundUnderItsMask) {
  // The list's own mask hides the magenta border; a black pixel of the
  // image stays black because it is not transparent.
  std::unique_ptr<TBitmap> glyph = Glyph(false);
  TRGBColors px;
  zqCore::ReadBitmapPixels(glyph->Handle(), px, true);
  px[5] = 0;
  zqCore::SetBitmapPixels(glyph->Handle(), px, true);
  TImageList images(4, 4);
  images.AddMasked(glyph.get(), clFuchsia);
  for (TcxImageDrawMode mode : {idmNormal, idmGrayScale}) {
    TGlyphScene scene;
    DrawGlyphImage(scene.Target.Canvas()->Handle(), {2, 2, 6, 6}, {0, 0, 8, 8}, false, clNone, nullptr, false, mode, 0,
                   &images, nullptr);
    const COLORREF green = RGB(0, 128, 0);
    EXPECT_EQ(scene.At(2, 2), green) << mode;
    EXPECT_EQ(scene.At(5, 5), green) << mode;
    EXPECT_EQ(scene.At(3, 3), RGB(0, 0, 0)) << mode;
    EXPECT_EQ(scene.At(4, 4), mode == idmNormal ? RGB(255, 0, 0) : RGB(85, 85, 85)) << mode;
  }
  // An index outside the list draws nothing.
  TGlyphScene untouched;
  DrawGlyphImage(untouched.Target.Canvas()->Handle(), {2, 2, 6, 6}, {0, 0, 8, 8}, false, clNone, nullptr, false,
                 idmNormal, 1, &images, nullptr);
  EXPECT_EQ(untouched.At(3, 3), RGB(0, 128, 0));
}

TEST(cxGlyph, DrawingAgainMakesNoBitmaps) {
  // The first draw of each source makes the shared work bitmaps; drawing the
  // same glyph again reuses them in every mode, from a bitmap or a list.
  std::unique_ptr<TBitmap> plain = Glyph(false), alpha = Glyph(true);
  TImageList images(4, 4);
  images.AddMasked(plain.get(), clFuchsia);
  TGlyphScene scene;
  const HDC dc = scene.Target.Canvas()->Handle();
  for (TcxImageDrawMode mode : {idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed}) {
    struct Source {
      const char* name;
      TBitmap* glyph;
      TCustomImageList* list;
    } sources[] = {{"plain", plain.get(), nullptr}, {"alpha", alpha.get(), nullptr}, {"list", nullptr, &images}};
    for (const Source& source : sources) {
      auto draw = [&] {
        DrawGlyphImage(dc, {2, 2, 6, 6}, {0, 0, 8, 8}, true, clNone, nullptr, false, mode, source.list ? 0 : -1,
                       source.list, source.glyph);
      };
      draw();
      const uint64_t before = qvGdi::BitmapsCreated();
      draw();
      // A shadowed glyph grows the shared image bitmap by its shadow, and the
      // next draw sizes it back: a resize makes the bitmap's pixels anew.
      const uint64_t resizes = mode == idmShadowed ? 2 : 0;
      EXPECT_EQ(qvGdi::BitmapsCreated() - before, resizes) << source.name << " in mode " << mode;
    }
  }
}

TEST(cxColours, TintHighlightsAndHatch) {
  TcxBitmap32 b(5, 1);
  b.SetBitmapColors({0xFF808080, 0xFF000000, 0xFFFFFFFF, 0x00123456, 0x80404040});
  TintBitmap(&b, clRed);
  EXPECT_EQ(BlendColorsOf(b), (TRGBColors{0xFFFF0000, 0xFF000000, 0xFFFFFBFB, 0x00123456, 0x80800000}));

  const int index = COLOR_BTNFACE;
  const COLORREF saved = GetSysColor(index), black = 0;
  SetSysColors(1, &index, &black);
  EXPECT_EQ(ColorToRGB(GetLightHighlightColor()), ColorToRGB(clHighlight));
  EXPECT_EQ(ColorToRGB(GetMediumHighlightColor()), ColorToRGB(clHighlight));
  SetSysColors(1, &index, &saved);
  EXPECT_NE(ColorToRGB(GetLightHighlightColor()), ColorToRGB(clHighlight));

  TcxBitmap32 area(4, 2, true);
  DrawHatchOnDC(area.Canvas()->Handle(), {0, 0, 4, 2}, clWhite, clBlack, 1);
  TRGBColors px;
  zqCore::ReadBitmapPixels(area.Handle(), px, true);
  // Squares counted from the bottom row: the top-left one is the second colour.
  EXPECT_EQ(px[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[1] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[4] & 0xFFFFFF, 0xFFFFFFu);
}

// The pressed and hot colours of the flat buttons, worked by hand from the
// button face, highlight and window colours; the second set pushes the light
// mix below 0 and above 255 in single channels.
TEST(cxColours, HighlightMixesOfTheSystemColours) {
  const int indexes[] = {COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_WINDOW};
  const COLORREF saved[] = {GetSysColor(indexes[0]), GetSysColor(indexes[1]), GetSysColor(indexes[2])};
  struct Case {
    COLORREF face, highlight, window, medium, light;
  } cases[] = {
      {RGB(212, 208, 200), RGB(10, 36, 106), RGB(255, 255, 255), RGB(136, 147, 177), RGB(183, 191, 212)},
      {RGB(255, 0, 128), RGB(0, 255, 0), RGB(0, 255, 255), RGB(36, 214, 120), RGB(0, 255, 181)},
  };
  for (const Case& c : cases) {
    const COLORREF colors[] = {c.face, c.highlight, c.window};
    SetSysColors(3, indexes, colors);
    EXPECT_EQ(ColorToRGB(GetMediumHighlightColor()), c.medium) << std::hex << c.face;
    EXPECT_EQ(ColorToRGB(GetLightHighlightColor()), c.light) << std::hex << c.face;
  }
  SetSysColors(3, indexes, saved);
}

TEST(cxColours, HatchedMarkerWithItsFrameLinesAndShadow) {
  TcxBitmap32 b(14, 12);
  b.cxCanvas()->FillRect(b.ClientRect(), clWhite);
  DrawHatchedMarker(b.cxCanvas(), {2, 2, 11, 9}, 1);
  b.cxCanvas()->FillRect(b.ClientRect(), clBlack);  // R and its shadow are no longer painted
  TRGBColors px;
  zqCore::ReadBitmapPixels(b.Handle(), px, true);
  auto at = [&](int x, int y) { return px[size_t(y) * 14 + size_t(x)] & 0xFFFFFF; };
  const Cardinal fill = 0xFF9090, line = 0xBF6C6C, frame = 0x7F4848;  // 75 % and 50 % of the fill
  const Cardinal shadow = zqCore::PackColorAsQuad(clBtnShadow) & 0xFFFFFF;
  EXPECT_EQ(at(2, 2), frame);
  EXPECT_EQ(at(10, 8), frame);
  EXPECT_EQ(at(11, 9), shadow);
  EXPECT_EQ(at(11, 3), shadow);
  EXPECT_EQ(at(1, 1), 0u);
  EXPECT_EQ(at(12, 10), 0u);
  int lines = 0, fills = 0;
  for (int y = 3; y < 8; ++y)
    for (int x = 3; x < 10; ++x) {
      lines += at(x, y) == line;
      fills += at(x, y) == fill;
    }
  EXPECT_GT(lines, 8);
  EXPECT_GT(fills, 8);
  EXPECT_EQ(lines + fills, 35);
  // The lines run down to the right: (x, y) and (x + 1, y + 1) agree.
  for (int y = 3; y < 7; ++y)
    for (int x = 3; x < 9; ++x) EXPECT_EQ(at(x, y) == line, at(x + 1, y + 1) == line) << x << "," << y;
}

TEST(cxColours, TransparentDrawBlendsOverTheBackground) {
  for (bool platform : {true, false}) {
    qvUnits::Clear();
    qvDynLib::SetEntryPointAbsent("AlphaBlend", !platform);
    cxGraphics::RegisterUnit();
    InitializeUnits();
    TcxBitmap32 target(3, 1);
    target.SetBitmapColors({0xFF000000, 0xFF000000, 0xFF000000});
    TcxBitmap32 front(2, 1);
    front.SetBitmapColors({0xFFFFFFFF, 0xFF00FF00});
    target.cxCanvas()->TransparentDraw(1, 0, &front, 0);
    EXPECT_EQ(BlendColorsOf(target)[1] & 0xFFFFFF, 0u) << platform;  // alpha 0: background
    target.cxCanvas()->TransparentDraw(1, 0, &front, 255);
    EXPECT_EQ(BlendColorsOf(target)[1] & 0xFFFFFF, 0xFFFFFFu) << platform;
    EXPECT_EQ(BlendColorsOf(target)[2] & 0xFFFFFF, 0x00FF00u) << platform;
    FinalizeUnits();
    qvUnits::Clear();
  }
  qvDynLib::SetEntryPointAbsent("AlphaBlend", false);
}

TEST(cxBrushCache, SharingReleasingAndUpdates) {
  TcxBrushCache cache;
  TBrush *a = nullptr, *b = nullptr;
  cache.SetBrushColor(a, clRed);
  cache.SetBrushColor(b, clRed);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.Count(), 1);
  TBrush* copy = a;
  cache.ReleaseBrush(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(cache.Count(), 1);
  cache.ReleaseBrush(b);
  EXPECT_EQ(cache.Count(), 0);
  cache.ReleaseBrush(b);     // the same variable again: nothing
  cache.ReleaseBrush(copy);  // a copy of a freed brush: not read, ignored
  EXPECT_EQ(cache.Count(), 0);

  // Colours stay sorted whatever order they come in.
  std::vector<TBrush*> brushes(4, nullptr);
  const TColor colors[] = {TColor(5), TColor(3), TColor(9), TColor(0x7FFFFF)};
  for (int i = 0; i < 4; ++i) cache.SetBrushColor(brushes[size_t(i)], colors[i]);
  for (int i = 0; i < 4; ++i) {
    TBrush* again = nullptr;
    cache.SetBrushColor(again, colors[i]);
    EXPECT_EQ(again, brushes[size_t(i)]) << i;
    cache.ReleaseBrush(again);
  }
  EXPECT_EQ(cache.Count(), 4);
  EXPECT_EQ(cache.Capacity(), 8u);

  TBrush* face = nullptr;
  cache.SetBrushColor(face, clBtnFace);
  EXPECT_EQ(face, GetSystemBrush(COLOR_BTNFACE));
  EXPECT_EQ(cache.Count(), 4);
  cache.ReleaseBrush(face);
  EXPECT_EQ(face, GetSystemBrush(COLOR_BTNFACE));  // not the cache's: left as it is
  {
    // The system brush still follows the colour scheme.
    const int index = COLOR_BTNFACE;
    const COLORREF before = GetSysColor(index), changed = RGB(1, 2, 3);
    TcxBitmap32 swatch(1, 1, true);
    const TRect r{0, 0, 1, 1};
    ::FillRect(swatch.Canvas()->Handle(), &r, face->Handle());  // painted once before the change
    SetSysColors(1, &index, &changed);
    ::FillRect(swatch.Canvas()->Handle(), &r, face->Handle());
    SetSysColors(1, &index, &before);
    TRGBColors px;
    swatch.GetBitmapColors(px);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x010203u);
  }

  // Inside an update the last release keeps the brush for reuse.
  cache.BeginUpdate();
  TBrush* kept = brushes[0];
  cache.ReleaseBrush(brushes[0]);
  TBrush* reused = nullptr;
  cache.SetBrushColor(reused, colors[0]);
  EXPECT_EQ(reused, kept);
  TBrush* second = reused;
  cache.ReleaseBrush(reused);
  EXPECT_EQ(qvTest::MessageOf<EBrushCache>([&] { cache.ReleaseBrush(second); }), "Release unused brush");
  cache.EndUpdate();
  EXPECT_EQ(cache.Count(), 3);  // the overdrawn entry went with the update
  for (size_t i = 1; i < 4; ++i) cache.ReleaseBrush(brushes[i]);
  EXPECT_EQ(cache.Count(), 0);
}

}  // namespace
