/*
 * Gives each value-type class an Integer key, so that the inherited registry, which works with
 * Integer keys, can hold editor items by value type. The class overloads of GetItem, RegisterItem
 * and UnregisterItem turn the class into a key through DataTypeOf and pass it to the Integer
 * overloads. The process-wide registry is built on demand and can be freed and built again. The
 * keys live in function statics of DataTypeOf, so a rebuilt registry sees the same keys.
 */
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/HandleTable.h"

QV_CLASS_IMPL(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)

namespace {

struct TValueTypeKey {
  TcxValueTypeClass Class;
};

}  // namespace

Integer TcxEditDataRegisteredRepositoryItems::DataTypeOf(TcxValueTypeClass AValueTypeClass) {
  if (!AValueTypeClass) return 0;
  // Value-type classes are never freed, so their handles stay valid.
  static std::mutex Lock;
  static THandleTable<TValueTypeKey> Table;
  static std::unordered_map<TcxValueTypeClass, Integer> Keys;
  // Search and insertion share one lock, so two threads that ask for the same new class cannot
  // each add a handle for it.
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Keys.find(AValueTypeClass);
  if (It != Keys.end()) return It->second;
  const auto Key = static_cast<Integer>(Table.Add(std::make_unique<TValueTypeKey>(TValueTypeKey{AValueTypeClass})));
  Keys.emplace(AValueTypeClass, Key);
  return Key;
}

TcxEditRepositoryItem* TcxEditDataRegisteredRepositoryItems::GetItem(TcxValueTypeClass AValueTypeClass) {
  return GetItem(DataTypeOf(AValueTypeClass));
}

void TcxEditDataRegisteredRepositoryItems::RegisterItem(TcxValueTypeClass AValueTypeClass, Integer AVersion,
                                                        TcxEditRepositoryItem* ARepositoryItem) {
  RegisterItem(DataTypeOf(AValueTypeClass), AVersion, ARepositoryItem);
}

void TcxEditDataRegisteredRepositoryItems::UnregisterItem(TcxValueTypeClass AValueTypeClass, Integer AVersion) {
  UnregisterItem(DataTypeOf(AValueTypeClass), AVersion);
}

namespace {
std::unique_ptr<TcxEditDataRegisteredRepositoryItems>& DefaultEditDataRepositoryItemsInstance() {
  static std::unique_ptr<TcxEditDataRegisteredRepositoryItems> Instance;
  return Instance;
}
}  // namespace

TcxEditDataRegisteredRepositoryItems* GetDefaultEditDataRepositoryItems() {
  std::unique_ptr<TcxEditDataRegisteredRepositoryItems>& instance = DefaultEditDataRepositoryItemsInstance();
  if (!instance) instance = std::make_unique<TcxEditDataRegisteredRepositoryItems>();
  return instance.get();
}

void FreeDefaultEditDataRepositoryItems() { DefaultEditDataRepositoryItemsInstance().reset(); }
