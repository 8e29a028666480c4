#pragma once
// Drawing helpers shared by the bar painters: item arrows, frames, the
// dotted focus frame, clip-region keeping, tiled backgrounds, the
// transparent size grip and the choice of a glyph's draw mode.

#include "core/Types.h"
#include "framework/Graphics.h"
#include "platform/WinTypes.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TCanvas;
class TzqBarItemControl;
class TzqBarManager;
struct HTHEME__;
using HTHEME = HTHEME__*;

namespace zqBar {

// An arrow sized from the rectangle: L = width - 8 for a down arrow, height
// - 6 otherwise; size (L - 1) div 2, plus 1 for an odd L, at least 3.
Integer ItemArrowSize(const TRect& R, TcxArrowDirection ADirection);
void PaintItemArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, TColor AColor, bool AFlat, bool ASelected,
                    bool AEnabled);
// Any direction but down draws a right arrow. clDefault takes the state's colour.
void PaintSizedItemArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, TColor AColor, bool AFlat,
                         bool ASelected, bool AEnabled, Integer ASize);
void FrameWithHighlightColor(HDC DC, const TRect& R);
void DoubleFrame(HDC DC, const TRect& R, Integer ASysColor);
// Every pixel with an even x + y along the edges, on two rings.
void DrawDottedFocusFrame(HDC DC, const TRect& R);
void FillPolygonInColors(HDC DC, const TPoint* APoints, Integer ALastIndex, TColor AFillColor, TColor ALineColor);
void ClipToFrame(TCanvas* ACanvas, const TRect& AFrame, const TRect& AContent);
// A copy of the clip region (null when the DC had none).
HRGN SaveClipRegion(HDC DC);
void RestoreClipRegion(HDC DC, HRGN ASaved);
void UniteClipRect(HDC DC, const TRect& R);
void DeleteObjectAndClear(HGDIOBJ& AObject);
void RestoreAndDeleteObject(HDC DC, HGDIOBJ APrevious);
void FillBackground(HDC DC, const TRect& ADest, const TRect& ASource, TBitmap* ABitmap, TColor AColor, HBRUSH ABrush);
// Tiles so that windows passing their own positions as source continue one pattern.
void TileBitmap(HDC DC, const TRect& ADest, const TRect& ASource, TBitmap* ABitmap);
TPoint ShiftWindowOriginToParent(HDC DC, HWND AChild, HWND AParent, TRect& R);
void RestoreWindowOrigin(HDC DC, const TPoint& AOldOrigin);
void HatchDisabledArea(HDC DC, const TRect& R);
// The system size grip whose clBtnFace pixels leave the DC's pixels alone.
void DrawTransparentSizeGrip(HDC DC, const TRect& R);
void DrawGlyphTransparent(HDC DC, const TRect& R, TBitmap* AGlyph, bool AEnabled);

struct TzqGlyphDrawFlags {
  bool DrawnAsEnabled = true;
  bool Faded = false;
  bool GrayScale = false;
  bool FlatGlyph = false;
  bool Selected = false;
  bool Pressed = false;
  bool GlyphShadow = false;
  bool DrawnPressed = false;
};
TcxImageDrawMode ChooseGlyphDrawMode(const TzqGlyphDrawFlags& AFlags);
void DrawGlyphWithState(HDC DC, TBrush* ABackground, bool ALeftBottomTransparent, bool ASmooth,
                        const TzqGlyphDrawFlags& AFlags, TColor ABackgroundColor, Integer AImageIndex,
                        TCustomImageList* AImages, TBitmap* AGlyph, const TRect& R, const TRect& AFullRect);

// Draws an item control's glyph; with the manager's glyph cache on, through
// the control's cached picture of the mode, glyph and list.
void DrawItemGlyph(TzqBarItemControl* AItemControl, HDC DC, TBrush* ABackground, bool ALeftBottomTransparent,
                   bool ASmooth, const TzqGlyphDrawFlags& AFlags, TColor ABackgroundColor, Integer AImageIndex,
                   TCustomImageList* AImages, TBitmap* AGlyph, const TRect& R, const TRect& AFullRect);
// High-contrast schemes, told by the button face: white, or black.
bool IsWhiteHighContrast();
bool IsBlackHighContrast();
bool IsMainFormActive(TzqBarManager* AManager);

HFONT CopyFontHandle(HFONT AFont);
TRect DesktopWorkAreaAt(const TPoint& P);
Integer EnsureMinWidth(Integer AWidth, Integer AMinimum);
Integer EditThemeState(bool AEnabled);
TColor ThemedEditBackColor(HTHEME ATheme, Integer AState);
TColor ThemedEditTextColor(HTHEME ATheme, Integer AState);
TSize SmallCloseButtonSize();
TSize SizeBoxSize();

}  // namespace zqBar
