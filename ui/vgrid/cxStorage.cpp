// The storage's walk over an object tree, and the base reader and writer,
// which read and write nothing.

#include "ui/vgrid/cxStorage.h"

#include "core/Classes.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"

// Saves an object tree through a writer and restores it through a reader, using one storage per
// object. An entry point sets FStoredObject, on which the property and child helpers work, and
// brackets the walk with the writer's or reader's start and finish calls. WriteObject and
// ReadObject handle that object's properties first, then give each child a temporary storage of
// its own that shares the same writer or reader. Objects are addressed by a path of names joined
// with a slash, so both directions must build names alike. Published properties are tried first,
// and IcxStoredObject takes what they leave unhandled.
QV_CLASS_IMPL(TcxCustomReader, TObject)
QV_CLASS_IMPL(TcxCustomWriter, TObject)
QV_CLASS_IMPL(TcxStorage, TObject)

// ---- Base reader and writer ----

TcxCustomReader::TcxCustomReader(const String& AStorageName, TStream* AStream) : FStorageName(AStorageName) {
  FStorageStream = AStream;
}

// An empty stream counts as unreadable, and RestoreWithExistingReader then returns before
// StartReading, leaving the object as it was.
bool TcxCustomReader::IsReadable() { return FStorageStream && FStorageStream->Size() > 0; }

// Null stands for no stored value; ReadObject skips it and the property keeps its current value.
Variant TcxCustomReader::ReadProperty(const String&, const String&, const String&) { return Variant::Null(); }

void TcxCustomReader::SetStream(TStream* AStream) {
  if (AStream != FStorageStream) AttachStream(AStream);
}

TcxCustomWriter::TcxCustomWriter(const String& AStorageName, bool AReCreate, TStream* AStream)
    : FReCreate(AReCreate), FStorageName(AStorageName) {
  FStorageStream = AStream;
}

// Unlike reading, writing accepts a stream of size zero.
bool TcxCustomWriter::IsWritable() { return FStorageStream != nullptr; }

void TcxCustomWriter::SetStream(TStream* AStream) {
  if (AStream != FStorageStream) AttachStream(AStream);
}

// ---- TcxStorage ----

TcxStorage::TcxStorage(const String& AStorageName, TStream* AStream) : FStorageName(AStorageName), FStream(AStream) {}

void TcxStorage::StoreTo(TObject* AObject, TcxCustomWriterClass AWriterClass) {
  // The writer lives for this call alone and is freed even when writing throws.
  std::unique_ptr<TcxCustomWriter> writer = AWriterClass(FStorageName, FReCreate, FStream);
  StoreWithExistingWriter(AObject, writer.get());
}

void TcxStorage::StoreToIni(TObject* AObject) { StoreTo(AObject, &cxStorage::CreateIniFileWriter); }
void TcxStorage::StoreToRegistry(TObject* AObject) { StoreTo(AObject, &cxStorage::CreateRegistryWriter); }
void TcxStorage::StoreToStream(TObject* AObject) { StoreTo(AObject, &cxStorage::CreateStreamWriter); }

void TcxStorage::StoreWithExistingWriter(TObject* AObject, TcxCustomWriter* AWriter) {
  if (!AWriter || !AWriter->IsWritable()) return;
  FStoredObject = AObject;
  // Runs before the guard exists, so an exception from here does not lead to FinishWriting.
  AWriter->StartWriting();
  {
    // A half-written tree is still put out, so that the medium is left whole;
    // the first error is the one reported.
    auto finish = ScopeFail([AWriter] {
      try {
        // Runs while the first exception is unwinding the stack, where a second one escaping would
        // end the program.
        AWriter->FinishWriting();
      } catch (const Exception&) {
      }
    });
    WriteObject(AWriter, String());
  }
  // Stands outside the guarded block: an error here reaches the caller and cannot set off the
  // guard's own call to FinishWriting.
  AWriter->FinishWriting();
}

void TcxStorage::RestoreFrom(TObject* AObject, TcxCustomReaderClass AReaderClass) {
  std::unique_ptr<TcxCustomReader> reader = AReaderClass(FStorageName, FStream);
  RestoreWithExistingReader(AObject, reader.get());
}

void TcxStorage::RestoreFromIni(TObject* AObject) { RestoreFrom(AObject, &cxStorage::CreateIniFileReader); }
void TcxStorage::RestoreFromRegistry(TObject* AObject) { RestoreFrom(AObject, &cxStorage::CreateRegistryReader); }
void TcxStorage::RestoreFromStream(TObject* AObject) { RestoreFrom(AObject, &cxStorage::CreateStreamReader); }

void TcxStorage::RestoreWithExistingReader(TObject* AObject, TcxCustomReader* AReader) {
  if (!AReader || !AReader->IsReadable()) return;
  FStoredObject = AObject;
  AReader->StartReading();
  // Reading has no partial result to preserve, so one guard finishes the reader on success and
  // failure alike.
  auto finish = ScopeExit([AReader] { AReader->FinishReading(); });
  ReadObject(AReader, String());
}

String TcxStorage::GetObjectName(TObject* AObject) {
  // FullName calls without an argument and so gets the name of the stored object.
  if (!AObject) AObject = FStoredObject;
  if (auto* stored = dynamic_cast<IcxStoredObject*>(AObject)) return stored->GetObjectName();
  if (auto* component = dynamic_cast<TComponent*>(AObject)) return component->Name();
  return u"Object";
}

// True from the object's own GetProperties makes its list final; false adds the published
// properties to whatever it has put there.
void TcxStorage::GetProperties(TStrings* AProperties) {
  auto* stored = dynamic_cast<IcxStoredObject*>(FStoredObject);
  if (stored && stored->GetProperties(AProperties)) return;
  GetPublishedProperties(AProperties);
}

void TcxStorage::GetPublishedProperties(TStrings* AProperties) {
  // Event properties are left out, as GetPublishedValue has no case for them.
  for (const TPropInfo* prop : GetPropList(FStoredObject->ClassType()))
    if (prop->Kind != tkMethod) AProperties->Add(prop->Name);
}

void TcxStorage::GetChildren(TStrings* AChildren) {
  auto* parent = dynamic_cast<IcxStoredParent*>(FStoredObject);
  if (parent) parent->GetChildren(AChildren);
  // Without this mode the children are just those that IcxStoredParent supplied.
  if (!GetStorageModes().Contains(smSavePublishedClassProperties)) return;
  // Items are named by position, so three items become 0, 1 and 2 and are matched by index on
  // restoring. A collection that is also an IcxStoredParent has already listed its own children
  // and is not walked again.
  if (auto* collection = dynamic_cast<TCollection*>(FStoredObject); collection && !parent)
    for (Integer i = 0; i < collection->Count(); ++i) AChildren->AddObject(IntToStr(i), collection->Items(i));
  for (const TPropInfo* prop : GetPropList(FStoredObject->ClassType())) {
    if (prop->Kind != tkClass) continue;
    TObject* value = GetObjectProp(FStoredObject, prop);
    if (value && TestClassProperty(prop->Name, value)) AChildren->AddObject(prop->Name, value);
  }
}

// The parent interface is asked first; if it gives nothing, a collection adds an item and ignores
// both names. A null result makes ReadObject skip the stored child.
TObject* TcxStorage::CreateChild(const String& AObjectName, const String& AClassName) {
  TObject* child = nullptr;
  if (auto* parent = dynamic_cast<IcxStoredParent*>(FStoredObject))
    child = parent->CreateChild(AObjectName, AClassName);
  if (!child)
    if (auto* collection = dynamic_cast<TCollection*>(FStoredObject)) child = collection->Add();
  return child;
}

// An IcxStoredParent decides alone what deletion means. For an object that is neither a parent nor
// a collection nothing is freed.
void TcxStorage::DeleteChild(const String& AObjectName, TObject* AObject) {
  if (auto* parent = dynamic_cast<IcxStoredParent*>(FStoredObject))
    parent->DeleteChild(AObjectName, AObject);
  else if (dynamic_cast<TCollection*>(FStoredObject))
    delete AObject;
}

// Blank names are filled by GetObjectName, the same source FullName uses for a blank name when
// writing, so stored and existing children can match.
void TcxStorage::CreateChildrenNames(TStrings* AChildren) {
  for (Integer i = 0; i < AChildren->Count(); ++i)
    if (AChildren->Strings(i).empty()) AChildren->SetStrings(i, GetObjectName(AChildren->Objects(i)));
}

TcxStorageModes TcxStorage::GetStorageModes() { return FOnGetStorageModes ? FOnGetStorageModes() : FModes; }

bool TcxStorage::GetUseInterfaceOnly() { return FOnGetUseInterfaceOnly ? FOnGetUseInterfaceOnly() : FUseInterfaceOnly; }

TComponent* TcxStorage::GetComponentByName(const String& AName) {
  return FOnGetComponentByName ? FOnGetComponentByName(AName) : nullptr;
}

bool TcxStorage::TestClassProperty(const String& AName, TObject* AObject) {
  return FOnTestClassProperty ? FOnTestClassProperty(AName, AObject) : true;
}

Variant TcxStorage::BooleanToText(const Variant& AValue) {
  if (VarType(AValue) != varBoolean) return AValue;
  return Variant(String(AValue.AsBoolean() ? u"True" : u"False"));
}

// AHandled false sends GetPropertyValue on to IcxStoredObject, while a null with AHandled true
// means that there is nothing to store.
Variant TcxStorage::GetPublishedValue(const TPropInfo* AProp, bool& AHandled) {
  AHandled = true;
  switch (AProp->Kind) {
    case tkInteger:
    // Characters are stored by ordinal, so the letter A becomes 65, and SetPublishedValue reads
    // the number back.
    case tkChar: return Variant(static_cast<Integer>(GetOrdProp(FStoredObject, AProp)));
    case tkEnumeration: return Variant(GetEnumProp(FStoredObject, AProp));
    case tkFloat: return Variant(static_cast<Double>(GetFloatProp(FStoredObject, AProp)));
    case tkString: return Variant(GetStrProp(FStoredObject, AProp));
    case tkSet: return Variant(GetSetProp(FStoredObject, AProp, true));
    case tkInt64: return Variant(static_cast<int64_t>(GetInt64Prop(FStoredObject, AProp)));
    case tkVariant:
      if (AProp->GetVar) return AProp->GetVar(FStoredObject);
      break;
    case tkClass:
      if (FSaveComponentPropertiesByName) {
        // A reference is stored as the component's name, not as its content; a nil reference gives
        // null and is not written.
        if (auto* component = dynamic_cast<TComponent*>(GetObjectProp(FStoredObject, AProp)))
          return Variant(component->Name());
        return Variant::Null();
      }
      break;
    default: break;
  }
  AHandled = false;
  return Variant::Null();
}

// The result tells whether the value was dealt with; false lets SetPropertyValue offer it to
// IcxStoredObject.
bool TcxStorage::SetPublishedValue(const TPropInfo* AProp, const Variant& AValue) {
  switch (AProp->Kind) {
    case tkInteger:
    case tkChar: SetOrdProp(FStoredObject, AProp, AValue.AsInteger()); return true;
    case tkEnumeration:
      // Text is taken as the name of an enumeration value, anything else as its ordinal.
      if (VarIsStr(AValue))
        SetEnumProp(FStoredObject, AProp, VarToStr(AValue));
      else
        SetOrdProp(FStoredObject, AProp, AValue.AsInteger());
      return true;
    case tkFloat: SetFloatProp(FStoredObject, AProp, AValue.AsDouble()); return true;
    case tkString: SetStrProp(FStoredObject, AProp, VarToStr(AValue)); return true;
    case tkSet: SetSetProp(FStoredObject, AProp, VarToStr(AValue)); return true;
    case tkInt64: SetInt64Prop(FStoredObject, AProp, AValue.AsInt64()); return true;
    case tkVariant:
      if (!AProp->SetVar) return false;
      AProp->SetVar(FStoredObject, AValue);
      return true;
    case tkClass:
      if (FSaveComponentPropertiesByName && VarIsStr(AValue) && AProp->PropClass &&
          AProp->PropClass()->InheritsFrom(TComponent::StaticClass())) {
        // An unknown name leaves the reference unchanged but still counts as handled.
        if (TComponent* component = GetComponentByName(VarToStr(AValue)))
          SetObjectProp(FStoredObject, AProp, component);
        return true;
      }
      return false;
    default: return false;
  }
}

Variant TcxStorage::GetPropertyValue(const String& AName) {
  Variant value = Variant::Null();
  bool handled = false;
  if (!GetUseInterfaceOnly())
    if (const TPropInfo* prop = GetPropInfo(FStoredObject, AName)) value = GetPublishedValue(prop, handled);
  // Reached with handled false when published properties are switched off, the name is not
  // published, or its kind has no case.
  if (!handled)
    if (auto* stored = dynamic_cast<IcxStoredObject*>(FStoredObject)) stored->GetPropertyValue(AName, value);
  return BooleanToText(value);
}

void TcxStorage::SetPropertyValue(const String& AName, const Variant& AValue) {
  if (!GetUseInterfaceOnly())
    if (const TPropInfo* prop = GetPropInfo(FStoredObject, AName)) {
      try {
        if (SetPublishedValue(prop, AValue)) return;
      } catch (const EVariantError&) {
        return;  // a stored value of the wrong kind leaves the property as it is
      } catch (const EPropertyConvertError&) {
        // Returning here also keeps the rejected value from being offered to IcxStoredObject.
        return;
      }
    }
  if (auto* stored = dynamic_cast<IcxStoredObject*>(FStoredObject)) stored->SetPropertyValue(AName, AValue);
}

// With name prefix Main, a root called Grid becomes Main.Grid, and its child 0 becomes
// Main.Grid/0. SetUpChildStorage does not hand FNamePrefix on, since the parent's path already
// contains it.
String TcxStorage::FullName(const String& AObjectName) {
  String name = AObjectName.empty() ? GetObjectName() : AObjectName;
  if (!FNamePrefix.empty()) name = FNamePrefix + u"." + name;
  return FObjectNamePrefix + name;
}

// Must run before the child's WriteObject or ReadObject, which use FStoredObject at once.
void TcxStorage::SetUpChildStorage(TcxStorage& AChild, const String& AFullName, TObject* AObject) {
  AChild.FObjectNamePrefix = AFullName + u"/";
  AChild.FStoredObject = AObject;
  AChild.FOnTestClassProperty = FOnTestClassProperty;
  AChild.FOnGetComponentByName = FOnGetComponentByName;
  AChild.FModes = FModes;
  AChild.FSaveComponentPropertiesByName = FSaveComponentPropertiesByName;
}

// Children are written between their parent's BeginWriteObject and EndWriteObject, so the calls
// nest as the objects do.
void TcxStorage::WriteObject(TcxCustomWriter* AWriter, const String& AObjectName) {
  const String fullName = FullName(AObjectName);
  const String className = FStoredObject->ClassName();
  AWriter->BeginWriteObject(fullName, className);
  TStringList properties;
  GetProperties(&properties);
  for (Integer i = 0; i < properties.Count(); ++i) {
    const Variant value = GetPropertyValue(properties.Strings(i));
    // Skipped values leave no entry, so restoring does not reset such a property.
    if (VarIsEmpty(value) || VarIsNull(value)) continue;
    AWriter->WriteProperty(fullName, className, value, properties.Strings(i));
  }
  TStringList children;
  GetChildren(&children);
  for (Integer i = 0; i < children.Count(); ++i) {
    TcxStorage child(FStorageName, FStream);
    SetUpChildStorage(child, fullName, children.Objects(i));
    child.WriteObject(AWriter, children.Strings(i));
  }
  AWriter->EndWriteObject(fullName, className);
}

void TcxStorage::ReadObject(TcxCustomReader* AReader, const String& AObjectName) {
  const String fullName = FullName(AObjectName);
  const String className = FStoredObject->ClassName();
  TStringList properties;
  // The stored names drive the loop, not the object's own property list.
  AReader->ReadProperties(fullName, className, &properties);
  for (Integer i = 0; i < properties.Count(); ++i) {
    const String& name = properties.Strings(i);
    if (name.empty()) continue;
    const Variant value = AReader->ReadProperty(fullName, className, name);
    if (!VarIsNull(value)) SetPropertyValue(name, value);
  }

  TStringList storedClassNames, storedNames;
  AReader->ReadChildren(fullName, className, &storedClassNames, &storedNames);
  TStringList existing;
  GetChildren(&existing);
  // Must come before the matching below, which goes by name.
  CreateChildrenNames(&existing);
  const TcxStorageModes modes = GetStorageModes();
  for (Integer i = 0; i < storedNames.Count(); ++i) {
    const String& storedName = storedNames.Strings(i);
    // The class list may be shorter than the name list; a missing class is passed as an empty
    // string.
    const String storedClass = i < storedClassNames.Count() ? storedClassNames.Strings(i) : String();
    TObject* child = nullptr;
    String childName;
    for (Integer j = 0; j < existing.Count(); ++j)
      if (AnsiSameText(existing.Strings(j), storedName)) {
        // Object and name are copied before Delete drops the entry. Dropping it means that no
        // entry is matched twice and that what remains has no stored counterpart.
        child = existing.Objects(j);
        childName = existing.Strings(j);
        existing.Delete(j);
        break;
      }
    if (!child && modes.Contains(smChildrenCreating)) {
      child = CreateChild(storedName, storedClass);
      childName = storedName;
    }
    if (!child) continue;
    TcxStorage storage(FStorageName, FStream);
    SetUpChildStorage(storage, fullName, child);
    storage.ReadObject(AReader, childName);
  }
  // With a and b stored and b and c existing, b is restored, a is created if smChildrenCreating is
  // set, and c is left over for deletion here.
  if (modes.Contains(smChildrenDeleting))
    for (Integer j = 0; j < existing.Count(); ++j) DeleteChild(existing.Strings(j), existing.Objects(j));
}

namespace cxStorage {

// An empty key becomes a single backslash, the root.
String MakeAbsoluteKey(const String& AKey) {
  if (!AKey.empty() && AKey[0] == u'\\') return AKey;
  return u"\\" + AKey;
}

// Main.Grid/0 gives Main.Grid and 0. Empty parts are kept, so an empty name gives one empty part
// and a trailing slash adds one; the result has at least one element.
std::vector<String> SplitObjectPath(const String& AFullName) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = AFullName.find(u'/', start);
    parts.push_back(AFullName.substr(start, slash == String::npos ? String::npos : slash - start));
    if (slash == String::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace cxStorage
