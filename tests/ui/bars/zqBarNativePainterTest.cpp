/*
 * Checks that the size grip of a status bar takes its size from the visual theme only for the
 * native painter and only while a theme is available. Fake theme functions stand in for
 * uxtheme.dll and are bound for the lifetime of one scoped object. The test runs inside that scope
 * first and then again after it, where both the theme and its sizes must be gone.
 */
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/DynLib.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "ui/skins/zqThemeManager.h"

namespace {

// A theme library that is active, opens every class, gives 11 x 13 parts and
// records what it is asked to draw.
std::vector<std::string> gDrawn;

// The value 7 only has to be a non-null handle, as none of the fakes looks into it.
HTHEME FakeOpen(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(intptr_t(7)); }
HRESULT FakeClose(HTHEME) { return S_OK; }
BOOL FakeActive() { return TRUE; }
HRESULT FakeDraw(HTHEME, HDC, int part, int state, const RECT* r, const RECT*) {
  gDrawn.push_back("part " + std::to_string(part) + " state " + std::to_string(state) + " at " +
                   std::to_string(r->Left) + "," + std::to_string(r->Top));
  return S_OK;
}
HRESULT FakePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE* out) {
  *out = SIZE{11, 13};
  return S_OK;
}

struct TRecordingTheme {
  TRecordingTheme() {
    gDrawn.clear();
    // The table goes in before the rebind, so that the rebind finds the fakes. The destructor
    // keeps the same order to put the regular modules back.
    qvDynLib::RegisterBuiltinModule(u"uxtheme.dll", {{"OpenThemeData", 0, reinterpret_cast<void*>(&FakeOpen)},
                                                     {"CloseThemeData", 0, reinterpret_cast<void*>(&FakeClose)},
                                                     {"IsThemeActive", 0, reinterpret_cast<void*>(&FakeActive)},
                                                     {"DrawThemeBackground", 0, reinterpret_cast<void*>(&FakeDraw)},
                                                     {"GetThemePartSize", 0, reinterpret_cast<void*>(&FakePartSize)}});
    zqThemeManager::RebindThemeModules();
  }
  ~TRecordingTheme() {
    qvTheme::RegisterModules();
    zqThemeManager::RebindThemeModules();
  }
};

class NativeBarPainter : public TBarsTest {};

TEST_F(NativeBarPainter, TheNativeBackgroundUsesTheThemedGripOnlyWithThemes) {
  TzqBarXPPainter native;
  TzqBarPainter classic;
  {
    TRecordingTheme theme;
    // Declared after the theme, the manager is destroyed before it, while the fakes are still
    // bound.
    TzqBarManager manager(Form);
    manager.StyleChanged();
    ASSERT_TRUE(manager.ThemeAvailable());
    EXPECT_EQ((TSize{11, 13}), native.StatusBarGripSize(&manager));
    EXPECT_EQ((TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)}),
              classic.StatusBarGripSize(&manager));
    TBitmap bitmap;
    bitmap.SetSize(20, 20);
    TzqBarXPPainter::DrawNativeSizeGrip(nullptr, bitmap.Canvas()->Handle(), TRect{4, 5, 15, 18}, nullptr);
    // Only the left and top of the rectangle are recorded, so {4, 5, 15, 18} reads "at 4,5".
    EXPECT_EQ(std::vector<std::string>{"part 3 state 0 at 4,5"}, gDrawn);
  }
  // Without visual styles even the native painter falls back to the system sizes.
  TzqBarManager manager(Form);
  manager.StyleChanged();
  EXPECT_FALSE(manager.ThemeAvailable());
  EXPECT_EQ((TSize{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)}),
            native.StatusBarGripSize(&manager));
}

}  // namespace
