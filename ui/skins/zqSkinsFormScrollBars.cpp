// The skinned scroll bars of a form: the system keeps the bars' logic and
// answers where they lie; the skin draws them, and the mouse on them is
// turned into the scroll messages the system would send, with auto-repeat
// and thumb dragging.

#include <algorithm>
#include <cmath>

#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "platform/WinShell.h"
#include "ui/foundation/cxClasses.h"
#include "ui/skins/zqSkinsForm.h"

// Lays out, hit-tests and drives a form's two standard scroll bars. CalculateScrollArea reads the
// system's metrics, places the bars beside the client area and has them split into parts. On a
// mouse press a thumb starts tracking, while other parts scroll in steps repeated by a timer.
// FPressedPart, FScrolling and FIsTracking carry the gesture from MouseDown to MouseUp, and a
// change of the pressed or hot part makes the form controller recalculate and repaint the frame.
QV_CLASS_IMPL(TzqSkinFormScrollBarPartViewInfo, TObject)
QV_CLASS_IMPL(TzqSkinFormScrollBarViewInfo, TObject)
QV_CLASS_IMPL(TzqSkinFormScrollBarsController, TObject)

namespace zqSkinsFormScrollBars {

using TGetScrollBarInfo = BOOL (*)(HWND, LONG, SCROLLBARINFO*);

// The system's entry point, looked up by name: without it no bar is skinned.
TGetScrollBarInfo GetScrollBarInfoEntry() {
  static const bool offered = (qvWm::RegisterModules(), true);
  (void)offered;
  HMODULE user32 = LoadLibrary(u"user32.dll");
  auto entry = user32 ? reinterpret_cast<TGetScrollBarInfo>(GetProcAddress(user32, "GetScrollBarInfo")) : nullptr;
  if (user32) FreeLibrary(user32);
  return entry;
}

// Right and bottom edges are outside, so parts that share an edge do not both claim it: at 17, a
// button from 0 to 17 misses and the page area from 17 hits.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

constexpr Cardinal kFirstRepeat = 400, kNextRepeat = 60;

// Element index of each part in the system's state words.
const int PartStateIndex[] = {0, 1, 5, 3, 2, 4};

}  // namespace zqSkinsFormScrollBars

// ---- parts ----

void TzqSkinFormScrollBarPartViewInfo::Calculate(Integer APos1, Integer APos2, DWORD AState) {
  // Takes the bar's bounds and narrows them along the bar to APos1 and APos2. A pair of -1 keeps
  // the whole bar, which sbpNone uses.
  FVisible = !(AState & STATE_SYSTEM_INVISIBLE);
  if (!FVisible) {
    FState = cxbsDefault;
    FBounds = {0, 0, 0, 0};
    return;
  }
  FBounds = FOwner->Bounds();
  if (APos1 == APos2 && APos1 != -1) {
    // A part of no length (a page area with the thumb at its end) is nowhere:
    // taken as the whole bar it would catch every click on the bar.
    FBounds = {0, 0, 0, 0};
    FVisible = false;
  } else if (APos1 != -1) {
    if (FOwner->Horizontal()) {
      FBounds.Left = APos1;
      FBounds.Right = APos2;
    } else {
      FBounds.Top = APos1;
      FBounds.Bottom = APos2;
    }
  }
  TzqSkinFormScrollBarsController* c = FOwner->Controller();
  // Pressed wins over disabled, and disabled over hot. Sliding the mouse off a held arrow button
  // lifts it, because the hot part changes, but a tracked thumb stays pressed wherever the cursor
  // goes.
  if ((AState & STATE_SYSTEM_PRESSED) || (c->PressedPart() == this && (c->IsTracking() || c->HotPart() == this)))
    FState = cxbsPressed;
  else if (AState & STATE_SYSTEM_UNAVAILABLE)
    FState = cxbsDisabled;
  else if ((AState & STATE_SYSTEM_HOTTRACKED) || c->HotPart() == this)
    FState = cxbsHot;
  else
    FState = cxbsNormal;
}

// ---- bars ----

TzqSkinFormScrollBarViewInfo::TzqSkinFormScrollBarViewInfo(TzqSkinFormScrollBarsController* AController,
                                                           TzqSkinFormScrollBar AKind)
    : FController(AController), FKind(AKind) {
  for (int i = sbpNone; i <= sbpPageDown; ++i)
    FParts[i] = std::make_unique<TzqSkinFormScrollBarPartViewInfo>(this, TcxScrollBarPart(i));
}

TzqSkinFormScrollBarViewInfo::~TzqSkinFormScrollBarViewInfo() = default;

void TzqSkinFormScrollBarViewInfo::CalculatePart(Integer APos1, Integer APos2, TcxScrollBarPart APart) {
  // After word 0 for the bar, the system's state words run along it: arrow, page, thumb, page,
  // arrow. The parts list both arrows first, so the table sends sbpLineDown to word 5.
  FParts[APart]->Calculate(APos1, APos2, FInfo.rgstate[zqSkinsFormScrollBars::PartStateIndex[APart]]);
}

void TzqSkinFormScrollBarViewInfo::CalculateParts() {
  if (!FVisible) return;
  const Integer p1 = Horizontal() ? FBounds.Left : FBounds.Top, p2 = Horizontal() ? FBounds.Right : FBounds.Bottom;
  // Thumb positions count from the bar's start. For a bar from 100 to 300 with buttons of 17 and a
  // thumb at 50 to 80, the parts below the first are 100-117, 283-300, 150-180, 117-150 and
  // 180-283.
  const Integer a = FInfo.dxyLineButton, t1 = FInfo.xyThumbTop, t2 = FInfo.xyThumbBottom;
  CalculatePart(-1, -1, sbpNone);
  CalculatePart(p1, p1 + a, sbpLineUp);
  CalculatePart(p2 - a, p2, sbpLineDown);
  CalculatePart(p1 + t1, p1 + t2, sbpThumbnail);
  CalculatePart(p1 + a, p1 + t1, sbpPageUp);
  CalculatePart(p1 + t2, p2 - a, sbpPageDown);
}

bool TzqSkinFormScrollBarViewInfo::HitTest(const TPoint& P, TzqSkinFormScrollBarPartViewInfo*& APart) const {
  APart = nullptr;
  // CalculateParts skips a hidden bar, so its parts may keep bounds from an earlier layout;
  // FVisible is tested before they are looked at.
  if (!FVisible || !zqSkinsFormScrollBars::PtIn(FBounds, P)) return false;
  for (int i = sbpLineUp; i <= sbpPageDown; ++i)
    if (FParts[i]->Visible() && zqSkinsFormScrollBars::PtIn(FParts[i]->Bounds(), P)) {
      APart = FParts[i].get();
      return true;
    }
  return false;
}

// ---- the controller ----

TzqSkinFormScrollBarsController::TzqSkinFormScrollBarsController(TzqSkinFormController* AController)
    : FController(AController) {
  FScrollBarViewInfo[saeHorzScroll] = std::make_unique<TzqSkinFormScrollBarViewInfo>(this, saeHorzScroll);
  FScrollBarViewInfo[saeVertScroll] = std::make_unique<TzqSkinFormScrollBarViewInfo>(this, saeVertScroll);
}

TzqSkinFormScrollBarsController::~TzqSkinFormScrollBarsController() { FScrollTimer.reset(); }

bool TzqSkinFormScrollBarsController::SizeGripVisible() const {
  return FScrollBarViewInfo[saeHorzScroll]->Visible() && FScrollBarViewInfo[saeVertScroll]->Visible();
}

TzqSkinFormScrollBar TzqSkinFormScrollBarsController::GetTrackingScrollBarKind() const {
  // Valid during a drag alone, so EndTracking calls it before clearing FIsTracking.
  if (!FIsTracking || !FPressedPart) throw EzqException(u"GetTrackingScrollBarKind");
  return FPressedPart->Owner()->Kind();
}

void TzqSkinFormScrollBarsController::ReadBarInfo(TzqSkinFormScrollBarViewInfo* ABar) {
  HWND wnd = FController->Handle();
  const LONG object = ABar->Horizontal() ? OBJID_HSCROLL : OBJID_VSCROLL;
  auto entry = zqSkinsFormScrollBars::GetScrollBarInfoEntry();
  SCROLLBARINFO& info = ABar->Info();
  info = {};
  info.cbSize = 60;
  // Without the entry point the structure stays zero apart from its size, and CalculateScrollArea
  // hides the bar.
  if (!entry) return;
  if (FIsTracking && FPressedPart && FPressedPart->Owner() == ABar) {
    // The thumb as it lies at the drag position.
    const int bar = ABar->Horizontal() ? SB_HORZ : SB_VERT;
    FController->LockRedraw();
    auto unlock = ScopeExit([this] { FController->UnlockRedraw(); });
    // The drag position is swapped in, the thumb read, and the position put back, all without a
    // redraw, so the window's scroll position is the same after the call as before it.
    const int real = GetScrollPos(wnd, bar);
    SetScrollPos(wnd, bar, int(std::lround(FTrackPosition)), FALSE);
    entry(wnd, object, &info);
    SetScrollPos(wnd, bar, real, FALSE);
  } else {
    entry(wnd, object, &info);
  }
}

void TzqSkinFormScrollBarsController::CalculateScrollArea() {
  HWND wnd = FController->Handle();
  TzqSkinFormNonClientAreaInfo* view = FController->ViewInfo();
  if (!wnd || !view) return;
  const bool offered = zqSkinsFormScrollBars::GetScrollBarInfoEntry() != nullptr;
  const LONG style = GetWindowLong(wnd, GWL_STYLE);
  const TRect& client = view->ClientBounds();
  for (TzqSkinFormScrollBar kind : {saeHorzScroll, saeVertScroll}) {
    TzqSkinFormScrollBarViewInfo* bar = FScrollBarViewInfo[kind].get();
    ReadBarInfo(bar);
    const RECT& r = bar->Info().rcScrollBar;
    const bool hasStyle = (style & (kind == saeHorzScroll ? WS_HSCROLL : WS_VSCROLL)) != 0;
    bar->SetVisible(offered && hasStyle && r.Right > r.Left && r.Bottom > r.Top);
    if (kind == saeVertScroll)
      bar->SetBounds({client.Right, client.Top, client.Right + GetSystemMetrics(SM_CXVSCROLL), client.Bottom});
    else
      bar->SetBounds({client.Left, client.Bottom, client.Right, client.Bottom + GetSystemMetrics(SM_CYHSCROLL)});
  }
  FSizeGripBounds = {0, 0, 0, 0};
  if (SizeGripVisible()) {
    TzqSkinFormScrollBarViewInfo *h = FScrollBarViewInfo[saeHorzScroll].get(),
                                 *v = FScrollBarViewInfo[saeVertScroll].get();
    TRect hb = h->Bounds(), vb = v->Bounds();
    hb.Right = std::min(hb.Right, vb.Left);
    vb.Bottom = std::min(vb.Bottom, hb.Top);
    h->SetBounds(hb);
    v->SetBounds(vb);
    // With a client area of 300 by 200 at 0, 0 and bars 17 wide, the vertical bar covers 300-317
    // by 0-200, the horizontal one 0-300 by 200-217, and the grip fills the corner 300-317 by
    // 200-217.
    FSizeGripBounds = {client.Right, client.Bottom, v->Bounds().Right, h->Bounds().Bottom};
  }
  // Last, because the parts are cut from the final bounds.
  for (auto& bar : FScrollBarViewInfo) bar->CalculateParts();
}

void TzqSkinFormScrollBarsController::CalculateDrawRegion(HRGN ARegion) {
  TzqSkinFormNonClientAreaInfo* view = FController->ViewInfo();
  auto add = [&](const TRect& R) {
    const TRect s = view->ClientToScreen(R);
    HRGN part = CreateRectRgn(s.Left, s.Top, s.Right, s.Bottom);
    CombineRgn(ARegion, ARegion, part, RGN_OR);
    DeleteObject(part);
  };
  for (auto& bar : FScrollBarViewInfo)
    if (bar->Visible()) add(bar->Bounds());
  if (SizeGripVisible()) add(FSizeGripBounds);
}

TzqSkinFormScrollBarPartViewInfo* TzqSkinFormScrollBarsController::HitTest(const TPoint& P) const {
  TzqSkinFormScrollBarPartViewInfo* part = nullptr;
  for (auto& bar : FScrollBarViewInfo)
    if (bar->HitTest(P, part)) return part;
  return nullptr;
}

void TzqSkinFormScrollBarsController::SetPressedPart(TzqSkinFormScrollBarPartViewInfo* Value) {
  if (FPressedPart == Value) return;
  FPressedPart = Value;
  FController->RecalculateAndPaintFrame();
}

void TzqSkinFormScrollBarsController::SetHotPart(TzqSkinFormScrollBarPartViewInfo* Value) {
  // The early return keeps repeated mouse moves over one part from repainting the frame.
  if (FHotPart == Value) return;
  FHotPart = Value;
  FController->RecalculateAndPaintFrame();
}

void TzqSkinFormScrollBarsController::SendScroll(TzqSkinFormScrollBar ABar, WPARAM ACode) {
  // A zero lParam marks a window's own bar, not a scroll bar control. The call returns after the
  // window has handled the message.
  SendMessageW(FController->Handle(), ABar == saeHorzScroll ? WM_HSCROLL : WM_VSCROLL, ACode, 0);
}

void TzqSkinFormScrollBarsController::MouseDown(const TPoint& P) {
  SetPressedPart(HitTest(P));
  if (!FPressedPart) return;
  FScrolling = true;
  // Capture brings the mouse messages here even when the cursor leaves the window, so the button's
  // release still arrives.
  SetCapture(FController->Handle());
  if (FPressedPart->Kind() == sbpThumbnail) {
    BeginTracking(P);
    return;
  }
  FScrollTimer = std::make_unique<TcxTimer>(nullptr);
  FScrollTimer->SetInterval(zqSkinsFormScrollBars::kFirstRepeat);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TzqSkinFormScrollBarsController::TimerTick));
  FScrollTimer->SetEnabled(true);
  ScrollStep();
}

void TzqSkinFormScrollBarsController::TimerTick(TObject*) {
  if (!FScrolling || !FPressedPart) return;
  FScrollTimer->SetInterval(zqSkinsFormScrollBars::kNextRepeat);
  POINT p{};
  GetCursorPos(&p);
  const TPoint local = FController->ViewInfo()->ScreenToClient(TPoint{p.X, p.Y});
  // Off the pressed part the timer runs on without scrolling, so moving back onto the part resumes
  // the repeat.
  if (zqSkinsFormScrollBars::PtIn(FPressedPart->Bounds(), local)) ScrollStep();
}

void TzqSkinFormScrollBarsController::ScrollStep() {
  if (!FPressedPart) return;
  const TzqSkinFormScrollBar bar = FPressedPart->Owner()->Kind();
  HWND wnd = FController->Handle();
  {
    // The lock covers the scroll message alone; the inner block ends it before RedrawWindow, which
    // repaints frame, client and children in one go.
    FController->LockRedraw();
    auto unlock = ScopeExit([this] { FController->UnlockRedraw(); });
    switch (FPressedPart->Kind()) {
      case sbpLineUp: SendScroll(bar, SB_LINEUP); break;
      case sbpLineDown: SendScroll(bar, SB_LINEDOWN); break;
      case sbpPageUp:
      case sbpPageDown: {
        // Paging stops once the thumb has reached the cursor.
        POINT p{};
        GetCursorPos(&p);
        const TPoint local = FController->ViewInfo()->ScreenToClient(TPoint{p.X, p.Y});
        if (!zqSkinsFormScrollBars::PtIn(FPressedPart->Owner()->GetPartViewInfo(sbpThumbnail)->Bounds(), local))
          SendScroll(bar, FPressedPart->Kind() == sbpPageUp ? SB_PAGEUP : SB_PAGEDOWN);
        break;
      }
      default: break;
    }
  }
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TzqSkinFormScrollBarsController::BeginTracking(const TPoint& P) {
  FIsTracking = true;
  FTrackingLastPoint = P;
  TzqSkinFormScrollBarViewInfo* bar = FPressedPart->Owner();
  FTrackingAreaInfo = {};
  FTrackingAreaInfo.cbSize = sizeof(FTrackingAreaInfo);
  FTrackingAreaInfo.fMask = SIF_ALL;
  GetScrollInfo(FController->Handle(), bar->Horizontal() ? SB_HORZ : SB_VERT, &FTrackingAreaInfo);
  auto length = [](const TRect& R, bool AHorizontal) { return AHorizontal ? R.Width() : R.Height(); };
  // The two page areas together are the distance the thumb can travel. With a range of 0 to 100, a
  // page of 20 and 160 pixels of page area, the scale is 80 / 160, so a pixel moves the position
  // by 0.5.
  const Integer areas = length(bar->GetPartViewInfo(sbpPageUp)->Bounds(), bar->Horizontal()) +
                        length(bar->GetPartViewInfo(sbpPageDown)->Bounds(), bar->Horizontal());
  // Page areas of no length leave the thumb where it is.
  FTrackingScale =
      areas > 0 ? double(FTrackingAreaInfo.nMax - FTrackingAreaInfo.nMin - Integer(FTrackingAreaInfo.nPage)) / areas
                : 0;
  FTrackPosition = FTrackingAreaInfo.nPos;
}

void TzqSkinFormScrollBarsController::EndTracking() {
  const TzqSkinFormScrollBar kind = GetTrackingScrollBarKind();
  const int bar = kind == saeHorzScroll ? SB_HORZ : SB_VERT;
  {
    FController->LockRedraw();
    auto unlock = ScopeExit([this] { FController->UnlockRedraw(); });
    // MouseMove has moved the position during the drag. The starting one goes back before
    // SB_THUMBPOSITION, so that a handler comparing old and new positions finds the difference.
    SetScrollPos(FController->Handle(), bar, FTrackingAreaInfo.nPos, FALSE);
    SendScroll(kind, MAKEWPARAM(SB_THUMBPOSITION, WORD(std::lround(FTrackPosition))));
  }
  FIsTracking = false;
}

void TzqSkinFormScrollBarsController::MouseMove(const TPoint& P) {
  if (!FIsTracking) {
    SetHotPart(HitTest(P));
    return;
  }
  const bool horizontal = FPressedPart->Owner()->Horizontal();
  const Integer delta = horizontal ? P.X - FTrackingLastPoint.X : P.Y - FTrackingLastPoint.Y;
  // The last position a bar can hold leaves a page's room before the range's end.
  const Integer page = std::max(Integer(FTrackingAreaInfo.nPage) - 1, 0);
  const double last = std::max(FTrackingAreaInfo.nMax - page, FTrackingAreaInfo.nMin);
  // The position is kept as a fraction so that small moves add up: at 0.5 a pixel, three one-pixel
  // moves from 10 give 11.5. For a range up to 100 with a page of 20 the upper limit is 100 - 19 =
  // 81.
  FTrackPosition = std::clamp(FTrackPosition + delta * FTrackingScale, double(FTrackingAreaInfo.nMin), last);
  // No scroll message goes out here; EndTracking sends the final position.
  SetScrollPos(FController->Handle(), horizontal ? SB_HORZ : SB_VERT, int(std::lround(FTrackPosition)), FALSE);
  FController->RecalculateAndPaintFrame();
  FTrackingLastPoint = P;
}

// Order matters: the bar's kind is read and the drag ended while FPressedPart is still set, since
// EndTracking throws without it. SB_ENDSCROLL follows the position message, and clearing the
// pressed part comes last and repaints the frame.
void TzqSkinFormScrollBarsController::MouseUp(const TPoint&) {
  if (!FScrolling) return;
  FScrollTimer.reset();
  const TzqSkinFormScrollBar kind = FPressedPart ? FPressedPart->Owner()->Kind() : saeVertScroll;
  if (FIsTracking) EndTracking();
  SendScroll(kind, SB_ENDSCROLL);
  if (GetCapture() == FController->Handle()) ReleaseCapture();
  FScrolling = false;
  SetPressedPart(nullptr);
}
