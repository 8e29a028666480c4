// Windows and classes: the message sequences of creating, showing, moving and
// destroying; handles; the tree, z-order, window longs and coordinates.

#include "platform/WinImage.h"
#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using WmWindows = WmTest;

// With WS_VISIBLE, showing and activating happen inside CreateWindowEx, so the whole chain is
// logged before the handle is returned. Activation and focus fall between the two position
// messages: WM_WINDOWPOSCHANGED closes the sequence.
TEST_F(WmWindows, CreatingAVisiblePopupActivatesAndFocusesIt) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50);
  ASSERT_TRUE(a);
  EXPECT_TRUE(R.Expect({{"A", WM_NCCREATE},
                        {"A", WM_NCCALCSIZE},
                        {"A", WM_CREATE},
                        {"A", WM_SIZE, SIZE_RESTORED},
                        {"A", WM_MOVE},
                        {"A", WM_SHOWWINDOW, 1},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_ACTIVATEAPP, 1},
                        {"A", WM_NCACTIVATE, 1},
                        {"A", WM_ACTIVATE, WA_ACTIVE},
                        {"A", WM_SETFOCUS},
                        {"A", WM_WINDOWPOSCHANGED}}));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_TRUE(IsWindowVisible(a));
}

TEST_F(WmWindows, ChildCreationTellsTheParentAndHidingAndMovingSendPositionChanges) {
  HWND p = Make("P", WS_POPUP, 0, 0, 200, 200);
  // Drops the messages of P's own creation, so that the table starts with the child.
  R.Log.clear();
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, p);
  // The parent hears of the child after the child's first size and move but before it is shown.
  // The wParam of WM_PARENTNOTIFY names the event, here WM_CREATE.
  EXPECT_TRUE(R.Expect({{"C", WM_NCCREATE},
                        {"C", WM_NCCALCSIZE},
                        {"C", WM_CREATE},
                        {"C", WM_SIZE},
                        {"C", WM_MOVE},
                        {"P", WM_PARENTNOTIFY, WM_CREATE},
                        {"C", WM_SHOWWINDOW, 1},
                        {"C", WM_WINDOWPOSCHANGING},
                        {"C", WM_WINDOWPOSCHANGED}}));
  // Both place and size change, from (5,6) 50x40 to (10,10) 60x40, so WM_MOVE and WM_SIZE are both
  // due. They follow WM_WINDOWPOSCHANGED because DefWindowProc sends them in answer to it.
  MoveWindow(c, 10, 10, 60, 40, TRUE);
  EXPECT_TRUE(R.Expect(
      {{"C", WM_WINDOWPOSCHANGING}, {"C", WM_NCCALCSIZE}, {"C", WM_WINDOWPOSCHANGED}, {"C", WM_MOVE}, {"C", WM_SIZE}}));
  // no change, no messages
  MoveWindow(c, 10, 10, 60, 40, TRUE);
  EXPECT_TRUE(R.Expect({}));
  // Hiding alters neither place nor size, so no WM_NCCALCSIZE, WM_MOVE or WM_SIZE appears.
  ShowWindow(c, SW_HIDE);
  EXPECT_TRUE(R.Expect({{"C", WM_SHOWWINDOW, 0}, {"C", WM_WINDOWPOSCHANGING}, {"C", WM_WINDOWPOSCHANGED}}));
  // ShowWindow answers whether the window was visible before. It is already hidden, so the answer
  // is false and nothing is sent.
  EXPECT_FALSE(ShowWindow(c, SW_HIDE));
  EXPECT_TRUE(R.Expect({}));
}

TEST_F(WmWindows, DestroyingNotifiesParentsFirstAndChildrenBeforeTheirNcDestroy) {
  HWND p = Make("P", WS_POPUP, 0, 0, 200, 200);
  HWND c = Make("C", WS_CHILD, 0, 0, 50, 50, p);
  Make("G", WS_CHILD, 0, 0, 10, 10, c);
  HWND o = Make("O", WS_POPUP, 0, 0, 10, 10, p);  // owned by P
  R.Log.clear();
  EXPECT_TRUE(DestroyWindow(p));
  // O is owned by P and not its child, so it is gone completely before P is told anything. Then
  // WM_DESTROY runs down the tree (P, C, G) and WM_NCDESTROY comes back up (G, C, P), which means
  // a parent's children still exist while it handles WM_DESTROY.
  EXPECT_TRUE(R.Expect({{"O", WM_DESTROY},
                        {"O", WM_NCDESTROY},
                        {"P", WM_DESTROY},
                        {"C", WM_DESTROY},
                        {"G", WM_DESTROY},
                        {"G", WM_NCDESTROY},
                        {"C", WM_NCDESTROY},
                        {"P", WM_NCDESTROY}}));
  for (HWND h : {p, c, o}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WmWindows, DestroyingTheActiveWindowDeactivatesTheApplication) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  R.Log.clear();
  DestroyWindow(a);
  // The window is hidden first, then loses activation and focus, and gets WM_DESTROY after that.
  // No other window can take over, so the application goes inactive as well, which is the
  // WM_ACTIVATEAPP with 0.
  EXPECT_TRUE(R.Expect({{"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_NCACTIVATE, 0},
                        {"A", WM_ACTIVATE, WA_INACTIVE},
                        {"A", WM_ACTIVATEAPP, 0},
                        {"A", WM_KILLFOCUS},
                        {"A", WM_DESTROY},
                        {"A", WM_NCDESTROY}}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WmWindows, AHandleIsNeverValidAgainAfterDestruction) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(a);
  // the slot is reused, the handle is not
  for (int i = 0; i < 50; ++i) {
    // Creating and destroying one window per turn brings the same slot up again and again, yet the
    // old handle must neither return nor become valid.
    HWND b = Make("B", WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(b, a);
    EXPECT_FALSE(IsWindow(a));
    DestroyWindow(b);
  }
  // A stale handle fails quietly: destroying and posting report false, and sending answers 0.
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t(0x12345678))));
}

TEST_F(WmWindows, CreationRefusedByTheProcedureLeavesNoWindow) {
  // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE with -1. A 0 from
  // WM_CREATE means go on.
  struct TCase {
    UINT Msg;
    LRESULT Answer;
  };
  for (TCase c : {TCase{WM_NCCREATE, FALSE}, TCase{WM_CREATE, -1}}) {
    // Without this, the refusal of WM_NCCREATE from the first round would stay in force and the
    // second would never get as far as WM_CREATE.
    R.Handlers.clear();
    // Registered for all windows, since the handle is not known before creation. The case is
    // captured by value because the handler stays in the map after this turn of the loop.
    R.On(nullptr, c.Msg, [c](HWND, UINT, WPARAM, LPARAM) { return c.Answer; });
    EXPECT_EQ(Make("X", WS_POPUP, 0, 0, 10, 10), nullptr) << MsgName(c.Msg);
    // The desktop has no first child, so no half-made top-level window was left in the tree.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr);
  }
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateWindowEx(0, u"Rec", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST_F(WmWindows, ClassesAreFoundByNameIgnoringCaseAndKeepTheirExactName) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &TRecorder::Proc;
  wc.lpszClassName = u"SysHeader32";
  EXPECT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);  // twice is refused
  HWND h = CreateWindowEx(0, u"SYSHEADER32", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, 0, nullptr);
  char16_t buf[64];
  // The window was created with the name in capitals, but the answer has the spelling of the
  // registration, 11 characters long.
  EXPECT_EQ(GetClassName(h, buf, 64), 11);
  EXPECT_EQ(String(buf), u"SysHeader32");
  // A buffer of 4 holds 3 characters and the closing zero; the returned count leaves the zero out.
  EXPECT_EQ(GetClassName(h, buf, 4), 3);
  EXPECT_EQ(String(buf), u"Sys");
  EXPECT_FALSE(UnregisterClass(u"SysHeader32", 0));  // a window of it lives
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass(u"sysheader32", 0));
}

TEST_F(WmWindows, ParentOwnerAndAncestors) {
  HWND top = Make("T", WS_POPUP, 0, 0, 100, 100);
  HWND child = Make("C", WS_CHILD, 0, 0, 50, 50, top);
  HWND grand = Make("G", WS_CHILD, 0, 0, 10, 10, child);
  HWND popup = Make("P", WS_POPUP, 0, 0, 10, 10, grand);  // owner is the top-level of the given window
  HWND overlapped = Make("V", WS_OVERLAPPED, 0, 0, 200, 200, top);
  EXPECT_EQ(GetParent(grand), child);
  // P was given G as its parent, but a popup cannot be owned by a child. The search climbs from G
  // over C to T, and GetParent answers that owner.
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetParent(overlapped), nullptr);  // owned, but not a popup
  EXPECT_EQ(GetWindow(overlapped, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(grand, GA_PARENT), child);
  // GA_PARENT looks at the tree alone, so a top-level window answers the desktop.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(grand, GA_ROOT), top);
  // Unlike GA_ROOT, this follows owners as well as parents.
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
  EXPECT_TRUE(IsChild(top, grand));
  // Being owned does not make a window a descendant.
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_FALSE(IsChild(grand, top));
  // to the top level and back
  EXPECT_EQ(SetParent(child, nullptr), top);
  // G was not touched itself and moves along with its parent, so its root is now C.
  EXPECT_EQ(GetAncestor(child, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(grand, GA_ROOT), child);
  // SetParent answers the previous parent, which by now is the desktop.
  EXPECT_EQ(SetParent(child, top), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top, grand));
  // G lies below T, so hanging T under it would close a loop; nullptr reports the refusal.
  EXPECT_EQ(SetParent(top, grand), nullptr);  // no cycles
}

TEST_F(WmWindows, ChildrenJoinAtTheBottomAndZOrderMoves) {
  HWND p = Make("P", WS_POPUP, 0, 0, 100, 100);
  HWND a = Make("A", WS_CHILD, 0, 0, 10, 10, p);
  HWND b = Make("B", WS_CHILD, 0, 0, 10, 10, p);
  HWND c = Make("C", WS_CHILD, 0, 0, 10, 10, p);
  // Walks from the front window to the back, so the first letter is the topmost child.
  auto order = [&] {
    std::string s;
    for (HWND h = GetWindow(p, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) s += R.NameOf(h);
    return s;
  };
  // Children keep their order of creation, each new one going behind its siblings. Top-level
  // windows do the opposite, as the next test shows.
  EXPECT_EQ(order(), "ABC");
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "CAB");
  // The second argument is the window to go behind: C leaves the front and lands after B, turning
  // CAB into ABC.
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "ABC");
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), "BCA");
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), a);
}

TEST_F(WmWindows, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  HWND t = Make("T", WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND b = Make("B", WS_POPUP, 0, 0, 10, 10);
  HWND owned = Make("O", WS_POPUP, 0, 0, 10, 10, a);
  auto order = [&] {
    std::string s;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) s += R.NameOf(h);
    return s;
  };
  // New top-level windows open at the front of their band. Step by step: A, then TA, then TBA
  // because B may not pass the topmost T, then TOBA.
  EXPECT_EQ(order(), "TOBA");
  // Raising A takes its owned window O along and keeps it in front, so TOBA becomes TOAB.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "TOAB");
  // B enters the topmost band at its front, and the extended style follows the band.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "BTOA");
  EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Leaving the band puts B at the front of the plain windows, right behind T.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "TBOA");
  EXPECT_FALSE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // owner chains rise together, and cannot become circles
  HWND sub = Make("S", WS_POPUP, 0, 0, 10, 10, owned);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "TBSOA");
  // S is owned by O and O by A, so raising A lifts all three in their order, past B but not past
  // T.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "TSOAB");
  // S belongs to A through O, so making it A's owner would form a circle. The 0 alone says little,
  // since A had no owner to report before; the GW_OWNER check shows that nothing was stored.
  EXPECT_EQ(SetWindowLongPtr(a, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(sub)), 0);
  EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
  // B is not part of that chain, so the same owner is accepted here.
  SetWindowLongPtr(b, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(sub));
  EXPECT_EQ(GetWindow(b, GW_OWNER), sub);
  (void)t;
}

TEST_F(WmWindows, AWindowOwnedByATopmostOneJoinsItsBandAndOpensAboveIt) {
  HWND other = Make("X", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND t = Make("T", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  auto order = [&] {
    std::string s;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) s += R.NameOf(h);
    return s;
  };
  EXPECT_EQ(order(), "TXA");
  // a dialog of the stay-on-top window: above it, not under the topmost band
  HWND dialog = Make("D", WS_POPUP | WS_CAPTION, 0, 0, 10, 10, t);
  // WS_EX_TOPMOST was not passed to Make; the dialog gets it from its owner.
  EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(order(), "DTXA");
  ShowWindow(dialog, SW_SHOW);
  // Showing activates the dialog, and the order has to survive that unchanged.
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(order(), "DTXA");
  // the other topmost window rises, the owner follows and takes its dialog along
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "XDTA");
  SetWindowPos(t, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "DTXA");
  // leaving the band, the owner takes its dialog with it, still above it
  SetWindowPos(t, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The letters are the same as after X was raised, but the band now ends after X: D and T lead
  // the plain windows, ahead of A.
  EXPECT_EQ(order(), "XDTA");
  // a dialog of a plain window stays in the plain band
  HWND plain = Make("P", WS_POPUP, 0, 0, 10, 10, a);
  EXPECT_FALSE(GetWindowLong(plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(WmWindows, WindowLongsStylesAndSubclassingWithCallWindowProc) {
  HWND a = Make("A", WS_POPUP | WS_BORDER, 0, 0, 10, 10);
  R.Log.clear();
  EXPECT_EQ(DWORD(GetWindowLong(a, GWL_STYLE)), WS_POPUP | WS_BORDER);
  // The setter answers the old value. The casts are needed because WS_POPUP is the highest of the
  // 32 bits, which makes the signed LONG negative.
  EXPECT_EQ(DWORD(SetWindowLong(a, GWL_STYLE, LONG(WS_POPUP))), WS_POPUP | WS_BORDER);
  EXPECT_TRUE(R.Expect({{"A", WM_STYLECHANGING, GWL_STYLE}, {"A", WM_STYLECHANGED, GWL_STYLE}}));
  // A negative value shows that the sign survives storing and reading back.
  SetWindowLongPtr(a, GWLP_USERDATA, LONG_PTR(-7));
  EXPECT_EQ(GetWindowLongPtr(a, GWLP_USERDATA), -7);

  // Static, because a member function of a local struct cannot use the ordinary variables of the
  // function around it.
  static WNDPROC saved;
  static std::vector<UINT> seen;
  // Statics outlive the test, so a repeated run in the same process would otherwise start with old
  // entries.
  seen.clear();
  struct TSub {
    static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      seen.push_back(m);
      // Returns without calling the saved procedure, so the recorder never hears of this message.
      // That is why the table below lists WM_USER alone.
      if (m == WM_USER + 1) return 99;  // swallowed
      return CallWindowProc(saved, w, m, wp, lp);
    }
  };
  // The setter answers the procedure it replaces, which the subclass needs for passing messages
  // on.
  saved = reinterpret_cast<WNDPROC>(SetWindowLongPtr(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSub::Proc)));
  EXPECT_EQ(saved, &TRecorder::Proc);
  EXPECT_EQ(SendMessage(a, WM_USER + 1, 0, 0), 99);
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER}));
  EXPECT_TRUE(R.Expect({{"A", WM_USER}}));
  SetWindowLongPtr(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
  SendMessage(a, WM_USER, 0, 0);
  // Still the two entries from before: with the old procedure back, the last WM_USER went past the
  // subclass.
  EXPECT_EQ(seen.size(), 2u);
  // the 32-bit form cannot carry a procedure
  EXPECT_EQ(SetWindowLong(a, GWLP_WNDPROC, 1), 0);
  EXPECT_EQ(GetWindowLongPtr(a, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(saved));
}

TEST_F(WmWindows, WindowTextsGoThroughMessagesAndFitTheBuffer) {
  // Created directly because Make passes an empty caption.
  HWND a = CreateWindowEx(0, u"Rec", u"Caption", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, 0, nullptr);
  char16_t buf[256];
  EXPECT_EQ(GetWindowText(a, buf, 256), 7);
  EXPECT_EQ(String(buf), u"Caption");
  // Room for 4 means 3 characters and the closing zero.
  EXPECT_EQ(GetWindowText(a, buf, 4), 3);
  EXPECT_EQ(String(buf), u"Cap");
  EXPECT_EQ(GetWindowText(a, buf, 0), 0);
  EXPECT_TRUE(SetWindowText(a, u"Другой"));
  // Lengths count UTF-16 units and not bytes, so the six Cyrillic letters give 6.
  EXPECT_EQ(GetWindowTextLength(a), 6);
  EXPECT_EQ(GetWindowText(a, buf, 256), 6);
  EXPECT_EQ(String(buf), u"Другой");
}

TEST_F(WmWindows, RectanglesAndCoordinateMapping) {
  // bordered popup: 1-pixel border; the child has a 2-pixel client edge
  HWND p = Make("P", WS_POPUP | WS_BORDER, 100, 50, 200, 150);
  HWND c = Make("C", WS_CHILD, 10, 20, 60, 40, p, WS_EX_CLIENTEDGE);
  RECT r;
  GetWindowRect(p, &r);
  EXPECT_EQ(r, Rect(100, 50, 300, 200));
  GetClientRect(p, &r);
  // The border takes one pixel on each side: 200 - 2 = 198 and 150 - 2 = 148.
  EXPECT_EQ(r, Rect(0, 0, 198, 148));
  GetWindowRect(c, &r);
  // A child is placed in its parent's client area, which starts at (101,51) on the screen. Adding
  // (10,20) gives (111,71), and the 60x40 size gives the far corner (171,111).
  EXPECT_EQ(r, Rect(111, 71, 171, 111));
  GetClientRect(c, &r);
  // The client edge takes two pixels on each side: 60 - 4 = 56 and 40 - 4 = 36.
  EXPECT_EQ(r, Rect(0, 0, 56, 36));
  POINT pt{0, 0};
  ClientToScreen(c, &pt);
  // The client area starts two pixels inside the window corner (111,71).
  EXPECT_EQ(pt, Point(113, 73));
  ScreenToClient(p, &pt);
  // The point still holds screen coordinates; taking off P's client origin (101,51) leaves
  // (12,22).
  EXPECT_EQ(pt, Point(12, 22));
  POINT pts[2] = {{0, 0}, {5, 5}};
  // Both points shift by the same (12,22), so (5,5) becomes (17,27).
  MapWindowPoints(c, p, pts, 2);
  EXPECT_EQ(pts[0], Point(12, 22));
  EXPECT_EQ(pts[1], Point(17, 27));
  // A null window stands for the screen. The count is 1, so just the first point is mapped.
  MapWindowPoints(p, nullptr, pts, 1);
  EXPECT_EQ(pts[0], Point(113, 73));
  RECT adj = Rect(0, 0, 100, 100);
  AdjustWindowRectEx(&adj, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  // Works outwards from the client area: 4 pixels of frame on the left, right and bottom, and 26
  // at the top, which leaves 22 for the caption.
  EXPECT_EQ(adj, Rect(-4, -26, 104, 104));
}

TEST_F(WmWindows, WindowFromPointFindsTheDeepestVisibleWindowAndSeesThroughTransparentOnes) {
  HWND p = Make("P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND a = Make("A", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, p);
  HWND b = Make("B", WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, a);
  HWND hidden = Make("H", WS_CHILD, 0, 0, 200, 200, p);
  // The hidden child covers all of P and now lies in front, so the lookups below would hit it
  // first if visibility were not checked.
  SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // B starts at (20,20) inside A, which is (30,30) on the screen, and ends at (60,60).
  EXPECT_EQ(WindowFromPoint({35, 35}), b);
  EXPECT_EQ(WindowFromPoint({15, 15}), a);
  EXPECT_EQ(WindowFromPoint({150, 150}), p);
  EXPECT_EQ(WindowFromPoint({500, 500}), nullptr);
  // HTTRANSPARENT passes the point on to the window underneath, here A.
  R.On(b, WM_NCHITTEST, [](HWND, UINT, WPARAM, LPARAM) { return HTTRANSPARENT; });
  EXPECT_EQ(WindowFromPoint({35, 35}), a);
  // This call looks at direct children alone, so A is found and B inside it is not considered.
  EXPECT_EQ(ChildWindowFromPointEx(p, {35, 35}, CWP_SKIPINVISIBLE), a);
  EXPECT_EQ(ChildWindowFromPointEx(p, {35, 35}, CWP_ALL), hidden);
  // No visible child lies there, so the parent itself is the answer; a point outside the parent,
  // as in the next line, gives nullptr.
  EXPECT_EQ(ChildWindowFromPointEx(p, {150, 150}, CWP_SKIPINVISIBLE), p);
  EXPECT_EQ(ChildWindowFromPointEx(p, {250, 150}, CWP_SKIPINVISIBLE), nullptr);
  EnableWindow(a, FALSE);  // a disabled child lets its parent take the point
  EXPECT_EQ(WindowFromPoint({15, 15}), p);
}

TEST_F(WmWindows, DeferredPositionsAreAnnouncedMovedAndReportedAsOneBatch) {
  HWND p = Make("P", WS_POPUP, 0, 0, 200, 200);
  HWND a = Make("A", WS_CHILD, 0, 0, 10, 10, p);
  HWND b = Make("B", WS_CHILD, 0, 0, 10, 10, p);
  RECT bSeenByA{};
  // Notes where B is at the moment A is told of its own change. The message must still go to
  // DefWindowProc, or A's WM_MOVE and WM_SIZE would be missing below.
  R.On(a, WM_WINDOWPOSCHANGED, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    GetWindowRect(b, &bSeenByA);
    return DefWindowProc(w, m, wp, lp);
  });
  R.Log.clear();
  HDWP d = BeginDeferWindowPos(2);
  // The returned handle replaces the old one, since the call may move its storage. With
  // SWP_NOZORDER the nullptr for the order is ignored.
  d = DeferWindowPos(d, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 30, 30, 10, 10, SWP_NOZORDER);
  RECT r;
  // Up to EndDeferWindowPos the changes are just collected: nothing has moved and nothing was
  // sent.
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(0, 0, 10, 10));
  EXPECT_TRUE(R.Expect({}));
  EXPECT_TRUE(EndDeferWindowPos(d));
  // All announcements come first and all reports last. B changes its place but keeps its 10x10
  // size, so it gets neither WM_NCCALCSIZE nor WM_SIZE.
  EXPECT_TRUE(R.Expect({{"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_NCCALCSIZE},
                        {"B", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_MOVE},
                        {"A", WM_SIZE},
                        {"B", WM_WINDOWPOSCHANGED},
                        {"B", WM_MOVE}}));
  // B was already at its new place when A got its report, so the whole batch moves before anyone
  // is told.
  EXPECT_EQ(bSeenByA, Rect(30, 30, 40, 40));
  EXPECT_FALSE(EndDeferWindowPos(d));  // spent
  EXPECT_EQ(DeferWindowPos(d, a, nullptr, 0, 0, 1, 1, 0), nullptr);
}

TEST_F(WmWindows, ShowMaximizedFillsTheWorkAreaAndRestoreBringsTheBoundsBack) {
  HWND a = Make("A", WS_POPUP | WS_THICKFRAME, 10, 10, 300, 200);
  R.Ignored.insert(WM_GETMINMAXINFO);
  R.Log.clear();
  ShowWindow(a, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(a));
  RECT r;
  GetClientRect(a, &r);
  // The height is the 728 of the work area and not the 768 of the monitor.
  EXPECT_EQ(r, Rect(0, 0, 1024, 728));
  // The log is searched instead of compared, so this test does not depend on the messages around
  // the one it needs.
  bool sawMaxSize = false;
  for (auto& e : R.Log)
    if (e.Msg == WM_SIZE && e.W == SIZE_MAXIMIZED) sawMaxSize = true;
  EXPECT_TRUE(sawMaxSize) << R.Dump();
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(a));
  GetWindowRect(a, &r);
  // The bounds from before maximizing: 10 + 300 = 310 and 10 + 200 = 210.
  EXPECT_EQ(r, Rect(10, 10, 310, 210));
}

TEST_F(WmWindows, EnumerationVisitsWindowsInZOrder) {
  HWND p = Make("P", WS_POPUP, 0, 0, 100, 100);
  Make("A", WS_CHILD, 0, 0, 10, 10, p);
  HWND b = Make("B", WS_CHILD, 0, 0, 10, 10, p);
  Make("C", WS_CHILD, 0, 0, 10, 10, b);
  // Static, because a lambda that serves as a plain callback cannot capture. The same reason makes
  // it fetch names through TRecorder::Current.
  static std::string seen;
  seen.clear();
  EnumChildWindows(
      p,
      [](HWND h, LPARAM) -> BOOL {
        seen += TRecorder::Current()->NameOf(h);
        return TRUE;
      },
      0);
  // The walk also goes into grandchildren: C is a child of B and follows it.
  EXPECT_EQ(seen, "ABC");
  seen.clear();
  EnumThreadWindows(
      0,
      [](HWND h, LPARAM) -> BOOL {
        seen += TRecorder::Current()->NameOf(h);
        // FALSE ends the enumeration, so one name is collected.
        return FALSE;
      },
      0);
  EXPECT_EQ(seen, "P");
}

TEST_F(WmWindows, AWindowKeepsTheIconsItIsGivenAndTheSmallOneStandsInForBoth) {
  HWND a = Make("A", WS_POPUP, 0, 0, 100, 50);
  HICON big = LoadIcon(0, MAKEINTRESOURCEW(IDI_APPLICATION));
  // Two different icons, so that a mix-up of the big and the small one shows.
  HICON small = LoadIcon(0, MAKEINTRESOURCEW(IDI_INFORMATION));
  EXPECT_EQ(0, SendMessage(a, WM_GETICON, ICON_SMALL2, 0));
  EXPECT_EQ(0, SendMessage(a, WM_SETICON, ICON_BIG, LPARAM(big)));
  // Without a small icon, ICON_SMALL answers null while ICON_SMALL2 falls back to the big one.
  // Once a small icon is set both answer it, and ICON_BIG stays as it was.
  struct TCase {
    WPARAM Kind;
    HICON Before, After;  // without and with a small icon
  } cases[] = {{ICON_BIG, big, big}, {ICON_SMALL, nullptr, small}, {ICON_SMALL2, big, small}};
  for (const TCase& c : cases) EXPECT_EQ(LRESULT(c.Before), SendMessage(a, WM_GETICON, c.Kind, 0));
  EXPECT_EQ(0, SendMessage(a, WM_SETICON, ICON_SMALL, LPARAM(small)));
  for (const TCase& c : cases) EXPECT_EQ(LRESULT(c.After), SendMessage(a, WM_GETICON, c.Kind, 0));
  // Setting answers the icon it replaces.
  EXPECT_EQ(LRESULT(small), SendMessage(a, WM_SETICON, ICON_SMALL, 0));
}

}  // namespace
}  // namespace wmtest
