// The list view and its header, driven by the messages the file lists send
// and by the mouse and keys, checked by the notifications the parent gets.

#include "core/NumConv.h"
#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// One notification as the parent saw it. Item and Sub hold whatever two numbers matter for that
// code, and the same type records custom draw stages, with the stage in Code.
struct TNote {
  UINT Code;
  int Item;
  int Sub = -1;
  bool operator==(const TNote& o) const {
    // A Sub of -1 on either side matches anything, so {HDN_TRACKW, 0} equals a note with any
    // width. Equality is therefore not transitive, and a test that cares about Sub has to name it.
    return Code == o.Code && Item == o.Item && (Sub == -1 || o.Sub == -1 || Sub == o.Sub);
  }
};

// Lets the test library print readable notes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TNote& n) {
  return os << "{" << int(n.Code) << "," << n.Item << "," << n.Sub << "}";
}

// The parent's WM_NOTIFY handler is the centre of this fixture. It supplies callback texts, sends
// draw stages to Draws and the other notifications, focus changes excepted, to Notes, and replies
// with what a test put in Answers. Tests build a view with MakeView, act on it, and compare the
// record with the view's own state.
class CtlListViewTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400);
    R.On(nullptr, WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
      auto* h = reinterpret_cast<NMHDR*>(l);
      // Drawing is kept out of Notes, so a repaint in the middle of a test cannot disturb an
      // expected sequence.
      if (h->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
        Draws.push_back({cd->nmcd.dwDrawStage, int(cd->nmcd.dwItemSpec), cd->iSubItem});
        // Each stage must ask for the next. With CustomDraw off the list gets the default answer
        // and sends no item stages.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CustomDraw ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
        return CDRF_DODEFAULT;
      }
      if (h->code == LVN_GETDISPINFOW) {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(l);
        // The text names its own cell, so row 0, column 1 reads "cb0.1" and a wrong row or column
        // shows at once.
        const String s = u"cb" + IntToStr(di->item.iItem) + u"." + IntToStr(di->item.iSubItem);
        std::copy(s.begin(), s.end(), di->item.pszText);
        di->item.pszText[s.size()] = 0;
        return 0;
      }
      int item = -1, sub = -1;
      // Notification codes count downwards as unsigned numbers, so HDN_TRACKW is the low end and
      // HDN_ITEMCHANGINGW the high end. HDN_BEGINDRAG and HDN_ENDDRAG lie outside this range and
      // fall to the last branch, so tests only count them by code.
      if (h->code >= HDN_TRACKW && h->code <= HDN_ITEMCHANGINGW) {
        item = reinterpret_cast<NMHEADERW*>(l)->iItem;
        // For header notes Sub is the section's width, not a column, and it stays -1 when no item
        // data comes along.
        if (reinterpret_cast<NMHEADERW*>(l)->pitem) sub = reinterpret_cast<NMHEADERW*>(l)->pitem->cxy;
      } else if (h->code == LVN_ENDLABELEDITW || h->code == LVN_BEGINLABELEDITW) {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(l);
        item = di->item.iItem;
        // A null text at the end of editing means it was cancelled. The marker keeps that apart
        // from an empty label.
        EditText = di->item.pszText ? String(di->item.pszText) : u"<none>";
      } else if (h->code == LVN_KEYDOWN) {
        // Item carries the virtual key here, as this notification names no row.
        item = reinterpret_cast<NMLVKEYDOWN*>(l)->wVKey;
      } else if (h->code != NM_SETFOCUS && h->code != NM_KILLFOCUS) {
        // The owner-data notes also keep their numbers right behind the header, so this reading
        // gives the first and last row for LVN_ODCACHEHINT and LVN_ODSTATECHANGED, and the start
        // row for LVN_ODFINDITEMW.
        item = reinterpret_cast<NMLISTVIEW*>(l)->iItem;
        sub = reinterpret_cast<NMLISTVIEW*>(l)->iSubItem;
      }
      // Focus changes are left out of the record, so a test may call SetFocus without planning for
      // them.
      if (h->code == NM_SETFOCUS || h->code == NM_KILLFOCUS) return 0;
      Notes.push_back({h->code, item, sub});
      // A code with no prepared answer gets 0, which lets a change, a track or a drag go ahead.
      auto it = Answers.find(h->code);
      return it == Answers.end() ? 0 : it->second;
    });
  }

  // Builds a view whose contents can be worked out from the indexes: column c is 80 + 10 * c wide,
  // item i is "Item" plus i with parameter 100 + i, and cell (2, 2) reads "S2.2". Columns come
  // first, since the sub-items need them.
  HWND MakeView(DWORD style, int columns = 3, int items = 3) {
    HWND v = CreateWindowEx(WS_EX_CLIENTEDGE, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | style, 5, 5, 400, 300,
                            Parent, reinterpret_cast<HMENU>(3), 0, nullptr);
    R.Names[v] = "view";
    for (int c = 0; c < columns; ++c) {
      String text = u"Col" + IntToStr(c);
      LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 80 + 10 * c, text.data(), 0, 0, 0, 0};
      SendMessage(v, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < items; ++i) {
      String text = u"Item" + IntToStr(i);
      LVITEMW it{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, text.data(), 0, 0, 100 + i, 0};
      SendMessage(v, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
      // Starts at 1 because column 0 is the item's own text, set by the insertion above.
      for (int c = 1; c < columns; ++c) {
        String sub = u"S" + IntToStr(i) + u"." + IntToStr(c);
        LVITEMW si{LVIF_TEXT, i, c, 0, 0, sub.data(), 0, 0, 0, 0};
        SendMessage(v, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&si));
      }
    }
    // Header belongs to the view made last.
    Header = reinterpret_cast<HWND>(SendMessage(v, LVM_GETHEADER, 0, 0));
    Pump();
    // Filling the view notifies the parent too, and those notes are dropped here.
    Notes.clear();
    return v;
  }

  static String ItemText(HWND v, int i, int sub) {
    // Zeroed first, so a cell that yields no text reads as an empty string.
    char16_t buf[64] = {};
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessage(v, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }

  static RECT ItemRect(HWND v, int i, int part) {
    // The message takes the wanted part in the left field and overwrites the whole rectangle with
    // the answer.
    RECT r{part, 0, 0, 0};
    SendMessage(v, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }

  void Select(HWND v, int i, UINT state = LVIS_SELECTED | LVIS_FOCUSED) {
    LVITEMW it{};
    it.state = state;
    // Both bits are in the mask whatever the state, so passing LVIS_SELECTED alone also takes the
    // focus off that item.
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(v, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }

  void Drag(HWND from, POINT a, POINT b) {
    ClientToScreen(from, &a);
    ClientToScreen(from, &b);
    Drv->MoveMouse(a.X, a.Y);
    Drv->PressButton();
    // A stop halfway gives the control a move that is not yet the final one, as a real drag would.
    // From 80 to 120 it stops at 100.
    Drv->MoveMouse((a.X + b.X) / 2, b.Y);
    Drv->MoveMouse(b.X, b.Y);
    Drv->ReleaseButton();
    Pump();
  }

  HWND Parent = nullptr, Header = nullptr;
  std::vector<TNote> Notes;
  std::vector<TNote> Draws;
  // Replies by notification code. They stay in force until cleared, so a test that refuses
  // something must clear them before it expects the default again.
  std::map<UINT, LRESULT> Answers;
  bool CustomDraw = false;
  String EditText;
};

LRESULT WatchingProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
// A window procedure is a plain function and cannot capture, so it shares its record with the test
// through globals.
std::vector<HWND> Announced;
WNDPROC ListViewClassProc = nullptr;
LRESULT WatchingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The low word of WM_PARENTNOTIFY tells what happened to the child, and for a creation lParam is
  // the child's window.
  if (m == WM_PARENTNOTIFY && LOWORD(wp) == WM_CREATE) Announced.push_back(reinterpret_cast<HWND>(lp));
  return CallWindowProc(ListViewClassProc, w, m, wp, lp);
}

TEST_F(CtlListViewTest, HeaderIsAChildAnnouncedToASubclassingWindowProcedure) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfo(0, u"SysListView32", &wc));
  // The original procedure must be saved before the field is replaced, and before any window
  // exists, since WatchingProc hands every message on to it.
  ListViewClassProc = wc.lpfnWndProc;
  wc.lpfnWndProc = &WatchingProc;
  wc.lpszClassName = u"TWatchedListView";
  ASSERT_NE(RegisterClass(&wc), 0);
  Announced.clear();
  HWND v = CreateWindowEx(0, u"TWatchedListView", u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100, Parent,
                          nullptr, 0, nullptr);
  // Watching through a registered class catches what is sent during creation, which subclassing
  // the finished window would miss.
  ASSERT_EQ(Announced.size(), 1u);
  char16_t name[32] = {};
  GetClassName(Announced[0], name, 32);
  EXPECT_EQ(String(name), u"SysHeader32");
  EXPECT_EQ(GetParent(Announced[0]), v);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(v, LVM_GETHEADER, 0, 0)), Announced[0]);
  EXPECT_TRUE(IsWindowVisible(Announced[0]));
  // without column headers, or in another view, it is hidden
  SetWindowLong(v, GWL_STYLE, GetWindowLong(v, GWL_STYLE) | LVS_NOCOLUMNHEADER);
  EXPECT_FALSE(IsWindowVisible(Announced[0]));
}

TEST_F(CtlListViewTest, ColumnsItemsAndSubItemsReadBack) {
  HWND v = MakeView(LVS_REPORT);
  EXPECT_EQ(SendMessage(v, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(v, 1, 0), u"Item1");
  EXPECT_EQ(ItemText(v, 2, 2), u"S2.2");
  // There is no column 5, and reading it gives an empty text.
  EXPECT_EQ(ItemText(v, 2, 5), u"");
  EXPECT_EQ(SendMessage(Header, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(v, LVM_GETCOLUMNWIDTH, 1, 0), 90);
  SendMessage(v, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(120, 0));
  HDITEMW hi{};
  hi.mask = HDI_WIDTH;
  SendMessage(Header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&hi));
  // The width was set through the list and is read from the header, so both must agree. The
  // columns are now 80, 120 and 100 wide.
  EXPECT_EQ(hi.cxy, 120);
  LVITEMW it{};
  it.mask = LVIF_PARAM | LVIF_STATE;
  it.iItem = 2;
  it.stateMask = LVIS_SELECTED;
  ASSERT_TRUE(SendMessage(v, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.lParam, 102);
  // geometry: rows under the header, sub-items at their column's left
  RECT hr{};
  GetWindowRect(Header, &hr);
  const RECT b0 = ItemRect(v, 0, LVIR_BOUNDS), b1 = ItemRect(v, 1, LVIR_BOUNDS);
  EXPECT_EQ(b0.Top, hr.Bottom - hr.Top);
  EXPECT_EQ(b1.Top, b0.Bottom);
  EXPECT_EQ(b0.Right - b0.Left, 80 + 120 + 100);
  // This message takes the part in the left field and the sub-item in the top field, here column 2
  // of row 1.
  RECT sr{LVIR_BOUNDS, 2, 0, 0};
  ASSERT_TRUE(SendMessage(v, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sr)));
  // Column 2 starts after 80 + 120 and ends 100 further on.
  EXPECT_EQ(sr.Left, 200);
  EXPECT_EQ(sr.Right, 300);
  LVHITTESTINFO ht{};
  ht.pt = {210, b1.Top + 2};
  // The answer is the row, while the column comes back in the structure: x = 210 lies in column 2,
  // which spans 200 to 300.
  EXPECT_EQ(SendMessage(v, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
  EXPECT_EQ(ht.iSubItem, 2);
  ht = {};
  ht.pt = {10, b1.Bottom + 100};
  EXPECT_EQ(SendMessage(v, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);
  EXPECT_EQ(ht.flags, LVHT_NOWHERE);
  // deleting a column takes its sub-items along
  SendMessage(v, LVM_DELETECOLUMN, 1, 0);
  // The text that was in column 2 has moved down to 1.
  EXPECT_EQ(ItemText(v, 2, 1), u"S2.2");
  EXPECT_EQ(SendMessage(Header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(CtlListViewTest, StateChangesAreAskedAndToldInOrder) {
  HWND v = MakeView(LVS_REPORT | LVS_SINGLESEL);
  Select(v, 0);
  // Selection and focus are set together and make one question and one report, not a pair for each
  // bit.
  EXPECT_EQ(Notes, (std::vector<TNote>{{LVN_ITEMCHANGING, 0}, {LVN_ITEMCHANGED, 0}}));
  Notes.clear();
  Select(v, 2);  // single selection: item 0 lets go first, in one change
  EXPECT_EQ(Notes, (std::vector<TNote>{
                       {LVN_ITEMCHANGING, 0}, {LVN_ITEMCHANGED, 0}, {LVN_ITEMCHANGING, 2}, {LVN_ITEMCHANGED, 2}}));
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(v, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  Notes.clear();
  Answers[LVN_ITEMCHANGING] = TRUE;  // the parent refuses
  Select(v, 1);
  // The refusal must leave the old selection standing: item 2 is not let go for an item that
  // cannot be selected.
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
  Answers.clear();
  Notes.clear();
  // a click selects, then reports the click
  const RECT b = ItemRect(v, 1, LVIR_LABEL);
  POINT p{b.Left + 3, b.Top + 2};
  ClientToScreen(v, &p);
  Drv->Click(p.X, p.Y);
  Pump();
  ASSERT_FALSE(Notes.empty());
  // Only the last note is checked, because the selection changes caused by the click come before
  // it.
  EXPECT_EQ(Notes.back(), (TNote{NM_CLICK, 1}));
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 1);
  Notes.clear();
  LVITEMW it{};
  it.mask = LVIF_TEXT;
  it.iItem = 1;
  it.pszText = const_cast<char16_t*>(u"new");
  // The new row goes in before Item1. After row 0 is deleted it stands at index 0.
  EXPECT_EQ(SendMessage(v, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)), 1);
  SendMessage(v, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(Notes, (std::vector<TNote>{{LVN_INSERTITEM, 1}, {LVN_DELETEITEM, 0}}));
  EXPECT_EQ(ItemText(v, 0, 0), u"new");
}

TEST_F(CtlListViewTest, KeysMoveFocusAndExtendTheSelection) {
  HWND v = MakeView(LVS_REPORT, 1, 5);
  SetFocus(v);
  Select(v, 1);
  Notes.clear();
  Drv->PressKey(VK_DOWN);
  Pump();
  // The parent hears of the key before the list acts on it.
  EXPECT_EQ(Notes.front(), (TNote{LVN_KEYDOWN, VK_DOWN}));
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 2);
  // A plain arrow moves the selection along with the focus. Shift then extends it from item 2 to
  // item 4, three rows in all.
  EXPECT_EQ(SendMessage(v, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_DOWN);
  Drv->PressKey(VK_DOWN);
  Drv->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(SendMessage(v, LVM_GETSELECTEDCOUNT, 0, 0), 3);
  Drv->PressKey(VK_HOME);
  Pump();
  // Home without Shift drops the range and selects the first row alone.
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessage(v, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(CtlListViewTest, DraggingAHeaderDividerTracksAndResizesTheColumn) {
  HWND v = MakeView(LVS_REPORT);
  HDHITTESTINFO hit{};
  // The first divider is at x = 80. One pixel to its left still grips it, while 40 is well inside
  // the section.
  hit.pt = {79, 5};
  EXPECT_EQ(SendMessage(Header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, HHT_ONDIVIDER);
  hit = {};
  hit.pt = {40, 5};
  SendMessage(Header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, HHT_ONHEADER);
  Drag(Header, {80, 5}, {120, 5});
  // Guards the fixed positions read below, the second note and the last three.
  ASSERT_GE(Notes.size(), 4u);
  EXPECT_EQ(Notes.front(), (TNote{HDN_BEGINTRACKW, 0, 80}));
  EXPECT_EQ(Notes[1], (TNote{HDN_TRACKW, 0}));
  // the column follows the mouse (full drag), and the end is told last
  const std::vector<TNote> tail(Notes.end() - 3, Notes.end());
  EXPECT_EQ(tail,
            (std::vector<TNote>{{HDN_ITEMCHANGINGW, 0, 120}, {HDN_ITEMCHANGEDW, 0, 120}, {HDN_ENDTRACKW, 0, 120}}));
  EXPECT_EQ(SendMessage(v, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  RECT r{};
  SendMessage(Header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Left, 120);
  // the parent may refuse to start
  Notes.clear();
  Answers[HDN_BEGINTRACKW] = TRUE;
  Drag(Header, {120, 5}, {200, 5});
  // After a refused start there must be no tracking, no width change and no end note.
  EXPECT_EQ(Notes, (std::vector<TNote>{{HDN_BEGINTRACKW, 0}}));
  EXPECT_EQ(SendMessage(v, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  Answers.clear();
  // a column shrunk to nothing is reopened from the right of its divider
  SendMessage(v, LVM_SETCOLUMNWIDTH, 1, 0);
  hit = {};
  hit.pt = {122, 5};
  SendMessage(Header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, HHT_ONDIVOPEN);
  // Column 1 is now 0 wide, so its divider and that of column 0 both stand at 120. The side of the
  // pointer decides, and 122 means column 1.
  EXPECT_EQ(hit.iItem, 1);
  // a click on a section is a column click
  Notes.clear();
  // With widths 120, 0 and 100 this x falls in section 2. The column click carries the column in
  // Sub and -1 as its item.
  POINT p{170, 5};
  ClientToScreen(Header, &p);
  Drv->Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(Notes, (std::vector<TNote>{{HDN_ITEMCLICKW, 2}, {LVN_COLUMNCLICK, -1, 2}}));
}

TEST_F(CtlListViewTest, DraggingAHeaderSectionMovesTheColumnWhenTheListAllowsIt) {
  HWND v = MakeView(LVS_REPORT);  // sections 0..80, 80..170, 170..270
  auto order = [&] {
    std::vector<int> o(3);
    SendMessage(v, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(o.data()));
    return o;
  };
  auto seen = [&](UINT code) {
    return std::count_if(Notes.begin(), Notes.end(), [&](const TNote& n) { return n.Code == code; });
  };
  // without header drag and drop a section only clicks
  Drag(Header, {40, 5}, {250, 5});
  // The same drag that moves a column further down must change nothing here.
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(seen(HDN_BEGINDRAG), 0);

  SendMessage(v, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  // The extended style is set on the list, but the header does the dragging, so the list has to
  // pass it on as a header style.
  EXPECT_TRUE(GetWindowLongPtr(Header, GWL_STYLE) & HDS_DRAGDROP);
  // dropped past the middle of the last section, the first column goes last
  Notes.clear();
  Drag(Header, {40, 5}, {250, 5});
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(seen(HDN_BEGINDRAG), 1);
  EXPECT_EQ(seen(HDN_ENDDRAG), 1);
  EXPECT_EQ(seen(LVN_COLUMNCLICK), 0) << "a drag is no click";
  RECT r{};
  SendMessage(Header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // Column 0 now follows columns 1 and 2, which are 90 + 100 wide.
  EXPECT_EQ(r.Left, 190);
  // dropped before the middle of a section, it goes before that section
  Drag(Header, {230, 5}, {85, 5});  // column 0, now last, to before column 2
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));

  // the parent may refuse the start or the drop
  Answers[HDN_BEGINDRAG] = TRUE;
  // Column 1 is under the pointer at x = 40 by now. If allowed, the move would give 0, 2, 1.
  Drag(Header, {40, 5}, {250, 5});
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));
  Answers.clear();
  Answers[HDN_ENDDRAG] = TRUE;
  Drag(Header, {40, 5}, {250, 5});
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));
  Answers.clear();
  // losing the mouse capture cancels a drag: nothing moves
  POINT a{40, 5}, b{250, 5};
  ClientToScreen(Header, &a);
  ClientToScreen(Header, &b);
  Drv->MoveMouse(a.X, a.Y);
  Drv->PressButton();
  Drv->MoveMouse(b.X, b.Y);
  Pump();
  // The drag is written out by hand because the capture must go while the button is still down.
  // The release that follows must not count as a drop.
  ReleaseCapture();
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));
}

TEST_F(CtlListViewTest, ColumnOrderMapsDisplayPositionsToIndexes) {
  HWND v = MakeView(LVS_REPORT);
  int order[3] = {2, 0, 1};
  ASSERT_TRUE(SendMessage(v, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  // Position 0 shows column 2 and position 2 shows column 1, as the array reads from left to
  // right.
  EXPECT_EQ(SendMessage(Header, HDM_ORDERTOINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessage(Header, HDM_ORDERTOINDEX, 2, 0), 1);
  RECT r{};
  SendMessage(Header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Left, 100);  // after column 2 (100 wide)
  // Column 0 appears twice and column 2 is missing, so this is no complete order and must be
  // refused.
  int bad[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessage(v, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
}

TEST_F(CtlListViewTest, LabelEditingEndsWithTheTextOrWithout) {
  HWND v = MakeView(LVS_REPORT | LVS_EDITLABELS);
  // A parent has to answer TRUE for the list to keep the new text.
  Answers[LVN_ENDLABELEDITW] = TRUE;
  HWND edit = reinterpret_cast<HWND>(SendMessage(v, LVM_EDITLABELW, 1, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(v, LVM_GETEDITCONTROL, 0, 0)), edit);
  EXPECT_EQ(GetFocus(), edit);
  Drv->TypeText(u"Renamed");
  Drv->PressKey(VK_RETURN);
  Pump();
  // The typed keys went to the edit control, so the list reports no LVN_KEYDOWN between the start
  // and the end.
  EXPECT_EQ(Notes, (std::vector<TNote>{{LVN_BEGINLABELEDITW, 1}, {LVN_ENDLABELEDITW, 1}}));
  EXPECT_EQ(EditText, u"Renamed");
  EXPECT_EQ(ItemText(v, 1, 0), u"Renamed");
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetFocus(), v);
  Notes.clear();
  SendMessage(v, LVM_EDITLABELW, 0, 0);
  Drv->TypeText(u"zzz");
  Drv->PressKey(VK_ESCAPE);
  Pump();
  // Escape ends the editing with no text. The label stays although the parent's prepared answer is
  // still TRUE.
  EXPECT_EQ(EditText, u"<none>");
  EXPECT_EQ(ItemText(v, 0, 0), u"Item0");
  // F2 starts it from the keyboard; a refused start makes no editor
  Answers[LVN_BEGINLABELEDITW] = TRUE;
  // For the start of editing TRUE means no, the reverse of its meaning at the end, and the list
  // then returns no window.
  EXPECT_EQ(SendMessage(v, LVM_EDITLABELW, 0, 0), 0);
}

TEST_F(CtlListViewTest, CustomDrawIsAskedPerItemAndSubItem) {
  HWND v = MakeView(LVS_REPORT, 2, 2);
  CustomDraw = true;
  // Earlier painting has left stages in the record. They are dropped so that just the repaint
  // below counts.
  Draws.clear();
  InvalidateRect(v, nullptr, TRUE);
  UpdateWindow(v);
  const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  // The whole sequence is compared, so each item's stage must come directly before those of its
  // own cells, and no stage may come twice.
  EXPECT_EQ(Draws, (std::vector<TNote>{{CDDS_PREPAINT, 0, 0},
                                       {CDDS_ITEMPREPAINT, 0, 0},
                                       {sub, 0, 0},
                                       {sub, 0, 1},
                                       {CDDS_ITEMPREPAINT, 1, 0},
                                       {sub, 1, 0},
                                       {sub, 1, 1}}));
}

TEST_F(CtlListViewTest, CheckBoxesToggleBySpaceAndStateIconClick) {
  HWND v = MakeView(LVS_REPORT, 1, 2);
  SendMessage(v, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // State image 1 is the empty box and 2 the checked one. Turning the style on gives rows that
  // already exist the empty box.
  EXPECT_EQ(SendMessage(v, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(1)));
  SetFocus(v);
  Select(v, 0);
  Drv->PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(SendMessage(v, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(2)));
  const RECT icon = ItemRect(v, 1, LVIR_ICON);
  // The box stands directly left of the icon, so four pixels before the icon's edge hit it.
  POINT p{icon.Left - 4, icon.Top + 3};
  ClientToScreen(v, &p);
  Drv->Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(SendMessage(v, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(SendMessage(v, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES);
}

TEST_F(CtlListViewTest, CallbackTextsComeFromTheParent) {
  HWND v = MakeView(LVS_REPORT, 2, 0);
  LVITEMW it{};
  it.mask = LVIF_TEXT;
  // This special pointer value makes the list store no text and ask the parent each time the text
  // is needed.
  it.pszText = LPSTR_TEXTCALLBACKW;
  SendMessage(v, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
  it.iSubItem = 1;
  SendMessage(v, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(ItemText(v, 0, 0), u"cb0.0");
  EXPECT_EQ(ItemText(v, 0, 1), u"cb0.1");
}

TEST_F(CtlListViewTest, ScrollingReportAndListViews) {
  HWND v = MakeView(LVS_REPORT, 1, 40);
  const RECT b0 = ItemRect(v, 0, LVIR_BOUNDS);
  const int h = b0.Bottom - b0.Top;
  const LRESULT page = SendMessage(v, LVM_GETCOUNTPERPAGE, 0, 0);
  EXPECT_GT(page, 0);
  EXPECT_LT(page, 40);
  // The distance is given in pixels, but both the top index and the scroll bar count in rows, so
  // three row heights make 3.
  SendMessage(v, LVM_SCROLL, 0, h * 3);
  EXPECT_EQ(SendMessage(v, LVM_GETTOPINDEX, 0, 0), 3);
  EXPECT_EQ(GetScrollPos(v, SB_VERT), 3);
  EXPECT_EQ(ItemRect(v, 3, LVIR_BOUNDS).Top, b0.Top);
  SendMessage(v, LVM_ENSUREVISIBLE, 39, FALSE);
  // The last row is brought to the bottom edge, which leaves one full page from the top row on.
  EXPECT_EQ(SendMessage(v, LVM_GETTOPINDEX, 0, 0), 40 - page);
  POINT origin{};
  EXPECT_FALSE(SendMessage(v, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
  SendMessage(v, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(v, LVM_GETTOPINDEX, 0, 0), 0);
  // a list view scrolls by columns
  SetWindowLong(v, GWL_STYLE, (GetWindowLong(v, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST);
  const LRESULT colWidth = SendMessage(v, LVM_GETCOLUMNWIDTH, 0, 0);
  ASSERT_GT(colWidth, 0);
  // One and a half columns of room cannot show all 40 items, so there is something left to scroll
  // to.
  SetWindowPos(v, nullptr, 0, 0, int(colWidth) * 3 / 2, 300, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(v, LVM_SCROLL, WPARAM(colWidth), 0);
  RECT c{};
  GetClientRect(v, &c);
  // One column further, the top item is the first of the second column. Its index equals the
  // number of whole rows that fit in the client height.
  EXPECT_EQ(SendMessage(v, LVM_GETTOPINDEX, 0, 0), c.Bottom / h);
  // icon view has an origin
  SetWindowLong(v, GWL_STYLE, (GetWindowLong(v, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
  EXPECT_TRUE(SendMessage(v, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
  SendMessage(v, LVM_SCROLL, 0, 30);
  SendMessage(v, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
  // In icon view the scroll is by pixels and moves the origin by the same amount.
  EXPECT_EQ(origin.Y, 30);
}

}  // namespace

namespace {

// Picks the notes of one code in the order they came, for tests where other notifications may fall
// in between.
std::vector<TNote> NotesOf(const std::vector<TNote>& all, UINT code) {
  std::vector<TNote> out;
  for (const TNote& n : all)
    if (n.Code == code) out.push_back(n);
  return out;
}

// The search begins after start, with -1 for the very beginning. The point and the key matter only
// to a search by position, which needs no text.
LRESULT FindItem(HWND v, int start, UINT flags, const char16_t* text, POINT pt = {}, UINT vk = 0) {
  LVFINDINFOW f{};
  f.flags = flags;
  f.psz = text;
  f.pt = pt;
  f.vkDirection = vk;
  return SendMessage(v, LVM_FINDITEMW, WPARAM(start), reinterpret_cast<LPARAM>(&f));
}

}  // namespace

TEST_F(CtlListViewTest, OwnerDataRowsComeFromTheParentWithTheirRangesHinted) {
  HWND v = MakeView(LVS_REPORT | LVS_OWNERDATA, 2, 0);
  // An owner-data list stores no rows, so a count of 100000 costs nothing and the texts come from
  // the parent's handler.
  EXPECT_EQ(SendMessage(v, LVM_SETITEMCOUNT, 100000, 0), TRUE);
  EXPECT_EQ(SendMessage(v, LVM_GETITEMCOUNT, 0, 0), 100000);
  EXPECT_EQ(ItemText(v, 99999, 1), u"cb99999.1");
  const int page = int(SendMessage(v, LVM_GETCOUNTPERPAGE, 0, 0));
  Notes.clear();
  InvalidateRect(v, nullptr, TRUE);
  UpdateWindow(v);
  // the hint covers the rows drawn, partly shown last row included
  auto hints = NotesOf(Notes, LVN_ODCACHEHINT);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].Item, 0);
  // Sub is the last row of the hint. It is page - 1 when the rows fit exactly and page when
  // another row is partly visible.
  EXPECT_GE(hints[0].Sub, page - 1);
  EXPECT_LE(hints[0].Sub, page);
  SendMessage(v, LVM_ENSUREVISIBLE, 99999, FALSE);
  Notes.clear();
  UpdateWindow(v);
  hints = NotesOf(Notes, LVN_ODCACHEHINT);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].Sub, 99999);

  // searching is the parent's; its answer outside the rows is no find
  Answers[LVN_ODFINDITEMW] = 4242;
  EXPECT_EQ(FindItem(v, 10, LVFI_STRING, u"x"), 4242);
  // Start 10 is handed to the parent as 11, the first row that may match.
  EXPECT_EQ(NotesOf(Notes, LVN_ODFINDITEMW).back().Item, 11) << "the search starts after StartIndex";
  // Valid rows end at 99999, so this answer is one too high and must become -1.
  Answers[LVN_ODFINDITEMW] = 100000;
  EXPECT_EQ(FindItem(v, 10, LVFI_STRING, u"x"), -1);

  // a Shift range is told as one range
  SetFocus(v);
  Select(v, 2);
  Notes.clear();
  // The mark is the fixed end of a Shift range. Two steps down from 2 then cover rows 2 to 4.
  SendMessage(v, LVM_SETSELECTIONMARK, 0, 2);
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_DOWN);
  Drv->PressKey(VK_DOWN);
  Drv->KeyUp(VK_SHIFT);
  Pump();
  auto ranges = NotesOf(Notes, LVN_ODSTATECHANGED);
  ASSERT_FALSE(ranges.empty());
  EXPECT_EQ(ranges.back(), (TNote{LVN_ODSTATECHANGED, 2, 4}));
  EXPECT_EQ(SendMessage(v, LVM_GETSELECTEDCOUNT, 0, 0), 3);

  // fewer rows: what lay beyond is gone
  SendMessage(v, LVM_SETITEMCOUNT, 3, 0);
  EXPECT_EQ(SendMessage(v, LVM_GETITEMCOUNT, 0, 0), 3);
  // Three rows fit in the view, so the top must go back to the first.
  EXPECT_EQ(SendMessage(v, LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(CtlListViewTest, FindingByTextWrapsAndByPointTakesTheNearestInADirection) {
  HWND v = MakeView(LVS_REPORT, 1, 5);
  struct TCase {
    int Start;
    UINT Flags;
    const char16_t* Text;
    LRESULT Found;
  } cases[] = {
      {-1, LVFI_STRING, u"item3", 3},              // exact, any case
      {3, LVFI_STRING, u"Item3", -1},              // starts after StartIndex
      {3, LVFI_STRING | LVFI_WRAP, u"Item3", 3},   // wraps back to it
      {2, LVFI_PARTIAL | LVFI_STRING, u"ite", 3},  // partial: the next that starts so
      {4, LVFI_PARTIAL | LVFI_STRING, u"ite", -1},
      {4, LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP, u"ite", 0},
      {-1, LVFI_STRING | LVFI_WRAP, u"Item", -1},  // exact: a prefix is not enough
  };
  // The start and the flags are printed on failure to show which row of the table is wrong.
  for (const TCase& c : cases)
    EXPECT_EQ(FindItem(v, c.Start, c.Flags, c.Text), c.Found) << int(c.Start) << " " << int(c.Flags);

  const RECT r2 = ItemRect(v, 2, LVIR_BOUNDS);
  // This is the top left corner of row 2. Without a direction row 2 itself is nearest, while a
  // direction skips it and takes its neighbour. Nothing lies to the right in a single column.
  const POINT mid{r2.Left, r2.Top};
  EXPECT_EQ(FindItem(v, -1, LVFI_NEARESTXY, nullptr, mid, 0), 2);
  EXPECT_EQ(FindItem(v, -1, LVFI_NEARESTXY, nullptr, mid, VK_UP), 1);
  EXPECT_EQ(FindItem(v, -1, LVFI_NEARESTXY, nullptr, mid, VK_DOWN), 3);
  EXPECT_EQ(FindItem(v, -1, LVFI_NEARESTXY, nullptr, mid, VK_RIGHT), -1);
}

TEST_F(CtlListViewTest, NextItemByDirectionAndState) {
  HWND v = MakeView(LVS_ICON, 1, 8);
  const RECT a = ItemRect(v, 0, LVIR_BOUNDS), b = ItemRect(v, 1, LVIR_BOUNDS);
  ASSERT_EQ(a.Top, b.Top) << "icons stand side by side";
  // The step from one icon to the next, divided into the width of the view, gives the icons in a
  // row. There must be fewer than 8, or nothing would lie below.
  const int perRow = int(400 / (b.Left - a.Left));
  ASSERT_LT(perRow, 8);
  struct TCase {
    int From;
    UINT Flags;
    LRESULT Next;
  } cases[] = {
      {1, LVNI_TORIGHT, 2},        {1, LVNI_TOLEFT, 0},         {0, LVNI_TOLEFT, -1},
      {1, LVNI_BELOW, 1 + perRow}, {1 + perRow, LVNI_ABOVE, 1}, {1, LVNI_ABOVE, -1},
  };
  // Moving left from the first icon or up from the first row gives -1 and does not wrap round.
  for (const TCase& c : cases)
    EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(c.From), LPARAM(c.Flags)), c.Next) << c.From << " " << c.Flags;
  Select(v, 3, LVIS_SELECTED);
  // Items 1 and 2 are nearer but not selected, so they are passed over.
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, 0, LVNI_TORIGHT | LVNI_SELECTED), 3) << "the nearest with the state";
  LVITEMW drop{};
  drop.state = drop.stateMask = LVIS_DROPHILITED;
  SendMessage(v, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&drop));
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_DROPHILITED), 5);
}

TEST_F(CtlListViewTest, TypedLettersGatherIntoASearchStringUntilAPause) {
  HWND v = MakeView(LVS_REPORT, 1, 0);
  for (const char16_t* name : {u"Beta", u"Alpha", u"Alpine", u"Gamma"}) {
    String text = name;
    // The current count is used as the index, so the names are appended and keep the order written
    // here.
    LVITEMW it{LVIF_TEXT, int(SendMessage(v, LVM_GETITEMCOUNT, 0, 0)), 0, 0, 0, text.data(), 0, 0, 0, 0};
    SendMessage(v, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }
  SetFocus(v);
  Pump();
  auto searchString = [&] {
    char16_t buf[32] = {};
    const LRESULT n = SendMessage(v, LVM_GETISEARCHSTRINGW, 0, reinterpret_cast<LPARAM>(buf));
    return std::make_pair(n, String(buf));
  };
  Drv->TypeText(u"alpi");
  Pump();
  // "alp" still fits Alpha at 1. The fourth letter rules it out and moves the focus to Alpine at
  // 2.
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 2);
  EXPECT_EQ(searchString(), std::make_pair(LRESULT(4), String(u"alpi")));
  // The pause is made by moving the clock forward, so the test does not wait.
  qvClock::Advance(1'500'000);
  EXPECT_EQ(searchString().first, 0) << "a pause ends the search";
  Drv->TypeText(u"g");
  Pump();
  EXPECT_EQ(SendMessage(v, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 3);
  // Had the old letters been kept, the string would be "alpig" and match nothing.
  EXPECT_EQ(searchString().second, u"g");
}

TEST_F(CtlListViewTest, ArrangingInRowsInColumnsOntoTheGridAndInAWorkArea) {
  HWND v = MakeView(LVS_ICON, 1, 4);
  const RECT a0 = ItemRect(v, 0, LVIR_BOUNDS);
  // The size of one icon's cell, which every expected position below is a multiple of.
  const int w = a0.Right - a0.Left, h = a0.Bottom - a0.Top;
  auto pos = [&](int i) {
    POINT p{};
    SendMessage(v, LVM_GETITEMPOSITION, WPARAM(i), reinterpret_cast<LPARAM>(&p));
    return std::make_pair(int(p.X), int(p.Y));
  };
  SendMessage(v, LVM_ARRANGE, LVA_ALIGNLEFT, 0);
  EXPECT_EQ(pos(1), std::make_pair(0, h)) << "down the first column";
  SendMessage(v, LVM_ARRANGE, LVA_DEFAULT, 0);
  EXPECT_EQ(pos(1), std::make_pair(w, 0)) << "along the first row";
  SendMessage(v, LVM_SETITEMPOSITION, 2, MAKELPARAM(w + w / 3, h - h / 3));
  SendMessage(v, LVM_ARRANGE, LVA_SNAPTOGRID, 0);
  // The item was put at about one and a third cells across and two thirds down, and the nearest
  // grid point is one cell each way.
  EXPECT_EQ(pos(2), std::make_pair(w, h));
  RECT area{100, 50, 100 + 2 * w, 50 + 3 * h};
  SendMessage(v, LVM_SETWORKAREAS, 1, reinterpret_cast<LPARAM>(&area));
  SendMessage(v, LVM_ARRANGE, LVA_DEFAULT, 0);
  EXPECT_EQ(pos(0), std::make_pair(100, 50));
  // The area is two cells wide, so item 3 is the second in the second row, counted from the corner
  // at 100, 50.
  EXPECT_EQ(pos(3), std::make_pair(100 + w, 50 + h)) << "two to a row inside the area";

  // with two areas each item is arranged inside the one that holds it
  RECT two[2] = {{0, 0, 2 * w, 4 * h}, {300, 0, 300 + 2 * w, 4 * h}};
  SendMessage(v, LVM_SETWORKAREAS, 2, reinterpret_cast<LPARAM>(two));
  // Items 0 and 2 are placed in the second area, which starts at x = 300, and items 1 and 3 in the
  // first. Each pair is then lined up from its own area's corner.
  SendMessage(v, LVM_SETITEMPOSITION, 0, MAKELPARAM(310, 20));
  SendMessage(v, LVM_SETITEMPOSITION, 1, MAKELPARAM(5, 5));
  SendMessage(v, LVM_SETITEMPOSITION, 2, MAKELPARAM(320 + w, h + 3));
  SendMessage(v, LVM_SETITEMPOSITION, 3, MAKELPARAM(w, 2 * h));
  SendMessage(v, LVM_ARRANGE, LVA_DEFAULT, 0);
  EXPECT_EQ(pos(0), std::make_pair(300, 0));
  EXPECT_EQ(pos(2), std::make_pair(300 + w, 0));
  EXPECT_EQ(pos(1), std::make_pair(0, 0));
  EXPECT_EQ(pos(3), std::make_pair(w, 0));
  SendMessage(v, LVM_ARRANGE, LVA_ALIGNLEFT, 0);
  // Only items 0 and 2 share this area, so item 2 comes directly under item 0.
  EXPECT_EQ(pos(2), std::make_pair(300, h)) << "down the second area's first column";
}

TEST_F(CtlListViewTest, WorkAreasAndHoverTimeReadBack) {
  HWND v = MakeView(LVS_ICON, 1, 2);
  RECT areas[2] = {{0, 0, 200, 300}, {200, 0, 400, 300}};
  EXPECT_EQ(SendMessage(v, LVM_SETWORKAREAS, 2, reinterpret_cast<LPARAM>(areas)), TRUE);
  UINT n = 0;
  SendMessage(v, LVM_GETNUMBEROFWORKAREAS, 0, reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(n, 2u);
  RECT back[3] = {};
  // Room for three is offered but only two are set, so the third must stay as it was zeroed.
  SendMessage(v, LVM_GETWORKAREAS, 3, reinterpret_cast<LPARAM>(back));
  EXPECT_EQ(back[1], areas[1]);
  EXPECT_EQ(back[2], RECT{}) << "only as many as there are";
  // A count of 0 removes all areas, and no array is needed for it.
  SendMessage(v, LVM_SETWORKAREAS, 0, 0);
  SendMessage(v, LVM_GETNUMBEROFWORKAREAS, 0, reinterpret_cast<LPARAM>(&n));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SendMessage(v, LVM_GETHOVERTIME, 0, 0), -1);
  // Setting the time returns the one before it, here still -1, the value for the default.
  EXPECT_EQ(SendMessage(v, LVM_SETHOVERTIME, 0, 400), -1);
  EXPECT_EQ(SendMessage(v, LVM_GETHOVERTIME, 0, 0), 400);
}
