/*
 * Checks how a form with a docked menu bar and a toolbar of large buttons loads from text, writes
 * itself back, paints, and answers the mouse, the keyboard and the navigation controller.
 * ConverterForm registers the form class and leaves Form empty, so a test can load the text
 * itself. ConverterWindow builds on it: it loads the same text, applies the flat style, shows the
 * form and offers Click and Key. Mouse input goes through the headless driver, while Key sends its
 * message straight to the bar now in menu mode, so some bar must be active first.
 */
#include <string>

#include <map>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Utf.h"

namespace {

// The converter's main window as far as its bars go: a menu bar and a
// toolbar of large buttons in the top dock, and a handler that refuses
// every docking.
class TConverterForm : public TForm {
  QV_CLASS(TConverterForm, TForm)
 public:
  using TForm::TForm;
  void ManagerDocking(TObject*, TzqBarDockingStyle, TObject*, bool& CanDocking) {
    // Counts the questions, so a test can tell a refusal by this handler from one the manager
    // makes without asking.
    ++Asked;
    CanDocking = false;
  }
  int Asked = 0;
};

}  // namespace

namespace {
// Lets the reader bind the line OnDocking = ManagerDocking in the text below to the method by its
// name.
const TMethodEntry ConverterFormMethods[] = {QV_METHOD(TConverterForm, ManagerDocking)};
}  // namespace
QV_CLASS_IMPL_METHODS(TConverterForm, TForm, ConverterFormMethods)

namespace {

// Serves as input and as expected output: the first test writes the form back and compares the
// whole text. Property order, indentation and spelling therefore have to be what the writer
// produces. The 83 under DockControlHeights is the one value that test replaces before comparing.
const char16_t* const ConverterText =
    u"object MainForm: TConverterForm\n"
    u"  Left = 0\n"
    u"  Top = 0\n"
    u"  Width = 640\n"
    u"  Height = 480\n"
    u"  ClientWidth = 632\n"
    u"  ClientHeight = 450\n"
    u"  Font.Charset = DEFAULT_CHARSET\n"
    u"  Font.Color = clWindowText\n"
    u"  Font.Height = -11\n"
    u"  Font.Name = 'Tahoma'\n"
    u"  TextHeight = 13\n"
    u"  object BarManager: TzqBarManager\n"
    u"    CanCustomize = False\n"
    u"    Categories.Strings = (\n"
    u"      'Default')\n"
    u"    OnDocking = ManagerDocking\n"
    u"    DockControlHeights = (\n"
    u"      0\n"
    u"      0\n"
    u"      83\n"
    u"      0)\n"
    u"    object MenuBar: TzqBar\n"
    u"      AllowClose = False\n"
    u"      AllowCustomizing = False\n"
    u"      AllowQuickCustomizing = False\n"
    u"      AllowReset = False\n"
    u"      Caption = '1.Menu'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockedLeft = 0\n"
    u"      DockedTop = 0\n"
    u"      DockingStyle = dsTop\n"
    u"      FloatLeft = 0\n"
    u"      FloatTop = 0\n"
    u"      FloatClientWidth = 0\n"
    u"      FloatClientHeight = 0\n"
    u"      IsMainMenu = True\n"
    u"      ItemLinks = <\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'OpenButton'\n"
    u"        end\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'AboutButton'\n"
    u"        end>\n"
    u"      MultiLine = True\n"
    u"      OneOnRow = True\n"
    u"      Row = 0\n"
    u"      UseOwnFont = False\n"
    u"      Visible = True\n"
    u"      WholeRow = True\n"
    u"    end\n"
    u"    object ToolBar: TzqBar\n"
    u"      AllowClose = False\n"
    u"      AllowCustomizing = False\n"
    u"      AllowQuickCustomizing = False\n"
    u"      AllowReset = False\n"
    u"      Caption = '2.Toolbar'\n"
    u"      DockedDockingStyle = dsTop\n"
    u"      DockedLeft = 0\n"
    u"      DockedTop = 0\n"
    u"      DockingStyle = dsTop\n"
    u"      FloatLeft = 0\n"
    u"      FloatTop = 0\n"
    u"      FloatClientWidth = 0\n"
    u"      FloatClientHeight = 0\n"
    u"      ItemLinks = <\n"
    u"        item\n"
    u"          Visible = True\n"
    u"          ItemName = 'AddLarge'\n"
    u"        end\n"
    u"        item\n"
    u"          BeginGroup = True\n"
    u"          Visible = True\n"
    u"          ItemName = 'ConvertLarge'\n"
    u"        end>\n"
    u"      OneOnRow = True\n"
    u"      Row = 1\n"
    u"      UseOwnFont = False\n"
    u"      Visible = True\n"
    u"      WholeRow = True\n"
    u"    end\n"
    u"    object OpenButton: TzqBarButton\n"
    u"      Caption = '&Open'\n"
    u"      Category = 0\n"
    u"      Hint = 'Open'\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object AboutButton: TzqBarButton\n"
    u"      Caption = '&About'\n"
    u"      Category = 0\n"
    u"      Hint = 'About'\n"
    u"      Visible = ivAlways\n"
    u"    end\n"
    u"    object AddLarge: TzqBarLargeButton\n"
    u"      Caption = 'Add'\n"
    u"      Category = 0\n"
    u"      Hint = 'Add'\n"
    u"      Visible = ivAlways\n"
    u"      LargeImageIndex = 0\n"
    u"    end\n"
    u"    object ConvertLarge: TzqBarLargeButton\n"
    u"      Caption = 'Convert'\n"
    u"      Category = 0\n"
    u"      Hint = 'Convert'\n"
    u"      Visible = ivAlways\n"
    u"      LargeImageIndex = 1\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

class ConverterForm : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    RegisterClass(TConverterForm::StaticClass());
    delete Form;
    // Keeps the pointer from naming the deleted form until a test or a derived SetUp loads its
    // own.
    Form = nullptr;
  }
  void TearDown() override {
    UnRegisterClass(TConverterForm::StaticClass());
    TBarsTest::TearDown();
  }
};

TEST_F(ConverterForm, ItsToolbarsLoadIntoTheTopDockWithEveryLinkResolved) {
  auto* form = static_cast<TConverterForm*>(ReadComponentFromText(ConverterText, new TConverterForm(nullptr)));
  // Handed to the fixture before the first ASSERT, which could leave the test early.
  Form = form;
  auto* manager = static_cast<TzqBarManager*>(form->FindComponent(u"BarManager"));
  ASSERT_NE(nullptr, manager);
  ASSERT_EQ(2, manager->Bars()->Count());
  TzqDockControl* top = manager->GetInternalDockControl(dsTop);
  for (TzqBarDockingStyle s : {dsLeft, dsRight, dsBottom}) {
    TzqDockControl* dock = manager->GetInternalDockControl(s);
    // An empty dock has no thickness: that is the width for the vertical docks at the left and
    // right, and the height for the bottom one.
    EXPECT_EQ(0, dock->IsVertical() ? dock->Width() : dock->Height()) << s;
  }
  TzqBar* menu = manager->Bars()->Items(0);
  TzqBar* tools = manager->Bars()->Items(1);
  EXPECT_EQ(menu, manager->MainMenuBar());
  // The rows are those the text gives the bars, Row = 0 for the menu and Row = 1 for the toolbar.
  for (auto [bar, row] : {std::pair{menu, 0}, {tools, 1}}) {
    SCOPED_TRACE(StringToUTF8(bar->Caption()));
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(bar->IsPredefined());
    EXPECT_EQ(top, bar->RealDockControl());
    ASSERT_NE(nullptr, bar->DockRow());
    EXPECT_EQ(row, bar->Row());
    EXPECT_NE(nullptr, bar->Control());
    // The links name items that come further down in the text than the bars, so the names can be
    // resolved only after those objects have been read.
    for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) EXPECT_NE(nullptr, bar->ItemLinks()->Items(i)->Item());
    EXPECT_EQ(2, bar->ItemLinks()->VisibleItemCount());
  }
  EXPECT_EQ(2, top->RowCount());
  // The dock is as high as its two rows and the indent between them.
  auto* menuWindow = static_cast<TControl*>(menu->Control());
  auto* toolsWindow = static_cast<TControl*>(tools->Control());
  // For example, a menu bar 20 high, a toolbar 40 high and an indent of 2 make a dock of 62, with
  // the toolbar starting at 22.
  EXPECT_EQ(menuWindow->Height() + toolsWindow->Height() + manager->DefaultPainter()->BarDockedGetRowIndent(),
            top->Height());
  EXPECT_EQ(0, menuWindow->Top());
  EXPECT_EQ(menuWindow->Height() + manager->DefaultPainter()->BarDockedGetRowIndent(), toolsWindow->Top());
  EXPECT_EQ(u"Convert", tools->ItemLinks()->Items(1)->Caption());
  EXPECT_TRUE(tools->ItemLinks()->Items(1)->BeginGroup());
  auto* convert = static_cast<TzqBarLargeButton*>(form->FindComponent(u"ConvertLarge"));
  // The text sets LargeImageIndex; for a large button the same number comes back through
  // ImageIndex.
  EXPECT_EQ(1, convert->ImageIndex());
  // Its handler refuses docking anywhere else.
  EXPECT_FALSE(manager->CanDockBar(tools, dsBottom, nullptr));
  // Exactly one call, the one just made: loading the bars into their docks did not ask the
  // handler.
  EXPECT_EQ(1, form->Asked);
  // Neither loading nor a refused docking may count as a change by the user.
  EXPECT_FALSE(manager->Modified());

  // Written back as read, but for the dock's height, which its rows now decide.
  String expected = ConverterText;
  // The indent and the line break are part of the search, so it matches a whole line holding 83
  // and not digits inside another value.
  const String recorded = u"      83\n";
  expected.replace(expected.find(recorded), recorded.size(), u"      " + IntToStr(top->Height()) + u"\n");
  EXPECT_EQ(expected, WriteText(form));
}

// The converter's window shown, its bars flat, input as a user gives it.
class ConverterWindow : public ConverterForm {
 protected:
  // The base SetUp registers the class, which must come before the text naming it is read, and
  // leaves Form null for the form loaded here.
  void SetUp() override {
    ConverterForm::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form = static_cast<TConverterForm*>(ReadComponentFromText(ConverterText, new TConverterForm(nullptr)));
    Form->SetBounds(60, 60, 640, 480);
    Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"BarManager"));
    // Set before Show, so the first layout and painting already use the flat look.
    Manager->SetStyle(bmsFlat);
    Form->Show();
    Application->ProcessMessages();
    Menu = Manager->Bars()->Items(0);
    Tools = Manager->Bars()->Items(1);
  }
  void TearDown() override {
    ConverterForm::TearDown();
    qvClock::Drive(false);
  }
  static TzqBarControl* Window(TzqBar* ABar) { return ABar->BarControl(); }
  // A press and release in the middle of a link, a second after the last one.
  void Click(TzqBar* ABar, Integer ALink) {
    qvClock::Advance(1'000'000);
    // The link's rectangle is relative to its bar window, hence the conversion to screen
    // coordinates for the driver. Edges at 4 and 44 give x = 24 before it.
    TRect r = ABar->ItemLinks()->Items(ALink)->ItemRect();
    TPoint p = Window(ABar)->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    // The move is handled before the press, so the bar already knows which link lies under the
    // pointer.
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // A key reaches the bar that is in menu mode, as the manager's keyboard hook hands it on.
  void Key(Word AKey) {
    auto* current = static_cast<TCustomzqBarControl*>(zqBar::CurrentBarControl());
    // A failed ASSERT leaves this helper but not the calling test, which then goes on to its own
    // checks.
    ASSERT_NE(nullptr, current);
    // SendMessage returns once the bar has handled the key; the pump afterwards covers whatever
    // that handling posted.
    SendMessage(current->Handle(), WM_KEYDOWN, AKey, 0);
    Application->ProcessMessages();
  }
  THeadlessDriver* Drv = nullptr;
  // Found among the components of Form, and the bars below come from it, so none of these pointers
  // may be used once the form is gone.
  TzqBarManager* Manager = nullptr;
  TzqBar* Menu = nullptr;
  TzqBar* Tools = nullptr;
};

TEST_F(ConverterWindow, BothBarsShowDockedAtTheTopAndPaintFlat) {
  TzqDockControl* top = Manager->GetInternalDockControl(dsTop);
  for (TzqBar* bar : {Menu, Tools}) {
    ASSERT_NE(nullptr, Window(bar));
    EXPECT_EQ(top, Window(bar)->Parent());
    EXPECT_TRUE(IsWindowVisible(Window(bar)->Handle()));
    // Both bars are described with WholeRow, so each one fills the dock's width whatever its links
    // need.
    EXPECT_EQ(top->ClientWidth(), Window(bar)->Width());
    for (Integer i = 0; i < 2; ++i) EXPECT_GT(bar->ItemLinks()->Items(i)->ItemRect().Width(), 0);
    // laid out in the client the window has once its frame is there: every
    // link lies inside it, none counted as cut off (the keys move over them)
    EXPECT_EQ(bar->ItemLinks()->VisibleItemCount(), bar->ItemLinks()->RealVisibleItemCount());
  }
  EXPECT_EQ(0, Window(Menu)->Top());
  // The last row ends exactly at the dock's lower edge, with no gap left beneath it.
  EXPECT_EQ(top->Height(), Window(Tools)->Top() + Window(Tools)->Height());
  EXPECT_TRUE(dynamic_cast<TzqBarFlatPainter*>(Window(Tools)->GetPainter()) != nullptr);
  for (TzqBar* bar : {Menu, Tools})
    RedrawWindow(Window(bar)->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  // The form spans x 60 to 700, so the picture has a ten-pixel margin at both sides. Moving the
  // form in SetUp, or changing this rectangle, changes the picture and breaks the comparison
  // below.
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{50, 50, 710, 250}, {Form->Handle()}, "bars-converter-toolbars.png"));
  // Pixel for pixel the reviewed picture.
  auto decode = [](const std::string& AFile, Integer& W, Integer& H, std::vector<uint32_t>& APixels) {
    std::string bytes = qvTest::ReadFile(AFile);
    return qvGdi::DecodePngPixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), W, H, APixels);
  };
  Integer w = 0, h = 0, gw = 0, gh = 0;
  std::vector<uint32_t> shown, golden;
  ASSERT_TRUE(decode("bars-converter-toolbars.png", w, h, shown));
  ASSERT_TRUE(decode(qvTest::SourceDir() + "/tests/ui/bars/golden/bars-converter-toolbars.png", gw, gh, golden));
  // Both sizes are settled before the loop, which walks the new picture and reads the stored one
  // at the same index.
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  size_t differing = 0;
  // Each comparison adds 0 or 1, so a failure reports how many pixels differ and not just that
  // some do.
  for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != golden[i];
  EXPECT_EQ(0u, differing);
}

TEST_F(ConverterWindow, AClickOnEachLargeButtonRunsItOnce) {
  std::map<String, int> clicks;
  for (const char16_t* name : {u"AddLarge", u"ConvertLarge"}) {
    auto* item = static_cast<TzqBarLargeButton*>(Form->FindComponent(name));
    item->SetOnClick([&clicks, item](TObject*) { ++clicks[item->Caption()]; });
  }
  Click(Tools, 0);
  EXPECT_EQ(1, clicks[u"Add"]);
  // Reading a missing key inserts a zero, so a button that has not run compares as 0.
  EXPECT_EQ(0, clicks[u"Convert"]);
  Click(Tools, 1);
  EXPECT_EQ(1, clicks[u"Add"]);
  EXPECT_EQ(1, clicks[u"Convert"]);
  // A click on a toolbar button must not leave the bar in menu mode.
  EXPECT_FALSE(Window(Tools)->IsActive());
  // A button of a toolbar window with a hint has a toolbar hint.
  Tools->ItemLinks()->Items(0)->Item()->SetHint(u"Add files");
  EXPECT_TRUE(Tools->ItemLinks()->Items(0)->Control()->HasToolbarHint());
}

TEST_F(ConverterWindow, CtrlTabGoesToTheOtherBarAndBackAndEscapeClosesTheChain) {
  // Puts the bar into menu mode directly, with no key or click involved.
  Window(Menu)->BarGetFocus(nullptr);
  ASSERT_TRUE(Window(Menu)->IsActive());
  // Key sends a bare Tab message without modifiers, so Control has to be held at the driver for
  // the bar to see Ctrl+Tab.
  Drv->KeyDown(VK_CONTROL);
  Application->ProcessMessages();
  Key(VK_TAB);
  EXPECT_FALSE(Window(Menu)->IsActive());
  EXPECT_TRUE(Window(Tools)->IsActive());
  // With two bars in the cycle, the second Ctrl+Tab comes back to the menu bar.
  Key(VK_TAB);
  EXPECT_TRUE(Window(Menu)->IsActive());
  EXPECT_FALSE(Window(Tools)->IsActive());
  // Released before the Escape, so that the bar gets a plain Escape and not Ctrl+Escape.
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  Key(VK_ESCAPE);
  EXPECT_FALSE(Window(Menu)->IsActive());
  EXPECT_EQ(bcrEscape, Window(Menu)->CloseUpReason());
  // With the chain closed no bar is current, and a further call of Key would fail its ASSERT.
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
}

TEST_F(ConverterWindow, ADockThatChangesSizeClosesTheOpenChain) {
  Window(Tools)->BarGetFocus(nullptr);
  ASSERT_TRUE(Window(Tools)->IsActive());
  // The menu bar goes: the dock shrinks under the active toolbar.
  Menu->SetVisible(false);
  // No messages are pumped after hiding the menu bar, so the chain must already close within
  // SetVisible. The reason is a cancel, which tells it from the Escape of the test before.
  EXPECT_FALSE(Window(Tools)->IsActive());
  EXPECT_EQ(bcrCancel, Window(Tools)->CloseUpReason());
  // The toolbar is now the sole row and moves up to the dock's top edge.
  EXPECT_EQ(0, Window(Tools)->Top());
}

}  // namespace

namespace {

TEST_F(ConverterWindow, TheRootHelperIsTheMenuBarsAndSelectsItsFirstEntryInMenuMode) {
  TzqBarNavigationController* c = zqBar::NavigationControllerInstance();
  IzqBarAccessibilityHelper* root = zqBar::RootHelperOfWindow(Form->Handle());
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(Window(Menu)->IAccessibilityHelper(), root);
  // Selecting the root's default object does three things checked below: it turns navigation mode
  // on, activates the menu bar and selects its first entry.
  c->SelectDefaultObject(root);
  EXPECT_TRUE(c->NavigationMode());
  ASSERT_TRUE(Window(Menu)->IsActive());
  EXPECT_EQ(Menu->ItemLinks()->Items(0)->Control(), Window(Menu)->SelectedItemControl());
  EXPECT_EQ(Menu->ItemLinks()->Items(0)->Control()->IAccessibilityHelper(), c->SelectedObject());
  // The controller is asked whether it wants a key before the key is handed to it; the empty set
  // means that no modifier is held.
  ASSERT_TRUE(c->NeedsKey(VK_RIGHT, {}));
  c->HandleKey(VK_RIGHT, {});
  EXPECT_EQ(Menu->ItemLinks()->Items(1)->Control(), Window(Menu)->SelectedItemControl());
  EXPECT_TRUE(Window(Menu)->IsActive());
  c->HandleKey(VK_ESCAPE, {});
  EXPECT_FALSE(Window(Menu)->IsActive());
  // Escape leaves nothing behind: the bar is inactive and no other bar has become current.
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
}

TEST_F(ConverterWindow, NoBarOffersKeyTipsWithoutAHost) {
  // Passed to each query and expected to be still null at the end, so a helper that says no must
  // not hand out a window manager either.
  IzqBarKeyTipWindowsManager* windows = nullptr;
  for (TzqBar* bar : {Menu, Tools}) {
    EXPECT_FALSE(Window(bar)->IAccessibilityHelper()->KeyTipsAvailable(windows));
    for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) {
      TzqBarItemControl* control = bar->ItemLinks()->Items(i)->Control();
      ASSERT_NE(nullptr, control);
      EXPECT_FALSE(control->IAccessibilityHelper()->KeyTipsAvailable(windows));
    }
  }
  EXPECT_EQ(nullptr, windows);
  // So Alt waits for nothing.
  EXPECT_FALSE(zqBar::NavigationControllerInstance()->IsKeyTipsWaiting());
}

// A host that fills the root-object slot is asked first.
IzqBarAccessibilityHelper* GHostRoot = nullptr;

TEST_F(ConverterWindow, AHostsRootObjectComesFirst) {
  // The toolbar's helper is chosen because it differs from the menu bar's, the default answer;
  // otherwise the test could not tell which of the two was used.
  GHostRoot = Window(Tools)->IAccessibilityHelper();
  zqBar::RootAccessibilityProvider = [](HWND) { return GHostRoot; };
  EXPECT_EQ(GHostRoot, zqBar::RootHelperOfWindow(Form->Handle()));
  // A host may also answer null, and the lookup then falls back to the menu bar.
  zqBar::RootAccessibilityProvider = [](HWND) -> IzqBarAccessibilityHelper* { return nullptr; };
  EXPECT_EQ(Window(Menu)->IAccessibilityHelper(), zqBar::RootHelperOfWindow(Form->Handle()));
  // The provider is shared by the whole process, so it is cleared before a later test asks for a
  // root helper.
  zqBar::RootAccessibilityProvider = nullptr;
}

// A manager freed while it customizes (its form closing with the dialog
// open) leaves the state with its image options and look still there.
TEST_F(ConverterWindow, AManagerFreedWhileCustomizingGoesCleanly) {
  Manager->Customizing(true);
  ASSERT_TRUE(Manager->IsCustomizing());
  // Deleted directly while its form still exists, with customizing still switched on.
  delete Manager;
  Manager = nullptr;
  // The manager has to take itself off the global list as it goes; zero also shows that no other
  // manager was left there.
  EXPECT_EQ(0, zqBar::BarManagerList()->Count());
}

}  // namespace
