// Mouse and keyboard input injected through the headless display: clicks and
// double clicks, non-client messages, capture, keys and characters, the key
// state, and hooks that see and discard input.

#include <algorithm>

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using WmInput = WmTest;

TEST_F(WmInput, AClickOnAnInactiveWindowActivatesItThenDeliversTheButtons) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, a);
  // The recorder leaves cursor messages out unless told otherwise. This test wants them, to show
  // where the cursor is asked for around the activation.
  R.Ignored.erase(WM_SETCURSOR);
  R.Log.clear();
  Drv->Click(20, 30);
  Pump();
  // B was created last and is active at the start. The question whether to activate comes before
  // any activation message, and the button press is delivered only after the focus has moved. W is
  // WA_CLICKACTIVE here, where a call to SetActiveWindow gives WA_ACTIVE.
  EXPECT_TRUE(R.Expect({{"C", WM_SETCURSOR},  // the move
                        {"A", WM_SETCURSOR},  // asked first by the child's default procedure
                        {"C", WM_MOUSEMOVE},
                        {"C", WM_MOUSEACTIVATE},
                        {"A", WM_MOUSEACTIVATE},  // passed up by the default procedure
                        {"B", WM_NCACTIVATE, 0},
                        {"B", WM_ACTIVATE, WA_INACTIVE},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_NCACTIVATE, 1},
                        {"A", WM_ACTIVATE, WA_CLICKACTIVE},
                        {"B", WM_KILLFOCUS},
                        {"A", WM_SETFOCUS},
                        {"C", WM_SETCURSOR},
                        {"A", WM_SETCURSOR},
                        {"C", WM_LBUTTONDOWN, MK_LBUTTON},
                        {"C", WM_SETCURSOR},
                        {"A", WM_SETCURSOR},
                        {"C", WM_LBUTTONUP, 0}}));
  (void)b;
  (void)c;
}

TEST_F(WmInput, NoActivateAnswerLeavesActivationWhereItWas) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND p = Make("P", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, WS_EX_TOOLWINDOW);
  // P became active when it was created visible, so A has to be activated again for the click to
  // have something to change.
  SetActiveWindow(a);
  R.On(p, WM_MOUSEACTIVATE, [](HWND, UINT, WPARAM, LPARAM) { return MA_NOACTIVATE; });
  R.Log.clear();
  Drv->Click(250, 50);
  Pump();
  // MA_NOACTIVATE stops only the activation. The press and release still reach P.
  EXPECT_TRUE(R.Expect({{"P", WM_MOUSEMOVE}, {"P", WM_MOUSEACTIVATE}, {"P", WM_LBUTTONDOWN}, {"P", WM_LBUTTONUP}}));
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WmInput, DoubleClicksNeedTheClassStyleTheTimeAndTheSameSpot) {
  HWND d = Make("D", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, u"RecDbl");
  HWND s = Make("S", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  R.Ignored.insert({WM_MOUSEMOVE, WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS,
                    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
  R.Log.clear();
  auto twoClicks = [&](int x, int y, Int64 gapMs, int dx) {
    Drv->Click(x, y);
    // The gap is given in milliseconds, while the clock advances in microseconds.
    qvClock::Advance(gapMs * 1000);
    Drv->Click(x + dx, y);
    Pump();
  };
  twoClicks(10, 10, 100, 0);
  EXPECT_TRUE(R.Expect({{"D", WM_LBUTTONDOWN}, {"D", WM_LBUTTONUP}, {"D", WM_LBUTTONDBLCLK}, {"D", WM_LBUTTONUP}}));
  // A second passes between the attempts. Without it the first click of the next pair could count
  // as the double click of the last one.
  qvClock::Advance(1'000'000);
  twoClicks(10, 10, 501, 0);  // too slow
  EXPECT_TRUE(R.Expect({{"D", WM_LBUTTONDOWN}, {"D", WM_LBUTTONUP}, {"D", WM_LBUTTONDOWN}, {"D", WM_LBUTTONUP}}));
  qvClock::Advance(1'000'000);
  twoClicks(10, 10, 100, 3);  // too far
  EXPECT_TRUE(R.Expect({{"D", WM_LBUTTONDOWN}, {"D", WM_LBUTTONUP}, {"D", WM_LBUTTONDOWN}, {"D", WM_LBUTTONUP}}));
  qvClock::Advance(1'000'000);
  twoClicks(210, 10, 100, 0);  // the class does not ask for them
  EXPECT_TRUE(R.Expect({{"S", WM_LBUTTONDOWN}, {"S", WM_LBUTTONUP}, {"S", WM_LBUTTONDOWN}, {"S", WM_LBUTTONUP}}));
  (void)d;
  (void)s;
}

TEST_F(WmInput, NonClientMessagesCarryTheHitCodeAndScreenPoint) {
  // caption 22 + 3-pixel frame: the caption lies at y 3..24
  HWND a = Make("A", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 150);
  R.Log.clear();
  // The window's top left corner is at 100,100, so this point is 10 pixels down in it, well within
  // the caption.
  Drv->Click(150, 110);
  // The gap is 50 milliseconds, short enough for the second press to be a double click.
  qvClock::Advance(50'000);
  Drv->Click(150, 110);
  Pump();
  std::vector<TEntry> nc;
  for (auto& e : R.Log)
    if (e.Msg >= WM_NCLBUTTONDOWN && e.Msg <= WM_NCMBUTTONDBLCLK) nc.push_back(e);
  // Two clicks make four button events, but one release is used up by the move loop, which leaves
  // three.
  ASSERT_EQ(nc.size(), 3u) << R.Dump();
  // non-client double clicks need no class style; the first release ends the
  // move loop that the press on the caption started, so the window never hears it
  const UINT want[] = {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCLBUTTONUP};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(nc[i].Msg, want[i]);
    EXPECT_EQ(LRESULT(nc[i].W), HTCAPTION);
    // The point is in screen coordinates. Relative to the window it would have been 50,10.
    EXPECT_EQ(GET_X_LPARAM(nc[i].L), 150);
    EXPECT_EQ(GET_Y_LPARAM(nc[i].L), 110);
  }
  // The non-client button messages lie a fixed 352 (0x160) below their client counterparts: 0xA1
  // against 0x201.
  EXPECT_EQ(WM_NCLBUTTONDOWN + 352, WM_LBUTTONDOWN);
  (void)a;
}

TEST_F(WmInput, CaptureTakesEveryMouseMessageUntilAnotherWindowTakesIt) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 300, 100, 100, 100);
  SetActiveWindow(a);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  R.Log.clear();
  Drv->MoveMouse(350, 150);  // over B, yet A hears it, in its own coordinates
  Pump();
  ASSERT_EQ(R.Log.size(), 1u) << R.Dump();
  EXPECT_EQ(R.Log[0].Wnd, "A");
  EXPECT_EQ(R.Log[0].Msg, UINT(WM_MOUSEMOVE));
  // 350 on the screen less A's left edge at 100 gives 250, beyond A's own width of 100.
  EXPECT_EQ(GET_X_LPARAM(R.Log[0].L), 250);
  R.Log.clear();
  EXPECT_EQ(SetCapture(b), a);
  // Only the window that loses the capture is told, and L names the one that took it.
  EXPECT_EQ(R.Log.size(), 1u);
  EXPECT_EQ(R.Log[0].Msg, UINT(WM_CAPTURECHANGED));
  EXPECT_EQ(R.Log[0].L, reinterpret_cast<LPARAM>(b));
  R.Log.clear();
  SendMessage(b, WM_CANCELMODE, 0, 0);  // the default answer gives the capture up
  EXPECT_TRUE(R.Expect({{"B", WM_CANCELMODE}, {"B", WM_CAPTURECHANGED}}));
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  R.Log.clear();
  // Destroying a window that does not hold the capture must leave A's capture alone.
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), a);
  R.Log.clear();
  ShowWindow(a, SW_HIDE);  // a hidden window loses it
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WmInput, KeysGoToTheFocusWithTheirKeyDataAndTranslateIntoCharacters) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND e = Make("E", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, a);
  SetFocus(e);
  R.Log.clear();
  Drv->TypeText(u"aB");
  Pump();
  // Key messages carry the key code, the same for either case, and WM_CHAR carries the character.
  // The capital B is typed by holding Shift around its key.
  EXPECT_TRUE(R.Expect({{"E", WM_KEYDOWN, 'A'},
                        {"E", WM_CHAR, 'a'},
                        {"E", WM_KEYUP, 'A'},
                        {"E", WM_KEYDOWN, VK_SHIFT},
                        {"E", WM_KEYDOWN, 'B'},
                        {"E", WM_CHAR, 'B'},
                        {"E", WM_KEYUP, 'B'},
                        {"E", WM_KEYUP, VK_SHIFT}}));
  // key data: repeat count 1, scan code, previous state, transition, Alt
  Drv->KeyDown('X');
  // A second press with no release between them is what auto-repeat looks like.
  Drv->KeyDown('X');
  Drv->KeyUp('X');
  Drv->KeyDown(VK_MENU);
  Drv->KeyDown('F');
  Drv->KeyUp('F');
  Drv->KeyUp(VK_MENU);
  MSG m;
  // The messages are read straight from the queue because the full key data is wanted. Nothing
  // here translates them, so no characters get in between.
  std::vector<std::pair<UINT, uint32_t>> got;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP)
      got.push_back({m.message, uint32_t(m.lParam)});
  }
  // The low word is the repeat count, and bits 16 to 23 hold the scan code, 0x2D for X. Bit 29 is
  // Alt, bit 30 the previous state and bit 31 the release. So 0xE0210001 is F (0x21) let go with
  // Alt held, all three top bits set.
  const std::vector<std::pair<UINT, uint32_t>> want = {
      {WM_KEYDOWN, 0x002D0001u},                                 // X, first press
      {WM_KEYDOWN, 0x402D0001u},                                 // auto-repeat: previous state down
      {WM_KEYUP, 0xC02D0001u},                                   // release
      {WM_SYSKEYDOWN, 0x20380001u},                              // Alt
      {WM_SYSKEYDOWN, 0x20210001u},                              // Alt+F
      {WM_SYSKEYUP, 0xE0210001u},   {WM_SYSKEYUP, 0xC0380001u},  // Alt released: a system key without the Alt bit
  };
  EXPECT_EQ(got, want);
}

TEST_F(WmInput, KeyStateFollowsTheMessagesReadWhileTheAsyncStateFollowsTheKeyboard) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  short inHandler = 0;
  R.On(a, WM_KEYDOWN, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    inHandler = GetKeyState(VK_CONTROL);
    return 0;
  });
  Drv->KeyDown(VK_CONTROL);
  // A key that is down sets the top bit of the 16-bit result, so it reads as a negative number.
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // not read yet
  Pump();
  // The state had changed by the time the window handled the message, so a handler can rely on it
  // for modifiers.
  EXPECT_LT(inHandler, 0);
  // The general Control key also counts as the left one.
  EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  // toggles: the low bit flips on each press
  const short before = GetKeyState(VK_CAPITAL) & 1;
  Drv->PressKey(VK_CAPITAL);
  Pump();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
  BYTE keys[256];
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_CAPITAL] & 1, GetKeyState(VK_CAPITAL) & 1);
  // with Caps Lock on, a plain letter is a capital
  char16_t buf[2];
  EXPECT_EQ(ToUnicode('Q', 0, keys, buf, 2, 0), 1);
  EXPECT_EQ(buf[0], before ? u'q' : u'Q');
  Drv->MoveMouse(10, 10);
  Drv->PressButton(mbRight);
  // Mouse buttons have key states too, with the same split between the immediate state and the one
  // that follows the messages.
  EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
  Drv->ReleaseButton(mbRight);
  Pump();
  EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
}

TEST_F(WmInput, KeyboardLayoutTables) {
  struct TCase {
    char16_t Ch;
    short Scan;
  };
  // The low byte is the key and the high byte the modifiers: 1 for Shift, 2 for Control. The
  // percent sign is Shift with 5, and character 1 is Control with A. A character the layout cannot
  // type gives -1.
  const TCase scans[] = {{u'a', 'A'},         {u'A', 0x100 | 'A'},  {u'5', '5'},
                         {u'%', 0x100 | '5'}, {u'-', VK_OEM_MINUS}, {u'+', 0x100 | VK_OEM_PLUS},
                         {u'\r', VK_RETURN},  {1, 0x200 | 'A'},     {u'é', -1}};
  for (auto& c : scans) EXPECT_EQ(VkKeyScan(c.Ch), c.Scan) << int(c.Ch);
  EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_CHAR), UINT('A'));
  EXPECT_EQ(MapVirtualKey(VK_OEM_PERIOD, MAPVK_VK_TO_CHAR), UINT('.'));
  EXPECT_EQ(MapVirtualKey(VK_DECIMAL, MAPVK_VK_TO_CHAR), UINT('.'));
  // Zero means that the key produces no character.
  EXPECT_EQ(MapVirtualKey(VK_F1, MAPVK_VK_TO_CHAR), 0u);
  EXPECT_EQ(MapVirtualKey(VK_ESCAPE, MAPVK_VK_TO_VSC), 1u);
  EXPECT_EQ(MapVirtualKey(30, MAPVK_VSC_TO_VK), UINT('A'));
  BYTE keys[256] = {};
  char16_t buf[2];
  keys[VK_CONTROL] = 0x80;
  // The return value is the number of characters written. Control turns a letter into its place in
  // the alphabet, so C gives 3.
  EXPECT_EQ(ToUnicode('C', 0, keys, buf, 2, 0), 1);
  EXPECT_EQ(buf[0], 3);  // Ctrl+C
  // Control is still held in the table, so the next two calls test both modifiers together, which
  // produce no character.
  keys[VK_MENU] = 0x80;
  EXPECT_EQ(ToUnicode('C', 0, keys, buf, 2, 0), 0);
  EXPECT_EQ(ToUnicode(VK_F5, 0, keys, buf, 2, 0), 0);
}

TEST_F(WmInput, WheelGoesToTheFocusAndClimbsToTheParent) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, a);
  SetFocus(c);
  Drv->MoveMouse(500, 500);  // the wheel follows the focus, not the mouse
  Pump();
  R.Log.clear();
  Drv->Wheel(-120);
  Drv->HorizontalWheel(240);
  Pump();
  // C does not handle the wheel, so its default procedure passes each message up to A. The order
  // shows that the first wheel event is finished before the second begins.
  EXPECT_TRUE(R.Expect({{"C", WM_MOUSEWHEEL}, {"A", WM_MOUSEWHEEL}, {"C", WM_MOUSEHWHEEL}, {"A", WM_MOUSEHWHEEL}}));
  MSG m;
  // The earlier events were pumped away; this one is read directly, to look at its parameters.
  Drv->Wheel(-120);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), -120);
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 500);  // screen point
}

TEST_F(WmInput, ContextMenuFromTheRightButtonAndFromTheKeyboard) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, a);
  SetFocus(c);
  std::vector<std::pair<int, int>> points;
  // The handler sits on A although C is clicked and focused, so each call also shows that C's
  // default procedure passed the message up with W unchanged.
  R.On(a, WM_CONTEXTMENU, [&](HWND, UINT, WPARAM w, LPARAM l) -> LRESULT {
    EXPECT_EQ(reinterpret_cast<HWND>(w), c);  // the window the user pointed at
    points.push_back({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    return 0;
  });
  // The right click reports its screen point, while the two keyboard ways, Shift+F10 and the menu
  // key, report -1,-1 because they have no mouse position.
  Drv->Click(110, 120, mbRight);
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_F10);
  Drv->KeyUp(VK_SHIFT);
  Drv->PressKey(VK_APPS);
  Pump();
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{110, 120}, {-1, -1}, {-1, -1}}));
  for (auto& e : R.Log) EXPECT_NE(e.Msg, UINT(WM_SYSCOMMAND)) << "Shift+F10 opened the window menu";
}

TEST_F(WmInput, AltAloneAndAltWithACharacterAskTheTopLevelForItsWindowMenu) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  SetFocus(c);
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  R.On(a, WM_SYSCOMMAND, [&](HWND, UINT, WPARAM w, LPARAM l) -> LRESULT {
    commands.push_back({w, l});
    return 0;
  });
  Drv->PressKey(VK_MENU);  // alone
  Pump();
  Drv->KeyDown(VK_MENU);  // with Space: the window menu by the space key
  Drv->PressKey(VK_SPACE);
  Drv->KeyUp(VK_MENU);
  Pump();
  Drv->KeyDown(VK_SHIFT);  // F10 alone, even with Shift held first
  Drv->KeyUp(VK_SHIFT);
  Drv->PressKey(VK_F10);
  Pump();
  using P = std::pair<WPARAM, LPARAM>;
  // L holds the character that went with Alt: 32 is the space. It is 0 for Alt or F10 pressed
  // alone.
  EXPECT_EQ(commands, (std::vector<P>{P{SC_KEYMENU, 0}, P{SC_KEYMENU, 32}, P{SC_KEYMENU, 0}}));
}

// A key another client took while Alt was held (a window manager's Alt+F4)
// reaches no window, but the hooks see it go down with Alt, and the Alt
// let go of after it is no menu key pressed alone; with a filter it waits
// for the keys before it.
TEST_F(WmInput, AKeyTakenElsewhereReachesTheHooksOnlyAndEndsAMenuKeyAlone) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100);
  SetFocus(a);
  int menus = 0;
  R.On(a, WM_SYSCOMMAND, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    ++menus;
    return 0;
  });
  static std::vector<std::pair<WPARAM, uint32_t>> seen;
  seen.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code == HC_ACTION) seen.push_back({w, uint32_t(l)});
        return CallNextHookEx(nullptr, code, w, l);
      },
      0, 0);
  TInputEvent elsewhere;
  elsewhere.Kind = ikKeyElsewhere;
  Drv->KeyDown(VK_MENU);
  // The taken key is queued between the press and the release of Alt, and that position is what
  // decides the rest of the test.
  qvWm::DeliverInput(elsewhere);
  MSG m;
  // a filter for the mouse leaves the Alt, and the key after it waits too
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  // The hook runs when a message is taken out of the queue. The filtered call took none, so it has
  // seen nothing yet.
  EXPECT_TRUE(seen.empty());
  Drv->KeyUp(VK_MENU);
  R.Log.clear();
  Pump();
  using P = std::pair<WPARAM, uint32_t>;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, WPARAM(VK_MENU));
  // The taken key has no code of its own, so the hooks get VK_NONAME, with a repeat count of 1 and
  // the Alt bit.
  EXPECT_EQ(seen[1], (P{VK_NONAME, uint32_t(1 | KF_ALTDOWN_BIT)}));
  EXPECT_EQ(seen[2].first, WPARAM(VK_MENU));
  EXPECT_EQ(menus, 0) << "the Alt around a taken key opened the window menu";
  for (auto& e : R.Log) EXPECT_NE(e.W, WPARAM(VK_NONAME)) << "a window received the taken key";
  // without it, the same Alt is alone
  Drv->PressKey(VK_MENU);
  Pump();
  // This is the counter-check: the menu count stayed at 0 because of the taken key, not because
  // the Alt key fails to open menus here.
  EXPECT_EQ(menus, 1);
  UnhookWindowsHookEx(hook);
}

TEST_F(WmInput, AKeyboardHookSeesKeysFirstAndCanDiscardOne) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  static std::vector<std::pair<WPARAM, uint32_t>> seen;
  seen.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code == HC_ACTION) seen.push_back({w, uint32_t(l)});
        // A result other than 0 discards the event. Escape is refused on press and release alike;
        // all other keys go on down the chain.
        return w == VK_ESCAPE ? 1 : CallNextHookEx(nullptr, code, w, l);
      },
      0, 0);
  R.Log.clear();
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_KEYDOWN, VK_RETURN}, {"A", WM_CHAR, '\r'}, {"A", WM_KEYUP, VK_RETURN}}));
  // The hook saw all four events, press and release of both keys, while A received only those of
  // Return. WM_CHAR does not pass a keyboard hook.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].second & 0x80000000u, 0x80000000u);  // bit 31: a key-up
  UnhookWindowsHookEx(hook);
  (void)a;
}

// A hook that acts on a key by running a loop of its own (a menu command
// showing a modal window) finds that key gone from the queue there, and the
// key state ends as the last event left it.
TEST_F(WmInput, AHookRunningItsOwnLoopIsNotHandedTheSameEventAgain) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  static int keyHooks, clickHooks;
  static std::vector<UINT> nested;
  keyHooks = clickHooks = 0;
  nested.clear();
  HHOOK keys = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        // Bit 31 is clear on a press, so releases pass by. The counter lets only the first call
        // run the inner loop; if the same press came round again, it would show as a count of 2
        // rather than endless nesting.
        if (code == HC_ACTION && w == VK_RETURN && !(l & 0x80000000) && ++keyHooks == 1) {
          MSG m;
          // This loop empties the queue while the press is still being handled, so the release of
          // Return is read in here, before the outer call has finished.
          while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            nested.push_back(m.message);
            DispatchMessage(&m);
          }
          return 1;
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      0, 0);
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(keyHooks, 1);
  EXPECT_EQ(std::count(nested.begin(), nested.end(), UINT(WM_KEYDOWN)), 0);
  EXPECT_EQ(std::count(nested.begin(), nested.end(), UINT(WM_KEYUP)), 1);
  // The release was read before the outer handling of the press ended. If that handling set the
  // key down afterwards, Return would stay down for good.
  EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0);
  UnhookWindowsHookEx(keys);

  nested.clear();
  HHOOK mouse = SetWindowsHookEx(
      WH_MOUSE,
      [](int code, WPARAM msg, LPARAM l) -> LRESULT {
        // The same trap for a mouse press. Unlike the key hook, this one does not discard the
        // event, so the outer press goes on after the inner loop.
        if (code == HC_ACTION && msg == WM_LBUTTONDOWN && ++clickHooks == 1) {
          MSG m;
          while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            nested.push_back(m.message);
            DispatchMessage(&m);
          }
        }
        return CallNextHookEx(nullptr, code, msg, l);
      },
      0, 0);
  Drv->Click(50, 60);
  Pump();
  EXPECT_EQ(clickHooks, 1);
  EXPECT_EQ(std::count(nested.begin(), nested.end(), UINT(WM_LBUTTONDOWN)), 0);
  // As with the key, the button must end up released although its release was read inside the
  // press.
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  UnhookWindowsHookEx(mouse);
  (void)a;
}

TEST_F(WmInput, AMouseHookCanDiscardAClickBeforeItActivatesAnything) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  // A click on A must have something to change, so B has to be the active window first.
  ASSERT_EQ(GetActiveWindow(), b);
  static HWND seenWnd;
  static POINT seenPt;
  static LRESULT seenHit;
  HHOOK hook = SetWindowsHookEx(
      WH_MOUSE,
      [](int code, WPARAM msg, LPARAM l) -> LRESULT {
        auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(l);
        if (code == HC_ACTION && msg == WM_LBUTTONDOWN) {
          seenWnd = mh->hwnd;
          seenPt = mh->pt;
          // The hit code is unsigned in the structure. Going through int keeps a negative code
          // negative in the wider type.
          seenHit = LRESULT(int(mh->wHitTestCode));
          return 1;
        }
        return CallNextHookEx(nullptr, code, msg, l);
      },
      0, 0);
  R.Log.clear();
  Drv->Click(50, 60);
  Pump();
  // The discarded press brings neither WM_MOUSEACTIVATE nor any activation message. The move
  // before it and the release after it were not refused and arrive as usual.
  EXPECT_TRUE(R.Expect({{"A", WM_MOUSEMOVE}, {"A", WM_LBUTTONUP}}));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(seenWnd, a);
  EXPECT_EQ(seenPt, Point(50, 60));
  EXPECT_EQ(seenHit, HTCLIENT);
  UnhookWindowsHookEx(hook);
}

TEST_F(WmInput, HooksRunNewestFirstAndChainThroughCallNextHookEx) {
  HWND a = Make("A", WS_POPUP, 0, 0, 100, 100);
  static std::string order;
  // Each handle is static because its own hook procedure passes it on and, having no captures,
  // could not reach a local one.
  static HHOOK first, second;
  order.clear();
  first = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
        if (cwp->message == WM_USER) order += "1";
        return CallNextHookEx(first, code, w, l);
      },
      0, 0);
  second = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
        if (cwp->message == WM_USER) order += "2";
        return CallNextHookEx(second, code, w, l);
      },
      0, 0);
  R.On(a, WM_USER, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    order += "P";
    return 0;
  });
  SendMessage(a, WM_USER, 0, 0);
  PostMessage(a, WM_USER, 0, 0);  // dispatched messages pass no call-window-procedure hook
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  // The sent message passes the newer hook, the older one and then the window, giving 21P. The
  // posted one adds only the last P.
  EXPECT_EQ(order, "21PP");
  // a third that passes no handle on still reaches the older ones
  HHOOK third = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CWPSTRUCT*>(l)->message == WM_USER) order += "3";
        return CallNextHookEx(nullptr, code, w, l);
      },
      0, 0);
  order.clear();
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(order, "321P");
  UnhookWindowsHookEx(third);
  UnhookWindowsHookEx(second);
  UnhookWindowsHookEx(first);
  // A handle that has been removed already is refused.
  EXPECT_FALSE(UnhookWindowsHookEx(first));
}

// A call-window-procedure hook runs before the target: swapping the target's
// procedure for a one-shot one there swallows the message.
TEST_F(WmInput, ACallWindowProcHookCanSwallowASentMessageBySwappingTheProcedure) {
  static HWND target;
  static WNDPROC saved;
  target = Make("A", WS_POPUP, 0, 0, 100, 100);
  struct TOneShot {
    static LRESULT Proc(HWND w, UINT, WPARAM, LPARAM) {
      // Puts the saved procedure back before returning, so exactly one message is swallowed and
      // the next reaches the recorder again.
      SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
      return 1;
    }
  };
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
        // Only the deactivating form triggers the swap, so the second message sent below goes
        // through untouched.
        if (code == HC_ACTION && cwp->hwnd == target && cwp->message == WM_NCACTIVATE && cwp->wParam == FALSE) {
          // SetWindowLongPtr returns the procedure it replaces, which is what the one-shot needs
          // to restore.
          saved = reinterpret_cast<WNDPROC>(
              SetWindowLongPtr(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TOneShot::Proc)));
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      0, 0);
  R.Log.clear();
  // The 1 comes from the one-shot procedure. The recorder never sees this message, so its log
  // holds only the second one.
  EXPECT_EQ(SendMessage(target, WM_NCACTIVATE, FALSE, 0), 1);
  EXPECT_EQ(SendMessage(target, WM_NCACTIVATE, TRUE, 0), TRUE);
  EXPECT_TRUE(R.Expect({{"A", WM_NCACTIVATE, TRUE}}));
  EXPECT_EQ(GetWindowLongPtr(target, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TRecorder::Proc));
  UnhookWindowsHookEx(hook);
}

TEST_F(WmInput, AGetMessageHookCanTurnAMessageIntoNothing) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  static std::vector<WPARAM> removeFlags;
  removeFlags.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [](int code, WPARAM remove, LPARAM l) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(l);
        if (m->message == WM_SYSKEYDOWN) {
          removeFlags.push_back(remove);
          // The hook also runs for a call that only looks. It changes the message just when it is
          // being removed, so the first call below still reports the real key.
          if (remove == PM_REMOVE) m->message = WM_NULL;
        }
        return CallNextHookEx(nullptr, code, remove, l);
      },
      0, 0);
  Drv->KeyDown(VK_MENU);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_SYSKEYDOWN));
  // The call still succeeds: the message is taken from the queue and handed over, only emptied of
  // its meaning.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_NULL));
  EXPECT_EQ(removeFlags, (std::vector<WPARAM>{PM_NOREMOVE, PM_REMOVE}));
  UnhookWindowsHookEx(hook);
  (void)a;
}

TEST_F(WmInput, DragDetectEndsWhenTheMouseLeavesTheSquareOrTheButtonComesUp) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Drv->MoveMouse(50, 50);
  Pump();
  Drv->MoveMouse(53, 50);  // inside the 4-pixel square
  // Neither move is pumped, so DragDetect finds both in the queue. The first is 3 pixels from the
  // start and keeps it waiting; the second is 5 away and ends it with true.
  Drv->MoveMouse(55, 50);
  EXPECT_TRUE(DragDetect(a, {50, 50}));
  // DragDetect must not leave the window holding the mouse after it returns.
  EXPECT_EQ(GetCapture(), nullptr);
  Drv->MoveMouse(52, 52);
  Drv->PressButton();
  Drv->ReleaseButton();
  Pump();
  Drv->MoveMouse(51, 51);
  Drv->PressButton();
  // Takes the press out of the queue, so that the release is the next thing DragDetect reads and
  // it answers false.
  Pump();
  Drv->ReleaseButton();
  EXPECT_FALSE(DragDetect(a, {51, 51}));
}

TEST_F(WmInput, TheCursorComesFromTheClassUnderTheMouse) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &TRecorder::Proc;
  wc.lpszClassName = u"Beam";
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_IBEAM));
  RegisterClass(&wc);
  Make("A", WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 0, 0, 200, 200);
  // A has just been created and is the topmost window, so GetTopWindow returns it as the parent.
  HWND e = Make("E", WS_CHILD | WS_VISIBLE, 20, 20, 50, 20, GetTopWindow(nullptr), 0, u"Beam");
  Drv->MoveMouse(30, 30);
  Pump();
  EXPECT_EQ(Drv->Cursor(), LoadCursor(0, MAKEINTRESOURCEW(IDC_IBEAM)));
  Drv->MoveMouse(150, 150);
  Pump();
  EXPECT_EQ(Drv->Cursor(), LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW)));
  // One pixel in from the left edge is the frame, where the hit code picks the west-east sizing
  // cursor instead of the one from the class.
  Drv->MoveMouse(1, 100);  // the sizing frame
  Pump();
  EXPECT_EQ(Drv->Cursor(), LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZEWE)));
  (void)e;
}

}  // namespace
}  // namespace wmtest
