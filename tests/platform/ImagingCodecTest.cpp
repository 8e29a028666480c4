// Decoding files made by other tools, encoder round trips, and bad input.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "core/DynLib.h"
#include "core/Streams.h"
#include "platform/Imaging.h"

namespace {

// These tests run picture files through the GDI+ style calls, from bytes to GpImage and back, and
// check pixels, sizes, formats and status codes. Fixtures are read from the source tree, Decode
// loads them through a stream, PixelAt reads one premultiplied pixel and Near compares it with the
// expected value. For the encoders the path runs the other way: Encode saves a bitmap to memory
// and Decode reads the result again. Later tests feed damaged files and look the calls up by name
// in the built-in module. An image that loads belongs to the test, which disposes of it.
std::string FixturePath(const std::string& name) { return qvTest::SourceDir() + "/tests/platform/images/" + name; }

// A fixture that cannot be opened fails the expectation but does not stop the test; the caller
// goes on with an empty vector.
std::vector<BYTE> ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream and its adapter end with this function, and often the bytes soon after, yet callers
// go on reading pixels, so the image has to stand on its own.
GpStatus Decode(const std::vector<BYTE>& bytes, GpImage** image) {
  TBytesStream stream(bytes.data(), Int64(bytes.size()));
  TStreamAdapter adapter(&stream);
  return GdipLoadImageFromStream(&adapter, image);
}

// The premultiplied pixel at (x, y), read through a lock.
uint32_t PixelAt(GpImage* image, INT x, INT y) {
  BitmapData data{};
  // Locking a 1 x 1 rectangle makes Scan0 point straight at the wanted pixel, whatever the stride.
  GpRect r{x, y, 1, 1};
  EXPECT_EQ(Ok, GdipBitmapLockBits(static_cast<GpBitmap*>(image), &r, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  // The value is copied out first, since Scan0 holds only until the unlock.
  const uint32_t p = *static_cast<uint32_t*>(data.Scan0);
  GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
  return p;
}

// Channels are compared one by one, alpha included. As whole numbers 0x0100 and 0x00FF differ by
// 1, but here by 1 in one channel and 255 in another.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int sh = 0; sh < 32; sh += 8)
    if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tolerance) return false;
  return true;
}

std::vector<BYTE> Encode(GpImage* image, const CLSID& clsid, const EncoderParameters* params = nullptr) {
  TMemoryStream stream;
  TStreamAdapter adapter(&stream);
  EXPECT_EQ(Ok, GdipSaveImageToStream(image, &adapter, &clsid, params));
  // The memory belongs to the stream, which ends here, so the caller gets a copy.
  const BYTE* p = static_cast<const BYTE*>(stream.Memory());
  return std::vector<BYTE>(p, p + stream.Size());
}

// The picture most fixtures hold: a 4 x 2 image, premultiplied.
const uint32_t Reference[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                               0xFF000000, 0x00000000, 0x80800000, 0xFF808080};

// One file and what it should decode to; Tolerance is the largest difference allowed in each
// channel, in steps of 255.
struct TFixture {
  const char* File;
  INT Width, Height;
  const GUID* Format;
  bool Alpha;  // keeps the transparent pixels of the reference
  int Tolerance;
};

}  // namespace

TEST(ImagingCodec, DecodesFilesWrittenByOtherTools) {
  const TFixture cases[] = {
      {"rgba.png", 4, 2, &ImageFormatPNG, true, 0},   {"palette.png", 4, 2, &ImageFormatPNG, false, 0},
      {"rgb24.bmp", 4, 2, &ImageFormatBMP, false, 0}, {"pal8.bmp", 4, 2, &ImageFormatBMP, false, 0},
      {"trans.gif", 4, 2, &ImageFormatGIF, true, 1},  {"rgba.tif", 4, 2, &ImageFormatTIFF, true, 1},
  };
  for (const TFixture& c : cases) {
    SCOPED_TRACE(c.File);
    GpImage* image = nullptr;
    ASSERT_EQ(Ok, Decode(ReadFixture(c.File), &image));
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    EXPECT_EQ(UINT(c.Width), w);
    EXPECT_EQ(UINT(c.Height), h);
    GUID format{};
    GdipGetImageRawFormat(image, &format);
    // The raw format tells which decoder took the file, since Decode passes no name or type.
    EXPECT_TRUE(format == *c.Format);
    for (INT i = 0; i < 8; ++i) {
      // Files without alpha cannot match the reference at pixels 5 and 6, so the expected value is
      // adjusted. For trans.gif pixel 5 stays transparent and only pixel 6 becomes opaque red.
      uint32_t want = Reference[i];
      if (!c.Alpha && i == 5) want = 0xFF000000;                     // transparent black became black
      if (!c.Alpha && i == 6) want = 0xFFFF0000;                     // half red became red
      if (c.Format == &ImageFormatGIF && i == 6) want = 0xFFFF0000;  // GIF has no partial alpha
      EXPECT_TRUE(Near(PixelAt(image, i % 4, i / 4), want, c.Tolerance))
          << "pixel " << i << " " << std::hex << PixelAt(image, i % 4, i / 4);
    }
    GdipDisposeImage(image);
  }
}

TEST(ImagingCodec, DecodesJpegGreyAndSixteenBitAndInterlacedFiles) {
  const uint32_t quad[4] = {0xFFC81E1E, 0xFF1EC81E, 0xFF1E1EC8, 0xFFDCDCDC};
  struct {
    const char* File;
    bool Grey;
    int Tolerance;
  } cases[] = {{"quad.jpg", false, 6}, {"interlaced.png", false, 0}, {"gray16.png", true, 1}, {"gray.jpg", true, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    GpImage* image = nullptr;
    ASSERT_EQ(Ok, Decode(ReadFixture(c.File), &image));
    for (int q = 0; q < 4; ++q) {
      // The samples lie at 4 and 12 in each direction, well inside each quarter, where JPEG does
      // not mix in a neighbour's colour; q = 2 reads (4, 12).
      const uint32_t p = PixelAt(image, (q % 2) * 8 + 4, (q / 2) * 8 + 4);
      uint32_t want = quad[q];
      // The expected grey is built from the pixel's own blue byte: 0x7F gives 0xFF7F7F7F. This
      // proves the pixel opaque and grey, not how light it is.
      if (c.Grey) {
        // Any grey: the three channels agree.
        EXPECT_TRUE(Near(p, 0xFF000000u | ((p & 0xFF) * 0x010101u), 1)) << std::hex << p;
        continue;
      }
      EXPECT_TRUE(Near(p, want, c.Tolerance)) << q << " " << std::hex << p;
    }
    GdipDisposeImage(image);
  }
}

TEST(ImagingCodec, LosslessEncodersRoundTripEveryPixelAndAlpha) {
  GpBitmap* bitmap = nullptr;
  uint32_t pixels[8];
  // GDI+ works on the caller's buffer instead of copying it, so pixels must outlive the bitmap. It
  // is a writable copy because Reference is const.
  std::copy(std::begin(Reference), std::end(Reference), pixels);
  // The stride is 16 bytes: 4 pixels of 4 bytes.
  ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels), &bitmap));
  // BMP is held to the same pixels as PNG and TIFF, so its encoder has to keep alpha too.
  struct {
    const CLSID* Clsid;
    const GUID* Format;
  } cases[] = {
      {&EncoderClsidPNG, &ImageFormatPNG}, {&EncoderClsidBMP, &ImageFormatBMP}, {&EncoderClsidTIFF, &ImageFormatTIFF}};
  for (const auto& c : cases) {
    GpImage* back = nullptr;
    ASSERT_EQ(Ok, Decode(Encode(bitmap, *c.Clsid), &back));
    GUID format{};
    GdipGetImageRawFormat(back, &format);
    EXPECT_TRUE(format == *c.Format);
    // Half-transparent red survives the trip through straight alpha within one step.
    for (INT i = 0; i < 8; ++i) EXPECT_TRUE(Near(PixelAt(back, i % 4, i / 4), Reference[i], 1)) << i;
    GdipDisposeImage(back);
  }
  GdipDisposeImage(bitmap);
}

TEST(ImagingCodec, JpegAndGifEncodersKeepColoursWithinTheirLimits) {
  GpBitmap* bitmap = nullptr;
  // With no buffer given, the library allocates the pixels itself and the stride of 0 is not used.
  ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(16, 16, 0, PixelFormat32bppPARGB, nullptr, &bitmap));
  BitmapData data{};
  // A null rectangle locks the whole bitmap. The colours are written as straight alpha and reach
  // the premultiplied bitmap at the unlock, so nothing may be encoded before that.
  ASSERT_EQ(Ok, GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data));
  // The top half is red, the lower left quarter blue and the lower right fully transparent; the
  // samples below take one point from a quarter.
  for (UINT y = 0; y < 16; ++y)
    for (UINT x = 0; x < 16; ++x)
      static_cast<uint32_t*>(data.Scan0)[y * 16 + x] = y < 8 ? 0xFFFF0000 : x < 8 ? 0xFF0000FF : 0x00000000;
  ASSERT_EQ(Ok, GdipBitmapUnlockBits(bitmap, &data));

  ULONG quality = 100;
  // The parameter holds the address of quality, not its value, so the variable must live until the
  // encoder has run.
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  GpImage* jpeg = nullptr;
  ASSERT_EQ(Ok, Decode(Encode(bitmap, EncoderClsidJPEG, &params), &jpeg));
  EXPECT_TRUE(Near(PixelAt(jpeg, 4, 4), 0xFFFF0000, 4));
  // No alpha in JPEG: transparent parts come out black.
  EXPECT_TRUE(Near(PixelAt(jpeg, 12, 12), 0xFF000000, 4));

  GpImage* gif = nullptr;
  ASSERT_EQ(Ok, Decode(Encode(bitmap, EncoderClsidGIF), &gif));
  // Two colours and one transparent entry fit a GIF palette, so these pixels must match exactly,
  // unlike those from JPEG.
  EXPECT_EQ(0xFFFF0000u, PixelAt(gif, 4, 4));
  EXPECT_EQ(0xFF0000FFu, PixelAt(gif, 4, 12));
  EXPECT_EQ(0x00000000u, PixelAt(gif, 12, 12));
  GdipDisposeImage(jpeg);
  GdipDisposeImage(gif);
  GdipDisposeImage(bitmap);
}

TEST(ImagingCodec, WrittenPngPassesPngcheckWhenInstalled) {
  // The shell finds out whether the tool exists; without it the test is skipped, not failed.
  if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) GTEST_SKIP() << "pngcheck is not installed";
  GpBitmap* bitmap = nullptr;
  uint32_t pixels[8];
  std::copy(std::begin(Reference), std::end(Reference), pixels);
  ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels), &bitmap));
  const std::vector<BYTE> png = Encode(bitmap, EncoderClsidPNG);
  const std::string file = testing::TempDir() + "imaging_pngcheck.png";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // pngcheck opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  EXPECT_EQ(0, std::system(("pngcheck -q " + file).c_str()));
  std::remove(file.c_str());
  GdipDisposeImage(bitmap);
}

TEST(ImagingCodec, EncoderListNamesTheFiveFormatsAndUnknownEncodersFail) {
  UINT count = 0, size = 0;
  ASSERT_EQ(Ok, GdipGetImageEncodersSize(&count, &size));
  // The size is in bytes and covers the strings as well as the records. MimeType points into this
  // same buffer, so it must stay alive while the names are read.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  ASSERT_EQ(Ok, GdipGetImageEncoders(count, size, codecs));
  std::u16string mimes;
  // The semicolon closes each name, so that the search matches it to its end, and the order of the
  // encoders does not matter.
  for (UINT i = 0; i < count; ++i) mimes += std::u16string(codecs[i].MimeType) + u";";
  for (const char16_t* m : {u"image/bmp;", u"image/png;", u"image/jpeg;", u"image/tiff;", u"image/gif;"})
    EXPECT_NE(std::u16string::npos, mimes.find(m));
  // A buffer one byte too small must be refused as a whole.
  EXPECT_EQ(GenericError, GdipGetImageEncoders(count, size - 1, codecs));

  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppPARGB, nullptr, &bitmap));
  TMemoryStream stream;
  TStreamAdapter adapter(&stream);
  // Formats and encoders are both plain GUIDs, so the compiler accepts this mix-up and only the
  // call itself can refuse it.
  EXPECT_NE(Ok, GdipSaveImageToStream(bitmap, &adapter, &ImageFormatPNG, nullptr));  // a format, not an encoder
  // The refusal has to come before the first byte is written.
  EXPECT_EQ(0, stream.Size());
  GdipDisposeImage(bitmap);
}

TEST(ImagingCodec, CorruptTruncatedAndOversizedFilesFailClearly) {
  for (const char* file : {"rgba.png", "palette.png", "quad.jpg", "rgb24.bmp", "pal8.bmp", "trans.gif", "rgba.tif",
                           "interlaced.png", "gray16.png"}) {
    SCOPED_TRACE(file);
    const std::vector<BYTE> good = ReadFixture(file);
    // Truncations at every length up to the header and a few beyond.
    for (size_t n = 0; n < good.size(); n += (n < 64 ? 1 : 17)) {
      // Lengths run 0, 1, 2 up to 64, then 81, 98 and so on; length 0 is the empty file.
      std::vector<BYTE> cut(good.begin(), good.begin() + ptrdiff_t(n));
      GpImage* image = nullptr;
      const GpStatus s = Decode(cut, &image);
      if (s == Ok) {
        // A decoder may accept a file that lost only trailing bytes; the
        // picture then has the full size.
        UINT w = 0;
        GdipGetImageWidth(image, &w);
        EXPECT_GT(w, 0u);
        GdipDisposeImage(image);
      } else {
        // A failed load leaves the pointer null, so there is nothing to dispose of.
        EXPECT_EQ(nullptr, image);
      }
    }
    // Every header byte flipped in turn.
    for (size_t i = 0; i < std::min<size_t>(good.size(), 64); ++i) {
      std::vector<BYTE> bad = good;
      // XOR with a value that is not zero changes the byte whatever it held.
      bad[i] ^= 0xA5;
      GpImage* image = nullptr;
      // Either outcome is accepted, since some header bytes do not matter; the decoder only has to
      // return.
      if (Decode(bad, &image) == Ok) GdipDisposeImage(image);
    }
  }
  GpImage* image = nullptr;
  // Bytes that match no known signature are an unknown format, while an empty stream is an invalid
  // parameter.
  EXPECT_EQ(UnknownImageFormat, Decode(std::vector<BYTE>{'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0}, &image));
  EXPECT_EQ(InvalidParameter, Decode(std::vector<BYTE>{}, &image));

  // Headers that claim huge pictures are refused before anything is allocated.
  std::vector<BYTE> png = ReadFixture("rgba.png");
  // PNG stores the width from byte 16 with the highest byte first, so 4 becomes 0x7F7F0004, over
  // two thousand million pixels.
  png[16] = png[17] = 0x7F;  // width
  EXPECT_EQ(InvalidParameter, Decode(png, &image));
  std::vector<BYTE> bmp = ReadFixture("rgb24.bmp");
  // BMP stores the width in bytes 18 to 21 with the lowest first, so byte 21 is the highest.
  bmp[21] = 0x40;  // width 2^30
  EXPECT_EQ(InvalidParameter, Decode(bmp, &image));
  std::vector<BYTE> gif = ReadFixture("trans.gif");
  // The area, 4294836225, just fits in 32 bits, but four bytes for each pixel would not.
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // 65535 x 65535 screen
  EXPECT_EQ(InvalidParameter, Decode(gif, &image));
  EXPECT_EQ(nullptr, image);
}

TEST(ImagingCodec, FilesLoadByNameAndMissingFilesReportNotFound) {
  GpBitmap* bitmap = nullptr;
  const std::string path = FixturePath("rgba.png");
  // Each byte becomes one UTF-16 unit, which is right for an ASCII path.
  const std::u16string name(path.begin(), path.end());
  ASSERT_EQ(Ok, GdipCreateBitmapFromFile(name.c_str(), &bitmap));
  // (2, 1) is pixel 6 of the reference, the half-transparent red.
  EXPECT_EQ(0x80800000u, PixelAt(bitmap, 2, 1));
  GdipDisposeImage(bitmap);
  GpImage* image = nullptr;
  EXPECT_EQ(FileNotFound, GdipLoadImageFromFile(u"/nonexistent/picture.png", &image));
}

TEST(ImagingCodec, CallsAreFoundByNameInTheBuiltInModule) {
  // The module has to be registered before LoadLibrary asks for it by name.
  qvImaging::RegisterModule();
  HMODULE lib = LoadLibrary(u"gdiplus.dll");
  ASSERT_NE(0u, lib);
  for (const char* name : {"GdiplusStartup", "GdipCreateBitmapFromScan0", "GdipDrawImageRectRectI",
                           "GdipGetImageRawFormat", "GdipSetImageAttributesColorMatrix"})
    EXPECT_NE(nullptr, GetProcAddress(lib, name)) << name;
  using TStartup = GpStatus (*)(uintptr_t*, const GdiplusStartupInput*, GdiplusStartupOutput*);
  auto startup = reinterpret_cast<TStartup>(GetProcAddress(lib, "GdiplusStartup"));
  GdiplusStartupInput input;
  // With the background thread suppressed, the caller must run the notification hook itself, so
  // startup needs an output structure to return the two functions.
  input.SuppressBackgroundThread = 1;
  GdiplusStartupOutput output{};
  uintptr_t token = 0, hook = 0;
  ASSERT_EQ(Ok, startup(&token, &input, &output));
  ASSERT_NE(nullptr, output.NotificationHook);
  EXPECT_EQ(Ok, output.NotificationHook(&hook));
  // Undoing goes in reverse order: the hook first, with the token it gave, then the library, then
  // the module handle.
  output.NotificationUnhook(hook);
  GdiplusShutdown(token);
  FreeLibrary(lib);
}
