#pragma once
// The window of one toolbar: its frame and hit testing, the caption with its
// close button and caption buttons, the layout of its items along one or
// several lines, the sizes it needs for every docking style, floating
// resizing, and moving between docks with the mouse.

#include <memory>

#include "core/Classes.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarToolbars.h"

class TBitmap;
class TcxFreeNotificator;
class TcxObjectLink;
class TzqScreenTip;
class TzqBarCaptionButtons;
class TzqBarPopupControl;
class TzqDockCol;
class TzqDockControl;

// A size read along a bar (X) and across it (Y): exchanged on vertical bars.
struct TReverseSize {
  TSize Size{};
  bool Reverse = false;
  explicit TReverseSize(bool AReverse) : Reverse(AReverse) {}
  TReverseSize(bool AReverse, const TSize& ASize) : Size(ASize), Reverse(AReverse) {}
  Integer X() const { return Reverse ? Size.cy : Size.cx; }
  Integer Y() const { return Reverse ? Size.cx : Size.cy; }
  void SetX(Integer Value) { (Reverse ? Size.cy : Size.cx) = Value; }
  void SetY(Integer Value) { (Reverse ? Size.cx : Size.cy) = Value; }
};

namespace zqBar {
TSize OrientedSize(Integer AX, Integer AY, bool AOrdinate);
}  // namespace zqBar

// One extra button of a floating toolbar's caption.
class TzqBarCaptionButton : public TCollectionItem, public IzqBarHintKeeper {
  QV_CLASS(TzqBarCaptionButton, TCollectionItem)
 public:
  explicit TzqBarCaptionButton(TCollection* ACollection = nullptr);
  ~TzqBarCaptionButton() override;
  TzqBarCaptionButtons* Buttons() const;
  // Owned; empty until given a picture. A change repaints the button.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  // Shown over the button under a host that offers key tips.
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  // Shown in place of the plain hint; forgotten when it goes.
  TzqScreenTip* ScreenTip() const { return FScreenTip; }
  void SetScreenTip(TzqScreenTip* Value);
  TRect Rect() const { return FRect; }
  void SetRect(const TRect& Value) { FRect = Value; }
  // 0 normal, 1 disabled, 2 hot, 4 pressed.
  Integer State() const { return FState; }
  void SetState(Integer Value);
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value);
  void Click() { CallNotifyEvent(this, FOnClick); }
  void Assign(TPersistent* Source) override;

  // IzqBarHintKeeper: the hint while the button is hot, drawn by the bar's
  // painter with the screen tip and placed by the bar from the button.
  bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) override;
  TObject* CreateHintViewInfo(const String& AHintText, const String& AShortCut) override;
  bool GetHintKeeperEnabled() override { return FEnabled; }
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer AHeight) override;

 private:
  TCustomzqBarControl* BarWindow() const;

  bool FEnabled = true;
  String FHint;
  String FKeyTip;
  TRect FRect{};
  Integer FState = 0;
  TNotifyEvent FOnClick;
  std::unique_ptr<TBitmap> FGlyph;
  TzqScreenTip* FScreenTip = nullptr;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TzqBarCaptionButtons : public TCollection {
  QV_CLASS(TzqBarCaptionButtons, TCollection)
 public:
  explicit TzqBarCaptionButtons(TzqBar* ABar);
  TzqBar* Bar() const { return FBar; }
  TzqBarCaptionButton* Items(Integer AIndex) const {
    return static_cast<TzqBarCaptionButton*>(TCollection::Items(AIndex));
  }
  TzqBarCaptionButton* Add() { return static_cast<TzqBarCaptionButton*>(TCollection::Add()); }
  // The union of the buttons' rectangles.
  TRect Rect() const;
  // The enabled button at a point; -1 for none.
  Integer IndexAt(const TPoint& P) const;
  void UpdateButtonStates(const TPoint& AMousePos, bool APressed);

 protected:
  // The toolbar hears of every change.
  void Update(TCollectionItem* Item) override;

 private:
  TzqBar* FBar;
};

// The caption buttons of one toolbar, made on first use and kept with it.
TzqBarCaptionButtons* CaptionButtonsOf(TzqBar* ABar);

// The part of a toolbar window shared by its docked and floating forms:
// the toolbar it shows and the caption-button loop.
class TzqBarDockedControl : public TCustomzqBarControl {
  QV_CLASS(TzqBarDockedControl, TCustomzqBarControl)
 public:
  explicit TzqBarDockedControl(TComponent* AOwner) : TCustomzqBarControl(AOwner) {}
  TzqBar* Bar() const { return FBar; }
  virtual void SetBar(TzqBar* Value);
  // The hit code kept from the last WM_NCHITTEST.
  Integer HitTest() const { return FHitTest; }
  bool IsInternallyLocked() const { return FInternalLockCount > 0; }
  void BeginInternal() { ++FInternalLockCount; }
  void EndInternal() { --FInternalLockCount; }

  virtual bool HidesOnNonClientClick();
  // The window lies in a drop-down popup window (the minimized ribbon's popup).
  bool IsInsidePopupWindow();
  // Relative to the window rectangle; -2 for the close button, -1 for none.
  virtual Integer GetCaptionButtonAtPos(const TPoint& P);
  virtual void CaptionButtonClicking() {}
  virtual void ClickCaptionButton(Integer AIndex);
  virtual void UpdateCaptionButtonStates(const TPoint& P, bool APressed, Integer AIndex);
  virtual void LayoutCaptionButtons() {}
  // A caption button of the toolbar changed (nil: the collection); empty here.
  virtual void CaptionButtonsChanged(TzqBarCaptionButton* AButton) {}
  // The window shows caption buttons of its toolbar (the caption text keeps
  // clear of them). Named apart from the bar control's HasCaptionButtons (a
  // close button or a mark), which the same name would override.
  virtual bool HasLinks();
  bool IsItemResizing() const { return FIsItemResizing; }
  // A press on the sizing edge of the selected edit resizes it instead of dragging it.
  void BeginCustomizingDrag(const TPoint& P, bool ASelectionUnchanged) override;

 protected:
  void WMNCLButtonDown(TMessage& Message);
  // The item-sizing cursor while an item is resized or over the sizing edge of the selected one.
  void WMSetCursorDocked(TMessage& Message);
  // The selected item control of this bar whose sizing edge lies at P, nil for none.
  TzqBarItemControl* SizingControlAt(const TPoint& P);
  // Moves, the release and a lost capture while an item is resized; false for other messages.
  bool ItemResizingMessage(TMessage& Message);
  bool FIsItemResizing = false;
  TzqBarItemControl* FResizingControl = nullptr;
  TzqBar* FBar = nullptr;
  Integer FHitTest = 0;
  Integer FInternalLockCount = 0;
  bool FCreatingWnd = false;
};

class TzqBarControlViewInfo : public TCustomzqBarControlViewInfo {
  QV_CLASS(TzqBarControlViewInfo, TCustomzqBarControlViewInfo)
 public:
  using TCustomzqBarControlViewInfo::TCustomzqBarControlViewInfo;
  void Calculate() override;
  virtual void CalcSeparatorForLink(TzqBarItemLink* ALink);
  virtual bool HasExtraSeparators() { return false; }
  virtual bool NeedsSeparators() { return true; }
  virtual void AddSeparatorForLink(TzqBarItemLink* ALink, const TRect& R, TzqBarSeparatorKind AKind);
  virtual bool IsLastControl(TzqBarItemControl*) { return false; }
  // Whether the bar's items join the button groups their links declare.
  virtual bool UsesButtonGroups() { return false; }

 private:
  void CalcButtonGroups();
};

class TzqBarControlMarkFadingHelper;
class TzqBarControlMDIButtonFadingHelper;

class TzqBarControl : public TzqBarDockedControl {
  QV_CLASS(TzqBarControl, TzqBarDockedControl)
 public:
  explicit TzqBarControl(TComponent* AOwner);
  ~TzqBarControl() override;
  // The helpers of the mark and of the caption buttons, made on first use.
  IzqBarAccessibilityHelper* MarkIAccessibilityHelper();
  // The mark's helper of the bar's class, made on first use.
  virtual TzqBarAccessibilityHelper* NewMarkAccessibilityHelper();
  TzqBarAccessibilityHelper* CaptionButtonsHelper();
  // Selected while the keyboard navigation stands on the mark, wherever the mouse is.
  TzqBarMarkState GetMarkState() const override;

  void SetBar(TzqBar* Value) override;
  // A docked window paints as its dock control says, unless it has a painter of its own.
  TzqBarPainter* GetPainter() override;
  // The form of its dock control, else the manager's main form.
  TCustomForm* GetOwnerForm() override;
  TzqDockControl* DockControl() const;
  // The window's column in its dock; nil floating.
  TzqDockCol* DockCol() const;
  Integer DockRowIndex() const;
  Integer DockColIndex() const;
  bool Moving() const { return FMoving; }
  Integer CloseButtonStateValue() const { return FCloseButtonState; }
  void SetCloseButtonState(Integer AValue);
  bool HasSizeGrip() const { return FHasSizeGrip; }
  void SetTruncated(bool Value) { FTruncated = Value; }
  // Items pushed out in one place say nothing of another.
  void DockingStyleChanged() override { FTruncated = false; }
  // The mark's size whether or not it shows.
  Integer MarkSize() const { return FMarkSize; }
  TzqBarControlMarkFadingHelper* MarkFadingHelper() const { return FMarkFadingHelper.get(); }
  TzqBarControlMDIButtonFadingHelper* MDIButtonFadingHelper(TzqBarMDIButton AButton) const {
    return FMDIButtonFadingHelper[AButton].get();
  }

  // ---- answers ----
  TzqBarKind Kind() override { return bkBarControl; }
  void Hide() override;
  // The window takes GetBarFont.
  void UpdateFont() override;
  // The font the window shows its items in: the toolbar's.
  virtual TFont* GetBarFont();
  // The toolbar's own font when it has one, else the manager's edit font.
  TFont* GetEditFont() override;
  bool IsMainMenuBar() override { return FBar && FBar->IsMainMenu(); }
  bool IsStatusBar() override { return FBar && FBar->IsStatusBarLike(); }
  // What a customizing click on the window's empty area selects.
  IzqBarSelectableItem* GetSelectableObject() override { return FBar; }
  // A floating or moved toolbar shows its AlphaBlendValue; docked it is opaque.
  void UpdateWindowTransparency() override;
  Integer GetBeginGroupSize() override;
  // The painter's brush for this kind of toolbar: a main menu or a status bar may differ.
  HBRUSH GetToolbarBrush() override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundImage() override;
  bool HasOwnBackground() override;
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override;
  void SetMarkState(TzqBarMarkState AValue) override;
  void RepaintItemControl(TzqBarItemControl* AControl) override;
  void DrawBackground(HDC DC, const TRect& R, bool AClientCoordinates, TColor AColor, HBRUSH ABrush) override;
  bool IsRealVertical() override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsVertical() override { return IsRealVertical() && FBar && FBar->RotateWhenVertical(); }
  bool HasMark() override;
  bool IsTruncated() override { return FTruncated; }
  bool HasCloseButton() override { return ShowsCloseButton(); }
  String BarCaption() override { return GetBarCaption(); }
  Integer CloseButtonState() override { return FCloseButtonState; }
  bool AllowsDocking() override;
  TRect GetMarkRect() override;
  TPoint GetClientOffset() override;
  // While another manager customizes, the frame is drawn off screen and hatched.
  HDC GetNonClientDC(HRGN AUpdateRegion) override;
  void ReleaseNonClientDC(HDC DC) override;
  TRect CalcItemRect(TzqBarItemControl* AControl) override;
  // With the begin-group separator that belongs to the item.
  HRGN CreateItemRegion(TzqBarItemControl* AControl) override;
  // Beside the base search: the free space of a row drops at that row's end.
  void GetDropTarget(const TPoint& P, TzqBarItemLink*& ALink, bool& AOnSeparator, bool& ABefore,
                     bool& AVertical) override;
  bool PaintsNonClientArea() override;
  bool AcceptsActivation() override;
  virtual bool AllowsItemAlign(TzqBarItemControl* AControl) override;
  String GetBarHintText() override { return GetMarkHintText(); }

  virtual bool ChecksFirstItemFit() { return false; }
  // Whether losing the bar focus makes the manager light the item under the mouse again.
  virtual bool NotifiesManagerOnFocusLoss() { return true; }
  virtual bool IsBarVisible() { return HandleAllocated() && Enabled() && Visible(); }
  virtual String GetMarkHintText();
  virtual bool IsMultiLineLayout() { return IsMultiLineFor(DockingStyle()); }
  bool IsMultiLineFor(TzqBarDockingStyle AStyle) { return AStyle == dsNone || (FBar && FBar->MultiLine()); }
  virtual bool AllowsQuickCustomizing() { return FBar && FBar->AllowQuickCustomizing(); }
  // At design time always; at run time as the toolbar allows.
  bool AllowsCustomizing() override;
  // ---- the mark's popup ----
  virtual TClass GetQuickControlClass();
  // Outside customizing a right click lists the toolbars instead.
  void ShowCustomizePopup() override;
  // Copies of the links that can show but did not fit, then the quick-customize item.
  virtual void AddHiddenLinksToPopup(TzqBarPopupControl* APopup);
  virtual void AddQuickCustomizeItem(TzqBarItemLinks* ALinks);
  // One entry per available link, the reset entry and the customize entry.
  virtual void FillQuickCustomizePopup(TzqBarItemLinks* ALinks);
  TzqBarPopupControl* QuickPopup() const { return FQuickPopup; }
  void ForgetQuickPopup(TzqBarPopupControl* APopup) {
    if (FQuickPopup == APopup) FQuickPopup = nullptr;
  }
  // The press that closed the popup over the mark does not open it again.
  void IgnoreNextMarkPress() { FIgnoreMarkPress = true; }
  // Whether the press now handled is that one; either way the next press counts.
  bool TakeIgnoredMarkPress() {
    const bool ignored = FIgnoreMarkPress;
    FIgnoreMarkPress = false;
    return ignored;
  }
  // The mark in screen coordinates.
  TRect MarkScreenRect();
  virtual bool HasFloatingCaption() { return true; }
  // Whether moves and sizes are written back into the toolbar; a popup toolbar
  // shows another toolbar's settings and writes nothing.
  virtual bool SavesPosition() { return true; }
  virtual bool ShowsCloseButton();
  // Whether the user may close the toolbar the window shows.
  virtual bool AllowsClosing() { return true; }
  // ---- MDI buttons ----
  // The main menu of a maximized MDI child that has a window menu: minimize,
  // restore and close; a main menu whose manager shows a close button: close only.
  virtual bool ShowsMDIChildSystemMenu();
  bool ShowsMDIButtons();
  // Along and across the bar as it lies now; the zero size without buttons.
  TSize MDIButtonsSize() { return MDIButtonsSizeFor(IsRealVertical()); }
  TSize MDIButtonsSizeFor(bool AVertical);
  // Client coordinates; empty when the button is not shown.
  TRect GetMDIButtonRect(TzqBarMDIButton AButton);
  bool IsMDIButtonEnabled(TzqBarMDIButton AButton);
  // The shown button at a client point; -1 for none.
  Integer MDIButtonAtPos(const TPoint& P);
  // The button pressed and followed by the mouse; -1 while none is.
  Integer TrackedMDIButton() const { return FTrackedMDIButton; }
  bool TrackedMDIButtonInside() const { return FTrackedMDIButtonInside; }
  Integer HotMDIButton() const { return FHotMDIButton; }
  // Draws the shown buttons into the bar canvas; AExclude leaves them out of its clip.
  void DrawMDIButtons(bool AExclude);
  void MouseLeaveBar() override;
  void ProcessLButtonUp(TMessage& Message) override;
  virtual String GetBarCaption() { return FBar ? FBar->Caption() : String(); }
  virtual void UpdateCaption();
  virtual TRect GetDragGripRect();

  // ---- sizes ----
  virtual Integer CalcMaxControlWidth(TzqBarDockingStyle AStyle);
  virtual Integer CalcMaxControlHeight(TzqBarDockingStyle AStyle);
  virtual Integer CalcRowWidth(TzqBarDockingStyle AStyle);
  virtual Integer CalcColumnHeight(TzqBarDockingStyle AStyle);
  virtual TSize CalcBarSize(TzqBarDockingStyle AStyle, Integer ALength);
  TSize CalcSizeForCrossLength(TzqBarDockingStyle AStyle, Integer ACrossLength, bool APrevious);
  TSize CalcSizeForDockingStyle(TzqBarDockingStyle AStyle);
  // Rows across a bar of the window's own orientation, or, with AVertical given, of the
  // orientation of the style being measured (a docked bar asked for its floating size).
  void CalcMultiLineSize(bool ADocked, Integer AMinLength, TSize& ASize) {
    CalcMultiLineSize(ADocked, AMinLength, ASize, IsRealVertical());
  }
  void CalcMultiLineSize(bool ADocked, Integer AMinLength, TSize& ASize, bool AVertical);
  void CalcFittingLine(Integer ALength, bool AReverse, TSize& ASize, bool& ATruncated);
  // Shows as many of the most recently used items as one line of the length
  // holds (all when the links keep no recency); the size of that line.
  TSize FitRecentItems(Integer ALength, bool AReverse);
  // A line too short for every item keeps the most recently used ones.
  virtual bool ShowsRecentItemsWhenShort() { return true; }
  // The non-client extents of a style: left, top, right, bottom.
  TRect ContentOffsets(TzqBarDockingStyle AStyle);
  TPoint GetDockGrabOffset(TzqBarDockingStyle AStyle);
  void SetGrabRatio(const TPoint& AScreenPoint);

  // ---- moving and docking ----
  void SetMoving(bool Value);
  // The two windows a move switches between; nil outside a move.
  HWND DockedHandle() const { return FDockedHandle; }
  HWND FloatingHandle() const { return FFloatingHandle; }

 private:
  // Makes the window for the other kind of place (floating when docked,
  // docked when floating) and keeps it hidden beside the current one.
  void MakeSpareWindow();
  // Takes the window kept for the current place (CreateWnd during a move).
  bool TakeKeptWindow();
  void DestroySpareWindow();

 public:
  void ChangeDock(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl);
  void SavePosition();
  void ApplyNewBounds();
  Integer NewLeft = 0, NewTop = 0, NewWidth = 0, NewHeight = 0;

  // ---- menu mode ----
  // Escape closes the whole chain.
  void ProcessKey(Word& AKey) override;
  void DeactivateBar() override;
  void DoSetIsActive(bool Value) override;
  void DoBarGetFocus(TzqBarItemControl* AControl) override;
  void DoBarLostFocus() override;
  // The focused bar control this one took the bar focus from, while it lives.
  TCustomzqBarControl* PrevFocusedBarControl() const;
  // Beside the base cases: a docked toolbar of an inactive form while the
  // active window is none of the manager's owner's, and any toolbar while a
  // popup toolbar of another one holds the hot tracking.
  bool IsMouseTrackingSuppressed(bool ACheckUnmoved) override;
  // The window's bounds as far as its dock shows them (client coordinates).
  TRect MouseTrackingRect() override;
  // In menu mode the selection stays while the mouse crosses empty space.
  using TzqBarDockedControl::CanHotTrack;
  bool CanHotTrack(const TPoint& P, TzqBarItemControl* AControl) override { return !IsActive() || AControl; }
  void PressItemControl(TzqBarItemControl* AControl) override;
  void HandleItemMouseDown(TMouseButton AButton, TShiftState AShift, bool AInClient, TzqBarItemControl* AControl,
                           const TPoint& P) override;
  // A control selected so is activated at once.
  void SelectItemControlByKey(TzqBarItemControl* AControl) override;

  void CalcControlsPositions() override;
  void CalcItemsLayout() override;
  void CalcDrawingConsts() override;
  void RebuildBar(bool ARecreateControls) override;
  void RecentListChanged() override;
  // Marks the toolbar changed whenever it is locked (its own lock or the
  // manager's), so that the manager's next unlock rebuilds it.
  bool IsLocked() override;
  // After a change of the manager's look (its painter).
  void ResetLook();
  void DrawNonClient(HDC DC) override;
  virtual void DrawNonClientArea(HDC DC);
  virtual void DrawBeginGroup(const TRect& R, bool AHorizontal);
  // The designer's frame around a selected toolbar's client area.
  void DrawSelectionFrame(HDC DC);
  // The close button's rectangle relative to the window; empty without one.
  TRect CloseButtonRect();
  void WndProc(TMessage& Message) override;
  // A floating window has no parent control: its handle says where its client lies.
  TPoint GetClientOrigin() override;

 protected:
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  // A hosted window of a link the toolbar has no room for hides.
  void HideUnshownHostedControls();
  void ClickCaptionButton(Integer AIndex) override;
  void UpdateCaptionButtonStates(const TPoint& P, bool APressed, Integer AIndex) override;
  Integer GetCaptionButtonAtPos(const TPoint& P) override;

 protected:
  // The window menu of the active MDI child, which enables the buttons.
  virtual HMENU MDIChildSystemMenu();

 private:
  void FinishRow(Integer AFirst, Integer ALast, Integer ASize, bool AVertical);
  Integer ItemGroupOffsetFor(TzqBarItemLink* ALink);
  void WMNCCalcSize(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMLButtonDownToolbar(TMessage& Message);
  void WMLButtonDblClkToolbar(TMessage& Message);
  void WMSizing(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void WMWindowPosChangingToolbar(TMessage& Message);
  void WMWindowPosChangedToolbar(TMessage& Message);
  void WMSizeToolbar(TMessage& Message);
  void WMSetCursorToolbar(TMessage& Message);
  void WMGetDlgCode(TMessage& Message) override;
  void WMDestroyToolbar(TMessage& Message);
  void WMNCDestroyToolbar(TMessage& Message);
  void CMFontChangedToolbar(TMessage& Message);
  void CMEnabledChangedToolbar(TMessage& Message);
  void WMTimerToolbar(TMessage& Message);
  void WMMouseMoveToolbar(TMessage& Message);
  void ToggleDocking();
  TSize NonClientSize(TzqBarDockingStyle AStyle);

  void RedrawMDIButtons();
  // The hot button changes: the old one fades out, the new one in.
  void SetHotMDIButton(Integer AValue);
  void EndMDIButtonTracking();
  TzqBarPopupControl* FQuickPopup = nullptr;
  // The frame's off-screen bitmap and its clip region while another manager customizes.
  std::unique_ptr<TBitmap> FDrawBitmap;
  HRGN FPrevClipRgn = nullptr;
  bool FIgnoreMarkPress = false;
  Integer FMDIButtonWidth = 0, FMDIButtonHeight = 0;
  Integer FTrackedMDIButton = -1;
  bool FTrackedMDIButtonInside = false;
  Integer FHotMDIButton = -1;
  // The last row of a multi-line layout: its far item edge, its start and size across the bar.
  Integer FLastRowEnd = 0, FLastRowStart = 0, FLastRowCross = 0;
  Integer FCloseButtonState = 0;
  bool FHasSizeGrip = false;
  IzqBarAccessibilityHelper* FMarkIAccessibilityHelper = nullptr;
  IzqBarAccessibilityHelper* FCaptionButtonsIAccessibilityHelper = nullptr;
  bool FMoving = false;
  // While a move lasts the window keeps a docked and a floating window and
  // switches between them; FMovingChanging while it swaps them.
  HWND FDockedHandle = nullptr;
  HWND FFloatingHandle = nullptr;
  bool FMovingChanging = false;
  // The style the spare window of a move is made for (dsNone: the current one).
  bool FMakingSpare = false;
  bool FPosSaving = false;
  bool FTruncated = false;
  // The window was destroyed from outside while its toolbar showed.
  bool FWindowLost = false;
  // Where the window was grabbed: the cursor's offset in it, and its size then.
  TPoint FGrab{};
  TSize FGrabSize{};
  // The window that had the keyboard focus before the bar took it.
  HWND FBeforeBarGetFocusFocusedWnd = nullptr;
  // The manager's focused bar control before this one took the bar focus.
  TcxObjectLink* FPrevFocusedBarControlLink = nullptr;
  std::unique_ptr<TzqBarControlMarkFadingHelper> FMarkFadingHelper;
  std::unique_ptr<TzqBarControlMDIButtonFadingHelper> FMDIButtonFadingHelper[3];
};

namespace zqBar {
// The timer of the mark's hint on a floating caption.
constexpr UINT_PTR MarkHintTimerId = 1;
}  // namespace zqBar
