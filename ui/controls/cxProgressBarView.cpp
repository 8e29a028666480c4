// The progress bar's layout and caption: the settings copied into the view
// info, the bar, fill, overload, peak and animation rectangles.

#include <algorithm>
#include <cmath>

#include "core/NumConv.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqThemeManager.h"

// Turns a progress bar's settings and edit value into the rectangles and flags kept in its view
// info. EditValueToDrawValue stores the position first. Calculate then copies the settings in,
// lays out the bar area and the fill, cuts the overload part off the fill, places the peak mark
// and the caption, and records whether the layout moved. The order matters, because
// ApplyPropertiesToViewInfo reads the stored position to raise the peak. Bar, overload and peak
// lengths come from LengthOf, which scales a value between FMin and FMax to pixels.
QV_CLASS_IMPL(TcxCustomProgressBarViewData, TcxCustomEditViewData)

namespace cxProgressBarLayout {

TRect BarShrunk(const TRect& R, Integer L, Integer T, Integer Rt, Integer B) {
  return TRect{R.Left + L, R.Top + T, R.Right - Rt, R.Bottom - B};
}

bool BarSameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

}  // namespace cxProgressBarLayout

using namespace cxProgressBarLayout;

// ---- caption and amounts ----

double TcxCustomProgressBarViewInfo::GetMaxMinDiff() {
  // An empty range (Min equal to Max) counts as 1, because GetPercentDone and LengthOf divide by
  // this result.
  const double range = FMax - FMin;
  return range == 0 ? 1 : range;
}

double TcxCustomProgressBarViewInfo::GetFilledAmount() { return FMarquee ? FMax : FPosition - FMin; }

Integer TcxCustomProgressBarViewInfo::GetPercentDone() {
  // With Min 20, Max 70 and position 45 this is 25 * 100 / 50 = 50. The cap at 100 also covers a
  // marquee, whose filled amount is FMax without FMin taken off: 50 to 100 would give 200.
  const double percent = std::round(GetFilledAmount() * 100 / GetMaxMinDiff());
  return Integer(std::min(percent, 100.0));
}

Integer TcxCustomProgressBarViewInfo::LengthOf(double AValue, Integer ALength) {
  // Rounds to the nearest pixel: value 50 in 0 to 200 over 120 pixels gives 30. The result is not
  // limited to 0..ALength, so a value outside the range needs clamping by the caller, as Calculate
  // does for the position.
  return Integer(std::lround((AValue - FMin) * ALength / GetMaxMinDiff()));
}

String TcxCustomProgressBarViewInfo::GetText() {
  if (!FShowText) return String();
  // A marquee has no meaningful position, so it shows the fixed text whatever the text style is.
  if (FMarquee) return FText;
  switch (FShowTextStyle) {
    case cxtsPercent: return IntToStr(GetPercentDone()) + u" %";
    case cxtsPosition: return FloatToStr(FPosition);
    case cxtsText: return FText;
  }
  return String();
}

// The length of one LED plus its gap, taken from the bar's thickness: 18 pixels thick gives 12 + 2
// = 14. A bitmap narrower than that shortens the step to its own size, so a 10-pixel image gives
// 10. It reads ProgressBarRect and FForegroundImage, so both must be up to date before it is
// called.
Integer TcxCustomProgressBarViewInfo::LedStep() {
  const TRect& r = ProgressBarRect;
  const bool horizontal = FOrientation == cxorHorizontal;
  Integer step = Integer(std::lround(2.0 * (horizontal ? r.Bottom - r.Top : r.Right - r.Left) / 3)) + 2;
  if (FBarStyle == cxbsBitmapLEDs && FForegroundImage && !FForegroundImage->Empty()) {
    const Integer size = horizontal ? FForegroundImage->Width() : FForegroundImage->Height();
    if (size > 0 && size < step) step = size;
  }
  // At least one pixel of LED beside each 2-pixel gap, however thin the bar or its picture.
  return std::max(step, 3);
}

// ---- TcxCustomProgressBarViewData ----

void TcxCustomProgressBarViewData::ApplyPropertiesToViewInfo(TcxCustomProgressBarViewInfo* AViewInfo) {
  // Copies the settings for one layout. FMin and FMax are set before the peak is worked out, since
  // the peak is clamped to them. FPosition is not copied here; it must already hold the value
  // EditValueToDrawValue gave it.
  TcxCustomProgressBarProperties* p = Properties();
  AViewInfo->SetAnimationPath(p->AnimationPath());
  AViewInfo->FAnimationRestartDelay = p->AnimationRestartDelay();
  AViewInfo->SetAnimationSpeed(Cardinal(p->AnimationSpeed()));
  AViewInfo->FBeginColor = ColorToRGB(p->BeginColor());
  AViewInfo->FEndColor = ColorToRGB(p->EndColor());
  AViewInfo->FBarBevelOuter = p->BarBevelOuter();
  AViewInfo->SetMarquee(p->Marquee());
  AViewInfo->FMin = p->Min();
  AViewInfo->FMax = p->Max();
  AViewInfo->SetOrientation(p->Orientation());
  AViewInfo->FShowText = p->ShowText();
  AViewInfo->FShowTextStyle = p->ShowTextStyle();
  AViewInfo->FText = p->Text();
  AViewInfo->FTextOrientation = p->TextOrientation();
  AViewInfo->FSolidTextColor = p->SolidTextColor();
  AViewInfo->SetBarStyle(p->BarStyle());
  AViewInfo->BorderWidth = p->BorderWidth();
  AViewInfo->FOverloadValue = p->OverloadValue();
  AViewInfo->FOverloadBeginColor = ColorToRGB(p->OverloadBeginColor());
  AViewInfo->FOverloadEndColor = ColorToRGB(p->OverloadEndColor());
  AViewInfo->FShowOverload = p->ShowOverload();
  // The marker keeps the highest position shown since PeakValue was set.
  const double peak =
      std::max(std::min(std::max(p->PeakValue(), AViewInfo->FMin), AViewInfo->FMax), AViewInfo->FPosition);
  // With range 0 to 100, PeakValue 40 and position 65, the peak becomes 65 and is passed back to
  // the properties. Without that, a later drop to 30 would find the old 40 again and the marker
  // would fall.
  if (peak > p->PeakValue()) p->RaisePeakValue(peak);
  AViewInfo->FPeakValue = peak;
  AViewInfo->FPeakColor = ColorToRGB(p->PeakColor());
  AViewInfo->FPeakSize = p->PeakSize();
  AViewInfo->FShowPeak = p->ShowPeak();
  // In a cell the view info's own Transparent decides. A stand-alone bar asks its edit, and
  // without an edit it counts as opaque.
  AViewInfo->FPropTransparent = IsInplace() ? AViewInfo->Transparent : (Edit() && Edit()->IsOwnBackgroundTransparent());
}

void TcxCustomProgressBarViewData::EditValueToDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                        TcxCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  Variant display;
  // A preview has no real value to show, so it is drawn with a sample position of 30.
  Properties()->PrepareDisplayValue(PreviewMode ? Variant(Integer(30)) : AEditValue, display, false);
  viewInfo->FPosition = display.AsDouble();
  Properties()->ClampPosition(viewInfo);
  // Cleared because the caption is not laid out yet; CalculateTextRects sets the rectangle again
  // when the focus ring is wanted.
  viewInfo->FocusRect = TRect{};
}

// The text rectangle is the caption's; a focused stand-alone bar with a caption rings it. Both
// are laid out with the rest, once the caption of the settings in force and BarRect are known.
void TcxCustomProgressBarViewData::CalculateTextRects(TcxCanvas* ACanvas, TcxCustomProgressBarViewInfo* AViewInfo) {
  TRect t;
  // Without a canvas the caption is measured on the shared screen canvas. In both branches the
  // state is saved and restored around CaptionRect, so what it selects for measuring does not stay
  // behind for the canvas's other users.
  if (ACanvas) {
    ACanvas->SaveState();
    t = AViewInfo->CaptionRect(ACanvas);
    ACanvas->RestoreState();
  } else {
    TcxScreenCanvas* screen = cxGraphics::GetSharedScreenCanvas();
    screen->SaveState();
    t = AViewInfo->CaptionRect(screen);
    screen->RestoreState();
    screen->Dormant();
  }
  AViewInfo->TextRect = t;
  AViewInfo->FocusRect = !IsInplace() && Focused && !cxGeometry::IsRectEmpty(t)
                             ? TRect{t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1}
                             : TRect{};
}

namespace {

// The overload part at the progress's far end, cut off the progress.
TRect CutOverload(TcxCustomProgressBarViewInfo& vi, const TRect& area, bool horizontal, TRect& progress) {
  if (horizontal) {
    // For a 200-pixel area, range 0 to 100, overload value 80 and position 90, the progress ends
    // at 180 and the cut is at 160: the overload takes 160..180 and the progress keeps 0..160. The
    // overload rectangle is built before progress.Right is moved, as it needs the old end.
    const Integer x = std::min(area.Left + vi.LengthOf(vi.FOverloadValue, area.Right - area.Left), progress.Right);
    const TRect overload{x, progress.Top, std::min(progress.Right, area.Right), progress.Bottom};
    progress.Right = x;
    return overload;
  }
  // A vertical bar grows upwards, so lengths are taken off area.Bottom and the overload lies above
  // the cut. The same numbers give an overload of 20..40 and a progress of 40..200.
  const Integer y = std::max(area.Bottom - vi.LengthOf(vi.FOverloadValue, area.Bottom - area.Top), area.Top);
  const TRect overload{progress.Left, progress.Top, progress.Right, std::max(y, progress.Top)};
  progress.Top = std::max(y, progress.Top);
  return overload;
}

// The peak mark, kept inside the area.
TRect PeakRect(TcxCustomProgressBarViewInfo& vi, const TRect& area, bool horizontal, const TRect& progress) {
  if (horizontal) {
    // The mark starts at the peak value and is pulled back when it would stick out: in a 200-pixel
    // area with size 3, a peak at the maximum gives 197..200. From progress only the sides across
    // the bar are used, so CutOverload may have shortened it already.
    const Integer x =
        std::min(area.Left + vi.LengthOf(vi.FPeakValue, area.Right - area.Left), area.Right - vi.FPeakSize);
    return TRect{x, progress.Top, x + vi.FPeakSize, progress.Bottom};
  }
  const Integer y = std::max(area.Bottom - vi.LengthOf(vi.FPeakValue, area.Bottom - area.Top), area.Top + vi.FPeakSize);
  return TRect{progress.Left, y - vi.FPeakSize, progress.Right, y};
}

// The foreground image is prepared again only when it changed; a transparent
// one is flattened onto the background colour once here.
// Settings shared by several bars, and a new background colour, prepare it again too.
void PrepareForegroundImage(TcxCustomProgressBarProperties& properties, TcxCustomProgressBarViewInfo& vi) {
  const TColor background = ColorToRGB(vi.BackgroundColor());
  // Bars that share one properties object also share its changed flag, and the first bar to
  // prepare clears it. The version kept in each view info tells the others that their copy is old.
  // The background counts only for a transparent image, because only that one has the colour
  // painted into it.
  const bool current = vi.PreparedImageVersion == properties.ForegroundImageVersion() &&
                       (!properties.TransparentImage() || vi.PreparedImageBackground == background);
  if (!properties.ChangedForegroundImage() && vi.FForegroundImage && !vi.FForegroundImage->Empty() && current) return;
  properties.SetChangedForegroundImage(false);
  vi.PreparedImageVersion = properties.ForegroundImageVersion();
  vi.PreparedImageBackground = background;
  if (!properties.HasForegroundImage() || properties.ForegroundImage()->Empty()) {
    vi.FForegroundImage.reset();
    return;
  }
  TBitmap* source = properties.ForegroundImage();
  vi.FForegroundImage = std::make_unique<TBitmap>();
  // Works on a copy, so switching on transparency further down leaves the bitmap owned by the
  // properties unchanged.
  vi.FForegroundImage->Assign(source);
  if (!properties.TransparentImage()) return;
  auto flat = std::make_unique<TBitmap>(source->Width(), source->Height());
  flat->Canvas()->Brush()->SetColor(vi.BackgroundColor());
  flat->Canvas()->FillRect(TRect{0, 0, source->Width(), source->Height()});
  vi.FForegroundImage->SetTransparent(true);
  // The transparent copy is drawn over the filled background first and replaced by the result
  // afterwards; the move destroys the copy, so it has to come last.
  flat->Canvas()->Draw(0, 0, vi.FForegroundImage.get());
  vi.FForegroundImage = std::move(flat);
}

}  // namespace

void TcxCustomProgressBarViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                             TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                             TcxMouseButton AButton, const TPoint& P) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  // MaxInt marks a side without a limit. There is no bar to place then, and the rectangles of the
  // previous layout stay as they are.
  if (ABounds.Right == MaxInt || ABounds.Bottom == MaxInt) return;
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  vi->Font = Style()->GetVisibleFont();
  ApplyPropertiesToViewInfo(vi);
  const bool native = cxContainer::ShouldUseThemes(NativeStyle, totProgress);
  const Integer bw = vi->BorderWidth;
  TRect barRect, area;
  if (!native) {
    barRect = IsInplace() ? vi->Bounds : vi->BorderRect;
    area = BarShrunk(vi->BorderRect, bw, bw, bw, bw);
    vi->NativeStyle = false;
  } else {
    // Themed bars get an extra inset besides the border width. A stand-alone bar with BorderWidth
    // 1 and bounds 0,0,100,20 gets the area 4,4,97,17; the animation styles use one extra pixel on
    // each side instead.
    barRect = vi->Bounds;
    if (IsInplace())
      area = BarShrunk(vi->Bounds, bw + 2, bw + 2, bw + 2, bw + 2);
    else if (vi->FBarStyle == cxbsAnimation || vi->FBarStyle == cxbsAnimationLEDs)
      area = BarShrunk(vi->Bounds, bw + 1, bw + 1, bw + 1, bw + 1);
    else
      area = BarShrunk(vi->Bounds, bw + 3, bw + 3, bw + 2, bw + 2);
    vi->NativeStyle = true;
  }
  const bool horizontal = vi->FOrientation == cxorHorizontal;
  const Integer width = area.Right - area.Left, height = area.Bottom - area.Top;
  // A marquee keeps the whole area as its progress. Otherwise the position's length is held
  // between nothing and the full area, from the left or from the bottom.
  TRect progress = area;
  if (!vi->FMarquee) {
    if (horizontal)
      progress.Right = std::min(area.Right, area.Left + std::max(0, vi->LengthOf(vi->FPosition, width)));
    else
      progress.Top = std::max(area.Top, area.Bottom - std::max(0, vi->LengthOf(vi->FPosition, height)));
  }
  // The overload part needs a position that has reached the overload value, and it is left out for
  // themed bars and marquees.
  vi->FRealShowOverload = !vi->FMarquee && vi->FShowOverload && !native && vi->FOverloadValue <= vi->FPosition;
  const TRect overload = vi->FRealShowOverload ? CutOverload(*vi, area, horizontal, progress) : TRect{};
  vi->FRealShowPeak = vi->FShowPeak && !vi->FMarquee;
  const TRect peak = vi->FRealShowPeak ? PeakRect(*vi, area, horizontal, progress) : TRect{};
  TcxCustomProgressBarProperties* properties = Properties();
  PrepareForegroundImage(*properties, *vi);
  vi->HasForegroundImage = vi->FForegroundImage != nullptr;
  const Integer half = vi->AnimationBarLength() / 2;
  // The animation bar starts centred on the leading edge, half of it outside: a length of 40 spans
  // area.Left - 20 to area.Left + 20.
  vi->AnimationBarRect = horizontal ? TRect{area.Left - half, area.Top, area.Left + half, area.Bottom}
                                    : TRect{area.Left, vi->Bounds.Top - half, area.Right, vi->Bounds.Top + half};
  if (!IsInplace()) vi->DrawSelectionBar = false;
  const bool onlyPosition = properties->ChangedPosition() && !AIsMouseEvent;
  // Small changes of position often round to the same pixels: in 200 pixels for 0 to 10000, both
  // 5000 and 5010 give 100. ChangedBounds can then stay false. Overload and peak are compared only
  // while shown, since their rectangles are empty otherwise.
  const bool same = BarSameRect(progress, vi->ProgressBarRect) && BarSameRect(barRect, vi->BarRect) &&
                    (!vi->FRealShowOverload || BarSameRect(overload, vi->OverloadBarRect)) &&
                    (!vi->FRealShowPeak || BarSameRect(peak, vi->PeakBarRect));
  if (onlyPosition && same) {
    // A later layout of the same position change keeps what the first one found.
    if (!vi->PositionLaidOut) vi->ChangedBounds = false;
  } else {
    if (!BarSameRect(barRect, vi->BarRect)) vi->ChangedBoundsBarRect = true;
    vi->BarRect = barRect;
    vi->ProgressBarRect = progress;
    vi->OverloadBarRect = overload;
    vi->PeakBarRect = peak;
    vi->ChangedBounds = true;
  }
  // Has to follow the block above, because the caption is placed using BarRect.
  CalculateTextRects(ACanvas, vi);
  if (onlyPosition) vi->PositionLaidOut = true;
  // The position's flag lives through the whole refresh it causes (which lays the edit out
  // twice, around aligning its inner control); the control clears it afterwards.
}

void TcxCustomProgressBarViewData::CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                        TSize& AResult, TSize& MinContentSize) {
  TcxCustomEditViewData::CalculateContentSize(ACanvas, AViewInfo, AResult, MinContentSize);
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  // Adds to the base size the width of the progress from the last layout: a 100-pixel progress
  // adds 103, or 107 for a stand-alone bar without native style.
  AResult.cx += vi->ProgressBarRect.Right - vi->ProgressBarRect.Left + 3 + (!IsInplace() && !NativeStyle ? 4 : 0);
  AResult.cy += cxGraphics::GetFontTextHeight(Style()->GetVisibleFont());
}
