/*
 * Implements a list grid that shows a data controller's rows under sortable column headers, either
 * as an ordinary control or as the list inside a popup. The grid owns its columns, options,
 * controller, view info and painter. Column and option changes are gathered by AddChanges,
 * controller changes arrive through UpdateControl, and full relayouts go through LayoutChanged,
 * which settles the top row, rebuilds the view info and updates the scroll bars. Painting and hit
 * testing only read that prepared layout, so whatever alters a cell's look must recalculate before
 * invalidating. Keyboard, mouse and scroll bar input becomes a new focused row, focused column or
 * top row.
 */
#include "ui/controls/cxLookupGrid.h"

#include <algorithm>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

QV_CLASS_IMPL(TcxLookupGridPartViewInfo, TObject)
QV_CLASS_IMPL(TcxLookupGridColumnViewInfo, TcxLookupGridPartViewInfo)
QV_CLASS_IMPL(TcxLookupGridCellViewInfo, TcxLookupGridPartViewInfo)
QV_CLASS_IMPL(TcxLookupGridRowViewInfo, TcxObjectList)
QV_CLASS_IMPL(TcxLookupGridViewInfo, TObject)
QV_CLASS_IMPL(TcxLookupGridPainter, TObject)
QV_CLASS_IMPL(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
namespace cxLookupGridImpl {
// Names are matched to enum values by position, so the order here must follow TcxGridLines, and
// the count passed to cxLookupGridLinesInfo must follow the length.
const char16_t* const GridLinesNames[] = {u"glBoth", u"glNone", u"glVertical", u"glHorizontal"};
const char16_t* const SortOrderNames[] = {u"soNone", u"soAscending", u"soDescending"};
}  // namespace cxLookupGridImpl

const TEnumInfo cxLookupGridLinesInfo{u"TcxGridLines", cxLookupGridImpl::GridLinesNames, 4};
const TEnumInfo cxLookupGridSortOrderInfo{u"TcxDataSortOrder", cxLookupGridImpl::SortOrderNames, 3};

namespace cxLookupGridImpl {
// These three callbacks tell the property table whether a column holds a value of its own. A
// caption or width that is merely derived from the defaults reports false, so it is not taken for
// one that was set explicitly.
bool ColumnCaptionStored(TObject* o) { return static_cast<TcxLookupGridColumn*>(o)->IsCaptionAssigned(); }
bool ColumnWidthStored(TObject* o) { return static_cast<TcxLookupGridColumn*>(o)->IsWidthAssigned(); }
bool ColumnRepositoryItemStored(TObject* o) {
  return static_cast<TcxLookupGridColumn*>(o)->RepositoryItem() != nullptr;
}

// The defaults given here need to agree with the state a fresh column has and with
// RestoreDefaults: MinWidth 20, left alignment, Fixed false, Sorting true. SortOrder has no field
// in the column; its accessors go to the data controller.
constexpr TPropInfo LookupGridColumnProps[] = {
    QV_PROP_STR(TcxLookupGridColumn, Caption).WithStored(&ColumnCaptionStored),
    QV_PROP_BOOL(TcxLookupGridColumn, Fixed, false),
    QV_PROP_ENUM(TcxLookupGridColumn, HeaderAlignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_INT(TcxLookupGridColumn, MinWidth, 20),
    QV_PROP_BOOL(TcxLookupGridColumn, Sorting, true),
    QV_PROP_ENUM(TcxLookupGridColumn, SortOrder, &cxLookupGridSortOrderInfo, soNone),
    QV_PROP_CLASS(TcxLookupGridColumn, RepositoryItem, TcxEditRepositoryItem).WithStored(&ColumnRepositoryItemStored),
    QV_PROP_INT_ND(TcxLookupGridColumn, Width).WithStored(&ColumnWidthStored),
};

// AnsiSort and CaseInsensitive are read from and written to the controller's option set, while
// GridLines, RowSelect and ShowHeader are fields of the options object that trigger a relayout
// when changed.
constexpr TPropInfo LookupGridOptionsProps[] = {
    QV_PROP_BOOL(TcxLookupGridOptions, AnsiSort, false),
    QV_PROP_BOOL(TcxLookupGridOptions, CaseInsensitive, false),
    QV_PROP_BOOL(TcxLookupGridOptions, ColumnSorting, true),
    QV_PROP_BOOL(TcxLookupGridOptions, FocusRowOnMouseMove, true),
    QV_PROP_ENUM(TcxLookupGridOptions, GridLines, &cxLookupGridLinesInfo, glBoth),
    QV_PROP_BOOL(TcxLookupGridOptions, RowSelect, true),
    QV_PROP_BOOL(TcxLookupGridOptions, ShowHeader, true),
};

// The controller keeps its comparison handler as a plain event field.
constexpr TPropInfo LookupGridDataControllerProps[] = {
    TPropInfo{
        .Name = u"OnCompare",
        .Kind = tkMethod,
        .FindMethod =
            [](TObject* o, TObject* cand, TMethod& out) {
              return qvTypInfo::FindBoundMethod(static_cast<TcxLookupGridDataController*>(o)->OnCompare, cand, out);
            },
        .IsAssigned =
            [](TObject* o) { return static_cast<bool>(static_cast<TcxLookupGridDataController*>(o)->OnCompare); },
        .SetMethod =
            [](TObject* o, const TMethod& m) {
              // Stays empty when the incoming method has no code, so assigning an empty method
              // clears the handler.
              TcxDataControllerCompareEvent c;
              if (m.Code) {
                // Bind fills the local event through its address, so the closure type has to be
                // compared first; a method of another signature is reported by name instead of
                // being written into the wrong kind of event.
                if (*m.Code->ClosureType != typeid(TcxDataControllerCompareEvent))
                  qvTypInfo::MethodTypeMismatch(u"OnCompare", m.Code->Name);
                m.Code->Bind(m.Data, &c);
              }
              static_cast<TcxLookupGridDataController*>(o)->OnCompare = c;
            },
    },
};
}  // namespace cxLookupGridImpl

QV_CLASS_IMPL_PUBLISHED(TcxLookupGridDataController, TcxDataController, cxLookupGridImpl::LookupGridDataControllerProps)
QV_CLASS_IMPL_PUBLISHED(TcxLookupGridColumn, TcxInterfacedCollectionItem, cxLookupGridImpl::LookupGridColumnProps)
QV_CLASS_IMPL(TcxLookupGridColumns, TCollection)
QV_CLASS_IMPL_PUBLISHED(TcxLookupGridOptions, TPersistent, cxLookupGridImpl::LookupGridOptionsProps)
QV_CLASS_IMPL(TcxCustomLookupGrid, TcxControl)
QV_CLASS_IMPL(TcxLookupGrid, TcxCustomLookupGrid)

namespace cxLookupGridImpl {
bool RectHolds(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
bool RectIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// glBoth satisfies this test and the vertical one, so layout code asks these helpers rather than
// comparing against a single enum value.
bool HorizontalLines(TcxGridLines ALines) { return ALines == glBoth || ALines == glHorizontal; }
bool VerticalLines(TcxGridLines ALines) { return ALines == glBoth || ALines == glVertical; }
}  // namespace cxLookupGridImpl

// ---- data controller ----------------------------------------------------------------------

TcxLookupGridDataController::TcxLookupGridDataController(TComponent* AOwner) : TcxDataController(AOwner) {}

// The cast is unchecked: this controller must be created with a lookup grid as its owner, as the
// grid's constructor does by passing itself.
TcxCustomLookupGrid* TcxLookupGridDataController::Grid() const { return static_cast<TcxCustomLookupGrid*>(Owner()); }

// Controller item indexes and column indexes are the same numbers, which is why a column can pass
// its Index() straight to the controller and why SetIndex has to tell the controller about moves.
TObject* TcxLookupGridDataController::GetItem(Integer AIndex) { return Grid()->Columns()->Items(AIndex); }

// The ID belongs to the collection item and does not depend on its position. A null pointer or an
// object that is not a collection item yields -1.
Integer TcxLookupGridDataController::GetItemID(TObject* AItem) {
  return AItem && AItem->InheritsFrom(TCollectionItem::StaticClass()) ? static_cast<TCollectionItem*>(AItem)->ID() : -1;
}

// ---- view infos ----------------------------------------------------------------------------

TcxLookupGridCellViewInfo::~TcxLookupGridCellViewInfo() { delete EditViewInfo; }

// Only remembers the grid; nothing is measured until Calculate or CheckTopRowIndex runs, so
// rectangles and row heights are meaningful only after one of them.
TcxLookupGridViewInfo::TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

TcxLookupGridViewInfo::~TcxLookupGridViewInfo() = default;

// The height comes from the painter, which adds its own header decoration to the text height
// measured on the grid's active canvas.
Integer TcxLookupGridViewInfo::GetHeaderHeight() {
  TcxCanvas* canvas = FGrid->ActiveCanvas();
  canvas->SetFont(GetHeaderFont());
  return FGrid->GetLookAndFeelPainter()->HeaderHeight(canvas->FontHeight(GetHeaderFont()));
}

TColor TcxLookupGridViewInfo::GetContentColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::GetContentFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetContentFontColor() { return GetContentFont()->Color(); }
TColor TcxLookupGridViewInfo::GetHeaderColor() { return FGrid->GetLookAndFeelPainter()->DefaultHeaderColor(); }
TFont* TcxLookupGridViewInfo::GetHeaderFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetHeaderFontColor() { return FGrid->GetLookAndFeelPainter()->DefaultHeaderTextColor(); }
TColor TcxLookupGridViewInfo::GetSelectedColor() { return FGrid->GetLookAndFeelPainter()->DefaultSelectionColor(); }
TColor TcxLookupGridViewInfo::GetSelectedFontColor() {
  return FGrid->GetLookAndFeelPainter()->DefaultSelectionTextColor();
}

// Relies on FRowMinHeight from the last CalcRowMinHeight. The horizontal line is part of the row,
// so a minimum of 18 with a line width of 1 gives 19, and CalcRows later takes that line off the
// content area again.
Integer TcxLookupGridViewInfo::GetRowHeight() {
  Integer height = FRowMinHeight;
  if (cxLookupGridImpl::HorizontalLines(FGrid->Options()->GridLines())) height += GetGridLineWidth();
  return height;
}

// The order matters: rows take their horizontal positions from the headers, and the empty areas
// are whatever headers and rows leave over. BorderSize is set first so that it is current before
// the client area is used. A popup grid draws no border of its own.
void TcxLookupGridViewInfo::Calculate() {
  BorderSize = FGrid->IsPopupControl() ? 0 : FGrid->GetLookAndFeelPainter()->BorderSize();
  CalcColumns();
  CalcRows();
  CalcEmptyAreas();
}

// Returns a new style that the caller owns; both callers hold it in a unique_ptr for the length of
// one measurement or one cell.
TcxCustomEditStyle* TcxLookupGridViewInfo::CreateEditStyle(TcxLookupGridColumn* AColumn, bool ASelected) {
  auto* style = new TcxCustomEditStyle(nullptr, true);
  style->SetButtonTransparency(ebtHideInactive);
  style->SetFont(AColumn->GetContentFont());
  style->SetColor(ASelected ? GetSelectedColor() : GetContentColor());
  style->SetTextColor(ASelected ? GetSelectedFontColor() : GetContentFontColor());
  return style;
}

// Finds one height for all rows: the tallest editor among the columns, measured with a null value
// and no fixed width or height. Columns without properties are skipped.
void TcxLookupGridViewInfo::CalcRowMinHeight() {
  Integer height = 0;
  TcxLookupGridColumns* columns = FGrid->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    TcxCustomEditProperties* properties = column->Properties();
    if (!properties) continue;
    std::unique_ptr<TcxCustomEditStyle> style(CreateEditStyle(column, false));
    // Measured with the column's defaults, as its cells will show.
    TcxCustomEditDefaultValuesProvider* saved =
        static_cast<TcxCustomEditDefaultValuesProvider*>(properties->IDefaultValuesProvider());
    // The properties object may be shared through a repository item, so the column's provider is
    // only lent to it for the measurement and the previous one is put back below.
    properties->SetIDefaultValuesProvider(column->DefaultValuesProvider());
    std::unique_ptr<TcxCustomEditViewData> viewData(properties->CreateViewData(style.get(), true));
    TcxEditSizeProperties size;
    size.Height = -1;
    size.MaxLineCount = 0;
    size.Width = -1;
    height = std::max(height, viewData->GetEditSize(FGrid->ActiveCanvas(), Variant::Null(), size).cy);
    // Released before the old provider returns, so the view data never outlives the provider it
    // was created with.
    viewData.reset();
    properties->SetIDefaultValuesProvider(saved);
  }
  // The extra 2 is the one-pixel inset above and below the editor that CalcCell applies. Editors
  // of 14 and 16 pixels give a minimum of 18; without columns the result is 2.
  FRowMinHeight = height + 2;
}

// Starts from an empty header list and rectangle, so a grid that lost its last column keeps no old
// geometry. The row height is measured before the early return because it is needed even without
// columns.
void TcxLookupGridViewInfo::CalcColumns() {
  FColumns.Clear();
  HeadersRect = TRect{};
  TcxLookupGridColumns* columns = FGrid->Columns();
  CalcRowMinHeight();
  if (columns->Count() == 0) return;
  const TRect client = FGrid->ClientBounds();
  HeadersRect = client;
  // With the header hidden the rectangle has no height but keeps its width, since CalcRows takes
  // the row extent from it and treats a width below 1 as nothing to lay out.
  HeadersRect.Bottom = HeadersRect.Top + (FGrid->Options()->ShowHeader() ? GetHeaderHeight() : 0);
  CalcHeaders();
}

// Shares the client width among the columns, then places the headers from left to right with each
// one starting where the previous ended. Cells reuse these bounds, so header and cell edges line
// up.
void TcxLookupGridViewInfo::CalcHeaders() {
  TcxLookupGridColumns* columns = FGrid->Columns();
  TcxCustomLookAndFeelPainter* painter = FGrid->GetLookAndFeelPainter();
  // Each column contributes its minimum, its wanted width and whether it is fixed; the helper
  // returns the final width in AutoWidth. Items are added in column order, so both loops can use
  // the same index.
  TcxAutoWidthObject widths(columns->Count());
  for (Integer i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    TcxAutoWidthItem* item = widths.AddItem();
    item->MinWidth = column->MinWidth();
    item->Width = column->Width();
    item->Fixed = column->Fixed();
  }
  widths.AvailableWidth = HeadersRect.Width();
  widths.Calculate();
  Integer left = HeadersRect.Left;
  for (Integer i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    auto* header = new TcxLookupGridColumnViewInfo;
    FColumns.Add(header);
    header->Alignment = column->HeaderAlignment();
    // Neighbours tell the painter which sides touch another header. The first of three columns
    // gets only nRight, the middle one both, the last only nLeft, and a single column none.
    header->Neighbors = {};
    if (i > 0) header->Neighbors += nLeft;
    if (i < columns->Count() - 1) header->Neighbors += nRight;
    header->Borders = painter->HeaderBorders(header->Neighbors);
    header->SortOrder = column->SortOrder();
    header->Text = column->Caption();
    header->Bounds = TRect{left, HeadersRect.Top, left + widths.Items(i)->AutoWidth, HeadersRect.Bottom};
    header->ContentBounds = painter->HeaderContentBounds(header->Bounds, header->Borders);
    left = header->Bounds.Right;
  }
  // When the columns do not fill the client, the header rectangle shrinks to the last column. With
  // a client of 0..200 and columns ending at 150, the right edge becomes 150, and CalcEmptyAreas
  // takes over the rest.
  if (left < HeadersRect.Right) HeadersRect.Right = left;
}

// Prepares the editor view info that DrawCell paints later. ContentBounds, Index and IsFocused of
// the cell must already be set. If the column has no properties, the cell is left without a view
// info and only its borders are drawn.
void TcxLookupGridViewInfo::CalcCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell, bool ASelected) {
  TcxLookupGridColumn* column = FGrid->Columns()->Items(ACell->Index);
  TcxCustomEditProperties* properties = column->Properties();
  if (!properties) return;
  // The focused cell of a focused row keeps the content colours.
  const bool selected = ASelected && !(ACell->IsFocused && !FGrid->Options()->RowSelect());
  std::unique_ptr<TcxCustomEditStyle> style(CreateEditStyle(column, selected));
  // The cell owns its view info, so an earlier one is freed before being replaced; the last one
  // goes with the cell's destructor.
  delete ACell->EditViewInfo;
  ACell->EditViewInfo = static_cast<TcxCustomEditViewInfo*>(properties->GetViewInfoClass()());
  std::unique_ptr<TcxCustomEditViewData> viewData(properties->CreateViewData(style.get(), true));
  TcxCustomDataController* data = FGrid->DataController();
  // Editors that work from the raw value get it from the controller, and the others get the
  // display text. ACell->Index serves as the item index, while the record comes from the row,
  // because sorting makes row and record indexes differ.
  Variant value = properties->GetEditValueSource(false) != evsValue
                      ? Variant(data->GetDisplayText(ARow->RecordIndex, ACell->Index))
                      : data->GetValue(ARow->RecordIndex, ACell->Index);
  TcxCanvas* canvas = FGrid->ActiveCanvas();
  viewData->EditValueToDrawValue(canvas, value, ACell->EditViewInfo);
  // The editor sits one pixel inside the content area; DrawCell fills the ring left around it with
  // the editor's background colour.
  viewData->CalculateEx(canvas, cxGeometry::InflateRectBy(ACell->ContentBounds, -1, -1, -1, -1), false,
                        ACell->EditViewInfo);
}

// Lays out rows from a starting index until one passes the client bottom or the rows run out. The
// start is the grid's top row in a normal pass, or FInternalTopRowIndex while CheckTopRowIndex is
// probing.
void TcxLookupGridViewInfo::CalcRows() {
  FRows.Clear();
  PartialVisibleRowCount = 0;
  VisibleRowCount = 0;
  const TRect client = FGrid->ClientBounds();
  // The header rectangle is all zero without columns, so the top edge is taken from the client
  // instead.
  RowsRect = TRect{client.Left, HeadersRect.Bottom, client.Right, client.Bottom};
  if (FColumns.Count() == 0) RowsRect.Top = client.Top;
  // Begins with no height and grows with each row that fits completely, so its bottom ends at the
  // last full row. Mouse dragging and the scroll timer compare against it.
  VisibleRowsRect = TRect{RowsRect.Left, RowsRect.Top, RowsRect.Right, RowsRect.Top};
  if (HeadersRect.Width() < 1) return;
  TcxCustomDataController* data = FGrid->DataController();
  const Integer rowCount = data->RowCount();
  const TcxGridLines lines = FGrid->Options()->GridLines();
  const Integer lineWidth = GetGridLineWidth();
  const Integer rowHeight = GetRowHeight();
  // In a backward pass the index falls while positions still run downwards from the header. That
  // is enough to count how many rows fit above a given last row, but the positions themselves are
  // provisional.
  const bool backward = FTopRowIndexCalculation == ticBackward;
  Integer rowIndex = FTopRowIndexCalculation == ticNone ? FGrid->TopRowIndex() : FInternalTopRowIndex;
  Integer top = HeadersRect.Bottom;
  const Integer focusedRow = data->FocusedRowIndex();
  while (rowIndex >= 0 && rowIndex < rowCount) {
    auto* row = new TcxLookupGridRowViewInfo;
    FRows.Add(row);
    row->RowIndex = rowIndex;
    row->RecordIndex = data->GetRowInfo(rowIndex).RecordIndex;
    row->IsFocused = rowIndex == focusedRow;
    row->Bounds = TRect{HeadersRect.Left, top, HeadersRect.Right, top + rowHeight};
    row->ContentBounds = row->Bounds;
    if (cxLookupGridImpl::HorizontalLines(lines)) {
      row->Borders += bBottom;
      // The line lies inside the row's bounds but outside its content, so cells and the focus
      // rectangle stop above it.
      row->ContentBounds.Bottom -= lineWidth;
    }
    ++PartialVisibleRowCount;
    const bool selected = row->IsFocused && data->IsRowSelected(rowIndex);
    // A grid-mode window being reloaded may still list rows of records it no longer holds.
    const bool recordLoaded = row->RecordIndex >= 0 && row->RecordIndex < data->GetRecordCount();
    for (Integer i = 0; i < FColumns.Count(); ++i) {
      auto* cell = new TcxLookupGridCellViewInfo;
      row->Add(cell);
      cell->Index = i;
      cell->IsFocused = row->IsFocused && FGrid->FocusedColumnIndex() == i;
      cell->Bounds =
          TRect{Columns(i)->Bounds.Left, row->Bounds.Top, Columns(i)->Bounds.Right, row->ContentBounds.Bottom};
      cell->ContentBounds = cell->Bounds;
      // The last column gets no line here because the row's own right border closes the grid on
      // that side.
      if (cxLookupGridImpl::VerticalLines(lines) && i < FColumns.Count() - 1) {
        cell->Borders += bRight;
        cell->ContentBounds.Right -= lineWidth;
      }
      // While the form is loading, or when the record is not held, the cell keeps its geometry but
      // gets no editor; DrawCell copes with that by drawing only the borders.
      if (!FGrid->IsLoading() && recordLoaded)
        CalcCell(row, cell, selected || (!row->IsFocused && data->IsRowSelected(rowIndex)));
    }
    // Any line style other than glNone closes the right edge, including glHorizontal, where the
    // cells draw no vertical lines at all.
    if (lines != glNone && FColumns.Count() > 0) row->Borders += bRight;
    // The clipped row has been laid out and counted as partially visible, but not as visible. With
    // the client ending at 100, a header of 20 and rows of 18, four rows end at 92 and the fifth
    // at 110, so the counts are 5 and 4.
    if (row->Bounds.Bottom > client.Bottom) break;
    ++VisibleRowCount;
    VisibleRowsRect.Bottom = row->Bounds.Bottom;
    top = row->Bounds.Bottom;
    rowIndex += backward ? -1 : 1;
  }
  if (backward) {
    // Laid out from the bottom row up: put them in top-down order.
    std::vector<TcxLookupGridRowViewInfo*> rows;
    // Extract hands the row over without freeing it, so the same objects can be added again.
    // Taking from the end turns rows 9, 8, 7 into 7, 8, 9, and Rows(0) is once more the lowest
    // index.
    while (FRows.Count() > 0) {
      rows.push_back(static_cast<TcxLookupGridRowViewInfo*>(FRows.Extract(FRows.Items(FRows.Count() - 1))));
    }
    for (auto* row : rows) FRows.Add(row);
  }
  // When even the first row is clipped, it still counts as visible, so that paging and scrolling
  // have at least one row to work with.
  if (VisibleRowCount == 0 && PartialVisibleRowCount > 0) VisibleRowCount = 1;
  // With vertical lines alone no row has a bottom line, so the last one is extended by a line
  // width to close the grid, provided that still fits in the client.
  if (lines == glVertical && FRows.Count() > 0) {
    TcxLookupGridRowViewInfo* last = Rows(FRows.Count() - 1);
    if (last->Bounds.Bottom + lineWidth <= client.Bottom) {
      last->Borders += bBottom;
      last->Bounds.Bottom += lineWidth;
    }
  }
}

// Splits the uncovered part of the client into two strips that do not overlap: one to the right of
// the columns over the full height, and one below the last row that is only as wide as the
// columns.
void TcxLookupGridViewInfo::CalcEmptyAreas() {
  const TRect client = FGrid->ClientBounds();
  EmptyRectRight = TRect{HeadersRect.Right, client.Top, client.Right, client.Bottom};
  if (FColumns.Count() == 0) EmptyRectRight = client;
  // Strips without area become zero rectangles, for instance when the columns fill the width or a
  // clipped row reaches past the bottom.
  if (EmptyRectRight.Left >= EmptyRectRight.Right) EmptyRectRight = TRect{};
  Integer bottom = FRows.Count() > 0 ? Rows(FRows.Count() - 1)->Bounds.Bottom : HeadersRect.Bottom;
  EmptyRectBottom = TRect{client.Left, bottom, HeadersRect.Right, client.Bottom};
  if (EmptyRectBottom.Top >= EmptyRectBottom.Bottom || EmptyRectBottom.Left >= EmptyRectBottom.Right)
    EmptyRectBottom = TRect{};
}

// Corrects a wanted top row so that no space stays empty below the last row while earlier rows
// could fill it. It reuses CalcRows for probing and leaves trial rows behind, so callers store the
// result and run Calculate afterwards.
void TcxLookupGridViewInfo::CheckTopRowIndex(Integer& ATopRowIndex) {
  const Integer rowCount = FGrid->DataController()->RowCount();
  // The headers may be stale after the columns changed.
  CalcColumns();
  FTopRowIndexCalculation = ticForward;
  FInternalTopRowIndex = ATopRowIndex;
  CalcRows();
  // Space is left when no row was laid out or when the last one ends above the client bottom. A
  // last row that is clipped or ends exactly at the bottom means the wanted index can stay.
  const bool spaceLeft = RowCount() == 0 || Rows(RowCount() - 1)->Bounds.Bottom < FGrid->ClientBounds().Bottom;
  if (spaceLeft && rowCount > 0) {
    // Row to anchor at the bottom. With 10 rows, room for 5 and a wanted top of 8, the forward
    // pass shows 8 and 9, so this is 9; the backward pass then fits 9 down to 5 and the top
    // becomes 9 - 5 + 1 = 5. A top beyond the end, as after rows were deleted, is pulled back by
    // the limit of rowCount - 1.
    const Integer last = std::min(ATopRowIndex + std::max(VisibleRowCount, 1) - 1, rowCount - 1);
    FTopRowIndexCalculation = ticBackward;
    FInternalTopRowIndex = last;
    CalcRows();
    // Where no row fits, the last row still counts as shown.
    ATopRowIndex = std::max(0, last - std::max(VisibleRowCount, 1) + 1);
  }
  // Returns CalcRows to its normal mode, in which it reads the grid's own top row index.
  FTopRowIndexCalculation = ticNone;
}

// ---- painter -----------------------------------------------------------------------------------

TcxLookupGridPainter::TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

TcxCustomLookAndFeelPainter* TcxLookupGridPainter::LFPainter() { return FGrid->GetLookAndFeelPainter(); }

// Besides painting the frame, this narrows the clip region to the client, so later steps cannot
// draw over the border. With a border size of 0 it does neither.
void TcxLookupGridPainter::DrawBorder(TcxCanvas* ACanvas) {
  if (FGrid->ViewInfo()->BorderSize == 0) return;
  LFPainter()->DrawBorder(ACanvas, FGrid->Bounds());
  ACanvas->IntersectClipRect(FGrid->ClientBounds());
}

// The border goes first because it sets the clipping for everything after it. The saved region is
// restored at the end, so the caller's canvas is not left clipped.
void TcxLookupGridPainter::DrawContent(TcxCanvas* ACanvas) {
  ACanvas->SaveClipRegion();
  DrawBorder(ACanvas);
  DrawHeaders(ACanvas);
  DrawEmptyAreas(ACanvas);
  DrawRows(ACanvas);
  ACanvas->RestoreClipRegion();
}

void TcxLookupGridPainter::DrawHeaders(TcxCanvas* ACanvas) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  if (viewInfo->HeadersRect.Height() <= 0) return;
  TcxCustomLookAndFeelPainter* painter = LFPainter();
  for (Integer i = 0; i < viewInfo->ColumnCount(); ++i) {
    TcxLookupGridColumnViewInfo* header = viewInfo->Columns(i);
    TRect textArea = cxGeometry::InflateRectBy(header->ContentBounds, -2, -2, -2, -2);
    TRect markArea;
    if (header->SortOrder != soNone) {
      markArea = textArea;
      // The mark takes the right end of the text area, and the text gives up that space. With a
      // text area of 10..50 and a mark 16 wide, the mark gets 34..50 and the text 10..34. In a
      // column too narrow for the mark, max stops it at the text's left edge.
      markArea.Left = std::max(textArea.Left, textArea.Right - painter->SortingMarkAreaSize().X);
      textArea.Right = markArea.Left;
    }
    painter->DrawHeader(ACanvas, header->Bounds, textArea, header->Neighbors, header->Borders, cxbsNormal,
                        header->Alignment, vaCenter, false, true, header->Text, FGrid->Font(),
                        viewInfo->GetHeaderFontColor(), viewInfo->GetHeaderColor(), {},
                        i == viewInfo->ColumnCount() - 1, false);
    if (header->SortOrder != soNone) painter->DrawSortingMark(ACanvas, markArea, header->SortOrder == soAscending);
  }
}

// Nothing else paints these strips, so without this step old pixels would remain beside or below
// the rows after columns or rows shrink.
void TcxLookupGridPainter::DrawEmptyAreas(TcxCanvas* ACanvas) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  if (!cxLookupGridImpl::RectIsEmpty(viewInfo->EmptyRectRight))
    ACanvas->FillRect(viewInfo->EmptyRectRight, viewInfo->GetEmptyAreaColor());
  if (!cxLookupGridImpl::RectIsEmpty(viewInfo->EmptyRectBottom))
    ACanvas->FillRect(viewInfo->EmptyRectBottom, viewInfo->GetEmptyAreaColor());
}

void TcxLookupGridPainter::DrawCell(TcxCanvas* ACanvas, TcxLookupGridCellViewInfo* ACell) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  if (!ACell->Borders.Empty())
    ACanvas->FrameRect(ACell->Bounds, viewInfo->GetGridColor(), viewInfo->GetGridLineWidth(), ACell->Borders);
  if (!ACell->EditViewInfo) return;
  ACell->EditViewInfo->PaintEx(ACanvas);
  // Covers the one-pixel ring between the cell's content bounds and the editor, which CalcCell
  // kept free, so that a selected cell is coloured right up to its edge.
  ACanvas->FrameRect(ACell->ContentBounds, ACell->EditViewInfo->BackgroundColor(), 1);
}

// Cells come first, then the row's borders and the focus rectangle, so that the cells' backgrounds
// cannot cover them. A popup grid shows the rectangle without having the focus, since clicking
// never gives it the focus.
void TcxLookupGridPainter::DrawRow(TcxCanvas* ACanvas, TcxLookupGridRowViewInfo* ARow) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  for (Integer i = 0; i < ARow->Count(); ++i) DrawCell(ACanvas, ARow->Cells(i));
  if (!ARow->Borders.Empty())
    ACanvas->FrameRect(ARow->Bounds, viewInfo->GetGridColor(), viewInfo->GetGridLineWidth(), ARow->Borders);
  if (ARow->IsFocused && (FGrid->Focused() || FGrid->IsPopupControl())) ACanvas->DrawFocusRect(ARow->ContentBounds);
}

void TcxLookupGridPainter::DrawRows(TcxCanvas* ACanvas) {
  TcxLookupGridViewInfo* viewInfo = FGrid->ViewInfo();
  for (Integer i = 0; i < viewInfo->RowCount(); ++i) DrawRow(ACanvas, viewInfo->Rows(i));
}

// ---- default values provider ---------------------------------------------------------------------

TcxLookupGridDefaultValuesProvider::TcxLookupGridDefaultValuesProvider(TcxLookupGridColumn* AColumn)
    : TcxCustomEditDefaultValuesProvider(AColumn), FColumn(AColumn) {}

// Reports whether the controller keeps separate text for this column. A column without a grid
// answers false.
bool TcxLookupGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  TcxCustomLookupGrid* grid = FColumn ? FColumn->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(FColumn->Index());
}

// ---- column ------------------------------------------------------------------------------------

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* ACollection) : TcxInterfacedCollectionItem(nullptr) {
  // The column joins its collection here instead of through the base constructor, so its own
  // fields already exist when the notification leads to the grid's ColumnAdded.
  if (ACollection) SetCollection(ACollection);
}

// The grid is told while the column still belongs to the collection, because Grid() is reached
// through it. Detaching comes last. Removal from the controller starts here, as Notify on the
// collection handles only additions.
TcxLookupGridColumn::~TcxLookupGridColumn() {
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  if (TcxLookupGridColumns* columns = Columns()) {
    if (TcxCustomLookupGrid* grid = columns->Grid()) grid->ColumnRemoved(this);
  }
  SetCollection(nullptr);
}

// Caption and width are copied only where the source had them set, so a derived default does not
// turn into an assigned value on the target. MinWidth comes before the width so that SetWidth
// checks against the new minimum.
void TcxLookupGridColumn::Assign(TPersistent* Source) {
  if (auto* column = dynamic_cast<TcxLookupGridColumn*>(Source)) {
    if (column->FIsCaptionAssigned) SetCaption(column->FCaption);
    SetFixed(column->Fixed());
    SetHeaderAlignment(column->HeaderAlignment());
    SetMinWidth(column->MinWidth());
    SetSorting(column->Sorting());
    SetRepositoryItem(column->RepositoryItem());
    if (column->FIsWidthAssigned) SetWidth(column->FWidth);
    return;
  }
  TcxInterfacedCollectionItem::Assign(Source);
}

TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  TcxLookupGridColumns* columns = Columns();
  return columns ? columns->Grid() : nullptr;
}

TcxLookupGridColumns* TcxLookupGridColumn::Columns() const { return static_cast<TcxLookupGridColumns*>(Collection()); }

// The controller addresses items by column index, so a move has to refresh its indexes, or later
// calls with Index() would reach another column's data.
void TcxLookupGridColumn::SetIndex(Integer Value) {
  TcxInterfacedCollectionItem::SetIndex(Value);
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->UpdateItemIndexes();
}

String TcxLookupGridColumn::Caption() { return FIsCaptionAssigned ? FCaption : DefaultCaption(); }

// Even an empty string counts as assigned; the default caption returns only through
// RestoreDefaults.
void TcxLookupGridColumn::SetCaption(const String& Value) {
  FCaption = Value;
  FIsCaptionAssigned = true;
  Changed(false);
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed(false);
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  Changed(false);
}

void TcxLookupGridColumn::SetMinWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  // Raises an assigned width along with the minimum: a width of 50 becomes 80 when the minimum is
  // set to 80. A default width needs no change here, as Width() applies the limit when read.
  if (FIsWidthAssigned && FWidth < FMinWidth) FWidth = FMinWidth;
  Changed(false);
}

// No relayout is needed, since the flag only decides whether HeaderMouseDown lets a click sort the
// column.
void TcxLookupGridColumn::SetSorting(bool Value) { FSorting = Value; }

// The sort order lives in the controller, so a column outside a grid reports soNone, and setting
// the order there has no effect.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeSorting(Index(), Value);
}

// The item is not owned. The column listens to it in order to learn of property changes and of its
// removal, and it must leave the old item before storing the new one, or it would go on receiving
// that item's notifications.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  Changed(false);
}

Integer TcxLookupGridColumn::Width() {
  Integer width = FIsWidthAssigned ? FWidth : DefaultWidth();
  CheckWidthValue(width);
  return width;
}

void TcxLookupGridColumn::SetWidth(Integer Value) {
  CheckWidthValue(Value);
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(false);
}

// Changes the value in place. It is used both when setting and when reading a width, so a default
// below the minimum is raised as well.
void TcxLookupGridColumn::CheckWidthValue(Integer& Value) {
  if (Value < FMinWidth) Value = FMinWidth;
}

TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::CreateDefaultValuesProvider() {
  return new TcxLookupGridDefaultValuesProvider(this);
}

// Built on first use and owned by the column. Creation goes through CreateDefaultValuesProvider,
// so that is the single place that decides the provider's type.
TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::DefaultValuesProvider() {
  if (!FDefaultValuesProvider) FDefaultValuesProvider.reset(CreateDefaultValuesProvider());
  return FDefaultValuesProvider.get();
}

TcxCustomEditProperties* TcxLookupGridColumn::Properties() {
  TcxEditRepositoryItem* item = GetRepositoryItem();
  return item ? item->Properties() : nullptr;
}

TcxValueTypeClass TcxLookupGridColumn::GetValueTypeClass() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemValueTypeClass(Index()) : nullptr;
}

void TcxLookupGridColumn::SetValueTypeClass(TcxValueTypeClass Value) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->ChangeValueTypeClass(Index(), Value);
}

// The list shows plain text whatever the value type: the default item, not
// the type's editor.
TcxEditRepositoryItem* TcxLookupGridColumn::DefaultRepositoryItem() {
  return GetDefaultEditDataRepositoryItems()->GetDefaultItem();
}

TFont* TcxLookupGridColumn::GetContentFont() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->ViewInfo()->GetContentFont() : nullptr;
}

// The text item made as a fallback is kept and owned by the column, so repeated calls return the
// same object while nothing is registered.
TcxEditRepositoryItem* TcxLookupGridColumn::GetInternalDefaultRepositoryItem() {
  if (TcxEditRepositoryItem* item = DefaultRepositoryItem()) return item;
  // A plain text editor when no default is registered.
  if (!FInternalDefaultRepositoryItem) FInternalDefaultRepositoryItem.reset(new TcxEditRepositoryTextItem(nullptr));
  return FInternalDefaultRepositoryItem.get();
}

// An explicitly assigned item takes precedence. Otherwise the column falls back to the shared
// default and finally to its private text item, which is why Properties normally has an item to
// ask.
TcxEditRepositoryItem* TcxLookupGridColumn::GetRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : GetInternalDefaultRepositoryItem();
}

bool TcxLookupGridColumn::IsRight() {
  TcxLookupGridColumns* columns = Columns();
  return columns && Index() == columns->Count() - 1;
}

// Puts the fields back to the published defaults, so the two sets of values have to be kept in
// step. The stored caption and width may remain, since clearing their flags is enough to have them
// ignored. The repository item and sort order are left alone.
void TcxLookupGridColumn::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  Changed(false);
}

// The item is going away, so the pointer is dropped at once and the column falls back to its
// default editor. Other senders are ignored.
void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) {
    FRepositoryItem = nullptr;
    Changed(false);
  }
}

void TcxLookupGridColumn::PropertiesChanged(TcxEditRepositoryItem*) { Changed(false); }

// ---- columns -----------------------------------------------------------------------------------

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AItemClass)
    : TCollection(AItemClass ? AItemClass : TcxLookupGridColumn::StaticClass()), FGrid(AGrid) {}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

// Ties the collection's update bracket to the grid's, so adding many columns ends in one layout.
// The grid is left out while it is being destroyed, because Clear in its destructor also passes
// through here.
void TcxLookupGridColumns::BeginUpdate() {
  TCollection::BeginUpdate();
  if (FGrid && !FGrid->IsDestroying()) FGrid->BeginUpdate();
}

void TcxLookupGridColumns::EndUpdate() {
  if (FGrid && !FGrid->IsDestroying()) FGrid->EndUpdate();
  TCollection::EndUpdate();
}

// Reached when a column reports a change. During loading the request is dropped, because Loaded
// performs a full layout at the end anyway.
void TcxLookupGridColumns::Update(TCollectionItem*) {
  if (FGrid && !FGrid->IsLoading()) FGrid->AddChanges({lgcLayout});
}

// Only additions are passed on here; the column's destructor reports removals itself, while its
// link to the grid is still intact.
void TcxLookupGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  if (!FGrid) return;
  if (Action == cnAdded) FGrid->ColumnAdded(static_cast<TcxLookupGridColumn*>(Item));
}

// ---- options -----------------------------------------------------------------------------------

TcxLookupGridOptions::TcxLookupGridOptions(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* options = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (!options) {
    TPersistent::Assign(Source);
    return;
  }
  // The bracket turns the separate setters into one relayout. The sorting options change the
  // controller, which the same bracket holds as well.
  if (FGrid) FGrid->BeginUpdate();
  SetAnsiSort(options->AnsiSort());
  SetCaseInsensitive(options->CaseInsensitive());
  SetColumnSorting(options->ColumnSorting());
  SetFocusRowOnMouseMove(options->FocusRowOnMouseMove());
  SetGridLines(options->GridLines());
  SetRowSelect(options->RowSelect());
  SetShowHeader(options->ShowHeader());
  if (FGrid) FGrid->EndUpdate();
}

// Kept solely in the controller's option set. Without a grid it reads false, and setting it does
// nothing.
bool TcxLookupGridOptions::AnsiSort() { return FGrid && FGrid->DataController()->Options().Contains(dcoAnsiSort); }

void TcxLookupGridOptions::SetAnsiSort(bool Value) {
  if (!FGrid) return;
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (Value)
    options += dcoAnsiSort;
  else
    options -= dcoAnsiSort;
  FGrid->DataController()->SetOptions(options);
}

bool TcxLookupGridOptions::CaseInsensitive() {
  return FGrid && FGrid->DataController()->Options().Contains(dcoCaseInsensitive);
}

void TcxLookupGridOptions::SetCaseInsensitive(bool Value) {
  if (!FGrid) return;
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (Value)
    options += dcoCaseInsensitive;
  else
    options -= dcoCaseInsensitive;
  FGrid->DataController()->SetOptions(options);
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  // A focused column only has meaning when single cells can be focused, so it is cleared when
  // whole rows are selected.
  if (Value && FGrid) FGrid->SetFocusedColumn(nullptr);
  Changed();
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

// The layout request is made before the event, so outside an update bracket a handler already sees
// the new layout.
void TcxLookupGridOptions::Changed() {
  if (FGrid) FGrid->AddChanges({lgcLayout});
  if (OnChanged) OnChanged(this);
}

// ---- grid --------------------------------------------------------------------------------------

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner, nullptr, nullptr, nullptr) {}

// Objects passed in become the property of the grid; null asks for the standard ones. The
// controller is connected before the view info exists, and UpdateControl ignores reports until
// then.
TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner, TcxCustomDataController* ADataController,
                                         TcxLookupGridColumns* AColumns, TcxLookupGridOptions* AOptions)
    : TcxControl(AOwner) {
  FColumns.reset(AColumns ? AColumns : new TcxLookupGridColumns(this));
  FOptions.reset(AOptions ? AOptions : new TcxLookupGridOptions(this));
  FDataController.reset(ADataController ? ADataController : new TcxLookupGridDataController(this));
  FDataController->OnUpdateControl = TcxUpdateControlEvent(this, &TcxCustomLookupGrid::UpdateControl);
  CreatePainterAndViewInfo();
  SetColor(clWindow);
  SetParentColor(false);
  // Set after the view info has been created, because a change of bounds leads to LayoutChanged,
  // which does nothing without one.
  SetBounds(Left(), Top(), 250, 200);
  SetKeys({kArrows});
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  // Set first, so that AddChanges, LayoutChanged and UpdateControl do nothing while columns and
  // controller are taken apart.
  FDestroying = true;
  SetScrollMode(smNone);
  FScrollTimer.reset();
  FDataController->OnUpdateControl = {};
  // Columns leave the controller as they go; the controller goes after them.
  FFocusedColumn = nullptr;
  // Each column's destructor calls ColumnRemoved, which needs both the controller and the
  // collection, so the columns are cleared while both still exist.
  FColumns->Clear();
  FDataController.reset();
  DestroyPainterAndViewInfo();
  FOptions.reset();
  FColumns.reset();
}

void TcxCustomLookupGrid::CreatePainterAndViewInfo() {
  FPainter.reset(new TcxLookupGridPainter(this));
  FViewInfo.reset(new TcxLookupGridViewInfo(this));
}

void TcxCustomLookupGrid::DestroyPainterAndViewInfo() {
  FViewInfo.reset();
  FPainter.reset();
}

// Brackets can be nested. The controller is locked together with the grid, so every call needs its
// matching EndUpdate or CancelUpdate.
void TcxCustomLookupGrid::BeginUpdate() {
  ++FLockCount;
  FDataController->BeginUpdate();
}

void TcxCustomLookupGrid::CancelUpdate() {
  // The collected grid changes are dropped unapplied, but the controller's
  // bracket must close too, or the grid would never hear of its data again.
  FDataController->EndUpdate();
  --FLockCount;
}

// The controller is released while the grid's own count is still up, so layout changes it reports
// on the way are only collected. The empty set passed to AddChanges then applies whatever has
// gathered, or does nothing if an outer bracket is still open or no change is pending.
void TcxCustomLookupGrid::EndUpdate() {
  FDataController->EndUpdate();
  --FLockCount;
  AddChanges({});
}

void TcxCustomLookupGrid::AddChanges(TcxLookupGridChanges AChanges) {
  FChanges += AChanges;
  if (FLockCount > 0 || FDestroying || FChanges.Empty()) return;
  // Emptied before the layout runs, so a change raised during the layout counts as new and is not
  // wiped afterwards.
  FChanges = {};
  LayoutChanged();
}

void TcxCustomLookupGrid::ColumnAdded(TcxLookupGridColumn* AColumn) {
  BeginUpdate();
  FDataController->AddItem(AColumn);
  EndUpdate();
}

// The focused column is dropped first, since it is a plain pointer that would otherwise refer to a
// destroyed column.
void TcxCustomLookupGrid::ColumnRemoved(TcxLookupGridColumn* AColumn) {
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
  if (!FDataController) return;
  BeginUpdate();
  FDataController->RemoveItem(AColumn);
  EndUpdate();
}

TcxCustomLookAndFeelPainter* TcxCustomLookupGrid::GetLookAndFeelPainter() { return LookAndFeel()->Painter(); }

bool TcxCustomLookupGrid::IsGridMode() { return FDataController->IsGridMode(); }

// Does a full relayout. The corrected top row must be stored before Calculate runs, because
// CalcRows reads it from the grid, and the scroll bars come last because they need the new visible
// row count.
void TcxCustomLookupGrid::LayoutChanged() {
  if (FDestroying || !FViewInfo) return;
  Integer top = FTopRowIndex;
  FViewInfo->CheckTopRowIndex(top);
  FTopRowIndex = top;
  RecalculateAndInvalidate();
  UpdateScrollBars();
}

void TcxCustomLookupGrid::RecalculateAndInvalidate() {
  FViewInfo->Calculate();
  Invalidate();
}

void TcxCustomLookupGrid::SetFocusedColumn(TcxLookupGridColumn* Value) {
  if (FFocusedColumn == Value) return;
  FFocusedColumn = Value;
  RepaintFocusedRow();
}

// An index outside the columns clears the focus instead of being moved to the nearest column.
void TcxCustomLookupGrid::SetFocusedColumnIndex(Integer Value) {
  if (Value < 0 || Value >= FColumns->Count())
    SetFocusedColumn(nullptr);
  else
    SetFocusedColumn(FColumns->Items(Value));
}

void TcxCustomLookupGrid::SetFocusedRowIndex(Integer Value) { FDataController->ChangeFocusedRowIndex(Value); }

void TcxCustomLookupGrid::SetTopRowIndex(Integer Value) {
  // In grid mode the rows at hand are only a window on the data, so a move past either end scrolls
  // the data and then settles on the nearest possible top. With 20 rows, 5 of them visible, a
  // request for 17 exceeds 15, so the data scrolls by 2 and the top becomes 15; a request for -2
  // scrolls back by 2 and gives 0.
  if (IsGridMode()) {
    if (Value < 0) {
      if (!FDataController->IsBOF()) FDataController->Scroll(Value);
      Value = 0;
    } else if (Value > RowCount() - FViewInfo->VisibleRowCount) {
      if (!FDataController->IsEOF()) FDataController->Scroll(Value - (RowCount() - FViewInfo->VisibleRowCount));
      Value = RowCount() - FViewInfo->VisibleRowCount;
    } else if (Value >= RowCount()) {
      FDataController->Scroll(Value - RowCount() + 1);
      Value = RowCount() - 1;
    }
  }
  // With no rows the inner limit is -1 and the outer one lifts it to 0, so the top row index never
  // becomes negative here.
  Value = std::max(0, std::min(Value, RowCount() - 1));
  if (Value == FTopRowIndex) return;
  FViewInfo->CheckTopRowIndex(Value);
  FTopRowIndex = Value;
  RecalculateAndInvalidate();
  UpdateScrollBars();
}

// Works from the last layout. The header is tested before the rows, and a point on neither returns
// the initial info unchanged.
TcxLookupGridHitInfo TcxCustomLookupGrid::GetHitInfo(const TPoint& P) {
  TcxLookupGridHitInfo info;
  if (!cxLookupGridImpl::RectHolds(ClientBounds(), P)) return info;
  if (cxLookupGridImpl::RectHolds(FViewInfo->HeadersRect, P)) {
    info.HitTest = htHeader;
    for (Integer i = 0; i < FViewInfo->ColumnCount(); ++i)
      if (cxLookupGridImpl::RectHolds(FViewInfo->Columns(i)->Bounds, P)) info.ColumnIndex = i;
    return info;
  }
  if (!cxLookupGridImpl::RectHolds(FViewInfo->RowsRect, P)) return info;
  for (Integer i = 0; i < FViewInfo->RowCount(); ++i) {
    TcxLookupGridRowViewInfo* row = FViewInfo->Rows(i);
    if (!cxLookupGridImpl::RectHolds(row->Bounds, P)) continue;
    info.HitTest = htCell;
    info.RowIndex = row->RowIndex;
    // Only X is compared, because the row already matched in height and its cells end above the
    // horizontal line. A point on that line therefore still belongs to the cell over it.
    for (Integer j = 0; j < row->Count(); ++j)
      if (P.X >= row->Cells(j)->Bounds.Left && P.X < row->Cells(j)->Bounds.Right) info.ColumnIndex = j;
  }
  return info;
}

Integer TcxCustomLookupGrid::GetPopupHeight(Integer ARowCount) {
  return ARowCount * FViewInfo->GetRowHeight() + FViewInfo->HeadersRect.Height();
}

// Rounds a height down to whole rows below the header. With a header of 20, rows of 18 and a
// height of 100, 80 / 18 gives 4 rows and a result of 92. The row count is the upper limit, but
// one row is kept even for an empty list. The row height is at least 1 so that the division is
// defined.
Integer TcxCustomLookupGrid::GetNearestPopupHeight(Integer AHeight) {
  const Integer header = FViewInfo->HeadersRect.Height();
  const Integer rowHeight = std::max(FViewInfo->GetRowHeight(), 1);
  Integer n = (AHeight - header) / rowHeight;
  n = std::min(n, RowCount());
  n = std::max(n, 1);
  return header + rowHeight * n;
}

bool TcxCustomLookupGrid::IsMouseOverList(const TPoint& P) { return GetHitInfo(P).RowIndex != -1; }

// Judges by the rows laid out last, not by FTopRowIndex. A clipped row at the bottom does not
// count as visible unless it is the only one.
bool TcxCustomLookupGrid::IsRowVisible(Integer ARowIndex) {
  if (FViewInfo->VisibleRowCount == 0 || FViewInfo->RowCount() == 0) return false;
  const Integer first = FViewInfo->Rows(0)->RowIndex;
  return ARowIndex >= first && ARowIndex < first + FViewInfo->VisibleRowCount;
}

// Scrolls no further than needed. With top 0 and 5 visible rows, row 7 leads to top 3 and ends up
// at the bottom; with top 4, row 2 becomes the top row. A negative index is ignored.
void TcxCustomLookupGrid::MakeRowVisible(Integer ARowIndex) {
  if (ARowIndex < 0) return;
  // A grid with no room yet counts one row, so the row becomes the top row.
  const Integer visible = std::max(FViewInfo->VisibleRowCount, 1);
  if (ARowIndex < FTopRowIndex)
    SetTopRowIndex(ARowIndex);
  else if (ARowIndex > FTopRowIndex + visible - 1)
    SetTopRowIndex(ARowIndex - visible + 1);
}

void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  if (FocusedRowIndex() != -1) MakeRowVisible(FocusedRowIndex());
}

// Records the present cursor position in client coordinates, so the next mouse message at that
// same point is ignored by MouseMove.
void TcxCustomLookupGrid::LockPopupMouseMove() {
  POINT p{};
  GetCursorPos(&p);
  FLastMousePos = ScreenToClient(TPoint{p.X, p.Y});
}

void TcxCustomLookupGrid::SyncSelected(bool ASelected) { FDataController->SyncSelected(ASelected); }

// Reserves one extra scroll position before the held rows while more data precedes them, so the
// thumb does not sit at the very start. GetScrollBarOffsetEnd does the same for data that follows.
Integer TcxCustomLookupGrid::GetScrollBarOffsetBegin() { return IsGridMode() && !FDataController->IsBOF() ? 1 : 0; }

Integer TcxCustomLookupGrid::GetScrollBarOffsetEnd() { return IsGridMode() && !FDataController->IsEOF() ? 1 : 0; }

bool TcxCustomLookupGrid::FocusesRowOnMouseMove() { return FIsPopupControl && FOptions->FocusRowOnMouseMove(); }

// The timer exists only while auto-scrolling. Switching between smTop and smBottom keeps it
// running, because its handler works out the direction from the cursor each time.
void TcxCustomLookupGrid::SetScrollMode(TcxLookupGridScrollMode Value) {
  if (FScrollMode == Value) return;
  FScrollMode = Value;
  if (Value == smNone) {
    FScrollTimer.reset();
    return;
  }
  if (!FScrollTimer) {
    FScrollTimer.reset(new TcxTimer(nullptr));
    FScrollTimer->SetInterval(50);
    FScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomLookupGrid::ScrollTimerHandler));
    FScrollTimer->SetEnabled(true);
  }
}

void TcxCustomLookupGrid::ScrollTimerHandler(TObject*) {
  POINT p{};
  GetCursorPos(&p);
  const TPoint P = ScreenToClient(TPoint{p.X, p.Y});
  Integer row = -1;
  if (P.Y < FViewInfo->VisibleRowsRect.Top)
    row = FTopRowIndex - 1;
  else if (P.Y >= FViewInfo->VisibleRowsRect.Bottom)
    row = FTopRowIndex + FViewInfo->VisibleRowCount + 1;
  else
    return;
  row = std::max(0, std::min(row, RowCount() - 1));
  SetFocusedRowIndex(row);
  MakeRowVisible(row);
  FDataController->ClearSelection();
}

void TcxCustomLookupGrid::RepaintFocusedRow() { RepaintRow(FocusedRowIndex(), true); }

void TcxCustomLookupGrid::RepaintRow(Integer ARowIndex, bool ARecalculate) {
  for (Integer i = 0; i < FViewInfo->RowCount(); ++i) {
    TcxLookupGridRowViewInfo* row = FViewInfo->Rows(i);
    if (row->RowIndex != ARowIndex) continue;
    // Colours and focus marks are fixed when the view info is built, so a focus change needs a new
    // calculation and not just an invalidated rectangle. Calculate replaces the rows this loop
    // walks over, which is why the method returns straight afterwards.
    if (ARecalculate) {
      FViewInfo->Calculate();
      Invalidate();
      return;
    }
    InvalidateRect(row->Bounds, false);
  }
}

// Goes straight to LayoutChanged, as row count and cell contents may both be different, and
// informs the handler only once the layout matches the new data.
void TcxCustomLookupGrid::DataChanged() {
  LayoutChanged();
  if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomLookupGrid::DataLayoutChanged() { AddChanges({lgcLayout}); }

void TcxCustomLookupGrid::DoClick() {
  if (OnClick) OnClick(this);
}

void TcxCustomLookupGrid::DoCloseUp(bool AAccept) {
  if (OnCloseUp) OnCloseUp(this, AAccept);
}

void TcxCustomLookupGrid::DoFocusedRowChanged() {
  if (OnFocusedRowChanged) OnFocusedRowChanged(this);
}

// When the row is in view, fresh colours are enough. Otherwise the layout is brought up to date
// first, because MakeRowVisible decides from the current top row and visible row count.
void TcxCustomLookupGrid::FocusedRowChanged(Integer, Integer AFocusedRowIndex) {
  if (IsRowVisible(AFocusedRowIndex)) {
    FViewInfo->Calculate();
    Invalidate();
  } else {
    LayoutChanged();
    MakeFocusedRowVisible();
  }
}

void TcxCustomLookupGrid::SelectionChanged(TcxSelectionChangedInfo*) {
  FViewInfo->Calculate();
  Invalidate();
}

// Single entry for the controller's notifications, chosen by the type of the info object; the
// first match wins and unknown types are ignored. Calls that arrive during construction or
// destruction are dropped, since there may be no layout to update.
void TcxCustomLookupGrid::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (FDestroying || !FViewInfo || !AInfo) return;
  if (AInfo->InheritsFrom(TcxDataChangedInfo::StaticClass()))
    DataChanged();
  else if (AInfo->InheritsFrom(TcxLayoutChangedInfo::StaticClass()))
    DataLayoutChanged();
  else if (auto* focused = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
    FocusedRowChanged(focused->PrevFocusedRowIndex, focused->FocusedRowIndex);
  else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    SelectionChanged(selection);
}

void TcxCustomLookupGrid::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

// The focus rectangle in DrawRow depends on whether the control has the focus, so the focused row
// is redrawn both on gaining and on losing it.
void TcxCustomLookupGrid::FocusChanged() {
  TcxControl::FocusChanged();
  RepaintFocusedRow();
}

void TcxCustomLookupGrid::FontChanged() {
  TcxControl::FontChanged();
  LayoutChanged();
}

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged();
}

// Cells laid out during loading have no editors and column changes were not acted on, so a
// complete layout is needed once the base class has finished loading.
void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  LayoutChanged();
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  FPainter->DrawContent(Canvas());
}

// A page is one row less than what is visible, so one row stays in view for orientation: 5 visible
// rows move by 4. The result is at least 1, so paging still advances in a very small grid.
Integer TcxCustomLookupGrid::PageRowCount() {
  return FViewInfo->VisibleRowCount < 2 ? 1 : FViewInfo->VisibleRowCount - 1;
}

// The index may lie outside the rows; it is limited to the first or last one, so callers can
// simply add or subtract. They check for an empty list beforehand.
void TcxCustomLookupGrid::FocusRowByKey(Integer ARowIndex) {
  ARowIndex = std::max(0, std::min(ARowIndex, RowCount() - 1));
  SetFocusedRowIndex(ARowIndex);
  SyncSelected(true);
}

void TcxCustomLookupGrid::KeyDown(WORD& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const Integer focused = FocusedRowIndex();
  switch (Key) {
    case VK_RETURN:
      if (focused != -1) DoCloseUp(true);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (RowCount() == 0) break;
      MakeFocusedRowVisible();
      const bool down = Key == VK_NEXT;
      const Integer edge = down ? FTopRowIndex + FViewInfo->VisibleRowCount - 1 : FTopRowIndex;
      // A page key first moves to the edge of the visible rows and turns the page only from there.
      // With 100 rows, top 0, 5 visible and row 2 focused, Page Down goes to row 4; the next press
      // makes the top 4 and focuses row 8.
      if (focused == edge) SetTopRowIndex(FTopRowIndex + (down ? PageRowCount() : -PageRowCount()));
      FocusRowByKey(down ? FTopRowIndex + FViewInfo->VisibleRowCount - 1 : FTopRowIndex);
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      if (RowCount() == 0) break;
      // With no focused row the index is -1, so Down leads to row 0, and Up gives -2, which
      // FocusRowByKey raises to 0.
      Integer row = focused + (Key == VK_DOWN ? 1 : -1);
      if (IsGridMode()) {
        // At the loaded edges the dataset itself moves.
        if (Key == VK_DOWN && focused == RowCount() - 1) {
          FDataController->Scroll(1);
          // The window has moved by one record, so the new record occupies the slot that was
          // already focused. With 20 rows and row 19 focused, row goes from 20 back to 19.
          if (!FDataController->IsEOF()) --row;
        } else if (Key == VK_UP && focused == 0) {
          FDataController->Scroll(-1);
          if (!FDataController->IsBOF()) ++row;
        }
      }
      FocusRowByKey(row);
      break;
    }
    case VK_HOME:
    case VK_END:
      // Home and End move between rows when whole rows are selected or Ctrl is held, and between
      // columns otherwise. The controller does the row jump, since in grid mode the first held row
      // need not be the first record.
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (Key == VK_HOME)
          FDataController->GotoFirst();
        else
          FDataController->GotoLast();
        SyncSelected(true);
      } else if (FColumns->Count() > 0) {
        SetFocusedColumnIndex(Key == VK_HOME ? 0 : FColumns->Count() - 1);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (FOptions->RowSelect() || FColumns->Count() == 0) break;
      // Limited to the first and last column, so the keys stop at the ends and do not wrap around.
      SetFocusedColumnIndex(
          std::max(0, std::min(FocusedColumnIndex() + (Key == VK_RIGHT ? 1 : -1), FColumns->Count() - 1)));
      MakeFocusedRowVisible();
      break;
    default: break;
  }
}

// The column is focused only when cells can be focused individually, which keeps the rule that row
// selection goes without a focused column.
void TcxCustomLookupGrid::CellMouseDown(Integer ARowIndex, Integer AColumnIndex) {
  SetFocusedRowIndex(ARowIndex);
  if (!FOptions->RowSelect()) SetFocusedColumnIndex(AColumnIndex);
  SyncSelected(true);
}

// A click sorts ascending, or descending if the column is already ascending. Without Shift the
// other columns lose their order, with Shift they keep it, and Ctrl removes the order from the
// clicked column alone.
void TcxCustomLookupGrid::HeaderMouseDown(Integer AColumnIndex, TShiftState AShift) {
  if (AColumnIndex < 0 || !FOptions->ColumnSorting()) return;
  TcxLookupGridColumn* column = FColumns->Items(AColumnIndex);
  if (!column->Sorting()) return;
  // Several columns may change their order here; the bracket joins those changes into one update.
  BeginUpdate();
  if (AShift.Contains(ssCtrl)) {
    column->SetSortOrder(soNone);
  } else {
    const TcxDataSortOrder order = column->SortOrder() == soAscending ? soDescending : soAscending;
    if (!AShift.Contains(ssShift)) {
      for (Integer i = 0; i < FColumns->Count(); ++i)
        if (i != AColumnIndex) FColumns->Items(i)->SetSortOrder(soNone);
    }
    column->SetSortOrder(order);
  }
  EndUpdate();
  // Sorting can move the focused record to a distant row, so it is scrolled into view once the new
  // order is in place.
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxLookupGridHitInfo info = GetHitInfo(TPoint{X, Y});
  if (info.HitTest == htHeader) {
    HeaderMouseDown(info.ColumnIndex, Shift);
  } else if (info.HitTest == htCell) {
    CellMouseDown(info.RowIndex, info.ColumnIndex);
    // Remembers that the press began on a row. MouseUp needs this to accept a choice, so a press
    // on the header released over a row does not close the list.
    FRowPressed = true;
  }
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TPoint P{X, Y};
  // A drop-down that opened under a still mouse keeps its focused row.
  if (P.X == FLastMousePos.X && P.Y == FLastMousePos.Y) return;
  FLastMousePos = P;
  // Without a held button, movement only matters in a popup list whose option lets the row follow
  // the mouse.
  if (!MouseCapture() && !FocusesRowOnMouseMove()) return;
  // Dragging beyond the fully visible rows hands over to the scroll timer, so the list keeps
  // moving while the mouse stands still. A clipped row at the bottom already lies outside that
  // area.
  if (FRowPressed && MouseCapture()) {
    if (Y < FViewInfo->VisibleRowsRect.Top) {
      SetScrollMode(smTop);
      return;
    }
    if (Y >= FViewInfo->VisibleRowsRect.Bottom) {
      SetScrollMode(smBottom);
      return;
    }
  }
  SetScrollMode(smNone);
  const TcxLookupGridHitInfo info = GetHitInfo(P);
  if (info.HitTest == htCell && info.RowIndex != FocusedRowIndex()) {
    SetFocusedRowIndex(info.RowIndex);
    SyncSelected(true);
  }
}

// A choice is accepted if the press began on a row and the release is over some cell, not
// necessarily the same one. Auto-scrolling stops in either case.
void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  SetScrollMode(smNone);
  if (FRowPressed && GetHitInfo(TPoint{X, Y}).HitTest == htCell) DoCloseUp(true);
  FRowPressed = false;
}

// A popup list never takes the focus through a click.
bool TcxCustomLookupGrid::CanFocusOnClick() { return !FIsPopupControl && TcxControl::CanFocusOnClick(); }

void TcxCustomLookupGrid::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  SetScrollMode(smNone);
  FRowPressed = false;
}

void TcxCustomLookupGrid::InitScrollBarsParameters() {
  if (!FViewInfo) return;
  const Integer begin = GetScrollBarOffsetBegin();
  // The range covers the held rows plus an extra position at each end where more data exists. With
  // 20 rows and data on both sides it runs from 0 to 21, and top row 0 is shown at position 1.
  SetScrollBarInfo(sbVertical, 0, begin + RowCount() + GetScrollBarOffsetEnd() - 1, 1, FViewInfo->VisibleRowCount,
                   begin + FTopRowIndex, true, true);
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical) return;
  switch (AScrollCode) {
    case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
    case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
    case scPageUp: SetTopRowIndex(FTopRowIndex - PageRowCount()); break;
    case scPageDown: SetTopRowIndex(FTopRowIndex + PageRowCount()); break;
    // Dragging the thumb scrolls at once in normal mode. In grid mode it waits for the final
    // position, because moving the top row there can scroll the data itself.
    case scTrack:
      if (!IsGridMode()) SetTopRowIndex(AScrollPos - GetScrollBarOffsetBegin());
      break;
    case scPosition:
      if (IsGridMode()) SetTopRowIndex(AScrollPos - GetScrollBarOffsetBegin());
      break;
    default: break;
  }
  // Reports the position actually reached, which may differ from the requested one after limiting
  // or after a scroll that changed the offset, so the thumb settles where the list really is.
  AScrollPos = GetScrollBarOffsetBegin() + FTopRowIndex;
}

namespace cxLookupGridImpl {
void RegisterLookupGridClasses() {
  RegisterClasses({TcxLookupGridColumn::StaticClass(), TcxLookupGrid::StaticClass()});
}
}  // namespace cxLookupGridImpl

namespace cxLookupGrid {
void RegisterUnit() {
  // Columns without an item of their own show the default editors.
  cxEditRepositoryItems::RegisterUnit();
  cxClasses::RegisterUnit();  // the auto-scroll timer
  ::RegisterUnit(u"cxLookupGrid", &cxLookupGridImpl::RegisterLookupGridClasses, {});
}
}  // namespace cxLookupGrid
