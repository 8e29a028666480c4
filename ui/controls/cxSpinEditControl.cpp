// The spin editor control: its value, the step by a button, the spin keys,
// typed characters, the wheel and the repeat of a held button.

#include <limits>

#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxContainer.h"

namespace cxSpinEditControl {

// Turns spin keys, wheel turns and held buttons into steps of a numeric editor. Each ends in
// Increment, which gets the new number from GetNewValue, stores it in FInternalValue and writes
// its text to the inner edit. FIsCustomTextAction is raised before a user's edit and
// InnerEditChangedHandler moves it to FIsCustomText, which makes GetValue parse the text instead
// of using FInternalValue. A mouse press also starts FTimer; StopSpinning clears timer, pressed
// state and capture together. Integer steps are computed in 128 bits, so sums near the Int64
// limits do not overflow.
__extension__ typedef __int128 TWide;

constexpr TWide WideInt64Max = std::numeric_limits<Int64>::max();
constexpr TWide WideInt64Min = std::numeric_limits<Int64>::min();

TcxSpinEditPressedState PressedStateOf(TcxSpinEditButton AButton) {
  static const TcxSpinEditPressedState states[] = {epsDown, epsUp, epsFastDown, epsFastUp};
  return states[AButton];
}

bool IsForward(TcxSpinEditButton AButton) { return AButton == sebForward || AButton == sebFastForward; }

// Low = Min - V and High = Max - V kept inside the type; a difference whose
// bound and value differ in sign may leave it and then takes the type's limit.
template <class T>
void StepRange(T AMin, T AMax, T AValue, T ATypeMin, T ATypeMax, T& ALow, T& AHigh) {
  // With equal signs the difference cannot leave the type; with unlike signs the test adds its
  // terms in an order that stays inside it. For AMin = -2^63 and AValue = 5 it yields 5, which is
  // above 0, so ALow becomes -2^63 instead of -2^63 - 5.
  if ((AMin >= 0) == (AValue >= 0) || ATypeMin - AMin + AValue <= 0)
    ALow = AMin - AValue;
  else
    ALow = ATypeMin;
  if ((AMax >= 0) == (AValue >= 0) || ATypeMax - AMax + AValue >= 0)
    AHigh = AMax - AValue;
  else
    AHigh = ATypeMax;
}

// Mode 0 none, 1 limit, 2 wrap; False when there is no step.
template <class T>
bool StepWithin(T AValue, T AStep, T AMin, T AMax, T ALow, T AHigh, Integer AMode, T& AResult) {
  // The sign of AStep gives its direction. With AValue inside the bounds ALow <= 0 <= AHigh, so a
  // step below ALow runs down past AMin and one above AHigh runs up past AMax.
  if (AStep >= ALow && AStep <= AHigh) {
    AResult = AValue + AStep;
    return true;
  }
  switch (AMode) {
    case 1: AResult = AStep < ALow ? AMin : AMax; return true;
    // The bounds count as neighbours, and one unit is spent on the jump between them. In the range
    // 0 to 10, value 9 and step 3 have AHigh = 1 and give 0 - 1 + (3 - 1) = 1, by way of 10 and 0.
    // Value 1 and step -3 give 10 + 1 + (-3 + 1) = 9.
    case 2: AResult = AStep < ALow ? AMax + 1 + (AStep - ALow) : AMin - 1 + (AStep - AHigh); return true;
    default: return false;
  }
}

Int64 ClampToInt64(TWide AValue) {
  if (AValue > WideInt64Max) return std::numeric_limits<Int64>::max();
  if (AValue < WideInt64Min) return std::numeric_limits<Int64>::min();
  return static_cast<Int64>(AValue);
}

}  // namespace cxSpinEditControl

using namespace cxSpinEditControl;

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomSpinEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomSpinEditProperties::StaticClass())) {}

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomMaskEdit(AOwner, AIsInplace, [&] {
        TEditClassRefs refs = AClassRefs;
        // Set whatever class refs the caller passes, since the view data casts the view info to
        // TcxSpinEditViewInfo without a check.
        refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxSpinEditViewInfo; };
        return refs;
      }()) {
  FInternalValue = ActiveProperties()->VarToValueType(Variant(Integer(0)));
  // A new spin editor holds and shows 0.
  SetInternalEditValue(Variant(Integer(0)));
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() {
  delete FTimer;
  FTimer = nullptr;
}

TcxContainerStyleValues TcxCustomSpinEdit::GetUnusedStyleValues() {
  return TcxCustomMaskEdit::GetUnusedStyleValues() &
         ~(cxContainerStyleValueMask(esvButtonStyle) | cxContainerStyleValueMask(esvButtonTransparency) |
           cxContainerStyleValueMask(esvGradientButtons));
}

TcxCustomEditViewData* TcxCustomSpinEdit::CreateEditViewData() {
  TcxCustomEditViewData* viewData = TcxCustomMaskEdit::CreateEditViewData();
  // View data with no edit of its own takes the pressed state from this copy, see
  // EditorPressedState. View data of another class is left as it is.
  if (auto* spin = dynamic_cast<TcxSpinEditViewData*>(viewData)) spin->PressedState = FPressedState;
  return viewData;
}

// ---- value ----

double TcxCustomSpinEdit::GetIncrementValue(TcxSpinEditButton AButton) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const double step = properties->GetIncrement(AButton);
  return properties->ValueType() == vtInt ? TcxCustomSpinEditProperties::RoundToValueType(vtInt, step) : step;
}

void TcxCustomSpinEdit::GetValue(Variant& AValue) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  // The fallback for a missing or unreadable value; 0 itself may lie outside the range, so it goes
  // through LimitValue.
  const Variant zero = properties->LimitValue(properties->VarToValueType(Variant(Integer(0))));
  Variant value;
  if (InternalFocused()) {
    // Typed text is parsed on demand; otherwise FInternalValue is used, which spares the number a
    // round trip through its display text. Parsing does not raise here: unreadable text comes back
    // as the last FInternalValue, and a Null from empty text becomes the fallback below.
    if (FIsCustomText)
      DoPrepareEditValue(Variant(GetCurrentDisplayText()), value, false);
    else
      value = FInternalValue;
    if (!cxVariants::HasNumericType(value)) value = zero;
  } else {
    const Variant& editValue = EditValue();
    if (cxVariants::HasNumericType(editValue)) {
      value = editValue;
    } else if (VarIsStr(editValue) && !editValue.AsString().empty()) {
      if (!properties->TryTextToValue(editValue.AsString(), value)) value = zero;
    } else {
      value = zero;
    }
  }
  AValue = properties->VarToValueType(value);
}

void TcxCustomSpinEdit::ValueToDisplayText(const Variant& AValue, String& AText) {
  Variant display;
  ActiveProperties()->PrepareDisplayValue(AValue, display, InternalFocused());
  AText = VarToStr(display);
}

void TcxCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!cxVariants::HasNumericType(AValue)) return;
  Variant value = AValue;
  if (!ActiveProperties()->IsEditValueValid(value, InternalFocused())) return;
  SetInternalEditValue(ActiveProperties()->VarToValueType(value));
}

bool TcxCustomSpinEdit::IsValueStored() {
  const Variant v = Value();
  return !(cxVariants::HasNumericType(v) && v.AsDouble() == 0);
}

double TcxSpinEdit::StreamValue() { return Value().AsDouble(); }

// Works out the stepped value without touching the editor; False means there is nothing to step
// to. A value already outside the range is moved to a bound instead of being stepped: with 0 to
// 10, a value of 15 goes backward to 10, and forward to 0 in mode 2 or nowhere in the other modes.
bool TcxCustomSpinEdit::GetNewValue(TcxSpinEditButton AButton, Variant& ANewValue) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const TcxSpinEditValueType type = properties->ValueType();
  const Variant value = Value();
  Variant minVariant, maxVariant;
  properties->GetMinValueVariant(minVariant);
  properties->GetMaxValueVariant(maxVariant);
  const Integer mode = properties->GetBoundsMode();
  const bool forward = IsForward(AButton);
  if (type == vtInt) {
    // The Int64 operands are widened first, so differences and sums such as the maximum plus one
    // stay exact.
    const TWide v = value.AsInt64(), lo = minVariant.AsInt64(), hi = maxVariant.AsInt64();
    TWide result = 0;
    if (v < lo) {
      if (!forward && mode != 2) return false;
      result = forward ? lo : hi;
    } else if (v > hi) {
      if (forward && mode != 2) return false;
      result = forward ? lo : hi;
    } else {
      const TWide step =
          static_cast<Int64>(TcxCustomSpinEditProperties::RoundToValueType(vtInt, GetIncrementValue(AButton)));
      TWide low = 0, high = 0;
      StepRange<TWide>(lo, hi, v, WideInt64Min, WideInt64Max, low, high);
      if (!StepWithin<TWide>(v, step, lo, hi, low, high, mode, result)) return false;
    }
    ANewValue = Variant(ClampToInt64(result));
    return true;
  }
  const double v = value.AsDouble(), lo = minVariant.AsDouble(), hi = maxVariant.AsDouble();
  double result = 0;
  if (v < lo) {
    if (!forward && mode != 2) return false;
    result = forward ? lo : hi;
  } else if (v > hi) {
    if (forward && mode != 2) return false;
    result = forward ? lo : hi;
  } else {
    const double typeMax = cxSpinEdit::TypeMaxValue(vtFloat).AsDouble();
    double low = 0, high = 0;
    StepRange<double>(lo, hi, v, -typeMax, typeMax, low, high);
    if (!StepWithin<double>(v, GetIncrementValue(AButton), lo, hi, low, high, mode, result)) return false;
  }
  ANewValue = Variant(result);
  return true;
}

bool TcxCustomSpinEdit::Increment(TcxSpinEditButton AButton) {
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  if (!DoEditing()) return false;
  Variant newValue;
  if (!GetNewValue(AButton, newValue)) return false;
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const String oldText = GetCurrentDisplayText();
  const Integer selStart = HandleAllocated() ? SelStart() : 0, selLength = HandleAllocated() ? SelLength() : 0;
  String text;
  ValueToDisplayText(newValue, text);
  // The number is stored before its text is written, so code that runs on the text change already
  // finds the new value. The cleared flag makes InnerEditChangedHandler treat this text as the
  // editor's own, and the next step then starts from FInternalValue.
  FInternalValue = properties->VarToValueType(newValue);
  FIsCustomTextAction = false;
  {
    const bool saved = FKeyboardAction;
    FKeyboardAction = true;
    auto restore = ScopeExit([&] { FKeyboardAction = saved; });
    SetInnerEditValue(Variant(text));
  }
  // The visible text decides, not the number. At the maximum in limit mode GetNewValue returns
  // True with the same value; the text stays equal, nothing is posted and the result is False.
  const bool changed = GetCurrentDisplayText() != oldText;
  if (changed) {
    SetModifiedAfterEnter(true);
    if (HandleAllocated()) {
      if (properties->KeepsSelectionOnIncrement())
        SetSelection(selStart, selLength);
      else
        SetSelection(Integer(GetCurrentDisplayText().size()), 0);
    }
    if (properties->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) {
      PostValueToBinding(false);
      SynchronizeDisplayValue();
    }
  }
  return changed;
}

// ---- parsing ----

bool TcxCustomSpinEdit::ParseWithHandler(const String& AText, Variant& AValue, String& AErrorText, bool ARaise) {
  bool error = true;
  auto ask = [&](TcxCustomSpinEditProperties* AProperties) {
    if (!AProperties || !AProperties->OnGetValue()) return;
    try {
      // Cleared before the call, so a handler that leaves the argument alone has accepted the
      // text.
      error = false;
      AProperties->OnGetValue()(this, AText, AValue, AErrorText, error);
    } catch (const Exception& e) {
      if (ARaise) throw;
      error = true;
      AErrorText = e.Message();
    }
  };
  ask(Properties());
  if (error && ActiveProperties() != Properties()) ask(ActiveProperties());
  return !error;
}

// Text is read by the properties' parser, then by an OnGetValue handler. If both fail, the result
// is the last FInternalValue, or an exception when the caller and the properties both ask for one.
void TcxCustomSpinEdit::DoPrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool ARaiseException) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  if (text.empty()) {
    EditValue = DataBinding()->IDefaultValuesProvider()->DefaultRequired()
                    ? properties->LimitValue(properties->VarToValueType(Variant(Integer(0))))
                    : Variant::Null();
    return;
  }
  Variant value;
  if (!properties->TryTextToValue(text, value)) {
    String errorText;
    if (!ParseWithHandler(text, value, errorText, ARaiseException)) {
      if (errorText.empty()) errorText = cxEditConsts::ResolveString(cxSSpinEditInvalidNumericValue);
      if (!properties->ExceptionOnInvalidInput()) errorText.clear();
      if (ARaiseException && properties->ExceptionOnInvalidInput()) throw EcxEditError(errorText);
      value = FInternalValue;
    }
  }
  EditValue = properties->VarToValueType(value);
}

void TcxCustomSpinEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  DoPrepareEditValue(ADisplayValue, EditValue, false);
}

Variant TcxCustomSpinEdit::ConvertDisplayTextToValue() { return Value(); }

void TcxCustomSpinEdit::SynchronizeDisplayValue() {
  TcxCustomMaskEdit::SynchronizeDisplayValue();
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  Variant value = EditValue();
  if (properties->IsEditValueValid(value, InternalFocused())) {
    Variant prepared;
    properties->PrepareSpinValue(value, prepared);
    FInternalValue = properties->VarToValueType(prepared);
  } else {
    FInternalValue = properties->LimitValue(properties->VarToValueType(Variant(Integer(0))));
  }
  // Cleared last: whatever the base call did to the flag, the number now comes from the edit value
  // and not from typed text.
  FIsCustomText = false;
}

// A text the program set is no user text: the next step starts from its value.
void TcxCustomSpinEdit::UpdateEditValueFromText() {
  TcxCustomMaskEdit::UpdateEditValueFromText();
  FInternalValue = ActiveProperties()->VarToValueType(EditValue());
}

void TcxCustomSpinEdit::InnerEditChangedHandler(TObject* Sender) {
  // One change uses up the pending flag, so a later change by the program does not count as typed.
  // The flag moves before the base handler runs, so a read of the value from there already knows
  // which source to use.
  FIsCustomText = FIsCustomTextAction;
  FIsCustomTextAction = false;
  TcxCustomMaskEdit::InnerEditChangedHandler(Sender);
}

void TcxCustomSpinEdit::EnforceValueBounds() {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  const Variant value = Value();
  const Variant limited = properties->LimitValue(value);
  if (cxEdit::VarEqualsForEdit(limited, value)) return;
  const bool saved = FKeyboardAction;
  FKeyboardAction = ModifiedAfterEnter();
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  SetValue(limited);
}

void TcxCustomSpinEdit::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::HandlePropertiesChanged(Sender);
  if (ModifiedAfterEnter() && !DataBinding()->CanCheckEditorValue()) EnforceValueBounds();
}

// ---- keys ----

bool TcxCustomSpinEdit::IsSpinKey(WORD Key, TShiftState Shift, TcxSpinEditButton& AButton) {
  switch (Key) {
    case VK_UP: AButton = sebForward; break;
    case VK_DOWN: AButton = sebBackward; break;
    case VK_PRIOR: AButton = sebFastForward; break;
    case VK_NEXT: AButton = sebFastBackward; break;
    default: return false;
  }
  // With UseCtrlIncrement the bare keys are left to the text and need Ctrl to spin; without it
  // they spin either way.
  return !ActiveProperties()->UseCtrlIncrement() || Shift.Contains(ssCtrl);
}

void TcxCustomSpinEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxSpinEditButton button;
  if (IsSpinKey(Key, Shift, button)) {
    if (!DataBinding()->GetModified() && !DoEditing()) return;
    // Set before the repaint, because the view draws the button as down from this state. EditKeyUp
    // clears it again through StopSpinning.
    FPressedState = PressedStateOf(button);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    RepaintButtons();
    Increment(button);
    Key = 0;
    return;
  }
  StopSpinning();
  // The inner edit reports the change after the key: the flag waits for it.
  if (Key != VK_ESCAPE) FIsCustomTextAction = true;
  if (!ActiveProperties()->CanEdit() && WantsNavigationKey(Key)) {
    FireAfterKeyDownOf(Key, Shift);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::EditKeyUp(WORD& Key, TShiftState Shift) {
  // Tests the bare key instead of calling IsSpinKey: if Ctrl is released before the arrow,
  // IsSpinKey could answer False and the button would stay drawn as pressed.
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) StopSpinning();
  TcxCustomMaskEdit::EditKeyUp(Key, Shift);
}

void TcxCustomSpinEdit::EditKeyPress(Char& Key) {
  // Either mark becomes the separator of the current format before the check below, which compares
  // with that separator.
  if (Key == u'.' || Key == u',') Key = FormatSettings().DecimalSeparator;
  if (Key >= 32 || Key == VK_BACK) {
    if (!IsValidInputChar(Key)) {
      Key = 0;
      MessageBeep(0);
      return;
    }
    FIsCustomTextAction = true;
  }
  TcxCustomMaskEdit::EditKeyPress(Key);
}

bool TcxCustomSpinEdit::IsValidInputChar(Char AChar) {
  TcxCustomSpinEditProperties* properties = ActiveProperties();
  // Without editing, control characters such as Ctrl+C (code 3) still pass, while Backspace would
  // change the text.
  if (!properties->CanEdit()) return AChar < 32 && AChar != VK_BACK;
  if (properties->OnGetValue()) return true;
  if (AChar < 32) return true;
  // Signs and exponent letters pass at any position, for integers too; whether the whole text is a
  // number is settled when it is parsed.
  if ((AChar >= u'0' && AChar <= u'9') || AChar == u'+' || AChar == u'-' || AChar == u'e' || AChar == u'E') return true;
  if (properties->ValueType() == vtFloat && AChar == FormatSettings().DecimalSeparator) return true;
  return AChar < 256 && properties->ValidChars()[AChar];
}

void TcxCustomSpinEdit::CutToClipboard() {
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  // The flag goes up before the base call, whose change of the inner text consumes it. The guard
  // lowers it after a cut that changed nothing, as otherwise the next change by the program would
  // pass for typed text.
  FIsCustomTextAction = true;
  auto reset = ScopeExit([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  FIsCustomTextAction = true;
  auto reset = ScopeExit([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::PasteFromClipboard();
}

void TcxCustomSpinEdit::ClearSelection() {
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  FIsCustomTextAction = true;
  auto reset = ScopeExit([&] { FIsCustomTextAction = false; });
  TcxCustomMaskEdit::ClearSelection();
}

// ---- mouse and repeat ----

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanUseMouseWheel(Shift)) return false;
  // One step for each call, whatever the size of the delta. The wheel counts as used even at a
  // bound where Increment changes nothing.
  Increment(WheelDelta > 0 ? sebForward : sebBackward);
  return true;
}

Integer TcxCustomSpinEdit::PressedSpinButton() {
  TcxCustomEditViewInfo* viewInfo = ViewInfo();
  // PressedButton is a position among the visible buttons; callers get the ButtonIndex that
  // Increment needs, or -1 with nothing pressed.
  const Integer pressed = viewInfo->PressedButton;
  if (pressed < 0 || pressed >= viewInfo->ButtonCount()) return -1;
  return viewInfo->ButtonsInfo[pressed]->ButtonIndex;
}

void TcxCustomSpinEdit::HandleButtonDown(Integer AButtonVisibleIndex) {
  TcxCustomMaskEdit::HandleButtonDown(AButtonVisibleIndex);
  Invalidate();
  // While a spin key is held FPressedState is set, and a mouse press does not step on top of it.
  if (FPressedState != epsNone || AButtonVisibleIndex < 0 || AButtonVisibleIndex >= ViewInfo()->ButtonCount()) return;
  const auto button = static_cast<TcxSpinEditButton>(ViewInfo()->ButtonsInfo[AButtonVisibleIndex]->ButtonIndex);
  Increment(button);
  // The first step is already made; the timer only repeats it. A timer that exists is kept, so
  // there are never two.
  if (ActiveProperties()->ReadOnly() || !DataBinding()->IDefaultValuesProvider()->IsDataAvailable() || FTimer) return;
  FTimer = new TcxTimer(this);
  // The longer first interval lets a short click make a single step; TimerHandler then goes down
  // to 100.
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::TimerHandler));
}

void TcxCustomSpinEdit::HandleButtonUp(Integer AButtonVisibleIndex) {
  TcxCustomMaskEdit::HandleButtonUp(AButtonVisibleIndex);
  StopSpinning();
}

void TcxCustomSpinEdit::TimerHandler(TObject*) {
  if (!FTimer) return;
  // Tells StopSpinning, which the step may bring about, that it runs inside the timer's event.
  FInTimer = true;
  auto reset = ScopeExit([&] { FInTimer = false; });
  // Set before the step, because Increment may end the repeat and leave FTimer null.
  FTimer->SetInterval(100);
  const Integer button = PressedSpinButton();
  if (button >= 0) Increment(static_cast<TcxSpinEditButton>(button));
}

void TcxCustomSpinEdit::StopSpinning() {
  if (FTimer) {
    TcxTimer* timer = FTimer;
    FTimer = nullptr;
    // A timer is not freed from inside its own event: it stops and its owner frees it.
    if (FInTimer)
      timer->SetEnabled(false);
    else
      delete timer;
  }
  FCaptureButtonVisibleIndex = -1;
  TcxCustomEditViewInfo* viewInfo = ViewInfo();
  bool repaint = FPressedState != epsNone;
  for (auto& button : viewInfo->ButtonsInfo)
    if (button->Data.State == ebsPressed) {
      button->Data.State = ebsNormal;
      repaint = true;
    }
  viewInfo->PressedButton = -1;
  FPressedState = epsNone;
  if (repaint) RepaintButtons();
  // Comes last because ReleaseCapture notifies the window at once, and by then the state above has
  // been reset.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TcxCustomSpinEdit::RepaintButtons() {
  if (!HandleAllocated()) return;
  UpdateHotTrackAtCursor();
  Invalidate();
}

void TcxCustomSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  bool onButton = false;
  for (auto& button : ViewInfo()->ButtonsInfo) {
    const TRect& b = button->VisibleBounds;
    if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) onButton = true;
  }
  if (!onButton) StopSpinning();
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopSpinning();
}

bool TcxCustomSpinEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // A repeat survives the mouse sliding off its button while that button is still captured;
  // TimerHandler then makes no step. With neither a pressed nor a captured button it ends.
  if (FTimer && ViewInfo()->PressedButton < 0 && FCaptureButtonVisibleIndex < 0) StopSpinning();
  return result;
}

void TcxCustomSpinEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  // StopSpinning uses the view info and the window, which an editor being destroyed may no longer
  // have.
  if (!ComponentState().Contains(csDestroying)) StopSpinning();
}

// ---- TcxSpinEdit ----

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomSpinEdit(AOwner, AIsInplace, TextClassRefs(TcxSpinEditProperties::StaticClass())) {}
