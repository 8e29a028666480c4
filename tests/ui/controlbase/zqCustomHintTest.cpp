/*
 * Runs hint style controllers against a headless window driver and checks which hint window class,
 * style, text and painter result. Creating a controller changes the process-wide HintWindowClass
 * and hooks Application->OnShowHint, so the fixture installs its own handler and records the class
 * before any controller exists, then puts both back afterwards. Tests either run that handler
 * chain through RunHint or set the hinted control directly, then ask which controller is active.
 * Two style and window class pairs, A and B, differ in identity, so a class comparison tells which
 * controller won.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/zqCustomHint.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// Adds no behaviour: the class exists only so that its StaticClass() differs from that of
// TWindowB, which is what the assertions compare.
class TWindowA : public TcxCustomHintWindow {
  QV_CLASS(TWindowA, TcxCustomHintWindow)
 public:
  using TcxCustomHintWindow::TcxCustomHintWindow;
};
class TWindowB : public TcxCustomHintWindow {
  QV_CLASS(TWindowB, TcxCustomHintWindow)
 public:
  using TcxCustomHintWindow::TcxCustomHintWindow;
};
QV_CLASS_IMPL(TWindowA, TcxCustomHintWindow)
QV_CLASS_IMPL(TWindowB, TcxCustomHintWindow)

class TStyleA : public TcxCustomHintStyle {
  QV_CLASS(TStyleA, TcxCustomHintStyle)
 public:
  using TcxCustomHintStyle::TcxCustomHintStyle;
  THintWindowClass GetHintWindowClass() override { return TWindowA::StaticClass(); }
};
class TStyleB : public TcxCustomHintStyle {
  QV_CLASS(TStyleB, TcxCustomHintStyle)
 public:
  using TcxCustomHintStyle::TcxCustomHintStyle;
  THintWindowClass GetHintWindowClass() override { return TWindowB::StaticClass(); }
  // The suffix marks the style's turn in the handler chain, so the final text shows both that it
  // ran and in which order.
  void PrepareShowHint(String& AHintStr, bool&, THintInfo&) override { AHintStr += u" (B)"; }
};
QV_CLASS_IMPL(TStyleA, TcxCustomHintStyle)
QV_CLASS_IMPL(TStyleB, TcxCustomHintStyle)

template <class TStyle>
class TController : public TcxCustomHintStyleController {
 public:
  // The style class goes to the base constructor, so the style and its window class are in force
  // as soon as construction ends; tests check HintWindowClass on the very next line.
  explicit TController(TComponent* AOwner) : TcxCustomHintStyleController(AOwner, TStyle::StaticClass()) {}
};

class TDesignForm : public TForm {
 public:
  using TForm::TForm;
  // Widens access to SetDesigning so a test can put the form into design mode before it creates a
  // controller on it.
  void Designing() { SetDesigning(true); }
};

class zqCustomHintTest : public testing::Test {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits(&zqCustomHint::RegisterUnit);
    // Installed before any controller is created, so this is the handler the controllers save and
    // call on to. The "saved:" entries in Log show that it was reached and with what text.
    Application->OnShowHint = [this](String& HintStr, bool&, THintInfo&) {
      Log.push_back("saved:" + std::string(HintStr.begin(), HintStr.end()));
    };
    SavedClass = HintWindowClass;
  }
  void TearDown() override {
    // The forms own the controllers and controls created on them, so deleting them frees whatever
    // a test did not delete itself. This comes before the units are stopped; a form that a test
    // never created is null, and deleting null does nothing.
    delete Form1;
    delete Form2;
    qvTest::StopControlUnits();
    // The handler captures this fixture, which is about to be destroyed, so it must not stay on
    // the application.
    Application->OnShowHint = nullptr;
    HintWindowClass = THintWindow::StaticClass();
  }
  // Every form is 200 wide and starts at y 40. The X values in use, 40, 300 and 560, give the
  // spans 40-240, 300-500 and 560-760, so no two forms overlap and the point (5, 5) is outside all
  // of them.
  TForm* NewForm(Integer X) {
    auto* f = new TForm(nullptr);
    f->SetBounds(X, 40, 200, 120);
    f->Show();
    Application->ProcessMessages();
    return f;
  }
  // The application's hint step as the framework runs it.
  bool RunHint(TControl* AControl, String& AHint) {
    THintInfo info;
    info.HintControl = AControl;
    bool canShow = true;
    Application->OnShowHint(AHint, canShow, info);
    // Handlers change info in place, so the copy lets a test look at fields such as
    // HintWindowClass after the call.
    LastInfo = info;
    return canShow;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form1 = nullptr;
  TForm* Form2 = nullptr;
  THintWindowClass SavedClass = nullptr;
  THintInfo LastInfo;
  std::vector<std::string> Log;
};

TEST_F(zqCustomHintTest, TheHintWindowClassFollowsTheLastControllerAndComesBackWhenTheyGo) {
  Form1 = NewForm(40);
  auto* a = new TController<TStyleA>(Form1);
  EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
  ASSERT_NE(a->HintWindow(), nullptr);
  EXPECT_EQ(a->HintWindow()->ClassType(), TWindowA::StaticClass());
  auto* b = new TController<TStyleB>(Form1);
  EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
  delete b;
  EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
  String hint = u"text";
  // A null control is enough here, since only the passing on to the saved handler is checked. The
  // single log entry also shows that it ran once, not once per controller created.
  RunHint(nullptr, hint);  // still hooked: the saved handler runs last
  EXPECT_EQ(Log, (std::vector<std::string>{"saved:text"}));
  delete a;
  EXPECT_EQ(HintWindowClass, SavedClass);
  // Emptied so that the next entry can only come from the run made after both controllers are
  // gone.
  Log.clear();
  RunHint(nullptr, hint);
  EXPECT_EQ(Log, (std::vector<std::string>{"saved:text"}));
  EXPECT_TRUE(zqCustomHint::HintController()->Controllers().empty());

  // a base controller names no style: no style, no window, still registered
  auto* plain = new TcxCustomHintStyleController(Form1);
  EXPECT_EQ(plain->HintStyle(), nullptr);
  EXPECT_EQ(plain->HintWindow(), nullptr);
  EXPECT_EQ(HintWindowClass, SavedClass);
}

// A controller that takes another style (set, or assigned from another
// controller) shows with the new window class, and leaves none behind.
TEST_F(zqCustomHintTest, AControllerThatChangesItsStyleTakesTheFrameworkClassAlong) {
  Form1 = NewForm(40);
  TClass styleA = TStyleA::StaticClass(), styleB = TStyleB::StaticClass();
  auto* first = new TController<TStyleA>(Form1);
  auto* last = new TController<TStyleA>(Form1);
  ASSERT_EQ(HintWindowClass, TWindowA::StaticClass());
  // Only the last registered controller decides the framework's class, so a change to an earlier
  // one stays hidden until it becomes last, as happens below once the other is deleted.
  first->SetHintStyleClass(styleB);
  EXPECT_EQ(HintWindowClass, TWindowA::StaticClass()) << "the last controller's class stays";
  last->SetHintStyleClass(styleB);
  EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
  last->SetHintStyleClass(nullptr);
  EXPECT_EQ(HintWindowClass, SavedClass) << "no style, no window class";
  last->SetHintStyleClass(styleA);
  EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
  delete last;
  EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
  // A controller without a style shows the framework's hints while it is last.
  auto* plain = new TcxCustomHintStyleController(Form1);
  EXPECT_EQ(HintWindowClass, SavedClass);
  delete plain;
  EXPECT_EQ(HintWindowClass, TWindowB::StaticClass());
  // Assigning takes the source's style by its registered name.
  zqCustomHint::GetHintStyleClasses()->Register(styleA, u"A");
  auto* source = new TController<TStyleA>(Form1);
  // Taken off the list so that first is the last controller again. Otherwise source would already
  // have set TWindowA, and the check after Assign would prove nothing.
  zqCustomHint::HintController()->UnregisterController(source);
  ASSERT_EQ(HintWindowClass, TWindowB::StaticClass());
  first->Assign(source);
  EXPECT_EQ(first->HintStyleClass(), styleA);
  EXPECT_EQ(HintWindowClass, TWindowA::StaticClass());
  zqCustomHint::GetHintStyleClasses()->Unregister(styleA);
  delete source;
  delete first;
  EXPECT_EQ(HintWindowClass, SavedClass);
}

TEST_F(zqCustomHintTest, ADesignTimeControllerHooksNothing) {
  auto* form = new TDesignForm(nullptr);
  Form1 = form;
  // Must come before the controller is created, because the hooking under test happens during
  // construction.
  form->Designing();
  auto* c = new TController<TStyleA>(form);
  EXPECT_EQ(HintWindowClass, SavedClass);
  EXPECT_TRUE(zqCustomHint::HintController()->Controllers().empty());
  c->SetHintHidePause(9000);  // nor does it touch the application's pauses
  EXPECT_NE(Application->HintHidePause(), 9000);
}

TEST_F(zqCustomHintTest, TheHandlerChainPreparesTheHintAndARefusalClearsTheHintedControl) {
  Form1 = NewForm(40);
  auto* button = new TButton(Form1);
  button->SetParent(Form1);
  auto* c = new TController<TStyleB>(Form1);
  // Runs after the style's own preparation: "Save" becomes "Save (B)" in the style and "Save (B)!"
  // here. Caption ends up on the hint window.
  c->OnShowHintEx = [](TObject*, String& Caption, String& HintStr, bool&, THintInfo&) {
    Caption = u"Title";
    HintStr += u"!";
  };
  Drv->MoveMouse(5, 5);  // over no window of ours: nothing to fall back on
  String hint = u"Save";
  EXPECT_TRUE(RunHint(button, hint));
  EXPECT_EQ(hint, u"Save (B)!");
  EXPECT_EQ(LastInfo.HintWindowClass, TWindowB::StaticClass());
  EXPECT_EQ(c->HintWindow()->Caption(), u"Title");
  EXPECT_EQ(zqCustomHint::GetHintedControl(), button);
  EXPECT_EQ(zqCustomHint::GetCurrentHintStyle(), c->HintStyle());

  // The handler leaves the can-show flag alone; emptying the text is by itself enough to count as
  // a refusal.
  c->OnShowHint = [](TObject*, String& HintStr, bool&, THintInfo&) { HintStr.clear(); };
  c->OnShowHintEx = nullptr;
  hint = u"Save";
  RunHint(button, hint);
  EXPECT_EQ(zqCustomHint::GetHintedControl(), nullptr);

  // a destroyed hinted control is forgotten
  c->OnShowHint = nullptr;
  // The previous run emptied the text, so it is set again first; the assignment yields the same
  // variable, which can then bind to the reference parameter.
  RunHint(button, hint = u"Save");
  EXPECT_EQ(zqCustomHint::GetHintedControl(), button);
  delete button;
  EXPECT_EQ(zqCustomHint::GetHintedControl(), nullptr);
}

TEST_F(zqCustomHintTest, AControllerOnTheHintedControlsFormWinsOverAGlobalOneElsewhere) {
  Form1 = NewForm(40);
  Form2 = NewForm(300);
  auto* own = new TController<TStyleA>(Form1);
  // A non-global controller serves hints for its own form only, which is why the button on Form2
  // below goes to the other controller.
  own->SetGlobal(false);
  auto* global = new TController<TStyleB>(Form2);
  auto* panel = new TPanel(Form1);
  panel->SetParent(Form1);
  // Nested inside the panel so that the search has to get past the direct parent to reach the
  // form.
  auto* inner = new TButton(Form1);
  inner->SetParent(panel);
  zqCustomHint::HintController()->SetHintedControl(inner);
  EXPECT_EQ(zqCustomHint::GetCurrentHintStyleController(), own);
  auto* other = new TButton(Form2);
  other->SetParent(Form2);
  zqCustomHint::HintController()->SetHintedControl(other);
  EXPECT_EQ(zqCustomHint::GetCurrentHintStyleController(), global);
  // With no hinted control and the mouse over no form, there is no form to search from, so the
  // choice falls to the last global controller.
  zqCustomHint::ResetHintedControl();
  Drv->MoveMouse(5, 5);
  EXPECT_EQ(zqCustomHint::GetCurrentHintStyleController(), global);  // the last global one
}

// A bar's manager stands for the form of the controls it manages; with
// UseHintControlLookAndFeel the hint draws with the hinted control's own
// look-and-feel, else with the controller's.
struct TLookAndFeelManager : IzqManager, IcxLookAndFeelContainer {
  TComponent* Parent = nullptr;
  TcxLookAndFeel LookAndFeel;
  TComponent* GetParentComponent() override { return Parent; }
  TcxLookAndFeel* GetLookAndFeel() override { return &LookAndFeel; }
};
// Manager is a plain pointer that the button does not own; the manager has to outlive any use of
// it.
class TManagedButton : public TButton, public IzqManagedObject {
 public:
  using TButton::TButton;
  IzqManager* Manager = nullptr;
  IzqManager* GetManager() override { return Manager; }
};
class TLookAndFeelButton : public TButton, public IcxLookAndFeelContainer {
 public:
  using TButton::TButton;
  TcxLookAndFeel LookAndFeel;
  TcxLookAndFeel* GetLookAndFeel() override { return &LookAndFeel; }
};

TEST_F(zqCustomHintTest, AManagedControlFindsItsManagersControllerAndTheHintPainterFollowsTheSwitch) {
  Form1 = NewForm(40);
  Form2 = NewForm(300);
  auto* own = new TController<TStyleA>(Form1);
  own->SetGlobal(false);
  own->LookAndFeel()->SetNativeStyle(false);
  own->LookAndFeel()->SetKind(lfStandard);
  auto* global = new TController<TStyleB>(Form2);
  // Declared before the floating form, so it is destroyed after that form and the managed button
  // on it, which points here.
  TLookAndFeelManager manager;
  manager.Parent = Form1;
  manager.LookAndFeel.SetNativeStyle(false);
  manager.LookAndFeel.SetKind(lfOffice11);
  // A floating toolbar's form holds no controller.
  std::unique_ptr<TForm> floating(NewForm(560));
  auto* managed = new TManagedButton(floating.get());
  managed->SetParent(floating.get());
  managed->Manager = &manager;
  auto* plain = new TLookAndFeelButton(Form2);
  plain->SetParent(Form2);
  plain->LookAndFeel.SetNativeStyle(false);
  plain->LookAndFeel.SetKind(lfFlat);
  TcxHintController* hints = zqCustomHint::HintController();
  // The painter checks below only mean something if the two look-and-feels give different
  // painters, so the test stops here if they do not.
  ASSERT_NE(own->LookAndFeelPainter(), manager.LookAndFeel.Painter());

  hints->SetHintedControl(managed);
  EXPECT_EQ(own, hints->GetActiveController()) << "the manager's form holds a controller";
  EXPECT_EQ(own->LookAndFeelPainter(), hints->GetHintPainter());
  own->SetUseHintControlLookAndFeel(true);
  EXPECT_EQ(manager.LookAndFeel.Painter(), hints->GetHintPainter());
  EXPECT_EQ(manager.LookAndFeel.Painter(), own->HintWindow()->GetLookAndFeelPainter());

  // Without a manager form the global controller serves, with the control's own look.
  manager.Parent = nullptr;
  // The hinted control is not set again: the active controller is worked out on each call, so the
  // manager's changed parent takes effect at once.
  EXPECT_EQ(global, hints->GetActiveController());
  hints->SetHintedControl(plain);
  EXPECT_EQ(global, hints->GetActiveController());
  EXPECT_EQ(global->LookAndFeelPainter(), hints->GetHintPainter());
  global->SetUseHintControlLookAndFeel(true);
  EXPECT_EQ(plain->LookAndFeel.Painter(), hints->GetHintPainter());
  zqCustomHint::ResetHintedControl();
}

TEST_F(zqCustomHintTest, PausesGoToTheApplicationOutsideUpdatesAndStylesAreFoundByName) {
  Form1 = NewForm(40);
  auto* c = new TController<TStyleA>(Form1);
  c->SetHintPause(700);
  EXPECT_EQ(Application->HintPause(), 700);
  c->BeginUpdate();
  // Inside an update the value is held back; EndUpdate then passes it to the application.
  c->SetHintShortPause(70);
  EXPECT_NE(Application->HintShortPause(), 70);
  c->EndUpdate();
  EXPECT_EQ(Application->HintShortPause(), 70);

  zqCustomHint::GetHintStyleClasses()->Register(TStyleB::StaticClass(), u"B");
  // The lookup uses the class name, "TStyleB", not the "B" given at registration. An unknown name,
  // as tried below, leaves the current style in place.
  c->SetHintStyleClassName(u"TStyleB");
  EXPECT_EQ(c->HintStyle()->ClassType(), TStyleB::StaticClass());
  EXPECT_EQ(c->HintWindow()->ClassType(), TWindowB::StaticClass());
  c->SetHintStyleClassName(u"TNoSuchStyle");
  EXPECT_EQ(c->HintStyle()->ClassType(), TStyleB::StaticClass());

  // Starts with style A, so finding style B afterwards shows that Assign brought it over together
  // with both pauses.
  auto* copy = new TController<TStyleA>(Form1);
  copy->Assign(c);
  EXPECT_EQ(copy->HintStyle()->ClassType(), TStyleB::StaticClass());
  EXPECT_EQ(copy->HintPause(), 700);
  EXPECT_EQ(copy->HintShortPause(), 70);
}

TEST_F(zqCustomHintTest, ThePlainViewInfoMeasuresItsTextWithMarginsAndPaintsIt) {
  auto canvasOwner = std::make_unique<TcxBitmap>(200, 60);
  TcxCanvas* canvas = canvasOwner->cxCanvas();

  // A shortcut alone makes no hint: with empty hint text the result is empty and the bounds stay
  // zero, although the suffix is not empty.
  TzqHintViewInfoHelper empty(u"", u" (Ctrl+S)", {0, 0});
  empty.Calculate(canvas);
  EXPECT_EQ(empty.Text(), u"");
  EXPECT_EQ(empty.BoundsRect(), TRect{});

  TzqHintViewInfoHelper hint(u"Save", u" (Ctrl+S)", {0, 0});
  hint.Calculate(canvas);
  EXPECT_EQ(hint.Text(), u"Save (Ctrl+S)");
  // Measured with the framework's own text call, so the expected size does not depend on the font.
  // The 1000 is the width limit for wrapping. A text measured at 80 by 13 would give bounds of 86
  // by 19, as the margins add 6 in each direction.
  TRect text{0, 0, 1000, 0};
  DrawText(canvas->Handle(), hint.Text().c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(hint.BoundsRect(), Rect(0, 0, text.Width() + 6, text.Height() + 6));
}

}  // namespace
