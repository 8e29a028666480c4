/*
 * Checks the layout and painting of screen tips to the pixel, on memory canvases and without a
 * hint window. Single bands come first, then the one-text tip that looks like a hint, then whole
 * tips. A band is used in a fixed order: GetHeight measures its text and glyph, Calculate places
 * them at a given top, and Paint draws them; a whole tip does the same for its visible bands and
 * stacks them. Text sizes depend on the font, so expected values combine measured text with fixed
 * margins. Painting is checked by counting pixels of a colour and by a painter that records its
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/bartexts/ScreenTipTestUtil.h"

namespace {

using ScreenTipLayout = TScreenTipTest;

// The base painter's footer line is 3 pixels high.
std::unique_ptr<TzqScreenTipPainter> BasePainter() {
  return std::make_unique<TzqScreenTipPainter>(cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard));
}

TEST_F(ScreenTipLayout, DescriptionGlyphKeepsItsSizeInsideTheAreaAndShrinksToItOtherwise) {
  auto painter = BasePainter();
  TCanvasFixture canvas(400, 300);
  struct Case {
    Integer W, H;
    TSize Drawn;
    TzqScreenTipBandTextAlign Align;
    TRect GlyphBounds;
  } cases[] = {
      // Area 94 at the left edge after the 14-pixel spacing; band top 10 + 6.
      {32, 32, {32, 32}, stbtaRight, {14 + 31, 16, 14 + 31 + 32, 48}},
      {188, 100, {94, 50}, stbtaRight, {14, 16, 108, 66}},
      // At the right: 318 - 14 - (94 - 32) / 2.
      {32, 32, {32, 32}, stbtaLeft, {241, 16, 273, 48}},
      {95, 3, {94, 3}, stbtaRight, {14, 16, 108, 19}},
  };
  for (const Case& c : cases) {
    TzqScreenTip* tip = NewTip(NewRepository(), u"", u"Converts every file of the list.");
    SetGlyph(tip->Description(), c.W, c.H);
    tip->Description()->SetTextAlign(c.Align);
    TzqScreenTipBandViewInfo info(tip->Description(), u"", u"");
    // GetHeight has to come before Calculate, which is handed its result. With the text at the
    // right, that text runs from 14 + 94 + 14 = 122 to 304 even beside a glyph only 32 wide.
    const Integer height = info.GetHeight(&canvas.Cx, 318, painter.get());
    info.Calculate(318, 10, painter.get(), height);
    EXPECT_EQ(c.Drawn, info.GlyphSize()) << c.W << "x" << c.H;
    EXPECT_EQ(c.GlyphBounds, info.GlyphBounds()) << c.W << "x" << c.H;
    // The taller of text and glyph decides, plus 6 above and 6 below: the 50-pixel glyph makes the
    // band at least 62 high.
    EXPECT_EQ(std::max(info.TextSize().cy, c.Drawn.cy) + 12, height);
    // The text fills the rest of the tip beside the glyph, or keeps its width before it.
    if (c.Align == stbtaRight)
      EXPECT_EQ(Rect(14 + 94 + 14, 16, 318 - 14, 16 + info.TextSize().cy), info.TextBounds());
    else
      EXPECT_EQ(Rect(14, 16, 14 + info.TextSize().cx, 16 + info.TextSize().cy), info.TextBounds());
  }
}

TEST_F(ScreenTipLayout, HeaderShowsTheHintWithTheShortcutOnOneLineAndCentresItsGlyph) {
  auto painter = BasePainter();
  TCanvasFixture canvas(400, 300);
  TzqScreenTip* tip = NewTip(NewRepository(), u"Save");
  SetGlyph(tip->Header(), 16, 8);

  // A band takes the shortcut before the hint, while TzqScreenTipViewInfo takes the hint first.
  // Both are strings, so swapped arguments would still compile.
  TzqScreenTipBandViewInfo own(tip->Header(), u" (Ctrl+S)", u"");
  EXPECT_EQ(u"Save (Ctrl+S)", own.GetText());
  TzqScreenTipBandViewInfo hinted(tip->Header(), u" (Ctrl+S)", u"Save the job list");
  EXPECT_EQ(u"Save the job list (Ctrl+S)", hinted.GetText());

  const Integer height = hinted.GetHeight(&canvas.Cx, 100, painter.get());
  // A width of 100 leaves 66 for the text after two margins of 6, the 16-pixel glyph and a gap of
  // 6. A header does not wrap, so its text may be wider than that.
  const TSize text = hinted.TextSize();
  // One line of natural width, even past the tip's width.
  EXPECT_GT(text.cx, 100 - 2 * 6 - 16 - 6);
  EXPECT_EQ(std::max(text.cy, 8) + 12, height);
  hinted.Calculate(100, 0, painter.get(), height);
  // The glyph is centred in the height of the band: a height of 30 would put it from 11 to 19. The
  // text then starts at 6 + 16 + 6 = 28.
  EXPECT_EQ(Rect(6, (height - 8) / 2, 22, (height - 8) / 2 + 8), hinted.GlyphBounds());
  EXPECT_EQ(28, hinted.TextBounds().Left);

  // Other bands keep their own text.
  TzqScreenTipBandViewInfo description(tip->Description(), u" (Ctrl+S)", u"hint");
  EXPECT_EQ(u"", description.GetText());
  // An empty band has no height at all, not even its 12 pixels of spacing.
  EXPECT_EQ(0, description.GetHeight(&canvas.Cx, 210, painter.get()));
}

TEST_F(ScreenTipLayout, FooterSpacingMakesRoomForTheSeparatorLine) {
  auto painter = BasePainter();
  TCanvasFixture canvas(400, 300);
  TzqScreenTip* tip = NewTip(NewRepository(), u"", u"", u"Press F1 for help");
  TzqScreenTipBandViewInfo footer(tip->Footer(), u"", u"");
  const Integer height = footer.GetHeight(&canvas.Cx, 210, painter.get());
  // The 3 pixels of the line are added below the text as well as above it, which keeps the text
  // centred. With the band's top at 40 the text therefore starts at 40 + 6 + 3 = 49.
  EXPECT_EQ(footer.TextSize().cy + 2 * (6 + 3), height);
  footer.Calculate(210, 40, painter.get(), height);
  EXPECT_EQ(Rect(6, 49, 204, 49 + footer.TextSize().cy), footer.TextBounds());
}

}  // namespace

namespace {

// Forwards to the base painter and notes what it was asked to draw; its
// title and description colours are red and blue.
class TRecordingPainter : public TzqScreenTipPainter {
 public:
  using TzqScreenTipPainter::TzqScreenTipPainter;
  // Holds the calls in the order they were made, so tests can check what is drawn over what. The
  // overrides note a call and then pass it on, so the pixels are drawn as well.
  std::vector<std::pair<std::string, TRect>> Drawn;
  TColor GetDescriptionTextColor() override { return clBlue; }
  TColor GetTitleTextColor() override { return clRed; }
  void DrawBackground(TcxCanvas* ACanvas, const TRect& ARect) override {
    Drawn.emplace_back("background", ARect);
    TzqScreenTipPainter::DrawBackground(ACanvas, ARect);
  }
  void DrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) override {
    Drawn.emplace_back("footer line", ARect);
    TzqScreenTipPainter::DrawFooterLine(ACanvas, ARect);
  }
};

// Pixels of a colour inside and outside a rectangle.
std::pair<int, int> CountColor(const TTestCanvas& ACanvas, COLORREF AColor, const TRect& R) {
  std::vector<uint32_t> pixels(size_t(ACanvas.W) * size_t(ACanvas.H));
  // Copies the pixels at 4 bytes each, so the bitmap has to have 32 bits per pixel.
  GetBitmapBits(ACanvas.Bitmap, LONG(pixels.size() * 4), pixels.data());
  // The right and bottom edges do not belong to the rectangle, as usual in Windows. Only exact
  // matches count, so pixels blended at the edge of a letter are passed over.
  int inside = 0, outside = 0;
  for (int y = 0; y < ACanvas.H; ++y)
    for (int x = 0; x < ACanvas.W; ++x) {
      // The top byte is no part of the colour and is masked off. What is left has red in the high
      // byte, while a COLORREF has it in the low one, so red 0xFF0000 is rebuilt as 0x0000FF
      // before comparing.
      const uint32_t p = pixels[size_t(y) * size_t(ACanvas.W) + size_t(x)] & 0xFFFFFF;
      if (RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)) != AColor) continue;
      (x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom ? inside : outside)++;
    }
  return {inside, outside};
}

TEST_F(ScreenTipLayout, BandsPaintTheirTextInThePaintersColoursUnlessTheUserSetOne) {
  TRecordingPainter painter(cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard));
  TCanvasFixture canvas(210, 120);
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* tip = NewTip(repository, u"Save", u"Writes the job list.", u"Press F1");
  Integer top = 0;
  std::vector<std::unique_ptr<TzqScreenTipBandViewInfo>> infos;
  for (Integer i = 0; i < 3; ++i) {
    infos.push_back(std::make_unique<TzqScreenTipBandViewInfo>(tip->GetBand(i), u"", u""));
    const Integer height = infos.back()->GetHeight(&canvas.Cx, 210, &painter);
    infos.back()->Calculate(210, top, &painter, height);
    // Each band starts where the one before it ended, so the order of measuring and placing
    // matters here.
    top += height;
  }
  for (auto& info : infos) info->Paint(&canvas.Cx, &painter);
  canvas.Surface.SavePng("screentip_bands.png");

  // Header and footer are titles: red, and only inside their text rectangles.
  const auto headerRed = CountColor(canvas.Surface, RGB(255, 0, 0), infos[0]->TextBounds());
  const auto footerRed = CountColor(canvas.Surface, RGB(255, 0, 0), infos[2]->TextBounds());
  EXPECT_GT(headerRed.first, 0);
  EXPECT_GT(footerRed.first, 0);
  // Red found outside the header's text must be exactly the red inside the footer's text, which
  // shows that none lies anywhere else.
  EXPECT_EQ(headerRed.second, footerRed.first);
  const auto blue = CountColor(canvas.Surface, RGB(0, 0, 255), infos[1]->TextBounds());
  EXPECT_GT(blue.first, 0);
  EXPECT_EQ(0, blue.second);
  // The separator starts 5 pixels in, unscaled.
  ASSERT_EQ(1u, painter.Drawn.size());
  EXPECT_EQ("footer line", painter.Drawn[0].first);
  // The line also ends 5 pixels before the right edge, at 210 - 5 = 205. Nothing else was
  // recorded, because the background belongs to the whole tip and not to its bands.
  EXPECT_EQ(Rect(5, infos[2]->Top(), 205, infos[2]->Top() + 3), painter.Drawn[0].second);

  // A colour the user gave the font stays.
  repository->HeaderFont()->SetColor(clGreen);
  // A new canvas keeps the red pixels of the first painting out of the count. The band is not
  // calculated again, so the new colour must be picked up while painting.
  TCanvasFixture again(210, 40);
  infos[0]->Paint(&again.Cx, &painter);
  EXPECT_EQ(0, CountColor(again.Surface, RGB(255, 0, 0), Rect(0, 0, 210, 40)).first);
  EXPECT_GT(CountColor(again.Surface, RGB(0, 128, 0), infos[0]->TextBounds()).first, 0);
}

// One text in the screen-tip look: the title colour, on the tip's
// background, inside margins of 5 at the left and bottom and 6 at the top
// and right.
TEST_F(ScreenTipLayout, AHintLikeTipPaintsItsTextInTheTitleColourInsideItsMargins) {
  TRecordingPainter painter(cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard));
  TCanvasFixture canvas(400, 100);
  TzqScreenTipLikeHintViewInfoHelper helper(&painter, TPoint{0, 0}, u" (Ctrl+S)", u"Save");
  helper.Calculate(&canvas.Cx);
  const TRect bounds = helper.BoundsRect();
  // The margins alone take 5 + 6 = 11 pixels of width, so anything above that is room for text.
  ASSERT_GT(bounds.Width(), 11);
  helper.Paint(&canvas.Cx);
  canvas.Surface.SavePng("screentip_like_hint.png");
  ASSERT_EQ(1u, painter.Drawn.size());
  EXPECT_EQ("background", painter.Drawn[0].first);
  EXPECT_EQ(bounds, painter.Drawn[0].second);
  const auto red = CountColor(canvas.Surface, RGB(255, 0, 0),
                              Rect(bounds.Left + 5, bounds.Top + 6, bounds.Right - 6, bounds.Bottom - 5));
  EXPECT_GT(red.first, 0);
  EXPECT_EQ(0, red.second);
  // The text begins at the left margin, not further in.
  EXPECT_GT(CountColor(canvas.Surface, RGB(255, 0, 0), Rect(0, 0, bounds.Left + 8, bounds.Bottom)).first, 0);
}

}  // namespace

namespace {

// The layout of a whole tip at the base painter, as the window makes it.
struct TFullTip {
  // Owns the view info; the helper and band pointers handed out below are borrowed and last only
  // as long as this struct does.
  std::unique_ptr<TzqScreenTipViewInfo> ViewInfo;
  TzqScreenTipViewInfoHelper* Helper() const { return ViewInfo->ScreenTipHelper(); }
  TzqScreenTipBandViewInfo* Band(Integer AIndex) const { return Helper()->GetBandViewInfos(AIndex); }
};

TFullTip Calculate(TzqScreenTip* ATip, TcxCanvas* ACanvas, const String& AHint = String(),
                   const String& AShortCut = String(), TcxCustomLookAndFeelPainter* APainter = nullptr) {
  // The standard painter steps in for null, so that tests which do not care about the look can
  // leave it out.
  if (APainter == nullptr) APainter = cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard);
  TFullTip result{std::make_unique<TzqScreenTipViewInfo>(ATip, APainter, AHint, AShortCut)};
  result.ViewInfo->Calculate(ACanvas);
  return result;
}

TEST_F(ScreenTipLayout, TipsStackTheirVisibleBandsAtTheirWidth) {
  struct Case {
    int Dpi;
    bool Glyph;
    Integer Width;
  } cases[] = {{96, false, 210}, {96, true, 318}, {144, false, 315}, {144, true, 477}};
  for (const Case& c : cases) {
    // The restart has to come before the canvas, the repository and the tip are made, so that they
    // belong to the resolution under test. At 144 dpi the widths grow by half: 210 to 315 and 318
    // to 477.
    Restart(c.Dpi);
    TCanvasFixture scaled(600, 300);
    TzqScreenTip* tip = NewTip(NewRepository(), u"Save", u"Writes the job list.");
    if (c.Glyph) SetGlyph(tip->Description(), 32, 32);
    const TFullTip full = Calculate(tip, &scaled.Cx);
    EXPECT_EQ(c.Width, full.ViewInfo->BoundsRect().Width()) << c.Dpi << " dpi, glyph " << c.Glyph;
    ASSERT_EQ(2, full.Helper()->BandViewInfosCount());
    EXPECT_EQ(0, full.Band(0)->Top());
    EXPECT_GT(full.Band(1)->Top(), 0);
    // A width set by the user wins over both standard widths and is not scaled: 250 stays 250 at
    // 144 dpi too.
    tip->SetWidth(250);
    EXPECT_EQ(250, Calculate(tip, &scaled.Cx).ViewInfo->BoundsRect().Width());
    // An index past the last band gives null instead of failing.
    EXPECT_EQ(nullptr, full.Helper()->GetBandViewInfos(2));
  }
}

TEST_F(ScreenTipLayout, AWideHeaderWidensTheTipAndTheDescriptionWrapsToIt) {
  TCanvasFixture canvas(800, 300);
  const String description = u"Converts every file of the list into the chosen format, one after another.";
  TzqScreenTip* narrow = NewTip(NewRepository(), u"Save", description);
  const TFullTip before = Calculate(narrow, &canvas.Cx);
  ASSERT_EQ(210, before.ViewInfo->BoundsRect().Width());

  TzqScreenTip* wide = NewTip(NewRepository(), u"Convert all the queued jobs with their own settings now", description);
  SetGlyph(wide->Header(), 16, 16);
  const TFullTip after = Calculate(wide, &canvas.Cx);
  const Integer width = after.ViewInfo->BoundsRect().Width();
  // Left margin, text, gap, glyph and right margin add up to the tip's width, because the header
  // stays on one line and the tip has to grow around it.
  EXPECT_EQ(6 + after.Band(0)->TextSize().cx + 6 + 16 + 6, width);
  EXPECT_GT(width, 210);
  EXPECT_EQ(width - 14, after.Band(1)->TextBounds().Right);
  // The same description needs fewer lines in the wider tip. This fails if the tip widens only
  // after the description has been measured.
  EXPECT_LT(after.Band(1)->TextSize().cy, before.Band(1)->TextSize().cy);
}

TEST_F(ScreenTipLayout, EmptyBandsAndAnEmptyStandardFooterTakeNoRoom) {
  TCanvasFixture canvas(400, 300);
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* empty = NewTip(repository, u"");
  const TFullTip none = Calculate(empty, &canvas.Cx);
  // A tip without visible bands keeps its width but has no height.
  EXPECT_EQ(Rect(0, 0, 210, 0), none.ViewInfo->BoundsRect());
  EXPECT_EQ(0, none.Helper()->BandViewInfosCount());

  TzqScreenTip* footed = NewTip(repository, u"Save", u"", u"Own footer");
  // The standard footer replaces the tip's own one even while it is empty, so the tip is left with
  // its header alone.
  footed->SetUseStandardFooter(true);
  const TFullTip noFooter = Calculate(footed, &canvas.Cx);
  ASSERT_EQ(1, noFooter.Helper()->BandViewInfosCount());
  repository->StandardFooter()->SetText(u"Quenvar Video Converter");
  const TFullTip standard = Calculate(footed, &canvas.Cx);
  ASSERT_EQ(2, standard.Helper()->BandViewInfosCount());
  // The band is the repository's own object and not a copy, so a change to the standard footer
  // reaches the tips that use it at their next calculation.
  EXPECT_EQ(repository->StandardFooter(), standard.Band(1)->Band());
}

TEST_F(ScreenTipLayout, TheHintHeadsATipThatAsksForItButAShortcutAloneDoesNot) {
  TCanvasFixture canvas(400, 300);
  TzqScreenTip* tip = NewTip(NewRepository(), u"", u"Writes the job list.");
  tip->SetUseHintAsHeader(true);
  const TFullTip hinted = Calculate(tip, &canvas.Cx, u"Save the list", u" (Ctrl+S)");
  ASSERT_EQ(2, hinted.Helper()->BandViewInfosCount());
  EXPECT_EQ(u"Save the list (Ctrl+S)", hinted.Band(0)->GetText());
  // A shortcut only completes a header and does not create one, so the description is the first
  // band here.
  const TFullTip shortcutOnly = Calculate(tip, &canvas.Cx, u"", u" (Ctrl+S)");
  ASSERT_EQ(1, shortcutOnly.Helper()->BandViewInfosCount());
  EXPECT_EQ(stbDescription, shortcutOnly.Band(0)->Band()->BandType());
  // Without UseHintAsHeader the hint is not kept at all.
  tip->SetUseHintAsHeader(false);
  EXPECT_EQ(1, Calculate(tip, &canvas.Cx, u"Save the list", u" (Ctrl+S)").Helper()->BandViewInfosCount());
}

TEST_F(ScreenTipLayout, AFullTipPaintsBackgroundBandsAndSeparator) {
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* tip = NewTip(repository, u"Convert", u"Converts every job of the list into its output format.",
                             u"Press F1 for more help.");
  SetGlyph(tip->Description(), 48, 48, RGB(0, 120, 215));
  SetGlyph(tip->Footer(), 16, 16, RGB(0, 160, 0));
  TCanvasFixture canvas(340, 200);
  canvas.Canvas.Brush()->SetColor(clWhite);
  TRecordingPainter painter(cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard));
  TzqScreenTipViewInfoHelper helper(tip, u"", u"", &painter);
  helper.Calculate(&canvas.Cx);
  helper.Paint(&canvas.Cx);
  canvas.Surface.SavePng("screentip_full.png");

  const TRect bounds = helper.BoundsRect();
  EXPECT_EQ(318, bounds.Width());
  ASSERT_EQ(3, helper.BandViewInfosCount());
  TzqScreenTipBandViewInfo* footer = helper.GetBandViewInfos(2);
  ASSERT_EQ(2u, painter.Drawn.size());
  // The background has to come first, or it would cover the bands. The separator follows once,
  // from 5 to 318 - 5 = 313.
  EXPECT_EQ(std::make_pair(std::string("background"), bounds), painter.Drawn[0]);
  EXPECT_EQ(std::make_pair(std::string("footer line"), Rect(5, footer->Top(), 313, footer->Top() + 3)),
            painter.Drawn[1]);
  // The bands follow one another, and each text stays inside its band.
  for (Integer i = 0; i < 3; ++i) {
    TzqScreenTipBandViewInfo* band = helper.GetBandViewInfos(i);
    // The last band has no successor, so the bottom of the tip is its limit.
    const Integer bottom = i < 2 ? helper.GetBandViewInfos(i + 1)->Top() : bounds.Bottom;
    EXPECT_GE(band->TextBounds().Top, band->Top()) << i;
    EXPECT_LE(band->TextBounds().Bottom, bottom) << i;
  }
  // Glyphs are drawn into their rectangles, their white margins left out.
  const auto glyph = CountColor(canvas.Surface, RGB(0, 120, 215), helper.GetBandViewInfos(1)->GlyphBounds());
  // The coloured part of the 48-pixel glyph is 36 pixels square. An exact count of 1296 shows that
  // it was drawn unscaled, and the zero that none of it lies outside its rectangle. The 16-pixel
  // footer glyph likewise gives 12 * 12 = 144.
  EXPECT_EQ(std::make_pair(36 * 36, 0), glyph);
  EXPECT_EQ(std::make_pair(12 * 12, 0), CountColor(canvas.Surface, RGB(0, 160, 0), footer->GlyphBounds()));
  // Outside the rounded tip nothing is drawn.
  EXPECT_EQ(0xFFFFFFu, canvas.Surface.Raw(bounds.Right + 2, 2) & 0xFFFFFF);
}

}  // namespace
