// Which top-level windows a display shows as popups (never its window
// manager's), and layered windows on a display that says whether it can show
// their alpha.

#include <memory>

#include "platform/DisplaySupport.h"
#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using WmPopupSurface = WmTest;

TEST_F(WmPopupSurface, DropDownsMenusHintsAndTipsArePopupsAndFormsAreNot) {
  HWND form = Make("F", WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE, 10, 10, 300, 200);
  struct TCase {
    const char* Kind;
    DWORD Style, ExStyle;
    bool Owned, Popup;
  } cases[] = {
      // a list shown without taking the focus: a child window taken out of its parent
      {"child-style drop-down", WS_CHILD | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, false, true},
      {"bar combo's list, dialog-framed", WS_CHILD | WS_DLGFRAME, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, false, true},
      // a popup that takes the focus, sizeable with its grip
      {"sizeable editor popup", WS_POPUP | WS_THICKFRAME | WS_CLIPCHILDREN, 0, true, true},
      {"bordered list", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, false, true},
      {"menu or submenu", WS_POPUP | WS_CLIPSIBLINGS, WS_EX_TOPMOST, true, true},
      {"hint or screen tip", WS_POPUP | WS_BORDER, WS_EX_TOPMOST, true, true},
      {"key tip", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, false, true},
      {"shadow or drag image", WS_POPUP, WS_EX_LAYERED, true, true},
      {"stay-on-top borderless form", WS_POPUP, WS_EX_TOPMOST, false, true},
      // windows with a title bar, on the task bar, or plain unowned ones are the window manager's
      {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, false},
      {"tool window", WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, true, false},
      {"application window", WS_POPUP, WS_EX_APPWINDOW | WS_EX_TOPMOST, false, false},
      {"unowned borderless form", WS_POPUP, 0, false, false},
  };
  for (const TCase& c : cases) {
    const bool child = c.Style & WS_CHILD;
    HWND w = Make(c.Kind, c.Style, 20, 20, 80, 60, child ? form : (c.Owned ? form : nullptr), c.ExStyle);
    ASSERT_NE(w, nullptr) << c.Kind;
    if (child) {
      EXPECT_FALSE(qvWm::IsPopupSurface(w)) << c.Kind << " inside its parent";
      SetParent(w, nullptr);
    }
    EXPECT_EQ(qvWm::IsPopupSurface(w), c.Popup) << c.Kind;
    DestroyWindow(w);
  }
  EXPECT_FALSE(qvWm::IsPopupSurface(form));
  EXPECT_FALSE(qvWm::IsPopupSurface(nullptr));
}

// A display that shows layered windows' alpha while it can.
class TLayeringDisplay : public THeadlessDriver, public ILayeredDisplay {
 public:
  bool LayeredSurfaces() override { return Can; }
  void PresentLayer(TSurfaceId id, const uint32_t* argb, Integer width, Integer height) override {
    Surface = id;
    Pixels.assign(argb, argb + size_t(width) * size_t(height));
  }
  bool Can = true;
  TSurfaceId Surface = 0;
  std::vector<uint32_t> Pixels;
};

class WmLayeredDisplay : public WmTest {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    auto display = std::make_unique<TLayeringDisplay>();
    Display = display.get();
    qvWm::SetDriver(std::move(display));
    WmTest::SetUp();
  }
  void TearDown() override {
    WmTest::TearDown();
    qvWm::SetDriver(std::make_unique<THeadlessDriver>());
  }
  TLayeringDisplay* Display = nullptr;
};

TEST_F(WmLayeredDisplay, TheLayerGoesToTheDisplayPremultipliedAndLayeringEndsWhereTheDisplayCannot) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 2, 1, nullptr, WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0x80000000u;  // the shadow's half-transparent black
  px[1] = 0xFF204060u;
  SelectObject(mem, dib);
  SIZE size{2, 1};
  POINT src{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(qvWm::LayeredWindowsAvailable());
  ASSERT_TRUE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(Display->Surface, qvWm::SurfaceOf(a));
  EXPECT_EQ(Display->Pixels, (std::vector<uint32_t>{0x80000000u, 0xFF204060u}));
  // a constant alpha scales the whole layer; without per-pixel alpha the pixels are opaque
  blend.SourceConstantAlpha = 128;
  ASSERT_TRUE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(Display->Pixels, (std::vector<uint32_t>{0x40000000u, 0x80102030u}));
  blend = {AC_SRC_OVER, 0, 255, 0};
  ASSERT_TRUE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(Display->Pixels, (std::vector<uint32_t>{0xFF000000u, 0xFF204060u}));

  // a display that cannot show the alpha: the users' opaque fallback applies
  Display->Can = false;
  EXPECT_FALSE(qvWm::LayeredWindowsAvailable());
  EXPECT_FALSE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  EXPECT_FALSE(SetLayeredWindowAttributes(a, 0, 128, LWA_ALPHA));
  Display->Can = true;
  EXPECT_TRUE(qvWm::LayeredWindowsAvailable());
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace wmtest
