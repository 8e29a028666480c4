// The currency editor: the amount's text rules (decimals, separators,
// Null text), its display in the currency format and its bounds.

#include "ui/controls/cxCurrencyEdit.h"
#include "ui/editors/cxEditPublished.h"

#include <cmath>

#include "core/Classes.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace cxCurrencyEditUnit {

// DecimalPlaces() falls back to the locale's currency decimals, so its result cannot show whether
// a number was chosen. The assigned flag can, and it alone decides whether the form holds the
// property.
bool DecimalPlacesStored(TObject* AProperties) {
  return static_cast<TcxCustomCurrencyEditProperties*>(AProperties)->IsDecimalPlacesStored();
}

// The display format the locale gives by default is not the form's: only an
// assigned one is written, so a form read under another locale shows its own.
bool CurrencyValuesDisplayFormatStored(TObject* AValues) {
  return static_cast<TcxCurrencyEditPropertiesValues*>(AValues)->IsDisplayFormatStored();
}
bool CurrencyDisplayFormatStored(TObject* AProperties) {
  return static_cast<TcxCustomCurrencyEditProperties*>(AProperties)->IsDisplayFormatStored();
}

constexpr TPropInfo CurrencyValuesProps[] = {
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, DecimalPlaces, false),
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, DisplayFormat, false).WithStored(&CurrencyValuesDisplayFormatStored),
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, EditFormat, false),
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, MaxValue, false),
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, MinValue, false),
    QV_PROP_BOOL(TcxCurrencyEditPropertiesValues, ReadOnly, false),
};

// DecimalPlaces carries no fixed default because its unassigned value varies with the locale; the
// stored function looks at the assigned flag instead.
constexpr TPropInfo CurrencyPropertiesProps[] = {
    QV_PROP_CLASS(TcxCurrencyEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxCurrencyEditProperties, AssignedValues, TcxCurrencyEditPropertiesValues),
    QV_PROP_BOOL(TcxCurrencyEditProperties, AutoSelect, true),
    QV_PROP_INT(TcxCurrencyEditProperties, ClearKey, 0),
    QV_PROP_INT(TcxCurrencyEditProperties, DecimalPlaces, 0).NoDefault().WithStored(&DecimalPlacesStored),
    QV_PROP_STR(TcxCurrencyEditProperties, DisplayFormat).WithStored(&CurrencyDisplayFormatStored),
    QV_PROP_ENUM(TcxCurrencyEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_STR(TcxCurrencyEditProperties, EditFormat),
    QV_PROP_BOOL(TcxCurrencyEditProperties, HideSelection, true),
    QV_PROP_INT(TcxCurrencyEditProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_FLOAT(TcxCurrencyEditProperties, MaxValue, ftDouble),
    QV_PROP_FLOAT(TcxCurrencyEditProperties, MinValue, ftDouble),
    QV_PROP_BOOL(TcxCurrencyEditProperties, Nullable, true),
    QV_PROP_STR(TcxCurrencyEditProperties, Nullstring),
    QV_PROP_INT(TcxCurrencyEditProperties, PasswordChar, 0),
    QV_PROP_BOOL(TcxCurrencyEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxCurrencyEditProperties, UseDisplayFormatWhenEditing, false),
    QV_PROP_BOOL(TcxCurrencyEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxCurrencyEditProperties, UseThousandSeparator, false),
    QV_PROP_BOOL(TcxCurrencyEditProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxCurrencyEditProperties, OnChange),
    QV_PROP_EVENT(TcxCurrencyEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxCurrencyEditProperties, OnValidate),
};

const TPropInfo CurrencyEditProps[] = {
    QV_PROP_ENUM(TcxCurrencyEdit, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_VARIANT(TcxCurrencyEdit, EditValue),
    QV_PROP_BOOL(TcxCurrencyEdit, ParentBiDiMode, true),
    QV_PROP_CLASS_RO(TcxCurrencyEdit, Properties, TcxCurrencyEditProperties),
    QV_PROP_STR(TcxCurrencyEdit, TextHint),
    QV_PROP_FLOAT(TcxCurrencyEdit, Value, ftDouble),
    QV_EDIT_TEXT_PROPS(TcxCurrencyEdit),
    QV_EDIT_CONTROL_PROPS(TcxCurrencyEdit),
};

// An empty string does not count here, so PrepareDisplayValue tests for it separately.
bool IsNullOrEmpty(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Judges a character by itself, not by its place: a second sign passes here and fails later in
// IsTextAcceptable. The thousand separator is left out because it is allowed only with
// UseThousandSeparator, which IsValidInputChar checks.
bool IsNumericChar(Char C) {
  return (C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'e' || C == u'E' ||
         C == FormatSettings().DecimalSeparator;
}

}  // namespace cxCurrencyEditUnit

using namespace cxCurrencyEditUnit;

QV_CLASS_IMPL_PUBLISHED(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues, CurrencyValuesProps)
QV_CLASS_IMPL(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties, CurrencyPropertiesProps)
QV_CLASS_IMPL(TcxCustomCurrencyEdit, TcxCustomTextEdit)
QV_CLASS_IMPL_PUBLISHED(TcxCurrencyEdit, TcxCustomCurrencyEdit, CurrencyEditProps)
QV_CLASS_IMPL(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)

// ---- assigned values ----

void TcxCurrencyEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCurrencyEditPropertiesValues*>(Source);
  // The guard calls EndUpdate on each way out, also when the base Assign throws, so the two calls
  // stay paired.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::Assign(Source);
  // Only the flag is copied. The number belongs to the properties object, whose own Assign copies
  // it.
  if (source) SetDecimalPlaces(source->FDecimalPlaces);
}

void TcxCurrencyEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::RestoreDefaults();
  // With the flag cleared DecimalPlaces() follows the locale again. The old number stays in
  // FDecimalPlaces but is not read until the flag returns.
  SetDecimalPlaces(false);
}

// ---- properties ----

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Must agree with the default of true in the published table: a form leaves a default value out,
  // and reading it back relies on the constructor having set it.
  SetValidateOnEnter(true);
}

// A source of another kind gets only what the base class can copy; the currency settings then stay
// as they are.
void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomTextEditProperties::Assign(Source);
  if (!source) return;
  // Clearing the flag first lets an unassigned source win: a target set to 3 decimals returns to
  // the locale's number. It also gets the next call past the early return in SetDecimalPlaces,
  // which applies only while the flag is set.
  AssignedValues()->SetDecimalPlaces(false);
  if (source->AssignedValues()->DecimalPlaces()) SetDecimalPlaces(source->FDecimalPlaces);
  SetNullable(source->FNullable);
  SetNullstring(source->FNullstring);
  SetUseThousandSeparator(source->FUseThousandSeparator);
}

TcxEditClassRef TcxCustomCurrencyEditProperties::GetContainerClass() {
  return {TcxCurrencyEdit::StaticClass(), &TcxCurrencyEdit::New};
}

String TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat() {
  return cxFormats::GetFormatController()->CurrencyFormat();
}

// The format settings are read at each call, so an unassigned value follows a change of locale
// settings without being told.
Integer TcxCustomCurrencyEditProperties::DecimalPlaces() {
  return AssignedValues()->DecimalPlaces() ? FDecimalPlaces : Integer(FormatSettings().CurrencyDecimals);
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(Integer Value) {
  // The flag has to be part of this test. A new object already holds 0, so comparing the number
  // alone would ignore a request for 0 decimals and leave the locale's 2, say, in force.
  if (AssignedValues()->DecimalPlaces() && FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  AssignedValues()->SetDecimalPlaces(true);
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (FNullable == Value) return;
  FNullable = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullstring(const String& Value) {
  if (FNullstring == Value) return;
  FNullstring = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

// An unfocused editor takes its text when the provider has an OnGetText handler, since that
// handler decides what is shown. While focused, or without a provider, the value is used.
TcxDataEditValueSource TcxCustomCurrencyEditProperties::GetEditValueSource(bool AEditFocused) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return !AEditFocused && provider && provider->IsOnGetTextAssigned() ? evsText : evsValue;
}

bool TcxCustomCurrencyEditProperties::UsesEditFormatting(TcxCustomEdit* AEdit) {
  bool currency = false, onGetText = false;
  String format;
  // Fills all three variables; the currency flag is not needed for the answer. AEdit may be null,
  // as when IsDisplayValueValid asks.
  GetEffectiveEditFormat(currency, onGetText, format, AEdit);
  return !format.empty() || onGetText;
}

bool TcxCustomCurrencyEditProperties::IsTextAcceptable(const String& AText) {
  const Char decimal = FormatSettings().DecimalSeparator;
  const size_t point = AText.find(decimal);
  if (point != String::npos) {
    // Decimals run from the separator to the exponent mark or the end of the text. With a point as
    // separator and a limit of 2, 1.25e3 has its point at 1 and its e at 4, which makes 2 decimals
    // and passes, while 1.255 has 3 and is refused.
    size_t end = AText.find_first_of(u"eE", point + 1);
    if (end == String::npos) end = AText.size();
    if (Integer(end - point - 1) > DecimalPlaces()) return false;
  }
  double value = 0;
  return cxCurrencyEdit::TextToCurrencyValue(AText, value);
}

bool TcxCustomCurrencyEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  // Text shown by an unfocused editor, or shaped by an edit format, need not read as a plain
  // number, so it is accepted unchecked.
  if (!AEditFocused || UsesEditFormatting()) return true;
  const String text = Trim(VarToStr(ADisplayValue));
  double value = 0;
  if (!cxCurrencyEdit::TextToCurrencyValue(text, value)) return false;
  // The trimmed text replaces the display value only on success; a refused one is left as it came.
  // Empty text is valid here, because the conversion reads it as 0.
  ADisplayValue = Variant(text);
  return true;
}

void TcxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                          bool AEditFocused) {
  // A value with no amount has three looks: an empty text to type into while focused, Nullstring
  // when unfocused and nullable, and otherwise a zero in the display format.
  if (IsNullOrEmpty(AEditValue) || (VarIsStr(AEditValue) && AEditValue.AsString().empty())) {
    if (AEditFocused)
      DisplayValue = Variant(String());
    else if (FNullable)
      DisplayValue = Variant(FNullstring);
    else
      DisplayValue = Variant(FormatFloat(GetDisplayFormat(), 0, FormatSettings()));
    return;
  }
  // A text that is no amount fails as a conversion would.
  double number = 0;
  // The parsed number is dropped, since this only tests whether the text can be read; the base
  // class gets the original value. A text such as abc shows as itself when unfocused and as empty
  // when focused.
  if (VarIsStr(AEditValue) && !cxCurrencyEdit::TextToCurrencyValue(AEditValue.AsString(), number)) {
    DisplayValue = Variant(AEditFocused ? String() : AEditValue.AsString());
    return;
  }
  // Values that are not strings can still fail to convert in the base class. Both conversion
  // errors get the same fallback as an unreadable text; other exceptions pass through.
  try {
    TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  } catch (const EConvertError&) {
    DisplayValue = Variant(AEditFocused ? String() : VarToStr(AEditValue));
  } catch (const EVariantError&) {
    DisplayValue = Variant(AEditFocused ? String() : VarToStr(AEditValue));
  }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                           TcxCustomEdit* AEdit) {
  double value = 0;
  // AError is only ever raised here, not cleared, so an error the caller already found survives.
  // The base class runs in either case, after this test.
  if (!cxCurrencyEdit::TextToCurrencyValue(Trim(VarToStr(ADisplayValue)), value)) AError = true;
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---- the editor ----

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCurrencyEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomCurrencyEditProperties::StaticClass())) {}

// Takes the class references from the caller so that a descendant can name its own properties
// class, as TcxCurrencyEdit does.
TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomTextEdit(AOwner, AIsInplace, AClassRefs) {
  // In the VCL this style lets a control's name become its text, and a name is no amount.
  SetControlStyle(ControlStyle() - csSetCaption);
}

double TcxCustomCurrencyEdit::Value() {
  // Text typed but not yet validated has not reached EditValue, so the amount is taken from the
  // text on screen.
  if (InternalFocused() && ModifiedAfterEnter() && !IsEditValidated()) {
    const Variant value = ConvertDisplayTextToValue();
    // A cleared nullable editor converts to Null, which is not numeric and reads as 0.
    return cxVariants::HasNumericType(value) ? value.AsDouble() : 0;
  }
  const Variant& value = EditValue();
  if (IsNullOrEmpty(value)) return 0;
  // A string value goes through the same parser as typed text: 1,250.50 gives 1250.5 where the
  // comma groups thousands and the point marks decimals.
  if (VarIsStr(value)) {
    double number = 0;
    return cxCurrencyEdit::TextToCurrencyValue(value.AsString(), number) ? number : 0;
  }
  // A value that cannot be converted reads as 0, like Null. A caller who must tell these from a
  // real zero has to look at EditValue.
  try {
    return value.AsDouble();
  } catch (const Exception&) {
    return 0;
  }
}

void TcxCustomCurrencyEdit::SetValue(double AValue) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  // Bound 0 is the minimum and bound 1 the maximum, and an unset one is skipped. With bounds of 10
  // and 100, 5 becomes 10 and 250 becomes 100.
  if (properties->IsValueBoundSet(0) && AValue < properties->MinValue())
    AValue = properties->MinValue();
  else if (properties->IsValueBoundSet(1) && AValue > properties->MaxValue())
    AValue = properties->MaxValue();
  SetInternalEditValue(Variant(AValue));
}

void TcxCustomCurrencyEdit::EnforceValueBounds() {
  const double value = Value();
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const bool below = properties->IsValueBoundSet(0) && value < properties->MinValue();
  const bool above = properties->IsValueBoundSet(1) && value > properties->MaxValue();
  // Leaving early keeps an amount within its bounds from being written again, so a Null, which
  // Value() reads as 0, stays Null when 0 is allowed.
  if (!below && !above) return;
  const bool saved = FKeyboardAction;
  // While SetValue runs, FKeyboardAction tells whether the user has changed the text. The guard
  // puts the earlier state back even if SetValue throws.
  FKeyboardAction = ModifiedAfterEnter();
  auto restore = ScopeExit([&] { FKeyboardAction = saved; });
  // The amount goes in unclamped; SetValue moves it to the bound it crosses.
  SetValue(value);
}

void TcxCustomCurrencyEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  double value = 0;
  // Empty text is caught before the parser, which would accept it as 0 and keep a nullable editor
  // from ever returning to Null. Nullstring is what a Null value shows, so reading it back must
  // not produce an amount.
  if (!text.empty() && text != properties->Nullstring() && cxCurrencyEdit::TextToCurrencyValue(text, value)) {
    EditValue = Variant(value);
    return;
  }
  // Reached for empty text, Nullstring and unreadable text alike.
  EditValue = properties->Nullable() ? Variant::Null() : Variant::FromCurrency(0);
}

Variant TcxCustomCurrencyEdit::ConvertDisplayTextToValue() {
  Variant value;
  PrepareEditValue(Variant(GetCurrentDisplayText()), value, true);
  return value;
}

// Tries the key on a copy of the text, put where it would land, and accepts it if the result could
// stand.
bool TcxCustomCurrencyEdit::IsValidInputChar(Char AChar) {
  TcxCustomCurrencyEditProperties* properties = ActiveProperties();
  const bool thousand = properties->UseThousandSeparator() && AChar == FormatSettings().ThousandSeparator;
  if (!IsNumericChar(AChar) && !thousand) return false;
  String text = GetCurrentDisplayText();
  // Text dressed by an edit format, with a currency sign for instance, may not parse as it stands.
  // The trial below would then refuse each key, so the character test alone decides.
  if (properties->UsesEditFormatting(this) && !properties->IsTextAcceptable(text)) return true;
  Integer start = 0, length = 0;
  if (IcxInnerTextEdit* inner = InnerTextEdit()) {
    // Clamping keeps the erase and insert below within the string even if the inner edit reports a
    // selection that does not match the text. Without an inner edit both stay 0 and the key is
    // tried at the front.
    start = std::clamp(inner->GetSelStart(), 0, Integer(text.size()));
    length = std::clamp(inner->GetSelLength(), 0, Integer(text.size()) - start);
  }
  text.erase(size_t(start), size_t(length));
  // A lone minus is no number yet, but a negative amount has to start with one.
  if (AChar == u'-' && text.empty()) return true;
  // With 2 decimals allowed, typing 5 after 12.34 gives 12.345 and is refused; with the 4 selected
  // it gives 12.35 and passes.
  text.insert(size_t(start), 1, AChar);
  return properties->IsTextAcceptable(text);
}

void TcxCustomCurrencyEdit::EditKeyPress(Char& Key) {
  const bool thousand = ActiveProperties()->UseThousandSeparator() && Key == FormatSettings().ThousandSeparator;
  // Comma and point both type the decimal separator, so either key works under any locale. The
  // exception is a key that is the thousand separator while those are in use: where the point
  // groups thousands and the comma marks decimals, a typed point becomes a comma only with
  // UseThousandSeparator off.
  if (!thousand && (Key == u',' || Key == u'.')) Key = FormatSettings().DecimalSeparator;
  TcxCustomTextEdit::EditKeyPress(Key);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (CanModifyValue()) TcxCustomTextEdit::PasteFromClipboard();
}

void TcxCustomCurrencyEdit::HandlePropertiesChanged(TObject* Sender) {
  // A call without a Sender is not held back by a format change in progress.
  if (Sender && ActiveProperties()->FormatChanging()) return;
  // Only an unfocused editor is refreshed here, so this step does not rebuild a text the user is
  // still typing.
  if (!InternalFocused()) DataBinding()->UpdateDisplayValue();
  TcxCustomTextEdit::HandlePropertiesChanged(Sender);
}

TcxCurrencyEdit::TcxCurrencyEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCurrencyEdit(AOwner, AIsInplace, TextClassRefs(TcxCurrencyEditProperties::StaticClass())) {}

// ---- filter rows ----

TcxCustomFilterEditHelperClass TcxFilterCurrencyEditHelper::Class() {
  // One shared instance, made on the first call. Register and Unregister both pass this address,
  // so it has to stay the same.
  static const TcxFilterCurrencyEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterCurrencyEditHelper::GetFilterEditClass() const {
  return {TcxCurrencyEdit::StaticClass(), &TcxCurrencyEdit::New};
}

TcxFilterControlOperators TcxFilterCurrencyEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                   TcxValueTypeClass,
                                                                                   bool AExtendedSet) const {
  return ComparisonFilterOperators(AExtendedSet);
}

void TcxFilterCurrencyEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                       TcxCustomEditProperties* AEditProperties,
                                                       bool AHasButtons) const {
  // The base class goes first so that the settings below have the last word.
  TcxFilterTextEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetMinValue(0);
  properties->SetMaxValue(0);
  // Together with the empty Nullstring this makes a cleared filter editor yield Null instead of 0
  // and show nothing.
  properties->SetNullable(true);
  properties->SetNullstring(String());
}

// ---- the unit ----

namespace cxCurrencyEdit {

bool TextToCurrencyValue(const String& AText, double& AValue) {
  // Set before any test, so each failing exit leaves 0 behind.
  AValue = 0;
  String text = AText;
  const Char thousand = FormatSettings().ThousandSeparator;
  // Separators are dropped wherever they stand, with no check of the grouping: 1,2,34 reads as
  // 1234 when the comma is the separator. A zero character means the locale has none.
  if (thousand) text.erase(std::remove(text.begin(), text.end(), thousand), text.end());
  // Text made of separators alone also ends up here as 0. Callers for whom blank differs from zero
  // must test the text first.
  if (text.empty()) return true;
  double value = 0;
  if (!TryStrToFloat(text, value, FormatSettings()) || !std::isfinite(value)) return false;
  const double magnitude = std::fabs(value);
  // Zero is exempt from the lower limit. The upper one lies a little below the largest double, so
  // 1.75e308 is refused although it is finite.
  if (value != 0 && (magnitude < 5e-324 || magnitude > 1.7e308)) return false;
  AValue = value;
  return true;
}

namespace {

// Makes the editor known in three places: as a kind of properties, as a filter row editor and as a
// class that a form can create by name.
void StartCurrencyUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxCurrencyEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryCurrencyItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxCurrencyEditProperties::StaticClass(),
                                                             TcxFilterCurrencyEditHelper::Class());
  RegisterClass(TcxCurrencyEdit::StaticClass());
}

// Undoes each registration of StartCurrencyUnit with the same class and helper, so a change to one
// function needs its match in the other.
void StopCurrencyUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxCurrencyEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxCurrencyEditProperties::StaticClass(),
                                                               TcxFilterCurrencyEditHelper::Class());
  UnRegisterClass(TcxCurrencyEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The text editor's unit is entered first because the classes here derive from its classes.
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxCurrencyEdit", &StartCurrencyUnit, &StopCurrencyUnit);
}

}  // namespace cxCurrencyEdit
