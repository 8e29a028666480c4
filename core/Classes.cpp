/*
 * Keeps webs of raw pointers consistent while objects come, go and get renamed. A component's
 * owner holds it in FComponents and passes insertions and removals down its tree through
 * Notification, while FFreeNotifies links components that have different owners or none.
 * Collection items enter and leave through InsertItem and RemoveItem, with FUpdateCount holding
 * back Update during batches. Component lists and change links undo their registrations from
 * destructors. Both ends of a link must be cleared before either object's memory goes, so the
 * order of steps in the destructors and removal methods matters.
 */
#include "core/Classes.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"

namespace {

// Declared noreturn because callers use the index straight after the range check, with no branch
// of their own for the failure.
[[noreturn]] void IndexError(Integer index) {
  throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

constexpr TPropInfo ComponentProps[] = {
    QV_PROP_STR(TComponent, Name).WithStored([](TObject*) { return false; }),
    QV_PROP_INT(TComponent, Tag, 0),
};

}  // namespace

QV_CLASS_IMPL(TPersistent, TObject)
QV_CLASS_IMPL(TInterfacedPersistent, TPersistent)
QV_CLASS_IMPL_PUBLISHED(TComponent, TPersistent, ComponentProps)
QV_CLASS_IMPL(TCollectionItem, TPersistent)
QV_CLASS_IMPL(TCollection, TPersistent)
QV_CLASS_IMPL(TOwnedCollection, TCollection)
QV_CLASS_IMPL(TChangeLink, TObject)
QV_CLASS_IMPL(TComponentList, TObjectList)

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source) {
  // Double dispatch: a class that can't copy Source falls back to here, and Source gets its chance
  // through AssignTo. If that isn't overridden either, AssignTo calls AssignError on the
  // destination, so the message names the source class first and the destination second.
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String source = Source ? Source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + source + u" to a " + ClassName());
}

String TPersistent::GetNamePath() {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    String s = owner->GetNamePath();
    // An owner with an empty path adds no prefix or dot. With an owner path of "Form1", an object
    // of class TFont yields "Form1.TFont"; under an unnamed component it yields just "TFont".
    if (!s.empty()) result = s + u"." + result;
  }
  return result;
}

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole owned tree before any notification goes out, so receivers can already see
  // csDestroying in ComponentState.
  Destroying();
  // Everyone who asked learns of the end; each drops its link back first.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // The entry is popped before the call, so the loop ends even though Notification runs foreign
    // code that may itself change this list.
    FFreeNotifies.pop_back();
    other->RemoveFreeNotify(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // FOwner is already null when the owner's DestroyComponents is doing the deleting. Only a
  // component deleted directly gets here with an owner, which then tells the siblings.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) IndexError(Index);
  return FComponents[Index];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  Integer cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = FOwner->FComponents;
  // Out-of-range values are clamped, not refused: with three components, 10 becomes 2 and -5
  // becomes 0.
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size()) - 1);
  if (cur == Value) return;
  // Value is the final position, counted after the erase. Moving A to 2 in [A, B, C] leaves [B,
  // C], and inserting at 2 appends, giving [B, C, A].
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

// Insert and Remove only keep the list and the back pointer in step. Checks and notifications
// belong to InsertComponent and RemoveComponent.
void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  ValidateInsert(AComponent);
  // The base ValidateRename looks for clashes only when this is already the component's owner,
  // which isn't so yet. The call serves overrides, and the duplicate test below does the actual
  // check.
  ValidateRename(AComponent, String(), AComponent->FName);
  // A newcomer whose name is taken here would make the name ambiguous.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
  // The old owner is left only after the checks have passed, so a refused component stays where it
  // was.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  // Sent while the component is still in the list and still has its owner, so receivers can
  // inspect both. Remove breaks the link afterwards.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  // Looks at the back of the list afresh each round, because notifications and destructors may
  // take out other components too. Both branches clear the instance's FOwner, so its destructor
  // won't come back to this list.
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // A component others watch leaves through RemoveComponent, so that the
    // owner's notification reaches its siblings.
    if (instance->FComponentState.Contains(csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    delete instance;
  }
}

void TComponent::Destroying() {
  // A component already marked has passed the mark on to its children, so the walk stops here.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState += csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetName(const String& NewName) {
  // An exact comparison, so a change of case alone still goes through. ValidateRename ignores case
  // and lets "edit1" become "Edit1" without searching for a clash.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(u"Component name \"" + NewName + u"\" is not valid");
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent) throw EComponentError(u"A component named " + NewName + u" already exists");
  }
}

void TComponent::SetComponentState(TComponentStateItem Item, bool On) {
  if (On)
    FComponentState += Item;
  else
    FComponentState -= Item;
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    FComponentStyle += csSubComponent;
  else
    FComponentStyle -= csSubComponent;
}

void TComponent::AddFreeNotify(TComponent* AComponent) {
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
}

void TComponent::RemoveFreeNotify(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Components of one owner learn of each other's end through the owner.
  if (!FOwner || AComponent->FOwner != FOwner) {
    AddFreeNotify(AComponent);
    AComponent->AddFreeNotify(this);
    AComponent->FComponentState += csFreeNotification;
  }
  FComponentState += csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveFreeNotify(AComponent);
  AComponent->RemoveFreeNotify(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the link in both directions first, so neither component keeps a pointer to the other
  // once the removal is complete. Overrides need to call this base version for that and for the
  // walk through the owned components.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A receiver may free or remove components while it is told; walk a copy
  // and skip those that have left meanwhile.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentState(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetAncestor(bool Value) {
  SetComponentState(csAncestor, Value);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetInline(bool Value) { SetComponentState(csInline, Value); }

void TComponent::Updating() { FComponentState += csUpdating; }
void TComponent::Updated() { FComponentState -= csUpdating; }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }
void TComponent::Loaded() { FComponentState -= csLoading; }

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) SetCollection(Collection);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // RemoveItem clears FCollection before InsertItem sets it again, so an item is in at most one
  // collection. The move also gives it a new ID.
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  // Raises on a bad position, unlike SetComponentIndex, which clamps.
  if (Value < 0 || Value >= static_cast<Integer>(items.size())) IndexError(Value);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  // Reports a change to all items, since a move shifts the indexes of others as well.
  Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

String TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

// ---- TCollection ----

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // Holds the count above zero for good: Clear raises it to 2 and brings it back to 1, so Update
  // isn't called during destruction.
  FUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass || !FItemClass->Create || !FItemClass->InheritsFrom(TCollectionItem::StaticClass()))
    throw EListError(u"Invalid collection item class");
  auto* item = static_cast<TCollectionItem*>(FItemClass->Create(nullptr));
  // Done after construction, so an override of SetCollection runs on the finished item. The
  // constructor could only reach the base version.
  item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still whole. The delete then sends cnExtracting through the item's
  // destructor and RemoveItem, by which time the descendant's part is gone. Clear sends only the
  // latter.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  // Pairs with BeginUpdate even if an exception leaves the method. The loop below ends because
  // each item's destructor takes it out of FItems.
  auto cleanUp = ScopeExit([&] { EndUpdate(); });
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* i : FItems)
    if (i->FID == ID) return i;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // In nested updates only the outermost end reports: 2 to 1 stays silent, 1 to 0 calls
  // Update(nullptr), whether or not anything changed.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  if (!Item->InheritsFrom(FItemClass)) throw EListError(u"Invalid property value");
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs aren't reused within a collection: after items 0, 1 and 2, deleting 1 and adding another
  // gives the new one 3.
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The outer update folds the clearing and all the additions into one Update call. Items are
  // created anew and filled by their own Assign, so they don't take over the source's IDs.
  BeginUpdate();
  auto cleanUp = ScopeExit([&] { EndUpdate(); });
  Clear();
  for (TCollectionItem* i : src->FItems) Add()->Assign(i);
}

String TCollection::PropName() {
  TPersistent* owner = GetOwner();
  if (!owner) return String();
  // Compares object pointers, so the result is empty if no published class property of the owner
  // returns this very collection.
  for (const TPropInfo* p : GetPropList(owner->ClassType()))
    if (p->Kind == tkClass && p->GetObj(owner) == this) return p->Name;
  return String();
}

String TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  String s = owner->GetNamePath();
  if (s.empty()) return ClassName();
  String p = PropName();
  // With an owner path of "Grid1" and a property "Columns" this gives "Grid1.Columns", and an
  // item's own path adds its index, as in "Grid1.Columns[0]".
  return p.empty() ? s : s + u"." + p;
}

// ---- TComponentList ----

// Hears of the end of the listed components and takes them off the list.
class TComponentList::TNexus : public TComponent {
 public:
  // Has no owner, so FreeNotification takes the branch that stores the link on both sides.
  explicit TNexus(TComponentList* list) : TComponent(nullptr), FList(list) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Loops because a component may be listed several times. It uses Extract since the component
    // is already being destroyed and mustn't be freed by the list.
    if (Operation == opRemove && FList)
      while (FList->IndexOf(AComponent) >= 0) FList->Extract(AComponent);
    TComponent::Notification(AComponent, Operation);
  }
  TComponentList* FList;
};

TComponentList::TComponentList(bool AOwnsObjects) : TObjectList(AOwnsObjects) {}

TComponentList::~TComponentList() {
  // Clear here: the base destructor no longer reaches this class's Notify.
  Clear();
  // Goes after Clear, whose Notify calls still use the nexus to unlink the components.
  delete FNexus;
}

void TComponentList::Notify(void* Ptr, TListNotification Action) {
  auto* c = static_cast<TComponent*>(Ptr);
  // Created at the first notification, so a list that is never filled has none.
  if (!FNexus) FNexus = new TNexus(this);
  if (Action == lnAdded)
    c->FreeNotification(FNexus);
  else if (IndexOf(c) < 0)  // the same component may be listed more than once
    c->RemoveFreeNotification(FNexus);
  // Comes last because the base class may free the component here, and the unlinking above still
  // needs it alive.
  TObjectList::Notify(Ptr, Action);
}

// ---- Change links ----

TChangeLink::~TChangeLink() {
  if (FLinks) FLinks->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

TChangeLinks::~TChangeLinks() {
  // Links may outlive their source. With FLinks null, their destructors won't call back into this
  // object.
  for (TChangeLink* l : FLinks) {
    l->FLinks = nullptr;
    l->FSender = nullptr;
  }
}

void TChangeLinks::RegisterChanges(TChangeLink* Link) {
  if (!Link || Link->FLinks == this) return;
  // A link serves one source at a time, so registering it elsewhere moves it. Registering it again
  // with the same source does nothing, which keeps the list free of duplicates.
  if (Link->FLinks) Link->FLinks->UnRegisterChanges(Link);
  Link->FLinks = this;
  Link->FSender = FSender;
  FLinks.push_back(Link);
}

void TChangeLinks::UnRegisterChanges(TChangeLink* Link) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Link->FLinks = nullptr;
  Link->FSender = nullptr;
}

void TChangeLinks::Change() {
  // A link may leave while it is told.
  std::vector<TChangeLink*> links = FLinks;
  // The membership test compares pointers only, so a link freed by an earlier handler is skipped
  // without being touched. Links registered during the walk aren't in the copy and wait for the
  // next change.
  for (TChangeLink* l : links)
    if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) l->Change();
}
