// The groups' bar painter: 2010 button part states, collapsed-group measures
// and the draw parameters of collapsed groups.

#include <gtest/gtest.h>

#include "RibbonModelTestUtil.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/ribbon/zqRibbonBarPainter.h"

namespace {

// Checks what the ribbon's painter computes for bar buttons and collapsed groups, without
// comparing pixels. Part states, measures and separator sizes come from the painter of the
// fixture's ribbon and follow the skin that is current, so those tests choose a colour scheme
// first. Glyph sizes and draw parameters come from static calls that need no painter.
class RibbonBarPainter : public TRibbonModelTest {
 protected:
  TzqRibbonBarPainter* Painter() { return Ribbon->GroupsPainter(); }
};

// Rows are filled by position, so the field order must match the table. In HotPartIndex -1 is an
// input, no hot part; only in State2007 does it mean the common state.
struct PartStateRow {
  bool IsPressed, Downed, DroppedDown, SelectedByKey, IsDropDown, SplitDropDown;
  Integer HotPartIndex, Part, State2010, State2007;  // -1: the common part state
};

TEST_F(RibbonBarPainter, ButtonPartStatesOfBothStyles) {
  // For part 0 the order is pressed 4, downed and dropped down 3, downed and hot or key-selected
  // 7, downed 6, dropped down 5. The first row sets every flag, so 4 shows that pressed outranks
  // the rest.
  const PartStateRow rows[] = {
      // pressed main part wins over everything
      {true, true, true, true, true, true, 1, 0, 4, 4},
      {false, true, true, false, false, false, -1, 0, 3, 3},
      {false, true, false, false, false, false, 0, 0, 7, 7},
      {false, true, false, true, false, false, -1, 0, 7, 7},
      {false, true, false, false, false, false, -1, 0, 6, 6},
      // a dropped-down split drop-down: 5 in 2010, 3 in 2007
      {false, false, true, false, true, true, -1, 0, 5, 3},
      {false, false, true, false, false, false, -1, 0, 5, 5},
      {false, false, true, false, false, false, -1, 1, 5, 5},
      // the drop-down part of a downed button: 2007 only while no part is hot
      {false, true, false, false, false, false, 0, 1, 6, -1},
      {false, true, false, false, false, false, -1, 1, 6, 6},
      {false, false, false, false, false, false, -1, 2, 0, 0},
  };
  // A failed ASSERT leaves only this lambda, so the other style is still checked.
  auto Check = [&](bool A2010) {
    Ribbon->SetColorScheme(zqRibbonSkins::FindRibbonSkin(u"Blue", A2010 ? rs2010 : rs2007));
    ASSERT_EQ(A2010 ? rs2010 : rs2007, Ribbon->Style());
    int n = 0;
    for (const PartStateRow& r : rows) {
      // Fresh parameters for each row keep flags from leaking into the next one.
      TzqBarButtonLikeControlDrawParams p;
      p.IsPressed = r.IsPressed;
      p.Downed = r.Downed;
      p.DroppedDown = r.DroppedDown;
      p.SelectedByKey = r.SelectedByKey;
      p.IsDropDown = r.IsDropDown;
      p.SplitDropDown = r.SplitDropDown;
      p.HotPartIndex = r.HotPartIndex;
      const Integer expected = A2010 ? r.State2010 : r.State2007;
      const Integer state = Painter()->CalcButtonPartState(&p, r.Part);
      // -1: the common rule answers, so not the downed state
      if (expected < 0)
        EXPECT_NE(6, state) << "2007 row " << n;
      else
        EXPECT_EQ(expected, state) << (A2010 ? "2010" : "2007") << " row " << n;
      ++n;
    }
  };
  Check(true);
  Check(false);
}

TEST_F(RibbonBarPainter, CollapsedGroupMeasures) {
  Ribbon->SetColorSchemeName(u"Blue");
  Integer num = 0, den = 0;
  // Starting from zero, outputs left unset would fail the checks below.
  Painter()->CalculateCollapsedGroupProportions(num, den);
  EXPECT_GT(num, 16);
  EXPECT_GT(den, num);
  const TRect R{0, 0, 60, 90};
  const TRect K = Painter()->GetCollapsedGroupCaptionBounds(R);
  EXPECT_LT(R.Top, K.Top);
  EXPECT_EQ(R.Bottom, K.Bottom + Ribbon->ColorScheme()->GetPartContentOffsets(1000).Bottom);
  // Glyphs larger than a small icon shrink to fit one, keeping their proportions.
  struct GlyphRow {
    TSize In, Out;
  };
  // The longer side becomes 16 and the other follows: 32 x 24 is halved to 16 x 12. A 10 x 8 glyph
  // is not enlarged, and an empty size yields the full 16 x 16.
  for (const GlyphRow& g : {GlyphRow{{32, 24}, {16, 12}}, GlyphRow{{24, 32}, {12, 16}}, GlyphRow{{10, 8}, {10, 8}},
                            GlyphRow{{0, 0}, {16, 16}}})
    EXPECT_EQ(g.Out, TzqRibbonBarPainter::GetGroupGlyphSize(g.In)) << g.In.cx << " x " << g.In.cy;
}

TEST_F(RibbonBarPainter, ANormalCollapsedGroupAfterAPressedOneDrawsUnpressed) {
  TzqBarButtonLikeControlDrawParams p;
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 4);
  EXPECT_TRUE(p.IsPressed);
  EXPECT_EQ(0, p.HotPartIndex);
  EXPECT_TRUE(p.IsDropDown);
  EXPECT_EQ(cvsLarge, p.ViewSize());
  // The same object is reused on purpose: state 0 must clear the press and hot part left by state
  // 4.
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 0);
  EXPECT_FALSE(p.IsPressed);
  EXPECT_EQ(-1, p.HotPartIndex);
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 4);
  // Both states give hot part 0, so only IsPressed shows that the press was cleared.
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 2);
  EXPECT_FALSE(p.IsPressed);
  EXPECT_EQ(0, p.HotPartIndex);
  // Keyboard-selected keeps what it finds.
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 4);
  TzqRibbonBarPainter::PrepareCollapsedGroupDrawParams(&p, 3);
  EXPECT_TRUE(p.IsPressed);
}

// A skin with separators of its own thickness.
class TThickSeparatorSkin : public TzqBlueRibbonSkin {
 public:
  Integer GetMenuSeparatorSize() override { return 5; }
};

TEST_F(RibbonBarPainter, MenusSpaceTheirGroupsByTheRibbonSkinsSeparator) {
  TThickSeparatorSkin skin;
  skin.InitializeSkin();
  Ribbon->SetColorScheme(&skin);
  EXPECT_EQ(5, Painter()->SubMenuControlBeginGroupSize());
  EXPECT_EQ(5, Painter()->SubMenuGetSeparatorSize());
  // Back to a built-in skin before the local one is destroyed; the 2 also shows that the size
  // follows the current skin.
  Ribbon->SetColorSchemeName(u"Blue");
  EXPECT_EQ(2, Painter()->SubMenuControlBeginGroupSize());
}

}  // namespace
