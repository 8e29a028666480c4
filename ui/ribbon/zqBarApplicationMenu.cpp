/*
 * Builds the drop-down menu of a ribbon's application button: the menu's own rows, a side pane
 * that lists recent entries with optional pins, and a row of buttons along the bottom. Popup
 * places the menu, and the menu window then copies the button and entry collections into fresh
 * links each time StartShowing runs. The layout has to be done before the pane is shown, because
 * the pane's dock is placed by a rectangle that CalcItemsRect fills. The pane is a real bar inside
 * a dock inside the menu window, so it keeps a selection of its own, and the keyboard code joins
 * rows, pane and buttons into one cycle. Showing, clicking and deactivating can free the menu,
 * which is why those paths hold a weak link across the calls.
 */
#include "ui/ribbon/zqBarApplicationMenu.h"

#include <algorithm>
#include <cmath>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonBarPainter.h"

namespace zqBarApplicationMenuImpl {

// Doubles as the streaming default: a pane whose header equals this text does not store it, so
// changing the text also changes what forms saved without a header show.
const char16_t* const DefaultHeader = u"Recent Documents";

// The file name of a path without its folder and its last extension.
String EntryNameOf(const String& APath) {
  // The folder goes first, so that a dot in a folder name is not taken for the extension:
  // "my.docs/readme" gives "readme" and "C:\docs\report.final.txt" gives "report.final". A path
  // ending in a slash gives an empty name, and so does a file name whose one dot comes first.
  size_t slash = APath.find_last_of(u"/\\");
  String name = slash == String::npos ? APath : APath.substr(slash + 1);
  size_t dot = name.rfind(u'.');
  return dot == String::npos ? name : name.substr(0, dot);
}

// Rounds halves to the even neighbour, as the pane widths and frame sizes do.
Integer RoundEven(double AValue) { return Integer(std::nearbyint(AValue)); }

// Stored predicates for the property table below; a false result leaves the property out of the
// stream.
bool HeaderStored(TObject* O) { return static_cast<TzqBarApplicationMenuExtraPane*>(O)->IsHeaderStored(); }
// The ratio is left out when it is exactly 2.5, so a pane reads back the same only if it starts
// out at 2.5.
bool WidthRatioStored(TObject* O) { return static_cast<TzqBarApplicationMenuExtraPane*>(O)->WidthRatio() != 2.5; }

// A weak link that goes with the scope: showing may close and free the menu.
class TAppMenuAlive {
 public:
  // The link's Ref turns null once the object is gone. Make the guard before the risky call and
  // test it before the next use of a member.
  explicit TAppMenuAlive(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TAppMenuAlive() { DestroyObjectLink(FLink); }
  // A copy would destroy the same link a second time.
  TAppMenuAlive(const TAppMenuAlive&) = delete;
  TAppMenuAlive& operator=(const TAppMenuAlive&) = delete;
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

}  // namespace zqBarApplicationMenuImpl

using namespace zqBarApplicationMenuImpl;

// ---- TzqBarExtraPaneItem -----------------------------------------------------------------------

namespace {
// The last argument of the integer and boolean entries is the value that counts as the default. An
// image index of -1 means no image: the list item looks for indexes from 0 up.
const TPropInfo ExtraPaneItemProps[] = {
    QV_PROP_STR(TzqBarExtraPaneItem, DisplayText),
    QV_PROP_INT(TzqBarExtraPaneItem, ImageIndex, -1),
    QV_PROP_BOOL(TzqBarExtraPaneItem, Pin, false),
    QV_PROP_STR(TzqBarExtraPaneItem, Text),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarExtraPaneItem, TCollectionItem, ExtraPaneItemProps)
QV_CLASS_IMPL(TzqBarExtraPaneItems, TCollection)

void TzqBarExtraPaneItem::Assign(TPersistent* Source) {
  // A source of another class is left to the base class. For an entry the fields are copied
  // directly and not through the setters, so that the collection hears of one change and not one
  // for each text.
  auto* src = dynamic_cast<TzqBarExtraPaneItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  FData = src->FData;
  FDisplayText = src->FDisplayText;
  FImageIndex = src->FImageIndex;
  FPin = src->FPin;
  FText = src->FText;
  Changed(false);
}

// Setting the same text again returns early and sends no change notice to the collection.
void TzqBarExtraPaneItem::SetDisplayText(const String& Value) {
  if (FDisplayText == Value) return;
  FDisplayText = Value;
  Changed(false);
}

void TzqBarExtraPaneItem::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

// Compares the full text exactly, case included. The first of several equal entries wins, and -1
// means none.
Integer TzqBarExtraPaneItems::IndexOf(const String& AItemText) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Text() == AItemText) return i;
  return -1;
}

// The pane stands as the owner, not the menu, so the entries' path in the component tree runs
// through the pane. Without a menu there is no owner.
TPersistent* TzqBarExtraPaneItems::GetOwner() { return FApplicationMenu ? FApplicationMenu->ExtraPane() : nullptr; }

// ---- TzqBarApplicationMenuExtraPane ------------------------------------------------------------

namespace {
// Header and WidthRatio are spelled out because they need a Stored function; the others use the
// macros with a fixed default or none.
const TPropInfo ExtraPaneProps[] = {
    QV_PROP_BOOL(TzqBarApplicationMenuExtraPane, AllowPinItems, true),
    TPropInfo{
        .Name = u"Header",
        .Kind = tkString,
        .GetStr = [](TObject* o) -> String { return static_cast<TzqBarApplicationMenuExtraPane*>(o)->Header(); },
        .SetStr = [](TObject* o, const String& v) { static_cast<TzqBarApplicationMenuExtraPane*>(o)->SetHeader(v); },
        .Stored = &HeaderStored},
    QV_PROP_CLASS(TzqBarApplicationMenuExtraPane, Items, TzqBarExtraPaneItems),
    QV_PROP_INT(TzqBarApplicationMenuExtraPane, Size, 0),
    QV_PROP_BOOL(TzqBarApplicationMenuExtraPane, Visible, true),
    TPropInfo{
        .Name = u"WidthRatio",
        .Kind = tkFloat,
        .FloatType = ftDouble,
        .GetFloat = [](TObject* o) -> long double {
          // Float properties pass through long double, and the setter narrows the value back to
          // double.
          return static_cast<TzqBarApplicationMenuExtraPane*>(o)->WidthRatio();
        },
        .SetFloat = [](TObject* o,
                       long double v) { static_cast<TzqBarApplicationMenuExtraPane*>(o)->SetWidthRatio(double(v)); },
        .Stored = &WidthRatioStored},
    QV_PROP_EVENT(TzqBarApplicationMenuExtraPane, OnItemClick),
    QV_PROP_EVENT(TzqBarApplicationMenuExtraPane, OnGetItemDisplayText),
};
}  // namespace

// The pane's settings as a published sub-object of the menu. It draws nothing itself: it owns the
// entries and the list item, and the menu window reads both when it opens.
QV_CLASS_IMPL_PUBLISHED(TzqBarApplicationMenuExtraPane, TPersistent, ExtraPaneProps)

TzqBarApplicationMenuExtraPane::TzqBarApplicationMenuExtraPane(TzqBarCustomApplicationMenu* AApplicationMenu)
    : FApplicationMenu(AApplicationMenu) {
  // The entries get the menu, not the pane, as their link upward; their GetOwner finds the pane
  // through the menu.
  FItems = std::make_unique<TzqBarExtraPaneItems>(AApplicationMenu);
  // Created without an owner component, so the destructor of the pane has to delete it.
  FListItem = new TzqBarExtraPaneListItem(nullptr);
  TzqBarManager* manager = AApplicationMenu ? AApplicationMenu->BarManager() : nullptr;
  // Without a manager the list item stays unbound, and nothing later in this class binds it.
  if (manager) {
    FListItem->SetBarManager(manager);
    // The list item is the menu's own: customization never lists it.
    TzqBarDesignController::RemoveItemFromBarManagerList(FListItem);
  }
  // A click travels from the list button to the list item, from there to the pane's ListItemClick,
  // and on to the user's OnItemClick. Display texts take the same path.
  FListItem->OnClickEntry = TzqBarExtraPaneNotifyEvent(this, &TzqBarApplicationMenuExtraPane::ListItemClick);
  FListItem->OnGetDisplayText =
      TzqBarExtraPaneGetDisplayTextEvent(this, &TzqBarApplicationMenuExtraPane::ListItemGetDisplayText);
  // The list item's caption is where the pane's header is kept, so this sets the default header.
  FListItem->SetCaption(DefaultHeader);
}

TzqBarApplicationMenuExtraPane::~TzqBarApplicationMenuExtraPane() {
  // The list item's strings may still hold pointers to these entries after the last showing, so
  // its entries must not be looked up between these two steps.
  FItems.reset();
  delete FListItem;
}

TPersistent* TzqBarApplicationMenuExtraPane::GetOwner() { return FApplicationMenu; }

void TzqBarApplicationMenuExtraPane::Assign(TPersistent* Source) {
  // The values go through the setters, so that the pin option and the header reach the list item
  // that holds them, and negative sizes are still refused.
  auto* src = dynamic_cast<TzqBarApplicationMenuExtraPane*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FOnItemClick = src->FOnItemClick;
  SetAllowPinItems(src->AllowPinItems());
  SetWidthRatio(src->WidthRatio());
  SetVisible(src->Visible());
  SetHeader(src->Header());
  FItems->Assign(src->Items());
  SetSize(src->Size());
}

// The pin option and the header live in the list item alone. The pane keeps no second copy that
// could fall out of step.
bool TzqBarApplicationMenuExtraPane::AllowPinItems() const { return FListItem->AllowPinItems(); }
void TzqBarApplicationMenuExtraPane::SetAllowPinItems(bool Value) { FListItem->SetAllowPinItems(Value); }
String TzqBarApplicationMenuExtraPane::Header() const { return FListItem->Caption(); }
void TzqBarApplicationMenuExtraPane::SetHeader(const String& Value) { FListItem->SetCaption(Value); }
bool TzqBarApplicationMenuExtraPane::IsHeaderStored() const { return Header() != DefaultHeader; }

// A negative size is ignored and the old one stays. Zero is valid and means that the width comes
// from WidthRatio; see GetExtraPaneWidth.
void TzqBarApplicationMenuExtraPane::SetSize(Integer Value) {
  if (Value >= 0) FSize = Value;
}

// Negative ratios are ignored, and so is a NaN, since the comparison is false for it. Zero gives a
// pane without width.
void TzqBarApplicationMenuExtraPane::SetWidthRatio(double Value) {
  if (Value >= 0) FWidthRatio = Value;
}

// Handlers get the menu as the sender, not the internal list item. The index counts in the pane's
// entries and is -1 if the clicked string had no entry behind it.
void TzqBarApplicationMenuExtraPane::ListItemClick(TObject*, Integer AIndex) {
  if (FOnItemClick) FOnItemClick(FApplicationMenu, AIndex);
}

// The handler may change the text in place; an empty result makes the list item fall back to the
// file name.
void TzqBarApplicationMenuExtraPane::ListItemGetDisplayText(TObject*, Integer AIndex, String& AText) {
  if (FOnGetItemDisplayText) FOnGetItemDisplayText(FApplicationMenu, AIndex, AText);
}

// ---- the pane's buttons -------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarExtraPaneButton, TzqBarButton)
QV_CLASS_IMPL(TzqBarExtraPanePinnedButton, TzqBarExtraPaneButton)
QV_CLASS_IMPL(TzqBarExtraPaneButtonControl, TzqBarButtonControl)
QV_CLASS_IMPL(TzqBarExtraPanePinnedButtonControl, TzqBarExtraPaneButtonControl)

TzqBarExtraPaneItem* TzqBarExtraPaneButtonControl::ExtraPaneItem() {
  // Null when the control's item is not a pane button or the button was made for a string without
  // an entry, so callers test the result.
  auto* button = dynamic_cast<TzqBarExtraPaneButton*>(GetItem());
  return button ? button->ExtraPaneItem() : nullptr;
}

TzqBarItemControlDrawParamsFactory TzqBarExtraPaneButtonControl::GetDrawParamsClass() {
  // FillDrawParams casts the parameters to this class without a check, so a descendant that
  // overrides the factory must return a type derived from it.
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* {
    return new TzqBarExtraMenuButtonControlDrawParams(c);
  };
}

void TzqBarExtraPaneButtonControl::FillDrawParams(bool AFull) {
  // The base class fills the common values first; the pin is then added, false for a button
  // without an entry.
  TzqBarButtonControl::FillDrawParams(AFull);
  TzqBarExtraPaneItem* entry = ExtraPaneItem();
  static_cast<TzqBarExtraMenuButtonControlDrawParams*>(DrawParams())->Pin = entry && entry->Pin();
}

// The painter's answer for the pane's text colour doubles as the test for whether it has a pane
// look at all. The same test in GetTextColors keeps the text and the button face in one style.
void TzqBarExtraPaneButtonControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  // A painter without colours of its own for the pane draws its entries as usual buttons.
  if (painter->ExtraMenuButtonTextColor(GetEnabled(), GetIsSelected()) == clDefault)
    TzqBarButtonControl::PaintControl(R, APaintType);
  else
    painter->ExtraMenuDrawButton(ButtonDrawParams(), R);
}

void TzqBarExtraPaneButtonControl::GetTextColors(bool AEnabled, bool ASelected, bool AFlat, TColor& AColor1,
                                                 TColor& AColor2) {
  TzqBarPainter* painter = GetPainter();
  // clDefault stands for "no colour of its own", also when there is no painter, and sends the
  // choice to the usual button colours.
  const TColor own = painter ? painter->ExtraMenuButtonTextColor(AEnabled, ASelected) : clDefault;
  if (own == clDefault) return TzqBarButtonControl::GetTextColors(AEnabled, ASelected, AFlat, AColor1, AColor2);
  AColor1 = AColor2 = own;
}

bool TzqBarExtraPanePinnedButtonControl::Pin() {
  // The state is read from the entry on each call, so the control holds nothing that could go
  // stale.
  TzqBarExtraPaneItem* entry = ExtraPaneItem();
  return entry && entry->Pin();
}

void TzqBarExtraPanePinnedButtonControl::SetPin(bool Value) {
  // The pin is written to the collection entry, so it outlasts this control, which goes when the
  // list is rebuilt. The set of shown entries is not recomputed here; only this button is
  // repainted.
  if (TzqBarExtraPaneItem* entry = ExtraPaneItem()) {
    entry->SetPin(Value);
    Repaint();
  }
}

// The painter's parts replace the ones the base class found; without a painter those stay. Part 0
// is the entry itself and part 1 its pin, an order that ExecuteClick and DoKeyDown rely on.
void TzqBarExtraPanePinnedButtonControl::CalcPartRects() {
  TzqBarExtraPaneButtonControl::CalcPartRects();
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  std::vector<TRect> parts;
  painter->CalculateExtraMenuButtonParts(ButtonDrawParams(), parts, GetItemBounds());
  FParts = parts;
}

void TzqBarExtraPanePinnedButtonControl::ExecuteClick(bool AByMouse) {
  // A click on the pin toggles it and stops here, so the entry's own click handler does not run.
  // The keyboard gets the same result, because Left and Right set the hot part.
  if (FHotPartIndex == 1) {
    SetPin(!Pin());
    return;
  }
  TzqBarExtraPaneButtonControl::ExecuteClick(AByMouse);
}

bool TzqBarExtraPanePinnedButtonControl::WantsKey(Word AKey) {
  // Claiming both arrows makes the menu hand them to DoKeyDown instead of looking for a control
  // beside the entry.
  return AKey == VK_LEFT || AKey == VK_RIGHT || TzqBarExtraPaneButtonControl::WantsKey(AKey);
}

void TzqBarExtraPanePinnedButtonControl::DoKeyDown(Word& AKey, TShiftState AShift) {
  if (AKey != VK_LEFT && AKey != VK_RIGHT) return TzqBarExtraPaneButtonControl::DoKeyDown(AKey, AShift);
  // The clamp keeps the index at 0 or 1. From -1, no hot part, Right gives 0 and Left gives -2,
  // raised to 0; from 1, Right gives 2, cut back to 1. The arrows stop at the ends and do not
  // wrap.
  ChangeHotPartIndex(std::clamp(FHotPartIndex + (AKey == VK_RIGHT ? 1 : -1), 0, 1));
  Repaint();
}

bool TzqBarExtraPanePinnedButtonControl::ClosesMenusOnClick() {
  // Toggling a pin leaves the menu open, so that several can be changed in one visit.
  return FHotPartIndex != 1 && TzqBarExtraPaneButtonControl::ClosesMenusOnClick();
}

// ---- TzqBarExtraPaneListItem -------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarExtraPaneListItem, TzqBarListItem)

TzqBarExtraPaneListItem::TzqBarExtraPaneListItem(TComponent* AOwner) : TzqBarListItem(AOwner) { SetShowNumbers(false); }

// The option picks the class of the buttons, so the existing ones cannot simply be kept.
void TzqBarExtraPaneListItem::SetAllowPinItems(bool Value) {
  if (FAllowPinItems == Value) return;
  FAllowPinItems = Value;
  // The buttons made so far are of the other kind.
  SetNeedClearItemList(true);
}

// An unchanged count returns early. That matters because the menu sets the count each time the
// list asks for its data, and the buttons should not be remade for nothing.
void TzqBarExtraPaneListItem::SetActuallyVisibleItemsCount(Integer Value) {
  if (FActuallyVisibleItemsCount == Value) return;
  FActuallyVisibleItemsCount = Value;
  SetNeedClearItemList(true);
}

TzqBarExtraPaneItem* TzqBarExtraPaneListItem::Entry(Integer AStringIndex) {
  // Strings and entries are parallel: each string carries its entry as the attached object. An
  // index out of range, such as -1, and an object of another class both give null.
  if (AStringIndex < 0 || AStringIndex >= Items()->Count()) return nullptr;
  return dynamic_cast<TzqBarExtraPaneItem*>(Items()->Objects(AStringIndex));
}

// Picks the strings to show, dropping unpinned ones from the end until the count fits. With five
// entries, room for three and the last one pinned, the excess is 2: entry 4 is kept, 3 and 2 go,
// and 0, 1 and 4 are left in their order. Without pins, or with a negative count, nothing is
// dropped.
std::vector<Integer> TzqBarExtraPaneListItem::ShownEntries(Integer ACount) {
  Integer n = Items()->Count();
  std::vector<bool> keep(size_t(n), true);
  if (FAllowPinItems && ACount >= 0) {
    Integer excess = n - ACount;
    for (Integer i = n - 1; i >= 0; --i) {
      TzqBarExtraPaneItem* entry = Entry(i);
      // Pinned entries are never dropped, so the result can be longer than ACount: of four entries
      // with 1 and 3 pinned and room for one, both pinned ones stay.
      if ((entry && entry->Pin()) || excess <= 0) continue;
      keep[size_t(i)] = false;
      --excess;
    }
  }
  std::vector<Integer> shown;
  for (Integer i = 0; i < n; ++i)
    if (keep[size_t(i)]) shown.push_back(i);
  return shown;
}

TClass TzqBarExtraPaneListItem::GetListButtonClass() {
  // Either class must derive from TzqBarExtraPaneButton, because CreateListButton casts to it
  // without a check.
  return FAllowPinItems ? TzqBarExtraPanePinnedButton::StaticClass() : TzqBarExtraPaneButton::StaticClass();
}

String TzqBarExtraPaneListItem::GetEntryCaption(Integer AIndex) {
  // The caption is chosen in three steps: the entry's display text, then whatever the handler
  // makes of it, and the file name if the text is still empty. The handler therefore runs even
  // when a display text is set, and sees an empty one when it is not.
  TzqBarExtraPaneItem* entry = Entry(AIndex);
  String text = entry ? entry->DisplayText() : String();
  // The handler gets the entry's index in the collection, or -1 for a string without an entry.
  Integer index = entry ? entry->Index() : -1;
  if (OnGetDisplayText) OnGetDisplayText(this, index, text);
  if (text.empty()) text = EntryNameOf(Items()->Strings(AIndex));
  return text;
}

// The hint shows the whole text, since the caption may have lost the folder and the extension.
String TzqBarExtraPaneListItem::GetEntryHint(Integer AIndex) { return Items()->Strings(AIndex); }

TzqBarItem* TzqBarExtraPaneListItem::CreateListButton(Integer AStringIndex, Integer ANumber) {
  // FPaintStyle has to be settled before this runs; PopulateLinks does so before it makes or asks
  // for buttons.
  auto* button = static_cast<TzqBarExtraPaneButton*>(TzqBarListItem::CreateListButton(AStringIndex, ANumber));
  TzqBarExtraPaneItem* entry = Entry(AStringIndex);
  button->SetExtraPaneItem(entry);
  button->SetPaintStyle(FPaintStyle);
  // A button whose string has no entry keeps the image index it was created with.
  if (entry) button->SetImageIndex(entry->ImageIndex());
  return button;
}

void TzqBarExtraPaneListItem::PopulateLinks(TzqBarItemLinks* ALinks, TzqBarContainerLinkData* ALinkData,
                                            Integer AIndex) {
  // The style is chosen for the whole list: one entry with an image is enough to give all buttons
  // the caption and glyph style, so that the rows look alike.
  FPaintStyle = psStandard;
  for (Integer i = 0; i < Items()->Count(); ++i)
    if (TzqBarExtraPaneItem* entry = Entry(i); entry && entry->ImageIndex() >= 0) FPaintStyle = psCaptionGlyph;
  // Without pins the base class makes the links; the code below exists for dropping unpinned
  // entries around the pinned ones.
  if (!FAllowPinItems) {
    TzqBarListItem::PopulateLinks(ALinks, ALinkData, AIndex);
    return;
  }
  // Buttons are made only when the list holds none, so a repeated call reuses them. A changed
  // count or pin option reaches this point through SetNeedClearItemList, which asks for the old
  // ones to be cleared.
  std::vector<Integer> shown = ShownEntries(FActuallyVisibleItemsCount);
  if (ItemList()->Count() == 0)
    for (size_t k = 0; k < shown.size(); ++k) CreateListButton(shown[k], Integer(k));
  // Links go in side by side from AIndex on, one for each button, so the order of ShownEntries is
  // the order on screen.
  for (Integer k = 0; k < ItemList()->Count(); ++k) {
    auto* button = static_cast<TzqBarItem*>(ItemList()->Items(k));
    AddContentLink(ALinks, ALinkData, AIndex + k, button);
  }
}

void TzqBarExtraPaneListItem::DirectClick() {
  // ItemIndex counts strings while the event wants the entry's place in the collection, hence the
  // way through the entry. It is -1 when nothing matches.
  TzqBarExtraPaneItem* entry = Entry(ItemIndex());
  if (OnClickEntry) OnClickEntry(this, entry ? entry->Index() : -1);
}

// ---- TzqBarApplicationMenuButtonItem -----------------------------------------------------------

QV_CLASS_IMPL(TzqBarApplicationMenuButtonItem, TzqBarButtonLikeItem)

TzqBarApplicationMenuButtonItem::TzqBarApplicationMenuButtonItem(TComponent* AOwner) : TzqBarButtonLikeItem(AOwner) {
  // Keeps the item hidden while it has no external button. With one, GetVisible answers with the
  // external button's state and this value is not used.
  SetVisible(ivNever);
}

// Going through the setter takes back the free notification, so that the external button does not
// keep a pointer to a dead item.
TzqBarApplicationMenuButtonItem::~TzqBarApplicationMenuButtonItem() { SetExternalItem(nullptr); }

void TzqBarApplicationMenuButtonItem::SetExternalItem(TzqBarButton* Value) {
  // The same button again changes nothing. For a new one, the old button's notification is
  // withdrawn before the new one is asked for, and CaptionChanged tells the links that the shown
  // text may differ.
  if (FExternalItem == Value) return;
  if (FExternalItem) FExternalItem->RemoveFreeNotification(this);
  FExternalItem = Value;
  if (FExternalItem) FExternalItem->FreeNotification(this);
  CaptionChanged();
}

void TzqBarApplicationMenuButtonItem::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarButtonLikeItem::Notification(AComponent, Operation);
  // The external button is being freed: drop the pointer, because each getter below reads through
  // it. The item then falls back to its own values, which means hidden.
  if (Operation == opRemove && AComponent == FExternalItem) FExternalItem = nullptr;
}

void TzqBarApplicationMenuButtonItem::DirectClick() {
  // The click goes to the external button, so its own handler runs; the internal item's click is
  // used only when there is none.
  if (FExternalItem)
    FExternalItem->Click();
  else
    TzqBarButtonLikeItem::DirectClick();
}

String TzqBarApplicationMenuButtonItem::GetCaption() {
  // This getter and the ones after it ask the external button on each call and copy nothing, so
  // later changes to that button show here without any update step.
  return FExternalItem ? FExternalItem->Caption() : TzqBarButtonLikeItem::GetCaption();
}
String TzqBarApplicationMenuButtonItem::GetHint() {
  return FExternalItem ? FExternalItem->Hint() : TzqBarButtonLikeItem::GetHint();
}
bool TzqBarApplicationMenuButtonItem::GetEnabled() {
  return FExternalItem ? FExternalItem->Enabled() : TzqBarButtonLikeItem::GetEnabled();
}
TBitmap* TzqBarApplicationMenuButtonItem::GetGlyph() {
  return FExternalItem ? FExternalItem->Glyph() : TzqBarButtonLikeItem::GetGlyph();
}
Integer TzqBarApplicationMenuButtonItem::GetImageIndex() {
  return FExternalItem ? FExternalItem->ImageIndex() : TzqBarButtonLikeItem::GetImageIndex();
}
TzqBarScreenTip* TzqBarApplicationMenuButtonItem::GetScreenTip() {
  return FExternalItem ? FExternalItem->ScreenTip() : TzqBarButtonLikeItem::GetScreenTip();
}
TzqBarItemVisible TzqBarApplicationMenuButtonItem::GetVisible() {
  return FExternalItem ? FExternalItem->Visible() : TzqBarButtonLikeItem::GetVisible();
}

// ---- the buttons row model ---------------------------------------------------------------------

namespace {
const TPropInfo ApplicationMenuButtonProps[] = {
    QV_PROP_CLASS(TzqBarApplicationMenuButton, Item, TzqBarButton),
    QV_PROP_INT(TzqBarApplicationMenuButton, Width, 0),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarApplicationMenuButton, TCollectionItem, ApplicationMenuButtonProps)
QV_CLASS_IMPL(TzqBarApplicationMenuButtons, TCollection)

TzqBarApplicationMenuButton::TzqBarApplicationMenuButton(TCollection* Collection) : TCollectionItem(Collection) {
  // The internal item stands in the menu's links in place of the user's button. It has no owner
  // component, so the destructor deletes it.
  FInternalItem = new TzqBarApplicationMenuButtonItem(nullptr);
  auto* buttons = dynamic_cast<TzqBarApplicationMenuButtons*>(Collection);
  if (buttons && buttons->ApplicationMenu()) BindToManager(buttons->ApplicationMenu()->BarManager());
}

void TzqBarApplicationMenuButton::BindToManager(TzqBarManager* AManager) {
  // Runs from the constructor and again when the collection reports the item as added, so it has
  // to bear repeated calls: the manager is set only if it differs. Without a manager it does
  // nothing.
  if (!AManager) return;
  if (FInternalItem->BarManager() != AManager) FInternalItem->SetBarManager(AManager);
  // Internal: never shown in customization.
  TzqBarDesignController::RemoveItemFromBarManagerList(FInternalItem);
}

TzqBarApplicationMenuButton::~TzqBarApplicationMenuButton() { delete FInternalItem; }

void TzqBarApplicationMenuButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBarApplicationMenuButton*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters pass width and button on to this item's own internal item; the two rows never
  // share one.
  SetWidth(src->Width());
  SetItem(src->Item());
}

// The external button is kept in the internal item alone, which also watches for its being freed.
void TzqBarApplicationMenuButton::SetItem(TzqBarButton* Value) { FInternalItem->SetExternalItem(Value); }

void TzqBarApplicationMenuButton::SetWidth(Integer Value) {
  // Kept here for the property and in the internal item for the layout, so both must be set
  // together.
  FWidth = Value;
  FInternalItem->SetWidth(Value);
}

TPersistent* TzqBarApplicationMenuButtons::GetOwner() { return FApplicationMenu; }

void TzqBarApplicationMenuButtons::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // Catches items that join a menu's collection after they were made, and binds them to the menu's
  // manager.
  if (Action == cnAdded && FApplicationMenu)
    static_cast<TzqBarApplicationMenuButton*>(Item)->BindToManager(FApplicationMenu->BarManager());
}

void TzqBarApplicationMenuButtons::PopulateLinks(TzqBarItemLinks* ALinks) {
  // The links point to the internal items, not to the users' buttons, so a button placed elsewhere
  // as well keeps its other links untouched.
  for (Integer i = 0; i < Count(); ++i) ALinks->Add(Items(i)->InternalItem());
}

// ---- item links ---------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarApplicationMenuItemLinks, TzqBarSubMenuControlItemLinks)
QV_CLASS_IMPL(TzqBarApplicationMenuButtonItemLinks, TzqBarSubMenuControlItemLinks)

bool TzqBarApplicationMenuItemLinks::DefaultShowDescriptions() const {
  // Descriptions are off only for the menu's own links while the pane is visible. Other link
  // collections of this class, and a menu without a pane, have them on.
  auto* menu = dynamic_cast<TzqBarCustomApplicationMenu*>(Owner());
  return !(menu && menu->ItemLinks() == this && menu->ExtraPane()->Visible());
}

// Places the buttons from the left, then shifts the row to the right edge. In a row from 0 to 200
// with widths 80, 70 and 60, the first two take 0 to 80 and 86 to 156; the third would end at 222
// and is left out. The shift is 200 - 156 = 44, so they end up at 44 to 124 and 130 to 200.
void TzqBarApplicationMenuButtonItemLinks::ArrangeButtons(const TRect& ARect) {
  ClearItemRects();
  Integer x = ARect.Left, last = -1;
  bool full = false;
  for (Integer i = 0; i < VisibleItemCount(); ++i) {
    TzqBarItemLink* link = VisibleItems(i);
    TzqBarItemControl* control = link->Control();
    Integer w = control ? control->CalcSizeAlongBar() : 0;
    // Once one button does not fit, the later ones are left out too, even narrower ones, so the
    // row never skips over a button. Those keep the cleared rectangle, which drawing and keyboard
    // code read as "not placed".
    if (full || x + w > ARect.Right) {
      full = true;
      continue;
    }
    link->SetItemRect(TRect{x, ARect.Top, x + w, ARect.Bottom});
    last = i;
    x += w + 6;
  }
  // Nothing fitted, or the row is empty: there is no last button to align by.
  if (last < 0) return;
  Integer shift = ARect.Right - VisibleItems(last)->ItemRect().Right;
  for (Integer i = 0; i <= last; ++i) {
    TRect r = VisibleItems(i)->ItemRect();
    VisibleItems(i)->SetItemRect(TRect{r.Left + shift, r.Top, r.Right + shift, r.Bottom});
  }
}

// ---- the pane's dock ----------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarExtraPaneDockControl, TzqBarDockControl)

TzqBarExtraPaneDockControl::TzqBarExtraPaneDockControl(TComponent* AOwner) : TzqBarDockControl(AOwner) {
  // Holds just the pane that the menu creates, so the user must not be able to drop other bars
  // here.
  SetAllowDocking(false);
}

// Left empty on purpose of size: the menu window sets the dock's bounds from FExtraPaneRect, and a
// size computed from the docked bar would fight with that.
void TzqBarExtraPaneDockControl::CalcDockSize() {}

// A bar docked here gets the pane's window class, which is how the plain bar made in
// CreateExtraPane turns into the pane.
TClass TzqBarExtraPaneDockControl::GetBarControlClass() { return TzqBarExtraPaneControl::StaticClass(); }

// ---- the pane's toolbar window -----------------------------------------------------------------

QV_CLASS_IMPL(TzqBarExtraPaneControl, TzqBarControl)

TCustomzqBarControl* TzqBarExtraPaneControl::OwnerMenu() {
  // The menu is found through the dock, whose parent it is. The result is null while the bar is
  // not docked, so callers fall back to the base behaviour.
  TzqDockControl* dock = DockControl();
  return dock ? dynamic_cast<TCustomzqBarControl*>(dock->Parent()) : nullptr;
}

TzqBarPainter* TzqBarExtraPaneControl::GetPainter() {
  // The pane follows the menu's painter, which can be the ribbon's, so that both parts share one
  // skin.
  TCustomzqBarControl* menu = OwnerMenu();
  return menu ? menu->GetPainter() : TzqBarControl::GetPainter();
}

bool TzqBarExtraPaneControl::IsInActiveChain() {
  // The pane never becomes active by itself; it counts as active as long as the menu around it
  // does.
  TCustomzqBarControl* menu = OwnerMenu();
  return menu ? menu->IsInActiveChain() : TzqBarControl::IsInActiveChain();
}

void TzqBarExtraPaneControl::ProcessLButtonUp(TMessage& Message) {
  TCustomzqBarControl* menu = OwnerMenu();
  // In an active menu the pane handles the release itself. Outside one, or while customizing, the
  // usual bar handling applies.
  if (!menu || !menu->IsActive() || IsCustomizing()) return TzqBarControl::ProcessLButtonUp(Message);
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TzqBarItemControl* control = ItemAtPos(P);
  // The entry is clicked only if the button is released over the selected one, so pressing on one
  // entry and letting go over another does nothing.
  if (control && control == SelectedItemControl() && control->IsInteractive() && control->GetEnabled())
    control->ExecuteClick(true);
}

void TzqBarExtraPaneControl::DeactivateBar() {
  // The base call may free this pane, so the guard is checked before the owner is looked up. The
  // menu then closes with the pane's own close reason.
  TAppMenuAlive alive(this);
  TzqBarControl::DeactivateBar();
  if (!alive) return;
  if (TCustomzqBarControl* menu = OwnerMenu()) menu->HideAll(CloseUpReason());
}

void TzqBarExtraPaneControl::WndProc(TMessage& Message) {
  // Answering 0 without the default handling makes the client area as large as the window, so the
  // pane has no frame and its rectangles start at the window's corner.
  if (Message.Msg == WM_NCCALCSIZE) {
    Message.Result = 0;
    return;
  }
  TzqBarControl::WndProc(Message);
}

void TzqBarExtraPaneControl::CreateControls() {
  // Container links have to be expanded first: the list item stands as one link, and its buttons
  // get controls only once their links exist.
  ExpandContainerLinks();
  TzqBarControl::CreateControls();
  FIsControlsCreated = true;
}

void TzqBarExtraPaneControl::DestroyControls() {
  // The reverse of CreateControls: the controls go before the links that carry them are collapsed.
  TzqBarControl::DestroyControls();
  CollapseContainerLinks();
  FIsControlsCreated = false;
}

// The height is the separator line, a line of bold text and 4 pixels above and below it. With a
// separator of 2 and text of 16 that makes 26. DrawBackground cuts the same margins off again, so
// change both together. It is static so that the menu can measure a header before the pane exists.
Integer TzqBarExtraPaneControl::HeaderHeight(TzqBarPainter* APainter, TFont* AFont) {
  TFont bold;
  bold.Assign(AFont);
  bold.SetStyle(bold.Style() + fsBold);
  TcxScreenCanvas* screen = cxGraphics::GetSharedScreenCanvas();
  screen->SetFont(&bold);
  const Integer textHeight = screen->TextHeight(u"Wg");
  screen->Dormant();
  return (APainter ? APainter->ExtraMenuSeparatorSize() : 2) + textHeight + 8;
}

void TzqBarExtraPaneControl::CalcItemsRect() {
  // The base rectangle is narrowed step by step: a strip for the separator on the left, then the
  // header on top. What is left is where the entries go.
  TzqBarControl::CalcItemsRect();
  TzqBarPainter* painter = GetPainter();
  Integer separator = painter ? painter->ExtraMenuSeparatorSize() : 2;
  FItemsRect.Left += separator;
  const Integer header = HeaderHeight(painter, Font());
  FHeaderRect = TRect{FItemsRect.Left, FItemsRect.Top, FItemsRect.Right, FItemsRect.Top + header};
  FItemsRect.Top = FHeaderRect.Bottom;
}

void TzqBarExtraPaneControl::CalcItemsLayout() {
  // As a bar makes its controls: the links its lists add meanwhile must not
  // rebuild the pane (and free those lists) halfway.
  if (!FIsControlsCreated) DoCreateControls();
  // The rectangle comes before the positions, because CalcControlsPositions starts from
  // FItemsRect.
  CalcItemsRect();
  CalcItemPositions(0, 0);
}

void TzqBarExtraPaneControl::CalcControlsPositions() {
  TzqBarPainter* painter = GetPainter();
  if (!FItemLinks || !painter) return;
  // One column of entries below the header.
  Integer h = painter->GetButtonHeight(painter->GetSmallIconSize(), TextSize());
  Integer top = FItemsRect.Top;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FItemLinks->VisibleItems(i);
    // A group gap is added between entries, not above the first one.
    if (i > 0 && link->BeginGroup()) top += GetBeginGroupSize();
    link->SetItemRect(TRect{FItemsRect.Left, top, FItemsRect.Right, top + h});
    top += h;
  }
}

void TzqBarExtraPaneControl::DrawBackground(HDC DC, const TRect& R, bool, TColor AColor, HBRUSH ABrush) {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  // The header's font and brush stay out of the entries' drawing.
  const Integer state = SaveDC(DC);
  // Declared before the canvas and the font, so it runs after both are gone and gives the caller
  // its device context back as it was.
  auto restore = ScopeExit([&] { RestoreDC(DC, state); });
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas wrapper(&canvas);
  painter->ExtraMenuControlDrawBackground(this, &wrapper, ClientRect(), ABrush, AColor);
  Integer separator = painter->ExtraMenuSeparatorSize();
  // The line fills the last pixels of the header, the part that HeaderHeight added for the
  // separator.
  TRect line{FHeaderRect.Left, FHeaderRect.Bottom - separator, FHeaderRect.Right, FHeaderRect.Bottom};
  painter->ExtraMenuControlDrawBeginGroup(this, &wrapper, line, ABrush, true);
  TFont bold;
  bold.Assign(Font());
  bold.SetStyle(bold.Style() + fsBold);
  bold.SetColor(painter->ExtraMenuHeaderTextColor());
  canvas.SetFont(&bold);
  // A clear brush lets the background show around the letters instead of a filled box.
  canvas.Brush()->SetStyle(bsClear);
  // Text inset of 4 pixels on each side, above the line. A header of 26 with a separator of 2
  // leaves 26 - 2 - 8 = 16 for the text.
  TRect text{FHeaderRect.Left + 4, FHeaderRect.Top + 4, FHeaderRect.Right - 4, FHeaderRect.Bottom - separator - 4};
  String caption = FBar ? FBar->Caption() : String();
  Integer th = canvas.TextHeight(caption);
  canvas.TextOut(text.Left, text.Top + (text.Height() - th) / 2, caption);
  // The device context belongs to the caller, so it is taken off the canvas before the canvas is
  // destroyed.
  canvas.SetHandle(nullptr);
}

void TzqBarExtraPaneControl::Paint() {
  HDC dc = BarCanvas()->Canvas()->Handle();
  // The clip region is saved because drawing the entries may change it, and it is put back however
  // the method ends.
  HRGN saved = zqBar::SaveClipRegion(dc);
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(dc, saved); });
  // The entries draw over the pane's face, which shows through their parts.
  DrawBackground(dc, ClientRect(), true, Color(), GetToolbarBrush());
  for (Integer i = 0; i < ViewInfo()->SeparatorCount(); ++i) {
    TzqBarSeparatorInfo s = ViewInfo()->GetSeparatorInfo(i);
    DrawBeginGroup(s.Bounds, s.Kind == skHorizontal);
  }
  DrawItemControls();
}

void TzqBarExtraPaneControl::DrawBeginGroup(const TRect& R, bool AHorizontal) {
  if (TzqBarPainter* painter = GetPainter())
    painter->ExtraMenuControlDrawBeginGroup(this, BarCanvas(), R, GetToolbarBrush(), AHorizontal);
}

void TzqBarExtraPaneDockControl::ArrangeRows() {
  // Each bar in the dock is stretched over the whole client area, whatever its row or column. The
  // comparison avoids resizing a bar that is already in place.
  TRect client = ClientRect();
  for (Integer i = 0; i < RowCount(); ++i)
    for (Integer k = 0; k < GetRow(i)->ColCount(); ++k)
      if (auto* control = dynamic_cast<TControl*>(GetRow(i)->GetCol(k)->BarControl()))
        if (control->BoundsRect() != client) control->SetBounds(0, 0, client.Width(), client.Height());
}

// ---- TzqBarApplicationMenuControl --------------------------------------------------------------

namespace {

// The menu's rows plus the buttons row that lies below them.
class TzqBarApplicationMenuControlViewInfo : public TzqBarSubMenuControlViewInfo {
 public:
  using TzqBarSubMenuControlViewInfo::TzqBarSubMenuControlViewInfo;
  // Adds the placed buttons to the controls that the view info knows. They come after the menu's
  // rows, and a button that ArrangeButtons found no room for has an empty rectangle and is
  // skipped. A menu without rows gets no buttons either.
  void Calculate() override {
    TzqBarSubMenuControlViewInfo::Calculate();
    auto* menu = static_cast<TzqBarApplicationMenuControl*>(BarControl());
    if (ItemControlCount() == 0 || !menu->ButtonLinks()) return;
    TzqBarItemLinks* links = menu->ButtonLinks();
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TzqBarItemLink* link = links->VisibleItems(i);
      TRect r = link->ItemRect();
      if (link->Control() && r.Right > r.Left && r.Bottom > r.Top) AppendItemControlViewInfo(link->Control());
    }
  }
};

}  // namespace

// The window of the open menu. It splits its inside into the rows, the pane to their right and the
// buttons row below, and handles the keyboard for all three.
QV_CLASS_IMPL(TzqBarApplicationMenuControl, TzqBarSubMenuControl)
QV_CLASS_IMPL(TzqBarApplicationMenuControlDesignHelper, TCustomzqBarControlDesignHelper)

TzqBarApplicationMenuControl::TzqBarApplicationMenuControl(TComponent* AOwner) : TzqBarSubMenuControl(AOwner) {
  // A first, ownerless collection, so that FButtonLinks is never null in use; SetItemLinks
  // replaces it once the menu component is known.
  FButtonLinks = std::make_unique<TzqBarApplicationMenuButtonItemLinks>(BarManager());
  FButtonLinks->SetBarControl(this);
}

TzqBarApplicationMenuControl::~TzqBarApplicationMenuControl() {
  // The buttons' controls belong to this window, so they are destroyed while their links still
  // exist.
  if (FButtonLinks)
    for (Integer i = 0; i < FButtonLinks->Count(); ++i) FButtonLinks->Items(i)->DestroyControl();
  FButtonLinks.reset();
  if (FExtraPaneBar) {
    TzqBar* bar = FExtraPaneBar;
    // The field is cleared before the bar is hidden, so that calls coming back into this window
    // meanwhile find no pane. The dock goes last, since the bar sat in it.
    FExtraPaneBar = nullptr;
    bar->SetVisible(false);
    delete bar;
  }
  delete FDockControl;
}

TzqBarCustomApplicationMenu* TzqBarApplicationMenuControl::ApplicationMenu() {
  // The menu component is known only through the owner of the links, so this is null until
  // SetItemLinks has run.
  return ItemLinks() ? dynamic_cast<TzqBarCustomApplicationMenu*>(ItemLinks()->Owner()) : nullptr;
}

TzqBarApplicationMenuExtraPane* TzqBarApplicationMenuControl::ExtraPane() {
  TzqBarCustomApplicationMenu* menu = ApplicationMenu();
  return menu ? menu->ExtraPane() : nullptr;
}

TzqBarPainter* TzqBarApplicationMenuControl::GetPainter() {
  // Under a ribbon the menu draws with the ribbon's skinned painter.
  if (auto* menu = dynamic_cast<TzqBarApplicationMenu*>(ApplicationMenu()))
    if (TzqCustomRibbon* ribbon = menu->Ribbon(); ribbon && ribbon->GroupsPainter()) return ribbon->GroupsPainter();
  return TzqBarSubMenuControl::GetPainter();
}

TzqBarBehaviorOptions TzqBarApplicationMenuControl::GetBehaviorOptions() {
  return TzqBarBehaviorOptions{bboAllowSelectWindowItemsWithoutFocusing, bboAllowShowHints, bboClickItemsBySpaceKey,
                               bboExtendItemWhenAlignedToClient, bboUnmoved};
}

void TzqBarApplicationMenuControl::SetItemLinks(TzqBarItemLinks* Value) {
  TzqBarSubMenuControl::SetItemLinks(Value);
  TzqBarCustomApplicationMenu* menu = ApplicationMenu();
  if (!menu) return;
  // Compared by owner, so that setting the links again for the same menu keeps the collection.
  if (FButtonLinks->Owner() != menu) {
    // The buttons' links belong to the menu component, as its own links do.
    FButtonLinks = std::make_unique<TzqBarApplicationMenuButtonItemLinks>(BarManager(), menu);
    FButtonLinks->SetBarControl(this);
  }
  // The pane is made at most once for a window, never while customizing, and only if it is visible
  // at this moment.
  if (!FExtraPaneBar && !IsCustomizing() && menu->ExtraPane()->Visible()) CreateExtraPane();
}

void TzqBarApplicationMenuControl::CreateExtraPane() {
  TzqBarManager* manager = BarManager();
  if (!manager) return;
  // The dock is made a child of the menu window and left unaligned, since the menu positions it by
  // hand. OwnerMenu depends on this parent.
  auto* dock = static_cast<TzqBarExtraPaneDockControl*>(GetExtraPaneDockControlClass()->Create(Owner()));
  FDockControl = dock;
  dock->SetAlign(alNone);
  dock->SetBarManager(manager);
  dock->SetParent(this);
  // The bars are locked while the new one is set up, and the scope guard unlocks them on every way
  // out.
  manager->Bars()->BeginUpdate();
  auto done = ScopeExit([&] { manager->Bars()->EndUpdate(); });
  TzqBar* bar = manager->Bars()->Add();
  // The header is copied into the bar's caption here, and DrawBackground reads it from there. A
  // header changed later shows in the next window.
  bar->SetCaption(ExtraPane()->Header());
  bar->SetAllowQuickCustomizing(false);
  bar->SetAllowCustomizing(false);
  bar->SetNotDocking(TzqBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
  bar->SetHidden(true);
  bar->SetFont(Font());
  bar->SetUseOwnFont(false);
  FExtraPaneBar = bar;
}

// Tells how many entries fit under the pane's header. With a pane 300 high, a header of 26 and
// rows of 22 it gives 274 / 22 = 12. A pane lower than its header gives 0, not a negative count,
// which ShownEntries would take for "no limit".
Integer TzqBarApplicationMenuControl::ExtraPaneFittingCount() {
  TzqBarPainter* painter = GetPainter();
  if (!FExtraPaneBar || !painter) return 0;
  // Measured as the pane lays its entries out: below its header, in rows of
  // the pane's own text size (the menu's rows are taller).
  auto* pane = dynamic_cast<TzqBarExtraPaneControl*>(FExtraPaneBar->BarControl());
  const Integer text = pane && pane->TextSize() > 0 ? pane->TextSize() : FTextSize;
  const Integer header = TzqBarExtraPaneControl::HeaderHeight(painter, pane ? pane->Font() : Font());
  const Integer h = painter->GetButtonHeight(painter->GetSmallIconSize(), text);
  return h > 0 ? std::max(0, FExtraPaneRect.Height() - header) / h : 0;
}

// Hooked to the list item's OnGetData, and also called directly with a null sender, which is why
// the sender is ignored. It refreshes the count before the list is filled; an equal count costs
// nothing.
void TzqBarApplicationMenuControl::ListItemGetData(TObject*) {
  if (TzqBarApplicationMenuExtraPane* pane = ExtraPane())
    pane->ListItem()->SetActuallyVisibleItemsCount(ExtraPaneFittingCount());
}

void TzqBarApplicationMenuControl::StartShowing() {
  TzqBarCustomApplicationMenu* menu = ApplicationMenu();
  if (menu) {
    // The row is rebuilt at each showing, so changes to the collection since the last one appear.
    // The controls are made at once because the layout measures them.
    FButtonLinks->Clear();
    menu->Buttons()->PopulateLinks(FButtonLinks.get());
    for (Integer i = 0; i < FButtonLinks->Count(); ++i) FButtonLinks->Items(i)->CreateControl();
  }
  TzqBarApplicationMenuExtraPane* pane = ExtraPane();
  if (FExtraPaneBar && pane) {
    // The entries are copied as strings, each with its entry attached, which is how Entry() finds
    // pins and images again. The copy is made per showing and does not follow later changes while
    // the menu is open.
    TzqBarExtraPaneListItem* list = pane->ListItem();
    TStringList* strings = list->Items();
    strings->Clear();
    for (Integer i = 0; i < pane->Items()->Count(); ++i)
      strings->AddObject(pane->Items()->Items(i)->Text(), pane->Items()->Items(i));
    FExtraPaneBar->ItemLinks()->Clear();
    FExtraPaneBar->ItemLinks()->Add(list);
    list->SetOnGetData(TNotifyEvent(this, &TzqBarApplicationMenuControl::ListItemGetData));
  }
  // Creating the window and showing the pane can run code that frees this menu, so each is
  // followed by a check.
  TAppMenuAlive alive(this);
  HandleNeeded();
  if (!alive) return;
  // Must come before ShowExtraPane: the layout fills FExtraPaneRect, by which the dock is placed
  // and the entries are counted.
  CalcItemsLayout();
  if (FExtraPaneBar) ShowExtraPane();
  if (!alive) return;
  TzqBarSubMenuControl::StartShowing();
}

void TzqBarApplicationMenuControl::ShowExtraPane() {
  // The count is needed before the bar becomes visible, since making the pane's controls reads it.
  ListItemGetData(nullptr);
  FDockControl->SetBounds(FExtraPaneRect.Left, FExtraPaneRect.Top, FExtraPaneRect.Width(), FExtraPaneRect.Height());
  // The dock gets its bounds and its window before the bar is docked into it, as the bar's window
  // becomes its child.
  FDockControl->HandleNeeded();
  FExtraPaneBar->SetBorderStyle(bbsNone);
  FExtraPaneBar->SetDockControl(FDockControl);
  FExtraPaneBar->SetVisible(true);
  if (TzqBarControl* control = FExtraPaneBar->BarControl()) {
    control->SetBounds(0, 0, FExtraPaneRect.Width(), FExtraPaneRect.Height());
    control->HandleNeeded();
    control->CalcViewInfo();
    // The count made before the pane had its window took the menu's rows:
    // measured in the pane's own, a different count fills it anew.
    TzqBarExtraPaneListItem* list = ExtraPane()->ListItem();
    // If the second count differs, the controls are remade; the view info is then computed again,
    // because it still described the old ones.
    const Integer counted = list->ActuallyVisibleItemsCount();
    ListItemGetData(nullptr);
    if (list->ActuallyVisibleItemsCount() != counted) {
      control->RecreateControls();
      control->CalcViewInfo();
    }
    // Shown without activating, so that the focus stays where it was and the menu does not take
    // the pane for a reason to close.
    if (control->HandleAllocated()) ShowWindow(control->Handle(), SW_SHOWNA);
  }
  SetWindowPos(FDockControl->Handle(), nullptr, FExtraPaneRect.Left, FExtraPaneRect.Top, FExtraPaneRect.Width(),
               FExtraPaneRect.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

Integer TzqBarApplicationMenuControl::GetExtraPaneWidth(Integer AItemsWidth) {
  TzqBarApplicationMenuExtraPane* pane = ExtraPane();
  if (!FExtraPaneBar || !pane) return 0;
  // A fixed size is scaled by the text size against the painter's normal row height: 300 with a
  // text size of 24 and a normal height of 20 becomes 360. Without a normal height the result is
  // 0, which also avoids dividing by zero.
  if (pane->Size() != 0) {
    TzqBarPainter* painter = GetPainter();
    Integer normal = painter ? painter->SubMenuControlNormalItemHeight() : 0;
    return normal > 0 ? Integer(std::lround(double(pane->Size()) * FTextSize / normal)) : 0;
  }
  // The ratio applies to the width of the rows, not of the menu. A ratio of 2.5 and rows of 150
  // give 375; with rows of 101 the product 252.5 is rounded to the even 252.
  return RoundEven(pane->WidthRatio() * AItemsWidth);
}

void TzqBarApplicationMenuControl::CalcMenuSize(TSize& ASize) {
  // The base size covers the rows; the pane is added beside them. FExtraPaneSize is kept for
  // CalcItemsRect and does not grow with the minimum: rows of 60 and a pane of 150 make 210,
  // raised to 240, and the spare 30 go to the rows.
  TzqBarSubMenuControl::CalcMenuSize(ASize);
  FExtraPaneSize = GetExtraPaneWidth(ASize.cx);
  ASize.cx = std::max(ASize.cx + FExtraPaneSize, 240);
}

// The content has no margins of its own; the space around it comes from GetBorderOffsets.
TRect TzqBarApplicationMenuControl::GetContentOffsets(bool AWithCaption) { return TRect{}; }

TRect TzqBarApplicationMenuControl::GetBorderOffsets() {
  // The plain borders plus the skin's frame. Code that needs the area including the frame calls
  // the base version directly, as CalcItemsRect and ShowItems do.
  TRect r = TzqBarSubMenuControl::GetBorderOffsets();
  TzqBarPainter* painter = GetPainter();
  if (!painter) return r;
  TRect f = painter->ApplicationMenuGetFrameSizes();
  // Menus are not scaled here: the ratio is 1.
  r.Left += f.Left;
  r.Top += f.Top;
  r.Right += f.Right;
  r.Bottom += f.Bottom;
  return r;
}

void TzqBarApplicationMenuControl::CalcItemsRect() {
  TzqBarSubMenuControl::CalcItemsRect();
  TRect content = ClientRect();
  // Uses the plain borders, without the skin's frame, because the buttons row lies inside the
  // lower part of that frame.
  TRect o = TzqBarSubMenuControl::GetBorderOffsets();
  content = TRect{content.Left + o.Left, content.Top + o.Top, content.Right - o.Right, content.Bottom - o.Bottom};
  // The row takes the strip between the bottom of the rows and the plain border, before the
  // painter's margins are cut off. It must be taken before FItemsRect is narrowed below, so that
  // it runs under the pane as well.
  FButtonsRect = TRect{FItemsRect.Left, FItemsRect.Bottom, FItemsRect.Right, content.Bottom};
  if (TzqBarPainter* painter = GetPainter()) {
    TRect b = painter->ApplicationMenuContentButtonOffsets();
    FButtonsRect = TRect{FButtonsRect.Left + b.Left, FButtonsRect.Top + b.Top, FButtonsRect.Right - b.Right,
                         FButtonsRect.Bottom - b.Bottom};
  }
  // The pane is cut from the right of the full rectangle, and the rows keep the rest. With a
  // rectangle from 10 to 535 and a pane of 375, the pane gets 160 to 535 and the rows 10 to 160.
  FExtraPaneRect = FItemsRect;
  FExtraPaneRect.Left = FItemsRect.Right - FExtraPaneSize;
  FItemsRect.Right -= FExtraPaneSize;
  // A shown pane follows its place when the menu's size changes.
  if (FDockControl && FDockControl->HandleAllocated() && FDockControl->BoundsRect() != FExtraPaneRect)
    FDockControl->SetBounds(FExtraPaneRect.Left, FExtraPaneRect.Top, FExtraPaneRect.Width(), FExtraPaneRect.Height());
}

void TzqBarApplicationMenuControl::CalcItemPositions(Integer AKind, Integer AValue) {
  TzqBarSubMenuControl::CalcItemPositions(AKind, AValue);
  // The buttons row has links of its own that the base class does not place.
  FButtonLinks->ArrangeButtons(FButtonsRect);
}

TRect TzqBarApplicationMenuControl::GetItemRect(TzqBarItemControl* AControl) {
  // Button controls are looked up first because they are not among the menu's links. A null
  // control skips the loop and goes to the base class.
  for (Integer i = 0; AControl && i < FButtonLinks->Count(); ++i)
    if (FButtonLinks->Items(i)->Control() == AControl) return FButtonLinks->Items(i)->ItemRect();
  return TzqBarSubMenuControl::GetItemRect(AControl);
}

bool TzqBarApplicationMenuControl::GetSidePaneRect(TRect& R) {
  if (!FExtraPaneBar) return false;
  // Only the corner is converted; the size stays the same on screen. Without a pane R is left as
  // it was, so callers must check the result.
  TPoint tl = ClientToScreen(TPoint{FExtraPaneRect.Left, FExtraPaneRect.Top});
  R = TRect{tl.X, tl.Y, tl.X + FExtraPaneRect.Width(), tl.Y + FExtraPaneRect.Height()};
  return true;
}

TCustomzqBarControlViewInfoFactory TzqBarApplicationMenuControl::GetViewInfoClass() {
  return [](TCustomzqBarControl* b) -> TCustomzqBarControlViewInfo* {
    return new TzqBarApplicationMenuControlViewInfo(b);
  };
}

void TzqBarApplicationMenuControl::ShowItems() {
  // The items come first and the background second, drawn within the clip region that the item
  // drawing leaves behind.
  TzqBarSubMenuControl::ShowItems();
  TzqBarPainter* painter = GetPainter();
  if (!painter) return;
  TcxCanvas* canvas = BarCanvas();
  HDC dc = canvas->Canvas()->Handle();
  TRect content = ClientRect();
  TRect o = TzqBarSubMenuControl::GetBorderOffsets();
  // Widened to the left by the side bar, which the client area's offsets do not count in.
  content = TRect{content.Left + o.Left - SideBarWidth(), content.Top + o.Top, content.Right - o.Right,
                  content.Bottom - o.Bottom};
  TRect area = FItemsRect;
  // Builds the smallest rectangle around the rows, the pane and the side bar. Empty rectangles are
  // skipped, as without a pane an empty one would pull the area towards its own corner.
  auto unite = [&](const TRect& r) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    area = TRect{std::min(area.Left, r.Left), std::min(area.Top, r.Top), std::max(area.Right, r.Right),
                 std::max(area.Bottom, r.Bottom)};
  };
  unite(FExtraPaneRect);
  unite(SideBarRect());
  HRGN clip = zqBar::SaveClipRegion(dc);
  IntersectClipRect(dc, content.Left, content.Top, content.Right, content.Bottom);
  painter->ApplicationMenuDrawBackground(this, canvas, content, area);
  zqBar::RestoreClipRegion(dc, clip);
  // The buttons row over the background. The menu's item drawing left the
  // buttons out of the clip (they are not its links): each gets its own.
  for (Integer i = 0; i < FButtonLinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = FButtonLinks->VisibleItems(i);
    // A button that found no room has an empty rectangle and is not drawn.
    TRect r = link->ItemRect();
    if (!link->Control() || r.Right <= r.Left) continue;
    HRGN kept = zqBar::SaveClipRegion(dc);
    // Removes the clip for this one button; the kept region goes back right after it, so nothing
    // else draws unclipped.
    SelectClipRgn(dc, nullptr);
    DrawItemControlNow(canvas, link->Control());
    zqBar::RestoreClipRegion(dc, kept);
  }
}

// ---- the components -----------------------------------------------------------------------------

namespace {
const TPropInfo ApplicationMenuProps[] = {
    QV_PROP_CLASS(TzqBarCustomApplicationMenu, Buttons, TzqBarApplicationMenuButtons),
    QV_PROP_CLASS(TzqBarCustomApplicationMenu, ExtraPane, TzqBarApplicationMenuExtraPane),
    QV_PROP_EVENT(TzqBarCustomApplicationMenu, ExtraPaneEvents),
};
}  // namespace

// The component that outlives the windows: it keeps the links, the pane's settings and the
// buttons, and each opened window reads them from here.
QV_CLASS_IMPL(TzqBarCustomApplicationMenu, TzqBarCustomPopupMenu)
QV_CLASS_IMPL_PUBLISHED(TzqBarApplicationMenu, TzqBarCustomApplicationMenu, ApplicationMenuProps)

TzqBarCustomApplicationMenu::TzqBarCustomApplicationMenu(TComponent* AOwner) : TzqBarCustomPopupMenu(AOwner) {
  // The links take the menu's defaults: large rows without shortcuts.
  FItemLinks = std::make_unique<TzqBarApplicationMenuItemLinks>(FBarManager, this);
  FItemLinks->SetUseRecentItems(false);
  // The pane and the buttons take the menu's manager while they are built or items are added, so
  // they are made after the base class is set up.
  FExtraPane = std::make_unique<TzqBarApplicationMenuExtraPane>(this);
  FButtons = std::make_unique<TzqBarApplicationMenuButtons>(this);
}

TzqBarCustomApplicationMenu::~TzqBarCustomApplicationMenu() {
  // Freed here rather than with the members, while the object is still a whole application menu,
  // since both point back to it.
  FButtons.reset();
  FExtraPane.reset();
}

TzqBarSubMenuControl* TzqBarCustomApplicationMenu::CreateSubMenuControl() {
  return new TzqBarApplicationMenuControl(FBarManager);
}

bool TzqBarCustomApplicationMenu::ExecuteShortCut(TShortCut AShortCut) {
  // Zero stands for "no shortcut" and is refused, so that it cannot match items that have none.
  return AShortCut != 0 && FItemLinks && FItemLinks->HandleShortCut(AShortCut);
}

bool TzqBarApplicationMenu::CanShow(TzqCustomRibbon* ARibbon) {
  // Refuses a menu that is already open and a ribbon of another bar manager.
  return ARibbon && !Visible() && ItemLinks() && BarManager() && ARibbon->BarManager() == BarManager();
}

void TzqBarApplicationMenu::ClosePopup() {
  if (TzqBarSubMenuControl* control = SubMenuControl()) control->HideAll(bcrCancel);
}

TPoint TzqBarApplicationMenu::GetOrigin(bool AIsClientArea) {
  TzqBarSubMenuControl* control = SubMenuControl();
  // Without a window the origin is 0, 0, which a caller cannot tell from a menu in the corner of
  // the screen.
  if (!control || !control->HandleAllocated()) return TPoint{};
  if (AIsClientArea) return control->ClientToScreen(TPoint{0, 0});
  RECT r{};
  GetWindowRect(control->Handle(), &r);
  return TPoint{r.Left, r.Top};
}

TObject* TzqBarApplicationMenu::GetRootAccessibilityHelper() {
  TzqBarSubMenuControl* control = SubMenuControl();
  return control ? dynamic_cast<TObject*>(control->IAccessibilityHelper()) : nullptr;
}

bool TzqBarApplicationMenu::Popup(TzqCustomRibbon* ARibbon, bool& AKeyboardReturn) {
  AKeyboardReturn = false;
  if (!ARibbon || !ARibbon->HandleAllocated()) return false;
  // The ribbon is remembered because GetPainter draws with its skin. The free notification moves
  // along with it, so that Notification can clear the pointer.
  if (FRibbon != ARibbon) {
    if (FRibbon) FRibbon->RemoveFreeNotification(this);
    FRibbon = ARibbon;
    FRibbon->FreeNotification(this);
  }
  // Cleared before showing; OpenedByKeyboard and OpenedByKeyTip set them again afterwards if they
  // apply.
  FOpenedByKeyboard = FOpenedByKeyTip = false;
  // The menu drops from the application button's vertical middle, so that
  // the round button stands over the menu's top; no lower than where its
  // content starts under the button. The 2010 button is a tab of the tabs
  // row: the menu opens under that row and leaves the tabs in sight.
  TRect button = ARibbon->ViewInfo()->ApplicationButtonViewInfo()->Bounds();
  Integer top = (button.Top + button.Bottom) / 2;
  if (TzqCustomRibbonSkin* skin = ARibbon->ColorScheme()) {
    // The lower of the two limits counts upward: for a button from 0 to 40 the middle is 20, and
    // with a content offset of 25 the limit is 40 - 25 = 15, so the menu starts at 15. The 2010
    // style overrides this with the lower edge of button and tabs.
    top = std::min(top, button.Bottom - skin->GetApplicationMenuContentOffset(ARibbon->ViewInfo()->TabsBounds()).Top);
    if (skin->GetRibbonStyle() == rs2010) top = std::max(button.Bottom, ARibbon->ViewInfo()->TabsBounds().Bottom);
  }
  // The top never goes above the button, even when the content offset is larger than the button's
  // height.
  TPoint at = ARibbon->ClientToScreen(TPoint{button.Left, std::max(top, button.Top)});
  // As wide as the button but without height, at the point where the menu starts.
  TRect owner = TRect{at.X, at.Y, at.X + button.Width(), at.Y};
  // The menu may be closed and freed before this returns, so no member is used after it.
  PopupEx(at.X, at.Y, 0, 0, false, &owner, true, ARibbon);
  return true;
}

void TzqBarApplicationMenu::OpenedByKeyboard() {
  // Call this after the menu has opened: the flag is set in any case, but the first row can be
  // selected only when a window exists.
  FOpenedByKeyboard = true;
  if (TzqBarSubMenuControl* control = SubMenuControl())
    if (control->ItemLinks() && control->ItemLinks()->VisibleItemCount() > 0)
      control->SetSelectedItemControl(control->ItemLinks()->VisibleItems(0)->Control());
}

void TzqBarApplicationMenu::OpenedByKeyTip() {
  FOpenedByKeyTip = true;
  // The ribbon's tips end and the open menu's own take over, as for a bar
  // menu dropped by its tip: the keys typed next belong to the menu.
  TzqBarSubMenuControl* control = SubMenuControl();
  TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
  if (!control || !navigation) return;
  navigation->SetKeyTipsShowingState(nullptr, String());
  navigation->SetKeyTipsShowingState(control->IAccessibilityHelper(), String());
}

void TzqBarApplicationMenu::UpdateColorScheme() {
  // The children are included because the dock and the pane are windows of their own, which would
  // otherwise keep the old skin's look.
  if (TzqBarSubMenuControl* control = SubMenuControl(); control && control->HandleAllocated())
    RedrawWindow(control->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TzqBarApplicationMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarCustomApplicationMenu::Notification(AComponent, Operation);
  // The ribbon is being freed: without this, GetPainter would go on asking a dead object for its
  // painter.
  if (Operation == opRemove && AComponent == FRibbon) FRibbon = nullptr;
}

// ---- the unit -----------------------------------------------------------------------------------

namespace zqBarApplicationMenu {

void RegisterUnit() {
  RegisterClasses({TzqBarApplicationMenuButtons::StaticClass(), TzqBarApplicationMenuButton::StaticClass(),
                   TzqBarApplicationMenu::StaticClass()});
  // Each pair ties an item class to the control class that its links create. Without the pair, a
  // pane button would not get the control that draws and handles its pin.
  zqBar::RegisterBarItemClass(TzqBarExtraPaneListItem::StaticClass(), TzqBarContainerItemControl::StaticClass(), false);
  zqBar::RegisterBarItemClass(TzqBarApplicationMenuButtonItem::StaticClass(),
                              TzqBarApplicationMenuButtonControl::StaticClass(), false);
  zqBar::RegisterBarItemClass(TzqBarExtraPaneButton::StaticClass(), TzqBarExtraPaneButtonControl::StaticClass(), false);
  zqBar::RegisterBarItemClass(TzqBarExtraPanePinnedButton::StaticClass(),
                              TzqBarExtraPanePinnedButtonControl::StaticClass(), false);
  // The controller may be missing, in which case there is nothing to register the design helper
  // with.
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->RegisterBarControlDesignHelper(TzqBarApplicationMenuControl::StaticClass(),
                                               TzqBarApplicationMenuControlDesignHelper::StaticClass());
}

void UnregisterUnit() {
  if (TzqBarDesignControllerEx* controller = zqBarDesignController::Controller())
    controller->UnregisterBarControlDesignHelper(TzqBarApplicationMenuControl::StaticClass(),
                                                 TzqBarApplicationMenuControlDesignHelper::StaticClass());
  // Taken back in the reverse order of RegisterUnit.
  zqBar::UnregisterBarItemClass(TzqBarExtraPanePinnedButton::StaticClass());
  zqBar::UnregisterBarItemClass(TzqBarExtraPaneButton::StaticClass());
  zqBar::UnregisterBarItemClass(TzqBarApplicationMenuButtonItem::StaticClass());
  zqBar::UnregisterBarItemClass(TzqBarExtraPaneListItem::StaticClass());
}

}  // namespace zqBarApplicationMenu

// ---- keyboard and accessibility ------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarExtraPaneDockControlAccessibilityHelper, TzqDockControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarExtraPaneControlAccessibilityHelper, TzqBarControlAccessibilityHelper)
QV_CLASS_IMPL(TzqBarApplicationMenuControlAccessibilityHelper, TzqBarSubMenuControlAccessibilityHelper)

TzqBarAccessibilityHelper* TzqBarExtraPaneDockControl::NewAccessibilityHelper() {
  return new TzqBarExtraPaneDockControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqBarExtraPaneControl::NewAccessibilityHelper() {
  return new TzqBarExtraPaneControlAccessibilityHelper(this);
}

TzqBarAccessibilityHelper* TzqBarApplicationMenuControl::NewAccessibilityHelper() {
  return new TzqBarApplicationMenuControlAccessibilityHelper(this);
}

TcxAccessibilityHelper* TzqBarExtraPaneDockControlAccessibilityHelper::GetParent() {
  TzqDockControl* dock = DockControl();
  // The menu is the dock's parent for accessibility, matching the child that the menu's helper
  // reports in GetChild.
  auto* menu = dock ? dynamic_cast<TzqBarApplicationMenuControl*>(dock->Parent()) : nullptr;
  return menu ? menu->IAccessibilityHelper()->GetBarHelper() : TzqDockControlAccessibilityHelper::GetParent();
}

bool TzqBarExtraPaneControlAccessibilityHelper::ProcessNavigationKey(Word& AKey, TShiftState AShift) {
  auto* pane = dynamic_cast<TzqBarExtraPaneControl*>(BarControl());
  auto* menu = pane ? dynamic_cast<TzqBarApplicationMenuControl*>(pane->OwnerMenu()) : nullptr;
  if (!menu) return TzqBarControlAccessibilityHelper::ProcessNavigationKey(AKey, AShift);
  // Tab counts as Down and Shift+Tab as Up, so it runs through the same cycle as the arrows.
  if (AKey == VK_TAB) AKey = AShift.Contains(ssShift) ? VK_UP : VK_DOWN;
  if (AKey != VK_UP && AKey != VK_DOWN) return TzqBarControlAccessibilityHelper::ProcessNavigationKey(AKey, AShift);
  // The step is left to the menu's helper, which knows the whole cycle; the pane alone could not
  // leave its own entries. The key counts as handled even if nothing was selected.
  auto* helper = dynamic_cast<TzqBarApplicationMenuControlAccessibilityHelper*>(menu->IAccessibilityHelper());
  if (helper) helper->SelectInColumn(AKey == VK_UP, false);
  return true;
}

TzqBarApplicationMenuControl* TzqBarApplicationMenuControlAccessibilityHelper::MenuControl() {
  return dynamic_cast<TzqBarApplicationMenuControl*>(BarControl());
}

TzqBarAccessibilityHelper* TzqBarApplicationMenuControlAccessibilityHelper::KeyTipParent() {
  TzqBarApplicationMenuControl* menu = MenuControl();
  // The tips' parent is the control that the menu was dropped from, such as the ribbon; without an
  // accessible owner there is none.
  auto* owner = menu ? dynamic_cast<IzqBarAccessibleObject*>(menu->OwnerControl()) : nullptr;
  IzqBarAccessibilityHelper* helper = owner ? owner->GetAccessibilityHelper() : nullptr;
  return helper ? helper->GetBarHelper() : nullptr;
}

void TzqBarApplicationMenuControlAccessibilityHelper::GetItemKeyTipPoint(TzqBarItemControl* AControl,
                                                                         TPoint& ABasePoint, TAlignment& AHorzAlign,
                                                                         TcxAlignmentVert& AVertAlign) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  TzqBarItemLinks* buttons = menu ? menu->ButtonLinks() : nullptr;
  // Only the buttons row is treated here: its tips sit at the middle of the button. The other
  // controls keep the base placing.
  if (!buttons || !AControl || buttons->IndexOf(AControl->ItemLink()) < 0)
    return TzqBarSubMenuControlAccessibilityHelper::GetItemKeyTipPoint(AControl, ABasePoint, AHorzAlign, AVertAlign);
  const TRect r = AControl->ItemLink()->ItemRect();
  ABasePoint = menu->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  AHorzAlign = taCenter;
  AVertAlign = vaBottom;
}

TzqBarItemControl* TzqBarApplicationMenuControlAccessibilityHelper::GetNextMenuLink(bool AUp) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  // The cycle starts from the selection wherever it is, in the pane or in the menu.
  return menu ? menu->NextInCycle(menu->KeyboardSelection(), AUp) : nullptr;
}

void TzqBarApplicationMenuControlAccessibilityHelper::SelectInColumn(bool AUp, bool ASetFocus) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  TzqBarItemControl* current = menu ? menu->KeyboardSelection() : nullptr;
  // Null when there is nothing to select at all; the current selection then stays.
  TzqBarItemControl* next = GetNextMenuLink(AUp);
  if (!next) return;
  zqBar::NavigationControllerInstance()->ChangeSelectedObject(ASetFocus, next->IAccessibilityHelper(),
                                                              current ? current->IAccessibilityHelper() : nullptr);
  // Done after the selection has moved, so that the part set on the new entry is not lost to the
  // change.
  if (menu) menu->PassPinPart(current, next);
}

void TzqBarApplicationMenuControlAccessibilityHelper::SelectInRow(bool ALeft) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  TzqBarItemControl* current = menu ? menu->KeyboardSelection() : nullptr;
  // An entry with a pin moves between its parts first.
  if (current && current != menu->SelectedItemControl() && current->WantsKey(ALeft ? VK_LEFT : VK_RIGHT)) {
    Word key = ALeft ? VK_LEFT : VK_RIGHT;
    current->DoKeyDown(key, TShiftState{});
    return;
  }
  // Without a control on that side the base class decides what the key does.
  TzqBarItemControl* target = current ? menu->SidewaysTarget(current, ALeft) : nullptr;
  if (!target) return TzqBarSubMenuControlAccessibilityHelper::SelectInRow(ALeft);
  zqBar::NavigationControllerInstance()->ChangeSelectedObject(false, target->IAccessibilityHelper(),
                                                              current->IAccessibilityHelper());
  menu->PassPinPart(current, target);
}

Integer TzqBarApplicationMenuControlAccessibilityHelper::GetChildCount() {
  TzqBarApplicationMenuControl* menu = MenuControl();
  // The pane counts as one more child after the menu's own. With three of those, the count is 4
  // and the pane has index 3; GetChild and IndexOfChild must keep to the same rule.
  const bool pane = menu && menu->HasExtraPane() && menu->DockControl();
  return TzqBarSubMenuControlAccessibilityHelper::GetChildCount() + (pane ? 1 : 0);
}

TcxAccessibilityHelper* TzqBarApplicationMenuControlAccessibilityHelper::GetChild(Integer AIndex) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  const Integer own = TzqBarSubMenuControlAccessibilityHelper::GetChildCount();
  // Exactly the index after the last own child is the pane's; others go to the base class.
  if (AIndex == own && menu && menu->HasExtraPane() && menu->DockControl())
    return menu->DockControl()->IAccessibilityHelper()->GetBarHelper();
  return TzqBarSubMenuControlAccessibilityHelper::GetChild(AIndex);
}

Integer TzqBarApplicationMenuControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  TzqBarApplicationMenuControl* menu = MenuControl();
  if (menu && menu->HasExtraPane() && menu->DockControl() &&
      AChild == menu->DockControl()->IAccessibilityHelper()->GetBarHelper())
    return TzqBarSubMenuControlAccessibilityHelper::GetChildCount();
  return TzqBarSubMenuControlAccessibilityHelper::IndexOfChild(AChild);
}

// ---- the menu window's keyboard cycle -------------------------------------------------------------

namespace zqBarApplicationMenuImpl {

// Appends to the group the controls that can be selected. With APlacedOnly, links with an empty
// rectangle are passed over, so the keyboard does not land on a button that is not on screen. Null
// links add nothing.
void AddSelectable(std::vector<TzqBarItemControl*>& AGroup, TzqBarItemLinks* ALinks, bool APlacedOnly) {
  for (Integer i = 0; ALinks && i < ALinks->VisibleItemCount(); ++i) {
    TzqBarItemLink* link = ALinks->VisibleItems(i);
    const TRect r = link->ItemRect();
    if (APlacedOnly && (r.Right <= r.Left || r.Bottom <= r.Top)) continue;
    if (TzqBarItemControl* control = link->Control(); control && control->IsSelectable()) AGroup.push_back(control);
  }
}

}  // namespace zqBarApplicationMenuImpl

std::vector<std::vector<TzqBarItemControl*>> TzqBarApplicationMenuControl::NavigationGroups() {
  // The order rows, pane, buttons is the order of the Up, Down and Tab cycle. Empty groups are
  // erased, so the number of groups tells whether there is more than one area to move through.
  std::vector<std::vector<TzqBarItemControl*>> groups(3);
  AddSelectable(groups[0], ItemLinks(), false);
  if (FExtraPaneBar && FExtraPaneBar->BarControl())
    AddSelectable(groups[1], FExtraPaneBar->BarControl()->ItemLinks(), true);
  AddSelectable(groups[2], FButtonLinks.get(), true);
  std::erase_if(groups, [](const std::vector<TzqBarItemControl*>& g) { return g.empty(); });
  return groups;
}

TzqBarItemControl* TzqBarApplicationMenuControl::KeyboardSelection() {
  // The pane is a window with its own selection, which takes precedence. SelectByKeyboard clears
  // it when the selection moves out, or this would go on returning the old entry.
  TzqBarControl* pane = FExtraPaneBar ? FExtraPaneBar->BarControl() : nullptr;
  if (pane && pane->SelectedItemControl()) return pane->SelectedItemControl();
  return SelectedItemControl();
}

TzqBarItemControl* TzqBarApplicationMenuControl::NextInCycle(TzqBarItemControl* ACurrent, bool AUp) {
  std::vector<TzqBarItemControl*> cycle;
  for (const auto& group : NavigationGroups()) cycle.insert(cycle.end(), group.begin(), group.end());
  if (cycle.empty()) return nullptr;
  auto at = std::find(cycle.begin(), cycle.end(), ACurrent);
  // With no selection, or one outside the cycle, the first control is taken, in both directions.
  if (at == cycle.end()) return cycle.front();
  const Integer n = Integer(cycle.size());
  // Moving up adds n - 1 instead of subtracting 1, so the value never becomes negative. With five
  // controls, up from 0 gives 4 % 5 = 4 and down from 4 gives 5 % 5 = 0.
  return cycle[size_t(((at - cycle.begin()) + (AUp ? n - 1 : 1)) % n)];
}

TzqBarItemControl* TzqBarApplicationMenuControl::SidewaysTarget(TzqBarItemControl* ACurrent, bool ALeft) {
  // The bounds are compared on screen, because the pane's entries lie in another window; without a
  // handle they cannot be converted.
  if (!ACurrent || !HandleAllocated()) return nullptr;
  std::vector<TzqBarItemControl*> own, entries;
  AddSelectable(own, ItemLinks(), false);
  if (FExtraPaneBar && FExtraPaneBar->BarControl())
    AddSelectable(entries, FExtraPaneBar->BarControl()->ItemLinks(), true);
  // The column reaches down to the buttons row beside a pane with entries, else to the content's bottom.
  const Integer bottom =
      entries.empty() ? ClientRect().Bottom - TzqBarSubMenuControl::GetBorderOffsets().Bottom : FItemsRect.Bottom;
  const TPoint top = ClientToScreen(TPoint{0, FItemsRect.Top});
  const TPoint foot = ClientToScreen(TPoint{0, bottom});
  auto boundsOf = [&](TzqBarItemControl* AControl) {
    TRect r = AControl->IAccessibilityHelper()->GetBarHelper()->ScreenBounds();
    // A row of the menu is treated as if it were as high as the whole column, so that anything
    // beside the column counts as beside the row. Entries and buttons keep their true bounds.
    if (std::find(own.begin(), own.end(), AControl) != own.end()) {
      r.Top = top.Y;
      r.Bottom = foot.Y;
    }
    return r;
  };
  // The two lists run in parallel: the index chosen from the bounds is the index of the control.
  // The current control is left out so that it cannot be its own target.
  std::vector<TzqBarItemControl*> candidates;
  std::vector<TRect> bounds;
  for (const auto& group : NavigationGroups())
    for (TzqBarItemControl* control : group)
      if (control != ACurrent) {
        candidates.push_back(control);
        bounds.push_back(boundsOf(control));
      }
  const Integer index =
      zqBar::ChooseNavigationTargetIndex(boundsOf(ACurrent), bounds, ALeft ? andLeft : andRight, true);
  return index < 0 ? nullptr : candidates[size_t(index)];
}

// Moves the selection so that only one of the two windows has one. The window being left is
// cleared first.
void TzqBarApplicationMenuControl::SelectByKeyboard(TzqBarItemControl* AControl) {
  if (!AControl) return;
  TzqBarControl* pane = FExtraPaneBar ? FExtraPaneBar->BarControl() : nullptr;
  const bool inPane = pane && AControl->Parent() == pane;
  if (pane && !inPane) pane->SelectItemControlByKey(nullptr);
  if (inPane) {
    // Read before the selection changes, since afterwards the pane no longer knows which entry was
    // selected and the pin part could not be passed on.
    TzqBarItemControl* before = pane->SelectedItemControl();
    SelectItemControlByKey(nullptr);
    pane->SelectItemControlByKey(AControl);
    PassPinPart(before, AControl);
  } else {
    SelectItemControlByKey(AControl);
  }
}

// Keeps the hot part when moving between pinned entries: with the pin of one entry hot, Down makes
// the pin of the next one hot. Coming from another kind of control starts at part 0. The old entry
// is reset to -1 unless it is also the new one.
void TzqBarApplicationMenuControl::PassPinPart(TzqBarItemControl* ABefore, TzqBarItemControl* AAfter) {
  auto* before = dynamic_cast<TzqBarExtraPanePinnedButtonControl*>(ABefore);
  auto* after = dynamic_cast<TzqBarExtraPanePinnedButtonControl*>(AAfter);
  const Integer part = before && before->HotPartIndex() >= 0 ? before->HotPartIndex() : 0;
  if (before && before != AAfter) before->ChangeHotPartIndex(-1);
  if (after) after->ChangeHotPartIndex(part);
}

// Returns true when the key is used up and must not reach the base class.
bool TzqBarApplicationMenuControl::HandleCycleKey(Word AKey, TShiftState AShift) {
  TzqBarControl* pane = FExtraPaneBar ? FExtraPaneBar->BarControl() : nullptr;
  TzqBarItemControl* paneSelection = pane ? pane->SelectedItemControl() : nullptr;
  // A disabled entry swallows the key without a click. The click may close the menu, so nothing of
  // this object is used after it.
  if ((AKey == VK_RETURN || AKey == VK_SPACE) && paneSelection) {
    if (paneSelection->GetEnabled()) paneSelection->ExecuteClick(false);
    return true;
  }
  if ((AKey == VK_LEFT || AKey == VK_RIGHT) && paneSelection && paneSelection->WantsKey(AKey)) {
    Word key = AKey;
    paneSelection->DoKeyDown(key, AShift);
    return true;
  }
  // Left to the base class: everything with Ctrl held, and keys other than Up, Down and Tab.
  if (AShift.Contains(ssCtrl) || (AKey != VK_UP && AKey != VK_DOWN && AKey != VK_TAB)) return false;
  // Only the menu's own column: its usual keys do.
  if (NavigationGroups().size() < 2) return false;
  const bool up = AKey == VK_UP || (AKey == VK_TAB && AShift.Contains(ssShift));
  SelectByKeyboard(NextInCycle(KeyboardSelection(), up));
  return true;
}

TzqBarItemLink* TzqBarApplicationMenuControl::FindLinkByAccelerator(Word AKey, TShiftState AShift,
                                                                    TzqBarItemLink* AAfter) {
  if (!FTotalItemLinks) FTotalItemLinks = std::make_unique<TList>();
  // The list is a member that is reused, so it has to be emptied of the previous search before
  // filling.
  TList& total = *FTotalItemLinks;
  total.Clear();
  // The menu's own links are taken even when not shown at the moment; for the pane and the buttons
  // only shown ones count.
  auto add = [&total](TzqBarItemLinks* ALinks, bool AShownOnly) {
    if (!ALinks) return;
    const Integer count = AShownOnly ? ALinks->RealVisibleItemCount() : ALinks->CanVisibleItemCount();
    for (Integer i = 0; i < count; ++i) total.Add(AShownOnly ? ALinks->VisibleItems(i) : ALinks->CanVisibleItems(i));
  };
  add(ItemLinks(), false);
  TzqBarControl* pane = FExtraPaneBar ? FExtraPaneBar->BarControl() : nullptr;
  add(pane ? pane->ItemLinks() : nullptr, true);
  add(FButtonLinks.get(), true);
  // Without a link of the menu's own, the search starts after the pane's selection.
  if (!AAfter)
    if (TzqBarItemControl* selected = KeyboardSelection()) AAfter = selected->ItemLink();
  const Integer n = total.Count();
  const Integer start = AAfter ? total.IndexOf(AAfter) : -1;
  // Walks once around the list, starting after AAfter, so that repeated presses move through links
  // with the same letter. With n = 5 and start = 4 it tries 0, 1, 2, 3 and last 4 itself. A start
  // of -1, also for a link that is not in the list, begins at 0. An empty list skips the loop and
  // the division by n.
  for (Integer k = 1; k <= n; ++k) {
    auto* link = static_cast<TzqBarItemLink*>(total.Items((start + k) % n));
    if (link->Item() && link->Item()->AcceptsAccelerator(link) && link->IsAccelerator(AKey, AShift)) return link;
  }
  return nullptr;
}

bool TzqBarApplicationMenuControl::ContainsItemControl(TzqBarItemControl* AControl) const {
  if (TzqBarSubMenuControl::ContainsItemControl(AControl)) return true;
  // Counts the buttons row as part of the menu, though its controls are not among the menu's
  // links. The pane's entries are not looked for here.
  for (Integer i = 0; AControl && FButtonLinks && i < FButtonLinks->Count(); ++i)
    if (FButtonLinks->Items(i)->Control() == AControl) return true;
  return false;
}

void TzqBarApplicationMenuControl::SelectControlAndEnter(TzqBarItemControl* AControl, bool AOnlySelect) {
  TzqBarControl* pane = FExtraPaneBar ? FExtraPaneBar->BarControl() : nullptr;
  if (!AControl || !pane || AControl->Parent() != pane) {
    // Clears the pane's selection, which would otherwise still win in KeyboardSelection.
    if (pane) pane->SelectItemControlByKey(nullptr);
    TzqBarSubMenuControl::SelectControlAndEnter(AControl, AOnlySelect);
    return;
  }
  // Selecting can lead to the menu being freed, so the guard is tested before the handle is used.
  TAppMenuAlive alive(this);
  SelectByKeyboard(AControl);
  // Enter on the pane's selection clicks the entry (the menu window handles the pane's keys).
  if (alive && !AOnlySelect && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TzqBarApplicationMenuControl::WndProc(TMessage& Message) {
  // The menu's cycle sees the key before the base class does, and a key it used is answered with 0
  // and goes no further.
  if (Message.Msg == WM_KEYDOWN &&
      HandleCycleKey(Word(Message.WParam), KeyboardStateToShiftState() + KeyDataToShiftState(Message.LParam))) {
    Message.Result = 0;
    return;
  }
  TzqBarSubMenuControl::WndProc(Message);
}
