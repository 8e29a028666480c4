// What the manager hands the display: only the part that drawing changed,
// everything for a new surface or a new size, and the choice of display.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Driver.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"

namespace {

// Windows of class Fill paint themselves in the colour held in their user data, so a test sets a
// colour, invalidates, and looks at what came out. This driver logs the dirty rectangle of each
// present and then lets the headless driver store the pixels; the tests compare the log with the
// expected area and Shown with the expected colour. The log grows from the first present on, so a
// test clears it just before the step it measures. The display choice test stands apart: it
// changes environment variables and creates drivers without installing them.
class TPresentLog : public THeadlessDriver {
 public:
  std::vector<TRect> Dirty;
  void Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
               const TRect& dirty) override {
    Dirty.push_back(dirty);
    // Passing the call on keeps the headless driver's copy of the surface current, and that copy
    // is what Shown reads.
    THeadlessDriver::Present(id, pixels, width, height, strideBytes, dirty);
  }
};

// The colour is read at paint time, so changing the user data shows nothing until the window is
// invalidated and painted again.
LRESULT FillProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it the window would stay due for painting
    // and Pump would keep getting WM_PAINT.
    HDC dc = BeginPaint(wnd, &ps);
    RECT r;
    GetClientRect(wnd, &r);
    HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtr(wnd, GWLP_USERDATA)));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

class WmPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    auto d = std::make_unique<TPresentLog>();
    // The raw pointer has to be taken before the move empties d. It serves only until TearDown
    // installs another driver.
    Log = d.get();
    qvWm::SetDriver(std::move(d));
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FillProc;
    wc.lpszClassName = u"Fill";
    RegisterClass(&wc);
  }
  void TearDown() override {
    // The reset runs while the logging driver is still installed; only then is a plain headless
    // one put in its place for later tests.
    qvWm::ResetForTests();
    qvWm::SetDriver(std::make_unique<THeadlessDriver>());
  }
  // Peeking ends the loop once nothing is pending, where GetMessage would wait for more.
  void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The pixel the display shows at a point of the top-level window.
  uint32_t Shown(HWND top, int x, int y) {
    const auto* s = Log->SurfaceOf(top);
    // Rows follow each other without padding, so the surface's width is the row length: in a 200
    // wide window the point (15, 15) is pixel 15 * 200 + 15 = 3015. The point is not range
    // checked.
    return s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
  }
  TPresentLog* Log = nullptr;
};

TEST_F(WmPresent, DrawingAChildPresentsOnlyItsPartAndANewSizePresentsAll) {
  // The top window starts hidden, so both colours are set before the first paint. WS_CLIPCHILDREN
  // keeps the parent's fill out of the child's area, whichever of the two paints last.
  HWND top = CreateWindowEx(0, u"Fill", u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 200, 100, nullptr, nullptr, 0, nullptr);
  SetWindowLongPtr(top, GWLP_USERDATA, RGB(0, 0, 255));
  HWND child = CreateWindowEx(0, u"Fill", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, top, nullptr, 0, nullptr);
  SetWindowLongPtr(child, GWLP_USERDATA, RGB(255, 0, 0));
  ShowWindow(top, SW_SHOWNOACTIVATE);
  Pump();
  ASSERT_FALSE(Log->Dirty.empty());
  EXPECT_EQ(Log->Dirty.front(), Rect(0, 0, 200, 100));  // a new surface gets everything
  // COLORREF holds red in its low byte and the surface holds it in the high one of three: RGB(255,
  // 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 as a pixel.
  EXPECT_EQ(Shown(top, 15, 15), 0xFF0000u);
  EXPECT_EQ(Shown(top, 100, 50), 0x0000FFu);

  Log->Dirty.clear();
  SetWindowLongPtr(child, GWLP_USERDATA, RGB(0, 255, 0));
  InvalidateRect(child, nullptr, TRUE);
  // UpdateWindow sends the WM_PAINT directly, so no Pump is needed here.
  UpdateWindow(child);
  ASSERT_FALSE(Log->Dirty.empty());
  // The child covers 10 to 60 across and 10 to 40 down. Bounds are checked instead of equality, so
  // a repaint presented in several pieces passes too.
  for (const TRect& d : Log->Dirty) {
    EXPECT_GE(d.Left, 10);
    EXPECT_GE(d.Top, 10);
    EXPECT_LE(d.Right, 60);
    EXPECT_LE(d.Bottom, 40);
  }
  EXPECT_EQ(Shown(top, 15, 15), 0x00FF00u);
  EXPECT_EQ(Shown(top, 100, 50), 0x0000FFu);

  // a new size reaches the display whole, with what was drawn before kept
  Log->Dirty.clear();
  SetWindowPos(top, nullptr, 0, 0, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Pump();
  ASSERT_FALSE(Log->Dirty.empty());
  EXPECT_EQ(Log->Dirty.front(), Rect(0, 0, 300, 150));
  EXPECT_EQ(Shown(top, 15, 15), 0x00FF00u);
}

TEST_F(WmPresent, ScrollingPresentsWhereThePixelsLanded) {
  HWND top = CreateWindowEx(0, u"Fill", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, 0, nullptr);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  Pump();
  Log->Dirty.clear();
  RECT area{0, 0, 100, 40};
  // The 40 rows move down by 10 and the clip cuts them at 40, so pixels land in rows 10 to 40. The
  // flags are 0, so nothing is invalidated, and the uncovered strip above row 10 is not part of
  // the present.
  ScrollWindowEx(top, 0, 10, &area, &area, nullptr, nullptr, 0);
  ASSERT_EQ(Log->Dirty.size(), 1u);
  EXPECT_EQ(Log->Dirty.front(), Rect(0, 10, 100, 40));
}

TEST(DisplayChoice, TheEnvironmentForcesTheDriverAndABadDisplayFallsBackToHeadless) {
  const char* savedDriver = std::getenv("QV_DISPLAY_DRIVER");
  const char* savedDisplay = std::getenv("DISPLAY");
  // The values are copied because a later setenv or unsetenv may invalidate what getenv returned.
  // The pointers themselves then only tell set from unset.
  const std::string driver = savedDriver ? savedDriver : "", display = savedDisplay ? savedDisplay : "";
  struct TCase {
    const char* Forced;   // nullptr: unset
    const char* Display;  // nullptr: unset
  };
  // a display that cannot open leaves the headless one whatever is asked
  const TCase cases[] = {
      {"headless", ":0"}, {nullptr, nullptr}, {"x11", ":4711"}, {nullptr, ":4711"}, {"bogus", nullptr}};
  // Each case sets or clears both variables, so nothing carries over from the case before.
  for (const TCase& c : cases) {
    if (c.Forced)
      setenv("QV_DISPLAY_DRIVER", c.Forced, 1);
    else
      unsetenv("QV_DISPLAY_DRIVER");
    if (c.Display)
      setenv("DISPLAY", c.Display, 1);
    else
      unsetenv("DISPLAY");
    auto d = qvWm::CreateDefaultDriver();
    ASSERT_TRUE(d);
    EXPECT_EQ(String(d->Name()), u"headless") << (c.Forced ? c.Forced : "-") << " " << (c.Display ? c.Display : "-");
  }
  // A variable that was unset is removed again, not left behind as an empty string.
  if (savedDriver)
    setenv("QV_DISPLAY_DRIVER", driver.c_str(), 1);
  else
    unsetenv("QV_DISPLAY_DRIVER");
  if (savedDisplay)
    setenv("DISPLAY", display.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

TEST_F(WmPresent, AWindowAskingForANativeWindowKeepsOneIdWhileItLives) {
  HWND top = CreateWindowEx(0, u"Fill", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, 0, nullptr);
  HWND video = CreateWindowEx(0, u"Fill", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, 0, nullptr);
  // The second call must return the id made by the first. Once the window is destroyed, its old
  // handle gives 0.
  const uint64_t id = qvWm::NativeWindowOf(video);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(qvWm::NativeWindowOf(video), id);
  DestroyWindow(video);
  EXPECT_EQ(qvWm::NativeWindowOf(video), 0u);
}

}  // namespace
