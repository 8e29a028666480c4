/*
 * Declares the classes that join a data controller to a TDataSet. The controller names its own
 * provider, field, filter, selection and relation classes through class-reference overrides, so
 * the base controller works with the dataset-aware types. Dataset events enter at the data link,
 * which holds a pointer to its provider, and the provider carries the cursor and editing
 * operations that act on the dataset. Much of the shared state is raw pointers to dataset fields
 * and to other providers, together with flags that mark an operation in progress. Code that frees
 * a field, link or provider must therefore clear the references to it held elsewhere.
 */
#pragma once
// The data controller bound to a dataset: items bound to the dataset's
// fields by name, records read from the dataset through a data source and a
// data link, the focused record and the dataset's current record following
// each other, edits, posts, cancels and deletes made through the dataset,
// smart refresh of single records, and details restricted to their master
// record by range or by re-opening a parameterised query.

#include <memory>
#include <vector>

#include "framework/DB.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDB.h"

class TcxDBDataController;
class TcxDBDataProvider;

// ---- fields ----

class TcxDBDataField : public TcxCustomDataField {
  // Sub-fields and parent point at each other with raw pointers: the parent lists the child in
  // FFields and the child names it in FParentField. Both ends have to change together, or one side
  // keeps a dangling pointer.
  QV_CLASS(TcxDBDataField, TcxCustomDataField)
 public:
  explicit TcxDBDataField(TcxCustomDataFieldList* AFieldList) : TcxCustomDataField(AFieldList) {}
  // Leaves its parent's list and frees its sub-fields.
  ~TcxDBDataField() override;

  void TakeOverData(TcxCustomDataField* ASource) override;
  // FField is a raw pointer and must not outlive the dataset field it names, so a removed
  // component has to be checked against it.
  void ComponentRemoved(TComponent* AComponent) override;
  Boolean CanModify(TcxDataEditValueSource AEditValueSource) override;
  Boolean IsUnbound() override;
  Boolean IsValueDefInternal() override;

  TcxDBDataController* DBDataController() const;
  // The bound dataset field, through the reference chain.
  TField* Field() const;
  void SetField(TField* AValue);
  // Answers this field's own stored name. Unlike Field(), it does not follow the reference chain,
  // so on a referring field the two need not agree.
  const String& FieldName() const { return FFieldName; }
  // The sub-fields, through the reference chain.
  Integer FieldCount() const;
  TcxDBDataField* Fields(Integer AIndex) const;
  // Of the dataset field, which a referring field reads from the field it refers to.
  Boolean IsCurrency() const;
  Boolean IsLookup() const;
  // Null for a field that is not a sub-field.
  TcxDBDataField* ParentField() const { return FParentField; }

  void AddSubField(TcxDBDataField* AField);
  void RemoveSubField(TcxDBDataField* AField);
  void ClearSubFields();
  void UpdateValueType(TField* AField, Boolean AForce);
  void NotifyValueTypeChanged();

 private:
  // Lets the controller's binding code reach FField and FFieldName directly, so changes to these
  // members are not confined to the methods above.
  friend class TcxDBDataController;
  TcxDBDataField* ReferenceDB() const;
  static Boolean IsSiblingReopeningQuery(TcxDBDataProvider* AProvider);
  TField* FField = nullptr;
  String FFieldName;
  // The list is allocated separately and starts out null, so test the pointer before going through
  // it. It owns the vector but not the fields in it; freeing those takes explicit code.
  std::unique_ptr<std::vector<TcxDBDataField*>> FFields;
  Boolean FIsCurrency = false;
  TcxDBDataField* FParentField = nullptr;
};

// ---- relations and summary items ----

class TcxDBDataRelation : public TcxCustomDataRelation {
  // Ties a master controller's key to the detail's. The detail side of the key comes from the
  // pattern detail, while the master side is held here as a bound field.
  QV_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
 public:
  TcxDBDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem)
      : TcxCustomDataRelation(ARelationList, AItem) {}
  ~TcxDBDataRelation() override;
  // FMasterKeyField is a raw pointer to a controller field, so it has to be dropped when that
  // field goes away.
  void FieldRemoved(TcxCustomDataField* AField) override;
  // Test this before using a master record ID, since GetMasterRecordID answers Null for a relation
  // that is not linked.
  virtual Boolean IsLinked();

  TcxDBDataController* DBDataController() const;
  // Read from the relation's pattern detail when it is bound to a dataset.
  String DetailKeyFieldNames() const;
  String MasterKeyFieldNames() const;
  // The stored values of the master key fields of the record; Null unless linked.
  Variant GetMasterRecordID(Integer ARecordIndex);
  // The list receives the controller's own fields, not the dataset's TField objects, so values
  // read through them are stored record values and do not depend on the dataset's cursor.
  void GetMasterKeyFields(std::vector<TcxCustomDataField*>& AList);
  void KeyFieldNamesChanged();

 private:
  friend class TcxDBDataController;
  TcxDBDataController* PatternDetail() const;
  // One pointer stands for the whole master key, however many names it has. It is null until the
  // key is bound.
  TcxDBDataField* FMasterKeyField = nullptr;
};

// Keeps a field name beside the pointer to the bound field, so the name can be held while no field
// is bound.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  QV_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
 public:
  explicit TcxDBDataSummaryItem(TCollection* ACollection = nullptr) : TcxDataSummaryItem(ACollection) {}
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  Boolean IsCurrency(Word AVarType) override;
  // May be asked before binding, when FDataField is still null.
  TcxCustomDataField* DataField() override;
  TcxDBDataController* DBDataController() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& AValue);

 private:
  // Not owned: the field belongs to the controller's side and must be cleared here when it is
  // removed.
  TcxDBDataField* FDataField = nullptr;
  String FFieldName;
};

// Restricts a detail dataset to its master record.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  // Holds no state for a particular dataset: each method is given the dataset, key names and key
  // values. One registered item can therefore serve many datasets of its class. To treat another
  // dataset class differently, override these methods and register the descendant in
  // DetailFilterAdapters().
  QV_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
 public:
  TcxDBProviderDetailFilterAdapter() = default;
  virtual Boolean IsCurrentQuery(TDataSet* ADataSet, const String& AParamNames, const Variant& AParamValues);
  // AReopened is passed by reference so that the result can travel back through the calling
  // levels. Give it a value before the call.
  virtual void ReopenSQL(TDataSet* ADataSet, const String& AParamNames, const Variant& AParamValues,
                         Boolean& AReopened);
  virtual void SetFilter(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                         const Variant& AMasterDetailKeyValues, Boolean AIsSQLMode, Boolean& AReopened);
};

// ---- the dataset filter ----

using TcxDBDataFilterBeforeChangeEvent = TClosure<void(TObject* Sender, TDataSet* ADataSet, const String& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent =
    TClosure<void(TObject* Sender, const Variant& AValue, String& ADisplayValue)>;

class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  QV_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
 public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  // The dataset's operator adapter may replace the choice (SQL forms of Null tests).
  TcxFilterOperatorClass GetOperatorClass() override;
  // Typed views of the base class's controller and field, sparing callers the cast.
  TcxDBDataController* DBDataController() const;
  TcxDBDataField* DBField() const;
};

// Can hand its filter text to the dataset instead of filtering in memory.
class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  // Filtering has two routes, in memory or by text given to the dataset, and FAutoDataSetFilter
  // chooses between them. Code that asks whether filtering is going on must keep the two apart,
  // hence the separate IsAutoDataSetFilter.
  QV_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
 public:
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);
  void FormatValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) override;
  TcxFilterCriteriaItemClass CriteriaItemClass() override;
  using TcxDataFilterCriteria::Assign;
  void Assign(TPersistent* Source, Boolean AIgnoreItemNames) override;
  void AssignEvents(TcxFilterCriteria* ASource) override;
  void RestoreDefaults() override;
  Boolean IsFiltering() override;
  Boolean IsAutoDataSetFilter();
  TcxDBDataController* DBDataController() const;

  Boolean AutoDataSetFilter() const { return FAutoDataSetFilter; }
  // The setters of this class are not plain stores like the getters' reads: go through them rather
  // than assigning the members.
  void SetAutoDataSetFilter(Boolean AValue);
  Boolean IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(Boolean AValue);
  // The two events are public members, so assigning a handler runs no setter and does not announce
  // a change to the filter.
  TcxDBDataFilterBeforeChangeEvent OnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent OnFormatFilterTextValue;

 protected:
  void DoChanged() override;

 private:
  Boolean FAutoDataSetFilter = false;
  // True here, while the parameter of the same name in cxDB::GetFieldFilterName defaults to false.
  // A call that omits the argument therefore does not follow this setting. With true, a field
  // named "Unit Price" becomes "[Unit Price]" whatever its origin.
  Boolean FIgnoreOrigin = true;
};

// ---- provider and link ----

// Dataset fields given values while a new record is initialised.
class TcxDBDataAssignedFields : public TObject {
  // Remembers fields by pointer without owning them. Clear empties the list and leaves the fields
  // alone. The pointers are good just as long as the dataset keeps its field objects, so the list
  // must not be carried over a rebuild of the fields.
  QV_CLASS(TcxDBDataAssignedFields, TObject)
 public:
  TcxDBDataAssignedFields() = default;
  void AddField(TField* AField);
  void AddFieldsByFieldList(const std::vector<TField*>& AFieldList);
  void AddFieldsByFieldNames(TDataSet* ADataSet, const String& AFieldNames);
  void Clear() { FFields.clear(); }
  Boolean IsEmpty() const { return FFields.empty(); }
  Boolean IsFieldExists(TField* AField) const;

 private:
  std::vector<TField*> FFields;
};

// Reads the dataset's current record.
class TcxValueDefDBReader : public TcxValueDefReader {
  // Has no record position of its own, so the dataset must already stand on the wanted record when
  // a value or display text is read.
  QV_CLASS(TcxValueDefDBReader, TcxValueDefReader)
 public:
  TcxValueDefDBReader() = default;
  String GetDisplayText(TcxValueDef* AValueDef) override;
  Variant GetValue(TcxValueDef* AValueDef) override;
  Boolean IsInternal(TcxValueDef* AValueDef) override;
};

// Receives the dataset's notifications on behalf of one provider. The provider owns the link and
// the link points back, so the pointer stays good while the link lives as a member of its
// provider.
class TcxDBDataLink : public TDataLink {
  QV_CLASS(TcxDBDataLink, TDataLink)
 public:
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }
  TcxDBDataProvider* Provider() const { return FProvider; }
  Boolean PreventLayoutChanged() const { return FPreventLayoutChanged; }
  // A plain switch and not a counter: after two calls with true, a single call with false turns it
  // off.
  void SetPreventLayoutChanged(Boolean AValue) { FPreventLayoutChanged = AValue; }

 protected:
  // The handlers are protected, and this lets the provider call them itself as well as receive
  // them from the data source.
  friend class TcxDBDataProvider;
  void ActiveChanged() override;
  void DataEvent(TDataEvent Event, NativeInt Info) override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void EditingChanged() override;
  // The double pointer lets the handler change the caller's field pointer, not just read it.
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  TcxDBDataProvider* FProvider;
  Boolean FLayoutChangedFlag = false;
  Boolean FPreventLayoutChanged = false;
};

// A bookmark names a record but does not tell whether the dataset was flagged as being at its
// beginning or end, so both flags are kept with it. ActiveRecord adds the position within the
// link's buffered records.
struct TcxDBDataProviderSavePosInfo {
  TBookmark Bookmark;
  Boolean Bof = false;
  Boolean Eof = false;
  Integer ActiveRecord = 0;
};

// Carries out the controller's operations on the dataset and takes in what the link reports.
// Several providers may share one dataset, so a change started here can come back as an event to
// others. The busy tests, listeners and in-progress flags below exist to coordinate that.
class TcxDBDataProvider : public TcxCustomDataProvider {
  QV_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
 public:
  // Providers() lists providers in creation order and returns a reference to the list itself.
  // Creating or destroying a provider while walking that list can invalidate the iterators.
  explicit TcxDBDataProvider(TcxCustomDataController* ADataController);
  ~TcxDBDataProvider() override;

  virtual Boolean IsDataSetModified();
  virtual Boolean BookmarkValid(const TBookmark& ABookmark);
  virtual Integer CompareBookmarks(const TBookmark& AItem1, const TBookmark& AItem2);
  virtual void CancelDataSet();
  virtual void DataSetRecordChanged(TField* AField);

  // Provider operations.
  Boolean CanUseCustomDataSource() override { return false; }
  Boolean IsGridMode() override;
  Boolean IsActive() override;
  Boolean IsInserting() override;
  Boolean IsEditing() override;
  Boolean IsOtherInsert() override;
  Boolean IsSyncMode() override;
  Boolean IsDataSourceReady() override;
  Boolean HasFields() override;
  Boolean IsBOF() override;
  Boolean IsEOF() override;
  Boolean IsGridModeUpdating() override;
  Boolean IsModified() override;
  void RecordLoaded(Integer ARecordIndex) override;
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(Integer ADistance) override;
  // There is one FSavePosInfo per provider, so a second save before the matching restore leaves no
  // room for the first position.
  void SavePos() override;
  void RestorePos() override;
  Boolean CanModify() override;
  Boolean CanDelete() override;
  Boolean CanInitEditing(Integer ARecordIndex) override;
  void Edit() override;
  void Append() override;
  void Insert() override;
  void Post(Boolean AForcePost) override;
  void Cancel() override;
  void PostEditingData() override;
  Variant GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                       TcxDataEditValueSource AEditValueSource) override;
  // The Boolean result reports the outcome, so do not take the value as written without looking at
  // it.
  Boolean SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                       TcxDataEditValueSource AEditValueSource) override;
  void AssignItemValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) override;
  void DoInitInsertingRecord(Integer AInsertingRecordIndex, const Variant& AGroupValues) override;
  void Delete() override;
  // The list is a constant reference. Deleting changes record numbering, so indexes taken before
  // the call must not be reused after it.
  void DeleteRecords(const std::vector<Integer>& AList) override;
  void EndDeleting() override;
  void BeginLocating() override;
  // Pair each lock with UnlockLoad on every path out, exceptions included.
  void LockLoad() override;
  void UnlockLoad() override;
  void ActiveChanged(Boolean AActive) override;
  void SourceScrolled(Integer ADistance) override;
  void SourceStructureChanged() override;
  Integer GetSourceFocusedRecordIndex() override;
  TcxValueDefReaderClass GetValueDefReaderClass() override;
  Boolean GetSourceDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) override;
  void Scroll(Integer ADistance) override;
  void LoadGridModeRecords() override;
  Variant GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  String GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField) override;
  void DeleteSelection() override;
  // Refills the window after the dataset changed.
  void RefreshGridModeWindow();
  // Collapses the expanded details of every record but the current one.
  void CollapseOtherDetails();
  // Moves the dataset to the next record whose search item starts with the text.
  Boolean GridModeSearch(const String& AText, Boolean AForward, Boolean ANext);

  // Coordination with the other providers of the same dataset.
  Boolean IsDataSetBusy();
  Boolean IsOtherDataControllerUpdating();
  Boolean IsAnyProviderLoading();
  Boolean IsDetailDataSetBusy();
  Boolean IsOtherDetailDataSetInInsert();
  Boolean IsCanInitEditingBusy();
  Boolean IsOtherDetailChanged();
  Boolean IsUniDirectional();
  // The listener list holds raw pointers. A provider that is being destroyed has to leave the
  // lists of the others, which is what RemoveFromListeners is for.
  void AddListener(TcxDBDataProvider* AProvider);
  void RemoveFromListeners();
  void SetPostLocateFlags();
  Boolean PostLocateFlag() const { return FPostLocateFlag; }
  // Clears the flag of this provider alone.
  void ClearPostLocateFlag() { FPostLocateFlag = false; }
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }
  // Tells every waiting provider, last first, and forgets it.
  void NotifyListeners();

  TcxDBDataController* DBDataController() const;
  TDataSet* DataSet() const;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* AValue);
  // The provider keeps ownership of the link; callers must not free it. The same goes for
  // AssignedFields().
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TcxDBDataAssignedFields* AssignedFields() const { return FAssignedFields.get(); }
  Boolean IsDataSetCurrent();
  void SetIsDataSetCurrent(Boolean AValue);
  Boolean IsSmartRefresh();
  Boolean InNotify() const { return FInNotify; }
  Integer RecordIndex() const { return FRecordIndex; }
  // Stores the number and nothing else: neither the dataset nor the focused record moves.
  void SetRecordIndex(Integer AValue) { FRecordIndex = AValue; }
  // Whether this controller restricts its dataset to a master record.
  Boolean IsDetailMode();
  Boolean IsKeysInUse();

  Integer UpdatingRecordIndex() const { return FUpdatingRecordIndex; }
  // Opens the period in which UpdatingRecordIndex() names a record; ResetUpdatingRecord closes it.
  // The index, the inserting flag and the saved key describe one record and must change together.
  void SetUpdatingRecord(Integer ARecordIndex, Boolean AIsInserting);
  void ResetUpdatingRecord();
  void ForgetDeletedRecord(Integer ARecordIndex);
  Boolean InCanInitEditing() const { return FInCanInitEditing; }
  Boolean InFirst() const { return FInFirst; }
  Boolean InInsert() const { return FInInsert; }

 private:
  friend class TcxDBDataLink;
  friend class TcxDBDataController;
  // AIsAppend tells an append from an insert, so both can share one path.
  void DoDataSetInsert(Boolean AIsAppend);
  void InsertFromDataSet();
  void DeleteRecordsByPosition(const std::vector<Integer>& AList);
  // A total data change and a scroll by 0, in one full update.
  void ReloadFromDataSet();
  void DataSetChanged();
  void EditingChanged();
  void SmartRefreshUpdatingRecord();
  Boolean IsSyncInsertEnabled();
  Boolean IsPatternController();
  // Returned by value, so the caller walks a snapshot that stays intact if the set of providers
  // changes meanwhile. The pointers in it can still go stale if a provider is freed during the
  // walk.
  std::vector<TcxDBDataProvider*> SameDataSetProviders();

  std::unique_ptr<TcxDBDataAssignedFields> FAssignedFields;
  // Members are destroyed in reverse order of declaration. FListeners and the saved values below
  // therefore go before the link, unless the destructor releases the link itself. Keep this in
  // mind when moving members or adding work to an event handler.
  std::unique_ptr<TcxDBDataLink> FDataLink;
  // From here to FInSetDataSetCurrent the members are mostly marks for work in progress. They are
  // plain Booleans, not counters, so code that sets one should put back the earlier value, also
  // when an exception is thrown. Otherwise later events would be treated as part of an operation
  // that has ended.
  Boolean FInCanInitEditing = false;
  Boolean FInSetDataSource = false;
  Boolean FIncrementalSearching = false;
  Boolean FInFirst = false;
  Boolean FInInsert = false;
  Boolean FInsertOperation = false;
  Boolean FInUpdateGridMode = false;
  Boolean FInNotify = false;
  Boolean FIsDataSetCurrent = false;
  Boolean FInSetDataSetCurrent = false;
  // Not owned: providers waiting to be told by this one.
  std::vector<TcxDBDataProvider*> FListeners;
  Boolean FPostLocateFlag = false;
  // Starts at 0, unlike the two indexes below that start at -1, so 0 here does not prove that a
  // record was chosen.
  Integer FRecordIndex = 0;
  TcxDBDataProviderSavePosInfo FSavePosInfo;
  // cxNullEditingRecordIndex means that no record is being updated. Compare with that constant
  // rather than with 0, which is a valid record index.
  Integer FUpdatingRecordIndex = cxNullEditingRecordIndex;
  Boolean FUpdatingRecordIsInserting = false;
  // The stored key of the updating record before the edit re-read it.
  Variant FUpdatingRecordKey;
  // -1 marks these two as unset. Being record indexes, they also need correcting when a record
  // before them is deleted.
  Integer FUpdatingNewRecordIndex = -1;
  Integer FUpdatingPrevFocusedRecordIndex = -1;
};

// ---- bookmark selection ----

// Dataset bookmarks in a list; a bad position raises EListError.
class TcxBookmarkList : public TObject {
  // Stores the bookmarks by value in a vector and knows nothing of their order; keeping them in
  // dataset order is up to the selection that fills the list.
  QV_CLASS(TcxBookmarkList, TObject)
 public:
  TcxBookmarkList() = default;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  void Add(const TBookmark& ABookmark) { FItems.push_back(ABookmark); }
  void Insert(Integer AIndex, const TBookmark& ABookmark);
  void Delete(Integer AIndex);
  void Clear() { FItems.clear(); }
  // The reference points into the vector and is good until the list next changes. Copy the
  // bookmark if the list may grow or shrink while it is in use. With a count of 3, positions 0 to
  // 2 are valid.
  const TBookmark& GetItem(Integer AIndex) const;

 private:
  std::vector<TBookmark> FItems;
};

// In grid mode the selection is kept as bookmarks in dataset order, one
// beside each selection item; outside grid mode it is the row selection.
class TcxDBDataSelection : public TcxDataSelection {
  // Grid mode holds just a window of records, so row numbers cannot name selected records outside
  // it, while bookmarks can. The anchor is kept as a bookmark for the same reason.
  QV_CLASS(TcxDBDataSelection, TcxDataSelection)
 public:
  explicit TcxDBDataSelection(TcxCustomDataController* ADataController);
  ~TcxDBDataSelection() override;
  void ClearAnchor() override;
  // InternalAdd, InternalClear and InternalDelete are overridden as a set. In grid mode the
  // bookmark at an index belongs to the selection item at the same index, so a change to one list
  // without the other would pair items with the wrong records.
  void InternalAdd(Integer AIndex, Integer ARowIndex, Integer ARecordIndex, Integer ALevel) override;
  void InternalClear() override;
  void InternalDelete(Integer AIndex) override;
  Boolean FindByRowIndex(Integer ARowIndex, Integer& AIndex) const override;

  TcxDBDataController* DBDataController() const;
  // Gives direct access to the owned list. Adding or deleting through it bypasses the selection
  // items and breaks their one-to-one pairing, which SyncItemsWithBookmarks deals with.
  TcxBookmarkList* Bookmarks() const { return FBookmarks.get(); }
  const TBookmark& AnchorBookmark() const { return FAnchorBookmark; }
  // Stores the bookmark without touching the selected items.
  void SetAnchorBookmark(const TBookmark& AValue) { FAnchorBookmark = AValue; }
  void GetRowBookmark(Integer ARowIndex, TBookmark& ABookmark) const;
  Integer CompareBookmarks(const TBookmark& ABookmark1, const TBookmark& ABookmark2) const;
  Boolean FindBookmark(const TBookmark& ABookmark, Integer& AIndex) const;
  Boolean ValidateBookmarks();
  void SelectAll();
  void SelectFromAnchor(const TBookmark& ABookmark, Boolean AKeepSelection);
  void SyncItemsWithBookmarks();

 private:
  Boolean IsGridMode() const;
  Boolean CanSelect() const;
  // Works on an existing unbroken range. If records 3, 4 and 5 are selected from the anchor at 3,
  // extending to 6 needs just one more bookmark. Had 4 been taken out, the same step would give 3,
  // 5 and 6, which is why FIsRange has to be dropped on any other change to the bookmarks.
  Boolean ExtendRange(const TBookmark& A, const TBookmark& B, Boolean ADown);
  void SelectRange(const TBookmark& A, const TBookmark& B);
  void FinishWalk();
  TBookmark FAnchorBookmark;
  // Allocated separately and owned here, for the life of the selection.
  std::unique_ptr<TcxBookmarkList> FBookmarks;
  // Set while a walk over the dataset is building the selection, when the selection's own changes
  // must be told from outside ones.
  Boolean FInSelectAll = false;
  Boolean FKeepSelection = false;
  // The bookmarks are the one unbroken range the last selection from the
  // anchor made, untouched since: only then can it grow or shrink by one.
  Boolean FIsRange = false;
};

// ---- the controller ----

using TcxDBDataModeControllerDetailFirstEvent =
    TClosure<void(TObject* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                  const Variant& AMasterDetailKeyValues, Boolean& AReopened)>;
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    TClosure<Boolean(TObject* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                     const Variant& AMasterDetailKeyValues)>;
using TcxDBDataDetailHasChildrenEvent = TClosure<void(TcxDBDataController* Sender, Integer ARecordIndex,
                                                      Integer ARelationIndex, const String& AMasterDetailKeyFieldNames,
                                                      const Variant& AMasterDetailKeyValues, Boolean& HasChildren)>;

// Holds the settings for how records are loaded and details restricted, and passes on the two
// detail events. It belongs to one controller, to which it points back; copying settings with
// Assign is not a change of owner.
class TcxDBDataModeController : public TPersistent {
  QV_CLASS(TcxDBDataModeController, TPersistent)
 public:
  // The default null allows an object without a controller, so code here cannot take
  // FDataController for granted.
  explicit TcxDBDataModeController(TcxDBDataController* ADataController = nullptr) : FDataController(ADataController) {}
  void Assign(TPersistent* Source) override;
  // This and DoDetailFirst take the same key names and values as the two events; the events add
  // the sender and the dataset.
  virtual Boolean DetailIsCurrentQuery(const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues);
  virtual void DoDetailFirst(const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues,
                             Boolean& AReopened);

  TcxDBDataController* DataController() const { return FDataController; }
  Boolean GridMode() const { return FGridMode; }
  // Changing this switches between two ways of holding records, all of them or a window, so it
  // goes through a method instead of a plain store.
  void SetGridMode(Boolean AValue);
  Integer GridModeBufferCount() const { return FGridModeBufferCount; }
  void SetGridModeBufferCount(Integer AValue);
  Boolean SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(Boolean AValue);
  Boolean SyncMode() const { return FSyncMode; }
  void SetSyncMode(Boolean AValue);
  Boolean DetailInSQLMode() const { return FDetailInSQLMode; }
  // A plain store, as are SetSyncInsert and SetDetailInSyncMode: no reload or notification
  // follows, and the new value counts from the next time it is read.
  void SetDetailInSQLMode(Boolean AValue) { FDetailInSQLMode = AValue; }
  Boolean SyncInsert() const { return FSyncInsert; }
  void SetSyncInsert(Boolean AValue) { FSyncInsert = AValue; }
  Boolean DetailInSyncMode() const { return FDetailInSyncMode; }
  void SetDetailInSyncMode(Boolean AValue) { FDetailInSyncMode = AValue; }
  const TcxDBDataModeControllerDetailFirstEvent& OnDetailFirst() const { return FOnDetailFirst; }
  void SetOnDetailFirst(const TcxDBDataModeControllerDetailFirstEvent& AValue) { FOnDetailFirst = AValue; }
  const TcxDBDataModeControllerDetailIsCurrentQueryEvent& OnDetailIsCurrentQuery() const {
    return FOnDetailIsCurrentQuery;
  }
  void SetOnDetailIsCurrentQuery(const TcxDBDataModeControllerDetailIsCurrentQueryEvent& AValue) {
    FOnDetailIsCurrentQuery = AValue;
  }

 private:
  TcxDBDataController* FDataController;
  Boolean FDetailInSQLMode = false;
  Boolean FDetailInSyncMode = true;
  Boolean FGridMode = false;
  // The stored setting, 0 until set. The controller's GetDefaultGridModeBufferCount() is a
  // separate number, 100, so do not take this member for the size of the window.
  Integer FGridModeBufferCount = 0;
  Boolean FSmartRefresh = false;
  // Both synchronising flags and the detail one start as true, whereas grid mode, smart refresh
  // and SQL mode have to be switched on.
  Boolean FSyncInsert = true;
  Boolean FSyncMode = true;
  TcxDBDataModeControllerDetailFirstEvent FOnDetailFirst;
  TcxDBDataModeControllerDetailIsCurrentQueryEvent FOnDetailIsCurrentQuery;
};

// Replaces the base answer for the record count, since in a dataset-bound controller the count can
// depend on how records are held.
class TcxDBDataControllerInfo : public TcxCustomDataControllerInfo {
  QV_CLASS(TcxDBDataControllerInfo, TcxCustomDataControllerInfo)
 public:
  using TcxCustomDataControllerInfo::TcxCustomDataControllerInfo;
  Integer GetControllerRecordCount() override;
};

// Ties the parts together: settings live in the mode controller, dataset traffic goes through the
// provider, and key names are bound to fields here. The key, detail key and master key names are
// kept as text, with the bound fields cached beside them, so a change of name or dataset must
// renew the cache.
class TcxDBDataController : public TcxCustomDataController {
  QV_CLASS(TcxDBDataController, TcxCustomDataController)
 public:
  explicit TcxDBDataController(TComponent* AOwner);
  ~TcxDBDataController() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  // This and the other hooks with empty bodies are for descendants; overriding them needs no call
  // to the base version.
  virtual void DoDataSetCurrentChanged(Boolean) {}
  virtual void DoDataSourceChanged() {}
  virtual void InitInsertingRecord(Integer) {}
  virtual Integer GetDefaultGridModeBufferCount() { return 100; }
  // Asks for a layout change alone. An override that needs more than that has to add its own
  // changes.
  virtual void NotifyGridModeScrolled() { AddChanges({dccLayout}); }
  virtual Integer FindRecordIndexByCurrentKeys();
  virtual Boolean SyncDataSetPos(Integer ARecordIndex);
  virtual void DoSequencedGridModeScrolled() {}
  // Virtual, so a descendant can supply its own adapter. The result is a raw pointer to an item
  // that its list owns, so callers must not free it.
  virtual TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();

  // Settings.
  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  // Copies the settings of AValue into the existing object. The pointer is not kept, so the caller
  // still owns AValue, and it must not be null if Assign is to have something to copy.
  void SetDataModeController(TcxDBDataModeController* AValue) { FDataModeController->Assign(AValue); }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* AValue);
  TDataSet* DataSet() const;
  TcxDBDataProvider* Provider() const;
  TcxDBDataFilterCriteria* Filter() const;
  const String& KeyFieldNames() const { return FKeyFieldNames; }
  // Takes one name or several separated by ";". The three key name setters go beyond storing text
  // because bound fields depend on the names.
  void SetKeyFieldNames(const String& AValue);
  const String& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const String& AValue);
  const String& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const String& AValue);
  // The detail key field names while master key field names are set.
  String GetActiveDetailKeyFieldNames() const;
  Integer RecNo() const;
  void SetRecNo(Integer AValue);
  Integer DataSetRecordCount() const;
  // Refers to the cached value, which changes when the detail moves to another master record. Copy
  // it to compare old and new.
  const Variant& MasterDetailKeyValues() const { return FMasterDetailKeyValues; }
  // The handler answers through HasChildren, which is passed by reference and keeps its incoming
  // value if the handler leaves it alone.
  TcxDBDataDetailHasChildrenEvent OnDetailHasChildren;

  // Items and fields.
  void ChangeFieldName(Integer AItemIndex, const String& AFieldName);
  TcxCustomDataField* GetItemByFieldName(const String& AFieldName);
  TField* GetItemField(Integer AItemIndex);
  String GetItemFieldName(Integer AItemIndex);
  TcxDBDataField* GetDBField(Integer AIndex);
  void ChangeValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValueTypeClass) override;
  Boolean IsDisplayFormatDefined(Integer AItemIndex, Boolean AIgnoreSimpleCurrency) override;
  Variant GetGroupValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  Variant GetFilterDataValue(Integer ARecordIndex, TcxCustomDataField* AField) override;
  String GetFilterItemFieldName(TObject* AItem) override;

  // Binding.
  void BindField(TcxDBDataField* AField, Boolean AOnlyLookupSubFields);
  void BindAllFields();
  void SetFieldNames(TcxDBDataField* AField, const String& AFieldNames, Boolean AForce);
  Boolean ResolveReferenceField(TcxDBDataField* AField);
  // AField is a reference to the caller's pointer, so binding can set, replace or clear it. Do not
  // hold another copy of that pointer over the call.
  void BindNamedField(const String& AFieldNames, TcxDBDataField*& AField);
  // Returns the cached list itself, not a copy. The reference goes bad once
  // ClearMasterDetailKeyFields drops the list, so fetch it again after the dataset or the key
  // names change.
  std::vector<TField*>& GetMasterDetailKeyFields();
  void BindRelationKeyFields();

  // Keys and records.
  void GetKeyDBFields(std::vector<TField*>& AList);
  // Declaring this overload hides the base class's methods of the same name, and the
  // using-declaration below brings them back. Without it, calls with the base arguments would not
  // compile.
  Variant GetKeyFieldsValues();
  using TcxCustomDataController::GetKeyFieldsValues;
  Variant GetRecordId(Integer ARecordIndex) override;
  Integer FindRecordIndexByKey(const Variant& AKeyFieldValues);
  // Works on the dataset's position, whereas FindRecordIndexByKey answers an index among the
  // controller's records.
  Boolean LocateByKey(const Variant& AKeyFieldValues);
  Boolean IsSequenced();
  Boolean IsKeysInUse();
  void DoUpdateRecord(Integer ARecordIndex);
  void UpdateEditingRecord();

  // Edit and browse.
  void CheckBrowseMode() override;
  void RefreshExternalData() override;
  // Dataset actions act on the controller's data source.
  Boolean ExecuteAction(TBasicAction* Action) override;
  Boolean UpdateAction(TBasicAction* Action) override;
  void SetFocus() override;
  Boolean DataChangedNotifyLocked() override;
  // Each BeginLocate needs its EndLocate, also when the search between them fails.
  void BeginLocate();
  void EndLocate();
  void UpdateGridModeBufferCount();
  Integer GetGridModeBufferCount();

  // Details.
  void SetMasterRelation(TcxCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex) override;
  // IsCurrentQueryChecking() lets other code see that this check is running, since a query
  // re-opened by it sends events back to the controller.
  void CheckCurrentQuery();
  Boolean IsDetailQueryChanged();
  Boolean IsCurrentQueryChecking();
  // The master follows this detail's dataset; answers the detail of the master's record.
  TcxCustomDataController* SyncMasterPos();
  Variant ActiveDetailKeyValues();
  void SyncFocusWithDataSet();
  Boolean InUnboundCopy() const { return FInUnboundCopy; }
  void SetInUnboundCopy(Boolean AValue) { FInUnboundCopy = AValue; }
  Boolean InResetDataSetCurrent() const { return FInResetDataSetCurrent; }
  Boolean ResetDBFields() const { return FResetDBFields; }
  Boolean LoadedFlag() const { return FLoaded; }
  // Turns the flag on; there is no counterpart to turn it off.
  void SetLoadedFlag() { FLoaded = true; }
  TcxDBDataField* KeyField() const { return FKeyField; }

  using TcxCustomDataController::AfterLoadStorage;
  // Grid mode: the window, bookmarks and the bookmark selection.
  Integer FindGridModeRecordByKey(const Variant& AKeyFieldValues);
  TcxDBDataSelection* DBSelection() const;
  // The bookmark is handed back through the parameter, so the caller gets its own variable and no
  // reference into the selection's list.
  void GetSelectedBookmark(Integer AIndex, TBookmark& ABookmark);
  void GetSelectionAnchorBookmark(TBookmark& ABookmark);
  const TBookmark& SavedBookmark() const { return FBookmark; }
  Boolean IsBookmarkAvailable() const override;
  Boolean IsBookmarkRow(Integer ARowIndex) override;
  Boolean IsBookmarkInvalid(Integer ARecordIndex) override;
  void InternalClearBookmark() override;
  void InternalGotoBookmark() override;
  // Saves into the single FBookmark, which InternalGotoBookmark and InternalClearBookmark work
  // with. A new save replaces the previous one.
  Boolean InternalSaveBookmark() override;
  Variant GetRowId(Integer ARowIndex) override;
  Integer GetSelectedCount() const override;
  Integer GetSelectedRowIndex(Integer AIndex) const override;
  Integer GetSelectionAnchorRowIndex() const override;
  Boolean IsSelectionAnchorExist() const override;
  void SelectAll() override;
  void SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection) override;
  void SetSelectionAnchor(Integer ARowIndex) override;
  Boolean FocusSelectedRow(Integer ASelectedIndex) override;
  Boolean DoGridModeSearch(const String& AText, Boolean AForward, Boolean ANext) override;
  Boolean DoCanChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded) override;
  // In grid mode the dataset's record count and current record number - 1
  // (-1 for a dataset without sequenced numbers); else the rows'.
  Integer GetDataRowCount();
  // Counts from 0: record number 5 answers 4. Test for -1 before using the result as an index.
  Integer GetFocusedDataRowIndex();
  void ForEachRow(Boolean ASelectedRows, const TcxDataControllerEachRowProc& AProc) override;

  // Overrides of the controller.
  void SetActive(Boolean AValue) override;
  void StructureChanged() override;
  void DataChanged(TcxDataChange AKind, Integer AItemIndex, Integer ARecordIndex) override;
  void ProviderChanged() override;
  Boolean CanSaveKeys() override;
  Boolean IsSmartRefresh() override;
  void GetKeyFields(std::vector<TcxCustomDataField*>& AList) override;
  Boolean IsProviderField(TcxCustomDataField* AField) override;
  Boolean DoCanFocusRecord(Integer ARecordIndex) override;
  void AfterFocusedRecordChanged() override;
  Boolean CanFocusedRowChanging(Integer ARowIndex) override;
  void UpdateDetailsOnDelete(Integer ARecordIndex) override;
  Integer GetInsertingRecordIndex() override;
  void LoadStorage() override;
  Boolean IsGridModeChanging() override;
  void UpdateFields() override;
  void NotifyComponentRemoved(TComponent* AComponent) override;
  void CheckRefreshFocused() override;
  void RelationsChanged(TcxCustomDataRelation* ARelation) override;
  // The begin and end pair sets a flag, not a counter. With two nested begins, the first end
  // already makes InUnboundCopy() false, so the pairs must not be nested.
  void BeginReadLocateRecord() override { FInUnboundCopy = true; }
  void EndReadLocateRecord() override { FInUnboundCopy = false; }
  Boolean ClearsDetailsOnCollapse() override { return true; }
  Boolean NeedsStructureUpdate() override { return true; }
  TcxCustomDataRelationClass GetRelationClass() override;
  TcxDataSummaryItemClass GetSummaryItemClass() override;

 protected:
  // These overrides decide which classes the base controller creates. The typed accessors such as
  // Provider(), Filter() and DBSelection() depend on them, so a descendant should answer only
  // classes derived from the ones used here.
  TcxCustomDataProviderClass GetDataProviderClass() override;
  TcxDataFilterCriteriaClass GetFilterCriteriaClass() override;
  TcxCustomDataFieldClass GetFieldClass() override;
  TcxDataSelectionClass GetDataSelectionClass() override;
  TcxCustomDataControllerInfo* CreateDataControllerInfo() override;
  void PrepareField(TcxCustomDataField* AField) override;
  void DoStorageLoaded() override;

 private:
  friend class TcxDBDataProvider;
  friend class TcxDBDataField;
  friend class TcxDBDataModeController;
  TcxDBDataController* MasterDB() const;
  TcxDBDataRelation* MasterDBRelation() const;
  void ClearMasterDetailKeyFields();

  // A saved dataset position, separate from the selection's bookmarks and its anchor.
  TBookmark FBookmark;
  std::unique_ptr<TcxDBDataModeController> FDataModeController;
  String FDetailKeyFieldNames;
  // The FIn members mark calls in progress so that dataset events raised by the controller's own
  // work can be recognised. Restore them on every way out, including exceptions.
  Boolean FInCheckBrowseMode = false;
  Boolean FInCheckCurrentQuery = false;
  Boolean FInResetDataSetCurrent = false;
  Boolean FInUnboundCopy = false;
  Boolean FInUpdateGridModeBufferCount = false;
  // Not owned, and null until KeyFieldNames is bound. A key of several names is still held through
  // this one field.
  TcxDBDataField* FKeyField = nullptr;
  String FKeyFieldNames;
  Boolean FLoaded = false;
  // Null means that the list has not been built or was cleared; GetMasterDetailKeyFields() is the
  // way to read it. The TField pointers inside belong to the dataset.
  std::unique_ptr<std::vector<TField*>> FMasterDetailKeyFields;
  Variant FMasterDetailKeyValues;
  String FMasterKeyFieldNames;
  Boolean FResetDBFields = false;
  Boolean FUpdateDataSetPos = false;
  // Remembers that the storage-loaded step still has to be done.
  Boolean FStorageLoadedPending = false;
};

namespace cxDBData {
TcxValueTypeClass GetValueTypeClassByField(TField* AField);
void AddKeyFields(TcxDBDataField* AField, std::vector<TcxCustomDataField*>& AList);
// The fields come back in AList, while the result tells whether the lookup succeeded, so check it
// before using the list as a complete key.
Boolean FindFieldsByNames(TDataSet* ADataSet, const String& AFieldNames, std::vector<TField*>& AList);
Boolean IsNullAllowedInKey(TField* AField);
// Names and values must correspond by position: one name goes with a plain value, several with an
// array indexed from 0, as cxDB::GetFieldsValue builds it.
Boolean AreKeyValuesValid(TDataSet* ADataSet, const String& AFieldNames, const Variant& AValues);
// The unit's adapter list, with the detail filter adapter for TDataSet.
TcxDBAdapterList* DetailFilterAdapters();
// Every provider of this class, in creation order.
const std::vector<TcxDBDataProvider*>& Providers();
void RegisterUnit();
}  // namespace cxDBData
