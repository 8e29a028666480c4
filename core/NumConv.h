#pragma once
// Numbers to text and back, with the framework's rules: "$" and "0x" hex,
// 15 significant digits for FloatToStr, the FormatFloat picture language, and
// rounding that halves to even (Round) or away from zero (display, MulDiv).

#include "core/Types.h"

struct TFormatSettings;

inline constexpr const char16_t* SInvalidInteger = u"'%s' is not a valid integer value";
inline constexpr const char16_t* SInvalidFloat = u"'%s' is not a valid floating point value";
inline constexpr const char16_t* SInvalidOp = u"Invalid floating point operation";

String IntToStr(Integer value);
String IntToStr(Int64 value);
String IntToStr(Cardinal value);
String UIntToStr(Cardinal value);
String UIntToStr(UInt64 value);
// Upper-case hex with at least `digits` digits; negatives as two's complement.
String IntToHex(Integer value, Integer digits);
String IntToHex(Int64 value, Integer digits);
String IntToHex(Cardinal value, Integer digits);

// Leading blanks, a sign, and "$"/"0x" hex are accepted; hex may fill the
// unsigned range ("$FFFFFFFF" is -1). Decimal overflow is an error.
Integer StrToInt(const String& s);
Int64 StrToInt64(const String& s);
bool TryStrToInt(const String& s, Integer& value);
bool TryStrToInt64(const String& s, Int64& value);
Integer StrToIntDef(const String& s, Integer def);
Int64 StrToInt64Def(const String& s, Int64 def);

// Blanks around the number, a sign, the settings' decimal separator and an
// exponent are accepted; no thousands separators.
Double StrToFloat(const String& s);
Double StrToFloat(const String& s, const TFormatSettings& settings);
bool TryStrToFloat(const String& s, Double& value);
bool TryStrToFloat(const String& s, Double& value, const TFormatSettings& settings);
Double StrToFloatDef(const String& s, Double def);
Double StrToFloatDef(const String& s, Double def, const TFormatSettings& settings);

enum TFloatFormat : Byte { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format, 15 significant digits.
String FloatToStr(Double value);
String FloatToStr(Double value, const TFormatSettings& settings);
// precision: significant digits (1..18); digits: decimals for ffFixed,
// ffNumber and ffCurrency, minimum exponent digits (0..4) for the others.
String FloatToStrF(Double value, TFloatFormat format, Integer precision, Integer digits);
String FloatToStrF(Double value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings);
// Picture: "0" digit, "#" optional digit, "." decimal point, "," thousands,
// "E+ E- e+ e-" scientific, '...' and "..." literals, up to three ";"
// sections (positive;negative;zero). An empty picture prints like FloatToStr.
String FormatFloat(const String& format, Double value);
String FormatFloat(const String& format, Double value, const TFormatSettings& settings);

// Currency: a 64-bit count of ten-thousandths.
String CurrToStr(Int64 scaled);
String CurrToStr(Int64 scaled, const TFormatSettings& settings);
Int64 StrToCurr(const String& s);
Int64 StrToCurr(const String& s, const TFormatSettings& settings);
bool TryStrToCurr(const String& s, Int64& scaled);
bool TryStrToCurr(const String& s, Int64& scaled, const TFormatSettings& settings);

// Halves go to the even neighbour. NaN, infinities and values outside Int64
// raise EInvalidOp, as do they for Trunc.
Int64 Round(Double value);
Int64 Trunc(Double value);
Double Frac(Double value);
Double Int(Double value);

// a * b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
Integer MulDiv(Integer a, Integer b, Integer c);
