/*
 * Drives a currency editor on a live form, and bare properties objects beside it, to pin down how
 * amounts are shown, typed, parsed, bounded and stored. The expected texts depend on process-wide
 * state: the C library locale, the FormatSettings read from it, and the formats the controller
 * builds from those. The three must be refreshed in that order, which is why the fixture does so
 * before a test and UseLocale does so within one. Teardown puts the locale and settings back, so
 * tests may overwrite them freely.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/ScopeGuard.h"
#include "core/Classes.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxCurrencyEdit.h"
#include "ui/editors/cxEditConsts.h"

namespace {

class cxCurrencyEditTest : public EditorFormFixture {
 protected:
  void SetUp() override {
    // The pointer setlocale returns may be overwritten by the next setlocale call, so the name is
    // copied into a std::string before the locale changes.
    SavedLocale = setlocale(LC_ALL, nullptr);
    SavedSettings = FormatSettings();
    // Skipping returns from SetUp before the form is started, yet gtest still runs TearDown.
    if (!setlocale(LC_ALL, "en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    ReadFormatSettings();
    StartForm(&cxCurrencyEdit::RegisterUnit, 200);
    cxFormats::GetFormatController()->GetFormats();
  }
  void TearDown() override {
    // Form is null when SetUp skipped, and then there is no form to take down.
    if (Form) EditorFormFixture::TearDown();
    setlocale(LC_ALL, SavedLocale.c_str());
    ReadFormatSettings();
    // Comes last because ReadFormatSettings has just refilled the settings from the locale; the
    // saved copy also brings back values that were set by hand before the test.
    FormatSettings() = SavedSettings;
  }
  // Switches the process locale and lets the format controller read it again.
  bool UseLocale(const char* AName) {
    // On failure setlocale leaves the current locale in force, so the settings and formats still
    // match it when false is returned.
    if (!setlocale(LC_ALL, AName)) return false;
    ReadFormatSettings();
    cxFormats::GetFormatController()->GetFormats();
    return true;
  }
  TcxCurrencyEdit* NewCurrency() {
    auto* edit = new TcxCurrencyEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 140, 21);
    Application->ProcessMessages();
    return edit;
  }
  // The inner text control takes the focus, not the editor around it. The message pump lets the
  // editor switch to its editing text before the test goes on.
  void Focus(TcxCustomTextEdit* AEdit) {
    AEdit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
  }
  // Reads what the inner control displays, which differs from the value: -2 shows as "-$2.00"
  // unfocused and "-2" focused.
  static String Text(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl()->Text(); }

  std::string SavedLocale;
  TFormatSettings SavedSettings;
};

TEST_F(cxCurrencyEditTest, UnfocusedItShowsTheCurrencyFormatAndFocusedAPlainNumber) {
  TcxCurrencyEdit* edit = NewCurrency();
  EXPECT_EQ(String(), Text(edit));  // Null shown as the empty Nullstring
  EXPECT_TRUE(VarIsNull(edit->EditValue()) || VarIsEmpty(edit->EditValue()));
  EXPECT_EQ(String(u"CurrencyEdit"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxCurrencyEditProperties::StaticClass()));
  EXPECT_TRUE(edit->Properties()->ValidateOnEnter());
  edit->SetValue(1234.5);
  EXPECT_EQ(String(u"$1,234.50"), Text(edit));
  edit->SetValue(-2);
  EXPECT_EQ(String(u"-$2.00"), Text(edit));
  Focus(edit);
  EXPECT_EQ(String(u"-2"), Text(edit));
  edit->SelectAll();
  // Typing replaces the selected "-2". Value already reads 99.5 here, while the text gets its
  // currency format only once the focus leaves.
  Type(u"99.5");
  EXPECT_DOUBLE_EQ(99.5, edit->Value());
  Leave();
  EXPECT_EQ(String(u"$99.50"), Text(edit));
  EXPECT_EQ(varDouble, VarType(edit->EditValue()));
}

// Typed is sent as keystrokes to an empty, focused editor; Shown is the text expected while it
// still has the focus.
struct TTypingCase {
  const char* Name;
  bool UseThousandSeparator;
  const char16_t* Typed;
  const char16_t* Shown;
};

// Refusal works per character, so the rest of the input carries on: in "1.5e3" the e is dropped
// and the 3 lands as the second decimal, giving "1.53".
TEST_F(cxCurrencyEditTest, TypingKeepsToTheDecimalPlacesAndSeparators) {
  const TTypingCase cases[] = {
      {"a third decimal is refused", false, u"1.234", u"1.23"},
      {"a comma becomes the decimal point", false, u"7,25", u"7.25"},
      {"letters are refused", false, u"1a2", u"12"},
      {"an exponent cannot be typed: 1.5e is no number", false, u"1.5e3", u"1.53"},
      {"with the separator a comma stays one", true, u"1,234", u"1,234"},
      {"a leading minus into an empty text", false, u"-3", u"-3"},
  };
  for (const TTypingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCurrencyEdit* edit = NewCurrency();
    edit->Properties()->SetDecimalPlaces(2);
    edit->Properties()->SetUseThousandSeparator(c.UseThousandSeparator);
    Focus(edit);
    Type(c.Typed);
    EXPECT_EQ(String(c.Shown), Text(edit));
    // Each case needs an editor that starts empty, and the next one takes the same place on the
    // form.
    delete edit;
  }
  // A whole text is judged differently from keystrokes: "1.5e3" passes as a complete number, while
  // "1.555e3" has three decimals where two are allowed. 1e400 lies beyond the range of a double,
  // which ends near 1.8e308.
  TcxCurrencyEditProperties p;
  p.SetDecimalPlaces(2);
  EXPECT_TRUE(p.IsTextAcceptable(u"1.5e3"));
  EXPECT_FALSE(p.IsTextAcceptable(u"1.555e3"));
  EXPECT_FALSE(p.IsTextAcceptable(u"1.5x"));
  EXPECT_FALSE(p.IsTextAcceptable(u"1e400"));
}

TEST_F(cxCurrencyEditTest, DecimalPlacesFollowTheLocaleUntilAssigned) {
  TcxCurrencyEditProperties p;
  EXPECT_EQ(2, p.DecimalPlaces());
  EXPECT_FALSE(p.IsDecimalPlacesStored());
  // An unassigned DecimalPlaces is looked up at each call, so the same object goes from 2 to 0
  // without being told.
  FormatSettings().CurrencyDecimals = 0;
  EXPECT_EQ(0, p.DecimalPlaces());
  p.SetDecimalPlaces(3);
  EXPECT_EQ(3, p.DecimalPlaces());
  EXPECT_TRUE(p.IsDecimalPlacesStored());
  TcxCurrencyEditProperties copy;
  copy.Assign(&p);
  EXPECT_EQ(3, copy.DecimalPlaces());
  // Dropping the assignment returns to the locale's present count, 0, not to the 2 it reported at
  // first.
  p.AssignedValues()->RestoreDefaults();
  EXPECT_EQ(0, p.DecimalPlaces());
}

// The symbol and the sign placed as the C library's locale places them.
String ExpectedCurrencyFormat(Integer ADecimals) {
  const lconv* lc = localeconv();
  const String symbol = UTF8ToString(lc->currency_symbol);
  // Two decimals give ",0.00" and none gives ",0.", with the point kept. In en_US the whole
  // becomes "$,0.00".
  const String number = u",0." + String(size_t(ADecimals), u'0');
  String positive = lc->p_cs_precedes ? symbol : number;
  positive += lc->p_sep_by_space == 1 ? u" " : u"";
  positive += lc->p_cs_precedes ? number : symbol;
  return positive;
}

TEST_F(cxCurrencyEditTest, TheDefaultDisplayFormatIsTheLocalesCurrencyFormat) {
  // The order matters: de_DE comes last and stays in force for the editor checked after the loop.
  for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    if (!UseLocale(name)) GTEST_SKIP() << name << " is not installed";
    TcxCurrencyEditProperties p;
    const String format = p.GetDefaultDisplayFormat();
    // Sections are parted by semicolons, and the first one formats positive amounts.
    const String positive = format.substr(0, format.find(u';'));
    EXPECT_EQ(ExpectedCurrencyFormat(FormatSettings().CurrencyDecimals), positive) << std::string(StringToUTF8(format));
    EXPECT_NE(String::npos, format.find(u";"));
    // With no currency decimals the number part ends in the point.
    FormatSettings().CurrencyDecimals = 0;
    cxFormats::GetFormatController()->GetFormats();
    EXPECT_EQ(ExpectedCurrencyFormat(0), p.GetDefaultDisplayFormat().substr(0, p.GetDefaultDisplayFormat().find(u';')));
    EXPECT_NE(String::npos, p.GetDefaultDisplayFormat().find(u",0."));
  }
  // de_DE: the amount before the symbol, comma decimals.
  TcxCurrencyEdit* edit = NewCurrency();
  // The loop left CurrencyDecimals at 0; reading the locale again restores its own count before
  // the amount is shown.
  ReadFormatSettings();
  cxFormats::GetFormatController()->GetFormats();
  edit->SetValue(1234.5);
  edit->Properties()->Changed();
  EXPECT_EQ(String(u"1.234,50 \u20AC"), Text(edit));
}

TEST_F(cxCurrencyEditTest, TextsBecomeValuesByNullableAndNullstring) {
  TcxCurrencyEdit* edit = NewCurrency();
  edit->Properties()->SetNullstring(u"0");
  Variant value;
  edit->PrepareEditValue(Variant(String(u"0")), value, true);
  EXPECT_TRUE(VarIsNull(value));  // the Null text wins over the number it spells
  edit->PrepareEditValue(Variant(String(u"1,500.25")), value, true);
  EXPECT_DOUBLE_EQ(1500.25, value.AsDouble());
  edit->PrepareEditValue(Variant(String()), value, true);
  EXPECT_TRUE(VarIsNull(value));
  // PrepareEditValue only fills the variable passed in. The editor itself still holds Null and so
  // shows the Nullstring.
  EXPECT_EQ(String(u"0"), Text(edit));

  // With Null ruled out, an empty text turns into a zero of type currency, and clearing the editor
  // by keyboard also ends in zero, shown as "$0.00".
  edit->Properties()->SetNullable(false);
  edit->PrepareEditValue(Variant(String()), value, true);
  EXPECT_EQ(varCurrency, VarType(value));
  EXPECT_EQ(0, value.AsDouble());
  edit->SetValue(3);
  Focus(edit);
  edit->SelectAll();
  Key(VK_DELETE);
  Leave();
  EXPECT_FALSE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(0, edit->Value());
  EXPECT_EQ(String(u"$0.00"), Text(edit));
}

TEST_F(cxCurrencyEditTest, ValueKeepsToTheBoundsInForce) {
  TcxCurrencyEdit* edit = NewCurrency();
  edit->Properties()->SetMinValue(10);
  // A minimum alone bounds from below only: 5 is raised to 10, and 1e6 passes.
  edit->SetValue(5);
  EXPECT_EQ(10, edit->Value());
  edit->SetValue(1e6);
  EXPECT_EQ(1e6, edit->Value());  // no maximum assigned
  // Both assigned with the maximum not above the minimum: no bound.
  edit->Properties()->SetMaxValue(0);
  edit->SetValue(5);
  EXPECT_EQ(5, edit->Value());
  // The maximum is now above the minimum, so the range 10 to 100 applies and 250 is cut to 100.
  edit->Properties()->SetMaxValue(100);
  edit->SetValue(250);
  EXPECT_EQ(100, edit->Value());
  // While typing, the value is the typed number, bounds aside.
  Focus(edit);
  edit->SelectAll();
  Type(u"50");
  EXPECT_EQ(50, edit->Value());
}

TEST_F(cxCurrencyEditTest, AnUnreadableTextIsAValidationError) {
  TcxCurrencyEditProperties p;
  Variant text(String(u"12x"));
  String error;
  bool failed = false;
  p.ValidateDisplayValue(text, error, failed, nullptr);
  EXPECT_TRUE(failed);
  // The variant is passed by reference and comes back trimmed, so it has to be a variable.
  Variant good(String(u" 12.5 "));
  EXPECT_TRUE(p.IsDisplayValueValid(good, true));
  EXPECT_EQ(String(u"12.5"), VarToStr(good));
  Variant bad(String(u"abc"));
  EXPECT_FALSE(p.IsDisplayValueValid(bad, true));
  EXPECT_TRUE(p.IsDisplayValueValid(bad, false));
  // A value that formats badly shows raw unfocused and empty focused.
  Variant shown;
  p.PrepareDisplayValue(Variant(String(u"n/a")), shown, false);
  EXPECT_EQ(String(u"n/a"), VarToStr(shown));
  p.PrepareDisplayValue(Variant(String(u"n/a")), shown, true);
  EXPECT_EQ(String(), VarToStr(shown));
}

}  // namespace
namespace {

// A currency editor in a form description keeps its value, text hint,
// reading order and control settings.
TEST_F(cxCurrencyEditTest, AnEditorInAFormKeepsItsPublishedSettings) {
  TcxCurrencyEdit* probe = NewCurrency();
  cxPublished::ExpectPublished(
      probe, cxPublished::TextEditorSettings({u"BiDiMode", u"EditValue", u"ParentBiDiMode", u"TextHint", u"Value"}));

  // The reader creates components by class name, so the class must be registered before the form
  // is read back.
  RegisterClasses({TcxCurrencyEdit::StaticClass()});
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Order");
  auto* written = new TcxCurrencyEdit(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Price");
  written->SetValue(12.5);
  written->SetTextHint(u"Amount");
  written->SetBiDiMode(bdRightToLeft);
  written->SetTabStop(false);
  cxPublished::GiveSettings(written);
  // The written form is handed over here, so the checks below compare with literals rather than
  // with the old editor.
  auto readForm = cxPublished::ReadBack(std::move(writeForm));
  auto* read = cxPublished::FindWithSettings<TcxCurrencyEdit>(readForm.get(), u"Price");
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(12.5, read->Value());
  EXPECT_EQ(String(u"Amount"), read->TextHint());
  EXPECT_EQ(bdRightToLeft, read->BiDiMode());
  EXPECT_FALSE(read->TabStop());
}

}  // namespace
