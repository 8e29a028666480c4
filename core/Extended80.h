#pragma once
// The 80-bit x87 extended format as stored in streams: 8 bytes of mantissa with
// an explicit integer bit, then 2 bytes of sign and 15-bit exponent, all
// little-endian. Conversions are done on the bits, so they are exact on every
// host and keep NaN payloads, infinities, signed zeros and denormals.

#include "core/Types.h"

struct TExtended80Rec {
  Byte Bytes[10];
};

// Exact: every double is representable as an 80-bit value.
TExtended80Rec DoubleToExtended80(Double value);
// Rounds to nearest, ties to even; too large gives an infinity, too small a
// denormal or zero. Unnormal encodings, which the x87 refuses, give a quiet NaN.
Double Extended80ToDouble(const TExtended80Rec& value);

// The host's long double: exact where it is the 80-bit format, else through double.
TExtended80Rec LongDoubleToExtended80(long double value);
long double Extended80ToLongDouble(const TExtended80Rec& value);
