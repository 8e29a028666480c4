// Visual styles and composition answer "not available"; the parent
// background still paints.

#include <gtest/gtest.h>

#include "GdiTestUtil.h"
#include "tests/platform/WmRecorder.h"
#include "core/DynLib.h"
#include "platform/WinTheme.h"

using namespace wmtest;
using ImagingTheme = WmTest;

namespace {

// Gives the two messages different colours and places, so the test can tell which of them arrived.
// Both carry the device context in wParam, and the rectangle is in the parent's own coordinates,
// so the caller has to shift the origin for the child.
LRESULT ParentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Paints one pixel at (20, 10) of its client area on erase, one beside it
  // on print: the child at (20, 10) sees them at its own (0, 0) and (1, 0).
  if (msg == WM_ERASEBKGND || msg == WM_PRINTCLIENT) {
    HBRUSH brush = CreateSolidBrush(msg == WM_ERASEBKGND ? RGB(255, 0, 0) : RGB(0, 0, 255));
    const int x = msg == WM_ERASEBKGND ? 20 : 21;
    RECT r{x, 10, x + 1, 11};
    FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    DeleteObject(brush);
    // Nonzero tells the sender that the background has been erased.
    return 1;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(ImagingTheme, ThemeAndCompositionCallsAnswerUnavailable) {
  EXPECT_EQ(nullptr, OpenThemeData(nullptr, u"BUTTON"));
  EXPECT_FALSE(IsThemeActive());
  EXPECT_FALSE(IsAppThemed());
  // The buffers start with text, so an empty name afterwards proves that the failing call cleared
  // it.
  char16_t name[8] = u"x", color[8] = u"x", size[8] = u"x";
  EXPECT_NE(S_OK, GetCurrentThemeName(name, 8, color, 8, size, 8));
  EXPECT_EQ(u'\0', name[0]);
  RECT r{0, 0, 10, 10};
  EXPECT_NE(S_OK, DrawThemeBackground(nullptr, nullptr, 1, 1, &r, nullptr));
  COLORREF c = 0;
  EXPECT_NE(S_OK, GetThemeColor(nullptr, 1, 1, 3803, &c));
  SIZE part{5, 5};
  EXPECT_NE(S_OK, GetThemePartSize(nullptr, nullptr, 1, 1, nullptr, TS_TRUE, &part));
  EXPECT_EQ(0, part.cx);
  // A made-up non-null handle that is never drawn on; it is there to show that the failed call
  // resets it to null.
  HDC paint = reinterpret_cast<HDC>(uintptr_t(1));
  EXPECT_EQ(nullptr, BeginBufferedPaint(nullptr, &r, BPBF_TOPDOWNDIB, nullptr, &paint));
  EXPECT_EQ(nullptr, paint);
  BOOL enabled = TRUE;
  // Unlike its neighbours this call succeeds and reports the answer through the flag, so callers
  // must read the flag and not just the result.
  EXPECT_EQ(S_OK, DwmIsCompositionEnabled(&enabled));
  EXPECT_FALSE(enabled);
  MARGINS m{-1, -1, -1, -1};
  EXPECT_NE(S_OK, DwmExtendFrameIntoClientArea(nullptr, &m));

  // Bound by name, the modules answer the same.
  qvTheme::RegisterModules();
  HMODULE ux = LoadLibrary(u"uxtheme.dll"), dwm = LoadLibrary(u"dwmapi.dll");
  ASSERT_NE(0u, ux);
  ASSERT_NE(0u, dwm);
  auto active = reinterpret_cast<BOOL (*)()>(GetProcAddress(ux, "IsThemeActive"));
  ASSERT_NE(nullptr, active);
  EXPECT_FALSE(active());
  auto composition = reinterpret_cast<HRESULT (*)(BOOL*)>(GetProcAddress(dwm, "DwmIsCompositionEnabled"));
  ASSERT_NE(nullptr, composition);
  // Set back to TRUE, as the direct call above already left it FALSE and would hide a function
  // that writes nothing.
  enabled = TRUE;
  composition(&enabled);
  EXPECT_FALSE(enabled);
  FreeLibrary(ux);
  FreeLibrary(dwm);

  HMODULE img = LoadLibrary(u"msimg32.dll");
  ASSERT_NE(0u, img);
  // Comparing addresses shows that a lookup by name gives the very function that direct calls use.
  EXPECT_EQ(reinterpret_cast<void*>(&GradientFill), GetProcAddress(img, "GradientFill"));
  EXPECT_EQ(reinterpret_cast<void*>(&AlphaBlend), GetProcAddress(img, "AlphaBlend"));
  FreeLibrary(img);
}

TEST_F(ImagingTheme, ParentBackgroundPaintsWhatTheParentShowsUnderTheChild) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ParentProc;
  wc.lpszClassName = u"ThemeParent";
  RegisterClass(&wc);
  // A popup without a border has its client area at the window's corner, so the child's position
  // matches the coordinates ParentProc paints at.
  HWND parent = CreateWindowEx(0, u"ThemeParent", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, 0, nullptr);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 20, 10, 30, 30, parent);
  ASSERT_NE(nullptr, child);
  TTestCanvas canvas(3, 1);
  RECT r{0, 0, 3, 1};
  // Parent column 20 lands on canvas column 0 and 21 on column 1. Red and blue together show that
  // both messages were sent; the third pixel keeps the canvas's white.
  ASSERT_EQ(S_OK, DrawThemeParentBackground(child, canvas.DC, &r));
  EXPECT_EQ("rbw\n", canvas.Map({{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}, {RGB(255, 255, 255), 'w'}}));
  // Starts away from zero, so the check fails if the origin is not read at all.
  POINT org{5, 5};
  GetWindowOrgEx(canvas.DC, &org);
  EXPECT_EQ(0, org.X);                                                // the DC's state is put back
  EXPECT_NE(S_OK, DrawThemeParentBackground(parent, canvas.DC, &r));  // no parent
  // Destroying the parent also destroys its child window.
  DestroyWindow(parent);
}
