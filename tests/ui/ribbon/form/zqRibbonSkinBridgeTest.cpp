// The ribbon's answers to the bar painters' skin interface.

#include <gtest/gtest.h>

#include "tests/platform/GdiTestUtil.h"
#include "tests/ui/ribbon/RibbonModelTestUtil.h"
#include "ui/ribbon/form/zqRibbonSkinBridge.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

// Records the separators the bridge asks the skin for.
class TSeparatorSkin : public qvRibbonTest::TFlatSheetSkin<TzqBlueRibbonSkin> {
 public:
  TSeparatorSkin() : TFlatSheetSkin(u"RIBBONCOMMON", u"RIBBONBLUE", u"FORMBLUE") {}
  void DrawItemSeparator(HDC, const TRect& R, bool AHorizontal) override { Calls.push_back({R, AHorizontal}); }
  std::vector<std::pair<TRect, bool>> Calls;
};

class RibbonSkinBridge : public TRibbonModelTest {};

TEST_F(RibbonSkinBridge, PartsBecomeTheSkinsOperations) {
  TSeparatorSkin skin;
  skin.InitializeSkin();
  Ribbon->SetColorScheme(&skin);
  // The ribbon lets go of the skin before it goes, whatever fails.
  struct TRestore {
    TTestRibbon* R;
    ~TRestore() { R->SetColorSchemeName(u"Blue"); }
  } restore{Ribbon};
  TzqRibbonSkinBridge bridge(Ribbon);
  TTestCanvas c(40, 40, RGB(255, 0, 255));
  bridge.DrawPart(c.DC, TRect{0, 0, 2, 30}, 2, 0);
  bridge.DrawPart(c.DC, TRect{0, 0, 30, 2}, 0, 0);
  bridge.DrawPart(c.DC, TRect{0, 0, 30, 30}, 9999, 0);
  ASSERT_EQ(2u, skin.Calls.size());
  EXPECT_EQ((TRect{0, 0, 2, 30}), skin.Calls[0].first);
  EXPECT_FALSE(skin.Calls[0].second);
  EXPECT_TRUE(skin.Calls[1].second);
  // Part 9999 is none of the ribbon's: nothing is drawn.
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 40; x += 3) ASSERT_EQ(RGB(255, 0, 255), GetPixel(c.DC, x, y));
}

TEST_F(RibbonSkinBridge, AGroupKeepsItsCaptionBandBelowItsContent) {
  Ribbon->SetColorSchemeName(u"Blue");
  TzqRibbonSkinBridge bridge(Ribbon);
  const Integer caption = bridge.GetGroupCaptionHeight();
  EXPECT_GT(caption, 8);
  for (Integer part : {1, 1003}) {
    TRect expected = Ribbon->ColorScheme()->GetPartContentOffsets(part);
    expected.Bottom += caption + 3;
    EXPECT_EQ(expected, bridge.GetPartContentOffsets(part)) << part;
  }
  EXPECT_EQ(Ribbon->ColorScheme()->GetPartContentOffsets(3), bridge.GetPartContentOffsets(3));
  // The built-in skins draw from their own colour schemes.
  EXPECT_EQ(u"", bridge.GetSkinName());
  // The band lies inside the group's window: within its frame, 3 pixels above its bottom edge.
  const TRect frame = Ribbon->ColorScheme()->GetPartContentOffsets(1);
  const TRect band = bridge.GetPartCaptionRect(TRect{10, 0, 90, 80}, 1);
  EXPECT_EQ((TRect{10 + frame.Left, 77 - caption, 90 - frame.Right, 77}), band);
  EXPECT_GE(band.Left, 10);
  EXPECT_LE(band.Right, 90);
  EXPECT_EQ(TRect(), bridge.GetPartCaptionRect(TRect{10, 0, 90, 80}, 6));

  // A font under 8 pt is measured as 8 pt, as the group lays its caption out: the band holds the caption.
  Ribbon->Fonts()->GroupHeader()->SetSize(5);
  TzqRibbonAssignedFonts assigned = Ribbon->Fonts()->AssignedFonts();
  assigned.Include(afGroupHeader);
  Ribbon->Fonts()->SetAssignedFonts(assigned);
  TFont* header = Ribbon->Fonts()->GetGroupHeaderFont();
  ASSERT_LT(header->Size(), 8);
  EXPECT_EQ(Ribbon->GroupsPainter()->GetGroupCaptionHeight(header), bridge.GetGroupCaptionHeight());
  TFont eight;
  eight.Assign(header);
  eight.SetSize(8);
  EXPECT_EQ(Ribbon->GroupsPainter()->GetGroupCaptionHeight(&eight), bridge.GetGroupCaptionHeight());
}

}  // namespace
