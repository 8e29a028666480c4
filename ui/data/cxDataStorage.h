#pragma once
// Value types (how one kind of value lives in a record buffer) with their
// registry, and the record storage: records as byte buffers laid out by value
// definitions, internal scratch records, record IDs and the record stream.
//
// Slots that hold something on the heap (strings, wide-string blocks,
// variants, objects) are 4 bytes wide and hold a handle: an index into a
// process-wide table of that kind, 0 for none. A handle is released when the
// value is released (ReleaseData, ReleaseText, a Null write, a freed or
// reshaped buffer) and may then be handed out again.

#include <functional>
#include <memory>
#include <vector>

#include "core/Events.h"
#include "core/Object.h"
#include "core/Variants.h"

class TStream;
class TzqStream;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// Value types are never created by their users: each kind is one shared
// instance reached through its Class(), and callers hold that reference.
// Stream operations take the stream and whether it is a Unicode stream.
class TcxValueType : public TObject {
  QV_CLASS(TcxValueType, TObject)
 public:
  static TcxValueTypeClass Class();
  virtual Integer CompareData(void* P1, void* P2) const;
  virtual void ReleaseData(void* AData) const;
  virtual void ReleaseText(void* ATextSlot) const;
  virtual Integer GetValueSize() const;
  virtual Variant LoadValue(void* AData) const;
  virtual String LoadDisplayText(void* AData) const;
  virtual String LoadStoredText(void* ATextSlot) const;
  virtual void ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const;
  virtual void ReadText(void* ATextSlot, TStream* AStream, Boolean AIsUnicode) const;
  virtual void StoreValue(void* AData, const Variant& AValue) const;
  virtual void StoreText(void* ATextSlot, const String& AText) const;
  virtual void WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const;
  virtual void WriteText(void* ATextSlot, TStream* AStream, Boolean AIsUnicode) const;
  // The same on a stream that knows whether it is a Unicode stream.
  void ReadValue(void* AData, TzqStream* AStream) const;
  void ReadText(void* ATextSlot, TzqStream* AStream) const;
  void WriteValue(void* AData, TzqStream* AStream) const;
  void WriteText(void* ATextSlot, TzqStream* AStream) const;
  // The class name without a leading "Tcx" and its first "ValueType".
  virtual String Caption() const;
  virtual Integer CompareValues(void* P1, void* P2) const;
  virtual Variant GetValue(void* P) const;
  virtual Word GetVarType() const;
  // Converts Value to GetVarType(); False (Value unchanged) when it cannot.
  Boolean IsValueValid(Variant& Value) const;
  virtual Boolean IsString() const;
  virtual void PrepareValueBuffer(void*& P) const;

 protected:
  TcxValueType() = default;
};

#define QV_VALUE_TYPE(Name, Parent)   \
  class Name : public Parent {        \
    QV_CLASS(Name, Parent)            \
   public:                            \
    static TcxValueTypeClass Class(); \
                                      \
   protected:                         \
    Name() = default;                 \
                                      \
   public:

QV_VALUE_TYPE(TcxStringValueType, TcxValueType)
void ReleaseData(void* AData) const override;
Integer GetValueSize() const override;
Variant LoadValue(void* AData) const override;
void ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
void StoreValue(void* AData, const Variant& AValue) const override;
void WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
Integer CompareValues(void* P1, void* P2) const override;
Variant GetValue(void* P) const override;
Word GetVarType() const override;
Boolean IsString() const override;
void PrepareValueBuffer(void*& P) const override;
}
;

QV_VALUE_TYPE(TcxWideStringValueType, TcxStringValueType)
void ReleaseData(void* AData) const override;
Variant LoadValue(void* AData) const override;
void ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
void StoreValue(void* AData, const Variant& AValue) const override;
void WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
Variant GetValue(void* P) const override;
Word GetVarType() const override;
void PrepareValueBuffer(void*& P) const override;
}
;

// The kinds whose value lies in the record slot itself share these
// overrides; a kind names what else it overrides.
#define QV_FIXED_VALUE_TYPE(Name, ...)                                \
  QV_VALUE_TYPE(Name, TcxValueType)                                   \
  Integer GetValueSize() const override;                              \
  Variant LoadValue(void* AData) const override;                      \
  void StoreValue(void* AData, const Variant& AValue) const override; \
  Integer CompareValues(void* P1, void* P2) const override;           \
  Word GetVarType() const override;                                   \
  __VA_ARGS__                                                         \
  }                                                                   \
  ;
// Streamed in their own binary form, not as a typed variant.
#define QV_STREAMED_VALUE                                                           \
  void ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override; \
  void WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
#define QV_DISPLAY_TEXT String LoadDisplayText(void* AData) const override;

QV_FIXED_VALUE_TYPE(TcxSmallintValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxIntegerValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxWordValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxBooleanValueType, QV_STREAMED_VALUE QV_DISPLAY_TEXT)
QV_FIXED_VALUE_TYPE(TcxFloatValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxCurrencyValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxDateTimeValueType, QV_STREAMED_VALUE QV_DISPLAY_TEXT)
QV_FIXED_VALUE_TYPE(TcxLargeIntValueType, QV_STREAMED_VALUE)
QV_FIXED_VALUE_TYPE(TcxFMTBcdValueType, QV_DISPLAY_TEXT)
QV_FIXED_VALUE_TYPE(TcxSQLTimeStampValueType)

#undef QV_DISPLAY_TEXT
#undef QV_STREAMED_VALUE
#undef QV_FIXED_VALUE_TYPE

QV_VALUE_TYPE(TcxVariantValueType, TcxValueType)
void ReleaseData(void* AData) const override;
Integer GetValueSize() const override;
Variant LoadValue(void* AData) const override;
void StoreValue(void* AData, const Variant& AValue) const override;
Integer CompareValues(void* P1, void* P2) const override;
Variant GetValue(void* P) const override;
void PrepareValueBuffer(void*& P) const override;
}
;

// Holds an object handle (cxDataStorage::AddObjectHandle); the storage owns
// the object and frees it when the value is released.
QV_VALUE_TYPE(TcxObjectValueType, TcxIntegerValueType)
void ReleaseData(void* AData) const override;
void ReadValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
void WriteValue(void* AData, TStream* AStream, Boolean AIsUnicode) const override;
}
;

#undef QV_VALUE_TYPE

class TcxValueTypeClassList : public TObject {
  QV_CLASS(TcxValueTypeClassList, TObject)
 public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxValueTypeClass GetItem(Integer Index) const;
  void RegisterItem(TcxValueTypeClass AValueTypeClass);
  void UnregisterItem(TcxValueTypeClass AValueTypeClass);
  // Exact, case-sensitive caption; nil when none.
  TcxValueTypeClass ItemByCaption(const String& ACaption) const;

 private:
  std::vector<TcxValueTypeClass> FItems;
};

namespace cxDataStorage {
// The process-wide registry, created on first use with the fourteen kinds.
TcxValueTypeClassList* GetValueTypeRegistry();
// Enters the unit in the runtime's unit order: its start-up builds the
// registry, its shut-down unregisters the kinds and frees it.
void RegisterUnit();
// Object values: the storage takes AObject over; nil gives 0.
Integer AddObjectHandle(TObject* AObject);
// Nil for 0 or a released handle.
TObject* GetObjectByHandle(Integer AHandle);
}  // namespace cxDataStorage

class TcxDataStorage;
class TcxValueDefs;

class TcxValueDef : public TObject {
  QV_CLASS(TcxValueDef, TObject)
 public:
  TcxValueDef(TcxValueDefs* AValueDefs, TcxValueTypeClass AValueTypeClass);
  // Leaves its list; the buffers are reshaped.
  ~TcxValueDef() override;
  virtual void Assign(TcxValueDef* ASource);

  TcxValueDefs* ValueDefs() const { return FValueDefs; }
  TcxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  void SetValueTypeClass(TcxValueTypeClass AValue);
  TObject* LinkObject() const { return GetLinkObject(); }
  void SetLinkObject(TObject* AValue) { DoSetLinkObject(AValue); }
  Boolean Stored() const { return GetStored(); }
  void SetStored(Boolean AValue);
  Boolean TextStored() const { return FTextStored && Stored(); }
  void SetTextStored(Boolean AValue);
  Boolean StreamStored() const { return FStreamStored; }
  void SetStreamStored(Boolean AValue) { FStreamStored = AValue; }
  Boolean IsNeedConversion() const;
  Integer DataSize() const { return FDataSize; }
  Integer Offset() const { return FOffset; }
  Integer BufferSize() const { return FBufferSize; }
  // Null sorts first; otherwise the value type's CompareValues on prepared pointers.
  Integer CompareValues(Boolean AIsNull1, Boolean AIsNull2, void* P1, void* P2) const;

 protected:
  virtual TObject* GetLinkObject() const { return FLinkObject; }
  virtual Boolean GetStored() const;
  virtual void DoSetLinkObject(TObject* AValue) { FLinkObject = AValue; }
  void Changed(Boolean AResyncNeeded);

 private:
  friend class TcxValueDefs;
  friend class TcxDataStorage;
  TcxValueDefs* FValueDefs;
  TcxValueTypeClass FValueTypeClass;
  TObject* FLinkObject = nullptr;
  Boolean FStored = true;
  Boolean FTextStored = false;
  Boolean FStreamStored = true;
  Integer FDataSize = 0;
  Integer FOffset = 0;
  Integer FBufferSize = 0;
};

class TcxValueDefs : public TObject {
  QV_CLASS(TcxValueDefs, TObject)
 public:
  explicit TcxValueDefs(TcxDataStorage* ADataStorage);
  ~TcxValueDefs() override;
  TcxValueDef* Add(TcxValueTypeClass AValueTypeClass, Boolean AStored, Boolean ATextStored, TObject* ALinkObject);
  void Clear();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer StoredCount() const;
  Integer RecordSize() const { return FRecordSize; }
  // For the main list while streaming: the streaming order.
  TcxValueDef* GetItem(Integer Index) const;
  TcxDataStorage* DataStorage() const { return FDataStorage; }

 protected:
  virtual void ItemChanged(TcxValueDef* AValueDef, Boolean AResyncNeeded);
  virtual TcxValueDef* CreateValueDef(TcxValueTypeClass AValueTypeClass);
  virtual void AssignOffsets(Integer AStartOffset);
  TcxValueDef* Items(Integer Index) const;
  std::vector<TcxValueDef*> FItems;

 private:
  friend class TcxValueDef;
  friend class TcxDataStorage;
  void Remove(TcxValueDef* AValueDef);
  TcxDataStorage* FDataStorage;
  Integer FRecordSize = 0;
  Boolean FClearing = false;
};

// The twin of a main definition for internal records: always stored, linked
// to its main definition, sharing its link object.
class TcxInternalValueDef : public TcxValueDef {
  QV_CLASS(TcxInternalValueDef, TcxValueDef)
 public:
  using TcxValueDef::TcxValueDef;
  TcxValueDef* GetValueDef() const { return FValueDef; }

 protected:
  TObject* GetLinkObject() const override;
  Boolean GetStored() const override { return true; }
  void DoSetLinkObject(TObject* AValue) override;

 private:
  TcxValueDef* FValueDef = nullptr;
};

class TcxInternalValueDefs : public TcxValueDefs {
  QV_CLASS(TcxInternalValueDefs, TcxValueDefs)
 public:
  using TcxValueDefs::TcxValueDefs;
  // The twin of a main definition, searched from the end.
  TcxInternalValueDef* FindByLinkObject(TcxValueDef* ALinkObject) const;
  void RemoveByLinkObject(TcxValueDef* ALinkObject);

 protected:
  TcxValueDef* CreateValueDef(TcxValueTypeClass AValueTypeClass) override;
};

// Where ReadRecord takes values from.
class TcxValueDefReader : public TObject {
  QV_CLASS(TcxValueDefReader, TObject)
 public:
  TcxValueDefReader() = default;
  virtual String GetDisplayText(TcxValueDef* AValueDef);
  virtual Variant GetValue(TcxValueDef* AValueDef);
  virtual Boolean IsInternal(TcxValueDef* AValueDef);
};

using TcxValueDefSetProc = TClosure<void(TcxValueDef* AValueDef, Integer AFromRecordIndex, Integer AToRecordIndex,
                                         TcxValueDefReader* AValueDefReader)>;
// Sorts value definitions while streaming.
using TcxValueDefCompare = Integer (*)(void* AValueDef1, void* AValueDef2);

class TcxDataStorage : public TObject {
  QV_CLASS(TcxDataStorage, TObject)
 public:
  TcxDataStorage();
  ~TcxDataStorage() override;

  TcxValueDefs* ValueDefs() const { return FValueDefs.get(); }
  TcxInternalValueDefs* InternalValueDefs() const { return FInternalValueDefs.get(); }

  Integer AppendRecord();
  void InsertRecord(Integer ARecordIndex);
  // A negative index frees that internal record and keeps its entry.
  void DeleteRecord(Integer ARecordIndex);
  // -1, -2, ...: the first internal entry not in use.
  Integer AddInternalRecord();
  Integer RecordCount() const { return static_cast<Integer>(FRecords.size()); }
  void SetRecordCount(Integer AValue);
  Integer InternalRecordCount() const { return static_cast<Integer>(FInternalRecords.size()); }
  void Clear(Boolean AWithoutInternal);
  void ClearInternalRecords();
  void ClearRecords(Boolean AClearList);

  Byte* GetRecordBuffer(Integer AIndex) const;
  void SetRecordBuffer(Integer AIndex, Byte* AValue);
  Integer GetRecordID(Integer ARecordIndex);
  void SetRecordID(Integer ARecordIndex, Integer AID);

  Boolean StoredValuesOnly() const { return FStoredValuesOnly; }
  void SetStoredValuesOnly(Boolean AValue);
  Boolean UseRecordID() const { return FUseRecordID; }
  void SetUseRecordID(Boolean AValue);
  // 1, or 5 with record IDs.
  Integer RecordOffset() const { return FUseRecordID ? 5 : 1; }

  Variant GetValue(Integer ARecordIndex, TcxValueDef* AValueDef);
  void SetValue(Integer ARecordIndex, TcxValueDef* AValueDef, const Variant& Value);
  String GetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef);
  void SetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef, const String& Value);
  Integer CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxValueDef* AValueDef);
  // True when null; otherwise P is the prepared pointer of the value.
  Boolean GetCompareInfo(Integer ARecordIndex, TcxValueDef* AValueDef, void*& P);
  void ReadRecord(Integer ARecordIndex, TcxValueDefReader* AValueDefReader);
  void ReadRecordFrom(Integer AFromRecordIndex, Integer AToRecordIndex, TcxValueDefReader* AValueDefReader,
                      const TcxValueDefSetProc& ASetProc);
  void BeginLoad() {}
  void EndLoad() {}
  void BeginStreaming(TcxValueDefCompare ACompare);
  void EndStreaming();
  Boolean Streaming() const { return FStreaming; }
  // One ordinary record in the record-stream format ("ZQUFMT" marker first).
  void WriteData(Integer ARecordIndex, TStream* AStream);
  // Bad input raises EReadError "Stream read error"; the record keeps what
  // was read so far.
  void ReadData(Integer ARecordIndex, TStream* AStream);

  TNotifyEvent OnClearInternalRecords;

 protected:
  virtual void LayOutValueDefs(TcxValueDefs* AValueDefs);
  virtual void ValueDefChanged(TcxValueDef* AValueDef, Boolean AResyncNeeded);
  virtual TcxValueDefs* ValueDefsForRecord(Integer ARecordIndex) const;

 private:
  friend class TcxValueDefs;
  friend class TcxValueDef;
  std::vector<Byte*>& BuffersOf(TcxValueDefs* AValueDefs);
  Byte*& BufferSlot(Integer ARecordIndex);
  Byte* AllocBuffer(Integer ARecordIndex);
  void FreeBuffer(TcxValueDefs* AValueDefs, Byte*& ABuffer);
  TcxValueDef* DefForRecord(Integer ARecordIndex, TcxValueDef* AValueDef) const;
  void InsertValueDef(TcxValueDefs* AValueDefs, TcxValueDef* AValueDef);
  void RemoveValueDef(TcxValueDefs* AValueDefs, TcxValueDef* AValueDef);
  void AssignRecordIDs();
  void CheckRecordIndex(Integer ARecordIndex) const;
  // Runs AChange, which lays the column (and with AWithTwin its twin) out
  // anew, and fits every buffer of its list to the new layout.
  void ReshapeColumn(TcxValueDef* AValueDef, Boolean AWithTwin, const std::function<void()>& AChange);

  std::unique_ptr<TcxValueDefs> FValueDefs;
  std::unique_ptr<TcxInternalValueDefs> FInternalValueDefs;
  std::vector<Byte*> FRecords;
  std::vector<Byte*> FInternalRecords;
  Integer FRecordIDCounter = 1;
  Boolean FUseRecordID = false;
  Boolean FStoredValuesOnly = false;
  Boolean FStreaming = false;
  std::vector<TcxValueDef*> FStreamingOrder;
};
