// Scroll bars of a window's frame and the scroll-bar control: state read
// back, showing and hiding with the range, and the messages a press sends.

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Drives scroll bars, both the ones in a window's frame and the stand-alone control, through a
// headless mouse and keyboard, and checks what they store, draw and send. SetUp installs one
// recorder for the vertical and horizontal scroll messages, which turns each message into a
// TScroll in Scrolls. Press plays a whole mouse gesture, after which a test compares Scrolls with
// the exact sequence it expects. Scrolls grows through a test, so it is cleared between gestures.
class CtlScrollBarTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    for (UINT m : {WM_VSCROLL, WM_HSCROLL})
      R.On(nullptr, m, [this](HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        // The position travels in the high word of wParam. The cast to int16_t keeps its sign, so
        // 0xFFFB is recorded as -5 and not 65531.
        Scrolls.push_back({msg, LOWORD(wp), int16_t(HIWORD(wp)), lp});
        (void)w;
        // The recorder answers without moving the bar, so the bar's own position stays where it
        // was from one gesture to the next.
        return LRESULT(0);
      });
  }

  struct TScroll {
    UINT Msg;
    WORD Code;
    int Pos;
    // The message's lParam: 0 from a bar in the frame, the control's handle from a scroll-bar
    // control.
    LPARAM From;
    bool operator==(const TScroll& o) const { return Msg == o.Msg && Code == o.Code && Pos == o.Pos && From == o.From; }
  };

  // The moves happen while the button is down, which makes them a drag. Scrolls is complete once
  // Pump has run, so check it after Press returns.
  void Press(int x, int y, std::initializer_list<POINT> moves = {}) {
    Drv->MoveMouse(x, y);
    Drv->PressButton();
    for (auto p : moves) Drv->MoveMouse(p.X, p.Y);
    Drv->ReleaseButton();
    Pump();
  }

  std::vector<TScroll> Scrolls;
};

TEST_F(CtlScrollBarTest, InfoIsClampedAndReadBack) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 200);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 100);  // the standard bar's range before any is set
  struct TCase {
    int Min, Max;
    UINT Page;
    int Pos;
    UINT WantPage;
    int WantPos;
  };
  // The page is cut to Max - Min + 1, then the position to Min..Max - (page - 1), or to Max when
  // the page is 0. For 0..99 with page 10, position 95 becomes 99 - 9 = 90; for 0..9, page 30
  // becomes 10 and leaves 0 as the one position.
  const TCase cases[] = {
      {0, 99, 10, 50, 10, 50}, {0, 99, 10, 95, 10, 90}, {0, 99, 10, -4, 10, 0},
      {0, 9, 30, 5, 10, 0},    {10, 20, 0, 25, 0, 20},  {-5, 5, 2, -9, 2, -5},
  };
  for (const auto& c : cases) {
    SCROLLINFO set{sizeof(set), SIF_ALL, c.Min, c.Max, c.Page, c.Pos, 0};
    // SetScrollInfo returns the position after clamping, not the one asked for.
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &set, TRUE), c.WantPos);
    SCROLLINFO got{};
    got.cbSize = sizeof(got);
    got.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
    EXPECT_EQ(got.nPage, c.WantPage) << c.Min << ".." << c.Max;
    EXPECT_EQ(got.nPos, c.WantPos) << c.Min << ".." << c.Max;
    EXPECT_EQ(GetScrollPos(w, SB_VERT), c.WantPos);
  }
  int lo = 0, hi = 0;
  SetScrollRange(w, SB_VERT, 3, 30, FALSE);
  EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 30);
  // SetScrollPos returns the previous position. The last case left -5, which the range 3..30
  // raised to 3, so 3 comes back and not 7.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 7, FALSE), 3);  // the new range moved it
  // a window that never had the bar has nothing to read
  HWND plain = Make("plain", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &si));
}

TEST_F(CtlScrollBarTest, BarComesAndGoesWithTheRange) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  RECT c{};
  // The window is made without WS_VSCROLL; a range of 100 units with a page of 20 is enough to add
  // the style and take the bar's width from the client area.
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 99, 20, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(w, &c);
  EXPECT_EQ(c.Right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  // The range 0..10 is 11 units, fewer than the page of 20, so there is nothing to scroll.
  si.nMax = 10;  // fits in one page: the bar goes
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(w, &c);
  EXPECT_EQ(c.Right, 200);
  // asked to stay, it stays greyed
  si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &sbi));
  // Element 0 of rgstate describes the bar as a whole; the later elements describe its parts.
  EXPECT_NE(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE, 0u);
  ShowScrollBar(w, SB_VERT, FALSE);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  // The query still succeeds for a hidden bar and reports it through the invisible state.
  ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &sbi));
  EXPECT_NE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u);
}

TEST_F(CtlScrollBarTest, ScrollBarInfoGivesTheGeometry) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 50, 60, 200, 200);
  // With a page of 50 the last position is 99 - 49 = 50, so the thumb rests against the lower
  // arrow.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 50, 50, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &sbi));
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  // rcScrollBar is in screen coordinates, so the window's origin counts: its right edge is 50 +
  // 200 = 250. The thumb's limits below are measured from the top of the bar instead.
  EXPECT_EQ(sbi.rcScrollBar.Left, 250 - cx);
  EXPECT_EQ(sbi.rcScrollBar.Top, 60);
  EXPECT_EQ(sbi.rcScrollBar.Bottom, 260);
  EXPECT_EQ(sbi.dxyLineButton, cx);
  // half the range in view: the thumb is half the track, in its lower half
  const int track = 200 - 2 * cx;
  EXPECT_EQ(sbi.xyThumbBottom - sbi.xyThumbTop, track / 2);
  EXPECT_EQ(sbi.xyThumbBottom, 200 - cx);
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP);
  ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &sbi));
  // Element 1 is the up arrow and element 5 the down arrow; disabling one must leave the other
  // usable.
  EXPECT_NE(sbi.rgstate[1] & STATE_SYSTEM_UNAVAILABLE, 0u);
  EXPECT_EQ(sbi.rgstate[5] & STATE_SYSTEM_UNAVAILABLE, 0u);
}

TEST_F(CtlScrollBarTest, PressesOnTheFrameBarSendScrollCodes) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 200);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  const int x = 200 - cx / 2;
  Press(x, 200 - cx / 2);  // the down arrow
  EXPECT_EQ(Scrolls, (std::vector<TScroll>{{WM_VSCROLL, SB_LINEDOWN, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}));
  Scrolls.clear();
  // The thumb is still at the top, since nothing moved the bar after the arrow press, so 150 lies
  // below it.
  Press(x, 150);  // the track below the thumb
  EXPECT_EQ(Scrolls, (std::vector<TScroll>{{WM_VSCROLL, SB_PAGEDOWN, 0, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0, 0}}));
  Scrolls.clear();
  // dragging the thumb to the far end tracks and then lands on the last position
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  GetScrollBarInfo(w, OBJID_VSCROLL, &sbi);
  // Two pixels inside the thumb, so that the press grabs it and does not page the track.
  const int thumbY = sbi.xyThumbTop + 2;
  Press(x, thumbY, {{x, thumbY + 40}, {x, 199}});
  // At least one track message, then the final position and the end notice. The number of track
  // messages is left open.
  ASSERT_GE(Scrolls.size(), 3u);
  EXPECT_EQ(Scrolls.front().Code, SB_THUMBTRACK);
  // The last position is 99 - 10 + 1 = 90, though the pointer goes on past the track to the
  // window's edge.
  EXPECT_EQ(Scrolls[Scrolls.size() - 2], (TScroll{WM_VSCROLL, SB_THUMBPOSITION, 90, 0}));
  EXPECT_EQ(Scrolls.back(), (TScroll{WM_VSCROLL, SB_ENDSCROLL, 0, 0}));
  // the window moves its own position; the bar keeps it until told
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
}

TEST_F(CtlScrollBarTest, FrameBarsAreDrawnBesideTheClientArea) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 50, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  // RDW_FRAME is needed because the bar lies outside the client area, which is all that an
  // ordinary invalidation repaints.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
  Pump();
  // Surface pixels are rows of 0xRRGGBB, while COLORREF keeps red in the low byte, so red and blue
  // change places: 0x112233 becomes 0x332211.
  auto shown = [&](int x, int y) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(w);
    const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] & 0xFFFFFF;
    return COLORREF(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  };
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  // the track below the thumb, and the arrow buttons' face
  EXPECT_EQ(shown(100 - cx / 2, 100 - cx - 3), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(shown(100 - cx + 3, 3), GetSysColor(COLOR_3DFACE));
}

TEST_F(CtlScrollBarTest, ControlNotifiesItsParentWithItsHandle) {
  HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND bar = CreateWindowEx(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 16, parent, nullptr, 0,
                            nullptr);
  ASSERT_NE(bar, nullptr);
  char16_t name[16] = {};
  GetClassName(bar, name, 16);
  EXPECT_EQ(String(name), u"SCROLLBAR");
  // Both start at 1 so that the zeros below prove the call wrote them.
  int lo = 1, hi = 1;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);  // the control starts empty
  SendMessage(bar, SBM_SETRANGE, 0, 50);
  SendMessage(bar, SBM_SETPOS, 20, TRUE);
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 20);
  // The parent is at the screen's origin and the bar at 10, 10, so its right edge is at 210 and x
  // = 206 falls in the arrow.
  Press(10 + 200 - 4, 18);  // the right arrow
  const LPARAM from = reinterpret_cast<LPARAM>(bar);
  // The position is 0 although the bar stands at 20: line codes carry no position.
  EXPECT_EQ(Scrolls, (std::vector<TScroll>{{WM_HSCROLL, SB_LINERIGHT, 0, from}, {WM_HSCROLL, SB_ENDSCROLL, 0, from}}));
  Scrolls.clear();
  // Keys go to the window with the focus, so the bar needs it before Home is pressed.
  SetFocus(bar);
  Drv->PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(Scrolls, (std::vector<TScroll>{{WM_HSCROLL, SB_TOP, 0, from}, {WM_HSCROLL, SB_ENDSCROLL, 0, from}}));
}

}  // namespace
