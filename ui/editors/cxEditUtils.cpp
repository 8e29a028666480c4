/*
 * Measures and paints the parts of an editor: arrows, borders, glyphs, button widths and
 * backgrounds, and converts between two sets of text flags. The functions keep no state of their
 * own; solid brushes come from cxEditPaintUtils and are not freed here. For a whole editor,
 * DrawEditBackgroundWithButtons clips out the buttons, has DrawEditBackgroundAndBorder paint the
 * rest, then lifts the clip and draws the buttons. Rectangles exclude their right and bottom
 * edges, so a width is Right minus Left.
 */
#include "ui/editors/cxEditUtils.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "ui/foundation/cxImageList.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditPaintUtils.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxEditUtils {

namespace {
// Empty and inverted rectangles are skipped, which lets callers pass a band of no length, such as
// a line segment whose two ends are the same point.
void FillByBrush(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  FillRectWithBrush(ACanvas->Handle(), R, cxEditPaintUtils::GetSolidBrush(AColor));
}
}  // namespace

// Builds the arrow from one-pixel lines of odd length, centred in R. For size 3 pointing down the
// rows are 5, 3 and 1 pixels, in a box 5 wide and 3 high. A double arrow puts the second right
// after the first, so that box is 6 high.
void DrawEditArrow(TcxCanvas* ACanvas, Integer AArrowSize, const TRect& R, TColor AColor, bool AOffset, bool ADouble,
                   TcxArrowDirection ADirection) {
  const Integer s = AArrowSize;
  if (s <= 0) return;
  const Integer n = ADouble ? 2 : 1;
  const bool vertical = ADirection == adUp || ADirection == adDown;
  const Integer boxWidth = vertical ? 2 * s - 1 : n * s;
  const Integer boxHeight = vertical ? n * s : 2 * s - 1;
  Integer left = R.Left + (R.Right - R.Left - boxWidth) / 2;
  Integer top = R.Top + (R.Bottom - R.Top - boxHeight) / 2;
  // Moves the whole arrow one pixel right and down after centring.
  if (AOffset) {
    ++left;
    ++top;
  }
  HBRUSH brush = cxEditPaintUtils::GetSolidBrush(AColor);
  for (Integer arrow = 0; arrow < n; ++arrow) {
    for (Integer i = 0; i < s; ++i) {
      // Half the length beyond the middle pixel of row (or column) i.
      const Integer half = (ADirection == adUp || ADirection == adLeft) ? i : s - 1 - i;
      TRect line;
      if (vertical) {
        const Integer y = top + arrow * s + i;
        // For s = 3 the middle pixel is left + 2; half = 1 then spans left + 1 up to left + 4,
        // which is three pixels.
        line = TRect{left + s - 1 - half, y, left + s + half, y + 1};
      } else {
        const Integer x = left + arrow * s + i;
        line = TRect{x, top + s - 1 - half, x + 1, top + s + half};
      }
      FillRectWithBrush(ACanvas->Handle(), line, brush);
    }
  }
}

// The longer side is made odd so that the arrow has a middle pixel. For 17 by 20, m is 17 and w
// goes from 8 to 9, h is 5, and an up arrow is 9 by 5, a left arrow 5 by 9. That fits
// DrawEditArrow with size 5, whose box is 2 * 5 - 1 = 9 long. A zero size still gives 1 by 1.
TSize CalculateArrowSize(const TSize& ASize, TcxArrowDirection ADirection) {
  const Integer m = std::min(ASize.cx, ASize.cy);
  Integer w = (m - 1) / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  return (ADirection == adUp || ADirection == adDown) ? TSize{w, h} : TSize{h, w};
}

// Paints from a copy of R, so each line runs the full side and includes its corners, while R
// shrinks by one pixel for each side drawn. {0, 0, 10, 10} with all four sides leaves {1, 1, 9,
// 9}.
void DrawBorderSides(TcxCanvas* ACanvas, TRect& R, TcxBorders ABorders, TColor AColor) {
  const TRect r = R;
  if (ABorders.Contains(bLeft)) {
    FillByBrush(ACanvas, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, AColor);
    ++R.Left;
  }
  if (ABorders.Contains(bRight)) {
    FillByBrush(ACanvas, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, AColor);
    --R.Right;
  }
  if (ABorders.Contains(bTop)) {
    FillByBrush(ACanvas, TRect{r.Left, r.Top, r.Right, r.Top + 1}, AColor);
    ++R.Top;
  }
  if (ABorders.Contains(bBottom)) {
    FillByBrush(ACanvas, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, AColor);
    --R.Bottom;
  }
}

// ALastIndex is the index of the last point, not a count; outside the array nothing is drawn.
// Segments must be horizontal or vertical, because the brush path treats any other segment as a
// vertical one at the first point's X.
void DrawOrthogonalPolyline(TcxCanvas* ACanvas, const TPointArray& APoints, Integer ALastIndex, bool AUseBrush,
                            TColor AColor) {
  if (ALastIndex < 0 || ALastIndex >= static_cast<Integer>(APoints.size())) return;
  const TPoint last = APoints[ALastIndex];
  if (!AUseBrush) {
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->Polyline(TPointArray(APoints.begin(), APoints.begin() + ALastIndex + 1));
  } else {
    for (Integer i = 0; i < ALastIndex; ++i) {
      const TPoint a = APoints[i], b = APoints[i + 1];
      // From the start up to, not including, the end, whichever way it runs.
      TRect band;
      // From (5, 0) to (2, 0) the band is {3, 0, 6, 1}: pixels 3 to 5. Pixel 2 is left to the next
      // segment or to the final fill.
      if (a.Y == b.Y)
        band = a.X <= b.X ? TRect{a.X, a.Y, b.X, a.Y + 1} : TRect{b.X + 1, a.Y, a.X + 1, a.Y + 1};
      else
        band = a.Y <= b.Y ? TRect{a.X, a.Y, a.X + 1, b.Y} : TRect{a.X, b.Y + 1, a.X + 1, a.Y + 1};
      FillByBrush(ACanvas, band, AColor);
    }
  }
  // Neither path paints the end point: Polyline stops short of it, and the bands leave it out.
  FillByBrush(ACanvas, TRect{last.X, last.Y, last.X + 1, last.Y + 1}, AColor);
}

void DrawEditGlyph(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABackgroundColor, bool AEnabled,
                   TBitmap* AGlyph) {
  // An unusable glyph draws nothing at all, not even the buffer or the background colour.
  if (!IsGlyphUsable(AGlyph)) return;
  const Integer w = AGlyph->Width(), h = AGlyph->Height();
  const TRect glyphRect{0, 0, w, h};
  if (AEnabled) {
    // When a buffer is given, the glyph is drawn at its origin and the buffer is then copied to X,
    // Y. The buffer must already hold the background, as ABackgroundColor is not used in that
    // case.
    TCanvas* target = ABuffer ? ABuffer->Canvas() : ACanvas;
    const TRect dest = ABuffer ? glyphRect : TRect{X, Y, X + w, Y + h};
    if (ABuffer || ABackgroundColor == clNone) {
      // The glyph's transparent pixels keep what lies below.
      const bool wasTransparent = AGlyph->Transparent();
      // The glyph belongs to the caller, so its transparency setting is put back after drawing.
      AGlyph->SetTransparent(true);
      target->Draw(dest.Left, dest.Top, AGlyph);
      AGlyph->SetTransparent(wasTransparent);
    } else {
      const TColor brushColor = target->Brush()->Color();
      const TBrushStyle brushStyle = target->Brush()->Style();
      target->Brush()->SetColor(ABackgroundColor);
      // BrushCopy replaces the glyph's transparent colour with the brush colour, which is why the
      // background colour was set on the brush first.
      target->BrushCopy(dest, AGlyph, glyphRect, AGlyph->TransparentColor());
      target->Brush()->SetColor(brushColor);
      // Style is restored after the colour, because setting a colour can turn a clear brush into a
      // solid one.
      target->Brush()->SetStyle(brushStyle);
    }
    if (ABuffer) ACanvas->Draw(X, Y, ABuffer);
    return;
  }
  // A disabled glyph goes through a temporary image list, whose last Draw argument, false, asks
  // for the disabled look. The mask keeps pixels of the transparent colour from being drawn.
  TcxImageList images(w, h);
  images.AddMasked(AGlyph, AGlyph->TransparentColor());
  if (ABuffer) {
    // The qualified name calls the base class version directly, bypassing any override in
    // TcxImageList.
    images.TCustomImageList::Draw(ABuffer->Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, ABuffer);
  } else if (ABackgroundColor != clNone) {
    // The background and glyph are combined off screen, then copied in one step.
    TBitmap background(w, h);
    background.Canvas()->Brush()->SetColor(ABackgroundColor);
    background.Canvas()->FillRect(glyphRect);
    images.TCustomImageList::Draw(background.Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, &background);
  } else {
    images.TCustomImageList::Draw(ACanvas, X, Y, 0, false);
  }
}

void DrawEditGlyph(TcxCanvas* ACanvas, Integer X, Integer Y, TBitmap* ABuffer, TColor ABackgroundColor, bool AEnabled,
                   TBitmap* AGlyph) {
  DrawEditGlyph(ACanvas->Canvas(), X, Y, ABuffer, ABackgroundColor, AEnabled, AGlyph);
}

// A given buffer serves as the background as it is, and ABackgroundColor is then ignored. Only the
// top left corner of R is used: the whole bitmap is copied there, whatever the size of R.
void DrawImageOnBackground(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AImageIndex, TBitmap* ABuffer,
                           bool AEnabled, TColor ABackgroundColor, const TRect& R) {
  std::unique_ptr<TBitmap> own;
  TBitmap* bitmap = ABuffer;
  if (!bitmap) {
    own = std::make_unique<TBitmap>(AImages->Width(), AImages->Height());
    bitmap = own.get();
    bitmap->Canvas()->Brush()->SetColor(ABackgroundColor);
    bitmap->Canvas()->FillRect(TRect{0, 0, AImages->Width(), AImages->Height()});
  }
  AImages->Draw(bitmap->Canvas(), 0, 0, AImageIndex, AEnabled);
  ACanvas->Canvas()->Draw(R.Left, R.Top, bitmap);
}

void FillRectByColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  FillRectWithBrush(ACanvas->Handle(), R, cxEditPaintUtils::GetSolidBrush(AColor));
}

void FillRectWithBrush(HDC ADC, const TRect& R, HBRUSH ABrush) { FillRect(ADC, &R, ABrush); }

void FillRectAroundRect(HDC ADC, const TRect& AOuterRect, const TRect& AInnerRect, HBRUSH ABrush) {
  // An empty outer rectangle, or one equal to the inner, leaves nothing to fill. An empty inner
  // rectangle below means the whole outer one is filled.
  if (AOuterRect.Right <= AOuterRect.Left || AOuterRect.Bottom <= AOuterRect.Top || AOuterRect == AInnerRect) return;
  if (AInnerRect.Right <= AInnerRect.Left || AInnerRect.Bottom <= AInnerRect.Top) {
    FillRectWithBrush(ADC, AOuterRect, ABrush);
    return;
  }
  // The side bands take the full height and the other two only the inner width, so no pixel is
  // filled twice. Outer {0, 0, 10, 10} with inner {2, 3, 8, 9} gives 20 + 18 + 6 + 20 = 64 pixels,
  // which is 100 minus the inner 36.
  const TRect bands[] = {
      {AOuterRect.Left, AOuterRect.Top, AInnerRect.Left, AOuterRect.Bottom},
      {AInnerRect.Left, AOuterRect.Top, AInnerRect.Right, AInnerRect.Top},
      {AInnerRect.Left, AInnerRect.Bottom, AInnerRect.Right, AOuterRect.Bottom},
      {AInnerRect.Right, AOuterRect.Top, AOuterRect.Right, AOuterRect.Bottom},
  };
  for (const TRect& band : bands)
    if (band.Right > band.Left && band.Bottom > band.Top) FillRectWithBrush(ADC, band, ABrush);
}

Integer CalculateEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AViewInfo) {
  TcxEditButtonViewInfoData& d = AViewInfo->Data;
  const TzqThemedObjectType type = d.ComboBoxStyle ? totComboBox : totButton;
  // This changes the view info itself: NativeStyle stays off for whoever reads it after this call.
  if (!cxContainer::ShouldUseThemes(d.NativeStyle, type)) d.NativeStyle = false;
  Integer margins = 4;
  if (d.NativeStyle) {
    // The theme's margins are measured on a 100 by 100 sample: content from 3 to 97 gives 3 + 3 =
    // 6. Content starts equal to bounds, so if the call leaves it alone the margins are 0.
    const RECT bounds{0, 0, 100, 100};
    RECT content = bounds;
    zqUxTheme::CallGetThemeBackgroundContentRect(zqThemeManager::GetThemeHandle(type),
                                                 ACanvas ? ACanvas->Handle() : nullptr, 1, 1, bounds, &content);
    margins = (content.Left - bounds.Left) + (bounds.Right - content.Right);
  }
  // A fixed width wins over the content but is never less than the margins: width 2 with margins 4
  // gives 4.
  if (AViewInfo->Width >= 1) return std::max(AViewInfo->Width, margins);
  if (d.Kind == bkGlyph && IsGlyphUsable(AViewInfo->Glyph)) return AViewInfo->Glyph->Width() + margins;
  const Integer scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  // Text buttons need a canvas, although the theme query above accepts null. With margins 4 and a
  // scroll bar height of 17, a caption 30 wide gives 37, while one 5 wide gives 12 and is raised
  // to 17.
  if (d.Kind == bkText) return std::max(margins + ACanvas->TextWidth(d.VisibleCaption) + 3, scrollHeight);
  return scrollHeight;
}

bool HasEditShadow(TcxCustomEditViewData* AViewData) { return AViewData->HasShadow(); }

// Fills the space between Bounds and BorderRect and leaves the inside of BorderRect untouched.
void FillContentOffsetBands(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, HBRUSH ABrush) {
  if (!AViewInfo->HasContentOffsets) return;
  const TRect& b = AViewInfo->Bounds;
  const TRect& r = AViewInfo->BorderRect;
  const TRect bands[] = {{b.Left, b.Top, r.Left, b.Bottom},
                         {r.Right, b.Top, b.Right, b.Bottom},
                         {r.Left, b.Top, r.Right, r.Top},
                         {r.Left, r.Bottom, r.Right, b.Bottom}};
  for (const TRect& band : bands)
    if (band.Right > band.Left && band.Bottom > band.Top) FillRectWithBrush(ACanvas->Handle(), band, ABrush);
}

void DrawEditBackgroundAndBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground,
                                 HBRUSH ABackgroundBrush, TcxEditBackgroundPaintingStyle AStyle) {
  // The view info may paint everything itself, and a native style has its own painting; either one
  // ends the work here.
  if (AViewInfo->DrawBackground(ACanvas)) return;
  if (AViewInfo->NativeStyle) {
    AViewInfo->DrawNativeStyleEditBackground(ACanvas, ADrawBackground, ABackgroundBrush, AStyle);
    return;
  }
  const TcxContainerBorderStyle borderStyle = TcxContainerBorderStyle(AViewInfo->EditBorderStyle);
  TcxCustomLookAndFeelPainter* painter = AViewInfo->Painter;
  const Integer w = painter ? painter->GetContainerBorderWidth(borderStyle) : 1;
  const TcxBorders edges = AViewInfo->Edges;
  TRect r = AViewInfo->BorderRect;
  // The rectangle grows outward by the border width. Right and bottom grow at first only where
  // that edge exists, so the shadow follows the visible edges.
  r.Left -= w;
  r.Top -= w;
  if (edges.Contains(bRight)) r.Right += w;
  if (edges.Contains(bBottom)) r.Bottom += w;
  if (AViewInfo->Shadow) cxContainer::PaintContainerShadow(ACanvas, r);
  // The border painter gets the rectangle grown on all sides. With BorderRect {2, 2, 50, 20},
  // width 2 and no right edge, the shadow uses {0, 0, 50, 22} and the border {0, 0, 52, 22}.
  if (!edges.Contains(bRight)) r.Right += w;
  if (!edges.Contains(bBottom)) r.Bottom += w;
  if (AViewInfo->EditBorderStyle != ebsNone && painter)
    painter->DrawContainerBorder(ACanvas, r, borderStyle, w, AViewInfo->BorderColor, edges);
  // A transparent editor still gets its shadow and border, but no fill.
  if (AViewInfo->Transparent) return;
  // An in-place editor covers all of Bounds, or just the offset bands when no background is
  // wanted. Other editors fill BorderRect only, and only on request.
  if (AViewInfo->IsInplace) {
    if (ADrawBackground)
      FillRectWithBrush(ACanvas->Handle(), AViewInfo->Bounds, ABackgroundBrush);
    else
      FillContentOffsetBands(ACanvas, AViewInfo, ABackgroundBrush);
  } else if (ADrawBackground) {
    FillRectWithBrush(ACanvas->Handle(), AViewInfo->BorderRect, ABackgroundBrush);
  }
}

void DrawEditBackgroundWithButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground,
                                   TcxEditBackgroundPaintingStyle AStyle) {
  {
    // The clip region is saved because the exclusions below would otherwise stay in force for
    // later drawing.
    const int saved = SaveDC(ACanvas->Handle());
    // The first button decides for all of them. When its background is partially transparent
    // nothing is excluded, so the editor's background is painted beneath the buttons.
    if (AViewInfo->ButtonCount() > 0 && !AViewInfo->ButtonsInfo[0]->Data.BackgroundPartiallyTransparent)
      for (auto& button : AViewInfo->ButtonsInfo) {
        const TRect& v = button->VisibleBounds;
        ExcludeClipRect(ACanvas->Handle(), v.Left, v.Top, v.Right, v.Bottom);
      }
    DrawEditBackgroundAndBorder(ACanvas, AViewInfo, ADrawBackground,
                                cxEditPaintUtils::GetSolidBrush(AViewInfo->BackgroundColor()), AStyle);
    RestoreDC(ACanvas->Handle(), saved);
  }
  // Must come after RestoreDC, or the excluded areas would clip the buttons away.
  AViewInfo->DrawButtons(ACanvas);
}

// The result is the top and bottom margins added together. AStyle matters only without the native
// style, and ACanvas only with it, where it may be null.
Integer GetEditButtonsVerticalMargin(TcxCanvas* ACanvas, TcxEditButtonStyle AStyle, bool ANativeStyle) {
  if (ANativeStyle) {
    const RECT bounds{0, 0, 100, 100};
    RECT content = bounds;
    zqUxTheme::CallGetThemeBackgroundContentRect(zqThemeManager::GetThemeHandle(totButton),
                                                 ACanvas ? ACanvas->Handle() : nullptr, 1, 1, bounds, &content);
    return (content.Top - bounds.Top) + (bounds.Bottom - content.Bottom);
  }
  switch (AStyle) {
    case btsDefault: return 0;
    case bts3D: return 4;
    default: return 2;
  }
}

TColor GetHighlightBorderColor(bool AIsOffice11Style) {
  return AIsOffice11Style ? zqOffice11::SchemeSelectionBorderColor : clHighlight;
}

// Covers the pressed and hot states only; anything not pressed counts as hot. Without a painter
// the result is clDefault.
TColor GetButtonStateColor(bool AIsPressed, bool AIsOffice11Style) {
  TcxCustomLookAndFeelPainter* painter =
      cxLookAndFeelPainters::PaintersManager()->GetPainter(AIsOffice11Style ? lfsOffice11 : lfsUltraFlat);
  return painter ? painter->ButtonColor(AIsPressed ? cxbsPressed : cxbsHot) : clDefault;
}

TcxCustomLookAndFeelPainter* GetLookAndFeelPainter(bool ANativeStyle, TcxLookAndFeelKind AKind) {
  // Indexed by AKind, so the order must match TcxLookAndFeelKind. A native request falls back to
  // this table when visual styles are not available.
  static const TcxLookAndFeelStyle styleOfKind[] = {lfsFlat, lfsStandard, lfsUltraFlat, lfsOffice11};
  const TcxLookAndFeelStyle style =
      ANativeStyle && zqThemeManager::AreVisualStylesAvailable() ? lfsNative : styleOfKind[AKind];
  return cxLookAndFeelPainters::PaintersManager()->GetPainter(style);
}

// The null test comes first, so callers can pass a missing glyph.
bool IsGlyphUsable(TBitmap* AGlyph) {
  return AGlyph && !AGlyph->Empty() && AGlyph->Width() >= 1 && AGlyph->Height() >= 1;
}

bool HasEditButtons(TcxCustomEditProperties* AProperties, bool AButtonsAllowed) {
  return AButtonsAllowed && AProperties && AProperties->Buttons()->Count() > 0;
}

// Accepts ASCII digits only, not the digits of other scripts.
bool IsDigitChar(Char C) { return C >= u'0' && C <= u'9'; }

namespace {
struct TFlagPair {
  Cardinal TextOut;
  Cardinal DrawText;
};
// One table serves both conversions, so a pair added here works in both directions.
constexpr TFlagPair FlagPairs[] = {
    {cxetoVCenter, DT_VCENTER},     {cxetoRight, DT_RIGHT},       {cxetoSingleLine, DT_SINGLELINE},
    {cxetoWordBreak, DT_WORDBREAK}, {cxetoCalcRect, DT_CALCRECT}, {cxetoExpandTabs, DT_EXPANDTABS},
};
}  // namespace

// Flags without a pair are dropped: cxetoRight with cxetoSingleLine becomes DT_RIGHT |
// DT_SINGLELINE, and any other bit is lost.
Cardinal ConvertTextOutFlags(TcxEditTextOutFlags AFlags) {
  Cardinal result = 0;
  for (const TFlagPair& p : FlagPairs)
    if (AFlags & p.TextOut) result |= p.DrawText;
  return result;
}

// The reverse of ConvertTextOutFlags for the paired flags. DT_CENTER, for one, has no pair, so it
// does not survive the translation.
TcxEditTextOutFlags TranslateDrawTextFlags(Cardinal ADrawTextFlags) {
  Cardinal result = 0;
  for (const TFlagPair& p : FlagPairs)
    if (ADrawTextFlags & p.DrawText) result |= p.TextOut;
  return static_cast<TcxEditTextOutFlags>(result);
}

// Each call creates a new GDI font and hands its handle to the canvas font; it is not deleted
// here.
void SetCanvasFontFromLogFont(TcxCanvas* ACanvas, const LOGFONTW& ALogFont) {
  ACanvas->Font()->SetHandle(CreateFontIndirectW(&ALogFont));
}

bool GetCanvasLogFont(TcxCanvas* ACanvas, LOGFONTW& ALogFont) {
  return cxGraphics::ReadFontInfo(ACanvas->Font()->Handle(), ALogFont);
}

}  // namespace cxEditUtils
