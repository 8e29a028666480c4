// Drawing through the imaging calls: images stretched, tiled and faded,
// compositing, brushes, pens, shapes and paths, on pictures and on DCs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/Imaging.h"
#include "platform/WinText.h"

namespace {

// A picture over test-owned pixels, with a graphics on it.
struct TPicture {
  // The bitmap and the graphics work straight on Px, so a drawing call shows up in At() and Set()
  // with no copying back. Px must keep its size while the bitmap lives, because a reallocation
  // would move the memory the bitmap points at.
  INT W, H;
  std::vector<uint32_t> Px;
  GpBitmap* Bitmap = nullptr;
  GpGraphics* G = nullptr;
  // The fill is a premultiplied ARGB value, and the default 0 gives fully transparent pixels. The
  // stride is w * 4 bytes, so rows follow one another without padding and At() can index by width
  // alone. EXPECT is used because ASSERT needs a plain return, which a constructor does not allow.
  TPicture(INT w, INT h, uint32_t fill = 0) : W(w), H(h), Px(size_t(w) * size_t(h), fill) {
    EXPECT_EQ(
        Ok, GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(Px.data()), &Bitmap));
    EXPECT_EQ(Ok, GdipGetImageGraphicsContext(Bitmap, &G));
  }
  // The graphics goes before the bitmap it draws on. Px is destroyed after this body has run, so
  // the pixel memory outlasts both handles.
  ~TPicture() {
    GdipDeleteGraphics(G);
    GdipDisposeImage(Bitmap);
  }
  // Rows lie one after another from the top: in a picture 5 wide, (1, 2) is element 2 * 5 + 1 =
  // 11. The coordinates are not checked, so callers keep them inside the picture.
  uint32_t At(INT x, INT y) const { return Px[size_t(y) * size_t(W) + size_t(x)]; }
  void Set(INT x, INT y, uint32_t p) { Px[size_t(y) * size_t(W) + size_t(x)] = p; }
  // Writes a character per pixel and a newline after each row, the last included, so expected
  // strings must end in a newline too. A colour missing from the legend becomes '?', so a value
  // that is off by one shows up as a mismatch. Use NearPixel where rounding is allowed.
  std::string Map(const std::map<uint32_t, char>& legend) const {
    std::string out;
    for (INT y = 0; y < H; ++y) {
      for (INT x = 0; x < W; ++x) {
        auto it = legend.find(At(x, y));
        out += it == legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }
};

// Compares the four bytes separately, since a difference of 1 in red would be 65536 in the whole
// value. With the default tolerance 0x80 matches 0x7F but not 0x7E, which leaves room for rounding
// in blends.
bool NearPixel(uint32_t a, uint32_t b, int tolerance = 1) {
  for (int sh = 0; sh < 32; sh += 8)
    if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > tolerance) return false;
  return true;
}

// The five colours are opaque, so their straight and premultiplied forms are equal and they serve
// both as brush colours and as stored pixels. Inside TPicture the members W and G hide the
// constants of the same name.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;
// Transparent 0 and opaque black K have separate letters, so a map tells an untouched pixel from
// one painted black.
const std::map<uint32_t, char> DrawLegend = {{R, 'r'}, {G, 'g'}, {B, 'b'}, {W, 'w'}, {K, 'k'}, {0, '.'}};

// The nine parts of a rectangle cut by margins, as the skins split them.
void NineParts(GpRect r, INT ml, INT mt, INT mr, INT mb, GpRect parts[9]) {
  const INT l = r.X, t = r.Y, rr = r.X + r.Width, b = r.Y + r.Height;
  // The cuts are clamped to the rectangle, so one margin wider than the whole cannot place a cut
  // beyond the opposite edge. For width 9 and margins of 1 the cuts are 0, 1, 8 and 9.
  const INT x1 = std::min(l + ml, rr), x2 = std::max(rr - mr, l), y1 = std::min(t + mt, b), y2 = std::max(b - mb, t);
  const INT xs[4] = {l, x1, x2, rr}, ys[4] = {t, y1, y2, b};
  // Parts run row by row: i % 3 picks the column and i / 3 the row, so part 4 is the centre. For
  // the 9 x 7 rectangle with margins of 1 it is {1, 1, 7, 5}.
  for (int i = 0; i < 9; ++i)
    parts[i] = GpRect{xs[i % 3], ys[i / 3], xs[i % 3 + 1] - xs[i % 3], ys[i / 3 + 1] - ys[i / 3]};
}

}  // namespace

// The scale is 3 across and 2 down, both whole numbers, so each source pixel must become a 3 x 2
// block with no mixed colours at the seams.
TEST(ImagingDraw, NearestNeighbourStretchRepeatsEachSourcePixel) {
  TPicture src(2, 2);
  src.Set(0, 0, R), src.Set(1, 0, G), src.Set(0, 1, B), src.Set(1, 1, W);
  TPicture dst(6, 4);
  GdipSetInterpolationMode(dst.G, InterpolationModeNearestNeighbor);
  ASSERT_EQ(Ok,
            GdipDrawImageRectRectI(dst.G, src.Bitmap, 0, 0, 6, 4, 0, 0, 2, 2, UnitPixel, nullptr, nullptr, nullptr));
  EXPECT_EQ(
      "rrrggg\n"
      "rrrggg\n"
      "bbbwww\n"
      "bbbwww\n",
      dst.Map(DrawLegend));
  // Same size: an exact copy whatever the interpolation.
  TPicture same(2, 2);
  // Bicubic would blur if the image were resampled, so comparing the whole pixel vectors proves
  // that an unscaled draw alters nothing.
  GdipSetInterpolationMode(same.G, InterpolationModeHighQualityBicubic);
  ASSERT_EQ(Ok, GdipDrawImageRectI(same.G, src.Bitmap, 0, 0, 2, 2));
  EXPECT_EQ(src.Px, same.Px);
}

// Splits source and target with the same margins, then fills the target parts in two ways. Corners
// stay 1 x 1 in both; the edges and the centre show the difference between stretching 3 pixels and
// repeating them.
TEST(ImagingDraw, NinePartStretchAndTileMatchTheExpectedPicture) {
  // A 5 x 5 frame: corners red, edges green, centre blue and white.
  TPicture src(5, 5);
  const char* rows[5] = {"rgggr", "gbwbg", "gwbwg", "gbwbg", "rgggr"};
  const std::map<char, uint32_t> colors = {{'r', R}, {'g', G}, {'b', B}, {'w', W}};
  for (INT y = 0; y < 5; ++y)
    for (INT x = 0; x < 5; ++x) src.Set(x, y, colors.at(rows[y][x]));
  GpRect s[9], d[9];
  NineParts(GpRect{0, 0, 5, 5}, 1, 1, 1, 1, s);
  NineParts(GpRect{0, 0, 9, 7}, 1, 1, 1, 1, d);

  TPicture stretched(9, 7), tiled(9, 7);
  for (TPicture* p : {&stretched, &tiled}) {
    GdipSetInterpolationMode(p->G, InterpolationModeNearestNeighbor);
    // Parts replace what lies beneath them instead of blending with it.
    GdipSetCompositingMode(p->G, CompositingModeSourceCopy);
  }
  for (int i = 0; i < 9; ++i) {
    ASSERT_EQ(Ok, GdipDrawImageRectRectI(stretched.G, src.Bitmap, d[i].X, d[i].Y, d[i].Width, d[i].Height, s[i].X,
                                         s[i].Y, s[i].Width, s[i].Height, UnitPixel, nullptr, nullptr, nullptr));
    // Tiles through a texture brush placed at the part's corner.
    GpTexture* texture = nullptr;
    // The brush holds just this part of the source, so the repeat wraps at the part's own border
    // and never takes in a neighbouring colour.
    ASSERT_EQ(Ok, GdipCreateTexture2I(src.Bitmap, WrapModeTile, s[i].X, s[i].Y, s[i].Width, s[i].Height, &texture));
    // The tiles are laid in a separate picture because its (0, 0) is the part's corner, where the
    // pattern has to start. Copying it to the target at equal size then keeps the pixels as they
    // are.
    TPicture part(d[i].Width, d[i].Height);
    ASSERT_EQ(Ok, GdipFillRectangleI(part.G, texture, 0, 0, d[i].Width, d[i].Height));
    ASSERT_EQ(Ok, GdipDrawImageRectI(tiled.G, part.Bitmap, d[i].X, d[i].Y, d[i].Width, d[i].Height));
    GdipDeleteBrush(texture);
  }
  // Sampling is at pixel centres: across the centre, 3 source columns serve 7, and (x + 0.5) * 3 /
  // 7 rounds down to 0 0 1 1 1 2 2, giving "bbwwwbb". Down, 3 rows serve 5 as 0 0 1 2 2.
  EXPECT_EQ(
      "rgggggggr\n"
      "gbbwwwbbg\n"
      "gbbwwwbbg\n"
      "gwwbbbwwg\n"
      "gbbwwwbbg\n"
      "gbbwwwbbg\n"
      "rgggggggr\n",
      stretched.Map(DrawLegend));
  // Seven columns hold two whole tiles of 3 and the first column of a third, giving "bwbbwbb".
  // Five rows hold one whole tile and two rows of the next.
  EXPECT_EQ(
      "rgggggggr\n"
      "gbwbbwbbg\n"
      "gwbwwbwwg\n"
      "gbwbbwbbg\n"
      "gbwbbwbbg\n"
      "gwbwwbwwg\n"
      "rgggggggr\n",
      tiled.Map(DrawLegend));
}

TEST(ImagingDraw, AlphaColourMatrixFadesTheImageOverTheBackground) {
  TPicture src(2, 1);
  src.Set(0, 0, R);
  src.Set(1, 0, 0x80008000);  // half-transparent green, premultiplied
  GpImageAttributes* attributes = nullptr;
  ASSERT_EQ(Ok, GdipCreateImageAttributes(&attributes));
  ColorMatrix m{};
  // Starts from the identity matrix, so colours pass unchanged and the next line scales alpha
  // alone.
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  m.m[3][3] = 128 / 255.0f;
  ASSERT_EQ(Ok, GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, 1, &m, nullptr,
                                                  ColorMatrixFlagsDefault));
  struct {
    uint32_t Background, Left, Right;
  } cases[] = {
      {W, 0xFFFF7F7F, 0xFFBFFFBF},  // over white
      {0, 0x80800000, 0x40004000},  // over nothing: alpha scaled
  };
  // Red over white keeps 255 in red, while green and blue become 255 * (1 - 128/255) = 127, or
  // 0x7F. The green pixel is faded twice: its alpha is 128 * 128 / 255, about 64, so white keeps
  // about 191 (0xBF) in red and blue.
  for (const auto& c : cases) {
    TPicture dst(2, 1, c.Background);
    ASSERT_EQ(
        Ok, GdipDrawImageRectRectI(dst.G, src.Bitmap, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, attributes, nullptr, nullptr));
    EXPECT_TRUE(NearPixel(dst.At(0, 0), c.Left)) << std::hex << dst.At(0, 0);
    EXPECT_TRUE(NearPixel(dst.At(1, 0), c.Right)) << std::hex << dst.At(1, 0);
  }
  // A matrix that swaps red and blue and keeps alpha.
  ColorMatrix swap{};
  // Rows are the input channels and columns the outputs, so m[0][2] sends red to blue and m[2][0]
  // blue to red. Green maps to itself, which is why the second pixel should come out unchanged.
  swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1;
  // Setting a matrix again on the same attributes replaces the fading one; otherwise the blue
  // pixel below would come out half transparent.
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, 1, &swap, nullptr, ColorMatrixFlagsDefault);
  TPicture dst(2, 1);
  GdipDrawImageRectRectI(dst.G, src.Bitmap, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, attributes, nullptr, nullptr);
  EXPECT_EQ(B, dst.At(0, 0));
  EXPECT_TRUE(NearPixel(dst.At(1, 0), 0x80008000));
  GdipDisposeImageAttributes(attributes);
}

// Over opaque blue, the half-transparent red leaves 255 * 127 / 255 = 0x7F of the blue and an
// alpha of 0xFF. Source copy stores 0x80800000 as it is, so the target loses its opacity.
TEST(ImagingDraw, SourceCopyReplacesWhereSourceOverBlends) {
  TPicture src(1, 1, 0x80800000);
  for (auto mode : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
    TPicture dst(3, 1, B);
    GdipSetCompositingMode(dst.G, mode);
    ASSERT_EQ(Ok, GdipDrawImageRectI(dst.G, src.Bitmap, 1, 0, 1, 1));
    // The pixels on both sides stay blue, so neither mode may touch anything outside the one-pixel
    // target.
    EXPECT_EQ(B, dst.At(0, 0));
    EXPECT_EQ(B, dst.At(2, 0));
    EXPECT_TRUE(NearPixel(dst.At(1, 0), mode == CompositingModeSourceCopy ? 0x80800000 : 0xFF80007F))
        << std::hex << dst.At(1, 0);
  }
  // Clear replaces everything, alpha included.
  TPicture dst(2, 2, B);
  // Blending a transparent colour would leave the blue in place, so a result of 0 shows that
  // clearing ignores what was there.
  ASSERT_EQ(Ok, GdipGraphicsClear(dst.G, 0x00000000));
  EXPECT_EQ(0u, dst.At(1, 1));
}

TEST(ImagingDraw, FillsCoverTheirPixelsExactlyWithoutSmoothing) {
  TPicture dst(8, 6);
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(R, &red);
  // The right and bottom edges are exclusive: x = 1 with width 3 fills columns 1 to 3, and y = 1
  // with height 2 fills rows 1 and 2.
  ASSERT_EQ(Ok, GdipFillRectangleI(dst.G, red, 1, 1, 3, 2));
  // The slanted edge runs through pixel centres, which count as inside.
  const GpPoint triangle[3] = {{5, 1}, {8, 1}, {5, 4}};
  GpSolidFill* blue = nullptr;
  GdipCreateSolidFill(B, &blue);
  // Whole coordinates fall on pixel centres, and the slanted edge is x + y = 9. Row 2 therefore
  // runs to column 7 and row 3 to column 6, edge pixels included, while row 4, the bottom vertex,
  // is left out. Row 1 would reach column 8, outside the picture.
  ASSERT_EQ(Ok, GdipFillPolygonI(dst.G, blue, triangle, 3, FillModeAlternate));
  EXPECT_EQ(
      "........\n"
      ".rrr.bbb\n"
      ".rrr.bbb\n"
      ".....bb.\n"
      "........\n"
      "........\n",
      dst.Map(DrawLegend));
  // Half-transparent fills blend; zero-size fills draw nothing; bad counts fail.
  GdipSetSolidFillColor(red, 0x80FF0000);
  // Brush colours are straight ARGB, unlike the premultiplied pixels: 0x80FF0000 contributes 0x80
  // of red once its alpha is applied.
  TPicture over(2, 1, B);
  GdipFillRectangleI(over.G, red, 0, 0, 1, 1);
  EXPECT_TRUE(NearPixel(over.At(0, 0), 0xFF80007F)) << std::hex << over.At(0, 0);
  // A zero width is a valid request that paints nothing, so it must return Ok and not an error.
  EXPECT_EQ(Ok, GdipFillRectangleI(over.G, red, 1, 0, 0, 1));
  EXPECT_EQ(B, over.At(1, 0));
  // Two points enclose no area, so the call is refused instead of quietly drawing nothing.
  EXPECT_EQ(InvalidParameter, GdipFillPolygonI(over.G, red, triangle, 2, FillModeAlternate));
  EXPECT_EQ(InvalidParameter, GdipFillRectangleI(over.G, nullptr, 0, 0, 1, 1));
  GdipDeleteBrush(red);
  GdipDeleteBrush(blue);
}

TEST(ImagingDraw, HatchAndGradientBrushesPaintTheirPatterns) {
  TPicture hatch(8, 2);
  GpHatch* h = nullptr;
  // The first colour is the foreground. It takes the pixels where x + y is even, so the second row
  // starts with white.
  ASSERT_EQ(Ok, GdipCreateHatchBrush(HatchStyle50Percent, K, W, &h));
  GdipFillRectangleI(hatch.G, h, 0, 0, 8, 2);
  EXPECT_EQ("kwkwkwkw\nwkwkwkwk\n", hatch.Map(DrawLegend));
  GpHatchStyle style;
  GdipGetHatchStyle(h, &style);
  EXPECT_EQ(HatchStyle50Percent, style);
  GdipDeleteBrush(h);

  // Horizontal and vertical gradients from red to blue: the first and last
  // pixels nearly the end colours, the middle between them.
  for (auto mode : {LinearGradientModeHorizontal, LinearGradientModeVertical, LinearGradientModeForwardDiagonal}) {
    TPicture grad(10, 10);
    GpRect rect{0, 0, 10, 10};
    GpLineGradient* brush = nullptr;
    ASSERT_EQ(Ok, GdipCreateLineBrushFromRectI(&rect, R, B, mode, WrapModeTile, &brush));
    ASSERT_EQ(Ok, GdipFillRectangleI(grad.G, brush, 0, 0, 10, 10));
    // The far end depends on the direction: (9, 0) for horizontal, (0, 9) for vertical and (9, 9)
    // for the diagonal.
    const uint32_t first = grad.At(0, 0), last = grad.At(mode == LinearGradientModeVertical ? 0 : 9,
                                                         mode == LinearGradientModeHorizontal ? 0 : 9);
    // Over ten pixels one step changes a channel by about 25, so the limit 0xE0 (224) accepts an
    // end pixel about one step away from 255 and leaves the exact sampling point open.
    EXPECT_GT((first >> 16) & 0xFF, 0xE0u) << mode;
    EXPECT_GT(last & 0xFF, 0xE0u) << mode;
    const uint32_t mid =
        grad.At(mode == LinearGradientModeVertical ? 0 : 5, mode == LinearGradientModeHorizontal ? 0 : 5);
    // Halfway both channels are near 127. The low limit of 0x40 rules out a hard switch from one
    // colour to the other without fixing the exact blend.
    EXPECT_GT((mid >> 16) & 0xFF, 0x40u);
    EXPECT_GT(mid & 0xFF, 0x40u);
    EXPECT_EQ(0xFFu, grad.At(3, 3) >> 24);
    GdipDeleteBrush(brush);
  }
  GpRect empty{0, 0, 0, 10};
  GpLineGradient* none = nullptr;
  // A rectangle without width gives the gradient no length to run along. Any error will do, and
  // there is no brush to delete afterwards.
  EXPECT_NE(Ok, GdipCreateLineBrushFromRectI(&empty, R, B, LinearGradientModeHorizontal, WrapModeTile, &none));
}

TEST(ImagingDraw, PensStrokeLinesRectanglesAndDashes) {
  TPicture dst(12, 5);
  GpPen* pen = nullptr;
  ASSERT_EQ(Ok, GdipCreatePen1(R, 1, UnitPixel, &pen));
  // The end point is not painted: a line from 0 to 11 covers columns 0 to 10.
  ASSERT_EQ(Ok, GdipDrawLineI(dst.G, pen, 0, 0, 11, 0));
  // An outline reaches one pixel further than a fill of the same size: width 3 and height 2 touch
  // columns 0 to 3 and rows 2 to 4.
  ASSERT_EQ(Ok, GdipDrawRectangleI(dst.G, pen, 0, 2, 3, 2));
  ASSERT_EQ(Ok, GdipSetPenDashStyle(pen, DashStyleDash));
  GdipSetPenColor(pen, B);
  // A dash is 3 pixels and the gap 1 at pen width 1, so from column 4 the pen paints 4 to 6 and 8
  // to 10. The new colour affects this line only; strokes already drawn stay red.
  ASSERT_EQ(Ok, GdipDrawLineI(dst.G, pen, 4, 3, 12, 3));
  EXPECT_EQ(
      "rrrrrrrrrrr.\n"
      "............\n"
      "rrrr........\n"
      "r..rbbb.bbb.\n"
      "rrrr........\n",
      dst.Map(DrawLegend));
  GpDashStyle dash;
  GdipGetPenDashStyle(pen, &dash);
  EXPECT_EQ(DashStyleDash, dash);
  EXPECT_EQ(InvalidParameter, GdipSetPenDashStyle(pen, GpDashStyle(9)));
  GdipDeletePen(pen);
}

TEST(ImagingDraw, EllipsesPiesAndRoundRectanglePathsFillInsideTheirBoxes) {
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(R, &red);
  TPicture ellipse(10, 10);
  ASSERT_EQ(Ok, GdipFillEllipseI(ellipse.G, red, 0, 0, 10, 10));
  EXPECT_EQ(R, ellipse.At(5, 5));
  EXPECT_EQ(0u, ellipse.At(0, 0));
  // The ellipse touches the left side of its box at mid height, so column 0 is filled there while
  // the corner (0, 0) stays empty.
  EXPECT_EQ(R, ellipse.At(0, 5));

  // A quarter pie from 0 to 90 degrees: the lower right quarter (y grows downward).
  TPicture pie(10, 10);
  ASSERT_EQ(Ok, GdipFillPieI(pie.G, red, 0, 0, 10, 10, 0, 90));
  // One probe per quarter around the centre (5, 5), so a wrong start angle or a sweep in the other
  // direction fails at least one of them.
  EXPECT_EQ(R, pie.At(6, 6));
  EXPECT_EQ(0u, pie.At(3, 3));
  EXPECT_EQ(0u, pie.At(6, 3));
  EXPECT_EQ(0u, pie.At(3, 6));

  // The skins' rounded rectangle: straight edges joined by corner arcs.
  TPicture round(12, 10);
  GpPath* path = nullptr;
  ASSERT_EQ(Ok, GdipCreatePath(FillModeAlternate, &path));
  // The far sides are 11 and 9 on a 12 x 10 picture, which makes them the last column and row. The
  // outline can then be stroked without leaving the picture.
  const REAL l = 0, t = 0, r = 11, b = 9, rx = 3, ry = 3;
  // Order matters, as the path joins each piece to the previous one with a straight line. This
  // line ends at x = 5 and the next arc starts at the top of its box, x = 5 + 3 = 8, so the join
  // supplies the stretch between. The arcs go clockwise, starting at 270, 0, 90 and 180 degrees.
  GdipAddPathLine(path, l + rx, t, r - 2 * rx, t);
  GdipAddPathArc(path, r - 2 * rx, t, 2 * rx, 2 * ry, 270, 90);
  GdipAddPathLine(path, r, t + ry, r, b - 2 * ry);
  GdipAddPathArc(path, r - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry, 0, 90);
  GdipAddPathLine(path, r - 2 * rx, b, l + rx, b);
  GdipAddPathArc(path, l, b - 2 * ry, 2 * rx, 2 * ry, 90, 90);
  GdipAddPathLine(path, l, b - 2 * ry, l, t + ry);
  GdipAddPathArc(path, l, t, 2 * rx, 2 * ry, 180, 90);
  GdipClosePathFigure(path);
  ASSERT_EQ(Ok, GdipFillPath(round.G, red, path));
  EXPECT_EQ(R, round.At(5, 5));
  EXPECT_EQ(R, round.At(5, 0));
  EXPECT_EQ(R, round.At(0, 5));
  EXPECT_EQ(0u, round.At(0, 0));
  EXPECT_EQ(0u, round.At(11, 0));
  EXPECT_EQ(0u, round.At(0, 9));
  GpPen* pen = nullptr;
  GdipCreatePen1(B, 1, UnitPixel, &pen);
  // The same path serves for fill and stroke. The pen goes over the filled edge, so (5, 0) turns
  // from red to blue and the inside keeps its red.
  ASSERT_EQ(Ok, GdipDrawPath(round.G, pen, path));
  EXPECT_EQ(B, round.At(5, 0));
  EXPECT_EQ(R, round.At(5, 5));
  GdipDeletePen(pen);
  GdipDeletePath(path);
  GdipDeleteBrush(red);
}

TEST(ImagingDraw, GraphicsOnADeviceContextFollowsItsOriginAndClip) {
  TTestCanvas canvas(8, 4, RGB(255, 255, 255));
  SetWindowOrgEx(canvas.DC, -2, 0, nullptr);  // logical 0 is device 2
  IntersectClipRect(canvas.DC, -2, 0, 3, 4);  // device 0..4
  GpGraphics* g = nullptr;
  ASSERT_EQ(Ok, GdipCreateFromHDC(canvas.DC, &g));
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(R, &red);
  // Logical columns 0 to 5 are device columns 2 to 7, and the clip ends after device column 4, so
  // three columns are painted.
  ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 0, 1, 6, 2));
  // Starts as true, so the first answer of false has to come from the call.
  BOOL visible = 1;
  GdipIsVisibleRectI(g, 4, 0, 2, 2, &visible);
  EXPECT_FALSE(visible);
  // Logical columns 2 and 3 are device 4 and 5. Just the first lies inside the clip, and a partial
  // overlap counts as visible.
  GdipIsVisibleRectI(g, 2, 0, 2, 2, &visible);
  EXPECT_TRUE(visible);
  GdipDeleteBrush(red);
  GdipDeleteGraphics(g);
  EXPECT_EQ(
      "wwwwwwww\n"
      "wwrrrwww\n"
      "wwrrrwww\n"
      "wwwwwwww\n",
      canvas.Map({{RGB(255, 255, 255), 'w'}, {RGB(255, 0, 0), 'r'}}));
  EXPECT_EQ(InvalidParameter, GdipCreateFromHDC(nullptr, &g));
}

TEST(ImagingDraw, BitmapsConvertToAndFromGdiBitmapsAndLockInEveryFormat) {
  TPicture pic(2, 1);
  pic.Set(0, 0, R);
  pic.Set(1, 0, 0x80800000);
  HBITMAP hbm = nullptr;
  // A GDI bitmap is read without regard to alpha, so the last argument supplies the colour to put
  // behind transparent pixels, here opaque blue.
  ASSERT_EQ(Ok, GdipCreateHBITMAPFromBitmap(pic.Bitmap, &hbm, 0xFF0000FF));
  uint32_t px[2];
  GetBitmapBits(hbm, 8, px);
  EXPECT_EQ(R, px[0]);
  EXPECT_TRUE(NearPixel(px[1], 0xFF80007F)) << std::hex << px[1];  // composed over blue
  GpBitmap* back = nullptr;
  ASSERT_EQ(Ok, GdipCreateBitmapFromHBITMAP(hbm, nullptr, &back));
  BitmapData data{};
  ASSERT_EQ(Ok, GdipBitmapLockBits(back, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  EXPECT_EQ(R, static_cast<uint32_t*>(data.Scan0)[0]);
  // A bitmap takes one lock at a time; a second before the unlock is refused, even for reading.
  EXPECT_EQ(WrongState, GdipBitmapLockBits(back, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  GdipBitmapUnlockBits(back, &data);
  GdipDisposeImage(back);
  DeleteObject(hbm);

  // Straight and premultiplied views of one pixel; writes in 24 bits are opaque.
  ASSERT_EQ(
      Ok, GdipBitmapLockBits(pic.Bitmap, nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data));
  // Straight form divides the colour by alpha: 0x80 * 255 / 0x80 = 0xFF. The first line of pixels
  // is enough here, as the picture has one row.
  EXPECT_EQ(0x80FF0000u, static_cast<uint32_t*>(data.Scan0)[1]);
  static_cast<uint32_t*>(data.Scan0)[1] = 0x8000FF00;
  GdipBitmapUnlockBits(pic.Bitmap, &data);
  // The edit reaches the picture's own pixels after the unlock, converted back to premultiplied
  // form: 0xFF * 0x80 / 255 = 0x80.
  EXPECT_EQ(0x80008000u, pic.At(1, 0));
  GpRect one{0, 0, 1, 1};
  ASSERT_EQ(Ok, GdipBitmapLockBits(pic.Bitmap, &one, ImageLockModeWrite, PixelFormat24bppRGB, &data));
  // In 24-bit format the bytes run blue, green, red, so 0x10, 0x20, 0x30 read back as 0x302010
  // with alpha set to 0xFF.
  static_cast<BYTE*>(data.Scan0)[0] = 0x10;
  static_cast<BYTE*>(data.Scan0)[1] = 0x20;
  static_cast<BYTE*>(data.Scan0)[2] = 0x30;
  GdipBitmapUnlockBits(pic.Bitmap, &data);
  EXPECT_EQ(0xFF302010u, pic.At(0, 0));
  // Columns 1 and 2 are asked for in a picture 2 wide. An area that sticks out is refused, not
  // trimmed, and the same holds for the clone below.
  GpRect outside{1, 0, 2, 1};
  EXPECT_EQ(InvalidParameter, GdipBitmapLockBits(pic.Bitmap, &outside, ImageLockModeRead, PixelFormat32bppARGB, &data));

  // A copy of an area and its size.
  GpBitmap* area = nullptr;
  ASSERT_EQ(Ok, GdipCloneBitmapAreaI(1, 0, 1, 1, PixelFormat32bppPARGB, pic.Bitmap, &area));
  UINT w = 0;
  GdipGetImageWidth(area, &w);
  EXPECT_EQ(1u, w);
  GdipDisposeImage(area);
  EXPECT_EQ(InvalidParameter, GdipCloneBitmapAreaI(1, 0, 2, 1, PixelFormat32bppPARGB, pic.Bitmap, &area));
  EXPECT_EQ(InvalidParameter, GdipCreateBitmapFromScan0(0, 1, 0, PixelFormat32bppPARGB, nullptr, &area));
}

TEST(ImagingDraw, DeviceContextOfAPictureDrawsIntoItsPixels) {
  TPicture pic(4, 2);
  HDC dc = nullptr;
  ASSERT_EQ(Ok, GdipGetDC(pic.G, &dc));
  // A graphics lends out one device context at a time, and it must be released before another can
  // be had.
  EXPECT_EQ(ObjectBusy, GdipGetDC(pic.G, &dc));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{1, 0, 3, 1};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ASSERT_EQ(Ok, GdipReleaseDC(pic.G, dc));
  // Alpha is masked off because GDI fills do not maintain it. Columns 1 and 2 are painted, as
  // FillRect leaves out the right edge.
  EXPECT_EQ(0x000000FFu, pic.At(1, 0) & 0xFFFFFF);
  EXPECT_EQ(0u, pic.At(0, 0));
  EXPECT_EQ(0u, pic.At(3, 0));
}

TEST(ImagingDraw, SmoothingAndInterpolationModesDecideEdgesAndInBetweenPixels) {
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(R, &red);
  // Counts pixels that are neither empty nor opaque, which on a transparent picture is what a
  // smoothed edge leaves behind.
  auto partial = [](const TPicture& p) {
    int n = 0;
    for (uint32_t px : p.Px) n += (px >> 24) != 0 && (px >> 24) != 255;
    return n;
  };
  for (auto mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    TPicture pic(12, 12);
    ASSERT_EQ(Ok, GdipSetSmoothingMode(pic.G, mode));
    // The box keeps a pixel of margin around the ellipse, so softened edge pixels are not cut off
    // by the picture's border.
    GdipFillEllipseI(pic.G, red, 1, 1, 10, 10);
    if (mode == SmoothingModeAntiAlias)
      EXPECT_GT(partial(pic), 8);
    else
      EXPECT_EQ(0, partial(pic));
  }
  GdipDeleteBrush(red);

  // A black and a white pixel stretched to 8: nearest keeps two colours,
  // the smooth modes pass through greys.
  TPicture src(2, 1);
  src.Set(0, 0, K), src.Set(1, 0, W);
  for (auto mode : {InterpolationModeNearestNeighbor, InterpolationModeDefault, InterpolationModeHighQualityBicubic}) {
    TPicture dst(8, 1);
    ASSERT_EQ(Ok, GdipSetInterpolationMode(dst.G, mode));
    GdipDrawImageRectRectI(dst.G, src.Bitmap, 0, 0, 8, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr);
    int greys = 0;
    for (uint32_t px : dst.Px) greys += px != K && px != W;
    if (mode == InterpolationModeNearestNeighbor)
      EXPECT_EQ("kkkkwwww\n", dst.Map(DrawLegend));
    else
      EXPECT_GT(greys, 0) << mode;
    // Samples beyond the image must not bring in transparency or another colour, or stretched skin
    // parts would show seams where they meet.
    EXPECT_EQ(K, dst.At(0, 0)) << mode;  // the edges keep the edge colours
    EXPECT_EQ(W, dst.At(7, 0)) << mode;
  }
  TPicture any(1, 1);
  EXPECT_EQ(InvalidParameter, GdipSetInterpolationMode(any.G, GpInterpolationMode(9)));
}

TEST(ImagingDraw, TextDrawsOnAPicturesDeviceContext) {
  // The imaging calls draw no text themselves; callers write text through
  // the picture's device context.
  TPicture pic(40, 20);
  HDC dc = nullptr;
  ASSERT_EQ(Ok, GdipGetDC(pic.G, &dc));
  // The default opaque mode would paint white behind the letters. White has red bits too, so the
  // count below would pass without any glyph.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 0, 0));
  ASSERT_TRUE(TextOutW(dc, 2, 2, u"Hi", 2));
  ASSERT_EQ(Ok, GdipReleaseDC(pic.G, dc));
  int red = 0;
  for (uint32_t px : pic.Px) red += (px & 0xFF0000) != 0;
  // The exact number depends on the font, so a low limit is enough to show that glyphs reached the
  // picture.
  EXPECT_GT(red, 5);
}
