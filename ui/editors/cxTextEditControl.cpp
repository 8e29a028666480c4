// The text editor: the shown text and the edit value in step, selection and
// clipboard with their checks, the settings and place of its inner edit, and
// the window messages it answers.

#include <algorithm>
#include <memory>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// TcxTextEdit publishes three entries of its own and then two shared groups. Properties is entered
// with the class TcxTextEditProperties, the same class that the TcxTextEdit constructor passes to
// TextClassRefs, so a change to one needs the same change to the other.
const TPropInfo TextEditProps[] = {
    QV_PROP_CLASS_RO(TcxTextEdit, Properties, TcxTextEditProperties),
    QV_PROP_STR(TcxTextEdit, Text),
    QV_PROP_STR(TcxTextEdit, TextHint),
    QV_EDIT_TEXT_PROPS(TcxTextEdit),
    QV_EDIT_CONTROL_PROPS(TcxTextEdit),
};

}  // namespace

QV_CLASS_IMPL(TcxCustomTextEdit, TcxCustomEdit)
QV_CLASS_IMPL_PUBLISHED(TcxTextEdit, TcxCustomTextEdit, TextEditProps)

// ---- life ------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomTextEdit::TextClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs;
  // Only the properties class varies between the text editors built here. The view info and the
  // inner edit are given as factories, so the base decides when to create them.
  refs.PropertiesClass = APropertiesClass;
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxCustomTextEditViewInfo; };
  refs.InnerEditClass = &TcxCustomInnerTextEdit::New;
  return refs;
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomTextEditProperties::StaticClass())) {}

// The other constructors, here and in TcxTextEdit, end in this one. The base gets the class
// references first because InitializeTextEdit already asks for the inner edit and dereferences
// Properties() without a null test.
TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeTextEdit();
}

void TcxCustomTextEdit::InitializeTextEdit() {
  FBeepOnEnter = true;
  FFindSelection = false;
  if (IcxInnerTextEdit* inner = InnerTextEdit()) {
    inner->GetControl()->SetColor(clWindow);
    inner->SetOnSelChange(TNotifyEvent(this, &TcxCustomTextEdit::HandleSelectionChange));
  }
  // The size of an edit; auto-size takes over once the editor has a parent.
  {
    // FAutoSize is held at false only for this call, so that the 121 by 21 size is taken as given,
    // and the former setting returns when the block ends.
    TValueScope<bool> noAutoSize(FAutoSize, false);
    SetBounds(Left(), Top(), 121, 21);
  }
  // The lookup data is optional: a properties class that returns null here leaves FLookupData
  // empty, which is why IsIncrementalLookupAvailable tests it before use. The editor owns the
  // object and is also its event target.
  if (TClass lookupDataClass = Properties()->GetLookupDataClass()) {
    FLookupData.reset(static_cast<TcxCustomTextEditLookupData*>(lookupDataClass->Create(this)));
    FLookupData->SetOnSelectItem(TNotifyEvent(this, &TcxCustomTextEdit::ApplyCurrentLookupKey));
  }
  // The destructor must undo this registration, or the controller would keep a pointer to a dead
  // editor.
  cxFormats::GetFormatController()->AddListener(this);
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // The text is saved while the inner edit can still be read. TextForRequests answers from this
  // copy once the properties or the inner edit are gone, for instance when a window message asks
  // for the text during teardown.
  FSavedText = GetCurrentText();
  Destroying();
  if (cxFormats::FormatControllerExists()) cxFormats::GetFormatController()->RemoveListener(this);
  FLookupData.reset();
}

TcxTextEdit::TcxTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace, TextClassRefs(TcxTextEditProperties::StaticClass())) {}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  ShortRefreshContainer(false);
}

// The result is null both when there is no inner edit and when the inner edit lacks the text
// interface, so callers test it before use.
IcxInnerTextEdit* TcxCustomTextEdit::InnerTextEdit() const { return dynamic_cast<IcxInnerTextEdit*>(InnerEdit()); }

IcxTextEditLookupData* TcxCustomTextEdit::ILookupData() const { return FLookupData.get(); }

bool TcxCustomTextEdit::LacksInnerEdit() { return IsDestroying() || !InnerEdit(); }

// ---- answers ------------------------------------------------------------------------------

bool TcxCustomTextEdit::IsEditClass() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // The inner edit counts as a live typing area only in the styles that accept typed text.
  // GetChildControlVisibleBounds relies on this answer to decide whether the inner edit shows at
  // all.
  return style != esFixedList && style != esNoEdit && !LacksInnerEdit();
}

// Unlike IsEditClass this is true for esFixedList as well, whose text can be replaced as a whole
// though not typed into.
bool TcxCustomTextEdit::IsTextEditable() { return ActiveProperties()->GetEditingStyle() != esNoEdit; }

bool TcxCustomTextEdit::IsValueChangingKey(Char Key) {
  return Key == 8 || Key == 22 || Key == 24 || cxControls::IsPrintableChar(Key);
}

bool TcxCustomTextEdit::IsValidInputChar(Char AChar) {
  return TcxCustomEdit::IsValidInputChar(AChar) || ActiveProperties()->ValidChars().test(AChar & 0xFF);
}

TcxEditSizeProperties TcxCustomTextEdit::GetEditSizeProperties() {
  TcxEditSizeProperties result;
  result.Height = -1;
  result.MaxLineCount = 1;
  result.Width = -1;
  return result;
}

String TcxCustomTextEdit::GetCurrentDisplayText() {
  IcxCustomInnerEdit* inner = InnerEdit();
  return inner ? VarToStr(inner->GetEditValue()) : String();
}

String TcxCustomTextEdit::GetCurrentText() { return GetCurrentDisplayText(); }

Variant TcxCustomTextEdit::ConvertDisplayTextToValue() { return Variant(Text()); }

// Text requests can arrive before the base has its properties or after the inner edit is gone. The
// base's Properties() is tested first, and FSavedText answers in both cases instead of a null
// dereference.
String TcxCustomTextEdit::TextForRequests() {
  if (!TcxCustomEdit::Properties() || !InnerEdit()) return FSavedText;
  return GetCurrentText();
}

String TcxCustomTextEdit::GetText() const { return const_cast<TcxCustomTextEdit*>(this)->TextForRequests(); }

Integer TcxCustomTextEdit::GetInnerEditHeight() {
  IcxCustomInnerEdit* inner = InnerEdit();
  return inner ? cxGraphics::GetFontTextHeight(inner->GetControl()->Font()) : 0;
}

bool TcxCustomTextEdit::HasExternalDataBinding() {
  // An editor in place is never counted as externally bound. RecheckDisplayText uses this to test
  // the shown text even when the user has not modified it.
  return !IsInplace() && !DataBinding()->IDefaultValuesProvider()->IsDataStorage();
}

Integer TcxCustomTextEdit::GetTextBaseLine() { return TextViewInfo()->GetTextBaseLine(); }

bool TcxCustomTextEdit::IsChildWindow(HWND AWnd) {
  if (TcxCustomEdit::IsChildWindow(AWnd)) return true;
  for (IzqSpellCheckerHook* hook : {cxControls::SpellChecker, cxControls::SpellCheckerAutoCorrect})
    if (hook && hook->IsOwnWindow(this, AWnd)) return true;
  return false;
}

bool TcxCustomTextEdit::CanSpellCheckText() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // Text hidden by an echo mode is never offered for checking. After that an explicitly assigned
  // ReadOnly decides alone; without one the editor must not be read-only and the default values
  // provider, if there is one, must allow both modifying and edit mode.
  if (properties->EchoMode() != eemNormal) return false;
  if (properties->AssignedValues()->ReadOnly()) return !properties->ReadOnly();
  if (properties->ReadOnly()) return false;
  IcxEditDefaultValuesProvider* provider = properties->IDefaultValuesProvider();
  return !provider || (provider->DefaultCanModify() && provider->CanSetEditMode());
}

// ---- value and text ------------------------------------------------------------------------

void TcxCustomTextEdit::SynchronizeDisplayValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  Variant displayValue;
  Variant editValue = EditValue();
  const bool focused = InternalFocused();
  // With validation on there are three outcomes. A valid value is formatted by the properties; an
  // invalid one shows the empty display value while the editor has focus; without focus the
  // invalid value is shown as plain text, dates through DateTimeToStr, and a value that cannot be
  // converted becomes an empty string.
  if (properties->CanValidate()) {
    const bool valid = properties->IsEditValueValid(editValue, focused);
    if (valid || Focused()) {
      if (valid)
        properties->PrepareDisplayValue(EditValue(), displayValue, focused);
      else
        displayValue = properties->GetEmptyDisplayValue();
    } else {
      try {
        displayValue = VarIsType(editValue, varDate) ? Variant(DateTimeToStr(editValue.AsDateTime()))
                                                     : Variant(VarToStr(editValue));
      } catch (const EVariantError&) {
        displayValue = Variant(String());
      }
    }
  } else {
    properties->PrepareDisplayValue(EditValue(), displayValue, focused);
  }
  // Setting the display value changes the inner edit, which must not count as a user's edit. The
  // modified state is therefore saved before the call, and FIsDisplayValueSynchronizing tells
  // InnerEditChangedHandler to preserve it as well.
  SaveModifiedState();
  FIsDisplayValueSynchronizing = true;
  // This runs even if SetDisplayValue throws, so the synchronizing flag cannot stay set.
  // PrepareExitText comes last because it draws from the text and the find selection as they stand
  // after the earlier steps.
  auto restore = ScopeExit([&] {
    FIsDisplayValueSynchronizing = false;
    RestoreModifiedState();
    ResetFindSelection();
    PrepareExitText();
  });
  DataBinding()->SetDisplayValue(displayValue);
}

// The shown text is turned into the edit value, the opposite direction to SynchronizeDisplayValue.
// FEditValue is written directly, so the change notices have to be raised here by hand.
void TcxCustomTextEdit::UpdateEditValueFromText() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const bool canCompare = properties->CanCompareEditValue();
  // The old value must be read before FEditValue is overwritten. When the properties cannot
  // compare values it stays Null and no change notice is raised below, whatever the new value is.
  const Variant oldValue = canCompare ? EditValue() : Variant::Null();
  Variant newValue;
  PrepareEditValue(Variant(GetCurrentDisplayText()), newValue, InternalFocused());
  FEditValue = newValue;
  if (FKeyboardAction)
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  // The comparison is strict about type, so only a real change is reported. ProcessChange is added
  // just for properties that do not track the inner edit's changes.
  if (canCompare && !cxEdit::AreSameTypeValuesStrictlyEqual(oldValue, newValue)) {
    ProcessEditValueChange();
    if (!properties->TracksInnerEditChanges()) ProcessChange();
  }
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  DataBinding()->SetDisplayValue(ADisplayValue);
  // During a keyboard action only the shown text changes here; the edit value and the modified
  // flag are left for later. Outside one, the edit value follows the text at once and the editor
  // ends up unmodified.
  if (FKeyboardAction) return;
  ResetFindSelection();
  UpdateEditValueFromText();
  SetEditModified(false);
}

bool TcxCustomTextEdit::TrySetDisplayText(const String& AText) {
  Variant value(AText);
  // Validation receives a variant it may rewrite, so the text applied below is the checked value
  // and not AText itself. It runs before DoEditing, so a refused text never starts an edit.
  if (!ActiveProperties()->IsDisplayValueValid(value, InternalFocused())) return false;
  if (FKeyboardAction && !DoEditing()) return false;
  ApplyDisplayValue(value);
  return true;
}

void TcxCustomTextEdit::SetInnerEditValue(const Variant& Value) {
  if (IcxCustomInnerEdit* inner = InnerEdit()) inner->SetEditValue(Value);
}

void TcxCustomTextEdit::SetEditingText(const String& Value) {
  // DoEditing may refuse, and then neither the text nor the modified flag is touched. The flag is
  // set after SetText because that call can clear it through ApplyDisplayValue.
  if (!DoEditing()) return;
  SetText(Value);
  SetModifiedAfterEnter(true);
}

void TcxCustomTextEdit::RefreshDisplayValue() {
  ActiveProperties()->Changed();
  SynchronizeDisplayValue();
}

void TcxCustomTextEdit::InnerEditChangedHandler(TObject* Sender) {
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  // A change caused by SynchronizeDisplayValue goes through the same base handling as typing, but
  // the modified state is put back afterwards, so showing a value does not mark the editor as
  // modified.
  if (FIsDisplayValueSynchronizing) {
    SaveModifiedState();
    auto restore = ScopeExit([&] { RestoreModifiedState(); });
    TcxCustomEdit::InnerEditChangedHandler(Sender);
  } else {
    TcxCustomEdit::InnerEditChangedHandler(Sender);
  }
  // An editor that draws its own text must prepare the new text for drawing, since the inner edit
  // does not show it.
  if (!TextViewInfo()->IsEditClass) PrepareExitText();
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (Focused() && properties->HasNumericValue() && properties->UsesThousandSeparator(FIsDisplayValueSynchronizing)) {
    IcxInnerTextEdit* inner = InnerTextEdit();
    String text = GetCurrentDisplayText();
    const String before = text;
    cxTextEdit::InsertThousandSeparators(text);
    // The text is written back only if separators changed it, so an ordinary keystroke does not
    // disturb the caret.
    if (inner && text != before) {
      // The caret is worked out before the text is replaced and moves by the growth in length.
      // With a comma as separator, \"1234\" with the caret at 4 becomes \"1,234\" and the caret
      // goes to 4 + 5 - 4 = 5. The result is kept from going below 0 when the text shrinks.
      const Integer caret = inner->GetSelStart() + Integer(text.size()) - Integer(before.size());
      inner->SetEditValue(Variant(text));
      inner->SetSelStart(std::max<Integer>(0, caret));
    }
  }
}

void TcxCustomTextEdit::ProcessEditValueChange() {
  TcxCustomEdit::ProcessEditValueChange();
  SpellCheckerTextChanged();
}

void TcxCustomTextEdit::PrepareExitText() {
  if (LacksInnerEdit()) return;
  // Temporary view data converts the current text into what the view info draws, and is freed on
  // return. This part works without a window; the steps after the handle test need one.
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateEditViewData());
  auto* textViewData = dynamic_cast<TcxCustomTextEditViewData*>(viewData.get());
  TcxCustomTextEditViewInfo* viewInfo = TextViewInfo();
  if (textViewData) textViewData->DisplayValueToDrawValue(Variant(GetCurrentDisplayText()), viewInfo);
  if (!HandleAllocated()) return;
  UpdateHotTrackAtCursor();
  PrepareCompletionHighlight(viewInfo);
  Invalidate();
}

void TcxCustomTextEdit::RecheckDisplayText() {
  if (LacksInnerEdit()) return;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  // In these two styles the text need not match a list, so it is only refreshed from the binding,
  // and only while the user has not modified it.
  if (style == esEdit || style == esNoEdit) {
    if (!ModifiedAfterEnter()) DataBinding()->UpdateDisplayValue();
    return;
  }
  // Text the user typed but that is not yet validated, or text under an external binding, is
  // tested as it stands. Text that passes, and text in the other cases, is rebuilt from the edit
  // value at the end.
  if ((ModifiedAfterEnter() && !IsEditValidated()) || HasExternalDataBinding()) {
    Variant text(GetCurrentDisplayText());
    if (!properties->IsDisplayValueValid(text, InternalFocused())) {
      // Text that is no longer valid is replaced by the empty display value without altering the
      // modified state. The edit value then follows only if the user had not modified the editor;
      // otherwise it keeps its former content.
      SaveModifiedState();
      {
        auto restore = ScopeExit([&] { RestoreModifiedState(); });
        DataBinding()->SetDisplayValue(properties->GetEmptyDisplayValue());
      }
      if (!ModifiedAfterEnter()) UpdateEditValueFromText();
      return;
    }
  }
  SynchronizeDisplayValue();
}

void TcxCustomTextEdit::ResetFindSelection() {
  // FDisableRefresh freezes the find selection: while it is set, neither this method nor
  // SetFindSelection changes the flag.
  if (!FDisableRefresh) FFindSelection = false;
}

void TcxCustomTextEdit::SetFindSelection(bool Value) {
  if (FDisableRefresh || FFindSelection == Value) return;
  FFindSelection = Value;
  PrepareExitText();
}

void TcxCustomTextEdit::ApplyTextAsValue() {
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  UpdateEditValueFromText();
}

// ---- selection ------------------------------------------------------------------------------

Integer TcxCustomTextEdit::SelStart() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // A list-only text reports a selection only while a find selection is active, and an esNoEdit
  // text never does. SelLength and SelText apply the same test, so the three answers agree.
  if (!inner || style == esNoEdit || (style == esFixedList && !FFindSelection)) return 0;
  return inner->GetSelStart();
}

Integer TcxCustomTextEdit::SelLength() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || style == esNoEdit || (style == esFixedList && !FFindSelection)) return 0;
  return inner->GetSelLength();
}

String TcxCustomTextEdit::SelText() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || style == esNoEdit || (style == esFixedList && !FFindSelection)) return String();
  return inner->GetSelText();
}

void TcxCustomTextEdit::SetSelStart(Integer Value) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner && ActiveProperties()->GetEditingStyle() != esNoEdit) inner->SetSelStart(Value);
}

void TcxCustomTextEdit::SetSelLength(Integer Value) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner && ActiveProperties()->GetEditingStyle() != esNoEdit) inner->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(Integer ASelStart, Integer ASelLength) {
  // The start is set before the length, because moving the start of a selection in an edit control
  // drops the length it had.
  SetSelStart(ASelStart);
  SetSelLength(ASelLength);
}

// A list-only text is not typed into: selected whole, it keeps its caret at
// the start, so that a value wider than the editor shows from its first
// letter, where its cell drew it, rather than scrolled to its end.
void TcxCustomTextEdit::SelectAll() {
  IcxCustomInnerEdit* inner = InnerEdit();
  if (!inner) return;
  inner->SelectAll();
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  TWinControl* control = inner->GetControl();
  // EM_SETSEL takes the anchor first and the active end second. Passing the text length and then 0
  // selects everything with the caret at position 0.
  if ((style == esFixedList || style == esNoEdit) && InnerTextEdit() && control->HandleAllocated())
    SendMessage(control->Handle(), EM_SETSEL, WPARAM(control->GetTextLen()), 0);
}

// This works out the text and caret that would result from replacing the selection with AValue,
// and tells whether that is allowed. It does not change the text, though it may select it all and
// may start an edit through DoEditing. Callers either apply the result or use only the yes or no.
bool TcxCustomTextEdit::CanChangeSelText(const String& AValue, String& ANewText, Integer& ANewSelStart) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  IcxInnerTextEdit* inner = InnerTextEdit();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  if (FKeyboardAction && style == esNoEdit) return false;
  if (!inner) return false;
  if (style == esFixedList || style == esNoEdit) inner->SelectAll();
  const String text = GetCurrentDisplayText();
  const Integer length = Integer(text.size());
  // The selection is clamped to the current text, so that substr cannot be given a start past the
  // end and the tail starts no later than the end.
  const Integer selStart = std::clamp<Integer>(inner->GetSelStart(), 0, length);
  const Integer selLength = std::clamp<Integer>(inner->GetSelLength(), 0, length - selStart);
  const String head = text.substr(0, size_t(selStart));
  const String tail = text.substr(size_t(selStart + selLength));
  const Integer maxLength = properties->MaxLength();
  // The length limit applies only to keyboard actions in styles outside the two lists, and only if
  // it is at least 1. Elsewhere the parts are simply joined, except that a list-only text is
  // replaced whole by AValue.
  if (!FKeyboardAction || style == esEditList || style == esFixedList || maxLength < 1) {
    ANewText = style == esFixedList ? AValue : head + AValue + tail;
    ANewSelStart = selStart + Integer(AValue.size());
  } else {
    // The inserted text is cut before the tail is. With a limit of 5, \"abcd\" with \"bc\"
    // selected and \"WXYZ\" inserted gives the head \"aWXYZ\" and the caret at 5; adding \"d\"
    // makes 6 characters, so the result is cut back to \"aWXYZ\".
    String newHead = head + AValue;
    if (Integer(newHead.size()) > maxLength) newHead.resize(size_t(maxLength));
    ANewSelStart = Integer(newHead.size());
    // This happens when the text already exceeds the limit and the selection starts beyond it:
    // with a limit of 3 and a start at 5 the head is cut to 3, which would lose text before the
    // selection, so the change is refused.
    if (ANewSelStart < selStart) return false;
    ANewText = newHead + tail;
    if (Integer(ANewText.size()) > maxLength) ANewText.resize(size_t(maxLength));
  }
  Variant value(ANewText);
  if (!properties->IsDisplayValueValid(value, InternalFocused())) return false;
  if (FKeyboardAction && !DoEditing()) return false;
  // The text is read back from the variant because validation may have rewritten it.
  ANewText = VarToStr(value);
  return true;
}

void TcxCustomTextEdit::SetSelText(const String& Value) {
  // With focus, or on behalf of the spell checker, the replacement counts as a keyboard action:
  // the length limit and DoEditing apply, and ApplyDisplayValue leaves the edit value alone.
  // Otherwise the edit value is updated at once.
  TValueScope<bool> keyboard(FKeyboardAction, Focused() || FIsChangeBySpellChecker);
  String newText;
  Integer caret = 0;
  if (!CanChangeSelText(Value, newText, caret)) return;
  ApplyDisplayValue(Variant(newText));
  // The caret lands behind the inserted text: \"abcd\" with \"bc\" replaced by \"X\" becomes
  // \"aXd\" with the caret at 2.
  SetSelection(caret, 0);
}

void TcxCustomTextEdit::ClearSelection() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || SelLength() == 0) return;
  TValueScope<bool> keyboard(FKeyboardAction, Focused() || FIsChangeBySpellChecker);
  // The start is remembered because replacing the text can move the selection. Removing 3
  // characters from 2 in \"abcdef\" leaves \"abf\" with the caret at 2; if the new text is
  // refused, the selection is not touched.
  const Integer start = SelStart();
  String text = GetCurrentDisplayText();
  text.erase(size_t(std::clamp<Integer>(start, 0, Integer(text.size()))), size_t(SelLength()));
  if (TrySetDisplayText(text)) SetSelection(start, 0);
}

Integer TcxCustomTextEdit::CursorPos() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return 0;
  return cxTextEdit::GetCaretCharIndex(inner->Handle());
}

String TcxCustomTextEdit::TextHint() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->GetTextHint() : String();
}

void TcxCustomTextEdit::SetTextHint(const String& Value) {
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetTextHint(Value);
}

// ---- clipboard ------------------------------------------------------------------------------

void TcxCustomTextEdit::CopyToClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // These styles report no ordinary selection of their own, so copying takes the whole text.
  if (style == esFixedList || style == esNoEdit) inner->SelectAll();
  if (inner->GetSelLength() > 0) inner->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || SelLength() == 0) return;
  if (Focused()) {
    TValueScope<bool> keyboard(FKeyboardAction, true);
    String newText;
    Integer caret = 0;
    // CanChangeSelText serves here only as permission, and its new text and caret are dropped. The
    // cut itself is left to the edit window's default handling, which also fills the clipboard.
    if (CanChangeSelText(String(), newText, caret)) inner->CallDefWndProc(WM_CUT, 0, 0);
  } else if (!ActiveProperties()->ReadOnly()) {
    // Not focused, the editor removes the selection itself, which no
    // editing check guards: a read-only editor refuses the cut here as it
    // does under the keyboard, or its shown text would be lost.
    inner->CopyToClipboard();
    SetSelText(String());
  }
}

void TcxCustomTextEdit::PasteFromClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || !IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  String text;
  if (!qvCtl::ClipboardText(text)) return;
  if (Focused()) {
    TValueScope<bool> keyboard(FKeyboardAction, true);
    String newText;
    Integer caret = 0;
    // As with the cut, the computed text only decides whether pasting is allowed; the window then
    // inserts the clipboard text itself.
    if (CanChangeSelText(text, newText, caret)) inner->CallDefWndProc(WM_PASTE, 0, 0);
  } else if (!ActiveProperties()->ReadOnly()) {
    SetSelText(text);
  }
}

// ---- in place -------------------------------------------------------------------------------

void TcxCustomTextEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomEdit::Activate(AEditData);
  if (!HandleAllocated()) return;
  // The selection needs a window, hence the handle test above. The caret goes to the start first,
  // so that it has a known place when AutoSelect is off.
  SetSelStart(0);
  if (ActiveProperties()->AutoSelect()) SelectAll();
}

// While activated by a typed key, the inner edit's focus selects its text
// itself and goes no further, so that nothing repaints meanwhile.
void TcxCustomTextEdit::InnerEditWindowProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    IcxInnerTextEdit* inner = InnerTextEdit();
    if (inner && inner->GetAutoSelect()) inner->SelectAll();
    return;
  }
  TcxCustomEdit::InnerEditWindowProc(Message);
}

// The caret shows once activation ends, and the typed character stays.
void TcxCustomTextEdit::UnhookInnerEditWindowProc() {
  // The hook state must be read before the base call, which removes the hook. Without a former
  // hook there was no activation to finish and no focus message is repeated.
  const bool wasHooked = FWindowProcObject != nullptr;
  TcxCustomEdit::UnhookInnerEditWindowProc();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!wasHooked || !inner || IsDestroying() || !inner->GetControl()->HandleAllocated()) return;
  const bool autoSelect = inner->GetAutoSelect();
  // The repeated WM_SETFOCUS would otherwise select the whole text, and the next key would replace
  // the character just typed. The setting is restored on every way out.
  inner->SetAutoSelect(false);
  auto restore = ScopeExit([&] { inner->SetAutoSelect(autoSelect); });
  SendMessage(inner->GetControl()->Handle(), WM_SETFOCUS, 0, 0);
}

// ---- properties and the inner edit -------------------------------------------------------------

bool TcxCustomTextEdit::IsIncrementalLookupAvailable() {
  return FLookupData && ActiveProperties()->SupportsIncrementalLookup();
}

void TcxCustomTextEdit::HandlePropertiesChanged(TObject* Sender) {
  if (IsIncrementalLookupAvailable()) {
    FLookupData->PropertiesChanged();
    // The lookup data always hears of the new properties first; it is asked to look at the text
    // again only when that step is not locked.
    if (!FLookupDataTextChangedLocked) FLookupData->TextChanged();
  }
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  if (!TextViewInfo()->IsEditClass) PrepareExitText();
  TcxCustomTextEditProperties* properties = ActiveProperties();
  FImeMode = properties->ImeMode();
  FImeName = properties->ImeName();
  inner->SetAlignment(properties->Alignment()->Horz());
  inner->SetUseLeftAlignmentOnEditing(properties->UseLeftAlignmentOnEditing());
  // In place the inner edit does not get this setting from here; Activate reads AutoSelect from
  // the properties and selects the text itself.
  if (!IsInplace()) inner->SetAutoSelect(properties->AutoSelect());
  inner->SetCharCase(properties->CharCase());
  inner->SetEchoMode(properties->EchoMode());
  inner->SetHideSelection(properties->HideSelection());
  inner->SetImeMode(properties->ImeMode());
  inner->SetImeName(properties->ImeName());
  inner->SetMaxLength(properties->MaxLength());
  inner->SetOEMConvert(properties->OEMConvert());
  inner->SetPasswordChar(properties->PasswordChar());
  ApplyValueBounds();
  // The text is rechecked after the new settings have reached the inner edit, and not during a
  // post, when the shown text must stay as it is.
  if (!IsPosting()) RecheckDisplayText();
  PrepareExitText();
  TcxCustomEdit::HandlePropertiesChanged(Sender);
  inner->GetControl()->Invalidate();
}

void TcxCustomTextEdit::ApplyValueBounds() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (DataBinding()->CanCheckEditorValue() && properties->HasNumericValue() && properties->HasValueBounds() &&
      InnerEdit())
    EnforceValueBounds();
}

void TcxCustomTextEdit::UpdateInnerEditProperties() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  // The bounds stay locked while colour and font are assigned, so that a font change cannot move
  // or resize the inner edit; AdjustInnerEditPosition is what places it.
  inner->LockBounds(true);
  auto unlock = ScopeExit([&] { inner->LockBounds(false); });
  TWinControl* control = inner->GetControl();
  TcxCustomTextEditViewInfo* viewInfo = TextViewInfo();
  control->SetColor(viewInfo->BackgroundColor());
  TFont font;
  // The font is copied into a local object before its colour is changed, so the editor's own font
  // keeps its colour.
  font.Assign(cxContainer::GetVisibleFontWithSkinColor(this));
  font.SetColor(viewInfo->TextColor);
  control->Font()->Assign(&font);
}

bool TcxCustomTextEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  const bool result = TcxCustomEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // Colours and font come from the view info, so they are copied to the inner edit only after the
  // base reports a refresh.
  if (result) UpdateInnerEditProperties();
  return result;
}

void TcxCustomTextEdit::ContainerStyleChanged(TObject* Sender) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (inner && !IsDestroying() && !FIsCreating && properties->PasswordChar() == 0 &&
      properties->EchoMode() == eemPassword && inner->GetControl()->HandleAllocated())
    TWinControlAccess::RecreateWnd(inner->GetControl());
  TcxCustomEdit::ContainerStyleChanged(Sender);
}

// The inner edit shows only inside the rectangle the children align in, so
// it never paints over the pixels a cell or a native combo frame keeps; an
// editor that draws its text itself shows none of it.
TcxContainerInnerControlBounds TcxCustomTextEdit::GetChildControlVisibleBounds(const TRect& AVisibleBounds,
                                                                               TWinControl* AChild) {
  if (IsEditClass()) {
    TRect visible = AVisibleBounds;
    // FChildAlignRect is empty until AdjustInnerEditPosition has run, and no clipping is done
    // until then. For an in-place client area from 0 to 20 the stored rectangle runs from 1 to 19,
    // so the inner edit stays off the first and last rows.
    if (AChild == InnerControl() && FChildAlignRect != TRect{}) {
      visible.Left = std::max(visible.Left, FChildAlignRect.Left);
      visible.Top = std::max(visible.Top, FChildAlignRect.Top);
      visible.Right = std::min(visible.Right, FChildAlignRect.Right);
      visible.Bottom = std::min(visible.Bottom, FChildAlignRect.Bottom);
    }
    return TcxCustomEdit::GetChildControlVisibleBounds(visible, AChild);
  }
  TcxContainerInnerControlBounds result;
  result.IsEmpty = false;
  result.Rect = TRect{};
  return result;
}

void TcxCustomTextEdit::SetScrollBarsParameters(bool AIsScrolling) {
  TcxCustomEdit::SetScrollBarsParameters(AIsScrolling);
  // Scrolling changes the first visible character, which CheckSelectionChange detects and reports
  // as a layout change.
  CheckSelectionChange();
}

void TcxCustomTextEdit::AdjustInnerEditPosition() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || FInnerEditPositionAdjusting) return;
  // Setting the bounds and aligning the children below can lead back into this method; the flag
  // makes the nested call return at once and resets itself on exit.
  TValueScope<bool> guard(FInnerEditPositionAdjusting, true);
  const Integer h = GetInnerEditHeight();
  const TRect r = ViewInfo()->ClientRect;
  const TRect o = ContentParams.Offsets;
  Integer top = r.Top + o.Top;
  switch (ActiveProperties()->Alignment()->Vert()) {
    case taBottomJustify: top = r.Bottom - h - o.Bottom; break;
    // Centring shares out the height left after the offsets. A client area from 0 to 21 with
    // offsets of 2 and a text height of 13 leaves 4, so the top is 0 + 2 + 4 / 2 = 4.
    case taVCenter: top = r.Top + o.Top + (r.Bottom - r.Top - h - o.Top - o.Bottom) / 2; break;
    default: break;
  }
  // A font taller than the room would give a top above the upper offset: with a height of 25 in
  // the same area it would be -2. It is held at 2, so the text is cut at the bottom and its upper
  // part stays visible.
  top = std::max<Integer>(top, r.Top + o.Top);
  TWinControl* control = inner->GetControl();
  const TRect bounds{r.Left + o.Left, top, r.Left + o.Left + (r.Right - r.Left - o.Left - o.Right + 1), top + h};
  if (control->BoundsRect() != bounds) control->SetBoundsRect(bounds);
  // In place the cell keeps its top and bottom pixels; a natively drawn
  // combo keeps its right and bottom pixels for the frame.
  TRect alignRect = r;
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (IsInplace()) {
    ++alignRect.Top;
    --alignRect.Bottom;
  } else if (IsNativeStyle() && TextViewInfo()->ComboBoxStyle && (style == esEdit || style == esEditList)) {
    --alignRect.Right;
    --alignRect.Bottom;
  }
  // The rectangle is stored before the children are aligned, because GetChildControlVisibleBounds
  // reads it when it clips the inner edit.
  FChildAlignRect = alignRect;
  AlignControls(nullptr, alignRect);
}

void TcxCustomTextEdit::HandleFocusExit() {
  TcxCustomEdit::HandleFocusExit();
  if (IcxCustomInnerEdit* inner = InnerEdit()) inner->GetControl()->Invalidate();
}

void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  // The flag is cleared directly rather than through ResetFindSelection, so leaving the editor
  // ends the find selection even while FDisableRefresh is set.
  FFindSelection = false;
}

// The flag is cleared once the base has swallowed the Escape by any path
// (its own handling or an OnKeyPress handler): that character never
// reaches the inner edit, which otherwise clears it, and a flag left set
// would silence the next Enter or Escape the user types.
void TcxCustomTextEdit::KeyPress(Char& Key) {
  const bool escape = Key == 27;
  TcxCustomEdit::KeyPress(Key);
  if (escape && Key == 0 && FIsPopupWindowJustClosed && !HasPopupWindow()) FIsPopupWindowJustClosed = false;
}

// ---- spell-checker notices ---------------------------------------------------------------------
// No spell checker exists here; these stay the points where one would hear of changes.

void TcxCustomTextEdit::SpellCheckerLayoutChanged() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  // The index stored here is what CheckSelectionChange compares against, so each layout notice
  // also sets the new starting point for detecting a scroll.
  if (inner && inner->GetControl()->HandleAllocated()) FLastFirstVisibleCharIndex = inner->GetFirstVisibleCharIndex();
}

void TcxCustomTextEdit::PostSpellCheckerRepaint() {
  IcxCustomInnerEdit* inner = InnerEdit();
  if (inner && inner->GetControl()->HandleAllocated())
    PostMessage(inner->GetControl()->Handle(), cxTextEdit::CM_SPELLCHECKERREPAINT, 0, 0);
}

void TcxCustomTextEdit::CheckSelectionChange() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || !inner->GetControl()->HandleAllocated()) return;
  // A scroll is reported as a layout change and ends the check. The stored selection is left as it
  // was, so a selection change that came with the scroll is still found by the next call.
  if (inner->GetFirstVisibleCharIndex() != FLastFirstVisibleCharIndex) {
    SpellCheckerLayoutChanged();
    return;
  }
  const Integer start = inner->GetSelStart(), length = inner->GetSelLength();
  if (start == FLastSelPosition && length == FLastSelLength) return;
  FLastSelPosition = start;
  FLastSelLength = length;
  SpellCheckerSelectionChanged();
}

void TcxCustomTextEdit::ApplySpellCheckerText(const String& AText, bool APost) {
  {
    // The flag makes SetSelText behave as a keyboard action even without focus. It is dropped
    // before the editor is marked as modified.
    TValueScope<bool> bySpellChecker(FIsChangeBySpellChecker, true);
    SetSelText(AText);
    if (APost) PostSpellCheckerText();
  }
  SetModifiedAfterEnter(true);
}

void TcxCustomTextEdit::PostSpellCheckerText() {
  if (!NeedsPostAfterSpellCheck()) return;
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  // SetSelText has changed only the shown text, since the spell checker counts as a keyboard
  // action. The edit value must be brought up to date before it is posted, or the old value would
  // go to the binding.
  ApplyTextAsValue();
  PostValueToBinding(false);
}

void TcxCustomTextEdit::ObserveInnerControlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_SETFONT: SpellCheckerLayoutChanged(); break;
    case WM_PAINT:
    case WM_CTLCOLOREDIT:
    case CN_CTLCOLOREDIT: PostSpellCheckerRepaint(); break;
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: CheckSelectionChange(); break;
    case cxTextEdit::CM_SPELLCHECKERREPAINT:
      // Each paint posts one of these messages, so several can be waiting. The rest are discarded
      // and one repaint answers them all.
      if (IcxCustomInnerEdit* inner = InnerEdit())
        cxContainer::DiscardMessages(inner->GetControl()->Handle(), cxTextEdit::CM_SPELLCHECKERREPAINT,
                                     cxTextEdit::CM_SPELLCHECKERREPAINT, true);
      SpellCheckerRepaint();
      break;
    default: break;
  }
}

bool TcxCustomTextEdit::ProcessInnerControlMessage(TMessage& Message) {
  // The message is observed before the base handles it, and observing does not consume it; the
  // result is the base's alone.
  ObserveInnerControlMessage(Message);
  return TcxCustomEdit::ProcessInnerControlMessage(Message);
}

// ---- window messages ---------------------------------------------------------------------------

void TcxCustomTextEdit::HandleGetText(TMessage& Message) {
  const Integer size = Integer(Message.WParam);
  // The caller's size counts characters including the closing zero. With no room or no buffer
  // nothing is written and 0 is returned.
  if (size <= 0 || !Message.LParam) {
    Message.Result = 0;
    return;
  }
  String text = TextForRequests();
  // One place is kept for the closing zero: \"Hello\" with a size of 5 is cut to \"Hell\", and the
  // result is 4.
  if (Integer(text.size()) > size - 1) text.resize(size_t(size - 1));
  auto* buffer = reinterpret_cast<Char*>(Message.LParam);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  Message.Result = LRESULT(text.size());
}

void TcxCustomTextEdit::HandleGetTextLength(TMessage& Message) { Message.Result = LRESULT(TextForRequests().size()); }

void TcxCustomTextEdit::HandleSetText(TMessage& Message) {
  // Setting the editing text can send WM_SETTEXT to this same window. The nested message goes to
  // the base, which stops the recursion.
  if (FInternalTextSetting) {
    TcxCustomEdit::WndProc(Message);
    return;
  }
  Message.Result = 0;
  TValueScope<bool> setting(FInternalTextSetting, true);
  const String text = Message.LParam ? String(reinterpret_cast<const Char*>(Message.LParam)) : String();
  // The result is 1 only if the text was accepted; a refused text leaves the 0 set above. A null
  // pointer from the sender counts as empty text.
  if (TrySetEditingText(text)) Message.Result = 1;
}

void TcxCustomTextEdit::HandleClear(TMessage&) {
  TValueScope<bool> keyboard(FKeyboardAction, true);
  if (!ActiveProperties()->ReadOnly() && DataBinding()->GetIsDataAvailable()) ClearSelection();
}

void TcxCustomTextEdit::HandleCommand(TMessage& Message) {
  // The base handles the notification first, so the spell-checker notices see the editor after the
  // change.
  TcxCustomEdit::WndProc(Message);
  switch (HIWORD(Message.WParam)) {
    case EN_CHANGE: SpellCheckerTextChanged(); break;
    case EN_HSCROLL:
    case EN_VSCROLL: SpellCheckerLayoutChanged(); break;
    default: break;
  }
}

void TcxCustomTextEdit::HandleSetFocus(TMessage& Message) {
  IcxCustomInnerEdit* inner = InnerEdit();
  // The inner edit's window is created before the base handles focus, so that there is something
  // to pass the focus to. While this editor's handle is being destroyed no new window may be made.
  if (!IsInplace() && inner && !ControlState().Contains(csDestroyingHandle)) inner->GetControl()->HandleNeeded();
  TcxCustomEdit::WndProc(Message);
}

void TcxCustomTextEdit::HandleSpellCheckerReplace(TMessage& Message) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  auto* replacement = reinterpret_cast<const cxTextEdit::TSpellCheckerReplacement*>(Message.LParam);
  if (inner && replacement && inner->GetControl()->HandleAllocated()) {
    TValueScope<bool> bySpellChecker(FIsChangeBySpellChecker, true);
    const bool hideSelection = inner->GetHideSelection();
    // The selection made below is only a means to replace the word, so it is hidden meanwhile, and
    // the user's setting returns at the end of the block.
    inner->SetHideSelection(true);
    auto restore = ScopeExit([&] { inner->SetHideSelection(hideSelection); });
    const HWND wnd = inner->GetControl()->Handle();
    // The range end is start plus length: a start of 4 and a length of 3 selects positions 4 to 7.
    // EM_REPLACESEL is sent with TRUE, so the replacement can be undone, and the last message puts
    // the caret where the sender asked.
    SendMessage(wnd, EM_SETSEL, WPARAM(replacement->SelStart), LPARAM(replacement->SelStart + replacement->SelLength));
    SendMessage(wnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement->Text.c_str()));
    SendMessage(wnd, EM_SETSEL, WPARAM(replacement->NewCaret), LPARAM(replacement->NewCaret));
  }
  TcxCustomEdit::WndProc(Message);
}

// A context menu the editor did not show is not asked of its parents: the
// form's own menu would open over the editor.
void TcxCustomTextEdit::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_CONTEXTMENU) return;
  TcxCustomEdit::DefaultHandler(Message);
}

void TcxCustomTextEdit::WndProc(TMessage& Message) {
  // A handled message returns here without reaching the base. Handlers that need the base's work
  // call it themselves, so forwarding again after them would process the message twice.
  switch (Message.Msg) {
    case WM_GETTEXT: HandleGetText(Message); return;
    case WM_GETTEXTLENGTH: HandleGetTextLength(Message); return;
    case WM_SETTEXT: HandleSetText(Message); return;
    case WM_CLEAR: HandleClear(Message); return;
    case WM_COMMAND: HandleCommand(Message); return;
    case WM_SETFOCUS: HandleSetFocus(Message); return;
    case cxTextEdit::CM_SPELLCHECKERREPLACE: HandleSpellCheckerReplace(Message); return;
    default: TcxCustomEdit::WndProc(Message);
  }
}
