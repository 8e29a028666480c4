// The group windows of a ribbon tab: their frames and captions, caption
// buttons, collapsing, the collapsed group's drop-down, hints and key tips.

#include <gtest/gtest.h>

#include "RibbonGroupsTestUtil.h"

namespace {

class RibbonGroupBar : public TRibbonGroupsTest {};

TEST_F(RibbonGroupBar, EachGroupIsAGroupWindowInItsTabsDock) {
  TzqBar* clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
  TzqBar* font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
  ShowForm();
  Relayout();
  ASSERT_NE(nullptr, Window(clipboard));
  ASSERT_NE(nullptr, Window(font));
  EXPECT_EQ(Home->DockControl(), Window(clipboard)->Parent());
  EXPECT_EQ(Home->Groups()->Items(0), Window(clipboard)->Group());
  EXPECT_EQ(Ribbon, Window(clipboard)->GetRibbon());
  EXPECT_EQ(2, DockInfo(Home)->GroupCount());
  const TRect a = ScreenRect(Window(clipboard)), b = ScreenRect(Window(font));
  std::printf("dock %d,%d %dx%d a=%d,%d,%d,%d b=%d,%d,%d,%d visible=%d\n", Home->DockControl()->Left(),
              Home->DockControl()->Top(), Home->DockControl()->Width(), Home->DockControl()->Height(), a.Left, a.Top,
              a.Right, a.Bottom, b.Left, b.Top, b.Right, b.Bottom, Home->DockControl()->Visible());
  const TRect site = Ribbon->ViewInfo()->GroupsDockControlSiteBounds();
  const TRect tg = Ribbon->ViewInfo()->TabGroupsDockControlBounds();
  std::printf("hidden=%d h=%d site=%d,%d,%d,%d tg=%d,%d,%d,%d sitectl=%d,%d %dx%d vis=%d handle=%d\n", Ribbon->Hidden(), Ribbon->Height(),
              site.Left, site.Top, site.Right, site.Bottom, tg.Left, tg.Top, tg.Right, tg.Bottom,
              Ribbon->GroupsDockControlSite()->Left(), Ribbon->GroupsDockControlSite()->Top(),
              Ribbon->GroupsDockControlSite()->Width(), Ribbon->GroupsDockControlSite()->Height(),
              Ribbon->GroupsDockControlSite()->Visible(), Ribbon->HandleAllocated());
  EXPECT_TRUE(Save("ribbon-groups.png"));
}

}  // namespace
