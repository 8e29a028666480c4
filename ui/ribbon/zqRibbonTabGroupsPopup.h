#pragma once
// The popup of a minimized ribbon: the active tab's groups below the tab row
// (above it near the bottom of the screen), on the groups dock control site
// borrowed from the ribbon while the popup is open.

#include <memory>

#include "ui/controlbase/cxContainer.h"

class TzqBarShadow;
class TzqCustomRibbon;
class TzqRibbonGroupsDockControlSite;

class TzqRibbonTabGroupsPopupWindow : public TcxCustomPopupWindow {
  QV_CLASS(TzqRibbonTabGroupsPopupWindow, TcxCustomPopupWindow)
 public:
  explicit TzqRibbonTabGroupsPopupWindow(TzqCustomRibbon* ARibbon);
  ~TzqRibbonTabGroupsPopupWindow() override;
  TzqCustomRibbon* Ribbon() const { return FRibbon; }
  TzqRibbonGroupsDockControlSite* GroupsDockControlSite() const;
  TzqBarShadow* Shadow() const { return FShadow.get(); }

  // The screen rectangle of the tab row the popup opens against: the tab
  // row (from one pixel above it) clipped to the work area of the monitor
  // under the mouse; empty when nothing is left.
  TRect TabRowScreenBounds();
  // The popup's screen rectangle: below the tab row, or above it when it
  // would reach below the work area.
  TRect PopupScreenBounds();

  TPoint CalculatePosition() override;
  void AdjustSizeToContent() override;
  void DoShowing() override;
  void DoShowed() override;
  void DoClosed() override;
  bool IsClosingClick(HWND AWnd, UINT AMessage, const TPoint& P, TShiftState AShift) override;
  // The next closing comes from Escape: the active tab's helper hears so.
  void SetClosingByEscape(bool Value) { FClosingByEscape = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Deactivate() override;
  // A navigation key takes the keyboard into the groups at their first object.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WndProc(TMessage& Message) override;

 private:
  void WMSizePopup(TMessage& Message);
  void PaintNonClient();
  void SelectFirstGroupsObject();
  TzqCustomRibbon* FRibbon;
  std::unique_ptr<TzqBarShadow> FShadow;
  bool FClosingByEscape = false;
};
