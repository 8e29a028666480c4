/*
 * Converts numbers to text and text to numbers, and supplies the integer rounding helpers. Text is
 * read by ParseInteger and ParseFloat; the Try functions report failure as false, the StrTo
 * functions turn it into an exception through ConvertError, and the Def functions substitute a
 * fallback. Floating-point output goes through Decompose, which yields decimal digits and an
 * exponent; RoundTo then cuts them, and FixedText, GeneralText or Render lays them out. Since
 * rounding works on decimal digits, a carry can change the exponent, so layout must follow
 * rounding. Overloads without settings pass on the result of FormatSettings().
 */
#include "core/NumConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/FormatSettings.h"

namespace {

// Fills the message's %s with the rejected text. Being noreturn, it lets the StrTo functions
// return v afterwards, since that line is reached only when v was set.
[[noreturn]] void ConvertError(const char16_t* message, const String& text) {
  throw EConvertError(Format(message, {text}));
}

String UnsignedToStr(UInt64 v) {
  // The largest UInt64 has 20 digits, so 24 places suffice. Remainders come lowest digit first,
  // hence the filling from the end, and the do-while makes 0 print as "0".
  char16_t buf[24];
  int i = 24;
  do {
    buf[--i] = char16_t(u'0' + v % 10);
    v /= 10;
  } while (v);
  return String(buf + i, buf + 24);
}

String SignedToStr(Int64 v) {
  // The negation is done unsigned because -v would overflow for the smallest Int64; 0 - 2^63 wraps
  // to 2^63, which is the right magnitude.
  if (v < 0) return u"-" + UnsignedToStr(0 - static_cast<UInt64>(v));
  return UnsignedToStr(static_cast<UInt64>(v));
}

String HexOf(UInt64 v, Integer digits) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  String r;
  do {
    r.insert(r.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v);
  // The digit count is a minimum and never cuts: 0x1A with 4 gives "001A", 0x12345 with 2 stays
  // "12345". Zero or negative counts add nothing, and the cap bounds the padding.
  if (digits > 32) digits = 32;
  if (Integer(r.size()) < digits) r.insert(0, size_t(digits) - r.size(), u'0');
  return r;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Parses an integer of `bits` bits (32 or 64); hex may use the whole unsigned range.
bool ParseInteger(const String& s, int bits, Int64& out) {
  // Only leading blanks are skipped; a trailing one fails as a non-digit in the loop below. The
  // result is written only on success.
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < n && s[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Nothing is left for an empty text, a lone sign or a bare "$" or "0x".
  if (i >= n) return false;
  const UInt64 hexLimit = bits == 64 ? ~UInt64(0) : UInt64(0xFFFFFFFFu);
  // A minus sign allows one more: with 32 bits the limit is 2147483647, or 2147483648 after "-",
  // so the smallest Integer can be read.
  const UInt64 decLimit = (UInt64(1) << (bits - 1)) - (negative ? 0 : 1);
  const UInt64 limit = hex ? hexLimit : decLimit;
  const UInt64 base = hex ? 16 : 10;
  UInt64 v = 0;
  for (; i < n; ++i) {
    const char16_t c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // Tested before multiplying, so v can neither wrap nor pass the limit. With limit 2147483647
    // and v = 214748364, a digit 7 gives 2147483640 / 10 = 214748364 and passes; a digit 8 gives
    // 214748363 and fails.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  // The value must take its sign from bit 31 before it widens to Int64: "$FFFFFFFF" becomes -1
  // rather than 4294967295, and so survives the narrowing in TryStrToInt.
  if (hex && bits == 32) {
    uint32_t u = static_cast<uint32_t>(v);
    if (negative) u = 0u - u;
    out = static_cast<int32_t>(u);
  } else if (hex) {
    out = static_cast<Int64>(negative ? UInt64(0) - v : v);
  } else {
    out = negative ? static_cast<Int64>(UInt64(0) - v) : static_cast<Int64>(v);
  }
  return true;
}

// Created on first use and kept for the life of the process. It makes strtod_l expect "." whatever
// locale the process has set.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return loc;
}

// Checks the syntax by hand and builds an ASCII copy with "." as the point, so strtod_l never sees
// forms such as "inf", "nan" or hex. With "," as separator, " -1,5e3 " is passed on as "-1.5e3".
// The output is written only on success.
bool ParseFloat(const String& s, Double& out, Char decimalSeparator) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] <= u' ') ++i;
  while (n > i && s[n - 1] <= u' ') --n;
  std::string text;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) text.push_back(char(s[i++]));
  size_t digits = 0;
  for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits) text.push_back(char(s[i]));
  if (i < n && s[i] == decimalSeparator) {
    text.push_back('.');
    for (++i; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits) text.push_back(char(s[i]));
  }
  // Digits on both sides of the separator count together: ".5" and "5." pass, while "." and "-"
  // fail.
  if (digits == 0) return false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    text.push_back('e');
    ++i;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) text.push_back(char(s[i++]));
    size_t expDigits = 0;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i, ++expDigits) text.push_back(char(s[i]));
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  errno = 0;
  const double v = strtod_l(text.c_str(), nullptr, CLocale());
  // ERANGE also reports underflow, so infinity is tested too: "1e999" is refused, but a number too
  // small for a double is accepted as zero or a denormal.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

// ---- decimal digits -------------------------------------------------------

// value = 0.Digits x 10^Exponent; no trailing zeros, empty for zero.
struct TDecimal {
  enum TSpecial { None, NaN, Inf };
  TSpecial Special = None;
  bool Negative = false;
  // Place of the decimal point counted from the start of Digits: 1234.5 is "12345" with 4, 0.0625
  // is "625" with -1.
  int Exponent = 0;
  std::string Digits;
};

// 17 significant digits tell every double apart.
TDecimal Decompose(Double value) {
  TDecimal d;
  // This is also true for -0.0, whose Digits stay empty. Code that prints a sign therefore has to
  // check for empty Digits as well.
  d.Negative = std::signbit(value);
  if (std::isnan(value)) {
    d.Special = TDecimal::NaN;
    return d;
  }
  if (std::isinf(value)) {
    d.Special = TDecimal::Inf;
    return d;
  }
  if (value == 0) return d;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
  d.Digits.push_back(buf[0]);
  d.Digits.append(buf + 2, 16);
  // The text has the shape "1.2345000000000000e+03": first digit at 0, sixteen more from 2, "e" at
  // 18 and the signed exponent from 19. One is added because TDecimal puts the point before the
  // first digit, so 1234.5 gets Exponent 4.
  d.Exponent = std::atoi(buf + 19) + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

// Keeps `count` leading digits, rounding half away from zero.
void RoundTo(TDecimal& d, int count) {
  if (d.Digits.empty()) return;
  if (count < 0) {
    d.Digits.clear();
  } else if (int(d.Digits.size()) > count) {
    // The first dropped digit decides alone. A count of 0 is meaningful: 0.7 is "7" with Exponent
    // 0 and becomes "1" with Exponent 1, that is 1.
    const bool up = d.Digits[count] >= '5';
    d.Digits.resize(count);
    if (up) {
      // The carry turns trailing nines into zeros. If it runs off the front, the number gains a
      // place: "996" with Exponent 2, cut to two digits, becomes "100" with Exponent 3, then "1"
      // once the zeros are stripped.
      int i = count - 1;
      while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
      if (i < 0) {
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.Exponent;
      } else {
        ++d.Digits[i];
      }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  }
  // A value rounded away must look like a true zero; with its old exponent, FixedText could print
  // several integer zeros.
  if (d.Digits.empty()) d.Exponent = 0;
}

// Positions outside the stored digits read as "0". That restores stripped trailing zeros on the
// right and, for negative indexes, the zeros between the point and the first digit.
char DigitAt(const TDecimal& d, int index) {
  return index >= 0 && index < int(d.Digits.size()) ? d.Digits[index] : '0';
}

// Cuts without rounding and writes no sign, so callers run RoundTo first and add the minus
// themselves. A thousands character of 0 means no grouping.
String FixedText(const TDecimal& d, int decimals, Char thousands, Char decimalSeparator) {
  String r;
  const int intDigits = d.Exponent > 0 ? d.Exponent : 1;
  for (int i = 0; i < intDigits; ++i) {
    r.push_back(char16_t(d.Exponent > 0 ? DigitAt(d, i) : '0'));
    // Grouping depends on the digits still to come: in 1234567 a separator follows the "1" with 6
    // left and the "4" with 3 left.
    const int left = intDigits - 1 - i;
    if (thousands && left > 0 && left % 3 == 0) r.push_back(thousands);
  }
  if (decimals > 0) {
    r.push_back(decimalSeparator);
    for (int i = 0; i < decimals; ++i) r.push_back(char16_t(DigitAt(d, d.Exponent + i)));
  }
  return r;
}

// Zeros go between sign and digits: 5 with alwaysSign and a minimum of 2 gives "+05".
String ExponentText(int exponent, bool alwaysSign, int minDigits) {
  String r;
  if (exponent < 0)
    r.push_back(u'-');
  else if (alwaysSign)
    r.push_back(u'+');
  String digits = UnsignedToStr(static_cast<UInt64>(exponent < 0 ? -exponent : exponent));
  if (int(digits.size()) < minDigits) digits.insert(0, size_t(minDigits) - digits.size(), u'0');
  return r + digits;
}

String SpecialText(const TDecimal& d) {
  if (d.Special == TDecimal::NaN) return u"NAN";
  return d.Negative ? u"-INF" : u"INF";
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

String GeneralText(TDecimal d, int precision, int expDigits, Char decimalSeparator) {
  RoundTo(d, precision);
  if (d.Digits.empty()) return u"0";
  const int n = int(d.Digits.size());
  String body;
  // Fixed notation covers Exponent -3 up to precision. At precision 15, 0.0001 has Exponent -3 and
  // stays "0.0001", 0.00001 becomes "1E-5", and 1e15 with Exponent 16 becomes "1E15".
  if (d.Exponent > precision || d.Exponent < -3) {
    body.push_back(char16_t(d.Digits[0]));
    if (n > 1) {
      body.push_back(decimalSeparator);
      for (int i = 1; i < n; ++i) body.push_back(char16_t(d.Digits[i]));
    }
    body += u"E" + ExponentText(d.Exponent - 1, false, expDigits);
  } else {
    // Asks for just the decimals that are stored: "125" with Exponent 1 needs two and gives
    // "1.25".
    body = FixedText(d, n > d.Exponent ? n - d.Exponent : 0, 0, decimalSeparator);
  }
  return d.Negative ? u"-" + body : body;
}

// The number comes without a sign; the pattern places sign or parentheses. With "$" and "5.00",
// negative pattern 5 gives "-5.00$", and 0 or an unlisted value gives "($5.00)".
String CurrencyText(const String& number, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  const String& v = number;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return v + c;
      case 2: return c + u" " + v;
      case 3: return v + u" " + c;
      default: return c + v;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1: return u"-" + c + v;
    case 2: return c + u"-" + v;
    case 3: return c + v + u"-";
    case 4: return u"(" + v + c + u")";
    case 5: return u"-" + v + c;
    case 6: return v + u"-" + c;
    case 7: return v + c + u"-";
    case 8: return u"-" + v + u" " + c;
    case 9: return u"-" + c + u" " + v;
    case 10: return v + u" " + c + u"-";
    case 11: return c + u" " + v + u"-";
    case 12: return c + u" -" + v;
    case 13: return v + u"- " + c;
    case 14: return u"(" + c + u" " + v + u")";
    case 15: return u"(" + v + u" " + c + u")";
    default: return u"(" + c + v + u")";
  }
}

}  // namespace

// ---- integers ---------------------------------------------------------------

String IntToStr(Integer value) { return SignedToStr(value); }
String IntToStr(Int64 value) { return SignedToStr(value); }
String IntToStr(Cardinal value) { return UnsignedToStr(value); }
String UIntToStr(Cardinal value) { return UnsignedToStr(value); }
String UIntToStr(UInt64 value) { return UnsignedToStr(value); }
// The cast to 32 bits stops sign extension: -1 prints as FFFFFFFF and not as sixteen Fs.
String IntToHex(Integer value, Integer digits) { return HexOf(static_cast<uint32_t>(value), digits); }
String IntToHex(Int64 value, Integer digits) { return HexOf(static_cast<UInt64>(value), digits); }
String IntToHex(Cardinal value, Integer digits) { return HexOf(value, digits); }

bool TryStrToInt(const String& s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, 32, v)) return false;
  // ParseInteger has already held the value to 32 bits, so the cast loses nothing.
  value = static_cast<Integer>(v);
  return true;
}

bool TryStrToInt64(const String& s, Int64& value) { return ParseInteger(s, 64, value); }

Integer StrToInt(const String& s) {
  Integer v;
  if (!TryStrToInt(s, v)) ConvertError(SInvalidInteger, s);
  return v;
}

Int64 StrToInt64(const String& s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) ConvertError(SInvalidInteger, s);
  return v;
}

Integer StrToIntDef(const String& s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

Int64 StrToInt64Def(const String& s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

// ---- floating point -------------------------------------------------------------

bool TryStrToFloat(const String& s, Double& value, const TFormatSettings& settings) {
  return ParseFloat(s, value, settings.DecimalSeparator);
}
bool TryStrToFloat(const String& s, Double& value) { return TryStrToFloat(s, value, FormatSettings()); }

Double StrToFloat(const String& s, const TFormatSettings& settings) {
  Double v;
  if (!TryStrToFloat(s, v, settings)) ConvertError(SInvalidFloat, s);
  return v;
}
Double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings()); }

Double StrToFloatDef(const String& s, Double def, const TFormatSettings& settings) {
  Double v;
  return TryStrToFloat(s, v, settings) ? v : def;
}
Double StrToFloatDef(const String& s, Double def) { return StrToFloatDef(s, def, FormatSettings()); }

String FloatToStr(Double value, const TFormatSettings& settings) {
  // Fifteen digits hide binary noise, so 0.1 + 0.2 prints as "0.3". In return, doubles that differ
  // only further down print alike.
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}
String FloatToStr(Double value) { return FloatToStr(value, FormatSettings()); }

String FloatToStrF(Double value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings) {
  TDecimal d = Decompose(value);
  if (d.Special != TDecimal::None) return SpecialText(d);
  precision = Clamp(precision, 1, 18);
  const Char sep = settings.DecimalSeparator;
  switch (format) {
    case ffExponent: {
      RoundTo(d, precision);
      String body;
      body.push_back(char16_t(DigitAt(d, 0)));
      if (precision > 1) {
        body.push_back(sep);
        for (int i = 1; i < precision; ++i) body.push_back(char16_t(DigitAt(d, i)));
      }
      // One digit stands before the point here and none in TDecimal, hence the - 1. Zero has
      // Exponent 0 and would show -1, so it is handled apart.
      body += u"E" + ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, true, Clamp(digits, 0, 4));
      return d.Negative && !d.Digits.empty() ? u"-" + body : body;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = Clamp(digits, 0, 18);
      // More integer digits than the precision covers means exponent notation, even for currency,
      // which then carries no currency string: 1234 at precision 2 gives "1.2E3".
      if (d.Exponent > precision) return GeneralText(d, precision, 0, sep);
      // Integer places plus decimals, limited by precision. For 1234.567 with two decimals, keep
      // is 6 and the text is "1234.57"; at precision 5 only "12346" remains and the last decimal
      // is filled with zero, "1234.60".
      const int keep = d.Exponent + digits;
      RoundTo(d, keep < precision ? keep : precision);
      const Char thousands = format == ffFixed ? Char(0) : settings.ThousandSeparator;
      const String number = FixedText(d, digits, thousands, sep);
      // Read after rounding, so -0.001 with two decimals prints "0.00" without a minus.
      const bool negative = d.Negative && !d.Digits.empty();
      if (format == ffCurrency) return CurrencyText(number, negative, settings);
      return negative ? u"-" + number : number;
    }
    default: return GeneralText(d, precision, Clamp(digits, 0, 4), sep);
  }
}

String FloatToStrF(Double value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

// ---- FormatFloat ----------------------------------------------------------------

namespace {

// What Analyse counts in a first pass over one section, needed by Render before it can align
// integer digits to the right. "#,##0.0#" gives IntCount 4, IntZeroFrom 3, FracCount 2 and
// FracZeros 1.
struct TPicture {
  int IntCount = 0;      // placeholders before the decimal point
  int IntZeroFrom = -1;  // index of the first "0" among them
  int FracCount = 0;     // placeholders after it
  int FracZeros = 0;     // digits after the point that always show
  bool Thousands = false;
  bool Scientific = false;
};

// Splits the picture on ";" outside quotes; at most three sections count.
std::u16string_view Section(std::u16string_view format, int index, bool& present) {
  size_t start = 0;
  int current = 0;
  char16_t quote = 0;
  // Runs one step past the end so that the last section closes just like one ended by ";".
  for (size_t i = 0; i <= format.size(); ++i) {
    const bool end = i == format.size();
    if (!end && quote) {
      if (format[i] == quote) quote = 0;
      continue;
    }
    if (!end && (format[i] == u'\'' || format[i] == u'"')) {
      quote = format[i];
      continue;
    }
    if (end || format[i] == u';') {
      if (current == index) {
        // An empty section counts as absent: in "0;;z" negatives fall back to the first section.
        present = i > start;
        return format.substr(start, i - start);
      }
      ++current;
      start = i + 1;
    }
  }
  present = false;
  return {};
}

// Without a following sign, "E" is ordinary text.
bool IsExponentAt(std::u16string_view s, size_t i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TPicture Analyse(std::u16string_view s) {
  TPicture p;
  bool point = false;
  char16_t quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      if (!point) {
        if (c == u'0' && p.IntZeroFrom < 0) p.IntZeroFrom = p.IntCount;
        ++p.IntCount;
      } else {
        ++p.FracCount;
        // The last "0" decides, so it makes any "#" before it mandatory too: ".#0" always shows
        // two decimals.
        if (c == u'0') p.FracZeros = p.FracCount;
      }
    } else if (c == u'.') {
      point = true;
    } else if (c == u',') {
      p.Thousands = true;
    } else if (!p.Scientific && IsExponentAt(s, i)) {
      p.Scientific = true;
      // The exponent's own zeros are not digit placeholders.
      for (i += 2; i + 1 < s.size() && s[i + 1] == u'0'; ++i) {
      }
    }
  }
  return p;
}

// Works in two stages: it rounds and builds the integer and fraction digits, then walks the
// section and puts them in place. It writes no minus of its own; FormatFloat uses the zero result
// to decide on that and on the zero section.
String Render(std::u16string_view s, const TPicture& p, TDecimal d, const TFormatSettings& fs, bool& zero) {
  int exponent = 0;
  String intStr, fracStr;
  if (p.Scientific) {
    int significant = p.IntCount + p.FracCount;
    if (significant < 1) significant = 1;
    RoundTo(d, significant > 17 ? 17 : significant);
    // Taken after rounding because a carry may raise it: 9.99 in "0.0E+0" rounds to "1" with
    // Exponent 2 and prints "1.0E+1".
    if (!d.Digits.empty()) exponent = d.Exponent - p.IntCount;
    for (int i = 0; i < p.IntCount; ++i) intStr.push_back(char16_t(DigitAt(d, i)));
    for (int i = 0; i < p.FracCount; ++i) fracStr.push_back(char16_t(DigitAt(d, p.IntCount + i)));
    // Leading zeros of the mantissa go where "#" asks for optional digits.
    const int minInt = p.IntZeroFrom < 0 ? 0 : p.IntCount - p.IntZeroFrom;
    size_t strip = 0;
    while (strip < intStr.size() && int(intStr.size() - strip) > minInt && intStr[strip] == u'0') ++strip;
    intStr.erase(0, strip);
  } else {
    // Keeps FracCount decimals whatever the magnitude. For 0.0004 with two decimals the count is
    // -3 + 2 = -1, which clears the value to zero.
    RoundTo(d, d.Exponent + p.FracCount);
    if (d.Exponent > 0)
      for (int i = 0; i < d.Exponent; ++i) intStr.push_back(char16_t(DigitAt(d, i)));
    for (int i = 0; i < p.FracCount; ++i) fracStr.push_back(char16_t(DigitAt(d, d.Exponent + i)));
    const int minInt = p.IntZeroFrom < 0 ? 0 : p.IntCount - p.IntZeroFrom;
    if (int(intStr.size()) < minInt) intStr.insert(0, size_t(minInt) - intStr.size(), u'0');
  }
  zero = d.Digits.empty();
  int fracShown = p.FracZeros;
  // Optional decimals show up to the last non-zero one: 1.25 in "0.0##" has "250", so two are
  // shown.
  for (int i = int(fracStr.size()) - 1; i >= fracShown; --i)
    if (fracStr[i] != u'0') {
      fracShown = i + 1;
      break;
    }

  String out;
  const int len = int(intStr.size());
  const bool thousands = p.Thousands && !p.Scientific;
  auto emitInt = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      out.push_back(intStr[i]);
      const int left = len - 1 - i;
      if (thousands && left > 0 && left % 3 == 0) out.push_back(fs.ThousandSeparator);
    }
  };
  int intSeen = 0, fracSeen = 0;
  bool point = false, exponentDone = false, intFlushed = false;
  char16_t quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out.push_back(c);
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if ((c == u'0' || c == u'#') && !point) {
      // Digits fill the placeholders from the right; the first takes any surplus.
      const int fromRight = p.IntCount - 1 - intSeen;
      // For 12345 in "000" the first placeholder gets index 2 and emits "123", then "4" and "5"
      // follow. For 5 in "##0" the first two indexes are negative and emit nothing.
      const int index = len - 1 - fromRight;
      if (intSeen == 0)
        emitInt(0, index + 1);
      else if (index >= 0)
        emitInt(index, index + 1);
      intFlushed = true;
      ++intSeen;
    } else if (c == u'0' || c == u'#') {
      if (fracSeen < fracShown) out.push_back(fracStr[fracSeen]);
      ++fracSeen;
    } else if (c == u'.') {
      if (point) continue;
      point = true;
      // A section such as ".00" has no integer placeholder, so the integer digits are written
      // here: 12.5 gives "12.50".
      if (!intFlushed) {
        emitInt(0, len);
        intFlushed = true;
      }
      if (fracShown > 0) out.push_back(fs.DecimalSeparator);
    } else if (c == u',') {
    } else if (!exponentDone && IsExponentAt(s, i)) {
      exponentDone = true;
      out.push_back(c);
      int minDigits = 0;
      const bool alwaysSign = s[i + 1] == u'+';
      for (i += 2; i < s.size() && s[i] == u'0'; ++i) ++minDigits;
      // Steps back because the outer loop advances again.
      --i;
      out += ExponentText(exponent, alwaysSign, minDigits);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

String FormatFloat(const String& format, Double value, const TFormatSettings& settings) {
  TDecimal d = Decompose(value);
  if (d.Special != TDecimal::None) return SpecialText(d);
  if (format.empty()) return FloatToStr(value, settings);
  bool hasPositive, hasNegative, hasZero;
  const std::u16string_view positive = Section(format, 0, hasPositive);
  const std::u16string_view negative = Section(format, 1, hasNegative);
  const std::u16string_view zeroSection = Section(format, 2, hasZero);
  const bool isNegative = d.Negative && !d.Digits.empty();
  const bool ownNegative = isNegative && hasNegative;
  const std::u16string_view section = ownNegative ? negative : positive;
  d.Negative = false;
  bool zero = false;
  String out = Render(section, Analyse(section), d, settings, zero);
  // Chosen by the rounded value, not the input: 0.001 in "0.00;;nil" prints "nil".
  if (zero && hasZero) return Render(zeroSection, Analyse(zeroSection), TDecimal(), settings, zero);
  // A negative section supplies its own sign marks, and a value rounded to zero gets none.
  if (isNegative && !ownNegative && !zero) out.insert(out.begin(), u'-');
  return out;
}

String FormatFloat(const String& format, Double value) { return FormatFloat(format, value, FormatSettings()); }

// ---- currency -------------------------------------------------------------------

String CurrToStr(Int64 scaled, const TFormatSettings& settings) {
  const UInt64 magnitude = scaled < 0 ? UInt64(0) - static_cast<UInt64>(scaled) : static_cast<UInt64>(scaled);
  String r = UnsignedToStr(magnitude / 10000);
  UInt64 frac = magnitude % 10000;
  if (frac) {
    String f = UnsignedToStr(frac);
    // Leading zeros must be restored before trailing ones go: 10500 leaves 500, which becomes
    // "0500", then "05", giving "1.05".
    f.insert(0, 4 - f.size(), u'0');
    while (f.back() == u'0') f.pop_back();
    r += settings.DecimalSeparator + f;
  }
  return scaled < 0 ? u"-" + r : r;
}
String CurrToStr(Int64 scaled) { return CurrToStr(scaled, FormatSettings()); }

bool TryStrToCurr(const String& s, Int64& scaled, const TFormatSettings& settings) {
  Double v;
  if (!TryStrToFloat(s, v, settings)) return false;
  v *= 10000;
  // Converting a double outside Int64 is undefined, so the range is tested before the cast.
  if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18)) return false;
  scaled = static_cast<Int64>(std::nearbyint(v));
  return true;
}
bool TryStrToCurr(const String& s, Int64& scaled) { return TryStrToCurr(s, scaled, FormatSettings()); }

Int64 StrToCurr(const String& s, const TFormatSettings& settings) {
  Int64 v;
  if (!TryStrToCurr(s, v, settings)) ConvertError(SInvalidFloat, s);
  return v;
}
Int64 StrToCurr(const String& s) { return StrToCurr(s, FormatSettings()); }

// ---- rounding -------------------------------------------------------------------

namespace {
void CheckInt64Range(Double v) {
  // Negating the test makes NaN fail as well. The upper bound is exclusive because 2^63 does not
  // fit, while -2^63 does.
  if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) throw EInvalidOp(SInvalidOp);
}
}  // namespace

Int64 Round(Double value) {
  // The default rounding mode sends halves to the even neighbour.
  const Double r = std::nearbyint(value);
  CheckInt64Range(r);
  return static_cast<Int64>(r);
}

Int64 Trunc(Double value) {
  const Double r = std::trunc(value);
  CheckInt64Range(r);
  return static_cast<Int64>(r);
}

Double Frac(Double value) { return value - std::trunc(value); }
Double Int(Double value) { return std::trunc(value); }

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  const Int64 p = Int64(a) * b;
  Int64 q = p / c;
  const Int64 r = p % c;
  const UInt64 r2 = 2 * static_cast<UInt64>(r < 0 ? -r : r);
  const UInt64 absC = static_cast<UInt64>(c < 0 ? -Int64(c) : Int64(c));
  // The quotient was cut towards zero, so a remainder of at least half the divisor moves it one
  // away from zero. For -7 * 1 / 2, q is -3 and r is -1; r2 = 2 reaches 2, giving -4.
  if (r2 >= absC) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q < INT32_MIN || q > INT32_MAX) return -1;
  return static_cast<Integer>(q);
}
