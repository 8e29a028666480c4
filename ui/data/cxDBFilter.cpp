/*
 * Gives null tests on query datasets their SQL wording. The unit's start-up fills a list with one
 * adapter registered for TDataSet; a caller finds it by dataset class and passes its chosen
 * operator class through PrepareOperatorClass, which may swap it for one whose text is IS or IS
 * NOT.
 */
#include "ui/data/cxDBFilter.h"

#include <memory>

#include "core/Strings.h"
#include "core/Units.h"
#include "framework/DB.h"
#include "ui/data/cxFilterConsts.h"

QV_CLASS_IMPL(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
QV_CLASS_IMPL(TcxFilterSQLNullOperator, TcxFilterNullOperator)
QV_CLASS_IMPL(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)

namespace {
std::unique_ptr<TcxDBAdapterList> gFilterOperatorAdapters;
}  // namespace

void TcxDBFilterOperatorAdapter::PrepareOperatorClass(TObject*, TDataSet* ADataSet,
                                                      TcxFilterOperatorClass& AOperatorClass) {
  // The name is upper-cased first, so the match ignores case.
  if (!AOperatorClass || !ADataSet || AnsiUpperCase(ADataSet->ClassName()).find(u"QUERY") == String::npos) return;
  // Class references of operators are factories: a probe tells the family.
  const std::unique_ptr<TcxFilterOperator> probe(AOperatorClass(nullptr));
  // The probe is built without a criteria item, so operator constructors must accept null. The SQL
  // classes derive from the ordinary ones and pass the same tests, so a repeated call changes
  // nothing.
  if (probe->Is<TcxFilterNotNullOperator>())
    AOperatorClass = &TcxFilterSQLNotNullOperator::Create;
  else if (probe->Is<TcxFilterNullOperator>())
    AOperatorClass = &TcxFilterSQLNullOperator::Create;
}

String TcxFilterSQLNullOperator::FilterText() { return u"IS"; }
String TcxFilterSQLNotNullOperator::FilterText() { return u"IS NOT"; }

namespace cxDBFilter {

TcxDBAdapterList* FilterOperatorAdapters() { return gFilterOperatorAdapters.get(); }

TcxDBFilterOperatorAdapter* FindFilterOperatorAdapter(TDataSet* ADataSet) {
  if (!ADataSet || !gFilterOperatorAdapters) return nullptr;
  Integer index = -1;
  if (!gFilterOperatorAdapters->FindAdapter(ADataSet->ClassType(), index)) return nullptr;
  // The cast is unchecked: whatever is registered in this list must derive from
  // TcxDBFilterOperatorAdapter.
  return static_cast<TcxDBFilterOperatorAdapter*>(gFilterOperatorAdapters->GetItem(index));
}

void RegisterUnit() {
  cxFilterConsts::RegisterUnit();
  ::RegisterUnit(
      u"cxDBFilter",
      [] {
        gFilterOperatorAdapters = std::make_unique<TcxDBAdapterList>();
        gFilterOperatorAdapters->RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
      },
      [] { gFilterOperatorAdapters.reset(); });
}

}  // namespace cxDBFilter
