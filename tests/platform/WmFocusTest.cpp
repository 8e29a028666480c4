// Focus and activation between top-level windows and popups, modal disabling,
// and where the focus goes when its window is hidden, disabled or destroyed.

#include <algorithm>
#include <string>

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

class WmFocus : public WmTest {
 protected:
  // Keeps in the log only the activation story of one window: its z-order
  // moves depend on what lay above it.
  void OnlyOf(const std::string& AName) {
    // remove_if moves the kept entries forward in their original order and erase cuts off the
    // tail, so an Expect afterwards still checks the sequence of what remains.
    R.Log.erase(std::remove_if(R.Log.begin(), R.Log.end(),
                               [&](const TEntry& e) {
                                 return e.Wnd != AName || e.Msg == WM_WINDOWPOSCHANGING || e.Msg == WM_WINDOWPOSCHANGED;
                               }),
                R.Log.end());
  }
};

TEST_F(WmFocus, ActivationMovesBetweenTwoTopLevelsAndANonActivatingPopup) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  R.Log.clear();
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  // Creating a visible popup activates it. A hears of its loss before B hears of its gain, the
  // focus moves only after both activation pairs, and the whole exchange sits between B's two
  // position messages.
  EXPECT_TRUE(R.Expect({{"B", WM_NCCREATE},
                        {"B", WM_NCCALCSIZE},
                        {"B", WM_CREATE},
                        {"B", WM_SIZE},
                        {"B", WM_MOVE},
                        {"B", WM_SHOWWINDOW, 1},
                        {"B", WM_WINDOWPOSCHANGING},
                        {"A", WM_NCACTIVATE, 0},
                        {"A", WM_ACTIVATE, WA_INACTIVE},
                        {"B", WM_NCACTIVATE, 1},
                        {"B", WM_ACTIVATE, WA_ACTIVE},
                        {"A", WM_KILLFOCUS},
                        {"B", WM_SETFOCUS},
                        {"B", WM_WINDOWPOSCHANGED}}));
  // a drop-down: owned, shown without activation
  HWND p = Make("P", WS_POPUP, 200, 100, 50, 50, b, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  // Drops the creation messages of P, so that the next list holds only what ShowWindow sends.
  R.Log.clear();
  ShowWindow(p, SW_SHOWNA);
  EXPECT_TRUE(R.Expect({{"P", WM_SHOWWINDOW, 1}, {"P", WM_WINDOWPOSCHANGING}, {"P", WM_WINDOWPOSCHANGED}}));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  // SetActiveWindow answers with the window that was active before. No clear is needed first: the
  // list below holds only messages sent since the previous Expect. Here A is raised between B's
  // deactivation and its own activation.
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_TRUE(R.Expect({{"B", WM_NCACTIVATE, 0},
                        {"B", WM_ACTIVATE, WA_INACTIVE},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_NCACTIVATE, 1},
                        {"A", WM_ACTIVATE, WA_ACTIVE},
                        {"B", WM_KILLFOCUS},
                        {"A", WM_SETFOCUS}}));
  // the topmost drop-down stays above the window that came forward
  EXPECT_EQ(GetTopWindow(nullptr), p);
}

TEST_F(WmFocus, ShowCommandsThatActivateAndThoseThatDoNot) {
  struct TCase {
    int Cmd;
    DWORD ExStyle;
    bool Activates;
  };
  const TCase cases[] = {
      {SW_SHOW, 0, true},
      {SW_SHOWNORMAL, 0, true},
      {SW_SHOWMAXIMIZED, 0, true},
      {SW_SHOWNA, 0, false},
      {SW_SHOWNOACTIVATE, 0, false},
      {SW_SHOWMINNOACTIVE, 0, false},
      {SW_SHOW, WS_EX_NOACTIVATE, false},
  };
  HWND main = Make("M", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  for (const TCase& c : cases) {
    // An earlier round may have activated W and then destroyed it, so M is made active again.
    // Otherwise a command that does not activate could not be told from one that does.
    SetActiveWindow(main);
    // W is created without WS_VISIBLE, which leaves ShowWindow as the only call that can activate
    // it.
    HWND w = Make("W", WS_POPUP | WS_THICKFRAME, 10, 10, 200, 100, nullptr, c.ExStyle);
    ShowWindow(w, c.Cmd);
    EXPECT_TRUE(IsWindowVisible(w)) << c.Cmd;
    // The extended style is printed as well because SW_SHOW occurs twice in the table, once plain
    // and once with WS_EX_NOACTIVATE, with opposite results.
    EXPECT_EQ(GetActiveWindow(), c.Activates ? w : main) << c.Cmd << " " << c.ExStyle;
    DestroyWindow(w);
  }
}

TEST_F(WmFocus, MinimizingAnOwnerHidesItsPopupsAndRestoringBringsThemBack) {
  HWND main = Make("M", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 300);
  HWND shown = Make("S", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
  // H is never shown. It proves that restoring the owner brings back just the popups that
  // minimizing hid, not every popup it owns.
  HWND hidden = Make("H", WS_POPUP, 10, 10, 50, 50, main);
  SetActiveWindow(main);
  R.Log.clear();
  ShowWindow(main, SW_MINIMIZE);
  std::vector<TEntry> notes;
  for (auto& e : R.Log)
    if (e.Msg == WM_SHOWWINDOW) notes.push_back(e);
  // One notice is expected: S is hidden by it, while H was hidden already and M itself is
  // minimized rather than hidden. W of 0 means hiding, and SW_PARENTCLOSING gives the owner's
  // minimizing as the reason.
  ASSERT_EQ(notes.size(), 1u) << R.Dump();
  EXPECT_EQ(notes[0].Wnd, "S");
  EXPECT_EQ(notes[0].W, 0u);
  EXPECT_EQ(notes[0].L, SW_PARENTCLOSING);
  EXPECT_TRUE(IsIconic(main));
  EXPECT_FALSE(IsWindowVisible(shown));
  EXPECT_NE(GetActiveWindow(), main);
  R.Log.clear();
  ShowWindow(main, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_FALSE(IsWindowVisible(hidden));
  // Restoring sends other messages too, so the log is searched for the one size message instead of
  // being compared as a whole.
  bool sawRestored = false;
  for (auto& e : R.Log)
    if (e.Wnd == "M" && e.Msg == WM_SIZE && e.W == SIZE_RESTORED) sawRestored = true;
  EXPECT_TRUE(sawRestored) << R.Dump();
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WmFocus, FocusMessagesNameTheOtherWindow) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND c1 = Make("C1", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  HWND c2 = Make("C2", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, a);
  SetFocus(c1);
  R.Log.clear();
  EXPECT_EQ(SetFocus(c2), c1);
  // Both children share the active window A, so moving the focus between them sends no activation
  // messages. WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that lost
  // it.
  ASSERT_EQ(R.Log.size(), 2u);
  EXPECT_EQ(R.Log[0].Msg, UINT(WM_KILLFOCUS));
  EXPECT_EQ(R.Log[0].W, reinterpret_cast<WPARAM>(c2));
  EXPECT_EQ(R.Log[1].Msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(R.Log[1].W, reinterpret_cast<WPARAM>(c1));
  R.Log.clear();
  EXPECT_EQ(SetFocus(c2), c2);  // already there: nothing sent
  EXPECT_TRUE(R.Expect({}));
  // With no window gaining the focus, the loser gets a W of 0 and there is no WM_SETFOCUS at all.
  EXPECT_EQ(SetFocus(nullptr), c2);
  EXPECT_TRUE(R.Expect({{"C2", WM_KILLFOCUS, 0}}));
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WmFocus, TheFocusMovesSensiblyWhenItsWindowGoesAway) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, a);
  HWND g = Make("G", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, c);
  struct TCase {
    const char* What;
    std::function<void()> Act;
    HWND Expected;
  };
  // The order matters at the end: the last case destroys g, which every round before it shows,
  // enables and focuses again.
  const TCase cases[] = {
      {"hidden child: to its parent", [&] { ShowWindow(g, SW_HIDE); }, c},
      {"disabled: nowhere", [&] { EnableWindow(g, FALSE); }, nullptr},
      {"parent hidden: to its parent", [&] { ShowWindow(c, SW_HIDE); }, a},
      {"destroyed: to its parent", [&] { DestroyWindow(g); }, c},
  };
  for (const TCase& t : cases) {
    // Undoes whatever the previous case did, since a hidden or disabled g could not take the focus
    // for the next one.
    ShowWindow(c, SW_SHOW);
    ShowWindow(g, SW_SHOW);
    EnableWindow(g, TRUE);
    // The starting focus differs by round: A at first, then C, nothing and A, as the cases before
    // left it. SetFocus must return exactly that window.
    HWND before = GetFocus();
    ASSERT_EQ(SetFocus(g), before) << t.What;
    ASSERT_EQ(GetFocus(), g) << t.What;
    t.Act();
    EXPECT_EQ(GetFocus(), t.Expected) << t.What;
  }
}

TEST_F(WmFocus, HidingTheActiveWindowActivatesItsOwner) {
  HWND main = Make("M", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // O is created after M and so lies above it. If the activation simply went to the next window
  // down, O would get it when D is hidden.
  HWND other = Make("O", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND dlg = Make("D", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main);
  ASSERT_EQ(GetActiveWindow(), dlg);
  ShowWindow(dlg, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), main);  // the owner, though another window lies above it
  EXPECT_EQ(GetFocus(), main);
  // M has no owner to fall back on, so this time the activation goes to the remaining visible
  // window, O.
  DestroyWindow(main);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(WmFocus, AModalWindowDisablesItsOwnerAndClicksOnTheOwnerAreDropped) {
  HWND owner = Make("O", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  R.Log.clear();
  EnableWindow(owner, FALSE);
  // Disabling takes the focus away with no successor (W is 0) but leaves O active, which is why O
  // is still told of a deactivation when the modal window appears below.
  EXPECT_TRUE(R.Expect({{"O", WM_CANCELMODE}, {"O", WM_KILLFOCUS, 0}, {"O", WM_ENABLE, 0}}));
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(GetFocus(), nullptr);
  R.Log.clear();
  HWND modal = Make("D", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, owner);
  ASSERT_EQ(GetActiveWindow(), modal);
  // the disabled owner still hears that it lost the activation
  OnlyOf("O");
  EXPECT_TRUE(R.Expect({{"O", WM_NCACTIVATE, 0}, {"O", WM_ACTIVATE, WA_INACTIVE}}));
  // The null here means refusal: a successful call would have returned the window that held the
  // focus before.
  EXPECT_EQ(SetFocus(owner), nullptr);  // a disabled window takes no focus
  R.Log.clear();
  // The point lies inside O (0 to 100) and far from D at 300. Not even the mouse move that comes
  // with the click may reach O, hence the empty list.
  Drv->Click(10, 10);
  Pump();
  EXPECT_TRUE(R.Expect({}));
  EXPECT_EQ(GetActiveWindow(), modal);
  // closing the modal window: the owner is enabled first, then takes over
  EnableWindow(owner, TRUE);
  // O must be enabled by now, because a disabled window could not take over the activation and
  // focus that D gives up.
  DestroyWindow(modal);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  OnlyOf("O");
  EXPECT_TRUE(
      R.Expect({{"O", WM_ENABLE, 1}, {"O", WM_NCACTIVATE, 1}, {"O", WM_ACTIVATE, WA_ACTIVE}, {"O", WM_SETFOCUS}}));
}

TEST_F(WmFocus, AClickActivatesTheTopLevelAncestorAndNeverAChildStyleWindow) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  HWND inB = Make("BC", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, b);
  // a drop-down as a child-style window of the desktop
  HWND drop = Make("C", WS_CHILD, 0, 0, 80, 40, a, WS_EX_TOOLWINDOW);
  // With no parent the window belongs to the desktop but keeps its WS_CHILD style, and the
  // position set next is in screen coordinates.
  SetParent(drop, nullptr);
  SetWindowPos(drop, HWND_TOP, 400, 300, 80, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetActiveWindow(a);
  ASSERT_EQ(GetActiveWindow(), a);
  // Writes each activation message as the window name with + or -. Only the low word of W is
  // tested, since in WM_ACTIVATE the high word carries the minimized state.
  auto activations = [&] {
    std::vector<std::string> got;
    for (const auto& e : R.Log)
      if (e.Msg == WM_ACTIVATE || e.Msg == WM_NCACTIVATE) got.push_back(e.Wnd + (LOWORD(e.W) ? "+" : "-"));
    return got;
  };
  auto pressed = [&](const char* name) {
    for (const auto& e : R.Log)
      if (e.Wnd == name && e.Msg == WM_LBUTTONDOWN) return true;
    return false;
  };

  R.Log.clear();
  // This point is inside the drop-down, which covers 400 to 480 by 300 to 340. It must get the
  // press while A stays active.
  Drv->Click(410, 310);
  Pump();
  EXPECT_EQ(activations(), std::vector<std::string>{});
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_TRUE(pressed("C"));

  R.Log.clear();
  Drv->Click(220, 20);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
  // Each sign appears twice, once for WM_NCACTIVATE and once for WM_ACTIVATE. The click hit the
  // child BC, yet its top-level window B is the one activated.
  EXPECT_EQ(activations(), (std::vector<std::string>{"A-", "A-", "B+", "B+"}));
  EXPECT_TRUE(pressed("BC"));
  EXPECT_EQ(WindowFromPoint({220, 20}), inB);
}

TEST_F(WmFocus, TheApplicationLosesAndRegainsActivationFromTheDisplay) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  HWND h = Make("H", WS_POPUP, 0, 0, 10, 10);  // hidden windows hear it too
  SetFocus(c);
  R.Log.clear();
  Drv->ActivateApp(false);
  // WM_ACTIVATEAPP goes to H before A because H was created later and lies above. On the way back
  // A is raised first, so the order of the two is reversed.
  EXPECT_TRUE(R.Expect({{"A", WM_NCACTIVATE, 0},
                        {"A", WM_ACTIVATE, WA_INACTIVE},
                        {"H", WM_ACTIVATEAPP, 0},
                        {"A", WM_ACTIVATEAPP, 0},
                        {"C", WM_KILLFOCUS, 0}}));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  Drv->ActivateApp(true);
  EXPECT_TRUE(R.Expect({{"A", WM_WINDOWPOSCHANGING},  // below H until now
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_ACTIVATEAPP, 1},
                        {"H", WM_ACTIVATEAPP, 1},
                        {"A", WM_NCACTIVATE, 1},
                        {"A", WM_ACTIVATE, WA_ACTIVE},
                        {"A", WM_SETFOCUS}}));
  // The focus came back to A itself, not to the child C that held it before the loss.
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  (void)h;
}

// A shown window is active at once; the display's focus, arriving after
// the first paint, must not activate (and so redraw) it a second time.
TEST_F(WmFocus, TheDisplaysFocusReachingTheActiveWindowChangesNothing) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  ASSERT_EQ(GetActiveWindow(), a);
  R.Log.clear();
  Drv->ActivateApp(true);
  EXPECT_TRUE(R.Expect({}));
  EXPECT_EQ(GetActiveWindow(), a);
  Drv->ActivateApp(false);
  // Removes the messages of the loss, so that a non-empty log can come only from the return.
  R.Log.clear();
  Drv->ActivateApp(true);
  EXPECT_FALSE(R.Log.empty()) << "coming back after a loss still activates";
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WmFocus, CbtHookCanRefuseActivationFocusAndCreation) {
  // The hook is a lambda without captures, as a plain function pointer requires, so it reaches its
  // data through statics. No hook code is negative, so -1 refuses nothing.
  static int refuse = -1;
  static std::vector<int> codes;
  codes.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_CBT,
      [](int code, WPARAM, LPARAM) -> LRESULT {
        codes.push_back(code);
        return code == refuse ? 1 : 0;
      },
      0, 0);
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  EXPECT_EQ(codes, (std::vector<int>{HCBT_CREATEWND, HCBT_ACTIVATE, HCBT_SETFOCUS}));
  refuse = HCBT_ACTIVATE;
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Refusing the activation does not undo the creation: B exists and is destroyed at the end,
  // while A stays active.
  EXPECT_EQ(GetActiveWindow(), a);
  refuse = HCBT_SETFOCUS;
  // A refused SetFocus returns null although A holds the focus, so the next line has to ask for
  // the focus itself.
  EXPECT_EQ(SetFocus(nullptr), nullptr);
  EXPECT_EQ(GetFocus(), a);
  refuse = HCBT_CREATEWND;
  EXPECT_EQ(Make("C", WS_POPUP, 0, 0, 1, 1), nullptr);
  refuse = HCBT_DESTROYWND;
  EXPECT_FALSE(DestroyWindow(b));
  // The hook still refuses destruction at this point and must go before B can be destroyed.
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_TRUE(DestroyWindow(b));
}

TEST_F(WmFocus, TheCaretStartsHiddenCountsShowsAndHidesAndGoesWithItsWindow) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("B", WS_POPUP, 0, 0, 100, 100);
  HWND w;
  TRect r;
  bool shown;
  EXPECT_FALSE(qvWm::CaretState(w, r, shown));
  EXPECT_FALSE(SetCaretPos(1, 1));
  ASSERT_TRUE(CreateCaret(a, nullptr, 2, 16));
  ASSERT_TRUE(qvWm::CaretState(w, r, shown));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(ShowCaret(b));  // not its caret
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_FALSE(ShowCaret(a));  // already shown
  // Hides add up. The caret starts one hide deep, ShowCaret brings that to 0, these two calls make
  // it 2, and the next ShowCaret leaves 1, so it stays hidden. A null window stands for whichever
  // one owns the caret.
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(a));
  EXPECT_TRUE(ShowCaret(a));
  qvWm::CaretState(w, r, shown);
  EXPECT_FALSE(shown);  // hidden twice, shown once
  EXPECT_TRUE(SetCaretPos(10, 20));
  POINT p;
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, Point(10, 20));
  qvWm::CaretState(w, r, shown);
  EXPECT_EQ(w, a);
  // The position 10,20 plus the created size of 2 by 16 gives the far corner 12,36.
  EXPECT_EQ(r, Rect(10, 20, 12, 36));
  DestroyWindow(a);
  EXPECT_FALSE(qvWm::CaretState(w, r, shown));
  // The caret went with its window, so there is none left to destroy.
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace
}  // namespace wmtest
