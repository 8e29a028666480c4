/*
 * Moves the record list between the open dataset and FKept: closing releases the records into
 * FKept and the next open hands them back, so they outlast the open state. CreateDataSet first
 * empties that store and, when there are no field definitions, derives them from the data fields.
 * Opening raises while there is no definition.
 */
#include "framework/MemoryDataSet.h"

#include "core/TypInfo.h"

TMemoryDataSet::TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemoryDataSet::~TMemoryDataSet() = default;

void TMemoryDataSet::CreateDataSet() {
  CheckInactive();
  if (FieldDefs()->Count() == 0) {
    for (Integer i = 0; i < Fields()->Count(); ++i) {
      TField* f = Fields()->Fields(i);
      // Other field kinds get no definition; if there are only those, the check below raises.
      if (f->FieldKind() != fkData) continue;
      FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
  }
  if (FieldDefs()->Count() == 0) DatabaseError(u"Cannot create a dataset without fields");
  FKept.clear();
  Open();
}

void TMemoryDataSet::EmptyDataSet() {
  FKept.clear();
  if (!Active()) return;
  CheckBrowseMode();
  ClearRecords();
  Refresh();
}

void TMemoryDataSet::InternalOpen() {
  if (FieldDefs()->Count() == 0) DatabaseError(u"Cannot open a dataset without field definitions");
  RestoreRecords(std::move(FKept));
  // The move leaves the vector's content unspecified, so it is emptied explicitly.
  FKept.clear();
}

void TMemoryDataSet::InternalClose() { FKept = ReleaseRecords(); }

void TMemoryDataSet::ApplyFilterText() { DatabaseError(u"Filter text is not supported: filter with OnFilterRecord"); }

namespace {
const TPropInfo MemoryDataSetProps[] = {
    QV_PROP_BOOL(TMemoryDataSet, Active, false),
    QV_PROP_CLASS(TMemoryDataSet, FieldDefs, TFieldDefs),
    QV_PROP_STR(TMemoryDataSet, Filter),
    QV_PROP_BOOL(TMemoryDataSet, Filtered, false),
    QV_PROP_SET(TMemoryDataSet, FilterOptions, &DBFilterOptionInfo, 0),
    QV_DATASET_EVENT_PROPS(TMemoryDataSet),
};
const bool MemoryDataSetRegistered = (RegisterClass(TMemoryDataSet::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TMemoryDataSet, TDataSet, MemoryDataSetProps)
