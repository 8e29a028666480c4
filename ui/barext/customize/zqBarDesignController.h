#pragma once
// The full design controller: the run-time core of the bars plus what
// selecting and customizing bars, items and links needs beyond it: the last
// selected object, the selection rules, deleting the selection, the customize
// popup of a link with one entry per allowed customization action (and, while
// designed, the editors' entries that add new items), the toolbars popup and
// the registries of design helpers and editors. Its unit installs it through
// the bars' controller slot at start-up.

#include <memory>
#include <vector>

#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarPopupMenu.h"

class TcxFreeNotificator;
class TcxRegisteredClassList;
class TCustomzqBarControl;
class TzqBarSubItem;
class TCustomzqBarControlDesignHelper;

// The popup listing the closable toolbars with "&Customize...".
class TzqBarToolbarsPopup : public TzqBarInternalSubMenuControl {
  QV_CLASS(TzqBarToolbarsPopup, TzqBarInternalSubMenuControl)
 public:
  using TzqBarInternalSubMenuControl::TzqBarInternalSubMenuControl;
};

class TzqBarDesignControllerEx : public TzqBarDesignController {
  QV_CLASS(TzqBarDesignControllerEx, TzqBarDesignController)
 public:
  TzqBarDesignControllerEx();
  ~TzqBarDesignControllerEx() override;

  // ---- registries ----
  void RegisterBarControlDesignHelper(TClass ABarControlClass, TClass AHelperClass);
  void UnregisterBarControlDesignHelper(TClass ABarControlClass, TClass AHelperClass);
  void RegisterBarControlEditor(TClass AEditorClass);
  void UnregisterBarControlEditor(TClass AEditorClass);
  Integer BarControlEditorCount() const { return Integer(FRegisteredBarControlEditors.size()); }
  TClass BarControlEditors(Integer AIndex) const { return FRegisteredBarControlEditors[size_t(AIndex)]; }
  // The helper of the bar window's class or its nearest registered ancestor;
  // the base helper when none is registered.
  TClass GetBarControlDesignHelper(TObject* ABarControl);

  // ---- selection ----
  IzqBarSelectableItem* LastSelectedItem() const { return FLastSelectedItem; }
  void SetLastSelectedItem(IzqBarSelectableItem* Value);
  void SelectItem(IzqBarSelectableItem* AItem, TzqBarSelectionOperation AOperation) override;
  void SelectObject(TPersistent* AObject, TzqBarSelectionOperation AOperation);
  void SelectItemLink(TzqBarItemLink* ALink);
  // Forgets the object when it is the last selected one, without a call on it.
  void DropSelection(IzqBarSelectableItem* AItem);
  void SynchronizeLastSelectedItem() override;
  bool IsItemLastSelected(IzqBarSelectableItem* AItem) const { return AItem && AItem == FLastSelectedItem; }
  bool IsItemSingleSelected(IzqBarSelectableItem* AItem);
  bool NeedDefaultSelection(IzqBarSelectableItem* AItem) override;
  using TzqBarDesignController::IsSelectionComplex;
  bool IsSelectionSingle(TzqBarManager* ABarManager);
  bool IsSelectionComplex(TzqBarManager* ABarManager);
  TzqBarManager* FindCustomizingBarManager();
  bool CanCustomizeManager(TzqBarManager* ABarManager, bool AKeyboardAction);
  bool SelectParentComponent() override;
  // Run time: the last selected link goes and the answer is false. Design
  // time: the deletable objects of the designer's selection go (after a
  // confirmation for items with several links) and the answer is true.
  bool DeleteSelectedObjects(bool ADestructive, bool AKeyboardAction) override;
  void DesignerModified();
  void RemoveObject(TObject* AObject) override;

  // ---- the customize popup ----
  void ShowCustomCustomizePopup(TzqBarManager* ABarManager, TzqBarPainter* APainter, TzqBarItemLink* ACustomizingLink,
                                TCustomzqBarControl* ABarControl, const TzqBarCustomizePopupFiller& AFiller) override;
  void ShowCustomizePopup(TCustomzqBarControl* ABarControl, TzqBarItemLink* ALink);
  void ShowCustomizePopup(TzqBarManager* ABarManager, TzqBarItemLink* ALink, TObject* ABarControl) override;
  void InitCustomizePopup(TzqBarItemLinks* ALinks);
  bool IsCustomizedByPopup() const override { return FCustomizationPopup != nullptr; }
  bool IsItemLinkCustomized() const { return FCustomizationPopup && CustomizingItemLink(); }
  bool IsItemCustomized(IzqBarSelectableItem* AItem);
  void DeleteCustomizingItem();
  void DeleteCustomizingItemLink();
  void SetCustomizePopupTopMosts(bool ATopMost) override;
  void CloseCustomizePopup(TzqBarManager* ABarManager) override;
  // A new item of the class as the link after the customizing one.
  TzqBarItemLink* AddItem(TClass AItemClass);
  TzqBarCustomizingPopup* CustomizationPopup() const { return FCustomizationPopup; }
  TCustomzqBarControl* CustomizingBarControl() const;

  // ---- the toolbars popup ----
  void InitToolBarPopup(TzqBarItemLinks* ALinks);
  void ShowToolbarsPopup(TzqBarManager* ABarManager, TzqBarPainter* APainter) override;

 private:
  void TrackSelectedItem(IzqBarSelectableItem* AItem, bool AInsert);
  void SelectedComponentFreed(TComponent* Sender);
  void CollectSelectableDesignerSelection(TzqBarManager* ABarManager, TList* AList);
  void FilterDeletableObjects(TList* AList, bool ADestructive);
  bool IsFreeOfList(TObject* AObject, TList* AList, Integer ADepth = 0);
  bool HasItemWithSeveralLinks(TList* AList);
  bool HasDeletableSelection();
  // The object to select once the list is deleted: selectable or the parent
  // the designer selects; nil when none.
  TObject* FindSelectionSuccessor(TList* AList);
  void AddActionEntries(TzqBarItemLinks* ALinks, TzqBarCustomizationAction AAction,
                        TCustomzqBarControlDesignHelper* AHelper, TzqBarCustomizationActions AAllowed);
  TzqBarItemLink* AddActionEntry(TzqBarItemLinks* ALinks, TClass AClass, const String& ACaption,
                                 TzqBarCustomizationAction AAction, Integer ASubIndex, bool ABeginGroup);
  TzqBarItemLink* AddCheckEntry(TzqBarItemLinks* ALinks, const String& ACaption, TzqBarCustomizationAction AAction,
                                Integer ASubIndex, bool ADown, bool ABeginGroup);
  TzqBarSubItem* AddSubMenu(TzqBarItemLinks* ALinks, const String& ACaption, bool ABeginGroup);
  void AddDeleteEntry(TzqBarItemLinks* ALinks);
  void AddDeleteItemEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink);
  void AddCaptionEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink, bool ADesigning);
  void AddPaintStyleEntries(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink);
  void AddPositionMenu(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink);
  void AddViewLevelsMenu(TzqBarItemLinks* ALinks, TCustomzqBarControlDesignHelper* AHelper);
  void AddButtonGroupMenu(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink);
  void AddBeginGroupEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink);
  void CustomizeActionClick(TObject* Sender);
  void ApplyActionToSelection(TzqBarCustomizationAction AAction);
  void CaptionEditChange(TObject* Sender);
  void UpdateViewLevelButtons(TzqBarItemLinks* ALinks);
  void ToolbarsPopupClick(TObject* Sender);
  void CustomizationPopupDestroy(TObject* Sender);

  TCustomzqBarControl* FCustomizingBarControl = nullptr;
  TzqBarItemLinks* FCustomizingItemLinks = nullptr;
  std::unique_ptr<TcxRegisteredClassList> FRegisteredBarControlDesignHelpers;
  std::vector<TClass> FRegisteredBarControlEditors;
  IzqBarSelectableItem* FLastSelectedItem = nullptr;
  TObject* FLastSelectedObject = nullptr;
  TzqBarCustomizingPopup* FCustomizationPopup = nullptr;
  std::unique_ptr<TcxFreeNotificator> FNotifyComponent;
  // The objects a delete still has to go through; one that goes meanwhile is cleared.
  std::vector<TObject*>* FPendingDeletes = nullptr;
};

namespace zqBarDesignController {
// The shared controller as the full one; nil before the unit starts or after the bars end.
TzqBarDesignControllerEx* Controller();
// Installs the full controller and makes the bars' registrations of editors
// and design helpers.
void RegisterUnit();
}  // namespace zqBarDesignController
