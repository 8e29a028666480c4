// The data controller's services: its filter, search and locate, record
// readers, summaries, the controller stream and master-detail relations.

#include <algorithm>

#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxFilterConsts.h"
#include "ui/data/cxVariants.h"
#include "ui/data/cxDataPropFields.h"

QV_CLASS_IMPL(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
QV_CLASS_IMPL(TcxDataFilterValueList, TcxFilterValueList)
namespace cxCustomDataServicesProps {
const TPropInfo DataFilterCriteriaProps[] = {
    QV_PROP_BOOL(TcxDataFilterCriteria, Active, false),
    CX_PROP_EVENT_FIELD(TcxDataFilterCriteria, OnGetValueList),
};
}  // namespace cxCustomDataServicesProps
QV_CLASS_IMPL_PUBLISHED(TcxDataFilterCriteria, TcxFilterCriteria, cxCustomDataServicesProps::DataFilterCriteriaProps)
QV_CLASS_IMPL(TcxDataFilterList, TObject)
QV_CLASS_IMPL(TcxValueDefRecordReader, TcxValueDefReader)
QV_CLASS_IMPL(TcxValueDefUnboundReader, TcxValueDefReader)
QV_CLASS_IMPL(TcxDataControllerLocateObject, TObject)
QV_CLASS_IMPL(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
QV_CLASS_IMPL(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
QV_CLASS_IMPL(TcxDataControllerSearch, TObject)
namespace cxCustomDataServicesProps {
// Each name stands at the position of its enum value. DefaultFormat indexes a second table by the
// same values, so a new kind has to take the same place in both, and the count of 6 below has to
// grow with it.
const char16_t* const SummaryKindNames[] = {u"skNone", u"skSum", u"skMin", u"skMax", u"skCount", u"skAverage"};
constexpr TEnumInfo SummaryKindInfo{u"TcxSummaryKind", SummaryKindNames, 6};
const char16_t* const SummaryPositionNames[] = {u"spGroup", u"spFooter"};
constexpr TEnumInfo SummaryPositionInfo{u"TcxSummaryPosition", SummaryPositionNames, 2};
const char16_t* const SummaryOptionNames[] = {u"soNullIgnore", u"soSelectedRecords", u"soMultipleSelectedRecords"};
constexpr TEnumInfo SummaryOptionInfo{u"TcxSummaryOption", SummaryOptionNames, 3};

const TPropInfo DataSummaryItemProps[] = {
    QV_PROP_STR(TcxDataSummaryItem, Format),
    QV_PROP_ENUM(TcxDataSummaryItem, Kind, &SummaryKindInfo, skNone),
    QV_PROP_ENUM(TcxDataSummaryItem, Position, &SummaryPositionInfo, spGroup).WithStored([](TObject* o) {
      return static_cast<TcxDataSummaryItem*>(o)->IsPositionSaved();
    }),
    CX_PROP_INT_FIELD(TcxDataSummaryItem, Tag, 0),
    CX_PROP_EVENT_FIELD(TcxDataSummaryItem, OnGetText),
};
const TPropInfo DataSummaryItemsProps[] = {
    CX_PROP_EVENT_FIELD(TcxDataSummaryItems, OnSummary),
};
// Each text is stored only when it is not its default, an emptied one too.
constexpr TPropInfo WithOwnDefault(TPropInfo p) {
  // A WithStored predicate decides whether the text is written. The default has to be declared as
  // well, so that an emptied text, which differs from a default such as "(", can be told from one
  // that was not set.
  p.HasDefault = true;
  return p;
}
const TPropInfo DataGroupSummaryItemsProps[] = {
    WithOwnDefault(CX_PROP_STR_FIELD(TcxDataGroupSummaryItems, BeginText).WithStored([](TObject* o) {
      return static_cast<TcxDataGroupSummaryItems*>(o)->BeginText != u"(";
    })),
    WithOwnDefault(CX_PROP_STR_FIELD(TcxDataGroupSummaryItems, EndText).WithStored([](TObject* o) {
      return static_cast<TcxDataGroupSummaryItems*>(o)->EndText != u")";
    })),
    WithOwnDefault(CX_PROP_STR_FIELD(TcxDataGroupSummaryItems, Separator).WithStored([](TObject* o) {
      return static_cast<TcxDataGroupSummaryItems*>(o)->Separator != u",";
    })),
};
const TPropInfo DataSummaryGroupProps[] = {
    QV_PROP_CLASS_RO(TcxDataSummaryGroup, Links, TcxDataSummaryGroupItemLinks),
    QV_PROP_CLASS_RO(TcxDataSummaryGroup, SummaryItems, TcxDataGroupSummaryItems),
};
const TPropInfo DataSummaryProps[] = {
    QV_PROP_CLASS_RO(TcxDataSummary, DefaultGroupSummaryItems, TcxDataGroupSummaryItems),
    QV_PROP_CLASS_RO(TcxDataSummary, FooterSummaryItems, TcxDataFooterSummaryItems),
    QV_PROP_CLASS_RO(TcxDataSummary, SummaryGroups, TcxDataSummaryGroups),
    QV_PROP_SET(TcxDataSummary, Options, &SummaryOptionInfo, 0),
    CX_PROP_EVENT_FIELD(TcxDataSummary, OnAfterSummary),
};
}  // namespace cxCustomDataServicesProps

QV_CLASS_IMPL(TcxCustomDataSummaryItem, TCollectionItem)
QV_CLASS_IMPL_PUBLISHED(TcxDataSummaryItem, TcxCustomDataSummaryItem, cxCustomDataServicesProps::DataSummaryItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxDataSummaryItems, TcxCollection, cxCustomDataServicesProps::DataSummaryItemsProps)
QV_CLASS_IMPL(TcxDataFooterSummaryItems, TcxDataSummaryItems)
QV_CLASS_IMPL_PUBLISHED(TcxDataGroupSummaryItems, TcxDataSummaryItems,
                        cxCustomDataServicesProps::DataGroupSummaryItemsProps)
QV_CLASS_IMPL_PUBLISHED(TcxDataSummary, TPersistent, cxCustomDataServicesProps::DataSummaryProps)
QV_CLASS_IMPL(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
QV_CLASS_IMPL(TcxDataSummaryGroupItemLinks, TcxCollection)
QV_CLASS_IMPL_PUBLISHED(TcxDataSummaryGroup, TCollectionItem, cxCustomDataServicesProps::DataSummaryGroupProps)
QV_CLASS_IMPL(TcxDataSummaryGroups, TcxCollection)
QV_CLASS_IMPL(TcxCustomDataRelation, TObject)
QV_CLASS_IMPL(TcxDetailInfoObject, TObject)
QV_CLASS_IMPL(TcxDetailObject, TObject)
QV_CLASS_IMPL(TcxCustomDataRelationList, TObject)
QV_CLASS_IMPL(TcxSaveObject, TObject)

namespace {
[[noreturn]] void ServicesDataError(const TResStringRec& AMessage) {
  throw EcxInvalidDataControllerOperation(cxDataConsts::LoadDataString(&AMessage));
}
// The filter hands its rows around as a void pointer that holds the record index itself, not an
// address. Index 5 arrives as the pointer value 5, so it may be converted back but must not be
// dereferenced.
Integer RecordOf(void* AData) { return static_cast<Integer>(reinterpret_cast<std::intptr_t>(AData)); }
}  // namespace

// ---- filter ----

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() const {
  return static_cast<TcxDataFilterCriteria*>(Criteria())->DataController();
}

// The base item keeps its link as a plain TObject. The cast yields null for an empty link or one
// that is not a field, and the getters below answer null or an empty string in that case.
TcxCustomDataField* TcxDataFilterCriteriaItem::Field() const {
  return dynamic_cast<TcxCustomDataField*>(StoredItemLink());
}

// The stored link is the controller's field, while callers work with the item that field belongs
// to. This getter and SetItemLink translate between the two.
TObject* TcxDataFilterCriteriaItem::ItemLink() const {
  TcxCustomDataField* f = Field();
  return f ? f->Item() : nullptr;
}

Variant TcxDataFilterCriteriaItem::GetRowValue(void* AData) {
  TcxCustomDataField* f = Field();
  return f ? DataController()->GetFilterDataValue(RecordOf(AData), f) : Variant::Null();
}

String TcxDataFilterCriteriaItem::GetFieldCaption() {
  TcxCustomDataField* f = Field();
  return f && f->Item() ? DataController()->GetFilterItemFieldCaption(f->Item()) : String();
}

String TcxDataFilterCriteriaItem::GetFieldName() {
  TcxCustomDataField* f = Field();
  return f && f->Item() ? DataController()->GetFilterItemFieldName(f->Item()) : String();
}

// Takes either an item or a field. An item is replaced by its field before it is stored, because
// Field() and the getters built on it recognise nothing but fields.
void TcxDataFilterCriteriaItem::SetItemLink(TObject* AValue) {
  if (AValue && !dynamic_cast<TcxCustomDataField*>(AValue)) AValue = DataController()->Fields()->FieldByItem(AValue);
  TcxFilterCriteriaItem::SetItemLink(AValue);
}

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  SetStoreItemLinkNames(true);
}

// The destroying flag goes up first, so a change reported during teardown ends at the top of
// DoChanged. FActive is then cleared directly, because SetActive would report a change. A filter
// leaving through TcxDataFilterList::Clear is already off the list, and the Remove here finds
// nothing.
TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  FDestroying = true;
  if (FDataController && FDataController->Filters()) FDataController->Filters()->Remove(this);
  FActive = false;
}

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TcxFilterCriteria::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      u"Criteria", [this](TStream* AStream) { ReadData(AStream); },
      [this](TStream* AStream) { TcxFilterCriteria::WriteData(AStream); }, HasDataToStore());
}

Integer TcxDataFilterCriteria::GetItemLinkID(TObject* AItemLink) {
  auto* f = dynamic_cast<TcxCustomDataField*>(AItemLink);
  return FDataController->GetItemID(f ? f->Item() : AItemLink);
}

String TcxDataFilterCriteria::GetItemLinkName(TObject* AItemLink) {
  auto* f = dynamic_cast<TcxCustomDataField*>(AItemLink);
  return FDataController->GetItemName(f ? f->Item() : AItemLink);
}

// The index found for the item is used directly as a field index, so this relies on the item
// fields standing in the same order as the items. An unknown ID gives null.
TObject* TcxDataFilterCriteria::FindItemLinkByID(Integer AID) {
  Integer i = FDataController->FindItemByID(AID);
  return i == -1 ? nullptr : FDataController->Fields()->Items(i);
}

TObject* TcxDataFilterCriteria::FindItemLinkByName(const String& AName) {
  Integer i = FDataController->FindItemByName(AName);
  return i == -1 ? nullptr : FDataController->Fields()->Items(i);
}

TcxFilterCriteriaItemClass TcxDataFilterCriteria::CriteriaItemClass() {
  return
      [](TcxFilterCriteriaItemList* AOwner) -> TcxFilterCriteriaItem* { return new TcxDataFilterCriteriaItem(AOwner); };
}

TcxFilterValueListClass TcxDataFilterCriteria::ValueListClass() {
  return [](TcxFilterCriteria* c) -> TcxFilterValueList* { return new TcxDataFilterValueList(c); };
}

// The conditions and the active flag are copied inside one update, so listeners see a single
// change and not a state with new conditions and the old flag. A source of another class has no
// such flag, and the base copy is enough.
void TcxDataFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  if (auto* src = dynamic_cast<TcxDataFilterCriteria*>(Source)) {
    BeginUpdate();
    auto endUpdate = ScopeExit([&] { EndUpdate(); });
    TcxFilterCriteria::Assign(Source, AIgnoreItemNames);
    SetActive(src->Active());
  } else {
    TcxFilterCriteria::Assign(Source, AIgnoreItemNames);
  }
}

void TcxDataFilterCriteria::AssignEvents(TcxFilterCriteria* ASource) {
  TcxFilterCriteria::AssignEvents(ASource);
  if (auto* src = dynamic_cast<TcxDataFilterCriteria*>(ASource)) OnGetValueList = src->OnGetValueList;
}

// Criteria items are stored under fields, so a search by item has to be turned into a search by
// field first. A null link is passed on unchanged.
TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  if (AItemLink && !dynamic_cast<TcxCustomDataField*>(AItemLink))
    AItemLink = FDataController->Fields()->FieldByItem(AItemLink);
  return TcxFilterCriteria::FindItemByItemLink(AItemLink);
}

TcxDataFilterValueList* TcxDataFilterCriteria::CreateValueList() {
  return static_cast<TcxDataFilterValueList*>(ValueListClass()(this));
}

// An active filter with no conditions does not count as filtering. In grid mode the controller
// does not filter its own records, whatever the flag says.
Boolean TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

void TcxDataFilterCriteria::SetActive(Boolean AValue) {
  if (FActive == AValue) return;
  FActive = AValue;
  Changed();
}

// Passes a change of the conditions or the active flag to the controller. A pending edit is posted
// before FilterChanged, and OnChanged comes last, when the controller has already been told.
void TcxDataFilterCriteria::DoChanged() {
  TcxCustomDataController* c = FDataController;
  // A criteria kept in the controller's Filters list is a stored one: editing it neither refilters
  // the records nor fires OnChanged. Changes during loading or teardown are dropped here too.
  if (!c || FDestroying || !c->Filters() || c->Filters()->Contains(this) || c->IsDestroying() || c->IsLoading()) return;
  // An open bound source posts or cancels its own edit.
  if (!c->Provider()->IsActive()) c->Post();
  c->FilterChanged();
  OnChanged(this);
}

TcxCustomDataController* TcxDataFilterValueList::DataController() const {
  return static_cast<TcxDataFilterCriteria*>(Criteria())->DataController();
}

// Builds the drop-down list for one item in a fixed order: all, custom, the values, then blanks
// and non-blanks where they apply. AItemIndex selects both the field whose values are read and the
// item whose display texts are shown. The sort flag is set before anything is added, so it holds
// for the entries that follow.
void TcxDataFilterValueList::Load(Integer AItemIndex, Boolean AInitSortByDisplayText, Boolean AUseFilteredValues) {
  TcxCustomDataController* c = DataController();
  Clear();
  if (AInitSortByDisplayText) SortByDisplayText = c->GetFilterSortByDisplayText(AItemIndex);
  Add(fviAll, Variant::Null(), cxFilterConsts::LoadFilterString(&cxSFilterBoxAllCaption), true);
  Add(fviCustom, Variant::Null(), cxFilterConsts::LoadFilterString(&cxSFilterBoxCustomCaption), true);
  Boolean blanks = false;
  TcxCustomDataField* field = c->GetItemField(AItemIndex);
  // Grid mode reads no records here, so it cannot know whether blanks exist. It assumes they do,
  // and both the blanks and the non-blanks entries are offered.
  if (c->IsGridMode()) {
    blanks = true;
  } else {
    // When the current filter leaves no rows, a list built from them would offer no values to
    // choose from. The whole record set is used in that case.
    if (AUseFilteredValues && c->FilteredRecordCount() == 0) AUseFilteredValues = false;
    Integer n = AUseFilteredValues ? c->FilteredRecordCount() : c->GetRecordCount();
    for (Integer i = 0; i < n; ++i) {
      Integer r = AUseFilteredValues ? c->GetFilteredRecordIndex(i) : i;
      Variant v = c->GetFilterDataValue(r, field);
      if (Criteria()->ValueIsNull(v))
        blanks = true;
      else
        Add(fviValue, v, c->GetFilterDisplayText(r, AItemIndex));
    }
  }
  // With a "not null" condition in force the filtered rows contain no blanks, so the blanks flag
  // alone would drop the non-blanks entry, which is the very condition now set. This flag keeps it
  // in the list.
  Boolean notNullCondition = false;
  if (AUseFilteredValues)
    if (TcxFilterCriteriaItem* item = Criteria()->FindItemByItemLink(field))
      notNullCondition = dynamic_cast<TcxFilterNotNullOperator*>(item->Operator()) != nullptr;
  if (blanks) Add(fviBlanks, Variant::Null(), cxFilterConsts::LoadFilterString(&cxSFilterBoxBlanksCaption), true);
  if (blanks || notNullCondition)
    Add(fviNonBlanks, Variant::Null(), cxFilterConsts::LoadFilterString(&cxSFilterBoxNonBlanksCaption), true);
  auto* criteria = static_cast<TcxDataFilterCriteria*>(Criteria());
  // The handler runs last and receives the finished list, so it can add to, remove from or reorder
  // what was collected.
  if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, AItemIndex, this);
}

// Takes the filter off the list without freeing it. A filter that is not listed is ignored, which
// the criteria's destructor counts on.
void TcxDataFilterList::Remove(TcxDataFilterCriteria* AFilter) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AFilter), FItems.end());
}

void TcxDataFilterList::Clear() {
  // Each filter is taken off the list before it is deleted. Its destructor calls Remove on this
  // same list, and an entry still present would be erased in the middle of the loop.
  while (!FItems.empty()) {
    TcxDataFilterCriteria* f = FItems.back();
    FItems.pop_back();
    delete f;
  }
}

void TcxDataFilterList::RemoveItemByField(TcxCustomDataField* AField) {
  for (TcxDataFilterCriteria* f : FItems) f->RemoveItemByField(AField);
}

Boolean TcxDataFilterList::Contains(const TcxDataFilterCriteria* AFilter) const {
  return std::find(FItems.begin(), FItems.end(), AFilter) != FItems.end();
}

// ---- readers ----

static TcxCustomDataField* FieldOfDef(TcxValueDef* AValueDef) {
  // An internal definition may stand in for another one. The field hangs on the definition it
  // stands for, so that one is used when there is one, and the internal definition itself
  // otherwise.
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef))
    if (internal->GetValueDef()) AValueDef = internal->GetValueDef();
  return dynamic_cast<TcxCustomDataField*>(AValueDef->LinkObject());
}

Variant TcxValueDefRecordReader::GetValue(TcxValueDef* AValueDef) {
  TcxCustomDataField* f = FieldOfDef(AValueDef);
  return f ? FDataController->GetInternalValue(FRecordIndex, f) : Variant::Null();
}

String TcxValueDefRecordReader::GetDisplayText(TcxValueDef* AValueDef) {
  TcxCustomDataField* f = FieldOfDef(AValueDef);
  if (!f || f->IsInternal()) return String();
  return FDataController->GetInternalDisplayText(FRecordIndex, f);
}

Boolean TcxValueDefRecordReader::IsInternal(TcxValueDef* AValueDef) {
  TcxCustomDataField* f = FieldOfDef(AValueDef);
  return f && f->IsInternal();
}

// FItems and FValues are parallel arrays: the value of FItems[i] is FValues[i]. After Truncate the
// values can be fewer than the items, so the array is stretched again before the store. With three
// items cut to one value, setting the third stretches to three and leaves the second slot empty,
// which GetValue reads as null.
void TcxValueDefUnboundReader::SetValue(TcxValueDef* AValueDef, const Variant& AValue) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  size_t i = it - FItems.begin();
  if (it == FItems.end()) FItems.push_back(AValueDef);
  if (FValues.size() < FItems.size()) FValues.resize(FItems.size());
  FValues[i] = std::make_unique<Variant>(AValue);
}

Variant TcxValueDefUnboundReader::GetValue(TcxValueDef* AValueDef) {
  if (auto* internal = dynamic_cast<TcxInternalValueDef*>(AValueDef))
    if (internal->GetValueDef()) AValueDef = internal->GetValueDef();
  auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  size_t i = it - FItems.begin();
  if (it == FItems.end() || i >= FValues.size() || !FValues[i]) return Variant::Null();
  return *FValues[i];
}

Boolean TcxValueDefUnboundReader::IsInternal(TcxValueDef* AValueDef) {
  TcxCustomDataField* f = FieldOfDef(AValueDef);
  return f && f->IsInternal();
}

// Drops values from the end and leaves FItems alone, so a definition keeps its position and gets
// the same slot when it is set again. A negative count is treated as zero and empties the values.
void TcxValueDefUnboundReader::Truncate(Integer ACount) {
  while (static_cast<Integer>(FValues.size()) > std::max(ACount, 0)) FValues.pop_back();
}

// ---- locate objects ----

TcxDataControllerLocateObject::~TcxDataControllerLocateObject() {
  try {
    Clear();
  } catch (...) {
    // A destructor must not throw: the locate object goes all the same.
  }
}

// Index 0 stands for no internal record. The member is zeroed before the deletion, so a second
// call, or the destructor after a failed deletion, does not try to delete the same record again.
void TcxDataControllerLocateObject::Clear() {
  if (FInternalRecordIndex == 0) return;
  Integer r = FInternalRecordIndex;
  FInternalRecordIndex = 0;
  if (FDataController->DataStorage()) FDataController->DataStorage()->DeleteRecord(r);
}

// The sought values are written into one internal record of the storage, made at the first call
// and reused afterwards. The searches then compare that record with the ordinary ones through the
// same comparison code. The locate flag on the controller is lowered even when the reader throws.
void TcxDataControllerLocateObject::ReadData(TcxValueDefReader* AValueDefReader) {
  if (FInternalRecordIndex == 0) FInternalRecordIndex = FDataController->DataStorage()->AddInternalRecord();
  FDataController->BeginReadLocateRecord();
  auto endRead = ScopeExit([&] { FDataController->EndReadLocateRecord(); });
  FDataController->DataStorage()->ReadRecord(FInternalRecordIndex, AValueDefReader);
}

// Scans the records in storage order and returns the first whose key fields all equal those of the
// internal record. It gives -1 when nothing has been read in yet, when there are no key fields, or
// when no record matches.
Integer TcxDataControllerKeyLocateObject::FindRecordIndex() {
  if (InternalRecordIndex() == 0 || FFields.empty()) return -1;
  TcxCustomDataController* c = DataController();
  Integer result = -1;
  // Keys are compared by their values, not with the sorting's conversion: a
  // key field sorted by its display text would then match the first record
  // whose different key merely reads the same.
  for (Integer r = 0; r < c->GetRecordCount() && result == -1; ++r) {
    Boolean equal = true;
    for (TcxCustomDataField* f : FFields) {
      // The flag is cleared so that IsConversionNeeded decides afresh, then holds 1 for yes or -1
      // for no during this one comparison. It goes back to 0 before a mismatch leaves the loop, so
      // the answer does not leak into later comparisons.
      f->SetNeedConversionFlag(0);
      Integer flag = c->IsConversionNeeded(f) ? 1 : -1;
      f->SetNeedConversionFlag(flag);
      Integer cmp = c->CompareRecordsByField(r, InternalRecordIndex(), f, false);
      f->SetNeedConversionFlag(0);
      if (cmp != 0) {
        equal = false;
        break;
      }
    }
    if (equal) result = r;
  }
  return result;
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController)
    : TcxDataControllerLocateObject(ADataController) {
  // A binary search works only while the rows stand in the order CompareWith uses. One grouping
  // field sorted by its display text breaks that, and FindRecordIndex then falls back to looking
  // at the rows one by one.
  TcxGroupingFieldList* groups = ADataController->DataControllerInfo()->GroupingFieldList();
  for (Integer i = 0; i < groups->Count(); ++i)
    if (ADataController->IsSortByDisplayTextNeeded(groups->GetItem(i).Field)) FIsGroupDataSorted = false;
}

// Compares level by level from the outermost and stops at the first difference, as a multi-column
// sort does. With FLevel 1, levels 0 and 1 are compared. A negative result means that the given
// record stands before the sought group.
Integer TcxDataControllerGroupLocateObject::CompareWith(Integer ARecordIndex) {
  TcxCustomDataControllerInfo* info = DataController()->DataControllerInfo();
  for (Integer l = 0; l <= FLevel && l < info->GroupingFieldList()->Count(); ++l) {
    Integer r = info->CompareGroupRecords(ARecordIndex, InternalRecordIndex(), l);
    if (r != 0) return r;
  }
  return 0;
}

// Finds some record of the group whose values were read in, not necessarily its first. In the rows
// A A B B B C C a search for B tries row 3 first and returns it, although the group starts at row
// 2. The conversion prepared for the comparisons and the find flag are undone on the way out, also
// after an exception.
Integer TcxDataControllerGroupLocateObject::FindRecordIndex() {
  if (InternalRecordIndex() == 0) return -1;
  TcxCustomDataController* c = DataController();
  TcxCustomDataControllerInfo* info = c->DataControllerInfo();
  // The groups are compared through the sorted fields. While fewer fields are sorted than grouped,
  // the two lists do not match yet and no answer is given.
  if (info->TotalSortingFieldList()->Count() < info->GroupingFieldList()->Count()) return -1;
  info->PrepareSortConversion();
  c->FInternalFindRecord = true;
  auto undo = ScopeExit([&] {
    c->FInternalFindRecord = false;
    info->ResetSortConversion();
  });
  Integer result = -1;
  Integer n = info->DataRowCount();
  if (FIsGroupDataSorted) {
    Integer lo = 0, hi = n - 1;
    while (lo <= hi) {
      Integer mid = (lo + hi) / 2;
      Integer r = CompareWith(info->GetInternalRecordIndex(mid));
      if (r == 0) {
        result = info->GetInternalRecordIndex(mid);
        break;
      }
      // The row lies before the sought group, so the search goes on in the upper half. With seven
      // rows, a negative result at row 3 leaves rows 4 to 6, and row 5 is tried next.
      if (r < 0)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
  } else {
    for (Integer p = 0; p < n && result == -1; ++p)
      if (CompareWith(info->GetInternalRecordIndex(p)) == 0) result = info->GetInternalRecordIndex(p);
  }
  return result;
}

// ---- search ----

Integer TcxDataControllerSearch::ItemIndex() const {
  return FDataController->FIncrementalSearchField ? FDataController->FIncrementalSearchField->Index() : -1;
}

// The searched item is kept on the controller as a field. Nothing is searched here; Locate sets it
// before its first comparison.
void TcxDataControllerSearch::SetItemIndex(Integer AValue) {
  FDataController->FIncrementalSearchField = FDataController->GetItemField(AValue);
}

Boolean TcxDataControllerSearch::Searching() const { return FDataController->FIncrementalSearching; }
String TcxDataControllerSearch::SearchText() const { return FDataController->FIncrementalSearchText; }

// While the search is locked this does nothing. SelectFoundRecord holds that lock while it moves
// the focus, so a Cancel reached from the focus change leaves the running search and its text in
// place.
void TcxDataControllerSearch::Cancel() {
  if (FLocked || !FDataController->FIncrementalSearching) return;
  FDataController->FIncrementalSearchText.clear();
  FDataController->FIncrementalSearching = false;
  FDataController->AddChanges({dccSearch});
}

// Works on filtered positions, not record indexes, and returns such a position or -1. Both ends
// are inclusive. An end of -1 means as far as the direction goes: the last row forward, row 0
// backward. Starts outside the rows are pulled to the nearest one on the side the scan begins
// from.
Integer TcxDataControllerSearch::FindMatch(Integer AStartIndex, Integer AEndIndex, const String& AText,
                                           Boolean AForward) {
  TcxCustomDataController* c = FDataController;
  Integer n = c->FilteredRecordCount();
  if (AEndIndex == -1) AEndIndex = AForward ? n - 1 : 0;
  Integer item = ItemIndex();
  if (AForward) {
    for (Integer p = std::max(AStartIndex, 0); p <= AEndIndex && p < n; ++p)
      if (cxDataUtils::TextMatches(c->GetIncrementalSearchText(c->GetFilteredRecordIndex(p), item), AText, true))
        return p;
  } else {
    for (Integer p = std::min(AStartIndex, n - 1); p >= AEndIndex && p >= 0; --p)
      if (cxDataUtils::TextMatches(c->GetIncrementalSearchText(c->GetFilteredRecordIndex(p), item), AText, true))
        return p;
  }
  return -1;
}

// Takes a filtered position and turns it into the record index that the focus works with. The lock
// spans both the focus change and the selection update.
void TcxDataControllerSearch::SelectFoundRecord(Integer AFilteredIndex) {
  Lock();
  auto unlock = ScopeExit([&] { Unlock(); });
  FDataController->SetFocusedRecordIndex(FDataController->GetFilteredRecordIndex(AFilteredIndex));
  FDataController->SyncSelectionFocusedRecord();
}

// Starts an incremental search at the focused row itself, so a longer text can stay on the row
// already found. With row 4 of 10 focused, rows 4 to 9 are tried first and then rows 0 to 3. The
// search state is updated after a hit; a miss leaves the earlier text and flag alone, though the
// searched item has already changed.
Boolean TcxDataControllerSearch::Locate(Integer AItemIndex, const String& ASubText) {
  TcxCustomDataController* c = FDataController;
  if (ASubText.empty() || c->FilteredRecordCount() == 0) return false;
  SetItemIndex(AItemIndex);
  Boolean found;
  if (c->IsGridMode()) {
    found = c->DoGridModeSearch(ASubText, true, false);
  } else {
    Integer s = c->FocusedRecordIndex() == -1 ? 0 : c->GetFilteredIndexByRecordIndex(c->FocusedRecordIndex());
    // A focused record that the filter hides has no filtered position, and the search then begins
    // at the top.
    if (s < 0) s = 0;
    Integer p = FindMatch(s, -1, ASubText, true);
    if (p == -1 && s > 0) p = FindMatch(0, s - 1, ASubText, true);
    found = p != -1;
    if (found) SelectFoundRecord(p);
  }
  if (found) {
    c->FIncrementalSearching = true;
    c->FIncrementalSearchText = ASubText;
    c->AddChanges({dccSearch});
    if (c->MultiSelect()) c->CheckFocusedSelected();
  }
  return found;
}

// Continues a search that Locate began, with the same text and item. It steps past the focused row
// before comparing and does not wrap around: from row 9 of 10, going forward finds nothing.
Boolean TcxDataControllerSearch::LocateNext(Boolean AForward) {
  TcxCustomDataController* c = FDataController;
  if (!c->FIncrementalSearching || c->FIncrementalSearchText.empty() || ItemIndex() == -1 ||
      c->FilteredRecordCount() == 0)
    return false;
  Boolean found;
  if (c->IsGridMode()) {
    found = c->DoGridModeSearch(c->FIncrementalSearchText, AForward, true);
  } else {
    if (c->FocusedRecordIndex() == -1) return false;
    Integer pos = c->GetFilteredIndexByRecordIndex(c->FocusedRecordIndex());
    if (pos < 0) return false;
    Integer p =
        AForward ? (pos + 1 < c->FilteredRecordCount() ? FindMatch(pos + 1, -1, c->FIncrementalSearchText, true) : -1)
                 : (pos > 0 ? FindMatch(pos - 1, 0, c->FIncrementalSearchText, false) : -1);
    found = p != -1;
    if (found) SelectFoundRecord(p);
  }
  if (found) c->CheckFocusedSelected();
  return found;
}

// The start is a position among the filtered rows, while the result is a record index. The start
// row is compared too. In a circular search over five rows from position 2, forward visits 2, 3,
// 4, 0, 1 and backward visits 2, 1, 0, 4, 3. A start outside the rows gives -1.
Integer TcxCustomDataController::FindRecordIndexByText(Integer AStartRecordIndex, Integer AItemIndex,
                                                       const String& AText, Boolean APartialCompare, Boolean ACircular,
                                                       Boolean AForward) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  Integer n = FilteredRecordCount();
  if (AStartRecordIndex < 0 || AStartRecordIndex >= n) return -1;
  auto match = [&](Integer p) {
    return cxDataUtils::TextMatches(GetInternalDisplayText(GetFilteredRecordIndex(p), f), AText, APartialCompare);
  };
  if (AForward) {
    for (Integer p = AStartRecordIndex; p < n; ++p)
      if (match(p)) return GetFilteredRecordIndex(p);
    if (ACircular && AStartRecordIndex > 0)
      for (Integer p = 0; p < AStartRecordIndex; ++p)
        if (match(p)) return GetFilteredRecordIndex(p);
  } else {
    for (Integer p = AStartRecordIndex; p >= 0; --p)
      if (match(p)) return GetFilteredRecordIndex(p);
    if (ACircular && AStartRecordIndex > 0)
      for (Integer p = n - 1; p > AStartRecordIndex; --p)
        if (match(p)) return GetFilteredRecordIndex(p);
  }
  return -1;
}

// ---- summaries ----

namespace cxCustomDataServicesSummary {

// The field of AField's item in AController, when AField is another controller's.
TcxCustomDataField* MapSummaryField(TcxCustomDataField* AField, TcxCustomDataController* AFrom,
                                    TcxCustomDataController* ATo) {
  // Fields belong to one controller, so a copy between two controllers has to look up its
  // counterpart through the item. The same controller, or no target, keeps the field as it is; an
  // item without a counterpart leaves the copy with no field.
  if (!AField || !ATo || AFrom == ATo) return AField;
  Integer item = AField->Item() ? ATo->FindProperItemLink(AField->Item()) : -1;
  return item == -1 ? nullptr : ATo->GetItemField(item);
}

}  // namespace cxCustomDataServicesSummary

// Copies field, format and kind inside one update of the collection, which turns up to three
// change reports into one. The collection can be missing for a free-standing item, hence the
// checks around both calls.
void TcxCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomDataSummaryItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* c = Collection();
  if (c) c->BeginUpdate();
  auto end = ScopeExit([&] {
    if (c) c->EndUpdate();
  });
  SetField(cxCustomDataServicesSummary::MapSummaryField(src->Field(), src->DataController(), DataController()));
  CopyValues(src);
}

void TcxCustomDataSummaryItem::CopyValues(TcxCustomDataSummaryItem* ASource) {
  SetFormat(ASource->Format());
  SetKind(ASource->Kind());
}

TObject* TcxCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

void TcxCustomDataSummaryItem::SetItemLink(TObject* AValue) {
  TcxCustomDataController* c = DataController();
  SetField(AValue && c ? c->Fields()->FieldByItem(AValue) : nullptr);
}

// FieldChanging runs while the old field is still in place, so a descendant can prepare for the
// new one; the group links use it to remove other links to that field. Setting the same field
// again reports nothing.
void TcxCustomDataSummaryItem::SetField(TcxCustomDataField* AValue) {
  if (FField == AValue) return;
  FieldChanging(AValue);
  FField = AValue;
  Changed(true);
}

void TcxCustomDataSummaryItem::SetFormat(const String& AValue) {
  if (FFormat == AValue) return;
  FFormat = AValue;
  // False names this item as the one changed, and the owning collection's Update turns that into a
  // redraw. Field and kind pass true, which reaches Update as a null item and has the summaries
  // calculated again.
  Changed(false);
}

void TcxCustomDataSummaryItem::SetKind(TcxSummaryKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  Changed(true);
}

String TcxCustomDataSummaryItem::GetFormatText(TcxSummaryValueType, Boolean) { return FFormat; }

Boolean TcxCustomDataSummaryItem::IsCurrency(Word AVarType) { return cxVariants::IsCurrencyVarType(AVarType); }

// Turns a calculated value into text. Without a kind the value is shown as it is. For numbers the
// format is a FormatFloat pattern, while for dates it is a plain prefix in front of the date text,
// as in "MAX=" followed by the date.
String TcxCustomDataSummaryItem::FormatValue(const Variant& AValue, Boolean AIsFooter) {
  // An empty value is no value yet (an item not summed, or with no field):
  // it shows as nothing, as null does, rather than as a formatted 0.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return String();
  if (FKind == skNone) return VarToStr(AValue);
  Word vt = VarType(AValue) & varTypeMask;
  TcxSummaryValueType type = IsCurrency(vt) ? svtCurrency : vt == varDate ? svtDate : svtFloat;
  String format = GetFormatText(type, AIsFooter);
  if (type == svtDate && FKind != skCount) {
    TDateTime d = AValue.AsDateTime();
    // The whole part of a date value is the day and the fraction is the time. So 45000.0 prints as
    // a date, 45000.5 as date and time, and 0.5, which has no day part, as a time alone.
    Double datePart = static_cast<Double>(static_cast<Int64>(d));
    if (d - datePart == 0) return format + DateToStr(d);
    if (datePart != 0) return format + DateTimeToStr(d);
    return format + TimeToStr(d);
  }
  return FormatFloat(format, AValue.AsDouble());
}

// A sorted item leaves the groups sorted by something that is going away. The flag is cleared
// before the controller is told, and a controller being destroyed is not called.
TcxDataSummaryItem::~TcxDataSummaryItem() {
  if (FSorted) {
    FSorted = false;
    if (TcxCustomDataController* c = DataController())
      if (!c->IsDestroying()) c->SortingBySummaryChanged();
  }
}

void TcxDataSummaryItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDataSummaryItem*>(Source);
  TCollection* c = Collection();
  if (c) c->BeginUpdate();
  auto end = ScopeExit([&] {
    if (c) c->EndUpdate();
  });
  TcxCustomDataSummaryItem::Assign(Source);
  if (!src) return;
  SetPosition(src->Position());
  // The flag is written directly, which skips SetSorted and its effect on the other items: a copy
  // of a whole collection keeps the source's sorted item. The update that surrounds this reports
  // the change.
  FSorted = src->Sorted();
  OnGetText = src->OnGetText;
  Tag = src->Tag;
}

TcxCustomDataController* TcxDataSummaryItem::GetDataController() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->DataController() : nullptr;
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const {
  return static_cast<TcxDataSummaryItems*>(Collection());
}

// The collection has the last word on the position. The item's own field is used when it belongs
// to no collection.
TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->ItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition AValue) {
  if (FPosition == AValue) return;
  FPosition = AValue;
  Changed(false);
}

// Does nothing while the controller already sorts by the summary of a data item, since SortedItem
// then picks by that item and not by this flag. The collection hears of the change before the flag
// is stored, so that a group collection can clear the flag on its other items first.
void TcxDataSummaryItem::SetSorted(Boolean AValue) {
  TcxCustomDataController* c = DataController();
  if (FSorted == AValue || (c && c->SortingBySummaryDataItemIndex() != -1)) return;
  if (TcxDataSummaryItems* items = SummaryItems()) items->SortedChanging(this, AValue);
  FSorted = AValue;
  if (c) c->SortingBySummaryChanged();
  // The rebuild this asks for is what re-sorts the groups by their summaries.
  Changed(true);
}

// An item normally needs a field to sum. The exception is a count in the group position, which
// counts records and can do without one. An item that is not bound is passed over by the
// calculation, and its empty value shows as no text.
Boolean TcxDataSummaryItem::IsDataBound() { return DataField() || (FKind == skCount && Position() == spGroup); }

Boolean TcxDataSummaryItem::IsPositionSaved() {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->IsItemPositionSaved(this) : FPosition != spGroup;
}

// An item's own format wins over the default. The default depends on the value type and the place
// shown, so it is worked out at each call and not stored in FFormat.
String TcxDataSummaryItem::GetFormatText(TcxSummaryValueType AValueType, Boolean AIsFooter) {
  if (!FFormat.empty() || !SummaryItems()) return FFormat;
  return SummaryItems()->DefaultFormat(AValueType, FKind, AIsFooter);
}

// The handler is called after the normal formatting and may replace the text. It runs for null
// values too, where the text it receives is empty.
String TcxDataSummaryItem::FormatValue(const Variant& AValue, Boolean AIsFooter) {
  String text = TcxCustomDataSummaryItem::FormatValue(AValue, AIsFooter);
  if (OnGetText) OnGetText(this, AValue, AIsFooter, text);
  return text;
}

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary)
    : TcxCollection(TcxDataSummaryItem::StaticClass()), FSummary(ASummary) {}

// The flag silences Update and CheckItemClass, so removing the items does not ask the summary for
// a recalculation with each one. The items are cleared here, while this collection can still lead
// them to their controller.
TcxDataSummaryItems::~TcxDataSummaryItems() {
  FDestroying = true;
  // The items reach the controller through this collection while they go.
  Clear();
}

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

TcxCustomDataController* TcxDataSummaryItems::DataController() const {
  return FSummary ? FSummary->DataController() : nullptr;
}

// The controller may supply a descendant class for its items. It is asked again before each
// addition and update, because the constructor could pass nothing more than the plain class.
void TcxDataSummaryItems::CheckItemClass() {
  if (FDestroying || !FSummary || FSummary->Destroying()) return;
  SetItemClass(FSummary->GetSummaryItemClass());
}

void TcxDataSummaryItems::BeginUpdate() {
  CheckItemClass();
  TcxCollection::BeginUpdate();
}

// A given item means that one item changed its look and a redraw is enough. A null item means the
// whole set is affected, and the summaries are calculated again.
void TcxDataSummaryItems::Update(TCollectionItem* Item) {
  if (FDestroying || !FSummary || FSummary->Destroying()) return;
  FSummary->UpdateSummary(Item != nullptr);
}

TcxDataSummaryItem* TcxDataSummaryItems::Add() {
  CheckItemClass();
  auto* item = static_cast<TcxDataSummaryItem*>(TCollection::Add());
  // The footer position is written straight into the field, so the new item does not report a
  // change of position on top of its own addition.
  if (IsFooter()) item->FPosition = spFooter;
  return item;
}

// The settings are applied within one update, so the summaries are calculated once for the
// finished item. A footer collection fixes the position itself, and the argument is ignored there.
TcxDataSummaryItem* TcxDataSummaryItems::Add(TObject* AItemLink, TcxSummaryPosition APosition, TcxSummaryKind AKind,
                                             const String& AFormat) {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxDataSummaryItem* item = Add();
  item->SetItemLink(AItemLink);
  if (!IsFooter()) item->SetPosition(APosition);
  item->SetKind(AKind);
  item->SetFormat(AFormat);
  return item;
}

void TcxDataSummaryItems::Assign(TPersistent* Source) {
  TcxCollection::Assign(Source);
  if (auto* src = dynamic_cast<TcxDataSummaryItems*>(Source)) AssignEvents(src);
}

void TcxDataSummaryItems::AssignEvents(TcxDataSummaryItems* ASource) { OnSummary = ASource->OnSummary; }

void TcxDataSummaryItems::DeleteItems(TObject* AItemLink, TcxSummaryPosition APosition) {
  // Deleting an item takes it out of the collection and moves the later ones down, so the loop
  // runs from the end.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->ItemLink() == AItemLink && Items(i)->Position() == APosition) delete Items(i);
}

TcxDataSummaryItem* TcxDataSummaryItems::FindByTag(Integer ATag) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Tag == ATag) return Items(i);
  return nullptr;
}

Integer TcxDataSummaryItems::IndexOf(const TcxDataSummaryItem* AItem) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) == AItem) return i;
  return -1;
}

Integer TcxDataSummaryItems::IndexOfItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfItemLink(TObject* AItemLink) const {
  Integer i = IndexOfItemLink(AItemLink);
  return i == -1 ? nullptr : Items(i);
}

// Returns the first item for the field and position. The kind narrows the search only when
// ACheckKind is set, since one field can carry several summaries, such as a sum and a maximum.
TcxDataSummaryItem* TcxDataSummaryItems::GetDataItem(Integer AItemIndex, TcxSummaryPosition APosition,
                                                     Boolean ACheckKind, TcxSummaryKind AKind) {
  TcxCustomDataField* f = DataController()->GetItemField(AItemIndex);
  for (Integer n = 0; n < Count(); ++n) {
    TcxDataSummaryItem* i = Items(n);
    if (i->Field() == f && i->Position() == APosition && (!ACheckKind || i->Kind() == AKind)) return i;
  }
  return nullptr;
}

String TcxDataSummaryItems::GetDataItemFormat(Integer AItemIndex, TcxSummaryPosition APosition) {
  TcxDataSummaryItem* i = GetDataItem(AItemIndex, APosition);
  return i ? i->Format() : String();
}
TcxSummaryKind TcxDataSummaryItems::GetDataItemKind(Integer AItemIndex, TcxSummaryPosition APosition) {
  TcxDataSummaryItem* i = GetDataItem(AItemIndex, APosition);
  return i ? i->Kind() : skNone;
}
Boolean TcxDataSummaryItems::GetDataItemSorted(Integer AItemIndex, TcxSummaryPosition APosition) {
  TcxDataSummaryItem* i = GetDataItem(AItemIndex, APosition);
  return i && i->Sorted();
}

Boolean TcxDataSummaryItems::ArePropertiesEmpty(const String& AFormat, TcxSummaryKind AKind, Boolean ASorted) const {
  return AFormat.empty() && AKind == skNone && !ASorted;
}

namespace cxCustomDataServicesSummary {
// Lets a data item's summary be set as if it existed: the summary item is made by the first value
// that is not empty and removed once nothing is left in it. Setting the kind to skSum creates one;
// setting it back to skNone deletes it, provided it has no format and is not sorted.
template <class Setter>
void SetDataItemProperty(TcxDataSummaryItems* AItems, Integer AItemIndex, TcxSummaryPosition APosition,
                         Boolean AEmptyValue, Setter ASet) {
  TcxDataSummaryItem* item = AItems->GetDataItem(AItemIndex, APosition);
  if (!item) {
    if (AEmptyValue) return;
    item = AItems->Add(AItems->DataController()->GetItem(AItemIndex), APosition, skNone);
    item->SetField(AItems->DataController()->GetItemField(AItemIndex));
  }
  ASet(item);
  // The check follows the setter because the setter may decline. A new item whose sorting was
  // refused is still empty and goes away again here.
  if (AItems->ArePropertiesEmpty(item->Format(), item->Kind(), item->Sorted())) delete item;
}
}  // namespace cxCustomDataServicesSummary

void TcxDataSummaryItems::SetDataItemFormat(Integer AItemIndex, TcxSummaryPosition APosition, const String& AValue) {
  cxCustomDataServicesSummary::SetDataItemProperty(this, AItemIndex, APosition, AValue.empty(),
                                                   [&](TcxDataSummaryItem* i) { i->SetFormat(AValue); });
}
void TcxDataSummaryItems::SetDataItemKind(Integer AItemIndex, TcxSummaryPosition APosition, TcxSummaryKind AValue) {
  cxCustomDataServicesSummary::SetDataItemProperty(this, AItemIndex, APosition, AValue == skNone,
                                                   [&](TcxDataSummaryItem* i) { i->SetKind(AValue); });
}
void TcxDataSummaryItems::SetDataItemSorted(Integer AItemIndex, TcxSummaryPosition APosition, Boolean AValue) {
  cxCustomDataServicesSummary::SetDataItemProperty(this, AItemIndex, APosition, !AValue,
                                                   [&](TcxDataSummaryItem* i) { i->SetSorted(AValue); });
}

// Gives the format for an item that has none of its own. The semicolon separates the patterns for
// positive and negative numbers. A float minimum gets "MIN=0.00;MIN=-0.00", a float sum in a
// footer "0.00;-0.00" without a name, and a count is "COUNT=0" in a group row and "0" in a footer.
// For dates the result is the prefix that FormatValue puts in front.
String TcxDataSummaryItems::DefaultFormat(TcxSummaryValueType AValueType, TcxSummaryKind AKind, Boolean AIsFooter) {
  static const char16_t* const names[] = {u"", u"SUM", u"MIN", u"MAX", u"COUNT", u"AVG"};
  if (AKind == skNone) return String();
  String name = names[AKind];
  if (AKind == skCount) return AIsFooter ? u"0" : name + u"=0";
  Boolean plainFooter = AIsFooter && AKind == skSum;
  switch (AValueType) {
    case svtFloat: return plainFooter ? String(u"0.00;-0.00") : name + u"=0.00;" + name + u"=-0.00";
    case svtDate: return plainFooter ? String() : name + u"=";
    case svtCurrency: {
      String f = cxDataUtils::CurrencyDisplayFormat();
      return plainFooter ? f + u";-" + f : name + u"=" + f + u";" + name + u"=-" + f;
    }
  }
  return String();
}

// Picks the item the groups are sorted by. A data item chosen on the controller takes precedence
// and is matched by field index; if no item here sums that field, the sorted flags are not
// consulted. Otherwise the first flagged item is taken.
TcxDataSummaryItem* TcxDataSummaryItems::SortedItem() const {
  TcxCustomDataController* c = DataController();
  Integer byItem = c->SortingBySummaryDataItemIndex();
  if (byItem != -1) {
    for (Integer n = 0; n < Count(); ++n)
      if (Items(n)->Field() && Items(n)->Field()->Index() == byItem) return Items(n);
    return nullptr;
  }
  for (Integer n = 0; n < Count(); ++n)
    if (Items(n)->Sorted()) return Items(n);
  return nullptr;
}

// The items of a summary group are owned by that group, the default ones by the summary itself.
TPersistent* TcxDataGroupSummaryItems::GetOwner() {
  if (FOwner) return FOwner;
  return TcxDataSummaryItems::GetOwner();
}

// The three texts are plain fields with no setters that would report a change, so the copy is
// wrapped in an update of its own whose end does it.
void TcxDataGroupSummaryItems::Assign(TPersistent* Source) {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxDataSummaryItems::Assign(Source);
  if (auto* src = dynamic_cast<TcxDataSummaryItems*>(Source)) {
    BeginText = src->BeginText;
    EndText = src->EndText;
    Separator = src->Separator;
  }
}

// Joins the texts of the items shown in the group row; those in the group footer are left out. The
// value array is indexed by the item's position in the whole collection, so skipped items still
// use up an index. With the default texts, a sum of 5 and a maximum of 7 give "(SUM=5.00,
// MAX=7.00)". An item beyond the end of the array is formatted as null.
String TcxDataGroupSummaryItems::GetGroupText(const Variant& ASummaryValues) {
  String text;
  Boolean first = true;
  for (Integer i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    if (item->Position() != spGroup) continue;
    Variant v = VarIsArray(ASummaryValues) && i <= VarArrayHighBound(ASummaryValues, 1)
                    ? VarArrayGet(ASummaryValues, {i})
                    : Variant::Null();
    if (!first) text += Separator + u" ";
    text += item->FormatValue(v, false);
    first = false;
  }
  if (!text.empty()) text = BeginText + text + EndText;
  return text;
}

// At most one item of a group collection is left flagged this way. The others are cleared in the
// field itself, so the caller's single report covers them all. Clearing a flag affects no one
// else.
void TcxDataGroupSummaryItems::SortedChanging(TcxDataSummaryItem* AItem, Boolean AValue) {
  if (!AValue) return;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) != AItem) Items(i)->FSorted = false;
}

// Summary groups.

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = static_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::GetDataController() const {
  TcxDataSummaryGroup* g = SummaryGroup();
  TcxDataSummaryGroups* groups = g ? g->SummaryGroups() : nullptr;
  return groups && groups->Summary() ? groups->Summary()->DataController() : nullptr;
}

// A field may be linked once across all the groups, because the field of a grouping level selects
// the group whose summaries are used. Before this link takes the field, other links to it are
// deleted, counting down as they leave their collections. A link without a field may exist any
// number of times.
void TcxDataSummaryGroupItemLink::FieldChanging(TcxCustomDataField* AField) {
  TcxDataSummaryGroup* own = SummaryGroup();
  TcxDataSummaryGroups* groups = own ? own->SummaryGroups() : nullptr;
  if (!AField || !groups) return;
  for (Integer g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroup* group = groups->Items(g);
    for (Integer i = group->LinkCount() - 1; i >= 0; --i)
      if (group->Links(i) != this && group->Links(i)->Field() == AField) delete group->Links(i);
  }
}

TcxDataSummaryGroupItemLinks::TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* ASummaryGroup)
    : TcxCollection(TcxDataSummaryGroupItemLink::StaticClass()), FSummaryGroup(ASummaryGroup) {}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

void TcxDataSummaryGroupItemLinks::CheckItemClass() {
  TcxDataSummaryGroups* groups = FSummaryGroup ? FSummaryGroup->SummaryGroups() : nullptr;
  TcxDataSummary* summary = groups ? groups->Summary() : nullptr;
  if (summary && !summary->Destroying() && summary->DataController())
    SetItemClass(summary->GetSummaryGroupItemLinkClass());
}

void TcxDataSummaryGroupItemLinks::BeginUpdate() {
  CheckItemClass();
  TcxCollection::BeginUpdate();
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add() {
  CheckItemClass();
  return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Add());
}

Integer TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::ItemOfItemLink(TObject* AItemLink) const {
  Integer i = IndexOfItemLink(AItemLink);
  return i == -1 ? nullptr : Items(i);
}

// A link decides which items a grouping level uses, so a change to one is passed up to the groups
// collection, whose Update asks for a full calculation.
void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  TcxDataSummaryGroups* groups = FSummaryGroup ? FSummaryGroup->SummaryGroups() : nullptr;
  if (groups) groups->Changed();
}

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {}

TcxDataSummaryGroup::~TcxDataSummaryGroup() {
  FSummaryItems.reset();
  FItemLinks.reset();
}

TcxDataSummaryGroups* TcxDataSummaryGroup::SummaryGroups() const {
  return static_cast<TcxDataSummaryGroups*>(Collection());
}

// The collection is made at first use, also from a const group, and the cast gives it the owner
// pointer it needs.
TcxDataSummaryGroupItemLinks* TcxDataSummaryGroup::Links() const {
  if (!FItemLinks) FItemLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(const_cast<TcxDataSummaryGroup*>(this));
  return FItemLinks.get();
}

TcxDataGroupSummaryItems* TcxDataSummaryGroup::SummaryItems() const {
  if (!FSummaryItems) {
    TcxDataSummaryGroups* groups = SummaryGroups();
    // The group is passed as the owner, while change reports go to the summary, which is taken
    // from the groups collection at this moment.
    FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(groups ? groups->Summary() : nullptr,
                                                               const_cast<TcxDataSummaryGroup*>(this));
  }
  return FSummaryItems.get();
}

void TcxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDataSummaryGroup*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  Links()->Assign(src->Links());
  SummaryItems()->Assign(src->SummaryItems());
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroup::AddLink(TObject* AItemLink) {
  TcxDataSummaryGroupItemLink* link = Links()->Add();
  if (AItemLink) link->SetItemLink(AItemLink);
  return link;
}

void TcxDataSummaryGroup::DeleteLink(Integer AIndex) { Links()->Delete(AIndex); }

// Looks without creating the links collection; a group that has none yet holds no link to the
// item.
Integer TcxDataSummaryGroup::IndexOfItemLink(TObject* AItemLink) const {
  return FItemLinks ? FItemLinks->IndexOfItemLink(AItemLink) : -1;
}

Integer TcxDataSummaryGroup::IndexOfField(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (Links(i)->Field() == AField) return i;
  return -1;
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TcxCollection(TcxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* AItemLink) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->IndexOfItemLink(AItemLink) != -1) return Items(i);
  return nullptr;
}

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByField(TcxCustomDataField* AField) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->IndexOfField(AField) != -1) return Items(i);
  return nullptr;
}

Integer TcxDataSummaryGroups::IndexOf(const TcxDataSummaryGroup* AGroup) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) == AGroup) return i;
  return -1;
}

// A change in any group may move a grouping level to other items, so a redraw is not enough and a
// full calculation is asked for.
void TcxDataSummaryGroups::Update(TCollectionItem*) {
  if (FSummary && !FSummary->Destroying()) FSummary->UpdateSummary(false);
}

TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController) : FDataController(ADataController) {
  FDefaultGroupSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(this);
  FFooterSummaryItems = std::make_unique<TcxDataFooterSummaryItems>(this);
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
  // Null marks that nothing has been calculated. IsSummaryIndexValid rejects it, so reading a
  // footer value before the first calculation gives null.
  FFooterSummaryValues = Variant::Null();
}

// The flag is set before the collections go, because they check it in Update and in CheckItemClass
// and would otherwise turn back to a summary that is half gone.
TcxDataSummary::~TcxDataSummary() {
  FDestroying = true;
  FSummaryGroups.reset();
  FDefaultGroupSummaryItems.reset();
  FFooterSummaryItems.reset();
}

TPersistent* TcxDataSummary::GetOwner() { return FDataController; }

// The two selection options exclude each other. If both are asked for, the one already set gives
// way to the new one: from soSelectedRecords the result is soMultipleSelectedRecords. If neither
// was set, soSelectedRecords remains.
void TcxDataSummary::SetOptions(TcxSummaryOptions AValue) {
  if (AValue.Contains(soSelectedRecords) && AValue.Contains(soMultipleSelectedRecords))
    AValue -= FOptions.Contains(soSelectedRecords) ? soSelectedRecords : soMultipleSelectedRecords;
  FOptions = AValue;
  UpdateSummary(false);
}

void TcxDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

// The summary's own lock is released first, so the request for a calculation gets through while
// the controller is still locked. The controller's EndUpdate can then handle it together with its
// other changes.
void TcxDataSummary::EndUpdate() {
  --FLockCount;
  UpdateSummary(false);
  FDataController->EndUpdate();
}

// The order is reversed here: the controller is released while the summary is still locked, so a
// request made during that release is dropped, and none is made afterwards.
void TcxDataSummary::CancelUpdate() {
  FDataController->EndUpdate();
  --FLockCount;
}

// Changes that an OnAfterSummary handler makes to the summaries do not ask for another
// calculation, which would call the handler again without end.
void TcxDataSummary::UpdateSummary(Boolean ARedrawOnly) {
  if (FInAfterSummary || FLockCount > 0) return;
  NotifyController(ARedrawOnly);
}

void TcxDataSummary::NotifyController(Boolean ARedrawOnly) {
  if (!FDestroying) FDataController->SummaryChanged(ARedrawOnly);
}

TcxDataSummaryItemClass TcxDataSummary::GetSummaryItemClass() {
  return FDataController ? FDataController->GetSummaryItemClass() : TcxDataSummaryItem::StaticClass();
}

TClass TcxDataSummary::GetSummaryGroupItemLinkClass() {
  return FDataController ? FDataController->GetSummaryGroupItemLinkClass() : TcxDataSummaryGroupItemLink::StaticClass();
}

// An empty variant means that no value has been taken in yet, which AddRecordToSummary
// distinguishes from null. Both arrays get one slot for each item, in the same order.
void TcxDataSummary::InitSummaryValues(TcxDataSummaryItems* AItems, std::vector<Variant>& AValues,
                                       std::vector<Integer>& ACounts) {
  AValues.assign(AItems->Count(), Variant());
  ACounts.assign(AItems->Count(), 0);
}

Boolean TcxDataSummary::IsSummaryIndexValid(const Variant& ASummaryValues, Integer AIndex) const {
  return VarIsArray(ASummaryValues) && AIndex >= 0 && AIndex <= VarArrayHighBound(ASummaryValues, 1);
}

// Turns a row position into the record to sum, or -1 when the selection options leave that row
// out. With soMultipleSelectedRecords a single selected record does not restrict anything, so all
// the rows are summed until a second one is selected. Without multi-select the focused record
// stands for the selection.
Integer TcxDataSummary::GetSummaryRecordIndex(Integer ARecordListIndex) const {
  TcxCustomDataController* c = FDataController;
  Integer r = c->DataControllerInfo()->GetInternalRecordIndex(ARecordListIndex);
  Boolean overSelection = FOptions.Contains(soSelectedRecords) ||
                          (FOptions.Contains(soMultipleSelectedRecords) && c->GetSelectedCount() > 1);
  if (!overSelection) return r;
  if (!c->MultiSelect()) return r == c->FocusedRecordIndex() ? r : -1;
  return c->DataControllerInfo()->Selection()->IsRecordSelected(r) ? r : -1;
}

// Adds one record to one item's running value and count. Sum and average keep a running sum,
// minimum and maximum the best value so far, and a count uses the counter alone. FinishItemSummary
// turns these into the final result.
void TcxDataSummary::AddRecordToSummary(TcxDataSummaryItem* AItem, Integer ARecordIndex, Variant& AValue,
                                        Integer& ACount) {
  if (!AItem->IsDataBound()) return;
  TcxCustomDataField* field = AItem->DataField();
  Variant value = field ? FDataController->GetInternalValue(ARecordIndex, field) : Variant::Null();
  Boolean done = false;
  TcxDataSummaryItems* items = AItem->SummaryItems();
  // The handler may change the record's value, the running value and the counter. When it sets
  // Done, its numbers stand as they are and the built-in step, including the increase of the
  // counter, is skipped.
  if (items->OnSummary) {
    TcxSummaryEventArguments args{ARecordIndex, AItem};
    TcxSummaryEventOutArguments out;
    out.Value = value;
    out.SummaryValue = AValue;
    out.CountValue = ACount;
    items->OnSummary(items, args, out);
    value = out.Value;
    AValue = out.SummaryValue;
    ACount = out.CountValue;
    done = out.Done;
  }
  if (done) return;
  TcxSummaryKind kind = AItem->Kind();
  // A skipped null does not raise the counter either, and that changes averages. For 10, null and
  // 20 the result is 30 / 2 = 15 with soNullIgnore, and 30 / 3 = 10 without it.
  if (kind == skNone || (FOptions.Contains(soNullIgnore) && VarIsNull(value))) return;
  // The first value starts the running one. A null starts a sum or an average at 0, so later
  // values can be added to it, but it does not start a minimum or a maximum: those wait for the
  // first real value, as a null would block the comparisons that follow.
  if (VarIsEmpty(AValue)) {
    if (kind != skCount && (!VarIsNull(value) || (kind != skMin && kind != skMax))) {
      AValue = value;
      if (VarIsNull(AValue) && (kind == skSum || kind == skAverage)) AValue = Variant(0);
    }
  } else if (!VarIsNull(value) && !VarIsNull(AValue)) {
    switch (kind) {
      case skSum:
      case skAverage: AValue = AValue + value; break;
      case skMin:
        if (cxVariants::CompareVariants(value, AValue) < 0) AValue = value;
        break;
      case skMax:
        if (cxVariants::CompareVariants(value, AValue) > 0) AValue = value;
        break;
      default: break;
    }
  }
  ++ACount;
}

// Turns the running value into the result once the last record is in. An item that met no value
// becomes null, a count takes the counter, and an average is divided by it unless the counter is
// still zero. An item that is not bound keeps its empty value.
void TcxDataSummary::FinishItemSummary(TcxDataSummaryItem* AItem, Variant& AValue, Integer ACount) {
  if (!AItem->IsDataBound()) return;
  if (VarIsEmpty(AValue)) AValue = Variant::Null();
  if (AItem->Kind() == skCount) {
    AValue = Variant(ACount);
  } else if (AItem->Kind() == skAverage && ACount > 0 && !VarIsNull(AValue)) {
    // Dividing a sum of dates gives a plain number. The type is noted before the division and put
    // back after it, so the average is still formatted as a date.
    Boolean isDate = (VarType(AValue) & varTypeMask) == varDate;
    AValue = AValue / Variant(ACount);
    if (isDate) AValue = Variant::FromDate(AValue.AsDouble());
  }
}

void TcxDataSummary::CalculateRecords(TcxDataSummaryItems* AItems, Integer AFrom, Integer ATo,
                                      std::vector<Variant>& AValues, std::vector<Integer>& ACounts) {
  // without items there is nothing to add up (a filter's refresh of a million rows would still look at each)
  if (AItems->Count() == 0) return;
  // Both ends are inclusive, so an empty row set arrives as 0 to -1 and the loop does not run. The
  // values are added to what the arrays already hold, which lets the group calculation call this
  // for several ranges in turn.
  for (Integer p = AFrom; p <= ATo; ++p) {
    Integer r = GetSummaryRecordIndex(p);
    if (r == -1) continue;
    for (Integer i = 0; i < AItems->Count(); ++i) AddRecordToSummary(AItems->Items(i), r, AValues[i], ACounts[i]);
  }
}

// Packs the results into a variant array with the item's index as its index. Without items the
// result is null and not an empty array, and the readers answer null for any index.
Variant TcxDataSummary::FinishSummaryValues(TcxDataSummaryItems* AItems, std::vector<Variant>& AValues,
                                            const std::vector<Integer>& ACounts) {
  if (AItems->Count() == 0) return Variant::Null();
  Variant result = VarArrayCreate({0, AItems->Count() - 1}, varVariant);
  for (Integer i = 0; i < AItems->Count(); ++i) {
    FinishItemSummary(AItems->Items(i), AValues[i], ACounts[i]);
    VarArrayPut(result, AValues[i], {i});
  }
  return result;
}

// Sums all the filtered rows for the footer. In grid mode no records are added, so bound items
// finish as null and a bound count as 0.
void TcxDataSummary::CalculateFooterSummary() {
  TcxDataSummaryItems* items = FFooterSummaryItems.get();
  std::vector<Variant> values;
  std::vector<Integer> counts;
  InitSummaryValues(items, values, counts);
  if (!FDataController->IsGridMode())
    CalculateRecords(items, 0, FDataController->FilteredRecordCount() - 1, values, counts);
  FFooterSummaryValues = FinishSummaryValues(items, values, counts);
}

// Makes one pass over the group tree for each level, as each level can have its own items. A group
// of that level closes the one before it and starts a new set of values; the last one is closed
// after the loop.
void TcxDataSummary::CalculateGroupSummary() {
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  Integer levels = tree->LevelCount();
  for (Integer level = 0; level < levels; ++level) {
    TcxDataSummaryItems* items = GetGroupSummaryItems(level);
    if (!items) continue;
    std::vector<Variant> values;
    std::vector<Integer> counts;
    TcxDataGroupInfo* current = nullptr;
    auto finish = [&] {
      if (current) current->SummaryValues = FinishSummaryValues(items, values, counts);
    };
    for (Integer i = 0; i < tree->Count(); ++i) {
      TcxDataGroupInfo* g = tree->Items(i);
      if (g->Level == level) {
        finish();
        current = g;
        InitSummaryValues(items, values, counts);
      }
      // Records are taken from the innermost groups, each of which covers its own range of rows,
      // so no record is added twice. For an outer group A holding A1 and A2, the pass for level 0
      // starts at A, adds the rows of A1 and of A2, and stores the result in A when B begins.
      if (g->Level == levels - 1 && current)
        CalculateRecords(items, g->BeginRecordListIndex, g->EndRecordListIndex, values, counts);
    }
    finish();
  }
}

void TcxDataSummary::Calculate() {
  CalculateFooterSummary();
  CalculateGroupSummary();
}

// While a value is being set by hand, the controller's recalculation must not run, or it would
// overwrite that value at once. EndCalculate checks the same flag.
void TcxDataSummary::BeginCalculate() {
  if (!FSetCustomSummary) CalculateFooterSummary();
}

// The group values come in this second half of the calculation, as they walk the group tree and
// its row ranges. The event follows when both footer and groups are complete.
void TcxDataSummary::EndCalculate() {
  if (FSetCustomSummary) return;
  CalculateGroupSummary();
  DoAfterSummary();
}

// During loading the event is only noted in a flag, and FireDeferredAfterSummary delivers it
// later. Pattern controllers and a change of grid mode fire nothing. While the handler runs,
// FInAfterSummary holds back the update requests it causes.
void TcxDataSummary::DoAfterSummary() {
  if (!OnAfterSummary) return;
  if (FDataController->IsLoading()) {
    FAfterSummaryFlag = true;
    return;
  }
  if (FDataController->DetailMode() == dcdmPattern || FDataController->IsGridModeChanging()) return;
  FInAfterSummary = true;
  auto reset = ScopeExit([&] { FInAfterSummary = false; });
  OnAfterSummary(this);
}

void TcxDataSummary::FireDeferredAfterSummary() {
  FAfterSummaryFlag = false;
  DoAfterSummary();
}

Variant TcxDataSummary::FooterSummaryValues(Integer AIndex) const {
  if (!IsSummaryIndexValid(FFooterSummaryValues, AIndex)) return Variant::Null();
  return VarArrayGet(FFooterSummaryValues, {AIndex});
}

// Replaces one calculated footer value until the next full calculation. An index outside the
// calculated array is ignored. The flag is raised around the redraw, so the calculation steps it
// may lead to leave the value alone.
void TcxDataSummary::SetFooterSummaryValues(Integer AIndex, const Variant& AValue) {
  if (!IsSummaryIndexValid(FFooterSummaryValues, AIndex)) return;
  // The type is compared as well as the value, because the type selects the format: an amount
  // replaced by an equal number of another type still has to be stored and redrawn.
  if (cxVariants::AreValuesEqual(FooterSummaryValues(AIndex), AValue) &&
      VarType(FooterSummaryValues(AIndex)) == VarType(AValue))
    return;
  FSetCustomSummary = true;
  auto reset = ScopeExit([&] { FSetCustomSummary = false; });
  VarArrayPut(FFooterSummaryValues, AValue, {AIndex});
  UpdateSummary(true);
}

String TcxDataSummary::FooterSummaryTexts(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return String();
  return FFooterSummaryItems->Items(AIndex)->FormatValue(FooterSummaryValues(AIndex), true);
}

Variant TcxDataSummary::GroupSummaryValues(Integer ADataGroupIndex, Integer AIndex) const {
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= tree->Count()) return Variant::Null();
  const Variant& values = tree->Items(ADataGroupIndex)->SummaryValues;
  if (!IsSummaryIndexValid(values, AIndex)) return Variant::Null();
  return VarArrayGet(values, {AIndex});
}

void TcxDataSummary::SetGroupSummaryValues(Integer ADataGroupIndex, Integer AIndex, const Variant& AValue) {
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= tree->Count()) return;
  // Taken by reference, so the array element stored below ends up in the group itself and not in a
  // copy.
  Variant& values = tree->Items(ADataGroupIndex)->SummaryValues;
  if (!IsSummaryIndexValid(values, AIndex)) return;
  Variant old = VarArrayGet(values, {AIndex});
  if (cxVariants::AreValuesEqual(old, AValue) && VarType(old) == VarType(AValue)) return;
  FSetCustomSummary = true;
  auto reset = ScopeExit([&] { FSetCustomSummary = false; });
  VarArrayPut(values, AValue, {AIndex});
  UpdateSummary(true);
}

// Finds the group of the given level that the visible row belongs to, which may be a parent of the
// row's own group. A row out of range or a level with no group gives null.
TcxDataGroupInfo* TcxDataSummary::GroupOfRow(Integer ARowIndex, Integer ALevel) const {
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  if (ARowIndex < 0 || ARowIndex >= FDataController->RowCount()) return nullptr;
  Integer i = tree->GetIndexByRowIndexLevel(ARowIndex, ALevel);
  return i == -1 ? nullptr : tree->Items(i);
}

Variant TcxDataSummary::GroupSummaryDisplayValues(Integer ARowIndex, Integer ALevel, Integer AIndex) const {
  TcxDataGroupInfo* g = GroupOfRow(ARowIndex, ALevel);
  if (!g) return Variant::Null();
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  return GroupSummaryValues(tree->IndexOf(g), AIndex);
}

void TcxDataSummary::SetGroupSummaryDisplayValues(Integer ARowIndex, Integer ALevel, Integer AIndex,
                                                  const Variant& AValue) {
  TcxDataGroupInfo* g = GroupOfRow(ARowIndex, ALevel);
  if (g) SetGroupSummaryValues(FDataController->DataControllerInfo()->DataGroups()->IndexOf(g), AIndex, AValue);
}

// The field grouped at this level decides: if a summary group links to it, that group's items
// apply, otherwise the default ones. A level that is not grouped has no items at all.
TcxDataSummaryItems* TcxDataSummary::GetGroupSummaryItems(Integer ALevel) const {
  TcxGroupingFieldList* groups = FDataController->DataControllerInfo()->GroupingFieldList();
  if (ALevel < 0 || ALevel >= groups->Count()) return nullptr;
  if (TcxDataSummaryGroup* g = FSummaryGroups->FindByField(groups->GetItem(ALevel).Field)) return g->SummaryItems();
  return FDefaultGroupSummaryItems.get();
}

// Finds the collection in the pattern's summary that corresponds to one of this summary. Summary
// groups are matched by position, so the third group here answers to the third there, or to null
// if the pattern has fewer.
TcxDataSummaryItems* TcxDataSummary::GetPatternSummaryItems(TcxDataSummary* APatternSummary,
                                                            TcxDataSummaryItems* ASummaryItems) {
  if (ASummaryItems == FFooterSummaryItems.get()) return APatternSummary->FooterSummaryItems();
  if (ASummaryItems == FDefaultGroupSummaryItems.get()) return APatternSummary->DefaultGroupSummaryItems();
  for (Integer i = 0; i < FSummaryGroups->Count(); ++i)
    if (FSummaryGroups->Items(i)->SummaryItems() == ASummaryItems)
      return i < APatternSummary->SummaryGroups()->Count() ? APatternSummary->SummaryGroups()->Items(i)->SummaryItems()
                                                           : nullptr;
  return nullptr;
}

// Answers for group rows alone: a row whose level is not below the number of grouping levels is a
// record row and gives false. Both outputs are cleared first, so they are defined after every
// return. The result is also false while the group's values have not been calculated.
Boolean TcxDataSummary::GetGroupSummaryInfo(Integer ARowIndex, TcxDataSummaryItems*& ASummaryItems,
                                            Variant& ASummaryValues) {
  ASummaryItems = nullptr;
  ASummaryValues = Variant::Null();
  if (ARowIndex < 0 || ARowIndex >= FDataController->RowCount()) return false;
  TcxRowInfo info = FDataController->GetRowInfo(ARowIndex);
  TcxDataGroups* tree = FDataController->DataControllerInfo()->DataGroups();
  if (!FDataController->DataControllerInfo()->IsGrouped() || info.Level >= tree->LevelCount()) return false;
  TcxDataGroupInfo* g;
  Integer i = tree->FindByRowIndex(ARowIndex, g);
  if (i == -1) return false;
  ASummaryItems = GetGroupSummaryItems(info.Level);
  ASummaryValues = g->SummaryValues;
  return ASummaryItems && VarIsArray(ASummaryValues);
}

String TcxDataSummary::GetGroupSummaryText(Integer ARowIndex) {
  TcxDataSummaryItems* items;
  Variant values;
  if (!GetGroupSummaryInfo(ARowIndex, items, values)) return String();
  return items->GetGroupText(values);
}

// Returns the item's position in the whole collection of the level, not among the footer items,
// because the value arrays use the same index.
Integer TcxDataSummary::GetGroupFooterIndexOfItemLink(Integer ALevel, TObject* AItemLink) const {
  TcxDataSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (!items) return -1;
  for (Integer i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Position() == spFooter && items->Items(i)->ItemLink() == AItemLink) return i;
  return -1;
}

String TcxDataSummary::GetGroupFooterSummaryText(Integer ARowIndex, Integer ALevel, Integer AIndex) {
  TcxDataSummaryItems* items = GetGroupSummaryItems(ALevel);
  if (!items || AIndex < 0 || AIndex >= items->Count()) return String();
  if (!GroupOfRow(ARowIndex, ALevel)) return String();
  return items->Items(AIndex)->FormatValue(GroupSummaryDisplayValues(ARowIndex, ALevel, AIndex), true);
}

// Called when a field goes away. The links and items stay and only lose their field, which is
// written directly so that the setters do not report one change after another. A single
// recalculation follows, and only if something referred to the field.
void TcxDataSummary::RemoveItemByField(TcxCustomDataField* AField) {
  Boolean cleared = false;
  std::vector<TcxDataSummaryItems*> collections = {FFooterSummaryItems.get(), FDefaultGroupSummaryItems.get()};
  for (Integer g = 0; FSummaryGroups && g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    collections.push_back(group->SummaryItems());
    for (Integer i = 0; i < group->LinkCount(); ++i)
      if (group->Links(i)->FField == AField) {
        group->Links(i)->FField = nullptr;
        cleared = true;
      }
  }
  for (TcxDataSummaryItems* items : collections) {
    if (!items) continue;
    for (Integer i = 0; i < items->Count(); ++i)
      if (items->Items(i)->FField == AField) {
        items->Items(i)->FField = nullptr;
        cleared = true;
      }
  }
  if (cleared) Recalculate();
}

// Copies the three collections, the options and the event under one lock, so the calculation runs
// once, at the end, with everything in place. Copying onto itself is skipped because the
// collections would be assigned from themselves.
void TcxDataSummary::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDataSummary*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  FDefaultGroupSummaryItems->Assign(src->DefaultGroupSummaryItems());
  FFooterSummaryItems->Assign(src->FooterSummaryItems());
  FSummaryGroups->Assign(src->SummaryGroups());
  FOptions = src->Options();
  AssignEvents(src);
}

void TcxDataSummary::AssignEvents(TcxDataSummary* ASource) { OnAfterSummary = ASource->OnAfterSummary; }

// ---- the controller stream ----

namespace {
const char DataControllerSignature[] = "DataController1";
// The length of the text without its terminating zero, which the stream does not contain.
constexpr Integer SignatureLength = 15;

Integer CompareStreamOrder(void* A, void* B) {
  auto* fa = dynamic_cast<TcxCustomDataField*>(static_cast<TcxValueDef*>(A)->LinkObject());
  auto* fb = dynamic_cast<TcxCustomDataField*>(static_cast<TcxValueDef*>(B)->LinkObject());
  // A definition with no field sorts behind all the others, as MaxInt is larger than any field
  // index. The order of the stored definitions then depends on the fields alone.
  Integer ia = fa ? fa->Index() : MaxInt, ib = fb ? fb->Index() : MaxInt;
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// Marks the stored definitions (those of item fields) and lists them in field order.
std::vector<TcxValueDef*> MarkStoredDefs(TcxCustomDataController* AController, Boolean AProviderMode) {
  std::vector<TcxValueDef*> stored;
  TcxValueDefs* defs = AController->DataStorage()->ValueDefs();
  for (Integer i = 0; i < defs->Count(); ++i) {
    TcxValueDef* d = defs->GetItem(i);
    auto* f = dynamic_cast<TcxCustomDataField*>(d->LinkObject());
    // Internal fields, such as the one that holds the detail objects, are left out, since their
    // values have a meaning in this run of the program alone. In provider mode nothing is marked
    // and the stream carries no field values.
    Boolean keep = !AProviderMode && f && !f->IsInternal();
    d->SetStreamStored(keep);
    if (keep) stored.push_back(d);
  }
  return stored;
}

String TypeClassName(TcxValueDef* ADef) { return ADef->ValueTypeClass()->ClassName(); }
}  // namespace

// Writes the signature, the number of stored fields, the type name of each, the number of records
// and then the records. LoadFromStream reads the parts in the same order and compares the fields
// with its own, so a change here has to be made there too.
void TcxCustomDataController::SaveToStream(TStream* AStream) {
  // The filer steps over a format marker at the position; the stream itself writes none.
  TcxWriter writer(AStream);
  cxVariants::WriteCountedAnsiString(AStream, AnsiString(DataControllerSignature, SignatureLength));
  TcxDataStorage* s = FDataStorage.get();
  // Has to come before MarkStoredDefs, which takes the definitions in the order the storage holds
  // them at that moment. The order is given back at the end, also when writing fails.
  s->BeginStreaming(CompareStreamOrder);
  auto endStreaming = ScopeExit([&] { s->EndStreaming(); });
  std::vector<TcxValueDef*> stored = MarkStoredDefs(this, IsProviderMode());
  cxVariants::WriteInteger(AStream, static_cast<Integer>(stored.size()));
  for (TcxValueDef* d : stored)
    cxVariants::WriteCountedAnsiString(AStream, zqCore::WideTextToMultiByte(TypeClassName(d), 0));
  Integer n = GetRecordCount();
  cxVariants::WriteInteger(AStream, n);
  for (Integer r = 0; r < n; ++r) s->WriteData(r, AStream);
}

void TcxCustomDataController::LoadFromStream(TStream* AStream) {
  // In grid mode the records are the dataset link's window, filled by the
  // provider as in provider mode: the record count cannot be set, so a load
  // would overwrite part of the window and then run past its end.
  if (IsProviderMode() || IsGridMode()) ServicesDataError(cxSDataProviderModeError);
  // A format marker in front of the stream is consumed, as by every filer.
  TcxReader reader(AStream);
  TcxDataStorage* s = FDataStorage.get();
  auto readText = [&](Int64 limit) -> AnsiString {
    // The length is checked against what the stream holds before anything is allocated.
    Int64 left = AStream->Size() - AStream->Position();
    if (left < 4) ServicesDataError(cxSDataInvalidStreamFormat);
    Integer len = cxVariants::ReadInteger(AStream);
    // The four bytes of the length itself no longer count towards what the text may use. With 19
    // bytes left, a length of 15 fits exactly and 16 is refused.
    if (len < 0 || len > left - 4 || len > limit) ServicesDataError(cxSDataInvalidStreamFormat);
    AnsiString text(static_cast<size_t>(len), '\0');
    if (len > 0) AStream->ReadBuffer(text.data(), len);
    return text;
  };
  if (readText(SignatureLength) != AnsiString(DataControllerSignature, SignatureLength))
    ServicesDataError(cxSDataInvalidStreamFormat);
  s->BeginStreaming(CompareStreamOrder);
  auto endStreaming = ScopeExit([&] { s->EndStreaming(); });
  std::vector<TcxValueDef*> stored = MarkStoredDefs(this, false);
  if (AStream->Size() - AStream->Position() < 4) ServicesDataError(cxSDataInvalidStreamFormat);
  Integer n = cxVariants::ReadInteger(AStream);
  // The records carry no field names, so they can be read only into the same number of fields with
  // the same value types in the same order. Any difference ends the load before a record is
  // touched.
  if (n != static_cast<Integer>(stored.size())) ServicesDataError(cxSDataInvalidStreamFormat);
  for (TcxValueDef* d : stored)
    if (zqCore::MultiByteToWideText(readText(4096), 0) != TypeClassName(d))
      ServicesDataError(cxSDataInvalidStreamFormat);
  Int64 left = AStream->Size() - AStream->Position();
  if (left < 4) ServicesDataError(cxSDataInvalidStreamFormat);
  Integer count = cxVariants::ReadInteger(AStream);
  // A count the rest of the stream cannot hold is a damaged stream: it is
  // refused before the controller grows by it. A record takes at least its
  // empty flag (a record of an ANSI stream carries no marker).
  if (count < 0 || static_cast<Int64>(count) > left - 4) ServicesDataError(cxSDataInvalidStreamFormat);
  // Nothing in the controller's records has changed up to here, so a header that was refused
  // leaves the old data as it was. From this point the old records are replaced.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  ClearSelection();
  SetRecordCount(count);
  for (Integer r = 0; r < count; ++r) s->ReadData(r, AStream);
  FDataControllerInfo->Refresh();
}

// ---- master-detail ----

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem)
    : FItem(AItem), FRelationList(ARelationList) {}

// Cuts the relation's ties in turn: the pattern detail controller, the detail controllers made for
// the master's records, and the place in the list. Each step leaves the remaining objects without
// a pointer to this relation.
TcxCustomDataRelation::~TcxCustomDataRelation() {
  TcxCustomDataController* master = DataController();
  if (TcxCustomDataController* d = FDetailDataController) {
    // A pattern left behind re-reads its structure as a plain controller; while
    // either side is being torn down that would reach half-destroyed objects
    // (the pattern reports to its root, the master), so only the link goes.
    if (d->FMasterRelation == this && !d->IsDestroying() && master && !master->IsDestroying())
      d->SetMasterMode(nullptr, d->FIsPatternSave);
    FDetailDataController = nullptr;
    if (d->FMasterRelation == this) d->FMasterRelation = nullptr;
  }
  Integer index = Index();
  // The details made for single records also point to this relation. The records are looked
  // through with PeekDetailObject, which creates nothing, and the pointers are cleared while this
  // relation's index is still valid.
  if (master && master->FRelations && index != -1 && !master->IsDestroying()) {
    for (Integer r = 0; r < master->GetRecordCount(); ++r) {
      TcxDetailObject* o = FRelationList->PeekDetailObject(r);
      if (!o || index >= o->InfoObjectCount()) continue;
      if (TcxCustomDataController* d = master->GetDetailDataControllerByLinkObject(o->LinkObjects(index)))
        d->FMasterRelation = nullptr;
    }
  }
  // A relation freed by its owner leaves the list, which reports the change.
  if (index != -1) {
    FRelationList->FItems.erase(FRelationList->FItems.begin() + index);
    FRelationList->Changed(nullptr);
  }
}

TcxCustomDataController* TcxCustomDataRelation::DataController() const { return FRelationList->DataController(); }
Integer TcxCustomDataRelation::Index() const { return FRelationList->IndexOf(this); }

Boolean TcxDetailObject::IsEmpty() const { return LinkObjectCount() == 0; }

Integer TcxDetailObject::LinkObjectCount() const {
  Integer n = 0;
  for (auto& i : FInfoObjects)
    if (i && i->LinkObject) ++n;
  return n;
}

// Creates what is asked for: the array grows to the index and an empty entry is made. LinkObjects
// below is the counterpart that only looks. A negative index gives null.
TcxDetailInfoObject* TcxDetailObject::InfoObjects(Integer AIndex) {
  if (AIndex < 0) return nullptr;
  if (AIndex >= InfoObjectCount()) FInfoObjects.resize(AIndex + 1);
  if (!FInfoObjects[AIndex]) FInfoObjects[AIndex] = std::make_unique<TcxDetailInfoObject>();
  return FInfoObjects[AIndex].get();
}

TObject* TcxDetailObject::LinkObjects(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= InfoObjectCount() || !FInfoObjects[AIndex]) return nullptr;
  return FInfoObjects[AIndex]->LinkObject.get();
}

// The detail object becomes the owner of the link and frees the one it held before. The index must
// not be negative, since InfoObjects has no entry to return for it.
void TcxDetailObject::SetLinkObject(Integer AIndex, TObject* AValue) { InfoObjects(AIndex)->LinkObject.reset(AValue); }

// An index of -1 clears the entries of all relations. The result tells whether there was anything
// to clear, and ClearDetailLinkObject reports a change on that basis.
Boolean TcxDetailObject::ClearInfoObject(Integer AIndex) {
  if (AIndex == -1) {
    Boolean any = false;
    for (auto& i : FInfoObjects)
      if (i) {
        i.reset();
        any = true;
      }
    return any;
  }
  if (AIndex < 0 || AIndex >= InfoObjectCount() || !FInfoObjects[AIndex]) return false;
  FInfoObjects[AIndex].reset();
  return true;
}

// Grows the array when relations were added and does not shrink it, so entries at higher indexes
// survive until they are cleared.
void TcxDetailObject::SetInfoCount(Integer ACount) {
  if (InfoObjectCount() < ACount) FInfoObjects.resize(ACount);
}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  // With this flag set, the relations deleted below take themselves off the list without Changed
  // doing any work. Each destructor erases its own entry, which is what brings the loop to its
  // end.
  FDestroying = true;
  for (Integer r = 0; FDataField && r < FDataController->GetRecordCount(); ++r)
    if (TcxDetailObject* o = PeekDetailObject(r)) DetachDetails(o);
  while (!FItems.empty()) delete FItems.back();
  // The hidden field is given back unless the whole controller is being destroyed. The member is
  // cleared before the delete, so nothing reached from the field's destructor finds a field that
  // is half gone.
  if (FDataField && !FDataController->FDestroying) {
    TcxCustomDataField* f = FDataField;
    FDataField = nullptr;
    delete f;
  }
}

Integer TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  auto it = std::find(FItems.begin(), FItems.end(), ARelation);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// The list, not the relation's constructor, registers a new relation: while
// the base constructor runs a descendant's part does not exist yet, and the
// change report reaches the master, which binds that part's key fields.
TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* AItem) {
  TcxCustomDataRelation* rel = FDataController->GetRelationClass()(this, AItem);
  FItems.push_back(rel);
  Changed(rel);
  return rel;
}

// The relation's destructor takes it off the list and reports the change. An unknown item gives
// null, and deleting null does nothing.
void TcxCustomDataRelationList::RemoveByItem(TObject* AItem) {
  TcxCustomDataRelation* rel = FindByItem(AItem);
  delete rel;
}

// The lock counts: Clear raises it from 1 to 2 and lowers it to 1 again, so neither the clearing
// nor the additions are reported one by one. The EndUpdate here brings it to 0 and sends one
// report.
void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* ASource) {
  BeginUpdate();
  Clear();
  for (TcxCustomDataRelation* r : ASource->FItems) Add(r->Item())->Assign(r);
  EndUpdate();
}

void TcxCustomDataRelationList::EndUpdate() {
  if (--FLockCount == 0) Changed(nullptr);
}

void TcxCustomDataRelationList::Clear() {
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

// The new index refers to the list after the removal. Moving A in A, B, C from 0 to 2 leaves B, C
// and inserts at 2, which gives B, C, A. A new index outside the list is pulled to its nearest
// end, while a wrong old index throws.
void TcxCustomDataRelationList::Move(Integer AIndex, Integer ANewIndex) {
  TcxCustomDataRelation* rel = FItems.at(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  FItems.insert(FItems.begin() + std::clamp(ANewIndex, 0, Count()), rel);
  Changed(nullptr);
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (TcxCustomDataRelation* r : FItems)
    if (r->Item() == AItem) return r;
  return nullptr;
}

// Asks the pattern, as that is where the relations have their detail controllers set. A list whose
// relations have no detail controller counts as empty.
Boolean TcxCustomDataRelationList::IsEmpty() {
  TcxCustomDataController* pattern = FDataController->GetPatternDataController();
  if (!pattern || !pattern->FRelations) return true;
  for (TcxCustomDataRelation* r : pattern->FRelations->FItems)
    if (r->DetailDataController()) return false;
  return true;
}

// Clears the way up from the details to their relation without freeing them. It is called before
// the objects or the relations go, so a detail left alive does not hold a pointer to something
// deleted.
void TcxCustomDataRelationList::DetachDetails(TcxDetailObject* AObject) {
  for (Integer i = 0; i < AObject->InfoObjectCount(); ++i)
    if (TcxCustomDataController* d = FDataController->GetDetailDataControllerByLinkObject(AObject->LinkObjects(i)))
      d->FMasterRelation = nullptr;
}

// Keeps the hidden field that stores the detail objects in step with the list. With no relations
// left the field is removed, the first relation creates it, and any other change throws away the
// details made so far. One update of the controller surrounds it all.
void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* ARelation) {
  if (FLockCount > 0 || FDestroying) return;
  TcxCustomDataController* c = FDataController;
  c->BeginUpdate();
  auto endUpdate = ScopeExit([&] { c->EndUpdate(); });
  if (FItems.empty()) {
    if (FDataField) {
      for (Integer r = 0; r < c->GetRecordCount(); ++r)
        if (TcxDetailObject* o = PeekDetailObject(r)) DetachDetails(o);
      TcxCustomDataField* f = FDataField;
      FDataField = nullptr;
      delete f;
    }
  } else if (FDataField) {
    // The link objects are stored by relation index, so after an addition, removal or move they
    // could belong to the wrong relation. They are cleared and made again when they are asked for.
    c->ClearDetails();
  } else {
    FDataField = c->AddInternalField();
    FDataField->SetValueTypeClass(TcxObjectValueType::Class());
  }
  c->RelationsChanged(ARelation);
}

// The field may be removed from outside, as part of the controller's fields. The pointer is
// dropped here, and the relations hear of it for the fields they use.
void TcxCustomDataRelationList::FieldRemoved(TcxCustomDataField* AField) {
  if (AField == FDataField) FDataField = nullptr;
  for (TcxCustomDataRelation* r : FItems) r->FieldRemoved(AField);
}

// Looks up a record's detail object and creates nothing, so it suits loops over all records. The
// storage holds an integer handle in the hidden field, and the handle leads to the object. No
// field, no value or an index out of range gives null.
TcxDetailObject* TcxCustomDataRelationList::PeekDetailObject(Integer ARecordIndex) {
  if (!FDataField || !FDataField->ValueDef() || ARecordIndex < 0 || ARecordIndex >= FDataController->GetRecordCount())
    return nullptr;
  Variant v = FDataController->DataStorage()->GetValue(ARecordIndex, FDataField->ValueDef());
  if (VarIsNull(v)) return nullptr;
  return dynamic_cast<TcxDetailObject*>(cxDataStorage::GetObjectByHandle(v.AsInteger()));
}

// Like PeekDetailObject, but makes the object when the record has none yet and brings it into line
// with the present relations. Without relations a leftover object is detached and its value set to
// null.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  if (!FDataField || ARecordIndex < 0) return nullptr;
  TcxDetailObject* o = PeekDetailObject(ARecordIndex);
  if (FItems.empty()) {
    if (o) {
      DetachDetails(o);
      FDataController->DataStorage()->SetValue(ARecordIndex, FDataField->ValueDef(), Variant::Null());
    }
    return nullptr;
  }
  if (!o) {
    o = new TcxDetailObject;
    o->SetActiveRelationIndex(FDataController->GetDefaultActiveRelationIndex());
    FDataController->DataStorage()->SetValue(ARecordIndex, FDataField->ValueDef(),
                                             Variant(cxDataStorage::AddObjectHandle(o)));
  }
  o->SetInfoCount(Count());
  // The active relation may have been removed or may have no detail controller. It is first pulled
  // into range and then moved to the first relation that has one. With three relations of which
  // only the last has a detail, an active index of 0 becomes 2. If none has one, the index in
  // range stays.
  Integer active = std::clamp(o->ActiveRelationIndex(), 0, Count() - 1);
  if (!FItems[active]->DetailDataController())
    for (Integer i = 0; i < Count(); ++i)
      if (FItems[i]->DetailDataController()) {
        active = i;
        break;
      }
  o->SetActiveRelationIndex(active);
  return o;
}

Boolean TcxCustomDataRelationList::IsDetailObjectExist(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* o = PeekDetailObject(ARecordIndex);
  if (!o) return false;
  return ARelationIndex == -1 ? !o->IsEmpty() : o->LinkObjects(ARelationIndex) != nullptr;
}

// Detaches the detail controllers before their link objects are freed, so a controller going down
// with its link no longer reaches this relation. An index of -1 stands for all the relations of
// the record.
Boolean TcxCustomDataRelationList::ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* o = PeekDetailObject(ARecordIndex);
  if (!o) return false;
  if (ARelationIndex == -1)
    DetachDetails(o);
  else if (auto* d = FDataController->GetDetailDataControllerByLinkObject(o->LinkObjects(ARelationIndex)))
    d->FMasterRelation = nullptr;
  return o->ClearInfoObject(ARelationIndex);
}

TcxCustomDataRelationList* TcxCustomDataController::Relations() {
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

// Cuts the details of one record loose from their relations; the detail object itself stays in the
// storage.
void TcxCustomDataController::DetachDetailsOfRecord(Integer ARecordIndex) {
  if (!FRelations) return;
  if (TcxDetailObject* o = FRelations->PeekDetailObject(ARecordIndex)) FRelations->DetachDetails(o);
}

// Returns the link object of a record's relation and has it made on first use. Making it runs code
// of the view that can change the records, so the result is checked before it is stored. There are
// two attempts, and the second one is marked as a repetition.
TObject* TcxCustomDataController::GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  for (Integer attempt = 0; attempt < 2; ++attempt) {
    TcxDetailObject* o = Relations()->GetDetailObject(ARecordIndex);
    if (!o || ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return nullptr;
    if (TObject* link = o->LinkObjects(ARelationIndex)) return link;
    // A request that comes in while a link is being made gets null instead of starting another one
    // inside it. The flag is set on the pattern too, as the new detail takes its structure from
    // there.
    if (FCreatingLinkObject) return nullptr;
    TcxCustomDataController* pattern = GetPatternDataController();
    FCreatingLinkObject = true;
    if (pattern && pattern != this) pattern->FCreatingLinkObject = true;
    FRecreatingLinkObject = attempt > 0;
    TObject* link = nullptr;
    {
      auto undo = ScopeExit([&] {
        FCreatingLinkObject = FRecreatingLinkObject = false;
        if (pattern && pattern != this) pattern->FCreatingLinkObject = false;
        FCreatingDataController = nullptr;
      });
      link = CreateDetailLinkObject(FRelations->Items(ARelationIndex), ARecordIndex);
    }
    // The view may have dropped the record, or its details, while making the
    // link: this one belongs to nothing. A record still there is tried again
    // with its new detail object; a record gone has nothing to show.
    if (ARecordIndex >= GetRecordCount()) {
      delete link;
      return nullptr;
    }
    // The pointer is compared, not the content: a different object means the record's details were
    // dropped and made anew meanwhile. On the second attempt the loop then ends and the result is
    // null.
    if (FRelations->PeekDetailObject(ARecordIndex) != o) {
      delete link;
      continue;
    }
    if (link) {
      o->SetLinkObject(ARelationIndex, link);
      return link;
    }
  }
  return nullptr;
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(Integer ARecordIndex,
                                                                          Integer ARelationIndex) {
  return GetDetailDataControllerByLinkObject(GetDetailLinkObject(ARecordIndex, ARelationIndex));
}

Boolean TcxCustomDataController::IsDetailDataControllerExist(Integer ARecordIndex, Integer ARelationIndex) {
  return FRelations && FRelations->IsDetailObjectExist(ARecordIndex, ARelationIndex);
}

Integer TcxCustomDataController::GetDetailActiveRelationIndex(Integer ARecordIndex) {
  if (!FRelations || FRelations->Count() == 0) return -1;
  TcxDetailObject* o = FRelations->GetDetailObject(ARecordIndex);
  return o ? o->ActiveRelationIndex() : -1;
}

// The detail object is fetched again after CheckBrowseMode, since finishing an edit can change the
// records and their details.
void TcxCustomDataController::ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex) {
  if (GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
  CheckBrowseMode();
  if (TcxDetailObject* o = Relations()->GetDetailObject(ARecordIndex)) {
    o->SetActiveRelationIndex(ARelationIndex);
    AddChanges({dccDetail});
  }
}

Boolean TcxCustomDataController::GetDetailExpanding(Integer ARecordIndex) {
  TcxDetailObject* o = FRelations ? FRelations->PeekDetailObject(ARecordIndex) : nullptr;
  return o && o->Expanded();
}

Boolean TcxCustomDataController::DoCanChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded) {
  // Allowed unless a handler objects, so a controller with no handlers lets every row expand and
  // collapse.
  Boolean allow = true;
  if (AExpanded)
    DoDetailExpanding(ARecordIndex, allow);
  else
    DoDetailCollapsing(ARecordIndex, allow);
  return allow;
}

void TcxCustomDataController::DoDetailExpanding(Integer ARecordIndex, Boolean& AAllow) {
  if (OnDetailExpanding) OnDetailExpanding(this, ARecordIndex, AAllow);
}

void TcxCustomDataController::DoDetailExpanded(Integer ARecordIndex) {
  if (OnDetailExpanded) OnDetailExpanded(this, ARecordIndex);
}

void TcxCustomDataController::DoDetailCollapsing(Integer ARecordIndex, Boolean& AAllow) {
  if (OnDetailCollapsing) OnDetailCollapsing(this, ARecordIndex, AAllow);
}

void TcxCustomDataController::DoDetailCollapsed(Integer ARecordIndex) {
  if (OnDetailCollapsed) OnDetailCollapsed(this, ARecordIndex);
}

// Expands or collapses the detail of one record. The result is true when the record is in the
// wanted state afterwards, including when it was there already, and false when the record or its
// detail object is missing or a handler refused. The flag is up for the whole call and is lowered
// on every return.
Boolean TcxCustomDataController::ChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded) {
  if (GetDetailExpanding(ARecordIndex) == AExpanded) return true;
  FIsDetailExpanding = true;
  struct TReset {
    Boolean& Flag;
    ~TReset() { Flag = false; }
  } reset{FIsDetailExpanding};
  CheckBrowseMode();
  // The range is checked after CheckBrowseMode, because ending an edit may take the record away.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  TcxDetailObject* o = FRelations ? FRelations->GetDetailObject(ARecordIndex) : nullptr;
  if (!o) return false;
  if (!DoCanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  o->SetExpanded(AExpanded);
  TcxCustomDataController* master = GetMasterDataController();
  // While the master is in an update of its own, this controller adds no change notice for the
  // expansion; the events below are fired all the same.
  if (!master || master->LockCount() == 0) AddChanges({dccDetail});
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

// Collapses all the records, and frees their details as well where the controller is set to do so.
// The object is fetched after the clearing, as the expanded flag belongs to it and not to the
// cleared entries.
void TcxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  if (!FRelations || FRelations->Count() == 0) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  for (Integer r = 0; r < GetRecordCount(); ++r) {
    if (ClearsDetailsOnCollapse()) FRelations->ClearDetailObject(r, -1);
    if (TcxDetailObject* o = FRelations->GetDetailObject(r)) o->SetExpanded(false);
  }
  // Added directly to the pending set, as the open update delivers it when it ends.
  FChanges += dccDetail;
}

void TcxCustomDataController::ClearDetails() {
  if (!FRelations) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  for (Integer r = 0; r < GetRecordCount(); ++r) FRelations->ClearDetailObject(r, -1);
}

void TcxCustomDataController::ClearDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  if (FRelations && FRelations->ClearDetailObject(ARecordIndex, ARelationIndex)) AddChanges({dccDetail});
}

// Tells whether a record has detail rows without building the detail for it. If the detail
// controller exists, its record count answers. Otherwise the provider is asked.
Boolean TcxCustomDataController::GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  if (IsDetailDataControllerExist(ARecordIndex, ARelationIndex))
    if (TcxCustomDataController* d = GetDetailDataController(ARecordIndex, ARelationIndex))
      return d->GetRecordCount() > 0;
  if (!IsProviderMode() && !FProvider->IsActive()) return false;
  TcxDetailObject* o = Relations()->GetDetailObject(ARecordIndex);
  if (!o) return true;
  // A relation that does not exist has no details to ask for.
  if (ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return false;
  TcxDetailInfoObject* info = o->InfoObjects(ARelationIndex);
  // The provider is asked once for each record and relation, and the answer is kept, as the
  // question may come with every repaint. ResetHasChildrenFlag withdraws the answers.
  if (!info->HasChildrenAssigned) {
    info->HasChildren = FProvider->GetSourceDetailHasChildren(ARecordIndex, ARelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

// Withdraws the stored answers of GetDetailHasChildren for all records. The view is refreshed only
// if at least one had been given, since otherwise nothing on screen depends on them.
void TcxCustomDataController::ResetHasChildrenFlag() {
  if (!FRelations || FRelations->Count() == 0) return;
  Boolean any = false;
  for (Integer r = 0; r < GetRecordCount(); ++r)
    if (TcxDetailObject* o = FRelations->GetDetailObject(r))
      for (Integer i = 0; i < o->InfoObjectCount(); ++i) {
        TcxDetailInfoObject* info = o->InfoObjects(i);
        if (info->HasChildrenAssigned) any = true;
        info->HasChildrenAssigned = false;
      }
  if (any) FDataControllerInfo->RefreshView();
}

// The existence check comes first, because fetching the controller would otherwise create a detail
// just to check its focus.
void TcxCustomDataController::FocusDetails(Integer ARecordIndex) {
  Integer active = GetDetailActiveRelationIndex(ARecordIndex);
  if (active != -1 && IsDetailDataControllerExist(ARecordIndex, active))
    if (TcxCustomDataController* d = GetDetailDataController(ARecordIndex, active)) d->CheckFocusedRow();
}

// Calls AProc for each live detail controller made from one relation, under whatever master record
// it stands. A null relation leaves the chain empty and the root itself is passed.
void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* AMasterRelation,
                                            const TcxDataControllerEachDetailProc& AProc) {
  std::vector<Integer> chain;
  // Collects the relation indexes from the root down. For relation 0 of a detail that itself hangs
  // on the root's relation 1, the chain is 1, 0. The walk takes one index at each level and calls
  // AProc when both are used up.
  for (TcxCustomDataRelation* r = AMasterRelation; r; r = r->DataController()->FMasterRelation)
    chain.insert(chain.begin(), r->Index());
  std::function<void(TcxCustomDataController*, size_t)> walk = [&](TcxCustomDataController* ctrl, size_t level) {
    if (level == chain.size()) {
      AProc(ctrl);
      return;
    }
    TcxCustomDataController* creating = ctrl->FCreatingDataController;
    for (Integer r = 0; r < ctrl->GetRecordCount(); ++r) {
      // A detail still being made for this record is not stored yet, but is one of them.
      Boolean isCreating = creating && creating->FMasterRecordIndex == r && creating->FMasterRelation &&
                           creating->FMasterRelation->Index() == chain[level];
      TcxCustomDataController* d = nullptr;
      if (ctrl->IsDetailDataControllerExist(r, chain[level]))
        d = ctrl->GetDetailDataController(r, chain[level]);
      else if (isCreating)
        d = creating;
      if (d) walk(d, level + 1);
    }
  };
  walk(GetRootDataController(), 0);
}

// The controller that owns the relation for this item drops all its details. Any other passes the
// request on to the details it already has, so the search goes down without creating new ones.
void TcxCustomDataController::ResetRelationByItem(TObject* AItem) {
  if (!FRelations) return;
  if (FRelations->FindByItem(AItem)) {
    ClearDetails();
    return;
  }
  for (Integer r = 0; r < GetRecordCount(); ++r)
    for (Integer i = 0; i < FRelations->Count(); ++i)
      if (FRelations->IsDetailObjectExist(r, i))
        if (TcxCustomDataController* d = GetDetailDataController(r, i)) d->ResetRelationByItem(AItem);
}

// For a pattern, the change concerns the details built from it, and these hang under the root's
// records. The root is asked to drop them, to be built again from the new structure. For other
// controllers the data is marked as changed.
void TcxCustomDataController::RelationsChanged(TcxCustomDataRelation*) {
  if (IsDestroying()) return;
  if (DetailMode() == dcdmPattern && FMasterRelation) {
    GetRootDataController()->ResetRelationByItem(FMasterRelation->Item());
    return;
  }
  FChanges += dccData;
}

// Runs when the new record is already in place. The details behind it have moved up by one with
// their records: after an insertion at 2, the detail now found at record 3 still says 2 and is
// raised to 3. Records without a detail controller are passed over, so none is created.
void TcxCustomDataController::UpdateDetailsOnInsert(Integer ARecordIndex) {
  if (!FRelations) return;
  for (Integer r = ARecordIndex + 1; r < GetRecordCount(); ++r)
    for (Integer i = 0; i < FRelations->Count(); ++i)
      if (FRelations->IsDetailObjectExist(r, i))
        if (TcxCustomDataController* d = GetDetailDataController(r, i)) ++d->FMasterRecordIndex;
}

// Runs when the record is already gone, so the loop starts at its index. After record 2 is
// deleted, the former record 3 stands there and its detail's index drops from 3 to 2. The editing
// index is corrected in any case, with or without relations.
void TcxCustomDataController::UpdateDetailsOnDelete(Integer ARecordIndex) {
  if (ARecordIndex < 0) return;
  CheckEditingRecordIndex(ARecordIndex);
  if (!FRelations) return;
  for (Integer r = ARecordIndex; r < GetRecordCount(); ++r)
    for (Integer i = 0; i < FRelations->Count(); ++i)
      if (FRelations->IsDetailObjectExist(r, i))
        if (TcxCustomDataController* d = GetDetailDataController(r, i)) --d->FMasterRecordIndex;
}

void TcxCustomDataController::CheckDetailsBrowseMode() {
  if (!FRelations) return;
  for (Integer r = 0; r < GetRecordCount(); ++r)
    for (Integer i = 0; i < FRelations->Count(); ++i)
      if (FRelations->IsDetailObjectExist(r, i))
        if (TcxCustomDataController* d = GetDetailDataController(r, i)) d->CheckBrowseMode();
}

// Hangs this controller under a relation. A record index of -1 makes it the relation's pattern;
// any other index makes it the detail of that record. The old ties are undone before the new
// relation is stored, and the structure is rebuilt at the end.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex) {
  if (!AMasterRelation && !FMasterRelation && AMasterRecordIndex == -1 && FMasterRecordIndex == -1) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  if (FMasterRelation) {
    // A pattern that leaves takes itself out of its old relation. A record's detail has no such
    // entry, but it took its data source from the pattern and gives that up.
    if (FMasterRelation->FDetailDataController == this && AMasterRecordIndex == -1)
      FMasterRelation->FDetailDataController = nullptr;
    else
      SetCustomDataSource(nullptr);
    TcxCustomDataController* master = FMasterRelation->DataController();
    if (master->FCreatingDataController == this) master->FCreatingDataController = nullptr;
    // Details of this controller were made under the old master.
    if (FRelations) FRelations->Changed(nullptr);
  }
  FMasterRelation = AMasterRelation;
  if (AMasterRelation && AMasterRecordIndex == -1) {
    AMasterRelation->FDetailDataController = this;
    // The master's details were made from the former pattern.
    AMasterRelation->RelationList()->Changed(AMasterRelation);
  }
  if (AMasterRelation && AMasterRecordIndex != -1) {
    TcxCustomDataController* pattern = GetPatternDataController();
    if (pattern && pattern != this) SetCustomDataSource(pattern->CustomDataSource());
    // The detail is not stored in the record yet. This pointer lets ForEachDetail reach it
    // meanwhile, and GetDetailLinkObject clears it when the link is finished.
    AMasterRelation->DataController()->FCreatingDataController = this;
  }
  FMasterRecordIndex = AMasterRecordIndex;
  StructureChanged();
}

void TcxCustomDataController::SetMasterMode(TcxCustomDataRelation* AMasterRelation, Boolean AIsPattern) {
  // The relation and the pattern flag both change the structure. The full update joins them, so no
  // rebuild sees the one without the other.
  BeginFullUpdate();
  auto endFullUpdate = ScopeExit([&] { EndFullUpdate(); });
  SetMasterRelation(AMasterRelation, -1);
  SetIsPattern(AIsPattern);
}

void TcxCustomDataController::SetIsPattern(Boolean AValue) {
  if (AValue && FDataChangeRefCount > 0 && IsDetailMode()) throw EzqException(u"!");
  FIsPatternSave = AValue;
  ApplyPatternWish();
}

void TcxCustomDataController::ApplyPatternWish() {
  // FIsPatternSave is what was asked for and FIsPattern what is in force. While the reference
  // count is above zero the pattern acts as an ordinary controller. If a pattern was asked for,
  // the first reference turns it off and tells the provider, a second one changes nothing, and the
  // removal of the last turns it on again.
  Boolean effective = FDataChangeRefCount > 0 ? false : FIsPatternSave;
  if (effective == FIsPattern) return;
  FIsPattern = effective;
  if (!IsDestroying()) ProviderChanged();
}

void TcxCustomDataController::AddDataChangeRefCount() {
  ++FDataChangeRefCount;
  ApplyPatternWish();
}

void TcxCustomDataController::RemoveDataChangeRefCount() {
  // A removal without a matching addition does not take the count below zero, so the next addition
  // still counts.
  if (FDataChangeRefCount > 0) --FDataChangeRefCount;
  ApplyPatternWish();
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* c = this;
  while (c->FMasterRelation) c = c->FMasterRelation->DataController();
  return c;
}

// Looks for the controller from which this detail takes its structure. The search goes depth first
// from the root through the relations and their pattern controllers, until one is found for the
// same item. A controller without a master is its own pattern, and the result is null if the item
// is found nowhere.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  TObject* item = FMasterRelation->Item();
  std::function<TcxCustomDataController*(TcxCustomDataController*)> find =
      [&](TcxCustomDataController* c) -> TcxCustomDataController* {
    if (!c->FRelations) return nullptr;
    for (TcxCustomDataRelation* r : c->FRelations->FItems) {
      if (r->Item() == item && r->DetailDataController()) return r->DetailDataController();
      if (r->DetailDataController() && r->DetailDataController() != c)
        if (TcxCustomDataController* found = find(r->DetailDataController())) return found;
    }
    return nullptr;
  };
  return find(GetRootDataController());
}

// The detail's data changed, so what its master remembers about having children may be outdated.
// While the master is inserting or editing, the answers are left as they are.
void TcxCustomDataController::ResetMasterHasChildren() {
  if (!IsProviderMode() && !FProvider->IsActive()) return;
  TcxCustomDataController* master = GetMasterDataController();
  if (!master) return;
  TcxDataControllerEditState s = master->EditState();
  if (!s.Contains(dceInsert) && !s.Contains(dceEdit)) master->ResetHasChildrenFlag();
}

Boolean TcxCustomDataController::CanSaveKeys() { return IsProviderMode() && FProvider->HasRecordIds(); }

// Builds the value that identifies a record across a reload: the record ID when there are no key
// fields, the plain value for one field, and an array for several, such as 10 and 3 for an order
// and its line. Save and Restore both use it, so the two sides can be compared.
Variant TcxCustomDataController::GetKeyFieldsValues(Integer ARecordIndex,
                                                    const std::vector<TcxCustomDataField*>& AFields) {
  if (AFields.empty()) return GetRecordId(ARecordIndex);
  if (AFields.size() == 1) return GetInternalValue(ARecordIndex, AFields[0]);
  Variant v = VarArrayCreate({0, static_cast<Integer>(AFields.size()) - 1}, varVariant);
  for (size_t i = 0; i < AFields.size(); ++i)
    VarArrayPut(v, GetInternalValue(ARecordIndex, AFields[i]), {static_cast<Integer>(i)});
  return v;
}

// Calls may be nested. The outermost one opens a full update and saves; the others only count. The
// update stays open until the matching RestoreKeys, so the two have to be called in pairs.
void TcxCustomDataController::SaveKeys() {
  if (FSaveObjectLockCount++ > 0) return;
  BeginFullUpdate();
  FSaveObject = std::make_unique<TcxSaveObject>();
  FSaveObject->Save(this);
}

void TcxCustomDataController::RestoreKeys() {
  if (FSaveObjectLockCount == 0 || --FSaveObjectLockCount > 0) return;
  // The saved state is moved out of the member before it is applied, so a new SaveKeys made during
  // the restoring does not meet it. The full update opened by SaveKeys ends after the restoring,
  // even if that fails.
  std::unique_ptr<TcxSaveObject> saved = std::move(FSaveObject);
  auto endFullUpdate = ScopeExit([&] { EndFullUpdate(); });
  if (saved) saved->Restore(this);
}

TcxSaveObject::~TcxSaveObject() = default;

// Records by key which rows are expanded, which is focused and which are selected, because record
// indexes do not survive a reload. Restore finds the rows again by the same keys. Nothing is
// recorded while a link is being made or when the controller cannot provide keys.
void TcxSaveObject::Save(TcxCustomDataController* C) {
  FDetailKeys.clear();
  FSelectedKeys.clear();
  if (C->FCreatingLinkObject || C->IsDestroying() || !C->CanSaveKeys()) return;
  std::vector<TcxCustomDataField*> keyFields;
  C->GetKeyFields(keyFields);
  for (Integer r = 0; r < C->GetRecordCount(); ++r) {
    if (!C->GetDetailExpanding(r)) continue;
    TDetailKey key;
    key.Key = C->GetKeyFieldsValues(r, keyFields);
    key.ActiveRelationIndex = C->GetDetailActiveRelationIndex(r);
    // Details that exist are saved with their own expanded rows, focus and selection, level by
    // level. The existence check keeps the saving from creating any, and details of another class
    // are not entered.
    if (key.ActiveRelationIndex != -1 && C->IsDetailDataControllerExist(r, key.ActiveRelationIndex)) {
      TcxCustomDataController* d = C->GetDetailDataController(r, key.ActiveRelationIndex);
      if (d && d->ClassType() == C->ClassType()) {
        key.SubDetail = std::make_unique<TcxSaveObject>();
        key.SubDetail->Save(d);
      }
    }
    FDetailKeys.push_back(std::move(key));
  }
  FHasFocusedKey = C->FocusedRecordIndex() >= 0;
  if (FHasFocusedKey) FFocusedKey = C->GetKeyFieldsValues(C->FocusedRecordIndex(), keyFields);
  TcxDataSelection* sel = C->DataControllerInfo()->Selection();
  for (Integer i = 0; i < sel->Count(); ++i) {
    const TcxDataSelectionInfo& s = sel->Items(i);
    if (s.Level == -1 || s.RecordIndex < 0 || s.RecordIndex >= C->GetRecordCount()) continue;
    // The position in the selection is stored next to the key, as Restore writes the new record
    // index back into that same entry. Entries of level -1 get no key here, and Restore leaves
    // them in place.
    FSelectedKeys.push_back({C->GetKeyFieldsValues(s.RecordIndex, keyFields), i});
  }
  // The groups too, by value, while the records still match the group tree:
  // the reload that follows reads the records that are left.
  TcxDataExpandingInfoStates groupStates;
  if (C->Options().Contains(dcoSaveExpanding)) groupStates += eisExpanded;
  if (sel->Count() > 0) groupStates += eisSelected;
  C->DataControllerInfo()->SaveExpanding(groupStates);
  // Sorted by key, and stable, so that records with equal keys stay in the order in which they
  // were met.
  std::stable_sort(FDetailKeys.begin(), FDetailKeys.end(), [](const TDetailKey& a, const TDetailKey& b) {
    return cxVariants::CompareVariants(a.Key, b.Key) < 0;
  });
}

// Applies the saved state to the records as they are after the reload. Keys whose record no longer
// exists are passed over. If the controller cannot provide keys now, it is told instead that all
// its records changed.
void TcxSaveObject::Restore(TcxCustomDataController* C) {
  if (C->FCreatingLinkObject) return;
  if (!C->CanSaveKeys()) {
    C->RecordsChanged(-1);
    return;
  }
  std::vector<TcxCustomDataField*> keyFields;
  C->GetKeyFields(keyFields);
  // The keys of all records are read once and then compared in memory, rather than reading them
  // again for each saved row. When two records share a key, the first one is taken.
  std::vector<Variant> keys(C->GetRecordCount());
  for (Integer r = 0; r < C->GetRecordCount(); ++r) keys[r] = C->GetKeyFieldsValues(r, keyFields);
  auto findRecord = [&](const Variant& key) {
    for (Integer r = 0; r < static_cast<Integer>(keys.size()); ++r)
      if (cxVariants::AreValuesEqual(keys[r], key)) return r;
    return -1;
  };
  for (TDetailKey& key : FDetailKeys) {
    Integer r = findRecord(key.Key);
    if (r == -1) continue;
    C->ChangeDetailExpanding(r, true);
    if (key.ActiveRelationIndex != -1) C->ChangeDetailActiveRelationIndex(r, key.ActiveRelationIndex);
    // A handler may have refused the expansion, or another relation may have become active. The
    // saved inner state is applied only if the detail it was taken from is showing again.
    if (key.SubDetail && C->GetDetailExpanding(r) && C->GetDetailActiveRelationIndex(r) == key.ActiveRelationIndex) {
      TcxCustomDataController* d = C->GetDetailDataController(r, key.ActiveRelationIndex);
      if (d && d->ClassType() == C->ClassType()) key.SubDetail->Restore(d);
    }
  }
  // A provider that follows its source takes the focus from the source.
  if (FHasFocusedKey && !(C->Provider()->IsActive() && C->Provider()->IsSyncMode())) {
    Integer r = findRecord(FFocusedKey);
    if (r != -1 && r != C->FocusedRecordIndex()) C->SetFocusedRecordIndex(r);
  }
  TcxDataSelection* sel = C->DataControllerInfo()->Selection();
  if (sel->Count() == 0) return;
  // Marks the selection entries that found their record again. This counts on the entries still
  // standing at the positions they had when they were saved.
  std::vector<Byte> restored(sel->Count(), 0);
  for (const TSelectedKey& key : FSelectedKeys) {
    Integer r = findRecord(key.Key);
    if (r == -1 || key.SelectedIndex >= sel->Count()) continue;
    sel->Items(key.SelectedIndex).RecordIndex = r;
    restored[key.SelectedIndex] = 1;
  }
  // Entries whose record was not found would select whatever record now has the old index, so they
  // are removed. The loop runs from the end to keep the remaining positions valid: with entries 0,
  // 1 and 2 and only 1 missing, just that one goes.
  for (Integer i = sel->Count() - 1; i >= 0; --i)
    if (sel->Items(i).Level != -1 && !restored[i]) sel->DeleteItem(i);
  C->DataControllerInfo()->ExpandingChanged();
}
