/*
 * Manages the entries of toolbars and menus: a link places a shared item in a list, may override
 * its caption, glyph, paint style and width, and owns the control that shows it. The list derives
 * three nested views from its links (available, can be visible, visible), the last cut down by
 * recent use. Changes to items, visibility or recency rebuild these views first, and links then
 * create or destroy controls by their index in them. Loading keeps item names and visibility aside
 * until ResolveLoadedNames turns them into pointers. Merging inserts marked copies of another
 * list's links, which Unmerge takes out again.
 */
#include "ui/bars/zqBarLinks.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarMerge.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/zqCore.h"

namespace {
const char16_t* const UserDefineNames[] = {u"udCaption", u"udGlyph", u"udPaintStyle", u"udWidth"};
const char16_t* const ButtonGroupNames[] = {u"bgpNone", u"bgpStart", u"bgpMember"};
const char16_t* const PositionNames[] = {u"ipBeginsNewRow", u"ipBeginsNewColumn", u"ipContinuesRow"};
const char16_t* const ViewLevelNames[] = {u"ivlLargeIconWithText", u"ivlSmallIconWithText", u"ivlSmallIcon",
                                          u"ivlControlOnly", u"ivlDefault"};
const char16_t* const MenuItemSizeNames[] = {u"misNormal", u"misLarge"};

// A link may stand without an item, and then it does not count as a separator.
bool IsSeparatorLink(TzqBarItemLink* ALink) { return ALink->Item() && ALink->Item()->Is<TzqBarSeparator>(); }
}  // namespace

// The number given with each table is its length and must grow with the array above.
const TEnumInfo BarUserDefineInfo{u"TzqBarUserDefine", UserDefineNames, 4};
const TEnumInfo BarButtonGroupPositionInfo{u"TzqBarButtonGroupPosition", ButtonGroupNames, 3};
const TEnumInfo BarItemPositionInfo{u"TzqBarItemPosition", PositionNames, 3};
const TEnumInfo BarItemViewLevelInfo{u"TzqBarItemViewLevel", ViewLevelNames, 5};
const TEnumInfo BarMenuItemSizeInfo{u"TzqBarMenuItemSize", MenuItemSizeNames, 2};

// ---- TzqBarItemLink ------------------------------------------------------------------------------

namespace {
// Together with NoDefault this has Visible written even when it equals the default, so a stream
// states it explicitly.
bool LinkVisibleStored(TObject*) { return true; }

// The linked item has no entry here: it is streamed by name in DefineProperties, because the item
// itself may not exist yet when the link is read.
constexpr TPropInfo LinkProps[] = {
    QV_PROP_BOOL(TzqBarItemLink, BeginGroup, false),
    QV_PROP_ENUM(TzqBarItemLink, ButtonGroup, &BarButtonGroupPositionInfo, bgpNone),
    QV_PROP_BOOL(TzqBarItemLink, Distributed, true),
    QV_PROP_BOOL(TzqBarItemLink, MostRecentlyUsed, true),
    QV_PROP_ENUM(TzqBarItemLink, Position, &BarItemPositionInfo, ipBeginsNewRow),
    QV_PROP_STR(TzqBarItemLink, UserCaption),
    QV_PROP_SET(TzqBarItemLink, UserDefine, &BarUserDefineInfo, 0),
    QV_PROP_CLASS(TzqBarItemLink, UserGlyph, TBitmap),
    QV_PROP_ENUM(TzqBarItemLink, UserPaintStyle, &BarPaintStyleInfo, psStandard),
    QV_PROP_INT(TzqBarItemLink, UserWidth, 0),
    QV_PROP_SET(TzqBarItemLink, ViewLevels, &BarItemViewLevelInfo,
                qvTypInfo::SetMask({ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly})),
    QV_PROP_BOOL(TzqBarItemLink, Visible, true).NoDefault().WithStored(&LinkVisibleStored),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarItemLink, TcxInterfacedCollectionItem, LinkProps)

TzqBarItemLink::TzqBarItemLink(TCollection* Collection)
    : TcxInterfacedCollectionItem(nullptr), FUserGlyph(new TBitmap) {
  // The base class gets no collection, so the link joins its list here, when its own members
  // exist, and through this class's SetCollection, which sets the use count and fires
  // OnItemLinkAdd.
  if (Collection) SetCollection(Collection);
}

// The order matters: the manager and the bar are reached through the owning list, so whatever
// needs them runs before SetCollection(nullptr) cuts that tie. The control goes while the item is
// still linked, and the item drops its pointer to the link before the memory is released.
TzqBarItemLink::~TzqBarItemLink() {
  FDestroying = true;
  if (FContainerLinkData) FContainerLinkData->FLinks.Remove(this);
  TzqBarManager* manager = BarManager();
  if (manager && !manager->IsDestroying() && manager->OnItemLinkDelete()) manager->OnItemLinkDelete()(manager, this);
  // While customizing the window keeps its selection on a link whose control
  // went (to select the control made again): it must not outlive the link.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl()); bar && !bar->State().Contains(bsDestroying))
    bar->ItemLinkDestroying(this);
  DestroyControl();
  // Once the bars are finalized the shared controller is not asked for; until then it must forget
  // the link, or its selection would hold a dangling pointer.
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->RemoveObject(this);
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  SetCollection(nullptr);
}

void TzqBarItemLink::DeleteSelf(IzqBarSelectableItem*& AReference, bool) {
  // The caller's reference is cleared before the delete, so it does not go on pointing at the
  // freed link.
  AReference = nullptr;
  delete this;
}

void TzqBarItemLink::NextSelectable(IzqBarSelectableItem*& AItem) {
  AItem = nullptr;
  TCollection* links = Collection();
  if (!links || links->Count() < 2) return;
  // The modulo wraps from the last link to the first: with 3 links, index 2 gives (2 + 1) % 3 = 0.
  // A lone link has no successor but itself, hence the null result above.
  AItem = static_cast<TzqBarItemLink*>(links->Items((Index() + 1) % links->Count()));
}

// Joins the link's own state with that of its item, and the stronger one wins: an inactive
// selected link whose item is active selected reports active selected.
TzqBarSelectionStatus TzqBarItemLink::SelectionState() {
  TzqBarSelectionStatus own = zqBar::SelectionStatusOf(this);
  TzqBarSelectionStatus item = zqBar::SelectionStatusOf(Item());
  if (own == ssActiveSelected || item == ssActiveSelected) return ssActiveSelected;
  return own == ssInactiveSelected || item == ssInactiveSelected ? ssInactiveSelected : ssUnselected;
}

void TzqBarItemLink::ChangeSelection(TzqBarSelectionOperation AOperation) {
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  if (!controller) return;
  // An exclusive selection goes to the item alone. Other operations are applied to the link and to
  // its item, which keeps the two in step.
  if (AOperation != soExclusive) controller->SelectItem(this, AOperation);
  if (TzqBarItem* item = Item()) controller->SelectItem(item, AOperation);
}

TzqBarCustomizationActions TzqBarItemLink::AvailableActions() {
  TzqBarItem* item = Item();
  return item ? item->AvailableActions() : TzqBarCustomizationActions{};
}

// Collects the list's owner, if it can be selected, and then the item.
void TzqBarItemLink::CollectMasterObjects(TList* AList) {
  if (TzqBarItemLinks* links = Owner(); links && zqBar::SupportsSelectableItem(links->Owner()))
    AList->Add(links->Owner());
  if (FItem) AList->Add(FItem);
}

TPersistent* TzqBarItemLink::SelectionParent() {
  TzqBarItemLinks* links = Owner();
  return links ? links->Owner() : nullptr;
}

bool TzqBarItemLink::SelectOwnerInstead() {
  // The parent is checked before anything is touched, so a false result leaves the present
  // selection as it was. After that the selections held by the manager and the bar are dropped
  // before the parent becomes the exclusive one.
  IzqBarSelectableItem* parent = zqBar::AsSelectableItem(SelectionParent());
  if (!parent) return false;
  if (TzqBarManager* manager = BarManager()) manager->SetSelectedItem(nullptr);
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl()); bar && bar->SelectedItemControl() == FControl)
    bar->SelectItemControl(nullptr);
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->SelectItem(parent, soExclusive);
  return true;
}

bool TzqBarItemLink::IsDesignSelected() {
  TzqBarManager* manager = BarManager();
  IzqBarDesigner* designer = manager ? manager->Designer() : nullptr;
  if (!designer) return false;
  return designer->IsComponentSelected(this) || (Item() && designer->IsComponentSelected(Item()));
}

// The cast is unchecked: a link has to live in a TzqBarItemLinks and in no other kind of
// collection.
TzqBarItemLinks* TzqBarItemLink::Owner() const { return static_cast<TzqBarItemLinks*>(Collection()); }

TzqBarManager* TzqBarItemLink::BarManager() const { return Owner() ? Owner()->BarManager() : nullptr; }

TObject* TzqBarItemLink::BarControl() const { return Owner() ? Owner()->BarControl() : nullptr; }

bool TzqBarItemLink::IsOnToolbar() const { return Owner() && dynamic_cast<TzqBar*>(Owner()->Owner()); }

void TzqBarItemLink::SetCollection(TCollection* Value) {
  TzqBarItemLinks* old = Owner();
  if (old == Value) return;
  TcxInterfacedCollectionItem::SetCollection(Value);
  if (auto* links = dynamic_cast<TzqBarItemLinks*>(Value)) {
    // A link that joins a list starts with the manager's use count for recent entries rather than
    // 0, so it does not begin as a rarely used one.
    FUseCount = links->BarManager() ? links->BarManager()->MostRecentlyUsedUseCount() : 0;
    TzqBarManager* manager = links->BarManager();
    if (manager && !manager->IsLoading() && manager->OnItemLinkAdd()) manager->OnItemLinkAdd()(manager, this);
  }
}

TzqBarItem* TzqBarItemLink::Item() const {
  // While a form is compared with its ancestor, names may not have been resolved yet. The item is
  // then looked up for the caller but not stored, so the link is not registered with it.
  if (!FItem && !FLoadedItemName.empty() && BarManager() && zqBar::IsComparingWithAncestor(BarManager()))
    return BarManager()->GetItemByName(FLoadedItemName);
  return FItem;
}

// Puts another item under the link. Both a null value and an item the list refuses delete the link
// itself, the latter with an EzqException, so a caller must not touch the link after either. Use
// DetachItem to drop the item and keep the link. Giving the present item again does nothing, which
// also covers null on a link without an item.
void TzqBarItemLink::SetItem(TzqBarItem* Value) {
  if (Value == FItem) return;
  TzqBarItemLinks* links = Owner();
  if (links) links->BeginUpdate();
  auto unlock = ScopeExit([&] {
    if (links) links->EndUpdate();
  });
  // The control was made for the old item's class, so it goes before the item is exchanged.
  DestroyControl();
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  if (!Value) {
    // The batch is closed by hand while the link still exists, and the guard is dismissed so that
    // EndUpdate does not run twice.
    unlock.Dismiss();
    if (links) links->EndUpdate();
    delete this;
    return;
  }
  String reason;
  if (links && !links->CanContainItem(Value, reason)) {
    unlock.Dismiss();
    if (links) links->EndUpdate();
    delete this;
    // The reason is a local string, so it outlives the deleted link.
    throw EzqException(reason);
  }
  FItem = Value;
  FItem->AddLink(this);
  if (links) {
    // The views come first, because ApplyMostRecentlyUsed looks up the link's place in them.
    links->RebuildViews();
    TzqBarManager* manager = links->BarManager();
    if (links->Owner() && !links->Owner()->ComponentState().Contains(csLoading)) ApplyMostRecentlyUsed();
    // A count of 1 means that only the batch opened here is running. Within an outer one, such as
    // that of TzqBarItemLinks::Add(AItem), the count is 2 and the event is not fired.
    if (links->UpdateCount() == 1 && manager && !manager->IsLoading() && manager->OnItemLinkChange())
      manager->OnItemLinkChange()(manager, this);
  }
}

// Drops the item as SetItem(nullptr) would, but the link survives and stays in its list. Assign
// depends on this when it copies a link without an item.
void TzqBarItemLink::DetachItem() {
  if (!FItem) return;
  TzqBarItemLinks* links = Owner();
  if (links) links->BeginUpdate();
  auto unlock = ScopeExit([&] {
    if (links) links->EndUpdate();
  });
  DestroyControl();
  FItem->RemoveLink(this);
  FItem = nullptr;
  if (links) links->RebuildViews();
}

// The link's own caption applies when udCaption is set, even if it is empty, or when there is no
// item to ask. Glyph and PaintStyle choose in the same way.
String TzqBarItemLink::Caption() const {
  if (FUserDefine.Contains(udCaption) || !FItem) return FUserCaption;
  return FItem->Caption();
}

TBitmap* TzqBarItemLink::Glyph() const {
  if (FUserDefine.Contains(udGlyph)) return FUserGlyph.get();
  if (FItem) return FItem->Glyph();
  return FUserGlyph.get();
}

TzqBarPaintStyle TzqBarItemLink::PaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  return FItem->PaintStyle();
}

Integer TzqBarItemLink::Width() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  // Only edits have a width of their own; other items size themselves.
  if (auto* edit = dynamic_cast<TzqCustomBarEdit*>(FItem)) return edit->Width();
  return 0;
}

// These three give the position in one of the list's derived views, not in the collection. A link
// without a list yields -1.
Integer TzqBarItemLink::AvailableIndex() const {
  return Owner() ? Owner()->AvailableIndexOf(const_cast<TzqBarItemLink*>(this)) : -1;
}
Integer TzqBarItemLink::CanVisibleIndex() const {
  return Owner() ? Owner()->CanVisibleIndexOf(const_cast<TzqBarItemLink*>(this)) : -1;
}
Integer TzqBarItemLink::VisibleIndex() const {
  return Owner() ? Owner()->VisibleIndexOf(const_cast<TzqBarItemLink*>(this)) : -1;
}

void TzqBarItemLink::Changed(bool AAll) { TcxInterfacedCollectionItem::Changed(AAll); }

// Tells whether a group boundary shows before the link, which can differ from the stored
// FBeginGroup: the flag may be masked by the link's neighbours, or a boundary may come from hidden
// links.
bool TzqBarItemLink::BeginGroup() {
  TzqBarItemLinks* links = Owner();
  if (!links) return FBeginGroup;
  Integer v = VisibleIndex();
  // The flag has no effect on the first visible link or right after a visible separator, where a
  // boundary would be doubled. A link that is not visible (-1) reports its plain flag.
  if (FBeginGroup && v != 0 && (v == -1 || !IsSeparatorLink(links->VisibleItems(v - 1)))) return true;
  // A centred or right-aligned control of a stretching bar stands apart from
  // its neighbours: it takes over no boundary.
  if (v > 0 && FControl && FControl->Parent() &&
      FControl->Parent()->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient))
    if (TzqBarItemAlign align = FControl->EffectiveAlign(); align == iaCenter || align == iaRight) return false;
  if (v > 0) {
    // A group boundary of hidden links just before this one moves onto it.
    for (Integer i = links->VisibleItems(v - 1)->Index() + 1; i < Index(); ++i)
      if (links->Items(i)->FBeginGroup) return true;
  }
  return false;
}

// Converts to coordinates relative to the link's rectangle: a client point of (50, 12) in a
// rectangle starting at (40, 2) becomes (10, 10). Without a window handle the screen point comes
// back unconverted.
TPoint TzqBarItemLink::ScreenToItem(const TPoint& AScreenPoint) const {
  auto* bar = dynamic_cast<TWinControl*>(BarControl());
  if (!bar || !bar->HandleAllocated()) return AScreenPoint;
  const TPoint p = bar->ScreenToClient(AScreenPoint);
  return TPoint{p.X - FItemRect.Left, p.Y - FItemRect.Top};
}

void TzqBarItemLink::SetItemRect(const TRect& Value) {
  if (FItemRect == Value) return;
  FItemRect = Value;
  if (FControl) FControl->RefreshParts();
}

// Copies one property from the link being customized to this one, so that a customization reaches
// the other selected links. The source itself is skipped.
void TzqBarItemLink::ApplyCustomizationAction(TzqBarCustomizationAction AAction) {
  TzqBarItemLink* source = zqBar::SharedDesignController()->CustomizingItemLink();
  if (!source || source == this) return;
  switch (AAction) {
    // Emptying the set is enough: SetUserDefine also resets the values behind the flags it
    // removes.
    case caReset: SetUserDefine({}); break;
    case caChangeCaption:
      // The caption goes to the item and not to the link, so other links to that item show it too
      // unless they have a caption of their own.
      if (FItem) FItem->SetCaption(source->Caption());
      break;
    case caChangeButtonPaintStyle: SetUserPaintStyle(source->UserPaintStyle()); break;
    case caChangePosition: SetPosition(source->Position()); break;
    case caChangeViewLevels: SetViewLevels(source->ViewLevels()); break;
    case caChangeButtonGroup: SetButtonGroup(source->ButtonGroup()); break;
    case caChangeDistributed: SetDistributed(source->Distributed()); break;
    // The raw flag is copied, since BeginGroup() could report a boundary that the source merely
    // takes over from hidden neighbours.
    case caChangeBeginGroup: SetBeginGroup(source->FBeginGroup); break;
    case caChangeVisible: SetVisible(source->Visible()); break;
    case caChangeRecentList: SetMostRecentlyUsed(source->MostRecentlyUsed()); break;
    default: break;
  }
}

void TzqBarItemLink::SetBeginGroup(bool Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  if (FControl) {
    FControl->RefreshParts();
    // The separator takes room of its own: the bar lays its links out again.
    TCustomzqBarControl* bar = FControl->Parent();
    if (bar && bar->HandleAllocated() && !bar->IsLocked()) bar->RebuildBar(false);
  }
  Changed(false);
}

void TzqBarItemLink::SetButtonGroup(TzqBarButtonGroupPosition Value) {
  FButtonGroup = Value;
  // Changed(true) reports the list as a whole, which leads to Update(nullptr): the views are
  // rebuilt and the bar is repainted. Changed(false), as in SetBeginGroup, reports this link alone
  // and brings neither.
  Changed(true);
}
void TzqBarItemLink::SetDistributed(bool Value) {
  FDistributed = Value;
  if (TzqBarItemLinks* links = Owner()) {
    // Removing before adding keeps the link in the list once and moves it to the end, so the link
    // set last stands last.
    links->FPrimaryForDistributionItems.Remove(this);
    links->FPrimaryForDistributionItems.Add(this);
  }
  Changed(true);
}

// Stores the flag without a layout: the link leaves the primary list and the owner is marked
// modified, but Changed is not called. SetDistributed is the one that has the bar follow.
void TzqBarItemLink::StoreDistributed(bool Value) {
  TzqBarItemLinks* links = Owner();
  if (links) links->FPrimaryForDistributionItems.Remove(this);
  if (FDistributed == Value) return;
  FDistributed = Value;
  if (links) links->MarkOwnerModified();
}
void TzqBarItemLink::SetPosition(TzqBarItemPosition Value) {
  FPosition = Value;
  Changed(true);
}
void TzqBarItemLink::SetViewLevels(TzqBarItemViewLevels Value) {
  FViewLevels = Value;
  Changed(true);
}

void TzqBarItemLink::SetMostRecentlyUsed(bool Value) {
  if (FMostRecentlyUsed == Value) return;
  FMostRecentlyUsed = Value;
  TzqBarManager* manager = BarManager();
  // During loading the flag alone is kept. ResolveLoadedNames applies it once the items are known.
  if (manager && manager->IsLoading()) return;
  ApplyMostRecentlyUsed();
  // An open menu marks its recent and other entries anew.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl())) bar->RepaintBar();
}

// Brings the use count and the place in the recent list into line with the flag: a recent link
// starts from the manager's count at the top, another from 0 at the bottom.
void TzqBarItemLink::ApplyMostRecentlyUsed() {
  if (FMostRecentlyUsed) {
    FUseCount = BarManager() ? BarManager()->MostRecentlyUsedUseCount() : 0;
    BringToTopInRecentList(false);
  } else {
    FUseCount = 0;
    SendToBottomInRecentList();
  }
}

void TzqBarItemLink::SetUserCaption(const String& Value) {
  if (FUserCaption == Value) return;
  FUserCaption = Value;
  SetUserDefine(FUserDefine + TzqBarUserDefines{udCaption});
  // SetUserDefine returns early when udCaption was already set, so a second change of the caption
  // reaches the control through this call.
  if (FControl) FControl->CaptionChanged();
}

void TzqBarItemLink::SetUserGlyph(TBitmap* Value) {
  if (Value)
    FUserGlyph->Assign(Value);
  else
    FUserGlyph->SetSize(0, 0);
  SetUserDefine(FUserDefine + TzqBarUserDefines{udGlyph});
  if (FControl) FControl->GlyphChanged();
}

void TzqBarItemLink::SetUserPaintStyle(TzqBarPaintStyle Value) {
  // The style the link shows already stays the item's: it keeps following it.
  if (Value == PaintStyle()) return;
  FUserPaintStyle = Value;
  SetUserDefine(FUserDefine + TzqBarUserDefines{udPaintStyle});
}

void TzqBarItemLink::SetUserWidth(Integer Value) {
  // The value is compared with the width in effect: giving 100 to a link whose edit is 100 wide
  // makes no override, and the link goes on following the edit.
  if (Value == Width()) return;
  FUserWidth = Value;
  SetUserDefine(FUserDefine + TzqBarUserDefines{udWidth});
}

// Sets which values the link overrides and resets the values of dropped flags, so that an old
// override cannot come back when its flag is set later. Setters store their value first and then
// add the flag here.
void TzqBarItemLink::SetUserDefine(TzqBarUserDefines Value) {
  if (FUserDefine == Value) return;
  // "changed" holds the flags that differ in either direction. Going from {udCaption, udGlyph} to
  // {udGlyph, udWidth} gives removed = {udCaption} and changed = {udCaption, udWidth}.
  TzqBarUserDefines removed = FUserDefine - Value, changed = removed + (Value - FUserDefine);
  FUserDefine = Value;
  if (removed.Contains(udCaption)) FUserCaption.clear();
  if (removed.Contains(udGlyph)) FUserGlyph->SetSize(0, 0);
  if (removed.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (removed.Contains(udWidth)) FUserWidth = 0;
  // The control is told last, when flags and values are final, because it may read them back while
  // it refreshes.
  if (!FControl) return;
  if (changed.Contains(udCaption)) FControl->CaptionChanged();
  if (changed.Contains(udGlyph)) FControl->GlyphChanged();
  if (changed.Contains(udPaintStyle)) FControl->PaintStyleChanged();
  if (changed.Contains(udWidth)) FControl->WidthChanged();
}

// Shows or hides the link. During loading or a list's Assign the value is parked in
// FLoadedVisible, since views and controls would otherwise be made for a half-filled list.
// ResolveLoadedName and TzqBarItemLinks::Assign apply it afterwards.
void TzqBarItemLink::SetVisible(bool Value) {
  TzqBarItemLinks* links = Owner();
  TzqBarManager* manager = BarManager();
  if ((manager && manager->IsLoading()) || (links && links->FAssigning)) {
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // At design time the views take in hidden links too, so neither views nor controls need to
  // change.
  if (links && !(manager && manager->Designing())) {
    // AvailableIndex reads the views, so they are rebuilt before it is asked.
    links->RebuildViews();
    if (AvailableIndex() >= 0 && FVisible) {
      BringToTopInRecentList(false);
      CreateControl();
      // On showing, the control must exist before it can be told; on hiding, it is told before it
      // is destroyed.
      if (FControl) FControl->VisibleChanged();
    } else {
      SendToBottomInRecentList();
      if (FControl) FControl->VisibleChanged();
      DestroyControl();
    }
  }
  Changed(false);
}

void TzqBarItemLink::CreateControl() {
  TObject* bar = BarControl();
  // A link that already has a control keeps it, so callers need not check first. Use
  // RecreateControl to replace it.
  if (FControl || !FItem || !bar) return;
  // Items look different on a vertical bar (window items become buttons there).
  auto* barControl = dynamic_cast<TCustomzqBarControl*>(bar);
  // A window on its way out (its OnDestroy may show a link) takes no new controls.
  if (barControl && barControl->State().Contains(bsDestroying)) return;
  TClass cls = FItem->GetControlClass(barControl && barControl->IsVertical());
  FControl = zqBar::CreateItemControl(cls, this);
}

void TzqBarItemLink::DestroyControl() { FreeAndNil(FControl); }

void TzqBarItemLink::RecreateControl() {
  // While the manager's updates are locked the present control stays, and the bar is merely marked
  // as changed.
  if (BarManager() && BarManager()->IsUpdateLocked()) {
    MarkBarChanged();
    return;
  }
  DestroyControl();
  CreateControl();
}

void TzqBarItemLink::MarkBarChanged() {
  TzqBarItemLinks* links = Owner();
  TzqBarManager* manager = BarManager();
  if (!links || !manager || !manager->IsUpdateLocked()) return;
  links->MarkBarChanged();
}

// Follows a change in the item's visibility. The views are rebuilt before the index is read, and
// the index decides: a link that can be visible gets a control, another loses it.
void TzqBarItemLink::ItemVisibleChanged() {
  TzqBarItemLinks* links = Owner();
  if (!links) return;
  MarkBarChanged();
  links->RebuildViews();
  if (CanVisibleIndex() >= 0) {
    BringToTopInRecentList(false);
    CreateControl();
  } else {
    SendToBottomInRecentList();
    DestroyControl();
  }
}

void TzqBarItemLink::ItemChanged() {
  if (FControl) FControl->ItemChanged();
}

// Passes the group boundary on to the next link that can be visible, for the case that this one
// leaves its place. In A | B C, where B begins a group, a call on B sets the flag on C. A call on
// A clears it on B, which would then be first. The last link has nobody to hand over to.
void TzqBarItemLink::HandOverBeginGroup() {
  TzqBarItemLinks* links = Owner();
  if (!links || !FItem) return;
  const Integer index = CanVisibleIndex();
  if (index < 0 || index >= links->CanVisibleItemCount() - 1) return;
  TzqBarItemLink* next = links->CanVisibleItems(index + 1);
  if (index == 0 && next->BeginGroup())
    next->SetBeginGroup(false);
  else if (BeginGroup() && !next->BeginGroup())
    next->SetBeginGroup(true);
}

// Makes the link the most recent one, and with AIncCount counts a use as well. Nothing happens
// unless both item and link are visible.
void TzqBarItemLink::BringToTopInRecentList(bool AIncCount) {
  TzqBarItemLinks* links = Owner();
  if (!FItem || !FItem->ActuallyVisible() || !FVisible) return;
  // This has to be read before the move, because MoveInRecentList rebuilds the views.
  const bool wasVisible = VisibleIndex() >= 0;
  if (links && links->UsesRecentItems()) links->MoveInRecentList(this, 0);
  if (AIncCount) ++FUseCount;
  auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl());
  // A link that may show now but did not: also with a recent count of 0, where
  // the bar shows none yet and has to count again.
  if (bar && !wasVisible && CanVisibleIndex() >= 0) bar->RecentListChanged();
  // A command used inside a sub-menu makes the sub-menu's own entry recent too.
  if (auto* menu = dynamic_cast<TzqBarSubMenuControl*>(bar))
    if (TzqBarItemControl* opener = menu->ParentItemControl())
      if (TzqBarItemLink* link = opener->ItemLink()) link->RealItemLink()->BringToTopInRecentList(AIncCount);
}

void TzqBarItemLink::SendToBottomInRecentList() {
  TzqBarItemLinks* links = Owner();
  if (!links) return;
  // Taken before the move, to compare with the state after it.
  const bool wasVisible = VisibleIndex() >= 0;
  links->MoveInRecentList(this, links->Count() - 1);
  // Only a link that left the shown ones is news to the bar: one still shown
  // (the list shows all its links) changes nothing it draws.
  if (wasVisible && VisibleIndex() < 0)
    if (auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl())) bar->RecentListChanged();
}

// Tells whether the key, pressed without Ctrl, belongs to the marked character of the caption in
// effect.
bool TzqBarItemLink::IsAccelerator(Word AKey, TShiftState AShift) const {
  if (AShift.Contains(ssCtrl)) return false;
  String caption = Caption();
  Integer pos = zqBar::AcceleratorCharPosition(caption);
  if (pos == 0) return false;
  // The position counts from 1, with 0 for no marked character, hence the step back by one.
  char16_t ch = caption[size_t(pos - 1)];
  // The virtual-key codes of the digits equal their characters, so they are compared directly, and
  // with no shift state at all.
  if (ch >= u'0' && ch <= u'9') return AKey == Word(ch) && AShift.Empty();
  // The low byte of VkKeyScan is the virtual-key code and the high byte the shift state, which is
  // dropped: "f" and "F" both match the F key.
  return AKey == Word(BYTE(VkKeyScan(ch)));
}

// Turns the name read from the stream into the item. The name is used up, so a second call does
// nothing, and a link that was not loaded keeps its visibility. If no item has that name, the link
// stays in the list without one.
void TzqBarItemLink::ResolveLoadedName() {
  if (FLoadedItemName.empty()) return;
  TzqBarManager* manager = BarManager();
  TzqBarItem* item = manager ? manager->GetItemByName(FLoadedItemName) : nullptr;
  FLoadedItemName.clear();
  if (item) {
    // The item is set directly and not through SetItem, which would ask the list for permission,
    // fire events and bring recency in before the other links are resolved.
    FItem = item;
    FItem->AddLink(this);
  }
  FVisible = FLoadedVisible;
}

void TzqBarItemLink::DefineProperties(TFiler* Filer) {
  TcxInterfacedCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(u"ItemName", TReaderProc(this, &TzqBarItemLink::ReadItemName),
                        TWriterProc(this, &TzqBarItemLink::WriteItemName), ItemNameStored(Filer));
}

// Decides whether the name is written. Against an ancestor the names are compared and not the
// pointers, because the two forms hold different item objects. If just one side has an item the
// name is written too, empty if this link has none.
bool TzqBarItemLink::ItemNameStored(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TzqBarItemLink*>(Filer->Ancestor());
  if (!ancestor) return Item() != nullptr;
  TzqBarItem *mine = Item(), *theirs = ancestor->Item();
  if (!mine || !theirs) return bool(mine) != bool(theirs);
  return mine->Name() != theirs->Name();
}

void TzqBarItemLink::ReadItemName(TReader* Reader) { FLoadedItemName = Reader->ReadString(); }

void TzqBarItemLink::WriteItemName(TWriter* Writer) { Writer->WriteString(Item() ? Item()->Name() : String()); }

// Copies a link's settings into this one, first choosing which item the copy should refer to. If
// the list refuses that item, SetItem deletes this link and throws, so the rest does not run.
void TzqBarItemLink::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarItemLink*>(Source);
  if (!src) {
    TcxInterfacedCollectionItem::Assign(Source);
    return;
  }
  FData = src->FData;
  FUserCaption = src->FUserCaption;
  FUserGlyph->Assign(src->FUserGlyph.get());
  FUserPaintStyle = src->FUserPaintStyle;
  FUserWidth = src->FUserWidth;
  TzqBarItem* item = src->Item();
  TzqBarManager* manager = BarManager();
  // A reset takes the items of the form the toolbar was designed on, whichever manager holds them.
  if (item && manager && zqBar::IsBarResetting()) {
    TComponent* form = manager->TComponent::Owner();
    // An item that the form no longer holds gives null, and the link is detached below.
    item = form ? dynamic_cast<TzqBarItem*>(form->FindComponent(item->Name())) : nullptr;
  } else if (item && manager && manager != item->BarManager()) {
    // Links copied inside an update of the manager or of the list's owner take the manager's own items.
    TComponent* owner = Owner() ? Owner()->Owner() : nullptr;
    // Outside such an update the source's own item is linked, although another manager holds it.
    if (manager->IsUpdateLocked() || (owner && owner->ComponentState().Contains(csUpdating)))
      item = manager->GetItemByName(item->Name());
  }
  // Setting no item would free this link while it is still being written to,
  // so a copy of a link without item keeps the link and only drops the item.
  if (item)
    SetItem(item);
  else
    DetachItem();
  FUserDefine = src->FUserDefine;
  // The effective boundary is copied: one that the source took over from hidden neighbours becomes
  // the copy's own flag.
  FBeginGroup = src->BeginGroup();
  FButtonGroup = src->FButtonGroup;
  FDistributed = src->FDistributed;
  FPosition = src->FPosition;
  FViewLevels = src->FViewLevels;
  // When a whole list is being assigned, this just fills FLoadedVisible, which the list applies at
  // its end.
  SetVisible(src->FVisible);
  // A copy is the list's own placement; a merge marks its copies after this.
  FCreatedFromMergingWith = nullptr;
}

// ---- TzqBarItemOptions ---------------------------------------------------------------------------

namespace {
// An option is stored if it was assigned, whatever its value. With NoDefault, a value that equals
// the declared default is written too, which matters when the list's own default differs.
bool OptionStored(TObject* o, TzqBarItemOptionValue v) {
  return static_cast<TzqBarItemOptions*>(o)->AssignedValues().Contains(v);
}
constexpr TPropInfo OptionsProps[] = {
    QV_PROP_BOOL(TzqBarItemOptions, ShowDescriptions, false).NoDefault().WithStored([](TObject* o) {
      return OptionStored(o, ioShowDescriptions);
    }),
    QV_PROP_BOOL(TzqBarItemOptions, ShowShortCuts, true).NoDefault().WithStored([](TObject* o) {
      return OptionStored(o, ioShowShortCuts);
    }),
    QV_PROP_ENUM(TzqBarItemOptions, Size, &BarMenuItemSizeInfo, misNormal).NoDefault().WithStored([](TObject* o) {
      return OptionStored(o, ioSize);
    }),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarItemOptions, TPersistent, OptionsProps)

TPersistent* TzqBarItemOptions::GetOwner() { return FOwner; }

// An assigned value wins; otherwise the owning list supplies the default, so an untouched option
// follows that list. The other two options work the same way.
bool TzqBarItemOptions::ShowDescriptions() const {
  if (FAssignedValues.Contains(ioShowDescriptions)) return FShowDescriptions;
  return FOwner ? FOwner->DefaultShowDescriptions() : false;
}
void TzqBarItemOptions::SetShowDescriptions(bool Value) {
  FShowDescriptions = Value;
  // Setting a value marks it as assigned even if it equals the default, and from then on it no
  // longer follows the list.
  FAssignedValues.Include(ioShowDescriptions);
}
bool TzqBarItemOptions::ShowShortCuts() const {
  if (FAssignedValues.Contains(ioShowShortCuts)) return FShowShortCuts;
  return FOwner ? FOwner->DefaultShowShortCuts() : true;
}
void TzqBarItemOptions::SetShowShortCuts(bool Value) {
  FShowShortCuts = Value;
  FAssignedValues.Include(ioShowShortCuts);
}
TzqBarMenuItemSize TzqBarItemOptions::Size() const {
  if (FAssignedValues.Contains(ioSize)) return FSize;
  return FOwner ? FOwner->DefaultItemSize() : misNormal;
}
void TzqBarItemOptions::SetSize(TzqBarMenuItemSize Value) {
  FSize = Value;
  FAssignedValues.Include(ioSize);
}

void TzqBarItemOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarItemOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying the set along with the values leaves unassigned options unassigned, so the target
  // follows the defaults of its own list for them.
  FAssignedValues = src->FAssignedValues;
  FShowDescriptions = src->FShowDescriptions;
  FShowShortCuts = src->FShowShortCuts;
  FSize = src->FSize;
}

// ---- TzqBarItemLinks -----------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarItemLinks, TCollection)
QV_CLASS_IMPL(TzqBarControlItemLinks, TzqBarItemLinks)
QV_CLASS_IMPL(TzqBarSubMenuControlItemLinks, TzqBarItemLinks)

TzqBarItemLinks::TzqBarItemLinks(TzqBarManager* ABarManager, IzqBarLinksOwner* ALinksOwner)
    : TCollection(TzqBarItemLink::StaticClass()),
      FBarManager(ABarManager),
      FLinksOwner(ALinksOwner),
      FItemOptions(new TzqBarItemOptions(this)) {}

TzqBarItemLinks::~TzqBarItemLinks() {
  // The window showing the list goes with it (its owner may not have freed
  // it): it must never outlive the links it shows. A window that shows
  // another list as its own (an application menu's button links) stays.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(FBarControl);
      bar && bar->ItemLinks() == this && !bar->State().Contains(bsDestroying))
    DestroyBarControl();
  FItemOptions.reset();
  // Links leave the views as they go.
  BeginUpdate();
  // The batch begun above is not ended, which keeps Update from running as the links go. Notify
  // still takes them out of the views.
  Clear();
}

// Adds a link to the item within one batch. If the list refuses the item, SetItem deletes the new
// link and throws, and the guard still closes the batch. A null item leaves a link without one.
TzqBarItemLink* TzqBarItemLinks::Add(TzqBarItem* AItem) {
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(); });
  TzqBarItemLink* link = Add();
  link->SetItem(AItem);
  return link;
}

// Creates an item of the given class and links it here. The result is null without a manager, or
// for a class that is not a bar item or cannot be created. If no owner is given, the manager owns
// the item.
TzqBarItemLink* TzqBarItemLinks::AddNewItemOfClass(TClass AItemClass, TComponent* AOwner) {
  TzqBarManager* manager = BarManager();
  if (!manager || !AItemClass || !AItemClass->InheritsFrom(TzqBarItem::StaticClass()) || !AItemClass->Create)
    return nullptr;
  auto* item = static_cast<TzqBarItem*>(AItemClass->Create(AOwner ? AOwner : manager));
  // If a later step throws, for instance because the list refuses the item, the new item is
  // deleted again.
  auto undo = ScopeFail([&] { delete item; });
  if (item->BarManager() != manager) item->SetBarManager(manager);
  Integer category = manager->Categories()->IndexOf(ResolveResourceString(&zqSBAR_DEFAULTCATEGORYNAME));
  // Without the default category the item goes into the first one.
  item->SetCategory(category >= 0 ? category : 0);
  return Add(item);
}

TzqBarItemLink* TzqBarItemLinks::AddItem(TClass AItemClass) {
  TzqBarItem* item = BarManager() ? BarManager()->AddItem(AItemClass) : nullptr;
  if (!item) return nullptr;
  auto undo = ScopeFail([&] { delete item; });
  return Add(item);
}

TzqBarItemLink* TzqBarItemLinks::AddButton() { return AddItem(TzqBarButton::StaticClass()); }

TzqBarItemLink* TzqBarItemLinks::AddSubItem() { return AddItem(TzqBarSubItem::StaticClass()); }

bool TzqBarItemLinks::IsControlExists(TzqBarItemControl* AControl) const {
  // The control is compared by pointer and not dereferenced, so the caller may ask about one that
  // might already be gone.
  for (Integer i = 0; AControl && i < Count(); ++i)
    if (Items(i)->Control() == AControl) return true;
  return false;
}

TObject* TzqBarItemLinks::CreateBarControl() {
  TObject* window = FLinksOwner ? FLinksOwner->CreateBarControl() : nullptr;
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(window)) bar->SetItemLinks(this);
  return window;
}

void TzqBarItemLinks::DestroyBarControl() {
  TObject* window = FBarControl;
  // Cleared before the delete, so that code run by the window's destructor finds FBarControl empty
  // and does not start deleting it again.
  FBarControl = nullptr;
  delete window;
}

void TzqBarItemLinks::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count() || ACurIndex == ANewIndex) return;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(); });
  Items(ACurIndex)->SetIndex(ANewIndex);
}

Integer TzqBarItemLinks::IndexOf(TzqBarItemLink* ALink) const {
  // A link knows its list and index, so nothing is searched; null or a link of another list gives
  // -1.
  return ALink && ALink->Collection() == this ? ALink->Index() : -1;
}

namespace {
TzqBarItemLink* At(const TList& AList, Integer AIndex) {
  // An index outside the view gives null, so callers may pass -1 or a count that has shrunk.
  return AIndex >= 0 && AIndex < AList.Count() ? static_cast<TzqBarItemLink*>(AList.Items(AIndex)) : nullptr;
}
}  // namespace

TzqBarItemLink* TzqBarItemLinks::AvailableItems(Integer AIndex) const { return At(FAvailableItems, AIndex); }
TzqBarItemLink* TzqBarItemLinks::CanVisibleItems(Integer AIndex) const { return At(FCanVisibleItems, AIndex); }
TzqBarItemLink* TzqBarItemLinks::VisibleItems(Integer AIndex) const { return At(FVisibleItems, AIndex); }
TzqBarItemLink* TzqBarItemLinks::RecentItems(Integer AIndex) const { return At(FRecentItems, AIndex); }

// Looks for the item here and in the sub-lists of the linked items. The test own != this keeps an
// item that stands in its own list from recursing without end.
bool TzqBarItemLinks::HasItem(TzqBarItem* AItem) const {
  for (Integer i = 0; i < Count(); ++i) {
    TzqBarItem* item = Items(i)->Item();
    if (!item) continue;
    if (item == AItem) return true;
    if (TzqBarItemLinks* own = item->GetItemLinks(); own && own != this && own->HasItem(AItem)) return true;
  }
  return false;
}

// Tells whether AOwner's list is this one or lies somewhere below it.
bool TzqBarItemLinks::IsReferencedBy(IzqBarLinksOwner* AOwner) const {
  if (!AOwner) return false;
  if (AOwner->GetItemLinks() == this) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (TzqBarItem* item = Items(i)->Item())
      if (TzqBarItemLinks* own = item->GetItemLinks(); own && own != this && own->IsReferencedBy(AOwner)) return true;
  return false;
}

TzqBarItemLink* TzqBarItemLinks::FindByItemName(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Item() && SameText(Items(i)->Item()->Name(), AName)) return Items(i);
  return nullptr;
}

// Counts the leading visible links that lie wholly inside the bar's client area, stopping at the
// first that does not. With a client width of 100 and right edges at 40, 90 and 130 the result is
// 2. A link without a laid-out rectangle ends the count as well. Lists that ignore clipping or
// have no window count their whole visible view.
Integer TzqBarItemLinks::RealVisibleItemCount() {
  auto* bar = dynamic_cast<TControl*>(FBarControl);
  if (IgnoresClipping() || !bar) return VisibleItemCount();
  const TRect client = bar->ClientRect();
  for (Integer i = 0; i < VisibleItemCount(); ++i) {
    const TRect r = VisibleItems(i)->ItemRect();
    bool inside = r.Width() > 0 && r.Height() > 0 && r.Left >= client.Left && r.Top >= client.Top &&
                  r.Right <= client.Right && r.Bottom <= client.Bottom;
    if (!inside) return i;
  }
  return VisibleItemCount();
}

// Where clipping counts, RealVisibleItemCount is 0 after this until the bar has laid its links out
// again.
void TzqBarItemLinks::ClearItemRects() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetItemRect(TRect{});
}

bool TzqBarItemLinks::CanContainItem(TzqBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  // A list without an owner accepts whatever it is given.
  return FLinksOwner ? FLinksOwner->CanContainItem(AItem, AErrorText) : true;
}

void TzqBarItemLinks::SetUseRecentItems(bool Value) {
  if (FUseRecentItems == Value) return;
  FUseRecentItems = Value;
  RebuildViews();
}

bool TzqBarItemLinks::UsesRecentItems() const {
  if (!FBarManager || !FBarManager->CanShowRecentItems() || !FUseRecentItems) return false;
  // A menu keeps no recency of its own under a bar that keeps none.
  auto* bar = dynamic_cast<TCustomzqBarControl*>(FBarControl);
  TCustomzqBarControl* parent = bar ? bar->ParentBar() : nullptr;
  // The question climbs the chain of parent bars, and a single one that keeps no recency turns it
  // off for the menus below.
  return !parent || !parent->ItemLinks() || parent->ItemLinks()->UsesRecentItems();
}

// Derives the views from scratch. A link is available if its item is actually visible, can be
// visible if the link is shown as well, and is visible if the recent count leaves room. At design
// time a link needs nothing but an item. The views hold plain pointers, so Notify must remove
// links that leave.
void TzqBarItemLinks::RebuildViews() {
  FAvailableItems.Clear();
  FCanVisibleItems.Clear();
  FVisibleItems.Clear();
  bool designing = FBarManager && FBarManager->Designing();
  bool customizing = FBarManager && FBarManager->IsCustomizing();
  for (Integer i = 0; i < Count(); ++i) {
    TzqBarItemLink* link = Items(i);
    if (!link->FItem || !(designing || link->FItem->ActuallyVisible())) continue;
    FAvailableItems.Add(link);
    if (designing || link->FVisible) FCanVisibleItems.Add(link);
  }
  // A recent count of -1 stands for no limit, and 0 leaves the visible view empty.
  if (designing || FRecentItemCount == -1) {
    for (Integer i = 0; i < FCanVisibleItems.Count(); ++i) FVisibleItems.Add(FCanVisibleItems.Items(i));
  } else if (FRecentItemCount > 0) {
    // Takes the most recent links up to the count and puts them back into list order. For A B C D
    // with the recent order D B A C and a count of 2, D and B are picked and shown as B, D.
    for (Integer i = 0; i < FRecentItems.Count() && FVisibleItems.Count() < FRecentItemCount; ++i)
      if (FCanVisibleItems.IndexOf(FRecentItems.Items(i)) >= 0) FVisibleItems.Add(FRecentItems.Items(i));
    FVisibleItems.Sort([](void* a, void* b) {
      return static_cast<TzqBarItemLink*>(a)->Index() - static_cast<TzqBarItemLink*>(b)->Index();
    });
  }
  // Separators stay reachable while customizing. Inside a batch the trimming can wait, because the
  // batch's end rebuilds the views through Update.
  if (customizing || UpdateCount() > 0) return;
  // Separators that end the view or stand before another separator go.
  std::vector<TzqBarItemLink*> view;
  for (Integer i = 0; i < FVisibleItems.Count(); ++i)
    view.push_back(static_cast<TzqBarItemLink*>(FVisibleItems.Items(i)));
  for (Integer i = Integer(view.size()) - 1; i >= 0; --i) {
    if (!IsSeparatorLink(view[size_t(i)])) continue;
    // Neighbours are looked up in the untouched copy, so runs collapse properly: A S S loses both
    // separators, while A S S B keeps the second.
    if (i == Integer(view.size()) - 1 || IsSeparatorLink(view[size_t(i) + 1])) {
      FVisibleItems.Remove(view[size_t(i)]);
      FCanVisibleItems.Remove(view[size_t(i)]);
    }
  }
}

void TzqBarItemLinks::MoveInRecentList(TzqBarItemLink* ALink, Integer APosition) {
  Integer cur = FRecentItems.IndexOf(ALink);
  if (cur < 0) {
    // A link that is not yet in the recent list just remembers the wanted position.
    ALink->FPrevRecentIndex = APosition;
    return;
  }
  APosition = std::clamp(APosition, 0, FRecentItems.Count() - 1);
  if (cur == APosition) return;
  FRecentItems.Move(cur, APosition);
  // The visible view depends on the recent order, so it has to be derived again.
  RebuildViews();
}

// Works out how many of the top recent entries a bar shows, or -1 for no limit. The threshold lies
// above the lowest use count by the part of the range that MostRecentItemsPercents leaves over.
Integer TzqBarItemLinks::GetRecentItemCount() const {
  if (!UsesRecentItems() || FCanVisibleItems.Count() == 0) return -1;
  Integer lo = 0, hi = 0;
  for (Integer i = 0; i < FCanVisibleItems.Count(); ++i) {
    Integer n = static_cast<TzqBarItemLink*>(FCanVisibleItems.Items(i))->FUseCount;
    if (i == 0 || n < lo) lo = n;
    if (i == 0 || n > hi) hi = n;
  }
  // With use counts 10, 8, 3, 0 in recent order and a percentage of 80, c is 10 * 20 / 100 = 2 and
  // the threshold is 0 + 2.
  Integer c = Integer(Round(double(hi - lo) * (100 - FBarManager->MostRecentItemsPercents()) / 100.0));
  Integer count = 0;
  // The scan runs from the back and stops at the first link that reaches the threshold: in that
  // example 0 fails and 3 passes at position 2, so the count is 3. Equal use counts give c = 0, so
  // the last link passes at once and the result is -1.
  for (Integer pos = std::min(FCanVisibleItems.Count(), FRecentItems.Count()) - 1; pos >= 0; --pos)
    if (static_cast<TzqBarItemLink*>(FRecentItems.Items(pos))->FUseCount >= lo + c) {
      count = pos + 1;
      break;
    }
  return count == FCanVisibleItems.Count() ? -1 : count;
}

void TzqBarItemLinks::SetRecentItemCount(Integer Value) {
  if (!UsesRecentItems()) Value = -1;
  // The previous count is recorded even if the new one is the same, so it can tell whether the
  // last call changed anything.
  FPrevRecentItemCount = FRecentItemCount;
  if (FRecentItemCount == Value) return;
  FRecentItemCount = Value;
  RebuildViews();
}

// Finishes loading. Names are resolved for the whole list before the views are built, and recency
// comes last because it reads the views.
void TzqBarItemLinks::ResolveLoadedNames() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->ResolveLoadedName();
  RebuildViews();
  // Going backwards keeps the list order: recent links go to the top in turn, so for A B C the
  // calls C, B, A leave A on top.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->FItem) Items(i)->ApplyMostRecentlyUsed();
}

// The really visible links: for toolbars those that the bar shows whole.
namespace {
Integer RealVisibleCount(const TzqBarItemLinks* ALinks) {
  return const_cast<TzqBarItemLinks*>(ALinks)->RealVisibleItemCount();
}
// A link without a control cannot be selected.
bool Selectable(TzqBarItemLink* ALink) { return ALink->Control() && ALink->Control()->CanSelect(); }
}  // namespace

TzqBarItemLink* TzqBarItemLinks::First() const {
  for (Integer i = 0; i < RealVisibleCount(this); ++i)
    if (Selectable(VisibleItems(i))) return VisibleItems(i);
  return nullptr;
}

TzqBarItemLink* TzqBarItemLinks::Last() const {
  for (Integer i = RealVisibleCount(this) - 1; i >= 0; --i)
    if (Selectable(VisibleItems(i))) return VisibleItems(i);
  return nullptr;
}

TzqBarItemLink* TzqBarItemLinks::Next(TzqBarItemLink* ACurrent, bool AAnyone) const {
  Integer n = RealVisibleCount(this);
  if (n == 0) return nullptr;
  if (!ACurrent) return AAnyone ? VisibleItems(0) : First();
  Integer start = VisibleIndexOf(ACurrent);
  // The search starts after the current link and wraps: with n = 3 and start 2, k = 1 gives index
  // 0. A current link outside the view has start -1, so the first step lands on 0. Since k runs up
  // to n, the current link is tried last and comes back if no other fits.
  for (Integer k = 1; k <= n; ++k) {
    TzqBarItemLink* link = VisibleItems(((start + k) % n + n) % n);
    if (AAnyone || Selectable(link)) return link;
  }
  return nullptr;
}

TzqBarItemLink* TzqBarItemLinks::Prev(TzqBarItemLink* ACurrent, bool AAnyone) const {
  Integer n = RealVisibleCount(this);
  if (n == 0) return nullptr;
  if (!ACurrent) return AAnyone ? VisibleItems(n - 1) : Last();
  Integer start = VisibleIndexOf(ACurrent);
  // A link outside the view starts from n, so the first step reaches the last link. With n = 3, (3
  // - 1) % 3 is 2, while a start of -1 would give 1.
  if (start < 0) start = n;
  for (Integer k = 1; k <= n; ++k) {
    TzqBarItemLink* link = VisibleItems(((start - k) % n + n) % n);
    if (AAnyone || Selectable(link)) return link;
  }
  return nullptr;
}

// Searches a view from the link after ACurrent, wrapping round, so pressing the same letter again
// moves on among entries that share it. ACurrent itself is tried last; without it the search
// begins at the first entry.
TzqBarItemLink* TzqBarItemLinks::SearchByAccelerator(const TList& AView, Word AKey, TShiftState AShift,
                                                     TzqBarItemLink* ACurrent, bool AStartAtFirst) {
  Integer n = AView.Count();
  if (n == 0) return nullptr;
  Integer start = ACurrent ? AView.IndexOf(ACurrent) : -1;
  if (start < 0 && !AStartAtFirst) start = -1;
  for (Integer k = 1; k <= n; ++k) {
    auto* link = static_cast<TzqBarItemLink*>(AView.Items(((start + k) % n + n) % n));
    if (link->Item() && link->Item()->AcceptsAccelerator(link) && link->IsAccelerator(AKey, AShift)) return link;
  }
  return nullptr;
}

TzqBarItemLink* TzqBarControlItemLinks::FindByAccelerator(Word AKey, TShiftState AShift, TzqBarItemLink* ACurrent) {
  // Only while the toolbar shows: its window may wait hidden, or sit in a hidden dock.
  auto* window = dynamic_cast<TWinControl*>(BarControl());
  if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) return nullptr;
  return SearchByAccelerator(FVisibleItems, AKey, AShift, ACurrent, false);
}

TzqBarItemLink* TzqBarSubMenuControlItemLinks::FindByAccelerator(Word AKey, TShiftState AShift,
                                                                 TzqBarItemLink* ACurrent) {
  // Menus search the links that can be visible, so an entry held back by the recent count still
  // answers to its key.
  return SearchByAccelerator(FCanVisibleItems, AKey, AShift, ACurrent, true);
}

bool TzqBarItemLinks::HandleShortCut(TShortCut AShortCut) {
  if (AShortCut == 0) return false;
  // An action may have been enabled, disabled or given another key since the
  // last idle update: the key goes by what the actions say now.
  for (Integer i = 0; i < Count(); ++i)
    if (TzqBarItem* item = Items(i)->Item(); item && item->ActionLink()) item->ActionLink()->Update();
  for (Integer i = 0; i < AvailableItemCount(); ++i)
    if (AvailableItems(i)->Item()->HandleShortCut(AShortCut)) return true;
  return false;
}

// Remembers that the list's bar needs work after the lock: a toolbar carries its own flag, while
// an open popup window is handed to the manager.
void TzqBarItemLinks::MarkBarChanged() {
  if (auto* bar = dynamic_cast<TzqBar*>(Owner()))
    bar->FChanged = true;
  else if (auto* menu = dynamic_cast<TCustomzqBarControl*>(FBarControl); menu && FBarManager && menu->IsPopupBar())
    FBarManager->SetChangedSubMenuControl(menu);
}

void TzqBarItemLinks::MarkOwnerModified() {
  // Internal lists do not count as a change to the user's design.
  if (FInternal) return;
  if (auto* menu = dynamic_cast<TzqBarCustomPopupMenu*>(Owner()))
    menu->DesignerModified();
  else if (FBarManager)
    FBarManager->MarkModified();
}

// Receives the changes of the collection: null stands for the list as a whole, otherwise a single
// link changed. A single link marks the owner and fires OnItemLinkChange, but neither rebuilds
// views nor repaints.
void TzqBarItemLinks::Update(TCollectionItem* Item) {
  if (!Item) RebuildViews();
  TComponent* owner = Owner();
  if (owner && owner->ComponentState().Contains(csDestroying)) return;
  // Links added, removed or hidden inside a batch show at its end.
  if (FBarManager && FBarManager->IsUpdateLocked() && !FBarManager->IsDestroying()) MarkBarChanged();
  MarkOwnerModified();
  if (Item) {
    if (FBarManager && !FBarManager->IsLoading() && FBarManager->OnItemLinkChange())
      FBarManager->OnItemLinkChange()(FBarManager, static_cast<TzqBarItemLink*>(Item));
    return;
  }
  // The window showing the list lays out what it now holds.
  if (auto* bar = dynamic_cast<TCustomzqBarControl*>(BarControl()); bar && bar->Enabled()) bar->RepaintBar();
  if (OnChange) OnChange(this);
}

// Keeps the derived lists in step with the collection. A new link joins the recent list at its
// end. Whatever takes a link out, it must leave these lists too, as they hold plain pointers that
// would otherwise dangle.
void TzqBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  auto* link = static_cast<TzqBarItemLink*>(Item);
  if (Action == cnAdded) {
    FRecentItems.Add(link);
    return;
  }
  FRecentItems.Remove(link);
  FPrimaryForDistributionItems.Remove(link);
  FAvailableItems.Remove(link);
  FCanVisibleItems.Remove(link);
  FVisibleItems.Remove(link);
}

void TzqBarItemLinks::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarItemLinks*>(Source);
  if (!src) {
    TCollection::Assign(Source);
    return;
  }
  // The system menu of a maximized MDI child stays in front of what comes in.
  TzqBarItem* systemMenu =
      Count() > 0 && dynamic_cast<TSystemMenuSubItem*>(Items(0)->Item()) ? Items(0)->Item() : nullptr;
  // While this is set, SetVisible just parks its value, so no controls are made for a list that is
  // still being filled. The loop below applies the values once the flag is down.
  FAssigning = true;
  {
    auto done = ScopeExit([&] { FAssigning = false; });
    TCollection::Assign(Source);
  }
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
  if (systemMenu && !(Count() > 0 && Items(0)->Item() == systemMenu)) Insert(0)->SetItem(systemMenu);
  FItemOptions->Assign(src->FItemOptions.get());
}

// ---- merging ----

TzqBarItemLink* TzqBarItemLinks::MergeLinkCreating(TzqBarItemLinks* ADest, Integer AIndex, TzqBarItemLink* ASource,
                                                   TzqBar* AMergingBar) {
  TzqBarItemLink* link = ADest->Insert(AIndex);
  link->Assign(ASource);
  // Inside an update Assign looks the item up by name in this manager, as a
  // layout copy wants; a merge shows the other manager's own item.
  if (link->Item() != ASource->Item()) link->SetItem(ASource->Item());
  // Set after Assign and SetItem, because Assign clears the mark. Unmerge finds the copies by it.
  link->FCreatedFromMergingWith = AMergingBar;
  return link;
}

// Brings the links of another list into this one. For each source link a kind and an index are
// worked out, shown to OnMergeItemLink and then carried out. Links without an item and a merge of
// the list with itself are passed over.
void TzqBarItemLinks::Merge(TzqBarItemLinks* ASource, TzqBar* AMergingBar) {
  if (!ASource || ASource == this) return;
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(); });
  for (Integer s = 0; s < ASource->Count(); ++s) {
    TzqBarItemLink* src = ASource->Items(s);
    TzqBarItem* item = src->Item();
    if (!item) continue;
    TzqBarItemMergeKind kind = item->MergeKind();
    Integer index = -1;
    if (kind == mkMergeByCaption) {
      // The loop does not stop at the first match, so among several matching captions the last one
      // is used. If none matches, the link is added like an mkAdd one.
      for (Integer t = 0; t < Count(); ++t) {
        TzqBarItem* target = Items(t)->Item();
        if (target && target->MergeKind() == mkMergeByCaption && Items(t)->Caption() == src->Caption() &&
            target->CanMergeWith(item) && item->CanMergeWith(target))
          index = t;
      }
      if (index < 0) kind = mkAdd;
    }
    if (kind == mkAdd) {
      // Finds the last link with the highest merge order that does not exceed the item's, and
      // inserts after it. For the orders 0, 10, 10, 20 and an item of order 10, best is 2 and the
      // index 3. If the existing orders are higher, best stays -1 and the link goes to the front.
      Integer best = -1, bestOrder = 0;
      for (Integer t = 0; t < Count(); ++t) {
        TzqBarItem* target = Items(t)->Item();
        if (!target || target->MergeOrder() > item->MergeOrder()) continue;
        if (best < 0 || target->MergeOrder() >= bestOrder) {
          best = t;
          bestOrder = target->MergeOrder();
        }
      }
      index = best + 1;
    }
    if (FBarManager && FBarManager->OnMergeItemLink())
      FBarManager->OnMergeItemLink()(FBarManager, this, ASource, src, kind, index);
    // Kinds that found no place above still have index -1 and are dropped here.
    if (index < 0 || kind == mkNone) continue;
    if (kind == mkMergeByCaption) {
      // Range and compatibility are tested again, because a handler has run since the match was
      // found.
      if (index >= Count()) continue;
      TzqBarItem* target = Items(index)->Item();
      if (!target || !target->CanMergeWith(item) || !item->CanMergeWith(target)) continue;
      // Merging by caption inserts nothing at this level: the contents of the two sub-lists are
      // joined instead, by the same rules.
      if (TzqBarItemLinks* into = target->GetItemLinks())
        if (TzqBarItemLinks* from = item->GetItemLinks()) into->Merge(from, AMergingBar);
      continue;
    }
    // An index equal to the count is allowed and appends the link.
    if (index > Count()) continue;
    MergeLinkCreating(this, index, src, AMergingBar);
  }
}

// Takes out the copies that came from merging with ABar, or with whichever bar if it is null. It
// runs backwards because deleting shifts the later indexes, and it enters the sub-lists of the
// remaining items, which Merge may have filled.
void TzqBarItemLinks::Unmerge(TzqBar* ABar) {
  BeginUpdate();
  auto unlock = ScopeExit([&] { EndUpdate(); });
  for (Integer i = Count() - 1; i >= 0; --i) {
    TzqBarItemLink* link = Items(i);
    if (link->FCreatedFromMergingWith && (!ABar || link->FCreatedFromMergingWith == ABar)) {
      delete link;
      continue;
    }
    if (TzqBarItem* item = link->Item())
      if (TzqBarItemLinks* own = item->GetItemLinks(); own && own != this) own->Unmerge(ABar);
  }
}

// Deletes the links, not the items, that refer to an item of another manager: of AManager if it is
// given, otherwise of whichever foreign one. Sub-lists are not entered. The manager is locked
// meanwhile, so its updates wait until the loop is done.
void TzqBarItemLinks::FreeForeignItems(TzqBarManager* AManager) {
  if (FBarManager) FBarManager->BeginUpdate();
  auto unlock = ScopeExit([&] {
    if (FBarManager) FBarManager->EndUpdate();
  });
  for (Integer i = Count() - 1; i >= 0; --i) {
    TzqBarItem* item = Items(i)->Item();
    if (!item || item->BarManager() == FBarManager) continue;
    if (!AManager || item->BarManager() == AManager) delete Items(i);
  }
}
