/*
 * Implements the items of a toolbar and menu system, from the base item through buttons, large
 * buttons, labels and separators to sub-items and the containers that expand into other items. An
 * item holds the settings, its links are its placements on bars and menus, and a link may have a
 * control that draws it; a setter typically stores the value and calls a change method that walks
 * the links with controls. An action link passes a value from an action to an item while both
 * still agree on it, and the same test decides whether the form stores it. Style slots keep
 * snapshots, so a style change can be sorted into a rebuild or a repaint. Containers fill a target
 * list through PopulateContainer, and the link data remembers the links made for it. Several
 * setters do less while loading, and Loaded then fills in what the action supplies.
 */
#include "ui/bars/zqBarItems.h"

#include <algorithm>
#include <cstring>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "core/StringList.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

namespace {
// Each array is handed to a TEnumInfo below together with its length, so a name added here needs
// the count there raised as well.
const char16_t* const AlignNames[] = {u"iaLeft", u"iaCenter", u"iaRight", u"iaClient"};
const char16_t* const MergeKindNames[] = {u"mkAdd", u"mkMergeByCaption", u"mkNone"};
const char16_t* const PaintStyleNames[] = {u"psStandard", u"psCaption", u"psCaptionInMenu", u"psCaptionGlyph"};
const char16_t* const GlyphLayoutNames[] = {u"glLeft", u"glRight", u"glTop", u"glBottom"};
}  // namespace

const TEnumInfo BarItemAlignInfo{u"TzqBarItemAlign", AlignNames, 4};
const TEnumInfo BarItemMergeKindInfo{u"TzqBarItemMergeKind", MergeKindNames, 3};
const TEnumInfo BarPaintStyleInfo{u"TzqBarPaintStyle", PaintStyleNames, 4};
const TEnumInfo BarGlyphLayoutInfo{u"TzqBarGlyphLayout", GlyphLayoutNames, 4};

namespace {

// Text before and after the first "|" of a hint.
String ShortHint(const String& AHint) { return AHint.substr(0, AHint.find(u'|')); }

// Copies the font's attributes into a plain value, so that a later state of the same font can be
// compared with this one. Holding the TFont itself would not do, because it changes in place.
TzqBarItemFontData FontDataOf(TFont* AFont) {
  TzqBarItemFontData d;
  d.Height = AFont->Height();
  d.Orientation = AFont->Orientation();
  d.Pitch = Integer(AFont->Pitch());
  d.Style = Integer(AFont->Style().Low64());
  d.Charset = Integer(AFont->Charset());
  d.Name = StringToUTF8(AFont->Name());
  // The limit counts UTF-8 bytes, not characters: a name of 130 bytes keeps its first 124. What
  // lies beyond plays no part in the comparison.
  if (d.Name.size() > 124) d.Name.resize(124);
  return d;
}

// True while the visible state comes from the action; ItemVisibleStored then leaves it out of the
// form.
bool VisibleIsDefault(TzqBarItem* AItem) { return AItem->ActionLink() && AItem->ActionLink()->IsVisibleLinked(); }

}  // namespace

// ---- TzqBarItemActionLink ----------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarScreenTip, TzqScreenTip)
QV_CLASS_IMPL(TzqBarItemActionLink, TActionLink)

TzqBarItemActionLink::TzqBarItemActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(dynamic_cast<TzqBarItem*>(AClient)) {
  // The cast gives null for a null client as well as for an object that is no item, so the methods
  // below can use FClient without testing it.
  if (!FClient) throw EInvalidCast(u"Invalid class typecast");
}

// Null when the action is no TCustomAction. The tests below therefore ask the inherited test first
// and dereference this result only when that has passed.
TCustomAction* TzqBarItemActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// Linked means that item and action still hold the same caption. Once the item gets a caption of
// its own, later changes of the action no longer reach it and the caption is written to the form.
// The other tests follow the same idea.
bool TzqBarItemActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

// Only a button has a Down state to compare, so any other item counts as not linked. SetChecked
// relies on this for its static_cast.
bool TzqBarItemActionLink::IsCheckedLinked() {
  auto* button = dynamic_cast<TzqBarButton*>(FClient);
  return TActionLink::IsCheckedLinked() && button && button->Down() == CustomAction()->Checked();
}

bool TzqBarItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TzqBarItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}

bool TzqBarItemActionLink::IsHintLinked() {
  if (!TActionLink::IsHintLinked()) return false;
  // A hint that goes with the caption is the action's too; a sub-item's hint
  // never goes with its caption, so only an equal one is.
  return FClient->Hint() == CustomAction()->Hint() || FClient->HintFollows(FClient->Caption());
}

// Reads through GetActionImageIndex, the counterpart of the SetActionImageIndex call in
// SetImageIndex, so that test and update deal with the same index.
bool TzqBarItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->GetActionImageIndex() == CustomAction()->ImageIndex();
}

bool TzqBarItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}

// The action knows only shown or hidden while the item has an enum, so the action's flag is
// converted before the two are compared.
bool TzqBarItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == zqBar::VisibleToItemVisible(CustomAction()->Visible());
}

// Compares the handlers themselves: an item with a click handler of its own is not linked and
// keeps it when the action's OnExecute changes.
bool TzqBarItemActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && FAction && IsSameMethod(FClient->OnClick(), FAction->OnExecute());
}

// The test compares the item with the caption the action holds at this moment, so it works only if
// the action calls its links before storing the new value. With "Open" on both sides a new "Save"
// is taken over; an item renamed to "Open file" keeps its name. The setters below work alike.
void TzqBarItemActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TzqBarItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) static_cast<TzqBarButton*>(FClient)->SetDown(Value);
}
void TzqBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TzqBarItemActionLink::SetHelpContext(Integer Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TzqBarItemActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TzqBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetActionImageIndex(Value);
}
void TzqBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TzqBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(zqBar::VisibleToItemVisible(Value));
}
void TzqBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

// ---- TzqBarItemStylesData ----------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarItemStylesData, TcxInterfacedPersistent)

TzqBarItemStylesData::TzqBarItemStylesData(TPersistent* AOwner, Integer AStyleCount)
    : TcxInterfacedPersistent(AOwner), FStyleCount(AStyleCount), FStylesData(size_t(std::max(AStyleCount, 0))) {}

TzqBarItemStylesData::~TzqBarItemStylesData() {
  // Set before the slots are emptied: SetStyle still removes the listeners, but RefreshSlot
  // returns at once and no change is reported to an owner that is going away itself.
  FIsDestroying = true;
  for (Integer i = 0; i < Integer(FStylesData.size()); ++i) SetStyle(i, nullptr);
}

// The slot count is asked in the item's constructor, before a descendant can
// answer it: slots beyond it are empty until a style is set into them.
TcxStyle* TzqBarItemStylesData::GetStyle(Integer AIndex) const {
  return AIndex >= 0 && size_t(AIndex) < FStylesData.size() ? FStylesData[size_t(AIndex)].Style : nullptr;
}

// Lets SetStyle see how many slots share a style, so that this object is registered with it as a
// listener just once.
Integer TzqBarItemStylesData::HolderCount(TcxStyle* AStyle) const {
  return Integer(std::count_if(FStylesData.begin(), FStylesData.end(),
                               [&](const TzqBarItemStyleData& d) { return d.Style == AStyle; }));
}

// Puts a style into a slot, or empties it with null, and keeps one listener registration per
// style. With the same style in slots 0 and 1, clearing slot 0 leaves a count of 1 and the
// listener stays; clearing slot 1 brings it to 0 and the listener is removed.
void TzqBarItemStylesData::SetStyle(Integer AIndex, TcxStyle* AStyle) {
  if (AIndex < 0) return;
  if (size_t(AIndex) >= FStylesData.size()) FStylesData.resize(size_t(AIndex) + 1);
  // Taken after the resize, which may move the slots in memory.
  TzqBarItemStyleData& slot = FStylesData[size_t(AIndex)];
  if (slot.Style == AStyle) return;
  TcxStyle* old = slot.Style;
  slot.Style = AStyle;
  // Both counts are made after the slot has changed: 0 means that the old style has left its last
  // slot, 1 that the new style has just entered its first.
  if (old && HolderCount(old) == 0) old->RemoveListener(this);
  if (AStyle && HolderCount(AStyle) == 1) AStyle->AddListener(this);
  RefreshSlot(AIndex);
}

// Compares the slot's snapshot with the style's present values, renews the snapshot and reports
// the weightier change: a font change as sckStructure, a colour change as sckDrawing. A change in
// other assigned values, such as the bitmap, is recorded but not reported.
void TzqBarItemStylesData::RefreshSlot(Integer AIndex) {
  if (FIsDestroying) return;
  TzqBarItemStyleData& slot = FStylesData[size_t(AIndex)];
  TcxStyleValues now = slot.Style ? slot.Style->AssignedValues() : TcxStyleValues();
  // A value has changed when it became assigned or unassigned, or when it was assigned before and
  // still is but differs. A difference in a value that is unassigned on both sides does not count.
  auto changed = [&](TcxStyleValue v, bool differ) {
    bool was = slot.AssignedValues.Contains(v), is = now.Contains(v);
    return was != is || (was && is && differ);
  };
  // Colours are compared after ColorToRGB, so a system colour and a plain one that resolve to the
  // same value count as equal.
  bool colorChanged = changed(svColor, slot.Style && ColorToRGB(slot.Color) != ColorToRGB(slot.Style->Color()));
  bool textColorChanged =
      changed(svTextColor, slot.Style && ColorToRGB(slot.TextColor) != ColorToRGB(slot.Style->TextColor()));
  bool fontChanged = changed(svFont, slot.Style && !(slot.FontData == FontDataOf(slot.Style->Font())));
  // The snapshot is brought up to date before DoChange, so a handler that leads back here finds no
  // difference left to report.
  slot.AssignedValues = now;
  if (slot.Style) {
    slot.Color = slot.Style->Color();
    slot.TextColor = slot.Style->TextColor();
    slot.FontData = FontDataOf(slot.Style->Font());
  }
  if (fontChanged)
    DoChange(sckStructure);
  else if (colorChanged || textColorChanged)
    DoChange(sckDrawing);
}

// Brackets may nest. Only the outermost one forgets the kind collected earlier.
void TzqBarItemStylesData::BeginChange() {
  if (FChangeEventLockCount++ == 0) FChangeKind = sckNone;
}

// Reports once, when the outermost bracket closes, and stays silent if no change was collected.
// Each BeginChange needs its own EndChange, which is why the callers pair them through ScopeExit.
void TzqBarItemStylesData::EndChange() {
  if (--FChangeEventLockCount == 0 && FChangeKind != sckNone && OnChange) OnChange(FChangeKind);
}

// Outside a bracket the change is reported at once; inside, the kinds are merged into the
// weightier one. Drawing followed by structure gives structure, and structure followed by drawing
// stays structure, since a rebuild covers the repaint.
void TzqBarItemStylesData::DoChange(TzqBarItemStyleChangeKind AKind) {
  if (FChangeEventLockCount > 0) {
    if (FChangeKind != sckStructure && AKind != FChangeKind && AKind != sckNone) FChangeKind = AKind;
    return;
  }
  if (OnChange) OnChange(AKind);
}

// The same style may sit in several slots; the bracket turns their reports into a single event.
void TzqBarItemStylesData::StyleValuesChanged(TcxCustomStyle* Sender) {
  BeginChange();
  auto done = ScopeExit([&] { EndChange(); });
  for (Integer i = 0; i < Integer(FStylesData.size()); ++i)
    if (FStylesData[size_t(i)].Style == Sender) RefreshSlot(i);
}

// Empties the slots through SetStyle, so the listener registration ends with the last of them and
// the lost values are reported together as one change.
void TzqBarItemStylesData::StyleDestroying(TcxCustomStyle* Sender) {
  BeginChange();
  auto done = ScopeExit([&] { EndChange(); });
  for (Integer i = 0; i < Integer(FStylesData.size()); ++i)
    if (FStylesData[size_t(i)].Style == Sender) SetStyle(i, nullptr);
}

// ---- TzqBarItem --------------------------------------------------------------------------------

namespace {
// These tests decide whether a property goes into the form. A value linked to the action is left
// out, because Loaded takes it from the action again.
bool ItemCaptionStored(TObject* o) { return static_cast<TzqBarItem*>(o)->IsCaptionStored(); }
bool ItemHintStored(TObject* o) { return static_cast<TzqBarItem*>(o)->IsHintStored(); }
bool ItemEnabledStored(TObject* o) {
  auto* item = static_cast<TzqBarItem*>(o);
  return !(item->ActionLink() && item->ActionLink()->IsEnabledLinked());
}
bool ItemHelpContextStored(TObject* o) {
  auto* item = static_cast<TzqBarItem*>(o);
  return !(item->ActionLink() && item->ActionLink()->IsHelpContextLinked());
}
bool ItemVisibleStored(TObject* o) { return !VisibleIsDefault(static_cast<TzqBarItem*>(o)); }

// Holds what items publish in common. Other members of TzqBarItem, such as Glyph, ImageIndex or
// ShortCut, are published only by some kinds of item and therefore stand in the tables of those
// kinds further down.
constexpr TPropInfo ItemProps[] = {
    QV_PROP_CLASS(TzqBarItem, Action, TBasicAction),
    QV_PROP_ENUM(TzqBarItem, Align, &BarItemAlignInfo, iaLeft),
    QV_PROP_STR(TzqBarItem, Caption).WithStored(&ItemCaptionStored),
    QV_PROP_INT_ND(TzqBarItem, Category),
    QV_PROP_STR(TzqBarItem, Description),
    QV_PROP_BOOL(TzqBarItem, Enabled, true).WithStored(&ItemEnabledStored),
    QV_PROP_INT(TzqBarItem, HelpContext, 0).WithStored(&ItemHelpContextStored),
    QV_PROP_STR(TzqBarItem, Hint).WithStored(&ItemHintStored),
    QV_PROP_STR(TzqBarItem, KeyTip),
    QV_PROP_ENUM(TzqBarItem, MergeKind, &BarItemMergeKindInfo, mkAdd),
    QV_PROP_INT(TzqBarItem, MergeOrder, 0),
    QV_PROP_CLASS(TzqBarItem, Style, TcxStyle),
    QV_PROP_CLASS(TzqBarItem, ScreenTip, TzqBarScreenTip),
    QV_PROP_ENUM(TzqBarItem, Visible, &BarItemVisibleInfo, ivAlways).NoDefault().WithStored(&ItemVisibleStored),
    QV_PROP_EVENT(TzqBarItem, OnDestroy),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarItem, TzqBarComponent, ItemProps)

TzqBarItem::TzqBarItem(TComponent* AOwner) : TzqBarComponent(AOwner) {
  // An owner that leads to no manager falls back to the first one in the list. With none at all
  // the item stays without a manager, so the methods below have to test FBarManager before using
  // it.
  TzqBarManager* manager = zqBar::ManagerOfOwner(AOwner);
  if (!manager && zqBar::BarManagerList()) manager = zqBar::BarManagerList()->GetBarManager(0);
  if (manager) {
    FBarManager = manager;
    manager->FItems->Add(this);
  }
  FStylesData = std::make_unique<TzqBarItemStylesData>(this, GetStyleCount());
  FStylesData->OnChange = [this](TzqBarItemStyleChangeKind k) { StylesChanged(k); };
  // The bitmaps report their own changes, so Assign or SetSize in the glyph setters leads to the
  // change method without an explicit call there.
  FGlyph.reset(zqBar::NewNotifyingBitmap([this](TObject*) { GlyphChanged(); }));
  FLargeGlyph.reset(zqBar::NewNotifyingBitmap([this](TObject*) { LargeGlyphChanged(); }));
}

TzqBarItem::~TzqBarItem() {
  // Comes first, while the item still has its links and its place in the manager's list, which the
  // steps below take away.
  if (FBarManager) FBarManager->SaveLayoutWithOwner();
  // Marks the item as being destroyed before it is taken apart; StylesChanged and Notification
  // return early in that state.
  Destroying();
  CallNotifyEvent(this, FOnDestroy);
  // The links go while styles, glyphs and the action link still exist, so that no control of this
  // item outlives the data it shows.
  DeleteAllLinks();
  if (FBarManager && FBarManager->FItems) FBarManager->FItems->Remove(this);
  // Extract takes the item out without freeing it. An owning list would free on Remove, and this
  // item is already being destroyed.
  if (FBarManager && FBarManager->FInternalItems) FBarManager->FInternalItems->Extract(this);
  // IsFinalized is asked first, so that an item destroyed late in the shutdown does not ask for
  // the shared controller any more.
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->RemoveObject(this);
  FStylesData.reset();
  FActionLink.reset();
  FLargeGlyph.reset();
  FGlyph.reset();
  ResetLinksToObject(this);
}

// Calls AProc for the links that have a control at the moment; the others have nothing on screen
// to refresh. AProc must not remove links, because the following one would move into the current
// position and be skipped.
template <class F>
void TzqBarItem::ForEachControlledLink(F AProc) {
  for (Integer i = 0; i < FLinks.Count(); ++i) {
    auto* link = static_cast<TzqBarItemLink*>(FLinks.Items(i));
    if (link->Control()) AProc(link, link->Control());
  }
}

// ---- links ----

TzqBarItemLink* TzqBarItem::GetLinks(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FLinks.Count() ? static_cast<TzqBarItemLink*>(FLinks.Items(AIndex)) : nullptr;
}

// Adding the same link again has no effect, so the link count stays the number of placements.
void TzqBarItem::AddLink(TzqBarItemLink* ALink) {
  if (FLinks.IndexOf(ALink) < 0) FLinks.Add(ALink);
}

void TzqBarItem::RemoveLink(TzqBarItemLink* ALink) {
  FLinks.Remove(ALink);
  // FClickItemLink is a mere reference into the list and has to be dropped with the link it points
  // to.
  if (FClickItemLink == ALink) FClickItemLink = nullptr;
}

// Finds the link whose control is active now, or null if there is none. CreateSubMenuWindow takes
// the parent bar from it, and TzqBarListItem::DirectClick uses it to tell its own click from that
// of an entry.
TzqBarItemLink* TzqBarItem::CurItemLink() {
  for (Integer i = 0; i < FLinks.Count(); ++i) {
    auto* link = static_cast<TzqBarItemLink*>(FLinks.Items(i));
    if (link->Control() && link->Control()->IsActive()) return link;
  }
  return nullptr;
}

// One link that has a place among those that can be visible is enough.
bool TzqBarItem::VisibleForUser() {
  for (Integer i = 0; i < FLinks.Count(); ++i)
    if (static_cast<TzqBarItemLink*>(FLinks.Items(i))->CanVisibleIndex() >= 0) return true;
  return false;
}

void TzqBarItem::DeleteAllLinks() {
  // A toolbar re-lays itself out for every link it loses, shown or hidden:
  // one update for all of them.
  bool bracket = false;
  // Looks for a link on a toolbar and stops at the first one. If there is none, or the manager is
  // already locked or being destroyed, no bracket is opened.
  if (FBarManager && !FBarManager->IsDestroying() && !FBarManager->IsUpdateLocked())
    for (Integer i = 0; i < FLinks.Count() && !bracket; ++i)
      bracket = dynamic_cast<TzqBarControl*>(static_cast<TzqBarItemLink*>(FLinks.Items(i))->BarControl()) != nullptr;
  if (bracket) FBarManager->BeginUpdate();
  // EndUpdate runs even if a deletion throws. The loop below takes the last link each time and
  // ends only because a deleted link leaves FLinks, which is what RemoveLink does.
  auto unlock = ScopeExit([&] {
    if (bracket) FBarManager->EndUpdate(true);
  });
  while (FLinks.Count() > 0) delete static_cast<TzqBarItemLink*>(FLinks.Last());
}

// ---- properties ----

TBasicAction* TzqBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Attaches the item to an action and fills it with the action's values, or drops the action link
// for null, in which case the item keeps the values it took over. While the action itself is still
// loading, only values the item has at their defaults are filled in.
void TzqBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  if (!Value) {
    FActionLink.reset();
    return;
  }
  bool loading = Value->ComponentState().Contains(csLoading);
  // Taking over values from an action that is still loading is not an edit of the form, so the
  // modified mark is held back until the method ends.
  if (loading && FBarManager) FBarManager->LockDesignerModified(true);
  auto resume = ScopeExit([&] {
    if (loading && FBarManager) FBarManager->LockDesignerModified(false, false);
  });
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TzqBarItem::DoActionChange);
  ActionChange(Value, loading);
  // Asks to be told when the action is freed; Notification then calls SetAction with null.
  Value->FreeNotification(this);
}

// Reacts only to the item's present action, and takes over its values in full, including those the
// item has set for itself.
void TzqBarItem::DoActionChange(TObject* Sender) {
  if (Sender == Action()) ActionChange(Sender, false);
}

TClass TzqBarItem::GetActionLinkClass() { return TzqBarItemActionLink::StaticClass(); }

// Copies the action's values into the item. With CheckDefaults a value is copied only where the
// item still has its default, such as an empty text, 0, -1 or ivAlways, so that what the form has
// set survives. Without it these values are replaced.
void TzqBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty()) {
    // Switches HintFollows off while the caption is set. Otherwise SetCaption could make a hint
    // from the caption, the hint would no longer be empty, and with CheckDefaults the action's
    // hint would be passed over.
    FCheckDefaults = true;
    auto off = ScopeExit([&] { FCheckDefaults = false; });
    SetCaption(action->Caption());
  }
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || FHelpContext == 0) FHelpContext = action->HelpContext();
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || GetActionImageIndex() == -1) SetActionImageIndex(action->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!CheckDefaults || Visible() == ivAlways) SetVisible(zqBar::VisibleToItemVisible(action->Visible()));
  if (!CheckDefaults || !FOnClick) FOnClick = action->OnExecute();
}

void TzqBarItem::SetAlign(TzqBarItemAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  UpdateBars();
}

// Puts the item into a category and, in the manager's list, behind the last other item of it.
// While loading only the number is stored and the order is left alone. Without a manager, or for
// an invalid category, nothing changes.
void TzqBarItem::SetCategory(Integer Value) {
  if (IsLoading()) {
    FCategory = Value;
    return;
  }
  if (!FBarManager || FBarManager->FItems->IndexOf(this) < 0 || !FBarManager->Categories()->IsIndexValid(Value)) return;
  Integer self = FBarManager->FItems->IndexOf(this);
  Integer last = -1;
  for (Integer i = 0; i < FBarManager->ItemCount(); ++i)
    if (FBarManager->GetItem(i) != this && FBarManager->GetItem(i)->Category() == Value) last = i;
  // Move takes the entry out before inserting it, so the target depends on the direction. With the
  // item at 1 and the last one at 4, index 4 is the place right behind it, because the others have
  // moved down; with the item at 6 it is index 5.
  if (last >= 0) FBarManager->FItems->Move(self, last < self ? last + 1 : last);
  FCategory = Value;
  NotifyChangeListeners(true);
}

void TzqBarItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  NotifyListeners();
}

void TzqBarItem::SetMergeOrder(Integer Value) { FMergeOrder = std::max(Value, 0); }

// The Style property is slot 0 of the styles data, so setting it runs through the same comparison
// and reporting as any other slot.
TcxStyle* TzqBarItem::Style() const { return FStylesData->GetStyle(0); }
void TzqBarItem::SetStyle(TcxStyle* Value) { FStylesData->SetStyle(0, Value); }

Integer TzqBarItem::Index() const {
  return FBarManager ? FBarManager->FItems->IndexOf(const_cast<TzqBarItem*>(this)) : -1;
}

// Without a manager Index is -1, and the item is not moved.
void TzqBarItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur >= 0 && Value != cur) FBarManager->MoveItem(cur, Value);
}

// Null empties the bitmap instead of replacing it. FLargeGlyph stays the same object with its
// change handler for the life of the item, and a passed bitmap is copied into it. SetGlyph and
// SetHotGlyph work the same way.
void TzqBarItem::SetLargeGlyph(TBitmap* Value) {
  if (Value)
    FLargeGlyph->Assign(Value);
  else
    FLargeGlyph->SetSize(0, 0);
}

void TzqBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TzqBarItem::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  if (!IsLoading()) UpdateBars();
}

void TzqBarItem::SetPaintStyle(TzqBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  if (!IsLoading()) PaintStyleChanged();
}

void TzqBarItem::SetGlyphLayout(TzqBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  UpdateBars();
}

// With ivAlways an item without visible content is hidden, except while customizing, when it has
// to be within reach. ivInCustomizing shows it during customizing alone, and any other value hides
// it.
bool TzqBarItem::ActuallyVisible() {
  bool customizing = FBarManager && FBarManager->IsCustomizing();
  switch (Visible()) {
    case ivAlways: return HasVisibleContent() || customizing;
    case ivInCustomizing: return customizing;
    default: return false;
  }
}

// ---- virtual operations ----

void TzqBarItem::SetWidth(Integer Value) {
  // A negative width is ignored, not turned into 0.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  WidthChanged();
}

// The base item may go anywhere. The text is cleared so that a caller who reuses the string finds
// no old message; TzqBarSeparator narrows the rule.
bool TzqBarItem::CanPlaceOnBar(bool, TObject*, String& AErrorText) {
  AErrorText.clear();
  return true;
}

void TzqBarItem::DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected) {
  // The customization dialog's painter draws the entry; without it the caption alone.
  if (const IzqBarCommandsListPainter* painter = zqBar::CommandsListPainter ? zqBar::CommandsListPainter() : nullptr) {
    painter->DrawButtonOrSubItem(ACanvas, ARect, ASelected, zqBar::RemoveAcceleratorMarks(Caption()), this);
    return;
  }
  ACanvas->FillRect(ARect);
  ACanvas->TextOut(ARect.Left + 2, ARect.Top + 1, zqBar::RemoveAcceleratorMarks(Caption()));
}

void TzqBarItem::DrawCommandsListImage(TCanvas* ACanvas, const TRect& ARect, bool) {
  ACanvas->Brush()->SetColor(clWindow);
  ACanvas->FillRect(ARect);
}

// Looks for a registry record of exactly this class. A descendant that is not registered itself
// gets null, even if its base class is registered.
TClass TzqBarItem::GetControlClass(bool) {
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  for (Integer i = 0; registry && i < registry->Count(); ++i)
    if (registry->GetItemClass(i) == ClassType()) return registry->GetItem(i)->FItemControlClass;
  return nullptr;
}

// Tries the item itself first and then the items it holds; true means that the key was used. A
// disabled item refuses at once, so the key does not reach the items in its menu either.
bool TzqBarItem::HandleShortCut(TShortCut AShortCut) {
  if (!Enabled()) return false;
  // A zero shortcut is no key: an item without a shortcut never takes it.
  if (IsClickable() && AShortCut != 0 && AShortCut == FShortCut) {
    Click();
    return true;
  }
  // A drop-down menu or a sub-menu offers the key to the items it holds.
  TzqBarItemLinks* links = GetItemLinks();
  return links && links->HandleShortCut(AShortCut);
}

void TzqBarItem::RefreshControls() {
  // What the item changed reaches the draw parameters before the parts are
  // measured from them, and callers reading them afterwards see it too.
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) {
    c->FillDrawParams(true);
    c->RefreshParts();
    c->Repaint();
  });
}

// Leaves out a control that is selected in the active bar, as UpdateBars does too. RefreshControls
// and SelectionChanged repaint those as well.
void TzqBarItem::RepaintControls() {
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) {
    if (!c->IsSelectedInActiveBar()) c->Repaint();
  });
}

// Has the whole bar repainted rather than the control alone, for changes that can affect its
// neighbours. Bars of other kinds than those asked for are passed over.
void TzqBarItem::UpdateBars(TzqBarKinds AKinds) {
  ForEachControlledLink([&](TzqBarItemLink*, TzqBarItemControl* c) {
    if (AKinds.Contains(TzqBarKind(c->BarKind())) && !c->IsSelectedInActiveBar()) c->RepaintBar();
  });
}

bool TzqBarItem::IsCaptionStored() { return !(FActionLink && FActionLink->IsCaptionLinked()); }
bool TzqBarItem::IsHintStored() { return !(FActionLink && FActionLink->IsHintLinked()); }

// Makes a hint text from a caption by taking out the first "&" and the first "...": "&Open..."
// gives "Open". Later marks stay, so "Save && Exit" gives "Save & Exit".
String TzqBarItem::GetCaptionAsHint(const String& ACaption) {
  String s = ACaption;
  if (size_t p = s.find(u'&'); p != String::npos) s.erase(p, 1);
  if (size_t p = s.find(u"..."); p != String::npos) s.erase(p, 3);
  return s;
}

// True while the hint can be regarded as made from the caption: it is empty, or its part before
// "|" equals the text made from ACaption. SetCaption asks this with the old caption, IsHintLinked
// with the current one.
bool TzqBarItem::HintFollows(const String& ACaption) {
  if (FCheckDefaults || !HintFollowsCaption()) return false;
  return FHint.empty() || ShortHint(FHint) == GetCaptionAsHint(ACaption);
}

void TzqBarItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // Has to be asked before FCaption changes, since the hint is compared with the old caption.
  // During loading the answer is not used, and the hint stays as the form gives it.
  const bool hintFollows = HintFollows(FCaption);
  FCaption = Value;
  if (!IsLoading() && hintFollows) {
    size_t bar = FHint.find(u'|');
    String hint = GetCaptionAsHint(Value);
    // Only the short part is renewed. With the caption changed from "&Open" to "&Load", the hint
    // "Open|Opens a file" becomes "Load|Opens a file".
    if (bar != String::npos) hint += FHint.substr(bar);
    FHint = hint;
  }
  CaptionChanged();
}

void TzqBarItem::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
}

// An image from the list and a glyph are shown in the same place, so a new index takes the same
// path as a changed bitmap.
void TzqBarItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  GlyphChanged();
}

// The field is set before the call because a large button's LargeGlyphChanged reads it to bring
// ImageIndex in line.
void TzqBarItem::SetLargeImageIndex(Integer Value) {
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

// Moves the free notification from the old tip to the new one; Notification clears the field when
// the tip is freed.
void TzqBarItem::SetScreenTip(TzqBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = Value;
  if (FScreenTip) FScreenTip->FreeNotification(this);
}

// A link with a caption of its own (udCaption) does not show the item's, so its control is left
// alone. GlyphChanged, WidthChanged and the buttons' PaintStyleChanged make the same exception for
// their values.
void TzqBarItem::CaptionChanged() {
  ForEachControlledLink([](TzqBarItemLink* l, TzqBarItemControl* c) {
    if (!l->UserDefine().Contains(udCaption)) c->CaptionChanged();
  });
  NotifyListeners();
}

void TzqBarItem::EnabledChanged() {
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) {
    // The cached images go first, so that anything the control draws in its own handler is made
    // afresh for the new state.
    c->DropCachedImages(false);
    c->EnabledChanged();
  });
  NotifyListeners();
}

void TzqBarItem::GlyphChanged() {
  ForEachControlledLink([](TzqBarItemLink* l, TzqBarItemControl* c) {
    if (l->UserDefine().Contains(udGlyph)) return;
    c->DropCachedImages(true);
    c->GlyphChanged();
  });
  NotifyListeners();
}

void TzqBarItem::HotGlyphChanged() {
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) {
    c->DropCachedImages(false);
    c->HotGlyphChanged();
  });
}

void TzqBarItem::LargeGlyphChanged() {
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) {
    c->DropCachedImages(true);
    c->LargeGlyphChanged();
  });
  NotifyListeners();
}

void TzqBarItem::ShortCutChanged() {
  // Restricted to menus: a new shortcut does not make the toolbars repaint.
  UpdateBars({bkSubMenu});
  NotifyListeners();
}

void TzqBarItem::VisibleChanged() {
  // One update for all links: each may change the layout of its bar, and the bars are brought up
  // to date when the bracket closes.
  if (FBarManager) FBarManager->BeginUpdate();
  auto unlock = ScopeExit([&] {
    if (FBarManager) FBarManager->EndUpdate(true);
  });
  // Runs backwards and tests the index again on each step, because ItemVisibleChanged may take
  // links out of the list and leave fewer than i + 1.
  for (Integer i = FLinks.Count() - 1; i >= 0; --i)
    if (i < FLinks.Count()) static_cast<TzqBarItemLink*>(FLinks.Items(i))->ItemVisibleChanged();
  NotifyListeners();
}

void TzqBarItem::WidthChanged() {
  ForEachControlledLink([](TzqBarItemLink* l, TzqBarItemControl* c) {
    if (!l->UserDefine().Contains(udWidth)) c->WidthChanged();
  });
}

String TzqBarItem::GetDefaultCaption() { return ResolveResourceString(&zqSBAR_NEWITEMCAPTION); }

TCustomImageList* TzqBarItem::GetCurImages() { return FBarManager ? FBarManager->Images() : nullptr; }

// A structure change such as another font can alter sizes, so the controls are built anew and the
// bars repainted. For a colour the controls stay and are only told and repainted.
void TzqBarItem::StylesChanged(TzqBarItemStyleChangeKind AKind) {
  if (IsDestroying()) return;
  if (AKind == sckStructure) {
    for (Integer i = 0; i < FLinks.Count(); ++i) {
      auto* link = static_cast<TzqBarItemLink*>(FLinks.Items(i));
      if (link->Control()) link->RecreateControl();
    }
    UpdateBars();
  } else if (AKind == sckDrawing) {
    ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) { c->StyleChanged(); });
    RepaintControls();
  }
}

// Starts with the manager's font and lets the style replace only what it has assigned. A null
// style, or one that assigns no font, therefore yields the manager's font.
TzqBarItemStyleValues TzqBarItem::GetStyleValuesOf(TcxStyle* AStyle) {
  TzqBarItemStyleValues v;
  if (FBarManager) v.Font = FBarManager->Font();
  if (!AStyle) return v;
  TcxStyleValues assigned = AStyle->AssignedValues();
  if (assigned.Contains(svBitmap)) v.Bitmap = AStyle->Bitmap();
  if (assigned.Contains(svColor)) v.Color = AStyle->Color();
  if (assigned.Contains(svFont)) v.Font = AStyle->Font();
  if (assigned.Contains(svTextColor)) v.TextColor = AStyle->TextColor();
  return v;
}

// ---- the click ----

void TzqBarItem::Click() {
  if (IsClickable()) DirectClick();
}

// Runs the click without the IsClickable test that Click makes; only a disabled item refuses. The
// manager hears of the click first, and if its DoClickItem throws, the item's own handler is not
// run.
void TzqBarItem::DirectClick() {
  if (!Enabled()) return;
  try {
    if (FBarManager) FBarManager->DoClickItem(this);
    DoClick();
  } catch (...) {
    // A click is the user's action: its failure is shown and the bar goes on.
    if (Application) Application->HandleException(std::current_exception(), this);
  }
}

// Executes the action when the item has no click handler or when the handler is just the action's
// OnExecute, so that the call goes through the action link. Any other handler takes the action's
// place. At design time the action is not executed.
void TzqBarItem::DoClick() {
  TBasicAction* action = Action();
  if (!FOnClick || (action && IsSameMethod(action->OnExecute(), FOnClick))) {
    if (!ComponentState().Contains(csDesigning) && FActionLink) FActionLink->Execute(this);
    return;
  }
  FOnClick(this);
}

// ---- inherited operations ----

bool TzqBarItem::GetEnabled() {
  // While a user customizes the bars at run time, an item with a category counts as enabled
  // whatever FEnabled holds, so that it can be picked. The stored value is not touched.
  if (FCategory >= 0 && FBarManager && FBarManager->IsCustomizing() && !FBarManager->Designing()) return true;
  return FEnabled;
}

void TzqBarItem::SetEnabled(bool Value) {
  // Compares the field, not GetEnabled, which can answer true during customizing although the item
  // is disabled.
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (!IsLoading()) EnabledChanged();
}

void TzqBarItem::SetVisible(TzqBarItemVisible Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // At design time the value is stored without any effect on the links.
  if (ComponentState().Contains(csDesigning)) return;
  // A loading item does not update its links either, except in the manager's bisAfterLoading
  // state, in which a change has to reach them.
  if (IsLoading() && !(FBarManager && FBarManager->InternalState().Contains(bisAfterLoading))) return;
  VisibleChanged();
}

// Moves the item from one manager's list to the other's. It leaves the old list first, while
// FBarManager still names the old manager, and the IndexOf test keeps it from being entered twice.
void TzqBarItem::SetBarManager(TzqBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager && FBarManager->FItems) FBarManager->FItems->Remove(this);
  TzqBarComponent::SetBarManager(Value);
  if (Value && Value->FItems->IndexOf(this) < 0) Value->FItems->Add(this);
}

// A placed item may be deleted without asking the base class, since DeleteSelf then removes its
// placements and not the item.
bool TzqBarItem::AllowsDeletion(bool ADestruction) {
  if (LinkCount() > 0 && !ADestruction) return true;
  return TzqBarComponent::AllowsDeletion(ADestruction);
}

void TzqBarItem::DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) {
  if (LinkCount() > 0 && !ADestruction) {
    // An item that is placed somewhere loses its placements, not itself.
    AReference = nullptr;
    DeleteAllLinks();
    return;
  }
  TzqBarComponent::DeleteSelf(AReference, ADestruction);
}

// Picks the link that stands for the item in the designer: the latest selected link that shows it,
// or its first link when none is selected. The selection methods below build on this choice.
TzqBarItemLink* TzqBarItem::DesignLink() const {
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    for (Integer i = controller->SelectionCount() - 1; i >= 0; --i)
      if (auto* link = dynamic_cast<TzqBarItemLink*>(controller->SelectedObject(i)); link && link->Item() == this)
        return link;
  return LinkCount() > 0 ? GetLinks(0) : nullptr;
}

TPersistent* TzqBarItem::SelectionParent() {
  TzqBarItemLink* link = DesignLink();
  return link ? link->SelectionParent() : nullptr;
}

// Gives the first later link in the same list that shows another item, so further placements of
// this item are skipped. Links before it are not considered, and the result is null when none
// follows.
void TzqBarItem::NextSelectable(IzqBarSelectableItem*& AItem) {
  AItem = nullptr;
  TzqBarItemLink* link = DesignLink();
  TzqBarItemLinks* links = link ? link->Owner() : nullptr;
  if (!links) return;
  for (Integer i = links->IndexOf(link) + 1; i < links->Count(); ++i)
    if (TzqBarItemLink* next = links->Items(i); next->Item() != this) {
      AItem = next;
      return;
    }
}

bool TzqBarItem::SelectOwnerInstead() {
  TzqBarItemLink* link = DesignLink();
  return link && link->SelectOwnerInstead();
}

TzqBarCustomizationActions TzqBarItem::AvailableActions() {
  if (!ComponentState().Contains(csDesigning)) return {caReset, caDeleteLink, caChangeCaption, caChangeBeginGroup};
  // A designed link's customize popup offers every setting of the link.
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  if (controller && controller->CustomizingItemLink())
    return {caReset,           caDelete,           caDeleteItem,        caDeleteLink,       caChangeCaption,
            caChangePosition,  caChangeViewLevels, caChangeDistributed, caChangeBeginGroup, caChangeVisible,
            caChangeRecentList};
  return {caDelete};
}

void TzqBarItem::ApplyCustomizationAction(TzqBarCustomizationAction AAction) {
  // An item placed more than once has no single link to change; the link
  // the settings come from is left alone.
  if (LinkCount() != 1) return;
  TzqBarItemLink* link = GetLinks(0);
  TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController();
  if (controller && controller->SelectionCount() > 0 && controller->LastSelectedObject() == link) return;
  link->ApplyCustomizationAction(AAction);
}

void TzqBarItem::SelectionChanged() {
  // The designer's selection moved on without the controller: an item it no
  // longer holds is not the last selected one any more.
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->SynchronizeLastSelectedItem();
  // Selected controls too: their selection frame is what changed.
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) { c->Repaint(); });
}

void TzqBarItem::CollectMasterObjects(TList* AList) {
  if (FBarManager && FBarManager->TComponent::Owner()) AList->Add(FBarManager->TComponent::Owner());
}

// Copies through the setters, so that the changes reach links and controls. The action comes first
// because it fills the item with its own values, which the source's values then replace. A source
// that is no item is left to the base class.
void TzqBarItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarItem*>(Source);
  if (!src) {
    TzqBarComponent::Assign(Source);
    return;
  }
  SetAction(src->Action());
  SetAlign(src->Align());
  SetCaption(src->Caption());
  SetCategory(src->Category());
  SetDescription(src->Description());
  SetEnabled(src->Enabled());
  SetHelpContext(src->HelpContext());
  // Set after the caption, because SetCaption may rewrite a hint that follows it.
  SetHint(src->Hint());
  SetKeyTip(src->KeyTip());
  SetMergeKind(src->MergeKind());
  SetMergeOrder(src->MergeOrder());
  SetStyle(src->Style());
  SetScreenTip(src->ScreenTip());
  SetVisible(src->Visible());
  SetData(src->Data());
  SetGlyph(src->Glyph());
  SetImageIndex(src->ImageIndex());
  SetLargeGlyph(src->LargeGlyph());
  SetLargeImageIndex(src->LargeImageIndex());
  SetShortCut(src->ShortCut());
  SetOnClick(src->OnClick());
}

// Copies in the other direction, from the item into an action; the checked state is set only if
// the item is a button. Any other target is left to the base class.
void TzqBarItem::AssignTo(TPersistent* Dest) {
  auto* action = dynamic_cast<TCustomAction*>(Dest);
  if (!action) {
    TzqBarComponent::AssignTo(Dest);
    return;
  }
  action->SetCaption(Caption());
  if (auto* button = dynamic_cast<TzqBarButton*>(this)) action->SetChecked(button->Down());
  action->SetEnabled(Enabled());
  action->SetHelpContext(HelpContext());
  action->SetHint(Hint());
  action->SetImageIndex(ImageIndex());
  action->SetShortCut(ShortCut());
  // ivInCustomizing has no counterpart in the action's yes or no, so the action then keeps its own
  // value.
  if (Visible() != ivInCustomizing) action->SetVisible(Visible() == ivAlways);
  action->SetOnExecute(OnClick());
}

// By now the form's values are in place, and the action can fill in what was left at its default.
// OnCreate is raised after that and sees the completed item.
void TzqBarItem::Loaded() {
  TzqBarComponent::Loaded();
  if (Action()) ActionChange(Action(), true);
  CallNotifyEvent(this, FOnCreate);
}

void TzqBarItem::ReadState(TReader* Reader) {
  // The item joins the manager before its properties are read, so that their setters find it.
  if (auto* manager = dynamic_cast<TzqBarManager*>(Reader->Parent())) {
    SetBarManager(manager);
    BarManagerChanged();
  }
  TzqBarComponent::ReadState(Reader);
}

void TzqBarItem::SetName(const String& NewName) {
  TzqBarComponent::SetName(NewName);
  // A name emptied at design time is not reported to the listeners; any other change is.
  if (!(NewName.empty() && ComponentState().Contains(csDesigning))) NotifyListeners();
}

// An item with a negative category names no parent, so it does not count as a child of the
// manager.
TComponent* TzqBarItem::GetParentComponent() { return FCategory >= 0 ? FBarManager : nullptr; }

void TzqBarItem::SetParentComponent(TComponent* Value) {
  // During loading the manager is set by ReadState, and null does not take the item away from its
  // manager.
  if (IsLoading() || Value == nullptr) return;
  // Only a bar manager can hold items; any other parent is the caller's
  // mistake, said at once rather than leaving the item where it was.
  auto* manager = dynamic_cast<TzqBarManager*>(Value);
  if (manager == nullptr) throw EInvalidCast(u"Invalid class typecast");
  SetBarManager(manager);
  BarManagerChanged();
}

void TzqBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarComponent::Notification(AComponent, Operation);
  // Once the item itself is being destroyed, its destructor takes care of the references.
  if (Operation != opRemove || IsDestroying()) return;
  // Drops the action link; the item keeps the caption and the other values it took from the
  // action.
  if (AComponent == Action()) SetAction(nullptr);
  if (static_cast<const void*>(AComponent) == static_cast<const void*>(FScreenTip)) FScreenTip = nullptr;
}

// ---- TzqBarItemList ----------------------------------------------------------------------------

QV_CLASS_IMPL(TRegItemRecord, TObject)
QV_CLASS_IMPL(TzqBarItemList, TList)

TzqBarItemList::~TzqBarItemList() {
  // The class is unregistered while its record still exists, since the record is freed in the next
  // step.
  for (Integer i = Count() - 1; i >= 0; --i) {
    UnRegisterClass(GetItemClass(i));
    delete GetItem(i);
  }
}

Integer TzqBarItemList::VisibleItemCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i) n += GetItem(i)->FVisible ? 1 : 0;
  return n;
}

// AIndex counts visible records only and is used up on the way: with records visible, hidden,
// visible, index 1 gives the third. A negative index, or one past the last visible record, gives
// null.
TClass TzqBarItemList::GetVisibleItemClass(Integer AIndex) const {
  for (Integer i = 0; i < Count() && AIndex >= 0; ++i)
    if (GetItem(i)->FVisible && AIndex-- == 0) return GetItemClass(i);
  return nullptr;
}

// ---- buttons -------------------------------------------------------------------------------------

namespace {
const char16_t* const ButtonStyleNames[] = {u"bsDefault", u"bsChecked", u"bsDropDown", u"bsCheckedDropDown"};
}  // namespace

const TEnumInfo BarButtonStyleInfo{u"TzqBarButtonStyle", ButtonStyleNames, 4};

namespace {
// Runs one of the link tests, passed as a member pointer, and answers false for an item without an
// action link. The stored functions below negate it, so a value that comes from the action is not
// written.
bool ActionLinked(TObject* o, bool (TzqBarItemActionLink::*ATest)()) {
  auto* item = static_cast<TzqBarItem*>(o);
  return item->ActionLink() && (item->ActionLink()->*ATest)();
}
bool NotEmpty(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }
bool IsLarge(TObject* o) { return static_cast<TzqBarItem*>(o)->Is<TzqBarLargeButton>(); }

// Down has to be set after ButtonStyle and GroupIndex, because the setters of both release the
// button and SetDown refuses to press one that is not checkable. The table keeps them in that
// order.
const TPropInfo ButtonProps[] = {
    QV_PROP_BOOL(TzqBarButton, AllowAllUp, false),
    QV_PROP_ENUM(TzqBarButton, ButtonStyle, &BarButtonStyleInfo, bsDefault),
    QV_PROP_BOOL(TzqBarButton, CloseSubMenuOnClick, true),
    QV_PROP_BOOL(TzqBarButton, DropDownEnabled, true),
    QV_PROP_CLASS(TzqBarButton, DropDownMenu, TzqBarPopupMenu).WithStored([](TObject* o) {
      return static_cast<TzqBarButton*>(o)->DropDownMenu() != nullptr;
    }),
    QV_PROP_INT(TzqBarButton, GroupIndex, 0),
    QV_PROP_BOOL(TzqBarButton, Down, false).WithStored([](TObject* o) {
      return !ActionLinked(o, &TzqBarItemActionLink::IsCheckedLinked);
    }),
    QV_PROP_CLASS(TzqBarItem, Glyph, TBitmap).WithStored([](TObject* o) {
      return NotEmpty(static_cast<TzqBarItem*>(o)->Glyph());
    }),
    QV_PROP_INT(TzqBarItem, ImageIndex, -1).WithStored([](TObject* o) {
      // A large button keeps its own index in the form's "ImageIndex" data.
      return !IsLarge(o) && !ActionLinked(o, &TzqBarItemActionLink::IsImageIndexLinked);
    }),
    QV_PROP_CLASS(TzqBarItem, LargeGlyph, TBitmap).WithStored([](TObject* o) {
      return NotEmpty(static_cast<TzqBarItem*>(o)->LargeGlyph());
    }),
    QV_PROP_INT(TzqBarItem, LargeImageIndex, -1).WithStored([](TObject* o) {
      // On a large button this is the index that can come from the action and is then left out; on
      // any other button it is its own value.
      return !IsLarge(o) || !ActionLinked(o, &TzqBarItemActionLink::IsImageIndexLinked);
    }),
    QV_PROP_BOOL(TzqBarButton, Lowered, false),
    QV_PROP_ENUM(TzqBarItem, PaintStyle, &BarPaintStyleInfo, psStandard),
    QV_PROP_INT(TzqBarItem, ShortCut, 0).WithStored([](TObject* o) {
      return !ActionLinked(o, &TzqBarItemActionLink::IsShortCutLinked);
    }),
    QV_PROP_BOOL(TzqBarItem, UnclickAfterDoing, true),
    QV_PROP_EVENT(TzqBarItem, OnClick).WithStored([](TObject* o) {
      return !ActionLinked(o, &TzqBarItemActionLink::IsOnExecuteLinked);
    }),
};

const TPropInfo LargeButtonProps[] = {
    QV_PROP_BOOL(TzqBarLargeButton, AutoGrayScale, true),
    QV_PROP_ENUM(TzqBarItem, GlyphLayout, &BarGlyphLayoutInfo, glTop),
    QV_PROP_INT(TzqBarLargeButton, Height, 0),
    QV_PROP_CLASS(TzqBarLargeButton, HotGlyph, TBitmap).WithStored([](TObject* o) {
      return NotEmpty(static_cast<TzqBarLargeButton*>(o)->HotGlyph());
    }),
    QV_PROP_INT(TzqBarLargeButton, HotImageIndex, -1),
    QV_PROP_BOOL(TzqBarItem, ShowCaption, true),
    QV_PROP_INT(TzqBarItem, Width, 0),
    QV_PROP_BOOL(TzqBarLargeButton, SyncImageIndex, true),
};

const TPropInfo SeparatorProps[] = {
    QV_PROP_BOOL(TzqBarItem, ShowCaption, true),
};
}  // namespace

QV_CLASS_IMPL(TzqBarButtonLikeItem, TzqBarItem)
QV_CLASS_IMPL_PUBLISHED(TzqBarButton, TzqBarButtonLikeItem, ButtonProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarLargeButton, TzqBarButton, LargeButtonProps)
QV_CLASS_IMPL(TzqBarLabel, TzqBarItem)
QV_CLASS_IMPL_PUBLISHED(TzqBarSeparator, TzqBarLabel, SeparatorProps)

TzqBarButton::TzqBarButton(TComponent* AOwner) : TzqBarButtonLikeItem(AOwner) { FUnclickAfterDoing = true; }

TzqBarButton::~TzqBarButton() {
  // The menu can outlive the button and must not notify it afterwards.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
}

namespace {
// Whether the links hold AItem, directly or in the links of the items they hold.
bool ButtonLinksHoldItem(TzqBarItemLinks* ALinks, TzqBarItem* AItem, Integer ADepth = 0) {
  // The depth limit ends the search even if links lead back to each other by a longer way than the
  // direct one tested below.
  if (!ALinks || ADepth > 64) return false;
  for (Integer i = 0; i < ALinks->Count(); ++i) {
    TzqBarItem* item = ALinks->Items(i)->Item();
    if (!item) continue;
    if (item == AItem) return true;
    if (TzqBarItemLinks* own = item->GetItemLinks();
        own && own != ALinks && ButtonLinksHoldItem(own, AItem, ADepth + 1))
      return true;
  }
  return false;
}

// Presses the first control of the item that lies on a visible bar window.
void PressFirstShownControl(TzqBarItem* AItem, bool AByMouse) {
  for (Integer i = 0; i < AItem->LinkCount(); ++i) {
    TzqBarItemLink* link = AItem->GetLinks(i);
    TzqBarItemControl* control = link->Control();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
    auto* buttonLike = dynamic_cast<TzqBarButtonLikeControl*>(control);
    // Passes over placements that cannot take a press: controls that are not button-like, and bars
    // that have no window yet or are hidden.
    if (!buttonLike || !bar || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) continue;
    bar->BarGetFocus(control);
    buttonLike->HandleMouseDown(AByMouse);
    return;
  }
}
}  // namespace

// A menu that holds this button, directly or deeper down, is refused with an exception, since it
// would have to open inside itself. The test runs before anything changes, so the old menu stays
// in place.
void TzqBarButton::SetDropDownMenu(TzqBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  if (Value && ButtonLinksHoldItem(Value->ItemLinks(), this))
    throw EzqException(ResolveResourceString(&zqSBAR_RECURSIVEMENUS));
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

bool TzqBarButton::CanAddToDropDownMenu(TzqBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  return FDropDownMenu && FDropDownMenu->CanContainItem(AItem, AErrorText);
}

TObject* TzqBarButton::GetDropDownMenuControl() { return FDropDownMenu ? FDropDownMenu->SubMenuControl() : nullptr; }

TObject* TzqBarButton::CreateBarControl() { return FDropDownMenu ? FDropDownMenu->CreateSubMenuControl() : nullptr; }

// A button has no links of its own and offers those of its menu. This is how HandleShortCut
// reaches the menu's items through the button.
TzqBarItemLinks* TzqBarButton::GetItemLinks() { return FDropDownMenu ? FDropDownMenu->ItemLinks() : nullptr; }

void TzqBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarButtonLikeItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent &&
      static_cast<const void*>(AComponent) == static_cast<const void*>(FDropDownMenu))
    FDropDownMenu = nullptr;
}

void TzqBarButton::DropDown(bool AByMouse) { PressFirstShownControl(this, AByMouse); }

// Opens the button's menu for one of its controls and connects the menu window with it. Opening
// can run code that frees the control or the menu, so both are watched through object links and
// tested before they are used again.
void TzqBarButton::PopupDropDownMenu(TzqBarItemControl* AControl, const TPoint& P, bool AByMouse) {
  TzqBarPopupMenu* menu = FDropDownMenu;
  if (!menu || !AControl) return;
  TCustomzqBarControl* bar = AControl->Parent();
  // Holds the control's area in screen coordinates. It is filled only when child windows have
  // shadows and the bar has a window, and is otherwise passed on with zeros.
  TRect ownerBounds{};
  if (AControl->ChildWindowsHaveShadows() && bar && bar->HandleAllocated()) {
    TRect r = AControl->GetItemBounds();
    TPoint tl = bar->ClientToScreen(TPoint{r.Left, r.Top});
    ownerBounds = TRect{tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height()};
  }
  TcxObjectLink* alive = CreateObjectLink(AControl);
  TcxObjectLink* menuAlive = CreateObjectLink(menu);
  // Runs on each way out. The menu is touched only if it still exists, and it must not keep the
  // control as its owner once this call is over.
  auto release = ScopeExit([&] {
    if (menuAlive->Ref) menu->SetOwnerItemControl(nullptr);
    DestroyObjectLink(menuAlive);
    DestroyObjectLink(alive);
  });
  menu->SetOwnerItemControl(AControl);
  // One of the two gets a value: the control's height on a horizontal bar, its width in a menu, on
  // a vertical bar or without a bar. The other stays 0.
  Integer ownerWidth = 0, ownerHeight = 0;
  TRect r = AControl->GetItemBounds();
  if (bar && bar->Kind() != bkSubMenu && !bar->IsRealVertical())
    ownerHeight = r.Height();
  else
    ownerWidth = r.Width();
  auto* buttonLike = dynamic_cast<TzqBarButtonLikeControl*>(AControl);
  bool animate = buttonLike && buttonLike->ShowAnimation();
  // The menu does not wait here: the bar that opened it keeps running the input.
  menu->PopupEx(P.X, P.Y, ownerWidth, ownerHeight, animate, &ownerBounds, false);
  // Either object may be gone after PopupEx, and nothing below can be done without both.
  if (!alive->Ref || !menuAlive->Ref) return;
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  if (!window) return;
  window->SetDropDownButton(dynamic_cast<TzqBarButtonControl*>(AControl));
  // Opened by keyboard, the menu starts with its first visible item selected, so that the keys
  // have a place to start from. Opened by mouse it starts without this selection.
  if (!AByMouse && window->ItemLinks() && window->ItemLinks()->VisibleItemCount() > 0)
    if (TzqBarItemControl* first = window->ItemLinks()->VisibleItems(0)->Control())
      window->SetSelectedItemControl(first);
  // Only a menu opened from another menu is entered as the child bar of that menu.
  if (bar && bar->Kind() == bkSubMenu) bar->SetChildBar(window);
}

// The style is not kept as such but put together from two flags: both set give bsCheckedDropDown,
// neither gives bsDefault.
TzqBarButtonStyle TzqBarButton::ButtonStyle() const {
  bool checked = FInternalStates.Contains(bstChecked), dropDown = FInternalStates.Contains(bstDropDown);
  return checked ? (dropDown ? bsCheckedDropDown : bsChecked) : (dropDown ? bsDropDown : bsDefault);
}

void TzqBarButton::SetButtonStyle(TzqBarButtonStyle Value) {
  if (ButtonStyle() == Value) return;
  FInternalStates = TzqBarButtonStates();
  if (Value == bsChecked || Value == bsCheckedDropDown) FInternalStates.Include(bstChecked);
  if (Value == bsDropDown || Value == bsCheckedDropDown) FInternalStates.Include(bstDropDown);
  // Whatever the new style, the button starts up.
  FDown = false;
  if (!IsLoading()) UpdateBars();
  NotifyListeners();
}

// Searches all items of the manager, so a group extends over all its bars. The asking button is
// left out, and without a manager the result is null.
TzqBarButton* TzqBarButton::FindDownGroupButton() {
  for (Integer i = 0; FBarManager && i < FBarManager->ItemCount(); ++i) {
    auto* other = dynamic_cast<TzqBarButton*>(FBarManager->GetItem(i));
    if (other && other != this && other->IsCheckable() && other->FGroupIndex == FGroupIndex && other->FDown)
      return other;
  }
  return nullptr;
}

// Presses or releases the button under the rules of its group: in a group other than 0, pressing
// one button releases the one that was down. A button that is not checkable can be released but
// not pressed.
void TzqBarButton::SetDown(bool Value) {
  if (Value == FDown || (Value && !IsCheckable())) return;
  TzqBarButton* other = nullptr;
  // The group rules do not apply while loading, when the other buttons of the group may not have
  // been read yet.
  if (!IsLoading() && IsCheckable() && FGroupIndex != 0) {
    other = FindDownGroupButton();
    // No other button is down, so releasing this one would leave the whole group up. Without
    // FAllowAllUp that is refused.
    if (!Value && !FAllowAllUp && !other) return;
  }
  FDown = Value;
  if (IsLoading()) return;
  RepaintControls();
  // Must follow the change of FDown: the other button's release looks for a pressed one in the
  // group and finds this button. The other way round it would find none and, without FAllowAllUp,
  // stay down.
  if (other && Value) other->SetDown(false);
}

void TzqBarButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  // A button that is not checkable gets group 0 whatever is asked for, so it has to be made
  // checkable before its group is set.
  FGroupIndex = IsCheckable() ? Value : 0;
  // Released outright: the new group's rules do not apply to leaving the old one.
  if (!FDown) return;
  FDown = false;
  if (!IsLoading()) RepaintControls();
}

// The setting belongs to the group rather than to one button. It is written straight into the
// fields of the others, as their setters would start the same round again. Group 0 is no group and
// stays with this button.
void TzqBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  if (FGroupIndex == 0 || !FBarManager) return;
  for (Integer i = 0; i < FBarManager->ItemCount(); ++i)
    if (auto* other = dynamic_cast<TzqBarButton*>(FBarManager->GetItem(i)); other && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = Value;
}

void TzqBarButton::SetLowered(bool Value) {
  if (FLowered == Value) return;
  FLowered = Value;
  if (!IsLoading()) UpdateBars();
}

void TzqBarButton::SetDropDownEnabled(bool Value) {
  if (FDropDownEnabled == Value) return;
  FDropDownEnabled = Value;
  if (!IsLoading()) RepaintControls();
}

// Down changes before the click handlers run, so they read the new state. SetDown may refuse, as
// for the pressed button of a group that cannot be all up; the click goes on all the same.
void TzqBarButton::Click() {
  if (Enabled() && IsCheckable()) SetDown(!FDown);
  TzqBarButtonLikeItem::Click();
}

void TzqBarButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  // Down is taken after the item's other values rather than right after the
  // caption: none of them reads or changes Down, so the result is the same.
  TzqBarButtonLikeItem::ActionChange(Sender, CheckDefaults);
  if (auto* action = dynamic_cast<TCustomAction*>(Sender); action && (!CheckDefaults || !FDown))
    SetDown(action->Checked());
}

// On a toolbar the accelerator is accepted only where the caption is shown. The link's paint style
// is asked first and then the style its control really uses. Off a toolbar, or without a link, it
// is enough that the button is enabled.
bool TzqBarButton::AcceptsAccelerator(TzqBarItemLink* ALink) {
  if (!Enabled()) return false;
  if (!ALink || !ALink->IsOnToolbar()) return true;
  TzqBarPaintStyle style = ALink->PaintStyle();
  if (style == psCaption || style == psCaptionGlyph) return true;
  if (ALink->Control()) {
    style = ALink->Control()->ButtonPaintStyle();
    return style == psCaption || style == psCaptionGlyph;
  }
  return false;
}

void TzqBarButton::PaintStyleChanged() {
  ForEachControlledLink([](TzqBarItemLink* l, TzqBarItemControl* c) {
    if (!l->UserDefine().Contains(udPaintStyle)) c->PaintStyleChanged();
  });
}

String TzqBarButton::GetDefaultCaption() { return ResolveResourceString(&zqSBAR_NEWBUTTONCAPTION); }

TzqBarCustomizationActions TzqBarButton::AvailableActions() {
  TzqBarCustomizationActions actions =
      TzqBarButtonLikeItem::AvailableActions() + TzqBarCustomizationActions{caChangeButtonPaintStyle};
  if (ComponentState().Contains(csDesigning)) actions.Include(caChangeButtonGroup);
  return actions;
}

// ---- large buttons ----

TzqBarLargeButton::TzqBarLargeButton(TComponent* AOwner)
    : TzqBarButton(AOwner), FHotGlyph(zqBar::NewNotifyingBitmap([this](TObject*) { HotGlyphChanged(); })) {
  FShowCaption = true;
}

void TzqBarLargeButton::SetAutoGrayScale(bool Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  RepaintControls();
}

void TzqBarLargeButton::SetHeight(Integer Value) {
  if (Value < 0 || Value == FHeight) return;
  FHeight = Value;
  UpdateBars();
}

void TzqBarLargeButton::SetHotGlyph(TBitmap* Value) {
  if (Value)
    FHotGlyph->Assign(Value);
  else
    FHotGlyph->SetSize(0, 0);
}

void TzqBarLargeButton::SetHotImageIndex(Integer Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  HotGlyphChanged();
}

void TzqBarLargeButton::SetSyncImageIndex(bool Value) {
  // Noted before the test for an equal value, because SetImageIndex has to know that the form
  // named the property, even if it changes nothing.
  if (IsLoading()) FSetSyncImageIndex = true;
  if (FSyncImageIndex == Value) return;
  FSyncImageIndex = Value;
  if (Value) {
    // While this flag is set, SetImageIndex and LargeGlyphChanged take a change for part of the
    // pairing and do not answer it with a copy or by ending the pairing.
    FInSyncImageIndex = true;
    auto done = ScopeExit([&] { FInSyncImageIndex = false; });
    TzqBarItem::SetImageIndex(LargeImageIndex());
  }
}

// Sets the small index beside the large one. A loading form that names just ImageIndex 3 gets
// LargeImageIndex 3 as well, and the pairing stays as it is. After loading, a small index set on
// its own ends the pairing, so the large one no longer overwrites it.
void TzqBarLargeButton::SetImageIndex(Integer Value) {
  if (IsLoading() && !FInSyncImageIndex) FSetImageIndex = true;
  TzqBarItem::SetImageIndex(Value);
  if (FInSyncImageIndex) return;
  if (IsLoading() && LargeImageIndex() == -1 && (FSyncImageIndex || !FSetSyncImageIndex)) {
    FInSyncImageIndex = true;
    auto done = ScopeExit([&] { FInSyncImageIndex = false; });
    SetLargeImageIndex(Value);
  } else if (!FSetSyncImageIndex) {
    // An index of its own, also one a form names beside a large index, ends the pairing.
    FSyncImageIndex = false;
  }
}

bool TzqBarLargeButton::HasHotImage() {
  return FBarManager && cxGraphics::IsImageIndexValid(FBarManager->HotImages(), FHotImageIndex);
}

bool TzqBarLargeButton::HasLargeImage() {
  return FBarManager && cxGraphics::IsImageIndexValid(FBarManager->LargeImages(), LargeImageIndex());
}

// While the two are paired the large index leads and is copied to the small one. If a loading form
// has already named a small index, nothing is copied and the pairing lasts only if both are equal:
// 2 followed by a large 5 keeps both values and ends it.
void TzqBarLargeButton::LargeGlyphChanged() {
  if (IsLoading()) FSetLargeImageIndex = true;
  if (!FInSyncImageIndex && FSyncImageIndex) {
    if (IsLoading() && FSetImageIndex) {
      FSyncImageIndex = ImageIndex() == LargeImageIndex();
    } else {
      FInSyncImageIndex = true;
      auto done = ScopeExit([&] { FInSyncImageIndex = false; });
      TzqBarItem::SetImageIndex(LargeImageIndex());
    }
  }
  TzqBarButton::LargeGlyphChanged();
}

void TzqBarLargeButton::HotGlyphChanged() {
  ForEachControlledLink([](TzqBarItemLink*, TzqBarItemControl* c) { c->HotGlyphChanged(); });
}

bool TzqBarLargeButton::AcceptsAccelerator(TzqBarItemLink* ALink) {
  // With the caption switched off, no accelerator letter is shown on a toolbar.
  if (ALink && ALink->IsOnToolbar() && !FShowCaption) return false;
  return TzqBarButton::AcceptsAccelerator(ALink);
}

TzqBarCustomizationActions TzqBarLargeButton::AvailableActions() {
  return TzqBarButton::AvailableActions() - TzqBarCustomizationActions{caChangeButtonPaintStyle};
}

// Writes the small index as extra form data, and only while the pairing is off. When paired it
// need not be stored, because setting the large index brings it back.
void TzqBarLargeButton::DefineProperties(TFiler* Filer) {
  TzqBarButton::DefineProperties(Filer);
  Filer->DefineProperty(u"ImageIndex", TReaderProc(this, &TzqBarLargeButton::ReadImageIndex),
                        TWriterProc(this, &TzqBarLargeButton::WriteImageIndex), !FSyncImageIndex);
}

void TzqBarLargeButton::ReadImageIndex(TReader* Reader) { SetImageIndex(Reader->ReadInteger()); }
void TzqBarLargeButton::WriteImageIndex(TWriter* Writer) { Writer->WriteInteger(ImageIndex()); }

void TzqBarLargeButton::Loaded() {
  TzqBarButton::Loaded();
  // The three flags describe one load. Left set, they would keep SetImageIndex from ending the
  // pairing later on.
  FSetImageIndex = FSetLargeImageIndex = FSetSyncImageIndex = false;
}

// ---- labels and separators ----

TzqBarLabel::TzqBarLabel(TComponent* AOwner) : TzqBarItem(AOwner) { FShowCaption = true; }

// A separator item belongs in menus; on a bar it is refused, and the text tells the caller why.
bool TzqBarSeparator::CanPlaceOnBar(bool InSubMenu, TObject*, String& AErrorText) {
  AErrorText.clear();
  if (InSubMenu) return true;
  AErrorText = ResolveResourceString(&zqSBAR_CANTPLACESEPARATOR);
  return false;
}

String TzqBarSeparator::GetDefaultCaption() { return ResolveResourceString(&zqSBAR_NEWSEPARATORCAPTION); }

TzqBarCustomizationActions TzqBarSeparator::AvailableActions() {
  return TzqBarLabel::AvailableActions() - TzqBarCustomizationActions{caChangeRecentList};
}

// ---- sub-items -----------------------------------------------------------------------------------

namespace {
const TPropInfo SubItemProps[] = {
    QV_PROP_INT(TCustomzqBarSubItem, BarSize, 0),
    QV_PROP_BOOL(TCustomzqBarSubItem, Detachable, false),
    QV_PROP_INT(TCustomzqBarSubItem, DetachingBar, -1),
    QV_PROP_CLASS(TzqBarItem, Glyph, TBitmap).WithStored([](TObject* o) {
      return NotEmpty(static_cast<TzqBarItem*>(o)->Glyph());
    }),
    QV_PROP_INT(TzqBarItem, ImageIndex, -1).WithStored([](TObject* o) {
      return !ActionLinked(o, &TzqBarItemActionLink::IsImageIndexLinked);
    }),
    QV_PROP_CLASS(TzqBarItem, LargeGlyph, TBitmap).WithStored([](TObject* o) {
      return NotEmpty(static_cast<TzqBarItem*>(o)->LargeGlyph());
    }),
    QV_PROP_INT(TzqBarItem, LargeImageIndex, -1),
    QV_PROP_BOOL(TzqBarItem, ShowCaption, true),
    QV_PROP_EVENT(TzqBarItem, OnClick).WithStored([](TObject* o) {
      return !ActionLinked(o, &TzqBarItemActionLink::IsOnExecuteLinked);
    }),
    QV_PROP_EVENT(TCustomzqBarSubItem, OnDetaching),
    QV_PROP_EVENT(TCustomzqBarSubItem, OnPaintBar),
};

const TPropInfo PublishedSubItemProps[] = {
    QV_PROP_BOOL(TzqBarSubItem, AllowCustomizing, true),
    QV_PROP_CLASS(TCustomzqBarSubItem, ItemLinks, TzqBarItemLinks),
    QV_PROP_CLASS(TCustomzqBarSubItem, ItemOptions, TzqBarItemOptions),
    QV_PROP_EVENT(TCustomzqBarSubItem, OnCloseUp),
    QV_PROP_EVENT(TCustomzqBarSubItem, OnPopup),
};

const TPropInfo ContainerItemProps[] = {
    QV_PROP_EVENT(TCustomzqBarContainerItem, OnGetData),
};

const TPropInfo ListItemProps[] = {
    QV_PROP_INT(TzqBarListItem, ItemIndex, -1),
    QV_PROP_CLASS(TzqBarListItem, Items, TStringList).WithStored([](TObject* o) {
      return static_cast<TzqBarListItem*>(o)->Items()->Count() > 0;
    }),
    QV_PROP_BOOL(TzqBarListItem, ShowCheck, false),
    QV_PROP_BOOL(TzqBarListItem, ShowNumbers, true),
};

const TPropInfo ContainerLinksProps[] = {
    QV_PROP_CLASS(TCustomzqBarSubItem, ItemLinks, TzqBarItemLinks),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomzqBarSubItem, TzqBarButtonLikeItem, SubItemProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarSubItem, TCustomzqBarSubItem, PublishedSubItemProps)
QV_CLASS_IMPL(TzqBarContainerLinkData, TObject)
QV_CLASS_IMPL_PUBLISHED(TCustomzqBarContainerItem, TCustomzqBarSubItem, ContainerItemProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarListItem, TCustomzqBarContainerItem, ListItemProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarContainerItem, TCustomzqBarContainerItem, ContainerLinksProps)

TCustomzqBarSubItem::TCustomzqBarSubItem(TComponent* AOwner)
    : TzqBarButtonLikeItem(AOwner), FItemLinks(std::make_unique<TzqBarSubMenuControlItemLinks>(FBarManager, this)) {
  FShowCaption = true;
}

TCustomzqBarSubItem::~TCustomzqBarSubItem() {
  // Ends the registration with the bar, which would otherwise notify a sub-item that is gone.
  SetDetachingBarObject(nullptr);
  if (FItemLinks) {
    // The menu window works on these links, so it is deleted before them.
    if (auto* menu = dynamic_cast<TCustomzqBarControl*>(FItemLinks->BarControl())) delete menu;
    FItemLinks.reset();
  }
}

// The bar is held as a pointer but published as its position in the manager's list. No bar, or one
// not in the list, reads as -1.
Integer TCustomzqBarSubItem::DetachingBar() const {
  if (!FDetachingBar || !FBarManager) return -1;
  for (Integer i = 0; i < FBarManager->Bars()->Count(); ++i)
    if (FBarManager->Bars()->Items(i) == FDetachingBar) return i;
  return -1;
}

void TCustomzqBarSubItem::SetDetachingBar(Integer Value) {
  TzqBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  // An index outside the list, or a missing manager, is treated as -1 and clears the bar.
  if (!bars || Value < -1 || Value >= bars->Count()) Value = -1;
  SetDetachingBarObject(Value < 0 ? nullptr : bars->Items(Value));
}

// Moves the notification from the old bar to the new one; BarNotification clears the field when
// the bar is removed.
void TCustomzqBarSubItem::SetDetachingBarObject(TzqBar* ABar) {
  if (FDetachingBar == ABar) return;
  if (FDetachingBar) FDetachingBar->RemoveFreeNotificationItem(this);
  FDetachingBar = ABar;
  if (FDetachingBar) FDetachingBar->AddFreeNotificationItem(this);
}

void TCustomzqBarSubItem::SetIsInternal(bool Value) {
  FIsInternal = Value;
  if (FItemLinks) FItemLinks->SetInternal(Value);
}

TzqBarItemLinks* TCustomzqBarSubItem::ItemLinks() const { return FItemLinks.get(); }

// Copies the contents; the sub-item keeps its own links object, and null is ignored.
// SetItemOptions does the same with the options.
void TCustomzqBarSubItem::SetItemLinks(TzqBarItemLinks* Value) {
  if (Value && FItemLinks) FItemLinks->Assign(Value);
}

TzqBarItemLinks* TCustomzqBarSubItem::GetItemLinks() { return FItemLinks.get(); }

TzqBarItemOptions* TCustomzqBarSubItem::ItemOptions() const { return FItemLinks->ItemOptions(); }

void TCustomzqBarSubItem::SetItemOptions(TzqBarItemOptions* Value) {
  if (Value) FItemLinks->ItemOptions()->Assign(Value);
}

// The links keep a manager of their own, which has to follow when the item changes to another one.
void TCustomzqBarSubItem::SetBarManager(TzqBarManager* Value) {
  TzqBarButtonLikeItem::SetBarManager(Value);
  if (FItemLinks) FItemLinks->SetBarManager(Value);
}

void TCustomzqBarSubItem::BarManagerChanged() {
  if (FItemLinks) FItemLinks->SetBarManager(FBarManager);
}

void TCustomzqBarSubItem::BarNotification(TOperation AOperation, TObject* ABar) {
  if (AOperation == opRemove && ABar && ABar == FDetachingBar) FDetachingBar = nullptr;
}

TzqBarCustomizationActions TCustomzqBarSubItem::AvailableActions() {
  TzqBarCustomizationActions actions = TzqBarButtonLikeItem::AvailableActions();
  if (ComponentState().Contains(csDesigning)) actions.Include(caChangeButtonGroup);
  return actions;
}

// Refuses null, an item that may not stand in a menu, and whatever would make the menu contain
// itself: this item, or one whose own links already refer to it. For null the error text stays
// empty.
bool TCustomzqBarSubItem::CanAddItem(TzqBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  if (!AItem) return false;
  if (!AItem->CanPlaceOnBar(true, nullptr, AErrorText)) return false;
  TzqBarItemLinks* own = AItem->GetItemLinks();
  if (AItem == this || (own && own->IsReferencedBy(this))) {
    AErrorText = ResolveResourceString(&zqSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

// Prefers the manager of the link in use, which may differ from the item's own, and makes that
// link's bar the parent. Without an active link the window gets the item's manager and no parent
// bar.
TObject* TCustomzqBarSubItem::CreateSubMenuWindow() {
  TzqBarItemLink* current = CurItemLink();
  TzqBarManager* manager = current && current->BarManager() ? current->BarManager() : FBarManager;
  auto* menu = new TzqBarSubMenuControl(manager);
  if (current)
    if (auto* parent = dynamic_cast<TCustomzqBarControl*>(current->BarControl())) menu->SetParentBar(parent);
  return menu;
}

void TCustomzqBarSubItem::PaintSubMenuBar(TCanvas* ACanvas, const TRect& ARect) {
  if (FOnPaintBar) FOnPaintBar(this, ACanvas, ARect);
}

void TCustomzqBarSubItem::DropDown(bool AByMouse) { PressFirstShownControl(this, AByMouse); }

String TzqBarSubItem::GetDefaultCaption() { return ResolveResourceString(&zqSBAR_NEWSUBITEMCAPTION); }

// ---- container items -----------------------------------------------------------------------------

void TzqBarContainerLinkData::FreeLinks() {
  // Works on a copy. FLinks is emptied and each link's back pointer cleared before its deletion,
  // so a dying link has no way back into the list being walked.
  std::vector<TzqBarItemLink*> links;
  for (Integer i = 0; i < FLinks.Count(); ++i) links.push_back(static_cast<TzqBarItemLink*>(FLinks.Items(i)));
  FLinks.Clear();
  for (TzqBarItemLink* link : links) {
    link->FContainerLinkData = nullptr;
    delete link;
  }
}

// New content takes the route of changed visibility, which updates all links within one bracket.
// Changes made while the content is being filled in are ignored, since they would start a refresh
// of a list still under construction.
void TCustomzqBarContainerItem::ContentChanged() {
  if (CanRefreshContent()) VisibleChanged();
}

// Adds one entry for the container to the target list and enters it in the link data, through
// which FreeLinks later removes it. Without link data the entry is an ordinary link that nobody
// here keeps track of.
TzqBarItemLink* TCustomzqBarContainerItem::AddContentLink(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData,
                                                          Integer AIndex, TzqBarItem* AItem) {
  TzqBarItemLink* link = ALinks->Add();
  link->SetOriginalItemLink(ALinkData ? ALinkData->FItemLink : nullptr);
  // Add has put the link at the end, and an index outside the list leaves it there.
  if (AIndex >= 0 && AIndex < ALinks->Count()) link->SetIndex(AIndex);
  // The entries show at the container's size; its own caption, glyph and
  // width stay its own, so a whole copy of its link would be wrong here.
  if (ALinkData && ALinkData->FItemLink) link->SetViewLevels(ALinkData->FItemLink->ViewLevels());
  link->SetItem(AItem);
  if (ALinkData) {
    ALinkData->FLinks.Add(link);
    // List and back pointer are set together, and FreeLinks undoes both.
    link->FContainerLinkData = ALinkData;
  }
  return link;
}

// Counterpart of RequestContent: gives one request back and frees the links made for it. The count
// does not fall below 0.
void TCustomzqBarContainerItem::ReleaseContent(TzqBarContainerLinkData* ALinkData) {
  if (FItemsPopulationCount > 0) --FItemsPopulationCount;
  if (ALinkData) ALinkData->FreeLinks();
}

// Raises OnGetData for the first request only; further places that show the content at the same
// time share it. Two open menus give one event and a count of 2, and after two releases the next
// request raises the event again.
void TCustomzqBarContainerItem::RequestContent() {
  // A clearing that was put off is made up for here, before the handler can add new entries.
  if (FNeedClearItemList) ResetItemList();
  if (FItemsPopulationCount == 0) CallNotifyEvent(this, FOnGetData);
  ++FItemsPopulationCount;
}

bool TCustomzqBarContainerItem::CanRefreshContent() { return !FIsListPopulation && !zqBar::IsBarResetting(); }

// ---- list items ----

TzqBarListItem::TzqBarListItem(TComponent* AOwner)
    : TCustomzqBarContainerItem(AOwner), FItemList(new TComponentList(true)), FItems(new TStringList) {
  FItems->SetOnChange([this](TObject*) { ContentChanged(); });
}

TzqBarListItem::~TzqBarListItem() {
  // Silences the strings, so that no refresh can start while the item is being taken apart.
  FItems->SetOnChange(nullptr);
  // The order matters: the window uses the links, and the links refer to the buttons in FItemList,
  // so the buttons go last. The emptied links object itself is left to the base class.
  if (FItemLinks) {
    if (auto* menu = dynamic_cast<TCustomzqBarControl*>(FItemLinks->BarControl())) delete menu;
    FItemLinks->Clear();
  }
  FItemList.reset();
}

void TzqBarListItem::SetItems(TStringList* Value) {
  if (Value) FItems->Assign(Value);
}

// ItemIndex counts all strings, DataIndex only the entries, without the "-" separators. For "A",
// "-", "B" and ItemIndex 2 the loop counts 2 entries and the result is 1. An index on a separator
// yields the entry before it.
Integer TzqBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  Integer n = 0;
  for (Integer i = 0; i <= FItemIndex; ++i) n += FItems->Strings(i) != u"-";
  return n - 1;
}

// The reverse of DataIndex: in "A", "-", "B" the value 1 finds string 2. If there is no such
// entry, the index goes one past the end, or to -1 for an empty list, and DataIndex reads both as
// -1.
void TzqBarListItem::SetDataIndex(Integer Value) {
  Integer n = -1;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Strings(i) != u"-" && ++n == Value) {
      FItemIndex = i;
      return;
    }
  FItemIndex = FItems->Count() > 0 ? FItems->Count() : -1;
}

// Numbers start at 0: 0 to 8 give "&1 " to "&9 ", after that letters follow, so 9 gives "&A " and
// 10 gives "&B ". The "&" makes the character the entry's accelerator.
String TzqBarListItem::GetEntryNumberPrefix(Integer ANumber) {
  if (!FShowNumbers) return String();
  Char c = ANumber < 9 ? Char(u'1' + ANumber) : Char(u'A' + ANumber - 9);
  return String(u"&") + c + u" ";
}

String TzqBarListItem::GetEntryCaption(Integer AIndex) { return FormatEntryText(FItems->Strings(AIndex)); }

TClass TzqBarListItem::GetListButtonClass() { return TzqBarButton::StaticClass(); }

// Makes the button for one string. GetListButtonClass may be answered by a descendant, but the
// class has to derive from TzqBarButton because of the static_cast. FItemList receives the button,
// either directly or through the designer.
TzqBarItem* TzqBarListItem::CreateListButton(Integer AStringIndex, Integer ANumber) {
  TClass cls = GetListButtonClass();
  TComponent* owner = FBarManager ? FBarManager->TComponent::Owner() : nullptr;
  auto* button = static_cast<TzqBarButton*>(cls->Create(owner));
  if (FBarManager) button->SetBarManager(FBarManager);
  if (TzqBarDesignController* designer = zqBar::SharedDesignController())
    designer->AddInternalItem(button, FItemList.get());
  else
    FItemList->Add(button);
  // Comes before the other settings, because it fills in the action's caption, hint and click
  // handler, which the lines below replace with those of the entry.
  button->SetAction(Action());
  if (FShowCheck && AStringIndex == FItemIndex) {
    button->SetButtonStyle(bsChecked);
    button->SetDown(true);
  }
  button->SetCaption(GetEntryNumberPrefix(ANumber) + GetEntryCaption(AStringIndex));
  button->SetHint(GetEntryHint(AStringIndex));
  // The tag holds the position in FItems with separators counted, and EntryClick stores it as the
  // item index.
  button->SetTag(AStringIndex);
  button->SetOnClick([this](TObject* Sender) { EntryClick(Sender); });
  button->SetEnabled(Enabled());
  return button;
}

// Remembers the chosen entry and then clicks the list item as a whole, so that its handler can
// read the choice from ItemIndex.
void TzqBarListItem::EntryClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TComponent*>(Sender)) FItemIndex = Integer(button->Tag());
  DirectClick();
}

// While one of the list item's own controls is active, the click is dropped. A click passed on by
// an entry goes through, because there the entry's control is the active one.
void TzqBarListItem::DirectClick() {
  if (CurItemLink()) return;
  TCustomzqBarContainerItem::DirectClick();
}

// Makes the buttons once, if there are none, and then links them into the target list, so several
// places share the same buttons. For "Cut", "-", "Copy" there are two buttons, numbered 0 and 1,
// and the second starts a group.
void TzqBarListItem::PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) {
  if (FItemList->Count() == 0) {
    Integer number = 0;
    for (Integer i = 0; i < FItems->Count(); ++i)
      if (FItems->Strings(i) != u"-") CreateListButton(i, number++);
  }
  Integer number = 0;
  bool groupFollows = false;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) == u"-") {
      groupFollows = true;
      continue;
    }
    // The strings may have grown since the buttons were made; those without a button are left out.
    if (number >= FItemList->Count()) break;
    auto* button = static_cast<TzqBarItem*>(FItemList->Items(number));
    TzqBarItemLink* link = AddContentLink(ALinks, ALinkData, AIndex + number, button);
    // The first entry starts a group in any case, which sets the list off from what stands before
    // it. Several separators in a row count as one, and one at the end has no effect.
    link->SetBeginGroup(number == 0 || groupFollows);
    groupFollows = false;
    ++number;
  }
}

// Frees the buttons only when no link shows them. The first one stands for all, since
// PopulateLinks places them together; if it still has links, the buttons are kept.
void TzqBarListItem::ResetItemList() {
  auto* first = FItemList->Count() > 0 ? static_cast<TzqBarItem*>(FItemList->Items(0)) : nullptr;
  if (!first || first->LinkCount() == 0) FItemList->Clear();
  TCustomzqBarContainerItem::ResetItemList();
}

bool TzqBarListItem::HasVisibleContent() {
  return TCustomzqBarContainerItem::HasVisibleContent() || FItems->Count() > 0;
}

// ---- container items with links of their own ----

TzqBarContainerItem::TzqBarContainerItem(TComponent* AOwner) : TCustomzqBarContainerItem(AOwner) {
  FItemLinks->OnChange = [this](TObject*) { ContentChanged(); };
}

// One visible item is enough. Links without an item are passed over, but if none of the links has
// an item the answer is true. An empty list gives false.
bool TzqBarContainerItem::HasVisibleItemLinks() {
  if (FItemLinks->Count() == 0) return false;
  bool anyItem = false;
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (TzqBarItem* item = FItemLinks->Items(i)->Item()) {
      anyItem = true;
      if (item->ActuallyVisible()) return true;
    }
  return !anyItem;
}

bool TzqBarContainerItem::HasVisibleContent() {
  return TCustomzqBarContainerItem::HasVisibleContent() || HasVisibleItemLinks();
}

bool TzqBarContainerItem::CanRefreshContent() {
  if (!TCustomzqBarContainerItem::CanRefreshContent()) return false;
  auto* bar = dynamic_cast<TCustomzqBarControl*>(FItemLinks->BarControl());
  // A refresh would interfere with a bar that is just creating or destroying its controls.
  return !(bar && (bar->State().Contains(bsCreatingControls) || bar->State().Contains(bsDestroyingControls)));
}

void TzqBarContainerItem::PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData, Integer AIndex) {
  // Filling the list from itself would add links to the very list being walked.
  if (ALinks == FItemLinks.get()) return;
  ALinks->BeginUpdate();
  auto unlock = ScopeExit([&] { ALinks->EndUpdate(); });
  Integer position = 0;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) {
    TzqBarItemLink* source = FItemLinks->CanVisibleItems(i);
    TzqBarItemLink* link = AddContentLink(ALinks, ALinkData, AIndex + position, source->Item());
    link->Assign(source);
    // Assign has copied the source's settings over those made by AddContentLink, so the reference
    // to the container's link is set once more.
    link->SetOriginalItemLink(ALinkData ? ALinkData->FItemLink : nullptr);
    // Replaces the group mark copied from the source: only the first entry can start a group, and
    // only when the content takes the place of the container's link.
    link->SetBeginGroup(position == 0 && ReplacesLinkWithContent());
    ++position;
  }
}

namespace zqBar {

// Fills a target list with the container's entries, first asking for the data and then making the
// links. The population flag covers both steps, so that changes made on the way do not call for a
// refresh, and it is reset even if one of them throws. Each call raises the request count by one,
// which ReleaseContent has to take back.
void PopulateContainer(TCustomzqBarContainerItem* AItem, TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData,
                       Integer AIndex) {
  if (!AItem || !ALinks) return;
  AItem->SetIsListPopulation(true);
  auto done = ScopeExit([&] { AItem->SetIsListPopulation(false); });
  AItem->RequestContent();
  AItem->PopulateLinks(ALinks, ALinkData, AIndex);
}

}  // namespace zqBar
