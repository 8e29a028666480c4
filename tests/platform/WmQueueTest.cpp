// Messages and the queue: posting order, filters, quit handling in nested
// loops, timers on the driven clock, exceptions at dispatch, notices, and
// sends from other threads.

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/Exceptions.h"
#include "core/Threads.h"
#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using WmQueue = WmTest;

TEST_F(WmQueue, PostedMessagesRunFirstInFirstOut) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  HWND b = Make("B", WS_POPUP, 0, 0, 10, 10);
  // Creating the windows logged messages of its own, which would otherwise come first in the
  // comparison.
  R.Log.clear();
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_USER, 2, 0);
  PostMessage(a, WM_USER + 1, 3, 0);
  // Sent last but logged first: the window procedure runs inside this call, while the three posted
  // messages wait for Pump.
  SendMessage(b, WM_USER + 2, 0, 0);  // a send does not wait in the queue
  Pump();
  EXPECT_TRUE(R.Expect({{"B", WM_USER + 2}, {"A", WM_USER, 1}, {"B", WM_USER, 2}, {"A", WM_USER + 1, 3}}));
}

TEST_F(WmQueue, PeekMessageHonoursRangesWindowsAndTheRemoveFlag) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  HWND ac = Make("AC", WS_CHILD, 0, 0, 10, 10, a);
  HWND b = Make("B", WS_POPUP, 0, 0, 10, 10);
  PostMessage(b, WM_USER, 0, 0);
  PostMessage(ac, WM_CHAR, 'x', 0);
  PostMessage(a, WM_USER + 1, 0, 0);
  // The owning thread of the window is the test's own, so this message lands in the same queue,
  // but without a window.
  PostThreadMessage(GetWindowThreadProcessId(a, nullptr), WM_USER + 2, 0, 0);
  MSG m{};
  // not removed: seen again
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
  // The range picks the third message posted, past the two queued before it.
  EXPECT_EQ(m.hwnd, a);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  // a window filter takes its children's messages too
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  // The message posted to a itself was removed above, so the child's WM_CHAR is the only match
  // left. The one for b is older but outside the filter.
  EXPECT_EQ(m.hwnd, ac);
  EXPECT_EQ(m.message, WM_CHAR);
  // -1: thread messages only
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // Posted first and fetched last, since no filter so far matched it.
  EXPECT_EQ(m.hwnd, b);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // a destroyed window's messages go with it, and its handle is a bad filter
  PostMessage(b, WM_USER, 0, 0);
  DestroyWindow(b);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // The error result is -1, not 0, which is why the loops in these tests compare with > 0 instead
  // of testing for non-zero.
  EXPECT_EQ(GetMessage(&m, b, 0, 0), -1);
}

TEST_F(WmQueue, ARePostedQuitEndsEveryNestedLoop) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  std::vector<std::string> trace;
  // The handler runs a modal loop of its own; the outer loop goes on after it.
  R.On(a, WM_USER, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    trace.push_back("modal begins");
    // The modal loop needs its own MSG: after the loop ends, its wParam holds the exit code to
    // post again.
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    // the modal loop puts the quit back for the loops outside it
    PostQuitMessage(int(m.wParam));
    trace.push_back("modal ends");
    return 0;
  });
  R.On(a, WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    trace.push_back("inner message");
    // The quit is held back until the posted messages are used up, so the modal loop still fetches
    // the thread message posted next, and only then does its GetMessage return 0.
    PostQuitMessage(7);
    PostMessage(nullptr, WM_USER + 2, 0, 0);  // still ahead of the quit
    return 0;
  });
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(a, WM_USER + 1, 0, 0);  // posted before the modal loop starts: that loop sees it
  MSG m;
  int result;
  std::vector<UINT> outer;
  while ((result = GetMessage(&m, nullptr, 0, 0)) > 0) {
    outer.push_back(m.message);
    DispatchMessage(&m);
  }
  // Zero means the loop ended on the quit and not on an error.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(m.message, WM_QUIT);
  // The code 7 was posted in the inner handler, read by the modal loop and posted again from its
  // wParam.
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(trace, (std::vector<std::string>{"modal begins", "inner message", "modal ends"}));
  EXPECT_EQ(outer, (std::vector<UINT>{WM_USER}));  // the thread message went to the inner loop
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // a loop that filters for one kind of message still sees the quit
  PostQuitMessage(3);
  // Neither the window filter nor the WM_PAINT range holds the quit back.
  ASSERT_TRUE(PeekMessage(&m, a, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WmQueue, WindowTimersFireFromTheDrivenClockOnlyWhenTheQueueIsEmpty) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  R.Log.clear();
  // With a window given, SetTimer returns the id it was passed.
  EXPECT_EQ(SetTimer(a, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(a, 2, 250, nullptr), 2u);
  Pump();
  EXPECT_TRUE(R.Expect({}));
  // The clock counts microseconds and SetTimer milliseconds, so 100'000 is exactly one period of
  // timer 1.
  qvClock::Advance(100'000);
  // Posted after the timer fell due, yet expected ahead of it.
  PostMessage(a, WM_USER, 0, 0);
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_USER}, {"A", WM_TIMER, 1}}));
  // a late timer fires once, not once per missed period
  qvClock::Advance(300'000);
  // The clock now stands at 400 ms. Timer 1 has missed 200, 300 and 400 and timer 2 has passed
  // 250, yet one WM_TIMER each is expected.
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_TIMER, 1}, {"A", WM_TIMER, 2}}));
  EXPECT_TRUE(KillTimer(a, 1));
  // Killing a timer that is already gone reports failure.
  EXPECT_FALSE(KillTimer(a, 1));
  qvClock::Advance(250'000);
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_TIMER, 2}}));
  DestroyWindow(a);  // its timers go with it
  qvClock::Advance(1'000'000);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WmQueue, ThreadTimersCallTheirProcedureOnDispatch) {
  // A lambda turned into a TIMERPROC cannot capture, so the ids go to a static, which has to be
  // emptied first in case the test is repeated.
  static std::vector<UINT_PTR> fired;
  fired.clear();
  TIMERPROC proc = [](HWND w, UINT m, UINT_PTR id, DWORD) {
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(m, WM_TIMER);
    fired.push_back(id);
  };
  // Without a window the id passed in is not used; the call picks one and returns it, and that id
  // is needed to re-arm or kill the timer.
  const UINT_PTR t1 = SetTimer(nullptr, 0, 1000, proc);
  const UINT_PTR t2 = SetTimer(nullptr, 0, 400, proc);
  EXPECT_NE(t1, 0u);
  EXPECT_NE(t1, t2);
  // The new interval replaces the old one. With the first 1000 ms still in force, t1 would not
  // fire at the 400 ms reached below.
  EXPECT_EQ(SetTimer(nullptr, t1, 400, proc), t1);  // re-arming keeps the id
  qvClock::Advance(400'000);
  Pump();
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{t1, t2}));  // equal times: in the order they were made
  // Both timers must be gone before the next step, so that proc no longer belongs to any timer.
  KillTimer(nullptr, t1);
  KillTimer(nullptr, t2);
  // a WM_TIMER that names a procedure no timer has is not called
  MSG forged{nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(proc), 0, {}};
  fired.clear();
  DispatchMessage(&forged);
  EXPECT_TRUE(fired.empty());
}

TEST_F(WmQueue, AModalLoopOnVirtualTimeRunsUntilATimerEndsIt) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  // Nothing in this test advances the clock. With this on, virtual time moves forward while
  // GetMessage has nothing to deliver, so the timers fall due without real waiting.
  Drv->SetSkipTimeWhenIdle(true);
  const DWORD start = GetTickCount();
  int ticks = 0;
  R.On(a, WM_TIMER, [&](HWND w, UINT, WPARAM id, LPARAM) -> LRESULT {
    // Only timer 1 is counted, because the increment is skipped for other ids. The third tick
    // kills the timer and ends the loop.
    if (id == 1 && ++ticks == 3) {
      KillTimer(w, 1);
      PostQuitMessage(0);
    }
    return 0;
  });
  SetTimer(a, 1, 400, nullptr);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  EXPECT_EQ(ticks, 3);
  // Three ticks of 400 ms make 1200 ms, with no time added by the loop itself.
  EXPECT_EQ(GetTickCount() - start, 1200u);
  Drv->SetSkipTimeWhenIdle(false);
}

TEST_F(WmQueue, TheMinimumTimerIntervalIsTenMilliseconds) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  R.Log.clear();
  SetTimer(a, 1, 0, nullptr);
  // The interval of 0 is raised to 10 ms: nothing is due after 9'000 microseconds, and the timer
  // fires when the next 1'000 complete the ten.
  qvClock::Advance(9'000);
  Pump();
  EXPECT_TRUE(R.Expect({}));
  qvClock::Advance(1'000);
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_TIMER}}));
}

TEST_F(WmQueue, ModalLoopsKeepTimersAndSynchronisedCallsRunning) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  std::atomic<bool> synced{false};
  int timers = 0;
  R.On(a, WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    ++timers;
    return 0;
  });
  SetTimer(a, 1, 50, nullptr);
  // The worker hands its call to the main thread, which can only serve it from the loop below.
  // That is why the join comes after the loop.
  std::thread worker([&] { TThread::Synchronize(nullptr, [&] { synced = true; }); });
  int idle = 0;
  Drv->SetIdleHandler([&] {
    // the user's stand-in: time passes; once the worker was served, end the loop
    qvClock::Advance(50'000);
    // The counter moves only once the worker was served and two timer messages arrived, and
    // comparing it with 1 posts a single quit even if the handler is called again.
    if (synced && timers >= 2 && ++idle == 1) PostQuitMessage(0);
    return true;
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  worker.join();
  EXPECT_TRUE(synced);
  EXPECT_GE(timers, 2);
}

TEST_F(WmQueue, AnExceptionFromAWindowProcedureGoesToTheHandlerAndTheLoopGoesOn) {
  static std::vector<std::string> caught;
  caught.clear();
  // The handler gets an exception_ptr, so it has to rethrow to read the message. The list is
  // static so that the lambda needs no capture.
  qvWm::SetExceptionHandler([](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      caught.push_back(x.what());
    }
  });
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  R.On(a, WM_USER, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw Exception(u"posted boom"); });
  R.On(a, WM_USER + 1, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw Exception(u"sent boom"); });
  // The window already exists, so its WM_CREATE is past and this handler is not reached; "never"
  // must not show up in the list.
  R.On(a, WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw Exception(u"never"); });
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(a, WM_USER + 2, 0, 0);
  R.Log.clear();
  // The exception does not come out of SendMessage: the handler is told, the result is 0 and the
  // test carries on.
  EXPECT_EQ(SendMessage(a, WM_USER + 1, 0, 0), 0);
  Pump();
  // The sent message fails first although the other was posted earlier, because the posted one
  // waits for Pump.
  EXPECT_EQ(caught, (std::vector<std::string>{"sent boom", "posted boom"}));
  // The recorder logs a message even when its handler throws, and WM_USER + 2 shows that the queue
  // goes on after the failure.
  EXPECT_TRUE(R.Expect({{"A", WM_USER + 1}, {"A", WM_USER}, {"A", WM_USER + 2}}));
  EXPECT_TRUE(IsWindow(a));
  // a paint that throws is reported once; the window is not asked again
  R.On(a, WM_PAINT, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw Exception(u"paint boom"); });
  ShowWindow(a, SW_SHOWNA);
  InvalidateRect(a, nullptr, TRUE);
  Pump();
  EXPECT_EQ(caught.back(), "paint boom");
  EXPECT_EQ(std::count(caught.begin(), caught.end(), "paint boom"), 1);
  // The handler threw without calling BeginPaint, so the update region has to be emptied for it.
  // If it stayed, WM_PAINT would come back for ever and Pump would not end.
  EXPECT_FALSE(GetUpdateRect(a, nullptr, FALSE));
  // a window whose WM_DESTROY throws is still destroyed
  R.On(a, WM_DESTROY, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw Exception(u"destroy boom"); });
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(caught.back(), "destroy boom");
}

TEST_F(WmQueue, AWindowDestroyedInsideItsOwnHandlerIsGoneAndTheLoopGoesOn) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = Make("B", WS_POPUP, 0, 0, 10, 10);
  R.On(a, WM_USER, [&](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
    DestroyWindow(w);
    // the handle is dead at once, even inside its own handler
    EXPECT_FALSE(IsWindow(w));
    // A send to the dead handle returns 0 and reaches no procedure; WM_USER + 1 is therefore
    // missing from the list expected below.
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 0);
    return 0;
  });
  // Destroying a visible window also moves activation and focus. Those messages are left out of
  // the log so that the list shows only the destruction and the posted messages.
  R.Ignored.insert({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
                    WM_SETFOCUS});
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(a, WM_USER + 2, 0, 0);  // never delivered
  PostMessage(b, WM_USER + 2, 0, 0);
  R.Log.clear();
  Pump();
  // The two destroy messages arrive while WM_USER is still being handled. The second message
  // posted to A is dropped, and B's is still delivered.
  EXPECT_TRUE(R.Expect({{"A", WM_USER}, {"A", WM_DESTROY}, {"A", WM_NCDESTROY}, {"B", WM_USER + 2}}));
}

TEST_F(WmQueue, RegisteredMessagesAreSharedByNameIgnoringCase) {
  const UINT a = RegisterWindowMessage(u"{B2CE3777-44D8-4998-9701-47BBBC10B656}");
  const UINT b = RegisterWindowMessage(u"{b2ce3777-44d8-4998-9701-47bbbc10b656}");
  const UINT c = RegisterWindowMessage(u"{B2CE3777-44D8-1321-4656-12C54AA613BB}");
  // Registered messages lie between 0xC000 and 0xFFFF, apart from the WM_USER range.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  // The two names differ only in the case of their letters and share a number; an empty name is
  // refused with 0.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST_F(WmQueue, SystemNoticesReachEveryTopLevelWindowIncludingHiddenOnes) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  Make("B", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Make("C", WS_CHILD, 0, 0, 5, 5, a);
  Make("M", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE);  // message-only windows hear no broadcasts
  String area;
  R.On(a, WM_SETTINGCHANGE, [&](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
    // For this message lParam points to the text naming the changed section.
    area = reinterpret_cast<const char16_t*>(l);
    return 0;
  });
  R.Log.clear();
  qvWm::NotifySettingChange(0, u"intl");
  qvWm::NotifyDeviceChange(DBT_DEVICEARRIVAL);
  qvWm::NotifyTimeChange();
  qvWm::NotifyThemeChange();
  // There is no Pump, so the notices are delivered inside the calls. B comes before A since it was
  // made later and stands above it, and both windows hear one notice before the next starts. The
  // child C and the message-only M are absent.
  EXPECT_TRUE(R.Expect({{"B", WM_SETTINGCHANGE, 0},
                        {"A", WM_SETTINGCHANGE, 0},
                        {"B", WM_DEVICECHANGE, 0x8000},
                        {"A", WM_DEVICECHANGE, 0x8000},
                        {"B", WM_TIMECHANGE},
                        {"A", WM_TIMECHANGE},
                        {"B", WM_THEMECHANGED},
                        {"A", WM_THEMECHANGED}}));
  EXPECT_EQ(area, u"intl");
}

TEST_F(WmQueue, UtilityWindowsAreHiddenHearNoticesAndCarryTimers) {
  std::vector<UINT> heard;
  HWND u = qvWm::AllocateUtilityWindow([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Only these two messages are noted, so whatever else the window receives cannot disturb the
    // comparison.
    if (m == WM_SETTINGCHANGE || m == WM_TIMER) heard.push_back(m);
    return DefWindowProc(w, m, wp, lp);
  });
  ASSERT_TRUE(u);
  EXPECT_FALSE(IsWindowVisible(u));
  char16_t cls[32];
  GetClassName(u, cls, 32);
  EXPECT_EQ(String(cls), u"TPUtilWindow");
  SetTimer(u, 1, 10, nullptr);
  qvWm::NotifySettingChange(SPI_SETWORKAREA, u"");
  qvClock::Advance(10'000);
  Pump();
  // The setting change arrives during the notify call itself; the timer message needs the 10 ms
  // step and the Pump.
  EXPECT_EQ(heard, (std::vector<UINT>{WM_SETTINGCHANGE, WM_TIMER}));
  qvWm::DeallocateUtilityWindow(u);
  EXPECT_FALSE(IsWindow(u));
  EXPECT_EQ(GetActiveWindow(), nullptr);  // never took activation
}

TEST_F(WmQueue, SendingFromAWorkerThreadRunsOnTheMainThread) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  const TThreadID main = GetCurrentThreadId();
  TThreadID ranOn = 0;
  R.On(a, WM_USER, [&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
    ranOn = GetCurrentThreadId();
    // InSendMessage is true here because the message was sent by another thread.
    EXPECT_TRUE(InSendMessage());
    return LRESULT(w * 2);
  });
  std::atomic<LRESULT> result{0};
  std::atomic<bool> posted{false};
  std::thread worker([&] {
    // The worker waits in this call until the main thread's loop has run the handler, and gets 21
    // * 2 = 42 back.
    result = SendMessage(a, WM_USER, 21, 0);
    posted = PostMessage(a, WM_USER + 1, 0, 0);
  });
  // Registering this after the worker has started is still in time: messages for the window are
  // handled on this thread, and only once the loop below runs.
  R.On(a, WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  // The worker stores the result of its post after the message is queued, so the loop may end
  // first. Joining makes both results final before they are checked.
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(posted);
  EXPECT_EQ(ranOn, main);
}

TEST_F(WmQueue, SendNotifyMessageDeliversAtOnceOnTheMainThread) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  R.Log.clear();
  EXPECT_TRUE(SendNotifyMessage(a, WM_USER, 0, 0));
  // No Pump comes before this check, so the message must have been handled inside the call.
  EXPECT_TRUE(R.Expect({{"A", WM_USER}}));
  // A handle that names no window makes the call fail.
  EXPECT_FALSE(SendNotifyMessage(reinterpret_cast<HWND>(uintptr_t(0x7777)), WM_USER, 0, 0));
}

}  // namespace
}  // namespace wmtest
