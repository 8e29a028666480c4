/*
 * Declares a grid control split into parts that it owns through unique_ptr: columns, options, a
 * data controller, a view info and a painter. The view info holds the calculated geometry as lists
 * of column, row and cell objects, and the painter's methods take those objects, so layout has to
 * be calculated before it can be drawn. Columns and options keep a plain pointer back to the grid
 * and report to it through methods such as ColumnAdded, AddChanges and LayoutChanged. Row count
 * and focused row are read from the data controller, while the grid itself keeps the focused
 * column, the top row and the update lock count.
 */
#pragma once
// The lookup grid: the small multi-column list a lookup combo box drops
// down. Its columns are the items of its own data controller, its rows the
// controller's rows; each cell is drawn by its column's editor, so any
// editor kind can render a column.

#include <memory>

#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxLookAndFeelPainters.h"

class TcxCustomLookupGrid;
class TcxLookupGridColumn;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;

enum TcxLookupGridHitTest { htNone, htHeader, htCell };
enum TcxLookupGridScrollMode { smNone, smTop, smBottom };
enum TcxLookupGridTopRowIndexCalculation { ticNone, ticForward, ticBackward };
// Declared as separate kinds and gathered in a TSet, so one pending update can carry several of
// them at once, for example lgcData together with lgcFocusedRow.
enum TcxLookupGridChange { lgcLayout, lgcData, lgcFocusedRow };
using TcxLookupGridChanges = TSet<TcxLookupGridChange>;

// A fresh value means "nothing hit": htNone with both indexes at -1. Zero could not serve for
// that, because 0 is a real first row or column. Check HitTest before using an index.
struct TcxLookupGridHitInfo {
  TcxLookupGridHitTest HitTest = htNone;
  Integer RowIndex = -1;
  Integer ColumnIndex = -1;
};

struct TEnumInfo;
// TEnumInfo is only forward-declared here, which is enough for an extern declaration; code that
// reads these objects needs the full type.
extern const TEnumInfo cxLookupGridLinesInfo;
extern const TEnumInfo cxLookupGridSortOrderInfo;

using TcxLookupGridCloseUpEvent = TClosure<void(TObject* Sender, bool AAccept)>;

// The grid's data controller: its items are the grid's columns.
class TcxLookupGridDataController : public TcxDataController {
  QV_CLASS(TcxLookupGridDataController, TcxDataController)
 public:
  explicit TcxLookupGridDataController(TComponent* AOwner);
  TcxCustomLookupGrid* Grid() const;
  // GetItem goes from an index to the item object and GetItemID goes from an item object to its
  // number. Both deal in plain TObject pointers, so a caller that wants a column has to cast.
  TObject* GetItem(Integer AIndex) override;
  Integer GetItemID(TObject* AItem) override;
};

class TcxLookupGridPartViewInfo : public TObject {
  QV_CLASS(TcxLookupGridPartViewInfo, TObject)
 public:
  TRect Bounds;
  TRect ContentBounds;
};

// Holds its own alignment, sort order and text as values rather than a pointer to the column, so a
// later change to the column shows here only after these fields are filled again.
class TcxLookupGridColumnViewInfo : public TcxLookupGridPartViewInfo {
  QV_CLASS(TcxLookupGridColumnViewInfo, TcxLookupGridPartViewInfo)
 public:
  TAlignment Alignment = taLeftJustify;
  TcxBorders Borders;
  TcxNeighbors Neighbors;
  TcxDataSortOrder SortOrder = soNone;
  String Text;
};

class TcxLookupGridCellViewInfo : public TcxLookupGridPartViewInfo {
  QV_CLASS(TcxLookupGridCellViewInfo, TcxLookupGridPartViewInfo)
 public:
  // Defined out of line because EditViewInfo is owned and its type is only forward-declared above;
  // deleting it needs the complete type.
  ~TcxLookupGridCellViewInfo() override;
  TcxBorders Borders;
  Integer Index = -1;
  bool IsFocused = false;
  TcxCustomEditViewInfo* EditViewInfo = nullptr;  // owned
};

// The row is itself the list of its cells. Because it derives from TcxObjectList and not from
// TcxLookupGridPartViewInfo, it declares its own Bounds and ContentBounds.
class TcxLookupGridRowViewInfo : public TcxObjectList {
  QV_CLASS(TcxLookupGridRowViewInfo, TcxObjectList)
 public:
  // The cast is unchecked, so nothing but TcxLookupGridCellViewInfo objects may be added to this
  // list.
  TcxLookupGridCellViewInfo* Cells(Integer AIndex) const {
    return static_cast<TcxLookupGridCellViewInfo*>(Items(AIndex));
  }
  TcxBorders Borders;
  TRect Bounds;
  TRect ContentBounds;
  bool IsFocused = false;
  // Kept apart from RowIndex because the two need not be equal; do not pass one where the other is
  // expected. Both are -1 until the row is filled in.
  Integer RecordIndex = -1;
  Integer RowIndex = -1;
};

class TcxLookupGridViewInfo : public TObject {
  QV_CLASS(TcxLookupGridViewInfo, TObject)
 public:
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid);
  ~TcxLookupGridViewInfo() override;

  virtual Integer GetHeaderHeight();
  virtual void Calculate();
  // The index is passed by reference and may be corrected in place, so the caller must go on with
  // the variable as it stands after the call, not with the value it first had.
  virtual void CheckTopRowIndex(Integer& ATopRowIndex);
  virtual TColor GetContentColor();
  virtual TFont* GetContentFont();
  virtual TColor GetContentFontColor();
  virtual TColor GetGridColor() { return clBtnFace; }
  virtual Integer GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor();
  virtual TFont* GetHeaderFont();
  virtual TColor GetHeaderFontColor();
  virtual TColor GetSelectedColor();
  virtual TColor GetSelectedFontColor();
  // Not virtual itself, but it calls the virtual GetContentColor, so a descendant that overrides
  // the content colour changes the empty areas along with it.
  TColor GetEmptyAreaColor() { return GetContentColor(); }
  // FRowMinHeight, with the horizontal line when one is drawn.
  Integer GetRowHeight();

  // Returns the calculated column, not the TcxLookupGridColumn of the same index. The valid range
  // is 0 to ColumnCount() - 1, and the cast relies on FColumns holding nothing but column view
  // infos.
  TcxLookupGridColumnViewInfo* Columns(Integer AIndex) const {
    return static_cast<TcxLookupGridColumnViewInfo*>(FColumns.Items(AIndex));
  }
  Integer ColumnCount() const { return FColumns.Count(); }
  TcxLookupGridRowViewInfo* Rows(Integer AIndex) const {
    return static_cast<TcxLookupGridRowViewInfo*>(FRows.Items(AIndex));
  }
  // Counts the row objects held in FRows, whereas the grid's own RowCount() asks the data
  // controller. With 100 controller rows and 8 row objects this gives 8 and the grid gives 100. An
  // index for Rows() is therefore a position in this list; the grid row it stands for is in that
  // object's RowIndex.
  Integer RowCount() const { return FRows.Count(); }
  TcxCustomLookupGrid* Grid() const { return FGrid; }

  Integer BorderSize = 0;
  TRect HeadersRect;
  TRect EmptyRectBottom;
  TRect EmptyRectRight;
  Integer PartialVisibleRowCount = 0;
  Integer VisibleRowCount = 0;
  TRect RowsRect;
  TRect VisibleRowsRect;

 protected:
  // These four steps are virtual, so a descendant can replace one and keep the others.
  // CalcRowMinHeight and CalcCell are not, and calls to them from this class always run the code
  // here.
  virtual void CalcColumns();
  virtual void CalcEmptyAreas();
  virtual void CalcHeaders();
  virtual void CalcRows();
  virtual TcxCustomEditStyle* CreateEditStyle(TcxLookupGridColumn* AColumn, bool ASelected);
  void CalcRowMinHeight();
  void CalcCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell, bool ASelected);

 private:
  // Lets the grid reach the protected Calc methods and the private top row fields below, which
  // have no public accessors.
  friend class TcxCustomLookupGrid;
  TcxObjectList FColumns;
  TcxCustomLookupGrid* FGrid;
  // Separate from the grid's own FTopRowIndex, though both start at 0. Code that changes one must
  // not assume that the other follows.
  Integer FInternalTopRowIndex = 0;
  TcxLookupGridTopRowIndexCalculation FTopRowIndexCalculation = ticNone;
  // Height without the grid line. With a value of 17 and the default GetGridLineWidth of 1,
  // GetRowHeight gives 18 when the horizontal line is drawn and 17 when it is not.
  Integer FRowMinHeight = 0;
  TcxObjectList FRows;
};

// Keeps no geometry of its own, only a plain pointer to the grid. The grid owns the painter, so a
// painter must not be kept after its grid is gone.
class TcxLookupGridPainter : public TObject {
  QV_CLASS(TcxLookupGridPainter, TObject)
 public:
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid);
  virtual void DrawBorder(TcxCanvas* ACanvas);
  virtual void DrawCell(TcxCanvas* ACanvas, TcxLookupGridCellViewInfo* ACell);
  virtual void DrawContent(TcxCanvas* ACanvas);
  virtual void DrawEmptyAreas(TcxCanvas* ACanvas);
  virtual void DrawHeaders(TcxCanvas* ACanvas);
  virtual void DrawRow(TcxCanvas* ACanvas, TcxLookupGridRowViewInfo* ARow);
  virtual void DrawRows(TcxCanvas* ACanvas);
  TcxCustomLookAndFeelPainter* LFPainter();
  TcxCustomLookupGrid* Grid() const { return FGrid; }

 private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  QV_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
 public:
  // The column may be left out, in which case Column() is null, so users of the provider have to
  // allow for that. FColumn has no initializer and depends on this constructor to set it.
  explicit TcxLookupGridDefaultValuesProvider(TcxLookupGridColumn* AColumn = nullptr);
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  TcxLookupGridColumn* Column() const { return FColumn; }

 private:
  TcxLookupGridColumn* FColumn;
};

class TcxLookupGridColumns;

class TcxLookupGridColumn : public TcxInterfacedCollectionItem, public IcxEditRepositoryItemListener {
  QV_CLASS(TcxLookupGridColumn, TcxInterfacedCollectionItem)
 public:
  explicit TcxLookupGridColumn(TCollection* ACollection = nullptr);
  ~TcxLookupGridColumn() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(Integer Value) override;

  String Caption();
  void SetCaption(const String& Value);
  // Tells a caption that was set from one that falls back on a default. The text alone cannot tell
  // them apart, since an empty caption may have been set on purpose.
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);
  // The column stores no sort order, so this has to be obtained from elsewhere on each call.
  // FSorting is only a yes/no setting and says nothing about the current direction.
  TcxDataSortOrder SortOrder();
  void SetSortOrder(TcxDataSortOrder Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  Integer Width();
  void SetWidth(Integer Value);
  // FWidth starts at 0 while DefaultWidth() gives 64 and the minimum starts at 20, so the raw
  // field of a new column is not a usable width. Read Width() and use this flag to see whether a
  // width was set.
  bool IsWidthAssigned() const { return FIsWidthAssigned; }

  // The returned object belongs to the column through FDefaultValuesProvider, so callers must not
  // delete it or keep it longer than the column.
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider();
  TcxCustomEditProperties* Properties();
  TcxCustomLookupGrid* Grid() const;
  TcxLookupGridColumns* Columns() const;
  // Only forwards to the virtual GetValueTypeClass; a descendant changes the type by overriding
  // that method, not this one.
  TcxValueTypeClass ValueTypeClass() { return GetValueTypeClass(); }
  void SetValueTypeClass(TcxValueTypeClass Value);

  // Takes the width by reference so that an override can adjust it before it is used.
  virtual void CheckWidthValue(Integer& Value);
  virtual TClass GetDefaultValuesProviderClass() { return TcxLookupGridDefaultValuesProvider::StaticClass(); }
  virtual TcxCustomEditDefaultValuesProvider* CreateDefaultValuesProvider();
  virtual TcxValueTypeClass GetValueTypeClass();
  virtual String DefaultCaption() { return String(); }
  virtual TcxEditRepositoryItem* DefaultRepositoryItem();
  virtual Integer DefaultWidth() { return 64; }
  virtual TFont* GetContentFont();
  virtual TcxEditRepositoryItem* GetInternalDefaultRepositoryItem();
  virtual TcxEditRepositoryItem* GetRepositoryItem();
  // Goes by the position in the collection, so the answer can change whenever columns are added,
  // removed or moved; do not cache it.
  bool IsLeft() { return Index() == 0; }
  bool IsRight();
  virtual void RestoreDefaults();

  // The repository item's notices.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

 private:
  String FCaption;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
  TAlignment FHeaderAlignment = taLeftJustify;
  std::unique_ptr<TcxEditRepositoryItem> FInternalDefaultRepositoryItem;
  bool FIsCaptionAssigned = false;
  bool FIsWidthAssigned = false;
  Integer FMinWidth = 20;
  bool FFixed = false;
  bool FSorting = true;
  // Not owned, unlike the internal default item above, which a unique_ptr deletes. ItemRemoved is
  // the notice that this item is going away, and the pointer must not be used after that.
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  Integer FWidth = 0;
};

class TcxLookupGridColumns : public TCollection {
  QV_CLASS(TcxLookupGridColumns, TCollection)
 public:
  explicit TcxLookupGridColumns(TcxCustomLookupGrid* AGrid = nullptr, TClass AItemClass = nullptr);
  // Hides the base Add to return the column type. The cast is unchecked, so an item class handed
  // to the constructor must derive from TcxLookupGridColumn. The same holds for Items below.
  TcxLookupGridColumn* Add() { return static_cast<TcxLookupGridColumn*>(TCollection::Add()); }
  TcxLookupGridColumn* Items(Integer AIndex) const {
    return static_cast<TcxLookupGridColumn*>(TCollection::Items(AIndex));
  }
  void BeginUpdate() override;
  void EndUpdate() override;
  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TPersistent* GetOwner() override;

 protected:
  // Hook that TCollection calls after a change. A null Item means that the change is not limited
  // to a single column, so check it before use.
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TcxCustomLookupGrid* FGrid;
};

class TcxLookupGridOptions : public TPersistent {
  QV_CLASS(TcxLookupGridOptions, TPersistent)
 public:
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid = nullptr);
  void Assign(TPersistent* Source) override;

  // AnsiSort and CaseInsensitive have no field in this class, unlike the other options, so their
  // values live elsewhere and a copy of the fields alone would lose them.
  bool AnsiSort();
  void SetAnsiSort(bool Value);
  bool CaseInsensitive();
  void SetCaseInsensitive(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  // Only stores the flag and does not call Changed, so OnChanged does not fire from here.
  // SetFocusRowOnMouseMove works the same way.
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  bool FocusRowOnMouseMove() const { return FFocusRowOnMouseMove; }
  void SetFocusRowOnMouseMove(bool Value) { FFocusRowOnMouseMove = Value; }
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);
  TNotifyEvent OnChanged;
  TcxCustomLookupGrid* Grid() const { return FGrid; }

 protected:
  virtual void Changed();

 private:
  bool FColumnSorting = true;
  bool FFocusRowOnMouseMove = true;
  TcxGridLines FGridLines = glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
  TcxCustomLookupGrid* FGrid;
};

class TcxCustomLookupGrid : public TcxControl {
  QV_CLASS(TcxCustomLookupGrid, TcxControl)
 public:
  explicit TcxCustomLookupGrid(TComponent* AOwner);
  ~TcxCustomLookupGrid() override;

  // The lock is a count and not a flag, so pairs can nest: each BeginUpdate needs its own
  // EndUpdate or CancelUpdate, on early exits too, or the grid stays locked.
  void BeginUpdate();
  void CancelUpdate();
  void EndUpdate();
  TcxLookupGridHitInfo GetHitInfo(const TPoint& P);
  // Takes a height, whereas GetPopupHeight takes a number of rows; both are plain Integers, so the
  // compiler will not catch a mix-up.
  Integer GetNearestPopupHeight(Integer AHeight);
  Integer GetPopupHeight(Integer ARowCount);
  bool IsMouseOverList(const TPoint& P);
  bool IsRowVisible(Integer ARowIndex);
  void LockPopupMouseMove();
  void MakeFocusedRowVisible();
  void MakeRowVisible(Integer ARowIndex);
  void SyncSelected(bool ASelected);

  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  // Typed as the base controller because a descendant may supply another kind through the
  // protected constructor; do not assume a TcxLookupGridDataController.
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TcxLookupGridColumn* Value);
  // Worked out from the column pointer on each call, so it follows a moved column: if the focused
  // column goes from index 2 to 0, this returns 0 with no update of the focus. It is -1 when no
  // column has the focus.
  Integer FocusedColumnIndex() const { return FFocusedColumn ? FFocusedColumn->Index() : -1; }
  void SetFocusedColumnIndex(Integer Value);
  Integer FocusedRowIndex() const { return FDataController->FocusedRowIndex(); }
  void SetFocusedRowIndex(Integer Value);
  bool IsPopupControl() const { return FIsPopupControl; }
  // Only stores the flag; it neither recalculates nor repaints.
  void SetIsPopupControl(bool Value) { FIsPopupControl = Value; }
  Integer LockCount() const { return FLockCount; }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  // Copies the settings into the grid's own object. The passed object is not taken over, so the
  // caller still owns it.
  void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }
  Integer RowCount() { return FDataController->RowCount(); }
  // Public way to the protected virtual GetScrollBarOffsetBegin, so an override in a descendant is
  // seen here as well; ScrollBarOffsetEnd does the same for its hook.
  Integer ScrollBarOffsetBegin() { return GetScrollBarOffsetBegin(); }
  Integer ScrollBarOffsetEnd() { return GetScrollBarOffsetEnd(); }
  TcxLookupGridScrollMode ScrollMode() const { return FScrollMode; }
  Integer TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(Integer Value);
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }

  TNotifyEvent OnClick;
  TcxLookupGridCloseUpEvent OnCloseUp;
  TNotifyEvent OnDataChanged;
  TNotifyEvent OnFocusedRowChanged;

  // Called by the columns and options.
  virtual void ColumnAdded(TcxLookupGridColumn* AColumn);
  virtual void ColumnRemoved(TcxLookupGridColumn* AColumn);
  virtual void AddChanges(TcxLookupGridChanges AChanges);
  virtual void LayoutChanged();
  virtual TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();
  virtual void UpdateControl(TcxUpdateControlInfo* AInfo);
  virtual bool IsGridMode();
  virtual TClass GetColumnClass() { return TcxLookupGridColumn::StaticClass(); }

 protected:
  // Descendants hand in their own kinds of controller, columns and options.
  TcxCustomLookupGrid(TComponent* AOwner, TcxCustomDataController* ADataController, TcxLookupGridColumns* AColumns,
                      TcxLookupGridOptions* AOptions);

  // While the constructor of TcxCustomLookupGrid runs, a virtual call reaches this class's version
  // and not a descendant's override. A descendant with its own painter or view info has to take
  // that into account when it is constructed.
  virtual void CreatePainterAndViewInfo();
  virtual void DestroyPainterAndViewInfo();
  virtual void CellMouseDown(Integer ARowIndex, Integer AColumnIndex);
  virtual void HeaderMouseDown(Integer AColumnIndex, TShiftState AShift);
  virtual Integer GetScrollBarOffsetBegin();
  virtual Integer GetScrollBarOffsetEnd();
  virtual bool FocusesRowOnMouseMove();
  virtual void SetScrollMode(TcxLookupGridScrollMode Value);
  virtual void RepaintFocusedRow();
  virtual void RepaintRow(Integer ARowIndex, bool ARecalculate);
  virtual void RecalculateAndInvalidate();
  virtual void DataChanged();
  virtual void DataLayoutChanged();
  virtual void DoClick();
  virtual void DoCloseUp(bool AAccept);
  virtual void DoFocusedRowChanged();
  virtual void FocusedRowChanged(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex);
  virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);

  void BoundsChanged() override;
  // Takes the same path as a layout change, so an override of LayoutChanged also sees colour
  // changes.
  void ColorChanged() override { LayoutChanged(); }
  void FocusChanged() override;
  void FontChanged() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  // Key is passed by reference; by VCL convention a handler sets it to 0 to mark the key as used
  // up.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CancelMouseOperations() override;
  // A drop-down's grid leaves the focus with its editor.
  bool CanFocusOnClick() override;
  void Paint() override;
  void Loaded() override;
  void InitScrollBarsParameters() override;
  // AScrollPos is passed by reference so that the handler can give back the position the scroll
  // bar should really take.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;

 private:
  void Init();
  void ScrollTimerHandler(TObject* Sender);
  Integer PageRowCount();
  void FocusRowByKey(Integer ARowIndex);

  TcxLookupGridChanges FChanges;
  std::unique_ptr<TcxLookupGridColumns> FColumns;
  // Points at a column owned by FColumns. It must be cleared or moved when that column is removed,
  // or FocusedColumnIndex() would read a deleted object.
  TcxLookupGridColumn* FFocusedColumn = nullptr;
  bool FIsPopupControl = false;
  Integer FLockCount = 0;
  std::unique_ptr<TcxLookupGridPainter> FPainter;
  bool FRowPressed = false;
  TcxLookupGridScrollMode FScrollMode = smNone;
  std::unique_ptr<TcxTimer> FScrollTimer;
  Integer FTopRowIndex = 0;
  std::unique_ptr<TcxLookupGridViewInfo> FViewInfo;
  // Members are destroyed in reverse order of declaration. Unless the destructor resets them
  // itself, FOptions and FDataController go before FViewInfo, FPainter and FColumns, so cleanup
  // code in those must not reach for the controller. Keep this in mind before reordering the
  // fields.
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxLookupGridOptions> FOptions;
  // Starts far outside the control, so the first real mouse position differs from it.
  TPoint FLastMousePos{-100000, -100000};
  bool FDestroying = false;
};

class TcxLookupGrid : public TcxCustomLookupGrid {
  QV_CLASS(TcxLookupGrid, TcxCustomLookupGrid)
 public:
  using TcxCustomLookupGrid::TcxCustomLookupGrid;
  // Has the same signature as an inherited constructor and takes its place. The four-argument
  // constructor comes in through the using line but stays protected, as in the base class.
  explicit TcxLookupGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {}
};

namespace cxLookupGrid {
void RegisterUnit();
}
