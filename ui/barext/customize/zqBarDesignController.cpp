/*
 * Drives the customization of toolbars and item links, in a designer and at run time: selection,
 * deletion, and the popups that edit a link or show and hide toolbars. ShowCustomizePopup records
 * the bar, its links, the link and the manager, and the filler then builds entries whose tags
 * encode an action and a sub-index. CustomizeActionClick decodes the tag, changes the recorded
 * link and passes most actions on to the designer's selection. Because the filling and the
 * handlers read these shared fields, they must be set before the popup is filled. Pointers to
 * selected objects are dropped when those objects go away.
 */
#include "ui/barext/customize/zqBarDesignController.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignHelpers.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarUnit.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TzqBarToolbarsPopup, TzqBarInternalSubMenuControl)
QV_CLASS_IMPL(TzqBarDesignControllerEx, TzqBarDesignController)

namespace zqBarDesignControllerImpl {

// An entry's tag is the action times this factor plus a sub-index, so division gives back the
// action and the remainder the sub-index. Tag 131077 splits into action 2 and sub-index 5.
// Sub-indexes must stay between 0 and 65535, or they would spill into the action.
constexpr Integer ActionTagFactor = 65536;
// The paint-style entries form one radio group.
constexpr Integer PaintStyleGroupIndex = -1000;

// Creates an object through the class's own factory and hands it over only if it really is a T. A
// null class, a class without a factory or an object of another type gives null, and an object of
// the wrong type is destroyed on the way out.
template <class T>
std::unique_ptr<T> ClassInstance(TClass AClass) {
  if (!AClass || !AClass->Create) return nullptr;
  std::unique_ptr<TObject> object(AClass->Create(nullptr));
  if (auto* typed = dynamic_cast<T*>(object.get())) {
    // Ownership moves from the untyped pointer to the typed one; without the release both would
    // delete the same object.
    object.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}

// Accepts a null link and an item that is not a button, so callers can pass on the result of
// adding an entry unchecked and test just the button.
TzqBarButton* ButtonOf(TzqBarItemLink* ALink) { return ALink ? dynamic_cast<TzqBarButton*>(ALink->Item()) : nullptr; }

// Finds the collection that holds the item's first link, or null if the item has no link.
// CustomizeActionClick uses it to get from a clicked menu entry to the entries beside it.
TzqBarItemLinks* LinksOfItem(TObject* AItem) {
  auto* item = dynamic_cast<TzqBarItem*>(AItem);
  return item && item->LinkCount() > 0 ? item->GetLinks(0)->Owner() : nullptr;
}

String ResText(const TResStringRec& ARec) { return ResolveResourceString(&ARec); }

TzqBarItemViewLevels AllViewLevels() {
  return {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly};
}

}  // namespace zqBarDesignControllerImpl

using namespace zqBarDesignControllerImpl;

TzqBarDesignControllerEx::TzqBarDesignControllerEx()
    : FRegisteredBarControlDesignHelpers(std::make_unique<TcxRegisteredClassList>()),
      FNotifyComponent(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // The notificator reports when a watched component is freed, so that the last selected item does
  // not stay behind as a dangling pointer.
  FNotifyComponent->OnFreeNotification = [this](TComponent* Sender) { SelectedComponentFreed(Sender); };
}

TzqBarDesignControllerEx::~TzqBarDesignControllerEx() {
  // The internal items go first, while the notificator and the registries still exist.
  ClearInternalItems();
  FNotifyComponent.reset();
  FRegisteredBarControlEditors.clear();
  FRegisteredBarControlDesignHelpers.reset();
}

// ---- registries ----

void TzqBarDesignControllerEx::RegisterBarControlDesignHelper(TClass ABarControlClass, TClass AHelperClass) {
  FRegisteredBarControlDesignHelpers->Register(ABarControlClass, AHelperClass);
}

void TzqBarDesignControllerEx::UnregisterBarControlDesignHelper(TClass ABarControlClass, TClass AHelperClass) {
  FRegisteredBarControlDesignHelpers->Unregister(ABarControlClass, AHelperClass);
}

void TzqBarDesignControllerEx::RegisterBarControlEditor(TClass AEditorClass) {
  // A null class is ignored here, and the same class can be registered twice; unregistering
  // removes one registration at a time.
  if (AEditorClass) FRegisteredBarControlEditors.push_back(AEditorClass);
}

void TzqBarDesignControllerEx::UnregisterBarControlEditor(TClass AEditorClass) {
  auto it = std::find(FRegisteredBarControlEditors.begin(), FRegisteredBarControlEditors.end(), AEditorClass);
  if (it != FRegisteredBarControlEditors.end()) FRegisteredBarControlEditors.erase(it);
}

TClass TzqBarDesignControllerEx::GetBarControlDesignHelper(TObject* ABarControl) {
  // The search goes by the control's run-time class. A null control or a class without a
  // registered helper gets the base helper class.
  TClass helper = ABarControl ? FRegisteredBarControlDesignHelpers->FindClass(ABarControl->ClassType()) : nullptr;
  return helper ? helper : TCustomzqBarControlDesignHelper::StaticClass();
}

// ---- selection ----

void TzqBarDesignControllerEx::TrackSelectedItem(IzqBarSelectableItem* AItem, bool AInsert) {
  if (!AItem) return;
  // SetLastSelectedItem calls this for both the old and the new item, so each of them is repainted
  // with its changed look.
  AItem->RepaintSelection();
  // Only components can be watched for being freed. A selectable object of another kind is
  // forgotten through RemoveObject instead.
  if (auto* component = dynamic_cast<TComponent*>(AItem->SelfObject())) {
    if (AInsert)
      FNotifyComponent->AddSender(component);
    else
      FNotifyComponent->RemoveSender(component);
  }
}

void TzqBarDesignControllerEx::SetLastSelectedItem(IzqBarSelectableItem* Value) {
  if (Value == FLastSelectedItem) return;
  IzqBarSelectableItem* old = FLastSelectedItem;
  // The fields change before the two repaints, so a paint that asks for the last selected item
  // already gets the new one.
  FLastSelectedItem = Value;
  // The plain object pointer is kept beside the interface, so that RemoveObject can recognize the
  // object by address without calling into it.
  FLastSelectedObject = zqBar::SelectableInstance(Value);
  TrackSelectedItem(old, false);
  TrackSelectedItem(Value, true);
}

void TzqBarDesignControllerEx::SelectedComponentFreed(TComponent* Sender) {
  DropSelection(zqBar::AsSelectableItem(Sender));
}

// Forgets the item without repainting or unwatching it, unlike SetLastSelectedItem, because the
// item is on its way out and should not be called any more.
void TzqBarDesignControllerEx::DropSelection(IzqBarSelectableItem* AItem) {
  if (AItem && AItem == FLastSelectedItem) {
    FLastSelectedItem = nullptr;
    FLastSelectedObject = nullptr;
  }
}

void TzqBarDesignControllerEx::RemoveObject(TObject* AObject) {
  // This compares stored addresses only; the interface of an object being removed is not used.
  if (AObject && AObject == FLastSelectedObject) {
    FLastSelectedItem = nullptr;
    FLastSelectedObject = nullptr;
  }
  // While DeleteSelectedObjects is running, the removed object's entry becomes null in its work
  // list, so the loop there skips an object that went together with another one.
  if (FPendingDeletes) std::replace(FPendingDeletes->begin(), FPendingDeletes->end(), AObject, (TObject*)nullptr);
  TzqBarDesignController::RemoveObject(AObject);
}

TCustomzqBarControl* TzqBarDesignControllerEx::CustomizingBarControl() const {
  // A bar window that went while its popup was open is not handed out.
  return FCustomizingBarControl && zqBar::IsLiveBarControl(FCustomizingBarControl) ? FCustomizingBarControl : nullptr;
}

void TzqBarDesignControllerEx::SelectItem(IzqBarSelectableItem* AItem, TzqBarSelectionOperation AOperation) {
  // The run-time selection of the core, then the designer's own.
  TzqBarDesignController::SelectItem(AItem, AOperation);
  // The designer is told only if the item's manager has one and the item is a persistent object;
  // the run-time selection above happens either way.
  if (AItem)
    if (TzqBarManager* manager = AItem->GetBarManager(); manager && manager->Designer())
      if (auto* persistent = dynamic_cast<TPersistent*>(AItem->SelfObject()))
        manager->SelectInDesigner(persistent, AOperation);
  // An item taken out of the selection must not become the last selected one. The current last
  // item is checked again instead and dropped if it is no longer selected.
  if (AOperation == soExclude)
    SynchronizeLastSelectedItem();
  else
    SetLastSelectedItem(AItem);
}

void TzqBarDesignControllerEx::SelectObject(TPersistent* AObject, TzqBarSelectionOperation AOperation) {
  // A selectable object takes the full route through SelectItem. Other objects reach just the
  // designer's selection and leave the last selected item as it is.
  if (IzqBarSelectableItem* item = zqBar::AsSelectableItem(AObject)) {
    SelectItem(item, AOperation);
    return;
  }
  if (FCustomizingBarManager) FCustomizingBarManager->SelectInDesigner(AObject, AOperation);
}

void TzqBarDesignControllerEx::SelectItemLink(TzqBarItemLink* ALink) {
  TCustomzqBarControl* bar = CustomizingBarControl();
  if (!bar || !ALink || !ALink->Control()) return;
  // A link whose rectangle is empty occupies no place on the bar and is not selected.
  const TRect r = ALink->ItemRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  bar->BarGetFocus(ALink->Control());
  SelectItem(ALink, soExclusive);
}

// Drops the last selected item once it reports itself unselected, or when the application is not
// in the foreground.
void TzqBarDesignControllerEx::SynchronizeLastSelectedItem() {
  if (FLastSelectedItem && (!FLastSelectedItem->IsSelectedNow() || !zqBar::IsApplicationForeground()))
    SetLastSelectedItem(nullptr);
}

void TzqBarDesignControllerEx::CollectSelectableDesignerSelection(TzqBarManager* ABarManager, TList* AList) {
  if (ABarManager) ABarManager->CollectDesignerSelection(AList);
  // This filter lets the callers use the result of AsSelectableItem on the list's entries without
  // a null test, so it must stay the last step.
  zqBar::RemoveNonSelectableItems(AList);
}

bool TzqBarDesignControllerEx::IsSelectionSingle(TzqBarManager* ABarManager) {
  TList list;
  CollectSelectableDesignerSelection(ABarManager, &list);
  // Only selectable objects count: one link selected together with one object that cannot be
  // selected here still makes a single selection.
  return list.Count() == 1;
}

bool TzqBarDesignControllerEx::IsSelectionComplex(TzqBarManager* ABarManager) {
  TList list;
  CollectSelectableDesignerSelection(ABarManager, &list);
  for (Integer i = 0; i < list.Count(); ++i)
    if (zqBar::AsSelectableItem(static_cast<TObject*>(list.Items(i)))->HasComplexSelection()) return true;
  return false;
}

bool TzqBarDesignControllerEx::IsItemSingleSelected(IzqBarSelectableItem* AItem) {
  return AItem && IsSelectionSingle(AItem->GetBarManager()) && AItem->IsSelectedNow();
}

// Decides whether the item is the one a default action belongs to. Outside design mode that is the
// last selected item. In design mode the selection must be single, and if that one object has a
// complex selection, the item must also be the link the open popup works on.
bool TzqBarDesignControllerEx::NeedDefaultSelection(IzqBarSelectableItem* AItem) {
  if (!AItem) return false;
  TzqBarManager* manager = AItem->GetBarManager();
  if (!manager || !manager->Designing()) return IsItemLastSelected(AItem);
  if (!IsSelectionSingle(manager)) return false;
  return IsSelectionComplex(manager) ? IsItemCustomized(AItem) : true;
}

TzqBarManager* TzqBarDesignControllerEx::FindCustomizingBarManager() {
  // The last selected item decides if it has a manager. Otherwise the first manager in the list
  // with a selectable object in its active selection is taken, and null means that none has one.
  if (FLastSelectedItem)
    if (TzqBarManager* manager = FLastSelectedItem->GetBarManager()) return manager;
  TzqBarManagerList* managers = zqBar::BarManagerList();
  for (Integer i = 0; managers && i < managers->Count(); ++i) {
    TzqBarManager* manager = managers->GetBarManager(i);
    TList list;
    manager->CollectActiveSelection(&list);
    zqBar::RemoveNonSelectableItems(&list);
    if (list.Count() > 0) return manager;
  }
  return nullptr;
}

bool TzqBarDesignControllerEx::CanCustomizeManager(TzqBarManager* ABarManager, bool AKeyboardAction) {
  if (!ABarManager) return false;
  // A mouse command comes from the popup itself and needs no more than a manager. A keyboard
  // command counts only if the focus lies in the window chain of the manager's owner, so a key
  // typed elsewhere does not change the bars.
  if (!AKeyboardAction) return true;
  TWinControl* owner = ABarManager->Owner();
  return owner && owner->HandleAllocated() && zqBar::IsFocusInWindowChain(owner->Handle());
}

bool TzqBarDesignControllerEx::SelectParentComponent() {
  TzqBarManager* manager = FindCustomizingBarManager();
  if (!CanCustomizeManager(manager, true)) return false;
  TList list;
  manager->CollectActiveSelection(&list);
  if (list.Count() == 0) {
    // Outside a designer the last selected object stands for the selection.
    if (!manager->Designing() && FLastSelectedItem)
      return FLastSelectedItem->SelectOwnerInstead() || TzqBarDesignController::SelectParentComponent();
    return false;
  }
  // With several objects selected, the last one collected decides whose owner is selected instead.
  IzqBarSelectableItem* last = zqBar::AsSelectableItem(static_cast<TObject*>(list.Last()));
  return last && last->SelectOwnerInstead();
}

void TzqBarDesignControllerEx::DesignerModified() {
  if (FCustomizingBarManager) FCustomizingBarManager->MarkModified();
}

// True if none of the object's masters, direct or further up, is in the list; the object itself is
// not looked up. If the list holds an item and one of its links, and the link names the item as a
// master, the link is not free.
bool TzqBarDesignControllerEx::IsFreeOfList(TObject* AObject, TList* AList, Integer ADepth) {
  IzqBarSelectableItem* item = zqBar::AsSelectableItem(AObject);
  // Masters form a short chain (link, item or toolbar, form); a loop would be a fault of the objects.
  if (!item || ADepth > 16) return true;
  TList masters;
  item->CollectMasterObjects(&masters);
  for (Integer i = 0; i < masters.Count(); ++i) {
    auto* master = static_cast<TObject*>(masters.Items(i));
    // The list is tested before the climb to the master's own masters, and the first hit ends the
    // search.
    if (AList->IndexOf(master) >= 0 || !IsFreeOfList(master, AList, ADepth + 1)) return false;
  }
  return true;
}

void TzqBarDesignControllerEx::FilterDeletableObjects(TList* AList, bool ADestructive) {
  // The loop runs backwards because Delete moves the later entries down; running forwards would
  // skip the entry after each deleted one.
  for (Integer i = AList->Count() - 1; i >= 0; --i) {
    auto* object = static_cast<TObject*>(AList->Items(i));
    IzqBarSelectableItem* item = zqBar::AsSelectableItem(object);
    // In a destructive deletion an object whose master is also listed is left out, because it goes
    // with that master and would otherwise be deleted twice.
    if (!item || !item->AllowsDeletion(ADestructive) || (ADestructive && !IsFreeOfList(object, AList)))
      AList->Delete(i);
  }
}

bool TzqBarDesignControllerEx::HasItemWithSeveralLinks(TList* AList) {
  for (Integer i = 0; i < AList->Count(); ++i)
    if (auto* item = dynamic_cast<TzqBarItem*>(static_cast<TObject*>(AList->Items(i))); item && item->LinkCount() > 1)
      return true;
  return false;
}

// Asks, without deleting, whether a plain deletion would find an object to work on. AddDeleteEntry
// enables its entry by the answer.
bool TzqBarDesignControllerEx::HasDeletableSelection() {
  TList list;
  CollectSelectableDesignerSelection(FCustomizingBarManager, &list);
  FilterDeletableObjects(&list, false);
  return list.Count() > 0;
}

// Picks what to select after the listed objects are gone, and so has to run while they still
// exist. It walks from the last listed object along NextSelectable, then tries the parent. If B
// and C are listed and C is followed by A, the walk starts at C and returns A.
TObject* TzqBarDesignControllerEx::FindSelectionSuccessor(TList* AList) {
  if (AList->Count() == 0) return nullptr;
  IzqBarSelectableItem* start = zqBar::AsSelectableItem(static_cast<TObject*>(AList->Last()));
  if (!start) return nullptr;
  TObject* startObject = start->SelfObject();
  IzqBarSelectableItem* next = start;
  // The walk ends at the start object or at the end of the chain. The limit covers a chain that
  // loops without passing the start object again.
  for (Integer guard = 0; guard < 100000; ++guard) {
    IzqBarSelectableItem* candidate = nullptr;
    next->NextSelectable(candidate);
    if (!candidate || candidate->SelfObject() == startObject) break;
    TObject* object = candidate->SelfObject();
    // A candidate below a listed master would disappear with it, so not being in the list itself
    // is not enough.
    if (AList->IndexOf(object) < 0 && IsFreeOfList(object, AList)) return object;
    next = candidate;
  }
  TPersistent* parent = start->SelectionParent();
  IzqBarSelectableItem* selectable = zqBar::AsSelectableItem(parent);
  // The parent may be an object that is not selectable here. It is then returned as it is, and the
  // caller selects it through the designer.
  TObject* object = selectable ? selectable->SelfObject() : parent;
  if (object && AList->IndexOf(object) < 0 && IsFreeOfList(object, AList)) return object;
  return nullptr;
}

bool TzqBarDesignControllerEx::DeleteSelectedObjects(bool ADestructive, bool AKeyboardAction) {
  TzqBarManager* manager = FindCustomizingBarManager();
  if (!CanCustomizeManager(manager, AKeyboardAction)) return false;
  if (!manager->Designing()) {
    delete manager->LastSelectedLink();
    return false;
  }
  // DesignerModified at the end works on this field, so the manager found here has to be recorded
  // first.
  FCustomizingBarManager = manager;
  TList list;
  CollectSelectableDesignerSelection(manager, &list);
  FilterDeletableObjects(&list, ADestructive);
  if (list.Count() == 0) return false;
  // The question is asked only for a plain deletion, when a listed item has more than one link.
  // Answering no still returns true, as the command has been dealt with.
  if (!ADestructive && HasItemWithSeveralLinks(&list) &&
      zqBar::MessageBoxWithAppTitle(ResolveResourceString(&zqSBAR_WANTTODELETECOMPLEXITEM),
                                    MB_YESNO | MB_ICONQUESTION) != IDYES)
    return true;
  {
    manager->BeginUpdate();
    auto unlock = ScopeExit([&] { manager->EndUpdate(); });
    // The successor has to be found before the first deletion, while the neighbours and masters of
    // the listed objects can still be asked.
    TObject* successorObject = FindSelectionSuccessor(&list);
    // An object that goes with another one (an item's links) is skipped when its turn comes.
    std::vector<TObject*> pending;
    for (Integer i = 0; i < list.Count(); ++i) pending.push_back(static_cast<TObject*>(list.Items(i)));
    // From here on RemoveObject can reach the local work list and set the entries of destroyed
    // objects to null.
    FPendingDeletes = &pending;
    // The guard is declared after the list and therefore runs before the list goes out of scope,
    // so the field never points to a dead vector.
    auto forget = ScopeExit([&] { FPendingDeletes = nullptr; });
    // The entry is read again on each turn, because an earlier DeleteSelf may have set it to null
    // in the meantime.
    for (Integer i = Integer(pending.size()) - 1; i >= 0; --i) {
      TObject* object = pending[size_t(i)];
      if (!object) continue;
      // A successor that is itself deleted must not be selected afterwards.
      if (object == successorObject) successorObject = nullptr;
      IzqBarSelectableItem* item = zqBar::AsSelectableItem(object);
      item->DeleteSelf(item, ADestructive);
    }
    if (successorObject) {
      if (IzqBarSelectableItem* alive = zqBar::AsSelectableItem(successorObject))
        SelectItem(alive, soExclusive);
      else if (auto* persistent = dynamic_cast<TPersistent*>(successorObject))
        manager->SelectInDesigner(persistent, soExclusive);
    }
  }
  // The designer is notified after the block has ended the manager's update and forgotten the work
  // list.
  DesignerModified();
  return true;
}

// ---- the customize popup ----

void TzqBarDesignControllerEx::CustomizationPopupDestroy(TObject* Sender) {
  // Only the current popup clears the field; the end of an older one must not make the controller
  // forget its successor.
  if (Sender == static_cast<TObject*>(FCustomizationPopup)) FCustomizationPopup = nullptr;
}

void TzqBarDesignControllerEx::ShowCustomCustomizePopup(TzqBarManager* ABarManager, TzqBarPainter* APainter,
                                                        TzqBarItemLink* ACustomizingLink,
                                                        TCustomzqBarControl* ABarControl,
                                                        const TzqBarCustomizePopupFiller& AFiller) {
  if (!ABarManager) return;
  // The entries of an earlier popup are removed before the fields below are pointed at the new
  // customization.
  ClearInternalItems();
  // These fields come before the filler call, because InitCustomizePopup and the entry builders
  // take the bar, the link and the manager from them and not from parameters.
  FCustomizingBarControl = ABarControl;
  SetCustomizingItemLink(ACustomizingLink);
  FCustomizingBarManager = ABarManager;
  auto* popup = new TzqBarCustomizingPopup(ABarManager);
  FCustomizationPopup = popup;
  ABarManager->OwnedObjects()->Add(popup);
  if (ABarControl && ABarControl->HandleAllocated()) popup->SetParentWnd(ABarControl->Handle());
  popup->SetOwnPainter(APainter);
  // Closing forgets the bar only. The link and the manager stay recorded for the action handlers.
  popup->OnCloseUp = [this](TObject*, TzqBarCloseUpReason) { FCustomizingBarControl = nullptr; };
  popup->OnDestroy = [this](TObject* Sender) { CustomizationPopupDestroy(Sender); };
  if (AFiller) AFiller(popup->ItemLinks());
  // A popup without entries is not shown. It is deleted at once, and the bar and popup fields are
  // cleared so that later calls do not take it for an open one.
  if (popup->ItemLinks()->Count() == 0) {
    FCustomizingBarControl = nullptr;
    delete popup;
    FCustomizationPopup = nullptr;
    return;
  }
  // The control selected on the bar is deactivated before the popup opens over it.
  if (ABarControl)
    if (TzqBarItemControl* selected = ABarControl->SelectedItemControl()) selected->Deactivate(true);
  popup->DoShowCustomizingPopup();
  // The position starts at 0, 0, so the popup has a defined place even if the cursor position
  // cannot be read.
  POINT cursor{};
  GetCursorPos(&cursor);
  popup->SetBounds(cursor.X, cursor.Y, popup->Width(), popup->Height());
  popup->Show();
}

void TzqBarDesignControllerEx::ShowCustomizePopup(TCustomzqBarControl* ABarControl, TzqBarItemLink* ALink) {
  if (!ABarControl) return;
  // Recorded for AddItem, which puts new items into this collection.
  FCustomizingItemLinks = ABarControl->ItemLinks();
  ShowCustomCustomizePopup(ABarControl->BarManager(), ABarControl->GetPainter(), ALink, ABarControl,
                           [this](TzqBarItemLinks* ALinks) { InitCustomizePopup(ALinks); });
}

// The manager parameter is not used, since the bar knows its own. An object that is not a bar
// control becomes null here, and the other overload then does nothing.
void TzqBarDesignControllerEx::ShowCustomizePopup(TzqBarManager*, TzqBarItemLink* ALink, TObject* ABarControl) {
  ShowCustomizePopup(dynamic_cast<TCustomzqBarControl*>(ABarControl), ALink);
}

bool TzqBarDesignControllerEx::IsItemCustomized(IzqBarSelectableItem* AItem) {
  // The link alone is not enough: it can stay recorded after the popup has gone, so the popup must
  // exist too.
  return FCustomizationPopup && AItem && AItem->SelfObject() == static_cast<TObject*>(CustomizingItemLink());
}

void TzqBarDesignControllerEx::DeleteCustomizingItem() {
  TzqBarItemLink* link = CustomizingItemLink();
  if (!link) return;
  // The field is cleared before the deletion, so that code running during it finds no
  // half-destroyed link. The local pointer still reaches the item.
  SetCustomizingItemLink(nullptr);
  if (TzqBarItem* item = link->Item())
    delete item;
  else
    delete link;
}

void TzqBarDesignControllerEx::DeleteCustomizingItemLink() {
  TzqBarItemLink* link = CustomizingItemLink();
  SetCustomizingItemLink(nullptr);
  delete link;
}

void TzqBarDesignControllerEx::CloseCustomizePopup(TzqBarManager* ABarManager) {
  // A popup that belongs to another manager is left open.
  if (FCustomizationPopup && FCustomizingBarManager == ABarManager) FCustomizationPopup->HideAll(bcrCancel);
}

// Raises the popup together with the bars it was opened from, or puts them back among the ordinary
// windows, without moving, resizing or activating any of them. If the link has no control or the
// bar is gone, only the popup itself is changed.
void TzqBarDesignControllerEx::SetCustomizePopupTopMosts(bool ATopMost) {
  if (!FCustomizationPopup || !FCustomizationPopup->HandleAllocated()) return;
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  TzqBarItemLink* link = CustomizingItemLink();
  TCustomzqBarControl* customizing = CustomizingBarControl();
  const bool chain = link && link->Control() && customizing;
  if (ATopMost) {
    SetWindowPos(FCustomizationPopup->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
    if (!chain) return;
    // Each window is inserted directly behind the previous one: first the popup, then the link's
    // bar, then its parent bars outwards. The popup thus stays in front of the menu it was opened
    // from.
    HWND above = FCustomizationPopup->Handle();
    for (TCustomzqBarControl* bar = customizing; bar; bar = bar->ParentBar()) {
      // A bar without a window cannot serve as the anchor for the next one, so the chain ends
      // there.
      if (!bar->HandleAllocated()) break;
      SetWindowPos(bar->Handle(), above, 0, 0, 0, 0, flags);
      above = bar->Handle();
    }
    return;
  }
  if (chain) {
    // Returning a window from topmost places it in front of the other ordinary windows. The order
    // therefore runs from the outermost bar to the innermost, with the popup last, so that the
    // popup ends up in front again.
    TCustomzqBarControl* root = customizing;
    while (root->ParentBar()) root = root->ParentBar();
    for (TCustomzqBarControl* bar = root; bar; bar = bar->ChildBar())
      if (bar->HandleAllocated()) SetWindowPos(bar->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  }
  SetWindowPos(FCustomizationPopup->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

TzqBarItemLink* TzqBarDesignControllerEx::AddItem(TClass AItemClass) {
  TzqBarManager* manager = FCustomizingBarManager;
  TzqBarItemLinks* links = FCustomizingItemLinks;
  if (!manager || !links || !AItemClass) return nullptr;
  manager->ItemList()->BeginUpdate();
  links->BeginUpdate();
  // Both collections are released in the opposite order of locking, on the early returns as well.
  auto unlock = ScopeExit([&] {
    links->EndUpdate();
    manager->ItemList()->EndUpdate();
  });
  // The qualified call takes the component owner from the base class; the manager's own Owner,
  // used in CanCustomizeManager, is a window control.
  TzqBarItemLink* link = links->AddNewItemOfClass(AItemClass, manager->TComponent::Owner());
  TzqBarItem* item = link ? link->Item() : nullptr;
  if (!item) return link;
  // The built-in name: a translated category list still finds its first category.
  const Integer category = manager->Categories()->IndexOf(zqSBAR_DEFAULTCATEGORYNAME.Text);
  // IndexOf gives -1 if the default category is missing, and the new item then goes into category
  // 0.
  item->SetCategory(std::max<Integer>(category, 0));
  item->SetName(manager->GetUniqueItemName(AItemClass));
  item->SetCaption(item->GetDefaultCaption());
  TzqBarItemLink* customizing = CustomizingItemLink();
  const Integer index = customizing ? links->IndexOf(customizing) : -1;
  // The new link moves to the place right behind the customizing link: if that one has index 2,
  // the new one gets 3. Without a customizing link in this collection it stays where it was added.
  if (index >= 0) link->SetIndex(index + 1);
  return link;
}

// Filling: the editors' entries (designed, single selection), then one entry
// or sub menu per allowed action.
void TzqBarDesignControllerEx::InitCustomizePopup(TzqBarItemLinks* ALinks) {
  TzqBarManager* manager = FCustomizingBarManager;
  if (!ALinks || !manager) return;
  ALinks->BeginUpdate();
  manager->ItemList()->BeginUpdate();
  auto unlock = ScopeExit([&] {
    // The internal items made here tell the item list nothing.
    manager->ItemList()->CancelUpdate();
    ALinks->EndUpdate();
  });
  // The helper is chosen by the class of the bar being customized and lives only while the popup
  // is filled.
  std::unique_ptr<TCustomzqBarControlDesignHelper> helper =
      ClassInstance<TCustomzqBarControlDesignHelper>(GetBarControlDesignHelper(CustomizingBarControl()));
  // If the registered class cannot be created or is of another type, the base helper steps in. The
  // code below can rely on a helper being there, as AddViewLevelsMenu does.
  if (!helper) helper = std::make_unique<TCustomzqBarControlDesignHelper>();
  if (manager->Designing() && IsSelectionSingle(manager)) {
    TList editors;
    helper->GetEditors(&editors);
    for (Integer i = 0; i < editors.Count(); ++i)
      if (auto editor = ClassInstance<TzqBarControlEditor>(static_cast<TClass>(editors.Items(i))))
        editor->InitCustomizationPopup(ALinks);
  }
  // The last selected item comes before the customizing link; without either, no action is
  // offered.
  IzqBarSelectableItem* subject = FLastSelectedItem ? FLastSelectedItem : CustomizingItemLink();
  TzqBarCustomizationActions allowed = subject ? subject->AvailableActions() : TzqBarCustomizationActions{};
  if (manager->Designing()) {
    TList list;
    CollectSelectableDesignerSelection(manager, &list);
    // The sets are intersected, so an action survives only if each selected object offers it. If
    // one object offers reset and delete and another just delete, only delete remains.
    for (Integer i = 0; i < list.Count(); ++i)
      allowed = allowed * zqBar::AsSelectableItem(static_cast<TObject*>(list.Items(i)))->AvailableActions();
  }
  // The helper has its say on the combined set, after the selection has narrowed it.
  helper->FilterItemActions(allowed);
  // Every entry but "Delete" changes the customizing link: a popup opened without a link offers only that one.
  if (!CustomizingItemLink()) allowed = allowed * TzqBarCustomizationActions{caDelete};
  // The order of the enumeration is also the order of the entries in the popup, and the loop's
  // bounds must enclose each action that is to appear.
  for (Integer a = caReset; a <= caChangeRecentList; ++a)
    if (allowed.Contains(TzqBarCustomizationAction(a)))
      AddActionEntries(ALinks, TzqBarCustomizationAction(a), helper.get(), allowed);
}

TzqBarItemLink* TzqBarDesignControllerEx::AddActionEntry(TzqBarItemLinks* ALinks, TClass AClass, const String& ACaption,
                                                         TzqBarCustomizationAction AAction, Integer ASubIndex,
                                                         bool ABeginGroup) {
  // The handler is the same for these entries; CustomizeActionClick tells them apart by the tag
  // built here.
  TzqBarItemLink* link =
      AddInternalItem(ALinks, AClass, ACaption, TNotifyEvent([this](TObject* Sender) { CustomizeActionClick(Sender); }),
                      Integer(AAction) * ActionTagFactor + ASubIndex, ABeginGroup);
  if (TzqBarButton* button = ButtonOf(link)) button->SetButtonStyle(bsDefault);
  return link;
}

TzqBarItemLink* TzqBarDesignControllerEx::AddCheckEntry(TzqBarItemLinks* ALinks, const String& ACaption,
                                                        TzqBarCustomizationAction AAction, Integer ASubIndex,
                                                        bool ADown, bool ABeginGroup) {
  TzqBarItemLink* link = AddActionEntry(ALinks, TzqBarButton::StaticClass(), ACaption, AAction, ASubIndex, ABeginGroup);
  if (TzqBarButton* button = ButtonOf(link)) {
    button->SetButtonStyle(bsChecked);
    button->SetDown(ADown);
  }
  return link;
}

// A sub menu entry carries no click handler and tag 0, because only the entries inside it stand
// for actions.
TzqBarSubItem* TzqBarDesignControllerEx::AddSubMenu(TzqBarItemLinks* ALinks, const String& ACaption, bool ABeginGroup) {
  TzqBarItemLink* link =
      AddInternalItem(ALinks, TzqBarSubItem::StaticClass(), ACaption, TNotifyEvent(), 0, ABeginGroup);
  auto* sub = link ? dynamic_cast<TzqBarSubItem*>(link->Item()) : nullptr;
  if (sub) sub->SetIsInternal(true);
  return sub;
}

void TzqBarDesignControllerEx::AddActionEntries(TzqBarItemLinks* ALinks, TzqBarCustomizationAction AAction,
                                                TCustomzqBarControlDesignHelper* AHelper,
                                                TzqBarCustomizationActions AAllowed) {
  TzqBarManager* manager = FCustomizingBarManager;
  TzqBarItemLink* link = CustomizingItemLink();
  const bool designing = manager && manager->Designing();
  switch (AAction) {
    case caReset:
      AddActionEntry(ALinks, TzqBarButton::StaticClass(), ResText(zqSBAR_CP_RESET), AAction, 0, true);
      break;
    case caDelete: AddDeleteEntry(ALinks); break;
    case caDeleteItem: AddDeleteItemEntry(ALinks, link); break;
    case caDeleteLink:
      // A designed menu can also hold an entry that deletes the item, so the caption names the
      // link there. Otherwise the plain delete caption is used.
      AddActionEntry(ALinks, TzqBarButton::StaticClass(),
                     designing ? ResText(zqSBAR_CP_DELETELINK) : ResText(zqSBAR_CP_DELETE), AAction, 0, false);
      break;
    case caChangeCaption: AddCaptionEntry(ALinks, link, designing); break;
    case caChangeButtonPaintStyle: AddPaintStyleEntries(ALinks, link); break;
    case caChangePosition: AddPositionMenu(ALinks, link); break;
    case caChangeViewLevels: AddViewLevelsMenu(ALinks, AHelper); break;
    case caChangeButtonGroup: AddButtonGroupMenu(ALinks, link); break;
    case caChangeDistributed:
      AddCheckEntry(ALinks, ResText(zqSBAR_CP_DISTRIBUTED), AAction, 0, link && link->Distributed(), false);
      break;
    case caChangeBeginGroup: AddBeginGroupEntry(ALinks, link); break;
    case caChangeVisible:
      // If the begin-group entry is allowed too, it opens the group, so this entry starts one only
      // when that entry is absent.
      AddCheckEntry(ALinks, ResText(zqSBAR_CP_VISIBLE), AAction, 0, link && link->Visible(),
                    !AAllowed.Contains(caChangeBeginGroup));
      break;
    case caChangeRecentList:
      AddCheckEntry(ALinks, ResText(zqSBAR_CP_MOSTRECENTLYUSED), AAction, 0, link && link->MostRecentlyUsed(), false);
      break;
  }
}

void TzqBarDesignControllerEx::AddDeleteEntry(TzqBarItemLinks* ALinks) {
  TzqBarItemLink* entry =
      AddActionEntry(ALinks, TzqBarButton::StaticClass(), ResText(zqSBAR_CP_DELETE), caDelete, 0, true);
  if (!entry) return;
  entry->Item()->SetShortCut(TShortCut(VK_DELETE));
  // The state is worked out once, while the popup is being filled, from the designer's selection
  // at that moment.
  entry->Item()->SetEnabled(HasDeletableSelection());
}

void TzqBarDesignControllerEx::AddDeleteItemEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink) {
  TzqBarItemLink* entry =
      AddActionEntry(ALinks, TzqBarButton::StaticClass(), ResText(zqSBAR_CP_DELETEITEM), caDeleteItem, 0, false);
  if (!entry) return;
  entry->Item()->SetShortCut(TShortCut(scCtrl + VK_DELETE));
  // The test asks for a destructive deletion, the kind this entry starts in CustomizeActionClick.
  entry->Item()->SetEnabled(ALink && ALink->Item() && ALink->Item()->AllowsDeletion(true));
}

void TzqBarDesignControllerEx::AddCaptionEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink, bool ADesigning) {
  // The caption is typed into an edit, so this entry gets no click handler; its changes go through
  // CaptionEditChange.
  TzqBarItemLink* entry = AddInternalItem(ALinks, TzqBarEdit::StaticClass(),
                                          ADesigning ? ResText(zqSBAR_CP_CAPTION) : ResText(zqSBAR_CP_NAME),
                                          TNotifyEvent(), Integer(caChangeCaption) * ActionTagFactor, true);
  if (auto* edit = entry ? dynamic_cast<TzqBarEdit*>(entry->Item()) : nullptr) {
    // The text is set before the change handler is attached, so filling in the present caption
    // does not count as a change made by the user.
    edit->SetText(ALink ? ALink->Caption() : String());
    edit->SetOnChange([this](TObject* Sender) { CaptionEditChange(Sender); });
  }
}

void TzqBarDesignControllerEx::AddPaintStyleEntries(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink) {
  const TResStringRec* captions[] = {&zqSBAR_CP_DEFAULTSTYLE, &zqSBAR_CP_TEXTONLYALWAYS, &zqSBAR_CP_TEXTONLYINMENUS,
                                     &zqSBAR_CP_IMAGEANDTEXT};
  // For an item that is not a button the entries still appear, but disabled.
  const bool hasStyle = ALink && dynamic_cast<TzqBarButton*>(ALink->Item());
  // The index serves as caption index, as sub-index in the tag and as the ordinal of the paint
  // style, so the captions must stay in the order of TzqBarPaintStyle.
  for (Integer i = 0; i < 4; ++i) {
    TzqBarItemLink* entry =
        AddActionEntry(ALinks, TzqBarButton::StaticClass(), ResText(*captions[i]), caChangeButtonPaintStyle, i, i == 0);
    if (TzqBarButton* button = ButtonOf(entry)) {
      button->SetButtonStyle(bsChecked);
      button->SetGroupIndex(PaintStyleGroupIndex);
      button->SetDown(ALink && Integer(ALink->PaintStyle()) == i);
      button->SetEnabled(hasStyle);
    }
  }
}

void TzqBarDesignControllerEx::AddPositionMenu(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink) {
  TzqBarSubItem* sub = AddSubMenu(ALinks, ResText(zqSBAR_CP_POSITIONMENU), true);
  if (!sub) return;
  // The names are taken in the order of the enumeration, so an entry's index can be cast back to
  // the position in CustomizeActionClick.
  const std::vector<String> names = zqBar::EnumNamesToStringArray(&BarItemPositionInfo);
  for (Integer i = 0; i < Integer(names.size()); ++i)
    AddCheckEntry(sub->ItemLinks(), names[size_t(i)], caChangePosition, i, ALink && Integer(ALink->Position()) == i,
                  false);
}

// Sub-indexes 0 to 3 toggle one level, 4 sets all levels, and 5 to 8 choose a single level. The
// entries 0 to 4 exist only where the helper allows levels to change dynamically; elsewhere the
// menu holds just the single-level ones, as check entries.
void TzqBarDesignControllerEx::AddViewLevelsMenu(TzqBarItemLinks* ALinks, TCustomzqBarControlDesignHelper* AHelper) {
  const TzqBarCustomizationAction action = caChangeViewLevels;
  const bool dynamic = AHelper->CanDynamicallyChangeViewLevels();
  TzqBarSubItem* sub = AddSubMenu(ALinks, ResText(zqSBAR_CP_VIEWLEVELSMENU), !dynamic);
  if (!sub) return;
  // The loops below read names 0 to 3, so the enumeration has to supply at least four.
  const std::vector<String> names = zqBar::EnumNamesToStringArray(&BarItemViewLevelInfo);
  const String suffix = ResText(zqSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX);
  std::vector<TzqBarItemLink*> entries;
  if (dynamic) {
    for (Integer i = 0; i < 4; ++i)
      entries.push_back(AddCheckEntry(sub->ItemLinks(), names[size_t(i)], action, i, false, false));
    entries.push_back(AddActionEntry(sub->ItemLinks(), TzqBarButton::StaticClass(), ResText(zqSBAR_CP_ALLVIEWLEVELS),
                                     action, 4, true));
  }
  // The offset 5 keeps these entries apart from the toggles: i = 2 gives sub-index 7, and
  // CustomizeActionClick subtracts 5 to get level 2 again.
  for (Integer i = 0; i < 4; ++i) {
    TzqBarItemLink* entry =
        dynamic ? AddActionEntry(sub->ItemLinks(), TzqBarButton::StaticClass(), names[size_t(i)] + suffix, action,
                                 5 + i, i == 0)
                : AddCheckEntry(sub->ItemLinks(), names[size_t(i)] + suffix, action, 5 + i, false, i == 0);
    entries.push_back(entry);
  }
  // Levels are toggled one after another with the menu open.
  for (TzqBarItemLink* entry : entries)
    if (TzqBarButton* button = ButtonOf(entry)) button->SetCloseSubMenuOnClick(false);
  // The check entries were created unpressed; their real state is set here in one go, by the same
  // code that refreshes them after a click.
  UpdateViewLevelButtons(sub->ItemLinks());
}

// Sub-indexes 0 to 2 are the ordinals of the group positions for the link, while 3 and 4 join the
// selected links into a group or dissolve it.
void TzqBarDesignControllerEx::AddButtonGroupMenu(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink) {
  const TzqBarCustomizationAction action = caChangeButtonGroup;
  TzqBarSubItem* sub = AddSubMenu(ALinks, ResText(zqSBAR_CP_BUTTONGROUPMENU), false);
  if (!sub) return;
  const std::vector<String> names = zqBar::EnumNamesToStringArray(&BarButtonGroupPositionInfo);
  for (Integer i = 0; i < 3; ++i)
    AddCheckEntry(sub->ItemLinks(), names[size_t(i)], action, i, ALink && Integer(ALink->ButtonGroup()) == i, false);
  AddActionEntry(sub->ItemLinks(), TzqBarButton::StaticClass(), ResText(zqSBAR_CP_BUTTONGROUP), action, 3, true);
  AddActionEntry(sub->ItemLinks(), TzqBarButton::StaticClass(), ResText(zqSBAR_CP_BUTTONUNGROUP), action, 4, false);
}

void TzqBarDesignControllerEx::AddBeginGroupEntry(TzqBarItemLinks* ALinks, TzqBarItemLink* ALink) {
  TzqBarItemLink* entry =
      AddCheckEntry(ALinks, ResText(zqSBAR_CP_BEGINAGROUP), caChangeBeginGroup, 0, ALink && ALink->BeginGroup(), true);
  // The first link has nothing before it to be separated from, so the entry is enabled only from
  // index 1 on.
  if (entry) entry->Item()->SetEnabled(ALink && ALink->Index() > 0);
}

void TzqBarDesignControllerEx::UpdateViewLevelButtons(TzqBarItemLinks* ALinks) {
  TzqBarItemLink* link = CustomizingItemLink();
  if (!ALinks || !link) return;
  const TzqBarItemViewLevels levels = link->ViewLevels();
  for (Integer i = 0; i < ALinks->Count(); ++i) {
    TzqBarButton* button = ButtonOf(ALinks->Items(i));
    // Plain entries have no pressed state to show. In a dynamic menu this skips the entry for all
    // levels and the single-level ones, which are ordinary buttons there.
    if (!button || button->ButtonStyle() != bsChecked) continue;
    const Integer sub = button->Tag() % ActionTagFactor;
    // A toggle is down if its level is in the set, whatever else is in it. A single-level entry is
    // down only if the set consists of exactly that level, so with two levels set none of those is
    // down.
    if (sub <= 3)
      button->SetDown(levels.Contains(TzqBarItemViewLevel(sub)));
    else if (sub >= 5 && sub <= 8)
      button->SetDown(levels == TzqBarItemViewLevels{TzqBarItemViewLevel(sub - 5)});
  }
}

// Only the action is handed to the selected objects, without a value, so callers change the
// customizing link before they call this.
void TzqBarDesignControllerEx::ApplyActionToSelection(TzqBarCustomizationAction AAction) {
  TList list;
  CollectSelectableDesignerSelection(FCustomizingBarManager, &list);
  for (Integer i = 0; i < list.Count(); ++i)
    zqBar::AsSelectableItem(static_cast<TObject*>(list.Items(i)))->ApplyCustomizationAction(AAction);
}

void TzqBarDesignControllerEx::CustomizeActionClick(TObject* Sender) {
  auto* item = dynamic_cast<TzqBarItem*>(Sender);
  if (!item) return;
  // Reverses the packing done in AddActionEntry; the meaning of the sub-index depends on the
  // action.
  const auto action = TzqBarCustomizationAction(item->Tag() / ActionTagFactor);
  const Integer sub = item->Tag() % ActionTagFactor;
  TzqBarItemLink* link = CustomizingItemLink();
  switch (action) {
    // The deletions are handled before the link is tested, because the delete entry is also
    // offered in a popup opened without a link.
    case caDelete: DeleteSelectedObjects(false, false); return;
    case caDeleteItem: DeleteSelectedObjects(true, false); return;
    case caDeleteLink: DeleteCustomizingItemLink(); return;
    default: break;
  }
  if (!link) return;
  switch (action) {
    case caReset: link->SetUserDefine({}); break;
    case caChangeButtonPaintStyle: link->SetUserPaintStyle(TzqBarPaintStyle(sub)); break;
    case caChangePosition: link->SetPosition(TzqBarItemPosition(sub)); break;
    case caChangeViewLevels: {
      TzqBarItemViewLevels levels = link->ViewLevels();
      // Sub-indexes 0 to 3 flip one level and leave the others alone, 4 takes all levels, and 5 to
      // 8 replace the set: sub-index 6 leaves only level 1.
      if (sub <= 3) {
        if (levels.Contains(TzqBarItemViewLevel(sub)))
          levels.Exclude(TzqBarItemViewLevel(sub));
        else
          levels.Include(TzqBarItemViewLevel(sub));
      } else if (sub == 4) {
        levels = AllViewLevels();
      } else if (sub <= 8) {
        levels = TzqBarItemViewLevels{TzqBarItemViewLevel(sub - 5)};
      }
      link->SetViewLevels(levels);
      // The view level menu stays open after a click, so the entries beside the clicked one are
      // brought up to date at once.
      UpdateViewLevelButtons(LinksOfItem(item));
      break;
    }
    case caChangeButtonGroup: {
      if (sub <= 2) {
        link->SetButtonGroup(TzqBarButtonGroupPosition(sub));
        ApplyActionToSelection(action);
        return;
      }
      // Grouping works inside the customizing link's own collection; selected links of other bars
      // are not touched.
      TzqBarItemLinks* links = link->Owner();
      if (!links) return;
      links->BeginUpdate();
      auto unlock = ScopeExit([&] { links->EndUpdate(); });
      // The links are collected in the order of the collection, so the front of this list is the
      // first selected link on the bar.
      std::vector<TzqBarItemLink*> selected;
      for (Integer i = 0; i < links->Count(); ++i)
        if (links->Items(i)->IsDesignSelected()) selected.push_back(links->Items(i));
      // The selected links all become members first, and then the first one is made the start; the
      // other way round it would be turned back into a member. Links A, B and C end as start,
      // member, member. With no selected link the customizing link alone becomes a start.
      if (sub == 3) {
        for (TzqBarItemLink* l : selected) l->SetButtonGroup(bgpMember);
        (selected.empty() ? link : selected.front())->SetButtonGroup(bgpStart);
      } else if (sub == 4) {
        for (TzqBarItemLink* l : selected) l->SetButtonGroup(bgpNone);
      }
      // The loops above have already changed the selected links themselves, so the common step at
      // the end is left out.
      return;
    }
    case caChangeDistributed: link->SetDistributed(!link->Distributed()); break;
    case caChangeBeginGroup: link->SetBeginGroup(!link->BeginGroup()); break;
    case caChangeVisible: link->SetVisible(!link->Visible()); break;
    case caChangeRecentList: link->SetMostRecentlyUsed(!link->MostRecentlyUsed()); break;
    default: return;
  }
  // Reached after the customizing link has its new value; the rest of the designer's selection is
  // told now.
  ApplyActionToSelection(action);
}

void TzqBarDesignControllerEx::CaptionEditChange(TObject* Sender) {
  auto* edit = dynamic_cast<TzqBarEdit*>(Sender);
  TzqBarItemLink* link = CustomizingItemLink();
  if (!edit || !link) return;
  const String text = edit->Text();
  // An empty caption is not applied: the popup is hidden, the message appears and the link keeps
  // the caption it had.
  if (text.empty()) {
    if (FCustomizationPopup) FCustomizationPopup->Hide();
    zqBar::MessageBoxWithAppTitle(ResolveResourceString(&zqSBAR_COMMANDNAMECANNOTBEBLANK), MB_OK | MB_ICONERROR);
    return;
  }
  // In a designer the caption belongs to the item, which its links share, and the form counts as
  // modified. At run time only this link gets a caption of its own.
  if (FCustomizingBarManager && FCustomizingBarManager->Designing()) {
    if (link->Item()) link->Item()->SetCaption(text);
    ApplyActionToSelection(caChangeCaption);
    DesignerModified();
  } else {
    link->SetUserCaption(text);
  }
}

// ---- the toolbars popup ----

void TzqBarDesignControllerEx::ToolbarsPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TzqBarItem*>(Sender);
  TzqBarManager* manager = item ? item->BarManager() : nullptr;
  // The tag is an index into the manager's toolbars, and their number may have changed since the
  // menu was filled, so the range is checked on each click.
  if (!manager || item->Tag() < 0 || item->Tag() >= manager->Bars()->Count()) return;
  TzqBar* bar = manager->Bars()->Items(item->Tag());
  bar->SetVisible(!bar->Visible());
}

void TzqBarDesignControllerEx::InitToolBarPopup(TzqBarItemLinks* ALinks) {
  TzqBarManager* manager = ALinks ? ALinks->BarManager() : nullptr;
  if (!manager) return;
  // The old entries are cleared first, so the same collection can be filled again without doubling
  // them.
  ClearItemLinks(ALinks);
  TzqBars* bars = manager->Bars();
  for (Integer i = 0; i < bars->Count(); ++i) {
    TzqBar* bar = bars->Items(i);
    // Left out are toolbars that cannot be closed, hidden ones and those merged into another. The
    // tag stays the index among all toolbars: if toolbar 1 is left out, the entries carry tags 0
    // and 2.
    if (!bar->CanBeClosed() || bar->Hidden() || (bar->MergeData() && bar->MergeData()->MergedWith)) continue;
    // The entry names its toolbar by index: a tag holds no pointer.
    TzqBarItemLink* entry = AddInternalItem(ALinks, TzqBarButton::StaticClass(), bar->Caption(),
                                            TNotifyEvent([this](TObject* Sender) { ToolbarsPopupClick(Sender); }), i);
    if (TzqBarButton* button = ButtonOf(entry)) {
      button->SetButtonStyle(bsChecked);
      button->SetDown(bar->Visible());
    }
  }
  AddCustomizeItem(ALinks, TzqBarButton::StaticClass(), true);
}

void TzqBarDesignControllerEx::ShowToolbarsPopup(TzqBarManager* ABarManager, TzqBarPainter* APainter) {
  if (!ABarManager) return;
  ClearInternalItems();
  FCustomizingBarManager = ABarManager;
  auto* popup = new TzqBarToolbarsPopup(ABarManager);
  ABarManager->OwnedObjects()->Add(popup);
  popup->SetOwnPainter(APainter);
  InitToolBarPopup(popup->ItemLinks());
  // The manager's event comes after the filling, so a handler sees the finished list and can add
  // or remove entries. The test for an empty popup has to follow it.
  if (ABarManager->OnShowToolbarsPopup()) ABarManager->OnShowToolbarsPopup()(ABarManager, popup->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) {
    delete popup;
    return;
  }
  // Other open menus are closed only once it is certain that this popup has entries to show.
  ABarManager->HideAll();
  POINT cursor{};
  GetCursorPos(&cursor);
  popup->SetBounds(cursor.X, cursor.Y, popup->Width(), popup->Height());
  popup->Show();
}

// ---- the unit ----

namespace zqBarDesignController {

namespace {

TzqBarDesignController* NewFullDesignController() { return new TzqBarDesignControllerEx; }

void RegisterDesignController() {
  // The factory is installed before Controller is called, so that the shared controller can be one
  // of this class.
  zqBar::SetDesignControllerClass(&NewFullDesignController);
  TzqBarDesignControllerEx* controller = Controller();
  // If the shared controller is of another class, there are no registries to fill.
  if (!controller) return;
  for (TClass c : {TzqAddSubItemEditor::StaticClass(), TzqAddButtonEditor::StaticClass(),
                   TzqAddLargeButtonEditor::StaticClass(), TzqItemsEditorEx::StaticClass()})
    controller->RegisterBarControlEditor(c);
  controller->RegisterBarControlDesignHelper(TzqBarControl::StaticClass(), TzqBarControlDesignHelper::StaticClass());
  controller->RegisterBarControlDesignHelper(TzqBarSubMenuControl::StaticClass(),
                                             TzqBarSubMenuControlDesignHelper::StaticClass());
}

void UnregisterDesignController() {
  // The registrations are taken back in the reverse order. If the controller is already gone, its
  // registries went with it.
  if (TzqBarDesignControllerEx* controller = Controller()) {
    controller->UnregisterBarControlDesignHelper(TzqBarSubMenuControl::StaticClass(),
                                                 TzqBarSubMenuControlDesignHelper::StaticClass());
    controller->UnregisterBarControlDesignHelper(TzqBarControl::StaticClass(),
                                                 TzqBarControlDesignHelper::StaticClass());
    for (TClass c : {TzqItemsEditorEx::StaticClass(), TzqAddLargeButtonEditor::StaticClass(),
                     TzqAddButtonEditor::StaticClass(), TzqAddSubItemEditor::StaticClass()})
      controller->UnregisterBarControlEditor(c);
  }
  // The factory is withdrawn last, after the controller has given up its registrations.
  zqBar::SetDesignControllerClass(nullptr);
}

}  // namespace

TzqBarDesignControllerEx* Controller() {
  // Returns null once the bars unit is finalized, and also if the shared controller is of another
  // class, so callers have to test the result.
  return zqBar::IsFinalized() ? nullptr : dynamic_cast<TzqBarDesignControllerEx*>(zqBar::SharedDesignController());
}

void RegisterUnit() {
  // The bars unit is registered first, because this unit installs its controller there.
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarDesignController", &RegisterDesignController, &UnregisterDesignController);
}

}  // namespace zqBarDesignController
