#pragma once
// The Office-2003 colour set: named colours that follow the visual style when
// it is one of the three classic colour schemes (blue, olive, silver) and
// are derived from the system colours otherwise; solid brushes and three
// small bitmaps made from them; colour arithmetic; gradients, dotted grips
// and small arrows. Colours are computed when the scheme is first acquired
// and again on RefreshColorScheme; brushes and bitmaps live while it is held.

#include "core/Types.h"
#include "platform/WinTypes.h"

using RECT = TRect;

using TColor = Integer;
class TBitmap;

namespace zqOffice11 {

// 0 none (system colours), 1 blue, 2 olive, 3 silver.
Integer GetColorScheme();
bool UsesVisualStyleColorScheme();
// K of the two-stage gradient: 41 blue, 125 olive, 40 silver, 75 system.
Integer TwoStageGradientPercent();

// The scheme colours, RGB values.
extern TColor SchemeGradientColor1, SchemeGradientColor2, SchemeFaceColor, SchemeTabColor;
// The dock gradient: from the face colour to the tab colour of the scheme
// (button face and its 20 % blend with the window colour without one).
TColor DockColor1();
TColor DockColor2();
// Indexed by the kind of bar (0 to 2).
extern TColor SchemeBarColors1[3], SchemeBarColors2[3], SchemeBarColors3[3], SchemeBarColors4[3];
extern TColor SchemeDockedBarBorderColors[2];
extern TColor SchemeGripDarkColor, SchemeGripLightColor, SchemeSeparatorDarkColor, SchemeSeparatorLightColor,
    SchemeFilterBoxColor, SchemeFloatingBorderInnerColor, SchemeFrameColor, SchemeMenuColor, SchemeSelectedColor,
    SchemeSelectionBorderColor, SchemeHotColor1, SchemeHotColor2, SchemePressedColor, SchemePressedColor2,
    SchemeCheckedColor, SchemeDownedColor, SchemeDownedSelectedColor, SchemeDetachCaptionColor, SchemeTextColor,
    SchemeDisabledTextColor, SchemeGroupColor, SchemeSelectionColor, SchemeSchedulerControlColor,
    SchemeSchedulerBorderColor, SchemeGroupRowTextColor;
extern TColor SchemeMarkColor, SchemeMarkShadowColor, SchemeFilterBoxTextColor, SchemeMarkArrowColor1,
    SchemeMarkArrowColor2, SchemeGroupRowColor, SchemeGroupRowSeparatorColor, SchemeFloatingCaptionColor,
    SchemeOwnerLinkColor1, SchemeOwnerLinkColor2, SchemeSideStripColor1, SchemeSideStripColor2,
    SchemeSideStripDarkColor1, SchemeSideStripDarkColor2, SchemeBarCaptionBkColor, SchemeDateNavigatorHeaderColor,
    SchemeGroupByBoxColor, SchemeSelectedTextColor, SchemeBorderColor;
// SchemeSelectionBorderColor as RGB.
extern TColor SelectedBorderColor;

constexpr TColor ExpandButtonLightCornerColor = 0xBFAE9E;
constexpr TColor ExpandButtonDarkCornerColor = 0x5F462E;

// The scheme brushes, while the scheme is acquired. Frame, menu and selected
// colour have two names each for one brush.
extern HBRUSH SchemeGripDarkBrush, SchemeGripLightBrush, SchemeSeparatorDarkBrush, SchemeSeparatorLightBrush,
    SchemeFrameBrush, SchemeBorderBrush, SchemeMenuBrush, SchemeMenuBkBrush, SchemeSelectionBorderBrush,
    SchemeSelectedBrush, SchemeHotBrush, SchemeCheckedBrush, SchemeDownedBrush, SchemeDownedSelectedBrush,
    SchemeDetachCaptionBrush, SchemeGroupByBoxBrush;

// The bitmaps, while the scheme is acquired; a missing resource leaves one empty.
TBitmap* SubMenuExpandBitmap();
TBitmap* ExpandButtonMinusBitmap();
TBitmap* ExpandButtonPlusBitmap();

// Reference-counted; the first acquire computes the colours and makes the
// brushes and bitmaps, the last release frees those.
void AcquireColorScheme();
void RefreshColorScheme();
void ReleaseColorScheme();
Integer DetectColorScheme();
void ComputeSchemeColors();

// Colour arithmetic; colours are turned into RGB first.
TColor MixColorWithBlack(TColor AColor, Integer APercent);
TColor MixColorWithWhite(TColor AColor, Integer APercent);
// Per channel: AColor1 * APercent% + AColor2 * (100 - APercent)%.
TColor BlendColors(TColor AColor1, TColor AColor2, Integer APercent);
// Button face * A% + highlight * B% + window * C%; the highlight colour on a
// black or white button face.
TColor MixSystemColors(Integer A, Integer B, Integer C);
TColor SnapToScreenColor(TColor AColor);
TColor NavPaneGroupCaptionColor(bool ADark);

bool IsButtonFaceBlack();
bool IsButtonFaceWhite();
bool IsButtonFaceBlackTextNotWhite();

// The platform's GradientFill, or null when it is missing.
void* GradientFillEntryPoint();
// Looks GradientFill up again, after a test switched it absent or present.
void LoadGradientFill();

void PaintSolidRect(HDC DC, const RECT& R, TColor AColor);
void PaintRectOutline(HDC DC, const RECT& R, TColor AColor);
void FillRectWithGradient(HDC DC, const RECT& R, TColor AColor1, bool AHorizontal, TColor AColor2);
// The colour the banded fill gives the pixel at APos.
TColor GetGradientColorAt(const RECT& R, Integer APos, TColor AColor1, bool AHorizontal, TColor AColor2);
void FillRectWithTwoStageGradient(HDC DC, const RECT& R, TColor AColor1, bool AHorizontal, TColor AColor2);

void FrameSelectedItemRect(HDC DC, const RECT& R);
// Null brushes take the grip brushes.
void DrawDotStrip(HDC DC, const RECT& R, bool AVertical, HBRUSH ALightBrush = nullptr, HBRUSH ADarkBrush = nullptr);
// clDefault colours take the grip brushes.
void DrawSizeGripDots(HDC DC, const RECT& R, TColor ADarkColor, TColor ALightColor);
void DrawArrowGlyph(HDC DC, const RECT& R, bool ADown, bool AEnabled, bool ASelected, Integer ASize);
void DrawArrowGlyphInRect(HDC DC, const RECT& R, bool ADown, bool AEnabled, bool ASelected);

// Recolours a grey picture between SchemeGradientColor1 and 2 (black and
// the background at (0, 0) stay).
void RecolorBitmap(TBitmap* ABitmap);

void RegisterUnit();

}  // namespace zqOffice11
