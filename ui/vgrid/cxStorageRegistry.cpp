// Property storage in the settings store: a key per object, values per
// property, "[ClassName]" subkeys naming the classes.

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/StringList.h"
#include "ui/foundation/cxLibraryStrs.h"
#include "ui/foundation/zqCore.h"
#include "ui/vgrid/cxStorage.h"

// Maps each object's full name to a key path and reads or writes its values there, one open key at
// a time. The reader opens the key anew by absolute path for every request, so its calls do not
// depend on where the last one left off. The writer instead keeps a stack of key paths:
// BeginWriteObject pushes one, WriteProperty writes to the innermost, and EndWriteObject pops it,
// so the calls must nest as the tree does. Failures to open or create a key raise
// ERegistryException when writing, but give Null or no entries when reading.
QV_CLASS_IMPL(TcxRegistryReader, TcxCustomReader)
QV_CLASS_IMPL(TcxRegistryWriter, TcxCustomWriter)

namespace cxStorageRegistry {

// ReadChildren leaves out a subkey of this name, so a child object called that would not be
// listed.
const char16_t* const ClassNameKey = u"[ClassName]";
const char16_t* const ClassNameValue = u"ClassName";

// The key of an object: the storage key, then every part of its full name.
String ObjectKeyPath(const String& AStorageName, const String& AObjectFullName) {
  // The storage name "App" and the object "Root/Child" give "\App\Root\Child". The test in the
  // loop avoids a double "\" when the path already ends in one.
  String path = cxStorage::MakeAbsoluteKey(AStorageName);
  for (const String& part : cxStorage::SplitObjectPath(AObjectFullName)) {
    if (path.back() != u'\\') path += u'\\';
    path += part;
  }
  return path;
}

// Needs a name with at least one part, as back() on an empty vector is undefined.
String LastPart(const String& AObjectFullName) { return cxStorage::SplitObjectPath(AObjectFullName).back(); }

// The size test keeps a single quote character from counting as both ends, and ReadProperty's
// size() - 2 from wrapping round.
bool IsQuoted(const String& S) { return S.size() >= 2 && S.front() == u'"' && S.back() == u'"'; }

}  // namespace cxStorageRegistry

using namespace cxStorageRegistry;

// ---- Reader ----

TcxRegistryReader::TcxRegistryReader(const String& AStorageName, TStream* AStream)
    : TcxCustomReader(AStorageName, AStream), FRegistry(std::make_unique<TRegistry>()) {
  // The result is not checked, because each read opens its own object's key.
  FRegistry->OpenKeyReadOnly(cxStorage::MakeAbsoluteKey(AStorageName));
}

TcxRegistryReader::~TcxRegistryReader() = default;

bool TcxRegistryReader::OpenObjectKey(const String& AObjectFullName) {
  return FRegistry->OpenKeyReadOnly(ObjectKeyPath(FStorageName, AObjectFullName));
}

void TcxRegistryReader::ReadProperties(const String& AObjectFullName, const String&, TStrings* AProperties) {
  // When the key cannot be opened, AProperties is left as it was.
  if (OpenObjectKey(AObjectFullName)) FRegistry->GetValueNames(AProperties);
}

Variant TcxRegistryReader::ReadProperty(const String& AObjectFullName, const String&, const String& APropertyName) {
  if (!OpenObjectKey(AObjectFullName) || !FRegistry->ValueExists(APropertyName)) return Variant::Null();
  switch (FRegistry->GetDataType(APropertyName)) {
    case rdString:
    case rdExpandString: {
      const String text = FRegistry->ReadString(APropertyName);
      // Only the outer quotes go; the rest is returned as stored, with no escapes to decode. The
      // quotes also keep a text such as "12" from becoming a number below.
      if (IsQuoted(text)) return Variant(text.substr(1, text.size() - 2));
      // Integers wider than a DWORD are written as their decimal text.
      Int64 i64 = 0;
      // A double is exact for whole numbers only up to 2^53, so a wide integer such as
      // 9007199254740993 would be rounded if the float test came first.
      if (TryStrToInt64(text, i64)) return Variant(static_cast<int64_t>(i64));
      Double d = 0;
      if (TryStrToFloat(text, d, InvariantFormatSettings())) return Variant(d);
      TDateTime dt = 0;
      if (TryStrToDateTime(text, dt)) return Variant::FromDate(dt);
      return Variant(text);
    }
    case rdInteger: return Variant(FRegistry->ReadInteger(APropertyName));
    case rdBinary: {
      // Any other size is not a double written by WriteProperty, and reading it into d would give
      // a meaningless number.
      if (FRegistry->GetDataSize(APropertyName) != Integer(sizeof(Double))) return Variant::Null();
      Double d = 0;
      FRegistry->ReadBinaryData(APropertyName, &d, sizeof(d));
      // A stored date also comes back as a plain double; its type is not kept.
      return Variant(d);
    }
    default: return Variant::Null();
  }
}

void TcxRegistryReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                     TStrings* AChildrenNames) {
  const String objectKey = ObjectKeyPath(FStorageName, AObjectFullName);
  if (!FRegistry->OpenKeyReadOnly(objectKey)) return;
  TStringList names;
  FRegistry->GetKeyNames(&names);
  // The class name subkey belongs to the object itself and is no child. Key names are unique, so
  // the loop can stop after the first match, before the deletion upsets its index.
  for (Integer i = 0; i < names.Count(); ++i)
    if (names.Strings(i) == ClassNameKey) {
      names.Delete(i);
      break;
    }
  for (Integer i = 0; i < names.Count(); ++i) {
    // Declared inside the loop, so a child without a readable class name gets an empty one and not
    // its predecessor's. It is still listed, which keeps the two lists in step.
    String className;
    if (FRegistry->OpenKeyReadOnly(objectKey + u"\\" + names.Strings(i) + u"\\" + ClassNameKey) &&
        FRegistry->ValueExists(ClassNameValue) && FRegistry->GetDataType(ClassNameValue) == rdString)
      className = FRegistry->ReadString(ClassNameValue);
    AChildrenNames->Add(names.Strings(i));
    AChildrenClassNames->Add(className);
  }
}

// ---- Writer ----

TcxRegistryWriter::TcxRegistryWriter(const String& AStorageName, bool AReCreate, TStream* AStream)
    : TcxCustomWriter(AStorageName, AReCreate, AStream), FRegistry(std::make_unique<TRegistry>()) {
  // An empty storage name stands for "\", the root, so the test keeps AReCreate from deleting
  // everything below it.
  if (AReCreate && !AStorageName.empty()) FRegistry->DeleteKey(cxStorage::MakeAbsoluteKey(AStorageName));
}

TcxRegistryWriter::~TcxRegistryWriter() = default;

// Creates the storage key if it is missing, then opens it. Each flag is set only after its step
// succeeded, so a call after an exception tries that step again.
void TcxRegistryWriter::OpenRootKey() {
  const String key = cxStorage::MakeAbsoluteKey(FStorageName);
  if (!FRootKeyCreated) {
    if (!FRegistry->KeyExists(key) && !FRegistry->OpenKey(key, true))
      throw ERegistryException(Format(ResolveResourceString(&scxCantCreateRegistryKey), {FStorageName}));
    FRootKeyCreated = true;
  }
  if (!FRegistry->OpenKey(key, false))
    throw ERegistryException(Format(ResolveResourceString(&scxCantOpenRegistryKey), {FStorageName}));
  FRootKeyOpened = true;
}

void TcxRegistryWriter::OpenCurrentKey(const String& AObjectFullName) {
  // With an empty stack the outermost object has ended, and there is no key to go back to.
  if (FKeyStack.empty() || FRegistry->OpenKey(FKeyStack.back(), false)) return;
  throw ERegistryException(Format(String(scxErrorStoreObject.Text), {AObjectFullName}));
}

void TcxRegistryWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  if (!FRootKeyOpened) OpenRootKey();
  // The parent comes from the stack and only the last part of the name is added: with "\App\Root"
  // on top, "Root/Child" gives "\App\Root\Child".
  String parent = FKeyStack.empty() ? cxStorage::MakeAbsoluteKey(FStorageName) : FKeyStack.back();
  if (parent.back() != u'\\') parent += u'\\';
  const String key = parent + LastPart(AObjectFullName);
  // Creating the class name subkey creates the object's key above it too, which is why the next
  // open can pass false.
  const bool made = FRegistry->OpenKey(key + u"\\" + ClassNameKey, true);
  if (made) FRegistry->WriteString(ClassNameValue, AClassName);
  if (!made || !FRegistry->OpenKey(key, false))
    throw ERegistryException(Format(String(scxErrorStoreObject.Text), {AObjectFullName}));
  // Pushed only once the key is open, so a failed object leaves the stack as it was.
  FKeyStack.push_back(key);
}

void TcxRegistryWriter::EndWriteObject(const String& AObjectFullName, const String&) {
  if (FKeyStack.empty()) return;
  FKeyStack.pop_back();
  // Goes back to the parent's key, since the parent may have more to write. An error here names
  // the object just ended.
  OpenCurrentKey(AObjectFullName);
}

void TcxRegistryWriter::WriteProperty(const String& AObjectFullName, const String&, const Variant& AValue,
                                      const String& APropertyName) {
  // Opened again for each value, so that it lands in the innermost object's key whatever was
  // opened before.
  OpenCurrentKey(AObjectFullName);
  switch (VarType(AValue)) {
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: {
      // A DWORD holds 32 bits: a wider value goes as its decimal text, which
      // the reader takes back as an integer before trying a float.
      const Int64 v = AValue.AsInt64();
      // 2147483647 still goes as a DWORD, while 2147483648 goes as unquoted text.
      if (v >= INT32_MIN && v <= INT32_MAX)
        FRegistry->WriteInteger(APropertyName, static_cast<Integer>(v));
      else
        FRegistry->WriteString(APropertyName, IntToStr(v));
      break;
    }
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency: {
      // The reader takes every 8-byte binary value as a double, so a currency
      // is written as one too (its fixed-point bits would read back as noise).
      const Double d = AValue.AsDouble();
      FRegistry->WriteBinaryData(APropertyName, &d, sizeof(d));
      break;
    }
    case varString:
    case varUString:
    // Quotes inside need no escape, since the reader strips just the first and last character: a"b
    // is stored as "a"b" and comes back whole.
    case varOleStr: FRegistry->WriteString(APropertyName, u"\"" + VarToStr(AValue) + u"\""); break;
    default: break;
  }
}

// Only closes the key; the values went to the registry as they were written.
void TcxRegistryWriter::FinishWriting() { FRegistry->CloseKey(); }

namespace cxStorage {
std::unique_ptr<TcxCustomReader> CreateRegistryReader(const String& AStorageName, TStream* AStream) {
  return std::make_unique<TcxRegistryReader>(AStorageName, AStream);
}
std::unique_ptr<TcxCustomWriter> CreateRegistryWriter(const String& AStorageName, bool AReCreate, TStream* AStream) {
  return std::make_unique<TcxRegistryWriter>(AStorageName, AReCreate, AStream);
}
}  // namespace cxStorage
