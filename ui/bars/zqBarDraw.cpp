/*
 * Helpers that paint the pieces of a bar on a raw device context: arrows, frames, tiled
 * backgrounds and glyphs. They keep no state of their own; what must outlive a call, such as a
 * saved clip region or window origin, is returned to the caller, who hands it to the matching
 * restore function. GDI objects made for a single drawing are selected out before they are
 * deleted. A glyph's flags are first turned into one draw mode, then the picture comes from the
 * item control's cache or straight from the image routine. Theme questions fall back to system
 * colours or a zero part size when no theme answers.
 */
#include "ui/bars/zqBarDraw.h"

#include <algorithm>
#include <memory>

#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"

namespace zqBar {

namespace {
// Parts and properties of the themes asked here.
constexpr int WindowSmallCloseButton = 19;  // WP_SMALLCLOSEBUTTON
constexpr int ScrollBarSizeBox = 10;        // SBP_SIZEBOX
constexpr int EditText = 1;                 // EP_EDITTEXT
constexpr int FillColorProp = 3802;         // TMT_FILLCOLOR
constexpr int TextColorProp = 3803;         // TMT_TEXTCOLOR
// ETS_DISABLED of the edit text part; the only state for which ThemedEditBackColor asks the theme.
constexpr Integer DisabledEditState = 4;

COLORREF PenColor(TColor AColor) { return ColorToRGB(AColor); }

// LineTo leaves out the end pixel, so callers give an end point one step past the last pixel they
// want.
void Line(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}
}  // namespace

// A width of 20 gives L = 12 and size 5, while 19 gives L = 11 and size 6, so an odd L rounds up.
// A width of 8 gives L = 0, and the minimum of 3 applies.
Integer ItemArrowSize(const TRect& R, TcxArrowDirection ADirection) {
  Integer L = ADirection == adDown ? R.Width() - 8 : R.Height() - 6;
  Integer s = (L - 1) / 2 + (L % 2 != 0 ? 1 : 0);
  return std::max(s, 3);
}

void PaintItemArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, TColor AColor, bool AFlat, bool ASelected,
                    bool AEnabled) {
  PaintSizedItemArrow(DC, R, ADirection, AColor, AFlat, ASelected, AEnabled, ItemArrowSize(R, ADirection));
}

void PaintSizedItemArrow(HDC DC, const TRect& R, TcxArrowDirection ADirection, TColor AColor, bool AFlat,
                         bool ASelected, bool AEnabled, Integer ASize) {
  // The size is the arrow's depth from base to tip; the base is 2 * s - 1 pixels long, which is
  // odd, so the tip sits exactly over its middle.
  const Integer s = ASize;
  if (AColor == clDefault) {
    if (AEnabled && ASelected)
      // The white high-contrast scheme selects in white, where highlight text would vanish.
      AColor = IsWhiteHighContrast() ? clBtnFace : clHighlightText;
    else
      AColor = AEnabled ? clBtnText : clBtnShadow;
  }
  TPoint p[3];
  Integer x, y;
  // In a 20 by 20 rectangle at the origin with s = 5, the down arrow's base is 9 wide, so x = 5
  // and y = 7, and the corners are (5, 7), (13, 7) and (9, 11). The corners are inclusive because
  // the pen draws the outline through them.
  if (ADirection == adDown) {
    x = (R.Left + R.Right - (2 * s - 1)) / 2;
    y = (R.Top + R.Bottom - s) / 2;
    p[0] = {x, y};
    p[1] = {x + 2 * s - 2, y};
    p[2] = {x + s - 1, y + s - 1};
  } else {
    x = (R.Left + R.Right - s) / 2;
    y = (R.Top + R.Bottom - (2 * s - 1)) / 2;
    p[0] = {x, y};
    p[1] = {x, y + 2 * s - 2};
    p[2] = {x + s - 1, y + s - 1};
  }
  FillPolygonInColors(DC, p, 2, AColor, AColor);
  // Only a disabled arrow that isn't flat gets the etched look added below.
  if (AEnabled || AFlat) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(DC, pen);
  // Two highlight lines run beside the sloping edge away from the light, one and two pixels off
  // it. With the numbers above, the first starts at (10, 11) and stops before (14, 7), just right
  // of the edge from (9, 11) to (13, 7).
  if (ADirection == adDown) {
    Line(DC, x + s, y + s - 1, x + 2 * s - 1, y);
    Line(DC, x + s, y + s, x + 2 * s, y);
  } else {
    Line(DC, x + s - 1, y + s, x, y + 2 * s - 1);
    Line(DC, x + s, y + s, x, y + 2 * s);
  }
  SelectObject(DC, old);
  DeleteObject(pen);
}

// System colour brushes belong to the system, so nothing is deleted here.
void FrameWithHighlightColor(HDC DC, const TRect& R) {
  RECT r = R;
  FrameRect(DC, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// FrameRect draws a border one pixel wide, so the second call, on the rectangle shrunk by one,
// makes it two pixels thick inside R.
void DoubleFrame(HDC DC, const TRect& R, Integer ASysColor) {
  RECT r = R;
  FrameRect(DC, &r, GetSysColorBrush(ASysColor));
  r = RECT{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  FrameRect(DC, &r, GetSysColorBrush(ASysColor));
}

void DrawDottedFocusFrame(HDC DC, const TRect& R) {
  COLORREF c = GetSysColor(COLOR_BTNTEXT);
  TRect r = R;
  // The parity test uses the DC's coordinates rather than the distance from R's corner, so both
  // rings fall on the same checkerboard and their dots meet diagonally. Corners are visited twice
  // with the same colour, which changes nothing.
  for (int ring = 0; ring < 2; ++ring) {
    for (Integer x = r.Left; x < r.Right; ++x)
      for (Integer y : {r.Top, r.Bottom - 1})
        if ((x + y) % 2 == 0) SetPixel(DC, x, y, c);
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x : {r.Left, r.Right - 1})
        if ((x + y) % 2 == 0) SetPixel(DC, x, y, c);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

// ALastIndex is the index of the last point, not the count: a triangle passes 2.
void FillPolygonInColors(HDC DC, const TPoint* APoints, Integer ALastIndex, TColor AFillColor, TColor ALineColor) {
  HPEN pen = CreatePen(PS_SOLID, 1, PenColor(ALineColor));
  HBRUSH brush = CreateSolidBrush(PenColor(AFillColor));
  HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
  Polygon(DC, APoints, ALastIndex + 1);
  SelectObject(DC, oldBrush);
  SelectObject(DC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Limits drawing to AFrame without AContent, so a border can be painted without touching the
// inside. The result replaces the canvas's former clip region instead of narrowing it.
// SelectClipRgn works on a copy, so both regions can be deleted at once.
void ClipToFrame(TCanvas* ACanvas, const TRect& AFrame, const TRect& AContent) {
  HRGN frame = CreateRectRgn(AFrame.Left, AFrame.Top, AFrame.Right, AFrame.Bottom);
  HRGN content = CreateRectRgn(AContent.Left, AContent.Top, AContent.Right, AContent.Bottom);
  CombineRgn(frame, frame, content, RGN_DIFF);
  SelectClipRgn(ACanvas->Handle(), frame);
  DeleteObject(content);
  DeleteObject(frame);
}

// GetClipRgn needs an existing region to fill, hence the empty one. It returns 1 only when the DC
// has a clip region; otherwise the empty region is freed and null stands for no clipping.
HRGN SaveClipRegion(HDC DC) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, rgn) != 1) {
    DeleteObject(rgn);
    return nullptr;
  }
  return rgn;
}

// Null removes the clipping, which matches what SaveClipRegion returns for a DC without any. The
// saved region is deleted here, so it can be restored only once.
void RestoreClipRegion(HDC DC, HRGN ASaved) {
  SelectClipRgn(DC, ASaved);
  if (ASaved) DeleteObject(ASaved);
}

// Adds R to what may be drawn; IntersectClipRect would narrow it instead.
void UniteClipRect(HDC DC, const TRect& R) {
  HRGN rgn = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
  ExtSelectClipRgn(DC, rgn, RGN_OR);
  DeleteObject(rgn);
}

// Clearing the handle makes a second call on the same variable do nothing.
void DeleteObjectAndClear(HGDIOBJ& AObject) {
  if (AObject) DeleteObject(AObject);
  AObject = nullptr;
}

// Deletes whatever is selected now, so the caller must own that object. It has to leave the DC
// first, because GDI doesn't delete a selected pen or brush properly.
void RestoreAndDeleteObject(HDC DC, HGDIOBJ APrevious) {
  HGDIOBJ replaced = SelectObject(DC, APrevious);
  if (replaced) DeleteObject(replaced);
}

void TileBitmap(HDC DC, const TRect& ADest, const TRect& ASource, TBitmap* ABitmap) {
  if (!ABitmap || ABitmap->Width() <= 0 || ABitmap->Height() <= 0 || ASource.Width() <= 0 || ASource.Height() <= 0)
    return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // Whole tiles are drawn and may hang over the edges, so the clip is narrowed to ADest and put
  // back on leaving.
  HRGN saved = SaveClipRegion(DC);
  auto restore = ScopeExit([&] { RestoreClipRegion(DC, saved); });
  IntersectClipRect(DC, ADest.Left, ADest.Top, ADest.Right, ADest.Bottom);
  // Rounds down for negative positions too, where plain division would round towards zero and miss
  // the first tile: -5 over 16 gives -1, not 0.
  auto floorDiv = [](Integer a, Integer b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  HDC src = ABitmap->Canvas()->Handle();
  // A source from -5 to 20 with tiles 16 wide needs columns -1 to 1, drawn at -11, 5 and 21 from
  // ADest.Left. The source's extent sets the number of tiles, so it should be as large as ADest
  // for full cover.
  for (Integer r = floorDiv(ASource.Top, h); r <= floorDiv(ASource.Bottom - 1, h); ++r)
    for (Integer c = floorDiv(ASource.Left, w); c <= floorDiv(ASource.Right - 1, w); ++c)
      BitBlt(DC, ADest.Left + c * w - ASource.Left, ADest.Top + r * h - ASource.Top, w, h, src, 0, 0, SRCCOPY);
}

// A bitmap wins over a brush, and a brush over the colour. ABrush stays the caller's; only the
// brush made from AColor is deleted.
void FillBackground(HDC DC, const TRect& ADest, const TRect& ASource, TBitmap* ABitmap, TColor AColor, HBRUSH ABrush) {
  if (ABitmap && !ABitmap->Empty()) {
    TileBitmap(DC, ADest, ASource, ABitmap);
    return;
  }
  RECT r = ADest;
  if (ABrush) {
    FillRect(DC, &r, ABrush);
    return;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

// Lets a child's DC be drawn on in the parent's coordinates. For a child at (30, 10) in its
// parent, the logical point (30, 10) now lands on the child's own (0, 0), and R is moved by the
// same amount. The result must go to RestoreWindowOrigin.
TPoint ShiftWindowOriginToParent(HDC DC, HWND AChild, HWND AParent, TRect& R) {
  POINT origin{0, 0};
  MapWindowPoints(AChild, AParent, &origin, 1);
  POINT old{};
  OffsetWindowOrgEx(DC, origin.X, origin.Y, &old);
  R = TRect{R.Left + origin.X, R.Top + origin.Y, R.Right + origin.X, R.Bottom + origin.Y};
  return old;
}

void RestoreWindowOrigin(HDC DC, const TPoint& AOldOrigin) { SetWindowOrgEx(DC, AOldOrigin.X, AOldOrigin.Y, nullptr); }

void HatchDisabledArea(HDC DC, const TRect& R) { cxGraphics::DrawHatchOnDC(DC, R, clBlack, clBtnFace, 2, 170, 20); }

void DrawTransparentSizeGrip(HDC DC, const TRect& R) {
  const Integer w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap copy, grip;
  copy.SetPixelFormat(pf32bit);
  copy.SetSize(w, h);
  grip.SetPixelFormat(pf32bit);
  grip.SetSize(w, h);
  HDC copyDC = copy.Canvas()->Handle(), gripDC = grip.Canvas()->Handle();
  // The work is done on a copy of what lies under the grip, so the DC itself changes in a single
  // blit.
  BitBlt(copyDC, 0, 0, w, h, DC, R.Left, R.Top, SRCCOPY);
  RECT gr{0, 0, w, h};
  DrawFrameControl(gripDC, &gr, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The mask is white where the grip shows clBtnFace, black elsewhere; it
  // is made monochrome and then combined in colour.
  HBITMAP monoBmp = CreateBitmap(w, h, 1, 1, nullptr);
  HDC monoDC = CreateCompatibleDC(DC);
  HGDIOBJ oldMono = SelectObject(monoDC, monoBmp);
  // A blit from colour to monochrome turns pixels of the source's background colour white and all
  // others black, so this colour must be set before the blit.
  SetBkColor(gripDC, GetSysColor(COLOR_BTNFACE));
  BitBlt(monoDC, 0, 0, w, h, gripDC, 0, 0, SRCCOPY);
  TBitmap mask;
  mask.SetPixelFormat(pf32bit);
  mask.SetSize(w, h);
  HDC maskDC = mask.Canvas()->Handle();
  // Going back from monochrome to colour, black bits take the text colour and white bits the
  // background colour of the target DC.
  SetTextColor(maskDC, RGB(0, 0, 0));
  SetBkColor(maskDC, RGB(255, 255, 255));
  BitBlt(maskDC, 0, 0, w, h, monoDC, 0, 0, SRCCOPY);
  // MERGEPAINT ors the inverted mask into the copy: face pixels keep the background and grip
  // pixels turn white. SRCPAINT then puts the grip's colours into the black part of the mask.
  // SRCAND joins both: background and white gives background, white and grip gives grip.
  BitBlt(copyDC, 0, 0, w, h, maskDC, 0, 0, MERGEPAINT);
  BitBlt(maskDC, 0, 0, w, h, gripDC, 0, 0, SRCPAINT);
  BitBlt(copyDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
  BitBlt(DC, R.Left, R.Top, w, h, copyDC, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before either is deleted.
  SelectObject(monoDC, oldMono);
  DeleteDC(monoDC);
  DeleteObject(monoBmp);
}

void DrawGlyphTransparent(HDC DC, const TRect& R, TBitmap* AGlyph, bool AEnabled) {
  if (!AGlyph || AGlyph->Empty()) return;
  // The glyph goes into R itself: the image routine takes its place in DC coordinates.
  cxGraphics::DrawGlyphImage(DC, R, R, true, clNone, nullptr, false, AEnabled ? idmNormal : idmDisabled, -1, nullptr,
                             AGlyph);
}

// The order of the tests sets the priority: a disabled look beats grey scale, and both beat the
// flat effects. A flat glyph that is selected with GlyphShadow on is idmShadowed, but becomes
// idmNormal once DrawnPressed is set. Dingy glyphs need more than 8 bits of colour.
TcxImageDrawMode ChooseGlyphDrawMode(const TzqGlyphDrawFlags& AFlags) {
  if (!AFlags.DrawnAsEnabled) return AFlags.Faded ? idmFaded : idmDisabled;
  if (AFlags.GrayScale) return idmGrayScale;
  if (!AFlags.FlatGlyph) return idmNormal;
  if (!AFlags.Selected && !AFlags.Pressed && DingyGlyphsEnabled && ScreenColorDepth() > 8) return idmDingy;
  if (AFlags.GlyphShadow && AFlags.Selected && !AFlags.DrawnPressed) return idmShadowed;
  return idmNormal;
}

// Without an item control there is no cache to use, so the glyph is drawn directly.
void DrawGlyphWithState(HDC DC, TBrush* ABackground, bool ALeftBottomTransparent, bool ASmooth,
                        const TzqGlyphDrawFlags& AFlags, TColor ABackgroundColor, Integer AImageIndex,
                        TCustomImageList* AImages, TBitmap* AGlyph, const TRect& R, const TRect& AFullRect) {
  DrawItemGlyph(nullptr, DC, ABackground, ALeftBottomTransparent, ASmooth, AFlags, ABackgroundColor, AImageIndex,
                AImages, AGlyph, R, AFullRect);
}

void DrawItemGlyph(TzqBarItemControl* AItemControl, HDC DC, TBrush* ABackground, bool ALeftBottomTransparent,
                   bool ASmooth, const TzqGlyphDrawFlags& AFlags, TColor ABackgroundColor, Integer AImageIndex,
                   TCustomImageList* AImages, TBitmap* AGlyph, const TRect& R, const TRect& AFullRect) {
  // A bitmap of its own takes priority over the image list, and is drawn without a background
  // colour.
  if (AGlyph && !AGlyph->Empty()) ABackgroundColor = clNone;
  if (ABackground && AFullRect.Width() > 0 && AFullRect.Height() > 0) {
    RECT full = AFullRect;
    FillRect(DC, &full, ABackground->Handle());
  }
  // Nothing to draw (and nothing to keep): only the background shows.
  if (!(AGlyph && !AGlyph->Empty()) && !cxGraphics::IsImageIndexValid(AImages, AImageIndex)) return;
  TcxImageDrawMode mode = ChooseGlyphDrawMode(AFlags);
  TzqBarManager* manager = AItemControl ? AItemControl->GetBarManager() : nullptr;
  // Shadowed glyphs bypass the cache and are always drawn directly.
  if (manager && manager->ImageOptions()->CacheGlyphs() && mode != idmShadowed) {
    TzqCachedImageOptions* cache = AItemControl->CachedImageOptions();
    if (!cache->IsCached(mode, AGlyph, AImages))
      cache->Cache(R, AGlyph, ALeftBottomTransparent, ASmooth, ABackgroundColor, mode, AImageIndex, AImages);
    TBitmap* picture = cache->Glyph();
    if (cache->Cached()) {
      // The mode was already handed to the cache, so its picture is drawn as idmNormal with the
      // custom hook switched off. The guard puts the hook back however the block is left.
      TcxDrawGlyphHook hook = cxGraphics::CustomDrawGlyphHook;
      cxGraphics::CustomDrawGlyphHook = nullptr;
      auto restore = ScopeExit([&] { cxGraphics::CustomDrawGlyphHook = hook; });
      cxGraphics::DrawGlyphImage(DC, R, R, false, clNone, ABackground, false, idmNormal, -1, nullptr, picture);
      return;
    }
  }
  // Also reached when caching is on but the cache holds no picture after the attempt.
  cxGraphics::DrawGlyphImage(DC, R, R, ALeftBottomTransparent, ABackgroundColor, ABackground, ASmooth, mode,
                             AImageIndex, AImages, AGlyph);
}

// The mask drops the top byte, so only red, green and blue are compared. Any scheme with a pure
// white button face counts.
bool IsWhiteHighContrast() { return (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }
bool IsBlackHighContrast() { return (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) == 0; }

bool IsMainFormActive(TzqBarManager* AManager) {
  TCustomForm* form = AManager ? AManager->MainForm() : nullptr;
  return form && form->Active();
}

// The caller owns the new font and must delete it; the original is left alone.
HFONT CopyFontHandle(HFONT AFont) {
  LOGFONTW lf{};
  GetObject(AFont, sizeof(lf), &lf);
  return CreateFontIndirectW(&lf);
}

// The rectangle is empty when there is no Screen object or no monitor is found for the point.
TRect DesktopWorkAreaAt(const TPoint& P) {
  if (Screen)
    if (TMonitor* m = Screen->MonitorFromPoint(P)) return m->WorkareaRect();
  return TRect{};
}

Integer EnsureMinWidth(Integer AWidth, Integer AMinimum) { return std::max(AWidth, AMinimum); }

Integer EditThemeState(bool AEnabled) { return AEnabled ? 1 : DisabledEditState; }

// An enabled edit is clWindow without asking the theme. For a disabled one, clWindow is also the
// answer when the theme function is absent or its call doesn't return 0, which is S_OK.
TColor ThemedEditBackColor(HTHEME ATheme, Integer AState) {
  if (AState != DisabledEditState || !ATheme || !HasThemeEntry("GetThemeColor")) return clWindow;
  COLORREF c = 0;
  if (zqUxTheme::CallGetThemeColor(ATheme, EditText, AState, FillColorProp, &c) == 0) return TColor(c);
  return clWindow;
}

// Unlike the background, the text colour is asked of the theme in every state, and the fallback is
// a resolved system colour that follows the state.
TColor ThemedEditTextColor(HTHEME ATheme, Integer AState) {
  COLORREF c = 0;
  if (ATheme && HasThemeEntry("GetThemeColor") &&
      zqUxTheme::CallGetThemeColor(ATheme, EditText, AState, TextColorProp, &c) == 0)
    return TColor(c);
  return TColor(GetSysColor(AState == DisabledEditState ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

// Both dimensions are zero when there is no window theme or the size function is absent.
TSize SmallCloseButtonSize() {
  SIZE s{0, 0};
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totWindow); theme && HasThemeEntry("GetThemePartSize"))
    zqUxTheme::CallGetThemePartSizeWithoutRect(theme, nullptr, WindowSmallCloseButton, 1, TS_TRUE, &s);
  return TSize{s.cx, s.cy};
}

TSize SizeBoxSize() {
  SIZE s{0, 0};
  if (HTHEME theme = zqThemeManager::GetThemeHandle(totScrollBar); theme && HasThemeEntry("GetThemePartSize"))
    zqUxTheme::CallGetThemePartSizeWithoutRect(theme, nullptr, ScrollBarSizeBox, 1, TS_TRUE, &s);
  // Two pixels are added each way, so a 17 by 17 part gives 19 by 19, and the result is 2 by 2
  // without a theme.
  return TSize{s.cx + 2, s.cy + 2};
}

}  // namespace zqBar
