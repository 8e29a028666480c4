/*
 * Holds the committed text and settings of the edit and combo items, while the control of each
 * link holds what the user is editing at the moment. Committed text goes through ChangeText, which
 * stores it, repaints the controls and raises OnChange; the "Cur" accessors ask the control of the
 * current or focused link first and fall back to the item. A drop-down runs in a fixed order:
 * event, window, sizing, placing, showing, and later hiding. The list combo plugs its own list box
 * into that order, lends it the bar as parent while it is open, and keeps a local index in step
 * with typed text. Property tables and class registration close the code.
 */
#include "ui/bars/zqBarWindowItems.h"

#include <algorithm>

#include "core/Classes.h"
#include "framework/Graphics.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarDropDownListBox.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/foundation/cxGraphics.h"

// ---- TzqBarWindowItem ----

TzqBarItemLink* TzqBarWindowItem::FocusedItemLink() {
  // The cast drops links without a control as well as those whose control hosts no window, such as
  // the button shown on a vertical bar. Null means that no control of this item has the focus.
  for (Integer i = 0; i < LinkCount(); ++i) {
    TzqBarItemLink* link = GetLinks(i);
    auto* control = dynamic_cast<TzqBarWinControl*>(link->Control());
    if (control && control->Focused()) return link;
  }
  return nullptr;
}

void TzqBarWindowItem::DoChange() {
  // Values set while a form is being read are not reported as changes.
  if (ComponentState().Contains(csLoading)) return;
  CallNotifyEvent(this, FOnChange);
}

void TzqBarWindowItem::DoCurChange() { CallNotifyEvent(this, FOnCurChange); }
void TzqBarWindowItem::DoEnter() { CallNotifyEvent(this, FOnEnter); }
void TzqBarWindowItem::DoExit() { CallNotifyEvent(this, FOnExit); }

void TzqBarWindowItem::DoKeyDown(Word& AKey, TShiftState AShift) {
  if (FOnKeyDown) FOnKeyDown(this, AKey, AShift);
}

void TzqBarWindowItem::DoKeyPress(Char& AKey) {
  if (FOnKeyPress) FOnKeyPress(this, AKey);
}

void TzqBarWindowItem::DoKeyUp(Word& AKey, TShiftState AShift) {
  if (FOnKeyUp) FOnKeyUp(this, AKey, AShift);
}

void TzqBarWindowItem::ChangeText(const String& Value, bool AForce) {
  // AForce lets an equal text through, which SetItemIndex needs when two entries read the same.
  if (FText == Value && !AForce) return;
  FText = Value;
  // An OnChange handler may destroy this item. The link's Ref tells whether it is still there, so
  // no member may be touched after DoChange without that test. The text is stored before the
  // event, so a handler reads the new value.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  RepaintControls();
  DoChange();
  // The second repaint shows whatever the handler changed on the item.
  if (alive->Ref) RepaintControls();
}

void TzqBarWindowItem::SetText(const String& Value) { ChangeText(Value, false); }

void TzqBarWindowItem::SetFocus(bool ACheckBarVisible) {
  // The first link that has a windowed control on a suitable bar wins, and the search ends there.
  // With ACheckBarVisible the bar must also have a window that is visible; the handle is tested
  // first so that asking does not create one.
  for (Integer i = 0; i < LinkCount(); ++i) {
    TzqBarItemLink* link = GetLinks(i);
    auto* control = dynamic_cast<TzqBarWinControl*>(link->Control());
    if (!control) continue;
    auto* bar = dynamic_cast<TCustomzqBarControl*>(link->BarControl());
    if (!bar || (ACheckBarVisible && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle())))) continue;
    bar->BarGetFocus(control);
    // Taking the focus can run code that frees the bar or rebuilds its controls. The bar is
    // therefore checked before it is used, and the control is only compared by the bar before it
    // is activated.
    if (zqBar::IsLiveBarControl(bar) && bar->ContainsItemControl(control)) control->Activate(false);
    return;
  }
}

TClass TzqBarWindowItem::GetControlClass(bool AVertical) {
  // On a vertical bar the item shows as a button that runs OnClick.
  if (AVertical) return TzqBarButtonControl::StaticClass();
  return TzqBarItem::GetControlClass(AVertical);
}

// ---- TzqCustomBarEdit ----

TzqCustomBarEdit::TzqCustomBarEdit(TComponent* AOwner) : TzqBarWindowItem(AOwner) {
  // Written to the field directly, so that construction does not pass through SetWidth and
  // WidthChanged.
  FWidth = 100;
  // The base made its slots before this class could say it keeps two (the second is StyleEdit).
  FStylesData = std::make_unique<TzqBarItemStylesData>(this, GetStyleCount());
  // A handler set on the replaced styles object goes away with it, so StylesChanged is connected
  // to the new one.
  FStylesData->OnChange = [this](TzqBarItemStyleChangeKind k) { StylesChanged(k); };
}

bool TzqCustomBarEdit::AcceptsAccelerator(TzqBarItemLink* ALink) {
  if (!TzqBarWindowItem::AcceptsAccelerator(ALink)) return false;
  auto* bar = ALink ? dynamic_cast<TCustomzqBarControl*>(ALink->BarControl()) : nullptr;
  // With a bar at hand its kind decides; otherwise the link is asked. With no link at all the item
  // does not count as being on a toolbar.
  bool onToolbar = bar ? bar->Kind() != bkSubMenu : (ALink && ALink->IsOnToolbar());
  // On a toolbar an edit without a caption has no visible accelerator letter, so it takes none. In
  // a submenu the same item still accepts one.
  return !(onToolbar && !ShowCaption());
}

void TzqCustomBarEdit::SetWidth(Integer Value) {
  // Zero and negative widths are ignored and the earlier width stays.
  if (Value <= 0) return;
  TzqBarWindowItem::SetWidth(Value);
}

void TzqCustomBarEdit::WidthChanged() {
  // No layout is done during loading, when further properties may still be on their way.
  if (ComponentState().Contains(csLoading)) return;
  TzqBarWindowItem::WidthChanged();
  UpdateBars();
}

void TzqCustomBarEdit::ReadState(TReader* Reader) {
  // A new edit carries no glyph of its own; the form's glyph, if any, replaces it.
  if (!FGlyphLoaded) {
    // The flag limits the clearing to the first read, so a later ReadState keeps a glyph that is
    // already there. The clearing must come before the base call, which reads the stored
    // properties; after it, the form's own glyph would be lost.
    FGlyphLoaded = true;
    SetGlyph(nullptr);
  }
  TzqBarWindowItem::ReadState(Reader);
}

// ---- TzqBarEdit ----

namespace {

// Runs AProc for each link whose control hosts a window. A control may still have no window
// handle, so the callers test Handle() themselves.
template <class F>
void ForEachWinControl(TzqBarItem* AItem, F AProc) {
  for (Integer i = 0; i < AItem->LinkCount(); ++i)
    if (auto* control = dynamic_cast<TzqBarWinControl*>(AItem->GetLinks(i)->Control())) AProc(control);
}

}  // namespace

void TzqBarEdit::SetMaxLength(Integer Value) {
  // A negative length becomes 0, which an edit window takes as its own largest limit rather than
  // as "no characters". So -5 and 0 both lift the limit.
  Value = std::max(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  ForEachWinControl(this, [&](TzqBarWinControl* c) {
    // Only windows that exist now are told; FMaxLength keeps the value for the item.
    if (HWND wnd = c->Handle()) SendMessage(wnd, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  });
}

void TzqBarEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  ForEachWinControl(this, [&](TzqBarWinControl* c) {
    // Only the focused window is switched at once; for the others just the field changes here.
    if (HWND wnd = c->Handle(); wnd && c->Focused()) SendMessage(wnd, EM_SETREADONLY, WPARAM(FReadOnly), 0);
  });
}

// Slot 1 is the second of the two slots made in the TzqCustomBarEdit constructor; the index is
// valid only because that class enlarged the set.
TcxStyle* TzqBarEdit::StyleEdit() const { return StylesData()->GetStyle(1); }
void TzqBarEdit::SetStyleEdit(TcxStyle* Value) { StylesData()->SetStyle(1, Value); }

String TzqBarEdit::CurText() {
  // While a link is current its control's text is returned, which may differ from the committed
  // Text() during editing.
  TzqBarItemLink* link = CurItemLink();
  if (auto* control = link ? dynamic_cast<TzqBarWinControl*>(link->Control()) : nullptr) return control->Text();
  return Text();
}

void TzqBarEdit::SetCurText(const String& Value) {
  TzqBarItemLink* link = CurItemLink();
  // With a windowed control the text goes to that control and not to the item, so FText is not
  // changed by this call itself. Without one the item's SetText commits it directly.
  if (auto* control = link ? dynamic_cast<TzqBarWinControl*>(link->Control()) : nullptr)
    control->SetText(Value);
  else
    SetText(Value);
}

void TzqBarEdit::DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                                      TzqBarItemLink* ALink) {
  if (TzqBarPainter* painter = AControl->GetPainter()) painter->EditDrawInterior(AControl, this, ACanvas, ARect, ALink);
}

// ---- TCustomzqBarCombo ----

void TCustomzqBarCombo::SetShowEditor(bool Value) {
  // The field holds the opposite of the property: ShowEditor true is FEmptyWindow false. Setting
  // true while the field is false therefore returns here, without a refresh.
  if (FEmptyWindow == !Value) return;
  FEmptyWindow = !Value;
  RefreshControls();
}

bool TCustomzqBarCombo::DroppedDown() {
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? dynamic_cast<TCustomzqBarComboControl*>(link->Control()) : nullptr;
  return control && control->DroppedDown();
}

void TCustomzqBarCombo::SetDroppedDown(bool Value) {
  TzqBarItemLink* link = CurItemLink();
  if (auto* control = link ? dynamic_cast<TCustomzqBarComboControl*>(link->Control()) : nullptr)
    control->SetDroppedDown(Value);
}

void TCustomzqBarCombo::HandleDropDown(Integer X, Integer Y) {
  // The OnDropDown handler may destroy the combo, so the link is checked before anything else is
  // done. The event comes first so that a handler can still fill the entries before the window is
  // fetched and sized.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  CallNotifyEvent(this, FOnDropDown);
  if (!alive->Ref) return;
  HWND wnd = GetDropDownWindow();
  if (!wnd) return;
  // Preparing must come before placing, because AdjustDropDownPosition measures the window as it
  // stands. X and Y are corrected by reference, and SWP_NOSIZE then keeps the prepared size.
  // SWP_NOACTIVATE leaves the activation where it is, so typing can go on in the edit.
  PrepareDropDownWindow();
  AdjustDropDownPosition(X, Y);
  SetWindowPos(wnd, HWND_TOP, X, Y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  AfterDropDown();
}

void TCustomzqBarCombo::HandleCloseUp() {
  // The window is hidden, not destroyed, and that happens before the event, so a handler finds it
  // already closed.
  if (HWND wnd = GetDropDownWindow()) ShowWindow(wnd, SW_HIDE);
  CallNotifyEvent(this, FOnCloseUp);
}

void TCustomzqBarCombo::AdjustDropDownPosition(Integer& X, Integer& Y) {
  HWND wnd = GetDropDownWindow();
  RECT wr{};
  if (wnd) GetWindowRect(wnd, &wr);
  // Without a window the rectangle stays empty and w and h are 0; without a link the item size is
  // 0 as well.
  const Integer w = wr.Right - wr.Left, h = wr.Bottom - wr.Top;
  TzqBarItemLink* link = CurItemLink();
  TRect item = link ? link->ItemRect() : TRect{};
  const Integer iw = item.Width(), ih = item.Height();
  TRect area = zqBar::DesktopWorkAreaAt(TPoint{X, Y});
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  // On a submenu or a vertical bar the window opens at the item's side, elsewhere below it.
  bool beside = bar && (bar->Kind() == bkSubMenu || bar->IsVertical());
  if (beside) {
    // Flips to the other side only when the window does not fit and there is more room there. With
    // X 1800, w 200, iw 150 and an area from 0 to 1920, 2000 passes the edge and 120 is less than
    // 1650, so X becomes 1800 - 150 - 200 = 1450.
    if (X + w > area.Right && area.Right - X < X - iw - area.Left) X = X - iw - w;
    Y = std::min(Y, area.Bottom - h);
  } else {
    X = std::min(X, area.Right - w);
    // The same test vertically. With Y 1000, h 200, ih 22 and an area from 0 to 1040, 40 below is
    // less than 978 above, so Y becomes 1000 - 22 - 200 = 778 and the window ends at the item's
    // upper edge.
    if (Y + h > area.Bottom && area.Bottom - Y < Y - ih - area.Top) Y = Y - ih - h;
  }
  // Comes last so that a window larger than the work area still shows its left and top edges.
  X = std::max(X, area.Left);
  Y = std::max(Y, area.Top);
}

bool TCustomzqBarCombo::IsKeyForDropDownWindow(Word AKey, TShiftState AShift) {
  // Tab, Enter and Escape stay with the control by default, as they end the editing or the
  // drop-down. The handler gets this default and can overrule it either way.
  bool result = AKey != VK_TAB && AKey != VK_RETURN && AKey != VK_ESCAPE;
  if (FOnCheckKeyForDropDownWindow) FOnCheckKeyForDropDownWindow(this, AKey, result, AShift);
  return result;
}

HWND TCustomzqBarCombo::GetDropDownWindow() {
  // Stays null without a handler, and HandleDropDown then shows nothing.
  HWND wnd = nullptr;
  if (FOnGetDropDownWindow) FOnGetDropDownWindow(this, wnd);
  return wnd;
}

// ---- TzqBarCustomCombo ----

TzqBarCustomCombo::TzqBarCustomCombo(TComponent* AOwner)
    : TCustomzqBarCombo(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->SetOnChange(TNotifyEvent(this, &TzqBarCustomCombo::ItemsChanged));
  // The list box has no owner component; the unique_ptr alone owns it. Its draw and measure events
  // come back to this combo, which therefore has to outlive it.
  FListBox = std::make_unique<TzqBarDropDownListBox>(nullptr);
  FListBox->SetCombo(this);
  FListBox->SetOnDrawItem(TDrawItemEvent(this, &TzqBarCustomCombo::DrawListItemHandler));
  FListBox->SetOnMeasureItem(TzqBarListMeasureItemEvent(this, &TzqBarCustomCombo::MeasureListItemHandler));
}

TzqBarCustomCombo::~TzqBarCustomCombo() {
  // The list box goes first because it points back to this combo. The change handler is then
  // removed, so that tearing down the entries cannot call ItemsChanged on a half-destroyed object.
  FListBox.reset();
  FItems->SetOnChange(TNotifyEvent());
}

// The entries are copied, so the caller keeps its own list.
void TzqBarCustomCombo::SetItems(TStringList* Value) { FItems->Assign(Value); }

void TzqBarCustomCombo::SetItemIndex(Integer Value) {
  // An index outside the list means no choice: with three entries, 5 becomes -1, and the text
  // becomes empty.
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  // Set before ChangeText, so an OnChange handler sees the index and the text agree.
  FItemIndex = Value;
  String text = Value >= 0 ? FItems->Strings(Value) : String();
  // The same text is still a new choice: it is reported all the same.
  ChangeText(text, true);
}

void TzqBarCustomCombo::SetText(const String& Value) {
  // An index whose entry already has this text is kept, which matters with duplicates: for a, b, a
  // and index 2, setting "a" leaves 2, where IndexOf alone could go to 0. Text that is in no entry
  // gives -1. The index is set before the base call raises OnChange.
  if (FItemIndex == -1 || FItems->Strings(FItemIndex) != Value) FItemIndex = FItems->IndexOf(Value);
  TCustomzqBarCombo::SetText(Value);
}

void TzqBarCustomCombo::ItemsChanged(TObject*) {
  // With no entry chosen the text is free text and is left alone, even if a new entry happens to
  // match it.
  if (FItemIndex < 0) return;
  if (FItemIndex < FItems->Count() && FItems->Strings(FItemIndex) == Text()) return;
  // The choice follows its text. If "b" was at 1 and an entry is inserted before it, the search
  // finds 2. If the entry is gone, -1 clears the text. Both cases go through SetItemIndex and so
  // raise OnChange.
  Integer found = -1;
  for (Integer i = 0; i < FItems->Count() && found < 0; ++i)
    if (FItems->Strings(i) == Text()) found = i;
  SetItemIndex(found);
}

void TzqBarCustomCombo::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves the entries, so the index is looked up anew from the text, which itself stays
  // the same.
  FItemIndex = FItems->IndexOf(Text());
  RepaintControls();
}

Integer TzqBarCustomCombo::CurItemIndex() {
  // While a combo control has the focus its local index counts, since browsing there does not
  // commit to FItemIndex.
  TzqBarItemLink* link = FocusedItemLink();
  if (auto* control = link ? dynamic_cast<TzqBarComboControl*>(link->Control()) : nullptr)
    return control->LocalItemIndex();
  return FItemIndex;
}

void TzqBarCustomCombo::SetCurItemIndex(Integer Value) {
  TzqBarItemLink* link = FocusedItemLink();
  if (auto* control = link ? dynamic_cast<TzqBarComboControl*>(link->Control()) : nullptr)
    control->SetLocalItemIndex(Value);
  else
    SetItemIndex(Value);
}

Integer TzqBarCustomCombo::GetItemsHeight(Integer AIndex) {
  Integer height = 0;
  MeasureListItemHeight(AIndex, height);
  return height;
}

Integer TzqBarCustomCombo::FindByPrefix(const String& AText) const {
  if (AText.empty()) return -1;
  // Both sides are put in upper case, so the comparison ignores case.
  const String wanted = AnsiUpperCase(AText);
  Integer best = -1;
  size_t bestLength = 0;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    const String entry = AnsiUpperCase(FItems->Strings(i));
    size_t n = 0;
    while (n < entry.size() && n < wanted.size() && entry[n] == wanted[n]) ++n;
    // The first entry that begins with the whole text wins at once; failing that, the longest
    // common start does, and a tie keeps the earlier entry. For Red, Green, Grey: "gre" gives 1,
    // "grx" also gives 1 with two letters in common, and "x" gives -1.
    if (n == wanted.size()) return i;
    if (n > bestLength) {
      best = i;
      bestLength = n;
    }
  }
  return best;
}

void TzqBarCustomCombo::SyncListWithText() {
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? dynamic_cast<TzqBarComboControl*>(link->Control()) : nullptr;
  if (!control) return;
  const String text = control->Text();
  Integer index = control->LocalItemIndex();
  // A local index that already names this exact text is kept, so a chosen duplicate does not jump
  // to the first one.
  if (!(index >= 0 && index < FItems->Count() && FItems->Strings(index) == text)) index = FindByPrefix(text);
  // Kept without showing it: the typed text stays, and Up, Down and the wheel browse from here.
  control->FLocalItemIndex = index;
  // The local index is updated even with the list closed; only the steps below need its window.
  if (!control->DroppedDown() || !FListBox->HandleAllocated()) return;
  // Only a complete match, ignoring case, is selected. A partial one is just scrolled to the top:
  // "gre" brings Green into view but leaves no row selected, so the list does not claim a choice
  // that was not made.
  if (index >= 0 && AnsiCompareText(FItems->Strings(index), text) == 0) {
    FListBox->SetItemIndex(index);
  } else {
    FListBox->SetItemIndex(-1);
    if (index >= 0) FListBox->SetTopIndex(index);
  }
}

void TzqBarCustomCombo::DoCurChange() {
  // The handler runs first, as it may change the text or destroy the combo; the list is synced
  // with what is left afterwards.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  TCustomzqBarCombo::DoCurChange();
  if (alive->Ref) SyncListWithText();
}

TzqBarPainter* TzqBarCustomCombo::CurrentPainter() {
  TzqBarItemLink* link = CurItemLink();
  if (link && link->Control()) return link->Control()->GetPainter();
  return FListBox->Painter();
}

void TzqBarCustomCombo::DrawListItem(TzqBarPainter* APainter, Integer AIndex, const TRect& ARect,
                                     TOwnerDrawState AState) {
  // Serves both the list rows and the text field; FInteriorIsDrawing decides the canvas and tells
  // the painter which of the two it is drawing. An OnDrawItem handler replaces the painter
  // completely, apart from the focus rectangle.
  TCanvas* canvas = GetCanvas();
  if (FOnDrawItem)
    FOnDrawItem(this, AIndex, ARect, AState);
  else if (APainter)
    APainter->CustomComboDrawItem(this, canvas, AIndex, ARect, AState, FInteriorIsDrawing);
  if (AState.Contains(odFocused) && canvas) canvas->DrawFocusRect(ARect);
}

// FCanvas is borrowed and set only while DrawTextFieldContent runs.
TCanvas* TzqBarCustomCombo::GetCanvas() { return FInteriorIsDrawing ? FCanvas : FListBox->Canvas(); }

TCanvas* TzqBarCustomCombo::MeasuringCanvas() {
  TCanvas* canvas = GetCanvas();
  // A list without a parent cannot make its window: a bitmap measures instead.
  if (canvas && canvas == FListBox->Canvas() && !FListBox->HandleAllocated() && !FListBox->Parent()) {
    // Made on first need and kept for later measuring.
    if (!FMeasureBitmap) FMeasureBitmap = std::make_unique<TBitmap>();
    canvas = FMeasureBitmap->Canvas();
  }
  // Entries are measured in the list's font, also before the list draws.
  if (canvas && !FInteriorIsDrawing) canvas->Font()->Assign(FListBox->Font());
  return canvas;
}

Integer TzqBarCustomCombo::GetDropDownWidth() {
  const bool scrolls = FItems->Count() > FDropDownCount;
  const Integer scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  Integer w = FDropDownWidth;
  if (w <= 0) {
    TzqBarItemLink* link = CurItemLink();
    auto* control = link ? dynamic_cast<TzqBarCustomEditControl*>(link->Control()) : nullptr;
    // An automatic width starts from the control's first part, less 4 that the return adds back.
    if (control && control->Parts().size() > 0)
      w = control->Parts()[0].Width() - 4;
    else
      w = FDropDownWidth;
    // The scroll bar is taken off here and added at the end, so the list matches the field. A 124
    // wide field with a 17 wide scroll bar gives 103; entries up to 80 wide give 103 + 4 + 17 =
    // 124, while one of 150 widens it to 171. A fixed DropDownWidth skips all this and gets the 4
    // and the scroll bar on top.
    if (scrolls) w -= scrollBar;
    for (Integer i = 0; i < FItems->Count(); ++i) {
      Integer iw = 0;
      MeasureListItemWidth(i, iw);
      w = std::max(w, iw);
    }
  }
  return w + 4 + (scrolls ? scrollBar : 0);
}

void TzqBarCustomCombo::MeasureListItemHeight(Integer AIndex, Integer& AHeight) {
  // A fixed height wins over the font. Otherwise a tall letter and one with a descender give the
  // line height, or 13 without a canvas. The handler comes last and can change either result.
  if (FItemHeight > 0) {
    AHeight = FItemHeight;
  } else {
    TCanvas* canvas = MeasuringCanvas();
    AHeight = canvas ? canvas->TextHeight(u"Wg") : 13;
  }
  if (FOnMeasureItem) FOnMeasureItem(this, AIndex, AHeight);
}

void TzqBarCustomCombo::MeasureListItemWidth(Integer AIndex, Integer& AWidth) {
  TCanvas* canvas = MeasuringCanvas();
  AWidth = (canvas ? canvas->TextWidth(FItems->Strings(AIndex)) : 0) + 2;
}

void TzqBarCustomCombo::DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                                             TzqBarItemLink* ALink) {
  Integer index = FItemIndex;
  // The focused link shows the entry being browsed, while other links of the same combo keep
  // showing the committed one.
  if (ALink && ALink == FocusedItemLink())
    if (auto* control = dynamic_cast<TzqBarComboControl*>(AControl)) index = control->LocalItemIndex();
  FCanvas = ACanvas->Canvas();
  FInteriorIsDrawing = true;
  // Reset on every way out, also if a draw handler throws; otherwise later list drawing would use
  // a canvas that is no longer valid.
  auto restore = ScopeExit([&] {
    FInteriorIsDrawing = false;
    FCanvas = nullptr;
  });
  // The empty state means that the text field gets no focus rectangle from DrawListItem.
  DrawListItem(AControl->GetPainter(), index, ARect, TOwnerDrawState{});
}

void TzqBarCustomCombo::HandleDropDown(Integer X, Integer Y) {
  TzqBarItemLink* link = CurItemLink();
  // The parent must be set before the base call: without it GetDropDownWindow returns null for the
  // built-in list, and nothing would drop down.
  if (auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr) FListBox->SetParent(bar);
  TCustomzqBarCombo::HandleDropDown(X, Y);
  // Synced last, because preparing the window has just refilled the list.
  SyncListWithText();
}

void TzqBarCustomCombo::HandleCloseUp() {
  // The parent is taken away last, since the base call still needs it to find the window it hides.
  TCustomzqBarCombo::HandleCloseUp();
  FListBox->EndWaitForCapture();
  FListBox->SetParent(nullptr);
}

void TzqBarCustomCombo::AfterDropDown() {
  // The button as of the press that dropped the list, not as of now: a
  // release already waiting in the queue must still come to the list.
  if (GetKeyState(VK_LBUTTON) < 0)
    FListBox->BeginWaitForCapture();
  else
    FListBox->EndWaitForCapture();
}

bool TzqBarCustomCombo::IsKeyForDropDownWindow(Word AKey, TShiftState AShift) {
  // Only plain Up, Down, Page Up and Page Down go to the list. Letters stay with the edit, and Alt
  // with an arrow is not taken for browsing.
  bool plain = !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
  return plain && (AKey == VK_UP || AKey == VK_DOWN || AKey == VK_PRIOR || AKey == VK_NEXT);
}

HWND TzqBarCustomCombo::GetDropDownWindow() {
  // A window supplied by the event handler takes precedence over the built-in list. The parent is
  // tested before Handle(), which would otherwise try to create a window that has none.
  if (HWND wnd = TCustomzqBarCombo::GetDropDownWindow()) return wnd;
  if (!FListBox->Parent()) return nullptr;
  return FListBox->Handle();
}

void TCustomzqBarCombo::StyleDropDownControl(TControl* AControl) {
  TzqBarItemLink* link = CurItemLink();
  TzqBarItemControl* control = link ? link->Control() : nullptr;
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  if (!AControl) return;
  // The whole font is assigned before the text color is set, because assigning a font copies its
  // color too.
  if (bar) AControl->Font()->Assign(bar->GetEditFont());
  if (control && control->GetPainter()) {
    // Preset, so the system colors apply where the painter leaves a value unchanged.
    TColor text = clWindowText, background = clWindow;
    control->GetPainter()->EditGetColors(control, text, background);
    AControl->Font()->SetColor(text);
    AControl->SetColor(background);
  }
}

void TzqBarCustomCombo::PrepareDropDownWindow() {
  StyleDropDownControl(FListBox.get());
  // The list box works on a copy, refreshed at each drop-down after OnDropDown has run.
  FListBox->Items()->Assign(FItems.get());
  // The rows get their heights here: a list already made top-level can no
  // longer be found by its bar when it asks for them itself.
  HWND list = FListBox->Handle();
  for (Integer i = 0; i < FItems->Count(); ++i) SendMessage(list, LB_SETITEMHEIGHT, WPARAM(i), GetItemsHeight(i));
  // At most FDropDownCount rows are counted, plus the same 4 as in the width. With 20 entries of
  // 16 and a count of 8 this is 4 + 128 = 132; a list without entries stays 4 high.
  Integer height = 4;
  for (Integer i = 0; i < std::min(FItems->Count(), FDropDownCount); ++i) height += GetItemsHeight(i);
  Integer width = GetDropDownWidth();
  // Only the size is set here; HandleDropDown places and shows the window afterwards.
  SetWindowPos(FListBox->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzqBarCustomCombo::DrawListItemHandler(TWinControl*, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  DrawListItem(FListBox->Painter(), AIndex, ARect, AState);
}

void TzqBarCustomCombo::MeasureListItemHandler(TWinControl*, Integer AIndex, Integer& AHeight) {
  MeasureListItemHeight(AIndex, AHeight);
}

// ---- published properties ----

namespace {

bool EventAssigned(const TNotifyEvent& AEvent) { return static_cast<bool>(AEvent); }

const TPropInfo WindowItemProps[] = {
    QV_PROP_EVENT(TzqBarWindowItem, OnChange),  QV_PROP_EVENT(TzqBarWindowItem, OnCurChange),
    QV_PROP_EVENT(TzqBarWindowItem, OnEnter),   QV_PROP_EVENT(TzqBarWindowItem, OnExit),
    QV_PROP_EVENT(TzqBarWindowItem, OnKeyDown), QV_PROP_EVENT(TzqBarWindowItem, OnKeyPress),
    QV_PROP_EVENT(TzqBarWindowItem, OnKeyUp),
};

// The stored tests decide what is written to a form: an empty glyph is left out, and so are an
// image index and a click handler that come from the linked action, which supplies them itself.
const TPropInfo CustomEditProps[] = {
    QV_PROP_CLASS(TzqBarItem, Glyph, TBitmap).WithStored([](TObject* o) {
      TBitmap* glyph = static_cast<TzqBarItem*>(o)->Glyph();
      return glyph && !glyph->Empty();
    }),
    QV_PROP_INT(TzqBarItem, ImageIndex, -1).WithStored([](TObject* o) {
      auto* item = static_cast<TzqBarItem*>(o);
      return !(item->ActionLink() && item->ActionLink()->IsImageIndexLinked());
    }),
    QV_PROP_BOOL(TzqBarItem, ShowCaption, false),
    QV_PROP_INT_ND(TzqBarItem, Width),
    QV_PROP_EVENT(TzqBarItem, OnClick).WithStored([](TObject* o) {
      auto* item = static_cast<TzqBarItem*>(o);
      return EventAssigned(item->OnClick()) && !(item->ActionLink() && item->ActionLink()->IsOnExecuteLinked());
    }),
};

const TPropInfo EditProps[] = {
    QV_PROP_INT(TzqBarEdit, MaxLength, 0),
    QV_PROP_BOOL(TzqBarEdit, ReadOnly, false),
    QV_PROP_CLASS(TzqBarEdit, StyleEdit, TcxStyle),
    QV_PROP_STR(TzqBarEdit, Text),
};

const TPropInfo CustomComboProps[] = {
    QV_PROP_BOOL(TCustomzqBarCombo, ShowEditor, true),
    QV_PROP_EVENT(TCustomzqBarCombo, OnCheckKeyForDropDownWindow),
    QV_PROP_EVENT(TCustomzqBarCombo, OnCloseUp),
    QV_PROP_EVENT(TCustomzqBarCombo, OnDropDown),
    QV_PROP_EVENT(TCustomzqBarCombo, OnGetDropDownWindow),
};

const TPropInfo ListComboProps[] = {
    QV_PROP_INT(TzqBarCustomCombo, DropDownCount, 8),
    QV_PROP_INT(TzqBarCustomCombo, DropDownWidth, 0),
    QV_PROP_EVENT(TzqBarCustomCombo, OnDrawItem),
    QV_PROP_EVENT(TzqBarCustomCombo, OnMeasureItem),
};

const TPropInfo ComboProps[] = {
    QV_PROP_INT(TzqBarCustomCombo, ItemHeight, 0),
    QV_PROP_CLASS(TzqBarCustomCombo, Items, TStringList).WithStored([](TObject* o) {
      return static_cast<TzqBarCustomCombo*>(o)->Items()->Count() > 0;
    }),
    QV_PROP_BOOL(TzqBarCustomCombo, Sorted, false),
    // After Items, so that reading a form finds the entry it names.
    QV_PROP_INT_ND(TzqBarCustomCombo, ItemIndex),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBarWindowItem, TzqBarItem, WindowItemProps)
QV_CLASS_IMPL_PUBLISHED(TzqCustomBarEdit, TzqBarWindowItem, CustomEditProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarEdit, TzqCustomBarEdit, EditProps)
QV_CLASS_IMPL_PUBLISHED(TCustomzqBarCombo, TzqBarEdit, CustomComboProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarCustomCombo, TCustomzqBarCombo, ListComboProps)
QV_CLASS_IMPL_PUBLISHED(TzqBarCombo, TzqBarCustomCombo, ComboProps)

namespace zqBarWindowItems {

// Registration by name lets a form being read create these items.
void RegisterItems() {
  RegisterClasses({TzqBarEdit::StaticClass(), TCustomzqBarCombo::StaticClass(), TzqBarCombo::StaticClass()});
  // Not one of the start-up table's classes, but its items need a control.
  zqBar::RegisterBarItemClass(TzqBarCustomCombo::StaticClass(), TzqBarComboControl::StaticClass(), false);
}

void UnregisterItems() {
  // The list has to match the one in RegisterItems: a class added there belongs here too.
  for (TClass c : {TzqBarEdit::StaticClass(), TCustomzqBarCombo::StaticClass(), TzqBarCombo::StaticClass()})
    UnRegisterClass(c);
}

}  // namespace zqBarWindowItems

void TzqBarEdit::DrawCommandsListItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected) {
  // Both the hook and the painter it returns may be null; in either case the inherited drawing is
  // used.
  if (const IzqBarCommandsListPainter* painter = zqBar::CommandsListPainter ? zqBar::CommandsListPainter() : nullptr) {
    painter->DrawEdit(ACanvas, ARect, HasCommandsListButton(), ASelected, this);
    return;
  }
  TzqCustomBarEdit::DrawCommandsListItem(ACanvas, ARect, ASelected);
}
