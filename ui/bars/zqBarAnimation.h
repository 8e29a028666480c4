#pragma once
// Motion of the bar windows: the toolbar's mark fades
// between its normal and hot pictures through the shared fader, and a menu
// window opens growing out of its opener, moved step by step by a short-lived
// worker whose window and drawing calls run on the main thread.

#include <atomic>

#include "core/Threads.h"
#include "platform/WinTypes.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarMDIButtons.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/zqFading.h"

class TCustomzqBarControl;
class TzqBarControl;
class TzqBarSubMenuControl;
class TzqBarItemControlDrawParams;
class TcxObjectLink;

// Offered by a painter whose marks and buttons fade; without it the pictures
// change at once.
class IzqFadingPainterHelper {
 public:
  virtual ~IzqFadingPainterHelper() = default;
  // Whether the pictures drawn for a fade must be made opaque.
  virtual bool NeedsOpaqueFadingImages() = 0;
  // The mark of the bar into DC at R: msNone the normal, msSelected the hot picture.
  virtual void DrawBarMarkForFading(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R,
                                    TzqBarMarkState AState) = 0;
  // The face of a button-like control, for its fading pictures.
  virtual void DrawButtonLikeControlBackground(TzqBarItemControlDrawParams* ADrawParams) = 0;
};

// The mark of a toolbar window.
class TzqBarControlMarkFadingHelper : public TzqFadingObjectHelper {
  QV_CLASS(TzqBarControlMarkFadingHelper, TzqFadingObjectHelper)
 public:
  explicit TzqBarControlMarkFadingHelper(TzqBarControl* AOwner) : FOwner(AOwner) {}
  // Leaves the fader at once: its fade cannot outlive the window.
  ~TzqBarControlMarkFadingHelper() override;
  TzqBarControl* Owner() const { return FOwner; }

  bool CanFade() override;
  void RedrawFadingElement() override;
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;

 private:
  TzqBarControl* FOwner;
};

// One MDI button of a main-menu toolbar.
class TzqBarControlMDIButtonFadingHelper : public TzqFadingObjectHelper {
  QV_CLASS(TzqBarControlMDIButtonFadingHelper, TzqFadingObjectHelper)
 public:
  TzqBarControlMDIButtonFadingHelper(TzqBarControl* AOwner, TzqBarMDIButton AMDIButton)
      : FMDIButton(AMDIButton), FOwner(AOwner) {}
  // Leaves the fader at once: its fade cannot outlive the window.
  ~TzqBarControlMDIButtonFadingHelper() override;
  TzqBarMDIButton MDIButton() const { return FMDIButton; }
  TzqBarControl* Owner() const { return FOwner; }

  bool CanFade() override;
  void RedrawFadingElement() override;
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  void FadeIn();
  void FadeOut();

 private:
  TzqBarMDIButton FMDIButton;
  TzqBarControl* FOwner;
};

namespace zqBar {
// Draws the running fade of a toolbar's mark into DC at R; False when none
// runs (or the bar is no toolbar window), so that the painter draws the mark.
bool DrawMarkFadingImage(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R);
}  // namespace zqBar

// What the menu window hands the worker for one opening.
struct TzqBarAnimationInfo {
  TzqBarSubMenuControl* AnimationMenu = nullptr;
  TzqBarMenuAnimations AnimationType = maNone;
  bool LeftDirection = false;
  bool TopDirection = false;
  Integer RealLeft = 0, RealTop = 0;
  Integer RealClientWidth = 0, RealClientHeight = 0;
  Integer BorderWidth = 0, BorderHeight = 0;
  Integer FirstValue = 0;
  Integer Delta = 0;
  Integer Step = 0;
  TRect OldClientRect;
};

// Grows a menu window step by step from the picture of its client area.
// Created suspended and freeing itself; the creator starts it. Each step's
// window and drawing calls run on the main thread; the worker only keeps
// the time, one step per tick of the tick count.
class TzqBarAnimationThread : public TThread {
  QV_CLASS(TzqBarAnimationThread, TThread)
 public:
  explicit TzqBarAnimationThread(const TzqBarAnimationInfo& AAnimationInfo);
  ~TzqBarAnimationThread() override;
  // Main thread: stops the worker and waits for it; ANeedFinish puts the
  // menu at its real bounds. The thread is gone afterwards.
  void TerminateAnimation(bool ANeedFinish);
  const TzqBarAnimationInfo& AnimationInfo() const { return FAnimationInfo; }
  // The steps drawn so far.
  Integer StepsDone() const;

 protected:
  void Execute() override;
  void DoTerminate() override;

 private:
  void DrawStep(Integer AStep);
  void FinishAnimation();
  // Main thread only.
  void ReleaseResources();
  TzqBarSubMenuControl* Menu() const;

  TzqBarAnimationInfo FAnimationInfo;
  TcxObjectLink* FAnimationWindowLink = nullptr;
  HGDIOBJ FPrevGDIObject = nullptr;
  HDC FCompatibleDC = nullptr;
  HBITMAP FBitmap = nullptr;
  std::atomic<bool> FNeedFinishAnimation{true};
  std::atomic<bool> FFinished{false};
  std::atomic<Integer> FStepsDone{0};
};
