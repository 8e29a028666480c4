// The clipboard API over the display's MIME items: texts, pictures and
// registered formats, and the rules of opening it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/Driver.h"
#include "platform/ImageFiles.h"
#include "platform/WinCtrl.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Surface.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

class CtlClipboardTest : public WmTest {
 protected:
  static HGLOBAL Block(const void* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
  }
};

TEST_F(CtlClipboardTest, TextRoundTripsBetweenFormatsAndReachesTheDisplay) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // one opening at a time
  ASSERT_TRUE(EmptyClipboard());
  const char16_t text[] = u"Grüße";
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, Block(text, sizeof text)), nullptr);
  CloseClipboard();

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Drv->GetClipboard("text/plain;charset=utf-8", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);  // closed
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(String(static_cast<const char16_t*>(GlobalLock(h))), u"Grüße");
  GlobalUnlock(h);
  EXPECT_EQ(GlobalSize(h), sizeof text);
  CloseClipboard();

  // text another program offers as plain text only
  Drv->SetClipboard({{"text/plain", {'h', 'i'}}});
  String got;
  ASSERT_TRUE(qvCtl::ClipboardText(got));
  EXPECT_EQ(got, u"hi");
}

TEST_F(CtlClipboardTest, SettingNeedsAnOpenedAndEmptiedClipboard) {
  const char16_t text[] = u"x";
  HGLOBAL h = Block(text, sizeof text);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), nullptr);  // not emptied by this opening
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, reinterpret_cast<HGLOBAL>(&h)), nullptr);  // not a block
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, h), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
}

// Other programs read the old contents until the new ones are put: an
// emptying gives the clipboard up only when it closes with nothing put.
TEST_F(CtlClipboardTest, EmptyingHandsTheClipboardToNoOneOnlyWhenNothingFollows) {
  Drv->SetClipboard({{"text/plain;charset=utf-8", {'o', 'l', 'd'}}});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));  // empty for the program that emptied it
  EXPECT_TRUE(Drv->GetClipboard("text/plain;charset=utf-8", bytes) && std::string(bytes.begin(), bytes.end()) == "old");
  const char16_t text[] = u"new";
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, Block(text, sizeof text)), nullptr);
  EXPECT_TRUE(Drv->GetClipboard("text/plain;charset=utf-8", bytes) && std::string(bytes.begin(), bytes.end()) == "new");
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_TRUE(Drv->ClipboardTypes().empty());
}

TEST_F(CtlClipboardTest, RegisteredFormatsKeepTheirBytesNextToText) {
  const UINT f = RegisterClipboardFormat(u"Quenvar Rows");
  EXPECT_GE(f, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"QUENVAR ROWS"), f);
  EXPECT_NE(RegisterClipboardFormat(u"Other"), f);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const uint8_t raw[] = {1, 2, 0, 3};
  SetClipboardData(f, Block(raw, sizeof raw));
  const char ansi[] = "caf\xC3\xA9";  // the ANSI code page is UTF-8 here
  SetClipboardData(CF_TEXT, Block(ansi, sizeof ansi));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(f));
  EXPECT_EQ(CountClipboardFormats(), 3);  // the text counts as CF_TEXT and CF_UNICODETEXT
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL h = GetClipboardData(f);
  ASSERT_EQ(GlobalSize(h), sizeof raw);
  EXPECT_EQ(std::memcmp(GlobalLock(h), raw, sizeof raw), 0);
  GlobalUnlock(h);
  HGLOBAL t = GetClipboardData(CF_UNICODETEXT);
  EXPECT_EQ(String(static_cast<const char16_t*>(GlobalLock(t))), u"caf\u00E9");
  CloseClipboard();
}

TEST_F(CtlClipboardTest, BitmapsTravelAsPictures) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 6; ++i) px[i] = 0x00010203u * uint32_t(i + 1);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  std::vector<uint8_t> png;
  ASSERT_TRUE(Drv->GetClipboard("image/png", png));
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');

  ASSERT_TRUE(OpenClipboard(nullptr));
  HBITMAP back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(back, nullptr);
  BITMAP info{};
  GetObject(back, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x06, 0x0C, 0x12));
  SelectObject(dc, old);
  DeleteDC(dc);
  HGLOBAL dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(header->biWidth, 3);
  EXPECT_EQ(header->biBitCount, 32);
  GlobalUnlock(dib);
  CloseClipboard();
}

// A DIB of palette indexes is offered to other programs as a palette PNG
// of the same pixels: indexes past its colours read as black, as they draw.
TEST_F(CtlClipboardTest, PaletteDibsTravelAsPalettePngsOfTheSamePixels) {
  struct {
    BITMAPINFOHEADER Header{sizeof(BITMAPINFOHEADER), 5, 2, 1, 4, BI_RGB, 0, 0, 0, 2, 0};
    RGBQUAD Colors[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
    unsigned char Rows[8] = {0x01, 0x5F, 0x10, 0, 0x11, 0x00, 0x01, 0};
  } dib;
  qvGdi::TDibImage drawn;
  std::string error;
  ASSERT_TRUE(qvGdi::ReadBmp(reinterpret_cast<const unsigned char*>(&dib), sizeof dib, drawn, error)) << error;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_DIB, Block(&dib, sizeof dib)), nullptr);
  CloseClipboard();
  std::vector<uint8_t> png;
  ASSERT_TRUE(Drv->GetClipboard("image/png", png));
  ASSERT_GT(png.size(), 25u);
  EXPECT_EQ(png[24], 4);  // bit depth
  EXPECT_EQ(png[25], 3);  // colour type: palette

  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto* back = static_cast<const unsigned char*>(GlobalLock(GetClipboardData(CF_DIB)));
  ASSERT_NE(back, nullptr);
  qvGdi::TDibImage read;
  ASSERT_TRUE(qvGdi::ReadBmp(back, sizeof(BITMAPINFOHEADER) + 5 * 2 * 4, read, error)) << error;
  ASSERT_EQ(read.Pixels.size(), drawn.Pixels.size());
  for (size_t i = 0; i < read.Pixels.size(); ++i) EXPECT_EQ(read.Pixels[i] & 0xFFFFFF, drawn.Pixels[i]) << i;
  EXPECT_EQ(drawn.Pixels[7], 0u);  // index 5 (bottom row)
  CloseClipboard();
}

// A bitmap of at most 256 colours (alpha aside) is offered as a palette PNG
// of the fewest bits that hold them, one of more as 24-bit rows; either
// reads back as its pixels, opaque.
TEST_F(CtlClipboardTest, BitmapsOfFewColoursTravelAsPalettePngs) {
  const struct {
    Integer Colours;
    int Depth, Type;  // of the PNG
  } cases[] = {{2, 1, 3}, {16, 4, 3}, {256, 8, 3}, {257, 8, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Colours);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 21, -14, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    auto* px = static_cast<uint32_t*>(bits);
    // Alpha differs where the colour does not: it is not a colour of its
    // own. The last row repeats the one above it.
    const auto colour = [&](uint32_t i) {
      return ((std::min(i, 21u * 13 - 1 - 20 + i % 21) * 7) % uint32_t(c.Colours)) * 0x010305u;
    };
    for (uint32_t i = 0; i < 21 * 14; ++i) px[i] = colour(i) | ((i % 21) << 24);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
    CloseClipboard();
    std::vector<uint8_t> png;
    ASSERT_TRUE(Drv->GetClipboard("image/png", png));
    ASSERT_GT(png.size(), 25u);
    EXPECT_EQ(png[24], c.Depth);
    EXPECT_EQ(png[25], c.Type);
    const auto back = DecodePngToSurface(png.data(), png.size());
    ASSERT_TRUE(back);
    for (Integer i = 0; i < 21 * 14; ++i)
      EXPECT_EQ(back->Pixel(i % 21, i / 21), colour(uint32_t(i)) | 0xFF000000u) << i;
  }
}

// The bitmap given is the one this program reads back (opaque, as from its
// PNG), not the PNG decoded into another copy, for as long as the
// clipboard's PNG is still the one it made; then the new picture is read.
TEST_F(CtlClipboardTest, OwnBitmapIsAnsweredUntilAnotherPictureComes) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  static_cast<uint32_t*>(bits)[0] = 0x00102030u;
  static_cast<uint32_t*>(bits)[1] = 0x80405060u;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bmp);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0xFF102030u);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[1], 0xFF405060u);
  const auto* dib = static_cast<const uint32_t*>(GlobalLock(GetClipboardData(CF_DIB)));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib[sizeof(BITMAPINFOHEADER) / 4 + 1], 0xFF405060u);
  CloseClipboard();

  // Another program's picture.
  std::vector<unsigned char> png;
  const uint32_t other[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  ASSERT_TRUE(qvGdi::EncodePngPixels(3, 1, other, png, false));
  Drv->SetClipboard({TClipboardItem{"image/png", std::vector<uint8_t>(png.begin(), png.end())}});
  ASSERT_TRUE(OpenClipboard(nullptr));
  HBITMAP back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, bmp);
  BITMAP info{};
  GetObject(back, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 3);
  EmptyClipboard();
  CloseClipboard();
}

#if defined(__SANITIZE_ADDRESS__)
#define QV_CLIPBOARD_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_CLIPBOARD_TEST_ASAN 1
#endif
#endif

long QuarantineKb() {
#ifdef QV_CLIPBOARD_TEST_ASAN
  return 256L * 1024;
#else
  return 0;
#endif
}

// A DIB of 1024 x 12290 pixels in 306 bytes of runs (found by fuzzing) is
// a picture: handed over and read back whole, holding at most two copies
// of it at once (measured in a process of its own).
TEST_F(CtlClipboardTest, ARunLengthPictureFromFewBytesIsTakenAndReadBackWithoutCopiesOfCopies) {
  const std::string found =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/clipboard-rle4-dib-slow.bin");
  ASSERT_EQ(found.size(), 307u);  // the fuzz target's byte that picks a DIB, then the DIB
  const auto* dib = reinterpret_cast<const unsigned char*>(found.data()) + 1;
  qvGdi::TDibImage drawn;
  std::string error;
  ASSERT_TRUE(qvGdi::ReadBmp(dib, found.size() - 1, drawn, error)) << error;
  ASSERT_EQ(drawn.Width(), 1024);
  ASSERT_EQ(drawn.Height(), 12290);
  const long pictureKb = 1024L * 12290 * 4 / 1024;
  // kB added by taking the DIB, and by taking and reading it back; -1 when
  // the picture did not come back as drawn.
  long answer[2] = {-1, -1};
  int link[2];
  ASSERT_EQ(pipe(link), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long before = usage.ru_maxrss;
    if (OpenClipboard(nullptr) && EmptyClipboard() && SetClipboardData(CF_DIB, Block(dib, found.size() - 1))) {
      getrusage(RUSAGE_SELF, &usage);
      const long taken = usage.ru_maxrss - before;
      CloseClipboard();
      OpenClipboard(nullptr);
      const auto* back = static_cast<const unsigned char*>(GlobalLock(GetClipboardData(CF_DIB)));
      qvGdi::TDibImage read;
      bool same = back && qvGdi::ReadBmp(back, sizeof(BITMAPINFOHEADER) + size_t(1024) * 12290 * 4, read, error) &&
                  read.Header.biBitCount == 32 && read.Pixels.size() == drawn.Pixels.size();
      for (size_t i = 0; same && i < read.Pixels.size(); ++i) same = (read.Pixels[i] & 0xFFFFFF) == drawn.Pixels[i];
      if (same) {
        getrusage(RUSAGE_SELF, &usage);
        answer[0] = taken;
        answer[1] = usage.ru_maxrss - before;
      }
    }
    if (write(link[1], answer, sizeof answer) != sizeof answer) _exit(1);
    _exit(0);
  }
  close(link[1]);
  ASSERT_EQ(read(link[0], answer, sizeof answer), ssize_t(sizeof answer));
  close(link[0]);
  waitpid(child, nullptr, 0);
  ASSERT_GE(answer[1], 0) << "the picture did not come back as it was drawn";
  // Taken as a PNG made from its palette rows one at a time: no picture of
  // 32-bit pixels on the way.
  EXPECT_LT(answer[0], pictureKb / 2) << "kB touched taking a picture of " << pictureKb << " kB";
  // AddressSanitizer holds freed blocks back (256 MB by default) before it
  // reuses them, so they stay touched; the copies of copies took far more.
  EXPECT_LT(answer[1], pictureKb * 5 / 2 + QuarantineKb()) << "kB touched for a picture of " << pictureKb << " kB";
}

TEST_F(CtlClipboardTest, BadPicturesAreRefused) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // a header claiming more pixels than the block holds, a truncated header,
  // and 1072 x 15618 pixels of runs in 146 bytes (found by fuzzing; once
  // seconds and hundreds of megabytes to take)
  BITMAPINFOHEADER huge{sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const std::string found =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/dib-rle4-huge-from-146-bytes.bin");
  ASSERT_EQ(found.size(), 147u);  // the fuzz target's byte that picks a DIB, then the DIB
  const std::pair<const void*, size_t> dibs[] = {{&huge, sizeof huge}, {&huge, 10}, {found.data() + 1, 146}};
  for (const auto& [data, size] : dibs) {
    HGLOBAL h = Block(data, size);
    EXPECT_EQ(SetClipboardData(CF_DIB, h), nullptr) << size << " bytes";
    GlobalFree(h);  // refused: still the caller's
  }
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  // a picture from elsewhere that is not one
  Drv->SetClipboard({{"image/png", {0x89, 'P', 'N', 'G', 1, 2}}});
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  CloseClipboard();
}

}  // namespace
