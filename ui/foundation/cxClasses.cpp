#include "ui/foundation/cxClasses.h"

#include <algorithm>
#include <memory>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

QV_CLASS_IMPL(TcxIUnknownObject, TObject)
QV_CLASS_IMPL(TcxObjectList, TList)
QV_CLASS_IMPL(TcxEventHandlerCollection, TObject)
QV_CLASS_IMPL(TcxRegisteredClassList, TObject)
QV_CLASS_IMPL(TcxRegisteredClasses, TObject)
QV_CLASS_IMPL(TcxStringList, TStringList)
QV_CLASS_IMPL(TcxAutoWidthItem, TObject)
QV_CLASS_IMPL(TcxAutoWidthObject, TObject)
QV_CLASS_IMPL(TcxObjectLink, TObject)
QV_CLASS_IMPL(TcxInterfacedPersistent, TInterfacedPersistent)
QV_CLASS_IMPL(TcxOwnedPersistent, TPersistent)
QV_CLASS_IMPL(TcxOwnedInterfacedPersistent, TcxOwnedPersistent)
QV_CLASS_IMPL(TcxScalableComponent, TcxComponent)
QV_CLASS_IMPL(TcxFreeNotificator, TComponent)
QV_CLASS_IMPL(TcxInterfacedCollectionItem, TCollectionItem)
QV_CLASS_IMPL(TcxOwnedInterfacedCollection, TOwnedCollection)
QV_CLASS_IMPL(TcxComponentCollectionItem, TComponent)
QV_CLASS_IMPL(TcxComponentCollection, TPersistent)
QV_CLASS_IMPL(TcxComponentList, TComponentList)

namespace {
constexpr TPropInfo cxComponentProps[] = {
    QV_PROP_CLASS(TcxComponent, FakeComponentLink1, TComponent),
    QV_PROP_CLASS(TcxComponent, FakeComponentLink2, TComponent),
    QV_PROP_CLASS(TcxComponent, FakeComponentLink3, TComponent),
};
constexpr TPropInfo cxTimerProps[] = {
    QV_PROP_BOOL(TcxTimer, Enabled, true),
    QV_PROP_INT(TcxTimer, Interval, 1000),
    QV_PROP_EVENT(TcxTimer, OnTimer),
};
}  // namespace
QV_CLASS_IMPL_PUBLISHED(TcxComponent, TComponent, cxComponentProps)
QV_CLASS_IMPL_PUBLISHED(TcxTimer, TComponent, cxTimerProps)

// TcxObjectList

TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
  if (FOwnObjects) {
    // Entries are cleared before their objects go, so a destructor that looks
    // at the list finds no freed object in it.
    std::vector<TObject*> objects;
    objects.reserve(Count());
    for (Integer i = 0; i < Count(); ++i) objects.push_back(Items(i));
    TList::Clear();
    for (TObject* obj : objects) delete obj;
    return;
  }
  TList::Clear();
}

void TcxObjectList::FreeAndDelete(Integer AIndex) {
  TObject* obj = Items(AIndex);
  Delete(AIndex);
  delete obj;
}

Integer TcxObjectList::FreeAndRemove(TObject* AObject) {
  const Integer index = IndexOf(AObject);
  if (index >= 0) FreeAndDelete(index);
  return index;
}

// TcxEventHandlerCollection

Integer TcxEventHandlerCollection::IndexOf(const TcxEventHandler& AEvent) const {
  // Closures that are not bound to a method never compare equal to another.
  if (AEvent.Object() == nullptr) return -1;
  for (Integer i = 0; i < Count(); ++i)
    if (FEvents[i] == AEvent) return i;
  return -1;
}

void TcxEventHandlerCollection::Add(const TcxEventHandler& AEvent) {
  if (IndexOf(AEvent) < 0) FEvents.push_back(AEvent);
}

void TcxEventHandlerCollection::Remove(const TcxEventHandler& AEvent) {
  const Integer index = IndexOf(AEvent);
  if (index >= 0) FEvents.erase(FEvents.begin() + index);
}

void TcxEventHandlerCollection::CallEvents(TObject* Sender, const void* AEventArgs) {
  for (const TcxEventHandler& handler : FEvents) handler(Sender, AEventArgs);
}

// TcxRegisteredClassList

TcxRegisteredClassList::~TcxRegisteredClassList() { Clear(); }

void TcxRegisteredClassList::Clear() { FItems.clear(); }

const TcxRegisteredClassListItemData& TcxRegisteredClassList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FItems[AIndex];
}

bool TcxRegisteredClassList::LocateItemClass(TClass AItemClass, Integer& AIndex) {
  for (Integer i = Count() - 1; i >= 0; --i) {
    if (AItemClass->InheritsFrom(FItems[i].ItemClass)) {
      AIndex = i;
      return true;
    }
  }
  AIndex = -1;
  for (Integer i = 0; i < Count(); ++i) {
    if (FItems[i].ItemClass->InheritsFrom(AItemClass)) {
      AIndex = i;
      break;
    }
  }
  return false;
}

void TcxRegisteredClassList::Register(TClass AItemClass, TClass ARegisteredClass) {
  Integer index;
  if (LocateItemClass(AItemClass, index)) {
    ++index;
  } else if (index < 0) {
    index = Count();
  }
  FItems.insert(FItems.begin() + index, TcxRegisteredClassListItemData{AItemClass, ARegisteredClass});
}

void TcxRegisteredClassList::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  std::erase_if(FItems, [&](const TcxRegisteredClassListItemData& item) {
    return item.ItemClass == AItemClass && item.RegisteredClass == ARegisteredClass;
  });
}

TClass TcxRegisteredClassList::FindClass(TClass AItemClass) {
  Integer index;
  return LocateItemClass(AItemClass, index) ? FItems[index].RegisteredClass : nullptr;
}

// TcxRegisteredClasses

namespace {

String TextBeforeBar(const String& s) {
  const size_t bar = s.find(u'|');
  return bar == String::npos ? s : s.substr(0, bar);
}

String TextAfterBar(const String& s) {
  const size_t bar = s.find(u'|');
  return bar == String::npos ? s : s.substr(bar + 1);
}

}  // namespace

const TcxRegisteredClasses::TEntry& TcxRegisteredClasses::Entry(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(SListIndexError, AIndex);
  return FEntries[AIndex];
}

TClass TcxRegisteredClasses::Items(Integer AIndex) const { return Entry(AIndex).Class; }
String TcxRegisteredClasses::Descriptions(Integer AIndex) const { return TextBeforeBar(Entry(AIndex).Text); }
String TcxRegisteredClasses::Hints(Integer AIndex) const { return TextAfterBar(Entry(AIndex).Text); }

Integer TcxRegisteredClasses::GetIndexByClass(TClass AClass) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FEntries[i].Class == AClass) return i;
  return -1;
}

TClass TcxRegisteredClasses::FindByClassName(const String& AClassName) const {
  for (const TEntry& entry : FEntries)
    if (entry.Class->ClassName() == AClassName) return entry.Class;
  return nullptr;
}

TClass TcxRegisteredClasses::FindByDescription(const String& ADescription) const {
  for (const TEntry& entry : FEntries)
    if (TextBeforeBar(entry.Text) == ADescription) return entry.Class;
  return nullptr;
}

String TcxRegisteredClasses::GetDescriptionByClass(TClass AClass) const {
  const Integer index = GetIndexByClass(AClass);
  return index < 0 ? String() : Descriptions(index);
}

String TcxRegisteredClasses::GetHintByClass(TClass AClass) const {
  const Integer index = GetIndexByClass(AClass);
  return index < 0 ? String() : Hints(index);
}

void TcxRegisteredClasses::Register(TClass AClass, const String& ADescription) {
  if (GetIndexByClass(AClass) >= 0) return;
  FEntries.push_back(TEntry{ADescription, AClass});
  if (FSorted) SortEntries();
  if (FRegisterClasses) ::RegisterClass(AClass);
}

void TcxRegisteredClasses::Unregister(TClass AClass) {
  const Integer index = GetIndexByClass(AClass);
  if (index >= 0) FEntries.erase(FEntries.begin() + index);
}

void TcxRegisteredClasses::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) SortEntries();
}

Integer TcxRegisteredClasses::CompareEntries(Integer AIndex1, Integer AIndex2) {
  return AnsiCompareText(Descriptions(AIndex1), Descriptions(AIndex2));
}

void TcxRegisteredClasses::SortEntries() {
  std::vector<Integer> order(FEntries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  std::stable_sort(order.begin(), order.end(), [this](Integer a, Integer b) { return CompareEntries(a, b) < 0; });
  std::vector<TEntry> sorted;
  sorted.reserve(FEntries.size());
  for (Integer i : order) sorted.push_back(FEntries[i]);
  FEntries = std::move(sorted);
}

// TcxStringList

namespace {
Integer CompareByEvent(TStringList* list, Integer index1, Integer index2) {
  auto* self = static_cast<TcxStringList*>(list);
  return self->OnCompare(self, index1, index2);
}
}  // namespace

void TcxStringList::Sort() {
  if (Assigned(OnCompare)) {
    CustomSort(&CompareByEvent);
  } else {
    TStringList::Sort();
  }
}

// TcxAutoWidthObject

TcxAutoWidthObject::TcxAutoWidthObject(Integer ACount) : FItems(true) { FItems.SetCapacity(ACount); }

TcxAutoWidthObject::~TcxAutoWidthObject() = default;

TcxAutoWidthItem* TcxAutoWidthObject::AddItem() {
  auto* item = new TcxAutoWidthItem();
  FItems.Add(item);
  return item;
}

void TcxAutoWidthObject::Clear() { FItems.Clear(); }

Integer TcxAutoWidthObject::Width() const {
  Integer sum = 0;
  for (Integer i = 0; i < Count(); ++i) sum += Items(i)->Width;
  return sum;
}

void TcxAutoWidthObject::Calculate() {
  Integer newAvailable = AvailableWidth;
  Integer newTotal = Width();
  for (Integer i = 0; i < Count(); ++i) {
    TcxAutoWidthItem* item = Items(i);
    if (!item->Fixed) continue;
    item->AutoWidth = item->Width;
    newAvailable -= item->AutoWidth;
    newTotal -= item->Width;
  }
  bool assignAll = false;
  bool pinned;
  do {
    const Integer available = newAvailable;
    const Integer total = newTotal;
    Integer offset = 0;
    pinned = false;
    for (Integer i = 0; i < Count(); ++i) {
      TcxAutoWidthItem* item = Items(i);
      if (item->AutoWidth != -1) continue;
      // Shares of running offsets add up to exactly the available width.
      const Integer share = MulDiv(offset + item->Width, available, total) - MulDiv(offset, available, total);
      if (assignAll) {
        item->AutoWidth = share;
      } else if (item->MinWidth >= share) {
        item->AutoWidth = item->MinWidth;
        newAvailable -= item->AutoWidth;
        newTotal -= item->Width;
        pinned = true;
      }
      offset += item->Width;
    }
    if (!pinned) assignAll = !assignAll;
  } while (newTotal != 0 && (pinned || assignAll));
}

// Weak links

namespace {

struct TcxObjectLinkController {
  std::vector<TcxObjectLink*> FLinks;
  Integer FUsers = 0;
};

std::unique_ptr<TcxObjectLinkController> GLinkController;

}  // namespace

TcxObjectLink* CreateObjectLink(TObject* AObject) {
  if (AObject == nullptr) return nullptr;
  if (!GLinkController) GLinkController = std::make_unique<TcxObjectLinkController>();
  ++GLinkController->FUsers;
  auto* link = new TcxObjectLink();
  link->Ref = AObject;
  GLinkController->FLinks.push_back(link);
  return link;
}

void DestroyObjectLink(TcxObjectLink* ALink) {
  if (ALink == nullptr) return;
  if (ALink->Ref != nullptr && GLinkController) std::erase(GLinkController->FLinks, ALink);
  delete ALink;
  if (GLinkController && --GLinkController->FUsers == 0) GLinkController.reset();
}

void ResetLinksToObject(TObject* AObject) {
  if (!GLinkController || AObject == nullptr) return;
  std::erase_if(GLinkController->FLinks, [AObject](TcxObjectLink* link) {
    if (link->Ref != AObject) return false;
    link->Ref = nullptr;
    return true;
  });
}

namespace cxClasses {
bool ObjectLinkControllerExists() { return GLinkController != nullptr; }
}  // namespace cxClasses

// Helpers

void CallNotifyEvent(TObject* ASender, const TNotifyEvent& AEvent) {
  if (Assigned(AEvent)) AEvent(ASender);
}

bool IsSameMethod(const TNotifyEvent& A, const TNotifyEvent& B) { return A == B; }

TSize MakeSize(Integer cx, Integer cy) {
  TSize size;
  size.cx = cx;
  size.cy = cy;
  return size;
}

Integer MidpointOf(Integer A, Integer B) {
  const Int64 sum = static_cast<Int64>(A) + B;
  return static_cast<Integer>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

Integer SignOfDouble(double X) { return X >= 0 ? 1 : -1; }

namespace {
bool IsCombiningMark(char16_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}
}  // namespace

Integer GetCharLength(const String& S, Integer AIndex) {
  const Integer size = static_cast<Integer>(S.size());
  Integer i = AIndex - 1;
  if (i < 0 || i >= size) return 0;
  const Integer start = i;
  if (S[i] >= 0xD800 && S[i] <= 0xDBFF && i + 1 < size && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
    i += 2;
  } else {
    ++i;
  }
  while (i < size && IsCombiningMark(S[i])) ++i;
  return i - start;
}

// TcxComponent

TcxComponent::TcxComponent(TComponent* AOwner) : TComponent(AOwner) {}

TcxComponent::~TcxComponent() {
  // Runs after the descendants' destructors: an owner marks its components
  // destroying before it frees them, and a descendant whose own teardown
  // reads IsDestroying when deleted directly calls Destroying() first.
  if (!IsDestroying()) Destroying();
  ResetLinksToObject(this);
}

void TcxComponent::Loaded() {
  TComponent::Loaded();
  UpdateFakeLinks();
}

void TcxComponent::UpdateFakeLinks() {
  if (!IsDesigning() || IsDestroying() || Owner() == nullptr) return;
  TList list;
  CollectFakeComponentLinks(&list);
  auto entry = [&list](Integer i) { return i < list.Count() ? static_cast<TComponent*>(list.Items(i)) : nullptr; };
  FFakeComponentLink1 = entry(0);
  FFakeComponentLink2 = entry(1);
  FFakeComponentLink3 = entry(2);
}

// TcxScalableComponent

namespace {
// The screen's vertical resolution, read afresh: a component may be made
// before the drawing units start.
Integer ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const Integer dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}
}  // namespace

TcxScalableComponent::TcxScalableComponent(TComponent* AOwner)
    : TcxComponent(AOwner), FPixelsPerInch(ScreenPixelsPerInch()) {}

void TcxScalableComponent::DefineProperties(TFiler* Filer) {
  TcxComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      u"PixelsPerInch", [this](TReader* Reader) { FPixelsPerInch = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(FPixelsPerInch); }, true);
}

void TcxScalableComponent::Loaded() {
  TcxComponent::Loaded();
  const Integer current = ScreenPixelsPerInch();
  if (FScalable && current != FPixelsPerInch) ChangeScale(current, FPixelsPerInch);
}

// TcxTimer

struct TcxTimerWindow {
  HWND Handle = nullptr;
  std::vector<TcxTimer*> ActiveTimers;

  static TcxTimerWindow* Get(bool create);
  // Frees the window for good: no timer starts after it.
  static void Finalize();
  static LRESULT Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

namespace {
std::unique_ptr<TcxTimerWindow> GTimerWindow;
bool GTimersFinalized = false;

UINT_PTR TimerId(const TcxTimer* timer) { return reinterpret_cast<UINT_PTR>(timer); }
}  // namespace

TcxTimerWindow* TcxTimerWindow::Get(bool create) {
  if (!GTimerWindow && create && !GTimersFinalized) {
    GTimerWindow = std::make_unique<TcxTimerWindow>();
    GTimerWindow->Handle = qvWm::AllocateUtilityWindow(&TcxTimerWindow::Proc);
  }
  return GTimerWindow.get();
}

LRESULT TcxTimerWindow::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && GTimerWindow) {
    // A message of a timer stopped meanwhile finds its id gone and is dropped.
    for (TcxTimer* timer : GTimerWindow->ActiveTimers) {
      if (TimerId(timer) == wParam) {
        timer->FireTimer();
        return 0;
      }
    }
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

void TcxTimerWindow::Finalize() {
  if (GTimerWindow) {
    for (TcxTimer* timer : GTimerWindow->ActiveTimers) timer->FRunning = false;
    qvWm::DeallocateUtilityWindow(GTimerWindow->Handle);
  }
  GTimerWindow.reset();
  GTimersFinalized = true;
}

TcxTimer::TcxTimer(TComponent* AOwner) : TComponent(AOwner) {}

TcxTimer::~TcxTimer() { Stop(); }

void TcxTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Restart();
}

void TcxTimer::SetInterval(Cardinal Value) {
  if (Value == 0 || FInterval == Value) return;
  FInterval = Value;
  Restart();
}

void TcxTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  Restart();
}

void TcxTimer::Restart() {
  Stop();
  Start();
}

void TcxTimer::Start() {
  if (!FEnabled || FRunning || !Assigned(FOnTimer)) return;
  TcxTimerWindow* window = TcxTimerWindow::Get(true);
  if (window == nullptr) return;
  SetRunning(SetTimer(window->Handle, TimerId(this), FInterval, nullptr) != 0);
}

void TcxTimer::Stop() {
  if (!FRunning) return;
  if (TcxTimerWindow* window = TcxTimerWindow::Get(false)) KillTimer(window->Handle, TimerId(this));
  SetRunning(false);
}

void TcxTimer::SetRunning(bool Value) {
  FRunning = Value;
  TcxTimerWindow* window = TcxTimerWindow::Get(false);
  if (window == nullptr) return;
  std::erase(window->ActiveTimers, this);
  if (Value) window->ActiveTimers.push_back(this);
}

void TcxTimer::FireTimer() {
  if (Assigned(FOnTimer)) FOnTimer(this);
}

// TcxFreeNotificator

void TcxFreeNotificator::AddSender(TComponent* ASender) {
  if (ASender != nullptr) ASender->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender != nullptr) ASender->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && Assigned(OnFreeNotification)) OnFreeNotification(AComponent);
}

// TcxOwnedInterfacedCollection

TcxOwnedInterfacedCollection::~TcxOwnedInterfacedCollection() {
  FInternalState.Include(cisDestroying);
  // Items go while this class still answers Update.
  Clear();
}

void TcxOwnedInterfacedCollection::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) Changed();
}

void TcxOwnedInterfacedCollection::Update(TCollectionItem* AItem) {
  if (FInternalState.Contains(cisUpdating)) return;
  FInternalState.Include(cisUpdating);
  auto restore = ScopeExit([&] { FInternalState.Exclude(cisUpdating); });
  if (FSorted && AItem == nullptr) SortItems();
  TOwnedCollection::Update(AItem);
  if (!FInternalState.Contains(cisDestroying) && Assigned(OnChange)) OnChange(this, AItem);
}

Integer TcxOwnedInterfacedCollection::CompareItemOrder(TCollectionItem* AItem1, TCollectionItem* AItem2) {
  const Integer d = AItem1->Index() - AItem2->Index();
  return (d > 0) - (d < 0);
}

void TcxOwnedInterfacedCollection::SortItems() {
  if (UpdateCount() > 0 || FInternalState.Contains(cisSorting)) return;
  FInternalState.Include(cisSorting);
  std::vector<TCollectionItem*> items;
  for (Integer i = 0; i < Count(); ++i) items.push_back(Items(i));
  std::stable_sort(items.begin(), items.end(), [this](TCollectionItem* a, TCollectionItem* b) {
    return (Assigned(OnCompare) ? OnCompare(this, a, b) : CompareItemOrder(a, b)) < 0;
  });
  BeginUpdate();
  auto endUpdate = ScopeExit([&] {
    EndUpdate();
    FInternalState.Exclude(cisSorting);
  });
  for (Integer i = 0; i < static_cast<Integer>(items.size()); ++i) items[i]->SetIndex(i);
}

// TcxComponentCollectionItem

TcxComponentCollectionItem::~TcxComponentCollectionItem() { SetCollection(nullptr); }

void TcxComponentCollectionItem::SetCollection(TcxComponentCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->DetachItem(this);
  if (Value) Value->AttachItem(this);
}

Integer TcxComponentCollectionItem::Index() const {
  return FCollection ? FCollection->IndexOf(const_cast<TcxComponentCollectionItem*>(this)) : -1;
}

void TcxComponentCollectionItem::SetIndex(Integer Value) {
  if (FCollection == nullptr || Index() == Value) return;
  FCollection->MoveItem(this, Value);
  NotifyChanged(true);
}

void TcxComponentCollectionItem::NotifyChanged(bool AAllItems) {
  if (ComponentState().Contains(csDestroying) || FCollection == nullptr) return;
  FCollection->ReportChange(AAllItems ? nullptr : this, ccnChanged);
}

TComponent* TcxComponentCollectionItem::GetParentComponent() {
  return FCollection ? FCollection->ParentComponent() : TComponent::GetParentComponent();
}

bool TcxComponentCollectionItem::HasParent() { return GetParentComponent() != nullptr; }

void TcxComponentCollectionItem::SetParentComponent(TComponent* Value) {
  SetCollection(Value ? GetCollectionFromParent(Value) : nullptr);
}

// TcxComponentCollection

TcxComponentCollection::TcxComponentCollection(TComponent* AParentComponent, TClass AItemClass)
    : FItemClass(AItemClass), FParentComponent(AParentComponent) {}

TcxComponentCollection::~TcxComponentCollection() {
  FUpdateCount = 1;
  Clear();
}

TcxComponentCollectionItem* TcxComponentCollection::Items(Integer AIndex) const {
  return static_cast<TcxComponentCollectionItem*>(FItems.Items(AIndex));
}

TcxComponentCollectionItem* TcxComponentCollection::Add() {
  TComponent* owner = FParentComponent ? FParentComponent->Owner() : nullptr;
  if (FItemClass->Create == nullptr) AbstractError();
  auto* item = dynamic_cast<TcxComponentCollectionItem*>(FItemClass->Create(owner));
  if (item == nullptr) AbstractError();
  item->SetParentComponent(FParentComponent);
  SetItemName(item);
  return item;
}

TcxComponentCollectionItem* TcxComponentCollection::Insert(Integer AIndex) {
  TcxComponentCollectionItem* item = Add();
  item->SetIndex(AIndex);
  return item;
}

void TcxComponentCollection::AttachItem(TcxComponentCollectionItem* AItem) {
  if (!AItem->InheritsFrom(FItemClass)) return;
  FItems.Add(AItem);
  AItem->FCollection = this;
  AItem->FID = FNextID++;
  NotifyItem(AItem, ccnAdded);
  ReportChange(AItem, ccnAdded);
}

void TcxComponentCollection::DetachItem(TcxComponentCollectionItem* AItem) {
  NotifyItem(AItem, ccnExtracting);
  FItems.Remove(AItem);
  AItem->FCollection = nullptr;
  NotifyItem(AItem, ccnExtracted);
  ReportChange(AItem, ccnExtracted);
}

void TcxComponentCollection::MoveItem(TcxComponentCollectionItem* AItem, Integer AIndex) {
  FItems.Move(FItems.IndexOf(AItem), AIndex);
}

void TcxComponentCollection::Delete(Integer AIndex) {
  TcxComponentCollectionItem* item = Items(AIndex);
  NotifyItem(item, ccnDeleting);
  delete item;
}

void TcxComponentCollection::Remove(TcxComponentCollectionItem* AItem) {
  const Integer index = IndexOf(AItem);
  if (index >= 0) Delete(index);
}

void TcxComponentCollection::Clear() {
  if (Count() == 0) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  while (Count() > 0) delete Items(Count() - 1);
}

TcxComponentCollectionItem* TcxComponentCollection::FindItemByID(Integer ID) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->ID() == ID) return Items(i);
  return nullptr;
}

void TcxComponentCollection::ReadItems(TReader* AReader) {
  AReader->ReadListBegin();
  for (Integer index = 0; !AReader->EndOfList(); ++index) {
    const TValueType v = AReader->NextValue();
    if (v == vaInt8 || v == vaInt16 || v == vaInt32) AReader->ReadInteger();
    TcxComponentCollectionItem* item = index < Count() ? Items(index) : Add();
    AReader->ReadListBegin();
    while (!AReader->EndOfList()) AReader->ReadProperty(item);
    AReader->ReadListEnd();
  }
  AReader->ReadListEnd();
}

void TcxComponentCollection::BeginUpdate() { ++FUpdateCount; }

void TcxComponentCollection::EndUpdate(bool AForceUpdate) {
  --FUpdateCount;
  if (AForceUpdate) ReportChange(nullptr, ccnChanged);
}

void TcxComponentCollection::ReportChange(TcxComponentCollectionItem* AItem,
                                          TcxComponentCollectionNotification AAction) {
  if (FUpdateCount == 0) HandleChange(AItem, AAction);
}

void TcxComponentCollection::HandleChange(TcxComponentCollectionItem* AItem,
                                          TcxComponentCollectionNotification AAction) {
  if (Assigned(OnChange)) OnChange(this, AItem, AAction);
}

void TcxComponentCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxComponentCollection*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  Clear();
  for (Integer i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

// TcxComponentList

TcxComponentList::~TcxComponentList() {
  FUpdateCount = 1;
  Clear();
}

void TcxComponentList::Clear() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  while (Count() > 0) Delete(0);
}

void TcxComponentList::EndUpdate() {
  if (--FUpdateCount == 0 && Assigned(OnComponentListChanged)) OnComponentListChanged(this, nullptr, ccnChanged);
}

void TcxComponentList::Notify(void* Ptr, TListNotification Action) {
  auto* component = static_cast<TComponent*>(Ptr);
  if (component->InheritsFrom(AcceptedItemClass())) {
    ReportNotification(component, Action);
  } else if (Action == lnAdded) {
    Extract(component);
  }
}

void TcxComponentList::ReportNotification(TComponent* AItem, TListNotification AAction) {
  TComponentList::Notify(AItem, AAction);
  if (Assigned(OnNotify)) OnNotify(this, AItem, AAction);
  if (FUpdateCount == 0 && Assigned(OnComponentListChanged)) {
    const TcxComponentCollectionNotification action = AAction == lnAdded       ? ccnAdded
                                                      : AAction == lnExtracted ? ccnExtracted
                                                                               : ccnDeleting;
    OnComponentListChanged(this, AItem, action);
  }
}

// Component names

TPersistent* GetPersistentOwner(TPersistent* APersistent) { return APersistent->GetOwner(); }

namespace {

bool NameUsedInTree(TComponent* AOwner, const String& AName) {
  for (Integer i = 0; i < AOwner->ComponentCount(); ++i) {
    TComponent* c = AOwner->Components(i);
    if (AnsiSameText(c->Name(), AName) || NameUsedInTree(c, AName)) return true;
  }
  return false;
}

bool IsNameChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

String ComposeComponentName(TComponent* APrefixComponent, TComponent* AComponent, const String& AClassPrefix,
                            const String& ABaseName, Integer ACounter) {
  String s;
  for (char16_t c : ABaseName)
    if (IsNameChar(c)) s.push_back(c);
  if (s.empty() || (s[0] >= u'0' && s[0] <= u'9')) {
    String className = AComponent->ClassName();
    if (!AClassPrefix.empty() && className.size() >= AClassPrefix.size() &&
        SameText(className.substr(0, AClassPrefix.size()), AClassPrefix)) {
      className.erase(0, AClassPrefix.size());
    } else if (!className.empty() && (className[0] == u'T' || className[0] == u't')) {
      className.erase(0, 1);
    }
    s = className + s;
  }
  if (APrefixComponent != nullptr) s = APrefixComponent->Name() + s;
  if (ACounter > 0) s += IntToStr(ACounter);
  return s;
}

}  // namespace

String CreateUniqueComponentName(TComponent* AOwner, TComponent* APrefixComponent, TComponent* AComponent,
                                 const String& AClassPrefix, const String& ABaseName) {
  Integer counter = ABaseName.empty() ? 1 : 0;
  for (;;) {
    const String name = ComposeComponentName(APrefixComponent, AComponent, AClassPrefix, ABaseName, counter);
    if (AOwner == nullptr || !NameUsedInTree(AOwner, name) || counter == MaxInt) return name;
    ++counter;
  }
}

void RenameComponentsByPrefix(TComponent* AContainer, TComponent* AOwner, const String& ANewPrefix,
                              const String& AOldPrefix, Integer ACount, const TcxGetComponent& AGetComponent) {
  if (AContainer->ComponentState().Contains(csAncestor)) return;
  for (Integer i = 0; i < ACount; ++i) {
    TComponent* c = AGetComponent(AContainer, i);
    if (c == nullptr || c->Owner() != AOwner) continue;
    const String& name = c->Name();
    if (name.size() <= AOldPrefix.size() || !AnsiSameText(name.substr(0, AOldPrefix.size()), AOldPrefix)) continue;
    try {
      c->SetName(ANewPrefix + name.substr(AOldPrefix.size()));
    } catch (const EComponentError&) {
      // A clash with an existing name keeps the old one.
    }
  }
}

namespace cxClasses {

namespace {
void FinalizeUnit() { TcxTimerWindow::Finalize(); }
// Units may start again after an end (tests do): timers work again, on a new
// window when the old one is gone.
void InitializeUnit() {
  GTimersFinalized = false;
  if (GTimerWindow && !IsWindow(GTimerWindow->Handle)) GTimerWindow.reset();
}
}  // namespace

// No class grouping step: one class registry serves components and controls
// alike, so TcxComponent descendants stream from form resources as they are.
void RegisterUnit() { ::RegisterUnit(u"cxClasses", &InitializeUnit, &FinalizeUnit); }

}  // namespace cxClasses
