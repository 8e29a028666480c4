/*
 * Checks the images and glyphs that the skin painters share: radio button images, row indicators,
 * scroll bar patterns and the check box size. Results are drawn off screen and read back through
 * GetPixel, a character map or raw bitmap bits, then compared with expected colours or glyph rows.
 * The radio tests rely on PatternCode, which gives each glyph cell a region code, so sample points
 * are found by code rather than fixed coordinates. Where a test changes a system colour, it must
 * also notify or refresh the shared images before it looks for the new colour.
 */
#include <map>

#include "SkinsTestUtil.h"
#include "platform/WinImage.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

using SharedImages = TPaintersTest;
using Code = Byte;

constexpr COLORREF kBack = 0x123456;

// The mask keeps the 24 colour bits. A read that GetPixel refuses, such as one outside the
// surface, gives CLR_INVALID and comes out here as 0xFFFFFF.
COLORREF ImagePixel(const TTestCanvas& C, int x, int y) { return GetPixel(C.DC, x, y) & 0xFFFFFF; }

TEST_F(SharedImages, RadioPatternFollowsTheHalfRuleAndTheMapCoversEveryCombination) {
  TcxRadioButtonImageList* images = cxLookAndFeelPainters::GetRadioButtonImages();
  const TSize size = cxLookAndFeelPainters::RadioButtonGlyphSize;
  ASSERT_GT(size.cx, 4);
  EXPECT_EQ(images->GetSize().cx, size.cx);
  EXPECT_EQ(images->GetSize().cy, size.cy);
  EXPECT_EQ(images->RadioButtonRect().Width(), size.cx);
  EXPECT_EQ(128, images->Count());
  const Integer W = size.cx, H = size.cy;
  std::map<Code, int> seen;
  for (Integer i = 0; i < H; ++i)
    for (Integer j = 0; j < W; ++j) {
      const Code c = images->PatternCode(j, i);
      ++seen[c];
      // a equals b on the diagonal from the bottom left to the top right corner, and a < b holds
      // below it. With a 13 x 13 glyph, cell (12, 1) gives a = 0 and b = 12, so it belongs to the
      // lower right half. On the diagonal itself the outer ring takes code 1, while the inner ring
      // is split at W / 2.
      const Int64 a = Int64(H - 1) * (W - j - 1), b = Int64(i) * (W - 1);
      if (c == 1 || c == 2) {
        EXPECT_EQ(c == 2, a < b) << j << "," << i;
      }
      if (c == 3 || c == 4) {
        EXPECT_EQ(c == 4, a < b || (a == b && j >= W / 2)) << j << "," << i;
      }
    }
  for (Code c = 0; c <= 6; ++c) EXPECT_GT(seen[c], 0) << int(c);
  // The corners lie outside, the centre is the dot.
  EXPECT_EQ(0, images->PatternCode(0, 0));
  EXPECT_EQ(6, images->PatternCode(W / 2, H / 2));

  // Four kinds, four states and three flags give 4 * 4 * 8 = 128 combinations, so these two calls
  // pin the first and the last index.
  EXPECT_EQ(0, TcxRadioButtonImageList::MapIndexFor(cxbsNormal, lfFlat, false, false, false));
  EXPECT_EQ(127, TcxRadioButtonImageList::MapIndexFor(cxbsDisabled, lfOffice11, true, true, true));
  ASSERT_EQ(128u, cxLookAndFeelPainters::RadioButtonImageIndexMap.size());
  // Sorting a copy leaves the shared map in its order. If the sorted values are exactly 0 to 127,
  // no image is used twice and none is left out.
  std::vector<Integer> sorted = cxLookAndFeelPainters::RadioButtonImageIndexMap;
  std::sort(sorted.begin(), sorted.end());
  for (Integer k = 0; k < 128; ++k) EXPECT_EQ(k, sorted[size_t(k)]);
}

// Where each region of the pattern lies, for reading drawn images back.
TPoint FirstCell(TcxRadioButtonImageList* AImages, Code ACode) {
  // The scan runs row by row, so the topmost cell wins, and the leftmost within that row. A code
  // that does not occur gives (-1, -1).
  const TSize size = AImages->GetSize();
  for (Integer i = 0; i < size.cy; ++i)
    for (Integer j = 0; j < size.cx; ++j)
      if (AImages->PatternCode(j, i) == ACode) return TPoint{j, i};
  return TPoint{-1, -1};
}

TEST_F(SharedImages, RadioColoursByKindStateCheckAndFocus) {
  TcxRadioButtonImageList* images = cxLookAndFeelPainters::GetRadioButtonImages();
  const COLORREF office11Selection = ColorToRGB(zqOffice11::SchemeSelectionBorderColor);
  const COLORREF office11Disabled = ColorToRGB(zqOffice11::SchemeDisabledTextColor);
  const TColor light = cxGraphics::GetLightHighlightColor();
  // In the unchecked rows Dot equals Body, because the dot's cells are then painted like the body.
  // Disabled goes before focus and design mode: the last row sets every flag and still expects the
  // disabled colour.
  struct {
    TcxLookAndFeelKind Kind;
    TcxButtonState State;
    bool Checked, Focused, Designing;
    TColor Outer, InnerUpperLeft, Body, Dot;
  } cases[] = {
      {lfFlat, cxbsNormal, false, false, false, clBtnShadow, cl3DLight, clWindow, clWindow},
      {lfStandard, cxbsNormal, true, false, false, clBtnShadow, cl3DDkShadow, clWindow, clWindowText},
      {lfStandard, cxbsDisabled, true, false, false, clBtnShadow, cl3DDkShadow, clBtnFace, clBtnShadow},
      {lfUltraFlat, cxbsNormal, true, false, false, clBtnShadow, clWindow, clWindow, clWindowText},
      // The body is the registered painter's of that kind.
      {lfUltraFlat, cxbsHot, false, false, false, clHighlight, light, light, light},
      {lfUltraFlat, cxbsNormal, false, true, false, clHighlight, clWindow, clWindow, clWindow},
      {lfUltraFlat, cxbsDisabled, false, false, true, clBtnShadow, clBtnFace, clBtnFace, clBtnFace},
      {lfOffice11, cxbsNormal, false, false, false, clBtnText, clWindow, clWindow, clWindow},
      {lfOffice11, cxbsNormal, false, false, true, TColor(office11Selection), clWindow, clWindow, clWindow},
      {lfOffice11, cxbsDisabled, true, true, true, TColor(office11Disabled), clBtnFace, clBtnFace,
       TColor(office11Disabled)},
  };
  const TPoint outer = FirstCell(images, 1), inner = FirstCell(images, 3), body = FirstCell(images, 5),
               dot = FirstCell(images, 6);
  for (const auto& c : cases) {
    TCanvasFixtureLite f(20, 20);
    images->Draw(&f.Cx, 0, 0, clDefault, c.Kind, c.State, c.Checked, c.Focused, c.Designing);
    SCOPED_TRACE(testing::Message() << c.Kind << " " << c.State << " " << c.Checked << c.Focused << c.Designing);
    EXPECT_EQ(ColorToRGB(c.Outer), ImagePixel(f.Surface, outer.X, outer.Y));
    EXPECT_EQ(ColorToRGB(c.InnerUpperLeft), ImagePixel(f.Surface, inner.X, inner.Y));
    EXPECT_EQ(ColorToRGB(c.Body), ImagePixel(f.Surface, body.X, body.Y));
    EXPECT_EQ(ColorToRGB(c.Dot), ImagePixel(f.Surface, dot.X, dot.Y));
  }
  // Every kind (rows) in every state, unchecked then checked (columns).
  const TSize size = images->GetSize();
  TCanvasFixtureLite sheet(8 * (size.cx + 2) + 2, 4 * (size.cy + 2) + 2);
  // Normal is state 1, so a checked hot button (state 2) lands in column 1 * 4 + 2 - 1 = 5.
  for (int kind = lfFlat; kind <= lfOffice11; ++kind)
    for (int checked = 0; checked < 2; ++checked)
      for (int state = cxbsNormal; state <= cxbsDisabled; ++state)
        images->Draw(&sheet.Cx, 2 + (checked * 4 + state - 1) * (size.cx + 2), 2 + kind * (size.cy + 2), clBtnFace,
                     TcxLookAndFeelKind(kind), TcxButtonState(state), checked != 0, false, false);
  SavePng(sheet.Surface, "radio-images");
}

TEST_F(SharedImages, RadioDefaultStateBackgroundsAndColourChanges) {
  TcxRadioButtonImageList* images = cxLookAndFeelPainters::GetRadioButtonImages();
  const TSize size = images->GetSize();
  // Draws a checked button over a kBack fill and returns its pixels row by row, so cell (x, y) is
  // found at y * size.cx + x.
  auto draw = [&](TcxButtonState AState, TColor ABrush) {
    TCanvasFixtureLite f(size.cx, size.cy);
    RECT r{0, 0, size.cx, size.cy};
    HBRUSH b = CreateSolidBrush(kBack);
    FillRect(f.Surface.DC, &r, b);
    DeleteObject(b);
    images->Draw(&f.Cx, 0, 0, ABrush, lfUltraFlat, AState, true, false, false);
    std::vector<COLORREF> px;
    for (Integer y = 0; y < size.cy; ++y)
      for (Integer x = 0; x < size.cx; ++x) px.push_back(ImagePixel(f.Surface, x, y));
    return px;
  };
  // The default state has no image of its own: it draws as normal.
  EXPECT_EQ(draw(cxbsNormal, clDefault), draw(cxbsDefault, clDefault));

  const std::vector<COLORREF> onDefault = draw(cxbsNormal, clDefault), onRed = draw(cxbsNormal, clRed);
  for (Integer y = 0; y < size.cy; ++y)
    for (Integer x = 0; x < size.cx; ++x) {
      const size_t k = size_t(y * size.cx + x);
      // Code 0 cells take the brush colour, or keep what was there when the brush is clDefault.
      // The other cells must not depend on the brush. Red is 0x0000FF because a COLORREF holds red
      // in its low byte.
      if (images->PatternCode(x, y) == 0) {
        EXPECT_EQ(kBack, onDefault[k]) << x << "," << y;
        EXPECT_EQ(0x0000FFu, onRed[k]) << x << "," << y;
      } else {
        EXPECT_EQ(onDefault[k], onRed[k]) << x << "," << y;
      }
    }

  // A system colour change reaches the next radio button.
  const TPoint dot = FirstCell(images, 6);
  SetSysColor(COLOR_WINDOWTEXT, 0x00C000);
  qvWm::NotifySysColorChange();
  TCanvasFixtureLite f(size.cx, size.cy);
  // The list is fetched again after the notification, so the test does not depend on the earlier
  // pointer still being good.
  cxLookAndFeelPainters::GetRadioButtonImages()->Draw(&f.Cx, 0, 0, clDefault, lfUltraFlat, cxbsNormal, true, false,
                                                      false);
  EXPECT_EQ(0x00C000u, ImagePixel(f.Surface, dot.X, dot.Y));
}

TEST_F(SharedImages, IndicatorsAreTheGlyphRowsCentred) {
  // One line per kind, in the order of the enumeration from ikArrow on, with nine rows of eight
  // columns each.
  const char* rows[6][9] = {
      {"..X.....", "..XX....", "..XXX...", "..XXXX..", "..XXXXX.", "..XXXX..", "..XXX...", "..XX....", "..X....."},
      {".XX.XX..", "...X....", "...X....", "...X....", "...X....", "...X....", "...X....", "...X....", ".XX.XX.."},
      {"........", "...X....", ".X.X.X..", "..XXX...", "...X....", "..XXX...", ".X.X.X..", "...X....", "........"},
      {"........", "........", "...X....", "..XXX...", "..XXX...", "..XXX...", "...X....", "........", "........"},
      {"..X.....", "..XX....", "....X...", "..X..X..", "..XX.XX.", "..X..X..", "....X...", "..XX....", "..X....."},
      {"........", "XXXXXXXX", "X......X", "X......X", ".X....X.", "..XXXX..", "..X..X..", "..X..X..", "..XXXX.."},
  };
  TcxCustomLookAndFeelPainter painter;
  for (int kind = ikArrow; kind <= ikFilter; ++kind) {
    // A 12 x 13 rect leaves two columns and two rows on every side; the
    // background between the glyph's strokes must show through.
    TTestCanvas canvas(12, 13, 0x00FF00);
    TCanvas c;
    c.SetHandle(canvas.DC);
    TcxCanvas cx(&c);
    painter.DrawIndicatorImage(&cx, TRect{0, 0, 12, 13}, TcxIndicatorKind(kind));
    c.SetHandle(nullptr);
    std::string expected;
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 12; ++x) {
        // An 8 x 9 glyph in 12 x 13 starts at (2, 2), so the arrow's first row puts its mark at x
        // = 4, y = 2. Testing inside first keeps the row lookup within its bounds.
        const bool inside = x >= 2 && x < 10 && y >= 2 && y < 11;
        expected += inside && rows[kind - 1][y - 2][x - 2] == 'X' ? '#' : '.';
      }
      expected += '\n';
    }
    EXPECT_EQ(expected, canvas.Map({{0x00FF00, '.'}, {0, '#'}})) << kind;
  }
  TTestCanvas canvas(12, 13, 0x00FF00);
  TCanvas c;
  c.SetHandle(canvas.DC);
  TcxCanvas cx(&c);
  painter.DrawIndicatorImage(&cx, TRect{0, 0, 12, 13}, ikNone);
  c.SetHandle(nullptr);
  // The legend knows just the background, so a '?' in the map would mean that ikNone had drawn
  // something.
  EXPECT_EQ(canvas.Map({{0x00FF00, '.'}}).find('?'), std::string::npos);
}

TEST_F(SharedImages, ScrollBarPatternsAlternateAndFollowSystemColours) {
  auto pixels = [](Integer AIndex) {
    HBITMAP b = cxLookAndFeelPainters::ScrollBarPatternBitmap(AIndex);
    std::vector<uint32_t> px(64);
    // An 8 x 8 bitmap at 32 bits a pixel takes 64 * 4 = 256 bytes.
    GetBitmapBits(b, 256, px.data());
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  };
  // Bitmap words hold red in the high colour byte and a COLORREF holds it in the low one, so
  // 0x102030 becomes 0x302010.
  auto bgr = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  SetSysColor(COLOR_BTNFACE, 0x102030);
  SetSysColor(COLOR_BTNHIGHLIGHT, 0x405060);
  SetSysColor(COLOR_3DDKSHADOW, 0x708090);
  // Until refreshed the bitmaps keep the colours they were made with.
  EXPECT_NE(bgr(0x102030), pixels(0)[0]);
  cxLookAndFeelPainters::RefreshScrollBarPatternBitmaps();
  const auto first = pixels(0), second = pixels(1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Cells with an even x + y take the face colour in the first pattern and black in the
      // second; their neighbours take the highlight and the dark shadow.
      const bool same = (x + y) % 2 == 0;
      EXPECT_EQ(same ? bgr(0x102030) : bgr(0x405060), first[size_t(y * 8 + x)]) << x << "," << y;
      EXPECT_EQ(same ? 0u : bgr(0x708090), second[size_t(y * 8 + x)]) << x << "," << y;
    }
}

// A painter that overrides nothing of the check box.
class TPlainPainter : public TcxCustomLookAndFeelPainter {
 public:
  String LookAndFeelName() override { return u"Plain"; }
};

TEST_F(SharedImages, CheckButtonSizeIsTheSystemGlyphForEveryPainter) {
  HBITMAP boxes = LoadBitmap(0, OBM_CHECKBOXES);
  BITMAP info{};
  // The system bitmap is a sheet of four columns by three rows, hence the divisions below.
  // GetObject copies the dimensions out, so the bitmap can be deleted before they are compared.
  GetObject(boxes, sizeof(info), &info);
  DeleteObject(boxes);
  TcxCustomLookAndFeelPainter base;
  TPlainPainter plain;
  EXPECT_EQ(info.bmWidth / 4, base.CheckButtonSize().cx);
  EXPECT_EQ(info.bmHeight / 3, base.CheckButtonSize().cy);
  EXPECT_EQ(base.CheckButtonSize().cx, plain.CheckButtonSize().cx);
  EXPECT_EQ(base.CheckButtonSize().cy, plain.CheckButtonSize().cy);
  EXPECT_EQ(TRect({3, 4, 8, 6}), cxLookAndFeelPainters::InsetRectByTwo(TRect{1, 2, 10, 8}));
}

}  // namespace
