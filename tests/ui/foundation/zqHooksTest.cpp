/*
 * Checks how zqHooks shares one system hook of each kind among several handlers: when the hook
 * comes and goes, in which order handlers run, how their results combine, and what happens on
 * errors or releases in the middle of a dispatch. The handlers append a tag to gCalls and take
 * their answers from gStore, so a test sets the answers, triggers a dispatch and compares the
 * recorded order. These globals are shared by the tests, and the fixture resets them before each
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SyncObjs.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/foundation/zqHooks.h"

namespace {

std::vector<std::string> gCalls;
LRESULT gStore[3];

// Each N is a separate function with its own address, which is what registering and releasing go
// by. A "?" after the tag marks a call whose code was not HC_ACTION.
template <int N>
void Handler(int32_t ACode, WPARAM, LPARAM, LRESULT& AResult) {
  gCalls.push_back("h" + std::to_string(N) + (ACode == HC_ACTION ? "" : "?"));
  // -1 leaves AResult as the previous handler left it, while 0 is a real answer that overwrites
  // it.
  if (gStore[N] != -1) AResult = gStore[N];
}

void Raising(int32_t, WPARAM, LPARAM, LRESULT&) {
  gCalls.push_back("raise");
  throw Exception(u"handler failed");
}

// A hook installed before the library's: what CallNextHookEx reaches.
HHOOK gOuter = nullptr;
LRESULT gOuterResult = 0;
LRESULT OuterHook(int code, WPARAM w, LPARAM l) {
  gCalls.push_back("next");
  // A non-zero gOuterResult ends the chain here; zero passes the call on.
  return gOuterResult ? gOuterResult : CallNextHookEx(gOuter, code, w, l);
}

void ReleasesOther(int32_t, WPARAM, LPARAM, LRESULT&) {
  gCalls.push_back("releaser");
  zqHooks::ReleaseHookProc(&Handler<1>);
  // Releases itself while it is still running, so the chain loses two entries during one walk.
  zqHooks::ReleaseHookProc(&ReleasesOther);
}

class zqHooksTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    // Errors reported to the application are kept as text for the tests to compare.
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    qvUnits::Clear();
    zqHooks::RegisterUnit();
    InitializeUnits();
    gCalls.clear();
    gStore[0] = gStore[1] = gStore[2] = -1;
    gOuterResult = 0;
  }
  void TearDown() override {
    if (gOuter) UnhookWindowsHookEx(gOuter);
    gOuter = nullptr;
    // Handlers must be gone before FinalizeUnits, or the chains would be reported as still in use.
    // Releasing one that was never registered does nothing, so the whole list can be tried after
    // any test.
    for (TzqHookProc p : {&Handler<0>, &Handler<1>, &Handler<2>, &Raising, &ReleasesOther}) zqHooks::ReleaseHookProc(p);
    FinalizeUnits();
    qvUnits::Clear();
    // The callback captures the fixture, which is about to be destroyed.
    Application->OnException = nullptr;
    qvWm::ResetForTests();
  }
  TzqSystemHook* Chain(TzqHookType t) { return zqHooks::HookController()->Hooks(t); }
  // Enters the hook procedure directly, so the test sees the value the system would get and needs
  // no real input.
  LRESULT CallMouse() { return zqHooks::MouseHook(HC_ACTION, WM_MOUSEMOVE, 0); }

  THeadlessDriver* Drv = nullptr;
  std::vector<std::string> Errors;
};

TEST_F(zqHooksTest, OneSystemHookPerKindLivesWhileHandlersAreRegistered) {
  for (TzqHookType t : {htKeyboard, htMouse, htWndProc, htGetMessage, htCBT}) EXPECT_EQ(Chain(t)->Handle(), nullptr);
  zqHooks::SetHookProc(htMouse, &Handler<0>);
  HHOOK first = Chain(htMouse)->Handle();
  ASSERT_NE(first, nullptr);
  zqHooks::SetHookProc(htMouse, &Handler<1>);
  EXPECT_EQ(Chain(htMouse)->Handle(), first);
  zqHooks::SetHookProc(htKeyboard, &Handler<1>);
  EXPECT_NE(Chain(htKeyboard)->Handle(), nullptr);

  // Released from both kinds; the mouse hook stays for the other handler.
  zqHooks::ReleaseHookProc(&Handler<1>);
  EXPECT_EQ(Chain(htKeyboard)->Handle(), nullptr);
  EXPECT_EQ(Chain(htMouse)->Handle(), first);
  EXPECT_EQ(Chain(htMouse)->Hooks().size(), 1u);
  // Released nowhere: nothing changes.
  zqHooks::ReleaseHookProc(&Handler<2>);
  EXPECT_EQ(Chain(htMouse)->Hooks().size(), 1u);
  zqHooks::ReleaseHookProc(&Handler<0>);
  EXPECT_EQ(Chain(htMouse)->Handle(), nullptr);
}

// A program that ends without ending its units (its display gone) leaves
// handlers in several chains: one report, and no system hook left behind.
TEST_F(zqHooksTest, HandlersLeftAtTheEndAreReportedOnce) {
  zqHooks::SetHookProc(htKeyboard, &Handler<0>);
  zqHooks::SetHookProc(htMouse, &Handler<0>);
  zqHooks::SetHookProc(htWndProc, &Handler<1>);
  HHOOK mouse = Chain(htMouse)->Handle();
  FinalizeUnits();
  EXPECT_EQ(nullptr, zqHooks::HookController());
  ASSERT_EQ(1u, Errors.size());
  EXPECT_NE(std::string::npos, Errors[0].find("hook chains are destroyed while in use")) << Errors[0];
  // Unhooking fails because the handle has already been removed.
  EXPECT_FALSE(UnhookWindowsHookEx(mouse));
  // TearDown releases handlers and finalizes the units again, so they are brought back first.
  InitializeUnits();
}

TEST_F(zqHooksTest, RegisteringTwiceIsAnAssertion) {
  zqHooks::SetHookProc(htCBT, &Handler<0>);
  EXPECT_THROW(zqHooks::SetHookProc(htCBT, &Handler<0>), EAssertionFailed);
  EXPECT_EQ(Chain(htCBT)->Hooks().size(), 1u);
}

TEST_F(zqHooksTest, RealInputReachesHandlersNewestFirst) {
  TForm* form = new TForm(Application);
  // The form spans 100 to 300 across and 100 to 250 down, so the mouse at 150,150 lands inside it.
  form->SetBounds(100, 100, 200, 150);
  form->Show();
  Application->ProcessMessages();
  zqHooks::SetHookProc(htMouse, &Handler<0>);
  zqHooks::SetHookProc(htMouse, &Handler<1>);
  zqHooks::SetHookProc(htGetMessage, &Handler<2>);
  Drv->MoveMouse(150, 150);
  Application->ProcessMessages();
  ASSERT_GE(gCalls.size(), 2u);
  // Each mouse message: the later handler first.
  auto it = std::find(gCalls.begin(), gCalls.end(), "h1");
  ASSERT_NE(it, gCalls.end());
  ASSERT_NE(it + 1, gCalls.end());
  EXPECT_EQ(*(it + 1), "h0");
  EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "h2"), gCalls.end());
  delete form;
}

TEST_F(zqHooksTest, SharedResultAndTheNextHook) {
  // Installed before the first SetHookProc creates the library's hook, so it is the older one and
  // is reached through CallNextHookEx.
  gOuter = SetWindowsHookExW(WH_MOUSE, &OuterHook, 0, GetCurrentThreadId());
  gOuterResult = 77;
  zqHooks::SetHookProc(htMouse, &Handler<0>);  // called last
  zqHooks::SetHookProc(htMouse, &Handler<1>);  // called first
  struct TCase {
    LRESULT first, last, expected;
  } cases[] = {
      {5, 0, 77},  // a later handler cleared the shared result: the next hook's value
      {0, 9, 9},   // a non-zero final result wins
      {5, -1, 5},  // the last handler left the first one's value
      {0, 0, 77},  // nobody answered
  };
  // For {5, -1}, h1 stores 5, h0 leaves it, and 5 wins over the 77 from the next hook. The next
  // hook is called in every case, even when its value is not used.
  for (const TCase& c : cases) {
    gCalls.clear();
    gStore[1] = c.first;
    gStore[0] = c.last;
    EXPECT_EQ(CallMouse(), c.expected) << c.first << "," << c.last;
    EXPECT_EQ(gCalls, (std::vector<std::string>{"h1", "h0", "next"}));
  }
}

TEST_F(zqHooksTest, AnExceptionIsReportedAndTheOthersStillRun) {
  gOuter = SetWindowsHookExW(WH_MOUSE, &OuterHook, 0, GetCurrentThreadId());
  zqHooks::SetHookProc(htMouse, &Handler<0>);
  zqHooks::SetHookProc(htMouse, &Raising);
  gStore[0] = 3;
  EXPECT_EQ(CallMouse(), 3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"raise", "h0", "next"}));
  EXPECT_EQ(Errors, (std::vector<std::string>{"handler failed"}));
}

TEST_F(zqHooksTest, AHandlerReleasingOthersMidDispatch) {
  zqHooks::SetHookProc(htMouse, &Handler<0>);
  zqHooks::SetHookProc(htMouse, &Handler<1>);
  zqHooks::SetHookProc(htMouse, &ReleasesOther);
  zqHooks::SetHookProc(htMouse, &Handler<2>);
  // The newest-first order is h2, releaser, h1, h0, and the releaser takes out h1 before its turn
  // comes.
  CallMouse();
  // The released handler is skipped; the one before it still runs.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"h2", "releaser", "h0"}));
  gCalls.clear();
  CallMouse();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"h2", "h0"}));
}

}  // namespace
