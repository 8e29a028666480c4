#pragma once
// What lies under a point of the vertical grid (which part of which row,
// band or cell, and the cursor that fits there), the keyboard's way from
// cell to cell, and the drag object of a row dragged with the mouse.

#include "ui/controlbase/cxControlsControl.h"
#include "ui/vgrid/cxInplaceContainerController.h"
#include "ui/vgrid/cxInplaceContainerDrag.h"

class TcxCustomRow;
class TcxCustomRowHeaderInfo;
class TcxCustomRowViewInfo;
class TcxCustomVerticalGrid;
class TcxvgController;
class TcxvgCustomViewInfo;

// Hit bits of the grid; bits 0 and 1 are the base's.
constexpr TcxHitCode vghc_HitAtBandSizing = TcxHitCode(1) << 4;
constexpr TcxHitCode vghc_HitAtButton = TcxHitCode(1) << 5;
constexpr TcxHitCode vghc_HitAtCaption = TcxHitCode(1) << 6;
constexpr TcxHitCode vghc_HitAtDivider = TcxHitCode(1) << 7;
constexpr TcxHitCode vghc_HitAtEmpty = TcxHitCode(1) << 8;
constexpr TcxHitCode vghc_HitAtImage = TcxHitCode(1) << 9;
constexpr TcxHitCode vghc_HitAtIndent = TcxHitCode(1) << 10;
constexpr TcxHitCode vghc_HitAtRowSizing = TcxHitCode(1) << 11;
constexpr TcxHitCode vghc_HitAtValue = TcxHitCode(1) << 12;
constexpr TcxHitCode vghc_HitAtCustomize = TcxHitCode(1) << 13;

class TcxvgHitTest : public TcxCustomHitTestController {
  QV_CLASS(TcxvgHitTest, TcxCustomHitTestController)
 public:
  explicit TcxvgHitTest(TcxCustomControlController* AOwner) : TcxCustomHitTestController(AOwner) {}

  virtual void CalcBandsHitTest(TcxvgCustomViewInfo* AViewInfo);
  // Over the customization form's list for the dragged row's kind.
  virtual bool CalcCustomizingHitTest();
  virtual bool CalcRowHeaderHitTest(TcxCustomRowHeaderInfo* AHeaderInfo);
  virtual void CalcRowValuesHitTest(TcxCustomRowViewInfo* ARowViewInfo);
  virtual bool CanMoveRow();
  // On a row edge, the divider or a band edge; AIsRowSizing tells the first.
  virtual bool IsAtSizingArea(bool& AIsRowSizing);

  bool AllowDesignMouseEvents(Integer X, Integer Y, TShiftState AShift) override;
  TCursor GetCurrentCursor() override;

  bool HitAtBandSizing() const { return GetHasCode(vghc_HitAtBandSizing); }
  bool HitAtButton() const { return GetHasCode(vghc_HitAtButton); }
  bool HitAtCaption() const { return GetHasCode(vghc_HitAtCaption); }
  bool HitAtCustomize() const { return GetHasCode(vghc_HitAtCustomize); }
  bool HitAtDivider() const { return GetHasCode(vghc_HitAtDivider); }
  bool HitAtEmpty() const { return GetHasCode(vghc_HitAtEmpty); }
  bool HitAtImage() const { return GetHasCode(vghc_HitAtImage); }
  bool HitAtIndent() const { return GetHasCode(vghc_HitAtIndent); }
  bool HitAtRowHeader() const {
    return GetHasCode(vghc_HitAtCaption | vghc_HitAtIndent | vghc_HitAtImage | vghc_HitAtButton);
  }
  bool HitAtRowSizing() const { return GetHasCode(vghc_HitAtRowSizing); }
  bool HitAtValue() const { return GetHasCode(vghc_HitAtValue); }
  Integer HitBandIndex() const { return FHitBandIndex; }
  Integer HitCellIndex() const { return FHitCellIndex; }
  bool HitInControl() const { return FHitInControl; }
  TcxCustomRow* HitRow() const { return FHitRow; }
  TcxCustomVerticalGrid* VerticalGrid() const;
  TcxvgController* GridController() const;

 protected:
  void DoCalculate() override;
  // A locked grid is not hit tested: a row, band or cell of the last point
  // (a row freed meanwhile, perhaps) must not answer for the new one.
  void ClearHitState() override;
  void CalcRowsHitTest(TcxvgCustomViewInfo* AViewInfo);
  bool CalcRowHitTest(TcxCustomRowViewInfo* ARowViewInfo, Integer AHorzLineWidth);

 private:
  bool FHitInControl = false;
  Integer FHitBandIndex = -1;
  TcxCustomRow* FHitRow = nullptr;
  Integer FHitCellIndex = -1;
  TObject* FNewHitTestItem = nullptr;
};

// Moves the focus between rows and cells with the arrow keys, Tab and Enter.
// A cell counts records first: record x the row's cell count + the row's cell.
class TcxvgCellNavigator : public TcxCustomCellNavigator {
  QV_CLASS(TcxvgCellNavigator, TcxCustomCellNavigator)
 public:
  explicit TcxvgCellNavigator(TcxCustomControlController* AController);

  // Steps to the next focusable tab-stop row; inside a multi-editor row
  // walked by Enter or Tab, first to its next cell.
  void CalcNextRow(bool AForward, Integer& ARowIndex, Integer& ACellIndex) override;
  TcxCustomInplaceEditContainer* GetCellContainer(Integer ARowIndex, Integer ACellIndex) override;
  Integer GetCount(Integer ARowIndex) override;
  // The focused row's visible index and cell, and the visible row count.
  void Init(Integer& ARowIndex, Integer& ACellIndex, Integer& ARowCount) override;
  bool MayFocusedEmptyRow(Integer ARowIndex) override { return true; }
  void SetFocusCell(Integer ARowIndex, Integer ACellIndex, TShiftState AShift) override;

  TcxvgController* GridController() const;
  TcxCustomRow* GetRow(Integer AIndex) const;
  Integer RecordCount() const;
  Integer ValueCount() const;

 private:
  Integer FocusedRecord() const;
};

// The framework drag object of a row dragged in the grid; its cursor says
// where the row would go.
class TcxvgDragRowObject : public TcxDragControlObject {
  QV_CLASS(TcxvgDragRowObject, TcxDragControlObject)
 public:
  using TcxDragControlObject::TcxDragControlObject;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
  TcxCustomRow* Row() const;
};

// The picture of the dragged row's header; each move tests what lies under
// the cursor and scrolls the grid near its edges.
class TcxvgDragImageHelper : public TcxDragImageHelper {
  QV_CLASS(TcxvgDragImageHelper, TcxDragImageHelper)
 public:
  using TcxDragImageHelper::TcxDragImageHelper;
  void DragAndDrop(const TPoint& P) override;
};
