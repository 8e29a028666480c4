#pragma once
// The window behind every toolbar and menu: it shows the links of one link
// list through one item control per link that can be visible (they live
// exactly while the window has a handle), lays them out through a view info,
// measures through the bar painter, and guards its rebuilding, closing and
// destruction against re-entry. It answers the user: the hot control under
// the mouse, selection by mouse and key, menu mode along the chain of active
// bars, the keys of menu mode, presses and releases that run items, and the
// customizing gestures.

#include <memory>

#include "core/Lists.h"
#include "framework/Controls.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/controlbase/cxControlsControl.h"

class TCustomzqBarControl;
class TcxCanvas;
class TzqBarAccessibilityHelper;
class TzqBarShadow;
class TzqFader;
class TCustomForm;

// What the bar window asks of an item control that shows an edit window of
// its own: the window, the brush its background is painted with, and the
// flag of buffered painting on glass.
class IzqBarEditWindowControl {
 public:
  virtual ~IzqBarEditWindowControl() = default;
  virtual HWND EditWindowHandle() = 0;
  virtual HBRUSH EditBrush() = 0;
  virtual bool BufferedPaint() = 0;
  virtual void SetBufferedPaint(bool Value) = 0;
};

enum TzqBarState {
  bsCreatingControls,
  bsDestroyingControls,
  bsDestroyingWindow,
  bsDestroying,
  bsDestroyed,
  bsHideAll,
  bsPaintItem,
  bsRepaintBar,
  bsUpdatingCanvasFont
};
using TzqBarStates = TSet<TzqBarState>;
// Scoped: the editors name their buttons view style bvsNormal.
enum class TzqBarViewState { bvsNormal, bvsHot };
enum TzqBarMarkState { msNone, msSelected, msPressed };
enum TzqBarCloseUpReason { bcrUnknown, bcrCancel, bcrEnter, bcrEscape };
enum TzqBarBehaviorOption {
  bboAllowDetach,
  bboAllowSelectWindowItemsWithoutFocusing,
  bboAllowShowHints,
  bboClickItemsBySpaceKey,
  bboExtendItemWhenAlignedToClient,
  bboNeedsFocusWhenActive,
  bboMouseCantUnselectNavigationItem,
  bboUnmoved,
  bboItemCustomizePopup,
  bboSubMenuCaptureMouse
};
using TzqBarBehaviorOptions = TSet<TzqBarBehaviorOption>;
enum TzqBarItemSeparatorKind { skHorizontal, skVertical };
using TzqBarSeparatorKind = TzqBarItemSeparatorKind;

// One separator between item controls in a bar's layout.
struct TzqBarItemSeparatorData {
  TzqBarItemControl* AssociatedItemControl = nullptr;
  TRect Bounds{};
  TzqBarItemSeparatorKind Kind = skHorizontal;
};
// Setting it back changes only the bounds and the kind.
using TzqBarSeparatorInfo = TzqBarItemSeparatorData;

// The layout record of one bar window: the item controls shown, in display
// order, and the separators between them.
class TCustomzqBarControlViewInfo : public TObject {
  QV_CLASS(TCustomzqBarControlViewInfo, TObject)
 public:
  explicit TCustomzqBarControlViewInfo(TCustomzqBarControl* ABarControl) : FBarControl(ABarControl) {}
  virtual void ResetLayout();
  virtual void Calculate() { ResetLayout(); }

  TCustomzqBarControl* BarControl() const { return FBarControl; }
  Integer ItemControlCount() const { return FItemControlViewInfos.Count(); }
  TzqBarItemControl* GetItemControlViewInfo(Integer AIndex) const;
  Integer GetItemControlIndex(TzqBarItemControl* AControl) const { return FItemControlViewInfos.IndexOf(AControl); }
  bool IsItemControlVisible(TzqBarItemControl* AControl) const { return GetItemControlIndex(AControl) != -1; }
  Integer SeparatorCount() const { return Integer(FSeparatorsData.size()); }
  // An index out of range reads an empty separator and writes nothing.
  TzqBarSeparatorInfo GetSeparatorInfo(Integer AIndex) const;
  void SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo);
  bool IsAssociatedWithSeparator(TzqBarItemControl* AControl, Integer& AIndex) const;

  void AppendItemControlViewInfo(TzqBarItemControl* AControl) { FItemControlViewInfos.Add(AControl); }
  void RemoveItemControlViewInfo(TzqBarItemControl* AControl) { FItemControlViewInfos.Remove(AControl); }
  void AppendSeparatorInfo(const TRect& ABounds, TzqBarSeparatorKind AKind, TzqBarItemControl* AControl);
  void ClearSeparatorInfos() { FSeparatorsData.clear(); }

 private:
  TCustomzqBarControl* FBarControl;
  // The item controls shown, each holding its own view info.
  TList FItemControlViewInfos;
  std::vector<TzqBarItemSeparatorData> FSeparatorsData;
};

using TCustomzqBarControlViewInfoFactory = TCustomzqBarControlViewInfo* (*)(TCustomzqBarControl*);

class TCustomzqBarControl : public TCustomControl,
                            public IzqBarAccessibleObject,
                            public IzqBarHintKeeper2,
                            public IzqBarHintKeeper,
                            public IcxMouseTrackingCaller2,
                            public IzqManagedObject {
  QV_CLASS(TCustomzqBarControl, TCustomControl)
 public:
  explicit TCustomzqBarControl(TComponent* AOwner);
  ~TCustomzqBarControl() override;

  TzqBarManager* BarManager() const;
  // IzqManagedObject: the manager's interface, nil without a manager.
  IzqManager* GetManager() override;
  TzqBarItemLinks* ItemLinks() const { return FItemLinks; }
  virtual void SetItemLinks(TzqBarItemLinks* Value);
  TCustomzqBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomzqBarControl* Value);
  TCustomzqBarControl* ChildBar() const { return FChildBar; }
  void SetChildBar(TCustomzqBarControl* Value) { FChildBar = Value; }
  TzqBarStates State() const { return FState; }
  // Made on first use, of the class the descendant names.
  TCustomzqBarControlViewInfo* ViewInfo();
  TcxCanvas* BarCanvas();
  bool IsActive() const { return FIsActive; }
  Integer TextSize() const { return FTextSize; }
  Integer EditTextSize() const { return FEditTextSize; }
  Integer MenuArrowHeight() const { return FMenuArrowHeight; }
  Integer MenuArrowWidth() const { return FMenuArrowWidth; }
  Integer ComboBoxArrowWidth() const { return FComboBoxArrowWidth; }
  Integer IconAreaSize() const { return FIconAreaSize; }
  double Ratio() const { return FRatio; }
  TzqBarCloseUpReason CloseUpReason() const { return FCloseUpReason; }
  TzqBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void SetOwnPainter(TzqBarPainter* APainter) { FPainter = APainter; }
  // The screen rectangle of the control that opened this bar.
  void SetOwnerBounds(const TRect& Value) { FOwnerBounds = Value; }
  TRect OwnerBounds() const { return FOwnerBounds; }
  // The control the bar opens for (a popup menu's owner control).
  TWinControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TWinControl* Value) { FOwnerControl = Value; }
  // That control while the bar hangs from it; nil otherwise.
  virtual TWinControl* GetOwnerControl();
  virtual bool IsOwnerControlWindow(HWND AWnd) { return false; }
  // The form the bar works for: the manager's main form.
  virtual TCustomForm* GetOwnerForm();
  // The manager customizes and the bar follows it: internal menus, and the
  // menus opened from them, behave as at run time.
  virtual bool IsCustomizing();
  virtual bool IgnoresCustomizing();
  // As the mark is drawn (a toolbar lights it while the keyboard stands on it).
  virtual TzqBarMarkState GetMarkState() const { return FMarkState; }
  TNotifyEvent OnDestroy;
  // The window's accessibility helper, made on first use; nil while the window goes.
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  IzqBarAccessibilityHelper* GetAccessibilityHelper() override { return IAccessibilityHelper(); }

  // ---- descendants supply these ----
  virtual TzqBarKind Kind() = 0;
  virtual void Hide() = 0;
  virtual void UpdateFont() = 0;
  virtual bool IsMainMenuBar() = 0;
  virtual bool IsStatusBar() = 0;
  virtual Integer GetBeginGroupSize() = 0;
  virtual TBitmap* GetBackgroundBitmap() = 0;
  virtual TCustomzqBarControlViewInfoFactory GetViewInfoClass() = 0;
  virtual void SetMarkState(TzqBarMarkState AValue) = 0;
  virtual void RepaintItemControl(TzqBarItemControl* AControl) = 0;
  virtual void DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) = 0;
  // Where the client area starts in window coordinates (toolbars keep a frame).
  virtual TPoint GetClientOffset() { return TPoint{}; }
  // The background within a region of the DC only (the window rectangle at the origin).
  virtual void DrawClippedBackground(HDC DC, HRGN ARegion, bool AClientCoordinates, HBRUSH ABrush);
  // A picture lies behind the bar (it is tiled, not filled).
  virtual bool HasBackgroundImage() { return false; }
  // The bar is drawn on a background of its own: it paints through a buffer.
  virtual bool HasOwnBackground();

  // ---- hooks for descendants, empty here ----
  // A notification of a descendant's own making.
  virtual void CustomNotification(TObject* ASender) {}
  // A pane, in screen coordinates, that this bar's sub-menus fill exactly.
  virtual bool GetSidePaneRect(TRect& R) { return false; }
  // AChildBar opened from this bar or left it; ChildBar() tells which.
  virtual void ChildBarNotification(TCustomzqBarControl* AChildBar) {}

  // ---- queries ----
  virtual TzqBarPainter* GetPainter();
  // The painter offers fading pictures and a fader exists.
  virtual bool IsFadingAvailable();
  virtual bool IsVertical() { return false; }
  virtual bool IsRealVertical() { return IsVertical(); }
  virtual bool IsPopupBar() { return false; }
  // The quick-customize popup and its menu.
  virtual bool IsQuickControl() { return false; }
  virtual bool IsStandalonePopup() { return false; }
  virtual bool IsPopupControlBar() { return false; }
  virtual bool IsOnGlass() { return false; }
  // The menu closes when its form is told to cancel its modes.
  virtual bool ClosesWithOtherMenus() { return false; }
  // The glyph the bar gives items that have no image of their own; nil for none.
  virtual TBitmap* GetDefaultItemGlyph() { return nullptr; }
  virtual bool HasMark() { return false; }
  virtual bool AllowsPartialItems() { return false; }
  virtual bool AcceptsActivation() { return true; }
  virtual bool CanHotTrack() { return true; }
  virtual bool HighlightsSelectedItems() { return true; }
  virtual bool PaintsNonClientArea() { return true; }
  virtual bool IsLocked();
  virtual TzqBarPaintType GetPaintType() { return IsVertical() ? ptVert : ptHorz; }
  virtual Integer GetNormalItemHeight();
  virtual Integer GetMarkSize() { return HasMark() ? FMarkSize : 0; }
  virtual TRect GetBorderOffsets() { return TRect{}; }
  virtual TzqBarBehaviorOptions GetBehaviorOptions();
  virtual TFont* GetEditFont();
  // The look a new item control of this bar starts with (its possible levels known).
  virtual TzqBarItemViewLevel GetInitialViewLevel(TzqBarItemControl*) { return ivlDefault; }
  virtual Integer GetItemGroupOffset(TzqBarItemLink* ALink);
  virtual HBRUSH GetToolbarBrush();
  virtual HBRUSH GetToolbarDownedBrush();
  virtual HBRUSH GetToolbarDownedSelBrush();
  virtual HBRUSH GetToolbarSelBrush();
  virtual bool ChildrenHaveShadows();
  virtual Integer GetBorderSize();
  virtual Integer GetIconAreaSize();
  virtual Integer GetTextSize();
  // The bar's text size for the font of ACanvas: an item with its own font
  // measures its text the way its bar measures the bar's.
  virtual Integer TextSizeFor(TCanvas* ACanvas);
  // The control's own text height, else the bar's.
  virtual Integer GetItemTextSize(TzqBarItemControl* AControl);
  // The font edit items write with.
  HFONT EditFontHandle();
  // The client rectangle in window coordinates.
  TRect ClientBounds();
  virtual TzqFader* GetFader();
  virtual bool CapturesKeyboard() { return false; }
  // Shown again without taking the activation, with the popup windows its selected control keeps.
  void ShowWithoutActivation();
  // The window's cursor while it is moved, and after.
  void SetDragCursor(bool AMoving);
  virtual bool IsAttachedToOwner();
  // The one-pixel seam where the window touches the control that opened it.
  TRect GetOwnerLinkBounds(bool AOwnerPart);
  virtual bool IsAncestorOf(TCustomzqBarControl* ABar);
  // The window is this bar's, lies inside it, or belongs to its open child
  // bar or to its selected item control (a dropped-down list).
  virtual bool OwnsWindow(HWND AWnd);
  virtual TzqBarItemControl* ItemAtPos(const TPoint& P);
  virtual TRect GetItemRect(TzqBarItemControl* AControl);
  TzqBarItemControl* SelectedItemControl() const { return FSelectedLink ? FSelectedLink->Control() : nullptr; }
  // The selected link, which may be without a control while customizing.
  TzqBarItemLink* SelectedLink() const { return FSelectedLink; }
  virtual bool ContainsItemControl(TzqBarItemControl* AControl) const;
  bool IsDowned() const { return FIsDowned; }
  void SetDowned(bool Value) { FIsDowned = Value; }

  // ---- what the painters ask of toolbar and menu windows ----
  virtual bool IsTruncated() { return false; }
  virtual bool HasCloseButton() { return false; }
  virtual bool HasCaptionButtons() { return HasCloseButton() || HasMark(); }
  virtual String BarCaption() { return String(); }
  virtual bool IsDetachable() { return false; }
  virtual bool IsDetachCaptionSelected() { return false; }
  virtual Integer DetachCaptionHeight() { return 0; }
  virtual bool HasSideBar() { return false; }
  virtual Integer SideBarWidth() { return 0; }
  virtual HBRUSH CurrentBackgroundBrush() { return FBkBrush ? FBkBrush : GetToolbarBrush(); }
  // The brush of a menu's light areas (the selected expand mark).
  virtual HBRUSH LightBrush();
  virtual Integer CloseButtonState() { return msNone; }
  virtual bool AllowsDocking() { return false; }
  virtual TRect GetMarkRect() { return TRect{}; }
  // The shadow the window casts; made when the painter gives the window one.
  TzqBarShadow* Shadow() const { return FShadow.get(); }
  virtual bool HasShadow();
  virtual bool IsShadowVisible();
  // Follows the window's bounds and visibility (and the opener's seam).
  void UpdateShadow();
  // Whether the control's item keeps its own alignment in this bar: menus
  // stack their rows, only toolbars and ribbon groups align items.
  virtual bool AllowsItemAlign(TzqBarItemControl*) { return false; }

  // ---- hints ----
  // IzqBarHintKeeper2
  TControl* GetHintedControl() override { return this; }
  bool IsCustomHintSupported() override;
  // IzqBarHintKeeper
  bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) override;
  TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) override;
  bool GetHintKeeperEnabled() override { return true; }
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer AHeight) override;
  virtual String GetBarHintText() { return String(); }
  // Below the point; above the window where the work area ends first.
  virtual void CalcHintPosition(TPoint& APoint, Integer AHeight);
  // Forwarded to the manager; the bar calls it whenever its selection changes.
  void ActivateBarHint(bool AShow, const String& ACustomHint, TObject* AHintObject);

  // ---- mouse tracking ----
  // IcxMouseTrackingCaller: the mouse left the bar.
  void TrackedAreaLeft() override;
  // IcxMouseTrackingCaller2: P still belongs to the bar (client coordinates).
  bool ContainsTrackedPoint(const TPoint& P) override;
  // The area watched for the mouse leaving: the window's bounds, in client coordinates.
  virtual TRect MouseTrackingRect();
  virtual bool KeepsMouseTracking() { return false; }
  virtual void MouseLeaveBar();
  // The form went inactive under a modal window: nothing stays hot or pressed,
  // since no mouse-leave comes while the mouse rests over the disabled form.
  void EndHotState();
  TzqBarViewState ViewState() const { return FViewState; }
  // The screen position of the last tracked move; (-1, -1) until the mouse is seen again.
  TPoint LastMousePos() const { return FLastMousePos; }
  void ForgetLastMousePos() { FLastMousePos = TPoint{-1, -1}; }

  // ---- layout ----
  virtual void CalcDrawingConsts();
  virtual void CalcViewInfo();
  virtual void CalcItemsLayout() { CalcItemsRect(); }
  virtual void CalcItemsRect();
  virtual void CalcItemPositions(Integer AKind, Integer AValue);
  virtual void CalcColumnItemPositions(Integer AFirst, Integer& ABottom);
  virtual TRect CalcColumnItemRect(TzqBarItemLink* ALink, Integer ATop);
  virtual void CalcControlsPositions() {}
  virtual void BeforeCalcItemPositions() {}
  virtual void AfterCalcItemPositions() {}
  TRect ItemsRect() const { return FItemsRect; }
  // The part of the items area rows are laid out in (scroll bands taken off).
  TRect VisibleItemsRect() const { return FVisibleItemsRect; }

  // The window's opacity for where the bar is; a plain bar is opaque.
  virtual void UpdateWindowTransparency() {}

  // ---- item controls and rebuilding ----
  void BeginUpdate() { ++FLockCount; }
  // An unmatched call leaves the count at zero: a later lock still locks.
  void EndUpdate() {
    if (FLockCount > 0) --FLockCount;
  }
  virtual void RepaintBar();
  void RecreateControls();
  virtual void RebuildBar(bool ARecreateControls);
  // The recency order of its links changed what it shows.
  virtual void RecentListChanged() {}
  virtual void DoCreateControls();
  virtual void DoDestroyControls();
  // The shown controls hear that the window goes, or that it showed or hid.
  void TellControlsWindowGoes();
  void TellControlsVisibility(bool AShown);
  virtual void CreateControls();
  virtual void DestroyControls();
  // Container links give way to their generated content while the controls exist, and come back after.
  void ExpandContainerLinks();
  void CollapseContainerLinks();
  Integer ExpandedContainerCount() const { return FExpandedItemLinks ? FExpandedItemLinks->Count() : 0; }
  virtual void HideAll(TzqBarCloseUpReason AReason = bcrUnknown);
  virtual void HideAllByEscape() { HideAll(bcrEscape); }
  // Leaves menu mode and closes the bars that opened this one, for the same reason.
  virtual void DeactivateBar();
  virtual void SetDockingStyle(TzqBarDockingStyle AStyle);
  // The style has just changed.
  virtual void DockingStyleChanged() {}
  void UpdateCanvasFont();
  virtual void ClearBackgroundCache();
  // The picture a status-bar-like bar's themed background is drawn into
  // once; emptied when the size or the theme changes.
  TBitmap* BackgroundTempBitmap() const { return FBackgroundTempBitmap.get(); }

  // ---- painting ----
  // Each item paints clipped to itself and is then cut out of the clip
  // region, so that the background painted after leaves it alone.
  virtual void DrawItemControls();
  virtual bool CanDrawItemControl(TzqBarItemControl* AControl);
  virtual void DrawItemControlNow(TcxCanvas* ACanvas, TzqBarItemControl* AControl);
  virtual void DrawItemControl(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R);
  // The designer's frame around the item in R when its link is selected there.
  virtual void DrawItemSelectionFrame(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawNonClient(HDC DC) {}
  // The frame painted again: with the client area invalidated, with the
  // window repainted at once, or only over a rectangle in window coordinates.
  void InvalidateNonClient();
  void RepaintNonClient();
  void RepaintNonClientRect(const TRect& AWindowRect);
  // Where the frame is drawn: the window DC here (the region is the update region, 1 for all).
  virtual HDC GetNonClientDC(HRGN AUpdateRegion);
  virtual void ReleaseNonClientDC(HDC DC);
  // The link under a client point, and where a dropped link would go.
  virtual void GetDropTarget(const TPoint& P, TzqBarItemLink*& ALink, bool& AOnSeparator, bool& ABefore,
                             bool& AVertical);
  // The rectangle an item answers the mouse in (toolbars: across its whole row).
  virtual TRect CalcItemRect(TzqBarItemControl* AControl) { return GetItemRect(AControl); }
  // The rectangle of one part of an item (1: the item itself, as the bar
  // measures it).
  virtual TRect CalcItemPartRect(TzqBarItemControl* AControl, Integer APart) { return CalcItemRect(AControl); }
  // The area an item covers, as a new region the caller deletes.
  virtual HRGN CreateItemRegion(TzqBarItemControl* AControl);
  virtual bool IsVerticalLayout() { return IsRealVertical(); }
  // The window takes links dropped by a customizing drag.
  virtual bool AllowsCustomizing() { return true; }
  // A customizing drag moves over the client point; clearing AAccept refuses a drop there.
  virtual void LinkDragOver(Integer X, Integer Y, bool& AAccept) {}
  virtual void UpdateDoubleBuffered();
  void UpdateDoubleClicks();

  // ---- selection ----
  // By the mouse: the old control is let go and the new one opened (a
  // drop-down after the hover delay in menus).
  virtual void SelectItemControl(TzqBarItemControl* AControl);
  // By the keyboard and by program; menus opened so do not animate.
  virtual void SelectItemControlByKey(TzqBarItemControl* AControl);
  // What both share: the selected link, the repaint and the hint.
  virtual void SetSelectedItemControl(TzqBarItemControl* AControl);
  // After the selection moved to AControl (nil: none).
  virtual void SelectedControlChanged(TzqBarItemControl* AControl) {}
  // Starts the hiding timer of an open quick popup that this bar is not part of.
  void StartQuickPopupHiding();
  // The bar in menu mode, else the open quick popup, has a dropped-down item
  // (with ACheckCursor: the cursor is outside it), or is another popup than
  // ABarControl; false when there is neither.
  static bool IsOtherPopupActive(TCustomzqBarControl* ABarControl, bool ACheckCursor);
  // Selects the control and, unless AOnlySelect, runs it as Enter does.
  virtual void SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect);
  // A window item control's own window was activated.
  virtual void WindowItemActivated(TzqBarItemControl* AControl);
  virtual void ItemFocusChanged(TzqBarItemControl* AControl) {}
  virtual void MakeItemControlVisible(TzqBarItemControl* AControl) {}

  // ---- menu mode and the focus ----
  // The bar takes the keyboard focus with the control selected and enters menu mode.
  void BarGetFocus(TzqBarItemControl* AControl);
  // The selection goes and menu mode ends.
  void BarLostFocus();
  virtual void DoBarGetFocus(TzqBarItemControl* AControl);
  virtual void DoBarLostFocus();
  // This window is its manager's focused bar control.
  bool IsFocused();
  void SetIsActive(bool Value);
  virtual bool CanChangeActiveState();
  virtual void DoSetIsActive(bool Value);
  virtual bool IsBarWindowEnabled();
  // There is no active bar, or this bar is the current one or opened it.
  // A bar that lies inside another bar's window answers as that bar.
  virtual bool IsInActiveChain();
  TCustomzqBarControl* PrevActiveBarControl() const { return FPrevActiveBarControl; }
  virtual bool CanReleaseFocus(TzqBarManager* AManager, HWND AWnd);
  virtual bool CanCloseChain();
  virtual bool CanShowHints() { return !FIsActive; }
  // The wheel of an open menu reaches this bar (a scrolling menu) instead of being discarded.
  virtual bool AcceptsMouseWheel() { return false; }
  // The context help of the bar itself, for places without an item of their own.
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }

  // ---- keyboard in menu mode ----
  virtual TzqBarItemLink* FindLinkByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* AAfter);
  // Nil for a disabled item; AShared tells that another link has the same accelerator.
  virtual TzqBarItemLink* FindEnabledLinkByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* AAfter,
                                                       bool& AShared);
  // Enter runs the selected control.
  virtual void ProcessKey(Word& AKey);
  // Ctrl+Tab: the focus goes to the next usable toolbar, of this manager or the next.
  void MoveFocusToNextBar(bool AForward);
  virtual TCustomzqBarControl* GetNextBarControl(bool AForward);

  // ---- mouse ----
  virtual bool IsMouseTrackingSuppressed(bool ACheckUnmoved);
  virtual void TrackMouseMove(TShiftState AShift, const TPoint& P);
  virtual void MouseEnterBar(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl);
  virtual void MouseMoveOverItems(TShiftState AShift, const TPoint& P, TzqBarItemControl* AControl);
  // Tells the controls of the previous and the new tracked link that the mouse left and entered.
  void TrackLink(TzqBarItemLink* ALink, const TPoint& P, TShiftState AShift);
  void SetViewState(TzqBarViewState Value);
  virtual void ViewStateChanged(TzqBarViewState AOldState) {}
  virtual bool CanHotTrack(const TPoint& P, TzqBarItemControl* AControl) { return CanHotTrack(); }
  virtual void HandleItemMouseDown(TMouseButton AButton, TShiftState AShift, bool AInClient,
                                   TzqBarItemControl* AControl, const TPoint& P);
  virtual void HandleItemMouseUp(TMouseButton AButton, TShiftState AShift, TzqBarItemControl* AControl,
                                 const TPoint& P);
  virtual void LeftButtonPressed(TzqBarItemControl* AControl, const TPoint& P, bool ASelectionUnchanged);
  virtual void RightButtonPressed(TzqBarItemControl* AControl);
  virtual void PressItemControl(TzqBarItemControl* AControl);
  virtual void ProcessLButtonUp(TMessage& Message);
  virtual void DoItemDblClick(TzqBarItemControl* AControl);
  virtual bool CanShowCustomizePopup(bool AOnPress);
  virtual void ShowCustomizePopup();
  // The entries of the run-time customize popup of a row in a menu opened
  // from this bar; none: the menu shows the design controller's own popup.
  virtual TzqBarCustomizePopupFiller SubMenuPopupFiller() { return {}; }
  // A control that goes stops being tracked or waited for.
  void ItemControlDestroying(TzqBarItemControl* AControl);
  // A link of the window's list is freed: the window keeps nothing of it.
  void ItemLinkDestroying(TzqBarItemLink* ALink);
  TzqBarItemControl* ClickedControl() const { return FClickedControl; }
  void SetClickedControl(TzqBarItemControl* Value) { FClickedControl = Value; }
  void SetIgnoreMouseClick(bool Value) { FIgnoreMouseClick = Value; }
  // The message being handled now (double clicks turned into presses).
  const TMessage& CurrentMessage() const { return FCurrentMessage; }

  // ---- customizing ----
  virtual void CustomizingMouseDown(TzqBarItemControl* AControl, TMouseButton AButton, TShiftState AShift);
  virtual void BeginCustomizingDrag(const TPoint& P, bool ASelectionUnchanged);
  TzqBarSelectionOperation GetSelectionOperation(TMouseButton AButton, TShiftState AShift,
                                                 IzqBarSelectableItem* ASubject);
  virtual IzqBarSelectableItem* GetSelectableObject() { return nullptr; }
  bool DragDown() const { return FDragDown; }

  void WndProc(TMessage& Message) override;

 protected:
  // The drag follows its target with the bar's selection.
  friend class TzqBarDragInfo;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMKeyDown(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCaptureChanged(TMessage& Message);
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMNCActivate(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMPrint(TMessage& Message);
  // Gives the keyboard focus back to the form the bar belongs to.
  virtual void ReturnFocus();
  // The edit item control whose edit window is AWnd; nil for other windows.
  TzqBarItemControl* EditControlOfWindow(HWND AWnd);
  // Messages from other windows than the bar's edit items get the framework's answer.
  void WMCtlColorEditItem(TMessage& Message);
  void WMCommandEditItem(TMessage& Message);
  void CreateWnd() override;
  // A popup bar takes the shape of its window from the painter.
  void Resize() override;
  // After every move, size or z-order change of the window (not while it is
  // destroyed); APos is nil when the message carries none.
  virtual void WindowPosChanged(const WINDOWPOS* APos);
  void CreateWindowHandle(const TCreateParams& Params) override;
  void DestroyWindowHandle() override;
  virtual void DoDestroy() { CallNotifyEvent(this, OnDestroy); }
  virtual void DestroyingBar() {}
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  // Runs before the members go: frees an open child bar, leaves the parent.
  void BeforeDestruction();

  TzqBarItemLinks* FItemLinks = nullptr;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
  TCustomzqBarControl* FParentBar = nullptr;
  TCustomzqBarControl* FChildBar = nullptr;
  TzqBarItemLink* FSelectedLink = nullptr;
  TzqBarStates FState;
  TzqBarViewState FViewState = TzqBarViewState::bvsNormal;
  TzqBarMarkState FMarkState = msNone;
  TzqBarCloseUpReason FCloseUpReason = bcrUnknown;
  TzqBarDockingStyle FDockingStyle = dsNone;
  TzqBarPainter* FPainter = nullptr;
  std::unique_ptr<TCustomzqBarControlViewInfo> FViewInfo;
  std::unique_ptr<TcxCanvas> FCanvas;
  // The screen canvas measured with while the window has no handle.
  std::unique_ptr<TcxCanvas> FActiveCanvas;
  std::unique_ptr<TBitmap> FBackgroundTempBitmap;
  std::unique_ptr<TzqBarShadow> FShadow;
  std::unique_ptr<TObjectList> FExpandedItemLinks;
  HBRUSH FBkBrush = nullptr;
  TRect FItemsRect{};
  TRect FVisibleItemsRect{};
  TRect FOwnerBounds{};
  TWinControl* FOwnerControl = nullptr;
  TPoint FLastMousePos{-1, -1};
  Integer FLockCount = 0;
  Integer FTextSize = 0;
  Integer FEditTextSize = 0;
  Integer FMarkSize = 0;
  Integer FMenuArrowHeight = 0;
  Integer FMenuArrowWidth = 0;
  Integer FComboBoxArrowWidth = 0;
  Integer FIconAreaSize = 0;
  double FRatio = 1;
  bool FIsActive = false;
  bool FIsDowned = false;
  bool FIgnoreMouseClick = false;
  // The framework lets the capture go on a left release before the bar
  // handles it: a control waiting for its release is kept for that handling.
  bool FReleasingButton = false;
  TCustomzqBarControl* FPrevActiveBarControl = nullptr;
  TzqBarItemLink* FPrevTrackedLink = nullptr;
  TzqBarItemControl* FClickedControl = nullptr;
  TMessage FCurrentMessage{};
  bool FDragDown = false;
  TPoint FDragPoint{};
  Integer FHelpContext = 0;
  // The handle went while the window lives: the next one is a re-creation.
  bool FHandleRecreating = false;
};

namespace zqBar {
// The private message that makes a bar window rebuild itself.
constexpr UINT WM_REBUILDBAR = 0x80C8;
// Whether the manager was customizing when the first bar of the active chain became active.
bool ActivatedWhileCustomizing();
void SetActivatedWhileCustomizing(bool Value);
// A key whose character in the keyboard layout is a visible one (not a blank), whatever the modifiers held.
bool KeyGivesKeyTipChar(Word AKey);
// Where a turned wheel goes: 3 no bar control holds menu mode, 2 the active
// bar control's selected item is a window being edited, 1 the active bar
// control takes the wheel itself, 0 otherwise.
Integer GetMouseWheelTargetKind();
// The link drag of the customizing units; nil until they give it.
extern void (*RunItemDragProc)(TzqBarManager* AManager, TzqBarItem* AItem, TzqBarItemLink* ALink);
// Posted to an edit window of a bar on glass: repaint once, buffered.
constexpr UINT WM_BUFFEREDPAINTEDIT = 0x8081;
}  // namespace zqBar
