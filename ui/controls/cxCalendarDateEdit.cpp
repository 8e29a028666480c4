// The date editor: its input kinds and masks, text to date and back, the
// validation rules with DateOnError and the kept time of day, the drop-down
// calendar's set-up and choice, and the filter rows of date columns.

#include <cmath>

#include "core/Classes.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "platform/WinUser.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxCalendar.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/editors/cxStandardMask.h"
#include "ui/skins/cxLookAndFeels.h"

namespace cxDateEditUnit {

// Stands for "no date" throughout the editor and is compared by exact equality. Nothing may
// truncate it or add a time of day to it before the test. It is turned into a Null variant before
// being stored or displayed.
constexpr TDateTime kNoDate = cxDateUtils::NullDate;

// An unassigned DateButtons value is computed from Kind, so a comparison with the fixed default in
// the property table could not tell whether it has to be written. The same holds for InputKind
// below.
bool DateButtonsStored(TObject* AProperties) {
  return static_cast<TcxCustomDateEditProperties*>(AProperties)->IsDateButtonsStored();
}
bool InputKindStored(TObject* AProperties) {
  return static_cast<TcxCustomDateEditProperties*>(AProperties)->IsInputKindStored();
}
// The published names MaxDate and MinDate rest on the inherited MaxValue and MinValue flags; there
// is no separate flag for dates.
bool MaxDateStored(TObject* AValues) { return static_cast<TcxDateEditPropertiesValues*>(AValues)->MaxValue(); }
bool MinDateStored(TObject* AValues) { return static_cast<TcxDateEditPropertiesValues*>(AValues)->MinValue(); }

constexpr TPropInfo DateValuesProps[] = {
    QV_PROP_BOOL(TcxDateEditPropertiesValues, DateButtons, false),
    QV_PROP_BOOL(TcxDateEditPropertiesValues, InputKind, false),
    QV_PROP_BOOL(TcxDateEditPropertiesValues, MaxDate, false).WithStored(&MaxDateStored),
    QV_PROP_BOOL(TcxDateEditPropertiesValues, MinDate, false).WithStored(&MinDateStored),
    QV_PROP_BOOL(TcxDateEditPropertiesValues, ReadOnly, false),
};

// The default given for InputKind fits ckDate only, as an unassigned ckDateTime resolves to
// ikMask. The stored predicates settle such cases, so keep them when changing a default here.
constexpr TPropInfo DatePropertiesProps[] = {
    QV_PROP_CLASS(TcxDateEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_BOOL(TcxDateEditProperties, ArrowsForYear, true),
    QV_PROP_CLASS(TcxDateEditProperties, AssignedValues, TcxDateEditPropertiesValues),
    QV_PROP_BOOL(TcxDateEditProperties, AutoSelect, true),
    QV_PROP_CLASS(TcxDateEditProperties, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),
    QV_PROP_INT(TcxDateEditProperties, ClearKey, 0),
    QV_PROP_SET(TcxDateEditProperties, DateButtons, &cxDateButtonInfo, 0).WithStored(&DateButtonsStored),
    QV_PROP_ENUM(TcxDateEditProperties, DateOnError, &cxDateOnErrorInfo, deNoChange),
    QV_PROP_BOOL(TcxDateEditProperties, ImmediateDropDownWhenActivated, false),
    QV_PROP_BOOL(TcxDateEditProperties, ImmediateDropDownWhenKeyPressed, false),
    QV_PROP_BOOL(TcxDateEditProperties, ImmediatePost, false),
    QV_PROP_ENUM(TcxDateEditProperties, InputKind, &cxInputKindInfo, ikRegExpr).WithStored(&InputKindStored),
    QV_PROP_ENUM(TcxDateEditProperties, Kind, &cxCalendarKindInfo, ckDate),
    QV_PROP_FLOAT(TcxDateEditProperties, MaxDate, ftDate),
    QV_PROP_FLOAT(TcxDateEditProperties, MinDate, ftDate),
    QV_PROP_BOOL(TcxDateEditProperties, PostPopupValueOnTab, false),
    QV_PROP_BOOL(TcxDateEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxDateEditProperties, SaveTime, true),
    QV_PROP_BOOL(TcxDateEditProperties, ShowTime, true),
    QV_PROP_BOOL(TcxDateEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxDateEditProperties, ValidateOnEnter, false),
    QV_PROP_BOOL(TcxDateEditProperties, WeekNumbers, false),
    QV_PROP_BOOL(TcxDateEditProperties, YearsInMonthList, true),
    QV_PROP_EVENT(TcxDateEditProperties, OnChange),
    QV_PROP_EVENT(TcxDateEditProperties, OnCloseUp),
    QV_PROP_EVENT(TcxDateEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxDateEditProperties, OnInitPopup),
    QV_PROP_EVENT(TcxDateEditProperties, OnPopup),
    QV_PROP_EVENT(TcxDateEditProperties, OnValidate),
};

const TPropInfo DateEditProps[] = {
    QV_PROP_CLASS_RO(TcxDateEdit, Properties, TcxDateEditProperties),
    QV_EDIT_TEXT_PROPS(TcxDateEdit),
    QV_PROP_ENUM(TcxDateEdit, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_BOOL(TcxDateEdit, ParentBiDiMode, true),
    QV_PROP_STR(TcxDateEdit, TextHint),
    QV_PROP_FLOAT(TcxDateEdit, Date, ftDate),
    QV_PROP_VARIANT(TcxDateEdit, EditValue),
    QV_EDIT_CONTROL_PROPS(TcxDateEdit),
};

bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

bool UsesRunTimeFormats() { return cxFormats::GetFormatController()->UseTarsilDateTimeFormats(); }

// A date-time counts days, with the time of day as the fraction: 2.75 is 18:00 on day 2 and has a
// time part, 2.0 has none. Midnight therefore cannot be told from a date without a time.
bool HasTimePart(TDateTime ADate) { return ADate != std::trunc(ADate); }

// The date as a number, or the null date when the value names none.
TDateTime VariantDate(const Variant& V, TcxCustomDateEditProperties* AProperties) {
  if (IsNullish(V)) return kNoDate;
  // Text goes through the properties, so DateOnError has its say: with deToday, unreadable text
  // comes back as today, otherwise as the null date.
  if (VarIsStr(V)) {
    const Variant date = AProperties->TextToDate(V.AsString());
    return IsNullish(date) ? kNoDate : date.AsDateTime();
  }
  if (VarIsType(V, varDate) || cxVariants::HasNumericType(V)) return V.AsDateTime();
  return kNoDate;
}

}  // namespace cxDateEditUnit

using namespace cxDateEditUnit;

QV_CLASS_IMPL_PUBLISHED(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues, DateValuesProps)
QV_CLASS_IMPL(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxDateEditProperties, TcxCustomDateEditProperties, DatePropertiesProps)
QV_CLASS_IMPL(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
QV_CLASS_IMPL(TcxDateEditMaskStandardMode, TcxMaskEditStandardMode)
QV_CLASS_IMPL(TcxCustomDateEdit, TcxCustomPopupEdit)
QV_CLASS_IMPL_PUBLISHED(TcxDateEdit, TcxCustomDateEdit, DateEditProps)
QV_CLASS_IMPL(TcxFilterDateEditHelper, TcxFilterDropDownEditHelper)

// ---- assigned values ----

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  // The update is opened before the base copies, so inherited and own flags change as one batch.
  // The scope exit closes it on the early return for a foreign source type too.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::Assign(Source);
  if (!source) return;
  SetDateButtons(source->FDateButtons);
  SetInputKind(source->FInputKind);
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::RestoreDefaults();
  SetDateButtons(false);
  SetInputKind(false);
}

// ---- properties ----

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetCaseInsensitive(true);
  SetImmediateDropDownWhenKeyPressed(false);
  SetPopupSizeable(false);
  // Gives the new object the mask that belongs to its initial Kind and InputKind. From here on the
  // mask is rebuilt when either of them changes, on Assign and on a format change.
  UpdateMask();
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomPopupEditProperties::Assign(Source);
  if (!source) return;
  SetArrowsForYear(source->FArrowsForYear);
  // Clearing the flag first lets the target fall back to its computed default when the source has
  // none assigned. It also defeats the equality test in SetDateButtons, so an assigned source
  // value is taken over together with its flag. InputKind is copied the same way.
  AssignedValues()->SetDateButtons(false);
  if (source->AssignedValues()->DateButtons()) SetDateButtons(source->FDateButtons);
  SetDateOnError(source->FDateOnError);
  AssignedValues()->SetInputKind(false);
  if (source->AssignedValues()->InputKind()) SetInputKind(source->FInputKind);
  SetKind(source->FKind);
  SetSaveTime(source->FSaveTime);
  SetShowTime(source->FShowTime);
  SetWeekNumbers(source->FWeekNumbers);
  SetYearsInMonthList(source->FYearsInMonthList);
  // SetKind returns early when Kind is unchanged, and a source without an assigned InputKind skips
  // SetInputKind. The effective input kind may still have changed through the cleared flag, so the
  // mask is rebuilt in any case.
  UpdateMask();
}

TcxEditClassRef TcxCustomDateEditProperties::GetContainerClass() {
  return {TcxDateEdit::StaticClass(), &TcxDateEdit::New};
}

TcxCustomEditPopupWindowNew TcxCustomDateEditProperties::GetPopupWindowClass() { return &TcxDateEditPopupWindow::New; }

TcxMaskEditCustomModeClass TcxCustomDateEditProperties::GetMaskModeClass(TcxEditMaskKind AMaskKind) {
  // The date version of the standard mode differs in its clear character: a deleted digit of the
  // time part becomes 0 instead of a space.
  if (AMaskKind == emkStandard) return &TcxDateEditMaskStandardMode::New;
  return TcxCustomPopupEditProperties::GetMaskModeClass(AMaskKind);
}

// Setters for plain options that touch neither the mask nor an assigned flag. An equal value
// returns before Changed, so listeners hear of real changes only. Kind, DateButtons and InputKind
// need more steps and are written out below.
#define CX_DATE_SETTER(Name, Type, Field)                   \
  void TcxCustomDateEditProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                             \
    Field = Value;                                          \
    Changed();                                              \
  }
CX_DATE_SETTER(ArrowsForYear, bool, FArrowsForYear)
CX_DATE_SETTER(DateOnError, TDateOnError, FDateOnError)
CX_DATE_SETTER(SaveTime, bool, FSaveTime)
CX_DATE_SETTER(ShowTime, bool, FShowTime)
CX_DATE_SETTER(WeekNumbers, bool, FWeekNumbers)
CX_DATE_SETTER(YearsInMonthList, bool, FYearsInMonthList)
#undef CX_DATE_SETTER

void TcxCustomDateEditProperties::SetKind(TcxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Kind chooses between date and date-time masks and, while InputKind is unassigned, the input
  // kind as well: ckDate gives ikRegExpr, ckDateTime gives ikMask. The mask is renewed before
  // Changed, so listeners already find the matching one.
  UpdateMask();
  Changed();
}

TDateButtons TcxCustomDateEditProperties::DateButtons() {
  if (AssignedValues()->DateButtons()) return FDateButtons;
  // The computed default follows Kind at the moment of the call, so a later change of Kind also
  // changes the buttons until a set is assigned.
  return FKind == ckDateTime ? TDateButtons{btnClear, btnNow} : TDateButtons{btnClear, btnToday};
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // Equality alone is not enough to return: a value that matches the field while the flag is off
  // must still be marked as assigned, or the computed default would go on hiding it.
  if (AssignedValues()->DateButtons() && FDateButtons == Value) return;
  FDateButtons = Value;
  AssignedValues()->SetDateButtons(true);
  Changed();
}

TcxInputKind TcxCustomDateEditProperties::InputKind() {
  // Without a Gregorian calendar the masks are not used at all. This overrides even an assigned
  // kind, which stays in FInputKind and takes effect again under a Gregorian calendar.
  if (!cxDateUtils::IsGregorianCalendar()) return ikStandard;
  if (AssignedValues()->InputKind()) return FInputKind;
  return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (AssignedValues()->InputKind() && FInputKind == Value) return;
  FInputKind = Value;
  AssignedValues()->SetInputKind(true);
  UpdateMask();
  Changed();
}

void TcxCustomDateEditProperties::UpdateMask() {
  // Setting the mask kind and the mask text can lead back here through change handling; the flag
  // cuts such a nested call short.
  if (FUpdatingMask) return;
  TValueScope<bool> guard(FUpdatingMask, true);
  const bool locked = ChangedLocked();
  LockUpdate(true);
  // Puts the lock back to the state found on entry. Locals are destroyed in reverse order, so this
  // runs while FUpdatingMask is still set, and an update caused by unlocking cannot start another
  // round. SetKind and SetInputKind call Changed themselves afterwards.
  auto unlock = ScopeExit([&] { LockUpdate(locked); });
  TcxFormatController* formats = cxFormats::GetFormatController();
  switch (InputKind()) {
    case ikMask:
      SetMaskKind(emkStandard);
      SetEditMask(FKind == ckDateTime ? formats->StandardDateTimeEditMask() : formats->StandardDateEditMask());
      break;
    case ikRegExpr:
      SetMaskKind(emkRegExprEx);
      SetEditMask(FKind == ckDateTime ? formats->RegExprDateTimeEditMask() : formats->RegExprDateEditMask());
      break;
    // Free text has no mask. Only the mask text is cleared; MaskKind keeps its former value, so
    // code that asks for a mask must test InputKind as well.
    case ikStandard: SetEditMask(String()); break;
  }
}

void TcxCustomDateEditProperties::HandleFormatChange() {
  // The masks are built from the format controller's current formats, so they are renewed before
  // the base reacts to the change.
  UpdateMask();
  TcxCustomPopupEditProperties::HandleFormatChange();
}

// Zero means that a bound is not set. With both set they count only when the maximum is above the
// minimum, so a reversed or equal pair switches off both. Minimum 100 with maximum 0 gives true
// for kind 0 and false for kind 1; minimum 100 with maximum 50 gives false for either.
bool TcxCustomDateEditProperties::IsValueBoundSet(Integer ABoundKind) {
  const double minDate = GetMinValue(), maxDate = GetMaxValue();
  if (minDate != 0 && maxDate != 0) return maxDate > minDate;
  return ABoundKind == 0 ? minDate != 0 : maxDate != 0;
}

// Time positions are worked out from the controller's format description and not from the mask
// text. They hold only for a mask derived from that format, so an assigned date-time mask turns
// the special handling of the time part off.
bool TcxCustomDateEditProperties::UsesOwnDateTimeMask() {
  return FKind == ckDateTime && InputKind() == ikMask &&
         !cxFormats::GetFormatController()->AssignedStandardDateTimeEditMask();
}

// Returns the filler for a mask position: a space outside the time part, 0 for hour, minute and
// second digits, and the zero character for the time suffix. EmptyText takes the zero character as
// "keep what the mask put there".
Char TcxCustomDateEditProperties::GetTimeZoneBlank(Integer APosition) {
  TcxTimeEditZoneInfo zone;
  if (!GetTimeZoneInfo(APosition, zone)) return u' ';
  return zone.Kind == tzTimeSuffix ? Char(0) : u'0';
}

// Positions count from 1, while indexes into the text count from 0, hence the i + 1 in the
// callers. A false result means that the position is not in a time item, and AInfo is then not to
// be used.
bool TcxCustomDateEditProperties::GetTimeZoneInfo(Integer APosition, TcxTimeEditZoneInfo& AInfo) {
  if (!UsesOwnDateTimeMask()) return false;
  const TcxDateTimeFormatInfo* info = cxFormats::GetFormatController()->DateTimeFormatInfo();
  TcxDateTimeFormatItemInfo item;
  if (!TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(info, APosition, item)) return false;
  switch (item.Kind) {
    case dtikHour: AInfo.Kind = tzHour; break;
    case dtikMin: AInfo.Kind = tzMin; break;
    case dtikSec: AInfo.Kind = tzSec; break;
    case dtikTimeSuffix: AInfo.Kind = tzTimeSuffix; break;
    default: return false;
  }
  AInfo.Start = item.ItemZoneStart;
  AInfo.Length = item.ItemZoneLength;
  AInfo.TimeSuffixKind = item.TimeSuffixKind;
  // A format with a time suffix runs on a 12-hour clock, one without it on 24 hours.
  AInfo.Use24HourFormat = !info->GetDefinedItems(dtikTimeSuffix);
  return true;
}

// Builds the text that a masked editor shows with nothing entered. Validation and TextToDate
// compare against both variants to recognise an untouched editor, so this result must match what
// PrepareDisplayValue puts into it.
String TcxCustomDateEditProperties::EmptyText(bool AFocusedDateTime) {
  if (InputKind() != ikMask || MaskKind() != emkStandard) return String();
  TcxStandardMask mask;
  mask.Compile(EditMask());
  String text = mask.EmptyString();
  for (Integer i = 0; i < Integer(text.size()); ++i) {
    const Char blank = GetTimeZoneBlank(i + 1);
    TcxTimeEditZoneInfo zone;
    if (GetTimeZoneInfo(i + 1, zone) && blank != 0) text[size_t(i)] = blank;
  }
  if (AFocusedDateTime && UsesOwnDateTimeMask()) {
    // Zero is midnight. Only characters inside time items are copied, so the date part stays
    // blank. Formatting a real midnight, instead of filling in zeros, lets a 12-hour clock show it
    // in its own way. The loop stops at the shorter of the two texts.
    const String midnight = FormatDateTime(cxFormats::GetFormatController()->MaskedDateTimeEditFormat(), 0);
    for (Integer i = 0; i < Integer(text.size()) && i < Integer(midnight.size()); ++i) {
      TcxTimeEditZoneInfo zone;
      if (GetTimeZoneInfo(i + 1, zone)) text[size_t(i)] = midnight[size_t(i)];
    }
  }
  return text;
}

Variant TcxCustomDateEditProperties::TextToDate(const String& AText) {
  // An empty text is Null under any DateOnError setting; only text that was entered and cannot be
  // read may turn into today. Both blank forms are tested because the time part may hold plain
  // fillers or midnight.
  if (AText == EmptyText(false) || AText == EmptyText(true) || Trim(AText).empty()) return Variant::Null();
  TDateTime date = kNoDate;
  if (cxDateUtils::TryTextToDateTime(AText, !UsesRunTimeFormats(), date) && date != kNoDate)
    return Variant::FromDate(date);
  // deNull and deNoChange give the same Null here. They differ only in ValidateDisplayValue, which
  // can keep the old text.
  if (FDateOnError == deToday) return Variant::FromDate(FKind == ckDateTime ? Now() : ::Date());
  return Variant::Null();
}

bool TcxCustomDateEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  // Without a mask there is no pattern to test the text against, so it counts as valid when it
  // parses as a date. The parsed date itself is not needed here.
  if (InputKind() == ikStandard) {
    TDateTime date = 0;
    return cxDateUtils::TryParseDateText(VarToStr(ADisplayValue), date);
  }
  return TcxCustomPopupEditProperties::IsDisplayValueValid(ADisplayValue, AEditFocused);
}

bool TcxCustomDateEditProperties::IsEditValueValid(Variant& EditValue, bool) {
  // Null, dates and numbers pass without a range test; the bounds are applied later, in
  // ValidateDisplayValue.
  if (IsNullish(EditValue) || VarIsType(EditValue, varDate) || cxVariants::HasNumericType(EditValue)) return true;
  if (!VarIsStr(EditValue)) return false;
  // An empty string is valid, but one made of spaces is not: it reaches TextToDate, comes back as
  // Null and gives false.
  if (EditValue.AsString().empty()) return true;
  try {
    const Variant date = TextToDate(EditValue.AsString());
    return !IsNullish(date) && date.AsDateTime() != kNoDate;
  } catch (const Exception&) {
    return false;
  }
}

void TcxCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AEditFocused) {
  const bool dateTime = FKind == ckDateTime;
  // A focused editor receives the blank mask text, so there are positions to type into; an
  // unfocused one shows nothing. Null has to be tested first, because the second half reads the
  // value as a number.
  if (IsNullish(AEditValue) || (!VarIsStr(AEditValue) && AEditValue.AsDouble() == kNoDate)) {
    DisplayValue = Variant(AEditFocused ? EmptyText(dateTime) : String());
    return;
  }
  const String convertError = cxEditConsts::ResolveString(cxSEditDateConvertError);
  TDateTime value = 0;
  if (VarIsStr(AEditValue)) {
    if (AEditValue.AsString().empty()) {
      DisplayValue = Variant(AEditFocused ? EmptyText(dateTime) : String());
      return;
    }
    const Variant date = TextToDate(AEditValue.AsString());
    // TextToDate also returns Null for blank mask text, so such a string raises the conversion
    // error here; only the truly empty string was let through above.
    if (IsNullish(date) || date.AsDateTime() == kNoDate) throw EConvertError(convertError);
    value = date.AsDateTime();
  } else if (VarIsType(AEditValue, varDate) || cxVariants::HasNumericType(AEditValue)) {
    value = AEditValue.AsDateTime();
  } else {
    throw EConvertError(convertError);
  }
  const TcxInputKind kind = InputKind();
  // While editing, a date-time keeps its time when it has one or when the mask has positions to
  // fill. A plain date keeps it only as free text with ShowTime on, since the date masks have no
  // room for it. For example, 45000.5 focused under ckDate and ikRegExpr is cut to 45000. Outside
  // editing, Kind or ShowTime decides.
  bool keepTime;
  if (AEditFocused)
    keepTime =
        dateTime ? (HasTimePart(value) || kind == ikMask) : (FShowTime && HasTimePart(value) && kind == ikStandard);
  else
    keepTime = dateTime || FShowTime;
  if (!keepTime) value = std::trunc(value);
  String text;
  if (AEditFocused)
    cxDateUtils::FormatDateForEdit(kind == ikMask, dateTime && keepTime, true, text, value);
  else
    cxDateUtils::DateToDisplayText(true, text, value);
  DisplayValue = Variant(TrimRight(text));
}

// Turns the typed text into the value to store. The text is parsed, then a handler or DateOnError
// deals with a failure, then bounds and kept time are applied. On success ADisplayValue leaves as
// a date or Null instead of text, which is how UpdateDisplayValue knows to store it directly. On
// failure with an editor present it goes back to the current display text.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  AErrorText = cxEditConsts::ResolveString(cxSDateError);
  AError = false;
  TDateTime date = kNoDate;
  String text = VarToStr(ADisplayValue);
  const bool empty = text == EmptyText(false) || text == EmptyText(true) || Trim(text).empty();
  try {
    // Empty text is no error: the date simply stays at the null date and the editor is emptied
    // further down.
    if (!empty && !cxDateUtils::TryParseDateText(text, date)) AError = true;
    TcxCustomEditProperties* own = AEdit ? AEdit->Properties() : this;
    TcxEditRepositoryItem* item = AEdit ? AEdit->RepositoryItem() : nullptr;
    // A handler may sit on the editor's own properties or on those of its repository item. When
    // there is one, it decides about bad text and DateOnError is not consulted.
    const bool handler =
        static_cast<bool>(own->OnValidate()) || (item && static_cast<bool>(item->Properties()->OnValidate()));
    if (handler) {
      // The handler gets a readable date in the editor's normal edit format, however it was typed;
      // unreadable text reaches it unchanged.
      if (!AError && date != kNoDate) {
        String editText;
        cxDateUtils::FormatDateForEdit(InputKind() == ikMask, FKind == ckDateTime, true, editText, date);
        ADisplayValue = Variant(TrimRight(editText));
      }
      TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
      if (!AError) {
        // The handler may have replaced the text, so the date parsed before the call no longer
        // counts and is read again.
        text = VarToStr(ADisplayValue);
        date = kNoDate;
        if (!(text == EmptyText(false) || text == EmptyText(true) || Trim(text).empty()))
          cxDateUtils::TryParseDateText(text, date);
      }
    } else if (AError) {
      // deToday and deNull both clear the error but go on differently: today still has to pass the
      // bounds below, while the null date falls through to the emptying at the end. deNoChange
      // leaves the error set, so the previous text is restored.
      switch (FDateOnError) {
        case deToday:
          date = FKind == ckDateTime ? Now() : ::Date();
          AError = false;
          break;
        case deNull:
          date = kNoDate;
          AError = false;
          break;
        case deNoChange: break;
      }
    }
  } catch (const Exception&) {
    AError = true;
  }
  if (AError) {
    if (AEdit) ADisplayValue = Variant(AEdit->GetCurrentDisplayText());
    return;
  }
  text = VarToStr(ADisplayValue);
  const bool emptyNow = text == EmptyText(false) || text == EmptyText(true) || Trim(text).empty();
  if (date != kNoDate && !(emptyNow && FDateOnError != deToday)) {
    // The test comes after DateOnError, so a today supplied by deToday is refused as well when it
    // lies outside the range.
    CheckValueBounds(Variant::FromDate(date), AErrorText, AError, nullptr);
    if (AError) {
      if (AEdit) ADisplayValue = Variant(AEdit->GetCurrentDisplayText());
      return;
    }
    // A plain date editor hides the time of day but can carry it along. A typed time wins and is
    // remembered. Otherwise the kept one is added when SaveTime is on, so 45000 with a kept 0.25
    // becomes 45000.25. With SaveTime off the kept time is dropped.
    if (FKind == ckDate && edit) {
      if (HasTimePart(date))
        edit->SetSavedTime(cxCalendar::TimeOf(date));
      else if (FSaveTime)
        date = cxCalendar::CombineDateTime(date, edit->SavedTime());
      else
        edit->SetSavedTime(0);
    }
    ADisplayValue = Variant::FromDate(date);
    return;
  }
  // Nothing left: the editor empties, unless a kept time of day stands alone.
  if (edit && FKind == ckDate && FSaveTime && edit->SavedTime() != 0 && emptyNow) {
    // The day part is zero, so 0.75 here means 18:00 and nothing else. Unreadable text that deNull
    // let through is not empty, so it misses this branch and loses the kept time below.
    ADisplayValue = Variant::FromDate(edit->SavedTime());
    return;
  }
  if (edit) edit->SetSavedTime(0);
  ADisplayValue = Variant::Null();
}

// ---- the popup window and the mask mode ----

TcxDateEditPopupWindow::TcxDateEditPopupWindow(TcxCustomDropDownEdit* AEdit) : TcxPopupEditPopupWindow(AEdit) {
  // Lets the window see key presses before the calendar or its time editor does; KeyDown below
  // depends on it.
  SetKeyPreview(true);
}

void TcxDateEditPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(Edit());
  // A Key of zero means that the base has already used the key.
  if (!edit || Key == 0) return;
  bool pass = false;
  if (Key == VK_ESCAPE) {
    TWinControl* active = ActiveControl();
    // Escape goes to the editor when a button has the focus, or when the time editor has it and
    // was not changed since it was entered. A changed time editor keeps the key for itself.
    if (dynamic_cast<TcxButton*>(active)) {
      pass = true;
    } else if (edit->Calendar()) {
      TcxTimeEdit* time = edit->Calendar()->TimeEdit();
      // The focus may lie in a child control of the time editor, so containment counts as well as
      // identity.
      const bool inTime = active == time || (active && time->ContainsControl(active));
      pass = inTime && !time->ModifiedAfterEnter();
    }
  } else if ((Key == VK_UP || Key == VK_DOWN) && Shift == TShiftState{ssAlt}) {
    // Alt+F4 is left out, as it belongs to the system; F4 alone and Alt with an arrow key are
    // handed on to the editor.
    pass = true;
  } else if (Key == VK_F4 && !Shift.Contains(ssAlt)) {
    pass = true;
  }
  if (pass) edit->PassKeyDown(Key, Shift);
}

Char TcxDateEditMaskStandardMode::GetClearChar(Integer APosition) {
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(GetEffectiveProperties());
  return properties ? properties->GetTimeZoneBlank(APosition) : u' ';
}

// ---- the editor ----

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDateEdit(AOwner, AIsInplace, DropDownClassRefs(TcxCustomDateEditProperties::StaticClass())) {}

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeDateEdit();
}

void TcxCustomDateEdit::InitializeDateEdit() {
  // With csSetCaption on, the text would follow the component's name, and a new editor would show
  // that name instead of a date.
  SetControlStyle(ControlStyle() - csSetCaption);
  FDateDropDown = kNoDate;
  // The window was made by the base's construction: the calendar works
  // inside the program's own message loop.
  if (PopupWindow()) PopupWindow()->SetModalMode(false);
}

TcxCustomDateEdit::~TcxCustomDateEdit() {
  // The calendar was created with this editor as its owner and can still exist while the base
  // classes are torn down. Its events and its link back are cut here, so it cannot call into a
  // half-destroyed editor.
  if (FCalendar) {
    FCalendar->SetOnDateTimeChanged(nullptr);
    FCalendar->SetOnHidePopup(nullptr);
    FCalendar->SetEdit(nullptr);
  }
}

TDateTime TcxCustomDateEdit::WithSavedTime(TDateTime ADate, TDateTime ATime) {
  return cxCalendar::CombineDateTime(ADate, ATime);
}

TDateTime TcxCustomDateEdit::GetDate() { return VariantDate(EditValue(), ActiveProperties()); }

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == kNoDate) {
    SetInternalEditValue(Variant::Null());
    return;
  }
  // A value without a time takes over the kept one, so setting 45000 with 0.25 kept stores
  // 45000.25. An explicit midnight looks the same as no time and is treated likewise.
  if (ActiveProperties()->Kind() == ckDate && ActiveProperties()->SaveTime() && !HasTimePart(Value))
    Value = WithSavedTime(Value, FSavedTime);
  SetInternalEditValue(Variant::FromDate(Value));
}

TDateTime TcxCustomDateEdit::CurrentDate() {
  // While text is being typed and is not yet validated, the stored value lags behind, so the text
  // on screen is converted instead. This lets the drop-down open on the date just typed.
  if (InternalFocused() && ModifiedAfterEnter() && !IsEditValidated()) {
    Variant value;
    PrepareEditValue(Variant(GetCurrentDisplayText()), value, true);
    return IsNullish(value) ? kNoDate : value.AsDateTime();
  }
  return Date();
}

void TcxCustomDateEdit::Clear() { SetDate(kNoDate); }

void TcxCustomDateEdit::DateToDisplayText(Variant& ADisplayValue, TDateTime ADate) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  properties->PrepareDisplayValue(ADate == kNoDate ? Variant::Null() : Variant::FromDate(ADate), ADisplayValue,
                                  InternalFocused());
  // Free text is read back when the edit ends, so the text shown has to parse to the same day. If
  // it does not, the fixed edit format replaces it. Only the day is compared, since the time may
  // have been left out on purpose.
  if (properties->InputKind() != ikStandard || ADate == kNoDate) return;
  TDateTime back = kNoDate;
  if (cxDateUtils::TryTextToDateTime(VarToStr(ADisplayValue), !UsesRunTimeFormats(), back) &&
      std::trunc(back) == std::trunc(ADate))
    return;
  String text;
  cxDateUtils::FormatDateForEdit(false, properties->Kind() == ckDateTime, true, text, ADate);
  ADisplayValue = Variant(TrimRight(text));
}

void TcxCustomDateEdit::StoreEditValue(const Variant& Value) {
  // Whatever is stored sets the kept time, so it follows the value and not only the typing. The
  // destroying test comes first, so the properties are not touched during destruction.
  if (!ComponentState().Contains(csDestroying) && ActiveProperties()->Kind() == ckDate) {
    // Starting from zero makes Null, unreadable text and SaveTime switched off all end without a
    // kept time.
    FSavedTime = 0;
    if (ActiveProperties()->SaveTime()) {
      try {
        TDateTime date = kNoDate;
        if (VarIsStr(Value)) {
          // The text is parsed directly, without TextToDate, so the substitute that deToday
          // supplies plays no part in the kept time.
          if (cxDateUtils::TryTextToDateTime(Value.AsString(), !UsesRunTimeFormats(), date) && date != kNoDate)
            FSavedTime = cxCalendar::TimeOf(date);
        } else if (VarIsType(Value, varDate) || cxVariants::HasNumericType(Value)) {
          date = Value.AsDateTime();
          if (date != kNoDate) FSavedTime = cxCalendar::TimeOf(date);
        }
      } catch (const Exception&) {
        FSavedTime = 0;
      }
    }
  }
  TcxCustomPopupEdit::StoreEditValue(Value);
}

void TcxCustomDateEdit::UpdateDisplayValue(const Variant& ADisplayValue) {
  // Text means that validation failed or did not convert it, and goes the ordinary way. A date or
  // Null comes from a successful ValidateDisplayValue and is stored as the value.
  if (VarIsStr(ADisplayValue)) {
    TcxCustomPopupEdit::UpdateDisplayValue(ADisplayValue);
    return;
  }
  // Storing reports a cleared value itself, once, when it was not Null.
  SetInternalEditValue(ADisplayValue);
}

void TcxCustomDateEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  EditValue = properties->TextToDate(VarToStr(ADisplayValue));
  if (IsNullish(EditValue)) return;
  TDateTime date = EditValue.AsDateTime();
  if (properties->Kind() == ckDate && properties->SaveTime()) date = WithSavedTime(date, FSavedTime);
  // With run-time formats the value is a plain number instead of a date variant. VariantDate and
  // StoreEditValue accept both types.
  EditValue = UsesRunTimeFormats() ? Variant(date) : Variant::FromDate(date);
}

Variant TcxCustomDateEdit::ConvertDisplayTextToValue() {
  Variant value;
  PrepareEditValue(Variant(GetCurrentDisplayText()), value, true);
  return value;
}

bool TcxCustomDateEdit::UsesMaskNow() { return InternalFocused() || IsEditValidating(); }

bool TcxCustomDateEdit::IsCharValidAt(Char& AChar, Integer APosition) {
  TcxTimeEditZoneInfo zone;
  // Positions outside the time items are not judged here; the mask itself filters them.
  if (!ActiveProperties()->GetTimeZoneInfo(APosition, zone)) return true;
  // The time part types as the time editor does.
  const cxTimeEdit::TTypedTimeChar typed = cxTimeEdit::TypeTimeChar(AChar, zone, APosition, GetCurrentDisplayText());
  if (!typed.Rewrite) return typed.Accept;
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return typed.Accept;
  // The selection is read before the text is replaced, because setting the text can move it.
  const Integer selStart = inner->GetSelStart(), selLength = inner->GetSelLength();
  inner->SetEditValue(Variant(typed.Text));
  // The mask mode holds its own copy of the text and has to receive the new one too, or the next
  // key would work on the old text.
  PassTextToMode(typed.Text);
  if (typed.Caret >= 0) {
    inner->SetSelStart(typed.Caret);
    // One character is selected ahead of the caret so that the next key overwrites it. In a text
    // of 16 characters, caret 11 selects one and caret 16, at the end, selects none.
    inner->SetSelLength(typed.Caret < Integer(typed.Text.size()) ? 1 : 0);
  } else {
    inner->SetSelStart(selStart);
    inner->SetSelLength(selLength);
  }
  return typed.Accept;
}

// Moves a stored date outside the range to the nearer bound. An empty editor stays empty, and a
// date within range is not stored again.
void TcxCustomDateEdit::EnforceValueBounds() {
  TcxCustomDateEditProperties* properties = ActiveProperties();
  const TDateTime date = Date();
  if (date == kNoDate) return;
  TDateTime bounded = date;
  if (properties->IsValueBoundSet(0) && date < properties->MinDate())
    bounded = properties->MinDate();
  else if (properties->IsValueBoundSet(1) && date > properties->MaxDate())
    bounded = properties->MaxDate();
  if (bounded == date) return;
  const bool saved = FKeyboardAction;
  // Marks the correction as a keyboard action when the user had changed the value. The previous
  // mark comes back at scope exit, even if storing throws.
  FKeyboardAction = ModifiedAfterEnter();
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  SetInternalEditValue(Variant::FromDate(bounded));
}

// ---- the drop-down ----

void TcxCustomDateEdit::CreateCalendar() {
  TClass cls = GetCalendarClass();
  // The class can be replaced by a descendant editor, so its ancestry and its creator are checked
  // before the unchecked cast below.
  if (!cls || !cls->InheritsFrom(TcxPopupCalendar::StaticClass()) || !cls->Create)
    throw EInvalidCast(u"Invalid class typecast");
  FCalendar = static_cast<TcxPopupCalendar*>(cls->Create(this));
  FCalendar->SetEdit(this);
  FCalendar->SetVisible(false);
  if (PopupWindow()) FCalendar->SetParent(PopupWindow());
  FCalendar->SetOnHidePopup(TcxEditClosePopupReasonEvent(this, &TcxCustomDateEdit::HandleCalendarHidePopup));
  FCalendar->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
}

void TcxCustomDateEdit::HandleCalendarHidePopup(TcxControl*, TcxEditCloseUpReason AReason) { CloseUp(AReason); }

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // Covers windows made later. The one made during base construction is handled in
  // InitializeDateEdit, because a call from a base constructor does not reach this override.
  PopupWindow()->SetModalMode(false);
}

void TcxCustomDateEdit::OpenPopup() {
  // The calendar is made at the first opening, so editors that are never dropped down do without
  // one. The lock below keeps setting the popup control from being reported as a change of the
  // properties.
  if (!FCalendar) CreateCalendar();
  ActiveProperties()->LockUpdate(true);
  ActiveProperties()->SetPopupControl(FCalendar);
  ActiveProperties()->LockUpdate(false);
  TcxCustomPopupEdit::OpenPopup();
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* properties = ActiveProperties();
  TcxPopupCalendar* calendar = FCalendar;
  calendar->HandleNeeded();
  calendar->SetColor(Style()->Color());
  calendar->SetFlat(PopupControlsLookAndFeel()->Kind() != lfStandard);
  calendar->SetCalendarButtons(properties->DateButtons());
  // Filling in the dates below would otherwise look like a choice by the user and write back into
  // the editor. The handler is attached again once the dates are set.
  calendar->SetOnDateTimeChanged(nullptr);
  FDateDropDown = CurrentDate();
  // An empty editor opens on today, but FDateDropDown keeps the null date, so a later choice gets
  // no time of day from the moment of opening.
  const TDateTime shown = FDateDropDown == kNoDate ? ::Date() : FDateDropDown;
  if (properties->Kind() == ckDateTime) calendar->TimeEdit()->SetTime(cxCalendar::TimeOf(shown));
  calendar->SetFirstDate(std::trunc(shown));
  calendar->SetSelectDate(std::trunc(shown));
  calendar->Font()->Assign(Style()->GetVisibleFont());
  calendar->Font()->SetColor(clBtnText);
  calendar->CalculateLayout();
  calendar->SetOnDateTimeChanged(TNotifyEvent(this, &TcxCustomDateEdit::HandleCalendarDateTimeChanged));
  calendar->SetArrowsForYear(properties->ArrowsForYear());
  calendar->SetKind(properties->Kind());
  const TcxDateTimeFormatInfo* info = cxFormats::GetFormatController()->DateTimeFormatInfo();
  TcxTimeEditTimeFormat format = tfHourMinSec;
  // The finest part in the date-time format decides what the time editor shows: seconds first,
  // then minutes, then hours. A format with none of them keeps the full form.
  if (info->GetDefinedItems(dtikSec))
    format = tfHourMinSec;
  else if (info->GetDefinedItems(dtikMin))
    format = tfHourMin;
  else if (info->GetDefinedItems(dtikHour))
    format = tfHour;
  calendar->SetTimeFormat(format);
  bool use24 = true;
  for (Integer i = 0; i < info->ItemCount(); ++i)
    if (info->GetItems(i).Kind == dtikHour) use24 = info->GetItems(i).Data.rfind(u"24", 0) == 0;
  calendar->SetUse24HourFormat(use24);
  calendar->SetWeekNumbers(properties->WeekNumbers());
  calendar->SetYearsInMonthList(properties->YearsInMonthList());
}

void TcxCustomDateEdit::PositionPopupWindow() {
  TcxCustomPopupEdit::PositionPopupWindow();
  if (FCalendar) FCalendar->SetSkinPainter(Style()->LookAndFeel()->SkinPainter());
}

void TcxCustomDateEdit::HandlePopupClosed(TObject* Sender) {
  TcxCustomPopupEdit::HandlePopupClosed(Sender);
  if (FCalendar) FCalendar->UpdateHotTrack();
}

void TcxCustomDateEdit::HandlePopupShowed(TObject* Sender) {
  TcxCustomPopupEdit::HandlePopupShowed(Sender);
  if (!FCalendar) return;
  FCalendar->CalculateLayout();
  FCalendar->UpdateHotTrack();
}

void TcxCustomDateEdit::HandleCalendarDateTimeChanged(TObject*) {
  // Picking in the calendar counts as accepting, even when the steps below find nothing to change.
  FCloseUpReason = crEnter;
  TcxCustomDateEditProperties* properties = ActiveProperties();
  TDateTime date = FCalendar->SelectDate();
  if (date != kNoDate) {
    if (properties->Kind() == ckDateTime)
      date = cxCalendar::CombineDateTime(date, FCalendar->TimeEdit()->Time());
    else if (properties->SaveTime())
      date = cxCalendar::CombineDateTime(date, FDateDropDown == kNoDate ? 0 : cxCalendar::TimeOf(FDateDropDown));
  }
  Variant display;
  DateToDisplayText(display, date);
  // Picking the date already shown starts no edit, so the editor is not marked as modified.
  if (date == Date() && VarToStr(display) == GetCurrentDisplayText()) return;
  // The edit may be refused, and then the value and the text stay as they are.
  if (!DoEditing()) return;
  // Change events are held back until the value, the modified mark and the inner text agree; the
  // scope exit releases them.
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  if (date == kNoDate) {
    FSavedTime = 0;
    SetInternalEditValue(Variant::Null());
  } else {
    SetInternalEditValue(Variant::FromDate(date));
  }
  SetModifiedAfterEnter(true);
  if (IcxCustomInnerEdit* inner = InnerEdit()) {
    inner->SetEditValue(Variant(InternalFocused() ? VarToStr(display) : VarToStr(display)));
    inner->SelectAll();
  }
}

TcxDateEdit::TcxDateEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDateEdit(AOwner, AIsInplace, DropDownClassRefs(TcxDateEditProperties::StaticClass())) {}

// ---- filter rows ----

TcxCustomFilterEditHelperClass TcxFilterDateEditHelper::Class() {
  // One shared instance, made at first use, serves the filter rows; the pointer stays valid for
  // the life of the program and must not be freed by the caller.
  static const TcxFilterDateEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterDateEditHelper::GetFilterEditClass() const {
  return {TcxDateEdit::StaticClass(), &TcxDateEdit::New};
}

TcxFilterControlOperators TcxFilterDateEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               TcxValueTypeClass,
                                                                               bool AExtendedSet) const {
  TcxFilterControlOperators result = ComparisonFilterOperators(AExtendedSet);
  if (!AExtendedSet) return result;
  // Adds the relative-date conditions by walking the enumeration, so they must stay contiguous
  // from fcoYesterday to fcoInFuture. An operator inserted between them is offered as well.
  for (Integer op = fcoYesterday; op <= fcoInFuture; ++op) result += TcxFilterControlOperator(op);
  return result;
}

void TcxFilterDateEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  TcxFilterDropDownEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomDateEditProperties*>(AProperties);
  if (!properties) return;
  // Set after the base call, so these values win over what it has done. Unreadable text empties
  // the condition instead of blocking the row, and the assigned input kind no longer depends on
  // Kind.
  properties->SetDateButtons(TDateButtons{btnClear, btnToday});
  properties->SetDateOnError(deNull);
  properties->SetInputKind(ikRegExpr);
  properties->SetSaveTime(true);
}

// ---- the unit ----

namespace cxCalendar {

namespace {

void StartCalendarUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxDateEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryDateItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxDateEditProperties::StaticClass(),
                                                             TcxFilterDateEditHelper::Class());
  RegisterClass(TcxDateEdit::StaticClass());
}

// Undoes the three registrations of StartCalendarUnit; a registration added there needs its
// counterpart here.
void StopCalendarUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxDateEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxDateEditProperties::StaticClass(),
                                                               TcxFilterDateEditHelper::Class());
  UnRegisterClass(TcxDateEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The units that this one builds on are registered ahead of it: the time editor and the buttons
  // inside the calendar, and the drop-down base.
  cxTimeEdit::RegisterUnit();
  cxButtons::RegisterUnit();
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxCalendar", &StartCalendarUnit, &StopCalendarUnit);
}

}  // namespace cxCalendar
