/*
 * Lays out a tab's groups in one row and shrinks them until they fit the given width. Calculate
 * collects the groups afresh, lets them lay themselves out, then runs the reduction stages from
 * mildest to strongest, testing the width between steps. The group view infos do the shrinking;
 * this code picks the group and the step. The scroll state is settled once the sizes are final,
 * and collapse changes are reported last. Fit and ReduceGroups work on FGroups and FSpacing, which
 * have to be filled before either runs.
 */
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

#include "core/ScopeGuard.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbon.h"

QV_CLASS_IMPL(TzqRibbonGroupsDockControlViewInfo, TObject)

TzqRibbonGroupsDockControlViewInfo::TzqRibbonGroupsDockControlViewInfo(TzqRibbonGroupsDockControl* ADockControl)
    : FDockControl(ADockControl) {}

void TzqRibbonGroupsDockControlViewInfo::CollectGroups(std::vector<TGroup>& AGroups) {
  TzqRibbonTab* tab = FDockControl ? FDockControl->Tab() : nullptr;
  if (!tab || !tab->Groups()) return;
  for (Integer i = 0; i < tab->Groups()->Count(); ++i) {
    TzqRibbonTabGroup* group = tab->Groups()->Items(i);
    TzqBar* bar = group->ToolBar();
    auto* control = bar ? dynamic_cast<TCustomzqBarControl*>(bar->Control()) : nullptr;
    // A bar without a control, or whose control sits in another parent, takes no room in this row.
    if (!control || control->Parent() != FDockControl) continue;
    TCustomzqBarControlViewInfo* viewInfo = control->ViewInfo();
    if (auto* reducible = dynamic_cast<IzqRibbonReducibleGroupViewInfo*>(viewInfo))
      AGroups.push_back(TGroup{group, reducible, viewInfo});
  }
}

Integer TzqRibbonGroupsDockControlViewInfo::GroupSpacing() {
  TzqBarPainter* painter = FDockControl ? FDockControl->GetPainter() : nullptr;
  return painter ? painter->GetToolbarsOffsetForAutoAlign() : 0;
}

Integer TzqRibbonGroupsDockControlViewInfo::GroupCount() {
  std::vector<TGroup> groups;
  CollectGroups(groups);
  return Integer(groups.size());
}

TCustomzqBarControlViewInfo* TzqRibbonGroupsDockControlViewInfo::GetGroupViewInfo(Integer AIndex) {
  std::vector<TGroup> groups;
  CollectGroups(groups);
  return AIndex >= 0 && AIndex < Integer(groups.size()) ? groups[size_t(AIndex)].BarControlViewInfo : nullptr;
}

bool TzqRibbonGroupsDockControlViewInfo::GroupsFit(Integer AWidth) {
  // Measures the groups at their present sizes without laying them out. It refills FGroups, so it
  // must not be called from within a running Calculate, which iterates over that list.
  FGroups.clear();
  CollectGroups(FGroups);
  FSpacing = GroupSpacing();
  return Fit(AWidth);
}

bool TzqRibbonGroupsDockControlViewInfo::Fit(Integer AWidth) const {
  Integer sum = 0;
  for (const TGroup& group : FGroups) {
    const Integer w = group.ViewInfo->Size().cx;
    if (AWidth < sum + w) return false;
    // The gap is added after the test, so the last group needs none behind it: widths 100 and 80
    // with spacing 2 fit exactly into 182. An empty row fits.
    sum += w + FSpacing;
  }
  return true;
}

void TzqRibbonGroupsDockControlViewInfo::Calculate(const TRect& ABoundsRect) {
  const Integer width = ABoundsRect.Width();
  FGroups.clear();
  CollectGroups(FGroups);
  FSpacing = GroupSpacing();
  FPrevGroupCollapsedStates.clear();
  // Taken before CalculateInit, which expands the groups; afterwards the earlier state would be
  // lost and the comparison at the end would report false changes.
  for (const TGroup& group : FGroups) FPrevGroupCollapsedStates.push_back(group.ViewInfo->Collapsed());
  {
    // The calculators go whatever happens.
    auto finalize = ScopeExit([&] {
      for (const TGroup& group : FGroups) group.ViewInfo->CalculateFinalize();
    });
    for (const TGroup& group : FGroups) group.ViewInfo->CalculateInit();
    for (const TGroup& group : FGroups) group.ViewInfo->Calculate();
    if (!Fit(width)) {
      for (const TGroup& group : FGroups) group.ViewInfo->ReduceInit();
      // A stage goes through the groups before the next stage starts, and the first one that makes
      // the row fit ends the chain. The result of the last is ignored, since a row still too wide
      // is scrolled.
      if (!ReduceGroups(width, rsDecreaseColumns) && !ReduceGroups(width, rsCollapseGalleries) &&
          !ReduceGroups(width, rsReduce, 1) && !ReduceGroups(width, rsReduce, 2) && !ReduceGroups(width, rsReduce, 3))
        ReduceGroups(width, rsCollapseGroup);
    }
  }
  // Reads the group sizes again after CalculateFinalize, so Size has to stay valid once the
  // calculator is gone.
  CheckScrollPosition(width);
  for (size_t i = 0; i < FGroups.size(); ++i) {
    const bool collapsed = FGroups[i].ViewInfo->Collapsed();
    if (collapsed != FPrevGroupCollapsedStates[i]) GroupCollapsedChanged(FGroups[i], collapsed);
  }
}

bool TzqRibbonGroupsDockControlViewInfo::ReduceStep(const TGroup& AGroup, TReductionStage AStage, Integer ALevel) {
  IzqRibbonReducibleGroupViewInfo* viewInfo = AGroup.ViewInfo;
  switch (AStage) {
    case rsDecreaseColumns: return viewInfo->DecreaseMultiColumnItemControlsColumnCount();
    case rsCollapseGalleries: return viewInfo->CollapseMultiColumnItemControls();
    case rsReduce: return viewInfo->Reduce(ALevel);
    case rsCollapseGroup:
      // Once per group, and only for groups that allow it.
      if (viewInfo->Collapsed() || !AGroup.TabGroup || !AGroup.TabGroup->CanCollapse()) return false;
      viewInfo->SetCollapsed(true);
      // Size must describe the collapsed button before the width is tested again. False is
      // returned although the group changed, which ends the loop in ReduceGroups; the test after
      // that loop still sees the new width.
      viewInfo->Calculate();
      return false;
  }
  return false;
}

bool TzqRibbonGroupsDockControlViewInfo::ReduceGroups(Integer AWidth, TReductionStage AStage, Integer ALevel) {
  for (Integer i = Integer(FGroups.size()) - 1; i >= 0; --i) {
    // Steps are taken one at a time so that no group shrinks further than needed: with 340 to fit
    // into 300, a last group going from 100 to 80 to 60 is enough, and the groups before it stay
    // as they are.
    while (ReduceStep(FGroups[size_t(i)], AStage, ALevel) && !Fit(AWidth)) {
    }
    if (Fit(AWidth)) return true;
  }
  return false;
}
