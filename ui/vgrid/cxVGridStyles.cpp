// The grid's and the rows' styles.

#include "ui/vgrid/cxVGridStyles.h"

#include "core/TypInfo.h"
#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridRows.h"

namespace {
constexpr TPropInfo CategoryRowStylesProps[] = {
    QV_PROP_CLASS(TcxCategoryRowStyles, Header, TcxStyle),
};
constexpr TPropInfo EditorRowStylesProps[] = {
    QV_PROP_CLASS(TcxEditorRowStyles, Header, TcxStyle),
    QV_PROP_CLASS(TcxEditorRowStyles, Content, TcxStyle),
};
constexpr TPropInfo GridStylesProps[] = {
    QV_PROP_CLASS(TcxVerticalGridStyles, Content, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, Background, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, Inactive, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, Selection, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, Category, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, Header, TcxStyle),
    QV_PROP_CLASS(TcxVerticalGridStyles, IncSearch, TcxStyle),
    QV_PROP_EVENT(TcxVerticalGridStyles, OnGetCategoryStyle),
    QV_PROP_EVENT(TcxVerticalGridStyles, OnGetHeaderStyle),
    // The grid's own content event takes the place of the editing control's.
    QV_PROP_EVENT(TcxVerticalGridStyles, OnGetContentStyle),
};
}  // namespace

QV_CLASS_IMPL(TcxvgCustomRowStyles, TcxStyles)
QV_CLASS_IMPL_PUBLISHED(TcxCategoryRowStyles, TcxvgCustomRowStyles, CategoryRowStylesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRowStyles, TcxCategoryRowStyles, EditorRowStylesProps)
QV_CLASS_IMPL_PUBLISHED(TcxVerticalGridStyles, TcxCustomControlStyles, GridStylesProps)

TcxCustomRow* TcxvgCustomRowStyles::Row() const {
  // The const_cast is there to reach the owner from a const method. The result is null when the
  // owner is not a row, and callers must allow for that.
  return dynamic_cast<TcxCustomRow*>(const_cast<TcxvgCustomRowStyles*>(this)->GetOwner());
}

void TcxvgCustomRowStyles::StyleIndexChanged(Integer) {
  if (TcxCustomRow* row = Row()) row->NotifyRowChanged(false);
}

// Copies only the style this class adds and leaves the rest to the base, which receives Source
// whatever its type.
void TcxCategoryRowStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCategoryRowStyles*>(Source)) SetHeader(src->Header());
  TcxvgCustomRowStyles::Assign(Source);
}

void TcxEditorRowStyles::Assign(TPersistent* Source) {
  // A source that is only a category's styles fails this cast, so the content style stays as it is
  // while the header is still copied by the base method.
  if (auto* src = dynamic_cast<TcxEditorRowStyles*>(Source)) SetContent(src->Content());
  TcxCategoryRowStyles::Assign(Source);
}

void TcxVerticalGridStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxVerticalGridStyles*>(Source)) {
    // Covers indexes 4 to 6, the styles this class adds; the lower ones are left to the inherited
    // Assign. The three events are not copied here.
    for (Integer i = vgs_Category; i <= vgs_IncSearch; ++i) SetValue(i, src->GetValue(i));
  }
  TcxCustomControlStyles::Assign(Source);
}

TcxCustomVerticalGrid* TcxVerticalGridStyles::VerticalGrid() const {
  return dynamic_cast<TcxCustomVerticalGrid*>(Control());
}

// The style starts as null, so an unassigned event, or a handler that does not set it, reads as no
// answer and leaves the choice to the other candidates.
TcxStyle* TcxVerticalGridStyles::AskItemStyle(const TcxvgOnGetItemStyleEvent& AEvent, TcxCustomRow* ARow) {
  TcxStyle* style = nullptr;
  if (AEvent) AEvent(VerticalGrid(), ARow, style);
  return style;
}

namespace {
TcxStyle* RowStyle(TcxCustomRow* ARow, Integer AIndex) {
  // A missing row or a row without a styles object gives null, which lets callers put the result
  // straight into a candidate list.
  TcxvgCustomRowStyles* styles = ARow ? ARow->StylesObject() : nullptr;
  return styles ? dynamic_cast<TcxStyle*>(styles->GetValue(AIndex)) : nullptr;
}
}  // namespace

TcxViewParams TcxVerticalGridStyles::GetCategoryParams(TcxCustomRow* ARow) {
  TcxViewParams params;
  // The candidates run from the most specific to the most general: the event's answer, the row's
  // own style, then the grid's. The row goes along as the data argument.
  cxInplaceContainer::CombineViewParams(
      this, vgs_Category, ARow, params,
      {AskItemStyle(FOnGetCategoryStyle, ARow), RowStyle(ARow, TcxCategoryRowStyles::vgrs_Header), Category()});
  return params;
}

TcxViewParams TcxVerticalGridStyles::GetHeaderParams(TcxCustomRow* ARow) {
  TcxViewParams params;
  // The row's header style has the same index for category and editor rows, so this lookup serves
  // both kinds.
  cxInplaceContainer::CombineViewParams(
      this, vgs_Header, ARow, params,
      {AskItemStyle(FOnGetHeaderStyle, ARow), RowStyle(ARow, TcxCategoryRowStyles::vgrs_Header), Header()});
  return params;
}

TcxViewParams TcxVerticalGridStyles::GetContentParams(TcxCustomEditorRowProperties* AEditProp, bool AFocused,
                                                      Integer ARecordIndex) {
  TcxStyle* eventStyle = nullptr;
  // This event is asked per cell, with the edit properties, focus and record index, so it cannot
  // go through AskItemStyle, which passes only a row.
  if (FOnGetContentStyle) FOnGetContentStyle(VerticalGrid(), AEditProp, AFocused, ARecordIndex, eventStyle);
  TcxCustomRow* row = AEditProp ? AEditProp->Row() : nullptr;
  // Content needs the focus as well as the row, so both travel together. The structure lives on
  // the stack and is valid only during the call below.
  TcxvgContentStyleData data{row, AFocused};
  TcxViewParams params;
  cxInplaceContainer::CombineViewParams(this, ecs_Content, &data, params,
                                        {eventStyle, RowStyle(row, TcxEditorRowStyles::vgrs_Content), Content()});
  return params;
}

TcxViewParams TcxVerticalGridStyles::GetIncSearchParams() {
  TcxViewParams params;
  // Neither an event nor a row style takes part here; the parameters come from the grid's style
  // alone.
  GetViewParams(vgs_IncSearch, nullptr, nullptr, params);
  return params;
}

TcxViewParams TcxVerticalGridStyles::GetSelectedHeaderParams(TcxCustomRow* ARow) {
  TcxViewParams params;
  // The selection's look is the starting point and the event's style is merged into it. The row's
  // own header style is not consulted, unlike in GetHeaderParams.
  GetSelectionParams(params);
  TcxStyle* style = AskItemStyle(FOnGetHeaderStyle, ARow);
  // A style already being destroyed is skipped, since its values can no longer be relied on.
  if (style && !style->ComponentState().Contains(csDestroying))
    cxStyles::MergeStyleValues(style, TcxStyleValues(), params);
  return params;
}

void TcxVerticalGridStyles::FillDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) {
  // The grid is asked for defaults only once its sub-objects exist. Before that, or without a
  // vertical grid as control, the inherited defaults are used.
  if (TcxCustomVerticalGrid* grid = VerticalGrid(); grid && grid->SubClassesCreated())
    grid->GetDefaultViewParams(Index, AData, AParams);
  else
    TcxCustomControlStyles::FillDefaultViewParams(Index, AData, AParams);
}
