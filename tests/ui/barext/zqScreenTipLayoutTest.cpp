/*
 * Checks the sizes and positions worked out for screen tips: the automatic width, then the header,
 * description and footer bands. A band view info is built on a band of a tip, asked for its height
 * on a real canvas, and then told to place its parts within that height. The expected glyph and
 * text rectangles are written out in pixels, while text sizes are taken from the view info itself,
 * so the checks do not depend on font metrics.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/barext/ScreenTipTestUtil.h"

namespace {

using ScreenTipLayout = TScreenTipTest;

// The base painter's footer line is 3 pixels high.
std::unique_ptr<TzqScreenTipPainter> BasePainter() {
  return std::make_unique<TzqScreenTipPainter>(cxLookAndFeelPainters::PaintersManager()->GetPainter(lfsStandard));
}

// The description glyph adds its 94-pixel area and 14 pixels of spacing: 210 + 108 = 318. At 144
// dpi both widths grow by half, to 315 and 477.
TEST_F(ScreenTipLayout, AutomaticWidthScalesWithTheScreenAndTheDescriptionGlyph) {
  struct Case {
    int Dpi;
    bool Glyph;
    Integer Width;
  } cases[] = {{96, false, 210}, {96, true, 318}, {144, false, 315}, {144, true, 477}};
  for (const Case& c : cases) {
    Restart(c.Dpi);
    TzqScreenTip* tip = NewTip(NewRepository(), u"Save", u"Writes the job list.");
    if (c.Glyph) SetGlyph(tip->Description(), 32, 32);
    EXPECT_EQ(c.Width, tip->GetWidth()) << c.Dpi << " dpi, glyph " << c.Glyph;
    // A width set by hand replaces the automatic one and comes back unscaled, also at 144 dpi.
    tip->SetWidth(250);
    EXPECT_EQ(250, tip->GetWidth());
  }
}

TEST_F(ScreenTipLayout, DescriptionGlyphKeepsItsSizeInsideTheAreaAndShrinksToItOtherwise) {
  auto painter = BasePainter();
  TTipCanvas canvas(400, 300);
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
    const Integer height = info.GetHeight(&canvas.Cx, 318, painter.get());
    info.Calculate(318, 10, painter.get(), height);
    EXPECT_EQ(c.Drawn, info.GlyphSize()) << c.W << "x" << c.H;
    EXPECT_EQ(c.GlyphBounds, info.GlyphBounds()) << c.W << "x" << c.H;
    // The taller of text and glyph decides the height, with 6 pixels above and below it.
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
  TTipCanvas canvas(400, 300);
  TzqScreenTip* tip = NewTip(NewRepository(), u"Save");
  SetGlyph(tip->Header(), 16, 8);

  TzqScreenTipBandViewInfo own(tip->Header(), u" (Ctrl+S)", u"");
  EXPECT_EQ(u"Save (Ctrl+S)", own.GetText());
  TzqScreenTipBandViewInfo hinted(tip->Header(), u" (Ctrl+S)", u"Save the job list");
  EXPECT_EQ(u"Save the job list (Ctrl+S)", hinted.GetText());

  // GetHeight already measures the text, so its size can be read before Calculate.
  const Integer height = hinted.GetHeight(&canvas.Cx, 100, painter.get());
  const TSize text = hinted.TextSize();
  // One line of natural width, even past the tip's width.
  EXPECT_GT(text.cx, 100 - 2 * 6 - 16 - 6);
  EXPECT_EQ(std::max(text.cy, 8) + 12, height);
  hinted.Calculate(100, 0, painter.get(), height);
  // The glyph is centred in the band's height: with text 14 high the height is 26 and the glyph's
  // top is 9. The text starts 6 pixels after the glyph's right edge, 22 + 6 = 28.
  EXPECT_EQ(Rect(6, (height - 8) / 2, 22, (height - 8) / 2 + 8), hinted.GlyphBounds());
  EXPECT_EQ(28, hinted.TextBounds().Left);

  // Other bands keep their own text.
  TzqScreenTipBandViewInfo description(tip->Description(), u" (Ctrl+S)", u"hint");
  EXPECT_EQ(u"", description.GetText());
  // A band without text or glyph takes no height, not even its margins.
  EXPECT_EQ(0, description.GetHeight(&canvas.Cx, 210, painter.get()));
}

TEST_F(ScreenTipLayout, FooterSpacingMakesRoomForTheSeparatorLine) {
  auto painter = BasePainter();
  TTipCanvas canvas(400, 300);
  TzqScreenTip* tip = NewTip(NewRepository(), u"", u"", u"Press F1 for help");
  TzqScreenTipBandViewInfo footer(tip->Footer(), u"", u"");
  const Integer height = footer.GetHeight(&canvas.Cx, 210, painter.get());
  EXPECT_EQ(footer.TextSize().cy + 2 * (6 + 3), height);
  footer.Calculate(210, 40, painter.get(), height);
  // The top is 40 + 6 + 3 = 49; the sides keep the plain 6-pixel margin.
  EXPECT_EQ(Rect(6, 49, 204, 49 + footer.TextSize().cy), footer.TextBounds());
}

}  // namespace
