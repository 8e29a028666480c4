// The data-bound lookup editor: keys from key fields, texts from the list
// field, the lookup-field definition and the grid-mode cache.

#include "ui/controls/cxDBLookupEdit.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "framework/DB.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxDBEdit.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
QV_CLASS_IMPL(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
QV_CLASS_IMPL(TcxCustomDBLookupEdit, TcxCustomLookupEdit)

namespace cxDBLookupEdit {
const TResStringRec scxSEPropertyDefinedByLookup = {u"Property already defined by lookup field"};
const TResStringRec scxSECircularDataLinks = {u"Circular datalinks are not allowed"};
}  // namespace cxDBLookupEdit

namespace cxDBLookupEditImpl {

// Counts separators rather than names: "A;B" has one semicolon and gives 2, "A" gives 1, and a
// blank string gives 0.
Integer KeyFieldCount(const String& ANames) {
  if (Trim(ANames).empty()) return 0;
  return static_cast<Integer>(std::count(ANames.begin(), ANames.end(), u';')) + 1;
}

// The list's data-changed notices held back for the life of the bracket.
class TListChangedLock {
 public:
  // Holds a plain pointer, so the properties must outlive the bracket. The calls are virtual,
  // which brings in the grid-mode lock of the DB properties as well.
  explicit TListChangedLock(TcxCustomLookupEditProperties* AProperties) : FProperties(AProperties) {
    FProperties->LockListDataChanged();
  }
  ~TListChangedLock() { FProperties->UnlockListDataChanged(); }
  TListChangedLock(const TListChangedLock&) = delete;
  TListChangedLock& operator=(const TListChangedLock&) = delete;

 private:
  TcxCustomLookupEditProperties* FProperties;
};

}  // namespace cxDBLookupEditImpl

using cxDBLookupEditImpl::TListChangedLock;

// ---- properties ----

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner) {}

// The free notificator calls back into this object, so it goes first, before the cache and the
// data source that the lookup definition used.
TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() {
  DropLookupField();
  FLookupList.reset();
  FCachedLookupSource.reset();
}

// Forgets the field and stops listening for its destruction. FLookupSource is left alone;
// SyncLookupField sets it in both of its branches.
void TcxCustomDBLookupEditProperties::DropLookupField() {
  FLookupField = nullptr;
  FLookupSourceFreeNotificator.reset();
}

void TcxCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  BeginUpdate();
  // The guard closes the update on every way out, including the early return for a source that is
  // not a DB lookup.
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomLookupEditProperties::Assign(Source);
  auto* source = dynamic_cast<TcxCustomDBLookupEditProperties*>(Source);
  if (!source) return;
  SetCaseSensitiveSearch(source->CaseSensitiveSearch());
  // With a lookup field in charge SetKeyFieldNames would throw, so the names are copied only when
  // the list is defined by hand.
  if (!IsDefinedByLookup()) SetKeyFieldNames(source->KeyFieldNames());
}

TcxEditClassRef TcxCustomDBLookupEditProperties::GetContainerClass() {
  return {TcxCustomDBLookupEdit::StaticClass(), &TcxCustomDBLookupEdit::New};
}

TClass TcxCustomDBLookupEditProperties::GetLookupDataClass() { return TcxCustomDBLookupEditLookupData::StaticClass(); }

TcxCustomDataController* TcxCustomDBLookupEditProperties::GetListDataController() { return GetDataController(); }

// Gives null when there is no default-values provider or when it is not a data-bound one; callers
// treat both as an unbound editor.
TField* TcxCustomDBLookupEditProperties::GetDataField() {
  auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(IDefaultValuesProvider());
  return provider ? provider->Field() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetLookupField() {
  TField* field = GetDataField();
  // A field being destroyed can still be reached through the provider. Reporting it as null makes
  // SyncLookupField take its detach branch.
  if (!field || field->ComponentState().Contains(csDestroying)) return nullptr;
  return field->FieldKind() == fkLookup ? field : nullptr;
}

TField* TcxCustomDBLookupEditProperties::ListField() {
  const Integer column = GetValidDisplayColumnIndex();
  return column >= 0 ? GetListColumnField(column) : nullptr;
}

// True when the one key field is also the list field. Outside lsEditList the key must be a string
// field too, because PrepareDisplayValue then shows the bare key value instead of the field's
// text. So a string key "Code" listed by "Code" qualifies in each style, an integer key only in
// lsEditList.
bool TcxCustomDBLookupEditProperties::IsKeyDisplayField() {
  const String names = KeyFieldNames();
  TcxDBDataController* data = DataController();
  if (cxDBLookupEditImpl::KeyFieldCount(names) != 1 || !data || !data->DataSet()) return false;
  TField* key = data->DataSet()->FindField(Trim(names));
  return key && key == ListField() &&
         (DropDownListStyle() == lsEditList || key->InheritsFrom(TStringField::StaticClass()));
}

bool TcxCustomDBLookupEditProperties::IsEditValueText() {
  return DropDownListStyle() == lsEditList && IsKeyDisplayField();
}

TcxDataEditValueSource TcxCustomDBLookupEditProperties::GetEditValueSource(bool AEditFocused) {
  // A lookup field edits its key but is drawn from its text, so the source switches with focus.
  if (IsLookupField()) return AEditFocused ? evsKey : evsText;
  return TcxCustomLookupEditProperties::GetEditValueSource(AEditFocused);
}

void TcxCustomDBLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                          bool AEditFocused) {
  // A key that is its own text needs no search while the editor only shows it.
  if (!AEditFocused && DropDownListStyle() != lsEditList && IsKeyDisplayField())
    DisplayValue = Variant(VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? String() : VarToStr(AEditValue));
  else
    TcxCustomLookupEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
}

TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  if (TField* field = ListField()) return field->Alignment();
  return TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

Integer TcxCustomDBLookupEditProperties::GetDefaultMaxLength() {
  if (TField* field = ListField()) return field->Size();
  return TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

// The base drops the provider first, so a refresh caused by this change finds no data field and
// SyncLookupField lets go of a lookup definition.
void TcxCustomDBLookupEditProperties::ClearDefaultValuesProvider() {
  TcxCustomLookupEditProperties::ClearDefaultValuesProvider();
  BeginUpdate();
  Changed();
  EndUpdate();
}

// In grid mode the search is done by the dataset itself, which moves its cursor; otherwise the
// base searches. A missing controller, closed dataset, column out of range, failed search or
// database error all give -1.
Integer TcxCustomDBLookupEditProperties::LocateListRecord(Integer AColumn, const String& AText, bool APartial) {
  if (!GridMode()) return TcxCustomLookupEditProperties::LocateListRecord(AColumn, AText, APartial);
  TcxDBDataController* data = DataController();
  if (!data) return -1;
  // Taken before the search so that the cursor movement is not reported as a change of the list.
  TListChangedLock lock(this);
  TDataSet* dataSet = data->DataSet();
  if (!dataSet || !dataSet->Active() || AColumn < 0 || AColumn >= GetListColumnCount()) return -1;
  TLocateOptions options;
  if (!FCaseSensitiveSearch) options += loCaseInsensitive;
  if (APartial) options += loPartialKey;
  TField* field = GetListColumnField(AColumn);
  // Empty text is a real value only for a string field. For an integer column "" is searched as
  // Null, for a string column as "".
  const bool searchNull = AText.empty() && !(field && field->InheritsFrom(TStringField::StaticClass()));
  try {
    if (!dataSet->Locate(GetListColumnFieldName(AColumn), searchNull ? Variant::Null() : Variant(AText), options))
      return -1;
  } catch (const EDatabaseError&) {
    return -1;
  } catch (const EVariantError&) {
    // Text that cannot be converted to the column's type counts as not found.
    return -1;
  }
  // After a hit the cursor stands on the record, so its index is read back from the controller's
  // focus.
  return data->FocusedRecordIndex();
}

Integer TcxCustomDBLookupEditProperties::GetDisplayColumnIndex() {
  // The lookup result field decides the display column by name, so reordering the columns does not
  // change which text is shown.
  if (FLookupField) return FindListColumnIndex(FLookupField->LookupResultField());
  return TcxCustomLookupEditProperties::GetDisplayColumnIndex();
}

// Turns a key into its text by one of two routes. Grid mode asks the FLookupList cache first and
// falls back to a dataset search; otherwise the controller finds the record by key and supplies
// the text of the display column. An unknown key gives an empty string in both.
String TcxCustomDBLookupEditProperties::GetLookupDisplayText(const Variant& AKey) {
  const Integer column = GetValidDisplayColumnIndex();
  TcxDBDataController* data = DataController();
  if (column < 0 || !data) return String();
  if (FLookupList) {
    // On a miss Find leaves here the position that Insert uses below.
    Integer index = 0;
    if (FLookupList->Find(AKey, index)) return FLookupList->GetItem(index)->DisplayText;
    String text;
    {
      // The search moves the list dataset, so notices are held, and only for this block: they are
      // released before the cache is extended.
      TListChangedLock lock(this);
      TDataSet* dataSet = data->DataSet();
      TField* listField = ListField();
      try {
        // The key is checked against the key fields before Locate, and a database or variant error
        // leaves the text empty.
        if (dataSet && dataSet->Active() && listField && cxDBData::AreKeyValuesValid(dataSet, KeyFieldNames(), AKey) &&
            dataSet->Locate(KeyFieldNames(), AKey, {}))
          text = listField->Text();
      } catch (const EDatabaseError&) {
      } catch (const EVariantError&) {
      }
    }
    // Misses are kept too: a missing key is not searched again until the cache is cleared.
    FLookupList->Insert(index, AKey, text);
    return text;
  }
  Integer record = -1;
  try {
    record = data->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    record = -1;
  }
  return record >= 0 ? data->GetDisplayText(record, column) : String();
}

bool TcxCustomDBLookupEditProperties::UsesIncrementalFiltering() {
  return !GridMode() && TcxCustomLookupEditProperties::UsesIncrementalFiltering();
}

// Builds a null key of the same shape as a real one. For "A;B" the count is 2, so the result is an
// array with bounds 0 to 1 and Null in both places; one key field or none gives a plain Null.
Variant TcxCustomDBLookupEditProperties::GetNullKey() {
  const Integer count = cxDBLookupEditImpl::KeyFieldCount(KeyFieldNames());
  if (count < 2) return Variant::Null();
  Variant key = VarArrayCreate({0, count - 1}, varVariant);
  for (Integer i = 0; i < count; ++i) VarArrayPut(key, Variant::Null(), {i});
  return key;
}

void TcxCustomDBLookupEditProperties::LockListDataChanged() {
  TcxCustomLookupEditProperties::LockListDataChanged();
  if (GridMode()) {
    if (TcxDBDataController* data = DataController()) {
      data->LockGridModeNotify();
      // Counts the grid-mode locks really taken. Grid mode may be switched inside a bracket, so
      // the unlock goes by this count and not by GridMode().
      ++FLockGridModeCount;
    }
  }
}

void TcxCustomDBLookupEditProperties::UnlockListDataChanged() {
  // Undoes the lock in reverse order, base last. A bracket opened with grid mode off left the
  // count at 0 and releases nothing on the controller here.
  if (FLockGridModeCount > 0) {
    --FLockGridModeCount;
    if (TcxDBDataController* data = DataController()) data->UnlockGridModeNotify();
  }
  TcxCustomLookupEditProperties::UnlockListDataChanged();
}

// Guards the setters whose values a lookup field supplies. FSyncLookup is set only while
// SyncLookupField copies the definition, which lets that code use the same setters.
void TcxCustomDBLookupEditProperties::CheckNotDefinedByLookup() {
  if (IsDefinedByLookup() && !FSyncLookup)
    throw EDatabaseError(::ResolveResourceString(&cxDBLookupEdit::scxSEPropertyDefinedByLookup));
}

void TcxCustomDBLookupEditProperties::SetDisplayColumnIndex(Integer Value) {
  CheckNotDefinedByLookup();
  TcxCustomLookupEditProperties::SetDisplayColumnIndex(Value);
}

void TcxCustomDBLookupEditProperties::SetCaseSensitiveSearch(bool Value) {
  if (FCaseSensitiveSearch == Value) return;
  FCaseSensitiveSearch = Value;
  Changed();
}

// The cache's existence is the grid-mode flag, so creating or dropping FLookupList is the switch
// itself. Setting the same value again still empties the cache and passes the mode on to the
// controller.
void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (GridMode() != Value) {
    if (Value)
      FLookupList = std::make_unique<TcxLookupList>();
    else
      FLookupList.reset();
    Changed();
  }
  RefreshGridMode();
}

// Cached texts may belong to an earlier list definition, so each refresh discards them before the
// mode is pushed to the controller.
void TcxCustomDBLookupEditProperties::RefreshGridMode() {
  if (FLookupList) FLookupList->Clear();
  if (TcxDBDataController* data = DataController()) data->DataModeController()->SetGridMode(GridMode());
}

String TcxCustomDBLookupEditProperties::KeyFieldNames() {
  TcxDBDataController* data = DataController();
  return data ? data->KeyFieldNames() : String();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  CheckNotDefinedByLookup();
  // Without a controller there is nowhere to store the names, and the value is dropped.
  if (TcxDBDataController* data = DataController()) data->SetKeyFieldNames(Value);
}

// Joins the column fields in the form SetListFieldNames takes, for example "Name;City"; no columns
// give an empty string.
String TcxCustomDBLookupEditProperties::ListFieldNames() {
  String names;
  for (Integer i = 0; i < GetListColumnCount(); ++i) {
    if (i > 0) names += u';';
    names += GetListColumnFieldName(i);
  }
  return names;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const String& Value) {
  const String previous = ListFieldNames();
  BeginListColumnsUpdate();
  {
    // The inner block closes the column update before the names are compared and Changed is
    // called, and closes it on an exception too.
    auto end = ScopeExit([&] { EndListColumnsUpdate(); });
    CreateListColumns(Value);
    // The new names may omit the lookup result field, so its column is asked for again before the
    // display column index is checked against the new set.
    CheckLookupResultColumn();
    CheckDisplayColumnIndex();
  }
  if (ListFieldNames() != previous) Changed();
}

// The order matters: CheckLookupResultColumn reads FLookupField, which SyncLookupField has just
// brought up to date.
void TcxCustomDBLookupEditProperties::RefreshNonShareable() {
  RefreshGridMode();
  SyncLookupField();
  CheckLookupResultColumn();
}

void TcxCustomDBLookupEditProperties::FirePropertiesChanged() {
  // The refresh calls setters that report changes themselves and can lead back here. The flag
  // stops a nested refresh, while the base notification still goes out; the guard clears it even
  // when the circular-link check throws.
  if (!FInRefresh) {
    FInRefresh = true;
    auto done = ScopeExit([&] { FInRefresh = false; });
    RefreshNonShareable();
  }
  TcxCustomLookupEditProperties::FirePropertiesChanged();
}

void TcxCustomDBLookupEditProperties::CheckLookupResultColumn() {
  if (FLookupField) AddListColumnForField(FLookupField->LookupResultField());
}

// The dying field is already marked csDestroying, so GetLookupField returns null and the sync
// detaches the list from it.
void TcxCustomDBLookupEditProperties::LookupSourceFreeNotification(TComponent*) { SyncLookupField(); }

// Brings the list into line with the edited field. Nothing is rebound while the lookup field is
// the same; a new one replaces source, key and columns, and losing it unhooks the source. The
// circular-link check runs in every case.
void TcxCustomDBLookupEditProperties::SyncLookupField() {
  TField* field = GetLookupField();
  if (field != FLookupField) {
    DropLookupField();
    if (!field) {
      TDataSource* cached = FCachedLookupSource.get();
      FLookupSource = nullptr;
      TcxDBDataController* data = DataController();
      // Only the internal source is removed from the controller; a source that someone else
      // assigned stays.
      if (data && cached && data->DataSource() == cached) data->SetDataSource(nullptr);
    } else {
      FLookupField = field;
      // The source object is kept when a lookup field goes away and is reused for the next one.
      if (!FCachedLookupSource) FCachedLookupSource = std::make_unique<TDataSource>(nullptr);
      FLookupSource = FCachedLookupSource.get();
      FLookupSourceFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
      FLookupSourceFreeNotificator->OnFreeNotification =
          TcxFreeNotificationEvent(this, &TcxCustomDBLookupEditProperties::LookupSourceFreeNotification);
      // Listening to the field keeps FLookupField from outliving the field it points to.
      FLookupSourceFreeNotificator->AddSender(field);
      FLookupSource->SetDataSet(field->LookupDataSet());
      if (TcxDBDataController* data = DataController()) {
        // Opens CheckNotDefinedByLookup for the setters below, which would otherwise throw because
        // FLookupField is already set.
        FSyncLookup = true;
        auto done = ScopeExit([&] { FSyncLookup = false; });
        data->SetDataSource(FLookupSource);
        // Existing columns are kept when they include the result field, so a list of several
        // columns survives the sync.
        if (FindListColumnIndex(field->LookupResultField()) == -1) SetListFieldNames(field->LookupResultField());
        SetKeyFieldNames(field->LookupKeyFields());
        // While the lookup field is set the display column is found by name, so this stored index
        // matters only once the field is gone.
        SetListFieldIndex(0);
      }
    }
  }
  TcxDBDataController* data = DataController();
  // Runs outside the branch so that a list source assigned by hand is checked too.
  if (data) CheckCircularLink(data->DataSet());
}

// An unbound editor or a list without a dataset passes. With Orders as a detail of Customers, an
// editor on an Orders field cannot list Customers, because moving the list would move the edited
// records.
void TcxCustomDBLookupEditProperties::CheckCircularLink(TDataSet* ADataSet) {
  TField* dataField = GetDataField();
  if (!dataField || !ADataSet || dataField->ComponentState().Contains(csDestroying)) return;
  // The list may read neither the edited dataset nor any master it depends on.
  if (dataField->DataSet() && dataField->DataSet()->DependsOn(ADataSet))
    throw EDatabaseError(::ResolveResourceString(&cxDBLookupEdit::scxSECircularDataLinks));
}

// ---- lookup data ----

TcxCustomDBLookupEditProperties* TcxCustomDBLookupEditLookupData::DBProperties() const {
  return dynamic_cast<TcxCustomDBLookupEditProperties*>(Properties());
}

// The key is the controller's record id; a negative index, meaning no record, or a missing
// controller resets it to Null.
void TcxCustomDBLookupEditLookupData::SetCurrentKeyByRecordIndex(Integer ARecordIndex) {
  TcxCustomDBLookupEditProperties* properties = DBProperties();
  TcxDBDataController* data = properties ? properties->DataController() : nullptr;
  FLookupKey = ARecordIndex >= 0 && data ? data->GetRecordId(ARecordIndex) : Variant::Null();
}

// Moves the list to FLookupKey with notices held. A key that raises a variant or database error is
// ignored, and FLookupKey keeps its value.
void TcxCustomDBLookupEditLookupData::SyncListWithCurrentKey() {
  TcxCustomDBLookupEditProperties* properties = DBProperties();
  TcxDBDataController* data = properties ? properties->DataController() : nullptr;
  if (!data) return;
  TListChangedLock lock(properties);
  try {
    data->LocateByKey(FLookupKey);
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
}

// ---- the editor ----

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDBLookupEdit(AOwner, AIsInplace, ComboClassRefs(TcxCustomDBLookupEditProperties::StaticClass())) {}

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomLookupEdit(AOwner, AIsInplace, AClassRefs) {}

// The array form applies only when the edit value is a key: with key fields "A;B" the empty value
// is the pair of Nulls from GetNullKey. A single key, or an edit value that is text, uses the
// base's empty value.
Variant TcxCustomDBLookupEdit::GetEmptyEditValue() {
  TcxCustomDBLookupEditProperties* properties = ActiveProperties();
  // A key of several fields is empty when each of its values is.
  if (!properties->IsEditValueText() && properties->GetEditValueSource(true) != evsText &&
      properties->KeyFieldNames().find(u';') != String::npos)
    return properties->GetNullKey();
  return TcxCustomLookupEdit::GetEmptyEditValue();
}

bool TcxCustomDBLookupEdit::IsValidInputChar(Char AChar) {
  TField* field = ActiveProperties()->ListField();
  // With no list field to ask, every character is accepted.
  return field ? field->IsValidChar(AChar) : true;
}

// Reverse of GetLookupIndexByKey; a negative index gives Null.
Variant TcxCustomDBLookupEdit::GetLookupKeyByIndex(Integer AIndex) {
  TcxDBDataController* data = ActiveProperties()->DataController();
  return data && AIndex >= 0 ? data->GetRecordId(AIndex) : Variant::Null();
}

// Gives -1 when there is no controller or when the key cannot be compared with the key fields.
Integer TcxCustomDBLookupEdit::GetLookupIndexByKey(const Variant& AKey) {
  TcxDBDataController* data = ActiveProperties()->DataController();
  if (!data) return -1;
  try {
    return data->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    return -1;
  }
}

// The key is set back before the base handler runs, so closing goes on from the edit value.
// Outside sync mode this step is skipped.
void TcxCustomDBLookupEdit::HandlePopupClosed(TObject* Sender) {
  TcxDBDataController* data = ActiveProperties()->DataController();
  // A list in sync mode moved its dataset: the edit value's record comes back first.
  if (data && data->DataModeController()->SyncMode())
    if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) lookup->SetCurrentKey(EditValue());
  TcxCustomLookupEdit::HandlePopupClosed(Sender);
}

namespace cxDBLookupEdit {

// Enters the units this one builds on, the base lookup editor first and then the data layer.
void RegisterUnit() {
  cxLookupEdit::RegisterUnit();
  cxDBData::RegisterUnit();
}

}  // namespace cxDBLookupEdit
