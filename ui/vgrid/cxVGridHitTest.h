#pragma once
// What lies under a point of the vertical grid: which part of which row,
// band or cell, and the cursor that fits there.

#include "ui/vgrid/cxInplaceContainerController.h"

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
  void CalcRowsHitTest(TcxvgCustomViewInfo* AViewInfo);
  bool CalcRowHitTest(TcxCustomRowViewInfo* ARowViewInfo, Integer AHorzLineWidth);

 private:
  bool FHitInControl = false;
  Integer FHitBandIndex = -1;
  TcxCustomRow* FHitRow = nullptr;
  Integer FHitCellIndex = -1;
  TObject* FNewHitTestItem = nullptr;
};
