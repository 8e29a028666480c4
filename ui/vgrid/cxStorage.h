#pragma once
// Property storage: the state of an object tree written to and read back
// from the settings store, an INI file or a stream. A TcxStorage walks the
// tree: each object gives named property values (its published properties,
// or what it says through IcxStoredObject) and then its children (through
// IcxStoredParent) under path names "Root/Child/Grandchild". Restoring reads
// the same back, matches stored children to existing ones by name, and
// creates or deletes children when its modes ask for it. One reader and one
// writer class per medium does the input and output.
//
// Formats, by medium:
// - Registry: each object is a key named by the last part of its full name,
//   under its parent's key (the storage key for the root); its subkey
//   "[ClassName]" holds the value "ClassName"; integers are DWORD values,
//   floats, currencies and dates 8-byte binary values, strings quoted.
// - INI: a section "full name: class name" per object, with a "=" marker
//   line; integers as decimal text, floats and dates in the locale's form,
//   strings quoted and escaped ("\\", "\n", "\t"); section "Main" holds
//   "Version" = 2.
// - Stream: one object record (name, class name, properties, children) as
//   component-stream items; a property is its name, a type tag and a value.

#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/Sets.h"
#include "core/Variants.h"

class TStream;
class TStrings;
class TComponent;
class TReader;
class TWriter;
class TRegistry;
class TMemIniFile;
struct TPropInfo;

enum TcxStorageMode { smChildrenCreating, smChildrenDeleting, smSavePublishedClassProperties };
using TcxStorageModes = TSet<TcxStorageMode>;

using TcxGetStorageModesEvent = TClosure<TcxStorageModes()>;
using TcxGetComponentByNameEvent = TClosure<TComponent*(const String& AName)>;
using TcxTestClassPropertyEvent = TClosure<bool(const String& AName, TObject* AObject)>;
using TcxGetUseInterfaceOnlyEvent = TClosure<bool()>;

// An object that names itself and its stored values.
class IcxStoredObject {
 public:
  virtual ~IcxStoredObject() = default;
  virtual String GetObjectName() = 0;
  // Adds property names; False lets the storage add the published properties too.
  virtual bool GetProperties(TStrings* AProperties) = 0;
  virtual void GetPropertyValue(const String& AName, Variant& AValue) = 0;
  virtual void SetPropertyValue(const String& AName, const Variant& AValue) = 0;
};

// An object whose children are stored with it.
class IcxStoredParent {
 public:
  virtual ~IcxStoredParent() = default;
  virtual TObject* CreateChild(const String& AObjectName, const String& AClassName) = 0;
  virtual void DeleteChild(const String& AObjectName, TObject* AObject) = 0;
  // Adds each child's name (may be empty) with the child as the line's object.
  virtual void GetChildren(TStrings* AChildren) = 0;
};

// ---- Readers ----

class TcxCustomReader : public TObject {
  QV_CLASS(TcxCustomReader, TObject)
 public:
  explicit TcxCustomReader(const String& AStorageName) : FStorageName(AStorageName) {}
  TcxCustomReader(const String& AStorageName, TStream* AStream);
  ~TcxCustomReader() override = default;

  virtual bool IsReadable();
  virtual void AttachStream(TStream* AStream) { FStorageStream = AStream; }
  virtual void StartReading() {}
  virtual void FinishReading() {}
  virtual void ReadProperties(const String& AObjectFullName, const String& AClassName, TStrings* AProperties) {}
  virtual Variant ReadProperty(const String& AObjectFullName, const String& AClassName, const String& APropertyName);
  virtual void ReadChildren(const String& AObjectFullName, const String& AClassName, TStrings* AChildrenClassNames,
                            TStrings* AChildrenNames) {}

  void SetStream(TStream* AStream);
  Integer StorageVersion() const { return FStorageVersion; }
  const String& StorageName() const { return FStorageName; }
  TStream* StorageStream() const { return FStorageStream; }

 protected:
  Integer FStorageVersion = 0;
  String FStorageName;
  TStream* FStorageStream = nullptr;
};

class TcxRegistryReader : public TcxCustomReader {
  QV_CLASS(TcxRegistryReader, TcxCustomReader)
 public:
  explicit TcxRegistryReader(const String& AStorageName, TStream* AStream = nullptr);
  ~TcxRegistryReader() override;
  bool IsReadable() override { return true; }
  void ReadProperties(const String& AObjectFullName, const String& AClassName, TStrings* AProperties) override;
  Variant ReadProperty(const String& AObjectFullName, const String& AClassName, const String& APropertyName) override;
  void ReadChildren(const String& AObjectFullName, const String& AClassName, TStrings* AChildrenClassNames,
                    TStrings* AChildrenNames) override;

 private:
  bool OpenObjectKey(const String& AObjectFullName);
  std::unique_ptr<TRegistry> FRegistry;
};

class TcxIniFileReader : public TcxCustomReader {
  QV_CLASS(TcxIniFileReader, TcxCustomReader)
 public:
  explicit TcxIniFileReader(const String& AStorageName, TStream* AStream = nullptr);
  ~TcxIniFileReader() override;
  bool IsReadable() override;
  void StartReading() override;
  void ReadProperties(const String& AObjectFullName, const String& AClassName, TStrings* AProperties) override;
  Variant ReadProperty(const String& AObjectFullName, const String& AClassName, const String& APropertyName) override;
  void ReadChildren(const String& AObjectFullName, const String& AClassName, TStrings* AChildrenClassNames,
                    TStrings* AChildrenNames) override;

 private:
  void CheckNameLists();
  std::unique_ptr<TMemIniFile> FIniFile;
  bool FNameListsParsed = false;
  std::vector<String> FPathList, FObjectNameList, FClassNameList;
};

class TcxStreamObjectData;

class TcxStreamReader : public TcxCustomReader {
  QV_CLASS(TcxStreamReader, TcxCustomReader)
 public:
  TcxStreamReader(const String& AStorageName, TStream* AStream);
  ~TcxStreamReader() override;
  bool IsReadable() override;
  void StartReading() override;
  void FinishReading() override;
  void ReadProperties(const String& AObjectFullName, const String& AClassName, TStrings* AProperties) override;
  Variant ReadProperty(const String& AObjectFullName, const String& AClassName, const String& APropertyName) override;
  void ReadChildren(const String& AObjectFullName, const String& AClassName, TStrings* AChildrenClassNames,
                    TStrings* AChildrenNames) override;

 private:
  TcxStreamObjectData* FindObject(const String& AObjectFullName);
  TcxStreamObjectData* FCurrentObject = nullptr;
  String FCurrentObjectFullName;
  std::unique_ptr<TcxStreamObjectData> FRootObject;
  std::unique_ptr<TReader> FReader;
};

// ---- Writers ----

class TcxCustomWriter : public TObject {
  QV_CLASS(TcxCustomWriter, TObject)
 public:
  TcxCustomWriter(const String& AStorageName, bool AReCreate) : FReCreate(AReCreate), FStorageName(AStorageName) {}
  TcxCustomWriter(const String& AStorageName, bool AReCreate, TStream* AStream);
  ~TcxCustomWriter() override = default;

  virtual bool IsWritable();
  virtual void AttachStream(TStream* AStream) { FStorageStream = AStream; }
  virtual void StartWriting() {}
  virtual void FinishWriting() {}
  virtual void BeginWriteObject(const String& AObjectFullName, const String& AClassName) {}
  virtual void EndWriteObject(const String& AObjectFullName, const String& AClassName) {}
  virtual void WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                             const String& APropertyName) {}

  void SetStream(TStream* AStream);
  const String& StorageName() const { return FStorageName; }

 protected:
  bool FReCreate;
  String FStorageName;
  TStream* FStorageStream = nullptr;
};

class TcxRegistryWriter : public TcxCustomWriter {
  QV_CLASS(TcxRegistryWriter, TcxCustomWriter)
 public:
  // With AReCreate, the storage key is deleted first.
  TcxRegistryWriter(const String& AStorageName, bool AReCreate, TStream* AStream = nullptr);
  ~TcxRegistryWriter() override;
  bool IsWritable() override { return true; }
  void FinishWriting() override;
  void BeginWriteObject(const String& AObjectFullName, const String& AClassName) override;
  void EndWriteObject(const String& AObjectFullName, const String& AClassName) override;
  void WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                     const String& APropertyName) override;

 private:
  void OpenRootKey();
  void OpenCurrentKey(const String& AObjectFullName);
  std::unique_ptr<TRegistry> FRegistry;
  bool FRootKeyCreated = false;
  bool FRootKeyOpened = false;
  // Absolute key paths of the objects being written, the innermost last.
  std::vector<String> FKeyStack;
};

class TcxIniFileWriter : public TcxCustomWriter {
  QV_CLASS(TcxIniFileWriter, TcxCustomWriter)
 public:
  TcxIniFileWriter(const String& AStorageName, bool AReCreate, TStream* AStream = nullptr);
  ~TcxIniFileWriter() override;
  bool IsWritable() override { return true; }
  void StartWriting() override;
  void FinishWriting() override;
  void BeginWriteObject(const String& AObjectFullName, const String& AClassName) override;
  void WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                     const String& APropertyName) override;

 private:
  std::unique_ptr<TMemIniFile> FIniFile;
};

class TcxStreamWriter : public TcxCustomWriter {
  QV_CLASS(TcxStreamWriter, TcxCustomWriter)
 public:
  TcxStreamWriter(const String& AStorageName, bool AReCreate, TStream* AStream);
  ~TcxStreamWriter() override;
  void FinishWriting() override;
  void BeginWriteObject(const String& AObjectFullName, const String& AClassName) override;
  void WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                     const String& APropertyName) override;

 private:
  TcxStreamObjectData* FCurrentObject = nullptr;
  std::unique_ptr<TcxStreamObjectData> FRootObject;
  std::unique_ptr<TWriter> FWriter;
};

// ---- The stream's records ----

class TcxStreamPropertyData : public TObject {
  QV_CLASS(TcxStreamPropertyData, TObject)
 public:
  TcxStreamPropertyData() = default;
  TcxStreamPropertyData(const String& AName, const Variant& AValue) : FName(AName), FValue(AValue) {}
  // Raises the reader's error for a malformed record.
  void Read(TReader* AReader);
  // False (nothing written) for a value of a type the tag table has no tag for.
  bool Write(TWriter* AWriter);
  // Whether Write can write the value.
  static bool IsWritableValue(const Variant& AValue);
  const String& Name() const { return FName; }
  const Variant& Value() const { return FValue; }

 private:
  String FName;
  Variant FValue;
};

class TcxStreamObjectData : public TObject {
  QV_CLASS(TcxStreamObjectData, TObject)
 public:
  TcxStreamObjectData() = default;
  TcxStreamObjectData(const String& AName, const String& AClassName) : FClassName(AClassName), FName(AName) {}
  ~TcxStreamObjectData() override;
  TcxStreamObjectData* AddChild(const String& AName, const String& AClassName);
  void AddProperty(const String& AName, const Variant& AValue);
  Integer ChildCount() const { return Integer(FChildren.size()); }
  Integer PropertyCount() const { return Integer(FProperties.size()); }
  TcxStreamObjectData* GetChildren(Integer Index) const { return FChildren[size_t(Index)].get(); }
  TcxStreamPropertyData* GetProperties(Integer Index) const { return FProperties[size_t(Index)].get(); }
  // The first child with exactly that name, nil when none.
  TcxStreamObjectData* FindChild(const String& AName) const;
  void Read(TReader* AReader, Integer ADepth = 0);
  void Write(TWriter* AWriter);
  const String& Name() const { return FName; }
  const String& ObjectClassName() const { return FClassName; }

 private:
  String FClassName;
  std::vector<std::unique_ptr<TcxStreamObjectData>> FChildren;
  String FName;
  std::vector<std::unique_ptr<TcxStreamPropertyData>> FProperties;
};

// Creates a reader or writer of one medium.
using TcxCustomReaderClass = std::unique_ptr<TcxCustomReader> (*)(const String& AStorageName, TStream* AStream);
using TcxCustomWriterClass = std::unique_ptr<TcxCustomWriter> (*)(const String& AStorageName, bool AReCreate,
                                                                  TStream* AStream);

// ---- The walk ----

class TcxStorage : public TObject {
  QV_CLASS(TcxStorage, TObject)
 public:
  TcxStorage(const String& AStorageName, TStream* AStream);
  explicit TcxStorage(const String& AStorageName) : TcxStorage(AStorageName, nullptr) {}
  explicit TcxStorage(TStream* AStream) : TcxStorage(String(), AStream) {}
  ~TcxStorage() override = default;

  void StoreTo(TObject* AObject, TcxCustomWriterClass AWriterClass);
  void StoreToIni(TObject* AObject);
  void StoreToRegistry(TObject* AObject);
  void StoreToStream(TObject* AObject);
  void StoreWithExistingWriter(TObject* AObject, TcxCustomWriter* AWriter);
  void RestoreFrom(TObject* AObject, TcxCustomReaderClass AReaderClass);
  void RestoreFromIni(TObject* AObject);
  void RestoreFromRegistry(TObject* AObject);
  void RestoreFromStream(TObject* AObject);
  void RestoreWithExistingReader(TObject* AObject, TcxCustomReader* AReader);

  // The stored object's name when AObject is nil.
  String GetObjectName(TObject* AObject = nullptr);
  void GetProperties(TStrings* AProperties);
  // Every published property but the events, ancestors' first, in declaration order.
  void GetPublishedProperties(TStrings* AProperties);
  void GetChildren(TStrings* AChildren);
  TObject* CreateChild(const String& AObjectName, const String& AClassName);
  void DeleteChild(const String& AObjectName, TObject* AObject);
  void CreateChildrenNames(TStrings* AChildren);
  Variant GetPropertyValue(const String& AName);
  void SetPropertyValue(const String& AName, const Variant& AValue);
  TcxStorageModes GetStorageModes();
  bool GetUseInterfaceOnly();
  TComponent* GetComponentByName(const String& AName);
  bool TestClassProperty(const String& AName, TObject* AObject);
  // A Boolean becomes "True" or "False"; anything else passes unchanged.
  static Variant BooleanToText(const Variant& AValue);

  const String& NamePrefix() const { return FNamePrefix; }
  void SetNamePrefix(const String& Value) { FNamePrefix = Value; }
  TcxStorageModes Modes() const { return FModes; }
  void SetModes(TcxStorageModes Value) { FModes = Value; }
  bool ReCreate() const { return FReCreate; }
  void SetReCreate(bool Value) { FReCreate = Value; }
  const String& StorageName() const { return FStorageName; }
  void SetStorageName(const String& Value) { FStorageName = Value; }
  TObject* StoredObject() const { return FStoredObject; }
  bool SaveComponentPropertiesByName() const { return FSaveComponentPropertiesByName; }
  void SetSaveComponentPropertiesByName(bool Value) { FSaveComponentPropertiesByName = Value; }
  bool UseInterfaceOnly() const { return FUseInterfaceOnly; }
  void SetUseInterfaceOnly(bool Value) { FUseInterfaceOnly = Value; }
  const TcxGetStorageModesEvent& OnGetStorageModes() const { return FOnGetStorageModes; }
  void SetOnGetStorageModes(const TcxGetStorageModesEvent& Value) { FOnGetStorageModes = Value; }
  const TcxGetComponentByNameEvent& OnGetComponentByName() const { return FOnGetComponentByName; }
  void SetOnGetComponentByName(const TcxGetComponentByNameEvent& Value) { FOnGetComponentByName = Value; }
  const TcxTestClassPropertyEvent& OnTestClassProperty() const { return FOnTestClassProperty; }
  void SetOnTestClassProperty(const TcxTestClassPropertyEvent& Value) { FOnTestClassProperty = Value; }
  const TcxGetUseInterfaceOnlyEvent& OnGetUseInterfaceOnly() const { return FOnGetUseInterfaceOnly; }
  void SetOnGetUseInterfaceOnly(const TcxGetUseInterfaceOnlyEvent& Value) { FOnGetUseInterfaceOnly = Value; }

 protected:
  void WriteObject(TcxCustomWriter* AWriter, const String& AObjectName);
  void ReadObject(TcxCustomReader* AReader, const String& AObjectName);

 private:
  String FullName(const String& AObjectName);
  // A storage for a child, set up as the walk passes settings on.
  void SetUpChildStorage(TcxStorage& AChild, const String& AFullName, TObject* AObject);
  Variant GetPublishedValue(const TPropInfo* AProp, bool& AHandled);
  bool SetPublishedValue(const TPropInfo* AProp, const Variant& AValue);

  String FNamePrefix;
  TcxStorageModes FModes;
  String FObjectNamePrefix;
  bool FReCreate = true;
  String FStorageName;
  TStream* FStream = nullptr;
  TObject* FStoredObject = nullptr;
  bool FSaveComponentPropertiesByName = false;
  bool FUseInterfaceOnly = false;
  TcxGetStorageModesEvent FOnGetStorageModes;
  TcxGetComponentByNameEvent FOnGetComponentByName;
  TcxTestClassPropertyEvent FOnTestClassProperty;
  TcxGetUseInterfaceOnlyEvent FOnGetUseInterfaceOnly;
};

namespace cxStorage {
// "\" put before a key path that lacks it.
String MakeAbsoluteKey(const String& AKey);
// The parts of a full object name, split at "/".
std::vector<String> SplitObjectPath(const String& AFullName);
// The reader and writer class of each medium.
std::unique_ptr<TcxCustomReader> CreateRegistryReader(const String& AStorageName, TStream* AStream);
std::unique_ptr<TcxCustomReader> CreateIniFileReader(const String& AStorageName, TStream* AStream);
std::unique_ptr<TcxCustomReader> CreateStreamReader(const String& AStorageName, TStream* AStream);
std::unique_ptr<TcxCustomWriter> CreateRegistryWriter(const String& AStorageName, bool AReCreate, TStream* AStream);
std::unique_ptr<TcxCustomWriter> CreateIniFileWriter(const String& AStorageName, bool AReCreate, TStream* AStream);
std::unique_ptr<TcxCustomWriter> CreateStreamWriter(const String& AStorageName, bool AReCreate, TStream* AStream);
}  // namespace cxStorage
