#pragma once
// The windows of the ribbon's groups: every group of a tab is a toolbar shown
// by a group bar control in the tab's groups dock control. The window draws
// the group's frame and caption around its item controls, or, collapsed by
// the reduction, a single large button that drops the group down in a popup
// of its own. Its view info measures the group through the group layout
// calculator and keeps the key-tip base lines.

#include <memory>
#include <vector>

#include "ui/bars/zqBarQuickCustomize.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbonGroupLayoutCalculator.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"
#include "ui/ribbon/zqRibbonPopupMenuItems.h"

class TzqCustomRibbon;
class TzqRibbonTab;
class TzqRibbonTabGroup;
class TzqRibbonGroupBarControl;
class TzqRibbonGroupsDockControl;
class TzqRibbonTabGroupsPopupWindow;
class TzqRibbonGroupLayoutCalculator;

// The base the ribbon's bar windows share (the groups and the quick access
// toolbar): a bar that never docks, drags or customizes itself quickly.
class TzqRibbonCustomBarControl : public TzqBarPopupControl {
  QV_CLASS(TzqRibbonCustomBarControl, TzqBarPopupControl)
 public:
  using TzqBarPopupControl::TzqBarPopupControl;
  // What lies behind the bar: the ribbon's groups area.
  virtual void DrawContainerBackground(TcxCanvas* ACanvas, const TRect& ABounds) {}
  virtual TzqCustomRibbon* GetRibbon() = 0;
  TzqCustomRibbon* Ribbon() { return GetRibbon(); }
  // The mouse is over the strip below the client area.
  virtual bool IsMouseOverCaptionArea();

  // ---- the bar's own context menu: the ribbon's entries (zqRibbonContextMenu.cpp) ----
  // Runs a clicked entry through the ribbon.
  virtual void PopupMenuItemClick(TObject* Sender);
  // The ribbon's entries the menu offers.
  virtual TzqRibbonPopupMenuItems GetPopupMenuItems();
  // Fills the menu; a click runs its entry, then closes the bar's chain while the bar lives.
  virtual void InitCustomizePopup(TzqBarItemLinks* ALinks);
  // A right click on an item or on the caption strip opens the menu, unless the bar manager customizes.
  void ShowCustomizePopup() override;
  // A menu opened from the bar offers the ribbon's entries for its rows.
  TzqBarCustomizePopupFiller SubMenuPopupFiller() override {
    return [this](TzqBarItemLinks* ALinks) { InitCustomizePopup(ALinks); };
  }

  bool HighlightsSelectedItems() override;
  void SetBar(TzqBar* Value) override;
  bool AllowsQuickCustomizing() override { return false; }
  bool AllowsDocking() override { return false; }
  bool IsMainMenuBar() override { return false; }
  bool IsMultiLineLayout() override { return false; }
  bool HasMark() override { return false; }
  bool ShowsMDIChildSystemMenu() override { return false; }
  bool AllowsItemAlign(TzqBarItemControl*) override { return true; }
  // An item's own rectangle: a ribbon bar's rows are not a toolbar's, so the
  // item's region (its clip and its drop target) is not stretched to the row.
  TRect CalcItemRect(TzqBarItemControl* AControl) override { return GetItemRect(AControl); }
  TzqBarBehaviorOptions GetBehaviorOptions() override;
  TFont* GetEditFont() override;
  // The ribbon's group font: rows are measured in it.
  TFont* GetBarFont() override;
  // Also while an open drop-down of the active bar lies away from the mouse.
  bool IsMouseTrackingSuppressed(bool ACheckUnmoved) override;
  void WndProc(TMessage& Message) override;

 protected:
  // The item control under the mouse; nil over no item.
  TzqBarItemControl* ItemControlUnderMouse();
  // The ribbon's context menu at the mouse for ALink (nil for the bar itself).
  void ShowRibbonContextMenu(TzqBarItemLink* ALink);
};

// Where the key tips of a group's rows and of its bottom edge stand, relative
// to the window's top.
struct TzqRibbonGroupKeyTipsBaseLinePositions {
  Integer BottomKeyTipsBaseLinePosition = 0;
  bool Calculated = false;
  std::vector<Integer> RowKeyTipsBaseLinePositions;
};

// The layout of one group: the items area laid out by the calculator, the
// frame and caption around it, or the collapsed button's size.
class TzqRibbonGroupBarControlViewInfo : public TCustomzqBarControlViewInfo, public IzqRibbonReducibleGroupViewInfo {
  QV_CLASS(TzqRibbonGroupBarControlViewInfo, TCustomzqBarControlViewInfo)
 public:
  explicit TzqRibbonGroupBarControlViewInfo(TCustomzqBarControl* ABarControl);
  ~TzqRibbonGroupBarControlViewInfo() override;

  // The group dock control runs these around a pass: CalculateInit of every
  // group, Calculate, any reduction steps, then CalculateFinalize.
  void Calculate() override;
  void CalculateInit() override;
  void CalculateFinalize() override;
  virtual TRect GetNonContentAreaSize();
  virtual void CalculateKeyTipsBaseLines();

  // Reduction steps, forwarded to the running calculator; true when something changed.
  bool CollapseMultiColumnItemControls() override;
  bool DecreaseMultiColumnItemControlsColumnCount() override;
  bool Reduce(Integer AUpToViewLevel) override;
  void ReduceInit() override;

  TzqRibbonGroupBarControl* BarControl() const;
  TzqCustomRibbon* Ribbon() const;
  bool Collapsed() const override { return FCollapsed; }
  void SetCollapsed(bool Value) override { FCollapsed = Value; }
  TSize ContentSize() const { return FContentSize; }
  void SetContentSize(const TSize& Value) { FContentSize = Value; }
  TSize NonContentAreaSize() const { return FNonContentAreaSize; }
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  TSize Size() const override;
  // In screen coordinates; a hidden group or a row outside 0..2 raises.
  Integer BottomKeyTipsBaseLinePosition();
  Integer GetRowKeyTipsBaseLinePosition(Integer ARow);
  TzqRibbonGroupLayoutCalculator* LayoutCalculator() const { return FLayoutCalculator.get(); }

 protected:
  virtual TzqRibbonGroupLayoutCalculator* CreateLayoutCalculator();

 private:
  void RefillItemControlViewInfos();
  void CheckKeyTipsBaseLines();

  bool FCollapsed = false;
  TSize FContentSize{0, 0};
  Integer FGroupRowHeight = 0;
  TzqRibbonGroupKeyTipsBaseLinePositions FKeyTipsBaseLinePositions;
  std::unique_ptr<TzqRibbonGroupLayoutCalculator> FLayoutCalculator;
  TSize FNonContentAreaSize{0, 0};
  bool FPrevCollapsedState = false;
};

// The group layout's view of one group's view info; one is made for each
// call the view info makes on the calculator.
class TzqRibbonGroupBarControlViewInfoHelper : public IzqRibbonGroupViewInfo {
 public:
  explicit TzqRibbonGroupBarControlViewInfoHelper(TzqRibbonGroupBarControlViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  void AppendSeparator(const TzqBarSeparatorInfo& ASeparator) override;
  void ClearSeparators() override;
  TSize ContentSize() override;
  Integer ItemControlCount() override;
  IzqBarItemControlViewInfo* GetItemControlViewInfo(Integer AIndex) override;
  Integer ContentMinWidth() override;
  TzqRibbonGroupContentOffsets ContentOffsets() override;
  Integer SeparatorCount() override;
  TzqBarSeparatorInfo GetSeparatorInfo(Integer AIndex) override;
  void StoreContentSize(const TSize& ASize) override;
  void SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo) override;

 private:
  TzqRibbonGroupBarControlViewInfo* FViewInfo;
};

// The window of one group.
class TzqRibbonGroupBarControl : public TzqRibbonCustomBarControl, public IzqFadingObject {
  QV_CLASS(TzqRibbonGroupBarControl, TzqRibbonCustomBarControl)
 public:
  explicit TzqRibbonGroupBarControl(TComponent* AOwner);
  ~TzqRibbonGroupBarControl() override;

  TzqRibbonTabGroup* Group() const { return FGroup; }
  bool Collapsed();
  TzqRibbonGroupBarControlViewInfo* GroupViewInfo();
  TzqRibbonGroupsDockControl* GroupsDockControl();
  // The groups area behind the group takes an active contextual tab's look.
  virtual bool UsesContextGroupsArea() { return true; }

  TzqCustomRibbon* GetRibbon() override { return FRibbon; }
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  bool IsMouseOverCaptionArea() override;
  void DrawContainerBackground(TcxCanvas* ACanvas, const TRect& ABounds) override;
  void SetBar(TzqBar* Value) override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  TClass GetQuickControlClass() override;
  TzqBarPainter* GetPainter() override;
  bool HasMark() override;
  // Selected by the keyboard, the group's mark (its collapsed button) reads as selected.
  TzqBarMarkState GetMarkState() const override;
  // A collapsed group shows no caption buttons: they wait in its drop-down.
  bool HasLinks() override { return !Collapsed() && TzqRibbonCustomBarControl::HasLinks(); }
  bool IsBarVisible() override { return true; }
  void UpdateCaption() override;
  String GetBarCaption() override;
  String GetMarkHintText() override;
  void AddHiddenLinksToPopup(TzqBarPopupControl*) override {}
  void CalcHintPosition(TPoint& APoint, Integer AHeight) override;
  void ItemFocusChanged(TzqBarItemControl* AControl) override;
  void CloseUp() override;
  void DeactivateBar() override;
  void ViewStateChanged(TzqBarViewState AOldState) override;
  // The group's layout comes from the groups dock control, never from the bar itself.
  void CalcItemsLayout() override {}
  void CalcControlsPositions() override {}
  // New item controls need a new layout: the tab lays its groups out again.
  void RebuildBar(bool ARecreateControls) override;
  void CreateControls() override;
  void DrawNonClient(HDC DC) override;
  // The background behind an item: the fader's current frame while the group fades.
  void DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) override;
  void WndProc(TMessage& Message) override;

  // The caption buttons laid out from the right end of the caption leftwards,
  // relative to the window; empty rectangles without a caption.
  void LayoutCaptionButtons() override;
  // The group caption's band in window coordinates; empty without a window.
  TRect GroupCaptionRect();
  // Frame, caption and caption buttons, unless collapsed (window coordinates).
  void DrawGroupFrame(HDC DC);
  void DrawCaptionButtons(HDC DC);
  // The design mark, 14 x 14 near the window's bottom-left corner.
  TRect DesignMarkRect();
  void DrawDesignMark(HDC DC, const TRect& R);
  void DrawDesignMarkInClientArea();
  // The popup window of the minimized ribbon that shows the group; nil in the ribbon.
  TzqRibbonTabGroupsPopupWindow* OwningTabGroupsPopupWindow();

  // IzqFadingObject
  bool CanFade() override;
  void RedrawFadingElement() override;
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override;

 protected:
  void Paint() override;
  // Buffered through a bitmap of the client size when double buffered.
  void WMPaint(TMessage& Message) override;
  TzqRibbonTabGroup* FGroup = nullptr;
  TzqCustomRibbon* FRibbon = nullptr;

 private:
  // A click on the design mark at a point of the window; false when it missed the mark.
  bool DesignMarkClick(const TPoint& AWindowPoint, bool ARight);
  void DesignPopupClick(TObject* Sender);
  // The groups area behind the window, for a canvas whose origin lies at AOrigin on the screen.
  void DrawAreaBehind(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& AOrigin);
  Integer FPressedCaptionButton = -1;
};

// The drop-down of a collapsed group: the group's links laid out expanded.
class TzqRibbonCollapsedGroupPopupBarControl : public TzqRibbonGroupBarControl {
  QV_CLASS(TzqRibbonCollapsedGroupPopupBarControl, TzqRibbonGroupBarControl)
 public:
  explicit TzqRibbonCollapsedGroupPopupBarControl(TComponent* AOwner) : TzqRibbonGroupBarControl(AOwner) {}
  ~TzqRibbonCollapsedGroupPopupBarControl() override;
  void InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) override;
  TSize GetMinPopupSize() override;
  TSize CalcBarSize(TzqBarDockingStyle AStyle, Integer ALength) override;
  void Popup(const TRect& AOwnerRect) override;
  bool PaintsNonClientArea() override { return FAllowNCPaint; }
  TRect GetOwnerBounds() override;
  String GetBarCaption() override;
  bool IsPopupBar() override { return true; }
  bool HasMark() override { return false; }
  bool UsesContextGroupsArea() override { return false; }
  void Hide() override { CloseUp(); }
  void CloseUp() override;
  void SelectedControlChanged(TzqBarItemControl* AControl) override;

 private:
  bool FAllowNCPaint = true;
};

namespace zqRibbonGroupBar {
// Design time: a new group of ATab without a toolbar, selected; a new group
// bound to a new toolbar of the ribbon's bar manager, the toolbar selected.
TzqRibbonTabGroup* DesignAddEmptyGroup(TzqRibbonTab* ATab);
TzqRibbonTabGroup* DesignAddGroupWithToolbar(TzqRibbonTab* ATab);
// The ribbon is being designed.
bool IsDesigning(TzqCustomRibbon* ARibbon);
// The window's rectangle on the screen.
TRect WindowScreenRect(HWND AWnd);
// The side of the launcher arrow's square for a caption button of this size.
Integer LauncherArrowSize(const TSize& AButton);
// The arrow's square centred in the button and moved one pixel right and down.
TRect LauncherArrowRect(const TRect& AButton);
}  // namespace zqRibbonGroupBar
