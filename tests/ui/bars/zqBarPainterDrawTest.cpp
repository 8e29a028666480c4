#include "ItemControlTestUtil.h"

namespace {

// A button whose content keeps a margin inside its bounds.
class TOffsetButtonControl : public TzqBarButtonControl {
  QV_CLASS(TOffsetButtonControl, TzqBarButtonControl)
 public:
  TRect GetContentOffsets() override { return Offsets; }
  static inline TRect Offsets{};
};

}  // namespace

QV_CLASS_IMPL(TOffsetButtonControl, TzqBarButtonControl)

namespace {

const COLORREF Green = RGB(0, 128, 0);

class PainterDrawing : public TItemControlTest {
 protected:
  void SetUp() override {
    TItemControlTest::SetUp();
    Item = AddButton(u"Open");
    Bar = ShowLinks();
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
  APainter.DrawItemText(AControl, AMap.DC(), AText, R, 0, AEnabled, ASelected, ARotated, false, false, DT_SINGLELINE);
}

TEST_F(PainterDrawing, DisabledTextIsEmbossedOnlyWhenItsTwoColoursDiffer) {
  Item->SetEnabled(false);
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
  TPixelMap plain(24, 90, Green), marked(24, 90, Green);
  TcxCanvas* barCanvas = Bar->BarCanvas();
  // The control paints with its bar's canvas font, turned for the vertical bar.
  Painter.DrawItemText(Control, plain.DC(), u"Open", R, 0, true, false, true, false, false, DT_SINGLELINE);
  Painter.DrawItemText(Control, marked.DC(), u"&Open", R, 0, true, false, true, false, false, DT_SINGLELINE);
  std::vector<TPoint> extra;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 24; ++x)
      if (plain.At(x, y) != marked.At(x, y)) extra.push_back(TPoint{x, y});
  ASSERT_FALSE(extra.empty());
  for (const TPoint& p : extra) EXPECT_EQ(extra[0].X, p.X) << "a vertical line";
  HDC dc = barCanvas->Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, barCanvas->Font()->Handle());
  SIZE o{};
  GetTextExtentPoint32W(dc, u"O", 1, &o);
  SelectObject(dc, old);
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
    Painter.ProgressControlDrawBar(&p, bar, clRed);
    EXPECT_EQ(k.Red, map.Count(bar, red)) << k.Name;
    EXPECT_EQ(60 * 12 - k.Red, map.Count(bar, SysRGB(COLOR_BTNFACE))) << k.Name;
  }
  EXPECT_EQ(std::string("RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRRRRR..RRRRR.....\n"),
            map.Map(TRect{0, 0, 60, 1}, {{red, 'R'}, {SysRGB(COLOR_BTNFACE), '.'}}));
}

TEST_F(PainterDrawing, SpinButtonsNeedTwiceTheirColumnAndEllipsisDotsSevenPixels) {
  TzqBarSpinEditDrawParams spin(Control);
  // Height 20: arrows 7 x 4, a column of 7 + 8 - 2 + 4 = 17 plus its indents.
  EXPECT_EQ(17, Painter.GetSpinEditButtonWidth(ptHorz, TRect{0, 0, 60, 20}));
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
  Painter.DrawEllipsis(&p, TRect{0, 0, 6, 10});
  EXPECT_EQ(0, map.Count(TRect{0, 0, 20, 10}, SysRGB(COLOR_BTNTEXT)));
  Painter.DrawEllipsis(&p, TRect{0, 0, 14, 10});
  EXPECT_EQ(std::string("..##..##..##..\n..##..##..##..\n"),
            map.Map(TRect{0, 6, 14, 8}, {{SysRGB(COLOR_BTNTEXT), '#'}, {Green, '.'}}));
}

TEST_F(PainterDrawing, AWrappedDescriptionKeepsTheRestOnItsSecondLine) {
  TPixelMap map(90, 60, Green);
  TzqBarItemControlDrawParams p(Control);
  p.Canvas = map.Canvas.get();
  map.Canvas->Font()->Assign(Bar->BarCanvas()->Font());
  Integer h = map.Canvas->Canvas()->TextHeight(u"Wg");
  Painter.DrawItemMultilineText(&p, u"Joins several clips into one file and keeps their chapters in order",
                                TRect{0, 0, 90, 60}, 0, 2);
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
  EXPECT_EQ(plain + 6, firstRedColumn(TRect{6, 0, 0, 0}));
}

// A separator item on a toolbar draws its etched line across the bar: upright
// on a horizontal toolbar, lying on a vertical one.
TEST_F(PainterDrawing, AToolbarSeparatorsLineRunsAcrossTheBar) {
  // A separator that ends the row is not shown: another button follows it.
  Links->Add(Manager->AddItem(TzqBarSeparator::StaticClass()));
  AddButton(u"Save");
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

}  // namespace
