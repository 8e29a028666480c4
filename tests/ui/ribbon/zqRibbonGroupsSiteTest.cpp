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
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"
#include "ui/bars/zqBarLinks.h"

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
      {"the row fits", [&] { Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 40, Form->Height()); },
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

// Minimized by a double click on its active tab, the ribbon takes the site's
// window away with the groups: it would stay over the tabs' last row and the
// separator under them. Shown again, the site is back in its place.
TEST_F(RibbonGroupsSite, MinimizingTheRibbonLeavesTheSiteWindowNoRoom) {
  const TRect shown = Site()->BoundsRect();
  ASSERT_FALSE(cxGeometry::IsRectEmpty(shown));
  const TPoint tab = Ribbon->ClientToScreen(Centre(Home->GetViewInfo()->Bounds()));
  auto doubleClick = [&] {
    Drv->Click(tab.X, tab.Y);
    Drv->Click(tab.X, tab.Y);
    Application->ProcessMessages();
  };
  doubleClick();
  ASSERT_FALSE(Ribbon->ShowTabGroups());
  EXPECT_TRUE(cxGeometry::IsRectEmpty(Site()->BoundsRect())) << Site()->BoundsRect().Top;
  EXPECT_LT(Ribbon->Height(), shown.Bottom);
  EXPECT_TRUE(Save("ribbon-minimized.png"));
  // Well after the first pair: a new double click, not a third click.
  qvClock::Advance(1000000);
  doubleClick();
  ASSERT_TRUE(Ribbon->ShowTabGroups());
  EXPECT_EQ(shown, Site()->BoundsRect());
}

TEST_F(RibbonGroupsSite, TheLeftButtonIsDrawnPressedOnlyWhileTheGroupsScrollLeft) {
  // At the right end: the left button's step back leaves it in place.
  ScrollLeft();
  ScrollLeft();
  const TRect left = SiteInfo()->GetScrollButtonBounds(rsbLeft);
  auto Pixels = [&] {
    std::vector<COLORREF> got;
    HDC dc = GetDC(Site()->Handle());
    for (Integer y = left.Top + 2; y < left.Bottom - 2; y += 7) got.push_back(GetPixel(dc, left.Left + 2, y));
    ReleaseDC(Site()->Handle(), dc);
    return got;
  };
  const TPoint onLeft = Site()->ClientToScreen(Centre(left));
  const TPoint away = Site()->ClientToScreen(TPoint{Site()->ClientWidth() / 2, 5});
  Drv->MoveMouse(away.X, away.Y);
  Application->ProcessMessages();
  const std::vector<COLORREF> normal = Pixels();
  // Held on the left button: drawn pressed until released.
  Drv->MoveMouse(onLeft.X, onLeft.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(rhtGroupScrollLeft, Ribbon->Controller()->ScrollKind());
  // Off the button the scrolling only pauses: still pressed.
  Drv->MoveMouse(away.X, away.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(SiteInfo()->TabGroupsScrollButtons().Contains(rsbLeft));
  EXPECT_NE(normal, Pixels()) << "scrolling left presses it";
  EXPECT_TRUE(Save("ribbon-groups-site-pressed.png"));
  Drv->ReleaseButton();
  Drv->MoveMouse(away.X + 1, away.Y);
  Application->ProcessMessages();
  EXPECT_EQ(rhtNone, Ribbon->Controller()->ScrollKind());
  EXPECT_EQ(normal, Pixels()) << "released";
}

// A mouse operation of the site cancelled by the system (another window takes
// over the mouse) ends the scrolling held on its button, though the button is
// never released over the ribbon.
TEST_F(RibbonGroupsSite, CancellingTheSitesMouseOperationStopsItsScrolling) {
  const TRect right = SiteInfo()->GetScrollButtonBounds(rsbRight);
  const TPoint onRight = Site()->ClientToScreen(Centre(right));
  Drv->MoveMouse(onRight.X, onRight.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_EQ(rhtGroupScrollRight, Ribbon->Controller()->ScrollKind());
  SendMessage(Site()->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(rhtNone, Ribbon->Controller()->ScrollKind());
  Drv->ReleaseButton();
  Application->ProcessMessages();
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
  // An index outside the list raises, as a list's does.
  EXPECT_THROW(Ribbon->GetFadingHelper(4), EListError);
  EXPECT_THROW(Ribbon->GetFadingHelper(-1), EListError);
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
  // The controller's hot object follows the mouse onto the button.
  TzqRibbonController* controller = Ribbon->Controller();
  const TPoint onRight = Site()->ClientToScreen(Centre(SiteInfo()->GetScrollButtonBounds(rsbRight)));
  Drv->MoveMouse(onRight.X, onRight.Y);
  Application->ProcessMessages();
  ASSERT_EQ(rhtGroupScrollRight, controller->HotObject());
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

// The picture of the scroll buttons' states: the tab row's right button hot,
// the groups' left button held down, and a group dropped down from its
// button on the quick access toolbar (a window of its own, saved beside).
TEST_F(RibbonGroupsSite, APictureOfTheHotAndPressedScrollButtonsAndAnOpenGroupButton) {
  for (const char16_t* caption :
       {u"Insert", u"Page Layout", u"References", u"Mailings", u"Review", u"View", u"Developer", u"Add-Ins", u"Format",
        u"Design", u"Animations", u"Slide Show", u"Transitions", u"Drawing Tools", u"Picture Tools", u"Table Tools"})
    Tab(caption);
  TzqBar* qat = Bar(u"Qat");
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  Application->ProcessMessages();
  TzqRibbonTabsViewInfo* tabs = Ribbon->ViewInfo()->TabsViewInfo();
  ASSERT_TRUE(tabs->ScrollButtons().Contains(rsbRight));
  ASSERT_FALSE(SiteInfo()->TabGroupsScrollButtons().Empty());
  // At the right end: the left button's step back leaves it in place.
  ScrollLeft();
  ScrollLeft();
  // Held down on the groups' left button, through the mouse.
  const TPoint onLeft = Site()->ClientToScreen(Centre(SiteInfo()->GetScrollButtonBounds(rsbLeft)));
  Drv->MoveMouse(onLeft.X, onLeft.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_EQ(rhtGroupScrollLeft, Ribbon->Controller()->ScrollKind());
  // Hot tracking is locked while scrolling: the tab button is made hot through the controller.
  Ribbon->Controller()->SetHotObject(rhtTabScrollRight);
  Application->ProcessMessages();
  // A group button for the first group, dropped down.
  auto* button =
      static_cast<TzqRibbonQuickAccessGroupButton*>(Manager->AddItem(TzqRibbonQuickAccessGroupButton::StaticClass()));
  button->SetToolbar(Bars[1]);
  qat->ItemLinks()->Add(button);
  if (TzqBarControl* control = qat->BarControl()) control->RebuildBar(true);
  Application->ProcessMessages();
  TzqRibbonQuickAccessGroupButtonControl* control = nullptr;
  TzqBarItemLinks* links = zqRibbonQuickAccessGroupButton::ToolbarLinks(qat);
  for (Integer i = 0; links && i < links->Count(); ++i)
    if (auto* c = dynamic_cast<TzqRibbonQuickAccessGroupButtonControl*>(links->Items(i)->Control())) control = c;
  ASSERT_NE(nullptr, control);
  control->DropDown(true);
  Application->ProcessMessages();
  ASSERT_TRUE(control->IsDroppedDown());
  EXPECT_TRUE(Save("ribbon-scroll-buttons-states.png"));
  EXPECT_TRUE(Drv->SaveToPng(control->PopupBarControl()->Handle(), "ribbon-scroll-buttons-states-dropdown.png"));
  control->CloseUp(false);
  Drv->ReleaseButton();
  Application->ProcessMessages();
}

}  // namespace
