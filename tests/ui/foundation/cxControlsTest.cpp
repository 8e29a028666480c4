/*
 * Tests the services behind the controls layer: chains of window-procedure hooks, the settings,
 * system and design controllers, and mouse-leave tracking. Hooks, listeners and tracking callers
 * write their names into one shared log, and most tests send a message or move the mouse and then
 * compare the order of the entries. The fixture starts the unit for each test and ends it
 * afterwards unless the test has already done so. Forms have to go before the unit ends, and hooks
 * must come off before the objects they call disappear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/Resources.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/zqCore.h"

namespace {

// Shared by all probes and controls so that the order across different objects can be compared;
// SetUp clears it, and tests clear it again between steps.
std::vector<std::string> gControlsLog;
constexpr UINT WM_PROBE = WM_USER + 7;

// Writes its name for every probe and passes the message on.
struct TProbe {
  std::string Name;
  TcxWindowProcLinkedObject* Link = nullptr;
  // Runs before the message is passed on, which lets a test remove links in the middle of a
  // dispatch.
  std::function<void()> OnProbe = nullptr;
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_PROBE) {
      gControlsLog.push_back(Name);
      if (OnProbe) OnProbe();
    }
    // DefaultProc hands the message to the next older link or, at the end, to the original
    // procedure. With a null Link the message would stop here.
    if (Link) Link->DefaultProc(Message);
  }
  TWndMethod Method() { return TWndMethod(this, &TProbe::WndProc); }
};

// The window's own procedure in both forms: the control's and the raw one.
struct TOwn {
  TWinControl* Control = nullptr;
  // The procedure that was in place before. It must be stored before this object is installed, or
  // messages would have nowhere to go.
  TWndMethod Saved;
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_PROBE) gControlsLog.push_back("own");
    Saved(Message);
  }
};

LRESULT RawOwnProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PROBE) gControlsLog.push_back("raw-own");
  return DefWindowProcW(w, m, wp, lp);
}

// Logs the recalculation message under its own name. A mouse-leave message counts when its LParam
// is this control, so one that names another control is not logged.
class TListener : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::string Name;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == DXM_RECALCSCROLLBARSIZES) gControlsLog.push_back(Name);
    if (Message.Msg == CM_MOUSELEAVE && Message.LParam == reinterpret_cast<LPARAM>(this))
      gControlsLog.push_back("mouseleave");
    TWinControl::WndProc(Message);
  }
};

// A form whose component state the test sets, as a designer or a reader would.
class TStateForm : public TForm {
 public:
  using TComponent::SetComponentState;
  using TForm::TForm;
};

class cxControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    // The handler captures this fixture, so TearDown has to clear it before the fixture is gone.
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Application->Handle();
    qvUnits::Clear();
    cxControls::RegisterUnit();
    InitializeUnits();
    StartSynchronize();  // an earlier unit end stopped the hand-overs
    gControlsLog.clear();
  }
  void TearDown() override {
    // Runs while the unit is still up, and deleting null is harmless for tests that made no form.
    delete Form;
    // Some tests end the units themselves; the check avoids ending them a second time.
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    IsLibrary = false;
    Application->OnException = nullptr;
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  TForm* NewForm() {
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 300, 200);
    Form->Show();
    Application->ProcessMessages();
    return Form;
  }
  // A window without a framework control behind it, so its chain must hook the window procedure
  // itself. The test that asks for it destroys it.
  HWND NewRawWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RawOwnProc;
    wc.lpszClassName = u"cxControlsTestRaw";
    RegisterClass(&wc);
    return CreateWindowEx(0, u"cxControlsTestRaw", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, 0, nullptr);
  }
  static TcxWindowProcController* Ctl() { return cxControls::GetWindowProcController(); }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  std::vector<std::string> Errors;
};

using Log = std::vector<std::string>;

// ---- window-procedure chains ----

TEST_F(cxControlsTest, ChainOnAControlRunsNewestFirstAndRestoresAfterTheLastInAnyOrder) {
  NewForm();
  // Saves the form's own procedure and then logs in front of it, which makes the end of the chain
  // visible as "own".
  TOwn own{Form, Form->WindowProc()};
  const TWndMethod ownMethod(&own, &TOwn::WndProc);
  Form->SetWindowProc(ownMethod);

  // All six orders in which three links can be removed. For {1, 0, 2} the log goes from C, A, own
  // to C, own and finally to own.
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    TProbe p[3] = {{"A"}, {"B"}, {"C"}};
    for (TProbe& x : p) x.Link = Ctl()->Add(Form, x.Method());
    gControlsLog.clear();
    SendMessageW(Form->Handle(), WM_PROBE, 0, 0);
    EXPECT_EQ(gControlsLog, (Log{"C", "B", "A", "own"}));
    for (int k = 0; k < 3; ++k) {
      EXPECT_FALSE(Form->WindowProc() == ownMethod) << "restored too early";
      // Remove sets the pointer it is given to null, so a local copy shows this, and the probe's
      // own Link is cleared separately as the mark that it is out of the chain.
      TcxWindowProcLinkedObject* link = p[order[k]].Link;
      Ctl()->Remove(link);
      EXPECT_EQ(link, nullptr);
      p[order[k]].Link = nullptr;
      // The others keep working, skipping the removed one.
      gControlsLog.clear();
      SendMessageW(Form->Handle(), WM_PROBE, 0, 0);
      Log expected;
      // Walks from the newest link down, because the link added last runs first.
      for (int i = 2; i >= 0; --i)
        if (p[i].Link) expected.push_back(p[i].Name);
      expected.push_back("own");
      EXPECT_EQ(gControlsLog, expected);
    }
    EXPECT_TRUE(Form->WindowProc() == ownMethod);
  }
  // The form still points at the local object, so the saved procedure must return before that
  // object goes out of scope.
  Form->SetWindowProc(own.Saved);
}

TEST_F(cxControlsTest, ChainOnARawWindowPutsTheWindowProcedureBack) {
  HWND wnd = NewRawWindow();
  const LONG_PTR ownProc = GetWindowLongPtr(wnd, GWLP_WNDPROC);
  TProbe a{"A"}, b{"B"}, c{"C"};
  for (TProbe* p : {&a, &b, &c}) p->Link = Ctl()->Add(wnd, p->Method());
  SendMessageW(wnd, WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"C", "B", "A", "raw-own"}));
  Ctl()->Remove(b.Link);
  gControlsLog.clear();
  SendMessageW(wnd, WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"C", "A", "raw-own"}));
  Ctl()->Remove(c.Link);
  // One link is left, so the hook must still be installed; the original returns with the last
  // removal.
  EXPECT_NE(GetWindowLongPtr(wnd, GWLP_WNDPROC), ownProc);
  Ctl()->Remove(a.Link);
  EXPECT_EQ(GetWindowLongPtr(wnd, GWLP_WNDPROC), ownProc);
  // Neither a null window nor a null control gives a link. The casts choose which overload of Add
  // is called.
  EXPECT_EQ(Ctl()->Add(HWND(nullptr), a.Method()), nullptr);
  EXPECT_EQ(Ctl()->Add(static_cast<TControl*>(nullptr), a.Method()), nullptr);
  TcxWindowProcLinkedObject* none = nullptr;
  Ctl()->Remove(none);  // nothing happens
  DestroyWindow(wnd);
}

TEST_F(cxControlsTest, TheControlAndItsWindowAreTwoChains) {
  NewForm();
  TProbe onHandle{"handle"}, onControl{"control"};
  // The control's link is added first, yet the window's probe logs first below: between the two
  // chains the route of the message decides, not the order of adding.
  onControl.Link = Ctl()->Add(Form, onControl.Method());
  onHandle.Link = Ctl()->Add(Form->Handle(), onHandle.Method());
  SendMessageW(Form->Handle(), WM_PROBE, 0, 0);
  // The window procedure runs first, and hands over to the control's path.
  EXPECT_EQ(gControlsLog, (Log{"handle", "control"}));
  Ctl()->Remove(onHandle.Link);
  gControlsLog.clear();
  SendMessageW(Form->Handle(), WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"control"}));
  Ctl()->Remove(onControl.Link);
}

TEST_F(cxControlsTest, AHandlerMayRemoveLinksWhileItsChainDispatches) {
  HWND wnd = NewRawWindow();
  const LONG_PTR ownProc = GetWindowLongPtr(wnd, GWLP_WNDPROC);
  TProbe a{"A"}, b{"B"}, c{"C"};
  for (TProbe* p : {&a, &b, &c}) p->Link = Ctl()->Add(wnd, p->Method());
  // C drops B and itself, then passes the message on: it reaches A.
  c.OnProbe = [&] {
    Ctl()->Remove(b.Link);
    // Remove clears the copy, so c.Link stays set and the probe still calls DefaultProc on the
    // link it has just removed. That call must work until the dispatch is over, which is why the
    // log shows A next.
    TcxWindowProcLinkedObject* self = c.Link;
    Ctl()->Remove(self);
  };
  SendMessageW(wnd, WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"C", "A", "raw-own"}));
  // A, the last, removes itself mid-dispatch: the window gets its own back.
  c.Link = nullptr;
  a.OnProbe = [&] {
    TcxWindowProcLinkedObject* self = a.Link;
    Ctl()->Remove(self);
  };
  gControlsLog.clear();
  SendMessageW(wnd, WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"A", "raw-own"}));
  EXPECT_EQ(GetWindowLongPtr(wnd, GWLP_WNDPROC), ownProc);
  // A further message proves that nothing of the chain is left once the dispatch has ended.
  gControlsLog.clear();
  SendMessageW(wnd, WM_PROBE, 0, 0);
  EXPECT_EQ(gControlsLog, (Log{"raw-own"}));
  DestroyWindow(wnd);
}

// ---- services ----

TEST_F(cxControlsTest, NonClientMetricsReachTheListenersInOrder) {
  NewForm();
  TListener* l[3];
  for (int i = 0; i < 3; ++i) {
    l[i] = new TListener(Form);
    l[i]->Name = "L" + std::to_string(i);
    l[i]->SetParent(Form);
    l[i]->Handle();
  }
  TcxSettingsController* s = cxControls::GetSettingsController();
  // The hidden window exists while there are listeners: it is created with the first and destroyed
  // with the last.
  EXPECT_EQ(s->Window(), nullptr);
  s->AddListener(l[2]);
  HWND window = s->Window();
  EXPECT_NE(window, nullptr);
  s->AddListener(l[0]);
  s->AddListener(l[2]);  // held once
  s->AddListener(l[1]);
  // The listeners are told in the order they were added, L2, L0, L1, and L2 hears it once although
  // it was added twice.
  qvWm::NotifySettingChange(SPI_SETNONCLIENTMETRICS, u"");
  Application->ProcessMessages();
  EXPECT_EQ(gControlsLog, (Log{"L2", "L0", "L1"}));
  // Other settings say nothing to them.
  gControlsLog.clear();
  qvWm::NotifySettingChange(0, u"intl");
  Application->ProcessMessages();
  EXPECT_TRUE(gControlsLog.empty());
  s->RemoveListener(l[0]);
  // Removing a listener that is no longer in the list changes nothing.
  s->RemoveListener(l[0]);
  s->RemoveListener(l[2]);
  EXPECT_TRUE(IsWindow(window));
  s->RemoveListener(l[1]);
  EXPECT_EQ(s->Window(), nullptr);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(cxControlsTest, StartUpRegistersCursorsAndMessages) {
  for (TCursor id = 2100; id <= 2115; ++id) EXPECT_NE(Screen->Cursors(id), nullptr) << id;
  EXPECT_EQ(Screen->Cursors(cxHandPointCursor), LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND)));
  EXPECT_NE(Screen->Cursors(crcxDrag), Screen->Cursors(crcxNoDrop));
  // Windows gives the same number for the same registered text, so registering it again here shows
  // which text the unit used.
  EXPECT_EQ(cxControls::FormSkinQueryMessage, RegisterWindowMessageW(u"{B2CE3777-44D8-4998-9701-47BBBC10B656}"));
  EXPECT_EQ(cxControls::FormSkinRefreshMessage, RegisterWindowMessageW(u"{B2CE3777-44D8-1321-4656-12C54AA613BB}"));
  EXPECT_NE(cxControls::FormSkinQueryMessage, cxControls::FormSkinRefreshMessage);
}

TEST_F(cxControlsTest, GettersAnswerNilOnceTheUnitHasEnded) {
  EXPECT_NE(cxControls::GetWindowProcController(), nullptr);
  EXPECT_NE(cxControls::GetMessageWindow(), nullptr);
  EXPECT_NE(cxControls::GetSettingsController(), nullptr);
  EXPECT_NE(cxControls::GetSystemController(), nullptr);
  // From here on the getters must answer null instead of creating their objects anew.
  FinalizeUnits();
  EXPECT_TRUE(cxControls::IsFinalizing());
  EXPECT_EQ(cxControls::GetWindowProcController(), nullptr);
  EXPECT_EQ(cxControls::GetMessageWindow(), nullptr);
  EXPECT_EQ(cxControls::GetSettingsController(), nullptr);
  EXPECT_EQ(cxControls::GetSystemController(), nullptr);
  EXPECT_EQ(cxControls::GetDesignController(), nullptr);
}

TEST_F(cxControlsTest, InALibraryWorkersSynchronizeThroughTheHiddenWindow) {
  // An executable leaves the wake-up alone.
  EXPECT_NE(WakeMainThread().Object(), cxControls::GetSystemController());
  // The unit decides at start-up whether to take over the wake-up, so it is ended and started
  // again with IsLibrary set.
  FinalizeUnits();
  qvUnits::Clear();
  IsLibrary = true;
  cxControls::RegisterUnit();
  InitializeUnits();
  // Ending the unit stopped the hand-overs between threads; without this the worker's call would
  // not be served.
  StartSynchronize();
  HWND window = cxControls::GetSystemController()->Handle();
  EXPECT_EQ(WakeMainThread().Object(), cxControls::GetSystemController());

  bool ran = false, seen = false;
  // Dispatches what is waiting and notes whether the wake-up message was posted to the
  // controller's window.
  auto pump = [&] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == window && m.message == DXM_SYNCHRONIZE) seen = true;
      DispatchMessage(&m);
    }
  };
  // Synchronize blocks the worker until the main thread has run the call, so the main thread has
  // to pump before it joins.
  std::thread worker([&] { TThread::Synchronize(nullptr, [&] { ran = true; }); });
  for (int i = 0; i < 2000 && !ran; ++i) {
    pump();
    if (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  // The call may run before its wake-up message arrives; the message was
  // posted before the worker returned.
  pump();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(ran);
  // Kept as a bare address for comparison, because the controller is freed with the unit.
  const void* controller = cxControls::GetSystemController();
  FinalizeUnits();
  // The saved wake-up is back.
  EXPECT_NE(WakeMainThread().Object(), controller);
}

TEST_F(cxControlsTest, DesignerHearsOfChangesOnlyWhenUnlockedAtDesignTime) {
  // Static because the callback is a lambda without captures and can reach no local variable;
  // cleared in case the test runs more than once in a process.
  static std::vector<TComponent*> told;
  told.clear();
  cxControls::DesignerModifiedProc = [](TComponent* root) { told.push_back(root); };
  auto* form = new TStateForm(nullptr);
  Form = form;
  TcxDesignController* d = cxControls::GetDesignController();
  d->DesignerModified(Form);
  EXPECT_TRUE(told.empty());  // not being designed
  form->SetComponentState(csDesigning, true);
  d->LockDesignerModified();
  d->DesignerModified(Form);
  EXPECT_TRUE(told.empty());
  d->UnLockDesignerModified();
  // One unlock too many must not push the count below zero, or the next change would be judged
  // against a wrong count.
  d->UnLockDesignerModified();  // never below zero
  d->DesignerModified(Form);
  EXPECT_EQ(told, (std::vector<TComponent*>{Form}));
  // Loading silences the designer even without a lock, so the count stays at 1.
  form->SetComponentState(csLoading, true);
  d->DesignerModified(Form);
  EXPECT_EQ(told.size(), 1u);
  form->SetComponentState(csLoading, false);
  form->SetComponentState(csDesigning, false);
  cxControls::DesignerModifiedProc = nullptr;
}

// ---- mouse-leave tracking ----

struct TCaller : IcxMouseTrackingCaller {
  void TrackedAreaLeft() override { gControlsLog.push_back("left"); }
};

// Decides itself: the left half of the control is its area.
struct TAreaCaller : IcxMouseTrackingCaller2 {
  TWinControl* Control = nullptr;
  void TrackedAreaLeft() override { gControlsLog.push_back("left2"); }
  // The cell is 100 wide, so the area is x from 0 to 49; y is not looked at.
  bool ContainsTrackedPoint(const TPoint& P) override { return P.X >= 0 && P.X < Control->Width() / 2; }
};

// Adds a driven clock and a cell of 100 by 40 pixels to the controls fixture. Tracking is checked
// on timer ticks, so a test moves the mouse first and then calls Tick.
class cxMouseTrackingTest : public cxControlsTest {
 protected:
  void SetUp() override {
    cxControlsTest::SetUp();
    qvClock::Drive(true);
    NewForm();
    Cell = new TListener(Form);
    Cell->SetParent(Form);
    Cell->SetBounds(20, 20, 100, 40);
    Cell->Handle();
    Application->ProcessMessages();
  }
  void TearDown() override {
    qvClock::Drive(false);
    cxControlsTest::TearDown();
  }
  // The driver wants screen coordinates, and values beyond the cell's size are allowed: x = 150
  // lies right of the cell.
  void MoveTo(Integer X, Integer Y) {  // client coordinates of the cell
    const TPoint p = Cell->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Moves time on by 20 ms in two steps, handling the messages of the first step before the second
  // begins.
  void Tick() {
    for (int i = 0; i < 2; ++i) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  TListener* Cell = nullptr;
};

TEST_F(cxMouseTrackingTest, LeavingACellNotifiesOnlyTheCallerLeavingTheControlSendsMouseLeaveFirst) {
  TCaller caller;
  MoveTo(5, 5);
  cxControls::BeginMouseTracking(Cell, Rect(0, 0, 50, 40), &caller);
  // Had this call replaced the first rectangle, the move to x = 60 would still be inside and
  // nothing would be logged.
  cxControls::BeginMouseTracking(Cell, Rect(50, 0, 100, 40), &caller);  // the first rectangle stays
  EXPECT_TRUE(cxControls::IsMouseTracking(&caller));
  Tick();
  EXPECT_TRUE(gControlsLog.empty());
  MoveTo(60, 5);  // the neighbouring cell of the same control
  Tick();
  EXPECT_EQ(gControlsLog, (Log{"left"}));
  EXPECT_FALSE(cxControls::IsMouseTracking(&caller));

  gControlsLog.clear();
  // The same caller can start again, since leaving the area ended its first tracking.
  cxControls::BeginMouseTracking(Cell, Rect(50, 0, 100, 40), &caller);
  MoveTo(150, 5);  // off the control
  Tick();
  EXPECT_EQ(gControlsLog, (Log{"mouseleave", "left"}));
}

TEST_F(cxMouseTrackingTest, DisablingTheFormEndsTrackingAtTheNextTick) {
  TCaller caller;
  MoveTo(5, 5);
  cxControls::BeginMouseTracking(Cell, Rect(0, 0, 100, 40), &caller);
  Tick();
  EXPECT_TRUE(gControlsLog.empty());
  // The mouse stays where it is, inside the area; disabling the form is enough to end the
  // tracking.
  Form->SetEnabled(false);
  Tick();
  EXPECT_EQ(gControlsLog, (Log{"mouseleave", "left"}));
  EXPECT_FALSE(cxControls::IsMouseTracking(&caller));
  Form->SetEnabled(true);
}

TEST_F(cxMouseTrackingTest, ACallerMayDecideTheAreaItself) {
  TAreaCaller caller;
  caller.Control = Cell;
  MoveTo(5, 5);
  cxControls::BeginMouseTracking(Cell, Rect(0, 0, 1, 1), &caller);  // the rectangle is not asked
  // (40, 30) is outside the 1 by 1 rectangle but in the left half, so silence here shows that the
  // caller's own answer decides. At x = 70 it is out.
  MoveTo(40, 30);
  Tick();
  EXPECT_TRUE(gControlsLog.empty());
  MoveTo(70, 30);
  Tick();
  EXPECT_EQ(gControlsLog, (Log{"left2"}));
  TCaller other;
  cxControls::BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &other);
  cxControls::EndMouseTracking(&other);
  EXPECT_FALSE(cxControls::IsMouseTracking(&other));
}

TEST_F(cxMouseTrackingTest, ATimerLeftAtTheUnitsEndIsReported) {
  TCaller caller;
  // Tracking is left running on purpose, so the unit finds an entry in its list when it ends.
  cxControls::BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &caller);
  // The exception is raised out of the shutdown, yet the lines below show that the other services
  // were released and the tracking forgotten.
  EXPECT_EQ(qvTest::MessageOf<EzqException>([] { FinalizeUnits(); }), "MouseTrackingTimerList.Count <> 0");
  EXPECT_EQ(cxControls::GetSettingsController(), nullptr);  // the rest was freed all the same
  EXPECT_FALSE(cxControls::IsMouseTracking(&caller));
}

TEST_F(cxControlsTest, TheScrollingMarkersAre32PixelPictures) {
  for (const char16_t* name : {u"CX_FULLSCROLLBITMAP", u"CX_VERSCROLLBITMAP", u"CX_HORSCROLLBITMAP"}) {
    // The pictures come from the program's resources by name; each loaded handle belongs to the
    // caller and is deleted after its size has been read.
    HBITMAP bmp = LoadBitmap(HInstance, name);
    ASSERT_NE(bmp, HBITMAP(nullptr));
    BITMAP info{};
    GetObject(bmp, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 32);
    DeleteObject(bmp);
  }
}

}  // namespace
