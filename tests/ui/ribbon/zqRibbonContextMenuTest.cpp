// The ribbon's context menu entries and what the ribbon keeps in the bar
// manager's layout file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RibbonGroupsTestUtil.h"
#include "core/IniFiles.h"
#include "core/Process.h"
#include "core/Strings.h"
#include "ui/bars/zqBarLayoutStore.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"
#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

namespace {

// Fills the ribbon's context menu and checks its captions, states and effects, together with what
// the ribbon writes to and reads from the layout file. A populate call puts the entries into the
// links of Menu, Captions and Entry read them back, and an entry's Click runs the ribbon's
// PopupMenuItemClick. The add-or-remove entry works on the link held by the shared design
// controller, so that link has to be set before the menu is filled. The derived fixture opens the
// real popup with the mouse instead and reads the entries from the design controller.
class RibbonContextMenu : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    Font = AddGroup(Home, u"Font", {u"Bold", u"Italic"});
    Paragraph = AddGroup(Home, u"Paragraph", {u"Left"});
    Qat = Bar(u"Qat");
    // AddItem is asked for exactly this class, which is what makes the static_cast to the button
    // type valid.
    auto* save = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    save->SetName(u"Save");
    save->SetCaption(u"Save");
    Qat->ItemLinks()->Add(save);
    Qat->SetVisible(true);
    // The toolbar is filled, made visible and handed over before the form is shown, so the layout
    // that follows already has Save at link 0. Later index checks count from there.
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    Menu = Bar(u"Menu");
    ShowForm();
    Relayout();
  }
  void TearDown() override {
    // The design controller is reached through a global function and is not part of the fixture. A
    // link left in it would still point into this test's bars when the next test starts, so it is
    // cleared before the base class tears down.
    zqBar::SharedDesignController()->SetCustomizingItemLink(nullptr);
    TRibbonGroupsTest::TearDown();
  }
  // The ribbon's own menu: no add-or-remove entry, none of the caller's entries.
  std::vector<std::u16string> RibbonMenu() {
    // The set is asked for at each call, so the menu follows the toolbar's present state; a hidden
    // toolbar, for one, yields no position entry.
    TzqRibbonPopupMenuItems items = Ribbon->QuickAccessToolbar()->GetValidPopupMenuItems();
    items -= TzqRibbonPopupMenuItems{rpmiItems, rpmiQATAddRemoveItem};
    // Filling replaces the entries of the call before, so item pointers taken from Menu earlier
    // must not be used after this.
    Ribbon->PopulatePopupMenuItems(
        Menu->ItemLinks(), items,
        TNotifyEvent(static_cast<TzqCustomRibbon*>(Ribbon), &TzqCustomRibbon::PopupMenuItemClick));
    return Captions();
  }
  // Captions come in link order and keep their ampersands, so a comparison checks the order and
  // the access keys as well as the words.
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
      captions.push_back(Menu->ItemLinks()->Items(i)->Item()->Caption());
    return captions;
  }
  // Finds an entry by its exact caption, ampersand included, and returns null when there is none.
  // Callers that click the result at once rely on the caption being there, and the pointer holds
  // only until the menu is filled again.
  TzqBarItem* Entry(const std::u16string& ACaption) {
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
      if (Menu->ItemLinks()->Items(i)->Item()->Caption() == ACaption) return Menu->ItemLinks()->Items(i)->Item();
    return nullptr;
  }
  TzqBar* Font = nullptr;
  TzqBar* Paragraph = nullptr;
  TzqBar* Qat = nullptr;
  // A plain bar whose links receive the entries, so the menu can be read and clicked without
  // opening a popup window.
  TzqBar* Menu = nullptr;
};

using TCaptionList = std::vector<std::u16string>;

// Compares the whole caption list in three states: toolbar above, toolbar below with the ribbon
// minimized, and toolbar hidden. The menu is filled again after each change because its entries
// are not updated in place.
TEST_F(RibbonContextMenu, TheRibbonsOwnMenuFollowsTheToolbarAndTheMinimizedState) {
  EXPECT_EQ(
      (TCaptionList{u"&More Commands...", u"&Show Quick Access Toolbar Below the Ribbon", u"Mi&nimize the Ribbon"}),
      RibbonMenu());
  EXPECT_FALSE(Menu->ItemLinks()->Items(0)->BeginGroup());
  // A separator stands before the minimize entry. Index 2 is right only while the position entry
  // is present; with the toolbar hidden the same entry moves to index 1.
  EXPECT_TRUE(Menu->ItemLinks()->Items(2)->BeginGroup());
  // The cast also proves that the entry is a button with a Down state; the assertion after it
  // guards the dereferences.
  auto* minimize = dynamic_cast<TzqBarButton*>(Entry(u"Mi&nimize the Ribbon"));
  ASSERT_NE(minimize, nullptr);
  EXPECT_FALSE(minimize->Down());
  EXPECT_TRUE(minimize->Enabled());

  // Both states change before the next fill. The position entry names where a click would move the
  // toolbar, so below the ribbon it reads "Above".
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Ribbon->SetShowTabGroups(false);
  Relayout();
  EXPECT_EQ(
      (TCaptionList{u"&More Commands...", u"&Show Quick Access Toolbar Above the Ribbon", u"Mi&nimize the Ribbon"}),
      RibbonMenu());
  // The minimize entry keeps its caption in both states; only Down tells that the ribbon is
  // minimized.
  EXPECT_TRUE(dynamic_cast<TzqBarButton*>(Entry(u"Mi&nimize the Ribbon"))->Down());

  // A hidden toolbar has no position entry; the previous entries were freed.
  Ribbon->QuickAccessToolbar()->SetVisible(false);
  EXPECT_EQ((TCaptionList{u"&More Commands...", u"Mi&nimize the Ribbon"}), RibbonMenu());
  // Three fills gave 3, 3 and 2 entries. A count of 2 instead of 8 shows that only the last fill's
  // items are still held.
  EXPECT_EQ(2, Ribbon->PopupMenuInternalItemCount());
}

// Takes the whole way of a user: a right click on the tab's header opens the design controller's
// popup, and a key press there runs the entry and closes the popup.
TEST_F(RibbonContextMenu, ARightClickOnATabOpensTheMenuAndItsKeyMinimizesTheRibbon) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(controller, nullptr);
  // The header's bounds are in the ribbon's client coordinates, while the driver clicks at screen
  // points, so the middle is converted first.
  const TRect tab = Home->GetViewInfo()->Bounds();
  const TPoint at = Ribbon->ClientToScreen(TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
  Drv->Click(at.X, at.Y, mbRight);
  Application->ProcessMessages();
  // Must hold before the popup's links are read, as the next line dereferences the popup.
  ASSERT_TRUE(controller->IsCustomizedByPopup());
  TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
  TCaptionList captions;
  for (Integer i = 0; i < links->Count(); ++i) captions.push_back(links->Items(i)->Item()->Caption());
  EXPECT_EQ(
      (TCaptionList{u"&More Commands...", u"&Show Quick Access Toolbar Below the Ribbon", u"Mi&nimize the Ribbon"}),
      captions);
  // N is the letter after the ampersand in "Mi&nimize the Ribbon", and the open menu takes it
  // without Alt.
  Drv->PressKey('N');
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  EXPECT_FALSE(controller->IsCustomizedByPopup());
}

// The menu is filled anew before each click, because a click changes the state from which the
// captions and the Down mark are made.
TEST_F(RibbonContextMenu, EachEntrysClickDoesWhatItSays) {
  Integer moreCommands = 0;
  Ribbon->SetOnMoreCommandsExecute(TNotifyEvent([&](TObject*) { ++moreCommands; }));
  RibbonMenu();
  Entry(u"&More Commands...")->Click();
  EXPECT_EQ(1, moreCommands);
  // The ribbon's own step counter goes up along with the handler's count, so one click has to give
  // exactly one of each.
  EXPECT_EQ(1, Ribbon->MoreCommandsSteps);

  RibbonMenu();
  Entry(u"&Show Quick Access Toolbar Below the Ribbon")->Click();
  EXPECT_EQ(qtpBelowRibbon, Ribbon->QuickAccessToolbar()->Position());

  RibbonMenu();
  Entry(u"Mi&nimize the Ribbon")->Click();
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  // The same entry toggles: the first click takes ShowTabGroups to false, the second, on a freshly
  // filled menu, back to true.
  RibbonMenu();
  Entry(u"Mi&nimize the Ribbon")->Click();
  EXPECT_TRUE(Ribbon->ShowTabGroups());
}

// Runs one entry through its three cases, chosen by the customizing link and the bar control
// passed in: a group's command is added, a toolbar's link is removed, and with no link the group
// itself is added.
TEST_F(RibbonContextMenu, AddingAndRemovingCommandsAndGroups) {
  // The ribbon is cast to the class that declares PopupMenuItemClick, so that object and method
  // pointer agree in type.
  const TNotifyEvent click(static_cast<TzqCustomRibbon*>(Ribbon), &TzqCustomRibbon::PopupMenuItemClick);
  // A command of a group: added under its add-message name when it has one.
  TzqBarItemLink* bold = Font->ItemLinks()->Items(0);
  // The entry acts on this link, so it is set before the menu is filled and stays set until the
  // click.
  zqBar::SharedDesignController()->SetCustomizingItemLink(bold);
  Ribbon->PopulatePopupMenuItems(Menu->ItemLinks(), TzqRibbonPopupMenuItems{rpmiQATAddRemoveItem}, click,
                                 Font->BarControl());
  ASSERT_EQ((TCaptionList{u"&Add to Quick Access Toolbar"}), Captions());
  EXPECT_TRUE(Entry(u"&Add to Quick Access Toolbar")->Enabled());
  Entry(u"&Add to Quick Access Toolbar")->Click();
  ASSERT_EQ(2, Qat->ItemLinks()->Count());
  // The toolbar gets a second link to the same item, not a new item. It goes to the end, after
  // Save at index 0.
  EXPECT_EQ(bold->Item(), Qat->ItemLinks()->Items(1)->Item());

  // On the toolbar it is removed again.
  zqBar::SharedDesignController()->SetCustomizingItemLink(Qat->ItemLinks()->Items(1));
  // No bar control is passed: that the link belongs to the toolbar is enough to turn the entry
  // into a removal.
  Ribbon->PopulatePopupMenuItems(Menu->ItemLinks(), TzqRibbonPopupMenuItems{rpmiQATAddRemoveItem}, click, nullptr);
  ASSERT_EQ((TCaptionList{u"&Remove from Quick Access Toolbar"}), Captions());
  Entry(u"&Remove from Quick Access Toolbar")->Click();
  EXPECT_EQ(1, Qat->ItemLinks()->Count());

  // A click on a group, not on a command: the whole group as a group button, once.
  zqBar::SharedDesignController()->SetCustomizingItemLink(nullptr);
  Ribbon->PopulatePopupMenuItems(Menu->ItemLinks(), TzqRibbonPopupMenuItems{rpmiQATAddRemoveItem}, click,
                                 Font->BarControl());
  Entry(u"&Add to Quick Access Toolbar")->Click();
  ASSERT_EQ(2, Qat->ItemLinks()->Count());
  // With no command under the click the new link carries a button for the whole group, which
  // refers to the group's toolbar.
  auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(Qat->ItemLinks()->Items(1)->Item());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Font, button->Toolbar());
  // The button's name is "QAT" followed by the toolbar's name, here Font. The test with unnamed
  // toolbars covers the cases where that name is empty or taken.
  EXPECT_EQ(u"QATFont", button->Name());
  Ribbon->PopulatePopupMenuItems(Menu->ItemLinks(), TzqRibbonPopupMenuItems{rpmiQATAddRemoveItem}, click,
                                 Font->BarControl());
  // A group already on the toolbar still gets the entry, but disabled. The direct call refuses as
  // well by returning null, so the count stays at 2 on either way.
  EXPECT_FALSE(Entry(u"&Add to Quick Access Toolbar")->Enabled());
  EXPECT_EQ(nullptr, Ribbon->AddQuickAccessGroupButton(Font));
  EXPECT_EQ(2, Qat->ItemLinks()->Count());
}

// A copy of a toolbar link (as a popup of it shows) counts as the link it was
// copied from: it is offered for removal, and removing takes the original.
TEST_F(RibbonContextMenu, ACopyOfAQuickAccessLinkIsRemovedThroughItsOriginal) {
  const TNotifyEvent click(static_cast<TzqCustomRibbon*>(Ribbon), &TzqCustomRibbon::PopupMenuItemClick);
  TzqBarItemLink* original = Qat->ItemLinks()->Items(0);
  TzqBar* popup = Bar(u"Popup");
  TzqBarItemLink* copy = popup->ItemLinks()->Add(original->Item());
  // The copy sits in a bar of its own, so this reference is all that ties it to the quick access
  // toolbar.
  copy->SetOriginalItemLink(original);
  zqBar::SharedDesignController()->SetCustomizingItemLink(copy);
  Ribbon->PopulatePopupMenuItems(Menu->ItemLinks(), TzqRibbonPopupMenuItems{rpmiQATAddRemoveItem}, click, nullptr);
  ASSERT_EQ((TCaptionList{u"&Remove from Quick Access Toolbar"}), Captions());
  Entry(u"&Remove from Quick Access Toolbar")->Click();
  EXPECT_EQ(0, Qat->ItemLinks()->Count());
  // The removal takes the link on the toolbar, 1 to 0, and leaves the copy in the popup's bar
  // alone.
  EXPECT_EQ(1, popup->ItemLinks()->Count());
}

// Saves a changed state, checks the file with a reader other than the program's own, then resets
// everything and loads the file. The reset matters: without it the final checks would pass even if
// loading did nothing.
TEST_F(RibbonContextMenu, TheLayoutFileKeepsThePositionTheMinimizedStateAndTheGroupButtons) {
  // The form's name becomes part of the section names, which the script and the expected output
  // below spell out.
  Form->SetName(u"Form1");
  ASSERT_NE(Ribbon->AddQuickAccessGroupButton(Paragraph), nullptr);
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Ribbon->SetShowTabGroups(false);
  qvTest::TTempDir dir;
  const String file = dir.File("layout.ini");
  Manager->SaveToIniFile(file);

  TProcess python;
  python.SetProgram(u"/usr/bin/python3");
  // The script accepts repeated sections, keeps the case of the keys and skips a byte order mark.
  // Its first line gives the base section, the position (1 is below) and ShowTabGroups (0 is
  // minimized); its second gives each ToolbarName in the file.
  python.Arguments() = {
      u"-c",
      u"import configparser, sys\n"
      u"c = configparser.RawConfigParser(strict=False)\n"
      u"c.optionxform = str\n"
      u"c.read(sys.argv[1], encoding='utf-8-sig')\n"
      u"r = [s for s in c.sections() if s.endswith('Form1_Ribbon1')]\n"
      u"print(r[0][:-len('Form1_Ribbon1')], c[r[0]]['QuickAccessToolbarPosition'], c[r[0]]['ShowTabGroups'])\n"
      u"print(' '.join(c[s]['ToolbarName'] for s in c.sections() if 'ToolbarName' in c[s]))\n",
      file};
  ASSERT_TRUE(python.Start());
  ASSERT_TRUE(python.WaitFor(30000));
  // A missing section or key raises an exception in the script, which ends it with a nonzero code;
  // the error output then names what was missing.
  ASSERT_EQ(0, python.ExitCode()) << python.ErrorOutput();
  // The ribbon's section is the manager's base section followed by Form1_Ribbon1.
  EXPECT_EQ(0u, python.Output().find("Form1.Manager. 1 0\n")) << python.Output();
  // The line breaks on both sides make this match the full line, so Paragraph must be the only
  // toolbar name stored.
  EXPECT_NE(python.Output().find("\nParagraph\n"), std::string::npos) << python.Output();

  // Back to the defaults, then read: the state returns and the group button stands at its place.
  Ribbon->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
  Ribbon->SetShowTabGroups(true);
  // Deleting the item takes its link off the toolbar too, which leaves Save alone, so a button
  // found after loading must come from the file.
  delete Qat->ItemLinks()->Items(1)->Item();
  ASSERT_EQ(1, Qat->ItemLinks()->Count());
  Manager->LoadFromIniFile(file);
  EXPECT_EQ(qtpBelowRibbon, Ribbon->QuickAccessToolbar()->Position());
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  bool found = false;
  for (Integer i = 0; i < Qat->ItemLinks()->Count(); ++i)
    if (auto* b = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(Qat->ItemLinks()->Items(i)->Item()))
      found = found || b->Toolbar() == Paragraph;
  EXPECT_TRUE(found);
}

// The context menu of the group windows and of the quick access toolbar's
// window, opened and used with the mouse.
class RibbonBarContextMenu : public RibbonContextMenu {
 protected:
  // The pointer is moved and the messages are handled before the press, so the window under it has
  // seen the mouse when the click comes.
  void ClickAt(const TPoint& P, TMouseButton AButton = mbLeft) {
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
    Drv->Click(P.X, P.Y, AButton);
    Application->ProcessMessages();
  }
  static TPoint CentreOf(TWinControl* AControl, const TRect& AClientRect) {
    return AControl->ClientToScreen(Centre(AClientRect));
  }
  // Compares items and not links, because adding a group's command makes a new link to the same
  // item. Null means the item is not on the toolbar.
  TzqBarItemLink* QatLinkOf(TzqBarItem* AItem) {
    for (Integer i = 0; i < Qat->ItemLinks()->Count(); ++i)
      if (Qat->ItemLinks()->Items(i)->Item() == AItem) return Qat->ItemLinks()->Items(i);
    return nullptr;
  }
};

// Each case right-clicks a place, compares all the captions, clicks the first entry and checks its
// effect. The cases run on one form and build on each other: the first two append to the toolbar,
// so Save is still at index 0 when the third removes it.
TEST_F(RibbonBarContextMenu, ARightClickOnAGroupOrAToolbarOffersTheRibbonsEntriesForIt) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(controller, nullptr);
  TzqRibbonGroupBarControl* font = Window(Font);
  auto* qat = dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl());
  ASSERT_NE(font, nullptr);
  ASSERT_NE(qat, nullptr);
  TzqBarItem* bold = Font->ItemLinks()->Items(0)->Item();
  TzqBarItem* save = Qat->ItemLinks()->Items(0)->Item();
  // The caption strip lies below the client area, in the window's frame.
  Integer moreCommands = 0;
  Ribbon->SetOnMoreCommandsExecute(TNotifyEvent([&](TObject*) { ++moreCommands; }));
  // Measured anew at each call, 6 pixels above the lower edge of the whole window, which lands in
  // the caption strip and not on a command.
  auto fontCaption = [&] {
    const TRect w = ScreenRect(font);
    return TPoint{(w.Left + w.Right) / 2, w.Bottom - 6};
  };
  const TCaptionList commands{u"&More Commands...", u"&Show Quick Access Toolbar Below the Ribbon",
                              u"Mi&nimize the Ribbon"};
  // Puts the add or remove entry before the three common ones, giving four captions. The toolbar's
  // mark gets the common three only.
  auto with = [&](const char16_t* AFirst) {
    TCaptionList captions{AFirst};
    captions.insert(captions.end(), commands.begin(), commands.end());
    return captions;
  };
  struct TCase {
    const char* Name;
    // A function and not a fixed point, since the cases before it change the toolbar and with it
    // the layout.
    std::function<TPoint()> At;  // where the toolbar stands now
    TCaptionList Captions;
    std::function<bool()> Done;  // after a click on the first entry
  } cases[] = {
      {"a group's caption", fontCaption, with(u"&Add to Quick Access Toolbar"),
       [&] { return Ribbon->QuickAccessToolbar()->HasGroupButtonForToolbar(Font); }},
      {"a group's command", [&] { return CentreOf(font, Font->ItemLinks()->Items(0)->ItemRect()); },
       with(u"&Add to Quick Access Toolbar"), [&] { return QatLinkOf(bold) != nullptr; }},
      {"a command on the toolbar", [&] { return CentreOf(qat, Qat->ItemLinks()->Items(0)->ItemRect()); },
       with(u"&Remove from Quick Access Toolbar"), [&] { return QatLinkOf(save) == nullptr; }},
      {"the toolbar's mark", [&] { return CentreOf(qat, qat->GetPainter()->BarMarkRect(qat)); }, commands,
       [&] { return moreCommands == 1; }},
  };
  for (const TCase& c : cases) {
    ClickAt(c.At(), mbRight);
    ASSERT_TRUE(controller->IsCustomizedByPopup()) << c.Name;
    TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
    TCaptionList captions;
    for (Integer i = 0; i < links->Count(); ++i) captions.push_back(links->Items(i)->Item()->Caption());
    EXPECT_EQ(c.Captions, captions) << c.Name;
    // The first entry is the add or remove entry where there is one; on the toolbar's mark it is
    // More Commands, hence the count of 1 in that case.
    ClickAt(CentreOf(controller->CustomizationPopup(), links->Items(0)->ItemRect()));
    EXPECT_FALSE(controller->IsCustomizedByPopup()) << c.Name;
    EXPECT_TRUE(c.Done()) << c.Name;
    // The click changed the toolbar, so the layout is brought up to date before the next case asks
    // for its place.
    Relayout();
  }
}

// Group toolbars made at run time have no name. Each one added from its
// context menu gets a group button with a name of its own, so both stay on
// the toolbar and in the stored layout; a name another item has is not taken.
TEST_F(RibbonBarContextMenu, GroupsOfUnnamedToolbarsAreAddedStoredAndRestored) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(controller, nullptr);
  TzqBar* tools = AddGroup(Home, u"Tools", {u"Trim"});
  TzqBar* view = AddGroup(Home, u"View", {u"Zoom"});
  tools->SetName(String());
  view->SetName(String());
  auto* other = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  // Takes the name that Paragraph's group button would get by the usual rule, so that button has
  // to find another.
  other->SetName(u"QATParagraph");
  Relayout();
  for (TzqBar* bar : {tools, view, Paragraph}) {
    const TRect w = ScreenRect(Window(bar));
    ClickAt(TPoint{(w.Left + w.Right) / 2, w.Bottom - 6}, mbRight);
    // Narrows the caption character by character, which is enough for these ASCII texts; it serves
    // the failure messages only.
    const std::string caption(bar->Caption().begin(), bar->Caption().end());
    ASSERT_TRUE(controller->IsCustomizedByPopup()) << caption;
    TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
    ASSERT_EQ(u"&Add to Quick Access Toolbar", links->Items(0)->Item()->Caption()) << caption;
    ClickAt(CentreOf(controller->CustomizationPopup(), links->Items(0)->ItemRect()));
    Relayout();
  }
  // Save and three group buttons. Two buttons that ended up sharing one name or one place would
  // show here or in the loop below.
  ASSERT_EQ(4, Qat->ItemLinks()->Count());
  std::vector<String> names;
  for (Integer i = 1; i < 4; ++i) {
    auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(Qat->ItemLinks()->Items(i)->Item());
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ((std::vector<TzqBar*>{tools, view, Paragraph})[size_t(i - 1)], button->Toolbar()) << i;
    EXPECT_FALSE(button->Name().empty()) << i;
    // Each name is compared with the ones before it without regard to case, so names differing
    // only in case count as equal.
    for (const String& name : names) EXPECT_FALSE(SameText(name, button->Name())) << i;
    names.push_back(button->Name());
  }
  EXPECT_FALSE(SameText(u"QATParagraph", names[2]));

  // Stored and read back: every group button's link returns to its place.
  qvTest::TTempDir dir;
  const String file = dir.File("layout.ini");
  Manager->SaveToIniFile(file);
  // The button pointers are kept and only their links are deleted below, so the items live on.
  // Loading must link these same objects again, in the same order.
  std::vector<TzqBarItem*> buttons;
  for (Integer i = 1; i < 4; ++i) buttons.push_back(Qat->ItemLinks()->Items(i)->Item());
  while (Qat->ItemLinks()->Count() > 1) delete Qat->ItemLinks()->Items(1);
  Manager->LoadFromIniFile(file);
  ASSERT_EQ(4, Qat->ItemLinks()->Count());
  for (Integer i = 1; i < 4; ++i) EXPECT_EQ(buttons[size_t(i - 1)], Qat->ItemLinks()->Items(i)->Item()) << i;
}

// A stored "ToolbarName" under link section j adds a group button there; a
// name of no toolbar or an empty one adds nothing, and the last position stays last.
TEST_F(RibbonContextMenu, ReadingPlacesGroupButtonsAtTheirStoredPositions) {
  Form->SetName(u"Form1");
  // With Save these make three links, so a stored position can be the first, a middle one or the
  // last.
  for (const char16_t* name : {u"Undo", u"Redo"}) {
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    item->SetName(name);
    item->SetCaption(name);
    Qat->ItemLinks()->Add(item);
  }
  ASSERT_EQ(3, Qat->ItemLinks()->Count());
  qvTest::TTempDir dir;
  const String file = dir.File("layout.ini");
  Manager->SaveToIniFile(file);
  // The section of a bar is made from its index in the manager's list, so the toolbar is looked up
  // there first.
  Integer barIndex = -1;
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i)
    if (Manager->Bars()->Items(i) == Qat) barIndex = i;
  ASSERT_GE(barIndex, 0);
  const String barSection = zqBar::BarSectionName(Manager->BaseSectionName(skIni), barIndex);

  // The stored link sections are 0 to 2. A button under section 0 or 1 lands at that index; under
  // 2, the last, it goes behind Redo to index 3. An unknown or empty name gives no button.
  struct Case {
    Integer Section;
    const char16_t* Name;
    Integer Expected;  // the group button's position, -1 for none
  } cases[] = {{0, u"Paragraph", 0}, {1, u"Paragraph", 1}, {2, u"Paragraph", 3}, {1, u"NoSuchBar", -1}, {1, u"", -1}};
  for (const Case& c : cases) {
    {
      // The inner block ends the ini object before the manager reads the same file.
      TIniFile ini(file);
      // Clears the key in all three sections first, so the entry of the case before cannot add a
      // second button.
      for (Integer j = 0; j < 3; ++j) ini.DeleteKey(zqBar::LinkSectionName(barSection, skIni, j), u"ToolbarName");
      ini.WriteString(zqBar::LinkSectionName(barSection, skIni, c.Section), u"ToolbarName", c.Name);
    }
    // Runs from the end because deleting a button shortens the link list and shifts the later
    // indexes down.
    for (Integer i = Qat->ItemLinks()->Count() - 1; i >= 0; --i)
      if (auto* b = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(Qat->ItemLinks()->Items(i)->Item())) delete b;
    Manager->LoadFromIniFile(file);
    Integer found = -1;
    for (Integer i = 0; i < Qat->ItemLinks()->Count(); ++i)
      if (dynamic_cast<TzqRibbonQuickAccessGroupButton*>(Qat->ItemLinks()->Items(i)->Item())) found = i;
    EXPECT_EQ(c.Expected, found) << c.Section;
    // Three plain links remain in each case; a button that was placed makes four.
    EXPECT_EQ(c.Expected < 0 ? 3 : 4, Qat->ItemLinks()->Count()) << c.Section;
  }
}

}  // namespace

// A right click on a row of a menu opened from a group offers the ribbon's
// entries for that row, as on the group itself.
TEST_F(RibbonBarContextMenu, ARightClickOnARowOfAGroupsMenuOffersTheRibbonsEntriesForIt) {
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(controller, nullptr);
  auto* more = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  more->SetCaption(u"More");
  auto* underline = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  underline->SetCaption(u"Underline");
  more->ItemLinks()->Add(underline);
  // Goes behind Bold and Italic, so the submenu's link is at index 2 in the group.
  Font->ItemLinks()->Add(more);
  // Lays the group out so that the new link has a control and a rectangle to click.
  Relayout();
  auto* moreControl = dynamic_cast<TzqBarSubItemControl*>(Font->ItemLinks()->Items(2)->Control());
  ASSERT_NE(moreControl, nullptr);
  ClickAt(CentreOf(Window(Font), Font->ItemLinks()->Items(2)->ItemRect()));
  TzqBarSubMenuControl* menu = moreControl->SubMenu();
  ASSERT_NE(menu, nullptr);
  // The right click falls on a row of the open submenu, a window other than the group's, and still
  // has to open the ribbon's popup for that row.
  ClickAt(CentreOf(menu, more->ItemLinks()->Items(0)->ItemRect()), mbRight);
  ASSERT_TRUE(controller->IsCustomizedByPopup());
  TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
  ASSERT_GT(links->Count(), 0);
  EXPECT_EQ(u"&Add to Quick Access Toolbar", links->Items(0)->Item()->Caption());
  ClickAt(CentreOf(controller->CustomizationPopup(), links->Items(0)->ItemRect()));
  EXPECT_FALSE(controller->IsCustomizedByPopup());
  // The row's own item is on the toolbar, not the submenu it was shown in.
  EXPECT_NE(QatLinkOf(underline), nullptr);
}
