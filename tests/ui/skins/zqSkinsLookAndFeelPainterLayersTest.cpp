// The skin painter's layered operations drawn from elements of plain
// colours (a face, a one-pixel frame), so that a pixel map shows which
// layer lands where: what is clipped, what is pushed over a border and
// which sides keep their frame.

#include <memory>
#include <vector>

#include "SkinsTestUtil.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

namespace {

constexpr TColor kLayersFace = TColor(0x808080), kLayersFrame = TColor(0xFF0000), kLayersInk = TColor(0x000000),
                 kLayersClient = TColor(0x00FF00), kLayersRed = TColor(0x0000FF);

const std::map<COLORREF, char> kLayersLegend{{0xFFFFFF, '.'}, {0x808080, 'g'}, {0xFF0000, 'b'},
                                             {0x000000, 'k'}, {0x00FF00, 'c'}, {0x0000FF, 'r'}};

class TSkinPainterLayersTest : public TPaintersTest {
 protected:
  // Elements draw through the imaging library, which the skin core's start loads.
  void SetUp() override {
    TPaintersTest::SetUp();
    zqSkinsCore::RegisterUnit();
    InitializeUnits();
  }

  // An element of one face colour, with a one-pixel frame when AFrame is not clNone.
  TzqSkinElement* Element(TColor AFace, TColor AFrame = clNone, const TRect& AOffsets = {0, 0, 0, 0}) {
    FElements.push_back(std::make_unique<TzqSkinElement>());
    TzqSkinElement* e = FElements.back().get();
    e->SetColor(AFace);
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) e->Borders()->Items(side)->SetColor(AFrame);
    e->ContentOffset()->SetRect(AOffsets);
    return e;
  }

  // A painter without a skin resource: its skin info holds only what a test puts there.
  TzqSkinLookAndFeelPainter FPainter;
  TzqSkinLookAndFeelPainterInfo* Info() { return FPainter.GetSkinInfo(); }

 private:
  std::vector<std::unique_ptr<TzqSkinElement>> FElements;
};

}  // namespace

TEST_F(TSkinPainterLayersTest, ColoursCountAsAssignedExceptNoneAndDefault) {
  using zqSkinsLookAndFeelPainter::IsColorAssigned;
  using zqSkinsLookAndFeelPainter::IsSkinColorAssigned;
  const struct {
    TColor Color;
    bool Assigned;
  } cases[] = {{clNone, false}, {clDefault, false}, {clBlack, true}, {clRed, true}, {clBtnFace, true}};
  for (const auto& c : cases) {
    TzqSkinColor color;
    color.SetValue(c.Color);
    EXPECT_EQ(IsColorAssigned(c.Color), c.Assigned) << std::hex << c.Color;
    EXPECT_EQ(IsSkinColorAssigned(&color), c.Assigned) << std::hex << c.Color;
  }
  EXPECT_FALSE(IsSkinColorAssigned(nullptr)) << "a colour the skin lacks";
}

TEST_F(TSkinPainterLayersTest, WithoutDetailsTheCallersValueStays) {
  TzqSkinDetails callers;
  TzqSkinDetails* details = &callers;
  EXPECT_FALSE(FPainter.GetPainterDetails(&details));
  EXPECT_EQ(details, &callers);
}

TEST_F(TSkinPainterLayersTest, AGroupBoxFramesOnlyTheSidesItIsAskedFor) {
  // The frame's offsets are 1 and each side's border counts its width of 1
  // (even uncoloured): the frame shows 2 pixels deep on each asked side.
  Info()->GroupBoxElements[cxgpTop] = Element(kLayersRed, clNone, {1, 1, 1, 1});
  Info()->GroupBoxClient = Element(kLayersClient);
  const struct {
    TcxBorders Borders;
    std::string Map;
  } cases[] = {
      {cxBordersAll, Rows({"rrrrrr", "rrrrrr", "rrccrr", "rrccrr", "rrrrrr", "rrrrrr"})},
      {TcxBorders{bLeft, bTop}, Rows({"rrrrrr", "rrrrrr", "rrcccc", "rrcccc", "rrcccc", "rrcccc"})},
      {TcxBorders{bBottom}, Rows({"cccccc", "cccccc", "cccccc", "cccccc", "rrrrrr", "rrrrrr"})},
      {TcxBorders{}, Rows({"cccccc", "cccccc", "cccccc", "cccccc", "cccccc", "cccccc"})},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite fx(6, 6);
    FPainter.DrawGroupBoxContent(&fx.Cx, TRect{0, 0, 6, 6}, cxgpTop, c.Borders);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map);
  }
  TCanvasFixtureLite empty(6, 6);
  FPainter.DrawGroupBoxContent(&empty.Cx, TRect{2, 2, 2, 6}, cxgpTop, cxBordersAll);
  EXPECT_EQ(empty.Surface.Map(kLayersLegend).find_first_not_of(".\n"), std::string::npos)
      << "nothing for an empty rect";
}

TEST_F(TSkinPainterLayersTest, MergedEditorButtonsPushTheirOuterBordersOutOfTheClip) {
  // A button face with a frame, content offsets of 3 and black ellipsis dots.
  TzqSkinElement* button = Element(kLayersFace, kLayersFrame, {3, 3, 3, 3});
  button->SetTextColor(kLayersInk);
  Info()->EditButtonElements[0] = button;
  Info()->EditButtonElements[1] = Element(kLayersFace, kLayersFrame, {3, 3, 3, 3});
  const char* frame = "bbbbbbbbbbbbbbbbbbbb..";
  const char* face = "bggggggggggggggggggb..";
  // Content 14 wide: 2-pixel dots from (14 - 10) div 2 = 2 past its left.
  const char* dots = "bggggkkggkkggkkggggb..";
  const std::string single =
      Rows({frame, face, face, face, face, face, face, dots, dots, face, face, face, face, face, face, frame});
  // Merged: the drawing grows by one at the top, the bottom and the right,
  // and the content's right side comes back to one pixel inside: 17 wide.
  const char* mergedFace = "bggggggggggggggggggg..";
  const char* mergedDots = "bgggggkkggkkggkkgggg..";
  const std::string merged =
      Rows({mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedDots, mergedDots,
            mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace});
  for (bool mergeBorders : {false, true}) {
    Info()->EditButtonMergeBorders = mergeBorders;
    TCanvasFixtureLite fx(22, 16);
    FPainter.DrawEditorButton(&fx.Cx, TRect{0, 0, 20, 16}, cxbkEllipsisBtn, cxbsNormal, cxbpRight);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + (mergeBorders ? merged : single))
        << "merged " << mergeBorders;
  }
}

TEST_F(TSkinPainterLayersTest, FootersCutTheirPanelsFrameWhereCellsAdjoin) {
  Info()->FooterPanel = Element(kLayersFace, kLayersFrame, {2, 2, 2, 2});
  // The footer content: the panel is pushed out by the footer border (1) at
  // the sides and the bottom and by the separator (1) at the top, so its
  // frame falls outside the clip.
  {
    TCanvasFixtureLite fx(8, 5);
    FPainter.DrawFooterContent(&fx.Cx, TRect{1, 1, 7, 4}, TcxViewParams());
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend),
              "\n" + Rows({"........", ".gggggg.", ".gggggg.", ".gggggg.", "........"}));
  }
  // With a background picture the Office-2003 footer is drawn instead.
  {
    TBitmap picture;
    picture.SetSize(4, 4);
    TcxViewParams params;
    params.Bitmap = &picture;
    params.Color = clWhite;
    TCanvasFixtureLite got(8, 5), expected(8, 5);
    FPainter.DrawFooterContent(&got.Cx, TRect{1, 1, 7, 4}, params);
    TcxOffice11LookAndFeelPainter().DrawFooterContent(&expected.Cx, TRect{1, 1, 7, 4}, params);
    EXPECT_TRUE(got.Surface.Pixels().Px == expected.Surface.Pixels().Px);
    EXPECT_EQ(got.Surface.Map(kLayersLegend).find('g'), std::string::npos);
  }
  // A footer with a separator: only the ring of the content offsets (the top
  // one the separator's 1) is drawn; sides without a border push the frame out.
  const struct {
    TcxBorders Borders;
    std::string Map;
  } cases[] = {
      {cxBordersAll,
       Rows({"..........", ".bbbbbbbb.", ".bg....gb.", ".bg....gb.", ".bggggggb.", ".bbbbbbbb.", ".........."})},
      {TcxBorders{bTop},
       Rows({"..........", "bbbbbbbbbb", "ggg....ggg", "ggg....ggg", "gggggggggg", "gggggggggg", "gggggggggg"})},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite fx(10, 7);
    FPainter.DrawFooterWithSeparator(&fx.Cx, TRect{1, 1, 9, 6}, c.Borders);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map);
  }
}

TEST_F(TSkinPainterLayersTest, ALayoutItemShowsOnlyItsBorderedSidesWhenNormal) {
  TzqSkinElement* item = Element(kLayersFace, kLayersFrame);
  item->Image()->Margins()->SetRect(TRect{1, 1, 1, 1});
  Info()->LayoutViewItem = item;
  const std::string framed = Rows({"bbbbb", "bgggb", "bgggb", "bbbbb"});
  const struct {
    TcxButtonState State;
    TcxBorders Borders;
    std::string Map;
  } cases[] = {
      {cxbsNormal, TcxBorders{}, Rows({".....", ".....", ".....", "....."})},
      {cxbsNormal, TcxBorders{bLeft}, Rows({"bgggg", "bgggg", "bgggg", "bgggg"})},
      {cxbsNormal, cxBordersAll, framed},
      {cxbsHot, TcxBorders{}, framed},
      {cxbsPressed, TcxBorders{bLeft}, framed},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite fx(5, 4);
    FPainter.LayoutViewDrawItem(&fx.Cx, TRect{0, 0, 5, 4}, c.State, c.Borders);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map) << int(c.State);
  }
}

TEST_F(TSkinPainterLayersTest, ATurnedGroupBoxExpandButtonTurnsItsGlyph) {
  // A glyph red in its upper half and blue in its lower half.
  TzqSkinElement* glyph = Element(clNone);
  glyph->Image()->SetStates(TzqSkinElementStates(1u << esNormal));
  glyph->Image()->SetStretch(smStretch);
  TRGBColors bits(16, 0xFF0000FFu);
  std::fill(bits.begin(), bits.begin() + 8, 0xFFFF0000u);
  glyph->Image()->Texture()->LoadFromBits(4, 4, bits, true);
  glyph->Image()->SetIsDirty(true);
  Info()->GroupExpandButton = glyph;
  // Turning by +90 is counter-clockwise: the upper half goes to the left.
  const struct {
    TcxRotationAngle Angle;
    std::string Map;
  } cases[] = {
      {ra0, Rows({"......", ".rrrr.", ".rrrr.", ".bbbb.", ".bbbb.", "......"})},
      {ra180, Rows({"......", ".bbbb.", ".bbbb.", ".rrrr.", ".rrrr.", "......"})},
      {raPlus90, Rows({"......", ".rrbb.", ".rrbb.", ".rrbb.", ".rrbb.", "......"})},
      {raMinus90, Rows({"......", ".bbrr.", ".bbrr.", ".bbrr.", ".bbrr.", "......"})},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite fx(6, 6);
    FPainter.DrawGroupBoxExpandButton(&fx.Cx, TRect{1, 1, 5, 5}, cxbsNormal, true, c.Angle);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map) << int(c.Angle);
  }
  // A button wider than high: the turned glyph fills it, its halves side by side.
  TCanvasFixtureLite wide(10, 4);
  FPainter.DrawGroupBoxExpandButton(&wide.Cx, TRect{1, 0, 9, 4}, cxbsNormal, true, raPlus90);
  const std::string map = wide.Surface.Map(kLayersLegend);
  for (int y = 0; y < 4; ++y) {
    // The stretched glyph blends where its halves meet.
    const std::string row = map.substr(size_t(y) * 11, 10);
    EXPECT_EQ(row.substr(0, 3), ".rr") << row;
    EXPECT_EQ(row.substr(8), "b.") << row;
    EXPECT_EQ(row.find('.', 1), 9u) << row;
  }
}
