/*
 * Checks when a hint helper shows, keeps, moves and hides the hint window of a control whose cells
 * carry their own hint rules. A test moves the mouse through the driver, asks the helper for a
 * hint on a cell, then advances a driven clock so that the pauses run out at known moments. The
 * hint window class counts its activations, which tells a hint shown again from one left alone.
 * The helper points to the control and the cells without owning them, so it is destroyed before
 * the form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DynLib.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxControlsHints.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"
#include "tests/ui/foundation/ScreenShot.h"

namespace {

// The text area of a cell, 2 pixels in from each edge: {0, 0, 60, 20} gives {2, 2, 58, 18}.
// Painting and Show both use it, so the hint is asked for exactly where the text was drawn.
TRect Shrunk(const TRect& R) { return {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2}; }

// A cell whose hint rules the test sets.
struct TCell : TObject, IcxHintableObject {
  TRect Bounds;
  bool AtMousePos = false;
  bool HidePause = false;
  TCell(const TRect& ABounds, bool AHidePause) : Bounds(ABounds), HidePause(AHidePause) {}
  // Right and bottom edges are outside, so cells that touch don't overlap: x = 60 belongs to
  // Second and not to First.
  bool HasHintPoint(const TPoint& P) override {
    return P.X >= Bounds.Left && P.X < Bounds.Right && P.Y >= Bounds.Top && P.Y < Bounds.Bottom;
  }
  bool IsHintAtMousePos() override { return AtMousePos; }
  bool UseHintHidePause() override { return HidePause; }
};

// Counts its activations.
class TCountingHintWindow : public TcxBaseHintWindow {
  // Gives the class its own StaticClass, by which THelper names it as the window to create.
  QV_CLASS(TCountingHintWindow, TcxBaseHintWindow)
 public:
  using TcxBaseHintWindow::TcxBaseHintWindow;
  // Static because the helper makes the window from its class and the test has no instance to ask.
  // The count outlives a test, so SetUp sets it back to zero.
  static inline int Activations = 0;
  void ActivateHint(const TRect& ARect, const String& AHint) override {
    ++Activations;
    TcxBaseHintWindow::ActivateHint(ARect, AHint);
  }
};
QV_CLASS_IMPL(TCountingHintWindow, TcxBaseHintWindow)

// A library control with two cells side by side, each drawing its text clipped.
class TCellControl : public TcxControl {
 public:
  explicit TCellControl(TComponent* AOwner) : TcxControl(AOwner) {}
  std::vector<std::pair<TRect, String>> Texts;

 protected:
  void Paint() override {
    Canvas()->FillRect(ClientRect(), clWindow);
    for (auto& [r, text] : Texts) {
      Canvas()->FrameRect(r, clBtnShadow);
      const TRect inner = Shrunk(r);
      // A clear brush keeps the text from filling its background; TextRect then cuts off what runs
      // past the inner rectangle.
      Canvas()->Brush()->SetStyle(bsClear);
      Canvas()->Canvas()->TextRect(inner, inner.Left, inner.Top, text);
    }
  }
};

// Ties the helper to the test's control and to the counting window class, and makes CanShowHint
// public for the tests.
class THelper : public TcxControlHintHelper {
 public:
  TWinControl* Control = nullptr;
  using TcxControlHintHelper::CanShowHint;

 protected:
  TWinControl* GetOwnerControl() override { return Control; }
  THintWindowClass GetHintWindowClass() override { return TCountingHintWindow::StaticClass(); }
};

class cxControlHintHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // The form and the control need the units running, and the clock is driven before anything is
    // shown, so pauses are measured in the time that Wait adds.
    Drv = qvTest::StartControlUnits();
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(60, 60, 300, 160);
    Control = new TCellControl(Form);
    Control->SetParent(Form);
    Control->SetBounds(20, 20, 200, 40);
    Control->Texts = {{Rect(0, 0, 60, 20), u"A long cell text"}, {Rect(60, 0, 120, 20), u"Second"}};
    Form->Show();
    Application->ProcessMessages();
    Helper = std::make_unique<THelper>();
    Helper->Control = Control;
    TCountingHintWindow::Activations = 0;
    // The tests of the hide pause choose their waits around these 300 ms.
    Application->SetHintHidePause(300);
  }
  void TearDown() override {
    // The helper refers to the control, which the form owns, so it has to go first.
    Helper.reset();
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // Takes client coordinates of the control, not of the form; a negative X is therefore a point to
  // the left of the control.
  void MoveTo(Integer X, Integer Y) {
    const TPoint p = Control->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Moves the clock in steps of 10 ms and handles messages after each one, so timers that fall due
  // on the way are served in turn. A wait that isn't a multiple of 10 is rounded up: 25 becomes
  // 30.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  // Asks for a hint as a control would for one of its cells: the whole cell is the area the hint
  // belongs to, the shrunk rectangle is where its text stands.
  void Show(TCell& ACell, const String& AText) {
    const TRect text = Shrunk(ACell.Bounds);
    Helper->ShowHint(ACell.Bounds, text, AText, false, &ACell, Control->Font());
    Application->ProcessMessages();
  }
  // The window may not exist yet, or may have no handle; both count as not visible, and Handle is
  // asked for only once it is allocated.
  bool HintVisible() {
    THintWindow* w = Helper->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TCellControl* Control = nullptr;
  // Members of the fixture, which is built anew for each test, so a test may change a cell's
  // bounds or flags without touching the next one.
  TCell First{Rect(0, 0, 60, 20), false};
  TCell Second{Rect(60, 0, 120, 20), false};
  std::unique_ptr<THelper> Helper;
};

TEST_F(cxControlHintHelperTest, AVisibleHintIsNotShownAgainForTheSameTextAndPlace) {
  TCell& cell = First;
  MoveTo(10, 10);
  Show(cell, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(Helper->HintableObject(), &cell);
  EXPECT_EQ(TCountingHintWindow::Activations, 1);
  // the window sits over the cell's text, grown by its frame and margins
  const TRect w = Helper->HintWindow()->BoundsRect();
  const TPoint text = Control->ClientToScreen({2, 2});
  // The text starts at client point (2, 2), so the window's corner lies at (-1, -1), one pixel
  // outside the cell itself.
  EXPECT_EQ(w.Left, text.X - 3);
  EXPECT_EQ(w.Top, text.Y - 3);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle(), Helper->HintWindow()->Handle()},
                                      "hint_over_cell.png"));

  Show(cell, u"A long cell text");
  EXPECT_EQ(TCountingHintWindow::Activations, 1);
  Show(cell, u"Another text");
  EXPECT_EQ(TCountingHintWindow::Activations, 2);
  EXPECT_EQ(Helper->HintWindow()->Caption(), u"Another text");

  // the platform ends animations at once: hints show without one
  EXPECT_FALSE(static_cast<TcxBaseHintWindow*>(Helper->HintWindow())->HasAnimation());
  HMODULE user32 = LoadLibrary(u"user32.dll");
  // The function exists all the same, so finding it isn't enough to make a hint animate.
  EXPECT_TRUE(user32 && GetProcAddress(user32, "AnimateWindow"));
}

// Two ways for a press to reach the helper: the control reports it by MouseDown and the hint goes
// without any wait, or nobody reports it and the helper notices the pressed button while time
// passes.
TEST_F(cxControlHintHelperTest, AButtonPressHidesTheHintAtOnceOrThroughTheChecker) {
  TCell& cell = First;
  MoveTo(10, 10);
  Show(cell, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  Helper->MouseDown();  // the control's own press
  EXPECT_FALSE(HintVisible());
  EXPECT_EQ(Helper->HintableObject(), nullptr);

  Helper->CancelHint();
  Show(cell, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  Drv->PressButton(mbRight);  // a press the control never hears of
  // No MouseDown call was made, so the clock has to run before the hint can go.
  Wait(100);
  Drv->ReleaseButton(mbRight);
  EXPECT_FALSE(HintVisible());
  // cancelled: the same cell may show again
  Application->ProcessMessages();
  Show(cell, u"A long cell text");
  EXPECT_TRUE(HintVisible());
}

TEST_F(cxControlHintHelperTest, LeavingTheCellHidesTheHint) {
  TCell& cell = First;
  MoveTo(10, 10);
  Show(cell, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  // Still inside First, which spans 0..60 by 0..20, so the hint stays although the mouse moved.
  MoveTo(30, 15);
  Wait(20);
  EXPECT_TRUE(HintVisible());
  MoveTo(80, 10);  // the neighbouring cell
  Wait(20);
  EXPECT_FALSE(HintVisible());
  // Once the hint is gone the helper must not stay registered for mouse tracking either.
  EXPECT_FALSE(cxControls::IsMouseTracking(Helper.get()));
}

// Without an element or an area the hint belongs to the whole control, which
// sits away from its parent's origin: the area is taken in its own client
// coordinates, as the tracked point is.
TEST_F(cxControlHintHelperTest, AHintOfTheWholeControlStaysWhileTheMouseIsInTheControl) {
  MoveTo(10, 10);
  Show(First, u"A long cell text");  // a hint of no element follows another element's
  Helper->ShowHint(TRect{}, Rect(2, 2, 58, 18), u"The whole control", false, nullptr, Control->Font());
  Application->ProcessMessages();
  ASSERT_TRUE(HintVisible());
  // The second point is far outside First but within the control's 200 by 40 pixels: the hint no
  // longer depends on the cell shown before it.
  for (const TPoint p : {TPoint{10, 10}, TPoint{190, 35}}) {
    MoveTo(p.X, p.Y);
    Wait(20);
    EXPECT_TRUE(HintVisible()) << p.X << "," << p.Y;
  }
  MoveTo(-5, 10);  // over the form, left of the control
  Wait(20);
  EXPECT_FALSE(HintVisible());
}

// 250 ms is short of the 300 ms pause and 310 ms is past it. After that the same cell is refused,
// so the count stays at 1; Second and then First again bring it to 3, because showing another cell
// ends the refusal.
TEST_F(cxControlHintHelperTest, WithTheHidePauseTheHintGoesAndStaysAwayUntilAnotherCell) {
  TCell &first = First, &second = Second;
  first.HidePause = second.HidePause = true;
  MoveTo(10, 10);
  Show(first, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  Wait(250);
  EXPECT_TRUE(HintVisible());
  Wait(60);
  EXPECT_FALSE(HintVisible());
  Show(first, u"A long cell text");  // the mouse is still in the cell
  EXPECT_FALSE(HintVisible());
  EXPECT_EQ(TCountingHintWindow::Activations, 1);

  MoveTo(70, 10);
  Show(second, u"Second");
  EXPECT_TRUE(HintVisible());
  MoveTo(10, 10);
  Show(first, u"A long cell text");
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(TCountingHintWindow::Activations, 3);
}

// A hint that follows the mouse inside its cell moves with it and counts its
// hide pause from the last move; a call without a move changes nothing.
TEST_F(cxControlHintHelperTest, AHintAtTheMouseFollowsItAndItsPauseRunsFromTheLastMove) {
  // Times run against the 300 ms pause: the move comes at 200 ms, the check at 400 ms is just 200
  // ms after it and finds the hint, and the one at 550 ms is 350 ms after it and doesn't.
  TCell& cell = First;
  cell.AtMousePos = cell.HidePause = true;
  auto showAt = [&](Integer X, Integer Y) {
    MoveTo(X, Y);
    // The text area hangs 20 pixels below the mouse and moves with it: from x = 10 to x = 30 the
    // window shifts by the same 20 pixels.
    Helper->ShowHint(cell.Bounds, Rect(X, Y + 20, X + 60, Y + 36), u"At the mouse", false, &cell, Control->Font());
    Application->ProcessMessages();
  };
  showAt(10, 10);
  ASSERT_TRUE(HintVisible());
  const Integer firstLeft = Helper->HintWindow()->Left();
  showAt(10, 10);
  EXPECT_EQ(TCountingHintWindow::Activations, 1);
  Wait(200);
  showAt(30, 12);
  EXPECT_EQ(TCountingHintWindow::Activations, 2);
  EXPECT_EQ(Helper->HintWindow()->Left(), firstLeft + 20);
  Wait(200);  // past the pause counted from the first show
  EXPECT_TRUE(HintVisible());
  Wait(150);
  EXPECT_FALSE(HintVisible());
}

TEST_F(cxControlHintHelperTest, NoHintWhileTheFormIsInactiveOrTheMouseIsElsewhere) {
  TCell& cell = First;
  MoveTo(10, 10);
  EXPECT_TRUE(Helper->CanShowHint());
  MoveTo(250, 10);  // over the form, not the control
  EXPECT_FALSE(Helper->CanShowHint());
  Show(cell, u"A long cell text");
  EXPECT_FALSE(HintVisible());
  MoveTo(10, 10);
  // The mouse is back over the control, so the inactive application is the one thing left that can
  // refuse the hint.
  Drv->ActivateApp(false);
  Application->ProcessMessages();
  EXPECT_FALSE(Helper->CanShowHint());
  Drv->ActivateApp(true);
  Application->ProcessMessages();
}

TEST_F(cxControlHintHelperTest, TheApplicationsHintHandlerMayChangeOrRefuseTheHint) {
  MoveTo(10, 10);
  THintInfo seen;
  Application->OnShowHint = [&seen](String& HintStr, bool& CanShow, THintInfo& HintInfo) {
    // Copied before the handler changes the window class, so seen holds what the helper offered.
    seen = HintInfo;
    CanShow = HintStr != u"refused";
    HintStr += u" (changed)";
    HintInfo.HintWindowClass = THintWindow::StaticClass();
  };
  Show(First, u"refused");
  EXPECT_FALSE(HintVisible());
  EXPECT_EQ(Helper->HintableObject(), nullptr);
  EXPECT_EQ(seen.HintControl, Control);
  EXPECT_EQ(seen.HideTimeout, 300);
  // The cursor is given in the control's client coordinates, and the rectangle is the whole client
  // area, not the cell.
  EXPECT_EQ(seen.CursorPos, (TPoint{10, 10}));
  EXPECT_EQ(seen.CursorRect, Control->ClientRect());

  Show(First, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(Helper->HintWindow()->ClassType(), THintWindow::StaticClass());
  EXPECT_EQ(Helper->HintWindow()->Caption(), u"A long cell text (changed)");
  // The handler writes to seen, a local of this test, so it must not outlive it.
  Application->OnShowHint = nullptr;
}

// The exception passes out through ShowHint, and afterwards the helper must still hold the same
// window and be able to show it again.
TEST_F(cxControlHintHelperTest, AHintHandlerThatRaisesLeavesTheHintWindowWithTheHelper) {
  MoveTo(10, 10);
  Show(First, u"A long cell text");
  ASSERT_TRUE(HintVisible());
  THintWindow* window = Helper->HintWindow();
  Helper->CancelHint();
  Application->OnShowHint = [](String&, bool&, THintInfo&) { throw Exception(u"no hints now"); };
  EXPECT_THROW(Show(First, u"A long cell text"), Exception);
  EXPECT_EQ(Helper->HintWindow(), window);
  Application->OnShowHint = nullptr;
  Show(First, u"A long cell text");
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(Helper->HintWindow(), window);
}

// Animation needs the system's tooltip animation, a pause since the last
// hint and a short text; the style may also refuse it.
TEST_F(cxControlHintHelperTest, AHintAnimatesOnlyWhenTheSystemTheStyleThePauseAndTheTextAllowIt) {
  SystemParametersInfo(SPI_SETTOOLTIPANIMATION, 0, reinterpret_cast<void*>(1), 0);
  auto systemOff = ScopeExit([] { qvWm::ResetSystemMetrics(); });
  TcxBaseHintWindow window(nullptr);
  window.SetAnimationStyle(cxhaSlideDownward);
  const String shortText = u"Short", longText(100, u'x');
  // The rows depend on their order: each wait counts from the hint of the row before. They fix the
  // limits: 250 ms is too soon and 251 ms is enough, 100 characters are too many and 99 are not.
  struct TCase {
    const char* Name;
    Integer WaitMs;
    bool SystemOn;
    TcxHintAnimationStyle Style;
    String Text;
    bool Animates;
  } cases[] = {
      {"first hint", 0, true, cxhaSlideDownward, shortText, true},
      {"at once again", 0, true, cxhaSlideDownward, shortText, false},
      {"250 ms later", 250, true, cxhaSlideDownward, shortText, false},
      {"251 ms later", 251, true, cxhaSlideDownward, shortText, true},
      {"100 characters", 300, true, cxhaSlideDownward, longText, false},
      {"99 characters", 300, true, cxhaSlideDownward, longText.substr(1), true},
      {"style none", 300, true, cxhaNone, shortText, false},
      {"automatic style", 300, true, cxhaAuto, shortText, true},
      {"system animation off", 300, false, cxhaAuto, shortText, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The clock counts in microseconds.
    qvClock::Advance(int64_t(c.WaitMs) * 1000);
    SystemParametersInfo(SPI_SETTOOLTIPANIMATION, 0, reinterpret_cast<void*>(c.SystemOn ? 1 : 0), 0);
    window.SetAnimationStyle(c.Style);
    // Hidden first, so that every row shows the window afresh and doesn't merely update a visible
    // one.
    if (window.HandleAllocated()) ShowWindow(window.Handle(), SW_HIDE);
    window.ActivateHint(Rect(100, 100, 160, 120), c.Text);
    EXPECT_EQ(window.HasAnimation(), c.Animates);
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
  }
}

// The form starts at x = 1200 on a monitor that ends at 1440, so a long text beginning in the
// control has to be moved left to fit. The bottom limit is the work area's 450, not the monitor's
// 480.
TEST_F(cxControlHintHelperTest, AHintPastTheSecondMonitorsEdgeComesBackIntoItsWorkArea) {
  Drv->SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 560), 96, true, u"one"},
                    {Rect(800, 0, 1440, 480), Rect(800, 0, 1440, 450), 96, false, u"two"}});
  Form->SetBounds(1200, 300, 300, 160);
  Application->ProcessMessages();
  TCell& cell = First;
  // Widened so that the mouse at x = 150 is still inside the cell.
  cell.Bounds = Rect(0, 0, 200, 20);
  MoveTo(150, 10);
  Show(cell, u"A rather long text that reaches past the right edge of the second monitor");
  ASSERT_TRUE(HintVisible());
  const TRect w = Helper->HintWindow()->BoundsRect();
  EXPECT_LE(w.Right, 1440);
  EXPECT_GE(w.Left, 800);
  EXPECT_LE(w.Bottom, 450);
  // The one screen the other tests expect.
  Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"main"}});
}

}  // namespace
