#pragma once
// The vertical grid's controller: the focused row and cell, and the grid's
// answers to the in-place editing questions. Scrolling, sizing, row tracking
// and row dragging are not part of it yet; the base hit test and cell
// navigator serve.

#include <memory>

#include "ui/vgrid/cxInplaceContainerController.h"

class TcxCustomRow;
class TcxCustomVerticalGrid;
class TcxvgScroller;
class TcxvgHitTest;

// The sizing under way.
enum TcxvgResizeKind { rkNone, rkRowSizing, rkDivider, rkBandSizing };

class TcxvgController : public TcxCustomControlController {
  QV_CLASS(TcxvgController, TcxCustomControlController)
 public:
  explicit TcxvgController(TcxEditingControl* AOwner);
  ~TcxvgController() override;
  TcxvgScroller* Scroller() const { return FScroller.get(); }
  TcxvgHitTest* HitTest() const;
  TcxvgResizeKind ResizeKind() const { return FResizeKind; }

  virtual void ApplyFocusedRow(TcxCustomRow* ARow, Integer ACellIndex);
  virtual void FocusRowCell(TcxCustomRow* ARow, Integer ACellIndex);
  virtual void RefreshFocusedRow();
  // Shows and expands the row's hidden or collapsed ancestors.
  virtual void MakeRowVisible(TcxCustomRow* ARow);
  virtual void MakeRecordVisible(Integer AIndex);
  // This grid never shows records side by side.
  virtual bool ShowsSeveralRecords() { return false; }

  // The focus outlives a recreated view info.
  void SaveLayout();
  void RestoreLayout();

  void Clear() override;
  void InitScrollBarsParameters() override;
  TCursor GetCursor(Integer X, Integer Y) override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) override;
  void MakeFocusedItemVisible() override;
  void MakeFocusedRecordVisible() override { MakeRecordVisible(FocusedRecordIndex()); }
  // The value info of the item's cell in the focused record, when its row is focused and on screen.
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override;
  bool GetImmediateEditor() override;
  bool GetAlwaysShowEditor() override;
  bool PostsImmediately() override { return true; }
  bool GetCancelEditingOnExit() override;

  Integer CellIndex() const { return FCellIndex; }
  TcxCustomRow* FocusedRow() const { return FFocusedRow; }
  void SetFocusedRow(TcxCustomRow* Value) { FocusRowCell(Value, 0); }
  TcxCustomVerticalGrid* VerticalGrid() const;

 private:
  std::unique_ptr<TcxvgScroller> FScroller;
  Integer FCellIndex = -1;
  TcxCustomRow* FFocusedRow = nullptr;
  TcxvgResizeKind FResizeKind = rkNone;
  bool FLockUpdate = false;
  TcxCustomRow* FSaveFocusedRow = nullptr;
  Integer FSaveCellIndex = -1;
};
