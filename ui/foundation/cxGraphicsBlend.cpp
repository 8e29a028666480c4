// Alpha blending, resampling, glyph drawing and the colour helpers of the
// drawing unit.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/NumConv.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxImageList.h"
#include "ui/foundation/zqGDIPlusClasses.h"

namespace cxGraphics {

namespace {

// Blends, resizes and recolours bitmaps on GDI device contexts, and draws glyphs and hatched
// markers. The two bitmap blending functions settle the source rectangle and hand over to
// AlphaBlendDCs, which picks between the system blend, GDI+ and a blend on copies, with Lanczos
// resampling where smoothing is asked for. DrawGlyphImage composes background, glyph and mask in
// shared bitmaps and copies the finished picture out at the end. Pixel work follows one pattern:
// read the colours into an array, change them, write them back. Functions returning a new bitmap
// leave its ownership to the caller.
TRect WholeOr(const TRect& R, TBitmap* ABitmap) {
  return cxGeometry::IsRectEmpty(R) ? TRect{0, 0, ABitmap->Width(), ABitmap->Height()} : R;
}

}  // namespace

bool IsRectSizeEqual(const TRect& R1, const TRect& R2) {
  return R1.Width() == R2.Width() && R1.Height() == R2.Height();
}

// AC_SRC_ALPHA makes the system multiply each source pixel's own alpha by AConstantAlpha, and it
// expects source colours already multiplied by their alpha. Rectangles of different sizes are
// stretched by the same call.
void SystemAlphaBlend(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, const TRect& ASrcRect, Byte AConstantAlpha) {
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, AConstantAlpha, AC_SRC_ALPHA};
  ::AlphaBlend(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASrcDC, ASrcRect.Left,
               ASrcRect.Top, ASrcRect.Width(), ASrcRect.Height(), blend);
}

// Pixels are paired by their index in the arrays, not by coordinates, so both bitmaps need the
// same width for the rows to line up. AlphaBlendDCs ensures that by resampling the source to the
// destination's size first.
void SoftwareAlphaBlend(TcxBitmap32* ADest, TcxBitmap32* ASource, Byte AConstantAlpha) {
  TRGBColors dest, source;
  ADest->GetBitmapColors(dest);
  ASource->GetBitmapColors(source);
  const size_t n = std::min(dest.size(), source.size());
  for (size_t i = 0; i < n; ++i) BlendPixel(dest[i], source[i], AConstantAlpha);
  ADest->SetBitmapColors(dest);
}

// The result holds the rectangle moved to 0,0 and must be freed by the caller; the callers here
// keep it in a unique_ptr.
TcxBitmap32* CopyDCRectToBitmap(HDC ASrcDC, const TRect& ASrcRect) {
  auto* bitmap = new TcxBitmap32(ASrcRect.Width(), ASrcRect.Height(), true);
  BitBlt(bitmap->Canvas()->Handle(), 0, 0, ASrcRect.Width(), ASrcRect.Height(), ASrcDC, ASrcRect.Left, ASrcRect.Top,
         SRCCOPY);
  return bitmap;
}

void AlphaBlendDCs(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, Byte AConstantAlpha, bool ASmoothImage,
                   const TRect& ASrcRect) {
  if (cxGeometry::IsRectEmpty(ADestRect) || cxGeometry::IsRectEmpty(ASrcRect)) return;
  // Smoothing only matters when the sizes differ. A request to smooth an image at its own size can
  // therefore still take the direct system blend below.
  const bool smooth = ASmoothImage && !IsRectSizeEqual(ADestRect, ASrcRect);
  if (!zqCore::IsWow64 && !zqCore::IsWin9X && IsAlphaBlendAvailable() && !smooth) {
    SystemAlphaBlend(ADestDC, ASrcDC, ADestRect, ASrcRect, AConstantAlpha);
    return;
  }
  // From here on the work is done on a copy of the source rectangle, so later steps address it
  // from 0,0 and take its size as the source size.
  std::unique_ptr<TcxBitmap32> source(CopyDCRectToBitmap(ASrcDC, ASrcRect));
  // WOW64 is kept out of the direct blend above, so it gets here at any size. If GDI+ cannot be
  // brought up, it falls through to the blend on copies.
  if (zqCore::IsWow64 && zqGDIPlusAPI::EnsureGdiPlus(false)) {
    TzqGPPaintCanvas* canvas = zqGDIPlusClasses::GetSharedPaintCanvas();
    canvas->BeginPaint(ADestDC, ADestRect);
    canvas->SetInterpolationMode(ASmoothImage ? InterpolationModeHighQualityBicubic : InterpolationModeLowQuality);
    canvas->DrawBitmap(source.get(), ADestRect, AConstantAlpha);
    canvas->EndPaint();
    return;
  }
  // The blend needs the pixels already on the destination, so they are copied out, blended in
  // memory and copied back by the final BitBlt.
  std::unique_ptr<TcxBitmap32> dest(CopyDCRectToBitmap(ADestDC, ADestRect));
  TcxBitmap32 resampled(ADestRect.Width(), ADestRect.Height(), true);
  if (ASmoothImage) {
    SmoothResizeBitmap(source.get(), &resampled, true);
  } else {
    StretchBlt(resampled.Canvas()->Handle(), 0, 0, resampled.Width(), resampled.Height(), source->Canvas()->Handle(), 0,
               0, source->Width(), source->Height(), SRCCOPY);
  }
  // Both bitmaps now have the size of ADestRect, so the system blend does no stretching and the
  // software blend can match pixels one to one.
  if (IsAlphaBlendAvailable())
    SystemAlphaBlend(dest->Canvas()->Handle(), resampled.Canvas()->Handle(), dest->ClientRect(), resampled.ClientRect(),
                     AConstantAlpha);
  else
    SoftwareAlphaBlend(dest.get(), &resampled, AConstantAlpha);
  BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), dest->Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

void BlendBitmapOntoDC(HDC ADestDC, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AConstantAlpha, bool ASmoothImage,
                       const TRect& ASrcRect) {
  if (!ASrcBitmap || ASrcBitmap->Empty()) return;
  // An empty ASrcRect means the whole bitmap. It has to be replaced here, because AlphaBlendDCs
  // returns without drawing when the source rectangle is empty.
  AlphaBlendDCs(ADestDC, ASrcBitmap->Canvas()->Handle(), ADestRect, AConstantAlpha, ASmoothImage,
                WholeOr(ASrcRect, ASrcBitmap));
}

void AlphaBlendBitmaps(TBitmap* ADestBitmap, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AConstantAlpha,
                       bool ASmoothImage, const TRect& ASrcRect) {
  if (!ADestBitmap || !ASrcBitmap || ASrcBitmap->Empty()) return;
  AlphaBlendDCs(ADestBitmap->Canvas()->Handle(), ASrcBitmap->Canvas()->Handle(), ADestRect, AConstantAlpha,
                ASmoothImage, WholeOr(ASrcRect, ASrcBitmap));
}

// Only the position is taken from the source side; the size comes from ADestRect, so nothing is
// scaled.
void BlitRect(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, DWORD ARop, const TPoint& ASrcTopLeft) {
  BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASrcDC, ASrcTopLeft.X,
         ASrcTopLeft.Y, ARop);
}

void DrawBitmapToDC(HDC ADestDC, TBitmap* ASrcBitmap, const TRect& ADestRect, DWORD ARop, const TPoint& ASrcPoint) {
  if (!ASrcBitmap || ASrcBitmap->Empty()) return;
  // Framework bitmaps carry no palette (TBitmap::Palette is always nil), so
  // there is none to realise on a DC of 8 bits or fewer: only the 9x rule is left.
  if (zqCore::IsWin9X && GetDeviceCaps(ADestDC, BITSPIXEL) == 32 && ASrcBitmap->PixelFormat() != pf32bit) {
    // On 9x, a bitmap that is not 32-bit reaches a 32-bit DC by way of a 32-bit copy whose alpha
    // bytes are set to 0 before the blit. ASrcPoint is already applied while filling the copy, so
    // the last blit is not given it.
    TcxBitmap32 work(ADestRect.Width(), ADestRect.Height(), true);
    BitBlt(work.Canvas()->Handle(), 0, 0, work.Width(), work.Height(), ASrcBitmap->Canvas()->Handle(), ASrcPoint.X,
           ASrcPoint.Y, SRCCOPY);
    work.SetAlphaChannel(0);
    BlitRect(ADestDC, work.Canvas()->Handle(), ADestRect, ARop);
    return;
  }
  BlitRect(ADestDC, ASrcBitmap->Canvas()->Handle(), ADestRect, ARop, ASrcPoint);
}

// ---- Lanczos-3 ------------------------------------------------------------------------

namespace {

// The limit at 0 is 1; it is returned directly because the formula would divide zero by zero.
double Sinc(double T) {
  if (T == 0) return 1;
  const double x = M_PI * T;
  return std::sin(x) / x;
}

// The window cuts the filter off at 3 source pixels on either side. Between 1 and 2 the value is
// negative, which sharpens edges but lets sums leave the byte range; Resample deals with that.
double Lanczos3(double T) { return std::fabs(T) < 3 ? Sinc(T) * Sinc(T / 3) : 0; }

// One source pixel's share in a destination pixel. Index is already inside the source, and the
// same Index may occur more than once after mirroring; Resample simply adds the shares up.
struct TContribution {
  Integer Index;
  // In 1/256, and possibly negative. The weights in one non-empty list add up to exactly 256.
  Integer Weight;
};

// Which source positions make each destination position, in 1/256 steps.
std::vector<std::vector<TContribution>> Contributions(Integer ASource, Integer ADest) {
  // Using size minus one puts the first and last pixels of both sides on each other: from 3 to 5
  // pixels the scale is 4/2 = 2, and destination 4 falls on source 4/2 = 2. With a single pixel on
  // either side that formula would divide by zero or give a scale of zero, so the plain ratio is
  // used.
  const float scale =
      (ASource == 1 || ADest == 1) ? float(ADest) / float(ASource) : float(ADest - 1) / float(ASource - 1);
  // When shrinking, the filter is widened by f so that every source pixel still counts. At scale
  // 0.25, f is 4 and the filter reaches 12 source pixels each way. When enlarging it stays at 3.
  const double f = scale >= 1 ? 1.0 : 1.0 / scale, w = 3 * f;
  std::vector<std::vector<TContribution>> result(static_cast<size_t>(ADest));
  for (Integer i = 0; i < ADest; ++i) {
    const double x = i / double(scale);
    for (Integer j = Integer(std::floor(x - w)); j <= Integer(std::ceil(x + w)); ++j) {
      const Integer weight = Integer(std::nearbyint(Lanczos3((x - j) / f) / f * 256));
      if (weight == 0) continue;
      // Mirrored at the edges; a wide filter over a tiny source is kept inside.
      Integer k = j < 0 ? -j : j >= ASource ? 2 * ASource - 1 - j : j;
      // Mirroring alone can still land outside a very small source: with 2 pixels, j = -3 becomes
      // 3 and is cut to 1, and j = 5 becomes -2 and is cut to 0.
      k = std::clamp(k, 0, ASource - 1);
      result[size_t(i)].push_back({k, weight});
    }
    // Rounded one by one the weights need not add up to 256, which would
    // darken or lighten even a flat image: the largest takes the difference.
    std::vector<TContribution>& weights = result[size_t(i)];
    if (weights.empty()) continue;
    Integer total = 0;
    for (const TContribution& c : weights) total += c.Weight;
    // For a position halfway between two pixels when enlarging, the rounded weights are 6, -35,
    // 156, 156, -35 and 6, in total 254. The first of the two largest becomes 158, which brings
    // the sum to 256.
    std::max_element(weights.begin(), weights.end(), [](const TContribution& a, const TContribution& b) {
      return a.Weight < b.Weight;
    })->Weight += 256 - total;
  }
  return result;
}

// AStride is the distance between neighbouring samples: 1 walks along a row, the row width walks
// down a column. All four bytes of a pixel, alpha included, are filtered in the same way.
Cardinal Resample(const std::vector<TContribution>& AWeights, const Cardinal* APixels, size_t AStride) {
  Integer sums[4] = {};
  for (const TContribution& c : AWeights) {
    const Cardinal p = APixels[size_t(c.Index) * AStride];
    for (int ch = 0; ch < 4; ++ch) sums[ch] += c.Weight * Integer((p >> (8 * ch)) & 0xFF);
  }
  Cardinal r = 0;
  for (int ch = 0; ch < 4; ++ch) {
    // Weights are in 1/256, so 65536 stands for 256 and anything from there up becomes 255.
    // Negative sums, caused by the filter's negative weights, become 0. Without these limits a
    // channel would spill into its neighbours.
    const Integer v = sums[ch] < 0 ? 0 : sums[ch] < 65536 ? sums[ch] / 256 : 255;
    r |= Cardinal(v) << (8 * ch);
  }
  return r;
}

}  // namespace

void SmoothResizeBitmap(TBitmap* ASource, TBitmap* ADestination, bool AForceLanczos) {
  if (!ASource || !ADestination || ASource->Empty() || ADestination->Empty()) return;
  ASource->Canvas()->Lock();
  ADestination->Canvas()->Lock();
  const Integer sw = ASource->Width(), sh = ASource->Height();
  const Integer dw = ADestination->Width(), dh = ADestination->Height();
  // Without AForceLanczos, NT systems leave the resize to GDI's halftone stretch. AlphaBlendDCs
  // passes true to get the Lanczos filter on any platform.
  if (zqCore::IsWinNT && !AForceLanczos) {
    HDC dest = ADestination->Canvas()->Handle();
    // The previous stretch mode is kept and put back, as the DC belongs to the caller's bitmap.
    const int mode = SetStretchBltMode(dest, HALFTONE);
    StretchBlt(dest, 0, 0, dw, dh, ASource->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
    SetStretchBltMode(dest, mode);
  } else {
    TRGBColors source;
    zqCore::ReadBitmapPixels(ASource->Handle(), source, true);
    // Horizontal pass: source height rows of destination width.
    const auto horz = Contributions(sw, dw);
    // Rows are already at the new width but still at the old height, so the vertical pass can step
    // down a column with a stride of dw. Filtering one direction at a time costs far fewer
    // multiplications than a two-dimensional filter.
    TRGBColors middle(size_t(sh) * size_t(dw));
    for (Integer y = 0; y < sh; ++y)
      for (Integer x = 0; x < dw; ++x)
        middle[size_t(y) * size_t(dw) + size_t(x)] = Resample(horz[size_t(x)], &source[size_t(y) * size_t(sw)], 1);
    const auto vert = Contributions(sh, dh);
    TRGBColors result(size_t(dh) * size_t(dw));
    for (Integer y = 0; y < dh; ++y)
      for (Integer x = 0; x < dw; ++x)
        result[size_t(y) * size_t(dw) + size_t(x)] = Resample(vert[size_t(y)], &middle[size_t(x)], size_t(dw));
    zqCore::SetBitmapPixels(ADestination->Handle(), result, true);
  }
  ADestination->Canvas()->Unlock();
  ASource->Canvas()->Unlock();
}

// ---- bitmaps, masks and colours ----------------------------------------------------

TcxAlphaBitmap* CreateAlphaBitmapCopy(TBitmap* ASourceBitmap) {
  // Returns null only for a null source. MakeMaskFromAlpha checks its source beforehand and so
  // uses the result without a test.
  if (!ASourceBitmap) return nullptr;
  auto* copy = new TcxAlphaBitmap(ASourceBitmap->Width(), ASourceBitmap->Height());
  copy->CopyBitmap(ASourceBitmap);
  return copy;
}

TBitmap* NewBitmap(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat) {
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(APixelFormat);
  bitmap->SetSize(AWidth, AHeight);
  return bitmap;
}

TBitmap* NewBitmapOfSize(const TSize& ASize, TPixelFormat APixelFormat) {
  return NewBitmap(ASize.cx, ASize.cy, APixelFormat);
}

void MakeMaskFromAlpha(TBitmap* ASource32, TBitmap* AMask) {
  if (!ASource32 || !AMask) return;
  std::unique_ptr<TcxAlphaBitmap> copy(CreateAlphaBitmapCopy(ASource32));
  // A source without used alpha would give no shape to the mask, so the alpha is first derived
  // from the source's transparent colour.
  if (!copy->IsAlphaUsed()) copy->RecoverAlphaChannel(ASource32->TransparentColor());
  copy->TransformBitmap(btmMakeMask);
  AMask->Assign(copy.get());
}

void MakeAlphaFromTransparentColor(TBitmap* ASource, TcxBitmap32* ADest) {
  if (!ASource || !ADest) return;
  ADest->SetSize(ASource->Width(), ASource->Height());
  ADest->CopyBitmap(ASource);
  const Cardinal key = zqCore::PackColorAsQuad(ASource->TransparentColor()) & 0xFFFFFF;
  TRGBColors colors;
  ADest->GetBitmapColors(colors);
  // The comparison ignores the top byte. With key 0xFF00FF, pixel 0x00FF00FF becomes 0, colour
  // included, and 0x00102030 becomes 0xFF102030. Clearing the colour as well keeps the pixel valid
  // for a blend that expects colours multiplied by alpha.
  for (Cardinal& p : colors) p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
  ADest->SetBitmapColors(colors);
}

void TintBitmap(TcxBitmap32* ABitmap32, TColor AColor) {
  const COLORREF tint = ColorToRGB(AColor);
  // Blue comes first because channel 0 is the lowest byte of a pixel, and that byte is blue,
  // whereas a COLORREF has red lowest.
  const Integer k[3] = {GetBValue(tint), GetGValue(tint), GetRValue(tint)};
  TRGBColors colors;
  ABitmap32->GetBitmapColors(colors);
  for (Cardinal& p : colors) {
    const Integer a = Integer(p >> 24);
    // Fully transparent pixels stay as they are; dividing by their alpha below would be a division
    // by zero.
    if (a == 0) continue;
    Cardinal r = p & 0xFF000000u;
    for (int ch = 0; ch < 3; ++ch) {
      // Dividing by the alpha undoes the premultiplication, so the tint works on the real
      // brightness; the result is multiplied by the alpha again further down.
      const Integer v = (Integer((p >> (8 * ch)) & 0xFF) * 255 / a) & 0xFF;
      const Integer q = (v - 128) * (v - 128);
      // Middle grey turns into the tint itself; brighter values move towards white and darker ones
      // towards black, by the square of the distance. With a tint channel of 100, v = 192 gives q
      // = 4096 and 100 + 155 * 4096 / 16384 = 138, while v = 64 gives 75 and v = 0 gives 0.
      const Integer value = v >= 128 ? k[ch] + (255 - k[ch]) * q / 16384 : k[ch] - k[ch] * q / 16384;
      r |= Cardinal(a * value / 255) << (8 * ch);
    }
    p = r;
  }
  ABitmap32->SetBitmapColors(colors);
}

TColor GetNearestScreenColor(TColor AColor) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetNearestColor(screen, ColorToRGB(AColor));
  ReleaseDC(nullptr, screen);
  return TColor(c);
}

namespace {

// P1, P2 and P3 are the percentages of the button face, highlight and window colours. They may be
// negative and need not add up to 100.
TColor HighlightMix(Integer P1, Integer P2, Integer P3) {
  const COLORREF face = ColorToRGB(clBtnFace), high = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  // With a pure black or pure white button face no mixing is done and the highlight colour is
  // returned unchanged, without the nearest-colour step.
  if (face == 0 || face == 0xFFFFFF) return TColor(high);
  auto mix = [&](BYTE (*channel)(COLORREF)) {
    // The sum can leave the byte range: with shares -2, 30 and 72, a channel of 0 in the face and
    // 255 in the other two gives 0 + 77 + 184 = 261, which would wrap to 5 without the clamp.
    return BYTE(std::clamp(
        MulDiv(channel(face), P1, 100) + MulDiv(channel(high), P2, 100) + MulDiv(channel(window), P3, 100), 0, 255));
  };
  return GetNearestScreenColor(TColor(RGB(mix(GetRValue), mix(GetGValue), mix(GetBValue))));
}

}  // namespace

TColor GetMediumHighlightColor() { return HighlightMix(14, 44, 40); }
TColor GetLightHighlightColor() { return HighlightMix(-2, 30, 72); }

void DrawHatchOnDC(HDC ADC, const TRect& R, TColor AColor1, TColor AColor2, Byte AStep, Byte AAlpha1, Byte AAlpha2) {
  if (cxGeometry::IsRectEmpty(R)) return;
  // The hatch is drawn over a copy of what the DC already shows, so the blit back also returns the
  // existing picture wherever the hatch does not cover it.
  std::unique_ptr<TcxBitmap32> copy(CopyDCRectToBitmap(ADC, R));
  TcxAlphaBitmap work(R.Width(), R.Height());
  work.CopyBitmap(copy.get());
  work.DrawHatch(AColor1, AColor2, AStep, AAlpha1, AAlpha2);
  BitBlt(ADC, R.Left, R.Top, R.Width(), R.Height(), work.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// When set, this replaces the built-in calculation in MixWithBlack entirely; while null, the
// calculation there applies.
TColor (*MixColorWithBlackProc)(TColor AColor, Integer APercent) = nullptr;

namespace {

// APercent is the share of the colour that is kept, not the share of black: a channel of 160 at 75
// gives 120.
TColor MixWithBlack(TColor AColor, Integer APercent) {
  if (MixColorWithBlackProc) return MixColorWithBlackProc(AColor, APercent);
  const COLORREF c = ColorToRGB(AColor);
  return TColor(RGB(BYTE(GetRValue(c) * APercent / 100), BYTE(GetGValue(c) * APercent / 100),
                    BYTE(GetBValue(c) * APercent / 100)));
}

}  // namespace

void DrawHatchedMarker(TcxCanvas* ACanvas, const TRect& R, Integer AKind) {
  if (!ACanvas || cxGeometry::IsRectEmpty(R)) return;
  const TColor fill = AKind == 0 ? TColor(RGB(160, 255, 160)) : TColor(RGB(255, 144, 144));
  ACanvas->SaveState();
  ACanvas->SaveClipRegion();
  // The diagonal lines start and end outside R, so the clip is what keeps them within it.
  ACanvas->IntersectClipRect(R);
  ACanvas->FillRect(R, fill);
  ACanvas->Pen()->SetColor(MixWithBlack(fill, 75));
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Pen()->SetStyle(psSolid);
  // Lines down and to the right, every third pixel of the top edge from the
  // top-right corner leftwards, as far as they reach into R.
  const Integer h = R.Height();
  // Starting points go on left of R as long as the line's lower end still reaches R.Left. For R
  // from 0,0 to 10,6 they are 10, 7, 4, 1, -2 and -5; the next, -8, would end at -2 and stops the
  // loop.
  for (Integer x = R.Right; x + h >= R.Left; x -= 3) {
    ACanvas->MoveTo(x, R.Top);
    ACanvas->LineTo(x + h, R.Top + h);
  }
  // Drawn after the lines, so the border covers their ends.
  ACanvas->FrameRect(R, MixWithBlack(fill, 50));
  ACanvas->RestoreClipRegion();
  ACanvas->RestoreState();
  // The saved clip is restored first, so this exclusion outlives the call. It confines the shadow
  // to the strip sticking out at the right and bottom, and later drawing on the canvas cannot
  // cover the marker. The shadow is excluded for the same reason.
  ACanvas->ExcludeClipRect(R);
  const TRect shadow = cxGeometry::OffsetRectBy(R, 1, 1);
  ACanvas->FillRect(shadow, clBtnShadow);
  ACanvas->ExcludeClipRect(shadow);
}

// ---- glyphs ----------------------------------------------------------------------

void DrawGlyphImage(HDC ADC, const TRect& AGlyphRect, const TRect& ADrawRect, bool AUseGlyphTransparency,
                    TColor ATransparentColor, TBrush* ABackgroundBrush, bool ASmoothResize, TcxImageDrawMode ADrawMode,
                    Integer AImageIndex, TCustomImageList* AImages, TBitmap* AGlyph) {
  // A non-empty AGlyph takes precedence over the image list; the list and its index are only
  // checked when there is no such bitmap.
  const bool isBitmap = AGlyph && !AGlyph->Empty();
  if (!isBitmap && !(AImages && AImageIndex >= 0 && AImageIndex < AImages->Count())) return;
  if (cxGeometry::IsRectEmpty(ADrawRect)) return;
  // The picture is built off screen at the size of ADrawRect, so ADC receives only the finished
  // result. The bitmap is a shared one and is not freed here.
  TcxAlphaBitmap* draw = GetDrawBitmap(ADrawRect.Width(), ADrawRect.Height());
  if (ABackgroundBrush) {
    const TRect r = draw->ClientRect();
    ::FillRect(draw->Canvas()->Handle(), &r, ABackgroundBrush->Handle());
  } else {
    BitBlt(draw->Canvas()->Handle(), 0, 0, draw->Width(), draw->Height(), ADC, ADrawRect.Left, ADrawRect.Top, SRCCOPY);
  }
  TRect glyphRect = cxGeometry::OffsetRectBy(AGlyphRect, ADrawRect.Left, ADrawRect.Top, false);
  // A hook returning true has drawn the glyph itself, and the whole standard drawing is skipped.
  // The background and the final copy to ADC happen either way.
  if (!(CustomDrawGlyphHook &&
        CustomDrawGlyphHook(draw->cxCanvas(), AImages, AImageIndex, ADrawMode, glyphRect, AGlyph))) {
    const Integer w = isBitmap ? AGlyph->Width() : AImages->Width();
    const Integer h = isBitmap ? AGlyph->Height() : AImages->Height();
    // The glyph and its masks go through the three shared bitmaps and pixel
    // arrays only: glyphs are drawn on every paint of every toolbar.
    TcxAlphaBitmap* image = GetImageBitmap(w, h);
    TcxAlphaBitmap* mask = GetMaskBitmap(w, h);
    bool alpha;
    TRGBColors listMask;
    if (isBitmap) {
      image->CopyBitmap(AGlyph);
      alpha = AGlyph->PixelFormat() == pf32bit && image->IsAlphaUsed();
    } else {
      bool masked = false;
      const Integer bits = TcxImageList::CopyImageInto(AImages, AImageIndex, image, mask, masked);
      alpha = bits == 32 && image->IsAlphaUsed();
      if (masked && !alpha) {
        // The list's mask is white where the image is transparent.
        mask->TransformBitmap(btmCorrectBlend);
        // The list's mask must be saved to an array now, because the mask bitmap is overwritten
        // with a copy of the image below.
        mask->GetBitmapColors(listMask);
      }
    }
    if (!alpha) image->MakeOpaque();
    mask->CopyBitmap(image);
    if (!alpha) {
      if (!listMask.empty()) {
        TRGBColors pixels;
        mask->GetBitmapColors(pixels);
        // An entry of 0xFFFFFFFF in the list's mask clears the pixel to 0, and an entry of 0
        // leaves it alone, so the transparent parts drop out before the mask is made.
        for (size_t i = 0; i < pixels.size() && i < listMask.size(); ++i) pixels[i] &= ~listMask[i];
        mask->SetBitmapColors(pixels);
      }
      // Colour keys are used only for glyphs without alpha, and must be added before btmMakeMask
      // turns the mask bitmap into the mask.
      if (ATransparentColor != clNone) mask->TransparentPixels()->Add(ATransparentColor);
      if (AUseGlyphTransparency && isBitmap) mask->TransparentPixels()->Add(AGlyph->TransparentColor());
    }
    mask->TransformBitmap(btmMakeMask);
    image->Filter(mask);
    // Constant alpha for the final blend. Only faded glyphs and disabled ones with alpha lower it;
    // 64 leaves about a quarter of the glyph's strength.
    Byte blend = 255;
    switch (ADrawMode) {
      case idmDisabled:
        if (alpha) {
          image->TransformBitmap(btmDisable);
          blend = 151;
        } else {
          image->TransformBitmap(btmDirty);
          image->DrawShadow(mask, 1, clBtnHighlight, false);
        }
        break;
      case idmFaded:
        image->TransformBitmap(btmFade);
        blend = 64;
        break;
      case idmGrayScale: image->TransformBitmap(btmGrayScale); break;
      case idmDingy: image->TransformBitmap(btmDingy); break;
      case idmShadowed:
        image->DrawShadow(mask, 2, clBtnShadow, true);
        // The target grows by one pixel on each side to hold the shadow: a 16 by 16 rectangle
        // becomes 18 by 18.
        glyphRect = cxGeometry::InflateRectBy(glyphRect, 1, 1, 1, 1);
        break;
      default: break;
    }
    // Blending into a rectangle of the glyph's own size takes the platform's
    // blend directly; only a glyph smoothed to another size goes through the
    // blend's resampling copies.
    image->AlphaBlend(draw, glyphRect, ASmoothResize, blend);
  }
  DrawBitmapToDC(ADC, draw, ADrawRect, SRCCOPY);
}

}  // namespace cxGraphics

// ---- TcxCanvas.TransparentDraw ----------------------------------------------------

void TcxCanvas::TransparentDraw(Integer X, Integer Y, TBitmap* ABitmap, Byte AAlpha, TBitmap* ABackground) {
  if (!ABitmap || ABitmap->Empty()) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  TcxBitmap32 temp(w, h, true);
  if (ABackground)
    temp.Canvas()->Draw(0, 0, ABackground);
  else
    BitBlt(temp.Canvas()->Handle(), 0, 0, w, h, Handle(), X, Y, SRCCOPY);
  if (cxGraphics::IsAlphaBlendAvailable()) {
    // The last field is 0, so the bitmap's own alpha is ignored and AAlpha alone decides the mix,
    // unlike in SystemAlphaBlend.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, AAlpha, 0};
    ::AlphaBlend(temp.Canvas()->Handle(), 0, 0, w, h, ABitmap->Canvas()->Handle(), 0, 0, w, h, blend);
  } else {
    TRGBColors back, front;
    temp.GetBitmapColors(back);
    zqCore::ReadBitmapPixels(ABitmap->Handle(), front, false);
    for (size_t i = 0; i < back.size() && i < front.size(); ++i) {
      // The background's top byte is kept; only the three colour channels are mixed.
      Cardinal r = back[i] & 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) {
        const Integer b = Integer((back[i] >> (8 * ch)) & 0xFF), f = Integer((front[i] >> (8 * ch)) & 0xFF);
        // Each share is rounded on its own: background 200 and bitmap 100 at AAlpha 128 give 100 +
        // 50 = 150.
        r |= Cardinal(std::clamp(MulDiv(b, 255 - AAlpha, 255) + MulDiv(f, AAlpha, 255), 0, 255)) << (8 * ch);
      }
      back[i] = r;
    }
    temp.SetBitmapColors(back);
  }
  FCanvas->Draw(X, Y, &temp);
}
