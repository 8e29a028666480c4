// Typing and navigation over a text editor's lookup items: completion of
// typed text with the completion selected, stepping by keys and wheel, the
// current item as ItemIndex and ItemObject.

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "platform/WinUser.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/controlbase/cxControlsControl.h"

namespace {
// Turns key presses, wheel turns and item assignments into a new current key in FLookupData, and
// shows that key's text in the editor. Stepping keys and the wheel meet in StepLookup, while typed
// characters become a search string that EditKeyPress hands to LocateTypedText. FFindSelection
// ties the parts together: it says that the shown text came from a completion, and later key
// presses, validation and drawing depend on it. Key changes run under LockClick, and a change is
// reported only after that lock is released, so several moves inside one action give one report.
constexpr Char kBackspace = 8;
}  // namespace

// ---- keys and items -----------------------------------------------------------------------

Variant TcxCustomTextEdit::GetLookupItemValue(const Variant& AKey) {
  // With no lookup data the empty string still passes through PrepareEditValue, so callers get a
  // value in the form that EditValue is compared in.
  Variant result;
  PrepareEditValue(Variant(FLookupData ? FLookupData->GetDisplayText(AKey) : String()), result, false);
  return result;
}

// For these items a key is simply the item's position. Null and empty keys both mean that nothing
// is current, which is -1 as an index.
Integer TcxCustomTextEdit::GetLookupIndexByKey(const Variant& AKey) {
  return VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : AKey.AsInteger();
}

Integer TcxCustomTextEdit::GetItemIndex() {
  return FLookupData ? GetLookupIndexByKey(FLookupData->GetCurrentKey()) : -1;
}

// Assigning an index ends with the editor unmodified, unlike StepLookup, which marks it modified.
// Click runs only if the index really moved.
void TcxCustomTextEdit::SetItemIndex(Integer Value) {
  if (!FLookupData) return;
  const Integer old = GetItemIndex();
  {
    LockClick(true);
    auto unlock = ScopeExit([&] { LockClick(false); });
    // The key is read back below instead of being worked out from Value, because the lookup data
    // can refuse it: InternalSetCurrentKey ignores an index below -1 or past the last item and
    // keeps the old key.
    FLookupData->SetCurrentKey(GetLookupKeyByIndex(Value));
    const Variant value = GetLookupItemValue(FLookupData->GetCurrentKey());
    if (!cxEdit::AreSameTypeValuesStrictlyEqual(value, EditValue())) {
      // The earlier lock state is put back rather than simply unlocked, so a caller that already
      // held the lock keeps it.
      const bool locked = FLookupDataTextChangedLocked;
      LockLookupDataTextChanged();
      auto restore = ScopeExit([&] { FLookupDataTextChangedLocked = locked; });
      SetEditValue(value);
    }
  }
  // Must stay outside the block above: the click lock has to be released before Click is called.
  if (GetItemIndex() == old) return;
  SetEditModified(false);
  Click();
}

TObject* TcxCustomTextEdit::GetItemObject() {
  const Integer index = GetItemIndex();
  return index == -1 ? nullptr : ActiveProperties()->LookupItems()->Objects(index);
}

void TcxCustomTextEdit::SetItemObject(TObject* Value) {
  TStrings* items = ActiveProperties()->LookupItems();
  Integer index = -1;
  // The first match wins, so of two items sharing an object the earlier is chosen. With no match
  // the index stays -1 and the selection is cleared. A null Value matches the first item that has
  // no object.
  for (Integer i = 0; i < items->Count() && index == -1; ++i)
    if (items->Objects(i) == Value) index = i;
  SetItemIndex(index);
}

// Brings the edit value in line with the current key. Permission to edit is asked only when the
// value would change; if it is refused, the text and the selection stay as they are.
void TcxCustomTextEdit::ApplyCurrentLookupKey(TObject*) {
  const Variant value = GetLookupItemValue(FLookupData->GetCurrentKey());
  const bool differs = !cxEdit::AreSameTypeValuesStrictlyEqual(value, EditValue());
  if (differs && !DoEditing()) return;
  {
    // SetInternalEditValue may disturb the modified state, so it is saved here and restored by the
    // guard. The flag for a real change is set after the block, once that restore is done.
    SaveModifiedState();
    const bool locked = FLookupDataTextChangedLocked;
    LockLookupDataTextChanged();
    auto restore = ScopeExit([&] {
      FLookupDataTextChangedLocked = locked;
      RestoreModifiedState();
    });
    SetInternalEditValue(value);
  }
  if (differs) SetModifiedAfterEnter(true);
  SelectAll();
  ShortRefreshContainer(false);
}

// The editor's own handler and the repository item's handler are both called when both are
// assigned, the editor's first.
void TcxCustomTextEdit::DoNewLookupDisplayText(const String& AText) {
  if (Properties()->OnNewLookupDisplayText()) Properties()->OnNewLookupDisplayText()(this, AText);
  if (RepositoryItem()) {
    auto* properties = dynamic_cast<TcxCustomTextEditProperties*>(RepositoryItem()->Properties());
    if (properties && properties->OnNewLookupDisplayText()) properties->OnNewLookupDisplayText()(this, AText);
  }
}

// ---- validation of a completed text ------------------------------------------------------------

void TcxCustomTextEdit::UpdateDisplayValue(const Variant& ADisplayValue) {
  if (ActiveProperties()->GetEditingStyle() == esEdit && IsIncrementalLookupAvailable()) {
    const String text = VarToStr(ADisplayValue);
    // A text that is in no item is reported, not rejected: the inherited update below still takes
    // it.
    if (!FLookupData->Find(text)) DoNewLookupDisplayText(text);
  }
  TcxCustomEdit::UpdateDisplayValue(ADisplayValue);
}

// The completed item keeps its own case.
void TcxCustomTextEdit::CheckDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (properties->CanValidate() && properties->GetEditingStyle() == esEdit && IsIncrementalLookupAvailable() &&
      FFindSelection) {
    // In the esEdit style the search keeps the typed case, so typing "new y" for the item "New
    // York" shows "new york". Here that becomes "New York". It happens before the inherited check,
    // which therefore sees the final spelling.
    const String item = FLookupData->GetDisplayText(FLookupData->GetCurrentKey());
    if (cxContainer::IsSameString(VarToStr(ADisplayValue), item, false)) ADisplayValue = Variant(item);
  }
  TcxCustomEdit::CheckDisplayValue(ADisplayValue, AErrorText, AError);
}

// ---- navigation ---------------------------------------------------------------------------------

bool TcxCustomTextEdit::WantsNavigationKey(WORD Key) {
  if (TcxCustomEdit::WantsNavigationKey(Key) || Key == VK_DELETE) return true;
  // With nothing to step through, the arrow and page keys are left to others, for instance to move
  // between controls.
  if (!IsIncrementalLookupAvailable() || FLookupData->IsEmpty() || !CanNavigateLookup(false)) return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return !HasPopupWindow();
  // The high bit of GetKeyState tells that Alt is down. Alt+Up and Alt+Down are not claimed as
  // steps, nor are the plain arrows while a popup window exists.
  if (Key == VK_UP || Key == VK_DOWN) return !(GetKeyState(VK_MENU) & 0x8000) && !HasPopupWindow();
  return false;
}

void TcxCustomTextEdit::StepLookup(TcxEditLookupDataGoDirection ADirection) {
  LockChangeEvents(true);
  FLookupItemsScrolling = true;
  auto end = ScopeExit([&] {
    FLookupItemsScrolling = false;
    LockChangeEvents(false);
  });
  // Remembered to tell a real step from none. At either end of the list Go leaves the key alone,
  // and with the list visible it may move only the highlight; neither is reported as a change.
  const Variant previous = FLookupData->GetCurrentKey();
  {
    LockClick(true);
    auto unlock = ScopeExit([&] { LockClick(false); });
    FLookupData->Go(ADirection, false);
  }
  if (cxEdit::AreSameTypeValuesStrictlyEqual(previous, FLookupData->GetCurrentKey())) return;
  MarkModifiedAndClick();
  // Runs after the change is marked, and posts only if validation succeeds.
  if (CanPostEditValue() && ActiveProperties()->ImmediatePost() && ValidateEdit(true)) PostValueToBinding(false);
}

void TcxCustomTextEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // A fixed list has no free caret, so these keys only end the completion. They are consumed
  // before the inherited handler or the inner editor can act on them.
  if (style == esFixedList && !IsEditorKey(Key, Shift) && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    FFindSelection = false;
    FireAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (inner) inner->SetInternalUpdating(true);
  // Both are saved before the inherited call, which can zero Key or alter the completion state;
  // the Enter test below needs the values from before it.
  const WORD firstKey = Key;
  const bool firstFindSelection = FFindSelection;
  TcxCustomEdit::EditKeyDown(Key, Shift);
  if (firstKey == VK_RETURN && NeedsLookupRefreshOnEnter(firstFindSelection)) {
    if (FLookupData) FLookupData->PropertiesChanged();
    SelectAll();
  }
  switch (Key) {
    case 0: return;
    case VK_LEFT:
    case VK_RIGHT: FFindSelection = false; break;
    case VK_SELECT:
    case VK_PRINT:
    case VK_EXECUTE:
    case VK_SNAPSHOT:
    case VK_INSERT: break;
    case VK_DELETE:
      // Deleting a part could leave a text that matches no item, so this style swallows the key
      // and leaves the completion state alone.
      if (style == esEditList) {
        FireAfterKeyDown(Key, Shift);
        Key = 0;
        return;
      }
      FFindSelection = false;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END: {
      const bool homeOrEnd = Key == VK_HOME || Key == VK_END;
      // Home and End step through items only in a fixed list. In the other styles they stay caret
      // keys.
      if (homeOrEnd && style != esFixedList) break;
      if (IsIncrementalLookupAvailable() && CanNavigateLookup(false) && !FLookupData->IsEmpty()) {
        const bool ctrl = Shift.Contains(ssCtrl);
        TcxEditLookupDataGoDirection direction = egdNext;
        switch (Key) {
          case VK_PRIOR: direction = ctrl ? egdBegin : egdPageUp; break;
          case VK_NEXT: direction = ctrl ? egdEnd : egdPageDown; break;
          case VK_END: direction = egdEnd; break;
          case VK_HOME: direction = egdBegin; break;
          case VK_UP: direction = egdPrev; break;
          default: direction = egdNext; break;
        }
        StepLookup(direction);
      }
      // Arrow and page keys are consumed even if no step was possible. A multi-line inner editor
      // is the exception, since it needs them to move between lines.
      if (!homeOrEnd && !(inner && inner->GetMultiLine())) {
        FireAfterKeyDown(Key, Shift);
        Key = 0;
        return;
      }
      break;
    }
    default: break;
  }
  if (Key == VK_END && style != esFixedList && SelLength() == 0) FFindSelection = false;
  if (Key != 0 && inner) inner->SetInternalUpdating(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanNavigateLookup(true) || HasPopupWindow() || !IsIncrementalLookupAvailable() || FLookupData->IsEmpty() ||
      !CanUseMouseWheel(Shift))
    return false;
  // The wheel counts as handled even when editing is refused or the list is at its end. Turning it
  // up gives a positive delta and the previous item.
  if (DoEditing()) StepLookup(WheelDelta > 0 ? egdPrev : egdNext);
  return true;
}

// ---- typing -------------------------------------------------------------------------------------

bool TcxCustomTextEdit::CanSearchTypedChar() {
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esEditList || style == esFixedList) return true;
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return false;
  // In free text a search makes sense only when a completion is being replaced or the caret is at
  // the end. A character typed in the middle of a text is merely inserted.
  if (inner->GetSelLength() > 0 || FFindSelection) return true;
  return inner->GetSelStart() == Integer(GetCurrentText().size());
}

// On success AText returns the part in front of the selection, and the rest of the item is shown
// selected. A failed search leaves AText and the shown text alone, unless AText is empty.
bool TcxCustomTextEdit::LocateTypedText(String& AText) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  const Char imeChar = inner ? inner->GetImeLastChar() : 0;
  String lookupText = AText;
  if (imeChar) lookupText += imeChar;
  String tail;
  const bool found = FLookupData->Locate(lookupText, tail, false);
  if (found) {
    AText = lookupText;
    // The pending input method character takes part in the search but must stay inside the
    // selection. With AText "ab", pending "c" and item "abcd", the search is for "abc" with tail
    // "d"; this turns them back into "ab" and "cd".
    if (imeChar && !AText.empty()) {
      tail.insert(tail.begin(), AText.back());
      AText.pop_back();
    }
  }
  FFindSelection = found;
  if (AText.empty()) {
    if (ActiveProperties()->GetEditingStyle() != esFixedList) ApplyDisplayValue(Variant(String()));
    FFindSelection = false;
  }
  if (found) {
    // The text goes in before the selection, whose positions refer to it. For "Lon" and "don" the
    // caret lands at 3 with 3 characters selected, so the next typed character replaces the
    // completion.
    DataBinding()->SetDisplayValue(Variant(AText + tail));
    SetSelStart(Integer(AText.size()));
    SetSelLength(Integer(tail.size()));
  }
  PrepareExitText();
  return found;
}

void TcxCustomTextEdit::EditKeyPress(Char& Key) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetInternalUpdating(true);
  TcxCustomEdit::EditKeyPress(Key);
  if (Key == 0) return;
  // A search below takes this lock and does not release it on return. The next key press that gets
  // this far clears it here.
  UnlockLookupDataTextChanged();
  FKeyboardAction = true;
  if (style == esFixedList && !properties->FixedListSelection() && Key == kBackspace) {
    Key = 0;
    FFindSelection = false;
  }
  const bool available = IsIncrementalLookupAvailable();
  const Variant firstKey = available ? FLookupData->GetCurrentKey() : Variant();
  const bool firstFindSelection = FFindSelection;
  bool found = false;
  LockClick(true);
  // Runs on each way out from here on. A retry may move the key more than once, so only the first
  // and last keys are compared.
  auto finish = ScopeExit([&] {
    LockClick(false);
    FKeyboardAction = false;
    if (available && !cxEdit::AreSameTypeValuesStrictlyEqual(firstKey, FLookupData->GetCurrentKey()))
      MarkModifiedAndClick();
  });
  if (Key == kBackspace && available && properties->CanIncrementalSearch()) {
    const String text = GetCurrentText();
    if (style == esEditList && !text.empty() && !FFindSelection && inner) {
      // The text after the caret counts as completion.
      const Integer caret = inner->GetSelStart();
      // With "Paris" and the caret at 3, "is" becomes the selection; the search below then starts
      // from "Par" and loses one character, giving "Pa".
      inner->SetSelStart(caret);
      inner->SetSelLength(Integer(text.size()) - caret);
      FFindSelection = true;
    }
    // The selected completion is cut off first and then one typed character, otherwise Backspace
    // would find the same item again. The min keeps the unsigned subtraction from wrapping when
    // the selection is longer than the text.
    if (FFindSelection && inner) {
      String search =
          text.substr(0, text.size() - size_t(std::min<Integer>(inner->GetSelLength(), Integer(text.size()))));
      if (!search.empty()) search.pop_back();
      LockLookupDataTextChanged();
      found = LocateTypedText(search);
    }
    if (style == esFixedList) Key = 0;
  } else if (Key != 0 && cxControls::IsPrintableChar(Key) && available) {
    if (properties->CanIncrementalSearch() && CanSearchTypedChar() && inner) {
      LockLookupDataTextChanged();
      const String text = GetCurrentText();
      const Integer selStart = std::clamp<Integer>(inner->GetSelStart(), 0, Integer(text.size()));
      String search;
      if (inner->GetSelLength() > 0) {
        // Only the text before the selection is kept: "Paris" with the selection starting at 2 and
        // the key "n" searches for "Pan".
        search = text.substr(0, size_t(selStart)) + Key;
      } else if (style != esFixedList) {
        search = text;
        search.insert(search.begin() + selStart, Key);
      } else if (FFindSelection) {
        // Nothing is selected because the whole item has been typed. After "One", the key "T"
        // first tries "OneT" and then "T" alone, which starts a new search.
        search = text + Key;
        found = LocateTypedText(search);
        if (!found) search = String(1, Key);
      } else {
        search = String(1, Key);
      }
      if (!found) found = LocateTypedText(search);
      if (style == esFixedList && !properties->FixedListSelection() && !found) {
        search = String(1, Key);
        found = LocateTypedText(search);
      }
    }
    // List styles drop a character that leads to no item, so the shown text stays as it was. The
    // failed search cleared FFindSelection, so it is raised again for the text that remains.
    if ((style == esEditList || style == esFixedList) && !found) {
      Key = 0;
      if (style == esEditList && !GetCurrentText().empty()) FFindSelection = true;
      if (style == esFixedList && properties->FixedListSelection() && firstFindSelection) FFindSelection = true;
    }
  }
  // LocateTypedText has already put the character into the text; letting it through would enter it
  // a second time.
  if (found) Key = 0;
  if (Key != 0 && inner) inner->SetInternalUpdating(false);
}

// ---- the drawn completion ----------------------------------------------------------------------

void TcxCustomTextEdit::PrepareCompletionHighlight(TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  if (style != esFixedList && style != esNoEdit) return;
  AViewInfo->TextOutData.Initialized = false;
  if (style == esNoEdit || !FFindSelection || !properties->FixedListSelection()) {
    AViewInfo->SelStart = 0;
    AViewInfo->SelLength = 0;
    return;
  }
  // On a selection bar the roles are reversed: the typed part gets the range and the swapped
  // colours, and the completion keeps the look of the bar. For 8 characters with 3 selected, the
  // range is the first 5.
  if (AViewInfo->DrawSelectionBar) {
    AViewInfo->SelStart = 0;
    AViewInfo->SelLength = Integer(AViewInfo->Text.size()) - SelLength();
    AViewInfo->SelBackgroundColor = clHighlightText;
    AViewInfo->SelTextColor = clHighlight;
  } else {
    AViewInfo->SelStart = SelStart();
    AViewInfo->SelLength = SelLength();
    AViewInfo->SelBackgroundColor = clHighlight;
    AViewInfo->SelTextColor = clHighlightText;
  }
}
