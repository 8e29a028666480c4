#pragma once
// Filters bound to datasets: the adapter that writes Null conditions in SQL
// form (IS NULL, IS NOT NULL) for query datasets, and the unit's adapter list.

#include "ui/data/cxDB.h"
#include "ui/data/cxFilter.h"

class TDataSet;

class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  QV_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
 public:
  // Called after the ordinary operator choice: a Null or Not-Null operator
  // of a dataset whose class name holds "Query" becomes its SQL form.
  virtual void PrepareOperatorClass(TObject* ASender, TDataSet* ADataSet, TcxFilterOperatorClass& AOperatorClass);
};

class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
  QV_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
 public:
  using TcxFilterNullOperator::TcxFilterNullOperator;
  static TcxFilterOperator* Create(TcxFilterCriteriaItem* ACriteriaItem) {
    return new TcxFilterSQLNullOperator(ACriteriaItem);
  }
  String FilterText() override;
};

class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
  QV_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
 public:
  using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
  static TcxFilterOperator* Create(TcxFilterCriteriaItem* ACriteriaItem) {
    return new TcxFilterSQLNotNullOperator(ACriteriaItem);
  }
  String FilterText() override;
};

namespace cxDBFilter {
// The unit's list, with the adapter for TDataSet; nil before start-up and after shut-down.
TcxDBAdapterList* FilterOperatorAdapters();
// The adapter for the dataset's class; nil for no dataset.
TcxDBFilterOperatorAdapter* FindFilterOperatorAdapter(TDataSet* ADataSet);
void RegisterUnit();
}  // namespace cxDBFilter
