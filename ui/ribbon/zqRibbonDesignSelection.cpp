// Tabs and tab groups in the designer's selection.

#include "ui/ribbon/zqRibbonDesignSelection.h"

#include "core/Classes.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarManager.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

// Connects ribbon tabs and tab groups to the form designer's selection, and sets up design helpers
// for the ribbon's bar windows. A tab or group creates its selection helper on first request and
// owns it from then on. The helper keeps no selection state: it reaches the designer through the
// ribbon's bar manager and asks about its owner. Selection notices come back through Changed,
// which repaints the ribbon. Separate functions register and unregister the bar windows' helpers
// and paint the quick access toolbar into a design-time copy of the ribbon.
QV_CLASS_IMPL(TzqCustomDesignSelectionHelper, TObject)
QV_CLASS_IMPL(TzqDesignSelectionHelper, TzqCustomDesignSelectionHelper)
QV_CLASS_IMPL(TzqRibbonGroupBarControlDesignHelper, TCustomzqBarControlDesignHelper)
QV_CLASS_IMPL(TzqRibbonQuickAccessBarControlDesignHelper, TCustomzqBarControlDesignHelper)

IzqBarDesigner* TzqCustomDesignSelectionHelper::Designer() {
  // Looked up again on each call and null whenever there is no manager, so callers must check the
  // result.
  TzqBarManager* manager = GetBarManager();
  return manager ? manager->Designer() : nullptr;
}

bool TzqCustomDesignSelectionHelper::AllowsDeletion(bool) {
  // An owner that is not a TComponent may be deleted without asking the designer.
  auto* component = dynamic_cast<TComponent*>(FOwner);
  IzqBarDesigner* designer = Designer();
  if (!component || !designer) return true;
  return designer->CanDeleteComponent(component);
}

void TzqCustomDesignSelectionHelper::DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) {
  if (!AllowsDeletion(ADestruction)) return;
  // Cleared before the delete so the caller keeps no pointer to a helper that dies with its owner;
  // a refused deletion leaves the reference as it was.
  AReference = nullptr;
  // The owner takes this helper with it: nothing of this object is used after.
  delete FOwner;
}

void TzqCustomDesignSelectionHelper::CollectMasterObjects(TList* AList) { AList->Add(FParent); }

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

// Moves the selection one level up, from group to tab or from tab to ribbon, and reports true even
// when no designer is there to do it.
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
  // A ribbon being torn down is left alone, since repainting would reach into parts that may
  // already be gone.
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
    // A group without a tab gets a helper with neither component nor parent; it then finds no
    // designer and reports itself unselected.
    TzqRibbonTab* tab = Tab();
    FSelectionHelper.reset(new TzqDesignSelectionHelper(tab ? tab->Ribbon() : nullptr, this, tab));
  }
  return FSelectionHelper.get();
}

// ---- the bar windows' design helpers ----------------------------------------------------------------

void TzqRibbonQuickAccessBarControlDesignHelper::GetEditors(TList* AList) {
  TCustomzqBarControlDesignHelper::GetEditors(AList);
  // The list receives the editor's class, not an instance; the cast is needed because TList holds
  // non-const pointers.
  AList->Add(const_cast<TClassInfo*>(TzqAddGroupButtonEditor::StaticClass()));
}

TzqBarCustomizationActions TzqRibbonQuickAccessBarControlDesignHelper::GetForbiddenActions() {
  // A set union, so whatever the base class forbids stays forbidden.
  return TCustomzqBarControlDesignHelper::GetForbiddenActions() + TzqBarCustomizationActions{caChangeBeginGroup};
}

namespace zqRibbonDesignSelection {

void RegisterDesignHelpers() {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (controller == nullptr) return;
  controller->RegisterBarControlDesignHelper(TzqRibbonGroupBarControl::StaticClass(),
                                             TzqRibbonGroupBarControlDesignHelper::StaticClass());
  controller->RegisterBarControlDesignHelper(TzqRibbonQuickAccessBarControl::StaticClass(),
                                             TzqRibbonQuickAccessBarControlDesignHelper::StaticClass());
}

void UnregisterDesignHelpers() {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (controller == nullptr) return;
  // Each pair must match one passed to RegisterDesignHelpers, so change both functions together.
  controller->UnregisterBarControlDesignHelper(TzqRibbonQuickAccessBarControl::StaticClass(),
                                               TzqRibbonQuickAccessBarControlDesignHelper::StaticClass());
  controller->UnregisterBarControlDesignHelper(TzqRibbonGroupBarControl::StaticClass(),
                                               TzqRibbonGroupBarControlDesignHelper::StaticClass());
}

void PaintQuickAccessToolbarCopy(TzqCustomRibbon* ARibbon, HDC DC) {
  if (ARibbon == nullptr || DC == nullptr || !ARibbon->ComponentState().Contains(csDesigning) ||
      !ARibbon->ControlState().Contains(csPaintCopy))
    return;
  TzqRibbonQuickAccessToolbar* qat = ARibbon->QuickAccessToolbar();
  TzqBarControl* control = qat->Toolbar() ? qat->Toolbar()->BarControl() : nullptr;
  // HandleAllocated comes before Handle(), because asking for the handle would otherwise create
  // the window.
  if (!qat->Visible() || control == nullptr || !control->HandleAllocated() || !IsWindowVisible(control->Handle()) ||
      !ARibbon->HandleAllocated())
    return;
  // With the toolbar's client origin at screen (130, 210) and the ribbon's at (100, 200), this
  // gives (30, 10).
  const TPoint at = ARibbon->ScreenToClient(control->ClientToScreen(TPoint{0, 0}));
  // Its origin moves by the window's place, whatever origin the copy already has.
  const int saved = SaveDC(DC);
  OffsetViewportOrgEx(DC, at.X, at.Y, nullptr);
  // The origin has already moved, so the clip is given in the toolbar's own coordinates and keeps
  // its painting inside its client area.
  IntersectClipRect(DC, 0, 0, control->ClientWidth(), control->ClientHeight());
  // Background first, then content; passing the DC in wParam makes the control draw there instead
  // of on its own window.
  control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  // Undoes both the origin shift and the clip, so later painting into the copy is unaffected.
  RestoreDC(DC, saved);
}

}  // namespace zqRibbonDesignSelection
