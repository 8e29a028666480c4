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
// The editor controls' kinds.
class TcxImageProperties;
class TcxCalcEditProperties;
class TcxDateEditProperties;
class TcxCurrencyEditProperties;
class TcxSpinEditProperties;
class TcxMemoProperties;
class TcxCheckBoxProperties;
class TcxTimeEditProperties;
class TcxMRUEditProperties;
class TcxHyperLinkEditProperties;
class TcxRadioGroupProperties;
class TcxBlobEditProperties;

// The typed Properties of every item: the item's own object, seen as its kind.
#define CX_REPOSITORY_ITEM(ItemClass, PropertiesClass)  \
  class ItemClass : public TcxEditRepositoryItem {      \
    QV_CLASS(ItemClass, TcxEditRepositoryItem)          \
   public:                                              \
    using TcxEditRepositoryItem::TcxEditRepositoryItem; \
    TClass GetEditPropertiesClass() override;           \
    PropertiesClass* Properties();                      \
    void SetProperties(PropertiesClass* Value);         \
  };

CX_REPOSITORY_ITEM(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryPopupItem, TcxPopupEditProperties)

// The editor controls' items.
CX_REPOSITORY_ITEM(TcxEditRepositoryImageItem, TcxImageProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryCalcItem, TcxCalcEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryDateItem, TcxDateEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositorySpinItem, TcxSpinEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryMemoItem, TcxMemoProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryTimeItem, TcxTimeEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryMRUItem, TcxMRUEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryRadioGroupItem, TcxRadioGroupProperties)
CX_REPOSITORY_ITEM(TcxEditRepositoryBlobItem, TcxBlobEditProperties)

#undef CX_REPOSITORY_ITEM

class TcxImageComboBoxProperties;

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
// Enters the unit (after the editor units it names) in the runtime's unit
// order; its initialization makes the item classes known by name. Then the
// default editors' unit: at start-up it fills the table of default editors
// by value type (GetDefaultEditDataRepositoryItems) with items of the global
// edit repository, and at shut-down empties and frees it again.
void RegisterUnit();
}  // namespace cxEditRepositoryItems
