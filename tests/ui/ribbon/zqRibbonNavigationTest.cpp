// Moving through the ribbon with the keyboard: Alt, the arrows, Tab, Enter,
// Space and Escape over tabs, groups, the tab-row buttons, the application
// button and the quick access toolbar.

#include <gtest/gtest.h>

#include "RibbonKeyTipsTestUtil.h"
#include <algorithm>

#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqRibbonBarPainter.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"

namespace {

// The application button's menu as far as the ribbon asks it: its loop runs
// the posted messages while it is open.
class TNavigationTestAppMenu : public TComponent, public IzqRibbonApplicationMenu {
 public:
  using TComponent::TComponent;
  bool CanShow(TzqCustomRibbon*) override { return true; }
  void ClosePopup() override {}
  TPoint GetOrigin(bool) override { return {}; }
  TObject* GetRootAccessibilityHelper() override { return nullptr; }
  bool IsGroupsAreaCovered() override { return false; }
  bool Popup(TzqCustomRibbon*, bool& AKeyboardReturn) override {
    ++Popups;
    Application->ProcessMessages();
    AKeyboardReturn = KeyboardReturn;
    return KeyboardReturn;
  }
  void RibbonFormResized() override {}
  void OpenedByKeyboard() override { Heard.push_back("keyboard"); }
  void OpenedByKeyTip() override { Heard.push_back("key tip"); }
  void UpdateColorScheme() override {}
  Integer Popups = 0;
  bool KeyboardReturn = false;
  std::vector<std::string> Heard;
};

class RibbonNavigation : public TRibbonKeyboardTest {
 protected:
  void SetUp() override {
    TRibbonKeyboardTest::SetUp();
    Home->SetKeyTip(u"H");
    Clipboard = AddGroup(Home, u"Clipboard", {u"Paste", u"Cut", u"Copy"});
    Styles = AddGroup(Home, u"Styles", {u"Quick Styles"});
    Insert = Tab(u"Insert");
    AddGroup(Insert, u"Tables", {u"Table"});
  }
  // Alt, then the keys; the name of what the keyboard has selected after each.
  std::vector<std::string> Walk(std::initializer_list<Word> AKeys) {
    Alt();
    std::vector<std::string> names{SelectedName()};
    for (Word key : AKeys) {
      Press(key);
      names.push_back(SelectedName());
    }
    return names;
  }
  TzqBar* Clipboard = nullptr;
  TzqBar* Styles = nullptr;
  TzqRibbonTab* Insert = nullptr;
};

TEST_F(RibbonNavigation, ArrowsMoveBetweenTheActiveTabAndItsGroups) {
  ShowForm();
  struct Case {
    const char* Name;
    std::initializer_list<Word> Keys;
    std::vector<std::string> Selected;
  } cases[] = {
      // Without a quick access toolbar there is nothing above the tabs.
      {"up on a tab", {VK_UP}, {"tab Home", "tab Home"}},
      {"down into the groups", {VK_DOWN, VK_DOWN}, {"tab Home", "Paste", "Cut"}},
      {"up from the top row", {VK_DOWN, VK_UP}, {"tab Home", "Paste", "tab Home"}},
      {"right into the next group", {VK_DOWN, VK_RIGHT}, {"tab Home", "Paste", "Quick Styles"}},
      // The row goes round: left of the first group is the last one.
      {"left wraps", {VK_DOWN, VK_LEFT}, {"tab Home", "Paste", "Quick Styles"}},
      {"right along the tabs", {VK_RIGHT, VK_RIGHT}, {"tab Home", "tab Insert", "tab Home"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Selected, Walk(c.Keys)) << c.Name;
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    Ribbon->SetActiveTab(Home);
    Application->ProcessMessages();
  }
  // Selecting a tab while the groups show makes it the active one.
  Walk({VK_RIGHT});
  EXPECT_EQ(Insert, Ribbon->ActiveTab());
  EXPECT_EQ(rtsFocused, Insert->GetViewInfo()->State());
}

TEST_F(RibbonNavigation, ALoneTabIsItsOwnNeighbourAlongTheRow) {
  delete Insert;
  Insert = nullptr;
  ShowForm();
  EXPECT_EQ((std::vector<std::string>{"tab Home", "tab Home", "tab Home"}), Walk({VK_RIGHT, VK_LEFT}));
  TzqBarAccessibilityHelper* home = zqRibbon::BarHelperOf(Home->IAccessibilityHelper());
  EXPECT_EQ(home, zqRibbon::BarHelperOf(Ribbon->GetNextHorizontalNavigationObject(home, andRight)));
}

TEST_F(RibbonNavigation, ATabSelectedByTheKeyboardKeepsItsGroupsDrawn) {
  ShowForm();
  auto pixelAt = [&](const TPoint& AScreen) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    return s->Pixels[size_t((AScreen.Y - s->Rect.Top) * s->Rect.Width() + AScreen.X - s->Rect.Left)];
  };
  const TPoint paste = Centre(HelperOf(Clipboard->ItemLinks()->Items(0))->ScreenBounds());
  const uint32_t drawn = pixelAt(paste);
  Alt();
  ASSERT_EQ("tab Home", SelectedName());
  EXPECT_EQ(drawn, pixelAt(paste));
}

TEST_F(RibbonNavigation, DownFromAGroupsBottomRowSelectsItsLauncher) {
  Integer clicks = 0;
  TzqBarCaptionButton* launcher = Clipboard->CaptionButtons()->Add();
  launcher->SetOnClick([&](TObject*) { ++clicks; });
  ShowForm();
  Relayout();
  EXPECT_EQ((std::vector<std::string>{"tab Home", "Paste", "Cut", "Copy", "launcher"}),
            Walk({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}));
  Press(VK_RETURN);
  EXPECT_EQ(1, clicks);
  // Its key tip stands centred on it at the group's bottom line.
  launcher->SetKeyTip(u"L");
  Alt();
  Type(u"H");
  TzqRibbonKeyTipWindow* tip = WindowOf("L");
  ASSERT_NE(nullptr, tip);
  TzqRibbonGroupBarControl* group = Window(Clipboard);
  EXPECT_EQ(group->GroupViewInfo()->BottomKeyTipsBaseLinePosition(), tip->Top());
  Type(u"L");
  EXPECT_EQ(2, clicks);
}

TEST_F(RibbonNavigation, TabGoesRoundTheGroupsTheApplicationButtonAndTheToolbar) {
  AddQuickAccessItems({u"Save"});
  ShowForm();
  EXPECT_EQ((std::vector<std::string>{"tab Home", "Paste", "Cut", "Copy", "Quick Styles", "application button", "Save",
                                      "mark", "tab Home"}),
            Walk({VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB}));
  // Shift+Tab goes back the same way.
  PressWithShift(VK_TAB);
  EXPECT_EQ("mark", SelectedName());
  PressWithShift(VK_TAB);
  EXPECT_EQ("Save", SelectedName());
}

TEST_F(RibbonNavigation, UpFromATabReachesTheToolbarAboveAndArrowsGoAlongIt) {
  AddQuickAccessItems({u"Save", u"Undo"});
  ShowForm();
  EXPECT_EQ((std::vector<std::string>{"tab Home", "Save", "Undo", "Save"}), Walk({VK_UP, VK_RIGHT, VK_LEFT}));
}

TEST_F(RibbonNavigation, EnterOnAGroupButtonSelectsItsGroupsFirstItemAndEscapeGivesTheButtonBack) {
  AddQuickAccessItems({u"Save"});
  ShowForm();
  ASSERT_NE(nullptr, Ribbon->AddQuickAccessGroupButton(Clipboard));
  Relayout();
  auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButtonControl*>(QatWindow()->ItemLinks()->Items(1)->Control());
  ASSERT_NE(nullptr, button);
  ASSERT_EQ((std::vector<std::string>{"tab Home", "Save", "Clipboard"}), Walk({VK_UP, VK_RIGHT}));
  Press(VK_RETURN);
  ASSERT_TRUE(button->IsDroppedDown());
  EXPECT_EQ("Paste", SelectedName());
  Press(VK_DOWN);
  EXPECT_EQ("Cut", SelectedName());
  Press(VK_ESCAPE);
  EXPECT_FALSE(button->IsDroppedDown());
  EXPECT_EQ("Clipboard", SelectedName());
}

TEST_F(RibbonNavigation, ARibbonWithHiddenGroupsStartsAtTheApplicationButton) {
  AddQuickAccessItems({u"Save"});
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  Alt();
  EXPECT_EQ("application button", SelectedName());
  EXPECT_EQ(absHot, Ribbon->ViewInfo()->ApplicationButtonViewInfo()->State());
  // Up keeps it; right goes round to the first tab.
  Press(VK_UP);
  EXPECT_EQ("application button", SelectedName());
  Press(VK_RIGHT);
  EXPECT_EQ("tab Home", SelectedName());
}

TEST_F(RibbonNavigation, EnterOnAMinimizedRibbonsTabOpensItsGroupsAndEscapeGivesTheTabBack) {
  AddQuickAccessItems({u"Save"});
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  Alt();
  Press(VK_RIGHT);
  ASSERT_EQ("tab Home", SelectedName());
  Press(VK_RETURN);
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ("Paste", SelectedName());
  // Inside the popup Tab goes round its groups only.
  Press(VK_TAB);
  Press(VK_TAB);
  Press(VK_TAB);
  EXPECT_EQ("Quick Styles", SelectedName());
  Press(VK_TAB);
  EXPECT_EQ("Paste", SelectedName());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ("tab Home", SelectedName());
}

TEST_F(RibbonNavigation, AKeyInTheGroupsOfAMinimizedRibbonOpenedByTheMouseStartsAtTheFirstItem) {
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  // A click apart from the last one, so that no two make a double click.
  auto clickTab = [&](TzqRibbonTab* ATab) {
    qvClock::Advance(1000 * 1000);
    const TPoint P = Ribbon->ClientToScreen(Centre(ATab->GetViewInfo()->Bounds()));
    Drv->Click(P.X, P.Y);
    Application->ProcessMessages();
    return Ribbon->IsPopupGroupsMode() && Ribbon->ActiveTab() == ATab;
  };
  for (Word key : {VK_DOWN, VK_RIGHT, VK_TAB}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(clickTab(Insert));
    ASSERT_EQ("none", SelectedName());
    Press(key);
    EXPECT_EQ("Table", SelectedName());
    Press(VK_ESCAPE);
    EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
    EXPECT_EQ("none", SelectedName());
  }
  // From there the keys go on through the groups.
  ASSERT_TRUE(clickTab(Home));
  EXPECT_TRUE(Drv->SaveToPng(Ribbon->TabGroupsPopupWindow()->Handle(), "minimized_popup_by_mouse.png"));
  EXPECT_EQ((std::vector<std::string>{"Paste", "Cut", "Copy", "Quick Styles"}), ([&] {
              std::vector<std::string> names;
              for (Word key : {VK_DOWN, VK_TAB, VK_TAB, VK_RIGHT}) {
                Press(key);
                names.push_back(SelectedName());
              }
              return names;
            }()));
  Press(VK_ESCAPE);
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  // A tab that comes as a character alone, as an input method may send it, leads in as well.
  ASSERT_TRUE(clickTab(Home));
  SendMessage(GetFocus(), WM_CHAR, VK_TAB, 0);
  EXPECT_EQ("Paste", SelectedName());
}

TEST_F(RibbonNavigation, AnArrowInTheGroupsOpenedByATabTipEndsTheTipsAtTheFirstItem) {
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  Alt();
  Type(u"H");
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  ASSERT_EQ(4u, Windows().size());
  Press(VK_DOWN);
  EXPECT_EQ("Paste", SelectedName());
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(nullptr, Nav->ActiveKeyTipContainer());
  Press(VK_RIGHT);
  EXPECT_EQ("Quick Styles", SelectedName());
}

TEST_F(RibbonNavigation, AMinimizedRibbonsTabTipOpensItsGroupsLevelAndEscapeGoesBackUp) {
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  Alt();
  ASSERT_EQ((std::vector<std::string>{"H", "Y"}), Windows());
  Type(u"H");
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(Home, Ribbon->ActiveTab());
  EXPECT_EQ(HelperOf(Home), zqRibbon::BarHelperOf(Nav->ActiveKeyTipContainer()));
  EXPECT_EQ(4u, Windows().size());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ((std::vector<std::string>{"H", "Y"}), Windows());
  EXPECT_EQ("tab Home", SelectedName());
  // Escape at the top level ends the key tips.
  Press(VK_ESCAPE);
  EXPECT_TRUE(Windows().empty());
}

TEST_F(RibbonNavigation, EscapeInACollapsedGroupsDropDownShowsTheTabsTipsWithTheGroupSelected) {
  TzqBar* paragraph = ShowWithCollapsedParagraph();
  ASSERT_TRUE(Window(paragraph)->Collapsed());
  Integer justified = 0;
  TzqBarItem* justify = paragraph->ItemLinks()->Items(3)->Item();
  justify->SetKeyTip(u"J");
  justify->SetOnClick(TNotifyEvent([&](TObject*) { ++justified; }));
  Alt();
  Type(u"H");
  const std::vector<std::string> tabLevel = Windows();
  // The collapsed group shows its own tip; its items can be typed but do not show.
  EXPECT_NE(tabLevel.end(), std::find(tabLevel.begin(), tabLevel.end(), "ZP"));
  Type(u"ZP");
  auto* dropDown = dynamic_cast<TzqRibbonGroupBarControl*>(Window(paragraph)->QuickPopup());
  ASSERT_NE(nullptr, dropDown);
  EXPECT_EQ(HelperOf(dropDown), zqRibbon::BarHelperOf(Nav->ActiveKeyTipContainer()));
  EXPECT_EQ(5u, Windows().size());
  Press(VK_ESCAPE);
  EXPECT_EQ(nullptr, Window(paragraph)->QuickPopup());
  EXPECT_EQ(tabLevel, Windows());
  EXPECT_EQ("group Paragraph", SelectedName());
  EXPECT_EQ(3, Ribbon->GroupsPainter()->GetCollapsedGroupState(Window(paragraph)));
  // Its mark reads as selected while the keyboard holds it, and no longer once it leaves.
  EXPECT_EQ(msSelected, Window(paragraph)->GetMarkState());
  // Enter drops it down again with its first item selected; Escape there gives the group the selection back.
  Press(VK_RETURN);
  ASSERT_NE(nullptr, Window(paragraph)->QuickPopup());
  EXPECT_EQ("Align Left", SelectedName());
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, Window(paragraph)->QuickPopup());
  EXPECT_EQ("group Paragraph", SelectedName());
  // An item hidden in the collapsed group runs by its tip at the tab's level.
  Press(VK_ESCAPE);
  EXPECT_EQ(msNone, Window(paragraph)->GetMarkState());
  Alt();
  Type(u"HJ");
  EXPECT_EQ(1, justified);
}

TEST_F(RibbonNavigation, TheHelpButtonRunsOnEnterAndSpaceOnceAndLetsEscapeThrough) {
  Integer helps = 0;
  Ribbon->OnHelpButtonClick = [&](TzqCustomRibbon*) { ++helps; };
  ShowForm();
  Relayout();
  // Left of the first tab the row goes round to the help button at its far end.
  for (Word key : {VK_RETURN, VK_SPACE}) {
    EXPECT_EQ((std::vector<std::string>{"tab Home", "tab-row button"}), Walk({VK_LEFT}));
    EXPECT_EQ(cxbsHot, Ribbon->ViewInfo()->TabsAreaButtonsViewInfo()->GetItem(0)->State());
    Press(key);
    EXPECT_EQ("none", SelectedName());
  }
  EXPECT_EQ(2, helps);
  EXPECT_EQ(2, Ribbon->HelpButtonSteps);
  Walk({VK_LEFT});
  TzqBarAccessibilityHelper* button = Selected();
  ASSERT_NE(nullptr, button);
  Word escape = VK_ESCAPE;
  EXPECT_TRUE(button->AcceptsNavigationKey(VK_ESCAPE));
  EXPECT_FALSE(button->ProcessNavigationKey(escape, {}));
  Press(VK_ESCAPE);
  EXPECT_EQ("none", SelectedName());
  EXPECT_EQ(2, helps);
}

// The ribbon lays itself out again (a caption changed) while the keyboard is
// on a tab-row button: the button keeps the selection and its hot look.
TEST_F(RibbonNavigation, ATabRowButtonKeepsTheKeyboardThroughALayout) {
  Integer helps = 0;
  Ribbon->OnHelpButtonClick = [&](TzqCustomRibbon*) { ++helps; };
  ShowForm();
  Relayout();
  EXPECT_EQ((std::vector<std::string>{"tab Home", "tab-row button"}), Walk({VK_LEFT}));
  TzqRibbonTabsAreaButtonsViewInfo* buttons = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo();
  Ribbon->Changed();
  Application->ProcessMessages();
  EXPECT_EQ("tab-row button", SelectedName());
  ASSERT_NE(nullptr, buttons->SelectedButton());
  EXPECT_EQ(cxbsHot, buttons->GetItem(0)->State());
  Press(VK_RETURN);
  EXPECT_EQ(1, helps);
}

TEST_F(RibbonNavigation, TheApplicationButtonTellsItsMenuHowItOpened) {
  AddQuickAccessItems({u"Save"});
  auto* menu = new TNavigationTestAppMenu(Form);
  Ribbon->ApplicationButton()->SetMenu(menu);
  ShowForm();
  Alt();
  Type(u"F");
  EXPECT_EQ(1, menu->Popups);
  Walk({VK_LEFT});
  ASSERT_EQ("application button", SelectedName());
  Press(VK_RETURN);
  EXPECT_EQ(2, menu->Popups);
  EXPECT_EQ((std::vector<std::string>{"key tip", "keyboard"}), menu->Heard);
  // The message comes only while the menu is open: afterwards nothing hears it.
  SendMessage(Ribbon->Handle(), TzqCustomRibbon::CM_APPMENUOPENEDBYKEYTIP, 0, 0);
  EXPECT_EQ(2u, menu->Heard.size());
  // A menu left by the keyboard gives the keyboard back to the button.
  menu->KeyboardReturn = true;
  Walk({VK_LEFT});
  Press(VK_SPACE);
  EXPECT_EQ(3, menu->Popups);
  EXPECT_EQ("application button", SelectedName());
}

TEST_F(RibbonNavigation, AltOnARibbonFormStartsAtTheRibbonNotAtAMenuBar) {
  // A main menu docked at the form's bottom would take Alt without the ribbon.
  TzqBar* menuBar = Bar(u"MainMenu");
  auto* file = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  file->SetCaption(u"&File");
  menuBar->ItemLinks()->Add(file);
  menuBar->SetIsMainMenu(true);
  menuBar->SetDockingStyle(dsBottom);
  menuBar->SetVisible(true);
  ShowForm();
  ASSERT_EQ(menuBar, Manager->MainMenuBar());
  Alt();
  EXPECT_EQ("tab Home", SelectedName());
  EXPECT_EQ(RibbonHelper(), zqRibbon::BarHelperOf(Nav->ActiveKeyTipContainer()));
}

TEST_F(RibbonNavigation, TheRibbonsTreeHoldsItsPartsInOrderUnderTheirParents) {
  TzqRibbonTab* hidden = Tab(u"Hidden");
  hidden->SetVisible(false);
  AddQuickAccessItems({u"Save"});
  ShowForm();
  TzqRibbonAccessibilityHelper* ribbon = RibbonHelper();
  TzqBarAccessibilityHelper* tabs = zqRibbon::BarHelperOf(Ribbon->GetTabsAccessibilityHelper());
  TzqBarAccessibilityHelper* button = zqRibbon::BarHelperOf(Ribbon->GetApplicationButtonAccessibilityHelper());
  TzqBarAccessibilityHelper* qat = HelperOf(QatWindow());
  const Integer n = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo()->Count();
  // The ribbon: the tab collection, the tab-row buttons, the application button, the toolbar.
  ASSERT_EQ(n + 3, ribbon->ChildCount());
  struct Child {
    TzqBarAccessibilityHelper* Parent;
    TzqBarAccessibilityHelper* Helper;
    Integer Index;
  } children[] = {
      {ribbon, tabs, 0},
      {ribbon, button, n + 1},
      {ribbon, qat, n + 2},
      {tabs, HelperOf(Home), 0},
      {tabs, HelperOf(Insert), 1},
      {tabs, HelperOf(hidden), 2},
      {HelperOf(Home), zqRibbon::BarHelperOf(Home->DockControl()->IAccessibilityHelper()), 0},
      {zqRibbon::BarHelperOf(Home->DockControl()->IAccessibilityHelper()), HelperOf(Window(Clipboard)), 0},
      {zqRibbon::BarHelperOf(Home->DockControl()->IAccessibilityHelper()), HelperOf(Window(Styles)), 1},
  };
  for (const Child& c : children) {
    ASSERT_NE(nullptr, c.Helper) << c.Index;
    EXPECT_EQ(c.Helper, c.Parent->Child(c.Index)) << c.Index;
    EXPECT_EQ(c.Index, c.Parent->ChildIndex(c.Helper)) << c.Index;
    EXPECT_EQ(c.Parent, c.Helper->Parent()) << c.Index;
    EXPECT_EQ(Manager, c.Helper->GetOwnerBarManager()) << c.Index;
  }
  EXPECT_EQ(3, tabs->ChildCount());
  EXPECT_EQ(1, HelperOf(Home)->ChildCount());
  EXPECT_EQ(-1, tabs->ChildIndex(button));
  EXPECT_EQ(-1, ribbon->ChildIndex(HelperOf(Home)));
  EXPECT_EQ(-1, HelperOf(Home)->ChildIndex(tabs));
  // A tab that is not shown stays in the tree, invisible and without bounds.
  EXPECT_EQ(0u, HelperOf(Home)->State());
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), HelperOf(hidden)->State());
  EXPECT_EQ(TRect{}, HelperOf(hidden)->ScreenBounds());
  const TPoint origin = Ribbon->ClientToScreen(TPoint{0, 0});
  const TRect home = Home->GetViewInfo()->Bounds();
  EXPECT_EQ((TRect{home.Left + origin.X, home.Top + origin.Y, home.Right + origin.X, home.Bottom + origin.Y}),
            HelperOf(Home)->ScreenBounds());
  EXPECT_EQ(Ribbon->Handle(), HelperOf(Home)->OwnerObjectWindow());
  // Without tab headers the collection and every tab under it are invisible.
  Ribbon->SetShowTabHeaders(false);
  Application->ProcessMessages();
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), tabs->State());
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), HelperOf(Home)->State());
  EXPECT_EQ(TRect{}, tabs->ScreenBounds());
  Ribbon->SetShowTabHeaders(true);
  // A toolbar without a window leaves the ribbon with one child less.
  Ribbon->QuickAccessToolbar()->SetToolbar(nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(n + 2, ribbon->ChildCount());
  // The ribbon is invisible with its window hidden.
  EXPECT_EQ(0u, ribbon->State());
  Form->Hide();
  Application->ProcessMessages();
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), ribbon->State());
  EXPECT_EQ(TRect{}, ribbon->ScreenBounds());
}

TEST_F(RibbonNavigation, AMinimizedRibbonsGroupsHaveNoParentInTheirPopupButKeepTheTabsTips) {
  Ribbon->SetShowTabGroups(false);
  ShowForm();
  Ribbon->SetActiveTab(Home);
  TzqBarAccessibilityHelper* dock = zqRibbon::BarHelperOf(Home->DockControl()->IAccessibilityHelper());
  // Hidden groups: the dock is invisible.
  EXPECT_NE(0u, dock->State() & STATE_SYSTEM_INVISIBLE);
  Ribbon->ShowTabGroupsPopupWindow();
  Application->ProcessMessages();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  EXPECT_EQ(0u, dock->State() & STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(nullptr, dock->Parent());
  EXPECT_EQ(HelperOf(Home), dock->KeyTipParent());
  Ribbon->CloseTabGroupsPopupWindow();
  Application->ProcessMessages();
}

TEST_F(RibbonNavigation, OnlyACollapsedGroupOpensItsDropDownForAnItemsTip) {
  TzqBar* paragraph = ShowWithCollapsedParagraph();
  ASSERT_TRUE(Window(paragraph)->Collapsed());
  ASSERT_FALSE(Window(Clipboard)->Collapsed());
  auto* expanded = static_cast<TzqRibbonGroupBarControlAccessibilityHelper*>(HelperOf(Window(Clipboard)));
  EXPECT_THROW(expanded->OpenExpandedPopup(), EzqException);
  auto* collapsed = static_cast<TzqRibbonGroupBarControlAccessibilityHelper*>(HelperOf(Window(paragraph)));
  TCustomzqBarControlAccessibilityHelper* dropDown = collapsed->OpenExpandedPopup();
  ASSERT_NE(nullptr, Window(paragraph)->QuickPopup());
  EXPECT_EQ(HelperOf(Window(paragraph)->QuickPopup()), dropDown);
  // The drop-down is a key-tip level under the group; the group itself is not.
  EXPECT_TRUE(dropDown->HoldsKeyTips());
  EXPECT_FALSE(collapsed->HoldsKeyTips());
  EXPECT_EQ(collapsed, dropDown->KeyTipParent());
  Window(paragraph)->SetMarkState(msNone);
  Application->ProcessMessages();
}

// A collapsed group shows no launcher: its accessible children leave it out until the group expands.
TEST_F(RibbonNavigation, ACollapsedGroupsLauncherIsNoChildOfIt) {
  TzqBar* paragraph = ShowWithCollapsedParagraph();
  const Integer children = HelperOf(Window(paragraph))->ChildCount();
  paragraph->CaptionButtons()->Add();
  Application->ProcessMessages();
  ASSERT_TRUE(Window(paragraph)->Collapsed());
  EXPECT_FALSE(Window(paragraph)->HasLinks());
  EXPECT_EQ(children, HelperOf(Window(paragraph))->ChildCount());
  Form->SetBounds(Form->Left(), Form->Top(), 1000, Form->Height());
  Application->ProcessMessages();
  ASSERT_FALSE(Window(paragraph)->Collapsed());
  EXPECT_TRUE(Window(paragraph)->HasLinks());
  TzqBarAccessibilityHelper* group = HelperOf(Window(paragraph));
  EXPECT_EQ(Window(paragraph)->CaptionButtonsHelper(), group->Child(group->ChildCount() - 1));
}

TEST_F(RibbonNavigation, DownFromTheGroupsReachesAToolbarBelowTheRibbon) {
  AddQuickAccessItems({u"Save", u"Undo"});
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  ShowForm();
  Relayout();
  // Below the bottom row of a group without a launcher is the toolbar (Undo stands nearest
  // under Copy), and Up comes back.
  EXPECT_EQ((std::vector<std::string>{"tab Home", "Paste", "Cut", "Copy", "Undo", "Copy"}),
            Walk({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}));
}

}  // namespace
