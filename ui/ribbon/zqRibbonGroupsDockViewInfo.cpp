// The groups of a tab's dock control: which count, their layout pass, and
// whether they fit the room the tab has.

#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

#include "core/ScopeGuard.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonGroupBar.h"

QV_CLASS_IMPL(TzqRibbonGroupsDockControlViewInfo, TObject)

namespace zqRibbonGroupsDockViewInfoImpl {

// The group's window when it sits in ADockControl; nil otherwise.
TzqRibbonGroupBarControl* GroupWindowIn(TzqRibbonTabGroup* AGroup, TzqRibbonGroupsDockControl* ADockControl) {
  TzqBar* bar = AGroup->ToolBar();
  auto* control = bar ? dynamic_cast<TzqRibbonGroupBarControl*>(bar->BarControl()) : nullptr;
  return control && control->DockControl() == ADockControl ? control : nullptr;
}

}  // namespace zqRibbonGroupsDockViewInfoImpl

TzqRibbonGroupsDockControlViewInfo::TzqRibbonGroupsDockControlViewInfo(TzqRibbonGroupsDockControl* ADockControl)
    : FDockControl(ADockControl) {}

TzqRibbonTabGroup* TzqRibbonGroupsDockControlViewInfo::GetGroup(Integer AIndex) {
  TzqRibbonTab* tab = FDockControl->Tab();
  if (!tab || AIndex < 0) return nullptr;
  for (Integer i = 0; i < tab->Groups()->Count(); ++i) {
    TzqRibbonTabGroup* group = tab->Groups()->Items(i);
    if (!zqRibbonGroupsDockViewInfoImpl::GroupWindowIn(group, FDockControl)) continue;
    if (AIndex-- == 0) return group;
  }
  return nullptr;
}

Integer TzqRibbonGroupsDockControlViewInfo::GroupCount() {
  TzqRibbonTab* tab = FDockControl->Tab();
  Integer count = 0;
  for (Integer i = 0; tab && i < tab->Groups()->Count(); ++i)
    if (zqRibbonGroupsDockViewInfoImpl::GroupWindowIn(tab->Groups()->Items(i), FDockControl)) ++count;
  return count;
}

TzqRibbonGroupBarControlViewInfo* TzqRibbonGroupsDockControlViewInfo::GetGroupViewInfo(Integer AIndex) {
  TzqRibbonTabGroup* group = GetGroup(AIndex);
  auto* control = group ? zqRibbonGroupsDockViewInfoImpl::GroupWindowIn(group, FDockControl) : nullptr;
  return control ? control->GroupViewInfo() : nullptr;
}

bool TzqRibbonGroupsDockControlViewInfo::GroupsFit(Integer AWidth) {
  Integer sum = 0;
  for (Integer i = 0; i < GroupCount(); ++i) {
    const Integer w = GetGroupViewInfo(i)->Size().cx;
    if (AWidth < sum + w) return false;
    sum += w + GroupSpacing();
  }
  return true;
}

void TzqRibbonGroupsDockControlViewInfo::Calculate(const TRect& ABoundsRect) {
  const Integer count = GroupCount();
  FPrevGroupCollapsedStates.assign(size_t(count), false);
  for (Integer i = 0; i < count; ++i) {
    FPrevGroupCollapsedStates[size_t(i)] = GetGroupViewInfo(i)->Collapsed();
    GetGroupViewInfo(i)->CalculateInit();
  }
  {
    auto finalize = ScopeExit([&] {
      for (Integer i = 0; i < count; ++i) GetGroupViewInfo(i)->CalculateFinalize();
    });
    for (Integer i = 0; i < count; ++i) GetGroupViewInfo(i)->Calculate();
    // Whole groups collapse from the last one while the row is too wide.
    for (Integer i = count - 1; i >= 0 && !GroupsFit(ABoundsRect.Width()); --i) {
      if (!GetGroup(i)->CanCollapse()) continue;
      GetGroupViewInfo(i)->SetCollapsed(true);
      GetGroupViewInfo(i)->Calculate();
    }
  }
  CheckScrollPosition(ABoundsRect.Width());
  TzqCustomRibbon* ribbon = FDockControl->Ribbon();
  for (Integer i = 0; ribbon && i < count && i < GroupCount(); ++i) {
    const bool collapsed = GetGroupViewInfo(i)->Collapsed();
    if (collapsed == FPrevGroupCollapsedStates[size_t(i)]) continue;
    if (collapsed)
      ribbon->DoTabGroupCollapsed(FDockControl->Tab(), GetGroup(i));
    else
      ribbon->DoTabGroupExpanded(FDockControl->Tab(), GetGroup(i));
  }
}
