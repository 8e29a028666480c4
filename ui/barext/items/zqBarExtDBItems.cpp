// The lookup combo item, its control and its dialog.
#include <algorithm>

#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBar.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCommon.h"
#include "ui/foundation/zqCore.h"

namespace {

// The text follows the key value; a form keeps the key's source, not the text.
bool NeverStored(TObject*) { return false; }

// The defaults repeat the initial values of the matching members in the class (true, clWindow,
// false, 0, 0), so the two places have to change together. RowCount is listed without a default;
// the class starts it at 7.
const TPropInfo LookupComboProps[] = {
    QV_PROP_BOOL(TzqBarLookupCombo, AllowResizing, true),
    QV_PROP_INT(TzqBarLookupCombo, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TzqBarLookupCombo, ImmediateDropDown, false),
    QV_PROP_STR(TzqBarLookupCombo, KeyField),
    QV_PROP_STR(TzqBarLookupCombo, ListField),
    QV_PROP_INT(TzqBarLookupCombo, ListFieldIndex, 0),
    QV_PROP_CLASS(TzqBarLookupCombo, ListSource, TDataSource),
    QV_PROP_INT(TzqBarLookupCombo, PopupWidth, 0),
    QV_PROP_INT_ND(TzqBarLookupCombo, RowCount),
    QV_PROP_STR(TzqBarLookupCombo, Text).WithStored(&NeverStored),
    QV_PROP_EVENT(TzqBarLookupCombo, OnKeyValueChange),
};

// Equal values; values that cannot be compared are not equal.
bool SameValue(const Variant& A, const Variant& B) {
  // Comparing variants of unlike types can throw. Counting that as a difference lets SetKeyValue
  // replace a key by one of another type.
  try {
    return A == B;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

QV_CLASS_IMPL(TzqBarLookupLink, TDataLink)
QV_CLASS_IMPL_PUBLISHED(TzqBarLookupCombo, TCustomzqBarCombo, LookupComboProps)
QV_CLASS_IMPL(TzqBarLookupComboControl, TCustomzqBarComboControl)

// ---- the combo's data link ----

void TzqBarLookupLink::ActiveChanged() {
  // The pointer is null once the combo's destructor has called ClearBarLookupCombo, so events that
  // come while the link is torn down are ignored.
  if (FBarLookupCombo) FBarLookupCombo->UpdateListFields();
}

// A layout change can replace the dataset's field objects, so the cached TField pointers are
// looked up again.
void TzqBarLookupLink::LayoutChanged() {
  if (FBarLookupCombo) FBarLookupCombo->UpdateListFields();
}

void TzqBarLookupLink::DataSetChanged() {
  if (FBarLookupCombo) FBarLookupCombo->ListLinkDataChanged();
}

// ---- the combo ----

TzqBarLookupCombo::TzqBarLookupCombo(TComponent* AOwner)
    : TCustomzqBarCombo(AOwner), FListLink(std::make_unique<TzqBarLookupLink>(this)) {
  if (FindResource(HInstance, u"ZQBARLOOKUPCOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARLOOKUPCOMBO");
  // The list has no owner component, so the destructor has to delete it. It gets a parent only
  // while it is dropped down.
  FPopupList = new TzqBarPopupLookupControl(nullptr);
  FPopupList->SetCombo(this);
  FPopupList->SetVisible(false);
}

// The list goes first, while the link still exists. The link then loses its pointer to the combo
// before it is destroyed. FListFields holds pointers to the dataset's fields, so clearing it frees
// no field.
TzqBarLookupCombo::~TzqBarLookupCombo() {
  delete FPopupList;
  FPopupList = nullptr;
  FListFields.clear();
  FListLink->ClearBarLookupCombo();
  FListLink.reset();
}

// A changed name looks the fields up at once. If the dataset is closed or has no such field, that
// also resets the key value to Null.
void TzqBarLookupCombo::SetKeyField(const String& Value) {
  if (FKeyFieldName == Value) return;
  FKeyFieldName = Value;
  UpdateListFields();
}

void TzqBarLookupCombo::SetListField(const String& Value) {
  if (FListFieldName == Value) return;
  FListFieldName = Value;
  UpdateListFields();
}

// A negative index is ignored. One beyond the last list field is kept, and UpdateListFields then
// uses the first field.
void TzqBarLookupCombo::SetListFieldIndex(Integer Value) {
  if (Value < 0 || FListFieldIndex == Value) return;
  FListFieldIndex = Value;
  UpdateListFields();
}

// ListSource() reads the link, so the old source must be released before SetDataSource replaces
// it. The free notification lets Notification drop a source that is destroyed before the combo.
void TzqBarLookupCombo::SetListSource(TDataSource* Value) {
  if (ListSource() == Value) return;
  if (ListSource()) ListSource()->RemoveFreeNotification(this);
  FListLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // The framework's link tells nothing when it goes from one open dataset to another.
  UpdateListFields();
}

void TzqBarLookupCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomzqBarCombo::Notification(AComponent, Operation);
  if (Operation == opRemove && FListLink && AComponent == ListSource()) SetListSource(nullptr);
}

// Values below 1 are ignored rather than clamped, and no upper limit is applied here.
void TzqBarLookupCombo::SetRowCount(Integer Value) {
  if (Value < 1) return;
  FRowCount = Value;
}

void TzqBarLookupCombo::SetKeyValue(const Variant& Value) {
  if (SameValue(FKeyValue, Value)) return;
  FKeyValue = Value;
  KeyValueChanged();
}

// Rebuilds every cached field from the names and must run after any change of source, names, index
// or dataset state. With list fields Name and City, index 1 selects City and index 5 falls back to
// Name. With no list field, the key field serves as the only column. FListActive is true exactly
// when FListField is set, and other methods rely on that.
void TzqBarLookupCombo::UpdateListFields() {
  FKeyField = nullptr;
  FListField = nullptr;
  FListFields.clear();
  FListActive = false;
  if (FListLink->Active() && FListLink->DataSet()) {
    TDataSet* d = FListLink->DataSet();
    FKeyField = d->FindField(FKeyFieldName);
    d->GetFieldList(FListFields, FListFieldName);
    if (FListFields.empty() && FKeyField) FListFields.push_back(FKeyField);
    if (!FListFields.empty())
      FListField =
          FListFieldIndex < Integer(FListFields.size()) ? FListFields[size_t(FListFieldIndex)] : FListFields.front();
    FListActive = FListField != nullptr;
  }
  // A key means nothing without its field, so closing the dataset drops it too, and reopening does
  // not bring it back. The assignment bypasses SetKeyValue, so no change event is fired.
  if (!FKeyField) FKeyValue = Variant::Null();
}

// Refreshes the text only while the dataset stands on the key's own record. With key 5 and the
// cursor on record 7 the text stays, so browsing the list does not alter the item's text here.
void TzqBarLookupCombo::ListLinkDataChanged() {
  if (!FListActive || VarIsNull(FKeyValue) || !FKeyField) return;
  if (SameValue(FKeyField->Value(), FKeyValue)) SetText(FListField->DisplayText());
}

// Moves the dataset to the key's record. False means a null key, a closed dataset or no match, and
// KeyValueChanged then goes to the first record. Without a key field the result is true, which
// leaves the cursor where it is.
bool TzqBarLookupCombo::LocateKey() {
  if (!FKeyField) return true;
  if (VarIsNull(FKeyValue) || !FListLink->Active()) return false;
  // Moving the dataset may come back here; the key is kept through it.
  const Variant key = FKeyValue;
  // A key that the field cannot be searched for may throw, which counts as not found.
  try {
    if (!FListLink->DataSet()->Locate(FKeyField->FieldName(), key, {})) return false;
  } catch (const Exception&) {
    return false;
  }
  FKeyValue = key;
  return true;
}

// Reads the record the dataset stands on, not FKeyValue. The combo and its lists share one data
// source, so moving the cursor in a list is what picks the key that is stored later.
Variant TzqBarLookupCombo::CurrentKey() const { return FKeyField ? FKeyField->Value() : Variant::Null(); }

// SetText reads CurText() only after the event, so a handler that changes it decides the final
// text. Without an active list the text becomes empty. The handler may also free the combo;
// ListRowChosen guards against that.
void TzqBarLookupCombo::KeyValueChanged() {
  if (FListActive && !LocateKey()) FListLink->DataSet()->First();
  SetCurText(FListField ? FListField->DisplayText() : String());
  CallNotifyEvent(this, FOnKeyValueChange);
  SetText(CurText());
}

// Assigns the key directly instead of through SetKeyValue, so the text is refreshed and the event
// fired even when the same record is chosen again.
void TzqBarLookupCombo::StoreCurrentKey() {
  if (FKeyField) FKeyValue = CurrentKey();
  KeyValueChanged();
}

// ---- incremental search ----

HWND TzqBarLookupCombo::SearchEditHandle() {
  // FLocateEdit is set only while the dialog runs, and then takes precedence over the focused
  // item's edit. The result can be null, so callers test it.
  if (FLocateEdit) return FLocateEdit->Handle();
  TzqBarItemLink* link = FocusedItemLink();
  auto* control = link ? dynamic_cast<TzqBarWinControl*>(link->Control()) : nullptr;
  return control ? control->Handle() : nullptr;
}

// FFindStr counts only while FFindSelection is true, so both are reset together.
void TzqBarLookupCombo::EndSearch() {
  FFindSelection = false;
  FFindStr.clear();
}

// Searches the list field by prefix. FFindStr holds what was typed, while the edit shows the found
// record's whole text with the rest selected: typing "be" and finding "Berlin" leaves "rlin"
// selected. The search moves the shared dataset, so the found record is also the one whose key
// gets stored.
void TzqBarLookupCombo::DoKeyPress(Char& AKey) {
  if (!FListField) return;
  HWND edit = SearchEditHandle();
  auto setText = [&](const String& AText, Integer ASelStart) {
    if (!edit) return;
    SetWindowText(edit, AText.c_str());
    SendMessage(edit, EM_SETSEL, WPARAM(ASelStart), LPARAM(-1));
  };
  // FListVisible is also true while the dialog runs, so searching there does not open the
  // drop-down.
  auto dropDown = [&] {
    if (!FListVisible) SetDroppedDown(true);
  };
  if (AKey == VK_BACK) {
    DWORD start = 0, end = 0;
    if (edit) SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const Integer length = edit ? GetWindowTextLength(edit) : 0;
    // With the whole text selected, or no text at all, Backspace empties the edit and ends the
    // search.
    if (start == 0 && Integer(end) >= length) {
      EndSearch();
      setText(String(), 0);
    } else if (FFindSelection && !FFindStr.empty()) {
      // Only the prefix shrinks; the record and the shown text stay. With "Berlin" found by "ber",
      // the prefix becomes "be" and the selection grows from "lin" to "rlin".
      FFindStr.pop_back();
      if (edit) SendMessage(edit, EM_SETSEL, WPARAM(FFindStr.size()), LPARAM(-1));
    }
  } else if (cxControls::IsPrintableChar(AKey)) {
    // Tells HandleDropDown not to move the dataset back to the remembered key, which would lose
    // the record just found. The scope guard lowers the flag on each way out, exceptions included.
    FInFindSelection = true;
    auto done = ScopeExit([&] { FInFindSelection = false; });
    if (!FFindSelection) {
      FFindStr.clear();
      FFindSelection = true;
    }
    FFindStr += AKey;
    bool found = false;
    try {
      TDataSet* d = FListLink->DataSet();
      found = d && d->Locate(FListField->FieldName(), Variant(FFindStr), {loCaseInsensitive, loPartialKey});
    } catch (const Exception&) {
      found = false;
    }
    if (found) {
      setText(FListField->DisplayText(), Integer(FFindStr.size()));
    } else {
      // A character that matches nothing is taken back, so the prefix remains one that was found:
      // "be" followed by "x" stays "be" and the edit is unchanged. If it was the only character,
      // the search ends with an empty edit.
      if (FFindStr.size() > 1) {
        FFindStr.pop_back();
      } else {
        EndSearch();
        setText(String(), 0);
      }
      dropDown();
    }
    if (FImmediateDropDown) dropDown();
  }
  // The edit must not insert the character itself, since its text was set above. AKey is a
  // reference, so the caller sees the zero as well. This applies to all keys that get here, not
  // only printable ones.
  AKey = 0;
  TCustomzqBarCombo::DoKeyPress(AKey);
}

void TzqBarLookupCombo::DoKeyDown(Word& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE) EndSearch();
  TCustomzqBarCombo::DoKeyDown(AKey, AShift);
}

void TzqBarLookupCombo::DoEnter() {
  EndSearch();
  TCustomzqBarCombo::DoEnter();
}

// True sends the key to the list. Enter and Tab stay with the edit but raise FSetValue, which
// makes the control's SetFocused write the key when focus leaves.
bool TzqBarLookupCombo::IsKeyForDropDownWindow(Word AKey, TShiftState) {
  switch (AKey) {
    case VK_TAB:
    case VK_RETURN: FSetValue = true; return false;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
  }
}

// ---- drop-down ----

HWND TzqBarLookupCombo::GetDropDownWindow() {
  HWND wnd = TCustomzqBarCombo::GetDropDownWindow();
  if (!wnd && FPopupList) wnd = FPopupList->Handle();
  return wnd;
}

// Prepares the list before the base class shows it: parent and colours first, then the window
// handle, fields, rows and data source, and last the record and width.
void TzqBarLookupCombo::HandleDropDown(Integer X, Integer Y) {
  FSetValue = false;
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? dynamic_cast<TzqBarWinControl*>(link->Control()) : nullptr;
  FPopupList->IsPopup = true;
  if (control) FPopupList->SetParent(control->Parent());
  if (control && control->Handle()) {
    const TRect r = cxControls::GetWindowRectOrEmpty(control->Handle());
    // The middle of the item in screen coordinates: top 100 and bottom 122 give 111.
    FPopupList->SetComboTop((r.Top + r.Bottom) / 2);
  }
  StylePopup();
  // Comes after StylePopup, which sets the painter's background, so that a Color other than
  // clWindow wins.
  if (FColor != clWindow) FPopupList->SetColor(FColor);
  FPopupList->HandleNeeded();
  FPopupList->SetListFieldName(FListFieldName.empty() ? FKeyFieldName : FListFieldName);
  FPopupList->SetListFieldIndex(FListFieldIndex);
  FPopupList->SetRowCount(FRowCount);
  FPopupList->SetListSource(ListSource());
  // The link can count records only once it has its source, so the rows are set a second time:
  // with 3 records and a row count of 7, the list asks for 7 and then for 3.
  if (FPopupList->ListLink()->Active()) FPopupList->SetRowCount(FPopupList->ListLink()->RecordCount());
  // Opens the list on the key remembered at focus or at the last close. If it cannot be located,
  // the list opens on the current record.
  if (!FInFindSelection && !VarIsNull(FCurKeyValue) && FKeyField) {
    try {
      FPopupList->ListLink()->DataSet()->Locate(FKeyField->FieldName(), FCurKeyValue, {});
    } catch (const Exception&) {
    }
  }
  Integer width = FPopupWidth;
  // PopupWidth is a minimum. With an item 200 wide and a text area of 60, a PopupWidth of 0 gives
  // 140, and one of 180 stays 180.
  if (link && control) width = std::max(width, link->ItemRect().Width() - control->GetTextAreaWidth());
  SetWindowPos(FPopupList->Handle(), nullptr, 0, 0, width, FPopupList->Height(),
               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  FListVisible = true;
  TCustomzqBarCombo::HandleDropDown(X, Y);
}

void TzqBarLookupCombo::StylePopup() {
  // The font and colours of the edit the list drops from.
  TzqBarItemLink* link = CurItemLink();
  TzqBarItemControl* control = link ? link->Control() : nullptr;
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  // Assign copies the font's colour too, so the painter's text colour has to be set afterwards.
  if (bar) FPopupList->Font()->Assign(bar->GetEditFont());
  if (control && control->GetPainter()) {
    TColor text = clWindowText, background = clWindow;
    control->GetPainter()->EditGetColors(control, text, background);
    FPopupList->Font()->SetColor(text);
    FPopupList->SetColor(background);
  }
}

// The base class settles the position first, because the grip's corner depends on where the list
// ends up relative to the item. The item's bounds are relative to its parent and are converted to
// screen coordinates to be comparable with X and Y.
void TzqBarLookupCombo::AdjustDropDownPosition(Integer& X, Integer& Y) {
  TCustomzqBarCombo::AdjustDropDownPosition(X, Y);
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? link->Control() : nullptr;
  if (!control || !control->Parent() || !control->Parent()->HandleAllocated()) return;
  TRect item = control->GetItemBounds();
  POINT tl{item.Left, item.Top}, br{item.Right, item.Bottom};
  ClientToScreen(control->Parent()->Handle(), &tl);
  ClientToScreen(control->Parent()->Handle(), &br);
  const TRect popup{X, Y, X + FPopupList->Width(), Y + FPopupList->Height()};
  FPopupList->Panel()->SetCorner(zqCommon::GetSizeGripCorner(TRect{tl.X, tl.Y, br.X, br.Y}, popup));
  // The grip's corner decides where the panel goes: the frame is measured again.
  SetWindowPos(FPopupList->Handle(), nullptr, X, Y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TzqBarLookupCombo::HandleCloseUp() {
  // HandleAllocated is tested first because asking for Handle() would create the window.
  if (FPopupList->HandleAllocated() && GetCapture() == FPopupList->Handle()) ReleaseCapture();
  // The size is read back so that a list the user resized opens the same way next time.
  FRowCount = FPopupList->RowCount();
  FPopupWidth = FPopupList->Width();
  FListVisible = false;
  EndSearch();
  FCurKeyValue = CurrentKey();
  TCustomzqBarCombo::HandleCloseUp();
  // After closing, the hidden list must neither follow the dataset nor stay a child of the bar's
  // window, which would destroy it along with its other children.
  FPopupList->SetListSource(nullptr);
  FPopupList->SetParent(nullptr);
}

// ---- what the list asks ----

TzqBarPainter* TzqBarLookupCombo::ListPainter(bool AIsPopup) {
  TzqBarItemLink* link = CurItemLink();
  if (AIsPopup && link && link->Control()) return link->Control()->GetPainter();
  return BarManager() ? BarManager()->DefaultPainter() : nullptr;
}

void TzqBarLookupCombo::CloseBars() {
  TzqBarItemLink* link = CurItemLink();
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  if (zqBar::IsLiveBarControl(bar))
    bar->HideAll(bcrEnter);
  else
    SetDroppedDown(false);
}

void TzqBarLookupCombo::ListRowChosen() {
  // StoreCurrentKey fires OnKeyValueChange, whose handler may free this combo. The link's Ref is
  // then null and no member may be touched any more.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  StoreCurrentKey();
  if (!alive->Ref) return;
  if (TzqBarItemLink* link = CurItemLink()) link->RealItemLink()->BringToTopInRecentList(true);
  // The key is already stored here, so a failure while closing the bars does not undo the choice.
  try {
    CloseBars();
  } catch (const Exception&) {
  }
}

// The text now comes from a record rather than from typing, so the prefix is dropped. Selecting
// everything lets the next Backspace clear the edit in DoKeyPress.
void TzqBarLookupCombo::ListRecordSelected(const String& AText) {
  HWND edit = SearchEditHandle();
  EndSearch();
  if (!edit) return;
  SetWindowText(edit, AText.c_str());
  SendMessage(edit, EM_SETSEL, 0, LPARAM(-1));
}

// ---- the dialog ----

namespace zqBarExtDBItems {

// MulDiv rounds to the nearest whole number while the plain division truncates. An edit height of
// 24 gives a button height of 25 (24.57), a width of 81 (81.25) and a gap of 6.
void DialogMetrics(Integer AEditHeight, Integer& AButtonWidth, Integer& AButtonHeight, Integer& AGap) {
  AButtonHeight = MulDiv(AEditHeight, 43, 42);
  AButtonWidth = MulDiv(AButtonHeight, 13, 4);
  AGap = AEditHeight / 4;
}

}  // namespace zqBarExtDBItems

// An assigned OnClick handler replaces the dialog, and a read-only item does not open it.
void TzqBarLookupCombo::DoClick() {
  TCustomzqBarCombo::DoClick();
  if (OnClick() || ReadOnly()) return;
  RunDialog();
}

void TzqBarLookupCombo::DialogEditKeyPress(TObject*, Char& Key) { DoKeyPress(Key); }

// Navigation keys typed in the edit move the list instead. Clearing Key keeps the edit from also
// moving its caret.
void TzqBarLookupCombo::DialogEditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!FLocateList || !IsKeyForDropDownWindow(Key, Shift)) return;
  SendMessage(FLocateList->Handle(), WM_KEYDOWN, Key, 0);
  Key = 0;
}

// The three gaps lie left of the edit, between edit and button, and right of the button. With a
// client width of 400, buttons of 81 and a gap of 6, the edit spans 6 to 307 and the buttons start
// at 313.
void TzqBarLookupCombo::DialogResize(TObject*) {
  if (!FForm || !FLocateEdit || !FLocateList) return;
  const Integer bw = FDialogButtonWidth, bh = FDialogButtonHeight, gap = FDialogGap;
  const Integer cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
  FLocateEdit->SetBounds(gap, gap, cw - bw - 3 * gap, FLocateEdit->Height());
  const Integer top = FLocateEdit->Top() + FLocateEdit->Height() + gap;
  FLocateList->SetBounds(gap, top, cw - bw - 3 * gap, ch - gap - top);
  ButtonOk->SetBounds(cw - gap - bw, gap, bw, bh);
  ButtonCancel->SetBounds(cw - gap - bw, gap + bh + gap, bw, bh);
}

void TzqBarLookupCombo::RunDialog() {
  FForm = new TForm(nullptr);
  // Runs on exceptions too. The form owns its controls and deletes them, so the pointers to them
  // are cleared with it; a null FLocateEdit sends searches back to the item's edit.
  auto cleanUp = ScopeExit([&] {
    delete FForm;
    FForm = nullptr;
    FLocateEdit = nullptr;
    FLocateList = nullptr;
    ButtonOk = nullptr;
    ButtonCancel = nullptr;
  });
  FForm->SetCaption(ResolveResourceString(&zqSBAR_LOOKUPDIALOGCAPTION));
  if (BarManager()) FForm->Font()->Assign(BarManager()->Font());
  FForm->SetPosition(poScreenCenter);
  if (FAllowResizing) {
    FForm->SetBorderStyle(bsSizeable);
    FForm->SetBorderIcons({});
  } else {
    FForm->SetBorderStyle(bsDialog);
  }

  FLocateEdit = new TEdit(FForm);
  FLocateEdit->SetParent(FForm);
  FLocateEdit->SetOnKeyPress(TKeyPressEvent(this, &TzqBarLookupCombo::DialogEditKeyPress));
  FLocateEdit->SetOnKeyDown(TKeyEvent(this, &TzqBarLookupCombo::DialogEditKeyDown));
  FLocateList = new TzqBarPopupLookupControl(FForm);
  FLocateList->IsPopup = false;
  FLocateList->SetCombo(this);
  FLocateList->SetColor(clWindow);
  FLocateList->SetParent(FForm);
  FLocateList->SetListFieldName(FListFieldName.empty() ? FKeyFieldName : FListFieldName);
  FLocateList->SetListFieldIndex(FListFieldIndex);
  FLocateList->SetListSource(ListSource());
  const Integer listWidth = FPopupWidth != 0 ? FPopupWidth : FLocateEdit->Width();
  FLocateList->SetBounds(0, 0, listWidth, FLocateList->RowHeight() * FRowCount + 4);

  ButtonOk = new TButton(FForm);
  ButtonOk->SetParent(FForm);
  ButtonOk->SetCaption(ResolveResourceString(&zqSBAR_LOOKUPDIALOGOK));
  ButtonOk->SetDefault(true);
  ButtonOk->SetModalResult(mrOk);
  ButtonCancel = new TButton(FForm);
  ButtonCancel->SetParent(FForm);
  ButtonCancel->SetCaption(ResolveResourceString(&zqSBAR_LOOKUPDIALOGCANCEL));
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetModalResult(mrCancel);

  const Integer e = FLocateEdit->Height();
  zqBarExtDBItems::DialogMetrics(e, FDialogButtonWidth, FDialogButtonHeight, FDialogGap);
  const Integer bw = FDialogButtonWidth, bh = FDialogButtonHeight, gap = FDialogGap;
  FLocateEdit->SetBounds(gap, gap, listWidth, e);
  FLocateList->SetBounds(gap, gap + e + gap, listWidth, FLocateList->Height());
  ButtonOk->SetBounds(gap + listWidth + gap, gap, bw, bh);
  ButtonCancel->SetBounds(ButtonOk->Left(), gap + bh + gap, bw, bh);
  const Integer cw = listWidth + bw + 3 * gap;
  // The taller column sets the height. With an edit of 24, a list of 100, buttons of 25 and a gap
  // of 6, the left side needs 142 and the buttons 68, so 142 is used.
  const Integer ch = std::max(e + FLocateList->Height() + 3 * gap, 3 * gap + 2 * bh);
  // The window manager may adjust the size it is given; a few tries are enough.
  for (Integer i = 0; i < 3 && (FForm->ClientWidth() != cw || FForm->ClientHeight() != ch); ++i) {
    FForm->SetClientWidth(cw);
    FForm->SetClientHeight(ch);
  }
  // Attached only after the initial sizing, so the intermediate sizes above do not disturb the
  // bounds just set.
  FForm->SetOnResize(TNotifyEvent(this, &TzqBarLookupCombo::DialogResize));

  FLocateEdit->SetText(Text());
  // Puts the dataset on the current key so that the list opens there. If the key is not found, the
  // cursor stays where it is.
  LocateKey();
  FListVisible = true;
  const Integer result = FForm->ShowModal();
  // Any other result keeps the key, though the dataset stays on the record last browsed to.
  if (result == mrOk && FListActive) StoreCurrentKey();
  // Has to be read before the scope guard deletes the list.
  FRowCount = FLocateList->RowCount();
  FPopupWidth = FLocateList->Width();
  EndSearch();
  FListVisible = false;
}

// ---- the control ----

TzqBarLookupCombo* TzqBarLookupComboControl::Combo() const { return dynamic_cast<TzqBarLookupCombo*>(Item()); }

// Gaining focus remembers the key that the drop-down returns to. Losing it writes the current
// record's key, but only if Enter or Tab raised FSetValue since the last drop-down. An empty edit
// then means no value and stores Null.
void TzqBarLookupComboControl::SetFocused(bool Value) {
  if (Focused() == Value) return;
  TCustomzqBarComboControl::SetFocused(Value);
  TzqBarLookupCombo* combo = Combo();
  if (!combo) return;
  if (Value) combo->FCurKeyValue = combo->FKeyValue;
  if (!combo->FListActive || !combo->FSetValue) return;
  if (Value) {
    combo->LocateKey();
    return;
  }
  if (!GetText().empty() && combo->FKeyField)
    combo->SetKeyValue(combo->CurrentKey());
  else
    combo->SetKeyValue(Variant::Null());
}

// Stores the key before the base class handles Enter or Tab, so whatever that sets off already
// finds the new value.
void TzqBarLookupComboControl::ProcessWindowMessage(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB))
    if (TzqBarLookupCombo* combo = Combo()) combo->StoreCurrentKey();
  TCustomzqBarComboControl::ProcessWindowMessage(Message);
}

// ---- registration ----

namespace zqBarExtDBItems {

namespace {
Integer UseCount = 0;
}  // namespace

// Calls are counted and only the first registers, so each call needs its own UnregisterItems.
void RegisterItems() {
  if (UseCount++ > 0) return;
  // Form descriptions create the item by name.
  RegisterClass(TzqBarLookupCombo::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarLookupCombo::StaticClass(), TzqBarLookupComboControl::StaticClass(), true);
}

// Surplus calls at a count of 0 are ignored. From 2 the count drops to 1 and nothing else happens;
// from 1 it reaches 0 and both registrations are undone in reverse order.
void UnregisterItems() {
  if (UseCount == 0 || --UseCount > 0) return;
  zqBar::UnregisterBarItemClass(TzqBarLookupCombo::StaticClass());
  UnRegisterClass(TzqBarLookupCombo::StaticClass());
}

// The leading :: is needed below, because the plain name would find this function, which takes no
// arguments.
void RegisterUnit() {
  // After the extended items, as the program starts them.
  zqBarExtItems::RegisterUnit();
  ::RegisterUnit(u"zqBarExtDBItems", &RegisterItems, &UnregisterItems);
}

}  // namespace zqBarExtDBItems
