#pragma once
// The data-bound lookup editor: keys are the key-field values of the records
// of a list dataset, texts come from its list field. A lookup field of the
// edited dataset may define the whole list; in grid mode the key-to-text
// pairs found are cached; a list that depends on the edited dataset is refused.

#include <memory>

#include "ui/controls/cxLookupEdit.h"

class TDataSet;
class TDataSource;
class TField;
class TcxDBDataController;
class TcxFreeNotificator;
class TcxLookupList;
struct TResStringRec;

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  QV_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
 public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomDBLookupEditProperties() override;
  void Assign(TPersistent* Source) override;

  bool AllowRepositorySharing() override { return false; }
  TcxEditClassRef GetContainerClass() override;
  TClass GetLookupDataClass() override;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool IsEditValueText() override;
  bool IsLookupField() override { return FLookupField != nullptr; }
  Integer LocateListRecord(Integer AColumn, const String& AText, bool APartial) override;
  Integer GetDisplayColumnIndex() override;
  String GetLookupDisplayText(const Variant& AKey) override;
  bool UsesIncrementalFiltering() override;
  Variant GetNullKey() override;
  void LockListDataChanged() override;
  void UnlockListDataChanged() override;
  void SetDisplayColumnIndex(Integer Value) override;
  TcxCustomDataController* GetListDataController() override;
  void RefreshNonShareable() override;
  Integer GetDefaultMaxLength() override;

  // The list's columns; the combo box keeps them on its grid.
  virtual void BeginListColumnsUpdate() {}
  virtual void AddListColumnForField(const String& AFieldName) {}
  virtual void CreateListColumns(const String& AFieldNames) {}
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListColumnField(Integer AIndex) { return nullptr; }
  virtual String GetListColumnFieldName(Integer AIndex) { return String(); }
  virtual Integer FindListColumnIndex(const String& AFieldName) { return -1; }
  virtual TcxDBDataController* GetDataController() { return nullptr; }
  // Takes the list's definition from the edited field when it is a lookup field.
  virtual void SyncLookupField();
  virtual void CheckLookupResultColumn();
  virtual void LookupSourceFreeNotification(TComponent* Sender);

  // The edited field as the data-bound default-values provider knows it.
  TField* GetDataField();
  // The edited field when it is a live lookup field.
  TField* GetLookupField();
  // The single key field is the list field, and its text is the key.
  bool IsKeyDisplayField();
  // Raises "Circular datalinks are not allowed" when ADataSet is, or depends on, the edited field's dataset.
  void CheckCircularLink(TDataSet* ADataSet);
  // Raises "Property already defined by lookup field" unless the properties copy it themselves.
  void CheckNotDefinedByLookup();

  bool CaseSensitiveSearch() const { return FCaseSensitiveSearch; }
  void SetCaseSensitiveSearch(bool Value);
  TcxDBDataController* DataController() { return GetDataController(); }
  bool GridMode() const { return FLookupList != nullptr; }
  void SetGridMode(bool Value);
  String KeyFieldNames();
  void SetKeyFieldNames(const String& Value);
  TField* ListField();
  String ListFieldNames();
  void SetListFieldNames(const String& Value);
  Integer ListFieldIndex() { return GetDisplayColumnIndex(); }
  void SetListFieldIndex(Integer Value) { SetDisplayColumnIndex(Value); }
  TField* LookupField() const { return FLookupField; }
  TDataSource* LookupSource() const { return FLookupSource; }
  bool SyncLookup() const { return FSyncLookup; }

 protected:
  void ClearDefaultValuesProvider() override;
  TAlignment GetDefaultHorzAlignment() override;
  void FirePropertiesChanged() override;
  void RefreshGridMode();

 private:
  void DropLookupField();

  std::unique_ptr<TDataSource> FCachedLookupSource;
  bool FCaseSensitiveSearch = false;
  Integer FLockGridModeCount = 0;
  TField* FLookupField = nullptr;
  std::unique_ptr<TcxLookupList> FLookupList;
  TDataSource* FLookupSource = nullptr;
  std::unique_ptr<TcxFreeNotificator> FLookupSourceFreeNotificator;
  bool FSyncLookup = false;
  bool FInRefresh = false;
};

class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  QV_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
 public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
  void SetCurrentKeyByRecordIndex(Integer ARecordIndex) override;
  void SyncListWithCurrentKey() override;
  TcxCustomDBLookupEditProperties* DBProperties() const;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  QV_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
 public:
  explicit TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomDBLookupEdit(AOwner, AIsInplace);
  }
  TClass GetPropertiesClass() override { return TcxCustomDBLookupEditProperties::StaticClass(); }
  TcxCustomDBLookupEditProperties* ActiveProperties() const {
    return static_cast<TcxCustomDBLookupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  Variant GetEmptyEditValue() override;
  bool IsValidInputChar(Char AChar) override;
  Variant GetLookupKeyByIndex(Integer AIndex) override;
  Variant GetLookupItemValue(const Variant& AKey) override { return AKey; }
  Integer GetLookupIndexByKey(const Variant& AKey) override;

 protected:
  TcxCustomDBLookupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  void HandlePopupClosed(TObject* Sender) override;
};

namespace cxDBLookupEdit {
// The texts of the dataset errors the properties raise.
extern const TResStringRec scxSEPropertyDefinedByLookup;
extern const TResStringRec scxSECircularDataLinks;
void RegisterUnit();
}  // namespace cxDBLookupEdit
