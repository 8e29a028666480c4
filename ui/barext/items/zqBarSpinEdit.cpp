/*
 * Implements a numeric edit whose number is kept as text, and the control that steps it by mouse,
 * wheel and arrow keys. Every step ends in the item's ButtonClick, which parses the text being
 * edited, adds or subtracts the increment, clamps the result and writes it back as text. A mouse
 * press reaches it through ProcessWindowMessage and ButtonDown, which also capture the mouse and
 * start the repeat timers; the arrow keys come through the item's DoKeyDown. A running timer marks
 * a mouse spin, and the key handlers leave the active button alone while it lasts. Handlers called
 * on the way may destroy the item or the control, hence the weak references around such calls.
 */
#include "ui/barext/items/zqBarSpinEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/foundation/cxClasses.h"

namespace zqBarSpinEdit {

const char16_t* const ValueTypeNames[] = {u"svtInteger", u"svtFloat"};
const TEnumInfo ValueTypeInfo{u"TzqBarSpinEditValueType", ValueTypeNames, 2};
const char16_t* const PrefixPlaceNames[] = {u"ppStart", u"ppEnd"};
const TEnumInfo PrefixPlaceInfo{u"TzqBarSpinEditPrefixPlace", PrefixPlaceNames, 2};

// The first repeat waits the double-click time less this, the others this long.
constexpr UINT RepeatInterval = 100;
// Only one of the two timers runs at a time; TimerMessage swaps the first for the second.
constexpr UINT_PTR FirstRepeatTimer = 1;
constexpr UINT_PTR RepeatTimer = 2;

// These tests keep a property out of the stored description while it has its initial value, which
// is 1 for the increment and 0 for the others.
bool IncrementStored(TObject* o) { return static_cast<TzqBarSpinEdit*>(o)->Increment() != 1; }
bool MaxValueStored(TObject* o) { return static_cast<TzqBarSpinEdit*>(o)->MaxValue() != 0; }
bool MinValueStored(TObject* o) { return static_cast<TzqBarSpinEdit*>(o)->MinValue() != 0; }
bool ValueStored(TObject* o) { return static_cast<TzqBarSpinEdit*>(o)->Value() != 0; }
// The text is never stored, as Value already carries the number and the text is formatted from it.
bool TextStored(TObject*) { return false; }

// ValueType comes first, so that a description read back does not cut the
// bounds and the value of a float edit to whole numbers on the way in.
const TPropInfo SpinEditProps[] = {
    QV_PROP_ENUM(TzqBarSpinEdit, ValueType, &ValueTypeInfo, TzqBarSpinEditValueType::svtInteger),
    QV_PROP_FLOAT(TzqBarSpinEdit, Increment, ftExtended).WithStored(&IncrementStored),
    QV_PROP_FLOAT(TzqBarSpinEdit, MaxValue, ftExtended).WithStored(&MaxValueStored),
    QV_PROP_FLOAT(TzqBarSpinEdit, MinValue, ftExtended).WithStored(&MinValueStored),
    QV_PROP_STR(TzqBarSpinEdit, Prefix),
    QV_PROP_ENUM(TzqBarSpinEdit, PrefixPlace, &PrefixPlaceInfo, ppEnd),
    QV_PROP_STR(TzqBarEdit, Text).WithStored(&TextStored),
    QV_PROP_FLOAT(TzqBarSpinEdit, Value, ftExtended).WithStored(&ValueStored),
    QV_PROP_EVENT(TzqBarSpinEdit, OnButtonClick),
};

// A weak reference to an object for the length of a scope.
class TSpinAlive {
 public:
  explicit TSpinAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TSpinAlive() { DestroyObjectLink(FLink); }
  // A copy would share the link and destroy it a second time.
  TSpinAlive(const TSpinAlive&) = delete;
  TSpinAlive& operator=(const TSpinAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

}  // namespace zqBarSpinEdit

QV_CLASS_IMPL_PUBLISHED(TzqBarSpinEdit, TzqBarEdit, zqBarSpinEdit::SpinEditProps)
QV_CLASS_IMPL(TzqBarSpinEditControl, TzqBarEditControl)

// ---- TzqBarSpinEdit -----------------------------------------------------------------------------

TzqBarSpinEdit::TzqBarSpinEdit(TComponent* AOwner) : TzqBarEdit(AOwner) {
  FIncrement = 1.0;
  FPrefixPlace = ppEnd;
  // Runs this class's own SetText, so the type, prefix and bounds must already have their initial
  // values.
  SetText(u"0");
}

// Cuts toward zero and saturates, since converting a float beyond the target's range is undefined:
// -2.9 gives -2, and a value above the largest Integer gives that Integer.
Integer TzqBarSpinEdit::TruncToInteger(Extended AValue) {
  const Extended t = std::trunc(AValue);
  // Only NaN differs from itself; it reads as 0.
  if (!(t == t)) return 0;
  if (t >= Extended(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  if (t <= Extended(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  return Integer(t);
}

// Integer edits drop the fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
Extended TzqBarSpinEdit::Normalize(Extended AValue) const {
  return FValueType == TzqBarSpinEditValueType::svtInteger ? std::trunc(AValue) : AValue;
}

// The fraction is cut before clamping. With bounds 10 and 20, 25 becomes 20 and 9.8 becomes 9 and
// then 10. Bounds that are both 0 mean no limit.
Extended TzqBarSpinEdit::CheckValue(Extended AValue) {
  Extended v = Normalize(AValue);
  if (LimitsActive()) {
    if (v < FMinValue) v = FMinValue;
    if (v > FMaxValue) v = FMaxValue;
  }
  return v;
}

// Removes the first occurrence of the prefix wherever it stands, so the same code reads both
// prefix places. AValue is left untouched on failure, and an integer edit refuses a text such as
// "2.5".
bool TzqBarSpinEdit::TryParse(const String& AText, Extended& AValue) const {
  String s = AText;
  if (!FPrefix.empty())
    if (const size_t at = s.find(FPrefix); at != String::npos) s.erase(at, FPrefix.size());
  if (FValueType == TzqBarSpinEditValueType::svtFloat) {
    Double d = 0;
    if (!TryStrToFloat(s, d, FormatSettings())) return false;
    AValue = d;
    return true;
  }
  Int64 i = 0;
  if (!TryStrToInt64(s, i)) return false;
  AValue = Extended(i);
  return true;
}

Extended TzqBarSpinEdit::TextToValue(const String& AText) {
  Extended v = 0;
  return TryParse(AText, v) ? v : FMinValue;
}

// With the prefix "kg", 5 becomes "5kg" for ppEnd and "kg5" for ppStart. No clamping to the bounds
// happens here, so callers pass the value through CheckValue first where that matters.
String TzqBarSpinEdit::ValueToText(Extended AValue) {
  String s;
  if (FValueType == TzqBarSpinEditValueType::svtFloat) {
    s = FloatToStr(Double(AValue), FormatSettings());
  } else {
    const Extended t = std::trunc(AValue);
    // Where Extended is no wider than a double, this rounds up to one past the largest Int64, so
    // the test below must be >= to keep the cast in range.
    constexpr Extended top = Extended(std::numeric_limits<Int64>::max());
    constexpr Extended bottom = Extended(std::numeric_limits<Int64>::min());
    s = IntToStr(t >= top      ? std::numeric_limits<Int64>::max()
                 : t <= bottom ? std::numeric_limits<Int64>::min()
                               : Int64(t));
  }
  return FPrefixPlace == ppEnd ? s + FPrefix : FPrefix + s;
}

void TzqBarSpinEdit::SetText(const String& Value) {
  Extended v = 0;
  if (!TryParse(Value, v)) return;
  // The text is rebuilt from the clamped number: with bounds 0 and 10, "12" is stored as "10". The
  // base setter is named outright because a plain call would recurse.
  TzqBarEdit::SetText(ValueToText(CheckValue(v)));
}

void TzqBarSpinEdit::SetValue(Extended Value) {
  const Extended v = CheckValue(Value);
  // Comparing numbers rather than texts avoids a write when the clamped value is already there.
  if (v != this->Value()) SetText(ValueToText(v));
}

// Changes only the text being edited, through SetCurText; SetValue is the one that goes through
// SetText.
void TzqBarSpinEdit::SetCurValue(Extended Value) {
  const Extended v = CheckValue(Value);
  if (v != CurValue()) SetCurText(ValueToText(v));
}

void TzqBarSpinEdit::SetIncrement(Extended Value) {
  Extended v = Normalize(Value);
  // An integer increment of 0.5 has been cut to 0 by now and becomes 1, whereas a float edit keeps
  // 0.5.
  if (FValueType == TzqBarSpinEditValueType::svtInteger ? v < 1 : v <= 0) v = 1.0;
  FIncrement = v;
}

void TzqBarSpinEdit::SetMaxValue(Extended Value) {
  const Extended v = Normalize(Value);
  if (v == FMaxValue) return;
  FMaxValue = v;
  // The bound set last wins and drags the other along: with bounds 5 and 10, a new maximum of 3
  // makes both 3.
  if (FMaxValue < FMinValue) FMinValue = FMaxValue;
  // Writing each value back to itself clamps it to the new range.
  SetValue(this->Value());
  SetCurValue(CurValue());
}

void TzqBarSpinEdit::SetMinValue(Extended Value) {
  const Extended v = Normalize(Value);
  if (v == FMinValue) return;
  FMinValue = v;
  // The mirror of SetMaxValue: a minimum above the maximum raises the maximum to it.
  if (FMinValue > FMaxValue) FMaxValue = FMinValue;
  SetValue(this->Value());
  SetCurValue(CurValue());
}

void TzqBarSpinEdit::SetPrefix(const String& Value) {
  // Read while FPrefix still matches the text. Afterwards "5kg" could not be parsed with the
  // prefix "lb" and would read as MinValue.
  const Extended v = this->Value();
  if (Value == FPrefix) return;
  FPrefix = Value;
  TzqBarEdit::SetText(ValueToText(v));
}

void TzqBarSpinEdit::SetPrefixPlace(TzqBarSpinEditPrefixPlace Value) {
  if (Value == FPrefixPlace) return;
  const Extended v = this->Value();
  FPrefixPlace = Value;
  TzqBarEdit::SetText(ValueToText(v));
}

void TzqBarSpinEdit::SetValueType(TzqBarSpinEditValueType Value) {
  if (Value == FValueType) return;
  // Both values are read under the old type, because the integer parser would refuse "2.5" and
  // give MinValue instead.
  const Extended value = this->Value(), cur = CurValue();
  FValueType = Value;
  // A whole number is also a valid float text, so going to float needs no conversion.
  if (Value != TzqBarSpinEditValueType::svtInteger) return;
  // Passing the fields through their own setters cuts them to whole numbers. The bound setters may
  // rewrite the texts from a failed parse, which does no harm because the saved values are written
  // last.
  SetIncrement(FIncrement);
  SetMinValue(FMinValue);
  SetMaxValue(FMaxValue);
  // The old texts hold fractions the integer parser would not read: formatted afresh.
  TzqBarEdit::SetText(ValueToText(CheckValue(value)));
  SetCurText(ValueToText(CheckValue(cur)));
}

// The step starts from the edited text and is clamped: with bounds 0 and 10, stepping up by 3 from
// 9 gives 10. sbNone changes nothing but still raises the event.
void TzqBarSpinEdit::ButtonClick(TzqBarSpinEditButton Button) {
  zqBarSpinEdit::TSpinAlive alive(this);
  if (Button == sbUp)
    SetCurValue(CurValue() + FIncrement);
  else if (Button == sbDown)
    SetCurValue(CurValue() - FIncrement);
  // Changing the text may have destroyed the item, so even the event field is read only after this
  // check.
  if (alive && FOnButtonClick) FOnButtonClick(this, Button);
}

void TzqBarSpinEdit::DoKeyDown(Word& AKey, TShiftState AShift) {
  zqBarSpinEdit::TSpinAlive alive(this);
  TzqBarEdit::DoKeyDown(AKey, AShift);
  // The inherited handler may have destroyed the item or changed AKey, so both are tested after
  // it.
  if (!alive || (AKey != VK_UP && AKey != VK_DOWN)) return;
  TzqBarItemLink* link = FocusedItemLink();
  auto* control = link ? dynamic_cast<TzqBarSpinEditControl*>(link->Control()) : nullptr;
  if (!control || FReadOnly) return;
  // While the mouse spins the value, the arrow keys add no step of their own. Holding a key
  // repeats through the key messages themselves, without a timer.
  if (control->TimerID() == 0) {
    const bool up = AKey == VK_UP;
    control->SetActiveButtonIndex(up ? 3 : 4);
    ButtonClick(up ? sbUp : sbDown);
  }
  // Zero marks the key as handled, even when the running timer kept it from stepping.
  AKey = 0;
}

// Filters single characters, not the text as a whole: "1-2" can be typed when negatives are
// allowed, and it is TryParse that refuses it.
void TzqBarSpinEdit::DoKeyPress(Char& AKey) {
  TzqBarEdit::DoKeyPress(AKey);
  const Char c = AKey;
  // Ctrl+C, Backspace, Ctrl+V and Ctrl+X arrive as these control characters and must pass for
  // editing to work.
  const bool editing = c == 3 || c == 8 || c == 22 || c == 24;
  const bool digit = c >= u'0' && c <= u'9';
  const bool minus = c == u'-' && FMinValue < 0;
  const bool separator = FValueType == TzqBarSpinEditValueType::svtFloat && c == FormatSettings().DecimalSeparator;
  if (!editing && !digit && !minus && !separator) AKey = 0;
}

void TzqBarSpinEdit::DoKeyUp(Word& AKey, TShiftState AShift) {
  zqBarSpinEdit::TSpinAlive alive(this);
  TzqBarEdit::DoKeyUp(AKey, AShift);
  if (!alive || (AKey != VK_UP && AKey != VK_DOWN)) return;
  TzqBarItemLink* link = FocusedItemLink();
  auto* control = link ? dynamic_cast<TzqBarSpinEditControl*>(link->Control()) : nullptr;
  // Takes back the highlight that DoKeyDown set, unless a mouse spin owns the active button.
  if (control && control->TimerID() == 0) control->SetActiveButtonIndex(-1);
}

// ---- TzqBarSpinEditControl ----------------------------------------------------------------------

TzqBarSpinEditControl::~TzqBarSpinEditControl() { StopTimer(); }

void TzqBarSpinEditControl::SetActiveButtonIndex(Integer Value) {
  TzqBarSpinEdit* item = Item();
  // ButtonDown relies on this: after a press on a read-only edit it finds no active button and
  // starts nothing.
  if (item && item->ReadOnly()) {
    FActiveButtonIndex = -1;
    return;
  }
  if (Value == FActiveButtonIndex) return;
  FActiveButtonIndex = Value;
  Repaint();
}

TzqBarItemControlDrawParamsFactory TzqBarSpinEditControl::GetDrawParamsClass() {
  // SpinDrawParams casts to this type without a check, so the factory must not yield another one.
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarSpinEditDrawParams(c); };
}

void TzqBarSpinEditControl::FillDrawParams(bool AFull) {
  TzqBarEditControl::FillDrawParams(AFull);
  if (!AFull) return;
  TzqBarSpinEditDrawParams* p = SpinDrawParams();
  p->ActiveButtonIndex = FActiveButtonIndex;
  if (TzqBarPainter* painter = GetPainter()) p->ArrowSize = painter->GetSpinEditArrowSize(GetItemBounds().Height());
  p->IsPressed = FPressed;
}

void TzqBarSpinEditControl::CalcPartRects() {
  TzqBarEditControl::CalcPartRects();
  // Sized before the early returns, so indices 3 and 4 exist even when no painter supplies the
  // button rectangles.
  FParts.resize(5);
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  TRect edit;
  GetEditRect(edit);
  std::vector<TRect> spin;
  painter->CalculateSpinEditParts(SpinDrawParams(), spin, edit);
  if (spin.size() < 5) return;
  FParts[3] = spin[3];
  FParts[4] = spin[4];
  // The text field ends where the button column begins.
  if (spin[3].Width() > 0 && FParts[0].Right > spin[2].Right) FParts[0].Right = spin[2].Right;
}

void TzqBarSpinEditControl::CorrectFrameRect(TRect& ARect) {
  if (TzqBarPainter* painter = GetPainter()) painter->SpinEditCorrectFrameRect(SpinDrawParams(), ARect);
}

void TzqBarSpinEditControl::DrawEditContent() {
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (painter && canvas && FParts.size() > 4 && FParts[3].Width() > 0) {
    HDC dc = canvas->Handle();
    const TRect indents = painter->GetSpinEditButtonIndents(GetPaintType());
    // The zone is the box around both buttons, widened by the painter's indents. Buttons at
    // 80,2,96,10 and 80,10,96,18 with indents of 1 give 79,1,97,19.
    TRect zone = FParts[3];
    if (FParts[4].Width() > 0 && FParts[4].Height() > 0)
      zone = TRect{std::min(zone.Left, FParts[4].Left), std::min(zone.Top, FParts[4].Top),
                   std::max(zone.Right, FParts[4].Right), std::max(zone.Bottom, FParts[4].Bottom)};
    zone = TRect{zone.Left - indents.Left, zone.Top - indents.Top, zone.Right + indents.Right,
                 zone.Bottom + indents.Bottom};
    // The frame took the column out of the clip; the buttons get it back,
    // within the control.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means a clip region exists. Without one nothing is clipped, and there is
    // nothing to widen.
    if (GetClipRgn(dc, clip) == 1) {
      HRGN add = CreateRectRgn(zone.Left, zone.Top, zone.Right, zone.Bottom);
      CombineRgn(clip, clip, add, RGN_OR);
      DeleteObject(add);
      SelectClipRgn(dc, clip);
    }
    // SelectClipRgn works on a copy, so the region can be deleted right after it.
    DeleteObject(clip);
    const TRect bounds = ViewInfo()->Bounds().Width() > 0 ? ViewInfo()->Bounds() : GetItemBounds();
    IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    // Refreshes the parameters so that the buttons are drawn with the current active index.
    FillDrawParams(true);
    painter->SpinEditControlDrawButtonsAdjacentZone(SpinDrawParams(), zone);
    painter->SpinEditControlDrawButton(SpinDrawParams(), FParts[3], 3);
    painter->SpinEditControlDrawButton(SpinDrawParams(), FParts[4], 4);
    // The inherited drawing comes next and must not paint over the finished buttons.
    ExcludeClipRect(dc, zone.Left, zone.Top, zone.Right, zone.Bottom);
  }
  TzqBarEditControl::DrawEditContent();
}

void TzqBarSpinEditControl::Deactivate(bool AImmediately) {
  // Ends the spin first, so no timer or capture outlives the active state.
  if (IsSpinButton(FActiveButtonIndex)) StopSpinning();
  TzqBarEditControl::Deactivate(AImmediately);
}

// Replaces any timer already running. FTimerID is set only when SetTimer succeeds, so a nonzero
// value means that a timer runs, which the mouse and key handlers rely on.
void TzqBarSpinEditControl::StartTimer(UINT_PTR AID, UINT AInterval) {
  StopTimer();
  if (FHandle && SetTimer(FHandle, AID, AInterval, nullptr)) FTimerID = AID;
}

void TzqBarSpinEditControl::StopTimer() {
  if (FTimerID == 0) return;
  // The window may be gone already, for instance when the destructor calls this; the stored ID is
  // cleared either way.
  if (FHandle && IsWindow(FHandle)) KillTimer(FHandle, FTimerID);
  FTimerID = 0;
}

void TzqBarSpinEditControl::StopSpinning() {
  // ReleaseCapture sends WM_CAPTURECHANGED at once, which can lead back here while FTimerID is
  // still set. The remaining steps do no harm when they run twice.
  if (FHandle && GetCapture() == FHandle) ReleaseCapture();
  SetActiveButtonIndex(-1);
  StopTimer();
}

void TzqBarSpinEditControl::ButtonDown() {
  if (IsSpinButton(FActiveButtonIndex)) return;
  // Remembers where the press began, so that MouseMoveMessage can suspend the spin off that button
  // and resume it on return.
  FPressedButtonIndex = FHotPartIndex;
  SetActiveButtonIndex(FHotPartIndex);
  TzqBarSpinEdit* item = Item();
  // A read-only edit keeps no active button, so a press there steps nothing.
  if (!item || !IsSpinButton(FActiveButtonIndex) || !FHandle) return;
  zqBarSpinEdit::TSpinAlive alive(this);
  SetCapture(FHandle);
  item->ButtonClick(FActiveButtonIndex == 3 ? sbUp : sbDown);
  // The click handler may have destroyed the control or taken the capture. Without the capture the
  // button release could go to another window, and the repeat would not end.
  if (alive && FHandle && GetCapture() == FHandle)
    StartTimer(zqBarSpinEdit::FirstRepeatTimer, GetDoubleClickTime() - zqBarSpinEdit::RepeatInterval);
}

// The first tick only switches timers and does not step. With a double-click time of 500 ms it
// comes after 400 ms, the first repeated step follows at about 500 ms, and later ones come every
// 100 ms. Away from the pressed button the timer keeps running, but there is no active button and
// so no step.
void TzqBarSpinEditControl::TimerMessage(WPARAM AID) {
  if (AID == zqBarSpinEdit::FirstRepeatTimer) {
    StartTimer(zqBarSpinEdit::RepeatTimer, zqBarSpinEdit::RepeatInterval);
  } else if (AID == zqBarSpinEdit::RepeatTimer && IsSpinButton(FActiveButtonIndex)) {
    if (TzqBarSpinEdit* item = Item()) item->ButtonClick(FActiveButtonIndex == 3 ? sbUp : sbDown);
  }
}

void TzqBarSpinEditControl::MouseMoveMessage(const TMessage& Message) {
  // A running timer means a spin is in progress; other moves are left to the inherited handling.
  if (FTimerID == 0 || !FParent || !FParent->HandleAllocated() || !FHandle) return;
  POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // The message holds coordinates of the edit window, while hot parts are looked up in those of
  // the parent.
  ClientToScreen(FHandle, &p);
  ScreenToClient(FParent->Handle(), &p);
  UpdateHotPart(TPoint{p.X, p.Y});
  SetActiveButtonIndex(FHotPartIndex == FPressedButtonIndex ? FPressedButtonIndex : -1);
}

void TzqBarSpinEditControl::WheelMessage(const TMessage& Message) {
  TzqBarSpinEdit* item = Item();
  if (!item || item->ReadOnly()) return;
  // Only the sign of the wheel delta counts, so each message makes one step however far the wheel
  // turned.
  item->ButtonClick(GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? sbUp : sbDown);
}

void TzqBarSpinEditControl::ProcessWindowMessage(TMessage& Message) {
  const UINT msg = Message.Msg;
  zqBarSpinEdit::TSpinAlive alive(this);
  // The repeat timers are this control's own: the edit window never sees them.
  if (msg != WM_TIMER ||
      (Message.WParam != zqBarSpinEdit::FirstRepeatTimer && Message.WParam != zqBarSpinEdit::RepeatTimer))
    TzqBarEditControl::ProcessWindowMessage(Message);
  // The inherited handling may have destroyed the control, so no member is touched before this
  // check.
  if (!alive) return;
  switch (msg) {
    case WM_LBUTTONDOWN: return ButtonDown();
    case WM_TIMER: return TimerMessage(Message.WParam);
    case WM_MOUSEMOVE: return MouseMoveMessage(Message);
    case WM_LBUTTONUP:
      FPressedButtonIndex = -1;
      if (FTimerID != 0) StopSpinning();
      return;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the spin just as releasing the button does.
      if (FTimerID != 0) StopSpinning();
      return;
    case WM_MOUSEWHEEL: return WheelMessage(Message);
    default: return;
  }
}
