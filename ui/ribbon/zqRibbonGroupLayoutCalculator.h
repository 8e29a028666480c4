#pragma once
// The layout of one ribbon group: its item controls stand in columns of up to
// three rows (large items in a column of their own), with button groups,
// separators, alignment and vertical distribution; and the steps that make a
// group narrower when the tab's groups do not fit (galleries lose columns
// and collapse, large items become one-row items, one-row items lose text
// and then their icon).
//
// The calculator never keeps the group between calls: each operation gets
// the group's view through IzqRibbonGroupViewInfo. Its reduction cursors
// persist between the steps of one calculation and only move to the left,
// so every reduction stage ends.

#include <vector>

#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"

using TzqBarItemSeparatorInfo = TzqBarSeparatorInfo;

struct TzqRibbonGroupContentOffsets {
  Integer ButtonGroupSpacing = 0;
  Integer Left = 0;
  Integer Right = 0;
};

// A group's view info as its layout calculator reads and writes it.
class IzqRibbonGroupViewInfo {
 public:
  virtual ~IzqRibbonGroupViewInfo() = default;
  virtual void AppendSeparator(const TzqBarItemSeparatorInfo& AInfo) = 0;
  virtual void ClearSeparators() = 0;
  virtual TSize ContentSize() = 0;
  virtual Integer ItemControlCount() = 0;
  virtual IzqBarItemControlViewInfo* GetItemControlViewInfo(Integer AIndex) = 0;
  // The width the group's caption needs.
  virtual Integer ContentMinWidth() = 0;
  virtual TzqRibbonGroupContentOffsets ContentOffsets() = 0;
  virtual Integer SeparatorCount() = 0;
  virtual TzqBarItemSeparatorInfo GetSeparatorInfo(Integer AIndex) = 0;
  virtual void StoreContentSize(const TSize& AValue) = 0;
  virtual void SetSeparatorInfo(Integer AIndex, const TzqBarItemSeparatorInfo& AInfo) = 0;
};

class IzqRibbonGroupLayoutCalculator {
 public:
  virtual ~IzqRibbonGroupLayoutCalculator() = default;
  virtual void CalcInit(IzqRibbonGroupViewInfo* AGroupViewInfo) = 0;
  virtual void CalcLayout(IzqRibbonGroupViewInfo* AGroupViewInfo) = 0;
  virtual bool CollapseMultiColumnItemControls(IzqRibbonGroupViewInfo* AGroupViewInfo) = 0;
  virtual bool DecreaseMultiColumnItemControlsColumnCount(IzqRibbonGroupViewInfo* AGroupViewInfo) = 0;
  virtual bool Reduce(IzqRibbonGroupViewInfo* AGroupViewInfo, Integer AUpToViewLevel) = 0;
  virtual void ReduceInit(IzqRibbonGroupViewInfo* AGroupViewInfo) = 0;
};

// One large item that a reducing sequence may turn into a one-row item, with
// the one-row elements (single items or whole row boxes) around it.
struct TSequenceForWholeGroupHeightReducingItem {
  IzqBarItemControlViewInfo* ItemControlViewInfo = nullptr;
  Integer OneRowHeightItemControlsBefore = 0;
  Integer OneRowHeightItemControlsAfter = 0;
};
using TSequenceForWholeGroupHeightReducing = std::vector<TSequenceForWholeGroupHeightReducingItem>;
using TSequencesForWholeGroupHeightReducing = std::vector<TSequenceForWholeGroupHeightReducing>;

class TzqRibbonGroupLayoutCalculator : public TObject, public IzqRibbonGroupLayoutCalculator {
  QV_CLASS(TzqRibbonGroupLayoutCalculator, TObject)
 public:
  TzqRibbonGroupLayoutCalculator(Integer AGroupRowHeight, Integer AGroupRowCount);

  void CalcInit(IzqRibbonGroupViewInfo* AGroupViewInfo) override;
  void CalcLayout(IzqRibbonGroupViewInfo* AGroupViewInfo) override;
  bool CollapseMultiColumnItemControls(IzqRibbonGroupViewInfo* AGroupViewInfo) override;
  bool DecreaseMultiColumnItemControlsColumnCount(IzqRibbonGroupViewInfo* AGroupViewInfo) override;
  bool Reduce(IzqRibbonGroupViewInfo* AGroupViewInfo, Integer AUpToViewLevel) override;
  void ReduceInit(IzqRibbonGroupViewInfo* AGroupViewInfo) override;

  Integer GroupRowCount() const { return FGroupRowCount; }
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  Integer ContentHeight() const { return FGroupRowHeight * FGroupRowCount; }
  // After a layout: the column of each item, the separator in front of it (-1: none) and the content width.
  const std::vector<Integer>& ItemControlColumns() const { return FItemControlColumns; }
  const std::vector<Integer>& ItemControlSeparators() const { return FItemControlSeparators; }
  Integer ContentWidth() const { return X; }
  // The reduction cursors: where the next one-row search starts, and the last sequence left.
  Integer ItemControlIndexForOneRowHeightReducing() const { return FItemControlIndexForOneRowHeightReducing; }
  Integer LastSequenceForWholeGroupHeightReducing() const { return FLastSequenceForWholeGroupHeightReducing; }
  const TSequencesForWholeGroupHeightReducing& SequencesForWholeGroupHeightReducing() const {
    return FSequencesForWholeGroupHeightReducing;
  }

 private:
  IzqBarItemControlViewInfo* Item(Integer AIndex) const;
  Integer ItemCount() const;
  bool IsFullHeight(Integer AIndex) const;
  bool IsAlwaysLarge(Integer AIndex) const;
  bool IsReducibleLarge(Integer AIndex) const { return IsFullHeight(AIndex) && !IsAlwaysLarge(AIndex); }
  bool StartsColumn(Integer AIndex) const;
  bool IsInRowBox(Integer AIndex, bool AMayBegin) const;
  // Moves AIndex past the row box that begins there; true when it held a full-height item.
  bool SkipRowBox(Integer& AIndex) const;
  Integer ItemWidth(Integer AIndex) const;

  void ResolveButtonGroups();
  void CloseColumn(Integer ALastIndex);
  void SpaceButtonGroups(Integer ALastIndex);
  void PlaceFullHeightItem(Integer AIndex);
  void AddGroupSeparator(Integer AIndex);
  void PlaceRowItems(Integer AFirst, Integer ALast);
  void AlignColumnItems(Integer AColumnFirst, Integer AColumnWidth);
  void SpreadColumnRows(Integer AFirst, Integer ALast);
  void ShiftItems(Integer AFirst, Integer AOffset, Integer ALast);
  void DoCalcLayout();

  TSequenceForWholeGroupHeightReducing BuildReducingSequence(Integer& AIndex) const;
  bool ReduceSequence(Integer AIndex);
  bool ReduceFullHeightItems();
  bool ReduceRowItems(TzqBarItemViewLevel ALevel);

  Integer FColumnCount = -1;
  Integer FGroupRowCount;
  Integer FGroupRowHeight;
  std::vector<Integer> FItemControlColumns;
  Integer FItemControlIndexForOneRowHeightReducing = -1;
  std::vector<Integer> FItemControlSeparators;
  Integer FLastSequenceForWholeGroupHeightReducing = -1;
  TSequencesForWholeGroupHeightReducing FSequencesForWholeGroupHeightReducing;
  Integer X = 0;
  // The group of the running operation and its offsets; nil between operations.
  IzqRibbonGroupViewInfo* FGroup = nullptr;
  TzqRibbonGroupContentOffsets FOffsets;
};
