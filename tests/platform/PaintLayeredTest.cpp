// Layered windows: constant alpha and colour keys, pixels given with
// UpdateLayeredWindow, animations, and the switch that makes them unavailable.

#include "tests/platform/WmRecorder.h"

namespace wmtest {
namespace {

using PaintLayered = WmTest;

TEST_F(PaintLayered, UpdateLayeredWindowMovesSizesAndKeepsThePixelsWithTheirAlpha) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  // A negative height makes the section top-down, so pixel (x, y) is px[y * 4 + x] and px[0] is
  // the top left.
  bi.bmiHeader.biHeight = -3;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  // Adding i (0 to 11) changes only the lowest byte, 0x10 to 0x1B. Every pixel is then distinct,
  // and no colour byte exceeds the alpha 0x80, as premultiplied pixels require.
  for (int i = 0; i < 12; ++i) px[i] = 0x80402010u + uint32_t(i);  // premultiplied, half transparent
  SelectObject(mem, dib);
  // From (1, 1), a 3 x 2 source ends exactly at the bitmap's right and bottom edges: 1 + 3 = 4
  // columns, 1 + 2 = 3 rows.
  POINT pos{50, 60}, src{1, 1};
  SIZE size{3, 2};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(a, screen, &pos, &size, mem, &src, 0, &blend, ULW_ALPHA));
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Rect(50, 60, 53, 62));
  std::vector<uint32_t> got;
  TSize gotSize;
  ASSERT_TRUE(qvWm::LayeredWindowPixels(a, got, gotSize));
  EXPECT_EQ(gotSize, (TSize{3, 2}));
  // 1 * 4 + 1 = 5. The value comes back unscaled: the constant alpha of 200 is kept apart from the
  // pixels and read through the attributes below.
  EXPECT_EQ(got[0], 0x80402010u + 5);  // row 1, column 1 of the source
  // The last layer pixel (2, 1) is source column 3, row 2: 2 * 4 + 3 = 11.
  EXPECT_EQ(got[5], 0x80402010u + 11);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(a, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, LWA_ALPHA);
  // a source rectangle past the bitmap, unknown flags, or a window that is not layered are refused
  POINT far{2, 2};
  // From (2, 2) the source would need 2 + 3 = 5 columns and 2 + 2 = 4 rows of a 4 x 3 bitmap.
  EXPECT_FALSE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &far, 0, &blend, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, &blend, 0x100));
  HWND plain = Make("P", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  EXPECT_FALSE(UpdateLayeredWindow(plain, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  // The DC goes first because GDI does not delete a bitmap that is still selected into one.
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  DestroyWindow(a);
  EXPECT_FALSE(qvWm::LayeredWindowPixels(a, got, gotSize));
}

// A palette section written only through its bits and never drawn on still
// hands the layer the colours its indexes name.
TEST_F(PaintLayered, APaletteSectionNeverDrawnOnGivesTheColoursOfItsIndexes) {
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 4, 2, nullptr, WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // BITMAPINFO declares room for one colour only, so the header and both palette entries are laid
  // out together here and cast for the call.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } bi{};
  bi.h.biSize = sizeof(BITMAPINFOHEADER);
  bi.h.biWidth = 4;
  bi.h.biHeight = -2;
  bi.h.biPlanes = 1;
  bi.h.biBitCount = 8;
  // Zero would mean a full palette of 256 entries at 8 bits, read past the two that exist.
  bi.h.biClrUsed = 2;
  bi.colors[0] = RGBQUAD{0x00, 0x00, 0xFF, 0};  // red
  bi.colors[1] = RGBQUAD{0xFF, 0x00, 0x00, 0};  // blue
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* idx = static_cast<BYTE*>(bits);
  const BYTE rows[2][4] = {{0, 1, 0, 1}, {1, 1, 0, 0}};
  // Rows are padded to four bytes; four 8-bit pixels fill that exactly, so the stride equals the
  // width.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) idx[y * 4 + x] = rows[y][x];
  SelectObject(mem, dib);
  SIZE size{4, 2};
  POINT src{0, 0};
  ASSERT_TRUE(UpdateLayeredWindow(a, screen, nullptr, &size, mem, &src, 0, nullptr, ULW_OPAQUE));
  std::vector<uint32_t> got;
  TSize gotSize;
  ASSERT_TRUE(qvWm::LayeredWindowPixels(a, got, gotSize));
  // The mask drops the alpha byte. Layer pixels are 0xRRGGBB, so index 0 gives 0xFF0000 and index
  // 1 gives 0x0000FF.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(got[size_t(y * 4 + x)] & 0xFFFFFF, rows[y][x] ? 0x0000FFu : 0xFF0000u) << x << "," << y;
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  DestroyWindow(a);
}

TEST_F(PaintLayered, SwitchedOffLayeredWindowsAndAnimationsReportThemselvesUnavailable) {
  // Created without WS_VISIBLE, so the animation below is what shows it.
  HWND a = Make("A", WS_POPUP, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  EXPECT_TRUE(SetLayeredWindowAttributes(a, 0, 128, LWA_ALPHA));
  EXPECT_TRUE(AnimateWindow(a, 200, AW_BLEND | AW_ACTIVATE));
  EXPECT_TRUE(IsWindowVisible(a));
  qvWm::SetLayeredWindowsAvailable(false);
  EXPECT_FALSE(SetLayeredWindowAttributes(a, 0, 64, LWA_ALPHA));
  EXPECT_FALSE(AnimateWindow(a, 200, AW_BLEND | AW_HIDE));
  EXPECT_TRUE(IsWindowVisible(a));  // the caller's fallback hides it
  SIZE size{2, 2};
  EXPECT_FALSE(UpdateLayeredWindow(a, nullptr, nullptr, &size, nullptr, nullptr, 0, nullptr, ULW_OPAQUE));
  // The switch outlives the window, so the reset must turn it on again for later tests.
  qvWm::ResetForTests();
  EXPECT_TRUE(qvWm::LayeredWindowsAvailable());
}

}  // namespace
}  // namespace wmtest
