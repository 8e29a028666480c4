#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiTestUtil.h"
#include "core/Resources.h"
#include "platform/gdi/Bmp.h"
#include "platform/imaging/ImagingObjects.h"

namespace {

std::vector<unsigned char> InfoBuffer(int w, int h, int bpp) {
  std::vector<unsigned char> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = w;
  bi->bmiHeader.biHeight = h;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = WORD(bpp);
  bi->bmiHeader.biCompression = BI_RGB;
  return buf;
}

BITMAPINFO* Info(std::vector<unsigned char>& buf) { return reinterpret_cast<BITMAPINFO*>(buf.data()); }

TEST(GdiBitmap, TopDownDibSectionPixelsAreSharedWithDrawing) {
  auto buf = InfoBuffer(3, -2, 32);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  px[1] = 0x80FF0000;  // row 0, column 1: red with alpha
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  SetPixel(dc, 2, 1, RGB(0, 0, 255));
  EXPECT_EQ(px[3 + 2], 0x000000FFu);
  // A plain copy keeps the alpha byte of a 32-bit source.
  BitBlt(dc, 0, 1, 1, 1, dc, 1, 0, SRCCOPY);
  EXPECT_EQ(px[3], 0x80FF0000u);
  DIBSECTION ds;
  ASSERT_EQ(GetObject(bmp, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST(GdiBitmap, BottomUpAnd24BitDibSectionsKeepTheirRowOrder) {
  for (int bpp : {24, 32}) {
    auto buf = InfoBuffer(2, 2, bpp);  // bottom-up
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr) << bpp;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    SetPixel(dc, 0, 1, RGB(10, 20, 30));  // bottom row, stored first
    auto* b = static_cast<unsigned char*>(bits);
    EXPECT_EQ(b[0], 30) << bpp;
    EXPECT_EQ(b[1], 20) << bpp;
    EXPECT_EQ(b[2], 10) << bpp;
    // Bits written directly show in drawing.
    const int stride = bpp == 24 ? 8 : 8;
    b[stride + 0] = 1;
    b[stride + 1] = 2;
    b[stride + 2] = 3;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(3, 2, 1)) << bpp;
    DeleteDC(dc);
    DeleteObject(bmp);
  }
}

// Drawing on a DIB section of another depth than the surface's goes through
// a working copy: each call must see bits written directly since the last
// one, leave rows it did not draw alone, and read back what the bits hold.
TEST(GdiBitmap, DrawingOnDibSectionsOfOtherDepthsKeepsBitsAndPixelsInStep) {
  for (int bpp : {1, 4, 8, 16, 24}) {
    for (int orient : {1, -1}) {
      const int w = 5, h = 6;
      auto buf = InfoBuffer(w, h * orient, bpp);
      if (bpp == 1) {
        Info(buf)->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
      } else if (bpp <= 8) {
        // A palette without the colours drawn below, so that they round.
        for (int i = 0; i < (1 << bpp); ++i) {
          const BYTE v = BYTE(i * 255 / ((1 << bpp) - 1));
          Info(buf)->bmiColors[i] = RGBQUAD{v, BYTE(255 - v), v, 0};
        }
      }
      void* bits = nullptr;
      HBITMAP bmp = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(bmp, nullptr) << bpp;
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, bmp);
      const size_t stride = size_t(((w * bpp + 31) / 32) * 4);
      auto* b = static_cast<unsigned char*>(bits);
      auto rowBits = [&](int y) { return b + size_t(orient > 0 ? h - 1 - y : y) * stride; };
      const std::vector<unsigned char> before(b, b + stride * h);
      // A fill of rows 2 and 3 changes those rows' bits only.
      HBRUSH brush = CreateSolidBrush(RGB(200, 130, 90));
      RECT r{0, 2, w, 4};
      FillRect(dc, &r, brush);
      for (int y = 0; y < h; ++y) {
        const bool same = std::memcmp(rowBits(y), before.data() + (rowBits(y) - b), stride) == 0;
        EXPECT_EQ(same, y < 2 || y > 3) << bpp << " " << orient << " row " << y;
      }
      // Bits written directly reach the next call, and that call keeps them.
      std::memcpy(rowBits(5), rowBits(2), stride);
      const std::vector<unsigned char> row5(rowBits(5), rowBits(5) + stride);
      SetPixel(dc, 0, 0, RGB(200, 130, 90));
      EXPECT_EQ(GetPixel(dc, 3, 5), GetPixel(dc, 3, 2)) << bpp << " " << orient;
      EXPECT_EQ(std::vector<unsigned char>(rowBits(5), rowBits(5) + stride), row5) << bpp << " " << orient;
      // What is read back is what the bits hold: the same bits in a fresh
      // bitmap read the same.
      void* bits2 = nullptr;
      HBITMAP copy = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits2, nullptr, 0);
      std::memcpy(bits2, bits, stride * h);
      HDC dc2 = CreateCompatibleDC(nullptr);
      SelectObject(dc2, copy);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(GetPixel(dc, x, y), GetPixel(dc2, x, y)) << bpp << " " << x << "," << y;
      // and so does a copy drawn from it.
      TTestCanvas target(w, h);
      BitBlt(target.DC, 0, 0, w, h, dc, 0, 0, SRCCOPY);
      EXPECT_EQ(GetPixel(target.DC, 1, 3), GetPixel(dc2, 1, 3)) << bpp << " " << orient;
      DeleteDC(dc2);
      DeleteObject(copy);
      DeleteObject(brush);
      DeleteDC(dc);
      DeleteObject(bmp);
    }
  }
}

TEST(GdiBitmap, DibBitsRoundTripAtEveryDepth) {
  const COLORREF pattern[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(255, 255, 255)};
  for (int bpp : {1, 4, 8, 24, 32}) {
    for (int orient : {1, -1}) {
      TTestCanvas c(4, 2);
      for (int i = 0; i < 8; ++i) {
        COLORREF col = pattern[(i + i / 4) % 4];
        if (bpp == 1 && col == RGB(255, 0, 0)) col = 0;
        SetPixel(c.DC, i % 4, i / 4, col);
      }
      auto buf = InfoBuffer(4, 2 * orient, bpp);
      std::vector<unsigned char> bits(64);
      ASSERT_EQ(GetDIBits(c.DC, c.Bitmap, 0, 2, bits.data(), Info(buf), DIB_RGB_COLORS), 2) << bpp;
      TTestCanvas d(4, 2, RGB(1, 2, 3));
      ASSERT_EQ(SetDIBits(d.DC, d.Bitmap, 0, 2, bits.data(), Info(buf), DIB_RGB_COLORS), 2) << bpp;
      EXPECT_EQ(d.Map({{0, '#'}, {0xFFFFFF, '.'}, {RGB(255, 0, 0), 'r'}}),
                c.Map({{0, '#'}, {0xFFFFFF, '.'}, {RGB(255, 0, 0), 'r'}}))
          << bpp << " " << orient;
    }
  }
}

TEST(GdiBitmap, GetDibitsWithoutBitsDescribesTheBitmap) {
  TTestCanvas c(5, 3);
  auto buf = InfoBuffer(0, 0, 0);
  ASSERT_NE(GetDIBits(c.DC, c.Bitmap, 0, 0, nullptr, Info(buf), DIB_RGB_COLORS), 0);
  EXPECT_EQ(Info(buf)->bmiHeader.biWidth, 5);
  EXPECT_EQ(Info(buf)->bmiHeader.biHeight, 3);
  EXPECT_EQ(Info(buf)->bmiHeader.biBitCount, 32);
  EXPECT_EQ(Info(buf)->bmiHeader.biSizeImage, 60u);
}

TEST(GdiBitmap, BmpFilesRoundTripAtEveryDepth) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    TTestCanvas c(5, 3);
    SetPixel(c.DC, 0, 0, 0);
    SetPixel(c.DC, 4, 2, 0);
    SetPixel(c.DC, 2, 1, bpp == 1 ? 0 : RGB(255, 0, 0));
    std::vector<unsigned char> file;
    ASSERT_TRUE(qvGdi::WriteBmp(c.Bitmap, file, bpp)) << bpp;
    EXPECT_EQ(file[0], 'B');
    std::string error;
    HBITMAP back = qvGdi::LoadBmp(file.data(), file.size(), error);
    ASSERT_NE(back, nullptr) << bpp << " " << error;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, back);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), GetPixel(c.DC, x, y)) << bpp << " " << x << "," << y;
    BITMAP bm;
    GetObject(back, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, bpp);
    DeleteDC(dc);
    DeleteObject(back);
  }
}

std::vector<unsigned char> SmallBmp(int bpp) {
  TTestCanvas c(3, 2);
  SetPixel(c.DC, 1, 1, 0);
  std::vector<unsigned char> file;
  qvGdi::WriteBmp(c.Bitmap, file, bpp);
  return file;
}

void Put32(std::vector<unsigned char>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = (unsigned char)(v >> (8 * i));
}

TEST(GdiBitmap, CorruptBmpFilesFailWithAMessage) {
  struct TCase {
    const char* Name;
    int Bpp;
    std::function<void(std::vector<unsigned char>&)> Break;
  };
  const TCase cases[] = {
      {"header size unknown", 24, [](auto& f) { Put32(f, 14, 39); }},
      {"no magic, not a header", 24, [](auto& f) { f[0] = 'X'; }},
      {"width zero", 24, [](auto& f) { Put32(f, 18, 0); }},
      {"width negative", 24, [](auto& f) { Put32(f, 18, uint32_t(-3)); }},
      {"height zero", 24, [](auto& f) { Put32(f, 22, 0); }},
      {"height most negative", 24, [](auto& f) { Put32(f, 22, 0x80000000u); }},
      {"huge image", 24,
       [](auto& f) {
         Put32(f, 18, 1000000);
         Put32(f, 22, 1000000);
       }},
      {"more rows than data", 24, [](auto& f) { Put32(f, 22, 5000); }},
      {"depth 7", 24, [](auto& f) { f[28] = 7; }},
      {"two planes", 24, [](auto& f) { f[26] = 2; }},
      {"colour count beyond the file", 8,
       [](auto& f) {
         Put32(f, 46, 256);
         f.resize(54 + 100);
       }},
      {"pixel offset past the end", 24, [](auto& f) { Put32(f, 10, 0x7FFFFFFF); }},
      {"pixel offset inside the header", 24, [](auto& f) { Put32(f, 10, 20); }},
      {"unknown compression", 24, [](auto& f) { Put32(f, 30, 9); }},
      {"run-length on 24 bits", 24, [](auto& f) { Put32(f, 30, BI_RLE8); }},
      {"bit fields without masks", 32,
       [](auto& f) {
         Put32(f, 30, BI_BITFIELDS);
         f.resize(54);
       }},
  };
  for (const TCase& c : cases) {
    auto file = SmallBmp(c.Bpp);
    c.Break(file);
    std::string error;
    EXPECT_EQ(qvGdi::LoadBmp(file.data(), file.size(), error), nullptr) << c.Name;
    EXPECT_FALSE(error.empty()) << c.Name;
  }
  // Every truncation of a valid file fails cleanly.
  for (int bpp : {1, 8, 24}) {
    const auto file = SmallBmp(bpp);
    for (size_t n = 0; n < file.size(); ++n) {
      std::vector<unsigned char> part(file.begin(), file.begin() + long(n));
      std::string error;
      qvGdi::TDibImage image;
      EXPECT_FALSE(qvGdi::ReadBmp(part.data(), part.size(), image, error)) << bpp << " at " << n;
    }
  }
}

TEST(GdiBitmap, RunLengthBitmapsDecode) {
  // 4 x 2, 8 bits: a run of 3 of colour 1 then 1 literal of 0; end of line; 4 of colour 1; end.
  std::vector<unsigned char> f(14 + 40 + 8, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 14, 40);
  Put32(f, 18, 4);
  Put32(f, 22, 2);
  f[26] = 1;
  f[28] = 8;
  Put32(f, 30, BI_RLE8);
  Put32(f, 46, 2);
  // Colour table: black, white.
  f[14 + 40 + 4] = f[14 + 40 + 5] = f[14 + 40 + 6] = 255;
  const unsigned char data[] = {3, 1, 1, 0, 0, 0, 4, 1, 0, 1};
  f.insert(f.end(), data, data + sizeof data);
  Put32(f, 10, 14 + 40 + 8);
  Put32(f, 34, sizeof data);
  qvGdi::TDibImage image;
  std::string error;
  ASSERT_TRUE(qvGdi::ReadBmp(f.data(), f.size(), image, error)) << error;
  // Bottom-up: the first line decoded is the bottom row.
  EXPECT_EQ(image.Pixels[4], 0xFFFFFFu);
  EXPECT_EQ(image.Pixels[7], 0u);
  EXPECT_EQ(image.Pixels[0], 0xFFFFFFu);
  // A literal run longer than the data is refused.
  f.resize(f.size() - 4);
  f.push_back(0);
  f.push_back(40);
  EXPECT_FALSE(qvGdi::ReadBmp(f.data(), f.size(), image, error));
}

// A BMP of 6 x 3 in 4-bit runs over the four colours given (blue, green,
// red and a spare byte each): a literal of odd length, a jump, a run cut at
// the row's end.
std::vector<unsigned char> FourBitRunsBmp(const unsigned char (&colours)[16]) {
  const unsigned char runs[] = {
      5, 0x12,              // bottom row: 1 2 1 2 1
      0, 0,                 // end of line
      0, 3,    0x32, 0x10,  // literal 3 2 1 (padded to 2 bytes)
      0, 2,    2,    0,     // jump 2 right
      9, 0x33,              // 3 3 ... cut at the row's end (1 left)
      0, 0,                 // end of line
      2, 0x21,              // top row: 2 1
      0, 1,                 // end of picture
  };
  std::vector<unsigned char> f(14 + 40 + 16, 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 14, 40);
  Put32(f, 18, 6);
  Put32(f, 22, 3);
  f[26] = 1;
  f[28] = 4;
  Put32(f, 30, BI_RLE4);
  Put32(f, 34, sizeof runs);
  Put32(f, 46, 4);
  std::memcpy(f.data() + 54, colours, sizeof colours);
  Put32(f, 10, 14 + 40 + 16);
  f.insert(f.end(), runs, runs + sizeof runs);
  return f;
}

// 4-bit runs alternate their two colours from each run's start; a literal
// of odd length keeps its padding; a jump skips pixels, which stay black; a
// run past a row's end is cut there; the rows come bottom first.
TEST(GdiBitmap, FourBitRunsFillTheirRowsAsTheyAreDrawn) {
  // colours 0 black, 1 red, 2 green, 3 blue
  const std::vector<unsigned char> f = FourBitRunsBmp({0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
  qvGdi::TDibImage image;
  std::string error;
  ASSERT_TRUE(qvGdi::ReadBmp(f.data(), f.size(), image, error)) << error;
  ASSERT_EQ(image.Pixels.size(), 18u);
  std::string got;
  for (Integer y = 0; y < 3; ++y) {
    for (Integer x = 0; x < 6; ++x) {
      const uint32_t v = image.Pixels[size_t(y * 6 + x)];
      got += v == 0 ? '.' : v == 0xFF0000 ? 'r' : v == 0x00FF00 ? 'g' : v == 0x0000FF ? 'b' : '?';
    }
    got += '\n';
  }
  EXPECT_EQ(got,
            "gr....\n"
            "bgr..b\n"
            "rgrgr.\n");
  EXPECT_EQ(image.Header.biCompression, DWORD(BI_RGB));
}

// A palette picture read without pixels gives the rows its pixels would
// hold from its bits, plain or from runs; where the runs skip pixels (black)
// in a palette without black, its pixels come all the same. The imaging
// library's reader, which reads so, gives the same picture, opaque.
TEST(GdiBitmap, PalettePicturesReadWithoutPixelsGiveTheSameRows) {
  const std::vector<unsigned char> withBlack = FourBitRunsBmp({0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
  std::string error;
  HBITMAP loaded = qvGdi::LoadBmp(withBlack.data(), withBlack.size(), error);
  std::vector<unsigned char> plain;
  ASSERT_TRUE(loaded && qvGdi::WriteBmp(loaded, plain)) << error;
  DeleteObject(loaded);
  const struct {
    const char* Name;
    std::vector<unsigned char> File;
    bool Pixels;  // whether pixels come all the same
  } cases[] = {
      {"runs, black in the palette", withBlack, false},
      {"runs, no black in the palette", FourBitRunsBmp({32, 32, 32, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}),
       true},
      {"plain rows", plain, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    qvGdi::TDibImage drawn, bits;
    ASSERT_TRUE(qvGdi::ReadBmp(c.File.data(), c.File.size(), drawn, error)) << error;
    ASSERT_TRUE(qvGdi::ReadBmp(c.File.data(), c.File.size(), bits, error, false)) << error;
    ASSERT_EQ(drawn.Pixels.size(), 18u);
    EXPECT_EQ(!bits.Pixels.empty(), c.Pixels);
    TGpPicture picture;
    ASSERT_EQ(Ok, qvImaging::DecodeBmp(c.File.data(), c.File.size(), picture));
    for (Integer y = 0; y < 3; ++y) {
      uint32_t row[6] = {};
      if (bits.Pixels.empty())
        qvGdi::DecodeBitsRow(bits, y, row);
      else
        std::memcpy(row, &bits.Pixels[size_t(y) * 6], sizeof row);
      for (Integer x = 0; x < 6; ++x) {
        EXPECT_EQ(row[x], drawn.Pixels[size_t(y * 6 + x)]) << x << ", " << y;
        EXPECT_EQ(picture.Row(y)[x], drawn.Pixels[size_t(y * 6 + x)] | 0xFF000000u) << x << ", " << y;
      }
    }
  }
}

// A section of palette indexes decodes its pixels when they are first
// needed; 32-bit rows set on it leave the rows not given as they were.
TEST(GdiBitmap, SetBitmapBitsOnAPaletteSectionKeepsTheRowsNotGiven) {
  std::vector<unsigned char> buf = InfoBuffer(2, -2, 4);
  Info(buf)->bmiHeader.biClrUsed = 2;
  Info(buf)->bmiColors[1] = {0, 0, 255, 0};  // black, red
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(h && bits);
  auto* rows = static_cast<unsigned char*>(bits);
  rows[0] = rows[4] = 0x11;  // both rows red
  const uint32_t top[2] = {0, 0};
  EXPECT_EQ(SetBitmapBits(h, sizeof top, top), LONG(sizeof top));
  EXPECT_EQ(rows[0], 0x00);
  EXPECT_EQ(rows[4], 0x11);
  DeleteObject(h);
}

// A palette picture is written back with the indexes it was read with,
// the same colour twice in the palette or not, plain or from runs: its bits
// are taken as they are, not searched back through the palette.
TEST(GdiBitmap, PalettePicturesWriteBackTheIndexesTheyWereReadWith) {
  // 4 x 1, 8 bits; colours black, red, green and red again.
  const unsigned char colours[] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0};
  const unsigned char plain[] = {3, 1, 2, 3};
  const unsigned char runs[] = {1, 3, 1, 1, 1, 3, 0, 1};  // 3, 1, 3, the last pixel skipped (black)
  for (bool rle : {false, true}) {
    std::vector<unsigned char> f(14 + 40 + sizeof colours, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 10, uint32_t(f.size()));
    Put32(f, 14, 40);
    Put32(f, 18, 4);
    Put32(f, 22, 1);
    f[26] = 1;
    f[28] = 8;
    Put32(f, 30, rle ? BI_RLE8 : BI_RGB);
    Put32(f, 34, rle ? sizeof runs : sizeof plain);
    Put32(f, 46, 4);
    std::memcpy(f.data() + 54, colours, sizeof colours);
    if (rle)
      f.insert(f.end(), runs, runs + sizeof runs);
    else
      f.insert(f.end(), plain, plain + sizeof plain);
    std::string error;
    HBITMAP bmp = qvGdi::LoadBmp(f.data(), f.size(), error);
    ASSERT_NE(bmp, nullptr) << error;
    std::vector<unsigned char> out;
    ASSERT_TRUE(qvGdi::WriteBmp(bmp, out, 0));
    DeleteObject(bmp);
    ASSERT_EQ(out.size(), 14u + 40 + 256 * 4 + 4) << rle;
    const unsigned char* bits = out.data() + 14 + 40 + 256 * 4;
    EXPECT_EQ(std::vector<unsigned char>(bits, bits + 4),
              rle ? (std::vector<unsigned char>{3, 1, 3, 0}) : (std::vector<unsigned char>{3, 1, 2, 3}))
        << rle;
  }
}

// A resource table registered for this test only.
std::vector<unsigned char>& ResourceBmp() {
  static std::vector<unsigned char> data = SmallBmp(4);
  return data;
}

TEST(GdiBitmap, BitmapsLoadFromResourcesByName) {
  static TResourceEntry entries[1];
  entries[0] = {u"BITMAP", u"GDITESTBMP", ResourceBmp().data(), ResourceBmp().data() + ResourceBmp().size()};
  qvResources::RegisterTable(HInstance, entries, 1);
  HBITMAP b = LoadBitmap(HInstance, u"GdiTestBmp");
  ASSERT_NE(b, nullptr);
  BITMAP bm;
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmBitsPixel, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  DeleteDC(dc);
  DeleteObject(b);
  EXPECT_EQ(LoadBitmap(HInstance, u"NoSuchBitmap"), nullptr);
  qvResources::UnregisterTable(entries);
}

TEST(GdiBitmap, MonochromeBitmapsHoldOnlyBlackAndWhite) {
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, mono);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 200, 200)), 0xFFFFFFu);
  EXPECT_EQ(SetPixel(dc, 1, 0, RGB(60, 60, 60)), 0u);
  EXPECT_EQ(GetNearestColor(dc, RGB(250, 10, 250)), 0xFFFFFFu);
  HBITMAP compatible = CreateCompatibleBitmap(dc, 2, 2);
  BITMAP bm;
  GetObject(compatible, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(compatible);
  DeleteDC(dc);
  DeleteObject(mono);
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
}

TEST(GdiBitmap, CopyImageCopiesAndResizes) {
  TTestCanvas c(2, 2);
  SetPixel(c.DC, 1, 1, 0);
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(c.Bitmap, IMAGE_BITMAP, 4, 4, LR_CREATEDIBSECTION));
  ASSERT_NE(copy, nullptr);
  DIBSECTION ds;
  EXPECT_EQ(GetObject(copy, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, copy);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0u);
  EXPECT_EQ(GetPixel(dc, 2, 2), 0u);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0xFFFFFFu);
  DeleteDC(dc);
  DeleteObject(copy);
  EXPECT_EQ(CopyImage(c.Bitmap, IMAGE_ICON, 0, 0, 0), nullptr);
}

TEST(GdiBitmap, BitFieldDibSectionsUseTheirMasks) {
  auto buf = InfoBuffer(2, -1, 16);
  Info(buf)->bmiHeader.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};  // 5-6-5
  std::memcpy(Info(buf)->bmiColors, masks, sizeof masks);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, Info(buf), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  auto* px = static_cast<uint16_t*>(bits);
  EXPECT_EQ(px[0], 0xF800);
  px[1] = 0x07E0;
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  DIBSECTION ds;
  GetObject(bmp, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST(GdiBitmap, StretchDIBitsCountsSourceRowsFromTheBottomOfBottomUpImages) {
  auto buf = InfoBuffer(2, 2, 24);  // bottom-up: the first stored row is the bottom one
  std::vector<unsigned char> bits(16, 0xFF);
  bits[0] = bits[1] = bits[2] = 0;  // stored row 0, column 0: the bottom-left pixel
  TTestCanvas c(4, 4);
  ASSERT_EQ(StretchDIBits(c.DC, 0, 0, 4, 4, 0, 0, 2, 2, bits.data(), Info(buf), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.Map(BW()), Rows({"....", "....", "##..", "##.."}));
  // The 1 x 1 source at (0, 0) is that same bottom-left pixel.
  ASSERT_NE(StretchDIBits(c.DC, 0, 0, 4, 4, 0, 0, 1, 1, bits.data(), Info(buf), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(c.Map(BW()), Rows({"####", "####", "####", "####"}));
}

}  // namespace
