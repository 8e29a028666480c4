#pragma once
// The ribbon's controller: mouse, keyboard and wheel input on the ribbon and
// its groups site become tab switching, minimizing, scrolling of the tab row
// and the groups, hot tracking, pressed states, the application menu and hints.

#include <memory>

#include "ui/bars/zqBarHints.h"
#include "ui/ribbon/zqRibbon.h"

class TTimer;
class TzqBarItemLinks;
class TzqRibbonApplicationButtonViewInfo;
class TzqRibbonTabsAreaButtonsViewInfo;

class TzqRibbonController : public TzqRibbonPart, public IzqBarHintKeeper {
  QV_CLASS(TzqRibbonController, TzqRibbonPart)
 public:
  explicit TzqRibbonController(TzqCustomRibbon* ARibbon);
  ~TzqRibbonController() override;

  virtual void CancelMode();
  virtual bool CanMinimizeOnDblClick(const TzqRibbonHitInfo& AHitInfo);
  virtual void HideHint();
  virtual void InitDesignPopup(TzqBarItemLinks* AItemLinks);
  virtual bool NeedShowHint(TzqRibbonHitTest AHitTest);
  virtual bool IsHintableHitTest(TzqRibbonHitTest AHitTest);
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyPress(Char&) {}
  virtual void KeyUp(WORD&, TShiftState) {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseLeave();
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool MouseWheelDown(TShiftState Shift, const TPoint& MousePos);
  virtual bool MouseWheelUp(TShiftState Shift, const TPoint& MousePos);
  virtual bool IsHotTrackingLocked();
  virtual void RibbonFormResized();
  virtual void ShowDesignPopup();

  // The laid-out header after (before) ATab; for nil the first (last) one.
  TzqRibbonTab* NextTab(TzqRibbonTab* ATab);
  TzqRibbonTab* PrevTab(TzqRibbonTab* ATab);
  bool IsApplicationMenuActive();
  bool IsApplicationMenuCoveringGroups();
  // True when an open menu was told to close.
  bool CloseApplicationMenu();
  void CancelHint();
  void StopScrolling();
  // The pressed kind; a kind past the application button takes the mouse capture.
  void SetPressedObject(TzqRibbonHitTest Value);
  // The fading helpers hear of every hot change.
  void SetHotObject(TzqRibbonHitTest Value);
  // The scroll button being held, drawn pressed.
  void SetScrollKind(TzqRibbonHitTest Value);

  TzqRibbonApplicationButton* ApplicationButton() const;
  TzqRibbonApplicationButtonViewInfo* ApplicationButtonViewInfo() const;
  TzqRibbonTabsAreaButtonsViewInfo* TabsAreaButtonsViewInfo() const;
  TzqRibbonViewInfo* ViewInfo() const;
  TzqRibbonHitTest ScrollKind() const { return FScrollKind; }
  TzqRibbonHitTest HotObject() const { return FHotObject; }
  TzqRibbonHitTest PressedObject() const { return FPressedObject; }
  const TzqRibbonHitInfo& HintInfo() const { return FHintInfo; }
  TTimer* ScrollTimer() const { return FScrollTimer.get(); }

  // ---- IzqBarHintKeeper ----
  bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) override;
  TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) override;
  bool GetHintKeeperEnabled() override { return true; }
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer AHeight) override;

 protected:
  void HitTest(Integer X, Integer Y, TzqRibbonHitInfo& AHitInfo);
  void TabMouseDown(TMouseButton Button, TShiftState Shift, const TzqRibbonHitInfo& AHitInfo);
  void TabClick(TMouseButton Button, TShiftState Shift, const TzqRibbonHitInfo& AHitInfo);
  bool ApplicationButtonMouseDown(TMouseButton Button, TShiftState Shift);
  void ContextMouseDown(bool ADoubleClick, const TzqRibbonHitInfo& AHitInfo);
  void StartScrolling(TzqRibbonHitTest AKind);
  void ScrollStep(bool AFirst);
  void ScrollTimerHandler(TObject* Sender);
  void UpdateHint(const TzqRibbonHitInfo& AHitInfo);
  void InvalidateObject(TzqRibbonHitTest AKind);
  bool CanSwitchTabsByWheel();
  void DesignPopupClick(TObject* Sender);

 private:
  TzqRibbonHitInfo FHintInfo;
  TzqRibbonHitTest FHotObject = rhtNone;
  TzqRibbonContext* FPressedContext = nullptr;
  TzqRibbonHitTest FPressedObject = rhtNone;
  TzqRibbonHitTest FScrollKind = rhtNone;
  std::unique_ptr<TTimer> FScrollTimer;
  bool FSkipDblClick = false;
};

namespace zqRibbonController {
// The process's hook that sends a wheel turned over a ribbon to it; added
// once, when the first ribbon window is made at run time.
void InstallMouseWheelHook();
bool IsMouseWheelHookInstalled();
// Removes the hook (the unit's end).
void RemoveMouseWheelHook();
// The framework control at AWnd, or up its parents while they are child
// windows, that takes forwarded wheel input; nil when none.
IzqRibbonMouseWheelReceiver* FindMouseWheelReceiver(HWND AWnd);
void RibbonMouseHookProc(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult);
}  // namespace zqRibbonController
