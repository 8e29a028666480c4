#pragma once
// The drop-down editor: the mask editor with a popup window that its
// drop-down button or the keyboard opens below or beside it. Descendants put
// their content into the popup.

#include <memory>

#include "framework/Forms.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxPopupWindow.h"

class TcxCustomDropDownEdit;
class TcxCustomEditPopupWindow;

namespace cxDropDownEdit {
// A typed character on its way to the focused control of an open popup.
constexpr UINT CM_FORWARDCHAR = 0x8096;
// The list follows the text typed while the popup is open.
constexpr UINT CM_SYNCHRONIZELOOKUP = 0x8097;
}  // namespace cxDropDownEdit

using TcxCustomEditPopupWindowNew = TcxCustomEditPopupWindow* (*)(TcxCustomDropDownEdit* AEdit);

// The settings of the drop-down editor kinds.
class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  QV_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
 public:
  explicit TcxCustomDropDownEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  virtual Integer GetDropDownButtonIndex() { return 0; }
  virtual bool IsListOnly() { return false; }
  virtual bool ValidatesOnCloseUp() { return false; }
  virtual TcxCustomEditPopupWindowNew GetPopupWindowClass();
  virtual bool AllowsPopupResize() { return true; }
  virtual bool PopupCapturesFocus() { return false; }

  TcxEditClassRef GetContainerClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool HasPopupLookupList() override { return true; }
  TcxEditViewDataClass GetViewDataClass() override;

  // The glyph of the drop-down button; nil when that button does not exist.
  TBitmap* ButtonGlyph();
  void SetButtonGlyph(TBitmap* Value);
  Integer GlyphButtonIndex() const { return FGlyphButtonIndex; }
  void SetGlyphButtonIndex(Integer Value);
  bool ImmediateDropDownWhenActivated() const { return FImmediateDropDownWhenActivated; }
  void SetImmediateDropDownWhenActivated(bool Value) { FImmediateDropDownWhenActivated = Value; }
  bool ImmediateDropDownWhenKeyPressed() const { return FImmediateDropDownWhenKeyPressed; }
  void SetImmediateDropDownWhenKeyPressed(bool Value) { FImmediateDropDownWhenKeyPressed = Value; }
  bool ImmediateDropDown() const { return FImmediateDropDownWhenKeyPressed; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDownWhenKeyPressed = Value; }
  bool ImmediatePopup() const { return FImmediateDropDownWhenActivated; }
  void SetImmediatePopup(bool Value) { FImmediateDropDownWhenActivated = Value; }
  bool KeepArrowButtonPressedWhenDroppedDown() const { return FKeepArrowButtonPressedWhenDroppedDown; }
  void SetKeepArrowButtonPressedWhenDroppedDown(bool Value);
  TAlignment PopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value);
  TcxPopupDirection PopupDirection() const { return FPopupDirection; }
  void SetPopupDirection(TcxPopupDirection Value) { FPopupDirection = Value; }
  Integer PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(Integer Value);
  TcxPopupAlignHorz PopupHorzAlignment() const { return FPopupHorzAlignment; }
  void SetPopupHorzAlignment(TcxPopupAlignHorz Value) { FPopupHorzAlignment = Value; }
  Integer PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(Integer Value);
  Integer PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(Integer Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value);
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value);
  TcxPopupAlignVert PopupVertAlignment() const { return FPopupVertAlignment; }
  void SetPopupVertAlignment(TcxPopupAlignVert Value) { FPopupVertAlignment = Value; }
  Integer PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(Integer Value);
  bool PostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { FPostPopupValueOnTab = Value; }

  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(const TCloseQueryEvent& Value) { FOnCloseQuery = Value; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnFinalizePopup() const { return FOnFinalizePopup; }
  void SetOnFinalizePopup(const TNotifyEvent& Value) { FOnFinalizePopup = Value; }
  const TNotifyEvent& OnInitPopup() const { return FOnInitPopup; }
  void SetOnInitPopup(const TNotifyEvent& Value) { FOnInitPopup = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }

 protected:
  void FirePropertiesChanged() override;

 private:
  TcxEditButton* GlyphButton();
  void SetFlag(bool& AField, bool Value);

  Integer FGlyphButtonIndex = 0;
  bool FImmediateDropDownWhenActivated = false;
  bool FImmediateDropDownWhenKeyPressed = true;
  bool FKeepArrowButtonPressedWhenDroppedDown = false;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  TcxPopupDirection FPopupDirection = pdVertical;
  Integer FPopupHeight = 0;
  TcxPopupAlignHorz FPopupHorzAlignment = pahLeft;
  Integer FPopupMinHeight = 0;
  Integer FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  TcxPopupAlignVert FPopupVertAlignment = pavBottom;
  Integer FPopupWidth = 0;
  bool FPostPopupValueOnTab = false;
  TCloseQueryEvent FOnCloseQuery;
  TNotifyEvent FOnCloseUp, FOnFinalizePopup, FOnInitPopup, FOnPopup;
};

// The view data of a drop-down editor: the drop-down button of an open
// editor may stay pressed.
class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
  QV_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
 public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomDropDownEditViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  bool IsButtonDown(Integer AButtonVisibleIndex) override;

  bool HasPopupWindow = false;
  bool IsHotAndPopup = false;
  bool KeepArrowButtonPressedWhenDroppedDown = false;

 protected:
  bool CanHotTrackButton(Integer AButtonVisibleIndex) override;
  Integer GetNativeState() override;
};

class TcxCustomEditPopupWindowViewInfo;
class TcxSizeFrame;

// Draws a popup's border itself: with no canvas it only reports the width.
using TcxCustomDrawBorderEvent = TClosure<void(TcxCustomEditPopupWindowViewInfo* AViewInfo, TcxCanvas* ACanvas,
                                               const TRect& R, bool& AHandled, Integer& ABorderWidth)>;

// The picture of a drop-down popup: shadow, border, client edge and the
// system panel band with its close button and size grip.
class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
  QV_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
 public:
  static TcxCustomEditPopupWindowViewInfo* New() { return new TcxCustomEditPopupWindowViewInfo; }

  void DrawBorder(TcxCanvas* ACanvas, TRect& R) override;
  virtual TRect GetBorderExtent();
  virtual TRect GetClientExtent() { return GetBorderExtent(); }
  virtual Integer GetSysPanelHeight();
  void Paint(TcxCanvas* ACanvas) override { PaintPopupFrame(ACanvas); }
  virtual void PaintPopupFrame(TcxCanvas* ACanvas);

  Integer GetBorderWidth();
  Integer GetClientEdgeWidth();
  // The band's own border lines: one towards the client area when drawn natively, single or skinned.
  TRect GetSysPanelBorders();
  bool IsSizeGripOnTop() const { return SizeGripCorner == coTopLeft || SizeGripCorner == coTopRight; }
  bool IsSizeGripOnLeft() const { return SizeGripCorner == coTopLeft || SizeGripCorner == coBottomLeft; }

  TcxCustomDrawBorderEvent OnCustomDrawBorder;
  // Hides the container's border style: a popup has its own kinds of border.
  TcxEditPopupBorderStyle BorderStyle = epbsDefault;
  bool ClientEdge = false;
  Integer MinSysPanelHeight = 0;
  bool ShowCloseButton = false;
  TRect CloseButtonRect{};
  TcxButtonState CloseButtonState = cxbsNormal;
  bool Sizeable = false;
  TzqCorner SizeGripCorner = coBottomRight;
  TRect SizeGripRect{};
  TRect SizeGripSizingRect{};
  Integer SysPanelHeight = 0;
  TRect SysPanelBounds{};
  bool SysPanelStyle = false;
};

using TcxCustomEditPopupWindowViewInfoNew = TcxCustomEditPopupWindowViewInfo* (*)();

// The popup window of a drop-down editor; its owner control is the editor.
class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  QV_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
 public:
  explicit TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit, TcxCustomEditPopupWindowViewInfoNew AViewInfoClass =
                                                                      &TcxCustomEditPopupWindowViewInfo::New);
  ~TcxCustomEditPopupWindow() override;
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxCustomEditPopupWindow(AEdit); }

  using TcxCustomPopupWindow::Popup;
  virtual void CalculatePopupViewInfo();
  // Sends a typed character to the window that has the focus.
  virtual void ForwardCharToFocusedControl(Char ACharCode);
  virtual TSize GetMinSize();
  void Popup(TWinControl* AFocusedControl) override;
  // Sized from the editor and the popup settings.
  void AdjustSizeToContent() override;
  // The base placement, then the flips that put the grip away from the editor.
  TPoint CalculatePosition() override;
  void CorrectBoundsWithDesktopWorkArea(TPoint& APosition) override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // The largest content the work area leaves beside the editor.
  TSize GetMaxVisualAreaSize();
  // 0 on the close button, 1 and 2 diagonal, 3 vertical, 4 horizontal sizing, -1 none.
  Integer GetSizingHitTest(const TPoint& P);
  // The view info again, the content placed in it and the window's shape.
  void RefreshPopupLayout();
  void LockCheckSize() { ++FLockCheckSizeCount; }
  void UnlockCheckSize() { --FLockCheckSizeCount; }
  bool IsSizing() const { return FSizingCapture; }
  // The editor's window goes: the popup's goes with it.
  void DestroyPopupHandle() { DestroyHandle(); }
  TcxSizeFrame* SizeFrame() const { return FSizeFrame.get(); }

  TcxCustomDropDownEdit* Edit() const;
  TcxCustomEditPopupWindowViewInfo* ViewInfo() const {
    return static_cast<TcxCustomEditPopupWindowViewInfo*>(TcxCustomPopupWindow::ViewInfo());
  }
  TcxEditPopupBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxEditPopupBorderStyle Value);
  bool ClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool Value);
  bool CloseButton() const { return FCloseButton; }
  void SetCloseButton(bool Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value) { FMinHeight = Value; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value) { FMinWidth = Value; }
  TSize MinSize() { return GetMinSize(); }
  Integer MinSysPanelHeight() const { return ViewInfo()->MinSysPanelHeight; }
  void SetMinSysPanelHeight(Integer Value) { ViewInfo()->MinSysPanelHeight = Value; }
  bool NativeStyle() const { return FNativeStyle; }
  void SetNativeStyle(bool Value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  Integer PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(Integer Value) { FPopupHeight = Value; }
  Integer PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(Integer Value) { FPopupWidth = Value; }
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value);
  bool ShowContentWhileResize() const { return FShowContentWhileResize; }
  void SetShowContentWhileResize(bool Value) { FShowContentWhileResize = Value; }
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  bool SysPanelStyle() const { return FSysPanelStyle; }
  void SetSysPanelStyle(bool Value);

 protected:
  void WndProc(TMessage& Message) override;
  bool NeedsWorkAreaCorrection() override;
  void CreateParams(TCreateParams& Params) override;
  void Resize() override;
  void DoClosing() override;
  void ModalCloseUp() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  using TcxCustomPopupWindow::DoMouseLeave;
  void DoMouseLeave(TControl* AControl) override;

 private:
  void HandleSetCursor(TMessage& Message);
  void UpdateCloseButtonState(const TPoint& P, bool ALeftButtonDown);
  void UpdateCloseButtonStateFromCursor();
  // The rectangle the grip has dragged the popup to, in screen coordinates.
  TRect CalculateSizingBounds(const TPoint& AMouse);
  void ApplySizingBounds(const TRect& R);
  void ShowSizeFrame(const TRect& R);
  void StopSizing();
  void UpdateWindowShadowRegion();

  bool FPopupAutoSize = true;
  TcxEditPopupBorderStyle FBorderStyle = epbsDefault;
  bool FClientEdge = false;
  bool FCloseButton = false;
  Integer FMinHeight = 0;
  Integer FMinWidth = 0;
  bool FNativeStyle = false;
  Integer FPopupHeight = 0;
  Integer FPopupWidth = 0;
  bool FShadow = false;
  bool FShowContentWhileResize = false;
  bool FSizeable = false;
  std::unique_ptr<TcxSizeFrame> FSizeFrame;
  bool FSysPanelStyle = false;
  TPoint FCapturePoint{};
  bool FSizingCapture = false;
  Integer FSizingHitTest = -1;
  TRect FSizingStartBounds{};
  TRect FSizeFrameBounds{};
  Integer FLockCheckSizeCount = 0;
};

// The look-and-feel of the controls an editor puts into its popup: it
// follows the editor rather than a master.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
  QV_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
 public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
  // Reports what the editor now gives differently, as one change.
  void HandleEditStyleChange();
  TcxCustomDropDownEdit* Edit() const { return FEdit; }

 protected:
  TcxLookAndFeelKind ResolveKind() override;
  bool ResolveNativeStyle() override;
  String ResolveSkinName() override;

 private:
  TcxCustomDropDownEdit* FEdit;
};

// The popup size an in-place editor keeps for its cell between activations.
class TcxCustomDropDownEditData : public TcxCustomEditData {
  QV_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
 public:
  using TcxCustomEditData::TcxCustomEditData;
  // The user sized the popup.
  bool Initialized = false;
  Integer Width = 0;
  Integer Height = 0;
};

// The inner edit of a drop-down editor: no hint over an open editor.
class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
  QV_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
 public:
  using TcxCustomInnerTextEdit::TcxCustomInnerTextEdit;
  static TWinControl* New(TComponent* AOwner) { return new TcxCustomDropDownInnerEdit(AOwner); }

 protected:
  void CMHintShow(TMessage& Message) override;
};

// The drop-down editor.
class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  QV_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
 public:
  explicit TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomDropDownEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomDropDownEdit(AOwner, AIsInplace);
  }

  TcxCustomDropDownEditProperties* Properties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomDropDownEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomDropDownEditProperties::StaticClass(); }

  bool DroppedDown() { return HasPopupWindow(); }
  // Whether the editor may go now; a host that owns it asks before letting it go.
  virtual bool CanHide() { return true; }
  void SetDroppedDown(bool Value);
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow.get(); }
  TcxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FPopupControlsLookAndFeel.get(); }
  TcxEditCloseUpReason CloseUpReason() const { return FCloseUpReason; }
  bool IsHotAndPopup() const { return FIsHotAndPopup; }
  bool IsActivatingByMouse() const { return FIsActivatingByMouse; }
  // The list ignores the next mouse move while set.
  bool PopupMouseMoveLocked() const { return FPopupMouseMoveLocked; }
  void SetPopupMouseMoveLocked(bool Value) { FPopupMouseMoveLocked = Value; }
  bool PopupSizeChanged() const { return FPopupSizeChanged; }
  bool HasPopupWindow() override;
  bool Focused() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;

  void Activate(TcxCustomEditData*& AEditData) override;
  void ActivateByKey(Char AKey, TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  bool HandlesTabKey() override;
  void PasteFromClipboard() override;
  virtual bool CanOpenPopup() { return false; }
  virtual void CloseUp(TcxEditCloseUpReason AReason);
  virtual void FinalizePopup();
  // The rectangle the popup opens beside, in the parent's coordinates.
  TRect GetPopupOwnerBounds();
  // The content size of an auto-sized popup; descendants measure their content.
  virtual void AdjustPopupWidth(TSize& ASize) { ASize = TSize{0, 0}; }
  virtual void PositionPopupContent(const TRect& AClientRect);
  // After the user resized the popup.
  virtual void SavePopupSize();
  void UpdateHotAndPopup();

  TcxCustomEditData* GetEditDataClassInstance() override { return new TcxCustomDropDownEditData(this); }
  void InitializeEditData() override;
  TcxCustomEditViewData* CreateEditViewData() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void ContainerStyleChanged(TObject* Sender) override;
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void FocusChanged() override;
  bool CanNavigateLookup(bool AIsWheel) override;

 protected:
  TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs DropDownClassRefs(TClass APropertiesClass);

  virtual void CreatePopupWindow();
  virtual void DoCloseUp();
  virtual void InitializePopup();
  virtual void DoPopup();
  virtual void OpenPopup();
  virtual TWinControl* GetPopupFocusedControl();
  virtual void InitializeLookupData();
  virtual void SetupPopupWindow();
  virtual void HandlePopupControlsLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {}
  virtual void PositionPopupWindow();

  virtual void HandlePopupClosed(TObject* Sender);
  virtual void HandlePopupCloseQuery(TObject* Sender, bool& CanClose);
  virtual void HandlePopupClosing(TObject* Sender) {}
  virtual void HandlePopupShowing(TObject* Sender) {}
  virtual void HandlePopupShowed(TObject* Sender);

  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void HandleButtonDown(Integer AButtonVisibleIndex) override;
  void DoExit() override;
  void DoStartDock(TDragObject*& DragObject) override;
  void BeforeTabExit(TShiftState Shift) override;
  bool IsPostKey(Char Key) override;
  bool IsClickKeyShortCut(WORD Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void CMHintShow(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void AfterRepositoryItemChange() override;
  void DestroyWnd() override;
  // The list follows the text typed while the popup is open.
  void SynchronizeLookupWithText();

  bool FIsActivatingByMouse = false;
  bool FIsHotAndPopup = false;
  bool FPopupInitialized = false;
  bool FPopupMouseMoveLocked = false;
  bool FPopupSizeChanged = false;
  bool FSendChildrenStyle = false;
  TcxEditCloseUpReason FCloseUpReason = crUnknown;

 private:
  void Initialize();
  void CancelPendingPopup();
  friend class TcxCustomEditPopupWindow;

  std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupControlsLookAndFeel;
  std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
};

// Sets up an editor for typing a filter value of a drop-down column: the
// column's buttons stay.
class TcxFilterDropDownEditHelper : public TcxFilterMaskEditHelper {
  QV_CLASS(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  bool EditPropertiesHasButtons() const override { return true; }
};

// ---- the combo box ---------------------------------------------------------------------------

// How typing relates to the list: completed from it, free, or its items only.
enum TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };
extern const TEnumInfo cxEditDropDownListStyleInfo;

class TcxCustomComboBox;
class TcxCustomComboBoxListBox;

// Draws one row of the list, or the editor's text as the row of its item.
using TcxEditDrawItemEvent = TClosure<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex,
                                           const TRect& ARect, TOwnerDrawState AState)>;

// The settings of the combo box: its items, how many rows the list shows
// and how typing relates to them.
class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
 public:
  explicit TcxCustomComboBoxProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;

  TcxEditEditingStyle GetEditingStyle() override;
  bool IsListOnly() override { return FDropDownListStyle == lsFixedList; }
  Integer GetDropDownRowCount() override { return FDropDownRows; }
  TClass GetLookupDataClass() override;
  TcxCustomEditPopupWindowNew GetPopupWindowClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  bool SupportsIncrementalLookup() override { return true; }
  TcxEditClassRef GetContainerClass() override;

  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value);
  Integer DropDownRows() const { return FDropDownRows; }
  // Values below 1 are ignored.
  void SetDropDownRows(Integer Value);
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  Integer DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(Integer Value) { SetPopupWidth(Value); }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  TStrings* Items() const { return LookupItems(); }
  void SetItems(TStrings* Value) { SetLookupItems(Value); }
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }
  const TcxEditDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TcxEditDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMeasureItemEvent& Value) { FOnMeasureItem = Value; }

 private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  Integer FDropDownRows = 8;
  Integer FItemHeight = 0;
  bool FRevertable = false;
  TcxEditDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

// The published combo box settings.
class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  QV_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
 public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

// The list of a combo box: rows measured and drawn by the settings' events
// when they have them; a release over a row chooses it.
class TcxCustomComboBoxListBox : public TcxCustomEditListBox {
  QV_CLASS(TcxCustomComboBoxListBox, TcxCustomEditListBox)
 public:
  explicit TcxCustomComboBoxListBox(TComponent* AOwner);

  bool DoDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  // The item of the editor's lookup data.
  String GetItemText(Integer AIndex) override;
  Integer GetHeight(Integer ARowCount, Integer AMaxHeight) override;
  // The combo box whose popup holds the list; nil outside one.
  TcxCustomComboBox* ComboBox();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WndProc(TMessage& Message) override;

 private:
  void HandleLButtonDown(TMessage& Message);
  void HandleSetCurSel(TMessage& Message);
  void HandleSize(TMessage& Message);
  void RepaintScrollBarsCorner();
  bool FMouseTracking = false;
};

class TcxComboBoxListBox : public TcxCustomComboBoxListBox {
  QV_CLASS(TcxComboBoxListBox, TcxCustomComboBoxListBox)
 public:
  using TcxCustomComboBoxListBox::TcxCustomComboBoxListBox;
  // ItemHeight, else the text height; OnMeasureItem may change it.
  Integer GetItemHeight(Integer AIndex = -1) override;
  void ApplyListSettings() override;
};

// The items of a combo box shown in its list.
class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  QV_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass GetListBoxClass() override;
  void Initialize(TWinControl* AVisualControlsParent) override;
  // The first DropDownRows rows; as wide as the widest item plus 4.
  TSize GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth = 0) override;
  // Accepts, keeping whole rows.
  bool CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight = 0, Integer AMaxWidth = 0) override;
  TcxCustomComboBoxListBox* List() const { return static_cast<TcxCustomComboBoxListBox*>(FList); }
};

// The popup of a combo box, sized to its list.
class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  QV_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
 public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxComboBoxPopupWindow(AEdit); }
  // As wide as the editor or the list, as high as the list's rows.
  void AdjustSizeToContent() override;
};

// The picture of a combo box: with a drawing event on a fixed list, the
// editor's item is drawn by the event.
class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxCustomComboBoxViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxCustomComboBoxViewInfo();
  void Assign(TObject* Source) override;

  Integer ItemIndex = -1;

 private:
  void DrawItemText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
  QV_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
 public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomComboBoxViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  bool UsesComboPainting() override { return true; }
};

// The inner edit of a combo box: a release on it is no click.
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
  QV_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
 public:
  using TcxCustomDropDownInnerEdit::TcxCustomDropDownInnerEdit;
  static TWinControl* New(TComponent* AOwner) { return new TcxCustomComboBoxInnerEdit(AOwner); }

 protected:
  void WndProc(TMessage& Message) override;
};

// The combo box: a drop-down editor whose popup lists the items.
class TcxCustomComboBox : public TcxCustomDropDownEdit {
  QV_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
 public:
  explicit TcxCustomComboBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomComboBox(AOwner, AIsInplace); }

  TcxCustomComboBoxProperties* Properties() const {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomComboBoxProperties* ActiveProperties() const {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomComboBoxProperties::StaticClass(); }
  TcxComboBoxLookupData* ComboLookupData() const { return static_cast<TcxComboBoxLookupData*>(LookupData()); }

  // The row highlighted in the list, -1 without a list.
  Integer SelectedItem();
  void SetSelectedItem(Integer Value);

  virtual void DoDrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  virtual void DoMeasureItem(Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight);
  bool HasDrawItemHandler();
  bool HasMeasureItemHandler();

  void Activate(TcxCustomEditData*& AEditData) override;
  bool CanOpenPopup() override;
  // The list's preferred size within the room the work area leaves.
  void AdjustPopupWidth(TSize& ASize) override;

 protected:
  TcxCustomComboBox(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs ComboClassRefs(TClass APropertiesClass);

  void SetupPopupWindow() override;
  void PositionPopupWindow() override;
  void HandlePopupShowed(TObject* Sender) override;
  void InnerEditChangedHandler(TObject* Sender) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void WndProc(TMessage& Message) override;
  virtual bool NeedsLookupSync();

 private:
  void InitializeComboBox();
  void HandleLButtonUp(TMessage& Message);
};

// The published combo box.
class TcxComboBox : public TcxCustomComboBox {
  QV_CLASS(TcxComboBox, TcxCustomComboBox)
 public:
  explicit TcxComboBox(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxComboBox(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxComboBoxProperties::StaticClass(); }
  TcxComboBoxProperties* Properties() const { return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::Properties()); }
  TcxComboBoxProperties* ActiveProperties() const {
    return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Only free text is checked.
  bool CanSpellCheckText() override;
};

// Sets up a combo box for typing a filter value: a free list of the column's items.
class TcxFilterComboBoxHelper : public TcxFilterDropDownEditHelper {
  QV_CLASS(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

// ---- the popup editor -------------------------------------------------------------------------

// The settings of the popup editor: the control its popup shows.
class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  QV_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
 public:
  explicit TcxCustomPopupEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomPopupEditProperties() override;
  void Assign(TPersistent* Source) override;

  TcxCustomEditPopupWindowNew GetPopupWindowClass() override;
  bool HasPopupLookupList() override { return false; }
  bool PopupCapturesFocus() override { return true; }
  TcxEditClassRef GetContainerClass() override;

  TControl* PopupControl() const { return FPopupControl; }
  // Not owned: watched, and forgotten when it goes.
  void SetPopupControl(TControl* Value);

 protected:
  void HandleFreeNotification(TComponent* Sender) override;

 private:
  TControl* FPopupControl = nullptr;
};

// The published popup editor settings; in place it opens as it is activated.
class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  QV_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
 public:
  explicit TcxPopupEditProperties(TPersistent* AOwner = nullptr);
};

// The popup frame of a popup editor: its border always has the client edge.
class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
  QV_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
 public:
  static TcxCustomEditPopupWindowViewInfo* New() { return new TcxPopupEditPopupWindowViewInfo; }
  void DrawBorder(TcxCanvas* ACanvas, TRect& R) override;
};

// The popup of a popup editor, sized to the control it borrows.
class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  QV_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
 public:
  explicit TcxPopupEditPopupWindow(TcxCustomDropDownEdit* AEdit)
      : TcxCustomEditPopupWindow(AEdit, &TcxPopupEditPopupWindowViewInfo::New) {}
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxPopupEditPopupWindow(AEdit); }
};

// Where the popup control was before the popup borrowed it.
struct TcxPrevPopupControlData {
  TAlign Align = alNone;
  TRect Bounds{};
  TWinControl* Parent = nullptr;
  bool Visible = false;
  TFormBorderStyle BorderStyle = bsNone;
};

// The drop-down editor whose popup shows a control of the application.
class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  QV_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
 public:
  explicit TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomPopupEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomPopupEdit(AOwner, AIsInplace); }

  TcxCustomPopupEditProperties* Properties() const {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomPopupEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomPopupEditProperties::StaticClass(); }

  bool CanOpenPopup() override { return ActiveProperties()->PopupControl() != nullptr; }
  // The control's current size, or the size the user gave the popup.
  void AdjustPopupWidth(TSize& ASize) override;
  void PositionPopupContent(const TRect& AClientRect) override;
  // Closes once the queued messages are done, with that reason.
  virtual void ClosePopupLater(TcxEditCloseUpReason AReason);
  virtual void RestorePopupControlData();
  virtual void SavePopupControlData();

 protected:
  TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);

  void InitializePopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void PositionPopupWindow() override;
  void HandlePopupClosed(TObject* Sender) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TcxPrevPopupControlData FPrevPopupControlData;
  // The control borrowed by the open popup; watched, so that one freed while
  // borrowed is dropped here too and never touched again.
  TControl* FBorrowedControl = nullptr;
};

// The published popup editor.
class TcxPopupEdit : public TcxCustomPopupEdit {
  QV_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
 public:
  explicit TcxPopupEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxPopupEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxPopupEditProperties::StaticClass(); }
  TcxPopupEditProperties* Properties() const {
    return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::Properties());
  }
};

namespace cxDropDownEdit {

// Whether a drop-down editor's properties write their button glyph: only a
// glyph that holds a picture.
bool ButtonGlyphStored(TObject* AProperties);

// Enters the unit in the runtime's unit order: its start-up registers the
// combo box and popup editor properties and the combo box's filter editor.
void RegisterUnit();

}  // namespace cxDropDownEdit
