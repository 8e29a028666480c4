#include "ui/foundation/cxClasses.h"

#include <algorithm>
#include <memory>

#include "core/Strings.h"

QV_CLASS_IMPL(TcxIUnknownObject, TObject)
QV_CLASS_IMPL(TcxObjectList, TList)
QV_CLASS_IMPL(TcxEventHandlerCollection, TObject)
QV_CLASS_IMPL(TcxRegisteredClassList, TObject)
QV_CLASS_IMPL(TcxRegisteredClasses, TObject)
QV_CLASS_IMPL(TcxStringList, TStringList)
QV_CLASS_IMPL(TcxAutoWidthItem, TObject)
QV_CLASS_IMPL(TcxAutoWidthObject, TObject)
QV_CLASS_IMPL(TcxObjectLink, TObject)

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

namespace {

// Rounds half away from zero, as the system's MulDiv does; -1 for a zero divisor.
Integer MulDiv(Integer number, Integer numerator, Integer denominator) {
  if (denominator == 0) return -1;
  const Int64 product = static_cast<Int64>(number) * numerator;
  const Int64 half = (denominator > 0 ? denominator : -static_cast<Int64>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const Int64 absProduct = product < 0 ? -product : product;
  const Int64 absDenominator = denominator < 0 ? -static_cast<Int64>(denominator) : denominator;
  const Int64 q = (absProduct + half) / absDenominator;
  return static_cast<Integer>(negative ? -q : q);
}

}  // namespace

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

bool IsSameMethod(const TNotifyEvent& A, const TNotifyEvent& B) { return A.Object() != nullptr && A == B; }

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
