/*
 * Implements a growable list of raw pointers, a variant that can own the objects it points to, a
 * bit set that grows on demand, and the index sort behind the list's ordering. List changes that
 * add, drop or replace a non-null pointer end in Notify, which does nothing in TList; TObjectList
 * overrides it to free the objects it owns. FCapacity is kept beside the vector as the list's own
 * limit, so Count never exceeds it. Indices are checked before storage is touched, and a bad one
 * raises an exception.
 */
#include "core/Lists.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/Format.h"

QV_CLASS_IMPL(TList, TObject)
QV_CLASS_IMPL(TObjectList, TList)
QV_CLASS_IMPL(TInterfaceList, TObject)
QV_CLASS_IMPL(TBits, TObject)

namespace qvLists {

// Returns the indices in sorted order and moves no items. With five items the passes use widths 1,
// 2 and 4; in the last, lo=0, mid=4 and hi=5, so the lone fifth item is merged in. An element of
// the right run goes first only when it compares strictly less, which keeps equal items in their
// old order.
std::vector<Integer> SortOrder(Integer count, Integer (*compare)(void* context, Integer a, Integer b), void* context) {
  // Bottom-up merge sort over indices: stable, and every step stays inside its
  // runs whatever the comparison answers.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  std::vector<Integer> order(n), spare(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<Integer>(i);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n leaves a short or empty right run at the end, which the copy loops below
      // handle.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) spare[out++] = compare(context, order[b], order[a]) < 0 ? order[b++] : order[a++];
      while (a < mid) spare[out++] = order[a++];
      while (b < hi) spare[out++] = order[b++];
    }
    order.swap(spare);
  }
  return order;
}

}  // namespace qvLists

// ---- TList

TList::~TList() { Clear(); }

void TList::Error(const String& msg, Integer data) { throw EListError(Format(msg, {data})); }

// Capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95, then grows by a quarter. The limit is tested by
// subtraction so that the sum cannot overflow. At MaxListSize delta becomes 0 and the capacity
// stays put, which Insert detects by testing it again.
void TList::Grow() {
  Integer delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  if (FCapacity > MaxListSize - delta) delta = MaxListSize - FCapacity;
  SetCapacity(FCapacity + delta);
}

void TList::SetCapacity(Integer newCapacity) {
  if (newCapacity < Count() || newCapacity > MaxListSize) Error(SListCapacityError, newCapacity);
  if (newCapacity == FCapacity) return;
  if (newCapacity > FCapacity) {
    FList.reserve(static_cast<size_t>(newCapacity));
  } else {
    // Reserve never shrinks a vector, so the items are copied into a fresh one to release the old
    // storage.
    std::vector<void*>(FList).swap(FList);
    FList.reserve(static_cast<size_t>(newCapacity));
  }
  FCapacity = newCapacity;
}

Integer TList::Add(void* item) {
  const Integer index = Count();
  Insert(index, item);
  return index;
}

void TList::Insert(Integer index, void* item) {
  if (index < 0 || index > Count()) Error(SListIndexError, index);
  if (Count() == FCapacity) Grow();
  if (Count() == FCapacity) Error(SListCountError, Count() + 1);
  FList.insert(FList.begin() + index, item);
  if (item) Notify(item, lnAdded);
}

void TList::Delete(Integer index) {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
  void* item = FList[static_cast<size_t>(index)];
  FList.erase(FList.begin() + index);
  // The item has already left the list, so a Notify that frees it or looks at the list finds no
  // dangling entry.
  if (item) Notify(item, lnDeleted);
}

Integer TList::Remove(void* item) {
  const Integer index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

// Reports lnExtracted instead of lnDeleted, so an owning list gives the object up without freeing
// it.
void* TList::Extract(void* item) {
  const Integer index = IndexOf(item);
  if (index < 0) return nullptr;
  FList.erase(FList.begin() + index);
  if (item) Notify(item, lnExtracted);
  return item;
}

Integer TList::IndexOf(void* item) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == item) return static_cast<Integer>(i);
  return -1;
}

// The new index counts positions after the item is taken out: moving 0 to 2 in A B C D gives B C A
// D. No notification is sent, as the item never leaves for good.
void TList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  if (newIndex < 0 || newIndex >= Count()) Error(SListIndexError, newIndex);
  if (curIndex < 0 || curIndex >= Count()) Error(SListIndexError, curIndex);
  void* item = FList[static_cast<size_t>(curIndex)];
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, item);
}

void TList::Exchange(Integer index1, Integer index2) {
  if (index1 < 0 || index1 >= Count()) Error(SListIndexError, index1);
  if (index2 < 0 || index2 >= Count()) Error(SListIndexError, index2);
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

void TList::Sort(TListSortCompare compare) {
  if (Count() < 2 || !compare) return;
  struct Ctx {
    TListSortCompare Compare;
    const std::vector<void*>* Items;
  } ctx{compare, &FList};
  const std::vector<Integer> order = qvLists::SortOrder(
      Count(),
      [](void* c, Integer a, Integer b) {
        auto* x = static_cast<Ctx*>(c);
        return x->Compare((*x->Items)[static_cast<size_t>(a)], (*x->Items)[static_cast<size_t>(b)]);
      },
      &ctx);
  std::vector<void*> sorted(FList.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = FList[static_cast<size_t>(order[i])];
  // Copying into FList happens only after every comparison, so an exception from compare leaves
  // the order unchanged, and the reserved storage is kept.
  std::copy(sorted.begin(), sorted.end(), FList.begin());
}

// Nulls are never notified, so they can be dropped directly; the capacity stays as it was.
void TList::Pack() { std::erase(FList, nullptr); }

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::SetCount(Integer newCount) {
  if (newCount < 0 || newCount > MaxListSize) Error(SListCountError, newCount);
  if (newCount > FCapacity) SetCapacity(newCount);
  if (newCount > Count()) {
    FList.resize(static_cast<size_t>(newCount), nullptr);
    return;
  }
  // One at a time from the end, so that a Notify that changes the list (an
  // owned object that removes others as it dies) is met where the list now is.
  while (Count() > newCount) Delete(Count() - 1);
}

void* TList::Items(Integer index) const {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
  return FList[static_cast<size_t>(index)];
}

void TList::SetItems(Integer index, void* item) {
  if (index < 0 || index >= Count()) Error(SListIndexError, index);
  void* old = FList[static_cast<size_t>(index)];
  // Without this return, storing the same pointer again would make an owning list free an object
  // it still holds.
  if (old == item) return;
  FList[static_cast<size_t>(index)] = item;
  if (old) Notify(old, lnDeleted);
  if (item) Notify(item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// ---- TObjectList

TObjectList::~TObjectList() { Clear(); }

// The destructor of TObjectList has to clear the list itself: once ~TList runs, calls to Notify
// reach the base version and nothing would be freed.
void TObjectList::Notify(void* ptr, TListNotification action) {
  if (FOwnsObjects && action == lnDeleted) delete static_cast<TObject*>(ptr);
  TList::Notify(ptr, action);
}

// ---- TBits

namespace {
// Leaves room for the rounding up by 31 in SetSize to stay within Integer.
constexpr Integer MaxBitsSize = MaxInt - 31;

[[noreturn]] void BitsError() { throw EBitsError(SBitsIndexError); }
}  // namespace

void TBits::SetSize(Integer value) {
  if (value < 0 || value > MaxBitsSize) BitsError();
  // A cut inside a word needs masking: for size 35, word 1 is masked with 7, keeping bits 32 to
  // 34. A multiple of 32 drops whole words instead.
  if (value < FSize && value % 32 != 0) {
    // Clear the bits beyond the new end, so that growing again shows False.
    FWords[static_cast<size_t>(value / 32)] &= (Cardinal(1) << (value % 32)) - 1;
  }
  FWords.resize(static_cast<size_t>((value + 31) / 32), 0);
  FSize = value;
}

bool TBits::Bits(Integer index) const {
  if (index < 0 || index >= FSize) BitsError();
  return (FWords[static_cast<size_t>(index / 32)] >> (index % 32)) & 1;
}

// Unlike Bits, an index past the end grows the set, even when the value is false.
void TBits::SetBits(Integer index, bool value) {
  if (index < 0 || index >= MaxBitsSize) BitsError();
  if (index >= FSize) SetSize(index + 1);
  // Taken after SetSize, because resizing may move the words.
  Cardinal& word = FWords[static_cast<size_t>(index / 32)];
  const Cardinal mask = Cardinal(1) << (index % 32);
  word = value ? word | mask : word & ~mask;
}

Integer TBits::OpenBit() const {
  for (size_t w = 0; w < FWords.size(); ++w) {
    if (FWords[w] == 0xFFFFFFFFu) continue;
    for (Integer b = 0; b < 32; ++b) {
      const Integer index = static_cast<Integer>(w) * 32 + b;
      // The last word may have unused zero bits. With 35 bits all set, bit 3 of word 1 gives index
      // 35, so the size is returned, meaning no open bit.
      if (index >= FSize) return FSize;
      if (!((FWords[w] >> b) & 1)) return index;
    }
  }
  return FSize;
}
