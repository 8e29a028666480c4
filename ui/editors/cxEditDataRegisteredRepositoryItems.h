#pragma once
// Default editors by value type of the data controller, for grid items
// without editor properties of their own.

#include "ui/editors/cxEditRegisteredRepositoryItems.h"

class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  QV_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
 public:
  using TcxEditRegisteredRepositoryItems::GetItem;
  using TcxEditRegisteredRepositoryItems::RegisterItem;
  using TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems;
  using TcxEditRegisteredRepositoryItems::UnregisterItem;

  TcxEditRepositoryItem* GetItem(TcxValueTypeClass AValueTypeClass);
  void RegisterItem(TcxValueTypeClass AValueTypeClass, Integer AVersion, TcxEditRepositoryItem* ARepositoryItem);
  void UnregisterItem(TcxValueTypeClass AValueTypeClass, Integer AVersion);

  // The Integer key of a value-type class: a handle, never the address
  // (0 for nil). Stable for the life of the process.
  static Integer DataTypeOf(TcxValueTypeClass AValueTypeClass);
};

// The process-wide registry, created on first use.
TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems();
// Frees it at shut-down; a later use makes a new, empty one.
void FreeDefaultEditDataRepositoryItems();
