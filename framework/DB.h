#pragma once
// Datasets: records read through fields, a current record with a window of
// record buffers that data links watch, the browse, edit and insert states,
// locate, bookmarks and filters; data sources between datasets and the
// controls that show them; and query parameters.
//
// A dataset here holds the records of its source in memory while it is open
// (the source is the descendant's: an in-memory table, an SQL statement).
// Bookmarks are byte arrays naming a record's identity, never an address.

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Classes.h"
#include "core/Variants.h"

class TDataSet;
class TDataSource;
class TDataLink;
class TBasicAction;
class TField;
class TFieldDefs;
class TFields;
struct TEnumInfo;

QV_EXCEPTION(EDatabaseError, Exception)

// Field type codes in their customary order (ftBytes is 12, ftBlob 15,
// ftDataSet 29). In a namespace of their own: ftDate is also a float kind
// of the type information.
namespace DB {
enum TFieldType : Byte {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo
};
}  // namespace DB
using TFieldType = DB::TFieldType;

enum TFieldKind : Byte { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState : Byte {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

enum TDataEvent : Byte {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

enum TLocateOption : Byte { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption : Byte { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

enum TParamType : Byte { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A record's identity inside its dataset, as bytes.
using TBookmark = std::vector<Byte>;

using TDataSetNotifyEvent = TClosure<void(TDataSet* DataSet)>;
using TFilterRecordEvent = TClosure<void(TDataSet* DataSet, bool& Accept)>;
using TFieldNotifyEvent = TClosure<void(TField* Sender)>;
using TFieldGetTextEvent = TClosure<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = TClosure<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = TClosure<void(TObject* Sender, TField* Field)>;

// ---- field definitions ----------------------------------------------------------

class TFieldDef : public TCollectionItem {
  QV_CLASS(TFieldDef, TCollectionItem)
 public:
  explicit TFieldDef(TCollection* Collection = nullptr);
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { FSize = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  // Set for a column whose source generates its value (an auto-increment key).
  bool AutoInc() const { return FAutoInc; }
  void SetAutoInc(bool Value) { FAutoInc = Value; }
  // 1-based position among the definitions.
  Integer FieldNo() const { return Index() + 1; }
  void Assign(TPersistent* Source) override;

 protected:
  String GetDisplayName() override { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

 private:
  String FName;
  TFieldType FDataType = DB::ftUnknown;
  Integer FSize = 0;
  Integer FPrecision = 0;
  bool FRequired = false;
  bool FAutoInc = false;
};

class TFieldDefs : public TOwnedCollection {
  QV_CLASS(TFieldDefs, TOwnedCollection)
 public:
  explicit TFieldDefs(TPersistent* AOwner);
  TFieldDef* Items(Integer Index) const { return static_cast<TFieldDef*>(TCollection::Items(Index)); }
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(Add()); }
  void Add(const String& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
  using TCollection::Add;
  // Ignoring case; nil or -1 when there is none.
  TFieldDef* Find(const String& Name) const;
  Integer IndexOf(const String& Name) const;
};

// ---- fields ----------------------------------------------------------------------

class TField : public TComponent {
  QV_CLASS(TField, TComponent)
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  virtual void SetDataSet(TDataSet* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value);
  // 1-based position of the field's definition; 0 for calculated and lookup fields.
  Integer FieldNo() const { return FFieldNo; }
  // Position among the dataset's fields.
  Integer Index() const;
  void SetIndex(Integer Value);
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }

  const String& Origin() const { return FOrigin; }
  void SetOrigin(const String& Value) { FOrigin = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const String& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const String& Value);
  // The display label, or the field name without one.
  String DisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  Integer DisplayWidth() const;
  void SetDisplayWidth(Integer Value);
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value) { FEditMask = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  virtual bool AutoInc() const { return FAutoInc; }
  void SetAutoInc(bool Value) { FAutoInc = Value; }

  // Lookup fields: the key fields of this dataset ("A;B"), the dataset
  // looked in, its key fields and the field whose value is shown.
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& Value) { FKeyFields = Value; }
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& Value) { FLookupKeyFields = Value; }
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& Value) { FLookupResultField = Value; }

  // Whether a value can be written now: the dataset allows changes and the
  // field is neither read-only nor calculated.
  virtual bool CanModify() const;
  virtual bool IsBlob() const { return false; }
  bool IsNull() const;
  // Characters an editor may accept for this field.
  virtual bool IsValidChar(Char C) const;

  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariant(Value); }
  void Clear() { SetAsVariant(Variant::Null()); }
  String AsString() const;
  void SetAsString(const String& Value);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value) { SetAsVariant(Variant(Value)); }
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 Value) { SetAsVariant(Variant(Value)); }
  Double AsFloat() const;
  void SetAsFloat(Double Value) { SetAsVariant(Variant(Value)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool Value) { SetAsVariant(Variant(Value)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value) { SetAsVariant(Variant::FromDate(Value)); }
  // The text an editor edits, and the text a grid shows; both through
  // OnGetText when it is assigned. Text writes go through OnSetText.
  String Text() const { return CallGetText(false); }
  void SetText(const String& Value);
  String DisplayText() const { return CallGetText(true); }
  // Asks the controls that show this field to focus it.
  void FocusControl();

  const TFieldNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TFieldNotifyEvent& Value) { FOnChange = Value; }
  const TFieldNotifyEvent& OnValidate() const { return FOnValidate; }
  void SetOnValidate(const TFieldNotifyEvent& Value) { FOnValidate = Value; }
  const TFieldGetTextEvent& OnGetText() const { return FOnGetText; }
  void SetOnGetText(const TFieldGetTextEvent& Value) { FOnGetText = Value; }
  const TFieldSetTextEvent& OnSetText() const { return FOnSetText; }
  void SetOnSetText(const TFieldSetTextEvent& Value) { FOnSetText = Value; }

  // Streaming: persistent fields are written as their dataset's children.
  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TDataSet;
  // The value as stored, and a value turned into the field's own kind
  // (raising EDatabaseError when it cannot be).
  virtual Variant GetAsVariant() const;
  virtual void SetAsVariant(const Variant& Value);
  virtual Variant ConvertValue(const Variant& Value) const { return Value; }
  virtual String GetText(bool ADisplayText) const;
  virtual void SetTextValue(const String& Value);
  void SetDataType(TFieldType Value) { FDataType = Value; }
  void PropertyChanged(bool ALayoutAffected);
  [[noreturn]] void ConvertError(const String& ATypeName) const;
  Integer FDefaultWidth = 10;

 private:
  String CallGetText(bool ADisplayText) const;
  TDataSet* FDataSet = nullptr;
  String FFieldName;
  TFieldType FDataType = DB::ftUnknown;
  TFieldKind FFieldKind = fkData;
  Integer FFieldNo = 0;
  // Slot in the record: a data slot for data fields, a calculated slot otherwise.
  Integer FSlot = -1;
  String FOrigin;
  TAlignment FAlignment = taLeftJustify;
  String FDisplayLabel;
  Integer FDisplayWidth = 0;
  String FEditMask;
  Integer FSize = 0;
  bool FReadOnly = false;
  bool FRequired = false;
  bool FVisible = true;
  bool FAutoInc = false;
  String FKeyFields;
  TDataSet* FLookupDataSet = nullptr;
  String FLookupKeyFields;
  String FLookupResultField;
  TFieldNotifyEvent FOnChange;
  TFieldNotifyEvent FOnValidate;
  TFieldGetTextEvent FOnGetText;
  TFieldSetTextEvent FOnSetText;
};

class TStringField : public TField {
  QV_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner);
  bool FixedChar() const { return DataType() == DB::ftFixedChar; }

 protected:
  Variant ConvertValue(const Variant& Value) const override;
};

class TWideStringField : public TStringField {
  QV_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
};

class TNumericField : public TField {
  QV_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value);
  bool IsValidChar(Char C) const override;

 protected:
  // The display format for display texts, the edit format (or the display
  // format without one) for edit texts.
  const String& TextFormat(bool ADisplayText) const;
  String IntegerText(Int64 AValue, bool ADisplayText) const;

 private:
  String FDisplayFormat;
  String FEditFormat;
};

class TIntegerField : public TNumericField {
  QV_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner);
  Integer MinValue() const { return FMinValue; }
  void SetMinValue(Integer Value) { FMinValue = Value; }
  Integer MaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value) { FMaxValue = Value; }

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;
  // The range of the field's kind.
  Int64 FLow = INT32_MIN, FHigh = INT32_MAX;

 private:
  Integer FMinValue = 0, FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
  QV_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
  QV_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
  QV_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
  bool AutoInc() const override { return true; }
};

class TLargeintField : public TNumericField {
  QV_CLASS(TLargeintField, TNumericField)
 public:
  explicit TLargeintField(TComponent* AOwner);
  Int64 MinValue() const { return FMinValue; }
  void SetMinValue(Int64 Value) { FMinValue = Value; }
  Int64 MaxValue() const { return FMaxValue; }
  void SetMaxValue(Int64 Value) { FMaxValue = Value; }

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;

 private:
  Int64 FMinValue = 0, FMaxValue = 0;
};

class TFloatField : public TNumericField {
  QV_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value);
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value);
  Double MinValue() const { return FMinValue; }
  void SetMinValue(Double Value) { FMinValue = Value; }
  Double MaxValue() const { return FMaxValue; }
  void SetMaxValue(Double Value) { FMaxValue = Value; }

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;

 private:
  bool FCurrency = false;
  Integer FPrecision = 15;
  Double FMinValue = 0, FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
  QV_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner);
};

// Fixed-point values held as currency (four decimals).
class TBCDField : public TNumericField {
  QV_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value);
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  Int64 MinValue() const { return FMinValue; }
  void SetMinValue(Int64 Value) { FMinValue = Value; }
  Int64 MaxValue() const { return FMaxValue; }
  void SetMaxValue(Int64 Value) { FMaxValue = Value; }

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;

 private:
  bool FCurrency = false;
  Integer FPrecision = 0;
  Int64 FMinValue = 0, FMaxValue = 0;
};

class TFMTBCDField : public TBCDField {
  QV_CLASS(TFMTBCDField, TBCDField)
 public:
  explicit TFMTBCDField(TComponent* AOwner);
};

class TBooleanField : public TField {
  QV_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  // "True;False": the texts shown for the two values.
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& Value);

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;
  void SetTextValue(const String& Value) override;

 private:
  String FDisplayValues;
  String FTrueText = u"True", FFalseText = u"False";
};

class TDateTimeField : public TField {
  QV_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;
  void SetTextValue(const String& Value) override;

 private:
  String FDisplayFormat;
};

class TDateField : public TDateTimeField {
  QV_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
  QV_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);
};

class TSQLTimeStampField : public TField {
  QV_CLASS(TSQLTimeStampField, TField)
 public:
  explicit TSQLTimeStampField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;

 private:
  String FDisplayFormat;
};

// Byte values (held as byte arrays).
class TBinaryField : public TField {
  QV_CLASS(TBinaryField, TField)
 public:
  explicit TBinaryField(TComponent* AOwner);

 protected:
  String GetText(bool ADisplayText) const override;
};

class TBytesField : public TBinaryField {
  QV_CLASS(TBytesField, TBinaryField)
 public:
  explicit TBytesField(TComponent* AOwner);
};

class TVarBytesField : public TBytesField {
  QV_CLASS(TVarBytesField, TBytesField)
 public:
  explicit TVarBytesField(TComponent* AOwner);
};

class TBlobField : public TField {
  QV_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }

 protected:
  String GetText(bool ADisplayText) const override;
};

class TMemoField : public TBlobField {
  QV_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner);

 protected:
  Variant ConvertValue(const Variant& Value) const override;
  String GetText(bool ADisplayText) const override;
};

class TWideMemoField : public TMemoField {
  QV_CLASS(TWideMemoField, TMemoField)
 public:
  explicit TWideMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
  QV_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner);
};

class TVariantField : public TField {
  QV_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(TComponent* AOwner);
};

// The value of an aggregate over the dataset's records; no dataset here
// keeps aggregates, so these fields stand in AggFields of none.
class TAggregateField : public TField {
  QV_CLASS(TAggregateField, TField)
 public:
  explicit TAggregateField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value) { FExpression = Value; }

 private:
  bool FCurrency = false;
  String FDisplayFormat;
  Integer FPrecision = 0;
  String FExpression;
};

// The field class for a data type (TVariantField for kinds without one).
TClass DefaultFieldClass(TFieldType ADataType);

// The fields of a dataset, in their order; not owning them.
class TFields : public TObject {
  QV_CLASS(TFields, TObject)
 public:
  explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  TDataSet* DataSet() const { return FDataSet; }
  Integer Count() const { return static_cast<Integer>(FList.size()); }
  // Raises EListError outside the range.
  TField* Fields(Integer Index) const;
  TField* operator[](Integer Index) const { return Fields(Index); }
  // Ignoring case; nil when there is none.
  TField* FindField(const String& Name) const;
  // Raises EDatabaseError ("Field 'X' not found").
  TField* FieldByName(const String& Name) const;
  Integer IndexOf(const TField* Field) const;

 private:
  friend class TDataSet;
  friend class TField;
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

// ---- datasets --------------------------------------------------------------------

class TDataSet : public TComponent {
  QV_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening makes default fields from the definitions when the dataset has
  // no persistent fields; closing frees them again.
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  bool Modified() const { return FModified; }

  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  TFields* Fields() const { return FFields.get(); }
  TFields* AggFields() const { return FAggFields.get(); }
  Integer FieldCount() const { return FFields->Count(); }
  bool DefaultFields() const { return FDefaultFields; }
  TField* FindField(const String& Name) const { return FFields->FindField(Name); }
  TField* FieldByName(const String& Name) const { return FFields->FieldByName(Name); }
  // The fields named in a ";"-separated list; raises on an unknown name.
  void GetFieldList(std::vector<TField*>& AList, const String& FieldNames) const;
  void GetFieldNames(std::vector<String>& AList) const;
  Variant FieldValues(const String& FieldNames) const;

  // Navigation. MoveBy answers the distance actually moved; Bof and Eof are
  // set by First and Last and by a move that tried to pass the ends.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  Integer MoveBy(Integer Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return RecordCount() == 0 && FState != dsInsert; }
  // 1-based position of the current record; 0 without one.
  virtual Integer RecNo() const;
  virtual void SetRecNo(Integer Value);
  virtual Integer RecordCount() const;
  virtual bool IsSequenced() const { return true; }
  virtual bool IsUniDirectional() const { return false; }
  bool CanModify() const { return Active() && CanModifyData(); }

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a modified edit, cancels an unmodified one.
  void CheckBrowseMode();
  // Lets the controls write their pending values into the fields.
  void UpdateRecord();
  void Refresh();

  // Finds the first record whose key fields hold the values (a variant
  // array for several fields) and makes it current.
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  // The result fields' values of that record, without moving; Null when none.
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);

  TBookmark Bookmark() const;
  void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
  void GotoBookmark(const TBookmark& Value);
  bool BookmarkValid(const TBookmark& Value) const;
  // By the records' order; an empty bookmark comes first.
  Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }

  const String& Filter() const { return FFilterText; }
  void SetFilter(const String& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);
  const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  void SetOnFilterRecord(const TFilterRecordEvent& Value);

  // Sends the event to every data source and through them to their links.
  virtual void DataEvent(TDataEvent Event, NativeInt Info);

  // The source whose current record this dataset's records depend on (a
  // detail of that master); nil for a dataset of its own. Cleared when the
  // source goes.
  TDataSource* MasterSource() const { return FMasterSource; }
  void SetMasterSource(TDataSource* Value);
  // Whether this dataset is ADataSet or reads it through its chain of masters.
  bool DependsOn(const TDataSet* ADataSet) const;

  const TDataSetNotifyEvent& BeforeOpen() const { return FBeforeOpen; }
  void SetBeforeOpen(const TDataSetNotifyEvent& Value) { FBeforeOpen = Value; }
  const TDataSetNotifyEvent& AfterOpen() const { return FAfterOpen; }
  void SetAfterOpen(const TDataSetNotifyEvent& Value) { FAfterOpen = Value; }
  const TDataSetNotifyEvent& BeforeClose() const { return FBeforeClose; }
  void SetBeforeClose(const TDataSetNotifyEvent& Value) { FBeforeClose = Value; }
  const TDataSetNotifyEvent& AfterClose() const { return FAfterClose; }
  void SetAfterClose(const TDataSetNotifyEvent& Value) { FAfterClose = Value; }
  const TDataSetNotifyEvent& BeforeInsert() const { return FBeforeInsert; }
  void SetBeforeInsert(const TDataSetNotifyEvent& Value) { FBeforeInsert = Value; }
  const TDataSetNotifyEvent& AfterInsert() const { return FAfterInsert; }
  void SetAfterInsert(const TDataSetNotifyEvent& Value) { FAfterInsert = Value; }
  const TDataSetNotifyEvent& BeforeEdit() const { return FBeforeEdit; }
  void SetBeforeEdit(const TDataSetNotifyEvent& Value) { FBeforeEdit = Value; }
  const TDataSetNotifyEvent& AfterEdit() const { return FAfterEdit; }
  void SetAfterEdit(const TDataSetNotifyEvent& Value) { FAfterEdit = Value; }
  const TDataSetNotifyEvent& BeforePost() const { return FBeforePost; }
  void SetBeforePost(const TDataSetNotifyEvent& Value) { FBeforePost = Value; }
  const TDataSetNotifyEvent& AfterPost() const { return FAfterPost; }
  void SetAfterPost(const TDataSetNotifyEvent& Value) { FAfterPost = Value; }
  const TDataSetNotifyEvent& BeforeCancel() const { return FBeforeCancel; }
  void SetBeforeCancel(const TDataSetNotifyEvent& Value) { FBeforeCancel = Value; }
  const TDataSetNotifyEvent& AfterCancel() const { return FAfterCancel; }
  void SetAfterCancel(const TDataSetNotifyEvent& Value) { FAfterCancel = Value; }
  const TDataSetNotifyEvent& BeforeDelete() const { return FBeforeDelete; }
  void SetBeforeDelete(const TDataSetNotifyEvent& Value) { FBeforeDelete = Value; }
  const TDataSetNotifyEvent& AfterDelete() const { return FAfterDelete; }
  void SetAfterDelete(const TDataSetNotifyEvent& Value) { FAfterDelete = Value; }
  const TDataSetNotifyEvent& BeforeScroll() const { return FBeforeScroll; }
  void SetBeforeScroll(const TDataSetNotifyEvent& Value) { FBeforeScroll = Value; }
  const TDataSetNotifyEvent& AfterScroll() const { return FAfterScroll; }
  void SetAfterScroll(const TDataSetNotifyEvent& Value) { FAfterScroll = Value; }
  const TDataSetNotifyEvent& OnNewRecord() const { return FOnNewRecord; }
  void SetOnNewRecord(const TDataSetNotifyEvent& Value) { FOnNewRecord = Value; }
  const TDataSetNotifyEvent& OnCalcFields() const { return FOnCalcFields; }
  void SetOnCalcFields(const TDataSetNotifyEvent& Value) { FOnCalcFields = Value; }

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The window of record buffers, for the data links: the links' largest
  // buffer count, and the current record's row among the visible records.
  Integer BufferCount() const { return FBufferCount; }
  Integer CurrentRow() const { return FCursor; }
  Integer RowCount() const { return static_cast<Integer>(FRows.size()); }

 protected:
  // One record: its identity, the values of the definitions in order, the
  // source's own key (a rowid), and the calculated values.
  struct TRecord {
    Int64 Id = 0;
    Int64 Key = 0;
    std::vector<Variant> Data;
    std::vector<Variant> Calc;
    bool CalcValid = false;
  };

  // What a descendant supplies. InternalOpen fills the definitions (when
  // the source defines them) and loads the records with AddRecord;
  // InternalClose lets the records go (ReleaseRecords hands them over).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Writes a posted record to the source (Key may be set for a new one).
  virtual void InternalPost(TRecord& ARecord, const TRecord* AOldRecord, bool AInserting);
  virtual void InternalDelete(TRecord& ARecord);
  virtual void InternalRefresh() {}
  virtual bool CanModifyData() const { return true; }
  // Called when the filter text applies (Filtered and not empty): the
  // descendant filters its source by it or raises.
  virtual void ApplyFilterText() {}
  // Filter, Filtered or the handler changed while open: filters again and
  // goes to the first record.
  virtual void FilterChanged();
  // Reloads the records from the source, keeping the current record when it is still there.
  void ReloadRecords();
  void AddRecord(std::vector<Variant> AData, Int64 AKey = 0);
  std::vector<std::unique_ptr<TRecord>> ReleaseRecords();
  void RestoreRecords(std::vector<std::unique_ptr<TRecord>> ARecords);
  void ClearRecords();
  [[noreturn]] void DatabaseError(const String& AMessage) const;
  void CheckActive() const;
  void CheckInactive() const;
  bool StreamedActive() const { return FStreamedActive; }

 private:
  friend class TField;
  friend class TDataSource;
  friend class TDataLink;
  void OpenCursor();
  void CloseCursor();
  void CreateFields();
  void BindFields();
  void DestroyDefaultFields();
  void SetState(TDataSetState Value);
  void CheckCanModify() const;
  void CheckRequiredFields();
  void BeginInsertAppend();
  void PostRecord();
  void InsertRecordAt(Integer ARow);
  void RebuildRows(Int64 AKeepId);
  bool PassesFilter(TRecord* ARecord);
  TRecord* ActiveRecordBuffer() const;
  Variant GetFieldData(const TField* AField) const;
  void SetFieldData(TField* AField, const Variant& AValue);
  void CalculateFields(TRecord* ARecord);
  bool RecordMatches(TRecord* ARecord, const std::vector<TField*>& AFields, const Variant& AValues,
                     TLocateOptions AOptions);
  Integer FindRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  Integer RowOfId(Int64 AId) const;
  void AddDataSource(TDataSource* ASource);
  void RemoveDataSource(TDataSource* ASource);
  void UpdateBufferCount();
  void FieldListChanged();

  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::unique_ptr<TFields> FFields;
  std::unique_ptr<TFields> FAggFields;
  std::vector<TDataSource*> FDataSources;
  TDataSource* FMasterSource = nullptr;
  std::vector<std::unique_ptr<TRecord>> FRecords;     // every record, in order
  std::vector<TRecord*> FRows;                        // those the filters pass
  std::unique_ptr<TRecord> FEditBuffer;               // the values being edited
  std::unique_ptr<TRecord> FPendingInsert;            // owns the new record until it is posted
  Integer FActiveRow = -1;                            // a link reading another row of its window
  mutable std::unordered_map<Int64, Integer> FOrder;  // position of each identity, for CompareBookmarks
  mutable bool FOrderValid = false;
  TRecord* FInsertedRecord = nullptr;  // the new row while inserting
  TRecord* FCalcRecord = nullptr;      // the record of OnCalcFields and OnFilterRecord
  Int64 FNextId = 1;
  Integer FCursor = -1;
  bool FBof = true, FEof = true;
  TDataSetState FState = dsInactive;
  bool FModified = false;
  bool FDefaultFields = false;
  bool FStreamedActive = false;
  bool FInOpen = false;
  Integer FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  bool FEnableEventPending = false;
  Integer FBufferCount = 1;
  String FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  TFilterRecordEvent FOnFilterRecord;
  TDataSetNotifyEvent FBeforeOpen;
  TDataSetNotifyEvent FAfterOpen;
  TDataSetNotifyEvent FBeforeClose;
  TDataSetNotifyEvent FAfterClose;
  TDataSetNotifyEvent FBeforeInsert;
  TDataSetNotifyEvent FAfterInsert;
  TDataSetNotifyEvent FBeforeEdit;
  TDataSetNotifyEvent FAfterEdit;
  TDataSetNotifyEvent FBeforePost;
  TDataSetNotifyEvent FAfterPost;
  TDataSetNotifyEvent FBeforeCancel;
  TDataSetNotifyEvent FAfterCancel;
  TDataSetNotifyEvent FBeforeDelete;
  TDataSetNotifyEvent FAfterDelete;
  TDataSetNotifyEvent FBeforeScroll;
  TDataSetNotifyEvent FAfterScroll;
  TDataSetNotifyEvent FOnNewRecord;
  TDataSetNotifyEvent FOnCalcFields;
};

// ---- data sources and links ------------------------------------------------------

class TDataSource : public TComponent {
  QV_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // The dataset's state while enabled, else dsInactive.
  TDataSetState State() const { return FState; }
  // Puts the dataset in edit state when AutoEdit allows it.
  void Edit();
  bool IsLinkedTo(TDataSet* ADataSet) const;

  const TNotifyEvent& OnStateChange() const { return FOnStateChange; }
  void SetOnStateChange(const TNotifyEvent& Value) { FOnStateChange = Value; }
  const TDataChangeEvent& OnDataChange() const { return FOnDataChange; }
  void SetOnDataChange(const TDataChangeEvent& Value) { FOnDataChange = Value; }
  const TNotifyEvent& OnUpdateData() const { return FOnUpdateData; }
  void SetOnUpdateData(const TNotifyEvent& Value) { FOnUpdateData = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, NativeInt Info);
  void NotifyLinks(TDataEvent Event, NativeInt Info);
  void UpdateState();
  void AddDataLink(TDataLink* ALink);
  void RemoveDataLink(TDataLink* ALink);
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FDataLinks;
  TNotifyEvent FOnStateChange;
  TDataChangeEvent FOnDataChange;
  TNotifyEvent FOnUpdateData;
};

// A data-aware object's connection to a data source: a window of
// BufferCount records around the current one, and the notices below, in
// this order of declaration.
class TDataLink : public TPersistent {
  QV_CLASS(TDataLink, TPersistent)
 public:
  TDataLink();
  ~TDataLink() override;
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The records the link's object can show at once.
  Integer BufferCount() const { return FBufferCount; }
  void SetBufferCount(Integer Value);
  // The current record's position in the window, and the records in it.
  Integer ActiveRecord() const;
  void SetActiveRecord(Integer Value);
  Integer RecordCount() const;
  // The dataset's row of the window's first record.
  Integer FirstRecord() const { return FFirstRecord; }
  // Asks the data source to edit; answers whether the link is editing now.
  bool Edit();
  // Lets the object write its pending value (UpdateData), once.
  void UpdateRecord();
  bool DataSourceFixed() const { return FDataSourceFixed; }
  void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
  // Whether the link serves a control that shows the data, as opposed to
  // another dataset or a non-visual consumer.
  bool VisualControl() const { return FVisualControl; }
  void SetVisualControl(bool Value) { FVisualControl = Value; }
  // Runs or updates an action that acts on the link's data source (the
  // dataset actions); false when the action does not handle that source.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void DataEvent(TDataEvent Event, NativeInt Info);
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(Integer Distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** Field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) {}
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}

 private:
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);
  // Moves the window so that it holds the current record; answers the shift.
  Integer UpdateWindow();
  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  bool FDataSourceFixed = false;
  bool FVisualControl = false;
  Integer FBufferCount = 1;
  Integer FFirstRecord = 0;
};

// ---- parameters ------------------------------------------------------------------

class TParam : public TCollectionItem {
  QV_CLASS(TParam, TCollectionItem)
 public:
  explicit TParam(TCollection* Collection = nullptr);
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType Value) { FParamType = Value; }
  const Variant& Value() const { return FValue; }
  // Also sets an unknown data type from the value's kind.
  void SetValue(const Variant& Value);
  bool IsNull() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }
  void Clear() { FValue = Variant::Null(); }
  String AsString() const { return VarToStr(FValue); }
  void SetAsString(const String& Value) { SetValue(Variant(Value)); }
  Integer AsInteger() const { return FValue.AsInteger(); }
  void SetAsInteger(Integer Value) { SetValue(Variant(Value)); }
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

 protected:
  String GetDisplayName() override { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

 private:
  String FName;
  TFieldType FDataType = DB::ftUnknown;
  TParamType FParamType = ptUnknown;
  Variant FValue = Variant::Null();
};

class TParams : public TOwnedCollection {
  QV_CLASS(TParams, TOwnedCollection)
 public:
  explicit TParams(TPersistent* AOwner = nullptr);
  TParam* Items(Integer Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
  TParam* CreateParam(TFieldType ADataType, const String& AName, TParamType AParamType);
  // Ignoring case; nil when there is none.
  TParam* FindParam(const String& Name) const;
  // Raises EDatabaseError ("Parameter 'X' not found").
  TParam* ParamByName(const String& Name) const;
  // The values of ";"-separated parameters (an array for several).
  Variant ParamValues(const String& Names) const;
  void SetParamValues(const String& Names, const Variant& Values);
  // Takes over the values of the parameters of the same names.
  void AssignValues(const TParams* Value);
  // The ":name" parameters of an SQL text (outside quotes and comments), in
  // order and without repeats; with ADoCreate, the list becomes them,
  // keeping the values of parameters that stay.
  std::vector<String> ParseSQL(const String& SQL, bool ADoCreate);
};

// The events every dataset publishes, for the property tables of the datasets.
#define QV_DATASET_EVENT_PROPS(Cls)                                                                           \
  QV_PROP_EVENT(Cls, AfterCancel), QV_PROP_EVENT(Cls, AfterClose), QV_PROP_EVENT(Cls, AfterDelete),           \
      QV_PROP_EVENT(Cls, AfterEdit), QV_PROP_EVENT(Cls, AfterInsert), QV_PROP_EVENT(Cls, AfterOpen),          \
      QV_PROP_EVENT(Cls, AfterPost), QV_PROP_EVENT(Cls, AfterScroll), QV_PROP_EVENT(Cls, BeforeCancel),       \
      QV_PROP_EVENT(Cls, BeforeClose), QV_PROP_EVENT(Cls, BeforeDelete), QV_PROP_EVENT(Cls, BeforeEdit),      \
      QV_PROP_EVENT(Cls, BeforeInsert), QV_PROP_EVENT(Cls, BeforeOpen), QV_PROP_EVENT(Cls, BeforePost),       \
      QV_PROP_EVENT(Cls, BeforeScroll), QV_PROP_EVENT(Cls, OnCalcFields), QV_PROP_EVENT(Cls, OnFilterRecord), \
      QV_PROP_EVENT(Cls, OnNewRecord)

// Type information the published properties of datasets share.
extern const TEnumInfo& DBFilterOptionInfo;
extern const TEnumInfo& DBFieldTypeInfo;

namespace DBUtils {
// The names of a ";"-separated list, trimmed, without empty ones.
std::vector<String> SplitFieldNames(const String& ANames);
}  // namespace DBUtils
