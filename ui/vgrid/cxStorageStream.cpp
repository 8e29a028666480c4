// Property storage in a stream: one object record holding the whole tree,
// written with the component-stream writer's items.

#include <cstring>

#include "core/Classes.h"
#include "core/Extended80.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "ui/vgrid/cxStorage.h"

// Turns a tree of named objects, each with a class name, typed properties and children, into one
// run of coded items in a stream, and back. Writing gathers the tree in memory: BeginWriteObject
// adds a node and makes it the current one, WriteProperty appends to that node, and FinishWriting
// puts the whole tree into the stream. Reading parses the whole tree in StartReading, answers the
// Read calls from memory by object path, and drops it in FinishReading. The record classes do the
// item work on both sides, so a change to what a Write puts out needs the same change in its Read.
QV_CLASS_IMPL(TcxStreamReader, TcxCustomReader)
QV_CLASS_IMPL(TcxStreamWriter, TcxCustomWriter)
QV_CLASS_IMPL(TcxStreamPropertyData, TObject)
QV_CLASS_IMPL(TcxStreamObjectData, TObject)

namespace cxStorageStream {

// Type tags of property records.
enum : Integer {
  // These numbers stand in the stream before each property's value, so changing one makes stored
  // data unreadable. 0 is left free because TagOf returns it for types that are not stored.
  tagBoolean = 1,
  tagByte = 2,
  tagCurrency = 3,
  tagDate = 4,
  tagDouble = 5,
  tagInteger = 6,
  tagSingle = 7,
  tagString = 8,
  tagWideString = 9,
};

const Integer WriterBufferSize = 500000;
// Deeper nesting than any object tree has is a damaged stream, not a reason
// to exhaust the stack.
const Integer MaxObjectDepth = 256;

[[noreturn]] void ValueError() { throw EReadError(u"Invalid property value"); }

Byte ReadCode(TReader* AReader) {
  Byte code = 0;
  AReader->Read(&code, 1);
  return code;
}

// Throws unless ACount more bytes are left. It runs before a buffer is sized from a length in the
// stream, so a damaged length of 2,000,000,000 ends in EReadError and not in a huge allocation; a
// negative length fails as well. It measures by the stream's own Position, so it relies on the
// reader not reading ahead.
void CheckAvailable(TReader* AReader, Int64 ACount) {
  TStream* s = AReader->Stream();
  if (ACount < 0 || ACount > s->Size() - s->Position()) throw EReadError(u"Stream read error");
}

// An integer item with its code already read: 8, 16, 32 bits, and 64 bits,
// which the writer uses for values beyond 32 bits.
bool ReadIntegerData(TReader* AReader, Byte ACode, Int64& AValue) {
  // Each case reads into a signed variable of the item's exact width, which carries the sign into
  // the 64-bit result: the byte 0xFF under vaInt8 gives -1, not 255.
  switch (ACode) {
    case vaInt8: {
      int8_t v;
      AReader->Read(&v, 1);
      AValue = v;
      return true;
    }
    case vaInt16: {
      int16_t v;
      AReader->Read(&v, 2);
      AValue = v;
      return true;
    }
    case vaInt32: {
      int32_t v;
      AReader->Read(&v, 4);
      AValue = v;
      return true;
    }
    case vaInt64: {
      int64_t v;
      AReader->Read(&v, 8);
      AValue = v;
      return true;
    }
    // Nothing past the code has been read at this point, so the caller can still take the same
    // item as another kind, as ReadFloatItem and SkipItem do.
    default: return false;
  }
}

Int64 ReadIntegerItem(TReader* AReader) {
  Int64 value = 0;
  if (!ReadIntegerData(AReader, ReadCode(AReader), value)) ValueError();
  return value;
}

// The check bounds the loops in TcxStreamObjectData::Read: with 10 bytes left, a count of 11
// throws here before any record is made.
Integer ReadCount(TReader* AReader) {
  const Int64 count = ReadIntegerItem(AReader);
  // Every record takes at least one byte.
  CheckAvailable(AReader, count);
  return static_cast<Integer>(count);
}

// Accepts four string forms: vaString with a one-byte length, vaLString and vaUTF8String with a
// four-byte length, and vaWString. The first three hold bytes that are decoded as UTF-8; any other
// code throws.
String ReadStringItem(TReader* AReader) {
  const Byte code = ReadCode(AReader);
  switch (code) {
    case vaString: {
      Byte n = 0;
      AReader->Read(&n, 1);
      CheckAvailable(AReader, n);
      std::string bytes(n, '\0');
      AReader->Read(bytes.data(), n);
      return UTF8ToString(bytes);
    }
    case vaLString:
    case vaUTF8String: {
      Integer n = 0;
      AReader->Read(&n, 4);
      CheckAvailable(AReader, n);
      std::string bytes(size_t(n), '\0');
      AReader->Read(bytes.data(), n);
      return UTF8ToString(bytes);
    }
    case vaWString: {
      Integer n = 0;
      AReader->Read(&n, 4);
      // The length counts 16-bit units, so it is doubled in 64 bits before the check:
      // 1,500,000,000 units make 3,000,000,000 bytes, which a 32-bit product could not hold.
      CheckAvailable(AReader, Int64(n) * 2);
      String text(size_t(n), u'\0');
      AReader->Read(text.data(), n * 2);
      return text;
    }
    default: ValueError();
  }
}

// A float, single, currency or date: its own code, or an integer item instead.
Variant ReadFloatItem(TReader* AReader, Integer ATag) {
  const Byte code = ReadCode(AReader);
  Int64 whole = 0;
  if (ReadIntegerData(AReader, code, whole)) {
    switch (ATag) {
      case tagCurrency:
        // Currency is kept as a 64-bit count of ten-thousandths, so a whole 12 becomes 120000. The
        // limits are tested before the multiplication because the product itself could overflow.
        if (whole > INT64_MAX / 10000 || whole < INT64_MIN / 10000) ValueError();
        return Variant::FromCurrency(whole * 10000);
      case tagDate: return Variant::FromDate(static_cast<TDateTime>(whole));
      case tagSingle: return Variant(static_cast<float>(whole));
      default: return Variant(static_cast<double>(whole));
    }
  }
  // From here on the item's code must be the one that belongs to the tag. A vaDouble item under
  // tagDouble is refused, for example, since Write stores doubles as vaExtended.
  switch (ATag) {
    case tagDouble: {
      if (code != vaExtended) ValueError();
      TExtended80Rec rec;
      AReader->Read(rec.Bytes, 10);
      return Variant(Extended80ToDouble(rec));
    }
    case tagSingle: {
      if (code != vaSingle) ValueError();
      float f;
      AReader->Read(&f, 4);
      return Variant(f);
    }
    case tagCurrency: {
      if (code != vaCurrency) ValueError();
      Int64 scaled;
      AReader->Read(&scaled, 8);
      return Variant::FromCurrency(scaled);
    }
    default: {
      if (code != vaDate) ValueError();
      double d;
      AReader->Read(&d, 8);
      return Variant::FromDate(d);
    }
  }
}

// Passes over one item of any kind the stream's records hold.
void SkipItem(TReader* AReader) {
  const Byte code = ReadCode(AReader);
  Int64 whole = 0;
  if (ReadIntegerData(AReader, code, whole)) return;
  Int64 size = 0;
  switch (code) {
    case vaFalse:
    case vaTrue: return;
    case vaExtended: size = 10; break;
    case vaSingle: size = 4; break;
    case vaCurrency:
    case vaDate:
    case vaDouble: size = 8; break;
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString:
      // ReadStringItem reads the code itself, so the stream steps back over the one byte already
      // taken. The text is read and then dropped.
      AReader->Stream()->Seek(-1, soCurrent);
      ReadStringItem(AReader);
      return;
    default: ValueError();
  }
  // A seek reads nothing and so would not notice that the data ends early; the check makes a
  // cut-off stream fail at this item.
  CheckAvailable(AReader, size);
  AReader->Stream()->Seek(size, soCurrent);
}

// Six integer types share tagInteger, so the exact width is lost: a varSmallint 7 comes back as a
// 32-bit integer. A type without a case, such as Null, gives 0 and is not stored.
Integer TagOf(Word AVarType) {
  switch (AVarType) {
    case varBoolean: return tagBoolean;
    case varByte: return tagByte;
    case varCurrency: return tagCurrency;
    case varDate: return tagDate;
    case varDouble: return tagDouble;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varWord:
    case varLongWord:
    case varInt64: return tagInteger;
    case varSingle: return tagSingle;
    case varString: return tagString;
    case varOleStr:
    case varUString: return tagWideString;
    default: return 0;
  }
}

}  // namespace cxStorageStream

using namespace cxStorageStream;

// ---- Records ----

bool TcxStreamPropertyData::IsWritableValue(const Variant& AValue) { return TagOf(VarType(AValue)) != 0; }

void TcxStreamPropertyData::Read(TReader* AReader) {
  FName = ReadStringItem(AReader);
  const Int64 tag = ReadIntegerItem(AReader);
  switch (tag) {
    case tagBoolean: {
      const Byte code = ReadCode(AReader);
      if (code != vaFalse && code != vaTrue) ValueError();
      FValue = Variant(code == vaTrue);
      break;
    }
    case tagByte: {
      // A byte travels as a one-character string whose character code is the value, so 65 is
      // stored as "A". Text of another length, or a code above 255, cannot come from Write and is
      // refused.
      const String s = ReadStringItem(AReader);
      if (s.size() != 1 || s[0] > 0xFF) ValueError();
      FValue = Variant(static_cast<uint8_t>(s[0]));
      break;
    }
    case tagCurrency:
    case tagDate:
    case tagDouble:
    case tagSingle: FValue = ReadFloatItem(AReader, Integer(tag)); break;
    case tagInteger: {
      const Int64 v = ReadIntegerItem(AReader);
      // The narrower type is taken where the value fits: 2147483647 gives a 32-bit variant,
      // 2147483648 a 64-bit one.
      FValue = v >= INT32_MIN && v <= INT32_MAX ? Variant(static_cast<int32_t>(v)) : Variant(static_cast<int64_t>(v));
      break;
    }
    case tagString: FValue = Variant(StringToUTF8(ReadStringItem(AReader)).c_str()); break;
    case tagWideString: FValue = Variant(ReadStringItem(AReader)); break;
    default:
      // A tag of a later writer: its value is passed over and stays Null.
      SkipItem(AReader);
      FValue = Variant::Null();
      break;
  }
}

// Returns false with nothing written when the value's type has no tag. TcxStreamObjectData::Write
// leaves the same properties out of its count, as both decide by TagOf.
bool TcxStreamPropertyData::Write(TWriter* AWriter) {
  const Integer tag = TagOf(VarType(FValue));
  if (tag == 0) return false;
  AWriter->WriteString(FName);
  AWriter->WriteInteger(tag);
  switch (tag) {
    case tagBoolean: AWriter->WriteBoolean(FValue.AsBoolean()); break;
    case tagByte: AWriter->WriteString(String(1, static_cast<Char>(FValue.AsInteger() & 0xFF))); break;
    case tagCurrency: AWriter->WriteCurrency(FValue.AsCurrency()); break;
    case tagDate: AWriter->WriteDate(FValue.AsDateTime()); break;
    case tagDouble: {
      // The 80-bit item holds every double exactly.
      const TExtended80Rec rec = DoubleToExtended80(FValue.AsDouble());
      AWriter->WriteValue(vaExtended);
      AWriter->Write(rec.Bytes, 10);
      break;
    }
    case tagInteger: AWriter->WriteInteger(FValue.AsInt64()); break;
    case tagSingle: AWriter->WriteSingle(static_cast<Single>(FValue.AsDouble())); break;
    // Serves both string tags. The item has the same form for either, and the tag written before
    // it tells Read which kind of variant to make.
    default: AWriter->WriteString(VarToStr(FValue)); break;
  }
  return true;
}

TcxStreamObjectData::~TcxStreamObjectData() = default;

// The parent owns the node through a unique_ptr, so the returned pointer stays good while further
// children make the vector grow, and ends with the tree.
TcxStreamObjectData* TcxStreamObjectData::AddChild(const String& AName, const String& AClassName) {
  FChildren.push_back(std::make_unique<TcxStreamObjectData>(AName, AClassName));
  return FChildren.back().get();
}

void TcxStreamObjectData::AddProperty(const String& AName, const Variant& AValue) {
  FProperties.push_back(std::make_unique<TcxStreamPropertyData>(AName, AValue));
}

// Returns the first child with this name; a later one with the same name cannot be reached this
// way.
TcxStreamObjectData* TcxStreamObjectData::FindChild(const String& AName) const {
  for (const auto& child : FChildren)
    if (child->FName == AName) return child.get();
  return nullptr;
}

// Adds to the lists as they are, so it expects a freshly made object. Each level passes ADepth + 1
// to its children, and the test comes before anything is read, so a chain nested too deeply stops
// by an exception.
void TcxStreamObjectData::Read(TReader* AReader, Integer ADepth) {
  if (ADepth > MaxObjectDepth) ValueError();
  FName = ReadStringItem(AReader);
  FClassName = ReadStringItem(AReader);
  const Integer propertyCount = ReadCount(AReader);
  for (Integer i = 0; i < propertyCount; ++i) {
    FProperties.push_back(std::make_unique<TcxStreamPropertyData>());
    FProperties.back()->Read(AReader);
  }
  const Integer childCount = ReadCount(AReader);
  for (Integer i = 0; i < childCount; ++i) {
    FChildren.push_back(std::make_unique<TcxStreamObjectData>());
    FChildren.back()->Read(AReader, ADepth + 1);
  }
}

void TcxStreamObjectData::Write(TWriter* AWriter) {
  AWriter->WriteString(FName);
  AWriter->WriteString(FClassName);
  // The count stands before the records and Read loops by it, so the properties that will be
  // skipped have to be known beforehand. With five properties, one of them Null, 4 is written and
  // four records follow.
  Integer count = 0;
  for (const auto& p : FProperties) count += TcxStreamPropertyData::IsWritableValue(p->Value()) ? 1 : 0;
  AWriter->WriteInteger(count);
  for (const auto& p : FProperties) p->Write(AWriter);
  AWriter->WriteInteger(ChildCount());
  for (const auto& child : FChildren) child->Write(AWriter);
}

// ---- Reader ----

TcxStreamReader::TcxStreamReader(const String& AStorageName, TStream* AStream)
    : TcxCustomReader(AStorageName, AStream) {}

TcxStreamReader::~TcxStreamReader() = default;

bool TcxStreamReader::IsReadable() { return FStorageStream && FStorageStream->Size() > 0; }

void TcxStreamReader::StartReading() {
  FRootObject = std::make_unique<TcxStreamObjectData>();
  FCurrentObject = nullptr;
  FCurrentObjectFullName.clear();
  // At the end of the stream the root stays empty and unnamed. FindObject then matches no named
  // path, and the Read calls return nothing instead of failing.
  if (FStorageStream->Position() >= FStorageStream->Size()) return;
  FReader = std::make_unique<TReader>(FStorageStream);
  FRootObject->Read(FReader.get());
}

void TcxStreamReader::FinishReading() {
  FReader.reset();
  FRootObject.reset();
  FCurrentObject = nullptr;
  FCurrentObjectFullName.clear();
}

// The walk starts at the second part of the path, as the first stands for the root. A part with no
// matching child leaves the walk where it is, and the last name is compared at the end: for the
// parts Grid, Rows, Row1 with no Row1, the walk stops at Rows and the result is null.
TcxStreamObjectData* TcxStreamReader::FindObject(const String& AObjectFullName) {
  if (!FRootObject) return nullptr;
  // The last object found is kept with its path, so reading many properties of one object walks
  // the tree once. The pointer leads into the tree, which is why StartReading and FinishReading
  // clear it when they replace or drop the tree.
  if (FCurrentObject && FCurrentObjectFullName == AObjectFullName) return FCurrentObject;
  const std::vector<String> parts = cxStorage::SplitObjectPath(AObjectFullName);
  TcxStreamObjectData* object = FRootObject.get();
  for (size_t i = 1; i < parts.size(); ++i)
    if (TcxStreamObjectData* child = object->FindChild(parts[i])) object = child;
  if (object->Name() != parts.back()) return nullptr;
  FCurrentObject = object;
  FCurrentObjectFullName = AObjectFullName;
  return object;
}

void TcxStreamReader::ReadProperties(const String& AObjectFullName, const String&, TStrings* AProperties) {
  if (TcxStreamObjectData* object = FindObject(AObjectFullName))
    for (Integer i = 0; i < object->PropertyCount(); ++i) AProperties->Add(object->GetProperties(i)->Name());
}

// The first property with the name wins. Null comes back for a missing object, a missing property
// and a value whose tag was unknown, so a caller cannot tell these apart.
Variant TcxStreamReader::ReadProperty(const String& AObjectFullName, const String&, const String& APropertyName) {
  if (TcxStreamObjectData* object = FindObject(AObjectFullName))
    for (Integer i = 0; i < object->PropertyCount(); ++i)
      if (object->GetProperties(i)->Name() == APropertyName) return object->GetProperties(i)->Value();
  return Variant::Null();
}

void TcxStreamReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                   TStrings* AChildrenNames) {
  if (TcxStreamObjectData* object = FindObject(AObjectFullName))
    for (Integer i = 0; i < object->ChildCount(); ++i) {
      // Both lists grow in step, so one index gives the name and the class of the same child.
      AChildrenNames->Add(object->GetChildren(i)->Name());
      AChildrenClassNames->Add(object->GetChildren(i)->ObjectClassName());
    }
}

// ---- Writer ----

TcxStreamWriter::TcxStreamWriter(const String& AStorageName, bool AReCreate, TStream* AStream)
    : TcxCustomWriter(AStorageName, AReCreate, AStream) {}

TcxStreamWriter::~TcxStreamWriter() = default;

void TcxStreamWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  const std::vector<String> parts = cxStorage::SplitObjectPath(AObjectFullName);
  // The first object has to be the root, a path of one part. A longer path before that leaves no
  // current object, and WriteProperty then drops the values it is given.
  if (!FRootObject) {
    FCurrentObject = nullptr;
    if (parts.size() == 1) {
      FRootObject = std::make_unique<TcxStreamObjectData>(parts[0], AClassName);
      FCurrentObject = FRootObject.get();
    }
    return;
  }
  TcxStreamObjectData* parent = FRootObject.get();
  // The bound leaves out the last part, which names the new object. For Grid, Rows, Row1 only Rows
  // is looked up, and Row1 is added under it.
  for (size_t i = 1; i + 1 < parts.size(); ++i)
    if (TcxStreamObjectData* child = parent->FindChild(parts[i])) parent = child;
  FCurrentObject = parent->AddChild(parts.back(), AClassName);
}

// The value goes to the object begun last; the path is not looked at. An object's properties must
// therefore be written before the next BeginWriteObject.
void TcxStreamWriter::WriteProperty(const String&, const String&, const Variant& AValue, const String& APropertyName) {
  if (FCurrentObject) FCurrentObject->AddProperty(APropertyName, AValue);
}

void TcxStreamWriter::FinishWriting() {
  if (FRootObject && FStorageStream) {
    FWriter = std::make_unique<TWriter>(FStorageStream, WriterBufferSize);
    FRootObject->Write(FWriter.get());
    FWriter.reset();
  }
  // The tree is dropped even when there was no stream to write to, so the next BeginWriteObject
  // starts with a new root.
  FRootObject.reset();
  FCurrentObject = nullptr;
}

namespace cxStorage {
std::unique_ptr<TcxCustomReader> CreateStreamReader(const String& AStorageName, TStream* AStream) {
  return std::make_unique<TcxStreamReader>(AStorageName, AStream);
}
std::unique_ptr<TcxCustomWriter> CreateStreamWriter(const String& AStorageName, bool AReCreate, TStream* AStream) {
  return std::make_unique<TcxStreamWriter>(AStorageName, AReCreate, AStream);
}
}  // namespace cxStorage
