/*
 * Keeps records as packed byte buffers and gives typed access to their columns. A buffer starts
 * with a flag byte, then the record ID if IDs are on, then one block per column with room: a
 * presence byte, the value bytes and, where display text is kept, a 4-byte text handle. Value
 * types are stateless singletons that load, store, compare, stream and release such blocks;
 * strings, variants and objects live on the heap in shared handle tables, and the block holds just
 * the handle. Negative record indices address internal records, laid out by twin definitions that
 * follow the main ones. Any layout change has to release values under the old offsets and types
 * first, then lay out the columns, then rebuild the buffers. Zeroed bytes mean Null, no text and
 * no handle throughout.
 */
#include "ui/data/cxDataStorage.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/DateTime.h"
#include "core/FMTBcd.h"
#include "core/Lists.h"
#include "core/SqlTimSt.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Strings.h"
#include "ui/data/cxDataConsts.h"
#include "ui/foundation/zqCore.h"
#include "ui/data/cxVariants.h"

QV_CLASS_IMPL(TcxValueType, TObject)
QV_CLASS_IMPL(TcxStringValueType, TcxValueType)
QV_CLASS_IMPL(TcxWideStringValueType, TcxStringValueType)
QV_CLASS_IMPL(TcxSmallintValueType, TcxValueType)
QV_CLASS_IMPL(TcxIntegerValueType, TcxValueType)
QV_CLASS_IMPL(TcxWordValueType, TcxValueType)
QV_CLASS_IMPL(TcxBooleanValueType, TcxValueType)
QV_CLASS_IMPL(TcxFloatValueType, TcxValueType)
QV_CLASS_IMPL(TcxCurrencyValueType, TcxValueType)
QV_CLASS_IMPL(TcxDateTimeValueType, TcxValueType)
QV_CLASS_IMPL(TcxLargeIntValueType, TcxValueType)
QV_CLASS_IMPL(TcxFMTBcdValueType, TcxValueType)
QV_CLASS_IMPL(TcxSQLTimeStampValueType, TcxValueType)
QV_CLASS_IMPL(TcxVariantValueType, TcxValueType)
QV_CLASS_IMPL(TcxObjectValueType, TcxIntegerValueType)
QV_CLASS_IMPL(TcxValueTypeClassList, TObject)
QV_CLASS_IMPL(TcxValueDef, TObject)
QV_CLASS_IMPL(TcxValueDefs, TObject)
QV_CLASS_IMPL(TcxInternalValueDef, TcxValueDef)
QV_CLASS_IMPL(TcxInternalValueDefs, TcxValueDefs)
QV_CLASS_IMPL(TcxValueDefReader, TObject)
QV_CLASS_IMPL(TcxDataStorage, TObject)

namespace {

// Handles of heap values. Index 0 is nil; released indices are reused.
class THandleTable {
 public:
  // A nil item gets handle 0, so a zeroed slot and an absent value look the same. A freed index is
  // handed out again before the table grows: after handles 1, 2 and 3 are added and 2 is taken,
  // the next Add returns 2.
  Cardinal Add(void* AItem) {
    if (!AItem) return 0;
    if (!FFree.empty()) {
      Cardinal h = FFree.back();
      FFree.pop_back();
      FItems[h] = AItem;
      return h;
    }
    FItems.push_back(AItem);
    return static_cast<Cardinal>(FItems.size() - 1);
  }
  // A handle past the end gives nullptr, the same answer as handle 0 or a released one.
  void* Get(Cardinal AHandle) const { return AHandle < FItems.size() ? FItems[AHandle] : nullptr; }
  // Passes ownership of the item to the caller, who deletes it. The index is put on the free list
  // just when an item was there, so taking the same handle twice cannot list it twice and later
  // give one index to two values.
  void* Take(Cardinal AHandle) {
    void* item = Get(AHandle);
    if (item) {
      FItems[AHandle] = nullptr;
      FFree.push_back(AHandle);
    }
    return item;
  }

 private:
  // Seeded with one nullptr, which reserves index 0 and makes the first real handle 1.
  std::vector<void*> FItems{nullptr};
  std::vector<Cardinal> FFree;
};

// The tables are shared by all storages in the process. They hold untyped pointers, so each has to
// keep to one C++ type: the casts after Get and Take rely on it. Taking a handle from the wrong
// table would delete some other value.
THandleTable& StringHandles() {
  static THandleTable t;
  return t;
}
THandleTable& WideHandles() {
  static THandleTable t;
  return t;
}
THandleTable& VariantHandles() {
  static THandleTable t;
  return t;
}
THandleTable& ObjectHandles() {
  static THandleTable t;
  return t;
}

// Copied bytewise because a slot follows a one-byte presence flag and so is usually not aligned
// for a 4-byte read.
Cardinal LoadHandle(const void* P) {
  Cardinal h;
  std::memcpy(&h, P, 4);
  return h;
}
void StoreHandle(void* P, Cardinal h) { std::memcpy(P, &h, 4); }

// T has to be trivially copyable, since its bytes are moved in and out of the buffer without
// constructors or destructors.
template <class T>
T Load(const void* P) {
  T v;
  std::memcpy(&v, P, sizeof(T));
  return v;
}
template <class T>
void Store(void* P, T v) {
  std::memcpy(P, &v, sizeof(T));
}
// Compares instead of subtracting, because a difference can overflow: 2000000000 minus -2000000000
// does not fit in 32 bits and would come out with the wrong sign.
template <class T>
Integer Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The exception kinds that mean a value could not be converted. Callers turn these into an empty
// text or a False result and rethrow everything else.
Boolean IsVariantConversionError(const Exception& e) {
  return e.InheritsFrom(EVariantError::StaticClass()) || e.InheritsFrom(EConvertError::StaticClass()) ||
         e.InheritsFrom(EBcdException::StaticClass());
}

// The stream text carries no mark of its encoding here, so ReadStreamText has to be called with
// the same flag the writer used.
void WriteStreamText(TStream* AStream, const String& AText, Boolean AIsUnicode) {
  if (AIsUnicode)
    cxVariants::WriteCountedWideString(AStream, AText);
  else
    cxVariants::WriteCountedAnsiString(AStream, StringToAnsi(AText));
}

String ReadStreamText(TStream* AStream, Boolean AIsUnicode) {
  if (AIsUnicode) return cxVariants::ReadCountedWideString(AStream);
  return AnsiToString(cxVariants::ReadCountedAnsiString(AStream));
}

}  // namespace

// Class() returns the address of one static instance per type, so a type reference can be compared
// by pointer, as the registry and SetValueTypeClass do, and needs no freeing.
#define QV_VALUE_TYPE_CLASS(Name)      \
  TcxValueTypeClass Name::Class() {    \
    struct TInstance : Name {};        \
    static const TInstance instance{}; \
    return &instance;                  \
  }

QV_VALUE_TYPE_CLASS(TcxValueType)
QV_VALUE_TYPE_CLASS(TcxStringValueType)
QV_VALUE_TYPE_CLASS(TcxWideStringValueType)
QV_VALUE_TYPE_CLASS(TcxSmallintValueType)
QV_VALUE_TYPE_CLASS(TcxIntegerValueType)
QV_VALUE_TYPE_CLASS(TcxWordValueType)
QV_VALUE_TYPE_CLASS(TcxBooleanValueType)
QV_VALUE_TYPE_CLASS(TcxFloatValueType)
QV_VALUE_TYPE_CLASS(TcxCurrencyValueType)
QV_VALUE_TYPE_CLASS(TcxDateTimeValueType)
QV_VALUE_TYPE_CLASS(TcxLargeIntValueType)
QV_VALUE_TYPE_CLASS(TcxFMTBcdValueType)
QV_VALUE_TYPE_CLASS(TcxSQLTimeStampValueType)
QV_VALUE_TYPE_CLASS(TcxVariantValueType)
QV_VALUE_TYPE_CLASS(TcxObjectValueType)
#undef QV_VALUE_TYPE_CLASS

// ---- base ----

Integer TcxValueType::CompareData(void* P1, void* P2) const {
  // PrepareValueBuffer changes the pointer in place. For string and variant kinds it becomes the
  // heap object or nullptr; for the other kinds it stays at the slot. CompareValues expects this
  // prepared form, so raw slots have to come in through CompareData.
  PrepareValueBuffer(P1);
  PrepareValueBuffer(P2);
  return CompareValues(P1, P2);
}

// Nothing to do for kinds whose whole value sits in the slot. Kinds that keep a handle override
// this to free the heap value.
void TcxValueType::ReleaseData(void*) const {}

// Works on the text slot, not the value slot. Setting the handle back to 0 means a later release
// finds nothing, and a later store allocates a new string.
void TcxValueType::ReleaseText(void* ATextSlot) const {
  delete static_cast<String*>(StringHandles().Take(LoadHandle(ATextSlot)));
  StoreHandle(ATextSlot, 0);
}

Integer TcxValueType::GetValueSize() const { return 0; }

Variant TcxValueType::LoadValue(void*) const { return Variant::Null(); }

// A value that cannot be turned into text shows as empty rather than raising.
String TcxValueType::LoadDisplayText(void* AData) const {
  try {
    return VarToStr(LoadValue(AData));
  } catch (const Exception& e) {
    if (!IsVariantConversionError(e)) throw;
    return String();
  }
}

String TcxValueType::LoadStoredText(void* ATextSlot) const {
  auto* s = static_cast<String*>(StringHandles().Get(LoadHandle(ATextSlot)));
  return s ? *s : String();
}

// The general form stores a Variant together with its type. The BCD, SQL timestamp and variant
// kinds use it, since they do not override reading or writing; WriteValue is the counterpart and
// the two have to change together.
void TcxValueType::ReadValue(void* AData, TStream* AStream, Boolean) const {
  StoreValue(AData, cxVariants::ReadTypedValue(AStream));
}

void TcxValueType::ReadText(void* ATextSlot, TStream* AStream, Boolean AIsUnicode) const {
  StoreText(ATextSlot, ReadStreamText(AStream, AIsUnicode));
}

void TcxValueType::StoreValue(void*, const Variant&) const {}

// An existing string is overwritten in place and keeps its handle; a new one is allocated just
// when the slot holds none. An empty text also gets a heap string, so the slot's owner must
// release it like any other.
void TcxValueType::StoreText(void* ATextSlot, const String& AText) const {
  Cardinal h = LoadHandle(ATextSlot);
  if (auto* s = static_cast<String*>(StringHandles().Get(h))) {
    *s = AText;
    return;
  }
  StoreHandle(ATextSlot, StringHandles().Add(new String(AText)));
}

void TcxValueType::WriteValue(void* AData, TStream* AStream, Boolean) const {
  cxVariants::WriteTypedValue(AStream, LoadValue(AData));
}

void TcxValueType::WriteText(void* ATextSlot, TStream* AStream, Boolean AIsUnicode) const {
  WriteStreamText(AStream, LoadStoredText(ATextSlot), AIsUnicode);
}

// These overloads take the encoding flag from the stream itself and pass on to the virtual
// versions, so a derived type has to override just those.
void TcxValueType::ReadValue(void* AData, TzqStream* AStream) const { ReadValue(AData, AStream, AStream->IsUnicode()); }
void TcxValueType::ReadText(void* ATextSlot, TzqStream* AStream) const {
  ReadText(ATextSlot, AStream, AStream->IsUnicode());
}
void TcxValueType::WriteValue(void* AData, TzqStream* AStream) const {
  WriteValue(AData, AStream, AStream->IsUnicode());
}
void TcxValueType::WriteText(void* ATextSlot, TzqStream* AStream) const {
  WriteText(ATextSlot, AStream, AStream->IsUnicode());
}

// Strips the prefix and the suffix from the class name: TcxWideStringValueType becomes WideString.
// ItemByCaption searches by this text, so renaming a class changes the caption it is found under.
String TcxValueType::Caption() const {
  String name = ClassName();
  if (name.compare(0, 3, u"Tcx") == 0) name.erase(0, 3);
  size_t p = name.find(u"ValueType");
  if (p != String::npos) name.erase(p, 9);
  return name;
}

// Fallback through Variants. It may call LoadValue because the base PrepareValueBuffer leaves the
// pointer at the slot; a type that prepares its pointer differently needs its own CompareValues
// and GetValue.
Integer TcxValueType::CompareValues(void* P1, void* P2) const {
  return cxVariants::CompareVariants(LoadValue(P1), LoadValue(P2));
}

Variant TcxValueType::GetValue(void* P) const { return LoadValue(P); }

Word TcxValueType::GetVarType() const { return varVariant; }

// Converts Value in place to this kind's type on success, so the caller goes on with the converted
// value. Null passes unchanged, and so does any value when the kind holds plain variants. A failed
// conversion gives False.
Boolean TcxValueType::IsValueValid(Variant& Value) const {
  if (VarIsNull(Value) || GetVarType() == varVariant) return true;
  try {
    Value = VarAsType(Value, GetVarType());
    return true;
  } catch (const Exception& e) {
    if (!IsVariantConversionError(e)) throw;
    return false;
  }
}

Boolean TcxValueType::IsString() const { return false; }

void TcxValueType::PrepareValueBuffer(void*&) const {}

// ---- String ----

void TcxStringValueType::ReleaseData(void* AData) const { ReleaseText(AData); }
Integer TcxStringValueType::GetValueSize() const { return 4; }

Variant TcxStringValueType::LoadValue(void* AData) const {
  auto* s = static_cast<String*>(StringHandles().Get(LoadHandle(AData)));
  return s ? Variant(*s) : Variant::Null();
}

void TcxStringValueType::ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const {
  StoreText(AData, ReadStreamText(AStream, AIsUnicode));
}

void TcxStringValueType::StoreValue(void* AData, const Variant& AValue) const { StoreText(AData, VarToStr(AValue)); }

void TcxStringValueType::WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const {
  WriteStreamText(AStream, LoadStoredText(AData), AIsUnicode);
}

// Takes prepared pointers to strings, not slots. A missing string sorts before a present one and
// two missing ones are equal; the result is reduced to -1, 0 or 1.
Integer TcxStringValueType::CompareValues(void* P1, void* P2) const {
  auto* a = static_cast<String*>(P1);
  auto* b = static_cast<String*>(P2);
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  Integer c = a->compare(*b);
  return (c > 0) - (c < 0);
}

// Expects the prepared pointer, while LoadValue expects the slot. Mixing them up would read the
// characters' object as a handle or the reverse.
Variant TcxStringValueType::GetValue(void* P) const { return P ? Variant(*static_cast<String*>(P)) : Variant::Null(); }

Word TcxStringValueType::GetVarType() const { return varUString; }
Boolean TcxStringValueType::IsString() const { return true; }

// Replaces the slot address with the string's address, or nullptr when the handle is 0.
void TcxStringValueType::PrepareValueBuffer(void*& P) const { P = StringHandles().Get(LoadHandle(P)); }

// ---- WideString ----

void TcxWideStringValueType::ReleaseData(void* AData) const {
  // This kind inherits from the string kind but keeps its values in the wide table, so each
  // inherited method that looks up the value's handle has to be overridden. Display text still
  // goes through the inherited methods and the string table. CompareValues can be inherited
  // because both tables hold String objects.
  delete static_cast<String*>(WideHandles().Take(LoadHandle(AData)));
  StoreHandle(AData, 0);
}

Variant TcxWideStringValueType::LoadValue(void* AData) const {
  auto* s = static_cast<String*>(WideHandles().Get(LoadHandle(AData)));
  return s ? Variant::FromOleStr(*s) : Variant::Null();
}

// The encoding flag is ignored here and in WriteValue alike: this kind is streamed as wide text in
// either case.
void TcxWideStringValueType::ReadValue(void* AData, TStream* AStream, Boolean) const {
  StoreValue(AData, Variant::FromOleStr(cxVariants::ReadCountedWideString(AStream)));
}

// Drops the old string first and stores a fresh handle; a Null leaves the slot at 0, which loads
// as Null again.
void TcxWideStringValueType::StoreValue(void* AData, const Variant& AValue) const {
  ReleaseData(AData);
  if (!VarIsNull(AValue)) StoreHandle(AData, WideHandles().Add(new String(VarToStr(AValue))));
}

void TcxWideStringValueType::WriteValue(void* AData, TStream* AStream, Boolean) const {
  auto* s = static_cast<String*>(WideHandles().Get(LoadHandle(AData)));
  cxVariants::WriteCountedWideString(AStream, s ? *s : String());
}

Variant TcxWideStringValueType::GetValue(void* P) const {
  return P ? Variant::FromOleStr(*static_cast<String*>(P)) : Variant::Null();
}

Word TcxWideStringValueType::GetVarType() const { return varOleStr; }

void TcxWideStringValueType::PrepareValueBuffer(void*& P) const { P = WideHandles().Get(LoadHandle(P)); }

// ---- fixed-size kinds ----

// What the fixed-size kinds share: the slot holds one T, streamed as one.
#define QV_FIXED_VALUE(Name, T, VarType)                   \
  Integer Name::GetValueSize() const { return sizeof(T); } \
  Word Name::GetVarType() const { return VarType; }
// Read and Write have to be a matching pair, because the stream holds no length for the value: a
// mismatch would shift everything read after it. The encoding flag has no meaning for these kinds.
#define QV_STREAMED_VALUE(Name, T, VarType, Read, Write)                                                 \
  QV_FIXED_VALUE(Name, T, VarType)                                                                       \
  void Name::ReadValue(void* AData, TStream* AStream, Boolean) const { Store<T>(AData, Read(AStream)); } \
  void Name::WriteValue(void* AData, TStream* AStream, Boolean) const { Write(AStream, Load<T>(AData)); }

// The second argument is the slot's own type and sets the value size. The stream form may differ
// from it: the float kind holds a Double but is streamed through the Extended functions, while the
// date kind uses the Double ones.
QV_STREAMED_VALUE(TcxSmallintValueType, SmallInt, varSmallint, cxVariants::ReadSmallInt, cxVariants::WriteSmallInt)
QV_STREAMED_VALUE(TcxIntegerValueType, Integer, varInteger, cxVariants::ReadInteger, cxVariants::WriteInteger)
QV_STREAMED_VALUE(TcxWordValueType, Word, varWord, cxVariants::ReadWord, cxVariants::WriteWord)
QV_STREAMED_VALUE(TcxBooleanValueType, Byte, varBoolean, cxVariants::ReadBoolean, cxVariants::WriteBoolean)
QV_STREAMED_VALUE(TcxFloatValueType, Double, varDouble, cxVariants::ReadExtended, cxVariants::WriteExtended)
QV_STREAMED_VALUE(TcxCurrencyValueType, Int64, varCurrency, cxVariants::ReadCurrency, cxVariants::WriteCurrency)
QV_STREAMED_VALUE(TcxDateTimeValueType, Double, varDate, cxVariants::ReadDouble, cxVariants::WriteDouble)
QV_STREAMED_VALUE(TcxLargeIntValueType, Int64, varInt64, cxVariants::ReadLargeInt, cxVariants::WriteLargeInt)
QV_FIXED_VALUE(TcxFMTBcdValueType, TBcd, VarFMTBcd())
QV_FIXED_VALUE(TcxSQLTimeStampValueType, TSQLTimeStamp, VarSQLTimeStamp())
#undef QV_STREAMED_VALUE
#undef QV_FIXED_VALUE

Variant TcxSmallintValueType::LoadValue(void* AData) const { return Variant(Load<SmallInt>(AData)); }
void TcxSmallintValueType::StoreValue(void* AData, const Variant& AValue) const {
  // Store takes its size from the argument's type, so the cast decides how much is written.
  // Without it 4 bytes would go into a 2-byte slot and overwrite the text handle or the next
  // column's presence byte.
  Store(AData, static_cast<SmallInt>(VarAsType(AValue, varSmallint).AsInteger()));
}
// The operands are widened to Integer first, so the difference cannot overflow: the extreme case
// is -32768 - 32767 = -65535. The result is not limited to -1, 0 and 1; callers may rely on its
// sign alone.
Integer TcxSmallintValueType::CompareValues(void* P1, void* P2) const {
  return Integer(Load<SmallInt>(P1)) - Load<SmallInt>(P2);
}

Variant TcxIntegerValueType::LoadValue(void* AData) const { return Variant(Load<Integer>(AData)); }
// Also used by the object kind, whose value is the handle number itself.
void TcxIntegerValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, AValue.AsInteger()); }
Integer TcxIntegerValueType::CompareValues(void* P1, void* P2) const {
  return Sign(Load<Integer>(P1), Load<Integer>(P2));
}

Variant TcxWordValueType::LoadValue(void* AData) const { return Variant(Load<Word>(AData)); }
void TcxWordValueType::StoreValue(void* AData, const Variant& AValue) const {
  Store(AData, static_cast<Word>(AValue.AsInteger()));
}
Integer TcxWordValueType::CompareValues(void* P1, void* P2) const { return Integer(Load<Word>(P1)) - Load<Word>(P2); }

Variant TcxBooleanValueType::LoadValue(void* AData) const { return Variant(Load<Byte>(AData) != 0); }
String TcxBooleanValueType::LoadDisplayText(void* AData) const {
  try {
    return BoolToStr(LoadValue(AData).AsBoolean(), true);
  } catch (const Exception& e) {
    if (!IsVariantConversionError(e)) throw;
    return String();
  }
}
// Normalised to 0 or 1 when stored, but loading and comparing treat any nonzero byte as True, so
// bytes 1 and 255 compare as equal.
void TcxBooleanValueType::StoreValue(void* AData, const Variant& AValue) const {
  Store<Byte>(AData, AValue.AsBoolean() ? 1 : 0);
}
Integer TcxBooleanValueType::CompareValues(void* P1, void* P2) const {
  return Integer(Load<Byte>(P1) != 0) - Integer(Load<Byte>(P2) != 0);
}

Variant TcxFloatValueType::LoadValue(void* AData) const { return Variant(Load<Double>(AData)); }
void TcxFloatValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, AValue.AsDouble()); }
Integer TcxFloatValueType::CompareValues(void* P1, void* P2) const {
  Double a = Load<Double>(P1), b = Load<Double>(P2);
  return a == b ? 0 : (a > b ? 1 : -1);
}

Variant TcxCurrencyValueType::LoadValue(void* AData) const { return Variant::FromCurrency(Load<Int64>(AData)); }
void TcxCurrencyValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, AValue.AsCurrency()); }
// Compares the stored 64-bit integers directly, so no floating-point rounding enters into the
// order.
Integer TcxCurrencyValueType::CompareValues(void* P1, void* P2) const { return Sign(Load<Int64>(P1), Load<Int64>(P2)); }

Variant TcxDateTimeValueType::LoadValue(void* AData) const { return Variant::FromDate(Load<Double>(AData)); }
// Differs from the base method in its fallback: when the Variant route fails to convert, the text
// is made straight from the stored Double instead of being left empty.
String TcxDateTimeValueType::LoadDisplayText(void* AData) const {
  try {
    return VarToStr(LoadValue(AData));
  } catch (const Exception& e) {
    if (!IsVariantConversionError(e)) throw;
    return DateTimeToStr(Load<Double>(AData));
  }
}
void TcxDateTimeValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, VarToDateTime(AValue)); }
Integer TcxDateTimeValueType::CompareValues(void* P1, void* P2) const {
  Double a = Load<Double>(P1), b = Load<Double>(P2);
  return a == b ? 0 : (a > b ? 1 : -1);
}

Variant TcxLargeIntValueType::LoadValue(void* AData) const { return Variant(Load<Int64>(AData)); }
void TcxLargeIntValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, AValue.AsInt64()); }
Integer TcxLargeIntValueType::CompareValues(void* P1, void* P2) const { return Sign(Load<Int64>(P1), Load<Int64>(P2)); }

Variant TcxFMTBcdValueType::LoadValue(void* AData) const { return VarFMTBcdCreate(Load<TBcd>(AData)); }
// Formats straight from the slot without a Variant, so the base method's conversion fallback is
// not needed here.
String TcxFMTBcdValueType::LoadDisplayText(void* AData) const { return BcdToStr(Load<TBcd>(AData)); }
void TcxFMTBcdValueType::StoreValue(void* AData, const Variant& AValue) const { Store(AData, VarToBcd(AValue)); }
Integer TcxFMTBcdValueType::CompareValues(void* P1, void* P2) const {
  return BcdCompare(Load<TBcd>(P1), Load<TBcd>(P2));
}

// The slot keeps the full timestamp but callers receive a date Variant. The inherited WriteValue
// works from this method as well, so what is streamed is the date value; CompareValues uses the
// stored timestamps themselves.
Variant TcxSQLTimeStampValueType::LoadValue(void* AData) const {
  return Variant::FromDate(SQLTimeStampToDateTime(Load<TSQLTimeStamp>(AData)));
}
void TcxSQLTimeStampValueType::StoreValue(void* AData, const Variant& AValue) const {
  Store(AData, VarToSQLTimeStamp(AValue));
}
Integer TcxSQLTimeStampValueType::CompareValues(void* P1, void* P2) const {
  return SQLTimeStampCompare(Load<TSQLTimeStamp>(P1), Load<TSQLTimeStamp>(P2));
}

void TcxVariantValueType::ReleaseData(void* AData) const {
  delete static_cast<Variant*>(VariantHandles().Take(LoadHandle(AData)));
  StoreHandle(AData, 0);
}
Integer TcxVariantValueType::GetValueSize() const { return 4; }
Variant TcxVariantValueType::LoadValue(void* AData) const {
  auto* v = static_cast<Variant*>(VariantHandles().Get(LoadHandle(AData)));
  return v ? *v : Variant::Null();
}
// Reuses the existing Variant and its handle where there is one. Nulls from SetValue do not come
// this way: it calls ReleaseData for them instead.
void TcxVariantValueType::StoreValue(void* AData, const Variant& AValue) const {
  if (auto* v = static_cast<Variant*>(VariantHandles().Get(LoadHandle(AData)))) {
    *v = AValue;
    return;
  }
  StoreHandle(AData, VariantHandles().Add(new Variant(AValue)));
}
// Same convention as for strings: prepared pointers, with a missing value before a present one.
Integer TcxVariantValueType::CompareValues(void* P1, void* P2) const {
  auto* a = static_cast<Variant*>(P1);
  auto* b = static_cast<Variant*>(P2);
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return cxVariants::CompareVariants(*a, *b);
}
Variant TcxVariantValueType::GetValue(void* P) const { return P ? *static_cast<Variant*>(P) : Variant::Null(); }
void TcxVariantValueType::PrepareValueBuffer(void*& P) const { P = VariantHandles().Get(LoadHandle(P)); }

// The slot's integer is an object handle, and releasing the slot deletes the object. A column of
// this kind therefore owns the objects whose handles it holds, and nobody else may delete them.
void TcxObjectValueType::ReleaseData(void* AData) const {
  delete static_cast<TObject*>(ObjectHandles().Take(LoadHandle(AData)));
  StoreHandle(AData, 0);
}
// Objects are not streamed. Both methods are empty, so the stream holds no bytes for the value and
// writer and reader stay in step.
void TcxObjectValueType::ReadValue(void*, TStream*, Boolean) const {}
void TcxObjectValueType::WriteValue(void*, TStream*, Boolean) const {}

// ---- registry ----

TcxValueTypeClass TcxValueTypeClassList::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(SListIndexError, Index);
  return FItems[Index];
}

// A type registered twice is listed once. The list refers to static instances and does not own
// them.
void TcxValueTypeClassList::RegisterItem(TcxValueTypeClass AValueTypeClass) {
  if (std::find(FItems.begin(), FItems.end(), AValueTypeClass) == FItems.end()) FItems.push_back(AValueTypeClass);
}

void TcxValueTypeClassList::UnregisterItem(TcxValueTypeClass AValueTypeClass) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueTypeClass);
  if (it != FItems.end()) FItems.erase(it);
}

// Needs an exact match and returns the first one in registration order, or nullptr when no type
// has that caption.
TcxValueTypeClass TcxValueTypeClassList::ItemByCaption(const String& ACaption) const {
  for (TcxValueTypeClass c : FItems)
    if (c->Caption() == ACaption) return c;
  return nullptr;
}

namespace cxDataStorage {

namespace {
// Stays nullptr until the first request and is set back to nullptr by FinalizeUnit, after which
// another request would build the registry anew.
TcxValueTypeClassList* FRegistry = nullptr;

// The order here is the order of registration, and so the order in which the registry lists these
// types.
std::vector<TcxValueTypeClass> BuiltInValueTypes() {
  return {TcxStringValueType::Class(),   TcxWideStringValueType::Class(), TcxSmallintValueType::Class(),
          TcxIntegerValueType::Class(),  TcxWordValueType::Class(),       TcxBooleanValueType::Class(),
          TcxFloatValueType::Class(),    TcxCurrencyValueType::Class(),   TcxDateTimeValueType::Class(),
          TcxLargeIntValueType::Class(), TcxFMTBcdValueType::Class(),     TcxSQLTimeStampValueType::Class(),
          TcxVariantValueType::Class(),  TcxObjectValueType::Class()};
}

// Does nothing if the registry was never built. Otherwise the built-in types leave in the reverse
// of their registration order before the list is deleted.
void FinalizeUnit() {
  if (!FRegistry) return;
  std::vector<TcxValueTypeClass> kinds = BuiltInValueTypes();
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) FRegistry->UnregisterItem(*it);
  delete FRegistry;
  FRegistry = nullptr;
}
}  // namespace

// Builds the registry on first use, so a caller that gets here before unit initialisation still
// finds the built-in types in it.
TcxValueTypeClassList* GetValueTypeRegistry() {
  if (!FRegistry) {
    FRegistry = new TcxValueTypeClassList();
    for (TcxValueTypeClass c : BuiltInValueTypes()) FRegistry->RegisterItem(c);
  }
  return FRegistry;
}

// The leading :: selects the global function; without it the name would resolve to this very
// function.
void RegisterUnit() {
  ::RegisterUnit(
      u"cxDataStorage", [] { GetValueTypeRegistry(); }, &FinalizeUnit);
}

// Hands the object to the table and returns the number to put into an object column; nullptr gives
// 0. Once stored there, the object is deleted when the column's value is released, and until then
// GetObjectByHandle finds it by that number.
Integer AddObjectHandle(TObject* AObject) { return static_cast<Integer>(ObjectHandles().Add(AObject)); }

TObject* GetObjectByHandle(Integer AHandle) {
  return static_cast<TObject*>(ObjectHandles().Get(static_cast<Cardinal>(AHandle)));
}

}  // namespace cxDataStorage

// ---- value definitions ----

TcxValueDef::TcxValueDef(TcxValueDefs* AValueDefs, TcxValueTypeClass AValueTypeClass)
    : FValueDefs(AValueDefs), FValueTypeClass(AValueTypeClass) {}

// Deleting a definition takes its column out of the storage and shrinks the buffers. FClearing
// suppresses this while the list is being destroyed, because Remove would erase from FItems during
// the list's own loop.
TcxValueDef::~TcxValueDef() {
  if (FValueDefs && !FValueDefs->FClearing) FValueDefs->Remove(this);
}

// Copies the two storage flags and leaves the value type alone. It goes through the setters, so
// the buffers are refitted for each flag that changes.
void TcxValueDef::Assign(TcxValueDef* ASource) {
  SetStored(ASource->FStored);
  SetTextStored(ASource->FTextStored);
}

// The column's own flag matters just when the storage keeps stored values only; otherwise every
// column has room.
Boolean TcxValueDef::GetStored() const { return FStored || !FValueDefs->DataStorage()->StoredValuesOnly(); }

void TcxValueDef::SetValueTypeClass(TcxValueTypeClass AValue) {
  if (FValueTypeClass == AValue) return;
  // The type is swapped inside the callback because ReshapeColumn must release the old values with
  // the old type first. With the new type in place too early, a string handle could be read as a
  // plain number and its string left behind. The column's values are lost, in the twin as well.
  FValueDefs->DataStorage()->ReshapeColumn(this, true, [&] {
    FValueTypeClass = AValue;
    Changed(true);
  });
}

void TcxValueDef::SetStored(Boolean AValue) {
  if (FStored == AValue) return;
  // What counts is whether the column effectively has room. With StoredValuesOnly off, going from
  // True to False leaves Stored() True, so just the flag changes and no value is touched.
  Boolean wasStored = Stored();
  FStored = AValue;
  if (Stored() == wasStored) return;
  // Put back until the callback runs, so the flag and the layout change together.
  FStored = !AValue;
  // The twin is always stored: the internal records keep their values (a row
  // being inserted) and their in-use flags.
  FValueDefs->DataStorage()->ReshapeColumn(this, false, [&] {
    FStored = AValue;
    Changed(false);
  });
}

// Adds or removes the 4 bytes of the text handle. The column's values go as well, not just its
// texts, and the twin is reshaped the same way.
void TcxValueDef::SetTextStored(Boolean AValue) {
  if (FTextStored == AValue) return;
  FValueDefs->DataStorage()->ReshapeColumn(this, true, [&] {
    FTextStored = AValue;
    Changed(true);
  });
}

Boolean TcxValueDef::IsNeedConversion() const { return FValueTypeClass->IsString(); }

// A Null sorts before a value: Null against a value gives 0 - 1 = -1, and two Nulls give 0. The
// pointers must be in the prepared form that GetCompareInfo returns, and are not read when either
// side is Null.
Integer TcxValueDef::CompareValues(Boolean AIsNull1, Boolean AIsNull2, void* P1, void* P2) const {
  if (AIsNull1 || AIsNull2) return Integer(!AIsNull1) - Integer(!AIsNull2);
  return FValueTypeClass->CompareValues(P1, P2);
}

void TcxValueDef::Changed(Boolean AResyncNeeded) { FValueDefs->ItemChanged(this, AResyncNeeded); }

// Answers with the main definition's link object, so a caller holding a twin gets the same object
// as one holding the main definition.
TObject* TcxInternalValueDef::GetLinkObject() const { return FValueDef ? FValueDef->LinkObject() : nullptr; }

// For a twin the value passed in is the main definition itself, as InsertValueDef does. The cast
// is unchecked, so nothing but a TcxValueDef may be given here.
void TcxInternalValueDef::DoSetLinkObject(TObject* AValue) { FValueDef = static_cast<TcxValueDef*>(AValue); }

TcxValueDefs::TcxValueDefs(TcxDataStorage* ADataStorage) : FDataStorage(ADataStorage) {}

TcxValueDefs::~TcxValueDefs() {
  // Set before the loop so the definitions' destructors do not call back into this list or the
  // storage while it is being torn down.
  FClearing = true;
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) delete *it;
}

TcxValueDef* TcxValueDefs::CreateValueDef(TcxValueTypeClass AValueTypeClass) {
  return new TcxValueDef(this, AValueTypeClass);
}

TcxValueDef* TcxInternalValueDefs::CreateValueDef(TcxValueTypeClass AValueTypeClass) {
  return new TcxInternalValueDef(this, AValueTypeClass);
}

// The fields are set directly because the definition is not in the list yet and has no room to
// reshape. InsertValueDef then does the layout once; for the main list it also adds the twin. The
// list owns the returned definition.
TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass AValueTypeClass, Boolean AStored, Boolean ATextStored,
                               TObject* ALinkObject) {
  TcxValueDef* def = CreateValueDef(AValueTypeClass);
  def->SetLinkObject(ALinkObject);
  def->FStored = AStored;
  def->FTextStored = ATextStored;
  FDataStorage->InsertValueDef(this, def);
  return def;
}

// The loop ends because each definition's destructor removes it from FItems. Every deletion also
// takes the column's bytes out of the buffers.
void TcxValueDefs::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TcxValueDefs::StoredCount() const {
  Integer n = 0;
  for (TcxValueDef* d : FItems) n += d->Stored() ? 1 : 0;
  return n;
}

TcxValueDef* TcxValueDefs::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(SListIndexError, Index);
  return FItems[Index];
}

// While streaming, the main list answers in the sorted streaming order; at other times, and for
// the internal list, in layout order. Items() gives layout order at all times, so code that must
// match the buffers or the stream has to choose the right one.
TcxValueDef* TcxValueDefs::GetItem(Integer Index) const {
  if (this == FDataStorage->ValueDefs() && FDataStorage->Streaming()) {
    if (Index < 0 || Index >= static_cast<Integer>(FDataStorage->FStreamingOrder.size()))
      TList::Error(SListIndexError, Index);
    return FDataStorage->FStreamingOrder[Index];
  }
  return Items(Index);
}

void TcxValueDefs::ItemChanged(TcxValueDef* AValueDef, Boolean AResyncNeeded) {
  FDataStorage->ValueDefChanged(AValueDef, AResyncNeeded);
}

// Each column with room takes one presence byte, its data and 4 bytes for a text handle if texts
// are kept. Starting at 5, an integer column with text gets offset 5 and 1 + 4 + 4 = 9 bytes, a
// following smallint without text gets offset 14 and 3 bytes, and the record size is 17. This
// changes numbers only; existing buffers must be rebuilt by the caller.
void TcxValueDefs::AssignOffsets(Integer AStartOffset) {
  Integer pos = AStartOffset;
  for (TcxValueDef* d : FItems) {
    // Set even for a column without room, because ReadData sizes its scratch space by it.
    d->FDataSize = d->FValueTypeClass->GetValueSize();
    d->FOffset = pos;
    d->FBufferSize = d->Stored() ? 1 + d->FDataSize + (d->TextStored() ? 4 : 0) : 0;
    pos += d->FBufferSize;
  }
  FRecordSize = pos;
}

// A definition that is not in the list is ignored, which keeps RemoveValueDef's erase from being
// given the end position.
void TcxValueDefs::Remove(TcxValueDef* AValueDef) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  if (it == FItems.end()) return;
  FDataStorage->RemoveValueDef(this, AValueDef);
}

// Twins are added in the same order as their main definitions, so searching from the back finds
// the match first when Clear deletes from the back.
TcxInternalValueDef* TcxInternalValueDefs::FindByLinkObject(TcxValueDef* ALinkObject) const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    auto* twin = static_cast<TcxInternalValueDef*>(*it);
    if (twin->GetValueDef() == ALinkObject) return twin;
  }
  return nullptr;
}

// The twin's destructor comes back through Remove and takes its bytes out of the internal buffers.
// If there is no twin, deleting nullptr does nothing.
void TcxInternalValueDefs::RemoveByLinkObject(TcxValueDef* ALinkObject) { delete FindByLinkObject(ALinkObject); }

// The base reader supplies empty text and Null and treats no column as internal, so reading a
// record with it empties the record's columns.
String TcxValueDefReader::GetDisplayText(TcxValueDef*) { return String(); }
Variant TcxValueDefReader::GetValue(TcxValueDef*) { return Variant::Null(); }
Boolean TcxValueDefReader::IsInternal(TcxValueDef*) { return false; }

// ---- storage ----

TcxDataStorage::TcxDataStorage()
    : FValueDefs(std::make_unique<TcxValueDefs>(this)),
      FInternalValueDefs(std::make_unique<TcxInternalValueDefs>(this)) {
  // Even without columns the record size then covers the flag byte and, with IDs on, the ID, so a
  // buffer allocated now has room for both.
  LayOutValueDefs(FValueDefs.get());
  LayOutValueDefs(FInternalValueDefs.get());
}

TcxDataStorage::~TcxDataStorage() {
  // No OnClearInternalRecords here: its listener may already be gone.
  for (Byte*& b : FInternalRecords) FreeBuffer(FInternalValueDefs.get(), b);
  FInternalRecords.clear();
  // All buffers have to be gone before the definitions are destroyed: FreeBuffer needs their
  // offsets and types to find and release the heap values.
  ClearRecords(true);
  FInternalValueDefs.reset();
  FValueDefs.reset();
}

std::vector<Byte*>& TcxDataStorage::BuffersOf(TcxValueDefs* AValueDefs) {
  return AValueDefs == FValueDefs.get() ? FRecords : FInternalRecords;
}

TcxValueDefs* TcxDataStorage::ValueDefsForRecord(Integer ARecordIndex) const {
  return ARecordIndex < 0 ? FInternalValueDefs.get() : FValueDefs.get();
}

// Internal records count from -1, so index -1 is position 0 and -2 is position 1. With two
// internal records, -3 becomes position 2 and raises.
void TcxDataStorage::CheckRecordIndex(Integer ARecordIndex) const {
  if (ARecordIndex >= 0 ? ARecordIndex >= RecordCount() : -ARecordIndex - 1 >= InternalRecordCount())
    TList::Error(SListIndexError, ARecordIndex);
}

// The result refers to an element of the record vector, so it must not be kept across anything
// that adds or erases records.
Byte*& TcxDataStorage::BufferSlot(Integer ARecordIndex) {
  CheckRecordIndex(ARecordIndex);
  return ARecordIndex >= 0 ? FRecords[ARecordIndex] : FInternalRecords[-ARecordIndex - 1];
}

// Buffers are made on first need. The trailing parentheses zero the bytes, which makes a new
// record all Null with no texts, no ID and no in-use flag; without them, stray bytes would be
// taken for handles.
Byte* TcxDataStorage::AllocBuffer(Integer ARecordIndex) {
  Byte*& slot = BufferSlot(ARecordIndex);
  if (!slot) slot = new Byte[std::max(ValueDefsForRecord(ARecordIndex)->RecordSize(), 1)]();
  return slot;
}

// The buffer must still match the current layout, so callers free before they lay out again.
void TcxDataStorage::FreeBuffer(TcxValueDefs* AValueDefs, Byte*& ABuffer) {
  if (!ABuffer) return;
  for (TcxValueDef* d : AValueDefs->FItems) {
    if (d->FBufferSize == 0) continue;
    Byte* data = ABuffer + d->FOffset + 1;
    d->FValueTypeClass->ReleaseData(data);
    // Whether a text handle exists is read from the size of the laid-out block, not from the
    // TextStored flag, which may already have changed.
    if (d->FBufferSize > 1 + d->FDataSize) d->FValueTypeClass->ReleaseText(data + d->FDataSize);
  }
  delete[] ABuffer;
  ABuffer = nullptr;
}

// A column whose held form or room changes loses its own values (they may
// not fit the new form); the record flags, IDs and the other columns stay,
// and so do the internal records' in-use flags, which their owners rely on.
void TcxDataStorage::ReshapeColumn(TcxValueDef* AValueDef, Boolean AWithTwin, const std::function<void()>& AChange) {
  // A copy of the old layout for each affected list. It has to be taken before AChange runs,
  // because the new layout overwrites these fields in the definitions.
  struct TColumn {
    TcxValueDefs* Defs;
    TcxValueDef* Def;
    Integer Offset, Size, RecordSize;
    std::vector<Byte*> OldBuffers;
  };
  std::vector<TColumn> columns{{AValueDef->ValueDefs(), AValueDef, 0, 0, 0, {}}};
  if (AWithTwin && AValueDef->ValueDefs() == FValueDefs.get())
    if (TcxValueDef* twin = FInternalValueDefs->FindByLinkObject(AValueDef))
      columns.push_back({FInternalValueDefs.get(), twin, 0, 0, 0, {}});
  for (TColumn& c : columns) {
    c.Offset = c.Def->FOffset;
    c.Size = c.Def->FBufferSize;
    c.RecordSize = c.Defs->RecordSize();
    for (Byte* b : BuffersOf(c.Defs))
      if (b) c.OldBuffers.push_back(b);
    // Sorted for the binary search below. The old buffers are not freed before AChange returns, so
    // a buffer it allocates cannot have the same address as one of them.
    std::sort(c.OldBuffers.begin(), c.OldBuffers.end());
    // A column that had no room holds nothing to release; it may still gain room through the
    // change.
    if (c.Size == 0) continue;
    for (Byte* b : BuffersOf(c.Defs)) {
      if (!b) continue;
      Byte* data = b + c.Offset + 1;
      c.Def->FValueTypeClass->ReleaseData(data);
      if (c.Size > 1 + c.Def->FDataSize) c.Def->FValueTypeClass->ReleaseText(data + c.Def->FDataSize);
    }
  }
  AChange();
  for (const TColumn& c : columns) {
    // The columns before this one keep their places; those after it move.
    Integer size = c.Def->FBufferSize, recordSize = c.Defs->RecordSize();
    for (Byte*& b : BuffersOf(c.Defs)) {
      // A buffer the change itself allocated (a record getting its ID) is
      // already in the new layout.
      if (!b || !std::binary_search(c.OldBuffers.begin(), c.OldBuffers.end(), b)) continue;
      // The bytes before and after the column are copied and its new block stays zero, that is
      // Null. With offset 5, old size 5, new size 9 and old record size 13, bytes 0 to 4 stay and
      // the 3 bytes from 10 move to 14. This holds for one changed column per list and call.
      Byte* nb = new Byte[std::max(recordSize, 1)]();
      std::memcpy(nb, b, c.Offset);
      std::memcpy(nb + c.Offset + size, b + c.Offset + c.Size, c.RecordSize - c.Offset - c.Size);
      // Freed as plain bytes, not through FreeBuffer: the other columns' handles now belong to the
      // new buffer.
      delete[] b;
      b = nb;
    }
  }
}

void TcxDataStorage::LayOutValueDefs(TcxValueDefs* AValueDefs) { AValueDefs->AssignOffsets(RecordOffset()); }

void TcxDataStorage::ValueDefChanged(TcxValueDef* AValueDef, Boolean) {
  // ReshapeColumn fits the buffers around the change; the twin follows its main definition.
  if (AValueDef->ValueDefs() == FValueDefs.get()) {
    if (TcxInternalValueDef* twin = FInternalValueDefs->FindByLinkObject(AValueDef)) {
      // Written straight into the fields, since the setters would start a second reshape inside
      // the running one. FStored is not copied.
      twin->FValueTypeClass = AValueDef->FValueTypeClass;
      twin->FTextStored = AValueDef->FTextStored;
    }
    LayOutValueDefs(FInternalValueDefs.get());
  }
  LayOutValueDefs(AValueDef->ValueDefs());
  // With IDs on, a record that had no buffer gets one here, already in the new layout;
  // ReshapeColumn recognises and skips it.
  if (AValueDef->ValueDefs() == FValueDefs.get()) AssignRecordIDs();
}

void TcxDataStorage::InsertValueDef(TcxValueDefs* AValueDefs, TcxValueDef* AValueDef) {
  // The twin goes in first through Add, which calls this method again for the internal list; that
  // inner call does not enter this branch, so the recursion is one level deep.
  if (AValueDefs == FValueDefs.get())
    FInternalValueDefs->Add(AValueDef->FValueTypeClass, true, AValueDef->FTextStored, AValueDef);
  Integer oldSize = AValueDefs->RecordSize();
  AValueDefs->FItems.push_back(AValueDef);
  LayOutValueDefs(AValueDefs);
  Integer grow = AValueDef->FBufferSize;
  if (grow == 0) return;
  // The new column comes last, so the old bytes keep their places and just the tail is added. The
  // tail is zero, so existing records read Null in the new column.
  for (Byte*& b : BuffersOf(AValueDefs)) {
    if (!b) continue;
    Byte* nb = new Byte[oldSize + grow]();
    std::memcpy(nb, b, oldSize);
    delete[] b;
    b = nb;
  }
}

void TcxDataStorage::RemoveValueDef(TcxValueDefs* AValueDefs, TcxValueDef* AValueDef) {
  // The twin refers to the main definition, so it is taken out of the internal buffers and deleted
  // while that one still exists.
  if (AValueDefs == FValueDefs.get()) FInternalValueDefs->RemoveByLinkObject(AValueDef);
  Integer shrink = AValueDef->FBufferSize;
  if (shrink > 0) {
    // Stays True when no other column has room in the buffers, in which case an ordinary record
    // has no values left to hold.
    Boolean onlyStored = true;
    for (TcxValueDef* d : AValueDefs->FItems)
      if (d != AValueDef && d->FBufferSize > 0) onlyStored = false;
    std::vector<Byte*>& buffers = BuffersOf(AValueDefs);
    // Internal buffers shrink to their flag byte instead: they stay in use.
    // So do ordinary ones with record IDs: an ID is the record's key to its
    // callers and must outlive the last column.
    if (onlyStored && AValueDefs == FValueDefs.get() && !FUseRecordID) {
      for (Byte*& b : buffers) FreeBuffer(AValueDefs, b);
    } else {
      // The size and offset are still the old ones, because the definition leaves the list and the
      // layout is redone after the buffers have been shrunk.
      Integer size = AValueDefs->RecordSize(), offset = AValueDef->FOffset;
      for (Byte*& b : buffers) {
        if (!b) continue;
        Byte* data = b + offset + 1;
        // Released before the copy, since the new buffer leaves out these bytes and the handles
        // would be lost with them.
        AValueDef->FValueTypeClass->ReleaseData(data);
        if (shrink > 1 + AValueDef->FDataSize) AValueDef->FValueTypeClass->ReleaseText(data + AValueDef->FDataSize);
        Byte* nb = new Byte[size - shrink]();
        std::memcpy(nb, b, offset);
        std::memcpy(nb + offset, b + offset + shrink, size - offset - shrink);
        delete[] b;
        b = nb;
      }
    }
  }
  auto& items = AValueDefs->FItems;
  items.erase(std::find(items.begin(), items.end(), AValueDef));
  auto& order = FStreamingOrder;
  // A definition may be deleted while streaming, and the streaming order must not keep a pointer
  // to it.
  order.erase(std::remove(order.begin(), order.end(), AValueDef), order.end());
  LayOutValueDefs(AValueDefs);
}

// An ID of 0 means none given yet, which is what a zeroed buffer reads as. GetRecordID allocates a
// missing buffer, so with IDs on every ordinary record has one afterwards.
void TcxDataStorage::AssignRecordIDs() {
  if (!FUseRecordID) return;
  for (Integer i = 0; i < RecordCount(); ++i)
    if (GetRecordID(i) == 0) SetRecordID(i, FRecordIDCounter++);
}

// The record starts without a buffer; when IDs are on, looking up its ID allocates one, reads 0
// and the next number is assigned. Without IDs the buffer waits for the first store.
Integer TcxDataStorage::AppendRecord() {
  FRecords.push_back(nullptr);
  Integer index = RecordCount() - 1;
  if (FUseRecordID && GetRecordID(index) == 0) SetRecordID(index, FRecordIDCounter++);
  return index;
}

// An index equal to the record count is allowed and appends.
void TcxDataStorage::InsertRecord(Integer ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex > RecordCount()) TList::Error(SListIndexError, ARecordIndex);
  FRecords.insert(FRecords.begin() + ARecordIndex, nullptr);
  if (FUseRecordID && GetRecordID(ARecordIndex) == 0) SetRecordID(ARecordIndex, FRecordIDCounter++);
}

void TcxDataStorage::DeleteRecord(Integer ARecordIndex) {
  FreeBuffer(ValueDefsForRecord(ARecordIndex), BufferSlot(ARecordIndex));
  // An internal record loses its buffer but its place in the list stays. Erasing it would shift
  // the indices that holders of other internal records keep.
  if (ARecordIndex < 0) return;
  FRecords.erase(FRecords.begin() + ARecordIndex);
  // Numbering starts again at 1 once no ordinary record is left.
  if (FRecords.empty()) FRecordIDCounter = 1;
}

// Takes the first place that has no buffer or whose in-use bit is clear, and appends one if all
// are taken. With position 0 in use and position 1 freed it returns -2. DeleteRecord with that
// index gives the place back.
Integer TcxDataStorage::AddInternalRecord() {
  Integer i = 0;
  while (i < InternalRecordCount() && FInternalRecords[i] && (FInternalRecords[i][0] & 1)) ++i;
  if (i == InternalRecordCount()) FInternalRecords.push_back(nullptr);
  Integer index = -(i + 1);
  AllocBuffer(index)[0] |= 1;
  return index;
}

// Negative counts are treated as 0. Surplus records are removed from the end, so the indices of
// those that remain do not change.
void TcxDataStorage::SetRecordCount(Integer AValue) {
  AValue = std::max(AValue, 0);
  while (RecordCount() < AValue) AppendRecord();
  while (RecordCount() > AValue) DeleteRecord(RecordCount() - 1);
}

void TcxDataStorage::Clear(Boolean AWithoutInternal) {
  if (!AWithoutInternal) ClearInternalRecords();
  ClearRecords(true);
}

// The list is emptied too, so all internal indices handed out so far become invalid; the event
// lets their holders react.
void TcxDataStorage::ClearInternalRecords() {
  for (Byte*& b : FInternalRecords) FreeBuffer(FInternalValueDefs.get(), b);
  FInternalRecords.clear();
  if (OnClearInternalRecords) OnClearInternalRecords(this);
}

// Without AClearList the records stay but lose their values and IDs. The ID counter is not reset
// while records remain, so three records with IDs 1 to 3 come out with 4 to 6.
void TcxDataStorage::ClearRecords(Boolean AClearList) {
  for (Byte*& b : FRecords) FreeBuffer(FValueDefs.get(), b);
  if (AClearList) FRecords.clear();
  if (FRecords.empty()) FRecordIDCounter = 1;
  AssignRecordIDs();
}

// The cast is needed because BufferSlot is not const; nothing is allocated, and a record without a
// buffer gives nullptr.
Byte* TcxDataStorage::GetRecordBuffer(Integer AIndex) const {
  return const_cast<TcxDataStorage*>(this)->BufferSlot(AIndex);
}

// The pointer is taken over as it is and the former buffer is not freed. The new one must have the
// current layout and come from new Byte[], as FreeBuffer will later release it that way.
void TcxDataStorage::SetRecordBuffer(Integer AIndex, Byte* AValue) { BufferSlot(AIndex) = AValue; }

// Without record IDs the bytes after the flag byte belong to the first
// column (or lie past a short buffer): there is no ID to read or write.
Integer TcxDataStorage::GetRecordID(Integer ARecordIndex) {
  Byte* b = AllocBuffer(ARecordIndex);
  if (!FUseRecordID) return 0;
  Integer id;
  std::memcpy(&id, b + 1, 4);
  return id;
}

void TcxDataStorage::SetRecordID(Integer ARecordIndex, Integer AID) {
  Byte* b = AllocBuffer(ARecordIndex);
  if (FUseRecordID) std::memcpy(b + 1, &AID, 4);
}

void TcxDataStorage::SetStoredValuesOnly(Boolean AValue) {
  if (FStoredValuesOnly == AValue) return;
  // All ordinary values go, freed under the old layout before the flag moves the offsets. The
  // records themselves stay and get new IDs. The internal list is not laid out again, since its
  // columns are added as stored whatever this flag says.
  for (Byte*& b : FRecords) FreeBuffer(FValueDefs.get(), b);
  FStoredValuesOnly = AValue;
  LayOutValueDefs(FValueDefs.get());
  AssignRecordIDs();
}

void TcxDataStorage::SetUseRecordID(Boolean AValue) {
  if (FUseRecordID == AValue) return;
  for (Byte*& b : FRecords) FreeBuffer(FValueDefs.get(), b);
  // Internal records keep their values: their columns move with the ID bytes.
  Integer oldOffset = RecordOffset();
  Integer oldSize = FInternalValueDefs->RecordSize();
  FUseRecordID = AValue;
  LayOutValueDefs(FValueDefs.get());
  LayOutValueDefs(FInternalValueDefs.get());
  Integer newOffset = RecordOffset();
  for (Byte*& b : FInternalRecords) {
    if (!b) continue;
    Byte* nb = new Byte[FInternalValueDefs->RecordSize()]();
    // The flag byte sits before the shifted part and is copied by itself, which keeps the record
    // in use.
    nb[0] = b[0];
    // The column bytes move as one piece. If the columns start at 5 instead of 1 and the old size
    // was 10, the 9 bytes from 1 go to 5. The handles move along, so the old buffer is freed
    // without releasing values.
    std::memcpy(nb + newOffset, b + oldOffset, oldSize - oldOffset);
    delete[] b;
    b = nb;
  }
  AssignRecordIDs();
}

// Each kind of record is read through its own list: a twin given for an
// ordinary record (a definition taken from an internal record, as
// ReadRecordFrom hands out) stands for its main definition, whose place
// differs with StoredValuesOnly.
TcxValueDef* TcxDataStorage::DefForRecord(Integer ARecordIndex, TcxValueDef* AValueDef) const {
  if (ARecordIndex < 0 && AValueDef->ValueDefs() == FValueDefs.get()) {
    TcxValueDef* twin = FInternalValueDefs->FindByLinkObject(AValueDef);
    if (twin) return twin;
  }
  if (ARecordIndex >= 0 && AValueDef->ValueDefs() == FInternalValueDefs.get())
    if (TcxValueDef* mainDef = static_cast<TcxInternalValueDef*>(AValueDef)->GetValueDef()) return mainDef;
  return AValueDef;
}

Variant TcxDataStorage::GetValue(Integer ARecordIndex, TcxValueDef* AValueDef) {
  TcxValueDef* def = DefForRecord(ARecordIndex, AValueDef);
  Byte* b = BufferSlot(ARecordIndex);
  // Three cases read as Null: no buffer yet, a column without room, and a clear presence byte.
  // Reading does not allocate a buffer.
  if (!b || def->FBufferSize == 0 || b[def->FOffset] == 0) return Variant::Null();
  return def->FValueTypeClass->LoadValue(b + def->FOffset + 1);
}

void TcxDataStorage::SetValue(Integer ARecordIndex, TcxValueDef* AValueDef, const Variant& Value) {
  TcxValueDef* def = DefForRecord(ARecordIndex, AValueDef);
  // The buffer is allocated even when the column has no room and the value is then dropped.
  Byte* b = AllocBuffer(ARecordIndex);
  if (def->FBufferSize == 0) return;
  Byte* data = b + def->FOffset + 1;
  if (VarIsNull(Value)) {
    def->FValueTypeClass->ReleaseData(data);
    // ReleaseData leaves the bytes of plain kinds as they are, so they are cleared here. The text
    // handle behind them is not touched; a stored text outlives its value.
    std::memset(data, 0, def->FDataSize);
    b[def->FOffset] = 0;
  } else {
    // Marked present only once held: a value the type cannot take raises
    // and leaves the column as it was (a Null column does not read 0).
    def->FValueTypeClass->StoreValue(data, Value);
    b[def->FOffset] = 1;
  }
}

String TcxDataStorage::GetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef) {
  TcxValueDef* def = DefForRecord(ARecordIndex, AValueDef);
  Byte* b = BufferSlot(ARecordIndex);
  if (!b || def->FBufferSize == 0) return String();
  Byte* data = b + def->FOffset + 1;
  // A stored text is returned even if the value is Null, which is why this test comes before the
  // presence byte is looked at.
  if (def->TextStored()) return def->FValueTypeClass->LoadStoredText(data + def->FDataSize);
  if (b[def->FOffset] == 0) return String();
  return def->FValueTypeClass->LoadDisplayText(data);
}

void TcxDataStorage::SetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef, const String& Value) {
  TcxValueDef* def = DefForRecord(ARecordIndex, AValueDef);
  Byte* b = AllocBuffer(ARecordIndex);
  // Without a text slot the text is dropped: writing one would run into the next column's bytes.
  if (def->FBufferSize == 0 || !def->TextStored()) return;
  def->FValueTypeClass->StoreText(b + def->FOffset + 1 + def->FDataSize, Value);
}

// An internal record is read through the twin: with StoredValuesOnly a
// column's place in the internal buffers differs from the main one.
Boolean TcxDataStorage::GetCompareInfo(Integer ARecordIndex, TcxValueDef* AValueDef, void*& P) {
  TcxValueDef* def = DefForRecord(ARecordIndex, AValueDef);
  Byte* b = BufferSlot(ARecordIndex);
  // True means Null, and P is then left as the caller passed it.
  if (!b || def->FBufferSize == 0 || b[def->FOffset] == 0) return true;
  P = b + def->FOffset + 1;
  // P is now in the form TcxValueDef::CompareValues expects. It points into the buffer or at the
  // heap value, so it holds just until the record is changed.
  def->FValueTypeClass->PrepareValueBuffer(P);
  return false;
}

// Each index resolves to its own definition, so an ordinary record can be compared with an
// internal one. One type serves both sides because ValueDefChanged keeps the twin's type equal to
// the main one's. CompareData prepares the slots, so none of that is done here.
Integer TcxDataStorage::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxValueDef* AValueDef) {
  TcxValueDef* def1 = DefForRecord(ARecordIndex1, AValueDef);
  TcxValueDef* def2 = DefForRecord(ARecordIndex2, AValueDef);
  Byte* b1 = BufferSlot(ARecordIndex1);
  Byte* b2 = BufferSlot(ARecordIndex2);
  Boolean null1 = !b1 || def1->FBufferSize == 0 || b1[def1->FOffset] == 0;
  Boolean null2 = !b2 || def2->FBufferSize == 0 || b2[def2->FOffset] == 0;
  if (null1 || null2) return Integer(!null1) - Integer(!null2);
  return AValueDef->FValueTypeClass->CompareData(b1 + def1->FOffset + 1, b2 + def2->FOffset + 1);
}

// Fills the record from the reader, column by column in layout order. For an internal record the
// reader is handed the twins. Columns it calls internal keep what they hold.
void TcxDataStorage::ReadRecord(Integer ARecordIndex, TcxValueDefReader* AValueDefReader) {
  AllocBuffer(ARecordIndex);
  TcxValueDefs* defs = ValueDefsForRecord(ARecordIndex);
  for (Integer i = 0; i < defs->Count(); ++i) {
    TcxValueDef* def = defs->Items(i);
    if (AValueDefReader->IsInternal(def)) continue;
    SetValue(ARecordIndex, def, AValueDefReader->GetValue(def));
    if (def->TextStored()) SetDisplayText(ARecordIndex, def, AValueDefReader->GetDisplayText(def));
  }
}

// Stores nothing itself: it walks the source record's definitions and leaves the transfer to
// ASetProc. For an internal source these are twins, which SetValue maps back when the target is an
// ordinary record.
void TcxDataStorage::ReadRecordFrom(Integer AFromRecordIndex, Integer AToRecordIndex,
                                    TcxValueDefReader* AValueDefReader, const TcxValueDefSetProc& ASetProc) {
  TcxValueDefs* defs = ValueDefsForRecord(AFromRecordIndex);
  for (Integer i = 0; i < defs->Count(); ++i)
    if (ASetProc) ASetProc(defs->Items(i), AFromRecordIndex, AToRecordIndex, AValueDefReader);
}

// Fixes the column order for WriteData and ReadData until EndStreaming. The stream holds no column
// names, so writing and reading have to use the same order. Columns that compare as equal keep
// their layout order, and so do all of them without a compare function.
void TcxDataStorage::BeginStreaming(TcxValueDefCompare ACompare) {
  FStreamingOrder = FValueDefs->FItems;
  if (ACompare)
    std::stable_sort(FStreamingOrder.begin(), FStreamingOrder.end(),
                     [ACompare](TcxValueDef* a, TcxValueDef* b) { return ACompare(a, b) < 0; });
  FStreaming = true;
}

void TcxDataStorage::EndStreaming() {
  FStreaming = false;
  FStreamingOrder.clear();
}

void TcxDataStorage::WriteData(Integer ARecordIndex, TStream* AStream) {
  // An internal record has its own layout; only ordinary records travel.
  if (ARecordIndex < 0) TList::Error(SListIndexError, ARecordIndex);
  // The marker comes first because ReadData takes the encoding from it; it matches the True passed
  // to the write calls below.
  zqCore::WriteUnicodeStreamMarker(AStream);
  Byte* b = BufferSlot(ARecordIndex);
  // Order in the stream: marker, empty-record flag, the ID if IDs are on, then per column a Null
  // flag, the value if present and the text if kept. ReadData has to follow it exactly.
  cxVariants::WriteBoolean(AStream, b == nullptr);
  if (!b) return;
  if (FUseRecordID) cxVariants::WriteInteger(AStream, GetRecordID(ARecordIndex));
  for (Integer i = 0; i < FValueDefs->Count(); ++i) {
    TcxValueDef* def = FValueDefs->GetItem(i);
    if (!def->StreamStored()) continue;
    Boolean present = def->FBufferSize > 0 && b[def->FOffset] != 0;
    // The streamed flag means Null, the opposite of the presence byte in the buffer.
    cxVariants::WriteBoolean(AStream, !present);
    Byte* data = b + def->FOffset + 1;
    if (present) def->FValueTypeClass->WriteValue(data, AStream, true);
    if (def->TextStored()) def->FValueTypeClass->WriteText(data + def->FDataSize, AStream, true);
  }
}

void TcxDataStorage::ReadData(Integer ARecordIndex, TStream* AStream) {
  if (ARecordIndex < 0) TList::Error(SListIndexError, ARecordIndex);
  Boolean unicode = zqCore::ReadUnicodeStreamMarker(AStream);
  if (cxVariants::ReadByte(AStream) != 0) {
    // An empty record in the stream also empties the target, so no earlier values remain in it.
    FreeBuffer(FValueDefs.get(), BufferSlot(ARecordIndex));
    return;
  }
  Byte* b = AllocBuffer(ARecordIndex);
  if (FUseRecordID) {
    Integer id = cxVariants::ReadInteger(AStream);
    SetRecordID(ARecordIndex, id);
    // Keeps the counter above the IDs read, so a record added later does not repeat one: with the
    // counter at 5 and ID 9 read, it becomes 10. MaxInt is left out because adding 1 would
    // overflow.
    if (FRecordIDCounter <= id && id < MaxInt) FRecordIDCounter = id + 1;
  }
  for (Integer i = 0; i < FValueDefs->Count(); ++i) {
    TcxValueDef* def = FValueDefs->GetItem(i);
    if (!def->StreamStored()) continue;
    TcxValueTypeClass type = def->FValueTypeClass;
    Boolean isNull = cxVariants::ReadByte(AStream) != 0;
    if (def->FBufferSize == 0) {
      // No room for this column: the value is read and dropped.
      std::vector<Byte> scratch(def->FDataSize + 4 + 1);
      if (!isNull) {
        // Reading a string or variant creates a heap value whose handle lies in the scratch bytes;
        // it is released on leaving the block, even if reading raises. The scratch starts zeroed,
        // so with nothing read there is no handle to release.
        auto release = ScopeExit([&] { type->ReleaseData(scratch.data()); });
        type->ReadValue(scratch.data(), AStream, unicode);
      }
      continue;
    }
    Byte* data = b + def->FOffset + 1;
    if (isNull) {
      type->ReleaseData(data);
      std::memset(data, 0, def->FDataSize);
      b[def->FOffset] = 0;
    } else {
      type->ReadValue(data, AStream, unicode);
      // Set after the read has succeeded, so a failed read does not mark a Null column as present.
      b[def->FOffset] = 1;
    }
    // Read for Null values as well, because WriteData writes the text whether or not there is a
    // value.
    if (def->TextStored()) type->ReadText(data + def->FDataSize, AStream, unicode);
  }
}
