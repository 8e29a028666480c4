/*
 * Holds the building blocks around a bar manager: components that tell listeners about changes,
 * lists and groups of them, the category list, the background bitmaps and the image options. News
 * travels from a component to its listeners; a component list subscribes itself to what is added
 * to it and passes the news on through one event. A group pushes its settings to its members and,
 * while loading, keeps only their names until Loaded can look the components up. The category list
 * and the items share one numbering, FCategory, so edits that shift categories must renumber the
 * items in step with the strings. Image options watch the lists they refer to and report changes
 * through events.
 */
#include "ui/bars/zqBarComponents.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/zqCore.h"

namespace {
const char16_t* const ItemVisibleNames[] = {u"ivNever", u"ivInCustomizing", u"ivAlways"};
}  // namespace

// The 3 is the length of the name table: a further value needs a name in the right position and a
// higher count.
const TEnumInfo BarItemVisibleInfo{u"TzqBarItemVisible", ItemVisibleNames, 3};

// ---- TzqBarComponent ----------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarComponent, TComponent)

TzqBarComponent::TzqBarComponent(TComponent* AOwner) : TComponent(AOwner) {}

// Null and repeated listeners are ignored, so a listener is told once per change and one removal
// undoes any number of additions.
void TzqBarComponent::AddChangeListener(IzqBarComponentListener* AListener) {
  if (AListener && std::find(FChangeNotifies.begin(), FChangeNotifies.end(), AListener) == FChangeNotifies.end())
    FChangeNotifies.push_back(AListener);
}

void TzqBarComponent::RemoveChangeListener(IzqBarComponentListener* AListener) {
  std::erase(FChangeNotifies, AListener);
}

// With AAll the listeners receive null in place of the component, which means that the change
// isn't limited to this one.
void TzqBarComponent::NotifyChangeListeners(bool AAll) {
  // A component on its way out stays silent, as listeners would be handed a pointer to an object
  // that is being taken apart.
  if (IsDestroying()) return;
  // A listener may leave the list while it is told.
  std::vector<IzqBarComponentListener*> listeners = FChangeNotifies;
  for (IzqBarComponentListener* l : listeners) l->ComponentChanged(AAll ? nullptr : this);
}

// A component without a manager can always be deleted; otherwise the manager decides. The
// parameter plays no part here.
bool TzqBarComponent::AllowsDeletion(bool) { return !FBarManager || FBarManager->CanDeleteComponent(this); }

// A refusal leaves AReference as it was, so the caller can tell from a non-null reference that the
// object still exists. On success the reference is cleared first, and nothing may touch members
// after the delete.
void TzqBarComponent::DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) {
  if (!AllowsDeletion(ADestruction)) return;
  AReference = nullptr;
  delete this;
}

void TzqBarComponent::CollectMasterObjects(TList* AList) {
  if (TComponent::Owner()) AList->Add(TComponent::Owner());
}

TPersistent* TzqBarComponent::SelectionParent() { return TComponent::Owner(); }

TzqBarSelectionStatus TzqBarComponent::SelectionState() { return zqBar::SelectionStatusOf(this); }

void TzqBarComponent::ChangeSelection(TzqBarSelectionOperation AOperation) {
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->SelectItem(this, AOperation);
}

// ---- TzqObjectList ------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqObjectList, TObjectList)

Integer TzqObjectList::Add(TObject* AObject) {
  // The list behaves as an ordered set: null gives -1 and an object already present gives its old
  // index. Adding A, B and A again returns 0, 1 and 0, and Count stays 2.
  if (!AObject) return -1;
  Integer index = IndexOf(AObject);
  return index >= 0 ? index : TObjectList::Add(AObject);
}

// The entries are cast without a check, so the source must hold TObject pointers. Going through
// Add drops nulls and duplicates.
void TzqObjectList::AddList(const TList* AObjects) {
  for (Integer i = 0; i < AObjects->Count(); ++i) Add(static_cast<TObject*>(AObjects->Items(i)));
}

// The source must be a different list, because this one is emptied before anything is read.
void TzqObjectList::CopyFrom(const TList* ASource) {
  Clear();
  SetCapacity(ASource->Capacity());
  AddList(ASource);
}

void TzqObjectList::CopyTo(TList* ADestination) const {
  ADestination->Clear();
  ADestination->SetCapacity(Capacity());
  // A destination of this class is filled through its own Add and keeps its rule against
  // duplicates; a plain TList below gets the raw pointers.
  if (auto* dest = dynamic_cast<TzqObjectList*>(ADestination)) {
    dest->AddList(this);
    return;
  }
  for (Integer i = 0; i < Count(); ++i) ADestination->Add(TList::Items(i));
}

// Keeps what is in exactly one of the sources: first the entries found only in A, in A's order,
// then those found only in B. From 1, 2, 3 and 2, 3, 4 the result is 1, 4. Neither source may be
// this list, since it is cleared first.
void TzqObjectList::XorList(const TList* ASourceA, const TList* ASourceB) {
  Clear();
  for (Integer i = 0; i < ASourceA->Count(); ++i)
    if (ASourceB->IndexOf(ASourceA->Items(i)) < 0) Add(static_cast<TObject*>(ASourceA->Items(i)));
  for (Integer i = 0; i < ASourceB->Count(); ++i)
    if (ASourceA->IndexOf(ASourceB->Items(i)) < 0) Add(static_cast<TObject*>(ASourceB->Items(i)));
}

// An index outside the list gives null and never reaches the base class, so callers can probe
// without checking Count.
TObject* TzqObjectList::Items(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? TObjectList::Items(AIndex) : nullptr;
}

// ---- TzqBarComponentList ------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarComponentList, TcxComponentList)

TzqBarComponentList::~TzqBarComponentList() {
  // The subscriptions must be ended here: once the base destructor runs, virtual calls no longer
  // reach this class's Notify, and the components would keep a pointer to a dead listener.
  for (Integer i = 0; i < Count(); ++i)
    if (TzqBarComponent* c = Items(i)) c->RemoveChangeListener(this);
}

TClass TzqBarComponentList::AcceptedItemClass() { return TzqBarComponent::StaticClass(); }

// Ties the subscription to membership: adding subscribes, every other action unsubscribes. The
// base runs last because an owning list may free the object there, and the component must still be
// alive to drop its listener.
void TzqBarComponentList::Notify(void* Ptr, TListNotification Action) {
  if (auto* component = dynamic_cast<TzqBarComponent*>(static_cast<TObject*>(Ptr))) {
    if (Action == lnAdded)
      component->AddChangeListener(this);
    else
      component->RemoveChangeListener(this);
  }
  TcxComponentList::Notify(Ptr, Action);
}

void TzqBarComponentList::ComponentChanged(TzqBarComponent* AComponent) {
  // Changes reported during an update are dropped here, not queued, so whoever ends the update has
  // to announce the result.
  if (FUpdating > 0) return;
  if (OnComponentListChanged) OnComponentListChanged(this, AComponent, ccnChanged);
}

// ---- TzqBarGroup --------------------------------------------------------------------------------

namespace {
// The defaults must agree with the values a new group starts with, since a property that equals
// its default is left out of the stream.
constexpr TPropInfo GroupProps[] = {
    QV_PROP_BOOL(TzqBarGroup, Enabled, true),
    QV_PROP_ENUM(TzqBarGroup, Visible, &BarItemVisibleInfo, ivAlways),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarGroup, TzqBarComponent, GroupProps)

TzqBarGroup::TzqBarGroup(TComponent* AOwner) : TzqBarComponent(AOwner) {}

TzqBarGroup::~TzqBarGroup() {
  // Marking the group as destroying comes first; from then on it sends no news to listeners and
  // ForMembers no longer locks the manager.
  Destroying();
  // The manager's group list is tested as well as the manager, as it may already be gone when the
  // manager itself is being destroyed.
  if (FBarManager && FBarManager->FGroups) FBarManager->FGroups->Remove(this);
}

// During a comparison with an ancestor the members are counted by the names read from the stream,
// not by resolved components. MemberName switches on the same test; the two must stay in step, or
// an index valid for one would not fit the other.
Integer TzqBarGroup::Count() const {
  if (zqBar::IsComparingWithAncestor(const_cast<TzqBarGroup*>(this))) return Integer(FItemsNames.size());
  return FItems.Count();
}

String TzqBarGroup::MemberName(Integer AIndex) const {
  if (zqBar::IsComparingWithAncestor(const_cast<TzqBarGroup*>(this))) return FItemsNames[size_t(AIndex)];
  return FItems.Items(AIndex)->Name();
}

// Searches nested groups depth first. The recursion ends because Add refuses cycles. A group isn't
// reported as containing itself, which is why Add tests that case separately.
bool TzqBarGroup::Contains(TzqBarGroup* AGroup) const {
  for (Integer i = 0; i < FItems.Count(); ++i) {
    auto* member = dynamic_cast<TzqBarGroup*>(FItems.Items(i));
    if (member && (member == AGroup || member->Contains(AGroup))) return true;
  }
  return false;
}

void TzqBarGroup::Add(TComponent* AItem) {
  if (!AItem || FItems.IndexOf(AItem) >= 0) return;
  // Refuses a cycle before the list is changed. If A already holds B, then B.Add(A) finds that A
  // contains B and throws, leaving B as it was.
  if (auto* group = dynamic_cast<TzqBarGroup*>(AItem); group && (group == this || group->Contains(this)))
    throw EzqException(ResolveResourceString(&zqSBAR_RECURSIVEGROUPS));
  FItems.Add(AItem);
  // Asks the member to announce its end, so that Notification can remove the pointer before it
  // goes stale.
  AItem->FreeNotification(this);
}

void TzqBarGroup::Delete(Integer AIndex) { FItems.Delete(AIndex); }

void TzqBarGroup::Remove(TComponent* AItem) { FItems.Remove(AItem); }

void TzqBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) FItems.Remove(AComponent);
}

Integer TzqBarGroup::Index() const {
  return FBarManager && FBarManager->FGroups ? FBarManager->FGroups->IndexOf(const_cast<TzqBarGroup*>(this)) : -1;
}

void TzqBarGroup::SetIndex(Integer Value) {
  Integer cur = Index();
  // The test for a negative index must come first: it also covers a group without a manager, whose
  // FBarManager is dereferenced by the last test.
  if (cur < 0 || Value == cur || Value < 0 || Value >= FBarManager->GroupCount()) return;
  FBarManager->FGroups->Move(cur, Value);
}

// Runs AProc on the members that are bar components and skips the others. The manager is locked
// around the loop so that many changes end in one refresh, except while loading or destroying, or
// when the caller asks for no lock.
template <class F>
void TzqBarGroup::ForMembers(F AProc, bool AInUpdate) {
  bool bracket = AInUpdate && FBarManager && !IsLoading() && !IsDestroying();
  if (bracket) FBarManager->BeginUpdate();
  // The unlock sits in a scope guard so that the manager isn't left locked when AProc throws.
  auto unlock = ScopeExit([&] {
    if (bracket) FBarManager->EndUpdate(true);
  });
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (auto* member = dynamic_cast<TzqBarComponent*>(FItems.Items(i))) AProc(member);
}

// There is no test for an unchanged value: setting the same value again still overrides members
// that were switched individually. A member that is itself a group passes the value on to its own
// members.
void TzqBarGroup::SetEnabled(bool Value) {
  FEnabled = Value;
  // The last unlock would make the toolbar under an open quick-customize popup again, closing it.
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  ForMembers([&](TzqBarComponent* m) { m->SetEnabled(Value); }, !(controller && controller->QuickControl()));
}

// As with Enabled, the value is pushed to the members on each call, even when the group's own
// value stays the same.
void TzqBarGroup::SetVisible(TzqBarItemVisible Value) {
  FVisible = Value;
  ForMembers([&](TzqBarComponent* m) { m->SetVisible(Value); });
}

void TzqBarGroup::SetName(const String& NewName) {
  TzqBarComponent::SetName(NewName);
  NotifyChangeListeners();
}

TComponent* TzqBarGroup::GetParentComponent() { return FBarManager; }

// Anything but a manager is ignored, and so is the manager the group already belongs to.
void TzqBarGroup::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TzqBarManager*>(Value);
  if (!manager || manager == FBarManager) return;
  SetBarManager(manager);
  manager->FGroups->Add(this);
}

void TzqBarGroup::ReadState(TReader* Reader) {
  // The manager is attached before the properties are read, so code run by the reading already
  // finds FBarManager set.
  SetParentComponent(Reader->Parent());
  TzqBarComponent::ReadState(Reader);
}

// Without an ancestor the items are written when there are any. With one, names are compared
// position by position, so a mere change of order counts: A, B against B, A gives true.
bool TzqBarGroup::ItemsDifferFromAncestor(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TzqBarGroup*>(Filer->Ancestor());
  if (!ancestor) return Count() > 0;
  if (ancestor->Count() != Count()) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (ancestor->MemberName(i) != MemberName(i)) return true;
  return false;
}

void TzqBarGroup::DefineProperties(TFiler* Filer) {
  TzqBarComponent::DefineProperties(Filer);
  Filer->DefineProperty(u"Items", TReaderProc(this, &TzqBarGroup::ReadItems),
                        TWriterProc(this, &TzqBarGroup::WriteItems), ItemsDifferFromAncestor(Filer));
}

void TzqBarGroup::ReadItems(TReader* Reader) {
  std::vector<String> names;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) names.push_back(Reader->ReadString());
  Reader->ReadListEnd();
  // While loading, the named components may not exist yet, so only the names are kept and Loaded
  // resolves them. Outside loading they replace the members at once.
  if (IsLoading()) {
    FItemsNames = std::move(names);
    return;
  }
  FItems.Clear();
  // Names are looked up in the owner of the manager, or in the group's own owner when it has no
  // manager. A name that isn't found is skipped without an error.
  TComponent* root = FBarManager ? FBarManager->TComponent::Owner() : TComponent::Owner();
  for (const String& n : names)
    if (TComponent* c = root ? root->FindComponent(n) : nullptr) Add(c);
}

void TzqBarGroup::WriteItems(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer i = 0; i < Count(); ++i) Writer->WriteString(MemberName(i));
  Writer->WriteListEnd();
}

void TzqBarGroup::Loaded() {
  TzqBarComponent::Loaded();
  TComponent* root = FBarManager ? FBarManager->TComponent::Owner() : TComponent::Owner();
  // The names are taken out of the field and the field is cleared, as a moved-from vector has no
  // guaranteed content. A second call of Loaded then has nothing left to resolve.
  std::vector<String> names = std::move(FItemsNames);
  FItemsNames.clear();
  for (const String& n : names)
    if (TComponent* c = root ? root->FindComponent(n) : nullptr) Add(c);
}

// ---- TzqBarManagerCategories --------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarManagerCategories, TStringList)

TzqBarManagerCategories::~TzqBarManagerCategories() {
  // The per-category data belongs to this list, while the string list merely stores the pointers,
  // so it must be freed here.
  for (Integer i = 0; i < Count(); ++i) FreeData(i);
}

// The cast is unchecked: the object slot of a category is reserved for TCategoryData and must not
// hold anything else.
TzqBarManagerCategories::TCategoryData* TzqBarManagerCategories::Data(Integer AIndex) const {
  return IsIndexValid(AIndex) ? static_cast<TCategoryData*>(Objects(AIndex)) : nullptr;
}

// Creates the data on first use, so null comes back for an invalid index only.
TzqBarManagerCategories::TCategoryData* TzqBarManagerCategories::EnsureData(Integer AIndex) {
  if (!IsIndexValid(AIndex)) return nullptr;
  if (!Data(AIndex)) PutObject(AIndex, new TCategoryData);
  return Data(AIndex);
}

// Category without data is fine, as deleting null does nothing. The slot is set to null afterwards
// so that the same data can't be freed twice.
void TzqBarManagerCategories::FreeData(Integer AIndex) {
  delete Data(AIndex);
  if (IsIndexValid(AIndex)) PutObject(AIndex, nullptr);
}

// Returns a snapshot, which lets callers change the category of the items while they walk through
// it. Each call scans all items of the manager; without an owner the result is empty.
std::vector<TzqBarItem*> TzqBarManagerCategories::ItemsOf(Integer ACategory) const {
  std::vector<TzqBarItem*> result;
  for (Integer i = 0; FOwner && i < FOwner->ItemCount(); ++i)
    if (TzqBarItem* item = FOwner->GetItem(i); item->Category() == ACategory) result.push_back(item);
  return result;
}

namespace zqBarCategoriesStream {

// The ancestor's categories: the list of the manager's ancestor.
TzqBarManagerCategories* AncestorCategories(TFiler* AFiler) {
  auto* manager = dynamic_cast<TzqBarManager*>(AFiler->Ancestor());
  return manager ? manager->Categories() : nullptr;
}

// Decides whether a per-category list is written. Without an ancestor each value is compared with
// ADefault, so three categories that are all at the default give false. With an ancestor, a
// different number of categories is enough to write the whole list.
template <class AValue>
bool DiffersFromAncestor(TzqBarManagerCategories* AList, TFiler* AFiler,
                         AValue (TzqBarManagerCategories::*AGet)(Integer) const, AValue ADefault) {
  TzqBarManagerCategories* ancestor = AncestorCategories(AFiler);
  if (AFiler->Ancestor() && (!ancestor || ancestor->Count() != AList->Count())) return true;
  for (Integer i = 0; i < AList->Count(); ++i)
    if ((AList->*AGet)(i) != (ancestor ? (ancestor->*AGet)(i) : ADefault)) return true;
  return false;
}

}  // namespace zqBarCategoriesStream

void TzqBarManagerCategories::DefineProperties(TFiler* Filer) {
  using namespace zqBarCategoriesStream;
  // Both lists are positional, one value per category in list order, so the categories must exist
  // before the values are read. The test of FOwner in the last argument also keeps the comparison
  // from running without an owner, which the getters need.
  Filer->DefineProperty(
      u"ItemsVisibles",
      [this](TReader* R) {
        R->ReadListBegin();
        for (Integer i = 0; !R->EndOfList(); ++i) {
          // The value is read before any check: surplus or out-of-range entries must still be
          // consumed, or the reader would not arrive at the end of the list.
          Integer v = R->ReadInteger();
          if (FOwner && IsIndexValid(i) && v >= ivNever && v <= ivAlways)
            FOwner->SetCategoryItemsVisible(i, TzqBarItemVisible(v));
        }
        R->ReadListEnd();
      },
      [this](TWriter* W) {
        W->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) W->WriteInteger(ItemsVisible(i));
        W->WriteListEnd();
      },
      FOwner && DiffersFromAncestor(this, Filer, &TzqBarManagerCategories::ItemsVisible, ivAlways));
  Filer->DefineProperty(
      u"Visibles",
      [this](TReader* R) {
        R->ReadListBegin();
        for (Integer i = 0; !R->EndOfList(); ++i) {
          bool v = R->ReadBoolean();
          if (FOwner && IsIndexValid(i)) FOwner->SetCategoryVisible(i, v);
        }
        R->ReadListEnd();
      },
      [this](TWriter* W) {
        W->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) W->WriteBoolean(Visible(i));
        W->WriteListEnd();
      },
      FOwner && DiffersFromAncestor(this, Filer, &TzqBarManagerCategories::Visible, true));
}

void TzqBarManagerCategories::Changed() {
  TStringList::Changed();
  if (FOwner) FOwner->MarkModified();
}

void TzqBarManagerCategories::Clear() {
  for (Integer i = 0; i < Count(); ++i) FreeData(i);
  TStringList::Clear();
}

void TzqBarManagerCategories::Insert(Integer Index, const String& S) {
  // Items at or behind the new position move up by one, starting from the last category. Inserting
  // at 1 among three turns 2 into 3, then 1 into 2; in ascending order the items of 1 would be
  // caught again and end up at 3.
  if (!FMoving && IsIndexValid(Index))
    for (Integer c = Count() - 1; c >= Index; --c)
      for (TzqBarItem* item : ItemsOf(c)) item->FCategory = c + 1;
  TStringList::Insert(Index, S);
}

void TzqBarManagerCategories::Delete(Integer Index) {
  // During Move the base class takes the string out and puts it back, so only the string may go;
  // the items and the category data must survive.
  if (FMoving || !IsIndexValid(Index)) {
    if (IsIndexValid(Index)) TStringList::Delete(Index);
    return;
  }
  {
    // The category's items go with it.
    TComponentList doomed(true);
    // The list owns its entries, so leaving this block destroys the items. This has to precede the
    // renumbering below, after which the next category's items would carry Index too and be
    // destroyed with them.
    for (TzqBarItem* item : ItemsOf(Index)) doomed.Add(item);
  }
  // Ascending order is needed here: after deleting 1 of four categories, 2 becomes 1 and then 3
  // becomes 2. Descending, the items of 3 would be moved twice.
  for (Integer c = Index + 1; c < Count(); ++c)
    for (TzqBarItem* item : ItemsOf(c)) item->FCategory = c - 1;
  FreeData(Index);
  TStringList::Delete(Index);
  // Deleting the last category leaves a default one behind, so the list isn't empty afterwards.
  if (Count() == 0) Add(ResolveResourceString(&zqSBAR_DEFAULTCATEGORYNAME));
}

void TzqBarManagerCategories::Exchange(Integer Index1, Integer Index2) {
  if (!IsIndexValid(Index1) || !IsIndexValid(Index2)) return;
  // Both groups are collected before either is changed; otherwise the second would include the
  // items just moved over from the first.
  std::vector<TzqBarItem*> first = ItemsOf(Index1), second = ItemsOf(Index2);
  for (TzqBarItem* item : first) item->SetCategory(Index2);
  for (TzqBarItem* item : second) item->SetCategory(Index1);
  TStringList::Exchange(Index1, Index2);
}

void TzqBarManagerCategories::Move(Integer CurIndex, Integer NewIndex) {
  if (!IsIndexValid(CurIndex) || !IsIndexValid(NewIndex) || CurIndex == NewIndex) return;
  std::vector<TzqBarItem*> moving = ItemsOf(CurIndex);
  // Parks the moving items at a number no category has, so that the shifting loops below don't
  // pick them up.
  for (TzqBarItem* item : moving) item->FCategory = -1000;
  // Only the categories between the two positions shift. Moving 0 to 2 turns 1 into 0 and 2 into
  // 1, then the parked items become 2. The other direction runs downwards for the same reason as
  // in Insert.
  if (CurIndex < NewIndex) {
    for (Integer c = CurIndex + 1; c <= NewIndex; ++c)
      for (TzqBarItem* item : ItemsOf(c)) item->FCategory = c - 1;
  } else {
    for (Integer c = CurIndex - 1; c >= NewIndex; --c)
      for (TzqBarItem* item : ItemsOf(c)) item->FCategory = c + 1;
  }
  for (TzqBarItem* item : moving) item->FCategory = NewIndex;
  // The items are already renumbered, so Insert and Delete must handle the string alone; without
  // the flag, Delete would destroy the moved category's items. The guard resets it even when the
  // base throws.
  FMoving = true;
  auto done = ScopeExit([&] { FMoving = false; });
  TStringList::Move(CurIndex, NewIndex);
}

void TzqBarManagerCategories::CustomSort(TStringListSortCompare Compare) {
  if (Sorted() || Count() < 2) return;
  BeginUpdate();
  auto done = ScopeExit([&] { EndUpdate(); });
  // A selection sort by exchanges keeps the items with their categories.
  for (Integer i = 0; i < Count() - 1; ++i) {
    Integer best = i;
    // Compare receives positions, not strings, and therefore sees the list as the exchanges so far
    // have left it. From b, c, a the first pass swaps 0 and 2 to a, c, b, and the second gives a,
    // b, c.
    for (Integer j = i + 1; j < Count(); ++j)
      if (Compare(this, j, best) < 0) best = j;
    if (best != i) Exchange(i, best);
  }
}

// This and the three accessors below need an owner, since the manager stores the values; they
// don't test for one.
TzqBarItemVisible TzqBarManagerCategories::ItemsVisible(Integer AIndex) const {
  return FOwner->GetCategoryItemsVisible(AIndex);
}
void TzqBarManagerCategories::SetItemsVisible(Integer AIndex, TzqBarItemVisible Value) {
  FOwner->SetCategoryItemsVisible(AIndex, Value);
}
bool TzqBarManagerCategories::Visible(Integer AIndex) const { return FOwner->GetCategoryVisible(AIndex); }
void TzqBarManagerCategories::SetVisible(Integer AIndex, bool Value) { FOwner->SetCategoryVisible(AIndex, Value); }

// ---- TzqBarPersistent, TzqBarBackgrounds --------------------------------------------------------

QV_CLASS_IMPL(TzqBarPersistent, TPersistent)

TPersistent* TzqBarPersistent::GetOwner() { return FBarManager; }

namespace {
constexpr TPropInfo BackgroundsProps[] = {
    QV_PROP_CLASS(TzqBarBackgrounds, Bar, TBitmap),
    QV_PROP_CLASS(TzqBarBackgrounds, SubMenu, TBitmap),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarBackgrounds, TzqBarPersistent, BackgroundsProps)

TzqBarBackgrounds::TzqBarBackgrounds(TzqBarManager* ABarManager)
    : TzqBarPersistent(ABarManager),
      FBar(zqBar::NewNotifyingBitmap(TNotifyEvent(this, &TzqBarBackgrounds::BarChanged))),
      FSubMenu(zqBar::NewNotifyingBitmap(TNotifyEvent())) {}

TzqBarBackgrounds::~TzqBarBackgrounds() = default;

void TzqBarBackgrounds::BarChanged(TObject*) {
  if (BarManager()) BarManager()->StyleChanged();
}

void TzqBarBackgrounds::SetBar(TBitmap* Value) {
  // Determined before the bitmap is touched: clearing one that is already empty changes nothing
  // and should not restyle the bars.
  bool notify = Value != nullptr || !FBar->Empty();
  TNotifyEvent handler = FBar->OnChange;
  // Copying or resizing would fire the change event by itself, so the handler is detached
  // meanwhile and BarChanged is called once at the end.
  FBar->OnChange = TNotifyEvent();
  if (Value)
    FBar->Assign(Value);
  else
    FBar->SetSize(0, 0);
  FBar->OnChange = handler;
  if (notify) BarChanged(FBar.get());
}

// The picture is copied into the bitmap owned here, and null empties it. Unlike the bar's bitmap,
// this one was created without a handler, so the manager isn't told.
void TzqBarBackgrounds::SetSubMenu(TBitmap* Value) {
  if (Value)
    FSubMenu->Assign(Value);
  else
    FSubMenu->SetSize(0, 0);
}

void TzqBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TzqBarBackgrounds*>(Source)) {
    SetBar(src->Bar());
    SetSubMenu(src->SubMenu());
    return;
  }
  TzqBarPersistent::Assign(Source);
}

// ---- TzqBarImageOptions -------------------------------------------------------------------------

namespace {
const TPropInfo ImageOptionsProps[] = {
    QV_PROP_BOOL(TzqBarImageOptions, CacheGlyphs, true),
    QV_PROP_CLASS(TzqBarImageOptions, DisabledImages, TCustomImageList),
    QV_PROP_CLASS(TzqBarImageOptions, DisabledLargeImages, TCustomImageList),
    QV_PROP_CLASS(TzqBarImageOptions, HotImages, TCustomImageList),
    QV_PROP_INT(TzqBarImageOptions, ImageListBkColor, clFuchsia).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TzqBarImageOptions, Images, TCustomImageList),
    QV_PROP_BOOL(TzqBarImageOptions, LargeIcons, false),
    QV_PROP_CLASS(TzqBarImageOptions, LargeImages, TCustomImageList),
    QV_PROP_BOOL(TzqBarImageOptions, MakeDisabledImagesFaded, false),
    QV_PROP_BOOL(TzqBarImageOptions, SmoothGlyphs, false),
    QV_PROP_BOOL(TzqBarImageOptions, StretchGlyphs, true),
    QV_PROP_BOOL(TzqBarImageOptions, UseLargeImagesForLargeIcons, false),
    QV_PROP_BOOL(TzqBarImageOptions, UseLeftBottomPixelAsTransparent, true),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarImageOptions, TzqBarPersistent, ImageOptionsProps)

TzqBarImageOptions::TzqBarImageOptions(TzqBarManager* ABarManager)
    : TzqBarPersistent(ABarManager), FImageListBkColor(clFuchsia), FNotifyComponent(new TcxFreeNotificator(nullptr)) {
  // A persistent object gets no component notifications of its own, so this helper component
  // reports when a referenced image list is destroyed.
  FNotifyComponent->OnFreeNotification = [this](TComponent* c) { FreeNotification(c); };
  UpdateGlyphSize();
}

TzqBarImageOptions::~TzqBarImageOptions() {
  // The links are members of this object, while the image lists live elsewhere; a link left
  // registered would be called after the options are gone.
  for (auto [list, link] : {std::pair{FImages, &FImagesChangeLink},
                            {FLargeImages, &FLargeImagesChangeLink},
                            {FHotImages, &FHotImagesChangeLink},
                            {FDisabledImages, &FDisabledImagesChangeLink},
                            {FDisabledLargeImages, &FDisabledLargeImagesChangeLink}})
    if (list) list->UnRegisterChanges(link);
}

// Swaps a referenced list. The old one is released from both the change link and the free
// notification before the new one is attached, so that no later event comes from a list no longer
// in use.
void TzqBarImageOptions::SetImageList(TCustomImageList*& AField, TCustomImageList* Value, TChangeLink& ALink) {
  if (AField == Value) return;
  if (AField) {
    AField->UnRegisterChanges(&ALink);
    FNotifyComponent->RemoveSender(AField);
  }
  AField = Value;
  if (AField) {
    AField->RegisterChanges(&ALink);
    FNotifyComponent->AddSender(AField);
  }
}

void TzqBarImageOptions::SetDisabledImages(TCustomImageList* Value) {
  SetImageList(FDisabledImages, Value, FDisabledImagesChangeLink);
}
void TzqBarImageOptions::SetDisabledLargeImages(TCustomImageList* Value) {
  SetImageList(FDisabledLargeImages, Value, FDisabledLargeImagesChangeLink);
}
void TzqBarImageOptions::SetHotImages(TCustomImageList* Value) {
  SetImageList(FHotImages, Value, FHotImagesChangeLink);
}
void TzqBarImageOptions::SetImages(TCustomImageList* Value) { SetImageList(FImages, Value, FImagesChangeLink); }

void TzqBarImageOptions::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages == Value) return;
  SetImageList(FLargeImages, Value, FLargeImagesChangeLink);
  // The width of this list sets the glyph size only while large icons are on and taken from it, so
  // otherwise no size event is needed.
  if (FLargeIcons && FUseLargeImagesForLargeIcons) CallNotifyEvent(this, FOnLargeIconsChange);
}

// Only raises the event; FGlyphSize keeps its old value until UpdateGlyphSize is called.
void TzqBarImageOptions::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  CallNotifyEvent(this, FOnLargeIconsChange);
}

void TzqBarImageOptions::ImageOptionsChanged() { CallNotifyEvent(this, FOnImageOptionsChange); }

void TzqBarImageOptions::SetImageListBkColor(TColor Value) {
  if (FImageListBkColor == Value) return;
  FImageListBkColor = Value;
  ImageOptionsChanged();
}
void TzqBarImageOptions::SetMakeDisabledImagesFaded(bool Value) {
  if (FMakeDisabledImagesFaded == Value) return;
  FMakeDisabledImagesFaded = Value;
  ImageOptionsChanged();
}
void TzqBarImageOptions::SetUseLargeImagesForLargeIcons(bool Value) {
  if (FUseLargeImagesForLargeIcons == Value) return;
  FUseLargeImagesForLargeIcons = Value;
  ImageOptionsChanged();
  // With large icons on, the glyph size follows the list that now supplies them.
  if (FLargeIcons) CallNotifyEvent(this, FOnLargeIconsChange);
}
void TzqBarImageOptions::SetUseLeftBottomPixelAsTransparent(bool Value) {
  if (FUseLeftBottomPixelAsTransparent == Value) return;
  FUseLeftBottomPixelAsTransparent = Value;
  ImageOptionsChanged();
}

// Small icons are 16 wide. Large ones take the width of the large image list when it is in use,
// for example 48 for a list 48 wide, and fall back to 32 when it is switched off or missing.
void TzqBarImageOptions::UpdateGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = 16;
  else
    FGlyphSize = FUseLargeImagesForLargeIcons && FLargeImages ? FLargeImages->Width() : 32;
}

void TzqBarImageOptions::FreeNotification(TComponent* AComponent) {
  // The list is already half gone: its own end detached the change links,
  // so only the references are dropped.
  const void* gone = AComponent;
  // Only addresses are compared, because a cast down to an image list can't work on an object
  // whose derived part is already destroyed. The same list may stand in several fields, so the
  // loop doesn't stop at the first match.
  for (TCustomImageList** field : {&FDisabledLargeImages, &FDisabledImages, &FHotImages, &FImages})
    if (static_cast<const void*>(*field) == gone) *field = nullptr;
  // Handled apart because losing this list can change the glyph size. The field is cleared before
  // the event, so a handler that recalculates the size gets the fallback of 32.
  if (FLargeImages && static_cast<const void*>(FLargeImages) == gone) {
    FLargeImages = nullptr;
    if (FLargeIcons && FUseLargeImagesForLargeIcons) CallNotifyEvent(this, FOnLargeIconsChange);
  }
}

bool TzqBarImageOptions::AnyImageListLoading() const {
  for (TCustomImageList* list : {FDisabledImages, FDisabledLargeImages, FHotImages, FImages, FLargeImages})
    if (list && list->ComponentState().Contains(csLoading)) return true;
  return false;
}

void TzqBarImageOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarImageOptions*>(Source);
  if (!src) {
    TzqBarPersistent::Assign(Source);
    return;
  }
  // The image lists are shared with the source, not copied. Going through the setters registers
  // this object's own links and raises events for values that really change.
  SetDisabledImages(src->DisabledImages());
  SetDisabledLargeImages(src->DisabledLargeImages());
  SetHotImages(src->HotImages());
  SetImageListBkColor(src->ImageListBkColor());
  SetImages(src->Images());
  SetLargeImages(src->LargeImages());
  SetLargeIcons(src->LargeIcons());
  SetMakeDisabledImagesFaded(src->MakeDisabledImagesFaded());
  FSmoothGlyphs = src->FSmoothGlyphs;
  FStretchGlyphs = src->FStretchGlyphs;
  SetUseLargeImagesForLargeIcons(src->UseLargeImagesForLargeIcons());
  SetUseLeftBottomPixelAsTransparent(src->UseLeftBottomPixelAsTransparent());
}
