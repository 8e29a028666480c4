// The system's answers: its version, non-client metrics and fonts, the
// switches for effects, and notices sent when a test changes the settings.

#include "tests/platform/WmRecorder.h"

#include "platform/SysVersion.h"

namespace wmtest {
namespace {

using System = WmTest;

// Starts from the defaults, swaps in an XP description through SetSystemVersion, then resets it.
// The description is shared state behind GetVersionEx, GetVersion, Win32MajorVersion and
// IsWow64Process, so the one swap must show in their answers.
TEST_F(System, TheVersionIsWindows7AndTestsCanChangeIt) {
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionEx(&ex));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.wProductType, 1);
  // The low byte holds the major version and the next byte the minor, so 6.1 reads as 0x0106, not
  // 0x0601.
  EXPECT_EQ(GetVersion() & 0xFFFF, 0x0106u);
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);  // NT family
  EXPECT_EQ(Win32MajorVersion(), 6u);
  BOOL wow = TRUE;
  ASSERT_TRUE(IsWow64Process(nullptr, &wow));
  EXPECT_FALSE(wow);
  // a size that names neither record is refused
  OSVERSIONINFOW bad{};
  bad.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionEx(&bad));
  EXPECT_FALSE(GetVersionEx(nullptr));

  qvWm::TSystemVersion xp;
  xp.Major = 5;
  xp.Minor = 1;
  xp.Build = 2600;
  xp.ServicePack = u"Service Pack 3";
  xp.Wow64 = true;
  qvWm::SetSystemVersion(xp);
  OSVERSIONINFOW plain{};
  plain.dwOSVersionInfoSize = sizeof(plain);
  ASSERT_TRUE(GetVersionEx(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 5u);
  EXPECT_EQ(Win32MajorVersion(), 5u);
  EXPECT_EQ(String(plain.szCSDVersion), u"Service Pack 3");
  // wow was left FALSE by the first call, so TRUE here has to come from the new description.
  IsWow64Process(nullptr, &wow);
  EXPECT_TRUE(wow);
  xp.Platform = VER_PLATFORM_WIN32_WINDOWS;
  qvWm::SetSystemVersion(xp);
  EXPECT_NE(GetVersion() & 0x80000000u, 0u);
  // Drops the XP description so that it does not carry over into later tests; the next line checks
  // that major version 6 is back.
  qvWm::ResetForTests();
  EXPECT_EQ(qvWm::SystemVersion().Major, 6u);
}

TEST_F(System, NonClientMetricsCarryTheUiFontsAndFollowTheMetricsTable) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0));
  EXPECT_EQ(String(m.lfMessageFont.lfFaceName), u"Segoe UI");
  EXPECT_EQ(m.lfMenuFont.lfHeight, -12);
  EXPECT_EQ(m.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(m.iCaptionHeight, GetSystemMetrics(SM_CYSIZE));
  // the older, shorter record is served without its last field
  NONCLIENTMETRICSW old{};
  // Leaves out the trailing int, iPaddedBorderWidth. The 77 put there next is a marker: it
  // survives only if the call stops writing at cbSize.
  old.cbSize = sizeof(old) - sizeof(int);
  old.iPaddedBorderWidth = 77;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, old.cbSize, &old, 0));
  EXPECT_EQ(old.iPaddedBorderWidth, 77);
  NONCLIENTMETRICSW wrong{};
  wrong.cbSize = 8;
  EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 8, &wrong, 0));

  // a change is kept and told to the top-level windows when asked
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  // Discards what creating the window logged, so the expectations below see only the notices.
  R.Log.clear();
  // m still holds the values read at the top, so writing it back changes just the message font's
  // height.
  m.lfMessageFont.lfHeight = -16;
  ASSERT_TRUE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, SPIF_SENDCHANGE));
  EXPECT_TRUE(R.Expect({{"A", WM_SETTINGCHANGE, int64_t(SPI_SETNONCLIENTMETRICS)}}));
  // Reads into a fresh record, because m already holds -16 and would prove nothing.
  NONCLIENTMETRICSW again{};
  again.cbSize = sizeof(again);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(again), &again, 0);
  EXPECT_EQ(again.lfMessageFont.lfHeight, -16);
  qvWm::NotifySysColorChange();
  EXPECT_TRUE(R.Expect({{"A", WM_SYSCOLORCHANGE}}));
  (void)a;
}

TEST_F(System, AnimationsAndFadesAreOff) {
  const UINT off[] = {
      SPI_GETMENUANIMATION, SPI_GETTOOLTIPANIMATION, SPI_GETTOOLTIPFADE,         SPI_GETCOMBOBOXANIMATION,
      SPI_GETMENUFADE,      SPI_GETSELECTIONFADE,    SPI_GETCLIENTAREAANIMATION, SPI_GETLISTBOXSMOOTHSCROLLING};
  for (UINT action : off) {
    // Starts as the opposite of the expected answer, so a call that succeeds without writing the
    // value is caught. iMinAnimate and lines below start off wrong for the same reason.
    BOOL v = TRUE;
    ASSERT_TRUE(SystemParametersInfo(action, 0, &v, 0)) << action;
    EXPECT_FALSE(v) << action;
    EXPECT_FALSE(SystemParametersInfo(action, 0, nullptr, 0)) << action;
  }
  ANIMATIONINFO ai{sizeof(ai), 1};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETANIMATION, sizeof(ai), &ai, 0));
  EXPECT_EQ(ai.iMinAnimate, 0);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

TEST_F(System, ChangedScreensAreToldToTopLevelWindowsAndThereIsNoMdiClient) {
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10);
  R.Log.clear();
  // Expects the work area notice alone, without WM_DISPLAYCHANGE.
  Drv->SetMonitors({TMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 700}, 96, true, u"DISPLAY1"}});
  EXPECT_TRUE(R.Expect({{"A", WM_SETTINGCHANGE, int64_t(SPI_SETWORKAREA)}}));
  Drv->SetMonitors({TMonitorDesc{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, 96, true, u"DISPLAY1"}});
  // Size and work area both change, so two messages come, the display change first. The count
  // relies on Expect having emptied the log of the earlier notice.
  ASSERT_EQ(R.Log.size(), 2u);
  EXPECT_EQ(R.Log[0].Msg, UINT(WM_DISPLAYCHANGE));
  // The new size travels in lParam, width in the low word and height in the high word.
  EXPECT_EQ(R.Log[0].L, MAKELPARAM(1280, 1024));
  EXPECT_EQ(R.Log[1].Msg, UINT(WM_SETTINGCHANGE));
  R.Log.clear();
  Drv->SetMonitors({TMonitorDesc{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, 96, true, u"DISPLAY1"}});
  EXPECT_TRUE(R.Log.empty());  // the same screens again: nothing to tell
  // no MDI client class; MDI questions get the ordinary answers
  WNDCLASSW wc{};
  EXPECT_FALSE(GetClassInfo(0, u"MDICLIENT", &wc));
  // The parent is a valid window, so the null result comes from the missing class.
  EXPECT_EQ(CreateWindowEx(0, u"MDICLIENT", u"", WS_CHILD, 0, 0, 10, 10, a, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(SendMessage(a, WM_MDIGETACTIVE, 0, 0), 0);
}

}  // namespace
}  // namespace wmtest
