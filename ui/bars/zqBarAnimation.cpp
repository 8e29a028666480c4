/*
 * Fades toolbar marks and MDI buttons between two prepared pictures, and opens a menu window by
 * growing it over a picture of its client area. The fading helpers give the shared fader a normal
 * and a hot bitmap and invalidate their area when asked to redraw. The animation worker only keeps
 * the time: Execute sends every DrawStep to the main thread through Synchronize, and DoTerminate
 * sends the finish and the release of the GDI objects the same way. Worker and menu are tied by an
 * object link, so the main-thread code looks the menu up afresh and does nothing to one that is
 * gone.
 */
#include "ui/bars/zqBarAnimation.h"

#include <algorithm>
#include <memory>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"

QV_CLASS_IMPL(TzqBarControlMarkFadingHelper, TzqFadingObjectHelper)
QV_CLASS_IMPL(TzqBarControlMDIButtonFadingHelper, TzqFadingObjectHelper)
QV_CLASS_IMPL(TzqBarAnimationThread, TThread)

// ---- the bar window's side ---------------------------------------------------------------------

bool TCustomzqBarControl::IsFadingAvailable() {
  // Needs both a painter that can draw the fading pictures and a running fader; with either
  // missing, CanFade of both helpers answers false.
  return dynamic_cast<IzqFadingPainterHelper*>(GetPainter()) != nullptr && zqFading::GetFader() != nullptr;
}

// ---- TzqBarControlMarkFadingHelper ---------------------------------------------------------------

TzqBarControlMarkFadingHelper::~TzqBarControlMarkFadingHelper() {
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
}

bool TzqBarControlMarkFadingHelper::CanFade() {
  // Only a normal and a hot picture are prepared, so a pressed mark has nothing to fade to and is
  // left out.
  return FOwner->IsFadingAvailable() && FOwner->HasMark() && FOwner->GetMarkState() != msPressed;
}

void TzqBarControlMarkFadingHelper::RedrawFadingElement() {
  if (TzqBarPainter* painter = FOwner->GetPainter()) painter->BarMarkRectInvalidate(FOwner);
}

void TzqBarControlMarkFadingHelper::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  auto* helper = dynamic_cast<IzqFadingPainterHelper*>(FOwner->GetPainter());
  if (!helper) return;
  TRect r = FOwner->GetMarkRect();
  // The bitmap has its own origin: a mark at (3,5)-(15,25) is drawn at (0,0)-(12,20).
  r = TRect{0, 0, r.Width(), r.Height()};
  // An empty mark, like a painter without the interface, leaves both output pointers as the caller
  // set them.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto normal = std::make_unique<TcxBitmap32>(r, true);
  auto hot = std::make_unique<TcxBitmap32>(r, true);
  helper->DrawBarMarkForFading(FOwner, normal->cxCanvas()->Handle(), r, msNone);
  helper->DrawBarMarkForFading(FOwner, hot->cxCanvas()->Handle(), r, msSelected);
  if (helper->NeedsOpaqueFadingImages()) {
    normal->MakeOpaque();
    hot->MakeOpaque();
  }
  // The caller owns the bitmaps from here on. Until this point the unique pointers free them if
  // drawing throws.
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

bool zqBar::DrawMarkFadingImage(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) {
  // The cast also turns a null bar into a null toolbar, so both cases answer False and the painter
  // draws the mark itself.
  auto* toolbar = dynamic_cast<TzqBarControl*>(ABarControl);
  TzqBarControlMarkFadingHelper* helper = toolbar ? toolbar->MarkFadingHelper() : nullptr;
  return helper && !helper->IsEmpty() && helper->DrawImage(DC, R);
}

// ---- TzqBarControlMDIButtonFadingHelper ----------------------------------------------------------

TzqBarControlMDIButtonFadingHelper::~TzqBarControlMDIButtonFadingHelper() {
  if (TzqFader* fader = zqFading::GetFader()) fader->Remove(this, true);
}

bool TzqBarControlMDIButtonFadingHelper::CanFade() { return FOwner->IsFadingAvailable() && FOwner->ShowsMDIButtons(); }

void TzqBarControlMDIButtonFadingHelper::RedrawFadingElement() {
  if (!FOwner->HandleAllocated()) return;
  RECT r = FOwner->GetMDIButtonRect(FMDIButton);
  InvalidateRect(FOwner->Handle(), &r, TRUE);
}

void TzqBarControlMDIButtonFadingHelper::PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) {
  TzqBarPainter* painter = FOwner->GetPainter();
  auto* helper = dynamic_cast<IzqFadingPainterHelper*>(painter);
  if (!helper) return;
  TRect r = FOwner->GetMDIButtonRect(FMDIButton);
  r = TRect{0, 0, r.Width(), r.Height()};
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto normal = std::make_unique<TcxBitmap32>(r, true);
  auto hot = std::make_unique<TcxBitmap32>(r, true);
  // The third argument selects the look: 2 goes into the picture that fades in, 0 into the one
  // that fades out.
  painter->BarDrawMDIButton(FOwner, Integer(FMDIButton), 2, hot->cxCanvas()->Handle(), r);
  painter->BarDrawMDIButton(FOwner, Integer(FMDIButton), 0, normal->cxCanvas()->Handle(), r);
  if (helper->NeedsOpaqueFadingImages()) {
    normal->MakeOpaque();
    hot->MakeOpaque();
  }
  AFadeOutImage = normal.release();
  AFadeInImage = hot.release();
}

void TzqBarControlMDIButtonFadingHelper::FadeIn() {
  if (!CanFade()) return;
  if (TzqFader* fader = zqFading::GetFader()) fader->FadeIn(this);
}

void TzqBarControlMDIButtonFadingHelper::FadeOut() {
  if (!CanFade()) return;
  if (TzqFader* fader = zqFading::GetFader()) fader->FadeOut(this);
}

// ---- TzqBarAnimationThread -----------------------------------------------------------------------

TzqBarAnimationThread::TzqBarAnimationThread(const TzqBarAnimationInfo& AAnimationInfo)
    : FAnimationInfo(AAnimationInfo) {
  // The worker frees itself by default. TerminateAnimation and a failed hand-over in DoTerminate
  // take this back, because then someone else deletes it.
  SetFreeOnTerminate(true);
  TzqBarSubMenuControl* menu = FAnimationInfo.AnimationMenu;
  HWND wnd = menu && menu->HandleAllocated() ? menu->Handle() : nullptr;
  HDC screen = GetDC(wnd);
  FCompatibleDC = CreateCompatibleDC(screen);
  // Made from the window's DC, since a fresh memory DC holds a monochrome bitmap and would pass
  // that format on. The sizes are kept at 1 or more because an empty client area still needs a
  // bitmap to select.
  FBitmap = CreateCompatibleBitmap(screen, std::max(FAnimationInfo.RealClientWidth, 1),
                                   std::max(FAnimationInfo.RealClientHeight, 1));
  ReleaseDC(wnd, screen);
  FPrevGDIObject = SelectObject(FCompatibleDC, FBitmap);
  // The picture is drawn once; every step copies from it.
  if (menu) menu->PaintAnimationPicture(FCompatibleDC);
  FAnimationWindowLink = CreateObjectLink(menu);
}

TzqBarAnimationThread::~TzqBarAnimationThread() {
  // The worker has to be stopped before the picture goes, as a step still under way copies from
  // FCompatibleDC.
  TerminateAndWait();
  ReleaseResources();
}

void TzqBarAnimationThread::ReleaseResources() {
  if (FAnimationWindowLink) DestroyObjectLink(FAnimationWindowLink);
  FAnimationWindowLink = nullptr;
  // FCompatibleDC doubles as the mark that the picture exists, so the destructor's call after
  // DoTerminate's finds nothing left to free.
  if (!FCompatibleDC) return;
  // The old object goes back first: a bitmap cannot be deleted while it is selected into a DC.
  SelectObject(FCompatibleDC, FPrevGDIObject);
  DeleteObject(FBitmap);
  DeleteDC(FCompatibleDC);
  FCompatibleDC = nullptr;
  FBitmap = nullptr;
}

Integer TzqBarAnimationThread::StepsDone() const { return FStepsDone.load(); }

TzqBarSubMenuControl* TzqBarAnimationThread::Menu() const {
  return FAnimationWindowLink ? static_cast<TzqBarSubMenuControl*>(FAnimationWindowLink->Ref) : nullptr;
}

void TzqBarAnimationThread::Execute() {
  // A Delta of 100 with a Step of 8 gives 12 steps and covers 96; FinishAnimation supplies the
  // rest. A Step of 0 gives no steps, and the menu goes straight to its real bounds.
  const Integer count = FAnimationInfo.Step > 0 ? FAnimationInfo.Delta / FAnimationInfo.Step : 0;
  for (Integer i = 1; i <= count && !Terminated(); ++i) {
    // Taken before the drawing, so a step that itself lasts longer than a tick is not followed by
    // another full wait.
    const Cardinal tick = GetTickCount();
    try {
      Synchronize([this, i] { DrawStep(i); });
    } catch (...) {
      break;  // no main thread serves the steps any more
    }
    FStepsDone = i;
    Sleep(1);
    while (GetTickCount() == tick && !Terminated()) Sleep(1);
  }
  FFinished = true;
}

void TzqBarAnimationThread::DoTerminate() {
  // The finish and the menu's forgetting of its worker run on the main
  // thread, where the weak link can be trusted.
  try {
    Synchronize([this] {
      if (FNeedFinishAnimation) FinishAnimation();
      if (TzqBarSubMenuControl* menu = Menu()) menu->AnimationEnded(this);
      // The link and the picture belong to the main thread: they go here,
      // not where the worker frees itself.
      ReleaseResources();
    });
  } catch (...) {
    // Hand-overs have stopped (the program is ending): the menu still knows
    // this worker, so it stays for the menu to free.
    SetFreeOnTerminate(false);
    return;
  }
  TThread::DoTerminate();
}

void TzqBarAnimationThread::DrawStep(Integer AStep) {
  TzqBarSubMenuControl* menu = Menu();
  // A step queued before TerminateAnimation was called can still run after it, so the flag, the
  // menu and its window are tested here, at the moment of drawing.
  if (Terminated() || !menu || !menu->HandleAllocated() || menu->State().Contains(bsDestroying)) return;
  const TzqBarAnimationInfo& info = FAnimationInfo;
  Integer w, h;
  // FirstValue is the lead of one side over the other. With Step 10 at step 3, a FirstValue of -40
  // gives h = 30 and w = 70, and a FirstValue of 40 gives w = 30 and h = 70. A slide replaces w by
  // the full width in the second case only.
  if (info.FirstValue < 0) {
    h = AStep * info.Step;
    w = AStep * info.Step - info.FirstValue;
  } else {
    w = AStep * info.Step;
    h = info.FirstValue + AStep * info.Step;
    if (info.AnimationType == maSlide) w = info.RealClientWidth;
  }
  w = std::min(w, info.RealClientWidth);
  h = std::min(h, info.RealClientHeight);
  HWND wnd = menu->Handle();
  RECT wr{};
  GetWindowRect(wnd, &wr);
  RECT cr{};
  GetClientRect(wnd, &cr);
  // Opening to the left keeps the right edge still: with the window at 500, a client width of 60
  // and w = 70, x becomes 490, and 490 + 70 equals 500 + 60. The upward case does the same with
  // the heights.
  const Integer x = info.LeftDirection ? wr.Left + (cr.Right - cr.Left) - w : wr.Left;
  const Integer y = info.TopDirection ? wr.Top + (cr.Bottom - cr.Top) - h : wr.Top;
  SetWindowPos(wnd, nullptr, x, y, w + info.BorderWidth, h + info.BorderHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  // The shown part is the one next to the opening edge, so that the menu
  // seems to slide out of its opener.
  const Integer srcX = info.RealClientWidth - w;
  // Opening downwards with a full height of 200 and h = 50 copies rows 150 to 199 to the top of
  // the window, and later steps add the rows above them.
  const Integer srcY = info.TopDirection ? 0 : info.RealClientHeight - h;
  HDC dc = GetDC(wnd);
  BitBlt(dc, 0, 0, w, h, FCompatibleDC, srcX, srcY, SRCCOPY);
  ReleaseDC(wnd, dc);
  GetClientRect(wnd, &cr);
  FAnimationInfo.OldClientRect = TRect{cr.Left, cr.Top, cr.Right, cr.Bottom};
}

void TzqBarAnimationThread::FinishAnimation() {
  TzqBarSubMenuControl* menu = Menu();
  if (!menu || menu->State().Contains(bsDestroying)) return;
  menu->SetShowAnimation(false);
  if (menu->HandleAllocated()) {
    const TzqBarAnimationInfo& info = FAnimationInfo;
    // Sets the final bounds outright, whatever number of steps was drawn, so a cut-short or
    // stepless animation ends at the same place.
    SetWindowPos(menu->Handle(), nullptr, info.RealLeft, info.RealTop, info.RealClientWidth + info.BorderWidth,
                 info.RealClientHeight + info.BorderHeight,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  menu->Repaint();
}

void TzqBarAnimationThread::TerminateAnimation(bool ANeedFinish) {
  // Stored before Terminate, because the ending worker reads it in DoTerminate.
  FNeedFinishAnimation = ANeedFinish;
  // Called only while the menu still knows its worker: the worker cannot
  // have freed itself, as that waits for the main thread to let it go.
  SetFreeOnTerminate(false);
  Terminate();
  // Deletes the worker even if WaitFor throws; callers must drop their pointer after this call.
  auto freeSelf = ScopeExit([&] { delete this; });
  WaitFor();
}
