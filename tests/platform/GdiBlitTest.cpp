/*
 * Checks copying, stretching, blending, gradient and pattern-fill calls on canvases a few pixels
 * wide. A test sets up known source and destination pixels, makes the call, then compares colours,
 * raw 32-bit values or a character map of the canvas with results worked out independently. Raw
 * values are used where alpha matters, because a COLORREF does not carry it. Brushes and bitmaps
 * are taken out of their DC before they are deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GdiTestUtil.h"

namespace {

TEST(GdiBlit, OverlappingCopyReadsThePixelsAsTheyWere) {
  TTestCanvas c(5, 1);
  const COLORREF cols[5] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)};
  for (int i = 0; i < 5; ++i) SetPixel(c.DC, i, 0, cols[i]);
  // Source columns 0 to 3 and destination columns 1 to 4 overlap, so a copy running left to right
  // that read its own output would smear cols[0] along the whole row.
  EXPECT_TRUE(BitBlt(c.DC, 1, 0, 4, 1, c.DC, 0, 0, SRCCOPY));
  const COLORREF want[5] = {cols[0], cols[0], cols[1], cols[2], cols[3]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetPixel(c.DC, i, 0), want[i]) << i;
  // This shift would smear in a copy running right to left. Column i now takes old column i + 1,
  // hence want[i + 1]; column 4 is not written, so the loop stops before it.
  EXPECT_TRUE(BitBlt(c.DC, 0, 0, 4, 1, c.DC, 1, 0, SRCCOPY));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(c.DC, i, 0), want[i + 1]) << i;
}

TEST(GdiBlit, EveryNamedTernaryOperationOnKnownPixels) {
  // In each byte the three values show all eight combinations of a pattern, source and destination
  // bit. The low bytes F0, AA and 99 do so from bit 7 down, so two different operations cannot
  // give the same result here.
  const uint32_t P = 0x3C0FF0, S = 0x5A55AA, D = 0x0F3399;
  struct TCase {
    DWORD Rop;
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> Def;
  };
  const TCase cases[] = {
      {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
      {0x00220326, [](uint32_t, uint32_t s, uint32_t d) { return ~s & d; }},
      {0x00E20746, [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }},
      {0x00200F09, [](uint32_t p, uint32_t s, uint32_t d) { return p & ~s & d; }},
      {0x00B8074A, [](uint32_t p, uint32_t s, uint32_t d) { return (s & d) | (~s & p); }},
  };
  TTestCanvas src(1, 1, S);
  HBRUSH brush = CreateSolidBrush(P);
  for (const TCase& c : cases) {
    TTestCanvas dst(1, 1, D);
    SelectObject(dst.DC, brush);
    EXPECT_TRUE(BitBlt(dst.DC, 0, 0, 1, 1, src.DC, 0, 0, c.Rop));
    // Operations with a source combine all 32 bits (alpha 0 in source,
    // destination and brush here); those without one are pattern fills,
    // which leave alpha at 0.
    const bool noSource =
        c.Rop == PATCOPY || c.Rop == PATINVERT || c.Rop == DSTINVERT || c.Rop == BLACKNESS || c.Rop == WHITENESS;
    // An inverting operation with a source sets the alpha byte: ~0x005A55AA is 0xFFA5AA55, and
    // after the swap of red and blue below the raw pixel must be 0xFF55AAA5. The operations are
    // bitwise, so swapping after combining is the same as swapping the inputs.
    uint32_t want = noSource ? c.Def(P, S, D) & 0xFFFFFF : c.Def(P, S, D);
    want = (want & 0xFF00FF00) | ((want & 0xFF) << 16) | ((want >> 16) & 0xFF);  // to the pixel's byte order
    EXPECT_EQ(dst.Raw(0, 0), want) << std::hex << c.Rop;
    // The brush serves the next case too, so it must be out of this DC before the canvas goes and
    // before the final DeleteObject.
    SelectObject(dst.DC, GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(brush);
}

TEST(GdiBlit, MonochromeConversionsUseTextAndBackgroundColours) {
  // 1 bits (white) take the destination's background colour, 0 bits its text colour.
  const WORD bits[1] = {0xA0};
  // The leftmost pixel is the top bit of the first byte: 0xA0 is 1010 0000, so the four columns
  // are 1, 0, 1, 0 and read back as "brbr".
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(m, mono);
  TTestCanvas c(4, 1);
  SetTextColor(c.DC, RGB(255, 0, 0));
  SetBkColor(c.DC, RGB(0, 0, 255));
  BitBlt(c.DC, 0, 0, 4, 1, m, 0, 0, SRCCOPY);
  EXPECT_EQ(c.Map({{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}}), "brbr\n");
  // Colour to monochrome: pixels of the source's background colour become white.
  SetPixel(c.DC, 0, 0, RGB(0, 255, 0));
  SetPixel(c.DC, 1, 0, RGB(0, 0, 0));
  SetPixel(c.DC, 2, 0, RGB(0, 255, 0));
  SetPixel(c.DC, 3, 0, RGB(255, 255, 255));
  SetBkColor(c.DC, RGB(0, 255, 0));
  // Only an exact match with green gives a 1 bit. Columns 0 and 2 match; column 3 is white in the
  // source, yet it becomes black.
  BitBlt(m, 0, 0, 4, 1, c.DC, 0, 0, SRCCOPY);
  // Black text on a white background shows the monochrome bits unchanged when they are copied
  // back.
  SetTextColor(c.DC, 0);
  SetBkColor(c.DC, 0xFFFFFF);
  BitBlt(c.DC, 0, 0, 4, 1, m, 0, 0, SRCCOPY);
  EXPECT_EQ(c.Map(BW()), ".#.#\n");
  SelectObject(m, old);
  DeleteDC(m);
  DeleteObject(mono);
}

TEST(GdiBlit, StretchingSamplesPixelCentresAndMirrors) {
  TTestCanvas src(2, 1);
  SetPixel(src.DC, 0, 0, 0);
  TTestCanvas c(4, 2);
  // Destination column x samples source position (x + 0.5) * 2 / 4, that is 0.25, 0.75, 1.25 and
  // 1.75, so source columns 0, 0, 1, 1.
  StretchBlt(c.DC, 0, 0, 4, 2, src.DC, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(c.Map(BW()), Rows({"##..", "##.."}));
  StretchBlt(c.DC, 4, 0, -4, 2, src.DC, 0, 0, 2, 1, SRCCOPY);  // covers [0, 4) mirrored
  EXPECT_EQ(c.Map(BW()), Rows({"..##", "..##"}));
  // Shrinking in half-tone mode averages; colour-on-colour mode picks one.
  TTestCanvas one(1, 1, RGB(9, 9, 9));
  SetStretchBltMode(one.DC, HALFTONE);
  StretchBlt(one.DC, 0, 0, 1, 1, src.DC, 0, 0, 2, 1, SRCCOPY);
  // The mean of 0 and 255 is 127.5, which is expected to round up.
  EXPECT_EQ(GetPixel(one.DC, 0, 0), RGB(128, 128, 128));
  SetStretchBltMode(one.DC, COLORONCOLOR);
  StretchBlt(one.DC, 0, 0, 1, 1, src.DC, 0, 0, 2, 1, SRCCOPY);
  const COLORREF got = GetPixel(one.DC, 0, 0);
  // Either source pixel is acceptable; only a mixture of the two is ruled out.
  EXPECT_TRUE(got == 0 || got == 0xFFFFFF);
}

TEST(GdiBlit, SourceOutsideItsBitmapCopiesOnlyWhatExists) {
  TTestCanvas src(2, 2, 0);
  TTestCanvas c(4, 4);
  // Destination (x, y) reads source (x - 1, y - 1), so only columns and rows 1 and 2 have a source
  // pixel. The others keep their white instead of turning black.
  EXPECT_TRUE(BitBlt(c.DC, 0, 0, 4, 4, src.DC, -1, -1, SRCCOPY));
  EXPECT_EQ(c.Map(BW()), Rows({"....", ".##.", ".##.", "...."}));
  // The rectangle ends at INT32_MIN + INT32_MAX = -1, wholly off the canvas. Having nothing to
  // draw still counts as success.
  EXPECT_TRUE(BitBlt(c.DC, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, src.DC, 0, 0, SRCCOPY));
}

// x * a / 255 rounded to nearest, as the blend is defined.
uint32_t Scale(uint32_t x, uint32_t a) { return uint32_t(std::lround(double(x) * a / 255.0)); }

TEST(GdiBlit, AlphaBlendFollowsTheSourceOverDefinition) {
  const uint32_t s = 0x80643200;  // alpha 128, premultiplied R 100, G 50, B 0
  const uint32_t d = 0x00C81E5A;  // alpha 0, R 200, G 30, B 90
  for (BYTE sca : {BYTE(255), BYTE(128), BYTE(0)}) {
    for (BYTE format : {AC_SRC_OVER, AC_SRC_ALPHA}) {
      TTestCanvas src(1, 1), dst(1, 1);
      // Raw bits are set here because SetPixel takes a COLORREF and could not store the source's
      // alpha.
      SetBitmapBits(src.Bitmap, 4, &s);
      SetBitmapBits(dst.Bitmap, 4, &d);
      BLENDFUNCTION bf{AC_SRC_OVER, 0, sca, format};
      ASSERT_TRUE(AlphaBlend(dst.DC, 0, 0, 1, 1, src.DC, 0, 0, 1, 1, bf));
      const uint32_t got = dst.Raw(0, 0);
      for (int ch = 0; ch < 4; ++ch) {
        const uint32_t sc = (s >> (8 * ch)) & 0xFF, dc = (d >> (8 * ch)) & 0xFF;
        uint32_t want;
        // Each product is rounded on its own before the sum. For red with a constant alpha of 128,
        // the per-pixel case has sa = 64 and gives 50 + Scale(200, 191) = 50 + 150 = 200; the
        // constant-only case gives 50 + Scale(200, 127) = 150.
        if (format == AC_SRC_ALPHA) {
          const uint32_t sa = Scale(s >> 24, sca);
          want = std::min(255u, Scale(sc, sca) + Scale(dc, 255 - sa));
        } else {
          want = std::min(255u, Scale(sc, sca) + Scale(dc, 255 - sca));
        }
        EXPECT_EQ((got >> (8 * ch)) & 0xFF, want) << int(sca) << " " << int(format) << " channel " << ch;
      }
    }
  }
  // A source rectangle outside the source fails; negative sizes fail.
  TTestCanvas a(2, 2), b(2, 2);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  // The source rectangle runs from 1 to 3 in a 2 x 2 bitmap. Unlike BitBlt above, AlphaBlend must
  // refuse it rather than copy the part that exists.
  EXPECT_FALSE(AlphaBlend(a.DC, 0, 0, 2, 2, b.DC, 1, 1, 2, 2, bf));
  EXPECT_FALSE(AlphaBlend(a.DC, 0, 0, -2, 2, b.DC, 0, 0, 2, 2, bf));
}

TEST(GdiBlit, GradientFillFollowsItsLinearDefinition) {
  for (DWORD mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    TTestCanvas c(4, 4);
    TRIVERTEX v[2] = {{0, 0, 0x0000, 0x1000, 0xFF00, 0}, {4, 4, 0xFF00, 0x1000, 0x0000, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.DC, v, 2, &r, 1, mode));
    for (int i = 0; i < 4; ++i) {
      const int x = mode == GRADIENT_FILL_RECT_H ? i : 0, y = mode == GRADIENT_FILL_RECT_H ? 0 : i;
      // Vertex colours have 16 bits and the pixel keeps the high byte. At i = 1 red is 0x3FC0,
      // giving 0x3F, and blue is 0xBF40, giving 0xBF. The second vertex lies one past the last
      // pixel, so its full colour is never reached.
      const int red = ((0xFF00 * i) / 4) >> 8, blue = (0xFF00 - (0xFF00 * i) / 4) >> 8;
      EXPECT_EQ(GetPixel(c.DC, x, y), RGB(BYTE(red), 0x10, BYTE(blue))) << mode << " " << i;
      // Constant across the other direction.
      EXPECT_EQ(GetPixel(c.DC, mode == GRADIENT_FILL_RECT_H ? i : 3, mode == GRADIENT_FILL_RECT_H ? 3 : i),
                GetPixel(c.DC, x, y));
    }
  }
  TTestCanvas c(2, 2);
  TRIVERTEX v[2] = {};
  // Index 5 points past the two vertices passed, so the call must fail.
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(c.DC, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
  TTestCanvas src(3, 1, RGB(255, 0, 255));
  SetPixel(src.DC, 1, 0, 0);
  TTestCanvas c(3, 1);
  ASSERT_TRUE(TransparentBlt(c.DC, 0, 0, 3, 1, src.DC, 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(c.Map(BW()), ".#.\n");
}

TEST(GdiBlit, PatBltWithAPatternUsesTheBrushOrigin) {
  TTestCanvas c(4, 1);
  const WORD rows[8] = {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F};  // column 0 black
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH b = CreatePatternBrush(mono);
  SelectObject(c.DC, b);
  // Pattern column 0, the black one, now falls on canvas column 2; its next repeat would be column
  // 10, outside the canvas.
  SetBrushOrgEx(c.DC, 2, 0, nullptr);
  PatBlt(c.DC, 0, 0, 4, 1, PATCOPY);
  EXPECT_EQ(c.Map(BW()), "..#.\n");
  PatBlt(c.DC, 0, 0, 4, 1, DSTINVERT);
  EXPECT_EQ(c.Map(BW()), "##.#\n");
  SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
  DeleteObject(mono);
}

}  // namespace
