#pragma once
// The bottom panel of a resizable drop-down of the bars: a size grip at the
// corner away from the item and a close button, drawn by the bar painter in
// the window's non-client area. The drop-down hands its window messages to
// the panel at the points noted below and answers what the panel asks of it
// through IzqBarPopupPanelOwner. The grip and close-button rectangles are
// kept in window coordinates (relative to the window's top-left corner).

#include "core/Types.h"
#include "platform/WinTypes.h"
#include "ui/foundation/zqCore.h"

class TWinControl;
class TzqBarPainter;
struct TMessage;

class IzqBarPopupPanelOwner {
 public:
  virtual ~IzqBarPopupPanelOwner() = default;
  // The painter that measures and draws the panel; nil draws nothing.
  virtual TzqBarPainter* PanelPainter() = 0;
  virtual bool PanelAllowResizing() = 0;
  // The close button was clicked: the bars close.
  virtual void PanelCloseClick() = 0;
};

class TzqBarPopupPanel {
 public:
  TzqBarPopupPanel(TWinControl* AWindow, IzqBarPopupPanelOwner* AOwner);

  TzqCorner Corner() const { return FCorner; }
  void SetCorner(TzqCorner Value) { FCorner = Value; }
  const TRect& CloseButtonRect() const { return FCloseButtonRect; }
  const TRect& GripRect() const { return FGripRect; }
  bool CloseButtonIsTracking() const { return FCloseButtonIsTracking; }
  bool MouseAboveCloseButton() const { return FMouseAboveCloseButton; }

  // WM_NCCALCSIZE, before the default calculation.
  void CalcSize(TMessage& Message);
  // WM_NCPAINT, after the default painting.
  void Paint();
  // WM_NCHITTEST, after the default answer.
  void HitTest(TMessage& Message);
  // WM_NCLBUTTONDOWN, after the framework's handling.
  void NCLButtonDown(TMessage& Message);
  // WM_LBUTTONUP, after the framework's handling.
  void LButtonUp(TMessage& Message);
  // WM_CAPTURECHANGED, after the default.
  void CaptureChanged();
  // CM_MOUSELEAVE.
  void MouseLeave();

 private:
  void RepaintFrame();
  void SetMouseAboveCloseButton(bool Value);
  // A screen point in window coordinates.
  TPoint ToWindow(const TPoint& AScreen) const;

  TWinControl* FWindow;
  IzqBarPopupPanelOwner* FOwner;
  TRect FCloseButtonRect{};
  TRect FGripRect{};
  bool FCloseButtonIsTracking = false;
  TzqCorner FCorner = coBottomRight;
  bool FMouseAboveCloseButton = false;
};
