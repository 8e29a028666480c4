/*
 * Checks how actions, action lists and timers behave towards the objects attached to them. An
 * action passes property changes to its links, and its execution goes through an update, its list,
 * the application and finally its own handler. Shortcuts come in through the list, which runs the
 * matching action. The timer tests replace real time with a driven clock: advancing it makes
 * timers due, but handlers run only once the message queue is pumped, so both steps are needed in
 * that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "framework/ActnList.h"
#include "framework/ExtCtrls.h"
#include "framework/ImgList.h"
#include "platform/WinUser.h"

namespace {

// A client that records what its action tells it.
class TRecordingActionLink : public TActionLink {
 public:
  // Passes no client: the setters below only write to the log, so the order of calls can be
  // compared as one list.
  TRecordingActionLink() : TActionLink(nullptr) {}
  std::vector<std::string> Log;
  void SetCaption(const String& v) override { Log.push_back("caption " + std::string(v.begin(), v.end())); }
  void SetEnabled(bool v) override { Log.push_back(v ? "enabled" : "disabled"); }
  void SetChecked(bool v) override { Log.push_back(v ? "checked" : "unchecked"); }
  void SetShortCut(TShortCut v) override { Log.push_back("shortcut " + std::to_string(v)); }

 protected:
  void Change() override { Log.push_back("change"); }
};

// Dispatches until the queue is empty, then returns without waiting, so a test sees just the
// timers already due on the driven clock.
void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

}  // namespace

TEST(Actions, PropertiesReachLinkedClientsBeforeTheChangeNotice) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  TRecordingActionLink link;
  link.SetAction(action);
  EXPECT_EQ(action->ClientCount(), 1);
  EXPECT_TRUE(link.IsCaptionLinked());
  action->SetCaption(u"Open");
  // Repeating the same caption must add nothing to the log, which holds a single "caption Open"
  // below.
  action->SetCaption(u"Open");
  action->SetEnabled(false);
  action->SetShortCut(ShortCut('O', {ssCtrl}));
  // Each real change logs the property first and "change" second. The shortcut number is the Ctrl
  // flag 16384 plus 79, the code of 'O'.
  EXPECT_EQ(link.Log,
            (std::vector<std::string>{"caption Open", "change", "disabled", "change", "shortcut 16463", "change"}));
  delete action;
  EXPECT_EQ(link.Action(), nullptr);  // the link outlives its action
  EXPECT_FALSE(link.Execute());
}

TEST(Actions, ExecuteAsksTheListThenTheHandlerAndHonoursState) {
  TComponent owner(nullptr);
  TActionList list(&owner);
  auto* action = new TAction(&owner);
  action->SetActionList(&list);
  int runs = 0, listCalls = 0;
  bool listHandles = false;
  action->SetOnExecute(TNotifyEvent([&](TObject*) { ++runs; }));
  // The list is asked first; setting handled to true ends the execution there, so the action's own
  // handler is skipped although Execute still returns true.
  list.SetOnExecute(TActionEvent([&](TBasicAction* a, bool& handled) {
    EXPECT_EQ(a, action);
    ++listCalls;
    handled = listHandles;
  }));
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(runs, 1);
  listHandles = true;
  EXPECT_TRUE(action->Execute());
  // Still 1: the list took the second execution, while listCalls counts both.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(listCalls, 2);
  listHandles = false;
  action->SetEnabled(false);
  EXPECT_FALSE(action->Execute());
  action->SetEnabled(true);
  list.SetState(asSuspended);
  EXPECT_FALSE(action->Execute());
  action->SetEnabled(false);
  list.SetState(asSuspendedEnabled);
  // The action was disabled two lines up, yet this list state makes it read as enabled.
  EXPECT_TRUE(action->Enabled());
  list.SetState(asNormal);
  // OnUpdate runs before an execution and may disable it.
  action->SetOnUpdate(TNotifyEvent([&](TObject*) { action->SetEnabled(false); }));
  EXPECT_FALSE(action->Execute());
  EXPECT_EQ(runs, 1);
  // The component that runs the action is known meanwhile.
  action->SetOnUpdate(nullptr);
  action->SetEnabled(true);
  TComponent button(nullptr);
  TBasicActionLink link(nullptr);
  link.SetAction(action);
  // Replaces the counting handler; the check has to sit inside it because ActionComponent is set
  // only while link.Execute runs and is null again afterwards.
  action->SetOnExecute(TNotifyEvent([&](TObject*) { EXPECT_EQ(action->ActionComponent(), &button); }));
  EXPECT_TRUE(link.Execute(&button));
  EXPECT_EQ(action->ActionComponent(), nullptr);
}

TEST(Actions, GroupsAutoCheckAndShortCutsInALists) {
  TComponent owner(nullptr);
  TActionList list(&owner);
  auto* a = new TAction(&owner);
  auto* b = new TAction(&owner);
  for (TAction* x : {a, b}) {
    x->SetActionList(&list);
    // Sharing group index 3 makes the two actions exclusive, and auto check lets Execute do the
    // checking.
    x->SetGroupIndex(3);
    x->SetAutoCheck(true);
  }
  int runsB = 0;
  b->SetOnExecute(TNotifyEvent([&](TObject*) { ++runsB; }));
  b->SetShortCut(ShortCut(VK_F9, {}));
  a->Execute();
  EXPECT_TRUE(a->Checked());
  // IsShortCut is more than a query: it executes b, which checks b, unchecks a and raises runsB to
  // 1.
  EXPECT_TRUE(list.IsShortCut(ShortCut(VK_F9, {})));
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_EQ(runsB, 1);
  EXPECT_FALSE(list.IsShortCut(ShortCut(VK_F8, {})));
  b->SetEnabled(false);
  // The same F9 as a key code with message data; a disabled action is not run, so the key counts
  // as unhandled.
  EXPECT_FALSE(list.IsShortCut(VK_F9, 0));
  EXPECT_EQ(list.ActionCount(), 2);
  EXPECT_EQ(b->Index(), 1);
  b->SetIndex(0);
  EXPECT_EQ(list.Actions(0), b);
  delete b;  // a freed action leaves its list
  EXPECT_EQ(list.ActionCount(), 1);
  // With b gone the only valid index is 0.
  EXPECT_THROW(list.Actions(1), EListError);
  auto* images = new TImageList(&owner);
  list.SetImages(images);
  EXPECT_EQ(a->Images(), images);
  // Freeing the image list must clear the action list's reference, or it would be left dangling.
  delete images;
  EXPECT_EQ(list.Images(), nullptr);
}

TEST(Actions, TheApplicationHandlesWhatTheListLeaves) {
  static int appRuns = 0;
  // The lambda captures nothing and counts in a static. It returns 1 > 1, false, on the first
  // call, so the action's own handler runs; then 2 > 1, true, which keeps the handler from
  // running.
  ActnList::SetApplicationHandlers([](TBasicAction*) { return ++appRuns > 1; }, nullptr);
  TAction action(nullptr);
  int own = 0;
  action.SetOnExecute(TNotifyEvent([&](TObject*) { ++own; }));
  action.Execute();  // the application declines the first
  action.Execute();
  // The handlers are not tied to this action, so they are removed before other tests execute
  // actions.
  ActnList::SetApplicationHandlers(nullptr, nullptr);
  EXPECT_EQ(appRuns, 2);
  EXPECT_EQ(own, 1);
}

class TimerTest : public ::testing::Test {
 protected:
  // Time stands still between calls to Advance, which takes microseconds: 20'000 makes a 20 ms
  // interval due.
  void SetUp() override { qvClock::Drive(true); }
  void TearDown() override { qvClock::Drive(false); }
};

TEST_F(TimerTest, FiresEachIntervalOnlyWhileEnabledWithAHandler) {
  TTimer timer(nullptr);
  EXPECT_EQ(timer.Interval(), 1000u);
  // Enabled alone does not start the timer; it runs only once it also has a handler and an
  // interval above zero.
  EXPECT_FALSE(timer.Running());
  int fired = 0;
  timer.SetInterval(20);
  timer.SetOnTimer(TNotifyEvent([&](TObject* s) {
    EXPECT_EQ(s, &timer);
    ++fired;
  }));
  EXPECT_TRUE(timer.Running());
  qvClock::Advance(20'000);
  Pump();
  EXPECT_EQ(fired, 1);
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running());
  qvClock::Advance(100'000);
  Pump();
  EXPECT_EQ(fired, 1);
  timer.SetInterval(30);
  timer.SetEnabled(false);
  qvClock::Advance(100'000);
  Pump();
  EXPECT_EQ(fired, 1);
  timer.SetEnabled(true);
  // Only 30 ms after enabling are needed, and the 200 ms that passed while the timer was stopped
  // add no firing.
  qvClock::Advance(30'000);
  Pump();
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, TimersFireInTheOrderTheirIntervalsEnd) {
  std::string order;
  TTimer slow(nullptr), fast(nullptr);
  slow.SetInterval(400);
  fast.SetInterval(20);
  slow.SetOnTimer(TNotifyEvent([&](TObject*) { order += "S"; }));
  fast.SetOnTimer(TNotifyEvent([&](TObject*) {
    order += "F";
    if (order.size() >= 3) fast.SetEnabled(false);
  }));
  // Twenty steps of 20 ms reach 400 ms. The fast timer fires at 20, 40 and 60 ms and then disables
  // itself, so the slow one comes last.
  for (int i = 0; i < 20; ++i) {
    qvClock::Advance(20'000);
    Pump();
  }
  EXPECT_EQ(order, "FFFS");
  // A timer freed with its message due never fires.
  auto* gone = new TTimer(nullptr);
  gone->SetInterval(10);
  int goneFired = 0;
  gone->SetOnTimer(TNotifyEvent([&](TObject*) { ++goneFired; }));
  qvClock::Advance(10'000);
  // The interval has ended but nothing is pumped yet, so the timer is destroyed between becoming
  // due and being delivered.
  delete gone;
  Pump();
  EXPECT_EQ(goneFired, 0);
}
