// Element hints of library controls and the library's base hint window.
#include "ui/controlbase/cxControlsHints.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

namespace {

using TAnimateWindow = BOOL (*)(HWND, DWORD, DWORD);

// Looked up by name, as on systems without it the hint simply does not animate.
TAnimateWindow AnimateWindowProc() {
  // The lookup runs once, on the first call, and its result is kept in the static, a null
  // included. The module handle is not freed here, so the address stays usable. Callers must test
  // for null, as Animate does.
  static const TAnimateWindow proc = [] {
    qvWm::RegisterModules();
    const HMODULE user32 = ::LoadLibrary(u"user32.dll");
    return user32 ? reinterpret_cast<TAnimateWindow>(::GetProcAddress(user32, "AnimateWindow")) : nullptr;
  }();
  return proc;
}

bool SystemFlag(UINT AAction) {
  BOOL value = FALSE;
  // A failed query counts as a setting that is off.
  return SystemParametersInfo(AAction, 0, &value, 0) && value;
}

// The left and top edges belong to the rectangle, the right and bottom edges do not: with Left 0
// and Right 10, X = 9 is in and X = 10 is out, so adjoining areas share no point.
bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// A class that cannot make a hint window falls back to the framework's.
THintWindow* CreateHintWindow(TClass AClass) {
  if (!AClass || !AClass->Create || !AClass->InheritsFrom(THintWindow::StaticClass()))
    AClass = THintWindow::StaticClass();
  // The window gets no owner, so the caller has to delete it; ShowHint does so by putting it into
  // FHintWindow.
  return static_cast<THintWindow*>(AClass->Create(nullptr));
}

bool IsHintWindowVisible(THintWindow* AWindow) {
  return AWindow && AWindow->HandleAllocated() && IsWindowVisible(AWindow->Handle());
}

}  // namespace

// ---- the base hint window ----

QV_CLASS_IMPL(TcxBaseHintWindow, THintWindow)

TcxBaseHintWindow::TcxBaseHintWindow(TComponent* AOwner)
    : THintWindow(AOwner), FcxCanvas(std::make_unique<TcxCanvas>(Canvas())) {}

// Defined here because the header only declares TcxCanvas, and the unique_ptr needs the full type
// to delete it.
TcxBaseHintWindow::~TcxBaseHintWindow() = default;

void TcxBaseHintWindow::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // CreateParams turns the border style into window styles, so a window that already exists must
  // be made again; one not yet made picks the value up later.
  if (HandleAllocated()) RecreateWnd();
}

void TcxBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  if (ParentWindow()) Params.WndParent = ParentWindow();
  // A standard hint keeps the framework's styles, but the owner window set above applies to it as
  // well.
  if (FStandardHint) return;
  if (FBorderStyle == bsNone) Params.Style &= ~DWORD(WS_BORDER);
  Params.ExStyle |= WS_EX_TOPMOST;
}

void TcxBaseHintWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (FNeedEraseBackground || FStandardHint) break;
      // A nonzero result tells Windows that the background is done, which spares a window that
      // paints its whole surface the flicker of an erase.
      Message.Result = 1;
      return;
    case CM_TEXTCHANGED:
      // ActivateHint sets the text before the bounds, so the base class must not react to the new
      // text while the old bounds are still in force.
      if (FActivating) return;
      break;
    default: break;
  }
  THintWindow::WndProc(Message);
}

void TcxBaseHintWindow::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Keeps the window inside the work area at the requested point. With a work area from 0 to 1920
  // and a width of 200, a left of 1800 becomes 1720. The outer max wins when the window is larger
  // than the area, so its left and top edges stay visible.
  const TRect work = cxControls::GetWorkAreaAtPoint({ALeft, ATop});
  ALeft = std::max(work.Left, std::min(ALeft, work.Right - AWidth));
  ATop = std::max(work.Top, std::min(ATop, work.Bottom - AHeight));
  THintWindow::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxBaseHintWindow::SetHintAreaBounds(const TRect& ARect, bool AUseMousePos) {
  FHintAreaBounds = ARect;
  FUseMousePos = AUseMousePos;
}

void TcxBaseHintWindow::FitToDesktop(TRect& R) {
  cxControls::MakeVisibleOnDesktop(R, cxControls::ReadCursorPosition());
}

void TcxBaseHintWindow::RemoveWindowRegion() {
  if (!HandleAllocated()) return;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one; ERROR means
  // the window has none, and then there is nothing to reset or redraw.
  const bool has = GetWindowRgn(Handle(), rgn) != ERROR;
  DeleteObject(rgn);
  if (has) SetWindowRgn(Handle(), nullptr, TRUE);
}

// The order matters: text, then bounds, then the animation on the still hidden window, then the
// final show. FActivating stays set throughout, and TDone clears it and stamps FLastActive on
// leaving, also when a step raises.
void TcxBaseHintWindow::ActivateHint(const TRect& ARect, const String& AHint) {
  if (FStandardHint) {
    THintWindow::ActivateHint(ARect, AHint);
    return;
  }
  FActivating = true;
  struct TDone {
    TcxBaseHintWindow* W;
    ~TDone() {
      W->FLastActive = GetTickCount();
      W->FActivating = false;
    }
  } done{this};
  SetText(AHint);
  TRect r = ARect;
  FitToDesktop(r);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Read back because SetBounds may have moved the window away from the rectangle it was given.
  const TRect b = BoundsRect();
  SetWindowPos(Handle(), HWND_TOPMOST, b.Left, b.Top, b.Width(), b.Height(), SWP_NOACTIVATE);
  Animate(AHint);
  ShowHintWindow();
  // The area holds for one activation; ShowHint sets it again through SetHintAreaBounds before the
  // next one.
  FHintAreaBounds = {};
}

void TcxBaseHintWindow::Animate(const String& AHint) {
  TcxHintAnimationStyle style = FAnimationStyle;
  // The user's system setting overrides a style chosen in code, and it must be checked before
  // cxhaAuto is resolved, or auto would animate against that setting.
  if (style != cxhaNone && !SystemFlag(SPI_GETTOOLTIPANIMATION)) style = cxhaNone;
  if (style == cxhaAuto) style = SystemFlag(SPI_GETTOOLTIPFADE) ? cxhaFadeIn : cxhaSlideDownward;
  // a burst of hints, or a long text, shows at once
  FHasAnimation = GetTickCount() - FLastActive > 250 && AHint.size() < 100 && AnimateWindowProc() && style != cxhaNone;
  // The test above compares unsigned tick counts, so it stays right when the counter wraps. A hint
  // 100 ms after the last one, or a text of 100 characters, lands here and is left for
  // ShowHintWindow to show.
  if (!FHasAnimation) {
    if (zqCore::IsWinXPOrLater && UsesWindowRegion()) ApplyWindowRegion();
    return;
  }
  // From XP on the region is in place before the animation, so the window appears in its final
  // shape. On older systems it is taken off first and put back once the animation is over.
  if (zqCore::IsWinXPOrLater && UsesWindowRegion())
    ApplyWindowRegion();
  else
    RemoveWindowRegion();
  // AnimateWindow shows the window itself and blocks until the animation is done, so
  // FAnimationDelay is also the time the calling thread waits here.
  AnimateWindowProc()(Handle(), DWORD(FAnimationDelay), AW_SLIDE | cxControls::HintAnimationFlags(style));
  if (!zqCore::IsWinXPOrLater && UsesWindowRegion()) ApplyWindowRegion();
}

void TcxBaseHintWindow::ShowHintWindow() {
  SetDoubleBuffered(UsesWindowRegion());
  // Shown without activation, so that the hint does not take the focus from the control being
  // used. After an animation the window is already visible and this changes nothing.
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  if (UsesWindowRegion() && FHasAnimation)
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  else
    Invalidate();
}

// ---- the element hint helper ----

TcxControlHintHelper::TcxControlHintHelper() = default;

TcxControlHintHelper::~TcxControlHintHelper() {
  // Stops the timers and the mouse tracking, which both refer to this object, before the window
  // goes. In a destructor virtual calls do not reach a descendant, so HideHint must not come to
  // need GetOwnerControl, which is pure here.
  HideHint();
  FHintWindow.reset();
}

// Cancels rather than hides: the element is forgotten too, so its hint can show again when the
// mouse comes back.
void TcxControlHintHelper::TrackedAreaLeft() { CancelHint(); }

bool TcxControlHintHelper::ContainsTrackedPoint(const TPoint& P) {
  // The element's own test comes first, then the hint area, and the whole control serves when
  // neither is known. An object that is no IcxHintableObject contains no point, so its hint ends
  // at the next check.
  if (FHintableObject) {
    auto* hintable = dynamic_cast<IcxHintableObject*>(FHintableObject);
    return hintable && hintable->HasHintPoint(P);
  }
  if (!cxGeometry::IsRectEmpty(FHintAreaBounds)) return PtIn(FHintAreaBounds, P);
  // P is a client point: the control's painted area, not its place in the parent
  TWinControl* owner = GetOwnerControl();
  if (!owner) return false;
  auto* control = dynamic_cast<TcxControl*>(owner);
  return PtIn(control ? control->Bounds() : owner->ClientRect(), P);
}

bool TcxControlHintHelper::CanShowHint() {
  if (HidesHintOnMouseDown() && (cxControls::GetAsyncMouseKeys() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
    return false;
  TWinControl* control = GetHintControl();
  if (!control) return false;
  // A control without a parent form skips the activation tests. An MDI main form may be inactive
  // itself, as the active one can be its child.
  if (TCustomForm* form = GetParentForm(control)) {
    if (!Application->Active()) return false;
    if (!form->Active() && form->FormStyle() != fsMDIForm) return false;
  }
  // The control must also be the one under the cursor, so a hint does not show, or stay, when
  // another control or window covers the spot. CheckHint repeats this whole test while the hint is
  // up.
  return control->HandleAllocated() && IsWindowVisible(control->Handle()) &&
         FindVCLWindow(cxControls::ReadCursorPosition()) == control;
}

void TcxControlHintHelper::AddHintWindowMargins(TRect& R) {
  TPoint client{0, 0};
  RECT window{};
  ClientToScreen(FHintWindow->Handle(), &client);
  GetWindowRect(FHintWindow->Handle(), &window);
  // The distance from the window's corner to its client corner is the frame's width. With a 1
  // pixel frame dx is 3, and a rectangle from 100 to 200 grows to 97 to 203, which leaves the text
  // where it was.
  const Integer dx = client.X - window.Left + 2, dy = client.Y - window.Top + 2;
  R = {R.Left - dx, R.Top - dy, R.Right + dx, R.Bottom + dy};
}

Integer TcxControlHintHelper::GetHintHidePause() { return Application->HintHidePause(); }

THintWindowClass TcxControlHintHelper::GetHintWindowClass() { return HintWindowClass; }

void TcxControlHintHelper::CalculateHintWindowRect(const TRect& AHintAreaBounds, const TRect& ATextRect,
                                                   const String& AText, bool AIsMultiLine, TRect& R) {
  // Multi-line text wraps at the width of the element's text; a single line gets a width so large
  // that it does not wrap.
  const Integer maxWidth = AIsMultiLine ? ATextRect.Width() : 107374182;
  R = FHintWindow->CalcHintRect(maxWidth, AText, nullptr);
  R.Right -= 6;
  R.Bottom -= 2;
  // The hint starts at the element's own text, so it lies over the clipped text instead of beside
  // the cursor.
  const TPoint at = GetHintControl()->ClientToScreen(ATextRect.TopLeft());
  R = cxGeometry::OffsetRectBy(R, at.X, at.Y);
  AddHintWindowMargins(R);
  cxControls::MakeVisibleOnDesktop(R, R.TopLeft());
  R.Bottom -= 4;
}

bool TcxControlHintHelper::IsHintAtMousePos() {
  // With no element the cast of null gives null, and the answer is false.
  auto* hintable = dynamic_cast<IcxHintableObject*>(FHintableObject);
  return hintable && hintable->IsHintAtMousePos();
}

bool TcxControlHintHelper::UseHintHidePause() {
  // With no element the answer is true, unlike in IsHintAtMousePos. ShowHint relies on this after
  // the hide timer has cleared FHintableObject: the same element then stays quiet.
  if (!FHintableObject) return true;
  auto* hintable = dynamic_cast<IcxHintableObject*>(FHintableObject);
  return hintable && hintable->UseHintHidePause();
}

void TcxControlHintHelper::MouseDown() {
  if (HidesHintOnMouseDown()) HideHint();
}

void TcxControlHintHelper::CancelHint() {
  HideHint();
  ResetLastHintElement();
}

// Leaves FLastHintableObject alone, which is what sets it apart from CancelHint: ShowHint still
// recognises the element and does not bring the hint straight back.
void TcxControlHintHelper::HideHint() {
  FHintCheckerTimer.reset();
  FHintHideTimer.reset();
  cxControls::EndMouseTracking(this);
  // asked while the element is still known: its hide pause decides whether the text is kept
  const bool keepText = UseHintHidePause();
  FHintableObject = nullptr;
  FHintAreaBounds = {};
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  if (!keepText) FLastHintText.clear();
}

void TcxControlHintHelper::ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                                    bool AIsMultiLine, TObject* AHintableObject, TFont* AFont) {
  if (!CanShowHint()) return;
  const TPoint cursor = cxControls::ReadCursorPosition();
  // Same element as last time. A hint at the mouse restarts its hide pause when the mouse moved
  // and is then rebuilt at the new place. Any other hint with a hide pause is left as it is; if
  // its text changed, the element is forgotten, so the next call shows the new text.
  if (AHintableObject == FLastHintableObject) {
    if (IsHintAtMousePos()) {
      const bool moved = cursor != FLastHintMousePos;
      if (FHintHideTimer && moved) {
        FHintHideTimer->SetEnabled(false);
        FHintHideTimer->SetEnabled(true);
      } else if (!moved && UseHintHidePause()) {
        return;
      }
    } else if (UseHintHidePause()) {
      if (AText != FLastHintText) ResetLastHintElement();
      return;
    }
  } else if (FLastHintableObject) {
    CancelHint();
  }

  // The window is kept between hints and made again only when the wanted class differs, for
  // instance after the application assigned another HintWindowClass.
  if (!FHintWindow || FHintWindow->ClassType() != GetHintWindowClass()) {
    FHintWindow.reset();
    FHintWindow.reset(CreateHintWindow(GetHintWindowClass()));
    FHintWindow->SetColor(Application->HintColor());
  } else if (IsHintWindowVisible(FHintWindow.get())) {
    if (AText == FLastHintText && ATextRect == FHintTextRect) return;
    cxControls::EndMouseTracking(this);
  }

  // The font must be set before the rectangle is calculated, as the text is measured with the
  // window's canvas.
  if (AFont) FHintWindow->Canvas()->Font()->Assign(AFont);
  TRect r;
  CalculateHintWindowRect(AHintAreaBounds, ATextRect, AText, AIsMultiLine, r);
  THintInfo info;
  String text = AText;
  bool show;
  {
    // CalculateHintInfo may delete this window and put another in its place, so the unique_ptr
    // must not own it during the call.
    THintWindow* window = FHintWindow.release();
    // the application's hint handler may raise: the window comes back however it ends
    auto putBack = ScopeExit([&] { FHintWindow.reset(window); });
    show = cxControls::CalculateHintInfo(info, window, GetOwnerControl(), text, r, nullptr, GetHintHidePause());
  }
  if (!show) return;

  FLastHintText = text;
  FHintTextRect = ATextRect;
  FHintAreaBounds = AHintAreaBounds;
  // Set before the calls below, since IsHintAtMousePos and UseHintHidePause ask this object.
  FHintableObject = AHintableObject;
  FLastHintableObject = AHintableObject;
  FLastHintMousePos = cursor;
  if (auto* helper = dynamic_cast<IcxHintWindowHelper*>(FHintWindow.get())) {
    TRect area = FHintAreaBounds;
    // The area goes from client to screen coordinates, and has to reach the window before it is
    // activated, because ActivateHint clears it at the end.
    cxControls::MapRectBetweenWindows(GetHintControl()->Handle(), nullptr, area);
    helper->SetHintAreaBounds(area, IsHintAtMousePos());
  }
  cxControls::ShowHintWindow(FHintWindow.get(), r, text);
  // Taken from info, not from GetHintHidePause, as the application's handler may have changed the
  // timeout.
  FHintHidePause = info.HideTimeout;
  cxControls::BeginMouseTracking(GetHintControl(), FHintAreaBounds, this);
  StartTimers();
}

void TcxControlHintHelper::StartTimers() {
  if (!FHintCheckerTimer) {
    FHintCheckerTimer = std::make_unique<TcxTimer>(nullptr);
    FHintCheckerTimer->SetInterval(100);
    FHintCheckerTimer->SetOnTimer(TNotifyEvent(this, &TcxControlHintHelper::CheckHint));
  }
  if (UseHintHidePause()) {
    // A new timer for each shown hint, so the pause counts from now; the checker above is reused,
    // as its phase does not matter. The interval is kept at 1 or more, since a timer with interval
    // 0 does not fire.
    FHintHideTimer = std::make_unique<TcxTimer>(nullptr);
    FHintHideTimer->SetInterval(Cardinal(std::max(FHintHidePause, 1)));
    FHintHideTimer->SetOnTimer(TNotifyEvent(this, &TcxControlHintHelper::HideHintByTimer));
  }
}

void TcxControlHintHelper::CheckHint(TObject*) {
  if (!CanShowHint()) CancelHint();  // frees the timer that called
}

// HideHint and not CancelHint: the element stays remembered, so the hint does not pop up again
// under a resting mouse.
void TcxControlHintHelper::HideHintByTimer(TObject*) { HideHint(); }

// ---- routines ----

namespace cxControls {

bool CalculateHintInfo(THintInfo& AHintInfo, THintWindow*& AHintWindow, TControl* AControl, String& AText, TRect& R,
                       void* AHintData, Integer AHidePause) {
  AHintInfo = THintInfo{};
  AHintInfo.HintControl = AControl;
  AHintInfo.HintWindowClass = AHintWindow ? AHintWindow->ClassType() : nullptr;
  AHintInfo.HintPos = R.TopLeft();
  AHintInfo.HintMaxWidth = Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
  AHintInfo.HintColor = Application->HintColor();
  AHintInfo.ReshowTimeout = 0;
  AHintInfo.HideTimeout = AHidePause > 0 ? AHidePause : Application->HintHidePause();
  AHintInfo.HintStr = AText;
  AHintInfo.HintData = AHintData;
  if (AControl) {
    AHintInfo.CursorPos = AControl->ScreenToClient(ReadCursorPosition());
    AHintInfo.CursorRect = AControl->ClientRect();
  }
  // Without a handler the caller's text, rectangle and window stay as they are.
  if (!Application->OnShowHint) return true;

  bool canShow = true;
  Application->OnShowHint(AHintInfo.HintStr, canShow, AHintInfo);
  // The handler's text goes back to the caller even when the hint is refused.
  AText = AHintInfo.HintStr;
  if (canShow && !AText.empty()) {
    const TClass cls = AHintInfo.HintWindowClass ? AHintInfo.HintWindowClass : HintWindowClass;
    if (!AHintWindow || AHintWindow->ClassType() != cls) {
      delete AHintWindow;
      AHintWindow = nullptr;  // a class that fails to make a window leaves none, not a freed one
      AHintWindow = CreateHintWindow(cls);
    }
    if (AControl) AHintWindow->SetBiDiMode(AControl->BiDiMode());
    const TRect size = AHintWindow->CalcHintRect(AHintInfo.HintMaxWidth, AText, AHintInfo.HintData);
    // The size is measured anew for the handler's text and width, and the position is the
    // handler's, so the caller's R is replaced as a whole.
    R = Bounds(AHintInfo.HintPos.X, AHintInfo.HintPos.Y, size.Width(), size.Height());
    if (AHintWindow->UseRightToLeftAlignment()) {
      // the widest line, measured as the window draws it
      Integer widest = 0;
      size_t start = 0;
      // Splits at every CR and LF, so "ab\r\ncd" gives "ab", an empty line of no width, and "cd".
      // The <= lets an empty text or a trailing break end through npos.
      while (start <= AText.size()) {
        const size_t end = AText.find_first_of(u"\r\n", start);
        const String line = AText.substr(start, end == String::npos ? String::npos : end - start);
        widest = std::max(widest, AHintWindow->Canvas()->TextWidth(line));
        if (end == String::npos) break;
        start = end + 1;
      }
      // Right-to-left hints extend to the left of the position: with a widest line of 120 the
      // rectangle moves left by 125.
      R = cxGeometry::OffsetRectBy(R, -(widest + 5), 0);
    }
  }
  return canShow;
}

void ShowHintWindow(THintWindow* AWindow, const TRect& R, const String& AText) {
  if (AWindow->ParentWindow() != Application->Handle()) {
    // a popup's parent window is its owner: the window is made again under it
    if (AWindow->HandleAllocated()) {
      ShowWindow(AWindow->Handle(), SW_HIDE);
      AWindow->ReleaseHandle();
    }
    // Must come before ActivateHint, which needs the window handle and would otherwise work on one
    // made under the old parent.
    AWindow->SetParentWindow(Application->Handle());
  }
  AWindow->ActivateHint(R, AText);
}

DWORD HintAnimationFlags(TcxHintAnimationStyle AStyle) {
  // Indexed by the style's value, so the entries must follow the order of TcxHintAnimationStyle:
  // cxhaFadeIn is 7 and gives AW_BLEND. A new style needs an entry at its own place.
  static const DWORD flags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE, AW_CENTER,
                                AW_HIDE,         AW_ACTIVATE,     AW_BLEND,        AW_ACTIVATE,     AW_ACTIVATE};
  return flags[AStyle];
}

}  // namespace cxControls
