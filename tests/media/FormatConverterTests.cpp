#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Exceptions.h"
#include "media/FFAPI.h"
#include "media/FFUtils.h"

namespace {

// A planar 4:2:0 picture of one grey level with a white top row.
struct TYuvPicture {
  std::vector<unsigned char> Y, U, V;
  TAVPicture Picture;
  TYuvPicture(int w, int h) : Y(w * h, 128), U((w / 2) * (h / 2), 128), V((w / 2) * (h / 2), 128) {
    for (int x = 0; x < w; ++x) Y[x] = 235;
    Picture.data[0] = Y.data();
    Picture.data[1] = U.data();
    Picture.data[2] = V.data();
    Picture.linesize[0] = w;
    Picture.linesize[1] = Picture.linesize[2] = w / 2;
  }
};

TEST(FormatConverterTest, Yuv420BecomesPaddedBgrRows) {
  LoadMediaLibraries();
  TFormatConverter conv;
  const int w = 642, h = 480;  // 642 * 3 bytes are padded to 1928
  TYuvPicture yuv(w, h);
  ASSERT_TRUE(conv.PictureToRGB(&yuv.Picture, AV_PIX_FMT_YUV420P, false, h, w));
  const TDIBInfo* dib = conv.DIB();
  EXPECT_EQ(dib->bmWidth, w);
  EXPECT_EQ(dib->bmHeight, h);
  EXPECT_EQ(dib->bmWidthBytes, 1928);
  EXPECT_EQ(dib->bmBitsPixel, 24);
  EXPECT_EQ(conv.RGBPictureRef(), conv.RGBPicture());
  const auto* bits = static_cast<const unsigned char*>(dib->bmBits);
  // Limited-range white and mid grey.
  for (int x = 0; x < w * 3; x += 97) EXPECT_NEAR(bits[x], 255, 2) << x;
  for (int y : {10, 240, 479})
    for (int x = 0; x < w * 3; x += 131) EXPECT_NEAR(bits[y * 1928 + x], 130, 3) << y << "," << x;

  // And back into a picture of the source format.
  TYuvPicture out(w, h);
  std::fill(out.Y.begin(), out.Y.end(), 0);
  ASSERT_TRUE(conv.RGBToPicture(&out.Picture, AV_PIX_FMT_YUV420P, h, w));
  EXPECT_NEAR(out.Y[0], 235, 3);
  EXPECT_NEAR(out.Y[w * 200 + 5], 128, 3);
}

TEST(FormatConverterTest, APaddedBitmapFormatPictureIsUsedWithoutCopying) {
  LoadMediaLibraries();
  TFormatConverter conv;
  std::vector<unsigned char> pixels(1928 * 4, 7);
  TAVPicture pic;
  pic.data[0] = pixels.data();
  pic.linesize[0] = 1928;
  ASSERT_TRUE(conv.PictureToRGB(&pic, AV_PIX_FMT_BGR24, false, 4, 642));
  EXPECT_EQ(conv.RGBPictureRef(), &pic);
  EXPECT_EQ(conv.DIB()->bmBits, pixels.data());

  // An odd width is always converted, even in the bitmap's own format.
  std::vector<unsigned char> odd(1924 * 4, 9);
  pic.data[0] = odd.data();
  pic.linesize[0] = 1924;  // exactly the padded row of 641 pixels
  ASSERT_TRUE(conv.PictureToRGB(&pic, AV_PIX_FMT_BGR24, false, 4, 641));
  EXPECT_EQ(conv.RGBPictureRef(), conv.RGBPicture());
}

// Its rows would be more bytes than a buffer size counts: refused before
// the bitmap or the buffer is made for it.
TEST(FormatConverterTest, APictureTooLargeToCountIsRefused) {
  LoadMediaLibraries();
  TFormatConverter conv;
  TYuvPicture small(2, 2);
  ASSERT_TRUE(conv.PictureToRGB(&small.Picture, AV_PIX_FMT_YUV420P, false, 2, 2));
  TAVPicture huge;  // never read
  EXPECT_FALSE(conv.PictureToRGB(&huge, AV_PIX_FMT_YUV420P, true, 30000, 30000));
  EXPECT_EQ(conv.LastErrMsg(), u"Out of memory");
  EXPECT_EQ(conv.RGBPictureRef(), nullptr);
  EXPECT_EQ(conv.Bitmap()->Width(), 2);
}

// Every bitmap depth takes a picture into its bitmap and back: the
// bitmap's rows hold the picture's, and a changed bitmap changes it.
TEST(FormatConverterTest, EveryDepthRoundTripsThroughItsBitmap) {
  LoadMediaLibraries();
  const int w = 38, h = 6;
  for (Integer bits : {8, 15, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TFormatConverter conv;
    conv.SetBitsPixel(bits);
    TYuvPicture yuv(w, h);
    ASSERT_TRUE(conv.PictureToRGB(&yuv.Picture, AV_PIX_FMT_YUV420P, true, h, w));
    TBitmap* bmp = conv.Bitmap();
    ASSERT_EQ(bmp->Width(), w);
    ASSERT_EQ(bmp->Height(), h);
    const Integer rowBytes = conv.DIB()->bmWidthBytes;
    EXPECT_EQ(rowBytes % 4, 0);
    const auto* rgb = static_cast<const unsigned char*>(conv.DIB()->bmBits);
    const Integer used = (w * conv.BitsPixel() + 7) / 8;
    for (int y = 0; y < h; ++y) EXPECT_EQ(std::memcmp(bmp->ScanLine(y), rgb + y * rowBytes, used), 0) << y;
    // A black bitmap makes a black picture.
    for (int y = 0; y < h; ++y) std::memset(bmp->ScanLine(y), 0, used);
    conv.BitmapToRGB();
    TYuvPicture out(w, h);
    ASSERT_TRUE(conv.RGBToPicture(&out.Picture, AV_PIX_FMT_YUV420P, h, w));
    EXPECT_NEAR(out.Y[0], 16, 3);
    EXPECT_NEAR(out.Y[w * 3 + 7], 16, 3);
  }
}

TEST(FormatConverterTest, BitDepthsAndFormats) {
  TFormatConverter conv;
  // An object of the runtime's model, as a converter passes through events.
  EXPECT_TRUE(conv.InheritsFrom(TObject::StaticClass()));
  EXPECT_EQ(conv.ClassName(), u"TFormatConverter");
  const struct {
    Integer Set, Read;
    TBMPPixelFormat Format;
    AVPixelFormat PixFmt;
  } table[] = {{8, 8, pf8bit, AV_PIX_FMT_BGR8},
               {15, 16, pf15bit, AV_PIX_FMT_BGR555LE},
               {16, 16, pf16bit, AV_PIX_FMT_BGR565LE},
               {32, 32, pf32bit, AV_PIX_FMT_BGRA},
               {24, 24, pf24bit, AV_PIX_FMT_BGR24}};
  for (const auto& row : table) {
    conv.SetBitsPixel(row.Set);
    EXPECT_EQ(conv.BitsPixel(), row.Read);
    EXPECT_EQ(conv.BMPPixFmt(), row.Format);
    EXPECT_EQ(conv.AVPixFmt(), row.PixFmt);
  }
  try {
    conv.SetBitsPixel(12);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid BitsPixel 12");
  }
  try {
    conv.SetBMPPixFmt(pf1bit);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid PixelFormat 1");
  }
  EXPECT_EQ(conv.BitsPixel(), 24);
}

}  // namespace
