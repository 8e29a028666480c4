// Buttons, statics and combo boxes driven by messages and input, checked by
// the notifications their parent receives.

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Fixture with one visible parent window that records what its children report. WM_COMMAND and
// WM_DRAWITEM messages are appended to Commands and Draws in order of arrival, and the tests
// compare these lists with the exact sequence they expect. A test clears them before a step whose
// messages it wants to see alone.
class CtlButtonTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    R.On(nullptr, WM_COMMAND, [this](HWND, UINT, WPARAM w, LPARAM l) {
      // WM_COMMAND packs the control id in the low word and the notification code in the high word
      // of wParam, with the control's handle in lParam.
      Commands.push_back({LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
      return LRESULT(0);
    });
    R.On(nullptr, WM_DRAWITEM, [this](HWND, UINT, WPARAM, LPARAM l) {
      // The structure is copied because the pointer is good only while the message is being
      // handled.
      Draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return LRESULT(TRUE);
    });
  }

  HWND Child(const char16_t* cls, DWORD style, int id, int x = 10, int y = 10, int w = 100, int h = 30,
             const char16_t* text = u"OK") {
    // For a child window the menu argument carries the control id, which later comes back in
    // TCommand::Id.
    HWND c = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, Parent,
                            reinterpret_cast<HMENU>(intptr_t(id)), 0, nullptr);
    Pump();
    // Messages caused by creation and first painting are dropped here, so a test starts with empty
    // lists.
    Commands.clear();
    Draws.clear();
    return c;
  }

  // Clicks through the input driver at a point in c's client area, so hit testing and focus take
  // part, unlike in a mouse message sent straight to the window.
  void ClickScreen(HWND c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c, &p);
    Drv->Click(p.X, p.Y);
    Pump();
  }

  struct TCommand {
    WORD Id, Code;
    HWND From;
    // Lets whole vectors of commands be compared, which checks order and count as well as content.
    bool operator==(const TCommand& o) const { return Id == o.Id && Code == o.Code && From == o.From; }
  };

  HWND Parent = nullptr;
  std::vector<TCommand> Commands;
  std::vector<DRAWITEMSTRUCT> Draws;
};

TEST_F(CtlButtonTest, ClickIsReportedOnlyWhenReleasedOverTheButton) {
  HWND b = Child(u"Button", BS_PUSHBUTTON, 5);
  ClickScreen(b, 10, 10);
  EXPECT_EQ(Commands, (std::vector<TCommand>{{5, BN_CLICKED, b}}));
  EXPECT_EQ(GetFocus(), b);
  Commands.clear();
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // x = 300 lies outside the 100 wide button. The press is still held, but the pushed look goes
  // away, and a release there reports nothing.
  SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  EXPECT_TRUE(Commands.empty());
  // the space bar and BM_CLICK click as well
  Drv->PressKey(VK_SPACE);
  Pump();
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(Commands, (std::vector<TCommand>{{5, BN_CLICKED, b}, {5, BN_CLICKED, b}}));
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(CtlButtonTest, CheckStatesFollowTheButtonKind) {
  struct TCase {
    DWORD Style;
    int Clicks;
    WPARAM Want;
  };
  // Each row gives a style, a number of clicks and the state wanted after them. BS_AUTO3STATE goes
  // unchecked, checked, indeterminate, unchecked, so two clicks give indeterminate and three are
  // back at the start. BS_CHECKBOX leaves the state to its parent and stays unchecked.
  const TCase cases[] = {
      {BS_AUTOCHECKBOX, 1, BST_CHECKED}, {BS_AUTOCHECKBOX, 2, BST_UNCHECKED}, {BS_AUTO3STATE, 2, BST_INDETERMINATE},
      {BS_AUTO3STATE, 3, BST_UNCHECKED}, {BS_CHECKBOX, 1, BST_UNCHECKED},     {BS_AUTORADIOBUTTON, 2, BST_CHECKED},
      {BS_PUSHBUTTON, 1, BST_UNCHECKED},
  };
  for (const auto& c : cases) {
    HWND b = Child(u"BUTTON", c.Style, 1);
    for (int i = 0; i < c.Clicks; ++i) SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(c.Want)) << "style " << c.Style << " clicks " << c.Clicks;
    // Every click is reported, whether or not it changed the check state. Child emptied the list,
    // so only this button's clicks count.
    EXPECT_EQ(Commands.size(), size_t(c.Clicks));
    DestroyWindow(b);
  }
  HWND two = Child(u"BUTTON", BS_CHECKBOX, 1);
  SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);  // a two-state box has no third state
  EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  HWND push = Child(u"BUTTON", BS_PUSHBUTTON, 2);
  SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
}

TEST_F(CtlButtonTest, AutoRadioButtonsUncheckTheirGroup) {
  // WS_GROUP starts a group that runs in creation order up to the next control with that style: a,
  // b and c form one, and "other" begins the next.
  HWND a = Child(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
  HWND b = Child(u"BUTTON", BS_AUTORADIOBUTTON, 2, 10, 50);
  HWND c = Child(u"BUTTON", BS_AUTORADIOBUTTON, 3, 10, 90);
  HWND other = Child(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 130);
  // Checked first, so that clicks in the first group would show up here if they reached too far.
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(a, BM_CLICK, 0, 0);
  SendMessage(c, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  // The tab stop moves with the check mark, so Tab enters the group at the chosen button.
  EXPECT_NE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(CtlButtonTest, OwnerDrawnButtonIsToldOfEveryStateChange) {
  HWND b = Child(u"BUTTON", BS_OWNERDRAW, 8);
  InvalidateRect(b, nullptr, TRUE);
  // UpdateWindow paints at once, without waiting for the message loop, so the single draw request
  // is already recorded on the next line.
  UpdateWindow(b);
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].CtlType, ODT_BUTTON);
  EXPECT_EQ(Draws[0].CtlID, 8u);
  EXPECT_EQ(Draws[0].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(Draws[0].hwndItem, b);
  EXPECT_EQ(Draws[0].rcItem.Right, 100);
  Draws.clear();
  SetFocus(b);
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].itemAction, ODA_FOCUS);
  EXPECT_EQ(Draws[0].itemState, ODS_FOCUS);
  Draws.clear();
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].itemAction, ODA_SELECT);
  EXPECT_EQ(Draws[0].itemState, ODS_SELECTED | ODS_FOCUS);
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  // Only the last request is looked at, since the release may cause more than one; what counts is
  // that the selected state is gone and focus remains.
  EXPECT_EQ(Draws.back().itemState, ODS_FOCUS);
  EXPECT_EQ(Commands, (std::vector<TCommand>{{8, BN_CLICKED, b}}));
  Commands.clear();
  // a double click is reported as one, without a second press
  Draws.clear();
  SendMessage(b, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(Commands, (std::vector<TCommand>{{8, BN_DOUBLECLICKED, b}}));
  EXPECT_TRUE(Draws.empty());
}

TEST_F(CtlButtonTest, GroupBoxAndPlainStaticLetTheMouseThrough) {
  HWND g = Child(u"BUTTON", BS_GROUPBOX, 1, 10, 10, 200, 100, u"Group");
  POINT p{50, 50};
  ClientToScreen(Parent, &p);
  // The point is inside the group box, yet the parent is found, because the box reports itself as
  // transparent to the mouse.
  EXPECT_EQ(WindowFromPoint(p), Parent);
  DestroyWindow(g);
  HWND s = Child(u"Static", SS_LEFT, 2, 10, 10, 200, 100, u"Label");
  EXPECT_EQ(WindowFromPoint(p), Parent);
  char16_t name[16] = {};
  GetClassName(s, name, 16);
  // The window was created as "Static"; class names match without regard to case, and the
  // registered spelling is returned.
  EXPECT_EQ(String(name), u"STATIC");
  DestroyWindow(s);
  HWND n = Child(u"STATIC", SS_NOTIFY, 3, 10, 10, 200, 100, u"Link");
  EXPECT_EQ(WindowFromPoint(p), n);
  ClickScreen(n, 5, 5);
  EXPECT_EQ(Commands, (std::vector<TCommand>{{3, STN_CLICKED, n}}));
  // STM_SETICON returns the icon that was set before, here none, and STM_GETICON then gives back
  // the new value.
  EXPECT_EQ(SendMessage(n, STM_SETICON, 77, 0), 0);
  EXPECT_EQ(SendMessage(n, STM_GETICON, 0, 0), 77);
  // statics serve as plain popups too
  HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, 0, nullptr);
  EXPECT_NE(popup, nullptr);
}

// Adds nothing to the fixture; it only gives the combo box tests a suite name of their own.
class CtlComboTest : public CtlButtonTest {};

TEST_F(CtlComboTest, DropDownListSelectsByKeysAndReportsChanges) {
  HWND c = Child(u"ComboBox", CBS_DROPDOWNLIST, 4, 10, 10, 120, 200);
  for (auto* s : {u"red", u"green", u"blue"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT wr{};
  GetWindowRect(c, &wr);
  EXPECT_LT(wr.Bottom - wr.Top, 200);  // the field's height; 200 is the drop-down's
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
  // A selection set by message is not reported; only one made by the user is, as the key press
  // below shows.
  EXPECT_TRUE(Commands.empty());
  char16_t buf[16] = {};
  GetWindowText(c, buf, 16);
  EXPECT_EQ(String(buf), u"green");
  SetFocus(c);
  Commands.clear();
  Drv->PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Commands, (std::vector<TCommand>{{4, CBN_SELCHANGE, c}}));
  // Starting at -1 searches from the first item. The exact match covers the whole string but
  // ignores case, so "RED" finds item 0.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"RED")), 0);
  // Index 9 is out of range for three items. The call fails and also clears the selection, so the
  // next query returns CB_ERR too.
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(CtlComboTest, DropDownOpensAPopupAndAClickPicksAnItem) {
  HWND c = Child(u"ComboBox", CBS_DROPDOWNLIST, 4, 10, 10, 120, 200);
  for (auto* s : {u"a", u"b", u"c"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(c);
  Commands.clear();
  Drv->PressKey(VK_F4);
  Pump();
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  COMBOBOXINFO info{};
  // The size has to be filled in before the structure is passed, as the receiver uses it to check
  // the layout.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(SendMessage(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
  HWND list = info.hwndList;
  ASSERT_NE(list, nullptr);
  EXPECT_NE(GetWindowLong(list, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_NE(GetWindowLong(list, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetActiveWindow(), Parent);  // the popup does not take activation
  const int h = int(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
  // Rows are h high from the top of the list, so h + h / 2 is the middle of the second row, item
  // 1.
  POINT p{5, h + h / 2};
  ClientToScreen(list, &p);
  Drv->Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  // The list window lives only while dropped down, so its handle must not be kept after closing.
  EXPECT_FALSE(IsWindow(list));
  // The order is part of the contract: the selection change comes before the confirmation, and the
  // close-up is last.
  EXPECT_EQ(Commands, (std::vector<TCommand>{
                          {4, CBN_DROPDOWN, c}, {4, CBN_SELCHANGE, c}, {4, CBN_SELENDOK, c}, {4, CBN_CLOSEUP, c}}));
  // Escape closes without a choice
  Commands.clear();
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Commands, (std::vector<TCommand>{{4, CBN_DROPDOWN, c}, {4, CBN_SELENDCANCEL, c}, {4, CBN_CLOSEUP, c}}));
}

TEST_F(CtlComboTest, DropDownWithEditReportsEditingAndFollowsSelection) {
  HWND c = Child(u"COMBOBOX", CBS_DROPDOWN, 6, 10, 10, 120, 200);
  for (auto* s : {u"one", u"two"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  SendMessage(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.hwndItem, nullptr);
  SetFocus(c);
  // With CBS_DROPDOWN the combo passes focus on to its inner edit, so typed text arrives there.
  EXPECT_EQ(GetFocus(), info.hwndItem);
  Commands.clear();
  Drv->TypeText(u"x");
  Pump();
  // The edit's own notifications reach the parent as the combo's, with id 6 and the combo's
  // handle: update before the new text is drawn, change after it.
  EXPECT_EQ(Commands, (std::vector<TCommand>{{6, CBN_EDITUPDATE, c}, {6, CBN_EDITCHANGE, c}}));
  // CB_SELECTSTRING matches by prefix, so "tw" selects "two" at index 1, and the edit text
  // follows.
  EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"tw")), 1);
  char16_t buf[16] = {};
  GetWindowText(c, buf, 16);
  EXPECT_EQ(String(buf), u"two");
  Commands.clear();
  Drv->PressKey(VK_UP);  // the edit hands list keys to the combo
  Pump();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  // Only the last notification is compared, so others may come before the selection change.
  EXPECT_EQ(Commands.back(), (TCommand{6, CBN_SELCHANGE, c}));
}

}  // namespace
