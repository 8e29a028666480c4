/*
 * Keeps a list of adapters ordered by dataset class and offers stateless helpers on dataset
 * fields. Registration asks FindAdapter for a position and inserts there, which keeps ancestors
 * ahead of descendants, and lookups rely on that order. The field helpers share one parser for
 * ";"-separated names and one currency test. Reading and writing several fields use the same array
 * layout, so a value read by GetFieldsValue can go back through SetFieldsValue.
 */
#include "ui/data/cxDB.h"

#include "core/Exceptions.h"
#include "core/Lists.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "framework/DB.h"

QV_CLASS_IMPL(TcxDBAdapterItem, TObject)
QV_CLASS_IMPL(TcxDBAdapterList, TObject)

// ---- adapter registry ------------------------------------------------------------------

TcxDBAdapterList::~TcxDBAdapterList() { Clear(); }

TcxDBAdapterItem* TcxDBAdapterList::GetItem(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) TList::Error(SListIndexError, Index);
  return FItems[size_t(Index)].get();
}

bool TcxDBAdapterList::FindAdapter(TClass ADataSetClass, Integer& AIndex) {
  // Without a match the walk runs to the front, and each descendant met overwrites AIndex, so the
  // lowest one remains.
  for (Integer i = ItemCount() - 1; i >= 0; --i) {
    TClass cls = FItems[size_t(i)]->DataSetClass();
    if (ADataSetClass && ADataSetClass->InheritsFrom(cls)) {
      AIndex = i;
      return true;
    }
    if (cls && cls->InheritsFrom(ADataSetClass)) AIndex = i;
  }
  return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AItemClass) {
  // These checks must come before Create: the static_cast below is unchecked and relies on the
  // class being a real adapter class.
  if (!AItemClass || !AItemClass->Create || !AItemClass->InheritsFrom(TcxDBAdapterItem::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  std::unique_ptr<TcxDBAdapterItem> item(static_cast<TcxDBAdapterItem*>(AItemClass->Create(nullptr)));
  item->Initialize(ADataSetClass);
  // The preset index appends when no related class is registered. A match is an ancestor or the
  // same class, so the item goes right after it. With A and its descendant C at 0 and 1,
  // registering B between them finds A at 0 and inserts at 1, ahead of C. A repeated class lands
  // after its earlier item and wins later lookups.
  Integer index = ItemCount();
  if (FindAdapter(ADataSetClass, index)) ++index;
  FItems.insert(FItems.begin() + index, std::move(item));
}

void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TcxDBAdapterItemClass AItemClass) {
  // Going backwards keeps the positions still to be visited valid after an erase.
  for (Integer i = ItemCount() - 1; i >= 0; --i) {
    TcxDBAdapterItem* item = FItems[size_t(i)].get();
    if (item->DataSetClass() == ADataSetClass && item->ClassType() == AItemClass) FItems.erase(FItems.begin() + i);
  }
}

// ---- field routines --------------------------------------------------------------------

namespace cxDB {

namespace {

// The framework's field-name extraction: the name up to the next ";",
// trimmed; APos (0-based) moves past the separator.
String ExtractFieldName(const String& AText, size_t& APos) {
  size_t end = AText.find(u';', APos);
  if (end == String::npos) end = AText.size();
  String name = Trim(AText.substr(APos, end - APos));
  // Stopping at the size when no separator is left is what ends the callers' loops.
  APos = end < AText.size() ? end + 1 : end;
  return name;
}

// Float, BCD and FMTBCD fields (FMTBCD descends from BCD).
bool CurrencyOf(const TField* AField, bool& ACurrency) {
  if (auto* f = dynamic_cast<const TFloatField*>(AField)) {
    ACurrency = f->Currency();
    return true;
  }
  if (auto* f = dynamic_cast<const TBCDField*>(AField)) {
    ACurrency = f->Currency();
    return true;
  }
  return false;
}

bool HasGetText(const TField* AField) { return static_cast<bool>(AField->OnGetText()); }

}  // namespace

// Pass a raw name: one that already has brackets is not an identifier and would be wrapped again.
void QuoteFieldName(String& AName) {
  if (!IsValidIdent(AName)) AName = u"[" + AName + u"]";
}

String GetFieldFilterName(TField* AField, bool AIgnoreOrigin) {
  if (!AField) return String();
  // The origin is returned as it stands, without quoting.
  if (!AIgnoreOrigin && !AField->Origin().empty()) return AField->Origin();
  String name = AField->FieldName();
  QuoteFieldName(name);
  return name;
}

bool SameFieldName(const String& A, const String& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

bool HasSeveralFieldNames(const String& AText) {
  size_t pos = 0;
  ExtractFieldName(AText, pos);
  return pos < AText.size();
}

// Empty names between separators count, but a trailing separator adds none: "a;;b" gives 3 and
// "a;" gives 1.
Integer FieldNameCount(const String& AText) {
  Integer count = 0;
  for (size_t pos = 0; pos < AText.size(); ++count) ExtractFieldName(AText, pos);
  return count;
}

void SplitFieldNames(const String& AText, TStrings* AList) {
  AList->Clear();
  for (size_t pos = 0; pos < AText.size();) AList->Add(ExtractFieldName(AText, pos));
}

Variant GetFieldValue(TField* AField) {
  // Aggregates are read before the null test, so IsNull is not consulted for them.
  if (dynamic_cast<const TAggregateField*>(AField)) return AField->Value();
  if (AField->IsNull()) return Variant::Null();
  if (dynamic_cast<const TWideStringField*>(AField)) return Variant(AField->AsString());
  return AField->Value();
}

void GetFieldsValue(TDataSet*, const std::vector<TField*>& AFields, Variant& AValue) {
  if (AFields.empty()) {
    AValue = Variant::Null();
  } else if (AFields.size() == 1) {
    AValue = GetFieldValue(AFields[0]);
  } else {
    AValue = VarArrayCreate({0, Integer(AFields.size()) - 1}, varVariant);
    for (size_t i = 0; i < AFields.size(); ++i) VarArrayPut(AValue, GetFieldValue(AFields[i]), {Integer(i)});
  }
}

void SetFieldValue(TField* AField, const Variant& AValue) {
  // A plain double is handed to a date-time field explicitly as a date-time; other variants take
  // the general route.
  if (dynamic_cast<const TDateTimeField*>(AField) && VarType(AValue) == varDouble)
    AField->SetAsDateTime(AValue.AsDouble());
  else
    AField->SetValue(AValue);
}

// One field takes AValue whole, not as a one-element array. No fields means nothing is written.
void SetFieldsValue(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValue) {
  if (AFields.size() == 1) {
    SetFieldValue(AFields[0], AValue);
    return;
  }
  for (size_t i = 0; i < AFields.size(); ++i) SetFieldValue(AFields[i], VarArrayGet(AValue, {Integer(i)}));
}

bool IsFieldDataAvailable(TField* AField) {
  return AField && AField->DataSet() && AField->DataSet()->State() != dsInactive;
}

bool CanModifyLookupKeyFields(TField* AField) {
  TDataSet* dataSet = AField->DataSet();
  if (!dataSet) return false;
  const std::vector<String> names = DBUtils::SplitFieldNames(AField->KeyFields());
  for (const String& name : names) {
    TField* key = dataSet->FindField(name);
    if (!key || !key->CanModify()) return false;
  }
  // An empty key list passes the loop untouched, so it is refused here.
  return !names.empty();
}

bool IsBlobLikeDataType(Byte ADataType) {
  // The ranges depend on the order of the field type constants.
  return (ADataType >= DB::ftBytes && ADataType <= DB::ftVarBytes) ||
         (ADataType >= DB::ftBlob && ADataType <= DB::ftCursor) ||
         (ADataType >= DB::ftADT && ADataType <= DB::ftDataSet);
}

bool CanEditField(TField* AField, bool AValueEditing) {
  return AField->CanModify() &&
         (AValueEditing || !IsBlobLikeDataType(AField->DataType()) || static_cast<bool>(AField->OnSetText()));
}

bool HasFieldTextFormat(TField* AField, bool ATextEditing) {
  if (HasGetText(AField) || !AField->EditMask().empty()) return true;
  // This test precedes the format checks, so for these kinds the caller's mode decides alone.
  if (IsBlobLikeDataType(AField->DataType()) || dynamic_cast<const TBooleanField*>(AField)) return ATextEditing;
  if (auto* f = dynamic_cast<const TNumericField*>(AField)) {
    if (!f->DisplayFormat().empty() || !f->EditFormat().empty()) return true;
    bool currency = false;
    return CurrencyOf(AField, currency) && currency;
  }
  if (auto* f = dynamic_cast<const TDateTimeField*>(AField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<const TAggregateField*>(AField)) return !f->DisplayFormat().empty() || f->Currency();
  if (auto* f = dynamic_cast<const TSQLTimeStampField*>(AField)) return !f->DisplayFormat().empty();
  return false;
}

bool IsCurrencyField(TField* AField) {
  bool currency = false;
  // The cast is dereferenced without a test, which holds because CurrencyOf succeeds just for
  // float and BCD fields, both numeric. Keep it first in the chain.
  return CurrencyOf(AField, currency) && currency &&
         dynamic_cast<const TNumericField*>(AField)->DisplayFormat().empty() && !HasGetText(AField);
}

}  // namespace cxDB
