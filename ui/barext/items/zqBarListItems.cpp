/*
 * Supplies three kinds of bar item: a submenu of toolbars filled just before it opens, a
 * most-recent-first list with a length limit, and a submenu whose entries unfold inside the menu
 * that holds it. For the last kind, a control's activation, arrow key or double click ends in
 * SetExpanded, which sets the state, makes the menus showing the item lay themselves out again and
 * raises the events around that. The content methods then consult FExpanded and FExpandedChanging
 * to decide whether to supply or release entries. Event handlers and repaints may destroy the
 * item, so code that continues after them checks a weak reference first.
 */
#include "ui/barext/items/zqBarListItems.h"

#include <algorithm>
#include <vector>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxGraphics.h"

namespace zqBarListItems {

// MRU captions are cut to this width, keeping both ends of a path.
constexpr Integer MRUCaptionWidth = 300;

const TPropInfo MRUListProps[] = {
    QV_PROP_INT(TzqBarMRUListItem, MaxItemCount, 5),
    QV_PROP_BOOL(TzqBarMRUListItem, RemoveItemOnClick, false),
};

const TPropInfo InPlaceSubItemProps[] = {
    QV_PROP_BOOL(TzqBarInPlaceSubItem, Expanded, false),
    // Always written, whatever its value.
    QV_PROP_ORD_(TzqBarInPlaceSubItem, KeepBeginGroupWhileExpanded, tkEnumeration, &BooleanEnumInfo, false, 0),
    QV_PROP_EVENT(TzqBarInPlaceSubItem, OnAfterExpand),
    QV_PROP_EVENT(TzqBarInPlaceSubItem, OnBeforeCollapse),
};

// A weak reference for the length of a scope.
class TListItemAlive {
 public:
  // The link's Ref turns null once the object is destroyed, so the guard itself can be tested
  // after the object has gone. Create it before the call that might free the object.
  explicit TListItemAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TListItemAlive() { DestroyObjectLink(FLink); }
  TListItemAlive(const TListItemAlive&) = delete;
  TListItemAlive& operator=(const TListItemAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Returns a copy of the list, so links added or removed by a handler during a loop don't shift the
// loop's position.
std::vector<TzqBarItemLink*> LinksOf(TzqBarItem* AItem) {
  std::vector<TzqBarItemLink*> links;
  for (Integer i = 0; i < AItem->LinkCount(); ++i) links.push_back(AItem->GetLinks(i));
  return links;
}

}  // namespace zqBarListItems

QV_CLASS_IMPL(TzqBarToolbarsListItem, TCustomzqBarSubItem)
QV_CLASS_IMPL(TzqBarToolbarsListItemControl, TzqBarSubItemControl)
QV_CLASS_IMPL_PUBLISHED(TzqBarMRUListItem, TzqBarListItem, zqBarListItems::MRUListProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarInPlaceSubItem, TzqBarContainerItem, zqBarListItems::InPlaceSubItemProps)
QV_CLASS_IMPL(TzqBarInPlaceSubItemControl, TzqBarContainerItemControl)
QV_CLASS_IMPL(TzqBarInPlaceSubItemControlAccessibilityHelper, TzqBarSubItemControlAccessibilityHelper)

// ---- TzqBarToolbarsListItemControl --------------------------------------------------------------

void TzqBarToolbarsListItemControl::CreateSubMenuControl() {
  TCustomzqBarSubItem* item = SubItem();
  TzqBarManager* manager = GetBarManager();
  if (!item || !item->ItemLinks() || !manager || manager->IsCustomizing()) return;
  // A bar control already shows these links, so a second menu is not created for them.
  if (item->ItemLinks()->BarControl()) return;
  // One check entry per toolbar the user may close, and the customize entry.
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->InitToolBarPopup(item->ItemLinks());
  // The links are filled before the menu receives them, so it starts with the current toolbars.
  auto* menu = new TzqBarSubMenuControl(manager);
  menu->SetItemLinks(item->ItemLinks());
  menu->SetParentBar(FParent);
}

// ---- TzqBarMRUListItem --------------------------------------------------------------------------

void TzqBarMRUListItem::Trim() {
  // Zero means no limit. Otherwise entries go from the end, where the least recently added ones
  // are: with a limit of 5 and 7 entries, index 6 is deleted, then index 5.
  if (FMaxItemCount <= 0) return;
  TStringList* items = Items();
  if (items->Count() <= FMaxItemCount) return;
  items->BeginUpdate();
  // EndUpdate runs on leaving the scope, even through an exception, so the list is not left
  // locked.
  auto done = ScopeExit([&] { items->EndUpdate(); });
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

// Negative values become 0, which is unlimited. Lowering the limit shortens the list at once.
void TzqBarMRUListItem::SetMaxItemCount(Integer Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  Trim();
}

// Looks for an entry with the same text, ignoring case, and failing that for one with the same
// object. A match moves to the front and keeps its stored text and object; S and AObject are not
// written into it. With A, B, C and a limit of 3, adding "c" gives C, A, B, while adding "D" gives
// D, A, B.
void TzqBarMRUListItem::AddItem(const String& S, TObject* AObject) {
  TStringList* items = Items();
  Integer i = -1;
  for (Integer k = 0; k < items->Count() && i < 0; ++k)
    if (AnsiCompareText(items->Strings(k), S) == 0) i = k;
  if (i < 0 && AObject) i = items->IndexOfObject(AObject);
  if (i < 0) {
    items->InsertObject(0, S, AObject);
    Trim();
  } else if (i > 0) {
    items->Move(i, 0);
  }
}

void TzqBarMRUListItem::RemoveItem(const String& S, TObject* AObject) {
  TStringList* items = Items();
  Integer i = -1;
  // An empty S skips the text search, so the object alone decides which entry goes.
  if (!S.empty())
    for (Integer k = 0; k < items->Count() && i < 0; ++k)
      if (AnsiCompareText(items->Strings(k), S) == 0) i = k;
  // Entries without an object are never taken for a nil object.
  if (i < 0 && AObject) i = items->IndexOfObject(AObject);
  if (i >= 0) items->Delete(i);
}

void TzqBarMRUListItem::DirectClick() {
  zqBarListItems::TListItemAlive alive(this);
  TzqBarListItem::DirectClick();
  // The inherited click may run handlers that free this item, hence the check before any member is
  // read. A click that came with a current item link leaves the list alone.
  if (!alive || CurItemLink() || !FRemoveItemOnClick) return;
  TzqBarManager* manager = BarManager();
  if (manager && manager->IsCustomizing()) return;
  if (ItemIndex() >= 0 && ItemIndex() < Items()->Count()) RemoveItem(Items()->Strings(ItemIndex()), nullptr);
  // After the deletion the old index would name the following entry, so the selection is cleared.
  SetItemIndex(-1);
}

// Shortens the returned caption only; the list keeps the full text, which AddItem and RemoveItem
// compare.
String TzqBarMRUListItem::FormatEntryText(const String& AText) {
  const String text = TzqBarListItem::FormatEntryText(AText);
  TFont font;
  String result;
  cxGraphics::ShortenTextWithEllipsis(nullptr, &font, text, result, 1, zqBarListItems::MRUCaptionWidth);
  return result;
}

// ---- TzqBarInPlaceSubItem -----------------------------------------------------------------------

void TzqBarInPlaceSubItem::SetExpanded(bool Value) {
  // The order matters. DoBeforeCollapse runs while the entries still stand in the menu, and
  // DoAfterExpand runs once the new layout has them, because KeepBeginGroup counts positions in
  // the expanded menu. While loading, the repaint is skipped but the events still run.
  if (Value == FExpanded) return;
  zqBarListItems::TListItemAlive alive(this);
  if (!Value)
    for (TzqBarItemLink* link : zqBarListItems::LinksOf(this)) {
      DoBeforeCollapse(link);
      if (!alive) return;
    }
  FExpanded = Value;
  if (!IsLoading()) {
    // Tells ReleaseContent that the repaint belongs to a change of state. It is reset before
    // DoAfterExpand runs, and only if the item still exists.
    FExpandedChanging = true;
    auto done = ScopeExit([&] {
      if (alive) FExpandedChanging = false;
    });
    // Each menu showing the item lays itself out again, once.
    std::vector<TzqBarSubMenuControl*> menus;
    // Two links to the item can sit in one menu, so menus already collected are passed over.
    for (TzqBarItemLink* link : zqBarListItems::LinksOf(this))
      if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(link->BarControl()))
        if (std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
    for (TzqBarSubMenuControl* menu : menus) {
      zqBarListItems::TListItemAlive menuAlive(menu);
      menu->RepaintBar();
      if (!alive) return;
    }
  }
  if (Value)
    for (TzqBarItemLink* link : zqBarListItems::LinksOf(this)) {
      DoAfterExpand(link);
      if (!alive) return;
    }
}

void TzqBarInPlaceSubItem::DoAfterExpand(TzqBarItemLink* ALink) {
  // The handler runs first and may free the item; the separator is touched only if it survived.
  zqBarListItems::TListItemAlive alive(this);
  if (FOnAfterExpand) FOnAfterExpand(this, ALink);
  if (alive) KeepBeginGroup(ALink, true);
}

void TzqBarInPlaceSubItem::DoBeforeCollapse(TzqBarItemLink* ALink) {
  zqBarListItems::TListItemAlive alive(this);
  if (FOnBeforeCollapse) FOnBeforeCollapse(this, ALink);
  if (alive) KeepBeginGroup(ALink, false);
}

// Sets or clears the separator in front of the entry that follows the unfolded ones, so that they
// stand apart from the rest of the menu. Links that belong to a toolbar are left alone.
void TzqBarInPlaceSubItem::KeepBeginGroup(TzqBarItemLink* ALink, bool AValue) {
  if (!FKeepBeginGroupWhileExpanded || !ALink) return;
  TzqBarItemLinks* links = ALink->Owner();
  if (!links || dynamic_cast<TzqBarControl*>(links->BarControl()) || dynamic_cast<TzqBar*>(links->Owner())) return;
  const Integer own = links->CanVisibleIndexOf(ALink);
  if (own < 0) return;
  TzqBarManager* manager = BarManager();
  const bool designing = manager && manager->Designing();
  // With the item at position 2 and 3 visible entries of its own, those occupy 3 to 5 and the
  // following entry is 2 + 3 + 1 = 6. When designing, the entry directly after the item, 3, is
  // used.
  const Integer next = designing ? own + 1 : own + FItemLinks->CanVisibleItemCount() + 1;
  // Nothing follows the item's entries, so there is nothing to separate.
  if (next >= links->CanVisibleItemCount()) return;
  TzqBarItemLink* after = links->CanVisibleItems(next);
  if (after->BeginGroup() == AValue) return;
  after->SetBeginGroup(AValue);
  // The separator changes the menu's height: it lays itself out again.
  if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(links->BarControl())) menu->RepaintBar();
}

// A collapsed item neither requests content nor, in PopulateLinks, adds any to the menu.
void TzqBarInPlaceSubItem::RequestContent() {
  if (FExpanded) TzqBarContainerItem::RequestContent();
}

void TzqBarInPlaceSubItem::PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) {
  if (FExpanded) TzqBarContainerItem::PopulateLinks(ALinks, ALinkData, AIndex);
}

// SetExpanded flips FExpanded before it repaints, so collapsed and changing means a collapse in
// progress, and expanded and not changing means the entries go for another reason. Expanded and
// changing is an expansion, which has nothing to release yet.
void TzqBarInPlaceSubItem::ReleaseContent(TzqBarContainerLinkData* ALinkData) {
  // Released when the item collapses (or its menu goes), not when it expands.
  if ((FExpanded && !FExpandedChanging) || (!FExpanded && FExpandedChanging))
    TzqBarContainerItem::ReleaseContent(ALinkData);
}

// ---- TzqBarInPlaceSubItemControl ----------------------------------------------------------------

TzqBarAccessibilityHelper* TzqBarInPlaceSubItemControl::NewAccessibilityHelper() {
  return new TzqBarInPlaceSubItemControlAccessibilityHelper(this);
}

// FillDrawParams, PaintControl and WidthInParent cast DrawParams() statically to this type, so the
// factory must go on creating it or a descendant.
TzqBarItemControlDrawParamsFactory TzqBarInPlaceSubItemControl::GetDrawParamsClass() {
  return
      [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarInPlaceSubItemControlDrawParams(c); };
}

void TzqBarInPlaceSubItemControl::FillDrawParams(bool AFull) {
  TzqBarContainerItemControl::FillDrawParams(AFull);
  if (!AFull) return;
  auto* p = static_cast<TzqBarInPlaceSubItemControlDrawParams*>(DrawParams());
  TzqBarInPlaceSubItem* item = Item();
  p->IsExpanded = item && item->Expanded();
  if (p->PaintType == ptMenu)
    if (TzqBarPainter* painter = GetPainter()) p->ArrowSize.cx = painter->InPlaceSubItemGetArrowWidth(p);
}

void TzqBarInPlaceSubItemControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  TzqBarPainter* painter = GetPainter();
  if (painter && InMenu()) {
    // Refreshed before drawing, so the painter sees the current expanded state and arrow width.
    FillDrawParams(true);
    painter->InPlaceSubItemControlDrawInMenu(static_cast<TzqBarInPlaceSubItemControlDrawParams*>(DrawParams()), R);
  } else {
    TzqBarContainerItemControl::PaintControl(R, APaintType);
  }
}

Integer TzqBarInPlaceSubItemControl::HeightInParent() {
  return TzqBarContainerItemControl::HeightInParent() + (InMenu() ? 1 : 0);
}

Integer TzqBarInPlaceSubItemControl::WidthInParent() {
  TzqBarPainter* painter = GetPainter();
  if (!InMenu() || !painter) return TzqBarContainerItemControl::WidthInParent();
  // Must precede the sum, since it sets ArrowSize.cx. An indent of 24, a caption of 80 and an
  // arrow of 12 would give 116.
  FillDrawParams(true);
  return painter->InPlaceSubItemGetTextIndent() + CalcCaptionWidth() +
         static_cast<TzqBarInPlaceSubItemControlDrawParams*>(DrawParams())->ArrowSize.cx;
}

void TzqBarInPlaceSubItemControl::DoActivate(bool AByMouse, bool AExtra) {
  zqBarListItems::TListItemAlive alive(this);
  TzqBarContainerItemControl::DoActivate(AByMouse, AExtra);
  if (!alive || !InMenu()) return;
  TzqBarInPlaceSubItem* item = Item();
  if (!item) return;
  // The menu lays itself out anew, this control with it: what is needed
  // afterwards is kept here.
  TCustomzqBarControl* menu = FParent;
  TzqBarItemLinks* links = menu->ItemLinks();
  TzqBarItemLink* source = FItemLink ? FItemLink->RealItemLink() : nullptr;
  // Stays -1 unless this control is selected, so the selection is restored only where it was
  // before.
  const Integer index = GetIsSelected() && links ? links->CanVisibleIndexOf(FItemLink) : -1;
  zqBarListItems::TListItemAlive itemAlive(item), menuAlive(menu);
  // The click comes before the toggle, and its handler may free the item. Expanded() is read
  // afterwards, so a state changed by the handler is the one that gets inverted.
  item->DirectClick();
  if (!itemAlive) return;
  item->SetExpanded(!item->Expanded());
  if (!menuAlive || index < 0 || !links || index >= links->CanVisibleItemCount()) return;
  // The item's own entries come after it, so its index normally survives the new layout. Comparing
  // the real link confirms that the same entry is still there before its new control is selected.
  TzqBarItemLink* link = links->CanVisibleItems(index);
  if (link && link->RealItemLink() == source && link->Control()) menu->SelectItemControlByKey(link->Control());
}

// In a menu, Left is claimed only to collapse and Right only to expand. A Left on a collapsed item
// is refused here, and a missing item counts as collapsed.
bool TzqBarInPlaceSubItemControl::WantsKey(Word AKey) {
  if (!InMenu()) return TzqBarContainerItemControl::WantsKey(AKey);
  TzqBarInPlaceSubItem* item = Item();
  const bool expanded = item && item->Expanded();
  return (AKey == VK_LEFT && expanded) || (AKey == VK_RIGHT && !expanded);
}

void TzqBarInPlaceSubItemControl::DoKeyDown(Word& AKey, TShiftState AShift) {
  if (InMenu() && (AKey == VK_LEFT || AKey == VK_RIGHT) && WantsKey(AKey)) {
    // The key is cleared first to mark it as handled; DoActivate may destroy this control, so
    // nothing is done after it.
    AKey = 0;
    DoActivate(false);
    return;
  }
  TzqBarContainerItemControl::DoKeyDown(AKey, AShift);
}

bool TzqBarInPlaceSubItemControl::HandlesDoubleClicks() {
  return InMenu() || TzqBarContainerItemControl::HandlesDoubleClicks();
}

void TzqBarInPlaceSubItemControl::DoDblClick() {
  // In a menu a double click activates the item like a further click, unless the control is
  // disabled.
  if (InMenu() && GetEnabled()) DoActivate(true);
}

// ---- TzqBarInPlaceSubItemControlAccessibilityHelper ---------------------------------------------

bool TzqBarInPlaceSubItemControlAccessibilityHelper::DropDownByKeyTip() {
  auto* control = dynamic_cast<TzqBarInPlaceSubItemControl*>(ItemControl());
  // In a menu the entries unfold in place, so the key tip activates the control where the
  // inherited method would handle a drop-down.
  if (!control || !control->InMenu()) return TzqBarSubItemControlAccessibilityHelper::DropDownByKeyTip();
  control->Activate(false);
  return true;
}
