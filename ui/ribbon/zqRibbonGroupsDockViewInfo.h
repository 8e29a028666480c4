#pragma once
// The layout of a tab's groups dock control: the groups reduced to the room
// the tab has and, when even that is too wide, the row scrolled in steps of
// 10 pixels with the scroll buttons the site shows.

#include <vector>

#include "ui/ribbon/zqRibbon.h"

class TzqRibbonGroupBarControlViewInfo;

class TzqRibbonGroupsDockControlViewInfo : public TObject {
  QV_CLASS(TzqRibbonGroupsDockControlViewInfo, TObject)
 public:
  explicit TzqRibbonGroupsDockControlViewInfo(TzqRibbonGroupsDockControl* ADockControl);
  TzqRibbonGroupsDockControl* DockControl() const { return FDockControl; }

  // Lays out and reduces the groups for the width of ABoundsRect, updates the
  // scroll state, then tells the ribbon which groups collapsed or expanded.
  virtual void Calculate(const TRect& ABoundsRect);
  // One step of 10 pixels; AMaxContentWidth is the room the row has.
  virtual void ScrollGroups(bool AScrollLeft, Integer AMaxContentWidth);
  virtual void CheckScrollPosition(Integer AMaxContentWidth);
  virtual void ScrollBy(Integer ADelta, Integer AMaxContentWidth);
  void ResetScrollInfo();

  // The groups whose toolbar has a group window in this dock, in tab order.
  Integer GroupCount();
  TzqRibbonGroupBarControlViewInfo* GetGroupViewInfo(Integer AIndex);
  TzqRibbonTabGroup* GetGroup(Integer AIndex);
  // The groups' widths with the gaps between them.
  Integer TotalGroupsWidth();
  bool GroupsFit(Integer AWidth);
  Integer FirstGroupPosition();
  TzqRibbonScrollButtons ScrollButtons() const { return FScrollButtons; }
  Integer ScrollPosition() const { return FScrollPosition; }

 private:
  Integer GroupSpacing();

  std::vector<bool> FPrevGroupCollapsedStates;
  TzqRibbonScrollButtons FScrollButtons;
  Integer FScrollPosition = 0;
  TzqRibbonGroupsDockControl* FDockControl;
};
