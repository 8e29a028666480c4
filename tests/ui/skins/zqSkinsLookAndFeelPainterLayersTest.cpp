// The skin painter's layered operations drawn from elements of plain
// colours (a face, a one-pixel frame), so that a pixel map shows which
// layer lands where: what is clipped, what is pushed over a border and
// which sides keep their frame.

#include <functional>
#include <memory>
#include <vector>

#include "SkinsTestUtil.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/zqSkinsCore.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

namespace {

// Checks what the skin painter draws, answers as colours and measures when its skin info holds
// only hand-made elements and colours. A test puts an element or colour into a slot of the info,
// calls the painter, and compares a small canvas, one pixel or a returned value with what is
// expected. The drawing tests spell out character maps, while the table-driven ones walk arrays of
// function pointers that name the slot, the call and the result. Several tests also ask an
// Office-2003 painter, whose answer is expected where the skin has none. The slots hold plain
// pointers, so whatever is put there must live until the last call that reads it, and the table
// tests clear a slot before they move on.
constexpr TColor kLayersFace = TColor(0x808080), kLayersFrame = TColor(0xFF0000), kLayersInk = TColor(0x000000),
                 kLayersClient = TColor(0x00FF00), kLayersRed = TColor(0x0000FF);

// The keys are COLORREF values with blue in the high byte, so 0xFF0000 is blue and 0x0000FF is
// red. White stands for the bare canvas, so a dot means either that nothing was drawn or that
// white was painted; a test that must tell the two apart fills the canvas with ink first.
const std::map<COLORREF, char> kLayersLegend{{0xFFFFFF, '.'}, {0x808080, 'g'}, {0xFF0000, 'b'},
                                             {0x000000, 'k'}, {0x00FF00, 'c'}, {0x0000FF, 'r'}};

// Fixture that owns the elements and the painter. A test builds elements with Element or Frames
// and hands them to the painter through Info; the fixture keeps them alive until the test is over,
// so a test never deletes one.
class TSkinPainterLayersTest : public TPaintersTest {
 protected:
  // Elements draw through the imaging library, which the skin core's start loads.
  void SetUp() override {
    // The base fixture is set up first, then the skin core is registered, and only then are the
    // units initialised.
    TPaintersTest::SetUp();
    zqSkinsCore::RegisterUnit();
    InitializeUnits();
  }

  // An element of one face colour, with a one-pixel frame when AFrame is not clNone.
  TzqSkinElement* Element(TColor AFace, TColor AFrame = clNone, const TRect& AOffsets = {0, 0, 0, 0}) {
    // The vector holds pointers, not the elements themselves, so a pointer returned earlier stays
    // valid when a later call makes the vector grow.
    FElements.push_back(std::make_unique<TzqSkinElement>());
    TzqSkinElement* e = FElements.back().get();
    e->SetColor(AFace);
    // The four sides get the same colour. With clNone they stay uncoloured, though their width
    // still counts wherever the painter adds border widths to offsets.
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) e->Borders()->Items(side)->SetColor(AFrame);
    e->ContentOffset()->SetRect(AOffsets);
    return e;
  }

  // An element whose 4 × 4 frames (states esNormal to esActive, AImageCount
  // images) are each one plain colour, FrameColour of its image and state;
  // drawn unscaled in the middle of its rect, or stretched over it.
  TzqSkinElement* Frames(Integer AImageCount, Byte ABlue = 77, TzqSkinStretchMode AStretch = smNoResize) {
    // No face colour and no frame, so only the image's own pixels can show on the canvas.
    TzqSkinElement* e = Element(clNone);
    e->SetImageCount(AImageCount);
    // Sets one bit for each state from 0 up to esActive. If esActive were 4, this would be (1 <<
    // 5) - 1 = 31, five bits for five states.
    e->Image()->SetStates(TzqSkinElementStates((1u << (esActive + 1)) - 1));
    e->Image()->SetStretch(AStretch);
    // The frames lie side by side in a single row 4 pixels high: first the states of image 0, then
    // those of image 1, and so on. This order must agree with the index arithmetic in the loop
    // below.
    const int frames = AImageCount * (esActive + 1), w = frames * 4;
    TRGBColors bits(size_t(w) * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < w; ++x) {
        // x / 4 is the number of the frame; dividing it by the count of states gives the image,
        // and the remainder gives the state. With five states, x = 26 is in frame 6, which is
        // image 1, state 1.
        const COLORREF c = FrameColour(x / 4 / (esActive + 1), x / 4 % (esActive + 1), ABlue);
        // Turns a COLORREF, with red in the low byte, into an opaque ARGB pixel, with blue in the
        // low byte. RGB(20, 10, 77) is 0x4D0A14 as a COLORREF and becomes 0xFF140A4D here. Without
        // the swap, red and blue would change places and the pixel checks would fail.
        bits[size_t(y * w + x)] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    e->Image()->Texture()->LoadFromBits(w, 4, bits, true);
    e->Image()->SetIsDirty(true);
    return e;
  }
  // Red tells the image and green the state, so a wrong pixel shows at once which of the two is
  // off. Image 8 in state 2 gives red 20 + 160 = 180 and green 10 + 80 = 90. Blue is free to tell
  // two overlapping elements apart. The steps keep red within a byte up to image 11 and green up
  // to state 6.
  static COLORREF FrameColour(int AImageIndex, int AState, Byte ABlue = 77) {
    return RGB(20 + 20 * AImageIndex, 10 + 40 * AState, ABlue);
  }

  // A painter without a skin resource: its skin info holds only what a test puts there.
  TzqSkinLookAndFeelPainter FPainter;
  // Gives direct access to the slots the painter reads. A slot left null stands for a skin that
  // lacks that piece.
  TzqSkinLookAndFeelPainterInfo* Info() { return FPainter.GetSkinInfo(); }

 private:
  // Sole owner of the elements that Element and Frames return.
  std::vector<std::unique_ptr<TzqSkinElement>> FElements;
};

}  // namespace

// The two helpers must agree, one judging a plain TColor and the other a skin colour object by its
// value. clBtnFace is an index into the system colours rather than an RGB value, and it still
// counts as assigned.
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
  // Null is a legal argument, so an empty slot of the info can be passed on without a check of its
  // own.
  EXPECT_FALSE(IsSkinColorAssigned(nullptr)) << "a colour the skin lacks";
}

// The pointer starts out at a real object on purpose: if the call stored null or anything else
// before returning false, the second check would see it.
TEST_F(TSkinPainterLayersTest, WithoutDetailsTheCallersValueStays) {
  TzqSkinDetails callers;
  TzqSkinDetails* details = &callers;
  EXPECT_FALSE(FPainter.GetPainterDetails(&details));
  EXPECT_EQ(details, &callers);
}

// The client element covers whatever the asked sides leave free. In the 6 × 6 rect, four sides of
// 2 pixels leave a 2 × 2 client in the middle; with only left and top asked for, the client
// reaches the right and bottom edges and is 4 × 4.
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
    // A fresh canvas for each case, so that no pixel of the case before can fill a gap in this
    // one.
    TCanvasFixtureLite fx(6, 6);
    FPainter.DrawGroupBoxContent(&fx.Cx, TRect{0, 0, 6, 6}, cxgpTop, c.Borders);
    // The leading line break starts both maps on a line of their own in a failure message, so that
    // their rows line up and can be compared by eye.
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map);
  }
  // The rect has a height of 4 but no width. The map may then hold nothing but dots and line
  // breaks, which is what npos stands for here.
  TCanvasFixtureLite empty(6, 6);
  FPainter.DrawGroupBoxContent(&empty.Cx, TRect{2, 2, 2, 6}, cxgpTop, cxBordersAll);
  EXPECT_EQ(empty.Surface.Map(kLayersLegend).find_first_not_of(".\n"), std::string::npos)
      << "nothing for an empty rect";
}

// Draws the same button with and without merged borders. The canvas is 22 wide and the button 20,
// so the two dots that end each row also prove that nothing leaks past its right edge when the
// drawing is made larger than the rect.
TEST_F(TSkinPainterLayersTest, MergedEditorButtonsPushTheirOuterBordersOutOfTheClip) {
  // A button face with a frame, content offsets of 3 and black ellipsis dots.
  TzqSkinElement* button = Element(kLayersFace, kLayersFrame, {3, 3, 3, 3});
  // The dots are drawn in the element's text colour, so ink in the map can only come from the
  // ellipsis.
  button->SetTextColor(kLayersInk);
  Info()->EditButtonElements[0] = button;
  Info()->EditButtonElements[1] = Element(kLayersFace, kLayersFrame, {3, 3, 3, 3});
  const char* frame = "bbbbbbbbbbbbbbbbbbbb..";
  const char* face = "bggggggggggggggggggb..";
  // Content 14 wide: 2-pixel dots from (14 - 10) div 2 = 2 past its left.
  const char* dots = "bggggkkggkkggkkggggb..";
  // Sixteen rows: the frame, six of face, two of dots, six of face, the frame. Offsets of 3 leave
  // a content 10 high, so dots 2 high start (10 - 2) div 2 = 4 below row 3, at row 7.
  const std::string single =
      Rows({frame, face, face, face, face, face, face, dots, dots, face, face, face, face, face, face, frame});
  // Merged: the drawing grows by one at the top, the bottom and the right,
  // and the content's right side comes back to one pixel inside: 17 wide.
  const char* mergedFace = "bggggggggggggggggggg..";
  // The first dot starts at column 3 + (17 - 10) div 2 = 6, one further right than in the unmerged
  // button. The left frame is still there because a button at the right end of an editor does not
  // push that side out.
  const char* mergedDots = "bgggggkkggkkggkkgggg..";
  const std::string merged =
      Rows({mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedDots, mergedDots,
            mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace, mergedFace});
  for (bool mergeBorders : {false, true}) {
    // The flag belongs to the skin info, not to the call, so it has to be set before the button is
    // drawn.
    Info()->EditButtonMergeBorders = mergeBorders;
    TCanvasFixtureLite fx(22, 16);
    FPainter.DrawEditorButton(&fx.Cx, TRect{0, 0, 20, 16}, cxbkEllipsisBtn, cxbsNormal, cxbpRight);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + (mergeBorders ? merged : single))
        << "merged " << mergeBorders;
  }
}

// Goes through the footer operations with one panel element: the plain footer, the footer over a
// background picture, the footer with a separator, and last the single cell, which has an element
// of its own.
TEST_F(TSkinPainterLayersTest, FootersCutTheirPanelsFrameWhereCellsAdjoin) {
  Info()->FooterPanel = Element(kLayersFace, kLayersFrame, {2, 2, 2, 2});
  // The footer content: the panel is pushed out by the footer border (1) at
  // the sides and the bottom and by the separator (1) at the top, so its
  // frame falls outside the clip.
  {
    // The rect from (1, 1) to (7, 4) grows by one on each side to fill the 8 × 5 canvas. The frame
    // would then lie in the outermost rows and columns, and the clip to the original rect keeps
    // them white.
    TCanvasFixtureLite fx(8, 5);
    FPainter.DrawFooterContent(&fx.Cx, TRect{1, 1, 7, 4}, TcxViewParams());
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend),
              "\n" + Rows({"........", ".gggggg.", ".gggggg.", ".gggggg.", "........"}));
  }
  // With a background picture the Office-2003 footer is drawn instead.
  {
    // The picture is given a size but no content: its presence in the view params is what switches
    // the painter to the other footer.
    TBitmap picture;
    picture.SetSize(4, 4);
    TcxViewParams params;
    params.Bitmap = &picture;
    params.Color = clWhite;
    TCanvasFixtureLite got(8, 5), expected(8, 5);
    FPainter.DrawFooterContent(&got.Cx, TRect{1, 1, 7, 4}, params);
    TcxOffice11LookAndFeelPainter().DrawFooterContent(&expected.Cx, TRect{1, 1, 7, 4}, params);
    // Compares raw pixels rather than maps, since the Office-2003 footer may use colours that the
    // legend does not have.
    EXPECT_TRUE(got.Surface.Pixels().Px == expected.Surface.Pixels().Px);
    // Makes sure as well that no face of the skin's panel shows.
    EXPECT_EQ(got.Surface.Map(kLayersLegend).find('g'), std::string::npos);
  }
  // A footer with a separator: only the ring of the content offsets (the top
  // one the separator's 1) is drawn; sides without a border push the frame out.
  const struct {
    // With all borders, the rect from (1, 1) to (9, 6) has a ring 2 deep at the left, right and
    // bottom and 1 deep at the top, around a free middle of 4 × 2. With only the top, the other
    // sides move out by at least 2, so that even their frame leaves the canvas. The face then
    // reaches columns 0 and 9, outside the rect: this drawing is not clipped to it, but the free
    // middle stays where it was.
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
  // A footer cell is its element with the text over it: no border of its
  // own, no fill in the cell's background colour.
  Info()->FooterCell = Element(kLayersFace, clNone, {1, 2, 3, 1});
  // The offsets are 1, 2, 3 and 1, so a single border size has to be the right one, 3, for the
  // text to clear every side.
  EXPECT_EQ(FPainter.FooterCellBorderSize(), 3) << "the largest offset";
  TCanvasFixtureLite cell(40, 16);
  // The cell element is already in place here, so a white canvas shows that the border call itself
  // draws nothing.
  FPainter.DrawFooterCellBorder(&cell.Cx, TRect{0, 0, 40, 16});
  EXPECT_EQ(cell.Surface.Map(kLayersLegend).find_first_not_of(".\n"), std::string::npos);
  // Red is passed as the cell's background colour and is used nowhere else in this drawing, so a
  // single red pixel would betray a fill.
  FPainter.DrawFooterCellContent(&cell.Cx, TRect{0, 0, 40, 16}, taCenter, vaCenter, false, u"WW", nullptr, kLayersInk,
                                 kLayersRed, TcxDrawBackgroundEvent());
  const std::string map = cell.Surface.Map(kLayersLegend);
  EXPECT_EQ(map[0], 'g') << "the cell element";
  EXPECT_EQ(map.find('r'), std::string::npos) << "no background fill";
  // Asks only for some pixel that is not face: the exact shape and shades of the letters depend on
  // the font and its smoothing, so no map is spelled out.
  EXPECT_NE(map.find_first_not_of("g\n"), std::string::npos) << "the text";
}

// In the normal state the borders decide: none means that not even the face is drawn, and with the
// left one alone the face runs to the other three edges. Hot and pressed ignore the borders and
// show the full frame.
TEST_F(TSkinPainterLayersTest, ALayoutItemShowsOnlyItsBorderedSidesWhenNormal) {
  TzqSkinElement* item = Element(kLayersFace, kLayersFrame);
  // The margins are set to 1, the same as the width of the frame.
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

// The glyph's two halves differ, so each of the four angles gives a map of its own and a turn in
// the wrong direction cannot pass unseen.
TEST_F(TSkinPainterLayersTest, ATurnedGroupBoxExpandButtonTurnsItsGlyph) {
  // A glyph red in its upper half and blue in its lower half.
  TzqSkinElement* glyph = Element(clNone);
  glyph->Image()->SetStates(TzqSkinElementStates(1u << esNormal));
  // Stretched, so that the glyph covers the button's rect whatever its size; the wide button
  // further down relies on this.
  glyph->Image()->SetStretch(smStretch);
  // Texture pixels are ARGB, unlike the TColor constants above, so 0xFF0000FF is opaque blue here.
  // The first 8 of the 16 pixels, the two upper rows of 4, are then overwritten with red.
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
    // The rect leaves one pixel free all round on the 6 × 6 canvas, so that a glyph turned about
    // the wrong centre would show up in the margin.
    FPainter.DrawGroupBoxExpandButton(&fx.Cx, TRect{1, 1, 5, 5}, cxbsNormal, true, c.Angle);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map) << int(c.Angle);
  }
  // A button wider than high: the turned glyph fills it, its halves side by side.
  TCanvasFixtureLite wide(10, 4);
  // The rect is 8 wide and 4 high, so after a quarter turn the glyph has to be fitted to the new
  // proportions instead of staying a 4 × 4 square.
  FPainter.DrawGroupBoxExpandButton(&wide.Cx, TRect{1, 0, 9, 4}, cxbsNormal, true, raPlus90);
  const std::string map = wide.Surface.Map(kLayersLegend);
  // A row of the map is 10 characters and a line break, hence the step of 11. Only columns 1, 2
  // and 8 are checked for an exact colour, as they lie away from the blended middle.
  for (int y = 0; y < 4; ++y) {
    // The stretched glyph blends where its halves meet.
    const std::string row = map.substr(size_t(y) * 11, 10);
    EXPECT_EQ(row.substr(0, 3), ".rr") << row;
    EXPECT_EQ(row.substr(8), "b.") << row;
    // The search starts past the white column 0, and the next white must be column 9: the glyph
    // leaves no gap across the whole width of the button.
    EXPECT_EQ(row.find('.', 1), 9u) << row;
  }
}

namespace {

using TSkinPainterColourMethod = TColor (TcxCustomLookAndFeelPainter::*)();
using TzqInfo = TzqSkinLookAndFeelPainterInfo;

// Present: any value of the member is the answer. Valid: clNone and
// clDefault are not, and the Office-2003 painter answers instead.
enum TSkinPainterColourRule { scrPresent, scrValid };

// One method of the painter and the colour slot it reads. Member returns a reference to the slot's
// pointer, so that the same function serves to fill the slot and to clear it.
struct TSkinPainterColourCase {
  const char* Name;
  TSkinPainterColourMethod Method;
  TzqSkinColor*& (*Member)(TzqInfo*);
  TSkinPainterColourRule Rule;
};

// The same for a colour that comes from an element; one element can back two methods, one through
// its Color and one through its TextColor.
struct TSkinPainterElementColourCase {
  const char* Name;
  TSkinPainterColourMethod Method;
  TzqSkinElement*& (*Member)(TzqInfo*);
  bool Text;  // the element's TextColor, else its Color
  TSkinPainterColourRule Rule;
};

// The method's name is turned into a string for the failure trace, and the lambda captures
// nothing, so that it converts to the plain function pointer in the case struct.
#define QV_COLOUR(Method, Member, Rule)                                                                          \
  {                                                                                                              \
#Method, &TcxCustomLookAndFeelPainter::Method, [](TzqInfo * i) -> TzqSkinColor*& { return i->Member; }, Rule \
  }
// Member is pasted after the arrow as it stands, so an indexed slot such as VGridLine[0] works as
// well as a plain one.
#define QV_ELEMENT_COLOUR(Method, Member, Text, Rule)                                                               \
  {                                                                                                                 \
#Method, &TcxCustomLookAndFeelPainter::Method, [](TzqInfo * i) -> TzqSkinElement*& { return i->Member; }, Text, \
                                                                                                           Rule     \
  }

// Methods that share a slot may follow different rules. When ContentColor holds clNone,
// DefaultContentColor gives the Office-2003 colour while DefaultSchedulerBackgroundColor gives
// clNone itself. A new row therefore needs its rule checked against the painter and not copied
// from its neighbour.
const TSkinPainterColourCase kSkinPainterColourCases[] = {
    QV_COLOUR(DefaultContentColor, ContentColor, scrValid),
    QV_COLOUR(DefaultGridDetailsSiteColor, ContentColor, scrValid),
    QV_COLOUR(GetCustomizationFormListBackgroundColor, ContentColor, scrValid),
    QV_COLOUR(DefaultSchedulerBackgroundColor, ContentColor, scrPresent),
    QV_COLOUR(DefaultSchedulerControlColor, ContentColor, scrPresent),
    QV_COLOUR(DefaultContentEvenColor, ContentEvenColor, scrValid),
    QV_COLOUR(DefaultContentOddColor, ContentOddColor, scrValid),
    QV_COLOUR(DefaultContentTextColor, ContentTextColor, scrValid),
    QV_COLOUR(DefaultHyperlinkTextColor, HyperLinkTextColor, scrValid),
    QV_COLOUR(DefaultHeaderBackgroundColor, HeaderBackgroundColor, scrPresent),
    QV_COLOUR(DefaultHeaderBackgroundTextColor, HeaderBackgroundTextColor, scrPresent),
    QV_COLOUR(DefaultSelectionColor, SelectionColor, scrPresent),
    QV_COLOUR(DefaultSelectionTextColor, SelectionTextColor, scrPresent),
    QV_COLOUR(LayoutControlEmptyAreaColor, LayoutControlColor, scrPresent),
    QV_COLOUR(DefaultSchedulerNavigatorColor, SchedulerNavigatorColor, scrPresent),
    QV_COLOUR(DefaultSchedulerBorderColor, ContainerBorderColor, scrPresent),
    QV_COLOUR(ScreenTipGetDescriptionTextColor, ScreenTipItem, scrPresent),
    QV_COLOUR(ScreenTipGetTitleTextColor, ScreenTipTitleItem, scrPresent),
    QV_COLOUR(GridGroupRowStyleOffice11SeparatorColor, GridGroupRowStyleOffice11SeparatorColor, scrPresent),
    QV_COLOUR(GridGroupRowStyleOffice11TextColor, GridGroupRowStyleOffice11TextColor, scrPresent),
    QV_COLOUR(DefaultDateNavigatorTextColor, CalendarDayTextColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorHolydayTextColor, CalendarHolidayTextColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorInactiveTextColor, CalendarInactiveDayTextColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorSelectionColor, CalendarSelectedDayColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorSelectionTextColor, CalendarSelectedDayTextColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorSeparator1Color, CalendarSeparatorColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorTodayFrameColor, CalendarTodayFrameColor, scrValid),
    QV_COLOUR(DefaultDateNavigatorTodayTextColor, CalendarTodayTextColor, scrValid),
};

// Most rows take any value of an element that is present; the time ruler, the time grid header and
// the pivot grid's header area at the end take only an assigned one. Header, GridGroupRow and some
// others appear twice, once for each of their two colours.
const TSkinPainterElementColourCase kSkinPainterElementColourCases[] = {
    QV_ELEMENT_COLOUR(DefaultFixedSeparatorColor, GridFixedLine, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultRecordSeparatorColor, GridFixedLine, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultGridLineColor, GridLine, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultGroupColor, GridGroupRow, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultHeaderColor, Header, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultSeparatorColor, CardViewSeparator, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridCategoryColor, VGridCategory, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridHeaderColor, VGridRowHeader, false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridLineColor, VGridLine[0], false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridBandLineColor, VGridLine[1], false, scrPresent),
    QV_ELEMENT_COLOUR(DefaultFilterBoxTextColor, FilterPanel, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultGroupByBoxTextColor, GridGroupByBox, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultGroupTextColor, GridGroupRow, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultHeaderTextColor, Header, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridCategoryTextColor, VGridCategory, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultVGridHeaderTextColor, VGridRowHeader, true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultSchedulerViewTextColor, SchedulerAppointment[1], true, scrPresent),
    QV_ELEMENT_COLOUR(PanelTextColor, GroupBoxClient, true, scrPresent),
    QV_ELEMENT_COLOUR(EditButtonTextColor, EditButtonElements[0], true, scrPresent),
    QV_ELEMENT_COLOUR(DefaultSchedulerTimeRulerColor, SchedulerTimeRuler, false, scrValid),
    QV_ELEMENT_COLOUR(DefaultSchedulerTimeRulerTextColor, SchedulerTimeRuler, true, scrValid),
    QV_ELEMENT_COLOUR(DefaultTimeGridMajorScaleTextColor, SchedulerTimeGridHeader[0], true, scrValid),
    QV_ELEMENT_COLOUR(PivotGridHeadersAreaColor, GridGroupByBox, false, scrValid),
    QV_ELEMENT_COLOUR(PivotGridHeadersAreaTextColor, GridGroupByBox, true, scrValid),
};

#undef QV_COLOUR
#undef QV_ELEMENT_COLOUR

}  // namespace

// Runs each row of both tables first with an empty slot and then with four values in it. The
// methods are called through pointers to members of the base class, so virtual dispatch picks the
// skin painter's or the Office-2003 painter's version.
TEST_F(TSkinPainterLayersTest, EachColourTakesTheSkinsValueByItsRule) {
  TcxOffice11LookAndFeelPainter office;
  TcxCustomLookAndFeelPainter* painter = &FPainter;
  // The condition groups as (present or assigned) ? value : office. clDefault under scrValid thus
  // gives the Office-2003 answer, under scrPresent clDefault itself, and 0x123456 comes back under
  // either rule.
  auto expected = [&](TSkinPainterColourMethod AMethod, TSkinPainterColourRule ARule, TColor AValue) {
    return ARule == scrPresent || zqSkinsLookAndFeelPainter::IsColorAssigned(AValue) ? AValue : (office.*AMethod)();
  };
  // Two assigned values and the two that count as unassigned. clBtnFace must come back as the same
  // system colour, not resolved to an RGB value.
  const TColor values[] = {TColor(0x123456), clBtnFace, clDefault, clNone};
  for (const auto& c : kSkinPainterColourCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ((painter->*c.Method)(), (office.*c.Method)()) << "without the skin colour";
    TzqSkinColor color;
    // The slot points to a local variable of this pass, so it has to be cleared before the pass
    // ends. The next row may also use the same slot and begins by expecting it empty.
    c.Member(Info()) = &color;
    for (TColor value : values) {
      color.SetValue(value);
      EXPECT_EQ((painter->*c.Method)(), expected(c.Method, c.Rule, value)) << std::hex << value;
    }
    c.Member(Info()) = nullptr;
  }
  for (const auto& c : kSkinPainterElementColourCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ((painter->*c.Method)(), (office.*c.Method)()) << "without the element";
    TzqSkinElement element;
    c.Member(Info()) = &element;
    for (TColor value : values) {
      // The other colour of the element plays no part.
      element.SetColor(c.Text ? TColor(0x654321) : value);
      // The unused colour gets a value that is not among those tested, so a method that read the
      // wrong one of the two would fail.
      element.SetTextColor(c.Text ? value : TColor(0x654321));
      EXPECT_EQ((painter->*c.Method)(), expected(c.Method, c.Rule, value)) << std::hex << value;
    }
    c.Member(Info()) = nullptr;
  }
}

// These methods have no slot of their own but repeat the answer of another method. Checking them
// against that method keeps the test valid whether the answer comes from the skin or from the
// Office-2003 painter.
TEST_F(TSkinPainterLayersTest, DerivedColoursFollowTheirSources) {
  TzqSkinColor selection, selectionText, hyperlink;
  selection.SetValue(TColor(0x111111));
  selectionText.SetValue(TColor(0x222222));
  hyperlink.SetValue(TColor(0x333333));
  TzqSkinElement header, group, appointment, timeGrid, line;
  header.SetColor(TColor(0x444444));
  header.SetTextColor(TColor(0x555555));
  group.SetColor(TColor(0x666666));
  group.SetTextColor(TColor(0x777777));
  appointment.SetTextColor(TColor(0x888888));
  timeGrid.SetTextColor(TColor(0x999999));
  line.SetColor(TColor(0xAAAAAA));
  // With and without the skin's pieces, each derived colour is its source's.
  for (bool skinned : {false, true}) {
    // The pass without the skin comes first and the one with it last; the checks after the loop
    // need the slots still filled.
    SCOPED_TRACE(skinned);
    Info()->SelectionColor = skinned ? &selection : nullptr;
    Info()->SelectionTextColor = skinned ? &selectionText : nullptr;
    Info()->HyperLinkTextColor = skinned ? &hyperlink : nullptr;
    Info()->Header = skinned ? &header : nullptr;
    Info()->GridGroupRow = skinned ? &group : nullptr;
    Info()->SchedulerAppointment[1] = skinned ? &appointment : nullptr;
    Info()->SchedulerTimeGridHeader[0] = skinned ? &timeGrid : nullptr;
    Info()->GridLine = skinned ? &line : nullptr;
    EXPECT_EQ(FPainter.DefaultPreviewTextColor(), FPainter.DefaultHyperlinkTextColor());
    EXPECT_EQ(FPainter.DefaultFooterColor(), FPainter.DefaultHeaderColor());
    EXPECT_EQ(FPainter.DefaultDateNavigatorHeaderColor(), FPainter.DefaultHeaderColor());
    for (bool highlight : {false, true})
      EXPECT_EQ(FPainter.DefaultDateNavigatorHeaderTextColor(highlight), FPainter.DefaultHeaderTextColor());
    // Not derived from anything: it is clNone with the skin's pieces and without them.
    EXPECT_EQ(FPainter.DefaultDateNavigatorSeparator2Color(), clNone);
    EXPECT_EQ(FPainter.DefaultSchedulerViewSelectedTextColor(), FPainter.DefaultSchedulerViewTextColor());
    EXPECT_EQ(FPainter.DefaultTimeGridMinorScaleTextColor(), FPainter.DefaultTimeGridMajorScaleTextColor());
    // The flag chooses the source: selected rows take the selection colours, the others those of
    // the group row.
    EXPECT_EQ(FPainter.DefaultGridOptionsTreeViewCategoryColor(true), FPainter.DefaultSelectionColor());
    EXPECT_EQ(FPainter.DefaultGridOptionsTreeViewCategoryColor(false), FPainter.DefaultGroupColor());
    EXPECT_EQ(FPainter.DefaultGridOptionsTreeViewCategoryTextColor(true), FPainter.DefaultSelectionTextColor());
    EXPECT_EQ(FPainter.DefaultGridOptionsTreeViewCategoryTextColor(false), FPainter.DefaultGroupTextColor());
    EXPECT_EQ(FPainter.FooterSeparatorColor(), FPainter.DefaultGridLineColor());
  }
  // The loop only compares answers of the same painter with each other, which would also hold if
  // both were wrong in the same way. These two checks tie the chains to the values actually put
  // into the skin.
  EXPECT_EQ(FPainter.DefaultFooterColor(), TColor(0x444444));
  EXPECT_EQ(FPainter.DefaultTimeGridMinorScaleTextColor(), TColor(0x999999));
}

namespace {

using TSkinPainterSizes = std::vector<Integer>;
// The overloads turn a size, a point, a rect or a single number into a list of integers, so that
// one table and one comparison serve methods with different return types. The type the method
// returns picks the overload.
std::vector<Integer> SkinPainterSizes(TSize S) { return {S.cx, S.cy}; }
std::vector<Integer> SkinPainterSizes(TPoint P) { return {P.X, P.Y}; }
std::vector<Integer> SkinPainterSizes(TRect R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
std::vector<Integer> SkinPainterSizes(Integer I) { return {I}; }

// A measuring call, the element slot it depends on and the numbers expected while that slot is
// filled.
struct TSkinPainterSizeCase {
  const char* Name;
  TzqSkinElement*& (*Member)(TzqInfo*);
  TSkinPainterSizes (*Size)(TcxCustomLookAndFeelPainter*);
  TSkinPainterSizes Expected;
};

// The element's frame is 6 × 4, its MinSize 9 × 7 and its ContentOffset (1, 2, 3, 4).
const TSkinPainterSizes kFrame{6, 4}, kMin{9, 7}, kOffsets{1, 2, 3, 4};

// Call is pasted with its arguments, whose commas are protected by their parentheses. Braces give
// no such protection, which is why lists of several numbers are passed by name, as kFrame, kMin or
// kOffsets, and only one-number lists are written in place. Those three must be defined before the
// table, which copies them.
#define QV_SIZE(Call, Member, Expected)                                                                                     \
  {                                                                                                                         \
#Call,                                                                                                                  \
        [](TzqInfo * i)                                                                                                     \
             -> TzqSkinElement*& { return i->Member; },                                                                     \
                                                     [](TcxCustomLookAndFeelPainter * p)                                    \
                                                          -> TSkinPainterSizes { return SkinPainterSizes(p->Call); },       \
                                                                                                                   Expected \
  }

// Frame, minimum and offsets differ, so a result of several numbers shows which of them was read.
// A single 7 is the minimum's height, but a single 4 is both the frame's height and the largest
// offset: for FooterCellBorderSize it is the offset.
const TSkinPainterSizeCase kSkinPainterSizeCases[] = {
    QV_SIZE(ExpandButtonSize(), ExpandButton, TSkinPainterSizes{4}),
    QV_SIZE(CheckButtonSize(), CheckboxElement, kFrame),
    QV_SIZE(RadioButtonSize(), RadioGroupButton, kFrame),
    QV_SIZE(SizeGripSize(), SizeGrip, kFrame),
    QV_SIZE(SmallCloseButtonSize(), PageControlCloseButton, kMin),
    QV_SIZE(FilterCloseButtonSize(), EditButtonElements[1], kMin),
    QV_SIZE(EditButtonSize(), EditButtonElements[0], kFrame),
    QV_SIZE(ButtonGroupBorderSizes(2, 0), EditButtonElements[0], kOffsets),
    QV_SIZE(NavigatorGlyphSize(), NavigatorGlyphs, kFrame),
    QV_SIZE(ProgressBarBorderSize(false), ProgressBarElements[0], kOffsets),
    QV_SIZE(ProgressBarBorderSize(true), ProgressBarElements[1], kOffsets),
    QV_SIZE(SchedulerEventProgressOffsets(), ProgressBarElements[0], kOffsets),
    QV_SIZE(GroupBoxBorderSize(false, cxgpLeft), GroupBoxElements[cxgpLeft], kOffsets),
    QV_SIZE(GroupBoxBorderSize(true, cxgpLeft), GroupBoxCaptionElements[cxgpLeft], kOffsets),
    QV_SIZE(LabelLineHeight(), LabelLine[0], TSkinPainterSizes{7}),
    QV_SIZE(TrackBarThumbSize(true), TrackBarThumb[1][tbtaDown], kFrame),
    QV_SIZE(TrackBarThumbSize(false), TrackBarThumb[0][tbtaDown], kFrame),
    QV_SIZE(TrackBarTrackSize(), TrackBarTrack[1], TSkinPainterSizes{4}),
    QV_SIZE(GetSplitterSize(true), Splitter[1], kMin),
    QV_SIZE(GetSplitterSize(false), Splitter[0], kMin),
    QV_SIZE(ScreenTipGetFooterLineSize(), ScreenTipSeparator, TSkinPainterSizes{4}),
    QV_SIZE(PrintPreviewPageBordersWidth(), PrintingPageBorder, kOffsets),
    QV_SIZE(FooterCellBorderSize(), FooterCell, TSkinPainterSizes{4}),
};

#undef QV_SIZE

}  // namespace

// One element with all three kinds of measure is moved from slot to slot. Before it is put in, the
// skin painter has to give the same size as the Office-2003 painter.
TEST_F(TSkinPainterLayersTest, EachSizeReadsTheFrameTheMinimumOrTheOffsetsItNames) {
  TzqSkinElement* element = Element(clNone, clNone, {1, 2, 3, 4});
  // With one state and one image, the whole 6 × 4 texture is a single frame, so the frame's size
  // is known exactly.
  element->Image()->SetStates(TzqSkinElementStates(1u << esNormal));
  element->Image()->Texture()->LoadFromBits(6, 4, TRGBColors(24, 0xFF808080u), true);
  element->Image()->SetIsDirty(true);
  element->MinSize()->SetSize(TSize{9, 7});
  TcxOffice11LookAndFeelPainter office;
  for (const auto& c : kSkinPainterSizeCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Size(&FPainter), c.Size(&office)) << "without the element";
    c.Member(Info()) = element;
    EXPECT_EQ(c.Size(&FPainter), c.Expected);
    // Some rows share a slot, such as EditButtonElements[0], and the next row starts by measuring
    // without the element, so the slot must not stay filled.
    c.Member(Info()) = nullptr;
  }
}

namespace {

using TSkinPainterSlot = TzqSkinElement*& (*)(TzqInfo*);
using TSkinPainterDraw = void (*)(TcxCustomLookAndFeelPainter*, TcxCanvas*);

// One element-drawn operation: the element it takes, where a pixel is read
// and the image index and state of the frame that must show there (-1: the
// canvas stays white).
struct TSkinPainterFrameCase {
  // Shown by the trace when the pixel is wrong; rows with the same draw call differ only in the
  // pixel they read and in this name.
  const char* Name;
  TSkinPainterSlot Slot;
  TSkinPainterDraw Draw;
  TPoint At;
  int ImageIndex, State;
  // Chooses the element whose frames are stretched over the rect, for rows that read a pixel away
  // from the middle, where an unscaled 4 × 4 frame would not reach.
  bool Stretched = false;
};

#define QV_SLOT(Member) [](TzqInfo* i) -> TzqSkinElement*& { return i->Member; }
// The call text uses the names p and c of the lambda's own parameters, so the rows of the table
// have to write c for the canvas.
#define QV_DRAW(Call) [](TcxCustomLookAndFeelPainter* p, TcxCanvas* c) { p->Call; }

// A 16 × 16 box around (16, 16). An unscaled 4 × 4 frame in its middle covers 14 to 17 both ways,
// so the point below is well inside it.
const TRect kFrameBox{8, 8, 24, 24};
const TPoint kFrameMid{16, 16};

// The image numbering differs between elements: ExpandButton shows image 1 when expanded, but the
// record and group box buttons show image 1 when collapsed. The track uses 0 and its selection 1,
// and both move up by 2 when disabled. States differ too: cxbsDefault gives esActive for check
// boxes and close buttons but esNormal for a record caption, whose hot and pressed states both
// give esActive. The radio button is drawn at its own size from (10, 10), covering 10 to 13, so
// (15, 15) stays white.
const TSkinPainterFrameCase kSkinPainterFrameCases[] = {
    {"expanded", QV_SLOT(ExpandButton), QV_DRAW(DrawExpandButton(c, kFrameBox, true, clRed)), kFrameMid, 1, esNormal},
    {"collapsed", QV_SLOT(ExpandButton), QV_DRAW(DrawExpandButton(c, kFrameBox, false, clRed)), kFrameMid, 0, esNormal},
    {"small expanded", QV_SLOT(ExpandButton), QV_DRAW(DrawSmallExpandButton(c, kFrameBox, true, clRed, clRed)),
     kFrameMid, 1, esNormal},
    {"expand ex: state and angle ignored", QV_SLOT(ExpandButton),
     QV_DRAW(DrawExpandButtonEx(c, kFrameBox, cxbsHot, true, raPlus90)), kFrameMid, 1, esNormal},
    {"check grayed", QV_SLOT(CheckboxElement), QV_DRAW(DrawCheckButton(c, kFrameBox, cxbsHot, cbsGrayed)), kFrameMid, 2,
     esHot},
    {"check default", QV_SLOT(CheckboxElement), QV_DRAW(DrawCheckButton(c, kFrameBox, cxbsDefault, cbsUnchecked)),
     kFrameMid, 0, esActive},
    {"radio at its size", QV_SLOT(RadioGroupButton),
     QV_DRAW(DrawRadioButton(c, 10, 10, cxbsPressed, true, false, clDefault, false)), TPoint{12, 12}, 1, esPressed},
    {"radio outside its size", QV_SLOT(RadioGroupButton),
     QV_DRAW(DrawRadioButton(c, 10, 10, cxbsPressed, true, false, clDefault, false)), TPoint{15, 15}, -1, 0},
    {"small close", QV_SLOT(PageControlCloseButton), QV_DRAW(DrawSmallCloseButton(c, kFrameBox, cxbsDisabled)),
     kFrameMid, 0, esDisabled},
    {"filter close", QV_SLOT(EditButtonElements[1]), QV_DRAW(DrawFilterCloseButton(c, kFrameBox, cxbsDefault)),
     kFrameMid, 0, esActive},
    {"filter drop-down active", QV_SLOT(FilterButtons[1]),
     QV_DRAW(DrawFilterDropDownButton(c, kFrameBox, cxbsHot, true)), kFrameMid, 0, esHot},
    {"filter drop-down", QV_SLOT(FilterButtons[0]), QV_DRAW(DrawFilterDropDownButton(c, kFrameBox, cxbsNormal, false)),
     kFrameMid, 0, esNormal},
    {"scheduler navigator", QV_SLOT(EditButtonElements[0]),
     QV_DRAW(DrawSchedulerNavigatorButton(c, kFrameBox, cxbsPressed)), kFrameMid, 0, esPressed},
    {"track", QV_SLOT(TrackBarTrack[1]),
     QV_DRAW(DrawTrackBarTrack(c, TRect{20, 8, 40, 24}, TRect{0, 8, 16, 24}, true, true, true, clRed)), TPoint{30, 16},
     0, esNormal},
    {"track selection", QV_SLOT(TrackBarTrack[1]),
     QV_DRAW(DrawTrackBarTrack(c, TRect{20, 8, 40, 24}, TRect{0, 8, 16, 24}, true, true, true, clRed)), TPoint{8, 16},
     1, esNormal},
    {"disabled track", QV_SLOT(TrackBarTrack[0]),
     QV_DRAW(DrawTrackBarTrack(c, TRect{8, 20, 24, 40}, TRect{8, 0, 24, 16}, true, false, false, clRed)),
     TPoint{16, 30}, 2, esNormal},
    {"disabled track selection", QV_SLOT(TrackBarTrack[0]),
     QV_DRAW(DrawTrackBarTrack(c, TRect{8, 20, 24, 40}, TRect{8, 0, 24, 16}, true, false, false, clRed)), TPoint{16, 8},
     3, esNormal},
    {"thumb", QV_SLOT(TrackBarThumb[1][tbtaUp]),
     QV_DRAW(DrawTrackBarThumb(c, kFrameBox, cxbsPressed, true, tbtaUp, clRed)), kFrameMid, 0, esPressed},
    {"splitter highlighted", QV_SLOT(Splitter[1]), QV_DRAW(DrawSplitter(c, kFrameBox, true, false, true)), kFrameMid, 0,
     esHot},
    {"splitter clicked", QV_SLOT(Splitter[0]), QV_DRAW(DrawSplitter(c, kFrameBox, false, true, false)), kFrameMid, 0,
     esNormal},
    {"record caption default", QV_SLOT(LayoutViewRecordCaptionElements[cxgpLeft]),
     QV_DRAW(LayoutViewDrawRecordCaption(c, kFrameBox, cxgpLeft, cxbsDefault)), kFrameMid, 0, esNormal},
    {"record caption hot", QV_SLOT(LayoutViewRecordCaptionElements[cxgpLeft]),
     QV_DRAW(LayoutViewDrawRecordCaption(c, kFrameBox, cxgpLeft, cxbsHot)), kFrameMid, 0, esActive},
    {"record caption pressed", QV_SLOT(LayoutViewRecordCaptionElements[cxgpLeft]),
     QV_DRAW(LayoutViewDrawRecordCaption(c, kFrameBox, cxgpLeft, cxbsPressed)), kFrameMid, 0, esActive},
    {"record caption disabled", QV_SLOT(LayoutViewRecordCaptionElements[cxgpLeft]),
     QV_DRAW(LayoutViewDrawRecordCaption(c, kFrameBox, cxgpLeft, cxbsDisabled)), kFrameMid, 0, esDisabled},
    {"record expanded", QV_SLOT(LayoutViewRecordExpandButton),
     QV_DRAW(LayoutViewDrawRecordExpandButton(c, kFrameBox, cxbsHot, true)), kFrameMid, 0, esHot},
    {"record collapsed", QV_SLOT(LayoutViewRecordExpandButton),
     QV_DRAW(LayoutViewDrawRecordExpandButton(c, kFrameBox, cxbsNormal, false)), kFrameMid, 1, esNormal},
    {"group box collapsed", QV_SLOT(GroupExpandButton),
     QV_DRAW(DrawGroupBoxExpandButton(c, kFrameBox, cxbsDisabled, false, ra0)), kFrameMid, 1, esDisabled},
    {"indicator none", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikNone)), kFrameMid, -1, 0},
    {"indicator arrow", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikArrow)), kFrameMid, 0,
     esNormal},
    {"indicator edit", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikEdit)), kFrameMid, 1,
     esNormal},
    {"indicator insert", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikInsert)), kFrameMid, 2,
     esNormal},
    {"indicator multi-dot", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikMultiDot)), kFrameMid,
     0, esNormal},
    {"indicator multi-arrow", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikMultiArrow)),
     kFrameMid, 0, esNormal},
    {"indicator filter", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorImage(c, kFrameBox, ikFilter)), kFrameMid, 8,
     esNormal},
    {"customization mark", QV_SLOT(IndicatorImages), QV_DRAW(DrawIndicatorCustomizationMark(c, kFrameBox, clRed)),
     kFrameMid, 2, esNormal},
    {"selected page", QV_SLOT(PrintingPageBorder),
     QV_DRAW(DrawPrintPreviewPageBackground(c, TRect{0, 0, 40, 40}, TRect{12, 12, 28, 28}, true, false)), TPoint{19, 4},
     0, esActive, true},
    {"page", QV_SLOT(PrintingPageBorder),
     QV_DRAW(DrawPrintPreviewPageBackground(c, TRect{0, 0, 40, 40}, TRect{12, 12, 28, 28}, false, false)),
     TPoint{19, 4}, 0, esNormal, true},
    {"page content left out", QV_SLOT(PrintingPageBorder),
     QV_DRAW(DrawPrintPreviewPageBackground(c, TRect{0, 0, 40, 40}, TRect{12, 12, 28, 28}, false, false)),
     TPoint{20, 20}, -1, 0, true},
};

#undef QV_SLOT
#undef QV_DRAW

}  // namespace

// Two sets of frames, unscaled and stretched, are enough for the whole table, since the colour of
// a pixel alone tells which image and state were drawn.
TEST_F(TSkinPainterLayersTest, EachElementShowsTheImageAndStateItsOperationAsksFor) {
  // Nine images: the indicator images reach index 8.
  TzqSkinElement* frames = Frames(9);
  TzqSkinElement* stretched = Frames(9, 77, smStretch);
  for (const auto& c : kSkinPainterFrameCases) {
    SCOPED_TRACE(c.Name);
    c.Slot(Info()) = c.Stretched ? stretched : frames;
    TCanvasFixtureLite fx(40, 40);
    c.Draw(&FPainter, &fx.Cx);
    // Cleared straight after drawing, so that the next row's painter finds only the element that
    // the row names.
    c.Slot(Info()) = nullptr;
    const COLORREF want = c.ImageIndex < 0 ? COLORREF(0xFFFFFF) : FrameColour(c.ImageIndex, c.State);
    // GetPixel returns a COLORREF, the same byte order as FrameColour, so the two compare directly
    // once the high byte is masked off.
    EXPECT_EQ(GetPixel(fx.Surface.DC, c.At.X, c.At.Y) & 0xFFFFFF, want)
        << "index " << c.ImageIndex << ", state " << c.State;
  }
}

// Checks first how the button's two elements are layered, then how its bounds are widened to the
// minimum size.
TEST_F(TSkinPainterLayersTest, ASchedulerButtonFaceIsClippedToItsRectWithItsArrowOver) {
  Info()->SchedulerNavigationButtons[1] = Frames(1, 77, smStretch);
  // The arrow's frames have the same red and green as the face's and differ only in blue, 200
  // against 77, so the pixel checks can tell which layer is on top.
  Info()->SchedulerNavigationButtonsArrow[1] = Frames(1, 200);
  for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
    TCanvasFixtureLite fx(30, 30);
    FPainter.PaintSchedulerNavigationButtonFace(&fx.Cx, TRect{4, 4, 24, 26}, state, true, TRect{10, 10, 18, 18});
    // Takes the state from the painter's own mapping, so this test is about face and arrow showing
    // the same state and not about which state a button state maps to.
    const int s = TzqSkinLookAndFeelPainter::SkinStateByButtonState(state);
    // A point in the last column inside the rect, well away from the arrow: the stretched face
    // must reach that far. The column after it, 24, is the first outside and is checked below.
    EXPECT_EQ(GetPixel(fx.Surface.DC, 23, 22) & 0xFFFFFF, FrameColour(0, s)) << "the face";
    EXPECT_EQ(GetPixel(fx.Surface.DC, 14, 14) & 0xFFFFFF, FrameColour(0, s, 200)) << "the arrow";
    EXPECT_EQ(GetPixel(fx.Surface.DC, 24, 14) & 0xFFFFFF, 0xFFFFFFu) << "nothing past the rect";
  }
  // A rect narrower than the button's minimum width grows toward the button's outer side.
  Info()->SchedulerNavigationButtons[1]->MinSize()->SetSize(TSize{30, 10});
  Info()->SchedulerNavigationButtons[0] = Frames(1);
  Info()->SchedulerNavigationButtons[0]->MinSize()->SetSize(TSize{30, 10});
  TcxOffice11LookAndFeelPainter office;
  for (bool next : {false, true}) {
    // The rect is 20 wide and the minimum 30. The next button keeps its right edge at 120 and
    // moves the left one from 100 to 90; the previous button keeps the left at 100 and moves the
    // right one from 120 to 130.
    TRect bounds{100, 0, 120, 200}, text, arrow, wideBounds = next ? TRect{90, 0, 120, 200} : TRect{100, 0, 130, 200};
    TRect officeText, officeArrow;
    FPainter.CalculateSchedulerNavigationButtonRects(next, false, TSize{40, 10}, TSize{50, 10}, bounds, text, arrow);
    // The Office-2003 painter is given the rect already widened and may adjust it in turn, so the
    // two painters are compared after both have done their part. Only the left and right edges of
    // the bounds are checked.
    office.CalculateSchedulerNavigationButtonRects(next, false, TSize{40, 10}, TSize{50, 10}, wideBounds, officeText,
                                                   officeArrow);
    EXPECT_EQ(bounds.Left, wideBounds.Left) << next;
    EXPECT_EQ(bounds.Right, wideBounds.Right) << next;
  }
}

// Single drawing operations that need one skin colour or element each, on 6 × 6 canvases. The
// elements and colours are put in place once and shared by the cases.
TEST_F(TSkinPainterLayersTest, FramesAndFillsTakeTheSkinsColoursAndOffsets) {
  TzqSkinColor border;
  border.SetValue(kLayersRed);
  Info()->ContainerBorderColor = &border;
  Info()->HeaderBackgroundColor = &border;
  Info()->ScreenTipWindow = Element(kLayersFace, kLayersFrame, {1, 1, 1, 1});
  Info()->GroupBoxElements[cxgpCenter] = Element(kLayersFace, kLayersFrame, {2, 2, 2, 2});
  Info()->FormContent = Element(kLayersClient);
  Info()->PrintingPageBorder = Element(kLayersFace, kLayersFrame);
  const struct {
    const char* Name;
    // These lambdas capture the painter through the test, so they need std::function; the plain
    // function pointers of the tables above could not hold them.
    std::function<void(TcxCanvas*)> Draw;
    std::string Map;
  } cases[] = {
      {"container border",
       [&](TcxCanvas* c) {
         FPainter.DrawBorder(c, TRect{1, 1, 5, 5});
       },
       Rows({"......", ".rrrr.", ".r..r.", ".r..r.", ".rrrr.", "......"})},
      {"popup border",
       [&](TcxCanvas* c) {
         TRect r{0, 0, 6, 6};
         // The call draws the border and also shrinks r to what is left inside. Filling r with ink
         // afterwards shows that it came back as 1 to 5 both ways, one pixel in from each edge.
         FPainter.DrawEditPopupWindowBorder(c, r, epbsFrame3D, true);
         c->FillRect(r, kLayersInk);
       },
       Rows({"rrrrrr", "rkkkkr", "rkkkkr", "rkkkkr", "rkkkkr", "rrrrrr"})},
      {"hint grown by its offsets",
       [&](TcxCanvas* c) {
         // The rect from 2 to 4 grows by the offsets of 1 to 1 to 5. The red passed as the hint's
         // colour must not appear, since the skin's window element is there to be drawn.
         FPainter.DrawHintBackground(c, TRect{2, 2, 4, 4}, clRed);
       },
       Rows({"......", ".bbbb.", ".bggb.", ".bggb.", ".bbbb.", "......"})},
      {"header separator between its indents",
       [&](TcxCanvas* c) {
         // Indents of 2 at both ends of a width of 6 leave columns 2 and 3, over the full height
         // of the rect. The skin's header background colour is used and the black passed in is
         // not.
         FPainter.DrawHeaderSeparator(c, TRect{0, 1, 6, 5}, 2, clBlack, TcxViewParams());
       },
       Rows({"......", "..rr..", "..rr..", "..rr..", "..rr..", "......"})},
      {"panel borders only",
       [&](TcxCanvas* c) {
         // The element's offsets of 2 set the depth of the ring, one pixel of frame and one of
         // face; the 2 × 2 middle is left untouched.
         FPainter.DrawPanelBorders(c, TRect{0, 0, 6, 6});
       },
       Rows({"bbbbbb", "bggggb", "bg..gb", "bg..gb", "bggggb", "bbbbbb"})},
      {"window content",
       [&](TcxCanvas* c) {
         FPainter.DrawWindowContent(c, TRect{1, 1, 5, 5});
       },
       Rows({"......", ".cccc.", ".cccc.", ".cccc.", ".cccc.", "......"})},
      {"page with its content white",
       [&](TcxCanvas* c) {
         // The canvas starts out black so that white in the middle proves that the content was
         // painted; on a bare canvas it would look the same as a content left out.
         c->FillRect(TRect{0, 0, 6, 6}, kLayersInk);
         FPainter.DrawPrintPreviewPageBackground(c, TRect{0, 0, 6, 6}, TRect{2, 2, 4, 4}, false, true);
       },
       Rows({"bbbbbb", "bggggb", "bg..gb", "bg..gb", "bggggb", "bbbbbb"})},
      {"page without its content",
       [&](TcxCanvas* c) {
         // The same start, but now the black must survive in the middle: the content area is kept
         // out of the drawing, not painted over. The page is drawn as selected here and looks the
         // same, as its element has no image with states.
         c->FillRect(TRect{0, 0, 6, 6}, kLayersInk);
         FPainter.DrawPrintPreviewPageBackground(c, TRect{0, 0, 6, 6}, TRect{2, 2, 4, 4}, true, false);
       },
       Rows({"bbbbbb", "bggggb", "bgkkgb", "bgkkgb", "bggggb", "bbbbbb"})},
  };
  for (const auto& c : cases) {
    TCanvasFixtureLite fx(6, 6);
    c.Draw(&fx.Cx);
    EXPECT_EQ("\n" + fx.Surface.Map(kLayersLegend), "\n" + c.Map) << c.Name;
  }
}
