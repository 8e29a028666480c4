#pragma once
// The pocket calculator: 27 painter buttons with memory, percent and an
// 80-bit accumulator. It has no display of its own; a descendant maps its
// display text onto a text box.

#include "ui/foundation/cxControls.h"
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

  virtual TcxCustomLookAndFeelPainter* GetPainter();
  virtual void GetDisplayText(String& AText) { AText.clear(); }
  virtual void SetDisplayText(const String& AText) {}
  virtual void LockChanges(bool ALock, bool AInvokeChanged) {}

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
  const TcxButtonInfo& Button(TcxCalcButtonKind AKind) const { return FButtons[AKind]; }
  Integer CalcBtnHeight() const { return FCalcBtnHeight; }

  TcxCalcButtonKind GetButtonKindAt(Integer X, Integer Y);
  static TcxCalcButtonKind GetButtonKindChar(Char AChar);
  static TcxCalcButtonKind GetButtonKindKey(WORD AKey, TShiftState AShift);
  void CopyToClipboard();
  void PasteFromClipboard();
  // Performs one button as a click on it would.
  void ButtonClick(TcxCalcButtonKind AKind);

  TNotifyEvent OnDisplayChange;
  TNotifyEvent OnResult;
  TcxCalcButtonClick OnButtonClick;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void FocusChanged() override;

  void CalcSize(Integer AWidth, Integer AHeight);
  void LayoutButtons();
  void ResetOperands();
  void UpdateMemoryButtons();
  void InvalidateButton(TcxCalcButtonKind AKind);
  void Error();
  void CheckFirst();
  void SetPressedButton(TcxCalcButtonKind AKind);

  bool FAutoFontSize = true;
  bool FBeepOnError = true;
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

}  // namespace cxCalc
