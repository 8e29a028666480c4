#pragma once
// A dataset whose records live in memory: made from its field definitions
// by CreateDataSet, kept while it is closed. It evaluates no filter text
// (Filtered with a Filter raises); OnFilterRecord filters it.

#include "framework/DB.h"

class TMemoryDataSet : public TDataSet {
  QV_CLASS(TMemoryDataSet, TDataSet)
 public:
  explicit TMemoryDataSet(TComponent* AOwner);
  ~TMemoryDataSet() override;

  // Drops every record and opens the dataset on the field definitions (made
  // from the persistent data fields when there are none).
  void CreateDataSet();
  // Drops every record, open or not.
  void EmptyDataSet();
  void SetFieldDefs(TFieldDefs* Value) { FieldDefs()->Assign(Value); }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void ApplyFilterText() override;

 private:
  std::vector<std::unique_ptr<TRecord>> FKept;
};
