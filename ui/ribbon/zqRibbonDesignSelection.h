#pragma once
// Ribbon tabs and tab groups as objects of the designer's selection. Each
// answers through the bar manager's designer; without one (at run time)
// nothing is selected and everything may be deleted.

#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bars/zqBarComponents.h"

class TzqCustomRibbon;

class TzqCustomDesignSelectionHelper : public TObject, public IzqBarSelectableItem {
  QV_CLASS(TzqCustomDesignSelectionHelper, TObject)
 public:
  // AOwner is the tab or group it stands for, AParent the ribbon (for a tab) or the tab (for a group).
  TzqCustomDesignSelectionHelper(TComponent* AComponent, TPersistent* AOwner, TPersistent* AParent)
      : FComponent(AComponent), FOwner(AOwner), FParent(AParent) {}
  TComponent* Component() const { return FComponent; }
  TPersistent* Owner() const { return FOwner; }
  TPersistent* ParentObject() const { return FParent; }

  bool AllowsDeletion(bool ADestruction) override;
  // Frees the tab or group (and with it this helper) when it may go.
  void DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) override;
  void ApplyCustomizationAction(TzqBarCustomizationAction) override {}
  TzqBarManager* GetBarManager() override { return GetOwnerBarManager(); }
  TObject* SelfObject() override { return FOwner; }
  void CollectMasterObjects(TList* AList) override;
  void NextSelectable(IzqBarSelectableItem*& AItem) override { AItem = nullptr; }
  TPersistent* SelectionParent() override { return FParent; }
  TzqBarSelectionStatus SelectionState() override;
  TzqBarCustomizationActions AvailableActions() override { return {}; }
  void RepaintSelection() override { Changed(); }
  bool HasComplexSelection() override { return false; }
  bool IsSelectedNow() override;
  void ChangeSelection(TzqBarSelectionOperation AOperation) override;
  bool SelectOwnerInstead() override;
  void SelectionChanged() override { Changed(); }

 protected:
  virtual TzqBarManager* GetOwnerBarManager() { return nullptr; }
  virtual void Changed() {}

 private:
  IzqBarDesigner* Designer();
  TComponent* FComponent;
  TPersistent* FOwner;
  TPersistent* FParent;
};

// The helper of a ribbon's tab or group: the ribbon's bar manager decides.
class TzqDesignSelectionHelper : public TzqCustomDesignSelectionHelper {
  QV_CLASS(TzqDesignSelectionHelper, TzqCustomDesignSelectionHelper)
 public:
  using TzqCustomDesignSelectionHelper::TzqCustomDesignSelectionHelper;

 protected:
  TzqBarManager* GetOwnerBarManager() override;
  // The ribbon shows the new selection.
  void Changed() override;
};

// What the design-time customize popup offers for the links of a ribbon
// group: view levels change freely; paint styles and recent lists do not.
class TzqRibbonGroupBarControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqRibbonGroupBarControlDesignHelper, TCustomzqBarControlDesignHelper)
 public:
  bool CanDynamicallyChangeViewLevels() override { return true; }
  TzqBarCustomizationActions GetForbiddenActions() override { return {caChangeButtonPaintStyle, caChangeRecentList}; }
};

// What the design-time customize popup offers for the links of the quick
// access toolbar: adding a group button, but no group starts.
class TzqRibbonQuickAccessBarControlDesignHelper : public TCustomzqBarControlDesignHelper {
  QV_CLASS(TzqRibbonQuickAccessBarControlDesignHelper, TCustomzqBarControlDesignHelper)
 public:
  void GetEditors(TList* AList) override;
  TzqBarCustomizationActions GetForbiddenActions() override;
};

namespace zqRibbonDesignSelection {
// The ribbon's bar windows with their design helpers, and back in the reverse order.
void RegisterDesignHelpers();
void UnregisterDesignHelpers();
// A designed ribbon painting a copy of itself paints the quick access
// toolbar's window in as well, where that window stands over the ribbon.
void PaintQuickAccessToolbarCopy(TzqCustomRibbon* ARibbon, HDC DC);
}  // namespace zqRibbonDesignSelection
