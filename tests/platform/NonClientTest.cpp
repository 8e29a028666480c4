// The non-client area: hit codes, sizing by the border, moving by the caption,
// the caption buttons and the classic frame's pixels.

#include <deque>

#include "platform/WinImage.h"
#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

class NonClient : public WmTest {
 protected:
  // The user's next steps, one each time the message loop would wait.
  void Script(std::deque<std::function<void()>> steps) {
    Steps = std::move(steps);
    Drv->SetIdleHandler([this] {
      if (Steps.empty()) return false;
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }
  std::deque<std::function<void()>> Steps;
};

TEST_F(NonClient, HitCodesCoverEveryPartOfAnOverlappedWindow) {
  // 300 x 200 at (100, 100): frame 4, caption 22 (21 + a line), buttons 34 x 17 two pixels in
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                WS_EX_CONTEXTHELP);
  struct TCase {
    int X, Y;
    LRESULT Hit;
  } cases[] = {
      {99, 150, HTNOWHERE},      {101, 101, HTTOPLEFT},   {398, 101, HTTOPRIGHT}, {101, 298, HTBOTTOMLEFT},
      {398, 298, HTBOTTOMRIGHT}, {101, 200, HTLEFT},      {398, 200, HTRIGHT},    {250, 101, HTTOP},
      {250, 298, HTBOTTOM},      {200, 110, HTCAPTION},   {107, 110, HTSYSMENU},  {380, 110, HTCLOSE},
      {340, 110, HTMAXBUTTON},   {310, 110, HTMINBUTTON}, {200, 150, HTCLIENT},   {390, 150, HTVSCROLL},
      {200, 290, HTHSCROLL},     {390, 290, HTGROWBOX},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(c.X, c.Y)), c.Hit) << c.X << "," << c.Y;
  // a maximized window has no sizing border; a minimized one is all caption
  ShowWindow(a, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_NE(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(r.Left + 1, r.Top + 30)), HTLEFT);
  ShowWindow(a, SW_MINIMIZE);
  GetWindowRect(a, &r);
  EXPECT_EQ(SendMessage(a, WM_NCHITTEST, 0, MAKELPARAM(r.Left + 5, r.Top + 5)), HTCAPTION);
  // a tool window's caption has only its close button; the help button stands where the others would
  HWND t = Make("T", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 100, 60, nullptr, WS_EX_TOOLWINDOW);
  EXPECT_EQ(SendMessage(t, WM_NCHITTEST, 0, MAKELPARAM(90, 8)), HTCLOSE);
  EXPECT_EQ(SendMessage(t, WM_NCHITTEST, 0, MAKELPARAM(5, 8)), HTCAPTION);
  HWND h = Make("H", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 100, 200, 60, nullptr, WS_EX_CONTEXTHELP);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(150, 110)), HTHELP);
}

// The placement names the rectangle a window comes back to, also while it is minimized or maximized.
TEST_F(NonClient, ThePlacementKeepsTheRestoredRectangle) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, 0);
  const TRect normal{100, 100, 400, 300};
  struct TCase {
    int Show;
    UINT ShowCmd;
  } cases[] = {{SW_SHOWNORMAL, SW_SHOWNORMAL},
               {SW_MINIMIZE, SW_SHOWMINIMIZED},
               {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
               {SW_RESTORE, SW_SHOWNORMAL}};
  for (const TCase& c : cases) {
    ShowWindow(a, c.Show);
    WINDOWPLACEMENT p{};
    p.length = sizeof(p);
    ASSERT_TRUE(GetWindowPlacement(a, &p)) << c.Show;
    EXPECT_EQ(c.ShowCmd, p.showCmd) << c.Show;
    EXPECT_EQ(normal, TRect(p.rcNormalPosition)) << c.Show;
  }
  WINDOWPLACEMENT none{};
  EXPECT_FALSE(GetWindowPlacement(nullptr, &none));
}

TEST_F(NonClient, APopupSizedByDraggingItsBorder) {
  HWND a = Make("A", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 200, 150);
  SetActiveWindow(a);
  Drv->MoveMouse(298, 248);  // the bottom-right corner
  Pump();
  R.Log.clear();
  R.On(a, WM_SIZING, [](HWND, UINT, WPARAM, LPARAM lp) {
    // the window keeps its height a multiple of ten
    auto* rc = reinterpret_cast<RECT*>(lp);
    rc->Bottom = rc->Top + (rc->Bottom - rc->Top) / 10 * 10;
    return LRESULT(TRUE);
  });
  Script({[&] { Drv->MoveMouse(318, 263); }, [&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_NCLBUTTONDOWN, HTBOTTOMRIGHT},
                        {"A", WM_SYSCOMMAND, int64_t(SC_SIZE + WMSZ_BOTTOMRIGHT)},
                        {"A", WM_GETMINMAXINFO},
                        {"A", WM_ENTERSIZEMOVE},
                        {"A", WM_SIZING, int64_t(WMSZ_BOTTOMRIGHT)},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_GETMINMAXINFO},
                        {"A", WM_NCCALCSIZE},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_SIZE},
                        {"A", WM_CAPTURECHANGED},
                        {"A", WM_EXITSIZEMOVE}}));
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(100, 100, 320, 260));
  EXPECT_EQ(GetCapture(), nullptr);

  // dragging the left edge far right stops at the smallest width; Escape puts everything back
  Drv->MoveMouse(101, 150);
  Pump();
  R.Handlers.clear();
  Script({[&] { Drv->MoveMouse(400, 150); },
          [&] {
            RECT now;
            GetWindowRect(a, &now);
            EXPECT_EQ(now.Right - now.Left, GetSystemMetrics(SM_CXMINTRACK));
            EXPECT_EQ(now.Right, 320);
            Drv->PressKey(VK_ESCAPE);
          }});
  Drv->PressButton();
  Pump();
  Drv->ReleaseButton();
  Pump();
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(100, 100, 320, 260));
}

TEST_F(NonClient, AWindowMovedByItsCaption) {
  HWND a = Make("A", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 200, 150);
  HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, a);
  SetActiveWindow(a);
  Drv->MoveMouse(150, 110);
  Pump();
  R.Log.clear();
  R.On(a, WM_MOVING, [](HWND, UINT, WPARAM, LPARAM lp) {
    // the window stays on the row it started on
    auto* rc = reinterpret_cast<RECT*>(lp);
    const int h = rc->Bottom - rc->Top;
    rc->Top = 100;
    rc->Bottom = 100 + h;
    return LRESULT(TRUE);
  });
  Script({[&] { Drv->MoveMouse(180, 150); }, [&] { Drv->MoveMouse(200, 170); }, [&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Pump();
  EXPECT_TRUE(R.Expect({{"A", WM_NCLBUTTONDOWN, HTCAPTION},
                        {"A", WM_SYSCOMMAND, int64_t(SC_MOVE + HTCAPTION)},
                        {"A", WM_ENTERSIZEMOVE},
                        {"A", WM_MOVING},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_MOVE},
                        {"A", WM_MOVING},
                        {"A", WM_WINDOWPOSCHANGING},
                        {"A", WM_WINDOWPOSCHANGED},
                        {"A", WM_MOVE},
                        {"A", WM_CAPTURECHANGED},
                        {"A", WM_EXITSIZEMOVE}}));
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(150, 100, 350, 250));
  GetWindowRect(c, &r);
  EXPECT_EQ(r.Left, 153);  // the child travels along
  // a caption double click maximizes only with a maximize box
  R.Log.clear();
  SendMessage(a, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 110));
  EXPECT_FALSE(IsZoomed(a));
  SetWindowLong(a, GWL_STYLE, GetWindowLong(a, GWL_STYLE) | WS_MAXIMIZEBOX);
  SendMessage(a, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(200, 110));
  EXPECT_TRUE(IsZoomed(a));
}

// A busy program reads the press, the move, the release and a move after it
// at once: the window moves by the way from the press to the release.
TEST_F(NonClient, ACaptionDragReadAtOnceMovesFromThePress) {
  HWND a = Make("A", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 200, 150);
  SetActiveWindow(a);
  Drv->MoveMouse(150, 110);
  Pump();
  Drv->PressButton();
  Drv->MoveMouse(180, 140);
  Drv->ReleaseButton();
  Drv->MoveMouse(300, 300);
  Pump();
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(130, 130, 330, 280));
}

TEST_F(NonClient, CaptionButtonsActWhenReleasedOverThemselves) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  SetActiveWindow(a);
  struct TCase {
    int X;
    bool StayOver;
    WPARAM Command;  // 0: nothing
  } cases[] = {{310, true, SC_MINIMIZE}, {340, true, SC_MAXIMIZE}, {380, false, 0}};
  for (const TCase& c : cases) {
    std::vector<WPARAM> commands;
    R.On(a, WM_SYSCOMMAND, [&](HWND, UINT, WPARAM w, LPARAM) {
      commands.push_back(w);
      return LRESULT(0);  // recorded, not carried out
    });
    qvClock::Advance(1'000'000);  // no double clicks
    Drv->MoveMouse(c.X, 110);
    Pump();
    Script({[&] {
      if (!c.StayOver) Drv->MoveMouse(200, 200);
      Drv->ReleaseButton();
    }});
    Drv->PressButton();
    Pump();
    if (c.Command) {
      ASSERT_EQ(commands.size(), 1u) << c.X;
      EXPECT_EQ(commands[0], c.Command);
    } else {
      EXPECT_TRUE(commands.empty()) << c.X;
    }
  }
  // the close button, carried out, closes
  R.Handlers.clear();
  qvClock::Advance(1'000'000);
  Drv->MoveMouse(380, 110);
  Pump();
  Script({[&] { Drv->ReleaseButton(); }});
  Drv->PressButton();
  Pump();
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(NonClient, TheClassicFrameShowsActiveAndInactiveCaptions) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  HWND b = Make("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100);
  SetActiveWindow(a);
  Pump();
  auto shown = [&](HWND w, int x, int y) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(w);
    const uint32_t p = s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] & 0xFFFFFF;
    return COLORREF(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  };
  // the gradient starts in the caption colour at its left end
  EXPECT_EQ(shown(a, 4, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(shown(b, 4, 10), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(shown(a, 0, 50), GetSysColor(COLOR_3DLIGHT));  // the raised outer edge
  EXPECT_EQ(shown(a, 3, 50), GetSysColor(COLOR_ACTIVEBORDER));
  SetActiveWindow(b);
  EXPECT_EQ(shown(a, 4, 10), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(shown(b, 4, 10), GetSysColor(COLOR_ACTIVECAPTION));
  // the class's small icon stands at the caption's left end
  WNDCLASSW wc{};
  wc.lpfnWndProc = &TRecorder::Proc;
  wc.lpszClassName = u"RecIcon";
  wc.hIcon = LoadIconW(0, MAKEINTRESOURCEW(IDI_APPLICATION));
  RegisterClass(&wc);
  HWND withIcon = Make("I", WS_OVERLAPPEDWINDOW, 0, 300, 200, 100, nullptr, 0, u"RecIcon");
  ShowWindow(withIcon, SW_SHOWNA);
  Pump();
  int iconPixels = 0;
  for (int y = 6; y < 22; ++y)
    for (int x = 6; x < 22; ++x) iconPixels += shown(withIcon, x, y) != shown(b, x, y);
  EXPECT_GT(iconPixels, 10);
  // a window that paints its own frame gets no classic one
  HWND own = Make("Own", WS_OVERLAPPEDWINDOW, 0, 200, 200, 100);
  R.On(own, WM_NCPAINT, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
  ShowWindow(own, SW_SHOWNA);
  Pump();
  EXPECT_EQ(shown(own, 4, 10), COLORREF(0));
  // AdjustWindowRectEx gives the window for a client rectangle
  RECT r{0, 0, 100, 50};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(r, Rect(-4, -26, 104, 54));
}

TEST_F(NonClient, AWindowDcTakesOverTheRegionItIntersectsOrExcludes) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  struct TCase {
    DWORD Flags;
    bool TakenOver;
  } cases[] = {{DCX_WINDOW | DCX_INTERSECTRGN, true}, {DCX_WINDOW | DCX_EXCLUDERGN, true}, {DCX_WINDOW, false}};
  for (const TCase& c : cases) {
    HRGN rgn = CreateRectRgn(0, 0, 50, 50);
    HDC dc = GetDCEx(a, rgn, c.Flags);
    ASSERT_NE(dc, nullptr);
    ReleaseDC(a, dc);
    EXPECT_EQ(GetObjectType(rgn), c.TakenOver ? 0u : DWORD(OBJ_REGION)) << c.Flags;
    if (!c.TakenOver) DeleteObject(rgn);
  }
  // the default frame paint draws the part it is sent and leaves the sender's region alone
  HRGN part = CreateRectRgn(0, 0, 200, 30);
  DefWindowProc(a, WM_NCPAINT, reinterpret_cast<WPARAM>(part), 0);
  EXPECT_EQ(GetObjectType(part), DWORD(OBJ_REGION));
  DeleteObject(part);
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

TEST_F(NonClient, MaximizingAsksTheWindowForItsLargestSizeAndPlace) {
  HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  ShowWindow(a, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(-4, -4, 1028, 732));  // the frame hangs over the work area's edges
  ShowWindow(a, SW_RESTORE);
  R.On(a, WM_GETMINMAXINFO, [](HWND, UINT, WPARAM, LPARAM l) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    mmi->ptMaxSize = {600, 400};
    mmi->ptMaxPosition = {50, 20};
    return LRESULT(0);
  });
  ShowWindow(a, SW_SHOWMAXIMIZED);
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(50, 20, 650, 420));
  ShowWindow(a, SW_RESTORE);
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(100, 100, 400, 300));
}

}  // namespace
}  // namespace wmtest
