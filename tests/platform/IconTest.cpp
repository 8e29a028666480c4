// Icons and cursors: made from bitmaps and files, drawn, copied, read back.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "GdiTestUtil.h"
#include "core/Resources.h"
#include "platform/WinImage.h"
#include "platform/image/Icons.h"

namespace {

std::string FixturePath(const std::string& name) { return qvTest::SourceDir() + "/tests/platform/images/" + name; }

// A file that can't be opened gives an empty vector, not an error, so a caller that depends on the
// content has to check the size.
std::vector<BYTE> ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pixels are 0xAARRGGBB, row by row from the top, and px must hold w * h of them. The caller owns
// the bitmap.
HBITMAP Bitmap32(int w, int h, const std::vector<uint32_t>& px) {
  HBITMAP b = CreateBitmap(w, h, 1, 32, nullptr);
  SetBitmapBits(b, DWORD(px.size() * 4), px.data());
  return b;
}

// A nonzero entry becomes a white pixel, bit 1, which means transparent in an icon mask; zero
// becomes black, meaning opaque. The caller owns the bitmap.
HBITMAP Mask(int w, int h, const std::vector<int>& transparent) {
  HBITMAP b = CreateBitmap(w, h, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, transparent[size_t(y * w + x)] ? RGB(255, 255, 255) : 0);
  // The bitmap has to leave the DC before it is used elsewhere: one that is still selected can't
  // be selected into another DC or deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// The pink 'p' is what half-transparent red leaves on white. Colours not listed here show as '?'
// in a map.
const std::map<COLORREF, char> Legend = {{RGB(255, 255, 255), 'w'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'},
                                         {RGB(0, 0, 0), 'k'},       {RGB(0, 255, 0), 'g'}, {RGB(255, 0, 255), 'm'},
                                         {RGB(255, 127, 127), 'p'}};

// Test resources of the program module.
struct TResourceFixture {
  // The entries below point into these two vectors, so the vectors must not be resized or moved
  // while the table is registered.
  std::vector<BYTE> Cursor = ReadFixture("mono.cur"), Icon = ReadFixture("two.ico");
  TResourceEntry Entries[2];
  TResourceFixture() {
    Entries[0] = {u"CURSOR", u"2100", Cursor.data(), Cursor.data() + Cursor.size()};
    Entries[1] = {u"ICON", u"TWOSIZES", Icon.data(), Icon.data() + Icon.size()};
    qvResources::RegisterTable(HInstance, Entries, 2);
  }
  // The destructor body runs before the members are destroyed, so the table is withdrawn while the
  // bytes it points to still exist.
  ~TResourceFixture() { qvResources::UnregisterTable(Entries); }
};

}  // namespace

TEST(Icon, MaskedIconDrawsItsColourWhereTheMaskIsBlack) {
  // 2 x 2: red, transparent / blue, green. As in icon files, the colour is
  // black under the transparent pixel, since it is XOR-ed onto the screen.
  HBITMAP color = Bitmap32(2, 2, {0xFF0000, 0x000000, 0x0000FF, 0x00FF00});
  HBITMAP mask = Mask(2, 2, {0, 1, 0, 0});
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(nullptr, icon);
  DeleteObject(color);
  DeleteObject(mask);  // the icon keeps copies

  TTestCanvas canvas(5, 2, RGB(255, 0, 255));
  // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, 2 x 2 here.
  ASSERT_TRUE(DrawIconEx(canvas.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  ASSERT_TRUE(DrawIconEx(canvas.DC, 2, 0, icon, 3, 1, 0, nullptr, DI_NORMAL));  // squeezed: the top row, stretched
  // Columns 0 and 1 hold the plain drawing, with magenta showing at the transparent pixel. Columns
  // 2 to 4 hold the top row, red and transparent, stretched from two pixels to three as "rrm";
  // below it the canvas stays untouched.
  EXPECT_EQ("rmrrm\nbgmmm\n", canvas.Map(Legend));

  // The mask alone and the image alone.
  TTestCanvas parts(4, 2, RGB(255, 0, 255));
  DrawIconEx(parts.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
  DrawIconEx(parts.DC, 2, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
  // On the left is the bare mask, white where transparent. On the right is the bare colour bitmap,
  // whose transparent pixel comes out black because no mask is applied.
  EXPECT_EQ("kwrk\nkkbg\n", parts.Map(Legend));

  // Over a brush: the brush shows through the transparent pixel.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  TTestCanvas flicker(2, 2, RGB(255, 0, 255));
  DrawIconEx(flicker.DC, 0, 0, icon, 0, 0, 0, blue, DI_NORMAL);
  // The magenta canvas must not show anywhere: the brush fills the icon's whole area first.
  EXPECT_EQ("rb\nbg\n", flicker.Map(Legend));
  DeleteObject(blue);

  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_TRUE(back.fIcon);
  EXPECT_EQ(1u, back.xHotspot);  // icons report their centre
  BITMAP bm{};
  GetObjectW(back.hbmMask, sizeof bm, &bm);
  // With a separate colour bitmap the mask has the icon's own height, unlike the doubled mask of a
  // monochrome cursor.
  EXPECT_EQ(1, bm.bmBitsPixel);
  EXPECT_EQ(2, bm.bmHeight);
  uint32_t px[4];
  GetBitmapBits(back.hbmColor, 16, px);
  // Just the colour is compared; the top byte is masked off.
  EXPECT_EQ(0xFF0000u, px[0] & 0xFFFFFF);
  // GetIconInfo hands out new bitmaps, which the caller must delete.
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);
  ASSERT_TRUE(DestroyIcon(icon));
  // A destroyed handle must be refused, both by a second destroy and by a drawing call.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(canvas.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Icon, AlphaIconBlendsAndMonochromeCursorInverts) {
  HBITMAP color = Bitmap32(2, 1, {0x80FF0000, 0x00000000});
  // The mask calls both pixels opaque, yet the second has alpha 0 and must leave the canvas as it
  // is: once the colour bitmap carries alpha, the alpha decides.
  HBITMAP mask = Mask(2, 1, {0, 0});
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  TTestCanvas canvas(2, 1);
  DrawIconEx(canvas.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // Alpha 0x80 is 128 of 255, so green and blue keep 255 * 127 / 255 = 127 of the white below,
  // which is the legend's 'p'.
  EXPECT_EQ("pw\n", canvas.Map(Legend));  // half red over white; alpha 0 leaves white
  DestroyIcon(icon);
  DeleteObject(color);
  DeleteObject(mask);

  // Monochrome: AND half above XOR half. Opaque black, transparent, inverted.
  HBITMAP mono = Mask(3, 2, {0, 1, 1, /* xor */ 0, 0, 1});
  // A null colour bitmap makes the mask hold both halves, so this 3 x 2 bitmap describes a cursor
  // of 3 x 1 with its hot spot at (1,0).
  ICONINFO cur{FALSE, 1, 0, mono, nullptr};
  HCURSOR cursor = CreateIconIndirect(&cur);
  ASSERT_NE(nullptr, cursor);
  TTestCanvas under(3, 1, RGB(255, 0, 0));
  DrawIconEx(under.DC, 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(under.DC, 0, 0));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(under.DC, 1, 0));
  // AND 1 keeps the screen pixel and XOR 1 then flips it, turning red into cyan.
  EXPECT_EQ(RGB(0, 255, 255), GetPixel(under.DC, 2, 0));
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(cursor, &back));
  EXPECT_FALSE(back.fIcon);
  // A cursor reports the hot spot it was given, where an icon reports its centre.
  EXPECT_EQ(1u, back.xHotspot);
  EXPECT_EQ(nullptr, back.hbmColor);
  DeleteObject(back.hbmMask);
  DestroyCursor(cursor);
  DeleteObject(mono);
}

TEST(Icon, IconAndCursorFilesLoadFromFilesAndResources) {
  TResourceFixture resources;
  // The image nearest the asked size.
  const std::string path = FixturePath("two.ico");
  // Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
  const std::u16string file(path.begin(), path.end());
  // The 4 x 4 image is opaque at its top-right corner, the 8 x 8 one not.
  struct {
    // Large says which of the two images must be picked. Size 5 is one away from 4 and three away
    // from 8, so it takes the small one; 7 takes the large one, and so does 32, which is beyond
    // both.
    int Size;
    bool Large;
  } sizes[] = {{4, false}, {5, false}, {7, true}, {8, true}, {32, true}};
  for (const auto& s : sizes) {
    HICON icon = static_cast<HICON>(LoadImageW(0, file.c_str(), IMAGE_ICON, s.Size, s.Size, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, icon) << s.Size;
    qvImage::TIconPixels px;
    qvImage::GetIconPixels(icon, px);
    EXPECT_EQ(s.Size, px.Width) << s.Size;  // stretched to the asked size
    // Index Width - 1 is the last pixel of the top row, and a nonzero mask value means
    // transparent. This corner tells which source image was used even after stretching.
    EXPECT_EQ(s.Large, px.Mask[size_t(px.Width - 1)] != 0) << s.Size;
    DestroyIcon(icon);
  }
  // Without LR_LOADFROMFILE the name is looked up among the module's resources, here the table the
  // fixture registered.
  HICON small = static_cast<HICON>(LoadImageW(HInstance, u"TWOSIZES", IMAGE_ICON, 4, 4, 0));
  ASSERT_NE(nullptr, small);
  TTestCanvas canvas(4, 4);
  DrawIconEx(canvas.DC, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ("rrrr\npppp\nwwww\nbbbb\n", canvas.Map(Legend));
  DestroyIcon(small);
  HICON large = static_cast<HICON>(LoadImageW(HInstance, u"TWOSIZES", IMAGE_ICON, 8, 8, 0));
  TTestCanvas four(8, 1);
  DrawIconEx(four.DC, 0, 0, large, 8, 1, 0, nullptr, DI_NORMAL);
  // The icon is squeezed to a single row, so its top row is what remains. The right half is white
  // because the canvas shows through.
  EXPECT_EQ("rrrrwwww\n", four.Map(Legend));
  DestroyIcon(large);

  // A cursor resource by number: its hot spot, shared on every load.
  HCURSOR cursor = LoadCursor(HInstance, MAKEINTRESOURCEW(2100));
  // The fixture registers this cursor under the text "2100", so a lookup by integer has to match
  // the decimal name.
  ASSERT_NE(nullptr, cursor);
  EXPECT_EQ(cursor, LoadCursor(HInstance, MAKEINTRESOURCEW(2100)));
  // The call answers success but must not free a shared cursor; the GetIconInfo call below relies
  // on the handle still working.
  EXPECT_TRUE(DestroyCursor(cursor));  // shared: stays
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  // Loaded at the system cursor size, 32 x 32: the hot spot scales with it.
  EXPECT_EQ(12u, info.xHotspot);
  EXPECT_EQ(8u, info.yHotspot);
  BITMAP bm{};
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(64, bm.bmHeight);  // monochrome: AND and XOR halves
  DeleteObject(info.hbmMask);
  EXPECT_EQ(nullptr, LoadCursor(HInstance, MAKEINTRESOURCEW(2199)));

  // Made by another tool: 16 x 16, one transparent quarter.
  const std::string magick = FixturePath("magick.ico");
  const std::u16string mfile(magick.begin(), magick.end());
  // Size 0 without LR_DEFAULTSIZE keeps the image's own size.
  HICON m = static_cast<HICON>(LoadImageW(0, mfile.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(nullptr, m);
  TTestCanvas mc(16, 16, RGB(0, 255, 0));
  DrawIconEx(mc.DC, 0, 0, m, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(RGB(200, 30, 30), GetPixel(mc.DC, 2, 2));
  // This pixel lies in the transparent quarter, so the green of the canvas remains.
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(mc.DC, 12, 12));
  DestroyIcon(m);
}

TEST(Icon, SystemCursorsHaveMasksAndIconsCopyWithNewSizes) {
  HCURSOR arrow = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  EXPECT_EQ(0u, info.xHotspot);
  BITMAP bm{};
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(32, bm.bmWidth);
  // Twice the width of 32, so the arrow is monochrome with its AND and XOR halves stacked.
  EXPECT_EQ(64, bm.bmHeight);
  DeleteObject(info.hbmMask);
  EXPECT_NE(nullptr, LoadIconW(0, MAKEINTRESOURCEW(IDI_APPLICATION)));

  HBITMAP color = Bitmap32(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  HBITMAP mask = Mask(2, 2, {0, 0, 0, 0});
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  HICON big = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 4, 4, 0));
  ASSERT_NE(nullptr, big);
  TTestCanvas canvas(4, 4);
  DrawIconEx(canvas.DC, 0, 0, big, 0, 0, 0, nullptr, DI_NORMAL);
  // Doubling the size turns each source pixel into a block of 2 x 2.
  EXPECT_EQ("rrgg\nrrgg\nbbww\nbbww\n", canvas.Map(Legend));
  // The size already matches, so this flag gives back the original handle and there is no second
  // icon to destroy.
  EXPECT_EQ(icon, CopyImage(icon, IMAGE_ICON, 2, 2, LR_COPYRETURNORG));
  // The original is destroyed as part of the copy. From here on the new handle is the one to
  // release, and destroying the old one must fail.
  HICON moved = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 0, 0, LR_COPYDELETEORG));
  EXPECT_NE(nullptr, moved);
  EXPECT_FALSE(DestroyIcon(icon));
  DestroyIcon(moved);
  DestroyIcon(big);
  DeleteObject(color);
  DeleteObject(mask);
}

TEST(Icon, BadIconDataGivesNoIcon) {
  const std::vector<BYTE> good = ReadFixture("two.ico");
  ASSERT_GT(good.size(), 6u) << "fixture two.ico not found";
  // Directory entries pointing outside the file, counts beyond it, truncations.
  for (size_t n = 0; n < good.size(); n += 3) {
    // A shortened file may or may not still contain a whole image, so either result is accepted.
    // What counts is that every tried length is handled without a crash.
    HICON h = qvImage::IconFromFileBytes(good.data(), n, false, 0, 0);
    if (h) DestroyIcon(h);
  }
  std::vector<BYTE> bad = good;
  // This is the low byte of the entry count. With 16 bytes per entry, 255 entries would need 4080
  // bytes after the 6-byte header.
  bad[4] = 0xFF;  // count
  EXPECT_EQ(nullptr, qvImage::IconFromFileBytes(bad.data(), bad.size(), false, 0, 0));
  bad = good;
  // Type 1 stands for icons and 2 for cursors; 7 is neither.
  bad[2] = 7;  // type
  EXPECT_EQ(nullptr, qvImage::IconFromFileBytes(bad.data(), bad.size(), false, 0, 0));
  // An image whose header claims a huge size or depth.
  const BYTE header[40] = {40, 0, 0, 0, 0, 0, 0, 0x40, 8, 0, 0, 0, 1, 0, 32, 0};
  // Bytes 4 to 7 give a width of 0x40000000. At four bytes per pixel one row would take 2 to the
  // power of 32 bytes, which wraps to 0 in 32-bit arithmetic, so the size has to be refused before
  // it is multiplied.
  EXPECT_EQ(nullptr, CreateIconFromResourceEx(header, sizeof header, TRUE, 0x30000, 0, 0, 0));
  // The size is plausible here, 4 wide and 8 high for colour and mask together, so the depth of 7
  // bits is the reason to refuse it.
  BYTE depth[40] = {40, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 1, 0, 7, 0};
  EXPECT_EQ(nullptr, CreateIconFromResourceEx(depth, sizeof depth, TRUE, 0x30000, 0, 0, 0));
  // Cursor data starts with a hot spot of two 16-bit values, so three bytes end before even that
  // is complete.
  EXPECT_EQ(nullptr, CreateIconFromResourceEx(depth, 3, FALSE, 0x30000, 0, 0, 0));
  ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
  // The mask is required for icons and cursors alike; without it nothing can be made.
  EXPECT_EQ(nullptr, CreateIconIndirect(&none));
}

TEST(Icon, TheProgramsCursorResourcesLoadWithTheirHotSpots) {
  const std::string folder = qvTest::SourceDir() + "/resources/CURSOR/";
  // Each name must match a .cur file in the folder above; a missing file fails at the null check
  // after loading.
  const char* names[] = {"CX_DRAGCOPYCURSOR",
                         "CX_FULLSCROLLCURSOR",
                         "CX_HORSCROLLCURSOR",
                         "CX_VERSCROLLCURSOR",
                         "CX_UPSCROLLCURSOR",
                         "CX_RIGHTSCROLLCURSOR",
                         "CX_DOWNSCROLLCURSOR",
                         "CX_LEFTSCROLLCURSOR",
                         "CX_REMOVECURSOR",
                         "CX_VERTSIZECURSOR",
                         "CX_HORZSIZECURSOR",
                         "CX_MULTIDRAGCURSOR",
                         "CX_NODROPCURSOR",
                         "CX_DRAGCURSOR",
                         "CX_COLORPICKERCURSOR",
                         "CX_MULTIDRAGCOPYCURSOR",
                         "CXEDIT_MOUSEWHEEL",
                         "CXVG_INSERT",
                         "CXVG_ADDCHILD",
                         "CXVG_ADD",
                         "CXVG_HIDE",
                         "CXVG_NODRAG",
                         "ZQBARDRAGCURSOR",
                         "ZQBARDRAGCOPYCURSOR",
                         "ZQBARDRAGNODROPCURSOR",
                         "ZQBAREDITSIZINGCURSOR"};
  for (const char* name : names) {
    // Adds the cursor's name to any failure in this pass, since the checks are the same for all of
    // them.
    SCOPED_TRACE(name);
    const std::string path = folder + name + ".cur";
    const std::u16string file(path.begin(), path.end());
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageW(0, file.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // Hot spots are unsigned, so the upper bound also catches a negative value that wrapped round.
    EXPECT_LT(info.xHotspot, 32u);
    EXPECT_LT(info.yHotspot, 32u);
    // Something is drawn.
    qvImage::TIconPixels px;
    qvImage::GetIconPixels(cursor, px);
    int opaque = 0;
    // Mask value 0 means opaque. Counting these pixels catches a file that loads without error but
    // decodes to an empty picture.
    for (uint8_t m : px.Mask) opaque += m == 0;
    EXPECT_GT(opaque, 20);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
  }
}
