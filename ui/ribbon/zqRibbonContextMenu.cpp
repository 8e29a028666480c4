// The ribbon's context menu entries and what the ribbon keeps in the bar
// manager's layout: the quick access toolbar's position, the minimized state
// and the group buttons on the quick access toolbar.

#include <memory>

#include "core/IniFiles.h"
#include "core/NumConv.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace zqRibbonContextMenu {

// Fills the ribbon's context menus, carries out their entries, and saves and restores the ribbon's
// part of the bar layout. Each entry gets one of these tags when the menu is filled, and the click
// handler switches on it, so a new entry needs both places. The bar windows and the quick access
// toolbar narrow the set of entries and then share the ribbon's filling and click code. In the
// layout, writer and reader must agree on how toolbars and links are numbered, since a group
// button is found again only by its position and its toolbar's name.
enum { TagMoreCommands = 1, TagQATPosition = 2, TagQATAddRemove = 3, TagMinimize = 4 };

// The toolbar a bar control shows; a collapsed group's popup stands for the group's own toolbar.
TzqBar* ToolbarOfBarControl(TObject* ABarControl) {
  if (auto* popup = dynamic_cast<TzqRibbonCollapsedGroupPopupBarControl*>(ABarControl))
    if (TzqRibbonTabGroup* group = popup->Group()) return group->ToolBar();
  // Anything that is not a bar control, null included, gives null, which callers take as having no
  // toolbar to add.
  auto* control = dynamic_cast<TzqBarControl*>(ABarControl);
  return control ? control->Bar() : nullptr;
}

String ReplaceFirst(const String& AText, const String& AWhat, const String& AWith) {
  const size_t at = AText.find(AWhat);
  // A text without the placeholder is returned unchanged, so such a caption still shows, only
  // without the item's name.
  if (at == String::npos) return AText;
  String result = AText;
  result.replace(at, AWhat.size(), AWith);
  return result;
}

// The position among the toolbars the manager writes (merged ones are not written).
Integer StoredBarIndex(TzqBarManager* AManager, TzqBar* ABar) {
  Integer n = 0;
  for (Integer i = 0; i < AManager->Bars()->Count(); ++i) {
    TzqBar* bar = AManager->Bars()->Items(i);
    // Skipped toolbars take no number: with A, a merged one and B, B has index 1. A toolbar that
    // is itself merged, or not in the list, gives -1.
    if (bar->MergeData()->CreatedByMerging) continue;
    if (bar == ABar) return n;
    ++n;
  }
  return -1;
}

// "QAT" and the toolbar's name, numbered when a component or an item has that
// name already: toolbars made at run time have no name, and the layout stores
// only named items.
String GroupButtonName(TzqBarManager* AManager, TzqBarItem* AButton, TzqBar* AToolbar) {
  auto taken = [&](const String& AName) {
    TComponent* other = AButton->Owner() ? AButton->Owner()->FindComponent(AName) : nullptr;
    TzqBarItem* item = AManager->GetItemByName(AName);
    // The button's own name does not count as taken, so naming it again can give the same name.
    return (other && other != AButton) || (item && item != AButton);
  };
  const String base = u"QAT" + AToolbar->Name();
  String name = base;
  // For a toolbar named Clipboard the names tried are QATClipboard, QATClipboard1, QATClipboard2
  // and so on.
  for (Integer n = 1; taken(name); ++n) name = base + IntToStr(n);
  return name;
}

}  // namespace zqRibbonContextMenu

Integer TzqCustomRibbon::PopupMenuInternalItemCount() const {
  return FPopupInternalItems ? FPopupInternalItems->Count() : 0;
}

bool TzqCustomRibbon::QuickAccessToolbarContainsItemLink(TzqBarItemLink* ALink) {
  TzqBar* qat = FQuickAccessToolbar->Toolbar();
  if (qat == nullptr || ALink == nullptr) return false;
  TzqBarItemLinks* links = qat->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i) {
    TzqBarItemLink* link = links->Items(i);
    // A link also counts as present when its original link is on the toolbar; the removal in
    // PopupMenuItemClick relies on this and then deletes the original.
    if (link == ALink || link == ALink->OriginalItemLink()) return true;
  }
  return false;
}

void TzqCustomRibbon::PopulatePopupMenuItems(TzqBarItemLinks* ALinks, TzqRibbonPopupMenuItems AItems,
                                             const TNotifyEvent& AClick, TObject* ABarControl) {
  using namespace zqRibbonContextMenu;
  if (!FPopupInternalItems) FPopupInternalItems = std::make_unique<TComponentList>(true);
  // The list owns the buttons of the previous filling, so clearing it frees them. This comes
  // before the null checks, so old entries go even when nothing new is added.
  FPopupInternalItems->Clear();
  if (ALinks == nullptr || FBarManager == nullptr) return;
  // With rpmiItems in the set, the links already in the menu stay and the ribbon's entries follow
  // them; otherwise the menu starts empty.
  if (!AItems.Contains(rpmiItems)) ALinks->Clear();
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  auto add = [&](const String& ACaption, Integer ATag, bool ABeginGroup) {
    auto* button = static_cast<TzqBarButton*>(FBarManager->AddItem(TzqBarButton::StaticClass()));
    // Registered in the ribbon's own list, which is what lets the next filling free the button and
    // PopupMenuInternalItemCount count it.
    controller->AddInternalItem(button, FPopupInternalItems.get());
    button->SetCaption(ACaption);
    button->SetOnClick(AClick);
    button->SetTag(ATag);
    ALinks->Add(button)->SetBeginGroup(ABeginGroup);
    return button;
  };

  if (AItems.Contains(rpmiQATAddRemoveItem)) {
    TzqBarItemLink* link = controller->CustomizingItemLink();
    // A link already on the quick access toolbar gets the remove entry, which is always enabled;
    // the other branch builds the add entry and works out whether it applies.
    if (link && QuickAccessToolbarContainsItemLink(link)) {
      add(ResolveResourceString(&zqSBAR_REMOVEFROMQAT), TagQATAddRemove, false);
    } else {
      String caption = ResolveResourceString(&zqSBAR_ADDTOQAT);
      if (link && link->Item() && !link->Item()->GetAddMessageName().empty())
        caption =
            ReplaceFirst(ResolveResourceString(&zqSBAR_ADDTOQATITEMNAME), u"%s", link->Item()->GetAddMessageName());
      TzqBarButton* button = add(caption, TagQATAddRemove, false);
      // Keeps the bar the menu was opened on: when there is no link, the click handler turns it
      // back into the toolbar whose group button is to be added.
      button->SetData(ABarControl);
      bool enabled;
      if (link == nullptr) {
        TzqBar* toolbar = ToolbarOfBarControl(ABarControl);
        // Without a link the entry stands for the whole group, so it is disabled when there is no
        // toolbar to add or when that toolbar already has its group button.
        enabled = toolbar && !FQuickAccessToolbar->HasGroupButtonForToolbar(toolbar);
      } else {
        enabled = IsQuickAccessToolbarAvailable();
        TzqBarItemLinks* qat = FQuickAccessToolbar->Toolbar() ? FQuickAccessToolbar->Toolbar()->ItemLinks() : nullptr;
        // Items are compared, not links, because the same item reached through another link would
        // still be a duplicate on the toolbar.
        for (Integer i = 0; enabled && qat && i < qat->Count(); ++i)
          if (qat->Items(i)->Item() == link->Item()) enabled = false;
      }
      button->SetEnabled(enabled);
    }
  }
  // Only the first entry after existing ones starts a new group: if the menu already has links,
  // the more commands entry gets the separator and the position entry follows without one, or
  // takes it when there is no more commands entry.
  bool group = ALinks->Count() > 0;
  if (AItems.Contains(rpmiMoreCommands)) {
    add(ResolveResourceString(&zqSBAR_MORECOMMANDS), TagMoreCommands, group);
    group = false;
  }
  if (AItems.Contains(rpmiQATPosition))
    add(ResolveResourceString(FQuickAccessToolbar->Position() == qtpAboveRibbon ? &zqSBAR_SHOWBELOWRIBBON
                                                                                : &zqSBAR_SHOWABOVERIBBON),
        TagQATPosition, group);
  if (AItems.Contains(rpmiMinimizeRibbon)) {
    TzqBarButton* button = add(ResolveResourceString(&zqSBAR_MINIMIZERIBBON), TagMinimize, true);
    button->SetButtonStyle(bsChecked);
    // Checked means minimized, the opposite of ShowTabGroups. Without tabs the entry is shown but
    // disabled.
    button->SetDown(!ShowTabGroups());
    button->SetEnabled(FViewInfo && FViewInfo->TabsViewInfo()->Count() > 0);
  }
}

// An assigned handler replaces the built-in customizing instead of running before it.
void TzqCustomRibbon::DoMoreCommandsExecute() {
  if (FOnMoreCommandsExecute)
    FOnMoreCommandsExecute(this);
  else if (FBarManager)
    FBarManager->Customizing(true);
}

void TzqCustomRibbon::DoHelpButtonClick() {
  if (OnHelpButtonClick) OnHelpButtonClick(this);
}

void TzqCustomRibbon::PopupMenuItemClick(TObject* Sender) {
  using namespace zqRibbonContextMenu;
  auto* entry = dynamic_cast<TzqBarItem*>(Sender);
  if (entry == nullptr) return;
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  switch (entry->Tag()) {
    case TagMoreCommands: DoMoreCommandsExecute(); break;
    case TagQATPosition:
      // Toggles the position, matching the caption, which names the place the toolbar would move
      // to.
      FQuickAccessToolbar->SetPosition(FQuickAccessToolbar->Position() == qtpAboveRibbon ? qtpBelowRibbon
                                                                                         : qtpAboveRibbon);
      break;
    case TagQATAddRemove: {
      TzqBarItemLink* link = controller->CustomizingItemLink();
      TzqBar* qat = FQuickAccessToolbar->Toolbar();
      if (link && QuickAccessToolbarContainsItemLink(link)) {
        // The controller lets go of the link before it is deleted, so it is not left holding a
        // dangling pointer.
        controller->SetCustomizingItemLink(nullptr);
        // A group button exists only for its place on this toolbar, so the item itself is deleted;
        // for other items just the link goes, and the item stays available elsewhere.
        if (dynamic_cast<TzqRibbonQuickAccessGroupButton*>(link->Item()))
          delete link->Item();
        else if (link->OriginalItemLink())
          delete link->OriginalItemLink();
        else
          delete link;
      } else if (link && qat) {
        // Adds a second link to the same item; the link the menu was opened on stays where it is.
        if (link->Item()) qat->ItemLinks()->Add(link->Item());
      } else if (auto* button = dynamic_cast<TzqBarButton*>(entry)) {
        // No link means the menu was opened on a group rather than an item, so the bar kept in
        // Data decides which toolbar gets a button. A null toolbar is refused by the callee.
        AddQuickAccessGroupButton(ToolbarOfBarControl(button->Data()));
      }
      break;
    }
    case TagMinimize: SetShowTabGroups(!ShowTabGroups()); break;
    default: break;
  }
}

void TzqCustomRibbon::ShowCustomizePopup() {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  if (controller == nullptr || FBarManager == nullptr) return;
  // The popup is opened with neither a link nor a bar; its content comes from InitCustomizePopup
  // when the controller calls back.
  controller->ShowCustomCustomizePopup(FBarManager, FGroupsPainter.get(), nullptr, nullptr,
                                       [this](TzqBarItemLinks* ALinks) { InitCustomizePopup(ALinks); });
}

void TzqCustomRibbon::SetPopupMenuItems(TzqRibbonPopupMenuItems Value) {
  if (FPopupMenuItems == Value) return;
  FPopupMenuItems = Value;
  Changed();
}

TzqRibbonPopupMenuItems TzqCustomRibbon::GetValidPopupMenuItems() {
  TzqRibbonPopupMenuItems items = FPopupMenuItems;
  // Both entries act on the quick access toolbar, so they are dropped when it is not available,
  // whatever PopupMenuItems holds.
  if (!IsQuickAccessToolbarAvailable()) items -= TzqRibbonPopupMenuItems{rpmiQATPosition, rpmiQATAddRemoveItem};
  return items;
}

void TzqCustomRibbon::InitCustomizePopup(TzqBarItemLinks* ALinks) {
  // There is no item or bar behind this popup, so the add or remove entry is taken out. Taking out
  // rpmiItems makes the filling clear the menu first.
  const TzqRibbonPopupMenuItems items =
      GetValidPopupMenuItems() - TzqRibbonPopupMenuItems{rpmiItems, rpmiQATAddRemoveItem};
  PopulatePopupMenuItems(ALinks, items, TNotifyEvent(this, &TzqCustomRibbon::PopupMenuItemClick));
}

TzqRibbonQuickAccessGroupButton* TzqCustomRibbon::AddQuickAccessGroupButton(TzqBar* AToolbar) {
  TzqBar* qat = FQuickAccessToolbar->Toolbar();
  if (AToolbar == nullptr || qat == nullptr || FBarManager == nullptr) return nullptr;
  auto* button = static_cast<TzqRibbonQuickAccessGroupButton*>(
      FBarManager->AddItem(TzqRibbonQuickAccessGroupButton::StaticClass()));
  TzqBarItemLink* link = qat->ItemLinks()->Add(button);
  // The button is already linked to the toolbar when it is asked. On refusal the link is deleted
  // before the button it shows, and null tells the caller that nothing was added.
  if (!button->IsToolbarAcceptable(AToolbar)) {
    delete link;
    delete button;
    return nullptr;
  }
  button->SetToolbar(AToolbar);
  // Named last, since the name is built from the toolbar's. Links to unnamed items are skipped by
  // the layout writer, so without a name the button would not be restored.
  button->SetName(zqRibbonContextMenu::GroupButtonName(FBarManager, button, AToolbar));
  return button;
}

String TzqCustomRibbon::GetLayoutSection() {
  String section = Name();
  // Owners are put in front, outermost first: Ribbon1 on Form1 gives Form1_Ribbon1. The walk stops
  // at the first owner without a name.
  for (TComponent* owner = Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    section = owner->Name() + u"_" + section;
  return section;
}

void TzqCustomRibbon::BarManagerWriteIniFile(TObject*, const void* AArgs) {
  const auto* data = static_cast<const TzqBarIniFileEventData*>(AArgs);
  if (data == nullptr || data->IniFile == nullptr) return;
  const String section = data->BaseSection + GetLayoutSection();
  data->IniFile->WriteInteger(section, u"QuickAccessToolbarPosition", Integer(FQuickAccessToolbar->Position()));
  data->IniFile->WriteBool(section, u"ShowTabGroups", ShowTabGroups());
  TzqBar* qat = FQuickAccessToolbar->Toolbar();
  if (qat == nullptr || FBarManager == nullptr) return;
  const Integer index = zqRibbonContextMenu::StoredBarIndex(FBarManager, qat);
  // The ribbon's own settings are already written at this point; only the group buttons need the
  // toolbar's index among the stored ones.
  if (index < 0) return;
  const String barSection = zqBar::BarSectionName(data->BaseSection, index);
  // Counted as the manager counts the links it writes, so each key lands in its link's section.
  Integer written = 0;
  TzqBarItemLinks* links = qat->ItemLinks();
  for (Integer j = 0; j < links->Count(); ++j) {
    TzqBarItemLink* link = links->Items(j);
    if (!link->Item() || link->Item()->Name().empty() || link->CreatedFromMergingWith()) continue;
    // Advanced for every stored link, not just for group buttons: with a named item, an unnamed
    // one and a group button, the group button is written at 1.
    const Integer at = written++;
    auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(link->Item());
    // A button whose toolbar has gone writes nothing: the reader adds nothing for it.
    if (button == nullptr || button->Toolbar() == nullptr) continue;
    data->IniFile->WriteString(zqBar::LinkSectionName(barSection, data->StoringKind, at), u"ToolbarName",
                               button->Toolbar()->Name());
  }
}

void TzqCustomRibbon::BarManagerReadIniFile(TObject*, const void* AArgs) {
  const auto* data = static_cast<const TzqBarIniFileEventData*>(AArgs);
  if (data == nullptr || data->IniFile == nullptr) return;
  const String section = data->BaseSection + GetLayoutSection();
  // Without the section the ribbon keeps its present state. If only a key is missing, the defaults
  // apply: above the ribbon, with tab groups shown.
  if (data->IniFile->SectionExists(section)) {
    const Integer position = data->IniFile->ReadInteger(section, u"QuickAccessToolbarPosition", 0);
    // Any number other than 1 is read as above the ribbon, so an unexpected value still gives a
    // valid position.
    FQuickAccessToolbar->SetPosition(position == 1 ? qtpBelowRibbon : qtpAboveRibbon);
    SetShowTabGroups(data->IniFile->ReadBool(section, u"ShowTabGroups", true));
  }
  TzqBar* qat = FQuickAccessToolbar->Toolbar();
  if (qat == nullptr || FBarManager == nullptr) return;
  const Integer index = zqRibbonContextMenu::StoredBarIndex(FBarManager, qat);
  if (index < 0) return;
  const String barSection = zqBar::BarSectionName(data->BaseSection, index);
  // A missing count reads as 0, so no group buttons are added.
  const Integer count = data->IniFile->ReadInteger(barSection, u"ItemLinkCount", 0);
  for (Integer j = 0; j < count; ++j) {
    const String name =
        data->IniFile->ReadString(zqBar::LinkSectionName(barSection, data->StoringKind, j), u"ToolbarName", String());
    // Only group buttons have this key, so ordinary links are passed over here.
    if (name.empty()) continue;
    TzqBar* toolbar = FBarManager->BarByComponentName(name);
    // A toolbar that no longer exists, or that is not accepted, is skipped and reading goes on
    // with the next link.
    if (toolbar == nullptr || AddQuickAccessGroupButton(toolbar) == nullptr) continue;
    TzqBarItemLinks* links = qat->ItemLinks();
    // The new button was appended last and is moved back to its stored place: with a count of 4, j
    // = 1 and four links now present, it goes from 3 to 1. Ascending j means earlier places are
    // already settled. The last stored link stays at the end.
    if (j != count - 1 && j < links->Count() - 1) links->Move(links->Count() - 1, j);
  }
}

void TzqRibbonQuickAccessToolbar::AddContextMenuItems(TzqBarItemLinks* ALinks) {
  TzqRibbonPopupMenuItems items = GetValidPopupMenuItems();
  // Keeps the links the menu already holds, which the filling would otherwise clear.
  items += rpmiItems;
  FRibbon->PopulatePopupMenuItems(ALinks, items, TNotifyEvent(FRibbon, &TzqCustomRibbon::PopupMenuItemClick));
}

// ---- the context menu of the ribbon's bar windows ---------------------------------------------------

void TzqRibbonCustomBarControl::PopupMenuItemClick(TObject* Sender) {
  if (TzqCustomRibbon* ribbon = GetRibbon()) ribbon->PopupMenuItemClick(Sender);
}

TzqRibbonPopupMenuItems TzqRibbonCustomBarControl::GetPopupMenuItems() {
  TzqCustomRibbon* ribbon = GetRibbon();
  // Leaving out rpmiItems makes the filling start from an empty menu; without a ribbon the set is
  // empty.
  return ribbon ? ribbon->GetValidPopupMenuItems() - rpmiItems : TzqRibbonPopupMenuItems{};
}

void TzqRibbonCustomBarControl::InitCustomizePopup(TzqBarItemLinks* ALinks) {
  TzqCustomRibbon* ribbon = GetRibbon();
  if (ribbon == nullptr) return;
  // The entries outlive neither the menu nor the next filling, but the bar may go first.
  std::shared_ptr<TcxObjectLink> self(CreateObjectLink(this), DestroyObjectLink);
  // The handler holds a link to the bar instead of the bar itself, and the shared pointer keeps
  // that link alive as long as a copy of the handler exists. A null Ref means the bar is gone and
  // the click is dropped.
  ribbon->PopulatePopupMenuItems(ALinks, GetPopupMenuItems(), TNotifyEvent([self](TObject* Sender) {
                                   auto* bar = static_cast<TzqRibbonCustomBarControl*>(self->Ref);
                                   if (bar == nullptr) return;
                                   bar->PopupMenuItemClick(Sender);
                                   // Tested again because the click itself may have destroyed the
                                   // bar, for example by changing what the ribbon shows.
                                   if (self->Ref) bar->HideAll();
                                 }),
                                 this);
}

TzqBarItemControl* TzqRibbonCustomBarControl::ItemControlUnderMouse() {
  // Without a window there are no client coordinates to convert the cursor to, so no item is
  // reported.
  if (!HandleAllocated()) return nullptr;
  POINT cursor{};
  GetCursorPos(&cursor);
  return ItemAtPos(ScreenToClient(TPoint{cursor.X, cursor.Y}));
}

void TzqRibbonCustomBarControl::ShowRibbonContextMenu(TzqBarItemLink* ALink) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  TzqCustomRibbon* ribbon = GetRibbon();
  if (controller == nullptr || ribbon == nullptr || BarManager() == nullptr) return;
  // ALink may be null, when the menu was opened on the bar and not on an item; the add entry then
  // stands for the bar's whole toolbar.
  controller->ShowCustomCustomizePopup(BarManager(), ribbon->GroupsPainter(), ALink, this,
                                       [this](TzqBarItemLinks* ALinks) { InitCustomizePopup(ALinks); });
}

void TzqRibbonCustomBarControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  if (manager == nullptr) return;
  // While the manager is customizing, the general bar popup is used instead of the ribbon's menu.
  if (manager->IsCustomizing()) {
    TzqBarPopupControl::ShowCustomizePopup();
    return;
  }
  TzqBarItemControl* control = ItemControlUnderMouse();
  // Away from the items, only the caption area opens the menu; a click elsewhere in the group does
  // nothing.
  if (control == nullptr && !IsMouseOverCaptionArea()) return;
  ShowRibbonContextMenu(control ? control->ItemLink() : nullptr);
}

TzqRibbonPopupMenuItems TzqRibbonQuickAccessBarControl::GetPopupMenuItems() {
  TzqRibbonPopupMenuItems items = TzqRibbonCustomBarControl::GetPopupMenuItems();
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  // Away from an item there is nothing to add or remove here: this bar is the quick access toolbar
  // itself, not a group that could be put on it.
  if (controller == nullptr || controller->CustomizingItemLink() == nullptr) items -= rpmiQATAddRemoveItem;
  return items;
}

void TzqRibbonQuickAccessBarControl::ShowCustomizePopup() {
  TzqBarManager* manager = BarManager();
  if (manager == nullptr || manager->IsCustomizing()) {
    TzqRibbonCustomBarControl::ShowCustomizePopup();
    return;
  }
  TzqBarItemControl* control = ItemControlUnderMouse();
  // Unlike the inherited version, this opens the menu on an empty part of the bar too, passing a
  // null link.
  ShowRibbonContextMenu(control ? control->ItemLink() : nullptr);
}
