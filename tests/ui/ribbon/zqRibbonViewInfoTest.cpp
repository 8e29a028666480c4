// The ribbon's layout on a form: hiding on small forms, the tabs row, the
// groups area, the quick access toolbar's place and the application button.

#include <gtest/gtest.h>

#include "RibbonModelTestUtil.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

class RibbonViewInfo : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Form->SetBounds(0, 0, 640, 480);
    Ribbon->SetColorSchemeName(u"Blue");
    Tab(u"Home");
    Tab(u"View");
    Ribbon->Fonts()->TabHeader()->SetHeight(-11);
  }
  TzqRibbonViewInfo* VI() { return Ribbon->ViewInfo(); }
  // A visible quick access toolbar at APosition.
  void ShowQAT(TzqQuickAccessToolbarPosition APosition) {
    TzqBar* bar = Bar(u"QAT");
    bar->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(bar);
    Ribbon->QuickAccessToolbar()->SetPosition(APosition);
    Ribbon->QuickAccessToolbar()->SetVisible(true);
  }
  TRect ContentOffsets(Integer APart) { return Ribbon->ColorScheme()->GetPartContentOffsets(APart); }
};

TEST_F(RibbonViewInfo, ASmallFormHidesTheRibbonAndALargerOneShowsItAgain) {
  struct Case {
    Integer Width, Height;
    bool Hidden;
  };
  for (const Case& c : {Case{299, 400, true}, Case{400, 400, false}, Case{400, 249, true}, Case{300, 250, false}}) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    Form->SetBounds(0, 0, c.Width, c.Height);
    VI()->Calculate();
    EXPECT_EQ(c.Hidden, Ribbon->Hidden());
    EXPECT_EQ(c.Hidden, Ribbon->Height() == 0);
    EXPECT_EQ(c.Hidden, VI()->GetTabsHeight() == 0);
  }
}

TEST_F(RibbonViewInfo, TheTabFontGivesTheTabsAndScrollButtonsTheirSize) {
  VI()->Calculate();
  EXPECT_EQ(24, VI()->GetTabsHeight());
  EXPECT_EQ(13, VI()->GetScrollButtonWidth());
  Ribbon->Fonts()->TabHeader()->SetHeight(-14);
  VI()->Calculate();
  EXPECT_EQ(30, VI()->GetTabsHeight());
  EXPECT_EQ(16, VI()->GetScrollButtonWidth());
  Ribbon->SetShowTabHeaders(false);
  VI()->Calculate();
  EXPECT_EQ(0, VI()->GetTabsHeight());
}

TEST_F(RibbonViewInfo, TabsStartAtEightAndEndSixBeforeTheEdgeWithoutTabRowButtons) {
  VI()->Calculate();
  const Integer width = Form->ClientWidth();
  // No application button without a caption bar or a toolbar above.
  EXPECT_TRUE(cxGeometry::IsRectEmpty(VI()->ApplicationButtonViewInfo()->Bounds()));
  EXPECT_EQ((TRect{8, 0, width - 6, 24}), VI()->TabsBounds());
  EXPECT_EQ(VI()->TabsBounds(), VI()->TabsViewInfo()->Bounds());
  EXPECT_EQ((TRect{0, 0, width, 22}), VI()->TabsAreaButtonsViewInfo()->Bounds());
}

TEST_F(RibbonViewInfo, TheGroupsAreaSitsUnderTheTabsRowAndTheRibbonEndsWithIt) {
  VI()->Calculate();
  const TRect site = VI()->GroupsDockControlSiteBounds();
  const TRect offsets = ContentOffsets(1010);
  EXPECT_EQ(24 - Ribbon->ColorScheme()->GetPartOffset(1013), site.Top);
  EXPECT_EQ(Form->ClientWidth(), site.Width());
  EXPECT_EQ(VI()->GetGroupsHeight() + offsets.Top + offsets.Bottom, site.Height());
  EXPECT_EQ((TRect{offsets.Left, offsets.Top, site.Width() - offsets.Right, site.Height() - offsets.Bottom}),
            VI()->TabGroupsDockControlBounds());
  EXPECT_EQ(site.Bottom, Ribbon->Height());
  EXPECT_EQ(site, Ribbon->GroupsDockControlSite()->BoundsRect());

  // Minimized: the tabs row and the separator under it.
  Ribbon->SetShowTabGroups(false);
  VI()->Calculate();
  EXPECT_TRUE(cxGeometry::IsRectEmpty(VI()->GroupsDockControlSiteBounds()));
  EXPECT_TRUE(VI()->HasTopFrameAreaSeparator());
  EXPECT_EQ(25, Ribbon->Height());
}

TEST_F(RibbonViewInfo, TheQuickAccessToolbarBelowSpansTheRibbonAndEndsIt) {
  ShowQAT(qtpBelowRibbon);
  VI()->Calculate();
  const TRect qat = VI()->QuickAccessToolbarBounds();
  EXPECT_EQ(0, qat.Left);
  EXPECT_EQ(Form->ClientWidth(), qat.Width());
  EXPECT_EQ(24 - 1 + VI()->GetTabGroupsHeight(), qat.Top);
  const TRect offsets = ContentOffsets(1002);
  EXPECT_EQ(offsets.Top + offsets.Bottom, qat.Height());
  EXPECT_EQ(qat.Bottom, Ribbon->Height());
  EXPECT_EQ(0, VI()->TabsBounds().Top);
  EXPECT_FALSE(VI()->HasTopFrameAreaSeparator());
}

TEST_F(RibbonViewInfo, TheQuickAccessToolbarAbovePushesTheTabsDownWithMarginsFourAndFive) {
  ShowQAT(qtpAboveRibbon);
  VI()->Calculate();
  const TRect qat = VI()->QuickAccessToolbarBounds();
  EXPECT_EQ(0, qat.Top);
  EXPECT_EQ(4 + 5, qat.Height());
  EXPECT_EQ((TRect{4, 0, 0, 5}), (TRect{VI()->GetQATContentOffsets().Top, 0, 0, VI()->GetQATContentOffsets().Bottom}));
  EXPECT_EQ(qat.Bottom, VI()->GetTabsRowBounds().Top);
  EXPECT_EQ(qat.Bottom + 24, VI()->GetTabsRowBounds().Bottom);
  // In the 2007 style the application button stands beside the toolbar, at the top left.
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  const TRect offset = ContentOffsets(455);
  EXPECT_EQ((TRect{0, 0, 42 + offset.Left + offset.Right, 42 + offset.Top + offset.Bottom}), button->Bounds());
  EXPECT_EQ(std::max(button->Bounds().Right, Integer(8)), VI()->TabsBounds().Left);
  EXPECT_FALSE(VI()->CanDrawDefaultFormIcon());
}

TEST_F(RibbonViewInfo, The2010ApplicationButtonWithATextTakesTheLeftOfTheTabsRow) {
  Ribbon->SetColorSchemeName(u"Blue");
  Ribbon->SetStyle(rs2010);
  ASSERT_EQ(rs2010, Ribbon->Style());
  ShowQAT(qtpAboveRibbon);
  Ribbon->ApplicationButton()->SetText(u"File");
  VI()->Calculate();
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->HasText());
  const TRect row = VI()->GetTabsRowBounds();
  const TRect icon = ContentOffsets(459);
  const TRect offset = ContentOffsets(455);
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  canvas->SetFont(button->Font());
  const Integer textWidth = canvas->TextWidth(u"File") + icon.Left + icon.Right;
  const Integer width = std::max(Ribbon->ColorScheme()->GetApplicationMenuGlyphSize().cx, textWidth);
  EXPECT_EQ((TRect{row.Left, row.Top, row.Left + width + offset.Left + offset.Right, row.Bottom}), button->Bounds());
  EXPECT_EQ(button->Bounds().Right, VI()->TabsBounds().Left);
  EXPECT_TRUE(VI()->CanDrawDefaultFormIcon());

  // Hit tests: the button's client area, and nothing outside every element.
  TzqRibbonHitInfo hit;
  VI()->GetHitInfo(button->ClientBounds().Left + 1, button->ClientBounds().Top + 1, hit);
  EXPECT_EQ(rhtApplicationMenu, hit.HitTest);
  VI()->GetHitInfo(-5, -5, hit);
  EXPECT_EQ(rhtNone, hit.HitTest);
  EXPECT_EQ(nullptr, hit.Tab);
  EXPECT_EQ(nullptr, hit.Context);
  EXPECT_EQ(nullptr, hit.TabAreaButton);
}

TEST_F(RibbonViewInfo, AStretchedGlyphKeepsItsProportions) {
  struct Case {
    TSize Glyph;
    TRect Area;
    TSize Fitted;
  };
  for (const Case& c : {Case{{32, 16}, {0, 0, 20, 20}, {20, 10}}, Case{{16, 32}, {0, 0, 20, 20}, {10, 20}},
                        Case{{10, 10}, {0, 0, 30, 20}, {20, 20}}, Case{{0, 0}, {0, 0, 20, 20}, {20, 20}},
                        Case{{32, 16}, {0, 0, 0, 0}, {0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.Glyph.cx << " x " << c.Glyph.cy);
    EXPECT_EQ(c.Fitted, TzqRibbonApplicationButtonViewInfo::FitGlyphSize(c.Glyph, c.Area));
  }
}

TEST_F(RibbonViewInfo, TheApplicationButtonStateFollowsHotAndPressed) {
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  EXPECT_EQ(absNormal, button->State());
  button->SetIsHot(true);
  EXPECT_EQ(absHot, button->State());
  button->SetIsPressed(true);
  EXPECT_EQ(absPressed, button->State());
  button->SetIsPressed(false);
  button->SetIsHot(false);
  EXPECT_EQ(absNormal, button->State());
}

TEST_F(RibbonViewInfo, ADesigningEmptyRibbonIsAPlaceholder24High) {
  auto* form = new TForm(Form);
  form->SetDesigning(true);
  form->SetBounds(0, 0, 640, 480);
  auto* ribbon = new TTestRibbon(form);
  ribbon->SetParent(form);
  ribbon->SetShowTabHeaders(false);
  ribbon->SetShowTabGroups(false);
  ribbon->ViewInfo()->Calculate();
  EXPECT_TRUE(ribbon->ViewInfo()->DrawEmptyRibbon());
  EXPECT_EQ(24, ribbon->Height());
}

TEST_F(RibbonViewInfo, TheCaptionFontTakesTheSkinsAdjustedSize) {
  TFont* font = Ribbon->Fonts()->GetFormCaptionFont(true);
  EXPECT_EQ(VI()->AdjustCaptionFontSize(Ribbon->Fonts()->CaptionFont()->Size()), font->Size());
}

}  // namespace
