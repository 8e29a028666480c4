/*
 * Answers an editor's questions about its defaults from the dataset field it is linked to, reading
 * the field afresh at each call, so a change in the field shows in the next answer. Where no field
 * is set, or its class does not carry the property asked for, many of the methods pass the
 * question to the base provider. The data source serves a single question, whether the editor may
 * enter edit mode. Both links are borrowed pointers: the setters register them with the free
 * notificator, whose callback clears them when the object goes away.
 */
#include "ui/editors/cxDBEdit.h"

#include "core/NumConv.h"
#include "framework/DB.h"
#include "ui/data/cxDB.h"
#include "ui/foundation/cxClasses.h"

QV_CLASS_IMPL(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)

namespace {

// A float range bound as the field shows it: Precision significant digits.
double RoundedToPrecision(double AValue, Integer APrecision) {
  // The value goes through text and back, so the bound equals what a user would read and type.
  // With a precision of 6, 1234.5678 becomes "1234.57" and returns as 1234.57.
  return StrToFloat(FloatToStrF(AValue, ffGeneral, APrecision, 0));
}

// BCD bounds arrive as whole numbers counting ten-thousandths: a stored 1250000 is a bound of
// 125.0.
constexpr double CurrencyScale = 10000.0;

}  // namespace

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner), FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // Bound once here and kept for the provider's life; the setters change only which objects are
  // watched.
  FFreeNotificator->OnFreeNotification =
      TcxFreeNotificationEvent(this, &TcxCustomDBEditDefaultValuesProvider::FreeNotification);
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // the watched objects must not report to a notificator that is gone
  FFreeNotificator->RemoveSender(FDataSource);
  FFreeNotificator->RemoveSender(FField);
  // Must come last, because both removals above go through this object.
  FFreeNotificator.reset();
}

// Compares addresses only, since the component is on its way out. The pointer is cleared without a
// RemoveSender call, and the methods then behave as if no link had been set.
void TcxCustomDBEditDefaultValuesProvider::FreeNotification(TComponent* AComponent) {
  if (AComponent == FDataSource)
    FDataSource = nullptr;
  else if (AComponent == FField)
    FField = nullptr;
}

void TcxCustomDBEditDefaultValuesProvider::SetDataSource(TDataSource* Value) {
  // Setting the same source again must not register it a second time.
  if (FDataSource == Value) return;
  // The old source is dropped while FDataSource still points to it; after the assignment its
  // address would be lost and it would stay watched.
  FFreeNotificator->RemoveSender(FDataSource);
  FDataSource = Value;
  FFreeNotificator->AddSender(FDataSource);
}

void TcxCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  if (FField == Value) return;
  FFreeNotificator->RemoveSender(FField);
  FField = Value;
  FFreeNotificator->AddSender(FField);
}

// Depends on the data source alone, not on the field: either the source starts editing by itself,
// or its dataset is already in edit or insert state.
bool TcxCustomDBEditDefaultValuesProvider::CanSetEditMode() {
  return FDataSource && (FDataSource->AutoEdit() || FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return FField ? FField->Alignment() : TcxCustomEditDefaultValuesProvider::DefaultAlignment();
}

// Only the types listed get a kind. Another blob type yields bkNone even though IsBlob answers
// true for it, so the two methods are not interchangeable.
TcxBlobKind TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!FField) return bkNone;
  switch (FField->DataType()) {
    case DB::ftMemo:
    case DB::ftFmtMemo:
    case DB::ftOraClob:
    case DB::ftWideMemo: return bkMemo;
    case DB::ftGraphic: return bkGraphic;
    case DB::ftParadoxOle:
    case DB::ftDBaseOle: return bkOle;
    default: return bkNone;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // Has to stay ahead of the next line, which dereferences FField without a test of its own.
  if (DefaultReadOnly() || !IsDataAvailable()) return false;
  // A lookup field may refuse modification itself and still be editable, because an edit there
  // changes the key fields behind it.
  return FField->CanModify() || (FField->FieldKind() == fkLookup && cxDB::CanModifyLookupKeyFields(FField));
}

String TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  // The cast gives null for a null field as well as for another class, so both cases reach the
  // base. Date-time formats are not returned here, though IsDisplayFormatDefined does look at
  // them.
  if (auto* f = dynamic_cast<const TNumericField*>(FField)) return f->DisplayFormat();
  return TcxCustomEditDefaultValuesProvider::DefaultDisplayFormat();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat() {
  if (auto* f = dynamic_cast<const TNumericField*>(FField)) return f->EditFormat();
  return TcxCustomEditDefaultValuesProvider::DefaultEditFormat();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return FField ? FField->EditMask() : TcxCustomEditDefaultValuesProvider::DefaultEditMask();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!FField) return TcxCustomEditDefaultValuesProvider::DefaultIsFloatValue();
  const TFieldType type = FField->DataType();
  return type == DB::ftFloat || type == DB::ftCurrency || type == DB::ftBCD;
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  // Size counts characters for string types only; in a BCD field, for one, it is the number of
  // decimals, so other types must not use it as a length.
  if (FField && (FField->DataType() == DB::ftString || FField->DataType() == DB::ftWideString)) return FField->Size();
  return TcxCustomEditDefaultValuesProvider::DefaultMaxLength();
}

// An FMTBCD field is a BCD field here and keeps its range as one: its
// bounds apply as they do for any BCD field.
double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() {
  // The casts go from class to class and the first match decides. A null field fails them all and
  // gets the base range. DefaultMinValue must treat the same classes the same way, or the two ends
  // of a range would differ in scale or rounding.
  if (auto* f = dynamic_cast<const TIntegerField*>(FField)) return f->MaxValue();
  if (auto* f = dynamic_cast<const TFloatField*>(FField)) return RoundedToPrecision(f->MaxValue(), f->Precision());
  if (auto* f = dynamic_cast<const TBCDField*>(FField)) return double(f->MaxValue()) / CurrencyScale;
  return TcxCustomEditDefaultValuesProvider::DefaultMaxValue();
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() {
  if (auto* f = dynamic_cast<const TIntegerField*>(FField)) return f->MinValue();
  if (auto* f = dynamic_cast<const TFloatField*>(FField)) return RoundedToPrecision(f->MinValue(), f->Precision());
  if (auto* f = dynamic_cast<const TBCDField*>(FField)) return double(f->MinValue()) / CurrencyScale;
  return TcxCustomEditDefaultValuesProvider::DefaultMinValue();
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  if (auto* f = dynamic_cast<const TFloatField*>(FField)) return f->Precision();
  if (auto* f = dynamic_cast<const TBCDField*>(FField)) return f->Precision();  // FMTBCD too
  if (auto* f = dynamic_cast<const TAggregateField*>(FField)) return f->Precision();
  return TcxCustomEditDefaultValuesProvider::DefaultPrecision();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return FField ? FField->ReadOnly() : TcxCustomEditDefaultValuesProvider::DefaultReadOnly();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() {
  return FField ? FField->Required() : TcxCustomEditDefaultValuesProvider::DefaultRequired();
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlob() { return FField && FField->IsBlob(); }

bool TcxCustomDBEditDefaultValuesProvider::IsCurrency() {
  if (auto* f = dynamic_cast<const TFloatField*>(FField)) return f->Currency();
  if (auto* f = dynamic_cast<const TBCDField*>(FField)) return f->Currency();  // FMTBCD too
  if (auto* f = dynamic_cast<const TAggregateField*>(FField)) return f->Currency();
  return TcxCustomEditDefaultValuesProvider::IsCurrency();
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() { return cxDB::IsFieldDataAvailable(FField); }

bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  if (!FField) return false;
  // A handler that produces the text counts as a format, whatever the field's class.
  if (FField->OnGetText()) return true;
  if (auto* f = dynamic_cast<const TFloatField*>(FField)) {
    // Without accepted currency this branch returns nothing, and control leaves the chain for the
    // numeric test below. A float field with the format "0.00" is thus still reported as
    // formatted.
    if (AIsCurrencyValueAccepted && f->Currency()) return true;
  } else if (auto* f = dynamic_cast<const TBCDField*>(FField)) {  // FMTBCD too
    if (AIsCurrencyValueAccepted && f->Currency()) return true;
  } else if (auto* f = dynamic_cast<const TDateTimeField*>(FField)) {
    return !f->DisplayFormat().empty();
  } else if (auto* f = dynamic_cast<const TAggregateField*>(FField)) {
    return !f->DisplayFormat().empty() || (AIsCurrencyValueAccepted && f->Currency());
  } else if (auto* f = dynamic_cast<const TSQLTimeStampField*>(FField)) {
    return !f->DisplayFormat().empty();
  }
  // Reached by integer fields, and by float and BCD fields that the currency test did not settle.
  if (auto* f = dynamic_cast<const TNumericField*>(FField)) return !f->DisplayFormat().empty();
  return false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsOnGetTextAssigned() {
  // Passing false keeps the currency flag from counting as a format. A numeric field with both a
  // handler and the format "0.00" answers false here, since its format is not empty.
  return IsDisplayFormatDefined(false) && DefaultDisplayFormat().empty();
}

bool TcxCustomDBEditDefaultValuesProvider::IsOnSetTextAssigned() {
  return FField && static_cast<bool>(FField->OnSetText());
}

bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(Char AChar) {
  return FField ? FField->IsValidChar(AChar) : TcxCustomEditDefaultValuesProvider::IsValidChar(AChar);
}
