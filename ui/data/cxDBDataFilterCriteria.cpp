// The dataset-bound controller's filter: in memory, or handed to the dataset.

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataPropFields.h"
#include "ui/data/cxDBFilter.h"

// Filters the controller's records in memory, or leaves the work to the dataset or to an
// OnBeforeChange handler. Each change ends in DoChanged, which first finishes a pending edit, then
// calls the handler, then sets the dataset's own filter if that is asked for, and last lets the
// base react. IsFiltering decides whether the in-memory filter still applies, so it has to agree
// with what DoChanged hands over. The setters call Changed only for a new value, and the methods
// that set several values hold one update around them.
QV_CLASS_IMPL(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
namespace cxDBDataFilterCriteriaProps {
const TPropInfo DBDataFilterCriteriaProps[] = {
    QV_PROP_BOOL(TcxDBDataFilterCriteria, AutoDataSetFilter, false),
    QV_PROP_STR(TcxDBDataFilterCriteria, DateTimeFormat),
    QV_PROP_BOOL(TcxDBDataFilterCriteria, IgnoreOrigin, true),
    CX_PROP_BOOL_FIELD(TcxDBDataFilterCriteria, SupportedLike, true),
    CX_PROP_BOOL_FIELD(TcxDBDataFilterCriteria, TranslateBetween, false),
    CX_PROP_BOOL_FIELD(TcxDBDataFilterCriteria, TranslateIn, false),
    CX_PROP_BOOL_FIELD(TcxDBDataFilterCriteria, TranslateLike, false),
    CX_PROP_EVENT_FIELD(TcxDBDataFilterCriteria, OnBeforeChange),
    CX_PROP_EVENT_FIELD(TcxDBDataFilterCriteria, OnFormatFilterTextValue),
};
}  // namespace cxDBDataFilterCriteriaProps
QV_CLASS_IMPL_PUBLISHED(TcxDBDataFilterCriteria, TcxDataFilterCriteria,
                        cxDBDataFilterCriteriaProps::DBDataFilterCriteriaProps)

TcxDBDataController* TcxDBDataFilterCriteriaItem::DBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

TcxDBDataField* TcxDBDataFilterCriteriaItem::DBField() const { return dynamic_cast<TcxDBDataField*>(Field()); }

TcxFilterOperatorClass TcxDBDataFilterCriteriaItem::GetOperatorClass() {
  TcxFilterOperatorClass result = TcxDataFilterCriteriaItem::GetOperatorClass();
  TcxDBDataController* c = DBDataController();
  TDataSet* d = c ? c->DataSet() : nullptr;
  // The adapter found for the dataset may replace the operator class that the base chose; without
  // an adapter the base's choice stands.
  if (TcxDBFilterOperatorAdapter* adapter = cxDBFilter::FindFilterOperatorAdapter(d))
    adapter->PrepareOperatorClass(this, d, result);
  return result;
}

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

TcxDBDataController* TcxDBDataFilterCriteria::DBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

TcxFilterCriteriaItemClass TcxDBDataFilterCriteria::CriteriaItemClass() {
  return [](TcxFilterCriteriaItemList* AOwner) -> TcxFilterCriteriaItem* {
    return new TcxDBDataFilterCriteriaItem(AOwner);
  };
}

void TcxDBDataFilterCriteria::FormatValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) {
  TcxDataFilterCriteria::FormatValueText(AItem, AValue, AText);
  // The handler runs after the base, so it receives the finished text and may rewrite it.
  if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, AValue, AText);
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(Boolean AValue) {
  if (FAutoDataSetFilter == AValue) return;
  FAutoDataSetFilter = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(Boolean AValue) {
  if (FIgnoreOrigin == AValue) return;
  FIgnoreOrigin = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  auto* src = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  if (!src) {
    TcxDataFilterCriteria::Assign(Source, AIgnoreItemNames);
    return;
  }
  // The setters below each call Changed; the open update gathers them and the base's assignment
  // into one reaction.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxDataFilterCriteria::Assign(Source, AIgnoreItemNames);
  SetAutoDataSetFilter(src->AutoDataSetFilter());
  SetIgnoreOrigin(src->IgnoreOrigin());
}

void TcxDBDataFilterCriteria::AssignEvents(TcxFilterCriteria* ASource) {
  TcxDataFilterCriteria::AssignEvents(ASource);
  if (auto* src = dynamic_cast<TcxDBDataFilterCriteria*>(ASource)) {
    OnBeforeChange = src->OnBeforeChange;
    OnFormatFilterTextValue = src->OnFormatFilterTextValue;
  }
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxDataFilterCriteria::RestoreDefaults();
  SetAutoDataSetFilter(false);
  SetIgnoreOrigin(true);
}

// Smart refresh overrules the property: the records are then filtered in memory although
// AutoDataSetFilter stays set.
Boolean TcxDBDataFilterCriteria::IsAutoDataSetFilter() {
  TcxDBDataController* c = DBDataController();
  return FAutoDataSetFilter && !(c && c->IsSmartRefresh());
}

// A handler or the dataset that does the filtering switches the in-memory filter off, so the same
// criteria are not applied a second time.
Boolean TcxDBDataFilterCriteria::IsFiltering() {
  return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !IsAutoDataSetFilter();
}

void TcxDBDataFilterCriteria::DoChanged() {
  TcxDBDataController* c = DBDataController();
  if (!c || !c->Filters() || c->Filters()->Contains(this)) return;
  Boolean destroying = c->IsDestroying();
  TDataSet* d = c->DataSet();
  if (!destroying) {
    if (d && (d->State() == dsEdit || d->State() == dsInsert || d->State() == dsSetKey)) {
      // Ending the edit may post the record and fail. The filter is then switched off and the
      // exception goes on to the caller.
      auto deactivate = ScopeFail([&] { SetActive(false); });
      c->CheckBrowseMode();
    }
    // Also without a dataset: the handler may filter a source of its own.
    if (OnBeforeChange && !c->IsLoading()) OnBeforeChange(this, d, FilterText());
    if (d && IsAutoDataSetFilter()) {
      String text = FilterText();
      TFilterOptions options;
      if (Options().Contains(fcoCaseInsensitive)) options += foCaseInsensitive;
      // An active filter with an empty text leaves the dataset unfiltered.
      Boolean filtered = Active() && !text.empty();
      // The dataset is touched only when the text, the options or the state differ, because
      // setting them makes it read its records again. With the controls disabled, the three
      // settings reach the views as one change.
      if (d->Filter() != text || d->FilterOptions() != options || d->Filtered() != filtered) {
        d->DisableControls();
        auto enable = ScopeExit([&] { d->EnableControls(); });
        d->SetFilter(text);
        d->SetFilterOptions(options);
        d->SetFiltered(filtered);
      }
    }
  }
  // The base reacts after the dataset has its new filter, so that whatever it reads from there is
  // already restricted.
  TcxDataFilterCriteria::DoChanged();
  if (!destroying && c->Provider()->IsSyncMode()) c->CheckFocusedRow();
}
