#pragma once
// Objects named by handle values rather than pointers: a handle is
// (slot + 1) << 16 | generation, so it is never below 0x10000 (the range of
// predefined numbers) and a handle of a freed object never finds its
// slot's next occupant.

#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class THandleTable {
 public:
  uintptr_t Add(std::unique_ptr<T> obj) {
    size_t i = 0;
    while (i < Slots.size() && Slots[i].Obj) ++i;
    if (i == Slots.size()) Slots.emplace_back();
    Slots[i].Obj = std::move(obj);
    Slots[i].Gen = uint16_t(Slots[i].Gen + 1);
    return (uintptr_t(i + 1) << 16) | Slots[i].Gen;
  }

  // Null for 0, a predefined number, or a handle whose object is gone.
  T* Find(uintptr_t handle) const {
    const TSlot* s = SlotOf(handle);
    return s ? s->Obj.get() : nullptr;
  }

  // Frees the object; false when the handle names nothing.
  bool Remove(uintptr_t handle) {
    TSlot* s = const_cast<TSlot*>(SlotOf(handle));
    if (!s) return false;
    s->Obj.reset();
    return true;
  }

 private:
  struct TSlot {
    std::unique_ptr<T> Obj;
    uint16_t Gen = 0;
  };

  const TSlot* SlotOf(uintptr_t handle) const {
    if (handle < 0x10000) return nullptr;
    const size_t i = (handle >> 16) - 1;
    if (i >= Slots.size() || !Slots[i].Obj || Slots[i].Gen != uint16_t(handle & 0xFFFF)) return nullptr;
    return &Slots[i];
  }

  std::vector<TSlot> Slots;
};
