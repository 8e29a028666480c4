// The dataset-bound controller, its mode settings and its row engine.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

// Ties a data controller to a dataset through its provider and the provider's data link. In the
// ordinary mode records are loaded into storage and matched to the dataset by key values; in grid
// mode the rows are a window over the dataset, and selection, anchor and saved position are held
// as dataset bookmarks, so many methods branch on IsGridMode first. Field names are bound to
// dataset fields, with several names split into sub-fields and repeated names sharing one field's
// values. Master-detail work compares key values of both datasets before moving either. Flags
// raised for the length of a call keep the resulting notifications from starting the same work
// again.
QV_CLASS_IMPL(TcxDBDataModeController, TPersistent)
QV_CLASS_IMPL(TcxDBDataControllerInfo, TcxCustomDataControllerInfo)
QV_CLASS_IMPL(TcxDBDataController, TcxCustomDataController)

namespace cxDBDataControllerImpl {

[[noreturn]] void ControllerError(const String& AMessage) { throw EcxInvalidDataControllerOperation(AMessage); }
[[noreturn]] void ControllerError(const TResStringRec& AMessage) {
  ControllerError(cxDataConsts::LoadDataString(&AMessage));
}

// Gives the key fields given values and leaves every other definition alone.
class TKeyValuesReader : public TcxValueDefReader {
 public:
  void Add(TcxValueDef* ADef, const Variant& AValue) { FItems.push_back({ADef, AValue}); }
  // A definition that was not added reads as Null.
  Variant GetValue(TcxValueDef* AValueDef) override {
    AValueDef = Unwrap(AValueDef);
    for (auto& item : FItems)
      if (item.first == AValueDef) return item.second;
    return Variant::Null();
  }
  // Whatever was not added counts as internal, which is how definitions outside the key are left
  // alone.
  Boolean IsInternal(TcxValueDef* AValueDef) override {
    AValueDef = Unwrap(AValueDef);
    for (auto& item : FItems)
      if (item.first == AValueDef) return false;
    return true;
  }
  // An internal record's definitions are twins of the fields' own.
  static TcxValueDef* Unwrap(TcxValueDef* AValueDef) {
    // Both lookups pass through here, so a pair added with the field's own definition is also
    // found when the question comes with its internal twin. An internal definition without a
    // counterpart is returned unchanged.
    if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef))
      if (internal->GetValueDef()) return internal->GetValueDef();
    return AValueDef;
  }

 private:
  std::vector<std::pair<TcxValueDef*, Variant>> FItems;
};

}  // namespace cxDBDataControllerImpl

using namespace cxDBDataControllerImpl;

// ---- mode controller ----

void TcxDBDataModeController::Assign(TPersistent* Source) {
  // Four settings go through their setters so that an attached controller reacts to them; the rest
  // are plain copies. Grid mode precedes the buffer count, because UpdateGridModeBufferCount does
  // nothing until grid mode is on.
  auto* src = dynamic_cast<TcxDBDataModeController*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetGridMode(src->GridMode());
  SetGridModeBufferCount(src->GridModeBufferCount());
  SetSmartRefresh(src->SmartRefresh());
  SetSyncMode(src->SyncMode());
  FDetailInSQLMode = src->FDetailInSQLMode;
  FDetailInSyncMode = src->FDetailInSyncMode;
  FSyncInsert = src->FSyncInsert;
  FOnDetailFirst = src->FOnDetailFirst;
  FOnDetailIsCurrentQuery = src->FOnDetailIsCurrentQuery;
}

Boolean TcxDBDataModeController::DetailIsCurrentQuery(const String& AMasterDetailKeyFieldNames,
                                                      const Variant& AMasterDetailKeyValues) {
  // An assigned handler decides alone. Otherwise the answer comes from the filter adapter
  // registered for the dataset's class, and having no such adapter raises an error.
  TDataSet* d = FDataController ? FDataController->DataSet() : nullptr;
  if (FOnDetailIsCurrentQuery)
    return FOnDetailIsCurrentQuery(this, d, AMasterDetailKeyFieldNames, AMasterDetailKeyValues);
  return FDataController->GetDetailFilterAdapter()->IsCurrentQuery(d, AMasterDetailKeyFieldNames,
                                                                   AMasterDetailKeyValues);
}

void TcxDBDataModeController::DoDetailFirst(const String& AMasterDetailKeyFieldNames,
                                            const Variant& AMasterDetailKeyValues, Boolean& AReopened) {
  // The handler replaces the adapter entirely: with one assigned, no filter is set here,
  // FDetailInSQLMode is not consulted, and AReopened is whatever the handler leaves in it.
  TDataSet* d = FDataController ? FDataController->DataSet() : nullptr;
  if (FOnDetailFirst) {
    FOnDetailFirst(this, d, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, AReopened);
    return;
  }
  FDataController->GetDetailFilterAdapter()->SetFilter(d, AMasterDetailKeyFieldNames, AMasterDetailKeyValues,
                                                       FDetailInSQLMode, AReopened);
}

void TcxDBDataModeController::SetGridMode(Boolean AValue) {
  if (FGridMode == AValue) return;
  // The controller's own answer is taken before and after the flag changes, and the provider
  // change is announced if that answer differs, not merely because the flag does.
  Boolean was = FDataController && FDataController->IsGridMode();
  FGridMode = AValue;
  if (FDataController && FDataController->IsGridMode() != was) FDataController->ProviderChanged();
}

void TcxDBDataModeController::SetGridModeBufferCount(Integer AValue) {
  // Negative counts become 0, and 0 stands for the default count in GetGridModeBufferCount.
  // Assigning -5 over 0 is therefore no change and returns at once.
  AValue = std::max(AValue, 0);
  if (FGridModeBufferCount == AValue) return;
  FGridModeBufferCount = AValue;
  if (FDataController) FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(Boolean AValue) {
  if (FSmartRefresh == AValue) return;
  FSmartRefresh = AValue;
  // A scroll by 0 records moves nothing but lets the provider act on the new setting now instead
  // of at the next real scroll.
  if (FDataController && !FDataController->Provider()->IsGridMode() && FDataController->Provider()->IsActive())
    FDataController->Provider()->SourceScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(Boolean AValue) {
  if (FSyncMode == AValue) return;
  FSyncMode = AValue;
  // Unlike SetSmartRefresh, this also reaches a provider in grid mode; a ready data source is the
  // sole condition.
  if (FDataController && FDataController->Provider()->IsDataSourceReady())
    FDataController->Provider()->SourceScrolled(0);
}

// ---- row engine ----

Integer TcxDBDataControllerInfo::GetControllerRecordCount() {
  auto* c = static_cast<TcxDBDataController*>(DataController());
  // In grid mode the base count just tells whether there is anything to show: 0 stays 0, and a
  // positive count gives way to the dataset's. A window of 20 records over a dataset reporting 500
  // yields 500.
  Integer n = TcxCustomDataControllerInfo::GetControllerRecordCount();
  if (c->IsGridMode() && n > 0 && c->DataSet()) return c->DataSet()->RecordCount();
  return n;
}

// ---- controller ----

TcxDBDataController::TcxDBDataController(TComponent* AOwner)
    : TcxCustomDataController(AOwner), FDataModeController(std::make_unique<TcxDBDataModeController>(this)) {
  // Null means that no master record restricts this controller; SetMasterRelation fills the value
  // in.
  FMasterDetailKeyValues = Variant::Null();
  // While the base constructor runs, virtual calls cannot reach this class's overrides, so the
  // parts whose classes they choose are made again here.
  RecreateClassedParts();
}

TcxDBDataController::~TcxDBDataController() {
  // Has to precede the detach below: methods that test IsDestroying, such as StructureChanged and
  // RelationsChanged, then skip their follow-up work.
  BeforeDestruction();
  // The link goes quietly: its reactions see a controller being destroyed.
  Provider()->DataLink()->SetDataSource(nullptr);
  FMasterDetailKeyFields.reset();
}

// The unchecked casts in Provider, Filter, DBSelection and GetDBField rest on this override and
// those below returning the TcxDB kinds. A descendant that replaces one must still return a type
// derived from the same class.
TcxCustomDataProviderClass TcxDBDataController::GetDataProviderClass() {
  return [](TcxCustomDataController* c) -> TcxCustomDataProvider* { return new TcxDBDataProvider(c); };
}
TcxDataFilterCriteriaClass TcxDBDataController::GetFilterCriteriaClass() {
  return [](TcxCustomDataController* c) -> TcxDataFilterCriteria* { return new TcxDBDataFilterCriteria(c); };
}
TcxDBDataFilterCriteria* TcxDBDataController::Filter() const {
  return static_cast<TcxDBDataFilterCriteria*>(TcxCustomDataController::Filter());
}
TcxCustomDataFieldClass TcxDBDataController::GetFieldClass() {
  return [](TcxCustomDataFieldList* l) -> TcxCustomDataField* { return new TcxDBDataField(l); };
}
TcxDataSelectionClass TcxDBDataController::GetDataSelectionClass() {
  return [](TcxCustomDataController* c) -> TcxDataSelection* { return new TcxDBDataSelection(c); };
}
TcxDBDataSelection* TcxDBDataController::DBSelection() const {
  return static_cast<TcxDBDataSelection*>(DataControllerInfo()->Selection());
}
TcxCustomDataControllerInfo* TcxDBDataController::CreateDataControllerInfo() {
  return new TcxDBDataControllerInfo(this);
}
TcxCustomDataRelationClass TcxDBDataController::GetRelationClass() {
  return [](TcxCustomDataRelationList* l, TObject* item) -> TcxCustomDataRelation* {
    return new TcxDBDataRelation(l, item);
  };
}
TcxDataSummaryItemClass TcxDBDataController::GetSummaryItemClass() { return TcxDBDataSummaryItem::StaticClass(); }

TcxDBDataProvider* TcxDBDataController::Provider() const {
  return static_cast<TcxDBDataProvider*>(TcxCustomDataController::Provider());
}
TDataSource* TcxDBDataController::DataSource() const { return Provider()->DataSource(); }
TDataSet* TcxDBDataController::DataSet() const { return Provider()->DataSet(); }

void TcxDBDataController::SetDataSource(TDataSource* AValue) {
  if (DataSource() == AValue) return;
  Provider()->SetDataSource(AValue);
  // Announced after the provider has taken the new source, so code that reacts to it already sees
  // the new dataset.
  DoDataSourceChanged();
}

void TcxDBDataController::Assign(TPersistent* Source) {
  TcxCustomDataController::Assign(Source);
  auto* src = dynamic_cast<TcxDBDataController*>(Source);
  if (!src) return;
  // The mode settings are in place before the data source arrives, so whatever it loads is loaded
  // in the right mode.
  FDataModeController->Assign(src->DataModeController());
  // The keys first: a detail opened by its data source restricts itself by them.
  SetKeyFieldNames(src->KeyFieldNames());
  SetDetailKeyFieldNames(src->DetailKeyFieldNames());
  SetMasterKeyFieldNames(src->MasterKeyFieldNames());
  SetDataSource(src->DataSource());
  OnDetailHasChildren = src->OnDetailHasChildren;
}

void TcxDBDataController::Loaded() {
  // The structure is announced on the first call alone, before the base class finishes loading,
  // and if the dataset already has fields to bind.
  if (!FLoaded && Provider()->DataSet() && Provider()->DataSet()->FieldCount() > 0) StructureChanged();
  TcxCustomDataController::Loaded();
  FLoaded = true;
}

// The names are kept as text and also bound to the internal field FKeyField: two names give it two
// sub-fields, and an empty text deletes it. Whether FKeyField exists is what IsKeysInUse tests.
void TcxDBDataController::SetKeyFieldNames(const String& AValue) {
  if (FKeyFieldNames == AValue) return;
  FKeyFieldNames = AValue;
  BindNamedField(AValue, FKeyField);
}

void TcxDBDataController::SetDetailKeyFieldNames(const String& AValue) {
  if (FDetailKeyFieldNames == AValue) return;
  FDetailKeyFieldNames = AValue;
  // Dropped before the relation hears of the change, so that its reaction finds fields looked up
  // by the new names. A clone does not pass the change on.
  ClearMasterDetailKeyFields();
  if (auto* r = MasterDBRelation(); r && DetailMode() != dcdmClone) r->KeyFieldNamesChanged();
}

void TcxDBDataController::SetMasterKeyFieldNames(const String& AValue) {
  if (FMasterKeyFieldNames == AValue) return;
  FMasterKeyFieldNames = AValue;
  // The cache holds detail fields, yet it depends on this name too: GetActiveDetailKeyFieldNames
  // gives nothing while the master names are empty.
  ClearMasterDetailKeyFields();
  if (auto* r = MasterDBRelation(); r && DetailMode() != dcdmClone) r->KeyFieldNamesChanged();
}

// Detail keys count when there are master keys to pair them with. With the master names empty the
// result is empty, even if detail names are set.
String TcxDBDataController::GetActiveDetailKeyFieldNames() const {
  return FMasterKeyFieldNames.empty() ? String() : FDetailKeyFieldNames;
}

// Gives -1 without an open dataset, where DataSetRecordCount gives 0.
Integer TcxDBDataController::RecNo() const {
  TDataSet* d = DataSet();
  return d && d->Active() ? d->RecNo() : -1;
}

void TcxDBDataController::SetRecNo(Integer AValue) {
  if (TDataSet* d = DataSet(); d && d->Active()) d->SetRecNo(AValue);
}

Integer TcxDBDataController::DataSetRecordCount() const {
  TDataSet* d = DataSet();
  return d && d->Active() ? d->RecordCount() : 0;
}

// Null for a controller without a master and equally for one whose relation is not dataset-bound,
// so callers must test the result. MasterDB follows the same rule.
TcxDBDataRelation* TcxDBDataController::MasterDBRelation() const {
  return dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
}

TcxDBDataController* TcxDBDataController::MasterDB() const {
  return dynamic_cast<TcxDBDataController*>(GetMasterDataController());
}

// Items and fields.

TcxDBDataField* TcxDBDataController::GetDBField(Integer AIndex) {
  return static_cast<TcxDBDataField*>(Fields()->Items(AIndex));
}

void TcxDBDataController::ChangeFieldName(Integer AItemIndex, const String& AFieldName) {
  CheckItemRange(AItemIndex);
  TcxDBDataField* f = GetDBField(AItemIndex);
  // The comparison is exact, not by SameFieldName, so a mere change of spelling binds the field
  // again.
  if (f->FieldName() != AFieldName) SetFieldNames(f, AFieldName, false);
}

TcxCustomDataField* TcxDBDataController::GetItemByFieldName(const String& AFieldName) {
  // Covers the first GetItemCount entries of the field list. When several items show the same
  // dataset field, the lowest index wins.
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (cxDB::SameFieldName(GetDBField(i)->FieldName(), AFieldName)) return GetDBField(i);
  return nullptr;
}

TField* TcxDBDataController::GetItemField(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  return GetDBField(AItemIndex)->Field();
}

String TcxDBDataController::GetItemFieldName(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  return GetDBField(AItemIndex)->FieldName();
}

void TcxDBDataController::ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) {
  CheckItemRange(AItemIndex);
  // A bound field takes its type from its dataset field.
  if (!GetDBField(AItemIndex)->Field()) TcxCustomDataController::ChangeValueTypeClass(AItemIndex, AValueTypeClass);
}

Boolean TcxDBDataController::IsDisplayFormatDefined(Integer AItemIndex, Boolean AIgnoreSimpleCurrency) {
  Boolean result = TcxCustomDataController::IsDisplayFormatDefined(AItemIndex, AIgnoreSimpleCurrency);
  // For a caller that disregards simple currency formatting, a format on a currency field counts
  // as not defined.
  if (result && AIgnoreSimpleCurrency && GetDBField(AItemIndex)->IsCurrency()) return false;
  return result;
}

Variant TcxDBDataController::GetGroupValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  // A lookup groups by the key fields behind it, not by what it displays, so equal texts with
  // different keys stay apart. One key gives a plain value; two give an array with bounds 0 to 1.
  // The recursion resolves a key that is itself a lookup. Without sub-fields the base class
  // answers.
  if (f && f->IsLookup() && f->FieldCount() > 0) {
    if (f->FieldCount() == 1) return GetGroupValue(ARecordIndex, f->Fields(0));
    Variant v = VarArrayCreate({0, f->FieldCount() - 1}, varVariant);
    for (Integer i = 0; i < f->FieldCount(); ++i) VarArrayPut(v, GetGroupValue(ARecordIndex, f->Fields(i)), {i});
    return v;
  }
  return TcxCustomDataController::GetGroupValue(ARecordIndex, AField);
}

Variant TcxDBDataController::GetFilterDataValue(Integer ARecordIndex, TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  // Has the shape of GetGroupValue with two differences: the sub-field values are read directly
  // instead of by recursion, and a lookup without sub-fields yields Null.
  if (f && f->IsLookup()) {
    if (f->FieldCount() == 0) return Variant::Null();
    if (f->FieldCount() == 1) return GetInternalValue(ARecordIndex, f->Fields(0));
    Variant v = VarArrayCreate({0, f->FieldCount() - 1}, varVariant);
    for (Integer i = 0; i < f->FieldCount(); ++i) VarArrayPut(v, GetInternalValue(ARecordIndex, f->Fields(i)), {i});
    return v;
  }
  return TcxCustomDataController::GetFilterDataValue(ARecordIndex, AField);
}

String TcxDBDataController::GetFilterItemFieldName(TObject* AItem) {
  // AItem may be the field itself or the item that the field belongs to, so both readings are
  // tried before the base class is asked.
  auto* f = dynamic_cast<TcxDBDataField*>(AItem);
  if (!f) f = dynamic_cast<TcxDBDataField*>(Fields()->FieldByItem(AItem));
  if (!f) return TcxCustomDataController::GetFilterItemFieldName(AItem);
  // Without a dataset field there is no origin to look up, and the assigned name is all there is.
  if (!f->Field()) return f->FieldName();
  Boolean ignoreOrigin = Filter() && Filter()->IgnoreOrigin();
  // A lookup is filtered by its keys. The names are joined with semicolons in sub-field order, the
  // order in which GetFilterDataValue places the values, so the two can be paired by position.
  if (f->IsLookup()) {
    String names;
    for (Integer i = 0; i < f->FieldCount(); ++i) {
      if (i > 0) names += u";";
      names += cxDB::GetFieldFilterName(f->Fields(i)->Field(), ignoreOrigin);
    }
    return names;
  }
  return cxDB::GetFieldFilterName(f->Field(), ignoreOrigin);
}

// Binding.

void TcxDBDataController::PrepareField(TcxCustomDataField* AField) {
  TcxCustomDataController::PrepareField(AField);
  // Passing false binds the field whatever its place, while BindAllFields limits itself to the
  // sub-fields of lookups.
  if (auto* f = dynamic_cast<TcxDBDataField*>(AField)) BindField(f, false);
}

void TcxDBDataController::UpdateFields() {
  TcxCustomDataController::UpdateFields();
  BindAllFields();
}

// Points a field at the dataset field of its name, or at an aggregate field when no ordinary one
// matches; without a match the field is unbound. A field that shares another's values is skipped,
// since that other field carries the binding.
void TcxDBDataController::BindField(TcxDBDataField* AField, Boolean AOnlyLookupSubFields) {
  TDataSet* d = DataSet();
  if (AField->ReferenceField() || !d) return;
  if (AOnlyLookupSubFields && !(AField->ParentField() && AField->ParentField()->IsLookup())) return;
  TField* df = nullptr;
  // While FResetDBFields is set no name is looked up, so fields that get this far are unbound
  // although they keep their names.
  if (!FResetDBFields && !AField->FieldName().empty()) {
    df = d->FindField(AField->FieldName());
    if (!df) df = d->AggFields()->FindField(AField->FieldName());
  }
  if (!df) {
    AField->SetField(nullptr);
    AField->NotifyValueTypeChanged();
    return;
  }
  // Has to be worked out before SetField replaces the old pointer; both the value type update and
  // the sub-field test below depend on it.
  Boolean changed = df != AField->FField;
  // While a detail query is being checked, a field still tied to the same dataset field keeps its
  // binding, value type and sub-fields as they are.
  if (!changed && IsCurrentQueryChecking()) return;
  AField->SetField(df);
  AField->UpdateValueType(df, changed);
  // One sub-field per key field; made again only when they no longer fit,
  // since making them restarts the binding of the field list.
  if (df->FieldKind() == fkLookup && (changed || AField->FieldCount() != cxDB::FieldNameCount(df->KeyFields())))
    SetFieldNames(AField, df->KeyFields(), true);
}

void TcxDBDataController::BindAllFields() {
  // The count is read again on each turn, because binding a lookup can change the field list while
  // it is being walked.
  for (Integer i = 0; i < Fields()->Count(); ++i)
    if (auto* f = dynamic_cast<TcxDBDataField*>(Fields()->Items(i))) BindField(f, true);
}

// Has three outcomes. Several names, or AForce, give one internal sub-field per name, each bound
// by recursion. A single name that another field already carries shares that field's values. Any
// other single name changes the structure. AForce is used for a lookup's keys: the field keeps its
// own name, and even one key gets a sub-field.
void TcxDBDataController::SetFieldNames(TcxDBDataField* AField, const String& AFieldNames, Boolean AForce) {
  // Old sub-fields go first in every case, so a change from two names to one leaves none behind.
  AField->ClearSubFields();
  if (!AForce && AFieldNames != AField->FFieldName) {
    // Items that shared this field's values keep the old name's values and dataset field.
    Fields()->ReassignFields(AField);
    AField->FFieldName = AFieldNames;
  }
  if (AForce || cxDB::HasSeveralFieldNames(AFieldNames)) {
    // One update spans all sub-fields, so the changes reported by the recursive calls are dealt
    // with together when it ends, also if one of them raises.
    BeginUpdate();
    auto end = ScopeExit([&] { EndUpdate(); });
    AField->SetReferenceField(nullptr);
    for (const String& name : DBUtils::SplitFieldNames(AFieldNames)) {
      auto* sub = static_cast<TcxDBDataField*>(AddInternalField());
      AField->AddSubField(sub);
      SetFieldNames(sub, name, false);
    }
    AddChanges({dccData});
    return;
  }
  // A shared field finds its values already in storage, so a data change is enough; a field on its
  // own needs the structure worked out again.
  if (ResolveReferenceField(AField))
    AddChanges({dccData});
  else
    StructureChanged();
}

Boolean TcxDBDataController::ResolveReferenceField(TcxDBDataField* AField) {
  // Remembered on entry, since both sharing and losing the name can alter the type; the comparison
  // at the end decides whether the item is told.
  TcxValueTypeClass old = AField->ValueTypeClass();
  AField->SetReferenceField(nullptr);
  Boolean found = false;
  if (!AField->FieldName().empty()) {
    for (Integer i = 0; i < Fields()->Count(); ++i) {
      auto* f = dynamic_cast<TcxDBDataField*>(Fields()->Items(i));
      // Fields that already refer to AField are passed over, or the two would refer to each other
      // and neither would hold the values.
      if (!f || f == AField || f->ReferenceField() == AField) continue;
      if (!cxDB::SameFieldName(f->FieldName(), AField->FieldName())) continue;
      AField->SetReferenceField(f);
      found = true;
      break;
    }
  } else {
    AField->SetValueTypeClass(nullptr);
  }
  if (AField->ValueTypeClass() != old && !AField->IsInternal()) ItemValueTypeClassChanged(AField->Index());
  return found;
}

// Keeps an internal field in step with a list of names: made for the first non-empty list, bound
// again for later ones, deleted for an empty one. AField is the caller's own pointer and is
// updated in place.
void TcxDBDataController::BindNamedField(const String& AFieldNames, TcxDBDataField*& AField) {
  if (!AFieldNames.empty()) {
    if (!AField) AField = static_cast<TcxDBDataField*>(AddInternalField());
    SetFieldNames(AField, AFieldNames, false);
    return;
  }
  if (AField) {
    // The caller's pointer is cleared before the delete, so nothing run by the destructor can
    // reach the dying field through it.
    TcxDBDataField* f = AField;
    AField = nullptr;
    delete f;
  }
  AddChanges({dccData});
}

// As a master, this controller keeps one internal field per dataset relation for that relation's
// master key names, so the keys are read along with its records.
void TcxDBDataController::BindRelationKeyFields() {
  if (!HasRelations()) return;
  for (Integer i = 0; i < Relations()->Count(); ++i)
    if (auto* r = dynamic_cast<TcxDBDataRelation*>(Relations()->Items(i)))
      BindNamedField(r->MasterKeyFieldNames(), r->FMasterKeyField);
}

void TcxDBDataController::RelationsChanged(TcxCustomDataRelation* ARelation) {
  TcxCustomDataController::RelationsChanged(ARelation);
  // During destruction, binding would still add or delete fields of a controller on its way out.
  if (!IsDestroying()) BindRelationKeyFields();
}

// Built on first use and kept until ClearMasterDetailKeyFields, which has to be called when either
// key name or the relation changes.
std::vector<TField*>& TcxDBDataController::GetMasterDetailKeyFields() {
  if (!FMasterDetailKeyFields) {
    FMasterDetailKeyFields = std::make_unique<std::vector<TField*>>();
    if (TDataSet* d = DataSet()) {
      cxDBData::FindFieldsByNames(d, GetActiveDetailKeyFieldNames(), *FMasterDetailKeyFields);
      // Asks for word when a field is freed; NotifyComponentRemoved then drops the list before a
      // dangling pointer can be used.
      for (TField* f : *FMasterDetailKeyFields) f->FreeNotification(Notifier());
    }
  }
  return *FMasterDetailKeyFields;
}

void TcxDBDataController::ClearMasterDetailKeyFields() { FMasterDetailKeyFields.reset(); }

void TcxDBDataController::NotifyComponentRemoved(TComponent* AComponent) {
  TcxCustomDataController::NotifyComponentRemoved(AComponent);
  // One freed field makes the whole list unusable. The next GetMasterDetailKeyFields looks the
  // names up afresh.
  if (FMasterDetailKeyFields && std::find(FMasterDetailKeyFields->begin(), FMasterDetailKeyFields->end(), AComponent) !=
                                    FMasterDetailKeyFields->end())
    ClearMasterDetailKeyFields();
}

// Keys and records.

Boolean TcxDBDataController::IsKeysInUse() { return FKeyField && !IsGridMode(); }
Boolean TcxDBDataController::CanSaveKeys() { return IsKeysInUse(); }
Boolean TcxDBDataController::IsSmartRefresh() { return Provider()->IsSmartRefresh(); }

void TcxDBDataController::GetKeyFields(std::vector<TcxCustomDataField*>& AList) {
  if (FKeyField) cxDBData::AddKeyFields(FKeyField, AList);
}

void TcxDBDataController::GetKeyDBFields(std::vector<TField*>& AList) {
  if (!FKeyField) return;
  std::vector<TcxCustomDataField*> fields;
  GetKeyFields(fields);
  for (TcxCustomDataField* f : fields) {
    TField* df = static_cast<TcxDBDataField*>(f)->Field();
    // A key field that is not bound raises an error, since leaving it out would give a shorter key
    // that could match the wrong record.
    if (!df) ControllerError(u"Key Field not found");
    AList.push_back(df);
  }
}

// Reads the key from the dataset's current record, whereas GetRecordId reads it from a loaded one;
// SyncDataSetPos compares the two.
Variant TcxDBDataController::GetKeyFieldsValues() {
  if (!FKeyField) return Variant::Null();
  std::vector<TField*> fields;
  GetKeyDBFields(fields);
  Variant v;
  cxDB::GetFieldsValue(DataSet(), fields, v);
  return v;
}

Variant TcxDBDataController::GetRecordId(Integer ARecordIndex) {
  // An index outside 0 to count - 1 raises an error, while a controller without key fields merely
  // gives Null.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) ControllerError(cxSDataRecordIndexError);
  std::vector<TcxCustomDataField*> fields;
  GetKeyFields(fields);
  if (fields.empty()) return Variant::Null();
  return TcxCustomDataController::GetKeyFieldsValues(ARecordIndex, fields);
}

// Feeds the given values through a TKeyValuesReader into a locate object that holds the key
// fields, and lets it find the loaded record. Values that do not fit the key give -1 instead of an
// error: one key field takes a plain value, several take an array.
Integer TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyFieldValues) {
  if (IsGridMode()) return FindGridModeRecordByKey(AKeyFieldValues);
  std::vector<TcxCustomDataField*> fields;
  GetKeyFields(fields);
  if (fields.empty()) return -1;
  TKeyValuesReader reader;
  if (fields.size() == 1) {
    if (VarIsArray(AKeyFieldValues) || !fields[0]->ValueDef()) return -1;
    reader.Add(fields[0]->ValueDef(), AKeyFieldValues);
  } else {
    if (!VarIsArray(AKeyFieldValues)) return -1;
    // The array may start at any bound. With bounds 1 to 2, low is 1 and the length is 2 - 1 + 1 =
    // 2, enough for two key fields, and element 1 goes to the first. Surplus elements are ignored.
    Integer low = VarArrayLowBound(AKeyFieldValues, 1);
    if (VarArrayHighBound(AKeyFieldValues, 1) - low + 1 < static_cast<Integer>(fields.size())) return -1;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i]->ValueDef()) return -1;
      reader.Add(fields[i]->ValueDef(), VarArrayGet(AKeyFieldValues, {low + static_cast<Integer>(i)}));
    }
  }
  TcxDataControllerKeyLocateObject locate(this);
  for (TcxCustomDataField* f : fields) locate.AddField(f);
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

// The same search as FindRecordIndexByKey, with the values read straight from the dataset's
// current record. It gives -1 in grid mode or with the dataset closed.
Integer TcxDBDataController::FindRecordIndexByCurrentKeys() {
  if (!IsKeysInUse() || !DataSet() || !DataSet()->Active()) return -1;
  std::vector<TcxCustomDataField*> fields;
  GetKeyFields(fields);
  TcxDataControllerKeyLocateObject locate(this);
  for (TcxCustomDataField* f : fields) locate.AddField(f);
  TcxValueDefDBReader reader;
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

// A hit among the loaded records moves the focus to its row. A miss is final outside grid mode,
// but in grid mode it is handed to the dataset.
Boolean TcxDBDataController::LocateByKey(const Variant& AKeyFieldValues) {
  Integer r = FindRecordIndexByKey(AKeyFieldValues);
  if (r == -1 && IsGridMode()) {
    // Beyond the window: the dataset looks for it.
    BeginLocate();
    auto end = ScopeExit([&] { EndLocate(); });
    TDataSet* d = DataSet();
    // Values that do not suit the key fields are turned away before Locate gets them; the guard
    // still ends the locating state on this return.
    if (!d || !cxDBData::AreKeyValuesValid(d, FKeyFieldNames, AKeyFieldValues)) return false;
    Boolean found = d->Locate(FKeyFieldNames, AKeyFieldValues, {});
    if (found) SyncSelected(true);
    return found;
  }
  if (r == -1) return false;
  Integer row = GetRowIndexByRecordIndex(r, true);
  // A loaded record need not have a row, and then there is nothing to focus.
  if (row == -1) return false;
  ChangeFocusedRowIndex(row);
  // The focus change may be refused, so success is judged by where the focus really is.
  return FocusedRowIndex() == row;
}

Boolean TcxDBDataController::IsSequenced() {
  TDataSet* d = DataSet();
  return d && d->IsSequenced();
}

// Copies the dataset's current record into the loaded one, so the dataset must already stand on
// the record that ARecordIndex means.
void TcxDBDataController::DoUpdateRecord(Integer ARecordIndex) {
  TcxValueDefDBReader reader;
  DataStorage()->ReadRecord(ARecordIndex, &reader);
  DoRecordLoaded(ARecordIndex);
  if (!Provider()->InCanInitEditing()) AddChanges({dccUpdateRecord});
}

void TcxDBDataController::UpdateEditingRecord() {
  TcxDBDataProvider* p = Provider();
  Integer r = p->EditingRecordIndex();
  if (r == cxNullEditingRecordIndex) return;
  // The provider is told which record is being updated, and whether it is an insert, before any
  // value is read.
  p->SetUpdatingRecord(r, p->IsInserting());
  DoUpdateRecord(r);
}

// Grid mode.

Integer TcxDBDataController::FindGridModeRecordByKey(const Variant& AKeyFieldValues) {
  std::vector<TcxCustomDataField*> fields;
  GetKeyFields(fields);
  if (fields.empty()) return -1;
  for (Integer r = 0; r < GetRecordCount(); ++r) {
    Variant key = TcxCustomDataController::GetKeyFieldsValues(r, fields);
    if (cxVariants::AreValuesEqual(key, AKeyFieldValues)) return r;
  }
  return -1;
}

void TcxDBDataController::GetSelectedBookmark(Integer AIndex, TBookmark& ABookmark) {
  if (!IsGridMode()) ControllerError(u"DataController not in GridMode");
  // In this mode the focused row is the selection, so its bookmark is returned and AIndex plays no
  // part.
  if (IsFocusedSelectedMode())
    DBSelection()->GetRowBookmark(FocusedRowIndex(), ABookmark);
  else
    ABookmark = DBSelection()->Bookmarks()->GetItem(AIndex);
}

void TcxDBDataController::GetSelectionAnchorBookmark(TBookmark& ABookmark) {
  if (!IsGridMode()) ControllerError(u"DataController not in GridMode");
  ABookmark = DBSelection()->AnchorBookmark();
}

// In grid mode an empty FBookmark means that nothing is saved; otherwise the base class keeps the
// position in its own way.
Boolean TcxDBDataController::IsBookmarkAvailable() const {
  if (IsGridMode()) return !FBookmark.empty();
  return TcxCustomDataController::IsBookmarkAvailable();
}

Boolean TcxDBDataController::IsBookmarkRow(Integer ARowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRow(ARowIndex);
  if (FBookmark.empty()) return false;
  TBookmark bookmark;
  DBSelection()->GetRowBookmark(ARowIndex, bookmark);
  // A row without a bookmark matches nothing, and it is excluded before the provider compares the
  // two positions.
  return !bookmark.empty() && Provider()->CompareBookmarks(bookmark, FBookmark) == 0;
}

Boolean TcxDBDataController::IsBookmarkInvalid(Integer ARecordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkInvalid(ARecordIndex);
  TDataSet* d = DataSet();
  // The saved bookmark itself is put to the dataset; ARecordIndex has no say in grid mode.
  return !d || !d->BookmarkValid(FBookmark);
}

void TcxDBDataController::InternalClearBookmark() {
  TcxCustomDataController::InternalClearBookmark();
  // Both forms of the saved position are cleared whatever the mode, so none is left over after a
  // later switch.
  FBookmark.clear();
}

void TcxDBDataController::InternalGotoBookmark() {
  if (!IsGridMode()) {
    TcxCustomDataController::InternalGotoBookmark();
    return;
  }
  if (TDataSet* d = DataSet()) d->GotoBookmark(FBookmark);
  UpdatePrevSelectionInfo();
}

Boolean TcxDBDataController::InternalSaveBookmark() {
  if (!IsGridMode()) return TcxCustomDataController::InternalSaveBookmark();
  TDataSet* d = DataSet();
  TBookmark bookmark = d ? d->Bookmark() : TBookmark();
  // Tells the caller whether the position moved. Without a dataset an empty bookmark is stored,
  // which amounts to clearing the saved one.
  Boolean changed = bookmark != FBookmark;
  FBookmark = bookmark;
  return changed;
}

Variant TcxDBDataController::GetRowId(Integer ARowIndex) {
  if (!IsGridMode() || ARowIndex < 0) return TcxCustomDataController::GetRowId(ARowIndex);
  TBookmark bookmark;
  DBSelection()->GetRowBookmark(ARowIndex, bookmark);
  // Row numbers in grid mode shift as the window scrolls, so the bytes of the row's bookmark serve
  // as its id.
  return VarArrayFromBytes(bookmark.data(), static_cast<Integer>(bookmark.size()));
}

Integer TcxDBDataController::GetSelectedCount() const {
  // Selected records may lie outside the window, so they are counted from the bookmark list, not
  // from the rows.
  if (IsGridMode() && MultiSelect()) return DBSelection()->Bookmarks()->Count();
  return TcxCustomDataController::GetSelectedCount();
}

// Gives the window row that shows the selected record. A result of -1 does not mean that it is not
// selected: it may simply lie outside the window.
Integer TcxDBDataController::GetSelectedRowIndex(Integer AIndex) const {
  if (!IsGridMode() || !MultiSelect()) return TcxCustomDataController::GetSelectedRowIndex(AIndex);
  TcxBookmarkList* list = DBSelection()->Bookmarks();
  if (AIndex < 0 || AIndex >= list->Count()) return -1;
  const TBookmark& wanted = list->GetItem(AIndex);
  Integer n = RowCount();
  if (n == 0) return -1;
  TBookmark first, last;
  DBSelection()->GetRowBookmark(0, first);
  DBSelection()->GetRowBookmark(n - 1, last);
  // The rows follow the dataset's order, so a bookmark before the first row or after the last
  // cannot be among them, and the scan is spared.
  if (Provider()->CompareBookmarks(wanted, first) < 0 || Provider()->CompareBookmarks(wanted, last) > 0) return -1;
  for (Integer row = 0; row < n; ++row) {
    TBookmark b;
    DBSelection()->GetRowBookmark(row, b);
    if (Provider()->CompareBookmarks(b, wanted) == 0) return row;
  }
  return -1;
}

Integer TcxDBDataController::GetSelectionAnchorRowIndex() const {
  // The anchor is a bookmark here and may lie outside the window, so no row is offered;
  // GetSelectionAnchorBookmark gives it instead.
  if (IsGridMode()) return -1;
  return TcxCustomDataController::GetSelectionAnchorRowIndex();
}

Boolean TcxDBDataController::IsSelectionAnchorExist() const {
  if (IsGridMode()) return !DBSelection()->AnchorBookmark().empty();
  return TcxCustomDataController::IsSelectionAnchorExist();
}

void TcxDBDataController::SelectAll() {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectAll();
    return;
  }
  if (MultiSelect()) DBSelection()->SelectAll();
}

void TcxDBDataController::SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection) {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectFromAnchor(ARowIndex, AKeepSelection);
    return;
  }
  // Checked ahead of the quiet exits, so a bad index raises an error even when there is no anchor
  // to select from.
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  if (!MultiSelect() || DBSelection()->AnchorBookmark().empty()) return;
  TBookmark target;
  DBSelection()->GetRowBookmark(ARowIndex, target);
  DBSelection()->SelectFromAnchor(target, AKeepSelection);
}

void TcxDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  if (!IsGridMode()) {
    TcxCustomDataController::SetSelectionAnchor(ARowIndex);
    return;
  }
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  TBookmark anchor;
  DBSelection()->GetRowBookmark(ARowIndex, anchor);
  // Held as a bookmark, the anchor stays with its record when the window scrolls.
  DBSelection()->SetAnchorBookmark(anchor);
}

Boolean TcxDBDataController::FocusSelectedRow(Integer ASelectedIndex) {
  if (!IsGridMode()) return TcxCustomDataController::FocusSelectedRow(ASelectedIndex);
  TDataSet* d = DataSet();
  if (!d) return false;
  TBookmark bookmark;
  GetSelectedBookmark(ASelectedIndex, bookmark);
  // In grid mode the focus follows the dataset, so moving the dataset is all that is needed. A
  // bookmark that cannot be reached shows as an exception, not as false.
  d->GotoBookmark(bookmark);
  return true;
}

// In grid mode the dataset itself is walked, and AProc gets whichever row is focused after each
// move. The dataset is left where the walk ends, so a caller that needs the old position must save
// it.
void TcxDBDataController::ForEachRow(Boolean ASelectedRows, const TcxDataControllerEachRowProc& AProc) {
  TDataSet* d = DataSet();
  if (!IsGridMode() || !d) {
    TcxCustomDataController::ForEachRow(ASelectedRows, AProc);
    return;
  }
  auto visit = [&] {
    Integer row = FocusedRowIndex();
    if (row >= 0) AProc(row, GetRowInfo(row));
  };
  if (ASelectedRows) {
    if (IsFocusedSelectedMode()) {
      visit();
      return;
    }
    TcxBookmarkList* list = DBSelection()->Bookmarks();
    for (Integer i = 0; i < list->Count(); ++i) {
      d->GotoBookmark(list->GetItem(i));
      visit();
    }
    return;
  }
  // Runs over the dataset from its first record to its end, not just over the window.
  for (d->First(); !d->Eof(); d->Next()) visit();
}

Boolean TcxDBDataController::DoGridModeSearch(const String& AText, Boolean AForward, Boolean ANext) {
  // The lock spans the dataset moves made by the search and is released even if one of them
  // raises. The selection follows on a hit alone.
  Search()->Lock();
  auto unlock = ScopeExit([&] { Search()->Unlock(); });
  Boolean found = Provider()->GridModeSearch(AText, AForward, ANext);
  if (found) SyncSelectionFocusedRecord();
  return found;
}

Boolean TcxDBDataController::DoCanChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded) {
  // Collapsing needs no focus and goes straight to the base class. Expanding gets two tries to
  // bring the focus to the record and is refused if it is still elsewhere.
  if (IsGridMode() && AExpanded) {
    // Only the focused record of the window can show its details.
    for (Integer attempt = 0; attempt < 2 && FocusedRecordIndex() != ARecordIndex; ++attempt)
      ChangeFocusedRecordIndex(ARecordIndex);
    if (FocusedRecordIndex() != ARecordIndex) return false;
  }
  return TcxCustomDataController::DoCanChangeDetailExpanding(ARecordIndex, AExpanded);
}

Integer TcxDBDataController::GetDataRowCount() {
  TDataSet* d = DataSet();
  if (!IsGridMode() || !d) return DataRowCount();
  return d->RecordCount();
}

Integer TcxDBDataController::GetFocusedDataRowIndex() {
  TDataSet* d = DataSet();
  if (!IsGridMode() || !d) return FocusedDataRowIndex();
  // RecNo counts from 1 and rows from 0, so record 5 gives 4. A dataset without sequence numbers
  // cannot tell the row, hence -1.
  return d->IsSequenced() ? d->RecNo() - 1 : -1;
}

// Edit and browse.

void TcxDBDataController::CheckBrowseMode() {
  // Posting and the event below can lead back here, and the flag turns such a nested call away.
  // SyncFocusWithDataSet tests it too, so that a pattern does not move its master in the meantime.
  if (FInCheckBrowseMode) return;
  FInCheckBrowseMode = true;
  auto reset = ScopeExit([&] { FInCheckBrowseMode = false; });
  TDataSet* d = DataSet();
  if (d && d->Active()) {
    // Linked controls get to react first; the state is read afterwards because their reaction may
    // have ended the edit already.
    d->DataEvent(deCheckBrowseMode, 0);
    if (d->State() == dsEdit || d->State() == dsInsert) {
      // Makes linked controls write what they still hold into the record, so it must come before
      // IsModified is asked. An unmodified record is cancelled, not posted.
      d->UpdateRecord();
      if (Provider()->IsModified()) {
        // The dataset's notifications are held back during the post unless smart refresh or grid
        // mode is on. The guard enables the controls again even if Post raises.
        Boolean quiet = !IsSmartRefresh() && !IsGridMode();
        if (quiet) d->DisableControls();
        auto enable = ScopeExit([&] {
          if (quiet) d->EnableControls();
        });
        d->Post();
      } else {
        Cancel();
      }
    }
  }
  // Reached without an open dataset as well, since details can have edits of their own.
  CheckDetailsBrowseMode();
}

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* d = DataSet()) d->Refresh();
}

Boolean TcxDBDataController::ExecuteAction(TBasicAction* Action) {
  // The data link is offered the action if the base class did not take it; UpdateAction keeps the
  // same order.
  return TcxCustomDataController::ExecuteAction(Action) || Provider()->DataLink()->ExecuteAction(Action);
}

Boolean TcxDBDataController::UpdateAction(TBasicAction* Action) {
  return TcxCustomDataController::UpdateAction(Action) || Provider()->DataLink()->UpdateAction(Action);
}

void TcxDBDataController::SetFocus() {
  // The dataset may be showing another master record's details, so a synchronised detail gets its
  // own query back when it receives the focus.
  if (Provider()->IsDetailMode() && FDataModeController->DetailInSyncMode()) CheckCurrentQuery();
}

Boolean TcxDBDataController::DataChangedNotifyLocked() {
  if (TcxCustomDataController::DataChangedNotifyLocked()) return true;
  return IsGridMode() && DataSet() && DataSet()->State() == dsInsert;
}

// Each call must be matched by EndLocate; the callers here use a scope guard so that an exception
// cannot leave the provider locating.
void TcxDBDataController::BeginLocate() { Provider()->BeginLocating(); }
void TcxDBDataController::EndLocate() { Provider()->EndLocating(); }

Integer TcxDBDataController::GetGridModeBufferCount() {
  Integer n = FDataModeController->GridModeBufferCount();
  return n == 0 ? GetDefaultGridModeBufferCount() : n;
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  if (!IsGridMode()) return;
  // Makes IsGridModeChanging answer true for the length of the call. The guards unwind in reverse,
  // so the full update ends while the flag is still set.
  FInUpdateGridModeBufferCount = true;
  auto reset = ScopeExit([&] { FInUpdateGridModeBufferCount = false; });
  BeginFullUpdate();
  auto end = ScopeExit([&] { EndFullUpdate(); });
  Provider()->RefreshGridModeWindow();
}

// Details.

void TcxDBDataController::SetMasterRelation(TcxCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex) {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomDataController::SetMasterRelation(AMasterRelation, AMasterRecordIndex);
  ClearMasterDetailKeyFields();
  auto* relation = dynamic_cast<TcxDBDataRelation*>(AMasterRelation);
  if (relation && AMasterRecordIndex != -1) {
    // The master record's id is stored at this moment; later checks compare the dataset with this
    // stored value, not with the master's current record.
    FMasterDetailKeyValues = relation->GetMasterRecordID(AMasterRecordIndex);
    StructureChanged();
    AddChanges({dccData});
  } else {
    FMasterDetailKeyValues = Variant::Null();
  }
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  TcxDBAdapterList* list = cxDBData::DetailFilterAdapters();
  TDataSet* d = DataSet();
  Integer index = -1;
  // Adapters are registered by dataset class. A missing list, dataset or adapter raises the same
  // error, so callers use the result without testing it.
  if (!list || !d || !list->FindAdapter(d->ClassType(), index)) ControllerError(u"DetailFilterController not found");
  return static_cast<TcxDBProviderDetailFilterAdapter*>(list->GetItem(index));
}

// Brings the dataset back to this detail's own query if it shows another, and leaves the provider
// at record 0. Loading is locked meanwhile, so the reopening does not load the storage in the
// middle of it.
void TcxDBDataController::CheckCurrentQuery() {
  if (!FDataModeController->DetailInSQLMode() || FInCheckCurrentQuery) return;
  if (FDataModeController->DetailIsCurrentQuery(GetActiveDetailKeyFieldNames(), FMasterDetailKeyValues)) return;
  TcxDBDataProvider* p = Provider();
  p->LockLoad();
  // IsCurrentQueryChecking reads this flag on all controllers of the same dataset. It is cleared
  // before loading is unlocked, so whatever the unlocking sets off no longer sees a check in
  // progress.
  FInCheckCurrentQuery = true;
  auto end = ScopeExit([&] {
    FInCheckCurrentQuery = false;
    p->UnlockLoad();
  });
  p->First();
  p->SavePos();
  p->RestorePos();
  p->SetRecordIndex(0);
}

Boolean TcxDBDataController::IsDetailQueryChanged() {
  if (!IsDetailMode() || !FDataModeController->DetailInSQLMode()) return false;
  // Without synchronisation nothing records whose query is open, so it counts as changed.
  if (!FDataModeController->DetailInSyncMode()) return true;
  TcxDBDataProvider* p = Provider();
  // Nothing differs if the dataset is already this detail's, or if no master key is set. Otherwise
  // the key under the dataset's cursor is compared with the stored one: 7 against 8 means that the
  // query has changed.
  if (p->IsDataSetCurrent() || VarIsNull(FMasterDetailKeyValues) || VarIsEmpty(FMasterDetailKeyValues)) return false;
  TDataSet* d = DataSet();
  if (!d || !d->Active()) return false;
  Variant current;
  cxDB::GetFieldsValue(d, GetMasterDetailKeyFields(), current);
  return !cxVariants::AreValuesEqual(current, FMasterDetailKeyValues);
}

Boolean TcxDBDataController::IsCurrentQueryChecking() {
  TDataSet* d = DataSet();
  if (!d) return false;
  // Goes through all providers on the same dataset, because a reopening started by one controller
  // is felt by the others. A master in the middle of creating a detail link counts as well.
  for (TcxDBDataProvider* p : cxDBData::Providers()) {
    if (p->DataSet() != d) continue;
    TcxDBDataController* c = p->DBDataController();
    if (c->FInCheckCurrentQuery) return true;
    if (TcxCustomDataController* master = c->GetMasterDataController(); master && master->CreatingLinkObject())
      return true;
  }
  return false;
}

// Works from the detail upwards: moves the master dataset to the record that matches the detail
// dataset's key, expands it, and returns the detail controller shown there. Returns this
// controller when the conditions are not met or nothing matches.
TcxCustomDataController* TcxDBDataController::SyncMasterPos() {
  TcxDBDataController* master = MasterDB();
  TcxDBDataRelation* relation = MasterDBRelation();
  String detailNames = GetActiveDetailKeyFieldNames();
  if (!master || !relation || detailNames.empty()) return this;
  // This view and every master above it follow their datasets by key and edit nothing.
  for (TcxDBDataController* c = this; c; c = c->MasterDB())
    if (!c->Provider()->IsSyncMode() || !c->IsKeysInUse() || c->Provider()->IsEditing()) return this;
  // A master still creating a link object must not be moved or expanded from here.
  if (master->CreatingLinkObject()) return this;
  TDataSet* d = DataSet();
  TDataSet* md = master->DataSet();
  if (!d || !md || !d->Active() || !md->Active()) return this;
  std::vector<TField*> detailFields, masterFields;
  if (!cxDBData::FindFieldsByNames(d, detailNames, detailFields) ||
      !cxDBData::FindFieldsByNames(md, FMasterKeyFieldNames, masterFields))
    return this;
  TcxCustomDataController* result = this;
  {
    // Set on the master, not here: its SyncFocusWithDataSet tests the flag and, as a pattern,
    // starts no sync of its own while Locate moves its dataset.
    master->FUpdateDataSetPos = true;
    auto reset = ScopeExit([&] { master->FUpdateDataSetPos = false; });
    Variant detailValue, masterValue;
    cxDB::GetFieldsValue(d, detailFields, detailValue);
    cxDB::GetFieldsValue(md, masterFields, masterValue);
    Boolean differed = !cxVariants::AreValuesEqual(detailValue, masterValue);
    Boolean onRecord = !differed;
    if (differed) {
      TcxDBDataProvider* mp = master->Provider();
      mp->BeginLocating();
      auto end = ScopeExit([&] { mp->EndLocating(); });
      // With detail key 7 and the master on 3, the master is sent to 7. If it has no such record,
      // onRecord stays false and its view is left alone.
      onRecord = md->Locate(FMasterKeyFieldNames, detailValue, {});
    }
    // A master that was just moved must have its view follow. One that already stood on the record
    // is touched only if the focus is not within its details.
    if (onRecord && (differed || !master->InFocusDetails())) {
      // The levels above are brought into line first, and the master's focused record is read
      // after that.
      master->SyncMasterPos();
      Integer r = master->FocusedRecordIndex();
      if (r >= 0 && master->ChangeDetailExpanding(r, true)) {
        Integer index = relation->Index();
        Integer active = master->GetDetailActiveRelationIndex(r);
        if (active != index) {
          // Another relation shown there stays while its detail shows this key too.
          Boolean keep = false;
          if (active >= 0 && master->IsDetailDataControllerExist(r, active))
            if (auto* other = dynamic_cast<TcxDBDataController*>(master->GetDetailDataController(r, active)))
              keep = other->DataSet() && other->DataSet()->Active() &&
                     cxVariants::AreValuesEqual(other->ActiveDetailKeyValues(), detailValue);
          if (keep)
            index = active;
          else
            master->ChangeDetailActiveRelationIndex(r, index);
        }
        if (TcxCustomDataController* detail = master->GetDetailDataController(r, index)) result = detail;
      }
    }
  }
  // Waits until the block has ended and the master's flag is down again.
  AfterLoadStorage();
  return result;
}

// The dataset's values of the active detail key fields; Null without them.
Variant TcxDBDataController::ActiveDetailKeyValues() {
  Variant values = Variant::Null();
  TDataSet* d = DataSet();
  String names = GetActiveDetailKeyFieldNames();
  std::vector<TField*> fields;
  if (d && !names.empty() && cxDBData::FindFieldsByNames(d, names, fields)) cxDB::GetFieldsValue(d, fields, values);
  return values;
}

void TcxDBDataController::SyncFocusWithDataSet() {
  TcxDBDataProvider* p = Provider();
  // A pattern passes the dataset's move up to its master. It stays out while its owner is loading,
  // while the dataset is opening, closing or busy, and when the move was made by this controller
  // itself, which the last two flags tell.
  if (DetailMode() == dcdmPattern) {
    if (!(Owner() && Owner()->ComponentState().Contains(csLoading)) && !p->ActiveChanging() && !p->IsDataSetBusy() &&
        !FUpdateDataSetPos && !FInCheckBrowseMode)
      SyncMasterPos();
    return;
  }
  if (!IsKeysInUse()) return;
  // A record that is not loaded gives -1, which is passed on as the new position like any other
  // index.
  Integer r = FindRecordIndexByCurrentKeys();
  if (r == p->RecordIndex()) return;
  p->SetRecordIndex(r);
  // Named with its class because the override here would call this method again.
  TcxCustomDataController::CheckRefreshFocused();
}

// Overrides of the controller.

void TcxDBDataController::SetActive(Boolean AValue) {
  BeginFullUpdate();
  auto end = ScopeExit([&] { EndFullUpdate(); });
  // The provider is brought up to date before the base class activates, all within one full
  // update.
  if (AValue) ProviderChanged();
  TcxCustomDataController::SetActive(AValue);
  AddChanges({dccData});
  // The update is ended by hand so that the reload it causes is over before the pending flag is
  // tested. The guard is dismissed first, or the update would be ended twice.
  end.Dismiss();
  EndFullUpdate();
  if (FStorageLoadedPending && !IsDestroying()) DoStorageLoaded();
}

void TcxDBDataController::ProviderChanged() {
  // Outside grid mode the records live in storage, so the link needs to buffer no more than the
  // current one.
  if (!IsGridMode()) Provider()->DataLink()->SetBufferCount(1);
  TcxCustomDataController::ProviderChanged();
}

Boolean TcxDBDataController::IsProviderField(TcxCustomDataField* AField) {
  if (TcxCustomDataController::IsProviderField(AField)) return true;
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  return f && f->Field();
}

// More than a question: in sync mode it moves the dataset to the record, and the answer tells
// whether that worked.
Boolean TcxDBDataController::DoCanFocusRecord(Integer ARecordIndex) {
  TcxDBDataProvider* p = Provider();
  // The record being inserted is accepted as it is, since moving the dataset would end the insert.
  if (p->IsInserting() && ARecordIndex == p->EditingRecordIndex()) return true;
  // A negative index stands for the new item row, which has no record yet. An ordinary edit is
  // posted first, while an insert is kept.
  if (ARecordIndex < 0 && UseNewItemRowForEditing()) {
    if (IsEditing() && !p->IsInserting()) Post();
    return true;
  }
  Boolean detailSync = p->IsDetailMode() && FDataModeController->DetailInSyncMode();
  Boolean result;
  {
    p->BeginLocating();
    auto end = ScopeExit([&] { p->EndLocating(); });
    // AfterFocusedRecordChanged is making the dataset current at this point, so neither the query
    // nor the position is touched again.
    if (detailSync && FInResetDataSetCurrent) {
      result = TcxCustomDataController::DoCanFocusRecord(ARecordIndex);
    } else {
      if (detailSync) CheckCurrentQuery();
      result = p->IsSyncMode() ? SyncDataSetPos(ARecordIndex) : TcxCustomDataController::DoCanFocusRecord(ARecordIndex);
    }
  }
  // Left until locating has ended, as the block above closes it first.
  AfterLoadStorage();
  return result;
}

Boolean TcxDBDataController::SyncDataSetPos(Integer ARecordIndex) {
  if (ARecordIndex < 0) return false;
  TcxDBDataProvider* p = Provider();
  TDataSet* d = DataSet();
  if (!d) return false;
  if (IsKeysInUse()) {
    Variant key = GetRecordId(ARecordIndex);
    // Both tests are needed: the key shows where the dataset stands, and the index shows that the
    // provider counts the same record as current. Then an open edit is ended and nothing moves.
    if (cxVariants::AreValuesEqual(key, GetKeyFieldsValues()) && ARecordIndex == p->RecordIndex()) {
      CheckBrowseMode();
      return true;
    }
    CheckBrowseMode();
    FUpdateDataSetPos = true;
    auto reset = ScopeExit([&] { FUpdateDataSetPos = false; });
    return d->Locate(FKeyFieldNames, key, {});
  }
  CheckBrowseMode();
  // Without keys the move is relative: from record 4 to record 9 it is 9 - 4 = 5 steps forward.
  p->MoveBy(ARecordIndex - p->RecordIndex());
  return true;
}

void TcxDBDataController::AfterFocusedRecordChanged() {
  TcxCustomDataController::AfterFocusedRecordChanged();
  if (FocusedRecordIndex() < 0) return;
  // Keeps the focus checks from starting over: with the flag set, CanFocusedRowChanging falls back
  // to the base class, and so does DoCanFocusRecord for a synchronised detail.
  FInResetDataSetCurrent = true;
  auto reset = ScopeExit([&] { FInResetDataSetCurrent = false; });
  Provider()->SetIsDataSetCurrent(true);
}

Boolean TcxDBDataController::CanFocusedRowChanging(Integer ARowIndex) {
  if (FInResetDataSetCurrent || !MasterDBRelation()) return TcxCustomDataController::CanFocusedRowChanging(ARowIndex);
  // Focusing the record being inserted keeps the insert.
  TcxDBDataProvider* p = Provider();
  if (p->IsInserting() && ARowIndex >= 0 && ARowIndex < RowCount() &&
      GetRowInfo(ARowIndex).RecordIndex == p->EditingRecordIndex())
    return true;
  TcxDBDataController* master = MasterDB();
  if (!master) return true;
  // A detail may move its focus if its master could keep its own, so the master is asked about the
  // row it already has. Through the recursion the question climbs to the topmost master.
  if (!master->CanFocusedRowChanging(master->FocusedRowIndex())) return false;
  // Either check may free the other controller.
  TcxDataListenerLink* masterLink = master->AddListenerLink();
  TcxDataListenerLink* selfLink = AddListenerLink();
  auto drop = ScopeExit([&] {
    TcxCustomDataController::RemoveListenerLink(masterLink);
    TcxCustomDataController::RemoveListenerLink(selfLink);
  });
  master->CheckBrowseMode();
  // The master's check may have freed this controller, so the link is asked before any member is
  // used. The change is allowed if both controllers are still there.
  if (selfLink->Ref) CheckBrowseMode();
  return masterLink->Ref && selfLink->Ref;
}

void TcxDBDataController::UpdateDetailsOnDelete(Integer ARecordIndex) {
  TcxCustomDataController::UpdateDetailsOnDelete(ARecordIndex);
  Provider()->ForgetDeletedRecord(ARecordIndex);
}

Integer TcxDBDataController::GetInsertingRecordIndex() {
  // The data link's active record is the place of the inserted record within the window.
  if (IsGridMode()) return Provider()->DataLink()->ActiveRecord();
  return TcxCustomDataController::GetInsertingRecordIndex();
}

void TcxDBDataController::LoadStorage() {
  // The keys are saved before the load replaces the records and are restored afterwards, also when
  // the load raises.
  SaveKeys();
  {
    auto restore = ScopeExit([&] { RestoreKeys(); });
    TcxCustomDataController::LoadStorage();
    Provider()->ClearPostLocateFlag();
  }
  // Set once the load has succeeded. SetActive, StructureChanged or DataChanged later sees it and
  // calls DoStorageLoaded.
  FStorageLoadedPending = true;
}

void TcxDBDataController::DoStorageLoaded() {
  // Cleared before anyone is told, so a load set off by a listener can raise it anew. A
  // notification already running is not nested in another.
  FStorageLoadedPending = false;
  if (!Provider()->InNotify()) Provider()->NotifyListeners();
}

// The waiting views are told once the reload that loaded the storage is
// over, not from inside it.
void TcxDBDataController::StructureChanged() {
  TcxCustomDataController::StructureChanged();
  if (FStorageLoadedPending && !IsDestroying()) DoStorageLoaded();
}

void TcxDBDataController::DataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex) {
  TcxCustomDataController::DataChanged(AKind, AItemIndex, ARecordIndex);
  if (FStorageLoadedPending && !IsDestroying()) DoStorageLoaded();
}

Boolean TcxDBDataController::IsGridModeChanging() {
  if (TcxCustomDataController::IsGridModeChanging() || FInUpdateGridModeBufferCount) return true;
  TDataSet* d = DataSet();
  if (!d) return false;
  // Default fields exist only while the dataset is open, so closing it takes them away. With the
  // bindings being reset at that moment, this counts as a change in progress.
  if (!d->Active() && d->DefaultFields() && Provider()->ActiveChanging() && FResetDBFields) return true;
  return d->ControlsDisabled();
}

void TcxDBDataController::CheckRefreshFocused() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomDataController::CheckRefreshFocused();
  // Runs inside the same update, so the base class's focus change and the one taken from the
  // dataset are settled together.
  if (Provider()->IsSyncMode()) SyncFocusWithDataSet();
}
