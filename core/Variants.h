#pragma once
// Variant: the tagged value of the framework, with its type codes, its
// conversions under FormatSettings(), cross-type comparison, `+` and `/`,
// variant arrays, and the FMTBcd and SQL time-stamp custom types.

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "core/Types.h"

// Type codes.
constexpr Word varEmpty = 0x0000;
constexpr Word varNull = 0x0001;
constexpr Word varSmallint = 0x0002;
constexpr Word varInteger = 0x0003;
constexpr Word varSingle = 0x0004;
constexpr Word varDouble = 0x0005;
constexpr Word varCurrency = 0x0006;
constexpr Word varDate = 0x0007;
constexpr Word varOleStr = 0x0008;
constexpr Word varBoolean = 0x000B;
constexpr Word varVariant = 0x000C;
constexpr Word varShortInt = 0x0010;
constexpr Word varByte = 0x0011;
constexpr Word varWord = 0x0012;
constexpr Word varLongWord = 0x0013;
constexpr Word varInt64 = 0x0014;
constexpr Word varString = 0x0100;   // 8-bit text in the ANSI code page (UTF-8 here)
constexpr Word varUString = 0x0102;  // UTF-16 text
constexpr Word varTypeMask = 0x0FFF;
constexpr Word varArray = 0x2000;
// The custom types (VarFMTBcd(), VarSQLTimeStamp()) are numbered from here.
constexpr Word varFirstCustom = 0x010F;

QV_EXCEPTION(EVariantInvalidOpError, EVariantError)
QV_EXCEPTION(EVariantTypeCastError, EVariantError)
QV_EXCEPTION(EVariantOverflowError, EVariantError)
QV_EXCEPTION(EVariantBadIndexError, EVariantError)
QV_EXCEPTION(EVariantArrayCreateError, EVariantError)
QV_EXCEPTION(EVariantNotAnArrayError, EVariantError)

struct TBcd;
struct TSQLTimeStamp;
struct TVarArrayData;
// Frees array data where its layout is known, so the header needs no definition.
struct TVarArrayDataDeleter {
  void operator()(TVarArrayData* data) const;
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool v);
  Variant(int8_t v);    // varShortInt
  Variant(uint8_t v);   // varByte
  Variant(int16_t v);   // varSmallint
  Variant(uint16_t v);  // varWord
  Variant(int32_t v);   // varInteger
  Variant(uint32_t v);  // varLongWord
  Variant(int64_t v);   // varInt64
  Variant(long long v) : Variant(static_cast<int64_t>(v)) {}
  Variant(float v);          // varSingle
  Variant(double v);         // varDouble
  Variant(const String& v);  // varUString
  Variant(const char16_t* v);
  Variant(const AnsiString& v);  // varString
  Variant(const char* v);

  static Variant Null();
  static Variant FromCurrency(Int64 scaled);  // value x 10000
  static Variant FromDate(TDateTime value);
  static Variant FromOleStr(const String& value);

  // The type code: varArray | element type for arrays.
  Word VType() const { return FType; }

  // Conversions; they raise the EVariantError kinds (Null converts to nothing).
  Integer AsInteger() const;
  Int64 AsInt64() const;
  Double AsDouble() const;
  Boolean AsBoolean() const;
  Int64 AsCurrency() const;  // scaled by 10000
  TDateTime AsDateTime() const;
  String AsString() const;

  // Direct access to what a custom-type variant holds (null for other types).
  const TBcd* BcdData() const;
  const TSQLTimeStamp* SQLTimeStampData() const;

 private:
  friend struct qvVariantAccess;
  void Clear();
  Word FType = varEmpty;
  union {
    Int64 FInt = 0;
    Double FDouble;
    Single FSingle;
    Boolean FBool;
  };
  String FText;
  AnsiString FAnsi;
  std::unique_ptr<TVarArrayData, TVarArrayDataDeleter> FArray;
  std::unique_ptr<Byte[]> FCustom;  // the 34-byte TBcd or 16-byte TSQLTimeStamp
};

Word VarType(const Variant& v);
bool VarIsType(const Variant& v, Word type);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsStr(const Variant& v);
// Integer widths and Boolean.
bool VarIsOrdinal(const Variant& v);
// Single, Double and Currency.
bool VarIsFloat(const Variant& v);
bool VarIsNumeric(const Variant& v);
// "Integer", "UnicodeString", "Array Variant", "FMTBcdVariantType" ...
String VarTypeAsText(Word type);

// Text of a value; Null gives the empty text.
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);
// The 8-bit text: an 8-bit string unchanged, anything else as UTF-8.
AnsiString VarToAnsiStr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
// Converts to another type code (not to an array type). Failures raise
// EVariantTypeCastError "Could not convert variant of type (A) into type (B)",
// values out of range EVariantOverflowError "Overflow while converting variant
// of type (A) into type (B)".
Variant VarAsType(const Variant& v, Word type);

// Comparison across types: numbers by value, texts by the locale's collation
// (equal only when identical), a text against a number, a date or a Boolean
// converted to that; Null equals only Null and is below every other value;
// Empty is 0 or the empty text. A pair that cannot be compared raises the cast
// error, arrays EVariantInvalidOpError.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool operator==(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

// Null in, Null out; Empty adds nothing; text + text joins; numbers add in
// the wider type (Integer at least, Int64 past it, Double past that); a text
// with a number adds as Double; anything with a date gives a date; arrays
// raise EVariantInvalidOpError.
Variant operator+(const Variant& a, const Variant& b);
// Always a real division (Double, or Currency / FMTBcd where those lead);
// a zero divisor raises EZeroDivide.
Variant operator/(const Variant& a, const Variant& b);

// Arrays. Bounds are given as pairs (low, high) per dimension; a dimension
// may be empty (high = low - 1). Elements start as the zero of their type
// (Empty for varVariant).
Variant VarArrayCreate(std::initializer_list<Integer> bounds, Word elementType);
// A one-dimensional array [0..n-1] of varVariant.
Variant VarArrayOf(std::initializer_list<Variant> values);
Integer VarArrayDimCount(const Variant& v);  // 0 for a non-array
// Dimensions count from 1; a bad dimension raises EVariantInvalidOpError.
Integer VarArrayLowBound(const Variant& v, Integer dim);
Integer VarArrayHighBound(const Variant& v, Integer dim);
// Index out of bounds raises EVariantBadIndexError; a non-array EVariantNotAnArrayError.
Variant VarArrayGet(const Variant& v, std::initializer_list<Integer> indices);
void VarArrayPut(Variant& v, const Variant& value, std::initializer_list<Integer> indices);
// New high bound of the last dimension; elements keep their places.
void VarArrayRedim(Variant& v, Integer highBound);
// Byte arrays [0..n-1] of varByte, and their bytes.
Variant VarArrayFromBytes(const void* data, Integer count);
std::vector<Byte> VarArrayToBytes(const Variant& v);
