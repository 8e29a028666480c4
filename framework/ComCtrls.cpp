/*
 * Wraps four native common controls, the list view, status bar, track bar and up-down, as
 * framework controls with published properties. Settings live in fields, so they can be made
 * before a window exists; CreateParams and CreateWnd turn them into styles and messages, and
 * setters either message the live window or recreate it. List items, columns and panels are
 * framework objects that push themselves to the native control, while notifications come back
 * through Dispatch and become events. For list rows the native window holds selection, focus and
 * checks while it exists, and DestroyWnd copies them back for the next window. Handlers may
 * destroy the control, so several paths test an alive token afterwards.
 */
#include "framework/ComCtrls.h"
#include "framework/ComCtrlsPrivate.h"

#include <algorithm>
#include <functional>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"

namespace {

// In these tables a name's position is the value it stands for, and the number passed to TEnumInfo
// is the length of the array beside it. A new enum value needs its name in the same position and
// the count raised with it.
const char16_t* const ViewStyleNames[] = {u"vsIcon", u"vsSmallIcon", u"vsList", u"vsReport"};
const TEnumInfo ViewStyleInfo{u"TViewStyle", ViewStyleNames, 4};
const char16_t* const PanelStyleNames[] = {u"psText", u"psOwnerDraw"};
const TEnumInfo PanelStyleInfo{u"TStatusPanelStyle", PanelStyleNames, 2};
const char16_t* const PanelBevelNames[] = {u"pbNone", u"pbLowered", u"pbRaised"};
const TEnumInfo PanelBevelInfo{u"TStatusPanelBevel", PanelBevelNames, 3};
const char16_t* const TrackOrientationNames[] = {u"trHorizontal", u"trVertical"};
const TEnumInfo TrackOrientationInfo{u"TTrackBarOrientation", TrackOrientationNames, 2};
const char16_t* const TickMarkNames[] = {u"tmBottomRight", u"tmTopLeft", u"tmBoth"};
const TEnumInfo TickMarkInfo{u"TTickMark", TickMarkNames, 3};
const char16_t* const TickStyleNames[] = {u"tsNone", u"tsAuto", u"tsManual"};
const TEnumInfo TickStyleInfo{u"TTickStyle", TickStyleNames, 3};
const char16_t* const UDAlignNames[] = {u"udLeft", u"udRight"};
const TEnumInfo UDAlignInfo{u"TUDAlignButton", UDAlignNames, 2};
const char16_t* const UDOrientationNames[] = {u"udHorizontal", u"udVertical"};
const TEnumInfo UDOrientationInfo{u"TUDOrientation", UDOrientationNames, 2};

// These are one-based state image numbers of the native check boxes. They sit in bits 12 to 15 of
// an item's state, so checked is 2 << 12, or 0x2000, and unchecked is 0x1000.
constexpr UINT kCheckedImage = 2, kUncheckedImage = 1;
// Posted when a column header was dropped in a new place: the header moves
// it only after telling, so the event waits for the new order.
constexpr UINT CM_COLUMNDRAGGED = CM_BASE + 90;

}  // namespace

using qvComCtrls::SendFont;

void qvComCtrls::SendFont(TWinControl* Control) {
  // Without a window there is nothing to send; CreateWnd calls this again once there is one. The
  // last argument, 1, asks the control to redraw at once.
  if (Control->HandleAllocated())
    SendMessage(Control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Control->Font()->Handle()), 1);
}

// ---- List columns ---------------------------------------------------------------------------

namespace {
const TPropInfo ListColumnProps[] = {
    QV_PROP_STR(TListColumn, Caption),
    QV_PROP_INT(TListColumn, Width, 50),
    QV_PROP_ENUM(TListColumn, Alignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_INT(TListColumn, Tag, 0),
    QV_PROP_INT(TListColumn, ImageIndex, -1),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TListColumn, TCollectionItem, ListColumnProps)
QV_CLASS_IMPL(TListColumns, TCollection)

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// The source is asked through Width() and not through its field, so that a width the user has
// dragged in the source's window is copied. The fields are set directly and one Changed call
// announces them together.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TListColumn*>(Source)) {
    FCaption = c->FCaption;
    FWidth = c->Width();
    FAlignment = c->FAlignment;
    FTag = c->FTag;
    FImageIndex = c->FImageIndex;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TListColumn::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

String TListColumn::GetDisplayName() { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

// Null for a column outside a TListColumns collection, or in one without an owner; Width() then
// falls back to the stored value.
TCustomListView* TListColumn::ListView() const {
  auto* c = dynamic_cast<TListColumns*>(Collection());
  return c ? c->Owner() : nullptr;
}

void TListColumn::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

// The user can drag a column, so with a window the native width wins and is written back into
// FWidth. The count in the header is checked first because a column may exist here before the
// native list has it, as while UpdateColumns is refilling the header.
Integer TListColumn::Width() const {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && Index() >= 0 &&
      Index() < Integer(SendMessage(reinterpret_cast<HWND>(lv->Send(LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0)))
    FWidth = Integer(lv->Send(LVM_GETCOLUMNWIDTH, WPARAM(Index()), 0));
  return FWidth;
}

void TListColumn::SetWidth(Integer Value) {
  // Called for its side effect of refreshing FWidth. If 50 was stored and the user dragged the
  // column to 80, SetWidth(50) now sees 80, finds a difference and sends the new width; without
  // the refresh it would return early.
  Width();
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {}

TPersistent* TListColumns::GetOwner() { return FOwner; }

void TListColumns::Update(TCollectionItem* Item) {
  // While the owner is being destroyed the columns may still report changes, and they must not
  // reach its window any more. With an item one column is updated in place; without one the native
  // columns are rebuilt.
  if (!FOwner || FOwner->ComponentState().Contains(csDestroying)) return;
  if (Item)
    FOwner->UpdateColumn(Item->Index());
  else
    FOwner->UpdateColumns();
}

// ---- List items --------------------------------------------------------------------------------

QV_CLASS_IMPL(TListItem, TPersistent)
QV_CLASS_IMPL(TListItems, TPersistent)

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>()) {
  // Any edit of the string list, by whatever route, comes back through SubItemsChanged and is
  // pushed to the row, so callers can use SubItems() as an ordinary list.
  FSubItems->SetOnChange(TNotifyEvent(this, &TListItem::SubItemsChanged));
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

// The position is searched for in the owner's list and not stored, so it stays right after
// inserting, deleting and sorting, at a cost that grows with the number of rows. An item without
// an owner answers -1.
Integer TListItem::Index() const {
  if (IsOwnerDataItem()) return FOwnerDataIndex;
  return FOwner ? FOwner->IndexOf(this) : -1;
}

// The owner keeps one shared item for owner data rows. Setters test for it because its contents
// are a passing copy of a row, not something to push to the native list or to sort by.
bool TListItem::IsOwnerDataItem() const { return FOwner && FOwner->FOwnerDataItem.get() == this; }

void TListItem::SetData(void* Value) {
  FData = Value;
  TCustomListView* lv = ListView();
  // Data alone has no natural order, so a sort follows only if an OnCompare handler can judge it.
  // While the form is being read the sort is left out, since rows are still arriving.
  if (lv && !IsOwnerDataItem() && (lv->FSortType == stData || lv->FSortType == stBoth) && lv->FOnCompare &&
      !lv->ComponentState().Contains(csReading))
    lv->AlphaSort();
}

void TListItem::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TListItem*>(Source)) {
    // The caption goes through its setter and may re-sort the list, which moves this item. The
    // steps after it still reach the right row because they ask for the index anew.
    SetCaption(i->FCaption);
    FData = i->FData;
    SetImageIndex(i->FImageIndex);
    FSubItems->Assign(i->FSubItems.get());
    SetChecked(i->Checked());
    return;
  }
  TPersistent::Assign(Source);
}

void TListItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  TCustomListView* lv = ListView();
  // The caption is already stored at this point, which is all that a detached item or the shared
  // owner data item needs. OnData handlers fill the latter through this setter.
  if (!lv || IsOwnerDataItem()) return;
  const Integer i = Index();
  if (lv->HandleAllocated() && i >= 0) {
    LVITEMW it{};
    it.iSubItem = 0;
    it.pszText = FCaption.data();
    lv->Send(LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }
  // Sorting comes after the native text is set and may change this item's index, so an index read
  // before this call is no longer valid after it.
  if ((lv->FSortType == stText || lv->FSortType == stBoth) && !lv->ComponentState().Contains(csReading))
    lv->AlphaSort();
}

TStrings* TListItem::SubItems() const { return FSubItems.get(); }

void TListItem::SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }

void TListItem::SubItemsChanged(TObject*) { PushSubItems(); }

void TListItem::PushSubItems() {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (!lv || !lv->HandleAllocated() || i < 0 || IsOwnerDataItem()) return;
  // FPushedSubItems remembers how many cells were sent last time. With 3 sent before and 1 left
  // now, the loop runs over k = 0 to 2: cell 1 gets its text, cells 2 and 3 get empty strings.
  const Integer n = FSubItems->Count();
  // sub-items that went away are blanked
  for (Integer k = 0; k < std::max(n, FPushedSubItems); ++k) {
    String text = k < n ? FSubItems->Strings(k) : String();
    LVITEMW it{};
    // Native sub-item 0 is the caption, so the string at position k belongs in cell k + 1.
    it.iSubItem = k + 1;
    it.pszText = text.data();
    lv->Send(LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }
  FPushedSubItems = n;
}

// With a window the native list is the authority, because the user changes selection and checks
// there. FState counts only while there is no window, or between DestroyWnd saving it and PushItem
// sending it.
UINT TListItem::State(UINT Mask) const {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv && lv->HandleAllocated() && i >= 0) return UINT(lv->Send(LVM_GETITEMSTATE, WPARAM(i), LPARAM(Mask)));
  return FState & Mask;
}

void TListItem::SetState(UINT Value, UINT Mask) {
  TCustomListView* lv = ListView();
  const Integer i = Index();
  if (lv && lv->HandleAllocated() && i >= 0) {
    LVITEMW it{};
    it.state = Value;
    it.stateMask = Mask;
    lv->Send(LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    return;
  }
  // Only the bits in the mask change. Selecting a checked item, for example, replaces the
  // LVIS_SELECTED bit and keeps the state image bits that carry the check.
  FState = (FState & ~Mask) | (Value & Mask);
}

// The shift by 12 brings the state image number down from its place in the state bits: 0x2000
// gives 2, which is checked. A state of 0, as on a fresh item without a window, reads as
// unchecked.
bool TListItem::Checked() const { return (State(LVIS_STATEIMAGEMASK) >> 12) == kCheckedImage; }

void TListItem::SetChecked(bool Value) {
  SetState(INDEXTOSTATEIMAGEMASK(Value ? kCheckedImage : kUncheckedImage), LVIS_STATEIMAGEMASK);
}

bool TListItem::Selected() const { return State(LVIS_SELECTED) != 0; }
void TListItem::SetSelected(bool Value) { SetState(Value ? LVIS_SELECTED : 0, LVIS_SELECTED); }
bool TListItem::Focused() const { return State(LVIS_FOCUSED) != 0; }
void TListItem::SetFocused(bool Value) { SetState(Value ? LVIS_FOCUSED : 0, LVIS_FOCUSED); }

void TListItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  TCustomListView* lv = ListView();
  const Integer i = Index();
  // the native list asks for the picture when it draws the row
  if (lv && lv->HandleAllocated() && i >= 0 && !IsOwnerDataItem()) lv->UpdateItems(i, i);
}

// Either way the item object is destroyed here, so the caller must not use it afterwards.
void TListItem::Delete() {
  if (FOwner)
    FOwner->Delete(Index());
  else
    delete this;
}

void TListItem::MakeVisible(bool) {
  TCustomListView* lv = ListView();
  // The second parameter 0 means that a partly visible row is scrolled fully into view too.
  if (lv && lv->HandleAllocated() && Index() >= 0) lv->Send(LVM_ENSUREVISIBLE, WPARAM(Index()), 0);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* lv = ListView();
  RECT r{};
  // A detached item gets an empty rectangle. With a list view the window is created if needed,
  // since the native list alone knows the layout.
  if (!lv || Index() < 0) return r;
  static const int codes[] = {LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS};
  // LVM_GETITEMRECT reads in the left field which part is wanted and then overwrites the whole
  // rectangle. The table follows the order of TDisplayCode.
  r.Left = codes[Code];
  lv->HandleNeeded();
  lv->Send(LVM_GETITEMRECT, WPARAM(Index()), reinterpret_cast<LPARAM>(&r));
  return r;
}

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

TListItems::~TListItems() {
  for (TListItem* i : FItems) {
    // The link back is cut before the delete, so an item on its way out finds no list view to talk
    // to.
    i->FOwner = nullptr;
    delete i;
  }
}

void TListItems::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TListItems*>(Source)) {
    // Redrawing is off while the rows are replaced. Each source item is copied into a newly added
    // one, so the two lists do not share item objects.
    BeginUpdate();
    Clear();
    for (TListItem* i : s->FItems) Add()->Assign(i);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

TListItem* TListItems::Add() { return Insert(Count()); }

// Owner data rows have no item objects, just a number, so FItems.size() and Count() differ in that
// mode. Code that walks real items uses FItems directly.
Integer TListItems::Count() const { return IsOwnerData() ? FOwnerDataCount : static_cast<Integer>(FItems.size()); }

bool TListItems::IsOwnerData() const { return FOwner && FOwner->FOwnerData; }

void TListItems::SetCount(Integer Value) {
  Value = std::max(0, Value);
  // For owner data the count is the number of rows. Otherwise the native message merely reserves
  // room for that many, and Count() goes on following the items.
  if (IsOwnerData()) FOwnerDataCount = Value;
  if (FOwner && FOwner->HandleAllocated()) FOwner->Send(LVM_SETITEMCOUNT, WPARAM(Value), 0);
}

TListItem* TListItems::Insert(Integer Index) {
  // An index equal to the size is accepted and appends. With 3 items, 0 to 3 are valid, and 4 or
  // -1 raises the error before an item is created.
  if (Index < 0 || Index > Integer(FItems.size())) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  TListItem* item = FOwner ? FOwner->CreateListItem() : new TListItem(this);
  item->FOwner = this;
  // The item enters the list before it is pushed, because PushSubItems asks for its index and
  // gives up on -1. OnInsert comes last, when the item and its native row both exist.
  FItems.insert(FItems.begin() + Index, item);
  if (FOwner) {
    if (FOwner->HandleAllocated()) FOwner->PushItem(item, Index);
    FOwner->InsertItem(item);
  }
  return item;
}

void TListItems::Delete(Integer Index) {
  TListItem* item = Item(Index);
  // With a window, LVM_DELETEITEM makes the native list report the row, and CNNotify raises
  // OnDeletion from there; without one the event is raised directly. So the handler hears of the
  // deletion while the item is still alive.
  if (FOwner && FOwner->HandleAllocated()) {
    // the native list tells of the deletion; the item goes afterwards
    const bool was = FOwner->FDeleting;
    // Tells CNNotify that this method will drop the item itself. Without the flag the notification
    // would delete it in the middle of this call. The earlier value is restored so that a deletion
    // started inside another one does not clear the flag too soon.
    FOwner->FDeleting = true;
    FOwner->Send(LVM_DELETEITEM, WPARAM(Index), 0);
    FOwner->FDeleting = was;
  } else if (FOwner) {
    FOwner->Delete(item);
  }
  Remove(item);
}

void TListItems::Remove(TListItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  // The item may have left already, for instance through an OnDeletion handler. The pointer is
  // only compared until it is found, so an item that is gone is not touched.
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FOwner = nullptr;
  delete Item;
}

void TListItems::Clear() {
  if (IsOwnerData()) SetCount(0);
  if (FItems.empty()) return;
  // Redrawing stays off until the method ends, and the guard turns it on again even when a handler
  // throws.
  BeginUpdate();
  auto cleanUp = ScopeExit([&] { EndUpdate(); });
  // the native list tells of each item from the top, and each leaves as it is told
  if (FOwner && FOwner->HandleAllocated()) FOwner->Send(LVM_DELETEALLITEMS, 0, 0);
  while (!FItems.empty()) Delete(0);
}

TListItem* TListItems::Item(Integer Index) const {
  // The bound is Count(), so owner data rows are checked against the number set by SetCount.
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  if (!IsOwnerData()) return FItems[size_t(Index)];
  // one item object stands for every row, filled afresh each time
  if (!FOwnerDataItem) {
    FOwnerDataItem = std::make_unique<TListItem>();
    FOwnerDataItem->FOwner = const_cast<TListItems*>(this);
  }
  // The result is overwritten by the next call for another row, so a caller must not keep it or
  // hold two rows at once. Everything OnData may fill is reset first, or one row would show
  // leftovers of the one fetched before.
  TListItem* item = FOwnerDataItem.get();
  item->FOwnerDataIndex = Index;
  item->FCaption.clear();
  item->FSubItems->Clear();
  item->FImageIndex = -1;
  item->FData = nullptr;
  FOwner->OwnerDataFetch(item);
  return item;
}

Integer TListItems::IndexOf(const TListItem* Value) const {
  // The shared item is not in FItems; its index is the row it was last filled for.
  if (Value && Value == FOwnerDataItem.get()) return Value->FOwnerDataIndex;
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

void TListItems::BeginUpdate() {
  // Calls nest: the first one switches redrawing off and the matching last EndUpdate switches it
  // on and repaints. The count is kept without a window too, so the pairs still balance.
  if (FUpdateCount++ == 0 && FOwner && FOwner->HandleAllocated()) FOwner->Send(WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count cannot become negative and the next BeginUpdate
  // still finds 0.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FOwner && FOwner->HandleAllocated()) {
    FOwner->Send(WM_SETREDRAW, TRUE, 0);
    FOwner->Invalidate();
  }
}

// ---- Work areas --------------------------------------------------------------------------------

QV_CLASS_IMPL(TWorkArea, TCollectionItem)
QV_CLASS_IMPL(TWorkAreas, TOwnedCollection)
QV_CLASS_IMPL(TCustomListControl, TWinControl)

void TWorkArea::Assign(TPersistent* Source) {
  // All fields are taken before the one Changed call, so the native list gets the areas once and
  // not after every field.
  if (auto* w = dynamic_cast<TWorkArea*>(Source)) {
    FRect = w->FRect;
    FDisplayName = w->FDisplayName;
    FColor = w->FColor;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TWorkArea::SetRect(const TRect& Value) {
  FRect = Value;
  Changed(false);
}

void TWorkArea::SetDisplayName(const String& Value) {
  FDisplayName = Value;
  Changed(false);
}

void TWorkArea::SetColor(TColor Value) {
  FColor = Value;
  Changed(false);
}

void TWorkAreas::Update(TCollectionItem*) {
  // The changed item does not matter, because LVM_SETWORKAREAS replaces the whole set of
  // rectangles and UpdateWorkAreas sends them all.
  if (auto* lv = dynamic_cast<TCustomListView*>(GetOwner())) lv->UpdateWorkAreas();
}

// ---- List view ---------------------------------------------------------------------------------

namespace {
const char16_t* const kListSortTypeNames[] = {u"stNone", u"stData", u"stText", u"stBoth"};
const char16_t* const kListHotTrackStyleNames[] = {u"htHandPoint", u"htUnderlineCold", u"htUnderlineHot"};
}  // namespace
const TEnumInfo ListSortTypeInfo{u"TSortType", kListSortTypeNames, 4};
const TEnumInfo ListHotTrackStyleInfo{u"TListHotTrackStyle", kListHotTrackStyleNames, 3};

namespace {
// The values given here are the properties' defaults. They go with the state of a new control,
// such as the colour and tab stop set by the constructor, so a change on one side needs the same
// change on the other.
const TPropInfo ListViewProps[] = {
    QV_COMCTL_PROPS(TCustomListView),
    QV_PROP_INT(TCustomListView, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TCustomListView, TabStop, true),
    QV_PROP_CLASS(TCustomListView, Columns, TListColumns),
    QV_PROP_ENUM(TCustomListView, ViewStyle, &ViewStyleInfo, vsIcon),
    QV_PROP_BOOL(TCustomListView, Checkboxes, false),
    QV_PROP_BOOL(TCustomListView, RowSelect, false),
    QV_PROP_BOOL(TCustomListView, MultiSelect, false),
    QV_PROP_BOOL(TCustomListView, ReadOnly, false),
    QV_PROP_BOOL(TCustomListView, HideSelection, true),
    QV_PROP_BOOL(TCustomListView, ShowColumnHeaders, true),
    QV_PROP_BOOL(TCustomListView, ColumnClick, true),
    QV_PROP_BOOL(TCustomListView, GridLines, false),
    QV_PROP_BOOL(TCustomListView, HotTrack, false),
    QV_PROP_ENUM(TCustomListView, BorderStyle, &BorderStyleInfo, bsSingle),
    QV_PROP_CLASS(TCustomListView, SmallImages, TCustomImageList),
    QV_PROP_CLASS(TCustomListView, LargeImages, TCustomImageList),
    QV_PROP_CLASS(TCustomListView, StateImages, TCustomImageList),
    QV_PROP_EVENT(TCustomListView, OnClick),
    QV_PROP_EVENT(TCustomListView, OnDblClick),
    QV_PROP_EVENT(TCustomListView, OnChange),
    QV_PROP_EVENT(TCustomListView, OnChanging),
    QV_PROP_EVENT(TCustomListView, OnSelectItem),
    QV_PROP_EVENT(TCustomListView, OnColumnClick),
    QV_PROP_EVENT(TCustomListView, OnCustomDrawItem),
    QV_PROP_EVENT(TCustomListView, OnCustomDrawSubItem),
    QV_PROP_EVENT(TCustomListView, OnEdited),
    QV_PROP_EVENT(TCustomListView, OnEditing),
    QV_PROP_EVENT(TCustomListView, OnDeletion),
    QV_PROP_EVENT(TCustomListView, OnInsert),
    QV_PROP_INT(TCustomListView, AllocBy, 0),
    QV_PROP_BOOL(TCustomListView, FullDrag, false),
    QV_PROP_SET(TCustomListView, HotTrackStyles, &ListHotTrackStyleInfo, 0),
    QV_PROP_INT(TCustomListView, HoverTime, -1),
    QV_PROP_BOOL(TCustomListView, OwnerData, false),
    QV_PROP_BOOL(TCustomListView, OwnerDraw, false),
    QV_PROP_BOOL(TCustomListView, ShowWorkAreas, false),
    QV_PROP_ENUM(TCustomListView, SortType, &ListSortTypeInfo, stNone),
    QV_PROP_EVENT(TCustomListView, OnAdvancedCustomDraw),
    QV_PROP_EVENT(TCustomListView, OnAdvancedCustomDrawItem),
    QV_PROP_EVENT(TCustomListView, OnAdvancedCustomDrawSubItem),
    QV_PROP_EVENT(TCustomListView, OnColumnDragged),
    QV_PROP_EVENT(TCustomListView, OnColumnRightClick),
    QV_PROP_EVENT(TCustomListView, OnCompare),
    QV_PROP_EVENT(TCustomListView, OnCreateItemClass),
    QV_PROP_EVENT(TCustomListView, OnCustomDraw),
    QV_PROP_EVENT(TCustomListView, OnData),
    QV_PROP_EVENT(TCustomListView, OnDataFind),
    QV_PROP_EVENT(TCustomListView, OnDataHint),
    QV_PROP_EVENT(TCustomListView, OnDataStateChange),
    QV_PROP_EVENT(TCustomListView, OnDrawItem),
    QV_PROP_EVENT(TCustomListView, OnGetImageIndex),
    QV_PROP_EVENT(TCustomListView, OnGetSubItemImage),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomListView, TCustomListControl, ListViewProps)
QV_CLASS_IMPL(TListView, TCustomListView)

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomListControl(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)),
      FCanvas(std::make_unique<TControlCanvas>()),
      FImageLink(std::make_unique<TChangeLink>()),
      FWorkAreas(std::make_unique<TWorkAreas>(this)) {
  // The style lets the framework capture the mouse and make clicks and double clicks from it. The
  // window colour is set together with FParentColor = false, so the parent's colour does not
  // replace it.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  FColor = clWindow;
  FParentColor = false;
  SetTabStop(true);
  SetBounds(FLeft, FTop, 250, 150);
  FCanvas->SetControl(this);
  // One link serves the small, large and state image lists. Whichever changes, ImagesChanged hands
  // all three to the native list again.
  FImageLink->OnChange = TNotifyEvent(this, &TCustomListView::ImagesChanged);
}

TCustomListView::~TCustomListView() {
  // Comes first so that collections torn down later see csDestroying and leave the control alone.
  // The image lists can outlive this control, so the link is taken out of them before it is freed.
  Destroying();
  if (FSmallImages) FSmallImages->UnRegisterChanges(FImageLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FImageLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FImageLink.get());
  // the window goes first, without telling of every item on the way
  if (HandleAllocated()) DestroyWindowHandle();
}

// Every list view message goes through here. The const_cast lets const queries such as SelCount
// use the window handle as well.
LRESULT TCustomListView::Send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  return SendMessage(const_cast<TCustomListView*>(this)->Handle(), Msg, WParam, LParam);
}

TCanvas* TCustomListView::Canvas() const { return FCanvas.get(); }

void TCustomListView::SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
void TCustomListView::SetItems(TListItems* Value) { FItems->Assign(Value); }

void TCustomListView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Starts from the native list view class, so the window keeps the native painting and behaviour
  // underneath the framework's handling.
  CreateSubClass(Params, WC_LISTVIEW);
  static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // The table follows the order of TViewStyle. LVS_SHAREIMAGELISTS keeps the native list from
  // destroying the image lists with its window; they belong to the TCustomImageList components.
  Params.Style |= views[FViewStyle] | LVS_SHAREIMAGELISTS | WS_CLIPCHILDREN;
  // Several native styles are the reverse of the property: single selection, labels that can be
  // edited, hidden headers and unclickable headers are switched on when the property is false.
  if (!FMultiSelect) Params.Style |= LVS_SINGLESEL;
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (!FReadOnly) Params.Style |= LVS_EDITLABELS;
  if (!FShowColumnHeaders) Params.Style |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) Params.Style |= LVS_NOSORTHEADER;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FOwnerData) Params.Style |= LVS_OWNERDATA;
  if (FOwnerDraw) Params.Style |= LVS_OWNERDRAWFIXED;
}

void TCustomListView::CreateWnd() {
  TWinControl::CreateWnd();
  // The order matters. Extended styles come before images because UpdateImages leaves the native
  // check box images in place, and columns come before items because sub-item text needs its
  // column.
  SendFont(this);
  UpdateColors();
  UpdateExStyle();
  UpdateImages();
  UpdateColumns();
  // Walks the real items, not Count(). In owner data mode there are none, and the next step tells
  // the native list the number of rows.
  for (Integer i = 0; i < Integer(FItems->FItems.size()); ++i) PushItem(FItems->FItems[size_t(i)], i);
  if (FOwnerData)
    Send(LVM_SETITEMCOUNT, WPARAM(FItems->FOwnerDataCount), 0);
  else if (FAllocBy > 0)
    Send(LVM_SETITEMCOUNT, WPARAM(FAllocBy), 0);
  // -1 means that no hover time was chosen, so the native default is left alone.
  if (FHoverTime != -1) Send(LVM_SETHOVERTIME, 0, LPARAM(FHoverTime));
  UpdateWorkAreas();
}

// Everything is read while the old window still answers; after the base call there is nobody left
// to ask. Together with CreateWnd this lets a recreated list look unchanged to the user.
void TCustomListView::DestroyWnd() {
  // the items keep their selection, focus and checks for the next window
  for (TListItem* i : FItems->FItems)
    i->FState =
        UINT(Send(LVM_GETITEMSTATE, WPARAM(i->Index()), LPARAM(LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK)));
  // The returned width is dropped on purpose: Width() stores the native width in the column, and
  // UpdateColumns uses that for the next window.
  for (Integer c = 0; c < FColumns->Count(); ++c) FColumns->Items(c)->Width();
  TWinControl::DestroyWnd();
}

void TCustomListView::PushItem(TListItem* Item, Integer Index) {
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
  it.iItem = Index;
  it.pszText = Item->FCaption.data();
  // The row's parameter is the item itself. DefaultSort and SyncItemOrder get from a native row
  // back to its item by it, so it must not be used for anything else.
  it.lParam = reinterpret_cast<LPARAM>(Item);
  // asked for at each drawing, so that OnGetImageIndex may choose it
  it.iImage = I_IMAGECALLBACK;
  it.state = Item->FState;
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // A saved check wins; an item without one starts with the unchecked image, since state image 0
  // would show no box at all. Without check boxes these bits are left out of the mask.
  if (FCheckboxes) {
    it.state |= (Item->FState & LVIS_STATEIMAGEMASK) ? (Item->FState & LVIS_STATEIMAGEMASK)
                                                     : INDEXTOSTATEIMAGEMASK(kUncheckedImage);
    it.stateMask |= LVIS_STATEIMAGEMASK;
  }
  Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
  // The new row has no sub-item text yet, whatever the item sent to an earlier window. Resetting
  // the count spares it from blanking cells that are empty.
  Item->FPushedSubItems = 0;
  Item->PushSubItems();
}

void TCustomListView::UpdateColumn(Integer Index) {
  if (!HandleAllocated()) return;
  TListColumn* c = FColumns->Items(Index);
  // Indexed by TAlignment, whose order is left, right, centre.
  static const int fmts[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  // A local copy is taken because the native structure wants a writable pointer to the text.
  String caption = c->Caption();
  LVCOLUMNW col{};
  col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  col.fmt = fmts[c->Alignment()];
  col.cx = c->FWidth;
  col.pszText = caption.data();
  Send(LVM_SETCOLUMNW, WPARAM(Index), reinterpret_cast<LPARAM>(&col));
}

void TCustomListView::UpdateColumns() {
  if (!HandleAllocated()) return;
  HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0));
  const Integer have = header ? Integer(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // Deleting from the last column down keeps the remaining indexes valid. Going upwards, column 1
  // would become 0 after the first step and be skipped.
  for (Integer i = have - 1; i >= 0; --i) Send(LVM_DELETECOLUMN, WPARAM(i), 0);
  static const int fmts[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  for (Integer i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    String caption = c->Caption();
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = fmts[c->Alignment()];
    col.cx = c->FWidth;
    col.pszText = caption.data();
    // Column i shows native sub-item i, so column 0 is the caption and column 2 shows the string
    // at position 1 of SubItems.
    col.iSubItem = i;
    Send(LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&col));
  }
}

// The native list paints in the control's colour and font colour.
void TCustomListView::UpdateColors() {
  if (!HandleAllocated()) return;
  const COLORREF back = ColorToRGB(Color());
  // The list background and the background behind the text are separate native colours; setting
  // just one would leave boxes around the text.
  Send(LVM_SETBKCOLOR, 0, LPARAM(back));
  Send(LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
  Send(LVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(Font()->Color())));
  Invalidate();
}

void TCustomListView::UpdateExStyle() {
  if (!HandleAllocated()) return;
  DWORD ex = 0;
  // Unlike the styles in CreateParams, these can change on a living window, so their setters call
  // this method and do not recreate.
  if (FCheckboxes) ex |= LVS_EX_CHECKBOXES;
  if (FRowSelect) ex |= LVS_EX_FULLROWSELECT;
  if (FGridLines) ex |= LVS_EX_GRIDLINES;
  if (FHotTrack) ex |= LVS_EX_TRACKSELECT;
  if (FFullDrag) ex |= LVS_EX_HEADERDRAGDROP;
  if (FHotTrackStyles.Contains(htHandPoint)) ex |= LVS_EX_ONECLICKACTIVATE;
  if (FHotTrackStyles.Contains(htUnderlineCold)) ex |= LVS_EX_UNDERLINECOLD;
  if (FHotTrackStyles.Contains(htUnderlineHot)) ex |= LVS_EX_UNDERLINEHOT;
  ex |= LVS_EX_SUBITEMIMAGES;
  // The mask names each style this method manages, so a style missing from ex is switched off and
  // foreign ones are kept. A new option must be added both above and in this mask, or it could not
  // be set or cleared.
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE,
       LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_HEADERDRAGDROP |
           LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT | LVS_EX_SUBITEMIMAGES,
       LPARAM(ex));
}

void TCustomListView::UpdateImages() {
  if (!HandleAllocated()) return;
  Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages ? FSmallImages->Handle() : nullptr));
  Send(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages ? FLargeImages->Handle() : nullptr));
  // With check boxes on and no state images of its own, the native list uses the box images it
  // made itself. Sending null then would take the boxes away, so the message is left out.
  if (!FCheckboxes || FStateImages)
    Send(LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages ? FStateImages->Handle() : nullptr));
}

// Runs when an attached image list changes. Its native handle may be a new one by then, so the
// handles are sent again before the repaint.
void TCustomListView::ImagesChanged(TObject*) {
  UpdateImages();
  Invalidate();
}

void TCustomListView::RecreateIfAllocated() {
  // For settings that CreateParams reads. Without a window the stored field is enough; with one,
  // DestroyWnd saves states and widths and CreateWnd puts everything back.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  // The field is set before recreating because CreateParams reads it. The setters below keep the
  // same order, and their test for an equal value avoids rebuilding the window for nothing.
  FViewStyle = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetCheckboxes(bool Value) {
  if (FCheckboxes == Value) return;
  FCheckboxes = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  // Row selection is an extended style, so the living window takes the change and keeps its rows.
  UpdateExStyle();
}
void TCustomListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetShowColumnHeaders(bool Value) {
  if (FShowColumnHeaders == Value) return;
  FShowColumnHeaders = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetColumnClick(bool Value) {
  if (FColumnClick == Value) return;
  FColumnClick = Value;
  RecreateIfAllocated();
}
void TCustomListView::SetGridLines(bool Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  UpdateExStyle();
}
void TCustomListView::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  UpdateExStyle();
}
void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateIfAllocated();
}

void qvComCtrls::SwapImageList(TComponent* Owner, TChangeLink* Link, TCustomImageList*& Slot, TCustomImageList* Value) {
  // Returning early on the same list keeps the registrations from being doubled or dropped and
  // renewed. Slot is a reference to the control's own field, so the swap takes effect there.
  if (Slot == Value) return;
  if (Slot) {
    Slot->UnRegisterChanges(Link);
    Slot->RemoveFreeNotification(Owner);
  }
  Slot = Value;
  if (Slot) {
    // The new list gets the change link for repaints and, through FreeNotification, tells the
    // owner when it is destroyed. Notification then clears the slot, so no dangling pointer
    // remains.
    Slot->RegisterChanges(Link);
    Slot->FreeNotification(Owner);
  }
}

using qvComCtrls::SwapImageList;

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  SwapImageList(this, FImageLink.get(), FSmallImages, Value);
  UpdateImages();
}
void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  SwapImageList(this, FImageLink.get(), FLargeImages, Value);
  UpdateImages();
}
void TCustomListView::SetStateImages(TCustomImageList* Value) {
  SwapImageList(this, FImageLink.get(), FStateImages, Value);
  UpdateImages();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The same image list can fill more than one slot, so every slot is compared, with no else
  // between them.
  if (Operation != opRemove) return;
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

Integer TCustomListView::SelCount() const {
  // Without a window the selected bits saved in the items are counted.
  if (HandleAllocated()) return Integer(Send(LVM_GETSELECTEDCOUNT, 0, 0));
  return Integer(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                               [](TListItem* i) { return (i->FState & LVIS_SELECTED) != 0; }));
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TItemStates States) const {
  // A null start gives -1, so the search begins with row 0; otherwise it begins after the given
  // item. All requested states must be present at once. An empty set makes want 0, which matches
  // any row and returns simply the next one.
  const Integer start = StartItem ? StartItem->Index() : -1;
  UINT want = 0;
  if (States.Contains(isSelected)) want |= LVIS_SELECTED;
  if (States.Contains(isFocused)) want |= LVIS_FOCUSED;
  for (Integer i = start + 1; i < FItems->Count(); ++i)
    if ((FItems->Item(i)->State(want)) == want) return FItems->Item(i);
  return nullptr;
}

TListItem* TCustomListView::Selected() const { return GetNextItem(nullptr, {isSelected}); }

// Makes Value the one selected item by deselecting the others first; null just clears the
// selection. An item belonging to another list is not selected.
void TCustomListView::SetSelected(TListItem* Value) {
  for (TListItem* i : std::vector<TListItem*>(FItems->FItems))
    if (i != Value && i->Owner() == FItems.get() && i->Selected()) i->SetSelected(false);
  if (Value && Value->Owner() == FItems.get()) Value->SetSelected(true);
}

TListItem* TCustomListView::ItemFocused() const { return GetNextItem(nullptr, {isFocused}); }

void TCustomListView::SetItemFocused(TListItem* Value) {
  // Null takes the focus from whichever item has it and gives it to no other.
  if (Value)
    Value->SetFocused(true);
  else if (TListItem* f = ItemFocused())
    f->SetFocused(false);
}

Integer TCustomListView::ItemIndex() const {
  TListItem* s = Selected();
  return s ? s->Index() : -1;
}

void TCustomListView::SetItemIndex(Integer Value) {
  // An index out of range, -1 included, clears the selection and raises no error.
  SetSelected(Value >= 0 && Value < FItems->Count() ? FItems->Item(Value) : nullptr);
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) const {
  if (!HandleAllocated()) return nullptr;
  LVHITTESTINFO info{};
  info.pt = {X, Y};
  // The hit test answers -1 where there is no row, which ends as null.
  const Integer i = Integer(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  return i >= 0 && i < FItems->Count() ? FItems->Item(i) : nullptr;
}

void TCustomListView::DeleteSelected() {
  FItems->BeginUpdate();
  // Runs from the last row up so that a deletion does not shift the rows still to be visited. The
  // bound is tested again each time because an OnDeletion handler may have removed more rows.
  for (Integer i = FItems->Count() - 1; i >= 0; --i)
    if (i < FItems->Count() && FItems->Item(i)->Selected()) FItems->Delete(i);
  FItems->EndUpdate();
}

void TCustomListView::Clear() { FItems->Clear(); }

void TCustomListView::ClearSelection() { SetSelected(nullptr); }

void TCustomListView::SelectAll() {
  for (TListItem* i : std::vector<TListItem*>(FItems->FItems)) i->SetSelected(true);
}

// The native edit box exists only during an edit, so its handle answers the question.
bool TCustomListView::IsEditing() const { return HandleAllocated() && Send(LVM_GETEDITCONTROL, 0, 0) != 0; }

void TCustomListView::Change(TListItem* Item, TItemChange Change) { FOnChange(this, Item, Change); }

bool TCustomListView::CanChange(TListItem* Item, TItemChange Change) {
  // The change is allowed unless a handler clears the flag; CNNotify turns a refusal into the
  // native veto.
  bool allow = true;
  FOnChanging(this, Item, Change, allow);
  return allow;
}

void TCustomListView::DoSelectItem(TListItem* Item, bool Selected) { FOnSelectItem(this, Item, Selected); }
void TCustomListView::ColClick(TListColumn* Column) { FOnColumnClick(this, Column); }
void TCustomListView::Delete(TListItem* Item) { FOnDeletion(this, Item); }
void TCustomListView::InsertItem(TListItem* Item) { FOnInsert(this, Item); }

void TCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // CN_NOTIFY carries the list's own notifications, sent back by its parent. WM_NOTIFY below
    // comes from the header, a child of the list, and is inspected before the native list receives
    // it.
    case CN_NOTIFY: CNNotify(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CM_COLUMNDRAGGED: FOnColumnDragged(this); return;
    case WM_NOTIFY:
      HeaderNotify(Message);
      if (PassMouseToNative(Message)) TWinControl::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      // The base class goes first; then the new font goes to the native window, and the colours
      // follow because the text colour is part of the font.
      TWinControl::Dispatch(Message);
      SendFont(this);
      UpdateColors();
      return;
    case CM_COLORCHANGED:
      TWinControl::Dispatch(Message);
      UpdateColors();
      return;
    default:
      if (PassMouseToNative(Message)) TWinControl::Dispatch(Message);
      return;
  }
}

namespace {
TListItem* ItemFromNotify(TListItems* Items, int Index) {
  // Native notifications can name row -1, for no row or for all rows, or a row that has left the
  // framework's list. Both become null, which the callers take as nothing to do.
  return Index >= 0 && Index < Items->Count() ? Items->Item(Index) : nullptr;
}

TItemStates ItemStatesOf(UINT State) {
  TItemStates out;
  if (State & LVIS_CUT) out += isCut;
  if (State & LVIS_DROPHILITED) out += isDropHilited;
  if (State & LVIS_FOCUSED) out += isFocused;
  if (State & LVIS_SELECTED) out += isSelected;
  return out;
}

UINT NextItemFlags(TItemStates States) {
  // LVNI_ALL is zero, so an empty set asks for any next item; more states narrow the search to
  // items having all of them.
  UINT flags = LVNI_ALL;
  if (States.Contains(isCut)) flags |= LVNI_CUT;
  if (States.Contains(isDropHilited)) flags |= LVNI_DROPHILITED;
  if (States.Contains(isFocused)) flags |= LVNI_FOCUSED;
  if (States.Contains(isSelected)) flags |= LVNI_SELECTED;
  return flags;
}
}  // namespace

void TCustomListView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // 0 lets the native list go on as usual. The cases below write a value only to refuse something
  // or to hand back a result.
  Message.Result = 0;
  if (!hdr) return;
  switch (hdr->code) {
    case LVN_ITEMCHANGING: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      TListItem* item = ItemFromNotify(FItems.get(), nm->iItem);
      // Result 1 keeps the item's old state. Only state changes are offered to OnChanging; changes
      // of text or image pass without a question.
      if (item && (nm->uChanged & LVIF_STATE) && !CanChange(item, ctState)) Message.Result = 1;
      return;
    }
    case LVN_ITEMCHANGED: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      TListItem* item = ItemFromNotify(FItems.get(), nm->iItem);
      if (!item || !(nm->uChanged & LVIF_STATE)) return;
      // The handler may free the control, so the token is tested before any member is used again.
      auto alive = AliveToken();
      Change(item, ctState);
      if (!*alive) return;
      // The exclusive or leaves the bits that changed. From 3 (focused and selected) to 1
      // (focused) it gives 2, the selected bit, so OnSelectItem is told false. The row is then
      // looked up again, since OnChange may have deleted or moved the item.
      if ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED)
        if (ItemFromNotify(FItems.get(), nm->iItem) == item) DoSelectItem(item, (nm->uNewState & LVIS_SELECTED) != 0);
      return;
    }
    case LVN_DELETEITEM: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      if (TListItem* item = ItemFromNotify(FItems.get(), nm->iItem)) {
        // Raises OnDeletion while the item still exists. During TListItems::Delete the flag leaves
        // the removal to that method; during Clear it is not set, so the items leave here one by
        // one.
        Delete(item);
        // a deletion the native list made on its own still drops the item
        if (!FDeleting && ItemFromNotify(FItems.get(), nm->iItem) == item) FItems->Remove(item);
      }
      return;
    }
    case LVN_COLUMNCLICK: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      // The native index is checked against the columns, since a click may name none of them.
      if (nm->iSubItem >= 0 && nm->iSubItem < FColumns->Count()) ColClick(FColumns->Items(nm->iSubItem));
      return;
    }
    case LVN_BEGINLABELEDITW: {
      auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      TListItem* item = ItemFromNotify(FItems.get(), di->item.iItem);
      // A read-only list or an unknown row refuses without asking; otherwise OnEditing decides.
      // Here the native sense is reversed: 1 cancels the edit.
      bool allow = !FReadOnly && item;
      if (allow) FOnEditing(this, item, allow);
      Message.Result = allow ? 0 : 1;
      return;
    }
    case LVN_ENDLABELEDITW: {
      auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      TListItem* item = ItemFromNotify(FItems.get(), di->item.iItem);
      // A null text means that the user cancelled the edit, so no event is raised and the caption
      // stays.
      if (!item || !di->item.pszText) return;
      String s = di->item.pszText;
      auto alive = AliveToken();
      FOnEdited(this, item, s);
      if (!*alive) return;
      // Result stays 0, so the native list does not take the typed text itself. The caption, as
      // OnEdited may have altered it, is set from here, provided the handler has not removed the
      // item.
      if (FItems->IndexOf(item) >= 0) item->SetCaption(s);
      return;
    }
    case NM_CUSTOMDRAW: Message.Result = CustomDraw(hdr); return;
    case LVN_GETDISPINFOW: GetDispInfo(hdr); return;
    case LVN_ODCACHEHINT: {
      auto* nm = reinterpret_cast<NMLVCACHEHINT*>(hdr);
      FOnDataHint(this, nm->iFrom, nm->iTo);
      return;
    }
    case LVN_ODFINDITEMW: Message.Result = OwnerDataFind(hdr); return;
    case LVN_ODSTATECHANGED: {
      auto* nm = reinterpret_cast<NMLVODSTATECHANGE*>(hdr);
      FOnDataStateChange(this, nm->iFrom, nm->iTo, ItemStatesOf(nm->uOldState), ItemStatesOf(nm->uNewState));
      return;
    }
    // Leaving the result at 0 matters for notices not handled here too: for the native notice that
    // all items go, 0 asks for a separate deletion notice for each row, which Clear relies on.
    default: return;
  }
}

// The native list calls this at several stages of one paint, and each answer decides which later
// calls come. Item calls are requested before painting only if some item or sub-item event is set,
// which saves a call per row otherwise.
LRESULT TCustomListView::CustomDraw(void* Info) {
  auto* cd = static_cast<NMLVCUSTOMDRAW*>(Info);
  const DWORD stage = cd->nmcd.dwDrawStage;
  const bool subEvents = FOnCustomDrawSubItem || FOnAdvancedCustomDrawSubItem;
  const bool itemEvents = FOnCustomDrawItem || FOnAdvancedCustomDrawItem || subEvents;
  if (stage == CDDS_PREPAINT) {
    auto alive = AliveToken();
    const bool defaultDraw = CustomDrawWhole(cdPrePaint, cd->nmcd.rc, cd->nmcd.hdc);
    // A dead control also answers skip, because nothing of it is left to paint.
    if (!*alive || !defaultDraw) return CDRF_SKIPDEFAULT;
    LRESULT result = itemEvents ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    // The call after painting is needed by the advanced event and by the work area frames, which
    // are drawn on top of the rows.
    if (FOnAdvancedCustomDraw || FShowWorkAreas) result |= CDRF_NOTIFYPOSTPAINT;
    return result;
  }
  if (stage == CDDS_POSTPAINT) {
    auto alive = AliveToken();
    CustomDrawWhole(cdPostPaint, cd->nmcd.rc, cd->nmcd.hdc);
    if (*alive && FShowWorkAreas) DrawWorkAreas(cd->nmcd.hdc);
    return CDRF_DODEFAULT;
  }
  const bool sub = (stage & CDDS_SUBITEM) != 0;
  // The sub-item bit is split off so that rows and cells share the code below: 0x30001, a cell
  // before painting, becomes 0x10001, the row stage, with sub remembering the difference.
  const DWORD itemStage = stage & ~CDDS_SUBITEM;
  if (itemStage != CDDS_ITEMPREPAINT && itemStage != CDDS_ITEMPOSTPAINT) return CDRF_DODEFAULT;
  const TCustomDrawStage drawStage = itemStage == CDDS_ITEMPREPAINT ? cdPrePaint : cdPostPaint;
  TListItem* item = ItemFromNotify(FItems.get(), int(cd->nmcd.dwItemSpec));
  if (!item) return CDRF_DODEFAULT;
  TCustomDrawState state;
  if (cd->nmcd.uItemState & CDIS_SELECTED) state += cdsSelected;
  if (cd->nmcd.uItemState & CDIS_FOCUS) state += cdsFocused;
  if (cd->nmcd.uItemState & CDIS_HOT) state += cdsHot;
  if (cd->nmcd.uItemState & CDIS_CHECKED) state += cdsChecked;
  // The canvas borrows the native device context for the duration of the handlers and starts from
  // the control's font and colour. The two colours are kept to find out later whether a handler
  // changed them.
  FCanvas->SetHandle(cd->nmcd.hdc);
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetColor(Color());
  const TColor font = FCanvas->Font()->Color(), brush = FCanvas->Brush()->Color();
  bool defaultDraw = true;
  auto alive = AliveToken();
  {
    // This guard acts only on an exception. On the normal way the canvas keeps its context until
    // its colours have been compared, and is released at the end of the method.
    auto undo = ScopeFail([&] {
      if (*alive) FCanvas->SetHandle(nullptr);
    });
    if (sub) {
      // The plain events belong to the stage before painting; the advanced ones run in both stages
      // and are told which. The second is skipped when the first has freed the control.
      if (drawStage == cdPrePaint) FOnCustomDrawSubItem(this, item, cd->iSubItem, state, defaultDraw);
      if (*alive) FOnAdvancedCustomDrawSubItem(this, item, cd->iSubItem, state, drawStage, defaultDraw);
    } else {
      if (drawStage == cdPrePaint) FOnCustomDrawItem(this, item, state, defaultDraw);
      if (*alive) FOnAdvancedCustomDrawItem(this, item, state, drawStage, defaultDraw);
    }
  }
  if (!*alive) return CDRF_SKIPDEFAULT;
  LRESULT result = CDRF_DODEFAULT;
  if (!defaultDraw)
    result = CDRF_SKIPDEFAULT;
  else if (drawStage == cdPrePaint) {
    // The native list paints the text itself, so a colour chosen on the canvas has to be handed
    // over. One that is unchanged is not written, which leaves the native choice, such as for a
    // selected row.
    if (FCanvas->Font()->Color() != font) cd->clrText = ColorToRGB(FCanvas->Font()->Color());
    if (FCanvas->Brush()->Color() != brush) cd->clrTextBk = ColorToRGB(FCanvas->Brush()->Color());
    // Cells are announced only if the row asks for it, so this request is what makes the sub-item
    // events happen at all.
    if (!sub && subEvents) result |= CDRF_NOTIFYSUBITEMDRAW;
    if (!sub && FOnAdvancedCustomDrawItem) result |= CDRF_NOTIFYPOSTPAINT;
  }
  FCanvas->SetHandle(nullptr);
  return result;
}

bool TCustomListView::CustomDrawWhole(TCustomDrawStage Stage, const TRect& ARect, HDC DC) {
  // Without a handler the canvas is not set up and the native painting goes ahead.
  if (!FOnCustomDraw && !FOnAdvancedCustomDraw) return true;
  FCanvas->SetHandle(DC);
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetColor(Color());
  bool defaultDraw = true;
  auto alive = AliveToken();
  {
    // The context belongs to the native list and is valid during this call alone, so the canvas
    // lets go of it on every way out, unless the control itself is gone.
    auto undo = ScopeExit([&] {
      if (*alive) FCanvas->SetHandle(nullptr);
    });
    if (Stage == cdPrePaint) FOnCustomDraw(this, ARect, defaultDraw);
    if (*alive) FOnAdvancedCustomDraw(this, ARect, Stage, defaultDraw);
  }
  return defaultDraw;
}

void TCustomListView::DrawWorkAreas(HDC DC) {
  for (Integer i = 0; i < FWorkAreas->Count(); ++i) {
    TWorkArea* area = FWorkAreas->Items(i);
    TRect r = area->Rect();
    POINT origin{};
    Send(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
    // Work areas are given in view coordinates, which scroll; painting needs client coordinates.
    // With the view scrolled to an origin of 40, a left edge of 100 is drawn at 60.
    r = TRect{r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X, r.Bottom - origin.Y};
    HBRUSH frame = CreateSolidBrush(ColorToRGB(area->Color()));
    FrameRect(DC, &r, frame);
    // Each area makes its own brush and frees it here, since this runs at every repaint and
    // brushes are a limited resource.
    DeleteObject(frame);
    if (!area->DisplayName().empty()) {
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, ColorToRGB(area->Color()));
      TextOutW(DC, r.Left + 2, r.Top + 2, area->DisplayName().c_str(), int(area->DisplayName().size()));
    }
  }
}

// Answers the native list's questions at drawing time. Pushed rows carry their text but leave the
// image open through I_IMAGECALLBACK; owner data rows store neither, so their text is asked for as
// well.
void TCustomListView::GetDispInfo(void* Info) {
  auto* di = static_cast<NMLVDISPINFOW*>(Info);
  TListItem* item = ItemFromNotify(FItems.get(), di->item.iItem);
  if (!item) return;
  const Integer sub = di->item.iSubItem;
  if (di->item.mask & LVIF_TEXT) {
    String text;
    if (sub == 0)
      text = item->Caption();
    else if (sub - 1 < item->SubItems()->Count())
      text = item->SubItems()->Strings(sub - 1);
    CopyText(text, di->item);
  }
  if (di->item.mask & LVIF_IMAGE) {
    if (sub == 0) {
      auto alive = AliveToken();
      // The handler is expected to set the item's image index, which is read right after it. The
      // item may be gone with the control, hence the test between the two.
      FOnGetImageIndex(this, item);
      if (!*alive) return;
      di->item.iImage = item->ImageIndex();
    } else {
      // -1 means no picture, so a cell stays without one unless the handler names an image.
      Integer image = -1;
      FOnGetSubItemImage(this, item, sub - 1, image);
      di->item.iImage = image;
    }
  }
}

void TCustomListView::CopyText(const String& Text, LVITEMW& Item) {
  if (!Item.pszText || Item.cchTextMax <= 0) return;
  // cchTextMax counts the closing zero too. With room for 260, at most 259 characters are copied
  // and the zero goes in after the last; longer text is cut.
  const size_t n = std::min(Text.size(), size_t(Item.cchTextMax) - 1);
  std::copy_n(Text.data(), n, Item.pszText);
  Item.pszText[n] = 0;
}

// For owner data the native list has no contents to search, so it asks the program. The flags are
// turned into one kind of search, tested in the order data, partial text, position, with exact
// text if none applies.
LRESULT TCustomListView::OwnerDataFind(void* Info) {
  auto* nm = static_cast<NMLVFINDITEMW*>(Info);
  const LVFINDINFOW& f = nm->lvfi;
  TItemFind find = ifExactString;
  if (f.flags & LVFI_PARAM)
    find = ifData;
  else if (f.flags & LVFI_PARTIAL)
    find = ifPartialString;
  else if (f.flags & LVFI_NEARESTXY)
    find = ifNearest;
  TSearchDirection direction = sdAll;
  switch (f.vkDirection) {
    case VK_LEFT: direction = sdLeft; break;
    case VK_RIGHT: direction = sdRight; break;
    case VK_UP: direction = sdAbove; break;
    case VK_DOWN: direction = sdBelow; break;
    default: break;
  }
  // -1 tells the native list that nothing was found, which is also the answer when no handler sets
  // an index.
  Integer index = -1;
  FOnDataFind(this, find, f.psz ? String(f.psz) : String(), TPoint{f.pt.X, f.pt.Y}, reinterpret_cast<void*>(f.lParam),
              nm->iStart, direction, (f.flags & LVFI_WRAP) != 0, index);
  return index;
}

void TCustomListView::OwnerDataFetch(TListItem* Item) { FOnData(this, Item); }

// Lets OnCreateItemClass choose a class of its own for items. A class that cannot be created or
// does not descend from TListItem is passed over for the plain one. The item has no owner yet;
// TListItems::Insert sets it.
TListItem* TCustomListView::CreateListItem() {
  TListItemClass cls = TListItem::StaticClass();
  FOnCreateItemClass(this, cls);
  if (cls && cls != TListItem::StaticClass() && cls->Create && cls->InheritsFrom(TListItem::StaticClass()))
    return static_cast<TListItem*>(cls->Create(nullptr));
  return new TListItem();
}

void TCustomListView::DrawItem(TListItem* Item, const TRect& Rect, TOwnerDrawState State) {
  if (FOnDrawItem) {
    FOnDrawItem(this, Item, Rect, State);
    return;
  }
  // Without a handler the row is filled with the brush and gets its caption; CNDrawItem has set
  // the colours for both before the call.
  FCanvas->FillRect(Rect);
  FCanvas->TextOut(Rect.Left + 2, Rect.Top, Item->Caption());
}

void TCustomListView::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  // Reported as handled even without a matching row, so no default drawing follows.
  Message.Result = TRUE;
  TListItem* item = dis ? ItemFromNotify(FItems.get(), int(dis->itemID)) : nullptr;
  if (!item) return;
  TOwnerDrawState state;
  if (dis->itemState & ODS_SELECTED) state += odSelected;
  if (dis->itemState & ODS_FOCUS) state += odFocused;
  FCanvas->SetHandle(dis->hDC);
  FCanvas->Font()->Assign(Font());
  // The native list draws nothing in this mode, so the selection has to be shown here, with
  // highlight colours for background and text. The handler can paint with these or replace them.
  FCanvas->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color());
  if (state.Contains(odSelected)) FCanvas->Font()->SetColor(clHighlightText);
  auto alive = AliveToken();
  // Runs after DrawItem returns or throws. The token keeps it from touching a canvas that a
  // handler has destroyed along with the list.
  auto undo = ScopeExit([&] {
    if (*alive) FCanvas->SetHandle(nullptr);
  });
  DrawItem(item, dis->rcItem, state);
}

void TCustomListView::HeaderNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // Other child windows may notify the list as well, so the sender is compared with its own
  // header.
  if (!hdr || !HandleAllocated() || hdr->hwndFrom != reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0))) return;
  if (hdr->code == HDN_ENDDRAG) PostMessage(Handle(), CM_COLUMNDRAGGED, 0, 0);
  if (hdr->code == NM_RCLICK && FOnColumnRightClick) {
    POINT p{};
    GetCursorPos(&p);
    HDHITTESTINFO hit{};
    // The cursor is in screen coordinates and is converted twice: to the header's for the hit
    // test, and to the list's for the event. A click past the last column gives -1 and raises no
    // event.
    hit.pt = p;
    ::ScreenToClient(hdr->hwndFrom, &hit.pt);
    const int index = int(SendMessage(hdr->hwndFrom, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index < 0 || index >= FColumns->Count()) return;
    ::ScreenToClient(Handle(), &p);
    FOnColumnRightClick(this, FColumns->Items(index), TPoint{p.X, p.Y});
  }
}

// ---- sorting, finding and arranging

int TCustomListView::DefaultSort(LPARAM Item1, LPARAM Item2, LPARAM ParamSort) {
  // This is the native comparison callback, so it gets the rows' parameters, which PushItem set to
  // the items. Without a window CustomSort passes item pointers in the same form.
  auto* a = reinterpret_cast<TListItem*>(Item1);
  auto* b = reinterpret_cast<TListItem*>(Item2);
  TCustomListView* lv = a->ListView();
  // OnCompare replaces the caption order entirely. Its compare starts at 0, so a handler that does
  // not set it declares the items equal.
  if (lv && lv->FOnCompare) {
    Integer compare = 0;
    lv->FOnCompare(lv, a, b, Integer(ParamSort), compare);
    return compare;
  }
  return AnsiCompareStr(a->Caption(), b->Caption());
}

// After a native sort the rows have moved but FItems has not. Each position is refilled from the
// parameter of the native row there, which rearranges the same items and keeps Index() equal to
// the native row.
void TCustomListView::SyncItemOrder() {
  std::vector<TListItem*>& items = FItems->FItems;
  for (size_t i = 0; i < items.size(); ++i) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = int(i);
    Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    if (auto* item = reinterpret_cast<TListItem*>(it.lParam)) items[i] = item;
  }
}

bool TCustomListView::CustomSort(TLVCompare SortProc, LPARAM lParam) {
  // owner data rows are in the owner's order
  if (FOwnerData) return false;
  if (!SortProc) SortProc = &TCustomListView::DefaultSort;
  if (HandleAllocated()) {
    // A failed native sort returns before SyncItemOrder, so the order in FItems stays as it was.
    if (!Send(LVM_SORTITEMS, WPARAM(lParam), reinterpret_cast<LPARAM>(SortProc))) return false;
    SyncItemOrder();
    return true;
  }
  // A result below 0 means a goes first, which is the test std::stable_sort wants. Items that
  // compare equal keep their order.
  std::stable_sort(FItems->FItems.begin(), FItems->FItems.end(), [&](TListItem* a, TListItem* b) {
    return SortProc(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), lParam) < 0;
  });
  return true;
}

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

void TCustomListView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // By data alone the list is sorted at once only if OnCompare is there to judge it; by text or
  // both it is sorted in any case. stNone leaves the rows in their present order.
  if (((Value == stData || Value == stBoth) && FOnCompare) || Value == stText || Value == stBoth) AlphaSort();
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const {
  // Directions such as left or above depend on the layout, which does not exist without a window.
  // Only sdAll, the plain order, can be answered from the items.
  if (!HandleAllocated()) return Direction == sdAll ? GetNextItem(StartItem, States) : nullptr;
  static const UINT directions[] = {LVNI_TOLEFT, LVNI_TORIGHT, LVNI_ABOVE, LVNI_BELOW, LVNI_ALL};
  const Integer start = StartItem ? StartItem->Index() : -1;
  const Integer i =
      Integer(Send(LVM_GETNEXTITEM, WPARAM(start), LPARAM(NextItemFlags(States) | directions[Direction])));
  return ItemFromNotify(FItems.get(), i);
}

TListItem* TCustomListView::GetNearestItem(const TPoint& Point, TSearchDirection Direction) const {
  if (!HandleAllocated()) return nullptr;
  // Indexed by TSearchDirection; the native search takes its direction as an arrow key. The 0
  // stands in the place of sdAll, where no key applies.
  static const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 0};
  LVFINDINFOW f{};
  f.flags = LVFI_NEARESTXY;
  f.pt = {Point.X, Point.Y};
  f.vkDirection = keys[Direction];
  return ItemFromNotify(FItems.get(), int(Send(LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&f))));
}

THitTests TCustomListView::GetHitTestInfoAt(Integer X, Integer Y) const {
  THitTests out;
  if (!HandleAllocated()) return out;
  LVHITTESTINFO info{};
  info.pt = {X, Y};
  Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  const UINT f = info.flags;
  if (f & LVHT_ABOVE) out += htAbove;
  if (f & LVHT_BELOW) out += htBelow;
  if (f & LVHT_NOWHERE) out += htNowhere;
  // LVHT_ONITEM combines the icon, label and state icon bits, so testing for any one of them would
  // call every hit a hit on the item. All of them together give htOnItem; otherwise the parts are
  // reported singly.
  if ((f & LVHT_ONITEM) == LVHT_ONITEM)
    out += htOnItem;
  else {
    if (f & LVHT_ONITEMICON) out += htOnIcon;
    if (f & LVHT_ONITEMLABEL) out += htOnLabel;
    if (f & LVHT_ONITEMSTATEICON) out += htOnStateIcon;
  }
  if (f & LVHT_TOLEFT) out += htToLeft;
  if (f & LVHT_TORIGHT) out += htToRight;
  return out;
}

namespace {
// The search of the native list over the framework's own items, for a list
// view without its window.
TListItem* FindOwnItem(TListItems* Items, Integer Start, bool Wrap, const std::function<bool(TListItem*)>& Match) {
  // Start itself is not examined at first, like in the native search. With 5 rows and Start 2 it
  // visits 3 and 4, then, if wrapping, 0, 1 and 2. Start -1 covers all rows at once and leaves
  // nothing to wrap to.
  const Integer n = Items->Count();
  for (Integer i = std::max(-1, Start) + 1; i < n; ++i)
    if (Match(Items->Item(i))) return Items->Item(i);
  if (Wrap)
    for (Integer i = 0; i <= Start && i < n; ++i)
      if (Match(Items->Item(i))) return Items->Item(i);
  return nullptr;
}
}  // namespace

TListItem* TCustomListView::FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive,
                                        bool Wrap) const {
  // Both searches begin after the start row, so including it means going one back. Inclusive from
  // 3 passes 2 and looks at row 3 first; inclusive from 0 passes -1, the beginning.
  const Integer start = Inclusive ? StartIndex - 1 : StartIndex;
  if (!HandleAllocated())
    return FindOwnItem(FItems.get(), start, Wrap, [&](TListItem* i) {
      const String& c = i->Caption();
      // The size is tested first, so a caption shorter than the wanted text cannot match as a
      // beginning. SameText takes the case out of the comparison, in line with the native search.
      return Partial ? c.size() >= Value.size() && SameText(c.substr(0, Value.size()), Value) : SameText(c, Value);
    });
  LVFINDINFOW f{};
  f.flags = LVFI_STRING | (Partial ? LVFI_PARTIAL : 0) | (Wrap ? LVFI_WRAP : 0);
  f.psz = Value.c_str();
  return ItemFromNotify(FItems.get(), int(Send(LVM_FINDITEMW, WPARAM(start), reinterpret_cast<LPARAM>(&f))));
}

TListItem* TCustomListView::FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap) const {
  const Integer start = Inclusive ? StartIndex - 1 : StartIndex;
  // Owner data rows are not held here, so the native search is used and comes back as a question
  // to OwnerDataFind, where OnDataFind answers.
  if (FOwnerData && HandleAllocated()) {
    LVFINDINFOW f{};
    f.flags = LVFI_PARAM | (Wrap ? LVFI_WRAP : 0);
    f.lParam = reinterpret_cast<LPARAM>(Value);
    return ItemFromNotify(FItems.get(), int(Send(LVM_FINDITEMW, WPARAM(start), reinterpret_cast<LPARAM>(&f))));
  }
  // the native parameter of a row is its item, so the data is compared here
  return FindOwnItem(FItems.get(), start, Wrap, [&](TListItem* i) { return i->Data() == Value; });
}

String TCustomListView::GetSearchString() const {
  if (!HandleAllocated()) return {};
  char16_t buf[261] = {};
  const LRESULT n = Send(LVM_GETISEARCHSTRINGW, 0, reinterpret_cast<LPARAM>(buf));
  // Without a search in progress the native answer is not positive, and the result is an empty
  // string.
  return n > 0 ? String(buf) : String();
}

void TCustomListView::UpdateItems(Integer FirstIndex, Integer LastIndex) {
  // The range includes both ends, so SetImageIndex passes the same index twice for one row.
  if (HandleAllocated()) Send(LVM_REDRAWITEMS, WPARAM(FirstIndex), LPARAM(LastIndex));
}

void TCustomListView::Arrange(TListArrangement Code) {
  static const UINT codes[] = {4 /* bottom */, LVA_ALIGNLEFT, 3 /* right */, LVA_ALIGNTOP, LVA_DEFAULT, LVA_SNAPTOGRID};
  if (HandleAllocated()) Send(LVM_ARRANGE, WPARAM(codes[Code]), 0);
}

// Caption and data go in one after the other, and each can re-sort a sorted list. The item pointer
// stays good throughout, whereas an index taken after Add might not.
void TCustomListView::AddItem(const String& Item, TObject* AObject) {
  TListItem* item = FItems->Add();
  item->SetCaption(Item);
  item->SetData(AObject);
}

void TCustomListView::CopySelection(TCustomListControl* Destination) {
  if (!Destination) return;
  // The data is cast back to TObject, the type AddItem stores, so items copied this way must hold
  // an object or null as their data.
  for (TListItem* i = GetNextItem(nullptr, {isSelected}); i; i = GetNextItem(i, {isSelected}))
    Destination->AddItem(i->Caption(), static_cast<TObject*>(i->Data()));
}

// ---- properties

TListItem* TCustomListView::DropTarget() const {
  if (!HandleAllocated()) return nullptr;
  return ItemFromNotify(FItems.get(), int(Send(LVM_GETNEXTITEM, WPARAM(-1), LVNI_DROPHILITED)));
}

void TCustomListView::SetDropTarget(TListItem* Value) {
  if (!HandleAllocated()) return;
  // The old highlight is cleared first so that one row at most shows as the target. Null just
  // clears it, and an item of another list view is not marked.
  if (TListItem* old = DropTarget()) old->SetState(0, LVIS_DROPHILITED);
  if (Value && Value->ListView() == this) Value->SetState(LVIS_DROPHILITED, LVIS_DROPHILITED);
}

void TCustomListView::SetFullDrag(bool Value) {
  FFullDrag = Value;
  UpdateExStyle();
}

void TCustomListView::SetHotTrackStyles(TListHotTrackStyles Value) {
  FHotTrackStyles = Value;
  UpdateExStyle();
}

void TCustomListView::SetWorkAreas(TWorkAreas* Value) { FWorkAreas->Assign(Value); }

void TCustomListView::SetShowWorkAreas(bool Value) {
  if (FShowWorkAreas == Value) return;
  FShowWorkAreas = Value;
  Invalidate();
}

void TCustomListView::UpdateWorkAreas() {
  if (!HandleAllocated()) return;
  std::vector<RECT> rects;
  // The native list accepts at most LV_MAX_WORKAREAS rectangles, so the rest are not sent. With no
  // areas the count is 0, which removes those set before.
  for (Integer i = 0; i < FWorkAreas->Count() && i < LV_MAX_WORKAREAS; ++i)
    rects.push_back(FWorkAreas->Items(i)->Rect());
  Send(LVM_SETWORKAREAS, WPARAM(rects.size()), reinterpret_cast<LPARAM>(rects.data()));
  if (FShowWorkAreas) Invalidate();
}

void TCustomListView::SetAllocBy(Integer Value) {
  FAllocBy = Value;
  // Here the message only reserves memory for rows to come. In owner data mode the same message
  // would change the number of rows, so it is not sent then.
  if (HandleAllocated() && !FOwnerData) Send(LVM_SETITEMCOUNT, WPARAM(std::max(0, Value)), 0);
}

Integer TCustomListView::HoverTime() const {
  // The native value is asked for while there is a window, so the default in use is reported even
  // if FHoverTime is still -1.
  return HandleAllocated() ? Integer(Send(LVM_GETHOVERTIME, 0, 0)) : FHoverTime;
}

void TCustomListView::SetHoverTime(Integer Value) {
  FHoverTime = Value;
  if (HandleAllocated()) Send(LVM_SETHOVERTIME, 0, LPARAM(Value));
}

void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) return;
  // the rows of the one kind are no rows of the other
  FItems->Clear();
  // The switch comes after Clear because Clear and Count take different paths for the two kinds
  // and must see the old one. The native mode is a creation style, so the window is made anew at
  // the end.
  FOwnerData = Value;
  FItems->FOwnerDataCount = 0;
  RecreateIfAllocated();
}

void TCustomListView::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  RecreateIfAllocated();
}

// ---- Status bar --------------------------------------------------------------------------------

namespace {
// The values are defaults; a panel is 50 wide, lowered and left-aligned unless told otherwise.
const TPropInfo StatusPanelProps[] = {
    QV_PROP_STR(TStatusPanel, Text),
    QV_PROP_INT(TStatusPanel, Width, 50),
    QV_PROP_ENUM(TStatusPanel, Style, &PanelStyleInfo, psText),
    QV_PROP_ENUM(TStatusPanel, Bevel, &PanelBevelInfo, pbLowered),
    QV_PROP_ENUM(TStatusPanel, Alignment, &AlignmentInfo, taLeftJustify),
};
const TPropInfo StatusBarProps[] = {
    QV_COMCTL_PROPS_ALIGNED(TCustomStatusBar, alBottom),
    QV_PROP_INT(TCustomStatusBar, Color, clBtnFace).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TCustomStatusBar, Panels, TStatusPanels),
    QV_PROP_BOOL(TCustomStatusBar, SimplePanel, false),
    QV_PROP_STR(TCustomStatusBar, SimpleText),
    QV_PROP_BOOL(TCustomStatusBar, SizeGrip, true),
    QV_PROP_EVENT(TCustomStatusBar, OnClick),
    QV_PROP_EVENT(TCustomStatusBar, OnDblClick),
    QV_PROP_EVENT(TCustomStatusBar, OnDrawPanel),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TStatusPanel, TCollectionItem, StatusPanelProps)
QV_CLASS_IMPL(TStatusPanels, TCollection)
QV_CLASS_IMPL_PUBLISHED(TCustomStatusBar, TWinControl, StatusBarProps)
QV_CLASS_IMPL(TStatusBar, TCustomStatusBar)

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// Copies field by field and reports a single change, so the bar is laid out once for the whole
// panel.
void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    FText = p->FText;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FBevel = p->FBevel;
    FAlignment = p->FAlignment;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

// A panel without text falls back to the general name, so it can still be told apart in a list of
// panels.
String TStatusPanel::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

void TStatusPanel::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}
void TStatusPanel::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  // Reports true where the other setters report false: a new width moves the edges of the panels
  // that follow, not just this one.
  Changed(true);
}
void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}
void TStatusPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

TStatusPanels::TStatusPanels(TCustomStatusBar* AOwner) : TCollection(TStatusPanel::StaticClass()), FOwner(AOwner) {}

TPersistent* TStatusPanels::GetOwner() { return FOwner; }

void TStatusPanels::Update(TCollectionItem*) {
  // A change to one panel leads to a complete layout, since the native edges are sent as one
  // array. A bar being destroyed is left out.
  if (FOwner && !FOwner->ComponentState().Contains(csDestroying)) FOwner->UpdatePanels();
}

TCustomStatusBar::TCustomStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)), FCanvas(std::make_unique<TControlCanvas>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csAcceptsControls};
  FCanvas->SetControl(this);
  SetBounds(FLeft, FTop, 150, 19);
  // The bar goes to the bottom by the framework's alignment; CreateParams switches off the native
  // way of placing itself.
  SetAlign(alBottom);
}

// Sets the destroying state before the panels go, which TStatusPanels::Update tests before it
// calls back into the bar.
TCustomStatusBar::~TCustomStatusBar() { Destroying(); }

TCanvas* TCustomStatusBar::Canvas() const { return FCanvas.get(); }

void TCustomStatusBar::SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

void TCustomStatusBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, STATUSCLASSNAME);
  // the framework aligns the bar; the native one stays where it is put
  Params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  // The grip is a creation style, so SetSizeGrip has to recreate the window.
  if (FSizeGrip) Params.Style |= SBARS_SIZEGRIP;
}

void TCustomStatusBar::CreateWnd() {
  TWinControl::CreateWnd();
  SendFont(this);
  UpdatePanels();
}

// Sends the entire state of the bar each time: edges, texts and the simple text. CreateWnd relies
// on this to fill a new window, and the setters call it for changes of any kind.
void TCustomStatusBar::UpdatePanels() {
  if (!HandleAllocated()) return;
  const Integer n = FPanels->Count();
  if (n == 0) {
    // An edge of -1 means up to the right border, so without panels the bar is one empty field
    // across its full width.
    int right = -1;
    SendMessage(Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
    SendMessage(Handle(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(u""));
  } else {
    // the last panel reaches the right edge
    std::vector<int> rights(size_t(n), -1);
    // Native parts are given by right edges and not by widths, so the widths are summed. Panels of
    // 100, 50 and 80 give 100, 150 and -1; the 80 is not used because the last panel takes the
    // rest.
    int edge = 0;
    for (Integer i = 0; i + 1 < n; ++i) {
      edge += FPanels->Items(i)->Width();
      rights[size_t(i)] = edge;
    }
    SendMessage(Handle(), SB_SETPARTS, WPARAM(n), reinterpret_cast<LPARAM>(rights.data()));
    for (Integer i = 0; i < n; ++i) {
      TStatusPanel* p = FPanels->Items(i);
      // The low byte of this parameter is the part's index, and the border and drawing flags are
      // added above it.
      WPARAM flags = WPARAM(i);
      if (p->Bevel() == pbNone)
        flags |= SBT_NOBORDERS;
      else if (p->Bevel() == pbRaised)
        flags |= SBT_POPOUT;
      if (p->Style() == psOwnerDraw) {
        // For an owner-drawn part the native bar keeps this value and does not read it as text, so
        // the panel pointer serves as a marker. CNDrawItem finds the panel by its index.
        SendMessage(Handle(), SB_SETTEXTW, flags | SBT_OWNERDRAW, reinterpret_cast<LPARAM>(p));
        continue;
      }
      // a tab before the text centres it, two right-align it
      String text = p->Alignment() == taCenter         ? u"\t" + p->Text()
                    : p->Alignment() == taRightJustify ? u"\t\t" + p->Text()
                                                       : p->Text();
      SendMessage(Handle(), SB_SETTEXTW, flags, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  // The simple text has its own slot beside the parts. It is kept up to date even while the panels
  // show, so SB_SIMPLE can switch between the two views at any time.
  SendMessage(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(FSimpleText.c_str()));
  SendMessage(Handle(), SB_SIMPLE, FSimplePanel ? TRUE : FALSE, 0);
}

void TCustomStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  UpdatePanels();
}

void TCustomStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  UpdatePanels();
}

void TCustomStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  if (HandleAllocated()) RecreateWnd();
}

TRect TCustomStatusBar::PanelRect(Integer Index) const {
  RECT r{};
  auto* self = const_cast<TCustomStatusBar*>(this);
  // With no panels the bar still has one native part, so index 0 is valid then. Any other index
  // outside the panels gives an empty rectangle.
  if (Index < 0 || Index >= std::max<Integer>(1, FPanels->Count())) return r;
  SendMessage(self->Handle(), SB_GETRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  return r;
}

void TCustomStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  // Without a handler an owner-drawn panel is just filled with the brush, which CNDrawItem has set
  // to the button face colour.
  if (FOnDrawPanel)
    FOnDrawPanel(this, Panel, Rect);
  else
    FCanvas->FillRect(Rect);
}

void TCustomStatusBar::CNDrawItem(TMessage& Message) {
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  Message.Result = 1;
  if (!d) return;
  TStatusPanel* panel = nullptr;
  // The number is compared as unsigned and may match no panel, in which case DrawPanel receives
  // null. A handler for OnDrawPanel has to allow for that.
  if (d->itemID < UINT(FPanels->Count())) panel = FPanels->Items(Integer(d->itemID));
  // The context belongs to the native bar, which goes on painting with it. Saving and restoring
  // undoes whatever font, colours or clipping the handler leaves behind.
  const int saved = SaveDC(d->hDC);
  FCanvas->SetHandle(d->hDC);
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetColor(clBtnFace);
  FCanvas->Brush()->SetStyle(bsSolid);
  auto alive = AliveToken();
  auto cleanUp = ScopeExit([&] {
    // The canvas is released only if the bar still exists, but the context is restored in any
    // case, because it is not the bar's own.
    if (*alive) FCanvas->SetHandle(nullptr);
    RestoreDC(d->hDC, saved);
  });
  DrawPanel(panel, d->rcItem);
}

void TCustomStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      SendFont(this);
      return;
    default: TWinControl::Dispatch(Message); return;
  }
}

// ---- Track bar ---------------------------------------------------------------------------------

namespace {
// Defaults for a new bar: a range of 0 to 10, steps of 1 and 2, and automatic ticks.
const TPropInfo TrackBarProps[] = {
    QV_COMCTL_PROPS(TTrackBar),
    QV_PROP_BOOL(TTrackBar, TabStop, true),
    QV_PROP_INT(TTrackBar, Min, 0),
    QV_PROP_INT(TTrackBar, Max, 10),
    QV_PROP_INT(TTrackBar, Position, 0),
    QV_PROP_INT(TTrackBar, Frequency, 1),
    QV_PROP_INT(TTrackBar, LineSize, 1),
    QV_PROP_INT(TTrackBar, PageSize, 2),
    QV_PROP_ENUM(TTrackBar, Orientation, &TrackOrientationInfo, trHorizontal),
    QV_PROP_ENUM(TTrackBar, TickMarks, &TickMarkInfo, tmBottomRight),
    QV_PROP_ENUM(TTrackBar, TickStyle, &TickStyleInfo, tsAuto),
    QV_PROP_INT(TTrackBar, ThumbLength, 20),
    QV_PROP_INT(TTrackBar, SelStart, 0),
    QV_PROP_INT(TTrackBar, SelEnd, 0),
    QV_PROP_BOOL(TTrackBar, ShowSelRange, true),
    QV_PROP_BOOL(TTrackBar, SliderVisible, true),
    QV_PROP_EVENT(TTrackBar, OnChange),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTrackBar, TWinControl, TrackBarProps)

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  // the native bar captures the mouse while the thumb is dragged
  FControlStyle -= csDoubleClicks;
  FControlStyle -= csCaptureMouse;
  SetTabStop(true);
  SetBounds(FLeft, FTop, 150, 45);
}

void TTrackBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, TRACKBAR_CLASS);
  // Without the fixed length style the native bar would size the thumb itself, and the length sent
  // in CreateWnd would have no effect.
  Params.Style |= TBS_FIXEDLENGTH;
  if (FOrientation == trVertical) Params.Style |= TBS_VERT;
  // tsManual adds neither style: the bar then shows its end ticks and those set through SetTick.
  if (FTickStyle == tsNone)
    Params.Style |= TBS_NOTICKS;
  else if (FTickStyle == tsAuto)
    Params.Style |= TBS_AUTOTICKS;
  if (FTickMarks == tmTopLeft)
    Params.Style |= TBS_TOP;
  else if (FTickMarks == tmBoth)
    Params.Style |= TBS_BOTH;
  if (FShowSelRange) Params.Style |= TBS_ENABLESELRANGE;
  if (!FSliderVisible) Params.Style |= TBS_NOTHUMB;
}

void TTrackBar::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = Handle();
  SendMessage(h, TBM_SETTHUMBLENGTH, WPARAM(FThumbLength), 0);
  SendMessage(h, TBM_SETLINESIZE, 0, FLineSize);
  SendMessage(h, TBM_SETPAGESIZE, 0, FPageSize);
  SendMessage(h, TBM_SETTICFREQ, WPARAM(FFrequency), 0);
  // Ticks set by hand exist in the native window alone, so a new window gets them again from the
  // stored list.
  for (Integer t : FTicks) SendMessage(h, TBM_SETTIC, 0, t);
  UpdateRange();
  UpdateSelection();
}

void TTrackBar::UpdateRange() {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), TBM_SETRANGEMIN, FALSE, FMin);
  SendMessage(Handle(), TBM_SETRANGEMAX, FALSE, FMax);
  // The position goes last because the native bar fits it into the range it has at that moment. It
  // is also the one call that asks for a repaint, which spares two others.
  SendMessage(Handle(), TBM_SETPOS, TRUE, FPosition);
}

void TTrackBar::UpdateSelection() {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), TBM_SETSELSTART, FALSE, FSelStart);
  SendMessage(Handle(), TBM_SETSELEND, TRUE, FSelEnd);
}

void TTrackBar::Loaded() {
  TWinControl::Loaded();
  // Min, Max and Position may come in any order: the position fits at the end
  FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
  UpdateRange();
}

void TTrackBar::SetMin(Integer Value) {
  if (FMin == Value) return;
  FMin = Value;
  // While loading, the value is merely stored: Max may not have been read yet, and adjusting to
  // its default would spoil it. Loaded settles the rest.
  if (ComponentState().Contains(csLoading)) return;
  // The range is kept in order by moving the other end. From 0 to 10 at position 3, SetMin(20)
  // first raises Max to 20 and then moves the position to 20, which raises OnChange. In the other
  // order the position would be fitted to a reversed range.
  if (FMax < FMin) FMax = FMin;
  if (FPosition < FMin) SetPosition(FMin);
  UpdateRange();
}

void TTrackBar::SetMax(Integer Value) {
  if (FMax == Value) return;
  FMax = Value;
  if (ComponentState().Contains(csLoading)) return;
  // The mirror of SetMin: Min is pulled down if needed, then the position. UpdateRange comes last,
  // so the native bar receives the position again with its new range in place.
  if (FMin > FMax) FMin = FMax;
  if (FPosition > FMax) SetPosition(FMax);
  UpdateRange();
}

void TTrackBar::SetPosition(Integer Value) {
  // Values outside the range are brought to the nearer end and raise no error; with 0 to 10, a
  // value of 15 becomes 10. If that is the present position nothing happens, and OnChange is not
  // raised.
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (FPosition == Value) return;
  FPosition = Value;
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETPOS, TRUE, FPosition);
  // OnChange is raised for changes made by the program as well as by the user, but not while the
  // form is loading.
  if (!ComponentState().Contains(csLoading)) Changed();
}

void TTrackBar::SetFrequency(Integer Value) {
  if (FFrequency == Value) return;
  FFrequency = Value;
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETTICFREQ, WPARAM(Value), 0);
}

void TTrackBar::SetLineSize(Integer Value) {
  FLineSize = Value;
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETLINESIZE, 0, Value);
}

void TTrackBar::SetPageSize(Integer Value) {
  FPageSize = Value;
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETPAGESIZE, 0, Value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // the bar turns: its width and height swap
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  if (FTickMarks == Value) return;
  FTickMarks = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  if (FTickStyle == Value) return;
  FTickStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetThumbLength(Integer Value) {
  FThumbLength = Value;
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETTHUMBLENGTH, WPARAM(Value), 0);
}

void TTrackBar::SetSelStart(Integer Value) {
  FSelStart = Value;
  UpdateSelection();
}

void TTrackBar::SetSelEnd(Integer Value) {
  FSelEnd = Value;
  UpdateSelection();
}

void TTrackBar::SetShowSelRange(bool Value) {
  if (FShowSelRange == Value) return;
  FShowSelRange = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetSliderVisible(bool Value) {
  if (FSliderVisible == Value) return;
  FSliderVisible = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TTrackBar::SetTick(Integer Value) {
  // Kept so that CreateWnd can set the tick again in a later window; the native one goes away with
  // its window.
  FTicks.push_back(Value);
  if (HandleAllocated()) SendMessage(Handle(), TBM_SETTIC, 0, Value);
}

void TTrackBar::Changed() { FOnChange(this); }

void TTrackBar::CNScroll(TMessage& Message) {
  Message.Result = 0;
  // The position is asked for and not taken from the message, which carries it in some kinds of
  // scrolling only. Notices without movement, such as the end of a drag, find the same position
  // and raise no event.
  const Integer pos = Integer(SendMessage(Handle(), TBM_GETPOS, 0, 0));
  if (pos == FPosition) return;
  FPosition = pos;
  Changed();
}

void TTrackBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The parent sends horizontal and vertical scrolling back as separate messages; the two
    // orientations are treated alike.
    case CN_HSCROLL:
    case CN_VSCROLL: CNScroll(Message); return;
    default:
      if (PassMouseToNative(Message)) TWinControl::Dispatch(Message);
      return;
  }
}

// ---- Up-down -----------------------------------------------------------------------------------

namespace {
const TPropInfo UpDownProps[] = {
    QV_COMCTL_PROPS(TCustomUpDown),
    QV_PROP_BOOL(TCustomUpDown, TabStop, false),
    QV_PROP_INT(TCustomUpDown, Min, 0),
    QV_PROP_INT(TCustomUpDown, Max, 100),
    QV_PROP_INT(TCustomUpDown, Position, 0),
    QV_PROP_INT(TCustomUpDown, Increment, 1),
    QV_PROP_CLASS(TCustomUpDown, Associate, TWinControl),
    QV_PROP_ENUM(TCustomUpDown, AlignButton, &UDAlignInfo, udRight),
    QV_PROP_ENUM(TCustomUpDown, Orientation, &UDOrientationInfo, udVertical),
    QV_PROP_BOOL(TCustomUpDown, ArrowKeys, true),
    QV_PROP_BOOL(TCustomUpDown, Thousands, true),
    QV_PROP_BOOL(TCustomUpDown, Wrap, false),
    QV_PROP_EVENT(TCustomUpDown, OnClick),
    QV_PROP_EVENT(TCustomUpDown, OnChanging),
    QV_PROP_EVENT(TCustomUpDown, OnChangingEx),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomUpDown, TWinControl, UpDownProps)
QV_CLASS_IMPL(TUpDown, TCustomUpDown)

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle -= csDoubleClicks;
  FControlStyle -= csCaptureMouse;
  // Clicks come from the native scroll notices through CNScroll, so the framework must not make
  // its own from the mouse; otherwise OnClick would be raised twice for one press.
  FControlStyle -= csClickEvents;
  SetBounds(FLeft, FTop, 17, 25);
}

TCustomUpDown::~TCustomUpDown() { Destroying(); }

void TCustomUpDown::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, UPDOWN_CLASS);
  // The native control writes the number into the associated control's text by itself, so no code
  // here copies it.
  Params.Style |= UDS_SETBUDDYINT;
  if (FAlignButton == udRight)
    Params.Style |= UDS_ALIGNRIGHT;
  else
    Params.Style |= UDS_ALIGNLEFT;
  if (FOrientation == udHorizontal) Params.Style |= UDS_HORZ;
  if (FArrowKeys) Params.Style |= UDS_ARROWKEYS;
  if (!FThousands) Params.Style |= UDS_NOTHOUSANDS;
  if (FWrap) Params.Style |= UDS_WRAP;
}

void TCustomUpDown::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = Handle();
  // The range goes before the position so that the position is judged by the right limits. The
  // 32-bit messages are used for both, as the older ones hold 16 bits.
  SendMessage(h, UDM_SETRANGE32, WPARAM(FMin), FMax);
  // A single entry: from second 0 on, step by FIncrement. It replaces the native default, which
  // speeds up while the button is held.
  UDACCEL accel{0, UINT(FIncrement)};
  SendMessage(h, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  SendMessage(h, UDM_SETPOS32, 0, FPosition);
  if (FAssociate) SendMessage(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(FAssociate->Handle()), 0);
}

void TCustomUpDown::Loaded() {
  TWinControl::Loaded();
  // Min may be above Max, which turns the direction of the arrows round, so the bounds are sorted
  // for std::clamp. Min 100 and Max 0 allow 0 to 100 all the same.
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  if (HandleAllocated()) {
    SendMessage(Handle(), UDM_SETRANGE32, WPARAM(FMin), FMax);
    SendMessage(Handle(), UDM_SETPOS32, 0, FPosition);
  }
}

Integer TCustomUpDown::Position() const {
  if (HandleAllocated()) {
    // The native control reads its buddy's text for this and reports failure if that is no valid
    // number. The last good position is then returned, and FPosition is not overwritten.
    BOOL failed = FALSE;
    const Integer p = Integer(
        SendMessage(const_cast<TCustomUpDown*>(this)->Handle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    if (!failed) FPosition = p;
  }
  return FPosition;
}

void TCustomUpDown::SetPosition(Integer Value) {
  // While loading, the value is taken as it is, because Min and Max may still follow; Loaded fits
  // it afterwards.
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  FPosition = Value;
  if (HandleAllocated()) SendMessage(Handle(), UDM_SETPOS32, 0, Value);
}

void TCustomUpDown::SetMin(Integer Value) {
  if (FMin == Value) return;
  FMin = Value;
  if (HandleAllocated()) SendMessage(Handle(), UDM_SETRANGE32, WPARAM(FMin), FMax);
}

void TCustomUpDown::SetMax(Integer Value) {
  if (FMax == Value) return;
  FMax = Value;
  if (HandleAllocated()) SendMessage(Handle(), UDM_SETRANGE32, WPARAM(FMin), FMax);
}

void TCustomUpDown::SetIncrement(Integer Value) {
  if (FIncrement == Value) return;
  FIncrement = Value;
  if (HandleAllocated()) {
    UDACCEL accel{0, UINT(FIncrement)};
    SendMessage(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
}

void TCustomUpDown::SetAssociate(TWinControl* Value) {
  if (FAssociate == Value) return;
  // The old control no longer needs to report its end, and the new one does, so that Notification
  // can clear the pointer in time.
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (FAssociate) FAssociate->FreeNotification(this);
  if (HandleAllocated() && !ComponentState().Contains(csLoading))
    SendMessage(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(FAssociate ? FAssociate->Handle() : nullptr), 0);
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) {
    // The field is cleared directly, since SetAssociate would first call back into the component
    // that is going away. The native buddy is taken off too, so no dead window handle is left
    // there.
    FAssociate = nullptr;
    if (HandleAllocated()) SendMessage(Handle(), UDM_SETBUDDY, 0, 0);
  }
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value) {
  // The side is a creation style, as are the options of the four setters below, so each recreates
  // a living window.
  if (FAlignButton == Value) return;
  FAlignButton = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TCustomUpDown::SetArrowKeys(bool Value) {
  if (FArrowKeys == Value) return;
  FArrowKeys = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TCustomUpDown::SetThousands(bool Value) {
  if (FThousands == Value) return;
  FThousands = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TCustomUpDown::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

bool TCustomUpDown::DoCanChange(int16_t NewVal, int16_t Delta) {
  bool allow = true;
  FOnChanging(this, allow);
  // Only the sign of the step counts: positive is up, negative is down, and 0 gives updNone. Both
  // events share one flag, so the second handler sees the first one's decision and can overturn
  // it.
  const TUpDownDirection dir = Delta == 0 ? updNone : Delta > 0 ? updUp : updDown;
  FOnChangingEx(this, allow, NewVal, dir);
  return allow;
}

void TCustomUpDown::Click(TUDBtnType Button) { FOnClick(this, Button); }

void TCustomUpDown::CNScroll(TMessage& Message) {
  Message.Result = 0;
  // The native control also sends a notice when scrolling ends. Only the one that carries a
  // position counts, so a step raises OnClick once.
  if (LOWORD(Message.WParam) != SB_THUMBPOSITION) return;
  const Integer pos = int16_t(HIWORD(Message.WParam));
  const Integer old = FPosition;
  FPosition = pos;
  // The direction follows from the old and new positions: from 5 to 6 is btNext, from 5 to 4 is
  // btPrev. FPosition is updated beforehand, so a handler reads the new value.
  Click(pos >= old ? btNext : btPrev);
}

void TCustomUpDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      Message.Result = 0;
      if (hdr && hdr->code == UDN_DELTAPOS) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        // The native control asks before it moves: iPos is the present position and iDelta the
        // step, so 5 and 1 offer 6 to the handler. Result 1 refuses the step.
        Message.Result = DoCanChange(int16_t(nm->iPos + nm->iDelta), int16_t(nm->iDelta)) ? 0 : 1;
      }
      return;
    }
    case CN_HSCROLL:
    case CN_VSCROLL: CNScroll(Message); return;
    default:
      if (PassMouseToNative(Message)) TWinControl::Dispatch(Message);
      return;
  }
}

namespace {
// Form resources create the controls by class name.
const bool ComCtrlsRegistered = (RegisterClass(TListView::StaticClass()), RegisterClass(TStatusBar::StaticClass()),
                                 RegisterClass(TTrackBar::StaticClass()), RegisterClass(TUpDown::StaticClass()), true);
}  // namespace
