// The mask editor: keys, characters, deletions, pastes, caret moves and the
// mouse routed through the mask's mode; display text and edit value
// converted by it; without a mask, the text editor's handling throughout.

#include "ui/editors/cxMaskEdit.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/data/cxDataStorage.h"
#include "core/Streams.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxRegExpr.h"
#include "ui/editors/cxStandardMask.h"

namespace {

const char16_t* const kMaskKindNames[] = {u"emkStandard", u"emkRegExpr", u"emkRegExprEx"};

}  // namespace

// The count 3 has to match the entries of kMaskKindNames. A further kind also needs its case in
// GetMaskModeClass, which otherwise answers with no mode for it.
const TEnumInfo cxEditMaskKindInfo{u"TcxEditMaskKind", kMaskKindNames, 3};

namespace {

// The kind comes before the mask, so a stream compiles the mask in its language.
constexpr TPropInfo MaskPropertiesProps[] = {
    QV_PROP_CLASS(TcxMaskEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_BOOL(TcxMaskEditProperties, AlwaysShowBlanksAndLiterals, false),
    QV_PROP_CLASS(TcxMaskEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxMaskEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxMaskEditProperties, BeepOnError, false),
    QV_PROP_BOOL(TcxMaskEditProperties, CaseInsensitive, true),
    QV_PROP_ENUM(TcxMaskEditProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxMaskEditProperties, ClearKey, 0),
    QV_PROP_ENUM(TcxMaskEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_BOOL(TcxMaskEditProperties, HideSelection, true),
    QV_PROP_BOOL(TcxMaskEditProperties, IgnoreMaskBlank, false),
    QV_PROP_ENUM(TcxMaskEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxMaskEditProperties, ImeName),
    QV_PROP_BOOL(TcxMaskEditProperties, IncrementalSearch, true),
    QV_PROP_CLASS(TcxMaskEditProperties, LookupItems, TStrings),
    QV_PROP_BOOL(TcxMaskEditProperties, LookupItemsSorted, false),
    QV_PROP_ENUM(TcxMaskEditProperties, MaskKind, &cxEditMaskKindInfo, emkStandard),
    QV_PROP_STR(TcxMaskEditProperties, EditMask),
    QV_PROP_INT(TcxMaskEditProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_BOOL(TcxMaskEditProperties, OEMConvert, false),
    QV_PROP_INT(TcxMaskEditProperties, PasswordChar, 0),
    QV_PROP_BOOL(TcxMaskEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxMaskEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxMaskEditProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxMaskEditProperties, OnChange),
    QV_PROP_EVENT(TcxMaskEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxMaskEditProperties, OnNewLookupDisplayText),
    QV_PROP_EVENT(TcxMaskEditProperties, OnValidate),
};

const TPropInfo MaskEditProps[] = {
    QV_PROP_CLASS_RO(TcxMaskEdit, Properties, TcxMaskEditProperties),
    QV_PROP_STR(TcxMaskEdit, Text),
    QV_PROP_STR(TcxMaskEdit, TextHint),
    QV_EDIT_TEXT_PROPS(TcxMaskEdit),
    QV_EDIT_CONTROL_PROPS(TcxMaskEdit),
};

}  // namespace

QV_CLASS_IMPL(EcxMaskEditError, EcxEditError)
QV_CLASS_IMPL(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxMaskEditProperties, TcxCustomMaskEditProperties, MaskPropertiesProps)
QV_CLASS_IMPL(TcxMaskEditCustomMode, TObject)
QV_CLASS_IMPL(TcxMaskEditRegExprMode, TcxMaskEditCustomMode)
QV_CLASS_IMPL(TcxMaskEditRegExprExMode, TcxMaskEditRegExprMode)
QV_CLASS_IMPL(TcxCustomMaskEdit, TcxCustomTextEdit)
QV_CLASS_IMPL_PUBLISHED(TcxMaskEdit, TcxCustomMaskEdit, MaskEditProps)
QV_CLASS_IMPL(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)

// ---- properties ------------------------------------------------------------------------------

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // The published table above declares true as the default of this property, so the value set here
  // and the one in the table have to stay the same.
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// Copies in an order the setters depend on: the kind goes before the mask, because SetEditMask
// compiles the mask in the language of the current kind. A source of another class gets just the
// base copy.
void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // One update spans all the setters. The scope exit closes it even when SetEditMask throws on a
  // mask that does not compile.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomTextEditProperties::Assign(Source);
  SetMaskKind(source->MaskKind());
  // The source hands out its effective mask, so a default mask that came from its provider is
  // stored here as an own mask.
  SetEditMask(source->EditMask());
  SetCaseInsensitive(source->CaseInsensitive());
  SetIgnoreMaskBlank(source->IgnoreMaskBlank());
  SetAlwaysShowBlanksAndLiterals(source->AlwaysShowBlanksAndLiterals());
}

// Gives back a factory function, not an object. An unknown kind yields nullptr, which callers have
// to test before calling it.
TcxMaskEditCustomModeClass TcxCustomMaskEditProperties::GetMaskModeClass(TcxEditMaskKind AMaskKind) {
  switch (AMaskKind) {
    case emkStandard: return &TcxMaskEditStandardMode::New;
    case emkRegExpr: return &TcxMaskEditRegExprMode::New;
    case emkRegExprEx: return &TcxMaskEditRegExprExMode::New;
    default: return nullptr;
  }
}

TcxEditClassRef TcxCustomMaskEditProperties::GetContainerClass() {
  return {TcxMaskEdit::StaticClass(), &TcxMaskEdit::New};
}

TcxEditSupportedOperations TcxCustomMaskEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomTextEditProperties::GetSupportedOperations();
  // A mask's text is laid out on one line, even a mask of blanks.
  if (!FEditMask.empty() || !EditMask().empty()) result -= TcxEditSupportedOperations{esoEditingAutoHeight};
  return result;
}

// Under a mask the value itself is not questioned here. The text is checked against the mask in
// ValidateDisplayValue.
bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& EditValue, bool AEditFocused) {
  if (IsMasked()) return true;
  return TcxCustomTextEditProperties::IsEditValueValid(EditValue, AEditFocused);
}

// Two modes are of the same kind when their factories are the same function. Without a cached mode
// the answer is false, which makes PrepareDisplayValue build one.
bool TcxCustomMaskEditProperties::IsTempModeKindCurrent() {
  return FTempMode && FTempMode->GetModeClass() == GetMaskModeClass(FMaskKind);
}

bool TcxCustomMaskEditProperties::IsTempModeMaskCurrent() { return FTempMode && FTempMode->EditMask() == EditMask(); }

// The mode is made without an editor and therefore reads its settings from these properties. The
// caller owns the returned object.
TcxMaskEditCustomMode* TcxCustomMaskEditProperties::CreateMode() {
  TcxMaskEditCustomModeClass modeClass = GetMaskModeClass(FMaskKind);
  return modeClass ? modeClass(nullptr, this) : nullptr;
}

// Returns nullptr for a blank mask or an unknown kind. The unique_ptr holds the mode while Compile
// may throw, and ownership passes to the caller at the end.
TcxMaskEditCustomMode* TcxCustomMaskEditProperties::CreateCompiledTempMode() {
  const String mask = EditMask();
  if (IsBlankMask(mask)) return nullptr;
  std::unique_ptr<TcxMaskEditCustomMode> mode(CreateMode());
  if (mode) mode->Compile(mask);
  return mode.release();
}

// Converts an edit value to display text without needing an editor, through FTempMode, a compiled
// mode that is kept between calls as long as kind and mask stay the same.
void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AEditFocused) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // A display format from the provider wins over the mask while the editor is not focused. With
  // focus the mask is used, since the text is then being edited under it.
  if (!IsMasked() || (!AEditFocused && provider && provider->IsDisplayFormatDefined(true))) {
    TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
    return;
  }
  if (!IsTempModeKindCurrent() || !IsTempModeMaskCurrent()) {
    // The old mode goes first, so if the new mask fails to compile, no mode for a former mask is
    // left in the cache.
    FTempMode.reset();
    FTempMode.reset(CreateCompiledTempMode());
  }
  // With no mode to convert it, DisplayValue is left as the caller passed it.
  if (!FTempMode) return;
  const String text = VarToStr(AEditValue);
  // The plain GetUpdatedText form is used in one case: a standard mask, no focus, and
  // AlwaysShowBlanksAndLiterals off. TcxCustomMaskEdit::FormatForDisplay makes the same choice for
  // the editor and must agree with this one.
  if (AEditFocused || FTempMode->GetMaskKind() != emkStandard || FAlwaysShowBlanksAndLiterals)
    DisplayValue = Variant(FTempMode->GetFormattedText(text, false));
  else
    DisplayValue = Variant(FTempMode->GetUpdatedText(text, false));
}

// The mask check needs the editor's own mode, so with no editor, or one of another class, it is
// skipped. An error found earlier keeps its text. Without a mask an incoming error is cleared
// before the base validation runs.
void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  if (!IsMasked()) {
    AError = false;
  } else if (!AError) {
    auto* edit = dynamic_cast<TcxCustomMaskEdit*>(AEdit);
    TcxMaskEditCustomMode* mode = edit ? edit->Mode() : nullptr;
    if (mode && !mode->IsFullValidText(VarToStr(ADisplayValue))) {
      AError = true;
      AErrorText = cxEditConsts::ResolveString(scxMaskEditInvalidEditValue);
    }
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// Under a mask the length is governed by the mask, so whatever was set is turned back to 0.
void TcxCustomMaskEditProperties::HandleMaxLengthChange() {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::HandleMaxLengthChange();
    return;
  }
  if (FMaxLengthSetting) return;
  // Should SetMaxLength(0) lead back into this handler, the flag ends the nested call at once
  // instead of letting it recurse.
  TValueScope<bool> guard(FMaxLengthSetting, true);
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetMaxLength(0);
}

// Forcing upper or lower case also makes the mask case-insensitive, so that letters are not
// refused for the case they were typed in. Going back to ecNormal does not undo this.
void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

bool TcxCustomMaskEditProperties::SupportsIncrementalLookup() {
  return !IsMasked() && TcxCustomTextEditProperties::SupportsIncrementalLookup();
}

Integer TcxCustomMaskEditProperties::GetDisplayFormatFlags() {
  return IsMasked() ? 0 : cxEditDisplayFormatUsesProvider;
}

void TcxCustomMaskEditProperties::FirePropertiesChanged() {
  // The cache test compares just kind and mask. A change of another setting, such as
  // CaseInsensitive, would go unnoticed by it, so the cached mode is dropped on any change.
  FTempMode.reset();
  TcxCustomTextEditProperties::FirePropertiesChanged();
}

// Asks for the effective mask, so a default mask from the provider makes the editor masked
// although FEditMask is empty.
bool TcxCustomMaskEditProperties::IsMasked() { return !IsBlankMask(EditMask()); }

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (Value == FAlwaysShowBlanksAndLiterals) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // Passing false has no effect while a character case is forced: with CharCase at ecUpperCase the
  // field stays true.
  FCaseInsensitive = Value || CharCase() != ecNormal;
  Changed();
}

// The effective mask. For the standard kind a blank own mask gives way to the provider's default,
// or to an empty string without a provider, so an own mask of two spaces reads back as empty. The
// regular-expression kinds return what is stored.
TcxEditMask TcxCustomMaskEditProperties::EditMask() {
  if (FMaskKind == emkStandard && IsBlankMask(FEditMask)) {
    IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const TcxEditMask& Value) {
  if (Value == EditMask()) {
    // The effective mask does not change, so no notification is sent, but the value is still
    // stored. Setting a mask equal to the provider's default thus turns it into an own mask, which
    // no longer follows the provider.
    FEditMask = Value;
    return;
  }
  // A mask that does not compile is refused before anything is stored.
  if (TcxMaskEditCustomModeClass modeClass = GetMaskModeClass(FMaskKind)) {
    // This mode serves as a trial compile and is thrown away. An exception from it leaves
    // FEditMask as it was.
    std::unique_ptr<TcxMaskEditCustomMode> mode(modeClass(nullptr, this));
    mode->Compile(Value);
  }
  FEditMask = Value;
  Changed();
}

// The mask is not recompiled or cleared here. An editor using these properties does that in
// HandlePropertiesChanged, which drops the old mask when the change crosses between the standard
// and the regular-expression kinds.
void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (Value == FMaskKind) return;
  FMaskKind = Value;
  Changed();
}

bool TcxCustomMaskEditProperties::IsMaskSpace(Char C) {
  return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == u' ';
}

// Empty text counts as blank, and so does text made of the characters accepted by IsMaskSpace. A
// blank mask means no mask at all to IsMasked.
bool TcxCustomMaskEditProperties::IsBlankMask(const String& AMask) {
  for (Char c : AMask)
    if (!IsMaskSpace(c)) return false;
  return true;
}

// ---- the mode framework ------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit) {
  // FProperties is filled in just for a mode without an editor. A mode with one asks the editor
  // for its active properties at each use, so it follows when the editor is given other
  // properties.
  if (!AEdit) FProperties = AProperties;
}

TcxCustomMaskEditProperties* TcxMaskEditCustomMode::GetEffectiveProperties() {
  return FEdit ? FEdit->ActiveProperties() : FProperties;
}

bool TcxMaskEditCustomMode::HasUsableEdit() { return FEdit && !FEdit->LacksInnerEdit(); }

// Lays the shown text out anew after the mask or the case changed. Text the user has modified
// since entering is run through the mask again so that it is not lost; otherwise the text is
// derived afresh from the edit value.
void TcxMaskEditCustomMode::SynchronizeEditValue() {
  if (!HasUsableEdit()) return;
  Variant value;
  if (FEdit->ModifiedAfterEnter())
    value = Variant(GetFormattedText(FEdit->EditText(), true));
  else
    GetEffectiveProperties()->PrepareDisplayValue(FEdit->EditValue(), value, FEdit->Focused());
  FEdit->SetInnerEditValue(value);
}

void TcxMaskEditCustomMode::BeepOnError() {
  if (TcxCustomMaskEditProperties* properties = GetEffectiveProperties(); properties && properties->BeepOnError())
    MessageBeep(0);
}

// ---- the regular-expression mode ---------------------------------------------------------

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FRegExpr(std::make_unique<TcxRegExpr>()) {
  SetRegExprCaseInsensitive();
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

// Copies the setting to the current expression. Compile carries the flag from the old expression
// to the new one, so the constructor sets it before the first compile.
void TcxMaskEditRegExprMode::SetRegExprCaseInsensitive() {
  if (TcxCustomMaskEditProperties* properties = GetEffectiveProperties())
    FRegExpr->SetCaseInsensitive(properties->CaseInsensitive());
}

// Compiles into a fresh expression and swaps it in once that has succeeded. A blank mask leaves an
// expression that is not compiled, which the other methods test for with IsCompiled.
void TcxMaskEditRegExprMode::Compile(const String& AMask) {
  FEditMask = AMask;
  auto regExpr = std::make_unique<TcxRegExpr>();
  regExpr->SetCaseInsensitive(FRegExpr->CaseInsensitive());
  if (!TcxCustomMaskEditProperties::IsBlankMask(AMask)) {
    try {
      TStringStream stream(AMask);
      regExpr->Compile(&stream);
    } catch (const EcxRegExprError& E) {
      // The message starts with a general line, followed by one line for each error the parser
      // reported.
      String message = cxEditConsts::ResolveString(scxMaskEditRegExprError);
      if (const TcxRegExprErrors* errors = E.Errors())
        for (Integer i = 0; i < errors->Count(); ++i) message += u"\r\n" + errors->GetItems(i)->FullMessage();
      throw EcxMaskEditError(message);
    }
  }
  FRegExpr = std::move(regExpr);
  // The new object has none of the callbacks of the one it replaces. The extended mode attaches
  // its callback in this step; without it the characters the mask adds would no longer reach
  // FUpdate.
  PrepareRegExpr(FRegExpr.get());
  FHead.clear();
  FTail.clear();
  // Makes the next key rebuild head, tail and expression position from the editor's text, since
  // the new expression has been fed nothing yet.
  FMouseAction = true;
}

// Gives validation an expression of its own, so checking a text does not move FRegExpr away from
// the caret position it stands for. Returns nullptr when there is no compiled mask.
std::unique_ptr<TcxRegExpr> TcxMaskEditRegExprMode::CompileCopy() {
  if (!FRegExpr->IsCompiled()) return nullptr;
  auto copy = std::make_unique<TcxRegExpr>();
  TcxCustomMaskEditProperties* properties = GetEffectiveProperties();
  copy->SetCaseInsensitive(properties ? properties->CaseInsensitive() : FRegExpr->CaseInsensitive());
  TStringStream stream(FEditMask);
  copy->Compile(&stream);
  return copy;
}

// Filters the text through the expression: what Next refuses is left out, and what it accepts is
// added in the form Next returns it. With a mask for two digits, 1a2 becomes 12.
String TcxMaskEditRegExprMode::GetFormattedText(const String& AText, bool) {
  if (!FRegExpr->IsCompiled()) return String();
  FRegExpr->Reset();
  String result;
  for (Char c : AText) {
    Char symbol = c;
    if (FRegExpr->Next(symbol)) result += symbol;
  }
  // The expression now stands at the end of AText and not at the caret, so the next key has to
  // synchronize first.
  FMouseAction = true;
  return result;
}

// Empty text is valid. Otherwise the characters must be accepted one after another, and the text
// must be complete unless IgnoreMaskBlank is set. For a two-digit mask, 1 passes just with
// IgnoreMaskBlank, while 1a fails either way.
bool TcxMaskEditRegExprMode::IsFullValidText(const String& AText) {
  if (AText.empty()) return true;
  std::unique_ptr<TcxRegExpr> copy = CompileCopy();
  if (!copy) return false;
  for (Char c : AText) {
    Char symbol = c;
    if (!copy->Next(symbol)) return false;
  }
  TcxCustomMaskEditProperties* properties = GetEffectiveProperties();
  return (properties && properties->IgnoreMaskBlank()) || copy->IsFinal();
}

bool TcxMaskEditRegExprMode::IsCursorBegin() { return FEdit->SelStart() == 0; }

bool TcxMaskEditRegExprMode::IsCursorEnd() { return FEdit->SelStart() == Integer(FEdit->EditText().size()); }

// After the base has written the text, the caret goes to its end and the split is discarded, to be
// built again at the next key.
void TcxMaskEditRegExprMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  if (!HasUsableEdit()) return;
  const String text = FEdit->EditText();
  FEdit->SetSelStartInternally(Integer(text.size()));
  ResetText(text);
}

// Putting the whole text into the tail is provisional. FMouseAction makes SyncWithCaret divide it
// at the real caret before a key uses it.
void TcxMaskEditRegExprMode::ResetText(const String& AText) {
  FHead.clear();
  FTail = AText;
  FMouseAction = true;
}

void TcxMaskEditRegExprMode::SetText(const String& AText) {
  if (FClipboardTextLength >= 1 && !AText.empty() && FEdit) {
    FRegExpr->Reset();
    // After a paste the split lies behind the inserted text. With SelStart at 2 and 3 pasted
    // characters, n is 5, so ab123cd divides into ab123 and cd. The min covers a text that came
    // out shorter because the mask refused part of it.
    const size_t n = std::min(AText.size(), size_t(FEdit->SelStart() + FClipboardTextLength));
    FHead = AText.substr(0, n);
    for (Char c : FHead) {
      Char symbol = c;
      FRegExpr->Next(symbol);
    }
    FTail = AText.substr(n);
    // The length is used up by the first text that arrives, so a later text change is not taken
    // for a paste.
    FClipboardTextLength = 0;
    return;
  }
  ResetText(AText);
}

// The split follows the caret again after the mouse, a text change or the
// inner edit's own handling of a key (Left over a selection) moved it.
void TcxMaskEditRegExprMode::SyncWithCaret() {
  const String text = FEdit->EditText();
  // The existing split can stay when it still spells the editor's text and the caret is still
  // where the head ends. This saves feeding the whole head again at each key.
  if (!FMouseAction && !(FHead.empty() && FTail.empty() && !text.empty()) && FHead + FTail == text &&
      Integer(FHead.size()) == FEdit->CursorPos())
    return;
  // From here the state behind the Press methods is restored: FHead is the text before the caret,
  // FTail the text after it, and FRegExpr has been fed exactly the characters of FHead.
  FMouseAction = false;
  FHead.clear();
  FTail = text;
  FRegExpr->Reset();
  const Integer caret = std::min(FEdit->CursorPos(), Integer(text.size()));
  for (Integer i = 0; i < caret; ++i) {
    Char symbol = FTail[0];
    FRegExpr->Next(symbol);
    FHead += FTail[0];
    FTail.erase(0, 1);
  }
}

// A dry run: tries whether the tail can still follow the current head. The characters that were
// accepted are taken back with as many Prev calls, so the expression ends where it started. If a
// is accepted and b refused, fed is 1 and one Prev follows.
bool TcxMaskEditRegExprMode::TailFits() {
  Integer fed = 0;
  bool fits = true;
  for (Char c : FTail) {
    Char symbol = c;
    if (!FRegExpr->Next(symbol)) {
      fits = false;
      break;
    }
    ++fed;
  }
  for (Integer i = 0; i < fed; ++i) FRegExpr->Prev();
  return fits;
}

// Removes from the editor the part behind the caret that no longer fits.
void TcxMaskEditRegExprMode::DropTail() {
  const String text = FEdit->EditText();
  // The cut is measured from the end by the tail's length, because the key itself may not have
  // reached the editor yet. Typing 3 into 12ab before the a gives the head 123 and the tail ab; 12
  // is kept, and the key then adds the 3.
  const String kept = text.substr(0, text.size() - std::min(text.size(), FTail.size()));
  FEdit->DataBinding()->SetDisplayValue(Variant(kept));
  FEdit->SetSelStartInternally(Integer(kept.size()));
  FTail.clear();
}

bool TcxMaskEditRegExprMode::CaretAtSelectionEnd() {
  return FEdit->CursorPos() == FEdit->SelStart() + FEdit->SelLength();
}

// Takes the selection out of the split, not out of the editor. Which half holds it depends on the
// end the caret is at, and FBeginCursor remembers that for PutBackSelection.
void TcxMaskEditRegExprMode::CutSelection() {
  const Integer start = FEdit->SelStart();
  const Integer length = FEdit->SelLength();
  // With bc selected in abcd and the caret before b, the head is a and the tail bcd, so bc leaves
  // the tail and d remains. With the caret after c, bc leaves the head abc instead.
  if (start == Integer(FHead.size())) {
    FSelect = FTail.substr(0, size_t(length));
    FTail.erase(0, size_t(length));
    FBeginCursor = true;
  } else if (Integer(FHead.size()) == start + length) {
    FSelect = FHead.substr(size_t(start));
    FHead.erase(size_t(start));
    // The expression had been fed the characters just removed from the head, so it steps back once
    // for each of them.
    for (Integer i = 0; i < length; ++i) FRegExpr->Prev();
    FBeginCursor = false;
  }
}

// Undoes CutSelection after a refused character. A selection taken from the head must also be fed
// to the expression again, or it would stand too early for the next key.
void TcxMaskEditRegExprMode::PutBackSelection() {
  if (FBeginCursor) {
    FTail = FSelect + FTail;
  } else {
    for (Char c : FSelect) {
      Char symbol = c;
      FRegExpr->Next(symbol);
      FHead += c;
    }
  }
  FSelect.clear();
}

// Returns true when the inner edit is still to insert the character, and false when the character
// was refused or has already been put in. In the first case the split already counts it as typed.
bool TcxMaskEditRegExprMode::PressSymbol(Char& ASymbol) {
  SyncWithCaret();
  const bool cut = FEdit->SelLength() > 0;
  if (cut) CutSelection();
  Char symbol = ASymbol;
  if (!FRegExpr->Next(symbol)) {
    // The refused character must not cost the user the selection, so the split gets it back. The
    // editor's text has not been touched yet.
    if (cut) PutBackSelection();
    FSelect.clear();
    BeepOnError();
    return false;
  }
  // The expression may hand back the character in another form, and that form is what the inner
  // edit inserts.
  ASymbol = symbol;
  FHead += symbol;
  bool result = true;
  if (!TailFits()) {
    if (cut) {
      // The tail can be cut off just after the selection is gone and the character is in place, so
      // both are done now through internal messages. Returning false then keeps the key from
      // inserting the character a second time.
      FEdit->SendInternalKeyDown(VK_DELETE);
      FEdit->SendInternalChar(symbol);
      result = false;
    }
    DropTail();
  }
  FSelect.clear();
  return result;
}

// With a selection Backspace removes it; without one it takes the last character of the head. At
// the start of the text the split stays as it is and the key passes on.
bool TcxMaskEditRegExprMode::PressBackSpace() {
  SyncWithCaret();
  if (FEdit->SelLength() > 0) {
    CutSelection();
    FSelect.clear();
    if (!TailFits()) {
      // The selection has to leave the editor before DropTail measures the text. The key has then
      // done its work, so false is returned to swallow it.
      FEdit->SendInternalChar(8);
      DropTail();
      BeepOnError();
      return false;
    }
    return true;
  }
  if (!FHead.empty()) {
    FRegExpr->Prev();
    FHead.pop_back();
    // The key still removes the character before the caret itself. From abc with the caret after
    // b, the head becomes a and the tail c; DropTail leaves ab, and the key then removes the b.
    if (!TailFits()) DropTail();
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  SyncWithCaret();
  if (FEdit->SelLength() > 0) {
    CutSelection();
    FSelect.clear();
    if (!TailFits()) {
      // As in PressBackSpace, the selection is removed right here so that DropTail can cut by the
      // tail's length, and the key is swallowed.
      FEdit->SendInternalKeyDown(VK_DELETE);
      DropTail();
      BeepOnError();
      return false;
    }
    return true;
  }
  if (!FTail.empty()) {
    FTail.erase(0, 1);
    if (!TailFits()) {
      // Everything after the caret goes: the Delete key removes the last of it.
      const String text = FEdit->EditText();
      // One character more than the head is left standing for the key to delete. From abcd with
      // the caret after a, the text becomes ab, and the Delete key then removes the b.
      FEdit->DataBinding()->SetDisplayValue(Variant(text.substr(0, std::min(text.size(), FHead.size() + 1))));
      FEdit->SetSelStartInternally(Integer(FHead.size()));
      FTail.clear();
    }
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressLeft() {
  SyncWithCaret();
  if (FHead.empty()) return true;
  const Integer length = FEdit->SelLength();
  // Left without Shift collapses a selection to its left end. With the caret at the right end, the
  // head gives back the whole selection; with the caret already at the left end, the split is
  // right as it stands.
  if (length > 0 && !FEdit->ShiftOn()) {
    if (CaretAtSelectionEnd()) {
      for (Integer i = 0; i < length && !FHead.empty(); ++i) {
        FRegExpr->Prev();
        FTail.insert(FTail.begin(), FHead.back());
        FHead.pop_back();
      }
    }
    return true;
  }
  // A plain step, or one that changes the selection with Shift held: the caret moves by one
  // character, and the expression takes back what it was fed for it.
  FRegExpr->Prev();
  FTail.insert(FTail.begin(), FHead.back());
  FHead.pop_back();
  return true;
}

// The mirror of PressLeft: a selection collapses to its right end, so the split moves just when
// the caret is at the left one. Characters stepped over are fed to the expression.
bool TcxMaskEditRegExprMode::PressRight() {
  SyncWithCaret();
  if (FTail.empty()) return true;
  const Integer length = FEdit->SelLength();
  auto stepOver = [&] {
    Char symbol = FTail[0];
    FRegExpr->Next(symbol);
    FHead += FTail[0];
    FTail.erase(0, 1);
  };
  if (length > 0 && !FEdit->ShiftOn()) {
    if (!CaretAtSelectionEnd())
      for (Integer i = 0; i < length && !FTail.empty(); ++i) stepOver();
    return true;
  }
  stepOver();
  return true;
}

bool TcxMaskEditRegExprMode::PressHome() {
  SyncWithCaret();
  FTail = FHead + FTail;
  FHead.clear();
  // With an empty head the expression has to stand before its first character.
  FRegExpr->Reset();
  return true;
}

bool TcxMaskEditRegExprMode::PressEnd() {
  if (!FEdit) return true;
  SyncWithCaret();
  for (Char c : FTail) {
    Char symbol = c;
    FRegExpr->Next(symbol);
    FHead += c;
  }
  FTail.clear();
  return true;
}

// ---- the extended regular-expression mode ------------------------------------------------

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditRegExprMode(AEdit, AProperties) {
  // The expression made by the base constructor has no callback yet. It is attached here for the
  // time before the first Compile, which attaches it again to its own new expression.
  PrepareRegExpr(FRegExpr.get());
}

void TcxMaskEditRegExprExMode::PrepareRegExpr(TcxRegExpr* ARegExpr) {
  // FUpdate gathers the characters the mask adds by itself, such as a bracket that must come next.
  // The methods below clear it before a step and read it afterwards to see what that step added.
  ARegExpr->OnSymbolUpdate = [this](Char C) { FUpdate += C; };
}

void TcxMaskEditRegExprExMode::Compile(const String& AMask) {
  FUpdate.clear();
  TcxMaskEditRegExprMode::Compile(AMask);
  // Without a usable inner edit there is nothing to write the forced opening characters to now, so
  // UpdateEditValue is told to put them into the edit value later.
  FNeedUpdateEditValue = !HasUsableEdit();
}

// Divides the text into units, a unit being a typed character with the forced characters after it,
// and returns their boundaries. With a mask that forces ( first and ) after three digits, (123)4
// gives 1, 2, 3, 5, 6. The list has at least one entry, so callers may use front() and back(). The
// expression is left behind the last accepted character.
std::vector<Integer> TcxMaskEditRegExprExMode::Analyse(const String& AText) {
  std::vector<Integer> bounds;
  if (!FRegExpr->IsCompiled()) return {0};
  FRegExpr->SetUpdateOn(false);
  FRegExpr->Reset();
  FUpdate.clear();
  // Reset ran with updates off and FUpdate was cleared, so what arrives at switching them on is
  // exactly the forced beginning of the mask.
  FRegExpr->SetUpdateOn(true);
  FPrefix = FUpdate;
  Integer position = Integer(FUpdate.size());
  // Text that does not begin with the forced characters is read from its first character on.
  if (AText.compare(0, FUpdate.size(), FUpdate) != 0) position = 0;
  bounds.push_back(std::min(position, Integer(AText.size())));
  while (position < Integer(AText.size())) {
    FUpdate.clear();
    Char symbol = AText[size_t(position)];
    // At a refused character the analysis ends. The remaining text belongs to no unit and is lost
    // when the text is rebuilt.
    if (!FRegExpr->Next(symbol)) break;
    // The min is for a text that lacks the forced characters at its end: the boundary must not lie
    // beyond the text.
    position = std::min(Integer(AText.size()), position + 1 + Integer(FUpdate.size()));
    bounds.push_back(position);
  }
  return bounds;
}

// Builds text from a head and the characters typed after it, letting the mask add its forced ones:
// ( with 1, 2, 3 gives (123). It stops at the first character that does not fit. The expression is
// left at the end of the result, which PressSymbol relies on.
String TcxMaskEditRegExprExMode::Rebuild(const String& AHead, const std::vector<Char>& ATyped) {
  const std::vector<Integer> bounds = Analyse(AHead);
  String result = AHead.substr(0, size_t(bounds.back()));
  if (result.size() < FPrefix.size()) result = FPrefix;
  for (Char c : ATyped) {
    FUpdate.clear();
    Char symbol = c;
    if (!FRegExpr->Next(symbol)) break;
    result += symbol;
    result += FUpdate;
  }
  return result;
}

// Collects the first character of each unit starting at or after APosition, leaving out the forced
// ones, since Rebuild adds those anew. For (123)4 and position 3 that is 3 and 4. The last
// boundary is an end, not a start, so the loop stops before it.
std::vector<Char> TcxMaskEditRegExprExMode::TypedFrom(const String& AText, const std::vector<Integer>& ABounds,
                                                      Integer APosition) {
  std::vector<Char> typed;
  for (size_t i = 0; i + 1 < ABounds.size(); ++i)
    if (ABounds[i] >= APosition) typed.push_back(AText[size_t(ABounds[i])]);
  return typed;
}

// The keys of this mode write the text themselves through this method, and their handlers return
// false so that the inner edit does not act on the key too. The caret is set after the text, which
// may move it.
void TcxMaskEditRegExprExMode::Show(const String& AText, Integer ACaret) {
  FEdit->SetInnerEditValue(Variant(AText));
  FEdit->SetSelStartInternally(ACaret);
  FEdit->SetSelLengthInternally(0);
}

void TcxMaskEditRegExprExMode::DeleteRange(Integer AStart, Integer AEnd) {
  const String text = FEdit->EditText();
  std::vector<Integer> bounds = Analyse(text);
  const Integer prefix = bounds.front();
  // A range lying wholly in the forced beginning holds nothing the user could delete.
  if (AEnd <= prefix) {
    BeepOnError();
    return;
  }
  // Whole units go: from the unit holding the start to the end of the one holding the end.
  const Integer from = std::max(prefix, AStart);
  Integer start = prefix, end = AEnd;
  for (Integer b : bounds)
    if (b <= from) start = std::max(b, prefix);
  // Walking backwards leaves the smallest boundary at or after AEnd. Deleting from 3 to 4 in
  // (123)4 takes start 3 and end 5, so the 3 goes with its bracket; (12 and the remaining 4 are
  // rebuilt to (124).
  for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
    if (*it >= AEnd) end = *it;
  String head = text.substr(0, size_t(start));
  const std::vector<Char> typed = TypedFrom(text, bounds, end);
  Show(Rebuild(head, typed), start);
}

// The text of an empty editor: just what the mask forces at its start. The expression is reset on
// the way, which does no harm to the keys, as they analyse the text anew.
String TcxMaskEditRegExprExMode::GetEmptyString() {
  if (!FRegExpr->IsCompiled()) return String();
  FRegExpr->SetUpdateOn(false);
  FRegExpr->Reset();
  FUpdate.clear();
  FRegExpr->SetUpdateOn(true);
  return FUpdate;
}

String TcxMaskEditRegExprExMode::GetFormattedText(const String& AText, bool) {
  if (!FRegExpr->IsCompiled()) return String();
  // With updates off, forced characters contained in the text are fed like typed ones and are not
  // added twice. Switching updates on at the end adds just those due next, so (123 becomes (123).
  FRegExpr->SetUpdateOn(false);
  FRegExpr->Reset();
  String result;
  for (Char c : AText) {
    Char symbol = c;
    if (FRegExpr->Next(symbol)) result += symbol;
  }
  FUpdate.clear();
  FRegExpr->SetUpdateOn(true);
  return result + FUpdate;
}

bool TcxMaskEditRegExprExMode::IsFullValidText(const String& AText) {
  if (!FRegExpr->IsCompiled()) return false;
  // The forced beginning alone means nothing was typed, so it counts as valid like empty text in
  // the base mode.
  if (AText == GetEmptyString()) return true;
  std::unique_ptr<TcxRegExpr> copy = CompileCopy();
  if (!copy) return false;
  for (Char c : AText) {
    Char symbol = c;
    if (!copy->Next(symbol)) return false;
  }
  TcxCustomMaskEditProperties* properties = GetEffectiveProperties();
  return (properties && properties->IgnoreMaskBlank()) || copy->IsFinal();
}

// Acts once after a Compile that found no usable inner edit, then clears the flag so that later
// property changes do not overwrite the edit value with the empty text.
void TcxMaskEditRegExprExMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue) return;
  if (FEdit) FEdit->SetInternalEditValue(Variant(GetEmptyString()));
  FNeedUpdateEditValue = false;
}

// Inserts at the unit boundary at or before the caret and rebuilds what follows. False is returned
// on both paths, because Show has already written the text or the character was refused.
bool TcxMaskEditRegExprExMode::PressSymbol(Char& ASymbol) {
  String text = FEdit->EditText();
  std::vector<Integer> bounds = Analyse(text);
  const Integer prefix = bounds.front();
  Integer caret = FEdit->SelStart();
  Integer end = caret + FEdit->SelLength();
  // Nothing can be typed inside the forced beginning, so a caret standing there is moved behind
  // it.
  caret = std::max(caret, prefix);
  end = std::max(end, caret);
  // The caret sits between units.
  Integer start = prefix;
  for (Integer b : bounds)
    if (b <= caret) start = b;
  const String head = text.substr(0, size_t(start));
  // With a selection, what starts before its end is replaced. Without one, everything from the
  // boundary on is kept for refitting.
  const std::vector<Char> typed = TypedFrom(text, bounds, end > caret ? end : start);
  // Does the character continue the head?
  Rebuild(head, {});
  FUpdate.clear();
  Char symbol = ASymbol;
  if (!FRegExpr->Next(symbol)) {
    BeepOnError();
    return false;
  }
  // Typing 3 behind (12 gives the new head (123), so the caret lands at 5, after the bracket the
  // mask added.
  const String newHead = Rebuild(head, {symbol});
  // What was typed after the caret is kept as far as it still fits behind the
  // new character, not dropped all at once: that would lose the user's text.
  Show(Rebuild(newHead, typed), Integer(newHead.size()));
  return false;
}

bool TcxMaskEditRegExprExMode::PressBackSpace() {
  const Integer start = FEdit->SelStart(), length = FEdit->SelLength();
  if (length > 0) {
    DeleteRange(start, start + length);
    return false;
  }
  const String text = FEdit->EditText();
  std::vector<Integer> bounds = Analyse(text);
  // Looks for the start of the unit before the caret. In (123)4 with the caret at 5 that is 3, so
  // one Backspace removes the 3 together with its bracket, and the 4 moves up to give (124).
  Integer previous = -1;
  for (Integer b : bounds)
    if (b < start) previous = b;
  if (previous < 0 || start <= bounds.front()) {
    BeepOnError();  // the forced prefix stays
    return false;
  }
  DeleteRange(previous, start);
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  const Integer start = FEdit->SelStart(), length = FEdit->SelLength();
  if (length > 0) {
    DeleteRange(start, start + length);
    return false;
  }
  const String text = FEdit->EditText();
  std::vector<Integer> bounds = Analyse(text);
  if (start < bounds.front()) {
    BeepOnError();
    return false;
  }
  // The first boundary behind the caret ends the unit to delete. At the end of the text there is
  // none, and nothing happens.
  for (Integer b : bounds)
    if (b > start) {
      DeleteRange(start, b);
      break;
    }
  return false;
}

// Moves by units and so skips forced characters: in (123)4 the caret goes from 5 to 3. A selection
// or a held Shift is left to the inner edit by returning true.
bool TcxMaskEditRegExprExMode::PressLeft() {
  if (FEdit->SelLength() > 0 || FEdit->ShiftOn()) return true;
  const Integer caret = FEdit->SelStart();
  const std::vector<Integer> bounds = Analyse(FEdit->EditText());
  Integer target = 0;
  for (Integer b : bounds)
    if (b < caret) target = b;
  if (caret <= bounds.front()) target = 0;
  Show(FEdit->EditText(), target);
  return false;
}

bool TcxMaskEditRegExprExMode::PressRight() {
  if (FEdit->SelLength() > 0 || FEdit->ShiftOn()) return true;
  const Integer caret = FEdit->SelStart();
  const String text = FEdit->EditText();
  const std::vector<Integer> bounds = Analyse(text);
  Integer target = Integer(text.size());
  // Walking backwards leaves the nearest boundary behind the caret: from 3 in (123)4 it is 5.
  // Without one the caret goes to the end of the text.
  for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
    if (*it > caret) target = *it;
  Show(text, target);
  return false;
}

// ---- the editor --------------------------------------------------------------------------

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomMaskEditProperties::StaticClass())) {}

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomTextEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeMaskEdit();
}

void TcxCustomMaskEdit::InitializeMaskEdit() {
  // Always the standard kind first; a properties change replaces it when they name another.
  RecreateMode(emkStandard);
  FShiftOn = false;
  // Has to come after RecreateMode, because the empty text is asked of the mode.
  Properties()->SetEmptyMaskText(CalcEmptyMaskText());
}

// The mode holds a pointer to this editor, so it is destroyed first, while the editor is still
// whole.
TcxCustomMaskEdit::~TcxCustomMaskEdit() { FMode.reset(); }

// The new mode has no mask yet; a caller that needs one must call Compile next. For a kind without
// a factory FMode stays empty, which is why its users test it.
void TcxCustomMaskEdit::RecreateMode(TcxEditMaskKind AMaskKind) {
  FMode.reset();
  if (TcxMaskEditCustomModeClass modeClass = ActiveProperties()->GetMaskModeClass(AMaskKind))
    FMode.reset(modeClass(this, nullptr));
}

TcxMaskEdit::TcxMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace, TextClassRefs(TcxMaskEditProperties::StaticClass())) {}

bool TcxCustomMaskEdit::IsMasked() { return FMode && ActiveProperties()->IsMasked(); }

bool TcxCustomMaskEdit::IsStandardMode() { return FMode && FMode->GetMaskKind() == emkStandard; }

String TcxCustomMaskEdit::CalcEmptyMaskText() { return IsMasked() ? FMode->GetEmptyString() : String(); }

void TcxCustomMaskEdit::PassTextToMode(const String& AText) {
  if (IsMasked() && UsesMaskNow()) FMode->SetText(AText);
}

// Sends a key meant for the inner edit alone. While FMyMessage is set, KeyDown, KeyPress and KeyUp
// ignore the key, so it does not run through the mode a second time.
void TcxCustomMaskEdit::SendInternalKeyDown(WORD Key) {
  TValueScope<bool> mine(FMyMessage, true);
  cxEdit::SendKeyDown(this, Key, 0);
}

void TcxCustomMaskEdit::SendInternalChar(Char AChar) {
  TValueScope<bool> mine(FMyMessage, true);
  cxEdit::SendKeyPress(this, AChar);
}

void TcxCustomMaskEdit::SetSelStartInternally(Integer Value) {
  // The flag marks the change as the editor's own. HandleSelectionChange would otherwise report it
  // to the mode as if the user had moved the caret.
  TValueScope<bool> internal(FInternalTextSelection, true);
  SetSelStart(Value);
}

void TcxCustomMaskEdit::SetSelLengthInternally(Integer Value) {
  TValueScope<bool> internal(FInternalTextSelection, true);
  SetSelLength(Value);
}

// Requires a mode, so callers test IsMasked first. A standard mask shows its laid-out form with
// focus or AlwaysShowBlanksAndLiterals, and the updated text otherwise.
String TcxCustomMaskEdit::FormatForDisplay(const String& AText) {
  if (Focused() || !IsStandardMode() || ActiveProperties()->AlwaysShowBlanksAndLiterals())
    return FMode->GetFormattedText(AText, true);
  return FMode->GetUpdatedText(AText, true);
}

String TcxCustomMaskEdit::EditText() {
  IcxCustomInnerEdit* inner = InnerEdit();
  return inner ? VarToStr(inner->GetEditValue()) : Text();
}

void TcxCustomMaskEdit::SetEditText(const String& Value) {
  const String text = IsMasked() ? FormatForDisplay(Value) : Value;
  // The inner edit is written first: its change runs InnerEditChangedHandler, which brings FText
  // up to date for the next line.
  SetInnerEditValue(Variant(text));
  SetInternalEditValue(Variant(IsMasked() ? FText : text));
}

// ---- keys --------------------------------------------------------------------------------

void TcxCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
  if (!FMyMessage) TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(Char& Key) {
  if (!FMyMessage) TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(WORD& Key, TShiftState Shift) {
  if (!FMyMessage) TcxCustomTextEdit::KeyUp(Key, Shift);
}

// Lets the mode act on a key before the inner edit does. A mode answer of false means the key is
// dealt with; Key is then set to 0 and the base handling at the end is skipped.
void TcxCustomMaskEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  if (!IsMasked() || IsEditorKey(Key, Shift)) {
    TcxCustomTextEdit::EditKeyDown(Key, Shift);
    return;
  }
  // A key that may not edit is swallowed, but FireAfterKeyDown still lets the host see it.
  if (!CheckEditingKey(Key)) {
    FireAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key == VK_TAB) {
    TcxCustomTextEdit::EditKeyDown(Key, Shift);
    return;
  }
  // The modes read this through ShiftOn to tell a caret step from one that extends the selection.
  FShiftOn = Shift.Contains(ssShift);
  switch (Key) {
    // A single line has nowhere to go up or down, so the host gets the key instead, unless a popup
    // window is there to use it.
    case VK_UP:
    case VK_DOWN:
      if (!HasPopupWindow()) {
        FireAfterKeyDown(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
      if (Shift.Contains(ssCtrl)) {
        // Ctrl+Left jumps to the start instead of by a word. The inner edit gets a Home key, and
        // the mode moves its split to match.
        SendInternalKeyDown(VK_HOME);
        if (!FMode->PressHome()) Key = 0;
      } else {
        // Read before PressLeft, because the mode may move the caret itself and still return
        // false. Just a caret that was at the start already means leaving the cell.
        const bool atBegin = FMode->IsCursorBegin();
        if (!FMode->PressLeft()) {
          // A host may move on to the previous cell.
          if (atBegin) FireAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    case VK_RIGHT:
      if (Shift.Contains(ssCtrl)) {
        SendInternalKeyDown(VK_END);
        if (!FMode->PressEnd()) Key = 0;
      } else {
        const bool atEnd = FMode->IsCursorEnd();
        if (!FMode->PressRight()) {
          if (atEnd) FireAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    // Plain Delete goes to the mode. Shift+Delete without a selection acts as Backspace, and with
    // a selection it passes on unchanged to become a cut.
    case VK_DELETE: {
      bool goOn = true;
      if (!Shift.Contains(ssShift))
        goOn = FMode->PressDelete();
      else if (SelLength() == 0) {
        // As Backspace, which moves left without extending a selection.
        FShiftOn = false;
        goOn = FMode->PressBackSpace();
      }
      if (!goOn) Key = 0;
      break;
    }
    case VK_HOME:
      if (!FMode->PressHome()) Key = 0;
      break;
    case VK_END:
      if (!FMode->PressEnd()) Key = 0;
      break;
    default: break;
  }
  if (Key != 0) TcxCustomTextEdit::EditKeyDown(Key, Shift);
}

// Characters go to the mode, which may change Key to another form or refuse it, in which case it
// becomes 0. Tab (9) and Escape (27) are dropped, Enter (13) is left untouched, and the codes of
// Ctrl+C, Ctrl+V and Ctrl+X (3, 22, 24) go to the base handling.
void TcxCustomMaskEdit::EditKeyPress(Char& Key) {
  if (!IsMasked()) {
    TcxCustomTextEdit::EditKeyPress(Key);
    return;
  }
  switch (Key) {
    case 9:
    case 27: Key = 0; return;
    case 13: return;
    case 3:
    case 22:
    case 24: TcxCustomTextEdit::EditKeyPress(Key); return;
    default: break;
  }
  FilterKeyPress(Key);
  if (Key == 0) return;
  const bool goOn = Key == 8 ? FMode->PressBackSpace() : FMode->PressSymbol(Key);
  if (!goOn) Key = 0;
}

void TcxCustomMaskEdit::EditKeyUp(WORD& Key, TShiftState Shift) { TcxCustomTextEdit::EditKeyUp(Key, Shift); }

// ---- mouse and focus ---------------------------------------------------------------------

void TcxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && IsMasked()) FMode->LMouseDown();
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomMaskEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (Shift.Contains(ssLeft) && IsMasked()) {
    // Dragging extends the selection as Shift does, so the mode sees Shift as held for the length
    // of this call.
    TValueScope<bool> shift(FShiftOn, true);
    FMode->LMouseDown();
  }
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
}

void TcxCustomMaskEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
}

void TcxCustomMaskEdit::DblClick() {
  if (IsMasked()) FMode->GotoEnd();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::HandleFocusEnter() {
  if (IsMasked() && ActiveProperties()->AutoSelect()) FMode->GotoEnd();
  TcxCustomTextEdit::HandleFocusEnter();
}

void TcxCustomMaskEdit::HandleSelectionChange(TObject* Sender) {
  TcxCustomTextEdit::HandleSelectionChange(Sender);
  if (!FInternalTextSelection && IsMasked()) FMode->LMouseDown();
}

// ---- clipboard ---------------------------------------------------------------------------

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  // The inner edit turns a Delete key into a cut while Shift is held, also
  // the mode's own Delete key: that one only deletes the selection.
  if (FMyMessage) {
    // WM_CLEAR deletes the selection without touching the clipboard, so the mode's internal Delete
    // does not replace its contents.
    inner->CallDefWndProc(WM_CLEAR, 0, 0);
    return;
  }
  // Not focused, no editing check runs on the way: a read-only editor
  // keeps its text, as it does under the keyboard.
  if (Focused() ? !DoEditing() : ActiveProperties()->ReadOnly()) return;
  // Copying comes before PressDelete, which may already remove the selected text. If the mode
  // leaves the removal to the inner edit, a Backspace character does it, since that is not turned
  // into another cut.
  inner->CopyToClipboard();
  if (FMode->PressDelete()) SendInternalChar(8);
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  if (!IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  if (!Focused() && ActiveProperties()->ReadOnly()) return;
  String text;
  if (!qvCtl::ClipboardText(text)) return;
  // The modes need the length to place the caret split behind the pasted text. The scope exit
  // tests FMode again because the mode can be replaced while the text is being set.
  FMode->SetClipboardTextLength(Integer(text.size()));
  auto clear = ScopeExit([&] {
    if (FMode) FMode->SetClipboardTextLength(0);
  });
  FMode->PrePasteFromClipboard();
  // SetSelText runs the before and after steps itself, so during a paste they run nested, once
  // here and once inside it.
  SetSelText(text);
  FMode->AfterPasteFromClipboard();
}

void TcxCustomMaskEdit::SetSelText(const String& Value) {
  if (!IsMasked()) {
    TcxCustomTextEdit::SetSelText(Value);
    return;
  }
  // A paste sets the length for its own after-paste step as well: put it back.
  const Integer savedLength = FMode->ClipboardTextLength();
  FMode->SetClipboardTextLength(Integer(Value.size()));
  auto restore = ScopeExit([&] {
    if (FMode) FMode->SetClipboardTextLength(savedLength);
  });
  FMode->PrePasteFromClipboard();
  TcxCustomTextEdit::SetSelText(Value);
  FMode->AfterPasteFromClipboard();
}

// ---- display text and value --------------------------------------------------------------

void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  // While the component is loading, the text is stored as it comes. Loaded lays it out once the
  // properties are complete.
  if (!IsMasked() || ComponentState().Contains(csLoading)) {
    TcxCustomTextEdit::ApplyDisplayValue(ADisplayValue);
    return;
  }
  TcxCustomTextEdit::ApplyDisplayValue(Variant(FormatForDisplay(VarToStr(ADisplayValue))));
  PassTextToMode(Text());
}

void TcxCustomMaskEdit::ApplyTextAsDisplayValue() { ApplyDisplayValue(Variant(Text())); }

void TcxCustomMaskEdit::InnerEditChangedHandler(TObject* Sender) {
  // FText is set before the base handler passes the change on, so code that reacts to it and reads
  // the current text gets the new value.
  FText = FMode ? FMode->GetUpdatedText(EditText(), true) : EditText();
  TcxCustomTextEdit::InnerEditChangedHandler(Sender);
}

// Decides whether the mask has to strip the display text to get the value. That is so with focus,
// for the regular-expression kinds, and for an unfocused standard mask that shows its literals but
// does not save them. In the remaining case the base takes the text as it is.
void TcxCustomMaskEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool AEditFocused) {
  if (!IsMasked()) {
    TcxCustomTextEdit::PrepareEditValue(ADisplayValue, EditValue, AEditFocused);
    return;
  }
  bool converts = AEditFocused || !IsStandardMode();
  if (!converts && ActiveProperties()->AlwaysShowBlanksAndLiterals()) {
    // The cast holds because converts is false here just when the mode is the standard one.
    auto* mode = static_cast<TcxMaskEditStandardMode*>(FMode.get());
    converts = !mode->Mask()->SaveLiteralCharacters();
  }
  if (converts)
    EditValue = Variant(FMode->GetUpdatedText(VarToStr(ADisplayValue), true));
  else
    TcxCustomTextEdit::PrepareEditValue(ADisplayValue, EditValue, AEditFocused);
}

String TcxCustomMaskEdit::GetCurrentText() { return IsMasked() ? FText : TcxCustomTextEdit::GetCurrentText(); }

bool TcxCustomMaskEdit::TrySetEditingText(const String& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::TrySetEditingText(AText);
  // The first call brings the raw text through the mask, which updates FText. The second stores
  // that result as the value.
  SetInternalEditValue(Variant(AText));
  SetInternalEditValue(Variant(FText));
  return true;
}

void TcxCustomMaskEdit::SynchronizeDisplayValue() {
  TcxCustomTextEdit::SynchronizeDisplayValue();
  if (IsMasked()) PassTextToMode(Text());
}

void TcxCustomMaskEdit::RefreshMaskedText() { PassTextToMode(Text()); }

bool TcxCustomMaskEdit::CanSpellCheckText() {
  // Tests for an empty mask, not a blank one: with a regular-expression kind, a mask of spaces
  // switches the check off as well.
  return ActiveProperties()->EditMask().empty() && TcxCustomTextEdit::CanSpellCheckText();
}

void TcxCustomMaskEdit::HookInnerEditWindowProc() {
  TcxCustomTextEdit::HookInnerEditWindowProc();
  // A masked editor lays its text out anew: no flicker of the raw key.
  TWinControl* inner = InnerControl();
  if (inner && inner->HandleAllocated() && IsMasked()) SendMessageW(inner->Handle(), WM_SETREDRAW, 0, 0);
}

void TcxCustomMaskEdit::UnhookInnerEditWindowProc() {
  TWinControl* inner = InnerControl();
  if (inner && inner->HandleAllocated() && IsMasked()) {
    // Redrawing is switched on before the invalidation, since what changed while it was off has
    // not been painted.
    SendMessageW(inner->Handle(), WM_SETREDRAW, 1, 0);
    ::InvalidateRect(inner->Handle(), nullptr, TRUE);
  }
  TcxCustomTextEdit::UnhookInnerEditWindowProc();
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  if (!IsMasked()) return;
  // Laying out the loaded text is no edit by the user, so the change events stay locked until it
  // is done.
  LockChangeEvents(true, false);
  auto unlock = ScopeExit([&] { LockChangeEvents(false, false); });
  ApplyTextAsDisplayValue();
}

// Brings mode, text and properties back in line after a change. What changed is found by comparing
// the properties with what the mode last took over. The order is kind, mask, case, then the base
// handling, because the later steps need a compiled mode.
void TcxCustomMaskEdit::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  bool kindChanged = false, maskChanged = false, caseChanged = false, echoChanged = false;
  Integer savedSelStart = 0, savedSelLength = 0;
  {
    // The steps below write to the same properties. The lock keeps those writes from starting this
    // handler again.
    properties->LockUpdate(true);
    auto unlock = ScopeExit([&] { properties->LockUpdate(false); });
    const String mask = properties->EditMask();
    const TcxEditMaskKind kind = properties->MaskKind();
    // FModeKind and FModeMask stand in for the comparison when there is no mode to ask.
    const TcxEditMaskKind modeKind = FMode ? FMode->GetMaskKind() : FModeKind;
    const String modeMask = FMode ? FMode->EditMask() : FModeMask;
    maskChanged = modeMask != mask || properties->FormatChanging();
    kindChanged = modeKind != kind;
    caseChanged = properties->CharCase() != (FMode ? FMode->CharCase() : ecNormal);
    bool maskCleared = false;
    if (kindChanged) {
      // The two languages differ: a mask of one is meaningless in the other.
      if ((modeKind == emkStandard) != (kind == emkStandard)) {
        // The mask has already been read into the local variable, so it can come back below. If
        // just the kind went from standard to regular expression, the mask stays cleared. If a new
        // mask came with the kind, maskChanged is true and it is stored again after compiling.
        properties->StoreEditMask(String());
        maskCleared = true;
      }
      RecreateMode(kind);
      FModeKind = kind;
      if (FMode) {
        FMode->Compile(properties->EditMask());
        if (!TcxCustomMaskEditProperties::IsBlankMask(properties->EditMask())) FMode->SynchronizeEditValue();
      }
      // Depends on the new mode and its mask, so it follows both. The mask branch below works it
      // out once more for the same reason.
      properties->SetEmptyMaskText(CalcEmptyMaskText());
    }
    if (maskChanged) {
      properties->SetMaxLength(0);
      if (FMode) FMode->Compile(mask);
      FModeMask = mask;
      if (maskCleared) properties->StoreEditMask(mask);
      if (FMode) {
        if (!TcxCustomMaskEditProperties::IsBlankMask(mask))
          FMode->SynchronizeEditValue();
        else if (IsStandardMode() && HandleAllocated() && SelLength() == 1)
          SetSelLengthInternally(0);
      }
      properties->SetEmptyMaskText(CalcEmptyMaskText());
    }
    if (caseChanged && FMode) {
      // On the way back to normal case the inner edit has to stop converting before the text is
      // laid out again from the value.
      if (properties->CharCase() == ecNormal) {
        if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetCharCase(ecNormal);
        FMode->SynchronizeEditValue();
      }
      // The mode keeps the case for the comparison at the next change.
      FMode->SetCharCase(properties->CharCase());
    }
    echoChanged = FMode && properties->EchoMode() != FMode->EchoMode();
    if (echoChanged && HandleAllocated()) {
      // The selection is noted before the base handling, which may disturb it when the echo mode
      // changes, and is put back after it.
      savedSelStart = SelStart();
      savedSelLength = SelLength();
    }
    if ((LacksInnerEdit() || !VarIsNull(EditValue())) && IsMasked()) FMode->UpdateEditValue();
  }
  // Applied after a possible change of mode, so that it reaches the expression in use. The cast
  // fails for a standard mask, which has none.
  if (auto* regExprMode = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get())) regExprMode->SetRegExprCaseInsensitive();
  TcxCustomTextEdit::HandlePropertiesChanged(Sender);
  if (echoChanged) {
    if (HandleAllocated()) SetSelection(savedSelStart, savedSelLength);
    FMode->SetEchoMode(properties->EchoMode());
  }
  // The same shown text can mean another value under a new mask or case, and no change event need
  // arrive from the inner edit, so FText is worked out again here.
  if ((kindChanged || maskChanged || caseChanged) && FMode) FText = FMode->GetUpdatedText(EditText(), true);
}

// ---- the filter editor -------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterMaskEditHelper::Class() {
  static const TcxFilterMaskEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterMaskEditHelper::GetFilterEditClass() const {
  return {TcxMaskEdit::StaticClass(), &TcxMaskEdit::New};
}

// The two pattern operators are offered just for string values without a mask. Properties of
// another class, or none, count as unmasked.
TcxFilterControlOperators TcxFilterMaskEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                                               TcxValueTypeClass AValueTypeClass,
                                                                               bool AExtendedSet) const {
  TcxFilterControlOperators result = ComparisonFilterOperators(AExtendedSet);
  auto* properties = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  const bool masked = properties && properties->IsMasked();
  if (!masked && AValueTypeClass && AValueTypeClass->IsString())
    result += TcxFilterControlOperators{fcoLike, fcoNotLike};
  return result;
}

void TcxFilterMaskEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  TcxFilterTextEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  if (!properties) return;
  // A filter value is typed whole: the forced characters come by themselves.
  if (properties->MaskKind() == emkRegExpr) properties->SetMaskKind(emkRegExprEx);
  // Runs after the base initialization, so the value set here stands: selection on entry is off
  // for a masked value and on for a plain one.
  properties->SetAutoSelect(!properties->IsMasked());
}

// ---- the unit ----------------------------------------------------------------------------

namespace cxMaskEdit {

namespace {

void RegisterMaskEdit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxMaskEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryMaskItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxMaskEditProperties::StaticClass(),
                                                             TcxFilterMaskEditHelper::Class());
  RegisterClass(TcxMaskEdit::StaticClass());
}

// Takes back the registrations made by RegisterMaskEdit. An entry added there needs its
// counterpart here.
void UnregisterMaskEdit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxMaskEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxMaskEditProperties::StaticClass(),
                                                               TcxFilterMaskEditHelper::Class());
  UnRegisterClass(TcxMaskEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The text editor is the base of these classes, so its unit is registered first.
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxMaskEdit", &RegisterMaskEdit, &UnregisterMaskEdit);
}

}  // namespace cxMaskEdit
