/*
 * Implements a value that carries its type at run time, with conversion, comparison, addition,
 * division and arrays of several dimensions. The type word decides which field holds the value: a
 * scalar, a UTF-16 or 8-bit text, an owned array, or an owned block of bytes for the decimal and
 * time stamp records. One function per target type does the converting, and the accessors,
 * VarAsType, the comparisons, the operators and the array functions all go through these, so a
 * rule changed there changes everywhere. Failures are raised as exceptions, mostly the variant
 * errors declared below. Null and arrays do not convert to scalars, while Empty counts as zero or
 * as empty text.
 */
#include "core/Variants.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/DateTime.h"
#include "core/FMTBcd.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/SqlTimSt.h"
#include "core/Strings.h"
#include "core/Utf.h"

QV_CLASS_IMPL(EVariantInvalidOpError, EVariantError)
QV_CLASS_IMPL(EVariantTypeCastError, EVariantError)
QV_CLASS_IMPL(EVariantOverflowError, EVariantError)
QV_CLASS_IMPL(EVariantBadIndexError, EVariantError)
QV_CLASS_IMPL(EVariantArrayCreateError, EVariantError)
QV_CLASS_IMPL(EVariantNotAnArrayError, EVariantError)

struct TVarArrayData {
  // Without the array flag; the owning variant's type word is this value with varArray added. It
  // also decides whether Items or Bytes is in use.
  Word ElemType = varVariant;
  std::vector<std::pair<Integer, Integer>> Bounds;  // low bound, element count
  std::vector<Variant> Items;                       // all but byte arrays
  std::vector<Byte> Bytes;                          // byte arrays

  // One empty dimension makes the whole array empty. The product cannot overflow, because creation
  // and redimensioning cap it at 2^28 elements.
  size_t Count() const {
    size_t n = 1;
    for (const auto& b : Bounds) n *= static_cast<size_t>(b.second);
    return n;
  }
};

// Defined where TVarArrayData is complete, since deleting through an incomplete type would not run
// its destructor.
void TVarArrayDataDeleter::operator()(TVarArrayData* data) const { delete data; }

// Friends' view of the variant's fields, for this file only.
struct qvVariantAccess {
  // These accessors hand out the raw field without looking at the type word, so the caller must
  // have checked VType first.
  static Word& Type(Variant& v) { return v.FType; }
  static Int64& Int(Variant& v) { return v.FInt; }
  static Int64 Int(const Variant& v) { return v.FInt; }
  static Double& Dbl(Variant& v) { return v.FDouble; }
  static Double Dbl(const Variant& v) { return v.FDouble; }
  static Single& Sgl(Variant& v) { return v.FSingle; }
  static Single Sgl(const Variant& v) { return v.FSingle; }
  static Boolean& Bool(Variant& v) { return v.FBool; }
  static Boolean Bool(const Variant& v) { return v.FBool; }
  static String& Text(Variant& v) { return v.FText; }
  static const String& Text(const Variant& v) { return v.FText; }
  static AnsiString& Ansi(Variant& v) { return v.FAnsi; }
  static const AnsiString& Ansi(const Variant& v) { return v.FAnsi; }
  static std::unique_ptr<TVarArrayData, TVarArrayDataDeleter>& Array(Variant& v) { return v.FArray; }
  static const TVarArrayData* Array(const Variant& v) { return v.FArray.get(); }
  static std::unique_ptr<Byte[]>& Custom(Variant& v) { return v.FCustom; }
  static const Byte* Custom(const Variant& v) { return v.FCustom.get(); }
};

using A = qvVariantAccess;

namespace {

// Copying a variant works out the size of its custom block from these codes alone, so a further
// custom type needs its own size in Variant::operator=.
constexpr Word kFMTBcdType = varFirstCustom;
constexpr Word kSQLTimeStampType = varFirstCustom + 1;

// These kinds all keep their value in FInt as a signed 64-bit number, which also holds the full
// LongWord range. Boolean is left out because it has a field of its own and counts as -1 when
// true.
bool IsIntType(Word t) {
  return t == varSmallint || t == varInteger || t == varShortInt || t == varByte || t == varWord || t == varLongWord ||
         t == varInt64;
}
// The first two keep UTF-16 in FText, the last keeps 8-bit text in FAnsi; StrOf hides the
// difference.
bool IsStrType(Word t) { return t == varOleStr || t == varUString || t == varString; }

[[noreturn]] void CastError(Word from, Word to) {
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(from) + u") into type (" +
                              VarTypeAsText(to) + u")");
}
[[noreturn]] void OverflowError(Word from, Word to) {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" + VarTypeAsText(from) + u") into type (" +
                              VarTypeAsText(to) + u")");
}
[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError(u"Invalid variant operation"); }

// A target that is not listed gets the full Int64 range, which makes the check in ToInt64 pass for
// it.
void IntRange(Word t, Int64& lo, Int64& hi) {
  switch (t) {
    case varShortInt: lo = INT8_MIN, hi = INT8_MAX; break;
    case varByte: lo = 0, hi = UINT8_MAX; break;
    case varSmallint: lo = INT16_MIN, hi = INT16_MAX; break;
    case varWord: lo = 0, hi = UINT16_MAX; break;
    case varInteger: lo = INT32_MIN, hi = INT32_MAX; break;
    case varLongWord: lo = 0, hi = UINT32_MAX; break;
    default: lo = INT64_MIN, hi = INT64_MAX; break;
  }
}

// Widens byte by byte, which is right for ASCII only.
String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

// Number texts may have blanks around them, as the variant conversions allow.
bool ParseFloat(const String& text, double& out) {
  // Text that parses to an infinity or NaN is refused, so callers treat it as not being a number.
  return TryStrToFloat(Trim(text), out, FormatSettings()) && std::isfinite(out);
}

bool ParseInt64(const String& text, Int64& out) { return TryStrToInt64(Trim(text), out); }

// Round half to even, as the run time rounds reals to integers.
bool RoundToInt64(double d, Int64& out) {
  if (!std::isfinite(d)) return false;
  // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);
  // The bounds differ on purpose: -2^63 fits an Int64 but 2^63 does not, and casting a value
  // outside the range is undefined.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<Int64>(r);
  return true;
}

// Only for the string kinds; check IsStrType first.
String StrOf(const Variant& v) { return v.VType() == varString ? UTF8ToString(A::Ansi(v)) : A::Text(v); }

// The type must be kFMTBcdType, or the block may be absent or of another size. Copying out gives
// the caller a value independent of the variant.
TBcd BcdOf(const Variant& v) {
  TBcd b;
  std::memcpy(&b, A::Custom(v), sizeof b);
  return b;
}

TSQLTimeStamp StampOf(const Variant& v) {
  TSQLTimeStamp t;
  std::memcpy(&t, A::Custom(v), sizeof t);
  return t;
}

// The bytes are copied as they are, and size must be the one Variant::operator= uses for this
// type, or copies would read too much or too little.
Variant MakeCustom(Word type, const void* data, size_t size) {
  Variant r;
  A::Type(r) = type;
  A::Custom(r).reset(new Byte[size]);
  std::memcpy(A::Custom(r).get(), data, size);
  return r;
}

// Does no range check, so value must already fit the type. For varCurrency it is the scaled
// amount.
Variant MakeInt(Word type, Int64 value) {
  Variant r;
  A::Type(r) = type;
  A::Int(r) = value;
  return r;
}

// ---- conversions to one target, raising the variant errors ----

Int64 ToInt64(const Variant& v, Word target) {
  // Finds a 64-bit result by source type first and checks it against the target's range last. Null
  // and arrays match no branch and end in the cast error.
  const Word t = v.VType();
  Int64 r = 0;
  if (t == varEmpty) {
    r = 0;
  } else if (t == varBoolean) {
    // True counts as -1 here and in the other numeric conversions.
    r = A::Bool(v) ? -1 : 0;
  } else if (IsIntType(t)) {
    r = A::Int(v);
  } else if (t == varSingle || t == varDouble || t == varDate) {
    const double d = t == varSingle ? A::Sgl(v) : A::Dbl(v);
    if (!RoundToInt64(d, r)) OverflowError(t, target);
  } else if (t == varCurrency) {
    // Round the scaled value half to even.
    const Int64 c = A::Int(v);
    // Division truncates towards zero, so the remainder has the sign of the amount and only one of
    // the two corrections can apply. 2.5 is stored as 25000: quotient 2 is even and stays. 3.5 is
    // 35000: quotient 3 is odd and becomes 4; -3.5 becomes -4 in the same way.
    Int64 q = c / 10000, rem = c % 10000;
    if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
    if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
    r = q;
  } else if (IsStrType(t)) {
    const String s = StrOf(v);
    // Whole numbers are read exactly first, as a double holds only 53 bits and would change
    // 9007199254740993. Text such as 2.5 falls through to the real number and rounds to 2.
    if (!ParseInt64(s, r)) {
      double d;
      if (!ParseFloat(s, d)) CastError(t, target);
      if (!RoundToInt64(d, r)) OverflowError(t, target);
    }
  } else if (t == kFMTBcdType) {
    TBcd rounded;
    // The fraction is removed before the conversion, and a decimal that still does not fit is
    // reported as a variant overflow rather than as a decimal error.
    if (!NormalizeBcd(BcdOf(v), rounded, 64, 0)) OverflowError(t, target);
    try {
      r = BcdToInt64(rounded);
    } catch (const EBcdException&) {
      OverflowError(t, target);
    }
  } else if (t == kSQLTimeStampType) {
    double d = 0;
    try {
      // The time stamp becomes a day number whose time of day is then rounded away, to the nearest
      // day.
      d = SQLTimeStampToDateTime(StampOf(v));
    } catch (const EConvertError&) {
      CastError(t, target);
    }
    if (!RoundToInt64(d, r)) OverflowError(t, target);
  } else {
    CastError(t, target);
  }
  Int64 lo, hi;
  // Applies to every source alike: the text 300 parses well but raises an overflow when the target
  // is a Byte.
  IntRange(target, lo, hi);
  if (r < lo || r > hi) OverflowError(t, target);
  return r;
}

// The target serves only to name the type in the error. Infinities and NaN held in a Single or
// Double pass through, so callers that can't use them must test for them.
double ToDouble(const Variant& v, Word target) {
  const Word t = v.VType();
  switch (t) {
    case varEmpty: return 0;
    case varBoolean: return A::Bool(v) ? -1 : 0;
    case varSingle: return A::Sgl(v);
    case varDouble:
    case varDate: return A::Dbl(v);
    // A currency is an integer count of ten-thousandths: 12345 is 1.2345.
    case varCurrency: return static_cast<double>(A::Int(v)) / 10000.0;
    default: break;
  }
  if (IsIntType(t)) return static_cast<double>(A::Int(v));
  if (IsStrType(t)) {
    double d;
    if (!ParseFloat(StrOf(v), d)) CastError(t, target);
    return d;
  }
  if (t == kFMTBcdType) return BcdToDouble(BcdOf(v));
  if (t == kSQLTimeStampType) {
    try {
      return SQLTimeStampToDateTime(StampOf(v));
    } catch (const EConvertError&) {
      CastError(t, target);
    }
  }
  CastError(t, target);
}

TDateTime ToDate(const Variant& v) {
  // Text is read as a date, not as a number of days. Other kinds are taken as days since
  // 1899-12-30, so the integer 2 means 1900-01-01.
  if (IsStrType(v.VType())) {
    TDateTime d;
    if (!TryStrToDateTime(Trim(StrOf(v)), d, FormatSettings())) CastError(v.VType(), varDate);
    return d;
  }
  return ToDouble(v, varDate);
}

bool ToBoolean(const Variant& v) {
  const Word t = v.VType();
  if (t == varEmpty) return false;
  if (t == varBoolean) return A::Bool(v);
  // A currency can be tested unscaled, since 0.0001 is stored as 1 and is therefore true.
  if (IsIntType(t) || t == varCurrency) return A::Int(v) != 0;
  if (IsStrType(t)) {
    bool b;
    if (!TryStrToBool(Trim(StrOf(v)), b)) CastError(t, varBoolean);
    return b;
  }
  if (t == kFMTBcdType) return BcdCompare(BcdOf(v), TBcd{}) != 0;
  return ToDouble(v, varBoolean) != 0;
}

// Returns the amount in ten-thousandths. Integers, texts and decimals get there without passing
// through a double; only the remaining kinds do.
Int64 ToCurrency(const Variant& v) {
  const Word t = v.VType();
  if (t == varCurrency) return A::Int(v);
  if (t == varEmpty) return 0;
  if (t == varBoolean || IsIntType(t)) {
    const Int64 i = t == varBoolean ? (A::Bool(v) ? -1 : 0) : A::Int(v);
    // Tested before multiplying, because signed overflow is undefined. The largest whole amount
    // accepted is 922337203685477.
    if (i > INT64_MAX / 10000 || i < INT64_MIN / 10000) OverflowError(t, varCurrency);
    return i * 10000;
  }
  // Text goes through decimal digits, so 0.1 becomes exactly 1000, free of the error a binary
  // fraction would bring.
  if (IsStrType(t) || t == kFMTBcdType) {
    TBcd b;
    if (t == kFMTBcdType) {
      b = BcdOf(v);
    } else if (!TryStrToBcd(Trim(StrOf(v)), b, FormatSettings())) {
      CastError(t, varCurrency);
    }
    Int64 c;
    if (!BcdToCurr(b, c)) OverflowError(t, varCurrency);
    return c;
  }
  Int64 r;
  // Rounds half to even at the fourth decimal; an infinity or NaN fails the rounding and is
  // reported as an overflow.
  if (!RoundToInt64(ToDouble(v, varCurrency) * 10000.0, r)) OverflowError(t, varCurrency);
  return r;
}

TBcd ToBcd(const Variant& v) {
  const Word t = v.VType();
  if (t == kFMTBcdType) return BcdOf(v);
  if (t == varEmpty) return TBcd{};
  // Integers, currencies and texts are converted directly to keep all their digits; only the kinds
  // that fall through to the end take the way over a double.
  if (t == varBoolean || IsIntType(t)) return IntegerToBcd(t == varBoolean ? (A::Bool(v) ? -1 : 0) : A::Int(v));
  if (t == varCurrency) return CurrToBcd(A::Int(v));
  if (IsStrType(t)) {
    TBcd b;
    if (!TryStrToBcd(Trim(StrOf(v)), b, FormatSettings())) CastError(t, kFMTBcdType);
    return b;
  }
  const double d = ToDouble(v, kFMTBcdType);
  // Infinities and NaN have no decimal form.
  if (!std::isfinite(d)) OverflowError(t, kFMTBcdType);
  return DoubleToBcd(d);
}

TSQLTimeStamp ToStamp(const Variant& v) {
  if (v.VType() == kSQLTimeStampType) return StampOf(v);
  // Checked here so that the error names the time stamp type; ToDate would name the date type
  // instead.
  if (v.VType() == varNull || VarIsArray(v)) CastError(v.VType(), kSQLTimeStampType);
  const TDateTime d = ToDate(v);
  try {
    return DateTimeToSQLTimeStamp(d);
  } catch (const EConvertError&) {
    OverflowError(v.VType(), kSQLTimeStampType);
  }
}

// Real numbers, currencies, decimals and dates are written with the current format settings, the
// same ones the parsing functions above use. Empty gives an empty text, while Null raises, so
// callers that want text for Null must handle it before.
String ToText(const Variant& v, Word target) {
  const Word t = v.VType();
  const TFormatSettings& fs = FormatSettings();
  switch (t) {
    case varEmpty: return String();
    case varBoolean: return A::Bool(v) ? u"True" : u"False";
    // Seven significant digits are about what a Single holds; more would show digits of its binary
    // rounding.
    case varSingle: return FloatToStrF(A::Sgl(v), ffGeneral, 7, 0, fs);
    case varDouble: return FloatToStr(A::Dbl(v), fs);
    case varCurrency: return CurrToStr(A::Int(v), fs);
    case varDate: return DateTimeToStr(A::Dbl(v), fs);
    default: break;
  }
  if (IsIntType(t)) return IntToStr(A::Int(v));
  if (IsStrType(t)) return StrOf(v);
  if (t == kFMTBcdType) return BcdToStr(BcdOf(v), fs);
  if (t == kSQLTimeStampType) {
    try {
      return DateTimeToStr(SQLTimeStampToDateTime(StampOf(v)), fs);
    } catch (const EConvertError&) {
      CastError(t, target);
    }
  }
  CastError(t, target);
}

// ---- comparison ----

TVariantRelationship Rel(int c) { return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual); }

TVariantRelationship CompareDoubles(double a, double b) {
  // NaN has no order. With vrNotEqual as the result, all five comparison operators return false.
  if (std::isnan(a) || std::isnan(b)) return vrNotEqual;
  return a < b ? vrLessThan : (a > b ? vrGreaterThan : vrEqual);
}

bool IsNumberLike(Word t) {
  return t == varBoolean || IsIntType(t) || t == varSingle || t == varDouble || t == varCurrency || t == varDate ||
         t == kFMTBcdType || t == kSQLTimeStampType;
}

bool IsDateLike(Word t) { return t == varDate || t == kSQLTimeStampType; }

// Only for integer kinds and Boolean; for others FInt is a scaled amount or no integer at all.
Int64 OrdinalOf(const Variant& v) { return v.VType() == varBoolean ? (A::Bool(v) ? -1 : 0) : A::Int(v); }

// Picks the most exact common form: decimals if either side is one, then integers, then scaled
// currency, and doubles only when none of these fits.
TVariantRelationship CompareNumbers(const Variant& a, const Variant& b) {
  const Word ta = a.VType(), tb = b.VType();
  // Two Booleans order False before True. Against a number True counts as -1 and so lies below 0.
  if (ta == varBoolean && tb == varBoolean) return Rel(static_cast<int>(A::Bool(a)) - static_cast<int>(A::Bool(b)));
  if (ta == kFMTBcdType || tb == kFMTBcdType) return Rel(BcdCompare(ToBcd(a), ToBcd(b)));
  const bool ordA = ta == varBoolean || IsIntType(ta), ordB = tb == varBoolean || IsIntType(tb);
  if (ordA && ordB) {
    const Int64 x = OrdinalOf(a), y = OrdinalOf(b);
    return x < y ? vrLessThan : (x > y ? vrGreaterThan : vrEqual);
  }
  if ((ta == varCurrency || ordA) && (tb == varCurrency || ordB)) {
    // Exact on the scaled values when both fit.
    const Int64 x = ta == varCurrency ? A::Int(a) : OrdinalOf(a);
    const Int64 y = tb == varCurrency ? A::Int(b) : OrdinalOf(b);
    // Comparing 3 with the currency 2.5 compares 30000 with 25000.
    Int64 sx, sy;
    // A currency side skips the multiplication and leaves its scaled variable unset until it is
    // filled in below. An integer too large to scale sends the comparison on to doubles.
    const bool okx = ta == varCurrency || !__builtin_mul_overflow(x, Int64(10000), &sx);
    const bool oky = tb == varCurrency || !__builtin_mul_overflow(y, Int64(10000), &sy);
    if (okx && oky) {
      if (ta == varCurrency) sx = x;
      if (tb == varCurrency) sy = y;
      return sx < sy ? vrLessThan : (sx > sy ? vrGreaterThan : vrEqual);
    }
  }
  return CompareDoubles(ToDouble(a, varDouble), ToDouble(b, varDouble));
}

// The type of the other side decides how the text is read: as a Boolean, a date, a decimal or a
// number. Text that can't be read that way raises a cast error instead of comparing as unequal.
TVariantRelationship CompareStringWith(const Variant& s, const Variant& other, bool stringFirst) {
  const Word to = other.VType();
  TVariantRelationship r;
  if (to == varBoolean) {
    const bool x = ToBoolean(s), y = A::Bool(other);
    r = Rel(static_cast<int>(x) - static_cast<int>(y));
  } else if (IsDateLike(to)) {
    r = CompareDoubles(ToDate(s), ToDouble(other, varDate));
  } else if (to == kFMTBcdType) {
    r = Rel(BcdCompare(ToBcd(s), BcdOf(other)));
  } else {
    Int64 i;
    // Both sides are compared as integers if the text is a whole number, which stays exact beyond
    // 2^53; text such as 2.5 is compared as a double.
    if (IsIntType(to) && ParseInt64(StrOf(s), i)) {
      r = i < A::Int(other) ? vrLessThan : (i > A::Int(other) ? vrGreaterThan : vrEqual);
    } else {
      r = CompareDoubles(ToDouble(s, varDouble), ToDouble(other, varDouble));
    }
  }
  // So far r places the text relative to the other value. If the text was the right operand, less
  // and greater change places; equal and not equal stay.
  if (stringFirst) return r;
  return r == vrLessThan ? vrGreaterThan : (r == vrGreaterThan ? vrLessThan : r);
}

// ---- arithmetic ----

Variant AddOrdinals(const Variant& a, const Variant& b) {
  const Int64 x = OrdinalOf(a), y = OrdinalOf(b);
  Int64 s;
  // A sum beyond Int64 does not raise but goes on as a Double, losing its lowest digits.
  if (__builtin_add_overflow(x, y, &s)) return Variant(static_cast<double>(x) + static_cast<double>(y));
  const bool wide =
      a.VType() == varInt64 || b.VType() == varInt64 || a.VType() == varLongWord || b.VType() == varLongWord;
  // Small kinds widen to Integer, so two Bytes 200 and 100 give the Integer 300. A sum outside the
  // Integer range, such as 2147483647 + 1, becomes an Int64, as does any sum with a LongWord or
  // Int64 operand.
  if (!wide && s >= INT32_MIN && s <= INT32_MAX) return MakeInt(varInteger, s);
  return MakeInt(varInt64, s);
}

}  // namespace

// ---- Variant ----

Variant::Variant(const Variant& other) { *this = other; }

Variant::Variant(Variant&& other) noexcept { *this = std::move(other); }

Variant& Variant::operator=(const Variant& other) {
  // Without this test Clear would wipe the source before it is copied.
  if (this == &other) return *this;
  Clear();
  FType = other.FType;
  // FInt is the only scalar copied, so the Boolean, Single and Double fields must share its
  // storage.
  FInt = other.FInt;
  FText = other.FText;
  FAnsi = other.FAnsi;
  // A deep copy: each variant owns its array alone, and elements that are arrays themselves are
  // copied in turn.
  if (other.FArray) FArray.reset(new TVarArrayData(*other.FArray));
  if (other.FCustom) {
    const size_t n = other.FType == kFMTBcdType ? sizeof(TBcd) : sizeof(TSQLTimeStamp);
    FCustom.reset(new Byte[n]);
    std::memcpy(FCustom.get(), other.FCustom.get(), n);
  }
  return *this;
}

// Takes over the owned blocks instead of copying them; whatever this variant held before is
// released by the assignments.
Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  FType = other.FType;
  FInt = other.FInt;
  FText = std::move(other.FText);
  FAnsi = std::move(other.FAnsi);
  FArray = std::move(other.FArray);
  FCustom = std::move(other.FCustom);
  // The source must end up Empty: its type word would otherwise still promise an array or a custom
  // block that it has given away.
  other.FType = varEmpty;
  other.FInt = 0;
  return *this;
}

Variant::~Variant() = default;

void Variant::Clear() {
  FType = varEmpty;
  FInt = 0;
  FText.clear();
  FAnsi.clear();
  FArray.reset();
  FCustom.reset();
}

Variant::Variant(bool v) : FType(varBoolean) { FBool = v; }
// The integer constructors widen into FInt and keep the value: a LongWord 4294967295 stays
// positive and does not turn into -1.
Variant::Variant(int8_t v) : FType(varShortInt), FInt(v) {}
Variant::Variant(uint8_t v) : FType(varByte), FInt(v) {}
Variant::Variant(int16_t v) : FType(varSmallint), FInt(v) {}
Variant::Variant(uint16_t v) : FType(varWord), FInt(v) {}
Variant::Variant(int32_t v) : FType(varInteger), FInt(v) {}
Variant::Variant(uint32_t v) : FType(varLongWord), FInt(v) {}
Variant::Variant(int64_t v) : FType(varInt64), FInt(v) {}
Variant::Variant(float v) : FType(varSingle) { FSingle = v; }
Variant::Variant(double v) : FType(varDouble) { FDouble = v; }
Variant::Variant(const String& v) : FType(varUString), FText(v) {}
// A null pointer gives an empty text, not a Null variant.
Variant::Variant(const char16_t* v) : FType(varUString), FText(v ? v : u"") {}
Variant::Variant(const AnsiString& v) : FType(varString), FAnsi(v) {}
Variant::Variant(const char* v) : FType(varString), FAnsi(v ? v : "") {}

Variant Variant::Null() {
  Variant r;
  r.FType = varNull;
  return r;
}

// Takes ten-thousandths: 15000 stands for 1.5.
Variant Variant::FromCurrency(Int64 scaled) { return MakeInt(varCurrency, scaled); }

// A date is stored just as a Double is, so only the type word has to change.
Variant Variant::FromDate(TDateTime value) {
  Variant r(value);
  r.FType = varDate;
  return r;
}

Variant Variant::FromOleStr(const String& value) {
  Variant r(value);
  r.FType = varOleStr;
  return r;
}

// The cast loses nothing, because ToInt64 has checked the Integer range. Null and arrays need no
// test here, as they raise in ToInt64.
Integer Variant::AsInteger() const { return static_cast<Integer>(ToInt64(*this, varInteger)); }
Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }
Double Variant::AsDouble() const {
  if (FType == varNull || FArray) CastError(FType, varDouble);
  return ToDouble(*this, varDouble);
}
Boolean Variant::AsBoolean() const {
  if (FType == varNull || FArray) CastError(FType, varBoolean);
  return ToBoolean(*this);
}
Int64 Variant::AsCurrency() const {
  if (FType == varNull || FArray) CastError(FType, varCurrency);
  return ToCurrency(*this);
}
TDateTime Variant::AsDateTime() const { return VarToDateTime(*this); }
// Raises for Null, whereas VarToStr returns an empty text for it.
String Variant::AsString() const {
  if (FType == varNull || FArray) CastError(FType, varUString);
  return ToText(*this, varUString);
}

// The pointer refers to the variant's own block: the caller must not free it, nor use it after the
// variant is assigned to, cleared or destroyed.
const TBcd* Variant::BcdData() const {
  return FType == kFMTBcdType ? reinterpret_cast<const TBcd*>(FCustom.get()) : nullptr;
}

// The same terms hold as for BcdData.
const TSQLTimeStamp* Variant::SQLTimeStampData() const {
  return FType == kSQLTimeStampType ? reinterpret_cast<const TSQLTimeStamp*>(FCustom.get()) : nullptr;
}

// ---- tests and texts ----

Word VarType(const Variant& v) { return v.VType(); }
bool VarIsType(const Variant& v, Word type) { return v.VType() == type; }
bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsClear(const Variant& v) { return v.VType() == varEmpty; }
// The flag sits on top of the element type, so an array of any kind is recognised.
bool VarIsArray(const Variant& v) { return (v.VType() & varArray) != 0; }
bool VarIsStr(const Variant& v) { return IsStrType(v.VType()); }
bool VarIsOrdinal(const Variant& v) { return IsIntType(v.VType()) || v.VType() == varBoolean; }
// Currency counts as a float here although it is stored as an integer. Dates and the decimal type
// count as neither ordinal nor float, hence not as numeric.
bool VarIsFloat(const Variant& v) {
  return v.VType() == varSingle || v.VType() == varDouble || v.VType() == varCurrency;
}
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }

String VarTypeAsText(Word type) {
  // Indexed by the type code itself, so the order of the names must follow the codes.
  static const char16_t* const names[] = {u"Empty",    u"Null",     u"Smallint", u"Integer",  u"Single",   u"Double",
                                          u"Currency", u"Date",     u"OleStr",   u"Dispatch", u"Error",    u"Boolean",
                                          u"Variant",  u"Unknown",  u"Decimal",  u"???",      u"ShortInt", u"Byte",
                                          u"Word",     u"LongWord", u"Int64",    u"UInt64"};
  String prefix = (type & varArray) ? u"Array " : u"";
  const Word base = type & varTypeMask;
  if (base < sizeof names / sizeof names[0]) return prefix + names[base];
  if (base == varString) return prefix + u"String";
  if (base == 0x0101) return prefix + u"Any";
  if (base == varUString) return prefix + u"UnicodeString";
  if (base == kFMTBcdType) return prefix + u"FMTBcdVariantType";
  if (base == kSQLTimeStampType) return prefix + u"SQLTimeStampVariantType";
  // Unknown codes are shown as four hexadecimal digits, such as $0123.
  return prefix + u"$" + Ascii([&] {
           char b[8];
           std::snprintf(b, sizeof b, "%04X", base);
           return std::string(b);
         }());
}

String VarToStr(const Variant& v) {
  if (v.VType() == varNull) return String();
  if (VarIsArray(v)) CastError(v.VType(), varUString);
  return ToText(v, varUString);
}

// The default replaces Null only; an Empty variant gives an empty text.
String VarToStrDef(const Variant& v, const String& def) { return v.VType() == varNull ? def : VarToStr(v); }

AnsiString VarToAnsiStr(const Variant& v) {
  // The bytes are returned as they are. A detour over UTF-16 would replace any ill-formed ones
  // with U+FFFD.
  if (v.VType() == varString) return A::Ansi(v);
  return StringToUTF8(VarToStr(v));
}

TDateTime VarToDateTime(const Variant& v) {
  // Empty is let through and gives day 0, 1899-12-30.
  if (v.VType() == varNull || VarIsArray(v)) CastError(v.VType(), varDate);
  return ToDate(v);
}

// The order of the first tests matters. An array type as target raises even if v already has it;
// Empty and Null as targets drop the value, whatever it is; a copy to the same type or to
// varVariant comes before the refusal of Null, so that Null can be copied.
Variant VarAsType(const Variant& v, Word type) {
  const Word from = v.VType();
  if (type & varArray) CastError(from, type);
  if (type == varEmpty) return Variant();
  if (type == varNull) return Variant::Null();
  if (type == from) return v;
  if (type == varVariant) return v;
  if (from == varNull || (from & varArray)) CastError(from, type);
  if (IsIntType(type)) return MakeInt(type, ToInt64(v, type));
  switch (type) {
    case varSingle: {
      const double d = ToDouble(v, type);
      // Only a finite value too large for a Single is an overflow; infinities and NaN are carried
      // over.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) OverflowError(from, type);
      return Variant(static_cast<float>(d));
    }
    case varDouble: return Variant(ToDouble(v, type));
    case varDate: return Variant::FromDate(ToDate(v));
    case varCurrency: return Variant::FromCurrency(ToCurrency(v));
    case varBoolean: return Variant(ToBoolean(v));
    case varUString: return Variant(ToText(v, type));
    case varOleStr: return Variant::FromOleStr(ToText(v, type));
    case varString: return Variant(StringToUTF8(ToText(v, type)));
    default: break;
  }
  if (type == kFMTBcdType) {
    const TBcd b = ToBcd(v);
    return MakeCustom(kFMTBcdType, &b, sizeof b);
  }
  if (type == kSQLTimeStampType) {
    const TSQLTimeStamp t = ToStamp(v);
    return MakeCustom(kSQLTimeStampType, &t, sizeof t);
  }
  CastError(from, type);
}

// ---- comparison and arithmetic ----

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  // Rules out the special kinds step by step: arrays, Null, Empty, then texts. What reaches
  // CompareNumbers is a pair of number-like values.
  const Word ta = a.VType(), tb = b.VType();
  // Two values of one plain numeric type, the case of sorting and filtering
  // a column, compare at once (as CompareNumbers would).
  if (ta == tb) {
    if (ta == varDouble) return CompareDoubles(A::Dbl(a), A::Dbl(b));
    if (ta == varInteger || ta == varInt64) {
      const Int64 x = A::Int(a), y = A::Int(b);
      return x < y ? vrLessThan : (x > y ? vrGreaterThan : vrEqual);
    }
  }
  if ((ta & varArray) || (tb & varArray)) InvalidOp();
  // Null equals Null and sorts before everything else, Empty included, which gives sorted columns
  // a fixed place for it.
  if (ta == varNull || tb == varNull) {
    if (ta == tb) return vrEqual;
    return ta == varNull ? vrLessThan : vrGreaterThan;
  }
  if (ta == varEmpty && tb == varEmpty) return vrEqual;
  // Empty stands for the empty text against text and for 0 otherwise.
  if (ta == varEmpty) return VarCompareValue(IsStrType(tb) ? Variant(String()) : Variant(0), b);
  // The substitute is never Empty itself, so the recursion ends after one step. Against -5 Empty
  // counts as 0 and is greater; against the text a it is the empty text and is less.
  if (tb == varEmpty) return VarCompareValue(a, IsStrType(ta) ? Variant(String()) : Variant(0));
  if (IsStrType(ta) && IsStrType(tb)) {
    // Collation of the locale; texts it cannot tell apart still differ.
    const String x = StrOf(a), y = StrOf(b);
    // Identical texts skip the locale's collation.
    if (x == y) return vrEqual;
    const Integer c = AnsiCompareStr(x, y);
    // When the collation sees no difference, the code units decide, so only identical texts are
    // ever equal and the order stays definite.
    return Rel(c != 0 ? c : x.compare(y));
  }
  if (IsStrType(ta)) return CompareStringWith(a, b, true);
  // The text is passed first in either case; false tells the function to turn the result round.
  if (IsStrType(tb)) return CompareStringWith(b, a, false);
  if (IsNumberLike(ta) && IsNumberLike(tb)) return CompareNumbers(a, b);
  InvalidOp();
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrGreaterThan; }
bool operator<=(const Variant& a, const Variant& b) {
  const TVariantRelationship r = VarCompareValue(a, b);
  // Not written as the negation of greater, since that would make a comparison with NaN true.
  return r == vrLessThan || r == vrEqual;
}
bool operator>=(const Variant& a, const Variant& b) {
  const TVariantRelationship r = VarCompareValue(a, b);
  return r == vrGreaterThan || r == vrEqual;
}

Variant operator+(const Variant& a, const Variant& b) {
  const Word ta = a.VType(), tb = b.VType();
  if ((ta & varArray) || (tb & varArray)) InvalidOp();
  // Tested before Empty, so Null + Empty is Null.
  if (ta == varNull || tb == varNull) return Variant::Null();
  // The other operand comes back with its type unchanged, be it text, date or number.
  if (ta == varEmpty) return b;
  if (tb == varEmpty) return a;
  if (IsStrType(ta) && IsStrType(tb)) {
    // Two 8-bit texts are joined as bytes, without conversion.
    if (ta == varString && tb == varString) return Variant(A::Ansi(a) + A::Ansi(b));
    // The joined text keeps the wider kind: UTF-16 string, else OLE string.
    if (ta != varUString && tb != varUString) return Variant::FromOleStr(StrOf(a) + StrOf(b));
    return Variant(StrOf(a) + StrOf(b));
  }
  // Comes before the text cases, so that a text added to a decimal is read as a decimal and not as
  // a double.
  if (ta == kFMTBcdType || tb == kFMTBcdType) {
    const TBcd r = BcdAdd(ToBcd(a), ToBcd(b));
    return MakeCustom(kFMTBcdType, &r, sizeof r);
  }
  // Starts again with the text as a Double, so the text 2 plus the integer 3 gives the Double 5.
  // The new operand is no text any more, which ends the recursion.
  if (IsStrType(ta)) return Variant(ToDouble(a, varDouble)) + b;
  if (IsStrType(tb)) return a + Variant(ToDouble(b, varDouble));
  if (!IsNumberLike(ta) || !IsNumberLike(tb)) InvalidOp();
  // A date plus a number of days stays a date.
  if (IsDateLike(ta) || IsDateLike(tb)) return Variant::FromDate(ToDouble(a, varDate) + ToDouble(b, varDate));
  const bool ordA = ta == varBoolean || IsIntType(ta), ordB = tb == varBoolean || IsIntType(tb);
  if (ordA && ordB) return AddOrdinals(a, b);
  // Adds the scaled amounts exactly: 1.5 + 2 is 15000 + 20000, or 3.5. A floating point operand on
  // either side makes the sum a Double.
  if ((ta == varCurrency || ordA) && (tb == varCurrency || ordB)) {
    Int64 s;
    if (__builtin_add_overflow(ToCurrency(a), ToCurrency(b), &s)) throw EVariantOverflowError(u"Variant overflow");
    return Variant::FromCurrency(s);
  }
  if (ta == varSingle && tb == varSingle) return Variant(A::Sgl(a) + A::Sgl(b));
  return Variant(ToDouble(a, varDouble) + ToDouble(b, varDouble));
}

// Always a real division: the integers 7 and 2 give 3.5. Null wins over every other operand but an
// array, even over a zero divisor.
Variant operator/(const Variant& a, const Variant& b) {
  const Word ta = a.VType(), tb = b.VType();
  if ((ta & varArray) || (tb & varArray)) InvalidOp();
  if (ta == varNull || tb == varNull) return Variant::Null();
  if (ta == kFMTBcdType || tb == kFMTBcdType) {
    const TBcd r = BcdDivide(ToBcd(a), ToBcd(b));
    return MakeCustom(kFMTBcdType, &r, sizeof r);
  }
  // Empty is admitted and counts as 0, so as a divisor it raises below.
  if ((!IsNumberLike(ta) && !IsStrType(ta) && ta != varEmpty) ||
      (!IsNumberLike(tb) && !IsStrType(tb) && tb != varEmpty))
    InvalidOp();
  const double x = ToDouble(a, varDouble), y = ToDouble(b, varDouble);
  if (y == 0) {
    // 0/0 and NaN/0 have no meaningful result and raise a different exception from other divisions
    // by zero.
    if (x == 0 || std::isnan(x)) throw EInvalidOp(u"Invalid floating point operation");
    throw EZeroDivide(u"Floating point division by zero");
  }
  // The scaled amount is divided by the plain divisor, which keeps the scale: 10 / 3 is 100000 /
  // 3, rounded to 33333, or 3.3333. A currency divided by a float or a text gives a Double
  // instead.
  if (ta == varCurrency && (tb == varCurrency || tb == varBoolean || IsIntType(tb))) {
    Int64 r;
    if (!RoundToInt64(static_cast<double>(A::Int(a)) / y, r)) throw EVariantOverflowError(u"Variant overflow");
    return Variant::FromCurrency(r);
  }
  return Variant(x / y);
}

// ---- arrays ----

namespace {

// The array flag is set only together with the array itself, so testing the flag is enough before
// dereferencing. The reference lasts only until the variant is assigned to or cleared.
TVarArrayData& ArrayOf(Variant& v) {
  if (!VarIsArray(v)) throw EVariantNotAnArrayError(u"Variant is not an array");
  return *A::Array(v);
}

const TVarArrayData& ArrayOf(const Variant& v) {
  if (!VarIsArray(v)) throw EVariantNotAnArrayError(u"Variant is not an array");
  return *A::Array(v);
}

// Column-major, as safe arrays are laid out: the first index moves fastest,
// so growing the last dimension keeps every element in place.
size_t Offset(const TVarArrayData& a, std::initializer_list<Integer> indices) {
  if (indices.size() != a.Bounds.size()) throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
  size_t offset = 0, stride = 1;
  size_t d = 0;
  for (Integer i : indices) {
    const auto& b = a.Bounds[d++];
    // Widened first, since subtracting a negative low bound could overflow 32 bits.
    const Int64 rel = Int64(i) - b.first;
    if (rel < 0 || rel >= b.second) throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
    // With dimensions of 3 and 2 elements, both starting at 0, the indices 1, 1 give 1 + 1 * 3 =
    // 4.
    offset += static_cast<size_t>(rel) * stride;
    stride *= static_cast<size_t>(b.second);
  }
  return offset;
}

// The start value of an element is Empty converted to its type: 0, False, an empty text or, for
// dates, 1899-12-30. Elements of type varVariant stay Empty.
Variant ZeroOf(Word type) {
  if (type == varVariant) return Variant();
  return VarAsType(Variant(), type);
}

// The custom types, Null and Empty are no element types, but an array of varVariant can hold such
// values.
bool ValidElementType(Word t) {
  return t == varVariant || IsIntType(t) || t == varSingle || t == varDouble || t == varCurrency || t == varDate ||
         t == varOleStr || t == varUString || t == varBoolean || t == varString;
}

}  // namespace

Variant VarArrayCreate(std::initializer_list<Integer> bounds, Word elementType) {
  // Bounds come in pairs of low and high, both inclusive: {0, 2, 1, 5} makes 3 by 5 elements.
  if (bounds.size() == 0 || bounds.size() % 2 != 0 || !ValidElementType(elementType))
    throw EVariantArrayCreateError(u"Error creating variant or safe array");
  std::unique_ptr<TVarArrayData, TVarArrayDataDeleter> data(new TVarArrayData);
  data->ElemType = elementType;
  const Integer* p = bounds.begin();
  size_t total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    // Computed in 64 bits, because the span of two Integer bounds may exceed 32. The pair {0, -1}
    // gives 0, an empty dimension.
    const Int64 count = Int64(p[i + 1]) - p[i] + 1;
    // A bound pair may describe an empty dimension, not a negative one; the
    // total stays well inside what memory can hold.
    if (count < 0 || count > (Int64(1) << 28) || total * static_cast<size_t>(count) > (size_t(1) << 28))
      throw EVariantArrayCreateError(u"Error creating variant or safe array");
    data->Bounds.push_back({p[i], static_cast<Integer>(count)});
    total *= static_cast<size_t>(count);
  }
  // Bytes are stored packed, one byte per element instead of one variant, and Items stays empty.
  // Code that touches the elements must therefore look at ElemType first.
  if (elementType == varByte) {
    data->Bytes.assign(total, 0);
  } else {
    data->Items.assign(total, ZeroOf(elementType));
  }
  Variant r;
  A::Type(r) = static_cast<Word>(varArray | elementType);
  A::Array(r) = std::move(data);
  return r;
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  // An empty list gives the bounds 0 and -1 and so an empty array.
  Variant r = VarArrayCreate({0, static_cast<Integer>(values.size()) - 1}, varVariant);
  A::Array(r)->Items.assign(values.begin(), values.end());
  return r;
}

// Answers 0 for a variant that is no array, where the bound functions raise.
Integer VarArrayDimCount(const Variant& v) {
  return VarIsArray(v) ? static_cast<Integer>(A::Array(v)->Bounds.size()) : 0;
}

Integer VarArrayLowBound(const Variant& v, Integer dim) {
  const TVarArrayData& a = ArrayOf(v);
  // Dimensions are counted from 1.
  if (dim < 1 || dim > static_cast<Integer>(a.Bounds.size())) InvalidOp();
  return a.Bounds[static_cast<size_t>(dim - 1)].first;
}

Integer VarArrayHighBound(const Variant& v, Integer dim) {
  const TVarArrayData& a = ArrayOf(v);
  if (dim < 1 || dim > static_cast<Integer>(a.Bounds.size())) InvalidOp();
  const auto& b = a.Bounds[static_cast<size_t>(dim - 1)];
  // The count is stored, not the high bound. An empty dimension reports one less than its low
  // bound, so a loop from low to high does not run.
  return b.first + b.second - 1;
}

Variant VarArrayGet(const Variant& v, std::initializer_list<Integer> indices) {
  const TVarArrayData& a = ArrayOf(v);
  const size_t o = Offset(a, indices);
  if (a.ElemType == varByte) return Variant(a.Bytes[o]);
  return a.Items[o];
}

void VarArrayPut(Variant& v, const Variant& value, std::initializer_list<Integer> indices) {
  TVarArrayData& a = ArrayOf(v);
  // Both the index check and the conversion of the value come before the store, so a call that
  // raises in either leaves the element as it was.
  const size_t o = Offset(a, indices);
  if (a.ElemType == varByte) {
    a.Bytes[o] = static_cast<Byte>(ToInt64(value, varByte));
  } else if (a.ElemType == varVariant) {
    a.Items[o] = value;
  } else {
    // Converting on the way in keeps every element of a typed array of the declared type.
    a.Items[o] = VarAsType(value, a.ElemType);
  }
}

// Changes the last dimension only and keeps its low bound. Growing a 3 by 2 array to 3 by 3 leaves
// the first six elements in place and adds three start values; shrinking drops elements from the
// end.
void VarArrayRedim(Variant& v, Integer highBound) {
  TVarArrayData& a = ArrayOf(v);
  auto& last = a.Bounds.back();
  const Int64 count = Int64(highBound) - last.first + 1;
  if (count < 0 || count > (Int64(1) << 28)) throw EVariantArrayCreateError(u"Error creating variant or safe array");
  size_t others = 1;
  for (size_t i = 0; i + 1 < a.Bounds.size(); ++i) others *= static_cast<size_t>(a.Bounds[i].second);
  // The limits are checked before the bounds change, so a refused size leaves the array as it was.
  if (others * static_cast<size_t>(count) > (size_t(1) << 28))
    throw EVariantArrayCreateError(u"Error creating variant or safe array");
  last.second = static_cast<Integer>(count);
  if (a.ElemType == varByte) {
    a.Bytes.resize(a.Count(), 0);
  } else {
    a.Items.resize(a.Count(), ZeroOf(a.ElemType));
  }
}

Variant VarArrayFromBytes(const void* data, Integer count) {
  if (count < 0) throw EVariantArrayCreateError(u"Error creating variant or safe array");
  Variant r = VarArrayCreate({0, count - 1}, varByte);
  // With a count of 0 the pointer is not touched and may be null. The bytes are copied, so the
  // caller keeps its buffer.
  if (count > 0) std::memcpy(A::Array(r)->Bytes.data(), data, static_cast<size_t>(count));
  return r;
}

std::vector<Byte> VarArrayToBytes(const Variant& v) {
  const TVarArrayData& a = ArrayOf(v);
  // The bytes come in storage order, first index fastest, and the bounds are lost.
  if (a.ElemType == varByte) return a.Bytes;
  std::vector<Byte> out;
  out.reserve(a.Items.size());
  // Elements of other types are converted one by one; a value outside 0 to 255 or a Null element
  // raises.
  for (const Variant& e : a.Items) out.push_back(static_cast<Byte>(ToInt64(e, varByte)));
  return out;
}

// ---- the custom types ----

Word VarFMTBcd() { return kFMTBcdType; }

// Copies the record, so the variant does not depend on value afterwards.
Variant VarFMTBcdCreate(const TBcd& value) { return MakeCustom(kFMTBcdType, &value, sizeof value); }

Variant VarFMTBcdCreate(const String& text) { return VarFMTBcdCreate(StrToBcd(text)); }

bool VarIsFMTBcd(const Variant& value) { return value.VType() == kFMTBcdType; }

TBcd VarToBcd(const Variant& value) {
  // Null has no decimal value and raises, while Empty gives a decimal zero.
  if (value.VType() == varNull || VarIsArray(value)) CastError(value.VType(), kFMTBcdType);
  return ToBcd(value);
}

Word VarSQLTimeStamp() { return kSQLTimeStampType; }

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value) {
  return MakeCustom(kSQLTimeStampType, &value, sizeof value);
}

Variant VarSQLTimeStampCreate(TDateTime value) { return VarSQLTimeStampCreate(DateTimeToSQLTimeStamp(value)); }

bool VarIsSQLTimeStamp(const Variant& value) { return value.VType() == kSQLTimeStampType; }

// No test for Null or arrays is needed here, as ToStamp makes it.
TSQLTimeStamp VarToSQLTimeStamp(const Variant& value) { return ToStamp(value); }
