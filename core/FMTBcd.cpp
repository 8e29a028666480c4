/*
 * Does decimal arithmetic, comparison and conversion on packed records of up to 64 digits. Unpack
 * checks a record and turns it into a TDec, a sign with a digit string and a scale; the arithmetic
 * works on those strings like sums on paper, and Pack rounds the result through Fit before storing
 * two digits to a byte. Text, doubles and integers also become records through Pack. The helpers
 * rely on digit strings without leading zeros and on zero being the empty string.
 */
#include "core/FMTBcd.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/FormatSettings.h"

QV_CLASS_IMPL(EBcdException, Exception)
QV_CLASS_IMPL(EBcdOverflowException, EBcdException)

namespace {

// A decimal as digits (no leading zeros; empty for zero) times 10^-scale.
struct TDec {
  bool Neg = false;
  std::string Digits;
  // A negative Scale stands for zeros to the right: digit 5 with Scale -3 is 5000.
  int Scale = 0;
};

void StripLeading(std::string& d) {
  size_t i = 0;
  while (i < d.size() && d[i] == '0') ++i;
  d.erase(0, i);
}

// Drops trailing decimal zeros, which carry no value.
TDec Trimmed(TDec v) {
  // Stops at the decimal point, so 100 keeps its zeros while digits 12500 at scale 3 become 125 at
  // scale 1.
  while (v.Scale > 0 && !v.Digits.empty() && v.Digits.back() == '0') {
    v.Digits.pop_back();
    --v.Scale;
  }
  if (v.Digits.empty()) {
    v.Neg = false;
    v.Scale = 0;
  }
  return v;
}

// Removes n trailing digits, rounding half away from zero.
void DropDigits(TDec& v, int n) {
  if (n <= 0) return;
  if (n > static_cast<int>(v.Digits.size())) {
    v.Digits.clear();
    v.Scale -= n;
    return;
  }
  // The first dropped digit alone decides. Taking 1.996 to one place drops two digits of 1996: the
  // 9 rounds 19 up to 20 at scale 1, that is 2.0.
  const bool up = v.Digits[v.Digits.size() - n] >= '5';
  v.Digits.resize(v.Digits.size() - n);
  v.Scale -= n;
  if (up) {
    int i = static_cast<int>(v.Digits.size()) - 1;
    while (i >= 0 && v.Digits[i] == '9') v.Digits[i--] = '0';
    if (i >= 0) {
      ++v.Digits[i];
    } else {
      // All remaining digits were nines, or none remained, as when 0.06 goes to one place and
      // becomes 0.1.
      v.Digits.insert(v.Digits.begin(), '1');
    }
  }
  StripLeading(v.Digits);
}

int IntegerDigits(const TDec& v) { return std::max(0, static_cast<int>(v.Digits.size()) - v.Scale); }

// Brings a value into what 34 bytes hold: at most 63 places and 64 digits.
TDec Fit(TDec v) {
  if (v.Scale < 0) {
    if (!v.Digits.empty()) v.Digits.append(-v.Scale, '0');
    v.Scale = 0;
  }
  if (v.Scale > 63) DropDigits(v, v.Scale - 63);
  const int intDigits = IntegerDigits(v);
  // Integer digits cannot be rounded away, so too many is an error, while surplus places are
  // dropped: 62 integer digits leave room for 2 places.
  if (intDigits > MaxFMTBcdFractionSize) throw EBcdOverflowException(u"BCD overflow");
  if (intDigits + v.Scale > MaxFMTBcdFractionSize) DropDigits(v, intDigits + v.Scale - MaxFMTBcdFractionSize);
  if (v.Scale < 0) {  // rounding may have left a negative scale when everything was dropped
    if (!v.Digits.empty()) v.Digits.append(-v.Scale, '0');
    v.Scale = 0;
  }
  // A carry out of the rounding (all nines) adds a digit in front; the last
  // place it leaves is a zero, so dropping it again loses nothing.
  while (v.Scale > 0 && IntegerDigits(v) + v.Scale > MaxFMTBcdFractionSize) DropDigits(v, 1);
  if (IntegerDigits(v) + v.Scale > MaxFMTBcdFractionSize) throw EBcdOverflowException(u"BCD overflow");
  if (v.Digits.empty()) v.Neg = false;
  return v;
}

TBcd Pack(const TDec& in) {
  const TDec v = Fit(in);
  TBcd r;
  const int places = v.Scale;
  // 0.05 has one digit but needs precision 2, and zero needs precision 1, so the field is padded
  // in front.
  const int precision = std::max(1, IntegerDigits(v) + places);
  // Left-pad to the precision: the digits sit at the end of the field.
  std::string all(precision - v.Digits.size(), '0');
  all += v.Digits;
  for (int i = 0; i < precision; ++i) {
    const Byte nibble = static_cast<Byte>(all[i] - '0');
    // The earlier digit takes the high nibble: 12.5 is stored as 0x12 0x50 with precision 3 and
    // places 1.
    r.Fraction[i / 2] |= (i % 2 == 0) ? static_cast<Byte>(nibble << 4) : nibble;
  }
  r.Precision = static_cast<Byte>(precision);
  r.SignSpecialPlaces = static_cast<Byte>((v.Neg ? 0x80 : 0) | places);
  return r;
}

TDec Unpack(const TBcd& b) {
  const int places = b.SignSpecialPlaces & 0x3F;
  if (b.Precision > MaxFMTBcdFractionSize || places > std::max<int>(b.Precision, 0) ||
      (b.Precision == 0 && places != 0))
    throw EBcdException(u"Invalid BCD value");
  TDec v;
  v.Neg = (b.SignSpecialPlaces & 0x80) != 0;
  v.Scale = places;
  v.Digits.reserve(b.Precision);
  for (int i = 0; i < b.Precision; ++i) {
    const int nibble = (i % 2 == 0) ? (b.Fraction[i / 2] >> 4) : (b.Fraction[i / 2] & 0x0F);
    if (nibble > 9) throw EBcdException(u"Invalid BCD value");
    v.Digits.push_back(static_cast<char>('0' + nibble));
  }
  // Strips the padding but leaves Scale alone, so 0.05 comes back as digit 5 at scale 2.
  StripLeading(v.Digits);
  if (v.Digits.empty()) v.Neg = false;
  return v;
}

// Digit strings without leading zeros, compared as magnitudes at equal scale.
int CompareMagnitude(const std::string& a, const std::string& b) {
  // Without leading zeros the longer string is the larger number, 100 over 99; at equal length
  // text order is numeric order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void Align(TDec& a, TDec& b) {
  if (a.Scale < b.Scale) {
    // 1.5 and 0.25 align as 150 and 25 at scale 2. Zero stays empty, since appended zeros would
    // break the comparison by length.
    if (!a.Digits.empty()) a.Digits.append(b.Scale - a.Scale, '0');
    a.Scale = b.Scale;
  } else if (b.Scale < a.Scale) {
    if (!b.Digits.empty()) b.Digits.append(a.Scale - b.Scale, '0');
    b.Scale = a.Scale;
  }
}

std::string AddMagnitude(const std::string& a, const std::string& b) {
  std::string r;
  int carry = 0;
  for (int i = static_cast<int>(a.size()) - 1, j = static_cast<int>(b.size()) - 1; i >= 0 || j >= 0 || carry;
       --i, --j) {
    const int s = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + carry;
    r.insert(r.begin(), static_cast<char>('0' + s % 10));
    carry = s / 10;
  }
  StripLeading(r);
  return r;
}

// a >= b.
std::string SubMagnitude(const std::string& a, const std::string& b) {
  // Were a smaller than b, the last borrow would be lost and the digits wrong, so callers compare
  // first.
  std::string r = a;
  int borrow = 0;
  for (int i = static_cast<int>(a.size()) - 1, j = static_cast<int>(b.size()) - 1; i >= 0; --i, --j) {
    int d = (a[i] - '0') - (j >= 0 ? b[j] - '0' : 0) - borrow;
    borrow = d < 0;
    if (d < 0) d += 10;
    r[i] = static_cast<char>('0' + d);
  }
  StripLeading(r);
  return r;
}

TDec AddDec(TDec a, TDec b) {
  Align(a, b);
  TDec r;
  r.Scale = a.Scale;
  if (a.Neg == b.Neg) {
    r.Digits = AddMagnitude(a.Digits, b.Digits);
    r.Neg = a.Neg;
  } else {
    // The signs differ, so the smaller magnitude is taken from the larger, whose sign wins: 5 plus
    // -7 gives -2.
    const int c = CompareMagnitude(a.Digits, b.Digits);
    if (c >= 0) {
      r.Digits = SubMagnitude(a.Digits, b.Digits);
      r.Neg = a.Neg;
    } else {
      r.Digits = SubMagnitude(b.Digits, a.Digits);
      r.Neg = b.Neg;
    }
  }
  return Trimmed(r);
}

TDec MulDec(const TDec& a, const TDec& b) {
  TDec r;
  r.Scale = a.Scale + b.Scale;
  r.Neg = a.Neg != b.Neg;
  if (a.Digits.empty() || b.Digits.empty()) return Trimmed(r);
  // A product of m and n digits has at most m + n digits, so no carry leaves acc[0]. For 12 * 34
  // the sums are 0 3 10 8, and the carry pass turns them into 0408.
  std::vector<int> acc(a.Digits.size() + b.Digits.size(), 0);
  for (int i = static_cast<int>(a.Digits.size()) - 1; i >= 0; --i)
    for (int j = static_cast<int>(b.Digits.size()) - 1; j >= 0; --j)
      acc[i + j + 1] += (a.Digits[i] - '0') * (b.Digits[j] - '0');
  for (int k = static_cast<int>(acc.size()) - 1; k > 0; --k) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  for (int d : acc) r.Digits.push_back(static_cast<char>('0' + d));
  StripLeading(r.Digits);
  return Trimmed(r);
}

TDec DivDec(const TDec& a, const TDec& b) {
  // Tested before the zero dividend, so 0 / 0 throws too. EZeroDivide is not an EBcdException and
  // must be caught separately.
  if (b.Digits.empty()) throw EZeroDivide(u"Division by zero");
  TDec r;
  r.Neg = a.Neg != b.Neg;
  if (a.Digits.empty()) return Trimmed(r);
  // Quotient of the integer digit strings, shifted so that it has 64 places
  // more than needed; Fit then rounds to what the record holds.
  const int extra = 66 + std::max(0, b.Scale - a.Scale);
  std::string num = a.Digits + std::string(extra, '0');
  std::string rem, q;
  for (char c : num) {
    rem.push_back(c);
    StripLeading(rem);
    int d = 0;
    // rem was below the divisor before the new digit came in, so at most nine subtractions are
    // needed and d stays one digit.
    while (CompareMagnitude(rem, b.Digits) >= 0) {
      rem = SubMagnitude(rem, b.Digits);
      ++d;
    }
    q.push_back(static_cast<char>('0' + d));
  }
  StripLeading(q);
  r.Digits = q;
  // This is at least 66 places, so three or more lie beyond the 63 that can be kept and rounding
  // has digits to look at. 1 / 3 gives 66 threes, of which 63 remain.
  r.Scale = a.Scale - b.Scale + extra;
  const int intDigits = IntegerDigits(r);
  const int wantScale = std::min(63, std::max(0, MaxFMTBcdFractionSize - intDigits));
  if (r.Scale > wantScale) DropDigits(r, r.Scale - wantScale);
  return Trimmed(r);
}

bool ParseDec(const String& text, Char decimalSep, TDec& out) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  while (n > i && text[n - 1] == u' ') --n;
  if (i == n) return false;
  TDec v;
  if (text[i] == u'+' || text[i] == u'-') {
    v.Neg = text[i] == u'-';
    ++i;
  }
  bool anyDigit = false, seenSep = false;
  for (; i < n; ++i) {
    const Char c = text[i];
    if (c >= u'0' && c <= u'9') {
      v.Digits.push_back(static_cast<char>(c));
      if (seenSep) ++v.Scale;
      anyDigit = true;
    } else if (c == decimalSep && !seenSep) {
      seenSep = true;
    } else {
      break;
    }
  }
  // ".5" and "5." both pass, while a lone sign or separator does not.
  if (!anyDigit) return false;
  if (i < n) {
    if (text[i] != u'e' && text[i] != u'E') return false;
    ++i;
    bool expNeg = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) expNeg = text[i++] == u'-';
    if (i == n) return false;
    long exp = 0;
    for (; i < n; ++i) {
      if (text[i] < u'0' || text[i] > u'9') return false;
      exp = exp * 10 + (text[i] - u'0');
      // The cap keeps exp far from overflow and bounds the zeros that Fit may have to append.
      if (exp > 100000) return false;
    }
    // 1.5e3 gives digits 15 at scale 1 - 3 = -2, that is 1500.
    v.Scale += expNeg ? static_cast<int>(exp) : -static_cast<int>(exp);
  }
  StripLeading(v.Digits);
  out = v;
  return true;
}

String ToText(const TDec& in, Char decimalSep) {
  const TDec v = Trimmed(in);
  std::string s;
  if (v.Digits.empty()) return u"0";
  const int intDigits = IntegerDigits(v);
  if (v.Neg) s.push_back('-');
  if (intDigits == 0) {
    s.push_back('0');
  } else {
    s.append(v.Digits, 0, intDigits);
    if (v.Scale < 0) s.append(-v.Scale, '0');
  }
  String r(s.begin(), s.end());
  if (v.Scale > 0) {
    r.push_back(decimalSep);
    // Restores the zeros between separator and first digit: 0.005 is digit 5 at scale 3, so two
    // are added.
    const std::string frac = std::string(std::max(0, v.Scale - static_cast<int>(v.Digits.size())), '0') +
                             v.Digits.substr(static_cast<size_t>(intDigits));
    r.append(frac.begin(), frac.end());
  }
  return r;
}

String InvalidText(const String& text) { return u"'" + text + u"' is not a valid BCD value"; }

}  // namespace

bool TryStrToBcd(const String& text, TBcd& value, const TFormatSettings& settings) {
  TDec d;
  if (!ParseDec(text, settings.DecimalSeparator, d)) return false;
  try {
    // Pack throws EBcdOverflowException for too many integer digits; it derives from the class
    // caught here, and value keeps its old content.
    value = Pack(d);
  } catch (const EBcdException&) {
    return false;
  }
  return true;
}

bool TryStrToBcd(const String& text, TBcd& value) { return TryStrToBcd(text, value, FormatSettings()); }

TBcd StrToBcd(const String& text, const TFormatSettings& settings) {
  TDec d;
  if (!ParseDec(text, settings.DecimalSeparator, d)) throw EBcdException(InvalidText(text));
  return Pack(d);
}

TBcd StrToBcd(const String& text) { return StrToBcd(text, FormatSettings()); }

String BcdToStr(const TBcd& value, const TFormatSettings& settings) {
  return ToText(Unpack(value), settings.DecimalSeparator);
}

String BcdToStr(const TBcd& value) { return BcdToStr(value, FormatSettings()); }

Integer BcdCompare(const TBcd& a, const TBcd& b) {
  TDec x = Trimmed(Unpack(a)), y = Trimmed(Unpack(b));
  if (x.Neg != y.Neg) return x.Neg ? -1 : 1;
  Align(x, y);
  const int c = CompareMagnitude(x.Digits, y.Digits);
  return x.Neg ? -c : c;
}

bool IsBcdNegative(const TBcd& value) { return Unpack(value).Neg; }

Word BcdPrecision(const TBcd& value) {
  const TDec v = Unpack(value);
  // Counted without the padding: 005.20 stored with precision 5 yields 3, and zero yields at least
  // 1.
  return static_cast<Word>(std::max(1, IntegerDigits(v) + v.Scale));
}

Word BcdScale(const TBcd& value) { return static_cast<Word>(value.SignSpecialPlaces & 0x3F); }

Double BcdToDouble(const TBcd& value) {
  const String t = ToText(Unpack(value), u'.');
  const std::string s(t.begin(), t.end());
  // Not strtod: that reads the process locale's decimal point.
  Double result = 0;
  std::from_chars(s.data(), s.data() + s.size(), result);
  return result;
}

TBcd DoubleToBcd(Double value) {
  if (!std::isfinite(value)) throw EBcdException(u"Invalid BCD value");
  char buf[64];
  // to_chars gives the shortest text that reads back as the same double, so 0.1 becomes one place
  // rather than its long binary expansion. An exponent in that text is handled by ParseDec.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const String t(buf, res.ptr);
  TDec d;
  ParseDec(t, u'.', d);
  return Pack(d);
}

TBcd IntegerToBcd(Int64 value) {
  TDec d;
  d.Neg = value < 0;
  // Negating in unsigned form also covers the lowest Int64, whose magnitude 9223372036854775808
  // has no signed counterpart.
  const UInt64 mag = d.Neg ? (~static_cast<UInt64>(value) + 1) : static_cast<UInt64>(value);
  d.Digits = mag ? std::to_string(mag) : std::string();
  return Pack(d);
}

Int64 BcdToInt64(const TBcd& value) {
  TDec v = Unpack(value);
  if (v.Scale > 0) {
    const int keep = IntegerDigits(v);
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    v.Digits.resize(static_cast<size_t>(keep));
    v.Scale = 0;
  }
  if (v.Digits.empty()) return 0;
  const std::string limit = v.Neg ? "9223372036854775808" : "9223372036854775807";
  // Compared as digits first, so the sum built in m below cannot wrap.
  if (CompareMagnitude(v.Digits, limit) > 0) throw EBcdOverflowException(u"BCD overflow");
  UInt64 m = 0;
  for (char c : v.Digits) m = m * 10 + static_cast<UInt64>(c - '0');
  return v.Neg ? static_cast<Int64>(~m + 1) : static_cast<Int64>(m);
}

bool BcdToCurr(const TBcd& value, Int64& currency) {
  TDec v = Unpack(value);
  // The result counts ten-thousandths: 1.23456 rounds to 12346 and 1.5 becomes 15000.
  if (v.Scale > 4) DropDigits(v, v.Scale - 4);
  if (v.Scale < 4 && !v.Digits.empty()) v.Digits.append(4 - v.Scale, '0');
  v.Scale = 0;
  try {
    currency = BcdToInt64(Pack(v));
  } catch (const EBcdException&) {
    return false;
  }
  return true;
}

TBcd CurrToBcd(Int64 currency) {
  TDec d = Unpack(IntegerToBcd(currency));
  d.Scale = 4;
  return Pack(Trimmed(d));
}

bool NormalizeBcd(const TBcd& in, TBcd& out, Word precision, Word places) {
  // The record keeps the places in six bits, hence the limit of 63.
  if (precision == 0 || precision > MaxFMTBcdFractionSize || places > precision || places > 63) return false;
  TDec v = Unpack(in);
  if (v.Scale > places) DropDigits(v, v.Scale - places);
  if (v.Scale < places && !v.Digits.empty()) v.Digits.append(places - v.Scale, '0');
  if (v.Scale < 0) {
    if (!v.Digits.empty()) v.Digits.append(-v.Scale, '0');
  }
  v.Scale = places;
  if (IntegerDigits(v) > precision - places) return false;
  TBcd r;
  // Unlike Pack, this keeps the shape asked for: 1.255 with precision 6 and 2 places is stored as
  // 000126. The check above ensures the digits fit, so the padding length cannot go below zero.
  std::string all(precision - v.Digits.size(), '0');
  all += v.Digits;
  for (int i = 0; i < precision; ++i) {
    const Byte nibble = static_cast<Byte>(all[i] - '0');
    r.Fraction[i / 2] |= (i % 2 == 0) ? static_cast<Byte>(nibble << 4) : nibble;
  }
  r.Precision = static_cast<Byte>(precision);
  r.SignSpecialPlaces = static_cast<Byte>(((v.Neg && !v.Digits.empty()) ? 0x80 : 0) | places);
  out = r;
  return true;
}

TBcd BcdAdd(const TBcd& a, const TBcd& b) { return Pack(AddDec(Unpack(a), Unpack(b))); }

TBcd BcdSubtract(const TBcd& a, const TBcd& b) {
  TDec nb = Unpack(b);
  // Subtracts by adding the negated value; zero is left without a sign, as Unpack delivers it.
  nb.Neg = !nb.Neg && !nb.Digits.empty();
  return Pack(AddDec(Unpack(a), nb));
}

TBcd BcdMultiply(const TBcd& a, const TBcd& b) { return Pack(MulDec(Unpack(a), Unpack(b))); }

TBcd BcdDivide(const TBcd& a, const TBcd& b) { return Pack(DivDec(Unpack(a), Unpack(b))); }
