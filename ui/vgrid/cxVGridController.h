#pragma once
// The vertical grid's keyboard, mouse, focus, sizing and row-dragging logic:
// the focused row and cell, the keys that expand and collapse rows, row
// tracking with the mouse, and the scroller it owns.

#include <memory>

#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxInplaceContainerDrag.h"

class TTimer;
class TcxCustomRow;
class TcxCustomVerticalGrid;
class TcxvgCustomViewInfo;
class TcxvgScroller;
class TcxvgHitTest;

// The sizing under way.
enum TcxvgResizeKind { rkNone, rkRowSizing, rkDivider, rkBandSizing };

class TcxvgController : public TcxCustomControlController, public IcxDragSizing {
  QV_CLASS(TcxvgController, TcxCustomControlController)
 public:
  explicit TcxvgController(TcxEditingControl* AOwner);
  ~TcxvgController() override;

  // IcxDragSizing: a row's height, the header/value divider or the band width.
  bool IsSizingAllowed(TcxDragSizingDirection ADirection) override;
  // The view info's clip rectangle less its bottom pixel row.
  TRect GetSizingArea(TcxDragSizingDirection ADirection) override;
  Integer GetSizingStep(TcxDragSizingDirection ADirection) override { return 1; }
  bool IsLiveSizing() override { return true; }
  void ApplySizingDelta(TcxDragSizingDirection ADirection, Integer ADelta) override;

  // The unbound grid has one record, shows no records side by side and
  // refuses appending, inserting and deleting records.
  virtual bool AllowsAppending(bool ACheck) { return false; }
  virtual bool ShowsSeveralRecords() { return false; }
  virtual bool AllowsDeleting(bool ACheck) { return false; }
  virtual bool AllowsInserting(bool ACheck) { return false; }
  virtual bool CanTrackRows(TShiftState AShift);
  virtual void ApplyFocusedRow(TcxCustomRow* ARow, Integer ACellIndex);
  virtual bool PostsOnItemChange() { return false; }
  virtual void RefreshFocusedRow();
  // The record's value cells are calculated again, unless the grid is locked.
  void UpdateRecord(Integer ARecordIndex) override;
  virtual void FocusRowCell(TcxCustomRow* ARow, Integer ACellIndex);
  virtual void RefreshLayout();
  virtual void RestoreLayout();
  virtual void SaveLayout();
  virtual void AppendRecord() {}
  virtual void DeleteSelection() {}
  virtual void InsertRecord() {}
  // Shows and expands the row's hidden or collapsed ancestors, then scrolls it into view.
  virtual void MakeRowVisible(TcxCustomRow* ARow);
  virtual void MakeRecordVisible(Integer AIndex);

  // The control controller's steps.
  void Clear() override;
  void ControlFocusChanged() override;
  TCursor GetCursor(Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  bool AllowsDragStart(Integer X, Integer Y) override;
  bool StartDragAndDrop(const TPoint& P) override;
  void EndDragAndDrop(bool Accepted) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void MakeFocusedItemVisible() override;
  void MakeFocusedRecordVisible() override { MakeRecordVisible(FocusedRecordIndex()); }
  void FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) override;
  // The value info of the item's cell in the focused record, when its row is focused and on screen.
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override;
  bool GetImmediateEditor() override;
  bool GetAlwaysShowEditor() override;
  bool PostsImmediately() override { return true; }
  bool GetCancelEditingOnExit() override;
  bool HandlesKeyItself(Word Key, TShiftState Shift) override;
  void DoNextPage(bool AForward, TShiftState Shift) override;
  bool IsRowSizing() override { return FResizeKind == rkRowSizing; }
  void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void HandleCancelMouseOperations() override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoDragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DoDragDrop(TObject* Source, Integer X, Integer Y) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  // The sizing object when the press is at a sizing area, else none.
  TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;

  // The row the press or the mouse is over, focused with its cell.
  void TrackRowAtPoint(TShiftState AShift, Integer X, Integer Y);
  // A row drag of this grid's own.
  bool IsInternalRowDrag(TObject* ASource);
  // The focus moves to the first visible row when the grid has none focused.
  void FocusFirstRowIfNone();

  Integer CellIndex() const { return FCellIndex; }
  TcxCustomRow* DragRow() const { return FDragRow; }
  void SetDragRow(TcxCustomRow* Value) { FDragRow = Value; }
  // The framework's drag object of the row drag under way.
  TDragObject* DragObject() const { return FDragObject; }
  bool DragFromCustomizingForm() const { return FDragFromCustomizingForm; }
  // A row dropped on the customization form is hidden there.
  virtual void HideDraggedRow(TcxvgHitTest* AHitTest);
  TcxCustomRow* FocusedRow() const { return FFocusedRow; }
  void SetFocusedRow(TcxCustomRow* Value) { FocusRowCell(Value, 0); }
  TcxvgHitTest* HitTest() const;
  bool ProcessMultiEditorRow() const { return FProcessMultiEditorRow; }
  TcxvgResizeKind ResizeKind() const { return FResizeKind; }
  // Scrolls the grid while a row is dragged near or beyond its edges.
  TcxControllerAutoScrollingObject* AutoScrollObject() const { return FAutoScrollObject.get(); }
  TcxvgScroller* Scroller() const { return FScroller.get(); }
  // The row-tracking timer runs only while the mouse is held outside the rows.
  bool IsRowTrackingScrolling() const { return FScrollTimer != nullptr; }
  bool TrackingEnabled() const { return FTrackingEnabled; }
  TcxCustomVerticalGrid* VerticalGrid() const;
  TcxvgCustomViewInfo* ViewInfo() const;

 private:
  bool IsExpandable(TShiftState AShift);
  // The focused multi-editor row has a further focusable tab-stop cell that way.
  bool HasCellInDirection(bool AForward);
  void EatKey(Word& Key);
  void PostPendingEdit();
  void StartRowTrackingScroll(bool ADown);
  void StopRowTrackingScroll();
  void RowTrackingTimer(TObject* Sender);
  // The row drop: under the row, beside it or at the end.
  void DropRow(TcxvgHitTest* AHitTest);
  // Stores the sizing under way and the size it starts from.
  void SetResizeKind(TcxvgResizeKind AKind);

  std::unique_ptr<TcxControllerAutoScrollingObject> FAutoScrollObject;
  std::unique_ptr<TcxvgScroller> FScroller;
  std::unique_ptr<TTimer> FScrollTimer;
  Integer FCellIndex = -1;
  bool FDragFromCustomizingForm = false;
  TcxCustomRow* FDragRow = nullptr;
  // The framework's drag object while a drag from this grid runs; it frees itself.
  TDragObject* FDragObject = nullptr;
  bool FForceShowEditor = false;
  TcxCustomRow* FFocusedRow = nullptr;
  bool FLockIncSearch = false;
  bool FProcessMultiEditorRow = false;
  TcxvgResizeKind FResizeKind = rkNone;
  TcxCustomRow* FSaveFocusedRow = nullptr;
  Integer FSaveCellIndex = -1;
  // -1 until a layout is saved.
  Integer FSaveSeparatorPos = -1;
  bool FScrollDown = false;
  TcxCustomRow* FSizingRow = nullptr;
  Integer FSizingValue = 0;
  bool FTrackingEnabled = false;
  bool FWasScroll = false;
  bool FLockUpdate = false;
};
