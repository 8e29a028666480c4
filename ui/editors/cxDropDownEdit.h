#pragma once
// The drop-down editor: the mask editor with a popup window that its
// drop-down button or the keyboard opens below or beside it. Descendants put
// their content into the popup.

#include <memory>

#include "framework/Forms.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/foundation/cxContainer.h"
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
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace,
                                    TcxCustomEditStyle* AStyle) {
    return new TcxCustomDropDownEditViewData(AProperties, AIsInplace, AStyle);
  }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone,
                 const TPoint& P = TPoint{-1, -1}) override;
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
  explicit TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit,
                                    TcxCustomEditPopupWindowViewInfoNew AViewInfoClass = &TcxCustomEditPopupWindowViewInfo::New);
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
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomDropDownEdit(AOwner, AIsInplace); }

  TcxCustomDropDownEditProperties* Properties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomDropDownEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TClass GetPropertiesClass() override { return TcxCustomDropDownEditProperties::StaticClass(); }

  bool DroppedDown() { return HasPopupWindow(); }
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
  virtual bool CanHide() { return true; }

  virtual void HandlePopupClosed(TObject* Sender);
  virtual void HandlePopupCloseQuery(TObject* Sender, bool& CanClose);
  virtual void HandlePopupClosing(TObject* Sender) {}
  virtual void HandlePopupShowing(TObject* Sender) {}
  virtual void HandlePopupShowed(TObject* Sender);

  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void HandleButtonDown(Integer AButtonVisibleIndex) override;
  void DoExit() override;
  void BeforeTabExit(TShiftState Shift) override;
  bool IsPostKey(Char Key) override;
  bool IsClickKeyShortCut(WORD Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void CMHintShow(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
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
