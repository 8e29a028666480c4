/*
 * Checks the bitmap classes through the pixels they produce. Most tests load known 32-bit values,
 * alpha in the top byte, apply one operation and compare every pixel with worked results. Others
 * count OnChange calls around update locks, or write bitmaps to a stream and read them back, both
 * plain and in the tagged run-length form. Some tests replace a system colour for their duration
 * and must put it back, since that setting outlives the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "core/Streams.h"
#include "platform/WinGdi.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Values come in the bitmap's own row order, bottom row first, unlike ReadBitmapPixels with true,
// which the tests below use for top-first order. For one-row bitmaps the two agree.
TRGBColors ColorsOf(TcxBitmap32& b) {
  TRGBColors c;
  b.GetBitmapColors(c);
  return c;
}

TEST(cxBitmap, SizesAndUpdateLockNotifications) {
  TcxBitmap b;
  int notified = 0;
  b.OnChange = TNotifyEvent([&](TObject*) { ++notified; });
  // A negative width is taken as 0 while the height is kept, and the call still counts as one
  // change.
  b.SetSize(-1, 5);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(notified, 1);

  // Each action runs on a fresh 2 x 2 bitmap, and notifications is the exact number of OnChange
  // calls it may cause.
  struct Case {
    const char* name;
    std::function<void(TcxBitmap&)> act;
    int notifications;
  } cases[] = {
      {"same size", [](TcxBitmap& x) { x.SetSize(2, 2); }, 0},
      {"resize", [](TcxBitmap& x) { x.SetSize(3, 2); }, 1},
      {"two changes in an update",
       [](TcxBitmap& x) {
         // Changes under a lock are only remembered, so the resize and the fill together give one
         // call when the lock ends.
         x.BeginUpdate();
         x.SetSize(3, 3);
         x.Canvas()->FillRect({0, 0, 1, 1});
         x.EndUpdate(false);
       },
       1},
      {"forced end without change",
       [](TcxBitmap& x) {
         // Passing true to EndUpdate notifies even though nothing was changed under the lock.
         x.BeginUpdate();
         x.EndUpdate(true);
       },
       1},
      {"plain end without change",
       [](TcxBitmap& x) {
         x.BeginUpdate();
         x.EndUpdate(false);
       },
       0},
      {"cancelled",
       [](TcxBitmap& x) {
         // CancelUpdate releases the lock and drops the pending notification, although the size
         // was set meanwhile.
         x.BeginUpdate();
         x.SetSize(4, 4);
         x.CancelUpdate();
       },
       0},
      {"nested",
       [](TcxBitmap& x) {
         // Only the outermost EndUpdate notifies; the inner one just lowers the lock count.
         x.BeginUpdate();
         x.BeginUpdate();
         x.SetSize(4, 4);
         x.EndUpdate(false);
         x.EndUpdate(false);
       },
       1},
      {"unmatched end", [](TcxBitmap& x) { x.EndUpdate(true); }, 0},
  };
  for (const Case& c : cases) {
    TcxBitmap x(2, 2);
    int n = 0;
    // The handler is attached after construction, so setting the initial size is not counted.
    x.OnChange = TNotifyEvent([&](TObject*) { ++n; });
    c.act(x);
    EXPECT_EQ(n, c.notifications) << c.name;
    // This also covers the unmatched EndUpdate, which must neither notify nor take the count below
    // 0.
    EXPECT_EQ(x.LockCount(), 0) << c.name;
  }
}

TEST(cxBitmap, ThirtyTwoBitBitmapRefusesAnotherPixelFormat) {
  TcxBitmap32 b(2, 2, true);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  // With no update open the format is checked at once, so the wrong one raises here.
  EXPECT_EQ(qvTest::MessageOf<EzqException>([&] { b.SetPixelFormat(pf24bit); }), "Wrong PixelFormat");
  TcxBitmap32 c(2, 2);
  c.BeginUpdate();
  c.SetPixelFormat(pf24bit);  // checked only when the update ends
  c.SetPixelFormat(pf32bit);
  EXPECT_NO_THROW(c.EndUpdate());
  EXPECT_FALSE(c.IsAlphaUsed());
  // One pixel with alpha 1 is enough for alpha to count as used, even when its colour is black.
  c.SetBitmapColors({0, 0, 0, 0x01000000});
  EXPECT_TRUE(c.IsAlphaUsed());
}

TEST(cxBitmap, WholeBitmapPixelOperations) {
  TcxBitmap32 b(2, 1);
  b.SetBitmapColors({0x80102030, 0x00FF0000});
  // The argument is the percentage kept of each channel's distance from white, so 0 gives white
  // and 100 would change nothing. Darken works the same way towards black. Neither touches alpha.
  b.Lighten(0);
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x80FFFFFF, 0x00FFFFFF}));
  b.SetBitmapColors({0x80102030, 0x00FF0000});
  b.Darken(100);
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x80102030, 0x00FF0000}));
  b.Darken(50);  // truncated: 0x30 * 50 / 100 = 24, 0xFF -> 127
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x80081018, 0x007F0000}));
  b.Lighten(50);  // red: 255 - 0.5 * (255 - 0x08) = 131.5 -> 131
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x8083878B, 0x00BF7F7F}));
  // Alpha is inverted along with the colours: 0x80 becomes 0x7F and 0x00 becomes 0xFF.
  b.Invert();
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x7F7C7874, 0xFF408080}));
  {
    // Beyond 100 % the channels stop at white and black rather than wrap.
    TcxBitmap32 over(2, 1);
    over.SetBitmapColors({0x80C86402, 0x00FF0000});
    // Doubling gives 0xC8 -> 400, held at 255, then 0x64 -> 0xC8 and 0x02 -> 0x04.
    over.Darken(200);
    EXPECT_EQ(ColorsOf(over), (TRGBColors{0x80FFC804, 0x00FF0000}));
    over.SetBitmapColors({0x80C86402, 0x00FF0000});
    over.Lighten(200);  // 255 - 2 * (255 - 0xC8) = 145; 255 - 2 * 155 < 0
    EXPECT_EQ(ColorsOf(over), (TRGBColors{0x80910000, 0x00FF0000}));
  }
  b.SetAlphaChannel(3);
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0x037C7874, 0x03408080}));
  b.SetBitmapColors({0x00FF00FF, 0x00123456});
  // Pixels of the given colour become 0 entirely, and the others get alpha 0xFF. The incoming
  // alpha of 0 on both pixels plays no part.
  b.RecoverTransparency(clFuchsia);
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0, 0xFF123456}));
  b.Clear();
  EXPECT_EQ(ColorsOf(b), (TRGBColors{0, 0}));
}

// Transparent (the background value), opaque, half alpha and black pixels.
constexpr Cardinal T = 0xFFFFFFFF, O = 0xFF3060C0, H = 0x80402010, K = 0;

TEST(cxBitmap, TransformationModes) {
  const int index = COLOR_BTNSHADOW;
  const COLORREF saved = GetSysColor(index), grey = RGB(128, 128, 128);
  // A fixed shadow colour keeps the results independent of the colour scheme in use. The checks
  // before the restoring call are EXPECTs, which carry on after a failure, so a mismatch does not
  // skip it.
  SetSysColors(1, &index, &grey);
  struct Case {
    const char* name;
    TcxBitmapTransformationMode mode;
    // Grey scale is the plain channel average: for O, (48 + 96 + 192) / 3 = 112 = 0x70. Fade
    // weighs the channels instead: 0.299 * 48 + 0.587 * 96 + 0.114 * 192 = 92.6, rounded to 0x5D.
    // T passes through the colour modes unchanged, and correct blend makes K opaque but leaves the
    // half alpha of H alone.
    TRGBColors expected;
  } cases[] = {
      {"dingy", btmDingy, {T, 0xFF6E90D3, 0x6432190D, K}},
      {"dirty", btmDirty, {T, 0xFF939393, 0xD9838383, 0xB3777777}},
      {"grey scale", btmGrayScale, {T, 0xFF707070, 0x80252525, K}},
      {"set opaque", btmSetOpaque, {T, O, 0xFF402010, 0xFF000000}},
      {"make mask", btmMakeMask, {0xFFFFFFFF, 0, 0, 0}},
      {"fade", btmFade, {T, 0xFF5D5D5D, 0x80282828, K}},
      {"disable", btmDisable, {T, 0xFF717171, 0x801F1F1F, K}},
      {"correct blend", btmCorrectBlend, {T, O, H, 0xFF000000}},
      {"clear", btmClear, {T, T, T, T}},
      {"reset alpha", btmResetAlpha, {0x00FFFFFF, 0x003060C0, 0x00402010, K}},
  };
  for (const Case& c : cases) {
    // The third argument is the value that marks a pixel as transparent, which is why T is skipped
    // by the modes and is what btmClear writes.
    TcxAlphaBitmap b(4, 1, T);
    b.SetBitmapColors({T, O, H, K});
    int notified = 0;
    // Attached after the pixels are loaded, so only the transformation is counted, and it must
    // notify once for the whole bitmap.
    b.OnChange = TNotifyEvent([&](TObject*) { ++notified; });
    b.TransformBitmap(c.mode);
    EXPECT_EQ(ColorsOf(b), c.expected) << c.name;
    EXPECT_EQ(notified, 1) << c.name;
  }
  SetSysColors(1, &index, &saved);

  // A colour of the list counts as transparent whatever its alpha.
  TcxAlphaBitmap listed(2, 1);
  listed.SetBitmapColors({0x7F3060C0, O});
  listed.TransparentPixels()->Add(TColor(RGB(0x30, 0x60, 0xC0)));
  listed.TransformBitmap(btmMakeMask);
  EXPECT_EQ(ColorsOf(listed), (TRGBColors{0xFFFFFFFF, 0xFFFFFFFF}));

  TcxAlphaBitmap hatch(4, 2);
  hatch.DrawHatch(clRed, clBlue, 1, 255, 255);
  EXPECT_EQ(ColorsOf(hatch), (TRGBColors{0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF,  //
                                         0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000}));
  hatch.DrawHatch(clRed, clBlue, 0, 255, 255);  // a zero step is taken as 1
  EXPECT_EQ(ColorsOf(hatch)[1], 0xFF0000FFu);

  TcxAlphaBitmap filled(2, 1, 0x80FF00FF);
  // Clear fills with the bitmap's own background value, alpha included, not with 0.
  filled.Clear();
  EXPECT_EQ(ColorsOf(filled), (TRGBColors{0x80FF00FF, 0x80FF00FF}));
  filled.RefreshImage(3, 1);
  EXPECT_EQ(ColorsOf(filled).size(), 3u);
}

TEST(cxBitmap, ShadowFallsDownRightOnlyWhereTheGlyphIsNot) {
  // Red pixels at (0, 0) and (1, 1); rows bottom first.
  const Cardinal R = 0xFFFF0000;
  // Index 4 is the centre, and index 6 starts the last stored row, which is the top one, so it is
  // (0, 0).
  const TRGBColors glyph{0, 0, 0, 0, R, 0, R, 0, 0};
  TcxAlphaBitmap mask(3, 3, 0);
  mask.SetBitmapColors(glyph);
  // The mask is white where the glyph is empty and 0 on its red pixels, which tells DrawShadow
  // where the shadow may show.
  mask.TransformBitmap(btmMakeMask);
  for (bool inflate : {false, true}) {
    TcxAlphaBitmap b(3, 3, 0);
    b.SetBitmapColors(glyph);
    // With an offset of 1 the shadow of (0, 0) would land on (1, 1), but the glyph is there, so
    // only the shadow of (1, 1) appears, at (2, 2). Inflating grows the bitmap to 4 x 4, hence 16
    // values.
    b.DrawShadow(&mask, 1, clBlue, inflate);
    TRGBColors got;
    zqCore::ReadBitmapPixels(b.Handle(), got, true);
    const Cardinal B = 0xFF0000FF;
    if (inflate)
      EXPECT_EQ(got, (TRGBColors{R, 0, 0, 0, 0, R, 0, 0, 0, 0, B, 0, 0, 0, 0, 0}));
    else
      EXPECT_EQ(got, (TRGBColors{R, 0, 0, 0, R, 0, 0, 0, B}));
  }
}

TEST(cxBitmap, MasksFromAlphaAndFromTheTransparentColour) {
  // A 24-bit glyph: magenta background, a black and a red pixel.
  TBitmap glyph(3, 1);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->SetPixels(0, 0, clFuchsia);
  glyph.Canvas()->SetPixels(1, 0, clBlack);
  glyph.Canvas()->SetPixels(2, 0, clRed);
  glyph.SetTransparentColor(clFuchsia);
  TBitmap mask;
  // A 24-bit source has no alpha, so the transparent colour decides: magenta turns white in the
  // mask and the rest black.
  cxGraphics::MakeMaskFromAlpha(&glyph, &mask);
  TRGBColors got;
  zqCore::ReadBitmapPixels(mask.Handle(), got, true);
  EXPECT_EQ(got, (TRGBColors{0xFFFFFFFF, 0, 0}));

  TcxBitmap32 glyph32(3, 1);
  // The black pixel must come out as 0xFF000000, since without its alpha it would equal the
  // emptied magenta one.
  cxGraphics::MakeAlphaFromTransparentColor(&glyph, &glyph32);
  EXPECT_EQ(ColorsOf(glyph32), (TRGBColors{0, 0xFF000000, 0xFFFF0000}));

  // With alpha in the source only empty pixels count as transparent.
  glyph32.SetBitmapColors({0, 0x80000000, 0xFFFF00FF});
  cxGraphics::MakeMaskFromAlpha(&glyph32, &mask);
  zqCore::ReadBitmapPixels(mask.Handle(), got, true);
  EXPECT_EQ(got, (TRGBColors{0xFFFFFFFF, 0, 0}));

  // Filter clears what the mask makes white.
  glyph32.SetBitmapColors({0xFF102030, 0xFF405060, 0xFF708090});
  glyph32.Filter(&mask);
  EXPECT_EQ(ColorsOf(glyph32), (TRGBColors{0, 0xFF405060, 0xFF708090}));

  // A copy of no picture is none.
  EXPECT_EQ(nullptr, cxGraphics::CreateAlphaBitmapCopy(nullptr));
  // The caller owns the returned copy.
  std::unique_ptr<TcxAlphaBitmap> copy(cxGraphics::CreateAlphaBitmapCopy(&glyph32));
  EXPECT_EQ(ColorsOf(*copy), ColorsOf(glyph32));

  TcxAlphaBitmap recovered(2, 1);
  recovered.SetBitmapColors({0x00FF00FF, 0x00123456});
  // Unlike RecoverTransparency, this keeps the transparent pixel's colour with alpha 0 and makes
  // that value both the background and the one list entry.
  recovered.RecoverAlphaChannel(clFuchsia);
  EXPECT_EQ(ColorsOf(recovered), (TRGBColors{0x00FF00FF, 0xFF123456}));
  EXPECT_EQ(recovered.TransparentBkColor(), 0x00FF00FFu);
  EXPECT_EQ(recovered.TransparentPixels()->Count(), 1);
}

// ---- the compressed stream form ------------------------------------------------

std::vector<Byte> Bytes(TMemoryStream& s) {
  const Byte* p = static_cast<const Byte*>(s.Memory());
  return std::vector<Byte>(p, p + s.Size());
}

TEST(cxBitmapStream, EqualBytesBecomeRepeatRuns) {
  const std::vector<Byte> plain(1200, 0xAB);
  const std::vector<Byte> got = cxGraphics::EncodeBitmapData(plain.data(), plain.size(), 4);
  // The header is the payload size in four bytes, the tag and a two-byte version. The payload
  // opens with the block size and the head length, here 4 and 0. Its size is 2 + 3 * 5 = 17, as
  // 1200 bytes are 300 blocks of 4, split into runs of 125, 125 and 50.
  std::vector<Byte> expected{17, 0, 0, 0, 'Q', 'Z', 'B', 'M', 2, 0, 4, 0};
  for (Byte n : {125, 125, 50}) expected.insert(expected.end(), {n, 0xAB, 0xAB, 0xAB, 0xAB});
  EXPECT_EQ(got, expected);

  // A head of len mod b bytes, literal runs, and a literal block that stops
  // where a repeat begins.
  const std::vector<Byte> mixed{9, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4};
  const std::vector<Byte> coded = cxGraphics::EncodeBitmapData(mixed.data(), mixed.size(), 2);
  EXPECT_EQ(std::vector<Byte>(coded.begin() + 10, coded.end()),
            (std::vector<Byte>{2, 1, 9, 0x82, 1, 1, 2, 2, 2, 3, 3, 0x81, 4, 4}));
  std::vector<Byte> back;
  ASSERT_TRUE(cxGraphics::DecodeBitmapData(coded.data() + 10, coded.size() - 10, 2, back));
  EXPECT_EQ(back, mixed);
}

// Large even areas give repeat runs, and the black corner and the coloured block sit at opposite
// ends, so flipped or shifted rows would show in a comparison.
void Paint(TcxBitmap& b) {
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(b.ClientRect());
  c->Brush()->SetColor(clBlack);
  c->FillRect({0, 0, 3, 2});
  c->Brush()->SetColor(TColor(RGB(200, 30, 90)));
  c->FillRect({5, 3, 9, 7});
}

TEST(cxBitmapStream, CompressedBitmapsReadBackPixelForPixel) {
  for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit}) {
    // At a width of 9 the rows need padding to a multiple of four bytes in the formats below 32
    // bits; a 24-bit row has 27 bytes of pixels and takes 28.
    TcxBitmap original(9, 7, format);
    Paint(original);
    original.SetCompressData(true);
    TMemoryStream stream;
    original.WriteData(&stream);
    const std::vector<Byte> bytes = Bytes(stream);
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "QZBM") << format;
    stream.WriteBuffer("tail", 4);  // not consumed
    stream.SetPosition(0);
    // The copy never has compression switched on: the reader must recognise the form from the tag.
    TcxBitmap copy;
    copy.ReadData(&stream);
    EXPECT_EQ(stream.Position(), Int64(bytes.size()));
    EXPECT_EQ(copy.PixelFormat(), format);
    TRGBColors a, b;
    zqCore::ReadBitmapPixels(original.Handle(), a, true);
    zqCore::ReadBitmapPixels(copy.Handle(), b, true);
    EXPECT_EQ(a, b) << format;
  }
}

TEST(cxBitmapStream, PlainAndVersionOneStreamsRead) {
  TcxBitmap original(9, 7, pf24bit);
  Paint(original);
  TMemoryStream plain;
  original.WriteData(&plain);
  const std::vector<Byte> data = Bytes(plain);
  EXPECT_NE(std::string(data.begin() + 4, data.begin() + 8), "QZBM");

  TcxBitmap reader;
  // The setting must not stop the reader from accepting an uncompressed stream.
  reader.SetCompressData(true);
  plain.SetPosition(0);
  reader.ReadData(&plain);
  TRGBColors a, b;
  zqCore::ReadBitmapPixels(original.Handle(), a, true);
  zqCore::ReadBitmapPixels(reader.Handle(), b, true);
  EXPECT_EQ(a, b);

  // Version 1: no block size or head, single bytes, literal runs only.
  std::vector<Byte> payload;
  // A count has seven bits, so pieces of 100 fit. For example, 250 bytes would be coded as runs
  // headed 0xE4, 0xE4 and 0xB2.
  for (size_t i = 0; i < data.size(); i += 100) {
    const size_t n = std::min<size_t>(100, data.size() - i);
    payload.push_back(Byte(0x80 | n));
    payload.insert(payload.end(), data.begin() + long(i), data.begin() + long(i + n));
  }
  // The first four bytes are a placeholder, overwritten below with the payload size once it is
  // known.
  std::vector<Byte> v1{0, 0, 0, 0, 'Q', 'Z', 'B', 'M', 1, 0};
  const Cardinal size = Cardinal(payload.size());
  std::memcpy(v1.data(), &size, 4);
  v1.insert(v1.end(), payload.begin(), payload.end());
  TMemoryStream s1;
  s1.WriteBuffer(v1.data(), Integer(v1.size()));
  s1.SetPosition(0);
  TcxBitmap fromV1;
  fromV1.ReadData(&s1);
  zqCore::ReadBitmapPixels(fromV1.Handle(), b, true);
  EXPECT_EQ(a, b);
}

TEST(cxBitmapStream, BadStreamsGiveAnEmptyBitmapOrAClearError) {
  // The stated size is passed separately from the payload so that a case can make the two
  // disagree.
  auto stream = [](std::vector<Byte> payload, Word version, Integer statedSize) {
    std::vector<Byte> s{0, 0, 0, 0, 'Q', 'Z', 'B', 'M', Byte(version), Byte(version >> 8)};
    std::memcpy(s.data(), &statedSize, 4);
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
  };
  // Except for the oversized and negative cases, the stated sizes match the payloads, so the
  // failure lies in the contents. A literal run of 0x83 with blocks of 4 needs 12 bytes where only
  // 4 follow, and a head of 9 has a single byte.
  struct Case {
    const char* name;
    std::vector<Byte> bytes;
    bool raises;
  } cases[] = {
      {"unknown version", stream({4, 0, 1, 1, 2, 3, 4}, 3, 7), false},
      {"payload beyond the stream", stream({4, 0, 0x81, 1, 2, 3, 4}, 2, 70), true},
      {"negative payload size", stream({4, 0}, 2, -2), true},
      {"literal run past the payload", stream({4, 0, 0x83, 1, 2, 3, 4}, 2, 7), true},
      {"repeat run without its block", stream({4, 0, 0x05, 1, 2}, 2, 5), true},
      {"head past the payload", stream({4, 9, 1}, 2, 3), true},
      {"zero block size", stream({0, 0, 0x81, 1}, 2, 4), true},
      {"runs that decode to nonsense", stream({1, 0, 0x83, 1, 2, 3}, 2, 6), true},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    s.WriteBuffer(c.bytes.data(), Integer(c.bytes.size()));
    s.SetPosition(0);
    // Starting with a 3 x 3 picture makes the Empty check meaningful, as the read itself has to
    // discard it.
    TcxBitmap b(3, 3);
    if (c.raises) {
      EXPECT_THROW(b.ReadData(&s), Exception) << c.name;
    } else {
      EXPECT_NO_THROW(b.ReadData(&s)) << c.name;
      EXPECT_TRUE(b.Empty()) << c.name;
      // The payload of an unknown version is skipped, so data stored after it could still be read.
      EXPECT_EQ(s.Position(), s.Size()) << c.name;
    }
  }
}

}  // namespace
