#pragma once
// Repository items, one per editor kind: each owns a properties object of
// its editor's kind that editors, grid items and bar items share by naming
// the item. Registered by class name so form data can create them.

#include "ui/editors/cxEdit.h"

class TcxTextEditProperties;
class TcxButtonEditProperties;
class TcxMaskEditProperties;
class TcxComboBoxProperties;
class TcxPopupEditProperties;

// The typed Properties of every item: the item's own object, seen as its kind.
#define CX_REPOSITORY_ITEM(ItemClass, PropertiesClass)                                                    \
  class ItemClass : public TcxEditRepositoryItem {                                                        \
    QV_CLASS(ItemClass, TcxEditRepositoryItem)                                                            \
   public:                                                                                                \
    using TcxEditRepositoryItem::TcxEditRepositoryItem;                                                   \
    TClass GetEditPropertiesClass() override;                                                             \
    PropertiesClass* Properties();                                                                        \
    void SetProperties(PropertiesClass* Value);                                                           \
  };

CX_REPOSITORY_ITEM(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryPopupItem, TcxPopupEditProperties)

#undef CX_REPOSITORY_ITEM

namespace cxEditRepositoryItems {
// Enters the unit (after the editor units it names) in the runtime's unit
// order; its initialization makes the item classes known by name.
void RegisterUnit();
}  // namespace cxEditRepositoryItems

// ---- the BLOB editor's and the image combo box's items ----

class TcxBlobEditProperties;
class TcxImageComboBoxProperties;

class TcxEditRepositoryBlobItem : public TcxEditRepositoryItem {
  QV_CLASS(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override;
  TcxBlobEditProperties* Properties();
  void SetProperties(TcxBlobEditProperties* Value);
};

// A freed image list leaves the item's Images and LargeImages.
class TcxEditRepositoryImageComboBoxItem : public TcxEditRepositoryItem {
  QV_CLASS(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override;
  TcxImageComboBoxProperties* Properties();
  void SetProperties(TcxImageComboBoxProperties* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

namespace cxEditRepositoryItems {
// The two items' units and their registration by name.
void RegisterBlobAndImageComboItems();
}  // namespace cxEditRepositoryItems
