// The button group base: items with single-item notifications, columns,
// the layout and states of the buttons, and the child button controls that
// follow the items.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/controls/cxGroupBox.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"

namespace cxGroupBoxButtonsUnit {

// The streaming filter for Enabled: it answers true for a disabled item alone, which matches the
// declared default of true, so an enabled item writes nothing.
bool ButtonItemEnabledStored(TObject* O) { return !static_cast<TcxButtonGroupItem*>(O)->Enabled(); }

constexpr TPropInfo ButtonGroupItemProps[] = {
    QV_PROP_BOOL(TcxButtonGroupItem, Enabled, true).WithStored(&ButtonItemEnabledStored),
};

// Division rounded up, for spreading A items over lines of B: 7 over 3 gives (7 + 2) / 3 = 3. A
// divisor of zero or less gives 0 instead of a division fault, and GetRowCount leans on that when
// the group is empty.
Integer CeilDiv(Integer A, Integer B) { return B <= 0 ? 0 : (A + B - 1) / B; }

}  // namespace cxGroupBoxButtonsUnit

using namespace cxGroupBoxButtonsUnit;

QV_CLASS_IMPL_PUBLISHED(TcxButtonGroupItem, TcxCaptionItem, ButtonGroupItemProps)
QV_CLASS_IMPL(TcxButtonGroupItems, TcxCaptionItems)
QV_CLASS_IMPL(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
QV_CLASS_IMPL(TcxGroupBoxButtonViewInfo, TcxEditButtonViewInfo)
QV_CLASS_IMPL(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
QV_CLASS_IMPL(TcxButtonGroupViewData, TcxGroupBoxViewData)
QV_CLASS_IMPL(TcxCustomButtonGroup, TcxCustomGroupBox)

// ---- items -----------------------------------------------------------------------------------------

TcxButtonGroupItem::TcxButtonGroupItem(TCollection* Collection) : TcxCaptionItem(nullptr) {
  // The base constructor was given no collection, so the item is not inserted until SetCollection
  // below. Without a collection the item stands alone and there is nobody to notify.
  if (!Collection) return;
  // The single-item notice comes inside the bracket: it adds the one button
  // at its place before the closing update would resynchronise the count.
  Collection->BeginUpdate();
  auto endUpdate = ScopeExit([&] { Collection->EndUpdate(); });
  // Insertion comes before the notice, because Index() has a meaning only once the item is in the
  // collection.
  SetCollection(Collection);
  DoChanged(Collection, copAdd, Index());
}

// Takes the item out of its collection and reports the deletion while the owner can still match it
// to one button. The order matters: read the index, open the bracket, detach, notify.
TcxButtonGroupItem::~TcxButtonGroupItem() {
  TCollection* collection = Collection();
  if (!collection) return;
  auto* items = dynamic_cast<TcxButtonGroupItems*>(collection);
  // When the whole collection is going away the index is of no use: InternalNotify returns early
  // in that state, so -1 stands in for it.
  const bool destroying = items && items->InternalState().Contains(cisDestroying);
  // The index has to be read before SetCollection(nullptr); after that the item has no place in
  // the list.
  const Integer index = destroying ? -1 : Index();
  // Noticed inside the bracket, the deletion frees the button at the item's
  // index; the closing update alone would free the last one.
  collection->BeginUpdate();
  auto endUpdate = ScopeExit([&] { collection->EndUpdate(); });
  // Detaching first makes the item count one less by the time the notice arrives, and
  // SynchronizeButtonCount checks for exactly that difference.
  SetCollection(nullptr);
  DoChanged(collection, copDelete, index);
}

// Passes the change on to the collection. A deletion hands over a null item, so that
// InternalNotify takes the index saved by the destructor and does not ask the detached item for
// one.
void TcxButtonGroupItem::DoChanged(TCollection* ACollection, TcxCollectionOperation AOperation, Integer AIndex) {
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(ACollection))
    items->InternalNotify(AOperation == copDelete ? nullptr : this, AIndex, AOperation);
}

void TcxButtonGroupItem::Assign(TPersistent* Source) {
  // A source that is not a button item skips the Enabled copy and goes to the base as it is.
  if (auto* src = dynamic_cast<TcxButtonGroupItem*>(Source)) SetEnabled(src->FEnabled);
  TcxCaptionItem::Assign(Source);
}

// An unchanged value returns without a notice. A real change travels through InternalNotify to the
// owner's Changed, and the group then sets the enabled state of its buttons again.
void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  DoChanged(Collection(), copChanged, Index());
}

TcxButtonGroupItems::~TcxButtonGroupItems() { FDestroying = true; }

// Null when the collection belongs to something other than edit properties; both callers check for
// that.
TcxCustomEditProperties* TcxButtonGroupItems::OwnerProperties() {
  return dynamic_cast<TcxCustomEditProperties*>(GetOwner());
}

// Publishes one item's change for the time of a single Changed call. The listeners read the index,
// operation and flag from this collection while that call runs, so the three must be set before
// it.
void TcxButtonGroupItems::InternalNotify(TcxButtonGroupItem* AItem, Integer AIndex, TcxCollectionOperation AOperation) {
  TcxCustomEditProperties* owner = OwnerProperties();
  // A notice that comes while the owner is locked is dropped, not queued. The buttons are then
  // brought in line by the item count alone when the next update reaches them.
  if (FDestroying || InternalState().Contains(cisDestroying) || !owner || owner->ChangedLocked()) return;
  FChangedItemIndex = AItem ? AItem->Index() : AIndex;
  FChangedItemOperation = AOperation;
  // The flag marks the recorded operation as current. SynchronizeButtonCount trusts the operation
  // and index only while it is up, and the scope guard lowers it even if a handler throws.
  FItemChanged = true;
  auto reset = ScopeExit([&] { FItemChanged = false; });
  owner->Changed();
}

// The collection's own change hook. A null Item stands for a change to the collection as a whole,
// and the owner is told in that case too.
void TcxButtonGroupItems::Update(TCollectionItem* Item) {
  if (FDestroying || InternalState().Contains(cisDestroying)) return;
  TcxCustomEditProperties* owner = OwnerProperties();
  // Index and operation are recorded here, but FItemChanged stays as it is, so this path alone
  // does not make the group add or free a single button.
  if (Item && owner && !owner->ChangedLocked()) {
    FChangedItemIndex = Item->Index();
    FChangedItemOperation = copChanged;
  }
  TcxCaptionItems::Update(Item);
  if (owner) owner->Changed();
}

// ---- properties -------------------------------------------------------------------------------------------

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {
  // Built directly and not through CreateItems, since a virtual call from a constructor does not
  // reach a descendant's override. InitItems can swap the collection afterwards.
  FItems = new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// Replaces the collection with the one CreateItems returns. The old collection is deleted together
// with its items, so this belongs before items are added, and pointers to the old collection must
// not be kept.
void TcxCustomButtonGroupProperties::InitItems() {
  TcxButtonGroupItems* items = CreateItems();
  // If CreateItems hands back the collection already in use, deleting it would leave FItems
  // dangling.
  if (items == FItems) return;
  delete FItems;
  FItems = items;
}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  // The bracket stays open while the items go, and FItems is cleared before it closes, so nothing
  // run at its end can reach the freed collection.
  BeginUpdate();
  delete FItems;
  FItems = nullptr;
  EndUpdate(false);
}

TcxButtonGroupItems* TcxCustomButtonGroupProperties::CreateItems() {
  return new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// Copies the settings and the items. A source of another class is left entirely to the base;
// otherwise the base part and the group's own part share one update bracket.
void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!src) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // The setters below report their changes one by one; the guard closes the bracket after the last
  // of them, and also when one throws.
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomGroupBoxProperties::Assign(Source);
  SetColumns(src->FColumns);
  // The items are copied into the existing collection; the pointer itself is not shared, so each
  // properties object keeps ownership of its own items.
  FItems->Assign(src->FItems);
  SetShowEndEllipsis(src->FShowEndEllipsis);
  SetWordWrap(src->FWordWrap);
}

TcxEditSpecialFeatures TcxCustomButtonGroupProperties::GetSpecialFeatures() {
  return TcxCustomGroupBoxProperties::GetSpecialFeatures() + esfMinSize;
}

TcxEditSupportedOperations TcxCustomButtonGroupProperties::GetSupportedOperations() {
  // The set is built from scratch and does not start from the base's answer, so an operation added
  // to the base has to be listed here as well to apply to button groups.
  TcxEditSupportedOperations result{esoAlwaysHotTrack, esoAutoHeight, esoEditing,     esoFiltering,
                                    esoShowingCaption, esoSorting,    esoTransparency};
  // Without items there is no button that could light up under the mouse.
  if (FItems->Count() > 0) result += esoHotTrack;
  return result;
}

TcxCustomEditProperties* TcxCustomButtonGroupProperties::CreatePreviewProperties() {
  // The cast relies on the base creating an instance of this class or a descendant.
  auto* result = static_cast<TcxCustomButtonGroupProperties*>(TcxCustomGroupBoxProperties::CreatePreviewProperties());
  for (const char16_t* caption : {u"A", u"B", u"C"})
    static_cast<TcxButtonGroupItem*>(result->Items()->Add())->SetCaption(caption);
  // Three items in three columns give one row, so the preview shows the samples side by side.
  result->SetColumns(3);
  return result;
}

// The columns really used, which can be fewer than asked for because buttons fill a column from
// top to bottom before the next one starts. With 5 items and 4 columns asked, 2 rows are needed,
// and 5 items in rows of 2 fill only 3 columns.
Integer TcxCustomButtonGroupProperties::GetColumnCount() {
  const Integer count = FItems->Count();
  if (count == 0) return 0;
  // More columns than items would leave empty ones, so the item count is the upper limit.
  const Integer c = std::min(FColumns, count);
  const Integer r = CeilDiv(count, c);
  return CeilDiv(count, r);
}

// Follows the trimmed column count and not FColumns: 5 items in 3 used columns give 2 rows. An
// empty group has 0 columns and 0 rows, so code that divides by either must rule out the empty
// group first.
Integer TcxCustomButtonGroupProperties::GetRowCount() { return CeilDiv(FItems->Count(), GetColumnCount()); }

void TcxCustomButtonGroupProperties::SetColumns(Integer Value) {
  // The lower limit of 1 keeps the divisor in GetColumnCount above zero. There is no upper limit
  // here, as GetColumnCount trims the value to the items present at the time.
  Value = std::max(Value, 1);
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::SetShowEndEllipsis(bool Value) {
  if (FShowEndEllipsis == Value) return;
  FShowEndEllipsis = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// ---- button view infos ---------------------------------------------------------------------------------------

void TcxGroupBoxButtonViewInfo::Assign(TPersistent* Source) {
  TcxEditButtonViewInfo::Assign(Source);
  // Caption and cell are copied only from a view info of the same kind; the base has already taken
  // what it knows.
  if (auto* src = dynamic_cast<TcxGroupBoxButtonViewInfo*>(Source)) {
    Caption = src->Caption;
    Column = src->Column;
    Row = src->Row;
  }
}

// Centres the glyph vertically in the button and sets it flush against one side. In a button 21
// high a glyph of 16 leaves 5, of which 2 go above and 3 below.
TRect TcxGroupBoxButtonViewInfo::GetGlyphRect(TcxCanvas*, const TSize& AGlyphSize, TLeftRight AAlignment, bool) {
  TRect r;
  r.Top = Bounds.Top + (Bounds.Height() - AGlyphSize.cy) / 2;
  r.Bottom = r.Top + AGlyphSize.cy;
  // The alignment names the side of the caption: with right justified text the glyph takes the
  // left edge, otherwise the right one.
  if (AAlignment == taRightJustify) {
    r.Left = Bounds.Left;
    r.Right = r.Left + AGlyphSize.cx;
  } else {
    r.Right = Bounds.Right;
    r.Left = r.Right - AGlyphSize.cx;
  }
  return r;
}

// Paints one button from back to front: background, glyph, caption. Another order would let the
// background cover what was drawn before it.
void TcxButtonGroupViewInfo::DrawButtonBuffered(TcxCanvas* ACanvas, Integer AButtonVisibleIndex) {
  auto* button = static_cast<TcxGroupBoxButtonViewInfo*>(ButtonsInfo[size_t(AButtonVisibleIndex)].get());
  // A view info without a group box behind it counts as ordinary drawing and gets its background.
  const bool paintCopy = GroupBox() && GroupBox()->IsPaintCopyDrawing();
  const TRect glyph = button->GetGlyphRect(ACanvas, GetGlyphSize(), Alignment, paintCopy);
  // The edit's own background of its kind: a cell's custom one or the parent shows through.
  if (!paintCopy) DrawEditBackground(ACanvas, button->Bounds, IsButtonGlyphTransparent(button), glyph);
  DrawButtonGlyph(ACanvas, button, glyph);
  DrawButtonCaption(ACanvas, button, glyph);
}

// ---- view data ------------------------------------------------------------------------------------------------

bool TcxButtonGroupViewData::IsButtonNativeStyle(TcxLookAndFeel* ALookAndFeel) {
  return cxContainer::ShouldUseThemes(ALookAndFeel->NativeStyle(), totButton);
}

Cardinal TcxButtonGroupViewData::GetCaptionTextFlags() {
  namespace g = cxGraphics;
  Cardinal flags = g::tfAlignLeft | g::tfAlignVCenter | g::tfShowPrefix;
  // Wrapping needs both the property and the auto height option. If either is missing the caption
  // stays on one line, and only there does the end ellipsis have an effect.
  if (GetEffectivePaintOptions().Contains(epoAutoHeight) && Properties()->WordWrap()) {
    flags |= g::tfWordBreak | g::tfDontClip;
  } else {
    flags |= g::tfSingleLine;
    if (Properties()->ShowEndEllipsis()) flags |= g::tfShowEndEllipsis;
  }
  return flags;
}

void TcxButtonGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                       TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, TcxMouseButton AButton,
                                       const TPoint& P) {
  // The base pass comes first; the text flags and caption extent are then stored once on the view
  // info, since they are shared by the buttons of the group.
  TcxGroupBoxViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  vi->DrawTextFlags = GetCaptionTextFlags();
  GetCaptionExtent(vi->CaptionExtent);
}

// Lays the buttons out in three passes that build on each other: the cells give column and row,
// the bounds are computed from those, and the states test the mouse point against the bounds.
void TcxButtonGroupViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                                      TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                                      TcxMouseButton AButton, const TPoint& P) {
  TcxGroupBoxViewData::CalculateButtonsViewInfo(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  AViewInfo->SetButtonCount(Properties()->Items()->Count());
  // An empty group has no rows or columns, and the passes below divide by both.
  if (AViewInfo->ButtonCount() == 0) return;
  CalculateButtonCells(AViewInfo);
  CalculateButtonBounds(ACanvas, AViewInfo);
  CalculateGroupButtonStates(AViewInfo, P, AButton, AShift, AIsMouseEvent);
}

// Gives each button its caption, style and cell. Column and row are set here because
// CalculateButtonBounds and the arrow keys in EditKeyDown read them back.
void TcxButtonGroupViewData::CalculateButtonCells(TcxCustomEditViewInfo* AViewInfo) {
  const Integer rows = Properties()->GetRowCount();
  const TcxEditButtonStyle style = cxGroupBox::GetGroupButtonStyle(this, AViewInfo);
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    auto* button = static_cast<TcxGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)].get());
    button->Caption = Properties()->Items()->Items(i)->Caption();
    // Items run down a column first: with 2 rows, item 3 lands in column 3 / 2 = 1 and row 3 % 2 =
    // 1.
    button->Column = i / rows;
    button->Row = i % rows;
    button->HasBackground = AViewInfo->HasBackground();
    button->Data.Style = style;
  }
}

void TcxButtonGroupViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  const Integer columns = Properties()->GetColumnCount(), rows = Properties()->GetRowCount();
  const TRect e = GetClientExtent(ACanvas, AViewInfo);
  TcxButtonGroupMetrics m;
  // No canvas is passed here, unlike in GetEditConstantPartSize, so a GetButtonMetrics
  // implementation has to cope with null.
  GetButtonMetrics(IsButtonNativeStyle(Style()->LookAndFeel()), nullptr, m);
  const TRect& b = AViewInfo->Bounds;
  // The gaps between columns come off before the division, and one column fewer than the total has
  // a gap. With a width of 200, margins of 4 and 4, no correction, 3 columns and a spacing of 2,
  // that is (200 - 8 - 4) / 3 = 62.
  const Integer columnWidth =
      (b.Width() + m.CellWidthCorrection - e.Left - e.Right - (columns - 1) * m.ColumnSpacing) / columns;
  const Integer free = b.Height() - e.Top - e.Bottom;
  const Integer rowHeight = free / rows;
  // The pixels the integer division leaves over. Half of them go above the first row to centre the
  // block: 101 free pixels in 3 rows give rows of 33, a remainder of 2 and a top offset of 1.
  const Integer remainder = free - rowHeight * rows;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    auto* button = static_cast<TcxGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)].get());
    TRect r;
    // ButtonLeftOffset moves the button without narrowing it, because the right edge is measured
    // from the shifted left one.
    r.Left = b.Left + e.Left + (columnWidth + m.ColumnSpacing) * button->Column + m.ButtonLeftOffset;
    r.Top = b.Top + e.Top + remainder / 2 + rowHeight * button->Row;
    r.Right = r.Left + columnWidth;
    r.Bottom = r.Top + rowHeight;
    button->Bounds = r;
    button->VisibleBounds = r;
  }
}

// Works out the state of each button from the mouse, the shift state and the state it had before,
// and records the hot and pressed indexes on the view info. The view info therefore has to survive
// between mouse events for a held press to be recognised.
void TcxButtonGroupViewData::CalculateGroupButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P,
                                                        TcxMouseButton AButton, TShiftState AShift,
                                                        bool AIsMouseEvent) {
  // The earlier pressed index counts only for a mouse event; a plain recalculation starts with
  // none. It is saved first because the next line clears the field.
  const Integer previousPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  AViewInfo->IsButtonReallyPressed = false;
  const bool native = IsButtonNativeStyle(Style()->LookAndFeel());
  const TcxEditButtonTransparency transparency = Style()->ButtonTransparency();
  const bool leftOnly = AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle);
  const bool noButton = !AShift.Contains(ssLeft) && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle);
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    auto* button = static_cast<TcxGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)].get());
    button->ButtonIndex = i;
    button->Data.NativeStyle = native;
    // With ebtInactive a button is transparent just as long as the edit is not selected.
    button->Data.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !Selected);
    button->Data.BackgroundColor = AViewInfo->BackgroundColor();
    // The old state must be read before the branches overwrite it, as both the captured and the
    // held press depend on it.
    const TcxEditButtonState old = button->Data.State;
    if (!Enabled) {
      button->Data.State = ebsDisabled;
    } else if (IsButtonDown(i) || (!IsDesigning && cxGeometry::IsPointInRect(button->Bounds, P.X, P.Y))) {
      const bool down = IsButtonDown(i);
      // The pointer has come back, with the left button still held, to the button that holds the
      // capture; its state fell to normal when the pointer left, and this lets it return to
      // pressed.
      const bool captured = AButton == cxmbNone && AShift.Contains(ssLeft) && old == ebsNormal && Edit() &&
                            Edit()->CaptureButtonVisibleIndex() == i;
      const bool leftPress = AButton == cxmbLeft && leftOnly;
      // Keeps a press alive through mouse moves. A left press on button 2 sets it to pressed
      // through leftPress; the next move has no button of its own, but the old state and ssLeft
      // still give pressed.
      const bool heldPress = old == ebsPressed && AShift.Contains(ssLeft);
      if (down || leftPress || heldPress || captured) AViewInfo->IsButtonReallyPressed = true;
      // Under the pointer with no mouse button held the button is merely hot. A button that is
      // down skips this branch and shows as pressed.
      if (!down && noButton && !captured) {
        button->Data.State = ebsSelected;
        AViewInfo->SelectedButton = i;
      } else if (down || (captured && CanHotTrackButton(i)) ||
                 (leftOnly && ((leftPress && CanHotTrackButton(i)) || previousPressed == i)) || heldPress) {
        button->Data.State = ebsPressed;
        AViewInfo->PressedButton = i;
      } else {
        // The pointer is over the button, but the mouse buttons held do not make a press, for
        // example the right one.
        button->Data.State = ebsNormal;
      }
    } else {
      button->Data.State = ebsNormal;
    }
    // Comes last because it works from the state just chosen.
    CalculateButtonNativeState(AViewInfo, button);
  }
}

// Measures the group in one of two ways. A negative width asks for the natural size; a given width
// is kept, and the height needed for the captions at that width is computed.
TSize TcxButtonGroupViewData::GetEditConstantPartSize(TcxCanvas* ACanvas,
                                                      const TcxEditSizeProperties& AEditSizeProperties,
                                                      TSize& MinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  MinContentSize = TSize{0, 0};
  // The font has to be on the canvas before the first measurement, or the text sizes would belong
  // to whatever was selected earlier.
  ACanvas->SetFont(Style()->GetVisibleFont());
  const TSize correction = GetEditContentSizeCorrection();
  TcxButtonGroupMetrics m;
  GetButtonMetrics(IsButtonNativeStyle(Style()->LookAndFeel()), ACanvas, m);
  const Integer lineHeight = ACanvas->TextHeight(u"Zg") + correction.cy;
  TcxCustomButtonGroupProperties* properties = Properties();
  const Integer count = properties->Items()->Count();
  const Integer columns = properties->GetColumnCount(), rows = properties->GetRowCount();
  if (AEditSizeProperties.Width < 0) {
    if (count == 0) return TSize{0, lineHeight};
    Integer w = 0;
    for (Integer i = 0; i < count; ++i) w = std::max(w, ACanvas->TextWidth(properties->Items()->Items(i)->Caption()));
    // The widest caption sets the width of each column. With a caption of 50, an offset of 5, a
    // glyph of 13, 2 columns, a spacing of 4 and a margin of 6 the width is 68 * 2 + 4 + 6 = 146.
    return TSize{(w + m.CaptionOffset + m.GlyphWidth) * columns + (columns - 1) * m.ColumnSpacing + m.HorizontalMargin,
                 rows * std::max(m.GlyphHeight, lineHeight)};
  }
  TSize result{AEditSizeProperties.Width, lineHeight};
  if (count == 0) return result;
  // The room left for text in one column after the glyph and its gap. It is held at 1 or more, so
  // a very narrow group still gives the text measurement a usable rectangle.
  const Integer textWidth =
      std::max(1, (AEditSizeProperties.Width + m.WidthCorrection - EditContentParams.Offsets.Left -
                   EditContentParams.Offsets.Right - (columns - 1) * m.ColumnSpacing) /
                          columns -
                      m.GlyphWidth - m.GlyphToTextOffset);
  // Set before GetCaptionTextFlags is called below, which asks for this option before it chooses
  // word breaks. The option stays on the view data after the call.
  PaintOptions += epoAutoHeight;
  Integer rowHeight = lineHeight;
  if (properties->WordWrap()) {
    namespace g = cxGraphics;
    // Vertical centring is exchanged for top alignment, as the rectangle starts one pixel high and
    // is meant to grow downwards to the height of the text.
    const Cardinal flags = (GetCaptionTextFlags() & ~Cardinal(g::tfAlignVCenter)) | g::tfAlignTop;
    for (Integer i = 0; i < count; ++i) {
      const String& caption = properties->Items()->Items(i)->Caption();
      if (caption.empty()) continue;
      TRect r{0, 0, textWidth, 1};
      ACanvas->TextExtent(caption, r, flags);
      rowHeight = std::max(rowHeight, r.Height() + correction.cy);
    }
  }
  // Rows share one height, so the tallest caption decides: three rows with captions of 13, 26 and
  // 13 need 3 * 26 = 78.
  result.cy = rows * rowHeight;
  if (!IsInplace()) {
    std::unique_ptr<TcxCustomEditViewInfo> own;
    // The client extent needs a view info. When the caller has none, a temporary one is created
    // and freed at the end of this block.
    if (!AViewInfo) {
      own.reset(static_cast<TcxCustomEditViewInfo*>(Properties()->GetViewInfoClass()()));
      AViewInfo = own.get();
    }
    const TRect e = GetClientExtent(ACanvas, AViewInfo);
    result.cy += e.Top + e.Bottom;
  }
  return result;
}

namespace cxGroupBox {

// Chooses the button style. A cell follows the kind of its look and feel; a standalone group looks
// first at the border style set on its style and then at the border its view info ended up with.
TcxEditButtonStyle GetGroupButtonStyle(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  if (AViewData->IsInplace()) {
    switch (AViewData->Style()->LookAndFeel()->Kind()) {
      case lfFlat: return btsFlat;
      case lfUltraFlat: return btsUltraFlat;
      case lfOffice11: return btsOffice11;
      default: return bts3D;
    }
  }
  const auto border = static_cast<TcxEditBorderStyle>(AViewData->Style()->BorderStyle());
  if (border == ebsUltraFlat) return btsUltraFlat;
  if (border == ebsOffice11) return btsOffice11;
  switch (AViewInfo->EditBorderStyle) {
    case ebsSingle:
    case ebsThick:
    case ebsFlat: return btsFlat;
    default: return bts3D;
  }
}

}  // namespace cxGroupBox

// ---- the button group ------------------------------------------------------------------------------------

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomGroupBox(AOwner, AIsInplace, AClassRefs) {
  SetAutoSize(false);
  SetTabStop(true);
}

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  // Announced before the first button goes. The loop below has no removal of its own: a button's
  // destructor has to take the button out of FButtons, or the loop would free the same one again.
  Destroying();
  while (!FButtons.empty()) delete FButtons.back();
}

void TcxCustomButtonGroup::InitButtonInstance(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  // The buttons are the group's surface: what the mouse and a drag do on one
  // is the group's, at the group's client point. The keys come through the
  // buttons' own handlers, and a wheel turn the buttons leave reaches the
  // group as their parent.
  AButton->SetOnMouseDown(
      TMouseEvent([this, AButton](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        // Here the point stays in the button's coordinates and the button is passed along, while
        // the handlers below shift the point themselves.
        TcxContainerAccess::InnerControlMouseDown(this, AButton, Button, Shift, X, Y);
      }));
  AButton->SetOnMouseMove(TMouseMoveEvent([this, AButton](TObject*, TShiftState Shift, Integer X, Integer Y) {
    // From the button's client point to the group's: a move at (3, 5) on a button placed at (10,
    // 40) becomes (13, 45).
    TcxContainerAccess::MouseMove(this, Shift, X + AButton->Left(), Y + AButton->Top());
  }));
  AButton->SetOnMouseUp(
      TMouseEvent([this, AButton](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        TcxContainerAccess::MouseUp(this, Button, Shift, X + AButton->Left(), Y + AButton->Top());
      }));
  AButton->SetOnDragOver(
      TDragOverEvent([this, AButton](TObject*, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
        TcxContainerAccess::DragOver(this, Source, X + AButton->Left(), Y + AButton->Top(), State, Accept);
      }));
  AButton->SetOnDragDrop(TDragDropEvent([this, AButton](TObject*, TObject* Source, Integer X, Integer Y) {
    TcxContainerAccess::DragDrop(this, Source, X + AButton->Left(), Y + AButton->Top());
  }));
}

// Brings the number of child controls to ACount. A single add or delete reported by the items
// touches one button and leaves the others alone; whatever else happened is settled by count at
// the end of the list.
void TcxCustomButtonGroup::SynchronizeButtonCount(Integer ACount) {
  TcxButtonGroupItems* items = ActiveProperties()->Items();
  // The recorded operation is believed only when the counts differ by exactly one; otherwise
  // several changes have come together and the general path is needed.
  if (items->ItemChanged() && items->ChangedItemOperation() == copAdd && ButtonCount() + 1 == ACount) {
    InitButtonInstance(CreateButtonInstance());
    return;
  }
  if (items->ItemChanged() && items->ChangedItemOperation() == copDelete && ButtonCount() - 1 == ACount &&
      items->ChangedItemIndex() >= 0 && items->ChangedItemIndex() < ButtonCount()) {
    // Frees the control that belonged to the deleted item, so the remaining buttons keep their
    // match with the items by index.
    delete FButtons[size_t(items->ChangedItemIndex())];
    return;
  }
  if (ButtonCount() == ACount) return;
  // Holds back the alignment of the children while several are created or freed; the guard lifts
  // the lock on the way out.
  LockAlignControls(true);
  auto unlock = ScopeExit([&] { LockAlignControls(false); });
  while (ButtonCount() > ACount) delete FButtons.back();
  while (ButtonCount() < ACount) InitButtonInstance(CreateButtonInstance());
}

void TcxCustomButtonGroup::UpdateButtonsColor() {
  for (TWinControl* button : FButtons) button->SetColor(GetBackgroundColor());
}

// The one place that makes the controls agree with the items. The count comes first, since the
// loop below uses a button's index to fetch its item.
void TcxCustomButtonGroup::UpdateButtons() {
  SynchronizeButtonCount(ActiveProperties()->Items()->Count());
  ShortRefreshContainer(false);
  // A button is enabled only if both the group and its own item are.
  for (Integer i = 0; i < ButtonCount(); ++i)
    FButtons[size_t(i)]->SetEnabled(Enabled() && ActiveProperties()->Items()->Items(i)->Enabled());
  UpdateButtonsColor();
  for (TWinControl* button : FButtons) button->SetCursor(Cursor());
}

void TcxCustomButtonGroup::ArrangeButtons() {
  TcxButtonGroupViewInfo* vi = ViewInfo();
  // Both limits are needed because the view info may have been calculated for a different number
  // of buttons than there are controls at the moment.
  for (Integer i = 0; i < ButtonCount() && i < vi->ButtonCount(); ++i) {
    const TRect& r = vi->ButtonsInfo[size_t(i)]->Bounds;
    FButtons[size_t(i)]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

bool TcxCustomButtonGroup::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                            bool AIsMouseEvent) {
  const bool result = TcxCustomGroupBox::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // The base call has just recalculated the view info, so the controls can now take their bounds
  // from it.
  ArrangeButtons();
  return result;
}

bool TcxCustomButtonGroup::IsButtonNativeStyle() {
  return TcxButtonGroupViewData::IsButtonNativeStyle(Style()->LookAndFeel());
}

bool TcxCustomButtonGroup::ContainsButtonControl(HDC ADC) {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (GetButtonDC(i) == ADC) return true;
  return false;
}

// Focus on a child button counts as focus of the group. While the buttons are being created the
// children are not asked.
bool TcxCustomButtonGroup::Focused() {
  if (TcxCustomGroupBox::Focused()) return true;
  if (FCreatingButtons) return false;
  for (TWinControl* button : FButtons)
    if (button->Focused()) return true;
  return false;
}

Integer TcxCustomButtonGroup::FocusedButtonIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (FButtons[size_t(i)]->Focused()) return i;
  return -1;
}

void TcxCustomButtonGroup::HandlePropertiesChanged(TObject* Sender) {
  // During loading the items may be incomplete, so the buttons wait for Loaded, which updates
  // them.
  if (!ComponentState().Contains(csReading)) UpdateButtons();
  TcxCustomGroupBox::HandlePropertiesChanged(Sender);
}

void TcxCustomButtonGroup::ContainerStyleChanged(TObject* Sender) {
  TcxCustomGroupBox::ContainerStyleChanged(Sender);
  // Style changes also arrive during construction, when the properties may not be there yet.
  if (!FIsCreating && ActiveProperties()) UpdateButtons();
}

void TcxCustomButtonGroup::Loaded() {
  TcxCustomGroupBox::Loaded();
  // The buttons must exist before the display value is synchronised with them; CreateWnd keeps the
  // same order.
  UpdateButtons();
  SynchronizeDisplayValue();
}

void TcxCustomButtonGroup::CreateWnd() {
  TcxCustomGroupBox::CreateWnd();
  UpdateButtons();
  SynchronizeDisplayValue();
}

void TcxCustomButtonGroup::CursorChanged() {
  TcxCustomGroupBox::CursorChanged();
  UpdateButtons();
}

void TcxCustomButtonGroup::EnabledChanged() {
  TcxCustomGroupBox::EnabledChanged();
  UpdateButtons();
}

void TcxCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxCustomGroupBox::GetTabOrderList(List);
  // For a visible in-place group its parent is taken out of the tab order. If the parent is not in
  // the list, nothing is erased.
  if (IsInplace() && Visible()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

// Activates the group and then replays the click on the button under the pointer, so the click
// that opened the editor also acts on that button.
void TcxCustomButtonGroup::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  // The point arrives in the parent's client coordinates and goes through the screen to the
  // group's own. Without a parent it is taken as a screen point.
  const TPoint p = ScreenToClient(Parent() ? Parent()->ClientToScreen(TPoint{X, Y}) : TPoint{X, Y});
  for (TWinControl* button : FButtons) {
    if (!cxGeometry::IsPointInRect(button->BoundsRect(), p.X, p.Y)) continue;
    // The messages aim at the middle of the button, so they land inside it however close to the
    // edge the click was.
    const LPARAM at = MAKELPARAM(button->Width() / 2, button->Height() / 2);
    // The move goes ahead of the press or release, as it would with a real mouse.
    SendMessage(button->Handle(), WM_MOUSEMOVE, 0, at);
    if (AShift.Contains(ssLeft))
      SendMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    else
      SendMessage(button->Handle(), WM_LBUTTONUP, 0, at);
    return;
  }
}

// Moves the focus between buttons with the arrow keys. Since items run down the columns, up and
// down change the index by 1, left and right by the number of rows.
void TcxCustomButtonGroup::EditKeyDown(WORD& Key, TShiftState Shift) {
  const Integer f = FocusedButtonIndex();
  if (f >= 0 && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)) {
    const Integer rows = ActiveProperties()->GetRowCount();
    const Integer count = ButtonCount();
    auto* focused = static_cast<TcxGroupBoxButtonViewInfo*>(ViewInfo()->ButtonsInfo[size_t(f)].get());
    const Integer c = focused->Column, r = focused->Row;
    const bool lastColumn = f / rows == (count - 1) / rows;
    // The number of buttons in the focused column; the last column may be short. With 5 items in 2
    // rows, focus on item 4 gives 5 + 0 - 4 = 1, so down has nowhere to go.
    const Integer n = lastColumn ? count + r - f : rows;
    Integer target = -1;
    switch (Key) {
      case VK_LEFT:
        if (c > 0) target = f - rows;
        break;
      case VK_UP:
        if (r > 0) target = f - 1;
        break;
      case VK_RIGHT:
        // The next column may have no button in this row: from item 3 of 5 with 2 rows the target
        // would be 5, which is past the end.
        if (f + rows < count) target = f + rows;
        break;
      case VK_DOWN:
        if (r < n - 1) target = f + 1;
        break;
      default: break;
    }
    // With no target, or a disabled one, the key is not used up and goes on to the base handler.
    if (target >= 0 && target < count && FButtons[size_t(target)]->Enabled()) {
      FButtons[size_t(target)]->SetFocus();
      // A zero key tells the callers that it has been handled.
      Key = 0;
      return;
    }
  }
  TcxCustomGroupBox::EditKeyDown(Key, Shift);
}
