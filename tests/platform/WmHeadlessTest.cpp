// The headless display: configurable screens, surfaces that follow the
// top-level windows, presented pixels, close requests and the extra buttons.

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using WmHeadless = WmTest;

TEST_F(WmHeadless, ScreensAndWorkAreasComeFromTheConfiguredMonitors) {
  Drv->SetMonitors({TMonitorDesc{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, u"DISPLAY1"},
                    TMonitorDesc{{-1280, 0, 0, 1024}, {-1280, 30, 0, 1024}, 120, false, u"DISPLAY2"}});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
  // The second screen lies left of the primary one, from -1280 to 0, so the virtual screen is 1280
  // + 1920 = 3200 wide.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, Rect(0, 0, 1920, 1040));
  struct TCase {
    POINT Pt;
    DWORD Flags;
    const char16_t* Device;  // nullptr: no monitor
  };
  // The point -100,1050 is on no screen: it is left of DISPLAY1 and below DISPLAY2, which ends at
  // 1024. DISPLAY2 is the nearer, some 26 pixels away against 100.
  const TCase cases[] = {
      {{100, 100}, MONITOR_DEFAULTTONULL, u"DISPLAY1"},      {{-5, 500}, MONITOR_DEFAULTTONULL, u"DISPLAY2"},
      {{-100, 1050}, MONITOR_DEFAULTTONULL, nullptr},        {{-100, 1050}, MONITOR_DEFAULTTONEAREST, u"DISPLAY2"},
      {{5000, 5000}, MONITOR_DEFAULTTOPRIMARY, u"DISPLAY1"},
  };
  for (const TCase& c : cases) {
    HMONITOR m = MonitorFromPoint(c.Pt, c.Flags);
    if (!c.Device) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    MONITORINFOEXW mi{};
    // The size tells GetMonitorInfo which structure it was given. The extended one is needed to
    // receive the device name.
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfo(m, &mi));
    EXPECT_EQ(String(mi.szDevice), c.Device) << c.Pt.X << "," << c.Pt.Y;
  }
  // a window on the left screen maximizes into that screen's work area
  HWND a = Make("A", WS_POPUP | WS_THICKFRAME, -1000, 100, 300, 200);
  ShowWindow(a, SW_SHOWMAXIMIZED);
  RECT r;
  GetClientRect(a, &r);
  // The client area fills the whole work area, 1280 wide and 1024 - 30 = 994 high, with nothing
  // taken off for the sizing frame.
  EXPECT_EQ(r, Rect(0, 0, 1280, 994));
  MONITORINFO bad{};
  // A size of 3 matches neither monitor structure, so the call must fail.
  bad.cbSize = 3;
  EXPECT_FALSE(GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &bad));
}

TEST_F(WmHeadless, SurfacesFollowTopLevelWindowsAndTakePresentedPixels) {
  // Surfaces are counted relative to this number, which makes the test independent of any that
  // exist already.
  const size_t before = Drv->SurfaceCount();
  HWND a = Make("A", WS_POPUP, 10, 20, 4, 3);
  HWND c = Make("C", WS_CHILD, 0, 0, 2, 2, a);
  EXPECT_EQ(Drv->SurfaceCount(), before + 1);  // child windows draw into their top-level
  // The same pointer is read after showing, moving and renaming, so the surface must be updated in
  // place. It is not used once the window is destroyed.
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(a);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->Visible);
  ShowWindow(a, SW_SHOWNA);
  EXPECT_TRUE(s->Visible);
  MoveWindow(a, 30, 40, 4, 3, TRUE);
  EXPECT_EQ(s->Rect, Rect(30, 40, 34, 43));
  SetWindowText(a, u"Title");
  EXPECT_EQ(s->Title, u"Title");
  // a 4 x 3 picture with a padded stride; only the dirty part lands, clipped to the surface
  uint32_t pixels[3][6] = {};
  // Each value names its place: row 1, column 1 holds 0x100 + 1 + 1 = 0x102. Columns 4 and 5 are
  // padding and must never land.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) pixels[y][x] = uint32_t(0x100 * y + x + 1);
  // The stride is given in bytes, 24 for six pixels, while the surface packs its rows four pixels
  // wide. A mixed-up stride would therefore shift rows 1 and 2.
  Drv->Present(qvWm::SurfaceOf(a), &pixels[0][0], 4, 3, 6 * 4, Rect(1, 1, 10, 10));
  EXPECT_EQ(s->Pixels[0], 0u);
  EXPECT_EQ(s->Pixels[1 * 4 + 1], 0x102u);
  EXPECT_EQ(s->Pixels[2 * 4 + 3], 0x204u);
  EXPECT_EQ(qvWm::SurfaceOf(c), 0u);
  DestroyWindow(a);
  EXPECT_EQ(Drv->SurfaceCount(), before);
}

TEST_F(WmHeadless, ACloseRequestFromTheDisplayBecomesCloseAndDestroysByDefault) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100);
  R.Ignored.insert(
      {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS});
  R.Log.clear();
  Drv->RequestClose(a);
  Pump();
  // Each step follows from the default handling of the one before: the close command sends
  // WM_CLOSE, and that destroys the window.
  EXPECT_TRUE(R.Expect({{"A", WM_SYSCOMMAND, SC_CLOSE}, {"A", WM_CLOSE}, {"A", WM_DESTROY}, {"A", WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(WmHeadless, LayeredAttributesAndAnimationsThatEndAtOnce) {
  HWND plain = Make("P", WS_POPUP, 0, 0, 10, 10);
  HWND layered = Make("L", WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  // Only a window created with WS_EX_LAYERED accepts these attributes.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 153, LWA_ALPHA));
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, RGB(255, 0, 255), 153, LWA_ALPHA));
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(layered, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 153);
  EXPECT_EQ(flags, LWA_ALPHA);
  EXPECT_FALSE(AnimateWindow(layered, 150, AW_HIDE | AW_BLEND));  // already hidden
  EXPECT_TRUE(AnimateWindow(layered, 150, AW_BLEND));
  EXPECT_TRUE(IsWindowVisible(layered));
  EXPECT_NE(GetActiveWindow(), layered);  // shown without AW_ACTIVATE
  // The window is visible already, so there is nothing to animate and the call fails, just as
  // hiding a hidden window did.
  EXPECT_FALSE(AnimateWindow(layered, 150, AW_BLEND));
  EXPECT_TRUE(AnimateWindow(layered, 150, AW_HIDE | AW_SLIDE | AW_VER_POSITIVE));
  EXPECT_FALSE(IsWindowVisible(layered));
  EXPECT_TRUE(AnimateWindow(plain, 200, AW_ACTIVATE | AW_SLIDE));
  EXPECT_EQ(GetActiveWindow(), plain);
}

TEST_F(WmHeadless, ExtraButtonsAndTheirFlags) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, u"RecDbl");
  Drv->MoveMouse(10, 10);
  // Reads the mouse move out of the queue first, since each round below expects its button message
  // to be the next one.
  Pump();
  struct TCase {
    TMouseButton Button;
    bool Down;
    UINT Msg;
    WPARAM W;
  };
  // The low word of W holds the buttons down after the event, so a release no longer carries its
  // own flag. The high word says which extra button it was. X2 is used while the middle button is
  // held, and MK_MBUTTON appears in both of its messages.
  const TCase cases[] = {
      {mbX1, true, WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)},
      {mbX1, false, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1)},
      {mbMiddle, true, WM_MBUTTONDOWN, MK_MBUTTON},
      {mbX2, true, WM_XBUTTONDOWN, MAKEWPARAM(MK_MBUTTON | MK_XBUTTON2, XBUTTON2)},
      {mbX2, false, WM_XBUTTONUP, MAKEWPARAM(MK_MBUTTON, XBUTTON2)},
      {mbMiddle, false, WM_MBUTTONUP, 0},
  };
  for (const TCase& c : cases) {
    if (c.Down)
      Drv->PressButton(c.Button);
    else
      Drv->ReleaseButton(c.Button);
    qvClock::Advance(1'000'000);  // no double clicks here
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, c.Msg);
    EXPECT_EQ(m.wParam, c.W) << std::hex << c.Msg;
    EXPECT_EQ(m.hwnd, a);
  }
}

}  // namespace
}  // namespace wmtest
