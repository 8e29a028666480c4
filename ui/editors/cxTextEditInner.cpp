// The inner edit of the text editors: the platform edit inside the editor's
// border, its helper, its keys and mouse handed to the editor first, and the
// text painted by hand while it has no focus.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/editors/cxInnerEditInput.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/skins/cxDWMApi.h"

// Runs a platform edit window on behalf of the editor that owns it. The editor reads and writes
// the edit through the helper, while window messages enter at WndProc, which offers them to the
// editor, deals with painting on glass, and then picks a handler that wraps the inherited
// procedure. Key and character handlers save text and selection before the inherited call and
// compare afterwards, with FInternalUpdating telling them that the editor took the key itself.
// While FImeCharCount is above zero, the selection lives in the helper's fields instead of the
// window. Window styles are fixed at creation, so changes to alignment, echo mode or password
// character may rebuild the window.
QV_CLASS_IMPL(TcxCustomInnerTextEditHelper, TcxInterfacedPersistent)
QV_CLASS_IMPL(TcxCustomInnerTextEdit, TCustomEdit)

namespace {
constexpr WORD kTabKey = 9, kReturnKey = 13, kEscapeKey = 27;
// Both conditions matter: an editor placed on glass still paints the plain way while desktop
// composition is off.
bool IsComposited(bool AOnGlass) { return AOnGlass && cxDWMApi::IsDwmCompositionActive(); }
}  // namespace

// ---- TcxCustomInnerTextEditHelper -----------------------------------------------------

TcxCustomInnerTextEditHelper::TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit)
    : TcxInterfacedPersistent(nullptr), FEdit(AEdit) {}

TWinControl* TcxCustomInnerTextEditHelper::GetControl() { return FEdit; }
TcxContainer* TcxCustomInnerTextEditHelper::GetControlContainer() { return FEdit->GetControlContainer(); }

// An edit whose owner is no container counts as not in place.
bool TcxCustomInnerTextEditHelper::GetIsInplace() {
  TcxContainer* container = GetControlContainer();
  return container && container->IsInplace();
}

// Calls the window's class procedure directly, so WndProc and its handlers never see the message.
// CreateWindowHandle relies on this to set text unnoticed. Without a window the result is 0, which
// looks the same as a real result of 0.
LRESULT TcxCustomInnerTextEditHelper::CallDefWndProc(UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  if (!FEdit->HandleAllocated()) return 0;
  return CallWindowProc(FEdit->FDefWndProc ? FEdit->FDefWndProc : &DefWindowProc, FEdit->Handle(), AMsg, AWParam,
                        ALParam);
}

// With auto-select on, taking the focus would select the whole text and lose the present
// selection. The scope guard puts the old setting back even if SetFocus throws.
void TcxCustomInnerTextEditHelper::SafelySetFocus() {
  const bool autoSelect = FEdit->AutoSelect();
  FEdit->SetAutoSelect(false);
  auto restore = ScopeExit([&] { FEdit->SetAutoSelect(autoSelect); });
  if (FEdit->CanFocus()) FEdit->SetFocus();
}

void TcxCustomInnerTextEditHelper::SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
bool TcxCustomInnerTextEditHelper::GetReadOnly() { return FEdit->ReadOnly(); }
void TcxCustomInnerTextEditHelper::SetParent(TWinControl* Value) { FEdit->SetParent(Value); }
void TcxCustomInnerTextEditHelper::SetOnChange(const TNotifyEvent& Value) { FEdit->SetOnChange(Value); }
const TNotifyEvent& TcxCustomInnerTextEditHelper::GetOnChange() { return FEdit->OnChange(); }
Variant TcxCustomInnerTextEditHelper::GetEditValue() { return Variant(FEdit->Text()); }

// Stores the text in the edit's character case. While designing, a real change is also reported to
// OnChange by hand; at run time this method raises nothing itself.
void TcxCustomInnerTextEditHelper::SetEditValue(const Variant& Value) {
  const String text = cxTextEdit::ApplyCharCase(VarToStr(Value), FEdit->CharCase());
  const bool designing = FEdit->ComponentState().Contains(csDesigning);
  // Must be worked out before SetText, while the old text can still be read.
  const bool changed = designing && FEdit->Text() != text;
  // Validation may give the completed item its own case: the completion stays selected.
  bool keepSelection = false;
  Integer selStart = 0, selLength = 0;
  TcxCustomTextEdit* container = FEdit->Container();
  if (!designing && FEdit->HandleAllocated() && container && container->IsEditValidating() &&
      container->IsIncrementalLookupAvailable() && container->FindSelection()) {
    const String old = FEdit->Text();
    // True when only the case differs. With "london" in the window and its last three letters
    // selected, a new text "London" compares equal, so start 3 and length 3 are remembered and put
    // back after SetText.
    if (old != text && AnsiCompareText(old, text) == 0) {
      keepSelection = true;
      selStart = GetSelStart();
      selLength = GetSelLength();
    }
  }
  FEdit->SetText(text);
  if (keepSelection) {
    // The start goes first, because setting it collapses the selection; the length then extends it
    // from there.
    SetSelStart(selStart);
    SetSelLength(selLength);
  }
  if (changed) CallNotifyEvent(FEdit, FEdit->OnChange());
}

// Locks nest: SetBounds ignores calls until each lock has been matched by an unlock. A surplus
// unlock leaves the count at zero, so it cannot cancel a later lock.
void TcxCustomInnerTextEditHelper::LockBounds(bool ALock) {
  if (ALock)
    ++FEdit->FLockBoundsCount;
  else if (FEdit->FLockBoundsCount > 0)
    --FEdit->FLockBoundsCount;
}

void TcxCustomInnerTextEditHelper::ClearSelection() { FEdit->ClearSelection(); }
void TcxCustomInnerTextEditHelper::CopyToClipboard() { FEdit->CopyToClipboard(); }

void TcxCustomInnerTextEditHelper::SelectAll() {
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

TAlignment TcxCustomInnerTextEditHelper::GetAlignment() { return FEdit->FAlignment; }

void TcxCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  if (FEdit->FAlignment == Value) return;
  FEdit->FAlignment = Value;
  // Without left alignment on editing the alignment is a window style, which CreateParams sets, so
  // the window has to be made again. Otherwise a repaint will do, since PaintUnfocusedText reads
  // FAlignment each time.
  if (!FEdit->FUseLeftAlignmentOnEditing)
    FEdit->RecreateWindow();
  else
    FEdit->Invalidate();
}

bool TcxCustomInnerTextEditHelper::GetAutoSelect() { return FEdit->AutoSelect(); }
void TcxCustomInnerTextEditHelper::SetAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
TEditCharCase TcxCustomInnerTextEditHelper::GetCharCase() { return FEdit->CharCase(); }
void TcxCustomInnerTextEditHelper::SetCharCase(TEditCharCase Value) { FEdit->SetCharCase(Value); }
TcxEditEchoMode TcxCustomInnerTextEditHelper::GetEchoMode() { return FEdit->FEchoMode; }

void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) {
  if (FEdit->FEchoMode == Value) return;
  FEdit->FEchoMode = Value;
  // CreateParams and CreateWnd take the echo mode from the editor's active properties, not from
  // FEchoMode, so the properties must already hold the new mode when this runs.
  FEdit->RecreateWindow();
}

Integer TcxCustomInnerTextEditHelper::GetFirstVisibleCharIndex() {
  // Asks which character lies at the client's top left corner. The index comes back in the low
  // word, so the result stays within 0 to 65535.
  return LOWORD(SendMessage(FEdit->Handle(), EM_CHARFROMPOS, 0, 0));
}

bool TcxCustomInnerTextEditHelper::GetHideSelection() { return FEdit->HideSelection(); }
void TcxCustomInnerTextEditHelper::SetHideSelection(bool Value) { FEdit->SetHideSelection(Value); }

// Double-byte input never arrives here (the window is a Unicode window).
Char TcxCustomInnerTextEditHelper::GetImeLastChar() { return FEdit->FImeCharCount >= 2 ? FEdit->FImeLastChar : 0; }

TImeMode TcxCustomInnerTextEditHelper::GetImeMode() { return FEdit->ImeMode(); }
void TcxCustomInnerTextEditHelper::SetImeMode(TImeMode Value) { FEdit->SetImeMode(Value); }
TImeName TcxCustomInnerTextEditHelper::GetImeName() { return FEdit->ImeName(); }
void TcxCustomInnerTextEditHelper::SetImeName(const TImeName& Value) { FEdit->SetImeName(Value); }
bool TcxCustomInnerTextEditHelper::GetInternalUpdating() { return FEdit->FInternalUpdating; }
void TcxCustomInnerTextEditHelper::SetInternalUpdating(bool Value) { FEdit->FInternalUpdating = Value; }
Integer TcxCustomInnerTextEditHelper::GetMaxLength() { return FEdit->MaxLength(); }
void TcxCustomInnerTextEditHelper::SetMaxLength(Integer Value) { FEdit->SetMaxLength(Value); }
bool TcxCustomInnerTextEditHelper::GetOEMConvert() { return FEdit->OEMConvert(); }
void TcxCustomInnerTextEditHelper::SetOEMConvert(bool Value) { FEdit->SetOEMConvert(Value); }
const TNotifyEvent& TcxCustomInnerTextEditHelper::GetOnSelChange() { return FEdit->FOnSelChange; }
void TcxCustomInnerTextEditHelper::SetOnSelChange(const TNotifyEvent& Value) { FEdit->FOnSelChange = Value; }
Char TcxCustomInnerTextEditHelper::GetPasswordChar() { return FEdit->FPasswordChar; }

void TcxCustomInnerTextEditHelper::SetPasswordChar(Char Value) {
  if (FEdit->FPasswordChar == Value) return;
  FEdit->FPasswordChar = Value;
  // The character is applied in CreateWnd, so outside password mode it is only stored until a
  // window that needs it is created.
  if (FEdit->FEchoMode == eemPassword) FEdit->RecreateWindow();
}

// While IME characters are pending the helper's selection stands in for the window's.
Integer TcxCustomInnerTextEditHelper::GetSelLength() {
  return FEdit->FImeCharCount > 0 ? FSelLength : FEdit->SelLength();
}

Integer TcxCustomInnerTextEditHelper::GetSelStart() { return FEdit->FImeCharCount > 0 ? FSelStart : FEdit->SelStart(); }

// During pending IME input the value goes to the helper's field only. HandleCharMessage moves it
// to the window when the last pending character has arrived and the editor has a find selection.
void TcxCustomInnerTextEditHelper::SetSelLength(Integer Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelLength = Value;
  else
    FEdit->SetSelLength(Value);
}

void TcxCustomInnerTextEditHelper::SetSelStart(Integer Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelStart = Value;
  else
    FEdit->SetSelStart(Value);
}

String TcxCustomInnerTextEditHelper::GetSelText() { return FEdit->SelText(); }
void TcxCustomInnerTextEditHelper::SetSelText(const String& Value) { FEdit->SetSelText(Value); }
bool TcxCustomInnerTextEditHelper::GetUseLeftAlignmentOnEditing() { return FEdit->FUseLeftAlignmentOnEditing; }

void TcxCustomInnerTextEditHelper::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FEdit->FUseLeftAlignmentOnEditing == Value) return;
  FEdit->FUseLeftAlignmentOnEditing = Value;
  // For left-aligned text GetEffectiveAlignment gives the same answer with the option on or off,
  // so the window can stay.
  if (FEdit->FAlignment != taLeftJustify) FEdit->RecreateWindow();
}

String TcxCustomInnerTextEditHelper::GetTextHint() { return FEdit->TextHint(); }
void TcxCustomInnerTextEditHelper::SetTextHint(const String& Value) { FEdit->SetTextHint(Value); }

// ---- TcxCustomInnerTextEdit: life and window ------------------------------------------

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // SetBounds ignores calls while this is set, so the property setters below cannot move the edit
  // or lock the editor's alignment.
  FIsCreating = true;
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  SetControlStyle(ControlStyle() + csDoubleClicks);
  SetParentColor(true);
  SetParentFont(false);
  FInternalUpdating = false;
  FEchoMode = eemNormal;
  FIsCreating = false;
  FUseLeftAlignmentOnEditing = true;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() { FHelper.reset(); }

// The editor is found through the owner, not the parent. The result is null for any other kind of
// owner, so callers have to check it.
TcxContainer* TcxCustomInnerTextEdit::GetControlContainer() { return dynamic_cast<TcxContainer*>(Owner()); }

// Narrower than GetControlContainer: this can be null for an owner that is a container but not a
// text editor.
TcxCustomTextEdit* TcxCustomInnerTextEdit::Container() { return dynamic_cast<TcxCustomTextEdit*>(Owner()); }

bool TcxCustomInnerTextEdit::IsDestroyingNow() {
  TcxContainer* container = GetControlContainer();
  return ComponentState().Contains(csDestroying) || (container && container->IsDestroying());
}

// With no window there is nothing to rebuild; the next one created picks up the current fields
// anyway.
void TcxCustomInnerTextEdit::RecreateWindow() {
  if (HandleAllocated()) TWinControlAccess::RecreateWnd(this);
}

// The alignment the window itself is given. At run time, with left alignment on editing, that is
// always left, and PaintUnfocusedText draws right and centred text instead. While designing, the
// window takes the real alignment.
TAlignment TcxCustomInnerTextEdit::GetEffectiveAlignment() {
  if (!FUseLeftAlignmentOnEditing || ComponentState().Contains(csDesigning)) return FAlignment;
  return taLeftJustify;
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Indexed by TAlignment, so the order here must follow that enum: left, right, centre.
  static constexpr DWORD kAlignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  // The old alignment bits have to go first: ES_CENTER is 1 and ES_RIGHT is 2, so adding one to
  // the other would give 3, which is neither. The borders go because the editor draws its own.
  Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.Style |= kAlignments[GetEffectiveAlignment()] | ES_AUTOHSCROLL;
  TcxCustomTextEdit* container = Container();
  if (container && container->ActiveProperties()->EchoMode() == eemPassword) Params.Style |= ES_PASSWORD;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// Created without a caption and given the text by the class procedure, so
// that making the window is no text change.
void TcxCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  const String text = params.Caption;
  params.Caption.clear();
  TCustomEdit::CreateWindowHandle(params);
  // A window created without a caption is already empty, so empty text needs no message.
  if (HandleAllocated() && !text.empty())
    FHelper->CallDefWndProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TcxCustomInnerTextEdit::CreateHandle() {
  if (TcxContainer* container = GetControlContainer()) container->ClearSavedChildControlRegions();
  TCustomEdit::CreateHandle();
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  TcxCustomTextEdit* container = Container();
  // A password character that has been set is sent unchanged; a zero one ends up as the asterisk
  // whichever way the test below goes.
  if (container && container->ActiveProperties()->EchoMode() == eemPassword) {
    Char c = FPasswordChar;
    const bool systemChar = cxControls::AreStyleServicesEnabled() && container->IsNativeStyle() &&
                            (!FUseLeftAlignmentOnEditing || FAlignment == taLeftJustify);
    // The platform's own password character is the asterisk as well.
    if (c == 0 && !systemChar) c = u'*';
    SendMessage(Handle(), EM_SETPASSWORDCHAR, WPARAM(c ? c : u'*'), 0);
  }
  // Margins belong to the window and are lost with it, so each new window needs them again.
  UpdateMargins();
}

void TcxCustomInnerTextEdit::UpdateMargins() {
  // MAKELONG(0, 1) means a left margin of 0 and a right margin of 1 pixel. PaintUnfocusedText
  // reads them back from the window, so a change here carries over to the hand-painted text.
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

void TcxCustomInnerTextEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FIsCreating || FLockBoundsCount > 0) return;
  TcxContainer* container = GetControlContainer();
  // Keeps the editor from realigning its children in response to this very move. The guard
  // releases the lock even if the inherited call throws.
  if (container) container->LockAlignControls(true);
  auto unlock = ScopeExit([&] {
    if (container) container->LockAlignControls(false);
  });
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// ---- forwarding to the editor -----------------------------------------------------------

bool TcxCustomInnerTextEdit::CanFocus() {
  TcxContainer* container = GetControlContainer();
  return container ? container->CanFocus() : TCustomEdit::CanFocus();
}

// The edit gets the first chance at the action, and the editor's data binding is asked only if the
// edit declines. UpdateAction keeps the same order.
bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  TcxCustomTextEdit* container = Container();
  return container && container->DataBinding()->ExecuteAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  TcxCustomTextEdit* container = Container();
  return container && container->DataBinding()->UpdateAction(Action);
}

void TcxCustomInnerTextEdit::DefaultHandler(TMessage& Message) {
  TcxContainer* container = GetControlContainer();
  if (container && container->InnerControlDefaultHandler(Message)) return;
  // The editor was asked for its context menu before the edit; passed up,
  // the request would reach the editor a second time.
  if (Message.Msg == WM_CONTEXTMENU && container) return;
  TCustomEdit::DefaultHandler(Message);
}

void TcxCustomInnerTextEdit::Click() {
  TCustomEdit::Click();
  cxInnerEditInput::Click(GetControlContainer());
}

void TcxCustomInnerTextEdit::DblClick() {
  TCustomEdit::DblClick();
  cxInnerEditInput::DblClick(GetControlContainer());
}

void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseDown(GetControlContainer(), this, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseMove(GetControlContainer(), this, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  cxInnerEditInput::MouseUp(GetControlContainer(), this, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  cxInnerEditInput::DragOver(GetControlContainer(), this, Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  cxInnerEditInput::DragDrop(GetControlContainer(), this, Source, X, Y);
}

// Hot tracking of the editor follows the mouse out of its inner edit.
void TcxCustomInnerTextEdit::CMMouseLeave(TMessage& Message) {
  TCustomEdit::CMMouseLeave(Message);
  cxInnerEditInput::MouseLeave(GetControlContainer());
}

// ---- keys -----------------------------------------------------------------------------

void TcxCustomInnerTextEdit::KeyDown(WORD& Key, TShiftState Shift) {
  FInternalUpdating = false;
  if (cxInnerEditInput::KeyDown(GetControlContainer(), Key, Shift)) {
    FInternalUpdating = true;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomInnerTextEdit::KeyPress(Char& Key) {
  FInternalUpdating = false;
  TcxCustomTextEdit* container = Container();
  if (cxInnerEditInput::KeyPress(container, Key)) {
    FInternalUpdating = true;
    return;
  }
  // Reached only if the editor left the key alone. A zero key stops the tab character from being
  // entered as text.
  if (Key == kTabKey) {
    Key = 0;
    return;
  }
  // The edit window would beep for them.
  if ((Key == kReturnKey || Key == kEscapeKey) && container &&
      (container->IsInplace() || container->IsPopupWindowJustClosed() ||
       (Key == kReturnKey && !container->BeepOnEnter()))) {
    // The flag covers a single key press, so the next Return or Escape is judged afresh.
    container->SetIsPopupWindowJustClosed(false);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(WORD& Key, TShiftState Shift) {
  FInternalUpdating = false;
  if (cxInnerEditInput::KeyUp(GetControlContainer(), Key, Shift)) {
    FInternalUpdating = true;
    return;
  }
  if (Key == kTabKey) {
    Key = 0;
    return;
  }
  TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::HandleKeyDownMessage(TMessage& Message) {
  TcxCustomTextEdit* container = Container();
  if (container && container->HasPopupWindow()) {
    TcxCustomTextEditProperties* properties = container->ActiveProperties();
    IcxTextEditLookupData* lookup = container->ILookupData();
    TWinControl* list = lookup ? lookup->GetActiveControl() : nullptr;
    // The list gets navigation keys by a sent message, so the focus stays in the edit while the
    // list responds. A list that has no window yet is passed over.
    if (list && list->HandleAllocated() &&
        properties->IsLookupNavigationKey(WORD(Message.WParam), KeyDataToShiftState(Message.KeyData()))) {
      SendMessage(list->Handle(), Message.Msg, Message.WParam, Message.LParam);
      if (Message.Result == 0) return;
    }
  }
  TcxCustomInnerTextEditPrevState state;
  // Taken before the inherited call, as the only way to tell afterwards whether the key had any
  // effect in the edit.
  cxTextEdit::SaveInnerEditState(this, true, state);
  FInternalUpdating = false;
  // Key handlers run inside the inherited call and may destroy this edit. Once the token reads
  // false, no member may be touched.
  auto alive = AliveToken();
  TCustomEdit::WndProc(Message);
  if (!*alive || !container) return;
  WORD key = WORD(Message.WParam);
  // Reports keys that the edit had no use for. Left at position 3 moves the caret to 2, so nothing
  // is fired; Left at position 0 changes nothing, so the editor is told. Keys set to zero or taken
  // by the editor are left out.
  if (key != 0 && !FInternalUpdating && !cxTextEdit::IsInnerEditStateChanged(this, state))
    container->FireAfterKeyDownOf(key, KeyDataToShiftState(Message.KeyData()));
}

void TcxCustomInnerTextEdit::HandleCharMessage(TMessage& Message) {
  TcxCustomInnerTextEditPrevState state;
  cxTextEdit::SaveInnerEditState(this, true, state);
  FInternalUpdating = false;
  auto alive = AliveToken();
  TCustomEdit::WndProc(Message);
  if (!*alive) return;
  TcxCustomTextEdit* container = Container();
  // Each character received uses up one pending piece. At zero the window's selection counts
  // again, so the one kept in the helper is written back if the editor has a find selection.
  if (FImeCharCount > 0) {
    --FImeCharCount;
    if (FImeCharCount == 0 && container && container->FindSelection()) {
      SetSelStart(FHelper->FSelStart);
      SetSelLength(FHelper->FSelLength);
    }
  }
  if (!container) return;
  // Done for each character the edit survives, whether or not it changed the text.
  container->UnlockLookupDataTextChanged();
  // Once a character has changed text or selection without the editor doing it, the selected part
  // is no longer a lookup completion.
  if (!FInternalUpdating && cxTextEdit::IsInnerEditStateChanged(this, state)) container->SetFindSelection(false);
}

// Only a window that is not a Unicode window gets double-byte input in
// pieces; this one never does, but a sender of WM_IME_CHAR is still served.
void TcxCustomInnerTextEdit::HandleImeChar(TMessage& Message) {
  // Saved only for the first piece, so that later ones do not overwrite the selection that stood
  // before the input began.
  if (FImeCharCount == 0) {
    FHelper->FSelStart = SelStart();
    FHelper->FSelLength = SelLength();
  }
  // A value with a non-zero high byte counts as two pieces: 0x8140 adds 2 and keeps 0x40 as the
  // last character, while 0x0041 adds just 1.
  if (Message.WParam & 0xFF00) {
    FImeCharCount += 2;
    FImeLastChar = Char(Message.WParam & 0xFF);
  } else {
    FImeCharCount += 1;
  }
  TCustomEdit::WndProc(Message);
  // The window answered the input at once.
  FImeCharCount = 0;
}

void TcxCustomInnerTextEdit::HandleGetDlgCode(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  Message.Result |= DLGC_WANTCHARS;
  TcxCustomTextEdit* container = Container();
  if (!container) return;
  // The 0x8000 bit means that Ctrl is down. Ctrl+Tab is thus not claimed here, even when the
  // editor handles Tab.
  if (container->HandlesTabKey() && !(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
  // In a grid cell or with an open popup, Return, Escape and the arrows must reach the edit
  // instead of serving as dialog keys.
  if (container->IsInplace() || container->HasPopupWindow()) Message.Result |= DLGC_WANTALLKEYS;
}

void TcxCustomInnerTextEdit::HandleFocusMessage(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  // An editor being torn down must not be told of the focus its dying window loses.
  if (IsDestroyingNow()) return;
  TcxContainer* container = GetControlContainer();
  if (!container) return;
  // WParam names the window that lost the focus. If that is the editor's own window, the focus
  // only moved inward and the editor as a whole has seen no change.
  if (Message.Msg == WM_SETFOCUS && container->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.WParam) == container->Handle())
    return;
  container->FocusChanged();
}

void TcxCustomInnerTextEdit::HandleReplaceSel(TMessage& Message) {
  TcxCustomTextEdit* container = Container();
  // A focused editor may refuse the edit, and the text is then left as it was. Without focus the
  // replacement goes through unasked.
  if (container && container->Focused() && !container->DoEditing()) return;
  TCustomEdit::WndProc(Message);
}

void TcxCustomInnerTextEdit::HandleSetSel(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  // Raised after the inherited call, so a handler reads the new selection. It also fires when the
  // message sets the same selection again.
  CallNotifyEvent(this, FOnSelChange);
}

// The platform edit never gets this message; the editor deletes the selection itself, marked as a
// keyboard action. The former mark is restored, not just cleared, so a call made within another
// keyboard action leaves it in force.
void TcxCustomInnerTextEdit::HandleClear(TMessage&) {
  TcxCustomTextEdit* container = Container();
  if (ReadOnly() || !container) return;
  const bool keyboardAction = container->KeyboardAction();
  container->SetKeyboardAction(true);
  auto restore = ScopeExit([&] { container->SetKeyboardAction(keyboardAction); });
  container->ClearSelection();
}

void TcxCustomInnerTextEdit::HandleUndo(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  // Follows the undo, so that the editor refreshes from the text the undo has left.
  if (TcxCustomTextEdit* container = Container()) container->RefreshMaskedText();
}

// ---- painting ---------------------------------------------------------------------------

bool TcxCustomInnerTextEdit::PaintsTextItself() {
  return FUseLeftAlignmentOnEditing && FAlignment != taLeftJustify && HandleAllocated() && GetFocus() != Handle();
}

void TcxCustomInnerTextEdit::PaintUnfocusedText(HDC ADC) {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  String text = Text();
  TcxCustomTextEdit* container = Container();
  // The text is masked before it is measured, one character for one, so the alignment below fits
  // what is shown and not the hidden text.
  const Char framePassword = Char(SendMessage(Handle(), EM_GETPASSWORDCHAR, 0, 0));
  if (framePassword)
    text.assign(text.size(), framePassword);
  else if (container && container->ActiveProperties()->EchoMode() == eemPassword)
    text.assign(text.size(), u'*');
  HGDIOBJ oldFont = SelectObject(ADC, Font()->Handle());
  auto restoreFont = ScopeExit([&] { SelectObject(ADC, oldFont); });
  TBrush brush;
  brush.SetColor(Color());
  // WM_ERASEBKGND is answered without erasing anything, so the old contents have to be covered
  // here.
  FillRect(ADC, &client, brush.Handle());
  SIZE extent{};
  GetTextExtentPoint32(ADC, text.c_str(), Integer(text.size()), &extent);
  const LRESULT margins = SendMessage(Handle(), EM_GETMARGINS, 0, 0);
  const Integer leftMargin = LOWORD(margins), rightMargin = HIWORD(margins);
  const Integer width = client.Right - client.Left;
  // With a client width of 100, text 40 wide and margins 0 and 1, right alignment gives x = 59 and
  // centring gives 99 - 40 = 59, halved to 29. Text 120 wide aligned right starts at -21; its
  // start is clipped and its end stays in view.
  const Integer x = FAlignment == taRightJustify ? leftMargin + width - extent.cx - rightMargin
                                                 : leftMargin + (width - rightMargin - leftMargin - extent.cx) / 2;
  SetBkMode(ADC, TRANSPARENT);
  ::SetTextColor(ADC, ColorToRGB(Font()->Color()));
  ExtTextOut(ADC, x, 0, ETO_CLIPPED, &client, text.c_str(), UINT(text.size()), nullptr);
}

void TcxCustomInnerTextEdit::HandlePaint(TMessage& Message) {
  if (!PaintsTextItself()) {
    TCustomEdit::WndProc(Message);
    return;
  }
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  // A caller that passes its own device context is painted into directly, with no BeginPaint.
  if (dc) {
    PaintUnfocusedText(dc);
  } else {
    PAINTSTRUCT ps{};
    // BeginPaint also validates the window's update region; without it the system would keep
    // sending WM_PAINT.
    dc = BeginPaint(Handle(), &ps);
    PaintUnfocusedText(dc);
    EndPaint(Handle(), &ps);
  }
  Message.Result = 0;
}

// ---- the window procedure ---------------------------------------------------------------

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  TcxContainer* container = GetControlContainer();
  // Comes before everything else, so a message the editor's menu takes reaches no other handler.
  if (container && container->InnerControlMenuHandler(Message)) return;
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && container &&
      container->DragMode() == dmAutomatic && !container->ComponentState().Contains(csDesigning)) {
    // The press starts a drag of the whole editor and is kept from the edit, so neither caret nor
    // selection moves.
    TcxContainerAccess::BeginAutoDrag(container);
    return;
  }
  // On glass the window paints through a buffer, once more after each colour query.
  if (container && IsComposited(container->OnGlass())) {
    if (Message.Msg == WM_PAINT) {
      cxContainer::PaintWindowBuffered(Handle());
      Message.Result = 0;
      return;
    }
    if (Message.Msg == cxContainer::CM_BUFFEREDPAINTONGLASS) {
      // Cleared after the repaint: its own colour query posts nothing more.
      if (FRepaintOnGlass) {
        cxContainer::RepaintWindowBuffered(Handle());
        FRepaintOnGlass = false;
      }
      return;
    }
    // The flag keeps one repaint request waiting at most. Further colour queries before that
    // repaint take the ordinary path below and post nothing.
    if ((Message.Msg == CN_CTLCOLOREDIT || Message.Msg == CN_CTLCOLORSTATIC) && !FRepaintOnGlass) {
      TCustomEdit::WndProc(Message);
      FRepaintOnGlass = true;
      PostMessage(Handle(), cxContainer::CM_BUFFEREDPAINTONGLASS, 0, 0);
      return;
    }
  }
  switch (Message.Msg) {
    case WM_KEYDOWN: HandleKeyDownMessage(Message); return;
    case WM_CHAR: HandleCharMessage(Message); return;
    case WM_IME_CHAR: HandleImeChar(Message); return;
    case WM_IME_COMPOSITION:
      // Composition that the editor refuses ends here; otherwise it goes on to the inherited
      // procedure.
      if (Container() && !Container()->DoEditing()) return;
      break;
    case EM_REPLACESEL: HandleReplaceSel(Message); return;
    case EM_SETSEL: HandleSetSel(Message); return;
    case WM_CLEAR: HandleClear(Message); return;
    // Claims the background as erased, which avoids flicker; the painting code fills it.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_GETDLGCODE: HandleGetDlgCode(Message); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: HandleFocusMessage(Message); return;
    // The edit has no border of its own to draw, as CreateParams removes them all.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_UNDO: HandleUndo(Message); return;
    case WM_PAINT: HandlePaint(Message); return;
    default: break;
  }
  TCustomEdit::WndProc(Message);
  // Only after the inherited procedure has applied the new font or size, since the edit may work
  // out its margins again while doing so.
  if (Message.Msg == WM_SETFONT || Message.Msg == WM_SIZE) UpdateMargins();
}

// ---- unit routines ---------------------------------------------------------------------

namespace cxTextEdit {

// Finds the character at the caret by a binary search over horizontal positions, which must rise
// with the index, so it suits single-line text. The caret has to be in AWnd, because GetCaretPos
// answers in the coordinates of the window that holds it.
Integer GetCaretCharIndex(HWND AWnd) {
  POINT caret{};
  GetCaretPos(&caret);
  const Integer length = GetWindowTextLength(AWnd);
  auto xOf = [&](Integer AIndex) {
    // Characters scrolled off to the left have negative positions, so the word is read as signed:
    // 0xFFF6 is -10, not 65526.
    return Integer(short(LOWORD(SendMessage(AWnd, EM_POSFROMCHAR, WPARAM(AIndex), 0))));
  };
  if (length <= 0) return 0;
  Integer low = 0, high = length - 1;
  // With characters at 0, 8, 16, 24 and 32 and the caret at 24, low and high go from 0 and 4 to 2
  // and 4, then 2 and 3. Position 3 matches and is returned.
  while (high - low > 1) {
    const Integer middle = (low + high) / 2;
    if (xOf(middle) < caret.X)
      low = middle;
    else
      high = middle;
  }
  if (xOf(low) == caret.X) return low;
  if (xOf(high) == caret.X) return high;
  // No character starts at the caret, so it stands behind the last one: with the caret at 40 in
  // the same text, high is 4 and the result is 5, the text's length.
  return high + 1;
}

void SaveInnerEditState(TcxCustomInnerTextEdit* AEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState) {
  AState.IsPrevTextSaved = ASaveText;
  // Without a window only the flag is filled in; the other fields keep what they held.
  if (!AEdit->HandleAllocated()) return;
  AState.PrevSelStart = AEdit->SelStart();
  AState.PrevSelLength = AEdit->SelLength();
  if (ASaveText) AState.PrevText = AEdit->Text();
}

bool IsInnerEditStateChanged(TcxCustomInnerTextEdit* AEdit, const TcxCustomInnerTextEditPrevState& AState) {
  // With the window gone there is nothing to compare, so the state counts as changed.
  if (!AEdit->HandleAllocated()) return true;
  if (AEdit->SelStart() != AState.PrevSelStart || AEdit->SelLength() != AState.PrevSelLength) return true;
  // The comparison ignores case, so "abc" turned into "ABC" with the same selection counts as
  // unchanged. Text that was not saved is not compared at all.
  return AState.IsPrevTextSaved && AnsiCompareText(AEdit->Text(), AState.PrevText) != 0;
}

}  // namespace cxTextEdit
