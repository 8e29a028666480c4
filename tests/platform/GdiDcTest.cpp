/*
 * Checks the state a device context carries and the objects it works with: saved levels, origins,
 * clipping, selected pens and bitmaps, and device capabilities. A test changes the state through
 * GDI calls, then reads it back or draws and inspects the pixels. The clip is held in device
 * coordinates but reported in logical ones, so several expectations depend on the window origin at
 * that moment. The GdiPng tests then send surfaces through the PNG encoder and decoder in memory
 * and once through a file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"

namespace {

TEST(GdiDc, SaveAndRestoreBringBackObjectsAttributesAndClip) {
  TTestCanvas c(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const int level = SaveDC(c.DC);
  EXPECT_EQ(level, 1);
  HGDIOBJ oldPen = SelectObject(c.DC, pen);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  SetBkColor(c.DC, RGB(1, 2, 3));
  SetROP2(c.DC, R2_XORPEN);
  SetWindowOrgEx(c.DC, 5, 6, nullptr);
  // With the window origin at (5, 6), this logical rectangle is the single device pixel (0, 0).
  IntersectClipRect(c.DC, 5, 6, 6, 7);
  EXPECT_EQ(SaveDC(c.DC), 2);
  SetBkColor(c.DC, RGB(9, 9, 9));
  // A negative level counts back from the newest save, so -1 is level 2 and brings back the colour
  // that was set before that save.
  EXPECT_TRUE(RestoreDC(c.DC, -1));
  EXPECT_EQ(GetBkColor(c.DC), RGB(1, 2, 3));
  // A positive level is absolute. Going back to level 1 also deselects the red pen, which is why
  // it can be deleted at the end.
  EXPECT_TRUE(RestoreDC(c.DC, level));
  EXPECT_EQ(GetCurrentObject(c.DC, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetBkColor(c.DC), RGB(255, 255, 255));
  EXPECT_EQ(GetROP2(c.DC), R2_COPYPEN);
  POINT org;
  GetWindowOrgEx(c.DC, &org);
  EXPECT_EQ(org, (TPoint{0, 0}));
  // GetClipRgn copies into an existing region, so a placeholder has to be created first. It
  // returns 1 when a clip is set and 0 when there is none.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.DC, clip), 0);  // no clip region any more
  // Levels that do not exist fail.
  EXPECT_FALSE(RestoreDC(c.DC, 1));
  // Restoring level 1 removed it as well, so the stack is empty for absolute and relative levels
  // alike.
  EXPECT_FALSE(RestoreDC(c.DC, -1));
  DeleteObject(clip);
  DeleteObject(pen);
}

TEST(GdiDc, OriginsMapLogicalToDevicePoints) {
  TTestCanvas c(10, 10);
  SetWindowOrgEx(c.DC, 10, 20, nullptr);
  SetViewportOrgEx(c.DC, 3, 4, nullptr);
  POINT p[2] = {{10, 20}, {0, 0}};
  // Device = logical - window origin + viewport origin: (0, 0) becomes (0 - 10 + 3, 0 - 20 + 4) =
  // (-7, -16).
  LPtoDP(c.DC, p, 2);
  EXPECT_EQ(p[0], (TPoint{3, 4}));
  EXPECT_EQ(p[1], (TPoint{-7, -16}));
  DPtoLP(c.DC, p, 2);
  EXPECT_EQ(p[0], (TPoint{10, 20}));
  // Drawing follows: logical (12, 22) is device (5, 6).
  SetPixel(c.DC, 12, 22, 0);
  // With both origins back at zero, GetPixel's coordinates are plain device coordinates.
  SetWindowOrgEx(c.DC, 0, 0, nullptr);
  SetViewportOrgEx(c.DC, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(c.DC, 5, 6), 0u);
  EXPECT_EQ(GetPixel(c.DC, 12, 22), CLR_INVALID);  // outside the bitmap
}

TEST(GdiDc, ClipRectanglesLimitDrawingAndReportTheirBox) {
  TTestCanvas c(6, 4);
  EXPECT_EQ(IntersectClipRect(c.DC, 1, 1, 5, 3), SIMPLEREGION);
  // Cutting column 2 out over the full height leaves two separate rectangles, so the region is no
  // longer simple.
  EXPECT_EQ(ExcludeClipRect(c.DC, 2, 1, 3, 3), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(c.DC, &box), COMPLEXREGION);
  EXPECT_EQ(box, (TRect{1, 1, 5, 3}));
  RECT all{0, 0, 6, 4};
  FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(BW()), Rows({"......", ".#.##.", ".#.##.", "......"}));
  const RECT inside{2, 1, 3, 3}, partly{0, 0, 2, 2};
  // This rectangle is exactly the cut-out column. It lies inside the bounding box, so the answer
  // must come from the region itself.
  EXPECT_FALSE(RectVisible(c.DC, &inside));
  EXPECT_TRUE(RectVisible(c.DC, &partly));
  // The clip region is in device coordinates: moving the window origin
  // does not move it.
  SetWindowOrgEx(c.DC, 1, 0, nullptr);
  EXPECT_EQ(GetClipBox(c.DC, &box), COMPLEXREGION);
  // Logical x is now device x + 1, so the unchanged device box from 1 to 5 is reported as 2 to 6.
  EXPECT_EQ(box, (TRect{2, 1, 6, 3}));
  // A null region removes the clip, and the box becomes the whole bitmap, still shifted by the
  // window origin.
  EXPECT_EQ(SelectClipRgn(c.DC, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(c.DC, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{1, 0, 7, 4}));
}

TEST(GdiDc, ExtSelectClipRgnCombinesWithTheCurrentClip) {
  TTestCanvas c(8, 2);
  HRGN a = CreateRectRgn(0, 0, 4, 2), b = CreateRectRgn(2, 0, 6, 2);
  SelectClipRgn(c.DC, a);
  // The DC keeps its own copy: changing the region later has no effect.
  SetRectRgn(a, 0, 0, 1, 1);
  // XOR of columns 0 to 3 with columns 2 to 5 leaves 0, 1, 4 and 5. A DC that shared the shrunken
  // region a would give a different picture.
  EXPECT_EQ(ExtSelectClipRgn(c.DC, b, RGN_XOR), COMPLEXREGION);
  RECT all{0, 0, 8, 2};
  FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(BW()), Rows({"##..##..", "##..##.."}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.DC, got), 1);
  HRGN want = CreateRectRgn(0, 0, 2, 2), right = CreateRectRgn(4, 0, 6, 2);
  CombineRgn(want, want, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(got, want));
  for (HRGN h : {a, b, got, want, right}) DeleteObject(h);
}

TEST(GdiDc, SurfaceDCDrawsAtItsOriginWithinItsVisibleRegion) {
  auto surface = std::make_shared<TGdiSurface>(8, 4);
  surface->Fill(0x00FFFFFF);
  // A window at (2, 1) of which only its first 3 columns are visible.
  TGdiRegion visible(TRect{0, 0, 3, 10});
  // The visible region is relative to the window. It allows 10 rows, but the window starts at
  // surface row 1 of 4, so only 3 rows remain and the clip box is 3 x 3.
  HDC dc = qvGdi::CreateSurfaceDC(surface, {2, 1}, &visible);
  RECT r{0, 0, 100, 100};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  std::string map;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) map += (surface->Pixel(x, y) & 0xFFFFFF) ? '.' : '#';
    map += '\n';
  }
  EXPECT_EQ(map, Rows({"........", "..###...", "..###...", "..###..."}));
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (TRect{0, 0, 3, 3}));
  // A surface DC reports itself as a plain DC, whereas the canvas DCs in these tests are memory
  // DCs.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_DC);
  DeleteDC(dc);
}

TEST(GdiDc, DeviceCapsDescribeA32BitDisplayAndPalettesAreNoOps) {
  TTestCanvas c(5, 7);
  EXPECT_EQ(GetDeviceCaps(c.DC, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(c.DC, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(c.DC, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(c.DC, TECHNOLOGY), DT_RASDISPLAY);
  // -1 stands for more colours than a palette can count, as on any display deeper than 8 bits.
  EXPECT_EQ(GetDeviceCaps(c.DC, NUMCOLORS), -1);
  EXPECT_EQ(GetNearestColor(c.DC, RGB(12, 34, 56)), RGB(12, 34, 56));
  EXPECT_EQ(RealizePalette(c.DC), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(c.DC)), OBJ_MEMDC);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap.
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(fresh, BITSPIXEL), 1);
  BITMAP bm;
  ASSERT_EQ(GetObject(GetCurrentObject(fresh, OBJ_BITMAP), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteDC(fresh);
}

TEST(GdiDc, ObjectsDescribeThemselvesAndStockObjectsSurviveDeletion) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(4, 5, 6));
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(hatch, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, uintptr_t(HS_BDIAGONAL));
  EXPECT_EQ(GetObjectType(hatch), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  // Deleting a stock object reports success but must leave it usable, so its type is asked for
  // afterwards.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObject(face, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  // Asking again must yield the same handle, which also shows that the deletion above did not
  // discard it.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  DeleteObject(pen);
  DeleteObject(hatch);
}

TEST(GdiDc, SelectedBitmapCannotBeDeletedOrSelectedTwice) {
  TTestCanvas c(2, 2);
  EXPECT_FALSE(DeleteObject(c.Bitmap));
  HDC other = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into one DC at a time, and the canvas still holds this one.
  EXPECT_EQ(SelectObject(other, c.Bitmap), nullptr);
  DeleteDC(other);
}

TEST(GdiPng, WrittenSurfaceReadsBackPixelForPixel) {
  TGdiSurface s(3, 2);
  const uint32_t px[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0x00FFFFFF, 0x00000000};
  for (int i = 0; i < 6; ++i) s.SetPixel(i % 3, i / 3, px[i]);
  std::vector<unsigned char> png;
  ASSERT_TRUE(EncodeSurfaceToPng(s, png));
  auto back = DecodePngToSurface(png.data(), png.size());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 3);
  // The pixels were stored with alpha 0. Without the third argument of EncodeSurfaceToPng that
  // alpha is dropped and each pixel comes back with 0xFF.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back->Pixel(i % 3, i / 3), px[i] | 0xFF000000u) << i;  // written opaque
  // With alpha kept.
  s.SetPixel(0, 0, 0x80FF0000);
  ASSERT_TRUE(EncodeSurfaceToPng(s, png, true));
  back = DecodePngToSurface(png.data(), png.size());
  EXPECT_EQ(back->Pixel(0, 0), 0x80FF0000u);
  // To a file.
  const std::string name = testing::TempDir() + "gdi_png_test.png";
  ASSERT_TRUE(SaveSurfaceToPng(s, name));
  std::ifstream f(name, std::ios::binary);
  std::string head(8, '\0');
  f.read(head.data(), 8);
  // The eight signature bytes hold the letters at positions 1 to 3, after a non-text byte.
  EXPECT_EQ(head.substr(1, 3), "PNG");
  std::remove(name.c_str());
  EXPECT_FALSE(SaveSurfaceToPng(s, "/nonexistent-dir/x.png"));
}

// A palette PNG of 7 x 3 at the depth given: three colours, alpha for the
// first two, and (past 1 bit) indexes past the palette.
std::vector<unsigned char> PalettePng(int depth, bool interlaced) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over its output in pieces; the callback appends each one to the vector passed as
  // the I/O pointer.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, 7, 3, depth, PNG_COLOR_TYPE_PALETTE, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const png_color colours[3] = {{255, 0, 0}, {0, 128, 0}, {1, 2, 3}};
  // A one-bit index can only name two colours, so the third is left out at depth 1.
  png_set_PLTE(png, info, colours, depth == 1 ? 2 : 3);
  const png_byte alpha[2] = {0x40, 0xC0};
  // Only the first two entries get an alpha; libpng treats palette entries past this list as
  // opaque.
  png_set_tRNS(png, info, alpha, 2, nullptr);
  // The rows use indexes past the palette on purpose, so libpng's check for them is switched off.
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  // The rows hold one index per byte; this lets libpng pack them to the file's depth.
  png_set_packing(png);
  const int top = (1 << depth) - 1;
  std::vector<png_byte> rows[3];
  // The index is (3x + 5y) modulo the number of values at this depth. Pixel (1, 0) is 1 at depth 1
  // and 3 at the other depths, the first index past three colours.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) rows[y].push_back(png_byte((x * 3 + y * 5) % (top + 1)));
  png_bytep pointers[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
  png_write_image(png, pointers);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Plain palette rows are looked up in a table of their pixels rather than
// expanded by libpng; they read as libpng expands them (here for the
// interlaced file, which it still reads).
TEST(GdiPng, PalettePngsReadAsTheirExpandedPixels) {
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    const std::vector<unsigned char> plain = PalettePng(depth, false), interlaced = PalettePng(depth, true);
    const auto got = DecodePngToSurface(plain.data(), plain.size());
    const auto want = DecodePngToSurface(interlaced.data(), interlaced.size());
    ASSERT_TRUE(got && want);
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 7; ++x) EXPECT_EQ(got->Pixel(x, y), want->Pixel(x, y)) << x << ", " << y;
    // The colour is stored as it is, not multiplied by alpha: red stays 0xFF although alpha is
    // 0x40.
    EXPECT_EQ(got->Pixel(0, 0), 0x40FF0000u);                             // index 0, its alpha
    EXPECT_EQ(got->Pixel(1, 0), depth == 1 ? 0xC0008000u : 0xFF000000u);  // index 1, or 3: past the palette
  }
}

TEST(GdiPng, CorruptPngIsRefused) {
  TGdiSurface s(4, 4);
  std::vector<unsigned char> png;
  ASSERT_TRUE(EncodeSurfaceToPng(s, png));
  EXPECT_FALSE(DecodePngToSurface(png.data(), png.size() / 2));  // truncated
  std::vector<unsigned char> bad = png;
  bad[1] = 'X';  // wrong magic
  EXPECT_FALSE(DecodePngToSurface(bad.data(), bad.size()));
  // Four bytes are fewer than the signature itself, so the decoder must not read on.
  EXPECT_FALSE(DecodePngToSurface(png.data(), 4));
}

}  // namespace
