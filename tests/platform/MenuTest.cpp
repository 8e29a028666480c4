// Menus: building and asking about items, popup menus chosen with the
// keyboard and with the mouse, owner-drawn items and the window menu.

#include <deque>

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

class Menu : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Owner = Make("O", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300, 200);
    SetActiveWindow(Owner);
    Pump();
    R.Log.clear();
  }

  // The user's next steps, one each time the menu loop would wait.
  void Script(std::deque<std::function<void()>> steps) {
    Steps = std::move(steps);
    Drv->SetIdleHandler([this] {
      // a menu still open when the script has run out is ended, so that a fault fails instead of hanging
      if (Steps.empty()) return EndMenu() != FALSE;
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }

  // Open, &Save, (separator), &Print (grayed), E&xport >, with Export holding PNG and JPEG.
  HMENU Sample() {
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 201, u"&PNG");
    AppendMenu(sub, MF_STRING, 202, u"&JPEG");
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 101, u"&Open");
    AppendMenu(m, MF_STRING | MF_CHECKED, 102, u"&Save");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_GRAYED, 103, u"&Print");
    AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"E&xport");
    return m;
  }

  HWND Owner = nullptr;
  std::deque<std::function<void()>> Steps;
};

TEST_F(Menu, ItemsAreBuiltFoundAndChangedByCommandOrPosition) {
  HMENU m = Sample();
  HMENU sub = GetSubMenu(m, 4);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 5);
  EXPECT_EQ(GetMenuItemID(m, 0), 101u);
  EXPECT_EQ(GetMenuItemID(m, 4), UINT(-1));  // a submenu has no command
  char16_t buf[32];
  EXPECT_EQ(GetMenuString(m, 202, buf, 32, MF_BYCOMMAND), 5);  // found inside the submenu
  EXPECT_EQ(String(buf), u"&JPEG");
  EXPECT_EQ(GetMenuString(m, 1, buf, 4, MF_BYPOSITION), 3);  // cut to the buffer
  EXPECT_EQ(String(buf), u"&Sa");
  EXPECT_EQ(GetMenuState(m, 102, MF_BYCOMMAND), UINT(MF_CHECKED));
  EXPECT_EQ(GetMenuState(m, 4, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(m, 999, MF_BYCOMMAND), UINT(-1));
  // the previous state comes back
  EXPECT_EQ(EnableMenuItem(m, 103, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m, 103, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(m, 999, MF_BYCOMMAND), -1);
  EXPECT_EQ(CheckMenuItem(m, 102, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  // item records: the text is copied as far as it fits and its length reported
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
  mii.dwTypeData = buf;
  mii.cch = 32;
  ASSERT_TRUE(GetMenuItemInfo(m, 4, TRUE, &mii));
  EXPECT_EQ(String(buf), u"E&xport");
  EXPECT_EQ(mii.cch, 7u);
  EXPECT_EQ(mii.hSubMenu, sub);
  mii.fMask = MIIM_STATE | MIIM_STRING;
  mii.fState = MFS_DEFAULT;
  mii.dwTypeData = const_cast<char16_t*>(u"&Open...");
  ASSERT_TRUE(SetMenuItemInfo(m, 101, FALSE, &mii));
  EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 101u);
  EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 0u);
  GetMenuString(m, 0, buf, 32, MF_BYPOSITION);
  EXPECT_EQ(String(buf), u"&Open...");
  mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
  mii.wID = 150;
  mii.fType = MFT_STRING;
  mii.dwTypeData = const_cast<char16_t*>(u"&Close");
  ASSERT_TRUE(InsertMenuItem(m, 1, TRUE, &mii));
  EXPECT_EQ(GetMenuItemID(m, 1), 150u);
  EXPECT_EQ(GetMenuItemCount(m), 6);
  // a removed submenu lives on; a deleted one goes with its item
  ASSERT_TRUE(RemoveMenu(m, 5, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"E&xport");
  ASSERT_TRUE(DeleteMenu(m, 5, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DeleteMenu(m, 999, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(m, 101, 102, 102, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND) & MF_CHECKED, 0u);
  ASSERT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, u"x"));
}

TEST_F(Menu, APopupMenuChosenWithTheKeyboard) {
  HMENU m = Sample();
  // Down to Open, Down to Save (past nothing), Down skips the separator to the grayed
  // Print, Down to Export, Right opens it, Down to PNG, Down to JPEG, Return
  Script({[&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_DOWN); },
          [&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_RIGHT); }, [&] { Drv->PressKey(VK_DOWN); },
          [&] { Drv->PressKey(VK_DOWN); }, [&] { Drv->PressKey(VK_RETURN); }});
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 150, 150, 0, Owner, nullptr), 202);
  const int64_t popupSel = int64_t(MAKEWPARAM(4, MF_POPUP | MF_HILITE));
  EXPECT_TRUE(R.Expect({{"O", WM_ENTERMENULOOP, TRUE},
                        {"O", WM_INITMENU, int64_t(reinterpret_cast<WPARAM>(m))},
                        {"O", WM_INITMENUPOPUP, int64_t(reinterpret_cast<WPARAM>(m))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(101, MF_HILITE))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(102, MF_HILITE | MF_CHECKED))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(103, MF_HILITE | MF_GRAYED))},
                        {"O", WM_MENUSELECT, popupSel},
                        {"O", WM_INITMENUPOPUP, int64_t(reinterpret_cast<WPARAM>(GetSubMenu(m, 4)))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(201, MF_HILITE))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(202, MF_HILITE))},
                        {"O", WM_MENUSELECT, int64_t(MAKEWPARAM(0, 0xFFFF))},
                        {"O", WM_EXITMENULOOP, TRUE}}));
  EXPECT_EQ(GetCapture(), nullptr);
  // a mnemonic chooses at once; Escape ends with nothing; Return on a grayed item chooses nothing
  struct TCase {
    std::vector<uint8_t> Keys;
    BOOL Result;
  } cases[] = {{{'S'}, 102}, {{VK_ESCAPE}, 0}, {{'P'}, 0}, {{VK_UP, VK_UP, VK_RETURN}, 0}, {{'X', 'J'}, 202}};
  for (const TCase& c : cases) {
    std::deque<std::function<void()>> steps;
    for (uint8_t k : c.Keys) steps.push_back([this, k] { Drv->PressKey(k); });
    if (c.Keys == std::vector<uint8_t>{'P'}) steps.push_back([this] { Drv->PressKey(VK_ESCAPE); });
    Script(steps);
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, 150, 150, 0, Owner, nullptr), c.Result) << int(c.Keys[0]);
  }
  EXPECT_TRUE(R.Expect({}));  // TPM_NONOTIFY told the owner nothing
  DestroyMenu(m);
}

TEST_F(Menu, APopupMenuChosenWithTheMouseSendsItsCommand) {
  HMENU m = Sample();
  // items are 20 pixels high below a 3-pixel border, the separator 9: at (150, 150) Open spans
  // y 153..172, Save 173..192, the separator 193..201, Print 202..221 and Export 222..241
  Script({[&] { Drv->MoveMouse(170, 163); }, [&] { Drv->MoveMouse(170, 183); }, [&] { Drv->PressButton(); },
          [&] { Drv->ReleaseButton(); }});
  EXPECT_TRUE(TrackPopupMenu(m, 0, 150, 150, 0, Owner, nullptr));
  R.Log.clear();
  Pump();
  EXPECT_TRUE(R.Expect({{"O", WM_COMMAND, 102}}));
  // a release over a grayed item or the separator chooses nothing; a press outside ends the menu
  Script({[&] { Drv->MoveMouse(170, 212); }, [&] { Drv->ReleaseButton(); }, [&] { Drv->MoveMouse(170, 197); },
          [&] { Drv->ReleaseButton(); }, [&] { Drv->MoveMouse(20, 20); }, [&] { Drv->PressButton(); }});
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, 150, 150, 0, Owner, nullptr), 0);
  Drv->ReleaseButton();
  Pump();
  // hovering over a submenu opens it, and its items can be chosen
  R.Log.clear();
  Script({[&] { Drv->MoveMouse(170, 232); },
          [&] {
            RECT sub;
            ASSERT_TRUE(GetMenuItemRect(Owner, GetSubMenu(m, 4), 1, &sub));
            Drv->MoveMouse(sub.Left + 5, sub.Top + 5);
          },
          [&] { Drv->PressButton(); }, [&] { Drv->ReleaseButton(); }});
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, 150, 150, 0, Owner, nullptr), 202);
  // a menu near the screen's edge stays on it
  Script({[&] {
    HWND menuWnd = FindWindow(u"#32768", nullptr);
    RECT r;
    GetWindowRect(menuWnd, &r);
    EXPECT_LE(r.Right, 1024);
    EXPECT_LE(r.Bottom, 728);
    Drv->PressKey(VK_ESCAPE);
  }});
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 1020, 720, 0, Owner, nullptr), 0);
  DestroyMenu(m);
}

TEST_F(Menu, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_OWNERDRAW, 301, reinterpret_cast<LPCWSTR>(uintptr_t(0xABC)));
  AppendMenu(m, MF_OWNERDRAW | MF_GRAYED, 302, reinterpret_cast<LPCWSTR>(uintptr_t(0xDEF)));
  std::vector<std::pair<UINT, ULONG_PTR>> measured;
  std::vector<std::pair<UINT, UINT>> drawn;  // id, state
  R.On(Owner, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM l) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    measured.push_back({mis->itemID, mis->itemData});
    mis->itemWidth = 100;
    mis->itemHeight = 30;
    return LRESULT(TRUE);
  });
  R.On(Owner, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM l) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    EXPECT_EQ(dis->CtlType, ODT_MENU);
    EXPECT_NE(dis->hDC, nullptr);
    EXPECT_EQ(dis->rcItem.Bottom - dis->rcItem.Top, 30);
    drawn.push_back({dis->itemID, dis->itemState});
    return LRESULT(TRUE);
  });
  Script({[&] {
            HWND menuWnd = FindWindow(u"#32768", nullptr);
            RECT r;
            GetWindowRect(menuWnd, &r);
            EXPECT_EQ(r.Right - r.Left, 106);
            EXPECT_EQ(r.Bottom - r.Top, 66);
            Drv->PressKey(VK_DOWN);
          },
          [&] { Drv->PressKey(VK_ESCAPE); }});
  TrackPopupMenu(m, TPM_RETURNCMD, 150, 150, 0, Owner, nullptr);
  EXPECT_EQ(measured, (std::vector<std::pair<UINT, ULONG_PTR>>{{301, 0xABC}, {302, 0xDEF}}));
  ASSERT_GE(drawn.size(), 4u);
  EXPECT_EQ(drawn[0], (std::pair<UINT, UINT>{301, 0}));
  EXPECT_EQ(drawn[1], (std::pair<UINT, UINT>{302, ODS_GRAYED | ODS_DISABLED}));
  EXPECT_EQ(drawn[2], (std::pair<UINT, UINT>{301, ODS_SELECTED}));  // drawn again once selected
  DestroyMenu(m);
}

TEST_F(Menu, TheWindowMenuFollowsTheWindowAndAltSpaceOpensIt) {
  HMENU sys = GetSystemMenu(Owner, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(Owner, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuDefaultItem(sys, FALSE, 0), UINT(SC_CLOSE));
  char16_t buf[32];
  GetMenuString(sys, SC_CLOSE, buf, 32, MF_BYCOMMAND);
  EXPECT_EQ(String(buf), u"&Close\tAlt+F4");
  // an application's own item stays until the menu is reverted
  AppendMenu(sys, MF_STRING, 0x100, u"&About");
  EXPECT_EQ(GetSystemMenu(Owner, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  sys = GetSystemMenu(Owner, FALSE);
  EXPECT_EQ(GetMenuItemCount(sys), 7);

  // Alt+Space, then M: the move command goes out as WM_SYSCOMMAND; the
  // items follow the window (no sizing frame: Size is grayed)
  std::vector<WPARAM> commands;
  R.On(Owner, WM_SYSCOMMAND, [&](HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    commands.push_back(wp);
    if (wp == SC_MOVE) return LRESULT(0);  // not carried out here
    return DefWindowProc(w, msg, wp, lp);
  });
  Script({[&] {
    EXPECT_EQ(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(sys, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    Drv->PressKey('M');
  }});
  Drv->KeyDown(VK_MENU);
  Drv->PressKey(VK_SPACE);
  Drv->KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, SC_MOVE}));
  // C closes the window
  Script({[&] { Drv->PressKey('C'); }});
  SendMessage(Owner, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  Pump();
  EXPECT_FALSE(IsWindow(Owner));
  EXPECT_FALSE(IsMenu(sys));  // the window menu goes with its window
}

}  // namespace
}  // namespace wmtest
