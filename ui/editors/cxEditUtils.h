#pragma once
// Painting routines of the editors: arrows, one-pixel borders and
// polylines, fills around rectangles, button margins and colours, the
// conversion between the library's text-out flags and DrawText flags, and
// fonts by their logical description.

#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TCustomImageList;

// The library's text-out flags, a set of bits of their own (not the
// canvas's text flags).
enum TcxEditTextOutFlags : Cardinal {
  cxetoNone = 0,
  cxetoVCenter = 1,
  cxetoRight = 2,
  cxetoSingleLine = 16,
  cxetoWordBreak = 32,
  cxetoCalcRect = 256,
  cxetoExpandTabs = 512,
};

namespace cxEditUtils {

// Filled arrows: AArrowSize rows (or columns) in a box of 2 * AArrowSize - 1
// by AArrowSize (twice as long for a double arrow) centred in R, one pixel
// further right and down with AOffset.
void DrawEditArrow(TcxCanvas* ACanvas, Integer AArrowSize, const TRect& R, TColor AColor, bool AOffset, bool ADouble,
                   TcxArrowDirection ADirection);
// The width and height of an arrow pointing in ADirection that fits ASize.
TSize CalculateArrowSize(const TSize& ASize, TcxArrowDirection ADirection);
// One-pixel lines along the chosen sides of R; R shrinks past each.
void DrawBorderSides(TcxCanvas* ACanvas, TRect& R, TcxBorders ABorders, TColor AColor);
// Horizontal and vertical segments through APoints[0..ALastIndex], the last
// point included; drawn with the pen or, with AUseBrush, filled.
void DrawOrthogonalPolyline(TcxCanvas* ACanvas, const TPointArray& APoints, Integer ALastIndex, bool AUseBrush,
                            TColor AColor);

// The glyph at (X, Y), its transparent colour replaced by ABackgroundColor
// (or left unpainted with a buffer or clNone), grayed when not enabled. With
// a buffer the glyph is drawn into it first and the buffer then at (X, Y).
void DrawEditGlyph(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABackgroundColor, bool AEnabled,
                   TBitmap* AGlyph);
void DrawEditGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABackgroundColor, bool AEnabled,
                   TBitmap* AGlyph);
// An image of the list on ABackgroundColor, through ABuffer or a bitmap of
// the image's size, at R's top-left corner.
void DrawImageOnBackground(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AImageIndex, TBitmap* ABuffer,
                           bool AEnabled, TColor ABackgroundColor, const TRect& R);

void FillRectByColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
void FillRectWithBrush(HDC ADC, const TRect& R, HBRUSH ABrush);
// The part of AOuterRect outside AInnerRect, in four bands.
void FillRectAroundRect(HDC ADC, const TRect& AOuterRect, const TRect& AInnerRect, HBRUSH ABrush);

// The width a button takes: its own Width, else its glyph's or caption's
// width with the margins, else the system's scroll-bar height. A native
// button without a usable theme is made non-native first.
Integer CalculateEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AViewInfo);
bool HasEditShadow(TcxCustomEditViewData* AViewData);
// In place, the bands between Bounds and BorderRect that the host's content offsets leave.
void FillContentOffsetBands(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, HBRUSH ABrush);
// The edit's shadow, border and background (not its buttons).
void DrawEditBackgroundAndBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground,
                                 HBRUSH ABackgroundBrush, TcxEditBackgroundPaintingStyle AStyle = bpsSolid);
// The background and border around the buttons, then the buttons.
void DrawEditBackgroundWithButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground,
                                   TcxEditBackgroundPaintingStyle AStyle = bpsSolid);

// The space a button style takes above and below the buttons.
Integer GetEditButtonsVerticalMargin(TcxCanvas* ACanvas, TcxEditButtonStyle AStyle, bool ANativeStyle);
TColor GetHighlightBorderColor(bool AIsOffice11Style);
TColor GetButtonStateColor(bool AIsPressed, bool AIsOffice11Style);
TcxCustomLookAndFeelPainter* GetLookAndFeelPainter(bool ANativeStyle, TcxLookAndFeelKind AKind);

bool IsGlyphUsable(TBitmap* AGlyph);
bool HasEditButtons(TcxCustomEditProperties* AProperties, bool AButtonsAllowed = true);
bool IsDigitChar(Char C);

// Both directions keep only the bits that have a counterpart.
Cardinal ConvertTextOutFlags(TcxEditTextOutFlags AFlags);
TcxEditTextOutFlags TranslateDrawTextFlags(Cardinal ADrawTextFlags);

void SetCanvasFontFromLogFont(TcxCanvas* ACanvas, const LOGFONTW& ALogFont);
bool GetCanvasLogFont(TcxCanvas* ACanvas, LOGFONTW& ALogFont);

}  // namespace cxEditUtils
