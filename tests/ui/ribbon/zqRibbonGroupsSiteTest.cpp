// The groups site: its scroll buttons with their hit tests and painting, and
// the fading helpers of the ribbon's scroll buttons.

#include <gtest/gtest.h>

#include <functional>

#include "RibbonGroupsTestUtil.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqFading.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"

namespace {

// Six groups that neither shrink nor collapse, 20 pixels wider than their room.
class RibbonGroupsSite : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    for (const char16_t* name : {u"Clipboard", u"Font", u"Paragraph", u"Styles", u"Editing", u"Review"}) {
      Bars.push_back(AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right"}));
      Home->Groups()->Items(Home->Groups()->Count() - 1)->SetCanCollapse(false);
    }
    ShowForm();
    const Integer total = DockInfo(Home)->TotalGroupsWidth();
    const Integer room = Ribbon->ViewInfo()->TabGroupsDockControlBounds().Width();
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + total - 20 - room, Form->Height());
    Application->ProcessMessages();
  }
  TzqRibbonGroupsDockControlSite* Site() { return Ribbon->GroupsDockControlSite(); }
  TzqRibbonGroupsDockControlSiteViewInfo* SiteInfo() { return Site()->ViewInfo(); }
  // The ribbon's hit test at the centre of a site button, which need not exist any more.
  TzqRibbonHitTest HitAt(const TRect& ASiteRect) {
    const TPoint c = Centre(ASiteRect);
    TzqRibbonHitInfo info;
    Ribbon->ViewInfo()->GetHitInfo(c.X + Site()->Left(), c.Y + Site()->Top(), info);
    return info.HitTest;
  }
  void ScrollLeft() {
    DockInfo(Home)->ScrollGroups(true, Ribbon->ViewInfo()->TabGroupsDockControlBounds().Width());
    Application->ProcessMessages();
  }
  std::vector<TzqBar*> Bars;
};

TEST_F(RibbonGroupsSite, TheButtonsStandAtTheSitesEdgesAndAnswerTheHitTest) {
  EXPECT_TRUE(TzqRibbonScrollButtons{rsbRight} == SiteInfo()->TabGroupsScrollButtons());
  const Integer width = Ribbon->ViewInfo()->GetScrollButtonWidth();
  const TRect client = Site()->ClientRect();
  const TRect right = SiteInfo()->GetScrollButtonBounds(rsbRight);
  EXPECT_EQ((TRect{client.Right - width, 0, client.Right, client.Bottom}), right);
  EXPECT_TRUE(cxGeometry::IsRectEmpty(SiteInfo()->GetScrollButtonBounds(rsbLeft)));
  EXPECT_EQ(rhtGroupScrollRight, HitAt(right));
  // A point of the site between the buttons is none of them.
  EXPECT_EQ(rhtNone, HitAt(TRect{width + 5, 5, width + 6, 6}));
  // One step to the left: both buttons.
  ScrollLeft();
  EXPECT_TRUE((TzqRibbonScrollButtons{rsbLeft, rsbRight}) == SiteInfo()->TabGroupsScrollButtons());
  const TRect left = SiteInfo()->GetScrollButtonBounds(rsbLeft);
  EXPECT_EQ((TRect{0, 0, width, client.Bottom}), left);
  EXPECT_EQ(rhtGroupScrollLeft, HitAt(left));
  EXPECT_EQ(rhtGroupScrollRight, HitAt(right));
}

TEST_F(RibbonGroupsSite, WithoutAShownRowOfTooManyGroupsThereAreNoButtonsAndNoSuchHit) {
  const TRect right = SiteInfo()->GetScrollButtonBounds(rsbRight);
  const TPoint at{Centre(right).X + Site()->Left(), Centre(right).Y + Site()->Top()};
  struct TCase {
    const char* Name;
    std::function<void()> Make, Undo;
  };
  const TCase cases[] = {
      {"groups hidden", [&] { Ribbon->SetShowTabGroups(false); }, [&] { Ribbon->SetShowTabGroups(true); }},
      {"no active tab", [&] { Ribbon->SetActiveTab(nullptr); }, [&] { Ribbon->SetActiveTab(Home); }},
      {"the row fits",
       [&] { Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 40, Form->Height()); },
       [&] { Form->SetBounds(Form->Left(), Form->Top(), Form->Width() - 40, Form->Height()); }},
  };
  for (const TCase& c : cases) {
    c.Make();
    Application->ProcessMessages();
    EXPECT_TRUE(SiteInfo()->TabGroupsScrollButtons().Empty()) << c.Name;
    EXPECT_TRUE(cxGeometry::IsRectEmpty(SiteInfo()->GetScrollButtonBounds(rsbRight))) << c.Name;
    TzqRibbonHitInfo info;
    info.HitTest = rhtHelpButton;
    EXPECT_FALSE(SiteInfo()->GetHitInfo(info, at.X, at.Y)) << c.Name;
    EXPECT_EQ(rhtHelpButton, info.HitTest) << c.Name << ": a miss leaves the hit info alone";
    c.Undo();
    Application->ProcessMessages();
    EXPECT_FALSE(SiteInfo()->TabGroupsScrollButtons().Empty()) << c.Name << ", undone";
  }
}

TEST_F(RibbonGroupsSite, TheLeftButtonIsDrawnPressedOnlyWhileTheGroupsScrollLeft) {
  ScrollLeft();
  const TRect left = SiteInfo()->GetScrollButtonBounds(rsbLeft);
  auto Pixels = [&] {
    EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "ribbon-groups-site-buttons.png"));
    std::vector<COLORREF> got;
    HDC dc = GetDC(Site()->Handle());
    for (Integer y = left.Top + 2; y < left.Bottom - 2; y += 7) got.push_back(GetPixel(dc, left.Left + 2, y));
    ReleaseDC(Site()->Handle(), dc);
    return got;
  };
  const std::vector<COLORREF> normal = Pixels();
  Ribbon->Controller()->SetScrollKind(rhtGroupScrollRight);
  Application->ProcessMessages();
  EXPECT_EQ(normal, Pixels()) << "scrolling right leaves the left button up";
  Ribbon->Controller()->SetScrollKind(rhtGroupScrollLeft);
  Application->ProcessMessages();
  EXPECT_NE(normal, Pixels()) << "scrolling left presses it";
  Ribbon->Controller()->SetScrollKind(rhtNone);
  Application->ProcessMessages();
  EXPECT_EQ(normal, Pixels()) << "released";
}

TEST_F(RibbonGroupsSite, EveryScrollButtonHasAFadingHelperInTheRibbonsList) {
  ASSERT_EQ(4, Ribbon->FadingHelperCount());
  Integer tabs = 0, groups = 0;
  for (Integer i = 0; i < Ribbon->FadingHelperCount(); ++i) {
    TObject* helper = Ribbon->GetFadingHelper(i);
    if (dynamic_cast<TzqRibbonGroupsScrollButtonFadingHelper*>(helper))
      ++groups;
    else if (dynamic_cast<TzqRibbonTabScrollButtonFadingHelper*>(helper))
      ++tabs;
  }
  EXPECT_EQ(2, tabs);
  EXPECT_EQ(2, groups);
  // A helper leaves the list when it goes.
  {
    TzqRibbonElementCustomFadingHelper extra(Ribbon);
    EXPECT_EQ(5, Ribbon->FadingHelperCount());
    EXPECT_EQ(&extra, Ribbon->GetFadingHelper(4));
  }
  EXPECT_EQ(4, Ribbon->FadingHelperCount());
}

TEST_F(RibbonGroupsSite, AButtonFadesInWhenHotAndOutOnLeaveAndItsFramesRepaintOnlyTheButtons) {
  TzqFader* fader = zqFading::GetFader();
  ASSERT_NE(nullptr, fader);
  fader->SetState(fasEnabled);
  auto restore = ScopeExit([&] { fader->SetState(fasDefault); });
  TzqRibbonGroupsScrollButtonFadingHelper* right = SiteInfo()->FadingHelper(rsbRight);
  TzqRibbonGroupsScrollButtonFadingHelper* left = SiteInfo()->FadingHelper(rsbLeft);
  // The left button does not exist: it cannot fade.
  EXPECT_TRUE(right->CanFade());
  EXPECT_FALSE(left->CanFade());
  TzqRibbonController* controller = Ribbon->Controller();
  controller->SetHotObject(rhtGroupScrollRight);
  TzqFadingElement* element = nullptr;
  ASSERT_TRUE(fader->Find(right, element));
  EXPECT_EQ(fsFadeIn, element->State());
  EXPECT_FALSE(fader->Contains(left));
  // The fade's pictures are the button's size.
  TcxBitmap* normal = nullptr;
  TcxBitmap* hot = nullptr;
  right->PrepareFadingImages(normal, hot);
  std::unique_ptr<TcxBitmap> keepNormal(normal), keepHot(hot);
  EXPECT_EQ(SiteInfo()->GetScrollButtonBounds(rsbRight).Width(), hot->Width());
  EXPECT_EQ(SiteInfo()->GetScrollButtonBounds(rsbRight).Height(), normal->Height());
  // A frame repaints the buttons and nothing of the groups behind them.
  Application->ProcessMessages();
  ValidateRect(Site()->Handle(), nullptr);
  ValidateRect(Home->DockControl()->Handle(), nullptr);
  right->RedrawFadingElement();
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(Site()->Handle(), &update, false));
  EXPECT_EQ(SiteInfo()->GetScrollButtonBounds(rsbRight), TRect(update));
  EXPECT_FALSE(GetUpdateRect(Home->DockControl()->Handle(), nullptr, false));
  // The mouse leaves: the fade turns round.
  controller->SetHotObject(rhtNone);
  ASSERT_TRUE(fader->Find(right, element));
  EXPECT_EQ(fsFadeOut, element->State());
  // With fading off nothing fades.
  fader->Clear();
  Ribbon->SetFading(false);
  controller->SetHotObject(rhtGroupScrollRight);
  EXPECT_FALSE(fader->Contains(right));
  controller->SetHotObject(rhtNone);
  Ribbon->SetFading(true);
}

TEST_F(RibbonGroupsSite, TheTabRowsHelpersOwnTheTabScrollKinds) {
  TzqRibbonTabScrollButtonFadingHelper* tabs = Ribbon->ViewInfo()->TabsViewInfo()->ScrollButtonFadingHelper(rsbLeft);
  ASSERT_NE(nullptr, tabs);
  EXPECT_TRUE(tabs->IsOwnHitTest(rhtTabScrollLeft));
  EXPECT_FALSE(tabs->IsOwnHitTest(rhtGroupScrollLeft));
  EXPECT_TRUE(SiteInfo()->FadingHelper(rsbLeft)->IsOwnHitTest(rhtGroupScrollLeft));
  EXPECT_FALSE(SiteInfo()->FadingHelper(rsbLeft)->IsOwnHitTest(rhtTabScrollLeft));
  // One tab fits: the tab row has no buttons to fade.
  EXPECT_FALSE(tabs->CanFade());
}

}  // namespace
