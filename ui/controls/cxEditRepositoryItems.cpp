// Repository items of the editor kinds and their registration by name.

#include "ui/controls/cxEditRepositoryItems.h"

#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxTextEdit.h"

#define CX_REPOSITORY_ITEM_IMPL(ItemClass, PropertiesClass)                                          \
  TClass ItemClass::GetEditPropertiesClass() { return PropertiesClass::StaticClass(); }               \
  PropertiesClass* ItemClass::Properties() {                                                          \
    return static_cast<PropertiesClass*>(TcxEditRepositoryItem::Properties());                        \
  }                                                                                                   \
  void ItemClass::SetProperties(PropertiesClass* Value) { TcxEditRepositoryItem::SetProperties(Value); }

namespace {
constexpr TPropInfo TextItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryTextItem, Properties, TcxTextEditProperties),
};
constexpr TPropInfo ButtonItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryButtonItem, Properties, TcxButtonEditProperties),
};
constexpr TPropInfo MaskItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryMaskItem, Properties, TcxMaskEditProperties),
};
constexpr TPropInfo ComboBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryComboBoxItem, Properties, TcxComboBoxProperties),
};
constexpr TPropInfo PopupItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryPopupItem, Properties, TcxPopupEditProperties),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem, TextItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryButtonItem, TcxEditRepositoryItem, ButtonItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem, MaskItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem, ComboBoxItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem, PopupItemProps)

CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryPopupItem, TcxPopupEditProperties)

namespace cxEditRepositoryItems {

namespace {

// The base class too, so that a stream naming only it still reads.
void RegisterItems() {
  RegisterClasses({TcxEditRepositoryItem::StaticClass(), TcxEditRepositoryTextItem::StaticClass(),
                   TcxEditRepositoryButtonItem::StaticClass(), TcxEditRepositoryMaskItem::StaticClass(),
                   TcxEditRepositoryComboBoxItem::StaticClass(), TcxEditRepositoryPopupItem::StaticClass()});
}

}  // namespace

void RegisterUnit() {
  cxDropDownEdit::RegisterUnit();
  // Classes stay known to the end: streams may still be read while units go.
  ::RegisterUnit(u"cxEditRepositoryItems", &RegisterItems, {});
}

}  // namespace cxEditRepositoryItems
