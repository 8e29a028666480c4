/*
 * Drives the mask editor with simulated keys, clicks and clipboard calls on a headless window, and
 * checks the standard mask class on its own without a window. The fixture makes an editor on the
 * form; a test then sets the mask kind, the mask and the options, gives the focus to the inner
 * control, sends keys and compares the text and the caret. The kind goes before the mask, because
 * changing the mask language clears the mask. Standard masks show a fixed layout with blanks,
 * whereas regular-expression masks show just what has been entered so far.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "tests/ui/editors/RegExprHelpers.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxStandardMask.h"

namespace {

class cxMaskEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxMaskEdit::RegisterUnit); }
  // The form owns the editor. Tests that try many masks delete each one before the next, so that
  // editors don't pile up at the same place.
  template <class T = TcxMaskEdit>
  T* NewEdit(Integer X, Integer Y) {
    auto* edit = new T(Form);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 150, 21);
    Application->ProcessMessages();
    return edit;
  }
  // Leaves the mask kind at its default, so the mask is read in the standard language.
  TcxMaskEdit* NewMasked(const String& AMask, Integer Y = 10) {
    TcxMaskEdit* edit = NewEdit(10, Y);
    edit->Properties()->SetEditMask(AMask);
    return edit;
  }
  TWinControl* Inner(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl(); }
  // The focus goes to the inner control, which gets the keys. Messages are pumped so that the
  // editor has reacted to the focus before a test types.
  void Focus(TcxCustomTextEdit* AEdit) {
    Inner(AEdit)->SetFocus();
    Application->ProcessMessages();
  }
};

// (999)000-0000 with literals saved and "_" as blank.
const char16_t* const kPhoneMask = u"(999)000-0000;1;_";

TEST_F(cxMaskEditTest, APhoneMaskTakesATypedNumber) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  Focus(edit);
  EXPECT_EQ(String(u"(___)___-____"), edit->EditText());
  // Position 0 is the literal parenthesis, so Home lands on 1. The single position under the caret
  // is selected there, ready to be overwritten.
  Key(VK_HOME);
  EXPECT_EQ(1, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  Type(u"2125550123");
  EXPECT_EQ(String(u"(212)555-0123"), edit->EditText());
  // Ten digits and three literals make 13, so the caret stands behind the whole text.
  EXPECT_EQ(13, edit->SelStart());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "mask-edit-phone.png"));
  Leave();
  // Leaving the editor posts the value. It contains the literals because the middle field of the
  // mask, 1, asks for them to be saved.
  EXPECT_EQ(Variant(u"(212)555-0123"), edit->EditValue());
}

// What a user does to an editor, and what it then shows.
struct TScriptStep {
  const char16_t* Typed;  // typed first, when given
  uint8_t Modifier;       // held around the key, 0 none
  uint8_t Key;            // pressed after the text, 0 none
};

// One snapshot per step. The defaulted comparison covers all three fields, so a wrong caret or
// selection fails even when the text is right.
struct TEditorState {
  String Text;
  Integer SelStart, SelLength;
  bool operator==(const TEditorState&) const = default;
};

TEST_F(cxMaskEditTest, WithoutAMaskEveryKeyActsAsInTheTextEditor) {
  const std::vector<TScriptStep> script = {
      {u"hello world", 0, 0},
      {nullptr, 0, VK_HOME},
      {nullptr, VK_CONTROL, VK_RIGHT},
      {u"big ", 0, 0},
      {nullptr, 0, VK_LEFT},
      {nullptr, VK_SHIFT, VK_LEFT},
      {nullptr, 0, VK_DELETE},
      {nullptr, 0, VK_BACK},
      {nullptr, 0, VK_END},
      {nullptr, VK_SHIFT, VK_HOME},
      {nullptr, VK_CONTROL, 'C'},
      {nullptr, 0, VK_END},
      {nullptr, VK_CONTROL, 'V'},
      {nullptr, 0, VK_UP},
      {nullptr, VK_SHIFT, VK_DELETE},
      {nullptr, 0, VK_DOWN},
      {u"!", 0, 0},
  };
  // Plays the script and records a state after each of its 17 steps, then one more with the posted
  // value. The plain text editor's run is the expectation for the mask editor's runs, so no states
  // are written out here. The script copies before it pastes, so clipboard contents from an
  // earlier run don't matter.
  auto run = [&](TcxCustomTextEdit* AEdit) {
    std::vector<TEditorState> states;
    Focus(AEdit);
    for (const TScriptStep& step : script) {
      if (step.Typed) Type(step.Typed);
      if (step.Key && step.Modifier)
        KeyWith(step.Modifier, step.Key);
      else if (step.Key)
        Key(step.Key);
      states.push_back({Inner(AEdit)->Text(), AEdit->SelStart(), AEdit->SelLength()});
    }
    Leave();
    states.push_back({VarToStr(AEdit->EditValue()), 0, 0});
    return states;
  };
  TcxTextEdit* text = NewEdit<TcxTextEdit>(10, 10);
  const std::vector<TEditorState> expected = run(text);
  // An empty mask and one made of blanks and a tab both count as no mask.
  for (const char16_t* mask : {u"", u" \t "}) {
    SCOPED_TRACE(testing::Message() << "mask of " << std::u16string(mask).size() << " blanks");
    TcxMaskEdit* edit = NewMasked(mask, 40);
    EXPECT_FALSE(edit->Properties()->IsMasked());
    EXPECT_EQ(expected, run(edit));
    // A blank mask is text all the same: no growing to wrapped lines.
    EXPECT_EQ(*mask != 0, !edit->Properties()->GetSupportedOperations().Contains(esoEditingAutoHeight));
    EXPECT_TRUE(edit->Properties()->SupportsIncrementalLookup());
    delete edit;
  }
}

TEST_F(cxMaskEditTest, PropertiesKeepTheirMaskRules) {
  std::unique_ptr<TcxMaskEditProperties> properties(new TcxMaskEditProperties(nullptr));
  EXPECT_TRUE(properties->ValidateOnEnter());
  EXPECT_TRUE(properties->CaseInsensitive());
  EXPECT_EQ(emkStandard, properties->MaskKind());
  EXPECT_FALSE(properties->IsMasked());
  Integer changes = 0;
  properties->SetOnPropertiesChanged([&](TObject*) { ++changes; });

  properties->SetEditMask(u"000");
  EXPECT_TRUE(properties->IsMasked());
  EXPECT_EQ(1, changes);
  properties->SetEditMask(u"000");
  // Setting the same mask again is no change and raises no second notice.
  EXPECT_EQ(1, changes);
  // A masked editor has no maximum length: the mask is the limit.
  properties->SetMaxLength(5);
  EXPECT_EQ(0, properties->MaxLength());
  // Upper or lower case compares letters without case, for good.
  properties->SetCaseInsensitive(false);
  EXPECT_FALSE(properties->CaseInsensitive());
  properties->SetCharCase(ecUpperCase);
  EXPECT_TRUE(properties->CaseInsensitive());
  // While the upper case is in force the request to compare with case is ignored. After the return
  // to normal case the same call takes effect.
  properties->SetCaseInsensitive(false);
  EXPECT_TRUE(properties->CaseInsensitive());
  properties->SetCharCase(ecNormal);
  properties->SetCaseInsensitive(false);
  EXPECT_FALSE(properties->CaseInsensitive());
  EXPECT_FALSE(properties->SupportsIncrementalLookup());

  // An unmasked text keeps its maximum length and its display format.
  properties->SetEditMask(u"\t");
  // A lone tab is a blank mask, so the maximum length counts again.
  EXPECT_FALSE(properties->IsMasked());
  properties->SetMaxLength(5);
  EXPECT_EQ(5, properties->MaxLength());

  std::unique_ptr<TcxMaskEditProperties> copy(new TcxMaskEditProperties(nullptr));
  properties->SetEditMask(u">LL");
  properties->SetIgnoreMaskBlank(true);
  properties->SetAlwaysShowBlanksAndLiterals(true);
  copy->Assign(properties.get());
  EXPECT_EQ(String(u">LL"), copy->EditMask());
  EXPECT_TRUE(copy->IgnoreMaskBlank());
  EXPECT_TRUE(copy->AlwaysShowBlanksAndLiterals());
  // The default is true, so false here shows that the setting was really copied.
  EXPECT_FALSE(copy->CaseInsensitive());
}

TEST_F(cxMaskEditTest, TheFormatTextShowsTheMaskAndTheValueWithoutAnEditor) {
  std::unique_ptr<TcxMaskEditProperties> properties(new TcxMaskEditProperties(nullptr));
  properties->SetEditMask(kPhoneMask);
  Variant display;
  properties->PrepareDisplayValue(Variant(u"2125550123"), display, true);
  // The stored digits have no literals, yet each one lands on a data position and the literals are
  // filled in around them.
  EXPECT_EQ(Variant(u"(212)555-0123"), display);
  properties->PrepareDisplayValue(Variant(u"21"), display, true);
  // A short value fills from the left, and the third digit position shows the blank character of
  // the mask.
  EXPECT_EQ(Variant(u"(21_)___-____"), display);
  // Unfocused, the value as it is stored: blanks become spaces.
  properties->PrepareDisplayValue(Variant(u"21"), display, false);
  EXPECT_EQ(Variant(u"(21 )   -    "), display);
  // With this option the unfocused text looks just like the focused one.
  properties->SetAlwaysShowBlanksAndLiterals(true);
  properties->PrepareDisplayValue(Variant(u"21"), display, false);
  EXPECT_EQ(Variant(u"(21_)___-____"), display);
}

TEST_F(cxMaskEditTest, KeysAreRoutedThroughTheMaskMode) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  std::vector<WORD> afterKeys;
  // Records just the two vertical keys, since the other keys of this test pass through here too.
  edit->SetOnAfterKeyDown([&](TObject*, WORD& AKey, TShiftState) {
    if (AKey == VK_UP || AKey == VK_DOWN) afterKeys.push_back(AKey);
  });
  Focus(edit);
  Key(VK_HOME);
  Type(u"2125550123");
  EXPECT_EQ(13, edit->SelStart());
  // Up and Down go to the host, not to the caret.
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(13, edit->SelStart());
  EXPECT_EQ((std::vector<WORD>{VK_UP, VK_DOWN}), afterKeys);
  // Enter never reaches the mode; the complete text passes validation.
  Key(VK_RETURN);
  EXPECT_EQ(String(u"(212)555-0123"), edit->EditText());
  // Shift+Delete without selection is Backspace.
  KeyWith(VK_SHIFT, VK_DELETE);
  // The caret stood behind the text at 13, so the 3 at position 12 is blanked. The text keeps its
  // length and the blanked position is selected.
  EXPECT_EQ(String(u"(212)555-012_"), edit->EditText());
  EXPECT_EQ(12, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  // Left passes over the hyphen.
  edit->SetSelection(9, 1);
  Key(VK_LEFT);
  EXPECT_EQ(7, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  // Ctrl+Left is Home: the first data position.
  KeyWith(VK_CONTROL, VK_LEFT);
  EXPECT_EQ(1, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  // A letter on a digit position is swallowed, the caret stays.
  Type(u"x");
  EXPECT_EQ(String(u"(212)555-012_"), edit->EditText());
  EXPECT_EQ(1, edit->SelStart());
  KeyWith(VK_CONTROL, VK_RIGHT);
  // Ctrl+Right acts as End: behind the text, with nothing selected.
  EXPECT_EQ(13, edit->SelStart());
  EXPECT_EQ(0, edit->SelLength());
  // Delete across literals blanks the digits and keeps the literals, with
  // one change for the whole selection.
  Integer changes = 0;
  // Attached late, so that the count starts with the deletion and leaves out the edits above.
  edit->Properties()->SetOnChange([&](TObject*) { ++changes; });
  edit->SetSelection(3, 4);
  Key(VK_DELETE);
  // The selection covers positions 3 to 6: the digit 2, the closing parenthesis and two fives. The
  // three digits become blanks and the parenthesis stays.
  EXPECT_EQ(String(u"(21_)__5-012_"), edit->EditText());
  EXPECT_EQ(3, edit->SelStart());
  EXPECT_EQ(1, changes);
}

TEST_F(cxMaskEditTest, APasteFillsDataPositionsPastLiterals) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  Focus(edit);
  Key(VK_HOME);
  qvCtl::SetClipboardText(u"12345");
  edit->PasteFromClipboard();
  EXPECT_EQ(String(u"(123)45_-____"), edit->EditText());
  // The fifth digit goes to position 6, since the parenthesis at 4 is skipped. The caret stays on
  // that last digit, also after the messages are pumped.
  EXPECT_EQ(6, edit->SelStart());
  Application->ProcessMessages();
  EXPECT_EQ(6, edit->SelStart());
  EXPECT_EQ(1, edit->SelLength());
  // Copy takes the selected position.
  edit->SetSelection(1, 3);
  KeyWith(VK_CONTROL, 'C');
  String copied;
  ASSERT_TRUE(qvCtl::ClipboardText(copied));
  EXPECT_EQ(String(u"123"), copied);
  // Cut copies the selection and blanks its data positions.
  edit->SetSelection(2, 4);
  KeyWith(VK_CONTROL, 'X');
  ASSERT_TRUE(qvCtl::ClipboardText(copied));
  // The parenthesis between the digits is copied with them, although it can't be removed from the
  // text.
  EXPECT_EQ(String(u"23)4"), copied);
  EXPECT_EQ(String(u"(1__)_5_-____"), edit->EditText());
  EXPECT_EQ(2, edit->SelStart());
}

TEST_F(cxMaskEditTest, AnIncompleteMaskIsInvalidUnlessNothingWasEnteredAndBlanksAreIgnored) {
  TcxMaskEdit* edit = NewMasked(u"000;0;_");
  edit->Properties()->SetIgnoreMaskBlank(true);
  TcxMaskEditCustomMode* mode = edit->Mode();
  ASSERT_NE(nullptr, mode);
  EXPECT_TRUE(mode->IsFullValidText(u"123"));
  // The flag forgives a text with nothing entered, but not one that was begun: with one digit of
  // three the text stays invalid.
  EXPECT_TRUE(mode->IsFullValidText(u"___"));
  EXPECT_FALSE(mode->IsFullValidText(u"1__"));
  edit->Properties()->SetIgnoreMaskBlank(false);
  // The same mode object gives another answer after the property changes, so the flag is consulted
  // on each call and not fixed when the mode is created.
  EXPECT_FALSE(mode->IsFullValidText(u"___"));
  Variant display(u"1__");
  String error;
  bool failed = false;
  // The same rule reaches the host through validation, which sets the failed flag and supplies the
  // message.
  edit->Properties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_TRUE(failed);
  EXPECT_EQ(String(u"The edit value is invalid"), error);
}

// A regular-expression text is valid when the expression accepts all of it
// and is complete (or blanks are ignored), and when nothing was entered.
TEST_F(cxMaskEditTest, ARegularExpressionTextIsValidWhenCompleteOrNothingWasEntered) {
  // In the extended kind the mask writes the opening parenthesis itself, so a text of just that
  // counts as nothing entered. Ignoring blanks excuses a text that is too short, as 1 or (12, but
  // not one the expression can't accept, as 1a or 123) without its opening.
  const struct {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    const char16_t* Text;
    bool IgnoreBlank;
    bool Valid;
  } cases[] = {
      {emkRegExpr, u"\\d\\d", u"", false, true},
      {emkRegExpr, u"\\d\\d", u"1", false, false},
      {emkRegExpr, u"\\d\\d", u"1", true, true},
      {emkRegExpr, u"\\d\\d", u"12", false, true},
      {emkRegExpr, u"\\d\\d", u"1a", true, false},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", u"(", false, true},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", u"(12", false, false},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", u"(12", true, true},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", u"(123)", false, true},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", u"123)", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(String(c.Mask) + u" " + c.Text));
    TcxMaskEdit* edit = NewEdit(10, 10);
    // The kind comes first; set afterwards, it would clear the mask.
    edit->Properties()->SetMaskKind(c.Kind);
    edit->Properties()->SetEditMask(c.Mask);
    edit->Properties()->SetIgnoreMaskBlank(c.IgnoreBlank);
    ASSERT_NE(nullptr, edit->Mode());
    EXPECT_EQ(c.Valid, edit->Mode()->IsFullValidText(c.Text));
    delete edit;
  }
}

TEST_F(cxMaskEditTest, TheFilterEditorOffersLikeOnlyForUnmaskedStrings) {
  std::unique_ptr<TcxMaskEditProperties> properties(new TcxMaskEditProperties(nullptr));
  TcxCustomFilterEditHelperClass helper = TcxFilterMaskEditHelper::Class();
  EXPECT_EQ(TcxMaskEdit::StaticClass(), helper->GetFilterEditClass().Class);
  const TcxFilterControlOperators basic{fcoEqual,   fcoNotEqual,     fcoLess,   fcoLessEqual,
                                        fcoGreater, fcoGreaterEqual, fcoBlanks, fcoNonBlanks};
  const TcxFilterControlOperators like{fcoLike, fcoNotLike};
  const TcxFilterControlOperators extended{fcoBetween, fcoNotBetween, fcoInList, fcoNotInList};
  struct TCase {
    const char16_t* Mask;
    TcxValueTypeClass ValueType;
    bool Extended;
    TcxFilterControlOperators Expected;
  } cases[] = {
      {u"", TcxStringValueType::Class(), false, basic + like},
      {u"", TcxStringValueType::Class(), true, basic + like + extended},
      {u"", nullptr, false, basic},
      {u"", TcxIntegerValueType::Class(), false, basic},
      {u"000", TcxStringValueType::Class(), false, basic},
      {u"000", TcxStringValueType::Class(), true, basic + extended},
  };
  for (const TCase& c : cases) {
    properties->SetEditMask(c.Mask);
    // Like needs both an empty mask and a string value type. A null type counts as no string, and
    // a mask takes like away even from strings, while the extended operators depend on their flag
    // alone.
    EXPECT_EQ(c.Expected, helper->GetSupportedFilterOperators(properties.get(), c.ValueType, c.Extended));
  }
  // The filter editor selects its text only without a mask.
  std::unique_ptr<TcxMaskEditProperties> filter(new TcxMaskEditProperties(nullptr));
  properties->SetEditMask(u"000");
  helper->InitializeProperties(filter.get(), properties.get(), false);
  // Compares the two flags with each other: automatic selection is off exactly when the filter
  // editor has a mask.
  EXPECT_EQ(filter->IsMasked(), !filter->AutoSelect());
  // A filter value is typed whole: a regular expression completes its forced characters.
  properties->SetEditMask(String());
  properties->SetMaskKind(emkRegExpr);
  properties->SetEditMask(u"\\d+");
  helper->InitializeProperties(filter.get(), properties.get(), false);
  // The column's plain regular-expression kind turns into the extended one in the filter editor,
  // while the expression stays the same.
  EXPECT_EQ(emkRegExprEx, filter->MaskKind());
  EXPECT_EQ(String(u"\\d+"), filter->EditMask());
  EXPECT_FALSE(filter->AutoSelect());
}

TEST_F(cxMaskEditTest, TheUnitRegistersTheMaskEditorKind) {
  // The lookup goes by class name, so it finds the kind only if the unit has registered it under
  // that exact name.
  EXPECT_NE(nullptr, cxEdit::GetEditPropertiesRegistry()->FindByClassName(u"TcxMaskEditProperties"));
  EXPECT_EQ(TcxMaskEdit::StaticClass(), TcxMaskEditProperties(nullptr).GetContainerClass().Class);
}

TEST_F(cxMaskEditTest, ChangingTheMaskLanguageClearsTheMaskUnlessSetInTheSameUpdate) {
  TcxMaskEdit* edit = NewMasked(u"000");
  TcxMaskEditProperties* properties = edit->Properties();
  properties->SetMaskKind(emkRegExpr);
  // A mask written in one language makes no sense in the other, so the old one is dropped when the
  // kind changes.
  EXPECT_EQ(String(), properties->EditMask());
  properties->SetMaskKind(emkStandard);
  // Inside one update the two settings count as a single change, so the new mask isn't cleared by
  // the change of kind that came with it.
  properties->BeginUpdate();
  properties->SetMaskKind(emkRegExpr);
  properties->SetEditMask(u"\\d+");
  properties->EndUpdate();
  EXPECT_EQ(String(u"\\d+"), properties->EditMask());
  // Both regular-expression kinds speak one language.
  properties->SetMaskKind(emkRegExprEx);
  EXPECT_EQ(String(u"\\d+"), properties->EditMask());
  properties->SetMaskKind(emkStandard);
  EXPECT_EQ(String(), properties->EditMask());
}

TEST_F(cxMaskEditTest, AClickSelectsThePositionUnderTheCaret) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  Focus(edit);
  // Starts from a caret behind the text with nothing selected, so the effect of the click can be
  // told from the state before it.
  Key(VK_END);
  EXPECT_EQ(0, edit->SelLength());
  // The driver clicks in screen coordinates, so the point inside the inner control is converted
  // first.
  const TPoint p = Inner(edit)->ClientToScreen(TPoint{12, 8});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_LT(edit->SelStart(), 13);
  EXPECT_EQ(1, edit->SelLength());
  // Typing goes where the click put the caret.
  const Integer position = edit->SelStart() == 0 ? 1 : edit->SelStart();
  edit->SetSelection(position, 1);
  Type(u"7");
  EXPECT_EQ(Char(u'7'), edit->EditText()[size_t(position)]);
}

TEST_F(cxMaskEditTest, AnUncompilableRegularExpressionIsRefusedAndTheOldMaskKept) {
  std::unique_ptr<TcxMaskEditProperties> properties(new TcxMaskEditProperties(nullptr));
  properties->SetMaskKind(emkRegExpr);
  properties->SetEditMask(u"\\d+");
  // Caught by hand because the message is checked too: an index of 0 means that it begins with the
  // heading line.
  try {
    properties->SetEditMask(u"(\\d");
    FAIL() << "no error";
  } catch (const EcxMaskEditError& E) {
    EXPECT_EQ(0u, E.Message().find(u"Regular expression errors:\r\n"));
  }
  // The failed call must leave the properties as they were, with the old expression still in use.
  EXPECT_EQ(String(u"\\d+"), properties->EditMask());
}

TEST_F(cxMaskEditTest, RegularExpressionScripts) {
  struct TCase {
    const char16_t* Mask;
    bool CaseInsensitive;
    std::vector<TScriptStep> Script;
    const char16_t* Shown;
    Integer Caret;
  } cases[] = {
      // Digits anywhere, letters never.
      {u"\\d+", true, {{u"1a2", 0, 0}, {nullptr, 0, VK_HOME}, {u"b3", 0, 0}}, u"312", 1},
      // Deleting b keeps x, which still fits after a.
      {u"[a-c]+x",
       true,
       {{u"abx", 0, 0}, {nullptr, 0, VK_HOME}, {nullptr, 0, VK_RIGHT}, {nullptr, 0, VK_DELETE}},
       u"ax",
       1},
      // Typing x after a drops the b, which can no longer follow.
      {u"[a-c]+x", true, {{u"ab", 0, 0}, {nullptr, 0, VK_LEFT}, {u"x", 0, 0}}, u"ax", 2},
      {u"ab", true, {{u"A", 0, 0}}, u"a", 1},
      {u"ab", false, {{u"A", 0, 0}}, u"", 0},
      {u"\\d+", true, {{u"12", 0, 0}, {nullptr, 0, VK_BACK}, {u"3", 0, 0}}, u"13", 2},
      // Left over a selection puts the caret where the inner edit puts it;
      // Delete then takes the 6, and the hyphen that can no longer start.
      {u"\\d-\\d-\\d",
       true,
       {{u"6-", 0, 0}, {nullptr, VK_SHIFT, VK_LEFT}, {nullptr, 0, VK_LEFT}, {nullptr, 0, VK_DELETE}},
       u"",
       0},
  };
  Integer y = 10;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "script #" << (&c - cases));
    TcxMaskEdit* edit = NewEdit(10, y);
    edit->Properties()->SetMaskKind(emkRegExpr);
    edit->Properties()->SetEditMask(c.Mask);
    // With case ignored a typed A is taken and written as the a of the expression; with case
    // observed it is refused and the text stays empty.
    edit->Properties()->SetCaseInsensitive(c.CaseInsensitive);
    Focus(edit);
    for (const TScriptStep& step : c.Script) {
      if (step.Typed) Type(step.Typed);
      if (step.Key && step.Modifier)
        KeyWith(step.Modifier, step.Key);
      else if (step.Key)
        Key(step.Key);
    }
    EXPECT_EQ(String(c.Shown), edit->EditText());
    // The caret is checked as well as the text, since dropping characters that no longer fit can
    // shift it.
    EXPECT_EQ(c.Caret, edit->SelStart());
    delete edit;
  }
}

TEST_F(cxMaskEditTest, AfterTheCaretIsMovedFromOutsideTheNextKeyActsThere) {
  TcxMaskEdit* edit = NewEdit(10, 10);
  edit->Properties()->SetMaskKind(emkRegExpr);
  edit->Properties()->SetEditMask(u"\\d+");
  Focus(edit);
  Type(u"1234");
  // The selection is set by a call and not by a key, so the mode has to take over the new caret.
  // The 9 then goes behind the 1 and gives 19234.
  edit->SetSelection(1, 0);
  Type(u"9");
  EXPECT_EQ(String(u"19234"), edit->EditText());
  // The caret is now behind 192, so Backspace takes the 2 and leaves 1934.
  edit->SetSelection(3, 0);
  Key(VK_BACK);
  EXPECT_EQ(String(u"1934"), edit->EditText());
}

TEST_F(cxMaskEditTest, APasteIntoARegularExpressionKeepsWhatFitsFromTheStart) {
  TcxMaskEdit* edit = NewEdit(10, 10);
  edit->Properties()->SetMaskKind(emkRegExpr);
  edit->Properties()->SetEditMask(u"\\d+");
  Focus(edit);
  Type(u"12");
  qvCtl::SetClipboardText(u"3x4");
  edit->PasteFromClipboard();
  // The pasted text is tried character by character behind the 12: 3 and 4 fit, the x between them
  // is skipped and doesn't end the paste.
  EXPECT_EQ(String(u"1234"), edit->EditText());
}

TEST_F(cxMaskEditTest, TheExtendedModeTypesForcedCharactersAndMovesByUnits) {
  struct TCase {
    const char16_t* Mask;
    std::vector<TScriptStep> Script;
    const char16_t* Shown;
    Integer Caret;
  } cases[] = {
      {u"\\d\\d/\\d\\d", {{u"12", 0, 0}}, u"12/", 3},
      {u"\\d\\d/\\d\\d", {{u"12", 0, 0}, {nullptr, 0, VK_BACK}}, u"1", 1},
      {u"\\d\\d/\\d\\d", {{u"12", 0, 0}, {nullptr, 0, VK_LEFT}}, u"12/", 1},
      {u"\\d\\d/\\d\\d", {{u"1234", 0, 0}, {nullptr, 0, VK_HOME}, {nullptr, 0, VK_DELETE}}, u"23/4", 0},
      {u"\\(\\d\\d\\d\\)", {}, u"(", 1},
      {u"\\(\\d\\d\\d\\)", {{nullptr, 0, VK_BACK}}, u"(", 1},
      {u"\\(\\d\\d\\d\\)", {{u"123", 0, 0}}, u"(123)", 5},
      {u"\\(\\d\\d\\d\\)", {{u"123", 0, 0}, {nullptr, VK_SHIFT, VK_HOME}, {u"4", 0, 0}}, u"(4", 2},
  };
  Integer index = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "script #" << index++);
    TcxMaskEdit* edit = NewEdit(10, 10);
    edit->Properties()->SetMaskKind(emkRegExprEx);
    edit->Properties()->SetEditMask(c.Mask);
    Focus(edit);
    // Puts the caret behind the forced prefix, where typing can begin.
    Key(VK_END);
    for (const TScriptStep& step : c.Script) {
      if (step.Typed) Type(step.Typed);
      if (step.Key && step.Modifier)
        KeyWith(step.Modifier, step.Key);
      else if (step.Key)
        Key(step.Key);
    }
    EXPECT_EQ(String(c.Shown), edit->EditText());
    EXPECT_EQ(c.Caret, edit->SelStart());
    delete edit;
  }
}

// A mask editor in a form description keeps its control settings and its
// mask, the kind read before the mask so that the mask compiles in its language.
TEST_F(cxMaskEditTest, AMaskEditorInAFormKeepsItsPublishedSettings) {
  cxPublished::ExpectPublished(NewEdit(10, 10), cxPublished::TextEditorSettings({u"Text", u"TextHint"}));

  // The reader creates components by class name, so the class has to be registered before the form
  // is read back.
  RegisterClasses({TcxMaskEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* edit = new TcxMaskEdit(written.get());
  edit->SetParent(written.get());
  // The components are found by name after reading, so both editors need one.
  edit->SetName(u"Code");
  cxPublished::GiveSettings(edit);
  edit->Properties()->SetMaskKind(emkRegExpr);
  edit->Properties()->SetEditMask(u"\\d+");
  auto* phone = new TcxMaskEdit(written.get());
  phone->SetParent(written.get());
  phone->SetName(u"Phone");
  phone->Properties()->SetEditMask(kPhoneMask);
  phone->SetText(u"(212)555-0123");
  // The written form is handed over here, and its editors are not touched again; the checks use
  // the objects that were read.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxMaskEdit>(read.get(), u"Code");
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(emkRegExpr, loaded->Properties()->MaskKind());
  EXPECT_EQ(String(u"\\d+"), loaded->Properties()->EditMask());
  auto* loadedPhone = dynamic_cast<TcxMaskEdit*>(read->FindComponent(u"Phone"));
  ASSERT_NE(nullptr, loadedPhone);
  EXPECT_EQ(String(u"(212)555-0123"), loadedPhone->Text());
  // The value comes back with its literals, as the phone mask saves them.
  EXPECT_EQ(Variant(u"(212)555-0123"), loadedPhone->EditValue());
}

// An editor that clears every character it is offered, as the time editor
// does for a character that does not fit its zone.
class TClearingMaskEdit : public TcxMaskEdit {
 public:
  using TcxMaskEdit::TcxMaskEdit;
  // Calls the character valid but hands back a zero, which is a different answer from refusing it.
  bool IsCharValidAt(Char& AChar, Integer) override {
    AChar = 0;
    return true;
  }
};

// A standard mask swallows a refused character silently and beeps only for
// one its editor cleared; the regular-expression masks beep for every refusal
// and for an attempt on a forced prefix; nothing beeps with BeepOnError off.
TEST_F(cxMaskEditTest, MasksBeepOnlyWhereTheirRulesSay) {
  struct TCase {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
    bool Clearing;
    bool BeepOnError;
    std::vector<TScriptStep> Script;
    Integer Beeps;
  } cases[] = {
      {emkStandard, u"000", false, true, {{u"x", 0, 0}}, 0},
      {emkStandard, u"000", true, true, {{u"1", 0, 0}}, 1},
      {emkRegExpr, u"\\d+", false, true, {{u"1a", 0, 0}}, 1},
      {emkRegExpr, u"\\d+", false, false, {{u"1a", 0, 0}}, 0},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", false, true, {{u"x", 0, 0}}, 1},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", false, true, {{nullptr, 0, VK_BACK}}, 1},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", false, true, {{nullptr, 0, VK_HOME}, {nullptr, 0, VK_DELETE}}, 1},
      {emkRegExprEx, u"\\(\\d\\d\\d\\)", false, true, {{u"1", 0, 0}, {nullptr, 0, VK_BACK}}, 0},
  };
  Integer index = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << index++);
    TcxMaskEdit* edit = c.Clearing ? NewEdit<TClearingMaskEdit>(10, 10) : NewEdit(10, 10);
    edit->Properties()->SetBeepOnError(c.BeepOnError);
    edit->Properties()->SetMaskKind(c.Kind);
    edit->Properties()->SetEditMask(c.Mask);
    Focus(edit);
    // A standard mask starts on its first data position, an expression behind its forced prefix.
    // Backspace there is thus an attempt on the prefix itself.
    Key(c.Kind == emkStandard ? VK_HOME : VK_END);
    // The counter runs on through the whole process, so each case compares the difference.
    const Integer before = qvShell::MessageBeepCount();
    for (const TScriptStep& step : c.Script) {
      if (step.Typed) Type(step.Typed);
      if (step.Key) Key(step.Key);
    }
    EXPECT_EQ(c.Beeps, qvShell::MessageBeepCount() - before);
    delete edit;
  }
}

// Shift+Delete over a selection cuts it; a typed capital replaces it. When
// what follows no longer fits, the mode deletes the selection with a Delete
// key of its own while Shift is still held: that deletes, and neither cuts
// again (which recursed without end) nor takes the user's clipboard.
TEST_F(cxMaskEditTest, TheModesOwnDeleteNeverCutsWhileShiftIsHeld) {
  struct TCase {
    const char16_t* Mask;
    const char16_t* Typed;
    Integer SelStart, SelLength;
    const char16_t* Then;  // typed over the selection; Shift+Delete without
    const char16_t* Shown;
    const char16_t* Clipboard;
  } cases[] = {
      {u"\\d-\\d-\\d", u"1-2-3", 2, 1, nullptr, u"1-", u"2"},
      {u"[A-C]+X", u"ABX", 1, 1, u"X", u"AX", u"kept"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    TcxMaskEdit* edit = NewEdit(10, 10);
    edit->Properties()->SetMaskKind(emkRegExpr);
    edit->Properties()->SetEditMask(c.Mask);
    Focus(edit);
    Type(c.Typed);
    // A marker: if it is still on the clipboard at the end, nothing was cut.
    qvCtl::SetClipboardText(u"kept");
    // In the first case the 2 of 1-2-3 is cut; the hyphen and the 3 behind it no longer fit after
    // 1-, so they go, and the clipboard holds just the 2. In the second the B of ABX is replaced
    // by X, the old X can't follow the new one, and the marker stays on the clipboard.
    edit->SetSelection(c.SelStart, c.SelLength);
    if (c.Then)
      Type(c.Then);
    else
      KeyWith(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(String(c.Shown), edit->EditText());
    String clipboard;
    ASSERT_TRUE(qvCtl::ClipboardText(clipboard));
    EXPECT_EQ(String(c.Clipboard), clipboard);
    delete edit;
  }
}

// Whatever a user types, deletes, selects or moves over, the text stays one
// that the mask can still accept: the standard layout in full, a regular
// expression's text a prefix of a match. Random scripts, from a fixed seed.
TEST_F(cxMaskEditTest, EveryEditLeavesATextTheMaskCanStillAccept) {
  const struct {
    TcxEditMaskKind Kind;
    const char16_t* Mask;
  } masks[] = {
      {emkStandard, kPhoneMask},    {emkStandard, u"!>LL-999;0;*"},   {emkRegExpr, u"\\d\\d/\\d\\d"},
      {emkRegExpr, u"\\d-\\d-\\d"}, {emkRegExpr, u"[a-c]+x"},         {emkRegExpr, u"\\d{2,4}-\\d"},
      {emkRegExpr, u"((ab)?c)+"},   {emkRegExpr, u"\\(\\d\\d\\d\\)"}, {emkRegExprEx, u"\\d\\d/\\d\\d"},
      {emkRegExprEx, u"'ab'\\d+"},  {emkRegExprEx, u"(\\d:)+\\d"},    {emkRegExprEx, u"(a|b)c(d|e)f"},
  };
  const std::u16string typed = u"0123456789abcdxyzABC/:-()";
  const uint8_t keys[] = {VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT, VK_HOME, VK_END};
  // The fixed seed makes a failing script repeat on the next run.
  std::mt19937 random(7);
  for (const auto& m : masks) {
    TcxMaskEdit* edit = NewEdit(10, 10);
    edit->Properties()->SetMaskKind(m.Kind);
    edit->Properties()->SetEditMask(m.Mask);
    Focus(edit);
    // A second compiled copy, independent of the editor, judges the text. It is consulted for the
    // standard kind only; the other kinds use the expression below.
    TcxStandardMask layout;
    layout.Compile(m.Mask);
    std::unique_ptr<TcxRegExpr> expression;
    if (m.Kind != emkStandard) expression = qvRegExprTest::Compile(m.Mask, true);
    std::string script;
    for (Integer step = 0; step < 300; ++step) {
      const uint32_t action = random() % 10;
      // Of ten draws five type a character, three press an editing key, one extends the selection
      // by an arrow and one sets a selection by call.
      if (action < 5) {
        const Char c = typed[random() % typed.size()];
        Type(String(1, c));
        // The log of actions exists for the failure message, which can then be replayed by hand.
        script += char(c);
      } else if (action < 8) {
        const uint8_t key = keys[random() % std::size(keys)];
        Key(key);
        script += "<" + std::to_string(key) + ">";
      } else if (action < 9) {
        const uint8_t key = random() % 2 ? VK_LEFT : VK_RIGHT;
        KeyWith(VK_SHIFT, key);
        script += "<shift " + std::to_string(key) + ">";
      } else {
        const Integer length = Integer(edit->EditText().size());
        // The start may equal the length, which is a caret behind the text, and the count is
        // limited to what is left after it. The added 1 also keeps the divisor above zero for an
        // empty text.
        const Integer start = Integer(random() % uint32_t(length + 1));
        const Integer count = Integer(random() % uint32_t(length - start + 1));
        edit->SetSelection(start, count);
        script += "{" + std::to_string(start) + "," + std::to_string(count) + "}";
      }
      // A copy, because IsValid may change the text it checks, such as the case of a letter. The
      // failure message therefore reads the editor again.
      String text = edit->EditText();
      const bool fits = m.Kind == emkStandard ? text.size() == size_t(layout.Count()) && layout.IsValid(text)
                                              : qvRegExprTest::IsPrefix(*expression, text);
      if (!fits) {
        ADD_FAILURE() << StringToUTF8(m.Mask) << " shows '" << StringToUTF8(edit->EditText()) << "' after " << script;
        // Later steps would fail as a result of this one, so the script ends at the first bad
        // text.
        break;
      }
    }
    delete edit;
  }
}

// ---- the standard mask as data ----

TEST(cxStandardMaskTest, TheMaskLanguage) {
  struct TCase {
    const char16_t* Mask;
    const char16_t* FullEmpty;
    const char16_t* Empty;
    Char Blank;
  } cases[] = {
      {u"(999)000-0000;1;_", u"(___)___-____", u"(   )   -    ", u'_'},
      {u"(999)000-0000;0;_", u"(___)___-____", u"          ", u'_'},
      {u"00;2", u"__;2", u"  ;2", u'_'},
      {u"000;1;*", u"***", u"   ", u'*'},
      {u"\\0\\L0", u"0L_", u"0L ", u'_'},
      {u"0\\", u"_", u" ", u'_'},
      {u"L l_A a C c #", u"_ ___ _ _ _ _", u"   _         ", u'_'},
      {u">L<l<>L", u"___", u"   ", u'_'},
      {u"00;", u"__;", u"  ;", u'_'},
  };
  // One object compiles all the masks in turn, so anything left over from the mask before would
  // show in the next case.
  TcxStandardMask mask;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask #" << (&c - cases));
    // Only a complete tail is split off: in 00;2 and 00; the semicolon stays a literal. A
    // backslash makes the next sign a literal and is dropped at the end of a mask. Case signs take
    // no position, so >L<l<>L has three.
    mask.Compile(c.Mask);
    EXPECT_EQ(String(c.FullEmpty), mask.FullEmptyString());
    // The saved form of an empty text has spaces for the blanks. With 0 in the middle field it
    // also loses the literals, which leaves ten spaces for the phone mask.
    EXPECT_EQ(String(c.Empty), mask.EmptyString());
    EXPECT_EQ(c.Blank, mask.Blank());
  }
}

TEST(cxStandardMaskTest, FittingTexts) {
  struct TCase {
    const char16_t* Mask;
    const char16_t* Text;
    bool Match;
    const char16_t* Formatted;
    const char16_t* Value;
  } cases[] = {
      {u"(999)000-0000;1;_", u"2125550123", true, u"(212)555-0123", u"(212)555-0123"},
      {u"(999)000-0000;0;_", u"2125550123", false, u"(212)555-0123", u"2125550123"},
      {u"(999)000-0000;0;_", u"21", false, u"(21_)___-____", u"21        "},
      {u"!999", u"5", true, u"__5", u"  5"},
      {u">LL<ll", u"abCD", true, u"ABcd", u"ABcd"},
      {u">L<>l", u"ab", true, u"Ab", u"Ab"},
      {u"00-00", u"1x2-34", true, u"12-34", u"12-34"},
      {u"#0", u"-5", true, u"-5", u"-5"},
  };
  TcxStandardMask mask;
  for (const TCase& c : cases) {
    mask.Compile(c.Mask);
    String text = c.Text;
    // Characters that don't fit are skipped, so 1x2-34 gives 12-34. The exclamation mark fills
    // from the right, so a single 5 becomes __5. Letters take the case in force at their position,
    // and <> ends it.
    mask.Format(text, true, c.Match);
    EXPECT_EQ(String(c.Formatted), text);
    // Turns the shown text into the value to store: blanks become spaces, and the literals go when
    // the mask doesn't save them. For 21 in the phone mask that means two digits and eight spaces.
    mask.Format2(text);
    EXPECT_EQ(String(c.Value), text);
  }
}

TEST(cxStandardMaskTest, ValidTexts) {
  TcxStandardMask mask;
  mask.Compile(u">L9");
  String text = u"a_";
  EXPECT_TRUE(mask.IsValid(text));
  // The check works on the caller's string and applies the upper case the mask asks for, so the
  // text is set anew before each following check.
  EXPECT_EQ(String(u"A_"), text);
  text = u"a5";
  EXPECT_TRUE(mask.IsFullValid(text));
  text = u"a_";
  EXPECT_TRUE(mask.IsFullValid(text));  // the digit is optional
  mask.Compile(u"L0");
  text = u"a_";
  EXPECT_FALSE(mask.IsFullValid(text));  // the digit is required
  text = u"a";
  // A text shorter than the mask is valid as far as it goes but not complete, while one that is
  // longer is refused.
  EXPECT_TRUE(mask.IsValid(text));
  EXPECT_FALSE(mask.IsFullValid(text));
  text = u"a55";
  EXPECT_FALSE(mask.IsValid(text));
}

}  // namespace

namespace {

// Also a caller's cut or paste while the focus is elsewhere.
TEST_F(cxMaskEditTest, AReadOnlyMaskedEditorNeitherCutsNorPastes) {
  TcxMaskEdit* edit = NewMasked(kPhoneMask);
  // The text is set before the editor becomes read-only, so there is content that a cut could
  // remove.
  edit->SetText(u"(123)456-7890");
  const String before = edit->EditText();
  edit->Properties()->SetReadOnly(true);
  // With the focus the mask mode is at work, without it the call meets the editor alone; both ways
  // have to respect the setting.
  for (bool focused : {true, false}) {
    if (focused)
      Focus(edit);
    else
      Leave();
    edit->SetSelection(1, 3);
    qvCtl::SetClipboardText(u"999");
    edit->PasteFromClipboard();
    EXPECT_EQ(before, edit->EditText()) << focused;
    // Selected again, as the paste attempt may have moved the selection and a cut without one
    // would prove nothing.
    edit->SetSelection(1, 3);
    edit->CutToClipboard();
    EXPECT_EQ(before, edit->EditText()) << focused;
  }
}
}  // namespace
