#pragma once
// The layout of a tab's groups in its groups dock control: every group is
// laid out at its widest, and while the row of groups is wider than the room
// the groups are reduced step by step, from the last group to the first:
// galleries lose columns, then collapse, then large items become one-row
// items, one-row items lose their text and then their icon, and at last whole
// groups collapse into one button.

#include <vector>

#include "ui/ribbon/zqRibbon.h"

class TCustomzqBarControlViewInfo;

// What the reduction of a tab's groups asks of one group's view info. A
// calculation runs CalculateInit, Calculate, then (while reducing) ReduceInit
// and any number of steps, and always ends with CalculateFinalize.
class IzqRibbonReducibleGroupViewInfo {
 public:
  virtual ~IzqRibbonReducibleGroupViewInfo() = default;
  // Expands the group and starts its layout calculator.
  virtual void CalculateInit() = 0;
  // Lays the group out (or sizes its collapsed button).
  virtual void Calculate() = 0;
  virtual void CalculateFinalize() = 0;
  virtual bool Collapsed() const = 0;
  virtual void SetCollapsed(bool AValue) = 0;
  // Frame and content.
  virtual TSize Size() const = 0;
  virtual void ReduceInit() = 0;
  // One step each; true when the group changed (and is laid out again).
  virtual bool DecreaseMultiColumnItemControlsColumnCount() = 0;
  virtual bool CollapseMultiColumnItemControls() = 0;
  virtual bool Reduce(Integer AUpToViewLevel) = 0;
};

class TzqRibbonGroupsDockControlViewInfo : public TObject {
  QV_CLASS(TzqRibbonGroupsDockControlViewInfo, TObject)
 public:
  explicit TzqRibbonGroupsDockControlViewInfo(TzqRibbonGroupsDockControl* ADockControl);
  TzqRibbonGroupsDockControl* DockControl() const { return FDockControl; }

  // Lays out and reduces the groups for the width of ABoundsRect.
  virtual void Calculate(const TRect& ABoundsRect);
  // The groups side by side, with the painter's spacing between them, fit AWidth.
  bool GroupsFit(Integer AWidth);
  // The tab's groups whose toolbar has its bar control in this dock control.
  Integer GroupCount();
  // Nil past the end.
  TCustomzqBarControlViewInfo* GetGroupViewInfo(Integer AIndex);
  // The group's size; the zero size past the end.
  TSize GetGroupSize(Integer AIndex);
  // The groups' widths with the gaps between them.
  Integer TotalGroupsWidth();

  // ---- scrolling (zqRibbonGroupsDockScroll.cpp) ----
  // When even the reduced row is too wide it scrolls in steps of 10 pixels;
  // AMaxContentWidth is the room the row has.
  virtual void ScrollGroups(bool AScrollLeft, Integer AMaxContentWidth);
  virtual void ScrollBy(Integer ADelta, Integer AMaxContentWidth);
  // The scroll state for the width the reduced groups got.
  virtual void CheckScrollPosition(Integer AWidth);
  void ResetScrollInfo();
  TzqRibbonScrollButtons ScrollButtons() const { return FScrollButtons; }
  Integer ScrollPosition() const { return FScrollPosition; }
  // Where the first group window goes in the dock.
  Integer FirstGroupPosition();

 protected:
  struct TGroup {
    TzqRibbonTabGroup* TabGroup = nullptr;
    IzqRibbonReducibleGroupViewInfo* ViewInfo = nullptr;
    TCustomzqBarControlViewInfo* BarControlViewInfo = nullptr;
  };
  virtual void CollectGroups(std::vector<TGroup>& AGroups);
  // The gap between two groups: the dock painter's toolbar spacing.
  virtual Integer GroupSpacing();
  // The ribbon's tab-group-collapsed (or expanded) notification.
  virtual void GroupCollapsedChanged(const TGroup& AGroup, bool ACollapsed);

 private:
  enum TReductionStage { rsDecreaseColumns, rsCollapseGalleries, rsReduce, rsCollapseGroup };
  bool Fit(Integer AWidth) const;
  bool ReduceStep(const TGroup& AGroup, TReductionStage AStage, Integer ALevel);
  bool ReduceGroups(Integer AWidth, TReductionStage AStage, Integer ALevel = 0);

  std::vector<bool> FPrevGroupCollapsedStates;
  // The groups of the running calculation.
  std::vector<TGroup> FGroups;
  Integer FSpacing = 0;
  TzqRibbonGroupsDockControl* FDockControl;
  TzqRibbonScrollButtons FScrollButtons;
  // At most 0: how far the row is moved left.
  Integer FScrollPosition = 0;
};
