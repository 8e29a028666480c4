// Image lists: adding, replacing, moving, the drawing styles on known pixels,
// the stream form and drag images.

#include <gtest/gtest.h>

#include <vector>

#include "GdiTestUtil.h"
#include "core/Streams.h"
#include "platform/WinImage.h"

namespace {

// These tests build bitmaps of a few pixels with known colours, feed them to image lists through
// the ImageList_ calls, and compare what is drawn or reported with exact values. Bitmap32 and
// Strip make the input; Letters draws the images of a list one by one and turns their left pixels
// into a string, so that a list's order can be checked at a glance. The test bodies delete their
// own bitmaps and lists. The drag test also sets a drag target for the whole process, which it
// must put back before its canvas goes away.
HBITMAP Bitmap32(int w, int h, const std::vector<uint32_t>& px) {
  HBITMAP b = CreateBitmap(w, h, 1, 32, nullptr);
  SetBitmapBits(b, DWORD(px.size() * 4), px.data());
  return b;
}

// A strip of n 2 x 1 images: image i is (colour i, magenta).
HBITMAP Strip(const std::vector<uint32_t>& colors) {
  // Pixels are 0xRRGGBB, while a COLORREF keeps red in the low byte. Magenta reads the same both
  // ways, so the mask colour given to AddMasked matches it.
  std::vector<uint32_t> px;
  for (uint32_t c : colors) px.push_back(c), px.push_back(0xFF00FF);
  return Bitmap32(int(px.size()), 1, px);
}

const COLORREF Magenta = RGB(255, 0, 255);
const std::map<COLORREF, char> Legend = {{RGB(255, 255, 255), 'w'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'},
                                         {RGB(0, 0, 0), 'k'},       {RGB(0, 255, 0), 'g'}, {Magenta, 'm'},
                                         {RGB(255, 255, 0), 'y'}};

// The colours of a list's images, one letter each (first pixel).
std::string Letters(HIMAGELIST list) {
  // Each image gets a fresh black canvas, so an image that draws nothing reads 'k', just as a
  // black one would.
  std::string out;
  for (int i = 0; i < ImageList_GetImageCount(list); ++i) {
    TTestCanvas c(2, 1, RGB(0, 0, 0));
    ImageList_Draw(list, i, c.DC, 0, 0, ILD_TRANSPARENT);
    out += c.Map(Legend)[0];
  }
  return out;
}

}  // namespace

TEST(ImageList, AddingStripsReplacingRemovingAndMovingImages) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 4, 4);
  HBITMAP strip = Strip({0xFF0000, 0x00FF00, 0x0000FF});
  // AddMasked returns the index of the first image added: 6 pixels of width make three images, 0
  // to 2.
  EXPECT_EQ(0, ImageList_AddMasked(list, strip, Magenta));
  EXPECT_EQ("rgb", Letters(list));
  HBITMAP narrow = Bitmap32(3, 1, {0xFFFF00, 0xFF00FF, 0xFFFFFF});  // not a whole multiple: one image
  EXPECT_EQ(3, ImageList_AddMasked(list, narrow, Magenta));
  EXPECT_EQ("rgby", Letters(list));
  // One pixel is narrower than one image, so there is nothing to add and the result is -1.
  HBITMAP tooNarrow = Bitmap32(1, 1, {0});
  EXPECT_EQ(-1, ImageList_Add(list, tooNarrow, nullptr));

  // The strip holds three images, but only its first, red, goes to index 0; the list stays "rgby".
  ASSERT_TRUE(ImageList_Replace(list, 0, strip, nullptr) == TRUE);
  // Moving image 0 to 3 step by step, as the library's Move does, by swaps.
  for (int i = 0; i < 3; ++i) ImageList_Copy(list, i + 1, list, i, ILCF_SWAP);
  // The swaps run rgby, grby, gbry, gbyr: red moves one place each time and the others keep their
  // order.
  EXPECT_EQ("gbyr", Letters(list));
  // The destination index comes first: image 3 is copied over image 0, and image 3 itself stays.
  ImageList_Copy(list, 0, list, 3, ILCF_MOVE);
  EXPECT_EQ("rbyr", Letters(list));
  EXPECT_FALSE(ImageList_Copy(list, 0, list, 4, ILCF_MOVE));
  // Later images move down by one, so indexes kept from before a removal no longer fit.
  EXPECT_TRUE(ImageList_Remove(list, 1));
  EXPECT_EQ("ryr", Letters(list));
  EXPECT_FALSE(ImageList_Remove(list, 3));
  ASSERT_TRUE(ImageList_SetImageCount(list, 5));
  EXPECT_EQ("ryrkk", Letters(list));  // new images are empty
  // A new image size empties the list, since the old pixels no longer fit its cells.
  ASSERT_TRUE(ImageList_SetIconSize(list, 4, 4));
  EXPECT_EQ(0, ImageList_GetImageCount(list));
  ASSERT_TRUE(ImageList_Destroy(list));
  // A handle already destroyed is answered with FALSE here and with a count of 0 below.
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(0, ImageList_GetImageCount(list));
  DeleteObject(strip);
  DeleteObject(narrow);
  DeleteObject(tooNarrow);
}

TEST(ImageList, DrawingStylesOnKnownPixels) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip({0xFF0000});
  ImageList_AddMasked(list, strip, Magenta);
  struct {
    const char* Name;
    COLORREF Bk, Fg;
    // Frame is the constant alpha for ILS_ALPHA: at 128, red over blue gives 255 * 128 / 255 = 128
    // red and 127 blue.
    UINT Style, State, Frame;
    // Left is the red pixel, Right the masked one. Blend 25 takes three quarters of the red and
    // one quarter of the blue: 191.25 and 63.75, rounded to 191 and 64. Saturate gives the grey of
    // red, 0.299 * 255 = 76.
    COLORREF Left, Right;
  } cases[] = {
      {"transparent", CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT, 0, 0, RGB(255, 0, 0), RGB(0, 0, 255)},
      {"normal without background", CLR_DEFAULT, CLR_DEFAULT, ILD_NORMAL, 0, 0, RGB(255, 0, 0), RGB(0, 0, 255)},
      {"normal over a background", RGB(0, 255, 0), CLR_DEFAULT, ILD_NORMAL, 0, 0, RGB(255, 0, 0), RGB(0, 255, 0)},
      {"transparent ignores the background", RGB(0, 255, 0), CLR_DEFAULT, ILD_TRANSPARENT, 0, 0, RGB(255, 0, 0),
       RGB(0, 0, 255)},
      {"mask", CLR_NONE, CLR_DEFAULT, ILD_MASK, 0, 0, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"blend 50", CLR_NONE, RGB(0, 0, 255), ILD_TRANSPARENT | ILD_BLEND50, 0, 0, RGB(128, 0, 128), RGB(0, 0, 255)},
      {"blend 25", CLR_NONE, RGB(0, 0, 255), ILD_TRANSPARENT | ILD_BLEND25, 0, 0, RGB(191, 0, 64), RGB(0, 0, 255)},
      {"disabled", CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT, ILS_SATURATE, 0, RGB(76, 76, 76), RGB(0, 0, 255)},
      {"constant alpha", CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT, ILS_ALPHA, 128, RGB(128, 0, 127), RGB(0, 0, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // All rows share one list, so each sets the background again; otherwise the green of one row
    // would show in the next.
    ImageList_SetBkColor(list, c.Bk == CLR_DEFAULT ? CLR_NONE : c.Bk);
    TTestCanvas canvas(4, 1, RGB(0, 0, 255));
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    // Drawing at x 1 of a canvas 4 wide leaves a pixel free on each side, to catch drawing outside
    // the image.
    p.himl = list, p.i = 0, p.hdcDst = canvas.DC, p.x = 1, p.y = 0;
    // CLR_DEFAULT as rgbBk means the list's own background colour, the one set above.
    p.rgbBk = CLR_DEFAULT, p.rgbFg = c.Fg, p.fStyle = c.Style, p.fState = c.State, p.Frame = c.Frame;
    ASSERT_TRUE(ImageList_DrawIndirect(&p));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(canvas.DC, 0, 0));
    EXPECT_EQ(c.Left, GetPixel(canvas.DC, 1, 0));
    EXPECT_EQ(c.Right, GetPixel(canvas.DC, 2, 0));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(canvas.DC, 3, 0));
  }
  // Selected uses the highlight colour; part of an image; bad indexes.
  TTestCanvas selected(2, 1);
  ImageList_DrawEx(list, 0, selected.DC, 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_SELECTED);
  const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  // The highlight is mixed half and half with red; clearing the lowest bit of each channel makes
  // an even value and the next odd one equal, which allows for rounding.
  EXPECT_EQ(RGB((255 + GetRValue(hi) + 1) / 2, (GetGValue(hi) + 1) / 2, (GetBValue(hi) + 1) / 2) & 0xFEFEFE,
            GetPixel(selected.DC, 0, 0) & 0xFEFEFE);
  TTestCanvas part(2, 1, RGB(0, 0, 255));
  // Only the 1 x 1 part at the image's corner is drawn, so the second pixel keeps the canvas's
  // blue.
  ImageList_DrawEx(list, 0, part.DC, 0, 0, 1, 1, CLR_NONE, CLR_NONE, ILD_NORMAL);
  EXPECT_EQ("rb\n", part.Map(Legend));
  EXPECT_FALSE(ImageList_Draw(list, 1, part.DC, 0, 0, ILD_NORMAL));
  ImageList_Destroy(list);
  DeleteObject(strip);
}

TEST(ImageList, AlphaImagesBlendAndIconsGoInAndOut) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = Bitmap32(2, 1, {0xFFFF0000, 0x80FF0000});
  ASSERT_EQ(0, ImageList_Add(list, image, nullptr));
  TTestCanvas canvas(2, 1);
  ImageList_Draw(list, 0, canvas.DC, 0, 0, ILD_NORMAL);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(canvas.DC, 0, 0));
  // Alpha 0x80 is 128 of 255, so 127 parts of the white canvas show through in green and blue.
  EXPECT_EQ(RGB(255, 127, 127), GetPixel(canvas.DC, 1, 0));
  // A 24-bit list drops the alpha: the image is opaque.
  HIMAGELIST flat = ImageList_Create(2, 1, ILC_COLOR24 | ILC_MASK, 1, 1);
  ImageList_Add(flat, image, nullptr);
  TTestCanvas opaque(2, 1);
  ImageList_Draw(flat, 0, opaque.DC, 0, 0, ILD_NORMAL);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(opaque.DC, 1, 0));

  // Icons in, icons out.
  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(1, ImageList_AddIcon(list, icon));
  EXPECT_EQ(0, ImageList_ReplaceIcon(list, 0, icon));
  EXPECT_EQ(-1, ImageList_ReplaceIcon(list, 5, icon));
  TTestCanvas back(2, 1);
  // Image 1 came from the icon, so the half-transparent pixel shows that alpha survived both ways.
  ImageList_Draw(list, 1, back.DC, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(RGB(255, 127, 127), GetPixel(back.DC, 1, 0));
  DestroyIcon(icon);

  // The strips: image i at (i * cx, 0), alpha kept.
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(2, info.rcImage.Left);
  EXPECT_EQ(4, info.rcImage.Right);
  uint32_t px[4];
  // Two images of 2 pixels at 4 bytes each are 16 bytes; px[3] is the right pixel of image 1,
  // which outlives the icon destroyed above.
  GetBitmapBits(info.hbmImage, 16, px);
  EXPECT_EQ(0x80FF0000u, px[3]);
  BITMAP bm{};
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(1, bm.bmBitsPixel);
  EXPECT_FALSE(ImageList_GetImageInfo(list, 2, &info));
  ImageList_Destroy(list);
  ImageList_Destroy(flat);
  DeleteObject(image);
}

TEST(ImageList, StreamFormRoundTripsAndRefusesBadData) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip({0xFF0000, 0x00FF00});
  ImageList_AddMasked(list, strip, Magenta);
  ImageList_SetBkColor(list, RGB(1, 2, 3));
  TMemoryStream stream;
  TStreamAdapter adapter(&stream);
  ASSERT_TRUE(ImageList_Write(list, &adapter));
  // Writing leaves the position at the end, so the stream must be rewound before it is read.
  stream.SetPosition(0);
  HIMAGELIST copy = ImageList_Read(&adapter);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("rg", Letters(copy));
  EXPECT_EQ(RGB(1, 2, 3), ImageList_GetBkColor(copy));
  ImageList_Destroy(copy);

  const BYTE* bytes = static_cast<const BYTE*>(stream.Memory());
  const std::vector<BYTE> good(bytes, bytes + stream.Size());
  // The stream reads from data's memory, so the lambda's own copy has to live until ImageList_Read
  // returns.
  auto read = [](std::vector<BYTE> data) {
    TBytesStream s(data.data(), Int64(data.size()));
    TStreamAdapter a(&s);
    return ImageList_Read(&a);
  };
  for (size_t n = 0; n < good.size(); n += 5)
    EXPECT_EQ(nullptr, read(std::vector<BYTE>(good.begin(), good.begin() + ptrdiff_t(n)))) << n;
  // Each case starts again from the good bytes, so that one change alone causes the refusal.
  std::vector<BYTE> bad = good;
  bad[0] = 'X';
  EXPECT_EQ(nullptr, read(bad));
  bad = good;
  bad[27] = 0x7F;  // a huge count
  EXPECT_EQ(nullptr, read(bad));
  bad = good;
  bad[11] = 0x40;  // a huge width
  EXPECT_EQ(nullptr, read(bad));
  ImageList_Destroy(list);
  DeleteObject(strip);
}

namespace {
// The drag callbacks capture nothing and reach the test's canvas through this pointer, so it must
// be set while they can be called.
TTestCanvas* DragCanvas = nullptr;
}

TEST(ImageList, DragImageFollowsTheMouseAndLeavesNoTrace) {
  TTestCanvas canvas(8, 3, RGB(0, 0, 255));
  DragCanvas = &canvas;
  qvImage::TDragTarget target;
  target.GetDC = [](HWND) { return DragCanvas->DC; };
  // The canvas owns its DC and hands out the same one each time, so there is nothing to release.
  target.ReleaseDC = [](HWND, HDC) {};
  qvImage::SetDragTarget(target);
  const std::string clean = canvas.Map(Legend);

  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP strip = Strip({0xFF0000});
  ImageList_AddMasked(list, strip, Magenta);
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 1, 0));
  // Both callbacks ignore the window, so a made-up handle will do.
  HWND window = reinterpret_cast<HWND>(uintptr_t(0x1234));
  ASSERT_TRUE(ImageList_DragEnter(window, 2, 1));
  EXPECT_EQ("bbbbbbbb\nbrbbbbbb\nbbbbbbbb\n", canvas.Map(Legend));  // hot spot (1, 0) at (2, 1)
  // The pointer less the hot spot puts red at (4, 2), and the pixel it covered at (1, 1) must be
  // blue again.
  ASSERT_TRUE(ImageList_DragMove(5, 2));
  EXPECT_EQ("bbbbbbbb\nbbbbbbbb\nbbbbrbbb\n", canvas.Map(Legend));
  ImageList_DragShowNolock(FALSE);
  EXPECT_EQ(clean, canvas.Map(Legend));
  ImageList_DragMove(6, 0);  // hidden: moves without drawing
  EXPECT_EQ(clean, canvas.Map(Legend));
  ImageList_DragShowNolock(TRUE);
  EXPECT_EQ("bbbbbrbb\nbbbbbbbb\nbbbbbbbb\n", canvas.Map(Legend));
  POINT pos{}, hot{};
  // The position reported is the pointer's, 6, not the image's left edge, 5.
  HIMAGELIST dragged = ImageList_GetDragImage(&pos, &hot);
  EXPECT_NE(nullptr, dragged);
  EXPECT_EQ(6, pos.X);
  EXPECT_EQ(1, hot.X);
  EXPECT_FALSE(ImageList_Destroy(dragged));  // the drag owns it
  ASSERT_TRUE(ImageList_DragLeave(window));
  EXPECT_EQ(clean, canvas.Map(Legend));
  ImageList_EndDrag();
  EXPECT_EQ(nullptr, ImageList_GetDragImage(nullptr, nullptr));
  EXPECT_FALSE(ImageList_DragMove(1, 1));
  // The target is reset before the pointer is cleared, so that no callback can meet a null canvas.
  qvImage::SetDragTarget(qvImage::TDragTarget{});
  DragCanvas = nullptr;
  ImageList_Destroy(list);
  DeleteObject(strip);
}
