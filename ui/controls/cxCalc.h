#pragma once
// The pocket calculator: 27 painter buttons with memory, percent and an
// 80-bit accumulator. It has no display of its own; a descendant maps its
// display text onto a text box, as the calc edit's popup calculator does.

#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeelPainters.h"

enum TcxCalcState { csFirst, csValid, csError };

struct TcxButtonInfo {
  TRect BtnRect{};
  bool Down = false;
  bool Grayed = false;
  TcxCalcButtonKind Kind = cbNone;
  String Text;
};

using TcxCalcButtonClick = TClosure<void(TObject* Sender, TcxCalcButtonKind& ButtonKind)>;

class TcxCustomCalculator : public TcxControl {
  QV_CLASS(TcxCustomCalculator, TcxControl)
 public:
  explicit TcxCustomCalculator(TComponent* AOwner);

  TcxCustomLookAndFeelPainter* GetPainter() override;
  virtual void GetDisplayText(String& AText) { AText.clear(); }
  virtual void SetDisplayText(const String& AText) {}
  virtual void LockChanges(bool ALock, bool AInvokeChanged) {}
  // Asks whoever holds the calculator's popup to close it: fires OnHidePopup.
  virtual void HidePopup(TObject* Sender, TcxEditCloseUpReason AReason);

  long double Value();
  void SetValue(long double AValue);
  long double Memory() const { return FMemory; }
  TcxCalcState Status() const { return FStatus; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Byte(std::clamp(Value, 0, 255)); }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  // The border of a calculator that is no popup.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TcxCalcButtonKind ActiveButton() const { return FActiveButton; }
  const TcxButtonInfo& Button(TcxCalcButtonKind AKind) const { return FButtons[AKind]; }
  Integer CalcBtnHeight() const { return FCalcBtnHeight; }

  TcxCalcButtonKind GetButtonKindAt(Integer X, Integer Y);
  static TcxCalcButtonKind GetButtonKindChar(Char AChar);
  static TcxCalcButtonKind GetButtonKindKey(WORD AKey, TShiftState AShift);
  void CopyToClipboard();
  void PasteFromClipboard();
  // Lays the buttons out again for the current size or font and takes the size they need.
  void UpdateSize() { Resize(); }
  // Performs one button as a click on it would.
  void ButtonClick(TcxCalcButtonKind AKind);

  TNotifyEvent OnDisplayChange;
  TNotifyEvent OnResult;
  TcxCalcButtonClick OnButtonClick;
  TcxEditClosePopupEvent OnHidePopup;
  // Set by a calculator that lives in a drop-down.
  bool IsPopupControl = false;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void BorderChanged();
  using TcxControl::DoMouseLeave;
  void DoMouseLeave(TControl* AControl) override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void FocusChanged() override;
  void FontChanged() override;

  void CalcSize(Integer AWidth, Integer AHeight);
  void LayoutButtons();
  void ResetOperands();
  void UpdateMemoryButtons();
  void InvalidateButton(TcxCalcButtonKind AKind);
  void Error();
  void CheckFirst();
  // The steps of a button click, by kind of button.
  void BackClick();
  void ClearClick();
  void MemoryClick(TcxCalcButtonKind AKind);
  void DecimalClick();
  void FunctionClick(TcxCalcButtonKind AKind);
  void OperatorClick(TcxCalcButtonKind AKind);
  void DigitClick(TcxCalcButtonKind AKind);
  void SetPressedButton(TcxCalcButtonKind AKind);

  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  TBorderStyle FBorderStyle = bsNone;
  bool FFocusRectVisible = true;
  Integer FCalcFontSize = 8;
  Integer FCalcBtnWidth = 28;
  Integer FCalcBtnHeight = 22;
  Integer FCalcLargeBtnWidth = 47;
  Integer FCalcXOfs = 3, FCalcYOfs = 3;
  Integer FCalcWidth = 198, FCalcHeight = 131;
  long double FMemory = 0;
  TcxCalcButtonKind FOperator = cbEqual;
  long double FOperand = 0;
  Byte FPrecision = 15;
  TcxCalcState FStatus = csFirst;
  TcxButtonInfo FButtons[cbNone];
  TcxCalcButtonKind FActiveButton = cbNone, FDownButton = cbNone, FPressedButton = cbNone;
  bool FTracking = false;
  bool FSizing = false;
};

namespace cxCalc {

// General format with ADigits significant digits: fixed notation for
// exponents from -3 to ADigits, else "d.dddE[-]x".
String FormatGeneral(long double AValue, Integer ADigits);
// The text (trimmed, thousand separators removed) as a number; false when it is none.
bool TextToExtended(const String& AText, long double& AValue);
// The clipboard's text, without the currency string, as a number; false
// when the clipboard holds no text or the text is no number.
bool ClipboardNumber(long double& AValue);
// Whether a double holds the value: zero, or from the smallest subnormal to
// the largest double in magnitude.
bool FitsDouble(long double AValue);

}  // namespace cxCalc

// ---- calc edit ------------------------------------------------------------------------

class TcxCustomCalcEdit;

// The calculator of a calc edit's popup: its display is the editor's text.
class TcxPopupCalculator : public TcxCustomCalculator {
  QV_CLASS(TcxPopupCalculator, TcxCustomCalculator)
 public:
  explicit TcxPopupCalculator(TComponent* AOwner);
  void GetDisplayText(String& AText) override;
  void SetDisplayText(const String& AText) override;
  void LockChanges(bool ALock, bool AInvokeChanged) override;
  TcxCustomLookAndFeelPainter* GetPainter() override;
  void Init() { SetPressedButton(cbNone); }
  TcxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomCalcEdit* Value) { FEdit = Value; }

 protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;

 private:
  TcxCustomCalcEdit* FEdit = nullptr;
};

// The assigned flags of calc edit properties: the precision's too.
class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  QV_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool Precision() const { return FPrecision; }
  void SetPrecision(bool Value) { SetFlag(FPrecision, Value); }

 private:
  bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  QV_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
 public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  TcxEditClassRef GetContainerClass() override;
  TClass GetPropertiesValuesClass() override { return TcxCalcEditPropertiesValues::StaticClass(); }
  TcxCalcEditPropertiesValues* AssignedValues() {
    return static_cast<TcxCalcEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxCalcEditPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  bool IsPrecisionStored() { return AssignedValues()->Precision(); }
  bool ValidatesOnCloseUp() override { return true; }
  bool AllowsPopupResize() override { return false; }
  bool UsesThousandSeparator(bool) override { return FUseThousandSeparator && !FScientificFormat; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& EditValue, bool AEditFocused) override;
  // The value as the editor shows it: general or scientific format.
  String FormatValue(long double AValue);

  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  // The assigned precision, else the data's, else 15; at most 15.
  Integer Precision();
  void SetPrecision(Integer Value);
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { FQuickClose = Value; }
  bool ScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

 private:
  bool FBeepOnError = true;
  Integer FPrecision = 15;
  bool FQuickClose = false;
  bool FScientificFormat = false;
  bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  QV_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
 public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  QV_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
 public:
  explicit TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomCalcEdit() override;
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCustomCalcEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCustomCalcEditProperties::StaticClass(); }
  TcxCustomCalcEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomCalcEditProperties* Properties() const {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxPopupCalculator* Calculator() const { return FCalculator; }
  double Value();
  void SetValue(double AValue) { SetInternalEditValue(Variant(AValue)); }
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) override;
  void CloseUp(TcxEditCloseUpReason AReason) override;
  bool CanOpenPopup() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  bool DoEditingQuery() { return DoEditing(); }
  // Pastes into the calculator, which reads the number from the clipboard text.
  void PasteFromClipboard() override;
  void RefreshDisplayValue() override;
  bool IsValidInputChar(Char AChar) override;
  void EditKeyDown(WORD& Key, TShiftState Shift) override;

 protected:
  TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void DoEnter() override;
  void DoExit() override;
  void InitializePopup() override;
  void CreatePopupWindow() override;
  void SetupPopupWindow() override;
  void DoPopup() override;
  void HandlePopupClosed(TObject* Sender) override;
  void EditKeyPress(Char& Key) override;
  Variant ConvertDisplayTextToValue() override;

 private:
  void InitializeCalcEdit();
  TcxPopupCalculator* FCalculator = nullptr;
  // The calculator writes into the text as it goes; a cancelled popup puts
  // back what the editor showed when it opened.
  String FTextBeforePopup;
  bool FModifiedBeforePopup = false;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  QV_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
 public:
  explicit TcxCalcEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxCalcEdit(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxCalcEditProperties::StaticClass(); }
};

// Filter editing of a calc-edit column: a calc edit that closes on "=".
class TcxFilterCalcEditHelper : public TcxFilterDropDownEditHelper {
  QV_CLASS(TcxFilterCalcEditHelper, TcxFilterDropDownEditHelper)
 public:
  static TcxCustomFilterEditHelperClass Class();
  TcxEditClassRef GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxCalc {

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxCalc
