// The edit control's input: keys with their clear, click, Tab, Enter,
// Escape and navigation rules, characters, the buttons under the mouse,
// clipboard messages, hints, accelerators and in-place activation.

#include <algorithm>
#include <memory>

#include "core/ScopeGuard.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEdit.h"
#include "ui/controlbase/cxControlsControl.h"

namespace {
constexpr WORD VK_TAB_ = 9, VK_RETURN_ = 13, VK_ESCAPE_ = 27;
// Virtual-key codes 33 to 40 are Page Up, Page Down, End, Home and the four arrows.
bool IsNavigationKey(WORD Key) { return Key >= 33 && Key <= 40; }
}  // namespace

// ---- in-place activation ----

void TcxCustomEdit::PrepareEditData() {
  // Data that is not marked as cleared is left alone, so activating again with the same data keeps
  // what it holds.
  if (FEditData && FEditData->Cleared()) {
    InitializeEditData();
    FEditData->SetCleared(false);
  }
}

// AEditData works both ways: a null pointer is replaced by a new instance, which the caller gets
// back and can pass in again next time.
void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  if (!AEditData) AEditData = GetEditDataClassInstance();
  FEditData = AEditData;
  PrepareEditData();
  // Shown before the focus test, since a hidden window cannot take the focus.
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAll();
  }
  SynchronizeDisplayValue();
  // Comes after the display is synchronised, so nothing done during activation counts as an edit.
  SetEditModified(false);
  InplaceParams.MultiRowParent = true;
}

// While the hook is in place, messages of the inner control go straight to its default procedure.
void TcxCustomEdit::InnerEditWindowProc(TMessage& Message) { FWindowProcObject->DefaultProc(Message); }

void TcxCustomEdit::HookInnerEditWindowProc() {
  // An existing hook is kept, so repeated calls do not stack a second one.
  if (!FInnerEdit || FWindowProcObject) return;
  FWindowProcObject = cxControls::GetWindowProcController()->Add(FInnerEdit->GetControl(),
                                                                 TWndMethod(this, &TcxCustomEdit::InnerEditWindowProc));
}

void TcxCustomEdit::UnhookInnerEditWindowProc() {
  if (!FWindowProcObject) return;
  // The controller may already be gone at shut-down; then only the pointer is dropped.
  if (TcxWindowProcController* controller = cxControls::GetWindowProcController())
    controller->Remove(FWindowProcObject);
  FWindowProcObject = nullptr;
}

void TcxCustomEdit::ActivateByKey(Char AKey, TcxCustomEditData*& AEditData) {
  HookInnerEditWindowProc();
  // The hook lasts for this call alone and is removed even if activation throws.
  auto unhook = ScopeExit([&] { UnhookInnerEditWindowProc(); });
  Activate(AEditData);
  // The key becomes the first character of the new text.
  if (IsPostKey(AKey)) cxEdit::SendKeyPress(this, AKey);
}

void TcxCustomEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  // X and Y are client coordinates of the parent, so they go by way of the screen. For a client
  // area that starts at 40,20 in the parent, the point 50,30 becomes 10,10.
  const TPoint p = ScreenToClient(Parent()->ClientToScreen(TPoint{X, Y}));
  if (AShift.Contains(ssLeft)) {
    // The move is sent first, so the editor knows which part is under the mouse when the press
    // arrives.
    cxEdit::SendMouseMessage(this, WM_MOUSEMOVE, {}, p);
    cxEdit::SendMouseMessage(this, WM_LBUTTONDOWN, AShift, p);
    // The user may have let go of the button while the editor was being activated. The capture
    // taken by the press sent above would then wait for a release that has already happened, so it
    // is given up here.
    if (GetCapture() == Handle() && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
  } else {
    cxEdit::SendMouseMessage(this, WM_LBUTTONUP, AShift, p);
  }
  // The first click went to the parent, so the system may not report a double click to the editor.
  // While this timer runs, MouseDown takes a left press as the second click.
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetEnabled(true);
}

void TcxCustomEdit::DblClickTimerHandler(TObject*) { FDblClickTimer->SetEnabled(false); }

bool TcxCustomEdit::Deactivate() {
  FDblClickTimer->SetEnabled(false);
  FKeyboardAction = false;
  // If validation refuses the value, the display and the validated flag are left as they are and
  // the caller gets false.
  const bool result = ValidateEdit(true);
  if (result) {
    SynchronizeDisplayValue();
    FIsEditValidated = true;
  }
  return result;
}

// ---- keys ----

bool TcxCustomEdit::IsClickKey(WORD Key, TShiftState Shift) {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (ShortCut(Key, Shift) != properties->ClickKey()) return false;
  // The first default button decides: if it is disabled the key does not click, even if a later
  // default button is enabled.
  TcxEditButtons* buttons = properties->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Default()) return buttons->Items(i)->Enabled();
  return false;
}

// Looks at the key alone, whatever the state of the buttons. KeyDown uses it to keep the click key
// from the inherited handling even when no button can take it.
bool TcxCustomEdit::IsClickKeyShortCut(WORD Key, TShiftState Shift) {
  return ShortCut(Key, Shift) == ActiveProperties()->ClickKey();
}

bool TcxCustomEdit::IsEditorKey(WORD Key, TShiftState Shift) {
  return ShortCut(Key, Shift) == ActiveProperties()->ClearKey() || IsClickKey(Key, Shift);
}

// A standalone editor can use the wheel at all times; in place it takes the property or a held
// Ctrl key.
bool TcxCustomEdit::CanUseMouseWheel(TShiftState Shift) {
  return !FIsInplace || ActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

void TcxCustomEdit::ClickDefaultButton() {
  TcxEditButtons* buttons = ActiveProperties()->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Items(i)->Default()) {
      FireButtonClick(i);
      return;
    }
}

void TcxCustomEdit::FireButtonClick(Integer AButtonIndex) {
  // The handler of the editor's own properties runs first, then that of the repository item; with
  // both assigned, one click calls both.
  if (FProperties->OnButtonClick()) FProperties->OnButtonClick()(this, AButtonIndex);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnButtonClick())
    FRepositoryItem->Properties()->OnButtonClick()(this, AButtonIndex);
}

void TcxCustomEdit::MarkModifiedAndClick() {
  SetModifiedAfterEnter(true);
  // Calls the inherited Click directly, so the loading and destroying tests of the editor's own
  // Click do not apply here.
  if (!IsClickLocked()) TcxContainer::Click();
}

void TcxCustomEdit::FireAfterKeyDown(WORD& Key, TShiftState Shift) {
  if (FOnAfterKeyDown) FOnAfterKeyDown(this, Key, Shift);
}

namespace {
// The spell checkers hear only the keys the editor left standing: a refused
// character, the clear and click keys or a reverting Escape are no typing.
template <class TTell>
void TellSpellCheckers(TTell ATell) {
  for (IzqSpellCheckerHook* hook : {cxControls::SpellChecker, cxControls::SpellCheckerAutoCorrect})
    if (hook) ATell(hook);
}
}  // namespace

// Key is passed by reference, and a stage that sets it to 0 consumes it. The inherited handling,
// EditKeyDown, the after-key event and the spell checkers follow in that order, and each stage
// after the first runs only if the key is still there.
void TcxCustomEdit::KeyDown(WORD& Key, TShiftState Shift) {
  FIsKeyPressHandled = false;
  FIsEscapeDown = Key == VK_ESCAPE_;
  {
    auto reset = ScopeExit([&] { FIsEscapeDown = false; });
    if (!IsClickKeyShortCut(Key, Shift)) TcxContainer::KeyDown(Key, Shift);
    if (Key != 0) EditKeyDown(Key, Shift);
    if (Key != 0 && WantsAfterKeyDown(Key, Shift)) FireAfterKeyDown(Key, Shift);
  }
  if (Key != 0) TellSpellCheckers([&](IzqSpellCheckerHook* hook) { hook->EditKeyDown(this, Key, Shift); });
}

// A navigation key the editor wants for itself needs edit mode first, unless the binding is
// already modified. If DoEditing refuses, EditKeyDown drops the key.
bool TcxCustomEdit::CheckEditingKey(WORD Key) {
  return FDataBinding->GetModified() || !WantsNavigationKey(Key) || DoEditing();
}

void TcxCustomEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomEditProperties* properties = ActiveProperties();
  const TShortCut shortCut = ShortCut(Key, Shift);
  // The test for 0 keeps an unset clear key from matching a key that has no shortcut.
  if (shortCut != 0 && shortCut == properties->ClearKey()) {
    LockChangeEvents(true);
    FKeyboardAction = true;
    // Runs on return and on an exception alike, so the lock count and FKeyboardAction cannot stay
    // raised.
    auto unlock = ScopeExit([&] {
      FKeyboardAction = false;
      LockChangeEvents(false);
    });
    SetInternalEditValue(GetEmptyEditValue());
    if (properties->ImmediatePost() && CanPostEditValue()) PostValueToBinding(false);
    FIsEditValidated = true;
    Key = 0;
    return;
  }
  if (IsClickKey(Key, Shift)) {
    // The character message of this key press may already be queued; it is removed so that the key
    // is not typed as text after the click.
    if (HandleAllocated()) cxContainer::DiscardMessages(Handle(), WM_CHAR, WM_CHAR, true);
    ClickDefaultButton();
    Key = 0;
    return;
  }
  if (!CheckEditingKey(Key)) {
    FireAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB_:
      // Tab leaves the editor alone or with Shift. With Ctrl or Alt, or when the properties accept
      // Tab, it goes on as an ordinary key.
      if (Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !properties->AcceptsTabKey()) {
        BeforeTabExit(Shift);
        FireAfterKeyDown(Key, Shift);
        // An after-key handler can set the key to 0 to keep the focus here.
        if (Key != 0) {
          Key = 0;
          if (TCustomForm* form = GetParentForm(this)) {
            form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
            // If the move ends on the editor's outer window, the focus is handed on to the inner
            // control.
            if (HandleAllocated() && GetFocus() == Handle() && FInnerEdit) FInnerEdit->SafelySetFocus();
          }
        }
        return;
      }
      break;
    case VK_RETURN_:
      if (properties->ValidateOnEnter()) {
        // Cleared before validation, so Enter is consumed even when the value is refused and
        // nothing is posted.
        Key = 0;
        LockChangeEvents(true);
        auto unlock = ScopeExit([&] { LockChangeEvents(false); });
        if (ValidateEdit(true) && CanPostEditValue()) PostValueToBinding(false);
        return;
      }
      break;
    case VK_ESCAPE_:
      // Escape is taken only when there is an edit to revert. Otherwise the key stays set and the
      // code behind KeyDown can still act on it.
      if (FModifiedAfterEnter && (IsBindingDataStorage() || properties->IsResetEditClass())) {
        LockChangeEvents(true);
        {
          auto unlock = ScopeExit([&] { LockChangeEvents(false); });
          FDataBinding->Reset();
          SetEditModified(true);
        }
        // Tells KeyPress to swallow the character message that follows this same Escape.
        FIsKeyPressHandled = true;
        Key = 0;
        return;
      }
      break;
  }
  if (KeepsNavigationKeys()) return;
  // The event is fired here because the key is then set to 0, which also keeps KeyDown from firing
  // it a second time.
  if (IsNavigationKey(Key)) {
    FireAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

void TcxCustomEdit::KeyPress(Char& Key) {
  if (Key == VK_ESCAPE_ && FIsKeyPressHandled) {
    FIsKeyPressHandled = false;
    Key = 0;
    return;
  }
  TcxContainer::KeyPress(Key);
  if (Key != 0) EditKeyPress(Key);
  if (Key != 0) TellSpellCheckers([&](IzqSpellCheckerHook* hook) { hook->EditKeyPress(this, Key); });
}

bool TcxCustomEdit::IsValidInputChar(Char AChar) {
  // In place, the cell's field speaks through the properties the host gave.
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->IDefaultValuesProvider();
  // With no provider every character passes. With one, a character it rejects still passes if
  // IsOnSetTextAssigned returns true.
  return !provider || provider->IsValidChar(AChar) || provider->IsOnSetTextAssigned();
}

void TcxCustomEdit::FilterKeyPress(Char& Key) {
  if (cxControls::IsPrintableChar(Key) && !IsValidInputChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  // The first key that would change the value must get edit mode. If it is refused, the key is
  // dropped without the beep given for an invalid character.
  if (!FDataBinding->GetModified() && IsValueChangingKey(Key) && !DoEditing()) Key = 0;
}

void TcxCustomEdit::KeyUp(WORD& Key, TShiftState Shift) {
  TcxContainer::KeyUp(Key, Shift);
  if (Key != 0) EditKeyUp(Key, Shift);
  if (Key != 0) TellSpellCheckers([&](IzqSpellCheckerHook* hook) { hook->EditKeyUp(this, Key, Shift); });
}

// ---- mouse and buttons ----

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The timer runs only after an activation by mouse. It is stopped at once, so a third click does
  // not count as another double click.
  if (Button == mbLeft && FDblClickTimer->Enabled()) {
    FDblClickTimer->SetEnabled(false);
    if (ViewInfo()->GetPartAt(TPoint{X, Y}) < 0) TcxContainer::DblClick();
  }
  TcxContainer::MouseDown(Button, Shift, X, Y);
  // Remembers the button pressed under mouse capture; RefreshContainer forgets it once the capture
  // is lost.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == Handle() && ViewInfo()->PressedButton >= 0)
    FCaptureButtonVisibleIndex = ViewInfo()->PressedButton;
}

void TcxCustomEdit::DblClick() {
  // DblClick carries no position, so the current cursor position is used.
  const TPoint p = ScreenToClient(cxContainer::GetCursorPosition());
  if (ViewInfo()->GetPartAt(p) < 0) {
    TcxContainer::DblClick();
    return;
  }
  // A second click on a button presses it again.
  MouseDown(mbLeft, cxContainer::GetKeyboardShiftState(), p.X, p.Y);
  Click();
}

void TcxCustomEdit::Click() {
  if (ComponentState().Contains(csDestroying) || IsClickLocked()) return;
  if (ComponentState().Contains(csLoading) && !AllowsClickWhileLoading()) return;
  TcxContainer::Click();
}

void TcxCustomEdit::CalculateViewInfoAt(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                        bool AIsMouseEvent) {
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateEditViewData());
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  viewData->Calculate(canvas, cxContainer::GetControlSizeRect(this), AIsMouseEvent, ViewInfo(), AShift, AButton, P);
}

bool TcxCustomEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (FCaptureButtonVisibleIndex >= 0 && (!HandleAllocated() || GetCapture() != Handle()))
    FCaptureButtonVisibleIndex = -1;
  std::unique_ptr<TcxCustomEditViewInfo> copy;
  if (AIsMouseEvent) {
    // A mouse event compares the new state with this copy and goes on only if Repaint returns
    // true. Other calls have no copy and always do the full pass.
    copy.reset(static_cast<TcxCustomEditViewInfo*>(GetViewInfoClass()()));
    copy->Assign(ViewInfo());
  }
  // Must come before the calculation, since ProcessPendingEvents compares the new buttons with the
  // saved ones.
  ViewInfo()->SavePressedState();
  CalculateViewInfoAt(P, AButton, AShift, AIsMouseEvent);
  const TRect inner = FInnerEdit && IsEditClass() ? FInnerEdit->GetControl()->BoundsRect() : TRect{};
  if (!copy || ViewInfo()->Repaint(this, inner, copy.get())) {
    LockedAlignInnerControl();
    // Calculated again because aligning the inner control can change the layout that the first
    // pass worked from.
    CalculateViewInfoAt(P, AButton, AShift, AIsMouseEvent);
    UpdateWindowRegion();
  }
  return true;
}

void TcxCustomEdit::ProcessPendingEvents() {
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (vi->PressedButton == vi->LastPressedButton && vi->SelectedButton == vi->LastSelectedButton) return;
  const Integer lastPressed = vi->LastPressedButton;
  // A click needs the release over the same button. If button 1 was pressed and is now released
  // while still selected, it gets its up and its click; with another button or none selected, it
  // gets only the up. The count is tested after HandleButtonUp, which may have changed the
  // buttons.
  if (lastPressed >= 0 && vi->PressedButton != lastPressed) {
    HandleButtonUp(lastPressed);
    if (lastPressed == vi->SelectedButton && lastPressed < vi->ButtonCount())
      FireButtonClick(vi->ButtonsInfo[lastPressed]->ButtonIndex);
  }
  // A press counts only when no button was pressed before, so sliding from one button to another
  // does not press the second.
  if (vi->PressedButton >= 0 && lastPressed < 0) HandleButtonDown(vi->PressedButton);
}

void TcxCustomEdit::UpdateHotTrackAtCursor() {
  // Without a window there is no client area to convert to, so a point outside the editor is used.
  const TPoint p = HandleAllocated() ? ScreenToClient(cxContainer::GetCursorPosition()) : TPoint{-1, -1};
  CalculateViewInfoAt(p, cxmbNone, cxContainer::GetKeyboardShiftState(), false);
}

// ---- clipboard, hints, accelerators ----

void TcxCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE: {
      // A cut that may not change the value becomes a copy, and a paste that may not is ignored.
      FKeyboardAction = true;
      auto reset = ScopeExit([&] { FKeyboardAction = false; });
      const bool readOnly = ActiveProperties()->ReadOnly();
      if (Message.Msg == WM_COPY)
        CopyToClipboard();
      else if (Message.Msg == WM_CUT)
        (!readOnly && FDataBinding->GetIsDataAvailable()) ? CutToClipboard() : CopyToClipboard();
      else if (!readOnly && FDataBinding->GetIsDataAvailable())
        PasteFromClipboard();
      return;
    }
    default: TcxContainer::WndProc(Message);
  }
}

bool TcxCustomEdit::ProcessInnerControlMessage(TMessage& Message) {
  if (TcxContainer::ProcessInnerControlMessage(Message)) return true;
  // An inner control that handles the clipboard itself gets cut and paste unhandled; otherwise the
  // editor does them, after asking DoEditing for edit mode.
  const bool ownClipboard = FInnerEdit && FInnerEdit->CanProcessClipboardMessages();
  switch (Message.Msg) {
    case WM_CUT:
      if (ownClipboard) return false;
      DoEditing() ? CutToClipboard() : CopyToClipboard();
      return true;
    case WM_PASTE:
      if (ownClipboard) return false;
      if (DoEditing()) PasteFromClipboard();
      return true;
    case WM_CLEAR: DoEditing(); return false;
    default: return false;
  }
}

String TcxCustomEdit::GetButtonHint(Integer AButtonVisibleIndex) {
  String hint = ViewInfo()->ButtonsInfo[AButtonVisibleIndex]->Data.Hint;
  // The button's own hint wins; the editor's hint stands in only while ShowHint is on.
  if (hint.empty() && ShowHint()) hint = Hint();
  return hint;
}

void TcxCustomEdit::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const Integer part = ViewInfo()->GetPartAt(info->CursorPos);
  if (part == -2) {
    Message.Result = 1;
    return;
  }
  if (part >= 0) info->HintStr = cxControls::RemoveAccelChars(GetButtonHint(part), false);
  info->CursorRect = ViewInfo()->GetPartRect(part);
}

bool TcxCustomEdit::ClickButtonByAccelerator(Char AChar) {
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = vi->ButtonsInfo[i].get();
    // The first enabled button with a matching caption wins. The loop counts visible buttons,
    // while the click needs the button's ButtonIndex.
    if (button->Data.State != ebsDisabled && IsAccel(AChar, button->Data.Caption)) {
      FireButtonClick(button->ButtonIndex);
      return true;
    }
  }
  return false;
}

void TcxCustomEdit::CMDialogChar(TMessage& Message) {
  if (ClickButtonByAccelerator(static_cast<Char>(Message.WParam)))
    Message.Result = 1;
  else
    TcxContainer::CMDialogChar(Message);
}

// A binding that became modifiable while the editor was away (its data set
// left browse mode) makes the inner control writable again on entering.
void TcxCustomEdit::CMEnter(TMessage& Message) {
  TcxContainer::CMEnter(Message);
  if (FInnerEdit && FDataBinding->CanModify() && !ActiveProperties()->ReadOnly()) FInnerEdit->SetReadOnly(false);
}
