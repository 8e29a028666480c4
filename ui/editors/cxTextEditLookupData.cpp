// The item source of the text editors (search, current item, highlight,
// stepping) and the owner-drawn list box drop-down editors show.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGraphics.h"

// Keeps two positions in the item list of the owning editor: FCurrentKey, the chosen item, and
// FItemIndex, the highlighted one. Searches move both, while browsing a visible list normally
// moves only the highlight until SelectItem commits it or CloseUp takes it back to the key. The
// list box reports each selection through its select event, which ListSelectionChanged copies into
// FItemIndex. Initialize has to run before there is a list; without one, the keys still work and
// steps are committed at once.
QV_CLASS_IMPL(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
QV_CLASS_IMPL(TcxCustomEditListBox, TcxCustomInnerListBox)

namespace {

// The first Length(AText) characters of AItem equal AText, ignoring case.
bool StartsWithText(const String& AItem, const String& AText) {
  // An empty AText would match every item, which is why InternalLocate tests for it before
  // calling.
  return AItem.size() >= AText.size() && AnsiCompareText(AItem.substr(0, AText.size()), AText) == 0;
}

}  // namespace

// ---- TcxCustomTextEditLookupData ------------------------------------------------------

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() {
  // The list is created with another owner and can outlive this object, while the notification
  // callback refers to this object; hence it is detached here.
  if (FListNotificator && FList) FListNotificator->RemoveSender(FList);
}

TcxCustomTextEdit* TcxCustomTextEditLookupData::GetOwnerEdit() const {
  return dynamic_cast<TcxCustomTextEdit*>(Owner());
}

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::GetEditProperties() const {
  TcxCustomTextEdit* edit = GetOwnerEdit();
  return edit ? edit->ActiveProperties() : nullptr;
}

// The index is not checked and the owner must be a text editor. Callers stay below GetItemCount,
// which is 0 when there is no editor.
String TcxCustomTextEditLookupData::GetItem(Integer AIndex) {
  return GetEditProperties()->LookupItems()->Strings(AIndex);
}

Integer TcxCustomTextEditLookupData::GetItemCount() {
  TcxCustomTextEditProperties* properties = GetEditProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

// Compares whole texts, unlike the prefix search in InternalLocate, and returns the first of
// several equal items.
Integer TcxCustomTextEditLookupData::IndexOfText(const String& AText) {
  const Integer count = GetItemCount();
  for (Integer i = 0; i < count; ++i)
    if (cxContainer::IsSameString(GetItem(i), AText, false)) return i;
  return -1;
}

String TcxCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  if (VarIsNull(AKey) || VarIsEmpty(AKey)) return String();
  const Integer index = AKey.AsInteger();
  // A key can outlast its item when the list shrinks; it then reads as an empty text.
  return index >= 0 && index < GetItemCount() ? GetItem(index) : String();
}

TWinControl* TcxCustomTextEditLookupData::GetActiveControl() { return FList; }

// An index out of range is ignored and the old key stays. The value -1 is in range and means that
// no item is current.
void TcxCustomTextEditLookupData::InternalSetCurrentKey(Integer AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  SelectListItem(AIndex);
}

void TcxCustomTextEditLookupData::SelectListItem(Integer AIndex) {
  // Repeating the same index is skipped, but -1 goes through each time so that the list's own
  // selection is cleared as well.
  if (AIndex < -1 || AIndex >= GetItemCount() || (AIndex == FItemIndex && AIndex != -1)) return;
  if (FList && GetItemCount() > 0) {
    // The list scrolls back to its first rows before nothing is selected.
    if (AIndex == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(AIndex);
  }
  // The list's select event has already written FItemIndex during the calls above, passing through
  // 0 on the way to -1. This assignment settles it, and it is the only one when there is no list.
  FItemIndex = AIndex;
}

void TcxCustomTextEditLookupData::DoSelectItem() { CallNotifyEvent(this, FOnSelectItem); }

void TcxCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const Integer oldKey = FCurrentKey;
  const Integer key = VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : AKey.AsInteger();
  InternalSetCurrentKey(key);
  TcxCustomTextEdit* edit = GetOwnerEdit();
  // The lock is released afterwards only if it was not held on entry, so nested calls do not lift
  // the caller's lock.
  const bool locked = edit && edit->LookupDataTextChangedLocked();
  if (edit) edit->LockLookupDataTextChanged();
  auto unlock = ScopeExit([&] {
    if (edit && !locked) edit->UnlockLookupDataTextChanged();
  });
  if (FCurrentKey == oldKey) {
    // Choosing the current item again still raises the event if the editor's text has drifted from
    // the item, even by case alone. This lets the item's text be put back.
    if (key >= 0 && key < GetItemCount() && edit && edit->Text() != GetItem(key)) DoSelectItem();
  } else {
    DoSelectItem();
  }
}

void TcxCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  TcxCustomTextEdit* edit = GetOwnerEdit();
  // The editor is asked for permission only when the key would change; a refusal leaves the key as
  // it was.
  if (FCurrentKey != FItemIndex && !(edit && edit->DoEditing())) return;
  const Integer remembered = FCurrentKey;
  SetCurrentKey(Variant(FItemIndex));
  if (FCurrentKey == remembered) DoSelectItem();
}

void TcxCustomTextEditLookupData::ListSelectionChanged(TObject*) {
  // Only the highlight follows the list. The current key is untouched, so browsing can still be
  // abandoned.
  if (FList) FItemIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::CloseUp() {
  TcxCustomTextEdit* edit = GetOwnerEdit();
  if (edit && edit->IsEditModeSetting()) return;
  // Drops a highlight that was never committed. After a commit both positions are equal and this
  // does nothing.
  SelectListItem(FCurrentKey);
}

void TcxCustomTextEditLookupData::ResetCurrentKeyAfterFailedSearch(const String& AText, bool ATextChangeSearch) {
  // Without an editor there are no items, and so no key to keep.
  TcxCustomTextEditProperties* properties = GetEditProperties();
  // A failed search while typing keeps the key in the list styles, because EditKeyPress rejects
  // the character and the old item stays shown. An empty text clears it in esEditList. A search
  // caused by a changed text clears it in both, and the other styles clear it each time.
  switch (properties ? properties->GetEditingStyle() : esEdit) {
    case esEditList:
      if (ATextChangeSearch || AText.empty()) InternalSetCurrentKey(-1);
      break;
    case esFixedList:
      if (ATextChangeSearch) InternalSetCurrentKey(-1);
      break;
    default: InternalSetCurrentKey(-1); break;
  }
}

bool TcxCustomTextEditLookupData::InternalLocate(String& AText, String& ATail, bool ASetItemIndex, bool ANext) {
  const bool textChangeSearch = ASetItemIndex;
  const Integer count = GetItemCount();
  if (count == 0) {
    ResetCurrentKeyAfterFailedSearch(AText, textChangeSearch);
    return false;
  }
  // Cannot be null here: without properties the count is 0 and the method has already returned.
  TcxCustomTextEditProperties* properties = GetEditProperties();
  // In this mode a changed text has to equal a whole item, so a mere beginning selects nothing and
  // there is no tail.
  if (textChangeSearch && properties->MRUMode()) {
    const Integer index = IndexOfText(AText);
    ATail.clear();
    InternalSetCurrentKey(index);
    return index != -1;
  }
  if (!AText.empty()) {
    // A search for the next match starts just after the highlight and does not wrap round to the
    // top.
    for (Integer i = ANext ? FItemIndex + 1 : 0; i < count; ++i) {
      const String item = GetItem(i);
      if (!StartsWithText(item, AText)) continue;
      // Outside esEdit the typed part takes the item's case: "pa" finds "Paris" and returns "Pa"
      // and "ris". In esEdit it stays "pa", and CheckDisplayValue can correct the case later.
      if (properties->GetEditingStyle() != esEdit) AText = item.substr(0, AText.size());
      ATail = item.substr(AText.size());
      InternalSetCurrentKey(i);
      return true;
    }
  }
  ResetCurrentKeyAfterFailedSearch(AText, textChangeSearch);
  return false;
}

void TcxCustomTextEditLookupData::TextChanged() {
  TcxCustomTextEdit* edit = GetOwnerEdit();
  if (!edit || edit->IsEditModeSetting()) return;
  const String text = edit->Text();
  // The highlight can lie beyond the end after items were removed, so it is checked before the
  // item is read.
  if (FItemIndex < GetItemCount()) {
    const String highlighted = FItemIndex == -1 ? String() : GetItem(FItemIndex);
    // Stopping here keeps the highlight on the second of two items with the same text; a new
    // search would jump to the first.
    if (cxContainer::IsSameString(highlighted, text, false)) return;
  }
  // The search works on copies and its results are dropped: only the key and the highlight move,
  // not the editor's text.
  String search = text, tail;
  InternalLocate(search, tail, true, false);
}

void TcxCustomTextEditLookupData::Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) {
  const Integer n = GetItemCount();
  if (n == 0) return;
  // Steps start at the highlight, so repeated steps in an open list add up even though the key
  // does not move yet.
  const Integer i = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  const Integer rows = GetEditProperties()->GetDropDownRowCount();
  Integer target = i;
  switch (ADirection) {
    case egdBegin: target = 0; break;
    case egdEnd: target = n - 1; break;
    case egdNext: target = i + 1 < n ? i + 1 : (ACircular ? 0 : i); break;
    // With no item current, i is -1 and a step back stays there unless ACircular is set; a step
    // forward from the same state reaches item 0.
    case egdPrev: target = i - 1 >= 0 ? i - 1 : (ACircular ? n - 1 : i); break;
    // Pages overlap by one row: with 8 rows, item 10 goes up to 3, and the result never drops
    // below 0.
    case egdPageUp:
      if (i == -1)
        target = ACircular ? n - 1 : -1;
      else if (ACircular && i == 0)
        target = n - 1;
      else
        target = std::max<Integer>(0, i - rows + 1);
      break;
    // The counterpart going down: with 8 rows, item 10 goes to 17 or to the last item. With
    // nothing current the target is the last row of the first page, item 7.
    case egdPageDown:
      if (i == -1)
        target = std::min<Integer>(rows - 1, n - 1);
      else if (ACircular && i == n - 1)
        target = 0;
      else
        target = std::min<Integer>(i + rows - 1, n - 1);
      break;
  }
  TcxCustomTextEdit* edit = GetOwnerEdit();
  // With no visible list the step changes the key at once. With a visible one it only highlights,
  // unless the editor updates immediately and allows editing, which is asked only in that case.
  if (!FList || !FList->IsVisible() || (GetEditProperties()->ImmediateUpdateText() && edit && edit->DoEditing()))
    SetCurrentKey(Variant(target));
  else
    SelectListItem(target);
}

void TcxCustomTextEditLookupData::Initialize(TWinControl* AVisualControlsParent) {
  TcxCustomTextEdit* edit = GetOwnerEdit();
  TClass listClass = GetListBoxClass();
  if (!listClass || !edit) return;
  if (!FList) {
    FList = static_cast<TcxCustomEditListBox*>(listClass->Create(AVisualControlsParent));
    if (!FListNotificator) {
      FListNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
      // If the list is destroyed elsewhere, the pointer is cleared and the next Initialize creates
      // a new one.
      FListNotificator->OnFreeNotification = TcxFreeNotificationEvent([this](TComponent* AComponent) {
        if (AComponent == FList) FList = nullptr;
      });
    }
    FListNotificator->AddSender(FList);
  }
  FList->SetColor(edit->GetBackgroundColor());
  FList->Font()->Assign(cxContainer::GetVisibleFontWithSkinColor(edit));
  FList->Canvas()->SetFont(FList->Font());
  FList->SetParent(AVisualControlsParent);
  FList->SetOnSelectItem(TNotifyEvent(this, &TcxCustomTextEditLookupData::ListSelectionChanged));
  // The rows must exist before one can be selected, so the count comes before the index.
  FList->SetItemCount(GetItemCount());
  FList->SetItemIndex(FItemIndex);
  FList->ApplyListSettings();
  // Comes last because the search it may start moves the highlight in the list just prepared.
  TextChanged();
}

void TcxCustomTextEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  if (!FList) return;
  FList->SetBoundsRect(AClientRect);
  // Sends the unchanged width again so that the horizontal scroll bar is worked out for the new
  // size.
  if (FList->HandleAllocated()) FList->SetScrollWidth(FList->ScrollWidth());
}

bool TcxCustomTextEditLookupData::IsMouseOverList(const TPoint& P) {
  if (!FList || !FList->HandleAllocated()) return false;
  RECT r{};
  GetWindowRect(FList->Handle(), &r);
  // P is in screen coordinates, as is the window rectangle. The right and bottom edges are
  // outside: for a list from 100 to 200, 199 is over it and 200 is not.
  return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
}

void TcxCustomTextEditLookupData::UpdateListBoxItems() {
  if (FList) FList->SetItemCount(GetItemCount());
}

// ---- TcxCustomEditListBox ------------------------------------------------------------------

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  FHotTrack = true;
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawFixed);
}

String TcxCustomEditListBox::GetItemText(Integer AIndex) { return Items()->Strings(AIndex); }

Integer TcxCustomEditListBox::GetItemHeight(Integer) {
  Canvas()->SetFont(Font());
  // One height serves all rows, taken from a capital and a letter with a descender. The font is
  // set first because the canvas measures with its current one.
  return Canvas()->TextHeight(u"Wg");
}

Integer TcxCustomEditListBox::GetHeight(Integer ARowCount, Integer) { return ARowCount * GetItemHeight(-1); }

Integer TcxCustomEditListBox::GetItemWidth(Integer AIndex) {
  Canvas()->SetFont(Font());
  return Canvas()->TextWidth(GetItemText(AIndex));
}

TcxCustomTextEdit* TcxCustomEditListBox::GetEdit() {
  auto* popup = dynamic_cast<TcxCustomPopupWindow*>(Owner());
  return popup ? dynamic_cast<TcxCustomTextEdit*>(popup->OwnerControl()) : nullptr;
}

bool TcxCustomEditListBox::DrawsFocusRect() {
  TcxCustomTextEdit* edit = GetEdit();
  if (!edit) return false;
  const TcxEditEditingStyle style = edit->ActiveProperties()->GetEditingStyle();
  return style == esFixedList || style == esNoEdit;
}

// IsWindowVisible also looks at the parent windows, so a list inside a hidden popup counts as
// hidden and Go commits its steps directly.
bool TcxCustomEditListBox::IsVisible() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TcxCustomEditListBox::SetScrollWidth(Integer Value) {
  FScrollWidth = Value;
  if (!HandleAllocated()) return;
  // Going through 0 makes the second message a real change even when the width is the same as
  // before.
  SendMessage(Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
  SendMessage(Handle(), LB_SETHORIZONTALEXTENT, WPARAM(Value), 0);
}

// Rows are added empty and removed from the end; what matters to the lookup data is their number,
// since its texts come from the editor's properties.
void TcxCustomEditListBox::SetItemCount(Integer ACount) {
  TStrings* items = Items();
  items->BeginUpdate();
  auto end = ScopeExit([&] { items->EndUpdate(); });
  while (items->Count() < ACount) items->Add(String());
  while (items->Count() > ACount) items->Delete(items->Count() - 1);
}

void TcxCustomEditListBox::SetItemIndex(Integer Value) {
  TcxCustomInnerListBox::SetItemIndex(Value);
  // A list box sends no selection notice when its index is set by code, so the event is raised
  // here as it is for a click.
  DoSelectItem();
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  DoSelectItem();
}

void TcxCustomEditListBox::DoSelectItem() {
  SetExternalScrollBarsParameters();
  CallNotifyEvent(this, FOnSelectItem);
}

void TcxCustomEditListBox::CNMeasureItem(TMessage& Message) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  measure->itemHeight = UINT(GetItemHeight(Integer(measure->itemID)));
  Message.Result = 1;
}

void TcxCustomEditListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (DoDrawItem(Index, Rect, State)) return;
  TcxCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  // The background is already filled, so an index without an item, such as -1 for an empty list,
  // leaves a blank row.
  if (Index < 0 || Index >= Items()->Count()) return;
  RECT r = Rect;
  if (UseRightToLeftAlignment())
    r.Right -= 2;
  else
    r.Left += 2;
  // The control's reading order too: a right-to-left reading list puts the
  // neutral characters at a line's end where that reader looks for them.
  const UINT flags = UINT(DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
  const String text = GetItemText(Index);
  const TBrushStyle brushStyle = canvas->Brush()->Style();
  // Without a clear brush the text would paint its own background over the row. The old style is
  // put back for later drawing on the same canvas.
  canvas->Brush()->SetStyle(bsClear);
  DrawTextW(canvas->Handle(), text.c_str(), Integer(text.size()), &r, flags);
  canvas->Brush()->SetStyle(brushStyle);
}

// Below the last row the reported row is one past it: no row is hot there.
void TcxCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  // While the list holds the mouse capture, as during a drag, the selection is left to the
  // inherited handling.
  if (!FHotTrack || !HandleAllocated() || GetCapture() == Handle()) return;
  const LRESULT hit = SendMessage(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(X, Y));
  Integer index = Integer(LOWORD(hit));
  // For a point outside the client area the high word is set and the low word still names the
  // nearest row, so both are tested. Either case ends as -1, which clears the highlight.
  if (HIWORD(hit) != 0 || index >= Items()->Count()) index = Items()->Count();
  if (index >= Items()->Count()) index = -1;
  // Setting an index raises the select event, so moves within one row are left out.
  if (index != ItemIndex()) SetItemIndex(index);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (GetControlContainer() && TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Stays at 3 if the system setting cannot be read. With a setting of 0 no message is sent,
  // result keeps its 1 and the wheel is reported as not handled.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  LRESULT result = 1;
  for (UINT i = 0; i < lines; ++i)
    result = SendMessage(Handle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return result == 0;
}

// Drawn as focused while the keyboard focus stays in the editor. The list is
// shown as a child of its popup by a window position change, which sends no
// show-window message.
void TcxCustomEditListBox::WndProc(TMessage& Message) {
  TcxCustomInnerListBox::WndProc(Message);
  const bool shown =
      (Message.Msg == WM_SHOWWINDOW && Message.WParam != 0) ||
      (Message.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(Message.LParam)->flags & SWP_SHOWWINDOW));
  // The message goes straight to the underlying window procedure, so the list looks focused
  // without the real focus moving or this class handling a focus change.
  if (shown && FDefWndProc) CallWindowProc(FDefWndProc, Handle(), WM_SETFOCUS, 0, 0);
}
