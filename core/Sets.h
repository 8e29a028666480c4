/*
 * Stores a set as a 256-bit map in four 64-bit words, one bit per ordinal. Include and Exclude
 * change the set in place and return it, while the binary operators work on a copy of their left
 * operand and the compound ones assign that result back. Nothing is allocated, so copying the
 * object copies the whole set.
 */
#pragma once
// Sets of enumerations: ordinals 0..255, value semantics, with the set algebra
// the layers above use (union, difference, intersection, membership, equality).

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  constexpr bool Contains(E e) const {
    const unsigned o = Ord(e);
    // The upper bits of the ordinal choose the word and the low six the bit: ordinal 70 is bit 6
    // of word 1.
    return (Bits[o >> 6] >> (o & 63)) & 1u;
  }
  constexpr TSet& Include(E e) {
    const unsigned o = Ord(e);
    // The one must be 64 bits wide, since the shift goes up to 63.
    Bits[o >> 6] |= uint64_t(1) << (o & 63);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    const unsigned o = Ord(e);
    Bits[o >> 6] &= ~(uint64_t(1) << (o & 63));
    return *this;
  }
  constexpr bool Empty() const { return !(Bits[0] | Bits[1] | Bits[2] | Bits[3]); }
  constexpr int Count() const {
    int n = 0;
    for (uint64_t w : Bits) n += __builtin_popcountll(w);
    return n;
  }
  // Every member, lowest ordinal first.
  template <class F>
  constexpr void ForEach(F f) const {
    // Tests the live bits at each step, so members that f adds or removes at higher ordinals
    // affect the rest of the walk.
    for (unsigned o = 0; o < 256; ++o)
      if ((Bits[o >> 6] >> (o & 63)) & 1u) f(static_cast<E>(o));
  }

  friend constexpr TSet operator+(TSet a, const TSet& b) {
    for (int i = 0; i < 4; ++i) a.Bits[i] |= b.Bits[i];
    return a;
  }
  friend constexpr TSet operator-(TSet a, const TSet& b) {
    for (int i = 0; i < 4; ++i) a.Bits[i] &= ~b.Bits[i];
    return a;
  }
  friend constexpr TSet operator*(TSet a, const TSet& b) {
    for (int i = 0; i < 4; ++i) a.Bits[i] &= b.Bits[i];
    return a;
  }
  friend constexpr TSet operator+(TSet a, E e) { return a.Include(e); }
  friend constexpr TSet operator-(TSet a, E e) { return a.Exclude(e); }
  TSet& operator+=(const TSet& b) { return *this = *this + b; }
  TSet& operator-=(const TSet& b) { return *this = *this - b; }
  TSet& operator*=(const TSet& b) { return *this = *this * b; }
  TSet& operator+=(E e) { return Include(e); }
  TSet& operator-=(E e) { return Exclude(e); }
  // a <= b: a is a subset of b.
  friend constexpr bool operator<=(const TSet& a, const TSet& b) { return (a - b).Empty(); }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

  // The low 64 members as a bit mask, for storage and streams.
  constexpr uint64_t Low64() const { return Bits[0]; }
  // Ordinals 64 and up start out absent, so a set that holds them does not survive a round trip
  // through Low64.
  static constexpr TSet FromLow64(uint64_t mask) {
    TSet s;
    s.Bits[0] = mask;
    return s;
  }

 private:
  // The mask keeps the word index within 0..3. Ordinal 256 would share the bit of ordinal 0, so E
  // has to stay within 0..255.
  static constexpr unsigned Ord(E e) { return static_cast<unsigned>(e) & 255u; }
  uint64_t Bits[4] = {0, 0, 0, 0};
};
