/*
 * Derives one shared palette of colours, brushes and small bitmaps from the current Windows theme,
 * and draws gradients, frames, grips and arrows with it. DetectColorScheme picks a scheme number;
 * ComputeSchemeColors then fills the colour globals from a built-in table row or from system
 * colours, and the brushes are built from those globals. AcquireColorScheme and ReleaseColorScheme
 * count the holders of the brushes and bitmaps, while RefreshColorScheme rebuilds them after a
 * colour change. The colours must be computed before brushes are created. The drawing routines
 * take a device context and mostly work without an acquired scheme, making temporary brushes where
 * needed.
 */
#include "ui/skins/zqOffice11.h"

#include <algorithm>
#include <memory>

#include "core/DynLib.h"
#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace zqOffice11 {

// These globals are zero until ComputeSchemeColors first runs, and each later run overwrites them
// in place, so a copied value goes stale after a refresh.
TColor SchemeGradientColor1, SchemeGradientColor2, SchemeFaceColor, SchemeTabColor;
TColor SchemeBarColors1[3], SchemeBarColors2[3], SchemeBarColors3[3], SchemeBarColors4[3];
TColor SchemeDockedBarBorderColors[2];
TColor SchemeGripDarkColor, SchemeGripLightColor, SchemeSeparatorDarkColor, SchemeSeparatorLightColor,
    SchemeFilterBoxColor, SchemeFloatingBorderInnerColor, SchemeFrameColor, SchemeMenuColor, SchemeSelectedColor,
    SchemeSelectionBorderColor, SchemeHotColor1, SchemeHotColor2, SchemePressedColor, SchemePressedColor2,
    SchemeCheckedColor, SchemeDownedColor, SchemeDownedSelectedColor, SchemeDetachCaptionColor, SchemeTextColor,
    SchemeDisabledTextColor, SchemeGroupColor, SchemeSelectionColor, SchemeSchedulerControlColor,
    SchemeSchedulerBorderColor, SchemeGroupRowTextColor;
TColor SchemeMarkColor, SchemeMarkShadowColor, SchemeFilterBoxTextColor, SchemeMarkArrowColor1, SchemeMarkArrowColor2,
    SchemeGroupRowColor, SchemeGroupRowSeparatorColor, SchemeFloatingCaptionColor, SchemeOwnerLinkColor1,
    SchemeOwnerLinkColor2, SchemeSideStripColor1, SchemeSideStripColor2, SchemeSideStripDarkColor1,
    SchemeSideStripDarkColor2, SchemeBarCaptionBkColor, SchemeDateNavigatorHeaderColor, SchemeGroupByBoxColor,
    SchemeSelectedTextColor, SchemeBorderColor;
TColor SelectedBorderColor;

// Null until the first AcquireColorScheme and again after the last release. This unit owns the
// handles: callers may paint with them but must not delete them, and must read them again after
// RefreshColorScheme.
HBRUSH SchemeGripDarkBrush, SchemeGripLightBrush, SchemeSeparatorDarkBrush, SchemeSeparatorLightBrush, SchemeFrameBrush,
    SchemeBorderBrush, SchemeMenuBrush, SchemeMenuBkBrush, SchemeSelectionBorderBrush, SchemeSelectedBrush,
    SchemeHotBrush, SchemeCheckedBrush, SchemeDownedBrush, SchemeDownedSelectedBrush, SchemeDetachCaptionBrush,
    SchemeGroupByBoxBrush;

namespace {

// The position of an entry is its meaning: ComputeFromScheme reads each row by fixed index, so an
// entry inserted or moved here must be matched there.
constexpr int kSchemeColorCount = 37;
// Entries 0..36 of the built-in table, per scheme: blue, olive, silver.
const TColor kSchemeColors[3][kSchemeColorCount] = {
    {0xFEECDD, 0xE2A981, 0xF5BE9E, 0xF9DAC3, 0x913500, 0xF1A675, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
     0x9C613B, 0xE0A47B, 0x764127, 0xFFFFFF, 0xCB8C6A, 0xFFF9F1, 0xC9662A, 0xF9DBC4, 0x962D00, 0xF6F6F6,
     0xC2EEFF, 0x800000, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xFCE1CB, 0x6FC0FF, 0x3E80FE, 0xF0C7A9,
     0x000000, 0x8D8D8D, 0xFBDABE, 0x94E6FB, 0xFADAC4, 0x962D00, 0xB96837},
    {0xDEF7F4, 0x91C6B7, 0xA7D9D9, 0xE4F0F2, 0x6B7760, 0x8CC2B0, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
     0x588060, 0x8FC4B5, 0x335E51, 0xFFFFFF, 0x588060, 0xDEF7F4, 0x5E8674, 0xADDEE1, 0x5E8D75, 0xEEF4F4,
     0xC2EEFF, 0x385D3F, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xB6E3D8, 0x6FC0FF, 0x3E80FE, 0x9FD4C5,
     0x000000, 0x8D8D8D, 0x91BAAF, 0x94E6FB, 0xE4F1F2, 0x588060, 0x548973},
    {0xFAF4F3, 0xB59799, 0xE5D7D7, 0xF7F3F3, 0x927476, 0xC8B2B3, 0x76C1FF, 0xD3F8FF, 0x98DDFF, 0x5295FE,
     0x947C7C, 0xB09193, 0x755454, 0xFFFFFF, 0x8F6D6E, 0xFFFFFF, 0x99797A, 0xE4DADB, 0x947C7C, 0xFFFAFD,
     0xC2EEFF, 0x6F4B4B, 0xCCF4FF, 0x91D0FF, 0x8ED3FF, 0x4E91FE, 0xE7D3D6, 0x6FC0FF, 0x3E80FE, 0xD3C0C0,
     0x000000, 0x8D8D8D, 0xEBE5E5, 0x94E6FB, 0xF7F3F3, 0x947C7C, 0x916F70}};
// Indexed by ColorScheme, so entry 0 belongs to the system-colour palette and 1 to 3 to the table
// rows. The value is in two-hundredths of the way from the first colour to the second; 100 would
// be the exact midpoint.
const Integer kTwoStagePercent[4] = {75, 41, 125, 40};

// 0 means the palette comes from system colours; 1 to 3 select row ColorScheme - 1 of
// kSchemeColors.
Integer ColorScheme = 0;
bool SchemeFollowsVisualStyle = false;
// Number of outstanding AcquireColorScheme calls; brushes and bitmaps exist while it is above
// zero.
Integer gRefCount = 0;
void* gGradientFill = nullptr;
std::unique_ptr<TBitmap> gSubMenuExpand, gExpandMinus, gExpandPlus;

// Colours hold red in the low byte, so 0xFEECDD splits into red 0xDD, green 0xEC and blue 0xFE.
// The three helpers give real channels only for a resolved colour; pass system colour constants
// through ToRgb first.
Integer R(TColor c) { return c & 0xFF; }
Integer G(TColor c) { return (c >> 8) & 0xFF; }
Integer B(TColor c) { return (c >> 16) & 0xFF; }
// Does not mask its arguments: each must already be within 0..255, or it would spill into the
// neighbouring channel.
TColor Rgb(Integer r, Integer g, Integer b) { return TColor(r | g << 8 | b << 16); }
TColor ToRgb(TColor c) { return TColor(ColorToRGB(c)); }
Integer Clamp8(Integer v) { return std::clamp(v, 0, 255); }

// c1 + MulDiv(i, c2 - c1, n - 1) per channel; one band takes colour 1 (the
// division by zero would step one below it).
TColor BandColor(TColor c1, TColor c2, Integer i, Integer n) {
  if (n <= 1) return c1;
  // MulDiv rounds to the nearest integer and accepts a negative difference, so falling channels
  // work too. From 10 to 20 in 5 bands, band 2 gets 10 + MulDiv(2, 10, 4) = 15, and band 4 lands
  // exactly on 20.
  auto ch = [&](Integer a, Integer b) { return Clamp8(a + MulDiv(i, b - a, n - 1)); };
  return Rgb(ch(R(c1), R(c2)), ch(G(c1), G(c2)), ch(B(c1), B(c2)));
}

// Fills the part of R0 between AFrom and ATo along the gradient axis. ATo is exclusive, so
// neighbouring bands can share an edge value without overlapping.
void FillBand(HDC DC, const RECT& R0, bool AHorizontal, Integer AFrom, Integer ATo, TColor AColor) {
  RECT band = R0;
  if (AHorizontal) {
    band.Left = AFrom;
    band.Right = ATo;
  } else {
    band.Top = AFrom;
    band.Bottom = ATo;
  }
  PaintSolidRect(DC, band, AColor);
}

HBRUSH SolidBrush(TColor AColor) { return CreateSolidBrush(COLORREF(AColor)); }

// Clears the variable after deleting, which makes a second call on the same brush harmless.
void DeleteBrush(HBRUSH& ABrush) {
  if (ABrush) DeleteObject(ABrush);
  ABrush = nullptr;
}

std::unique_ptr<TBitmap> LoadSchemeBitmap(const char16_t* AName) {
  auto bitmap = std::make_unique<TBitmap>();
  // A missing resource leaves the bitmap empty instead of failing the load; RecolorBitmap returns
  // early on an empty one.
  if (FindResource(HInstance, AName, RT_BITMAP)) bitmap->LoadFromResourceName(HInstance, AName);
  return bitmap;
}

// Overwrites the handles without deleting old ones, so FreeSchemeBrushes has to come first when
// brushes already exist.
void CreateSchemeBrushes() {
  SchemeGripDarkBrush = SolidBrush(SchemeGripDarkColor);
  SchemeGripLightBrush = SolidBrush(SchemeGripLightColor);
  SchemeSeparatorDarkBrush = SolidBrush(SchemeSeparatorDarkColor);
  SchemeSeparatorLightBrush = SolidBrush(SchemeSeparatorLightColor);
  // Both names share one GDI handle here, as do the menu pair and the selected/hot pair below.
  // FreeSchemeBrushes relies on this pairing, so giving one of them its own brush means adding it
  // to the delete list.
  SchemeFrameBrush = SchemeBorderBrush = SolidBrush(SchemeFrameColor);
  SchemeMenuBrush = SchemeMenuBkBrush = SolidBrush(SchemeMenuColor);
  SchemeSelectionBorderBrush = SolidBrush(SchemeSelectionBorderColor);
  SchemeSelectedBrush = SchemeHotBrush = SolidBrush(SchemeSelectedColor);
  SchemeCheckedBrush = SolidBrush(SchemeCheckedColor);
  SchemeDownedBrush = SolidBrush(SchemeDownedColor);
  SchemeDownedSelectedBrush = SolidBrush(SchemeDownedSelectedColor);
  SchemeDetachCaptionBrush = SolidBrush(SchemeDetachCaptionColor);
  SchemeGroupByBoxBrush = SolidBrush(SchemeGroupByBoxColor);
  gSubMenuExpand = LoadSchemeBitmap(u"ZQSUBMENUEXPAND");
  // Recolouring changes the pixels for good and depends on the current gradient colours, which is
  // why the picture is loaded afresh on every rebuild.
  RecolorBitmap(gSubMenuExpand.get());
  gExpandMinus = LoadSchemeBitmap(u"ZQEXPANDBUTTON_MINUS");
  gExpandPlus = LoadSchemeBitmap(u"ZQEXPANDBUTTON_PLUS");
}

void FreeSchemeBrushes() {
  for (HBRUSH* b :
       {&SchemeGripDarkBrush, &SchemeGripLightBrush, &SchemeSeparatorDarkBrush, &SchemeSeparatorLightBrush,
        &SchemeFrameBrush, &SchemeMenuBrush, &SchemeSelectionBorderBrush, &SchemeSelectedBrush, &SchemeCheckedBrush,
        &SchemeDownedBrush, &SchemeDownedSelectedBrush, &SchemeDetachCaptionBrush, &SchemeGroupByBoxBrush})
    DeleteBrush(*b);
  // These are second names for handles deleted just above; they are only cleared, since deleting
  // them too would free the same handle twice.
  SchemeBorderBrush = SchemeMenuBkBrush = SchemeHotBrush = nullptr;
  gSubMenuExpand.reset();
  gExpandMinus.reset();
  gExpandPlus.reset();
}

}  // namespace

TColor DockColor1() { return SchemeFaceColor; }
TColor DockColor2() { return SchemeTabColor; }

namespace {

// Expects a pointer to a full row of kSchemeColorCount entries. In the bar colours the even
// indexes 4, 6, 8 go to SchemeBarColors2 and the odd ones 5, 7, 9 to SchemeBarColors1.
void ComputeFromScheme(const TColor* c) {
  SchemeGradientColor1 = c[0];
  SchemeGradientColor2 = c[1];
  SchemeFaceColor = c[2];
  SchemeTabColor = c[3];
  SchemeBarColors2[0] = c[4];
  SchemeBarColors1[0] = c[5];
  SchemeBarColors2[1] = c[6];
  SchemeBarColors1[1] = c[7];
  SchemeBarColors2[2] = c[8];
  SchemeBarColors1[2] = c[9];
  SchemeDockedBarBorderColors[0] = c[10];
  SchemeDockedBarBorderColors[1] = c[11];
  SchemeGripDarkColor = c[12];
  SchemeGripLightColor = c[13];
  SchemeSeparatorDarkColor = c[14];
  SchemeSeparatorLightColor = c[15];
  SchemeFilterBoxColor = c[16];
  SchemeFloatingBorderInnerColor = c[17];
  SchemeFrameColor = c[18];
  SchemeMenuColor = c[19];
  SchemeSelectedColor = c[20];
  SchemeSelectionBorderColor = c[21];
  SchemeHotColor1 = c[22];
  SchemeHotColor2 = c[23];
  SchemePressedColor = c[24];
  SchemePressedColor2 = c[25];
  SchemeCheckedColor = c[26];
  SchemeDownedColor = c[27];
  SchemeDownedSelectedColor = c[28];
  SchemeDetachCaptionColor = c[29];
  SchemeTextColor = c[30];
  SchemeDisabledTextColor = c[31];
  SchemeGroupColor = c[32];
  SchemeSelectionColor = c[33];
  SchemeSchedulerControlColor = c[34];
  SchemeSchedulerBorderColor = c[35];
  SchemeGroupRowTextColor = c[36];
  // The first colour carries the weight: 90 percent bar colour and 10 percent gradient colour.
  for (int i = 0; i < 3; ++i) SchemeBarColors3[i] = BlendColors(SchemeBarColors1[i], SchemeGradientColor1, 90);
  SchemeMarkColor = clBlack;
  SchemeMarkShadowColor = clWhite;
  SchemeFilterBoxTextColor = clWhite;
  SchemeMarkArrowColor1 = SchemeMarkArrowColor2 = clBlack;
  SchemeGroupRowColor = 0xC9EEFD;
  SchemeGroupRowSeparatorColor = SchemeDockedBarBorderColors[1];
}

// Must set the same globals as ComputeFromScheme, or a switch between the two would leave colours
// of the previous scheme behind. Several lines read globals assigned earlier in this function, so
// their order matters.
void ComputeFromSystem() {
  const TColor face = ToRgb(clBtnFace), window = ToRgb(clWindow), shadow = ToRgb(clBtnShadow);
  // The weights may be negative: -15, 29, 86 subtracts some of the button face and makes up for it
  // with highlight and window. The result is then snapped to a colour the screen can show.
  auto light = [](Integer a, Integer b, Integer c) { return SnapToScreenColor(MixSystemColors(a, b, c)); };
  SchemeGradientColor1 = BlendColors(face, window, 22);
  SchemeGradientColor2 = BlendColors(face, window, 96);
  SchemeFaceColor = face;
  SchemeTabColor = BlendColors(face, window, 20);
  SchemeBarColors2[0] = shadow;
  SchemeBarColors1[0] = BlendColors(shadow, window, 74);
  SchemeBarColors2[1] = SchemeBarColors1[1] = light(-15, 29, 86);
  SchemeBarColors2[2] = SchemeBarColors1[2] = light(42, 11, 47);
  SchemeDockedBarBorderColors[0] = BlendColors(face, window, 85);
  SchemeDockedBarBorderColors[1] = face;
  SchemeGripDarkColor = BlendColors(shadow, window, 76);
  SchemeGripLightColor = window;
  SchemeSeparatorDarkColor = BlendColors(shadow, window, 70);
  SchemeSeparatorLightColor = clWhite;
  SchemeFilterBoxColor = shadow;
  SchemeFloatingBorderInnerColor = SchemeGradientColor2;
  SchemeFrameColor = shadow;
  SchemeMenuColor = window;
  SchemeSelectedColor = light(-2, 30, 72);
  SchemeSelectionBorderColor = ToRgb(clHighlight);
  SchemeHotColor1 = SchemeHotColor2 = SchemeSelectedColor;
  SchemePressedColor = SchemePressedColor2 = light(14, 44, 40);
  SchemeCheckedColor = SchemeGradientColor2;
  SchemeDownedColor = MixSystemColors(41, 11, 48);
  SchemeDownedSelectedColor = light(14, 44, 40);
  SchemeDetachCaptionColor = SchemeCheckedColor;
  SchemeTextColor = ToRgb(clBtnText);
  SchemeDisabledTextColor = ToRgb(clGrayText);
  SchemeGroupColor = face;
  SchemeSelectionColor = SchemeDownedColor;
  SchemeSchedulerControlColor = SchemeFaceColor;
  SchemeSchedulerBorderColor = SchemeFrameColor;
  SchemeGroupRowTextColor = shadow;
  for (int i = 0; i < 3; ++i) SchemeBarColors3[i] = BlendColors(SchemeBarColors2[i], window, 50);
  SchemeMarkColor = ToRgb(clBtnText);
  SchemeMarkShadowColor = window;
  SchemeFilterBoxTextColor = ToRgb(clBtnHighlight);
  SchemeMarkArrowColor1 = SchemeMarkArrowColor2 = ToRgb(clBtnText);
  SchemeGroupRowColor = face;
  SchemeGroupRowSeparatorColor = shadow;
}

}  // namespace

Integer GetColorScheme() { return ColorScheme; }
bool UsesVisualStyleColorScheme() { return SchemeFollowsVisualStyle; }
Integer TwoStageGradientPercent() { return kTwoStagePercent[ColorScheme]; }

// The three pictures stay owned here. The pointers are null while no scheme is acquired and are
// invalidated by RefreshColorScheme, so fetch them for each use.
TBitmap* SubMenuExpandBitmap() { return gSubMenuExpand.get(); }
TBitmap* ExpandButtonMinusBitmap() { return gExpandMinus.get(); }
TBitmap* ExpandButtonPlusBitmap() { return gExpandPlus.get(); }

// Returns 1 to 3 for the colour names NORMALCOLOR, HOMESTEAD and METALLIC, compared without regard
// to case. Without visual styles, on a failed theme query or for another name it returns 0, which
// selects system colours.
Integer DetectColorScheme() {
  if (!zqThemeManager::AreVisualStylesAvailable()) return 0;
  constexpr int kSize = 1024;
  char16_t file[kSize] = {}, color[kSize] = {}, size[kSize] = {};
  if (zqUxTheme::CallGetCurrentThemeName(file, kSize, color, kSize, size, kSize) != S_OK) return 0;
  file[kSize - 1] = color[kSize - 1] = 0;
  String fileName = file;
  // The theme name arrives as a file path; only the part after the last slash or backslash is
  // compared.
  const size_t slash = fileName.find_last_of(u"\\/");
  if (slash != String::npos) fileName.erase(0, slash + 1);
  // Below major version 6 only the Luna theme file qualifies. From version 6 on the file name is
  // not checked and the colour name alone decides.
  if (AnsiUpperCase(fileName) != u"LUNA.MSSTYLES" && qvWm::SystemVersion().Major < 6) return 0;
  const String colorName = AnsiUpperCase(color);
  if (colorName == u"NORMALCOLOR") return 1;
  if (colorName == u"HOMESTEAD") return 2;
  if (colorName == u"METALLIC") return 3;
  return 0;
}

void ComputeSchemeColors() {
  ColorScheme = DetectColorScheme();
  SchemeFollowsVisualStyle = zqThemeManager::AreVisualStylesAvailable() && ColorScheme != 0;
  if (ColorScheme != 0) {
    ComputeFromScheme(kSchemeColors[ColorScheme - 1]);
  } else {
    ComputeFromSystem();
  }
  // Everything from here on is derived from globals that both branches have filled, so it has to
  // stay after them. SchemeGroupByBoxColor in turn needs SchemeBarColors4 from this loop.
  for (int i = 0; i < 3; ++i)
    SchemeBarColors4[i] = BlendColors(SchemeBarColors2[i], SchemeDockedBarBorderColors[1], 50);
  SchemeFloatingCaptionColor = SchemeOwnerLinkColor1 = SchemeSideStripColor1 = SchemeGradientColor1;
  SchemeOwnerLinkColor2 = SchemeSideStripColor2 = SchemeGradientColor2;
  // Keeps 92 percent of each channel and mixes in 8 percent black; a channel of 200 becomes 184.
  SchemeSideStripDarkColor1 = BlendColors(SchemeGradientColor1, clBlack, 92);
  SchemeSideStripDarkColor2 = BlendColors(SchemeSideStripColor2, clBlack, 92);
  SchemeBarCaptionBkColor = SchemeFilterBoxColor;
  SchemeDateNavigatorHeaderColor = SchemeFaceColor;
  SchemeGroupByBoxColor = SchemeBarColors4[0];
  SchemeSelectedTextColor = SchemeFilterBoxTextColor;
  SchemeBorderColor = SchemeFrameColor;
  SelectedBorderColor = ToRgb(SchemeSelectionBorderColor);
}

void AcquireColorScheme() {
  // The count rises even on the early return, so every call needs its own ReleaseColorScheme. Only
  // the step from 0 to 1 builds anything.
  if (gRefCount++ > 0) return;
  ComputeSchemeColors();
  CreateSchemeBrushes();
}

void RefreshColorScheme() {
  ComputeSchemeColors();
  // The colours are refreshed even with no holder, but brushes are rebuilt only while someone
  // holds the scheme; otherwise nobody would release them.
  if (gRefCount > 0) {
    FreeSchemeBrushes();
    CreateSchemeBrushes();
  }
}

void ReleaseColorScheme() {
  // A surplus release is ignored, so the count cannot go negative and upset a later acquire.
  if (gRefCount <= 0) return;
  if (--gRefCount == 0) FreeSchemeBrushes();
}

// ---- colour arithmetic ----

TColor MixColorWithBlack(TColor AColor, Integer APercent) {
  // APercent is the share of the colour that remains: 100 keeps it and 0 gives black. Division
  // truncates and nothing is clamped, so the percentage must lie within 0..100.
  const TColor c = ToRgb(AColor);
  return Rgb(R(c) * APercent / 100, G(c) * APercent / 100, B(c) * APercent / 100);
}

TColor MixColorWithWhite(TColor AColor, Integer APercent) {
  const TColor c = ToRgb(AColor);
  // trunc(255 - P / 100 * (255 - v)) with the product non-negative.
  auto ch = [&](Integer v) { return 255 - (APercent * (255 - v) + 99) / 100; };
  return Rgb(ch(R(c)), ch(G(c)), ch(B(c)));
}

// APercent is the weight of AColor1, the rest goes to AColor2: 200 and 100 at 22 percent give 44 +
// 78 = 122. The result is the nearest colour the screen offers, not always the exact mix.
TColor BlendColors(TColor AColor1, TColor AColor2, Integer APercent) {
  const TColor c1 = ToRgb(AColor1), c2 = ToRgb(AColor2);
  auto ch = [&](Integer v1, Integer v2) {
    // The two halves are rounded separately and can overshoot: 255 with 255 at 50 percent gives
    // 128 + 128 = 256, which the minimum brings back to 255.
    return std::min(255, MulDiv(v2, 100 - APercent, 100) + MulDiv(v1, APercent, 100));
  };
  return SnapToScreenColor(Rgb(ch(R(c1), R(c2)), ch(G(c1), G(c2)), ch(B(c1), B(c2))));
}

// Weighs button face, highlight and window by A, B_ and C percent. With channels 200, 100 and 255
// and weights -15, 29 and 86 the sum is -30 + 29 + 219 = 218; the clamp catches sums outside
// 0..255.
TColor MixSystemColors(Integer A, Integer B_, Integer C) {
  const TColor face = ToRgb(clBtnFace), highlight = ToRgb(clHighlight), window = ToRgb(clWindow);
  // With a pure black or white button face the mix is skipped and the plain highlight colour is
  // used.
  if (face == 0 || face == 0xFFFFFF) return highlight;
  auto ch = [&](Integer f, Integer h, Integer w) {
    return Clamp8(MulDiv(f, A, 100) + MulDiv(h, B_, 100) + MulDiv(w, C, 100));
  };
  return Rgb(ch(R(face), R(highlight), R(window)), ch(G(face), G(highlight), G(window)),
             ch(B(face), B(highlight), B(window)));
}

// Asks the screen's device context for its nearest colour. On a true-colour display the value
// normally comes back unchanged; on a palette display it may shift.
TColor SnapToScreenColor(TColor AColor) {
  HDC dc = GetDC(nullptr);
  const TColor result = TColor(GetNearestColor(dc, COLORREF(ToRgb(AColor))));
  ReleaseDC(nullptr, dc);
  return result;
}

TColor NavPaneGroupCaptionColor(bool ADark) {
  const TColor face = ToRgb(clBtnFace);
  // With ADark the signed result wraps through the mask into the upper half: 0 becomes -128,
  // stored as 128, and 255 becomes -1, stored as 255. Otherwise the channel is lifted slightly, 0
  // to 4, while 255 stays 255.
  auto ch = [&](Integer v) { return (ADark ? v * 127 / 255 - 128 : v - v * 4 / 255 + 4) & 0xFF; };
  return SnapToScreenColor(Rgb(ch(R(face)), ch(G(face)), ch(B(face))));
}

bool IsButtonFaceBlack() { return ToRgb(clBtnFace) == 0; }
bool IsButtonFaceWhite() { return ToRgb(clBtnFace) == 0xFFFFFF; }
bool IsButtonFaceBlackTextNotWhite() { return IsButtonFaceBlack() && ToRgb(clBtnText) != 0xFFFFFF; }

// ---- filling and drawing ----

void* GradientFillEntryPoint() { return gGradientFill; }

// If the library or the function cannot be found the pointer stays null, and FillRectWithGradient
// paints bands itself.
void LoadGradientFill() {
  gGradientFill = nullptr;
  // The static initialiser runs RegisterModules once per process, before the first LoadLibrary,
  // however often this function is entered.
  static const bool offered = (qvTheme::RegisterModules(), true);
  (void)offered;
  if (HMODULE m = LoadLibrary(u"msimg32.dll")) {
    gGradientFill = GetProcAddress(m, "GradientFill");
    FreeLibrary(m);  // built-in modules stay put; only the address is kept
  }
}

// Creates and deletes its own brush on each call, so it does not depend on an acquired scheme.
void PaintSolidRect(HDC DC, const RECT& R0, TColor AColor) {
  HBRUSH b = SolidBrush(ToRgb(AColor));
  FillRect(DC, &R0, b);
  DeleteObject(b);
}

void PaintRectOutline(HDC DC, const RECT& R0, TColor AColor) {
  HBRUSH b = SolidBrush(ToRgb(AColor));
  FrameRect(DC, &R0, b);
  DeleteObject(b);
}

void FillRectWithGradient(HDC DC, const RECT& R0, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const TColor c1 = ToRgb(AColor1), c2 = ToRgb(AColor2);
  // Compared after ToRgb, so a system colour and a literal of the same value count as equal and
  // take the plain fill.
  if (c1 == c2) return PaintSolidRect(DC, R0, c1);
  if (gGradientFill) {
    // TRIVERTEX channels are 16 bits wide, hence the shift by 8. The two vertices are the top left
    // and bottom right corners, which GRADIENT_RECT names by index.
    TRIVERTEX v[2] = {{R0.Left, R0.Top, uint16_t(R(c1) << 8), uint16_t(G(c1) << 8), uint16_t(B(c1) << 8), 0},
                      {R0.Right, R0.Bottom, uint16_t(R(c2) << 8), uint16_t(G(c2) << 8), uint16_t(B(c2) << 8), 0}};
    GRADIENT_RECT rect{0, 1};
    using TGradientFill = decltype(&::GradientFill);
    reinterpret_cast<TGradientFill>(gGradientFill)(DC, v, 2, &rect, 1,
                                                   AHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
    return;
  }
  const Integer start = AHorizontal ? R0.Left : R0.Top;
  const Integer length = AHorizontal ? R0.Right - R0.Left : R0.Bottom - R0.Top;
  // An 8-bit channel has only 256 levels, so more bands would add nothing. Each band ends on the
  // same expression the next one starts with, which leaves no gaps: over 1000 pixels the first two
  // cover 0..4 and 4..8. An empty rectangle gives no bands.
  const Integer n = std::min(length, 256);
  for (Integer i = 0; i < n; ++i)
    FillBand(DC, R0, AHorizontal, start + MulDiv(i, length, n), start + MulDiv(i + 1, length, n),
             BandColor(c1, c2, i, n));
}

// Answers with the colour the band loop of FillRectWithGradient would paint at APos, so the band
// count and edge formula must stay the same in both.
TColor GetGradientColorAt(const RECT& R0, Integer APos, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const TColor c1 = ToRgb(AColor1), c2 = ToRgb(AColor2);
  const Integer start = AHorizontal ? R0.Left : R0.Top;
  const Integer length = AHorizontal ? R0.Right - R0.Left : R0.Bottom - R0.Top;
  const Integer n = std::min(length, 256);
  // Also covers an empty rectangle, whose length would otherwise be a zero divisor below.
  if (n <= 1) return c1;
  const Integer offset = APos - start;
  // For offset 500 of 1000 pixels the estimate is MulDiv(501, 256, 1000) - 1 = 127, but band 128
  // already starts at 500, so the first loop below moves on to 128.
  Integer k = std::clamp(MulDiv(offset + 1, n, length) - 1, 0, n - 1);
  // The estimate can miss by one where band edges round; settle on the band
  // the fill really gives this pixel.
  while (k + 1 < n && start + MulDiv(k + 1, length, n) <= APos) ++k;
  while (k > 0 && start + MulDiv(k, length, n) > APos) --k;
  return BandColor(c1, c2, k, n);
}

void FillRectWithTwoStageGradient(HDC DC, const RECT& R0, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const TColor c1 = ToRgb(AColor1), c2 = ToRgb(AColor2);
  if (c1 == c2) return PaintSolidRect(DC, R0, c1);
  const Integer K = TwoStageGradientPercent();
  // Takes K two-hundredths of the way from a to b. With 200, 100 and K = 75 that is 200 - 38 =
  // 162, still nearer the first colour; K = 125 lies beyond the midpoint.
  auto mid = [&](Integer a, Integer b) { return Clamp8(a - MulDiv(a - b, K, 200)); };
  const TColor m = Rgb(mid(R(c1), R(c2)), mid(G(c1), G(c2)), mid(B(c1), B(c2)));
  const Integer start = AHorizontal ? R0.Left : R0.Top;
  const Integer length = AHorizontal ? R0.Right - R0.Left : R0.Bottom - R0.Top;
  const Integer half = length / 2;
  for (Integer i = 0; i < length; ++i) {
    // Band `half` is M; the first stage spans 0..half, the second half..L-1.
    const TColor c = i <= half ? BandColor(c1, m, i, half + 1) : BandColor(m, c2, i - half, length - half);
    FillBand(DC, R0, AHorizontal, start + i, start + i + 1, c);
  }
}

void FrameSelectedItemRect(HDC DC, const RECT& R0) {
  // On a black button face the scheme's border colour is passed over in favour of the highlight
  // text colour.
  if (IsButtonFaceBlack()) return PaintRectOutline(DC, R0, clHighlightText);
  if (SchemeSelectionBorderBrush) {
    FrameRect(DC, &R0, SchemeSelectionBorderBrush);
  } else {
    PaintRectOutline(DC, R0, SchemeSelectionBorderColor);
  }
}

void DrawDotStrip(HDC DC, const RECT& R0, bool AVertical, HBRUSH ALightBrush, HBRUSH ADarkBrush) {
  // Brushes are chosen in three steps: the caller's, then the scheme's, then a temporary one. Only
  // the temporary ones are deleted at the end, as the others belong to someone else.
  HBRUSH light = ALightBrush ? ALightBrush : SchemeGripLightBrush;
  HBRUSH dark = ADarkBrush ? ADarkBrush : SchemeGripDarkBrush;
  // Without an acquired scheme the grip colours still paint.
  HBRUSH ownLight = light ? nullptr : SolidBrush(SchemeGripLightColor);
  HBRUSH ownDark = dark ? nullptr : SolidBrush(SchemeGripDarkColor);
  if (ownLight) light = ownLight;
  if (ownDark) dark = ownDark;
  const Integer length = AVertical ? R0.Bottom - R0.Top : R0.Right - R0.Left;
  const Integer rest = length % 4;
  const Integer end = AVertical ? R0.Bottom : R0.Right;
  // Dots sit in cells of 4 pixels, and this places the leftover. A remainder of 1 goes wholly in
  // front; 2 or 3 puts one pixel in front and the rest behind. Length 23 starts at offset 1 and
  // fits 5 cells.
  Integer pos = (AVertical ? R0.Top : R0.Left) + (rest < 2 ? rest : rest / 2);
  for (; pos + 4 <= end; pos += 4) {
    const Integer x = AVertical ? R0.Left : pos, y = AVertical ? pos : R0.Top;
    // The 2 by 2 squares overlap in one pixel. The dark one is painted second so that it covers
    // the light one there, leaving the light square as a shadow to the lower right.
    const RECT lightDot{x + 1, y + 1, x + 3, y + 3}, darkDot{x, y, x + 2, y + 2};
    FillRect(DC, &lightDot, light);
    FillRect(DC, &darkDot, dark);
  }
  if (ownLight) DeleteObject(ownLight);
  if (ownDark) DeleteObject(ownDark);
}

void DrawSizeGripDots(HDC DC, const RECT& R0, TColor ADarkColor, TColor ALightColor) {
  // clDefault turns into a null brush, which DrawDotStrip replaces with the scheme's grip colour.
  HBRUSH dark = ADarkColor == clDefault ? nullptr : SolidBrush(ToRgb(ADarkColor));
  HBRUSH light = ALightColor == clDefault ? nullptr : SolidBrush(ToRgb(ALightColor));
  // The strip starts 12 pixels wide and loses 4 on the left with each row up, so the rows hold 3,
  // 2 and 1 dots and form a staircase in the bottom right corner.
  RECT strip{R0.Right - 12, R0.Bottom - 3, R0.Right, R0.Bottom};
  for (int row = 0; row < 3; ++row) {
    DrawDotStrip(DC, strip, false, light, dark);
    strip.Left += 4;
    strip.Top -= 4;
    strip.Bottom -= 4;
  }
  if (dark) DeleteObject(dark);
  if (light) DeleteObject(light);
}

// Draws a filled triangle centred in R0, pointing down or, without ADown, to the right. ASize is
// its height from base to tip, and the base is 2 * ASize - 1 pixels long, an odd number that lets
// the tip sit in the middle.
void DrawArrowGlyph(HDC DC, const RECT& R0, bool ADown, bool AEnabled, bool ASelected, Integer ASize) {
  TColor color = AEnabled ? SchemeTextColor : SchemeDisabledTextColor;
  if (AEnabled && ASelected && IsButtonFaceWhite()) color = clWhite;
  POINT p[3];
  if (ADown) {
    // In a 16 by 16 rectangle at the origin with ASize 4, x is 4 and y is 6, giving corners (4,6),
    // (10,6) and (7,9).
    const Integer x = (R0.Left + R0.Right - 2 * ASize + 1) / 2, y = (R0.Top + R0.Bottom - ASize) / 2;
    p[0] = {x, y};
    p[1] = {x + 2 * ASize - 2, y};
    p[2] = {x + ASize - 1, y + ASize - 1};
  } else {
    const Integer x = (R0.Left + R0.Right - ASize) / 2, y = (R0.Top + R0.Bottom - 2 * ASize + 1) / 2;
    p[0] = {x, y};
    p[1] = {x, y + 2 * ASize - 2};
    p[2] = {x + ASize - 1, y + ASize - 1};
  }
  HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(ToRgb(color)));
  HBRUSH brush = SolidBrush(ToRgb(color));
  HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
  Polygon(DC, p, 3);
  // The old pen and brush go back first, because GDI objects must not be deleted while selected
  // into a device context.
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawArrowGlyphInRect(HDC DC, const RECT& R0, bool ADown, bool AEnabled, bool ASelected) {
  const Integer n = ADown ? R0.Right - R0.Left - 8 : R0.Bottom - R0.Top - 6;
  // A width of 19 leaves n = 11 and gives size 6, whose base of 11 pixels fills n exactly. Small
  // or negative n falls back to size 3, so the arrow may then exceed the margins.
  const Integer size = std::max(3, (n - 1) / 2 + (n % 2 != 0 ? 1 : 0));
  DrawArrowGlyph(DC, R0, ADown, AEnabled, ASelected, size);
}

// Maps the picture's shades onto the two gradient colours, changing it in place. The top left
// pixel defines the background; that colour and pure black are left alone.
void RecolorBitmap(TBitmap* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return;
  const TColor c1 = ToRgb(SchemeGradientColor1);
  TColor c2 = ToRgb(SchemeGradientColor2);
  // Equal gradient colours would flatten the picture into one shade, so the second is replaced by
  // a contrasting black or white.
  if (c1 == c2) c2 = c1 == 0 ? clWhite : clBlack;
  // Palette pictures could not hold the blended colours.
  if (ABitmap->PixelFormat() != pf32bit) ABitmap->SetPixelFormat(pf32bit);
  TCanvas* canvas = ABitmap->Canvas();
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  const TColor background = canvas->Pixels(0, 0);
  auto recoloured = [&](TColor p) { return p != background && p != 0; };
  // The first pass finds the darkest and brightest red value, which stands for the grey level; the
  // second needs both to stretch the shades over the full range. The start values are extremes
  // that the first matching pixel replaces.
  Integer d = 255, e = 1;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const TColor p = canvas->Pixels(x, y);
      if (!recoloured(p)) continue;
      d = std::min(d, R(p));
      e = std::max(e, R(p));
    }
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const TColor p = canvas->Pixels(x, y);
      if (!recoloured(p)) continue;
      // One grey level only: every pixel is the darkest, as with a spread.
      const Integer percent = e > d ? MulDiv(R(p) - d, 100, e - d) : 0;
      // The percentage weighs c1, so the brightest pixels become c1 and the darkest c2. With a
      // range of 64 to 192, a value of 128 gives an even blend.
      canvas->SetPixels(x, y, BlendColors(c1, c2, percent));
    }
}

void RegisterUnit() {
  zqThemeManager::RegisterUnit();
  ::RegisterUnit(u"zqOffice11", &LoadGradientFill, [] {
    // Frees everything whatever the count says, then zeroes it, so a release that arrives later
    // stops at the guard in ReleaseColorScheme.
    FreeSchemeBrushes();
    gRefCount = 0;
    gGradientFill = nullptr;
  });
}

}  // namespace zqOffice11
