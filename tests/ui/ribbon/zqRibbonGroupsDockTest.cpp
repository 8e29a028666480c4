// A tab's groups dock: scrolling a row of groups too wide for the ribbon,
// and the minimized ribbon's popup of the active tab's groups.

#include <gtest/gtest.h>

#include "RibbonGroupsTestUtil.h"
#include "tests/ui/ribbon/skins/RibbonSkinTestUtil.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

namespace {

// Six groups that neither shrink nor collapse, wider together than the smallest ribbon.
class RibbonGroupsDock : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    for (const char16_t* name : {u"Clipboard", u"Font", u"Paragraph", u"Styles", u"Editing", u"Review"}) {
      Bars.push_back(AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right"}));
      Home->Groups()->Items(Home->Groups()->Count() - 1)->SetCanCollapse(false);
    }
    ShowForm();
    Total = DockInfo(Home)->TotalGroupsWidth();
  }
  // The room the row has.
  Integer Room() { return Ribbon->ViewInfo()->TabGroupsDockControlBounds().Width(); }
  // Makes the room Total + ADelta.
  void SetRoom(Integer ADelta) {
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + Total + ADelta - Room(), Form->Height());
    Application->ProcessMessages();
    ASSERT_EQ(Total + ADelta, Room());
  }
  void ExpectScroll(Integer APosition, TzqRibbonScrollButtons AButtons, const char* AWhen) {
    EXPECT_EQ(APosition, DockInfo(Home)->ScrollPosition()) << AWhen;
    EXPECT_TRUE(AButtons == DockInfo(Home)->ScrollButtons()) << AWhen;
    // The first group window stands where the view info says.
    EXPECT_EQ(DockInfo(Home)->FirstGroupPosition(), Window(Bars[0])->Left()) << AWhen;
  }
  std::vector<TzqBar*> Bars;
  Integer Total = 0;
};

TEST_F(RibbonGroupsDock, ARowTwentyPixelsTooWideScrollsInStepsOfTen) {
  SetRoom(-20);
  ExpectScroll(0, {rsbRight}, "after the layout");
  EXPECT_EQ(Total, DockInfo(Home)->TotalGroupsWidth());
  DockInfo(Home)->ScrollGroups(true, Room());
  ExpectScroll(-10, {rsbLeft, rsbRight}, "one step");
  DockInfo(Home)->ScrollGroups(true, Room());
  ExpectScroll(-20, {rsbLeft}, "two steps");
  // The end: no further.
  DockInfo(Home)->ScrollGroups(true, Room());
  ExpectScroll(-20, {rsbLeft}, "three steps");
  // The right button shrinks the dock; the left one moves it right as well.
  const Integer s = Ribbon->ViewInfo()->GetScrollButtonWidth();
  const TRect B = Ribbon->ViewInfo()->TabGroupsDockControlBounds();
  EXPECT_EQ(B.Left + (s - B.Left), Home->DockControl()->Left());
  DockInfo(Home)->ScrollGroups(false, Room());
  ExpectScroll(-10, {rsbLeft, rsbRight}, "back one step");
  EXPECT_EQ(B.Width() - 2 * (s - B.Left), Home->DockControl()->Width());
  DockInfo(Home)->ScrollGroups(false, Room());
  ExpectScroll(0, {rsbRight}, "back at the start");
}

TEST_F(RibbonGroupsDock, WideningWhileScrolledToTheEndKeepsTheRightEndUntilAllFits) {
  SetRoom(-20);
  DockInfo(Home)->ScrollGroups(true, Room());
  DockInfo(Home)->ScrollGroups(true, Room());
  ExpectScroll(-20, {rsbLeft}, "scrolled to the end");
  SetRoom(-15);
  ExpectScroll(-15, {rsbLeft}, "5 pixels wider");
  SetRoom(-1);
  ExpectScroll(-1, {rsbLeft}, "1 pixel short");
  SetRoom(0);
  ExpectScroll(0, {}, "all fits");
  // Narrowing again starts from the left end.
  SetRoom(-20);
  ExpectScroll(0, {rsbRight}, "narrow again");
}

// In the minimized ribbon's popup the row scrolls as in the ribbon: the dock
// makes room for each scroll button shown, so no group window covers one.
TEST_F(RibbonGroupsDock, InTheMinimizedPopupTheScrolledRowLeavesTheScrollButtonsFree) {
  SetRoom(-20);
  const Integer room = Room();
  Ribbon->SetShowTabGroups(false);
  Application->ProcessMessages();
  const TPoint inside = Centre(ScreenRect(Form));
  Drv->MoveMouse(inside.X, inside.Y);
  Ribbon->ShowTabGroupsPopupWindow();
  Application->ProcessMessages();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  TzqRibbonGroupsDockControlSite* site = Ribbon->GroupsDockControlSite();
  TzqRibbonGroupsDockControl* dock = Home->DockControl();
  auto expectButtonsFree = [&](const char* AWhen) {
    const TRect R = dock->BoundsRect();
    for (TzqRibbonScrollButton b : {rsbLeft, rsbRight}) {
      const TRect button = site->ViewInfo()->GetScrollButtonBounds(b);
      if (!DockInfo(Home)->ScrollButtons().Contains(b)) continue;
      EXPECT_TRUE(button.Right <= R.Left || button.Left >= R.Right)
          << AWhen << " button " << int(b) << " [" << button.Left << "," << button.Right << ") dock [" << R.Left << ","
          << R.Right << ") site " << site->Width();
    }
    // The last group ends inside the dock once the row is scrolled to its end.
    if (!DockInfo(Home)->ScrollButtons().Contains(rsbRight)) {
      EXPECT_LE(Window(Bars[5])->BoundsRect().Right, dock->ClientWidth()) << AWhen;
    }
  };
  ExpectScroll(0, {rsbRight}, "opened");
  expectButtonsFree("opened");
  DockInfo(Home)->ScrollGroups(true, room);
  ExpectScroll(-10, {rsbLeft, rsbRight}, "one step");
  expectButtonsFree("one step");
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Ribbon->TabGroupsPopupWindow()->Handle(), "ribbon-minimized-popup-scrolled.png"));
  DockInfo(Home)->ScrollGroups(true, room);
  ExpectScroll(-20, {rsbLeft}, "at the end");
  expectButtonsFree("at the end");
  DockInfo(Home)->ScrollGroups(false, room);
  DockInfo(Home)->ScrollGroups(false, room);
  ExpectScroll(0, {rsbRight}, "back at the start");
  expectButtonsFree("back at the start");
  Ribbon->CloseTabGroupsPopupWindow();
  Application->ProcessMessages();
}

TEST_F(RibbonGroupsDock, AFocusedItemOutOfViewScrollsTheRowToIt) {
  SetRoom(-20);
  TzqRibbonGroupsDockControl* dock = Home->DockControl();
  // The last group's right end lies beyond the dock's right edge.
  const TRect last = Window(Bars[5])->BoundsRect();
  ASSERT_GT(last.Right, dock->ClientWidth());
  dock->MakeRectVisible(TRect{last.Right - 8, 0, last.Right, 10});
  EXPECT_LT(DockInfo(Home)->ScrollPosition(), 0);
  EXPECT_LE(Window(Bars[5])->BoundsRect().Right, dock->ClientWidth());
  // Something already in view scrolls nothing.
  const Integer position = DockInfo(Home)->ScrollPosition();
  dock->MakeRectVisible(TRect{0, 0, 10, 10});
  EXPECT_EQ(position, DockInfo(Home)->ScrollPosition());
}

// ---- the minimized ribbon's popup --------------------------------------------------------------

class RibbonTabGroupsPopup : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    View = Tab(u"View");
    Font = AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline"});
    AddGroup(View, u"Zoom", {u"In", u"Out"});
    ShowForm();
    Ribbon->SetShowTabGroups(false);
    Application->ProcessMessages();
  }
  TzqRibbonTabGroupsPopupWindow* Popup() { return Ribbon->TabGroupsPopupWindow(); }
  // The tab row on the screen, as the popup takes it.
  TRect TabRowOnScreen() {
    const TRect row = Ribbon->ViewInfo()->GetTabsRowBounds();
    const Integer offset = Ribbon->GroupsPainter()->Skin()->GetPartOffset(1013);
    const TPoint a = Ribbon->ClientToScreen(TPoint{0, row.Top - 1});
    const TPoint b = Ribbon->ClientToScreen(TPoint{Ribbon->ClientWidth(), row.Bottom - offset});
    return TRect{a.X, a.Y, b.X, b.Y};
  }
  TRect TabOnScreen(Integer AIndex) {
    auto* info = static_cast<TzqRibbonTabViewInfo*>(Ribbon->ViewInfo()->TabsViewInfo()->Item(AIndex));
    const TRect R = info->Bounds();
    const TPoint a = Ribbon->ClientToScreen(R.TopLeft());
    return TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
  }
  void OpenPopup() {
    const TPoint inside = Centre(ScreenRect(Form));
    Drv->MoveMouse(inside.X, inside.Y);
    Ribbon->ShowTabGroupsPopupWindow();
    Application->ProcessMessages();
    ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  }
  TzqRibbonTab* View = nullptr;
  TzqBar* Font = nullptr;
};

TEST_F(RibbonTabGroupsPopup, OpensBelowTheTabRowWithTheActiveTabsGroupsOnTheBorrowedSite) {
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_FALSE(Home->DockControl()->Visible());
  OpenPopup();
  const TRect popup = ScreenRect(Popup());
  const TRect row = TabRowOnScreen();
  EXPECT_EQ(row.Bottom, popup.Top);
  EXPECT_EQ(row.Left, popup.Left);
  EXPECT_EQ(row.Width(), popup.Width());
  EXPECT_EQ(Ribbon->ViewInfo()->GetTabGroupsHeight(true), popup.Height());
  EXPECT_TRUE(Ribbon->AreGroupsVisible());
  // The site lives in the popup while it is open; the tab's dock and groups show there.
  TzqRibbonGroupsDockControlSite* site = Ribbon->GroupsDockControlSite();
  EXPECT_EQ(Popup(), site->Parent());
  EXPECT_EQ(popup.Width(), site->Width());
  EXPECT_TRUE(Home->DockControl()->Visible());
  ASSERT_NE(nullptr, Window(Font));
  EXPECT_TRUE(IsWindowVisible(Window(Font)->Handle()));
  EXPECT_EQ(0, DockInfo(Home)->ScrollPosition());
  const TRect offsets = Ribbon->ViewInfo()->GetTabGroupsContentOffsets();
  EXPECT_EQ(offsets.Left, Home->DockControl()->Left());
  EXPECT_EQ(offsets.Top, Home->DockControl()->Top());
  // Its shadow shows with it.
  EXPECT_TRUE(Popup()->Shadow()->Visible());
  EXPECT_TRUE(Drv->SaveToPng(Popup()->Handle(), "ribbon-minimized-popup.png"));
  Ribbon->CloseTabGroupsPopupWindow();
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(Ribbon, site->Parent());
  EXPECT_FALSE(Popup()->Shadow()->Visible());
}

// The popup shows the active tab's groups of a minimized ribbon only: another
// active tab, restoring the groups or hiding the tab row closes it, and the
// groups site goes back to the ribbon.
TEST_F(RibbonTabGroupsPopup, ItClosesWithItsTabAndWhenTheGroupsShowInPlace) {
  TzqRibbonGroupsDockControlSite* site = Ribbon->GroupsDockControlSite();
  OpenPopup();
  Ribbon->SetActiveTab(View);
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(static_cast<TWinControl*>(Ribbon), site->Parent());
  OpenPopup();
  Ribbon->SetShowTabGroups(true);
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(static_cast<TWinControl*>(Ribbon), site->Parent());
  EXPECT_TRUE(View->DockControl()->Visible());
  EXPECT_EQ(View->DockControl()->Parent(), static_cast<TWinControl*>(site));
  // Not minimized, there is no popup to show.
  Ribbon->ShowTabGroupsPopupWindow();
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  Ribbon->SetShowTabGroups(false);
  OpenPopup();
  Ribbon->SetShowTabHeaders(false);
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
}

TEST_F(RibbonTabGroupsPopup, ItsRegionIsTheRoundRectangleOfFourPixelCorners) {
  OpenPopup();
  const TRect popup = ScreenRect(Popup());
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, GetWindowRgn(Popup()->Handle(), got));
  HRGN want = CreateRoundRectRgn(0, 0, popup.Width() + 1, popup.Height() + 1, 4, 4);
  EXPECT_TRUE(EqualRgn(got, want));
  DeleteObject(got);
  DeleteObject(want);
}

TEST_F(RibbonTabGroupsPopup, NearTheScreensBottomItOpensAboveTheTabRow) {
  // The default screen is 1024 x 768 with its work area ending at 728.
  Form->SetBounds(40, 650, 700, 320);
  Application->ProcessMessages();
  OpenPopup();
  const TRect popup = ScreenRect(Popup());
  EXPECT_EQ(TabRowOnScreen().Top, popup.Bottom);
}

TEST_F(RibbonTabGroupsPopup, TheMonitorUnderTheMouseClipsTheTabRow) {
  // Two screens side by side; the form reaches over the edge onto the right one.
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"left"},
                    TMonitorDesc{TRect{1024, 0, 2048, 768}, TRect{1024, 0, 2048, 768}, 96, false, u"right"}});
  Form->SetBounds(700, 40, 700, 320);
  Application->ProcessMessages();
  Drv->MoveMouse(1200, 300);
  Ribbon->ShowTabGroupsPopupWindow();
  Application->ProcessMessages();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  const TRect popup = ScreenRect(Popup());
  EXPECT_EQ(1024, popup.Left);
  EXPECT_EQ(TabRowOnScreen().Right, popup.Right);
  Ribbon->CloseTabGroupsPopupWindow();
  Drv->MoveMouse(800, 300);
  Ribbon->ShowTabGroupsPopupWindow();
  Application->ProcessMessages();
  EXPECT_EQ(TabRowOnScreen().Left, ScreenRect(Popup()).Left);
  EXPECT_EQ(1024, ScreenRect(Popup()).Right);
}

// Records the glyph the minimize button asks for.
class TMinimizeGlyphSkin : public qvRibbonTest::TRibbonFlatBaseSkin {
 public:
  TMinimizeGlyphSkin() : TRibbonFlatBaseSkin(rs2010) {}
  void DrawMinimizeRibbonButtonGlyph(HDC, const TRect&, TcxButtonState, TzqRibbonMinimizeButtonGlyph AGlyph) override {
    Glyphs.push_back(AGlyph);
  }
  std::vector<TzqRibbonMinimizeButtonGlyph> Glyphs;
};

TEST_F(RibbonTabGroupsPopup, TheMinimizeButtonShowsAPinWhileTheGroupsArePoppedUp) {
  TMinimizeGlyphSkin skin;
  skin.InitializeSkin();
  Ribbon->SetColorScheme(&skin);
  // The ribbon lets go of the skin before it goes, whatever fails.
  struct TRestore {
    TTestRibbon* R;
    ~TRestore() { R->SetColorSchemeName(u"Blue"); }
  } restore{Ribbon};
  auto Glyph = [&] {
    skin.Glyphs.clear();
    RedrawWindow(Ribbon->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return skin.Glyphs.empty() ? TzqRibbonMinimizeButtonGlyph(-1) : skin.Glyphs.back();
  };
  EXPECT_EQ(rmbRestore, Glyph()) << "minimized";
  OpenPopup();
  EXPECT_EQ(rmbPin, Glyph()) << "popped up";
  Ribbon->CloseTabGroupsPopupWindow();
  Ribbon->SetShowTabGroups(true);
  Application->ProcessMessages();
  EXPECT_EQ(rmbMinimize, Glyph()) << "shown";
}

// Popping the groups up repaints the ribbon at once: its tab row shows them popped up.
TEST_F(RibbonTabGroupsPopup, OpeningItRepaintsTheRibbon) {
  UpdateWindow(Ribbon->Handle());
  ASSERT_FALSE(GetUpdateRect(Ribbon->Handle(), nullptr, FALSE));
  Ribbon->ShowTabGroupsPopupWindow();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  EXPECT_TRUE(GetUpdateRect(Ribbon->Handle(), nullptr, FALSE));
  Ribbon->CloseTabGroupsPopupWindow();
  Application->ProcessMessages();
}

TEST_F(RibbonTabGroupsPopup, EscapeClosesIt) {
  OpenPopup();
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(Ribbon, Ribbon->GroupsDockControlSite()->Parent());
}

TEST_F(RibbonTabGroupsPopup, AClickOnTheActiveTabClosesItAndIsTakenByIt) {
  OpenPopup();
  Integer ribbonPresses = 0;
  Ribbon->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++ribbonPresses; });
  const TPoint at = Centre(TabOnScreen(0));
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(0, ribbonPresses);
  // With the popup shut the same click reaches the ribbon.
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(1, ribbonPresses);
}

TEST_F(RibbonTabGroupsPopup, WhichClicksCountAsClosing) {
  OpenPopup();
  HWND ribbon = Ribbon->Handle();
  const TPoint active = Centre(TabOnScreen(0)), other = Centre(TabOnScreen(1));
  TForm* stranger = new TForm(nullptr);
  stranger->SetBounds(300, 500, 200, 100);
  stranger->Show();
  Application->ProcessMessages();
  bool allow = true;
  Ribbon->OnHideMinimizedByClick = [&](TzqCustomRibbon*, HWND, TShiftState, const TPoint&, bool& AAllow) {
    AAllow = allow;
  };
  struct TCase {
    const char* Name;
    HWND Wnd;
    UINT Msg;
    TPoint P;
    TShiftState Shift;
    bool Allow;
    bool Closing;
  };
  const TCase cases[] = {
      {"single click on the active tab", ribbon, WM_LBUTTONDOWN, active, {}, true, true},
      {"double click on the active tab", ribbon, WM_LBUTTONDOWN, active, {ssDouble}, true, false},
      {"second press of a double click", ribbon, WM_LBUTTONDBLCLK, active, {}, true, false},
      {"right click on the active tab", ribbon, WM_RBUTTONDOWN, active, {}, true, false},
      {"click on another tab", ribbon, WM_LBUTTONDOWN, other, {}, true, false},
      {"click on the ribbon's form", Form->Handle(), WM_LBUTTONDOWN, TPoint{60, 300}, {}, false, false},
      {"click inside the ribbon",
       Ribbon->GroupsDockControlSite()->Handle(),
       WM_LBUTTONDOWN,
       TPoint{60, 100},
       {},
       false,
       false},
      {"click elsewhere, hiding allowed", stranger->Handle(), WM_LBUTTONDOWN, TPoint{350, 550}, {}, true, false},
      {"click elsewhere, hiding refused", stranger->Handle(), WM_LBUTTONDOWN, TPoint{350, 550}, {}, false, true},
  };
  for (const TCase& c : cases) {
    allow = c.Allow;
    EXPECT_EQ(c.Closing, Popup()->IsClosingClick(c.Wnd, c.Msg, c.P, c.Shift)) << c.Name;
  }
  delete stranger;
}

}  // namespace
