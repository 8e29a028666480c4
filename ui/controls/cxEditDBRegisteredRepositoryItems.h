#pragma once
// Default editors of dataset fields: data-bound columns that name no editor
// get the item registered for their field's type, the currency item for a
// currency-flagged number and the lookup item for a lookup field.

#include "ui/editors/cxEditRegisteredRepositoryItems.h"

class TField;

class TcxEditDBRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  QV_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
 public:
  explicit TcxEditDBRegisteredRepositoryItems(TPersistent* AOwner = nullptr);
  ~TcxEditDBRegisteredRepositoryItems() override;

  // Data types are the dataset's field types.
  using TcxEditRegisteredRepositoryItems::GetItem;
  TcxEditRepositoryItem* GetItemByField(TField* AField);
  TcxEditRepositoryItem* GetCurrencyItem();
  TcxEditRepositoryItem* GetLookupItem();
  void RegisterCurrencyItem(Integer AVersion, TcxEditRepositoryItem* ARepositoryItem);
  void UnregisterCurrencyItem(Integer AVersion);
  void RegisterLookupItem(Integer AVersion, TcxEditRepositoryItem* ARepositoryItem);
  void UnregisterLookupItem(Integer AVersion);

 protected:
  void HandleItemRemoved(TcxEditRepositoryItem* Sender) override;
  bool Contains(TcxEditRepositoryItem* AItem) const override;

 private:
  void RemoveExtraEntries(TcxEditRegisteredRepositoryItemsDataArray& AArray, TcxEditRepositoryItem* AItem);
  void DeleteExtraEntry(TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer AIndex);
  TcxEditRegisteredRepositoryItemsDataArray FCurrencyItems;
  TcxEditRegisteredRepositoryItemsDataArray FLookupItems;
};

namespace cxEditDBRegisteredRepositoryItems {
// The process-wide registry, made on first use and freed at shut-down.
TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems();
// Enters the unit: at start-up, through the units loader, the default items
// for the field types are made in the global edit repository; at shut-down
// they are unregistered and the registry freed.
void RegisterUnit();
}  // namespace cxEditDBRegisteredRepositoryItems
