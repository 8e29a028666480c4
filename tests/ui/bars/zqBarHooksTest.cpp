#include <functional>
#include <map>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "platform/WinShell.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/zqHooks.h"

namespace {

// A form with a manager, a main menu "1.Menu" and a toolbar "2.Toolbar" of
// plain buttons; each button counts its clicks by caption.
class BarHooks : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    qvShell::ResetForTests();
    zqBar::ResetKeyboardState();
    Form->SetBounds(40, 40, 600, 400);
    Form->SetCaption(u"Hooks");
    // The keys the form hears besides the modifiers.
    Form->SetOnKeyDown([this](TObject*, WORD& Key, TShiftState) {
      if (Key != VK_MENU && Key != VK_SHIFT && Key != VK_CONTROL) FormKeys.push_back(Key);
    });
    Manager = new TzqBarManager(Form);
    Menu = NewBar(Manager, u"1.Menu", dsTop, 0, {u"&File", u"&Help"});
    Menu->SetIsMainMenu(true);
    Tools = NewBar(Manager, u"2.Toolbar", dsTop, 1, {u"Convert", u"Stop"});
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  TzqBar* NewBar(TzqBarManager* AManager, const char16_t* ACaption, TzqBarDockingStyle AStyle, Integer ARow,
                 std::vector<const char16_t*> ACaptions) {
    TzqBar* bar = AManager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(AStyle);
    bar->SetRow(ARow);
    for (const char16_t* caption : ACaptions) {
      auto* item = static_cast<TzqBarButton*>(AManager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      item->SetOnClick([this, caption](TObject*) { ++Clicks[caption]; });
      Items[caption] = item;
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    Application->ProcessMessages();
    return bar;
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  void Down(uint8_t AKey) {
    Drv->KeyDown(AKey);
    Application->ProcessMessages();
  }
  void Up(uint8_t AKey) {
    Drv->KeyUp(AKey);
    Application->ProcessMessages();
  }
  void Chord(uint8_t AModifier, uint8_t AKey) {
    Down(AModifier);
    Press(AKey);
    Up(AModifier);
  }
  void ClickAt(TWinControl* AControl, Integer X, Integer Y, TMouseButton AButton = mbLeft) {
    POINT p{X, Y};
    ClientToScreen(AControl->Handle(), &p);
    Drv->Click(p.X, p.Y, AButton);
    Application->ProcessMessages();
  }
  TzqBarControl* MenuWindow() { return Menu->BarControl(); }
  // The caption of the menu's selected item while it holds menu mode; "-" outside i
  String MenuMode() {
    TzqBarControl* w = MenuWindow();
    if (!w || !w->IsActive()) return u"-";
    TzqBarItemControl* c = w->SelectedItemControl();
    return c && c->ItemLink() ? c->ItemLink()->Caption() : String(u"(none)");
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* Menu = nullptr;
  TzqBar* Tools = nullptr;
  std::map<String, TzqBarButton*> Items;
  std::map<String, int> Clicks;
  std::vector<WORD> FormKeys;
};

// ---- installing ----

TEST_F(BarHooks, TheHooksComeWithTheFirstManagerAndGoWithTheLast) {
  TzqHookController* hooks = zqHooks::HookController();
  ASSERT_NE(nullptr, hooks);
  EXPECT_TRUE(zqBar::ManagerHooksInstalled());
  const size_t keyboard = hooks->Hooks(htKeyboard)->Hooks().size();
  EXPECT_GE(keyboard, 1u);
  auto* other = new TForm(nullptr);
  auto* second = new TzqBarManager(other);
  // One set of hooks for every manager.
  EXPECT_EQ(keyboard, hooks->Hooks(htKeyboard)->Hooks().size());
  delete Manager;
  Manager = nullptr;
  EXPECT_TRUE(zqBar::ManagerHooksInstalled());
  delete second;
  EXPECT_FALSE(zqBar::ManagerHooksInstalled());
  EXPECT_EQ(keyboard - 1, hooks->Hooks(htKeyboard)->Hooks().size());
  delete other;
  // A new first manager brings them back.
  second = new TzqBarManager(Form);
  EXPECT_TRUE(zqBar::ManagerHooksInstalled());
  delete second;
}

// ---- Alt and F10 ----

struct TMenuKeyCase {
  const char* Name;
  std::function<void()> Keys;
  const char16_t* Expected;  // the selected item in menu mode, "-" outside it
};

TEST_F(BarHooks, AltAndF10EnterTheMainMenuOnlyWhenPressedAlone) {
  const TMenuKeyCase cases[] = {
      {"Alt alone", [this] { Press(VK_MENU); }, u"&File"},
      {"F10 alone", [this] { Press(VK_F10); }, u"&File"},
      {"Shift+F10", [this] { Chord(VK_SHIFT, VK_F10); }, u"-"},
      {"Alt under Ctrl", [this] { Chord(VK_CONTROL, VK_MENU); }, u"-"},
      {"Alt held during a click",
       [this] {
         Down(VK_MENU);
         ClickAt(Form, 300, 300);
         Up(VK_MENU);
       },
       u"-"},
      {"F10 without UseF10ForMenu",
       [this] {
         Manager->SetUseF10ForMenu(false);
         Press(VK_F10);
         Manager->SetUseF10ForMenu(true);
       },
       u"-"},
  };
  for (const TMenuKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Keys();
    EXPECT_EQ(String(c.Expected), MenuMode());
    // Out of menu mode again for the next case.
    if (MenuWindow()->IsActive()) Press(VK_MENU);
    EXPECT_EQ(u"-", MenuMode());
    EXPECT_TRUE(Clicks.empty());
  }
}

TEST_F(BarHooks, AltWithALetterActivatesTheItemOfItsAccelerator) {
  Chord(VK_MENU, 'H');
  EXPECT_EQ(1, Clicks[u"&Help"]);
  EXPECT_EQ(u"-", MenuMode());
  // The key went to the item, not to the form.
  EXPECT_TRUE(FormKeys.empty());
  // Two items of the menu sharing the accelerator: the menu takes the focus
  // with the first selected, and nothing runs.
  Items[u"&File"]->SetCaption(u"&Hue");
  Chord(VK_MENU, 'H');
  EXPECT_EQ(1, Clicks[u"&Help"]);
  EXPECT_EQ(u"&Hue", MenuMode());
}

// Alt with a key that no item claims belongs to the form: its mnemonics, Alt+F4.
TEST_F(BarHooks, AltWithAnUnclaimedKeyReachesTheForm) {
  Chord(VK_MENU, 'X');
  ASSERT_EQ(1u, FormKeys.size());
  EXPECT_EQ(WORD('X'), FormKeys[0]);
  EXPECT_EQ(u"-", MenuMode());
  bool asked = false;
  Form->SetOnClose([&](TObject*, TCloseAction&) { asked = true; });
  Chord(VK_MENU, VK_F4);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(BarHooks, AltInMenuModeLeavesItAndNoKeyReachesTheForm) {
  Press(VK_MENU);
  ASSERT_EQ(u"&File", MenuMode());
  Press(VK_RIGHT);
  EXPECT_EQ(u"&Help", MenuMode());
  Press(VK_MENU);
  EXPECT_EQ(u"-", MenuMode());
  EXPECT_TRUE(FormKeys.empty());
}

TEST_F(BarHooks, WhileCustomizingDeleteDeletesTheSelectedLinks) {
  Manager->Customizing(true);
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  designer->SelectItem(Tools->ItemLinks()->Items(1), soExclusive);
  Press(VK_DELETE);
  ASSERT_EQ(1, Tools->ItemLinks()->Count());
  EXPECT_EQ(u"Convert", Tools->ItemLinks()->Items(0)->Caption());
  EXPECT_EQ(0, designer->SelectionCount());
  EXPECT_TRUE(FormKeys.empty());
  Manager->Customizing(false);
}

TEST_F(BarHooks, WhileCustomizingEscapeGoesFromTheSelectedItemUpToItsToolbar) {
  Manager->Customizing(true);
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  designer->SelectItem(Items[u"Stop"], soExclusive);
  ASSERT_EQ(Items[u"Stop"], designer->LastSelectedObject());
  Press(VK_ESCAPE);
  EXPECT_TRUE(designer->IsSelected(Tools));
  EXPECT_FALSE(designer->IsSelected(Items[u"Stop"]));
  EXPECT_TRUE(FormKeys.empty());
  Manager->Customizing(false);
}

TEST_F(BarHooks, LosingTheBarFocusLightsTheItemUnderTheStillMouse) {
  TzqBarControl* menu = MenuWindow();
  TzqBarItemControl* help = Menu->ItemLinks()->Items(1)->Control();
  TRect r = menu->GetItemRect(help);
  POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ClientToScreen(menu->Handle(), &p);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  // The keyboard takes the menu to its first item, away from the mouse.
  Press(VK_F10);
  ASSERT_EQ(u"&File", MenuMode());
  menu->BarLostFocus();
  Application->ProcessMessages();
  ASSERT_EQ(u"-", MenuMode());
  EXPECT_EQ(help, menu->SelectedItemControl());
}

// ---- the mouse ----

TEST_F(BarHooks, AClickElsewhereOnTheFormEndsMenuModeAndTheWheelIsDiscarded) {
  int wheels = 0;
  Form->SetOnMouseWheel([&](TObject*, TShiftState, Integer, TPoint, bool&) { ++wheels; });
  Press(VK_MENU);
  ASSERT_EQ(u"&File", MenuMode());
  POINT p{300, 300};
  ClientToScreen(Form->Handle(), &p);
  Drv->MoveMouse(p.X, p.Y);
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(0, wheels);
  EXPECT_EQ(u"&File", MenuMode());
  // A right-button release outside the menus is discarded.
  int rightUps = 0;
  Form->SetOnMouseUp([&](TObject*, TMouseButton AButton, TShiftState, Integer, Integer) {
    if (AButton == mbRight) ++rightUps;
  });
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(0, rightUps);
  EXPECT_EQ(u"&File", MenuMode());
  ClickAt(Form, 300, 300);
  EXPECT_EQ(u"-", MenuMode());
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(1, wheels);
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(1, rightUps);
}

// ---- shortcuts ----

TEST_F(BarHooks, AShortcutOfAHiddenToolbarWaitingToComeBackExecutes) {
  Items[u"Stop"]->SetShortCut(TShortCut(scCtrl + 'K'));
  Manager->StartRestoringList();
  Tools->SetVisible(false);
  Chord(VK_CONTROL, 'K');
  // A hidden toolbar offers no shortcuts: the key reaches the form...
  EXPECT_EQ(0, Clicks[u"Stop"]);
  EXPECT_EQ(std::vector<WORD>{'K'}, FormKeys);
  // ...unless it waits in the restoring lis
  Manager->AddToRestoringList(Tools);
  Chord(VK_CONTROL, 'K');
  EXPECT_EQ(1, Clicks[u"Stop"]);
  EXPECT_EQ(1u, FormKeys.size());
}

TEST_F(BarHooks, ShortcutsAreSearchedUpTheWindowsThenInTheFormsOtherManagers) {
  auto* frame = new TFrame(Form);
  frame->SetParent(Form);
  frame->SetBounds(10, 200, 200, 100);
  auto* edit = new TEdit(frame);
  edit->SetParent(frame);
  auto* inner = new TzqBarManager(frame);
  // Made on an active form, it hears of no activation until the next one.
  inner->SetMainFormActive(true, true, nullptr);
  TzqBar* innerBar = NewBar(inner, u"Inner", dsNone, 0, {u"Inner"});
  innerBar->SetVisible(true);
  Items[u"Convert"]->SetShortCut(TShortCut(scCtrl + 'Q'));
  Items[u"Inner"]->SetShortCut(TShortCut(scCtrl + 'I'));
  Application->ProcessMessages();
  // The focus inside the frame: its manager first, then the form's above i
  edit->SetFocus();
  Chord(VK_CONTROL, 'Q');
  EXPECT_EQ(1, Clicks[u"Convert"]);
  Chord(VK_CONTROL, 'I');
  EXPECT_EQ(1, Clicks[u"Inner"]);
  // The focus on the form: the frame's manager is another manager of the form.
  ::SetFocus(Form->Handle());
  Chord(VK_CONTROL, 'I');
  EXPECT_EQ(2, Clicks[u"Inner"]);
}

// A toolbar whose window does not show (its dock hidden) offers no accelerators.
TEST_F(BarHooks, AltWithALetterPassesOverAToolbarThatDoesNotShow) {
  Items[u"Convert"]->SetCaption(u"&Convert");
  auto* dock = new TzqBarDockControl(Form);
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  dock->SetDockAlign(dalBottom);
  Tools->SetDockControl(dock);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Tools->BarControl());
  Chord(VK_MENU, 'C');
  EXPECT_EQ(1, Clicks[u"Convert"]);
  dock->SetVisible(false);
  Application->ProcessMessages();
  ASSERT_NE(nullptr, Tools->BarControl());
  Chord(VK_MENU, 'C');
  EXPECT_EQ(1, Clicks[u"Convert"]);
  EXPECT_EQ(std::vector<WORD>{'C'}, FormKeys);
}

// A bar of the form that holds the keyboard (an edit item of it editing, its
// window disabled) keeps the form's menu keys from reaching any manager.
TEST_F(BarHooks, NoManagerTakesTheMenuKeysWhileABarOfTheFormHoldsTheKeyboard) {
  auto* frame = new TFrame(Form);
  frame->SetParent(Form);
  frame->SetBounds(10, 200, 200, 100);
  auto* inner = new TzqBarManager(frame);
  TzqBar* innerBar = NewBar(inner, u"Inner", dsTop, 0, {u"Inner"});
  ASSERT_NE(nullptr, innerBar->BarControl());
  EXPECT_EQ(Manager, zqBar::KeyboardBarManager(VK_MENU));
  inner->SetFocusedBarControl(innerBar->BarControl());
  auto release = ScopeExit([&] { inner->SetFocusedBarControl(nullptr); });
  EXPECT_EQ(nullptr, zqBar::KeyboardBarManager(VK_MENU));
  EXPECT_EQ(nullptr, zqBar::KeyboardBarManager('H'));
  Press(VK_MENU);
  EXPECT_EQ(u"-", MenuMode());
  Chord(VK_MENU, 'H');
  EXPECT_EQ(0, Clicks[u"&Help"]);
  // So is a bar of the manager itself.
  inner->SetFocusedBarControl(nullptr);
  Manager->SetFocusedBarControl(Tools->BarControl());
  EXPECT_EQ(nullptr, zqBar::KeyboardBarManager(VK_F10));
  Manager->SetFocusedBarControl(nullptr);
  EXPECT_EQ(Manager, zqBar::KeyboardBarManager(VK_MENU));
}

}  // namespace

namespace {

// ---- activation ----

class BarActivation : public BarHooks {
 protected:
  void SetUp() override {
    BarHooks::SetUp();
    Floating = NewFloatingBar(Manager, u"Floating", 700, 120);
    Other = new TForm(nullptr);
    Other->SetBounds(300, 300, 200, 150);
  }
  void TearDown() override {
    delete Other;
    BarHooks::TearDown();
  }
  TzqBar* NewFloatingBar(TzqBarManager* AManager, const char16_t* ACaption, Integer ALeft, Integer ATop) {
    TzqBar* bar = AManager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetFloatLeft(ALeft);
    bar->SetFloatTop(ATop);
    auto* item = static_cast<TzqBarButton*>(AManager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(ACaption);
    bar->ItemLinks()->Add(item);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    Application->ProcessMessages();
    return bar;
  }
  static bool Shown(TzqBar* ABar) {
    TzqBarControl* w = ABar->BarControl();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void Activate(HWND AWnd) {
    SetActiveWindow(AWnd);
    Application->ProcessMessages();
  }
  TzqBar* Floating = nullptr;
  TForm* Other = nullptr;
};

TEST_F(BarActivation, AroundAModalWindowTheFloatingBarsAreDisabledAndOnlyThoseEnabledAgain) {
  TzqBar* held = NewFloatingBar(Manager, u"Held", 700, 220);
  TzqBar* freed = NewFloatingBar(Manager, u"Freed", 700, 320);
  const HWND floating = Floating->BarControl()->Handle();
  const HWND heldWnd = held->BarControl()->Handle();
  const HWND tools = Tools->BarControl()->Handle();
  EnableWindow(heldWnd, false);  // disabled by someone else before
  Manager->DisableFloatingBars();
  EXPECT_FALSE(IsWindowEnabled(floating));
  EXPECT_FALSE(IsWindowEnabled(freed->BarControl()->Handle()));
  EXPECT_TRUE(IsWindowEnabled(tools));  // docked toolbars stay as they are
  delete freed;                         // its window goes while disabled
  Application->ProcessMessages();
  Manager->EnableFloatingBars();
  EXPECT_TRUE(IsWindowEnabled(floating));
  EXPECT_FALSE(IsWindowEnabled(heldWnd));
  EXPECT_TRUE(IsWindowEnabled(tools));
  // Enabling again without a disable in between changes nothing.
  EnableWindow(floating, false);
  Manager->EnableFloatingBars();
  EXPECT_FALSE(IsWindowEnabled(floating));
}

TEST_F(BarActivation, FloatingBarsHideWhenTheFormLosesTheActivationNotToItsOwnToolbarWindow) {
  ASSERT_TRUE(Shown(Floating));
  EXPECT_TRUE(Manager->MainFormActive());
  Activate(Floating->BarControl()->Handle());
  EXPECT_TRUE(Shown(Floating));
  EXPECT_TRUE(Manager->MainFormActive());
  Other->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(Shown(Floating));
  EXPECT_FALSE(Manager->MainFormActive());
  Activate(Form->Handle());
  EXPECT_TRUE(Shown(Floating));
  EXPECT_TRUE(Manager->MainFormActive());
}

TEST_F(BarActivation, WithoutHidingOnlyTheCaptionsChange) {
  Manager->SetHideFloatingBarsWhenInactive(false);
  Other->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(Shown(Floating));
  EXPECT_FALSE(Manager->MainFormActive());
}

TEST_F(BarActivation, AnApplicationSwitchDuringAModalWindowLeavesTheFormActive) {
  // A modal window of the application disables the form first.
  EnableWindow(Form->Handle(), FALSE);
  Other->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(Manager->MainFormActive());
  Drv->ActivateApp(false);
  Application->ProcessMessages();
  EXPECT_FALSE(Manager->MainFormActive());
  EXPECT_FALSE(Shown(Floating));
  Drv->ActivateApp(true);
  Application->ProcessMessages();
  EXPECT_TRUE(Manager->MainFormActive());
  EnableWindow(Form->Handle(), TRUE);
}

TEST_F(BarActivation, AManagerOnAFrameHearsItsFormsActivation) {
  auto* frame = new TFrame(Form);
  frame->SetParent(Form);
  frame->SetBounds(10, 200, 200, 100);
  auto* inner = new TzqBarManager(frame);
  TzqBar* innerFloating = NewFloatingBar(inner, u"Inner", 700, 300);
  inner->SetMainFormActive(true, true, nullptr);
  ASSERT_TRUE(Shown(innerFloating));
  Other->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(Shown(innerFloating));
  Activate(Form->Handle());
  EXPECT_TRUE(Shown(innerFloating));
}

TEST_F(BarActivation, FloatingBarsOutsideTheWorkAreaComeBackTopLeftFirst) {
  // The screen is 1024 x 768 with a 40-pixel task bar.
  Floating->BarControl()->SetBounds(1000, 740, 120, 60);
  TzqBar* waiting = NewFloatingBar(Manager, u"Waiting", -300, -200);
  waiting->SetVisible(false);
  waiting->SetFloatLeft(-300);
  waiting->SetFloatTop(-200);
  SendMessage(Form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  RECT r{};
  GetWindowRect(Floating->BarControl()->Handle(), &r);
  EXPECT_EQ((TRect{904, 668, 1024, 728}), (TRect{r.Left, r.Top, r.Right, r.Bottom}));
  EXPECT_EQ(0, waiting->FloatLeft());
  EXPECT_EQ(0, waiting->FloatTop());
  // Larger than the work area: the top-left corner stays visible.
  Floating->BarControl()->SetBounds(-50, -50, 1200, 900);
  SendMessage(Form->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  GetWindowRect(Floating->BarControl()->Handle(), &r);
  EXPECT_EQ(0, r.Left);
  EXPECT_EQ(0, r.Top);
}

TForm* gHooksTestCustomizationForm = nullptr;
TObject* HooksTestCustomizationForm() { return gHooksTestCustomizationForm; }

TEST_F(BarActivation, TheCustomizationFormKeepsTheToolbarsAndTakesOverADisabledFormsActivation) {
  Manager->Customizing(true);
  Application->ProcessMessages();
  auto* custom = new TForm(nullptr);
  custom->SetBounds(500, 400, 200, 150);
  custom->HandleNeeded();
  // The customization form's own manager.
  auto* own = new TzqBarManager(custom);
  own->SetMainFormActive(true, true, nullptr);
  std::vector<std::pair<WPARAM, HWND>> got;
  TWndMethod proc = custom->WindowProc();
  custom->SetWindowProc(TWndMethod([&](TMessage& m) {
    if (m.Msg == WM_ACTIVATE) got.emplace_back(m.WParam, reinterpret_cast<HWND>(m.LParam));
    proc(m);
  }));
  auto saved = zqBar::CustomizationFormInstance;
  gHooksTestCustomizationForm = custom;
  zqBar::CustomizationFormInstance = &HooksTestCustomizationForm;
  Other->HandleNeeded();
  const LPARAM other = reinterpret_cast<LPARAM>(Other->Handle());

  // Giving the activation to the customization form hides no toolbar.
  SendMessage(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(custom->Handle()));
  EXPECT_TRUE(Shown(Floating));
  // Its own manager follows none of its form's states.
  SendMessage(custom->Handle(), WM_ACTIVATE, WA_INACTIVE, other);
  EXPECT_TRUE(own->MainFormActive());
  // An enabled form keeps its activation; a disabled one hands it on, naming itself.
  got.clear();
  SendMessage(Form->Handle(), WM_ACTIVATE, WA_CLICKACTIVE, other);
  EXPECT_TRUE(got.empty());
  EnableWindow(Form->Handle(), FALSE);
  SendMessage(Form->Handle(), WM_ACTIVATE, WA_CLICKACTIVE, other);
  // (The form's own handling of it may activate it for real afterwards.)
  ASSERT_FALSE(got.empty());
  EXPECT_EQ((std::pair<WPARAM, HWND>{WA_CLICKACTIVE, Form->Handle()}), got[0]);

  EnableWindow(Form->Handle(), TRUE);
  zqBar::CustomizationFormInstance = saved;
  gHooksTestCustomizationForm = nullptr;
  Manager->Customizing(false);
  delete custom;
}

// A manager on a form that its MDI client may report as the active child.
class TActiveChildManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  HWND ActiveMDIChild() const override { return Active; }
  HWND Active = nullptr;
};

TEST_F(BarActivation, OfTheMDIChildrenOnlyTheActiveOneFollowsTheActivation) {
  auto* child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(60, 60, 300, 200);
  child->HandleNeeded();
  auto* manager = new TActiveChildManager(child);
  TzqBar* childFloating = NewFloatingBar(manager, u"Child", 700, 400);
  manager->SetMainFormActive(true, true, nullptr);
  ASSERT_TRUE(Shown(childFloating));
  Other->HandleNeeded();
  const LPARAM other = reinterpret_cast<LPARAM>(Other->Handle());
  SendMessage(child->Handle(), WM_ACTIVATE, WA_INACTIVE, other);
  EXPECT_TRUE(manager->MainFormActive());
  EXPECT_TRUE(Shown(childFloating));
  manager->Active = child->Handle();
  SendMessage(child->Handle(), WM_ACTIVATE, WA_INACTIVE, other);
  EXPECT_FALSE(manager->MainFormActive());
  EXPECT_FALSE(Shown(childFloating));
  delete child;
}

TEST_F(BarActivation, ContextHelpFallsBackToTheToolbarWindow) {
  TzqBarControl* window = Tools->BarControl();
  TzqBarItemLink* convert = Tools->ItemLinks()->Items(0);
  TzqBarItemLink* stop = Tools->ItemLinks()->Items(1);
  Items[u"Stop"]->SetHelpContext(5);
  auto centreOf = [&](TzqBarItemLink* ALink) {
    TRect r = ALink->ItemRect();
    POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    ClientToScreen(window->Handle(), &p);
    return TPoint{p.X, p.Y};
  };
  TzqBarItemControl* control = nullptr;
  EXPECT_EQ(0, Manager->HelpContextOfRequest(window->Handle(), centreOf(convert), control));
  window->SetHelpContext(77);
  EXPECT_EQ(77, Manager->HelpContextOfRequest(window->Handle(), centreOf(convert), control));
  EXPECT_EQ(nullptr, control);
  EXPECT_EQ(5, Manager->HelpContextOfRequest(window->Handle(), centreOf(stop), control));
  EXPECT_EQ(stop->Control(), control);
  // With a help button on the form the item's help pops up under the item.
  Form->SetBorderIcons(Form->BorderIcons() + biHelp);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, window->Handle(), 0, centreOf(stop)};
  SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  TRect bounds = zqBar::ItemControlScreenBounds(stop->Control());
  EXPECT_EQ((TPoint{(bounds.Left + bounds.Right) / 2, bounds.Bottom}), qvShell::HelpPopupPosition());
}

}  // namespace

namespace {

TEST_F(BarHooks, TheOwnersCreationShowsTheToolbarsWaitingInTheRestoringList) {
  Manager->StartRestoringList();
  Tools->SetVisible(false);
  Manager->AddToRestoringList(Tools);
  ASSERT_TRUE(Manager->HasRestoringList());
  SendMessage(Form->Handle(), WM_CREATE, 0, 0);
  EXPECT_TRUE(Tools->Visible());
  ASSERT_NE(nullptr, Tools->BarControl());
  EXPECT_TRUE(Tools->BarControl()->HandleAllocated());
  // The emptied list goes.
  EXPECT_FALSE(Manager->HasRestoringList());
}

// Toolbars coming back with their owner's window, last first, each go to
// their own row: the first one back does not take the row of a later one.
TEST_F(BarHooks, ToolbarsComingBackWithTheOwnersWindowKeepTheirRows) {
  TzqBar* extra = NewBar(Manager, u"3.Extra", dsTop, 2, {u"Extra"});
  TzqDockControl* dock = Menu->RealDockControl();
  ASSERT_EQ(3, dock->RowCount());
  ASSERT_EQ(2, extra->Row());
  Manager->StartRestoringList();
  Manager->AddToRestoringList(Tools);
  Manager->AddToRestoringList(extra);
  // From the last row up, so that each keeps its row number.
  extra->SetVisible(false);
  Tools->SetVisible(false);
  // The toolbar had shared its row with one that stays away.
  Tools->SetOneOnRow(false);
  extra->SetOneOnRow(true);
  ASSERT_EQ(1, dock->RowCount());
  SendMessage(Form->Handle(), WM_CREATE, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(3, dock->RowCount());
  EXPECT_EQ(1, Tools->Row());
  EXPECT_EQ(2, extra->Row());
  EXPECT_LT(Tools->BarControl()->Top(), extra->BarControl()->Top());
}

// A dock whose window is destroyed from outside loses its toolbars' windows
// and shrinks meanwhile; the controls beside it stay where they are until
// its window and toolbars come back.
TEST_F(BarHooks, ADockWhoseWindowIsDestroyedLeavesTheControlsBesideItInPlace) {
  auto* client = new TPanel(Form);
  client->SetParent(Form);
  client->SetAlign(alClient);
  Application->ProcessMessages();
  TzqBar* extra = NewBar(Manager, u"3.Extra", dsTop, 2, {u"Extra"});
  TzqDockControl* dock = Menu->RealDockControl();
  const TRect before = client->BoundsRect();
  ASSERT_EQ(dock->Height(), before.Top);
  std::vector<TRect> seen;
  client->SetOnResize([&](TObject*) { seen.push_back(client->BoundsRect()); });
  ::DestroyWindow(dock->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(std::vector<TRect>{}, seen);
  SendMessage(Form->Handle(), WM_CREATE, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(Menu->Visible() && Tools->Visible());
  EXPECT_EQ(before, client->BoundsRect());
  EXPECT_EQ(0, Menu->Row());
  EXPECT_EQ(1, Tools->Row());
  EXPECT_EQ(2, extra->Row());
}

// The design controller hears of every change of the application's
// activation, after the hook has recorded it: a last selected item left from
// before is dropped against the new state.
class TActivationRecordingController : public TzqBarDesignController {
 public:
  static inline std::vector<bool> Seen;
  void SynchronizeLastSelectedItem() override { Seen.push_back(zqBar::IsApplicationForeground()); }
};

TEST_F(BarHooks, TheApplicationIsForegroundUntilAnotherOneTakesTheActivation) {
  zqBar::SetDesignControllerClass([]() -> TzqBarDesignController* { return new TActivationRecordingController; });
  auto restore = ScopeExit([] { zqBar::SetDesignControllerClass(nullptr); });
  std::vector<bool>& seen = TActivationRecordingController::Seen;
  seen.clear();
  EXPECT_TRUE(zqBar::IsApplicationForeground());
  // Each top-level window of the application hears of the change.
  Drv->ActivateApp(false);
  Application->ProcessMessages();
  EXPECT_FALSE(zqBar::IsApplicationForeground());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::vector<bool>(seen.size(), false), seen);
  seen.clear();
  Drv->ActivateApp(true);
  Application->ProcessMessages();
  EXPECT_TRUE(zqBar::IsApplicationForeground());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::vector<bool>(seen.size(), true), seen);
}

}  // namespace

namespace {

// ---- menus ----

// The menu bar with sub-items "&File", "&Task" and "&Help", each with two entries.
class BarHookMenus : public BarHooks {
 protected:
  void SetUp() override {
    BarHooks::SetUp();
    Manager->SetMenusShowRecentItemsFirst(false);
    Menu->ItemLinks()->Clear();
    for (const char16_t* caption : {u"&File", u"&Task", u"&Help"}) {
      auto* sub = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
      sub->SetCaption(caption);
      for (int i = 1; i <= 2; ++i) {
        auto* entry = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
        String name = String(caption).substr(1) + u" " + String(1, char16_t(u'0' + i));
        entry->SetCaption(name);
        entry->SetOnClick([this, name](TObject*) { ++Clicks[name]; });
        sub->ItemLinks()->Add(entry);
      }
      Subs[caption] = sub;
      Menu->ItemLinks()->Add(sub);
    }
    // Shown again, so that the window makes the controls of its new links.
    Menu->SetVisible(false);
    Menu->SetVisible(true);
    Application->ProcessMessages();
  }
  bool IsOpen(const char16_t* ACaption) {
    auto* menu = dynamic_cast<TCustomzqBarControl*>(Subs[ACaption]->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  }
  std::map<String, TzqBarSubItem*> Subs;
};

TEST_F(BarHookMenus, AltWithTheAcceleratorOpensTheMenuAndEscapeClosesIt) {
  Chord(VK_MENU, 'T');
  EXPECT_TRUE(IsOpen(u"&Task"));
  EXPECT_FALSE(IsOpen(u"&File"));
  Press(VK_ESCAPE);
  EXPECT_FALSE(IsOpen(u"&Task"));
  EXPECT_TRUE(FormKeys.empty());
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(BarHookMenus, F10RightAndDownOpenTheSecondMenu) {
  for (auto& [caption, sub] : Subs) sub->SetCaption(caption.substr(1));
  Press(VK_F10);
  Press(VK_RIGHT);
  Press(VK_DOWN);
  EXPECT_TRUE(IsOpen(u"&Task"));
  // A click elsewhere on the form closes it.
  ClickAt(Form, 300, 300);
  EXPECT_FALSE(IsOpen(u"&Task"));
  EXPECT_EQ(u"-", MenuMode());
}

}  // namespace
