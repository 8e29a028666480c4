// Text editor properties: the text settings, their display and edit
// formats, validation against lookup items and value bounds, streaming and
// the filter editor.

#include <memory>

#include "core/DateTime.h"
#include "core/FMTBcd.h"
#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxTextEdit.h"

namespace {

// Holds the settings of a text editor and turns values into the text shown or edited with them. A
// setter stores its value, marks it as assigned where an inherited default exists, and announces
// the change; the getters fall back to the default values provider when nothing was assigned. A
// value goes through FormatDisplayValue, which checks it and picks the display or edit format, and
// then through DisplayValueToDisplayText for masking or letter case. Validation tests numeric
// bounds first and leaves the rest to the base class. The property tables and stored predicates
// decide together what gets streamed.
const char16_t* const kEchoModeNames[] = {u"eemNormal", u"eemPassword"};
// Same order as the buttonsStyle table in SetViewStyle, which is indexed by this enumeration; a
// new style needs an entry in both.
const char16_t* const kViewStyleNames[] = {u"vsNormal", u"vsHideCursor", u"vsButtonsOnly", u"vsButtonsAutoWidth"};

// The cast is unchecked, so these values must belong to text properties. The result can be null,
// and the stored predicates test for that.
TcxCustomTextEditProperties* OwnerOf(TcxTextEditPropertiesValues* AValues) {
  return static_cast<TcxCustomTextEditProperties*>(AValues->Properties());
}

bool ValuesDisplayFormatStored(TObject* o) {
  return static_cast<TcxTextEditPropertiesValues*>(o)->IsDisplayFormatStored();
}
bool ValuesEditFormatStored(TObject* o) { return static_cast<TcxTextEditPropertiesValues*>(o)->IsEditFormatStored(); }
// The MaxLength property carries the flag.
bool Never(TObject*) { return false; }

constexpr TPropInfo ValuesProps[] = {
    QV_PROP_BOOL(TcxTextEditPropertiesValues, DisplayFormat, false).WithStored(&ValuesDisplayFormatStored),
    QV_PROP_BOOL(TcxTextEditPropertiesValues, EditFormat, false).WithStored(&ValuesEditFormatStored),
    QV_PROP_BOOL(TcxTextEditPropertiesValues, MaxLength, false).WithStored(&Never),
};

// Entries with NoDefault leave the decision to their predicate instead of comparing with a
// default. An assigned MaxLength of 0 and an unassigned one hold the same number but mean
// different things, because the unassigned one follows the provider.
constexpr TPropInfo PropertiesProps[] = {
    QV_PROP_CLASS(TcxTextEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxTextEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxTextEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxTextEditProperties, BeepOnError, false),
    QV_PROP_ENUM(TcxTextEditProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxTextEditProperties, ClearKey, 0),
    QV_PROP_ENUM(TcxTextEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_BOOL(TcxTextEditProperties, HideSelection, true),
    QV_PROP_ENUM(TcxTextEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxTextEditProperties, ImeName),
    QV_PROP_BOOL(TcxTextEditProperties, IncrementalSearch, true),
    QV_PROP_CLASS(TcxTextEditProperties, LookupItems, TStrings),
    QV_PROP_BOOL(TcxTextEditProperties, LookupItemsSorted, false),
    QV_PROP_INT(TcxTextEditProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_BOOL(TcxTextEditProperties, OEMConvert, false),
    QV_PROP_INT(TcxTextEditProperties, PasswordChar, 0),
    QV_PROP_BOOL(TcxTextEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxTextEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxTextEditProperties, ValidateOnEnter, false),
    QV_PROP_EVENT(TcxTextEditProperties, OnChange),
    QV_PROP_EVENT(TcxTextEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxTextEditProperties, OnNewLookupDisplayText),
    QV_PROP_EVENT(TcxTextEditProperties, OnValidate),
};

// Covers both variant states without a value, Null and Empty; a zero or an empty string is not
// among them.
bool IsSoftNull(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Text is parsed with the current format settings, so the decimal separator it must use is the one
// the user sees.
double ValueAsFloat(const Variant& V) {
  if (VarIsStr(V)) return StrToFloat(VarToStr(V), FormatSettings());
  return V.AsDouble();
}

}  // namespace

// The count must equal the length of the name array, here and in the next line.
const TEnumInfo cxEditEchoModeInfo{u"TcxEditEchoMode", kEchoModeNames, 2};
const TEnumInfo cxTextEditViewStyleInfo{u"TcxTextEditViewStyle", kViewStyleNames, 4};

QV_CLASS_IMPL_PUBLISHED(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues, ValuesProps)
QV_CLASS_IMPL(TcxCustomTextEditProperties, TcxCustomEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxTextEditProperties, TcxCustomTextEditProperties, PropertiesProps)
QV_CLASS_IMPL(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)

// ---- TcxTextEditPropertiesValues --------------------------------------------------

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  // Another kind of source has none of the three text flags, so the base class alone deals with it
  // and the flags here stay as they are.
  auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source);
  if (!source) {
    TcxCustomEditPropertiesValues::Assign(Source);
    return;
  }
  BeginUpdate();
  // Tied to the scope, so the update is closed even when one of the assignments throws; an
  // unmatched BeginUpdate would hold back later notifications.
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditPropertiesValues::Assign(Source);
  SetDisplayFormat(source->FDisplayFormat);
  SetEditFormat(source->FEditFormat);
  SetMaxLength(source->FMaxLength);
}

// Clears the flags but leaves the stored format strings and length in the owner. They no longer
// count, since the owner's getters look at the flag before the value.
void TcxTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomEditPropertiesValues::RestoreDefaults();
  SetDisplayFormat(false);
  SetEditFormat(false);
  SetMaxLength(false);
}

// The flag is written just for a format assigned as empty. A non-empty format is streamed itself,
// and its setter raises the flag again on reading; an empty one would look unassigned without
// this. The owner must also publish DisplayFormat, or the flag would have nothing to refer to.
bool TcxTextEditPropertiesValues::IsDisplayFormatStored() {
  TcxCustomTextEditProperties* owner = OwnerOf(this);
  return FDisplayFormat && owner && owner->FDisplayFormat.empty() && IsPublishedProp(owner, u"DisplayFormat");
}

// Same rule as for the display format: assigned, empty and published by the owner.
bool TcxTextEditPropertiesValues::IsEditFormatStored() {
  TcxCustomTextEditProperties* owner = OwnerOf(this);
  return FEditFormat && owner && owner->FEditFormat.empty() && IsPublishedProp(owner, u"EditFormat");
}

// ---- TcxCustomTextEditProperties: life and copying -----------------------------------

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FLookupItems(std::make_unique<TStringList>()) {
  // Lets equal items stand side by side even when the list is sorted.
  FLookupItems->SetDuplicates(dupAccept);
  // Edits made directly on the list returned by LookupItems come back through this handler, so
  // they need no setter to be noticed.
  FLookupItems->SetOnChange(TNotifyEvent(this, &TcxCustomTextEditProperties::HandleLookupItemsChange));
  // The controller keeps a reference to this object until the destructor removes it.
  cxFormats::GetFormatController()->AddListener(this);
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  // The controller may already be gone at shut-down; no new one for a farewell.
  if (cxFormats::FormatControllerExists()) cxFormats::GetFormatController()->RemoveListener(this);
  // The list outlives the destructor body, so it is unhooked first; a change raised while it is
  // torn down would otherwise call into a half-destroyed object.
  FLookupItems->SetOnChange(TNotifyEvent());
}

// Copies through the setters inside one update, so that the many single changes end in one closing
// EndUpdate. Sources that are not text properties are left to the base class.
void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  TcxCustomEditProperties::Assign(Source);
  SetCharCase(source->FCharCase);
  SetEchoMode(source->FEchoMode);
  StoreFixedListSelection(source->FFixedListSelection);
  SetHideCursor(source->FHideCursor);
  SetHideSelection(source->FHideSelection);
  // Written straight to the field, as are the valid characters and the lookup event below; the
  // enclosing update covers them.
  FImmediateUpdateText = source->FImmediateUpdateText;
  SetIncrementalSearch(source->FIncrementalSearch);
  StoreMRUMode(source->FMRUMode);
  FValidChars = source->FValidChars;
  // Unsorted first, so that the items arrive in the source's order before sorting.
  SetLookupItemsSorted(false);
  FLookupItems->Assign(source->FLookupItems.get());
  // Sorting comes last and puts the complete list in order in one go.
  SetLookupItemsSorted(source->LookupItemsSorted());
  TcxTextEditPropertiesValues* values = AssignedValues();
  TcxTextEditPropertiesValues* sourceValues = source->AssignedValues();
  // For the formats and the length the flag is dropped first and raised again by the setter if the
  // source had it. So a target with its own MaxLength of 20, given a source without one, goes back
  // to the provider's default instead of keeping 20 or copying a number the source does not use.
  values->SetDisplayFormat(false);
  if (sourceValues->DisplayFormat()) SetDisplayFormat(source->FDisplayFormat);
  values->SetEditFormat(false);
  if (sourceValues->EditFormat()) SetEditFormat(source->FEditFormat);
  values->SetMaxLength(false);
  if (sourceValues->MaxLength()) SetMaxLength(source->FMaxLength);
  SetOEMConvert(source->FOEMConvert);
  SetImeMode(source->FImeMode);
  SetImeName(source->FImeName);
  SetPasswordChar(source->FPasswordChar);
  SetUseDisplayFormatWhenEditing(source->FUseDisplayFormatWhenEditing);
  FOnNewLookupDisplayText = source->FOnNewLookupDisplayText;
}

// Restores the flag alone; the format string arrives through its own property.
void TcxCustomTextEditProperties::ReadIsDisplayFormatAssigned(TReader* Reader) {
  AssignedValues()->SetDisplayFormat(Reader->ReadBoolean());
}

void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Older descriptions kept the flag beside the format; it is read, never written.
  Filer->DefineProperty(u"IsDisplayFormatAssigned",
                        TReaderProc([this](TReader* Reader) { ReadIsDisplayFormatAssigned(Reader); }), TWriterProc(),
                        false);
}

// ---- the kind's answers ----

TcxEditSupportedOperations TcxCustomTextEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomEditProperties::GetSupportedOperations();
  result +=
      TcxEditSupportedOperations{esoAutoHeight, esoEditing, esoFiltering, esoHorzAlignment, esoIncSearch, esoSorting};
  // Growing while editing is offered just for an editor without buttons.
  if (Buttons()->Count() == 0) result += esoEditingAutoHeight;
  return result;
}

// Unfocused, a bound value is shown as the data's own text; while editing the
// value itself is edited.
TcxDataEditValueSource TcxCustomTextEditProperties::GetEditValueSource(bool AEditFocused) {
  return AEditFocused ? evsValue : evsText;
}

// The limit that applies while MaxLength is unassigned: the provider's, or 0 without a provider.
Integer TcxCustomTextEditProperties::GetDefaultMaxLength() {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider ? provider->DefaultMaxLength() : 0;
}

// FFormatChanging is up just while Changed runs, so code reached from that notification can tell a
// change of the regional formats from a change of a property. The scope guard lowers it again if a
// handler throws.
void TcxCustomTextEditProperties::HandleFormatChange() {
  FFormatChanging = true;
  auto clear = ScopeExit([&] { FFormatChanging = false; });
  Changed();
}

// ---- setters ----

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) {
  // The plain setters share this pattern: an equal value returns early, so setting the same value
  // twice causes no second notification and no needless recalculation.
  if (FCharCase == Value) return;
  FCharCase = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideCursor(bool Value) {
  if (FHideCursor == Value) return;
  FHideCursor = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetImeMode(TImeMode Value) {
  if (FImeMode == Value) return;
  FImeMode = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetImeName(const TImeName& Value) {
  if (FImeName == Value) return;
  FImeName = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetIncrementalSearch(bool Value) {
  if (FIncrementalSearch == Value) return;
  FIncrementalSearch = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  Changed();
}

// Zero is a valid setting: DisplayValueToDisplayText then masks with an asterisk.
void TcxCustomTextEditProperties::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool Value) {
  if (FUseDisplayFormatWhenEditing == Value) return;
  FUseDisplayFormatWhenEditing = Value;
  Changed();
}

void TcxCustomTextEditProperties::StoreMRUMode(bool Value) {
  if (FMRUMode == Value) return;
  FMRUMode = Value;
  Changed();
}

// Only the fixed-list style shows the difference.
void TcxCustomTextEditProperties::StoreFixedListSelection(bool Value) {
  if (FFixedListSelection == Value) return;
  FFixedListSelection = Value;
  if (GetEditingStyle() == esFixedList) Changed();
}

// The list stays owned by the properties; callers may change it but must not delete it or keep it
// beyond their lifetime.
TStrings* TcxCustomTextEditProperties::LookupItems() const { return FLookupItems.get(); }

// Copies the items into the own list, so the caller keeps ownership of Value.
void TcxCustomTextEditProperties::SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }

bool TcxCustomTextEditProperties::LookupItemsSorted() const { return FLookupItems->Sorted(); }

// Turning sorting on reorders the items for good; turning it off later does not bring the earlier
// order back.
void TcxCustomTextEditProperties::SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  // The flag belongs in the test. Assigning an empty format to fresh properties changes no text,
  // yet it must still be recorded, because an assigned empty format stops the provider's format
  // from being used.
  if (AssignedValues()->FDisplayFormat && FDisplayFormat == Value) return;
  AssignedValues()->FDisplayFormat = true;
  FDisplayFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (AssignedValues()->FEditFormat && FEditFormat == Value) return;
  AssignedValues()->FEditFormat = true;
  FEditFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetMaxLength(Integer Value) {
  // A negative length counts as an explicit 0: after -5 the flag is set and FMaxLength is 0.
  if (Value < 0) Value = 0;
  if (AssignedValues()->FMaxLength && FMaxLength == Value) return;
  AssignedValues()->FMaxLength = true;
  FMaxLength = Value;
  // Takes its own route instead of Changed, so that a new limit can be handled separately from the
  // other settings.
  HandleMaxLengthChange();
}

void TcxCustomTextEditProperties::AlignmentChangedHandler(TObject* Sender) {
  // The base handler may raise several changes; the update gathers them into one.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  TcxCustomEditProperties::AlignmentChangedHandler(Sender);
}

void TcxCustomTextEditProperties::DoSetAlignment(TcxEditAlignment* Value) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  TcxCustomEditProperties::DoSetAlignment(Value);
}

// Not stored but derived from the buttons' style and FHideCursor. The button styles win, and the
// cursor flag matters just when the buttons are shown normally.
TcxTextEditViewStyle TcxCustomTextEditProperties::ViewStyle() const {
  switch (ButtonsViewStyle()) {
    case bvsButtonsOnly: return vsButtonsOnly;
    case bvsButtonsAutoWidth: return vsButtonsAutoWidth;
    default: return FHideCursor ? vsHideCursor : vsNormal;
  }
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value) {
  if (ViewStyle() == Value) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  // Indexed by the view style. The first two entries are equal because vsNormal and vsHideCursor
  // differ in the cursor alone, which the next setter handles.
  static const TcxEditButtonsViewStyle buttonsStyle[] = {bvsNormal, bvsNormal, bvsButtonsOnly, bvsButtonsAutoWidth};
  SetButtonsViewStyle(buttonsStyle[Value]);
  // The cursor is hidden for both button styles as well. Setting only the buttons' style back to
  // normal afterwards therefore gives vsHideCursor; going through SetViewStyle with vsNormal
  // resets both parts.
  SetHideCursor(Value != vsNormal);
}

// ---- getters ----

String TcxCustomTextEditProperties::GetDisplayFormat() {
  // An assigned format is returned even when empty, which means no format at all. Otherwise the
  // provider's non-empty format comes next, then the class default.
  if (AssignedValues()->FDisplayFormat) return FDisplayFormat;
  if (IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider()) {
    const String format = provider->DefaultDisplayFormat();
    if (!format.empty()) return format;
  }
  return GetDefaultDisplayFormat();
}

// Passes on the format alone and drops the two flags; callers that must treat currency separately
// use GetEffectiveEditFormat.
String TcxCustomTextEditProperties::GetEditFormat() {
  bool currency = false, onGetText = false;
  String format;
  GetEffectiveEditFormat(currency, onGetText, format);
  return format;
}

Integer TcxCustomTextEditProperties::GetMaxLength() {
  return AssignedValues()->FMaxLength ? FMaxLength : GetDefaultMaxLength();
}

// Finds the format for editing, in order: the assigned edit format, the provider's edit format,
// then the display format if the properties allow it while editing. The outputs are cleared first,
// so an early return leaves both flags in a defined state.
void TcxCustomTextEditProperties::GetEffectiveEditFormat(bool& AIsCurrency, bool& AIsOnGetTextAssigned, String& AFormat,
                                                         TcxCustomEdit* AEdit) {
  AIsCurrency = false;
  AIsOnGetTextAssigned = false;
  AFormat.clear();
  if (AssignedValues()->FEditFormat) {
    AFormat = FEditFormat;
    return;
  }
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // Reported for a stand-alone editor or when no editor is given; an in-place editor does not get
  // this flag.
  if ((!AEdit || !AEdit->IsInplace()) && provider && provider->IsOnGetTextAssigned()) AIsOnGetTextAssigned = true;
  if (provider) {
    const String format = provider->DefaultEditFormat();
    if (!format.empty()) {
      AFormat = format;
      return;
    }
  }
  String candidate;
  if (AssignedValues()->FDisplayFormat)
    candidate = FDisplayFormat;
  else if (provider && !provider->DefaultDisplayFormat().empty())
    candidate = provider->DefaultDisplayFormat();
  else
    candidate = GetDefaultDisplayFormat();
  // An assigned display format counts even when empty, so it also switches off the currency
  // default below.
  const bool candidateExists = AssignedValues()->FDisplayFormat || !candidate.empty();
  if (!candidateExists && provider)
    AIsCurrency = !(GetDisplayFormatFlags() & cxEditDisplayFormatNoCurrency) && provider->IsCurrency();
  // A display format found above suppresses the currency flag even when it is not used here. With
  // "0.00" assigned for display, no provider and FUseDisplayFormatWhenEditing off, AFormat stays
  // empty and the value is edited in general notation.
  if (FUseDisplayFormatWhenEditing) AFormat = candidate;
}

// ---- display text ----

String TcxCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, bool, bool AIsInplace) {
  // A stand-alone editor that needs no focus of its own is formatted as if focused, so it gets the
  // edit format; an in-place one gets the display format. Masking and letter case come last, on
  // the finished text.
  String text;
  if (IsValueEditorWithValueFormatting())
    text = VarToStr(AEditValue);
  else
    text = VarToStr(FormatDisplayValue(AEditValue, !AIsInplace && !RequiresOwnFocus()));
  DisplayValueToDisplayText(text);
  return text;
}

Variant TcxCustomTextEditProperties::FormatDisplayValue(const Variant& AEditValue, bool AEditFocused) {
  // Works on a copy because the check may rewrite the text in the configured letter case. If the
  // value is rejected, the fallback below converts the original.
  Variant value = AEditValue;
  Variant result;
  if (IsEditValueValid(value, AEditFocused))
    PrepareDisplayValue(value, result, AEditFocused);
  else if (VarIsType(AEditValue, varDate))
    result = Variant(DateTimeToStr(AEditValue.AsDateTime()));
  else
    result = Variant(VarToStr(AEditValue));
  return result;
}

void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AEditFocused) {
  // Numeric properties show null as empty text, format numbers and numeric strings, and raise a
  // conversion error for other types instead of showing something misleading.
  if (HasNumericValue()) {
    if (IsSoftNull(AEditValue)) {
      DisplayValue = Variant(String());
      return;
    }
    if (!cxVariants::HasNumericType(AEditValue) && !VarIsStr(AEditValue))
      throw EConvertError(cxEditConsts::ResolveString(cxSEditNumericValueConvertError));
    DisplayValue = Variant(FormatNumericDisplayValue(AEditValue, AEditFocused));
    return;
  }
  // A one-dimensional array still goes to VarToStr; one with more dimensions has no sensible text
  // and shows as empty.
  if (VarArrayDimCount(AEditValue) > 1)
    DisplayValue = Variant(String());
  else
    DisplayValue = Variant(VarToStr(AEditValue));
}

String TcxCustomTextEditProperties::FormatNumericDisplayValue(const Variant& AEditValue, bool AEditFocused) {
  const TFormatSettings& settings = FormatSettings();
  // Without focus an empty display format means the plain conversion; with one, the value is
  // formatted as a floating-point number.
  if (!AEditFocused) {
    const String format = GetDisplayFormat();
    return format.empty() ? VarToStr(AEditValue) : FormatFloat(format, ValueAsFloat(AEditValue), settings);
  }
  bool currency = false, onGetText = false;
  String format;
  GetEffectiveEditFormat(currency, onGetText, format);
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // 15 significant digits are what a double holds reliably, so it serves where no provider knows
  // better.
  const Integer precision = provider ? provider->DefaultPrecision() : 15;
  String text = VarToStr(AEditValue);
  TBcd bcd;
  // Currency has a fixed number of decimals from the settings: with two of them, 12.5 is edited as
  // 12.50. Text that cannot be read as a number is returned unchanged, so the user can go on
  // correcting it.
  if (currency) {
    if (TryStrToBcd(text, bcd, settings))
      text = FloatToStrF(BcdToDouble(bcd), ffFixed, precision, settings.CurrencyDecimals, settings);
    return text;
  }
  if (!format.empty()) return FormatFloat(format, ValueAsFloat(AEditValue), settings);
  if (TryStrToBcd(text, bcd, settings)) {
    // General notation drops trailing zeros. Separators are inserted afterwards, since they would
    // keep the text from being parsed if they came first.
    text = FloatToStrF(BcdToDouble(bcd), ffGeneral, precision, 0, settings);
    if (UsesThousandSeparator(false)) cxTextEdit::InsertThousandSeparators(text);
  }
  return text;
}

void TcxCustomTextEditProperties::DisplayValueToDisplayText(String& AText) {
  // Masking keeps the length, so "abc" becomes three mask characters and selection positions still
  // fit. Letter case is skipped, as it would not show.
  if (FEchoMode == eemPassword)
    AText.assign(AText.size(), FPasswordChar ? FPasswordChar : u'*');
  else
    AText = cxTextEdit::ApplyCharCase(AText, FCharCase);
}

// Goes through the items one by one and ignores case.
bool TcxCustomTextEditProperties::IsLookupItem(const String& AText) {
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiSameText(FLookupItems->Strings(i), AText)) return true;
  return false;
}

// Empty text passes in every style, so a field can be cleared even where a choice from the list is
// required. On success the caller's variant is replaced by the text in the configured letter case;
// on failure it is left untouched.
bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool) {
  String text = VarToStr(ADisplayValue);
  if (text.empty()) return true;
  const TcxEditEditingStyle style = GetEditingStyle();
  if ((style == esEditList || style == esFixedList) && SupportsIncrementalLookup() && !IsLookupItem(text)) return false;
  text = cxTextEdit::ApplyCharCase(text, FCharCase);
  ADisplayValue = Variant(text);
  return true;
}

// Null and non-string values pass without a check. A string is checked as display text and may
// come back with its letter case changed.
bool TcxCustomTextEditProperties::IsEditValueValid(Variant& EditValue, bool AEditFocused) {
  if (VarIsNull(EditValue) || !VarIsStr(EditValue)) return true;
  return IsDisplayValueValid(EditValue, AEditFocused);
}

// Compares what the user would see, not the values. With the numeric format "0.00", 1.001 and
// 1.004 both show as 1.00 and count as equal.
bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  return GetDisplayText(AEditValue1, true, true) == GetDisplayText(AEditValue2, true, true);
}

bool TcxCustomTextEditProperties::CanIncrementalSearch() {
  const TcxEditEditingStyle style = GetEditingStyle();
  // The two list styles search whatever the flag says, because typing there means picking an item.
  return (style == esEdit && FIncrementalSearch) || style == esEditList || style == esFixedList;
}

// ---- bounds and validation ----

bool TcxCustomTextEditProperties::IsValueBoundSet(Integer ABoundKind) {
  // If exactly one bound is assigned, the answer is that bound's own flag: with just the minimum
  // set, kind 0 gives true and kind 1 false. If both or neither are assigned, the bounds count
  // when the maximum exceeds the minimum, so 0 and 0 means unbounded.
  TcxTextEditPropertiesValues* values = AssignedValues();
  if (values->MinValue() != values->MaxValue()) return ABoundKind == 0 ? values->MinValue() : values->MaxValue();
  return GetMaxValue() > GetMinValue();
}

void TcxCustomTextEditProperties::CheckValueBounds(const Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  Variant value = ADisplayValue;
  // The editor turns the typed text into its edit value first. Without an editor the value is
  // tested as it came, and a string then skips the bounds check.
  if (AEdit) AEdit->PrepareEditValue(ADisplayValue, value, AEdit->InternalFocused());
  if (!cxVariants::HasNumericType(value) && !cxVariants::HasDateType(value)) return;
  const double number = value.AsDouble();
  // Both bounds are inclusive: with 1 to 10, the value 10 passes and 12 sets the error and the
  // out-of-bounds text.
  if ((IsValueBoundSet(0) && GetMinValue() > number) || (IsValueBoundSet(1) && GetMaxValue() < number)) {
    AError = true;
    AErrorText = GetInvalidInputText(1);
  }
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // The base class runs afterwards in either case and receives the error state found here.
  if (HasNumericValue() && HasValueBounds()) CheckValueBounds(ADisplayValue, AErrorText, AError, AEdit);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

String TcxCustomTextEditProperties::GetInvalidInputText(Integer AErrorKind) {
  // Kind 1 is the bounds message; other kinds get the general text.
  if (AErrorKind == 1) return cxEditConsts::ResolveString(cxSEditValueOutOfBounds);
  return GetInvalidInputText();
}

// ---- the filter editor ----

TcxCustomFilterEditHelperClass TcxFilterTextEditHelper::Class() {
  // The class reference is the address of one shared constant instance that lives until the
  // program ends, so callers must not delete it.
  static const TcxFilterTextEditHelper instance;
  return &instance;
}

void TcxFilterTextEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The base class sets up the properties first; the lines below then override its text settings.
  // Properties of another kind keep what the base gave them.
  TcxCustomFilterEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomTextEditProperties*>(AProperties);
  if (!properties) return;
  properties->SetAutoSelect(true);
  properties->SetHideSelection(true);
  properties->SetViewStyle(vsNormal);
}

void TcxFilterTextEditHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                             const Variant& AValue) const {
  AEdit->SetEditValue(AValue);
}

TcxEditClassRef TcxFilterTextEditHelper::GetFilterEditClass() const {
  return {TcxTextEdit::StaticClass(), &TcxTextEdit::New};
}

// ---- the editor and its item source ----

TcxEditClassRef TcxCustomTextEditProperties::GetContainerClass() {
  return {TcxTextEdit::StaticClass(), &TcxTextEdit::New};
}

TClass TcxCustomTextEditProperties::GetLookupDataClass() { return TcxCustomTextEditLookupData::StaticClass(); }

// ---- stored predicates shared by the text editors' published tables --------------

namespace cxTextEdit {

bool AlignmentStored(TObject* AProperties) {
  return static_cast<TcxCustomTextEditProperties*>(AProperties)->IsAlignmentStored();
}
bool MaxLengthStored(TObject* AProperties) {
  return static_cast<TcxCustomTextEditProperties*>(AProperties)->IsMaxLengthStored();
}
bool ReadOnlyStored(TObject* AProperties) {
  return static_cast<TcxCustomTextEditProperties*>(AProperties)->AssignedValues()->ReadOnly();
}
bool UseLeftAlignmentOnEditingStored(TObject* AProperties) {
  return static_cast<TcxCustomTextEditProperties*>(AProperties)->IsUseLeftAlignmentOnEditingStored();
}
// Stored when off, so a missing entry in the stream means on.
bool BeepOnEnterStored(TObject* AEdit) { return !static_cast<TcxCustomTextEdit*>(AEdit)->BeepOnEnter(); }

}  // namespace cxTextEdit
