// Track bars, up-down controls and status bars: their messages read back,
// and the scroll reports and notices their parent gets for keys and clicks.

#include <algorithm>
#include <string>

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Sends messages, keys and clicks to range controls and checks two things: what the control
// answers when asked, and what its parent was told. The fixture's parent window records scroll
// messages, up-down notices and owner-draw requests into lists, which the tests compare with
// literal expectations. A scroll message is boiled down to this record of message, code and
// position, so that whole sequences can be compared at once. The lists grow through a test, so a
// test clears them before the step it wants to look at.
struct TReport {
  UINT Msg;
  WORD Code;
  int Pos;
  bool operator==(const TReport& o) const { return Msg == o.Msg && Code == o.Code && Pos == o.Pos; }
};

// Sits in the same namespace as TReport so that the test library finds it and prints readable
// values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TReport& r) {
  return os << "{" << r.Msg << "," << r.Code << "," << r.Pos << "}";
}

class CtlRangeTest : public WmTest {
 protected:
  // The base set-up runs before the parent is made and the handlers are added. The handlers
  // capture this and write straight into the fixture's fields.
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    for (UINT m : {WM_HSCROLL, WM_VSCROLL})
      R.On(nullptr, m, [this](HWND, UINT msg, WPARAM w, LPARAM l) {
        // The position travels in the high word and is read as signed 16 bits, so expected
        // positions in these tests must stay within -32768 to 32767.
        Reports.push_back({msg, LOWORD(w), int16_t(HIWORD(w))});
        From = reinterpret_cast<HWND>(l);
        return LRESULT(0);
      });
    R.On(nullptr, WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM l) {
      auto* h = reinterpret_cast<NMHDR*>(l);
      // The notice arrives before the position changes, and a nonzero answer forbids the change.
      // It is recorded before the answer is given, so refused steps land in Deltas too.
      if (h->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(l);
        Deltas.push_back({ud->iPos, ud->iDelta});
        return LRESULT(RefuseDelta);
      }
      return LRESULT(0);
    });
    R.On(nullptr, WM_DRAWITEM, [this](HWND, UINT, WPARAM, LPARAM l) {
      // Copied by value because the struct belongs to the sender and lasts just for the message.
      // The plain fields can be checked later, but the copied device context must not be drawn
      // with.
      Drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return LRESULT(TRUE);
    });
  }

  // Pumps first and clears afterwards, so that scroll reports from creation don't count against
  // the test. Just Reports is emptied; Deltas, Drawn and From carry over. The children share the
  // id 12, so tests tell them apart by handle.
  HWND Child(const char16_t* cls, DWORD style, int x, int y, int w, int h) {
    HWND c = CreateWindowEx(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, Parent, reinterpret_cast<HMENU>(12),
                            0, nullptr);
    Pump();
    Reports.clear();
    return c;
  }

  // Gives the control the focus first because a key press goes to the focused window, then pumps
  // so that the effects are there when it returns.
  void Key(HWND c, BYTE vk) {
    SetFocus(c);
    Drv->PressKey(vk);
    Pump();
  }

  // From holds just the sender of the latest scroll message.
  HWND Parent = nullptr, From = nullptr;
  std::vector<TReport> Reports;
  std::vector<std::pair<int, int>> Deltas;
  // Answer given to the next UDN_DELTAPOS: true refuses the step.
  bool RefuseDelta = false;
  std::vector<DRAWITEMSTRUCT> Drawn;
};

TEST_F(CtlRangeTest, TrackBarOverARangeOfMicrosecondsCountsAndPaintsTicksWithoutListingThem) {
  // the player's slider: a duration in microseconds with a tick every 5
  HWND t = Child(u"msctls_trackbar32", TBS_AUTOTICKS, 10, 10, 300, 40);
  // The two ends are set by separate messages because TBM_SETRANGE packs both into 16-bit words,
  // far too small for 2,000,000,000.
  SendMessage(t, TBM_SETRANGEMIN, FALSE, 0);
  SendMessage(t, TBM_SETRANGEMAX, FALSE, 2000000000);
  SendMessage(t, TBM_SETTICFREQ, 5, 0);
  // 2,000,000,000 / 5 gives 400,000,000 steps, and one more tick for the start.
  EXPECT_EQ(SendMessage(t, TBM_GETNUMTICS, 0, 0), 400000001);
  // Tick indexes leave out the two end ticks, so index i stands at (i + 1) * 5: 399,999,999 * 5 =
  // 1,999,999,995. The next index would be the end of the range and yields -1.
  EXPECT_EQ(SendMessage(t, TBM_GETTIC, 399999998, 0), 1999999995);
  EXPECT_EQ(SendMessage(t, TBM_GETTIC, 399999999, 0), -1);
  RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(Drv->SaveToPng(Parent, "trackbar-ticks.png"));
  // the marks stay apart, as marks: no solid bar where they crowd
  RECT thumb{}, channel{};
  SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessage(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  HDC dc = GetDC(t);
  std::string row;
  // Turns one pixel row into text, a bar for each column in the tick colour. The row lies 3 pixels
  // below the thumb, so the thumb can't hide marks or be taken for one.
  for (int x = channel.Left; x < channel.Right; ++x)
    row += GetPixel(dc, x, thumb.Bottom + 3) == GetSysColor(COLOR_BTNTEXT) ? '|' : ' ';
  ReleaseDC(t, dc);
  const auto marks = std::count(row.begin(), row.end(), '|');
  EXPECT_GT(marks, 10) << row;
  // Under a third of the columns may be marks: for a channel of 280 pixels, at most 92. Together
  // with the search for "||" this rules out ticks merging into a line.
  EXPECT_LT(marks, long(row.size()) / 3) << row;
  EXPECT_EQ(row.find("||"), std::string::npos) << "marks run together: " << row;
}

TEST_F(CtlRangeTest, TrackBarRangePositionTicksAndSelection) {
  HWND t = Child(u"msctls_trackbar32", TBS_AUTOTICKS | TBS_ENABLESELRANGE, 10, 10, 200, 40);
  EXPECT_EQ(SendMessage(t, TBM_GETRANGEMAX, 0, 0), 100);
  SendMessage(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessage(t, TBM_SETPOS, TRUE, 25);
  EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 10);  // held to the range
  SendMessage(t, TBM_SETPOS, TRUE, 4);
  EXPECT_TRUE(Reports.empty());  // set by message: no report
  SendMessage(t, TBM_SETTICFREQ, 2, 0);
  EXPECT_EQ(SendMessage(t, TBM_GETNUMTICS, 0, 0), 6);  // 0 2 4 6 8 10
  // Index 0 is the tick at 2, as the one at 0 isn't indexed, so index 1 is 4.
  EXPECT_EQ(SendMessage(t, TBM_GETTIC, 1, 0), 4);
  SendMessage(t, TBM_SETSEL, FALSE, MAKELPARAM(2, 7));
  EXPECT_EQ(SendMessage(t, TBM_GETSELSTART, 0, 0), 2);
  EXPECT_EQ(SendMessage(t, TBM_GETSELEND, 0, 0), 7);
  EXPECT_EQ(SendMessage(t, TBM_GETTHUMBLENGTH, 0, 0), 21);
  SendMessage(t, TBM_SETTHUMBLENGTH, 30, 0);  // only with TBS_FIXEDLENGTH
  EXPECT_EQ(SendMessage(t, TBM_GETTHUMBLENGTH, 0, 0), 21);
  // Keeps the other style bits and adds one to a live control, which must then honour it for the
  // same message it ignored just before.
  SetWindowLong(t, GWL_STYLE, GetWindowLong(t, GWL_STYLE) | TBS_FIXEDLENGTH);
  SendMessage(t, TBM_SETTHUMBLENGTH, 30, 0);
  EXPECT_EQ(SendMessage(t, TBM_GETTHUMBLENGTH, 0, 0), 30);
  // a thumb further on sits further on
  RECT a{}, b{};
  SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&a));
  SendMessage(t, TBM_SETPOS, TRUE, 8);
  SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&b));
  // Compares two rectangles instead of fixed pixels, so the check holds whatever the margins are:
  // 4 to 8 must move the thumb right without changing its width.
  EXPECT_GT(b.Left, a.Left);
  EXPECT_EQ(b.Right - b.Left, a.Right - a.Left);
}

TEST_F(CtlRangeTest, TrackBarKeysMoveAndReportToTheParent) {
  HWND t = Child(u"msctls_trackbar32", 0, 10, 10, 200, 40);
  SendMessage(t, TBM_SETRANGE, FALSE, MAKELPARAM(0, 50));
  SendMessage(t, TBM_SETPAGESIZE, 0, 10);
  SendMessage(t, TBM_SETPOS, TRUE, 20);
  struct TCase {
    BYTE Vk;
    WORD Code;
    int Pos;
  };
  // The rows run in order and each starts where the last one ended: 20, 21, 20, 19, 29, 19, 50, 0,
  // 0. The final row presses left at the minimum, where the position stays but the reports still
  // come.
  const TCase cases[] = {{VK_RIGHT, TB_LINEDOWN, 21}, {VK_LEFT, TB_LINEUP, 20},  {VK_UP, TB_LINEUP, 19},
                         {VK_NEXT, TB_PAGEDOWN, 29},  {VK_PRIOR, TB_PAGEUP, 19}, {VK_END, TB_BOTTOM, 50},
                         {VK_HOME, TB_TOP, 0},        {VK_LEFT, TB_LINEUP, 0}};
  for (const auto& c : cases) {
    Reports.clear();
    Key(t, c.Vk);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), c.Pos) << int(c.Vk);
    // Key moves report position 0 whatever the real position is; the parent has to ask with
    // TBM_GETPOS. Each key gives its own code and then TB_ENDTRACK.
    EXPECT_EQ(Reports, (std::vector<TReport>{{WM_HSCROLL, c.Code, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}})) << int(c.Vk);
    EXPECT_EQ(From, t);
  }
  // a vertical one reports with WM_VSCROLL
  HWND v = Child(u"msctls_trackbar32", TBS_VERT, 250, 10, 40, 200);
  Key(v, VK_DOWN);
  // Looks at the first report alone, which is the one from this key since Child emptied the list.
  EXPECT_EQ(Reports.front(), (TReport{WM_VSCROLL, TB_LINEDOWN, 0}));
}

TEST_F(CtlRangeTest, TrackBarThumbDragTracksThenSettles) {
  HWND t = Child(u"msctls_trackbar32", 0, 10, 10, 216, 40);
  SendMessage(t, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
  RECT th{}, ch{};
  SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&th));
  SendMessage(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&ch));
  // The start is 2 pixels inside the thumb and the end is the channel's last column. b takes a.Y
  // while it is still in client coordinates, so both points must be converted after this line.
  POINT a{th.Left + 2, (th.Top + th.Bottom) / 2}, b{ch.Right - 1, a.Y};
  ClientToScreen(t, &a);
  ClientToScreen(t, &b);
  Drv->MoveMouse(a.X, a.Y);
  Drv->PressButton();
  Drv->MoveMouse(b.X, b.Y);
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 10);
  // The number of TB_THUMBTRACK reports isn't fixed, so the test pins the first report and the
  // last two. Stopping here on a shorter list keeps the indexing below in bounds.
  ASSERT_GE(Reports.size(), 3u);
  EXPECT_EQ(Reports[0].Code, TB_THUMBTRACK);
  const std::vector<TReport> tail(Reports.end() - 2, Reports.end());
  EXPECT_EQ(tail, (std::vector<TReport>{{WM_HSCROLL, TB_THUMBPOSITION, 10}, {WM_HSCROLL, TB_ENDTRACK, 0}}));
}

TEST_F(CtlRangeTest, UpDownStepsAskTheParentAndWriteTheBuddy) {
  HWND edit = Child(u"EDIT", 0, 10, 10, 80, 22);
  HWND ud = Child(u"msctls_updown32", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 16, 22);
  // The upper end is in the low word, so this reads as maximum 0 and minimum 100: until a range is
  // set, up counts downwards.
  EXPECT_EQ(SendMessage(ud, UDM_GETRANGE, 0, 0), LRESULT(MAKELONG(0, 100)));  // the system's default
  SendMessage(ud, UDM_SETRANGE32, 0, 1500);
  SendMessage(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  RECT er{}, ur{};
  GetWindowRect(edit, &er);
  GetWindowRect(ud, &ur);
  EXPECT_EQ(ur.Left, er.Right);  // docked at the buddy's right edge
  // The buddy gives up the up-down's 16 pixels from its own 80, so the pair still fills the
  // original width.
  EXPECT_EQ(er.Right - er.Left, 64);
  SendMessage(ud, UDM_SETPOS32, 0, 999);
  char16_t buf[16] = {};
  GetWindowText(edit, buf, 16);
  EXPECT_EQ(String(buf), u"999");
  // From second 0 of holding the button, each step is 5, so a single click already moves by 5.
  UDACCEL acc{0, 5};
  SendMessage(ud, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&acc));
  Reports.clear();
  // Client point 3,3 is in the upper half of the 22 pixel control, hence the up arrow.
  POINT up{3, 3};
  ClientToScreen(ud, &up);
  Drv->Click(up.X, up.Y);
  Pump();
  // The notice carries the position before the step and the proposed change, 999 and 5; the
  // position becomes 1004 after the parent lets it through.
  EXPECT_EQ(Deltas, (std::vector<std::pair<int, int>>{{999, 5}}));
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 1004);
  GetWindowText(edit, buf, 16);
  // Crossing 1000 brings in the thousands separator, which 999 above couldn't show.
  EXPECT_EQ(String(buf), u"1,004");
  EXPECT_EQ(Reports, (std::vector<TReport>{{WM_VSCROLL, SB_THUMBPOSITION, 1004}, {WM_VSCROLL, SB_ENDSCROLL, 1004}}));
  // the buddy's arrow keys step it; a refusal stops the step
  Key(edit, VK_DOWN);
  // The arrow key uses the same step of 5: 1004 - 5 = 999. The refused key press that follows must
  // leave 999 standing.
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 999);
  RefuseDelta = true;
  Key(edit, VK_DOWN);
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 999);
  RefuseDelta = false;
  // a text typed into the buddy is the position; a bad one is flagged
  SetWindowText(edit, u"1,200");
  // Starts as TRUE so that the FALSE below proves the control wrote it; the second call then has
  // to turn it back to TRUE.
  BOOL bad = TRUE;
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&bad)), 1200);
  EXPECT_FALSE(bad);
  SetWindowText(edit, u"abc");
  SendMessage(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&bad));
  EXPECT_TRUE(bad);
}

TEST_F(CtlRangeTest, UpDownStopsAtTheEndsOrWraps) {
  HWND ud = Child(u"msctls_updown32", 0, 10, 10, 16, 30);
  SendMessage(ud, UDM_SETRANGE, 0, MAKELPARAM(3, 0));  // max 3, min 0
  // Starts at the maximum, so the first click up has nowhere to go and must leave 3.
  SendMessage(ud, UDM_SETPOS, 0, MAKELPARAM(3, 0));
  // The click is sent straight to the control in client coordinates: y 2 hits the upper arrow of a
  // 30 pixel control, y 25 the lower one.
  SendMessage(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(ud, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 3);
  SetWindowLong(ud, GWL_STYLE, GetWindowLong(ud, GWL_STYLE) | UDS_WRAP);
  SendMessage(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(ud, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // With UDS_WRAP, up from 3 lands on 0, and down from 0 goes back to 3.
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 0);
  SendMessage(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 25));  // the down arrow
  SendMessage(ud, WM_LBUTTONUP, 0, MAKELPARAM(2, 25));
  EXPECT_EQ(SendMessage(ud, UDM_GETPOS32, 0, 0), 3);
}

TEST_F(CtlRangeTest, StatusBarPartsTextsAndOwnerDraw) {
  // Created with no size at all: the bar works out its own place and width from the parent's
  // client area.
  HWND s = Child(u"msctls_statusbar32", SBARS_SIZEGRIP, 0, 0, 0, 0);
  RECT pc{}, sr{};
  GetClientRect(Parent, &pc);
  GetWindowRect(s, &sr);
  POINT tl{sr.Left, sr.Top};
  // The bar's rectangle is in screen coordinates, so its corner is converted before being compared
  // with the parent's client bottom.
  ScreenToClient(Parent, &tl);
  EXPECT_EQ(tl.Y + (sr.Bottom - sr.Top), pc.Bottom);  // docked at the bottom
  EXPECT_EQ(sr.Right - sr.Left, pc.Right);
  int rights[3] = {100, 250, -1};
  EXPECT_TRUE(SendMessage(s, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  int back[3] = {};
  EXPECT_EQ(SendMessage(s, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[1], 250);
  SendMessage(s, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"Ready"));
  // The low word is the length; the high word holds the drawing type and is masked off.
  EXPECT_EQ(LOWORD(SendMessage(s, SB_GETTEXTLENGTHW, 1, 0)), 5);
  char16_t buf[16] = {};
  SendMessage(s, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(String(buf), u"Ready");
  RECT r{};
  ASSERT_TRUE(SendMessage(s, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // Part 2 starts 2 pixels after the right edge of part 1: 250 + 2 = 252.
  EXPECT_EQ(r.Left, 252);
  EXPECT_EQ(r.Right, pc.Right);
  EXPECT_FALSE(SendMessage(s, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));
  // A count of zero is refused, and the three parts must survive it, since part 2 is used next.
  EXPECT_FALSE(SendMessage(s, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(rights)));
  // an owner-drawn part is drawn by the parent with the data it was given
  SendMessage(s, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 4242);
  // Emptied so that the count of 1 covers just the repaint forced below.
  Drawn.clear();
  InvalidateRect(s, nullptr, TRUE);
  UpdateWindow(s);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].itemID, 2u);
  EXPECT_EQ(Drawn[0].itemData, 4242u);
  EXPECT_EQ(Drawn[0].hwndItem, s);
  // One pixel inside the part's left edge of 252.
  EXPECT_EQ(Drawn[0].rcItem.Left, 253);
  // the simple mode shows its own text over one part
  SendMessage(s, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessage(s, SB_ISSIMPLE, 0, 0));
  // SB_SIMPLEID addresses a text kept apart from the parts, which is why part 1 still answers
  // "Ready" afterwards.
  SendMessage(s, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"Busy"));
  SendMessage(s, SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(String(buf), u"Busy");
  SendMessage(s, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(String(buf), u"Ready");
  // the size grip sizes the window it sits in
  POINT grip{sr.Right - 2, sr.Bottom - 2};
  EXPECT_EQ(SendMessage(s, WM_NCHITTEST, 0, PointToLParam(grip)), HTBOTTOMRIGHT);
}

}  // namespace
