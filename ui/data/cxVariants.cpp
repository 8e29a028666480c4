/*
 * Compares variants, tests their types, and stores them in streams as a tag byte followed by data.
 * Writing picks a tag from the variant's type, and reading switches on that tag; lists recurse on
 * both sides. Under the typed form lie untagged fixed-width and counted-string routines, which the
 * reader and writer classes forward to with their own stream. The lookup list at the end keeps its
 * entries sorted by the same variant comparison, so a change to that ordering also changes where
 * its keys are found.
 */
#include "ui/data/cxVariants.h"

#include <algorithm>

#include "core/Extended80.h"
#include "core/FMTBcd.h"
#include "core/SqlTimSt.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "ui/data/cxDataConsts.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TcxFiler, TObject)
QV_CLASS_IMPL(TcxReader, TcxFiler)
QV_CLASS_IMPL(TcxWriter, TcxFiler)
QV_CLASS_IMPL(TcxLookupList, TObject)

namespace cxVariants {

namespace {

// Typed value tags.
enum : Byte {
  // These numbers are stored in streams, so changing one makes existing data unreadable. The
  // values 7, 10, 11 and 14 have no meaning here, and the reader refuses them.
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaNil = 13,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19
};

// Nested lists deeper than this are refused rather than risking the stack.
constexpr Integer MaxListNesting = 256;

// Being marked noreturn lets functions that return a value end a branch with this call.
[[noreturn]] void ReadError() { throw EReadError(cxDataConsts::LoadDataString(&cxSDataReadError)); }
[[noreturn]] void WriteError() { throw EWriteError(cxDataConsts::LoadDataString(&cxSDataWriteError)); }

// Takes the narrowest form that holds N: 127 needs a tag and one byte, 128 a tag and two, 40000 a
// tag and four. The variant's original integer type is therefore not kept, and an Integer 5 is
// read back as a ShortInt.
void WriteIntegerRule(TStream* AStream, Int64 N) {
  if (N >= -128 && N <= 127) {
    WriteByte(AStream, vaInt8);
    WriteShortInt(AStream, static_cast<ShortInt>(N));
  } else if (N >= -32768 && N <= 32767) {
    WriteByte(AStream, vaInt16);
    WriteSmallInt(AStream, static_cast<SmallInt>(N));
  } else if (N >= INT32_MIN && N <= INT32_MAX) {
    WriteByte(AStream, vaInt32);
    WriteInteger(AStream, static_cast<Integer>(N));
  } else {
    WriteByte(AStream, vaInt64);
    WriteLargeInt(AStream, N);
  }
}

// A length up to 255 fits the single count byte; from 256 on the long tag with a four-byte count
// is used. An empty string is just the tag and a zero count.
void WriteStringRule(TStream* AStream, const AnsiString& S) {
  if (S.size() <= 255) {
    WriteByte(AStream, vaString);
    WriteByte(AStream, static_cast<Byte>(S.size()));
  } else {
    WriteByte(AStream, vaLString);
    WriteInteger(AStream, static_cast<Integer>(S.size()));
  }
  if (!S.empty()) AStream->WriteBuffer(S.data(), static_cast<Integer>(S.size()));
}

// The count comes from the stream, so it is checked against the bytes left before memory is
// allocated for it.
AnsiString ReadBytes(TStream* AStream, Int64 ACount) {
  if (ACount < 0) ReadError();
  CheckBytesLeft(AStream, ACount);
  AnsiString S(static_cast<size_t>(ACount), '\0');
  if (ACount > 0) AStream->ReadBuffer(S.data(), static_cast<Integer>(ACount));
  return S;
}

// ADepth is the number of lists around the value, 0 at the top. Each recursive call consumes one
// complete value, which leaves the stream at the next element.
Variant ReadTypedValueAt(TStream* AStream, Integer ADepth) {
  Byte tag = ReadByte(AStream);
  switch (tag) {
    case vaNull: return Variant::Null();
    case vaList: {
      // Lists at depths 0 to 255 are accepted, so 256 may be nested in one another and the next is
      // refused.
      if (ADepth >= MaxListNesting) ReadError();
      // The count was written by WriteIntegerRule and so carries its own tag, whose width must be
      // honoured before the elements begin.
      Byte countTag = ReadByte(AStream);
      Int64 count;
      switch (countTag) {
        case vaInt8: count = ReadShortInt(AStream); break;
        case vaInt16: count = ReadSmallInt(AStream); break;
        case vaInt32: count = ReadInteger(AStream); break;
        default: count = ReadLargeInt(AStream); break;
      }
      // Every element takes at least its tag byte.
      if (count < 0 || count > AStream->Size() - AStream->Position()) ReadError();
      // The array starts at 0 whatever low bound the written one had. A count of 3 gives the
      // bounds 0 and 2, a count of 0 gives 0 and -1.
      Variant result = VarArrayCreate({0, static_cast<Integer>(count) - 1}, varVariant);
      for (Integer i = 0; i < count; ++i) VarArrayPut(result, ReadTypedValueAt(AStream, ADepth + 1), {i});
      return result;
    }
    case vaInt8: return Variant(ReadShortInt(AStream));
    case vaInt16: return Variant(ReadSmallInt(AStream));
    case vaInt32: return Variant(ReadInteger(AStream));
    case vaExtended: return Variant(ReadExtended(AStream));
    case vaString: return Variant(ReadBytes(AStream, ReadByte(AStream)));
    case vaFalse: return Variant(false);
    case vaTrue: return Variant(true);
    case vaLString: return Variant(ReadBytes(AStream, ReadInteger(AStream)));
    case vaNil: return Variant();
    case vaSingle: return Variant(ReadSingle(AStream));
    case vaCurrency: return Variant::FromCurrency(ReadCurrency(AStream));
    case vaDate: return Variant::FromDate(ReadDouble(AStream));
    case vaWString: return Variant::FromOleStr(ReadCountedWideString(AStream));
    case vaInt64: return Variant(ReadLargeInt(AStream));
    default: ReadError();
  }
}

}  // namespace

// Returns a negative, zero or positive number, and callers may rely on the sign alone. The order
// is unassigned, then Null, then plain values, then arrays.
Integer CompareVariants(const Variant& A, const Variant& B) {
  bool aArray = VarIsArray(A), bArray = VarIsArray(B);
  if (aArray || bArray) {
    if (!bArray) return 1;
    if (!aArray) return -1;
    Integer high = VarArrayHighBound(A, 1);
    // The high bounds decide before any element is looked at: bounds 0..4 against 0..1 give 3, so
    // the first array sorts later even if its elements are smaller.
    Integer diff = high - VarArrayHighBound(B, 1);
    if (diff != 0) return diff;
    // Arrays here start at 0; others are walked from their own low bounds.
    Integer lowA = VarArrayLowBound(A, 1), lowB = VarArrayLowBound(B, 1);
    // Taking the smaller span keeps both indexes inside their arrays when the low bounds differ:
    // with 1..3 and 0..3 it is min(2, 3) + 1 = 3 pairs.
    Integer count = std::min(high - lowA, high - lowB) + 1;
    for (Integer i = 0; i < count; ++i) {
      // The first unequal pair decides. Elements that are arrays themselves are compared by the
      // same rules.
      Integer r = CompareVariants(VarArrayGet(A, {lowA + i}), VarArrayGet(B, {lowB + i}));
      if (r != 0) return r;
    }
    return 0;
  }
  try {
    if (VarIsEmpty(A)) return VarIsEmpty(B) ? 0 : -1;
    if (VarIsEmpty(B)) return 1;
    if (A == B) return 0;
    if (VarIsNull(A)) return -1;
    if (VarIsNull(B)) return 1;
    return A < B ? -1 : 1;
  } catch (const EVariantError&) {
    // Values that can't be converted to each other give -1 whichever of them is A, so swapping the
    // arguments need not swap the sign. Code that sorts with this function must tolerate that.
    return -1;
  } catch (const EConvertError&) {
    return -1;
  } catch (const EBcdException&) {
    return -1;
  }
}

Boolean AreValuesEqual(const Variant& A, const Variant& B) { return CompareVariants(A, B) == 0; }

// When neither side is Null and at least one is Boolean, the texts are compared instead of the
// variants, which keeps a Boolean from being matched through numeric conversion. A failed
// conversion counts as unequal.
Boolean AreValuesStrictlyEqual(const Variant& A, const Variant& B) {
  if (VarIsNull(A) || VarIsNull(B) || (VarType(A) != varBoolean && VarType(B) != varBoolean))
    return AreValuesEqual(A, B);
  try {
    return VarToStr(A) == VarToStr(B);
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// The timestamp type number comes from a function call, so it can't be a case label;
// WriteTypedValue tests it after its switch for the same reason.
Boolean IsDateVarType(Word AVarType) { return AVarType == varDate || AVarType == VarSQLTimeStamp(); }

Boolean HasDateType(const Variant& AValue) { return IsDateVarType(VarType(AValue)); }

Boolean HasNumericType(const Variant& AValue) { return VarIsNumeric(AValue) || VarIsFMTBcd(AValue); }

Boolean IsCurrencyVarType(Word AVarType) { return AVarType == varCurrency || AVarType == VarFMTBcd(); }

// Text is not trimmed, so a string of spaces does not count as empty.
Boolean IsNullOrEmptyString(const Variant& AValue) {
  return VarIsNull(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty());
}

Variant CreateBetweenArray(const Variant& ALow, const Variant& AHigh) { return VarArrayOf({ALow, AHigh}); }

Variant CreateListArray(const Variant& AValue) { return VarArrayOf({AValue}); }

// Expects a one-dimensional array that starts at 0. With bounds 0..1, n is 2 and the new array has
// the bounds 0..2. The whole array is copied on each call, so building a long list this way takes
// quadratic time.
void AddListArrayValue(Variant& AArray, const Variant& AValue) {
  Integer n = VarArrayHighBound(AArray, 1) + 1;
  Variant result = VarArrayCreate({0, n}, varVariant);
  for (Integer i = 0; i < n; ++i) VarArrayPut(result, VarArrayGet(AArray, {i}), {i});
  VarArrayPut(result, AValue, {n});
  AArray = std::move(result);
}

Variant ReadTypedValue(TStream* AStream) { return ReadTypedValueAt(AStream, 0); }

// Counterpart of ReadTypedValue: a tag added here needs a matching case there. Some types come
// back changed, as noted at their branches.
void WriteTypedValue(TStream* AStream, const Variant& AValue) {
  if (VarIsArray(AValue)) {
    if (VarArrayDimCount(AValue) != 1) WriteError();
    Integer low = VarArrayLowBound(AValue, 1), high = VarArrayHighBound(AValue, 1);
    WriteByte(AStream, vaList);
    // Widening to Int64 before the subtraction keeps extreme bounds from overflowing. The low
    // bound itself is not stored.
    WriteIntegerRule(AStream, Int64(high) - low + 1);
    for (Integer i = low; i <= high; ++i) WriteTypedValue(AStream, VarArrayGet(AValue, {i}));
    return;
  }
  // Masking strips the flag bits, leaving the base type for the switch.
  Word type = VarType(AValue) & varTypeMask;
  switch (type) {
    case varEmpty: WriteByte(AStream, vaNil); return;
    case varNull: WriteByte(AStream, vaNull); return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    // Going through Int64 keeps unsigned values intact: a LongWord of 4000000000 lies above the
    // Integer range and is written with the 64-bit tag.
    case varInt64: WriteIntegerRule(AStream, AValue.AsInt64()); return;
    case varSingle:
      WriteByte(AStream, vaSingle);
      WriteSingle(AStream, static_cast<Single>(AValue.AsDouble()));
      return;
    // A Double is stored in the ten-byte extended form and converted back to Double on reading.
    case varDouble:
      WriteByte(AStream, vaExtended);
      WriteExtended(AStream, AValue.AsDouble());
      return;
    case varCurrency:
      WriteByte(AStream, vaCurrency);
      WriteCurrency(AStream, AValue.AsCurrency());
      return;
    case varDate:
      WriteByte(AStream, vaDate);
      WriteDouble(AStream, AValue.AsDateTime());
      return;
    case varOleStr:
    case varUString:
      WriteByte(AStream, vaWString);
      WriteCountedWideString(AStream, AValue.AsString());
      return;
    case varBoolean: WriteByte(AStream, AValue.AsBoolean() ? vaTrue : vaFalse); return;
    case varString: WriteStringRule(AStream, VarToAnsiStr(AValue)); return;
    default: break;
  }
  // A timestamp is stored as a date, so it is read back as a plain date variant. The recursive
  // call ends in the varDate case.
  if (type == VarSQLTimeStamp()) {
    Variant date;
    try {
      date = Variant::FromDate(SQLTimeStampToDateTime(*AValue.SQLTimeStampData()));
    } catch (const Exception&) {
      WriteError();
    }
    WriteTypedValue(AStream, date);
    return;
  }
  // Any remaining type, BCD among them, is stored as its text and comes back as a string.
  // Conversion precedes the first write, so a failure leaves no partial value in the stream.
  AnsiString text;
  try {
    text = VarToAnsiStr(AValue);
  } catch (const Exception&) {
    WriteError();
  }
  WriteStringRule(AStream, text);
}

// Called before a buffer is sized from a stored count, so that a damaged count ends in a read
// error instead of a huge allocation.
void CheckBytesLeft(TStream* AStream, Int64 ASize) {
  if (ASize < 0 || ASize > AStream->Size() - AStream->Position()) ReadError();
}

// Untagged form with a four-byte count, unlike the tagged strings, whose short form has a one-byte
// count. The two can't be read in place of each other.
AnsiString ReadCountedAnsiString(TStream* AStream) { return ReadBytes(AStream, ReadInteger(AStream)); }

void WriteCountedAnsiString(TStream* AStream, const AnsiString& AValue) {
  WriteInteger(AStream, static_cast<Integer>(AValue.size()));
  if (!AValue.empty()) AStream->WriteBuffer(AValue.data(), static_cast<Integer>(AValue.size()));
}

String ReadCountedWideString(TStream* AStream) {
  Integer count = ReadInteger(AStream);
  if (count < 0) ReadError();
  // The count is in 16-bit units. Multiplying as Int64 matters: 1500000000 units are 3000000000
  // bytes, more than an Integer holds.
  CheckBytesLeft(AStream, Int64(count) * 2);
  String S(static_cast<size_t>(count), u'\0');
  if (count > 0) AStream->ReadBuffer(S.data(), count * 2);
  return S;
}

// Stores the number of units, not bytes: "abc" takes four bytes for the count 3 and six for the
// text.
void WriteCountedWideString(TStream* AStream, const String& AValue) {
  WriteInteger(AStream, static_cast<Integer>(AValue.size()));
  if (!AValue.empty()) AStream->WriteBuffer(AValue.data(), static_cast<Integer>(AValue.size() * 2));
}

// Copies the value's memory as it is, so the stream has the machine's byte order and the type's
// exact size.
#define QV_FIXED_WIDTH(Name, Type)             \
  Type Read##Name(TStream* AStream) {          \
    Type value{};                              \
    AStream->ReadBuffer(&value, sizeof(Type)); \
    return value;                              \
  }                                            \
  void Write##Name(TStream* AStream, Type AValue) { AStream->WriteBuffer(&AValue, sizeof(Type)); }

// The second argument sets the stored width, so changing a type here changes the stream format.
QV_FIXED_WIDTH(Byte, Byte)
QV_FIXED_WIDTH(ShortInt, ShortInt)
QV_FIXED_WIDTH(SmallInt, SmallInt)
QV_FIXED_WIDTH(Word, Word)
QV_FIXED_WIDTH(Integer, Integer)
QV_FIXED_WIDTH(Cardinal, Cardinal)
QV_FIXED_WIDTH(Single, Single)
QV_FIXED_WIDTH(LargeInt, Int64)
QV_FIXED_WIDTH(Currency, Int64)
QV_FIXED_WIDTH(Double, Double)
#undef QV_FIXED_WIDTH

Boolean ReadBoolean(TStream* AStream) { return ReadByte(AStream) != 0; }
// Writes 1 or 0, while the reader takes any nonzero byte as true.
void WriteBoolean(TStream* AStream, Boolean AValue) { WriteByte(AStream, AValue ? 1 : 0); }

// The length is given as ten bytes and not as the record's size, so padding in the record could
// never enter the stream format.
Double ReadExtended(TStream* AStream) {
  TExtended80Rec rec;
  AStream->ReadBuffer(rec.Bytes, 10);
  return Extended80ToDouble(rec);
}

void WriteExtended(TStream* AStream, Double AValue) {
  TExtended80Rec rec = DoubleToExtended80(AValue);
  AStream->WriteBuffer(rec.Bytes, 10);
}

}  // namespace cxVariants

// The marker is examined once, here, for readers and writers alike; ReadString_ later uses the
// stored flag to choose the text form.
TcxFiler::TcxFiler(TStream* AStream) : FStream(AStream), FIsUnicode(zqCore::ReadUnicodeStreamMarker(AStream)) {}

// These methods check no types: apart from variants nothing is tagged, so values must be read in
// the order and with the types they were written.
AnsiString TcxReader::ReadAnsiString() { return cxVariants::ReadCountedAnsiString(Stream()); }
Boolean TcxReader::ReadBoolean() { return cxVariants::ReadBoolean(Stream()); }
Byte TcxReader::ReadByte() { return cxVariants::ReadByte(Stream()); }
Cardinal TcxReader::ReadCardinal() { return cxVariants::ReadCardinal(Stream()); }
Char TcxReader::ReadChar() { return static_cast<Char>(cxVariants::ReadWord(Stream())); }
Int64 TcxReader::ReadCurrency() { return cxVariants::ReadCurrency(Stream()); }
// Dates take eight bytes but ReadFloat takes ten, though both give a floating-point number, so one
// can't stand in for the other.
TDateTime TcxReader::ReadDateTime() { return cxVariants::ReadDouble(Stream()); }
Double TcxReader::ReadFloat() { return cxVariants::ReadExtended(Stream()); }
Integer TcxReader::ReadInteger() { return cxVariants::ReadInteger(Stream()); }
Int64 TcxReader::ReadLargeInt() { return cxVariants::ReadLargeInt(Stream()); }
ShortInt TcxReader::ReadShortInt() { return cxVariants::ReadShortInt(Stream()); }
Single TcxReader::ReadSingle() { return cxVariants::ReadSingle(Stream()); }
SmallInt TcxReader::ReadSmallInt() { return cxVariants::ReadSmallInt(Stream()); }
// The stored tag determines the type of the result, which the caller needn't know beforehand.
Variant TcxReader::ReadVariant() { return cxVariants::ReadTypedValue(Stream()); }
String TcxReader::ReadWideString() { return cxVariants::ReadCountedWideString(Stream()); }
Word TcxReader::ReadWord() { return cxVariants::ReadWord(Stream()); }
String TcxReader::ReadString_() { return zqCore::ReadStreamText(Stream(), IsUnicode()); }

// Each write method uses the same stream form as the read method of the same name.
void TcxWriter::WriteAnsiString(const AnsiString& AValue) { cxVariants::WriteCountedAnsiString(Stream(), AValue); }
void TcxWriter::WriteBoolean(Boolean AValue) { cxVariants::WriteBoolean(Stream(), AValue); }
void TcxWriter::WriteByte(Byte AValue) { cxVariants::WriteByte(Stream(), AValue); }
void TcxWriter::WriteCardinal(Cardinal AValue) { cxVariants::WriteCardinal(Stream(), AValue); }
void TcxWriter::WriteChar(Char AValue) { cxVariants::WriteWord(Stream(), static_cast<Word>(AValue)); }
void TcxWriter::WriteCurrency(Int64 AValue) { cxVariants::WriteCurrency(Stream(), AValue); }
void TcxWriter::WriteDateTime(TDateTime AValue) { cxVariants::WriteDouble(Stream(), AValue); }
void TcxWriter::WriteFloat(Double AValue) { cxVariants::WriteExtended(Stream(), AValue); }
void TcxWriter::WriteInteger(Integer AValue) { cxVariants::WriteInteger(Stream(), AValue); }
void TcxWriter::WriteLargeInt(Int64 AValue) { cxVariants::WriteLargeInt(Stream(), AValue); }
void TcxWriter::WriteShortInt(ShortInt AValue) { cxVariants::WriteShortInt(Stream(), AValue); }
void TcxWriter::WriteSingle(Single AValue) { cxVariants::WriteSingle(Stream(), AValue); }
void TcxWriter::WriteSmallInt(SmallInt AValue) { cxVariants::WriteSmallInt(Stream(), AValue); }
void TcxWriter::WriteVariant(const Variant& AValue) { cxVariants::WriteTypedValue(Stream(), AValue); }
void TcxWriter::WriteWideString(const String& AValue) { cxVariants::WriteCountedWideString(Stream(), AValue); }
void TcxWriter::WriteWord(Word AValue) { cxVariants::WriteWord(Stream(), AValue); }

TcxLookupList::TcxLookupList() = default;

TcxLookupList::~TcxLookupList() { Clear(); }

// The list owns its items, so pointers obtained from GetItem are invalid afterwards.
void TcxLookupList::Clear() { FItems.clear(); }

// Binary search that needs the keys in ascending CompareVariants order. On a miss AIndex is where
// the key belongs: for 25 in 10, 20, 30 the search passes 20, then 30, and ends with AIndex 2. An
// empty list gives 0. Among equal keys, whichever is hit first is returned.
Boolean TcxLookupList::Find(const Variant& AKeyValue, Integer& AIndex) const {
  Integer low = 0, high = Count() - 1;
  while (low <= high) {
    Integer mid = (low + high) / 2;
    Integer c = cxVariants::CompareVariants(FItems[mid]->KeyValue, AKeyValue);
    if (c == 0) {
      AIndex = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  AIndex = low;
  return false;
}

// Doesn't check the order; AIndex should be the position a failed Find returned, or later searches
// may miss keys. It must lie between 0 and the current count.
void TcxLookupList::Insert(Integer AIndex, const Variant& AKeyValue, const String& ADisplayText) {
  auto item = std::make_unique<TcxLookupListItem>();
  item->KeyValue = AKeyValue;
  item->DisplayText = ADisplayText;
  FItems.insert(FItems.begin() + AIndex, std::move(item));
}

// The pointer is borrowed and the list keeps ownership. An index out of range raises an exception
// from at().
PcxLookupListItem TcxLookupList::GetItem(Integer Index) const { return FItems.at(Index).get(); }
