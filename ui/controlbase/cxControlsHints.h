#pragma once
// Hints of the inner elements of library controls (cells, headers, buttons):
// one hint window per control, kept while the mouse stays in the element's
// area and hidden when it leaves, on a button press, on deactivation or after
// the hide pause; and the framework hint window the library's styled hints
// derive from (own canvas, animation, kept on the monitor's work area).

#include <memory>

#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"

class TcxCanvas;
class TcxTimer;
class TFont;

// An element that shows a hint through TcxControlHintHelper.
class IcxHintableObject {
 public:
  virtual ~IcxHintableObject() = default;
  // Whether the client point still belongs to the element's hint.
  virtual bool HasHintPoint(const TPoint& P) = 0;
  // The hint follows the mouse inside the element.
  virtual bool IsHintAtMousePos() = 0;
  // The hint goes after the hide pause and stays away until the mouse leaves.
  virtual bool UseHintHidePause() = 0;
};

class IcxHintWindowHelper {
 public:
  virtual ~IcxHintWindowHelper() = default;
  virtual void SetHintAreaBounds(const TRect& ARect, bool AUseMousePos) = 0;
};

enum TcxHintAnimationStyle {
  cxhaSlideFromLeft,
  cxhaSlideFromRight,
  cxhaSlideDownward,
  cxhaSlideUpward,
  cxhaSlideFromCenter,
  cxhaHide,
  cxhaActivate,
  cxhaFadeIn,
  cxhaAuto,
  cxhaNone
};

class TcxBaseHintWindow : public THintWindow, public IcxHintWindowHelper {
  QV_CLASS(TcxBaseHintWindow, THintWindow)
 public:
  explicit TcxBaseHintWindow(TComponent* AOwner);
  ~TcxBaseHintWindow() override;

  void ActivateHint(const TRect& ARect, const String& AHint) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetHintAreaBounds(const TRect& ARect, bool AUseMousePos) override;

  TcxHintAnimationStyle AnimationStyle() const { return FAnimationStyle; }
  void SetAnimationStyle(TcxHintAnimationStyle Value) { FAnimationStyle = Value; }
  Integer AnimationDelay() const { return FAnimationDelay; }
  void SetAnimationDelay(Integer Value) { FAnimationDelay = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TcxCanvas* cxCanvas() const { return FcxCanvas.get(); }
  bool NeedEraseBackground() const { return FNeedEraseBackground; }
  void SetNeedEraseBackground(bool Value) { FNeedEraseBackground = Value; }
  // Whether the last activation animated the window.
  bool HasAnimation() const { return FHasAnimation; }
  const TRect& HintAreaBounds() const { return FHintAreaBounds; }
  bool UseMousePos() const { return FUseMousePos; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  // Moves R onto the desktop of the monitor under the cursor.
  virtual void FitToDesktop(TRect& R);
  virtual void RemoveWindowRegion();
  virtual void ApplyWindowRegion() {}
  virtual bool UsesWindowRegion() { return false; }
  virtual void ShowHintWindow();

  // Behaves exactly as the framework's hint window.
  bool FStandardHint = false;

 private:
  void Animate(const String& AHint);

  bool FActivating = false;
  TcxHintAnimationStyle FAnimationStyle = cxhaAuto;
  Integer FAnimationDelay = 100;
  TBorderStyle FBorderStyle = bsSingle;
  std::unique_ptr<TcxCanvas> FcxCanvas;
  bool FHasAnimation = false;
  TRect FHintAreaBounds;
  DWORD FLastActive = 0;
  bool FNeedEraseBackground = true;
  bool FUseMousePos = false;
};

// Shows the hints of one control's elements. A descendant names the control.
class TcxControlHintHelper : public TcxIUnknownObject, public IcxMouseTrackingCaller2 {
 public:
  TcxControlHintHelper();
  ~TcxControlHintHelper() override;

  // AHintAreaBounds and ATextRect are client coordinates of the hint control;
  // AFont, when given, is the hint window's font.
  void ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText, bool AIsMultiLine,
                TObject* AHintableObject, TFont* AFont = nullptr);
  void HideHint();
  // Hides the hint and forgets the element, so that it may show again.
  void CancelHint();
  void ResetLastHintElement() { FLastHintableObject = nullptr; }
  virtual void MouseDown();

  TObject* HintableObject() const { return FHintableObject; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }

  void TrackedAreaLeft() override;
  bool ContainsTrackedPoint(const TPoint& P) override;

 protected:
  virtual bool CanShowHint();
  virtual void AddHintWindowMargins(TRect& R);
  virtual TWinControl* GetHintControl() { return GetOwnerControl(); }
  virtual Integer GetHintHidePause();
  virtual THintWindowClass GetHintWindowClass();
  virtual void CalculateHintWindowRect(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                                       bool AIsMultiLine, TRect& R);
  virtual TWinControl* GetOwnerControl() = 0;
  virtual bool IsHintAtMousePos();
  virtual bool HidesHintOnMouseDown() { return true; }
  virtual bool UseHintHidePause();

 private:
  void CheckHint(TObject* Sender);
  void HideHintByTimer(TObject* Sender);
  void StartTimers();

  TObject* FHintableObject = nullptr;
  TRect FHintAreaBounds;
  std::unique_ptr<TcxTimer> FHintCheckerTimer;
  std::unique_ptr<TcxTimer> FHintHideTimer;
  Integer FHintHidePause = 0;
  TObject* FLastHintableObject = nullptr;
  TPoint FLastHintMousePos;
  String FLastHintText;
  TRect FHintTextRect;
  std::unique_ptr<THintWindow> FHintWindow;
};

namespace cxControls {

// The framework's hint rules for a hint of AControl at R: fills AHintInfo,
// runs the application's OnShowHint, and then may recreate AHintWindow of the
// class the handler chose and recalculate R. False when the hint is refused.
bool CalculateHintInfo(THintInfo& AHintInfo, THintWindow*& AHintWindow, TControl* AControl, String& AText, TRect& R,
                       void* AHintData, Integer AHidePause);
// Shows AWindow at R (screen) with AText, owned by the application window.
void ShowHintWindow(THintWindow* AWindow, const TRect& R, const String& AText);
// The AnimateWindow flags of an animation style.
DWORD HintAnimationFlags(TcxHintAnimationStyle AStyle);

}  // namespace cxControls
