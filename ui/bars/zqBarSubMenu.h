#pragma once
// The drop-down menu window: a top-level popup bar window that shows the
// links of a sub-item, popup menu or drop-down button as rows, places itself
// inside the monitor's work area (flipping its direction at the edges),
// scrolls with arrow bands when it does not fit, shows the recently used
// rows first and expands to the full menu on request or after a delay, and
// closes with its chain. Closing frees it.

#include <memory>

#include "ui/bars/zqBarControl.h"

class TzqBarButtonControl;
class TzqBarSubItemControl;
class TzqBarShadow;
class TzqBarAnimationThread;
class TzqBarCustomPopupMenu;

enum TXDirection { xdLeft, xdRight };
enum TYDirection { ydTop, ydBottom };

class TzqBarSubMenuControl;
using TzqBarCloseUpEvent = TClosure<void(TObject* Sender, TzqBarCloseUpReason AReason)>;

// The rows a menu shows, with their group separators.
class TzqBarSubMenuControlViewInfo : public TCustomzqBarControlViewInfo {
  QV_CLASS(TzqBarSubMenuControlViewInfo, TCustomzqBarControlViewInfo)
 public:
  using TCustomzqBarControlViewInfo::TCustomzqBarControlViewInfo;
  void Calculate() override;
};

class TzqBarSubMenuControl : public TCustomzqBarControl {
  QV_CLASS(TzqBarSubMenuControl, TCustomzqBarControl)
 public:
  explicit TzqBarSubMenuControl(TComponent* AOwner);
  ~TzqBarSubMenuControl() override;

  // Shows the window at its position; fires OnPopup first.
  void Show();
  // Closes the menu: its window goes and the object frees itself.
  void Hide() override;

  TzqBarItemControl* ParentItemControl() const;
  void SetSubItem(TzqBarSubItemControl* Value) { FSubItem = Value; }
  void SetDropDownButton(TzqBarButtonControl* Value) { FDropDownButton = Value; }
  Integer OwnerWidth() const { return FOwnerWidth; }
  void SetOwnerWidth(Integer Value) { FOwnerWidth = Value; }
  Integer OwnerHeight() const { return FOwnerHeight; }
  void SetOwnerHeight(Integer Value) { FOwnerHeight = Value; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value) { FMinWidth = Value; }
  bool IsOwnerControlWindow(HWND AWnd) override;
  HWND ParentWnd() const { return FParentWnd; }
  void SetParentWnd(HWND Value) { FParentWnd = Value; }
  TXDirection XDirection() const { return FXDirection; }
  void SetXDirection(TXDirection Value) { FXDirection = Value; }
  TYDirection YDirection() const { return FYDirection; }
  void SetYDirection(TYDirection Value) { FYDirection = Value; }
  bool ShowAnimation() const { return FShowAnimation; }
  void SetShowAnimation(bool Value) { FShowAnimation = Value; }
  TzqBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  // The worker growing the window while it opens, nil when none runs.
  TzqBarAnimationThread* AnimationThread() const { return FAnimationThread; }
  // Ends a running opening animation; AFinish puts the window at its real bounds.
  void StopAnimation(bool AFinish);
  // Main thread, from the worker's end: it is gone from now on.
  void AnimationEnded(TzqBarAnimationThread* AThread);
  // The whole client area into DC, at the origin, even while the worker runs.
  void PaintAnimationPicture(HDC DC);
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer Value);
  // The rows from the first shown to the last shown, -1 when none.
  Integer FirstShownIndex() const { return FFirstShown; }
  Integer LastShownIndex() const { return FLastShown; }
  bool CanScrollUp();
  bool CanScrollDown();
  bool IsScrolling() const { return FScrollTimerID != 0; }
  bool ExpandingMenu() const { return FExpandingMenu; }
  UINT_PTR ExpandMenuTimer() const { return FExpandMenuTimer; }
  TRect SideBarRect();
  TzqBarCloseUpEvent OnCloseUp;
  TNotifyEvent OnPopup;

  // ---- virtual operations in slot order ----
  virtual void DrawBorder(HDC DC, const TRect& R);
  virtual bool RequestsSizeChange(TSize& ASize);
  virtual bool RightButtonActsAsLeft();
  virtual void CalcItemsSize(TSize& ASize);
  virtual bool FitsWidthToWorkArea() { return false; }
  virtual bool SelectsFirstItemOnOpen() { return true; }
  virtual UINT GetScrollInterval();
  virtual void CalcMenuSize(TSize& ASize);
  virtual void StartShowing();
  virtual void ShowItems();
  virtual void DrawMenuBackground(TcxCanvas* ACanvas, const TRect& R, HBRUSH ABrush, TColor AColor);
  virtual TRect GetContentOffsets(bool AWithCaption);

  // ---- the bar window's operations ----
  TzqBarKind Kind() override { return bkSubMenu; }
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  void UpdateFont() override;
  TFont* GetEditFont() override;
  bool IsMainMenuBar() override { return false; }
  bool IsStatusBar() override { return false; }
  bool IsPopupBar() override { return true; }
  TzqBarPaintType GetPaintType() override { return ptMenu; }
  Integer GetBeginGroupSize() override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasShadow() override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  void SetMarkState(TzqBarMarkState AValue) override;
  void RepaintItemControl(TzqBarItemControl* AControl) override;
  void DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) override;
  TzqBarBehaviorOptions GetBehaviorOptions() override;
  bool CanShowHints() override { return GetBehaviorOptions().Contains(bboAllowShowHints); }
  bool HasOwnBackground() override;
  // What customizing selects for the menu itself: the link of the row that
  // opened it, else the owner of its links (a popup menu, a sub-item).
  IzqBarSelectableItem* GetSelectableObject() override;
  // The painter's whole menu border: its frame and its client border.
  Integer GetBorderSize() override;
  void ShowCustomizePopup() override;
  void ReturnFocus() override;
  bool CanChangeActiveState() override { return true; }
  void DoSetIsActive(bool Value) override;
  void DeactivateBar() override;
  TRect GetBorderOffsets() override;
  bool HasMark() override;
  TRect GetMarkRect() override;
  bool IsDetachable() override;
  bool IsDetachCaptionSelected() override { return FDetachCaptionSelected; }
  Integer DetachCaptionHeight() override;
  bool HasSideBar() override { return SideBarWidth() > 0; }
  Integer SideBarWidth() override;
  HBRUSH LightBrush() override { return FLightBrush ? FLightBrush : TCustomzqBarControl::LightBrush(); }
  void CalcDrawingConsts() override;
  Integer TextSizeFor(TCanvas* ACanvas) override;
  void CalcItemsLayout() override;
  void CalcItemsRect() override;
  TRect CalcColumnItemRect(TzqBarItemLink* ALink, Integer ATop) override;
  void CalcColumnItemPositions(Integer AFirst, Integer& ABottom) override;
  Integer GetItemGroupOffset(TzqBarItemLink* ALink) override;
  void CreateControls() override;
  void DestroyControls() override;
  void SetSelectedItemControl(TzqBarItemControl* AControl) override;
  void SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect) override;
  void ItemFocusChanged(TzqBarItemControl* AControl) override;
  void DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R) override;
  void DrawNonClient(HDC DC) override;
  void MouseLeaveBar() override;
  void MouseMoveOverItems(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl) override;
  TRect MouseTrackingRect() override;
  // A scroll band or the expand mark is no row, whatever row lies under it.
  TzqBarItemControl* ItemAtPos(const TPoint& P) override;
  String GetBarHintText() override;
  void RebuildBar(bool ARecreateControls) override;
  // A menu lays its entries out in a column.
  bool IsVerticalLayout() override { return true; }
  // Hovering during a customizing drag acts as the mouse does; no drop while the menu scrolls.
  void LinkDragOver(Integer X, Integer Y, bool& AAccept) override;

  // Places the window inside the work area (ASize, or none to measure);
  // tells whether it flipped horizontally and vertically.
  void CalcSizeAndPosition(const TSize* ASize, bool& AFlipX, bool& AFlipY);
  // Scrolls the row of the control into view.
  void MakeItemControlVisible(TzqBarItemControl* AControl) override;
  // Shows all links: the window is made again with the full menu.
  void ExpandMenu();

  void WndProc(TMessage& Message) override;

 protected:
  // The popup menu whose links the menu shows when it writes in a font of its own.
  TzqBarCustomPopupMenu* OwnFontPopupMenu();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  TPoint GetClientOrigin() override;
  void Paint() override;
  void DestroyWindowHandle() override;
  // The link being dragged keeps a live parent window until the drag ends:
  // the window is hidden and handed to the drag instead of being destroyed.
  bool KeepWindowForDraggedLink();
  void WMKeyDown(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;

  void WMNCCalcSize(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMRButton(TMessage& Message);
  void WMPrintClient(TMessage& Message);

  // Sets the links' recent view and the rows' recent flags.
  void SetRecentMode();
  void MarkRecentRows();
  void StartScrolling();
  void StopScrolling();
  void ScrollBy(Integer ADelta);
  // The band the client point lies on: -1 the top band, 1 the bottom band, 0 none.
  Integer BandAt(const TPoint& P);
  bool IsOverMark(const TPoint& P);
  TRect DetachCaptionScreenRect();
  void SetDetachCaptionSelected(bool Value);
  void RunTearOff();
  void StartExpandTimer(UINT_PTR AId, UINT AInterval);
  void KillExpandTimer();
  // Fills the worker's record and starts it (the window is placed, not shown).
  void StartAnimation(bool AFlipX, bool AFlipY);
  Integer RowHeight(TzqBarItemLink* ALink);
  Integer BandHeight();

  TzqBarButtonControl* FDropDownButton = nullptr;
  TzqBarSubItemControl* FSubItem = nullptr;
  bool FDetachCaptionSelected = false;
  bool FExpandingMenu = false;
  UINT_PTR FExpandMenuTimer = 0;
  HBRUSH FLightBrush = nullptr;
  HPALETTE FLightPalette = nullptr;
  // No non-recent flag of the window's own: nothing reads one; each row's
  // control carries its own (TzqBarItemControl::NonRecent).
  bool FLockChangeSizeByChildItemControl = false;
  TzqBarMenuAnimations FMenuAnimations = maNone;
  TzqBarAnimationThread* FAnimationThread = nullptr;
  bool FPaintingPicture = false;
  UINT_PTR FScrollTimerID = 0;
  bool FShowAnimation = true;
  Integer FTopIndex = -1;
  Integer FFirstShown = -1;
  Integer FLastShown = -1;
  TXDirection FXDirection = xdRight;
  TYDirection FYDirection = ydBottom;
  Integer FOnShowLeft = 0;
  Integer FOnShowTop = 0;
  Integer FOwnerWidth = 0;
  Integer FOwnerHeight = 0;
  Integer FMinWidth = 0;
  HWND FParentWnd = nullptr;
  bool FDestroyingWindow = false;
  bool FHiding = false;
};

namespace zqBarSubMenu {
// The timers of a menu window.
constexpr UINT_PTR ScrollTimerId = 1;
constexpr UINT_PTR ExpandAfterSelectionTimerId = 2;
constexpr UINT_PTR ExpandTimerId = 3;
constexpr UINT ExpandDelay = 4000;
// Whether the menus of the active chain show all their links.
bool MenusExpanded();
void SetMenusExpanded(bool Value);
}  // namespace zqBarSubMenu

class TCustomzqBarContainerItem;
class TzqBarContainerLinkData;

// The menu of a list or container item: shows the content generated into
// the item's links and releases it when it closes.
class TContainerItemSubMenuControl : public TzqBarSubMenuControl {
  QV_CLASS(TContainerItemSubMenuControl, TzqBarSubMenuControl)
 public:
  TContainerItemSubMenuControl(TComponent* AOwner, TCustomzqBarContainerItem* AItem, TzqBarItemLink* ALink);
  ~TContainerItemSubMenuControl() override;
  TCustomzqBarContainerItem* ContainerItem() const { return FContainerItem; }
  TzqBarContainerLinkData* ContainerLinkData() const { return FContainerLinkData.get(); }
  // The generated content is used, never customized.
  bool IsCustomizing() override { return false; }

 protected:
  void DestroyWindowHandle() override;

 private:
  void ReleaseContent();
  TCustomzqBarContainerItem* FContainerItem;
  std::unique_ptr<TzqBarContainerLinkData> FContainerLinkData;
  bool FReleased = false;
};
