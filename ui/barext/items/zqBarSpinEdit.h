#pragma once
// The spin edit: a numeric bar edit with up and down buttons at its right
// end. Its value lives in the text (with an optional prefix or suffix, a
// unit for instance), so the text is parsed on every read and formatted on
// every write; a stored text is always normalised, clamped and prefixed.

#include "core/Events.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"

// Which spin button a step comes from.
enum TzqBarSpinEditButton : Byte { sbNone, sbUp, sbDown };
// Scoped: the data unit below has an svtFloat of its own.
enum class TzqBarSpinEditValueType : Byte { svtInteger, svtFloat };
enum TzqBarSpinEditPrefixPlace : Byte { ppStart, ppEnd };

class TzqBarSpinEdit;
using TzqBarSpinEditButtonClickEvent = TClosure<void(TzqBarSpinEdit* Sender, TzqBarSpinEditButton Button)>;

class TzqBarSpinEdit : public TzqBarEdit {
  QV_CLASS(TzqBarSpinEdit, TzqBarEdit)
 public:
  explicit TzqBarSpinEdit(TComponent* AOwner);

  // Never 0 or negative; whole for integers.
  Extended Increment() const { return FIncrement; }
  void SetIncrement(Extended Value);
  // The range applies only when the two differ or MinValue is not 0.
  Extended MaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended Value);
  Extended MinValue() const { return FMinValue; }
  void SetMinValue(Extended Value);
  String Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value);
  TzqBarSpinEditPrefixPlace PrefixPlace() const { return FPrefixPlace; }
  void SetPrefixPlace(TzqBarSpinEditPrefixPlace Value);
  TzqBarSpinEditValueType ValueType() const { return FValueType; }
  void SetValueType(TzqBarSpinEditValueType Value);
  const TzqBarSpinEditButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TzqBarSpinEditButtonClickEvent& Value) { FOnButtonClick = Value; }

  Extended Value() { return TextToValue(Text()); }
  void SetValue(Extended Value);
  // The value of the text being edited.
  Extended CurValue() { return TextToValue(CurText()); }
  void SetCurValue(Extended Value);
  Integer IntValue() { return TruncToInteger(Value()); }
  void SetIntValue(Integer Value) { SetValue(Value); }
  Integer IntCurValue() { return TruncToInteger(CurValue()); }
  void SetIntCurValue(Integer Value) { SetCurValue(Value); }

  // One step up or down from CurValue, then OnButtonClick.
  void ButtonClick(TzqBarSpinEditButton Button);

  // Normalised to the value type and clamped to the active range.
  Extended CheckValue(Extended AValue);
  // A text that is no number of the value type reads as MinValue.
  Extended TextToValue(const String& AText);
  String ValueToText(Extended AValue);
  bool LimitsActive() const { return FMinValue != FMaxValue || FMinValue != 0; }

  // A text that is no number is refused and the old text stays.
  void SetText(const String& Value) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  void DoKeyPress(Char& AKey) override;
  void DoKeyUp(Word& AKey, TShiftState AShift) override;

 private:
  static Integer TruncToInteger(Extended AValue);
  Extended Normalize(Extended AValue) const;
  // The text without its prefix, parsed as the value type.
  bool TryParse(const String& AText, Extended& AValue) const;

  Extended FIncrement = 1.0;
  Extended FMaxValue = 0;
  Extended FMinValue = 0;
  String FPrefix;
  TzqBarSpinEditPrefixPlace FPrefixPlace = ppEnd;
  TzqBarSpinEditValueType FValueType = TzqBarSpinEditValueType::svtInteger;
  TzqBarSpinEditButtonClickEvent FOnButtonClick;
};

class TzqBarSpinEditControl : public TzqBarEditControl {
  QV_CLASS(TzqBarSpinEditControl, TzqBarEditControl)
 public:
  ~TzqBarSpinEditControl() override;
  TzqBarSpinEdit* Item() const { return dynamic_cast<TzqBarSpinEdit*>(GetItem()); }

  // 3 the up button, 4 the down button, -1 none.
  Integer ActiveButtonIndex() const { return FActiveButtonIndex; }
  // Always -1 on a read-only item.
  void SetActiveButtonIndex(Integer Value);
  Integer PressedButtonIndex() const { return FPressedButtonIndex; }
  // The repeat timer of the mouse; 0 when none runs.
  UINT_PTR TimerID() const { return FTimerID; }
  // Ends a spin: capture, active button and timer.
  void StopSpinning();

  Integer PartCount() override { return TzqBarEditControl::PartCount() + 2; }
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  void ProcessWindowMessage(TMessage& Message) override;
  void CorrectFrameRect(TRect& ARect) override;
  void DrawEditContent() override;
  void Deactivate(bool AImmediately = true) override;

 private:
  TzqBarSpinEditDrawParams* SpinDrawParams() const { return static_cast<TzqBarSpinEditDrawParams*>(DrawParams()); }
  static bool IsSpinButton(Integer AIndex) { return AIndex == 3 || AIndex == 4; }
  void ButtonDown();
  void TimerMessage(WPARAM AID);
  void MouseMoveMessage(const TMessage& Message);
  void WheelMessage(const TMessage& Message);
  void StartTimer(UINT_PTR AID, UINT AInterval);
  void StopTimer();

  Integer FActiveButtonIndex = -1;
  Integer FPressedButtonIndex = -1;
  UINT_PTR FTimerID = 0;
};
