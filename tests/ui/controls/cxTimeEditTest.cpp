/*
 * Drives a time editor on a form through keys, typed text and focus changes, and checks both the
 * text shown and the value stored. The fixture sets US English before it starts the form and puts
 * the saved settings back after the base tear-down. Two units run through the checks: the time is
 * a fraction of a day while the spin value counts seconds, so noon is 0.5 in one and 43200 in the
 * other. The form data tests write a form, read it back and inspect the copy; the display format
 * is tested on a properties object without a control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxTimeEdit.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

constexpr LCID kTimeTestEnUS = 0x0409;

class cxTimeEditTest : public EditorFormFixture {
 protected:
  void SetUp() override {
    // The format settings and the thread's locale outlive a test, so both are saved before they
    // are changed. They must be set before StartForm, so that the form and its editors start out
    // with the US formats the expected texts are written in.
    SavedSettings = FormatSettings();
    SavedLocale = GetThreadLocale();
    SetThreadLocale(kTimeTestEnUS);
    GetLocaleFormatSettings(kTimeTestEnUS, FormatSettings());
    StartForm(&cxTimeEdit::RegisterUnit, 300, 250);
  }
  void TearDown() override {
    // The base class goes first, so that whatever it does with the form still runs under the
    // test's locale. Restoring earlier would change the formats under a live editor.
    EditorFormFixture::TearDown();
    SetThreadLocale(SavedLocale);
    FormatSettings() = SavedSettings;
  }
  // The form owns the editor, so a test need not delete it. The messages are processed before the
  // return, so a caller can check the text at once.
  TcxTimeEdit* NewTime(Integer X, Integer Y, bool A24Hour = true) {
    auto* edit = new TcxTimeEdit(Form);
    edit->Properties()->SetUse24HourFormat(A24Hour);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 120, 21);
    Application->ProcessMessages();
    return edit;
  }
  void Focus(TcxCustomTextEdit* AEdit) {
    // The focus goes to the inner edit control, not to the editor around it, since that is the
    // window that takes the keys.
    AEdit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
  }
  // Reads the text of the inner control, which is what the user sees; it can differ from the
  // stored value, as for an unfocused editor without a time.
  static String Text(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl()->Text(); }
  // Focused, at the given time, caret at ACaret.
  TcxTimeEdit* TimeAt(double AHours, Integer ACaret, bool A24Hour = true) {
    TcxTimeEdit* edit = NewTime(10, 10, A24Hour);
    // Hours become a fraction of a day: 10 hours are 10 / 24, about 0.4167. The caret is set after
    // the focus, so that nothing done on entry can move it.
    edit->SetTime(AHours / 24);
    Focus(edit);
    edit->SetSelection(ACaret, 0);
    return edit;
  }

  TFormatSettings SavedSettings;
  LCID SavedLocale = 0;
};

TEST_F(cxTimeEditTest, ANewEditorShowsMidnightOnlyWhileFocused) {
  TcxTimeEdit* edit = NewTime(10, 10);
  EXPECT_EQ(String(), Text(edit));
  EXPECT_EQ(vtFloat, edit->Properties()->ValueType());
  Focus(edit);
  EXPECT_EQ(String(u"00:00:00"), Text(edit));
  EXPECT_EQ(String(u"00:00:00;1;0"), edit->Properties()->EditMask());
  EXPECT_EQ(String(u"SpinEdit"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxSpinEditProperties::StaticClass()));
  EXPECT_EQ(String(u"TimeEdit"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxTimeEditProperties::StaticClass()));
}

// One key press: the start time in hours, the caret before it, and the text and selection start
// expected after it. Hours may have a fraction, so 10 + 59.0 / 60 is 10:59:00.
struct TTimeStepCase {
  const char* Name;
  double Hours;
  Integer Caret;
  bool Circular;
  uint8_t Key;
  const char16_t* Shown;
  Integer SelStart;
};

// The caret picks the part to step: 0 to 2 the hours, 3 to 5 the minutes, 6 and up the seconds, as
// far as the cases go. A step works on the whole time, so 10:59:00 plus a minute carries to
// 11:00:00. Afterwards the last digit of the part is selected, which is why a caret at 0 ends at 1
// and one at 3 ends at 4.
TEST_F(cxTimeEditTest, UpAndDownStepThePartAtTheCaret) {
  const TTimeStepCase cases[] = {
      {"minutes carry into the hour", 10 + 59.0 / 60, 3, false, VK_UP, u"11:00:00", 4},
      {"hours", 10, 0, false, VK_UP, u"11:00:00", 1},
      {"seconds", 10, 7, false, VK_DOWN, u"09:59:59", 7},
      {"page up steps ten minutes", 10, 4, false, VK_PRIOR, u"10:10:00", 4},
      {"no step past midnight", 23, 1, false, VK_UP, u"23:00:00", 1},
      {"a circular step wraps", 23, 1, true, VK_UP, u"00:00:00", 1},
      {"down from midnight wraps too", 0, 7, true, VK_DOWN, u"23:59:59", 7},
  };
  for (const TTimeStepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTimeEdit* edit = TimeAt(c.Hours, c.Caret);
    edit->Properties()->SetCircular(c.Circular);
    // Put again after the property change, so that the key acts at the case's caret whatever the
    // change did to the selection.
    edit->SetSelection(c.Caret, 0);
    Key(c.Key);
    EXPECT_EQ(String(c.Shown), Text(edit));
    EXPECT_EQ(c.SelStart, edit->SelStart());
    EXPECT_EQ(1, edit->SelLength());
    // The next case makes its editor at the same place, so this one has to go first.
    delete edit;
  }
}

// In "10:00:00 AM" the digits fill positions 0 to 7, the space is 8 and the suffix starts at 9. A
// step there moves the time by twelve hours and selects both letters, unlike the single digit
// selected in the other parts.
TEST_F(cxTimeEditTest, TheSuffixTogglesBetweenMorningAndAfternoon) {
  TcxTimeEdit* edit = TimeAt(10, 9, false);
  EXPECT_EQ(String(u"10:00:00 AM"), Text(edit));
  EXPECT_EQ(String(u"00:00:00 cc;1;0"), edit->Properties()->EditMask());
  Key(VK_UP);
  EXPECT_EQ(String(u"10:00:00 PM"), Text(edit));
  EXPECT_EQ(9, edit->SelStart());
  EXPECT_EQ(2, edit->SelLength());
  // The spin value is in seconds, so 10 PM is 22 * 3600 = 79200.
  EXPECT_DOUBLE_EQ(22 * 3600, edit->Value().AsDouble());
  Key(VK_DOWN);
  EXPECT_EQ(String(u"10:00:00 AM"), Text(edit));
  // Typing the letter where AM and PM differ picks the whole suffix.
  edit->SetSelection(9, 0);
  Type(u"p");
  EXPECT_EQ(String(u"10:00:00 PM"), Text(edit));
  edit->SetSelection(9, 0);
  // An x begins neither suffix, so the text must stay as it was.
  Type(u"x");
  EXPECT_EQ(String(u"10:00:00 PM"), Text(edit));
  Leave();
  EXPECT_NEAR(22.0 / 24, edit->Time(), 1e-9);
}

struct TTypedCase {
  const char* Name;
  bool Use24Hour;
  double Hours;
  Integer Caret;
  const char16_t* Typed;
  const char16_t* Shown;
};

// A digit that would make its part invalid is kept and the other digit gives way: 2 typed before 7
// would be 27, so the hour becomes 20; 5 typed after 2 would be 25, so it becomes 05. For "75" in
// the minutes, 7 cannot be a tens digit and turns into 07, the caret moves on, and the 5 lands in
// the seconds as 50. In 12-hour mode hour 00 does not exist, so 01 stays.
TEST_F(cxTimeEditTest, TypedDigitsAreMadeValidForTheirPart) {
  const TTypedCase cases[] = {
      {"7 as the first hour digit", true, 0, 0, u"7", u"07:00:00"},
      {"2 before a 7", true, 7, 0, u"2", u"20:00:00"},
      {"5 after a 2", true, 20, 1, u"5", u"05:00:00"},
      {"a 0 pushes the digit right", true, 7, 3, u"06", u"07:06:00"},
      {"minutes above 59", true, 0, 3, u"75", u"00:07:50"},
      {"a second 0 after 0 in 12-hour mode", false, 1, 1, u"0", u"01:00:00 AM"},
      {"12 in 12-hour mode", false, 1, 0, u"12", u"12:00:00 AM"},
  };
  for (const TTypedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxTimeEdit* edit = TimeAt(c.Hours, c.Caret, c.Use24Hour);
    Type(c.Typed);
    EXPECT_EQ(String(c.Shown), Text(edit));
    delete edit;
  }
}

TEST_F(cxTimeEditTest, TheDateOfTheStoredValueStaysWithANewTime) {
  TcxTimeEdit* edit = NewTime(10, 10);
  const TDateTime may1 = EncodeDate(2024, 5, 1);
  edit->SetEditValue(Variant::FromDate(may1 + 10.0 / 24));
  EXPECT_DOUBLE_EQ(may1, edit->SavedDate());
  // Setting a time replaces the fraction and keeps the day: May 1 at 10:00 becomes May 1 at 08:30.
  edit->SetTime(8.5 / 24);
  EXPECT_NEAR(may1 + 8.5 / 24, edit->EditValue().AsDateTime(), 1e-9);
  // The time of a negative date-time is subtracted: -1.25 is 1899-12-29 06:00.
  edit->SetEditValue(Variant::FromDate(-1.25));
  EXPECT_NEAR(0.25, edit->Time(), 1e-9);
  // Writing back the same time must change nothing. With the day at -1, the 0.25 has to be
  // subtracted to give -1.25; adding it would give -0.75, another time of day.
  edit->SetTime(edit->Time());
  EXPECT_NEAR(-1.25, edit->EditValue().AsDateTime(), 1e-9);
  // Entering and leaving without typing must not rewrite the value, although the text is built
  // from the time alone.
  Focus(edit);
  EXPECT_EQ(String(u"06:00:00"), Text(edit));
  Leave();
  EXPECT_NEAR(-1.25, edit->EditValue().AsDateTime(), 1e-9);
}

// The format and hour mode have to survive along with the time, because the mask of the editor
// read back is derived from them: hours and minutes with a two-letter suffix give "00:00 cc".
TEST_F(cxTimeEditTest, TheTimeComesBackFromTheFormData) {
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Schedule");
  auto* written = new TcxTimeEdit(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Start");
  written->Properties()->SetTimeFormat(tfHourMin);
  written->Properties()->SetUse24HourFormat(false);
  written->SetTime(18.25 / 24);
  // The form is handed over here, so the editor it owns is not used any more; the checks look at
  // the copy.
  auto readForm = cxPublished::ReadBack(std::move(writeForm));
  auto* read = dynamic_cast<TcxTimeEdit*>(readForm->FindComponent(u"Start"));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(tfHourMin, read->Properties()->TimeFormat());
  EXPECT_FALSE(read->Properties()->Use24HourFormat());
  EXPECT_EQ(String(u"00:00 cc;1;0"), read->Properties()->EditMask());
  EXPECT_NEAR(18.25 / 24, read->Time(), 1e-9);
}

TEST_F(cxTimeEditTest, HoursAloneConvertAsAWholeTime) {
  TcxTimeEdit* edit = NewTime(10, 10);
  edit->Properties()->SetTimeFormat(tfHour);
  EXPECT_EQ(String(u"00;1;0"), edit->Properties()->EditMask());
  Variant value;
  // A lone "07" carries no minutes, yet it must convert to seven o'clock, 7 / 24 of a day, and not
  // to seven days or to an error.
  edit->PrepareEditValue(Variant(u"07"), value, true);
  EXPECT_NEAR(7.0 / 24, value.AsDateTime(), 1e-9);
  Focus(edit);
  Type(u"9");
  Leave();
  EXPECT_NEAR(9.0 / 24, edit->Time(), 1e-9);
}

// The suffix takes one c for each character of the PM string: two for PM, six for "nachm.". The AM
// string "vorm." has five, so the two lengths can be told apart.
TEST_F(cxTimeEditTest, TwelveHourMasksFollowTheLocalesPmString) {
  EXPECT_EQ(String(u"00:00:00 cc;1;0"), cxTimeEdit::TimeEditMask(tfHourMinSec, false));
  TcxTimeEdit* edit = NewTime(10, 10, false);
  SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_S1159, u"vorm.");
  SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_S2359, u"nachm.");
  // The setting change has to be announced and its messages processed before the format settings
  // and an existing editor follow the new strings.
  qvWm::NotifySettingChange(0, u"intl");
  Application->ProcessMessages();
  // These strings are not among the settings that TearDown restores, so the test resets them
  // itself, ahead of the checks so that a failure cannot skip it. The format settings keep what
  // they read while the messages were processed.
  SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_S1159, String());
  SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_S2359, String());
  EXPECT_EQ(String(u"nachm."), FormatSettings().TimePMString);
  EXPECT_EQ(String(u"00:00:00 cccccc;1;0"), cxTimeEdit::TimeEditMask(tfHourMinSec, false));
  EXPECT_EQ(String(u"00:00 cccccc;1;0"), cxTimeEdit::TimeEditMask(tfHourMin, false));
  EXPECT_EQ(String(u"00 cccccc;1;0"), cxTimeEdit::TimeEditMask(tfHour, false));
  // The editor was made while the suffix had two letters, so this shows that a live editor gets
  // the new mask too.
  EXPECT_EQ(String(u"00:00:00 cccccc;1;0"), edit->Properties()->EditMask());
  edit->SetTime(15.5 / 24);
  Focus(edit);
  EXPECT_EQ(String(u"03:30:00 nachm."), Text(edit));
  EXPECT_DOUBLE_EQ(15.5 * 3600, edit->Value().AsDouble());
}

// Standard on the left, ultra-flat on the right: each button position without
// and with fast buttons, then a time editor in 24- and 12-hour mode.
TEST_F(cxTimeEditTest, SpinAndTimeEditorsInEachPainterAndPosition) {
  Form->SetBounds(40, 40, 330, 300);
  Application->ProcessMessages();
  // Three positions with and without fast buttons make six rows 28 apart, so the time editors end
  // up at 8 + 6 * 28 = 176.
  Integer y = 8;
  for (auto position : {sbpHorzLeftRight, sbpHorzRight, sbpVert})
    for (bool fast : {false, true}) {
      for (auto kind : {lfStandard, lfUltraFlat}) {
        auto* edit = new TcxSpinEdit(Form);
        edit->Style()->LookAndFeel()->SetKind(kind);
        edit->Properties()->SpinButtons()->SetPosition(position);
        edit->Properties()->SpinButtons()->SetShowFastButtons(fast);
        edit->SetParent(Form);
        edit->SetBounds(kind == lfStandard ? 8 : 160, y, 140, 21);
        edit->SetValue(Variant(Int64(y)));
      }
      y += 28;
    }
  TcxTimeEdit* day = NewTime(8, y);
  day->SetTime(13.5 / 24);
  TcxTimeEdit* ampm = NewTime(160, y, false);
  ampm->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  ampm->SetTime(13.5 / 24);
  // With the focus on the right-hand editor, the picture and the text checks cover a focused
  // 12-hour editor beside an unfocused 24-hour one.
  Focus(ampm);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"01:30:00 PM"), Text(ampm));
  EXPECT_EQ(String(u"13:30:00"), Text(day));
  // This checks that the picture was saved, not what it looks like.
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "spin-time-editors.png"));
}

}  // namespace
namespace {

// Clearing a time editor, also through the base class as a bar's edit item
// does, leaves midnight on the kept date rather than an empty editor.
TEST_F(cxTimeEditTest, ClearLeavesMidnightOnTheKeptDate) {
  TcxTimeEdit* edit = NewTime(10, 10);
  const TDateTime may1 = EncodeDate(2024, 5, 1);
  edit->SetEditValue(Variant::FromDate(may1 + 10.0 / 24));
  static_cast<TcxCustomEdit*>(edit)->Clear();
  ASSERT_FALSE(VarIsNull(edit->EditValue()));
  EXPECT_NEAR(may1, edit->EditValue().AsDateTime(), 1e-9);
  // A new unfocused editor shows no text, but here the value is a date with time zero, so midnight
  // is shown without focus.
  EXPECT_EQ(String(u"00:00:00"), Text(edit));
}

// The form description keeps the whole edit value, date included, and the
// control settings.
TEST_F(cxTimeEditTest, AFormKeepsTheDateBesideTheTimeAndTheControlSettings) {
  TcxTimeEdit* probe = NewTime(10, 10);
  cxPublished::ExpectPublished(probe, cxPublished::TextEditorSettings({u"EditValue", u"Time"}));

  RegisterClasses({TcxTimeEdit::StaticClass()});
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Schedule");
  auto* written = new TcxTimeEdit(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Start");
  const TDateTime may1 = EncodeDate(2024, 5, 1);
  written->SetEditValue(Variant::FromDate(may1 + 18.25 / 24));
  written->SetTabStop(false);
  cxPublished::GiveSettings(written);
  auto readForm = cxPublished::ReadBack(std::move(writeForm));
  auto* read = cxPublished::FindWithSettings<TcxTimeEdit>(readForm.get(), u"Start");
  ASSERT_NE(nullptr, read);
  // The date must come back as well; a form that kept just the time would lose May 1.
  EXPECT_NEAR(may1 + 18.25 / 24, read->EditValue().AsDateTime(), 1e-9);
  EXPECT_FALSE(read->TabStop());
}

}  // namespace

// Unfocused, the text is the table's format unless the date is to be shown
// (and there is one) or the locale's format is asked for; focused, always the
// table's.
TEST_F(cxTimeEditTest, TheUnfocusedTextFollowsShowDateAndTheTimeFormatSetting) {
  // The second value has no whole days, only the fraction for 08:30, which is what counts as
  // having no date.
  const TDateTime dated = EncodeDate(2024, 5, 1) + EncodeTime(8, 30, 0, 0), undated = EncodeTime(8, 30, 0, 0);
  struct TCase {
    const char* Name;
    bool UseTimeFormat, ShowDate, Focused;
    Variant Value;
    const char16_t* Text;
  } cases[] = {
      {"table format, date hidden", true, false, false, Variant::FromDate(dated), u"08:30:00"},
      {"date shown", true, true, false, Variant::FromDate(dated), u"5/1/2024 8:30:00 AM"},
      {"no date to show", true, true, false, Variant::FromDate(undated), u"08:30:00"},
      {"the locale's long time", false, false, false, Variant::FromDate(dated), u"8:30:00 AM"},
      {"a string is read first", true, true, false, Variant(String(u"5/1/2024 8:30:00 AM")), u"5/1/2024 8:30:00 AM"},
      {"focused: the table format", false, true, true, Variant::FromDate(dated), u"08:30:00"},
      {"null unfocused", true, false, false, Variant::Null(), u""},
      {"null focused", true, false, true, Variant::Null(), u"00:00:00"},
  };
  // No owner and no control are needed, since the focus state is passed in as an argument.
  TcxTimeEditProperties properties(nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    properties.SetUseTimeFormatWhenUnfocused(c.UseTimeFormat);
    properties.SetShowDate(c.ShowDate);
    Variant display;
    properties.PrepareDisplayValue(c.Value, display, c.Focused);
    EXPECT_EQ(String(c.Text), VarToStr(display));
  }
  Variant display;
  try {
    properties.PrepareDisplayValue(VarArrayOf({Variant(1), Variant(2)}), display, false);
    // Reached only if nothing was thrown. The exception is caught by hand so that its message can
    // be checked too.
    ADD_FAILURE() << "an array is no time";
  } catch (const EConvertError& e) {
    EXPECT_EQ(String(u"Could not convert to time"), e.Message());
  }
}
