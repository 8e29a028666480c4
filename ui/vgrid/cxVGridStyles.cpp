// The grid's and the rows' styles.

#include "ui/vgrid/cxVGridStyles.h"

#include "core/TypInfo.h"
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
};
}  // namespace

QV_CLASS_IMPL(TcxvgCustomRowStyles, TcxStyles)
QV_CLASS_IMPL_PUBLISHED(TcxCategoryRowStyles, TcxvgCustomRowStyles, CategoryRowStylesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditorRowStyles, TcxCategoryRowStyles, EditorRowStylesProps)
QV_CLASS_IMPL_PUBLISHED(TcxVerticalGridStyles, TcxCustomControlStyles, GridStylesProps)

TcxCustomRow* TcxvgCustomRowStyles::Row() const {
  return dynamic_cast<TcxCustomRow*>(const_cast<TcxvgCustomRowStyles*>(this)->GetOwner());
}

void TcxvgCustomRowStyles::StyleIndexChanged(Integer) {
  if (TcxCustomRow* row = Row()) row->NotifyRowChanged(false);
}

void TcxCategoryRowStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCategoryRowStyles*>(Source)) SetHeader(src->Header());
  TcxvgCustomRowStyles::Assign(Source);
}

void TcxEditorRowStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxEditorRowStyles*>(Source)) SetContent(src->Content());
  TcxCategoryRowStyles::Assign(Source);
}

void TcxVerticalGridStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxVerticalGridStyles*>(Source)) {
    for (Integer i = vgs_Category; i <= vgs_IncSearch; ++i) SetValue(i, src->GetValue(i));
    FOnGetCategoryStyle = src->FOnGetCategoryStyle;
    FOnGetHeaderStyle = src->FOnGetHeaderStyle;
    FOnGetContentStyle = src->FOnGetContentStyle;
  }
  TcxCustomControlStyles::Assign(Source);
}
