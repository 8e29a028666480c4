/*
 * Keeps the records of a dataset in memory and carries their values and changes to whatever shows
 * them. Opening takes the records from InternalOpen into FRecords, makes or binds the fields, and
 * derives FRows, the filtered list that the cursor moves over. A field holds no value itself:
 * reads go to the record that ActiveRecordBuffer picks, writes go to FEditBuffer and reach the
 * stored record in PostRecord. Events run from TDataSet::DataEvent through the data sources to
 * their data links, each of which keeps a window of rows around the cursor. Statement parameters
 * and the tables of published properties stand beside this flow.
 */
#include "framework/DB.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/ActnList.h"

using namespace DB;

QV_CLASS_IMPL(EDatabaseError, Exception)
QV_CLASS_IMPL(TFieldDefs, TOwnedCollection)
QV_CLASS_IMPL(TFields, TObject)
QV_CLASS_IMPL(TDataSet, TComponent)
QV_CLASS_IMPL(TDataLink, TPersistent)
QV_CLASS_IMPL(TParams, TOwnedCollection)

namespace {

// Being noreturn, it can end a lookup or follow a null check, as in FieldByName, without a dummy
// return after it.
[[noreturn]] void Error(const String& AMessage) { throw EDatabaseError(AMessage); }

// dsSetKey counts as editing for a data link, although SetFieldData and PostRecord accept only
// dsEdit and dsInsert.
bool IsEditState(TDataSetState AState) { return AState == dsEdit || AState == dsInsert || AState == dsSetKey; }

// These types keep an empty text as a value where others turn it into Null, take their display
// width from Size unless they are blobs, and are compared as text in RecordMatches.
bool IsStringType(TFieldType AType) {
  switch (AType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftOraClob: return true;
    default: return false;
  }
}

// A variant conversion that failed, as the error of the field.
template <class F>
Variant Converted(const TField* AField, F AConvert) {
  // The two empty handlers fall through to the throw below, so only conversion errors are
  // reworded; any other exception leaves unchanged.
  try {
    return AConvert();
  } catch (const EVariantError&) {
  } catch (const EConvertError&) {
  }
  throw EDatabaseError(Format(u"Invalid value for field '%s'", {AField->DisplayName()}));
}

// A value outside the field's range; the texts as the kind writes them.
[[noreturn]] void RangeError(const TField* AField, const String& AValue, const String& ALow, const String& AHigh) {
  Error(Format(u"%s is not a valid value for field '%s'. The allowed range is %s to %s",
               {AValue, AField->DisplayName(), ALow, AHigh}));
}

// Null and an unassigned variant both become Null before the conversion is tried. TDateTimeField
// and TSQLTimeStampField share this because neither derives from the other.
Variant DateValue(const TField* AField, const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return Variant::Null();
  return Converted(AField, [&] { return Variant::FromDate(VarToDateTime(AValue)); });
}

// A display format for display texts, else the kind's own text.
String DateText(TDateTime AValue, const String& AFormat, bool ADisplayText, TFieldType AType) {
  // A text for editing passes over AFormat and uses the plain conversions, the counterparts of the
  // TryStrTo calls in TDateTimeField::SetTextValue. A timestamp takes the last line, like a date
  // with time.
  if (ADisplayText && !AFormat.empty()) return FormatDateTime(AFormat, AValue);
  if (AType == DB::ftDate) return DateToStr(AValue);
  if (AType == ftTime) return TimeToStr(AValue);
  return DateTimeToStr(AValue);
}

// A bookmark is the raw bytes of the record's Id in memory order, not a row number, so it still
// finds its record after other rows come or go.
TBookmark BookmarkOf(Int64 AId) {
  TBookmark b(sizeof(AId));
  std::memcpy(b.data(), &AId, sizeof(AId));
  return b;
}

// On a wrong length AId stays unset. Callers pass an uninitialised variable and must test the
// result before they read it.
bool IdOf(const TBookmark& ABookmark, Int64& AId) {
  if (ABookmark.size() != sizeof(AId)) return false;
  std::memcpy(&AId, ABookmark.data(), sizeof(AId));
  return true;
}

}  // namespace

namespace DBUtils {
// Parts are trimmed and blank ones dropped, so "A; B;;" gives A and B: the parts are "A", " B", ""
// and "".
std::vector<String> SplitFieldNames(const String& ANames) {
  std::vector<String> out;
  size_t start = 0;
  // The start may equal the size, for an empty text or after a closing separator; substr allows
  // that position and gives an empty part.
  while (start <= ANames.size()) {
    size_t end = ANames.find(u';', start);
    if (end == String::npos) end = ANames.size();
    String name = Trim(ANames.substr(start, end - start));
    if (!name.empty()) out.push_back(name);
    // For the last part the end is the size itself, so this moves the start past the size and ends
    // the loop.
    start = end + 1;
  }
  return out;
}
}  // namespace DBUtils

// ---- field definitions ----------------------------------------------------------

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection) {}

// Takes the name as it is; the tests for a missing or duplicate name are made in TFieldDefs::Add.
void TFieldDef::SetName(const String& Value) { FName = Value; }

// A source of another class is left to the base method, and nothing is copied here in that case.
void TFieldDef::Assign(TPersistent* Source) {
  auto* d = dynamic_cast<TFieldDef*>(Source);
  if (!d) return TCollectionItem::Assign(Source);
  FName = d->FName;
  FDataType = d->FDataType;
  FSize = d->FSize;
  FPrecision = d->FPrecision;
  FRequired = d->FRequired;
  FAutoInc = d->FAutoInc;
}

TFieldDefs::TFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TFieldDef::StaticClass()) {}

// Both tests come before AddFieldDef, so a refused name leaves no half-filled definition in the
// list.
void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required) {
  if (Name.empty()) Error(u"Field name missing");
  if (Find(Name)) Error(Format(u"Duplicate field name '%s'", {Name}));
  TFieldDef* d = AddFieldDef();
  d->SetName(Name);
  d->SetDataType(DataType);
  d->SetSize(Size);
  d->SetRequired(Required);
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
  Integer i = IndexOf(Name);
  return i < 0 ? nullptr : Items(i);
}

// Letter case is ignored. The index found is also the place of the value in a record's Data, which
// is how BindFields uses it.
Integer TFieldDefs::IndexOf(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

// ---- fields ----------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Takes itself out of the list directly, since SetDataSet would throw on an open dataset and a
// destructor must not. A dataset that deletes its default fields clears FDataSet first, so the
// list is not touched then.
TField::~TField() {
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  if (FDataSet) {
    auto& list = FDataSet->FFields->FList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// Both datasets must be closed: the slot that ties a field to its value is given out in BindFields
// while opening, so a field joining later would have none of its own. CheckInactive still allows
// the change while the dataset is opening.
void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    auto& list = FDataSet->FFields->FList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (Value) {
    Value->CheckInactive();
    // A field without a name joins untested; its name is tested in SetFieldName once it gets one.
    if (!FFieldName.empty() && Value->FindField(FFieldName)) Error(Format(u"Duplicate field name '%s'", {FFieldName}));
    Value->FFields->FList.push_back(this);
  }
  FDataSet = Value;
}

void TField::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    TField* other = FDataSet->FindField(Value);
    // The search ignores letter case, so changing "name" to "Name" finds this very field, which
    // must not count as a duplicate.
    if (other && other != this) Error(Format(u"Duplicate field name '%s'", {Value}));
  }
  FFieldName = Value;
}

// The kind decides whether the slot points into Data or into Calc of a record, so it has to stay
// fixed while the dataset is open.
void TField::SetFieldKind(TFieldKind Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = Value;
}

Integer TField::Index() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

void TField::SetIndex(Integer Value) {
  if (!FDataSet) return;
  auto& list = FDataSet->FFields->FList;
  Integer cur = Index();
  // The list holds at least this field, so the upper bound is not below 0. With three fields a
  // Value of 7 becomes 2.
  Value = std::clamp(Value, 0, static_cast<Integer>(list.size()) - 1);
  if (cur == Value) return;
  // Removing first makes Value the final position: moving A from 0 to 2 in A, B, C gives B, C, A.
  // Slots stay with their fields, so a new order on an open dataset does not mix up values.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  PropertyChanged(true);
}

// A closed dataset reports nothing. The two events also differ under DisableControls, where only
// the layout change is remembered as what it was.
void TField::PropertyChanged(bool ALayoutAffected) {
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(ALayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PropertyChanged(false);
}

void TField::SetDisplayLabel(const String& Value) {
  if (FDisplayLabel == Value) return;
  // A label equal to the field name is kept as empty, that is, as no label of its own.
  FDisplayLabel = Value == FFieldName ? String() : Value;
  PropertyChanged(true);
}

// An explicit width wins, then the size of a text field that is no blob, then the default of the
// class. An ftString field of size 20 gives 20, and setting the width back to 0 brings that back.
Integer TField::DisplayWidth() const {
  if (FDisplayWidth > 0) return FDisplayWidth;
  if (IsStringType(FDataType) && !IsBlob() && FSize > 0) return FSize;
  return FDefaultWidth;
}

void TField::SetDisplayWidth(Integer Value) {
  if (FDisplayWidth == Value) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetSize(Integer Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FSize = Value;
}

void TField::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  PropertyChanged(true);
}

void TField::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  PropertyChanged(true);
}

// The free notification lets Notification clear the pointer when the lookup dataset is destroyed
// before this field; CalculateFields then finds no dataset and gives Null.
void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

TComponent* TField::GetParentComponent() { return FDataSet; }

// A parent that is not a dataset is ignored, and the field stays where it was.
void TField::SetParentComponent(TComponent* Value) {
  if (auto* d = dynamic_cast<TDataSet*>(Value)) SetDataSet(d);
}

// Calculated, lookup and aggregate fields are refused because their values do not come from the
// user. SetFieldData repeats the first test, but then looks at the edit state of the dataset.
bool TField::CanModify() const {
  if (FReadOnly || FFieldKind != fkData) return false;
  return FDataSet && FDataSet->CanModify();
}

// Reads the value itself, so on a calculated field this may run CalculateFields.
bool TField::IsNull() const {
  Variant v = GetAsVariant();
  return VarIsNull(v) || VarIsEmpty(v);
}

// Refuses control characters other than the tab; numeric fields narrow this further.
bool TField::IsValidChar(Char C) const { return C >= 0x20 || C == u'\t'; }

// A field outside any dataset is an error here, while a dataset without a current record gives
// Null.
Variant TField::GetAsVariant() const {
  if (!FDataSet) Error(Format(u"Field '%s' has no dataset", {DisplayName()}));
  return FDataSet->GetFieldData(this);
}

void TField::SetAsVariant(const Variant& Value) {
  if (!FDataSet) Error(Format(u"Field '%s' has no dataset", {DisplayName()}));
  FDataSet->SetFieldData(this, Value);
}

String TField::AsString() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return String();
  if (VarIsArray(v)) {
    // Each byte becomes one character without any decoding: the bytes 0x41 0x42 read as "AB".
    std::vector<Byte> bytes = VarArrayToBytes(v);
    return String(bytes.begin(), bytes.end());
  }
  return VarToStr(v);
}

// Goes past FOnSetText, which only SetText runs, but still uses the text rules of the field class,
// such as the true and false texts of a boolean.
void TField::SetAsString(const String& Value) { SetTextValue(Value); }

// Null and unassigned values read as 0, so a caller that must tell them from a stored 0 asks
// IsNull. The other readers below follow the same rule with 0, false or date 0.
Integer TField::AsInteger() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  return Converted(this, [&] { return Variant(v.AsInteger()); }).AsInteger();
}

Int64 TField::AsLargeInt() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  return Converted(this, [&] { return Variant(v.AsInt64()); }).AsInt64();
}

Double TField::AsFloat() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  return Converted(this, [&] { return Variant(v.AsDouble()); }).AsDouble();
}

bool TField::AsBoolean() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return false;
  return Converted(this, [&] { return Variant(v.AsBoolean()); }).AsBoolean();
}

TDateTime TField::AsDateTime() const {
  Variant v = GetAsVariant();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  return Converted(this, [&] { return Variant::FromDate(VarToDateTime(v)); }).AsDateTime();
}

String TField::GetText(bool) const { return AsString(); }

void TField::SetTextValue(const String& Value) {
  // An empty text is no value, except for text fields.
  if (Value.empty() && !IsStringType(FDataType))
    SetAsVariant(Variant::Null());
  else
    SetAsVariant(Variant(Value));
}

String TField::CallGetText(bool ADisplayText) const {
  if (FOnGetText) {
    // The handler starts with an empty text, not with the default one, and its result replaces the
    // default altogether.
    String text;
    FOnGetText(const_cast<TField*>(this), text, ADisplayText);
    return text;
  }
  // Without the Null test a numeric field would show 0 for a missing value. Blobs are let through
  // because TBlobField::GetText has its own text for Null.
  return IsNull() && !IsBlob() ? String() : GetText(ADisplayText);
}

void TField::SetText(const String& Value) {
  // A handler takes over completely: SetTextValue does not run, so the handler has to store the
  // value itself.
  if (FOnSetText)
    FOnSetText(this, Value);
  else
    SetTextValue(Value);
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* field = this;
  // Passes the address of a local pointer, which TDataLink::DataEvent hands on as a TField**. It
  // is valid only during this call and must not be kept.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}

void TField::ConvertError(const String& ATypeName) const {
  Error(Format(u"Field '%s' cannot hold a value of %s", {DisplayName(), ATypeName}));
}

// String fields.

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  SetSize(20);
}

// Turns a value of any type into text; Size plays no part here.
Variant TStringField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  return Converted(this, [&] { return Variant(VarToStr(Value)); });
}

// The base constructor has already set ftString and the size of 20; only the type is replaced.
TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

// Numeric fields.

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

void TNumericField::SetDisplayFormat(const String& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value) {
  if (FEditFormat == Value) return;
  FEditFormat = Value;
  PropertyChanged(false);
}

// An empty edit format falls back on the display format. If that is empty too, the callers write
// the value in their own default way.
const String& TNumericField::TextFormat(bool ADisplayText) const {
  return ADisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

String TNumericField::IntegerText(Int64 AValue, bool ADisplayText) const {
  const String& format = TextFormat(ADisplayText);
  // A format works on a Double, which is exact for whole numbers up to 2 to the 53rd power;
  // IntToStr works on the Int64 itself.
  return format.empty() ? IntToStr(AValue) : FormatFloat(format, static_cast<Double>(AValue));
}

// Judges one character at a time, so a text such as "1-E" passes here and is refused only by the
// conversion. The decimal separator is read from the settings on each call.
bool TNumericField::IsValidChar(Char C) const {
  Char decimal = FormatSettings().DecimalSeparator;
  return (C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'E' || C == u'e' || C == decimal;
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftInteger);
  SetSize(0);
  // The longest Integer, -2147483648, takes 11 characters; likewise -32768 takes 6 in
  // TSmallintField and 65535 takes 5 in TWordField.
  FDefaultWidth = 11;
}

Variant TIntegerField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  // Converted to Int64 first, so that a number too large for Integer is reported with its range
  // and not cut down by the cast below.
  Int64 v = Converted(this, [&] { return Variant(Value.AsInt64()); }).AsInt64();
  Int64 low = FLow, high = FHigh;
  // Two zeros mean that no range was set, and the range of the type holds. Otherwise both limits
  // count, also one left at 0: with 0 and 10, a value of -1 is refused. A smallint field without
  // limits refuses 40000 because FHigh is 32767.
  if (FMinValue != 0 || FMaxValue != 0) low = FMinValue, high = FMaxValue;
  if (v < low || v > high) RangeError(this, IntToStr(v), IntToStr(low), IntToStr(high));
  return Variant(static_cast<Integer>(v));
}

String TIntegerField::GetText(bool ADisplayText) const { return IntegerText(AsLargeInt(), ADisplayText); }

// Only the bounds differ from the base class, whose ConvertValue tests against them.
TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftSmallint);
  FLow = INT16_MIN;
  FHigh = INT16_MAX;
  FDefaultWidth = 6;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftWord);
  FLow = 0;
  FHigh = UINT16_MAX;
  FDefaultWidth = 5;
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftLargeint);
  FDefaultWidth = 15;
}

Variant TLargeintField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  Int64 v = Converted(this, [&] { return Variant(Value.AsInt64()); }).AsInt64();
  // An Int64 cannot leave the range of its type, so only limits set on the field are tested, and
  // two zeros mean none.
  if ((FMinValue != 0 || FMaxValue != 0) && (v < FMinValue || v > FMaxValue))
    RangeError(this, IntToStr(v), IntToStr(FMinValue), IntToStr(FMaxValue));
  return Variant(v);
}

String TLargeintField::GetText(bool ADisplayText) const { return IntegerText(AsLargeInt(), ADisplayText); }

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftFloat);
  FDefaultWidth = 10;
}

void TFloatField::SetCurrency(bool Value) {
  if (FCurrency == Value) return;
  FCurrency = Value;
  PropertyChanged(false);
}

void TFloatField::SetPrecision(Integer Value) {
  // Clamped before the comparison, so asking for 20 on a field that has 15 changes nothing and
  // sends no event. A Double carries 15 decimal digits reliably.
  Value = std::clamp(Value, 2, 15);
  if (FPrecision == Value) return;
  FPrecision = Value;
  PropertyChanged(false);
}

Variant TFloatField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  Double v = Converted(this, [&] { return Variant(Value.AsDouble()); }).AsDouble();
  // As with the integer fields, two zeros switch the range test off.
  if ((FMinValue != 0 || FMaxValue != 0) && (v < FMinValue || v > FMaxValue))
    RangeError(this, FloatToStr(v), FloatToStr(FMinValue), FloatToStr(FMaxValue));
  return Variant(v);
}

String TFloatField::GetText(bool ADisplayText) const {
  Double v = AsFloat();
  // A format comes first, then the currency style, then the general one. CallGetText keeps Null
  // away from here, so the 0 that AsFloat gives for Null is not shown as a number.
  const String& format = TextFormat(ADisplayText);
  if (!format.empty()) return FormatFloat(format, v);
  if (FCurrency)
    return FloatToStrF(v, ADisplayText ? ffCurrency : ffFixed, FPrecision, FormatSettings().CurrencyDecimals);
  return FloatToStrF(v, ffGeneral, FPrecision, 0);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  // This replaces the ftFloat set by the base constructor. No dataset is attached yet, so
  // SetCurrency sends no event.
  SetDataType(ftCurrency);
  SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  SetSize(4);
  FDefaultWidth = 10;
}

void TBCDField::SetCurrency(bool Value) {
  if (FCurrency == Value) return;
  FCurrency = Value;
  PropertyChanged(false);
}

Variant TBCDField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  // AsCurrency gives an Int64, so the range test compares whole numbers and no rounding of a
  // Double enters into it.
  Int64 v = Converted(this, [&] { return Variant::FromCurrency(Value.AsCurrency()); }).AsCurrency();
  if ((FMinValue != 0 || FMaxValue != 0) && (v < FMinValue || v > FMaxValue))
    RangeError(this, CurrToStr(v), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  return Variant::FromCurrency(v);
}

String TBCDField::GetText(bool ADisplayText) const {
  Double v = AsFloat();
  const String& format = TextFormat(ADisplayText);
  if (!format.empty()) return FormatFloat(format, v);
  if (FCurrency) return FloatToStrF(v, ADisplayText ? ffCurrency : ffFixed, 18, FormatSettings().CurrencyDecimals);
  // Reads the value again as currency, not from v, so the plain text does not pass through a
  // Double.
  return CurrToStr(GetAsVariant().AsCurrency());
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner) {
  SetDataType(ftFMTBcd);
  SetSize(8);
}

// Booleans.

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBoolean);
  FDefaultWidth = 5;
}

// "Yes;No" sets both texts, "Yes" alone leaves the false text empty, and an empty Value brings
// back True and False. Only the first semicolon separates, so "A;B;C" gives the false text "B;C".
void TBooleanField::SetDisplayValues(const String& Value) {
  FDisplayValues = Value;
  size_t sep = Value.find(u';');
  if (Value.empty()) {
    FTrueText = u"True";
    FFalseText = u"False";
  } else {
    FTrueText = Value.substr(0, sep);
    FFalseText = sep == String::npos ? String() : Value.substr(sep + 1);
  }
  PropertyChanged(true);
}

Variant TBooleanField::ConvertValue(const Variant& Value) const {
  if (VarIsNull(Value) || VarIsEmpty(Value)) return Variant::Null();
  return Converted(this, [&] { return Variant(Value.AsBoolean()); });
}

String TBooleanField::GetText(bool) const { return AsBoolean() ? FTrueText : FFalseText; }

// Whole texts are tried before beginnings: with "On;O" as display values, "O" gives false although
// "On" begins with it too. A beginning common to both texts gives true, as with "o" for "On;Off",
// because the true text is tried first.
void TBooleanField::SetTextValue(const String& Value) {
  if (Value.empty()) return SetAsVariant(Variant::Null());
  if (AnsiSameText(Value, FTrueText)) return SetAsVariant(Variant(true));
  if (AnsiSameText(Value, FFalseText)) return SetAsVariant(Variant(false));
  // A prefix of one of the two texts, as a user types it.
  if (!FTrueText.empty() && AnsiUpperCase(FTrueText).rfind(AnsiUpperCase(Value), 0) == 0)
    return SetAsVariant(Variant(true));
  if (!FFalseText.empty() && AnsiUpperCase(FFalseText).rfind(AnsiUpperCase(Value), 0) == 0)
    return SetAsVariant(Variant(false));
  Error(Format(u"'%s' is not a valid boolean value for field '%s'", {Value, DisplayName()}));
}

// Dates and times.

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftDateTime);
  FDefaultWidth = 18;
}

void TDateTimeField::SetDisplayFormat(const String& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

Variant TDateTimeField::ConvertValue(const Variant& Value) const { return DateValue(this, Value); }

String TDateTimeField::GetText(bool ADisplayText) const {
  return DateText(AsDateTime(), FDisplayFormat, ADisplayText, DataType());
}

void TDateTimeField::SetTextValue(const String& Value) {
  String text = Trim(Value);
  // A text of blanks alone is no value and clears the field.
  if (text.empty()) return SetAsVariant(Variant::Null());
  TDateTime v = 0;
  // The choice follows the data type, so TDateField and TTimeField need only set their type to
  // have their own way of reading.
  bool ok = DataType() == DB::ftDate ? TryStrToDate(text, v)
            : DataType() == ftTime   ? TryStrToTime(text, v)
                                     : TryStrToDateTime(text, v);
  if (!ok) Error(Format(u"'%s' is not a valid date and time for field '%s'", {Value, DisplayName()}));
  SetAsVariant(Variant::FromDate(v));
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) {
  SetDataType(DB::ftDate);
  FDefaultWidth = 10;
}

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) {
  SetDataType(ftTime);
  FDefaultWidth = 10;
}

// Derives from TField and not from TDateTimeField, so the display format is handled again here;
// DateValue and DateText keep the two alike.
TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftTimeStamp);
  FDefaultWidth = 18;
}

void TSQLTimeStampField::SetDisplayFormat(const String& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

Variant TSQLTimeStampField::ConvertValue(const Variant& Value) const { return DateValue(this, Value); }

String TSQLTimeStampField::GetText(bool ADisplayText) const {
  return DateText(AsDateTime(), FDisplayFormat, ADisplayText, DataType());
}

// Binary values and blobs.

TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBytes); }

// A fixed text in place of the content, whatever the bytes are.
String TBinaryField::GetText(bool) const { return u"(Bytes)"; }

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner) { SetDataType(ftBytes); }

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner) { SetDataType(ftVarBytes); }

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBlob);
  SetSize(0);
}

// Upper case when there is data, lower case when there is none.
String TBlobField::GetText(bool) const {
  String name = DataType() == ftGraphic ? u"GRAPHIC" : u"BLOB";
  return IsNull() ? u"(" + AnsiLowerCase(name) + u")" : u"(" + name + u")";
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

Variant TMemoField::ConvertValue(const Variant& Value) const {
  // Null and arrays are stored as they are, and an unassigned variant becomes Null. AsString later
  // reads an array of bytes as one character per byte.
  if (VarIsNull(Value) || VarIsEmpty(Value) || VarIsArray(Value)) return VarIsEmpty(Value) ? Variant::Null() : Value;
  return Converted(this, [&] { return Variant(VarToStr(Value)); });
}

String TMemoField::GetText(bool) const { return AsString(); }

TWideMemoField::TWideMemoField(TComponent* AOwner) : TMemoField(AOwner) { SetDataType(ftWideMemo); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftVariant); }

// The kind keeps it out of the record data: GetFieldData answers Null for an aggregate, and
// CalculateFields does not count it among the values to work out.
TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftUnknown);
  SetFieldKind(fkAggregate);
}

namespace {

using TFieldFactory = TField* (*)(TComponent*);

// The address of a constructor cannot be taken, so each class gets a plain function of one common
// type that the table can hold.
template <class T>
TField* Make(TComponent* AOwner) {
  return new T(AOwner);
}

// Class is a function and not its result, so filling the table calls nothing and does not depend
// on the order in which static objects are set up.
struct TFieldClassEntry {
  TFieldType Type;
  TFieldFactory Create;
  TClass (*Class)();
};

// Several types share a class, and its constructor sets only one of them: ftFixedChar makes a
// TStringField that says ftString. CreateFields therefore sets the data type again afterwards.
const TFieldClassEntry FieldClasses[] = {
    {ftString, Make<TStringField>, &TStringField::StaticClass},
    {ftFixedChar, Make<TStringField>, &TStringField::StaticClass},
    {ftWideString, Make<TWideStringField>, &TWideStringField::StaticClass},
    {ftFixedWideChar, Make<TWideStringField>, &TWideStringField::StaticClass},
    {ftSmallint, Make<TSmallintField>, &TSmallintField::StaticClass},
    {ftInteger, Make<TIntegerField>, &TIntegerField::StaticClass},
    {ftWord, Make<TWordField>, &TWordField::StaticClass},
    {ftAutoInc, Make<TAutoIncField>, &TAutoIncField::StaticClass},
    {ftLargeint, Make<TLargeintField>, &TLargeintField::StaticClass},
    {ftBoolean, Make<TBooleanField>, &TBooleanField::StaticClass},
    {ftFloat, Make<TFloatField>, &TFloatField::StaticClass},
    {ftCurrency, Make<TCurrencyField>, &TCurrencyField::StaticClass},
    {ftBCD, Make<TBCDField>, &TBCDField::StaticClass},
    {ftFMTBcd, Make<TFMTBCDField>, &TFMTBCDField::StaticClass},
    {DB::ftDate, Make<TDateField>, &TDateField::StaticClass},
    {ftTime, Make<TTimeField>, &TTimeField::StaticClass},
    {ftDateTime, Make<TDateTimeField>, &TDateTimeField::StaticClass},
    {ftTimeStamp, Make<TSQLTimeStampField>, &TSQLTimeStampField::StaticClass},
    {ftBytes, Make<TBytesField>, &TBytesField::StaticClass},
    {ftVarBytes, Make<TVarBytesField>, &TVarBytesField::StaticClass},
    {ftBlob, Make<TBlobField>, &TBlobField::StaticClass},
    {ftTypedBinary, Make<TBlobField>, &TBlobField::StaticClass},
    {ftOraBlob, Make<TBlobField>, &TBlobField::StaticClass},
    {ftMemo, Make<TMemoField>, &TMemoField::StaticClass},
    {ftFmtMemo, Make<TMemoField>, &TMemoField::StaticClass},
    {ftOraClob, Make<TMemoField>, &TMemoField::StaticClass},
    {ftWideMemo, Make<TWideMemoField>, &TWideMemoField::StaticClass},
    {ftGraphic, Make<TGraphicField>, &TGraphicField::StaticClass},
    {ftParadoxOle, Make<TBlobField>, &TBlobField::StaticClass},
    {ftDBaseOle, Make<TBlobField>, &TBlobField::StaticClass},
};

// Null for a type that is not in the table; both callers then fall back on TVariantField.
const TFieldClassEntry* FieldClassEntry(TFieldType AType) {
  for (const TFieldClassEntry& e : FieldClasses)
    if (e.Type == AType) return &e;
  return nullptr;
}

}  // namespace

// CreateFields makes the same choice by itself, fallback included, so a change here has to be made
// there too.
TClass DefaultFieldClass(TFieldType ADataType) {
  const TFieldClassEntry* e = FieldClassEntry(ADataType);
  return e ? e->Class() : TVariantField::StaticClass();
}

TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FList[Index];
}

// Ignores letter case and gives null when nothing matches; FieldByName is the form for names that
// must exist.
TField* TFields::FindField(const String& Name) const {
  for (TField* f : FList)
    if (AnsiSameText(f->FieldName(), Name)) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& Name) const {
  TField* f = FindField(Name);
  if (!f) Error(Format(u"Field '%s' not found", {Name}));
  return f;
}

Integer TFields::IndexOf(const TField* Field) const {
  auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

// ---- datasets --------------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FFields(std::make_unique<TFields>(this)),
      FAggFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
  Destroying();
  // Works on a copy, because each call takes the source out of FDataSources. The links learn here
  // that their dataset is gone, before any record is freed.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->SetDataSet(nullptr);
  if (FState != dsInactive) {
    // Set directly and not through SetState, so that no event goes out from a dataset that is
    // being destroyed.
    FState = dsInactive;
    try {
      InternalClose();
    } catch (...) {
      // A destructor must not throw: the data set goes, closed or not.
    }
  }
  DestroyDefaultFields();
  // Fields not made by the dataset are only detached, as they belong to their owner component.
  // With FDataSet cleared, their destructors will not reach into this list.
  for (TField* f : FFields->FList) f->FDataSet = nullptr;
  FFields->FList.clear();
}

void TDataSet::DatabaseError(const String& AMessage) const {
  // A named dataset puts its name before the message, as in "Orders: Field 'ID' not found".
  throw EDatabaseError(Name().empty() ? AMessage : Name() + u": " + AMessage);
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) DatabaseError(u"Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  // FInOpen makes an exception while the dataset is opening, when the state is already dsOpening
  // but fields may still be set up.
  if (FState != dsInactive && !FInOpen) DatabaseError(u"Cannot perform this operation on an open dataset");
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(u"Cannot modify a read-only dataset");
}

void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    // While the form is being read only the wish is kept; Loaded acts on it once everything the
    // dataset refers to is there.
    FStreamedActive = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) {
    if (FBeforeOpen) FBeforeOpen(this);
    {
      // If opening fails, this closes what was opened so far and the error goes on. The block ends
      // before FAfterOpen, so an exception from that handler leaves the dataset open.
      auto undo = ScopeFail([&] { CloseCursor(); });
      OpenCursor();
    }
    if (FAfterOpen) FAfterOpen(this);
    // An empty dataset has no record to arrive at, so it opens without this event.
    if (!IsEmpty() && FAfterScroll) FAfterScroll(this);
  } else {
    if (FBeforeClose) FBeforeClose(this);
    CloseCursor();
    if (FAfterClose) FAfterClose(this);
  }
}

void TDataSet::OpenCursor() {
  FInOpen = true;
  // Clears the flag on every way out, exceptions included. Left set, it would make CheckInactive
  // accept changes on an open dataset.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FInOpen};
  ClearRecords();
  FState = dsOpening;
  if (FFiltered && !FFilterText.empty()) ApplyFilterText();
  InternalOpen();
  // Fields that already exist are kept, and a set made from the definitions is only a stand-by;
  // DestroyDefaultFields removes that set on closing.
  if (FFields->Count() == 0) CreateFields();
  // Binding has to come before RebuildRows, because a filter handler reads field values through
  // the slots given here.
  BindFields();
  RebuildRows(0);
  FCursor = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  FState = dsInactive;
  SetState(dsBrowse);
}

void TDataSet::CloseCursor() {
  FEditBuffer.reset();
  FInsertedRecord = nullptr;
  // Tells sources and links about the closing while the records still exist, so no link is active
  // when the rows are taken away below.
  if (FState != dsInactive) SetState(dsInactive);
  FState = dsInactive;
  InternalClose();
  ClearRecords();
  DestroyDefaultFields();
  FBof = FEof = true;
}

void TDataSet::CreateFields() {
  for (Integer i = 0; i < FFieldDefs->Count(); ++i) {
    TFieldDef* d = FFieldDefs->Items(i);
    const TFieldClassEntry* e = FieldClassEntry(d->DataType());
    TField* f = e ? e->Create(this) : new TVariantField(this);
    f->SetDataType(d->DataType());
    // The members are written directly, as the checks in the setters are meant for fields that
    // already belong to a dataset.
    f->FFieldName = d->Name();
    // A text definition without a size keeps the 20 of the constructor, while other types take the
    // 0: an ftBCD definition of size 0 replaces the class's own 4.
    if (d->Size() > 0 || !IsStringType(d->DataType())) f->FSize = d->Size();
    f->FRequired = d->Required();
    f->FAutoInc = d->AutoInc();
    // A precision of 0 means that none was given, and the field keeps its own.
    if (auto* ff = dynamic_cast<TFloatField*>(f); ff && d->Precision() > 0) ff->SetPrecision(d->Precision());
    if (auto* bf = dynamic_cast<TBCDField*>(f); bf && d->Precision() > 0) bf->SetPrecision(d->Precision());
    f->FDataSet = this;
    FFields->FList.push_back(f);
  }
  // Marks the fields as made by the dataset: they are deleted on closing and not streamed with the
  // form.
  FDefaultFields = true;
}

// Data fields get the index of their definition, the others are numbered from 0 in the order of
// the list. With the definitions ID and NAME and the fields NAME, TOTAL (calculated) and ID, the
// slots are 1, 0 and 0 and the field numbers 2, 0 and 1.
void TDataSet::BindFields() {
  Integer calc = 0;
  for (TField* f : FFields->FList) {
    if (f->FFieldKind == fkData) {
      Integer i = FFieldDefs->IndexOf(f->FFieldName);
      // A data field must have a definition of the same name; failing here makes the opening fail
      // as a whole.
      if (i < 0) DatabaseError(Format(u"Field '%s' not found", {f->FFieldName}));
      f->FFieldNo = i + 1;
      f->FSlot = i;
    } else {
      f->FFieldNo = 0;
      f->FSlot = calc++;
    }
  }
}

void TDataSet::DestroyDefaultFields() {
  if (!FDefaultFields) return;
  FDefaultFields = false;
  std::vector<TField*> fields;
  // The list is emptied before any field is deleted, and each field forgets the dataset first, so
  // that ~TField does not search a list that is being taken apart.
  fields.swap(FFields->FList);
  for (TField* f : fields) {
    f->FDataSet = nullptr;
    delete f;
  }
}

void TDataSet::ClearRecords() {
  FEditBuffer.reset();
  FInsertedRecord = nullptr;
  // FRows holds plain pointers to records that FRecords owns, so the rows go first. FNextId is not
  // reset, which keeps a bookmark from before from matching a new record by chance.
  FRows.clear();
  FRecords.clear();
  FCursor = -1;
  FOrderValid = false;
}

// Adds to the stored records only; a row appears when RebuildRows runs. A key of 0 means that the
// source gave none.
void TDataSet::AddRecord(std::vector<Variant> AData, Int64 AKey) {
  auto r = std::make_unique<TRecord>();
  r->Id = FNextId++;
  r->Key = AKey;
  r->Data = std::move(AData);
  // Missing values become Null and surplus ones are dropped, so the definitions have to be
  // complete before the first record is added.
  r->Data.resize(FFieldDefs->Count(), Variant::Null());
  FRecords.push_back(std::move(r));
  FOrderValid = false;
}

// Hands the records over to the caller, who may give them back through RestoreRecords. The rows
// are cleared first, since they point at these records.
std::vector<std::unique_ptr<TDataSet::TRecord>> TDataSet::ReleaseRecords() {
  FRows.clear();
  FCursor = -1;
  return std::move(FRecords);
}

// Fits the records to the present definitions and drops their calculated values. The rows are not
// rebuilt here, so the caller still has to do that.
void TDataSet::RestoreRecords(std::vector<std::unique_ptr<TRecord>> ARecords) {
  FRecords = std::move(ARecords);
  FOrderValid = false;
  for (auto& r : FRecords) {
    r->Data.resize(FFieldDefs->Count(), Variant::Null());
    r->CalcValid = false;
  }
}

// Fetches the records again without itself setting the state or sending an event; those steps are
// the caller's.
void TDataSet::ReloadRecords() {
  // Has to be read before the records are cleared; 0 stands for no current record.
  Int64 keep = FCursor >= 0 && FCursor < RowCount() ? FRows[FCursor]->Id : 0;
  // Records keep their identities across a reload when the source names them.
  std::unordered_map<Int64, Int64> idOfKey;
  for (auto& r : FRecords)
    if (r->Key != 0) idOfKey[r->Key] = r->Id;
  InternalClose();
  ClearRecords();
  InternalOpen();
  // A record with key 42 that had Id 7 and came back with Id 19 gets 7 again, so bookmarks to it
  // still hold and RebuildRows can return to it. Records without a key keep their new Id.
  for (auto& r : FRecords) {
    auto it = r->Key != 0 ? idOfKey.find(r->Key) : idOfKey.end();
    if (it != idOfKey.end()) r->Id = it->second;
  }
  FOrderValid = false;
  BindFields();
  RebuildRows(keep);
}

// Shows the record to the handler by way of FCalcRecord, which ActiveRecordBuffer prefers to any
// other. The state is written directly, so no event goes out and FModified is kept. Without a
// handler the record passes.
bool TDataSet::PassesFilter(TRecord* ARecord) {
  if (!FFiltered || !FOnFilterRecord) return true;
  TDataSetState saved = FState;
  TRecord* savedRecord = FCalcRecord;
  FState = dsFilter;
  FCalcRecord = ARecord;
  bool accept = true;
  // Runs also when the handler throws; otherwise the dataset would stay in dsFilter and go on
  // reading this one record.
  auto restore = ScopeExit([&] {
    FState = saved;
    FCalcRecord = savedRecord;
  });
  FOnFilterRecord(this, accept);
  return accept;
}

void TDataSet::RebuildRows(Int64 AKeepId) {
  Integer old = FCursor;
  FRows.clear();
  for (auto& r : FRecords)
    if (PassesFilter(r.get())) FRows.push_back(r.get());
  // Keeps the row number as far as it exists: a cursor of 5 with three rows left becomes 2, and
  // one of -1 becomes 0.
  FCursor = FRows.empty() ? -1 : std::clamp(old, 0, RowCount() - 1);
  if (AKeepId != 0) {
    Integer row = RowOfId(AKeepId);
    // A wanted record that is still among the rows outweighs the row number; one that was filtered
    // out leaves the cursor where it was put above.
    if (row >= 0) FCursor = row;
  }
}

// Passes over the row being inserted: it has an Id already but is not yet a stored record, so no
// bookmark may lead to it.
Integer TDataSet::RowOfId(Int64 AId) const {
  for (Integer i = 0; i < RowCount(); ++i)
    if (FRows[i]->Id == AId && FRows[i] != FInsertedRecord) return i;
  return -1;
}

// Each change of state clears FModified, so an edit starts as unchanged. Filtering and calculating
// write FState directly to avoid both this and the event.
void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// The first match wins: the record being calculated, filtered or searched, then a row chosen by a
// link through SetActiveRecord, then the edit buffer, then the row of the cursor. The second case
// leaves out the cursor's own row, so the record being edited shows its values before they are
// posted.
TDataSet::TRecord* TDataSet::ActiveRecordBuffer() const {
  if (FCalcRecord) return FCalcRecord;
  if (FActiveRow >= 0 && FActiveRow < RowCount() && FActiveRow != FCursor) return FRows[FActiveRow];
  if ((FState == dsEdit || FState == dsInsert) && FEditBuffer) return FEditBuffer.get();
  if (FCursor >= 0 && FCursor < RowCount()) return FRows[FCursor];
  return nullptr;
}

Variant TDataSet::GetFieldData(const TField* AField) const {
  TRecord* r = ActiveRecordBuffer();
  if (!r || AField->FSlot < 0) return Variant::Null();
  if (AField->FFieldKind == fkData) {
    return AField->FSlot < static_cast<Integer>(r->Data.size()) ? r->Data[AField->FSlot] : Variant::Null();
  }
  if (AField->FFieldKind == fkAggregate) return Variant::Null();
  // Calculated values are worked out on the first read and kept in the record until CalcValid is
  // cleared. That stored result is why a const method has to cast the const away.
  if (!r->CalcValid) const_cast<TDataSet*>(this)->CalculateFields(r);
  return AField->FSlot < static_cast<Integer>(r->Calc.size()) ? r->Calc[AField->FSlot] : Variant::Null();
}

void TDataSet::SetFieldData(TField* AField, const Variant& AValue) {
  // While a record is being calculated, writes go to its Calc values, and only for fields that are
  // not data. No edit state is needed, and neither validation nor an event follows.
  if (FState == dsCalcFields && FCalcRecord) {
    if (AField->FFieldKind == fkData) DatabaseError(Format(u"Field '%s' cannot be modified", {AField->DisplayName()}));
    if (AField->FSlot >= static_cast<Integer>(FCalcRecord->Calc.size())) FCalcRecord->Calc.resize(AField->FSlot + 1);
    FCalcRecord->Calc[AField->FSlot] = AField->ConvertValue(AValue);
    return;
  }
  if (!(FState == dsEdit || FState == dsInsert) || !FEditBuffer) DatabaseError(u"Dataset not in edit or insert mode");
  if (AField->FReadOnly || AField->FFieldKind != fkData)
    DatabaseError(Format(u"Field '%s' cannot be modified", {AField->DisplayName()}));
  // Conversion comes before the buffer is touched, so a value that the field refuses changes
  // nothing.
  Variant value = AField->ConvertValue(AValue);
  Variant old = FEditBuffer->Data[AField->FSlot];
  FEditBuffer->Data[AField->FSlot] = value;
  if (AField->FOnValidate) {
    {
      // The handler reads the new value through the field, so it has to be in the buffer already;
      // if the handler throws, the old value returns. FModified and the event come only after it
      // agrees.
      auto undo = ScopeFail([&] { FEditBuffer->Data[AField->FSlot] = old; });
      AField->FOnValidate(AField);
    }
  }
  // Calculated and lookup values may depend on this one, so they are worked out again at the next
  // read.
  FEditBuffer->CalcValid = false;
  FModified = true;
  DataEvent(deFieldChange, reinterpret_cast<NativeInt>(AField));
  if (AField->FOnChange) AField->FOnChange(AField);
}

void TDataSet::CalculateFields(TRecord* ARecord) {
  Integer count = 0;
  for (TField* f : FFields->FList)
    if (f->FFieldKind != fkData && f->FFieldKind != fkAggregate) ++count;
  ARecord->Calc.assign(count, Variant::Null());
  // Set before the work is done: the lookup keys and the handler read fields of this same record,
  // and a calculated one among them would otherwise lead back here without end.
  ARecord->CalcValid = true;
  if (count == 0) return;
  TDataSetState saved = FState;
  TRecord* savedRecord = FCalcRecord;
  FCalcRecord = ARecord;
  FState = dsCalcFields;
  auto restore = ScopeExit([&] {
    FState = saved;
    FCalcRecord = savedRecord;
  });
  // Lookup values are filled in before FOnCalcFields runs, so the handler can use them.
  for (TField* f : FFields->FList) {
    if (f->FFieldKind != fkLookup) continue;
    TDataSet* d = f->FLookupDataSet;
    Variant value = Variant::Null();
    if (d && d->Active() && !f->FKeyFields.empty()) {
      Variant keys = FieldValues(f->FKeyFields);
      // A Null in any key gives a Null result without a search, because RecordMatches would match
      // a Null key with a record whose key is Null.
      bool anyNull = VarIsNull(keys);
      if (VarIsArray(keys))
        for (Integer i = VarArrayLowBound(keys, 1); i <= VarArrayHighBound(keys, 1); ++i)
          anyNull = anyNull || VarIsNull(VarArrayGet(keys, {i}));
      // Lookup leaves the cursor of the other dataset in place, which matters since this may run
      // during any read of a field.
      if (!anyNull) value = d->Lookup(f->FLookupKeyFields, keys, f->FLookupResultField);
    }
    ARecord->Calc[f->FSlot] = value;
  }
  if (FOnCalcFields) FOnCalcFields(this);
}

void TDataSet::GetFieldList(std::vector<TField*>& AList, const String& FieldNames) const {
  AList.clear();
  // A name that does not exist throws, so a returned list has one field for each name, in the
  // order given.
  for (const String& name : DBUtils::SplitFieldNames(FieldNames)) AList.push_back(FieldByName(name));
}

void TDataSet::GetFieldNames(std::vector<String>& AList) const {
  AList.clear();
  if (FFields->Count() > 0) {
    for (TField* f : FFields->FList) AList.push_back(f->FieldName());
  } else {
    // Without fields, as on a closed dataset that makes its own, the names come from the
    // definitions.
    for (Integer i = 0; i < FFieldDefs->Count(); ++i) AList.push_back(FFieldDefs->Items(i)->Name());
  }
}

// One name gives the plain value, several give an array from 0: "ID;NAME" gives the elements 0 and
// 1. Lookup and CalculateFields pass on values of this shape.
Variant TDataSet::FieldValues(const String& FieldNames) const {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.size() == 1) return fields[0]->Value();
  Variant values = VarArrayCreate({0, static_cast<Integer>(fields.size()) - 1}, varVariant);
  for (size_t i = 0; i < fields.size(); ++i) VarArrayPut(values, fields[i]->Value(), {static_cast<Integer>(i)});
  return values;
}

// Navigation.

void TDataSet::First() {
  // A pending edit is posted or cancelled first. That may add or remove a row, so the cursor is
  // set only afterwards.
  CheckBrowseMode();
  if (FBeforeScroll) FBeforeScroll(this);
  FCursor = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  DataEvent(deDataSetChange, 0);
  if (FAfterScroll) FAfterScroll(this);
}

void TDataSet::Last() {
  CheckBrowseMode();
  if (FBeforeScroll) FBeforeScroll(this);
  // With no rows this gives -1, the cursor value for an empty dataset.
  FCursor = RowCount() - 1;
  FEof = true;
  FBof = FRows.empty();
  DataEvent(deDataSetChange, 0);
  if (FAfterScroll) FAfterScroll(this);
}

// Returns the rows really moved. With five rows and the cursor at 3, a distance of 4 aims at 7, is
// held at 4, sets FEof and returns 1. Standing on the last row is not yet the end: FEof is set by
// a step that goes past it, which then returns 0.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof)) return 0;
  if (FBeforeScroll) FBeforeScroll(this);
  FBof = FEof = false;
  Integer n = RowCount();
  // Added as Int64, so a very large distance cannot overflow before it is limited.
  Int64 target = static_cast<Int64>(FCursor) + Distance;
  if (target > n - 1) {
    target = n - 1;
    FEof = true;
  }
  if (target < 0) {
    target = n == 0 ? -1 : 0;
    FBof = true;
  }
  if (n == 0) FBof = FEof = true;
  Integer moved = static_cast<Integer>(target) - FCursor;
  if (n == 0) moved = 0;
  FCursor = static_cast<Integer>(target);
  DataEvent(deDataSetScroll, moved);
  if (FAfterScroll) FAfterScroll(this);
  return moved;
}

Integer TDataSet::RecNo() const {
  if (FState == dsInactive || FCursor < 0) return 0;
  return FCursor + 1;
}

void TDataSet::SetRecNo(Integer Value) {
  CheckActive();
  CheckBrowseMode();
  if (FRows.empty()) return;
  // Record numbers count from 1 while the cursor counts from 0. The limited number lies within the
  // rows, so MoveBy goes past neither end and leaves FBof and FEof false.
  Value = std::clamp(Value, 1, RowCount());
  if (Value == RecNo()) return;
  // From an end the way back is open again.
  if (Value < RecNo())
    FBof = false;
  else
    FEof = false;
  MoveBy(Value - RecNo());
}

Integer TDataSet::RecordCount() const {
  if (FState == dsInactive) return 0;
  // A record being inserted has a row already, but counts only once it is posted.
  return RowCount() - (FInsertedRecord ? 1 : 0);
}

// Editing.

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  // An empty dataset has nothing to edit, so editing begins a new record instead.
  if (FRows.empty()) return Insert();
  CheckBrowseMode();
  CheckCanModify();
  if (FBeforeEdit) FBeforeEdit(this);
  TRecord* current = FRows[FCursor];
  // The edit works on a copy. Cancel only has to drop it, and PostRecord can give InternalPost the
  // old record beside the new one.
  FEditBuffer = std::make_unique<TRecord>(*current);
  FEditBuffer->CalcValid = false;
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  if (FAfterEdit) FAfterEdit(this);
}

// The steps common to Insert and Append. No new row exists yet, so a handler that throws here
// leaves nothing to undo.
void TDataSet::BeginInsertAppend() {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  if (FBeforeInsert) FBeforeInsert(this);
  if (FBeforeScroll) FBeforeScroll(this);
}

// The new record has two forms: FPendingInsert owns the one that stands in FRows, and FEditBuffer
// is the copy that takes the values. FRecords does not get it before PostRecord.
void TDataSet::InsertRecordAt(Integer ARow) {
  auto r = std::make_unique<TRecord>();
  r->Id = FNextId++;
  r->Data.assign(FFieldDefs->Count(), Variant::Null());
  FEditBuffer = std::make_unique<TRecord>(*r);
  FInsertedRecord = r.get();
  FPendingInsert = std::move(r);
  FRows.insert(FRows.begin() + ARow, FInsertedRecord);
  FCursor = ARow;
  SetState(dsInsert);
  {
    // If the handler throws, the row that was just put in is taken out again and the dataset goes
    // back to browsing.
    auto undo = ScopeFail([&] { Cancel(); });
    if (FOnNewRecord) FOnNewRecord(this);
  }
  // Defaults filled in by FOnNewRecord do not count as changes by the user, so CheckBrowseMode
  // cancels a new record that was left untouched instead of posting it.
  FModified = false;
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // The new row goes before the current one, or to row 0 when there is none.
  InsertRecordAt(FCursor < 0 ? 0 : FCursor);
  FBof = FEof = false;
  if (FAfterInsert) FAfterInsert(this);
  if (FAfterScroll) FAfterScroll(this);
}

void TDataSet::Append() {
  BeginInsertAppend();
  FBof = false;
  FEof = true;
  // A position equal to the row count puts the new row after the last.
  InsertRecordAt(RowCount());
  if (FAfterInsert) FAfterInsert(this);
  if (FAfterScroll) FAfterScroll(this);
}

void TDataSet::CheckRequiredFields() {
  // Read-only and auto-increment fields are excused, as the user is not expected to fill them in.
  // IsNull reads the edit buffer here, so values not yet posted count.
  for (TField* f : FFields->FList)
    if (f->FFieldKind == fkData && f->FRequired && !f->FReadOnly && !f->AutoInc() && f->IsNull()) {
      // Asks for the focus before throwing, so that the control of the field can be reached when
      // the message appears.
      f->FocusControl();
      DatabaseError(Format(u"Field '%s' must have a value", {f->DisplayName()}));
    }
}

void TDataSet::Post() {
  // Lets the links write the content of their controls into the fields before the record is
  // posted. CheckBrowseMode has done this already and therefore calls PostRecord alone.
  UpdateRecord();
  PostRecord();
}

void TDataSet::PostRecord() {
  if (FState != dsEdit && FState != dsInsert) return;
  // Runs before the check for required fields, so the handler can still fill them in.
  if (FBeforePost) FBeforePost(this);
  CheckRequiredFields();
  TRecord* posted;
  if (FState == dsInsert) {
    TRecord& r = *FPendingInsert;
    r.Data = FEditBuffer->Data;
    // An exception here leaves the dataset in its insert state with the buffer intact, as nothing
    // has been moved yet. The record is passed by reference, so the values and key set by an
    // override are the ones stored.
    InternalPost(r, nullptr, true);
    // The new record stands before the record that follows its row.
    Integer next = FCursor + 1 < RowCount() ? FCursor + 1 : -1;
    auto at = FRecords.end();
    // The place is sought by record and not by row number, since a filter may hide records between
    // two rows. With A, B, C stored and B hidden, a record inserted before C gives A, B, new, C.
    // Without a following row it goes to the end.
    if (next >= 0) at = std::find_if(FRecords.begin(), FRecords.end(), [&](auto& x) { return x.get() == FRows[next]; });
    FRecords.insert(at, std::move(FPendingInsert));
    posted = FInsertedRecord;
    FInsertedRecord = nullptr;
  } else {
    posted = FRows[FCursor];
    // InternalPost works on a further copy, so the stored record stays as it was if posting fails,
    // and the edit goes on.
    TRecord updated = *FEditBuffer;
    InternalPost(updated, posted, false);
    // Only the values and the key go back. The Id stays, and with it the bookmarks to this record.
    posted->Data = std::move(updated.Data);
    posted->Key = updated.Key;
  }
  posted->CalcValid = false;
  FOrderValid = false;
  FEditBuffer.reset();
  // A posted record that the filter now refuses leaves the rows.
  if (!PassesFilter(posted)) {
    FRows.erase(FRows.begin() + FCursor);
    FCursor = std::min(FCursor, RowCount() - 1);
  }
  SetState(dsBrowse);
  DataEvent(deDataSetChange, 0);
  if (FAfterPost) FAfterPost(this);
}

// The base class stores in memory alone. An override receives the new record, the old one or null
// for an insertion, and whether it is an insertion; throwing keeps the edit open.
void TDataSet::InternalPost(TRecord&, const TRecord*, bool) {}

// Runs before the record leaves the lists, so an override that throws keeps it.
void TDataSet::InternalDelete(TRecord&) {}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  if (FBeforeCancel) FBeforeCancel(this);
  if (FState == dsInsert && FInsertedRecord) {
    // The row is removed before FPendingInsert frees the record it points to. The cursor then
    // stands on the record that followed: a cancelled insertion at row 1 of A, B, C returns to B,
    // and a cancelled Append falls back to the last row.
    FRows.erase(FRows.begin() + FCursor);
    FInsertedRecord = nullptr;
    FPendingInsert.reset();
    FCursor = std::min(FCursor, RowCount() - 1);
    FBof = FRows.empty();
    FEof = FRows.empty();
  }
  FEditBuffer.reset();
  SetState(dsBrowse);
  DataEvent(deDataSetChange, 0);
  if (FAfterCancel) FAfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  // A record that was not yet posted has nothing stored to delete, so its insertion is cancelled.
  if (FState == dsInsert) return Cancel();
  if (FRows.empty()) DatabaseError(u"Cannot perform this operation on an empty dataset");
  // Sends only the notice and does not call CheckBrowseMode, which would post the changes of a
  // record that is about to go.
  DataEvent(deCheckBrowseMode, 0);
  CheckCanModify();
  if (FBeforeDelete) FBeforeDelete(this);
  if (FBeforeScroll) FBeforeScroll(this);
  TRecord* r = FRows[FCursor];
  InternalDelete(*r);
  FEditBuffer.reset();
  // The row leaves before the stored record, because erasing from FRecords frees it and r must not
  // be used after that.
  FRows.erase(FRows.begin() + FCursor);
  FRecords.erase(std::find_if(FRecords.begin(), FRecords.end(), [&](auto& x) { return x.get() == r; }));
  FOrderValid = false;
  // The cursor stays on the same row number, now the next record, or moves to the last row; with
  // none left it becomes -1.
  FCursor = std::min(FCursor, RowCount() - 1);
  FBof = FEof = FRows.empty();
  if (FState != dsBrowse) {
    FState = dsBrowse;
    FModified = false;
    DataEvent(deUpdateState, 0);
  }
  DataEvent(deDataSetChange, 0);
  if (FAfterDelete) FAfterDelete(this);
  if (FAfterScroll) FAfterScroll(this);
}

// Asks the links to write their pending input into the fields; outside the edit states there is
// nothing to collect.
void TDataSet::UpdateRecord() {
  if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) return;
  DataEvent(deUpdateRecord, 0);
}

// Called before moves and other steps that need the edit finished. A changed record is posted, an
// unchanged one cancelled, and an error in posting stops the caller as well.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (FState != dsEdit && FState != dsInsert) return;
  UpdateRecord();
  // Tested only after UpdateRecord, since input collected from the controls may be what sets it.
  if (FModified)
    PostRecord();
  else
    Cancel();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Int64 keep = FCursor >= 0 ? FRows[FCursor]->Id : 0;
  InternalRefresh();
  FOrderValid = false;
  // Lookup results may have changed in the other dataset even where the data of a record did not.
  for (auto& r : FRecords) r->CalcValid = false;
  RebuildRows(keep);
  FBof = FEof = FRows.empty();
  DataEvent(deDataSetChange, 0);
}

// Locate and lookup.

bool TDataSet::RecordMatches(TRecord* ARecord, const std::vector<TField*>& AFields, const Variant& AValues,
                             TLocateOptions AOptions) {
  // With FCalcRecord set, the fields read the record under test, calculated values included, while
  // cursor and edit buffer stay as they are.
  TRecord* saved = FCalcRecord;
  FCalcRecord = ARecord;
  struct TRestore {
    TRecord*& Slot;
    TRecord* Value;
    ~TRestore() { Slot = Value; }
  } restore{FCalcRecord, saved};
  for (size_t i = 0; i < AFields.size(); ++i) {
    Variant key = AFields.size() == 1 && !VarIsArray(AValues) ? AValues
                  : VarIsArray(AValues) ? VarArrayGet(AValues, {VarArrayLowBound(AValues, 1) + static_cast<Integer>(i)})
                                        : Variant::Null();
    TField* f = AFields[i];
    bool keyNull = VarIsNull(key) || VarIsEmpty(key);
    // Null matches only Null: if just one side is Null the record fails, and if both are, the next
    // field is tested.
    if (keyNull || f->IsNull()) {
      if (keyNull != f->IsNull()) return false;
      continue;
    }
    // If either side is text, both are compared as text, so an integer field holding 5 matches the
    // key "5". With loPartialKey the value need only begin with the key: 123 matches "12".
    if (IsStringType(f->DataType()) || VarIsStr(key)) {
      String text = f->AsString(), wanted = VarToStr(key);
      if (AOptions.Contains(loCaseInsensitive)) {
        text = AnsiUpperCase(text);
        wanted = AnsiUpperCase(wanted);
      }
      bool match = AOptions.Contains(loPartialKey) ? text.rfind(wanted, 0) == 0 : text == wanted;
      if (!match) return false;
      continue;
    }
    // Values that cannot be compared count as different, so one unsuitable record does not end the
    // search.
    try {
      if (VarCompareValue(f->Value(), key) != vrEqual) return false;
    } catch (const EVariantError&) {
      return false;
    } catch (const EConvertError&) {
      return false;
    }
  }
  return true;
}

// Searches FRows from the top, so a record hidden by the filter is not found. Gives a row number,
// or -1 when nothing matches or no field is named.
Integer TDataSet::FindRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  if (fields.empty()) return -1;
  // Several fields need an array with exactly one value for each; for a single field a plain value
  // will do.
  if (fields.size() > 1 &&
      (!VarIsArray(KeyValues) ||
       VarArrayHighBound(KeyValues, 1) - VarArrayLowBound(KeyValues, 1) + 1 != static_cast<Integer>(fields.size())))
    DatabaseError(u"The key values do not match the key fields");
  for (Integer r = 0; r < RowCount(); ++r)
    if (FRows[r] != FInsertedRecord && RecordMatches(FRows[r], fields, KeyValues, Options)) return r;
  return -1;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  Integer row = FindRecord(KeyFields, KeyValues, Options);
  // Without a match the cursor stays, although a pending edit has been ended by then.
  if (row < 0) return false;
  if (FBeforeScroll) FBeforeScroll(this);
  FCursor = row;
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  if (FAfterScroll) FAfterScroll(this);
  return true;
}

// Reads from the found record through FCalcRecord, so no cursor moves, no edit ends and no event
// is sent. Null is the answer both for no match and for a result that is Null.
Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  CheckActive();
  Integer row = FindRecord(KeyFields, KeyValues, {});
  if (row < 0) return Variant::Null();
  TRecord* saved = FCalcRecord;
  FCalcRecord = FRows[row];
  auto restore = ScopeExit([&] { FCalcRecord = saved; });
  return FieldValues(ResultFields);
}

// Bookmarks.

TBookmark TDataSet::Bookmark() const {
  // The record a link reads in its window, as the fields do.
  Integer row = FActiveRow >= 0 && FActiveRow < RowCount() ? FActiveRow : FCursor;
  // A record being inserted gets an empty bookmark, in step with RowOfId, which would not find it.
  if (FState == dsInactive || row < 0 || FRows[row] == FInsertedRecord) return {};
  return BookmarkOf(FRows[row]->Id);
}

void TDataSet::GotoBookmark(const TBookmark& Value) {
  CheckBrowseMode();
  Int64 id;
  // Sought only after CheckBrowseMode, because posting an edit can move rows or filter them out.
  Integer row = IdOf(Value, id) ? RowOfId(id) : -1;
  if (row < 0) DatabaseError(u"Record not found");
  if (FBeforeScroll) FBeforeScroll(this);
  FCursor = row;
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  if (FAfterScroll) FAfterScroll(this);
}

// Asks for a row and not just a record, so a bookmark to a record hidden by the filter is not
// valid for now.
bool TDataSet::BookmarkValid(const TBookmark& Value) const {
  Int64 id;
  return Active() && IdOf(Value, id) && RowOfId(id) >= 0;
}

Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  // An empty bookmark sorts before any other: with only the first empty this is 0 - 1, and two
  // empty ones are equal.
  if (Bookmark1.empty() || Bookmark2.empty()) return Integer(!Bookmark1.empty()) - Integer(!Bookmark2.empty());
  Int64 a, b;
  // Bookmarks of another length carry no Id here and are ordered by their bytes.
  if (!IdOf(Bookmark1, a) || !IdOf(Bookmark2, b))
    return Integer(Bookmark1 > Bookmark2) - Integer(Bookmark1 < Bookmark2);
  if (a == b) return 0;
  // Positions are those in FRecords and not in FRows, so hidden records can be compared too. The
  // map is built on demand and kept for further calls; adding, posting and deleting records clear
  // FOrderValid.
  if (!FOrderValid) {
    FOrder.clear();
    for (size_t i = 0; i < FRecords.size(); ++i) FOrder[FRecords[i]->Id] = static_cast<Integer>(i);
    FOrderValid = true;
  }
  // Records gone sort by their identities, after those that remain.
  auto pa = FOrder.find(a), pb = FOrder.find(b);
  // Positions stay below INT32_MAX, so a missing record with Id 7 becomes 2147483654 and sorts
  // after them all. The Id is an Int64, so the sum does not overflow.
  Int64 x = pa != FOrder.end() ? pa->second : INT32_MAX + a;
  Int64 y = pb != FOrder.end() ? pb->second : INT32_MAX + b;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Controls.

void TDataSet::DisableControls() {
  // Calls can be nested; only the outermost notes the state that EnableControls later compares
  // with.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
  // This one event still passes in DataEvent although the count is now 1.
  if (FDisableCount == 1) DataEvent(deDisabledStateChange, 0);
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  // Inner calls only count down; events flow again when the outermost pair is closed.
  if (--FDisableCount != 0) return;
  DataEvent(deDisabledStateChange, 1);
  // The state goes first, so that links are active or inactive as they should be before the data
  // event reaches them. Nothing is sent for a state that ends up as it began.
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  // If the dataset was closed before or is closed now, the event about the state has already said
  // enough.
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  // A link's look at another buffered record ends when the records move.
  if (Event == deDataSetChange || Event == deDataSetScroll) FActiveRow = -1;
  if (FDisableCount != 0 && Event != deDisabledStateChange) {
    // Kept for EnableControls: a layout change outweighs any other change.
    if (Event == deLayoutChange) FEnableEvent = deLayoutChange;
    return;
  }
  // A handler may detach sources during the loop. The copy keeps the iteration valid, and the
  // search makes sure that a source removed meanwhile is not called.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources))
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(Event, Info);
}

// Filters.

void TDataSet::SetFilter(const String& Value) {
  if (FFilterText == Value) return;
  String old = FFilterText;
  FFilterText = Value;
  // On a closed or unfiltered dataset the text is only stored; OpenCursor or SetFiltered applies
  // it later.
  if (!Active() || !FFiltered) return;
  // If the new text cannot be applied, the old one returns and the error goes on. FilterChanged
  // applies the text before it rebuilds the rows, so these are unchanged then.
  auto undo = ScopeFail([&] { FFilterText = old; });
  FilterChanged();
}

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  FFiltered = Value;
  if (!Active()) return;
  // A failure puts the switch back, so the flag does not claim a filter that was not applied.
  auto undo = ScopeFail([&] { FFiltered = !Value; });
  FilterChanged();
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FFilterOptions == Value) return;
  FFilterOptions = Value;
  // The options concern the filter text alone, so without one there is nothing to do again.
  if (Active() && FFiltered && !FFilterText.empty()) FilterChanged();
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  FOnFilterRecord = Value;
  // The new handler is not compared with the old one, so each assignment filters an open, filtered
  // dataset anew.
  if (Active() && FFiltered) FilterChanged();
}

// Ends a pending edit, filters again and goes to the first row; the former record is not sought.
// The scroll events are not sent for this.
void TDataSet::FilterChanged() {
  CheckBrowseMode();
  if (FFiltered && !FFilterText.empty()) ApplyFilterText();
  RebuildRows(0);
  FCursor = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  DataEvent(deDataSetChange, 0);
}

// Streaming and data sources.

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Fields made by the dataset are created anew at each opening, so they are not written with the
  // form.
  if (FDefaultFields) return;
  for (TField* f : FFields->FList)
    if (f->Owner() == Root) Proc(f);
}

void TDataSet::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* f = dynamic_cast<TField*>(Child); f && f->DataSet() == this) f->SetIndex(Order);
}

void TDataSet::Loaded() {
  // Has to come first: while the component still counts as loading, SetActive would only store the
  // wish again.
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // By address: a source that goes is no longer a TDataSource by now.
  if (AComponent == FMasterSource) FMasterSource = nullptr;
  if (auto* s = dynamic_cast<TDataSource*>(AComponent)) RemoveDataSource(s);
}

// The free notification lets the dataset drop the pointer when the source is destroyed first.
void TDataSet::SetMasterSource(TDataSource* Value) {
  if (Value == FMasterSource) return;
  if (FMasterSource) FMasterSource->RemoveFreeNotification(this);
  FMasterSource = Value;
  if (FMasterSource) FMasterSource->FreeNotification(this);
}

bool TDataSet::DependsOn(const TDataSet* ADataSet) const {
  // A source may be pointed at another dataset after the link was made, so
  // the walk stops where it comes back on itself.
  std::vector<const TDataSet*> seen;
  for (const TDataSet* d = this; d; d = d->FMasterSource ? d->FMasterSource->DataSet() : nullptr) {
    // The walk starts with this dataset, so it counts as depending on itself. If A follows B and B
    // follows C, then A depends on C as well.
    if (d == ADataSet) return true;
    if (std::find(seen.begin(), seen.end(), d) != seen.end()) return false;
    seen.push_back(d);
  }
  return false;
}

void TDataSet::AddDataSource(TDataSource* ASource) {
  FDataSources.push_back(ASource);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* ASource) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), ASource), FDataSources.end());
  UpdateBufferCount();
}

// The largest window among the links, and at least 1. It is counted afresh each time, because
// removing a link or shrinking its window may lower it.
void TDataSet::UpdateBufferCount() {
  Integer count = 1;
  for (TDataSource* s : FDataSources)
    for (TDataLink* l : s->FDataLinks) count = std::max(count, l->BufferCount());
  FBufferCount = count;
}

// ---- data sources ----------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Destroying();
  // Leaving the dataset first makes the links inactive while this source still exists; only then
  // are they detached, from a copy, as each call shortens FDataLinks.
  SetDataSet(nullptr);
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  // The dataset must know the source to send it events, and the source needs the notice of its
  // destruction. UpdateState comes last, when both are in place.
  if (Value) {
    Value->AddDataSource(this);
    Value->FreeNotification(this);
  }
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    FDataSet = nullptr;
    UpdateState();
  }
}

void TDataSource::UpdateState() {
  // A disabled source looks like one without a dataset, so its links become inactive while the
  // dataset itself stays open.
  TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  // The passing states of a filter or a calculation are no state of the source.
  if (state == dsFilter || state == dsCalcFields || state == dsOpening) return;
  if (state == FState) return;
  // Keeps the last state passed on, by which DataEvent decides whether other events go through.
  // The links hear of it before the source's own handler.
  FState = state;
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks)) l->UpdateState();
  if (FOnStateChange) FOnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  // Comes before the test for dsInactive, since opening is exactly the change that takes an
  // inactive source out of that state.
  if (Event == deUpdateState) return UpdateState();
  if (FState == dsInactive) return;
  // Links come first, so when FOnDataChange runs they already follow the new data.
  NotifyLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      // Only this event carries a field in Info; the handler gets null for changes that concern
      // the whole record or more.
      if (FOnDataChange) FOnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (FOnDataChange) FOnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (FOnUpdateData) FOnUpdateData(this);
      break;
    default: break;
  }
}

void TDataSource::NotifyLinks(TDataEvent Event, NativeInt Info) {
  // Iterates over a copy and looks each link up again, because a link may be detached by one that
  // was called before it.
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks))
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(Event, Info);
}

void TDataSource::Edit() {
  // Starts an edit only from browsing. With FAutoEdit off, the dataset has to be put into edit
  // mode by its own Edit.
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ADataSet) const { return FDataSet && (FDataSet == ADataSet); }

void TDataSource::AddDataLink(TDataLink* ALink) {
  FDataLinks.push_back(ALink);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* ALink) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), ALink), FDataLinks.end());
  if (FDataSet) FDataSet->UpdateBufferCount();
}

// ---- data links ------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  // A link marked as fixed accepts no other source once it has been set so.
  if (FDataSourceFixed) throw EDatabaseError(u"Operation not allowed in a DBCtrlGrid");
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (Value) Value->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

// The data source is offered as the target; false means that it was not one the action handles.
bool TDataLink::ExecuteAction(TBasicAction* Action) {
  if (!Action->HandlesTarget(FDataSource)) return false;
  Action->ExecuteTarget(FDataSource);
  return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action) {
  if (!Action->HandlesTarget(FDataSource)) return false;
  Action->UpdateTarget(FDataSource);
  return true;
}

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // A read-only link stops editing while the dataset may stay in its edit state for others.
  UpdateState();
}

void TDataLink::SetBufferCount(Integer Value) {
  // A window holds at least one row. The dataset then recounts its largest window, and an active
  // link moves its own so that it still holds the cursor.
  FBufferCount = std::max(Value, 1);
  if (TDataSet* d = DataSet()) d->UpdateBufferCount();
  if (FActive) UpdateWindow();
}

// Counted within the link's window: with the window starting at row 5 and the current row 7, this
// is 2. A row chosen by SetActiveRecord counts before the cursor.
Integer TDataLink::ActiveRecord() const {
  TDataSet* d = DataSet();
  if (!FActive || !d) return 0;
  Integer row = d->FActiveRow >= 0 ? d->FActiveRow : d->FCursor;
  return std::max(row - FFirstRecord, 0);
}

// Makes the fields read another row of the window without moving the cursor: with the window at
// row 5, a Value of 2 reads row 7. The choice lies in the dataset and so affects every reader of
// it; set it back when done. The cursor's own row, or one outside, clears it.
void TDataLink::SetActiveRecord(Integer Value) {
  TDataSet* d = DataSet();
  if (!FActive || !d) return;
  Integer row = FFirstRecord + Value;
  d->FActiveRow = row == d->FCursor || row < 0 || row >= d->RowCount() ? -1 : row;
}

Integer TDataLink::RecordCount() const {
  TDataSet* d = DataSet();
  if (!FActive || !d) return 0;
  // The rows from the top of the window to the end, at most the window size: three rows in a
  // window of ten give 3.
  return std::clamp(d->RowCount() - FFirstRecord, 0, FBufferCount);
}

// The answer comes through the events: the dataset changes its state, the source passes it on, and
// UpdateState sets FEditing before the call returns.
bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While the link writes its input into a field, the resulting change event must not come back as
  // RecordChanged and overwrite that input.
  FUpdating = true;
  auto restore = ScopeExit([&] { FUpdating = false; });
  UpdateData();
}

void TDataLink::UpdateState() {
  // Activity is settled first, because the next line uses the new FActive: a link cannot be
  // editing while inactive.
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  SetEditing(FActive && FDataSource && IsEditState(FDataSource->State()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  FFirstRecord = 0;
  // The window is placed before ActiveChanged, so an override finds the right rows.
  if (Value) UpdateWindow();
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

// Returns how far the window shifted. With 20 rows, a window of 5 starting at 3 and the cursor at
// 10, the start becomes 6, showing rows 6 to 10, and the result is 3. With only 7 rows left, a
// start of 6 is first pulled back to 2 to keep the window full.
Integer TDataLink::UpdateWindow() {
  TDataSet* d = DataSet();
  Integer old = FFirstRecord;
  if (!d) return 0;
  Integer n = d->RowCount(), c = d->FCursor, first = FFirstRecord;
  // Full when the records allow it, and holding the current record.
  first = std::min(first, std::max(n - FBufferCount, 0));
  if (c >= 0 && c < first) first = c;
  if (c >= first + FBufferCount) first = c - FBufferCount + 1;
  FFirstRecord = std::max(first, 0);
  return FFirstRecord - old;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  switch (Event) {
    case deFieldChange:
      // Skipped for changes that this link itself is writing.
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
      if (!FUpdating) RecordChanged(nullptr);
      break;
    case deDataSetChange:
      UpdateWindow();
      DataSetChanged();
      break;
    // Passes on the shift of this link's window and not the number of records moved, so the result
    // is 0 when the cursor moves inside the window.
    case deDataSetScroll: DataSetScrolled(UpdateWindow()); break;
    case deLayoutChange:
      UpdateWindow();
      LayoutChanged();
      break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(Info)); break;
    default: break;
  }
}

// ---- parameters ------------------------------------------------------------------

TParam::TParam(TCollection* Collection) : TCollectionItem(Collection) {}

void TParam::SetValue(const Variant& Value) {
  FValue = Value;
  // The type is derived from a value only while none is known. Null leaves it unknown, so the next
  // value decides.
  if (FDataType != ftUnknown) return;
  switch (VarType(Value) & varTypeMask) {
    case varSmallint:
    case varShortInt:
    // Small kinds take a type wide enough for all their values: a byte goes to ftSmallint, and a
    // word, which may exceed 32767, to ftInteger.
    case varByte: FDataType = ftSmallint; break;
    case varInteger:
    case varWord:
    case varLongWord: FDataType = ftInteger; break;
    case varInt64: FDataType = ftLargeint; break;
    case varSingle:
    case varDouble: FDataType = ftFloat; break;
    case varCurrency: FDataType = ftCurrency; break;
    case varDate: FDataType = ftDateTime; break;
    case varBoolean: FDataType = ftBoolean; break;
    case varString: FDataType = ftString; break;
    case varUString:
    case varOleStr: FDataType = ftWideString; break;
    default: break;
  }
  // The mask above drops the array flag, so an array of bytes was taken for ftSmallint there; this
  // corrects it.
  if (VarIsArray(Value)) FDataType = ftBlob;
}

void TParam::Assign(TPersistent* Source) {
  auto* p = dynamic_cast<TParam*>(Source);
  if (!p) return TCollectionItem::Assign(Source);
  FName = p->FName;
  FDataType = p->FDataType;
  FParamType = p->FParamType;
  FValue = p->FValue;
}

// The value is a variant and is stored under its own name by the two functions below. Unassigned
// values and arrays are not written.
void TParam::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(
      u"Value",
      [this](TReader* r) {
        // The next value is only looked at here and still has to be read, which is why Null calls
        // ReadValue too. FValue is set directly, so reading does not derive a data type as
        // SetValue would.
        switch (r->NextValue()) {
          case vaNull:
            r->ReadValue();
            FValue = Variant::Null();
            break;
          case vaFalse:
          case vaTrue: FValue = Variant(r->ReadBoolean()); break;
          case vaInt8:
          case vaInt16:
          case vaInt32: FValue = Variant(r->ReadInteger()); break;
          case vaInt64: FValue = Variant(r->ReadInt64()); break;
          case vaExtended:
          case vaDouble:
          case vaSingle: FValue = Variant(static_cast<Double>(r->ReadFloat())); break;
          case vaCurrency: FValue = Variant::FromCurrency(r->ReadCurrency()); break;
          case vaDate: FValue = Variant::FromDate(r->ReadDate()); break;
          default: FValue = Variant(r->ReadString()); break;
        }
      },
      [this](TWriter* w) {
        // Whole numbers share one way of writing, so the reader may give back another integer kind
        // than was stored: the number stays, the variant type may not.
        switch (VarType(FValue) & varTypeMask) {
          case varNull:
          case varEmpty: w->WriteValue(vaNull); break;
          case varBoolean: w->WriteBoolean(FValue.AsBoolean()); break;
          case varSmallint:
          case varShortInt:
          case varByte:
          case varWord:
          case varInteger:
          case varLongWord:
          case varInt64: w->WriteInteger(FValue.AsInt64()); break;
          case varSingle:
          case varDouble: w->WriteDouble(FValue.AsDouble()); break;
          case varCurrency: w->WriteCurrency(FValue.AsCurrency()); break;
          case varDate: w->WriteDate(FValue.AsDateTime()); break;
          default: w->WriteString(VarToStr(FValue)); break;
        }
      },
      !VarIsEmpty(FValue) && !VarIsArray(FValue));
}

TParams::TParams(TPersistent* AOwner) : TOwnedCollection(AOwner, TParam::StaticClass()) {}

TParam* TParams::CreateParam(TFieldType ADataType, const String& AName, TParamType AParamType) {
  // The cast holds because the collection was constructed with the class TParam for its items.
  auto* p = static_cast<TParam*>(Add());
  p->SetName(AName);
  p->SetDataType(ADataType);
  p->SetParamType(AParamType);
  return p;
}

TParam* TParams::FindParam(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(const String& Name) const {
  TParam* p = FindParam(Name);
  if (!p) Error(Format(u"Parameter '%s' not found", {Name}));
  return p;
}

// The same shape as TDataSet::FieldValues: a plain value for one name, an array from 0 for
// several.
Variant TParams::ParamValues(const String& Names) const {
  std::vector<String> names = DBUtils::SplitFieldNames(Names);
  if (names.size() == 1) return ParamByName(names[0])->Value();
  Variant values = VarArrayCreate({0, static_cast<Integer>(names.size()) - 1}, varVariant);
  for (size_t i = 0; i < names.size(); ++i)
    VarArrayPut(values, ParamByName(names[i])->Value(), {static_cast<Integer>(i)});
  return values;
}

void TParams::SetParamValues(const String& Names, const Variant& Values) {
  std::vector<String> names = DBUtils::SplitFieldNames(Names);
  if (names.size() == 1 && !VarIsArray(Values)) return ParamByName(names[0])->SetValue(Values);
  // Counted from the lower bound of the array, so arrays that do not start at 0 work too. An array
  // given for a single name also comes here, and its first element is used.
  for (size_t i = 0; i < names.size(); ++i)
    ParamByName(names[i])->SetValue(VarArrayGet(Values, {VarArrayLowBound(Values, 1) + static_cast<Integer>(i)}));
}

// Pairs parameters by name. Those without a partner on either side are left alone, and a pair
// copies types as well as the value.
void TParams::AssignValues(const TParams* Value) {
  for (Integer i = 0; i < Value->Count(); ++i)
    if (TParam* p = FindParam(Value->Items(i)->Name())) p->Assign(Value->Items(i));
}

// Collects the names written as :name, leaving out quoted text, comments and double colons. From
// "select ':a', x::int from t where id = :id -- :b" it gives only id.
std::vector<String> TParams::ParseSQL(const String& SQL, bool ADoCreate) {
  std::vector<String> names;
  // Everything beyond ASCII counts as a letter. A digit may follow but not begin a name, so ":1"
  // is no parameter.
  auto isStart = [](Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c > 0x7F; };
  auto isPart = [&](Char c) { return isStart(c) || (c >= u'0' && c <= u'9'); };
  size_t i = 0, n = SQL.size();
  while (i < n) {
    Char c = SQL[i];
    // A doubled quote needs no special case: in 'it''s' the first part ends and a second begins at
    // once. If the closing mark is missing, scanning stops and the names found so far are
    // returned.
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      Char close = c == u'[' ? u']' : c;
      i = SQL.find(close, i + 1);
      if (i == String::npos) break;
      ++i;
    } else if (c == u'-' && i + 1 < n && SQL[i + 1] == u'-') {
      i = SQL.find(u'\n', i);
      if (i == String::npos) break;
    } else if (c == u'/' && i + 1 < n && SQL[i + 1] == u'*') {
      i = SQL.find(u"*/", i + 2);
      if (i == String::npos) break;
      i += 2;
    } else if (c == u':' && i + 1 < n && isStart(SQL[i + 1]) && (i == 0 || SQL[i - 1] != u':')) {
      size_t start = ++i;
      while (i < n && isPart(SQL[i])) ++i;
      String name = SQL.substr(start, i - start);
      // Names that differ only in letter case are one parameter, listed once in the spelling that
      // comes first.
      if (std::none_of(names.begin(), names.end(), [&](const String& x) { return AnsiSameText(x, name); }))
        names.push_back(name);
    } else {
      ++i;
    }
  }
  if (ADoCreate) {
    // Parameters that stay keep their values, in the order of the text.
    BeginUpdate();
    TParams saved(nullptr);
    // The old parameters are copied before Clear destroys them; those no longer named in the text
    // are lost with the copy.
    saved.Assign(this);
    Clear();
    for (const String& name : names) {
      TParam* p = CreateParam(ftUnknown, name, ptInput);
      if (TParam* s = saved.FindParam(name)) {
        // The type goes in before the value, because SetValue derives a type only when it is still
        // unknown.
        p->SetDataType(s->DataType());
        p->SetParamType(s->ParamType() == ptUnknown ? ptInput : s->ParamType());
        p->SetValue(s->Value());
      }
    }
    EndUpdate();
  }
  return names;
}

// ---- published properties --------------------------------------------------------

namespace {
const char16_t* const FieldTypeNames[] = {
    u"ftUnknown",    u"ftString",     u"ftSmallint",      u"ftInteger",     u"ftWord",      u"ftBoolean",
    u"ftFloat",      u"ftCurrency",   u"ftBCD",           u"DB::ftDate",    u"ftTime",      u"ftDateTime",
    u"ftBytes",      u"ftVarBytes",   u"ftAutoInc",       u"ftBlob",        u"ftMemo",      u"ftGraphic",
    u"ftFmtMemo",    u"ftParadoxOle", u"ftDBaseOle",      u"ftTypedBinary", u"ftCursor",    u"ftFixedChar",
    u"ftWideString", u"ftLargeint",   u"ftADT",           u"ftArray",       u"ftReference", u"ftDataSet",
    u"ftOraBlob",    u"ftOraClob",    u"ftVariant",       u"ftInterface",   u"ftIDispatch", u"ftGuid",
    u"ftTimeStamp",  u"ftFMTBcd",     u"ftFixedWideChar", u"ftWideMemo"};
// The count is taken from ftWideMemo, so that has to stay the last name in the table.
const TEnumInfo FieldTypeInfo{u"TFieldType", FieldTypeNames, ftWideMemo + 1};
const char16_t* const FieldKindNames[] = {u"fkData", u"fkCalculated", u"fkLookup", u"fkInternalCalc", u"fkAggregate"};
// Here and below the count is written out by hand, so adding a name to a table means raising it as
// well.
const TEnumInfo FieldKindInfo{u"TFieldKind", FieldKindNames, 5};
const char16_t* const AlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
const TEnumInfo FieldAlignmentInfo{u"TAlignment", AlignmentNames, 3};
const char16_t* const ParamTypeNames[] = {u"ptUnknown", u"ptInput", u"ptOutput", u"ptInputOutput", u"ptResult"};
const TEnumInfo ParamTypeInfo{u"TParamType", ParamTypeNames, 5};
const char16_t* const FilterOptionNames[] = {u"foCaseInsensitive", u"foNoPartialCompare"};
const TEnumInfo FilterOptionInfo{u"TFilterOption", FilterOptionNames, 2};

const TPropInfo FieldDefProps[] = {
    QV_PROP_STR(TFieldDef, Name),         QV_PROP_ENUM(TFieldDef, DataType, &FieldTypeInfo, ftUnknown),
    QV_PROP_INT(TFieldDef, Precision, 0), QV_PROP_BOOL(TFieldDef, Required, false),
    QV_PROP_INT(TFieldDef, Size, 0),
};

// The entries name the class they belong to, so the common properties are written out again for
// each field class. Each table is therefore complete in itself, and the larger macros below build
// on this one: numeric on field, and integer, float and BCD on numeric.
#define QV_FIELD_PROPS(Cls)                                                                                           \
  QV_PROP_ENUM(Cls, Alignment, &FieldAlignmentInfo, taLeftJustify), QV_PROP_STR(Cls, DisplayLabel),                   \
      QV_PROP_INT(Cls, DisplayWidth, 0), QV_PROP_STR(Cls, EditMask),                                                  \
      QV_PROP_ENUM(Cls, FieldKind, &FieldKindInfo, fkData), QV_PROP_STR(Cls, FieldName), QV_PROP_STR(Cls, KeyFields), \
      QV_PROP_CLASS(Cls, LookupDataSet, TDataSet), QV_PROP_STR(Cls, LookupKeyFields),                                 \
      QV_PROP_STR(Cls, LookupResultField), QV_PROP_STR(Cls, Origin), QV_PROP_BOOL(Cls, ReadOnly, false),              \
      QV_PROP_BOOL(Cls, Required, false), QV_PROP_BOOL(Cls, Visible, true), QV_PROP_EVENT(Cls, OnChange),             \
      QV_PROP_EVENT(Cls, OnGetText), QV_PROP_EVENT(Cls, OnSetText), QV_PROP_EVENT(Cls, OnValidate)

const TPropInfo FieldProps[] = {QV_FIELD_PROPS(TField)};
const TPropInfo StringFieldProps[] = {QV_FIELD_PROPS(TStringField), QV_PROP_INT(TStringField, Size, 20)};
const TPropInfo WideStringFieldProps[] = {QV_FIELD_PROPS(TWideStringField), QV_PROP_INT(TWideStringField, Size, 20)};
#define QV_NUMERIC_PROPS(Cls) QV_FIELD_PROPS(Cls), QV_PROP_STR(Cls, DisplayFormat), QV_PROP_STR(Cls, EditFormat)
const TPropInfo NumericFieldProps[] = {QV_NUMERIC_PROPS(TNumericField)};
#define QV_INTEGER_PROPS(Cls) QV_NUMERIC_PROPS(Cls), QV_PROP_INT(Cls, MaxValue, 0), QV_PROP_INT(Cls, MinValue, 0)
const TPropInfo IntegerFieldProps[] = {QV_INTEGER_PROPS(TIntegerField)};
const TPropInfo SmallintFieldProps[] = {QV_INTEGER_PROPS(TSmallintField)};
const TPropInfo WordFieldProps[] = {QV_INTEGER_PROPS(TWordField)};
const TPropInfo AutoIncFieldProps[] = {QV_INTEGER_PROPS(TAutoIncField)};
// Does not use QV_INTEGER_PROPS, because its limits are Int64 values and need another kind of
// entry.
const TPropInfo LargeintFieldProps[] = {QV_NUMERIC_PROPS(TLargeintField), QV_PROP_INT64(TLargeintField, MaxValue, 0),
                                        QV_PROP_INT64(TLargeintField, MinValue, 0)};
#define QV_FLOAT_PROPS(Cls)                                                                          \
  QV_NUMERIC_PROPS(Cls), QV_PROP_BOOL(Cls, Currency, false), QV_PROP_FLOAT(Cls, MaxValue, ftDouble), \
      QV_PROP_FLOAT(Cls, MinValue, ftDouble), QV_PROP_INT(Cls, Precision, 15)
const TPropInfo FloatFieldProps[] = {QV_FLOAT_PROPS(TFloatField)};
// Written out instead of using QV_FLOAT_PROPS, since Currency is given as true here and as false
// there.
const TPropInfo CurrencyFieldProps[] = {QV_NUMERIC_PROPS(TCurrencyField), QV_PROP_BOOL(TCurrencyField, Currency, true),
                                        QV_PROP_FLOAT(TCurrencyField, MaxValue, ftDouble),
                                        QV_PROP_FLOAT(TCurrencyField, MinValue, ftDouble),
                                        QV_PROP_INT(TCurrencyField, Precision, 15)};
#define QV_BCD_PROPS(Cls) \
  QV_NUMERIC_PROPS(Cls), QV_PROP_BOOL(Cls, Currency, false), QV_PROP_INT(Cls, Precision, 0), QV_PROP_INT(Cls, Size, 4)
const TPropInfo BCDFieldProps[] = {QV_BCD_PROPS(TBCDField)};
const TPropInfo FMTBCDFieldProps[] = {QV_BCD_PROPS(TFMTBCDField)};
const TPropInfo BooleanFieldProps[] = {QV_FIELD_PROPS(TBooleanField), QV_PROP_STR(TBooleanField, DisplayValues)};
#define QV_DATE_PROPS(Cls) QV_FIELD_PROPS(Cls), QV_PROP_STR(Cls, DisplayFormat)
const TPropInfo DateTimeFieldProps[] = {QV_DATE_PROPS(TDateTimeField)};
const TPropInfo DateFieldProps[] = {QV_DATE_PROPS(TDateField)};
const TPropInfo TimeFieldProps[] = {QV_DATE_PROPS(TTimeField)};
const TPropInfo SQLTimeStampFieldProps[] = {QV_DATE_PROPS(TSQLTimeStampField)};
// For the binary and blob classes; the text classes list Size themselves with 20.
#define QV_SIZED_PROPS(Cls) QV_FIELD_PROPS(Cls), QV_PROP_INT(Cls, Size, 0)
const TPropInfo BinaryFieldProps[] = {QV_SIZED_PROPS(TBinaryField)};
const TPropInfo BytesFieldProps[] = {QV_SIZED_PROPS(TBytesField)};
const TPropInfo VarBytesFieldProps[] = {QV_SIZED_PROPS(TVarBytesField)};
const TPropInfo BlobFieldProps[] = {QV_SIZED_PROPS(TBlobField)};
const TPropInfo MemoFieldProps[] = {QV_SIZED_PROPS(TMemoField)};
const TPropInfo WideMemoFieldProps[] = {QV_SIZED_PROPS(TWideMemoField)};
const TPropInfo GraphicFieldProps[] = {QV_SIZED_PROPS(TGraphicField)};
const TPropInfo VariantFieldProps[] = {QV_FIELD_PROPS(TVariantField)};
const TPropInfo AggregateFieldProps[] = {
    QV_FIELD_PROPS(TAggregateField), QV_PROP_BOOL(TAggregateField, Currency, false),
    QV_PROP_STR(TAggregateField, DisplayFormat), QV_PROP_STR(TAggregateField, Expression),
    QV_PROP_INT(TAggregateField, Precision, 0)};

const TPropInfo DataSourceProps[] = {
    QV_PROP_BOOL(TDataSource, AutoEdit, true), QV_PROP_CLASS(TDataSource, DataSet, TDataSet),
    QV_PROP_BOOL(TDataSource, Enabled, true),  QV_PROP_EVENT(TDataSource, OnDataChange),
    QV_PROP_EVENT(TDataSource, OnStateChange), QV_PROP_EVENT(TDataSource, OnUpdateData),
};

// Value is missing here because TParam::DefineProperties stores it.
const TPropInfo ParamProps[] = {
    QV_PROP_ENUM(TParam, DataType, &FieldTypeInfo, ftUnknown),
    QV_PROP_STR(TParam, Name),
    QV_PROP_ENUM(TParam, ParamType, &ParamTypeInfo, ptUnknown),
};
}  // namespace

// The tables are local to the unnamed namespace; these references are the way to them from
// elsewhere.
const TEnumInfo& DBFilterOptionInfo = FilterOptionInfo;
const TEnumInfo& DBFieldTypeInfo = FieldTypeInfo;

// These classes refer to the property tables, so they stand after them, apart from the classes
// without published properties at the top.
QV_CLASS_IMPL_PUBLISHED(TFieldDef, TCollectionItem, FieldDefProps)
QV_CLASS_IMPL_PUBLISHED(TField, TComponent, FieldProps)
QV_CLASS_IMPL_PUBLISHED(TStringField, TField, StringFieldProps)
QV_CLASS_IMPL_PUBLISHED(TWideStringField, TStringField, WideStringFieldProps)
QV_CLASS_IMPL_PUBLISHED(TNumericField, TField, NumericFieldProps)
QV_CLASS_IMPL_PUBLISHED(TIntegerField, TNumericField, IntegerFieldProps)
QV_CLASS_IMPL_PUBLISHED(TSmallintField, TIntegerField, SmallintFieldProps)
QV_CLASS_IMPL_PUBLISHED(TWordField, TIntegerField, WordFieldProps)
QV_CLASS_IMPL_PUBLISHED(TAutoIncField, TIntegerField, AutoIncFieldProps)
QV_CLASS_IMPL_PUBLISHED(TLargeintField, TNumericField, LargeintFieldProps)
QV_CLASS_IMPL_PUBLISHED(TFloatField, TNumericField, FloatFieldProps)
QV_CLASS_IMPL_PUBLISHED(TCurrencyField, TFloatField, CurrencyFieldProps)
QV_CLASS_IMPL_PUBLISHED(TBCDField, TNumericField, BCDFieldProps)
QV_CLASS_IMPL_PUBLISHED(TFMTBCDField, TBCDField, FMTBCDFieldProps)
QV_CLASS_IMPL_PUBLISHED(TBooleanField, TField, BooleanFieldProps)
QV_CLASS_IMPL_PUBLISHED(TDateTimeField, TField, DateTimeFieldProps)
QV_CLASS_IMPL_PUBLISHED(TDateField, TDateTimeField, DateFieldProps)
QV_CLASS_IMPL_PUBLISHED(TTimeField, TDateTimeField, TimeFieldProps)
QV_CLASS_IMPL_PUBLISHED(TSQLTimeStampField, TField, SQLTimeStampFieldProps)
QV_CLASS_IMPL_PUBLISHED(TBinaryField, TField, BinaryFieldProps)
QV_CLASS_IMPL_PUBLISHED(TBytesField, TBinaryField, BytesFieldProps)
QV_CLASS_IMPL_PUBLISHED(TVarBytesField, TBytesField, VarBytesFieldProps)
QV_CLASS_IMPL_PUBLISHED(TBlobField, TField, BlobFieldProps)
QV_CLASS_IMPL_PUBLISHED(TMemoField, TBlobField, MemoFieldProps)
QV_CLASS_IMPL_PUBLISHED(TWideMemoField, TMemoField, WideMemoFieldProps)
QV_CLASS_IMPL_PUBLISHED(TGraphicField, TBlobField, GraphicFieldProps)
QV_CLASS_IMPL_PUBLISHED(TVariantField, TField, VariantFieldProps)
QV_CLASS_IMPL_PUBLISHED(TAggregateField, TField, AggregateFieldProps)
QV_CLASS_IMPL_PUBLISHED(TDataSource, TComponent, DataSourceProps)
QV_CLASS_IMPL_PUBLISHED(TParam, TCollectionItem, ParamProps)

namespace {
// Form resources create fields and data sources by class name.
const bool DBClassesRegistered =
    (RegisterClasses(
         {TStringField::StaticClass(),       TWideStringField::StaticClass(), TIntegerField::StaticClass(),
          TSmallintField::StaticClass(),     TWordField::StaticClass(),       TAutoIncField::StaticClass(),
          TLargeintField::StaticClass(),     TFloatField::StaticClass(),      TCurrencyField::StaticClass(),
          TBCDField::StaticClass(),          TFMTBCDField::StaticClass(),     TBooleanField::StaticClass(),
          TDateTimeField::StaticClass(),     TDateField::StaticClass(),       TTimeField::StaticClass(),
          TSQLTimeStampField::StaticClass(), TBytesField::StaticClass(),      TVarBytesField::StaticClass(),
          TBlobField::StaticClass(),         TMemoField::StaticClass(),       TWideMemoField::StaticClass(),
          TGraphicField::StaticClass(),      TVariantField::StaticClass(),    TAggregateField::StaticClass(),
          TDataSource::StaticClass()}),
     true);
}  // namespace
