// Dataset-bound fields, relations, summary items, the detail filter adapter
// and the unit's routines.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDBFilter.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

// Binds the controller's fields to dataset fields, and gives relations and summary items key or
// value fields that they delete themselves. A field that refers to another holds no binding of its
// own: its reads go to the field referred to, which hands the binding on when it is destroyed. A
// key of several dataset fields is one parent with sub-fields, and AddKeyFields flattens it for
// the relations. When a dataset field is freed, ComponentRemoved drops the binding before it tells
// the controller. The filter adapter brings a detail's dataset to its master's values, through
// query parameters or Locate.
QV_CLASS_IMPL(TcxDBDataField, TcxCustomDataField)
QV_CLASS_IMPL(TcxDBDataRelation, TcxCustomDataRelation)
namespace cxDBDataFieldsProps {
const TPropInfo DBDataSummaryItemProps[] = {
    QV_PROP_STR(TcxDBDataSummaryItem, FieldName),
};
}  // namespace cxDBDataFieldsProps
QV_CLASS_IMPL_PUBLISHED(TcxDBDataSummaryItem, TcxDataSummaryItem, cxDBDataFieldsProps::DBDataSummaryItemProps)
QV_CLASS_IMPL(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)

namespace cxDBDataFieldsImpl {

// Exists from the unit's start callback to its end callback; outside that span
// DetailFilterAdapters returns null.
std::unique_ptr<TcxDBAdapterList> gDetailFilterAdapters;

[[noreturn]] void FieldsError(const String& AMessage) { throw EcxInvalidDataControllerOperation(AMessage); }

// The framework's parameter list that a dataset publishes as "Params".
TParams* PublishedParams(TDataSet* ADataSet) {
  // The cast turns a "Params" property of another class into null, so callers have one test for no
  // dataset, no such property and a foreign type.
  if (!ADataSet || !GetPropInfo(ADataSet, u"Params")) return nullptr;
  return dynamic_cast<TParams*>(GetObjectProp(ADataSet, u"Params"));
}

}  // namespace cxDBDataFieldsImpl

using namespace cxDBDataFieldsImpl;

// ---- fields ----

TcxDBDataField::~TcxDBDataField() {
  // ClearSubFields empties FParentField before it deletes a sub-field, so this call is made only
  // for a sub-field that is deleted on its own.
  if (FParentField) FParentField->RemoveSubField(this);
  // The first field that refers to this one takes its dataset field and
  // sub-fields now: once only the base part is left they cannot be told apart.
  if (TcxCustomDataFieldList* list = FieldList(); list && !ReferenceField()) {
    for (Integer i = 0; i < list->Count(); ++i) {
      auto* taker = dynamic_cast<TcxDBDataField*>(list->Items(i));
      if (!taker || taker == this || taker->ReferenceField() != this) continue;
      taker->FField = FField;
      if (TComponent* notifier = GetNotifier(); FField && notifier) FField->FreeNotification(notifier);
      taker->FFields = std::move(FFields);
      // The sub-fields must change parent together with the list. Still pointing at the field
      // being destroyed, they would call RemoveSubField on it when their own turn comes.
      if (taker->FFields)
        for (TcxDBDataField* f : *taker->FFields) f->FParentField = taker;
      taker->FIsCurrency = FIsCurrency;
      FField = nullptr;
      break;
    }
  }
  // After a hand-over the list has moved away and nothing is deleted here; without a taker the
  // sub-fields are owned by this field and go with it.
  ClearSubFields();
}

TcxDBDataController* TcxDBDataField::DBDataController() const {
  return static_cast<TcxDBDataController*>(FieldList()->DataController());
}

// The cast is unchecked, so a field of this class may refer only to another TcxDBDataField.
// Callers test ReferenceField before they use the result.
TcxDBDataField* TcxDBDataField::ReferenceDB() const { return static_cast<TcxDBDataField*>(ReferenceField()); }

TField* TcxDBDataField::Field() const { return ReferenceField() ? ReferenceDB()->Field() : FField; }

Integer TcxDBDataField::FieldCount() const {
  if (ReferenceField()) return ReferenceDB()->FieldCount();
  return FFields ? static_cast<Integer>(FFields->size()) : 0;
}

TcxDBDataField* TcxDBDataField::Fields(Integer AIndex) const {
  if (ReferenceField()) return ReferenceDB()->Fields(AIndex);
  // Valid indexes run from 0 to FieldCount() - 1: with two sub-fields, index 2 already raises the
  // list index error, and without a list every index does.
  if (!FFields || AIndex < 0 || AIndex >= static_cast<Integer>(FFields->size())) TList::Error(SListIndexError, AIndex);
  return (*FFields)[size_t(AIndex)];
}

Boolean TcxDBDataField::IsCurrency() const { return ReferenceField() ? ReferenceDB()->IsCurrency() : FIsCurrency; }

Boolean TcxDBDataField::IsLookup() const {
  TField* f = Field();
  return f && f->FieldKind() == fkLookup;
}

// Moves the binding rather than copying it, so that destroying the source cannot delete sub-fields
// this field now owns. SetField has to run before the list is moved, because it deletes the
// sub-fields present and would take the new ones with them.
void TcxDBDataField::TakeOverData(TcxCustomDataField* ASource) {
  TcxCustomDataField::TakeOverData(ASource);
  auto* src = dynamic_cast<TcxDBDataField*>(ASource);
  if (!src) return;
  SetField(src->FField);
  src->FField = nullptr;
  FFields = std::move(src->FFields);
  if (FFields)
    for (TcxDBDataField* f : *FFields) f->FParentField = this;
  FIsCurrency = src->FIsCurrency;
}

void TcxDBDataField::ComponentRemoved(TComponent* AComponent) {
  if (ReferenceField()) return;
  TcxCustomDataField::ComponentRemoved(AComponent);
  if (!FField || AComponent != FField) return;
  auto* provider = dynamic_cast<TcxDBDataProvider*>(DataController()->Provider());
  // True while this provider's First has closed the query in order to open it with other values:
  // the link still counts as active, the dataset does not. The note makes First bind the fields of
  // all the relation's details once the query is open again.
  Boolean reopening = provider && provider->InFirst() && provider->DataLink()->Active() && provider->DataSet() &&
                      !provider->DataSet()->Active();
  if (reopening) provider->NoteRecreatedFieldsAfterFirst();
  // Gone already: no notice to take back.
  FField = nullptr;
  ClearSubFields();
  // A detail re-opening the shared query binds every detail of its relation
  // to the new fields once it is open; reloading now, with the query closed,
  // would only empty the details, whose rows stay those of their masters.
  if (reopening || (provider && IsSiblingReopeningQuery(provider))) return;
  DataController()->StructureChanged();
}

// Siblings are details whose controllers have the same master relation and the same dataset. One
// of them being inside First means that it is the one re-opening the query.
Boolean TcxDBDataField::IsSiblingReopeningQuery(TcxDBDataProvider* AProvider) {
  TcxCustomDataRelation* relation = AProvider->DataController()->GetMasterRelation();
  if (!relation || !AProvider->DataSet()) return false;
  for (TcxDBDataProvider* p : cxDBData::Providers())
    if (p != AProvider && p->InFirst() && p->DataSet() == AProvider->DataSet() &&
        p->DataController()->GetMasterRelation() == relation)
      return true;
  return false;
}

// Null unbinds, and a field that is already being destroyed counts as null. Setting the same field
// again keeps the sub-fields; any other value deletes them, since they belong to the old binding.
void TcxDBDataField::SetField(TField* AValue) {
  if (ReferenceField()) return;
  if (AValue && AValue->ComponentState().Contains(csDestroying)) AValue = nullptr;
  if (AValue == FField) return;
  // The notifier keeps watching a field left: other fields may be bound to it,
  // and a notice about a field no longer bound changes nothing.
  FField = AValue;
  if (TComponent* notifier = GetNotifier(); FField && notifier) FField->FreeNotification(notifier);
  ClearSubFields();
}

// Adding a field twice has no effect, while a field that has another parent raises an error. Once
// added it is owned here: ClearSubFields deletes it.
void TcxDBDataField::AddSubField(TcxDBDataField* AField) {
  if (!FFields) FFields = std::make_unique<std::vector<TcxDBDataField*>>();
  if (std::find(FFields->begin(), FFields->end(), AField) != FFields->end()) return;
  if (AField->FParentField) FieldsError(u"ADataField.FParentField <> nil");
  FFields->push_back(AField);
  AField->FParentField = this;
}

void TcxDBDataField::RemoveSubField(TcxDBDataField* AField) {
  if (!FFields) return;
  FFields->erase(std::remove(FFields->begin(), FFields->end(), AField), FFields->end());
  AField->FParentField = nullptr;
}

void TcxDBDataField::ClearSubFields() {
  if (!FFields) return;
  // The list is moved out and each parent pointer cleared before the delete, because the
  // sub-field's destructor would otherwise call back into RemoveSubField and change the list being
  // emptied.
  std::unique_ptr<std::vector<TcxDBDataField*>> list = std::move(FFields);
  while (!list->empty()) {
    TcxDBDataField* f = list->back();
    list->pop_back();
    f->FParentField = nullptr;
    delete f;
  }
}

// An unbound field follows the base rule alone; a bound one also needs its dataset field. A lookup
// field can be changed only through its keys, and one sub-field out of several that refuses is
// enough to refuse the whole.
Boolean TcxDBDataField::CanModify(TcxDataEditValueSource AEditValueSource) {
  if (IsUnbound()) return TcxCustomDataField::CanModify(AEditValueSource);
  TField* f = Field();
  if (!TcxCustomDataField::CanModify(AEditValueSource) || !f) return false;
  if (IsLookup()) {
    if (AEditValueSource != evsKey) return false;
    for (Integer i = 0; i < FieldCount(); ++i)
      if (!Fields(i)->CanModify(AEditValueSource)) return false;
    return cxDB::CanModifyLookupKeyFields(f);
  }
  return cxDB::CanEditField(f, AEditValueSource == evsValue);
}

// A field whose name was not found in the dataset is not unbound: it has a name, so the provider
// gives Null for it instead of falling back on the stored value.
Boolean TcxDBDataField::IsUnbound() { return !IsInternal() && FFieldName.empty() && !Field() && ValueDef() != nullptr; }

Boolean TcxDBDataField::IsValueDefInternal() {
  TcxDBDataController* c = DBDataController();
  if (Field() && !c->IsGridMode()) return false;
  if (IsUnbound() && c->InUnboundCopy()) return false;
  return true;
}

// Brings the value type, the text storage and the currency flag in line with AField; null gives a
// string type. Items told of a new type may change how they edit, and with it whether text is
// stored, so the loop compares again and leaves once nothing differs, after four rounds at most.
// AForce sends the notice even when the type stayed the same, but not a second time.
void TcxDBDataField::UpdateValueType(TField* AField, Boolean AForce) {
  TcxCustomDataController* c = DataController();
  for (Integer guard = 0; guard < 4; ++guard) {
    Boolean textEditing = !IsInternal() && c->GetItemValueSource(Index()) == evsText;
    Boolean textStored = AField && cxDB::HasFieldTextFormat(AField, textEditing);
    TcxValueTypeClass type = cxDBData::GetValueTypeClassByField(AField);
    Boolean currency = AField && cxDB::IsCurrencyField(AField);
    Boolean typeChanged = type != ValueTypeClass();
    if (!typeChanged && currency == FIsCurrency && textStored == TextStored()) {
      if (AForce) NotifyValueTypeChanged();
      return;
    }
    BeginRecreateData();
    {
      // The inner block ends the recreation before the items are told of the new type, and the
      // guard ends it even if a setter throws.
      auto end = ScopeExit([&] { EndRecreateData(); });
      SetTextStored(textStored);
      SetValueTypeClass(type);
      FIsCurrency = currency;
    }
    if (typeChanged) {
      NotifyValueTypeChanged();
      AForce = false;
    }
  }
}

// Items that refer to this field take their type from it, so they are told as well as the field's
// own item.
void TcxDBDataField::NotifyValueTypeChanged() {
  TcxDBDataController* c = DBDataController();
  if (!IsInternal()) c->ItemValueTypeClassChanged(Index());
  TcxCustomDataFieldList* list = FieldList();
  for (Integer i = 0; i < list->Count(); ++i) {
    TcxCustomDataField* f = list->Items(i);
    if (f != this && !f->IsInternal() && f->ReferenceField() == this) c->ItemValueTypeClassChanged(f->Index());
  }
}

// ---- relations ----

TcxDBDataRelation::~TcxDBDataRelation() {
  TcxDBDataField* f = FMasterKeyField;
  FMasterKeyField = nullptr;
  delete f;
}

TcxDBDataController* TcxDBDataRelation::DBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

void TcxDBDataRelation::FieldRemoved(TcxCustomDataField* AField) {
  if (AField == FMasterKeyField) FMasterKeyField = nullptr;
}

// A master that is itself a detail copy has relations of its own, but only
// its pattern's relations hold the detail that names the keys.
TcxDBDataController* TcxDBDataRelation::PatternDetail() const {
  TcxCustomDataController* pattern = DataController()->GetPatternDataController();
  if (!pattern || !pattern->HasRelations()) return nullptr;
  // The index is taken over unchanged, so the pattern must hold its relations in the same order as
  // this controller.
  const Integer index = Index();
  if (index < 0 || index >= pattern->Relations()->Count()) return nullptr;
  return dynamic_cast<TcxDBDataController*>(pattern->Relations()->Items(index)->DetailDataController());
}

String TcxDBDataRelation::DetailKeyFieldNames() const {
  TcxDBDataController* d = PatternDetail();
  return d ? d->DetailKeyFieldNames() : String();
}

String TcxDBDataRelation::MasterKeyFieldNames() const {
  TcxDBDataController* d = PatternDetail();
  return d ? d->MasterKeyFieldNames() : String();
}

Boolean TcxDBDataRelation::IsLinked() { return FMasterKeyField && !DetailKeyFieldNames().empty(); }

void TcxDBDataRelation::GetMasterKeyFields(std::vector<TcxCustomDataField*>& AList) {
  AList.clear();
  if (FMasterKeyField) cxDBData::AddKeyFields(FMasterKeyField, AList);
}

// An index outside 0 to the record count less one raises an error, while Null is the plain answer
// of a relation that is not linked.
Variant TcxDBDataRelation::GetMasterRecordID(Integer ARecordIndex) {
  TcxCustomDataController* c = DataController();
  if (ARecordIndex < 0 || ARecordIndex >= c->GetRecordCount())
    FieldsError(cxDataConsts::LoadDataString(&cxSDataRecordIndexError));
  if (!IsLinked()) return Variant::Null();
  std::vector<TcxCustomDataField*> fields;
  GetMasterKeyFields(fields);
  return c->GetKeyFieldsValues(ARecordIndex, fields);
}

void TcxDBDataRelation::KeyFieldNamesChanged() {
  // Details restricted by the old keys go; the master binds its key field again.
  RelationList()->Changed(this);
}

// ---- summary items ----

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  TcxDBDataField* f = FDataField;
  FDataField = nullptr;
  delete f;
}

TcxDBDataController* TcxDBDataSummaryItem::DBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

void TcxDBDataSummaryItem::SetFieldName(const String& AValue) {
  if (FFieldName == AValue) return;
  FFieldName = AValue;
  if (TcxDBDataController* c = DBDataController()) c->BindNamedField(AValue, FDataField);
  Changed(true);
}

TcxCustomDataField* TcxDBDataSummaryItem::DataField() {
  return FDataField ? FDataField : TcxDataSummaryItem::DataField();
}

Boolean TcxDBDataSummaryItem::IsCurrency(Word AVarType) {
  auto* f = dynamic_cast<TcxDBDataField*>(DataField());
  if (f && f->Field()) return f->IsCurrency();
  return TcxDataSummaryItem::IsCurrency(AVarType);
}

// The collection's update is held open across both steps, so that the base values and the field
// name count as one change.
void TcxDBDataSummaryItem::Assign(TPersistent* Source) {
  TCollection* items = Collection();
  if (items) items->BeginUpdate();
  auto end = ScopeExit([&] {
    if (items) items->EndUpdate();
  });
  TcxDataSummaryItem::Assign(Source);
  if (auto* src = dynamic_cast<TcxDBDataSummaryItem*>(Source)) SetFieldName(src->FieldName());
}

// ---- detail filter adapter ----

Boolean TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const String& AParamNames,
                                                         const Variant& AParamValues) {
  TParams* params = PublishedParams(ADataSet);
  if (!params) return false;
  try {
    // ParamValues raises a database error for a name the query has no parameter for; such a query
    // cannot be the current one.
    return cxVariants::AreValuesEqual(params->ParamValues(AParamNames), AParamValues);
  } catch (const EDatabaseError&) {
    return false;
  }
}

// AReopened is set to true on a re-opening and is otherwise left alone, so the caller has to start
// it at false.
void TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const String& AParamNames,
                                                 const Variant& AParamValues, Boolean& AReopened) {
  TParams* params = PublishedParams(ADataSet);
  if (!params) return;
  ADataSet->DisableControls();
  auto enable = ScopeExit([&] { ADataSet->EnableControls(); });
  // Only an open query can move to its first record; a closed one is opened
  // even when its parameters already hold the values.
  if (ADataSet->Active() && cxVariants::AreValuesEqual(params->ParamValues(AParamNames), AParamValues)) {
    ADataSet->First();
    return;
  }
  // The new values are set between Close and Open, so that Open runs the query with them.
  ADataSet->Close();
  params->SetParamValues(AParamNames, AParamValues);
  ADataSet->Open();
  AReopened = true;
}

void TcxDBProviderDetailFilterAdapter::SetFilter(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                                                 const Variant& AMasterDetailKeyValues, Boolean AIsSQLMode,
                                                 Boolean& AReopened) {
  // Locate's result is not needed: for a master without details the cursor stays on a foreign
  // record, and the provider's IsEOF sees that its keys differ.
  if (AIsSQLMode)
    ReopenSQL(ADataSet, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, AReopened);
  else
    ADataSet->Locate(AMasterDetailKeyFieldNames, AMasterDetailKeyValues, {});
}

// ---- unit routines ----

namespace cxDBData {

// Types without a case of their own are held as variants. ftCurrency goes with the floats because
// its field class stores a double, while ftBCD is read as a Currency.
TcxValueTypeClass GetValueTypeClassByField(TField* AField) {
  if (!AField) return TcxStringValueType::Class();
  switch (AField->DataType()) {
    case DB::ftString:
    case DB::ftMemo:
    case DB::ftFmtMemo:
    case DB::ftFixedChar: return TcxStringValueType::Class();
    case DB::ftSmallint: return TcxSmallintValueType::Class();
    case DB::ftInteger:
    case DB::ftAutoInc: return TcxIntegerValueType::Class();
    case DB::ftWord: return TcxWordValueType::Class();
    case DB::ftBoolean: return TcxBooleanValueType::Class();
    case DB::ftFloat:
    case DB::ftCurrency: return TcxFloatValueType::Class();
    case DB::ftBCD: return TcxCurrencyValueType::Class();
    case DB::ftDate:
    case DB::ftTime:
    case DB::ftDateTime: return TcxDateTimeValueType::Class();
    case DB::ftWideString:
    case DB::ftFixedWideChar:
    case DB::ftWideMemo: return TcxWideStringValueType::Class();
    case DB::ftLargeint: return TcxLargeIntValueType::Class();
    case DB::ftTimeStamp: return TcxSQLTimeStampValueType::Class();
    case DB::ftFMTBcd: return TcxFMTBcdValueType::Class();
    default: return TcxVariantValueType::Class();
  }
}

// Appends without clearing the list: a key of two fields adds its two sub-fields and not their
// parent, a single key adds itself.
void AddKeyFields(TcxDBDataField* AField, std::vector<TcxCustomDataField*>& AList) {
  if (AField->FieldCount() > 0) {
    for (Integer i = 0; i < AField->FieldCount(); ++i) AList.push_back(AField->Fields(i));
  } else {
    AList.push_back(AField);
  }
}

// Stops at the first unknown name and leaves the fields found before it in AList: for "A;X;B"
// without an X, A is already there. The list means something only when the result is true.
Boolean FindFieldsByNames(TDataSet* ADataSet, const String& AFieldNames, std::vector<TField*>& AList) {
  for (const String& name : DBUtils::SplitFieldNames(AFieldNames)) {
    TField* f = ADataSet->FindField(name);
    if (!f) return false;
    AList.push_back(f);
  }
  return true;
}

// True for each field that the database does not number itself. AreKeyValuesValid turns down a
// null in such a field but accepts it in an auto-increment one, whose value is made when the
// record is posted.
Boolean IsNullAllowedInKey(TField* AField) { return !AField->AutoInc() && AField->DataType() != DB::ftAutoInc; }

// An array must hold exactly one value for each name, counted from its own lower bound, so three
// values for "A;B" are refused. A single value is refused when there are several names.
Boolean AreKeyValuesValid(TDataSet* ADataSet, const String& AFieldNames, const Variant& AValues) {
  if (!ADataSet) return false;
  auto keyNull = [](const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); };
  if (VarIsArray(AValues)) {
    std::vector<TField*> fields;
    if (!FindFieldsByNames(ADataSet, AFieldNames, fields)) return false;
    Integer low = VarArrayLowBound(AValues, 1), high = VarArrayHighBound(AValues, 1);
    if (high - low + 1 != static_cast<Integer>(fields.size())) return false;
    for (size_t i = 0; i < fields.size(); ++i)
      if (keyNull(VarArrayGet(AValues, {low + Integer(i)})) && IsNullAllowedInKey(fields[i])) return false;
    return true;
  }
  if (cxDB::HasSeveralFieldNames(AFieldNames)) return false;
  TField* f = ADataSet->FindField(Trim(AFieldNames));
  if (!f) return false;
  return !keyNull(AValues) || !IsNullAllowedInKey(f);
}

TcxDBAdapterList* DetailFilterAdapters() { return gDetailFilterAdapters.get(); }

void RegisterUnit() {
  cxDataConsts::RegisterUnit();
  cxDBFilter::RegisterUnit();
  ::RegisterUnit(
      u"cxDBData",
      [] {
        gDetailFilterAdapters = std::make_unique<TcxDBAdapterList>();
        gDetailFilterAdapters->RegisterAdapter(TDataSet::StaticClass(),
                                               TcxDBProviderDetailFilterAdapter::StaticClass());
      },
      [] { gDetailFilterAdapters.reset(); });
}

}  // namespace cxDBData
