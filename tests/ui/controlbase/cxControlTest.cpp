/*
 * Exercises a scrollable windowed control through a headless window driver, covering messages,
 * focus, mouse, painting, scroll bars, middle-button scrolling, in-control dragging and child
 * components. A fixture makes a form with one test control on it, and the tests feed real input
 * through the driver and then pump the message queue. The test control overrides the hooks of its
 * base with settable answers and records what it was asked, so a test sets fields, acts and
 * compares the records. Time is virtual and moves when a test advances it or lets idle waits skip
 * it. Modal loops run inside a message pump, so input for them comes from an idle handler that
 * must be installed before the press that starts the loop. One log of strings is shared by drag
 * objects, font listeners and the application's exception handler.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace {

// Holds steps in the order they happened, so tests compare the whole vector at once. SetUp empties
// it, and tests that run several cases clear it again between them.
std::vector<std::string> gLog;

// Copies character by character from the narrow string to String, which works because decimal
// digits and the minus sign have the same codes in both.
String Number(Integer N) {
  const std::string s = std::to_string(N);
  return String(s.begin(), s.end());
}

// Records the steps of an in-control drag.
class TRecordingDragObject : public TcxDragAndDropObject {
 public:
  using TcxDragAndDropObject::TcxDragAndDropObject;
  // Static because the control makes the drag object itself through Create, so a test has no
  // instance to configure before the press. SetUp puts it back to false, as the value would
  // otherwise carry over into the next test.
  static bool Immediate;
  static TcxDragAndDropObject* Create(TcxControl* AControl) { return new TRecordingDragObject(AControl); }

 protected:
  bool GetImmediateStart() override { return Immediate; }
  void BeginDragAndDrop() override { gLog.push_back("begin"); }
  void DragAndDrop(const TPoint& P, bool& Accepted) override {
    // Logged before the base class runs, so the entry shows the point as it came in, in the
    // control's client coordinates.
    gLog.push_back("drag " + std::to_string(P.X) + "," + std::to_string(P.Y));
    TcxDragAndDropObject::DragAndDrop(P, Accepted);
  }
  void EndDragAndDrop(bool Accepted) override { gLog.push_back(Accepted ? "end accepted" : "end cancelled"); }
};
bool TRecordingDragObject::Immediate = false;

// A listing of numbered lines: one scroll unit is one line down and one
// pixel across; the test sets the size of the content and what the hooks answer.
class TTestControl : public TcxControl {
 public:
  using TcxControl::GetClientBounds;
  using TcxControl::TcxControl;

  // While this is false InitScrollBarsParameters sets no bar data, so a plain control made by
  // NewControl has no content to scroll.
  bool Scrollable = false;
  Integer Lines = 0, LineHeight = 16, ContentWidth = 0;
  Integer TopLine = 0, LeftPos = 0;
  // Fixed bar data instead of the content's, for the mutual-need table.
  bool FixedPages = false;
  // Content that needs the vertical bar exactly while the bar is hidden.
  bool FlipsWithBar = false;
  // Page sizes used when FixedPages is set, measured against a fixed range of 0 to 99, that is 100
  // units. A page of 100 therefore covers everything and a page of 90 does not.
  Integer HPage = 0, VPage = 0;
  bool CheckPositions = false;
  Integer InitRuns = 0;
  bool HandlesErase = false, FullRepaint = false, NeverFocused = false, DragStarts = false;
  Integer Erased = 0;
  std::vector<TPoint> AfterDown;
  // Runs inside Scroll after the call has been recorded but before the position changes, so a hook
  // that throws leaves TopLine and LeftPos as they were.
  std::function<void()> OnScrollHook;
  // One entry for each call of Scroll, as "v" or "h", the number of the scroll code and the
  // position that was passed in. The middle-button helper also reads its size to know when enough
  // steps have run.
  std::vector<std::string> Scrolls;
  std::vector<std::string> Children;

 protected:
  void AddChildComponent(TcxControlChildComponent* C) override {
    Children.push_back("add");
    TcxControl::AddChildComponent(C);
  }
  void RemoveChildComponent(TcxControlChildComponent* C) override {
    Children.push_back("remove");
    TcxControl::RemoveChildComponent(C);
  }
  // Answers from one of three sources, tried in order: the flipping bar, the fixed pages, then the
  // real listing. The earlier two return at once, so with FlipsWithBar set the other settings have
  // no effect.
  void InitScrollBarsParameters() override {
    ++InitRuns;
    if (FlipsWithBar) {
      SetScrollBarInfo(sbHorizontal, 0, 99, 1, 100, 0, true, true);
      // A page of 100 covers the range 0 to 99 and makes the bar needless, while a page of 10
      // makes it needed. Reading the bar's present visibility here means each answer overturns the
      // state it was based on.
      SetScrollBarInfo(sbVertical, 0, 99, 1, VScrollBar()->Visible() ? 100 : 10, 0, true, true);
      return;
    }
    if (FixedPages) {
      SetScrollBarInfo(sbHorizontal, 0, 99, 1, HPage, 0, true, true);
      SetScrollBarInfo(sbVertical, 0, 99, 1, VPage, 0, true, true);
      return;
    }
    if (!Scrollable) return;
    // The client area already leaves out whatever bars are showing, so the page sizes below shrink
    // when a bar appears. That is how one bar can bring about the need for the other.
    const TRect r = GetClientBounds();
    // The maximum is the last unit and not the count, hence the minus one. A listing of 100 lines
    // in a 150-pixel client height gives the range 0 to 99 and a page of 150 / 16 = 9 whole lines.
    SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 1, r.Width(), LeftPos, true, true);
    SetScrollBarInfo(sbVertical, 0, Lines - 1, 1, r.Height() / LineHeight, TopLine, true, true);
  }
  bool NeedsScrollPositionCheck(TScrollBarKind) override { return CheckPositions; }
  // Records the call, runs the hook, moves the position for the given code and hands the clamped
  // result back through APos. The log thus shows the position before the step: a line up from 50
  // is logged with 50 and leaves APos at 49.
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override {
    Scrolls.push_back(std::string(AKind == sbVertical ? "v" : "h") + " " + std::to_string(int(ACode)) + " " +
                      std::to_string(APos));
    if (OnScrollHook) OnScrollHook();
    Integer& value = AKind == sbVertical ? TopLine : LeftPos;
    const Integer page = AKind == sbVertical ? GetClientBounds().Height() / LineHeight : GetClientBounds().Width();
    // The furthest position that still fills the page: 100 lines with a page of 9 give 91. It
    // turns negative when the content is smaller than the page.
    const Integer last = AKind == sbVertical ? Lines - page : ContentWidth - page;
    switch (ACode) {
      case scLineUp: --value; break;
      case scLineDown: ++value; break;
      case scPageUp: value -= page; break;
      case scPageDown: value += page; break;
      case scTrack:
      case scPosition: value = APos; break;
      default: break;
    }
    // The upper limit is applied first and zero last, so content shorter than a page, whose limit
    // is negative, ends at 0 and not at a negative position.
    value = std::max(0, std::min(value, last));
    APos = value;
    // Must come after the new value is stored, because the update asks InitScrollBarsParameters,
    // which reads TopLine and LeftPos to place the thumbs.
    UpdateScrollBars();
    Invalidate();
  }
  void EraseBackground(HDC DC) override {
    ++Erased;
    TcxControl::EraseBackground(DC);
  }
  bool HandlesEraseBackground() override { return HandlesErase; }
  bool NeedsFullRepaint() override { return FullRepaint; }
  // Lets a test act out a control that was asked to take the focus but never reports having it.
  bool GetIsFocused() override { return !NeverFocused && TcxControl::GetIsFocused(); }
  bool StartDragAndDrop(const TPoint&) override { return DragStarts; }
  void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) override {
    AfterDown.push_back({X, Y});
    TcxControl::AfterMouseDown(AButton, X, Y);
  }
  void DoPaint() override {
    TcxControl::DoPaint();
    TcxCanvas* c = Canvas();
    const TRect r = GetClientBounds();
    c->FillRect(r, clWindow);
    c->Font()->SetColor(clWindowText);
    c->Brush()->SetStyle(bsClear);
    // Stops at the first line that begins below the client area, so a line that is cut off at the
    // bottom is still drawn. With a height of 150 and lines of 16 pixels, a tenth line starts at
    // 144 and shows its top 6 pixels.
    for (Integer i = TopLine, y = r.Top; i < Lines && y < r.Bottom; ++i, y += LineHeight)
      c->Canvas()->TextOut(r.Left + 4 - LeftPos, y, u"Line " + Number(i + 1) + u" of the listing");
  }
};

// A graphic child that fills itself, to show that it still paints.
class TSwatch : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};

// A menu of this library's kind: it records where it was shown.
class TRecordingMenu : public TComponent, public IcxPopupMenu {
 public:
  using TComponent::TComponent;
  std::vector<TPoint> Shown;
  // Claims F9 alone, so a test can tell a key that the menu takes from one that it leaves to the
  // control.
  bool IsShortCut(TMessage& Message) override { return Message.WParam == VK_F9; }
  void Popup(Integer X, Integer Y) override { Shown.push_back({X, Y}); }
};

// A control that names classes of its own for its bars and its grip; its
// grip paints lime.
class TOwnScrollBar : public TcxControlScrollBar {
 public:
  using TcxControlScrollBar::TcxControlScrollBar;
};
class TLimeSizeGrip : public TcxSizeGrip {
 public:
  using TcxSizeGrip::TcxSizeGrip;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ClientRect());
  }
};
class TOwnBarsControl : public TTestControl {
 public:
  using TTestControl::TTestControl;

 protected:
  // Returns a function that makes the bar rather than the bar itself, so the control decides when
  // to create it. The lambda captures nothing and makes the bar without an owner.
  TcxControlScrollBarClass GetScrollBarClass(TScrollBarKind) override {
    return []() -> TcxControlScrollBar* { return new TOwnScrollBar(nullptr); };
  }
  TcxSizeGripClass GetSizeGripClass() override {
    return []() -> TcxSizeGrip* { return new TLimeSizeGrip(nullptr); };
  }
};

// A control that may never take the focus.
class TUnfocusable : public TcxControl {
 public:
  using TcxControl::TcxControl;

 protected:
  bool MayFocus() override { return false; }
};

// A child that answers the transparency question itself.
class TTransparentChild : public TCustomControl, public IcxTransparentControl {
 public:
  using TCustomControl::TCustomControl;
  bool Transparent = false;
  bool IsTransparentBackground() override { return Transparent; }
};

// Gives every test a visible form with a 200 by 150 control at (10, 10); many expected numbers
// rest on that size, such as 183 and 133, which are what remains beside bars 17 pixels thick. The
// helpers below work in the client coordinates of Control, so they need it to be alive.
class cxControlTest : public testing::Test {
 public:
  void SetUp() override {
    Drv = qvTest::StartControlUnits();
    // An exception that reaches the application becomes a log entry, which lets a test check
    // either that one was reported or, with an empty log, that none was.
    Application->OnException = [](TObject*, const Exception& e) { gLog.push_back(std::string("error ") + e.what()); };
    // From here on the clock is driven by the tests. Two presses at one spot count as a double
    // click unless a test advances the time between them.
    qvClock::Drive(true);
    gLog.clear();
    TRecordingDragObject::Immediate = false;
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 400, 300);
    Form->SetColor(clBtnFace);
    Form->Show();
    Control = NewControl(10, 10, 200, 150);
    // Lets the messages from showing the form and creating the control run out now, so that they
    // do not mix with what a test measures.
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The handler goes first because it may hold the fixture and the control; pumping or
    // destroying windows with it still installed could run a step against freed objects.
    Drv->SetIdleHandler(nullptr);
    Drv->SetSkipTimeWhenIdle(false);
    // Frees the controls too, since they were made with the form as owner. It has to happen while
    // the driver still runs, because destroying the windows needs it.
    delete Form;
    qvClock::Drive(false);
    Application->OnException = nullptr;
    qvTest::StopControlUnits();
    // System metrics are shared by the whole process, so a test that changes the bar sizes must
    // not leave them behind for the next one.
    qvWm::ResetSystemMetrics();
  }
  TTestControl* NewControl(Integer X, Integer Y, Integer W, Integer H) {
    // Owned by the form, so a test need not free it. The window is given its bounds after the
    // parent because they are relative to it.
    auto* c = new TTestControl(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  void MoveTo(Integer X, Integer Y) {
    // The driver takes screen coordinates. Converting on each call keeps the point right even when
    // the control has been moved since the last one.
    const TPoint p = Control->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void Press(Integer X, Integer Y, TMouseButton B = mbLeft) {
    MoveTo(X, Y);
    Drv->PressButton(B);
    Application->ProcessMessages();
  }
  void Release(TMouseButton B = mbLeft) {
    Drv->ReleaseButton(B);
    Application->ProcessMessages();
  }
  // Moves the mouse AOffset from where the middle button went down, lets
  // virtual time run until the control has scrolled ASteps times, then ends
  // the mode with a left press.
  void ScrollWithMiddleButton(const TPoint& AOffset, size_t ASteps) {
    // Read before the press, because the offset is measured from where the middle button goes
    // down, which is the present cursor position. The test must therefore place the mouse first.
    const TPoint anchor = cxControls::ReadCursorPosition();
    qvClock::Advance(1'000'000);  // a press of its own, not the second of a double click
    Drv->SetSkipTimeWhenIdle(true);
    // the driver calls a copy of the handler: the state lives outside it
    auto moved = std::make_shared<bool>(false);
    // Called while the modal scrolling loop has nothing to do. The first call moves the mouse,
    // later ones return false without input so that virtual time can run on to the next tick, and
    // the last one presses the left button.
    Drv->SetIdleHandler([=, this] {
      if (!*moved) {
        *moved = true;
        Drv->MoveMouse(anchor.X + AOffset.X, anchor.Y + AOffset.Y);
        return true;
      }
      // The check of the running mode matters when scrolling ends early, for example because
      // Scroll threw: waiting for a step count that can no longer be reached would never finish.
      if (Control && Control->Scrolls.size() < ASteps && Control->IsScrollingContent()) return false;
      Drv->PressButton(mbLeft);
      return true;
    });
    Drv->PressButton(mbMiddle);
    // The middle press is handled in here, and this call does not return until the scrolling mode
    // has ended. Everything the mode needs must be in place before it.
    Application->ProcessMessages();
    // Taken out before the releases below are pumped, or an idle moment there would press the left
    // button once more.
    Drv->SetIdleHandler(nullptr);
    Drv->SetSkipTimeWhenIdle(false);
    Drv->ReleaseButton(mbLeft);
    Drv->ReleaseButton(mbMiddle);
    Application->ProcessMessages();
  }
  // Steps run one by one whenever a modal loop waits; once they are done a
  // left press ends whatever loop still runs.
  void RunSteps(std::deque<std::function<void()>> steps) {
    // Replaces whatever an earlier run left over. The queue is a member, not part of the handler,
    // because the driver works on a copy of the handler and the steps taken must stay taken.
    Steps = std::move(steps);
    auto ended = std::make_shared<bool>(false);
    Drv->SetIdleHandler([this, ended] {
      if (Steps.empty()) {
        // The closing press is sent once. After it the handler reports that it has nothing more,
        // since a press on every idle moment would keep the pump busy forever.
        if (*ended) return false;
        *ended = true;
        Drv->PressButton(mbLeft);
        return true;
      }
      // Copied and removed before it runs, so a step that pumps messages itself meets the next
      // step and not the same one again. The copy also keeps the function alive while it executes.
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }
  void MakeListing(Integer ALines) {
    Control->Scrollable = true;
    Control->Lines = ALines;
    // Narrower than the 183 pixels left beside a vertical bar, so at the default size a long
    // listing shows the vertical bar alone. Tests that want both bars raise it to 400.
    Control->ContentWidth = 150;
    Control->UpdateScrollBars();
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TTestControl* Control = nullptr;
  // Steps still waiting for RunSteps. A loop that ends early leaves the rest here, so a test may
  // look at what ran and has to clear it before it pumps with the handler again.
  std::deque<std::function<void()>> Steps;
};

// ---- messages ----

TEST_F(cxControlTest, DialogCodeFollowsTheKeysAndCtrlTakesTabAway) {
  // Each case gives the keys the control wants, whether Ctrl is held, and the exact dialog code.
  // The last two differ in Ctrl alone: it removes the tab flag and leaves the other three.
  struct TCase {
    TcxKeys Keys;
    bool Ctrl;
    LRESULT Code;
  } cases[] = {
      {{}, false, 0},
      {{kTab}, false, DLGC_WANTTAB},
      {{kTab}, true, 0},
      {{kArrows, kChars}, false, DLGC_WANTARROWS | DLGC_WANTCHARS},
      {{kAll, kArrows, kChars, kTab}, false, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB},
      {{kAll, kArrows, kChars, kTab}, true, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + (c.Ctrl ? " with Ctrl" : ""));
    Control->SetKeys(c.Keys);
    if (c.Ctrl) Drv->KeyDown(VK_CONTROL);
    // The message below is sent directly and goes past the queue, so the Ctrl press has to be
    // handled here first to count as held.
    Application->ProcessMessages();
    EXPECT_EQ(SendMessageW(Control->Handle(), WM_GETDLGCODE, 0, 0), c.Code);
    if (c.Ctrl) Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  }
}

// The constructor can ask only the base class whether the control may take
// the focus; a descendant that may not is no tab stop once its window exists.
TEST_F(cxControlTest, TabSkipsAControlThatMayNotTakeTheFocus) {
  // The three controls are created in tab order, with the one that may not take the focus between
  // two edits. Pressing Tab in the first must then land in the last.
  auto* first = new TEdit(Form);
  first->SetParent(Form);
  first->SetBounds(220, 10, 100, 20);
  auto* never = new TUnfocusable(Form);
  never->SetParent(Form);
  never->SetBounds(220, 40, 100, 20);
  auto* last = new TEdit(Form);
  last->SetParent(Form);
  last->SetBounds(220, 70, 100, 20);
  Application->ProcessMessages();
  EXPECT_TRUE(Control->TabStop());
  EXPECT_FALSE(never->TabStop());
  first->SetFocus();
  Drv->KeyDown(VK_TAB);
  Drv->KeyUp(VK_TAB);
  Application->ProcessMessages();
  EXPECT_EQ(GetFocus(), last->Handle());

  // a tab stop set later stays when the window is made anew
  never->SetTabStop(true);
  never->RecreateWnd();
  // Forces the new window into being now. Otherwise the check below could read the tab stop before
  // the step that might have cleared it.
  never->HandleNeeded();
  EXPECT_TRUE(never->TabStop());
}

// The control tells its own erase message from a system one by the parameters: its own carries the
// same device context in both. A handled system message on a double-buffered control answers 1 but
// erases nothing, as the last case shows.
TEST_F(cxControlTest, OwnEraseMessagesAreHonouredSystemOnesOnlyWhenTheControlHandlesThem) {
  struct TCase {
    const char* Name;
    bool Own, Handles, DoubleBuffered;
    LRESULT Result;
    Integer Erased;
  } cases[] = {
      {"own, double-buffered", true, false, true, 1, 1},
      {"system", false, false, false, 0, 0},
      {"system, handled", false, true, false, 1, 1},
      {"system, handled, double-buffered", false, true, true, 1, 0},
  };
  HDC dc = GetDC(Control->Handle());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->HandlesErase = c.Handles;
    // Set before the counter is reset, so any erasing that the switch itself may cause is not
    // counted in the case.
    Control->SetDoubleBuffered(c.DoubleBuffered);
    Control->Erased = 0;
    EXPECT_EQ(SendMessageW(Control->Handle(), WM_ERASEBKGND, WPARAM(dc), c.Own ? LPARAM(dc) : 0), c.Result);
    EXPECT_EQ(Control->Erased, c.Erased);
  }
  ReleaseDC(Control->Handle(), dc);
}

TEST_F(cxControlTest, PopupMenuShortCutsAreTakenAndANonMenuIsNoPopupMenu) {
  auto* menu = new TRecordingMenu(Form);
  // A component without the popup menu interface. Assigning it must leave the property null rather
  // than keep something that cannot be shown.
  auto* notAMenu = new TComponent(Form);
  Control->SetPopupMenu(notAMenu);
  EXPECT_EQ(Control->PopupMenu(), nullptr);
  // the menu of a library parent counts too
  auto* child = new TTestControl(Form);
  child->SetParent(Control);
  child->SetBounds(5, 5, 40, 40);
  Control->SetPopupMenu(menu);
  // The child has no menu of its own, so F9 has to be found by going up to Control. The result 1
  // means that the key was taken, and the 'A' below gives 0 because the menu does not claim it.
  EXPECT_EQ(child->Perform(CN_KEYDOWN, VK_F9, 0), 1);
  EXPECT_EQ(child->Perform(CN_SYSKEYDOWN, VK_F9, 0), 1);
  EXPECT_EQ(child->Perform(CN_KEYDOWN, 'A', 0), 0);
  delete menu;  // the control lets go of a freed menu
  EXPECT_EQ(Control->PopupMenu(), nullptr);
}

// A menu called by key has no mouse position to use, so it opens at client point (0, 0). The right
// click that follows shows the contrast: there the menu opens at the clicked point.
TEST_F(cxControlTest, TheContextMenuKeyShowsTheMenuAtTheClientOrigin) {
  auto* menu = new TRecordingMenu(Form);
  Control->SetPopupMenu(menu);
  Control->SetFocus();
  Application->ProcessMessages();
  Drv->PressKey(VK_APPS);
  Application->ProcessMessages();
  ASSERT_EQ(menu->Shown.size(), 1u);
  EXPECT_EQ(menu->Shown[0], Control->ClientToScreen({0, 0}));
  Press(30, 40, mbRight);
  Release(mbRight);
  ASSERT_EQ(menu->Shown.size(), 2u);
  EXPECT_EQ(menu->Shown[1], Control->ClientToScreen({30, 40}));
}

// A spell checker plugged into the library: it shows its own menu only for
// the controls it is told to.
class TMenuSpellChecker : public IzqSpellCheckerHook {
 public:
  TWinControl* Takes = nullptr;
  // Every question is recorded, including those the checker then declines, so the count tells
  // whether it was asked and the menu's own record tells what came of it.
  std::vector<std::pair<TWinControl*, TPoint>> Asked;
  void EditEnter(TWinControl*, TWinControl*) override {}
  void EditExit(TWinControl*) override {}
  void EditKeyDown(TWinControl*, WORD, TShiftState) override {}
  void EditKeyPress(TWinControl*, Char) override {}
  void EditKeyUp(TWinControl*, WORD, TShiftState) override {}
  void EditDestroying(TWinControl*) override {}
  bool ShowPopupMenu(TWinControl* AControl, TComponent*, Integer X, Integer Y) override {
    Asked.push_back({AControl, TPoint{X, Y}});
    // True means that the checker has shown its own menu, which keeps the control from showing the
    // assigned one.
    return AControl == Takes;
  }
};

TEST_F(cxControlTest, AnInstalledSpellCheckerIsAskedForTheContextMenuFirst) {
  auto* menu = new TRecordingMenu(Form);
  Control->SetPopupMenu(menu);
  TMenuSpellChecker checker;
  cxControls::SpellChecker = &checker;
  // Declared after the checker so that it runs before the checker is destroyed. The global slot
  // holds a plain pointer and would otherwise point at a dead local, even when an ASSERT leaves
  // the test early.
  auto uninstall = ScopeExit([] { cxControls::SpellChecker = nullptr; });
  checker.Takes = Control;
  Press(30, 40, mbRight);
  Release(mbRight);
  ASSERT_EQ(checker.Asked.size(), 1u);
  EXPECT_EQ(checker.Asked[0].first, Control);
  EXPECT_EQ(checker.Asked[0].second, Control->ClientToScreen({30, 40}));
  EXPECT_TRUE(menu->Shown.empty());

  checker.Takes = nullptr;  // a checker that shows nothing leaves the control's menu
  Press(30, 40, mbRight);
  Release(mbRight);
  EXPECT_EQ(checker.Asked.size(), 2u);
  EXPECT_EQ(menu->Shown.size(), 1u);

  cxControls::SpellChecker = nullptr;  // with the slot empty the menu shows as ever
  Press(30, 40, mbRight);
  Release(mbRight);
  EXPECT_EQ(checker.Asked.size(), 2u);
  EXPECT_EQ(menu->Shown.size(), 2u);
}

TEST_F(cxControlTest, InvalidatingAFullyRepaintedControlInvalidatesOnlyChildrenThatShowTheBackground) {
  // Expected says whether the child lets the control's background show through. It matters in the
  // pass with full repaint alone; without it no child may be invalidated.
  struct TChild {
    const char* Name;
    TWinControl* Control;
    bool Expected;
  };
  auto add = [this](TWinControl* c, TControlStyle style) {
    c->SetParent(Control);
    c->SetBounds(5, 5, 20, 20);
    c->SetControlStyle(style);
    return c;
  };
  auto* opaque = add(new TCustomControl(Form), {csOpaque});
  auto* clear = add(new TCustomControl(Form), {});
  // Opaque by style, yet it draws the parent's background, so it still depends on what the control
  // paints beneath it.
  auto* parentBackground = add(new TCustomControl(Form), {csOpaque, csParentBackground});
  // For the two children that answer the question themselves, the answer goes against their style:
  // one is opaque but says transparent, the other is not opaque but says opaque. Their answer must
  // win in both cases.
  auto* saysTransparent = new TTransparentChild(Form);
  add(saysTransparent, {csOpaque});
  saysTransparent->Transparent = true;
  auto* saysOpaque = new TTransparentChild(Form);
  add(saysOpaque, {});
  const TChild children[] = {{"opaque", opaque, false},
                             {"not opaque", clear, true},
                             {"parent background", parentBackground, true},
                             {"says transparent", saysTransparent, true},
                             {"says opaque", saysOpaque, false}};
  for (bool full : {false, true}) {
    Control->FullRepaint = full;
    Application->ProcessMessages();
    // Clears what is already pending on the children and then on the control, so that an update
    // region found after Invalidate can come from that call alone.
    for (const TChild& c : children) ValidateRect(c.Control->Handle(), nullptr);
    ValidateRect(Control->Handle(), nullptr);
    Control->Invalidate();
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(Control->Handle(), &r, FALSE));
    for (const TChild& c : children) {
      SCOPED_TRACE(std::string(c.Name) + (full ? ", full repaint" : ""));
      EXPECT_EQ(bool(GetUpdateRect(c.Control->Handle(), &r, FALSE)), full && c.Expected);
    }
  }
}

// ---- mouse ----

TEST_F(cxControlTest, FocusChangesAreReportedAndFocusNeedsAUsableForm) {
  auto* other = NewControl(220, 10, 100, 50);
  Application->ProcessMessages();
  Integer changes = 0;
  // Counts the changes in both directions: gaining the focus makes it 1 and losing it to the other
  // control makes it 2.
  Control->SetOnFocusChanged([&changes](TObject*) { ++changes; });
  Control->SetFocus();
  EXPECT_EQ(changes, 1);
  other->SetFocus();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Control->CanFocusEx());
  Form->SetEnabled(false);
  EXPECT_FALSE(Control->CanFocusEx());
  Form->SetEnabled(true);
  // The handler refers to a local counter. The control lives on until TearDown, where losing the
  // focus could call it after the counter is gone.
  Control->SetOnFocusChanged(nullptr);
}

// The events name the control; entering one of its own children (its bar)
// is reported too, as the child's enter reaches the control.
TEST_F(cxControlTest, TheMouseEnteringAndLeavingFiresTheEvents) {
  std::vector<std::string> events;
  Control->SetOnMouseEnter([&](TObject* Sender) { events.push_back(Sender == Control ? "enter" : "enter ?"); });
  Control->SetOnMouseLeave([&](TObject* Sender) { events.push_back(Sender == Control ? "leave" : "leave ?"); });
  MakeListing(100);
  // A point on the form but outside the control, whose right edge is at 210. Starting from there
  // and clearing the record makes the first entry a true one.
  const TPoint outside = Form->ClientToScreen({300, 250});
  Drv->MoveMouse(outside.X, outside.Y);
  Application->ProcessMessages();
  events.clear();
  MoveTo(50, 50);
  EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
  // The bar is a child window with bounds in the control's coordinates, so they can go straight to
  // MoveTo. Half its height down is well inside it.
  const TRect v = Control->VScrollBar()->BoundsRect();
  MoveTo(v.Left + 2, v.Top + v.Height() / 2);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave", "enter"}));
  Drv->MoveMouse(outside.X, outside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
  Control->SetOnMouseEnter(nullptr);
  Control->SetOnMouseLeave(nullptr);
}

// The designer hands the mouse to a control that is in the middle of a press.
TEST_F(cxControlTest, ADesignHitTestIsClaimedWhileAButtonIsPressed) {
  // Performs the message directly, with the point fixed at (20, 20), so the answer changes with
  // the state of the button and nothing else.
  auto hitTest = [this] { return Control->Perform(CM_DESIGNHITTEST, 0, PointToLParam({20, 20})); };
  EXPECT_EQ(hitTest(), 0);
  Press(20, 20);
  EXPECT_EQ(hitTest(), 1);
  Release();
  EXPECT_EQ(hitTest(), 0);
}

TEST_F(cxControlTest, APostedMouseMoveCarriesThePointOnlyWhileNoWindowHoldsTheCapture) {
  Application->ProcessMessages();
  MSG m{};
  Control->PostMouseMove({-3, 70});  // packed as the message packs it: 16 bits each
  ASSERT_TRUE(PeekMessage(&m, Control->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(m.wParam, WPARAM(0));
  // The vertical coordinate sits in the high 16 bits and the horizontal one in the low 16, where
  // -3 is stored as 0xFFFD, which is 65536 - 3.
  EXPECT_EQ(m.lParam, LPARAM((70 << 16) | 0xFFFD));
  MoveTo(12, 34);
  Control->PostMouseMove();  // where the cursor is
  // MoveTo pumped its own mouse move already, so the message found here is the posted one.
  ASSERT_TRUE(PeekMessage(&m, Control->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(m.lParam, LPARAM((34 << 16) | 12));
  // The capture belongs to another window than the control and still stops the post, as the empty
  // queue below shows.
  SetCapture(Form->Handle());
  Control->PostMouseMove({5, 5});
  EXPECT_FALSE(PeekMessage(&m, Control->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  ReleaseCapture();
}

// No time is advanced between the two presses, so the second arrives as a double click. The focus
// is moved to the edit in between to show that this press does not fetch it back.
TEST_F(cxControlTest, ADoubleClickNeitherRefocusesNorPreparesADragButReportsTheButton) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(250, 10, 80, 24);
  Control->DragStarts = true;
  std::vector<std::string> downs;
  Control->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
    downs.push_back(Shift.Contains(ssDouble) ? "double" : "single");
  });
  Press(20, 20);
  EXPECT_TRUE(Control->Focused());
  EXPECT_EQ(Control->DragAndDropState(), ddsStarting);
  Release();
  other->SetFocus();
  Application->ProcessMessages();
  Press(20, 20);  // the second press of a double click
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Control->DragAndDropState(), ddsNone);
  Release();
  EXPECT_EQ(downs, (std::vector<std::string>{"single", "double"}));
}

TEST_F(cxControlTest, ARefusedFocusLeavesTheMouseDownUnreported) {
  // The control is asked to take the focus but does not report having it. The press is then
  // dropped before the event and the capture, since the user may have been held back in another
  // control.
  Control->NeverFocused = true;
  bool down = false;
  Control->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { down = true; });
  Press(20, 20);
  EXPECT_FALSE(down);
  EXPECT_EQ(GetCapture(), HWND(nullptr));
  Release();
  Control->SetFocusOnClick(false);  // no focusing asked: the press is the control's
  Press(20, 20);
  EXPECT_TRUE(down);
  Release();
}

// A control that moves as it takes the focus (scrolled into view) reports the
// press where the mouse now is on it.
TEST_F(cxControlTest, APressThatMovesTheControlIntoFocusIsReportedWhereTheMouseIs) {
  auto* other = NewControl(220, 10, 150, 100);
  Control->SetFocus();
  // Moves the control 10 right and 4 down as it gains the focus. The mouse stays put on the
  // screen, so the press at (20, 20) is now at (20 - 10, 20 - 4) = (10, 16) on the control, and
  // the event must report that.
  other->SetOnEnter([other](TObject*) { other->SetBounds(other->Left() + 10, other->Top() + 4, 150, 100); });
  std::vector<TPoint> downs;
  other->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { downs.push_back({X, Y}); });
  const TPoint p = other->ClientToScreen({20, 20});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(downs, (std::vector<TPoint>{{10, 16}}));
  EXPECT_EQ(other->MouseDownPos(), (TPoint{20, 20}));  // the press as the window reported it
}

TEST_F(cxControlTest, AMouseDownHandlerMayFreeTheControl) {
  // Freeing the control frees this handler too: nothing of it may be read afterwards.
  Control->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    // The member is cleared before the delete because it is reached through the captured pointer,
    // and that capture is destroyed together with the control.
    TTestControl* doomed = Control;
    Control = nullptr;
    delete doomed;
  });
  const TPoint p = Control->ClientToScreen({20, 20});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(Control, nullptr);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // An empty log means that the rest of the press ran without an exception reaching the
  // application.
  EXPECT_EQ(gLog, std::vector<std::string>{});
}

// Mouse messages carry 16 bits for each coordinate, so 39900 would read back as 39900 - 65536 =
// -25636. The control has to find the true point in another way.
TEST_F(cxControlTest, AVeryWideControlGetsItsRealMouseDownPoint) {
  // The left edge lies at -39800, so client point 39900 is at 100 on the form and can be clicked,
  // while the right edge ends at 200.
  Control->SetBounds(-39800, 10, 40000, 100);
  Application->ProcessMessages();
  Press(39900, 20);
  Release();
  ASSERT_EQ(Control->AfterDown.size(), 1u);
  EXPECT_EQ(Control->AfterDown[0], (TPoint{39900, 20}));
}

// ---- bounds and painting ----

TEST_F(cxControlTest, ClientBoundsLeaveOutTheBorderAndTheVisibleBars) {
  MakeListing(100);
  Control->ContentWidth = 400;
  // Content of 400 pixels exceeds the width, so both bars show. Each takes 17 pixels, and the
  // client area becomes 200 - 17 = 183 by 150 - 17 = 133.
  Control->UpdateScrollBars();
  ASSERT_TRUE(Control->IsHScrollBarVisible() && Control->IsVScrollBarVisible());
  EXPECT_EQ(Control->ClientBounds(), (TRect{0, 0, 183, 133}));
  Control->SetBorderStyle(cxcbsDefault);
  // Taken from the painter in use rather than written as a number, as the border's thickness
  // depends on it. The asserted minimum keeps the sums below from passing with no border at all.
  const Integer b = Control->LookAndFeel()->Painter()->BorderSize();
  ASSERT_GT(b, 0);
  EXPECT_EQ(Control->ClientBounds(), (TRect{b, b, 200 - b - 17, 150 - b - 17}));
  // The bars lie inside the border and stop short of each other. The square corner they leave
  // belongs to the size grip, checked below.
  EXPECT_EQ(Control->HScrollBar()->BoundsRect(), (TRect{b, 150 - b - 17, 200 - b - 17, 150 - b}));
  EXPECT_EQ(Control->VScrollBar()->BoundsRect(), (TRect{200 - b - 17, b, 200 - b, 150 - b - 17}));
  EXPECT_TRUE(Control->SizeGrip()->Visible());
  EXPECT_EQ(Control->SizeGrip()->BoundsRect(), (TRect{200 - b - 17, 150 - b - 17, 200 - b, 150 - b}));
}

TEST_F(cxControlTest, AGraphicChildStillPaintsThroughTheOffscreenBitmap) {
  ASSERT_TRUE(zqCore::IsWin7);
  auto* swatch = new TSwatch(Form);
  swatch->SetParent(Control);
  swatch->SetBounds(20, 20, 30, 30);
  // Three lines of 16 pixels end at 48, so the point (100, 100) tested below shows plain
  // background, while (30, 30) lies inside the swatch that spans 20 to 50.
  Control->Lines = 3;
  Control->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "cxcontrol-graphic-child.png"));
  HDC dc = GetDC(Control->Handle());
  EXPECT_EQ(GetPixel(dc, 30, 30), ColorToRGB(clRed));
  EXPECT_EQ(GetPixel(dc, 100, 100), ColorToRGB(clWindow));
  ReleaseDC(Control->Handle(), dc);
}

// Under desktop composition the control paints into a buffered paint, erased
// and printed there, and made opaque unless it keeps its own alpha.
TEST_F(cxControlTest, OnGlassThePaintGoesThroughAnOpaqueBufferedPaint) {
  if (!cxDWMApi::IsDwmLoaded()) GTEST_SKIP() << "no composition library";
  TUxThemeFake theme(false);
  theme.BufferedPaint = true;
  // The entry point is a replaceable function pointer shared by the process. It is saved before
  // the replacement and put back on leaving the test, also when an assertion leaves early.
  auto saved = cxDWMApi::DwmIsCompositionEnabled;
  cxDWMApi::DwmIsCompositionEnabled = [](BOOL* AEnabled) -> HRESULT {
    *AEnabled = TRUE;
    return S_OK;
  };
  auto restore = ScopeExit([&] { cxDWMApi::DwmIsCompositionEnabled = saved; });
  Control->Lines = 3;
  // The plain case has to come first, because the style added in the second pass stays on the
  // control.
  for (const bool keepsAlpha : {false, true}) {
    SCOPED_TRACE(keepsAlpha ? "keeps its alpha" : "made opaque");
    if (keepsAlpha) Control->SetControlStyle(Control->ControlStyle() + csPaintBlackOpaqueOnGlass);
    theme.BufferedLog.clear();
    Control->Erased = 0;
    Control->Repaint();
    Application->ProcessMessages();
    // Without the style the buffer's alpha is set to 255 between begin and end, and with it that
    // step must be missing. The final entry is the same in both cases.
    EXPECT_EQ(theme.BufferedLog, keepsAlpha ? (std::vector<std::string>{"begin", "end 1"})
                                            : (std::vector<std::string>{"begin", "alpha 255", "end 1"}));
    EXPECT_EQ(Control->Erased, 1);
    HDC dc = GetDC(Control->Handle());
    EXPECT_EQ(GetPixel(dc, 150, 120), ColorToRGB(clWindow));  // the content, printed into the buffer
    ReleaseDC(Control->Handle(), dc);
  }
}

// Shows a split cursor over its left edge.
class TSplitEdgeControl : public TTestControl {
 public:
  using TTestControl::TTestControl;

 protected:
  // The first 20 pixels get the split cursor and other points fall through to the base class, so
  // crossing x = 20 is what switches it.
  TCursor GetCursorAt(Integer X, Integer Y) override { return X < 20 ? crHSplit : TTestControl::GetCursorAt(X, Y); }
};

// The cursor of a point is shown while the mouse is there; the control's own
// cursor stays what the user set.
TEST_F(cxControlTest, TheCursorOfAPointLastsOnlyWhileTheMouseIsThere) {
  auto* control = new TSplitEdgeControl(Form);
  control->SetParent(Form);
  control->SetBounds(220, 10, 150, 100);
  Application->ProcessMessages();
  auto moveTo = [&](Integer X, Integer Y) {
    const TPoint p = control->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  };
  moveTo(10, 10);
  EXPECT_EQ(control->Cursor(), crHSplit);
  moveTo(80, 10);
  EXPECT_EQ(control->Cursor(), crDefault);
  // Set while the mouse is away from the edge. The following visit to the edge must not overwrite
  // it, which the last check proves by finding it again.
  control->SetCursor(crHandPoint);
  moveTo(10, 10);
  EXPECT_EQ(control->Cursor(), crHSplit);
  moveTo(80, 10);
  EXPECT_EQ(control->Cursor(), crHandPoint);
}

// Paints from a frozen picture while it has one.
class TFrozenControl : public TTestControl, public IcxLockedStateImage {
 public:
  using TTestControl::TTestControl;
  // Borrowed, not owned. The test points it at local bitmaps and must set it back to null before
  // they go, since the control lives until TearDown.
  TcxBitmap* Image = nullptr;
  TWinControl* ImageControl = nullptr;
  TcxBitmap* GetImage() override { return Image; }
  TWinControl* GetControl() override { return ImageControl; }
};

TEST_F(cxControlTest, AFrozenPictureIsPaintedInsteadOfTheContent) {
  auto* frozen = new TFrozenControl(Form);
  frozen->SetParent(Form);
  frozen->SetBounds(10, 10, 200, 150);
  // painted into a bitmap of its own, as a paint message with a DC asks
  auto paintedAt = [frozen](Integer X, Integer Y) {
    // The bitmap has the size of the control and goes in as the device context of the paint
    // message, so pixel coordinates are client coordinates and nothing beneath the control on the
    // form can interfere.
    TcxBitmap target(frozen->Width(), frozen->Height());
    frozen->Perform(WM_PAINT, reinterpret_cast<WPARAM>(target.Canvas()->Handle()), 0);
    return GetPixel(target.Canvas()->Handle(), X, Y);
  };
  auto fill = [](TcxBitmap& B, const TRect& R, TColor C) {
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(R);
  };
  // the control's own picture is stretched over the whole control
  TcxBitmap own(2, 1);
  // Two pixels, lime on the left and red on the right. Stretched over a width of 200 they meet
  // near 100, so x = 20 must be lime and x = 180 red.
  fill(own, Rect(0, 0, 1, 1), clLime);
  fill(own, Rect(1, 0, 2, 1), clRed);
  frozen->Image = &own;
  frozen->ImageControl = frozen;
  EXPECT_EQ(paintedAt(20, 75), ColorToRGB(clLime));
  EXPECT_EQ(paintedAt(180, 75), ColorToRGB(clRed));
  // a picture of the parent gives the part the control covers
  TcxBitmap parent(Form->ClientRect());
  fill(parent, Form->ClientRect(), clRed);
  // The control sits at (10, 10) on the form, so its point (5, 5) is form point (15, 15), inside
  // the lime square, and its point (25, 25) is (35, 35), outside it.
  fill(parent, Rect(10, 10, 30, 30), clLime);
  frozen->Image = &parent;
  frozen->ImageControl = Form;
  EXPECT_EQ(paintedAt(5, 5), ColorToRGB(clLime));
  EXPECT_EQ(paintedAt(25, 25), ColorToRGB(clRed));
  frozen->Image = nullptr;  // nothing frozen: the content again
  EXPECT_EQ(paintedAt(100, 100), ColorToRGB(clWindow));
}

// Hears font changes through the control's own handler.
class TFontHandlingControl : public TTestControl, public IcxFontChangeHandler {
 public:
  using TTestControl::FontChanged;
  using TTestControl::TTestControl;
  void FontChanged(TFont* AFont) override { gLog.push_back("handler " + std::to_string(AFont->Size())); }
};

// Listeners are known to the control by plain pointer, so one that lives on the stack of a test
// has to be removed before the test ends.
struct TFontLog : IcxFontListener {
  std::string Name;
  explicit TFontLog(std::string AName) : Name(std::move(AName)) {}
  void Changed(TObject* Sender, TFont* AFont) override {
    gLog.push_back(Name + " " + std::to_string(AFont->Size()) + (Sender ? "" : " without sender"));
  }
};

TEST_F(cxControlTest, AFontChangeReachesTheHandlerThenTheListenersInOrder) {
  auto* control = new TFontHandlingControl(Form);
  control->SetParent(Form);
  TFontLog first("first"), second("second");
  control->AddFontListener(&first);
  control->AddFontListener(&second);
  gLog.clear();
  // A single change must reach the control's own handler first and then the listeners in the order
  // they were added. Removing the first listener below leaves the order of the others as it was.
  control->Font()->SetSize(14);
  EXPECT_EQ(gLog, (std::vector<std::string>{"handler 14", "first 14", "second 14"}));
  control->RemoveFontListener(&first);
  gLog.clear();
  control->Font()->SetSize(9);
  EXPECT_EQ(gLog, (std::vector<std::string>{"handler 9", "second 9"}));
  control->RemoveFontListener(&second);
}

// Told when another object takes the control's mouse capture.
struct TCaptureHolder : TObject, IcxMouseCaptureRelease {
  Integer Released = 0;
  void ReleaseMouseCapture() override { ++Released; }
};

// Passing the capture from object to object keeps the window's mouse capture in place, since both
// belong to the same control. Setting null tells the last holder and releases the window's capture
// too.
TEST_F(cxControlTest, TheOldCaptureObjectIsToldWhenAnotherTakesTheCapture) {
  TCaptureHolder first, second;
  Control->SetMouseCaptureObject(&first);
  EXPECT_EQ(GetCapture(), Control->Handle());
  Control->SetMouseCaptureObject(&first);  // no change, no notice
  EXPECT_EQ(first.Released, 0);
  Control->SetMouseCaptureObject(&second);
  EXPECT_EQ(first.Released, 1);
  EXPECT_EQ(GetCapture(), Control->Handle());
  Control->SetMouseCaptureObject(nullptr);
  EXPECT_EQ(second.Released, 1);
  EXPECT_EQ(GetCapture(), HWND(nullptr));
  EXPECT_EQ(Control->MouseCaptureObject(), nullptr);
}

// Counts the look-and-feel changes it hears of.
class TLookCountingControl : public TcxControl {
 public:
  // The counter lies outside the control so that it can still be read after the control has been
  // destroyed.
  TLookCountingControl(TComponent* AOwner, Integer& AChanges) : TcxControl(AOwner), FChanges(AChanges) {}

 protected:
  void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { ++FChanges; }

 private:
  Integer& FChanges;  // outlives the control
};

// Changes a control's look and feel as it is freed.
class TLookChanger : public TComponent {
 public:
  TLookChanger(TComponent* AOwner, TcxControl* AControl) : TComponent(AOwner), FControl(AControl) {}
  // Needs the control to be still alive, so the changer must be freed before the control's owner.
  ~TLookChanger() override { FControl->LookAndFeel()->SetKind(lfFlat); }

 private:
  TcxControl* FControl;
};

TEST_F(cxControlTest, AControlHearsNoLookAndFeelChangeWhileTheApplicationGoes) {
  TApplication* const saved = Application;
  // Setting a handler returns the previous one, which is how the present handler is read here. It
  // is put back at once, and again at the end, in case the second application installs its own.
  const qvWm::TExceptionHandler handler = qvWm::SetExceptionHandler(nullptr);
  qvWm::SetExceptionHandler(handler);
  auto restore = ScopeExit([&] {
    Application = saved;
    qvWm::SetExceptionHandler(handler);
  });
  auto* app = new TApplication(nullptr);
  // The global has to point at the new application, so that the control sees this one as the
  // application that is being destroyed.
  Application = app;
  auto* form = new TForm(app);
  Integer changes = 0;
  auto* control = new TLookCountingControl(form, changes);
  control->LookAndFeel()->SetKind(lfFlat);
  // Leaves the kind different from the lfFlat that the changer sets, so its destructor makes a
  // real change. A control that still listened would then count 1 and not 0.
  control->LookAndFeel()->SetKind(lfOffice11);
  EXPECT_EQ(changes, 2);
  new TLookChanger(app, control);  // made after the form, so freed before it
  changes = 0;
  delete app;
  EXPECT_EQ(changes, 0);
}

// ---- scroll bars ----

TEST_F(cxControlTest, ScrollBarInfoIsTakenOnlyWhenValid) {
  // KeptMax tells whether the values were taken. The bar starts with a maximum of 50, so 99 means
  // accepted and 50 means that the data stayed as it was.
  struct TCase {
    const char* Name;
    TScrollStyle Style;
    Integer Min, Max, Page, Pos;
    bool AllowHide;
    bool Visible, Enabled;
    Integer KeptMax;
  } cases[] = {
      {"valid", TScrollStyle::ssBoth, 0, 99, 10, 5, true, true, true, 99},
      {"page covers all, may hide", TScrollStyle::ssBoth, 0, 99, 100, 0, true, false, true, 50},
      {"page covers all, kept", TScrollStyle::ssBoth, 0, 99, 100, 0, false, true, false, 50},
      {"max below min", TScrollStyle::ssBoth, 10, 9, 0, 10, false, true, false, 50},
      {"position below min", TScrollStyle::ssBoth, 10, 90, 5, 9, true, false, true, 50},
      {"not this direction", TScrollStyle::ssVertical, 0, 99, 10, 5, false, false, true, 50},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->SetScrollBars(c.Style);
    // A reference into the bar, taken after the scroll style is set, so that the call below is the
    // one change seen. The data is reset for each case because rejected values leave the old ones
    // standing.
    TcxScrollBarData& d = Control->HScrollBar()->Data;
    d = TcxScrollBarData{};
    d.Max = 50;
    d.Enabled = true;
    // The range 0 to 99 holds 100 units, so a page of 100 leaves nothing to scroll. The bar is
    // then hidden if it may hide, or else shown but disabled.
    Control->SetScrollBarInfo(sbHorizontal, c.Min, c.Max, 3, c.Page, c.Pos, true, c.AllowHide);
    EXPECT_EQ(d.Visible, c.Visible);
    EXPECT_EQ(d.Enabled, c.Enabled);
    EXPECT_EQ(d.Max, c.KeptMax);
    // True for the accepted case alone, as the step sizes are meaningless to check when the values
    // were refused.
    if (c.KeptMax == c.Max) {
      EXPECT_EQ(d.SmallChange, 3);
      EXPECT_EQ(d.LargeChange, c.Page);
    }
  }
}

// Each range holds 100 units. A page of 90 gains 17 when the other bar goes and covers them with
// 107, so neither bar has a reason of its own. A page of 70 reaches only 87, so that bar is truly
// needed and the other one stays with it.
TEST_F(cxControlTest, BarsNeededOnlyForEachOtherAreBothHidden) {
  struct TCase {
    const char* Name;
    Integer HPage, VPage;
    bool Check, Shown;
  } cases[] = {
      {"both covered by the other's room", 90, 90, true, false},
      {"only the horizontal one", 90, 70, true, true},
      {"positions not checked", 90, 90, false, true},
  };
  Control->FixedPages = true;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->HPage = c.HPage;
    Control->VPage = c.VPage;
    Control->CheckPositions = c.Check;
    Control->UpdateScrollBars();
    EXPECT_EQ(Control->HScrollBar()->Visible(), c.Shown);
    EXPECT_EQ(Control->VScrollBar()->Visible(), c.Shown);
    EXPECT_EQ(Control->SizeGrip()->Visible(), c.Shown);
  }
}

// Content 250 wide needs the horizontal bar, which cuts the height from 150 to 133. That is too
// little for 140 lines of one pixel, so the vertical bar follows and cuts the width to 183.
TEST_F(cxControlTest, ContentNeedingTheVerticalBarOnlyBesideTheHorizontalOneGetsBoth) {
  Control->Scrollable = true;
  Control->LineHeight = 1;  // one line a pixel: the listing is 140 pixels high
  Control->Lines = 140;
  Control->ContentWidth = 250;
  Control->UpdateScrollBars();
  EXPECT_TRUE(Control->HScrollBar()->Visible());
  EXPECT_TRUE(Control->VScrollBar()->Visible());
  EXPECT_EQ(Control->VScrollBar()->PageSize(), 133);
  EXPECT_EQ(Control->HScrollBar()->PageSize(), 183);
  // Width 190 fits in 200 and height 140 fits in 150, yet neither fits beside the bars still
  // shown, which leave 183 and 133. The update must not take that smaller room as proof that the
  // bars are needed.
  Control->ContentWidth = 190;  // now nothing is needed
  Control->UpdateScrollBars();
  EXPECT_FALSE(Control->HScrollBar()->Visible());
  EXPECT_FALSE(Control->VScrollBar()->Visible());
}

// Showing the bar takes away the need of it and hiding it brings it back: the
// update stops where it began and leaves the bar shown but disabled.
TEST_F(cxControlTest, ABarWhoseNeedFlipsWithItselfEndsShownButDisabled) {
  Control->FlipsWithBar = true;
  Control->UpdateScrollBars();
  EXPECT_TRUE(Control->VScrollBar()->Visible());
  EXPECT_FALSE(Control->VScrollBar()->Enabled());
  EXPECT_FALSE(Control->HScrollBar()->Visible());
  // A disabled bar still takes its room, so the client area has to end at its left edge.
  EXPECT_EQ(Control->ClientBounds().Right, 200 - Control->VScrollBar()->Width());
  // the next update settles the same way
  Control->UpdateScrollBars();
  EXPECT_TRUE(Control->VScrollBar()->Visible());
}

// Locks are counted, so five of them need five unlocks. The changes of border and scroll style
// made meanwhile lead to a single update at the last unlock, and a surplus unlock must not start
// another.
TEST_F(cxControlTest, LockedScrollBarsUpdateOnceAtTheLastUnlock) {
  Control->InitRuns = 0;
  for (int i = 0; i < 5; ++i) Control->LockScrollBars();
  Control->SetBorderStyle(cxcbsDefault);
  Control->SetScrollBars(TScrollStyle::ssVertical);
  for (int i = 0; i < 4; ++i) Control->UnlockScrollBars();
  EXPECT_EQ(Control->InitRuns, 0);
  Control->UnlockScrollBars();
  EXPECT_EQ(Control->InitRuns, 1);
  Control->UnlockScrollBars();  // unmatched: nothing
  EXPECT_EQ(Control->InitRuns, 1);
}

TEST_F(cxControlTest, NewSystemBarSizesResizeTheBars) {
  MakeListing(100);
  Control->ContentWidth = 400;
  Control->UpdateScrollBars();
  qvWm::SetSystemMetric(SM_CYHSCROLL, 24);
  qvWm::SetSystemMetric(SM_CXVSCROLL, 22);
  // Sent straight to the control, so the bars have their new sizes when the call returns. The
  // client area then measures 200 - 22 = 178 by 150 - 24 = 126.
  SendMessageW(Control->Handle(), DXM_RECALCSCROLLBARSIZES, 0, 0);
  EXPECT_EQ(Control->HScrollBar()->Height(), 24);
  EXPECT_EQ(Control->VScrollBar()->Width(), 22);
  EXPECT_EQ(Control->ClientBounds(), (TRect{0, 0, 178, 126}));
  EXPECT_EQ(Control->VScrollBar()->BoundsRect(), (TRect{178, 0, 200, 126}));
}

// The constructor can ask only the base class which bars to make; a
// descendant's own classes take over when its window is made.
TEST_F(cxControlTest, ADescendantsOwnBarAndGripClassesServeOnceItsWindowExists) {
  auto* c = new TOwnBarsControl(Form);
  c->SetParent(Form);
  c->SetBounds(220, 10, 150, 120);
  c->Scrollable = true;
  c->Lines = 100;
  c->ContentWidth = 400;
  // The window is made by now at the latest, which is the moment the descendant's own classes come
  // into use. The bars are looked up after this point, as those from the constructor may have been
  // replaced.
  Application->ProcessMessages();
  ASSERT_TRUE(c->HandleAllocated());
  c->UpdateScrollBars();
  Application->ProcessMessages();
  EXPECT_NE(dynamic_cast<TOwnScrollBar*>(c->HScrollBar()), nullptr);
  EXPECT_NE(dynamic_cast<TOwnScrollBar*>(c->VScrollBar()), nullptr);
  ASSERT_NE(dynamic_cast<TLimeSizeGrip*>(c->SizeGrip()), nullptr);
  EXPECT_EQ(c->SizeGrip()->Parent(), c);
  ASSERT_TRUE(c->SizeGrip()->Visible());
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "cxcontrol-own-bar-classes.png"));
  HDC dc = GetDC(c->SizeGrip()->Handle());
  EXPECT_EQ(GetPixel(dc, 2, 2), ColorToRGB(clLime));
  ReleaseDC(c->SizeGrip()->Handle(), dc);

  // a click on the vertical bar's lower arrow scrolls the control a line down
  const TRect v = c->VScrollBar()->BoundsRect();
  // Three pixels above the bar's lower end lies on its arrow button. The bar's bounds are relative
  // to the control, so the control converts them to the screen.
  const TPoint arrow = c->ClientToScreen({v.Left + v.Width() / 2, v.Bottom - 3});
  Drv->MoveMouse(arrow.X, arrow.Y);
  Drv->PressButton(mbLeft);
  Application->ProcessMessages();
  Release();
  ASSERT_FALSE(c->Scrolls.empty());
  // Searching backwards from position 0 tests whether the text starts with this prefix. The
  // position that follows is left open, and so is the number of entries, since a held arrow may
  // repeat.
  EXPECT_EQ(c->Scrolls.front().rfind("v " + std::to_string(int(scLineDown)) + " ", 0), 0u) << c->Scrolls.front();
}

TEST_F(cxControlTest, AWheelNotchScrollsALineUpPerWheelLine) {
  MakeListing(100);
  // Far enough from both ends that neither direction is cut off by the clamping in Scroll.
  Control->TopLine = 50;
  Control->UpdateScrollBars();
  Control->SetFocus();
  MoveTo(50, 50);
  Drv->Wheel(WHEEL_DELTA);
  Application->ProcessMessages();
  const std::string up = "v " + std::to_string(int(scLineUp)) + " ";
  // One notch makes three calls, each logged with the position before its step. The listing ends
  // at 47, which is what the first downward call below starts from.
  EXPECT_EQ(Control->Scrolls, (std::vector<std::string>{up + "50", up + "49", up + "48"}));
  EXPECT_EQ(Integer(Control->Scrolls.size()), Mouse->WheelScrollLines());
  Control->Scrolls.clear();
  Drv->Wheel(-WHEEL_DELTA);
  Application->ProcessMessages();
  EXPECT_EQ(Control->Scrolls.front(), "v " + std::to_string(int(scLineDown)) + " 47");
}

// ---- middle-button scrolling ----

TEST_F(cxControlTest, MiddleClickWithoutMovingKeepsScrollingUntilAnyPress) {
  MakeListing(100);
  // The marker shown at the press point is a window of its own, so one more surface while the mode
  // runs means it is up, and the old count afterwards means it is gone.
  const size_t surfaces = Drv->SurfaceCount();
  bool runningAfterRelease = false, markerShown = false;
  bool down = false;
  // The middle press that starts the mode is left out, as it does belong to the control. Any other
  // button seen here would be the press that should have been swallowed.
  Control->SetOnMouseDown([&](TObject*, TMouseButton B, TShiftState, Integer, Integer) { down |= B != mbMiddle; });
  MoveTo(80, 60);
  // The first step releases the button without having moved, which must leave the mode running,
  // and the second looks whether it does. With the steps used up, RunSteps then sends the left
  // press that ends it.
  RunSteps({[&] {
              markerShown = Drv->SurfaceCount() == surfaces + 1;
              Drv->ReleaseButton(mbMiddle);
            },
            [&] { runningAfterRelease = Control->IsScrollingContent(); }});
  Drv->PressButton(mbMiddle);
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  EXPECT_TRUE(markerShown);
  EXPECT_TRUE(runningAfterRelease);
  EXPECT_FALSE(Control->IsScrollingContent());
  EXPECT_EQ(GetCapture(), HWND(nullptr));
  EXPECT_EQ(Drv->SurfaceCount(), surfaces);
  EXPECT_FALSE(down) << "the press that ended the mode reached the control";
  Release();
}

TEST_F(cxControlTest, MiddleButtonScrollingSpeedsUpWithTheDistance) {
  MakeListing(1000);
  struct TCase {
    // Distance in pixels below the press point, negative above it. The pair 40 and -40 checks that
    // speed depends on distance alone and the sign picks the direction.
    Integer Below;
    Int64 TickMs;  // between two scroll steps
  } cases[] = {{100, 20}, {40, 160}, {-40, 160}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Below);
    // In the middle of 1000 lines, so the four steps of each case cannot reach an end in either
    // direction.
    Control->TopLine = 500;
    Control->UpdateScrollBars();
    Control->Scrolls.clear();
    std::vector<Int64> times;
    Control->OnScrollHook = [&] { times.push_back(ClockMicroseconds() / 1000); };
    MoveTo(80, 60);
    ScrollWithMiddleButton({0, c.Below}, 4);
    ASSERT_GE(times.size(), 2u);
    // The times can be compared exactly because the clock is virtual and moves straight to the
    // next timer. The gap before the first step is left out, as it includes the mouse move.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], c.TickMs);
    const std::string code = std::to_string(int(c.Below > 0 ? scLineDown : scLineUp));
    EXPECT_EQ(Control->Scrolls.front(), "v " + code + " 500");
  }
}

TEST_F(cxControlTest, PressesAndEscEndMiddleButtonScrollingWithoutReachingTheControl) {
  MakeListing(100);
  struct TCase {
    const char* Name;
    std::function<void(THeadlessDriver*)> End;
  } cases[] = {
      {"left", [](THeadlessDriver* d) { d->PressButton(mbLeft); }},
      {"right", [](THeadlessDriver* d) { d->PressButton(mbRight); }},
      {"wheel", [](THeadlessDriver* d) { d->Wheel(WHEEL_DELTA); }},
      {"Esc", [](THeadlessDriver* d) { d->KeyDown(VK_ESCAPE); }},
  };
  std::vector<std::string> reached;
  Control->SetOnMouseDown([&](TObject*, TMouseButton B, TShiftState, Integer, Integer) {
    if (B != mbMiddle) reached.push_back("down");
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    reached.clear();
    Control->Scrolls.clear();
    MoveTo(80, 60);
    // Otherwise the press of this case and that of the one before, both at (80, 60), would make a
    // double click.
    qvClock::Advance(1'000'000);
    // The third step exists to fail: if the second one ends the mode, the loop is gone before
    // another idle moment and the step stays in the queue. If it runs, its text lands in reached.
    RunSteps({[&] { Drv->ReleaseButton(mbMiddle); }, [&] { c.End(Drv); },
              [&] { reached.push_back(Control->IsScrollingContent() ? "still running" : "ended"); }});
    Drv->PressButton(mbMiddle);
    Application->ProcessMessages();
    // Must go before the pump below, which would otherwise run the third step after the mode has
    // ended and spoil the record.
    Drv->SetIdleHandler(nullptr);
    EXPECT_FALSE(Control->IsScrollingContent());
    EXPECT_EQ(GetCapture(), HWND(nullptr));
    EXPECT_EQ(reached, (std::vector<std::string>{})) << "or the step after the end ran inside the loop";
    EXPECT_TRUE(Control->Scrolls.empty());
    // Releases whatever the case may have pressed, without asking which one it was, so the next
    // case starts with nothing held down.
    Drv->ReleaseButton(mbLeft);
    Drv->ReleaseButton(mbRight);
    Drv->KeyUp(VK_ESCAPE);
    Application->ProcessMessages();
    // Drops the third step, which was left waiting when the mode ended as it should.
    Steps.clear();
  }
}

TEST_F(cxControlTest, MiddleButtonScrollingCleansUpWhenScrollRaises) {
  MakeListing(100);
  const size_t surfaces = Drv->SurfaceCount();
  // Scroll records its call before running the hook, so the helper sees its one step as done even
  // though the step itself never completes.
  Control->OnScrollHook = [] { throw Exception(u"scrolling failed"); };
  MoveTo(80, 60);
  ScrollWithMiddleButton({0, 100}, 1);
  // The exception travels out of the modal loop to the application's handler, which SetUp directs
  // into the log. Capture, marker and mode must be cleaned up on that path as well.
  EXPECT_EQ(gLog, (std::vector<std::string>{"error scrolling failed"}));
  EXPECT_FALSE(Control->IsScrollingContent());
  EXPECT_EQ(GetCapture(), HWND(nullptr));
  EXPECT_EQ(Drv->SurfaceCount(), surfaces);
  // no timer of the mode is left to tick
  Control->OnScrollHook = nullptr;
  Control->Scrolls.clear();
  // Ten rounds of 20 milliseconds. At a distance of 100 pixels the mode scrolls every 20
  // milliseconds, so a timer left behind would show up in the record.
  for (int i = 0; i < 10; ++i) {
    qvClock::Advance(20'000);
    Application->ProcessMessages();
  }
  EXPECT_TRUE(Control->Scrolls.empty());
  Drv->ReleaseButton(mbMiddle);
  Drv->ReleaseButton(mbLeft);
  Application->ProcessMessages();
}

// ---- in-control drag and drop ----

TEST_F(cxControlTest, InControlDragStates) {
  const Integer t = Mouse->DragThreshold();
  struct TCase {
    const char* Name;
    bool Immediate;
    // Runs after the press at (20, 20) and carries the drag to its end. It gets the fixture as a
    // parameter, since the table is built from functions that do not capture it.
    std::function<void(cxControlTest*)> Steps;
    std::vector<std::string> Log;
  } cases[] = {
      {"immediate start, drop", true, [](cxControlTest* f) { f->Release(); }, {"begin", "end accepted"}},
      {"threshold, drop",
       false,
       [t](cxControlTest* f) {
         // One pixel short of the threshold, so nothing may start yet. The next move goes 5 beyond
         // it and brings both the begin and the first drag entry, with the point of that second
         // move.
         f->MoveTo(20 + t - 1, 20);
         f->MoveTo(20 + t + 5, 20);
         f->Release();
       },
       {"begin", "drag " + std::to_string(20 + t + 5) + ",20", "end accepted"}},
      {"released inside the threshold", false, [](cxControlTest* f) { f->Release(); }, {}},
      {"Esc",
       false,
       [t](cxControlTest* f) {
         f->MoveTo(20, 20 + t + 1);
         // The Esc press has to cancel the drag without reaching the control's key handler, which
         // the check after the loop confirms.
         f->Drv->PressKey(VK_ESCAPE);
         Application->ProcessMessages();
       },
       {"begin", "drag 20," + std::to_string(20 + t + 1), "end cancelled"}},
      {"cancel mode",
       false,
       [t](cxControlTest* f) {
         f->MoveTo(20, 20 + t + 1);
         f->Control->Perform(WM_CANCELMODE, 0, 0);
       },
       {"begin", "drag 20," + std::to_string(20 + t + 1), "end cancelled"}},
      {"capture lost while starting",
       false,
       [](cxControlTest* f) {
         TObject holder;
         // Another object takes the capture while the drag is still only prepared. As it had not
         // begun, it is dropped without a begin or an end in the log.
         f->Control->SetMouseCaptureObject(&holder);
         f->Control->SetMouseCaptureObject(nullptr);
       },
       {}},
  };
  Control->DragStarts = true;
  Control->SetDragAndDropObjectClass(&TRecordingDragObject::Create);
  bool keyReached = false;
  Control->SetOnKeyDown([&](TObject*, WORD&, TShiftState) { keyReached = true; });
  Screen->SetCursor(crDefault);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gLog.clear();
    TRecordingDragObject::Immediate = c.Immediate;
    qvClock::Advance(1'000'000);  // no double click with the last case's press
    Press(20, 20);
    EXPECT_EQ(Control->DragAndDropState(), c.Immediate ? ddsInProcess : ddsStarting);
    c.Steps(this);
    EXPECT_EQ(gLog, c.Log);
    EXPECT_EQ(Control->DragAndDropState(), ddsNone);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(GetCapture(), HWND(nullptr));
    // Several cases end the drag with the button still held, so it is let go here. For those that
    // released it already this changes nothing they check.
    Release();
  }
  EXPECT_FALSE(keyReached);
}

// With automatic dragging the press itself waits in a loop until the mouse is released or leaves
// the threshold, so what happens next must be queued before the press.
TEST_F(cxControlTest, AnAutomaticDragStartsOnlyOnceTheMouseLeavesTheThreshold) {
  Control->SetDragMode(dmAutomatic);
  RunSteps({[this] { Drv->ReleaseButton(); }});
  Press(20, 20);
  EXPECT_FALSE(Control->Dragging());
  Drv->SetIdleHandler(nullptr);
  // Two pixels beyond the threshold, worked out beforehand because the step runs while the press
  // is still being handled.
  const TPoint p = Control->ClientToScreen({20, 20 + Mouse->DragThreshold() + 2});
  qvClock::Advance(1'000'000);  // not a double click
  RunSteps({[&] { Drv->MoveMouse(p.X, p.Y); }});
  Press(20, 20);
  Drv->SetIdleHandler(nullptr);
  EXPECT_TRUE(Control->Dragging());
  Control->EndDrag(false);
  Release();
}

// ---- child components ----

TEST_F(cxControlTest, ChildComponentsBelongToTheirControl) {
  EXPECT_EQ(FindClass(u"TcxControlChildComponent"), TcxControlChildComponent::StaticClass());
  auto* owned = new TcxControlChildComponent(Control, true);
  // The owner is the control's owner and not the control itself, while the control appears as the
  // parent component. Freeing the component must therefore take it off the control separately.
  EXPECT_EQ(owned->Owner(), Form);
  EXPECT_EQ(owned->Control(), Control);
  EXPECT_EQ(owned->GetParentComponent(), Control);
  EXPECT_TRUE(owned->HasParent());
  // Without a control it has no owner either, so the test has to free it, and the unique pointer
  // does.
  std::unique_ptr<TcxControlChildComponent> loose(new TcxControlChildComponent(nullptr, false));
  EXPECT_EQ(loose->Owner(), nullptr);
  EXPECT_FALSE(loose->HasParent());
  loose->SetParentComponent(Control);  // as a reader attaches it
  EXPECT_EQ(loose->Control(), Control);
  delete owned;
  loose.reset();
  // Of the two ways of attaching, just one goes through the add hook, but both components are
  // reported as removed when they are freed.
  EXPECT_EQ(Control->Children, (std::vector<std::string>{"add", "remove", "remove"}));
}

// ---- for review ----

// A listing of 2000 lines scrolled by its bar, the wheel and the middle button.
TEST_F(cxControlTest, ListingScrolledByBarWheelAndMiddleButtonAsPng) {
  Control->SetBounds(10, 10, 360, 240);
  Control->SetBorderStyle(cxcbsDefault);
  MakeListing(2000);
  // Whole lines in the client height after the border, with the same division that the control
  // uses for its page.
  const Integer page = Control->ClientBounds().Height() / 16;
  ASSERT_TRUE(Control->VScrollBar()->Visible());
  EXPECT_FALSE(Control->HScrollBar()->Visible());
  EXPECT_EQ(Control->VScrollBar()->Max(), 1999);
  EXPECT_EQ(Control->VScrollBar()->PageSize(), page);
  // the bar: its down arrow, then a page below the thumb
  const TRect vb = Control->VScrollBar()->BoundsRect();
  // Five pixels above the lower end is on the arrow. The press further down, at 30 pixels, is
  // above the 17-pixel arrow and in the track below the thumb, which sits near the top of 2000
  // lines, so it moves a page.
  Press(vb.Left + 8, vb.Bottom - 5);
  Release();
  EXPECT_EQ(Control->TopLine, 1);
  Press(vb.Left + 8, vb.Bottom - 30);
  Release();
  EXPECT_EQ(Control->TopLine, 1 + page);
  // the wheel
  Control->SetFocus();
  MoveTo(100, 100);
  Drv->Wheel(-WHEEL_DELTA);
  Drv->Wheel(-WHEEL_DELTA);
  Application->ProcessMessages();
  EXPECT_EQ(Control->TopLine, 1 + page + 2 * Mouse->WheelScrollLines());
  // the middle button, fast downwards for 15 ticks
  const Integer before = Control->TopLine;
  Control->Scrolls.clear();
  ScrollWithMiddleButton({0, 120}, 15);
  // Asks for more than ten lines rather than exactly fifteen, so the check does not hang on how
  // many ticks fit in before the ending press arrives.
  EXPECT_GT(Control->TopLine, before + 10);
  EXPECT_EQ(Control->VScrollBar()->Position(), Control->TopLine);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "cxcontrol-listing.png"));
}

}  // namespace
