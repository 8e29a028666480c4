#pragma once
// Pointer lists: TList with its change notification, TObjectList that may own
// its objects, TInterfaceList of interface pointers, and the bit set TBits.

#include <vector>

#include "core/Object.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative when item1 sorts before item2, 0 when equal, positive after.
using TListSortCompare = Integer (*)(void* item1, void* item2);

inline constexpr const char16_t* SListIndexError = u"List index out of bounds (%d)";
inline constexpr const char16_t* SListCountError = u"List count out of bounds (%d)";
inline constexpr const char16_t* SListCapacityError = u"List capacity out of bounds (%d)";
inline constexpr const char16_t* SBitsIndexError = u"Bits index out of range";

// The most entries a list may hold.
inline constexpr Integer MaxListSize = MaxInt / 16;

class TList : public TObject {
  QV_CLASS(TList, TObject)
 public:
  TList() = default;
  ~TList() override;

  // Raises EListError with msg, its "%d" replaced by data.
  [[noreturn]] static void Error(const String& msg, Integer data);

  Integer Add(void* item);
  void Insert(Integer index, void* item);
  void Delete(Integer index);
  // Deletes the first occurrence; its former index, or -1.
  Integer Remove(void* item);
  // Takes the first occurrence out with lnExtracted; nullptr when absent.
  void* Extract(void* item);
  Integer IndexOf(void* item) const;
  void Move(Integer curIndex, Integer newIndex);
  void Exchange(Integer index1, Integer index2);
  // Stable; a comparison that contradicts itself gives some order, never a fault.
  void Sort(TListSortCompare compare);
  // Removes the nil entries.
  void Pack();
  virtual void Clear();

  Integer Capacity() const { return FCapacity; }
  void SetCapacity(Integer newCapacity);
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  // Growing appends nil entries; shrinking deletes from the end.
  void SetCount(Integer newCount);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  void* Items(Integer index) const;
  void SetItems(Integer index, void* item);

 protected:
  // Called after an item was added and after one was taken out (extracted or
  // deleted); never for nil items. A subclass that acts here must clear the
  // list in its own destructor, as a destructor does not reach overrides.
  virtual void Notify(void* ptr, TListNotification action);
  virtual void Grow();

 private:
  std::vector<void*> FList;
  Integer FCapacity = 0;
};

// A list of objects; with OwnsObjects (the default) an object is freed when its
// entry is deleted, removed, overwritten, cleared or the list is destroyed.
// Extract hands an object back without freeing it.
class TObjectList : public TList {
  QV_CLASS(TObjectList, TList)
 public:
  explicit TObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  ~TObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

  Integer Add(TObject* obj) { return TList::Add(obj); }
  void Insert(Integer index, TObject* obj) { TList::Insert(index, obj); }
  Integer Remove(TObject* obj) { return TList::Remove(obj); }
  TObject* Extract(TObject* obj) { return static_cast<TObject*>(TList::Extract(obj)); }
  Integer IndexOf(TObject* obj) const { return TList::IndexOf(obj); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
  TObject* Items(Integer index) const { return static_cast<TObject*>(TList::Items(index)); }
  void SetItems(Integer index, TObject* obj) { TList::SetItems(index, obj); }

 protected:
  void Notify(void* ptr, TListNotification action) override;

 private:
  bool FOwnsObjects;
};

// A list of interface pointers. Interfaces carry no reference count here, so the
// list never frees what it holds; entries are stored as given and compared by
// address, so add and look up an object through the same interface type.
class TInterfaceList : public TObject {
  QV_CLASS(TInterfaceList, TObject)
 public:
  Integer Add(void* intf) { return FList.Add(intf); }
  void Insert(Integer index, void* intf) { FList.Insert(index, intf); }
  void Delete(Integer index) { FList.Delete(index); }
  Integer Remove(void* intf) { return FList.Remove(intf); }
  Integer IndexOf(void* intf) const { return FList.IndexOf(intf); }
  void Exchange(Integer index1, Integer index2) { FList.Exchange(index1, index2); }
  void Clear() { FList.Clear(); }
  Integer Count() const { return FList.Count(); }
  void SetCount(Integer value) { FList.SetCount(value); }
  Integer Capacity() const { return FList.Capacity(); }
  void SetCapacity(Integer value) { FList.SetCapacity(value); }
  void* First() const { return FList.First(); }
  void* Last() const { return FList.Last(); }
  void* Items(Integer index) const { return FList.Items(index); }
  void SetItems(Integer index, void* intf) { FList.SetItems(index, intf); }

 private:
  TList FList;
};

// A growable array of bits, all False when first made reachable.
class TBits : public TObject {
  QV_CLASS(TBits, TObject)
 public:
  Integer Size() const { return FSize; }
  // Raises EBitsError for a negative size.
  void SetSize(Integer value);
  // Raises EBitsError unless 0 <= index < Size.
  bool Bits(Integer index) const;
  // Grows Size to cover index; raises EBitsError for a negative index.
  void SetBits(Integer index, bool value);
  // The index of the first False bit, or Size when every bit is set.
  Integer OpenBit() const;

 private:
  std::vector<Cardinal> FWords;
  Integer FSize = 0;
};

namespace qvLists {
// Sorts 0..count-1 into a stable order by compare(context, a, b) and returns
// that order; the caller then rearranges its items. The comparison sees the
// items where they are, untouched while the sort runs.
std::vector<Integer> SortOrder(Integer count, Integer (*compare)(void* context, Integer a, Integer b), void* context);
}  // namespace qvLists
