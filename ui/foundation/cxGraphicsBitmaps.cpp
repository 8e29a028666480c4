// TcxBitmap, TcxBitmap32 and TcxAlphaBitmap; turning and mirroring bitmaps.

#include <algorithm>
#include <cmath>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "ui/foundation/cxGraphics.h"

// Edits bitmaps pixel by pixel: turning, mirroring, blending, recolouring and drawing hatches and
// shadows. Most effects read the whole bitmap into an array, change it there and write it back,
// while a few blit between DCs instead. Changes of size and format run inside an update lock, so
// that the notification and the format check after it come once, when the last lock is released.
// The alpha bitmap also keeps a background colour and a list of transparent colours, which must be
// set before a transformation that spares transparent pixels. Hatch settings and the current pixel
// position are passed to the per-pixel step through members.
QV_CLASS_IMPL(TcxBitmap, TBitmap)
QV_CLASS_IMPL(TcxBitmap32, TcxBitmap)
QV_CLASS_IMPL(TcxColorList, TList)
QV_CLASS_IMPL(TcxAlphaBitmap, TcxBitmap32)

namespace {

inline Byte ChannelOf(Cardinal APixel, int AShift) { return Byte(APixel >> AShift); }

// Clamping comes before the cast because converting an out-of-range double to Byte is undefined.
// With the default rounding mode 126.5 gives 126, 127.5 gives 128, and 354.6 gives 255.
inline Byte ClampRound(double AValue) {
  const double r = std::nearbyint(AValue);  // halves to even
  return Byte(std::clamp(r, 0.0, 255.0));
}

// Blue is the lowest byte and alpha the highest, so (0x10, 0x20, 0x30, 0xFF) gives 0xFF302010.
// Each byte is widened to Cardinal before its shift, which keeps an alpha of 128 or more out of
// the sign bit of an int.
inline Cardinal MakePixel(Byte B, Byte G, Byte R, Byte A) {
  return Cardinal(B) | (Cardinal(G) << 8) | (Cardinal(R) << 16) | (Cardinal(A) << 24);
}

// Every pixel of a bitmap in one array, top row first, and back in one call.
TRGBColors ReadTopDown(TBitmap* ABitmap) {
  TRGBColors colors;
  // The last argument asks for the top row first; an array read this way has to be written back
  // with the same flag.
  zqCore::ReadBitmapPixels(ABitmap->Handle(), colors, true);
  return colors;
}

}  // namespace

namespace cxGraphics {

// The source colours are scaled by the constant alpha but not by their own alpha, as suits
// premultiplied pixels. With constant alpha 255, a source channel of 100 at alpha 128 over 200
// gives 100 + (1 - 128/255) * 200 = 199.6, stored as 200. A source channel of 255 there would
// reach 354.6 and is held at 255.
void BlendPixel(Cardinal& ADest, Cardinal ASource, Byte AConstantAlpha) {
  const double c = AConstantAlpha / 255.0;
  const double d = c * ChannelOf(ASource, 24);
  const double keep = 1 - d / 255;
  auto channel = [&](int AShift) {
    return ClampRound(c * ChannelOf(ASource, AShift) + keep * ChannelOf(ADest, AShift));
  };
  // All four channels are worked out from the old ADest before the assignment replaces it.
  ADest = MakePixel(channel(0), channel(8), channel(16), ClampRound(d + keep * ChannelOf(ADest, 24)));
}

}  // namespace cxGraphics

// ---- TcxCanvas: turning and mirroring -----------------------------------------

void TcxCanvas::RotateBitmap(TBitmap* ABitmap, TcxRotationAngle ARotationAngle, bool AFlipVertically) {
  if (!ABitmap || ABitmap->Empty() || (ARotationAngle == ra0 && !AFlipVertically)) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  const TRGBColors source = ReadTopDown(ABitmap);
  TRGBColors target(source.size());
  const bool turned = ARotationAngle == raPlus90 || ARotationAngle == raMinus90;
  const Integer targetWidth = turned ? h : w;
  for (Integer i = 0; i < h; ++i)
    for (Integer j = 0; j < w; ++j) {
      // Where source pixel (i, j) lands in the target; the vertical flip is applied after the
      // turn. For w = 3, h = 2 and raPlus90 without a flip, the top right pixel (0, 2) goes to row
      // 0, column 0 and the top left one to row 2, column 0, a counterclockwise quarter turn.
      Integer row, col;
      switch (ARotationAngle) {
        // Reached only with a flip, since ra0 without one has already returned.
        case ra0:
          row = h - 1 - i;
          col = j;
          break;
        case raPlus90:
          row = AFlipVertically ? j : w - 1 - j;
          col = i;
          break;
        case raMinus90:
          row = AFlipVertically ? w - 1 - j : j;
          col = h - 1 - i;
          break;
        // A half turn; flipping it vertically as well leaves the rows in place and only mirrors
        // the columns.
        default:
          row = AFlipVertically ? i : h - 1 - i;
          col = w - 1 - j;
          break;
      }
      target[size_t(row) * size_t(targetWidth) + size_t(col)] = source[size_t(i) * size_t(w) + size_t(j)];
    }
  if (turned) {
    // The height drops to 0 first, so that the new width is not combined with the old height: a 10
    // by 1000 bitmap would otherwise pass through 1000 by 1000. The old pixels are already in the
    // source array.
    ABitmap->SetHeight(0);
    ABitmap->SetWidth(h);
    ABitmap->SetHeight(w);
  }
  zqCore::SetBitmapPixels(ABitmap->Handle(), target, true);
}

void TcxCanvas::FlipHorizontally(TBitmap* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return;
  const size_t w = size_t(ABitmap->Width());
  TRGBColors colors = ReadTopDown(ABitmap);
  // Reverses one row at a time and stops when no whole row is left, so a short array is not
  // overrun.
  for (size_t row = 0; row + w <= colors.size(); row += w) std::reverse(colors.begin() + row, colors.begin() + row + w);
  zqCore::SetBitmapPixels(ABitmap->Handle(), colors, true);
}

// ---- TcxBitmap ----------------------------------------------------------------

TcxBitmap::TcxBitmap(Integer AWidth, Integer AHeight) { SetupBitmap(pf24bit, AWidth, AHeight); }
TcxBitmap::TcxBitmap(const TRect& ARect) { SetupBitmap(pf24bit, ARect.Width(), ARect.Height()); }
TcxBitmap::TcxBitmap(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat) {
  SetupBitmap(APixelFormat, AWidth, AHeight);
}
TcxBitmap::TcxBitmap(const TRect& ARect, TPixelFormat APixelFormat) {
  SetupBitmap(APixelFormat, ARect.Width(), ARect.Height());
}

TcxBitmap::~TcxBitmap() = default;

void TcxBitmap::SetupBitmap(TPixelFormat APixelFormat, Integer AWidth, Integer AHeight) {
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
  BeginUpdate();
  {
    // If a setter throws, CancelUpdate runs in place of the EndUpdate below.
    auto undo = ScopeFail([&] { CancelUpdate(); });
    // The constructors get here before the bitmap has a size, so setting the format first leaves
    // no pixels to convert.
    SetPixelFormat(APixelFormat);
    SetSize(AWidth, AHeight);
  }
  EndUpdate(true);
}

// A call without a matching lock is ignored. The count reaches 0 before Changed is called, or
// Changed would merely record the modification. AForceUpdate counts only on the outermost call:
// going from 2 to 1 with true notifies nobody, and the force is not remembered.
void TcxBitmap::EndUpdate(bool AForceUpdate) {
  if (FLockCount <= 0) return;
  if (--FLockCount == 0 && (AForceUpdate || FModified)) Changed(this);
}

// Under a lock the change is just noted for EndUpdate. Otherwise the inherited notification goes
// out before the check, and if the check throws, FModified is not cleared.
void TcxBitmap::Changed(TObject* Sender) {
  if (FLockCount > 0) {
    FModified = true;
    return;
  }
  TBitmap::Changed(Sender);
  CheckAfterChange();
  FModified = false;
}

void TcxBitmap::CopyBitmap(TBitmap* ASrcBitmap, DWORD ACopyMode) {
  CopyBitmap(ASrcBitmap, ClientRect(), TPoint{0, 0}, ACopyMode);
}

void TcxBitmap::CopyBitmap(TBitmap* ASrcBitmap, const TRect& ADestRect, const TPoint& ASrcTopLeft, DWORD ACopyMode) {
  if (!ASrcBitmap) return;
  BitBlt(Canvas()->Handle(), ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(),
         ASrcBitmap->Canvas()->Handle(), ASrcTopLeft.X, ASrcTopLeft.Y, ACopyMode);
}

void TcxBitmap::Rotate(TcxRotationAngle ARotationAngle, bool AFlipVertically) {
  FcxCanvas->RotateBitmap(this, ARotationAngle, AFlipVertically);
}

// Negative sizes count as 0, and an unchanged size returns without any notification.
// EndUpdate(false) then reports only if the inherited call signalled a change while the lock was
// held.
void TcxBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  BeginUpdate();
  {
    auto undo = ScopeFail([&] { CancelUpdate(); });
    TBitmap::SetSize(AWidth, AHeight);
  }
  EndUpdate(false);
}

// ---- TcxBitmap32 --------------------------------------------------------------

TcxBitmap32::TcxBitmap32(Integer AWidth, Integer AHeight) : TcxBitmap(TNoSetup{}) {
  SetupBitmap(pf32bit, AWidth, AHeight);
}

TcxBitmap32::TcxBitmap32(Integer AWidth, Integer AHeight, bool AClear) : TcxBitmap32(AWidth, AHeight) {
  if (AClear) Clear();
}

TcxBitmap32::TcxBitmap32(const TRect& ARect, bool AClear) : TcxBitmap32(ARect.Width(), ARect.Height(), AClear) {}

// Runs after each change made outside a lock, so switching such a bitmap to another format raises
// here unless the format is put back before the lock ends.
void TcxBitmap32::CheckAfterChange() {
  if (PixelFormat() != pf32bit) throw EzqException(u"Wrong PixelFormat");
}

// The stream may bring another pixel format. The lock holds the format check back until the
// conversion to pf32bit is done; without it, loading a 24-bit image could raise halfway.
void TcxBitmap32::LoadFromStream(TStream* Stream) {
  BeginUpdate();
  {
    auto undo = ScopeFail([&] { CancelUpdate(); });
    TcxBitmap::LoadFromStream(Stream);
    SetPixelFormat(pf32bit);
  }
  EndUpdate(true);
}

void TcxBitmap32::Clear() {
  if (Empty()) return;
  // A GDI fill with black writes 0 to all four bytes, so the pixels become fully transparent as
  // well as black.
  const TRect r = ClientRect();
  ::FillRect(Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

bool TcxBitmap32::IsAlphaUsed() { return PixelFormat() == pf32bit && zqCore::HasAlphaPixels(Handle()); }

// Unlike ReadTopDown, this pair does not ask for the top row first, so arrays from the two must
// not be mixed.
void TcxBitmap32::GetBitmapColors(TRGBColors& AColors) { zqCore::ReadBitmapPixels(Handle(), AColors, false); }
void TcxBitmap32::SetBitmapColors(const TRGBColors& AColors) { zqCore::SetBitmapPixels(Handle(), AColors, false); }

void TcxBitmap32::AlphaBlend(TcxBitmap32* ADestBitmap, const TRect& ARect, bool ASmoothImage, Byte AConstantAlpha) {
  if (!ADestBitmap || Empty()) return;
  // The blend of two DCs chooses: the platform's blend when no smoothing is
  // wanted, a smooth resampling first when the sizes differ.
  cxGraphics::AlphaBlendBitmaps(ADestBitmap, this, ARect, AConstantAlpha, ASmoothImage);
}

namespace {

// Applies AChange to red, green and blue of every pixel, alpha untouched.
template <class F>
void ForEachChannel(TcxBitmap32* ABitmap, F AChange) {
  TRGBColors colors;
  ABitmap->GetBitmapColors(colors);
  for (Cardinal& p : colors)
    p = MakePixel(AChange(ChannelOf(p, 0)), AChange(ChannelOf(p, 8)), AChange(ChannelOf(p, 16)), ChannelOf(p, 24));
  ABitmap->SetBitmapColors(colors);
}

}  // namespace

// A percentage above 100 would leave the channel range: the result is held
// at white or black instead of wrapping around.
void TcxBitmap32::Darken(Byte APercent) {
  // APercent is the share of the brightness that stays: 100 changes nothing, 30 turns 200 into 60,
  // and 0 gives black.
  ForEachChannel(this, [&](Byte c) { return Byte(std::min(Integer(APercent) * c / 100, 255)); });
}

void TcxBitmap32::Lighten(Byte APercent) {
  // 255 - p / 100 * (255 - c) truncated toward zero, in integers.
  ForEachChannel(this, [&](Byte c) {
    // Here too 100 changes nothing, while 0 gives white. For 50 percent and c = 100 this is 25500
    // - 50 * 155 = 17750, stored as 177; for 200 percent it is negative and becomes 0.
    const Integer v = 25500 - Integer(APercent) * (255 - c);
    return Byte(v <= 0 ? 0 : v / 100);
  });
}

void TcxBitmap32::Filter(TBitmap* AMaskBitmap) {
  if (!AMaskBitmap) return;
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), AMaskBitmap->Canvas()->Handle(), 0, 0, 0x00220326);
}

void TcxBitmap32::Invert() {
  TRGBColors colors;
  GetBitmapColors(colors);
  // Alpha is inverted along with the colours, so opaque pixels become fully transparent:
  // 0xFF102030 turns into 0x00EFDFCF.
  for (Cardinal& p : colors) p = ~p;
  SetBitmapColors(colors);
}

void TcxBitmap32::SetAlphaChannel(Byte Alpha) {
  TRGBColors colors;
  GetBitmapColors(colors);
  // The colour bytes are kept as they are and not multiplied by the new alpha.
  for (Cardinal& p : colors) p = (p & 0xFFFFFF) | (Cardinal(Alpha) << 24);
  SetBitmapColors(colors);
}

void TcxBitmap32::RecoverTransparency(TColor ATransparentColor) {
  const Cardinal key = zqCore::PackColorAsQuad(ATransparentColor) & 0xFFFFFF;
  TRGBColors colors;
  GetBitmapColors(colors);
  // The key is compared without alpha, and matches become 0 in all four bytes. Other pixels with
  // alpha 0 are made opaque, while a partial alpha is left alone.
  for (Cardinal& p : colors) {
    if ((p & 0xFFFFFF) == key)
      p = 0;
    else if ((p >> 24) == 0)
      p |= 0xFF000000u;
  }
  SetBitmapColors(colors);
}

// ---- TcxColorList -------------------------------------------------------------

void TcxColorList::Add(TColor AColor) {
  // The colour itself is stored as the pointer value, so there is nothing to free. Alpha is
  // stripped here and in Contains, which lets the list match a colour whatever its alpha.
  TList::Add(reinterpret_cast<void*>(uintptr_t(zqCore::PackColorAsQuad(AColor) & 0xFFFFFF)));
}

bool TcxColorList::Contains(Cardinal ARGB) const {
  return IndexOf(reinterpret_cast<void*>(uintptr_t(ARGB & 0xFFFFFF))) >= 0;
}

Cardinal TcxColorList::Color(Integer AIndex) const { return Cardinal(reinterpret_cast<uintptr_t>(Items(AIndex))); }

// ---- TcxAlphaBitmap -----------------------------------------------------------

TcxAlphaBitmap::TcxAlphaBitmap(Integer AWidth, Integer AHeight) : TcxAlphaBitmap(AWidth, AHeight, 0) {}
TcxAlphaBitmap::TcxAlphaBitmap(const TRect& ARect) : TcxAlphaBitmap(ARect.Width(), ARect.Height(), 0) {}

// The colour list exists before SetupBitmap runs in the body, and the bitmap is created as pf32bit
// from the start.
TcxAlphaBitmap::TcxAlphaBitmap(Integer AWidth, Integer AHeight, Cardinal ATransparentBkColor)
    : TcxBitmap32(TNoSetup{}),
      FTransparentBkColor(ATransparentBkColor),
      FTransparentPixels(std::make_unique<TcxColorList>()) {
  SetupBitmap(pf32bit, AWidth, AHeight);
}

TcxAlphaBitmap::~TcxAlphaBitmap() = default;

// A background colour with alpha 0 is not written as such: the pixels become 0 in all bytes. Any
// other background colour fills the bitmap unchanged.
void TcxAlphaBitmap::Clear() {
  if ((FTransparentBkColor >> 24) == 0) {
    TcxBitmap32::Clear();
    return;
  }
  TRGBColors colors(size_t(Width()) * size_t(Height()), FTransparentBkColor);
  SetBitmapColors(colors);
}

// The background colour has to match with its alpha, a listed colour matches with any alpha. With
// background 0 and an empty list, 0x00000000 is transparent but opaque black, 0xFF000000, is not.
bool TcxAlphaBitmap::IsColorTransparent(Cardinal APixel) const {
  return APixel == FTransparentBkColor || FTransparentPixels->Contains(APixel & 0xFFFFFF);
}

void TcxAlphaBitmap::TransformPixel(TcxBitmapTransformationMode AMode, Cardinal& APixel) {
  // Decided from the pixel as it arrives, before any mode changes it.
  const bool transparent = IsColorTransparent(APixel);
  const Byte b = ChannelOf(APixel, 0), g = ChannelOf(APixel, 8), r = ChannelOf(APixel, 16), a = ChannelOf(APixel, 24);
  auto grey = [&](double wr, double wg, double wb) {
    const Byte v = ClampRound(wr * r + wg * g + wb * b);
    return MakePixel(v, v, v, a);
  };
  switch (AMode) {
    case btmDingy:
      if (transparent) return;
      // Opaque pixels move three tenths of the way to white, so 155 becomes 185. Others have all
      // four channels scaled by 200/255, alpha included, which keeps colour and alpha in
      // proportion: an alpha of 128 becomes 100.
      if (a == 255) {
        auto up = [](Byte c) { return Byte(c + MulDiv(255 - c, 3, 10)); };
        APixel = MakePixel(up(b), up(g), up(r), a);
      } else {
        auto down = [](Byte c) { return Byte(MulDiv(c, 200, 255)); };
        APixel = MakePixel(down(b), down(g), down(r), down(a));
      }
      return;
    case btmDirty:
      if (transparent) return;
      APixel = grey(0.299, 0.587, 0.114);
      // The shadow colour is laid over the grey with alpha 192 * 238 / 255, about 179, so some 30
      // percent of the grey remains.
      cxGraphics::BlendPixel(APixel, zqCore::PackColorAsQuad(clBtnShadow, 192), 238);
      return;
    case btmGrayScale: {
      if (transparent) return;
      // An unweighted average, truncated: pure red gives 85 here, against 76 in btmFade and 19 in
      // btmDisable.
      const Byte v = Byte((Integer(r) + g + b) / 3);
      APixel = MakePixel(v, v, v, a);
      return;
    }
    case btmSetOpaque: APixel |= 0xFF000000u; return;
    // Transparent becomes white and covered becomes black, the polarity DrawShadow expects of its
    // mask.
    case btmMakeMask: APixel = transparent ? 0xFFFFFFFFu : 0; return;
    case btmFade:
      if (!transparent) APixel = grey(0.299, 0.587, 0.114);
      return;
    case btmDisable:
      if (!transparent) APixel = grey(0.0729, 0.7146, 0.2125);
      return;
    // GDI drawing commonly leaves alpha at 0, which would make drawn pixels invisible in an alpha
    // blend; those that are not transparent become opaque.
    case btmCorrectBlend:
      if (!transparent && a == 0) APixel |= 0xFF000000u;
      return;
    case btmHatch: {
      // A step of 0 would divide by zero; it draws single-pixel squares.
      const Integer step = std::max<Integer>(FHatchData.Step, 1);
      // Squares alternate like a chessboard. With step 4, pixel (5, 2) gives 1 + 0, odd, and takes
      // Color2; pixel (5, 6) gives 1 + 1 and takes Color1. Transparent pixels are hatched too.
      if ((FCurrentColorIndex.X / step + FCurrentColorIndex.Y / step) % 2 != 0)
        cxGraphics::BlendPixel(APixel, FHatchData.Color2, FHatchData.Alpha2);
      else
        cxGraphics::BlendPixel(APixel, FHatchData.Color1, FHatchData.Alpha1);
      return;
    }
    // Writes the background colour even when its alpha is 0, where Clear would write zeros.
    case btmClear: APixel = FTransparentBkColor; return;
    case btmResetAlpha: APixel &= 0xFFFFFF; return;
  }
}

void TcxAlphaBitmap::TransformBitmap(TcxBitmapTransformationMode AMode) {
  TRGBColors colors;
  GetBitmapColors(colors);
  const Integer w = Width(), h = Height();
  // With fewer pixels than the size calls for, the bitmap is left untouched rather than read past
  // the end of the array.
  if (colors.size() < size_t(w) * size_t(h)) return;
  for (Integer x = 0; x < w; ++x)
    for (Integer y = 0; y < h; ++y) {
      // btmHatch reads this position, so it has to be set before each call.
      FCurrentColorIndex = {x, y};
      TransformPixel(AMode, colors[size_t(y) * size_t(w) + size_t(x)]);
    }
  SetBitmapColors(colors);
  // The pixels were written through the handle, so the change is reported explicitly, which also
  // runs the format check.
  Changed(this);
}

void TcxAlphaBitmap::DrawHatch(const TcxHatchData& AHatchData) {
  // TransformPixel receives no hatch argument and reads this member, so it must be filled before
  // the transformation starts.
  FHatchData = AHatchData;
  TransformBitmap(btmHatch);
}

void TcxAlphaBitmap::DrawHatch(TColor AColor1, TColor AColor2, Byte AStep, Byte AAlpha1, Byte AAlpha2) {
  TcxHatchData data{};
  // Both colours are packed with alpha 255, which leaves the strength to AAlpha1 and AAlpha2
  // alone: 0 keeps the old pixel, 255 replaces it.
  data.Color1 = zqCore::PackColorAsQuad(AColor1, 255);
  data.Alpha1 = AAlpha1;
  data.Color2 = zqCore::PackColorAsQuad(AColor2, 255);
  data.Alpha2 = AAlpha2;
  data.Step = AStep;
  DrawHatch(data);
}

namespace {

// A blit with a solid brush of AColor selected into the destination.
void BlitWithBrush(HDC ADest, Integer X, Integer Y, Integer W, Integer H, HDC ASource, Integer XSrc, Integer YSrc,
                   DWORD ARop, TColor AColor) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  HGDIOBJ old = SelectObject(ADest, brush);
  BitBlt(ADest, X, Y, W, H, ASource, XSrc, YSrc, ARop);
  // The old brush goes back first, because a brush still selected into a DC must not be deleted.
  SelectObject(ADest, old);
  DeleteObject(brush);
}

}  // namespace

// The shadow is the mask moved by AShadowSize, painted in AShadowColor where
// the moved mask covers what the unmoved one leaves transparent. It is worked
// out on pixel arrays rather than on work bitmaps, because glyph drawing calls
// it on every draw and must not make bitmaps.
void TcxAlphaBitmap::DrawShadow(TBitmap* AMaskBitmap, Integer AShadowSize, TColor AShadowColor, bool AInflateSize) {
  if (!AMaskBitmap || Empty() || AShadowSize <= 0) return;
  const Integer w = Width(), h = Height(), s = AShadowSize;
  const Integer mw = std::min(w, AMaskBitmap->Width()), mh = std::min(h, AMaskBitmap->Height());
  const TRGBColors mask = ReadTopDown(AMaskBitmap);
  // Rows in the mask array are as long as the mask is wide, even when just mw pixels of each are
  // used.
  const size_t workWidth = size_t(w + 2 * s), maskStride = size_t(AMaskBitmap->Width());
  // White around the mask, which sits at (s, s).
  TRGBColors work(workWidth * size_t(h + 2 * s), 0xFFFFFFFFu);
  for (Integer y = 0; y < mh; ++y)
    std::copy_n(&mask[size_t(y) * maskStride], size_t(mw), &work[size_t(y + s) * workWidth + size_t(s)]);
  // Each pixel keeps the shadow colour where the pixel s up and left of it
  // is covered (black in the mask) and itself is not; the pattern carries
  // no alpha. Rows run bottom up so that every source is still unchanged.
  const Cardinal pattern = zqCore::PackColorAsQuad(AShadowColor, 0);
  for (Integer y = h + 2 * s - 1; y >= s; --y)
    for (Integer x = w + 2 * s - 1; x >= s; --x) {
      Cardinal& p = work[size_t(y) * workWidth + size_t(x)];
      // With s = 1, a covered pixel at (1, 1) and a white one at (2, 2) leave the pattern colour
      // at (2, 2). If (2, 2) is covered as well, or (1, 1) is white, the result is 0. The first s
      // rows and columns stay white, but the result is read from (s, s) on.
      p &= pattern & ~work[size_t(y - s) * workWidth + size_t(x - s)];
    }
  // Coloured pixels become opaque; black ones stay transparent.
  for (Cardinal& p : work)
    if (p != 0 && (p >> 24) == 0) p |= 0xFF000000u;
  const TRGBColors image = ReadTopDown(this);
  // A 20 by 20 bitmap with s = 2 becomes 22 by 22 when inflated; otherwise the shadow is cut off
  // at the old edges.
  const Integer rw = AInflateSize ? w + s : w, rh = AInflateSize ? h + s : h;
  TRGBColors result(size_t(rw) * size_t(rh), 0);
  for (Integer y = 0; y < rh; ++y)
    for (Integer x = 0; x < rw; ++x) {
      Cardinal p = x < w && y < h ? image[size_t(y) * size_t(w) + size_t(x)] : 0;
      // The shadow is 0 wherever the mask is covered, so the OR leaves the image unchanged there.
      result[size_t(y) * size_t(rw) + size_t(x)] = p | work[size_t(y + s) * workWidth + size_t(x + s)];
    }
  // The size must match the array before it is written; the old image has already been read.
  if (AInflateSize) SetSize(rw, rh);
  zqCore::SetBitmapPixels(Handle(), result, true);
}

void TcxAlphaBitmap::Shade(TBitmap* AMaskBitmap) {
  if (!AMaskBitmap || Empty()) return;
  const Integer w = Width(), h = Height();
  HDC mask = AMaskBitmap->Canvas()->Handle();
  // This changes the caller's mask itself: PATINVERT XORs it with its canvas's brush colour, and
  // it is not turned back afterwards. No source DC is needed for this operation.
  BlitWithBrush(mask, 0, 0, AMaskBitmap->Width(), AMaskBitmap->Height(), nullptr, 0, 0, PATINVERT,
                AMaskBitmap->Canvas()->Brush()->Color());
  BitBlt(Canvas()->Handle(), 1, 1, w, h, mask, 0, 0, SRCCOPY);
  BlitWithBrush(Canvas()->Handle(), 0, 0, w, h, mask, 0, 0, 0x00E20746, clBtnShadow);
  TransformBitmap(btmCorrectBlend);
}

// The list and the background colour are replaced first because the transformation consults both.
// With white as the key, 0x00FFFFFF stays as it is, while 0x00102030 becomes 0xFF102030.
void TcxAlphaBitmap::RecoverAlphaChannel(TColor ATransparentColor) {
  FTransparentPixels->Clear();
  FTransparentPixels->Add(ATransparentColor);
  FTransparentBkColor = zqCore::PackColorAsQuad(ATransparentColor, 0);
  TransformBitmap(btmCorrectBlend);
}

// The resize comes first so that Clear covers the new area. The colour list is emptied, but
// FTransparentBkColor is kept and decides what Clear writes.
void TcxAlphaBitmap::RefreshImage(Integer AWidth, Integer AHeight) {
  SetSize(AWidth, AHeight);
  FTransparentPixels->Clear();
  Clear();
}
