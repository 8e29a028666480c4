/*
 * Builds a form from text with a menu bar of three entries, drives it with a headless mouse and
 * keyboard, and checks which menus open, what they show and which events fire. One table supplies
 * both the form description and the expected entries. The fixture swaps the base form for the one
 * read from the text and puts the clock under the test's control; its helpers find items by name,
 * click links by screen position and tell whether a menu's window is visible. Mouse and key steps
 * pump the message queue before results are read. Keyboard tests go through the navigation
 * controller or send key messages to a bar window.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// The converter's menu bar: "File", "Task" and "Help" with their entries, a
// "-" standing for a separator before the next entry.
struct TMenuSpec {
  const char* Name;
  const char* Caption;
  std::vector<const char*> Entries;
};
// Read twice: ConverterMenuText turns it into components, and the first test compares the open
// menus with it. A new entry needs a caption whose ItemName is not in use yet, because the form's
// components are found by name.
const std::vector<TMenuSpec> ConverterMenus = {
    {"FileMenu", "File", {"Settings", "-", "Exit"}},
    {"TaskMenu", "Task", {"Convert Video", "Split Video", "Join Video", "-", "Rip DVD"}},
    {"HelpMenu", "Help", {"Open Help File", "-", "Visit our Website", "Contact Support Department", "-", "About"}},
};

// Drops the blanks and appends "Button" to get a component name: "Split Video" becomes
// "SplitVideoButton", the name the tests pass to FindComponent. A caption with other characters
// that a component name can't hold would need more work here.
std::string ItemName(const std::string& ACaption) {
  std::string s;
  for (char c : ACaption)
    if (c != ' ') s += c;
  return s + "Button";
}

// The form description: the manager, the menu bar of three sub-items and their buttons.
String ConverterMenuText() {
  std::string t =
      "object MainForm: TForm\n  Left = 0\n  Top = 0\n  Width = 640\n  Height = 480\n"
      "  object BarManager: TzqBarManager\n    CanCustomize = False\n    Categories.Strings = (\n      'Default')\n"
      "    object MenuBar: TzqBar\n      Caption = '1.Menu'\n      DockedDockingStyle = dsTop\n"
      "      DockingStyle = dsTop\n      IsMainMenu = True\n      ItemLinks = <";
  // The bar's links name sub-items that are declared further down in the text, so the names must
  // match the object names written by the next loop exactly.
  for (size_t m = 0; m < ConverterMenus.size(); ++m)
    t += std::string(m ? "\n" : "") + "\n        item\n          Visible = True\n          ItemName = '" +
         ConverterMenus[m].Name + "'\n        end";
  t += ">\n      OneOnRow = True\n      Row = 0\n      Visible = True\n      WholeRow = True\n    end\n";
  for (const TMenuSpec& m : ConverterMenus) {
    t += std::string("    object ") + m.Name + ": TzqBarSubItem\n      Caption = '" + m.Caption +
         "'\n      Category = 0\n      Visible = ivAlways\n      ItemLinks = <";
    // Remembers a "-" until the next real entry, which then gets BeginGroup. For File, "Settings"
    // is written plain, "-" sets the flag and "Exit" starts a group. A "-" at the end of a list
    // would leave no trace in the text.
    bool group = false;
    for (const char* e : m.Entries) {
      if (std::string(e) == "-") {
        group = true;
        continue;
      }
      t += std::string("\n        item\n") + (group ? "          BeginGroup = True\n" : "") +
           "          Visible = True\n          ItemName = '" + ItemName(e) + "'\n        end";
      group = false;
    }
    t += ">\n    end\n";
    // The buttons are objects of the form beside their sub-item, not inside it; the ItemLinks
    // written above tie them to the menu by name.
    for (const char* e : m.Entries)
      if (std::string(e) != "-")
        t += "    object " + ItemName(e) + ": TzqBarButton\n      Caption = '" + e +
             "'\n      Category = 0\n      Visible = ivAlways\n    end\n";
  }
  t += "  end\nend\n";
  return UTF8ToString(t);
}

// A menu bar whose selection only the keyboard moves, as a ribbon group's.
class THoldingBarControl : public TzqBarControl {
  QV_CLASS(THoldingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  // Adds one option to the inherited set, so the other behaviour stays that of an ordinary toolbar
  // window.
  TzqBarBehaviorOptions GetBehaviorOptions() override {
    TzqBarBehaviorOptions o = TzqBarControl::GetBehaviorOptions();
    o.Include(bboMouseCantUnselectNavigationItem);
    return o;
  }
};
}  // namespace
QV_CLASS_IMPL(THoldingBarControl, TzqBarControl)
namespace {
class THoldingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  // The dock decides the class of the windows made for its bars; a bar moved to this dock gets a
  // THoldingBarControl, which the test using it checks first.
  TClass GetBarControlClass() override { return THoldingBarControl::StaticClass(); }
};

// Fixture with the converter's form on screen, the headless driver at hand and a clock that moves
// when a test advances it.
class ConverterMenus_ : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    // The form left by the base SetUp gives way to the one read from the text. Form must point to
    // the new one from here on, since the base class and the helpers below work through that
    // member.
    delete Form;
    Form = static_cast<TForm*>(ReadComponentFromText(ConverterMenuText(), new TForm(nullptr)));
    Form->SetBounds(60, 60, 640, 480);
    Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"BarManager"));
    Manager->SetMenusShowRecentItemsFirst(false);
    Form->Show();
    Application->ProcessMessages();
    // The text declares a single TzqBar, so the menu bar is at index 0.
    MenuBar = Manager->Bars()->Items(0);
  }
  // The base teardown runs while the clock is still driven; the clock is handed back last, so that
  // the next test doesn't inherit it.
  void TearDown() override {
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  // An unknown name gives null, which the first test checks. The cast itself is unchecked, so the
  // name must be that of a sub-item, not of a button.
  TzqBarSubItem* Sub(const char* AName) {
    return static_cast<TzqBarSubItem*>(Form->FindComponent(UTF8ToString(AName)));
  }
  // Null when the item has no menu window object yet, or one that is no submenu; callers that go
  // on to use the result assert IsOpen first.
  TzqBarSubMenuControl* MenuOf(TzqBarSubItem* AItem) {
    return dynamic_cast<TzqBarSubMenuControl*>(AItem->ItemLinks()->BarControl());
  }
  // A menu object may exist without being on screen, so three things must hold: the object, its
  // window and the window's visibility. HandleAllocated is asked before Handle, so a menu without
  // a window is simply closed.
  bool IsOpen(TzqBarSubItem* AItem) {
    TzqBarSubMenuControl* m = MenuOf(AItem);
    return m && m->HandleAllocated() && IsWindowVisible(m->Handle());
  }
  // A press and release in the middle of a link of a bar window, a second after the last one.
  void Click(TCustomzqBarControl* AWindow, TzqBarItemLink* ALink) {
    // Keeps two successive calls from being taken for a double click. The test of the quick click
    // after Escape presses the button itself for just this reason.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    // The rectangle is in the window's client coordinates, the driver wants screen ones. A link
    // from (10, 0) to (50, 20) is clicked at client point (30, 10), shifted by the window's place
    // on the screen.
    TRect r = ALink->ItemRect();
    TPoint p = AWindow->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Gives the first link whose caption matches in full, or null. The tests use the result without
  // checking it, so they must pass a caption that is in the menu.
  TzqBarItemLink* LinkOf(TzqBarItemLinks* ALinks, const char16_t* ACaption) {
    for (Integer i = 0; i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Caption() == ACaption) return ALinks->Items(i);
    return nullptr;
  }
  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* MenuBar = nullptr;
};

TEST_F(ConverterMenus_, FileTaskAndHelpShowTheirEntriesAndSeparators) {
  TzqBarControl* window = MenuBar->BarControl();
  ASSERT_NE(nullptr, window);
  ASSERT_EQ(3, MenuBar->ItemLinks()->VisibleItemCount());
  for (const TMenuSpec& spec : ConverterMenus) {
    SCOPED_TRACE(spec.Caption);
    TzqBarSubItem* sub = Sub(spec.Name);
    ASSERT_NE(nullptr, sub);
    // A sub-item can have several links; index 0 is its one link here, the entry on the menu bar.
    Click(window, sub->GetLinks(0));
    ASSERT_TRUE(IsOpen(sub));
    TzqBarSubMenuControl* menu = MenuOf(sub);
    // Below its entry, on the menu bar.
    TRect entry = sub->GetLinks(0)->ItemRect();
    TPoint below = window->ClientToScreen(TPoint{entry.Left, entry.Bottom});
    RECT r{};
    GetWindowRect(menu->Handle(), &r);
    EXPECT_EQ(below.X, r.Left);
    EXPECT_EQ(below.Y, r.Top);
    // Rebuilds the table's notation from the visible links, with a "-" before each link that
    // begins a group. The Task menu gives "Convert Video", "Split Video", "Join Video", "-", "Rip
    // DVD".
    std::vector<std::string> shown;
    TzqBarItemLinks* links = sub->ItemLinks();
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      if (links->VisibleItems(i)->BeginGroup()) shown.push_back("-");
      shown.push_back(StringToUTF8(links->VisibleItems(i)->Caption()));
      EXPECT_NE(nullptr, links->VisibleItems(i)->Control());
    }
    // The entries are turned into strings first, so that text is compared and not pointers.
    EXPECT_EQ(std::vector<std::string>(spec.Entries.begin(), spec.Entries.end()), shown);
    // Checks that the separators are laid out too, not just flagged on the links: one each for
    // File and Task, two for Help.
    EXPECT_EQ(Integer(std::count(spec.Entries.begin(), spec.Entries.end(), std::string("-"))),
              menu->ViewInfo()->SeparatorCount());
    // The form stands at (60, 60), so the picture is its upper left part, 400 by 240 pixels, with
    // the open menu over it.
    qvTest::SaveScreenToPng(*Drv, TRect{60, 60, 460, 300}, {Form->Handle(), menu->Handle()},
                            std::string("converter_menu_") + spec.Caption + ".png");
    // A second click on the entry closes its menu.
    Click(window, sub->GetLinks(0));
    EXPECT_FALSE(IsOpen(sub));
    // Closes whatever the clicks left active, so that the next entry is clicked from the same
    // state as the first.
    window->HideAll(bcrCancel);
  }
}

TEST_F(ConverterMenus_, ChoosingSplitVideoRunsItOnceAfterItsMenuClosed) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* task = Sub("TaskMenu");
  auto* split = static_cast<TzqBarButton*>(Form->FindComponent(u"SplitVideoButton"));
  int clicks = 0;
  // Starts as true so that the later check can pass only if the handler ran and found the menu
  // closed at that moment.
  bool menuOpen = true;
  split->SetOnClick([&](TObject*) {
    ++clicks;
    menuOpen = IsOpen(task);
  });
  Click(window, task->GetLinks(0));
  ASSERT_TRUE(IsOpen(task));
  TzqBarSubMenuControl* menu = MenuOf(task);
  Click(menu, LinkOf(task->ItemLinks(), u"Split Video"));
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(menuOpen);
  EXPECT_FALSE(IsOpen(task));
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  // Another round of messages would bring out a second, posted click.
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
}

// A quick second click on File after Escape closed its menu comes as a
// double click, on File selected again: by the mouse resting a pixel further,
// or by the bar built again (as a change of its options does). It opens the
// menu as a first click would.
TEST_F(ConverterMenus_, TaskFiresOnPopupThenItsClicksAndOnCloseUpHoweverItsMenuCloses) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* task = Sub("TaskMenu");
  std::vector<std::string> log;
  Manager->SetOnClickItem(
      [&](TzqBarManager*, TzqBarItem* AItem) { log.push_back("manager " + StringToUTF8(AItem->Caption())); });
  task->SetOnPopup([&](TObject*) { log.push_back("popup"); });
  task->SetOnClick([&](TObject*) { log.push_back("click"); });
  task->SetOnCloseUp([&](TObject*) { log.push_back("close-up"); });
  Click(window, task->GetLinks(0));
  ASSERT_TRUE(IsOpen(task));
  EXPECT_EQ((std::vector<std::string>{"popup", "manager Task", "click"}), log);
  // A command closes the menu before it runs.
  log.clear();
  Click(MenuOf(task), LinkOf(task->ItemLinks(), u"Split Video"));
  EXPECT_FALSE(IsOpen(task));
  // No "click" here: that handler belongs to Task, and the button chosen has none. The manager's
  // event reports the button's caption.
  EXPECT_EQ((std::vector<std::string>{"close-up", "manager Split Video"}), log);
  // A second click on the entry, and the chain closing from elsewhere.
  log.clear();
  // Open, closed by the second click, open again, closed by HideAll: two close-ups. The log also
  // holds the popups and clicks of these steps, so just the close-ups are counted.
  Click(window, task->GetLinks(0));
  Click(window, task->GetLinks(0));
  EXPECT_FALSE(IsOpen(task));
  Click(window, task->GetLinks(0));
  ASSERT_TRUE(IsOpen(task));
  window->HideAll(bcrCancel);
  EXPECT_FALSE(IsOpen(task));
  EXPECT_EQ(2, std::count(log.begin(), log.end(), std::string("close-up")));
}

TEST_F(ConverterMenus_, AQuickClickAfterEscapeClosedTheMenuOpensItAgain) {
  // What happens between Escape and the next press. Each step gets the bar's window and the screen
  // point in the middle of File.
  const std::vector<std::pair<const char*, std::function<void(TzqBarControl*, const TPoint&)>>> between = {
      {"mouse moved", [this](TzqBarControl*, const TPoint& p) { Drv->MoveMouse(p.X + 1, p.Y); }},
      {"bar built again", [](TzqBarControl* w, const TPoint&) { w->RepaintBar(); }},
      {"recent items switched", [this](TzqBarControl*, const TPoint&) { MenuBar->SetUseRecentItems(false); }},
  };
  for (const auto& [name, step] : between) {
    SCOPED_TRACE(name);
    // Puts the option back on for each pass, so that switching it off in the last step is a real
    // change.
    MenuBar->SetUseRecentItems(true);
    TzqBarControl* window = MenuBar->BarControl();
    TzqBarSubItem* file = Sub("FileMenu");
    Click(window, file->GetLinks(0));
    ASSERT_TRUE(IsOpen(file));
    Drv->PressKey(VK_ESCAPE);
    Application->ProcessMessages();
    ASSERT_FALSE(IsOpen(file));
    TRect r = file->GetLinks(0)->ItemRect();
    TPoint p = window->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    step(window, p);
    Application->ProcessMessages();
    // Pressed by hand and not with Click, which would first advance the clock by a second and make
    // this an ordinary, separate click.
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
    EXPECT_TRUE(IsOpen(file));
    Drv->PressKey(VK_ESCAPE);
    Drv->PressKey(VK_ESCAPE);
    Application->ProcessMessages();
  }
}

TEST_F(ConverterMenus_, WithFileOpenMovingOntoTaskSwitchesMenus) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* file = Sub("FileMenu");
  TzqBarSubItem* task = Sub("TaskMenu");
  Click(window, file->GetLinks(0));
  ASSERT_TRUE(IsOpen(file));
  TRect r = task->GetLinks(0)->ItemRect();
  TPoint p = window->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  // No button is pressed: with one menu open, hovering over a neighbour is enough to switch.
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(IsOpen(task));
}

// A program (or a key) moving the selection of a pressed menu bar opens the
// new entry's menu at once; in menu mode entered by Alt it only lights it.
TEST_F(ConverterMenus_, ASelectionByProgramActivatesTheNewEntryAtOnce) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* file = Sub("FileMenu");
  TzqBarSubItem* help = Sub("HelpMenu");
  Click(window, file->GetLinks(0));
  ASSERT_TRUE(IsOpen(file));
  // The pointer is used again after HideAll, so the test relies on the menu bar keeping its item
  // controls while its menus close.
  TzqBarItemControl* helpControl = help->GetLinks(0)->Control();
  // No messages are processed before the checks below; the switch from File to Help has to happen
  // inside this call.
  window->SelectItemControlByKey(helpControl);
  EXPECT_EQ(helpControl, window->SelectedItemControl());
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(IsOpen(help));
  EXPECT_TRUE(helpControl->IsActive());
  window->HideAll(bcrCancel);
  Application->ProcessMessages();
  ASSERT_FALSE(IsOpen(help));

  // Enters menu mode through the navigation controller, with no menu open. The same selection call
  // now makes Help active but leaves its menu closed.
  zqBar::NavigationControllerInstance()->SelectDefaultObject(zqBar::RootHelperOfWindow(Form->Handle()));
  ASSERT_TRUE(window->IsActive());
  window->SelectItemControlByKey(helpControl);
  EXPECT_TRUE(helpControl->IsActive());
  EXPECT_FALSE(IsOpen(help));
}

// A key as the bars' keyboard hook hands it on: to the navigation controller
// when it needs it, else to the bar in menu mode.
void HookKey(Word AKey) {
  // The controller gets the first say. A key it doesn't need goes to the current bar's window, and
  // with no current bar it is dropped.
  TzqBarNavigationController* c = zqBar::NavigationControllerInstance();
  if (c->NeedsKey(AKey, {})) {
    c->HandleKey(AKey, {});
  } else if (auto* bar = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl())) {
    SendMessage(bar->Handle(), WM_KEYDOWN, AKey, 0);
  }
  Application->ProcessMessages();
}

TEST_F(ConverterMenus_, FileRightDownDownEnterRunsSplitVideoOnce) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* file = Sub("FileMenu");
  TzqBarSubItem* task = Sub("TaskMenu");
  auto* split = static_cast<TzqBarButton*>(Form->FindComponent(u"SplitVideoButton"));
  int clicks = 0;
  split->SetOnClick([&](TObject*) { ++clicks; });
  TzqBarNavigationController* c = zqBar::NavigationControllerInstance();
  IzqBarAccessibilityHelper* root = zqBar::RootHelperOfWindow(Form->Handle());
  // The menu bar is the root of the form's key navigation, so selecting the default object below
  // lands on its first entry, File.
  ASSERT_EQ(window->IAccessibilityHelper(), root);
  c->SelectDefaultObject(root);
  ASSERT_TRUE(window->IsActive());
  EXPECT_EQ(file->GetLinks(0)->Control(), window->SelectedItemControl());
  EXPECT_FALSE(IsOpen(file));

  HookKey(VK_RIGHT);
  EXPECT_EQ(task->GetLinks(0)->Control(), window->SelectedItemControl());
  EXPECT_FALSE(IsOpen(task));

  HookKey(VK_DOWN);
  ASSERT_TRUE(IsOpen(task));
  TzqBarSubMenuControl* menu = MenuOf(task);
  // Opening by key also selects the menu's first entry, and the controller's selection moves from
  // the menu bar into the menu. That is why one more Down reaches "Split Video".
  EXPECT_EQ(LinkOf(task->ItemLinks(), u"Convert Video")->Control(), menu->SelectedItemControl());
  EXPECT_EQ(menu->IAccessibilityHelper(), c->SelectedObjectParent());

  HookKey(VK_DOWN);
  EXPECT_EQ(LinkOf(task->ItemLinks(), u"Split Video")->Control(), menu->SelectedItemControl());
  HookKey(VK_RETURN);
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(IsOpen(task));
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
}

TEST_F(ConverterMenus_, LeftAndRightAtAMenusEdgeStayWhenTheBarHoldsItsNavigationItem) {
  auto* dock = new THoldingDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  MenuBar->SetDockControl(dock);
  Application->ProcessMessages();
  // Fetched after the move to the new dock, because the window has to be of the class that this
  // dock names.
  TzqBarControl* window = MenuBar->BarControl();
  ASSERT_EQ(THoldingBarControl::StaticClass(), window->ClassType());
  TzqBarSubItem* file = Sub("FileMenu");
  TzqBarSubItem* task = Sub("TaskMenu");
  TzqBarSubItem* help = Sub("HelpMenu");
  Click(window, task->GetLinks(0));
  ASSERT_TRUE(IsOpen(task));
  // Task is the middle entry, with File to its left and Help to its right, so both keys have a
  // neighbour they could open. The menu must survive the first key for the second to be sent to
  // it.
  for (Word key : {Word(VK_RIGHT), Word(VK_LEFT)}) {
    SendMessage(MenuOf(task)->Handle(), WM_KEYDOWN, key, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(IsOpen(task)) << key;
    EXPECT_FALSE(IsOpen(file)) << key;
    EXPECT_FALSE(IsOpen(help)) << key;
    EXPECT_EQ(task->GetLinks(0)->Control(), window->SelectedItemControl()) << key;
  }
}

TEST_F(ConverterMenus_, LeftAndRightInAFirstLevelMenuOpenTheNeighbourMenus) {
  TzqBarControl* window = MenuBar->BarControl();
  TzqBarSubItem* file = Sub("FileMenu");
  TzqBarSubItem* task = Sub("TaskMenu");
  TzqBarNavigationController* c = zqBar::NavigationControllerInstance();
  // Reaches the open Task menu by keys alone: File is selected, Right goes to Task, Down opens it.
  c->SelectDefaultObject(zqBar::RootHelperOfWindow(Form->Handle()));
  HookKey(VK_RIGHT);
  HookKey(VK_DOWN);
  ASSERT_TRUE(IsOpen(task));
  HookKey(VK_LEFT);
  EXPECT_FALSE(IsOpen(task));
  EXPECT_TRUE(IsOpen(file));
  EXPECT_EQ(file->GetLinks(0)->Control(), window->SelectedItemControl());
  // Right from File's menu leads back to Task, so the new menu takes the arrow keys just as the
  // first did.
  HookKey(VK_RIGHT);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(IsOpen(task));
}

}  // namespace
