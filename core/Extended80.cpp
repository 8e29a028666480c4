#include "core/Extended80.h"

#include <cfloat>
#include <cstring>

namespace {

void Store(TExtended80Rec& r, UInt64 mantissa, Word signExp) {
  for (int i = 0; i < 8; ++i) r.Bytes[i] = static_cast<Byte>(mantissa >> (8 * i));
  r.Bytes[8] = static_cast<Byte>(signExp);
  r.Bytes[9] = static_cast<Byte>(signExp >> 8);
}

UInt64 MantissaOf(const TExtended80Rec& r) {
  UInt64 m = 0;
  for (int i = 7; i >= 0; --i) m = (m << 8) | r.Bytes[i];
  return m;
}

Word SignExpOf(const TExtended80Rec& r) { return static_cast<Word>(r.Bytes[8] | (r.Bytes[9] << 8)); }

// The x87 answer to an invalid operand: the negative quiet NaN.
constexpr UInt64 kIndefinite = 0xFFF8000000000000ULL;

Double FromBits(UInt64 bits) {
  Double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

TExtended80Rec DoubleToExtended80(Double value) {
  UInt64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  const Word sign = (bits >> 63) ? 0x8000 : 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  UInt64 frac = bits & ((UInt64(1) << 52) - 1);
  TExtended80Rec r{};
  if (exp == 0x7FF) {
    // Infinity or NaN: the payload moves to the top of the 63 fraction bits.
    Store(r, (UInt64(1) << 63) | (frac << 11), sign | 0x7FFF);
  } else if (exp == 0) {
    if (frac == 0) {
      Store(r, 0, sign);
    } else {
      // A double denormal is a normal extended number.
      int e = 1 - 1023;
      while (!(frac & (UInt64(1) << 52))) {
        frac <<= 1;
        --e;
      }
      Store(r, frac << 11, sign | static_cast<Word>(e + 16383));
    }
  } else {
    Store(r, (UInt64(1) << 63) | (frac << 11), sign | static_cast<Word>(exp - 1023 + 16383));
  }
  return r;
}

Double Extended80ToDouble(const TExtended80Rec& value) {
  const UInt64 m = MantissaOf(value);
  const Word se = SignExpOf(value);
  const UInt64 sign = (se & 0x8000) ? (UInt64(1) << 63) : 0;
  const int exp = se & 0x7FFF;
  if (exp == 0x7FFF) {
    const UInt64 frac = m & ~(UInt64(1) << 63);
    if (!(m >> 63)) return FromBits(kIndefinite);  // pseudo-infinity or pseudo-NaN
    if (frac == 0) return FromBits(sign | 0x7FF0000000000000ULL);
    UInt64 payload = frac >> 11;
    // A NaN whose payload lies only in the dropped bits must stay a NaN.
    if (payload == 0) payload = UInt64(1) << 51;
    return FromBits(sign | 0x7FF0000000000000ULL | payload | (UInt64(1) << 51));
  }
  if (m == 0) return FromBits(sign);
  if (exp != 0 && !(m >> 63)) return FromBits(kIndefinite);  // unnormal
  // Value = m * 2^(e - 63) with e the unbiased exponent (denormals use 1 - bias).
  const int e = (exp == 0 ? 1 : exp) - 16383;
  // Normalise so that the top bit is set.
  int shiftUp = 0;
  UInt64 mm = m;
  while (!(mm >> 63)) {
    mm <<= 1;
    ++shiftUp;
  }
  int unbiased = e - shiftUp;  // value = 1.xxx * 2^unbiased
  int dexp = unbiased + 1023;
  // Bits to drop from the 64-bit mantissa to leave 53 (or fewer for denormals).
  int drop = 11;
  if (dexp <= 0) {
    drop += 1 - dexp;
    dexp = 0;
  }
  UInt64 kept;
  bool roundUp = false;
  if (drop >= 64) {
    kept = 0;
    // Only rounding can lift such a value to the smallest denormal.
    if (drop == 64) roundUp = (mm >> 63) && (mm & ((UInt64(1) << 63) - 1));
  } else {
    kept = mm >> drop;
    const UInt64 rest = mm & ((UInt64(1) << drop) - 1);
    const UInt64 half = UInt64(1) << (drop - 1);
    roundUp = rest > half || (rest == half && (kept & 1));
  }
  if (roundUp) ++kept;
  UInt64 bits;
  if (dexp == 0) {
    // Denormal result; a carry into bit 52 makes it the smallest normal, which the encoding handles.
    bits = kept;
  } else {
    if (kept >> 53) {  // rounding carried out of the mantissa
      kept >>= 1;
      ++dexp;
    }
    if (dexp >= 0x7FF) return FromBits(sign | 0x7FF0000000000000ULL);
    bits = (static_cast<UInt64>(dexp) << 52) | (kept & ((UInt64(1) << 52) - 1));
  }
  return FromBits(sign | bits);
}

#if LDBL_MANT_DIG == 64
TExtended80Rec LongDoubleToExtended80(long double value) {
  TExtended80Rec r;
  std::memcpy(r.Bytes, &value, 10);
  return r;
}

long double Extended80ToLongDouble(const TExtended80Rec& value) {
  long double v = 0;
  std::memcpy(&v, value.Bytes, 10);
  return v;
}
#else
TExtended80Rec LongDoubleToExtended80(long double value) { return DoubleToExtended80(static_cast<Double>(value)); }
long double Extended80ToLongDouble(const TExtended80Rec& value) { return Extended80ToDouble(value); }
#endif
