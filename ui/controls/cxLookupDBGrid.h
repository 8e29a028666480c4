#pragma once
// The lookup grid over a dataset: its columns are bound to fields, and in
// grid mode it loads records on demand.

#include "ui/controls/cxLookupGrid.h"
#include "ui/data/cxDBData.h"
#include "ui/editors/cxDBEdit.h"

class TDataSource;
class TField;
class TcxCustomLookupDBGrid;

class TcxLookupGridDBDataController : public TcxDBDataController {
  QV_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
 public:
  explicit TcxLookupGridDBDataController(TComponent* AOwner);
  TcxCustomLookupGrid* Grid() const;
  TObject* GetItem(Integer AIndex) override;
  Integer GetItemID(TObject* AItem) override;
  // The record-number scroll bar follows the dataset's moves.
  void DoSequencedGridModeScrolled() override;
};

class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  QV_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
 public:
  using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  QV_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
 public:
  using TcxLookupGridColumn::TcxLookupGridColumn;
  void Assign(TPersistent* Source) override;
  String FieldName();
  void SetFieldName(const String& Value);
  TField* Field();
  TcxLookupGridDBDataController* DataController() const;
  TcxCustomEditDefaultValuesProvider* CreateDefaultValuesProvider() override;
  String DefaultCaption() override;
  // The editor registered for the column's field.
  TcxEditRepositoryItem* DefaultRepositoryItem() override;
  Integer DefaultWidth() override;
  // The field handed to the provider on every data change.
  void InitDefaultValuesProvider();
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  QV_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
 public:
  explicit TcxLookupDBGridColumns(TcxCustomLookupGrid* AGrid = nullptr)
      : TcxLookupGridColumns(AGrid, TcxLookupDBGridColumn::StaticClass()) {}
  TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(TCollection::Add()); }
  TcxLookupDBGridColumn* Items(Integer AIndex) const {
    return static_cast<TcxLookupDBGridColumn*>(TCollection::Items(AIndex));
  }
  // Ignoring case; nil when none.
  TcxLookupDBGridColumn* ColumnByFieldName(const String& AFieldName) const;
};

class TcxLookupDBGridOptions : public TcxLookupGridOptions {
  QV_CLASS(TcxLookupDBGridOptions, TcxLookupGridOptions)
 public:
  using TcxLookupGridOptions::TcxLookupGridOptions;
  void Assign(TPersistent* Source) override;
  bool SyncMode();
  void SetSyncMode(bool Value);
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  QV_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
 public:
  explicit TcxCustomLookupDBGrid(TComponent* AOwner);
  void CreateAllColumns();
  void CreateColumnsByFieldNames(const String& AFieldNames);

  TcxLookupDBGridColumns* Columns() const {
    return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::Columns());
  }
  TcxLookupGridDBDataController* DataController() const {
    return static_cast<TcxLookupGridDBDataController*>(TcxCustomLookupGrid::DataController());
  }
  TcxLookupDBGridOptions* Options() const {
    return static_cast<TcxLookupDBGridOptions*>(TcxCustomLookupGrid::Options());
  }
  TDataSource* DataSource() const { return DataController()->DataSource(); }
  void SetDataSource(TDataSource* Value) { DataController()->SetDataSource(Value); }
  String KeyFieldNames() const { return DataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const String& Value) { DataController()->SetKeyFieldNames(Value); }
  TClass GetColumnClass() override { return TcxLookupDBGridColumn::StaticClass(); }
  // Grid mode over a dataset that numbers its records: the scroll bar shows
  // record numbers instead of the loaded rows.
  bool UsesRecordNumberScrollBar();

 protected:
  virtual void CreateColumnsForFieldList(const std::vector<String>& AFieldNames);
  void DataChanged() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  QV_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
 public:
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};

namespace cxLookupDBGrid {
// Enters the unit after the lookup grid and the dataset controller, and the
// default editors by field that its columns show.
void RegisterUnit();
}  // namespace cxLookupDBGrid
