#pragma once
// Default editors by data type: repository items registered per (data type,
// version), plus default items for types without an entry. Descendants say
// what a data type number means.

#include <vector>

#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxClasses.h"

struct TcxEditRegisteredRepositoryItemsData {
  Integer DataType;
  Integer Version;
  TcxEditRepositoryItem* RepositoryItem;  // not owned
};
using TcxEditRegisteredRepositoryItemsDataArray = std::vector<TcxEditRegisteredRepositoryItemsData>;

class TcxEditRegisteredRepositoryItems : public TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
  QV_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
 public:
  explicit TcxEditRegisteredRepositoryItems(TPersistent* AOwner = nullptr);
  // Stops listening to every registered item.
  ~TcxEditRegisteredRepositoryItems() override;

  // The item of the highest version of ADataType, else the default item.
  virtual TcxEditRepositoryItem* GetItem(Integer ADataType);
  // The default item of the lowest version; nil when none.
  virtual TcxEditRepositoryItem* GetDefaultItem();
  // An existing (type, version) pair keeps its first item.
  virtual void RegisterItem(Integer ADataType, Integer AVersion, TcxEditRepositoryItem* ARepositoryItem);
  virtual void RegisterDefaultItem(Integer AVersion, TcxEditRepositoryItem* ARepositoryItem);
  // Absent pairs are ignored.
  virtual void UnregisterItem(Integer ADataType, Integer AVersion);
  virtual void UnregisterDefaultItem(Integer AVersion);

  Integer GetItemCount() const { return static_cast<Integer>(FItems.size()); }
  Integer GetDefaultItemCount() const { return static_cast<Integer>(FDefaultItems.size()); }
  bool Destroying() const { return FDestroying; }

 protected:
  virtual void HandleItemRemoved(TcxEditRepositoryItem* Sender);
  virtual void HandleItemPropertiesChanged(TcxEditRepositoryItem* Sender);
  virtual Integer InsertEntry(TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer ADataType,
                              TcxEditRepositoryItem* ARepositoryItem, Integer AVersion);
  // A notification point for descendants.
  virtual void NotifyChanged() {}
  // Whether any entry, default or per type, names AItem; descendants with
  // entries of their own add theirs, so the item is listened to while any holds it.
  virtual bool Contains(TcxEditRepositoryItem* AItem) const;

 private:
  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* Sender) override { HandleItemRemoved(Sender); }
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override { HandleItemPropertiesChanged(Sender); }

  void DeleteEntryAt(TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer AIndex);
  static bool SearchEntry(const TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer ADataType, Integer& AIndex,
                          bool AMaxVersion, Integer AVersion);
  static Integer LocateEntry(const TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer ADataType,
                             Integer AVersion);
  static Integer LocateMaxVersion(const TcxEditRegisteredRepositoryItemsDataArray& AArray, Integer ADataType);
  void RemoveAllEntries();
  void RemoveEntriesOf(TcxEditRegisteredRepositoryItemsDataArray& AArray, TcxEditRepositoryItem* AItem);

  bool FDestroying = false;
  TcxEditRegisteredRepositoryItemsDataArray FDefaultItems;
  TcxEditRegisteredRepositoryItemsDataArray FItems;
};
