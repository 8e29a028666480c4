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
  bool KeepArrowButtonPressedWhenDroppedDown = false;
};

// The popup window of a drop-down editor; its owner control is the editor.
class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  QV_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
 public:
  explicit TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit);
  static TcxCustomEditPopupWindow* New(TcxCustomDropDownEdit* AEdit) { return new TcxCustomEditPopupWindow(AEdit); }

  // Sends a typed character to the window that has the focus.
  virtual void ForwardCharToFocusedControl(Char ACharCode);
  virtual TSize GetMinSize();
  void Popup(TWinControl* AFocusedControl) override;
  // Sized from the editor and the popup settings.
  void AdjustSizeToContent() override;

  TcxCustomDropDownEdit* Edit() const;
  bool ClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool Value) { FClientEdge = Value; }
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value) { FMinHeight = Value; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value) { FMinWidth = Value; }
  TSize MinSize() { return GetMinSize(); }
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  Integer PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(Integer Value) { FPopupHeight = Value; }
  Integer PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(Integer Value) { FPopupWidth = Value; }
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value) { FSizeable = Value; }
  bool SysPanelStyle() const { return FSysPanelStyle; }
  void SetSysPanelStyle(bool Value) { FSysPanelStyle = Value; }

 protected:
  void WndProc(TMessage& Message) override;
  bool NeedsWorkAreaCorrection() override;
  // The border of the editor's popup style around the window content.
  void PaintWindow(HDC DC) override;

 private:
  bool FPopupAutoSize = true;
  bool FClientEdge = false;
  Integer FMinHeight = 0;
  Integer FMinWidth = 0;
  Integer FPopupHeight = 0;
  Integer FPopupWidth = 0;
  bool FSizeable = false;
  bool FSysPanelStyle = false;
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
  TcxEditCloseUpReason CloseUpReason() const { return FCloseUpReason; }
  bool HasPopupWindow() override;
  bool Focused() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;

  void Activate(TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  bool HandlesTabKey() override;
  virtual bool CanOpenPopup() { return false; }
  virtual void CloseUp(TcxEditCloseUpReason AReason);
  virtual void FinalizePopup();

 protected:
  TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);

  virtual void CreatePopupWindow();
  virtual void DoCloseUp();
  virtual void InitializePopup();
  virtual void DoPopup();
  virtual void OpenPopup();
  virtual TWinControl* GetPopupFocusedControl() { return nullptr; }
  virtual void SetupPopupWindow();
  // The content width of an auto-sized popup.
  virtual void AdjustPopupWidth(Integer& AWidth) { AWidth = Width(); }
  TRect GetPopupOwnerBounds();
  virtual void PositionPopupWindow();
  virtual void SavePopupSize() {}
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
  void FocusChanged() override;
  void BeforeTabExit(TShiftState Shift) override;
  bool IsPostKey(Char Key) override;

 private:
  void Initialize();
  void CancelPendingPopup();
  friend class TcxCustomEditPopupWindow;

  bool FPopupInitialized = false;
  bool FPopupSizeChanged = false;
  TcxEditCloseUpReason FCloseUpReason = crUnknown;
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
