// A base control's own scroll bars and size grip, and scrolling by bar,
// wheel and middle button.
#include <algorithm>
#include <cstdlib>

#include "core/Resources.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

// Gives TcxControl its scroll bars and size grip, settles which of them show, and turns bar, wheel
// and middle-button input into calls of Scroll. Settling has two stages: SetScrollBarInfo writes
// the wanted state into a bar's Data, then UpdateScrollBars applies Data to the real bars, with
// guards against bars that keep flipping each other. Bars and grip are made and destroyed
// together, so a test of FHScrollBar stands for all three. Scrolling may destroy the control, so
// code that goes on afterwards checks an alive token first.
QV_CLASS_IMPL(TcxControlScrollBar, TcxScrollBar)
QV_CLASS_IMPL(TcxSizeGrip, TCustomControl)

namespace {

// A bar or grip class is the address of a function like this one; CheckInternalControls compares
// these addresses to see whether a descendant names another class.
TcxControlScrollBar* NewScrollBar() { return new TcxControlScrollBar(nullptr); }
TcxSizeGrip* NewSizeGrip() { return new TcxSizeGrip(nullptr); }

// The frozen picture the parent offers instead of drawing, if any.
IcxLockedStateImage* LockedImageOf(TWinControl* AParent, TcxBitmap*& AImage) {
  auto* locked = dynamic_cast<IcxLockedStateImage*>(AParent);
  AImage = locked ? locked->GetImage() : nullptr;
  // Null unless the parent both supports a locked image and has one now, so a single test of the
  // result tells the caller whether to copy or to draw.
  return AImage ? locked : nullptr;
}

// Copies the control's place out of the frozen picture onto DC.
void CopyFromLockedImage(TControl* AControl, IcxLockedStateImage* ALocked, TcxBitmap* AImage, HDC DC) {
  TWinControl* owner = ALocked->GetControl();
  // The control's origin goes through screen coordinates into those of the control the picture
  // shows; without such a control the copy starts at the picture's corner.
  const TPoint p = owner ? owner->ScreenToClient(AControl->ClientToScreen({0, 0})) : TPoint{0, 0};
  BitBlt(DC, 0, 0, AControl->Width(), AControl->Height(), AImage->Canvas()->Handle(), p.X, p.Y, SRCCOPY);
}

// Shows or hides an internal control, and brings its window along at once.
void SetShown(TWinControl* AControl, bool AVisible) {
  if (AControl->Visible() == AVisible) return;
  AControl->SetVisible(AVisible);
  AControl->Perform(CM_SHOWINGCHANGED, 0, 0);
}

}  // namespace

// ---- the bar -------------------------------------------------------------------------------

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() - csFramed + csNoDesignVisible);
  SetTabStop(false);
  // Hidden until ApplyData finds Data.Visible set, so a new bar does not flash up before its range
  // is known.
  SetVisible(false);
}

void TcxControlScrollBar::ApplyData() {
  // A hidden bar keeps its old range. When it is to show, range and enabled state are set before
  // visibility, so the bar does not appear with stale values.
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  SetShown(this, Data.Visible);
}

void TcxControlScrollBar::FocusParentOnClick() {
  TWinControl* parent = Parent();
  if (!parent) return;
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    // A TcxControl decides for itself whether a click on its bar takes the focus; other parents
    // get it whenever they can.
    if (control->CanFocusOnScrollBarClick()) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) {
    // Moving the focus runs exit and enter handlers, which may destroy the bar. The token outlives
    // the bar, so it can still be read, and the press is then dropped.
    auto alive = AliveToken();
    FocusParentOnClick();
    if (!*alive) return;
  }
  TcxScrollBar::WndProc(Message);
}

void TcxControlScrollBar::DrawScrollBar(TcxCanvas* ACanvas) {
  TcxBitmap* image = nullptr;
  if (IcxLockedStateImage* locked = LockedImageOf(Parent(), image))
    CopyFromLockedImage(this, locked, image, ACanvas->Handle());
  else
    TcxScrollBar::DrawScrollBar(ACanvas);
}

void TcxControlScrollBar::SetZOrder(bool) {
  // always on top of the control's other children, whatever was asked
  if (Parent() && Parent()->HandleAllocated() && HandleAllocated())
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_DEFERERASE);
}

// ---- the size grip ---------------------------------------------------------------------------

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() + csNoDesignVisible);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The callback captures this, so the look-and-feel object must not outlive the grip.
  FLookAndFeel->SetOnChanged([this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); });
  SetVisible(false);
}

// Released in the body, before the other members and the base class go, because its change
// callback calls back into the grip.
TcxSizeGrip::~TcxSizeGrip() { FLookAndFeel.reset(); }

void TcxSizeGrip::Paint() {
  TcxBitmap* image = nullptr;
  if (IcxLockedStateImage* locked = LockedImageOf(Parent(), image)) {
    CopyFromLockedImage(this, locked, image, PaintDC());
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(FLookAndFeel->Painter()->DefaultSizeGripAreaColor());
  canvas->FillRect(ClientRect());
}

void TcxSizeGrip::SetZOrder(bool) {
  if (Parent() && Parent()->HandleAllocated() && HandleAllocated())
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_DEFERERASE);
}

// ---- making and placing the bars ---------------------------------------------------------------

TcxControlScrollBarClass TcxControl::GetScrollBarClass(TScrollBarKind) { return &NewScrollBar; }
TcxSizeGripClass TcxControl::GetSizeGripClass() { return &NewSizeGrip; }

void TcxControl::CreateScrollBars() {
  // Does nothing when the bars exist, so it can be called repeatedly; DestroyScrollBars has to run
  // first to change their classes.
  if (!HasScrollBars() || FHScrollBar) return;
  // The classes are remembered so that CheckInternalControls can later tell whether the answer has
  // changed.
  FHScrollBarClass = GetScrollBarClass(sbHorizontal);
  FVScrollBarClass = GetScrollBarClass(sbVertical);
  FSizeGripClass = GetSizeGripClass();
  FHScrollBar.reset(FHScrollBarClass());
  FHScrollBar->SetKind(sbHorizontal);
  FVScrollBar.reset(FVScrollBarClass());
  FVScrollBar->SetKind(sbVertical);
  FSizeGrip.reset(FSizeGripClass());
  for (TcxControlScrollBar* bar : {FHScrollBar.get(), FVScrollBar.get()}) {
    bar->SetOnScroll(TScrollEvent(this, &TcxControl::ScrollBarScroll));
    bar->SetControlStyle(bar->ControlStyle() + csReplicatable);
    // The bars and the grip take their look from the control's own look-and-feel object, so a
    // change there reaches them too.
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
  }
  FSizeGrip->SetControlStyle(FSizeGrip->ControlStyle() + csReplicatable);
  FSizeGrip->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
  if (TcxSettingsController* settings = cxControls::GetSettingsController()) settings->AddListener(this);
  // Without a handle the parent is not set here; SetInternalControlsParent has to be called once
  // there is one.
  if (HandleAllocated()) SetInternalControlsParent();
}

void TcxControl::DestroyScrollBars() {
  if (!FHScrollBar) return;
  // Paired with AddListener in CreateScrollBars. The test above keeps the pair balanced when the
  // bars are already gone.
  if (TcxSettingsController* settings = cxControls::GetSettingsController()) settings->RemoveListener(this);
  FSizeGrip.reset();
  FVScrollBar.reset();
  FHScrollBar.reset();
}

void TcxControl::CheckInternalControls() {
  if (!HasScrollBars()) return DestroyScrollBars();
  // The constructor could ask only this class for the bars' classes; a
  // descendant that names its own gets them once it can be asked.
  if (FHScrollBar && (GetScrollBarClass(sbHorizontal) != FHScrollBarClass ||
                      GetScrollBarClass(sbVertical) != FVScrollBarClass || GetSizeGripClass() != FSizeGripClass))
    DestroyScrollBars();
  CreateScrollBars();
}

void TcxControl::SetInternalControlsParent() {
  if (!HasScrollBars() || !FHScrollBar) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

TRect TcxControl::GetHScrollBarBounds() {
  const TRect r = GetClientBounds();
  // The bar lies just outside the client area, along its lower edge: a client area of 0, 0, 183,
  // 83 and a height of 17 give 0, 83, 183, 100.
  return {r.Left, r.Bottom, r.Right, r.Bottom + FHScrollBar->Height()};
}

TRect TcxControl::GetVScrollBarBounds() {
  const TRect r = GetClientBounds();
  return {r.Right, r.Top, r.Right + FVScrollBar->Width(), r.Bottom};
}

TRect TcxControl::GetSizeGripBounds() {
  // The grip fills the corner where the bars meet, with its column from the vertical bar and its
  // row from the horizontal one.
  return {FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Left() + FVScrollBar->Width(),
          FHScrollBar->Top() + FHScrollBar->Height()};
}

void TcxControl::SetInternalControlsBounds() {
  if (!FHScrollBar) return;
  // The bars are placed first, because GetSizeGripBounds reads their positions.
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TcxControl::UpdateInternalControlsState() {
  if (!FHScrollBar) return;
  if (FHScrollBar->Visible()) FHScrollBar->UpdateControlState();
  if (FVScrollBar->Visible()) FVScrollBar->UpdateControlState();
  if (FSizeGrip->Visible()) FSizeGrip->UpdateControlState();
}

void TcxControl::BringInternalControlsToFront() {
  if (!FHScrollBar) return;
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  FSizeGrip->BringToFront();
}

bool TcxControl::IsHScrollBarVisible() {
  if (!FHScrollBar) return false;
  // During a calculation the answer is the tentative state in Data, not what is on screen, so that
  // code measuring the client area then sees the bars as they are about to be.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TcxControl::IsVScrollBarVisible() {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

void TcxControl::RecalcScrollBarSizes() {
  if (!FHScrollBar) return;
  const Integer cy = GetSystemMetrics(SM_CYHSCROLL), cx = GetSystemMetrics(SM_CXVSCROLL);
  // Returns when the system sizes are unchanged, so BoundsChanged runs just for a real difference.
  if (cy == FHScrollBar->Height() && cx == FVScrollBar->Width()) return;
  FHScrollBar->SetHeight(cy);
  FVScrollBar->SetWidth(cx);
  BoundsChanged();
}

// ---- settling the bars ------------------------------------------------------------------------

void TcxControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep,
                                  Integer APage, Integer APos, bool AAllowShow, bool AAllowHide) {
  TcxControlScrollBar* bar = AScrollBarKind == sbHorizontal ? FHScrollBar.get() : FVScrollBar.get();
  if (!bar) return;
  TcxScrollBarData& d = bar->Data;
  const TScrollStyle own = AScrollBarKind == sbHorizontal ? TScrollStyle::ssHorizontal : TScrollStyle::ssVertical;
  // The caller's wish counts only if the control's ScrollBars setting includes this bar's
  // direction.
  d.AllowShow = AAllowShow && (FScrollBars == own || FScrollBars == TScrollStyle::ssBoth);
  d.AllowHide = AAllowHide;
  if (!d.AllowShow) {
    d.Visible = false;
    return;
  }
  // A bar is needed while the page is smaller than the content. Since AMax is inclusive, 0 to 99
  // is 100 units: a page of 99 gives a bar, a page of 100 does not.
  if (AMax >= AMin && APage <= AMax - AMin && APos >= AMin) {
    d.Min = AMin;
    d.Max = AMax;
    d.Position = APos;
    d.PageSize = APage;
    d.SmallChange = static_cast<SmallInt>(AStep);
    d.LargeChange = static_cast<SmallInt>(APage);
    d.Enabled = true;
    d.Visible = true;
  } else if (AAllowHide) {
    d.Visible = false;
  } else {
    // A bar that may not hide stays, disabled and with its previous range, so the client area
    // keeps its size when the content fits.
    d.Visible = true;
    d.Enabled = false;
  }
}

// Works on Data alone and leaves the visible bars untouched. Both bars must exist, which
// UpdateScrollBars checks before calling. The flag stops re-entry and also switches
// IsHScrollBarVisible and IsVScrollBarVisible to the tentative state.
void TcxControl::CalculateScrollBarsParams() {
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FCalculatingScrollBarsParams};
  TcxScrollBarData& h = FHScrollBar->Data;
  TcxScrollBarData& v = FVScrollBar->Data;
  // Starts from no bars, so that a bar comes in only if the content needs it and not because it
  // was there before.
  h.Visible = false;
  v.Visible = false;
  // Showing one bar narrows the room of the other; content whose bars keep
  // flipping could not settle, so the runs are bounded.
  for (Integer run = 0; run < 8; ++run) {
    const bool hBefore = h.Visible, vBefore = v.Visible;
    InitScrollBarsParameters();
    // Settled once a pass leaves both flags as they were. If the first pass shows the vertical bar
    // and the second therefore the horizontal one, the third confirms the pair and ends the loop.
    if (h.Visible == hBefore && v.Visible == vBefore) break;
  }
  if (h.Visible && h.Enabled && h.AllowHide && v.Visible && v.Enabled && v.AllowHide) {
    // each bar may be needed only because the other one takes room
    const Integer vWidth = FVScrollBar->Width(), hHeight = FHScrollBar->Height();
    // Marked when the page would hold all the content with the vertical bar gone: for 0 to 99, a
    // page of 85 and a bar width of 17, 102 >= 100 holds.
    const bool hMarked = NeedsScrollPositionCheck(sbHorizontal) && vWidth + h.PageSize >= h.Max - h.Min + 1;
    const bool vMarked = NeedsScrollPositionCheck(sbVertical) && hHeight + v.PageSize >= v.Max - v.Min + 1;
    // Both must be marked, as dropping one bar gives no room while the other has to stay. The
    // enlarged page, 102 in the example, then exceeds Max - Min, so SetScrollBarInfo hides the
    // bar.
    if (hMarked && vMarked) {
      const TcxScrollBarData h0 = h, v0 = v;
      SetScrollBarInfo(sbHorizontal, h0.Min, h0.Max, h0.SmallChange, h0.PageSize + vWidth, h0.Position, h0.AllowShow,
                       h0.AllowHide);
      SetScrollBarInfo(sbVertical, v0.Min, v0.Max, v0.SmallChange, v0.PageSize + hHeight, v0.Position, v0.AllowShow,
                       v0.AllowHide);
    }
  }
}

void TcxControl::UpdateScrollBars() {
  if (!FHScrollBar) return;
  // While locked, the request is only noted; UnlockScrollBars carries it out once, however many
  // came in.
  if (FScrollBarsLockCount >= 1) {
    FScrollBarsUpdateNeeded = true;
    return;
  }
  const bool outermost = !FUpdatingScrollBars;
  // Records what was on screen when the outermost update began. Nested updates leave it alone and
  // compare with it to detect bars that flip.
  if (outermost) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  const bool wasUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  struct TRestore {
    TcxControl* Self;
    bool WasUpdating, Outermost;
    ~TRestore() {
      // Puts back the former value rather than false, so that the end of a nested update does not
      // make the next one look outermost. The outermost one also lifts the stop set below.
      Self->FUpdatingScrollBars = WasUpdating;
      if (Outermost) Self->FIsInitialScrollBarsParams = false;
    }
  } restore{this, wasUpdating, outermost};

  const bool hBefore = FHScrollBar->Visible(), vBefore = FVScrollBar->Visible();
  // Once flipping was detected, nested updates skip the calculation and keep the bars as they
  // stand until the outermost one ends.
  if (!FIsInitialScrollBarsParams) {
    CalculateScrollBarsParams();
    // Say the update began without a horizontal bar, showed it, and a nested update now finds it
    // unneeded. Hiding it would start the same round again, so the bar stays, disabled.
    if (!outermost && FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
        FVScrollBar->Data.Visible == FInitialVScrollBarVisible) {
      // back where the outermost update began: the bars would flip for ever;
      // a bar that changed stays shown but disabled
      FIsInitialScrollBarsParams = true;
      if (FHScrollBar->Visible() != FInitialHScrollBarVisible) {
        FHScrollBar->SetEnabled(false);
        SetShown(FHScrollBar.get(), true);
      }
      if (FVScrollBar->Visible() != FInitialVScrollBarVisible) {
        FVScrollBar->SetEnabled(false);
        SetShown(FVScrollBar.get(), true);
      }
    } else {
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
  }
  // A bar that came or went changes the client area, so BoundsChanged runs and this call leaves
  // out the grip and the placing below.
  if (FHScrollBar->Visible() != hBefore || FVScrollBar->Visible() != vBefore) {
    BoundsChanged();
    return;
  }
  SetShown(FSizeGrip.get(), FHScrollBar->Visible() && FVScrollBar->Visible());
  SetInternalControlsBounds();
  if (BringsInternalControlsToFront()) BringInternalControlsToFront();
}

void TcxControl::LockScrollBars() {
  // Only the first lock clears the note; an inner lock must not lose a request made under an outer
  // one.
  if (FScrollBarsLockCount == 0) FScrollBarsUpdateNeeded = false;
  ++FScrollBarsLockCount;
}

void TcxControl::UnlockScrollBars() {
  // An unlock without a lock is ignored, so the count cannot fall below zero.
  if (FScrollBarsLockCount == 0) return;
  if (--FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) UpdateScrollBars();
}

// ---- scrolling ------------------------------------------------------------------------------------

void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode AScrollCode, Integer& AScrollPos) {
  Scroll(Sender == FHScrollBar.get() ? sbHorizontal : sbVertical, AScrollCode, AScrollPos);
}

void TcxControl::ScrollContent(TcxDirection ADirection) {
  if (ADirection == dirNone) return;
  // Without bars the control itself says whether it can scroll that way; with them the request
  // goes straight to Scroll.
  if (!FHScrollBar && !AllowScrollContent(ADirection)) return;
  const bool vertical = ADirection == dirUp || ADirection == dirDown;
  const TScrollBarKind kind = vertical ? sbVertical : sbHorizontal;
  const TScrollCode code = ADirection == dirLeft || ADirection == dirUp ? scLineUp : scLineDown;
  TcxControlScrollBar* bar = vertical ? FVScrollBar.get() : FHScrollBar.get();
  Integer pos = bar ? bar->Position() : 0;
  // Scroll may lead to the control's destruction, so the token is taken before it and Update runs
  // only if the control is still there.
  auto alive = AliveToken();
  Scroll(kind, code, pos);
  if (*alive) Update();
}

void TcxControl::ScrollWindow(Integer AOffsetX, Integer AOffsetY, const TRect& AScrollRect) {
  if (!HandleAllocated()) return;
  TDragImageList* dragged = cxControls::DraggedImages();
  // A drag image lies on the same pixels, and unless hidden it would be moved along with the
  // content and leave traces.
  if (dragged) dragged->HideDragImage();
  ScrollWindowEx(FHandle, AOffsetX, AOffsetY, &AScrollRect, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  if (dragged) dragged->ShowDragImage();
}

TScrollStyle TcxControl::GetMouseWheelScrollKind() {
  // The wheel scrolls vertically or not at all by default: with just a horizontal bar,
  // DoMouseWheel returns false.
  return IsVScrollBarVisible() ? TScrollStyle::ssVertical : TScrollStyle::ssNone;
}

bool TcxControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  auto alive = AliveToken();
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The inherited call may run handlers that destroy the control, so no member may be touched
  // until the token is checked.
  if (!*alive) return false;
  const TScrollStyle kind = GetMouseWheelScrollKind();
  if (kind == TScrollStyle::ssNone) return false;
  TcxDirection direction;
  if (kind == TScrollStyle::ssVertical)
    direction = WheelDelta >= 0 ? dirUp : dirDown;
  else
    direction = WheelDelta >= 0 ? dirLeft : dirRight;
  // The sign of WheelDelta gives the direction and the system setting the amount: with 3 wheel
  // lines ScrollContent runs three times, unless the control goes away in between.
  for (Integer i = 0, n = Mouse->WheelScrollLines(); i < n && *alive; ++i) ScrollContent(direction);
  return true;
}

// ---- middle-button scrolling ---------------------------------------------------------------------

namespace {

// Turns the cursor's distance from the anchor into a direction and a speed. The flags say which
// bars were visible at the start, and an axis without a bar plays no part.
struct TMouseScrollState {
  TPoint Anchor;
  Integer MarkerSize = 32;
  bool HVisible = false, VVisible = false;
  TcxDirection Direction = dirNone;
  Integer Speed = 1;
  bool LeftNeutralZone = false;

  // Direction and speed for a screen point.
  void Calculate(const TPoint& P) {
    const Integer h = P.X - Anchor.X, v = P.Y - Anchor.Y;
    const Integer half = MarkerSize / 2;
    // The neutral zone is as large as the marker: with a size of 32 it runs from -16 to 15 on an
    // axis. An axis without a bar counts as inside, so movement along it alone starts nothing.
    const bool inX = !HVisible || (h >= -half && h < MarkerSize - half);
    const bool inY = !VVisible || (v >= -half && v < MarkerSize - half);
    if (inX && inY) {
      Direction = dirNone;
      Speed = 0;
      return;
    }
    // Not reset when the cursor returns to the zone: MiddleButtonUp uses it to tell a drag from a
    // click.
    LeftNeutralZone = true;
    Integer distance;
    // With both bars the longer distance decides, and a tie goes to the vertical direction.
    if (!HVisible || (VVisible && std::abs(v) >= std::abs(h))) {
      Direction = v < 0 ? dirUp : dirDown;
      distance = std::abs(v);
    } else {
      Direction = h < 0 ? dirLeft : dirRight;
      distance = std::abs(h);
    }
    // One step faster for every 5 pixels beyond the marker's edge: with a half of 16, a distance
    // of 16 gives 1, 26 gives 3, and from 71 on it stays at 12. The cap keeps the divisor in
    // TimerTick at 1 or more.
    Speed = std::min((distance - half) / 5 + 1, 12);
  }

  TCursor Cursor() const {
    switch (Direction) {
      case dirUp: return crcxUpScroll;
      case dirRight: return crcxRightScroll;
      case dirDown: return crcxDownScroll;
      case dirLeft: return crcxLeftScroll;
      default: return HVisible && VVisible ? crcxFullScroll : HVisible ? crcxHorScroll : crcxVerScroll;
    }
  }
};

// The anchor marker: a round picture of the directions the content can go.
HWND CreateScrollMarker(HWND AOwner, const TPoint& AAnchor, HBITMAP ABitmap, Integer AWidth, Integer AHeight) {
  // Centred on the anchor: 32 wide at X = 500, the marker starts at 484.
  HWND marker = CreateWindowEx(WS_EX_TOPMOST, u"STATIC", u"", WS_POPUP, AAnchor.X - AWidth / 2, AAnchor.Y - AHeight / 2,
                               AWidth, AHeight, AOwner, nullptr, HInstance, nullptr);
  if (!marker) return nullptr;
  // The system owns the region after this call, so it must be neither deleted nor used again; the
  // frame below therefore gets its own. The extra pixel is there because an elliptic region leaves
  // out its right and bottom edges.
  SetWindowRgn(marker, CreateEllipticRgn(0, 0, AWidth + 1, AHeight + 1), TRUE);
  ShowWindow(marker, SW_SHOWNOACTIVATE);
  HDC dc = GetWindowDC(marker);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, ABitmap);
  // The picture is drawn this once, straight onto the window; MarkerPaint later keeps paint
  // messages from covering it.
  BitBlt(dc, 0, 0, AWidth, AHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  HRGN frame = CreateEllipticRgn(0, 0, AWidth + 1, AHeight + 1);
  FrameRgn(dc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
  DeleteObject(frame);
  ReleaseDC(marker, dc);
  return marker;
}

// The bitmap of the directions the content can go; AInfo gets its size.
HBITMAP LoadScrollMarkerBitmap(const TMouseScrollState& AState, BITMAP& AInfo) {
  // RunMouseScrolling has made sure that at least one bar is visible, so the last case means the
  // horizontal bar alone.
  const char16_t* name = AState.HVisible && AState.VVisible ? u"CX_FULLSCROLLBITMAP"
                         : AState.VVisible                  ? u"CX_VERSCROLLBITMAP"
                                                            : u"CX_HORSCROLLBITMAP";
  HBITMAP bitmap = LoadBitmap(HInstance, name);
  // If the bitmap does not load, AInfo stays as the caller zeroed it, and the caller falls back to
  // 32.
  if (bitmap) GetObject(bitmap, sizeof(AInfo), &AInfo);
  return bitmap;
}

// The middle-button mode's message loop: each message goes to the step for
// its kind, which says whether it still goes on to its window.
struct TMouseScrollLoop {
  TcxControl* Control;
  TMouseScrollState& State;
  HWND Marker;
  UINT_PTR Timer;
  TPoint Last;
  Integer Counter = 0;
  bool Done = false;

  void Run(const std::shared_ptr<const bool>& AAlive, HWND AWnd) {
    // The token is tested before anything else uses the control, since a dispatched message may
    // have destroyed it. Losing the capture also ends the mode, and the timer's steady messages
    // make sure that this is noticed soon.
    while (!Done && *AAlive && GetCapture() == AWnd) {
      MSG msg{};
      const BOOL got = GetMessageW(&msg, 0, 0, 0);
      if (got == -1) break;
      if (got == 0) {
        // WM_QUIT was meant for the application's own loop, so it is posted again with its exit
        // code before this one ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!Take(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  bool Take(const MSG& AMsg) {
    switch (AMsg.message) {
      case WM_PAINT: return MarkerPaint(AMsg);
      case WM_KEYDOWN:
      case WM_KEYUP: return Key(AMsg);
      case WM_TIMER: return TimerTick(AMsg);
      case WM_MOUSEMOVE: return MouseMove(AMsg);
      case WM_MBUTTONUP: return MiddleButtonUp();
      default: return OtherMessage(AMsg);
    }
  }

  bool MarkerPaint(const MSG& AMsg) {
    if (AMsg.hwnd != Marker) return true;
    // Marks the marker as painted without dispatching the message, as the static control would
    // otherwise draw over the picture.
    ValidateRect(Marker, nullptr);
    return false;
  }

  bool Key(const MSG& AMsg) {
    // Escape ends the mode, but the key still goes on to its window, as other keys do.
    if (AMsg.wParam == VK_ESCAPE) Done = true;
    return true;
  }

  bool TimerTick(const MSG& AMsg) {
    // The timer belongs to no window, so its messages carry a null handle; other timers go on to
    // their owners.
    if (AMsg.hwnd != nullptr || AMsg.wParam != Timer) return true;
    ++Counter;
    // Higher speed means fewer ticks between steps: with 20 ms ticks, speed 1 scrolls at every
    // 12th tick, about 240 ms apart, and speed 12 at each one. In the neutral zone the direction
    // is dirNone and ScrollContent returns at once.
    if (Counter % (13 - State.Speed) == 0) Control->ScrollContent(State.Direction);
    return false;
  }

  bool MouseMove(const MSG& AMsg) {
    // The message holds client coordinates of its window, while the anchor is a screen point. The
    // signed macros matter, as captured coordinates are negative left of or above the window.
    TPoint p{GET_X_LPARAM(AMsg.lParam), GET_Y_LPARAM(AMsg.lParam)};
    ::ClientToScreen(AMsg.hwnd, &p);
    // Windows also sends move messages when the mouse rests, and those need no new direction or
    // cursor.
    if (p != Last) {
      Last = p;
      State.Calculate(p);
      ::SetCursor(Screen->Cursors(State.Cursor()));
    }
    return false;
  }

  // A press and release where it began leaves the mode running hands-free.
  bool MiddleButtonUp() {
    // After a drag out of the neutral zone the release ends the mode and goes on to the window;
    // otherwise it is swallowed and the mode continues.
    if (State.LeftNeutralZone) Done = true;
    return State.LeftNeutralZone;
  }

  bool OtherMessage(const MSG& AMsg) {
    // The two ranges cover the left, right and extra buttons, their releases and double clicks,
    // and both wheels. WM_MBUTTONUP lies between them and has its own step.
    if ((AMsg.message >= WM_LBUTTONDOWN && AMsg.message <= WM_MBUTTONDOWN) ||
        (AMsg.message >= WM_MBUTTONDBLCLK && AMsg.message <= WM_MOUSEHWHEEL)) {
      Done = true;  // the press ends the mode and goes no further
      return false;
    }
    return true;
  }
};

}  // namespace

// Runs the whole mode and returns when it is over, so the caller must expect that the control may
// be gone by then. FIsScrollingContent is set for as long as the mode lasts.
void TcxControl::RunMouseScrolling() {
  TMouseScrollState state;
  state.HVisible = IsHScrollBarVisible();
  state.VVisible = IsVScrollBarVisible();
  if (!state.HVisible && !state.VVisible) return;
  HWND wnd = Handle();
  auto alive = AliveToken();
  FIsScrollingContent = true;
  state.Anchor = cxControls::ReadCursorPosition();
  BITMAP info{};
  HBITMAP bitmap = LoadScrollMarkerBitmap(state, info);
  state.MarkerSize = info.bmWidth > 0 ? info.bmWidth : 32;
  HWND marker = CreateScrollMarker(wnd, state.Anchor, bitmap, state.MarkerSize, info.bmHeight > 0 ? info.bmHeight : 32);
  // A timer without a window, so it cannot clash with the control's own timer numbers; the
  // returned number is what TimerTick compares with.
  UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(wnd);
  ::SetCursor(Screen->Cursors(state.Cursor()));

  // Capture, timer and marker go however the loop ends, also when Scroll raises.
  struct TCleanUp {
    TcxControl* Self;
    std::shared_ptr<const bool> Alive;
    HWND Wnd, Marker;
    UINT_PTR Timer;
    HBITMAP Bitmap;
    ~TCleanUp() {
      // Released only while this window still holds it, so that a capture another window has taken
      // meanwhile is not broken.
      if (GetCapture() == Wnd) ReleaseCapture();
      KillTimer(nullptr, Timer);
      if (Marker) DestroyWindow(Marker);
      if (Bitmap) DeleteObject(Bitmap);
      // The handles above are copies and can be used after the control is gone, but the flag lives
      // in the control itself.
      if (*Alive) Self->FIsScrollingContent = false;
    }
  } cleanUp{this, alive, wnd, marker, timer, bitmap};

  TMouseScrollLoop{this, state, marker, timer, state.Anchor}.Run(alive, wnd);
}
