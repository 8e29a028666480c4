/*
 * Drives a form with a menu bar and a toolbar of large buttons through simulated mouse and
 * keyboard input, from the form description on disk to the state a user would see. The fixture
 * builds the form anew for a test, shows it and keeps pointers to the manager and its two bars.
 * Click, Press and Chord feed the headless driver and pump messages between steps, so a check sees
 * the input already handled. Keys that get past the bars collect in FormKeys, and the clock is
 * driven by hand, so the gap between clicks does not depend on real time.
 */
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "framework/StdCtrls.h"
#include "platform/ImageFiles.h"
#include "platform/WinShell.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// The converter's main window as its form description gives it: the manager
// that refuses docking anywhere else, the menu bar and the large-button toolbar.
class TConverterMainForm : public TForm {
  QV_CLASS(TConverterMainForm, TForm)
 public:
  using TForm::TForm;
  // The answer travels back through the reference. It is false whatever bar, style or dock is
  // asked about, which is why CanDockBar fails for dsBottom in the first test.
  void ManagerDocking(TObject*, TzqBarDockingStyle, TObject*, bool& CanDocking) { CanDocking = false; }
};

// Makes the handler findable by name, which is how a form description refers to an event handler.
const TMethodEntry ConverterMainFormMethods[] = {QV_METHOD(TConverterMainForm, ManagerDocking)};

}  // namespace
QV_CLASS_IMPL_METHODS(TConverterMainForm, TForm, ConverterMainFormMethods)

namespace {

// Listed in link order with their padding spaces. Tests compare them exactly by index and also
// count clicks by caption, so the nine entries must stay distinct and untrimmed.
const char16_t* const ToolbarCaptions[] = {
    u"Convert Video  ", u"  Split Video  ", u"  Join Video  ", u"  Rip DVD  ", u"   Settings    ",
    u"Remove   ",       u"Clear List   ",   u"    Start     ", u"   Stop   ",
};

class ConverterBars : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    qvShell::ResetForTests();
    zqBar::ResetKeyboardState();
    RegisterClass(TConverterMainForm::StaticClass());
    delete Form;
    // Read from disk once, on the first SetUp of the run; later tests build their own form from
    // the same text.
    static const std::string text = qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/bars/forms/ConverterBars.dfm");
    Form = static_cast<TForm*>(ReadComponentFromText(UTF8ToString(text), new TConverterMainForm(nullptr)));
    Form->SetBounds(40, 40, 960, 480);
    // The three modifiers are left out, so Alt+T leaves FormKeys empty when the bars take the T.
    // An empty list thus means that no ordinary key reached the form.
    Form->SetOnKeyDown([this](TObject*, WORD& Key, TShiftState) {
      if (Key != VK_MENU && Key != VK_SHIFT && Key != VK_CONTROL) FormKeys.push_back(Key);
    });
    Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"zqBarManager1"));
    Manager->SetMenusShowRecentItemsFirst(false);
    Form->Show();
    Application->ProcessMessages();
    // Bars are taken by position: 0 is the menu bar and 1 the toolbar, which the first test
    // confirms through MainMenuBar and the captions.
    Menu = Manager->Bars()->Items(0);
    Tools = Manager->Bars()->Items(1);
  }
  void TearDown() override {
    // The handler goes first because it may hold references to locals of a test body that has
    // already returned.
    Drv->SetIdleHandler(nullptr);
    TBarsTest::TearDown();
    UnRegisterClass(TConverterMainForm::StaticClass());
    qvClock::Drive(false);
  }
  TzqBarSubItem* Sub(const char16_t* AName) { return static_cast<TzqBarSubItem*>(Form->FindComponent(AName)); }
  // Gives null both when the links have no bar control and when the control is of another kind, so
  // callers need one check.
  TzqBarSubMenuControl* MenuOf(TzqBarSubItem* AItem) {
    return dynamic_cast<TzqBarSubMenuControl*>(AItem->ItemLinks()->BarControl());
  }
  // A menu control can exist without being on screen. HandleAllocated is asked before Handle,
  // because asking for the handle would create the window.
  bool IsOpen(TzqBarSubItem* AItem) {
    TzqBarSubMenuControl* m = MenuOf(AItem);
    return m && m->HandleAllocated() && IsWindowVisible(m->Handle());
  }
  // Returns the first link whose caption matches exactly, or null. The tests use the result at
  // once, so the caption they pass has to be in the menu.
  static TzqBarItemLink* LinkOf(TzqBarItemLinks* ALinks, const char16_t* ACaption) {
    for (Integer i = 0; i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Caption() == ACaption) return ALinks->Items(i);
    return nullptr;
  }
  // A press and release in the middle of a link, a second after the last one.
  void Click(TCustomzqBarControl* AWindow, TzqBarItemLink* ALink) {
    // A second is longer than the usual double-click time, so two clicks in a row stay two single
    // clicks.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    // Read after the pump above, so pending layout work is done. The rectangle is in client
    // coordinates: edges at 10 and 50 give x = 30, which ClientToScreen then shifts to the screen.
    TRect r = ALink->ItemRect();
    TPoint p = AWindow->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // The modifier stays down around the whole key press. Chord(VK_MENU, 'T') is Alt down, T
  // pressed, Alt up, with messages handled after each part.
  void Chord(uint8_t AModifier, uint8_t AKey) {
    Drv->KeyDown(AModifier);
    Application->ProcessMessages();
    Press(AKey);
    Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* Menu = nullptr;
  TzqBar* Tools = nullptr;
  std::vector<WORD> FormKeys;
};

TEST_F(ConverterBars, TheDescriptionGivesBothBarsTheirEntriesAndCaptions) {
  ASSERT_NE(nullptr, Manager);
  EXPECT_FALSE(Manager->CanCustomize());
  EXPECT_EQ(Menu, Manager->MainMenuBar());
  EXPECT_EQ(u"1.Menu", Menu->Caption());
  EXPECT_EQ(u"2.Toolbar", Tools->Caption());
  EXPECT_FALSE(Manager->CanDockBar(Tools, dsBottom, nullptr));
  ASSERT_EQ(Integer(std::size(ToolbarCaptions)), Tools->ItemLinks()->VisibleItemCount());
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i) {
    TzqBarItemLink* link = Tools->ItemLinks()->Items(i);
    EXPECT_EQ(ToolbarCaptions[i], link->Caption());
    EXPECT_TRUE(dynamic_cast<TzqBarLargeButton*>(link->Item()) != nullptr);
    EXPECT_GT(link->ItemRect().Width(), 0);
  }
  // Keyed by the menu's own caption, ampersand included. A dash is no link of its own but marks
  // that the next link begins a group: File has two links, and the second one's BeginGroup yields
  // the dash.
  const std::map<String, std::vector<String>> entries = {
      {u"&File", {u"Settings", u"-", u"Exit"}},
      {u"&Task", {u"Convert Video", u"Split Video", u"Join Video", u"-", u"Rip DVD"}},
      {u"&Help", {u"Open Help File", u"-", u"Visit our Website", u"Contact Support Department", u"-", u"About"}},
  };
  ASSERT_EQ(3, Menu->ItemLinks()->VisibleItemCount());
  for (Integer i = 0; i < 3; ++i) {
    auto* sub = static_cast<TzqBarSubItem*>(Menu->ItemLinks()->Items(i)->Item());
    std::vector<String> shown;
    for (Integer j = 0; j < sub->ItemLinks()->Count(); ++j) {
      if (sub->ItemLinks()->Items(j)->BeginGroup()) shown.push_back(u"-");
      shown.push_back(sub->ItemLinks()->Items(j)->Caption());
    }
    // at() throws for a menu missing from the table, so an unexpected caption fails the test
    // instead of matching an empty list.
    EXPECT_EQ(entries.at(sub->Caption()), shown) << StringToUTF8(sub->Caption());
  }
  // This merely marks the form and its children for repainting; the pump that follows does the
  // drawing before the picture is taken.
  RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Application->ProcessMessages();
  // The form spans x 40 to 1000, so the picture keeps a ten-pixel margin on both sides and shows
  // the upper part. The check is that it can be saved; nothing is compared.
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{30, 30, 1010, 250}, {Form->Handle()}, "bars-converter-form.png"));
}

TEST_F(ConverterBars, EachLargeButtonClickedRunsItsCommandOnce) {
  std::map<String, int> clicks;
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i) {
    TzqBarItem* item = Tools->ItemLinks()->Items(i)->Item();
    item->SetOnClick([&clicks, item](TObject*) { ++clicks[item->Caption()]; });
  }
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i) {
    Click(Tools->BarControl(), Tools->ItemLinks()->Items(i));
    SCOPED_TRACE(StringToUTF8(ToolbarCaptions[i]));
    // The map gains a key when a caption first runs, so after click i it must hold i + 1 keys. A
    // click that ran a neighbour's command as well would make it larger.
    EXPECT_EQ(i + 1, Integer(clicks.size()));
    EXPECT_EQ(1, clicks[ToolbarCaptions[i]]);
  }
  Application->ProcessMessages();
  // Checked again after another pump, to catch a command that runs a second time late.
  for (const char16_t* caption : ToolbarCaptions) EXPECT_EQ(1, clicks[caption]) << StringToUTF8(caption);
  EXPECT_FALSE(Tools->BarControl()->IsActive());
}

TEST_F(ConverterBars, AltTOpensTaskAndEscapeClosesIt) {
  TzqBarSubItem* task = Sub(u"TaskMenu");
  Chord(VK_MENU, 'T');
  ASSERT_TRUE(IsOpen(task));
  // Alt is released after the T, so the menu has also survived the release by the time these
  // checks run.
  EXPECT_FALSE(IsOpen(Sub(u"FileMenu")));
  EXPECT_FALSE(IsOpen(Sub(u"HelpMenu")));
  EXPECT_EQ(LinkOf(task->ItemLinks(), u"Convert Video")->Control(), MenuOf(task)->SelectedItemControl());
  Press(VK_ESCAPE);
  EXPECT_FALSE(IsOpen(task));
  EXPECT_TRUE(FormKeys.empty());
}

// The menu bar offers no key tips: Alt alone is plain menu mode, which
// Escape ends and where a letter opens the menu it underlines.
TEST_F(ConverterBars, AfterAltAloneEscapeLeavesTheMenuAndALetterOpensItsMenu) {
  Press(VK_MENU);
  ASSERT_TRUE(Menu->BarControl()->IsActive());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Menu->BarControl()->IsActive());
  for (auto [letter, name] : {std::pair{'F', u"FileMenu"}, std::pair{'T', u"TaskMenu"}, std::pair{'H', u"HelpMenu"}}) {
    SCOPED_TRACE(letter);
    Press(VK_MENU);
    ASSERT_TRUE(Menu->BarControl()->IsActive());
    Press(uint8_t(letter));
    EXPECT_TRUE(IsOpen(Sub(name)));
    Press(VK_ESCAPE);
    EXPECT_FALSE(IsOpen(Sub(name)));
    // The first Escape closes the opened menu and this one ends menu mode, so the next letter
    // starts from an inactive bar.
    Press(VK_ESCAPE);
    EXPECT_FALSE(Menu->BarControl()->IsActive());
  }
  EXPECT_TRUE(FormKeys.empty());
}

// The application's own form keeps the captions without accelerators: the
// menu is reached by F10 and the arrows.
TEST_F(ConverterBars, WithoutAcceleratorsF10RightAndDownOpenTask) {
  // Drops the leading ampersand, so "&File" becomes "File". The lookup goes by component name and
  // is not affected.
  for (const char16_t* name : {u"FileMenu", u"TaskMenu", u"HelpMenu"})
    Sub(name)->SetCaption(Sub(name)->Caption().substr(1));
  TzqBarSubItem* task = Sub(u"TaskMenu");
  Press(VK_F10);
  ASSERT_TRUE(Menu->BarControl()->IsActive());
  Press(VK_RIGHT);
  // Right moves along the bar without opening anything; Down is what opens the menu.
  EXPECT_FALSE(IsOpen(task));
  Press(VK_DOWN);
  ASSERT_TRUE(IsOpen(task));
  EXPECT_EQ(LinkOf(task->ItemLinks(), u"Convert Video")->Control(), MenuOf(task)->SelectedItemControl());
  Press(VK_ESCAPE);
  EXPECT_FALSE(IsOpen(task));
  // F10 goes down before it stands alone, as Alt does; the keys of menu mode stay with the bars.
  EXPECT_EQ(std::vector<WORD>{VK_F10}, FormKeys);
}

// The converter's list or grid usually holds the focus: F10 still enters its form's menu.
TEST_F(ConverterBars, F10EntersTheMenuWhileAControlOfTheFormHasTheFocus) {
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 200, 120, 22);
  Application->ProcessMessages();
  edit->SetFocus();
  // Without this the F10 below might go straight to the form and the test would prove nothing
  // about a focused child.
  ASSERT_EQ(edit->Handle(), GetFocus());
  Press(VK_F10);
  EXPECT_TRUE(Menu->BarControl()->IsActive());
  Press(VK_DOWN);
  EXPECT_TRUE(IsOpen(Sub(u"FileMenu")));
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
}

TEST_F(ConverterBars, ADisabledEntryIgnoresAClickAndDrawsGreyed) {
  TzqBarSubItem* task = Sub(u"TaskMenu");
  auto* rip = static_cast<TzqBarButton*>(Form->FindComponent(u"RipDVDEntry"));
  auto* split = static_cast<TzqBarButton*>(Form->FindComponent(u"SplitVideoEntry"));
  int ripClicks = 0;
  rip->SetOnClick([&](TObject*) { ++ripClicks; });
  rip->SetEnabled(false);
  Click(Menu->BarControl(), task->GetLinks(0));
  ASSERT_TRUE(IsOpen(task));
  TzqBarSubMenuControl* menu = MenuOf(task);
  Application->ProcessMessages();
  ASSERT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{30, 30, 430, 330}, {Form->Handle(), menu->Handle()},
                                      "bars-converter-task-disabled.png"));
  // The caption of the disabled entry has none of the enabled entry's text colour.
  std::string bytes = qvTest::ReadFile("bars-converter-task-disabled.png");
  Integer w = 0, h = 0;
  std::vector<uint32_t> shot;
  ASSERT_TRUE(qvGdi::DecodePngPixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), w, h, shot));
  // Counts the colours in the middle half of an entry's width; for a width of 200 that is columns
  // 50 to 149. The picture starts at screen point (30, 30), so screen (130, 80) in a picture 400
  // wide is pixel 50 * 400 + 100 = 20100.
  auto inkOf = [&](TzqBarItemLink* ALink) {
    TRect r = ALink->ItemRect();
    TPoint origin = menu->ClientToScreen(TPoint{r.Left, r.Top});
    std::map<uint32_t, int> colours;
    for (Integer y = origin.Y; y < origin.Y + r.Height(); ++y)
      for (Integer x = origin.X + r.Width() / 4; x < origin.X + r.Width() * 3 / 4; ++x)
        ++colours[shot[size_t(y - 30) * size_t(w) + size_t(x - 30)]];
    return colours;
  };
  std::map<uint32_t, int> enabledInk = inkOf(split->GetLinks(0));
  std::map<uint32_t, int> disabledInk = inkOf(rip->GetLinks(0));
  const uint32_t black = 0xFF000000u;
  EXPECT_GT(enabledInk[black], 0);
  EXPECT_EQ(0, disabledInk[black]);
  // More than one colour means something is still drawn there, so the missing black does not come
  // from a blank entry.
  EXPECT_GT(disabledInk.size(), 1u);

  Click(menu, rip->GetLinks(0));
  EXPECT_EQ(0, ripClicks);
  EXPECT_TRUE(IsOpen(task));
  Press(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(0, ripClicks);
}

// Chord does not return while the window menu tracks, so the idle handler has to be in place
// beforehand to end the tracking from inside.
TEST_F(ConverterBars, AltSpaceOpensTheWindowMenuPastTheBars) {
  bool windowMenuOpen = false;
  std::deque<std::function<void()>> steps = {[&] {
    // Reached only while the window menu tracks: the loop waits for the user.
    windowMenuOpen = IsMenu(GetSystemMenu(Form->Handle(), FALSE));
    // Goes to the driver directly, without the pump in Press: the menu's own loop is running and
    // picks the key up.
    Drv->PressKey(VK_ESCAPE);
  }};
  Drv->SetIdleHandler([&] {
    if (steps.empty()) return false;
    auto step = steps.front();
    // Taken off the queue before it runs, so the step cannot start twice if the handler is entered
    // again.
    steps.pop_front();
    step();
    return true;
  });
  Chord(VK_MENU, VK_SPACE);
  Application->ProcessMessages();
  EXPECT_TRUE(windowMenuOpen);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(Menu->BarControl()->IsActive());
  EXPECT_TRUE(IsWindow(Form->Handle()));
}

}  // namespace
