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
  RegisterBlobAndImageComboItems();
}

}  // namespace cxEditRepositoryItems

// ---- the BLOB editor's and the image combo box's items ----

#include "framework/ImgList.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxImageComboBox.h"

namespace {
constexpr TPropInfo RepositoryBlobItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryBlobItem, Properties, TcxBlobEditProperties),
};
constexpr TPropInfo RepositoryImageComboBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryImageComboBoxItem, Properties, TcxImageComboBoxProperties),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryBlobItem, TcxEditRepositoryItem, RepositoryBlobItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem, RepositoryImageComboBoxItemProps)

CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryBlobItem, TcxBlobEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryImageComboBoxItem, TcxImageComboBoxProperties)

void TcxEditRepositoryImageComboBoxItem::Notification(TComponent* AComponent, TOperation Operation) {
  TcxEditRepositoryItem::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (TcxImageComboBoxProperties* properties = Properties()) properties->ImageListFreed(AComponent);
}

namespace cxEditRepositoryItems {

void RegisterBlobAndImageComboItems() {
  cxBlobEdit::RegisterUnit();
  cxImageComboBox::RegisterUnit();
  ::RegisterUnit(
      u"cxEditRepositoryItemsBlobImageCombo",
      [] {
        RegisterClasses({TcxEditRepositoryBlobItem::StaticClass(), TcxEditRepositoryImageComboBoxItem::StaticClass()});
      },
      {});
}

}  // namespace cxEditRepositoryItems
