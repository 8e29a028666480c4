#pragma once
// The vertical grid's controller: the focused row and cell, and the grid's
// answers to the in-place editing questions. Scrolling, sizing, row tracking
// and row dragging are not part of it yet; the base hit test and cell
// navigator serve.

#include "ui/vgrid/cxInplaceContainerController.h"

class TcxCustomRow;
class TcxCustomVerticalGrid;

class TcxvgController : public TcxCustomControlController {
  QV_CLASS(TcxvgController, TcxCustomControlController)
 public:
  explicit TcxvgController(TcxEditingControl* AOwner);

  virtual void ApplyFocusedRow(TcxCustomRow* ARow, Integer ACellIndex);
  virtual void FocusRowCell(TcxCustomRow* ARow, Integer ACellIndex);
  virtual void RefreshFocusedRow();
  // Shows and expands the row's hidden or collapsed ancestors.
  virtual void MakeRowVisible(TcxCustomRow* ARow);
  virtual void MakeRecordVisible(Integer AIndex) {}

  // The focus outlives a recreated view info.
  void SaveLayout();
  void RestoreLayout();

  void Clear() override;
  void FocusedItemChanged(TcxCustomInplaceEditContainer* APrevFocusedItem) override;
  void MakeFocusedItemVisible() override;
  void MakeFocusedRecordVisible() override { MakeRecordVisible(FocusedRecordIndex()); }
  // No row shows its cells yet.
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override { return nullptr; }
  bool GetImmediateEditor() override;
  bool GetAlwaysShowEditor() override;
  bool PostsImmediately() override { return true; }
  bool GetCancelEditingOnExit() override;

  Integer CellIndex() const { return FCellIndex; }
  TcxCustomRow* FocusedRow() const { return FFocusedRow; }
  void SetFocusedRow(TcxCustomRow* Value) { FocusRowCell(Value, 0); }
  TcxCustomVerticalGrid* VerticalGrid() const;

 private:
  Integer FCellIndex = -1;
  TcxCustomRow* FFocusedRow = nullptr;
  bool FLockUpdate = false;
  TcxCustomRow* FSaveFocusedRow = nullptr;
  Integer FSaveCellIndex = -1;
};
