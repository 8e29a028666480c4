// The ribbon's controller driven as a user drives it: clicks and double
// clicks on tab headers, the application button and context headers, held
// scroll buttons on the driven clock, the wheel through the process's mouse
// hook, and the hints of the ribbon's parts.

#include <gtest/gtest.h>

#include <functional>

#include "RibbonGroupsTestUtil.h"
#include "core/ScopeGuard.h"
#include "ui/foundation/cxGraphics.h"
#include "framework/ExtCtrls.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqScreenTip.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/ribbon/zqRibbonController.h"
#include "ui/ribbon/zqRibbonGroupsSite.h"
#include "ui/ribbon/zqRibbonTabGroupsPopup.h"
#include "tests/ui/bars/BarDesignerTestUtil.h"

namespace {

// An application menu that records how the ribbon uses it.
class TControllerTestAppMenu : public TComponent, public IzqRibbonApplicationMenu {
 public:
  using TComponent::TComponent;
  // Lets the ribbon go on to Popup.
  bool CanShow(TzqCustomRibbon*) override { return true; }
  void ClosePopup() override { ++Closes; }
  TPoint GetOrigin(bool) override { return {}; }
  TObject* GetRootAccessibilityHelper() override { return nullptr; }
  bool IsGroupsAreaCovered() override { return Covered; }
  // Stands for a menu that stays open until the call returns: no window is made, and all that must
  // be seen while the ribbon counts the menu as open is read or sent inside this call.
  bool Popup(TzqCustomRibbon* ARibbon, bool&) override {
    ++Popups;
    // Runs before the ribbon is probed, so a test can look at the state of the open menu
    // undisturbed by the calls below.
    if (WhileOpen) WhileOpen();
    PressedWhileOpen = ARibbon->ViewInfo()->ApplicationButtonViewInfo()->IsPressed();
    // Asks for the menu again while it is open. The ribbon has to refuse with false; otherwise
    // this method would be entered a second time.
    SecondCallWhileOpen = ARibbon->ApplicationMenuPopup();
    ActiveWhileOpen = ARibbon->Controller()->IsApplicationMenuActive();
    // The notices an open menu hears.
    ARibbon->RibbonFormResized();
    // SendMessage returns only after the ribbon has handled the message, so the two keyboard
    // counters are final when Popup returns.
    SendMessage(ARibbon->Handle(), 0x80CD, 0, 0);
    SendMessage(ARibbon->Handle(), 0x80CE, 0, 0);
    return true;
  }
  void RibbonFormResized() override { ++Resizes; }
  void OpenedByKeyboard() override { ++ByKeyboard; }
  void OpenedByKeyTip() override { ++ByKeyTip; }
  void UpdateColorScheme() override {}

  Integer Popups = 0, Closes = 0, Resizes = 0, ByKeyboard = 0, ByKeyTip = 0;
  // Each flag starts at the value the test does not expect, so a Popup that never ran cannot pass
  // for a good one.
  bool PressedWhileOpen = false, SecondCallWhileOpen = true, ActiveWhileOpen = false;
  bool Covered = false;
  // Optional; tests that leave it empty get the recording only.
  std::function<void()> WhileOpen;
};

// A shown form with three tabs in the order Home, View, Insert, each with one group. Its helpers
// turn layout rectangles into screen points, feed the driver and handle the messages, so a check
// can follow each action directly.
class RibbonController : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    View = Tab(u"View");
    Insert = Tab(u"Insert");
    AddGroup(Home, u"Font", {u"Bold", u"Italic", u"Underline"});
    AddGroup(View, u"Zoom", {u"In", u"Out"});
    AddGroup(Insert, u"Pictures", {u"Picture", u"Shape"});
    // The application button shows beside a quick access toolbar above the ribbon.
    TzqBar* qat = Bar(u"QAT");
    qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(qat);
    ShowForm();
    // Parks the pointer at a place away from the form, so no part starts out hot.
    Drv->MoveMouse(5, 700);
    Pump();
  }
  static void Pump() { Application->ProcessMessages(); }
  // The application's idle step, where the mouse entering and leaving controls is noticed.
  static void Idle() {
    Application->ProcessMessages();
    // Setting ADone to false keeps HandleMessage from waiting for a message once the queue is
    // empty; without it the call could block. The handler is taken off again so that it does not
    // affect later message handling.
    Application->OnIdle = [](TObject*, bool& ADone) { ADone = false; };
    Application->HandleMessage();
    Application->OnIdle = nullptr;
  }
  // The mouse leaves the form for the desktop.
  void MoveAway() {
    Drv->MoveMouse(5, 700);
    // Leaving a control is noticed in the idle step, so handling the messages alone would leave
    // the old hot state in place.
    Idle();
  }
  TzqRibbonController* C() { return Ribbon->Controller(); }
  // The middle of a rectangle given in the ribbon's client coordinates, as the screen point the
  // driver needs.
  TPoint OnScreen(const TRect& AClientRect) {
    return Ribbon->ClientToScreen(
        TPoint{(AClientRect.Left + AClientRect.Right) / 2, (AClientRect.Top + AClientRect.Bottom) / 2});
  }
  TPoint TabAt(TzqRibbonTab* ATab) { return OnScreen(ATab->GetViewInfo()->Bounds()); }
  TPoint AppButton() { return OnScreen(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->ClientBounds()); }
  void Click(const TPoint& P, TMouseButton AButton = mbLeft) {
    Drv->Click(P.X, P.Y, AButton);
    Pump();
  }
  // Both clicks are queued before any message is handled and the driven clock does not move
  // between them, so they count as a double click.
  void DblClick(const TPoint& P) {
    Drv->Click(P.X, P.Y);
    Drv->Click(P.X, P.Y);
    Pump();
  }
  // Advances the driven clock in steps of one millisecond and handles messages after each, so a
  // timer fires at the step it falls due and repeated ticks are not merged. Wait(40) gives a 20 ms
  // timer two ticks.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; ++t) {
      qvClock::Advance(1000);
      Pump();
    }
  }
  TzqRibbonTab* View = nullptr;
  TzqRibbonTab* Insert = nullptr;
};

// ---- clicks ------------------------------------------------------------------------------------

TEST_F(RibbonController, TabClicksAndDoubleClicks) {
  // The meaning of a double click depends on whether the tab was active before its first click, so
  // the test starts from a known active tab.
  ASSERT_TRUE(Home->Active());
  // A double click on another tab only activates it.
  DblClick(TabAt(View));
  EXPECT_TRUE(View->Active());
  EXPECT_TRUE(Ribbon->ShowTabGroups());
  // On the tab that was already active it minimizes the ribbon ...
  DblClick(TabAt(View));
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  // Minimizing by a double click must not leave the groups popped up, although a single click on a
  // minimized ribbon shows them.
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  // ... and on a minimized ribbon any tab's double click restores it.
  DblClick(TabAt(Home));
  EXPECT_TRUE(Ribbon->ShowTabGroups());
  EXPECT_TRUE(Home->Active());
  // Without MinimizeOnTabDblClick it stays as it is.
  Ribbon->SetMinimizeOnTabDblClick(false);
  Drv->MoveMouse(5, 700);
  // Long enough that the next clicks are not joined with the previous double click.
  Wait(600);
  DblClick(TabAt(Home));
  EXPECT_TRUE(Ribbon->ShowTabGroups());
}

TEST_F(RibbonController, OnAMinimizedRibbonATabClickShowsTheGroupsOnceAndTheClosingClickDoesNotReopen) {
  Ribbon->SetShowTabGroups(false);
  Pump();
  Click(TabAt(View));
  EXPECT_TRUE(View->Active());
  // The popup has to be open here, or the next click would open it and not close it.
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  // The click that closes the popup on the same tab is taken by the closing.
  Wait(600);
  Click(TabAt(View));
  EXPECT_FALSE(Ribbon->IsPopupGroupsMode());
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  // The next click opens it again.
  Wait(600);
  Click(TabAt(View));
  EXPECT_TRUE(Ribbon->IsPopupGroupsMode());
  // The last click left the popup open; it is closed before the form is torn down.
  Ribbon->CloseTabGroupsPopupWindow();
  Pump();
}

// Compares the tab's state and its drawn image in two situations: groups in the ribbon, where the
// mouse makes a visible difference, and groups popped up, where it must make none.
TEST_F(RibbonController, TheActiveTabUnderTheMouseIsNotHotWhileItsGroupsArePoppedUp) {
  TzqRibbonTabViewInfo* view = nullptr;
  // Draws the image the tab would fade to or from and collects its pixels. It reads the view
  // variable at the time of the call, so that has to be set first.
  auto colors = [&](bool AHot) {
    std::unique_ptr<TcxBitmap32> image(view->CreateFadingImage(AHot));
    TRGBColors result;
    image->GetBitmapColors(result);
    return result;
  };
  // Hot tracking depends on the form being the active window.
  SetActiveWindow(Form->Handle());
  Pump();
  auto hover = [&] {
    // One pixel below the point that was clicked, so the pointer really moves and the ribbon gets
    // a mouse move after the click.
    Drv->MoveMouse(TabAt(View).X, TabAt(View).Y + 1);
    Pump();
  };
  // In the ribbon the active tab under the mouse is drawn hot.
  Click(TabAt(View));
  hover();
  view = View->GetViewInfo();
  ASSERT_EQ(View, Ribbon->HighlightedTab());
  EXPECT_EQ(rtsActiveHot, view->State());
  // Shows that the hot and the plain image differ at all; without this the equality at the end
  // would prove nothing.
  ASSERT_TRUE(colors(true) != colors(false));
  // Popped up from a minimized ribbon, the mouse over it leaves it plainly active, faded or not.
  Ribbon->SetShowTabGroups(false);
  MoveAway();
  Wait(600);
  Click(TabAt(View));
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  hover();
  // Taken from the tab again after the popup opened, so the check does not rest on view info from
  // before the layout changed.
  view = View->GetViewInfo();
  ASSERT_EQ(View, Ribbon->HighlightedTab());
  EXPECT_EQ(rtsActive, view->State());
  EXPECT_TRUE(colors(false) == colors(true));
  Ribbon->CloseTabGroupsPopupWindow();
  Pump();
}

TEST_F(RibbonController, ADoubleClickOnTheApplicationButtonClosesTheFormOnlyIn2007Style) {
  Integer closes = 0;
  // Counts the attempts to close and refuses them, so the form lives on for the next style.
  Form->SetOnCloseQuery([&](TObject*, bool& ACanClose) {
    ++closes;
    ACanClose = false;
  });
  struct Case {
    TzqRibbonStyle Style;
    Integer Closes;
  } cases[] = {{rs2010, 0}, {rs2007, 1}};
  for (const Case& c : cases) {
    // The count starts over for each style, so 1 means one close request for one double click.
    closes = 0;
    Ribbon->SetStyle(c.Style);
    Pump();
    ASSERT_EQ(c.Style, Ribbon->Style());
    ASSERT_TRUE(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->IsVisible());
    // Keeps this double click apart from the clicks of the style before.
    Wait(600);
    DblClick(AppButton());
    EXPECT_EQ(c.Closes, closes) << int(c.Style);
  }
}

// A ribbon form's caption, which the context headers need to show in.
class TControllerTestCaption : public IzqRibbonFormCaptionInfo {
 public:
  bool IsNonClientDrawingOn() override { return true; }
  bool IsGlass() override { return false; }
  bool IsActive() override { return true; }
  Integer GetCaptionHeight() override { return 30; }
  // Leaves 600 pixels of the caption, from 60 to 660, as room for the context headers.
  TRect GetTextBounds() override { return {60, 0, 660, 30}; }
  TRect GetSysMenuIconBounds() override { return {}; }
  String GetFormText() override { return u"Converter"; }
  bool HasStatusBar() override { return false; }
  void CalculateCaption() override {}
};

TEST_F(RibbonController, ContextHeaders) {
  TControllerTestCaption caption;
  Ribbon->ViewInfo()->SetFormCaptionInfo(&caption);
  // Declared after the caption object and so run before it is destroyed; the view info never holds
  // a pointer to a caption that is gone.
  auto forget = ScopeExit([&] { Ribbon->ViewInfo()->SetFormCaptionInfo(nullptr); });
  TzqRibbonContext* context = Ribbon->Contexts()->Add();
  context->SetCaption(u"Picture Tools");
  context->SetVisible(true);
  TzqRibbonTab* format = Tab(u"Format");
  // The header is laid out over the tabs of its context, so the context gets a tab before the
  // header is measured.
  format->SetContext(context);
  Ribbon->SetShowTabGroups(false);
  Pump();
  TzqRibbonContextsViewInfo* headers = Ribbon->ViewInfo()->ContextsViewInfo();
  ASSERT_EQ(1, headers->Count());
  const TRect header = headers->GetItem(0)->Bounds();
  ASSERT_GT(header.Width(), 0);
  // States the premise: the popup window has not been created yet, which is the case where a click
  // restores the ribbon.
  ASSERT_EQ(nullptr, Ribbon->TabGroupsPopupWindow());
  // A minimized ribbon whose popup was never made is restored; the release
  // on the same header activates the context's first tab.
  Click(OnScreen(header));
  EXPECT_TRUE(Ribbon->ShowTabGroups());
  EXPECT_TRUE(format->Active());
}

TEST_F(RibbonController, AtDesignTimeATabClickSelectsTheTabAndARightClickOffersTabsAndGroups) {
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  // Turns design mode off while the designer is still attached, then detaches it. The guard runs
  // before the designer, declared earlier, is destroyed.
  auto undo = ScopeExit([&] {
    Ribbon->SetDesigning(false, false);
    Manager->SetDesigner(nullptr);
  });
  Ribbon->SetDesigning(true, false);
  Pump();
  Click(TabAt(View));
  EXPECT_TRUE(View->Active());
  // At design time the click does two things: it activates the tab and selects it in the designer.
  EXPECT_EQ(View, designer.Selected());
  // A double click minimizes nothing at design time.
  DblClick(TabAt(View));
  EXPECT_TRUE(Ribbon->ShowTabGroups());
  Wait(600);
  Click(TabAt(Insert), mbRight);
  EXPECT_TRUE(Insert->Active());
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, controller->CustomizationPopup());
  TzqBarItemLinks* links = controller->CustomizationPopup()->ItemLinks();
  std::vector<String> entries;
  for (Integer i = 0; i < links->Count(); ++i) entries.push_back(links->Items(i)->Item()->Caption());
  std::vector<String> want{u"Add Tab", u"Add Empty Group", u"Add Group With Toolbar"};
  // The delete entry is there only when the controller has a selected item, and then it stands
  // second, right after Add Tab.
  if (controller->LastSelectedItem()) want.insert(want.begin() + 1, u"Delete Tab");
  EXPECT_EQ(want, entries);
  // Only the empty group begins a group of entries.
  for (Integer i = 0; i < links->Count(); ++i)
    EXPECT_EQ(entries[size_t(i)] == u"Add Empty Group", links->Items(i)->BeginGroup()) << i;
  // Remembered before Escape closes the popup; the entry is then run directly through its item,
  // without the mouse.
  TzqBarItem* addTab = links->Items(0)->Item();
  Drv->PressKey(VK_ESCAPE);
  Pump();
  const Integer tabs = Ribbon->Tabs()->Count();
  addTab->Click();
  Pump();
  // The new tab is counted in the ribbon's own list, so the entry has worked at once and not only
  // closed the menu.
  EXPECT_EQ(tabs + 1, Ribbon->Tabs()->Count());
}

// ---- the application menu ----------------------------------------------------------------------

TEST_F(RibbonController, TheApplicationMenu) {
  // The form is given as owner and frees the menu, so the test does not delete it.
  auto* menu = new TControllerTestAppMenu(Form);
  Ribbon->ApplicationButton()->SetMenu(menu);
  Click(AppButton());
  EXPECT_EQ(1, menu->Popups);
  EXPECT_TRUE(menu->PressedWhileOpen);
  EXPECT_TRUE(menu->ActiveWhileOpen);
  EXPECT_FALSE(menu->SecondCallWhileOpen);
  // Once Popup has returned, the button is up again, nothing is pressed and the menu no longer
  // counts as active; a leftover state here would block the next click.
  EXPECT_FALSE(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->IsPressed());
  EXPECT_EQ(rhtNone, C()->PressedObject());
  EXPECT_FALSE(C()->IsApplicationMenuActive());
  // One call of each notice, all sent from inside Popup while the menu was open.
  EXPECT_EQ(1, menu->Resizes);
  EXPECT_EQ(1, menu->ByKeyboard);
  EXPECT_EQ(1, menu->ByKeyTip);
  // The notices reach an open menu only.
  SendMessage(Ribbon->Handle(), 0x80CD, 0, 0);
  Ribbon->RibbonFormResized();
  EXPECT_EQ(1, menu->ByKeyboard);
  EXPECT_EQ(1, menu->Resizes);
  // A handler that takes the click: nothing opens, nothing stays pressed.
  Integer asked = 0;
  // Setting AHandled tells the ribbon that the click is done with, so the assigned menu is not
  // asked to open.
  Ribbon->OnApplicationMenuClick = [&](TzqCustomRibbon*, bool& AHandled) {
    ++asked;
    AHandled = true;
  };
  Wait(600);
  Click(AppButton());
  EXPECT_EQ(1, asked);
  // Still the one opening from before, though the handler was asked.
  EXPECT_EQ(1, menu->Popups);
  EXPECT_FALSE(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->IsPressed());
  EXPECT_EQ(rhtNone, C()->PressedObject());
  // Opened from the keyboard, a handled click ends the keyboard handling (a
  // lone Alt waiting for key tips, say).
  zqBar::SetAltPressedAlone(true);
  // Returns false because the handler took the click, and must clear the lone-Alt state on that
  // way too. The handler is asked a second time, hence the 2 below.
  EXPECT_FALSE(Ribbon->ApplicationMenuPopup());
  EXPECT_FALSE(zqBar::AltPressedAlone());
  EXPECT_EQ(2, asked);
}

TEST_F(RibbonController, OnlyAMenuOverTheGroupsTakesTheActiveTabsLookAndTheTabRowButtons) {
  // The 2010 style's minimize button; the help button is never disabled.
  Ribbon->SetStyle(rs2010);
  // The new style brings the minimize button, and the layout has to be done again before the
  // buttons are counted.
  Ribbon->Changed();
  Pump();
  auto* menu = new TControllerTestAppMenu(Form);
  Ribbon->ApplicationButton()->SetMenu(menu);
  // With a single button in the tab row, item 0 in the callback below is the minimize button.
  ASSERT_EQ(1, Ribbon->ViewInfo()->TabsAreaButtonsViewInfo()->Count());
  for (bool covered : {false, true}) {
    SCOPED_TRACE(covered);
    menu->Covered = covered;
    bool minimizeEnabled = false;
    TzqRibbonTabState home = rtsNormal;
    // Both values are meaningful only while the menu is open, so they are read in the callback and
    // compared after the click.
    menu->WhileOpen = [&] {
      minimizeEnabled = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo()->GetItem(0)->Enabled();
      home = Home->GetViewInfo()->State();
    };
    // Keeps the second round's click from forming a double click with the first.
    Wait(600);
    Click(AppButton());
    EXPECT_EQ(!covered, minimizeEnabled);
    // A menu over the groups leaves the active tab looking like any other; a menu that leaves them
    // uncovered keeps Home drawn as active.
    EXPECT_EQ(covered ? rtsNormal : rtsActive, home);
  }
}

TEST_F(RibbonController, AMenuOverTheRibbonDisablesTheQuickAccessToolbar) {
  auto* menu = new TControllerTestAppMenu(Form);
  Ribbon->ApplicationButton()->SetMenu(menu);
  TzqBar* qat = Ribbon->QuickAccessToolbar()->Toolbar();
  ASSERT_NE(nullptr, qat->BarControl());
  for (bool covered : {false, true}) {
    SCOPED_TRACE(covered);
    menu->Covered = covered;
    // Starts at the opposite of the expected value, so the check fails if the callback does not
    // run.
    bool enabled = !covered;
    menu->WhileOpen = [&] {
      // The toolbar's enabled state is brought up to date by a layout, so one is asked for while
      // the menu is open, and another after it closed.
      Ribbon->Changed();
      enabled = qat->BarControl()->Enabled();
    };
    Wait(600);
    Click(AppButton());
    EXPECT_EQ(!covered, enabled);
    Ribbon->Changed();
    EXPECT_TRUE(qat->BarControl()->Enabled());
  }
}

// Counts the paints a window gets.
struct TPaintCounter {
  // Puts itself in front of the control's window procedure and passes each message on, so the
  // control still paints as usual. The handler holds a pointer to this object, so the counter must
  // stay where it is until its destructor runs.
  explicit TPaintCounter(TWinControl* AControl) : Control(AControl), Old(AControl->WindowProc()) {
    AControl->SetWindowProc([this](TMessage& AMessage) {
      if (AMessage.Msg == WM_PAINT) ++Paints;
      Old(AMessage);
    });
  }
  // Puts back the procedure found at the start. The control therefore has to outlive the counter,
  // and counters on one control must end in reverse order.
  ~TPaintCounter() { Control->SetWindowProc(Old); }
  TWinControl* Control;
  TWndMethod Old;
  Integer Paints = 0;
};

// Each change is followed by handling the messages, so the paints it asked for are done before the
// counters are read.
TEST_F(RibbonController, ChangesOfTheButtonAContextsColourAndCanCollapseRedrawWhatTheyTouch) {
  TzqRibbonContext* context = Ribbon->Contexts()->Add();
  context->SetVisible(true);
  // Puts the shown tab into the context, so a change of the context's colour touches the groups on
  // screen.
  View->SetContext(context);
  View->SetActive(true);
  Pump();
  auto* group = static_cast<TCustomzqBarControl*>(View->Groups()->Items(0)->ToolBar()->BarControl());
  ASSERT_NE(nullptr, group);
  TPaintCounter site(Ribbon->GroupsDockControlSite()), qat(Ribbon->QuickAccessToolbar()->DockControl()),
      dock(View->DockControl()), bar(group);
  Ribbon->ApplicationButton()->SetText(u"File");
  Pump();
  EXPECT_GT(site.Paints, 0);
  EXPECT_GT(qat.Paints, 0);
  EXPECT_GT(dock.Paints, 0);
  // Forgets the paints caused by the button's text, so what follows can come only from the colour.
  dock.Paints = 0;
  context->SetColor(clRed);
  Pump();
  EXPECT_GT(dock.Paints, 0);
  bar.Paints = 0;
  View->Groups()->Items(0)->SetCanCollapse(false);
  Pump();
  EXPECT_GT(bar.Paints, 0);
}

// A group draws its new caption, also one that leaves its width as it was
// ("Zz" and "Q" both narrower than its items).
TEST_F(RibbonController, AGroupDrawsItsNewCaption) {
  View->SetActive(true);
  Pump();
  TzqRibbonTabGroup* group = View->Groups()->Items(0);
  auto* control = static_cast<TCustomzqBarControl*>(group->ToolBar()->BarControl());
  ASSERT_NE(nullptr, control);
  // The cases run in this order on one group, each starting from the caption the one before left.
  // Dropping the assigned value brings back the toolbar's caption, and "Q" is then assigned a
  // second time, which must repaint too.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {
      {"an assigned caption", [&] { group->SetCaption(u"Zz"); }},
      {"another of the same width", [&] { group->SetCaption(u"Q"); }},
      {"back to the toolbar's", [&] { group->SetAssignedValues({}); }},
      {"the text it had, assigned again", [&] { group->SetCaption(u"Q"); }},
      {"an assigned empty one", [&] { group->SetCaption(String()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new counter for each case starts at 0 and takes itself off at the end of the round.
    TPaintCounter bar(control);
    c.Change();
    Pump();
    EXPECT_GT(bar.Paints, 0);
  }
  // An assigned empty caption stays empty; it does not fall back to the toolbar's.
  EXPECT_EQ(String(), group->Caption());
}

// Context tabs draw their groups area in the context's colour: the active
// tab's groups are drawn again when it changes context, also when the
// ribbon keeps the tab active because the tab change was refused.
TEST_F(RibbonController, AContextChangeOfTheActiveTabRedrawsItsGroups) {
  // ContextShown decides whether the tab stays visible in its new context. With a hidden context
  // the ribbon would move to another tab, and Refuse forbids that, so the tab stays active either
  // way.
  struct TCase {
    const char* Name;
    bool ContextShown;
    bool Refuse;
  } cases[] = {{"into a shown context", true, false}, {"into a hidden one, change refused", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TzqRibbonContext* context = Ribbon->Contexts()->Add();
    context->SetColor(clRed);
    context->SetVisible(c.ContextShown);
    View->SetActive(true);
    Pump();
    if (c.Refuse) Ribbon->OnTabChanging = [](TzqCustomRibbon*, TzqRibbonTab*, bool& Allow) { Allow = false; };
    // The refusing handler goes first, so it cannot hinder the changes that follow, and the tab
    // leaves the context before the context is deleted.
    auto undo = ScopeExit([&] {
      Ribbon->OnTabChanging = nullptr;
      View->SetContext(nullptr);
      delete context;
    });
    // Attached after the messages were handled, so paints from setting up the case are not
    // counted.
    TPaintCounter dock(View->DockControl());
    View->SetContext(context);
    // Holds in both cases; if another tab had become active, a repaint would show nothing about
    // this tab's groups.
    EXPECT_TRUE(View->Active());
    Pump();
    EXPECT_GT(dock.Paints, 0);
  }
}

// ---- scrolling ---------------------------------------------------------------------------------

class RibbonControllerScroll : public RibbonController {
 protected:
  // Eleven tabs more than the three of the base, on a form only 330 wide, so the headers do not
  // fit and the row gets scroll buttons.
  void SetUp() override {
    RibbonController::SetUp();
    for (const char16_t* caption : {u"References", u"Mailings", u"Review", u"Developer", u"Add-Ins", u"Acrobat",
                                    u"Conversions", u"Subtitles", u"Audio Tracks", u"Chapters", u"Metadata"})
      Tab(caption);
    Form->SetBounds(40, 40, 330, 320);
    Pump();
  }
  TzqRibbonTabsViewInfo* Tabs() { return Ribbon->ViewInfo()->TabsViewInfo(); }
  TPoint ScrollButton(TzqRibbonScrollButton AButton) { return OnScreen(Tabs()->GetScrollButtonBounds(AButton)); }
};

// Follows the position through a held press: 14 at once, 17 after the delay of 400 ms, then 3 more
// with each 20 ms tick.
TEST_F(RibbonControllerScroll, HoldingATabScrollButtonSteps14ThenAfter400ms3Every20ms) {
  ASSERT_TRUE(Tabs()->ScrollButtons().Contains(rsbRight));
  // Enough way to scroll: the furthest position reached below is 26, so no step is cut short by
  // the end of the row.
  ASSERT_GT(Tabs()->ScrollWidth(), 60);
  const TPoint right = ScrollButton(rsbRight);
  Drv->MoveMouse(right.X, right.Y);
  // Pressed and not released, as the button has to stay down while the clock runs.
  Drv->PressButton();
  Pump();
  EXPECT_EQ(rhtTabScrollRight, C()->ScrollKind());
  EXPECT_EQ(14, Tabs()->ScrollPosition());
  // One millisecond short of the delay; the next one brings the first repeat, 14 + 3 = 17.
  Wait(399);
  EXPECT_EQ(14, Tabs()->ScrollPosition());
  Wait(1);
  EXPECT_EQ(17, Tabs()->ScrollPosition());
  // Two ticks of 20 ms: 17 + 3 + 3 = 23.
  Wait(40);
  EXPECT_EQ(23, Tabs()->ScrollPosition());
  // Off the button the steps pause, the timer runs on.
  Drv->MoveMouse(right.X, right.Y + 200);
  Pump();
  // Three ticks pass without a step. Had they counted, the position would be 32.
  Wait(60);
  EXPECT_EQ(23, Tabs()->ScrollPosition());
  EXPECT_TRUE(C()->ScrollTimer()->Enabled());
  Drv->MoveMouse(right.X, right.Y);
  Pump();
  Wait(20);
  // The timer was still running, so the first tick back on the button scrolls again without a new
  // 400 ms delay: 23 + 3 = 26.
  EXPECT_EQ(26, Tabs()->ScrollPosition());
  // The release stops it.
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(rhtNone, C()->ScrollKind());
  EXPECT_FALSE(C()->ScrollTimer()->Enabled());
  Wait(100);
  EXPECT_EQ(26, Tabs()->ScrollPosition());
  // Hovered, the button shows hot once its fade is over.
  SetActiveWindow(Form->Handle());
  Drv->MoveMouse(right.X, right.Y);
  Pump();
  // Lets the fade finish, so the saved picture shows the final hot look and not a step between.
  Wait(300);
  EXPECT_EQ(rhtTabScrollRight, C()->HotObject());
  EXPECT_TRUE(Save("ribbon-controller-hot-tab-scroll.png"));
  // The left button goes back the same way.
  ASSERT_TRUE(Tabs()->ScrollButtons().Contains(rsbLeft));
  const TPoint left = ScrollButton(rsbLeft);
  Drv->MoveMouse(left.X, left.Y);
  Drv->PressButton();
  Pump();
  // The first step back is 14 as well: 26 - 14 = 12.
  EXPECT_EQ(12, Tabs()->ScrollPosition());
  // Covers the tick at 400 ms and the one at 420 ms: 12 - 3 - 3 = 6.
  Wait(420);
  EXPECT_EQ(6, Tabs()->ScrollPosition());
  // Losing the capture stops it too.
  SendMessage(Ribbon->Handle(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Pump();
  EXPECT_EQ(rhtNone, C()->ScrollKind());
  EXPECT_FALSE(C()->ScrollTimer()->Enabled());
  // The driver still holds the button down although the scrolling has ended, so it is let go for
  // the sake of a clean input state.
  Drv->ReleaseButton();
  Pump();
}

// Six groups that neither shrink nor collapse, 20 pixels wider than their room.
class RibbonControllerGroupsScroll : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    for (const char16_t* name : {u"Clipboard", u"Font", u"Paragraph", u"Styles", u"Editing", u"Review"}) {
      AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right"});
      // Set on the group just added, which is the last in the list. Groups that could collapse
      // would make room and no scroll button would appear.
      Home->Groups()->Items(Home->Groups()->Count() - 1)->SetCanCollapse(false);
    }
    ShowForm();
    const Integer total = DockInfo(Home)->TotalGroupsWidth();
    const Integer room = Ribbon->ViewInfo()->TabGroupsDockControlBounds().Width();
    // Widens the form by what the room lacks, less 20. With groups of 900 and a room of 800 it
    // grows by 80, the room becomes 880 and 20 pixels stay out of view.
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + total - 20 - room, Form->Height());
    Application->ProcessMessages();
  }
  TzqRibbonController* C() { return Ribbon->Controller(); }
  TzqRibbonGroupsDockControlSite* Site() { return Ribbon->GroupsDockControlSite(); }
  // The groups' scroll buttons belong to the dock site's window, so their bounds are converted
  // from that window and not from the ribbon.
  TPoint GroupsButton(TzqRibbonScrollButton AButton) {
    return Site()->ClientToScreen(Centre(Site()->ViewInfo()->GetScrollButtonBounds(AButton)));
  }
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; ++t) {
      qvClock::Advance(1000);
      Application->ProcessMessages();
    }
  }
};

TEST_F(RibbonControllerGroupsScroll, GroupsThatDoNotFitTheMinimizedRibbonsPopupGetTheirScrollButtonsThere) {
  Ribbon->SetShowTabGroups(false);
  Application->ProcessMessages();
  EXPECT_FALSE(Ribbon->ViewInfo()->IsTabGroupsVisible());
  // Opens the popup directly; this test is about its layout and not about the click that shows it.
  Ribbon->ShowTabGroupsPopupWindow();
  Application->ProcessMessages();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  Ribbon->Changed();
  // Visible and in place are two separate answers: in the popup the groups can be seen, but not at
  // their spot in the ribbon.
  EXPECT_TRUE(Ribbon->ViewInfo()->IsTabGroupsVisible());
  EXPECT_FALSE(Ribbon->ViewInfo()->AreTabGroupsInPlace());
  // The groups start at their left end, so there is only something to scroll to on the right.
  EXPECT_TRUE(TzqRibbonScrollButtons{rsbRight} == Site()->ViewInfo()->TabGroupsScrollButtons());
  // In place of the groups the ribbon keeps only its tabs row.
  EXPECT_TRUE(Ribbon->ViewInfo()->HasTopFrameAreaSeparator());
  Ribbon->CloseTabGroupsPopupWindow();
  Application->ProcessMessages();
}

// The groups' scroll position is negative to the left: it goes from 0 to -10 at the press and to
// -20 after 400 ms, which uses up the 20 pixels that do not fit.
TEST_F(RibbonControllerGroupsScroll, HoldingAGroupsButtonScrollsTenPixelsAStepAndShowsItPressedMeanwhile) {
  ASSERT_TRUE(TzqRibbonScrollButtons{rsbRight} == Site()->ViewInfo()->TabGroupsScrollButtons());
  const TPoint right = GroupsButton(rsbRight);
  Drv->MoveMouse(right.X, right.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(rhtGroupScrollRight, C()->ScrollKind());
  EXPECT_EQ(-10, DockInfo(Home)->ScrollPosition());
  Wait(400);
  EXPECT_EQ(-20, DockInfo(Home)->ScrollPosition());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(rhtNone, C()->ScrollKind());
  // The left button: pressed while it scrolls, and only then.
  const TPoint left = GroupsButton(rsbLeft);
  Drv->MoveMouse(left.X, left.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(rhtGroupScrollLeft, C()->ScrollKind());
  // One step back at the press: -20 + 10 = -10. No time passes before the release, so it is still
  // -10 at the end.
  EXPECT_EQ(-10, DockInfo(Home)->ScrollPosition());
  // Taken while the button is held down, to keep its pressed look in a picture.
  EXPECT_TRUE(Save("ribbon-controller-pressed-groups-button.png"));
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(rhtNone, C()->ScrollKind());
  EXPECT_EQ(-10, DockInfo(Home)->ScrollPosition());
}

// ---- the wheel ---------------------------------------------------------------------------------

TEST_F(RibbonController, TheWheelOverTheGroupsSwitchesTabsThroughTheHook) {
  // Without the hook the wheel events sent by the driver would not reach the ribbon's controller.
  ASSERT_TRUE(zqRibbonController::IsMouseWheelHookInstalled());
  const TPoint groups = OnScreen(Ribbon->ViewInfo()->GroupsDockControlSiteBounds());
  Drv->MoveMouse(groups.X, groups.Y);
  Pump();
  // Rolling down goes to the next tab and up to the previous one. The doubled steps at Insert and
  // at Home show that the ends hold and do not wrap round.
  struct Step {
    Integer Delta;
    TzqRibbonTab* Want;
  } steps[] = {{-120, View}, {-120, Insert}, {-120, Insert}, {120, View}, {120, Home}, {120, Home}};
  for (const Step& s : steps) {
    Drv->Wheel(s.Delta);
    Pump();
    EXPECT_TRUE(s.Want->Active()) << s.Delta;
  }
  // A hidden tab is skipped.
  View->SetVisible(false);
  Pump();
  // Home is active at this point, so with View hidden one notch has to land on Insert.
  Drv->Wheel(-120);
  Pump();
  EXPECT_TRUE(Insert->Active());
}

TEST_F(RibbonController, WhenTheWheelDoesNotSwitchTabs) {
  // The minimized ribbon's popup is open.
  Ribbon->SetShowTabGroups(false);
  Pump();
  Ribbon->ShowTabGroupsPopupWindow();
  Pump();
  ASSERT_TRUE(Ribbon->IsPopupGroupsMode());
  // Calls the controller directly, without the hook; false means that the wheel was not used for
  // switching.
  EXPECT_FALSE(C()->MouseWheelDown({}, TPoint{-1, -1}));
  EXPECT_TRUE(Home->Active());
  Ribbon->CloseTabGroupsPopupWindow();
  Pump();
  // Minimized, the groups are not visible.
  EXPECT_FALSE(C()->MouseWheelDown({}, TPoint{-1, -1}));
  Ribbon->SetShowTabGroups(true);
  Pump();
  // The counter-check: with the groups shown again the same call works, so the refusals before
  // were due to the ribbon's state.
  EXPECT_TRUE(C()->MouseWheelDown({}, TPoint{-1, -1}));
  EXPECT_TRUE(View->Active());
  // A hidden ribbon takes no wheel from the hook.
  EXPECT_TRUE(Ribbon->CanProcessMouseWheel());
  Ribbon->SetShowTabHeaders(false);
  // With the headers hidden already, hiding the groups leaves nothing of the ribbon to take the
  // wheel.
  Ribbon->SetShowTabGroups(false);
  Pump();
  EXPECT_FALSE(Ribbon->CanProcessMouseWheel());
}

TEST_F(RibbonController, ABarControlInMenuModeKeepsTheWheelFromTheRibbon) {
  TzqBar* font = Home->Groups()->Items(0)->ToolBar();
  auto* bar = static_cast<TCustomzqBarControl*>(font->BarControl());
  ASSERT_NE(nullptr, bar);
  // Making the group's bar the current one puts it in menu mode without a click or a key.
  zqBar::SetCurrentBarControl(bar);
  // The bar is the target in either case; the kind only tells whether it accepts the wheel itself.
  // Once there is no current bar the answer is 3.
  EXPECT_EQ(bar->AcceptsMouseWheel() ? 1 : 0, zqBar::GetMouseWheelTargetKind());
  const TPoint groups = OnScreen(Ribbon->ViewInfo()->GroupsDockControlSiteBounds());
  Drv->MoveMouse(groups.X, groups.Y);
  Drv->Wheel(-120);
  Pump();
  EXPECT_TRUE(Home->Active());
  // The current bar is a global setting, so it is put back before the test ends.
  zqBar::SetCurrentBarControl(nullptr);
  EXPECT_EQ(3, zqBar::GetMouseWheelTargetKind());
}

TEST_F(RibbonController, ACollapsedGroupsDropDownKeepsTheWheel) {
  for (const char16_t* name : {u"Clipboard", u"Paragraph", u"Styles", u"Editing"})
    AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right", u"Justify", u"Line Spacing"});
  // Five groups on a form 330 wide cannot all keep their full size, so at least one is expected to
  // collapse into a single button.
  Form->SetBounds(Form->Left(), Form->Top(), 330, Form->Height());
  Pump();
  TzqRibbonGroupBarControl* group = nullptr;
  // Stops at the first collapsed group; the assertion after it fails if the form was still too
  // wide for any to collapse.
  for (Integer i = 0; i < Home->Groups()->Count() && !group; ++i)
    if (auto* window = Window(Home->Groups()->Items(i)->ToolBar()); window && window->Collapsed()) group = window;
  ASSERT_NE(nullptr, group);
  const TPoint button = Centre(ScreenRect(group));
  Click(button);
  ASSERT_NE(nullptr, group->QuickPopup());
  ASSERT_TRUE(group->QuickPopup()->HandleAllocated());
  // The open drop-down blocks the switch even when the controller is called directly. Below it is
  // tried through the hook with the mouse over the drop-down.
  EXPECT_FALSE(C()->MouseWheelDown({}, TPoint{-1, -1}));
  const TPoint inside = Centre(ScreenRect(group->QuickPopup()));
  Drv->MoveMouse(inside.X, inside.Y);
  Drv->Wheel(-120);
  Pump();
  EXPECT_TRUE(Home->Active());
  // Closed, the wheel over the groups switches again.
  // A click on the form below the ribbon closes it.
  Click(Form->ClientToScreen(TPoint{20, Form->ClientHeight() - 20}));
  // Either outcome counts as closed: the popup object is gone, or it exists with its window
  // hidden.
  ASSERT_TRUE(group->QuickPopup() == nullptr || !IsWindowVisible(group->QuickPopup()->Handle()));
  Drv->MoveMouse(button.X, button.Y);
  Drv->Wheel(-120);
  Pump();
  EXPECT_TRUE(View->Active());
}

// A drop-down of the old tab's groups does not stay open over the new tab's.
TEST_F(RibbonController, SwitchingTabsClosesADropDownOfTheOldTabsGroups) {
  for (const char16_t* name : {u"Clipboard", u"Paragraph", u"Styles", u"Editing"})
    AddGroup(Home, name, {u"Align Left", u"Centre", u"Align Right", u"Justify", u"Line Spacing"});
  Form->SetBounds(Form->Left(), Form->Top(), 330, Form->Height());
  Pump();
  TzqRibbonGroupBarControl* group = nullptr;
  // Looks for the first collapsed group, the kind that shows its commands in a drop-down.
  for (Integer i = 0; i < Home->Groups()->Count() && !group; ++i)
    if (auto* window = Window(Home->Groups()->Items(i)->ToolBar()); window && window->Collapsed()) group = window;
  ASSERT_NE(nullptr, group);
  Click(Centre(ScreenRect(group)));
  ASSERT_NE(nullptr, group->QuickPopup());
  ASSERT_TRUE(IsWindowVisible(group->QuickPopup()->Handle()));
  // Switched by code and not by a click, so the closing cannot come from a click outside the
  // drop-down.
  Ribbon->SetActiveTab(View);
  Pump();
  EXPECT_TRUE(View->Active());
  EXPECT_TRUE(group->QuickPopup() == nullptr || !IsWindowVisible(group->QuickPopup()->Handle()));
}

// ---- hot tracking and hints --------------------------------------------------------------------

TEST_F(RibbonController, HotTrackingFollowsTheMouseAndLeaves) {
  SetActiveWindow(Form->Handle());
  Pump();
  const TPoint view = TabAt(View);
  Drv->MoveMouse(view.X, view.Y);
  Pump();
  // Without an active form the ribbon does no hot tracking and the checks below would fail for a
  // reason outside it, so the test is skipped.
  if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
  EXPECT_EQ(View, Ribbon->HighlightedTab());
  EXPECT_EQ(rhtTab, C()->HotObject());
  Drv->MoveMouse(AppButton().X, AppButton().Y);
  Pump();
  // Moving on to another part makes that part hot; leaving the ribbon, further down, must clear
  // the tab, the button and the controller's hot object together.
  EXPECT_TRUE(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->IsHot());
  EXPECT_EQ(rhtApplicationMenu, C()->HotObject());
  MoveAway();
  EXPECT_EQ(nullptr, Ribbon->HighlightedTab());
  EXPECT_EQ(rhtNone, C()->HotObject());
  EXPECT_FALSE(Ribbon->ViewInfo()->ApplicationButtonViewInfo()->IsHot());
}

TEST_F(RibbonController, WhichPartsHaveHints) {
  // Lists each kind of part once. The scroll buttons and the minimize button get no hint, while
  // the help and MDI buttons do.
  struct Case {
    TzqRibbonHitTest Kind;
    bool Hintable;
  } cases[] = {{rhtNone, false},
               {rhtTab, true},
               {rhtApplicationMenu, true},
               {rhtContext, true},
               {rhtTabScrollLeft, false},
               {rhtTabScrollRight, false},
               {rhtGroupScrollLeft, false},
               {rhtGroupScrollRight, false},
               {rhtHelpButton, true},
               {rhtMDIMinimizeButton, true},
               {rhtMDIRestoreButton, true},
               {rhtMDICloseButton, true},
               {rhtMinimizeButton, false}};
  for (const Case& c : cases) EXPECT_EQ(c.Hintable, C()->IsHintableHitTest(c.Kind)) << int(c.Kind);
}

TEST_F(RibbonController, ATruncatedTabHeaderHintsItsCaption) {
  SetActiveWindow(Form->Handle());
  Pump();
  const TPoint home = TabAt(Home);
  Drv->MoveMouse(home.X, home.Y);
  Pump();
  if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
  // Starts at true so the check can see that DoHint sets it to false even when there is nothing to
  // show.
  bool deactivate = true;
  String text, shortcut;
  // Headers at their full widths need no hint.
  ASSERT_FALSE(Ribbon->ViewInfo()->TabsViewInfo()->NeedShowHint());
  EXPECT_FALSE(C()->DoHint(deactivate, text, shortcut));
  EXPECT_FALSE(deactivate);
  // Narrowed until the headers are trimmed, the one under the mouse tells its caption.
  for (const char16_t* caption : {u"References", u"Mailings", u"Review", u"Developer"}) Tab(caption);
  // Eight text tabs in 330 pixels... the headers are trimmed, which is what makes a hint
  // necessary.
  Form->SetBounds(40, 40, 330, 320);
  Pump();
  ASSERT_TRUE(Ribbon->ViewInfo()->TabsViewInfo()->NeedShowHint());
  // The header has moved and shrunk with the new width, so its place is asked for again.
  const TPoint view = TabAt(View);
  Drv->MoveMouse(view.X, view.Y);
  Pump();
  EXPECT_TRUE(C()->DoHint(deactivate, text, shortcut));
  EXPECT_EQ(String(u"View"), text);
  EXPECT_TRUE(shortcut.empty());
}

TEST_F(RibbonController, TheHelpButtonHintsItsScreenTipOnly) {
  // The handler does nothing, but assigning one is what makes the ribbon show a help button at the
  // next layout.
  Ribbon->OnHelpButtonClick = [](TzqCustomRibbon*) {};
  Ribbon->Changed();
  SetActiveWindow(Form->Handle());
  Pump();
  TzqRibbonTabsAreaButtonsViewInfo* buttons = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo();
  TzqRibbonTabsAreaButtonViewInfo* help = nullptr;
  // Found by its hit test and not by an index, since other buttons may stand in the same row.
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->GetItem(i)->GetHitTest() == rhtHelpButton) help = buttons->GetItem(i);
  ASSERT_NE(nullptr, help);
  const TPoint at = OnScreen(help->Bounds());
  Drv->MoveMouse(at.X, at.Y);
  Pump();
  if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
  ASSERT_EQ(rhtHelpButton, C()->HintInfo().HitTest);
  bool deactivate = true;
  String text, shortcut;
  // The mouse is on the button and the part can have hints, yet without a screen tip there is no
  // text to give.
  EXPECT_FALSE(C()->DoHint(deactivate, text, shortcut)) << "no screen tip";
  auto* tip = new TzqScreenTip(Form);
  tip->Header()->SetText(u"Help");
  Ribbon->SetHelpButtonScreenTip(tip);
  EXPECT_TRUE(C()->DoHint(deactivate, text, shortcut));
  EXPECT_EQ(String(u"Help"), text);
  MoveAway();
}

// The ribbon lays itself out again while the mouse is on a tab-row button (a
// caption changed, an action updated): the button stays hot, and a press that
// began before it still clicks.
TEST_F(RibbonController, ATabRowButtonKeepsItsHotAndPressedStateThroughALayout) {
  // Counts the clicks in a local variable, so the handler is taken off the ribbon again before the
  // test returns.
  Integer clicks = 0;
  Ribbon->OnHelpButtonClick = [&clicks](TzqCustomRibbon*) { ++clicks; };
  Ribbon->Changed();
  SetActiveWindow(Form->Handle());
  Pump();
  TzqRibbonTabsAreaButtonsViewInfo* buttons = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo();
  // Looks the button up at each call, so a check after a layout compares with the button as it is
  // then and not with a pointer from before.
  const auto help = [buttons]() -> TzqRibbonTabsAreaButtonViewInfo* {
    for (Integer i = 0; i < buttons->Count(); ++i)
      if (buttons->GetItem(i)->GetHitTest() == rhtHelpButton) return buttons->GetItem(i);
    return nullptr;
  };
  ASSERT_NE(nullptr, help());
  const TPoint at = OnScreen(help()->Bounds());
  Drv->MoveMouse(at.X, at.Y);
  Pump();
  if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
  ASSERT_EQ(help(), buttons->HotButton());
  Ribbon->Changed();
  Pump();
  ASSERT_NE(nullptr, help());
  // The hot button must be the one now in the list; a pointer to a button from before the layout
  // would differ here.
  EXPECT_EQ(help(), buttons->HotButton());
  EXPECT_EQ(cxbsHot, help()->State());
  Drv->PressButton();
  Pump();
  ASSERT_EQ(help(), buttons->PressedButton());
  // The layout comes between press and release, the moment at which a lost pressed state would
  // swallow the click.
  Ribbon->Changed();
  Pump();
  EXPECT_EQ(help(), buttons->PressedButton());
  EXPECT_EQ(cxbsPressed, help()->State());
  Drv->ReleaseButton();
  Pump();
  // Exactly one: the press from before the layout and the release after it together make a click,
  // and neither layout adds another.
  EXPECT_EQ(1, clicks);
  Ribbon->OnHelpButtonClick = nullptr;
  MoveAway();
}

TEST_F(RibbonController, TheApplicationButtonsTipSitsUnderItOrAboveTheRibbon) {
  auto* tip = new TzqScreenTip(Form);
  tip->Header()->SetText(u"Application Menu");
  Ribbon->ApplicationButton()->SetScreenTip(tip);
  SetActiveWindow(Form->Handle());
  Pump();
  Drv->MoveMouse(AppButton().X, AppButton().Y);
  Pump();
  if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
  ASSERT_EQ(rhtApplicationMenu, C()->HintInfo().HitTest);
  bool deactivate = true;
  String text, shortcut;
  EXPECT_TRUE(C()->DoHint(deactivate, text, shortcut));
  EXPECT_EQ(String(u"Application Menu"), text);
  const TRect b = Ribbon->ViewInfo()->ApplicationButtonViewInfo()->Bounds();
  const TPoint under = Ribbon->ClientToScreen(TPoint{b.Left, b.Bottom});
  // The cursor position passed in has no effect for this button: the tip starts at its lower left
  // corner. The second argument is the height of the tip.
  EXPECT_EQ(under, C()->GetHintPosition(TPoint{0, 0}, 100));
  // A work area ending close below the button: the tip goes above the ribbon.
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, under.Y + 50}, 96, true, u"short"}});
  // The monitors belong to the driver and not to the form, so the former layout is put back
  // however the test ends.
  auto restore = ScopeExit([&] {
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"DISPLAY1"}});
  });
  const TPoint top = Ribbon->ClientToScreen(TPoint{0, 0});
  // Only 50 pixels are left under the button and the tip needs 100, so its top goes 100 above the
  // ribbon's upper edge; the left edge stays in line with the button.
  EXPECT_EQ((TPoint{under.X, top.Y - 100}), C()->GetHintPosition(TPoint{0, 0}, 100));
  // Elsewhere the hint goes 20 pixels below the cursor.
  MoveAway();
  // From a cursor at 300, 200 the hint goes to 300, 220: 20 down and not sideways.
  EXPECT_EQ((TPoint{300, 220}), C()->GetHintPosition(TPoint{300, 200}, 100));
}

// A manager whose MDI client reports a given window as its active child: the
// platform has no MDI client of its own.
class TControllerTestMDIManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  HWND ActiveMDIChild() const override { return Child; }
  // Null until a test sets it, which means no active child.
  HWND Child = nullptr;
};

TEST_F(RibbonController, TheMDIButtonsHintTheirCommands) {
  // The MDI frame's manager: its own form, shown out of the ribbon's way and active.
  TForm host(nullptr);
  host.SetBounds(800, 600, 120, 100);
  auto* manager = new TControllerTestMDIManager(&host);
  TForm child(nullptr);
  child.SetBounds(20, 20, 300, 200);
  // Makes the window exist before it is shown maximized through the platform's own call.
  child.HandleNeeded();
  ShowWindow(child.Handle(), SW_SHOWMAXIMIZED);
  // Set before CheckMDIState, which is where the manager looks at its active child again.
  manager->Child = child.Handle();
  manager->CheckMDIState();
  // The maximized child would cover the screen: it leaves the mouse to the ribbon.
  ShowWindow(child.Handle(), SW_HIDE);
  Ribbon->SetBarManager(manager);
  Pump();
  ASSERT_TRUE(Ribbon->ViewInfo()->HasMDIButtons());
  host.Show();
  SetActiveWindow(host.Handle());
  Pump();
  TzqRibbonTabsAreaButtonsViewInfo* buttons = Ribbon->ViewInfo()->TabsAreaButtonsViewInfo();
  // Only the three MDI buttons are in the row, so the loop can match them with the texts by index.
  ASSERT_EQ(3, buttons->Count());
  const char16_t* texts[] = {u"Minimize Window", u"Restore Window", u"Close Window"};
  for (Integer i = 0; i < 3; ++i) {
    const TPoint p = OnScreen(buttons->GetItem(i)->Bounds());
    Drv->MoveMouse(p.X, p.Y);
    Pump();
    if (C()->IsHotTrackingLocked()) GTEST_SKIP() << "the form is not the active window here";
    // Checked before the hint, so a wrong text cannot come from the mouse being on the
    // neighbouring button.
    EXPECT_EQ(buttons->GetItem(i), buttons->HotButton());
    bool deactivate = true;
    String text, shortcut;
    EXPECT_TRUE(C()->DoHint(deactivate, text, shortcut));
    EXPECT_EQ(String(texts[i]), text);
  }
  MoveAway();
  Ribbon->SetBarManager(Manager);
}

TEST_F(RibbonController, NextAndPreviousTabsFollowTheLaidOutHeaders) {
  // Null stands for no starting tab: next then gives the first header and previous the last.
  EXPECT_EQ(Home, C()->NextTab(nullptr));
  EXPECT_EQ(Insert, C()->PrevTab(nullptr));
  EXPECT_EQ(View, C()->NextTab(Home));
  // There is no wrapping: beyond either end the answer is null.
  EXPECT_EQ(nullptr, C()->NextTab(Insert));
  EXPECT_EQ(nullptr, C()->PrevTab(Home));
  View->SetVisible(false);
  Pump();
  EXPECT_EQ(Insert, C()->NextTab(Home));
  // A hidden tab has no header in the layout, so it is passed over, and nothing follows when it is
  // itself the starting point.
  EXPECT_EQ(nullptr, C()->NextTab(View));
}

}  // namespace
