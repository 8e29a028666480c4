#pragma once
// The item controls of the common items: buttons and large buttons (with
// their drop-down part, pressed, down and dropped-down looks and the hover
// timers that open and close drop-downs in menus), the application-menu
// button, labels and separators.

#include "ui/bars/zqBarItemControls.h"

// What buttons and sub-items share: the arrow, the pressed bar and the
// drop-down opened on activation (in menus after a hover delay).
class TzqBarButtonLikeControl : public TzqBarItemControl {
  QV_CLASS(TzqBarButtonLikeControl, TzqBarItemControl)
 public:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  ~TzqBarButtonLikeControl() override;

  bool ShowAnimation() const { return FShowAnimation; }
  void SetShowAnimation(bool Value) { FShowAnimation = Value; }

  virtual Integer GetArrowWidth();
  virtual bool AcceptsActivation();
  virtual void HandleMouseDown(bool AByMouse);
  virtual TObject* GetSubMenuControl() { return nullptr; }
  virtual bool IsFlatText();
  virtual bool IsTextSelected();
  virtual void CloseUp(bool AHideMenu);
  virtual void DropDown(bool AByMouse) {}

  // Starts the open (AOpen) or close timer for this control, stopping what it replaces.
  void ScheduleOpenOrClose(bool AOpen);
  // Stops the timers that wait for this control.
  void StopTimers();

  bool CanFade() override;
  void GetFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;
  bool CanBeInButtonGroup() override { return true; }
  void MakeActive(bool AImmediately, bool AByMouse) override;
  void Deactivate(bool AImmediately = true) override;
  void PressInActiveBar(bool AIsSelected, bool& AHandled) override;
  bool WantsKey(Word AKey) override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;

 protected:
  TzqBarButtonLikeControlDrawParams* ButtonDrawParams() const {
    return static_cast<TzqBarButtonLikeControlDrawParams*>(DrawParams());
  }
  bool FShowAnimation = false;
};

class TzqBarButtonControl : public TzqBarButtonLikeControl {
  QV_CLASS(TzqBarButtonControl, TzqBarButtonLikeControl)
 public:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  ~TzqBarButtonControl() override;
  TzqBarButton* Button() const { return dynamic_cast<TzqBarButton*>(GetItem()); }
  bool DroppedDown() const { return FDroppedDown; }
  // The drop-down menu's window went: the button is drawn up again.
  void DropDownClosed();
  // Pressing the arrow (or a key the button wants) opens the drop-down at once.
  void HandleMouseDown(bool AByMouse) override;

  virtual TzqBarPaintStyle GetButtonPaintStyle();
  virtual TzqBarPaintStyle CorrectPaintStyle(TzqBarPaintStyle AStyle);
  // Drawn pressed: the mouse holds the button part down in an active bar, or a click runs.
  bool IsDrawnPressed();

  bool IsTextSelected() override;
  bool IsFlatText() override;
  TObject* GetSubMenuControl() override;
  void CloseUp(bool AHideMenu) override;
  void DropDown(bool AByMouse) override;

  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  Integer PartCount() override;
  bool HasDropDownPart() override;
  void DoActivate(bool AByMouse, bool AExtra = false) override;
  void ExecuteClick(bool AByMouse) override;
  void PressInActiveBar(bool AIsSelected, bool& AHandled) override;
  bool IsHighlighted() override;
  bool IsDroppedDown() override;
  TObject* GetChildSubMenu() override { return GetSubMenuControl(); }
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemControlViewStructure GetViewLevelPaintStyle() override;
  void PaintStyleChanged() override { RepaintParentBar(); }
  bool ClosesMenusOnClick() override;
  bool CapturesMouseOnPress() override;
  Integer CalcNormalHeight() override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  TzqBarPaintStyle ButtonPaintStyle() override { return GetButtonPaintStyle(); }

 protected:
  bool FDroppedDown = false;
};

class TzqBarLargeButtonControl : public TzqBarButtonControl {
  QV_CLASS(TzqBarLargeButtonControl, TzqBarButtonControl)
 public:
  TzqBarLargeButton* LargeButton() const { return dynamic_cast<TzqBarLargeButton*>(GetItem()); }

  Integer GetArrowWidth() override;
  TzqBarPaintStyle CorrectPaintStyle(TzqBarPaintStyle) override { return psCaption; }
  bool GetImageInfo(TzqBarItemControlViewSize AViewSize, bool AHot, Integer& AIndex, TCustomImageList*& AImages,
                    TBitmap*& AGlyph) override;
  void HotGlyphChanged() override { LargeGlyphChanged(); }
  void LargeGlyphChanged() override;
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemControlViewSize GetDefaultViewSize() override;
  TzqBarItemViewLevels GetPossibleViewLevels() override;
  bool UsesGrayScaleGlyph() override;
  Integer CalcSizeAcrossBar() override;
  Integer CalcSizeAlongBar() override;
  bool IsVertical() override;
};

// The ribbon's application button: always laid out as on a horizontal bar.
class TzqBarApplicationMenuButtonControl : public TzqBarButtonLikeControl {
  QV_CLASS(TzqBarApplicationMenuButtonControl, TzqBarButtonLikeControl)
 public:
  TzqBarPaintType GetPaintType() override { return ptHorz; }
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer CalcSizeAlongBar() override;
  // The button's size changes the caption area beside it: every change
  // repaints the whole bar, after the cached widths were dropped.
  void RepaintAfterChange() override { RepaintParentBar(); }
  void GlyphChanged() override {
    TzqBarButtonLikeControl::GlyphChanged();
    RepaintParentBar();
  }
  void VisibleChanged() override { RepaintParentBar(); }
  void WidthChanged() override {
    ViewInfo()->ResetCachedValues();
    RepaintParentBar();
  }
};

// A caption with a glyph that never clicks; selectable only while customizing.
class TzqBarCustomStaticControl : public TzqBarItemControl {
  QV_CLASS(TzqBarCustomStaticControl, TzqBarItemControl)
 public:
  // What lies inside the border of static items that draw their own content.
  virtual void PaintContent(const TRect& R) {}

  bool ExecutesItemOnClick() override { return false; }
  bool IsSelectable() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
};

// A line between groups, or a bold caption in menus.
class TzqBarSeparatorControl : public TzqBarCustomStaticControl {
  QV_CLASS(TzqBarSeparatorControl, TzqBarCustomStaticControl)
 public:
  // The link is the first visible one of its list.
  bool IsTop();

  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  TRect GetIndents() override;
  TzqBarMenuItemSize GetItemSize() override { return misNormal; }
  Integer GetIconAreaWidth() override { return 0; }
  Integer CalcMenuItemHeight() override;
  Integer GetMinWidth() override;
  Integer CalcSizeAcrossBar() override;
  Integer CalcSizeAlongBar() override;
  void SelectStyleFont(HFONT AHandle, TcxStyle* AStyle, std::unique_ptr<TFont>& ASaved) override;
  void RestoreFont(std::unique_ptr<TFont>& ASaved) override;
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
};

class TzqBarSubMenuControl;
class TCustomzqBarSubItem;

// The control of a sub-item: a press or a hover opens the item's menu beside
// or below it; its OnClick fires each time the menu opens.
class TzqBarSubItemControl : public TzqBarButtonLikeControl {
  QV_CLASS(TzqBarSubItemControl, TzqBarButtonLikeControl)
 public:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  ~TzqBarSubItemControl() override;
  TCustomzqBarSubItem* SubItem() const;
  // The open menu window of the item, nil when none.
  TzqBarSubMenuControl* SubMenu();

  virtual void CreateSubMenuControl();
  virtual void PrepareSubMenu();
  virtual void GetSubMenuPosition(TPoint& APoint, Integer& AOwnerWidth, Integer& AOwnerHeight);
  virtual bool HandlesActivation() { return true; }
  void ShowSubMenu();
  // The menu is open, a part is hot and the mouse presses the control.
  bool IsDrawnPressed();
  // The menu opened from this control went, however it was closed: the item's
  // OnCloseUp fires, also when a command or a click elsewhere closed the chain.
  void SubMenuClosed();

  // On bars as tall as a button of its text.
  Integer CalcNormalHeight() override;
  bool AcceptsActivation() override;
  void HandleMouseDown(bool AByMouse) override;
  TObject* GetSubMenuControl() override;
  bool IsFlatText() override;
  bool IsTextSelected() override;
  void CloseUp(bool AHideMenu) override;
  void DropDown(bool AByMouse) override;
  bool IsDroppedDown() override;
  void FillDrawParams(bool AFull) override;
  bool ExecutesItemOnClick() override { return false; }
  void MakeActive(bool AImmediately, bool AByMouse) override;
  void Deactivate(bool AImmediately = true) override;
  void DoActivate(bool AByMouse, bool AExtra = false) override;
  Integer GetTextAreaWidth() override;
  Integer GetTextIndent() override;
  TObject* GetChildSubMenu() override { return GetSubMenuControl(); }
  bool ClosesMenusOnClick() override { return false; }
  bool HasDropDownPart() override { return true; }
  bool IsSubMenuOwner() override { return true; }
  bool IsInMainMenu() override;
  bool WantsKey(Word AKey) override;
  TzqBarItemViewLevels GetPossibleViewLevels() override;
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  bool HandlesDoubleClicks() override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;

 protected:
  // Set while the drop-down step opens the menu, so that a nested activation does not open it twice.
  bool FOpening = false;
};

// The control of list and container items: its menu shows the generated content.
class TzqBarContainerItemControl : public TzqBarSubItemControl {
  QV_CLASS(TzqBarContainerItemControl, TzqBarSubItemControl)
 public:
  void CreateSubMenuControl() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  bool IsHighlighted() override;
  String GetCaption() override;
  bool IsSubMenuOwner() override;
};

namespace zqBarCommonControls {
// The delay of the hover timers that open and close drop-downs in menus.
constexpr UINT HoverTime = 400;
// The controls the open and close timers wait for; nil when not running.
TzqBarButtonLikeControl* PendingOpen();
TzqBarButtonLikeControl* PendingClose();
// Pairs the common items with their controls in the item-class registry.
}  // namespace zqBarCommonControls
