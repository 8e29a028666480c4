// The editor repository: components that own named properties objects and
// tell the editors using them when those change or go.

#include <algorithm>

#include "core/Filer.h"
#include "core/Lists.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "ui/editors/cxEdit.h"

namespace {
constexpr TPropInfo ItemProps[] = {
    QV_PROP_EVENT(TcxEditRepositoryItem, PropertiesEvents),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryItem, TComponent, ItemProps)
QV_CLASS_IMPL(TcxEditRepository, TComponent)

// ---- TcxEditRepositoryItem --------------------------------------------------------

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}

// Listeners are told first, while the item still has its repository and its properties; only then
// does it leave the repository and free the properties it owns.
TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  NotifyItemRemoved();
  SetRepository(nullptr);
  delete FProperties;
}

// Created on first use and owned by this item. The handler is attached at creation, so later
// changes to the object reach the listeners.
TcxCustomEditProperties* TcxEditRepositoryItem::Properties() {
  // The kind's class is known only once the item is constructed.
  if (!FProperties) {
    FProperties = static_cast<TcxCustomEditProperties*>(GetEditPropertiesClass()->Create(this));
    FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChangedHandler));
  }
  return FProperties;
}

void TcxEditRepositoryItem::SetProperties(TcxCustomEditProperties* Value) { Properties()->Assign(Value); }

// A listener already in the list is not added again, so it gets one call per event and a single
// RemoveListener ends it.
void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* AListener) {
  if (std::find(FListenerList.begin(), FListenerList.end(), AListener) == FListenerList.end())
    FListenerList.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* AListener) {
  FListenerList.erase(std::remove(FListenerList.begin(), FListenerList.end(), AListener), FListenerList.end());
}

// Listeners may leave the list while they are told, so the list is walked
// from its end and re-checked at every step.
void TcxEditRepositoryItem::NotifyItemRemoved() {
  // With three listeners, if the one at index 2 removes itself and another, the size drops to 1,
  // index 1 is skipped and index 0 is still told.
  for (size_t i = FListenerList.size(); i-- > 0;)
    if (i < FListenerList.size()) FListenerList[i]->ItemRemoved(this);
}

void TcxEditRepositoryItem::PropertiesChangedHandler(TObject*) {
  for (size_t i = FListenerList.size(); i-- > 0;)
    if (i < FListenerList.size()) FListenerList[i]->PropertiesChanged(this);
}

bool TcxEditRepositoryItem::IsPropertiesClassCompatible(TClass AClass) { return Properties()->InheritsFrom(AClass); }

// For a repository named Repo, a class TcxEditRepositoryTextItem gives RepoTextItem. A class name
// without the prefix adds nothing, and an item without a repository has an empty first part.
String TcxEditRepositoryItem::GetBaseName() {
  static const String prefix = u"TcxEditRepository";
  const String repositoryName = FRepository ? FRepository->Name() : String();
  const String className = ClassName();
  if (className.compare(0, prefix.size(), prefix) == 0) return repositoryName + className.substr(prefix.size());
  return repositoryName;
}

// Keeps the item's pointer and the repository's list in step. AddItem does not look for
// duplicates, so the early return also prevents a second entry.
void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (FRepository == Value) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = Value;
  if (FRepository) FRepository->AddItem(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() { return FRepository; }

// Ignored while loading, when ReadState takes the repository from the reader's parent instead. A
// parent of another class casts to null, which takes the item out of its repository.
void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  if (!ComponentState().Contains(csLoading)) SetRepository(dynamic_cast<TcxEditRepository*>(Value));
}

void TcxEditRepositoryItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  SetRepository(dynamic_cast<TcxEditRepository*>(Reader->Parent()));
}

// ---- TcxEditRepository ------------------------------------------------------------

TcxEditRepository::TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}

// Deletes the listed items even when CreateItemEx gave them another owner.
TcxEditRepository::~TcxEditRepository() { Clear(); }

void TcxEditRepository::Clear() {
  // Each item leaves the list while it is destroyed.
  while (!FItems.empty()) delete FItems.back();
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TClass ARepositoryItemClass) {
  return CreateItemEx(ARepositoryItemClass, this);
}

// The class must descend from TcxEditRepositoryItem, since the cast is unchecked. AOwner is the
// component owner, which need not be the repository that lists the item.
TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TClass ARepositoryItemClass, TComponent* AOwner) {
  auto* item = static_cast<TcxEditRepositoryItem*>(ARepositoryItemClass->Create(AOwner));
  item->SetRepository(this);
  return item;
}

// Letter case is ignored and the first match in list order wins; null means no match.
TcxEditRepositoryItem* TcxEditRepository::ItemByName(const String& ARepositoryItemName) const {
  for (TcxEditRepositoryItem* item : FItems)
    if (SameText(item->Name(), ARepositoryItemName)) return item;
  return nullptr;
}

TcxEditRepositoryItem* TcxEditRepository::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FItems[AIndex];
}

// Items owned by another component are passed over, so they are not reported as children under
// this Root.
void TcxEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) { FItems.push_back(AItem); }

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
}
