// The list box: items, single and multiple selection by messages, keys and
// the mouse, owner draw, scrolling and hit testing.

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Every test follows one path: MakeList builds a focused list inside Parent, the test drives it
// with messages or with real input through Drv, Pump delivers what is queued, and the list's
// answers and the codes gathered in Codes are compared. Codes only grows between clears, so a test
// that checks it has to count from the last clear.
class CtlListBoxTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    // The high word of wParam in WM_COMMAND is the notification code. The low word, the control
    // id, is dropped, so Codes does not tell which list sent a code.
    R.On(nullptr, WM_COMMAND, [this](HWND, UINT, WPARAM w, LPARAM) {
      Codes.push_back(HIWORD(w));
      return LRESULT(0);
    });
  }

  // LBS_NOTIFY is added to whatever style is asked for, since without it a list box sends its
  // parent no selection changes or double clicks. Items go in by LB_ADDSTRING, so a sorting list
  // places them itself.
  HWND MakeList(DWORD style, std::initializer_list<const char16_t*> items, int height = 100) {
    HWND l = CreateWindowEx(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | style, 5, 5, 150, height, Parent,
                            reinterpret_cast<HMENU>(9), 0, nullptr);
    R.Names[l] = "list";
    for (auto* s : items) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SetFocus(l);
    Pump();
    // Taking the focus notifies the parent as well. Clearing after the pump lets a test start from
    // an empty record.
    Codes.clear();
    return l;
  }

  // LB_GETTEXT is given no buffer size, so item texts used here must stay below 64 characters.
  static String ItemText(HWND l, int i) {
    char16_t buf[64] = {};
    SendMessage(l, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }

  // Asks for item 0 only. With equal rows and the list at its top, row n starts at y = H * n,
  // which is how the click positions are worked out.
  static int H(HWND l) { return int(SendMessage(l, LB_GETITEMHEIGHT, 0, 0)); }

  // A click in the list's client area, in screen coordinates.
  void ClickAt(HWND l, int x, int y, BYTE modifier = 0) {
    POINT p{x, y};
    ClientToScreen(l, &p);
    // The modifier has to be down before the click and up after it, so that the list sees it held.
    // Zero means a plain click.
    if (modifier) Drv->KeyDown(modifier);
    Drv->Click(p.X, p.Y);
    if (modifier) Drv->KeyUp(modifier);
    Pump();
  }

  HWND Parent = nullptr;
  std::vector<WORD> Codes;
};

TEST_F(CtlListBoxTest, ItemsAddInsertDeleteAndSort) {
  HWND l = MakeList(0, {u"b", u"a"});
  // Inserting at 0 goes before the two added items and gives c, b, a, so index 2 below is "a" with
  // length 1.
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"c")), 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(l, 0), u"c");
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 2, 0), 1);
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 3, 0), LB_ERR);
  // An index past the end is refused rather than treated as an append.
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  // The result is the number of items left, not the index: removing "b" from c, b, a leaves 2.
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 5, 0), LB_ERR);
  SendMessage(l, LB_SETITEMDATA, 1, 42);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 42);
  // A start of -1 searches from the first item. "A" finds "a" at index 1, so the exact search
  // ignores case.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"A")), 1);
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);

  HWND sorted = MakeList(LBS_SORT, {u"pear", u"Apple", u"fig"});
  EXPECT_EQ(ItemText(sorted, 0), u"Apple");
  EXPECT_EQ(ItemText(sorted, 1), u"fig");
  EXPECT_EQ(ItemText(sorted, 2), u"pear");
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"pe")), 2);
}

TEST_F(CtlListBoxTest, SingleSelectionByMessageKeysAndMouse) {
  HWND l = MakeList(0, {u"zero", u"one", u"two", u"three"});
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(Codes.empty());  // set by message: no notification
  // Clearing the selection with -1 answers LB_ERR even though it works, so the next line checks
  // the effect itself.
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_SETSEL, TRUE, 1), LB_ERR);  // multiple selection only

  SendMessage(l, LB_SETCURSEL, 1, 0);
  Drv->PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  // Unlike LB_SETCURSEL, a key does notify the parent, once for the move from 1 to 2.
  EXPECT_EQ(Codes, (std::vector<WORD>{LBN_SELCHANGE}));
  Drv->PressKey(VK_END);
  Drv->PressKey(VK_DOWN);  // already at the end: nothing
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
  // Codes still holds the code from the first Down. End adds the second by moving from 2 to 3, and
  // Down on the last item adds none.
  EXPECT_EQ(Codes.size(), 2u);
  // Only "one" starts with this letter, so the selection goes back from 3 to 1.
  Drv->TypeText(u"o");  // incremental search
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);

  Codes.clear();
  ClickAt(l, 10, H(l) * 0 + 1);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Codes, (std::vector<WORD>{LBN_SELCHANGE}));
}

TEST_F(CtlListBoxTest, MultipleAndExtendedSelection) {
  HWND m = MakeList(LBS_MULTIPLESEL, {u"a", u"b", u"c", u"d"});
  SendMessage(m, LB_SETSEL, TRUE, 1);
  SendMessage(m, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SendMessage(m, LB_GETSELCOUNT, 0, 0), 2);
  int items[4] = {};
  // The 4 is the room in the array. The answer is how many indexes were written, in ascending
  // order.
  EXPECT_EQ(SendMessage(m, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  ClickAt(m, 5, H(m) + 1);  // a click toggles
  EXPECT_EQ(SendMessage(m, LB_GETSEL, 1, 0), 0);
  // Index -1 stands for all items at once.
  SendMessage(m, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessage(m, LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(m, LB_SETCURSEL, 0, 0), LB_ERR);
  // Both lists take the same place in Parent, so the first has to go before the second is clicked.
  DestroyWindow(m);

  HWND x = MakeList(LBS_EXTENDEDSEL, {u"a", u"b", u"c", u"d", u"e"});
  ClickAt(x, 5, 1);
  // The plain click on row 0 set the anchor, so Shift selects rows 0 to 2. Control then adds row 4
  // without dropping them, which makes 4.
  ClickAt(x, 5, H(x) * 2 + 1, VK_SHIFT);
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 3);
  ClickAt(x, 5, H(x) * 4 + 1, VK_CONTROL);
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 4);
  ClickAt(x, 5, H(x) * 1 + 1);  // a plain click selects only that item
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(x, LB_GETCARETINDEX, 0, 0), 1);
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_DOWN);
  Drv->PressKey(VK_DOWN);
  Drv->KeyUp(VK_SHIFT);
  Pump();
  // The last plain click left caret and anchor on 1. Two Shift+Down steps take the caret to 3 and
  // select 1 to 3, while the anchor stays.
  EXPECT_EQ(SendMessage(x, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(x, LB_GETANCHORINDEX, 0, 0), 1);
}

TEST_F(CtlListBoxTest, OwnerDrawFixedMeasuresOnceAndDrawsItemStates) {
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  // Set up before the list is made, because a fixed owner-drawn list asks for its row height while
  // it is being created.
  R.On(nullptr, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    measured.push_back(*mi);
    mi->itemHeight = 20;
    return LRESULT(TRUE);
  });
  R.On(nullptr, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lp) {
    // The structure is copied, as the pointer is good only during the message.
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    return LRESULT(TRUE);
  });
  HWND l = MakeList(LBS_OWNERDRAWFIXED, {});
  // without LBS_HASSTRINGS the "string" is the item's data
  SendMessage(l, LB_ADDSTRING, 0, 1001);
  SendMessage(l, LB_ADDSTRING, 0, 1002);
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0].CtlType, ODT_LISTBOX);
  EXPECT_EQ(measured[0].CtlID, 9u);
  EXPECT_EQ(H(l), 20);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 1002);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  // Changing the selection may draw too, so only the full repaint below is counted: one draw for
  // each of the two items.
  drawn.clear();
  InvalidateRect(l, nullptr, TRUE);
  UpdateWindow(l);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].itemID, 0u);
  EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, 0u);
  EXPECT_EQ(drawn[1].itemID, 1u);
  // The focus state is expected because MakeList gave the list the focus and LB_SETCURSEL put the
  // caret on item 1.
  EXPECT_EQ(drawn[1].itemState & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(drawn[1].itemData, 1002u);
  EXPECT_EQ(drawn[1].rcItem.Top, 20);
  EXPECT_EQ(drawn[1].rcItem.Bottom, 40);
  EXPECT_EQ(drawn[1].hwndItem, l);
}

TEST_F(CtlListBoxTest, OwnerDrawVariableMeasuresEachItem) {
  int next = 10;
  R.On(nullptr, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = UINT(next);
    // Each question gets a height 10 larger, so items 0, 1 and 2 are 10, 20 and 30 high. Item 2
    // then spans 30 to 60, and a second question for an item would break these numbers.
    next += 10;
    return LRESULT(TRUE);
  });
  HWND l = MakeList(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, {u"a", u"b", u"c"});
  EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 0, 0), 10);
  EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 2, 0), 30);
  RECT r{};
  SendMessage(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Top, 30);
  EXPECT_EQ(r.Bottom, 60);
  EXPECT_EQ(LOWORD(SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, 35))), 2);
  EXPECT_EQ(ItemText(l, 1), u"b");
}

TEST_F(CtlListBoxTest, AListMadeTopLevelStillNotifiesTheParentItWasMadeIn) {
  std::vector<HWND> drawnFor;
  R.On(nullptr, WM_DRAWITEM, [&](HWND w, UINT, WPARAM, LPARAM) {
    drawnFor.push_back(w);
    return LRESULT(TRUE);
  });
  HWND l = MakeList(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {u"a", u"b"});
  SetParent(l, nullptr);
  ASSERT_EQ(nullptr, GetParent(l));
  SendMessage(l, LB_SETCURSEL, 0, 0);
  Pump();
  Codes.clear();
  // The key goes straight to the list's window procedure, so the test does not depend on where the
  // focus is after the change of parent.
  SendMessage(l, WM_KEYDOWN, VK_DOWN, 0);
  Pump();
  EXPECT_EQ((std::vector<WORD>{LBN_SELCHANGE}), Codes);
  drawnFor.clear();
  InvalidateRect(l, nullptr, TRUE);
  UpdateWindow(l);
  ASSERT_FALSE(drawnFor.empty());
  // The handler's window is the one the message was sent to, which must still be the old parent
  // although GetParent now gives null.
  EXPECT_EQ(Parent, drawnFor.front());
}

TEST_F(CtlListBoxTest, TopIndexScrollsAndItemFromPointFollows) {
  // The height starts at 0 because the row height can only be asked of an existing list. It is
  // then set to exactly four rows.
  HWND l = MakeList(WS_VSCROLL, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}, 0);
  const int h = H(l);
  SetWindowPos(l, nullptr, 0, 0, 150, h * 4, SWP_NOMOVE | SWP_NOZORDER);
  RECT c{};
  GetClientRect(l, &c);
  ASSERT_EQ(c.Bottom, h * 4);
  EXPECT_EQ(SendMessage(l, LB_SETTOPINDEX, 3, 0), 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 3);
  // With item 3 on top, a point one pixel into the second row is item 4.
  EXPECT_EQ(LOWORD(SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(2, WORD(h + 1)))), 4);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
  EXPECT_EQ(si.nPos, 3);
  EXPECT_EQ(si.nMax, 9);
  // The scroll bar counts in items: 9 is the last index and 4 the rows in view, so the top can go
  // no further than 10 - 4 = 6.
  EXPECT_EQ(si.nPage, 4u);
  // the top stops where the last page is full
  SendMessage(l, LB_SETTOPINDEX, 9, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 6);
  // selecting an item out of view brings it in
  SendMessage(l, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(l, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 4);
  DestroyWindow(l);
  // below the last item: the last item, flagged outside
  HWND shortList = MakeList(0, {u"a", u"b"});
  const LRESULT hit = SendMessage(shortList, LB_ITEMFROMPOINT, 0, MAKELPARAM(2, 90));
  EXPECT_EQ(LOWORD(hit), 1);
  EXPECT_EQ(HIWORD(hit), 1);
  SendMessage(shortList, LB_SETHORIZONTALEXTENT, 500, 0);
  EXPECT_EQ(SendMessage(shortList, LB_GETHORIZONTALEXTENT, 0, 0), 500);
}

TEST_F(CtlListBoxTest, DoubleClickAndFocusNotify) {
  HWND l = MakeList(0, {u"a", u"b"});
  POINT p{5, 1};
  ClientToScreen(l, &p);
  Drv->Click(p.X, p.Y);
  // Two clicks on one spot with no time put between them make a double click. The second reports
  // LBN_DBLCLK and no further selection change.
  Drv->Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(Codes, (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
  Codes.clear();
  SetFocus(Parent);
  // No pump is needed, since the focus change notifies by a sent message before SetFocus returns.
  EXPECT_EQ(Codes, (std::vector<WORD>{LBN_KILLFOCUS}));
}

}  // namespace
