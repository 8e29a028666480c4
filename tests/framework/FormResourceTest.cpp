// Forms read from their descriptions: classes found by name, events bound to
// the form's published methods, children placed in their parents, and bad
// descriptions refused with the place named.

#include "core/Exceptions.h"
#include "core/Clock.h"
#include "core/Filer.h"
#include "core/Utf.h"
#include "core/TypInfo.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fwtest {
namespace {

// The handlers do nothing but leave a trace, so a test can see from Log which ones ran and in what
// order. Creation and timer ticks are counted apart, which keeps them out of the Log comparisons.
class TMainTestForm : public TForm {
  QV_CLASS(TMainTestForm, TForm)
 public:
  using TForm::TForm;
  void FormCreate(TObject*) { ++Creates; }
  void InnerClick(TObject*) { Log.push_back("inner"); }
  void Button1Click(TObject*) { Log.push_back("button"); }
  void Timer1Timer(TObject*) { ++Ticks; }
  // Logs the virtual key code, which does not depend on case: typing "x" gives "key 88", the code
  // of the X key, and the character itself follows through BottomKeyPress.
  void BottomKeyDown(TObject*, WORD& Key, TShiftState) { Log.push_back("key " + std::to_string(Key)); }
  void BottomKeyPress(TObject*, Char& Key) { Log.push_back(std::string("char ") + char(Key)); }
  Integer Creates = 0, Ticks = 0;
  std::vector<std::string> Log;
};

// The reader binds an event such as OnClick = InnerClick by searching for the name here, so a
// handler used in kMainForm must appear in this list.
constexpr TMethodEntry MainMethods[] = {
    QV_METHOD(TMainTestForm, FormCreate),    QV_METHOD(TMainTestForm, InnerClick),
    QV_METHOD(TMainTestForm, Button1Click),  QV_METHOD(TMainTestForm, Timer1Timer),
    QV_METHOD(TMainTestForm, BottomKeyDown), QV_METHOD(TMainTestForm, BottomKeyPress),
};
QV_CLASS_IMPL_METHODS(TMainTestForm, TForm, MainMethods)

const char* const kMainForm = R"(object MainTestForm: TMainTestForm
  Left = 100
  Top = 80
  Caption = 'Main'
  ClientWidth = 400
  ClientHeight = 300
  Position = poDesigned
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Outer: TTestPanel
    Align = alTop
    Height = 100
    object Inner: TTestPanel
      Left = 10
      Top = 10
      Width = 200
      Height = 60
      Anchors = [akLeft, akTop, akRight]
      OnClick = InnerClick
      object Button1: TTestButton
        Left = 5
        Top = 5
        Width = 60
        Height = 25
        Caption = '&Go'
        TabOrder = 0
        OnClick = Button1Click
      end
    end
  end
  object Bottom: TTestPanel
    Align = alClient
    TabStop = True
    TabOrder = 1
    OnKeyDown = BottomKeyDown
    OnKeyPress = BottomKeyPress
  end
  object Timer1: TTestTimer
    Interval = 50
    OnTimer = Timer1Timer
  end
end
)";

class FormResource : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    // SetUp runs before each test, but the class and the form resource belong to the whole
    // program. The static flag lets them be added a single time, whichever test comes first.
    static bool added = false;
    if (!added) {
      added = true;
      RegisterClass(TMainTestForm::StaticClass());
      AddFormResource(u"TMainTestForm", kMainForm);
    }
  }
};

TEST_F(FormResource, CreateFormReadsTheDescriptionNamedAfterTheClass) {
  TMainTestForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  // OnCreate fired once, with the handler bound from the text, so events are already connected
  // when the form announces its creation.
  EXPECT_EQ(form->Creates, 1);
  EXPECT_EQ(form->Name(), u"MainTestForm");
  EXPECT_EQ(form->Caption(), u"Main");
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 300);
  auto* outer = static_cast<TTestPanel*>(form->FindComponent(u"Outer"));
  auto* inner = static_cast<TTestPanel*>(form->FindComponent(u"Inner"));
  auto* button = static_cast<TTestButton*>(form->FindComponent(u"Button1"));
  auto* bottom = static_cast<TTestPanel*>(form->FindComponent(u"Bottom"));
  // Stops the test before a null pointer is used. The static_casts above do not check the type;
  // they rely on kMainForm giving these names to these classes.
  ASSERT_TRUE(outer && inner && button && bottom);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(button->Parent(), inner);
  EXPECT_EQ(bottom->Parent(), form);
  // aligned before the form ever had a window
  EXPECT_EQ(outer->BoundsRect(), Rect(0, 0, 400, 100));
  // Outer takes the top 100 of the 300 client rows, and Bottom with alClient gets the 200 that are
  // left.
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 100, 400, 300));
  // A timer is no control and has no parent, so its place in the form is seen by its owner.
  EXPECT_EQ(form->FindComponent(u"Timer1")->Owner(), form);
  // the handler is the form's published method
  button->Click();
  EXPECT_EQ(form->Log, std::vector<std::string>{"button"});
}

TEST_F(FormResource, AFormOpensHeadlessAndClicksKeysAndTimersReachTheirHandlers) {
  TMainTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Pump();
  ASSERT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  auto* inner = static_cast<TTestPanel*>(form->FindComponent(u"Inner"));
  auto* button = static_cast<TTestButton*>(form->FindComponent(u"Button1"));
  auto* bottom = static_cast<TTestPanel*>(form->FindComponent(u"Bottom"));

  ClickAt(button, 10, 10);
  // The point is in Inner but clear of Button1, which covers 5 to 65 across and 5 to 30 down.
  // Nearer the corner the button would take the click.
  ClickAt(inner, 150, 40);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"button", "inner"}));

  // the first tab stop got the focus when the form was activated
  EXPECT_EQ(form->ActiveControl(), button);
  Drv->PressKey(VK_TAB);
  Pump();
  EXPECT_TRUE(bottom->Focused());
  form->Log.clear();
  Drv->TypeText(u"x");
  Pump();
  EXPECT_EQ(form->Log, (std::vector<std::string>{"key 88", "char x"}));
  // Alt with the accelerator letter clicks the button from anywhere on the
  // form; the focused control still hears the keys go down
  form->Log.clear();
  Drv->KeyDown(VK_MENU);
  Drv->PressKey('G');
  Drv->KeyUp(VK_MENU);
  Pump();
  // 18 is the Alt key and 71 is G. No "char" entry appears, because the accelerator uses up the
  // letter before it becomes typed text.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"key 18", "key 71", "button"}));

  // The timer is made to run on driven time, so the loop does not depend on real waiting. It ends
  // solely through two ticks: a timer that never reached its handler would keep the test here for
  // good.
  qvClock::Drive(true);
  Drv->SetSkipTimeWhenIdle(true);
  while (form->Ticks < 2) Application->HandleMessage();
  // Both switches reach beyond this form, so they are put back for whatever runs next.
  Drv->SetSkipTimeWhenIdle(false);
  qvClock::Drive(false);
  EXPECT_EQ(form->Ticks, 2);
}

TEST_F(FormResource, ABadDescriptionNamesThePlaceOfTheFault) {
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  // Each text has a single fault, paired with what the message must mention: the component and
  // property when a value does not fit, or the unknown class or handler name itself.
  const TCase cases[] = {
      {"object F: TForm\n  object P: TNoSuchPanel\n  end\nend\n", "TNoSuchPanel"},
      {"object F: TForm\n  object P: TTestPanel\n    Align = alSideways\n  end\nend\n", "P.Align"},
      {"object F: TForm\n  object P: TTestPanel\n    Width = 'wide'\n  end\nend\n", "P.Width"},
      {"object F: TForm\n  Position = 12\nend\n", "Position"},
      {"object F: TForm\n  object B: TTestButton\n    OnClick = NoSuchHandler\n  end\nend\n", "NoSuchHandler"},
  };
  for (const TCase& c : cases) {
    // A fresh form for each case, so that parts read before one fault cannot disturb the next
    // description.
    TForm form(nullptr);
    std::string message;
    try {
      ReadComponentFromText(UTF8ToString(c.Text), &form);
      // Stands in when reading succeeds. It contains none of the expected words, so a fault that
      // goes unnoticed fails the check below.
      message = "(nothing raised)";
    } catch (const Exception& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Text << " -> " << message;
  }
}

TEST_F(FormResource, ADescriptionMadeAtAnotherDensityIsScaledToTheScreen) {
  TForm form(nullptr);
  ReadComponentFromText(
      u"object F: TForm\n  Left = 30\n  ClientWidth = 500\n  ClientHeight = 250\n"
      u"  PixelsPerInch = 120\n  object P: TTestPanel\n    Left = 50\n    Top = 25\n"
      u"    Width = 100\n    Height = 40\n  end\nend\n",
      &form);
  // Sizes shrink by 96/120, or 0.8, but the form's own Left stays at 30. The client area goes from
  // 500 by 250 to 400 by 200; the panel's 50, 25, 100, 40 become 40, 20, 80, 32, which puts its
  // right edge at 120 and its bottom at 52.
  EXPECT_EQ(form.Left(), 30);
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 200);
  EXPECT_EQ(form.PixelsPerInch(), 96);
  EXPECT_EQ(static_cast<TControl*>(form.FindComponent(u"P"))->BoundsRect(), Rect(40, 20, 120, 52));
}

class TTestFrame : public TFrame {
  QV_CLASS(TTestFrame, TFrame)
 public:
  using TFrame::TFrame;
};
QV_CLASS_IMPL(TTestFrame, TFrame)

TEST_F(FormResource, AFrameReadsItsOwnDescriptionAndSitsOnAForm) {
  static bool added = false;
  if (!added) {
    added = true;
    AddFormResource(u"TTestFrame",
                    "object TestFrame: TTestFrame\n  Width = 200\n  Height = 60\n"
                    "  object Go: TTestButton\n    Left = 4\n    Top = 4\n  end\nend\n");
  }
  TForm* form = new TForm(Application);
  auto* frame = new TTestFrame(form);
  // A plain new does not make this call by itself. By now the object is a complete TTestFrame,
  // which it is not yet while its base constructors run, so its class can be used to find the
  // description.
  frame->AfterConstruction();
  frame->SetParent(form);
  frame->SetAlign(alBottom);
  EXPECT_EQ(frame->Height(), 60);
  // The height of 60 from the description survives the alignment, which changes just the position
  // and the width.
  EXPECT_EQ(frame->Top(), form->ClientHeight() - 60);
  auto* go = dynamic_cast<TTestButton*>(frame->FindComponent(u"Go"));
  // The dynamic_cast gives null for a wrong class too, so this one check covers both a missing
  // child and one of another type.
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Parent(), frame);
  form->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(go->Handle()));
}

TEST_F(FormResource, AFormWithoutADescriptionIsBuiltInCode) {
  TCustomForm* form = NewForm(TForm::StaticClass(), Application);
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_FALSE(form->Visible());
  delete form;
  // A class that is not a form is refused with an exception, although it is a valid control class.
  EXPECT_THROW(NewForm(TTestPanel::StaticClass(), nullptr), EInvalidOperation);
}

}  // namespace
}  // namespace fwtest
