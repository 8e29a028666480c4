// The size limit that every image reader shares, and inputs found by fuzzing
// that once made a reader allocate gigabytes or spend minutes on a few bytes.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Streams.h"
#include "platform/ImageLimits.h"
#include "platform/Imaging.h"
#include "platform/JpegCodec.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Surface.h"
#include "platform/imaging/ImagingObjects.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<BYTE> Bytes(const std::string& path) {
  const std::string s = qvTest::ReadFile(qvTest::SourceDir() + path);
  EXPECT_FALSE(s.empty()) << path;
  return std::vector<BYTE>(s.begin(), s.end());
}
std::vector<BYTE> Found(const std::string& name) { return Bytes("/tests/fuzz/regressions/" + name); }
std::vector<BYTE> Fixture(const std::string& name) { return Bytes("/tests/platform/images/" + name); }

GpStatus LoadThroughStream(const std::vector<BYTE>& bytes) {
  TBytesStream stream(bytes.data(), Int64(bytes.size()));
  TStreamAdapter adapter(&stream);
  GpImage* image = nullptr;
  const GpStatus s = GdipLoadImageFromStream(&adapter, &image);
  if (image) GdipDisposeImage(image);
  return s;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The memory (kB) that a step adds at its peak, measured in a process of
// its own, so that what the tests before touched hides nothing; -1 when the
// step fails.
long StepPeakKb(const std::function<bool()>& AStep) {
  int link[2];
  if (pipe(link) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    // A forked process starts from its present size.
    const long before = PeakResidentKb();
    long added = AStep() ? PeakResidentKb() - before : -1;
    if (write(link[1], &added, sizeof added) != sizeof added) _exit(1);
    _exit(0);
  }
  close(link[1]);
  long added = -1;
  if (child < 0 || read(link[0], &added, sizeof added) != sizeof added) added = -1;
  close(link[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return added;
}

void PutBE16(std::vector<BYTE>& b, size_t at, uint32_t v) {
  b[at] = BYTE(v >> 8);
  b[at + 1] = BYTE(v);
}
void PutLE16(std::vector<BYTE>& b, size_t at, uint32_t v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}

}  // namespace

TEST(ImageLimits, InputsFoundByFuzzingAreRefusedBeforeTheyCostMemory) {
  const long before = PeakResidentKb();
  const std::vector<BYTE> png = Found("png-text-chunk-huge-alloc.png");
  EXPECT_EQ(nullptr, DecodePngToSurface(png.data(), png.size()));
  TGpPicture picture;
  EXPECT_EQ(InvalidParameter, qvImaging::DecodePng(png.data(), png.size(), picture));
  EXPECT_EQ(InvalidParameter, LoadThroughStream(png));

  for (const char* name : {"gif-frame-2GB-alloc.gif", "gif-frame-680MB-alloc.gif"}) {
    const std::vector<BYTE> gif = Found(name);
    EXPECT_EQ(InvalidParameter, qvImaging::DecodeGif(gif.data(), gif.size(), picture)) << name;
    EXPECT_EQ(InvalidParameter, LoadThroughStream(gif)) << name;
  }

  // 1067 x 31488 in 123 bytes of runs: more pixels than any reader takes.
  const std::vector<BYTE> bmp = Found("bmp-rle4-huge-slow-write.bmp");
  std::string error;
  EXPECT_EQ(nullptr, qvGdi::LoadBmp(bmp.data(), bmp.size(), error));
  EXPECT_EQ("BMP image too large", error);
  EXPECT_EQ(InvalidParameter, LoadThroughStream(bmp));

  // 1072 x 15618 from 42 bytes of runs, handed over as a DIB: within the
  // limit, but its runs could never reach its last row.
  const std::vector<BYTE> dib = Found("dib-rle4-huge-from-146-bytes.bin");
  qvGdi::TDibImage image;
  EXPECT_FALSE(qvGdi::ReadBmp(dib.data() + 1, dib.size() - 1, image, error));
  EXPECT_EQ("BMP run-length data cannot fill the image", error);

  EXPECT_LT(PeakResidentKb() - before, 256 * 1024) << "kB of memory touched";
}

// Pictures of millions of pixels from a hundred bytes of runs (found by
// fuzzing) are pictures all the same: read holding the picture once, not
// once for each stage.
TEST(ImageLimits, RunLengthPicturesFromFewBytesAreReadIntoOneCopy) {
  const std::vector<BYTE> bmp = Found("bmp-rle4-14379x514-slow.bmp");
  const long pictureKb = 14379L * 514 * 4 / 1024;
  const long added = StepPeakKb([&] {
    qvGdi::TDibImage image;
    std::string error;
    return qvGdi::ReadBmp(bmp.data(), bmp.size(), image, error) && image.Width() == 14379 && image.Height() == 514;
  });
  ASSERT_GE(added, 0);
  EXPECT_LT(added, pictureKb * 3 / 2) << "kB touched for a picture of " << pictureKb << " kB";
}

// Such pictures go through the readers and writers that need no 32-bit copy
// of them without one: a bitmap written at its own depth, and the imaging
// library's reader and PNG writer, which hold the picture once.
TEST(ImageLimits, RunLengthPicturesPassReadersAndWritersWithoutCopiesOfTheirPixels) {
  const std::vector<BYTE> bmp = Found("bmp-rle4-14379x514-slow.bmp");
  const long bmpKb = 14379L * 514 * 4 / 1024;
  const long written = StepPeakKb([&] {
    std::string error;
    HBITMAP bitmap = qvGdi::LoadBmp(bmp.data(), bmp.size(), error);
    std::vector<unsigned char> out;
    const bool ok = bitmap && qvGdi::WriteBmp(bitmap, out) && out.size() > size_t(14379 / 2 * 514);
    DeleteObject(bitmap);
    return ok;
  });
  ASSERT_GE(written, 0);
  // Pixel memory asks for large pages, so what is touched grows in steps of
  // 2 MB; a 32-bit copy alone would take the whole picture's size.
  EXPECT_LT(written, bmpKb * 3 / 4) << "kB touched for a picture of " << bmpKb << " kB";

  // 1024 x 12290 in 306 bytes of runs, as a file.
  const std::vector<BYTE> dib = Found("clipboard-rle4-dib-slow.bin");
  std::vector<BYTE> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 16 * 4, 0, 0, 0};
  file.insert(file.end(), dib.begin() + 1, dib.end());
  const long fileKb = 1024L * 12290 * 4 / 1024;
  const long encoded = StepPeakKb([&] {
    TGpPicture picture;
    std::vector<BYTE> png;
    return qvImaging::DecodeBmp(file.data(), file.size(), picture) == Ok && picture.Height == 12290 &&
           qvImaging::EncodeImage(picture, EncoderClsidPNG, 75, png) == Ok;
  });
  ASSERT_GE(encoded, 0);
  EXPECT_LT(encoded, fileKb * 3 / 2) << "kB touched for a picture of " << fileKb << " kB";
}

// 4097 x 4096 is one row over the limit in area while both sides are allowed.
TEST(ImageLimits, EveryReaderRefusesAPictureOverTheLimitFromItsHeader) {
  EXPECT_TRUE(qvImage::ImageSizeAllowed(4096, 4096));
  EXPECT_TRUE(qvImage::ImageSizeAllowed(16384, 1));
  EXPECT_FALSE(qvImage::ImageSizeAllowed(4097, 4096));
  EXPECT_FALSE(qvImage::ImageSizeAllowed(16385, 1));
  EXPECT_FALSE(qvImage::ImageSizeAllowed(0, 1));

  const struct {
    const char* File;
    std::function<void(std::vector<BYTE>&)> Claim;
  } cases[] = {
      {"rgba.png", [](std::vector<BYTE>& b) { PutBE16(b, 18, 4097), PutBE16(b, 22, 4096); }},
      {"rgb24.bmp", [](std::vector<BYTE>& b) { PutLE16(b, 18, 4097), PutLE16(b, 22, 4096); }},
      // The frame, not the screen (which stays 4 x 2).
      {"trans.gif", [](std::vector<BYTE>& b) { PutLE16(b, 49, 4097), PutLE16(b, 51, 4096); }},
      {"quad.jpg", [](std::vector<BYTE>& b) { PutBE16(b, 163, 4096), PutBE16(b, 165, 4097); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    std::vector<BYTE> bytes = Fixture(c.File);
    ASSERT_EQ(Ok, LoadThroughStream(bytes));
    c.Claim(bytes);
    EXPECT_EQ(InvalidParameter, LoadThroughStream(bytes));
  }

  std::vector<BYTE> png = Fixture("rgba.png");
  PutBE16(png, 18, 4097), PutBE16(png, 22, 4096);
  EXPECT_EQ(nullptr, DecodePngToSurface(png.data(), png.size()));
  std::vector<BYTE> bmp = Fixture("rgb24.bmp");
  PutLE16(bmp, 18, 4097), PutLE16(bmp, 22, 4096);
  qvGdi::TDibImage dib;
  std::string error;
  EXPECT_FALSE(qvGdi::ReadBmp(bmp.data(), bmp.size(), dib, error));
  std::vector<BYTE> jpeg = Fixture("quad.jpg");
  PutBE16(jpeg, 163, 4096), PutBE16(jpeg, 165, 4097);
  qvJpeg::TDecodeOptions headerOnly;
  headerOnly.HeaderOnly = true;
  qvJpeg::TPicture out;
  EXPECT_EQ(qvJpeg::ErrorTooLarge, qvJpeg::Decode(jpeg.data(), jpeg.size(), headerOnly, out));
}

// Interlaced frames come in four passes; each row must land in its place.
TEST(ImageLimits, InterlacedGifRowsLandWhereThePlainFileHasThem) {
  TGpPicture plain, interlaced;
  const std::vector<BYTE> a = Fixture("rows.gif"), b = Fixture("rows-interlaced.gif");
  ASSERT_EQ(Ok, qvImaging::DecodeGif(a.data(), a.size(), plain));
  ASSERT_EQ(Ok, qvImaging::DecodeGif(b.data(), b.size(), interlaced));
  ASSERT_EQ(2, interlaced.Width);
  ASSERT_EQ(9, interlaced.Height);
  for (INT y = 0; y < 9; ++y) {
    EXPECT_EQ(plain.Row(y)[0], interlaced.Row(y)[0]) << "row " << y;
    if (y > 0) {
      EXPECT_NE(plain.Row(y - 1)[0], plain.Row(y)[0]) << "rows " << y - 1 << " and " << y << " alike";
    }
  }
  EXPECT_EQ(0xFFFF0000u, plain.Row(0)[0]);
  EXPECT_EQ(0xFF0000FFu, plain.Row(8)[0]);
}
