/*
 * Implements a scroll bar control that draws itself and handles its own mouse input, split between
 * a layout object holding the rectangles and a control holding range, position and press state.
 * Scrolling by arrows, page areas or window messages passes through DoScroll, which lets the
 * scroll handler adjust the target, and the thumb rectangle is then derived from the position.
 * During a thumb drag the flow reverses: the mouse places the rectangle and the position is
 * computed back from it. The minimum thumb size must be measured before the layout is calculated,
 * because the thumb calculation reads it.
 */
#include "ui/controlbase/cxScrollBar.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"

namespace {

const char16_t* const kScrollBarKindNames[] = {u"sbHorizontal", u"sbVertical"};
const TEnumInfo ScrollBarKindInfo{u"TScrollBarKind", kScrollBarKindNames, 2};

// The user's Ctl3D is kept in a form only where it is the bar's own.
bool Ctl3DStored(TObject* AObject) { return !static_cast<TcxScrollBar*>(AObject)->ParentCtl3D(); }

const TPropInfo ScrollBarProps[] = {
    QV_PROP_ENUM(TcxScrollBar, Align, &AlignInfo, alNone),
    QV_PROP_SET(TcxScrollBar, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_CLASS(TcxScrollBar, Constraints, TSizeConstraints),
    QV_PROP_BOOL(TcxScrollBar, Ctl3D, true).NoDefault().WithStored(&Ctl3DStored),
    QV_PROP_INT(TcxScrollBar, DragCursor, crDrag).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxScrollBar, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxScrollBar, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxScrollBar, Enabled, true),
    QV_PROP_ENUM(TcxScrollBar, Kind, &ScrollBarKindInfo, sbHorizontal),
    QV_PROP_INT(TcxScrollBar, LargeChange, 1),
    QV_PROP_CLASS(TcxScrollBar, LookAndFeel, TcxLookAndFeel),
    QV_PROP_INT(TcxScrollBar, Max, 100),
    QV_PROP_INT(TcxScrollBar, Min, 0),
    QV_PROP_INT(TcxScrollBar, PageSize, 0),
    QV_PROP_BOOL(TcxScrollBar, ParentCtl3D, true),
    QV_PROP_BOOL(TcxScrollBar, ParentShowHint, true),
    QV_PROP_CLASS(TcxScrollBar, PopupMenu, TPopupMenu),
    QV_PROP_INT(TcxScrollBar, Position, 0),
    QV_PROP_BOOL(TcxScrollBar, ShowHint, false),
    QV_PROP_INT(TcxScrollBar, SmallChange, 1),
    QV_PROP_BOOL(TcxScrollBar, UnlimitedTracking, false),
    QV_PROP_BOOL(TcxScrollBar, Visible, true),
    QV_PROP_EVENT(TcxScrollBar, OnContextPopup),
    QV_PROP_EVENT(TcxScrollBar, OnChange),
    QV_PROP_EVENT(TcxScrollBar, OnDragDrop),
    QV_PROP_EVENT(TcxScrollBar, OnDragOver),
    QV_PROP_EVENT(TcxScrollBar, OnEndDock),
    QV_PROP_EVENT(TcxScrollBar, OnEndDrag),
    QV_PROP_EVENT(TcxScrollBar, OnEnter),
    QV_PROP_EVENT(TcxScrollBar, OnExit),
    QV_PROP_EVENT(TcxScrollBar, OnKeyDown),
    QV_PROP_EVENT(TcxScrollBar, OnKeyPress),
    QV_PROP_EVENT(TcxScrollBar, OnKeyUp),
    QV_PROP_EVENT(TcxScrollBar, OnScroll),
    QV_PROP_EVENT(TcxScrollBar, OnStartDock),
    QV_PROP_EVENT(TcxScrollBar, OnStartDrag),
};

}  // namespace

QV_CLASS_IMPL(TcxScrollBarViewInfo, TObject)
QV_CLASS_IMPL_PUBLISHED(TcxScrollBar, TCustomControl, ScrollBarProps)

namespace {

// How far the mouse may leave a dragged thumb's bar before the thumb
// snaps back: along the bar and across it.
constexpr Integer TrackingMarginAlong = 34;
constexpr Integer TrackingMarginAcross = 136;
// This interval also acts as a marker: OnTimer takes a timer still set to it as not having fired
// for the current press, and then switches to RepeatInterval.
constexpr Cardinal FirstRepeatDelay = 400;
constexpr Cardinal RepeatInterval = 60;

// These parts go on scrolling while held. The thumb is left out because it follows the mouse
// instead of the timer.
bool IsRepeatingPart(TcxScrollBarPart APart) {
  return APart == sbpLineUp || APart == sbpLineDown || APart == sbpPageUp || APart == sbpPageDown;
}

// The default branch would turn sbpNone into a page down, so callers check the part with
// IsRepeatingPart first.
TScrollCode CodeOfPart(TcxScrollBarPart APart) {
  switch (APart) {
    case sbpLineUp: return scLineUp;
    case sbpLineDown: return scLineDown;
    case sbpThumbnail: return scTrack;
    case sbpPageUp: return scPageUp;
    default: return scPageDown;
  }
}

// The start and end of a rectangle along a bar of the given kind.
Integer StartOf(const TRect& R, bool AVertical) { return AVertical ? R.Top : R.Left; }
Integer EndOf(const TRect& R, bool AVertical) { return AVertical ? R.Bottom : R.Right; }

// The stretch [AStart, AEnd) of the bar, across its whole thickness.
TRect Stretch(Integer AStart, Integer AEnd, bool AVertical, Integer AWidth, Integer AHeight) {
  // The end is exclusive, so one stretch can start where the previous one ends without gap or
  // overlap. From 17 to 62 on a vertical bar 17 wide this gives {0, 17, 17, 62}.
  return AVertical ? TRect{0, AStart, AWidth, AEnd} : TRect{AStart, 0, AEnd, AHeight};
}

}  // namespace

// ---- View info ------------------------------------------------------------------------

void TcxScrollBarViewInfo::CalculateRects() {
  const Integer W = FScrollBar->Width(), H = FScrollBar->Height();
  if (FScrollBar->Kind() == sbVertical) {
    // Halving the length keeps the arrows from overlapping on a short bar. With a system size of
    // 17 and a height of 20, each arrow gets 10 and the track between them is empty.
    const Integer len = std::min(GetSystemMetrics(SM_CXVSCROLL), H / 2);
    FTopLeftArrowRect = {0, 0, W, len};
    FBottomRightArrowRect = {0, H - len, W, H};
  } else {
    const Integer len = std::min(GetSystemMetrics(SM_CYHSCROLL), W / 2);
    FTopLeftArrowRect = {0, 0, len, H};
    FBottomRightArrowRect = {W - len, 0, W, H};
  }
  // Must come last, since the track is measured between the two arrow rectangles set above.
  CalculateThumbnailRect();
}

// The page areas are whatever the thumb leaves of the track, so this has to run after each change
// of the thumb rectangle. Without a thumb there is nothing to page around, and both become empty.
void TcxScrollBarViewInfo::AdjustPageRects() {
  if (cxGeometry::IsRectEmpty(FThumbnailRect)) {
    FPageUpRect = {};
    FPageDownRect = {};
    return;
  }
  const bool vertical = FScrollBar->Kind() == sbVertical;
  const Integer W = FScrollBar->Width(), H = FScrollBar->Height();
  FPageUpRect = Stretch(EndOf(FTopLeftArrowRect, vertical), StartOf(FThumbnailRect, vertical), vertical, W, H);
  FPageDownRect = Stretch(EndOf(FThumbnailRect, vertical), StartOf(FBottomRightArrowRect, vertical), vertical, W, H);
}

void TcxScrollBarViewInfo::CalculateMinThumnailSize() { FThumbnailSize = FScrollBar->GetMinThumbnailSize(); }

// Derives the thumb from the position. It stays empty when the bar is disabled or the track is too
// short for it; with a page size set, an empty range (Max equal to Min) removes it as well.
void TcxScrollBarViewInfo::CalculateThumbnailRect() {
  FThumbnailRect = {};
  TcxScrollBar* SB = FScrollBar;
  if (SB->Enabled()) {
    const bool vertical = SB->Kind() == sbVertical;
    const Integer trackStart = EndOf(FTopLeftArrowRect, vertical);
    const Integer track = StartOf(FBottomRightArrowRect, vertical) - trackStart;
    const Integer range = SB->Max() - SB->Min();
    Integer len = 0, start = trackStart;
    bool has = false;
    if (SB->PageSize() > 0) {
      // The thumb takes the page's share of the track. With a track of 100, range 0 to 99 and page
      // size 10, the length is 10 * 100 / 100 = 10.
      len = std::min(track, MulDiv(SB->PageSize(), track, range + 1));
      if (track >= FThumbnailSize && range != 0) {
        has = true;
        // Raising the length to the minimum cannot push it past the track, because the condition
        // above has already established that the track holds that minimum.
        len = std::max(len, FThumbnailSize);
        // This is the number of steps the thumb can travel: the last page starts at Max - PageSize
        // + 1. For range 0 to 99 and page size 10 it is 90, so position 45 puts the thumb 45
        // pixels into the 90 free ones, and positions above 90 leave it at the end.
        // SetScrollParams refuses a page larger than Max - Min, which keeps the divisor at 1 or
        // more.
        const Integer d = range - SB->PageSize() + 1;
        start += MulDiv(track - len, std::min(SB->Position() - SB->Min(), d), d);
      }
    } else {
      // Without a page size the thumb has the fixed system length, and the whole range maps onto
      // the free track. If the range is zero or the thumb fills the track, it rests at the start.
      len = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
      if (track >= len) {
        has = true;
        if (track > len && range != 0) start += MulDiv(track - len, SB->Position() - SB->Min(), range);
      }
    }
    if (has && len > 0) FThumbnailRect = Stretch(start, start + len, vertical, SB->Width(), SB->Height());
  }
  AdjustPageRects();
}

// Moves the thumb while keeping its length, without touching the position. The caller must keep
// APos within the track; MouseMove does so before calling.
void TcxScrollBarViewInfo::SetThumbnailPos(Integer APos) {
  const bool vertical = FScrollBar->Kind() == sbVertical;
  const Integer len = EndOf(FThumbnailRect, vertical) - StartOf(FThumbnailRect, vertical);
  FThumbnailRect = Stretch(APos, APos + len, vertical, FScrollBar->Width(), FScrollBar->Height());
  AdjustPageRects();
}

// ---- The bar --------------------------------------------------------------------------

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // Created first because painting and measuring obtain their painter from it.
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged([this](TcxLookAndFeel*, TcxLookAndFeelValues) { ApplyLookAndFeel(); });
  SetControlStyle(TControlStyle{csCaptureMouse, csFramed, csOpaque});
  FRealCtl3D = TWinControl::Ctl3D();
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  FThemeChangedNotificator = std::make_unique<TzqThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged([this] { ThemeChanged(); });
  FTimer = std::make_unique<TcxTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::OnTimer));
}

// The timer and the theme notificator go first, since their callbacks use the view info and,
// through Painter, the look and feel. Releasing those earlier would leave a callback with nothing
// to work on.
TcxScrollBar::~TcxScrollBar() {
  FTimer.reset();
  FThemeChangedNotificator.reset();
  FViewInfo.reset();
  FLookAndFeel.reset();
}

// Built on first request and kept, so a const caller may trigger the creation. The minimum thumb
// size is measured before the layout that depends on it.
TcxScrollBarViewInfo* TcxScrollBar::ViewInfo() const {
  if (!FViewInfo) {
    FViewInfo.reset(const_cast<TcxScrollBar*>(this)->GetViewInfoClass()(const_cast<TcxScrollBar*>(this)));
    FViewInfo->CalculateMinThumnailSize();
    FViewInfo->Calculate();
  }
  return FViewInfo.get();
}

TcxScrollBarViewInfoFactory TcxScrollBar::GetViewInfoClass() {
  return [](TcxScrollBar* AScrollBar) { return new TcxScrollBarViewInfo(AScrollBar); };
}

TcxCustomLookAndFeelPainter* TcxScrollBar::Painter() const { return FLookAndFeel->GetAvailablePainter(totScrollBar); }

// While a skin keeps the framework's flag off, this still reports true if the user's remembered
// choice is on.
bool TcxScrollBar::Ctl3D() const { return TWinControl::Ctl3D() || FRealCtl3D; }

void TcxScrollBar::SetCtl3D(bool Value) {
  FRealCtl3D = Value;
  TWinControl::SetCtl3D(Value);
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxScrollBar::ApplyLookAndFeel() {
  // A skin draws its own edges: the framework's 3D frame is kept off
  // while the user's choice is remembered for when the skin goes. The
  // change this makes is not the user's: it must not overwrite that choice.
  FApplyingLookAndFeel = true;
  // If Ctl3D() is false, the remembered choice is false too, so the other branch also leaves the
  // frame off.
  if (FLookAndFeel->SkinPainter() != nullptr && Ctl3D())
    TWinControl::SetCtl3D(false);
  else
    TWinControl::SetCtl3D(FRealCtl3D);
  FApplyingLookAndFeel = false;
  // A bar not yet measured is measured with its look when first asked.
  if (!FViewInfo) return;
  ViewInfo()->CalculateMinThumnailSize();
  ViewInfo()->Calculate();
  Invalidate();
}

void TcxScrollBar::ThemeChanged() {
  // The new theme may change the minimum thumb size, so it is measured again before the layout.
  ViewInfo()->CalculateMinThumnailSize();
  ViewInfo()->Calculate();
  cxLookAndFeelPainters::RefreshScrollBarPatternBitmaps();
  Invalidate();
  if (Parent() != nullptr) Parent()->Realign();
}

void TcxScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect old = BoundsRect();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // An unbuilt view info is not created just for a resize; it will measure the current size when
  // first asked for. A bar without area keeps its previous rectangles until it has a size again.
  if (FViewInfo && BoundsRect() != old && Width() > 0 && Height() > 0) ViewInfo()->Calculate();
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // FKind has to be set already, as the painter is asked for the minimum size of the new
  // direction.
  ViewInfo()->CalculateMinThumnailSize();
  // Width and height trade places, so a bar of 121 by 17 becomes 17 by 121. While a form is
  // loading, the bounds are left to the values being read.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  // Laid out for the new kind even when the swap left the bounds as they
  // were (a square bar).
  ViewInfo()->Calculate();
  Invalidate();
}

// Central check and update for range, page and position. A bad range throws before any field
// changes: with Min 0 and Max 100, a page of 100 is accepted and 101 is refused. The position is
// clamped rather than refused, so lowering Max to 50 with position 80 requested gives 50. Change
// is called only if the position differs.
void TcxScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  if (AMax < AMin || AMax - AMin < APageSize) throw EInvalidOperation(SScrollBarRange);
  const bool redraw = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APosition == FPosition && APageSize == FPageSize) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  if (APosition == FPosition) {
    ViewInfo()->CalculateThumbnailRect();
    if (redraw) RepaintBar();
    return;
  }
  // A new position enables a disabled bar. This comes before the thumb calculation, which gives a
  // disabled bar no thumb.
  SetEnabled(true);
  FPosition = APosition;
  ViewInfo()->CalculateThumbnailRect();
  if (redraw) RepaintBar();
  Change();
}

// Keeps the current page size, so a new range too small for that page throws.
void TcxScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  SetScrollParams(AMin, AMax, APosition, FPageSize, true);
}

// Takes client coordinates. The arrows are tested before the thumb, and without a thumb the track
// between them counts as no part at all.
TcxScrollBarPart TcxScrollBar::GetScrollBarPart(const TPoint& P) {
  if (!cxGeometry::IsPointInRect(ClientRect(), P.X, P.Y)) return sbpNone;
  if (cxGeometry::IsPointInRect(ViewInfo()->TopLeftArrowRect(), P.X, P.Y)) return sbpLineUp;
  if (cxGeometry::IsPointInRect(ViewInfo()->BottomRightArrowRect(), P.X, P.Y)) return sbpLineDown;
  if (cxGeometry::IsRectEmpty(ViewInfo()->ThumbnailRect())) return sbpNone;
  if (cxGeometry::IsPointInRect(ViewInfo()->ThumbnailRect(), P.X, P.Y)) return sbpThumbnail;
  if (cxGeometry::IsPointInRect(ViewInfo()->PageUpRect(), P.X, P.Y)) return sbpPageUp;
  if (cxGeometry::IsPointInRect(ViewInfo()->PageDownRect(), P.X, P.Y)) return sbpPageDown;
  return sbpNone;
}

TcxButtonState TcxScrollBar::GetPartState(TcxScrollBarPart APart) {
  if (!Enabled()) return cxbsDisabled;
  // Only the part under the pointer can look hot or pressed. An arrow held down while the pointer
  // has slid off it is therefore drawn normal, and looks pressed again when the pointer returns.
  if ((APart == sbpThumbnail && !IsButtonHotTrack()) || APart != FState.HotPart) return cxbsNormal;
  if (FState.PressedPart == sbpNone) return IsDesigning() ? cxbsNormal : cxbsHot;
  return APart == FState.PressedPart ? cxbsPressed : cxbsNormal;
}

void TcxScrollBar::Change() {
  Changed();
  FOnChange(this);
}

void TcxScrollBar::DrawScrollBar(TcxCanvas* ACanvas) {
  DrawScrollBarBackground(ACanvas, TRect{0, 0, Width(), Height()});
  DrawScrollBarPartByState(ACanvas, ViewInfo()->TopLeftArrowRect(), sbpLineUp);
  DrawScrollBarPartByState(ACanvas, ViewInfo()->BottomRightArrowRect(), sbpLineDown);
  // A disabled bar has an empty thumb and empty page areas, so only its background and arrows are
  // drawn.
  if (!cxGeometry::IsRectEmpty(ViewInfo()->ThumbnailRect()))
    DrawScrollBarPartByState(ACanvas, ViewInfo()->ThumbnailRect(), sbpThumbnail);
  if (!cxGeometry::IsRectEmpty(ViewInfo()->PageUpRect()))
    DrawScrollBarPartByState(ACanvas, ViewInfo()->PageUpRect(), sbpPageUp);
  if (!cxGeometry::IsRectEmpty(ViewInfo()->PageDownRect()))
    DrawScrollBarPartByState(ACanvas, ViewInfo()->PageDownRect(), sbpPageDown);
}

void TcxScrollBar::DrawScrollBarBackground(TcxCanvas* ACanvas, const TRect& R) {
  Painter()->DrawScrollBarBackground(ACanvas, R, FKind == sbHorizontal);
}

void TcxScrollBar::DrawScrollBarPart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart,
                                     TcxButtonState AState) {
  Painter()->DrawScrollBarPart(ACanvas, FKind == sbHorizontal, R, APart, AState);
}

void TcxScrollBar::DrawScrollBarPartByState(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart) {
  DrawScrollBarPart(ACanvas, R, APart, GetPartState(APart));
}

bool TcxScrollBar::IsButtonHotTrack() { return Painter()->IsButtonHotTrack(); }

void TcxScrollBar::Scroll(TScrollCode AScrollCode, Integer& AScrollPos) { FOnScroll(this, AScrollCode, AScrollPos); }

Integer TcxScrollBar::GetMinThumbnailSize() { return Painter()->ScrollBarMinimalThumbSize(FKind == sbVertical); }

void TcxScrollBar::Paint() {
  // One blit of a finished picture: no flicker while the thumb moves.
  TcxBitmap B(Width(), Height());
  DrawScrollBar(B.cxCanvas());
  Canvas()->Draw(0, 0, &B);
}

void TcxScrollBar::RepaintBar() {
  if (HandleAllocated()) Repaint();
}

// Computes the target for a scroll code, offers it to the scroll handler and then applies it.
// Codes without a step of their own, such as scTrack, scPosition and scEndScroll, start from the
// current position, so they change nothing unless the handler does.
void TcxScrollBar::DoScroll(TScrollCode AScrollCode) {
  Integer pos = FPosition;
  switch (AScrollCode) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  // Clamped before the handler so that it sees a reachable value, and again afterwards because it
  // may change the value by reference. At position 98 with Max 100 and a large change of 10, the
  // handler receives 100, not 108.
  pos = std::clamp(pos, FMin, FMax);
  Scroll(AScrollCode, pos);
  pos = std::clamp(pos, FMin, FMax);
  if (pos == FPosition) return;
  if (AScrollCode == scTrack) {
    // Writing the field directly leaves the thumb rectangle where the mouse put it during a drag.
    FPosition = pos;
    RepaintBar();
  } else {
    SetPosition(pos);
  }
}

// Inverse of the thumb calculation in the view info; the two formulas must be changed together.
Integer TcxScrollBar::PositionFromThumb() {
  const bool vertical = FKind == sbVertical;
  const TRect& thumb = ViewInfo()->ThumbnailRect();
  const Integer trackStart = EndOf(ViewInfo()->TopLeftArrowRect(), vertical);
  const Integer free = StartOf(ViewInfo()->BottomRightArrowRect(), vertical) - trackStart -
                       (EndOf(thumb, vertical) - StartOf(thumb, vertical));
  // A thumb filling the whole track cannot move: the position stays.
  if (free <= 0) return FPosition;
  // With range 0 to 99 and page size 10 the span is 90. A thumb 45 pixels into 90 free pixels
  // gives 0 + 90 * 45 / 90 = 45.
  const Integer span = FMax - FMin + (FPageSize > 0 ? 1 - FPageSize : 0);
  return FMin + MulDiv(span, StartOf(thumb, vertical) - trackStart, free);
}

// Ends a press however it stops: mouse release, lost capture, cancel mode, disabling or hiding.
// Without a press it returns at once, so these paths may call it repeatedly and scEndScroll is
// still sent once per press.
void TcxScrollBar::CancelScroll() {
  if (FState.PressedPart == sbpNone) return;
  if (FState.PressedPart == sbpThumbnail) {
    FPosition = std::clamp(PositionFromThumb(), FMin, FMax);
    DoScroll(scPosition);
  }
  FTimer->SetEnabled(false);
  // Cleared before scEndScroll is sent, so a handler that leads back here finds no press left to
  // end.
  FState.PressedPart = sbpNone;
  FState.HotPart = sbpNone;
  DoScroll(scEndScroll);
  // The drag may have left the thumb between two positions; this moves it to the exact place of
  // the final one.
  ViewInfo()->CalculateThumbnailRect();
  Invalidate();
}

void TcxScrollBar::OnTimer(TObject*) {
  const TcxScrollBarPart pressed = FState.PressedPart;
  // Losing the mouse capture means the release may never arrive, so the press is ended here.
  if (!MouseCapture() || !IsRepeatingPart(pressed)) {
    CancelScroll();
    return;
  }
  if (FTimer->Interval() == FirstRepeatDelay) FTimer->SetInterval(RepeatInterval);
  DoScroll(CodeOfPart(pressed));
  // Repeating pauses once the pointer is no longer over the pressed part, for example when paging
  // has brought the thumb under it. MouseMove starts the timer again if the pointer comes back.
  FTimer->SetEnabled(GetScrollBarPart(ScreenToClient(Mouse->CursorPos())) == pressed);
}

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxScrollBarPart part = GetScrollBarPart({X, Y});
  if (part == sbpNone) return;
  if (part == sbpThumbnail) {
    // The starting point is recorded before the handler runs. MouseMove measures the drag from it
    // and returns to the saved position if the pointer strays too far.
    FDownMousePos = {X, Y};
    FSavePosition = FPosition;
    FSaveThumbnailPos = {ViewInfo()->ThumbnailRect().Left, ViewInfo()->ThumbnailRect().Top};
    DoScroll(scTrack);
  }
  FState.PressedPart = part;
  FState.HotPart = part;
  if (IsRepeatingPart(part)) {
    DoScroll(CodeOfPart(part));
    // Switching the timer off and on around the new interval makes the press begin with the full
    // first delay, even if an earlier press left the short interval set.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
  RepaintBar();
}

void TcxScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FState.PressedPart != sbpThumbnail) {
    const TcxScrollBarPart part = GetScrollBarPart({X, Y});
    // Sliding off a held arrow or page area pauses its repetition, and sliding back resumes it.
    if (FState.PressedPart != sbpNone) FTimer->SetEnabled(part == FState.PressedPart);
    if (part != FState.HotPart) {
      FState.HotPart = part;
      if (IsButtonHotTrack()) RepaintBar();
    }
    return;
  }
  const bool vertical = FKind == sbVertical;
  const TRect tracking = vertical ? TRect{-TrackingMarginAcross, -TrackingMarginAlong, Width() + TrackingMarginAcross,
                                          Height() + TrackingMarginAlong}
                                  : TRect{-TrackingMarginAlong, -TrackingMarginAcross, Width() + TrackingMarginAlong,
                                          Height() + TrackingMarginAcross};
  // For a horizontal bar of 121 by 17, the pointer may range from -34 to 155 along it and from
  // -136 to 153 across it. Leaving that area restores the starting position but does not end the
  // press, so coming back resumes the drag.
  if (!FUnlimitedTracking && !cxGeometry::IsPointInRect(tracking, X, Y)) {
    SetPosition(FSavePosition);
    // The thumb may have moved without the position changing.
    ViewInfo()->CalculateThumbnailRect();
    RepaintBar();
    DoScroll(scTrack);
    return;
  }
  const TRect& thumb = ViewInfo()->ThumbnailRect();
  const Integer len = EndOf(thumb, vertical) - StartOf(thumb, vertical);
  const Integer trackStart = EndOf(ViewInfo()->TopLeftArrowRect(), vertical);
  const Integer trackEnd = StartOf(ViewInfo()->BottomRightArrowRect(), vertical);
  const Integer saved = vertical ? FSaveThumbnailPos.Y : FSaveThumbnailPos.X;
  // Measured from the point of the press rather than from the last move, so the thumb lines up
  // with the pointer again after being held at an end of the track.
  const Integer offset = vertical ? Y - FDownMousePos.Y : X - FDownMousePos.X;
  ViewInfo()->SetThumbnailPos(std::max(trackStart, std::min(saved + offset, trackEnd - len)));
  // Repainted before the position is compared, because on a long track the thumb can move several
  // pixels within one position.
  RepaintBar();
  const Integer pos = std::clamp(PositionFromThumb(), FMin, FMax);
  if (pos != FPosition) {
    FPosition = pos;
    DoScroll(scTrack);
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  CancelScroll();
  // Set after CancelScroll, which clears the hot part, so that the part under the pointer can be
  // drawn hot again.
  FState.HotPart = GetScrollBarPart({X, Y});
}

void TcxScrollBar::MouseEnter(TControl*) {
  if (IsButtonHotTrack() || IsRepeatingPart(FState.PressedPart)) RepaintBar();
}

void TcxScrollBar::MouseLeave(TControl*) {
  // A dragged thumb stays hot while the pointer is outside the bar; otherwise it would lose its
  // pressed look in the middle of the drag.
  if (FState.PressedPart == sbpThumbnail) return;
  FState.HotPart = sbpNone;
  Invalidate();
}

void TcxScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased, since Paint covers the whole bar; erasing it first would
    // cause flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE: CancelScroll(); break;
    case CM_CTL3DCHANGED:
      TCustomControl::WndProc(Message);
      // ApplyLookAndFeel changes the flag itself and so causes this message. The guard keeps that
      // change from being stored as the user's choice and from calling ApplyLookAndFeel again.
      if (!FApplyingLookAndFeel) {
        FRealCtl3D = TWinControl::Ctl3D();
        ApplyLookAndFeel();
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      // The layout depends on Enabled: the thumb and page areas vanish when the bar is disabled
      // and return when it is enabled.
      ViewInfo()->Calculate();
      if (!Enabled()) CancelScroll();
      Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::WndProc(Message);
      // A zero LParam means the bar itself was entered or left; otherwise it carries the control
      // concerned.
      TControl* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnter(control);
      else
        MouseLeave(control);
      return;
    }
    case CM_SYSCOLORCHANGE: cxLookAndFeelPainters::RefreshScrollBarPatternBitmaps(); break;
    case CM_VISIBLECHANGED:
      if (!Message.WParam) CancelScroll();
      break;
    case CN_HSCROLL:
    // The low word of WParam holds the Windows scroll code, so the cast relies on TScrollCode
    // having the same numeric order.
    case CN_VSCROLL: DoScroll(TScrollCode(LOWORD(Message.WParam))); return;
    case CN_CTLCOLORSCROLLBAR:
      cxLookAndFeelPainters::RefreshScrollBarPatternBitmaps();
      DefaultHandler(Message);
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

namespace cxScrollBar {
// Pairs the width of a vertical system bar with the height of a horizontal one, that is, the
// thickness of each.
TSize GetSystemScrollBarSize() { return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

void RegisterUnit() {
  ::RegisterUnit(
      u"cxScrollBar", [] { RegisterClass(TcxScrollBar::StaticClass()); },
      [] { UnRegisterClass(TcxScrollBar::StaticClass()); });
}
}  // namespace cxScrollBar
