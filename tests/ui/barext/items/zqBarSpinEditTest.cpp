/*
 * Checks a numeric spin edit on a bar at two levels: the item's rules for values, bounds, suffixes
 * and increments, and the live control's answer to mouse, keys and wheel. The first two tests set
 * properties directly and need no visible bar. The others show the bar, focus the edit with a
 * click, since keys and wheel go to the focused control, and then compare the edit's current text
 * or value after the messages have been processed.
 */
#include <functional>
#include <string>

#include "tests/ui/barext/items/BarHostTestUtil.h"
#include "core/Utf.h"

namespace {

class SpinEdit : public TBarHostTest {
 protected:
  void SetUp() override {
    TBarHostTest::SetUp();
    Spin = AddItem<TzqBarSpinEdit>(u"Zoom");
    Bar->ItemLinks()->Add(Spin);
  }
  // The cast gives null when the link holds no control or one of another kind, so tests assert on
  // it or use it once the bar is shown.
  TzqBarSpinEditControl* Control() { return dynamic_cast<TzqBarSpinEditControl*>(LinkOf(Spin)->Control()); }
  // Part 0 is the text field, part 3 the up button and part 4 the down button.
  TPoint PartPoint(Integer APart) { return ScreenPoint(Spin, Centre(Control()->Parts()[APart])); }
  // Focuses the edit with a click on its text field.
  void Focus() { ClickAt(PartPoint(0)); }
  // The text in the focused edit, which the buttons step.
  std::string Text() { return std::string(StringToUTF8(Spin->CurText())); }

  TzqBarSpinEdit* Spin = nullptr;
};

// One row of the table: Act prepares a new item, after which its text and value must equal the
// last two fields.
struct TSpinModelCase {
  const char* Name;
  std::function<void(TzqBarSpinEdit*)> Act;
  const char* Text;
  Extended Value;
};

TEST_F(SpinEdit, ValuesAreNormalisedClampedAndFormattedAsTheItemSays) {
  // Fractions are cut toward zero on integer edits, so -2.9 becomes -2 and not -3. Equal bounds of
  // 0 mean no limit, which is why 123456 passes on a new item.
  const TSpinModelCase cases[] = {
      {"a new edit", [](TzqBarSpinEdit*) {}, "0", 0},
      {"bounds 0/0 take anything", [](TzqBarSpinEdit* s) { s->SetValue(123456); }, "123456", 123456},
      {"12 above MaxValue 10",
       [](TzqBarSpinEdit* s) {
         s->SetMaxValue(10);
         s->SetValue(12);
       },
       "10", 10},
      {"MaxValue below MinValue pulls both",
       [](TzqBarSpinEdit* s) {
         s->SetValue(3);
         // MinValue is still 0, so it is pulled down to -5 as well, and the 3 follows into the now
         // single allowed value.
         s->SetMaxValue(-5);
       },
       "-5", -5},
      {"2.9 on integers", [](TzqBarSpinEdit* s) { s->SetValue(2.9L); }, "2", 2},
      {"-2.9 on integers", [](TzqBarSpinEdit* s) { s->SetValue(-2.9L); }, "-2", -2},
      {"a suffix",
       [](TzqBarSpinEdit* s) {
         // No place is set, so the text goes behind the number; ppStart in the next case puts it
         // in front.
         s->SetPrefix(u"px");
         s->SetValue(5);
       },
       "5px", 5},
      {"a prefix in front",
       [](TzqBarSpinEdit* s) {
         s->SetPrefix(u"x");
         s->SetPrefixPlace(ppStart);
         s->SetValue(5);
       },
       "x5", 5},
      {"a text with its suffix",
       [](TzqBarSpinEdit* s) {
         s->SetPrefix(u"px");
         s->SetText(u"7px");
       },
       "7px", 7},
      {"a text of letters only",
       [](TzqBarSpinEdit* s) {
         s->SetPrefix(u"px");
         s->SetValue(4);
         // A text with no number in it leaves the earlier value, 4, and the edit shows that again
         // with its suffix.
         s->SetText(u"abc");
       },
       "4px", 4},
      {"a text above the range",
       [](TzqBarSpinEdit* s) {
         s->SetMaxValue(10);
         s->SetText(u"99");
       },
       "10", 10},
      {"floats keep their fraction",
       [](TzqBarSpinEdit* s) {
         // The type comes first, because an integer edit would cut 2.5 to 2 on assignment.
         s->SetValueType(TzqBarSpinEditValueType::svtFloat);
         s->SetValue(2.5L);
       },
       "2.5", 2.5L},
      {"floats turned to integers",
       [](TzqBarSpinEdit* s) {
         s->SetValueType(TzqBarSpinEditValueType::svtFloat);
         s->SetValue(2.5L);
         s->SetValueType(TzqBarSpinEditValueType::svtInteger);
       },
       "2", 2},
      {"a half-typed text reads as MinValue",
       [](TzqBarSpinEdit* s) {
         s->SetMinValue(-3);
         s->SetMaxValue(9);
       },
       "0", 0},
  };
  for (const TSpinModelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new item for each case, so bounds, suffix and type do not carry over to the next.
    auto* spin = static_cast<TzqBarSpinEdit*>(Manager->AddItem(TzqBarSpinEdit::StaticClass()));
    c.Act(spin);
    EXPECT_EQ(c.Text, std::string(StringToUTF8(spin->Text())));
    EXPECT_EQ(c.Value, spin->Value());
    delete spin;
  }
  auto* spin = static_cast<TzqBarSpinEdit*>(Manager->AddItem(TzqBarSpinEdit::StaticClass()));
  spin->SetMinValue(-3);
  spin->SetMaxValue(9);
  // A lone minus sign is no number yet, so it is read as the lower bound.
  EXPECT_EQ(-3, spin->TextToValue(u"-"));
  // MaxValue below MinValue: both move and the value follows.
  spin->SetMinValue(0);
  spin->SetMaxValue(0);
  // With both bounds back at 0 there is no limit, so 4 is accepted although MaxValue is 0.
  spin->SetValue(4);
  spin->SetMaxValue(-5);
  EXPECT_EQ(-5, spin->MinValue());
  EXPECT_EQ(-5, spin->MaxValue());
  EXPECT_EQ(-5, spin->Value());
  EXPECT_EQ(-5, spin->CurValue());
  delete spin;
}

TEST_F(SpinEdit, TheIncrementIsPositiveAndWholeForIntegers) {
  const struct {
    TzqBarSpinEditValueType Type;
    Extended Set, Stored;
  } cases[] = {
      {TzqBarSpinEditValueType::svtInteger, 0.5L, 1},  {TzqBarSpinEditValueType::svtInteger, 2.7L, 2},
      {TzqBarSpinEditValueType::svtInteger, 0, 1},     {TzqBarSpinEditValueType::svtInteger, -3, 1},
      {TzqBarSpinEditValueType::svtFloat, 0.5L, 0.5L}, {TzqBarSpinEditValueType::svtFloat, 0, 1},
      {TzqBarSpinEditValueType::svtFloat, -0.25L, 1},
  };
  // Integers are truncated first and checked afterwards: 0.5 becomes 0, which is not positive, so
  // 1 is stored, while 2.7 becomes 2. Floats keep 0.5 and fall back to 1 for 0 and -0.25.
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.Set));
    Spin->SetValueType(c.Type);
    Spin->SetIncrement(c.Set);
    EXPECT_EQ(c.Stored, Spin->Increment());
  }
  // Turning a float edit into an integer one truncates the increment with the value.
  Spin->SetValueType(TzqBarSpinEditValueType::svtFloat);
  Spin->SetIncrement(0.5L);
  Spin->SetValue(2.5L);
  Spin->SetValueType(TzqBarSpinEditValueType::svtInteger);
  EXPECT_EQ(1, Spin->Increment());
  EXPECT_EQ(2, Spin->Value());
  Spin->SetValueType(TzqBarSpinEditValueType::svtFloat);
  Spin->SetValue(0.5L);
  Spin->SetValueType(TzqBarSpinEditValueType::svtInteger);
  // A value has no such lower limit as the increment: 0.5 is cut to 0 and stays 0.
  EXPECT_EQ(0, Spin->Value());
}

TEST_F(SpinEdit, ButtonsStepAtOnceThenRepeatWhileThePointerStaysOnThem) {
  Spin->SetPrefix(u"px");
  Integer clicks = 0;
  TzqBarSpinEditButton last = sbNone;
  // Runs once per step, repeats included, so the count can be compared with the number shown.
  Spin->SetOnButtonClick([&](TzqBarSpinEdit*, TzqBarSpinEditButton b) {
    ++clicks;
    last = b;
  });
  Show();
  Focus();
  ASSERT_NE(nullptr, Control());
  ASSERT_GT(Control()->Parts()[3].Width(), 0);
  // The wait before the first repeat; a double-click time of 500 ms, for example, makes it 400.
  const UINT first = GetDoubleClickTime() - 100;
  MoveTo(PartPoint(3));
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ("1px", Text());
  EXPECT_EQ(3, Control()->ActiveButtonIndex());
  EXPECT_EQ(sbUp, last);
  Wait(Integer(first) - 20);
  EXPECT_EQ("1px", Text()) << "no repeat before the double-click time less 100 ms";
  // Now 110 ms past that wait, and exactly one repeat has come.
  Wait(130);
  EXPECT_EQ("2px", Text());
  Wait(100);
  EXPECT_EQ("3px", Text());
  // Off the button the steps pause, and nothing shows pressed.
  MoveTo(PartPoint(0));
  Wait(300);
  EXPECT_EQ("3px", Text());
  EXPECT_EQ(-1, Control()->ActiveButtonIndex());
  // The button is still held, so returning to it resumes the steps without a new press.
  MoveTo(PartPoint(3));
  Wait(100);
  EXPECT_EQ("4px", Text());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  Wait(500);
  EXPECT_EQ("4px", Text());
  EXPECT_EQ(0u, Control()->TimerID());
  EXPECT_EQ(-1, Control()->ActiveButtonIndex());
  EXPECT_EQ(nullptr, GetCapture());
  // One press and three repeats, which agrees with the 4 in the text.
  EXPECT_EQ(4, clicks);

  // The down button, one press and release: one step.
  MoveTo(PartPoint(4));
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ("3px", Text());
  EXPECT_EQ(sbDown, last);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SpinEdit, KeysAndTheWheelStepAndTypingKeepsToNumbers) {
  Spin->SetMaxValue(5);
  Show();
  Focus();
  ASSERT_TRUE(Control()->Focused());
  Press(VK_UP);
  Press(VK_UP);
  EXPECT_EQ(2, Spin->CurValue());
  Press(VK_DOWN);
  EXPECT_EQ(1, Spin->CurValue());
  // The key held shows its button pressed until it is let go.
  Drv->KeyDown(VK_UP);
  // The held key also makes a step, from 1 to 2, which the wheel turns below start from.
  Application->ProcessMessages();
  EXPECT_EQ(3, Control()->ActiveButtonIndex());
  Drv->KeyUp(VK_UP);
  Application->ProcessMessages();
  EXPECT_EQ(-1, Control()->ActiveButtonIndex());
  // Six notches from 2 would reach 8, so the result shows the limit at 5.
  for (int i = 0; i < 6; ++i) {
    Drv->Wheel(120);
    Application->ProcessMessages();
  }
  EXPECT_EQ(5, Spin->CurValue()) << "clamped to MaxValue";
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(4, Spin->CurValue());

  // MinValue 0: "-" and letters are refused, digits pass.
  Spin->SetMaxValue(1000);
  // Puts the caret behind the 4, so the accepted 7 makes 47; the raised MaxValue leaves room for
  // it.
  Press(VK_END);
  Drv->TypeText(u"-a7");
  Application->ProcessMessages();
  EXPECT_EQ(u"47", Spin->CurText());
  Spin->SetMinValue(-10);
  Press(VK_HOME);
  Drv->TypeText(u"-");
  Application->ProcessMessages();
  // -47 is below the MinValue of -10 and still stands: typing is filtered by character, and the
  // text is not clamped at this point.
  EXPECT_EQ(u"-47", Spin->CurText());
  // A float edit takes the decimal separator.
  Spin->SetValueType(TzqBarSpinEditValueType::svtFloat);
  Drv->TypeText(u".");
  Application->ProcessMessages();
  EXPECT_NE(String::npos, Spin->CurText().find(u'.'));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SpinEdit, AReadOnlyEditIgnoresWheelAndArrowsAndShowsNoActiveButton) {
  Spin->SetReadOnly(true);
  // Read-only stops the user, not the program, so this assignment takes effect.
  Spin->SetValue(3);
  int clicks = 0;
  Spin->SetOnButtonClick([&](TzqBarSpinEdit*, TzqBarSpinEditButton) { ++clicks; });
  Show();
  Focus();
  Press(VK_UP);
  Drv->Wheel(120);
  Application->ProcessMessages();
  EXPECT_EQ(3, Spin->CurValue());
  MoveTo(PartPoint(3));
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(-1, Control()->ActiveButtonIndex());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // The press on the up button stepped nothing and fired no click.
  EXPECT_EQ(3, Spin->CurValue());
  EXPECT_EQ(3, Spin->Value());
  EXPECT_EQ(0, clicks);
  // Even a direct request to show a button pressed is turned down while the edit is read-only.
  Control()->SetActiveButtonIndex(4);
  EXPECT_EQ(-1, Control()->ActiveButtonIndex());
}

}  // namespace
