/*
 * Declares one controller class and the parts it owns: storage, fields, provider, row engine,
 * filter, summary, search and relations are held in unique_ptr, while the parts point back to it
 * by raw pointer, so a part must not outlive its controller. The provider fronts a custom data
 * source and keeps the edit state; the row engine holds a list of record indexes, and the group
 * tree names positions in that list. Three kinds of numbers travel through the interfaces and must
 * not be mixed: record indexes, positions in the record list and row indexes. Changes gather in
 * sets and lock counts, so Begin and End calls have to pair.
 */
#pragma once
// The data controller: items and their data fields, records reached through
// the controller's own storage or a custom data source, the row engine that
// filters, sorts and groups records into rows with focus, expansion and
// selection that survive rebuilds, editing, change notices to the view,
// incremental search and locate, summaries, the controller stream and
// master-detail relations.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Sets.h"
#include "core/Variants.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxFilter.h"
#include "ui/foundation/zqCore.h"

// These classes are used by pointer before their definitions appear. TBasicAction and TStream are
// not defined in this header, so code that calls their members needs their own headers as well.
class TBasicAction;
class TStream;
class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxCustomDataRelation;
class TcxCustomDataRelationList;
class TcxDataControllerGroups;
class TcxDataControllerSearch;
class TcxDataFilterCriteria;
class TcxDataFilterList;
class TcxDataSelection;
class TcxDataSummary;
class TcxDataSummaryItem;
class TcxDataSummaryItems;
class TcxSaveObject;

QV_EXCEPTION(EcxInvalidDataControllerOperation, EzqException)

// Record and item handles of a custom data source: opaque and pointer-wide.
using TcxDataRecordHandle = void*;
using TcxDataItemHandle = void*;
// The handle of no record: all bits set.
inline TcxDataRecordHandle cxNullRecordHandle() { return reinterpret_cast<void*>(~std::uintptr_t(0)); }

// The value of the editing indexes when nothing is edited.
constexpr Integer cxNullEditingRecordIndex = -2147483647;

// dcTotal is also the default Kind of TcxDataChangeInfo, so on its own it does not prove that a
// change took place. The controller keeps FDataChangePending beside it to tell a real total change
// from the reset state.
enum TcxDataChange : Byte { dcField, dcRecord, dcNew, dcDeleted, dcTotal };

// The members are kept in a set, so several kinds of change can wait together until the controller
// may notify. Adding a kind that is already pending changes nothing, which is why repeated changes
// under a lock do not pile up.
enum TcxDataControllerChange : Byte {
  dccLayout,
  dccData,
  dccFocus,
  dccSelection,
  dccDetail,
  dccSummary,
  dccSearch,
  dccSorting,
  dccGrouping,
  dccSyncMasterPos,
  dccBookmark,
  dccUpdateRecord
};
using TcxDataControllerChanges = TSet<TcxDataControllerChange>;

enum TcxDataControllerOption : Byte {
  dcoAnsiSort,
  dcoCaseInsensitive,
  dcoAssignGroupingValues,
  dcoAssignMasterDetailKeys,
  dcoSaveExpanding,
  dcoSortByDisplayText,
  dcoFocusTopRowAfterSorting,
  dcoGroupsAlwaysExpanded,
  dcoImmediatePost,
  dcoInsertOnNewItemRowFocusing
};
using TcxDataControllerOptions = TSet<TcxDataControllerOption>;

// soNone is the default of TcxDataSortInfo, so a sort entry made without an order does not count
// as ascending.
enum TcxDataSortOrder : Byte { soNone, soAscending, soDescending };

// The edit state is a set, not one value: an inserted record whose data has been changed can carry
// several members at once. Test for membership rather than comparing the whole set with a single
// kind.
enum TcxDataControllerEditKind : Byte { dceInsert, dceEdit, dceChanging, dceModified };
using TcxDataControllerEditState = TSet<TcxDataControllerEditKind>;

enum TcxDataControllerEditOperation : Byte { dceoAppend, dceoDelete, dceoEdit, dceoInsert, dceoShowEdit };
using TcxDataControllerEditOperations = TSet<TcxDataControllerEditOperation>;

// These flags belong to the row engine and are separate from TcxDataControllerChange: they
// describe what the engine has gathered in FChanges, while the other enumeration describes what
// the controller has to tell the view.
enum TcxDataControllerInfoChange : Byte {
  dcicLoad,
  dcicGrouping,
  dcicSorting,
  dcicFocusedRow,
  dcicView,
  dcicExpanding,
  dcicResetFocusedRow,
  dcicSelection,
  dcicSummary,
  dcicFocusedRecord
};
using TcxDataControllerInfoChanges = TSet<TcxDataControllerInfoChange>;

enum TcxDataControllerDetailMode : Byte { dcdmNone, dcdmPattern, dcdmClone };

enum TcxDataEditValueSource : Byte { evsValue, evsText, evsKey };

// The defaults are the reset state: ResetDataChangeInfo assigns a freshly made value, so changing
// a default here also changes what the controller holds after each reset. An index of -1 names no
// particular item or record.
struct TcxDataChangeInfo {
  TcxDataChange Kind = dcTotal;
  Integer ItemIndex = -1;
  Integer RecordIndex = -1;
};

// Both indexes start at -1, so a default value describes no record. RecordIndex addresses a record
// of the controller, and GetRowValue and GetRowDisplayText take this structure instead of a row
// number, so one filled before a rebuild may name the wrong record after it.
struct TcxRowInfo {
  Boolean Expanded = false;
  Integer Level = 0;
  Integer RecordIndex = -1;
  Integer DataRowIndex = -1;
};

// Only a count and one row are remembered. Two different selections of three rows with the same
// RowIndex look equal through this structure, so it can hint at a change but not prove that the
// selected rows are the same.
struct TcxDataSelectionChangedInfo {
  Integer SelectedCount = 0;
  Integer RowIndex = -1;
};

// ---- change notices ----

class TcxUpdateControlInfo : public TObject {
  // The base carries no data. FireUpdateControl passes a pointer to this class, so a receiver has
  // to find out the actual class at run time before it can read the fields of a descendant.
  QV_CLASS(TcxUpdateControlInfo, TObject)
};
// Carries the same three facts as TcxDataChangeInfo, but as an object that can travel through
// FireUpdateControl. The constructor has no default arguments, so a sender without a particular
// item or record has to pass an index that says so, as -1 does in TcxDataChangeInfo.
class TcxDataChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
 public:
  TcxDataChangedInfo(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex)
      : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
  TcxDataChange Kind;
  Integer ItemIndex;
  Integer RecordIndex;
};
// The class itself is the message: there are no fields, and the receiver recognises the notice by
// its type alone.
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
};
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
 public:
  // Explicit, so that a bare record index cannot silently become a notice object where one is
  // expected.
  explicit TcxUpdateRecordInfo(Integer ARecordIndex) : RecordIndex(ARecordIndex) {}
  Integer RecordIndex;
};
class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
 public:
  // The previous row comes first in the arguments although the focused row is declared first in
  // the class. A call with 3 and 5 gives PrevFocusedRowIndex 3 and FocusedRowIndex 5; swapping
  // them still compiles, since both are Integer.
  TcxFocusedRowChangedInfo(Integer APrev, Integer AFocused) : FocusedRowIndex(AFocused), PrevFocusedRowIndex(APrev) {}
  Integer FocusedRowIndex;
  Integer PrevFocusedRowIndex;
};
// Unlike the row notice it has no constructor with arguments, so the sender fills the fields after
// making it. A field left alone stays -1, which reads as no record or no row, and
// NewItemRowFocusingChanged stays False.
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
 public:
  Integer FocusedRecordIndex = -1;
  Integer PrevFocusedRecordIndex = -1;
  Integer FocusedRowIndex = -1;
  Integer PrevFocusedRowIndex = -1;
  Boolean NewItemRowFocusingChanged = false;
};
// The list of rows is private and is filled through CreateEx. With -1 and 5 it holds the single
// row 5, with 5 and 5 also one entry, and with 3 and 5 two entries in that order; an object from
// the default constructor holds none.
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
 public:
  TcxSelectionChangedInfo() = default;
  // ARowIndex1 unless -1, then ARowIndex2 unless -1 or equal to ARowIndex1.
  static TcxSelectionChangedInfo* CreateEx(Integer ARowIndex1, Integer ARowIndex2);
  Integer Count() const { return static_cast<Integer>(FRowIndexes.size()); }
  // The bounds are checked by at(): an index of Count or more raises std::out_of_range, and so
  // does -1, because it becomes a huge unsigned number on the way in.
  Integer RowIndexes(Integer AIndex) const { return FRowIndexes.at(AIndex); }

 private:
  std::vector<Integer> FRowIndexes;
};
class TcxSearchChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
};
class TcxGroupingChangingInfo : public TcxUpdateControlInfo {
  QV_CLASS(TcxGroupingChangingInfo, TcxUpdateControlInfo)
};

// ---- events ----

using TcxDataControllerNotifyEvent = TClosure<void(TcxCustomDataController* ADataController)>;
using TcxDataControllerRecordEvent = TClosure<void(TcxCustomDataController* ADataController, Integer ARecordIndex)>;
using TcxDataFilterRecordEvent =
    TClosure<void(TcxCustomDataController* ADataController, Integer ARecordIndex, Boolean& Accept)>;
using TcxDataControllerCompareEvent =
    TClosure<void(TcxCustomDataController* ADataController, Integer ARecordIndex1, Integer ARecordIndex2,
                  Integer AItemIndex, const Variant& V1, const Variant& V2, Integer& Compare)>;
using TcxDataDetailExpandingEvent =
    TClosure<void(TcxCustomDataController* ADataController, Integer ARecordIndex, Boolean& AAllow)>;
using TcxDataRecordChangedEvent =
    TClosure<void(TcxCustomDataController* ADataController, Integer ARecordIndex, Integer AItemIndex)>;
using TcxUpdateControlEvent = TClosure<void(TcxUpdateControlInfo* AInfo)>;
using TcxNoParamsEvent = TClosure<void()>;
using TcxDataControllerEachRowProc = TClosure<void(Integer ARowIndex, const TcxRowInfo& ARowInfo)>;
using TcxDataControllerEachDetailProc = TClosure<void(TcxCustomDataController* ADataController)>;

// ---- fields ----

class TcxCustomDataField : public TObject {
  // A field either has a value definition of its own or borrows one through FReferenceField.
  // Because references can form a chain, code that reads or writes data should ask ValueDef for
  // the definition at the end of the chain instead of looking at FValueDef.
  QV_CLASS(TcxCustomDataField, TObject)
 public:
  explicit TcxCustomDataField(TcxCustomDataFieldList* AFieldList);
  // Leaves its list; a field that referred to it takes its value definition over.
  ~TcxCustomDataField() override;

  virtual void TakeOverData(TcxCustomDataField* ASource);
  // Does nothing here. A descendant that keeps a pointer to a component has to override it and
  // drop that pointer, since the component is going away when this is called.
  virtual void ComponentRemoved(TComponent*) {}
  virtual Boolean CanModify(TcxDataEditValueSource AEditValueSource);
  virtual Boolean IsUnbound() { return false; }
  // Reports the internal mark by default. Being virtual, it can differ from IsInternal in a
  // descendant, so the two are not interchangeable.
  virtual Boolean IsValueDefInternal() { return FIsInternal; }

  TcxCustomDataController* DataController() const;
  // The controller's component that hears of other components' removal.
  TComponent* GetNotifier() const;
  TcxCustomDataFieldList* FieldList() const { return FFieldList; }
  // The position is not stored in the field; it is a matter of the list that holds it. An index
  // kept by a caller is therefore out of date as soon as a field is moved, added in front or
  // removed.
  Integer Index() const;
  void SetIndex(Integer AValue);
  Boolean IsInternal() const { return FIsInternal; }
  TObject* Item() const { return FItem; }
  // Stores the pointer and nothing more: the item is not owned, no one is told, and the item count
  // that the field list keeps is not refreshed by this call.
  void SetItem(TObject* AValue) { FItem = AValue; }
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  void SetReferenceField(TcxCustomDataField* AValue);
  TcxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TcxValueTypeClass AValue);
  Boolean TextStored() const;
  void SetTextStored(Boolean AValue);
  // The definition of the end of the reference chain, or nil.
  TcxValueDef* ValueDef() const;
  // NeedConversion and NeedConversionFlag are two separate members, a Boolean and an Integer.
  // Setting one leaves the other as it was, so code that relies on both has to maintain both.
  Boolean NeedConversion() const { return FNeedConversion; }
  void SetNeedConversion(Boolean AValue) { FNeedConversion = AValue; }
  Integer NeedConversionFlag() const { return FNeedConversionFlag; }
  void SetNeedConversionFlag(Integer AValue) { FNeedConversionFlag = AValue; }
  Boolean Prepared() const { return FPrepared; }
  void SetPrepared(Boolean AValue) { FPrepared = AValue; }

 protected:
  // Counts, so brackets may nest: after two calls it takes two EndRecreateData calls to bring the
  // count back to zero. FRecreatePending is there to remember work that came up while the count
  // was raised.
  void BeginRecreateData() { ++FLockRecreateData; }
  void EndRecreateData();
  void CreateData();
  void DestroyData();

 private:
  // The friends matter for FIsInternal: it has no setter, so only the field itself, its list and
  // the controller can mark a field as internal.
  friend class TcxCustomDataFieldList;
  friend class TcxCustomDataController;
  TcxCustomDataField* Root() const;
  // A pointer back to the list, not an owner. The field reaches its controller by way of the list,
  // so it must not be used once the list is gone.
  TcxCustomDataFieldList* FFieldList;
  Boolean FIsInternal = false;
  TObject* FItem = nullptr;
  Integer FLockRecreateData = 0;
  Boolean FRecreatePending = false;
  Boolean FNeedConversion = false;
  Integer FNeedConversionFlag = 0;
  Boolean FPrepared = false;
  // A raw pointer to another field, which may be destroyed first. The handing over of data on
  // destruction exists for this case: without it, the fields referring to the destroyed one would
  // be left with a dangling pointer and without a definition.
  TcxCustomDataField* FReferenceField = nullptr;
  Boolean FTextStored = false;
  // Not a smart pointer, so nothing releases the definition by itself; CreateData and DestroyData
  // are the pair that makes and ends it. It can be nil in a field that borrows the definition of
  // its reference field.
  TcxValueDef* FValueDef = nullptr;
  TcxValueTypeClass FValueTypeClass = nullptr;
};
using TcxCustomDataFieldClass = TcxCustomDataField* (*)(TcxCustomDataFieldList* AFieldList);
using TcxValueDefReaderClass = TcxValueDefReader* (*)(TcxCustomDataProvider* AProvider);

// Keeps plain pointers in the order that gives every field its index. Adding and removing are
// private, open to the field and the controller as friends, so that membership changes go along
// with the life of the field.
class TcxCustomDataFieldList : public TObject {
  QV_CLASS(TcxCustomDataFieldList, TObject)
 public:
  explicit TcxCustomDataFieldList(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  ~TcxCustomDataFieldList() override;
  TcxCustomDataController* DataController() const { return FDataController; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // A stored number, whereas Count is worked out from the list each time. After the list changes,
  // Recount has to run, or the two drift apart.
  Integer ItemCount() const { return FItemCount; }
  TcxCustomDataField* Items(Integer AIndex) const;
  TcxCustomDataField* FieldByItem(TObject* AItem) const;
  Integer IndexOf(const TcxCustomDataField* AField) const;
  void Move(Integer ACurIndex, Integer ANewIndex);
  void Clear();
  // Just a flag that callers set and read; it says that some field has been destroyed but not
  // which one, and it stays set until someone clears it.
  Boolean FieldDestroyed() const { return FFieldDestroyed; }
  void SetFieldDestroyed(Boolean AValue) { FFieldDestroyed = AValue; }
  // Fields that referred to AField take its data over, as if it were destroyed;
  // AField keeps a column of its own. Used when it is bound to other data.
  void ReassignFields(TcxCustomDataField* AField);

 private:
  friend class TcxCustomDataField;
  friend class TcxCustomDataController;
  void Add(TcxCustomDataField* AField);
  void Remove(TcxCustomDataField* AField);
  TcxCustomDataField* HandOverData(TcxCustomDataField* AField);
  void Recount();
  TcxCustomDataController* FDataController;
  std::vector<TcxCustomDataField*> FItems;
  Integer FItemCount = 0;
  Boolean FFieldDestroyed = false;
};

// ---- custom data source and provider ----

class TcxCustomDataSource : public TObject {
  // The base answers for an empty source: 0 records, Null values, no record ids and no details.
  // SetValue, SetRecordCount and RemoveRecord do nothing, so a write to a source that has not
  // overridden them is lost without an error.
  QV_CLASS(TcxCustomDataSource, TObject)
 public:
  TcxCustomDataSource() = default;
  // Detaches from every provider, the last first.
  ~TcxCustomDataSource() override;

  virtual TcxDataRecordHandle AddRecord();
  // Does nothing, and IsCustomSorting answers False to match. A source that orders the records
  // itself has to override both, or its claim and its behaviour would disagree.
  virtual void CustomSort() {}
  virtual void RemoveRecord(TcxDataRecordHandle) {}
  virtual Integer GetDefaultItemID(Integer AItemIndex);
  virtual Boolean HasDetailChildren(Integer, Integer) { return false; }
  virtual String GetDisplayText(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle);
  // True when the record has a value; AValue then points at it in the field's value type.
  virtual Boolean GetInfoForCompare(TcxDataRecordHandle ARecordHandle, TcxDataItemHandle AItemHandle, void*& AValue);
  virtual TcxDataItemHandle GetItemHandle(Integer AItemIndex);
  virtual Integer GetRecordCount() { return 0; }
  // Belongs with HasRecordIds. If a descendant answers True there but leaves this as it is, all
  // records share the id Null and cannot be told apart by it.
  virtual Variant GetRecordId(TcxDataRecordHandle) { return Variant::Null(); }
  virtual TcxDataRecordHandle GetRecordHandle(Integer ARecordIndex);
  virtual Variant GetValue(TcxDataRecordHandle, TcxDataItemHandle) { return Variant::Null(); }
  virtual TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ARecordHandle);
  virtual Boolean IsCustomSorting() { return false; }
  // Belongs with GetInfoForCompare, which hands out a pointer to the raw value. A source that
  // answers True must deliver values in exactly the memory layout of the field's value type,
  // because an untyped pointer carries nothing by which a mismatch could be noticed.
  virtual Boolean IsNativeCompare() { return false; }
  // Belongs with NativeCompareFunc. Overriding this alone would make the records look equal to
  // each other, because the default comparison answers 0 for any two of them.
  virtual Boolean IsNativeCompareFunc() { return false; }
  virtual Boolean HasRecordIds() { return false; }
  virtual void LoadRecordHandles();
  virtual Integer NativeCompareFunc(TcxDataRecordHandle, TcxDataRecordHandle, TcxDataItemHandle) { return 0; }
  virtual void SetRecordCount(Integer) {}
  virtual void SetValue(TcxDataRecordHandle, TcxDataItemHandle, const Variant&) {}
  virtual void DataChanged();

  // Returns the provider made current last. With several controllers on one source, the answer
  // depends on which of them is being served, so it should be read during a call and not kept.
  TcxCustomDataProvider* Provider() const { return FCurrentProvider; }
  TcxCustomDataController* DataController() const;
  // Turns a record index into the opaque handle that the value methods expect;
  // GetRecordIndexByHandle goes the other way. An index and a handle are different things even in
  // a source that builds its handles from indexes.
  TcxDataRecordHandle GetRecordHandleByIndex(Integer ARecordIndex);
  Integer GetRecordIndexByHandle(TcxDataRecordHandle AHandle);

 private:
  friend class TcxCustomDataProvider;
  TcxCustomDataProvider* FCurrentProvider = nullptr;
  // A list, because one source can serve several controllers at the same time. It is held through
  // a pointer that starts as nil, so it has to be tested or made before its contents are touched.
  std::unique_ptr<std::vector<TcxCustomDataProvider*>> FProviders;
};

// Stands between the controller and where its data comes from. The base knows no dataset: it is
// never in grid mode or active, its navigation does nothing, and what it does have is the optional
// custom data source and the edit state. Descendants replace these answers through the virtual
// methods.
class TcxCustomDataProvider : public TObject {
  QV_CLASS(TcxCustomDataProvider, TObject)
 public:
  explicit TcxCustomDataProvider(TcxCustomDataController* ADataController);
  ~TcxCustomDataProvider() override;

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxCustomDataSource* CustomDataSource() const { return FCustomDataSource; }

  virtual void CustomSort();
  virtual Boolean CanUseCustomDataSource() { return true; }
  virtual Boolean IsCustomSorting();
  virtual Boolean IsGridMode() { return false; }
  virtual Boolean IsActive() { return false; }
  virtual Boolean IsOtherInsert() { return false; }
  virtual Boolean HasRecordIds();
  virtual Boolean IsSyncMode() { return false; }
  // Says only that a source is attached, by testing the pointer. It tells nothing about whether
  // the source has records.
  virtual Boolean IsDataSourceReady() { return FCustomDataSource != nullptr; }
  virtual Boolean HasFields() { return false; }
  // The base has no current position, so it reports the beginning and the end at once, and Prior,
  // Next, Last, MoveBy and Scroll do nothing. A descendant with a real cursor has to override
  // these together.
  virtual Boolean IsBOF() { return true; }
  virtual Boolean IsChanging() { return FChanging; }
  // The test is against cxNullEditingRecordIndex, not against -1. An FEditingRecordIndex of -1
  // therefore counts as editing; code that ends an edit must put the constant back.
  virtual Boolean IsEditing() { return FEditingRecordIndex != cxNullEditingRecordIndex; }
  virtual Boolean IsEOF() { return true; }
  virtual Boolean IsGridModeUpdating() { return false; }
  // The FInserting flag alone is not enough. If it is still True while FEditingRecordIndex holds
  // the null value, the answer is False, so a left-over flag cannot pass for an insert in
  // progress.
  virtual Boolean IsInserting() { return IsEditing() && FInserting; }
  virtual Boolean IsModified() { return FModified; }
  // The negation of CanModify, so it is False with the base answer. A provider that refuses
  // ordinary modification thereby asks for its values to be posted at once.
  virtual Boolean NeedsImmediatePost() { return !CanModify(); }
  virtual void RecordLoaded(Integer) {}
  // Clears the mark that NoteRecreatedFieldsAfterFirst sets. An override has to call this version
  // or clear the mark itself; otherwise a mark from an earlier run would still be read after the
  // new start.
  virtual void First() { FRecreatedFieldsAfterFirst = false; }
  virtual void Prior() {}
  virtual void Next() {}
  virtual void Last() {}
  virtual void MoveBy(Integer) {}
  virtual void Scroll(Integer) {}
  virtual void SavePos() {}
  virtual void RestorePos() {}
  virtual Boolean CanAppend() { return CanModify(); }
  virtual Boolean CanInsert() { return CanModify(); }
  virtual Boolean CanDelete();
  virtual Boolean CanInitEditing(Integer ARecordIndex);
  // CanAppend and CanInsert call this and NeedsImmediatePost negates it, so overriding it alone
  // changes four answers at once. To forbid only inserting, for example, override CanInsert
  // instead.
  virtual Boolean CanModify() { return true; }
  virtual void Append();
  virtual void Cancel();
  virtual void DoUpdateData();
  virtual void Delete();
  virtual void DeleteRecords(const std::vector<Integer>& AList);
  virtual void DeleteSelection();
  virtual void Edit();
  virtual Variant GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                               TcxDataEditValueSource AEditValueSource);
  virtual void Insert();
  virtual void Post(Boolean AForcePost);
  virtual void PostEditingData();
  virtual Boolean SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                               TcxDataEditValueSource AEditValueSource);
  virtual void BeginDeleting();
  virtual void EndDeleting();
  virtual void AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  virtual void DoInitInsertingRecord(Integer AInsertingRecordIndex, const Variant& AGroupValues);
  virtual void DoEdit();
  virtual void DoInsert(Boolean AIsAppend);
  // Touches FChanging alone. FChanging and FModified are independent marks with their own set and
  // reset methods, so clearing one does not clear the other, and ending an edit completely means
  // dealing with both.
  virtual void ResetChanging() { FChanging = false; }
  virtual void ResetEditing();
  virtual void ResetModified() { FModified = false; }
  virtual void SetChanging() { FChanging = true; }
  virtual void BeginEdit();
  virtual void MarkModified() { FModified = true; }
  // Locating is counted so that searches can nest, and LocateCount lets others see whether one is
  // running. Each call needs its EndLocating, also when the search finds nothing or raises an
  // exception.
  virtual void BeginLocating() { ++FLocateCount; }
  virtual void EndLocating() { --FLocateCount; }
  virtual void LockLoad() { ++FLockCount; }
  // The count is not held at zero, so the calls must pair exactly. One UnlockLoad too many brings
  // it to -1; the next LockLoad then only reaches 0, which IsLoadLocked reads as not locked.
  virtual void UnlockLoad() { --FLockCount; }
  virtual Integer AppendSourceRecord();
  virtual void DeleteSourceRecord(Integer ARecordIndex);
  virtual Boolean GetSourceDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex);
  virtual String GetSourceDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Variant GetSourceRecordId(Integer ARecordIndex);
  virtual Variant GetSourceValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Integer InsertSourceRecord(Integer ARecordIndex);
  virtual void LoadGridModeRecords() {}
  // Null and the empty text of GetGridModeDisplayText fit IsGridMode, which is False here. A
  // descendant that turns grid mode on has to supply both, or its records would appear blank.
  virtual Variant GetGridModeValue(Integer, TcxCustomDataField*) { return Variant::Null(); }
  virtual String GetGridModeDisplayText(Integer, TcxCustomDataField*) { return String(); }
  // The record the bound source stands on; -1 without one.
  virtual Integer GetSourceFocusedRecordIndex() { return -1; }
  virtual TcxValueDefReaderClass GetValueDefReaderClass();
  virtual Integer CompareSourceRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  virtual Integer NativeCompareSourceRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  // Dropped without a trace in the base: a source has no method for taking a display text, only
  // SetValue, so text has to reach it as a value.
  virtual void SetSourceDisplayText(Integer, TcxCustomDataField*, const String&) {}
  virtual void SetSourceRecordCount(Integer ACount);
  virtual void SetSourceValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  virtual void ActiveChanged(Boolean AActive);
  virtual void SourceDataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex);
  virtual void SourceScrolled(Integer ARecordIndex);
  virtual void SourceStructureChanged();

  void AttachDataSource(TcxCustomDataSource* ADataSource);
  Boolean IsLoadLocked() const { return FLockCount > 0; }
  Integer LocateCount() const { return FLocateCount; }

  // The edit state; public so that the row engine and the views can read it.
  Integer EditingRecordIndex() const { return FEditingRecordIndex; }
  // This and EditingRecordIndex2 start at cxNullEditingRecordIndex like the main editing index, so
  // compare them with that constant. The neighbours use other conventions: InsertedRecordIndex
  // starts at -1 and SavedRecordIndex at 0.
  Integer EditingRecordIndex1() const { return FEditingRecordIndex1; }
  Integer EditingRecordIndex2() const { return FEditingRecordIndex2; }
  Integer SavedRecordIndex() const { return FSavedRecordIndex; }
  Integer InsertedRecordIndex() const { return FInsertedRecordIndex; }
  Boolean ActiveChanging() const { return FActiveChanging; }
  Boolean DataChangedLocked() const { return FDataChangedLocked; }
  Boolean InInserting() const { return FInInserting; }
  Boolean LoadAllNeeded() const { return FLoadAllNeeded; }
  void SetLoadAllNeeded(Boolean AValue) { FLoadAllNeeded = AValue; }
  Boolean RecreatedFieldsAfterFirst() const { return FRecreatedFieldsAfterFirst; }
  // Sets the mark only; the base First clears it. Read it after a move to the first record and
  // before the next one, since that wipes it.
  void NoteRecreatedFieldsAfterFirst() { FRecreatedFieldsAfterFirst = true; }
  void SetActiveChanging(Boolean AValue) { FActiveChanging = AValue; }

 protected:
  // The source answers Provider from its current provider. This has to run before the source is
  // called, or an override that asks the source for its controller could be given that of another
  // provider sharing the same source.
  void MakeCurrent();
  TcxDataRecordHandle RecordHandle(Integer ARecordIndex);
  TcxDataItemHandle ItemHandle(TcxCustomDataField* AField);

 private:
  friend class TcxCustomDataController;
  friend class TcxCustomDataSource;
  void DetachFromSource();

  Boolean FActiveChanging = false;
  Boolean FChanging = false;
  // Not owned: the source belongs to whoever made it and may serve other providers too. The
  // destructor of the source detaches from its providers, so that none of them keeps this pointer
  // to freed memory.
  TcxCustomDataSource* FCustomDataSource = nullptr;
  Boolean FDataChangedLocked = false;
  TcxCustomDataController* FDataController;
  Integer FEditingRecordIndex = cxNullEditingRecordIndex;
  Integer FEditingRecordIndex1 = cxNullEditingRecordIndex;
  Integer FEditingRecordIndex2 = cxNullEditingRecordIndex;
  Integer FInsertedRecordIndex = -1;
  Boolean FInUpdateData = false;
  Integer FLocateCount = 0;
  Integer FLockCount = 0;
  Boolean FModified = false;
  Boolean FRecreatedFieldsAfterFirst = false;
  Integer FSavedRecordIndex = 0;
  Boolean FInInserting = false;
  Boolean FInserting = false;
  Boolean FLoadAllNeeded = false;
};
using TcxCustomDataProviderClass = TcxCustomDataProvider* (*)(TcxCustomDataController* ADataController);

// ---- sorting and grouping lists ----

struct TcxDataSortInfo {
  // A plain pointer to a field that the entry does not own. A field has to be taken out of every
  // sorting and grouping list before it is destroyed; the row engine offers RemoveField for that.
  TcxCustomDataField* Field = nullptr;
  TcxDataSortOrder SortOrder = soNone;
};

// Entries are kept in order, and the place of a field is its sort index, so Insert and Move change
// the meaning of the sort and not just its bookkeeping. The list reports changes through OnChanged
// and does no sorting itself.
class TcxSortingFieldList : public TObject {
  QV_CLASS(TcxSortingFieldList, TObject)
 public:
  TcxSortingFieldList() = default;
  void Add(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
  void Insert(Integer AIndex, TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
  void Delete(Integer AIndex);
  void Move(Integer ACurIndex, Integer ANewIndex);
  void Remove(TcxCustomDataField* AField);
  void Clear();
  Integer Find(TcxCustomDataField* AField) const;
  // Another name for Find, so the sort index is nothing but the place in the list: with fields A,
  // B and C added in that order, B answers 1, and after A is removed it answers 0.
  Integer SortIndexByField(TcxCustomDataField* AField) const { return Find(AField); }
  TcxDataSortOrder SortOrderByField(TcxCustomDataField* AField) const;
  void SetSortOrder(Integer AIndex, TcxDataSortOrder ASortOrder);
  void CheckField(TcxCustomDataField* AField);
  void AppendFrom(const TcxSortingFieldList* AList);
  // Gives a reference and not a copy. Do not hold it across a change to the list: adding or
  // removing an entry can move the others in memory. Copy the entry if it is needed for longer.
  const TcxDataSortInfo& GetItem(Integer AIndex) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  virtual void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
  TcxNoParamsEvent OnChanged;

 protected:
  void Changed() { OnChanged(); }
  std::vector<TcxDataSortInfo> FItems;
};

// Reuses the sorting list, so a grouping field has a sort order as well and its place is its group
// index. ChangeSorting is overridden, which means that the same call acts differently depending on
// which of the two kinds of list it reaches.
class TcxGroupingFieldList : public TcxSortingFieldList {
  QV_CLASS(TcxGroupingFieldList, TcxSortingFieldList)
 public:
  void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) override;
  void ChangeGrouping(TcxCustomDataField* AField, Integer AGroupIndex);
  // Takes the sorting list as read-only input, so this list is the one that can change. It brings
  // the sort orders of grouping fields into line with what was set for ordinary sorting.
  void UpdateSorting(const TcxSortingFieldList* ASortingFieldList);
  Integer GroupIndexByField(TcxCustomDataField* AField) const { return Find(AField); }
};

// ---- the group tree ----

class TcxDataGroupInfo : public TObject {
  // One group of one level. It holds no pointers to its parent or children; its level, its place
  // in the list and its range of records are what ties it into the tree, so these have to stay
  // consistent with the neighbouring groups.
  QV_CLASS(TcxDataGroupInfo, TObject)
 public:
  TcxDataGroupInfo() = default;
  Integer RowIndex = 0;
  Boolean Expanded = false;
  Integer Level = 0;
  // This and EndRecordListIndex are positions in the engine's record list, not record indexes.
  // GetInternalRecordIndex turns a position into a record; sorting the list again makes the stored
  // positions meaningless until the groups are built anew.
  Integer BeginRecordListIndex = 0;
  Integer EndRecordListIndex = 0;
  // One Variant for the values of the whole group, not one member per summary item. It may hold
  // nothing usable before a calculation, so an item's index should be checked with
  // IsSummaryIndexValid before reading.
  Variant SummaryValues;
};

// The tree's own description of a row. It carries a position in the record list where TcxRowInfo
// carries record indexes, because the tree does not know the list; the engine has to translate it
// before it goes out.
struct TcxGroupsRowInfo {
  Boolean Expanded = false;
  Integer Level = 0;
  Integer RecordListIndex = 0;
};

// The groups of all levels lie in one flat list, and FFields says which field each level stands
// for. Callers address a group by its place in this list, and such an index is valid only until
// the groups are cleared or built again.
class TcxDataGroups : public TObject {
  QV_CLASS(TcxDataGroups, TObject)
 public:
  TcxDataGroups() = default;
  ~TcxDataGroups() override;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Counts the grouping fields, not the levels that really occur. With two fields and no groups
  // built, it answers 2 while Count answers 0.
  Integer LevelCount() const { return static_cast<Integer>(FFields.size()); }
  Integer RowCount() const;
  TcxDataGroupInfo* Items(Integer AIndex) const { return GetItem(AIndex); }
  TcxCustomDataField* Fields(Integer ALevel) const { return GetField(ALevel); }

  void Rebuild();
  Integer FindByRowIndex(Integer ARowIndex, TcxDataGroupInfo*& AGroup) const;
  TcxGroupsRowInfo GetRowInfo(Integer ARowIndex) const;
  // Passes -1 as the level, which asks for no particular level. To find the group of a given level
  // that a row belongs to, call GetIndexByRowIndexLevel with that level instead.
  Integer GetIndexByRowIndex(Integer ARowIndex) const { return GetIndexByRowIndexLevel(ARowIndex, -1); }
  Integer GetIndexByRowIndexLevel(Integer ARowIndex, Integer ALevel) const;
  Integer GetChildCount(Integer AIndex) const;
  Integer GetChildIndex(Integer AIndex, Integer AChildIndex) const;
  // The result is a position in the record list, not a record index. It still has to go through
  // GetInternalRecordIndex before it can be used with GetValue or similar methods.
  Integer GetChildRecordListIndex(Integer AIndex, Integer AChildIndex) const;
  Integer GetDataRecordListIndex(TcxDataGroupInfo* AGroup) const;
  Integer GetFirstLevelCount() const;
  Integer GetFirstLevelIndex(Integer AIndex) const;
  Integer GetLevel(Integer AIndex) const;
  Integer GetParentIndex(Integer AIndex) const;
  Integer FindGroupAtLevel(Integer ARecordListIndex, Integer ALevel) const;
  Boolean IsGroupVisible(Integer AIndex) const;
  Boolean ExpandParents(Integer AIndex, Boolean AExpandSelf);
  void ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive);
  void FullExpanding(Boolean AExpanded);
  void Clear();
  // The order of the calls fixes the levels: the first field added stands at level 0, the next one
  // at level 1. Fields are only referred to and never freed by the tree.
  void AddField(TcxCustomDataField* AField) { FFields.push_back(AField); }
  // The returned group stays the property of the list. The list stores pointers, so the group
  // keeps its address when more groups are added, but clearing the list or replacing the group
  // with SetItem destroys it.
  TcxDataGroupInfo* AddItem();
  TcxCustomDataField* GetField(Integer ALevel) const;
  TcxDataGroupInfo* GetItem(Integer AIndex) const;
  // Puts AValue at AIndex; the list owns it from now on and frees the group
  // it replaces.
  void SetItem(Integer AIndex, TcxDataGroupInfo* AValue);
  Integer IndexOf(const TcxDataGroupInfo* AGroup) const;

 private:
  // The position of the first group whose row is ARowIndex or later.
  Integer FirstGroupFromRow(Integer ARowIndex) const;

  std::vector<TcxCustomDataField*> FFields;
  std::vector<std::unique_ptr<TcxDataGroupInfo>> FItems;
};

// ---- focus, saved expansion and selection of the row engine ----

class TcxDataFocusingInfo : public TObject {
  // A snapshot of where the focus stands, kept both by row and by record and level. The engine
  // holds two of them, the current and the previous one; comparing them with IsEqual shows whether
  // the focus has really moved, and Assign makes the current one the new basis.
  QV_CLASS(TcxDataFocusingInfo, TObject)
 public:
  explicit TcxDataFocusingInfo(TcxCustomDataControllerInfo* ADataControllerInfo)
      : FDataControllerInfo(ADataControllerInfo) {}
  void Assign(const TcxDataFocusingInfo* ASource);
  void Clear();
  Boolean IsEqual(const TcxDataFocusingInfo* AInfo) const;
  void ResetToControllerRecord();
  void UpdateFromRow();
  Integer RowIndex() const { return FRowIndex; }
  // Writes the row and nothing else, so FRecordIndex and FLevel still describe the old row
  // afterwards. They have to be brought up to date, for which UpdateFromRow is there, before the
  // snapshot is compared or used to find the record again.
  void SetRowIndex(Integer AValue) { FRowIndex = AValue; }
  Integer RecordIndex() const { return FRecordIndex; }
  Integer Level() const { return FLevel; }
  Integer PrevRecordIndex() const { return FPrevRecordIndex; }
  Boolean ChangedFlag() const { return FChangedFlag; }
  void SetChangedFlag(Boolean AValue) { FChangedFlag = AValue; }

 private:
  TcxCustomDataControllerInfo* FDataControllerInfo;
  Integer FRowIndex = -1;
  Integer FRecordIndex = -1;
  Integer FLevel = -1;
  Integer FPrevRecordIndex = -1;
  Boolean FChangedFlag = false;
  Boolean FPrevNewItemRowFocused = false;
};

enum TcxDataExpandingInfoState : Byte { eisExpanded, eisSelected };
using TcxDataExpandingInfoStates = TSet<TcxDataExpandingInfoState>;

// A group is remembered by its level and its group value instead of by its row or index, because
// those two survive sorting and rebuilding. State can hold both members, for a group that was
// expanded and selected.
struct TcxDataExpandingInfo {
  Integer Level = 0;
  Variant Value;
  TcxDataExpandingInfoStates State;
};

// Holds the saved groups together with the grouping fields in force when they were saved. The
// fields are needed because a level says something only as long as the same field stands there.
class TcxDataExpandingInfos : public TObject {
  QV_CLASS(TcxDataExpandingInfos, TObject)
 public:
  TcxDataExpandingInfos() = default;
  void AddField(TcxCustomDataField* AField);
  void AddItem(Integer ALevel, const Variant& AValue, TcxDataExpandingInfoStates AState);
  void CheckField(TcxCustomDataField* AField);
  void Clear();
  // Forgets the fields but keeps the saved items, while ClearItems does the opposite. After either
  // of them Empty answers True, since it needs both lists to be filled.
  void ClearFields() { FFields.clear(); }
  void ClearItems() { FItems.clear(); }
  Integer IndexOfField(TcxCustomDataField* AField) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // True as soon as one of the lists has nothing in it. With two fields and no items there is
  // nothing to restore, and with five items but no fields there is no way to tell which field the
  // levels meant.
  Boolean Empty() const { return FItems.empty() || FFields.empty(); }
  Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
  TcxCustomDataField* Fields(Integer AIndex) const { return FFields.at(AIndex); }
  const TcxDataExpandingInfo& Items(Integer AIndex) const { return FItems.at(AIndex); }
  TcxDataExpandingInfoStates SaveStates;

 private:
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataExpandingInfo> FItems;
};

// A selected row is known by three numbers. RecordIndex and Level identify it after a rebuild,
// while RowIndex is good only for the present rows and has to be worked out again when they
// change.
struct TcxDataSelectionInfo {
  Integer Level = 0;
  Integer RecordIndex = 0;
  Integer RowIndex = 0;
};

// Holds the selected rows in a plain list. The virtual methods are the points where a descendant
// can keep the selection elsewhere; Count, Items and the field accessors are not virtual and read
// the lists of this class, so such a descendant must keep these filled as well.
class TcxDataSelection : public TObject {
  QV_CLASS(TcxDataSelection, TObject)
 public:
  explicit TcxDataSelection(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  ~TcxDataSelection() override;
  // -1 stands for no anchor, the value that the controller's IsSelectionAnchorExist tests for. A
  // valid row index is 0 or more, so the two cannot be confused.
  virtual void ClearAnchor() { FAnchorRowIndex = -1; }
  virtual void InternalAdd(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel);
  virtual void InternalClear();
  virtual void InternalDelete(Integer AIndex);
  virtual void SetItemCount(Integer ACount);
  // AIndex is the place in the selection list and ARowIndex the row of the view: two Integer
  // arguments next to each other that are easily swapped without the compiler noticing.
  virtual void Add(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel);
  virtual Boolean FindByRowIndex(Integer ARowIndex, Integer& AIndex) const;

  void Delete(Integer AIndex);
  void Clear();
  void ClearAll();
  Integer FindByGroupIndex(Integer AGroupIndex) const;
  Integer FindByRecordIndex(Integer ARecordIndex) const;
  Boolean IsRecordSelected(Integer ARecordIndex) const { return FindByRecordIndex(ARecordIndex) != -1; }
  Boolean IsRowSelected(Integer ARowIndex) const;
  void Sort();
  void RemoveFilteredRecords();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Gives write access to the entry in place, which allows row indexes to be corrected without
  // removing and adding. Such a write does not fire OnChanged, and the reference must not be kept
  // across an addition or removal.
  TcxDataSelectionInfo& Items(Integer AIndex) { return FItems.at(AIndex); }
  const TcxDataSelectionInfo& Items(Integer AIndex) const { return FItems.at(AIndex); }
  // Calls InternalDelete and does nothing else, so it is not the same as Delete. Use it where the
  // caller takes care of the change notice itself.
  void DeleteItem(Integer AIndex) { InternalDelete(AIndex); }
  Integer AnchorRowIndex() const { return FAnchorRowIndex; }
  void SetAnchorRowIndex(Integer AValue) { FAnchorRowIndex = AValue; }
  TcxCustomDataController* DataController() const { return FDataController; }
  // Appends without looking for duplicates: a field added twice is counted twice. ClearFields
  // empties the list as a whole, there being no way to take out one field.
  void AddField(TcxCustomDataField* AField) { FFields.push_back(AField); }
  void ClearFields() { FFields.clear(); }
  Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
  TcxCustomDataField* Fields(Integer AIndex) const { return FFields.at(AIndex); }
  TcxNoParamsEvent OnChanged;

 protected:
  void Changed() { OnChanged(); }

 private:
  Integer FAnchorRowIndex = -1;
  TcxCustomDataController* FDataController;
  std::vector<TcxDataSelectionInfo> FItems;
  std::vector<TcxCustomDataField*> FFields;
};
using TcxDataSelectionClass = TcxDataSelection* (*)(TcxCustomDataController* ADataController);

// ---- the row engine ----

// Orders a built group tree by the groups' summary values; a controller that
// wants groups in that order names a class of its own.
class TcxDataGroupSummarySorter : public TObject {
  QV_CLASS(TcxDataGroupSummarySorter, TObject)
 public:
  explicit TcxDataGroupSummarySorter(TcxCustomDataControllerInfo* ADataControllerInfo)
      : FDataControllerInfo(ADataControllerInfo) {}
  // Does nothing, so the groups stay as they were built. The controller's
  // GetGroupSummarySorterClass answers a null function pointer by default, which has to be tested
  // before it is called to make a sorter.
  virtual void Sort() {}
  TcxCustomDataControllerInfo* DataControllerInfo() const { return FDataControllerInfo; }

 private:
  TcxCustomDataControllerInfo* FDataControllerInfo;
};
using TcxDataGroupSummarySorterClass = TcxDataGroupSummarySorter* (*)(TcxCustomDataControllerInfo* ADataControllerInfo);

// Turns records into rows: the records that pass the filter go into FRecordList, the list is
// sorted, and the group tree is built over it. Focus, selection and saved expansion are kept
// alongside so that they can be found again in the new rows. The order of these steps counts,
// because the groups name positions in the sorted list.
class TcxCustomDataControllerInfo : public TObject {
  QV_CLASS(TcxCustomDataControllerInfo, TObject)
 public:
  explicit TcxCustomDataControllerInfo(TcxCustomDataController* ADataController);
  // Has to be defined where TSortKeys is a complete type. That class is only declared in this
  // header, and a destructor written here would not compile, since unique_ptr cannot delete an
  // incomplete type.
  ~TcxCustomDataControllerInfo() override;

  virtual Integer GetControllerRecordCount();
  virtual void CorrectSelection();
  virtual void Update();

  TcxCustomDataController* DataController() const { return FDataController; }
  // Only raises the count; the work is left to EndUpdate. Several settings can so be changed at
  // the price of a single rebuild, but rows read in between may still be those from before the
  // changes.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  Integer LockCount() const { return FLockCount; }
  void CheckChanges();
  void Refresh();
  void RefreshFocused();
  void RefreshSummary(Boolean ARedrawOnly);
  void RefreshView();
  void ExpandingChanged();
  void FocusedRecordChanged(Boolean AChangedFlag);
  void GroupingChanged();
  void SelectionChanged();
  void SortingChanged();
  Boolean InfoCalculation() const { return FInfoCalculation; }
  Boolean InCanFocusedRowChanging() const { return FInCanFocusedRowChanging; }
  TcxDataControllerInfoChanges Changes() const { return FChanges; }

  void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
  void ChangeSortIndex(TcxCustomDataField* AField, Integer ASortIndex);
  void ClearSorting(Boolean AKeepGroupedItems);
  void ChangeGrouping(TcxCustomDataField* AField, Integer AGroupIndex);
  void ClearGrouping();
  void RemoveField(TcxCustomDataField* AField);
  void UpdateField(TcxCustomDataField* AField);

  Integer GetRowCount() const;
  void CheckRowIndex(Integer ARowIndex) const;
  TcxRowInfo GetRowInfo(Integer ARowIndex) const;
  // Translates a position in the sorted and filtered list into a record index. If FRecordList
  // holds 7, 2 and 5, position 1 gives record 2. A position outside the list, including -1, raises
  // std::out_of_range.
  Integer GetInternalRecordIndex(Integer ARecordListIndex) const { return FRecordList.at(ARecordListIndex); }
  // The size of the record list, which knows nothing of groups. It is therefore not the number of
  // rows on view when records are grouped; GetRowCount is the one to use as a limit for row
  // indexes.
  Integer DataRowCount() const { return static_cast<Integer>(FRecordList.size()); }
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible);
  Integer GetNearestRowIndex(Integer ARowIndex) const;
  Integer CompareGroupRecords(Integer ARecordIndex1, Integer ARecordIndex2, Integer AIndex);
  Integer CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2);
  // The reverse of GetInternalRecordIndex: with the list 7, 2, 5, record 5 is at position 2. A
  // record that the filter has rejected is not in the list at all, so callers have to be ready for
  // a failed search.
  Integer RecordListIndexOf(Integer ARecordIndex) const;
  // Hands out the list itself for writing. Any change to it makes the record ranges of the groups
  // and the stored row indexes wrong, so it has to be followed by a rebuild of what depends on it.
  std::vector<Integer>& RecordList() { return FRecordList; }

  TcxSortingFieldList* SortingFieldList() const { return FSortingFieldList.get(); }
  TcxGroupingFieldList* GroupingFieldList() const { return FGroupingFieldList.get(); }
  TcxSortingFieldList* TotalSortingFieldList() const { return FTotalSortingFieldList.get(); }
  TcxDataGroups* DataGroups() const { return FDataGroups.get(); }
  // Has a counterpart in ResetSortConversion, which undoes the preparation. Leaving it out would
  // let marks on the fields outlive the sort they were meant for.
  void PrepareSortConversion();
  void ResetSortConversion();

  // Group tree operations.
  void ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive);
  void FullCollapse();
  void FullExpand();
  // Asks whether groups exist, not whether grouping fields are set. With a grouping field but no
  // groups in the tree the answer is False, and rows can then be treated as plain records.
  Boolean IsGrouped() const { return FDataGroups->Count() > 0; }
  Boolean IsAlwaysExpanded() const;
  Integer FindDataGroupByListIndex(Integer ARecordListIndex) const;
  Integer RevealGroupRow(Integer AIndex, Integer ALevel);
  Integer GetDataRowOfGroup(Integer AIndex, Integer ARecordListIndex, Boolean AMakeVisible);

  // Focus.
  Integer FocusedRowIndex() const { return FFocusingInfo->RowIndex(); }
  void SetFocusedRowIndex(Integer AValue);
  Integer FocusedRecordIndex() const;
  Integer FocusedDataRowIndex() const;
  Integer PrevFocusedRowIndex() const { return FPrevFocusingInfo->RowIndex(); }
  // Reads PrevRecordIndex of the previous snapshot, not its RecordIndex, whereas the row getter
  // above takes the ordinary RowIndex. The two members of the snapshot are set separately, so one
  // cannot stand in for the other.
  Integer PrevFocusedRecordIndex() const { return FPrevFocusingInfo->PrevRecordIndex(); }
  Boolean NewItemRowFocusingChanged() const { return FPrevFocusingInfo->ChangedFlag(); }
  TcxDataFocusingInfo* FocusingInfo() const { return FFocusingInfo.get(); }
  TcxDataFocusingInfo* PrevFocusingInfo() const { return FPrevFocusingInfo.get(); }
  void ChangeFocusedRow(Integer ARowIndex, Boolean AForced);
  void ResetAndFocusRow(Integer ARowIndex);
  Boolean IsFocusedRowChangeAllowed(Integer ARowIndex);
  Integer FindFocusedRecordRow(Boolean AKeepCollapsed);
  void SyncFocusAfterCollapse();
  void CheckFocusedRowAfterUpdate();
  void CheckFocusAfterFilter();
  void CheckFocusTopRowAfterSorting();
  void RestoreStateAfterUpdate();

  // Selection.
  void ChangeRowSelection(Integer ARowIndex, Boolean ASelection);
  void ClearSelection();
  void ClearSelectionAnchor();
  Integer GetSelectedCount() const { return FSelection->Count(); }
  Integer GetSelectedRowIndex(Integer AIndex) const { return FSelection->Items(AIndex).RowIndex; }
  Boolean IsRowSelected(Integer ARowIndex) const;
  TcxDataSelection* Selection() const { return FSelection.get(); }
  void UpdateSelectionRowIndexes();

  // Saved expansion.
  void PrepareSaveExpanding();
  // Has to run while the old groups still exist, since their values are what is saved;
  // RestoreExpanding belongs after the new groups are built. AStates chooses whether expansion,
  // selection or both are taken down.
  void SaveExpanding(TcxDataExpandingInfoStates AStates);
  void RestoreExpanding();
  void ClearExpandingInfo() { FExpandingInfo->Clear(); }
  TcxDataExpandingInfos* ExpandingInfo() const { return FExpandingInfo.get(); }

 protected:
  void LoadRecordList();
  void SortRecordList();
  void BuildGroups();
  void NotifyChanges();
  Boolean IsSummaryOverSelection() const;
  Boolean IsGroupSummarySorting() const;
  void SortGroupsBySummary();
  void RecomputeSelectionRows();
  // False when the controller was freed during the pass.
  Boolean UpdatePass();
  // The sort fields, their orders, the editing-record anchors and the stored
  // values of the fields compared without a handler, gathered once per sort
  // and group build instead of in every comparison.
  class TSortKeys;
  // The keys hold copies of stored values, so they are good for one sort and group build only.
  // ResetSortKeys has to drop them afterwards, or a later comparison could work with values that
  // have since been edited.
  void PrepareSortKeys();
  void ResetSortKeys();
  void SortByKeys();
  // Nil outside a sort or group build, so code that can run at other times has to test it before
  // use. A controller that must not be compared by stored values says so through CanCacheSortKeys.
  std::unique_ptr<TSortKeys> FSortKeys;
  Boolean HasStaleRecords();

 private:
  TcxCustomDataController* FDataController;
  // Record indexes in display order. Rejected records are missing, so its size can be smaller than
  // the record count, and its positions are what the group tree refers to.
  std::vector<Integer> FRecordList;
  std::unique_ptr<TcxSortingFieldList> FSortingFieldList;
  std::unique_ptr<TcxGroupingFieldList> FGroupingFieldList;
  std::unique_ptr<TcxSortingFieldList> FTotalSortingFieldList;
  // The tree, the focus snapshots and the selection are dereferenced by the inline getters without
  // a test. They must exist for as long as anyone can call those getters; to empty one, clear its
  // contents rather than reset the pointer.
  std::unique_ptr<TcxDataGroups> FDataGroups;
  std::unique_ptr<TcxDataExpandingInfos> FExpandingInfo;
  std::unique_ptr<TcxDataFocusingInfo> FFocusingInfo;
  std::unique_ptr<TcxDataFocusingInfo> FPrevFocusingInfo;
  std::unique_ptr<TcxDataSelection> FSelection;
  TcxDataControllerInfoChanges FChanges;
  Integer FLockCount = 0;
  Boolean FInfoCalculation = false;
  Boolean FExpandingFlag = false;
  Boolean FFocusingFlag = false;
  Boolean FInCanFocusedRowChanging = false;
  Boolean FRebuildRequested = false;
  // The number of records at the time the list was last filled. It gives something to compare the
  // present count with when deciding whether the list may still name records that no longer exist.
  Integer FLoadedRecordCount = 0;
};

// The controller's public view of its group tree.
class TcxDataControllerGroups : public TObject {
  // Has no state beyond the pointer to the controller; it reaches the engine's tree anew through
  // Tree. Its methods take data group indexes, row indexes and item indexes, which are all
  // Integer, so the parameter names are the only guide to which one is meant.
  QV_CLASS(TcxDataControllerGroups, TObject)
 public:
  explicit TcxDataControllerGroups(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  void ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive);
  void FullCollapse();
  void FullExpand();
  void ChangeGrouping(Integer AItemIndex, Integer AGroupIndex);
  void ClearGrouping();
  Integer GetDataGroupIndexByGroupValue(Integer AParentDataGroupIndex, const Variant& AGroupValue);
  Boolean HasAsParent(Integer ARowIndex, Integer AParentRowIndex);
  void LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex);
  void LoadRecordIndexesByRowIndex(std::vector<Integer>& AList, Integer ARowIndex);
  Integer GetFirstRecordIndex(Integer AParentDataGroupIndex);
  Integer GetChildCount(Integer ADataGroupIndex);
  Integer GetChildDataGroupIndex(Integer AParentDataGroupIndex, Integer AChildIndex);
  Integer GetChildRecordIndex(Integer AParentDataGroupIndex, Integer AChildIndex);
  // The bridge from what the view knows to what the other methods want. A data group index counts
  // groups of all levels, collapsed parents or not, so it generally differs from the row index of
  // the same group.
  Integer GetDataGroupIndexByRowIndex(Integer ARowIndex);
  Integer GetParentDataGroupIndex(Integer ADataGroupIndex);
  Integer GetLevel(Integer ADataGroupIndex);
  Integer GetFieldGroupIndex(TcxCustomDataField* AField);
  Integer GetItemGroupIndex(Integer AItemIndex);
  Integer GroupingItemCount();
  Integer GetGroupingItemIndex(Integer AIndex);
  Variant GetGroupValue(Integer ADataGroupIndex);
  String GetGroupDisplayText(Integer ADataGroupIndex);
  TcxCustomDataController* DataController() const { return FDataController; }

 private:
  TcxDataGroups* Tree() const;
  TcxCustomDataController* FDataController;
};

// ---- the controller's filter ----

class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
  QV_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
 public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  Variant GetRowValue(void* AData) override;
  String GetFieldCaption() override;
  String GetFieldName() override;
  // The link stored is the data field, while callers see the view's item:
  // an item given here is turned into its field, and the getter answers the
  // field's item.
  TObject* ItemLink() const override;
  void SetItemLink(TObject* AValue) override;
  TcxCustomDataController* DataController() const;
  TcxCustomDataField* Field() const;
};

class TcxDataFilterValueList : public TcxFilterValueList {
  QV_CLASS(TcxDataFilterValueList, TcxFilterValueList)
 public:
  using TcxFilterValueList::TcxFilterValueList;
  TcxCustomDataController* DataController() const;
  // Default arguments of a virtual method are taken from the type through which the call is made.
  // An override with other defaults would not have them used in a call through this class, so
  // overrides should repeat the same ones.
  virtual void Load(Integer AItemIndex, Boolean AInitSortByDisplayText = true, Boolean AUseFilteredValues = false);
};

using TcxDataFilterGetValueListEvent =
    TClosure<void(TcxFilterCriteria* Sender, Integer AItemIndex, TcxDataFilterValueList* AValueList)>;

// Ties the general filter criteria to one controller: links are translated between the view's
// items and the data fields, and DoChanged is the place where a change of the criteria reaches the
// controller.
class TcxDataFilterCriteria : public TcxFilterCriteria {
  QV_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
 public:
  explicit TcxDataFilterCriteria(TcxCustomDataController* ADataController);
  ~TcxDataFilterCriteria() override;
  void DefineProperties(TFiler* Filer) override;
  Integer GetItemLinkID(TObject* AItemLink) override;
  String GetItemLinkName(TObject* AItemLink) override;
  TcxFilterCriteriaItemClass CriteriaItemClass() override;
  TObject* FindItemLinkByID(Integer AID) override;
  TObject* FindItemLinkByName(const String& AName) override;
  TcxFilterValueListClass ValueListClass() override;
  using TcxFilterCriteria::Assign;
  // The using declaration above is needed because overriding one Assign hides the other overloads
  // of the base class; without it, a plain Assign with one argument would not compile on this
  // class.
  void Assign(TPersistent* Source, Boolean AIgnoreItemNames) override;
  void AssignEvents(TcxFilterCriteria* ASource) override;
  TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) override;
  virtual TcxDataFilterValueList* CreateValueList();
  // Separate from Active, which only returns the stored flag. Whether records have to be tested is
  // asked here, and a descendant can answer differently.
  virtual Boolean IsFiltering();
  // Passes the data field itself as the link, not the view's item, since the field is what the
  // criteria items store.
  void RemoveItemByField(TcxCustomDataField* AField) { RemoveItemByItemLink(AField); }

  Boolean Active() const { return FActive; }
  void SetActive(Boolean AValue);
  TcxCustomDataController* DataController() const { return FDataController; }
  TcxDataFilterGetValueListEvent OnGetValueList;

 protected:
  void DoChanged() override;

 private:
  // Off at first, so criteria can be put together before they take effect. SetActive is the way to
  // switch it, because writing the member directly would tell no one.
  Boolean FActive = false;
  TcxCustomDataController* FDataController;
  Boolean FDestroying = false;
};
using TcxDataFilterCriteriaClass = TcxDataFilterCriteria* (*)(TcxCustomDataController* ADataController);

class TcxDataFilterList : public TObject {
  QV_CLASS(TcxDataFilterList, TObject)
 public:
  TcxDataFilterList() = default;
  ~TcxDataFilterList() override { Clear(); }
  // Does not check whether the filter is already there: one added twice is stored twice and would
  // be called twice by a loop over the list. Contains can be asked beforehand.
  void Add(TcxDataFilterCriteria* AFilter) { FItems.push_back(AFilter); }
  void Remove(TcxDataFilterCriteria* AFilter);
  void Clear();
  void RemoveItemByField(TcxCustomDataField* AField);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxDataFilterCriteria* Items(Integer AIndex) const { return FItems.at(AIndex); }
  Boolean Contains(const TcxDataFilterCriteria* AFilter) const;

 private:
  std::vector<TcxDataFilterCriteria*> FItems;
};

// ---- record readers and locate objects ----

class TcxValueDefRecordReader : public TcxValueDefReader {
  // Presents one record of a controller as a reader, so that code written for readers, such as
  // AddRecordFromReader, can take its values from an existing record. The index is fixed at
  // construction and is not adjusted if records are inserted or deleted before it.
  QV_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
 public:
  TcxValueDefRecordReader(TcxCustomDataController* ADataController, Integer ARecordIndex)
      : FDataController(ADataController), FRecordIndex(ARecordIndex) {}
  String GetDisplayText(TcxValueDef* AValueDef) override;
  Variant GetValue(TcxValueDef* AValueDef) override;
  Boolean IsInternal(TcxValueDef* AValueDef) override;

 private:
  TcxCustomDataController* FDataController;
  Integer FRecordIndex;
};

// A reader over loose values that belong to no record. A definition and its value are found at the
// same place in two parallel lists, which is why SetValue has to come before a value can be read
// back.
class TcxValueDefUnboundReader : public TcxValueDefReader {
  QV_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)
 public:
  TcxValueDefUnboundReader() = default;
  Variant GetValue(TcxValueDef* AValueDef) override;
  Boolean IsInternal(TcxValueDef* AValueDef) override;
  void SetValue(TcxValueDef* AValueDef, const Variant& AValue);
  // Truncating to 0 is the whole of it, so clearing and shortening share one path and the two
  // lists are cut in the same way.
  void Clear() { Truncate(0); }
  void Truncate(Integer ACount);

 private:
  // FItems and FValues must keep the same length and order: entry 3 of one belongs to entry 3 of
  // the other. The definitions are only referred to, while the values are owned and go with their
  // entries.
  std::vector<TcxValueDef*> FItems;
  std::vector<std::unique_ptr<Variant>> FValues;
};

// Searches for the record that matches a set of given values. The values come in through ReadData,
// after which FindRecordIndex can be asked; a search without reading first has nothing to compare
// with. The class is abstract, since the kind of match is left to the descendants.
class TcxDataControllerLocateObject : public TObject {
  QV_CLASS(TcxDataControllerLocateObject, TObject)
 public:
  explicit TcxDataControllerLocateObject(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  ~TcxDataControllerLocateObject() override;
  virtual void Clear();
  virtual Integer FindRecordIndex() = 0;
  void ReadData(TcxValueDefReader* AValueDefReader);
  TcxCustomDataController* DataController() const { return FDataController; }
  Integer InternalRecordIndex() const { return FInternalRecordIndex; }

 private:
  TcxCustomDataController* FDataController;
  Integer FInternalRecordIndex = 0;
};

// Finds a record by the values of chosen fields. The fields have to be added before the search,
// and the order in which they were added is the order in FieldList.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
  QV_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
 public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  Integer FindRecordIndex() override;
  void AddField(TcxCustomDataField* AField) { FFields.push_back(AField); }
  // Needed apart from Clear, which this class does not override: Clear knows nothing of FFields,
  // so the same object can be given new values and search again by the same fields.
  void ClearFields() { FFields.clear(); }
  const std::vector<TcxCustomDataField*>& FieldList() const { return FFields; }

 private:
  std::vector<TcxCustomDataField*> FFields;
};

// Looks for a record of a given group. The level decides how many grouping fields take part, so
// SetLevel has to be called before FindRecordIndex; it stays 0, the outermost level, if nobody
// sets it.
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
  QV_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
 public:
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController);
  Integer FindRecordIndex() override;
  Integer Level() const { return FLevel; }
  void SetLevel(Integer AValue) { FLevel = AValue; }

 private:
  Integer CompareWith(Integer ARecordIndex);
  // Says whether the records can be relied on to stand in group order. Only then may a search skip
  // part of them on the strength of one comparison; without that order each record has to be
  // looked at.
  Boolean FIsGroupDataSorted = true;
  Integer FLevel = 0;
};

// ---- incremental search ----

class TcxDataControllerSearch : public TObject {
  // The search state is not kept here: the field, the text and the searching flag are members of
  // the controller, which lists this class as a friend. Replacing the search object therefore does
  // not end a search, while Cancel does.
  QV_CLASS(TcxDataControllerSearch, TObject)
 public:
  explicit TcxDataControllerSearch(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  virtual void SelectFoundRecord(Integer AFilteredIndex);
  virtual Integer FindMatch(Integer AStartIndex, Integer AEndIndex, const String& AText, Boolean AForward);
  virtual Boolean Locate(Integer AItemIndex, const String& ASubText);
  virtual Boolean LocateNext(Boolean AForward);
  // A flag and not a count, unlike the other locks in this header. After Lock, Lock and a single
  // Unlock the search is unlocked, so nested brackets do not protect the outer one.
  virtual void Lock() { FLocked = true; }
  virtual void Unlock() { FLocked = false; }
  void Cancel();
  TcxCustomDataController* DataController() const { return FDataController; }
  Integer ItemIndex() const;
  void SetItemIndex(Integer AValue);
  Boolean Locked() const { return FLocked; }
  Boolean Searching() const;
  String SearchText() const;

 private:
  TcxCustomDataController* FDataController;
  Boolean FLocked = false;
};
using TcxDataControllerSearchClass = TcxDataControllerSearch* (*)(TcxCustomDataController* ADataController);
using TcxDataSummaryClass = TcxDataSummary* (*)(TcxCustomDataController* ADataController);

// ---- summaries ----

enum TcxSummaryKind : Byte { skNone, skSum, skMin, skMax, skCount, skAverage };
// spGroup comes first and is the default of TcxDataSummaryItem, so a new item belongs to the group
// rows unless told otherwise, and only the other position has to be stored.
enum TcxSummaryPosition : Byte { spGroup, spFooter };
enum TcxSummaryOption : Byte { soNullIgnore, soSelectedRecords, soMultipleSelectedRecords };
using TcxSummaryOptions = TSet<TcxSummaryOption>;
// Chooses the format in which a value is shown, not the way it is calculated: it is passed to
// GetFormatText and DefaultFormat.
enum TcxSummaryValueType : Byte { svtFloat, svtCurrency, svtDate };

// Neither member has a default, so an instance declared without braces holds an undefined index
// and pointer. Fill in both before handing it to a handler, which receives it as read-only.
struct TcxSummaryEventArguments {
  Integer RecordIndex;
  TcxDataSummaryItem* SummaryItem;
};
// Passed to the handler by reference, so what the handler writes here comes back to the
// calculation. CountValue starts at 0 and Done at False; a structure that is reused has to be set
// back, or the last handler's answers would remain.
struct TcxSummaryEventOutArguments {
  Variant Value;
  Variant SummaryValue;
  Integer CountValue = 0;
  Boolean Done = false;
};
using TcxSummaryEvent = TClosure<void(TcxDataSummaryItems* ASender, const TcxSummaryEventArguments& Arguments,
                                      TcxSummaryEventOutArguments& OutArguments)>;
using TcxDataSummaryItemGetTextEvent =
    TClosure<void(TcxDataSummaryItem* Sender, const Variant& AValue, Boolean AIsFooter, String& AText)>;
using TcxAfterSummaryEvent = TClosure<void(TcxDataSummary* ASender)>;

class TcxDataSummaryGroup;
class TcxDataSummaryGroups;

// A summarised item with its format and kind: the base of summary items and
// of the item links of summary groups.
class TcxCustomDataSummaryItem : public TCollectionItem {
  // The item is tied to a data field; format and kind are kept beside it. The base has no
  // controller to offer, so a descendant has to override GetDataController before its links can be
  // mapped to fields.
  QV_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
 public:
  explicit TcxCustomDataSummaryItem(TCollection* ACollection = nullptr) : TCollectionItem(ACollection) {}
  // Copies the item link, mapped onto this item's controller, the format and the kind.
  void Assign(TPersistent* Source) override;
  virtual void CopyValues(TcxCustomDataSummaryItem* ASource);
  // Nil here, and the non-virtual DataController simply passes it on. Callers working with the
  // base type have to allow for a nil answer, for example with an item that stands in no
  // collection.
  virtual TcxCustomDataController* GetDataController() const { return nullptr; }
  virtual String GetFormatText(TcxSummaryValueType AValueType, Boolean AIsFooter);
  virtual Boolean IsCurrency(Word AVarType);
  // Before the item takes another field.
  virtual void FieldChanging(TcxCustomDataField*) {}
  virtual String FormatValue(const Variant& AValue, Boolean AIsFooter);

  TcxCustomDataController* DataController() const { return GetDataController(); }
  TcxCustomDataField* Field() const { return FField; }
  void SetField(TcxCustomDataField* AValue);
  // No item is stored in this class, only FField; the link is worked out from the field. An item
  // whose field is nil therefore has no link either.
  TObject* ItemLink() const;
  void SetItemLink(TObject* AValue);
  const String& Format() const { return FFormat; }
  void SetFormat(const String& AValue);
  TcxSummaryKind Kind() const { return FKind; }
  void SetKind(TcxSummaryKind AValue);

 protected:
  // Lets the summary write the field, format and kind directly, past the setters. Such a write
  // does not pass through FieldChanging or any change notice in the setters, so the caller has to
  // see to both.
  friend class TcxDataSummary;
  TcxCustomDataField* FField = nullptr;
  String FFormat;
  TcxSummaryKind FKind = skNone;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
  QV_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
 public:
  explicit TcxDataSummaryItem(TCollection* ACollection = nullptr) : TcxCustomDataSummaryItem(ACollection) {}
  ~TcxDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  TcxCustomDataController* GetDataController() const override;
  String GetFormatText(TcxSummaryValueType AValueType, Boolean AIsFooter) override;
  String FormatValue(const Variant& AValue, Boolean AIsFooter) override;
  // Virtual, as is DataField, so that a descendant can show a summary under one field while taking
  // the values from another. Code that calculates should use DataField and code that places the
  // result should use Field.
  virtual Boolean IsDataBound();
  virtual Boolean IsPositionSaved();
  // The field whose values are summed up.
  virtual TcxCustomDataField* DataField() { return FField; }

  TcxDataSummaryItems* SummaryItems() const;
  TcxSummaryPosition Position() const;
  void SetPosition(TcxSummaryPosition AValue);
  Boolean Sorted() const { return FSorted; }
  void SetSorted(Boolean AValue);
  // A free number for the user of the item, by which FindByTag can find it again. Items start with
  // 0, so a search for 0 may meet any item whose tag was left alone.
  Integer Tag = 0;
  TcxDataSummaryItemGetTextEvent OnGetText;

 private:
  friend class TcxDataSummaryItems;
  friend class TcxDataGroupSummaryItems;
  friend class TcxDataSummary;
  // The raw stored position. In a footer collection it can still say spGroup, while ItemPosition
  // of that collection answers spFooter for the same item, so ask the collection rather than read
  // this member.
  TcxSummaryPosition FPosition = spGroup;
  Boolean FSorted = false;
};

// The class of the summary items a controller makes (a TcxDataSummaryItem descendant).
using TcxDataSummaryItemClass = TClass;

// Summary items of the footer, of the groups or of a summary group. Items
// are made through the controller's summary item class.
class TcxDataSummaryItems : public TcxCollection {
  // The base for both footer and group collections, which differ only in the virtual methods: what
  // position an item has, whether that is stored, and whether there is a group text. Item lookups
  // go by item link, by tag, or by item index and position.
  QV_CLASS(TcxDataSummaryItems, TcxCollection)
 public:
  explicit TcxDataSummaryItems(TcxDataSummary* ASummary = nullptr);
  ~TcxDataSummaryItems() override;
  TPersistent* GetOwner() override;
  void BeginUpdate() override;
  void Assign(TPersistent* Source) override;
  TcxDataSummaryItem* Add();
  TcxDataSummaryItem* Add(TObject* AItemLink, TcxSummaryPosition APosition, TcxSummaryKind AKind,
                          const String& AFormat = String());
  // The cast is not checked at run time. It holds because the collection makes its items through a
  // class that descends from TcxDataSummaryItem; an item of some other class would be misread
  // without any error.
  TcxDataSummaryItem* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryItem*>(TCollection::Items(AIndex));
  }
  void DeleteItems(TObject* AItemLink, TcxSummaryPosition APosition);
  TcxDataSummaryItem* FindByTag(Integer ATag) const;
  Integer IndexOf(const TcxDataSummaryItem* AItem) const;
  Integer IndexOfItemLink(TObject* AItemLink) const;
  TcxDataSummaryItem* ItemOfItemLink(TObject* AItemLink) const;
  TcxDataSummaryItem* GetDataItem(Integer AItemIndex, TcxSummaryPosition APosition, Boolean ACheckKind = false,
                                  TcxSummaryKind AKind = skNone);
  String GetDataItemFormat(Integer AItemIndex, TcxSummaryPosition APosition);
  TcxSummaryKind GetDataItemKind(Integer AItemIndex, TcxSummaryPosition APosition);
  Boolean GetDataItemSorted(Integer AItemIndex, TcxSummaryPosition APosition);
  void SetDataItemFormat(Integer AItemIndex, TcxSummaryPosition APosition, const String& AValue);
  void SetDataItemKind(Integer AItemIndex, TcxSummaryPosition APosition, TcxSummaryKind AValue);
  void SetDataItemSorted(Integer AItemIndex, TcxSummaryPosition APosition, Boolean AValue);
  virtual void SortedChanging(TcxDataSummaryItem*, Boolean) {}
  virtual TcxSummaryPosition ItemPosition(const TcxDataSummaryItem* AItem) const { return AItem->FPosition; }
  // Only a position other than the default needs storing: for an item at spGroup the answer is
  // False, and for one at spFooter it is True. On loading, a missing position thus falls back to
  // spGroup.
  virtual Boolean IsItemPositionSaved(const TcxDataSummaryItem* AItem) const { return ItemPosition(AItem) != spGroup; }
  // Whether the three settings would leave an item of nothing.
  virtual Boolean ArePropertiesEmpty(const String& AFormat, TcxSummaryKind AKind, Boolean ASorted) const;
  virtual void AssignEvents(TcxDataSummaryItems* ASource);
  virtual String DefaultFormat(TcxSummaryValueType AValueType, TcxSummaryKind AKind, Boolean AIsFooter);
  // Empty, because only group collections have a text that joins the values of a row. The texts in
  // BeginText, EndText and Separator are therefore without effect here.
  virtual String GetGroupText(const Variant&) { return String(); }
  virtual Boolean IsFooter() const { return false; }
  TcxDataSummaryItem* SortedItem() const;
  TcxDataSummary* Summary() const { return FSummary; }
  TcxCustomDataController* DataController() const;
  // Group collections: texts around and between the group values.
  String BeginText = u"(";
  String EndText = u")";
  String Separator = u",";
  // One handler for the whole collection, not one per item; the arguments name the item being
  // summed up, and a handler has to look there if it treats items differently.
  TcxSummaryEvent OnSummary;

 protected:
  // Called by TCollection when something has changed. By the convention of that class Item is the
  // changed item, or nil when the collection as a whole is concerned, so an override must not use
  // it untested.
  void Update(TCollectionItem* Item) override;
  // The controller's item class, known once the controller is whole.
  virtual void CheckItemClass();

 private:
  friend class TcxDataSummaryItem;
  // May be nil, since the constructor can be called without a summary. DataController depends on
  // it, so both have to be expected to be missing in a collection that stands alone.
  TcxDataSummary* FSummary;
  Boolean FDestroying = false;
};

// Footer items: each one's position is the footer, never stored.
class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
  QV_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
 public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  TcxSummaryPosition ItemPosition(const TcxDataSummaryItem*) const override { return spFooter; }
  Boolean IsItemPositionSaved(const TcxDataSummaryItem*) const override { return false; }
  Boolean IsFooter() const override { return true; }
};

// Group items, of the controller's groups or of a summary group, with the
// texts that enclose and join their values in a group row.
class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
  // Serves two places: the default items of the summary, where FOwner is nil, and the items of one
  // summary group, where FOwner points to that group. GetOwner has to tell the two cases apart to
  // name the right owner.
  QV_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
 public:
  explicit TcxDataGroupSummaryItems(TcxDataSummary* ASummary = nullptr, TcxDataSummaryGroup* AOwner = nullptr)
      : TcxDataSummaryItems(ASummary), FOwner(AOwner) {}
  TPersistent* GetOwner() override;
  void Assign(TPersistent* Source) override;
  String GetGroupText(const Variant& ASummaryValues) override;
  // Runs before an item's Sorted setting changes. Groups can be ordered by only one summary value
  // at a time, which SortedItem answers, so this is the place to settle what happens to the item
  // that was sorted until now.
  void SortedChanging(TcxDataSummaryItem* AItem, Boolean AValue) override;
  TcxDataSummaryGroup* Owner() const { return FOwner; }

 private:
  // A pointer back, not an owner: the group holds this collection in its own unique_ptr and so is
  // the one that destroys it.
  TcxDataSummaryGroup* FOwner;
};

// One item whose groups use a summary group's items. An item belongs to at
// most one summary group: linking it takes it out of every other group.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
  QV_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
 public:
  explicit TcxDataSummaryGroupItemLink(TCollection* ACollection = nullptr) : TcxCustomDataSummaryItem(ACollection) {}
  TcxCustomDataController* GetDataController() const override;
  void FieldChanging(TcxCustomDataField* AField) override;
  TcxDataSummaryGroup* SummaryGroup() const;
};

class TcxDataSummaryGroupItemLinks : public TcxCollection {
  // The items that share the summary items of one group. Like the other collections here it works
  // with a class asked from the summary, which is why the item class has to be settled before the
  // first Add.
  QV_CLASS(TcxDataSummaryGroupItemLinks, TcxCollection)
 public:
  explicit TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* ASummaryGroup = nullptr);
  TPersistent* GetOwner() override;
  void BeginUpdate() override;
  TcxDataSummaryGroupItemLink* Add();
  TcxDataSummaryGroupItemLink* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Items(AIndex));
  }
  Integer IndexOfItemLink(TObject* AItemLink) const;
  TcxDataSummaryGroupItemLink* ItemOfItemLink(TObject* AItemLink) const;
  TcxDataSummaryGroup* SummaryGroup() const { return FSummaryGroup; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  void CheckItemClass();
  TcxDataSummaryGroup* FSummaryGroup;
};

// Joins a set of item links with a set of summary items: the groups made by any of the linked
// items show these summaries instead of the default ones. Both collections are made only when
// first asked for.
class TcxDataSummaryGroup : public TCollectionItem {
  QV_CLASS(TcxDataSummaryGroup, TCollectionItem)
 public:
  explicit TcxDataSummaryGroup(TCollection* ACollection = nullptr);
  ~TcxDataSummaryGroup() override;
  void Assign(TPersistent* Source) override;
  TcxDataSummaryGroups* SummaryGroups() const;
  TcxDataSummaryGroupItemLink* AddLink(TObject* AItemLink = nullptr);
  void DeleteLink(Integer AIndex);
  // Tests the pointer instead of calling Links, so that merely counting does not make the
  // collection. Without a collection the answer is 0.
  Integer LinkCount() const { return FItemLinks ? FItemLinks->Count() : 0; }
  // Goes through Links, which makes an empty collection if there is none, so even a wrong index
  // has that side effect. Compare with LinkCount first.
  TcxDataSummaryGroupItemLink* Links(Integer AIndex) const { return Links()->Items(AIndex); }
  // Made on first use.
  TcxDataSummaryGroupItemLinks* Links() const;
  Integer IndexOfItemLink(TObject* AItemLink) const;
  Integer IndexOfField(TcxCustomDataField* AField) const;
  TcxDataGroupSummaryItems* SummaryItems() const;

 private:
  friend class TcxDataSummary;
  // Mutable because the const getters make the collections on first use. A const group is thus not
  // free of writes, and two threads must not ask the same group for the first time at once.
  mutable std::unique_ptr<TcxDataSummaryGroupItemLinks> FItemLinks;
  mutable std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

// The lookups by item link and by field rely on an item belonging to at most one group. If two
// groups held the same item, the answer would depend on their order.
class TcxDataSummaryGroups : public TcxCollection {
  QV_CLASS(TcxDataSummaryGroups, TcxCollection)
 public:
  explicit TcxDataSummaryGroups(TcxDataSummary* ASummary = nullptr);
  TPersistent* GetOwner() override;
  TcxDataSummaryGroup* Add() { return static_cast<TcxDataSummaryGroup*>(TCollection::Add()); }
  TcxDataSummaryGroup* FindByItemLink(TObject* AItemLink) const;
  TcxDataSummaryGroup* FindByField(TcxCustomDataField* AField) const;
  TcxDataSummaryGroup* Items(Integer AIndex) const {
    return static_cast<TcxDataSummaryGroup*>(TCollection::Items(AIndex));
  }
  TcxDataSummary* Summary() const { return FSummary; }
  Integer IndexOf(const TcxDataSummaryGroup* AGroup) const;
  // Makes the inherited Changed reachable for code outside the class, so that the links and items
  // inside a group can report a change for the whole collection.
  void Changed() { TCollection::Changed(); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TcxDataSummary* FSummary;
};

// Calculates the footer values and the values of each group and turns them into texts. Footer
// values are kept here, group values in the nodes of the group tree, so a rebuild of the tree
// calls for a new calculation. The protected methods are the steps of one calculation: start the
// values, add records, finish each item.
class TcxDataSummary : public TPersistent {
  QV_CLASS(TcxDataSummary, TPersistent)
 public:
  explicit TcxDataSummary(TcxCustomDataController* ADataController = nullptr);
  TPersistent* GetOwner() override;
  using TPersistent::Assign;
  // The using declaration above keeps the other Assign overloads of TPersistent visible, which
  // this override would otherwise hide.
  void Assign(TPersistent* Source) override;
  ~TcxDataSummary() override;

  virtual void BeginCalculate();
  virtual void EndCalculate();
  virtual void Calculate();
  virtual void CalculateFooterSummary();
  virtual void CalculateGroupSummary();
  // Asks for a real calculation by passing False. With True, UpdateSummary is told that only the
  // drawing has to be renewed, which is enough after a change of format but not after a change of
  // values.
  void Recalculate() { UpdateSummary(false); }
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  virtual void UpdateSummary(Boolean ARedrawOnly);

  Variant FooterSummaryValues(Integer AIndex) const;
  void SetFooterSummaryValues(Integer AIndex, const Variant& AValue);
  String FooterSummaryTexts(Integer AIndex) const;
  // Addresses the group by its data group index, its place in the tree. The display variants
  // further down take a row index and a level instead, so an index that suits one of them is wrong
  // for the other.
  Variant GroupSummaryValues(Integer ADataGroupIndex, Integer AIndex) const;
  void SetGroupSummaryValues(Integer ADataGroupIndex, Integer AIndex, const Variant& AValue);
  // Takes a row and a level because a view may show the summary of an outer group beside a row of
  // an inner one: the level says which of the enclosing groups is meant.
  Variant GroupSummaryDisplayValues(Integer ARowIndex, Integer ALevel, Integer AIndex) const;
  void SetGroupSummaryDisplayValues(Integer ARowIndex, Integer ALevel, Integer AIndex, const Variant& AValue);
  Boolean GetGroupSummaryInfo(Integer ARowIndex, TcxDataSummaryItems*& ASummaryItems, Variant& ASummaryValues);
  // The collection depends on the level, since the grouping field of a level may belong to a
  // summary group of its own. A summary item index therefore means something only together with
  // its level.
  TcxDataSummaryItems* GetGroupSummaryItems(Integer ALevel) const;
  String GetGroupSummaryText(Integer ARowIndex);
  Integer GetGroupFooterIndexOfItemLink(Integer ALevel, TObject* AItemLink) const;
  String GetGroupFooterSummaryText(Integer ARowIndex, Integer ALevel, Integer AIndex);
  void RemoveItemByField(TcxCustomDataField* AField);

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxDataGroupSummaryItems* DefaultGroupSummaryItems() const { return FDefaultGroupSummaryItems.get(); }
  TcxDataFooterSummaryItems* FooterSummaryItems() const { return FFooterSummaryItems.get(); }
  TcxDataSummaryGroups* SummaryGroups() const { return FSummaryGroups.get(); }
  // The collection of APatternSummary that corresponds to ASummaryItems of this summary.
  TcxDataSummaryItems* GetPatternSummaryItems(TcxDataSummary* APatternSummary, TcxDataSummaryItems* ASummaryItems);
  TcxSummaryOptions Options() const { return FOptions; }
  void SetOptions(TcxSummaryOptions AValue);
  Boolean Destroying() const { return FDestroying; }
  Boolean InAfterSummary() const { return FInAfterSummary; }
  virtual void DoAfterSummary();
  // Tells whether OnAfterSummary has been put off; FireDeferredAfterSummary is the call that makes
  // up for it. Whoever defers the event has to see that this call follows, or the handler would
  // miss a calculation.
  Boolean AfterSummaryDeferred() const { return FAfterSummaryFlag; }
  void FireDeferredAfterSummary();
  // The item classes of this summary's collections: the controller's.
  virtual TcxDataSummaryItemClass GetSummaryItemClass();
  virtual TClass GetSummaryGroupItemLinkClass();
  TcxAfterSummaryEvent OnAfterSummary;

 protected:
  // One accumulated value and one count per item of AItems.
  virtual void InitSummaryValues(TcxDataSummaryItems* AItems, std::vector<Variant>& AValues,
                                 std::vector<Integer>& ACounts);
  // AFrom and ATo are positions in the record list, which GetSummaryRecordIndex turns into
  // records, leaving out those for which it answers -1. Values and counts have one entry per item
  // in the order of AItems, so the collection must not change between the start and the finish.
  virtual void CalculateRecords(TcxDataSummaryItems* AItems, Integer AFrom, Integer ATo, std::vector<Variant>& AValues,
                                std::vector<Integer>& ACounts);
  // The count is passed along because an average cannot be told from the accumulated value alone.
  // A count of 0, with no record added, has to be reckoned with here before anything is divided by
  // it.
  virtual void FinishItemSummary(TcxDataSummaryItem* AItem, Variant& AValue, Integer ACount);
  virtual void AddRecordToSummary(TcxDataSummaryItem* AItem, Integer ARecordIndex, Variant& AValue, Integer& ACount);
  virtual Variant FinishSummaryValues(TcxDataSummaryItems* AItems, std::vector<Variant>& AValues,
                                      const std::vector<Integer>& ACounts);
  // The record a record-list position adds to the summaries, -1 for none.
  virtual Integer GetSummaryRecordIndex(Integer ARecordListIndex) const;
  // To be asked before a value is taken out of a group's or the footer's Variant: it may not have
  // been calculated yet, or may stem from a time when there were fewer items.
  virtual Boolean IsSummaryIndexValid(const Variant& ASummaryValues, Integer AIndex) const;
  virtual void NotifyController(Boolean ARedrawOnly);
  virtual void AssignEvents(TcxDataSummary* ASource);

 private:
  TcxDataGroupInfo* GroupOfRow(Integer ARowIndex, Integer ALevel) const;

  TcxCustomDataController* FDataController;
  std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupSummaryItems;
  std::unique_ptr<TcxDataFooterSummaryItems> FFooterSummaryItems;
  std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
  // All footer values in one Variant, in the order of the footer items. Adding, removing or moving
  // an item shifts that order, and the values fit again only after the next calculation.
  Variant FFooterSummaryValues;
  Boolean FDestroying = false;
  Boolean FInAfterSummary = false;
  Boolean FAfterSummaryFlag = false;
  // Counts the BeginUpdate brackets of the summary alone; it is separate from the lock counts of
  // the controller and of the row engine, so releasing one of them does not release this.
  Integer FLockCount = 0;
  TcxSummaryOptions FOptions;
  Boolean FSetCustomSummary = false;
};

// ---- master-detail ----

using TcxCustomDataRelationClass = TcxCustomDataRelation* (*)(TcxCustomDataRelationList* ARelationList, TObject* AItem);

// Describes one kind of detail of a master controller. It lives in the relation list, and its
// index is its place there, so moving relations changes the indexes that callers may have kept.
class TcxCustomDataRelation : public TObject {
  QV_CLASS(TcxCustomDataRelation, TObject)
 public:
  TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem);
  ~TcxCustomDataRelation() override;
  // Empty, since the base refers to no fields beyond its controllers. A descendant that stores key
  // fields has to clear them here, or it would go on using a destroyed field.
  virtual void FieldRemoved(TcxCustomDataField*) {}
  // A descendant copies its own settings when a list is assigned; the base has none.
  virtual void Assign(TcxCustomDataRelation*) {}
  TcxCustomDataController* DataController() const;
  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  Integer Index() const;
  TObject* Item() const { return FItem; }
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }

 private:
  friend class TcxCustomDataController;
  friend class TcxCustomDataRelationList;
  // Has no setter: apart from the relation itself, only the controller and the relation list can
  // set it, being friends. It may be nil, so test it before use.
  TcxCustomDataController* FDetailDataController = nullptr;
  TObject* FItem;
  TcxCustomDataRelationList* FRelationList;
};

// What one record keeps for one relation. LinkObject is owned and is destroyed with this entry,
// and with it whatever the link object holds.
class TcxDetailInfoObject : public TObject {
  QV_CLASS(TcxDetailInfoObject, TObject)
 public:
  TcxDetailInfoObject() = default;
  std::unique_ptr<TObject> LinkObject;
  Boolean HasChildren = false;
  // Makes HasChildren a remembered answer: while this is False, HasChildren says nothing, not even
  // that there are no children. To have the question asked again it is enough to clear this flag.
  Boolean HasChildrenAssigned = false;
};

// The details of one record: whether they are expanded, which relation is active, and one entry
// per relation. An active index of -1 means that none has been chosen yet, so it must not be used
// as an index without a test.
class TcxDetailObject : public TObject {
  QV_CLASS(TcxDetailObject, TObject)
 public:
  TcxDetailObject() = default;
  Integer ActiveRelationIndex() const { return FActiveRelationIndex; }
  void SetActiveRelationIndex(Integer AValue) { FActiveRelationIndex = AValue; }
  Boolean Expanded() const { return FExpanded; }
  void SetExpanded(Boolean AValue) { FExpanded = AValue; }
  // The number of entries made so far, not the number of relations. On an empty object, asking
  // InfoObjects for entry 2 makes the list three long, although nobody may have used entries 0 and
  // 1.
  Integer InfoObjectCount() const { return static_cast<Integer>(FInfoObjects.size()); }
  Boolean IsEmpty() const;
  Integer LinkObjectCount() const;
  // Grows the list on demand.
  TcxDetailInfoObject* InfoObjects(Integer AIndex);
  TObject* LinkObjects(Integer AIndex) const;
  // The entry keeps its link object in a unique_ptr, so the object passed in belongs to it from
  // then on and must not be freed by the caller. What was linked there before is destroyed when it
  // is replaced.
  void SetLinkObject(Integer AIndex, TObject* AValue);
  Boolean ClearInfoObject(Integer AIndex);
  void SetInfoCount(Integer ACount);

 private:
  Integer FActiveRelationIndex = -1;
  std::vector<std::unique_ptr<TcxDetailInfoObject>> FInfoObjects;
  Boolean FExpanded = false;
};

// Holds the relations of a master controller and, through DataField, the place where each record
// keeps its detail object. Relation indexes are also indexes into the entries of those detail
// objects, so moving or removing a relation concerns both.
class TcxCustomDataRelationList : public TObject {
  QV_CLASS(TcxCustomDataRelationList, TObject)
 public:
  explicit TcxCustomDataRelationList(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  ~TcxCustomDataRelationList() override;
  TcxCustomDataRelation* Add(TObject* AItem);
  void Assign(TcxCustomDataRelationList* ASource);
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void Clear();
  Boolean ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex);
  TcxCustomDataRelation* FindByItem(TObject* AItem) const;
  TcxDetailObject* GetDetailObject(Integer ARecordIndex);
  // A question that should leave no trace, in contrast to GetDetailObject, which makes the object
  // if it is missing. Ask this or PeekDetailObject when looping over many records, or each of them
  // ends up with an empty object.
  Boolean IsDetailObjectExist(Integer ARecordIndex, Integer ARelationIndex);
  Boolean IsEmpty();
  void Move(Integer AIndex, Integer ANewIndex);
  void RemoveByItem(TObject* AItem);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomDataRelation* Items(Integer AIndex) const { return FItems.at(AIndex); }
  Integer IndexOf(const TcxCustomDataRelation* ARelation) const;
  TcxCustomDataController* DataController() const { return FDataController; }
  TcxCustomDataField* DataField() const { return FDataField; }
  // The record's detail object without creating one.
  TcxDetailObject* PeekDetailObject(Integer ARecordIndex);
  void FieldRemoved(TcxCustomDataField* AField);
  // Drops the details made under the old state of the relation and tells the master.
  void Changed(TcxCustomDataRelation* ARelation);

 private:
  friend class TcxCustomDataRelation;
  friend class TcxCustomDataController;
  void DetachDetails(TcxDetailObject* AObject);
  TcxCustomDataController* FDataController;
  // Nil at first, and the getter passes that on. Without this field there is no place for detail
  // objects, so code reading them has to test it.
  TcxCustomDataField* FDataField = nullptr;
  std::vector<TcxCustomDataRelation*> FItems;
  Integer FLockCount = 0;
  Boolean FDestroying = false;
};

// Saved keys of expanded details and selected records. The two key lists are
// plain entry lists of this object rather than classes of their own: nothing
// but the save object reads or writes them.
class TcxSaveObject : public TObject {
  // Records are remembered by their key values, because a reload may give the same record another
  // index. For that reason Save has to run before the data is replaced and Restore after it is
  // complete; a key that no longer occurs simply finds no record.
  QV_CLASS(TcxSaveObject, TObject)
 public:
  TcxSaveObject() = default;
  ~TcxSaveObject() override;
  void Save(TcxCustomDataController* ADataController);
  void Restore(TcxCustomDataController* ADataController);

 private:
  struct TDetailKey {
    Variant Key;
    Integer ActiveRelationIndex = -1;
    // The saved state of the detail under this record, itself a save object, so details of details
    // are covered to any depth. It may be nil, and it is freed together with its entry.
    std::unique_ptr<TcxSaveObject> SubDetail;
  };
  struct TSelectedKey {
    Variant Key;
    Integer SelectedIndex = 0;
  };
  std::vector<TDetailKey> FDetailKeys;
  std::vector<TSelectedKey> FSelectedKeys;
  // The focused record's key, so that a detail rebuilt after a reload gets its focus back.
  Variant FFocusedKey;
  // Needed because a Variant alone cannot say whether a key was saved: Null might be the key
  // itself or mean that nothing had the focus.
  Boolean FHasFocusedKey = false;
};

// ---- listeners ----

struct TNotifyEventItem {
  // The instance and the event together identify an entry, as both are passed when a listener is
  // removed. One object can therefore register several handlers and take them off one by one.
  TObject* Instance;
  TNotifyEvent Event;
  // Tells an entry from an equal one added again while the list is called.
  Cardinal Serial = 0;
};

// A handle by which others refer to a controller that may be destroyed before them. Ref can be
// nil, so holders must test it at each use and should not keep a copy of the pointer.
class TcxDataListenerLink : public TObject {
  QV_CLASS(TcxDataListenerLink, TObject)
 public:
  explicit TcxDataListenerLink(TcxCustomDataController* ARef) : Ref(ARef) {}
  TcxCustomDataController* Ref;
};

// ---- the controller ----

// Made by the controller, owned by no one: the dataset fields its data
// fields watch tell it of their end, and it tells the controller.
class TcxDataControllerNotifier : public TComponent {
  QV_CLASS(TcxDataControllerNotifier, TComponent)
 public:
  explicit TcxDataControllerNotifier(TcxCustomDataController* ADataController)
      : TComponent(nullptr), FDataController(ADataController) {}
  TcxCustomDataController* DataController() const { return FDataController; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The notifier holds the controller by raw pointer, and the controller owns the notifier, so the
  // pointer is good for the notifier's whole life as long as nobody else keeps the notifier.
  TcxCustomDataController* FDataController;
};

// Most calls pass through here to a part: values to the provider or the storage, rows to the row
// engine, totals to the summary. Changes are noted in FChanges and merged into FDataChangeInfo,
// then sent to the view and the listeners when no lock is held. Many virtual methods are empty or
// give a fixed answer, as hooks for controllers bound to a dataset or a view.
class TcxCustomDataController : public TPersistent {
  QV_CLASS(TcxCustomDataController, TPersistent)
 public:
  explicit TcxCustomDataController(TComponent* AOwner);
  ~TcxCustomDataController() override;
  // Runs once, first thing in destruction, before anything is freed.
  void BeforeDestruction();
  TPersistent* GetOwner() override;
  TComponent* Owner() const { return FOwner; }
  void Assign(TPersistent* Source) override;
  virtual void Loaded();

  // Items.
  virtual TObject* GetItem(Integer AIndex);
  virtual Integer GetItemCount();
  virtual Integer GetItemID(TObject* AItem);
  virtual String GetItemName(TObject* AItem);
  TcxCustomDataField* AddItem(TObject* AItem);
  void RemoveItem(TObject* AItem);
  virtual void UpdateItemIndexes();
  virtual void ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass);
  void ChangeTextStored(Integer AItemIndex, Boolean AValue);
  void ChangeNeedConversion(Integer AItemIndex, Boolean AValue);
  TcxValueTypeClass GetItemValueTypeClass(Integer AItemIndex);
  Boolean GetItemTextStored(Integer AItemIndex);
  virtual Boolean GetItemNeedConversion(Integer) { return false; }
  // Takes stored text as the sign of a display format, since an item that keeps its own text does
  // not need one made from the value. The second argument is not used here.
  virtual Boolean IsDisplayFormatDefined(Integer AItemIndex, Boolean) { return GetItemTextStored(AItemIndex); }
  virtual TcxDataEditValueSource GetItemValueSource(Integer) { return evsText; }
  virtual Boolean ItemPropertiesChanged(Integer AItemIndex);
  virtual Integer FindItemByID(Integer AID);
  virtual Integer FindItemByName(const String& AName);
  virtual Integer FindProperItemLink(TObject* AItem);
  TcxCustomDataField* GetItemField(Integer AItemIndex);
  TcxCustomDataFieldList* Fields() const { return FFields.get(); }

  // Records and values.
  virtual Integer GetRecordCount();
  void SetRecordCount(Integer AValue);
  Integer AppendRecord();
  Integer InsertRecord(Integer ARecordIndex);
  void DeleteRecord(Integer ARecordIndex);
  Variant GetValue(Integer ARecordIndex, Integer AItemIndex);
  String GetDisplayText(Integer ARecordIndex, Integer AItemIndex);
  void SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& AValue);
  void SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const String& AText);
  // Addresses the data by field instead of by item index, so it also reaches fields that have no
  // item, such as the one holding the record handles. The methods with an item index are the ones
  // meant for callers outside.
  virtual Variant GetInternalValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual String GetInternalDisplayText(Integer ARecordIndex, TcxCustomDataField* AField);
  void SetInternalValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue);
  virtual Variant GetRecordId(Integer ARecordIndex);
  // The stored value by default. An override that groups by something else, say by part of a
  // value, has to agree with the comparisons made with AIsGrouping set; otherwise records with the
  // same group value could land in separate groups.
  virtual Variant GetGroupValue(Integer ARecordIndex, TcxCustomDataField* AField) {
    return GetInternalValue(ARecordIndex, AField);
  }
  void GetGroupValues(Integer ARecordIndex, Variant& AValues);
  Integer GetNewItemRecordIndex();
  Integer GetEditingRecordIndex();
  void Refresh();
  void SortByDisplayTextChanged() { Refresh(); }
  TcxDataFilterCriteria* CreateFilter();
  virtual Boolean IsProviderField(TcxCustomDataField* AField);
  TcxDataStorage* DataStorage() const { return FDataStorage.get(); }
  TcxCustomDataProvider* Provider() const { return FProvider.get(); }
  TcxCustomDataControllerInfo* DataControllerInfo() const { return FDataControllerInfo.get(); }
  TcxDataControllerGroups* Groups() const { return FGroups.get(); }
  TcxDataControllerSearch* Search() const { return FSearch.get(); }
  TcxDataSummary* Summary() const { return FSummary.get(); }
  void SetSummary(TcxDataSummary* AValue);
  TcxDataFilterList* Filters() const { return FFilters.get(); }
  TcxCustomDataField* RecordHandlesField() const { return FRecordHandlesField; }
  virtual void CopyRecord(Integer AFromRecordIndex, Integer AToRecordIndex);

  // Rows.
  Integer RowCount() const;
  TcxRowInfo GetRowInfo(Integer ARowIndex) const;
  Integer GetNearestRowIndex(Integer ARowIndex) const;
  Integer DataRowCount() const;
  Integer FilteredRecordCount() const { return DataRowCount(); }
  Integer GetFilteredRecordIndex(Integer AIndex) const;
  Integer GetFilteredIndexByRecordIndex(Integer ARecordIndex) const;
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible);
  // Calls the search for the row for its side effect and drops the result. Passing True is what
  // opens the collapsed parents; with False, a hidden record would only be looked up.
  void MakeRecordVisible(Integer ARecordIndex) { GetRowIndexByRecordIndex(ARecordIndex, true); }
  Variant GetRowValue(const TcxRowInfo& ARowInfo, Integer AItemIndex);
  String GetRowDisplayText(const TcxRowInfo& ARowInfo, Integer AItemIndex);
  // The grouping item of a group row's level, else AItemIndex.
  Integer GetRowItemIndex(const TcxRowInfo& ARowInfo, Integer AItemIndex);
  virtual void ForEachRow(Boolean ASelectedRows, const TcxDataControllerEachRowProc& AProc);
  // The row index itself serves as the id, so it is only good until the rows are sorted, filtered
  // or expanded. A controller that needs lasting ids has to override it.
  virtual Variant GetRowId(Integer ARowIndex) { return Variant(ARowIndex); }
  Boolean IsRowInfoValid() const;

  // Options and modes.
  TcxDataControllerOptions Options() const { return FOptions; }
  void SetOptions(TcxDataControllerOptions AValue);
  Boolean IsProviderMode() const;
  Boolean IsGridMode() const;
  virtual Boolean IsUnboundMode();
  Boolean IsDataLoading() const;
  virtual Boolean IsLoading();
  virtual Boolean IsDestroying();
  TcxCustomDataSource* CustomDataSource() const;
  void SetCustomDataSource(TcxCustomDataSource* AValue);
  virtual void SetActive(Boolean AValue);
  Boolean Active() const { return FActive; }
  TcxDataControllerDetailMode DetailMode() const;
  Boolean IsRecordIdMode();

  // Change notification.
  void BeginUpdate();
  void EndUpdate();
  Integer LockCount() const;
  virtual void BeginFullUpdate() { BeginUpdate(); }
  virtual void EndFullUpdate() { EndUpdate(); }
  // Counted, so brackets can nest. Each call needs its EndUpdateFields, where an update asked for
  // in the meantime can be made up for; FUpdateFieldsFlag is there to remember it.
  void BeginUpdateFields() { ++FLockUpdateFieldsCount; }
  void EndUpdateFields();
  void LockDataChangedNotify() { ++FDataChangedLockCount; }
  // Stops at zero, so a surplus call does no harm: with the count at 0 it stays 0, and the next
  // LockDataChangedNotify still locks. Not all locks in this header are as forgiving.
  void UnlockDataChangedNotify() {
    if (FDataChangedLockCount > 0) --FDataChangedLockCount;
  }
  virtual Boolean DataChangedNotifyLocked() { return FDataChangedLockCount > 0; }
  void AddChanges(TcxDataControllerChanges AChanges);
  virtual void DataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex);
  virtual void FireUpdateControl(TcxUpdateControlInfo* AInfo);
  void AddDataChangedListener(TObject* AInstance, const TNotifyEvent& AEvent);
  void RemoveDataChangedListener(TObject* AInstance, const TNotifyEvent& AEvent);
  Integer DataChangedListenerCount() const { return static_cast<Integer>(FDataChangedListeners.size()); }
  TcxDataListenerLink* AddListenerLink();
  // Static, so it needs no controller to be called on and can reach one only through Ref of the
  // link. A holder can thus give its link back without first finding out whether the controller
  // still exists.
  static void RemoveListenerLink(TcxDataListenerLink* ALink);
  virtual void DoDataChanged();
  void UpdateItems(Boolean AUpdateFields);
  void UpdateStructure(Boolean AUpdateFields);
  virtual void UpdateFields();
  virtual void StructureChanged();
  virtual Boolean NeedsStructureUpdate();
  virtual void LoadStorage();
  void RecordsChanged(Integer ARecordIndex);
  // Has to come before the records move, as the name of the method says: the states are found
  // through the present groups, and these no longer match once record indexes have shifted.
  void SaveGroupStatesBeforeRecordsMove();
  void SaveGroupStatesBeforeGroupValueChange(TcxCustomDataField* AField);
  void MoveSelectedRecords(Integer ARecordIndex, Integer ADelta);
  virtual void ProviderChanged();
  TcxDataChangeInfo DataChangeInfo() const { return FDataChangeInfo; }
  TcxDataControllerChanges PendingChanges() const { return FChanges; }

  // Editing.
  void Append();
  void Insert();
  void Edit();
  void Post(Boolean AForcePost = false);
  void Cancel();
  void PostEditingData();
  virtual void UpdateData() {}
  // Nothing here. A controller whose dataset may be in the middle of an edit overrides it to bring
  // that edit to an end before an operation that needs a settled state.
  virtual void CheckBrowseMode() {}
  // Asks the view to focus the item's editor; Done says whether it did.
  virtual void FocusControl(Integer, Boolean& Done) { Done = false; }
  virtual void RefreshExternalData() {}
  // Actions a view hands on; this controller takes none.
  virtual Boolean ExecuteAction(TBasicAction*) { return false; }
  virtual Boolean UpdateAction(TBasicAction*) { return false; }
  virtual void SetFocus() {}
  Boolean CanInitEditing(Integer AItemIndex);
  Variant GetEditValue(Integer AItemIndex, TcxDataEditValueSource AEditValueSource);
  Boolean SetEditValue(Integer AItemIndex, const Variant& AValue, TcxDataEditValueSource AEditValueSource);
  void DeleteFocused();
  void DeleteSelection();
  Boolean IsEditing();
  TcxDataControllerEditState EditState();
  TcxDataControllerEditOperations EditOperations();
  Boolean NewItemRowFocused() const;
  void SetNewItemRowFocused(Boolean AValue);
  Boolean UseNewItemRowForEditing() const { return FUseNewItemRowForEditing; }
  void SetUseNewItemRowForEditing(Boolean AValue);
  void ResetNewItemRowFocused();
  virtual void PostIfEditing();
  virtual Integer CalcEditingRecordIndex();
  virtual void CheckEditingRecordIndex(Integer ARecordIndex);
  virtual Boolean IsImmediatePost();
  // The focused record by default, so a new record goes in at the focus. With nothing focused the
  // index names no record, and an override or caller has to allow for that.
  virtual Integer GetInsertingRecordIndex() { return FocusedRecordIndex(); }
  void RestoreNearestFocus();
  Integer NearestRecordIndex() const { return FNearestRecordIndex; }
  // Remembers where the focus should go when the focused record disappears; -1 means that there is
  // no such wish. It is a record index, so it has to be set with the removal of the record already
  // taken into account.
  void SetNearestRecordIndex(Integer AValue) { FNearestRecordIndex = AValue; }
  Boolean InDeleteSelection() const { return FInDeleteSelection; }

  // Focus, navigation, selection, bookmarks.
  Integer FocusedRowIndex() const;
  // Drops the result. ChangeFocusedRowIndex can refuse the move, so call that directly where it
  // matters whether the focus has really changed.
  void SetFocusedRowIndex(Integer AValue) { ChangeFocusedRowIndex(AValue); }
  Integer FocusedRecordIndex() const;
  void SetFocusedRecordIndex(Integer AValue) { ChangeFocusedRecordIndex(AValue); }
  Integer FocusedDataRowIndex() const;
  Boolean ChangeFocusedRowIndex(Integer ARowIndex);
  Boolean ChangeFocusedRecordIndex(Integer ARecordIndex);
  void CheckFocusedRow();
  virtual Boolean FocusSelectedRow(Integer ASelectedIndex);
  virtual Integer GetSyncFocusedRecordIndex();
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrev();
  void MoveBy(Integer ADistance);
  void Scroll(Integer ADistance);
  Boolean IsBOF();
  Boolean IsEOF();
  void SaveDataSetPos();
  void RestoreDataSetPos();
  void LockGridModeNotify();
  void UnlockGridModeNotify();
  Integer LockGridModeNotifyCount() const { return FLockGridModeNotifyCount; }
  Boolean MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(Boolean AValue);
  virtual Integer GetSelectedCount() const;
  virtual Integer GetSelectedRowIndex(Integer AIndex) const;
  Boolean IsRowSelected(Integer ARowIndex) const;
  void ChangeRowSelection(Integer ARowIndex, Boolean ASelection);
  void ClearSelection();
  void SelectRows(Integer AStartRowIndex, Integer AEndRowIndex);
  virtual void SelectAll();
  virtual void SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection);
  virtual void SetSelectionAnchor(Integer ARowIndex);
  virtual Integer GetSelectionAnchorRowIndex() const;
  // Asks the virtual GetSelectionAnchorRowIndex, so a descendant that keeps its anchor elsewhere
  // needs to override only that one method, with -1 for no anchor.
  virtual Boolean IsSelectionAnchorExist() const { return GetSelectionAnchorRowIndex() != -1; }
  void ClearSelectionAnchor();
  void SyncSelectionFocusedRecord();
  void SyncSelected(Boolean ASelected);
  void CheckFocusedSelected();
  virtual Boolean CanSelectRow(Integer) { return true; }
  // Without multiple selection the focused row and the selected row are one and the same. Turning
  // MultiSelect on ends this, so code must not take the focused row for selected without asking.
  virtual Boolean IsFocusedSelectedMode() const { return !FMultiSelect; }
  virtual Boolean CanFocusedRowChanging(Integer) { return true; }
  virtual Boolean DoCanFocusRecord(Integer ARecordIndex);
  virtual void BeforeFocusedRowChange(Integer) {}
  virtual void AfterFocusedRecordChanged() {}
  void SaveBookmark();
  void GotoBookmark();
  void ClearBookmark();
  virtual Boolean IsBookmarkAvailable() const { return FBookmarkRecordIndex != -1; }
  virtual Boolean IsBookmarkRow(Integer ARowIndex);
  // A record index and not a row, so sorting, grouping or filtering does not disturb the bookmark.
  // Inserting or deleting records can, which is what CheckBookmarkValid is for; -1 means that none
  // is set.
  Integer BookmarkRecordIndex() const { return FBookmarkRecordIndex; }
  virtual void CheckBookmarkValid(Integer ARecordIndex);
  virtual Boolean IsBookmarkInvalid(Integer ARecordIndex);
  virtual void InternalClearBookmark() { FBookmarkRecordIndex = -1; }
  virtual void InternalGotoBookmark();
  // True when the saved bookmark changed.
  virtual Boolean InternalSaveBookmark();
  void UpdatePrevSelectionInfo();
  virtual void CheckRefreshFocused();

  // Sorting, comparison, filtering.
  void ChangeSorting(Integer AItemIndex, TcxDataSortOrder ASortOrder);
  void ChangeItemSortingIndex(Integer AItemIndex, Integer ASortingIndex);
  void ClearSorting(Boolean AKeepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(Integer AItemIndex);
  Integer GetItemSortingIndex(Integer AItemIndex);
  Integer GetSortingItemCount();
  Integer GetSortingItemIndex(Integer AIndex);
  Integer SortingBySummaryDataItemIndex();
  void SetSortingBySummaryDataItemIndex(Integer AValue);
  virtual Boolean GetItemSortByDisplayText(Integer, Boolean) { return false; }
  virtual Integer CompareRecordsBySortInfo(Integer ARecordIndex1, Integer ARecordIndex2,
                                           const TcxDataSortInfo& ASortInfo, Boolean AIsGrouping);
  virtual Integer CompareRecordIndexes(Integer ARecordIndex1, Integer ARecordIndex2);
  virtual Integer CompareRecordsByField(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField,
                                        Boolean AIsGrouping);
  Integer CompareStoredValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  Integer CompareTextValues(const Variant& V1, const Variant& V2);
  virtual Variant GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField);
  virtual Boolean IsConversionNeeded(TcxCustomDataField* AField);
  virtual Boolean IsAnsiConversionNeeded(TcxCustomDataField* AField);
  virtual Boolean IsSortByDisplayTextNeeded(TcxCustomDataField* AField);
  virtual Boolean GetFilterSortByDisplayText(Integer AItemIndex);
  void ApplyFilter(std::vector<Integer>& AList);
  virtual Boolean DoFilterRecord(Integer ARecordIndex);
  // Tests only whether a handler is assigned. A descendant that rejects records in DoFilterRecord
  // without an event should override this as well, so that the answer still tells whether such a
  // test is in force.
  virtual Boolean HasFilterRecordEvent() { return static_cast<bool>(FOnFilterRecord); }
  virtual void FilterChanged();
  TcxDataFilterCriteria* Filter() const { return FFilter.get(); }
  void SetFilter(TcxDataFilterCriteria* AValue);
  // The filter reads values through this and the text method below instead of through the ordinary
  // getters, so a controller can filter by something other than what it shows without affecting
  // the display.
  virtual Variant GetFilterDataValue(Integer ARecordIndex, TcxCustomDataField* AField) {
    return GetInternalValue(ARecordIndex, AField);
  }
  virtual String GetFilterDisplayText(Integer ARecordIndex, Integer AItemIndex) {
    return GetDisplayText(ARecordIndex, AItemIndex);
  }
  virtual String GetFilterItemFieldCaption(TObject*) { return String(); }
  // Falls back on the caption, which is empty in the base. Overriding the caption alone therefore
  // gives both; override this too where the name in a saved filter must not change with the
  // language of the caption.
  virtual String GetFilterItemFieldName(TObject* AItem) { return GetFilterItemFieldCaption(AItem); }
  Integer SetIncrementalFilter(Integer AItemIndex, const String& AText);
  void ResetIncrementalFilter();
  Boolean IsIncrementalFilter() const;
  String GetIncrementalFilterText() const { return FIncrementalFilterText; }
  Boolean ChangeIncrementalFilterText(const String& AText);
  virtual Boolean DoIncrementalFilterRecord(Integer ARecordIndex);
  Boolean SortingChangedFlag() const { return FSortingChanged; }
  Boolean GroupingChangedFlag() const { return FGroupingChanged; }
  Boolean FilterChangedFlag() const { return FFilterChanged; }
  Boolean LoadedStorage() const { return FLoadedStorage; }
  Boolean InNotifyControl() const { return FInNotifyControl; }
  Boolean InternalFindRecord() const { return FInternalFindRecord; }
  virtual Boolean IsGridModeChanging();
  void CheckGridModeChange();
  void NotifyGroupingChanging();
  void SummaryChanged(Boolean ARedrawOnly);
  void SortingBySummaryChanged();
  virtual Boolean IsSmartRefresh() { return false; }
  virtual Boolean IsSmartLoad() { return false; }
  virtual Boolean CanSaveKeys();
  // Whether the row engine may compare stored values directly when no handler
  // or conversion is involved; a controller that compares fields its own way answers False.
  virtual Boolean CanCacheSortKeys() { return true; }

  // Search and locate.
  virtual Integer FindRecordIndexByText(Integer AStartRecordIndex, Integer AItemIndex, const String& AText,
                                        Boolean APartialCompare, Boolean ACircular, Boolean AForward);
  // In grid mode record -1 stands for the dataset's current record, which a
  // search walks outside the window.
  virtual String GetIncrementalSearchText(Integer ARecordIndex, Integer AItemIndex);
  virtual Boolean DoGridModeSearch(const String&, Boolean, Boolean) { return false; }
  virtual void BeginReadLocateRecord() {}
  virtual void EndReadLocateRecord() {}
  // Brackets a refill of the storage from the provider's source.
  virtual void BeginReadRecords();
  virtual void EndReadRecords();
  // After the provider's source moved.
  virtual void DataScrolled(Integer ADistance);
  virtual void DoRecordLoaded(Integer ARecordIndex);

  // Stream.
  void SaveToStream(TStream* AStream);
  void LoadFromStream(TStream* AStream);

  // Master-detail.
  TcxCustomDataRelationList* Relations();
  // FRelations starts as nil. Testing it here costs nothing, so controllers without details can
  // skip the detail work altogether; use this before Relations where the list is not needed for
  // its own sake.
  Boolean HasRelations() const { return FRelations != nullptr; }
  TObject* GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  TcxCustomDataController* GetDetailDataController(Integer ARecordIndex, Integer ARelationIndex);
  Boolean IsDetailDataControllerExist(Integer ARecordIndex, Integer ARelationIndex);
  Integer GetDetailActiveRelationIndex(Integer ARecordIndex);
  void ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex);
  Boolean GetDetailExpanding(Integer ARecordIndex);
  Boolean ChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded);
  void CollapseDetails();
  void ClearDetails();
  void ClearDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  Boolean GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex);
  void ResetHasChildrenFlag();
  void FocusDetails(Integer ARecordIndex);
  void ForEachDetail(TcxCustomDataRelation* AMasterRelation, const TcxDataControllerEachDetailProc& AProc);
  void ResetRelationByItem(TObject* AItem);
  // Makes nothing by default, so the base has no details to show. It belongs with
  // GetDetailDataControllerByLinkObject: whatever kind of object is made here has to be understood
  // there, and both must be overridden together.
  virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation*, Integer) { return nullptr; }
  virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject*) { return nullptr; }
  virtual Boolean DoCanChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded);
  // Fire OnDetailExpanding, OnDetailExpanded, OnDetailCollapsing, OnDetailCollapsed.
  virtual void DoDetailExpanding(Integer ARecordIndex, Boolean& AAllow);
  virtual void DoDetailExpanded(Integer ARecordIndex);
  virtual void DoDetailCollapsing(Integer ARecordIndex, Boolean& AAllow);
  virtual void DoDetailCollapsed(Integer ARecordIndex);
  virtual Boolean ClearsDetailsOnCollapse() { return false; }
  virtual Boolean IsDetailsFocusSynchronized() { return false; }
  virtual Integer GetDefaultActiveRelationIndex() { return 0; }
  virtual void RelationsChanged(TcxCustomDataRelation* ARelation);
  virtual void UpdateDetailsOnInsert(Integer ARecordIndex);
  virtual void UpdateDetailsOnDelete(Integer ARecordIndex);
  virtual void CheckDetailsBrowseMode();
  virtual TcxCustomDataRelationClass GetRelationClass();
  virtual TcxDataSummaryItemClass GetSummaryItemClass();
  virtual TClass GetSummaryGroupItemLinkClass();
  // None: groups stay in the order of their values.
  virtual TcxDataGroupSummarySorterClass GetGroupSummarySorterClass() { return nullptr; }
  // Every field hears of the component's end.
  virtual void NotifyComponentRemoved(TComponent* AComponent);
  TcxDataControllerNotifier* Notifier() const { return FNotifier.get(); }
  Boolean CreatingLinkObject() const { return FCreatingLinkObject; }
  Boolean InFocusDetails() const { return FInFocusDetails; }
  // Between SaveKeys and the RestoreKeys that re-selects by them.
  Boolean IsKeysSaved() const { return FSaveObjectLockCount > 0 && FSaveObject != nullptr; }
  // The record behind the new-item row; 0 when none was made.
  Integer NewItemRecordIndex() const { return FNewItemRecordIndex; }
  TcxCustomDataController* GetMasterDataController() const;
  // The record of the master to which this detail belongs, -1 without a master. It is a plain
  // index, so inserting or deleting master records in front of it makes a correction necessary.
  Integer GetMasterRecordIndex() const { return FMasterRecordIndex; }
  TcxCustomDataRelation* GetMasterRelation() const { return FMasterRelation; }
  Boolean IsDetailMode() const { return FMasterRelation != nullptr; }
  virtual void SetMasterRelation(TcxCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex);
  void SetMasterMode(TcxCustomDataRelation* AMasterRelation, Boolean AIsPattern);
  Boolean IsPattern() const { return FIsPattern; }
  void SetIsPattern(Boolean AValue);
  TcxCustomDataController* GetPatternDataController();
  TcxCustomDataController* GetRootDataController();
  void AddDataChangeRefCount();
  void RemoveDataChangeRefCount();
  // Pairs with RestoreKeys. The calls are counted in FSaveObjectLockCount, so a nested pair need
  // not overwrite what the outer one has saved, and a missing RestoreKeys would leave IsKeysSaved
  // answering True.
  void SaveKeys();
  void RestoreKeys();
  // Adds nothing, so the base controller has no keys. To keep details and selection over a reload,
  // a descendant has to name fields here whose values together identify a record; with fields that
  // repeat, a key could lead to the wrong one.
  virtual void GetKeyFields(std::vector<TcxCustomDataField*>&) {}
  virtual Variant GetKeyFieldsValues(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AFields);
  void ResetMasterHasChildren();

  // Events.
  TcxDataControllerNotifyEvent OnAfterCancel, OnAfterDelete, OnAfterInsert, OnAfterPost, OnBeforeCancel, OnBeforeInsert,
      OnBeforePost;
  TcxDataControllerRecordEvent OnBeforeDelete, OnNewRecord;
  TcxDataControllerCompareEvent OnCompare;
  TNotifyEvent OnDataChanged, OnGroupingChanged, OnSortingChanged;
  TcxDataDetailExpandingEvent OnDetailCollapsing, OnDetailExpanding;
  TcxDataControllerRecordEvent OnDetailCollapsed, OnDetailExpanded;
  TcxDataRecordChangedEvent OnRecordChanged;
  TcxUpdateControlEvent OnUpdateControl;
  const TcxDataFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  // Unlike the public events above, this one is private and set through a method, so that an
  // assignment passes through the controller. A new handler can change which records are accepted,
  // which the existing rows do not know.
  void SetOnFilterRecord(const TcxDataFilterRecordEvent& AValue);

 protected:
  virtual TcxCustomDataField* AddInternalField();
  virtual TcxCustomDataField* AddField();
  // These hooks name the classes of the parts. In C++ a virtual call made in the base constructor
  // runs the base version, so the first parts are of the default classes, and a descendant's
  // answer counts only when the parts are made again. Pointers to parts taken before that are then
  // invalid.
  virtual TcxCustomDataProviderClass GetDataProviderClass();
  virtual TcxDataSelectionClass GetDataSelectionClass();
  virtual TcxCustomDataFieldClass GetFieldClass();
  virtual TcxDataFilterCriteriaClass GetFilterCriteriaClass();
  virtual TcxDataControllerSearchClass GetSearchClass();
  virtual TcxDataSummaryClass GetSummaryClass();
  virtual TcxCustomDataControllerInfo* CreateDataControllerInfo();
  // Fires OnNewRecord; a descendant may answer in its place.
  virtual void DoNewRecord(Integer ARecordIndex);
  // A delete during a smart load: the record leaves the source (provider
  // mode) and the storage, without notices.
  virtual void SmartDeleteRecord(Integer ARecordIndex);
  // The new-item row forgets its record when that record is deleted.
  void ResetNewItemRecordIndex(Integer ARecordIndex);
  // Each unlocked check of the pending changes asks it first, also with
  // none pending; nothing here.
  virtual void BeforeNotifyChanges() {}
  virtual void PrepareField(TcxCustomDataField*) {}
  virtual void WriteValueToSource(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                                  const String& ADisplayText);
  virtual void AfterLoadStorage() {}
  virtual void ItemValueTypeClassChanged(Integer) {}
  virtual void CustomDataSourceChanged() {}
  virtual Boolean UseRecordIds() { return false; }
  virtual void DoStorageLoaded() {}
  // Makes the summary, the provider, the row engine and the filter again through the
  // class hooks: a descendant's constructor calls it once its overrides answer.
  void RecreateClassedParts();
  void CheckItemRange(Integer AItemIndex);
  void CheckRecordRange(Integer ARecordIndex);
  void CheckRecordAndItemRange(Integer ARecordIndex, Integer AItemIndex);
  // Every part that refers to the field has to let go of it: sorting and grouping lists, filters,
  // summaries, relations and the field pointers kept directly in this class. A new member that
  // points to a field has to be covered here too.
  void FieldRemoved(TcxCustomDataField* AField);
  void InternalRecordsCleared(TObject* Sender);

 private:
  friend class TcxCustomDataField;
  friend class TcxCustomDataFieldList;
  friend class TcxCustomDataProvider;
  friend class TcxCustomDataControllerInfo;
  friend class TcxDataControllerGroups;
  friend class TcxDataControllerSearch;
  friend class TcxDataControllerGroupLocateObject;
  friend class TcxCustomDataRelationList;
  friend class TcxCustomDataRelation;
  friend class TcxDataSummary;
  friend class TcxSaveObject;
  void CheckNotifyChanges();
  void DispatchChanges();
  void SendUpdateInfo(TcxUpdateControlInfo* AInfo);
  void NotifyDataChanged();
  void NotifyDataChangedHandlers();
  void NotifyFocusChanged();
  void NotifySelectionChanged();
  // Both assignments belong together. The default Kind is dcTotal, so if FDataChangePending stayed
  // True after the reset, the empty state would be taken for a change of all data and cause a full
  // update.
  void ResetDataChangeInfo() {
    FDataChangeInfo = TcxDataChangeInfo();
    FDataChangePending = false;
  }
  Boolean RecordCounts(Integer ARecordIndex) const;
  void UpdateUseRecordIds();
  void DeleteFocusedRecord();
  // Takes the list by value. The deletion therefore works on its own copy, which it may sort or
  // shorten, and which stays whole even if the caller's list changes while records disappear.
  void DeleteRecordList(std::vector<Integer> AList);
  void CollectGroupRecords(Integer ARowIndex, std::vector<Integer>& AList);
  void DetachDetailsOfRecord(Integer ARecordIndex);
  Integer SmartAppendRecord();
  Integer AddRecordFromReader(TcxValueDefReader* AReader);
  void ApplyPatternWish();

  Boolean FActive = false;
  Integer FBookmarkRecordIndex = -1;
  Boolean FDataChangedFlag = false;
  Integer FDataChangedLockCount = 0;
  TcxDataControllerChanges FChanges;
  Boolean FCheckFocusingAfterFilterNeeded = false;
  TcxCustomDataController* FCreatingDataController = nullptr;
  Boolean FCreatingLinkObject = false;
  // Handlers may add or remove listeners while the list is being called, so a loop must not hold
  // iterators into it across a call. The serial number in each entry allows an entry to be
  // recognised again.
  std::vector<TNotifyEventItem> FDataChangedListeners;
  Cardinal FListenerSerial = 0;
  Integer FDataChangeRefCount = 0;
  // Members are destroyed in the reverse of their order here unless the destructor resets them
  // earlier: the row engine, declared further down, goes before the fields and the storage it
  // refers to. Keep that in mind when moving a declaration.
  std::unique_ptr<TcxDataStorage> FDataStorage;
  Boolean FDestroying = false;
  Boolean FGroupingChanged = false;
  Boolean FLoadedStorage = false;
  std::unique_ptr<TcxDataControllerGroups> FGroups;
  std::unique_ptr<TcxCustomDataFieldList> FFields;
  std::unique_ptr<TcxDataFilterList> FFilters;
  std::unique_ptr<TcxDataFilterCriteria> FFilter;
  Boolean FFilterChanged = false;
  Boolean FFocusedSelected = true;
  // A pointer to a field that belongs to the field list, like FIncrementalSearchField,
  // FRecordHandlesField and FSortingBySummaryDataItemField. Nil means that the feature is not in
  // use, and each has to be cleared when its field goes.
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  String FIncrementalFilterText;
  TcxCustomDataField* FIncrementalSearchField = nullptr;
  Boolean FIncrementalSearching = false;
  String FIncrementalSearchText;
  Boolean FInCancel = false;
  Boolean FInLoadStorage = false;
  Boolean FInNotifyControl = false;
  Boolean FInOnSortingChanged = false;
  Boolean FInternalFindRecord = false;
  Boolean FIsDetailExpanding = false;
  Boolean FIsPattern = false;
  Boolean FIsPatternSave = false;
  Boolean FInSetCustomDataSource = false;
  Boolean FInSmartLoad = false;
  std::vector<TcxDataListenerLink*> FListenerLinks;
  Integer FLockGridModeNotifyCount = 0;
  Integer FLockUpdateFieldsCount = 0;
  Boolean FUpdateFieldsFlag = false;
  Integer FNewItemRecordIndex = 0;
  // Kept apart from FNewItemRecordIndex: the row can have the focus before any record stands
  // behind it, and the record can exist while the focus is elsewhere.
  Boolean FNewItemRowFocused = false;
  Integer FMasterRecordIndex = -1;
  TcxCustomDataRelation* FMasterRelation = nullptr;
  Boolean FMultiSelect = false;
  TcxDataControllerOptions FOptions;
  TComponent* FOwner;
  TcxDataSelectionChangedInfo FPrevSelectionChangedInfo;
  std::unique_ptr<TcxCustomDataProvider> FProvider;
  TcxCustomDataField* FRecordHandlesField = nullptr;
  Boolean FRecreatingLinkObject = false;
  std::unique_ptr<TcxCustomDataRelationList> FRelations;
  std::unique_ptr<TcxSaveObject> FSaveObject;
  Integer FSaveObjectLockCount = 0;
  std::unique_ptr<TcxDataControllerSearch> FSearch;
  Boolean FSortingBySummaryChanged = false;
  TcxCustomDataField* FSortingBySummaryDataItemField = nullptr;
  Boolean FSortingChanged = false;
  Boolean FStructureChanged = false;
  Boolean FStructureRecreated = false;
  std::unique_ptr<TcxDataSummary> FSummary;
  Boolean FUpdateItems = false;
  Boolean FUseNewItemRowForEditing = false;
  TcxDataChangeInfo FDataChangeInfo;
  // A change was merged into FDataChangeInfo since its last notice: its
  // dcTotal is then a real one, not the reset state.
  Boolean FDataChangePending = false;
  Boolean FInDeleteSelection = false;
  Boolean FInFocusDetails = false;
  Integer FNearestRecordIndex = -1;
  std::unique_ptr<TcxCustomDataControllerInfo> FDataControllerInfo;
  TcxDataFilterRecordEvent FOnFilterRecord;
  Boolean FInUpdateData = false;
  std::unique_ptr<TcxDataControllerNotifier> FNotifier;
};

// The directly usable controller: active from the start.
class TcxDataController : public TcxCustomDataController {
  QV_CLASS(TcxDataController, TcxCustomDataController)
 public:
  // The base starts with FActive False, so this constructor is where the difference between the
  // two classes lies; a descendant of the base has to call SetActive itself.
  explicit TcxDataController(TComponent* AOwner);
};

namespace cxCustomData {
// A stable merge sort over pointer entries that never reads outside the list,
// whatever ACompare answers; equal entries keep their order.
using TcxPointerCompare = TClosure<Integer(void* A, void* B)>;
// The safety matters because the comparison can end in a user's OnCompare handler, whose answers
// may contradict each other; std::sort may read outside its range in that case. As an example of
// the kept order, A and B with key 1 and C with key 0 come out as C, A, B. The pointers are
// rearranged in place and their targets are left alone.
void SortPointerList(void** AList, Integer ACount, const TcxPointerCompare& ACompare);
}  // namespace cxCustomData
