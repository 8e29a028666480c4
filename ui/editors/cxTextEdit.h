#pragma once
// Text editors: the settings every text-based editor kind shares (char case,
// password echo, lookup items, numeric display and edit formats, value
// bounds, editing styles), the pair that measures and draws a text value with
// or without an editor control (as grid cells do), and the unit's text
// helpers.

#include <bitset>
#include <memory>

#include "core/Types.h"
#include "framework/Controls.h"
#include "framework/StdCtrls.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxFormats.h"
#include "ui/foundation/cxDrawTextUtils.h"

class TStringList;
class TStrings;

enum TcxEditEchoMode { eemNormal, eemPassword };
// How typing relates to the lookup items: free text, free text completed from
// the items, item texts only, no typing.
enum TcxEditEditingStyle { esEdit, esEditList, esFixedList, esNoEdit };
enum TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

extern const TEnumInfo cxEditEchoModeInfo, cxTextEditViewStyleInfo;

// A set of 8-bit characters.
using TcxTextEditChars = std::bitset<256>;
using TcxNewLookupDisplayTextEvent = TClosure<void(TObject* Sender, const String& AText)>;

class TcxCustomTextEditProperties;

// The assigned flags of the text settings whose value otherwise comes from
// the data binding or the kind.
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  QV_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
 public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value) { SetFlag(FDisplayFormat, Value); }
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value) { SetFlag(FEditFormat, Value); }
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value) { SetFlag(FMaxLength, Value); }

  // Streaming: a flag goes out only when the owner's value cannot say it.
  bool IsDisplayFormatStored();
  bool IsEditFormatStored();

 private:
  friend class TcxCustomTextEditProperties;
  bool FDisplayFormat = false;
  bool FEditFormat = false;
  bool FMaxLength = false;
};

// The settings of every text-based editor kind.
class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatControllerListener {
  QV_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
 public:
  explicit TcxCustomTextEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // IcxFormatControllerListener
  void FormatChanged() override { HandleFormatChange(); }

  // Answers of the kind to the framework.
  bool CanCompareEditValue() override { return true; }
  bool CanValidate() override { return true; }
  bool TracksInnerEditChanges() override { return true; }
  bool IsResetEditClass() override { return GetEditingStyle() != esNoEdit; }
  TcxEditViewDataClass GetViewDataClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  TcxEditClassRef GetContainerClass() override;

  // Text operations.
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  Variant FormatDisplayValue(const Variant& AEditValue, bool AEditFocused);
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  bool CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  bool CanIncrementalSearch();
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  // The error text of a failed validation: kind 1 is a value out of bounds.
  String GetInvalidInputText(Integer AErrorKind);

  // Kind questions, in the order descendants override them.
  virtual void HandleFormatChange();
  virtual void CheckValueBounds(const Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit);
  virtual Variant GetEmptyDisplayValue() { return Variant(String()); }
  // Case-insensitive.
  virtual bool IsLookupItem(const String& AText);
  virtual String GetDefaultDisplayFormat() { return String(); }
  virtual Integer GetDefaultMaxLength();
  virtual Integer GetDropDownRowCount() { return 8; }
  virtual TcxEditEditingStyle GetEditingStyle() { return FHideCursor ? esNoEdit : esEdit; }
  // The class of the item source the editor owns.
  virtual TClass GetLookupDataClass();
  virtual bool UsesThousandSeparator(bool AEditing) { return false; }
  virtual void GetEffectiveEditFormat(bool& AIsCurrency, bool& AIsOnGetTextAssigned, String& AFormat,
                                      TcxCustomEdit* AEdit = nullptr);
  virtual bool HasNumericValue() { return false; }
  virtual bool HasPopupLookupList() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsLookupNavigationKey(WORD AKey, TShiftState AShift) { return false; }
  // 0 the minimum, 1 the maximum.
  virtual bool IsValueBoundSet(Integer ABoundKind);
  virtual bool HasValueBounds() { return IsValueBoundSet(0) || IsValueBoundSet(1); }
  virtual void NotifyChanged() { Changed(); }
  virtual void HandleMaxLengthChange() { Changed(); }
  virtual void SetCharCase(TEditCharCase Value);
  // A kind with an item source searches its lookup items while typing.
  virtual bool SupportsIncrementalLookup() { return GetLookupDataClass() != nullptr; }
  // Password masking, else the char case.
  virtual void DisplayValueToDisplayText(String& AText);
  // Lookup-only styles accept item texts alone; a valid text gets the char case.
  virtual bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused);

  // Settings.
  TcxTextEditPropertiesValues* AssignedValues() {
    return static_cast<TcxTextEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxTextEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  TEditCharCase CharCase() const { return FCharCase; }
  String DisplayFormat() { return GetDisplayFormat(); }
  void SetDisplayFormat(const String& Value);
  bool IsDisplayFormatStored() { return AssignedValues()->DisplayFormat(); }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  String EditFormat() { return GetEditFormat(); }
  void SetEditFormat(const String& Value);
  bool IsEditFormatStored() { return AssignedValues()->EditFormat(); }
  bool FixedListSelection() const { return FFixedListSelection; }
  void SetFixedListSelection(bool Value) { StoreFixedListSelection(Value); }
  bool FormatChanging() const { return FFormatChanging; }
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  TImeName ImeName() const { return FImeName; }
  void SetImeName(const TImeName& Value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value);
  TStrings* LookupItems() const;
  void SetLookupItems(TStrings* Value);
  bool LookupItemsSorted() const;
  void SetLookupItemsSorted(bool Value);
  Integer MaxLength() { return GetMaxLength(); }
  void SetMaxLength(Integer Value);
  bool IsMaxLengthStored() { return AssignedValues()->MaxLength(); }
  bool MRUMode() const { return FMRUMode; }
  void SetMRUMode(bool Value) { StoreMRUMode(Value); }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value);
  const TcxTextEditChars& ValidChars() const { return FValidChars; }
  void SetValidChars(const TcxTextEditChars& Value) { FValidChars = Value; }
  TcxTextEditViewStyle ViewStyle() const;
  void SetViewStyle(TcxTextEditViewStyle Value);
  const TcxNewLookupDisplayTextEvent& OnNewLookupDisplayText() const { return FOnNewLookupDisplayText; }
  void SetOnNewLookupDisplayText(const TcxNewLookupDisplayTextEvent& Value) { FOnNewLookupDisplayText = Value; }

  String GetDisplayFormat();
  String GetEditFormat();
  Integer GetMaxLength();

 protected:
  using TcxCustomEditProperties::GetInvalidInputText;
  TClass GetPropertiesValuesClass() override { return TcxTextEditPropertiesValues::StaticClass(); }
  Integer GetDisplayFormatFlags() override { return cxEditDisplayFormatUsesProvider; }
  void AlignmentChangedHandler(TObject* Sender) override;
  void DoSetAlignment(TcxEditAlignment* Value) override;
  void StoreFixedListSelection(bool Value);
  void StoreMRUMode(bool Value);
  // The text of a numeric value, focused in its edit format, else in its display format.
  virtual String FormatNumericDisplayValue(const Variant& AEditValue, bool AEditFocused);

 private:
  friend class TcxTextEditPropertiesValues;
  void HandleLookupItemsChange(TObject* Sender) { Changed(); }
  void ReadIsDisplayFormatAssigned(TReader* Reader);

  TEditCharCase FCharCase = ecNormal;
  String FDisplayFormat;
  TcxEditEchoMode FEchoMode = eemNormal;
  String FEditFormat;
  bool FFixedListSelection = true;
  bool FFormatChanging = false;
  bool FHideCursor = false;
  bool FHideSelection = true;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  bool FImmediateUpdateText = false;
  bool FIncrementalSearch = true;
  std::unique_ptr<TStringList> FLookupItems;
  Integer FMaxLength = 0;
  bool FMRUMode = false;
  bool FOEMConvert = false;
  Char FPasswordChar = 0;
  bool FUseDisplayFormatWhenEditing = false;
  TcxTextEditChars FValidChars;
  TcxNewLookupDisplayTextEvent FOnNewLookupDisplayText;
};

// The published text editor properties.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  QV_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
 public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// Sets up a text editor for typing a filter value.
class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  QV_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
  void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;

 protected:
  TcxFilterTextEditHelper() = default;
};

// ---- the text view -------------------------------------------------------------------

class TcxCustomTextEditViewInfo;

// A text laid out once per calculation: its rows, parameters and the
// selection clamped to the text.
struct TcxTextOutData {
  bool ForceEndEllipsis = false;
  bool Initialized = false;
  Integer RowCount = 0;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelBackgroundColor = clDefault;
  TColor SelTextColor = clDefault;
  TcxTextParams TextParams{};
  TRect TextRect{};
  TcxTextRows TextRows;
};

using TcxTextEditCustomDrawHandler = TClosure<void(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo)>;

// Turns a text value, the properties and the editor's state into a text view
// info. The value goes in (EditValueToDrawValue) before Calculate, which lays
// out the text for it.
class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
 public:
  TcxCustomTextEditViewData(TcxCustomEditProperties* AProperties = nullptr, bool AIsInplace = false,
                            TcxCustomEditStyle* AStyle = nullptr);
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomTextEditViewData(AProperties, AIsInplace, AStyle);
  }

  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  TRect GetClientExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) override;

  virtual bool IsEditClass();
  virtual Integer GetMaxLineCount() { return MaxLineCount; }
  virtual bool UsesComboPainting() { return false; }
  virtual void PrepareDrawTextParams(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
  virtual void DisplayValueToDrawValue(const Variant& ADisplayValue, TcxCustomTextEditViewInfo* AViewInfo);
  virtual Cardinal GetDrawTextFlags();
  virtual TRect GetDrawTextOffset();

  void PrepareSelection(TcxCustomTextEditViewInfo* AViewInfo);
  // The RGB inverse of a colour.
  static TColor GetInverseColor(TColor AColor);
  TcxCustomTextEditProperties* Properties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEditViewData::Properties());
  }
  bool IsValueEditorWithValueFormatting() const { return FIsValueEditorWithValueFormatting; }
  // The style's font with its text colour, as text is drawn.
  TFont* VisibleFont();

 protected:
  void CalculateNativeButtonState(TcxEditButtonViewInfo* AViewInfo) override;
  void LoadPropertiesData() override;
  String GetValueDisplayText(const Variant& AEditValue) override;
  TSize MeasureContent(TcxCanvas* ACanvas, const Variant& AEditValue,
                       const TcxEditSizeProperties& AEditSizeProperties) override;

 private:
  bool FIsValueEditorWithValueFormatting = false;
};

// The calculated picture of a text editor or cell: background, frame, the
// text with its highlighted range, the focus rectangle and the hint of a
// clipped text.
class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  QV_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
 public:
  TcxCustomTextEditViewInfo() = default;
  void Offset(Integer DX, Integer DY) override;
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, TRect& ATextRect, bool& AIsMultiLine, String& AText) override;
  bool NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds, TRect& ATextRect,
                    bool& AIsMultiLine, String& AText) override;
  virtual void DrawText(TcxCanvas* ACanvas);
  // The base line of the first text row, by the vertical alignment.
  virtual Integer GetTextBaseLine();

  bool ComboBoxStyle = false;
  TcxTextEditCustomDrawHandler CustomDrawHandler;
  bool DrawSelectionBar = false;
  Cardinal DrawTextFlags = 0;
  TcxEditEditingStyle EditingStyle = esEdit;
  bool HasPopupWindow = false;
  bool IsEditClass = false;
  bool IsOwnerDrawing = false;
  Integer MaxLineCount = 0;
  Integer SelStart = 0;
  Integer SelLength = 0;
  TColor SelTextColor = clDefault;
  TColor SelBackgroundColor = clDefault;
  String Text;
  TcxTextOutData TextOutData;
  TRect TextRect{};

 protected:
  void PaintContent(TcxCanvas* ACanvas) override;
};

// ---- the inner edit -------------------------------------------------------------------

class TcxCustomTextEdit;
class TcxCustomInnerTextEdit;

// What a text editor asks of its inner edit window.
class IcxInnerTextEdit : public IcxCustomInnerEdit {
 public:
  // The window's class procedure, past every handler of the control.
  virtual LRESULT CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) = 0;
  virtual const TNotifyEvent& GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  virtual void LockBounds(bool ALock) = 0;
  virtual void ClearSelection() = 0;
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual bool GetAutoSelect() = 0;
  virtual void SetAutoSelect(bool Value) = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual void SetEchoMode(TcxEditEchoMode Value) = 0;
  virtual Integer GetFirstVisibleCharIndex() = 0;
  virtual bool GetHideSelection() = 0;
  virtual void SetHideSelection(bool Value) = 0;
  virtual Char GetImeLastChar() = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual TImeName GetImeName() = 0;
  virtual void SetImeName(const TImeName& Value) = 0;
  virtual bool GetInternalUpdating() = 0;
  virtual void SetInternalUpdating(bool Value) = 0;
  virtual Integer GetMaxLength() = 0;
  virtual void SetMaxLength(Integer Value) = 0;
  virtual bool GetMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual void SetOEMConvert(bool Value) = 0;
  virtual const TNotifyEvent& GetOnSelChange() = 0;
  virtual void SetOnSelChange(const TNotifyEvent& Value) = 0;
  virtual Char GetPasswordChar() = 0;
  virtual void SetPasswordChar(Char Value) = 0;
  virtual Integer GetSelLength() = 0;
  virtual void SetSelLength(Integer Value) = 0;
  virtual Integer GetSelStart() = 0;
  virtual void SetSelStart(Integer Value) = 0;
  virtual String GetSelText() = 0;
  virtual void SetSelText(const String& Value) = 0;
  virtual bool GetUseLeftAlignmentOnEditing() = 0;
  virtual void SetUseLeftAlignmentOnEditing(bool Value) = 0;
  virtual String GetTextHint() = 0;
  virtual void SetTextHint(const String& Value) = 0;
};

// The inner edit's side of the interface: the editor never touches the window itself.
class TcxCustomInnerTextEditHelper : public TcxInterfacedPersistent, public IcxInnerTextEdit {
  QV_CLASS(TcxCustomInnerTextEditHelper, TcxInterfacedPersistent)
 public:
  explicit TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit = nullptr);

  // IcxContainerInnerControl
  TWinControl* GetControl() override;
  TcxContainer* GetControlContainer() override;
  // IcxCustomInnerEdit
  bool CanProcessClipboardMessages() override { return false; }
  void SafelySetFocus() override;
  void SetReadOnly(bool Value) override;
  void SetParent(TWinControl* Value) override;
  void SetOnChange(const TNotifyEvent& Value) override;
  Variant GetEditValue() override;
  void SetEditValue(const Variant& Value) override;
  void SelectAll() override;
  // IcxInnerTextEdit
  LRESULT CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) override;
  const TNotifyEvent& GetOnChange() override;
  bool GetReadOnly() override;
  void LockBounds(bool ALock) override;
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  void SetAlignment(TAlignment Value) override;
  bool GetAutoSelect() override;
  void SetAutoSelect(bool Value) override;
  TEditCharCase GetCharCase() override;
  void SetCharCase(TEditCharCase Value) override;
  TcxEditEchoMode GetEchoMode() override;
  void SetEchoMode(TcxEditEchoMode Value) override;
  Integer GetFirstVisibleCharIndex() override;
  bool GetHideSelection() override;
  void SetHideSelection(bool Value) override;
  Char GetImeLastChar() override;
  TImeMode GetImeMode() override;
  void SetImeMode(TImeMode Value) override;
  TImeName GetImeName() override;
  void SetImeName(const TImeName& Value) override;
  bool GetInternalUpdating() override;
  void SetInternalUpdating(bool Value) override;
  Integer GetMaxLength() override;
  void SetMaxLength(Integer Value) override;
  bool GetMultiLine() override { return false; }
  bool GetOEMConvert() override;
  void SetOEMConvert(bool Value) override;
  const TNotifyEvent& GetOnSelChange() override;
  void SetOnSelChange(const TNotifyEvent& Value) override;
  Char GetPasswordChar() override;
  void SetPasswordChar(Char Value) override;
  Integer GetSelLength() override;
  void SetSelLength(Integer Value) override;
  Integer GetSelStart() override;
  void SetSelStart(Integer Value) override;
  String GetSelText() override;
  void SetSelText(const String& Value) override;
  bool GetUseLeftAlignmentOnEditing() override;
  void SetUseLeftAlignmentOnEditing(bool Value) override;
  String GetTextHint() override;
  void SetTextHint(const String& Value) override;

  bool GetIsInplace();
  TcxCustomInnerTextEdit* Edit() const { return FEdit; }

 private:
  friend class TcxCustomInnerTextEdit;
  TcxCustomInnerTextEdit* FEdit;
  Integer FSelLength = 0;
  Integer FSelStart = 0;
};

// The state of the inner edit before a key, to tell whether the key changed it.
struct TcxCustomInnerTextEditPrevState {
  bool IsPrevTextSaved = false;
  String PrevText;
  Integer PrevSelLength = 0;
  Integer PrevSelStart = 0;
};

// The platform edit inside a text editor's border: input goes to the editor
// first, the editor's settings come in through the helper, and right or
// centred text is painted by hand while the edit has no focus.
class TcxCustomInnerTextEdit : public TCustomEdit, public IcxContainerInnerControl, public IcxInnerEditHelper {
  QV_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
 public:
  explicit TcxCustomInnerTextEdit(TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;
  static TWinControl* New(TComponent* AOwner) { return new TcxCustomInnerTextEdit(AOwner); }

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override;
  // IcxInnerEditHelper
  IcxCustomInnerEdit* GetHelper() override { return FHelper.get(); }

  bool CanFocus() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void DefaultHandler(TMessage& Message) override;
  void Click() override;
  void DblClick() override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

  // Left margin 0, right margin 1 pixel.
  virtual void UpdateMargins();
  TAlignment GetEffectiveAlignment();
  TcxCustomTextEdit* Container();
  TcxCustomInnerTextEditHelper* Helper() const { return FHelper.get(); }
  bool InternalUpdating() const { return FInternalUpdating; }
  const TNotifyEvent& OnSelChange() const { return FOnSelChange; }
  void SetOnSelChange(const TNotifyEvent& Value) { FOnSelChange = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateHandle() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override { return false; }
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  friend class TcxCustomInnerTextEditHelper;
  bool IsDestroyingNow();
  void HandleKeyDownMessage(TMessage& Message);
  void HandleCharMessage(TMessage& Message);
  void HandleImeChar(TMessage& Message);
  void HandleGetDlgCode(TMessage& Message);
  void HandleFocusMessage(TMessage& Message);
  void HandleReplaceSel(TMessage& Message);
  void HandleSetSel(TMessage& Message);
  void HandleClear(TMessage& Message);
  void HandleUndo(TMessage& Message);
  void HandlePaint(TMessage& Message);
  // The text, masked as shown, painted at its alignment while unfocused.
  void PaintUnfocusedText(HDC ADC);
  bool PaintsTextItself();
  void RecreateWindow();

  TAlignment FAlignment = taLeftJustify;
  TcxEditEchoMode FEchoMode = eemNormal;
  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
  Integer FImeCharCount = 0;
  Char FImeLastChar = 0;
  bool FInternalUpdating = false;
  bool FIsCreating = false;
  Integer FLockBoundsCount = 0;
  Char FPasswordChar = 0;
  bool FRepaintOnGlass = false;
  bool FUseLeftAlignmentOnEditing = true;
  TNotifyEvent FOnSelChange;
};

// ---- lookup data and the edit list box --------------------------------------------------

enum TcxEditLookupDataGoDirection { egdBegin, egdEnd, egdNext, egdPrev, egdPageUp, egdPageDown };

// The item source of a text editor: it finds, selects and steps through items.
class IcxTextEditLookupData {
 public:
  virtual ~IcxTextEditLookupData() = default;
  virtual bool CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight = 0, Integer AMaxWidth = 0) = 0;
  virtual void CloseUp() = 0;
  virtual void Deinitialize() = 0;
  virtual void DropDown() = 0;
  virtual void DroppedDown(const String& AFindStr) = 0;
  virtual bool Find(const String& AText) = 0;
  virtual TWinControl* GetActiveControl() = 0;
  virtual Variant GetCurrentKey() = 0;
  virtual String GetDisplayText(const Variant& AKey) = 0;
  virtual const TNotifyEvent& GetOnCurrentKeyChanged() = 0;
  virtual const TNotifyEvent& GetOnSelectItem() = 0;
  virtual TSize GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth = 0) = 0;
  virtual void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) = 0;
  virtual void Initialize(TWinControl* AVisualControlsParent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(const TPoint& P) = 0;
  virtual bool Locate(String& AText, String& ATail, bool ANext) = 0;
  virtual void PositionVisualArea(const TRect& AClientRect) = 0;
  virtual void PropertiesChanged() = 0;
  virtual void SelectItem() = 0;
  virtual void SetCurrentKey(const Variant& AKey) = 0;
  virtual void SetOnCurrentKeyChanged(const TNotifyEvent& Value) = 0;
  virtual void SetOnSelectItem(const TNotifyEvent& Value) = 0;
  virtual void TextChanged() = 0;
};

class TcxCustomEditListBox;

// The lookup items of a text editor's properties, with the current item (the
// editor's value) and the highlighted row of an open list.
class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
  QV_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
 public:
  explicit TcxCustomTextEditLookupData(TPersistent* AOwner = nullptr);
  ~TcxCustomTextEditLookupData() override;

  virtual String GetItem(Integer AIndex);
  virtual Integer GetItemCount();
  // The list box drop-down descendants show; none here.
  virtual TClass GetListBoxClass() { return nullptr; }
  virtual void ListSelectionChanged(TObject* Sender);
  virtual bool InternalLocate(String& AText, String& ATail, bool ASetItemIndex, bool ANext);
  virtual void UpdateListBoxItems();

  // IcxTextEditLookupData
  bool CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight = 0, Integer AMaxWidth = 0) override { return true; }
  void CloseUp() override;
  void Deinitialize() override {}
  void DropDown() override {}
  void DroppedDown(const String& AFindStr) override {}
  bool Find(const String& AText) override { return IndexOfText(AText) != -1; }
  TWinControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return Variant(FCurrentKey); }
  String GetDisplayText(const Variant& AKey) override;
  const TNotifyEvent& GetOnCurrentKeyChanged() override { return FOnCurrentKeyChanged; }
  const TNotifyEvent& GetOnSelectItem() override { return FOnSelectItem; }
  TSize GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth = 0) override { return TSize{0, 0}; }
  void Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) override;
  void Initialize(TWinControl* AVisualControlsParent) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool IsMouseOverList(const TPoint& P) override;
  bool Locate(String& AText, String& ATail, bool ANext) override { return InternalLocate(AText, ATail, false, ANext); }
  void PositionVisualArea(const TRect& AClientRect) override;
  void PropertiesChanged() override { UpdateListBoxItems(); }
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void SetOnCurrentKeyChanged(const TNotifyEvent& Value) override { FOnCurrentKeyChanged = Value; }
  void SetOnSelectItem(const TNotifyEvent& Value) override { FOnSelectItem = Value; }
  void TextChanged() override;

  // Case-insensitive; -1 when no item has the text.
  Integer IndexOfText(const String& AText);
  void SelectListItem(Integer AIndex);
  TcxCustomEditListBox* ActiveControl() const { return FList; }
  Variant CurrentKey() { return GetCurrentKey(); }
  Integer ItemIndex() const { return FItemIndex; }
  TcxCustomTextEdit* GetOwnerEdit() const;
  TcxCustomTextEditProperties* GetEditProperties() const;

 protected:
  virtual void DoSelectItem();
  void InternalSetCurrentKey(Integer AIndex);
  // A failed search forgets the current item as the editing style says.
  void ResetCurrentKeyAfterFailedSearch(const String& AText, bool ATextChangeSearch);

  Integer FCurrentKey = -1;
  Integer FItemIndex = -1;
  TcxCustomEditListBox* FList = nullptr;
  // The list belongs to its popup: its end is heard here.
  std::unique_ptr<TcxFreeNotificator> FListNotificator;
  TNotifyEvent FOnCurrentKeyChanged;
  TNotifyEvent FOnSelectItem;
};

// The owner-drawn list drop-down editors show: one placeholder line per
// item, texts from GetItemText, the row under the mouse highlighted.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  QV_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
 public:
  explicit TcxCustomEditListBox(TComponent* AOwner);

  virtual bool DoDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) { return false; }
  virtual String GetItemText(Integer AIndex);
  virtual void ApplyListSettings() {}
  virtual Integer GetHeight(Integer ARowCount, Integer AMaxHeight);
  virtual Integer GetItemHeight(Integer AIndex = -1);
  virtual Integer GetItemWidth(Integer AIndex);

  bool DrawsFocusRect() override;
  bool IsVisible();
  void SetScrollWidth(Integer Value);
  Integer ScrollWidth() const { return FScrollWidth; }
  void SetItemCount(Integer ACount);
  // Ends, as a click does, in DoSelectItem.
  void SetItemIndex(Integer Value);
  // The text editor whose popup holds the list.
  TcxCustomTextEdit* GetEdit();
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  const TNotifyEvent& OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(const TNotifyEvent& Value) { FOnSelectItem = Value; }

 protected:
  // Lines are placeholders whose texts come from GetItemText: none keeps an
  // object, and one set for it is dropped.
  TObject* GetItemData(Integer) const override { return nullptr; }
  void SetItemData(Integer, TObject*) override {}
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  void CNMeasureItem(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void WndProc(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  virtual void DoSelectItem();

 private:
  bool FHotTrack = true;
  Integer FScrollWidth = 0;
  TNotifyEvent FOnSelectItem;
};

// ---- the text editor ----------------------------------------------------------------------

// The single-line text editor and the base of every text-based editor kind:
// the shown text and the edit value in step, selection and clipboard with
// their checks, the settings of its inner edit, and completion from the
// lookup items while typing.
class TcxCustomTextEdit : public TcxCustomEdit, public IcxFormatControllerListener {
  QV_CLASS(TcxCustomTextEdit, TcxCustomEdit)
 public:
  explicit TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomTextEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomTextEdit(AOwner, AIsInplace); }

  // IcxFormatControllerListener
  void FormatChanged() override { RefreshDisplayValue(); }

  TcxCustomTextEditProperties* Properties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomTextEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  // Text, selection, clipboard. Text reads the current text, even while
  // the editor is destroyed; setting it goes through WM_SETTEXT.
  String GetText() const override;
  String EditingText() { return Text(); }
  virtual void SetEditingText(const String& Value);
  Integer SelStart();
  void SetSelStart(Integer Value);
  Integer SelLength();
  void SetSelLength(Integer Value);
  String SelText();
  virtual void SetSelText(const String& Value);
  void SetSelection(Integer ASelStart, Integer ASelLength);
  Integer CursorPos();
  String TextHint();
  void SetTextHint(const String& Value);
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  bool FindSelection() const { return FFindSelection; }
  void SetFindSelection(bool Value);
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  TImeName ImeName() const { return FImeName; }
  void SetImeName(const TImeName& Value) { FImeName = Value; }
  bool IsEditModeSetting() const { return FEditModeSetting; }
  bool IsPopupWindowJustClosed() const { return FIsPopupWindowJustClosed; }
  void SetIsPopupWindowJustClosed(bool Value) { FIsPopupWindowJustClosed = Value; }
  bool IsDisplayValueSynchronizing() const { return FIsDisplayValueSynchronizing; }
  bool LookupDataTextChangedLocked() const { return FLookupDataTextChangedLocked; }
  void LockLookupDataTextChanged() { FLookupDataTextChangedLocked = true; }
  void UnlockLookupDataTextChanged() { FLookupDataTextChangedLocked = false; }

  // Items.
  Integer ItemIndex() { return GetItemIndex(); }
  TObject* ItemObject() { return GetItemObject(); }
  void SetItemObject(TObject* Value);
  IcxTextEditLookupData* ILookupData() const;
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData.get(); }
  IcxInnerTextEdit* InnerTextEdit() const;
  TcxCustomTextEditViewInfo* TextViewInfo() const {
    return static_cast<TcxCustomTextEditViewInfo*>(TcxCustomEdit::ViewInfo());
  }

  // The edit framework's steps.
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  bool IsEditClass() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override {
    EditValue = ADisplayValue;
  }
  void Activate(TcxCustomEditData*& AEditData) override;
  TClass GetPropertiesClass() override { return TcxCustomTextEditProperties::StaticClass(); }
  void HandlePropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  void SetInnerEditValue(const Variant& Value) override;
  String GetCurrentDisplayText() override;
  void PrepareExitText() override;
  void ProcessEditValueChange() override;
  bool RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void ContainerStyleChanged(TObject* Sender) override;
  TcxContainerInnerControlBounds GetChildControlVisibleBounds(const TRect& AVisibleBounds,
                                                              TWinControl* AChild) override;
  void SetScrollBarsParameters(bool AIsScrolling = false) override;
  void Loaded() override;
  bool HasTextBaseLine() { return true; }
  Integer GetTextBaseLine();
  // The caller's keyboard-action flag while a change is applied.
  void ApplyDisplayValue(const Variant& ADisplayValue) override;
  bool TrySetDisplayText(const String& AText);
  virtual void UpdateEditValueFromText();
  bool LacksInnerEdit();

  // Introduced for descendants, in the order they override them.
  virtual bool CanSpellCheckText();
  bool IsChildWindow(HWND AWnd) override;
  virtual void RefreshDisplayValue();
  virtual bool NeedsPostAfterSpellCheck() { return true; }
  virtual void SpellCheckerRepaint() {}
  virtual void SpellCheckerLayoutChanged();
  virtual void SpellCheckerSelectionChanged() {}
  virtual void ApplyTextAsValue();
  virtual void SpellCheckerTextChanged() {}
  virtual void ObserveInnerControlMessage(TMessage& Message);
  virtual void UpdateInnerEditProperties();
  virtual bool CanChangeSelText(const String& AValue, String& ANewText, Integer& ANewSelStart);
  virtual bool NeedsLookupRefreshOnEnter(bool AFindSelection) { return AFindSelection; }
  virtual void ApplyValueBounds();
  virtual void EnforceValueBounds() {}
  virtual void DoNewLookupDisplayText(const String& AText);
  virtual Integer GetInnerEditHeight();
  virtual Integer GetItemIndex();
  virtual TObject* GetItemObject();
  virtual bool CanNavigateLookup(bool AIsWheel) { return false; }
  virtual void ApplyCurrentLookupKey(TObject* Sender);
  virtual String GetCurrentText();
  virtual bool TrySetEditingText(const String& AText) { return TrySetDisplayText(AText); }
  virtual Variant GetLookupKeyByIndex(Integer AIndex) { return Variant(AIndex); }
  virtual Variant GetLookupItemValue(const Variant& AKey);
  virtual Integer GetLookupIndexByKey(const Variant& AKey);
  virtual bool HasExternalDataBinding();
  virtual void ResetFindSelection();
  virtual void HandleSelectionChange(TObject* Sender) {}
  virtual void SetItemIndex(Integer Value);
  virtual void RefreshMaskedText() {}
  virtual void RecheckDisplayText();
  virtual void ClearSelection();
  virtual void Undo() { Reset(); }

  bool IsIncrementalLookupAvailable();
  // OnAfterKeyDown for a key the inner edit left as it was.
  void FireAfterKeyDownOf(WORD Key, TShiftState Shift) { FireAfterKeyDown(Key, Shift); }
  // Searches the items for the typed text and shows the completion selected.
  bool LocateTypedText(String& AText);
  bool CanSearchTypedChar();

 protected:
  TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  static TEditClassRefs TextClassRefs(TClass APropertiesClass);

  bool IsTextEditable() override;
  bool IsValueChangingKey(Char Key) override;
  bool KeepsNavigationKeys() override { return true; }
  bool WantsNavigationKey(WORD Key) override;
  bool IsValidInputChar(Char AChar) override;
  Variant ConvertDisplayTextToValue() override;
  void UpdateDisplayValue(const Variant& ADisplayValue) override;
  void CheckDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) override;
  void HandleFocusExit() override;
  void InnerEditChangedHandler(TObject* Sender) override;
  TcxEditSizeProperties GetEditSizeProperties() override;
  void AdjustInnerEditPosition() override;
  void EditKeyDown(WORD& Key, TShiftState Shift) override;
  void EditKeyPress(Char& Key) override;
  void InnerEditWindowProc(TMessage& Message) override;
  void UnhookInnerEditWindowProc() override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool ProcessInnerControlMessage(TMessage& Message) override;
  // A spell checker's correction of the selected text.
  void ApplySpellCheckerText(const String& AText, bool APost) override;
  // Posts the corrected text as the value, when the editor wants that.
  void PostSpellCheckerText();
  void PostSpellCheckerRepaint();
  void CheckSelectionChange();
  // The drawn completion of the fixed-list and no-edit styles.
  void PrepareCompletionHighlight(TcxCustomTextEditViewInfo* AViewInfo);
  // One step through the items by key or wheel.
  void StepLookup(TcxEditLookupDataGoDirection ADirection);

  bool FBeepOnEnter = true;
  bool FDisableRefresh = false;
  bool FFindSelection = false;
  bool FInternalTextSetting = false;
  bool FIsDisplayValueSynchronizing = false;
  Integer FLastFirstVisibleCharIndex = 0;
  Integer FLastSelLength = 0;
  Integer FLastSelPosition = 0;
  bool FLookupItemsScrolling = false;
  String FSavedText;
  bool FInnerEditPositionAdjusting = false;
  // Where the text editor's own placement lets its inner edit show; empty
  // until it has placed it.
  TRect FChildAlignRect{};
  bool FIsPopupWindowJustClosed = false;
  std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
  bool FLookupDataTextChangedLocked = false;
  bool FIsChangeBySpellChecker = false;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;

 private:
  void InitializeTextEdit();
  void HandleGetText(TMessage& Message);
  void HandleGetTextLength(TMessage& Message);
  void HandleSetText(TMessage& Message);
  void HandleClear(TMessage& Message);
  void HandleCommand(TMessage& Message);
  void HandleSetFocus(TMessage& Message);
  void HandleSpellCheckerReplace(TMessage& Message);
  // The text requests answer during destruction.
  String TextForRequests();
};

// The published single-line text editor.
class TcxTextEdit : public TcxCustomTextEdit {
  QV_CLASS(TcxTextEdit, TcxCustomTextEdit)
 public:
  explicit TcxTextEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxTextEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
  TcxTextEditProperties* Properties() const { return static_cast<TcxTextEditProperties*>(TcxCustomEdit::Properties()); }
  bool SupportsSpelling() { return CanSpellCheckText(); }
};

namespace cxTextEdit {

// Removes the exponent, from the first "E" or "e" to the end, and answers it.
String ExtractExponent(String& S);
// Removes every run-time thousands separator.
void RemoveThousandSeparators(String& S);
// Inserts run-time thousands separators into the integer part of a number,
// keeping a sign in front, the exponent as it is and blanks around the text.
void InsertThousandSeparators(String& S);
// Whether the text without thousands separators converts to a float.
bool IsNumericText(const String& S);
// Locale-aware upper or lower case; ecNormal leaves the text.
String ApplyCharCase(const String& S, TEditCharCase ACharCase);

// Text offsets inside an editor's client area: (1, 1, 1, 3) stand-alone,
// (1, 1, 1, 1) in place, as left, top, right, bottom.
TRect GetDefaultTextOffsets(bool AIsInplace);
// The content offsets, one pixel lower and nearer the text side for a
// stand-alone editor whose text is drawn rather than typed.
TRect GetTextDrawOffsets(TcxCustomTextEditViewData* AViewData);
void CalculateTextRect(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, TcxCustomTextEditViewInfo* AViewInfo);
void CalculateAutoHeightTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData,
                                  TcxCustomTextEditViewInfo* AViewInfo);

// The size of a text drawn by the view data: on one line when the size
// properties' width is negative, else wrapped to that width. ALineCount > 0
// asks for that many lines.
void MeasureEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                     bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                     Cardinal AFlags);
void MeasureSingleLineText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                           bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                           Cardinal AFlags);
void MeasureWrappedText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const String& AText, TSize& ASize,
                        bool AWithCorrection, Integer ALineCount, const TcxEditSizeProperties& AEditSizeProperties,
                        Cardinal AFlags);

TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle(TcxCustomTextEditViewInfo* AViewInfo);
void PaintTextEditViewInfo(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
void DrawTextFocusRect(TcxCanvas* ACanvas, const TRect& R, TcxCustomTextEditViewInfo* AViewInfo);
void DrawEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
// Lays the text out on first use after a calculation, then draws its rows.
void DrawTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo);
void PrepareTextOutData(HDC ADC, TcxCustomTextEditViewInfo* AViewInfo);
void LayoutTextOutData(HDC ADC, const String& AText, Integer AMaxLineCount, TColor ASelBackgroundColor,
                       TColor ASelTextColor, Integer ASelStart, Integer ASelLength, Cardinal AFlags, const TRect& R,
                       TcxTextOutData& AData);

// The part of the text rectangle inside AVisibleBounds (all of it when they are empty).
TRect GetVisibleTextRect(const TRect& ATextRect, const TRect& AVisibleBounds);
// Whether the text laid out with AFlags needs more room than R.
bool IsTextClipped(TcxCanvas* ACanvas, const String& AText, const TRect& R, Cardinal AFlags);

// Private messages to a text editor and its inner edit: a spell checker's
// replacement of a range (its parameter addresses a TSpellCheckerReplacement)
// and the repaint of its marks.
constexpr UINT CM_SPELLCHECKERREPLACE = 0x812C;
constexpr UINT CM_SPELLCHECKERREPAINT = 0x812D;
struct TSpellCheckerReplacement {
  String Text;
  Integer SelStart = 0;
  Integer SelLength = 0;
  Integer NewCaret = 0;
};

// The caret's character index in an inner edit window, from the caret's x
// position and EM_POSFROMCHAR.
Integer GetCaretCharIndex(HWND AWnd);
// The inner edit's selection, and its text when asked, before a key.
void SaveInnerEditState(TcxCustomInnerTextEdit* AEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState);
// Without a window the state counts as changed; a text counts when it differs ignoring case.
bool IsInnerEditStateChanged(TcxCustomInnerTextEdit* AEdit, const TcxCustomInnerTextEditPrevState& AState);

// When the published properties every text editor and its properties share
// are written to a stream; each takes the object the property belongs to.
bool AlignmentStored(TObject* AProperties);
bool MaxLengthStored(TObject* AProperties);
bool ReadOnlyStored(TObject* AProperties);
bool UseLeftAlignmentOnEditingStored(TObject* AProperties);
bool BeepOnEnterStored(TObject* AEdit);

// Enters the unit in the runtime's unit order: its start-up registers the
// text editor properties and their filter editor.
void RegisterUnit();

}  // namespace cxTextEdit
