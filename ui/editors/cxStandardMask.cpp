// The positional input mask and the mask editor's mode for it.

#include "ui/editors/cxStandardMask.h"

#include <algorithm>

#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Variants.h"
#include "platform/WinUser.h"

// Turns a mask string into a row of items, one per text position, and uses that row to lay out,
// check and edit text. Compile parses the string; Format then fits loose text into the row, and
// Format2 reduces such laid-out text to the edit value, so the two run in that order. The mode's
// key handlers overwrite characters in place instead of inserting or removing them, because one
// index addresses both the edit's text and the mask's items.
QV_CLASS_IMPL(TcxStandardMaskCustomItem, TObject)
QV_CLASS_IMPL(TcxStandardMaskLiteralItem, TcxStandardMaskCustomItem)
QV_CLASS_IMPL(TcxStandardMaskManyItem, TcxStandardMaskCustomItem)
QV_CLASS_IMPL(TcxStandardMaskAlphaItem, TcxStandardMaskManyItem)
QV_CLASS_IMPL(TcxStandardMaskAlphaNumericItem, TcxStandardMaskManyItem)
QV_CLASS_IMPL(TcxStandardMaskASCIIItem, TcxStandardMaskManyItem)
QV_CLASS_IMPL(TcxStandardMaskNumericItem, TcxStandardMaskManyItem)
QV_CLASS_IMPL(TcxStandardMaskNumericSymbolItem, TcxStandardMaskManyItem)
QV_CLASS_IMPL(TcxStandardMask, TObject)
QV_CLASS_IMPL(TcxMaskEditStandardMode, TcxMaskEditCustomMode)

namespace {

bool MaskIsDigitChar(Char C) { return C >= u'0' && C <= u'9'; }
bool IsLetterChar(Char C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }

}  // namespace

// ---- items -------------------------------------------------------------------------------

bool TcxStandardMaskManyItem::Check(Char& AChar) {
  // The class test sees the character as typed; case is converted afterwards even when the test
  // fails, so callers pass a copy and use it only on true.
  const bool result = Accepts(AChar);
  ApplyCaseControl(AChar);
  return result;
}

void TcxStandardMaskManyItem::ApplyCaseControl(Char& AChar) const {
  if (FCaseControl == ccUpperCase && AChar >= u'a' && AChar <= u'z')
    AChar = Char(AChar - u'a' + u'A');
  else if (FCaseControl == ccLowerCase && AChar >= u'A' && AChar <= u'Z')
    AChar = Char(AChar - u'A' + u'a');
}

bool TcxStandardMaskAlphaItem::Accepts(Char AChar) const { return IsLetterChar(AChar); }

bool TcxStandardMaskAlphaNumericItem::Accepts(Char AChar) const {
  return IsLetterChar(AChar) || MaskIsDigitChar(AChar);
}

bool TcxStandardMaskNumericItem::Accepts(Char AChar) const { return MaskIsDigitChar(AChar); }

bool TcxStandardMaskNumericSymbolItem::Accepts(Char AChar) const {
  return MaskIsDigitChar(AChar) || AChar == u'+' || AChar == u'-';
}

// ---- the mask ----------------------------------------------------------------------------

void TcxStandardMask::ClearMask() {
  FMask.clear();
  FLeading = false;
  FSaveLiteralCharacters = true;
  FBlank = u'_';
  FItems.clear();
}

void TcxStandardMask::Compile(const String& AMask) {
  ClearMask();
  FMask = AMask;
  String mask = AMask;
  ReadLeadingFlag(mask);
  ParseMask(mask);
}

void TcxStandardMask::ReadLeadingFlag(String& AMask) {
  if (!AMask.empty() && AMask[0] == u'!') {
    FLeading = true;
    AMask.erase(0, 1);
  }
}

void TcxStandardMask::ParseMask(const String& AMask) {
  // Carries over to every data item that follows until changed: ">LL<L" gives two upper-case
  // letters and one lower-case.
  TcxCaseControl caseControl = ccUserCase;
  const size_t n = AMask.size();
  auto literal = [&](Char C) { FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(C)); };
  auto data = [&](auto* AItem) { FItems.emplace_back(AItem); };
  for (size_t i = 0; i < n; ++i) {
    const Char c = AMask[i];
    switch (c) {
      case u';': {
        // Only a section of exactly ";X" or ";X;B" with X 0 or 1 ends the mask.
        const size_t rest = n - i - 1;
        // In "00;0;*" the ';' at index 2 has rest 3, so literals are not saved and the blank is
        // '*'. In "0;9;0" the first ';' is a literal, since '9' is no flag, and the second one
        // ends the mask.
        const bool flag = rest >= 1 && (AMask[i + 1] == u'0' || AMask[i + 1] == u'1');
        if (flag && rest == 1) {
          FSaveLiteralCharacters = AMask[i + 1] != u'0';
          return;
        }
        if (flag && rest == 3 && AMask[i + 2] == u';') {
          FSaveLiteralCharacters = AMask[i + 1] != u'0';
          FBlank = AMask[i + 3];
          return;
        }
        literal(c);
        break;
      }
      case u'0': data(new TcxStandardMaskNumericItem(caseControl, false)); break;
      case u'9': data(new TcxStandardMaskNumericItem(caseControl, true)); break;
      case u'L': data(new TcxStandardMaskAlphaItem(caseControl, false)); break;
      case u'l': data(new TcxStandardMaskAlphaItem(caseControl, true)); break;
      case u'A': data(new TcxStandardMaskAlphaNumericItem(caseControl, false)); break;
      case u'a': data(new TcxStandardMaskAlphaNumericItem(caseControl, true)); break;
      case u'C': data(new TcxStandardMaskASCIIItem(caseControl, false)); break;
      case u'c': data(new TcxStandardMaskASCIIItem(caseControl, true)); break;
      case u'#': data(new TcxStandardMaskNumericSymbolItem(caseControl, true)); break;
      case u'>': caseControl = ccUpperCase; break;
      case u'<':
        if (i + 1 < n && AMask[i + 1] == u'>') {
          caseControl = ccUserCase;
          ++i;
        } else {
          caseControl = ccLowerCase;
        }
        break;
      case u'\\':
        // The escaped character is consumed here, so \0 is a literal 0 and not a digit position. A
        // backslash at the very end adds nothing.
        if (i + 1 < n) literal(AMask[++i]);
        break;
      // The separator is read once, at compile time, so a later change in the format settings
      // shows only after another Compile.
      case u'/': literal(FormatSettings().DateSeparator); break;
      case u':': literal(FormatSettings().TimeSeparator); break;
      default: literal(c); break;
    }
  }
}

bool TcxStandardMask::IsLiteral(Integer AIndex) const {
  return dynamic_cast<TcxStandardMaskLiteralItem*>(FItems[size_t(AIndex)].get()) != nullptr;
}

// Gives the same string as laying out empty text with Format and passing it through Format2:
// "00-00" yields two spaces, '-' and two spaces, or four spaces when literals are not saved.
String TcxStandardMask::EmptyString() {
  String result;
  for (const auto& item : FItems) {
    if (auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get())) {
      if (FSaveLiteralCharacters) result += literal->Literal();
    } else {
      result += u' ';
    }
  }
  return result;
}

String TcxStandardMask::FullEmptyString() {
  String result;
  for (const auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    result += literal ? literal->Literal() : FBlank;
  }
  return result;
}

bool TcxStandardMask::TryFitAt(Integer APosition, Char AChar, bool AChangeCharCase, bool AMatchForBlanksAndLiterals,
                               String& AResult) {
  const bool literal = IsLiteral(APosition);
  // An edit value without literals never spends a character on one.
  if (!FSaveLiteralCharacters && !AMatchForBlanksAndLiterals && literal && AChar != FBlank) return false;
  Char converted = AChar;
  if (GetItems(APosition)->Check(converted)) {
    AResult[size_t(APosition)] = AChangeCharCase ? converted : AChar;
    return true;
  }
  // A blank or space uses up a data position without writing, since AResult already holds the
  // blank there. A literal that does not match refuses it and the search goes on.
  return !literal && (AChar == FBlank || AChar == u' ');
}

void TcxStandardMask::Format(String& AText, bool AChangeCharCase, bool AMatchForBlanksAndLiterals) {
  // Each character goes to the first position from the current one on that takes it, and is
  // dropped if none does. With "00-00", "1234" becomes "12-34"; "1-2" becomes "1_-2_", because '-'
  // matches the literal at index 2 and moves the position to 3.
  String result = FullEmptyString();
  const Integer count = Count();
  if (!FLeading) {
    Integer position = 0;
    for (Char c : AText)
      for (Integer p = position; p < count; ++p)
        if (TryFitAt(p, c, AChangeCharCase, AMatchForBlanksAndLiterals, result)) {
          position = p + 1;
          break;
        }
  } else {
    // Filling from the right keeps the text against the end: "12" in "!0000" becomes "__12".
    Integer position = count - 1;
    for (size_t i = AText.size(); i > 0; --i)
      for (Integer p = position; p >= 0; --p)
        if (TryFitAt(p, AText[i - 1], AChangeCharCase, AMatchForBlanksAndLiterals, result)) {
          position = p - 1;
          break;
        }
  }
  AText = result;
}

void TcxStandardMask::Format2(String& AText) {
  String result;
  // Items are matched by index alone, so the text must already be laid out. With "00-00", "12-3_"
  // becomes "12-3 ", or "123 " when literals are not saved.
  const size_t n = std::min(AText.size(), FItems.size());
  for (size_t i = 0; i < n; ++i) {
    if (IsLiteral(Integer(i))) {
      if (FSaveLiteralCharacters) result += AText[i];
    } else {
      result += AText[i] == FBlank ? u' ' : AText[i];
    }
  }
  AText = result;
}

bool TcxStandardMask::IsValid(String& AText) {
  // Shorter text passes, so partly typed input can be tested; blanks pass at data positions
  // whether required or optional.
  if (AText.size() > FItems.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    Char c = AText[i];
    if (FItems[i]->Check(c)) {
      AText[i] = c;
      continue;
    }
    if (!IsLiteral(Integer(i)) && (AText[i] == FBlank || AText[i] == u' ')) continue;
    return false;
  }
  return true;
}

bool TcxStandardMask::IsFullValid(String& AText) {
  if (AText.size() != FItems.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    Char c = AText[i];
    if (FItems[i]->Check(c)) {
      AText[i] = c;
      continue;
    }
    // The cast is null for a literal, so a wrong literal fails, and a blank that Check refused
    // passes only where the item is optional: with "09", "1_" is complete and "_1" is not.
    auto* item = dynamic_cast<TcxStandardMaskManyItem*>(FItems[i].get());
    if (item && item->Optional() && (AText[i] == FBlank || AText[i] == u' ')) continue;
    return false;
  }
  return true;
}

// ---- the mode ----------------------------------------------------------------------------

TcxMaskEditStandardMode::TcxMaskEditStandardMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FMask(std::make_unique<TcxStandardMask>()) {}

void TcxMaskEditStandardMode::Compile(const String& AMask) {
  FEditMask = AMask;
  // A blank mask leaves no items, so its text passes through unchanged.
  if (TcxCustomMaskEditProperties::IsBlankMask(AMask)) {
    FMask->Compile(String());
    return;
  }
  FMask->Compile(AMask);
  // Marks, when there is no usable edit yet, that UpdateEditValue has still to store the new
  // mask's empty value.
  FNeedUpdateEditValue = !HasUsableEdit();
}

String TcxMaskEditStandardMode::GetEmptyString() { return FMask->EmptyString(); }

String TcxMaskEditStandardMode::GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals) {
  String text = AText;
  FMask->Format(text, true, AMatchForBlanksAndLiterals);
  return text;
}

String TcxMaskEditStandardMode::GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals) {
  // Without this exit Format would rebuild the text from zero items and return an empty string.
  if (FMask->Count() == 0) return AText;
  String text = AText;
  TcxCustomMaskEditProperties* properties = GetEffectiveProperties();
  FMask->Format(text, !properties || properties->CharCase() == ecNormal, AMatchForBlanksAndLiterals);
  FMask->Format2(text);
  return text;
}

bool TcxMaskEditStandardMode::IsFullValidText(const String& AText) {
  String text = AText;
  if (FMask->IsFullValid(text)) return true;
  TcxCustomMaskEditProperties* properties = GetEffectiveProperties();
  return properties && properties->IgnoreMaskBlank() && AText == GetFormattedText(String());
}

void TcxMaskEditStandardMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue) return;
  if (FEdit) FEdit->SetInternalEditValue(Variant(FMask->EmptyString()));
  FNeedUpdateEditValue = false;
}

Char TcxMaskEditStandardMode::GetClearChar(Integer) { return FMask->Blank(); }

String TcxMaskEditStandardMode::Text() { return FEdit->EditText(); }
Integer TcxMaskEditStandardMode::SelStart() { return FEdit->SelStart(); }
Integer TcxMaskEditStandardMode::SelLength() { return FEdit->SelLength(); }

// The caret stands on one position, which is selected; at the end nothing is.
void TcxMaskEditStandardMode::SetCaret(Integer APosition) {
  FEdit->SetSelStartInternally(APosition);
  FEdit->SetSelLengthInternally(APosition < Integer(Text().size()) ? 1 : 0);
}

void TcxMaskEditStandardMode::PutText(const String& AText, Integer ACaret) {
  FEdit->SetInnerEditValue(Variant(AText));
  SetCaret(ACaret);
}

void TcxMaskEditStandardMode::SelectOne() {
  if (FEdit && FEdit->HandleAllocated() && FEdit->IsMasked() && SelLength() == 0) FEdit->SetSelLengthInternally(1);
}

void TcxMaskEditStandardMode::LMouseDown() { SelectOne(); }

void TcxMaskEditStandardMode::SetText(const String&) { SelectOne(); }

void TcxMaskEditStandardMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  SelectOne();
}

bool TcxMaskEditStandardMode::IsCursorBegin() {
  Integer leading = 0;
  while (leading < FMask->Count() && FMask->IsLiteral(leading)) ++leading;
  // With "(00" the count is 1, so starts 0 and 1 both count as the beginning. A selection of two
  // or more also needs the cursor at its left edge.
  return leading >= SelStart() && (SelLength() < 2 || FEdit->CursorPos() == SelStart());
}

bool TcxMaskEditStandardMode::IsCursorEnd() { return SelStart() == Integer(Text().size()); }

bool TcxMaskEditStandardMode::PressHome() {
  if (FEdit->ShiftOn()) return true;
  SetCaret(0);
  if (FMask->Count() > 0 && FMask->IsLiteral(0)) PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (FEdit->ShiftOn()) return true;
  SetCaret(Integer(Text().size()));
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const Integer start = SelStart();
  const Integer length = SelLength();
  if (FEdit->ShiftOn()) {
    // Shift+Right extends from the caret, not from the selected position.
    if (length == 1 && FEdit->CursorPos() == start) FEdit->SetSelLengthInternally(0);
    return true;
  }
  const Integer textLength = Integer(Text().size());
  if (length <= 1) {
    Integer literals = 0;
    for (Integer i = start + 1; i < FMask->Count() && FMask->IsLiteral(i); ++i) ++literals;
    // With "00-00" and the caret at 1, one literal follows, so the caret lands at 3. From 4 it
    // moves to 5, the end of the text, and there it stays.
    if (start + literals + 1 <= textLength) SetCaret(start + literals + 1);
    return false;
  }
  const Integer end = start + length;
  if (end >= textLength) {
    SetCaret(textLength);
    return false;
  }
  Integer target = end - 1;
  for (Integer i = end - 1; i >= start; --i)
    if (i < FMask->Count() && !FMask->IsLiteral(i)) {
      target = i;
      break;
    }
  SetCaret(target);
  return false;
}

bool TcxMaskEditStandardMode::PressLeft() {
  const Integer start = SelStart();
  const Integer length = SelLength();
  if (FEdit->ShiftOn()) {
    if (length == 1) {
      // The one-position selection is collapsed to its right edge first. With Shift down, the
      // first Left covers that position again and the second extends one further.
      FEdit->SetSelStartInternally(start + 1);
      FEdit->SetSelLengthInternally(0);
      FEdit->SendInternalKeyDown(VK_LEFT);
      FEdit->SendInternalKeyDown(VK_LEFT);
    }
    return true;
  }
  const Integer textLength = Integer(Text().size());
  if (length >= 2) {
    const Integer end = start + length;
    for (Integer i = start; i < end; ++i)
      if (i < FMask->Count() && !FMask->IsLiteral(i)) {
        SetCaret(i);
        return false;
      }
    SetCaret(end >= textLength ? textLength : start);
    return false;
  }
  Integer literals = 0;
  for (Integer i = start - 1; i >= 0 && i < FMask->Count() && FMask->IsLiteral(i); --i) ++literals;
  // From 3 in "00-00" one literal is skipped and the caret lands at 1. If only literals lie to the
  // left, literals equals start and the caret stays.
  SetCaret(start != 0 && literals < start ? start - literals - 1 : start);
  return false;
}

bool TcxMaskEditStandardMode::PressSymbol(Char& ASymbol) {
  String text = Text();
  const Integer start = SelStart();
  if (text.empty() || start >= Integer(text.size()) || start >= FMask->Count()) return false;
  if (FMask->IsLiteral(start)) {
    // With Shift still on, as when typing a capital, PressRight would take its extend branch and
    // the caret would not advance.
    FEdit->SetShiftOn(false);
    if (SelLength() > 1) PressDelete();
    PressRight();
    // A caret that moved leads to another attempt at the new position; the test stops the
    // recursion when it could not move.
    if (SelStart() != start) {
      Char symbol = ASymbol;
      PressSymbol(symbol);
    }
    return false;
  }
  Char symbol = ASymbol;
  if (!FMask->GetItems(start)->Check(symbol)) return false;
  if (!FEdit->IsCharValidAt(symbol, start + 1)) return false;
  if (symbol == 0) {
    BeepOnError();
    return false;
  }
  if (SelLength() > 1) PressDelete();
  // Read again because PressDelete may have blanked the selection: typing 5 over the first two
  // positions of "12-34" gives "5_-34".
  text = Text();
  text[size_t(start)] = symbol;
  PutText(text, start);
  FEdit->SetShiftOn(false);
  PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressDelete() {
  const Integer start = SelStart();
  const Integer end = std::min(start + SelLength(), FMask->Count());
  if (end <= start) return false;
  FEdit->LockChangeEvents(true);
  // Each cleared position sets the value separately, so change events are held back for the whole
  // loop and released on every way out.
  auto unlock = ScopeExit([&] { FEdit->LockChangeEvents(false); });
  for (Integer i = start; i < end; ++i) {
    if (FMask->IsLiteral(i)) continue;
    const Char clear = GetClearChar(i + 1);
    if (clear == 0) continue;
    String text = Text();
    if (i >= Integer(text.size())) break;
    text[size_t(i)] = clear;
    FEdit->SetInnerEditValue(Variant(text));
  }
  SetCaret(start);
  return false;
}

bool TcxMaskEditStandardMode::PressBackSpace() {
  // PressLeft selects the previous data position and PressDelete then clears it: with "12-34" and
  // the caret at 3, the result is "1_-34" with the caret at 1.
  if (SelLength() <= 1) PressLeft();
  PressDelete();
  return false;
}

void TcxMaskEditStandardMode::PrePasteFromClipboard() {
  FSelStart = SelStart();
  FEdit->SetSelStartInternally(FSelStart);
  // Selecting as many positions as the clipboard text has makes the paste replace characters
  // instead of pushing the rest to the right.
  FEdit->SetSelLengthInternally(FClipboardTextLength);
}

void TcxMaskEditStandardMode::AfterPasteFromClipboard() {
  const Integer last = Integer(Text().size()) - 1;
  // Start 3 with two pasted characters in a text of five gives min(5, 4) = 4, the last position.
  // Empty text makes last -1, which the outer max raises to 0.
  const Integer position = std::max(0, std::min(FSelStart + FClipboardTextLength, last));
  SetCaret(position);
  if (position < FMask->Count() && FMask->IsLiteral(position)) {
    FEdit->SetShiftOn(false);
    PressRight();
  }
}
