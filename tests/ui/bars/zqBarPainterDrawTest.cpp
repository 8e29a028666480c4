/*
 * Checks the drawing and the layout sums of the base bar painter by painting into small pixel maps
 * and counting or mapping the colours found there. The fixture shows a bar with one button and
 * gives the bar its own painter, which the tests call directly or reach by painting an item
 * control. Maps begin in a green that stands for untouched, so the pixels that were drawn can be
 * told apart. Tests that add items to the list take it off the bar and put it back before they ask
 * for the new controls.
 */
#include "ItemControlTestUtil.h"

namespace {

// A button whose content keeps a margin inside its bounds.
class TOffsetButtonControl : public TzqBarButtonControl {
  // The offsets are static because the control is created from its class: a test can set them
  // before the control exists, and they hold for its first measuring too.
  QV_CLASS(TOffsetButtonControl, TzqBarButtonControl)
 public:
  TRect GetContentOffsets() override { return Offsets; }
  static inline TRect Offsets{};
};

}  // namespace

// This stands between two unnamed namespace blocks. They are one and the same namespace within
// this source file, so the class is still found by its plain name.
QV_CLASS_IMPL(TOffsetButtonControl, TzqBarButtonControl)

namespace {

// The background of the maps. A test must not draw in this colour itself, or its pixels would
// count as untouched.
const COLORREF Green = RGB(0, 128, 0);

class PainterDrawing : public TItemControlTest {
 protected:
  void SetUp() override {
    TItemControlTest::SetUp();
    Item = AddButton(u"Open");
    Bar = ShowLinks();
    // The bar is given the address of the fixture's member. A test that sets a local painter
    // instead has to put this one back before the local one goes.
    Bar->SetOwnPainter(&Painter);
    Control = ControlOf(0);
  }
  TzqBarPainter Painter;
  TzqBarButton* Item = nullptr;
  TPaintingBarControl* Bar = nullptr;
  TTestItemControl* Control = nullptr;
};

// Draws the text with the bar's font, as an item control does.
void DrawText(TzqBarPainter& APainter, TTestItemControl* AControl, TPixelMap& AMap, const String& AText, const TRect& R,
              bool AEnabled, bool ASelected, bool ARotated) {
  // Only the enabled, selected and rotated flags vary between the tests; the other arguments stay
  // fixed, and the text is a single line.
  APainter.DrawItemText(AControl, AMap.DC(), AText, R, 0, AEnabled, ASelected, ARotated, false, false, DT_SINGLELINE);
}

TEST_F(PainterDrawing, DisabledTextIsEmbossedOnlyWhenItsTwoColoursDiffer) {
  Item->SetEnabled(false);
  // Unselected, the text shows the highlight and the shadow colour and no grey. Selected, it is
  // the other way round: plain grey text without either. The checks need a system whose shadow and
  // grey text colours differ, since one is expected exactly where the other is not.
  struct {
    bool Selected;
    bool Embossed;
  } cases[] = {{false, true}, {true, false}};
  for (auto& k : cases) {
    TPixelMap map(60, 20, Green);
    DrawText(Painter, Control, map, u"Wide", TRect{2, 0, 58, 20}, false, k.Selected, false);
    TRect all{0, 0, 60, 20};
    EXPECT_EQ(k.Embossed, map.Count(all, SysRGB(COLOR_BTNHIGHLIGHT)) > 0) << k.Selected;
    EXPECT_EQ(k.Embossed, map.Count(all, SysRGB(COLOR_BTNSHADOW)) > 0) << k.Selected;
    EXPECT_EQ(!k.Embossed, map.Count(all, SysRGB(COLOR_GRAYTEXT)) > 0) << k.Selected;
  }
}

TEST_F(PainterDrawing, ARotatedCaptionUnderlinesItsAcceleratorByHand) {
  Bar->Vertical = true;
  TRect R{0, 0, 24, 90};
  // The two maps get the same caption, with and without the accelerator mark. The pixels in which
  // they differ are then the underline and nothing else.
  TPixelMap plain(24, 90, Green), marked(24, 90, Green);
  TcxCanvas* barCanvas = Bar->BarCanvas();
  // The control paints with its bar's canvas font, turned for the vertical bar.
  Painter.DrawItemText(Control, plain.DC(), u"Open", R, 0, true, false, true, false, false, DT_SINGLELINE);
  Painter.DrawItemText(Control, marked.DC(), u"&Open", R, 0, true, false, true, false, false, DT_SINGLELINE);
  std::vector<TPoint> extra;
  // Rows are scanned from the top, so the first entry is the line's topmost pixel. As all entries
  // share one column, their number is the length of the line.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 24; ++x)
      if (plain.At(x, y) != marked.At(x, y)) extra.push_back(TPoint{x, y});
  ASSERT_FALSE(extra.empty());
  for (const TPoint& p : extra) EXPECT_EQ(extra[0].X, p.X) << "a vertical line";
  HDC dc = barCanvas->Canvas()->Handle();
  // The width of the O must be measured with the font the caption was drawn in. The object
  // selected before is put back afterwards, so the bar's canvas is left as it was.
  HGDIOBJ old = SelectObject(dc, barCanvas->Font()->Handle());
  SIZE o{};
  GetTextExtentPoint32W(dc, u"O", 1, &o);
  SelectObject(dc, old);
  // Turned by a quarter, the width of the letter becomes the height of the line, which begins at
  // row 0 because the O is the first letter.
  EXPECT_EQ(size_t(o.cx), extra.size());
  EXPECT_EQ(0, extra.front().Y);
  plain.Save("bars-rotated-caption.png", 4);
  marked.Save("bars-rotated-caption-accelerator.png", 4);
}

TEST_F(PainterDrawing, ProgressFillsItsBandUpToThePositionInChunks) {
  TzqBarProgressControlDrawParams p(Control);
  TPixelMap map(60, 12, Green);
  p.Canvas = map.Canvas.get();
  const COLORREF red = RGB(255, 0, 0);
  const TRect bar{0, 0, 60, 12};
  // At Max all 60 columns are filled, 60 * 12 = 720 pixels. An empty range, Max = Min, gives no
  // band even when the position lies beyond it, as in 5, 5, 9, and must not lead to a division by
  // zero.
  struct {
    const char* Name;
    Integer Min, Max, Position;
    bool Smooth;
    int Red;
  } cases[] = {
      {"at Min", 10, 20, 10, true, 0},
      {"at Max", 10, 20, 20, true, 60 * 12},
      {"Max = Min", 5, 5, 5, true, 0},
      {"Max = Min, chunks", 5, 5, 9, false, 0},
      // band 55: chunks of 8 with gaps of 2; the sixth is cut to 5
      {"chunks", 0, 60, 55, false, (5 * 8 + 5) * 12},
  };
  for (auto& k : cases) {
    p.Min = k.Min;
    p.Max = k.Max;
    p.Position = k.Position;
    p.Smooth = k.Smooth;
    // The map is used again for the next case without being cleared. The bar therefore has to
    // paint its unfilled part too, which the second count checks: red and button face together
    // make up all 720 pixels.
    Painter.ProgressControlDrawBar(&p, bar, clRed);
    EXPECT_EQ(k.Red, map.Count(bar, red)) << k.Name;
    EXPECT_EQ(60 * 12 - k.Red, map.Count(bar, SysRGB(COLOR_BTNFACE))) << k.Name;
  }
  // Reads the picture left by the last case, so the chunks row must stay last. Five chunks of 8
  // with gaps of 2 take 50 columns, the cut chunk fills up to 55 and the last 5 remain face
  // colour.
  EXPECT_EQ(std::string("RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRR.....\n"),
            map.Map(TRect{0, 0, 60, 1}, {{red, 'R'}, {SysRGB(COLOR_BTNFACE), '.'}}));
}

TEST_F(PainterDrawing, SpinButtonsNeedTwiceTheirColumnAndEllipsisDotsSevenPixels) {
  TzqBarSpinEditDrawParams spin(Control);
  // Height 20: arrows 7 x 4, a column of 7 + 8 - 2 + 4 = 17 plus its indents.
  EXPECT_EQ(17, Painter.GetSpinEditButtonWidth(ptHorz, TRect{0, 0, 60, 20}));
  // At width 38 there is no room and the rectangle is empty; one pixel more brings the buttons.
  // They span 21 to 38, the 17 pixels from above, with one pixel left free at the right. The
  // height of 20 is halved at 10 between up and down.
  EXPECT_EQ((TRect{}), Painter.GetSpinEditButtonBounds(&spin, TRect{0, 0, 38, 20}, SpinEditUpButtonIndex));
  EXPECT_EQ((TRect{21, 0, 38, 10}), Painter.GetSpinEditButtonBounds(&spin, TRect{0, 0, 39, 20}, SpinEditUpButtonIndex));
  EXPECT_EQ((TRect{21, 10, 38, 20}),
            Painter.GetSpinEditButtonBounds(&spin, TRect{0, 0, 39, 20}, SpinEditDownButtonIndex));
  std::vector<TRect> parts;
  Painter.CalculateSpinEditParts(&spin, parts, TRect{0, 0, 38, 20});
  EXPECT_EQ(38, parts[2].Right) << "without buttons the text reaches the edge";

  TPixelMap map(20, 10, Green);
  TzqBarItemControlDrawParams p(Control);
  p.Canvas = map.Canvas.get();
  // Six pixels are too narrow, so nothing at all is drawn and the map can be used again. In 14
  // pixels the three dots of 2 by 2 with gaps of 2 take 10, which leaves 2 free on either side.
  Painter.DrawEllipsis(&p, TRect{0, 0, 6, 10});
  EXPECT_EQ(0, map.Count(TRect{0, 0, 20, 10}, SysRGB(COLOR_BTNTEXT)));
  Painter.DrawEllipsis(&p, TRect{0, 0, 14, 10});
  EXPECT_EQ(std::string("..##..##..##..\n..##..##..##..\n"),
            map.Map(TRect{0, 6, 14, 8}, {{SysRGB(COLOR_BTNTEXT), '#'}, {Green, '.'}}));
}

// A bump is two edges and takes two pixels; the other borders draw one edge
// and give up their border offsets.
TEST_F(PainterDrawing, AStaticBorderDrawsItsEdgesAndLeavesTheRestInside) {
  // The rectangle goes in as the bounds and comes back as the room inside. Offsets of {1, 2, 1, 2}
  // turn {0, 0, 20, 10} into {1, 2, 19, 8}, even for sbsNone, which draws nothing. The bump gives
  // {2, 2, 18, 8} instead.
  TzqBarStaticLikeControlDrawParams p(Control);
  const COLORREF highlight = SysRGB(COLOR_BTNHIGHLIGHT), shadow = SysRGB(COLOR_BTNSHADOW);
  struct {
    TzqBarStaticBorderStyle Style;
    TRect Inside;
    bool Edged;
  } cases[] = {
      {sbsNone, TRect{1, 2, 19, 8}, false},  {sbsLowered, TRect{1, 2, 19, 8}, true},
      {sbsRaised, TRect{1, 2, 19, 8}, true}, {sbsEtched, TRect{1, 2, 19, 8}, true},
      {sbsBump, TRect{2, 2, 18, 8}, true},
  };
  for (auto& k : cases) {
    TPixelMap map(20, 10, Green);
    p.Canvas = map.Canvas.get();
    p.BorderStyle = k.Style;
    p.BorderOffsets = TRect{1, 2, 1, 2};
    TRect r{0, 0, 20, 10};
    Painter.DrawStaticBorder(&p, r);
    EXPECT_EQ(k.Inside, r) << int(k.Style);
    // a light and a dark side
    EXPECT_EQ(k.Edged, map.Count(TRect{0, 0, 20, 10}, highlight) > 0) << int(k.Style);
    EXPECT_EQ(k.Edged, map.Count(TRect{0, 0, 20, 10}, shadow) > 0) << int(k.Style);
    // This rectangle lies within the inside of every case, so one check of 96 green pixels serves
    // them all.
    EXPECT_EQ(16 * 6, map.Count(TRect{2, 2, 18, 8}, Green)) << "nothing drawn inside " << int(k.Style);
  }
}

TEST_F(PainterDrawing, AWrappedDescriptionKeepsTheRestOnItsSecondLine) {
  TPixelMap map(90, 60, Green);
  TzqBarItemControlDrawParams p(Control);
  p.Canvas = map.Canvas.get();
  // The map's canvas takes over the bar's font before the line height is measured. All the strips
  // below are cut at multiples of h, so h has to belong to the font that is drawn.
  map.Canvas->Font()->Assign(Bar->BarCanvas()->Font());
  Integer h = map.Canvas->Canvas()->TextHeight(u"Wg");
  Painter.DrawItemMultilineText(&p, u"Joins several clips into one file and keeps their chapters in order",
                                TRect{0, 0, 90, 60}, 0, 2);
  // Counts the pixels that are no longer green, whatever colour the text has.
  auto inked = [&](const TRect& R) { return R.Width() * R.Height() - map.Count(R, Green); };
  EXPECT_GT(inked(TRect{0, 0, 90, h}), 0);
  EXPECT_GT(inked(TRect{0, h, 90, 2 * h}), 0);
  EXPECT_EQ(0, inked(TRect{0, 2 * h, 90, 60})) << "never a third line";
  // The long rest reaches the end of the second line (its ellipsis).
  EXPECT_GT(inked(TRect{80, h, 90, 2 * h}), 0);
  map.Save("bars-menu-description.png", 4);
}

// A button measured with content offsets is drawn with them too: its glyph
// moves in by the left offset.
TEST_F(PainterDrawing, AButtonsContentOffsetsMoveWhatItDraws) {
  SetSquareGlyph(Item, clRed);
  // Paints a fresh control with the given offsets and gives the first column that holds red, or -1
  // if there is none. The offsets are set before the control is created, so measuring and drawing
  // use the same values.
  auto firstRedColumn = [&](const TRect& AOffsets) {
    TOffsetButtonControl::Offsets = AOffsets;
    std::unique_ptr<TzqBarItemControl> c(
        zqBar::CreateItemControl(TOffsetButtonControl::StaticClass(), Links->Items(0)));
    TPixelMap map(60, 40, Green);
    c->Paint(map.Canvas.get(), TRect{0, 0, 60, 40}, ptHorz);
    for (int x = 0; x < 60; ++x)
      if (map.Count(TRect{x, 0, x + 1, 40}, RGB(255, 0, 0)) > 0) return x;
    return -1;
  };
  const int plain = firstRedColumn(TRect{});
  ASSERT_GE(plain, 0);
  // Only the left offset is set, so the whole shift of 6 must come from it.
  EXPECT_EQ(plain + 6, firstRedColumn(TRect{6, 0, 0, 0}));
}

// A separator item on a toolbar draws its etched line across the bar: upright
// on a horizontal toolbar, lying on a vertical one.
TEST_F(PainterDrawing, AToolbarSeparatorsLineRunsAcrossTheBar) {
  // A separator that ends the row is not shown: another button follows it.
  Links->Add(Manager->AddItem(TzqBarSeparator::StaticClass()));
  AddButton(u"Save");
  // The list is taken off the bar and put back after both items were added; the separator's link
  // must then have a control, which the assertion below checks.
  Bar->SetItemLinks(nullptr);
  Bar->SetItemLinks(Links.get());
  TzqBarItemControl* control = Links->Items(1)->Control();
  ASSERT_NE(nullptr, control);
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical toolbar" : "horizontal toolbar");
    Bar->Vertical = vertical;
    const TRect R = vertical ? TRect{0, 0, 24, 8} : TRect{0, 0, 8, 24};
    TPixelMap map(24, 24, Green);
    control->Paint(map.Canvas.get(), R, Bar->GetPaintType());
    // The shadow line of the etched edge.
    Integer left = 24, right = -1, top = 24, bottom = -1;
    for (Integer y = 0; y < 24; ++y)
      for (Integer x = 0; x < 24; ++x)
        if (map.At(x, y) == SysRGB(COLOR_BTNSHADOW)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left);
    if (vertical)
      EXPECT_GT(right - left, 3 * (bottom - top + 1));
    else
      EXPECT_GT(bottom - top, 3 * (right - left + 1));
  }
}

// ---- glyph placement ----

// A painter that moves a downed glyph by 1 and a glyph drawn downed by 2 more.
class TShiftingPainter : public TzqBarPainter {
 public:
  Integer GlyphDownShift(TzqBarItemControl*) override { return 1; }
  Integer GlyphDrawDownedShift(TzqBarItemControl*, bool) override { return 2; }
};

TEST_F(PainterDrawing, ASmallGlyphCentresInAButtonsPlaceAtTheStartUnlessCentringIsAsked) {
  TShiftingPainter painter;
  Bar->SetOwnPainter(&painter);
  // Fills the draw parameters from which the next line reads the button size.
  Control->FillDrawParams(true);
  const TSize button = Control->DrawParams()->DefaultButtonSize;
  ASSERT_GT(button.cx, 16);
  const TSize image{16, 16};
  const TRect wide{10, 5, 110, 27}, tall{5, 10, 27, 110};
  // In the 100 by 22 rectangle at (10, 5) the centred place is 10 + (100 - 16) / 2 = 52 and 5 +
  // (22 - 16) / 2 = 8. Downed adds 1 to both, drawn downed 2 more, which gives (55, 11). Without
  // centring, the button's width takes the place of the 100. A menu centres the glyph even when
  // not asked to.
  struct {
    const char* Name;
    TzqBarPaintType Type;
    TRect Draw;
    bool Downed, DrawDowned, Centre;
    TPoint TopLeft;
  } cases[] = {
      {"horizontal", ptHorz, wide, false, false, false, {10 + (button.cx - 16) / 2, 8}},
      {"horizontal, centred", ptHorz, wide, false, false, true, {52, 8}},
      {"vertical", ptVert, tall, false, false, false, {8, 10 + (button.cy - 16) / 2}},
      {"vertical, centred", ptVert, tall, false, false, true, {8, 52}},
      {"menu", ptMenu, wide, false, false, false, {52, 8}},
      {"downed", ptHorz, wide, true, false, true, {53, 9}},
      {"downed, drawn downed", ptHorz, wide, true, true, true, {55, 11}},
  };
  for (auto& c : cases) {
    const TRect r = painter.GetSmallImageBounds(Control, image, c.Draw, c.Type, c.Downed, c.DrawDowned, c.Centre);
    EXPECT_EQ((TRect{c.TopLeft.X, c.TopLeft.Y, c.TopLeft.X + 16, c.TopLeft.Y + 16}), r) << c.Name;
  }
  // Large icons double a glyph on bars, not in menus.
  Manager->SetLargeIcons(true);
  EXPECT_EQ((TRect{44, 0, 76, 32}), painter.GetSmallImageBounds(Control, image, wide, ptHorz, false, false, true));
  EXPECT_EQ((TRect{52, 8, 68, 24}), painter.GetSmallImageBounds(Control, image, wide, ptMenu, false, false, true));
  Manager->SetLargeIcons(false);
  // The local painter is destroyed when the test body ends, before TearDown runs, so the bar must
  // not be left pointing to it.
  Bar->SetOwnPainter(&Painter);
}

TEST_F(PainterDrawing, ALargeGlyphMovesToItsLayoutsSideBesideACaption) {
  const TRect R{0, 0, 60, 50};
  const TSize image{32, 32};
  // Centred, the glyph lies at (14, 9). On a horizontal bar it keeps 4 pixels from the left or
  // right edge, 60 - 32 - 4 = 24, and 2 from the top or bottom, 50 - 32 - 2 = 16. A vertical bar
  // turns the layout clockwise: left becomes top, top becomes right, right becomes bottom and
  // bottom becomes left. The menu row ignores the layout.
  struct {
    TzqBarGlyphLayout Layout;
    TzqBarPaintType Type;
    TPoint TopLeft;
  } cases[] = {
      {glLeft, ptHorz, {4, 9}},     {glRight, ptHorz, {24, 9}}, {glTop, ptHorz, {14, 2}},
      {glBottom, ptHorz, {14, 16}}, {glLeft, ptVert, {14, 4}},  {glRight, ptVert, {14, 14}},
      {glTop, ptVert, {26, 9}},     {glBottom, ptVert, {2, 9}}, {glLeft, ptMenu, {14, 9}},
  };
  const TzqBarItemControlViewStructure withText{cpIcon, cpText}, iconOnly{cpIcon};
  for (auto& c : cases) {
    const TRect r = Painter.GetLargeImageBounds(Control, image, R, c.Type, withText, c.Layout);
    EXPECT_EQ((TRect{c.TopLeft.X, c.TopLeft.Y, c.TopLeft.X + 32, c.TopLeft.Y + 32}), r)
        << "layout " << int(c.Layout) << ", paint type " << int(c.Type);
    // Without a caption it stays centred.
    EXPECT_EQ((TRect{14, 9, 46, 41}), Painter.GetLargeImageBounds(Control, image, R, c.Type, iconOnly, c.Layout));
  }
}

// A label with a glyph and a caption: on a bar the glyph sits centred in a
// button's place at the start and the caption follows it; in a menu the glyph
// takes the icon column.
TEST_F(PainterDrawing, AStaticItemsGlyphSitsInAButtonsPlaceAndItsCaptionAfterIt) {
  auto* label = static_cast<TzqBarLabel*>(Manager->AddItem(TzqBarLabel::StaticClass()));
  label->SetCaption(u"Ready");
  SetSquareGlyph(label, clRed);
  Links->Add(label);
  Bar->SetItemLinks(nullptr);
  Bar->SetItemLinks(Links.get());
  TzqBarItemControl* control = Links->Items(1)->Control();
  ASSERT_NE(nullptr, control);
  const COLORREF red = RGB(255, 0, 0), text = SysRGB(COLOR_BTNTEXT);
  // The box of the pixels of a colour.
  auto box = [](TPixelMap& AMap, COLORREF AColor) {
    TRect b{1000, 1000, -1, -1};
    for (int y = 0; y < AMap.Bitmap.Height(); ++y)
      for (int x = 0; x < AMap.Bitmap.Width(); ++x)
        if (AMap.At(x, y) == AColor)
          b = TRect{std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1), std::max(b.Bottom, y + 1)};
    return b;
  };
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical bar" : "horizontal bar");
    Bar->Vertical = vertical;
    // The parameters are filled again after the direction changed, because the button size read
    // next has to belong to the bar as it now lies.
    control->FillDrawParams(true);
    const TSize button = control->DrawParams()->DefaultButtonSize;
    const TRect R = vertical ? TRect{0, 0, 24, 90} : TRect{0, 0, 90, 24};
    TPixelMap map(R.Width(), R.Height(), Green);
    control->Paint(map.Canvas.get(), R, Bar->GetPaintType());
    map.Save(vertical ? "bars-static-glyph-vertical.png" : "bars-static-glyph-horizontal.png", 4);
    // The glyph's red square is 10 pixels of a 16-pixel glyph.
    const TRect glyph = box(map, red), caption = box(map, text);
    ASSERT_EQ(10, glyph.Width());
    ASSERT_GT(caption.Right, caption.Left) << "the caption is drawn";
    if (vertical) {
      // The 16 pixel glyph is centred in the button's place, and its red square of 10 begins (16 -
      // 10) / 2 = 3 pixels further in. With a button height of 22 that would be 3 + 3 = 6. The
      // caption starts at least 2 pixels after the button's place.
      EXPECT_EQ((button.cy - 16) / 2 + 3, glyph.Top);
      EXPECT_GE(caption.Top, button.cy + 2);
    } else {
      EXPECT_EQ((button.cx - 16) / 2 + 3, glyph.Left);
      EXPECT_GE(caption.Left, button.cx + 2);
    }
  }
  Bar->Vertical = false;
  // The same control now serves as a menu item. Its parameters are filled once more after the kind
  // of the bar changed, and before it is painted.
  Bar->BarKind = bkSubMenu;
  control->FillDrawParams(true);
  const TRect R{0, 0, 120, 24};
  TPixelMap map(R.Width(), R.Height(), Green);
  control->Paint(map.Canvas.get(), R, ptMenu);
  map.Save("bars-static-glyph-menu.png", 4);
  TRect icon = Painter.SubMenuControlGetItemIconRect(R, Bar->IconAreaSize());
  const TRect glyph = box(map, red);
  // Only the middles are compared, so the check holds for any size of the icon column. The caption
  // has to begin at or after the column's right edge.
  EXPECT_EQ((icon.Left + icon.Right) / 2, (glyph.Left + glyph.Right) / 2);
  EXPECT_GE(box(map, text).Left, icon.Right);
}

}  // namespace
