// The calc edit: a popup edit whose popup is the calculator and whose text
// is the calculator's display.

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "ui/controls/cxCalc.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/skins/zqThemeManager.h"
#include "ui/editors/cxEditPublished.h"

namespace cxCalcEditUnit {

// Each of these predicates receives a bare TObject* and casts it without a check, so it may only
// be named in the property table of the class it casts to.
bool CalcValuesDisplayFormatStored(TObject* o) {
  return static_cast<TcxCalcEditPropertiesValues*>(o)->IsDisplayFormatStored();
}
bool CalcValuesEditFormatStored(TObject* o) {
  return static_cast<TcxCalcEditPropertiesValues*>(o)->IsEditFormatStored();
}
// The properties' own Precision carries the flag.
bool CalcValuesNever(TObject*) { return false; }
bool CalcDisplayFormatStored(TObject* o) { return static_cast<TcxCalcEditProperties*>(o)->IsDisplayFormatStored(); }
bool CalcPrecisionStored(TObject* o) { return static_cast<TcxCalcEditProperties*>(o)->IsPrecisionStored(); }

// The Precision flag need not be written because TcxCustomCalcEditProperties::SetPrecision raises
// it whenever a precision is assigned.
constexpr TPropInfo CalcEditPropertiesValuesProps[] = {
    QV_PROP_BOOL(TcxCalcEditPropertiesValues, DisplayFormat, false).WithStored(&CalcValuesDisplayFormatStored),
    QV_PROP_BOOL(TcxCalcEditPropertiesValues, EditFormat, false).WithStored(&CalcValuesEditFormatStored),
    QV_PROP_BOOL(TcxCalcEditPropertiesValues, MaxLength, false).WithStored(&CalcValuesNever),
    QV_PROP_BOOL(TcxCalcEditPropertiesValues, Precision, false).WithStored(&CalcValuesNever),
};

// Precision has no default value to compare with: whether it is stored depends on the assigned
// flag alone. An explicitly assigned 15 is therefore kept, although it equals the fallback.
constexpr TPropInfo CalcEditPropertiesProps[] = {
    QV_PROP_CLASS(TcxCalcEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxCalcEditProperties, AssignedValues, TcxCalcEditPropertiesValues),
    QV_PROP_BOOL(TcxCalcEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxCalcEditProperties, BeepOnError, true),
    QV_PROP_CLASS(TcxCalcEditProperties, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),
    QV_PROP_INT(TcxCalcEditProperties, ClearKey, 0),
    QV_PROP_STR(TcxCalcEditProperties, DisplayFormat).WithStored(&CalcDisplayFormatStored),
    QV_PROP_ENUM(TcxCalcEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxCalcEditProperties, ImeName),
    QV_PROP_BOOL(TcxCalcEditProperties, ImmediateDropDownWhenActivated, false),
    QV_PROP_BOOL(TcxCalcEditProperties, ImmediateDropDownWhenKeyPressed, false),
    QV_PROP_BOOL(TcxCalcEditProperties, ImmediatePost, false),
    QV_PROP_INT(TcxCalcEditProperties, Precision, 15).NoDefault().WithStored(&CalcPrecisionStored),
    QV_PROP_BOOL(TcxCalcEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxCalcEditProperties, QuickClose, false),
    QV_PROP_BOOL(TcxCalcEditProperties, ScientificFormat, false),
    QV_PROP_BOOL(TcxCalcEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxCalcEditProperties, UseThousandSeparator, false),
    QV_PROP_BOOL(TcxCalcEditProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxCalcEditProperties, OnChange),
    QV_PROP_EVENT(TcxCalcEditProperties, OnCloseUp),
    QV_PROP_EVENT(TcxCalcEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxCalcEditProperties, OnInitPopup),
    QV_PROP_EVENT(TcxCalcEditProperties, OnPopup),
    QV_PROP_EVENT(TcxCalcEditProperties, OnValidate),
};

const TPropInfo CalcEditProps[] = {
    QV_PROP_CLASS_RO(TcxCalcEdit, Properties, TcxCalcEditProperties),
    QV_EDIT_TEXT_PROPS(TcxCalcEdit),
    QV_EDIT_CONTROL_PROPS(TcxCalcEdit),
};

}  // namespace cxCalcEditUnit

using namespace cxCalcEditUnit;

QV_CLASS_IMPL(TcxPopupCalculator, TcxCustomCalculator)
QV_CLASS_IMPL_PUBLISHED(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues, CalcEditPropertiesValuesProps)
QV_CLASS_IMPL(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxCalcEditProperties, TcxCustomCalcEditProperties, CalcEditPropertiesProps)
QV_CLASS_IMPL(TcxCustomCalcEdit, TcxCustomPopupEdit)
QV_CLASS_IMPL_PUBLISHED(TcxCalcEdit, TcxCustomCalcEdit, CalcEditProps)
QV_CLASS_IMPL(TcxFilterCalcEditHelper, TcxFilterDropDownEditHelper)

// ---- the popup calculator ----

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { IsPopupControl = true; }

// FEdit is null until SetEdit is called and again once the editor is being destroyed; the display
// then reads as empty.
void TcxPopupCalculator::GetDisplayText(String& AText) { AText = FEdit ? FEdit->Text() : String(); }

// The calculator's output path. The text goes into the inner text box, not straight into the edit
// value; ConvertDisplayTextToValue turns it into a number. That is why the text can hold "Error"
// for a while, which CloseUp and HandlePopupClosed replace by 0.
void TcxPopupCalculator::SetDisplayText(const String& AText) {
  if (!FEdit || !FEdit->DoEditingQuery()) return;
  FEdit->InnerEdit()->SetEditValue(Variant(AText));
  // Marks the editor as changed by the user. A cancelled popup takes this back in CloseUp, from
  // the flag saved in DoPopup.
  FEdit->SetModifiedAfterEnter(true);
}

// Both halves of a lock and unlock pair must meet the same FEdit. If the editor is exchanged or
// cleared in between, its change events stay locked.
void TcxPopupCalculator::LockChanges(bool ALock, bool AInvokeChanged) {
  if (FEdit) FEdit->LockChangeEvents(ALock, AInvokeChanged);
}

// The editor decides the look in a fixed order: the skin of its own style, then the painter of its
// popup controls' look and feel, then the painter of the base calculator, which also serves a
// calculator without an editor.
TcxCustomLookAndFeelPainter* TcxPopupCalculator::GetPainter() {
  if (!FEdit) return TcxCustomCalculator::GetPainter();
  if (TcxCustomLookAndFeelPainter* skin = FEdit->Style()->LookAndFeel()->SkinPainter()) return skin;
  TcxLookAndFeel* lookAndFeel = FEdit->PopupControlsLookAndFeel();
  TcxCustomLookAndFeelPainter* painter = lookAndFeel ? lookAndFeel->Painter() : nullptr;
  if (!painter) return TcxCustomCalculator::GetPainter();
  // The Office 2003 painter has no buttons of its own: the buttons look as
  // the library's stand-alone buttons do then.
  if (painter->LookAndFeelStyle() == lfsOffice11 && !lookAndFeel->SkinPainter()) {
    // Themed buttons available gives lfsNative, otherwise lfsStandard. When the manager has no
    // painter for that style, the Office painter found above stays in use.
    const TcxLookAndFeelStyle style = zqThemeManager::IsThemedObjectTypeAvailable(totButton) ? lfsNative : lfsStandard;
    if (TcxCustomLookAndFeelPainter* p = cxLookAndFeelPainters::PaintersManager()->GetPainter(style)) painter = p;
  }
  return painter;
}

// The base class sees the key first and gets it by reference, so the switch works on what it
// leaves: a key it sets to 0 matches no case here. The closing keys differ only in the reason they
// pass on, and CloseUp restores the old text for crCancel alone.
void TcxPopupCalculator::KeyDown(WORD& Key, TShiftState Shift) {
  TcxCustomCalculator::KeyDown(Key, Shift);
  switch (Key) {
    case VK_TAB:
      // The editor moves the focus on as it would from its text box.
      if (FEdit) FEdit->EditKeyDown(Key, Shift);
      break;
    case VK_RETURN: HidePopup(this, crEnter); break;
    case VK_ESCAPE: HidePopup(this, crCancel); break;
    // Alt+F4 is the system's command to close a window, so only F4 without Alt closes the popup.
    case VK_F4:
      if (!Shift.Contains(ssAlt)) HidePopup(this, crClose);
      break;
    // The shift state is compared as a whole: Alt+Down closes the popup, while Ctrl+Alt+Down or a
    // plain Down does not.
    case VK_UP:
    case VK_DOWN:
      if (Shift == TShiftState{ssAlt}) HidePopup(this, crClose);
      break;
    case VK_INSERT:
      if (Shift == TShiftState{ssShift}) PasteFromClipboard();
      if (Shift == TShiftState{ssCtrl}) CopyToClipboard();
      break;
    default: break;
  }
}

// The base class handles the key before the popup closes, so whatever it writes into the text is
// already there when CloseUp takes the text over with crEnter.
void TcxPopupCalculator::KeyPress(Char& Key) {
  TcxCustomCalculator::KeyPress(Key);
  if (Key == u'=' && FEdit && FEdit->ActiveProperties()->QuickClose()) HidePopup(this, crEnter);
}

// ---- properties ----

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // The calculator has one size: a larger drop-down would only show an empty margin.
  SetPopupSizeable(false);
  // The published table names false as the default of this property too. The two must agree, or a
  // stored form would leave out a value that differs from the one set here.
  SetImmediateDropDownWhenKeyPressed(false);
}

TcxEditClassRef TcxCustomCalcEditProperties::GetContainerClass() {
  return {TcxCalcEdit::StaticClass(), &TcxCalcEdit::New};
}

// A source of another class only has the base properties copied. Otherwise all copying runs inside
// one update, which the scope guard ends even when a setter throws.
void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (!src) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomPopupEditProperties::Assign(Source);
  FBeepOnError = src->FBeepOnError;
  // The flag is cleared first for two reasons. If the source has no assigned precision, this
  // object must fall back to the data's precision as well; and SetPrecision would return early if
  // the flag were still set with an equal number.
  AssignedValues()->SetPrecision(false);
  if (src->AssignedValues()->Precision()) SetPrecision(src->FPrecision);
  FQuickClose = src->FQuickClose;
  SetScientificFormat(src->FScientificFormat);
  SetUseThousandSeparator(src->FUseThousandSeparator);
}

// Only the result is limited, not the stored number: an assigned 20 stays 20 in FPrecision but is
// returned as 15. A data precision of 4 gives 4, and without a provider the answer is 15. A 0
// passes through, and FormatValue reads it as 15.
Integer TcxCustomCalcEditProperties::Precision() {
  Integer value = 15;
  if (AssignedValues()->Precision())
    value = FPrecision;
  else if (IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider())
    value = provider->DefaultPrecision();
  return std::min<Integer>(value, 15);
}

void TcxCustomCalcEditProperties::SetPrecision(Integer Value) {
  // An equal number is still a change while the flag is clear: assigning 15 to untouched
  // properties fixes the precision at 15, whatever the data would supply.
  if (AssignedValues()->Precision() && FPrecision == Value) return;
  FPrecision = Value;
  // The flag is raised under a lock so that the assignment is announced once, by the Changed call
  // after it, when number and flag agree.
  LockUpdate(true);
  AssignedValues()->SetPrecision(true);
  LockUpdate(false);
  Changed();
}

// Chooses between formatting the value here and taking the data's ready text. The text is used
// only without focus, when no display format is assigned here and the provider has one of its own.
// An assigned format wins because PrepareDisplayValue applies it to the value.
TcxDataEditValueSource TcxCustomCalcEditProperties::GetEditValueSource(bool AEditFocused) {
  if (AEditFocused || AssignedValues()->DisplayFormat()) return evsValue;
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  return provider && provider->IsDisplayFormatDefined(true) ? evsText : evsValue;
}

// A source of another class leaves the precision flag as it is; the base class decides about the
// rest.
void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCalcEditPropertiesValues*>(Source);
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::Assign(Source);
  if (source) SetPrecision(source->Precision());
}

// Only the flag is cleared. The number remains in the properties' FPrecision, but Precision()
// ignores it until SetPrecision raises the flag again.
void TcxCalcEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::RestoreDefaults();
  SetPrecision(false);
}

void TcxCustomCalcEditProperties::SetScientificFormat(bool Value) {
  if (FScientificFormat == Value) return;
  FScientificFormat = Value;
  Changed();
}

// This has no visible effect while the scientific format is on: UsesThousandSeparator then answers
// false and FormatValue inserts no separators.
void TcxCustomCalcEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

String TcxCustomCalcEditProperties::FormatValue(long double AValue) {
  const Integer precision = Precision() == 0 ? 15 : Precision();
  if (!FScientificFormat) {
    String text = cxCalc::FormatGeneral(AValue, precision);
    if (FUseThousandSeparator) cxTextEdit::InsertThousandSeparators(text);
    return text;
  }
  // One digit, the separator, the other digits, "E", the signed exponent;
  // trailing zeros of the mantissa go.
  char buffer[64];
  // The precision counts significant digits and one stands before the point, hence precision - 1.
  // With precision 15, 1234.5 is printed as "1.23450000000000E+03" and ends as "1.2345E+3". At
  // most 15 digits and a four-digit exponent fit the buffer easily.
  std::snprintf(buffer, sizeof(buffer), "%.*LE", precision - 1, AValue);
  std::string s = buffer;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
  // Zeros may only be stripped after a decimal point. With precision 1 there is none, and a
  // mantissa of "0" would be stripped to nothing, leaving back() to read an empty string.
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    // A whole mantissa such as "3.00" has become "3." by now, so the bare point goes too.
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  const char sign = exponent[0] == '-' ? '-' : '+';
  // Drops the sign and the leading zeros: "-05" becomes "5" and "+10" becomes "10". An exponent of
  // nothing but zeros finds no digit and is written as "0", so 1.5 gives "1.5E+0".
  size_t first = exponent.find_first_not_of("+-0");
  const std::string digits = first == std::string::npos ? "0" : exponent.substr(first);
  String result = UTF8ToString(mantissa + "E" + sign + digits);
  for (Char& c : result)
    if (c == u'.') c = FormatSettings().DecimalSeparator;
  return result;
}

// Empty values and text that is no number both show as an empty display, not as 0.
void TcxCustomCalcEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || VarToStr(AEditValue).empty()) {
    DisplayValue = Variant(String());
    return;
  }
  long double value = 0;
  if (!cxCalc::TextToExtended(VarToStr(AEditValue), value)) {
    DisplayValue = Variant(String());
    return;
  }
  const String format = DisplayFormat();
  // The display format applies only without focus; while editing, the user sees the plain number
  // from FormatValue, which the input checks can read back.
  if (!AEditFocused && !format.empty()) {
    DisplayValue = Variant(FormatFloat(format, double(value)));
    return;
  }
  DisplayValue = Variant(FormatValue(value));
}

// Null, unassigned and empty values count as valid, since the editor may be left blank. EditValue
// is only read, although it is passed by reference.
bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& EditValue, bool) {
  if (VarIsNull(EditValue) || VarIsEmpty(EditValue)) return true;
  const String text = VarToStr(EditValue);
  long double value = 0;
  return text.empty() || cxCalc::TextToExtended(text, value);
}

// ---- the editor ----

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCalcEdit(AOwner, AIsInplace, DropDownClassRefs(TcxCustomCalcEditProperties::StaticClass())) {}

// The public constructors of both editor classes end here, so the calculator is created exactly
// once, with the properties class chosen by the descendant.
TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AClassRefs) {
  InitializeCalcEdit();
}

void TcxCustomCalcEdit::InitializeCalcEdit() {
  // The editor owns the calculator as a component and so never deletes it itself.
  FCalculator = new TcxPopupCalculator(this);
  FCalculator->SetEdit(this);
  // The font comes from the editor in SetupPopupWindow, so the calculator must not choose a size
  // of its own.
  FCalculator->SetAutoFontSize(false);
  FCalculator->SetVisible(false);
  // Every request of the calculator to close its popup arrives here and takes the same way as the
  // editor's own closing.
  FCalculator->OnHidePopup =
      TcxEditClosePopupEvent([this](TcxControl*, TcxEditCloseUpReason AReason) { CloseUp(AReason); });
  Properties()->SetPopupControl(FCalculator);
  SetInternalEditValue(Variant(0.0));
}

// The calculator outlives this destructor body, because its owner frees it later. Cutting the link
// makes its overrides fall back to the base class or do nothing, where they would otherwise reach
// into a half-destroyed editor.
TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  if (FCalculator) FCalculator->SetEdit(nullptr);
}

// The active properties need not be the object that InitializeCalcEdit gave the calculator to, so
// it is handed over again each time a popup is prepared.
void TcxCustomCalcEdit::InitializePopup() {
  TcxCustomPopupEdit::InitializePopup();
  ActiveProperties()->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // The calculator works inside the program's own message loop.
  PopupWindow()->SetModalMode(false);
}

void TcxCustomCalcEdit::SetupPopupWindow() {
  // The buttons follow the editor's font: twice its height; the popup then takes their size.
  FCalculator->Font()->Assign(Style()->GetVisibleFont());
  // With the parent's font in force, the font just assigned would be lost.
  FCalculator->SetParentFont(false);
  // The size must be final before the base class sets up the window around the calculator.
  FCalculator->UpdateSize();
  TcxCustomPopupEdit::SetupPopupWindow();
}

void TcxCustomCalcEdit::DoPopup() {
  TcxCustomPopupEdit::DoPopup();
  // This snapshot is what CloseUp puts back on crCancel. It is taken after the base call, so
  // anything that call does to the text belongs to the state before the calculation.
  FTextBeforePopup = Text();
  FModifiedBeforePopup = ModifiedAfterEnter();
  FCalculator->Init();
}

bool TcxCustomCalcEdit::CanOpenPopup() {
  return !ActiveProperties()->ReadOnly() && DataBinding()->GetIsDataAvailable();
}

void TcxCustomCalcEdit::CloseUp(TcxEditCloseUpReason AReason) {
  // Escape has cleared the calculator into the text: the closing that
  // follows, and any post with it, must see the value from before.
  if (AReason == crCancel && HasPopupWindow()) {
    // Example: the text was "12", the calculator made it "7", and Escape brings "12" back. The
    // popup window is required because otherwise the saved text would be empty or left from an
    // earlier popup. The lock covers text and flag together, and the guard releases it before the
    // base class closes.
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    if (Text() != FTextBeforePopup) InnerEdit()->SetEditValue(Variant(FTextBeforePopup));
    // This comes after the text is written, so that the write cannot leave the editor marked as
    // modified.
    SetModifiedAfterEnter(FModifiedBeforePopup);
  }
  // Must precede the base call, so that the closing works with 0 and not with a text that is no
  // number.
  if (Text() == u"Error") SetInternalEditValue(Variant(0.0));
  TcxCustomPopupEdit::CloseUp(AReason);
}

void TcxCustomCalcEdit::HandlePopupClosed(TObject* Sender) {
  // However the popup closed, an error left in the text is no number.
  if (Text() == u"Error") SetInternalEditValue(Variant(0.0));
  if (ActiveProperties()->AutoSelect()) {
    SelectAll();
  } else {
    // Without AutoSelect the caret goes behind the last character, so typing continues the number.
    SetSelStart(Integer(Text().size()));
    SetSelLength(0);
  }
  TcxCustomPopupEdit::HandlePopupClosed(Sender);
}

// Null, empty and unreadable values all give 0, so a caller that must tell a blank editor from a
// zero has to look at EditValue.
double TcxCustomCalcEdit::Value() {
  const Variant& v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v) || VarToStr(v).empty()) return 0;
  long double value = 0;
  return cxCalc::TextToExtended(VarToStr(v), value) ? double(value) : 0;
}

// The way back from text to value. Text that is empty or no number gives Null, not 0. The number
// is read as a long double and then tested as a double: where long double has the wider range,
// 1E400 can be read but would become infinity, so it gives Null too.
void TcxCustomCalcEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, bool) {
  String text = Trim(VarToStr(ADisplayValue));
  if (ActiveProperties()->UseThousandSeparator() && !ActiveProperties()->ScientificFormat())
    cxTextEdit::RemoveThousandSeparators(text);
  long double value = 0;
  // Beyond a double's range there is no value to hold.
  if (text.empty() || !cxCalc::TextToExtended(text, value) || !std::isfinite(static_cast<double>(value)))
    EditValue = Variant::Null();
  else
    EditValue = Variant(double(value));
}

Variant TcxCustomCalcEdit::ConvertDisplayTextToValue() {
  Variant value;
  PrepareEditValue(Variant(Text()), value, true);
  return value;
}

void TcxCustomCalcEdit::EditKeyPress(Char& Key) {
  // Both keys stand for the local decimal separator, so the point of a numeric keypad works where
  // the separator is a comma. It also means that a thousand separator of either kind cannot be
  // typed.
  if (Key == u'.' || Key == u',') Key = FormatSettings().DecimalSeparator;
  // Control characters such as Backspace are not printable and go to the base class unchecked. A
  // refused character is set to 0 so that it goes no further.
  if (cxControls::IsPrintableChar(Key) && !IsValidInputChar(Key)) {
    Key = 0;
    if (ActiveProperties()->BeepOnError()) MessageBeep(0);
    return;
  }
  TcxCustomPopupEdit::EditKeyPress(Key);
}

// Tests the text as it would be after the key, with the character replacing the selection, and not
// the character alone. A second decimal separator is thus judged in its place in the whole number.
bool TcxCustomCalcEdit::IsValidInputChar(Char AChar) {
  const Char decimal = FormatSettings().DecimalSeparator;
  const bool number = (AChar >= u'0' && AChar <= u'9') || AChar == u'+' || AChar == u'-' || AChar == decimal ||
                      AChar == u'e' || AChar == u'E';
  if (!number) return false;
  String text = Text();
  // The selection is limited to the text, since replace throws when the start lies beyond the end.
  const Integer start = std::clamp<Integer>(SelStart(), 0, Integer(text.size()));
  const Integer length = std::clamp<Integer>(SelLength(), 0, Integer(text.size()) - start);
  text.replace(size_t(start), size_t(length), 1, AChar);
  // A lone minus is no number yet, but it must pass or a negative number could not be typed from
  // the front.
  if (text == u"-") return true;
  long double value = 0;
  // The range is checked with each character: after "1E30" a further 9 would make 1E309, above the
  // largest double of about 1.8E308, and is refused.
  return cxCalc::TextToExtended(text, value) && cxCalc::FitsDouble(value);
}

// The popup calculator's KeyDown calls this for Tab, so it must stay public.
void TcxCustomCalcEdit::EditKeyDown(WORD& Key, TShiftState Shift) { TcxCustomPopupEdit::EditKeyDown(Key, Shift); }

void TcxCustomCalcEdit::PasteFromClipboard() {
  // The editor's value is a double: a number beyond its range is refused
  // as it is when typed, or the editor would hold an infinity.
  long double value = 0;
  // Only a readable number out of range stops here. Clipboard text that is no number still goes on
  // to the calculator, which deals with it.
  if (cxCalc::ClipboardNumber(value) && !cxCalc::FitsDouble(value)) {
    if (ActiveProperties()->BeepOnError()) MessageBeep(0);
    return;
  }
  if (DoEditing() && FCalculator) FCalculator->PasteFromClipboard();
}

void TcxCustomCalcEdit::DoEnter() {
  SynchronizeDisplayValue();
  TcxCustomPopupEdit::DoEnter();
}

// PrepareDisplayValue treats a focused editor differently, so the display is rebuilt once the
// focus has gone. An editor under destruction skips this.
void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  if (!ComponentState().Contains(csDestroying)) DataBinding()->UpdateDisplayValue();
}

void TcxCustomCalcEdit::RefreshDisplayValue() { DataBinding()->UpdateDisplayValue(); }

void TcxCustomCalcEdit::HandlePropertiesChanged(TObject* Sender) {
  // A format change refreshes the display by itself.
  if (ActiveProperties()->FormatChanging()) return;
  TcxCustomPopupEdit::HandlePropertiesChanged(Sender);
  // FCalculator is null until InitializeCalcEdit has created it, and property changes can arrive
  // earlier.
  if (!FCalculator) return;
  FCalculator->SetBeepOnError(ActiveProperties()->BeepOnError());
  FCalculator->SetPrecision(ActiveProperties()->Precision());
  // Setting the popup control changes the very properties this handler reacts to; the lock keeps
  // that from calling it again.
  ActiveProperties()->LockUpdate(true);
  ActiveProperties()->SetPopupControl(FCalculator);
  ActiveProperties()->LockUpdate(false);
}

TcxCalcEdit::TcxCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCalcEdit(AOwner, AIsInplace, DropDownClassRefs(TcxCalcEditProperties::StaticClass())) {}

// One stateless instance serves every caller. StopCalcUnit must unregister the same pointer that
// StartCalcUnit registered, so this may not return a new object each time.
TcxCustomFilterEditHelperClass TcxFilterCalcEditHelper::Class() {
  static const TcxFilterCalcEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterCalcEditHelper::GetFilterEditClass() const {
  return {TcxCalcEdit::StaticClass(), &TcxCalcEdit::New};
}

TcxFilterControlOperators TcxFilterCalcEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               TcxValueTypeClass,
                                                                               bool AExtendedSet) const {
  return ComparisonFilterOperators(AExtendedSet);
}

void TcxFilterCalcEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  TcxFilterDropDownEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  // Set after the base class has filled in the properties, so nothing it copies can turn it off
  // again. In a filter, "=" then accepts the result and closes the popup, whatever the column's
  // own editor does.
  if (auto* calc = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties)) calc->SetQuickClose(true);
}

namespace cxCalc {

namespace {

// Whatever is registered here needs its counterpart in StopCalcUnit, with the same class and
// helper.
void StartCalcUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxCalcEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryCalcItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxCalcEditProperties::StaticClass(),
                                                             TcxFilterCalcEditHelper::Class());
  RegisterClass(TcxCalcEdit::StaticClass());
}

void StopCalcUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxCalcEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxCalcEditProperties::StaticClass(),
                                                               TcxFilterCalcEditHelper::Class());
  UnRegisterClass(TcxCalcEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The drop-down unit goes first because the calc edit's classes derive from its classes.
  cxDropDownEdit::RegisterUnit();
  ::RegisterUnit(u"cxCalc", &StartCalcUnit, &StopCalcUnit);
}

}  // namespace cxCalc
