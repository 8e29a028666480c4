/*
 * Supplies two things to the customize popup of a bar link: helpers that narrow the allowed
 * customization actions and list editor classes per kind of bar window, and editors that add an
 * entry creating a new item. An editor puts its entry into the popup's links, then prepares it
 * with a click handler and an enabled state. The handler keeps just the editor's class, so a click
 * makes a fresh editor, asks it which item class the entry's caption means, and has the controller
 * add and select the link. The shared controller is fetched anew in each step and may be nil, in
 * which case the step does nothing.
 */
#include "ui/barext/customize/zqBarDesignHelpers.h"

#include <memory>

#include "core/ScopeGuard.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TCustomzqBarControlDesignHelper, TObject)
QV_CLASS_IMPL(TzqBarControlDesignHelper, TCustomzqBarControlDesignHelper)
QV_CLASS_IMPL(TzqBarSubMenuControlDesignHelper, TCustomzqBarControlDesignHelper)
QV_CLASS_IMPL(TzqBarControlEditor, TObject)
QV_CLASS_IMPL(TzqAddSubItemEditor, TzqBarControlEditor)
QV_CLASS_IMPL(TzqAddButtonEditor, TzqAddSubItemEditor)
QV_CLASS_IMPL(TzqAddLargeButtonEditor, TzqAddSubItemEditor)
QV_CLASS_IMPL(TzqAddSeparatorEditor, TzqAddSubItemEditor)
QV_CLASS_IMPL(TzqItemsEditorEx, TzqBarControlEditor)

namespace zqBarDesignHelpersImpl {

// The editors' captions are the built-in texts: a translation does not change them.
String BuiltInText(const TResStringRec& ARec) { return ARec.Text; }

TzqBarManager* CustomizingManager() {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  return controller ? controller->CustomizingBarManager() : nullptr;
}

// False also when there is no controller or no manager is being customized, so entries prepared
// then come out disabled.
bool CanAddComponentsNow() {
  TzqBarManager* manager = CustomizingManager();
  return manager && manager->CanAddComponents();
}

}  // namespace zqBarDesignHelpersImpl

using namespace zqBarDesignHelpersImpl;

// ---- design helpers ----

void TCustomzqBarControlDesignHelper::FilterItemActions(TzqBarCustomizationActions& AActions) {
  // Set difference: with {caChangePosition, caChangeButtonPaintStyle} allowed and both forbidden,
  // nothing is left; actions outside the forbidden set pass through unchanged.
  AActions = AActions - GetForbiddenActions();
}

void TCustomzqBarControlDesignHelper::GetEditors(TList* AList) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  // The list receives class references, not editor instances, so whoever reads it must create the
  // editors. With no controller the loop ends at once and the list stays as it was.
  for (Integer i = 0; controller && i < controller->BarControlEditorCount(); ++i)
    AList->Add(const_cast<TClassInfo*>(controller->BarControlEditors(i)));
}

TzqBarCustomizationActions TCustomzqBarControlDesignHelper::GetForbiddenActions() {
  return {caChangeButtonPaintStyle, caChangePosition,    caChangeViewLevels,
          caChangeButtonGroup,      caChangeDistributed, caChangeRecentList};
}

TzqBarCustomizationActions TzqBarControlDesignHelper::GetForbiddenActions() {
  // Lifts one ban from the inherited set, leaving five of the six. An action added to the base set
  // becomes forbidden here too.
  return TCustomzqBarControlDesignHelper::GetForbiddenActions() - TzqBarCustomizationActions{caChangeButtonPaintStyle};
}

void TzqBarSubMenuControlDesignHelper::GetEditors(TList* AList) {
  TCustomzqBarControlDesignHelper::GetEditors(AList);
  // Appended after the registered editors, so the separator entry class comes last; registering it
  // with the controller as well would list it twice.
  AList->Add(const_cast<TClassInfo*>(TzqAddSeparatorEditor::StaticClass()));
}

TzqBarCustomizationActions TzqBarSubMenuControlDesignHelper::GetForbiddenActions() {
  return TCustomzqBarControlDesignHelper::GetForbiddenActions() - TzqBarCustomizationActions{caChangeRecentList};
}

// ---- editors ----

void TzqBarControlEditor::InitCustomizationPopup(TzqBarItemLinks* ALinks) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (!controller || !ALinks) return;
  // The entry is added with an empty click event; PrepareEntry is where it gets its behaviour.
  TzqBarItemLink* entry =
      controller->AddInternalItem(ALinks, EntryItemClass(), EntryCaption(), TNotifyEvent(), 0, false);
  if (entry) PrepareEntry(entry);
}

TNotifyEvent TzqBarControlEditor::EntryClickHandler(TClass AEditorClass) {
  // Captures the class by value rather than this editor, so the handler stays valid after the
  // editor that built the entry is gone.
  return TNotifyEvent([AEditorClass](TObject* Sender) { EntryClick(AEditorClass, Sender); });
}

void TzqBarControlEditor::EntryClick(TClass AEditorClass, TObject* Sender) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  auto* entry = dynamic_cast<TzqBarItem*>(Sender);
  if (!controller || !entry || !AEditorClass || !AEditorClass->Create) return;
  // This editor lives for the one click and is freed on return, so an editor cannot carry state
  // from building the popup to handling the click.
  std::unique_ptr<TObject> instance(AEditorClass->Create(nullptr));
  auto* editor = dynamic_cast<TzqBarControlEditor*>(instance.get());
  if (!editor) return;
  const String caption = entry->Caption();
  TzqBarItemLink* link = controller->AddItem(editor->ItemClassForCaption(caption));
  if (!link) return;
  editor->ItemAdded(link, caption);
  // The new link's control is selected as a plain click selects it: alone.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(link->Owner() ? link->Owner()->BarControl() : nullptr))
    if (TzqBarItemControl* control = link->Control()) bar->SelectItemControl(control);
  // Runs even when the link has no bar or control yet, so the new link still becomes the
  // selection.
  controller->SelectItem(link, soExclusive);
}

TClass TzqAddSubItemEditor::ItemClassForCaption(const String&) { return TzqBarSubItem::StaticClass(); }
String TzqAddSubItemEditor::EntryCaption() { return BuiltInText(zqSBAR_CP_ADDSUBITEM); }
TClass TzqAddSubItemEditor::EntryItemClass() { return TzqBarButton::StaticClass(); }

void TzqAddSubItemEditor::PrepareEntry(TzqBarItemLink* AEntry) {
  TzqBarItem* item = AEntry ? AEntry->Item() : nullptr;
  if (!item) return;
  // ClassType() is the run-time class, which lets the derived add editors share this method and
  // still create their own kind of item.
  item->SetOnClick(EntryClickHandler(ClassType()));
  item->SetEnabled(CanAddComponentsNow());
}

TClass TzqAddButtonEditor::ItemClassForCaption(const String&) { return TzqBarButton::StaticClass(); }
String TzqAddButtonEditor::EntryCaption() { return BuiltInText(zqSBAR_CP_ADDBUTTON); }

TClass TzqAddLargeButtonEditor::ItemClassForCaption(const String&) { return TzqBarLargeButton::StaticClass(); }
String TzqAddLargeButtonEditor::EntryCaption() { return BuiltInText(zqSBAR_CP_ADDLARGEBUTTON); }

TClass TzqAddSeparatorEditor::ItemClassForCaption(const String&) { return TzqBarSeparator::StaticClass(); }
String TzqAddSeparatorEditor::EntryCaption() { return BuiltInText(zqSBAR_CP_ADDSEPARATOR); }

TClass TzqItemsEditorEx::ItemClassForCaption(const String& ACaption) {
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  // Turns a caption back into a class by exact name; the first match wins and an unknown caption
  // gives nil. It searches the whole registry, not just the visible classes.
  for (Integer i = 0; registry && i < registry->Count(); ++i)
    if (String(registry->GetItemClass(i)->Name) == ACaption) return registry->GetItemClass(i);
  return nullptr;
}

String TzqItemsEditorEx::EntryCaption() { return BuiltInText(zqSBAR_CP_ADDZQITEM); }
TClass TzqItemsEditorEx::EntryItemClass() { return TzqBarSubItem::StaticClass(); }

void TzqItemsEditorEx::PrepareEntry(TzqBarItemLink* AEntry) {
  auto* sub = AEntry ? dynamic_cast<TzqBarSubItem*>(AEntry->Item()) : nullptr;
  if (!sub) return;
  const bool enabled = CanAddComponentsNow();
  sub->SetEnabled(enabled);
  sub->SetIsInternal(true);
  // A disabled submenu is left empty, since its entries could not add anything.
  if (!enabled) return;
  TzqBarItemLinks* links = sub->ItemLinks();
  links->BeginUpdate();
  // Pairs EndUpdate with BeginUpdate on every way out, including an exception while filling.
  auto unlock = ScopeExit([&] { links->EndUpdate(); });
  FillClassEntries(links);
}

void TzqItemsEditorEx::FillClassEntries(TzqBarItemLinks* ALinks) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  if (!controller || !registry) return;
  for (Integer i = 0; i < registry->VisibleItemCount(); ++i) {
    TClass cls = registry->GetVisibleItemClass(i);
    // The caption must be the bare class name because the click finds the class by it: an entry
    // for a class named TzqBarButton is resolved by looking up "TzqBarButton". Translating or
    // decorating it would break that lookup.
    controller->AddInternalItem(ALinks, TzqBarButton::StaticClass(), cls->Name, EntryClickHandler(ClassType()));
  }
}
