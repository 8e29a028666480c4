// Tabs and tab groups in the designer's selection.

#include "ui/ribbon/zqRibbonDesignSelection.h"

#include "ui/bars/zqBarManager.h"
#include "ui/ribbon/zqRibbon.h"

QV_CLASS_IMPL(TzqCustomDesignSelectionHelper, TObject)
QV_CLASS_IMPL(TzqDesignSelectionHelper, TzqCustomDesignSelectionHelper)

IzqBarDesigner* TzqCustomDesignSelectionHelper::Designer() {
  TzqBarManager* manager = GetBarManager();
  return manager ? manager->Designer() : nullptr;
}

bool TzqCustomDesignSelectionHelper::AllowsDeletion(bool) {
  auto* component = dynamic_cast<TComponent*>(FOwner);
  IzqBarDesigner* designer = Designer();
  if (!component || !designer) return true;
  return designer->CanDeleteComponent(component);
}

void TzqCustomDesignSelectionHelper::DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) {
  if (!AllowsDeletion(ADestruction)) return;
  AReference = nullptr;
  // The owner takes this helper with it: nothing of this object is used after.
  delete FOwner;
}

void TzqCustomDesignSelectionHelper::CollectMasterObjects(TList* AList) { AList->Add(FParent); }

IzqBarSelectableItem* TzqCustomDesignSelectionHelper::SelectionParent() {
  if (auto* tab = dynamic_cast<TzqRibbonTab*>(FParent)) return tab->SelectionHelper();
  return dynamic_cast<IzqBarSelectableItem*>(FParent);
}

TzqBarSelectionStatus TzqCustomDesignSelectionHelper::SelectionState() {
  IzqBarDesigner* designer = Designer();
  return designer ? designer->GetSelectionStatus(FOwner) : ssUnselected;
}

bool TzqCustomDesignSelectionHelper::IsSelectedNow() {
  IzqBarDesigner* designer = Designer();
  return designer && designer->IsComponentSelected(FOwner);
}

void TzqCustomDesignSelectionHelper::ChangeSelection(TzqBarSelectionOperation AOperation) {
  if (IzqBarDesigner* designer = Designer()) designer->SelectComponent(FOwner, AOperation);
}

bool TzqCustomDesignSelectionHelper::SelectOwnerInstead() {
  if (IzqBarDesigner* designer = Designer()) designer->SelectComponent(FParent, soExclusive);
  return true;
}

TzqBarManager* TzqDesignSelectionHelper::GetOwnerBarManager() {
  auto* ribbon = dynamic_cast<TzqCustomRibbon*>(Component());
  return ribbon ? ribbon->BarManager() : nullptr;
}

void TzqDesignSelectionHelper::Changed() {
  auto* ribbon = dynamic_cast<TzqCustomRibbon*>(Component());
  if (!ribbon || ribbon->IsDestroying()) return;
  ribbon->Changed();
  ribbon->Invalidate();
  if (TzqRibbonTab* tab = ribbon->ActiveTab()) tab->DockControl()->FullRepaint();
}

// ---- the tabs' and groups' helpers ----------------------------------------------------------------

IzqBarSelectableItem* TzqRibbonTab::SelectionHelper() {
  if (!FSelectionHelper) FSelectionHelper.reset(new TzqDesignSelectionHelper(FRibbon, this, FRibbon));
  return FSelectionHelper.get();
}

IzqBarSelectableItem* TzqRibbonTabGroup::SelectionHelper() {
  if (!FSelectionHelper) {
    TzqRibbonTab* tab = Tab();
    FSelectionHelper.reset(new TzqDesignSelectionHelper(tab ? tab->Ribbon() : nullptr, this, tab));
  }
  return FSelectionHelper.get();
}
