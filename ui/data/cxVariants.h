#pragma once
// One comparison of variants for every sort, lookup and filter; the typed
// value stream (a tag byte and the value's bytes); fixed-width readers and
// writers; a variant-keyed sorted lookup list.

#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/Variants.h"

class TStream;

namespace cxVariants {

// <0, 0 or >0. Arrays order after scalars, then by high bound, then by
// elements. A pair the run time cannot compare answers -1.
Integer CompareVariants(const Variant& A, const Variant& B);
Boolean AreValuesEqual(const Variant& A, const Variant& B);
// With a Boolean on either side (and no Null), both compare as texts.
Boolean AreValuesStrictlyEqual(const Variant& A, const Variant& B);
Boolean IsDateVarType(Word AVarType);
Boolean HasDateType(const Variant& AValue);
Boolean HasNumericType(const Variant& AValue);
Boolean IsCurrencyVarType(Word AVarType);
// Null, or a string equal to the empty string.
Boolean IsNullOrEmptyString(const Variant& AValue);

Variant CreateBetweenArray(const Variant& ALow, const Variant& AHigh);
Variant CreateListArray(const Variant& AValue);
void AddListArrayValue(Variant& AArray, const Variant& AValue);

// A bad tag or a count larger than what the stream still holds raises
// EReadError "Stream read error"; what was consumed stays consumed.
Variant ReadTypedValue(TStream* AStream);
// A multi-dimensional array or an unconvertible value raises EWriteError
// "Stream write error".
void WriteTypedValue(TStream* AStream, const Variant& AValue);

// 4-byte byte count and 8-bit text.
AnsiString ReadCountedAnsiString(TStream* AStream);
void WriteCountedAnsiString(TStream* AStream, const AnsiString& AValue);
// 4-byte character count and UTF-16LE code units.
String ReadCountedWideString(TStream* AStream);
void WriteCountedWideString(TStream* AStream, const String& AValue);

// Raises EReadError "Stream read error" unless ASize bytes (>= 0) remain.
void CheckBytesLeft(TStream* AStream, Int64 ASize);

// Raw little-endian values of fixed width.
Boolean ReadBoolean(TStream* AStream);
Byte ReadByte(TStream* AStream);
ShortInt ReadShortInt(TStream* AStream);
SmallInt ReadSmallInt(TStream* AStream);
Word ReadWord(TStream* AStream);
Integer ReadInteger(TStream* AStream);
Cardinal ReadCardinal(TStream* AStream);
Single ReadSingle(TStream* AStream);
Int64 ReadLargeInt(TStream* AStream);
Int64 ReadCurrency(TStream* AStream);  // value x 10000
Double ReadDouble(TStream* AStream);
Double ReadExtended(TStream* AStream);  // 10 bytes, 80-bit x87
void WriteBoolean(TStream* AStream, Boolean AValue);
void WriteByte(TStream* AStream, Byte AValue);
void WriteShortInt(TStream* AStream, ShortInt AValue);
void WriteSmallInt(TStream* AStream, SmallInt AValue);
void WriteWord(TStream* AStream, Word AValue);
void WriteInteger(TStream* AStream, Integer AValue);
void WriteCardinal(TStream* AStream, Cardinal AValue);
void WriteSingle(TStream* AStream, Single AValue);
void WriteLargeInt(TStream* AStream, Int64 AValue);
void WriteCurrency(TStream* AStream, Int64 AValue);
void WriteDouble(TStream* AStream, Double AValue);
void WriteExtended(TStream* AStream, Double AValue);

}  // namespace cxVariants

class TcxFiler : public TObject {
  QV_CLASS(TcxFiler, TObject)
 public:
  // Consumes a "ZQUFMT" or "ZQAFMT" marker at the stream's position.
  explicit TcxFiler(TStream* AStream);
  TStream* Stream() const { return FStream; }
  Boolean IsUnicode() const { return FIsUnicode; }

 private:
  TStream* FStream;
  Boolean FIsUnicode;
};

class TcxReader : public TcxFiler {
  QV_CLASS(TcxReader, TcxFiler)
 public:
  using TcxFiler::TcxFiler;
  AnsiString ReadAnsiString();
  Boolean ReadBoolean();
  Byte ReadByte();
  Cardinal ReadCardinal();
  Char ReadChar();
  Int64 ReadCurrency();
  TDateTime ReadDateTime();
  Double ReadFloat();
  Integer ReadInteger();
  Int64 ReadLargeInt();
  ShortInt ReadShortInt();
  Single ReadSingle();
  SmallInt ReadSmallInt();
  Variant ReadVariant();
  String ReadWideString();
  Word ReadWord();
  // 16-bit length, then UTF-16 code units or UTF-8 bytes by IsUnicode.
  String ReadString_();
};

class TcxWriter : public TcxFiler {
  QV_CLASS(TcxWriter, TcxFiler)
 public:
  using TcxFiler::TcxFiler;
  void WriteAnsiString(const AnsiString& AValue);
  void WriteBoolean(Boolean AValue);
  void WriteByte(Byte AValue);
  void WriteCardinal(Cardinal AValue);
  void WriteChar(Char AValue);
  void WriteCurrency(Int64 AValue);
  void WriteDateTime(TDateTime AValue);
  void WriteFloat(Double AValue);
  void WriteInteger(Integer AValue);
  void WriteLargeInt(Int64 AValue);
  void WriteShortInt(ShortInt AValue);
  void WriteSingle(Single AValue);
  void WriteSmallInt(SmallInt AValue);
  void WriteVariant(const Variant& AValue);
  void WriteWideString(const String& AValue);
  void WriteWord(Word AValue);
};

struct TcxLookupListItem {
  Variant KeyValue;
  String DisplayText;
};
using PcxLookupListItem = TcxLookupListItem*;

class TcxLookupList : public TObject {
  QV_CLASS(TcxLookupList, TObject)
 public:
  TcxLookupList();
  ~TcxLookupList() override;
  void Clear();
  // Binary search by CompareVariants; the insertion index when not found.
  Boolean Find(const Variant& AKeyValue, Integer& AIndex) const;
  void Insert(Integer AIndex, const Variant& AKeyValue, const String& ADisplayText);
  PcxLookupListItem GetItem(Integer Index) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TcxLookupListItem>> FItems;
};
