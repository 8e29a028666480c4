// Skin element drawing: the nine-part geometry, frames by state and image
// index, fills, borders, the empty element and the element caches.

#include <map>
#include <new>

#include "../../platform/GdiTestUtil.h"
#include "SkinsCoreTestUtil.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Opaque premultiplied pixel of a GDI colour.
uint32_t SkinDrawOpaque(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Reorders Raw()'s channels into a COLORREF, so that results compare directly with the k constants
// below, which are written in GDI order.
COLORREF SkinDrawPixel(const TTestCanvas& ACanvas, int x, int y) {
  const uint32_t p = ACanvas.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// A horizontal strip of frames of w × h, each filled with its colour (0 for
// a transparent frame).
void SkinDrawSetFrames(TzqSkinImage* AImage, int w, int h, const std::vector<COLORREF>& AColors) {
  const int width = w * int(AColors.size());
  TRGBColors bits(size_t(width) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < width; ++x) {
      // Whole-number division picks the frame: with w = 10, column 40 belongs to frame 4, the
      // fifth colour.
      const COLORREF c = AColors[size_t(x / w)];
      // A clear pixel is 0 in all four bytes, since premultiplied colour without alpha has no
      // colour either.
      bits[size_t(y * width + x)] = c ? SkinDrawOpaque(c) : 0;
    }
  AImage->Texture()->LoadFromBits(width, h, bits, true);
}

// Builds the mask SetStates expects, one bit at the position of each state's value. The order of
// the list does not matter; frames in a strip follow the ascending order of the states.
TzqSkinElementStates SkinDrawStates(std::initializer_list<TzqSkinElementState> AStates) {
  TzqSkinElementStates result = 0;
  for (auto s : AStates) result |= TzqSkinElementStates(1u << s);
  return result;
}

// Black is 0x010101 here: 0 marks a transparent frame.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0x010101;

class TSkinsDrawTest : public TSkinsCoreTest {};

}  // namespace

// The margins are widths from each side, not coordinates. In the first case the cuts fall at x = 2
// and 10 - 4 = 6, and at y = 3 and 10 - 1 = 9, and the nine parts are read row by row from the top
// left.
TEST(SkinsCoreGeometry, NinePartsOfARectForItsMargins) {
  struct Case {
    TRect R, Margins;
    std::vector<TRect> Parts;  // sipTopLeft .. sipBottomRight
  } cases[] = {
      {{0, 0, 10, 10},
       {2, 3, 4, 1},
       {{0, 0, 2, 3},
        {2, 0, 6, 3},
        {6, 0, 10, 3},
        {0, 3, 2, 9},
        {2, 3, 6, 9},
        {6, 3, 10, 9},
        {0, 9, 2, 10},
        {2, 9, 6, 10},
        {6, 9, 10, 10}}},
      // No margins: the centre is the whole rect, every other part empty.
      {{5, 5, 9, 8},
       {0, 0, 0, 0},
       {{5, 5, 5, 5},
        {5, 5, 9, 5},
        {9, 5, 9, 5},
        {5, 5, 5, 8},
        {5, 5, 9, 8},
        {9, 5, 9, 8},
        {5, 8, 5, 8},
        {5, 8, 9, 8},
        {9, 8, 9, 8}}},
      // Margins wider than the rect are cut at its edges.
      {{0, 0, 4, 4},
       {6, 0, 6, 0},
       {{0, 0, 4, 0},
        {4, 0, 0, 0},
        {0, 0, 4, 0},
        {0, 0, 4, 4},
        {4, 0, 0, 4},
        {0, 0, 4, 4},
        {0, 4, 4, 4},
        {4, 4, 0, 4},
        {0, 4, 4, 4}}},
  };
  for (const Case& c : cases) {
    TzqSkinElementPartBounds parts;
    zqSkinsCore::SplitRectIntoNineParts(c.R, c.Margins, parts);
    // In the last case the left cut stops at 4 and the right cut at 0, so the middle column runs
    // from 4 back to 0. Such a part has no area, and code that uses the parts has to treat right <
    // left as empty.
    for (int p = 0; p < 9; ++p) EXPECT_EQ(parts[p], c.Parts[size_t(p)]) << "part " << p;
  }
}

TEST(SkinsCoreGeometry, MarginsShrinkInProportionOnlyWhenTheyDoNotFit) {
  struct Case {
    TRect Margins, R, Expected;
  } cases[] = {
      {{10, 10, 10, 10}, {0, 0, 12, 12}, {6, 6, 6, 6}},  // MulDiv(10, 8, 20) = 4 from each
      {{3, 5, 5, 3}, {0, 0, 20, 8}, {3, 5, 5, 3}},       // fits exactly
      {{3, 0, 4, 0}, {0, 0, 5, 9}, {2, 0, 3, 0}},        // 3 − round(6/7), 4 − round(8/7)
      {{10, 4, 0, 4}, {0, 0, 5, 2}, {5, 1, 0, 1}},      {{2, 2, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  // Each axis is fitted by itself. When the two margins exceed the size, each gives up its share
  // of the excess: 3 + 4 = 7 over a width of 5 is 2 too many, so 3 loses round(3 * 2 / 7) = 1 and
  // 4 loses round(4 * 2 / 7) = 1.
  for (const Case& c : cases) EXPECT_EQ(zqSkinsCore::FitMarginsToRect(c.Margins, c.R), c.Expected);
}

TEST_F(TSkinsDrawTest, FramesFollowLayoutStatesAndImageCount) {
  TzqSkinElement element;
  element.SetImageCount(2);
  TzqSkinImage* image = element.Image();
  SkinDrawSetFrames(image, 10, 7, {kRed, kGreen, kBlue, kRed, kGreen, kBlue});
  image->SetStates(SkinDrawStates({esNormal, esHot, esPressed}));
  // The 60-pixel strip is divided by 3 states times 2 images, which gives frames 10 wide. The
  // image count belongs to the element, so the image depends on its owner for this.
  EXPECT_EQ(image->Size(), (TSize{10, 7}));
  EXPECT_EQ(image->StateCount(), 3);
  // The frames of one image index lie together: image 1 and the second state give frame 1 * 3 + 1
  // = 4, at x = 40. A state without a frame gets an empty rect.
  EXPECT_EQ(image->GetStateBounds(1, esHot), (TRect{40, 0, 50, 7}));
  EXPECT_EQ(image->GetStateBounds(0, esPressed), (TRect{20, 0, 30, 7}));
  EXPECT_EQ(image->GetStateBounds(0, esDisabled), (TRect{}));
  // The frame geometry is worked out on demand. Reading it has cleared the dirty flag, and a
  // change of layout sets it again until the next read.
  EXPECT_FALSE(image->IsDirty());

  // The same strip laid out top to bottom is 60 high.
  image->SetImageLayout(ilVertical);
  EXPECT_TRUE(image->IsDirty());
  // Each frame now has the full width of 60, and the 7 rows are divided among six frames: 7 / 6 =
  // 1 in whole numbers.
  EXPECT_EQ(image->Size(), (TSize{60, 1}));

  TzqSkinElementState state = esDisabled;
  TzqSkinImage other;
  other.SetStates(SkinDrawStates({esHot, esPressed}));
  // A state without a frame is replaced by the first one the image has, here esHot. An image with
  // no states has nothing to offer and leaves the state as it was.
  other.CorrectState(state);
  EXPECT_EQ(state, esHot);
  TzqSkinImage none;
  state = esFocused;
  none.CorrectState(state);
  EXPECT_EQ(state, esFocused);
}

TEST_F(TSkinsDrawTest, TheFrameDrawnIsChosenByStateAndImageIndex) {
  TzqSkinElement element;
  element.SetImageCount(2);
  SkinDrawSetFrames(element.Image(), 4, 4, {kRed, kGreen, kBlue, kBlack, kWhite, 0x808080});
  element.Image()->SetStates(SkinDrawStates({esNormal, esHot, esPressed}));
  // The strip holds three frames for image 0, then three for image 1, so index 1 with esPressed
  // takes the sixth. The last case asks for a state without a frame and gets the normal one.
  struct Case {
    int Index;
    TzqSkinElementState State;
    COLORREF Expected;
  } cases[] = {{0, esNormal, kRed},   {0, esHot, kGreen},       {0, esPressed, kBlue},
               {1, esNormal, kBlack}, {1, esPressed, 0x808080}, {0, esDisabled, kRed}};
  for (const Case& c : cases) {
    TTestCanvas canvas(12, 12, 0x00FFFF);
    // Right and bottom are exclusive: (9, 9) is the last pixel inside the rect and (10, 10) the
    // first outside.
    element.Draw(canvas.DC, TRect{2, 2, 10, 10}, c.Index, c.State);
    EXPECT_EQ(SkinDrawPixel(canvas, 2, 2), c.Expected) << c.Index << "/" << c.State;
    EXPECT_EQ(SkinDrawPixel(canvas, 9, 9), c.Expected);
    EXPECT_EQ(SkinDrawPixel(canvas, 1, 1), 0x00FFFFu) << "drawn outside its rect";
    EXPECT_EQ(SkinDrawPixel(canvas, 10, 10), 0x00FFFFu);
  }
}

TEST_F(TSkinsDrawTest, NoResizeCentresTheFrameUnscaled) {
  TzqSkinElement element;
  SkinDrawSetFrames(element.Image(), 16, 16, {kBlue});
  element.Image()->SetStates(SkinDrawStates({esNormal}));
  element.Image()->SetStretch(smNoResize);
  TTestCanvas canvas(21, 21);
  // A 16-pixel frame in 21 pixels leaves 5, and 5 / 2 = 2 goes before it, so the frame covers 2 to
  // 17 on both axes.
  element.Draw(canvas.DC, TRect{0, 0, 21, 21});
  EXPECT_EQ(SkinDrawPixel(canvas, 1, 1), kWhite);
  EXPECT_EQ(SkinDrawPixel(canvas, 2, 2), kBlue);
  EXPECT_EQ(SkinDrawPixel(canvas, 17, 17), kBlue);
  EXPECT_EQ(SkinDrawPixel(canvas, 18, 18), kWhite);
}

TEST_F(TSkinsDrawTest, TileRepeatsTheFrameAndClipsAtTheRect) {
  TzqSkinElement element;
  // One 2 × 1 frame: red then blue.
  TRGBColors bits{SkinDrawOpaque(kRed), SkinDrawOpaque(kBlue)};
  element.Image()->Texture()->LoadFromBits(2, 1, bits, true);
  element.Image()->SetStates(SkinDrawStates({esNormal}));
  element.Image()->SetStretch(smTile);
  TTestCanvas canvas(7, 3);
  // Five pixels hold two and a half frames, so the third copy is cut after its red pixel, and the
  // second row repeats the one-pixel-high frame.
  element.Draw(canvas.DC, TRect{0, 0, 5, 2});
  EXPECT_EQ(canvas.Map({{kRed, 'r'}, {kBlue, 'b'}, {kWhite, '.'}}), Rows({"rbrbr..", "rbrbr..", "......."}));
}

TEST_F(TSkinsDrawTest, MarginPartsStretchAndShrinkWithTheDestination) {
  // An 8 × 8 frame: a 2-pixel blue ring round a red centre, margins 2.
  TzqSkinElement element;
  TRGBColors bits(64);
  // The loop paints the ring where a coordinate is below 2 or above 5, so its width equals the
  // margins set below and each margin part is plain blue.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      bits[size_t(y * 8 + x)] = SkinDrawOpaque(x < 2 || y < 2 || x > 5 || y > 5 ? kBlue : kRed);
  element.Image()->Texture()->LoadFromBits(8, 8, bits, true);
  element.Image()->SetStates(SkinDrawStates({esNormal}));
  element.Image()->Margins()->SetRect(TRect{2, 2, 2, 2});
  const std::map<COLORREF, char> legend{{kRed, 'r'}, {kBlue, 'b'}, {kWhite, '.'}};

  TTestCanvas big(12, 6);
  // The corners keep their 2 x 2 size while the centre stretches from 4 x 4 to 8 x 2.
  element.Draw(big.DC, TRect{0, 0, 12, 6});
  EXPECT_EQ(big.Map(legend),
            Rows({"bbbbbbbbbbbb", "bbbbbbbbbbbb", "bbrrrrrrrrbb", "bbrrrrrrrrbb", "bbbbbbbbbbbb", "bbbbbbbbbbbb"}));
  // 3 × 3: the margins fit to 1 each, the corners come from the whole 2 × 2 corners.
  TTestCanvas small(3, 3);
  // The two margins of an axis need 4 pixels and have 3, so each loses MulDiv(2, 1, 4), which
  // rounds 0.5 up to 1.
  element.Draw(small.DC, TRect{0, 0, 3, 3});
  EXPECT_EQ(small.Map(legend), Rows({"bbb", "brb", "bbb"}));

  // Without a left margin the frame has no left part, and the centre reaches the edge.
  element.Image()->Margins()->SetRect(TRect{0, 2, 2, 2});
  // A zero margin hides the whole left column, corners included, while the top part stays because
  // its own margin is still 2.
  EXPECT_FALSE(element.Image()->GetPartVisible(sipLeft));
  EXPECT_FALSE(element.Image()->GetPartVisible(sipTopLeft));
  EXPECT_TRUE(element.Image()->GetPartVisible(sipTop));
  EXPECT_EQ(element.Image()->GetPartBounds(sipCenter), (TRect{0, 2, 6, 6}));
  TTestCanvas left(8, 6);
  element.Draw(left.DC, TRect{0, 0, 8, 6});
  // The centre is now 6 pixels wide in the frame as well as in the destination, so the two blue
  // columns at the left are the ring inside the centre and not a separate part.
  EXPECT_EQ(left.Map(legend), Rows({"bbbbbbbb", "bbbbbbbb", "bbrrrrbb", "bbrrrrbb", "bbbbbbbb", "bbbbbbbb"}));
}

TEST_F(TSkinsDrawTest, ColourFillsGradientsAndBorders) {
  // Half-transparent red with no image blends over the background.
  TzqSkinElement glass;
  glass.SetColor(kRed);
  glass.SetAlpha(128);
  TTestCanvas canvas(4, 4);
  glass.Draw(canvas.DC, TRect{0, 0, 4, 4});
  const COLORREF blended = SkinDrawPixel(canvas, 1, 1);
  // Red is 255 in the fill and in the white background, so it does not move. Green and blue keep
  // 255 * (1 - 128 / 255) = 127 of the background, give or take a rounding step.
  EXPECT_EQ(GetRValue(blended), 255);
  EXPECT_NEAR(GetGValue(blended), 127, 1);
  EXPECT_NEAR(GetBValue(blended), 127, 1);
  EXPECT_TRUE(glass.IsAlphaUsed());

  // A gradient ending in clDefault fills solid, inside the image margins.
  TzqSkinElement solid;
  solid.Image()->SetGradientBeginColor(kGreen);
  solid.Image()->SetGradientEndColor(clDefault);
  solid.Image()->SetGradient(gmVertical);
  // The margins are left 1 and bottom 1, and the fill leaves out exactly those: the first column
  // and the last row stay white.
  solid.Image()->Margins()->SetRect(TRect{1, 0, 0, 1});
  TTestCanvas grad(4, 3);
  solid.Draw(grad.DC, TRect{0, 0, 4, 3});
  EXPECT_EQ(grad.Map({{kGreen, 'g'}, {kWhite, '.'}}), Rows({".ggg", ".ggg", "...."}));

  // A true vertical gradient runs from one colour to the other.
  solid.Image()->SetGradientEndColor(kBlack);
  solid.Image()->Margins()->SetRect(TRect{0, 0, 0, 0});
  TTestCanvas ramp(2, 16);
  solid.Draw(ramp.DC, TRect{0, 0, 2, 16});
  // The ends are compared with a tolerance, since the first and last rows need not hit the end
  // colours exactly.
  EXPECT_GT(GetGValue(SkinDrawPixel(ramp, 0, 0)), 0xE0);
  EXPECT_LT(GetGValue(SkinDrawPixel(ramp, 0, 15)), 0x20);

  // Diagonal gradients start in their own corner and end in the opposite one.
  struct TDiagonal {
    TzqSkinGradientMode Mode;
    TPoint Start, End, Middle1, Middle2;
  };
  // The two corners off the diagonal lie halfway along it, where green is near 128. The bounds
  // 0x50 to 0xB0 (80 to 176) tell this from a horizontal or vertical gradient, which would give
  // one of them an end colour.
  for (const TDiagonal& d : {TDiagonal{gmForwardDiagonal, {0, 0}, {15, 15}, {15, 0}, {0, 15}},
                             TDiagonal{gmBackwardDiagonal, {15, 0}, {0, 15}, {0, 0}, {15, 15}}}) {
    solid.Image()->SetGradient(d.Mode);
    TTestCanvas diagonal(16, 16);
    solid.Draw(diagonal.DC, TRect{0, 0, 16, 16});
    const int start = GetGValue(SkinDrawPixel(diagonal, d.Start.X, d.Start.Y));
    const int end = GetGValue(SkinDrawPixel(diagonal, d.End.X, d.End.Y));
    EXPECT_GT(start, 0xD0) << d.Mode;
    EXPECT_LT(end, 0x30) << d.Mode;
    for (const TPoint& m : {d.Middle1, d.Middle2}) {
      const int middle = GetGValue(SkinDrawPixel(diagonal, m.X, m.Y));
      EXPECT_GT(middle, 0x50) << d.Mode;
      EXPECT_LT(middle, 0xB0) << d.Mode;
    }
  }

  // Borders: strips by side and thickness, over the colour.
  TzqSkinElement framed;
  framed.SetColor(kWhite);
  framed.Borders()->Left()->SetColor(kRed);
  framed.Borders()->Left()->SetThin(2);
  framed.Borders()->Bottom()->SetColor(kBlue);
  framed.Borders()->Right()->SetColor(kGreen);
  framed.Borders()->Top()->SetThin(3);  // clNone: not drawn whatever its thickness
  TTestCanvas borders(6, 4, kBlack);
  // The rect is one column narrower than the canvas, so the last column shows that no border is
  // drawn outside it. The bottom strip is drawn last and covers the lower ends of the left and
  // right ones.
  framed.Draw(borders.DC, TRect{0, 0, 5, 4});
  EXPECT_EQ(borders.Map({{kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}, {kWhite, '.'}, {kBlack, '#'}}),
            Rows({"rr..g#", "rr..g#", "rr..g#", "bbbbb#"}))
      << "left, top, right, then bottom";
}

TEST_F(TSkinsDrawTest, TheGlyphDrawsInsideTheContentOffsets) {
  TzqSkinElement element;
  element.SetColor(kWhite);
  SkinDrawSetFrames(element.Glyph(), 2, 2, {kRed});
  element.Glyph()->SetStates(SkinDrawStates({esNormal}));
  // The content is 5 - 1 - 2 = 2 wide and 4 - 1 - 1 = 2 high, just the size of the glyph. The
  // offsets move only the glyph; the white colour still fills the whole rect.
  element.ContentOffset()->SetRect(TRect{1, 1, 2, 1});
  TTestCanvas canvas(5, 4, kBlack);
  element.Draw(canvas.DC, TRect{0, 0, 5, 4});
  EXPECT_EQ(canvas.Map({{kRed, 'r'}, {kWhite, '.'}}), Rows({".....", ".rr..", ".rr..", "....."}));
}

TEST_F(TSkinsDrawTest, TheEmptyElementIsWhiteWithARedFrame) {
  TTestCanvas canvas(6, 4, kBlack);
  zqSkinsCore::EmptyElement()->Draw(canvas.DC, TRect{0, 0, 5, 4});
  EXPECT_EQ(canvas.Map({{kRed, 'r'}, {kWhite, '.'}, {kBlack, '#'}}), Rows({"rrrrr#", "r...r#", "r...r#", "rrrrr#"}));
}

TEST_F(TSkinsDrawTest, SetStateMappingReordersFramesAndLeavesMissingStatesClear) {
  TzqSkinElement element;
  SkinDrawSetFrames(element.Image(), 2, 2, {kRed, kGreen});
  element.Image()->SetStates(SkinDrawStates({esNormal, esHot}));
  // Each entry names the old state whose frame goes into that slot. Slot 0 takes the hot frame,
  // slot 1 asks for a pressed one that does not exist, and slot 2 takes the normal one, giving 3 *
  // 2 = 6 pixels of width.
  element.SetStateMapping({esHot, esPressed, esNormal});
  TzqSkinImage* image = element.Image();
  EXPECT_EQ(image->States(), SkinDrawStates({esNormal, esHot, esPressed}));
  ASSERT_EQ(image->Texture()->Width(), 6);
  const TRGBColors bits = SkinsCorePixels(image->Texture());
  EXPECT_EQ(bits[0], SkinDrawOpaque(kGreen));
  EXPECT_EQ(bits[2] >> 24, 0u) << "the pressed slot has no frame to take";
  EXPECT_EQ(bits[4], SkinDrawOpaque(kRed));
  // Index 11 is the last pixel of the second row (1 * 6 + 5), which shows that the copy covers the
  // full height of the frame.
  EXPECT_EQ(bits[11], SkinDrawOpaque(kRed));
  // An empty glyph stays empty.
  EXPECT_TRUE(element.Glyph()->Empty());
}

TEST_F(TSkinsDrawTest, GetBitmapDrawsOneFrameOverTheBackground) {
  TzqSkinElement element;
  // The hot frame is transparent, so drawing it has to leave the background colour visible.
  SkinDrawSetFrames(element.Image(), 3, 2, {kRed, 0});
  element.Image()->SetStates(SkinDrawStates({esNormal, esHot}));
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  element.Image()->GetBitmap(0, esHot, &bitmap, kBlue);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(GetPixel(bitmap.Canvas()->Handle(), 1, 1), kBlue);
  // The same bitmap is used again, so the blue of the first call must not show through the new
  // frame.
  element.Image()->GetBitmap(0, esNormal, &bitmap, kBlue);
  EXPECT_EQ(GetPixel(bitmap.Canvas()->Handle(), 1, 1), kRed);
}

namespace {

// Counts its renderings.
class TSkinDrawCountingElement : public TzqSkinElement {
 public:
  using TzqSkinElement::TzqSkinElement;
  // A draw served from a cache does not come through here, so the counter tells a new rendering
  // from a copied one.
  void DrawOnCanvas(TzqSkinCanvas* ACanvas, const TRect& R, Integer AImageIndex, TzqSkinElementState AState) override {
    ++Renderings;
    TzqSkinElement::DrawOnCanvas(ACanvas, R, AImageIndex, AState);
  }
  int Renderings = 0;
};

}  // namespace

TEST_F(TSkinsDrawTest, TheElementCacheKeepsOneRenderingPerSizeStateAndIndex) {
  TSkinDrawCountingElement element;
  SkinDrawSetFrames(element.Image(), 4, 4, {kRed, kGreen});
  element.Image()->SetStates(SkinDrawStates({esNormal, esHot}));
  element.SetUseCache(true);
  TTestCanvas canvas(30, 10);
  element.Draw(canvas.DC, TRect{0, 0, 10, 10});
  // Same size, state and index at another place: the cache copies the rendering it has. The calls
  // below change the state and then the height by one pixel, and each of them renders again.
  element.Draw(canvas.DC, TRect{20, 0, 30, 10});
  EXPECT_EQ(element.Renderings, 1) << "the position does not matter";
  ASSERT_NE(element.Cache()->CacheOpaque(), nullptr) << "opaque texture, opaque rendering";
  EXPECT_EQ(element.Cache()->Cache(), nullptr);
  EXPECT_EQ(SkinDrawPixel(canvas, 25, 5), kRed);
  element.Draw(canvas.DC, TRect{20, 0, 30, 10}, 0, esHot);
  EXPECT_EQ(element.Renderings, 2);
  EXPECT_EQ(SkinDrawPixel(canvas, 25, 5), kGreen);
  element.Draw(canvas.DC, TRect{0, 0, 10, 9}, 0, esHot);
  EXPECT_EQ(element.Renderings, 3);
  element.Cache()->Flush();
  EXPECT_EQ(element.Cache()->Element(), nullptr);
  EXPECT_EQ(element.Cache()->CacheOpaque(), nullptr);
}

TEST_F(TSkinsDrawTest, AnAlphaElementIsCachedWithItsAlphaAndBlends) {
  TzqSkinElement element;
  element.SetColor(kRed);
  element.SetAlpha(128);
  element.SetUseCache(true);
  TTestCanvas canvas(4, 4, kBlue);
  element.Draw(canvas.DC, TRect{0, 0, 4, 4});
  // The rendering keeps its alpha in Cache() instead of CacheOpaque(), so it can be blended over
  // whatever lies behind. On blue that gives 128 of red and 127 of blue.
  ASSERT_NE(element.Cache()->Cache(), nullptr);
  EXPECT_EQ(element.Cache()->CacheOpaque(), nullptr);
  const COLORREF blended = SkinDrawPixel(canvas, 2, 2);
  EXPECT_NEAR(GetRValue(blended), 128, 1);
  EXPECT_NEAR(GetBValue(blended), 127, 1);
  // A change of the element renders it again, and an opaque border in the
  // rendering stays opaque (the device context's fill would leave the
  // rendering's alpha at 0).
  element.Borders()->Left()->SetColor(kGreen);
  EXPECT_EQ(element.Cache()->Cache(), nullptr) << "the old rendering is dropped";
  TTestCanvas framed(4, 4, kBlue);
  element.Draw(framed.DC, TRect{0, 0, 4, 4});
  EXPECT_EQ(SkinDrawPixel(framed, 0, 2), kGreen);
  EXPECT_NEAR(GetRValue(SkinDrawPixel(framed, 2, 2)), 128, 1);

  // A texture with alpha and no colour needs alpha as well; a colour makes it opaque.
  TzqSkinElement glyph;
  SkinDrawSetFrames(glyph.Image(), 2, 2, {kRed, 0});
  glyph.Image()->SetStates(SkinDrawStates({esNormal, esHot}));
  // The alpha comes from the texture, as its second frame is clear. A solid colour behind the
  // image fills such pixels, so the element counts as opaque once it has one.
  EXPECT_TRUE(glyph.IsAlphaUsed());
  glyph.SetColor(kWhite);
  EXPECT_FALSE(glyph.IsAlphaUsed());
}

TEST_F(TSkinsDrawTest, TheCacheListKeepsTheNewestRectsPerElement) {
  TSkinDrawCountingElement element;
  // The element's own cache is left off, so renderings saved in this test are saved by the list
  // alone.
  element.SetColor(kGreen);
  TzqSkinElementCacheList list;
  TTestCanvas canvas(40, 40);
  list.DrawElement(canvas.DC, &element, TRect{0, 0, 10, 10});
  // Unlike the element's cache, the list finds its entries by rect, position included, so the same
  // size elsewhere is a new entry and a new rendering.
  list.DrawElement(canvas.DC, &element, TRect{20, 0, 30, 10});
  EXPECT_EQ(list.Count(), 2) << "equal sizes at two positions take two entries";
  EXPECT_EQ(element.Renderings, 2);
  list.DrawElement(canvas.DC, &element, TRect{20, 0, 30, 10});
  EXPECT_EQ(element.Renderings, 2);
  // Another state renders again in the same entry.
  list.DrawElement(canvas.DC, &element, TRect{20, 0, 30, 10}, esHot);
  EXPECT_EQ(element.Renderings, 3);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(SkinDrawPixel(canvas, 25, 5), kGreen);

  list.Flush();
  EXPECT_EQ(list.Count(), 0);
  // Nine rects at x = 0, 4, ... 32 against a limit of 8: the ninth pushes out the oldest, so entry
  // 0 is the rect at x = 4 and entry 7 the one at x = 32.
  for (int i = 0; i < 9; ++i) list.DrawElement(canvas.DC, &element, Bounds(i * 4, 20, 3, 3));
  EXPECT_EQ(list.CacheListLimit(), 8);
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.GetElementCache(0)->Rect(), Bounds(4, 20, 3, 3)) << "the first rect drawn is gone";
  EXPECT_EQ(list.GetElementCache(7)->Rect(), Bounds(32, 20, 3, 3));
}

TEST_F(TSkinsDrawTest, TheCacheListKeepsTheEntryItDrawsWhateverItsLimit) {
  TSkinDrawCountingElement element;
  element.SetColor(kGreen);
  TzqSkinElementCacheList list;
  TTestCanvas canvas(40, 40);
  // A limit below one still keeps the entry being drawn.
  list.SetCacheListLimit(0);
  list.DrawElement(canvas.DC, &element, TRect{0, 0, 10, 10});
  list.DrawElement(canvas.DC, &element, TRect{10, 0, 20, 10});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetElementCache(0)->Rect(), (TRect{10, 0, 20, 10}));
  EXPECT_EQ(SkinDrawPixel(canvas, 15, 5), kGreen);

  // A lowered limit trims the oldest entries at the next new one.
  list.SetCacheListLimit(8);
  // Seven new rects join the one left from above and fill the list to exactly 8 without dropping
  // any.
  for (int i = 0; i < 7; ++i) list.DrawElement(canvas.DC, &element, Bounds(i * 4, 20, 3, 3));
  ASSERT_EQ(list.Count(), 8);
  list.SetCacheListLimit(2);
  // The new entry counts towards the limit of 2, so only the newest old one stays beside it, the
  // rect at x = 6 * 4 = 24.
  list.DrawElement(canvas.DC, &element, Bounds(0, 30, 3, 3));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetElementCache(0)->Rect(), Bounds(24, 20, 3, 3));
  EXPECT_EQ(list.GetElementCache(1)->Rect(), Bounds(0, 30, 3, 3));
}

TEST_F(TSkinsDrawTest, TheCacheListRendersAChangedOrAnotherElementAnew) {
  TzqSkinElementCacheList list;
  TTestCanvas canvas(10, 10);
  const TRect R{0, 0, 10, 10};
  // The skin's elements change, or are freed and made again, while a
  // painter keeps its list: the same address and rect must not show the old look.
  alignas(TzqSkinElement) unsigned char storage[sizeof(TzqSkinElement)];
  // Placement new fixes the address. With ordinary allocation the second element might land
  // elsewhere, and the test would not show what happens when an address is used again.
  auto* element = new (storage) TzqSkinElement;
  element->SetColor(kGreen);
  list.DrawElement(canvas.DC, element, R);
  element->SetColor(kBlue);
  // Element and rect are the same as before, so a lookup by these two alone would return the green
  // rendering.
  list.DrawElement(canvas.DC, element, R);
  EXPECT_EQ(SkinDrawPixel(canvas, 5, 5), kBlue) << "a changed element";
  // The storage is a local array, so the destructor is called by hand and the element is never
  // deleted. The list still holds its entry for the element at this moment.
  element->~TzqSkinElement();
  element = new (storage) TzqSkinElement;
  element->SetColor(kRed);
  list.DrawElement(canvas.DC, element, R);
  EXPECT_EQ(SkinDrawPixel(canvas, 5, 5), kRed) << "another element at the same address";
  // The three renderings used one entry in turn, so changing or replacing an element does not fill
  // the list with old looks.
  EXPECT_EQ(list.Count(), 1);
  // The list is destroyed after this, at the end of the scope, so it has to get by without an
  // element that is already gone.
  element->~TzqSkinElement();
}
