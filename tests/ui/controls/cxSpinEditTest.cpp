/*
 * Drives spin editors on a form with keys, mouse and wheel, and checks their value, text, layout
 * and painted pixels. Most tests make an editor with NewSpin, change its properties, send input
 * and let ProcessMessages handle it before they look at the result. The repeat of a held button
 * runs on a driven clock, painting is read from a bitmap, and native drawing goes to a fake theme
 * library that records the parts in a global list. Locale, clock and theme library outlast a test,
 * so scope guards and a destructor put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Classes.h"
#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinTheme.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqThemeManager.h"
#include "framework/Graphics.h"

namespace {

class cxSpinEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxSpinEdit::RegisterUnit, 260, 230); }
  // The form owns the editor, so a test need not delete it; the loops do, because the next case
  // puts its editor in the same place. The layout numbers further down rest on the width of 120
  // and the height of 21.
  TcxSpinEdit* NewSpin(Integer X, Integer Y, Integer AWidth = 120) {
    auto* edit = new TcxSpinEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, AWidth, 21);
    Application->ProcessMessages();
    return edit;
  }
  // The focus and the typed text belong to the inner control, not to the editor around it, so
  // Focus and Text both go through it.
  TWinControl* Inner(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl(); }
  void Focus(TcxCustomTextEdit* AEdit) {
    Inner(AEdit)->SetFocus();
    Application->ProcessMessages();
  }
  // The screen point at the middle of a button as the editor drew it.
  TPoint ButtonCentre(TcxCustomEdit* AEdit, Integer AButton) {
    // Finds the button by its ButtonIndex and takes the bounds of the last layout, so a property
    // change has to be processed first. The driver's mouse takes screen points, hence the
    // conversion: bounds of {101, 2, 118, 10} give the client point (109, 6).
    for (auto& info : AEdit->ViewInfo()->ButtonsInfo)
      if (info->ButtonIndex == AButton) {
        const TRect& b = info->Bounds;
        return AEdit->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
      }
    // This does not stop the test: it is marked as failed and goes on with the point (0, 0).
    ADD_FAILURE() << "no button " << AButton;
    return TPoint{};
  }
  // A double holds every integer only up to 2^53, so neighbours near the Int64 limits look equal
  // here. The overflow test reads AsInt64 instead.
  double Value(TcxCustomSpinEdit* AEdit) { return AEdit->Value().AsDouble(); }
};

String Text(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl()->Text(); }

TEST_F(cxSpinEditTest, ANewEditorHoldsAnIntegerZeroAndStepsByOneAndTen) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  EXPECT_EQ(vtInt, edit->Properties()->ValueType());
  EXPECT_EQ(varInt64, VarType(edit->Value()));
  EXPECT_EQ(2, edit->Properties()->Buttons()->Count());
  EXPECT_EQ(String(u"0"), Text(edit));
  EXPECT_EQ(0, edit->EditValue().AsInteger());
  EXPECT_FALSE(VarIsNull(edit->EditValue()));
  Focus(edit);
  Key(VK_UP);
  EXPECT_EQ(String(u"1"), Text(edit));
  Key(VK_PRIOR);
  EXPECT_EQ(11, Value(edit));
  // From 11, Page Down takes off ten and the two Downs one each: 1, 0, -1.
  Key(VK_NEXT);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(-1, Value(edit));
  // "-1" has two characters, so 2 is the position after the last one.
  EXPECT_EQ(2, edit->SelStart()) << "the caret goes to the end after a step";
  Leave();
  EXPECT_EQ(Variant(Int64(-1)), edit->EditValue());
}

struct TStepCase {
  const char* Name;
  TcxSpinEditValueType Type;
  double Start, Min, Max;  // Min == Max: no bounds in force
  bool Circular;
  // The small step only. The case with VK_PRIOR uses the large step, which keeps its default of
  // ten.
  double Increment;
  uint8_t Key;
  double Expected;
};

// A step past a bound stops on it, so 9 + 2 under a maximum of 10 gives 10; with Circular it goes
// to the other bound, 0. A value already outside moves only inward: from 15, Down gives 10 and Up
// leaves 15. Integer results round halves to the even number, 2.5 to 2 and 3.5 to 4. The float
// wrap fits a range counted as 10 - 0 + 1 = 11: 9.5 + 1 - 11 = -0.5.
TEST_F(cxSpinEditTest, StepsStopClipOrWrapAtTheBounds) {
  // No double equals 2^63 - 1, so this constant is really 2^63. The expected value rounds the same
  // way when Value reads the Int64 as a double.
  const double i64max = 9223372036854775807.0;
  const TStepCase cases[] = {
      {"limit at the top", vtInt, 9, 0, 10, false, 2, VK_UP, 10},
      {"wrap at the top", vtInt, 9, 0, 10, true, 2, VK_UP, 0},
      {"no bounds", vtInt, 9, 0, 0, false, 2, VK_UP, 11},
      {"limit at the bottom", vtInt, 1, 0, 10, false, 2, VK_DOWN, 0},
      {"wrap at the bottom", vtInt, 1, 0, 10, true, 2, VK_DOWN, 10},
      {"above max, down", vtInt, 15, 0, 10, false, 1, VK_DOWN, 10},
      {"above max, up", vtInt, 15, 0, 10, false, 1, VK_UP, 15},
      {"above max, up, wrap", vtInt, 15, 0, 10, true, 1, VK_UP, 0},
      {"below min, up", vtInt, -5, 0, 10, false, 1, VK_UP, 0},
      {"below min, down", vtInt, -5, 0, 10, false, 1, VK_DOWN, -5},
      {"below min, down, wrap", vtInt, -5, 0, 10, true, 1, VK_DOWN, 10},
      {"2.5 rounds to 2", vtInt, 0, 0, 0, false, 2.5, VK_UP, 2},
      {"3.5 rounds to 4", vtInt, 0, 0, 0, false, 3.5, VK_UP, 4},
      {"large step clipped", vtInt, 5, 0, 10, false, 1, VK_PRIOR, 10},
      {"float wrap counts a whole unit", vtFloat, 9.5, 0, 10, true, 1, VK_UP, -0.5},
      {"float step", vtFloat, 1.25, 0, 0, false, 0.5, VK_DOWN, 0.75},
      {"int64 top without bounds", vtInt, i64max, 0, 0, false, 1, VK_UP, i64max},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxSpinEdit* edit = NewSpin(10, 10);
    TcxSpinEditProperties* p = edit->Properties();
    p->SetValueType(c.Type);
    // Without bounds the setters are not called at all, so such a case runs with the bounds of a
    // new editor.
    if (c.Min != c.Max) {
      p->SetMinValue(c.Min);
      p->SetMaxValue(c.Max);
    }
    p->SetCircular(c.Circular);
    p->SetIncrement(c.Increment);
    // The double 2^63 does not fit an Int64, so this case must start from the integer maximum
    // itself and not from c.Start.
    if (c.Type == vtInt && c.Start == i64max)
      edit->SetValue(Variant(std::numeric_limits<Int64>::max()));
    else
      edit->SetValue(Variant(c.Start));
    Focus(edit);
    Key(c.Key);
    EXPECT_DOUBLE_EQ(c.Expected, Value(edit));
    delete edit;
  }
}

// Asks GetNewValue directly and compares Int64 values, since a double could not tell top from top
// - 1. Without bounds a plain step stops at the limit of the type, while a circular one runs on
// through it: top - 1 plus 10 passes top by 9 and lands on bottom + 8, and bottom + 2 minus 10
// lands on top - 7. The cases with one bound show that the other side still ends at the type's
// limit.
TEST_F(cxSpinEditTest, StepsNearTheInt64LimitsNeverOverflow) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  TcxSpinEditProperties* p = edit->Properties();
  const Int64 top = std::numeric_limits<Int64>::max(), bottom = std::numeric_limits<Int64>::min();
  // Min or Max of 0 here: not in force.
  struct TCase {
    Int64 Start;
    double Min, Max;
    bool Circular;
    TcxSpinEditButton Button;
    Int64 Expected;
  };
  const TCase cases[] = {
      {top - 1, 0, 0, false, sebFastForward, top},        {bottom + 1, 0, 0, false, sebFastBackward, bottom},
      {top - 5, -9e18, 0, false, sebBackward, top - 6},   {bottom + 5, 0, 9e18, false, sebForward, bottom + 6},
      {top - 5, -9e18, 0, false, sebFastForward, top},    {top - 1, 0, 0, true, sebFastForward, bottom + 8},
      {bottom + 2, 0, 0, true, sebFastBackward, top - 7},
  };
  for (const TCase& c : cases) {
    // One editor serves all the cases. The setters below are skipped for 0, so without this a
    // bound from the case before would stay in force.
    p->AssignedValues()->RestoreDefaults();
    if (c.Min != 0) p->SetMinValue(c.Min);
    if (c.Max != 0) p->SetMaxValue(c.Max);
    p->SetCircular(c.Circular);
    p->SetValueType(vtInt);
    edit->SetValue(Variant(c.Start));
    Variant result;
    ASSERT_TRUE(edit->GetNewValue(c.Button, result)) << c.Start;
    EXPECT_EQ(c.Expected, result.AsInt64()) << c.Start;
  }
  // A number outside the Int64 range becomes the lowest Int64, even a large positive one such as
  // 1e300, and so does NaN. The float type passes its number through unchanged.
  EXPECT_EQ(-9223372036854775808.0, TcxCustomSpinEditProperties::RoundToValueType(vtInt, 1e300));
  EXPECT_EQ(-9223372036854775808.0,
            TcxCustomSpinEditProperties::RoundToValueType(vtInt, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(2.5, TcxCustomSpinEditProperties::RoundToValueType(vtFloat, 2.5));
  // 7 is none of the four spin buttons, and an unknown button raises an error instead of giving
  // some default step.
  EXPECT_THROW(p->GetIncrement(static_cast<TcxSpinEditButton>(7)), EzqException);
}

TEST_F(cxSpinEditTest, TypedCharactersFollowTheValueTypeAndTheLocale) {
  // Kept as a string of its own, because a later setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string savedLocale = setlocale(LC_ALL, nullptr);
  const TFormatSettings saved = FormatSettings();
  // Runs on every way out, including the skip for a locale that is not installed. The saved
  // settings are assigned last, because ReadFormatSettings would otherwise replace them.
  auto restore = ScopeExit([&] {
    setlocale(LC_ALL, savedLocale.c_str());
    ReadFormatSettings();
    FormatSettings() = saved;
  });
  struct TCase {
    const char* Locale;
    TcxSpinEditValueType Type;
    const char16_t* Typed;
    const char16_t* Shown;
  };
  // The filter works on single characters and not on the number as a whole. An integer editor
  // drops '.' and 'x' but keeps digits, signs and 'e', so "12.5e+x-" leaves "125e+-". A float
  // editor turns the other separator into the locale's own: ',' becomes '.' in en_US, and '.'
  // becomes ',' in de_DE.
  const TCase cases[] = {
      {"en_US.UTF-8", vtInt, u"12.5e+x-", u"125e+-"}, {"en_US.UTF-8", vtFloat, u"1,5", u"1.5"},
      {"en_US.UTF-8", vtFloat, u"2.5E3a", u"2.5E3"},  {"de_DE.UTF-8", vtFloat, u"1.5", u"1,5"},
      {"de_DE.UTF-8", vtFloat, u"3,25", u"3,25"},     {"de_DE.UTF-8", vtInt, u"3,25", u"325"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Locale << " case " << (&c - cases));
    if (!setlocale(LC_ALL, c.Locale)) GTEST_SKIP() << c.Locale << " is not installed";
    ReadFormatSettings();
    TcxSpinEdit* edit = NewSpin(10, 10);
    edit->Properties()->SetValueType(c.Type);
    Focus(edit);
    edit->SelectAll();
    Type(c.Typed);
    EXPECT_EQ(String(c.Shown), Text(edit));
    delete edit;
  }
  // In de_DE the typed "1,5" is one and a half.
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Properties()->SetValueType(vtFloat);
  Focus(edit);
  edit->SelectAll();
  Type(u"1,5");
  // The step shows how the text was read: 1.5 + 1 is 2.5, shown with the comma again.
  Key(VK_UP);
  EXPECT_EQ(String(u"2,5"), Text(edit));
  EXPECT_DOUBLE_EQ(2.5, Value(edit));
}

// Characters, Backspace and Delete must all leave the text alone, while an arrow key, the wheel
// and a click on a button still step: 0, 1, 2 and back to 1.
TEST_F(cxSpinEditTest, WithoutCanEditOnlyStepsChangeTheValue) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Properties()->SetCanEdit(false);
  Focus(edit);
  Type(u"42");
  Key(VK_BACK);
  Key(VK_DELETE);
  EXPECT_EQ(String(u"0"), Text(edit)) << "the text keeps the new editor's 0";
  Key(VK_UP);
  EXPECT_EQ(String(u"1"), Text(edit));
  Drv->MoveMouse(edit->ClientToScreen(TPoint{20, 10}).X, edit->ClientToScreen(TPoint{20, 10}).Y);
  // 120 is one notch of the wheel and makes one step up. The mouse is moved over the editor first,
  // to a point left of the buttons.
  Drv->Wheel(120);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"2"), Text(edit));
  const TPoint down = ButtonCentre(edit, sebBackward);
  Drv->Click(down.X, down.Y);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"1"), Text(edit));
}

TEST_F(cxSpinEditTest, UseCtrlIncrementLeavesThePlainArrowsToTheText) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Properties()->SetUseCtrlIncrement(true);
  edit->SetValue(Variant(Int64(50)));
  Focus(edit);
  Key(VK_HOME);
  Key(VK_UP);
  EXPECT_EQ(50, Value(edit));
  // With the setting on, a step needs Ctrl: plain Up left 50 as it was, Ctrl+Up makes it 51, and
  // Ctrl+Page Down takes off the large step of ten, which gives 41.
  KeyWith(VK_CONTROL, VK_UP);
  EXPECT_EQ(51, Value(edit));
  KeyWith(VK_CONTROL, VK_NEXT);
  EXPECT_EQ(41, Value(edit));
}

TEST_F(cxSpinEditTest, AHeldButtonRepeatsAfter400AndThenEvery100Milliseconds) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  Focus(edit);
  // The clock is driven before the button goes down, so that the repeat timer starts on it and
  // real time plays no part.
  qvClock::Drive(true);
  auto undrive = ScopeExit([] { qvClock::Drive(false); });
  const TPoint up = ButtonCentre(edit, sebForward);
  Drv->MoveMouse(up.X, up.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(1, Value(edit)) << "one step at once";
  EXPECT_TRUE(edit->IsSpinning());
  // Each entry is the wait since the entry before and the value after it. Counted from the press,
  // nothing happens at 399 ms, the first repeat comes at 400, nothing at 499, and further repeats
  // come at 500, 600 and 700.
  const std::vector<std::pair<Int64, double>> timeline = {{399, 1}, {1, 2}, {99, 2}, {1, 3}, {100, 4}, {100, 5}};
  for (const auto& [ms, expected] : timeline) {
    // The clock advances in microseconds, hence the factor of 1000.
    qvClock::Advance(ms * 1000);
    Application->ProcessMessages();
    EXPECT_EQ(expected, Value(edit)) << "after " << ms << " ms more";
  }
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->IsSpinning());
  // 500 ms is longer than the first delay and the repeat interval, so a timer left running after
  // the release would show up as another step.
  qvClock::Advance(500 * 1000);
  Application->ProcessMessages();
  EXPECT_EQ(5, Value(edit));
}

TEST_F(cxSpinEditTest, AHeldSpinKeyShowsItsButtonPressedUntilItGoesUp) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  Focus(edit);
  // Only the press is sent, so the button stays down while its state is looked at. The value at
  // the end is -1: one press made one step, and the release added none.
  Drv->KeyDown(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_EQ(epsDown, edit->PressedState());
  const TcxCustomEditViewInfo* vi = edit->ViewInfo();
  EXPECT_EQ(ebsPressed, vi->ButtonsInfo[sebBackward]->Data.State);
  EXPECT_EQ(ebsNormal, vi->ButtonsInfo[sebForward]->Data.State);
  // With the key down the mouse does not hot-track the other button.
  const TPoint up = ButtonCentre(edit, sebForward);
  Drv->MoveMouse(up.X, up.Y);
  Application->ProcessMessages();
  EXPECT_NE(ebsSelected, edit->ViewInfo()->ButtonsInfo[sebForward]->Data.State);
  Drv->KeyUp(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_EQ(epsNone, edit->PressedState());
  EXPECT_EQ(ebsNormal, edit->ViewInfo()->ButtonsInfo[sebBackward]->Data.State);
  EXPECT_EQ(-1, Value(edit));
}

// A step of zero is stored as a flag of its own, ZeroIncrement, so that reading the form does not
// fall back to the default step of one. The large increment of 5 is not zero, and its flag must
// stay out of the stream.
TEST_F(cxSpinEditTest, AZeroIncrementSurvivesTheFormData) {
  // The reader creates the editor from the class name in the stream, so the class has to be
  // registered first.
  RegisterClasses({TcxSpinEdit::StaticClass()});
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Steps");
  auto* written = new TcxSpinEdit(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Quality");
  written->Properties()->SetIncrement(0);
  written->Properties()->SetLargeIncrement(5);
  written->Properties()->SetValueType(vtFloat);
  written->SetValue(Variant(2.5));
  TMemoryStream stream;
  WriteComponentToStream(&stream, writeForm.get());
  // The written form goes before the reading starts, so what is read back can come only from the
  // stream.
  writeForm.reset();
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  const std::string written_text(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  EXPECT_NE(std::string::npos, written_text.find("ZeroIncrement = True")) << written_text;
  EXPECT_EQ(std::string::npos, written_text.find("ZeroLargeIncrement")) << written_text;
  // The conversion to text has read the stream to its end, so it is rewound for the real reading.
  stream.SetPosition(0);
  auto readForm = std::make_unique<TForm>(nullptr);
  ReadComponentFromStream(&stream, readForm.get());
  auto* read = dynamic_cast<TcxSpinEdit*>(readForm->FindComponent(u"Quality"));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(0, read->Properties()->Increment());
  EXPECT_EQ(5, read->Properties()->LargeIncrement());
  EXPECT_EQ(vtFloat, read->Properties()->ValueType());
  EXPECT_DOUBLE_EQ(2.5, read->Value().AsDouble());
}

TEST_F(cxSpinEditTest, InvalidTextIsCorrectedOrReportedAsTheSettingsSay) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  TcxSpinEditProperties* p = edit->Properties();
  p->SetMinValue(0);
  p->SetMaxValue(100);
  // Lets 'x' through the character filter. Otherwise "x1" could not be typed, and the cases of
  // text that is no number would not be reached.
  p->SetValidChars(TcxTextEditChars().set('x'));
  Focus(edit);
  edit->SelectAll();
  Type(u"250");
  Leave();
  EXPECT_EQ(Variant(Int64(100)), edit->EditValue()) << "corrected into the bounds";
  // From here on the same 250 raises an error from ValidateEdit, where leaving the editor had
  // quietly turned it into 100.
  p->SetExceptionOnInvalidInput(true);
  Focus(edit);
  edit->SelectAll();
  Type(u"250");
  EXPECT_THROW(edit->ValidateEdit(true), EcxEditError);
  edit->SelectAll();
  Type(u"x1");
  EXPECT_EQ(String(u"x1"), Text(edit));
  // Caught by hand and not with EXPECT_THROW, because the message is checked too.
  try {
    edit->ValidateEdit(true);
    ADD_FAILURE() << "no error";
  } catch (const EcxEditError& e) {
    EXPECT_EQ(String(u"Invalid numeric value"), e.Message());
  }
  // A handler may read what the number parser cannot.
  p->SetOnGetValue([](TObject*, const String& AText, Variant& AValue, String&, bool& Error) {
    if (AText == u"x1") {
      AValue = Variant(Int64(7));
      Error = false;
    }
  });
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(7, Value(edit));
}

TEST_F(cxSpinEditTest, StartUpRegistersTheKindAndItsFilterHelper) {
  // Description and hint are looked up by the class of the properties, not by that of the editor.
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(String(u"SpinEdit"), registry->GetDescriptionByClass(TcxSpinEditProperties::StaticClass()));
  EXPECT_EQ(String(u"Represents a spin editor"), registry->GetHintByClass(TcxSpinEditProperties::StaticClass()));
}

// A 120 x 21 editor: the buttons stand in the 17-pixel-high area inside the
// 2-pixel border (2..118); the arrow is 3 high, so a horizontal button is
// 4 * 3 - 3 = 9 wide, a fast one MulDiv(9, 3, 2) = 14, the stacked column
// takes the standard button width 17.
TEST_F(cxSpinEditTest, ButtonsStandWhereTheirPositionPutsThem) {
  struct TCase {
    TcxSpinEditButtonsPosition Position;
    bool Fast;
    std::vector<TRect> Bounds;  // by button index: backward, forward, fast backward, fast forward
    TRect Client;
  };
  // Widths are taken off the right end at 118. At the right with fast buttons they are 14 + 9 + 9
  // + 14 = 46, so the text area ends at 72. Stacked with fast buttons, the column of 17 stands
  // between the two of 14, and the text ends at 73. The stacked pair shares 17 rows, 8 for the
  // upper button and 9 for the lower, so the odd row goes to the lower one.
  const TCase cases[] = {
      {sbpHorzLeftRight, false, {{2, 2, 11, 19}, {109, 2, 118, 19}}, {11, 2, 109, 19}},
      {sbpHorzLeftRight, true, {{16, 2, 25, 19}, {95, 2, 104, 19}, {2, 2, 16, 19}, {104, 2, 118, 19}}, {25, 2, 95, 19}},
      {sbpHorzRight, false, {{100, 2, 109, 19}, {109, 2, 118, 19}}, {2, 2, 100, 19}},
      {sbpHorzRight, true, {{86, 2, 95, 19}, {95, 2, 104, 19}, {72, 2, 86, 19}, {104, 2, 118, 19}}, {2, 2, 72, 19}},
      {sbpVert, false, {{101, 10, 118, 19}, {101, 2, 118, 10}}, {2, 2, 101, 19}},
      {sbpVert, true, {{87, 10, 104, 19}, {87, 2, 104, 10}, {73, 2, 87, 19}, {104, 2, 118, 19}}, {2, 2, 73, 19}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.Position << (c.Fast ? " with" : " without") << " fast buttons");
    TcxSpinEdit* edit = NewSpin(10, 10);
    edit->Properties()->SpinButtons()->SetPosition(c.Position);
    edit->Properties()->SpinButtons()->SetShowFastButtons(c.Fast);
    Application->ProcessMessages();
    auto* vi = static_cast<TcxSpinEditViewInfo*>(edit->ViewInfo());
    EXPECT_EQ(3, vi->ArrowSize);
    // Must stop the case on a mismatch, because the loop below uses ButtonIndex to index c.Bounds.
    ASSERT_EQ(c.Bounds.size(), size_t(vi->ButtonCount()));
    for (auto& b : vi->ButtonsInfo)
      EXPECT_EQ(c.Bounds[size_t(b->ButtonIndex)], b->Bounds) << "button " << b->ButtonIndex;
    EXPECT_EQ(c.Client, vi->ClientRect);
    EXPECT_EQ(vi->DelimiterLine[0], vi->DelimiterLine[1]) << "no delimiter without native buttons";
    delete edit;
  }
  // Being invisible wins over ShowFastButtons: no button is left, and the text area takes all the
  // room inside the border.
  TcxSpinEdit* hidden = NewSpin(10, 10);
  hidden->Properties()->SpinButtons()->SetShowFastButtons(true);
  hidden->Properties()->SpinButtons()->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(0, hidden->Properties()->Buttons()->Count());
  EXPECT_EQ(0, hidden->ViewInfo()->ButtonCount());
  EXPECT_EQ(TRect({2, 2, 118, 19}), hidden->ViewInfo()->ClientRect);
}

// The editor's picture on a memory canvas, as RGB.
class TSpinPicture {
 public:
  // Paints once, here, from the view info as it stands. The picture does not follow later changes,
  // so a test processes its messages first and makes a new picture after each change. Coordinates
  // are those of the editor itself.
  explicit TSpinPicture(TcxCustomEdit* AEdit) : FBitmap(AEdit->Width(), AEdit->Height()) {
    TcxCanvas canvas(FBitmap.Canvas());
    AEdit->ViewInfo()->Paint(&canvas);
  }
  COLORREF At(Integer X, Integer Y) { return FBitmap.Canvas()->Pixels(X, Y); }

 private:
  TBitmap FBitmap;
};

// Right and bottom bounds are exclusive. Side by side the backward button covers columns 100 to
// 108 and the forward button 109 to 117, so the seam is at 108. Stacked, the upper button ends
// with row 9, and the lower one covers rows 10 to 18.
TEST_F(cxSpinEditTest, HotFlatNeighboursShareOneShadowLine) {
  const COLORREF shadow = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Style()->SetButtonStyle(btsHotFlat);
  // Side by side: the backward button's right column is the seam, the
  // forward button's left column is face.
  edit->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  Application->ProcessMessages();
  {
    TSpinPicture picture(edit);
    EXPECT_EQ(shadow, picture.At(108, 8));
    EXPECT_EQ(face, picture.At(109, 8));
    EXPECT_EQ(shadow, picture.At(117, 8)) << "the outer side";
    EXPECT_EQ(shadow, picture.At(100, 8));
  }
  // Stacked: the lower button's top row is face under the upper one's bottom.
  edit->Properties()->SpinButtons()->SetPosition(sbpVert);
  Application->ProcessMessages();
  {
    TSpinPicture picture(edit);
    EXPECT_EQ(shadow, picture.At(110, 9));
    EXPECT_EQ(face, picture.At(110, 10));
    EXPECT_EQ(shadow, picture.At(110, 18));
  }
}

TEST_F(cxSpinEditTest, APressedUltraFlatButtonFramesOnlyItsInnerSides) {
  const COLORREF highlight = ColorToRGB(cxEditUtils::GetHighlightBorderColor(false));
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Style()->SetButtonStyle(btsUltraFlat);
  edit->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  Focus(edit);
  Drv->KeyDown(VK_UP);  // forward pressed: 109..118, its left side is the only inner one
  Application->ProcessMessages();
  {
    TSpinPicture picture(edit);
    EXPECT_EQ(highlight, picture.At(109, 8));
    // The right, top and bottom sides lie along the editor's own border and get no highlight of
    // their own.
    EXPECT_NE(highlight, picture.At(117, 8));
    EXPECT_NE(highlight, picture.At(112, 2));
    EXPECT_NE(highlight, picture.At(112, 18));
  }
  Drv->KeyUp(VK_UP);
  Application->ProcessMessages();
  // Without an editor border the whole button is framed.
  TcxSpinEdit* bare = NewSpin(10, 40);
  // The editor has the focus when it is painted, so removing the border from the plain style alone
  // would not do; the focused and hot styles need it as well.
  for (TcxEditStyle* style : {bare->Style(), bare->StyleFocused(), bare->StyleHot()}) style->SetBorderStyle(cbsNone);
  bare->Style()->SetButtonStyle(btsUltraFlat);
  bare->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  Focus(bare);
  Drv->KeyDown(VK_UP);
  Application->ProcessMessages();
  {
    auto* vi = bare->ViewInfo();
    // Without a border the buttons stand elsewhere than in the layout test, so the sample points
    // come from the actual bounds.
    const TRect b = vi->ButtonsInfo[sebForward]->Bounds;
    TSpinPicture picture(bare);
    EXPECT_EQ(highlight, picture.At(b.Left, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(highlight, picture.At(b.Right - 1, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(highlight, picture.At((b.Left + b.Right) / 2, b.Top));
    EXPECT_EQ(highlight, picture.At((b.Left + b.Right) / 2, b.Bottom - 1));
  }
  Drv->KeyUp(VK_UP);
  Application->ProcessMessages();
}

// A theme library that is active, opens every class and records the parts
// it draws.
std::vector<std::string> gSpinThemeDrawn;

// The handle only has to be non-null. The fakes below ignore it, so nothing looks behind the
// number.
HTHEME SpinFakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(intptr_t(9)); }
HRESULT SpinFakeClose(HTHEME) { return S_OK; }
BOOL SpinFakeActive() { return TRUE; }
// Records one entry for each part drawn, such as "part 4 state 1 at 100,2". The test builds its
// expected strings in the same form, so the two must change together.
HRESULT SpinFakeDraw(HTHEME, HDC, int part, int state, const RECT* r, const RECT*) {
  gSpinThemeDrawn.push_back("part " + std::to_string(part) + " state " + std::to_string(state) + " at " +
                            std::to_string(r->Left) + "," + std::to_string(r->Top));
  return S_OK;
}

HRESULT SpinFakePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE* out) {
  *out = SIZE{11, 13};
  return S_OK;
}
// Gives the whole bounds back as content, so the theme adds no inset of its own.
HRESULT SpinFakeContentRect(HTHEME, HDC, int, int, const RECT* bounds, RECT* content) {
  *content = *bounds;
  return S_OK;
}
BOOL SpinFakePartiallyTransparent(HTHEME, int, int) { return FALSE; }
// Fails on purpose: this theme has no colours to offer.
HRESULT SpinFakeColor(HTHEME, int, int, int, COLORREF*) { return E_FAIL; }
HRESULT SpinFakeMargins(HTHEME, HDC, int, int, int, const RECT*, MARGINS* out) {
  *out = MARGINS{};
  return S_OK;
}
HRESULT SpinFakeParentBackground(HWND, HDC, const RECT*) { return S_OK; }

// Replaces the theme library for as long as it lives. Registration comes before RebindThemeModules
// both here and in the destructor, since the rebind has to find the new entry points in place. The
// list is cleared as well, because it is global and could hold entries from an earlier use.
struct TSpinRecordingTheme {
  TSpinRecordingTheme() {
    gSpinThemeDrawn.clear();
    qvDynLib::RegisterBuiltinModule(
        u"uxtheme.dll",
        {{"OpenThemeData", 0, reinterpret_cast<void*>(&SpinFakeOpen)},
         {"CloseThemeData", 0, reinterpret_cast<void*>(&SpinFakeClose)},
         {"IsThemeActive", 0, reinterpret_cast<void*>(&SpinFakeActive)},
         {"DrawThemeBackground", 0, reinterpret_cast<void*>(&SpinFakeDraw)},
         {"GetThemePartSize", 0, reinterpret_cast<void*>(&SpinFakePartSize)},
         {"GetThemeBackgroundContentRect", 0, reinterpret_cast<void*>(&SpinFakeContentRect)},
         {"IsThemeBackgroundPartiallyTransparent", 0, reinterpret_cast<void*>(&SpinFakePartiallyTransparent)},
         {"GetThemeColor", 0, reinterpret_cast<void*>(&SpinFakeColor)},
         {"GetThemeMargins", 0, reinterpret_cast<void*>(&SpinFakeMargins)},
         {"DrawThemeParentBackground", 0, reinterpret_cast<void*>(&SpinFakeParentBackground)}});
    zqThemeManager::RebindThemeModules();
  }
  ~TSpinRecordingTheme() {
    qvTheme::RegisterModules();
    zqThemeManager::RebindThemeModules();
  }
};

TEST_F(cxSpinEditTest, NativeButtonsAreTheThemesSpinPartsWithADelimiter) {
  // Made before the editor, so the fakes are already bound when native style is switched on and
  // the theme is asked for sizes and parts.
  TSpinRecordingTheme theme;
  TcxSpinEdit* edit = NewSpin(10, 10);
  edit->Style()->LookAndFeel()->SetNativeStyle(true);
  edit->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  Application->ProcessMessages();
  auto* vi = static_cast<TcxSpinEditViewInfo*>(edit->ViewInfo());
  ASSERT_EQ(2, vi->ButtonCount());
  const TRect backward = vi->ButtonsInfo[sebBackward]->Bounds, forward = vi->ButtonsInfo[sebForward]->Bounds;
  EXPECT_EQ(backward.Right + 1, forward.Left) << "one pixel between them";
  // Right is the first column after the button, so the delimiter runs down the one-pixel gap, from
  // the button's top row to its last row.
  EXPECT_EQ(TPoint({backward.Right, backward.Top}), vi->DelimiterLine[0]);
  EXPECT_EQ(TPoint({backward.Right, backward.Bottom - 1}), vi->DelimiterLine[1]);
  EXPECT_EQ(backward.Bottom - 1, forward.Bottom) << "the forward button ends a pixel higher from Vista on";
  // Drops what was drawn while messages were handled, so that only the picture painted next is
  // judged.
  gSpinThemeDrawn.clear();
  { TSpinPicture picture(edit); }
  auto drawn = [&](const TRect& R, Integer APart, Integer AState) {
    return "part " + std::to_string(APart) + " state " + std::to_string(AState) + " at " + std::to_string(R.Left) +
           "," + std::to_string(R.Top);
  };
  // Looks for one entry among all of them, so other drawn parts and their order do not matter.
  auto has = [&](const std::string& AEntry) {
    return std::find(gSpinThemeDrawn.begin(), gSpinThemeDrawn.end(), AEntry) != gSpinThemeDrawn.end();
  };
  // Side by side, the backward button is part 4 and the forward one part 3. Stacked, the same two
  // buttons are parts 2 and 1.
  EXPECT_TRUE(has(drawn(backward, 4, 1)));
  EXPECT_TRUE(has(drawn(forward, 3, 1)));
  // Stacked: up and down parts; a held key shows its button pressed (state 3).
  edit->Properties()->SpinButtons()->SetPosition(sbpVert);
  Focus(edit);
  Drv->KeyDown(VK_UP);
  Application->ProcessMessages();
  const TRect up = vi->ButtonsInfo[sebForward]->Bounds, down = vi->ButtonsInfo[sebBackward]->Bounds;
  EXPECT_EQ(up.Bottom + 1, down.Top);
  // The gap now lies between the rows, so the delimiter starts at the first row below the upper
  // button.
  EXPECT_EQ(TPoint({up.Left, up.Bottom}), vi->DelimiterLine[0]);
  gSpinThemeDrawn.clear();
  { TSpinPicture picture(edit); }
  EXPECT_TRUE(has(drawn(up, 1, 3)));
  EXPECT_TRUE(has(drawn(down, 2, 1)));
  Drv->KeyUp(VK_UP);
  Application->ProcessMessages();
}

}  // namespace
namespace {

// A text the program sets while the editor has the focus is where the next
// step starts, not the value the last step left behind.
TEST_F(cxSpinEditTest, AStepStartsFromATextTheProgramSet) {
  TcxSpinEdit* edit = NewSpin(10, 10);
  Focus(edit);
  Key(VK_UP);
  // The step must have happened for the test to mean anything. If the next step started from this
  // 1, the text would end as "2" and not "6".
  ASSERT_EQ(1, Value(edit));
  edit->SetText(u"5");
  EXPECT_EQ(5, Value(edit));
  Key(VK_UP);
  EXPECT_EQ(String(u"6"), Text(edit));
}

// A spin editor in a form description keeps its control settings and
// events, not only its properties and value.
TEST_F(cxSpinEditTest, AnEditorInAFormKeepsItsControlSettings) {
  // This editor is only examined; the one that goes through the form data is made separately
  // below.
  TcxSpinEdit* probe = NewSpin(10, 10);
  cxPublished::ExpectPublished(probe, cxPublished::TextEditorSettings({u"Value"}));

  RegisterClasses({TcxSpinEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Limits");
  auto* edit = new TcxSpinEdit(written.get());
  edit->SetParent(written.get());
  edit->SetName(u"Bitrate");
  cxPublished::GiveSettings(edit);
  // Tab stop and enabled are set to false and the value to 128 because a new editor has true, true
  // and 0. A setting lost on the way would then show after reading.
  edit->SetTabStop(false);
  edit->SetEnabled(false);
  edit->SetValue(Variant(Int64(128)));
  // Ownership of the form moves into this call, so neither written nor edit may be used after it.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxSpinEdit>(read.get(), u"Bitrate");
  ASSERT_NE(nullptr, loaded);
  EXPECT_FALSE(loaded->TabStop());
  EXPECT_FALSE(loaded->Enabled());
  EXPECT_EQ(128, loaded->Value().AsDouble());
}

}  // namespace
