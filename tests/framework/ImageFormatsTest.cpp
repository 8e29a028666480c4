/*
 * Draws small pictures whose pixels are known, sends them through the bitmap, JPEG, PNG, GIF and
 * icon classes, and compares the sizes, formats and colours that come back. Most tests save a
 * graphic to a memory stream, rewind it or wrap its bytes in a new stream, load a second object
 * from that and probe single pixels. Lossless formats must match exactly, while JPEG and the
 * 16-bit bitmaps get a tolerance. Damaged copies of good data check that loading raises the
 * expected exception. The last tests go through the picture holder, which finds the graphic class
 * by extension, by first bytes or by stored class name; its registry is shared by the whole
 * program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/Filer.h"
#include "core/Streams.h"
#include "framework/GIFImg.h"
#include "framework/Graphics.h"
#include "framework/Jpeg.h"
#include "framework/PngImage.h"
#include "platform/Imaging.h"
#include "platform/WinImage.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture with distinct quadrants: red, green / blue, white.
std::unique_ptr<TBitmap> Quadrants(Integer w, Integer h, TPixelFormat format = pf24bit) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  TCanvas* c = b->Canvas();
  const TColor colors[4] = {clRed, clLime, clBlue, clWhite};
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(colors[i]);
    // Bit 0 of i picks the right half and bit 1 the lower half. Odd sizes give the spare column
    // and row to the right and the bottom: at 5 x 3, lime covers columns 2 to 4 of row 0 and white
    // covers columns 2 to 4 of rows 1 and 2.
    c->FillRect(Rect(i % 2 ? w / 2 : 0, i / 2 ? h / 2 : 0, i % 2 ? w : w / 2, i / 2 ? h : h / 2));
  }
  return b;
}

// Compares the three colour bytes one by one and ignores the top byte. The tolerance is inclusive
// and applies to a single channel, so differences do not add up across channels.
bool Near(TColor a, TColor b, int tolerance) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// Saves the graphic to a fresh stream and returns the raw file bytes as a string, which the tests
// can then index, cut short, damage or load again.
std::string Bytes(TGraphic& g) {
  TBytesStream s;
  g.SaveToStream(&s);
  return s.Bytes();
}

// A 2 x 1 GIF (red, transparent) made with the imaging library's encoder.
std::string SmallGif() {
  // The bitmap made below uses this buffer in place instead of copying it, so the pixels must
  // outlive the bitmap. Each value is alpha, red, green, blue: opaque red, then a fully
  // transparent pixel. The stride of 8 is two pixels of four bytes.
  static uint32_t px[2] = {0xFFFF0000u, 0x00000000u};
  GpBitmap* bmp = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(px), &bmp), Ok);
  TBytesStream out;
  TStreamAdapter adapter(&out);
  EXPECT_EQ(GdipSaveImageToStream(bmp, &adapter, &EncoderClsidGIF, nullptr), Ok);
  GdipDisposeImage(bmp);
  return out.Bytes();
}

}  // namespace

TEST(GraphicsBitmap, SizeRulesAndChangeNotifications) {
  TBitmap b;
  int changes = 0;
  b.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  // A negative width becomes 0 while the height is still taken, and the call counts as one change.
  // A bitmap with either side 0 is empty.
  b.SetSize(-1, 5);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(changes, 1);
  // The bitmap is already 0 x 5, so nothing changes and no notification is sent.
  b.SetSize(0, 5);
  EXPECT_EQ(changes, 1);
  b.SetSize(3, 2);
  EXPECT_EQ(changes, 2);
  // Drawing on the canvas notifies through the bitmap's own OnChange.
  b.Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(changes, 3);
  // Growing keeps the old pixels.
  b.SetSize(6, 4);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
  // The area added by growing is black.
  EXPECT_EQ(b.Canvas()->Pixels(5, 3), clBlack);
  // Taking another bitmap's picture and settings is one change.
  auto other = Quadrants(2, 2);
  other->SetTransparent(true);
  // The count is taken here because the growing step above has added notifications that are not
  // checked.
  const int before = changes;
  b.Assign(other.get());
  EXPECT_EQ(changes, before + 1);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.Width(), 2);
}

TEST(GraphicsBitmap, EveryPixelFormatKeepsThePictureAndRoundTripsThroughStreams) {
  struct {
    TPixelFormat Format;
    TPixelFormat Read;  // 16-bit formats are written as 24-bit files
    // Five bits per channel lose the low three bits of a byte, which moves a channel by at most 7;
    // 8 covers that.
    int Tolerance;
  } cases[] = {{pf1bit, pf1bit, 0},   {pf4bit, pf4bit, 0},   {pf8bit, pf8bit, 0},   {pf15bit, pf24bit, 8},
               {pf16bit, pf24bit, 8}, {pf24bit, pf24bit, 0}, {pf32bit, pf32bit, 0}, {pfDevice, pf32bit, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Format));
    // The picture is drawn in 24 bits and converted afterwards, so the conversion of existing
    // pixels is tested and not drawing in the target format.
    auto src = Quadrants(6, 4, pf24bit);
    src->SetPixelFormat(c.Format);
    EXPECT_EQ(src->PixelFormat(), c.Format);
    // Only pfDevice gives a device-dependent bitmap. Its file is read back as pf32bit, as the last
    // row of the table says.
    EXPECT_EQ(src->HandleType(), c.Format == pfDevice ? bmDDB : bmDIB);
    // With one bit per pixel there is only black and white, and red falls to black.
    const TColor tl = c.Format == pf1bit ? clBlack : clRed;
    const TColor br = clWhite;
    EXPECT_TRUE(Near(src->Canvas()->Pixels(0, 0), tl, c.Tolerance));
    EXPECT_TRUE(Near(src->Canvas()->Pixels(5, 3), br, c.Tolerance));
    TBytesStream s;
    src->SaveToStream(&s);
    // Loading starts at the stream's current position, which is at the end after the save.
    s.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.PixelFormat(), c.Read);
    EXPECT_EQ(back.Width(), 6);
    EXPECT_EQ(back.Height(), 4);
    EXPECT_TRUE(Near(back.Canvas()->Pixels(0, 0), tl, c.Tolerance));
    EXPECT_TRUE(Near(back.Canvas()->Pixels(5, 3), br, c.Tolerance));
  }
}

// A 2 x 2 indexed BMP stored bottom row first, with colours that no default
// table holds: top row 1 0, bottom row 0 1.
std::string BottomUpIndexedBmp(int bpp, TColor c0, TColor c1) {
  // The pixels follow a 14-byte file header, a 40-byte info header and four bytes per colour:
  // offset 118 for 4 bits and 1078 for 8 bits. Rows are padded to four bytes, which is enough for
  // two pixels at either depth.
  const int colours = 1 << bpp, stride = 4, offset = 14 + 40 + colours * 4;
  std::string b(size_t(offset + 2 * stride), '\0');
  // Writes the low n bytes of v at the given offset, lowest byte first, as BMP headers store their
  // numbers.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = char(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, uint32_t(b.size()), 4);
  put(10, uint32_t(offset), 4);
  // Header size, width, height, planes and bits per pixel. The positive height is what marks the
  // rows as stored bottom first; the fields left at zero mean uncompressed data.
  put(14, 40, 4), put(18, 2, 4), put(22, 2, 4), put(26, 1, 2), put(28, uint32_t(bpp), 2);
  // Colour table entries are stored blue, green, red, while a TColor has red in its lowest byte,
  // so the two ends are swapped. RGB(0x12, 0x34, 0x56) is stored as the bytes 56 34 12 00.
  put(54, uint32_t(GetBValue(c0) | GetGValue(c0) << 8 | GetRValue(c0) << 16), 4);
  put(58, uint32_t(GetBValue(c1) | GetGValue(c1) << 8 | GetRValue(c1) << 16), 4);
  // the leftmost pixel sits in the highest bits; index 0 needs no bits
  auto index1 = [&](int storedRow, int x) {
    // At 4 bits, pixel 1 starts at bit 4 and stays in byte 0 with a shift of 0, while pixel 0 is
    // shifted by 4. At 8 bits, pixel 1 is the whole of byte 1.
    const int bit = x * bpp;
    b[size_t(offset + storedRow * stride + bit / 8)] |= char(1 << (8 - bpp - bit % 8));
  };
  index1(0, 1);
  index1(1, 0);
  return b;
}

TEST(GraphicsBitmap, BottomUpIndexedFilesKeepTheirOwnColours) {
  const TColor c0 = TColor(RGB(0x12, 0x34, 0x56)), c1 = TColor(RGB(0xC8, 0x7A, 0x1F));
  const std::pair<int, TPixelFormat> formats[] = {{4, pf4bit}, {8, pf8bit}};
  for (auto [bpp, format] : formats) {
    SCOPED_TRACE(bpp);
    const std::string bytes = BottomUpIndexedBmp(bpp, c0, c1);
    TBytesStream s(bytes.data(), Int64(bytes.size()));
    TBitmap b;
    b.LoadFromStream(&s);
    EXPECT_EQ(b.PixelFormat(), format);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), c1);
    EXPECT_EQ(b.Canvas()->Pixels(1, 0), c0);
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), c0);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), c1);
    // the rows are top first now, with the same indices
    EXPECT_EQ(static_cast<BYTE*>(b.ScanLine(0))[0] >> (8 - bpp), 1);
  }
}

TEST(GraphicsBitmap, ScanLineAddressesRowsTopFirstInThePixelFormat) {
  auto b = Quadrants(4, 2, pf24bit);
  auto* top = static_cast<BYTE*>(b->ScanLine(0));
  EXPECT_EQ(top[0], 0);  // B, G, R of red
  EXPECT_EQ(top[2], 255);
  auto* bottom = static_cast<BYTE*>(b->ScanLine(1));
  // Writes straight into the bitmap's memory. The canvas must see the new bytes, and in blue,
  // green, red order they read back as RGB(0x33, 0x22, 0x11).
  bottom[0] = 0x11, bottom[1] = 0x22, bottom[2] = 0x33;
  EXPECT_EQ(b->Canvas()->Pixels(0, 1), TColor(RGB(0x33, 0x22, 0x11)));
  // Valid rows run from 0 to Height - 1; a row outside raises an exception instead of returning a
  // pointer past the pixels.
  EXPECT_THROW(b->ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(b->ScanLine(-1), EInvalidGraphicOperation);
  // A device bitmap turns into a DIB for direct access.
  TBitmap d;
  d.SetSize(2, 2);
  ASSERT_EQ(d.HandleType(), bmDDB);
  // Index 1 is the second pixel of a 32-bit row. The value has red in bits 16 to 23, so 0x00ABCDEF
  // is red AB, green CD, blue EF, the reverse of a TColor.
  static_cast<uint32_t*>(d.ScanLine(1))[1] = 0x00ABCDEF;
  EXPECT_EQ(d.HandleType(), bmDIB);
  EXPECT_EQ(d.Canvas()->Pixels(1, 1), TColor(RGB(0xAB, 0xCD, 0xEF)));
}

TEST(GraphicsBitmap, DormantKeepsThePicture) {
  auto b = Quadrants(4, 4);
  HBITMAP before = b->Handle();
  b->Dormant();
  EXPECT_FALSE(b->HandleAllocated());
  EXPECT_EQ(b->Width(), 4);
  // Reading a pixel needs the canvas, which makes the dropped handle again from the kept picture.
  EXPECT_EQ(b->Canvas()->Pixels(3, 0), clLime);
  EXPECT_TRUE(b->HandleAllocated());
  EXPECT_EQ(b->PixelFormat(), pf24bit);
  (void)before;
}

TEST(GraphicsBitmap, TransparentDrawingSkipsTheKeyColour) {
  auto glyph = Quadrants(4, 4);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  // Only the top half keeps its quadrants now: red on the left, lime on the right.
  glyph->Canvas()->FillRect(Rect(0, 2, 4, 4));  // bottom-left decides the automatic key
  EXPECT_EQ(glyph->TransparentColor(), clFuchsia);
  glyph->SetTransparent(true);
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(4, 4);
  dest.Canvas()->Brush()->SetColor(clYellow);
  dest.Canvas()->FillRect(Rect(0, 0, 4, 4));
  dest.Canvas()->Draw(0, 0, glyph.get());
  EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(dest.Canvas()->Pixels(0, 3), clYellow);
  // Naming a colour switches the key from the automatic corner pixel to a fixed one, so red is now
  // transparent and fuchsia no longer is.
  glyph->SetTransparentColor(clRed);
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  HBITMAP mask = glyph->MaskHandle();
  ASSERT_NE(mask, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);  // red: transparent, white in the mask
  EXPECT_EQ(GetPixel(dc, 3, 0), 0u);
  // The mask belongs to the glyph, so it is taken out of the device context before that is
  // deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(GraphicsBitmap, BadBmpDataRaisesAClearError) {
  TBytesStream good;
  Quadrants(3, 3)->SaveToStream(&good);
  const std::string bytes = good.Bytes();
  std::string wrongMagic = bytes;
  wrongMagic[0] = 'X';
  std::string hugeWidth = bytes;
  // Bytes 18 to 21 hold the width, lowest byte first, so it becomes 0x7FFFFFFF, the largest
  // positive 32-bit number.
  hugeWidth[18] = '\xFF', hugeWidth[19] = '\xFF', hugeWidth[20] = '\xFF', hugeWidth[21] = '\x7F';
  // Twenty bytes end inside the headers, and five bytes less than the whole file end inside the
  // pixels. After each failure the bitmap must be empty, not half loaded.
  for (const std::string& data : {bytes.substr(0, 20), bytes.substr(0, bytes.size() - 5), wrongMagic, hugeWidth}) {
    TBytesStream s(data.data(), Int64(data.size()));
    TBitmap b;
    EXPECT_THROW(b.LoadFromStream(&s), EInvalidGraphic);
    EXPECT_TRUE(b.Empty());
  }
  // The form-resource form names a size larger than what follows.
  TBytesStream s;
  // The data starts with a four-byte size. Here it promises 1 GiB and nothing follows, which must
  // raise the graphic's own error.
  const Integer size = 1 << 30;
  s.WriteBuffer(&size, 4);
  s.SetPosition(0);
  TBitmap b;
  EXPECT_THROW(b.ReadData(&s), EInvalidGraphic);
}

TEST(GraphicsBitmap, FormResourceDataCarriesItsSizeAndStopsThere) {
  auto b = Quadrants(5, 3);
  TBytesStream s;
  b->WriteData(&s);
  const char tail = 'Z';
  s.WriteBuffer(&tail, 1);
  s.SetPosition(0);
  TBitmap back;
  back.ReadData(&s);
  EXPECT_EQ(back.Width(), 5);
  char next = 0;
  // Reading has to stop exactly after the picture, because in a form resource other data may
  // follow it. The next byte is therefore the tail.
  EXPECT_EQ(s.Read(&next, 1), 1);
  EXPECT_EQ(next, 'Z');
  EXPECT_EQ(back.Canvas()->Pixels(4, 2), clWhite);
}

TEST(GraphicsJpeg, KnownPictureDecodesWithinTolerance) {
  auto src = Quadrants(32, 16);
  TJPEGImage jpeg;
  jpeg.Assign(src.get());
  jpeg.SetCompressionQuality(95);
  const std::string data = Bytes(jpeg);
  ASSERT_GT(data.size(), 2u);
  // FF D8 is the marker that starts a JPEG file.
  EXPECT_EQ(BYTE(data[0]), 0xFF);
  EXPECT_EQ(BYTE(data[1]), 0xD8);

  TJPEGImage back;
  TBytesStream s(data.data(), Int64(data.size()));
  back.LoadFromStream(&s);
  EXPECT_EQ(back.Width(), 32);
  EXPECT_EQ(back.Height(), 16);
  TBitmap bmp;
  bmp.Assign(&back);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // The quadrants meet at x = 16 and y = 8, where JPEG smears the colours. The probes keep at
  // least three pixels between themselves and the first pixel of another quadrant.
  const struct { int X, Y; } probes[] = {{4, 4}, {27, 4}, {4, 11}, {27, 11}};
  const TColor expected[4] = {clRed, clLime, clBlue, clWhite};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(bmp.Canvas()->Pixels(probes[i].X, probes[i].Y), expected[i], 24)) << i;
}

TEST(GraphicsJpeg, ScaleQualityAndGrayscaleApply) {
  auto src = Quadrants(40, 24);
  TJPEGImage jpeg;
  jpeg.Assign(src.get());
  jpeg.SetCompressionQuality(100);
  const size_t best = Bytes(jpeg).size();
  TJPEGImage low;
  low.Assign(src.get());
  low.SetCompressionQuality(5);
  EXPECT_LT(Bytes(low).size(), best);

  const std::string data = Bytes(jpeg);
  TJPEGImage scaled;
  TBytesStream s(data.data(), Int64(data.size()));
  scaled.LoadFromStream(&s);
  // The expected sizes are 40 x 24 divided by the scale, for example 40 / 8 = 5 and 24 / 8 = 3.
  struct {
    TJPEGScale Scale;
    int W, H;
  } scales[] = {{jsHalf, 20, 12}, {jsQuarter, 10, 6}, {jsEighth, 5, 3}, {jsFullSize, 40, 24}};
  for (const auto& c : scales) {
    // The scale is changed on an image already loaded, so the bitmap has to be made again from the
    // same data. The performance setting varies as well and must not affect the size.
    scaled.SetScale(c.Scale);
    scaled.SetPerformance(c.Scale == jsQuarter ? jpBestSpeed : jpBestQuality);
    EXPECT_EQ(scaled.Width(), c.W);
    EXPECT_EQ(scaled.Bitmap()->Width(), c.W);
    EXPECT_EQ(scaled.Bitmap()->Height(), c.H);
  }
  scaled.SetGrayscale(true);
  const TColor p = scaled.Bitmap()->Canvas()->Pixels(4, 4);
  // Pixel (4, 4) lies in the red quadrant, so its three channels are equal only if the grayscale
  // setting reached the decoded bitmap.
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
}

TEST(GraphicsJpeg, BadDataRaisesEJPEG) {
  auto src = Quadrants(16, 16);
  TJPEGImage jpeg;
  jpeg.Assign(src.get());
  const std::string data = Bytes(jpeg);
  std::string wrongMagic = data;
  wrongMagic[1] = 'x';
  // The cases are no data at all, a file cut after ten bytes, a wrong second byte, and a correct
  // start with nothing behind it.
  for (const std::string& bad : {std::string(), data.substr(0, 10), wrongMagic, std::string("\xFF\xD8\xFF", 3)}) {
    TBytesStream s(bad.data(), Int64(bad.size()));
    TJPEGImage j;
    EXPECT_THROW(j.LoadFromStream(&s), EJPEG);
    EXPECT_TRUE(j.Empty());
  }
}

TEST(GraphicsPng, AlphaRoundTripsAndReadingStopsAtIEND) {
  TPngImage png;
  png.SetSize(3, 2);
  for (Integer y = 0; y < 2; ++y) {
    auto* row = static_cast<uint32_t*>(png.Bitmap()->ScanLine(y));
    // Alpha is 0, 100 or 200 by column and red is 0x10 or 0x20 by row. Pixel 2 of row 1 is thus C8
    // 20 20 30, the value expected after loading.
    for (Integer x = 0; x < 3; ++x) row[x] = (uint32_t(x * 100) << 24) | (0x10 * (y + 1)) << 16 | 0x2030;
  }
  EXPECT_TRUE(png.HasAlpha());
  TBytesStream s;
  png.SaveToStream(&s);
  const char tail[] = "after";
  s.WriteBuffer(tail, 5);
  s.SetPosition(0);
  TPngImage back;
  back.LoadFromStream(&s);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(static_cast<uint32_t*>(back.Bitmap()->ScanLine(1))[2], 0xC8202030u);
  // A fully transparent pixel keeps its colour, so the values are not multiplied by alpha on the
  // way.
  EXPECT_EQ(static_cast<uint32_t*>(back.Bitmap()->ScanLine(0))[0], 0x00102030u);
  char rest[5];
  ASSERT_EQ(s.Read(rest, 5), 5);
  EXPECT_EQ(std::string(rest, 5), "after");

  // Drawn blended: a half-transparent red pixel over white.
  TPngImage half;
  half.SetSize(1, 1);
  *static_cast<uint32_t*>(half.Bitmap()->ScanLine(0)) = 0x80FF0000u;
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(1, 1);
  dest.Canvas()->Brush()->SetColor(clWhite);
  dest.Canvas()->FillRect(Rect(0, 0, 1, 1));
  dest.Canvas()->Draw(0, 0, &half);
  // Alpha 0x80 is 128 of 255, so white adds 255 - 128 = 127 to green and blue, while red stays
  // 255. The tolerance of 2 allows for rounding.
  EXPECT_TRUE(Near(dest.Canvas()->Pixels(0, 0), TColor(RGB(255, 127, 127)), 2));
}

TEST(GraphicsPng, BadDataRaisesAClearError) {
  TPngImage png;
  png.Assign(Quadrants(4, 4).get());
  const std::string data = Bytes(png);
  std::string hugeChunk = data;
  // The signature takes 8 bytes, then comes the chunk length with its highest byte first. The 13
  // of the header chunk becomes 0x7F00000D.
  hugeChunk[8] = '\x7F';  // first chunk length far past the end
  // The closing IEND chunk is 12 bytes: length, type and checksum of four bytes each, with no
  // data.
  std::string noEnd = data.substr(0, data.size() - 12);
  std::string badSig = data;
  badSig[1] = 'Q';
  for (const std::string& bad : {data.substr(0, 5), hugeChunk, noEnd, badSig}) {
    TBytesStream s(bad.data(), Int64(bad.size()));
    TPngImage p;
    EXPECT_THROW(p.LoadFromStream(&s), EInvalidGraphic);
    // A failed load also puts the stream back where reading began.
    EXPECT_EQ(s.Position(), 0);
  }
}

TEST(GraphicsGif, FirstFrameIsReadWithTransparency) {
  const std::string gif = SmallGif();
  TBytesStream s(gif.data(), Int64(gif.size()));
  TGIFImage img;
  img.LoadFromStream(&s);
  ASSERT_EQ(img.Width(), 2);
  const auto* row = static_cast<const uint32_t*>(img.Bitmap()->ScanLine(0));
  EXPECT_EQ(row[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(row[1] >> 24, 0u);
  // An image that was only loaded is saved with the very bytes it came from, not encoded again.
  EXPECT_EQ(Bytes(img), gif);
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(2, 1);
  dest.Canvas()->Brush()->SetColor(clBlue);
  dest.Canvas()->FillRect(Rect(0, 0, 2, 1));
  dest.Canvas()->Draw(0, 0, &img);
  EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(dest.Canvas()->Pixels(1, 0), clBlue);
  // The data ends inside the signature, has a valid signature followed by nonsense, or ends two
  // bytes after the 13-byte header.
  for (const std::string& bad :
       {gif.substr(0, 4), std::string("GIF89a") + std::string(20, '\xFF'), gif.substr(0, 15)}) {
    TBytesStream b(bad.data(), Int64(bad.size()));
    TGIFImage g;
    EXPECT_THROW(g.LoadFromStream(&b), EInvalidGraphic);
  }
}

TEST(GraphicsIcon, IconsRoundTripAndDraw) {
  // An icon made from a handle is written as a .ico file and read back.
  auto color = Quadrants(16, 16, pf32bit);
  TBitmap mask;
  mask.SetPixelFormat(pf1bit);
  mask.SetSize(16, 16);
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
  // In an icon mask, white lets the background through and black shows the colour bitmap.
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 8, 8));  // the red quadrant is transparent
  ICONINFO ii{1, 0, 0, mask.Handle(), color->Handle()};
  TIcon icon;
  // Windows copies both bitmaps into the icon, so mask and color keep their own handles.
  icon.SetHandle(CreateIconIndirect(&ii));
  EXPECT_EQ(icon.Width(), 16);
  const std::string ico = Bytes(icon);
  TBytesStream s(ico.data(), Int64(ico.size()));
  TIcon back;
  back.LoadFromStream(&s);
  EXPECT_EQ(back.Height(), 16);
  EXPECT_EQ(Bytes(back), ico);
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(16, 16);
  dest.Canvas()->Brush()->SetColor(clYellow);
  dest.Canvas()->FillRect(Rect(0, 0, 16, 16));
  dest.Canvas()->Draw(0, 0, &back);
  EXPECT_EQ(dest.Canvas()->Pixels(1, 1), clYellow);
  EXPECT_EQ(dest.Canvas()->Pixels(12, 1), clLime);
  // An icon's size comes from its image and cannot be set.
  EXPECT_THROW(back.SetWidth(32), EInvalidGraphicOperation);
  // A header that announces five images with no entries behind it. The length is passed because
  // the data contains zero bytes.
  TBytesStream junk("\0\0\1\0\x05\0", 6);
  EXPECT_THROW(back.LoadFromStream(&junk), EInvalidGraphic);
}

TEST(GraphicsPicture, FilesOfEachFormatRoundTripByExtension) {
  qvTest::TTempDir dir;
  auto src = Quadrants(8, 8);
  struct {
    const char* Name;
    TClass Class;
    int Tolerance;
  } cases[] = {{"a.bmp", TBitmap::StaticClass(), 0},
               {"a.PNG", TPngImage::StaticClass(), 0},
               {"a.jpg", TJPEGImage::StaticClass(), 40},
               {"a.jpeg", TJPEGImage::StaticClass(), 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGraphic> g(CreateGraphic(c.Class));
    g->Assign(src.get());
    TPicture pic;
    pic.SetGraphic(g.get());
    pic.SaveToFile(dir.File(c.Name));
    TPicture back;
    back.LoadFromFile(dir.File(c.Name));
    ASSERT_NE(back.Graphic(), nullptr);
    EXPECT_EQ(back.Graphic()->ClassType(), c.Class);
    EXPECT_EQ(back.Width(), 8);
    // Through a stream too: the class is found from the first bytes.
    TMemoryStream m;
    back.SaveToStream(&m);
    m.SetPosition(0);
    TPicture sniffed;
    sniffed.LoadFromStream(&m);
    EXPECT_EQ(sniffed.Graphic()->ClassType(), c.Class);
    TBitmap shown;
    shown.Assign(sniffed.Graphic());
    // Pixel (1, 6) is in the lower left quadrant, which is blue; the JPEG cases allow for loss.
    EXPECT_TRUE(Near(shown.Canvas()->Pixels(1, 6), clBlue, c.Tolerance));
  }
  TPicture pic;
  // No such file exists in the directory, so the message shows that the extension is checked
  // before the file is opened.
  EXPECT_EQ(qvTest::MessageOf<EInvalidGraphic>([&] { pic.LoadFromFile(dir.File("x.xyz")); }),
            "Unknown picture file extension (.xyz)");
  TBytesStream junk("hello", 5);
  EXPECT_THROW(pic.LoadFromStream(&junk), EInvalidGraphic);
}

TEST(GraphicsPicture, RegistryAndFormResourceData) {
  // The lookup ignores case and accepts the extension with or without its dot. An unknown one
  // gives a null class.
  EXPECT_EQ(TPicture::FileFormatClass(u".JPG"), TJPEGImage::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass(u"tiff"), nullptr);
  TPicture::RegisterFileFormat(u"dib", u"Device independent bitmaps", TBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass(u"DIB"), TBitmap::StaticClass());
  EXPECT_NE(TPicture::GraphicFilter(TBitmap::StaticClass()).find(u"Device independent bitmaps (*.dib)|*.dib"),
            String::npos);
  EXPECT_EQ(TPicture::GraphicFilter(TBitmap::StaticClass()).find(u"*.png"), String::npos);
  TPicture::UnregisterGraphicClass(TBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass(u"bmp"), nullptr);
  // The registry outlives this test, so bmp is registered again for other tests that load bitmaps
  // by name.
  TPicture::RegisterFileFormat(u"bmp", u"Bitmaps", TBitmap::StaticClass());

  TPicture pic;
  int changes = 0;
  pic.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  pic.Bitmap()->Assign(Quadrants(4, 2).get());
  EXPECT_GE(changes, 1);
  changes = 0;
  pic.Bitmap()->Canvas()->SetPixels(0, 0, clBlack);  // changes of the graphic reach the picture
  EXPECT_EQ(changes, 1);
  TBytesStream s;
  pic.WriteData(&s);
  // The data begins with the class name, as a length byte and its characters: 7, then TBitmap.
  // Reading uses that name to choose the class, so the unknown TFoo below is refused.
  EXPECT_EQ(s.Bytes().substr(0, 8), std::string("\x07TBitmap"));
  s.SetPosition(0);
  TPicture back;
  back.ReadData(&s);
  ASSERT_NE(back.Graphic(), nullptr);
  EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(3, 0), clLime);
  TBytesStream unknown(std::string("\x04TFoo").data(), 5);
  EXPECT_THROW(back.ReadData(&unknown), EInvalidGraphic);
  // An icon asked of a bitmap picture replaces it with an empty icon.
  EXPECT_TRUE(back.Icon()->Empty());
}
