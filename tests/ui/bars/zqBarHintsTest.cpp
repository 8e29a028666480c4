/*
 * Runs the bar manager's hints and mouse tracking on a headless driver, with a clock that moves
 * only when a test advances it. The fixture puts a manager and two bars on one form. A test moves
 * the mouse, activates a hint through a bar or the manager, lets simulated time pass and then
 * reads the result through zqBarHints and the manager. The hint window is shared by all managers,
 * so visibility, caption and bounds are read from that one window. Keeper objects stand in for
 * hinted items and feed the manager text, shortcut and position.
 */
#include <memory>
#include <string>
#include <vector>

#include "../foundation/ScreenShot.h"
#include "BarControlTestUtil.h"
#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "framework/ActnList.h"
#include "platform/headless/HeadlessDriver.h"

namespace {

// A hint object that answers what a test sets.
class TKeeper : public TObject, public IzqBarHintKeeper, public IzqBarHintKeeper2 {
 public:
  bool Has = true;
  // Matters when Has is false: true takes down the hint being shown, false leaves it up.
  bool NeedDeactivate = true;
  // A disabled keeper still gets its hint unless the manager's ShowHintForDisabledItems is off.
  bool Enabled = true;
  bool CustomSupported = false;
  String Text = u"Open a file";
  String ShortCut = u" (Ctrl+O)";
  // Fills all three outputs even when it returns false, so a caller has to go by the result and
  // not by a non-empty text.
  bool DoHint(bool& ANeedDeactivate, String& AHintText, String& AShortCut) override {
    ANeedDeactivate = NeedDeactivate;
    AHintText = Text;
    AShortCut = ShortCut;
    return Has;
  }
  TObject* CreateHintViewInfo(const String&, const String&) override { return nullptr; }
  bool GetHintKeeperEnabled() override { return Enabled; }
  // Moves 4 right as well as 20 down. A bar's own hint keeps the cursor's X, so the 4 tells a
  // keeper's position from the default one.
  TPoint GetHintPosition(const TPoint& ACursorPos, Integer) override {
    return TPoint{ACursorPos.X + 4, ACursorPos.Y + 20};
  }
  // Restores the values of the field initializers above; the two sets have to stay equal for a
  // reused keeper to behave like a new one.
  void Reset() {
    Has = NeedDeactivate = Enabled = true;
    CustomSupported = false;
    Text = u"Open a file";
    ShortCut = u" (Ctrl+O)";
  }
  TControl* GetHintedControl() override { return nullptr; }
  bool IsCustomHintSupported() override { return CustomSupported; }
};

// A keeper that also supplies its own screen tip and action.
class TTipKeeper : public TKeeper, public IzqScreenTipProvider {
 public:
  TBasicAction* GetAction() override { return Action; }
  TzqScreenTip* GetScreenTip() override { return Tip; }
  // A marker text: the manager answers with the shortcut of the hint it shows, so this string must
  // not turn up in a result.
  void GetShortCut(String& AShortCut) override { AShortCut = u"unused"; }
  TBasicAction* Action = nullptr;
  TzqScreenTip* Tip = nullptr;
};

// The bar hint window the hint units will give: its own delays.
class TSlowHintWindow : public THintWindow, public IzqBarHintWindow {
  QV_CLASS(TSlowHintWindow, THintWindow)
 public:
  explicit TSlowHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  // Shorter than the 1000 ms of the framework's window, so a test can tell from the timing which
  // delay was used.
  Integer ShowHintTime() override { return 900; }
  Integer HideHintTime() override { return 200000; }
  bool IsShowingScreenTip() override { return false; }
};

// Number of TPlainItemControl objects alive, kept by the constructor and destructor, which shows
// that rebuilding a bar's controls leaves no old one behind.
int gItemControls = 0;
class TPlainItemControl : public TzqBarItemControl {
  QV_CLASS(TPlainItemControl, TzqBarItemControl)
 public:
  TPlainItemControl() { ++gItemControls; }
  ~TPlainItemControl() override { --gItemControls; }
};

}  // namespace

QV_CLASS_IMPL(TSlowHintWindow, THintWindow)
QV_CLASS_IMPL(TPlainItemControl, TzqBarItemControl)

namespace {

class BarHints : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    // From here on time passes only through Wait, so delays are exact and do not depend on the
    // speed of the machine.
    qvClock::Drive(true);
    Form->SetBounds(100, 100, 400, 300);
    Manager = new TzqBarManager(Form);
    Form->Show();
    First = NewBar(10, 20, u"Main toolbar");
    Second = NewBar(10, 80, u"Tools");
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The slot is global. Clearing it keeps a class set by one test from deciding the window of
    // the next.
    zqBar::HintWindowClass = nullptr;
    TBarsTest::TearDown();
    // The clock is released after the base class has torn down, so the form and manager do not see
    // real time again while they are being destroyed.
    qvClock::Drive(false);
  }
  TTestBarControl* NewBar(Integer ALeft, Integer ATop, const char16_t* AHint) {
    auto* bar = new TTestBarControl(Manager);
    bar->SetParent(Form);
    bar->SetBounds(ALeft, ATop, 200, 30);
    bar->HintText = AHint;
    bar->SetVisible(true);
    return bar;
  }
  // X and Y are client coordinates of AControl. Messages are processed, but the clock stands
  // still, so a move uses up none of a hint's delay.
  void MoveTo(TControl* AControl, Integer X, Integer Y) {
    const TPoint p = AControl->ClientToScreen(TPoint{X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Advances in steps of 10 ms and handles messages after each, so timers fire in order and near
  // their due time instead of all after one jump. A value between steps rounds up: 25 makes three
  // steps, 30 ms.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  static bool Visible() { return zqBarHints::IsHintWindowVisible(); }
  // Gives an empty string when no window exists. The caption may outlast the display, so tests
  // check Visible as well.
  static String Shown() { return zqBarHints::HintWindow() ? zqBarHints::HintWindow()->Caption() : String(); }
  // Reads the window without a null check, so a manager must still be alive when this is called.
  static TRect HintBounds() { return zqBarHints::HintWindow()->BoundsRect(); }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TTestBarControl* First = nullptr;
  TTestBarControl* Second = nullptr;
};

TEST_F(BarHints, AHintShowsAfterASecondBelowTheCursorAndGoesAfterTenSeconds) {
  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  EXPECT_EQ(First, Manager->HintObject());
  // 990 ms is one step short of the 1000 ms delay; the next 20 bring the total to 1010, just past
  // it.
  Wait(990);
  EXPECT_FALSE(Visible());
  Wait(20);
  ASSERT_TRUE(Visible());
  EXPECT_TRUE(zqBarHints::IsHintShown());
  EXPECT_EQ(u"Main toolbar", Shown());
  // Without a bar hint window of the hint units the framework's shows it.
  EXPECT_EQ(THintWindow::StaticClass(), zqBarHints::HintWindow()->ClassType());
  const TPoint cursor = First->ClientToScreen(TPoint{50, 10});
  EXPECT_EQ(cursor.X, HintBounds().Left);
  EXPECT_EQ(cursor.Y + 20, HintBounds().Top);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{80, 80, 520, 420},
                                      {Form->Handle(), zqBarHints::HintWindow()->Handle()}, "bar-hint-below.png"));

  // The hint came up at 1000 and the clock is at 1010. This wait ends at 10990, still inside the
  // ten seconds; the next 30 reach 11020, past the end at 11000.
  Wait(9980);
  EXPECT_TRUE(Visible());
  Wait(30);
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(zqBarHints::IsHintShown());
}

TEST_F(BarHints, TheNextHintWithin400MillisecondsShowsAtOnce) {
  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  Wait(1000);
  ASSERT_TRUE(Visible());

  // The mouse leaves the first bar's items: hidden, and the next one shows at once.
  Manager->ActivateHint(true, String(), nullptr);
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(zqBarHints::IsReshowPending());
  Wait(300);
  MoveTo(Second, 50, 10);
  Second->ActivateBarHint(true, String(), Second);
  // There is no Wait after the activation: only 300 of the 400 ms have gone, so the hint must be
  // up already.
  ASSERT_TRUE(Visible());
  EXPECT_EQ(u"Tools", Shown());

  // Later than that the delay applies again.
  Manager->ActivateHint(true, String(), nullptr);
  // 410 ms outlast the 400 ms period, so the following activation needs the full second: still
  // hidden after 500, visible after 1010.
  Wait(410);
  EXPECT_FALSE(zqBarHints::IsReshowPending());
  First->ActivateBarHint(true, String(), First);
  Wait(500);
  EXPECT_FALSE(Visible());
  Wait(510);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(u"Main toolbar", Shown());

  // Hiding for good opens no such window.
  Manager->HideHint();
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(zqBarHints::IsReshowPending());
  EXPECT_EQ(nullptr, Manager->HintObject());
}

TEST_F(BarHints, NearTheWorkAreasBottomTheHintGoesAboveTheBar) {
  // The cursor ends up at 690 or lower (660 + 20 for the bar + 10), so a hint 20 below it would
  // start at 710 or lower. The work area ends at 728, which leaves too little room.
  Form->SetTop(660);
  Application->ProcessMessages();
  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  Wait(1000);
  ASSERT_TRUE(Visible());
  const TPoint origin = First->ClientToScreen(TPoint{0, 0});
  // The hint's bottom edge meets the bar's top edge, not the cursor, so the bar stays uncovered;
  // the left edge still follows the cursor.
  EXPECT_EQ(origin.Y, HintBounds().Bottom);
  EXPECT_EQ(First->ClientToScreen(TPoint{50, 10}).X, HintBounds().Left);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{80, 600, 520, 768},
                                      {Form->Handle(), zqBarHints::HintWindow()->Handle()}, "bar-hint-above.png"));
}

TEST_F(BarHints, TheKeeperDecidesTextShortCutAndWhetherAHintGoes) {
  MoveTo(First, 50, 10);
  TKeeper keeper;
  // Text and ShortCut are compared only where Expected is true; the empty strings in the other
  // rows are fillers.
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    bool Expected;
    const char16_t* Text;
    const char16_t* ShortCut;
  } cases[] = {
      {"plain", [] {}, true, u"Open a file", u" (Ctrl+O)"},
      {"shortcuts off everywhere", [&] { Application->SetHintShortCuts(false); }, true, u"Open a file", u""},
      {"shortcuts asked by the manager", [&] { Manager->SetShowShortCutInHint(true); }, true, u"Open a file",
       u" (Ctrl+O)"},
      {"disabled, hints of disabled items on", [&] { keeper.Enabled = false; }, true, u"Open a file", u" (Ctrl+O)"},
      {"disabled, hints of disabled items off",
       [&] {
         keeper.Enabled = false;
         Manager->SetShowHintForDisabledItems(false);
       },
       false, u"", u""},
      {"no hint", [&] { keeper.Has = false; }, false, u"", u""},
      {"an empty text", [&] { keeper.Text.clear(); }, false, u"", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Keeper, application and manager go back to their defaults before Prepare, because one case's
    // changes would otherwise carry over into the next.
    keeper.Reset();
    Application->SetHintShortCuts(true);
    // The plain case runs with this off and still expects the shortcut, so the application's
    // setting is enough to show it.
    Manager->SetShowShortCutInHint(false);
    Manager->SetShowHintForDisabledItems(true);
    c.Prepare();
    Manager->ActivateHint(true, String(), &keeper);
    Wait(1000);
    EXPECT_EQ(c.Expected, Visible());
    if (c.Expected) {
      EXPECT_EQ(String(c.Text), Shown());
      EXPECT_EQ(String(c.ShortCut), Manager->HintShortCut());
      const TPoint cursor = First->ClientToScreen(TPoint{50, 10});
      EXPECT_EQ((TPoint{cursor.X + 4, cursor.Y + 20}), HintBounds().TopLeft());
    }
    Manager->HideHint();
    // Longer than the 400 ms reshow period, so the next case starts with none pending.
    Wait(500);
  }
  Application->SetHintShortCuts(true);

  // A keeper without a hint that wants the shown one kept keeps it.
  keeper.Reset();
  Manager->ActivateHint(true, String(), &keeper);
  Wait(1000);
  ASSERT_TRUE(Visible());
  TKeeper quiet;
  quiet.Has = false;
  quiet.NeedDeactivate = false;
  Manager->ActivateHint(true, String(), &quiet);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(u"Open a file", Shown());
  // The same keeper, still without a hint, now asks for the shown one to go.
  quiet.NeedDeactivate = true;
  Manager->ActivateHint(true, String(), &quiet);
  EXPECT_FALSE(Visible());
  // HideHint clears the manager's hint object, so it keeps no pointer to the local keepers when
  // they go out of scope.
  Manager->HideHint();
}

// For the hint window the manager stands for its hint object's screen tip
// and action, with the shortcut of the hint it shows.
TEST_F(BarHints, TheManagerProvidesTheHintObjectsScreenTipAndTheShownShortCut) {
  MoveTo(First, 50, 10);
  // Calls go through the interface, the way a hint window would ask the manager.
  IzqScreenTipProvider* provider = Manager;
  TTipKeeper keeper;
  auto* tip = new TzqScreenTip(Form);
  TBasicAction action(nullptr);
  keeper.Tip = tip;
  keeper.Action = &action;
  Manager->ActivateHint(true, String(), &keeper);
  Wait(1000);
  ASSERT_TRUE(Visible());
  EXPECT_EQ(tip, provider->GetScreenTip());
  EXPECT_EQ(&action, provider->GetAction());
  String shortCut;
  provider->GetShortCut(shortCut);
  // This is the text DoHint gave, not the "unused" of the keeper's own GetShortCut.
  EXPECT_EQ(u" (Ctrl+O)", shortCut);
  // A hint object that supplies none gives none.
  TKeeper plain;
  Manager->ActivateHint(true, String(), &plain);
  // Asked without a Wait: the answers change with the hint object, not with the delay.
  EXPECT_EQ(nullptr, provider->GetScreenTip());
  EXPECT_EQ(nullptr, provider->GetAction());
  Manager->HideHint();
  Wait(500);
}

TEST_F(BarHints, CustomTextsCustomizingAndShowHintOff) {
  MoveTo(First, 50, 10);
  // With no hint object the given text itself is the hint, and its shortcut is empty.
  Manager->ActivateHint(true, u"Converting 3 files", nullptr);
  Wait(1000);
  ASSERT_TRUE(Visible());
  EXPECT_EQ(u"Converting 3 files", Shown());
  EXPECT_EQ(u"", Manager->HintShortCut());
  Manager->HideHint();

  Manager->SetShowHint(false);
  Manager->ActivateHint(true, String(), First);
  Wait(1000);
  EXPECT_FALSE(Visible());
  // Turned on again so that the next check fails for customizing alone and not because hints are
  // off.
  Manager->SetShowHint(true);

  Manager->Customizing(true);
  Manager->ActivateHint(true, String(), First);
  Wait(1000);
  EXPECT_FALSE(Visible());
  Manager->Customizing(false);
}

TEST_F(BarHints, TheWindowIsOfTheSlotsClassOrTheApplicationsHint) {
  zqBar::HintWindowClass = TSlowHintWindow::StaticClass();
  MoveTo(First, 50, 10);
  TKeeper keeper;
  Manager->ActivateHint(true, String(), &keeper);
  // The window already has the slot's class right after the activation, before the delay has run.
  EXPECT_EQ(TSlowHintWindow::StaticClass(), zqBarHints::HintWindow()->ClassType());
  // Resting on a menu's expand mark waits the application's hint pause here...
  const Integer pause = Application->HintPause();
  // Changed and put back before the clock moves, so the hint that is waiting is not disturbed.
  Application->SetHintPause(700);
  EXPECT_EQ(700, Manager->HoverDelay());
  Application->SetHintPause(pause);
  // The slot window's own 900 ms count here: hidden at 890, visible at 910.
  Wait(890);
  EXPECT_FALSE(Visible());
  Wait(20);
  EXPECT_TRUE(Visible());
  Manager->HideHint();

  // A keeper that works with the application's hint uses it when the manager lets it.
  keeper.CustomSupported = true;
  // Both conditions are set: the keeper supports the application's hint and the manager gives up
  // its bar hint window. The framework's window is then used although the slot still names
  // TSlowHintWindow.
  Manager->SetUseBarHintWindow(false);
  String asked;
  Application->OnShowHint = [&](String& AHint, bool& ACanShow, THintInfo&) {
    asked = AHint;
    AHint = u"From the application";
  };
  Manager->ActivateHint(true, String(), &keeper);
  EXPECT_TRUE(Manager->UsesApplicationHint());
  EXPECT_EQ(THintWindow::StaticClass(), zqBarHints::HintWindow()->ClassType());
  // ...and the application's hint's own delay here.
  EXPECT_EQ(1000, Manager->HoverDelay());
  Wait(1000);
  ASSERT_TRUE(Visible());
  // The handler receives text and shortcut joined into one string, and what it writes back is what
  // gets shown.
  EXPECT_EQ(u"Open a file (Ctrl+O)", asked);
  EXPECT_EQ(u"From the application", Shown());
  // The handler refers to the local variable asked, so it is removed before the function ends.
  Application->OnShowHint = nullptr;
  Manager->HideHint();
}

TEST_F(BarHints, MouseTrackingFollowsOneBarAndRefreshPostsAMove) {
  MoveTo(First, 50, 10);
  Manager->StartMouseTracking(First);
  EXPECT_TRUE(Manager->IsMouseTracking(First));

  // A second bar takes over: the first hears that the mouse left.
  MoveTo(Second, 50, 10);
  Manager->StartMouseTracking(Second);
  EXPECT_FALSE(Manager->IsMouseTracking(First));
  EXPECT_TRUE(Manager->IsMouseTracking(Second));
  EXPECT_EQ(TzqBarViewState::bvsNormal, First->ViewState());
  // (-1, -1) stands for no position: the first bar has forgotten the mouse.
  EXPECT_EQ((TPoint{-1, -1}), First->LastMousePos());

  // Leaving the bar ends its tracking by itself.
  MoveTo(Form, 300, 250);
  Wait(30);
  EXPECT_FALSE(Manager->IsMouseTracking(Second));
  EXPECT_EQ(nullptr, Manager->MouseTrackingBarControl());

  // A bar under the cursor is sent a move at the cursor; another bar asked for is not.
  MoveTo(First, 60, 12);
  MSG msg;
  // Empties the queue of moves left over from MoveTo, so that a message found below can only come
  // from RefreshHotTracking.
  while (PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
  Manager->RefreshHotTracking(Second);
  EXPECT_FALSE(PeekMessage(&msg, First->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
  Manager->RefreshHotTracking(First);
  ASSERT_TRUE(PeekMessage(&msg, First->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  // The position is in the bar's client coordinates, the same 60 and 12 that were given to MoveTo.
  EXPECT_EQ(60, GET_X_LPARAM(msg.lParam));
  EXPECT_EQ(12, GET_Y_LPARAM(msg.lParam));
  EXPECT_EQ((TPoint{-1, -1}), First->LastMousePos());

  // A tracked bar that goes stops its tracking.
  Manager->StartMouseTracking(First);
  delete First;
  First = nullptr;
  EXPECT_EQ(nullptr, Manager->MouseTrackingBarControl());
}

TEST_F(BarHints, ASelectedToolbarItemWantsAHintAndGoesWithItsBar) {
  // In place of the button's own control.
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TPlainItemControl::StaticClass(), true);
  TzqBar* toolbar = Manager->Bars()->Add();
  toolbar->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  First->SetItemLinks(toolbar->ItemLinks());
  First->RecreateControls();
  // Exactly one control is alive after the rebuild, made from the replaced class.
  ASSERT_EQ(1, gItemControls);
  TzqBarItemControl* control = toolbar->ItemLinks()->Items(0)->Control();

  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  Wait(1000);
  ASSERT_TRUE(Visible());
  // Moving off with a toolbar item selected is no pause between two hints.
  Manager->SetSelectedItem(control);
  Manager->ActivateHint(true, String(), nullptr);
  // Compare with the earlier case of leaving a bar with nothing selected, where the same call does
  // start the reshow period.
  EXPECT_FALSE(zqBarHints::IsReshowPending());
  Manager->HideHint();

  First->ActivateBarHint(true, String(), First);
  Wait(1000);
  ASSERT_TRUE(Visible());
  // Takes the selected item's control with it, so the local control pointer must not be used from
  // here on.
  delete First;
  First = nullptr;
  EXPECT_EQ(nullptr, Manager->SelectedItem());
  EXPECT_FALSE(Visible());
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
}

TEST_F(BarHints, ABarThatGoesWhileItsHintWaitsIsForgotten) {
  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  Wait(500);
  delete First;
  First = nullptr;
  EXPECT_EQ(nullptr, Manager->HintObject());
  // The clock reaches 1500, well past the moment when the deleted bar's hint was due.
  Wait(1000);
  EXPECT_FALSE(Visible());
  // The next hint waits its full delay again.
  Second->ActivateBarHint(true, String(), Second);
  Wait(990);
  EXPECT_FALSE(Visible());
  Wait(20);
  EXPECT_TRUE(Visible());
}

TEST_F(BarHints, TheLastManagerTakesTheHintWindowWithIt) {
  // The first manager at run time makes the window.
  ASSERT_NE(nullptr, zqBarHints::HintWindow());
  MoveTo(First, 50, 10);
  First->ActivateBarHint(true, String(), First);
  Wait(1000);
  ASSERT_TRUE(Visible());
  auto* otherForm = new TForm(nullptr);
  // Not kept in a variable: it goes with otherForm, and until then it keeps the shared window
  // alive.
  new TzqBarManager(otherForm);
  // A manager that goes takes the hint and its timers along.
  delete Manager;
  Manager = nullptr;
  // The bars were constructed on the deleted manager, so their pointers are dropped with it.
  First = Second = nullptr;
  EXPECT_FALSE(Visible());
  // As long as a hint stays up, so a timer left behind by the deleted manager would have fired by
  // now.
  Wait(10000);
  EXPECT_FALSE(Visible());
  EXPECT_NE(nullptr, zqBarHints::HintWindow());
  delete otherForm;
  EXPECT_EQ(nullptr, zqBarHints::HintWindow());
}

}  // namespace
