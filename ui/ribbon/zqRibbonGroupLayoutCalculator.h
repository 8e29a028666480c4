#pragma once
// Stand-in until the group layout calculator lands: the group's minimal
// width over three rows, items not placed.

#include "core/Classes.h"
#include "ui/bars/zqBarControl.h"

class IzqBarItemControlViewInfo;

struct TzqRibbonGroupContentOffsets {
  Integer ButtonGroupSpacing = 0;
  Integer Left = 0;
  Integer Right = 0;
};

class IzqRibbonGroupViewInfo {
 public:
  virtual ~IzqRibbonGroupViewInfo() = default;
  virtual void AppendSeparator(const TzqBarSeparatorInfo& ASeparator) = 0;
  virtual void ClearSeparators() = 0;
  virtual TSize ContentSize() = 0;
  virtual Integer ItemControlCount() = 0;
  virtual IzqBarItemControlViewInfo* GetItemControlViewInfo(Integer AIndex) = 0;
  virtual Integer ContentMinWidth() = 0;
  virtual TzqRibbonGroupContentOffsets ContentOffsets() = 0;
  virtual Integer SeparatorCount() = 0;
  virtual TzqBarSeparatorInfo GetSeparatorInfo(Integer AIndex) = 0;
  virtual void StoreContentSize(const TSize& ASize) = 0;
  virtual void SetSeparatorInfo(Integer AIndex, const TzqBarSeparatorInfo& AInfo) = 0;
};

class TzqRibbonGroupLayoutCalculator {
 public:
  TzqRibbonGroupLayoutCalculator(Integer AGroupRowHeight, Integer AGroupRowCount)
      : FGroupRowHeight(AGroupRowHeight), FGroupRowCount(AGroupRowCount) {}
  void CalcInit(IzqRibbonGroupViewInfo*) {}
  void CalcLayout(IzqRibbonGroupViewInfo* AGroup) {
    AGroup->ClearSeparators();
    const TzqRibbonGroupContentOffsets o = AGroup->ContentOffsets();
    Integer w = o.Left + o.Right;
    const Integer minWidth = AGroup->ContentMinWidth() > 30 ? AGroup->ContentMinWidth() : 30;
    if (w < minWidth) w = minWidth;
    AGroup->StoreContentSize(TSize{w, FGroupRowHeight * FGroupRowCount});
  }
  bool CollapseMultiColumnItemControls(IzqRibbonGroupViewInfo*) { return false; }
  bool DecreaseMultiColumnItemControlsColumnCount(IzqRibbonGroupViewInfo*) { return false; }
  bool Reduce(IzqRibbonGroupViewInfo*, Integer) { return false; }
  void ReduceInit(IzqRibbonGroupViewInfo*) {}

 private:
  Integer FGroupRowHeight;
  Integer FGroupRowCount;
};
