// A sheet of canvas samples, saved as canvas-samples.png beside the tests
// for a person to look at.

#include <gtest/gtest.h>

#include <memory>

#include "framework/PngImage.h"
#include "ui/foundation/cxGraphics.h"

namespace {

using namespace cxGraphics;

// Apart from the PNG's width nothing here is asserted, so a sample that draws wrongly still
// passes. Brush, pen and font settings carry over from one row to the next, which makes the order
// of the calls matter.
TEST(cxCanvasSheet, DrawsEverySampleIntoAPicture) {
  TcxBitmap32 sheet(360, 240);
  TcxCanvas& c = *sheet.cxCanvas();
  c.FillRect(sheet.ClientRect(), clBtnFace);
  c.Font()->SetName(u"Tahoma");
  c.Font()->SetHeight(-11);
  c.Brush()->SetStyle(bsClear);

  // Row 1: frames and edges.
  c.FrameRect({10, 10, 60, 50}, clNavy, 3);
  c.FrameRect({70, 10, 120, 50}, clRed, 2, {bLeft, bBottom});
  c.DrawComplexFrame({130, 10, 180, 50}, clWhite, clBlack, cxBordersAll, 2);
  // Each pair nests an inner edge one pixel inside an outer one, giving a two-pixel border.
  c.DrawEdge({190, 10, 240, 50}, false, true);
  c.DrawEdge({191, 11, 239, 49}, false, false);
  c.DrawEdge({250, 10, 300, 50}, true, true);
  c.DrawEdge({251, 11, 299, 49}, true, false);
  c.DrawFocusRectEx({310, 10, 350, 50}, {bLeft, bTop, bRight});

  // Row 2: a tiled fill, pies, a region.
  TBitmap tile;
  tile.SetPixelFormat(pf32bit);
  tile.SetSize(8, 8);
  tile.Canvas()->Brush()->SetColor(clYellow);
  tile.Canvas()->FillRect({0, 0, 8, 8});
  tile.Canvas()->Brush()->SetColor(clTeal);
  tile.Canvas()->FillRect({0, 0, 4, 4});
  tile.Canvas()->FillRect({4, 4, 8, 8});
  // The area is 67 by 50 pixels, no multiple of the 8-pixel tile, so the fill has to cut tiles at
  // its border.
  c.FillRect({10, 60, 77, 110}, &tile);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clLime);
  // A sweep of 300 degrees leaves a gap of 60; the next pie sweeps the full 360.
  c.Pie({90, 60, 140, 110}, 30, 300);
  c.Brush()->SetColor(clAqua);
  c.Pie({150, 60, 200, 110}, 0, 360);
  // The caller owns the created region; DrawRegion only borrows it.
  std::unique_ptr<TcxRegion> round(TcxRegion::CreateRoundCorners({210, 60, 270, 110}, 16, 16));
  c.DrawRegion(round.get(), clSkyBlue, clNavy);
  c.InvertFrame({280, 60, 350, 110}, 4);
  c.Brush()->SetStyle(bsClear);

  // Row 3: text. Frames leave a solid brush behind; text goes on a clear one.
  auto frame = [&](const TRect& r) {
    c.FrameRect(r, clGray);
    c.Brush()->SetStyle(bsClear);
  };
  frame({10, 120, 150, 140});
  // Three texts share one box and differ only in horizontal alignment.
  c.DrawTexT(u"Left", {10, 120, 150, 140}, cxGraphics::tfSingleLine | tfAlignLeft | tfAlignVCenter);
  c.DrawTexT(u"Centre", {10, 120, 150, 140}, cxGraphics::tfSingleLine | tfAlignHCenter | tfAlignVCenter);
  c.DrawTexT(u"Right", {10, 120, 150, 140}, cxGraphics::tfSingleLine | tfAlignRight | tfAlignVCenter);
  frame({10, 145, 150, 165});
  c.DrawTexT(u"Disabled &caption", {10, 145, 150, 165},
             cxGraphics::tfSingleLine | tfAlignHCenter | tfAlignVCenter | tfShowPrefix, false);
  frame({10, 170, 80, 230});
  c.DrawTexT(u"Wrapped text in a box with an end ellipsis", {10, 170, 80, 230},
             cxGraphics::tfWordBreak | tfAlignHCenter | tfAlignVCenter | tfShowEndEllipsis);
  frame({90, 170, 150, 230});
  c.DrawTexT(u"Bottom aligned lines", {90, 170, 150, 230}, cxGraphics::tfWordBreak | tfAlignBottom | tfAlignRight);
  frame({160, 120, 180, 230});
  // The enabled flag is spelled out here only to reach the rotation argument after it.
  c.DrawTexT(u"Turned +90", {160, 120, 180, 230}, cxGraphics::tfSingleLine | tfAlignHCenter | tfAlignVCenter, true,
             raPlus90);
  frame({185, 120, 205, 230});
  c.DrawTexT(u"Turned -90", {185, 120, 205, 230}, cxGraphics::tfSingleLine | tfAlignHCenter | tfAlignVCenter, true,
             raMinus90);
  frame({210, 120, 290, 140});
  c.DrawTexT(u"Turned 180", {210, 120, 290, 140}, cxGraphics::tfSingleLine | tfAlignHCenter | tfAlignVCenter, true,
             ra180);

  // A glyph with a drop shadow, and its hatched copy.
  TcxAlphaBitmap glyph(24, 24, 0);
  glyph.cxCanvas()->FillRect({4, 4, 20, 20}, clMaroon);
  glyph.cxCanvas()->FillRect({8, 8, 16, 16}, clWhite);
  glyph.TransformBitmap(btmCorrectBlend);
  TcxAlphaBitmap mask(24, 24, 0);
  // The mask is copied before the shadow is drawn, so it holds the shape of the glyph alone.
  // DrawShadow then reads it while painting into the glyph itself.
  mask.CopyBitmap(&glyph);
  mask.TransformBitmap(btmMakeMask);
  glyph.DrawShadow(&mask, 3, clGray, true);
  glyph.SetAlphaFormat(afPremultiplied);
  c.Draw(220, 160, &glyph);
  TcxAlphaBitmap hatched(40, 40);
  hatched.DrawHatch(clWhite, clNavy, 5, 255, 255);
  c.Draw(270, 160, &hatched);

  // GDI drawing leaves the alpha byte of a 32-bit bitmap at zero, so without this step the picture
  // could be saved as transparent.
  sheet.MakeOpaque();
  TPngImage png;
  png.Assign(&sheet);
  png.SaveToFile(u"canvas-samples.png");
  EXPECT_EQ(png.Width(), 360);
}

}  // namespace
