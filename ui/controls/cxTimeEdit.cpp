// The time editor: the format table, the zones of the text, the typed-digit
// and suffix rules, stepping by the caret's zone, and the date kept beside
// the time.

#include "ui/controls/cxTimeEdit.h"
#include "ui/editors/cxEditPublished.h"

#include <cmath>
#include <memory>

#include "core/Classes.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace cxTimeEditTable {

// The order must match TcxTimeEditTimeFormat: its values also index Table and the digits arrays,
// and position arithmetic such as 8 - 3 * format relies on hours, minutes and seconds being
// dropped one part at a time.
const char16_t* const TimeFormatNames[] = {u"tfHourMinSec", u"tfHourMin", u"tfHour"};

// One display format with the edit mask that accepts its text. The two must agree character by
// character, since zone positions are worked out from the format but applied to the masked text.
struct TFormatEntry {
  String DisplayFormat;
  String EditMask;
};

// Indexed by time format, then by 24-hour mode.
TFormatEntry Table[3][2] = {
    {{u"hh:nn:ss ampm", u"00:00:00 LL;1;0"}, {u"hh:nn:ss", u"00:00:00;1;0"}},
    {{u"hh:nn ampm", u"00:00 LL;1;0"}, {u"hh:nn", u"00:00;1;0"}},
    {{u"hh ampm", u"00 LL;1;0"}, {u"hh", u"00;1;0"}},
};

// Pristine copy of the 12-hour rows, in time format order. The 24-hour rows need no copy because
// the rebuild writes to column 0 alone.
const TFormatEntry BuiltIn[3] = {
    {u"hh:nn:ss ampm", u"00:00:00 LL;1;0"}, {u"hh:nn ampm", u"00:00 LL;1;0"}, {u"hh ampm", u"00 LL;1;0"}};

// Seconds in one step of each zone, indexed by TcxTimeEditZoneKind: hour, minute, second, then the
// suffix, whose step is half a day.
Integer StepUnits[4] = {3600, 60, 1, 43200};

// Owned by this unit: created in RegisterTimeEdit and deleted in UnregisterTimeEdit.
TcxTimeEditFormatListener* Listener = nullptr;

// The locale's AM/PM mark of the 12:00:00 sample gives the suffix mask.
void RebuildTwelveHourMasks() {
  // Day fraction .5 is noon, so the sample carries the afternoon mark, as in "12:00:00 PM".
  const String sample = FormatDateTime(u"hh:mm:ss AMPM", 1.5);
  String suffix;
  // Index 8 is the first character after "12:00:00". Spaces stay literal and each other character
  // becomes an optional-character mask position, so " PM" gives " cc".
  for (size_t i = 8; i < sample.size(); ++i) suffix += sample[i] == u' ' ? u' ' : u'c';
  while (!suffix.empty() && suffix.back() == u' ') suffix.pop_back();
  // Length of the digit part for each time format: "00:00:00", "00:00" and "00".
  static const size_t digits[] = {8, 5, 2};
  for (Integer f = 0; f < 3; ++f) {
    const String& old = Table[f][0].EditMask;
    // Only the digit part of the old mask is kept, so the rebuild can run any number of times
    // without suffixes piling up. With " cc" the hour and minute mask becomes "00:00 cc;1;0".
    Table[f][0].EditMask = old.substr(0, digits[f]) + suffix + u";1;0";
  }
}

void RestoreBuiltInMasks() {
  for (Integer f = 0; f < 3; ++f) Table[f][0] = BuiltIn[f];
}

// Empty text is not a number here, which makes DigitsOf throw for a part that is missing
// altogether.
bool IsDigitText(const String& S) {
  if (S.empty()) return false;
  for (Char c : S)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Reads a number at a zero-based start: DigitsOf("07:45:30", 3, 2) is 45. A blank, a missing part
// or a stray character raises EConvertError rather than counting as zero. Callers ask for two
// digits, so the conversion cannot overflow.
Integer DigitsOf(const String& AText, size_t AStart, size_t ALength) {
  const String part = AStart < AText.size() ? AText.substr(AStart, ALength) : String();
  if (!IsDigitText(part)) throw EConvertError(u"'" + part + u"' is not a valid integer value");
  return Integer(std::stoi(std::string(part.begin(), part.end())));
}

bool SameCharText(Char A, Char B) { return UpperCase(String(1, A)) == UpperCase(String(1, B)); }

}  // namespace cxTimeEditTable

using namespace cxTimeEditTable;

const TEnumInfo cxTimeEditTimeFormatInfo{u"TcxTimeEditTimeFormat", TimeFormatNames, 3};

namespace {

constexpr TPropInfo TimePropertiesProps[] = {
    QV_PROP_CLASS(TcxTimeEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxTimeEditProperties, AssignedValues, TcxSpinEditPropertiesValues),
    QV_PROP_BOOL(TcxTimeEditProperties, AutoCorrectHours, true),
    QV_PROP_BOOL(TcxTimeEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxTimeEditProperties, BeepOnError, false),
    QV_PROP_BOOL(TcxTimeEditProperties, Circular, false),
    QV_PROP_INT(TcxTimeEditProperties, ClearKey, 0),
    QV_PROP_BOOL(TcxTimeEditProperties, HideSelection, true),
    QV_PROP_ENUM(TcxTimeEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxTimeEditProperties, ImeName),
    QV_PROP_BOOL(TcxTimeEditProperties, ImmediatePost, false),
    QV_PROP_FLOAT(TcxTimeEditProperties, Increment, ftDouble),
    QV_PROP_FLOAT(TcxTimeEditProperties, LargeIncrement, ftDouble),
    QV_PROP_BOOL(TcxTimeEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxTimeEditProperties, ShowDate, false),
    QV_PROP_CLASS(TcxTimeEditProperties, SpinButtons, TcxSpinEditButtons),
    QV_PROP_ENUM(TcxTimeEditProperties, TimeFormat, &cxTimeEditTimeFormatInfo, tfHourMinSec),
    QV_PROP_BOOL(TcxTimeEditProperties, UseCtrlIncrement, false),
    QV_PROP_BOOL(TcxTimeEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxTimeEditProperties, Use24HourFormat, true),
    QV_PROP_BOOL(TcxTimeEditProperties, UseTimeFormatWhenUnfocused, true),
    QV_PROP_BOOL(TcxTimeEditProperties, ValidateOnEnter, false),
    QV_PROP_EVENT(TcxTimeEditProperties, OnChange),
    QV_PROP_EVENT(TcxTimeEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxTimeEditProperties, OnValidate),
};

const TPropInfo TimeEditProps[] = {
    QV_PROP_VARIANT(TcxTimeEdit, EditValue),  QV_PROP_CLASS_RO(TcxTimeEdit, Properties, TcxTimeEditProperties),
    QV_PROP_FLOAT(TcxTimeEdit, Time, ftDate), QV_EDIT_TEXT_PROPS(TcxTimeEdit),
    QV_EDIT_CONTROL_PROPS(TcxTimeEdit),
};

}  // namespace

QV_CLASS_IMPL(TcxTimeEditMaskMode, TcxMaskEditStandardMode)
QV_CLASS_IMPL(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxTimeEditProperties, TcxCustomTimeEditProperties, TimePropertiesProps)
QV_CLASS_IMPL(TcxCustomTimeEdit, TcxCustomSpinEdit)
QV_CLASS_IMPL_PUBLISHED(TcxTimeEdit, TcxCustomTimeEdit, TimeEditProps)
QV_CLASS_IMPL(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
QV_CLASS_IMPL(TcxTimeEditFormatListener, TcxInterfacedPersistent)

// ---- the mask mode ----

Char TcxTimeEditMaskMode::GetClearChar(Integer APosition) {
  // A cleared digit turns into '0' instead of a blank, so the hour, minute and second parts remain
  // readable as numbers. Suffix positions have no such neutral character and return 0.
  auto* properties = dynamic_cast<TcxCustomTimeEditProperties*>(GetEffectiveProperties());
  if (properties && properties->GetTimeZoneKind(APosition) == tzTimeSuffix) return 0;
  return u'0';
}

// ---- TcxCustomTimeEditProperties ----

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner) {
  // The spin value is a count of seconds since midnight, from 0 to 86399, the last second of the
  // day. The increment of 1 is in units of the caret's zone and is scaled in GetIncrementValue.
  SetValueType(vtFloat);
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  SetEditMask(GetEditMaskForFormat());
}

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  BeginUpdate();
  // Closes the update on every way out, including the early return below and an exception from a
  // setter.
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomSpinEditProperties::Assign(Source);
  // A source of another class hands over just what the base class knows how to copy.
  if (!source) return;
  SetAutoCorrectHours(source->AutoCorrectHours());
  SetShowDate(source->ShowDate());
  SetTimeFormat(source->TimeFormat());
  SetUse24HourFormat(source->Use24HourFormat());
  SetUseTimeFormatWhenUnfocused(source->UseTimeFormatWhenUnfocused());
}

// The bool serves as the column index: false picks the 12-hour entry, true the 24-hour one.
String TcxCustomTimeEditProperties::GetTimeFormat() { return Table[FTimeFormat][FUse24HourFormat].DisplayFormat; }
String TcxCustomTimeEditProperties::GetEditMaskForFormat() { return Table[FTimeFormat][FUse24HourFormat].EditMask; }

void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (FShowDate == Value) return;
  FShowDate = Value;
  Changed();
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  // The mask is replaced before Changed, so whoever is notified finds the format and the mask
  // already in step.
  SetEditMask(GetEditMaskForFormat());
  Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  SetEditMask(GetEditMaskForFormat());
  Changed();
}

void TcxCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(bool Value) {
  if (FUseTimeFormatWhenUnfocused == Value) return;
  FUseTimeFormatWhenUnfocused = Value;
  Changed();
}

// Maps a 1-based character position to the part of the time it belongs to. A separator counts with
// the part after it: in "HH:NN:SS" position 3 is a colon, so the index moves on to 'N' and the
// answer is tzMin.
TcxTimeEditZoneKind TcxCustomTimeEditProperties::GetTimeZoneKind(Integer APosition) {
  // A caret after the last character asks for one position too many; clamping keeps it in the last
  // part, so 9 becomes 8 in "hh:nn:ss".
  if (MaxLength() > 0) APosition = std::min(APosition, MaxLength());
  // The digit part ends at 8, 5 or 2 depending on the format; in 12-hour mode everything beyond
  // it, the space included, is suffix.
  if (!FUse24HourFormat && APosition > 8 - 3 * Integer(FTimeFormat)) return tzTimeSuffix;
  const String format = UpperCase(GetTimeFormat());
  size_t i = size_t(std::max(APosition, 1) - 1);
  if (i < format.size() && (format[i] == u':' || format[i] == FormatSettings().TimeSeparator)) ++i;
  const Char c = i < format.size() ? format[i] : u'S';
  if (c == u'H') return tzHour;
  if (c == u'N') return tzMin;
  return tzSec;
}

// The 1-based first character of a zone. The suffix follows the digits and one space, hence 10, 7
// or 4; the digit zones lie three apart at 1, 4 and 7, which relies on tzHour, tzMin and tzSec
// being 0, 1 and 2.
Integer TcxCustomTimeEditProperties::GetTimeZoneStart(TcxTimeEditZoneKind AKind) {
  if (AKind == tzTimeSuffix) return 10 - 3 * Integer(FTimeFormat);
  return 3 * Integer(AKind) + 1;
}

bool TcxCustomTimeEditProperties::GetTimeZoneInfo(Integer APosition, TcxTimeEditZoneInfo& AInfo) {
  AInfo.Kind = GetTimeZoneKind(APosition);
  AInfo.Start = GetTimeZoneStart(AInfo.Kind);
  AInfo.Length = GetTimeZoneLength(AInfo.Kind);
  AInfo.TimeSuffixKind = GetTimeSuffixKind();
  AInfo.Use24HourFormat = FUse24HourFormat;
  return true;
}

// The incoming value is ignored and the result is 0.0, midnight in seconds.
void TcxCustomTimeEditProperties::PrepareSpinValue(const Variant&, Variant& Result) { Result = Variant(0.0); }

TcxEditClassRef TcxCustomTimeEditProperties::GetContainerClass() {
  return {TcxTimeEdit::StaticClass(), &TcxTimeEdit::New};
}

TcxMaskEditCustomModeClass TcxCustomTimeEditProperties::GetMaskModeClass(TcxEditMaskKind) {
  return &TcxTimeEditMaskMode::New;
}

// Reads the mask again from Table, because the 12-hour entries there are rewritten when the
// locale's formats change.
void TcxCustomTimeEditProperties::HandleFormatChange() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  SetEditMask(GetEditMaskForFormat());
}

// Goes straight to the text edit's rule, bypassing the spin edit base.
TcxDataEditValueSource TcxCustomTimeEditProperties::GetEditValueSource(bool AEditFocused) {
  return TcxCustomTextEditProperties::GetEditValueSource(AEditFocused);
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& EditValue, bool AEditFocused) {
  // A string has to parse, and the check rewrites it in place as formatted time text. Null, empty,
  // date and numeric values pass unchanged.
  if (VarIsStr(EditValue)) return IsDisplayValueValid(EditValue, AEditFocused);
  return VarIsNull(EditValue) || VarIsEmpty(EditValue) || VarIsType(EditValue, varDate) ||
         cxVariants::HasNumericType(EditValue);
}

bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool) {
  TDateTime value = 0;
  if (!TryStrToDateTime(VarToStr(ADisplayValue), value, FormatSettings())) return false;
  // On success the caller's value is replaced by its normalized text; on failure it is left as it
  // was. TrimRight drops the space that remains when the locale has no mark to put after it.
  ADisplayValue = Variant(TrimRight(FormatDateTime(GetTimeFormat(), value)));
  return true;
}

// Turns an edit value into text. Focused text must follow GetTimeFormat exactly, as the mask and
// the zone positions are built on it; unfocused text may show the date or the system's time
// format.
void TcxCustomTimeEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    // A missing value shows midnight while focused, so there are digits to type over, and nothing
    // otherwise.
    DisplayValue = Variant(AEditFocused ? TrimRight(FormatDateTime(GetTimeFormat(), 0)) : String());
    return;
  }
  // Checked outside the try block below, so an unsupported type reaches the caller as an error and
  // does not end in the fallback.
  if (!VarIsType(AEditValue, varDate) && !cxVariants::HasNumericType(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(cxEditConsts::ResolveString(cxSEditTimeConvertError));
  auto format = [&](TDateTime AValue) {
    // The whole part of a TDateTime is the day, so 0.5 has no date while 45000.5 has one. With
    // ShowDate on, the latter is shown unfocused as date and time.
    const bool hasDate = std::trunc(AValue) != 0;
    if (AEditFocused || (FUseTimeFormatWhenUnfocused && (!FShowDate || !hasDate)))
      return FormatDateTime(GetTimeFormat(), AValue);
    return FShowDate && hasDate ? DateTimeToStr(AValue) : TimeToStr(AValue);
  };
  String text;
  try {
    const TDateTime value =
        VarIsStr(AEditValue) ? StrToDateTime(AEditValue.AsString(), FormatSettings()) : AEditValue.AsDateTime();
    text = format(value);
  } catch (const Exception&) {
    // A string or value that fails to convert is displayed as the current time.
    text = format(Now());
  }
  DisplayValue = Variant(TrimRight(text));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Filled in before the base runs, so a message supplied by the caller wins over the standard
  // one.
  if (AErrorText.empty()) AErrorText = cxEditConsts::ResolveString(cxSEditTimeConvertError);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

Variant TcxCustomTimeEditProperties::GetEmptyDisplayValue() {
  return Variant(TrimRight(FormatDateTime(GetTimeFormat(), 0)));
}

// ---- TcxCustomTimeEdit ----

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTimeEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomTimeEditProperties::StaticClass())) {}

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomSpinEdit(AOwner, AIsInplace, AClassRefs) {
  // With csSetCaption a control takes its component name as text, which would not be a time.
  SetControlStyle(ControlStyle() - csSetCaption);
  // Unlike a number, a new time holds no value: it shows midnight only while
  // focused, and nothing otherwise.
  SetInternalEditValue(Variant::Null());
}

// Joins a time of day with the remembered day. In a negative TDateTime the fraction still counts
// forward from midnight, so it must be subtracted: day -2 at 06:00 is -2.25, not -1.75.
TDateTime TcxCustomTimeEdit::OnSavedDate(TDateTime ATime) {
  return FSavedDate < 0 ? FSavedDate - ATime : FSavedDate + ATime;
}

// While focused the text on screen is the source, since typed changes may not have reached the
// edit value yet; otherwise the stored value is used. A string that does not parse counts as
// midnight.
TTime TcxCustomTimeEdit::Time() {
  Variant value;
  if (InternalFocused()) {
    PrepareEditValue(Variant(GetCurrentDisplayText()), value, true);
  } else {
    value = EditValue();
    if (VarIsStr(value)) {
      TDateTime converted = 0;
      value = Variant::FromDate(TryStrToDateTime(value.AsString(), converted, FormatSettings()) ? converted : 0);
    }
  }
  double t = 0;
  try {
    t = VarIsNull(value) || VarIsEmpty(value) ? 0 : value.AsDateTime();
  } catch (const Exception&) {
    t = 0;
  }
  // Drops the day and the sign, so both 45000.25 and -2.25 yield 0.25.
  return std::fabs(t - std::trunc(t));
}

// Replaces the time of day alone: any day in Value is discarded and the saved one is put back.
void TcxCustomTimeEdit::SetTime(TTime Value) {
  const double time = std::fabs(Value - std::trunc(Value));
  SetInternalEditValue(Variant::FromDate(OnSavedDate(time)));
}

// Sets midnight on the saved day, so the edit value becomes a date value and not Null.
void TcxCustomTimeEdit::Clear() { SetTime(0); }

void TcxCustomTimeEdit::StoreEditValue(const Variant& Value) {
  FSavedDate = 0;
  try {
    if (VarIsStr(Value)) {
      TDateTime converted = 0;
      if (TryStrToDateTime(Value.AsString(), converted, FormatSettings())) FSavedDate = std::trunc(converted);
    } else if (VarIsType(Value, varDate) || cxVariants::HasNumericType(Value)) {
      FSavedDate = std::trunc(Value.AsDateTime());
    }
  } catch (const Exception&) {
    FSavedDate = 0;
  }
  TcxCustomSpinEdit::StoreEditValue(Value);
}

void TcxCustomTimeEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  // Empty 12-hour text is handed directly to the inner edit, without the base class's processing.
  if (!ActiveProperties()->Use24HourFormat() && VarToStr(ADisplayValue).empty()) {
    if (IcxCustomInnerEdit* inner = InnerEdit()) inner->SetEditValue(ADisplayValue);
    return;
  }
  TcxCustomSpinEdit::ApplyDisplayValue(ADisplayValue);
}

// Parses display text and returns it on the saved day. In 12-hour mode the digits and suffix are
// split at the fixed digit length and joined again with the locale's own mark: "07:30 PM" becomes
// "07:30" plus " PM". A suffix without the AM mark is read as afternoon.
void TcxCustomTimeEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  String text = VarToStr(ADisplayValue);
  const bool twelve = !properties->Use24HourFormat();
  static const size_t digits[] = {8, 5, 2};
  const size_t digitLength = digits[properties->TimeFormat()];
  const String rest = twelve && text.size() > digitLength ? text.substr(digitLength) : String();
  if (twelve) text = text.substr(0, std::min(text.size(), digitLength));
  // Hours alone convert as a whole time.
  if (text.size() == 2) text += String(1, FormatSettings().TimeSeparator) + u"00";
  if (twelve)
    text += u" " + (rest.find(FormatSettings().TimeAMString) != String::npos ? FormatSettings().TimeAMString
                                                                             : FormatSettings().TimePMString);
  TDateTime time = 0;
  // Blank or unparsable text becomes midnight instead of raising an error.
  if (Trim(text).empty() || !TryStrToTime(text, time, FormatSettings())) time = 0;
  EditValue = Variant::FromDate(OnSavedDate(time));
}

Variant TcxCustomTimeEdit::ConvertDisplayTextToValue() {
  Variant value;
  PrepareEditValue(Variant(GetCurrentDisplayText()), value, true);
  return value;
}

TcxTimeEditZoneKind TcxCustomTimeEdit::CaretZone() {
  // SelStart is zero-based while zone positions start at 1. Without a window handle there is no
  // caret to ask for, so the hour zone is assumed.
  return ActiveProperties()->GetTimeZoneKind(HandleAllocated() ? SelStart() + 1 : 1);
}

// The step in seconds for the zone under the caret. With an increment of 1 on the minutes it is
// 60.
double TcxCustomTimeEdit::GetIncrementValue(TcxSpinEditButton AButton) {
  const TcxTimeEditZoneKind zone = CaretZone();
  if (zone == tzTimeSuffix) {
    // Either direction toggles between the morning and the afternoon.
    return Value().AsDouble() >= 43200 ? -43200 : 43200;
  }
  return ActiveProperties()->GetIncrement(AButton) * cxTimeEdit::ZoneStepUnit(zone);
}

// Reads the text as seconds since midnight. "12:30:00 PM" gives 12 % 12 = 0 hours, 1800 for the
// minutes and 43200 for the mark, 45000 in all. Unreadable digits raise EConvertError from
// DigitsOf.
void TcxCustomTimeEdit::GetValue(Variant& AValue) {
  TcxCustomTimeEditProperties* properties = ActiveProperties();
  const String text = GetCurrentDisplayText();
  const bool twelve = !properties->Use24HourFormat();
  Integer seconds = DigitsOf(text, 0, 2);
  // Twelve stands for zero in a 12-hour clock; without this, 12 AM would come out as noon and 12
  // PM as a full day.
  if (twelve) seconds %= 12;
  seconds *= 3600;
  if (properties->TimeFormat() != tfHour) seconds += DigitsOf(text, 3, 2) * 60;
  if (properties->TimeFormat() == tfHourMinSec) seconds += DigitsOf(text, 6, 2);
  const String& pm = FormatSettings().TimePMString;
  if (twelve && !pm.empty() && text.size() >= pm.size() && text.compare(text.size() - pm.size(), pm.size(), pm) == 0)
    seconds += 43200;
  AValue = Variant(double(seconds));
}

void TcxCustomTimeEdit::SetValue(const Variant& AValue) {
  if (!cxVariants::HasNumericType(AValue)) return;
  // Seconds become a fraction of a day: 45000 / 86400 is about 0.5208. A full 86400 wraps to
  // midnight, because SetTime drops the whole part.
  SetTime(AValue.AsDouble() / 86400);
}

void TcxCustomTimeEdit::ValueToDisplayText(const Variant& AValue, String& AText) {
  Variant time = AValue;
  // A numeric spin value is in seconds, but the base formats date values, so it is scaled to a day
  // fraction first.
  if (cxVariants::HasNumericType(AValue)) time = Variant::FromDate(AValue.AsDouble() / 86400);
  TcxCustomSpinEdit::ValueToDisplayText(time, AText);
}

// Steps the zone under the caret and then selects within that zone, so repeated steps stay on the
// same part. The selection is worked out beforehand because the step rewrites the text.
bool TcxCustomTimeEdit::Increment(TcxSpinEditButton AButton) {
  Integer selStart = -1, selLength = 0;
  if (HandleAllocated()) {
    TcxCustomTimeEditProperties* properties = ActiveProperties();
    const Integer caret = SelStart();
    if (CaretZone() == tzTimeSuffix) {
      selStart = 9 - 3 * Integer(properties->TimeFormat());
      // The step swaps the mark, so the length must be that of the mark about to appear: a morning
      // time will show the PM string.
      const bool morning = Value().AsDouble() < 43200;
      selLength = Integer((morning ? FormatSettings().TimePMString : FormatSettings().TimeAMString).size());
    } else {
      // Selects the second digit of the part. A caret on a separator belongs to the part after it:
      // position 2 in "07:45:30" selects index 4, the '5'.
      selStart = caret < 2 ? 1 : caret <= 4 ? 4 : 7;
      selLength = 1;
    }
  }
  const bool result = TcxCustomSpinEdit::Increment(AButton);
  // A start still at -1 means there was no window handle, hence no selection to set.
  if (selStart >= 0) SetSelection(selStart, selLength);
  return result;
}

void TcxCustomTimeEdit::HandlePropertiesChanged(TObject* Sender) {
  // Display text is refreshed here only when unfocused, so text being edited is not replaced at
  // this point.
  if (!InternalFocused()) DataBinding()->UpdateDisplayValue();
  if (HandleAllocated()) SetSelection(Integer(GetCurrentDisplayText().size()), 0);
  TcxCustomSpinEdit::HandlePropertiesChanged(Sender);
}

// Replaces the whole text on behalf of a consumed key. The mask mode is given the same text, or it
// would go on working from the old one. One character is selected at the caret so the next key
// overtypes it; at the end of the text nothing is.
void TcxCustomTimeEdit::PutTypedText(const String& AText, Integer ACaret) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  FIsCustomTextAction = true;
  inner->SetEditValue(Variant(AText));
  PassTextToMode(AText);
  inner->SetSelStart(ACaret);
  inner->SetSelLength(ACaret < Integer(AText.size()) ? 1 : 0);
}

// Applies the result of TypeTimeChar. Without a rewrite the key is just accepted or refused; with
// a caret of zero or more the new text and caret replace the key's own effect; with a negative
// caret the text is corrected and the key still goes through.
bool TcxCustomTimeEdit::IsCharValidAt(Char& AChar, Integer APosition) {
  TcxTimeEditZoneInfo zone;
  if (!ActiveProperties()->GetTimeZoneInfo(APosition, zone)) return true;
  const cxTimeEdit::TTypedTimeChar typed = cxTimeEdit::TypeTimeChar(AChar, zone, APosition, GetCurrentDisplayText());
  if (!typed.Rewrite) return typed.Accept;
  if (typed.Caret >= 0) {
    PutTypedText(typed.Text, typed.Caret);
    return typed.Accept;
  }
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) {
    // Setting the text can disturb the selection, and the pending character has to land where it
    // was typed, so both values are saved and put back.
    const Integer selStart = inner->GetSelStart(), selLength = inner->GetSelLength();
    inner->SetEditValue(Variant(typed.Text));
    PassTextToMode(typed.Text);
    inner->SetSelStart(selStart);
    inner->SetSelLength(selLength);
  }
  return typed.Accept;
}

// ---- TcxTimeEdit, filter helper, listener ----

TcxTimeEdit::TcxTimeEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTimeEdit(AOwner, AIsInplace, TextClassRefs(TcxTimeEditProperties::StaticClass())) {}

TcxCustomFilterEditHelperClass TcxFilterTimeEditHelper::Class() {
  // One stateless instance shared by all callers; register and unregister need to pass the same
  // pointer.
  static const TcxFilterTimeEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterTimeEditHelper::GetFilterEditClass() const {
  return {TcxTimeEdit::StaticClass(), &TcxTimeEdit::New};
}

void TcxFilterTimeEditHelper::InitializeFilterEdit(TcxCustomEdit* AEdit,
                                                   TcxCustomEditProperties* AEditProperties) const {
  TcxFilterSpinEditHelper::InitializeFilterEdit(AEdit, AEditProperties);
  // A new time edit starts out as Null; a filter edit needs a real value, so it begins at
  // midnight.
  if (auto* edit = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) edit->SetTime(0);
}

TcxTimeEditFormatListener::TcxTimeEditFormatListener() {
  cxFormats::GetFormatController()->AddListener(this);
  // Applies the current locale at once instead of waiting for the first format change.
  RebuildTwelveHourMasks();
}

TcxTimeEditFormatListener::~TcxTimeEditFormatListener() {
  // At shutdown the controller may already be gone, and then there is no list to leave.
  if (cxFormats::FormatControllerExists()) cxFormats::GetFormatController()->RemoveListener(this);
}

void TcxTimeEditFormatListener::FormatChanged() { RebuildTwelveHourMasks(); }

// ---- the unit ----

namespace cxTimeEdit {

namespace {

// Checks a digit against the range of its two-digit part and, where the result would be out of
// range, rewrites the part so that typing can continue. AChar may be set to 0 to refuse the key.
TTypedTimeChar TypeTimeDigit(Char& AChar, const TcxTimeEditZoneInfo& AZone, Integer APosition, const String& AText) {
  TTypedTimeChar typed;
  if (AChar < u'0' || AChar > u'9') return typed;
  String text = AText;
  const size_t start = size_t(AZone.Start - 1);
  typed.Accept = true;
  if (text.size() < start + 2) return typed;
  const size_t at = size_t(APosition - AZone.Start);
  const String zoneText = text.substr(start, 2);
  Integer low = 0, high = 59;
  if (AZone.Kind == tzHour) {
    // A 12-hour clock runs from 1 to 12, so "00" is out of range there.
    low = AZone.Use24HourFormat ? 0 : 1;
    high = AZone.Use24HourFormat ? 23 : 12;
  }
  String candidate = zoneText;
  candidate[at] = AChar;
  if (cxTimeEditTable::IsDigitText(candidate)) {
    const Integer value = (candidate[0] - u'0') * 10 + (candidate[1] - u'0');
    if (value >= low && value <= high) return typed;
  }
  // Largest first digit the part can hold: '5' for 59, '2' for 23, '1' for 12.
  const Char highFirst = Char(u'0' + high / 10);
  typed.Rewrite = true;
  if (at == 0) {
    // The key is consumed: the part is rewritten and the caret moves on.
    typed.Accept = false;
    if (AChar == u'0') {
      // Typing 0 over the first digit of "10" in 12-hour mode would give "00", so the old first
      // digit moves right and the part becomes "01".
      text[start] = u'0';
      text[start + 1] = zoneText[0];
      typed.Caret = Integer(start + 1);
    } else if (AChar > highFirst) {
      // Too large to be a first digit, so it is taken as the whole part: 5 typed in the hours
      // gives "05" and the caret moves past them.
      text[start] = u'0';
      text[start + 1] = AChar;
      typed.Caret = Integer(start + 2);
    } else {
      // The first digit is fine but the old second one is not: 2 typed over "19" would give "29",
      // so the part becomes "20" with the caret on the second digit.
      text[start] = AChar;
      text[start + 1] = u'0';
      typed.Caret = Integer(start + 1);
    }
    typed.Text = text;
    return typed;
  }
  if (AChar == u'0') {
    typed.Rewrite = false;
    AChar = 0;  // refused, with the mask's beep
    return typed;
  }
  // Second digit out of range, such as 5 after the 2 in a 24-hour part: the first digit is reset
  // to 0 and the accepted key then writes the 5, giving "05".
  text[start] = u'0';
  typed.Text = text;
  return typed;
}

// Lets one key choose the whole suffix. The decision falls at the first character where the two
// marks differ, index 0 for AM and PM; positions before and after it merely confirm what is
// already determined. A refused key is turned into 0.
TTypedTimeChar TypeTimeSuffix(Char& AChar, const TcxTimeEditZoneInfo& AZone, Integer APosition, const String& AText) {
  String am = FormatSettings().TimeAMString, pm = FormatSettings().TimePMString;
  if (AZone.TimeSuffixKind == tskAP) {
    am = u"A";
    pm = u"P";
  } else if (AZone.TimeSuffixKind == tskAMPM) {
    am = u"AM";
    pm = u"PM";
  }
  TTypedTimeChar typed;
  typed.Accept = true;
  size_t differ = 0;
  while (differ < am.size() && differ < pm.size() && cxTimeEditTable::SameCharText(am[differ], pm[differ])) ++differ;
  const size_t at = size_t(APosition - AZone.Start);
  if (at < differ) {
    // Both marks share this character, so only it is accepted, in the mark's own letter case.
    AChar = cxTimeEditTable::SameCharText(AChar, am[at]) ? am[at] : Char(0);
    return typed;
  }
  if (at > differ) {
    const size_t index = size_t(APosition - 1);
    // Past the deciding character the mark is already chosen, so only the character already shown
    // may be typed: 'm' over the 'M' of "PM" passes as 'M'.
    AChar = index < AText.size() && cxTimeEditTable::SameCharText(AChar, AText[index]) ? AText[index] : Char(0);
    return typed;
  }
  const String* chosen = nullptr;
  if (differ < am.size() && cxTimeEditTable::SameCharText(AChar, am[differ]))
    chosen = &am;
  else if (differ < pm.size() && cxTimeEditTable::SameCharText(AChar, pm[differ]))
    chosen = &pm;
  if (!chosen) {
    AChar = 0;
    return typed;
  }
  // The whole suffix is written and the key consumed.
  const size_t start = size_t(AZone.Start - 1);
  String text = AText.substr(0, std::min(start, AText.size()));
  while (text.size() < start) text += u' ';
  // Typing p at the suffix of "07:30 AM" gives "07:30 PM", with the caret after the mark.
  text += *chosen;
  // A suffix inside the text (a locale writing it first) keeps what follows.
  const size_t end = start + size_t(AZone.Length);
  if (end < AText.size()) {
    while (text.size() < end) text += u' ';
    text += AText.substr(end);
  }
  typed.Accept = false;
  typed.Rewrite = true;
  typed.Text = text;
  typed.Caret = Integer(start + chosen->size());
  return typed;
}

}  // namespace

TTypedTimeChar TypeTimeChar(Char& AChar, const TcxTimeEditZoneInfo& AZone, Integer APosition, const String& AText) {
  return AZone.Kind == tzTimeSuffix ? TypeTimeSuffix(AChar, AZone, APosition, AText)
                                    : TypeTimeDigit(AChar, AZone, APosition, AText);
}

String TimeDisplayFormat(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  return Table[AFormat][AUse24HourFormat].DisplayFormat;
}

// For 12-hour formats the answer follows the locale while the unit is registered, since the
// listener rewrites those masks.
String TimeEditMask(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  return Table[AFormat][AUse24HourFormat].EditMask;
}

Integer ZoneStepUnit(TcxTimeEditZoneKind AKind) { return StepUnits[AKind]; }

namespace {

void RegisterTimeEdit() {
  // Created first, so the 12-hour masks already match the locale when the classes are registered.
  Listener = new TcxTimeEditFormatListener;
  cxEdit::GetEditPropertiesRegistry()->Register(TcxTimeEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryTimeItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxTimeEditProperties::StaticClass(),
                                                             TcxFilterTimeEditHelper::Class());
  RegisterClass(TcxTimeEdit::StaticClass());
}

void UnregisterTimeEdit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxTimeEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxTimeEditProperties::StaticClass(),
                                                               TcxFilterTimeEditHelper::Class());
  UnRegisterClass(TcxTimeEdit::StaticClass());
  delete Listener;
  Listener = nullptr;
  // Runs after the listener is deleted, so no format change can overwrite the restored masks.
  RestoreBuiltInMasks();
}

}  // namespace

// The spin edit unit is registered first because the time editor and its filter helper derive from
// its classes.
void RegisterUnit() {
  cxSpinEdit::RegisterUnit();
  ::RegisterUnit(u"cxTimeEdit", &RegisterTimeEdit, &UnregisterTimeEdit);
}

}  // namespace cxTimeEdit
