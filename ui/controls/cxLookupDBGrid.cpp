/*
 * Binds the lookup grid to a dataset. The grid's constructor gives its base class a data
 * controller, a column collection and options that know about fields, and the typed accessors and
 * casts elsewhere rely on that. A column keeps no field name itself: it reads and writes the name
 * in the data controller under its own index, and the field found there supplies its caption,
 * width and editor. Vertical scrolling counts dataset records in grid mode over a sequenced
 * dataset and otherwise falls back to the base class.
 */
#include "ui/controls/cxLookupDBGrid.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/DB.h"
#include "platform/WinUser.h"
#include "ui/controls/cxEditDBRegisteredRepositoryItems.h"

namespace cxLookupDBGridImpl {
// This table and the two after it list published properties; QV_CLASS_IMPL_PUBLISHED below ties
// each one to its class.
constexpr TPropInfo LookupDBGridColumnProps[] = {
    QV_PROP_STR(TcxLookupDBGridColumn, FieldName),
};
constexpr TPropInfo LookupDBGridOptionsProps[] = {
    QV_PROP_BOOL(TcxLookupDBGridOptions, SyncMode, false),
};
constexpr TPropInfo LookupDBGridProps[] = {
    QV_PROP_CLASS(TcxLookupDBGrid, DataSource, TDataSource),
    QV_PROP_STR(TcxLookupDBGrid, KeyFieldNames),
};
}  // namespace cxLookupDBGridImpl

QV_CLASS_IMPL(TcxLookupGridDBDataController, TcxDBDataController)
QV_CLASS_IMPL(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
QV_CLASS_IMPL_PUBLISHED(TcxLookupDBGridColumn, TcxLookupGridColumn, cxLookupDBGridImpl::LookupDBGridColumnProps)
QV_CLASS_IMPL(TcxLookupDBGridColumns, TcxLookupGridColumns)
QV_CLASS_IMPL_PUBLISHED(TcxLookupDBGridOptions, TcxLookupGridOptions, cxLookupDBGridImpl::LookupDBGridOptionsProps)
QV_CLASS_IMPL(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
QV_CLASS_IMPL_PUBLISHED(TcxLookupDBGrid, TcxCustomLookupDBGrid, cxLookupDBGridImpl::LookupDBGridProps)

// ---- data controller ------------------------------------------------------------------------

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner) {
  // A drop-down list browses its own copy of the rows.
  DataModeController()->SetSyncMode(false);
  // The options object can turn sync mode on again later through SetSyncMode; this second switch
  // is not exposed there.
  DataModeController()->SetSyncInsert(false);
}

// The cast is unchecked. It holds because the grid's constructor passes itself as the owner, so
// this controller must not be created with another kind of owner.
TcxCustomLookupGrid* TcxLookupGridDBDataController::Grid() const { return static_cast<TcxCustomLookupGrid*>(Owner()); }

TObject* TcxLookupGridDBDataController::GetItem(Integer AIndex) { return Grid()->Columns()->Items(AIndex); }

// Uses the collection item's ID, which stays the same when columns are reordered, whereas an index
// would not. Null or an object that is not a collection item gives -1.
Integer TcxLookupGridDBDataController::GetItemID(TObject* AItem) {
  return AItem && AItem->InheritsFrom(TCollectionItem::StaticClass()) ? static_cast<TCollectionItem*>(AItem)->ID() : -1;
}

void TcxLookupGridDBDataController::DoSequencedGridModeScrolled() {
  if (TcxCustomLookupGrid* grid = Grid()) grid->UpdateScrollBars();
}

// ---- column ------------------------------------------------------------------------------------

void TcxLookupDBGridColumn::Assign(TPersistent* Source) {
  // A source of another class skips this step and is left to the base class. Going through
  // SetFieldName updates the data controller too, where the name is really kept.
  if (auto* column = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(column->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

// Null while the column belongs to no grid; the methods below then answer with an empty name or a
// null field.
TcxLookupGridDBDataController* TcxLookupDBGridColumn::DataController() const {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? static_cast<TcxLookupGridDBDataController*>(grid->DataController()) : nullptr;
}

String TcxLookupDBGridColumn::FieldName() {
  TcxLookupGridDBDataController* data = DataController();
  return data ? data->GetItemFieldName(Index()) : String();
}

// The order matters: Field() looks the field up by the name in the controller, so the provider
// would receive the old field if it were refreshed first. Changed(false) then reports a change to
// this one column, not to the whole collection.
void TcxLookupDBGridColumn::SetFieldName(const String& Value) {
  if (TcxLookupGridDBDataController* data = DataController()) data->ChangeFieldName(Index(), Value);
  InitDefaultValuesProvider();
  Changed(false);
}

TField* TcxLookupDBGridColumn::Field() {
  TcxLookupGridDBDataController* data = DataController();
  return data ? data->GetItemField(Index()) : nullptr;
}

TcxCustomEditDefaultValuesProvider* TcxLookupDBGridColumn::CreateDefaultValuesProvider() {
  return new TcxLookupDBGridDefaultValuesProvider(this);
}

void TcxLookupDBGridColumn::InitDefaultValuesProvider() {
  // The cast relies on CreateDefaultValuesProvider making exactly this type. A null field is
  // passed on as well, so the provider does not keep a field the column has lost.
  static_cast<TcxLookupDBGridDefaultValuesProvider*>(DefaultValuesProvider())->SetField(Field());
}

String TcxLookupDBGridColumn::DefaultCaption() {
  TField* field = Field();
  return field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::DefaultRepositoryItem() {
  return cxEditDBRegisteredRepositoryItems::GetEditDBRegisteredRepositoryItems()->GetItemByField(Field());
}

Integer TcxLookupDBGridColumn::DefaultWidth() {
  TField* field = Field();
  TcxCustomLookupGrid* grid = Grid();
  // Without a field there is nothing to measure, so the width is 64, or MinWidth if that is
  // larger.
  if (!field || !grid) return std::max(64, MinWidth());
  TcxCanvas* canvas = grid->ActiveCanvas();
  canvas->SetFont(GetContentFont());
  // Room for DisplayWidth digits plus 4 pixels: with a digit 7 pixels wide and a display width of
  // 10, that is 74.
  Integer width = canvas->TextWidth(u"0") * field->DisplayWidth() + 4;
  if (grid->Options()->ShowHeader()) {
    // The canvas keeps the last font set, so the caption needs the header font before it is
    // measured. A caption of 80 pixels with a border of 1 needs 80 + 4 + 2 = 86, which wins over
    // the 74 above.
    canvas->SetFont(grid->ViewInfo()->GetHeaderFont());
    width = std::max(width, canvas->TextWidth(Caption()) + 4 + 2 * grid->GetLookAndFeelPainter()->HeaderBorderSize());
  }
  return std::max(width, MinWidth());
}

// ---- columns and options ---------------------------------------------------------------------------

TcxLookupDBGridColumn* TcxLookupDBGridColumns::ColumnByFieldName(const String& AFieldName) const {
  // The first match wins. An empty name finds the first column that has no field name.
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(Items(i)->FieldName(), AFieldName)) return Items(i);
  return nullptr;
}

void TcxLookupDBGridOptions::Assign(TPersistent* Source) {
  TcxLookupGridOptions::Assign(Source);
  if (auto* options = dynamic_cast<TcxLookupDBGridOptions*>(Source)) SetSyncMode(options->SyncMode());
}

// The value lives in the data controller, not in this object, so options without a grid read as
// false and a value set on them is not kept.
bool TcxLookupDBGridOptions::SyncMode() {
  return Grid() && static_cast<TcxDBDataController*>(Grid()->DataController())->DataModeController()->SyncMode();
}

void TcxLookupDBGridOptions::SetSyncMode(bool Value) {
  if (Grid()) static_cast<TcxDBDataController*>(Grid()->DataController())->DataModeController()->SetSyncMode(Value);
}

// ---- grid --------------------------------------------------------------------------------------

TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner)
    : TcxCustomLookupGrid(AOwner, new TcxLookupGridDBDataController(this), new TcxLookupDBGridColumns(this),
                          new TcxLookupDBGridOptions(this)) {}

void TcxCustomLookupDBGrid::CreateColumnsForFieldList(const std::vector<String>& AFieldNames) {
  BeginUpdate();
  // The old columns go even when the list is empty, so CreateAllColumns without a dataset leaves
  // the grid with no columns.
  Columns()->Clear();
  // The column has to be added first, because SetFieldName stores the name under the column's
  // index in the grid's controller.
  for (const String& name : AFieldNames) Columns()->Add()->SetFieldName(name);
  EndUpdate();
}

void TcxCustomLookupDBGrid::CreateAllColumns() {
  std::vector<String> names;
  if (TDataSet* data = DataController()->DataSet())
    for (Integer i = 0; i < data->FieldCount(); ++i) names.push_back(data->Fields()->Fields(i)->FieldName());
  CreateColumnsForFieldList(names);
}

void TcxCustomLookupDBGrid::CreateColumnsByFieldNames(const String& AFieldNames) {
  std::vector<String> names;
  String rest = AFieldNames;
  // Pieces are trimmed and empty ones skipped: "Name; City;;Zip" gives Name, City and Zip.
  while (!rest.empty()) {
    const size_t semicolon = rest.find(u';');
    String name = Trim(rest.substr(0, semicolon));
    if (!name.empty()) names.push_back(name);
    // Must come before the next line: npos + 1 wraps to 0, and the same text would be parsed
    // forever.
    if (semicolon == String::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  CreateColumnsForFieldList(names);
}

void TcxCustomLookupDBGrid::DataChanged() {
  // The dataset may have created new field objects, so the providers get the current ones before
  // the base class reacts to the change.
  for (Integer i = 0; i < Columns()->Count(); ++i) Columns()->Items(i)->InitDefaultValuesProvider();
  TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::UsesRecordNumberScrollBar() { return IsGridMode() && DataController()->IsSequenced(); }

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!UsesRecordNumberScrollBar() || !ViewInfo()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  const Integer visible = ViewInfo()->VisibleRowCount;
  // The page size is part of the range. With 100 records and 10 visible rows the maximum is 108,
  // and the furthest thumb position is 108 - 10 + 1 = 99, which is record 100 counted from zero.
  SetScrollBarInfo(sbVertical, 0, DataController()->DataSetRecordCount() + visible - 2, 1, visible,
                   DataController()->RecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical || !UsesRecordNumberScrollBar()) {
    TcxCustomLookupGrid::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  // Line and page codes move the focused row as the keys do.
  WORD key = 0;
  switch (AScrollCode) {
    case scLineUp: key = VK_UP; break;
    case scLineDown: key = VK_DOWN; break;
    case scPageUp: key = VK_PRIOR; break;
    case scPageDown: key = VK_NEXT; break;
    // Scroll positions count from 0 and record numbers from 1. Codes not listed here move nothing.
    case scPosition: DataController()->SetRecNo(AScrollPos + 1); break;
    default: break;
  }
  if (key != 0) KeyDown(key, {});
  // Read back after the move, so the thumb shows the record actually reached; a line up on the
  // first record returns 0.
  AScrollPos = DataController()->RecNo() - 1;
}

namespace cxLookupDBGridImpl {
void RegisterLookupDBGridClasses() {
  RegisterClasses({TcxLookupDBGridColumn::StaticClass(), TcxLookupDBGrid::StaticClass()});
}
}  // namespace cxLookupDBGridImpl

namespace cxLookupDBGrid {
void RegisterUnit() {
  // The default editors by field name the lookup combo box, whose unit
  // enters this one again on the way.
  static bool entering = false;
  // The flag marks a call in progress, not a finished one. The scope guard clears it on every way
  // out, exceptions included, so a later call runs in full.
  if (entering) return;
  entering = true;
  auto done = ScopeExit([&] { entering = false; });
  cxLookupGrid::RegisterUnit();
  cxDBData::RegisterUnit();
  ::RegisterUnit(u"cxLookupDBGrid", &cxLookupDBGridImpl::RegisterLookupDBGridClasses, {});
  // Comes last, so that when it leads back here, this unit's own classes are already registered
  // and the nested call can simply return.
  cxEditDBRegisteredRepositoryItems::RegisterUnit();
}
}  // namespace cxLookupDBGrid
