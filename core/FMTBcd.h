#pragma once
// The binary-coded decimal of database fields: up to 64 digits, two per byte
// with the high nibble first, of which the low 6 bits of SignSpecialPlaces
// say how many are decimal places. 34 bytes, as record buffers hold it.

#include "core/Exceptions.h"
#include "core/Types.h"

struct TFormatSettings;
class Variant;

struct TBcd {
  Byte Precision = 0;          // digits held in Fraction, 0..64 (0 also means zero)
  Byte SignSpecialPlaces = 0;  // bit 7 negative, bit 6 special, bits 0..5 places
  Byte Fraction[32] = {};
};
static_assert(sizeof(TBcd) == 34, "TBcd is a 34-byte record");

QV_EXCEPTION(EBcdException, Exception)
QV_EXCEPTION(EBcdOverflowException, EBcdException)

constexpr Integer MaxFMTBcdFractionSize = 64;

// Text with an optional sign, the decimal separator and an exponent ("1.5E-3").
// Bad text raises EBcdException "'<text>' is not a valid BCD value"; more than
// 64 integer digits EBcdOverflowException "BCD overflow". Excess decimal places
// are rounded half away from zero.
TBcd StrToBcd(const String& text);
TBcd StrToBcd(const String& text, const TFormatSettings& settings);
bool TryStrToBcd(const String& text, TBcd& value);
bool TryStrToBcd(const String& text, TBcd& value, const TFormatSettings& settings);
// Shortest text: no trailing zero decimals, no exponent.
String BcdToStr(const TBcd& value);
String BcdToStr(const TBcd& value, const TFormatSettings& settings);

// -1, 0 or 1 by value (not by layout: 1.50 equals 1.5).
Integer BcdCompare(const TBcd& a, const TBcd& b);
bool IsBcdNegative(const TBcd& value);
Word BcdPrecision(const TBcd& value);  // integer digits + places
Word BcdScale(const TBcd& value);      // places

// The nearest double. DoubleToBcd takes the shortest text that reads back as the
// same double; NaN and infinities raise EBcdException.
Double BcdToDouble(const TBcd& value);
TBcd DoubleToBcd(Double value);
TBcd IntegerToBcd(Int64 value);
// Truncates toward zero; a value out of range raises EBcdOverflowException.
Int64 BcdToInt64(const TBcd& value);
// Currency is the 64-bit integer value x 10000; the BCD is rounded to 4 places.
bool BcdToCurr(const TBcd& value, Int64& currency);
TBcd CurrToBcd(Int64 currency);
// Rounds (half away from zero) or pads to the given places; False when the
// integer digits do not fit the precision.
bool NormalizeBcd(const TBcd& in, TBcd& out, Word precision, Word places);

// Results keep every digit while 64 fit, else lose the last decimal places.
// Dividing by zero raises EZeroDivide.
TBcd BcdAdd(const TBcd& a, const TBcd& b);
TBcd BcdSubtract(const TBcd& a, const TBcd& b);
TBcd BcdMultiply(const TBcd& a, const TBcd& b);
TBcd BcdDivide(const TBcd& a, const TBcd& b);

// The custom variant type that carries a TBcd.
Word VarFMTBcd();
Variant VarFMTBcdCreate(const TBcd& value);
Variant VarFMTBcdCreate(const String& text);
bool VarIsFMTBcd(const Variant& value);
// Converts any numeric or text variant; failures raise EVariantError.
TBcd VarToBcd(const Variant& value);
