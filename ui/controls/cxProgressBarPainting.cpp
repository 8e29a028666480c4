// The progress bar's painting, composed off screen and copied in one block
// transfer, and its animation on a step timer.

#include <algorithm>
#include <cmath>

#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/uxtheme/zqUxTheme.h"

// Draws a progress bar into a bitmap and blits the result to the caller's canvas, composing again
// only when Paint finds a reason to and otherwise copying the last bitmap. Paint picks one of two
// routes: the skinned one composes all of Bounds, the other composes BarRect and layers
// background, clipped bar content, peak mark and caption. Rectangles are kept in control
// coordinates and shifted to the bitmap's origin just before drawing. The step timer moves
// FAnimationPosition, sets ChangedBounds and invalidates the control, so the movement shows up
// through the next Paint. The property setters restart or stop that timer, and painting an
// animated style can do so too.
QV_CLASS_IMPL(TcxCustomProgressBarViewInfo, TcxCustomTextEditViewInfo)

namespace cxProgressBarPaint {

TRect BarMoved(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
// Right and Bottom are exclusive, so equal edges mean no pixels. Reversed edges count as empty as
// well, which lets callers compute rectangles freely and test them afterwards.
bool BarIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
TRect BarUnion(const TRect& A, const TRect& B) {
  // An empty rectangle is ignored rather than merged, otherwise a zeroed one would stretch the
  // union to the origin.
  if (BarIsEmpty(A)) return B;
  if (BarIsEmpty(B)) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}
TRect BarIntersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  // Rectangles that do not meet give a zeroed result, never one with reversed edges.
  return BarIsEmpty(r) ? TRect{} : r;
}
void BarFill(HDC DC, const TRect& R, TColor AColor) {
  if (!BarIsEmpty(R)) zqOffice11::PaintSolidRect(DC, R, AColor);
}
void BarGradient(HDC DC, const TRect& R, TColor A, bool AHorizontal, TColor B) {
  if (!BarIsEmpty(R)) zqOffice11::FillRectWithGradient(DC, R, A, AHorizontal, B);
}
bool BarIsLedStyle(TcxProgressBarBarStyle S) {
  return S == cxbsLEDs || S == cxbsGradientLEDs || S == cxbsBitmapLEDs || S == cxbsAnimationLEDs;
}
bool BarIsAnimationStyle(TcxProgressBarBarStyle S) { return S == cxbsAnimation || S == cxbsAnimationLEDs; }

}  // namespace cxProgressBarPaint

using namespace cxProgressBarPaint;

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo()
    : FUsualBitmap(std::make_unique<TcxBitmap>(0, 0, pf32bit)) {
  // The bitmap starts at 0 by 0 and gets its real size in Paint or PaintProgressBar, once BarRect
  // is known.
  FAnimationPath = cxapCycle;
  FAnimationRestartDelay = 0;
}

TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() {
  // Both timers are owned through raw pointers and their handlers capture this, so they must not
  // outlive the object.
  delete FAnimationTimer;
  delete FAnimationRestartDelayTimer;
}

void TcxCustomProgressBarViewInfo::Offset(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Offset(DX, DY);
  // The bitmaps need no change here: they are composed relative to BarRect or Bounds, so a move
  // only changes where they are copied to.
  for (TRect* r : {&BarRect, &ProgressBarRect, &OverloadBarRect, &PeakBarRect}) *r = BarMoved(*r, DX, DY);
}

// ---- painting ----

// The composition bitmap is exactly BarRect, in BarRect's own coordinates: nothing of the
// bar is drawn outside it, so it needs no margin around it.
void TcxCustomProgressBarViewInfo::Paint(TcxCanvas* ACanvas) {
  if (ChangedBoundsBarRect) {
    // A reversed BarRect is clamped to size 0, since a bitmap cannot have a negative extent.
    FUsualBitmap->SetSize(std::max(0, BarRect.Right - BarRect.Left), std::max(0, BarRect.Bottom - BarRect.Top));
    ChangedBoundsBarRect = false;
  }
  if (!FUsualBitmap) return;
  // A position change that moves no rectangle shows nothing new unless a caption tells it: the
  // bar is not composed again. The last composition is still copied, since the window may
  // have been uncovered or erased since it was drawn.
  const bool compose = ChangedBounds || (AnimationControl && AnimationControl->DoubleBuffered()) || !GetText().empty();
  if (UseSkins && Painter) {
    // The skinned bitmap is created on the first composition, so without one there is nothing to
    // copy, whatever compose says. This route returns before the edit background is drawn because
    // its bitmap covers the whole of Bounds.
    if (compose || !FPainterBitmap)
      PaintSkinned(ACanvas);
    else
      BitBlt(ACanvas->Handle(), Bounds.Left, Bounds.Top, FPainterBitmap->Width(), FPainterBitmap->Height(),
             FPainterBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  // A transparent cell skips this, so the pixels its host drew stay on the canvas for
  // CopyUnderneath to pick up.
  if (!NativeStyle && (!IsInplace || !FPropTransparent))
    cxEditUtils::DrawEditBackgroundWithButtons(ACanvas, this, true);
  if (compose)
    PaintProgressBar(ACanvas);
  else
    BitBlt(ACanvas->Handle(), BarRect.Left, BarRect.Top, FUsualBitmap->Width(), FUsualBitmap->Height(),
           FUsualBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TcxCustomProgressBarViewInfo::PaintProgressBar(TcxCanvas* ACanvas) {
  const Integer w = BarRect.Right - BarRect.Left, h = BarRect.Bottom - BarRect.Top;
  if (w <= 0 || h <= 0) return;
  // The final copy takes w by h pixels from this bitmap, so its size is checked here again and
  // does not rest on ChangedBoundsBarRect alone.
  if (FUsualBitmap->Width() != w || FUsualBitmap->Height() != h) FUsualBitmap->SetSize(w, h);
  TcxCanvas* c = FUsualBitmap->cxCanvas();
  HDC dc = c->Handle();
  const Integer dx = -BarRect.Left, dy = -BarRect.Top;
  auto local = [&](const TRect& R) { return BarMoved(R, dx, dy); };
  const bool horizontal = FOrientation == cxorHorizontal;
  const bool animation = BarIsAnimationStyle(FBarStyle);

  // The bar's background.
  if (FPropTransparent)
    CopyUnderneath(ACanvas, c, BarRect);
  else
    BarFill(dc, TRect{0, 0, w, h}, BackgroundColor());
  if (NativeStyle && !IsInplace && !FPropTransparent)
    if (HTHEME theme = zqThemeManager::GetThemeHandle(totProgress))
      zqUxTheme::CallDrawThemeBackground(theme, dc, horizontal ? 1 : 2, 1, TRect{0, 0, w, h}, nullptr);
  // Everything clipped from here to RestoreDC, including the LED gaps that DrawBarContent
  // excludes, is undone in one go. Without that the peak mark and the caption would be cut to the
  // filled part, and the clip would carry over to the next paint.
  const int saved = SaveDC(dc);
  // Native animated bars keep within the themed frame's rounded corners.
  if (animation && NativeStyle) {
    // ExtSelectClipRgn works on a copy of the region, so the handle can be deleted at once.
    HRGN round = CreateRoundRectRgn(0, 0, w, h, 4, 4);
    ExtSelectClipRgn(dc, round, RGN_AND);
    DeleteObject(round);
  }
  if (animation && !FPropTransparent) DrawGlossyBar(c, TRect{0, 0, w, h}, BackgroundColor(), false);

  // The drawing area and its clip.
  const TRect filled = FRealShowOverload ? BarUnion(ProgressBarRect, OverloadBarRect) : ProgressBarRect;
  // The area is what gets painted and the clip is what may show. They differ only for a marquee,
  // whose block keeps its full shape while sliding past the end of the filled part.
  TRect area = filled, clip = filled;
  if (FMarquee && !IsInplace) {
    // The running block is drawn whole and shows through the bar's area; the LEDs stay in place.
    area = horizontal ? BarMoved(AnimationBarRect, FAnimationPosition, 0)
                      : BarMoved(AnimationBarRect, 0, FAnimationPosition);
    // When the block lies wholly outside the filled part the intersection is empty, the clip
    // closes and nothing of the bar content shows.
    clip = BarIntersect(area, filled);
  }
  const TRect localClip = local(clip);
  if (animation && NativeStyle) {
    // Cut along the bar's length only: across, the rounded frame bounds it.
    if (horizontal)
      IntersectClipRect(dc, localClip.Left, 0, localClip.Right, h);
    else
      IntersectClipRect(dc, 0, localClip.Top, w, localClip.Bottom);
  } else {
    IntersectClipRect(dc, localClip.Left, localClip.Top, localClip.Right, localClip.Bottom);
  }
  // The third argument stays the filled part even for a marquee, because the LED grid is counted
  // from it and would otherwise travel with the block.
  DrawBarContent(c, local(area), local(filled));
  RestoreDC(dc, saved);

  // Drawn after the clip is restored, as the peak may lie beyond the filled part. Animated styles
  // show no peak.
  if (FRealShowPeak && !animation) BarFill(dc, local(PeakBarRect), FPeakColor);
  DrawText(c);
  BitBlt(ACanvas->Handle(), BarRect.Left, BarRect.Top, w, h, dc, 0, 0, SRCCOPY);
}

// Fills the clipped drawing area in the bar style, with the LED gaps cut out.
void TcxCustomProgressBarViewInfo::DrawBarContent(TcxCanvas* ACanvas, const TRect& AArea, const TRect& ALedArea) {
  HDC dc = ACanvas->Handle();
  const Integer dx = -BarRect.Left, dy = -BarRect.Top;
  auto local = [&](const TRect& R) { return BarMoved(R, dx, dy); };
  const bool horizontal = FOrientation == cxorHorizontal;
  const bool leds = BarIsLedStyle(FBarStyle);
  TRect progress = local(ProgressBarRect), overload = local(OverloadBarRect);
  // The step is one LED plus its 2 pixel gap. It is used as a divisor below, so LedStep must not
  // return 0 for an LED style.
  const Integer step = leds ? LedStep() : 0;
  if (leds && FRealShowOverload) {
    // The normal part holds whole LEDs; the overload part takes what is left.
    const Integer length = horizontal ? progress.Right - progress.Left : progress.Bottom - progress.Top;
    // With a step of 8 and a normal part 20 long, the rest is 4: the normal part shrinks to 16 and
    // the overload part starts 4 pixels earlier, so no LED has two colours. A vertical bar fills
    // upwards, so there the border between the parts moves down.
    const Integer rest = length % step;
    if (horizontal) {
      progress.Right -= rest;
      overload.Left -= rest;
    } else {
      progress.Top += rest;
      overload.Bottom += rest;
    }
  }
  std::vector<TRect> cells;
  if (leds) {
    const Integer length = horizontal ? ALedArea.Right - ALedArea.Left : ALedArea.Bottom - ALedArea.Top;
    // Gaps are cut out of the clip before anything is painted, so the fills below can run straight
    // across. With a step of 8 and a length of 20 the gaps are at 6 to 8 and 14 to 16, and the
    // cells at 0 to 6 and 8 to 14.
    for (Integer i = 1; i <= length / step; ++i) {
      if (horizontal) {
        const Integer x = ALedArea.Left + i * step;
        ExcludeClipRect(dc, x - 2, ALedArea.Top, x, ALedArea.Bottom);
        cells.push_back(TRect{x - step, ALedArea.Top, x - 2, ALedArea.Bottom});
      } else {
        // Vertical bars count from the bottom, so the gap sits at the upper end of each LED.
        const Integer y = ALedArea.Bottom - i * step;
        ExcludeClipRect(dc, ALedArea.Left, y, ALedArea.Right, y + 2);
        cells.push_back(TRect{ALedArea.Left, y + 2, ALedArea.Right, y + step});
      }
    }
    const Integer whole = Integer(cells.size()) * step;
    // What is left after the whole steps becomes a shorter last cell without a gap: 16 to 20 in a
    // length of 20 with a step of 8.
    if (whole < length)
      cells.push_back(horizontal ? TRect{ALedArea.Left + whole, ALedArea.Top, ALedArea.Right, ALedArea.Bottom}
                                 : TRect{ALedArea.Left, ALedArea.Top, ALedArea.Right, ALedArea.Bottom - whole});
  }
  const TRect bar = local(BarRect);
  switch (FBarStyle) {
    case cxbsSolid:
    case cxbsLEDs:
      // With native style the solid and LED styles go on to the themed chunk below and their
      // colours are not used.
      if (!NativeStyle) {
        BarFill(dc, progress, FBeginColor);
        if (FRealShowOverload) BarFill(dc, overload, FOverloadBeginColor);
        break;
      }
      [[fallthrough]];
    case cxbsGradient:
    case cxbsGradientLEDs:
      if (NativeStyle) {
        DrawNativeChunk(dc, progress);
      } else {
        // Colours belong to positions on the whole bar; the clip shows the filled part.
        if (horizontal)
          BarGradient(dc, bar, FBeginColor, true, FEndColor);
        else
          BarGradient(dc, bar, FEndColor, false, FBeginColor);
        // The overload gradient is painted over the normal one and runs from the threshold to the
        // end of the bar, so its colours also keep their place as the position grows.
        if (FRealShowOverload) {
          if (horizontal)
            BarGradient(dc, TRect{overload.Left, bar.Top, bar.Right, bar.Bottom}, FOverloadBeginColor, true,
                        FOverloadEndColor);
          else
            BarGradient(dc, TRect{bar.Left, bar.Top, bar.Right, overload.Bottom}, FOverloadEndColor, false,
                        FOverloadBeginColor);
        }
      }
      break;
    case cxbsBitmap:
    case cxbsBitmapLEDs:
      if (FForegroundImage && !FForegroundImage->Empty()) {
        // Tiled as a brush is, from the composition's origin, so a running block does not drag the pattern.
        const Integer iw = FForegroundImage->Width(), ih = FForegroundImage->Height();
        // Rounds down to a multiple of the tile size, for negative starts too. With a size of 8, a
        // start of 10 gives 8 and a start of -5 gives -8; a plain remainder would give 0 for -5
        // and leave a strip untiled.
        auto tileStart = [](Integer AFrom, Integer ASize) { return AFrom - ((AFrom % ASize) + ASize) % ASize; };
        for (Integer y = tileStart(AArea.Top, ih); y < AArea.Bottom; y += ih)
          for (Integer x = tileStart(AArea.Left, iw); x < AArea.Right; x += iw)
            ACanvas->Canvas()->Draw(x, y, FForegroundImage.get());
      }
      break;
    case cxbsAnimation:
    case cxbsAnimationLEDs:
      // A designed marquee does not run: no block is drawn.
      if (!(FMarquee && IsDesigning)) DrawGlossyBar(ACanvas, AArea, FBeginColor, true);
      // The highlight reads back the pixels of the glossy bar just drawn, so it must come second.
      // If the bar should animate but does not yet, painting starts the timer and the highlight
      // appears in a later paint. For a marquee the glossy bar itself is the moving block.
      if (!FMarquee) {
        if (IsAnimating())
          DrawMovingHighlight(ACanvas, AArea);
        else if (ShouldAnimate())
          RestartAnimation();
      }
      if (IsAnimating() && !ShouldAnimate()) StopAnimation();
      break;
  }
  // Bevels come last so that the fill does not cover them: one around the whole area for the plain
  // styles, one around each cell for the LED styles.
  if (FBarStyle == cxbsSolid || FBarStyle == cxbsGradient) DrawBevel(ACanvas, AArea);
  if (leds)
    for (const TRect& cell : cells) DrawBevel(ACanvas, cell);
}

// The themed chunk is rendered once into a one-pixel slice across the bar and stretched
// along the filled part; the slice is rendered again only when its size changes.
void TcxCustomProgressBarViewInfo::DrawNativeChunk(HDC DC, const TRect& AProgress) {
  if (BarIsEmpty(AProgress)) return;
  const bool horizontal = FOrientation == cxorHorizontal;
  const Integer w = horizontal ? 1 : AProgress.Right - AProgress.Left;
  const Integer h = horizontal ? AProgress.Bottom - AProgress.Top : 1;
  // The slice is 1 by the bar's height, or its width by 1 when vertical, so a change of position
  // alone reuses it and only the stretch differs.
  if (!FNativeBitmap || FNativeBitmap->Width() != w || FNativeBitmap->Height() != h) {
    HTHEME theme = zqThemeManager::GetThemeHandle(totProgress);
    // Without a theme handle no slice can be rendered, and the chunk is left undrawn.
    if (!theme) return;
    if (!FNativeBitmap) FNativeBitmap = std::make_unique<TBitmap>();
    FNativeBitmap->SetSize(w, h);
    // Started 4 pixels before the slice, so the slice is cut from inside the chunk, past its edge.
    const TRect slice{0, 0, w, h};
    const TRect drawn = horizontal ? TRect{-4, 0, w, h} : TRect{0, 0, w, h + 4};
    zqUxTheme::CallDrawThemeBackground(theme, FNativeBitmap->Canvas()->Handle(), horizontal ? 3 : 4, 1, drawn, &slice);
  }
  StretchBlt(DC, AProgress.Left, AProgress.Top, AProgress.Right - AProgress.Left, AProgress.Bottom - AProgress.Top,
             FNativeBitmap->Canvas()->Handle(), 0, 0, w, h, SRCCOPY);
}

void TcxCustomProgressBarViewInfo::DrawBevel(TcxCanvas* ACanvas, const TRect& R) {
  if (FBarBevelOuter == cxbvNone || BarIsEmpty(R)) return;
  RECT r = R;
  // Any bevel other than cxbvNone and cxbvLowered is drawn raised.
  DrawEdge(ACanvas->Handle(), &r, FBarBevelOuter == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// A bar with darker ends and a light stripe along its top (or left) side.
void TcxCustomProgressBarViewInfo::DrawGlossyBar(TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AThick) {
  if (BarIsEmpty(R)) return;
  HDC dc = ACanvas->Handle();
  const TColor c = ColorToRGB(AColor);
  const TColor light1 = zqOffice11::MixColorWithWhite(c, 40), light2 = zqOffice11::MixColorWithWhite(c, 80);
  const TColor dark1 = zqOffice11::MixColorWithBlack(c, 90), dark2 = zqOffice11::MixColorWithBlack(c, 80);
  const bool horizontal = FOrientation == cxorHorizontal;
  double rim = AThick ? 4 : 1, edge = AThick ? 20 : 8;
  const Integer length = horizontal ? R.Right - R.Left : R.Bottom - R.Top;
  // Rim and edge shrink together so that both shaded ends fit and a third of the length keeps the
  // plain colour. A thick bar needs 3 * (4 + 20) = 72 pixels; at 36 the scale is 0.5, the rim
  // becomes 2 and the edge 10, and the ends take 24. A thin horizontal bar is not scaled.
  if (length < 3 * (rim + edge) && (!horizontal || AThick)) {
    const double scale = length / (3 * (rim + edge));
    rim *= scale;
    edge *= scale;
  }
  const Integer r = Integer(rim), e = Integer(edge);
  BarFill(dc, R, c);
  if (horizontal) {
    BarGradient(dc, TRect{R.Left, R.Top, R.Left + r, R.Bottom}, dark1, true, dark2);
    BarGradient(dc, TRect{R.Left + r, R.Top, R.Left + r + e, R.Bottom}, dark2, true, c);
    BarGradient(dc, TRect{R.Right - r - e, R.Top, R.Right - r, R.Bottom}, c, true, dark2);
    BarGradient(dc, TRect{R.Right - r, R.Top, R.Right, R.Bottom}, dark2, true, dark1);
    // Painted last because it runs over the shaded ends as well, up to 6 pixels deep or the bar's
    // thickness if that is less.
    BarGradient(dc, TRect{R.Left, R.Top, R.Right, std::min(R.Bottom, R.Top + 6)}, light1, false, light2);
  } else {
    BarGradient(dc, TRect{R.Left, R.Top, R.Right, R.Top + r}, dark1, false, dark2);
    BarGradient(dc, TRect{R.Left, R.Top + r, R.Right, R.Top + r + e}, dark2, false, c);
    BarGradient(dc, TRect{R.Left, R.Bottom - r - e, R.Right, R.Bottom - r}, c, false, dark2);
    BarGradient(dc, TRect{R.Left, R.Bottom - r, R.Right, R.Bottom}, dark2, false, dark1);
    BarGradient(dc, TRect{R.Left, R.Top, std::min(R.Right, R.Left + 6), R.Bottom}, light1, true, light2);
  }
}

// A lighter block at the animation position, brightest at its core: the glossy stripe gets
// a soft gradient towards the lighter colour, the rest of the block columns (rows on a
// vertical bar) of one colour each, lighter towards the core.
void TcxCustomProgressBarViewInfo::DrawMovingHighlight(TcxCanvas* ACanvas, const TRect& AArea) {
  HDC dc = ACanvas->Handle();
  const Integer dx = -BarRect.Left, dy = -BarRect.Top;
  const bool horizontal = FOrientation == cxorHorizontal;
  // AnimationBarRect is the block at position 0. It is shifted by the animation position first and
  // then into bitmap coordinates.
  const TRect block = BarMoved(horizontal ? BarMoved(AnimationBarRect, FAnimationPosition, 0)
                                          : BarMoved(AnimationBarRect, 0, FAnimationPosition),
                               dx, dy);
  if (BarIsEmpty(block)) return;
  const Integer half = AnimationBarLength() / 2;
  TCanvas* canvas = ACanvas->Canvas();
  // Must equal the depth of the light stripe in DrawGlossyBar, since the two regions are sampled
  // and blended differently.
  const Integer stripe = 6;
  auto lighter = [&](Integer ADistance) {
    // The 5 pixels either side of the centre keep the full highlight, and from there the value
    // rises to 40 at the block's ends. With a half length of 25, a distance of 15 gives 10 * 40 /
    // 20 = 20. A half length of 5 or less returns 0 and avoids dividing by zero.
    const Integer beyond = std::max(0, ADistance - 5);
    return half > 5 ? std::min(40, beyond * 40 / (half - 5)) : 0;
  };
  if (horizontal) {
    const Integer start = block.Left + half;
    for (Integer y = block.Top; y < std::min(block.Bottom, block.Top + stripe); ++y) {
      // Along the bar the stripe has one colour per row, so a single pixel near its start stands
      // for the row. GetPixel reports -1 for a point outside the clip, and such a row is skipped.
      const TColor c = canvas->Pixels(AArea.Left + 1, y);
      if (c == TColor(-1)) continue;
      const TColor light = zqOffice11::MixColorWithWhite(c, 60);
      // The stripe's glow reaches half a block beyond the block on both sides and ends in the
      // row's own colour, so it has no visible edge.
      BarGradient(dc, TRect{block.Left - half, y, start - 5, y + 1}, c, true, light);
      BarFill(dc, TRect{start - 5, y, start + 5, y + 1}, light);
      BarGradient(dc, TRect{start + 5, y, block.Right + half, y + 1}, light, true, c);
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, block.Left, block.Top, block.Right, block.Bottom);
    for (Integer x = block.Left; x < block.Right; ++x) {
      // Each column is sampled just below the stripe before it is overwritten, so the shaded ends
      // of the bar still show through. Columns in an LED gap are outside the clip, read as -1 and
      // are skipped.
      const TColor base = canvas->Pixels(x, block.Top + stripe);
      if (base == TColor(-1)) continue;
      BarFill(dc, TRect{x, block.Top + stripe, x + 1, block.Bottom},
              zqOffice11::MixColorWithWhite(base, 60 + lighter(std::abs(x - start))));
    }
    RestoreDC(dc, saved);
  } else {
    const Integer start = block.Top + half;
    for (Integer x = block.Left; x < std::min(block.Right, block.Left + stripe); ++x) {
      // The vertical case samples near the bottom, where the bar begins, and then works as above
      // with the axes exchanged.
      const TColor c = canvas->Pixels(x, AArea.Bottom - 2);
      if (c == TColor(-1)) continue;
      const TColor light = zqOffice11::MixColorWithWhite(c, 60);
      BarGradient(dc, TRect{x, block.Top - half, x + 1, start - 5}, c, false, light);
      BarFill(dc, TRect{x, start - 5, x + 1, start + 5}, light);
      BarGradient(dc, TRect{x, start + 5, x + 1, block.Bottom + half}, light, false, c);
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, block.Left, block.Top, block.Right, block.Bottom);
    for (Integer y = block.Top; y < block.Bottom; ++y) {
      const TColor base = canvas->Pixels(block.Left + stripe, y);
      if (base == TColor(-1)) continue;
      BarFill(dc, TRect{block.Left + stripe, y, block.Right, y + 1},
              zqOffice11::MixColorWithWhite(base, 60 + lighter(std::abs(y - start))));
    }
    RestoreDC(dc, saved);
  }
}

TRect TcxCustomProgressBarViewInfo::CaptionRect(TcxCanvas* ACanvas) {
  const String text = GetText();
  if (text.empty()) return TRect{};
  // Measuring also leaves the font selected on the canvas, and DrawText relies on that when it
  // draws the caption.
  if (Font) ACanvas->SetFont(Font);
  TSize size{ACanvas->TextWidth(text), ACanvas->TextHeight(text)};
  // Width and height are measured for horizontal text, so they are exchanged for vertical text
  // before centring.
  if (FTextOrientation == cxorVertical) std::swap(size.cx, size.cy);
  const Integer left = BarRect.Left + (BarRect.Right - BarRect.Left - size.cx) / 2;
  const Integer top = BarRect.Top + (BarRect.Bottom - BarRect.Top - size.cy) / 2;
  return TRect{left, top, left + size.cx, top + size.cy};
}

void TcxCustomProgressBarViewInfo::DrawText(TcxCanvas* ACanvas) {
  const String text = GetText();
  if (text.empty()) return;
  const bool vertical = FTextOrientation == cxorVertical;
  const TRect textRect = BarMoved(CaptionRect(ACanvas), -BarRect.Left, -BarRect.Top);
  // A clear brush keeps the text output from filling the bar behind the letters.
  ACanvas->Brush()->SetStyle(bsClear);
  const Integer w = BarRect.Right - BarRect.Left, h = BarRect.Bottom - BarRect.Top;
  const TRect progress = BarMoved(ProgressBarRect, -BarRect.Left, -BarRect.Top);
  // Unskinned bars have no painter of their own and borrow the standard one for the caption. It
  // gets the progress rectangle as well as the whole bar, in bitmap coordinates.
  TcxCustomLookAndFeelPainter* painter =
      Painter ? Painter : cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  if (!painter) return;
  painter->DrawProgressBarText(ACanvas, vertical, FSolidTextColor, text, textRect, TRect{0, 0, w, h}, progress,
                               TextColor);
}

void TcxCustomProgressBarViewInfo::PaintSkinned(TcxCanvas* ACanvas) {
  const Integer w = Bounds.Right - Bounds.Left, h = Bounds.Bottom - Bounds.Top;
  if (w <= 0 || h <= 0) return;
  if (!FPainterBitmap) FPainterBitmap = std::make_unique<TcxBitmap>(w, h, pf32bit);
  if (FPainterBitmap->Width() != w || FPainterBitmap->Height() != h) FPainterBitmap->SetSize(w, h);
  TcxCanvas* c = FPainterBitmap->cxCanvas();
  HDC dc = c->Handle();
  if (IsInplace || !AnimationControl)
    BarFill(dc, TRect{0, 0, w, h}, BackgroundColor());
  else
    CopyUnderneath(ACanvas, c, Bounds);
  const bool vertical = FOrientation == cxorVertical;
  const TRect bar = BarMoved(BarRect, -Bounds.Left, -Bounds.Top);
  const TRect border = Painter->ProgressBarBorderSize(vertical);
  const TRect chunkArea{bar.Left + border.Left, bar.Top + border.Top, bar.Right - border.Right,
                        bar.Bottom - border.Bottom};
  // The chunk is measured inside the border, not on BarRect. A ratio of 0.25 on an area 200 wide
  // gives a chunk of 50; a vertical chunk grows from the bottom, so its top moves down by 1 -
  // ratio of the height.
  const double ratio = GetFilledAmount() / GetMaxMinDiff();
  TRect chunk = chunkArea;
  if (vertical)
    chunk.Top = chunkArea.Top + Integer(std::lround((1 - ratio) * (chunkArea.Bottom - chunkArea.Top)));
  else
    chunk.Right = chunkArea.Left + Integer(std::lround(ratio * (chunkArea.Right - chunkArea.Left)));
  if (FMarquee && !IsInplace)
    chunk = BarIntersect(BarMoved(vertical ? BarMoved(AnimationBarRect, 0, FAnimationPosition)
                                           : BarMoved(AnimationBarRect, FAnimationPosition, 0),
                                  -Bounds.Left, -Bounds.Top),
                         chunkArea);
  Painter->DrawProgressBarBorder(c, bar, vertical);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, chunkArea.Left, chunkArea.Top, chunkArea.Right, chunkArea.Bottom);
  if (!BarIsEmpty(chunk)) Painter->DrawProgressBarChunk(c, chunk, vertical);
  if (FRealShowOverload && !BarIsEmpty(chunk)) {
    // The threshold is placed on the chunk area as the position is, so that only the chunk inverts.
    TRect over = chunk;
    // With a minimum of 0, a range of 100 and a threshold of 80, an area 200 wide inverts from 160
    // on. A position below the threshold leaves the rectangle empty. DSTINVERT flips pixels
    // already present, so the chunk must be drawn first.
    const double threshold = (FOverloadValue - FMin) / GetMaxMinDiff();
    if (vertical)
      over.Bottom = chunkArea.Top + Integer(std::lround((1 - threshold) * (chunkArea.Bottom - chunkArea.Top)));
    else
      over.Left = chunkArea.Left + Integer(std::lround(threshold * (chunkArea.Right - chunkArea.Left)));
    if (!BarIsEmpty(over)) PatBlt(dc, over.Left, over.Top, over.Right - over.Left, over.Bottom - over.Top, DSTINVERT);
  }
  RestoreDC(dc, saved);
  // Follows RestoreDC, so the caption is not cut to the chunk area.
  DrawText(c);
  BitBlt(ACanvas->Handle(), Bounds.Left, Bounds.Top, w, h, dc, 0, 0, SRCCOPY);
}

// What lies under R (control coordinates) into the composition bitmap ATarget: a stand-alone
// bar paints its parent there, a cell takes the pixels its host drew on the canvas.
void TcxCustomProgressBarViewInfo::CopyUnderneath(TcxCanvas* ACanvas, TcxCanvas* ATarget, const TRect& R) {
  // Painting the parent needs a parent and an allocated window handle; lacking either, a
  // stand-alone bar falls back to the canvas pixels as a cell does.
  if (!IsInplace && AnimationControl && AnimationControl->Parent() && AnimationControl->HandleAllocated())
    cxGraphics::PaintParentUnderControlAt(AnimationControl, ATarget, R, false, TPoint{R.Left, R.Top});
  else
    BitBlt(ATarget->Handle(), 0, 0, R.Right - R.Left, R.Bottom - R.Top, ACanvas->Handle(), R.Left, R.Top, SRCCOPY);
}

// ---- animation ----

bool TcxCustomProgressBarViewInfo::ShouldAnimate() {
  // RestartAnimation, AnimationStep and DrawBarContent all ask this one test, so a new condition
  // for running belongs here.
  return (BarIsAnimationStyle(FBarStyle) || FMarquee) && FAnimationSpeed > 0 && CanAnimate && !IsDesigning;
}

void TcxCustomProgressBarViewInfo::SetAnimationPath(TcxProgressBarAnimationPath Value) {
  if (FAnimationPath == Value) return;
  FAnimationPath = Value;
  RestartAnimation();
}

void TcxCustomProgressBarViewInfo::SetAnimationSpeed(Cardinal Value) {
  if (FAnimationSpeed == Value) return;
  const Cardinal old = FAnimationSpeed;
  FAnimationSpeed = Value;
  // With a timer present a new speed needs no restart: AnimationStep reads FAnimationSpeed each
  // time, and the block keeps its place. Only leaving speed 0 starts from the beginning.
  if (FAnimationTimer) {
    if (Value == 0) StopAnimation();
  } else if (old == 0) {
    RestartAnimation();
  }
}

void TcxCustomProgressBarViewInfo::SetMarquee(bool Value) {
  if (FMarquee == Value) return;
  FMarquee = Value;
  RestartAnimation();
}

void TcxCustomProgressBarViewInfo::SetOrientation(TcxProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  RestartAnimation();
}

void TcxCustomProgressBarViewInfo::SetBarStyle(TcxProgressBarBarStyle Value) {
  if (FBarStyle == Value) return;
  FBarStyle = Value;
  RestartAnimation();
}

void TcxCustomProgressBarViewInfo::StopAnimation() {
  // Deletes the step timer, so it must not be called from AnimationStep, which runs inside that
  // timer's event.
  delete FAnimationTimer;
  FAnimationTimer = nullptr;
}

void TcxCustomProgressBarViewInfo::ResetAnimationBlock() {
  const Integer half = AnimationBarLength() / 2;
  // The position is the block's centre, measured from the start of the bar. With a block 40 long,
  // a cycle starts at -20, just out of sight, and the other path at 20, just inside.
  Integer offset = FAnimationPath == cxapCycle ? -half : half;
  if (FOrientation == cxorVertical) {
    // Vertical bars run upwards from the bottom, so offset and direction change sign. At a height
    // of 100 and a half length of 20 the cycle starts at 120 and the other path at 80.
    offset = -offset;
    FAnimationDirection = -AnimationStartDirection();
    offset += Bounds.Bottom - Bounds.Top;
  } else {
    FAnimationDirection = AnimationStartDirection();
  }
  FAnimationPosition = offset;
}

void TcxCustomProgressBarViewInfo::RestartAnimation() {
  // The old timer goes first, so there is at most one, and it stays stopped if the bar should no
  // longer animate.
  StopAnimation();
  if (!ShouldAnimate()) return;
  FAnimationTimer = new TcxTimer(nullptr);
  FAnimationTimer->SetInterval(30);
  FAnimationTimer->SetOnTimer([this](TObject*) { AnimationStep(); });
  ResetAnimationBlock();
}

// Gives the end of the filled part relative to the bar's start, matching the position's scale.
// With 30 filled out of 120, a width of 200 gives 50, and a height of 100 gives 75 because a
// vertical bar fills from the bottom.
Integer TcxCustomProgressBarViewInfo::FilledEnd() {
  if (FOrientation == cxorHorizontal)
    return Integer(std::lround((Bounds.Right - Bounds.Left) * GetFilledAmount() / GetMaxMinDiff()));
  const Integer height = Bounds.Bottom - Bounds.Top;
  return height - Integer(std::lround(height * GetFilledAmount() / GetMaxMinDiff()));
}

void TcxCustomProgressBarViewInfo::StartPause() {
  // This runs from the step timer's event, not the pause timer's, so the previous pause timer can
  // be deleted here. A delay of 0 means no pause at all.
  delete FAnimationRestartDelayTimer;
  FAnimationRestartDelayTimer = nullptr;
  if (FAnimationRestartDelay == 0) return;
  FAnimationRestartDelayTimer = new TcxTimer(nullptr);
  FAnimationRestartDelayTimer->SetInterval(FAnimationRestartDelay);
  FAnimationRestartDelayTimer->SetOnTimer([this](TObject*) {
    // A timer is not freed inside its own event: it stops now and goes at the next pause or with the bar.
    FAnimationPaused = false;
    FAnimationRestartDelayTimer->SetEnabled(false);
  });
  FAnimationPaused = true;
}

void TcxCustomProgressBarViewInfo::AnimationStep() {
  if (!ShouldAnimate()) {
    // Not freed here: the step timer stops and goes with the next restart or the bar.
    if (FAnimationTimer) FAnimationTimer->SetEnabled(false);
    return;
  }
  // The step timer keeps ticking during a pause; the steps are merely ignored until the pause
  // timer clears the flag.
  if (FAnimationPaused) return;
  const Integer half = AnimationBarLength() / 2;
  const Integer filledEnd = FilledEnd();
  const bool vertical = FOrientation == cxorVertical;
  const Integer startEnd = vertical ? Bounds.Bottom - Bounds.Top : 0;
  // The speed is unsigned, so it is converted before being multiplied by a direction that can be
  // negative. A speed of 5 moves the block 10 pixels per step.
  FAnimationPosition += 2 * Integer(FAnimationSpeed) * FAnimationDirection;
  // Towards the filled end: right on a horizontal bar, up on a vertical one.
  const bool towardsFilled = vertical ? FAnimationDirection < 0 : FAnimationDirection > 0;
  if (FAnimationPath == cxapCycle) {
    // A cycle ends only when the trailing edge has left the filled part: with a filled end of 100
    // and a half length of 20, once the centre is beyond 120.
    const bool past = vertical ? FAnimationPosition < filledEnd - half : FAnimationPosition > filledEnd + half;
    if (towardsFilled && past) {
      ResetAnimationBlock();
      StartPause();
    }
  } else {
    // Here the leading edge decides. With a filled end of 100 and a half length of 20, a centre of
    // 82 puts that edge at 102, so the direction turns round and later steps test the other edge
    // against the start.
    const Integer farEdge = FAnimationPosition + half * FAnimationDirection;
    const Integer target = towardsFilled ? filledEnd : startEnd;
    const bool passed = FAnimationDirection > 0 ? farEdge > target : farEdge < target;
    if (passed) {
      FAnimationPosition -= FAnimationDirection;
      FAnimationDirection = -FAnimationDirection;
      StartPause();
    }
  }
  // The block moved: the next paint composes the bar again.
  ChangedBounds = true;
  if (AnimationControl) AnimationControl->Invalidate();
}
