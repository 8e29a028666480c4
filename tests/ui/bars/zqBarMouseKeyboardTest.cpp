/*
 * Drives toolbar and menu windows on a shown form through a headless input driver and a clock
 * moved by hand, then reads back selection, clicks, hints, drags and painted pixels. BarInput
 * holds the shared state: its SetUp makes one manager and one toolbar, a test puts items on the
 * toolbar, and Show or Dock gives it a window. The input helpers pump messages after each step, so
 * a test can check the result on the next line. Items go in before Show, because Layout places the
 * controls that exist at that moment. SeparatorInMenu runs the same kind of test on a separate
 * menu link list with a painting window. Tests that customize change process-wide state, such as
 * the shared design controller, and put it back before they end.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BarControlTestUtil.h"
#include "BarDesignerTestUtil.h"
#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "framework/Controls.h"
#include "framework/ExtCtrls.h"
#include "platform/headless/HeadlessDriver.h"

namespace {

// A glyph of AWidth x AHeight: a filled square in the colour, transparent around it.
void SquareGlyph(TzqBarItem* AItem, TColor AColor, Integer AWidth = 16, Integer AHeight = 16, bool ALarge = false) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(AWidth, AHeight);
  RECT all{0, 0, AWidth, AHeight};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(glyph.Canvas()->Handle(), &all, magenta);
  DeleteObject(magenta);
  // The square is inset by 3 on each side, so a 16 x 16 glyph has 10 x 10 = 100 coloured pixels
  // and a 32 x 32 one 26 x 26. The picture test counts exactly these, so a change of the inset
  // changes its numbers.
  RECT inner{3, 3, AWidth - 3, AHeight - 3};
  HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
  FillRect(glyph.Canvas()->Handle(), &inner, b);
  DeleteObject(b);
  if (ALarge)
    AItem->SetLargeGlyph(&glyph);
  else
    AItem->SetGlyph(&glyph);
}

// The test bar window, leaving menu mode as every bar window does.
class TMenuModeBar : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  // Counts the call, then goes by qualified name to the base bar window's version, past the one
  // TTestBarControl would give. The tests need the real closing behaviour: IsActive and
  // CloseUpReason are read after it.
  void DeactivateBar() override {
    ++Deactivations;
    TCustomzqBarControl::DeactivateBar();
  }
};

// A bar window on a shown form, with real item controls laid out from left
// to right, input given as a user gives it and the clock driven.
class BarInput : public TBarsTest {
 protected:
  // The base comes first because it provides Form. The clock is taken over before the manager and
  // its bars exist, so that hint and hover delays run on the driven time from the start.
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form->SetBounds(100, 100, 500, 300);
    Manager = new TzqBarManager(Form);
    Form->Show();
    Toolbar = Manager->Bars()->Add();
  }
  // Also runs after an ASSERT has left a test halfway, so it undoes whatever may be left: the drag
  // hook, keys still down and bar windows. A test may have freed a bar itself, hence the question
  // to IsLiveBarControl before the delete.
  void TearDown() override {
    zqBar::RunItemDragProc = nullptr;
    // Keys that Release did not take out of Held. The driver is reached by reference and not made
    // anew here, so a Ctrl left down would reach the next test.
    for (TKeyState k : Held) Drv->KeyUp(k);
    // The windows go before the toolbars whose links they show.
    for (TMenuModeBar* bar : Windows)
      if (zqBar::IsLiveBarControl(bar)) delete bar;
    // The clock stays driven until the base has torn its part down, so nothing that ends there
    // sees real time.
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  using TKeyState = uint8_t;

  template <class T>
  T* Add(const char16_t* ACaption, TzqBar* AToolbar = nullptr) {
    // Without a toolbar given, the item goes on the fixture's own one.
    return AddTo<T>(ACaption, (AToolbar ? AToolbar : Toolbar)->ItemLinks());
  }
  template <class T>
  T* AddTo(const char16_t* ACaption, TzqBarItemLinks* ALinks) {
    // The manager makes the item from T's class object, which is why the static_cast to T holds. T
    // must therefore be a class with its own StaticClass.
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetCaption(ACaption);
    ALinks->Add(item);
    return item;
  }
  TzqBarButton* Button(const char16_t* ACaption) {
    TzqBarButton* b = Add<TzqBarButton>(ACaption);
    // The count is filed under the caption at the time of the click, so two buttons with the same
    // caption share one count. A test that sets its own OnClick replaces this counter.
    b->SetOnClick([this, b](TObject*) { ++Clicks[b->Caption()]; });
    return b;
  }
  // The bar window of a toolbar's links at (10, ATop) of the form, laid out.
  TMenuModeBar* Show(TzqBar* AToolbar = nullptr, Integer ATop = 20) {
    // The window is made with the manager of the toolbar it will show, which may differ from the
    // fixture's. It is noted in Windows at once so that TearDown frees it even if a later step
    // fails.
    auto* bar = new TMenuModeBar(AToolbar ? AToolbar->BarManager() : Manager);
    Windows.push_back(bar);
    bar->SetParent(Form);
    bar->SetBounds(10, ATop, 400, 40);
    bar->SetItemLinks((AToolbar ? AToolbar : Toolbar)->ItemLinks());
    bar->SetVisible(true);
    bar->HandleNeeded();
    // Layout asks the controls of the links for their sizes, so the links and the window handle
    // must be in place by now.
    Layout(bar);
    Application->ProcessMessages();
    return bar;
  }
  // Packs the visible items side by side without gaps, starting at (2, 2). Two controls 50 and 60
  // wide get the x ranges 2 to 52 and 52 to 112. Each keeps its own height. It must run again if
  // items or their sizes change, since hit testing by MoveOver uses these rectangles.
  static void Layout(TCustomzqBarControl* ABar) {
    // The controls are all appended again below, so the entries of an earlier layout have to go
    // first.
    ABar->ViewInfo()->ResetLayout();
    Integer left = 2;
    TzqBarItemLinks* links = ABar->ItemLinks();
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TzqBarItemControl* c = links->VisibleItems(i)->Control();
      // A visible link may have no control yet; it takes no room and gets no rectangle.
      if (!c) continue;
      const Integer w = c->CalcWidth(), h = c->CalcHeight();
      links->VisibleItems(i)->SetItemRect(TRect{left, 2, left + w, 2 + h});
      ABar->ViewInfo()->AppendItemControlViewInfo(c);
      left += w;
    }
  }
  static TzqBarItemControl* ControlOf(TzqBarItem* AItem, TzqBar* AToolbar) {
    return ControlIn(AItem, AToolbar->ItemLinks());
  }
  // Searches all links, not just the visible ones, and returns the control of the first link to
  // the item. The result is null when the item has no link in the list, and also when its link has
  // no control at present.
  static TzqBarItemControl* ControlIn(TzqBarItem* AItem, TzqBarItemLinks* links) {
    for (Integer i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Item() == AItem) return links->Items(i)->Control();
    return nullptr;
  }
  TzqBarItemControl* ControlOf(TzqBarItem* AItem) { return ControlOf(AItem, Toolbar); }
  // A toolbar docked on the form with its own bar window, laid out.
  TzqBarControl* Dock(TzqBar* AToolbar, TzqBarDockingStyle AStyle, Integer ARow) {
    // Style and row are set while the toolbar is not yet asked to show, so it appears at its final
    // place.
    AToolbar->SetDockingStyle(AStyle);
    AToolbar->SetRow(ARow);
    AToolbar->SetVisible(true);
    Application->ProcessMessages();
    // The window belongs to the toolbar and is not entered in Windows, so TearDown does not delete
    // it. Some changes make the toolbar build a new window; the pointer must then be read from
    // BarControl again.
    return AToolbar->BarControl();
  }
  // Gives the caption of the selected item, or "-" when nothing is selected, so a failed
  // comparison prints something readable. No item in these tests may be captioned "-".
  static String Selected(TCustomzqBarControl* ABar) {
    TzqBarItemControl* c = ABar->SelectedItemControl();
    return c ? c->GetItem()->Caption() : String(u"-");
  }
  // A key pressed and released as the user gives it: the bars' keyboard hook
  // sees it first and hands it on to the bars of the active chain.
  void Key(Word AKey) {
    Drv->PressKey(uint8_t(AKey));
    Application->ProcessMessages();
  }
  // Keeps a key down across later calls, for Ctrl+Tab or Shift+Tab, and notes it for TearDown.
  // Every Hold is paired with a Release in the tests.
  void Hold(TKeyState AKey) {
    Drv->KeyDown(AKey);
    Application->ProcessMessages();
    Held.push_back(AKey);
  }
  // The key must have been pressed with Hold: for one not in Held, find returns end() and erasing
  // that is undefined.
  void Release(TKeyState AKey) {
    Drv->KeyUp(AKey);
    Application->ProcessMessages();
    Held.erase(std::find(Held.begin(), Held.end(), AKey));
  }
  // P is in client coordinates of AControl; the driver takes screen coordinates. The cursor stays
  // there, and Press and ReleaseButton act at that spot.
  void MoveTo(TControl* AControl, const TPoint& P) {
    const TPoint s = AControl->ClientToScreen(P);
    Drv->MoveMouse(s.X, s.Y);
    Application->ProcessMessages();
  }
  // Moves to the middle of the item's rectangle, shifted by ADx pixels. The shift serves two
  // needs: a drag of a known distance, and a real movement when the cursor is already at the
  // middle.
  void MoveOver(TCustomzqBarControl* ABar, TzqBarItem* AItem, Integer ADx = 0) {
    TRect r = ABar->GetItemRect(ControlOf(AItem, ToolbarOf(ABar)));
    MoveTo(ABar, TPoint{(r.Left + r.Right) / 2 + ADx, (r.Top + r.Bottom) / 2});
  }
  // Finds the toolbar by the identity of its link list, because a window made by Show is only
  // given the links. A list that belongs to no toolbar of this manager falls back to the fixture's
  // toolbar.
  TzqBar* ToolbarOf(TCustomzqBarControl* ABar) {
    for (Integer i = 0; i < Manager->Bars()->Count(); ++i)
      if (Manager->Bars()->Items(i)->ItemLinks() == ABar->ItemLinks()) return Manager->Bars()->Items(i);
    return Toolbar;
  }
  void Press() {
    Drv->PressButton();
    Application->ProcessMessages();
  }
  void ReleaseButton() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Goes forward in steps of 10 ms (10'000 clock units) and pumps messages after each, so timers
  // fire in order and one started by another gets its turn. A time that is no multiple of 10 is
  // rounded up: Wait(15) advances 20 ms.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  static bool HintVisible() { return zqBarHints::IsHintWindowVisible(); }
  static String HintText() { return zqBarHints::HintWindow() ? zqBarHints::HintWindow()->Caption() : String(); }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* Toolbar = nullptr;
  // Clicks per caption. Reading with [] inserts a zero entry, so a test that checks Clicks.empty()
  // has to do it before it reads any single count.
  std::map<String, int> Clicks;
  std::vector<TKeyState> Held;
  // Every bar window a test made by hand, also those it has freed since. An entry may therefore be
  // used only after IsLiveBarControl has confirmed it.
  std::vector<TMenuModeBar*> Windows;
};

// ---- keyboard in menu mode ----

TEST_F(BarInput, MenuModeKeysMoveTheSelection) {
  Button(u"&Open");
  Button(u"&Convert");
  Button(u"&Stop");
  Dock(Toolbar, dsTop, 0);
  // A main menu takes a whole row: its window is made again there.
  Toolbar->SetIsMainMenu(true);
  Application->ProcessMessages();
  TzqBarControl* bar = Toolbar->BarControl();
  // The same items on a toolbar down the left side.
  TzqBar* side = Manager->Bars()->Add();
  // These buttons get no click counter, so the check of Clicks at the end speaks for the main
  // menu's buttons.
  for (const char16_t* caption : {u"&Open", u"&Convert", u"&Stop"}) Add<TzqBarButton>(caption, side);
  TzqBarControl* vertical = Dock(side, dsLeft, 0);
  // One row is a start item, a key and the item expected afterwards. The left and right keys are
  // tried on the horizontal bar, up and down on the vertical one.
  struct TCase {
    const char* Name;
    const char16_t* From;
    Word Key;
    bool Shift;
    bool Vertical;
    const char16_t* Expected;
  } cases[] = {
      {"Right", u"&Open", VK_RIGHT, false, false, u"&Convert"},
      {"Left wraps round", u"&Open", VK_LEFT, false, false, u"&Stop"},
      {"Home", u"&Convert", VK_HOME, false, false, u"&Open"},
      {"End", u"&Convert", VK_END, false, false, u"&Stop"},
      {"Tab", u"&Open", VK_TAB, false, false, u"&Convert"},
      {"Shift+Tab", u"&Convert", VK_TAB, true, false, u"&Open"},
      {"Down on a vertical bar", u"&Open", VK_DOWN, false, true, u"&Convert"},
      {"Up on a vertical bar", u"&Convert", VK_UP, false, true, u"&Open"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // F10 enters menu mode on the main menu at its first item; Ctrl+Tab
    // moves on to the toolbar on the left.
    Key(VK_F10);
    ASSERT_TRUE(bar->IsActive());
    ASSERT_EQ(u"&Open", Selected(bar));
    TzqBarControl* target = bar;
    if (c.Vertical) {
      // Ctrl is released again before the positioning below, where a Tab has to move between items
      // and not between bars.
      Hold(VK_CONTROL);
      Key(VK_TAB);
      Release(VK_CONTROL);
      ASSERT_TRUE(vertical->IsActive());
      target = vertical;
    }
    // Tabs forward to the start item. For the "Home" row this is one Tab from &Open to &Convert;
    // rows starting at &Open need none. The assert inside ends the test if menu mode is lost, as
    // the loop might otherwise not end.
    while (Selected(target) != c.From) {
      Key(VK_TAB);
      ASSERT_TRUE(target->IsActive());
    }
    // Shift goes down only now, since the Tabs above must run forwards.
    if (c.Shift) Hold(VK_SHIFT);
    Key(c.Key);
    if (c.Shift) Release(VK_SHIFT);
    EXPECT_EQ(String(c.Expected), Selected(target));
    EXPECT_TRUE(target->IsActive());
    // Leaves menu mode entirely, so that the next F10 starts at the first item of the main menu
    // again.
    Key(VK_ESCAPE);
    EXPECT_FALSE(target->IsActive());
    EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  }
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(BarInput, AltAndF10EndMenuModeAsCancelled) {
  Button(u"&Open");
  TMenuModeBar* bar = Show();
  // Closes tells whether the key ends menu mode. Alt does so whatever UseF10ForMenu says; F10 does
  // so only while that option is on.
  struct TCase {
    const char* Name;
    Word Key;
    bool UseF10;
    bool Closes;
  } cases[] = {
      {"Alt", VK_MENU, true, true},
      {"Alt without F10 for menus", VK_MENU, false, true},
      {"F10", VK_F10, true, true},
      {"F10 turned off", VK_F10, false, false},
  };
  for (const TCase& c : cases) {
    Manager->SetUseF10ForMenu(c.UseF10);
    // Menu mode is entered from code, not by a key, so the key under test is the first one the
    // active bar sees.
    bar->BarGetFocus(ControlOf(Toolbar->ItemLinks()->Items(0)->Item()));
    Key(c.Key);
    EXPECT_EQ(!c.Closes, bar->IsActive()) << c.Name;
    if (c.Closes) {
      EXPECT_EQ(bcrCancel, bar->CloseUpReason()) << c.Name;
      EXPECT_EQ(nullptr, zqBar::CurrentBarControl()) << c.Name;
      EXPECT_EQ(u"-", Selected(bar)) << c.Name;
    }
    // After the row where F10 is turned off the bar is still active; this closes it so that no row
    // depends on the one before.
    bar->BarLostFocus();
  }
}

TEST_F(BarInput, ASharedAcceleratorSelectsInTurnAUniqueOneRuns) {
  Button(u"&Open");
  Button(u"&Output");
  Button(u"&Convert");
  TzqBarButton* disabled = Button(u"&Rip");
  disabled->SetEnabled(false);
  TMenuModeBar* bar = Show();
  // Menu mode starts with nothing selected, so the first O finds the first match. The presses then
  // go &Open, &Output and round to &Open.
  bar->BarGetFocus(nullptr);
  Key('O');
  EXPECT_EQ(u"&Open", Selected(bar));
  Key('O');
  EXPECT_EQ(u"&Output", Selected(bar));
  Key('O');
  EXPECT_EQ(u"&Open", Selected(bar));
  // Asked before any single count is read, because the reads with [] further down add entries to
  // the map.
  EXPECT_TRUE(Clicks.empty());
  EXPECT_TRUE(bar->IsActive());
  // A disabled item's accelerator does nothing.
  Key('R');
  EXPECT_EQ(u"&Open", Selected(bar));
  EXPECT_EQ(0, Clicks[u"&Rip"]);
  Key('C');
  EXPECT_EQ(1, Clicks[u"&Convert"]);
  // The shared accelerator has moved the selection three times by now and run neither of its two
  // buttons.
  EXPECT_EQ(0, Clicks[u"&Open"] + Clicks[u"&Output"]);
  // Running it closed menu mode.
  EXPECT_FALSE(bar->IsActive());
  EXPECT_EQ(bcrEnter, bar->CloseUpReason());
}

TEST_F(BarInput, AMenuEntrySelectedFromTheKeyboardOpensWithoutAnimation) {
  TzqBarButton* open = Button(u"&Open");
  auto* tools = Add<TzqBarSubItem>(u"&Tools");
  TMenuModeBar* bar = Show();
  auto* control = dynamic_cast<TzqBarSubItemControl*>(ControlOf(tools));
  ASSERT_NE(nullptr, control);
  MoveOver(bar, tools);
  ASSERT_EQ(u"&Tools", Selected(bar));
  // The mouse selected the entry, so it may open with animation. The same control is asked again
  // below after a key has selected it.
  EXPECT_TRUE(control->ShowAnimation());
  // Takes the selection off the menu entry, so that the Right key starts at &Open and really
  // selects the entry anew.
  MoveOver(bar, open);
  bar->BarGetFocus(ControlOf(open));
  ASSERT_TRUE(bar->IsActive());
  Key(VK_RIGHT);
  ASSERT_EQ(u"&Tools", Selected(bar));
  EXPECT_FALSE(control->ShowAnimation());
  Key(VK_ESCAPE);
}

// A bar whose keyboard item the mouse may not take away, as the ribbon's groups.
class TNavigationKeepingBar : public TMenuModeBar {
 public:
  using TMenuModeBar::TMenuModeBar;
  // Adds to the options of the base bar instead of replacing them, so the bar differs from the
  // others in this one point.
  TzqBarBehaviorOptions GetBehaviorOptions() override {
    TzqBarBehaviorOptions o = TMenuModeBar::GetBehaviorOptions();
    o.Include(bboMouseCantUnselectNavigationItem);
    return o;
  }
};

TEST_F(BarInput, InKeyboardNavigationTheMouseCannotTakeTheItemAway) {
  TzqBarButton* open = Button(u"&Open");
  TzqBarButton* stop = Button(u"&Stop");
  // The same steps as Show, written out because Show makes a plain TMenuModeBar. The window goes
  // into Windows for TearDown all the same.
  auto* bar = new TNavigationKeepingBar(Manager);
  Windows.push_back(bar);
  bar->SetParent(Form);
  bar->SetBounds(10, 20, 400, 40);
  bar->SetItemLinks(Toolbar->ItemLinks());
  bar->SetVisible(true);
  bar->HandleNeeded();
  Layout(bar);
  Application->ProcessMessages();
  bar->BarGetFocus(ControlOf(open));
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  // Focus alone is not keyboard navigation: the navigation controller has to hold an object of
  // this bar. The assert below confirms that before the mouse is tried.
  nav->SelectDefaultObject(bar->IAccessibilityHelper());
  ASSERT_TRUE(nav->IsNavigationBarControl(bar));
  ASSERT_EQ(u"&Open", Selected(bar));
  MoveOver(bar, stop);
  EXPECT_EQ(u"&Open", Selected(bar));
  // Out of keyboard navigation the hover selects as ever.
  nav->StopKeyboardHandling();
  nav->LeaveNavigationMode();
  // The cursor is still over &Stop from the refused hover. Going to &Open first makes the way back
  // a real movement.
  MoveOver(bar, open);
  MoveOver(bar, stop);
  EXPECT_EQ(u"&Stop", Selected(bar));
  bar->BarLostFocus();
}

TEST_F(BarInput, EnterOnTheSelectedItemPutsWaitingKeyTipsAwayAndRunsIt) {
  TzqBarButton* open = Button(u"&Open");
  TMenuModeBar* bar = Show();
  bar->BarGetFocus(ControlOf(open));
  TzqBarNavigationController* nav = zqBar::NavigationControllerInstance();
  // Starts the wait for key tips directly on the controller; the point is that Enter ends the wait
  // before running the item.
  nav->BeginKeyTipsWaiting(bar->IAccessibilityHelper());
  ASSERT_TRUE(nav->IsKeyTipsWaiting());
  // The Enter that choosing by accelerator sends the bar itself.
  SendMessage(bar->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(nav->IsKeyTipsWaiting());
  EXPECT_EQ(1, Clicks[u"&Open"]);
  // Running the item has normally closed the bar already; the check keeps the cleanup from calling
  // a window that is gone.
  if (zqBar::IsLiveBarControl(bar)) bar->BarLostFocus();
}

TEST_F(BarInput, AMenuThatRefusesTheDraggedItemStaysShutUnderIt) {
  Button(u"Open");
  auto* tools = Add<TzqBarSubItem>(u"Tools");
  TMenuModeBar* bar = Show();
  auto* control = dynamic_cast<TzqBarSubItemControl*>(ControlOf(tools));
  ASSERT_NE(nullptr, control);
  // The shared design controller and the dragged item are set only while customizing; both are
  // cleared before the test ends, as other tests use the same controller.
  Manager->Customizing(true);
  // Dragged onto itself the menu could only hold itself.
  Manager->SetDragging(tools, Toolbar->ItemLinks()->Items(1));
  bar->SelectItemControl(control);
  ASSERT_EQ(u"Tools", Selected(bar));
  EXPECT_FALSE(control->ShowAnimation());
  EXPECT_FALSE(control->IsActive());
  // Selects the other item in between, so that selecting the menu again is a change. Otherwise the
  // second half would test nothing.
  bar->SelectItemControl(ControlOf(Toolbar->ItemLinks()->Items(0)->Item()));
  ASSERT_EQ(u"Open", Selected(bar));
  // With no item being dragged, nothing is left for the menu to refuse, and the same selection now
  // opens it.
  Manager->SetDragging(nullptr, nullptr);
  bar->SelectItemControl(control);
  ASSERT_EQ(u"Tools", Selected(bar));
  EXPECT_TRUE(control->IsActive());
  bar->SelectItemControl(nullptr);
  // The menu is shut before customizing ends, so it does not stay open into TearDown.
  if (control->IsActive()) control->Deactivate(true);
  Manager->Customizing(false);
  zqBar::SharedDesignController()->ClearSelection();
}

TEST_F(BarInput, BarsKeepTheChainOfActiveBars) {
  Button(u"Open");
  TMenuModeBar* first = Show();
  TzqBar* other = Manager->Bars()->Add();
  Add<TzqBarButton>(u"Tools", other);
  TMenuModeBar* second = Show(other, 80);
  first->BarGetFocus(nullptr);
  // The parent must be set before the second bar takes the focus. It is what keeps the first bar
  // in the chain when the second becomes the current one.
  second->SetParentBar(first);
  second->BarGetFocus(nullptr);
  EXPECT_EQ(second, zqBar::CurrentBarControl());
  EXPECT_EQ(first, second->PrevActiveBarControl());
  EXPECT_TRUE(first->IsInActiveChain());
  // Closing the opened bar closes the one that opened it, for the same reason.
  second->HideAll(bcrEscape);
  EXPECT_FALSE(second->IsActive());
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(bcrEscape, first->CloseUpReason());
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  // TearDown deletes the windows in the order they were made, so the first bar goes before the
  // second. The link is cut so that the second does not still name a freed bar as its parent.
  second->SetParentBar(nullptr);
}

TEST_F(BarInput, OnlyTheFocusedBarLosesTheFocus) {
  Button(u"Open");
  Dock(Toolbar, dsTop, 0);
  Toolbar->SetIsMainMenu(true);
  TzqBar* tools = Manager->Bars()->Add();
  Add<TzqBarButton>(u"Tools", tools);
  TzqBarControl* other = Dock(tools, dsTop, 1);
  Application->ProcessMessages();
  // Read after the toolbar has become the main menu and messages have run, since its window is
  // made again then.
  TzqBarControl* menu = Toolbar->BarControl();
  Key(VK_MENU);
  ASSERT_TRUE(menu->IsActive());
  ASSERT_EQ(menu, Manager->FocusedBarControl());
  // This bar does not hold the focus, so the call must leave both the active menu and the
  // manager's focused bar alone.
  other->BarLostFocus();
  EXPECT_TRUE(menu->IsActive());
  EXPECT_EQ(menu, Manager->FocusedBarControl());
  menu->BarLostFocus();
  EXPECT_FALSE(menu->IsActive());
  EXPECT_NE(menu, Manager->FocusedBarControl());
}

TEST_F(BarInput, CtrlTabMovesToTheNextUsableToolbarOfThisManagerOrTheNext) {
  Button(u"Open");
  Dock(Toolbar, dsTop, 0);
  Toolbar->SetIsMainMenu(true);
  Application->ProcessMessages();
  TzqBarControl* first = Toolbar->BarControl();
  TzqBar* hidden = Manager->Bars()->Add();
  Add<TzqBarButton>(u"Hidden", hidden);
  Dock(hidden, dsTop, 1);
  // Hidden after it has been docked, so it has had a window and an item and is passed over for its
  // visibility alone. The next toolbar is visible but has no items, the other reason to be passed
  // over.
  hidden->SetVisible(false);
  TzqBar* empty = Manager->Bars()->Add();
  Dock(empty, dsTop, 2);
  TzqBar* tools = Manager->Bars()->Add();
  Add<TzqBarButton>(u"Tools", tools);
  TzqBarControl* third = Dock(tools, dsTop, 3);
  // A second manager of the same form, on a panel of it.
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 200, 500, 60);
  // The panel owns this manager, so its bars dock on the panel. Ctrl+Tab reaches them after the
  // bars of the first manager.
  auto* otherManager = new TzqBarManager(panel);
  TzqBar* others = otherManager->Bars()->Add();
  auto* help = static_cast<TzqBarButton*>(otherManager->AddItem(TzqBarButton::StaticClass()));
  help->SetCaption(u"Help");
  others->ItemLinks()->Add(help);
  TzqBarControl* fourth = Dock(others, dsTop, 0);
  Key(VK_MENU);
  ASSERT_TRUE(first->IsActive());
  // Ctrl stays down through the next presses, so every Tab up to its release is a Ctrl+Tab. The
  // way is menu, Tools, Help, menu, and with Shift added back to Help.
  Hold(VK_CONTROL);
  Key(VK_TAB);
  EXPECT_FALSE(first->IsActive());
  ASSERT_TRUE(third->IsActive());
  EXPECT_EQ(u"Tools", Selected(third));
  Key(VK_TAB);
  ASSERT_TRUE(fourth->IsActive());
  EXPECT_EQ(u"Help", Selected(fourth));
  // Past the last manager's bars: round to the first.
  Key(VK_TAB);
  ASSERT_TRUE(first->IsActive());
  Hold(VK_SHIFT);
  Key(VK_TAB);
  EXPECT_TRUE(fourth->IsActive());
  Release(VK_SHIFT);
  Release(VK_CONTROL);
  Key(VK_ESCAPE);
  EXPECT_FALSE(fourth->IsActive());
  // With no other usable bar the focus stays.
  delete otherManager;
  tools->SetVisible(false);
  Application->ProcessMessages();
  Key(VK_MENU);
  ASSERT_TRUE(first->IsActive());
  Hold(VK_CONTROL);
  Key(VK_TAB);
  EXPECT_TRUE(first->IsActive());
  Release(VK_CONTROL);
  Key(VK_ESCAPE);
  EXPECT_FALSE(first->IsActive());
}

TEST_F(BarInput, TheWindowNeverActivatesAndLosingTheFocusEndsMenuMode) {
  Button(u"Open");
  TMenuModeBar* bar = Show();
  // MA_NOACTIVATE lets the click through but keeps the form active, so a press on a bar does not
  // take the activation from it.
  EXPECT_EQ(LRESULT(MA_NOACTIVATE), SendMessage(bar->Handle(), WM_MOUSEACTIVATE, WPARAM(Form->Handle()), 0));
  bar->BarGetFocus(nullptr);
  // Sent straight to the window: the loss of focus is what counts here, whether or not the bar
  // held the real focus.
  SendMessage(bar->Handle(), WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(bar->IsActive());
  EXPECT_EQ(bcrCancel, bar->CloseUpReason());
  // Closing a bar window asks its form instead.
  int asked = 0;
  // Refuses to close, so the form and the bar survive the request and the bar can be checked
  // afterwards.
  Form->SetOnCloseQuery([&](TObject*, bool& ACanClose) {
    ++asked;
    ACanClose = false;
  });
  SendMessage(bar->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(zqBar::IsLiveBarControl(bar));
  // The handler refers to the local counter, and the form outlives this test body, so it has to be
  // taken off here.
  Form->SetOnCloseQuery(nullptr);
}

// ---- the mouse ----

TEST_F(BarInput, AHoverMakesALargeButtonHotAndShowsItsHintAfterASecond) {
  auto* large = Add<TzqBarLargeButton>(u"Convert");
  large->SetHint(u"Convert the files");
  TzqBarButton* stop = Button(u"Stop");
  // The text before the bar sign is the short hint, which is what the hint window shows further
  // down.
  stop->SetHint(u"Stop converting|Stops the running job");
  TMenuModeBar* bar = Show();
  MoveOver(bar, large);
  EXPECT_EQ(u"Convert", Selected(bar));
  EXPECT_TRUE(ControlOf(large)->IsHighlighted());
  EXPECT_EQ(TzqBarViewState::bvsHot, bar->ViewState());
  EXPECT_TRUE(Manager->IsMouseTracking(bar));
  // 980 ms is just short of the second; the 30 ms after it bring the total to 1010 and the hint
  // must be there.
  Wait(980);
  EXPECT_FALSE(HintVisible());
  Wait(30);
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(u"Convert the files", HintText());
  // 20 pixels below the cursor.
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.Y + 20, zqBarHints::HintWindow()->BoundsRect().Top);
  EXPECT_EQ(cursor.X, zqBarHints::HintWindow()->BoundsRect().Left);
  // The next button while a hint shows: at once, with its short hint.
  MoveOver(bar, stop);
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(u"Stop converting", HintText());
  EXPECT_FALSE(ControlOf(large)->IsHighlighted());
  // Off the bar: the hot state and the hint go; back within 400 ms: at once.
  MoveTo(Form, TPoint{450, 250});
  // Gives the bar time to notice that the mouse has left, yet stays within the 400 ms in which the
  // next hint comes at once.
  Wait(100);
  EXPECT_EQ(u"-", Selected(bar));
  EXPECT_EQ(TzqBarViewState::bvsNormal, bar->ViewState());
  EXPECT_FALSE(HintVisible());
  MoveOver(bar, large);
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(u"Convert the files", HintText());
  // Later than 400 ms: after a second again.
  MoveTo(Form, TPoint{450, 250});
  // 500 ms is past that limit, so the next hover has to wait the full second again.
  Wait(500);
  MoveOver(bar, large);
  EXPECT_FALSE(HintVisible());
  Wait(1010);
  EXPECT_TRUE(HintVisible());
  // The hint goes after ten seconds.
  Wait(9980);
  EXPECT_TRUE(HintVisible());
  Wait(40);
  EXPECT_FALSE(HintVisible());
}

TEST_F(BarInput, NearTheWorkAreasBottomAButtonsHintGoesAboveTheBar) {
  TzqBarButton* stop = Button(u"Stop");
  stop->SetHint(u"Stop converting");
  Form->SetBounds(100, 640, 500, 100);
  TMenuModeBar* bar = Show();
  MoveOver(bar, stop);
  Wait(1010);
  ASSERT_TRUE(HintVisible());
  const TRect hint = zqBarHints::HintWindow()->BoundsRect();
  POINT cursor{};
  GetCursorPos(&cursor);
  // Makes sure the case applies: a hint 20 pixels below the cursor would reach past 728. If the
  // hint or the form's place changed so that it fitted, the check below would have nothing to
  // show.
  ASSERT_GT(cursor.Y + 20 + hint.Height(), 728);
  // The hint ends where the bar begins. With the bar's top at 690 and a hint 18 high, its top is
  // 672.
  EXPECT_EQ(bar->ClientToScreen(TPoint{0, 0}).Y - hint.Height(), hint.Top);
}

TEST_F(BarInput, InMenuModeAPressAndAReleaseOverTheButtonClickItOnce) {
  auto* large = Add<TzqBarLargeButton>(u"Convert");
  bool drawnPressed = false;
  // Replaces nothing but the empty handler of a plain item. It samples the drawn state inside the
  // click, as that state is gone again once the command returns.
  large->SetOnClick([&](TObject*) {
    ++Clicks[u"Convert"];
    drawnPressed = static_cast<TzqBarButtonControl*>(ControlOf(large))->IsDrawnPressed();
  });
  TMenuModeBar* bar = Show();
  bar->BarGetFocus(nullptr);
  MoveOver(bar, large);
  Press();
  // The press alone must run nothing; the click comes with the release.
  EXPECT_EQ(0, Clicks[u"Convert"]);
  ReleaseButton();
  EXPECT_EQ(1, Clicks[u"Convert"]);
  // A toolbar button is drawn pressed while its command runs.
  EXPECT_TRUE(drawnPressed);
  EXPECT_FALSE(static_cast<TzqBarButtonControl*>(ControlOf(large))->IsDrawnPressed());
  EXPECT_FALSE(bar->IsActive());
  EXPECT_EQ(bcrEnter, bar->CloseUpReason());
  // A release away from every item clicks nothing.
  bar->BarGetFocus(nullptr);
  MoveOver(bar, large);
  Press();
  // x = 350 lies inside the 400 pixel wide bar but to the right of its one item, so the release
  // meets no control.
  MoveTo(bar, TPoint{350, 20});
  ReleaseButton();
  EXPECT_EQ(1, Clicks[u"Convert"]);
  // Outside menu mode the base bar window runs nothing.
  bar->BarLostFocus();
  MoveOver(bar, large);
  Press();
  ReleaseButton();
  EXPECT_EQ(1, Clicks[u"Convert"]);
}

TEST_F(BarInput, AClickThatFreesTheBarDoesNotTouchItAfterwards) {
  TzqBarButton* close = Add<TzqBarButton>(u"Close");
  TMenuModeBar* bar = Show();
  int clicks = 0;
  // The handler deletes the very window that is still working on the release. Whatever the bar
  // does after running a command must first find out whether it still exists.
  close->SetOnClick([&](TObject*) {
    ++clicks;
    delete bar;
  });
  bar->BarGetFocus(nullptr);
  MoveOver(bar, close);
  Press();
  ReleaseButton();
  EXPECT_EQ(1, clicks);
  // From here on the pointer may be given to IsLiveBarControl but not called through. Windows
  // still lists it, and TearDown asks the same question.
  EXPECT_FALSE(zqBar::IsLiveBarControl(bar));
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
  // And by the keyboard.
  TMenuModeBar* again = Show();
  // The old handler would delete the first bar again, so it has to be replaced before the next
  // click.
  close->SetOnClick([&](TObject*) {
    ++clicks;
    delete again;
  });
  again->BarGetFocus(ControlOf(close));
  Key(VK_RETURN);
  EXPECT_EQ(2, clicks);
  EXPECT_FALSE(zqBar::IsLiveBarControl(again));
}

TEST_F(BarInput, ADoubleClickIsTwoPressesUnlessTheControlTakesDoubleClicks) {
  TzqBarButton* open = Button(u"Open");
  TMenuModeBar* bar = Show();
  bar->BarGetFocus(nullptr);
  MoveOver(bar, open);
  // The window of a manager in the standard style asks for no double clicks.
  TRect r = bar->GetItemRect(ControlOf(open));
  // The messages are sent to the window directly, so the position is packed in client coordinates
  // and the driver's cursor plays no part.
  LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMessage(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(bar->Handle(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(1, Clicks[u"Open"]);
  // The first click ended menu mode; without it the base bar window would not run the button at
  // the second.
  bar->BarGetFocus(ControlOf(open));
  SendMessage(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  // The double click is handled as an ordinary press, which the message the bar kept shows. With
  // the release that follows, it makes the second click.
  EXPECT_EQ(UINT(WM_LBUTTONDOWN), UINT(bar->CurrentMessage().Msg));
  SendMessage(bar->Handle(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(2, Clicks[u"Open"]);
}

TEST_F(BarInput, ADoubleClickWhileDesigningOpensTheItemsDesigner) {
  TzqBarButton* open = Button(u"Open");
  TMenuModeBar* bar = Show();
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  Form->SetDesigning(true);
  // Declared after the designer, so it runs first at the end of the scope and takes the designer
  // off the manager before it is destroyed. This holds also when an ASSERT returns early.
  auto restore = ScopeExit([&] {
    Form->SetDesigning(false);
    Manager->SetDesigner(nullptr);
  });
  ASSERT_TRUE(Manager->Designing());
  bar->SelectItemControlByKey(ControlOf(open));
  TRect r = bar->GetItemRect(ControlOf(open));
  LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMessage(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessage(bar->Handle(), WM_LBUTTONUP, 0, at);
  // Exactly one request, for this item; the release that follows neither asks again nor clicks the
  // button.
  EXPECT_EQ(std::vector<TComponent*>{open}, designer.EventHandlersShown);
  EXPECT_EQ(0, Clicks[u"Open"]);
}

TEST_F(BarInput, ADisabledSubItemOpensOnlyForTheDesignerAndNeverWhenInternal) {
  TTestBarDesigner designer;
  Manager->SetDesigner(&designer);
  auto restore = ScopeExit([&] {
    Form->SetDesigning(false);
    Manager->SetDesigner(nullptr);
  });
  // Enabled and internal opens; disabled opens only in the designer, and not even there when
  // internal. The third row shows that being internal does not shut an enabled menu.
  const struct {
    bool Designing, Enabled, Internal, Opens;
  } cases[] = {{false, false, false, false},
               {false, false, true, false},
               {true, true, true, true},
               {true, false, false, true},
               {true, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Designing ? "designing" : "running") + (c.Enabled ? ", enabled" : ", disabled") +
                 (c.Internal ? ", internal" : ""));
    // Each row builds a toolbar of its own and deletes it at the end, so no open menu or selection
    // carries over to the next.
    TzqBar* toolbar = Manager->Bars()->Add();
    auto* tools = Add<TzqBarSubItem>(u"Tools", toolbar);
    AddTo<TzqBarButton>(u"Options", tools->ItemLinks());
    tools->SetEnabled(c.Enabled);
    tools->SetIsInternal(c.Internal);
    // Switched on after the items are in place and before the toolbar gets its window.
    Form->SetDesigning(c.Designing);
    ASSERT_EQ(c.Designing, Manager->Designing());
    TzqBarControl* bar = Dock(toolbar, dsTop, 0);
    ASSERT_TRUE(bar);
    MoveOver(bar, tools);
    Press();
    ReleaseButton();
    auto* menu = dynamic_cast<TCustomzqBarControl*>(tools->ItemLinks()->BarControl());
    // The menu's window object may be missing altogether. HandleAllocated is asked before Handle,
    // because asking for Handle would create the window that is being looked for.
    EXPECT_EQ(c.Opens, menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
    // Closes the menu while the links it shows still exist; the toolbar that holds them is deleted
    // next.
    if (menu) menu->HideAll(bcrCancel);
    Form->SetDesigning(false);
    delete toolbar;
    Application->ProcessMessages();
  }
}

TEST_F(BarInput, MovingOverABarOutsideTheActiveChainChangesNothing) {
  Button(u"Open");
  TMenuModeBar* menu = Show();
  TzqBar* other = Manager->Bars()->Add();
  auto* tools = Add<TzqBarButton>(u"Tools", other);
  TMenuModeBar* toolbar = Show(other, 80);
  menu->BarGetFocus(nullptr);
  EXPECT_FALSE(toolbar->IsInActiveChain());
  MoveOver(toolbar, tools);
  EXPECT_EQ(u"-", Selected(toolbar));
  EXPECT_EQ(TzqBarViewState::bvsNormal, toolbar->ViewState());
  EXPECT_FALSE(Manager->IsMouseTracking(toolbar));
  // A press outside the chain ends it (the bars' mouse hook).
  Press();
  ReleaseButton();
  EXPECT_FALSE(menu->IsActive());
  // Once the chain ends, the toolbar takes the mouse again.
  menu->BarLostFocus();
  // The cursor is still at the middle of the item from before. One pixel to the side makes this a
  // new movement, which the bar answers now that the chain has ended.
  MoveOver(toolbar, tools, 1);
  EXPECT_EQ(u"Tools", Selected(toolbar));
}

// ---- customizing ----

TEST_F(BarInput, TheSelectionOperationFollowsButtonShiftAndTheDesignersSelection) {
  Button(u"Open");
  Button(u"Save");
  TMenuModeBar* bar = Show();
  Manager->Customizing(true);
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  TzqBarItemLink* open = Toolbar->ItemLinks()->Items(0);
  TzqBarItemLink* save = Toolbar->ItemLinks()->Items(1);
  // Describes the selection before the press: nothing, the subject alone, or the subject together
  // with a second link. The subject is always the first link, so the rows "on another" simply
  // leave it unselected.
  enum TSelection { None, Alone, WithAnother };
  struct TCase {
    const char* Name;
    bool Subject;
    TSelection Selection;
    TMouseButton Button;
    TShiftState Shift;
    TzqBarSelectionOperation Expected;
  } cases[] = {
      {"no subject", false, Alone, mbRight, {}, soExclusive},
      {"right on the selected one", true, Alone, mbRight, {}, soAdd},
      {"right in a larger selection", true, WithAnother, mbRight, {}, soExclusive},
      {"right on another", true, None, mbRight, {}, soExclusive},
      {"Shift on the selected one", true, Alone, mbLeft, {ssShift}, soExclude},
      {"Shift on another", true, None, mbLeft, {ssShift}, soAdd},
      {"Shift and Ctrl", true, None, mbLeft, {ssShift, ssCtrl}, soExclusive},
      {"plain left", true, Alone, mbLeft, {}, soExclusive},
  };
  for (const TCase& c : cases) {
    // The selection is built afresh for each row. A right press on the sole selected link gives
    // soAdd, which keeps it; with a second link selected the same press gives soExclusive.
    designer->ClearSelection();
    if (c.Selection != None) designer->SelectItem(open, soExclusive);
    if (c.Selection == WithAnother) designer->SelectItem(save, soAdd);
    EXPECT_EQ(c.Expected, bar->GetSelectionOperation(c.Button, c.Shift, c.Subject ? open : nullptr)) << c.Name;
  }
  designer->ClearSelection();
  Manager->Customizing(false);
}

TEST_F(BarInput, WhileCustomizingTheSelectionOutlivesItsControlButNotItsLink) {
  Button(u"Open");
  TzqBarButton* save = Button(u"Save");
  TMenuModeBar* bar = Show();
  Manager->Customizing(true);
  MoveOver(bar, save);
  Press();
  ReleaseButton();
  ASSERT_EQ(u"Save", Selected(bar));
  // A control made again for the link (its item changed) is selected again.
  TzqBarItemLink* link = Toolbar->ItemLinks()->Items(1);
  ASSERT_FALSE(Manager->IsUpdateLocked());
  // The control is destroyed and made again while the link stays. The bar must follow the link to
  // the new control, so the comparison is with the link's control of now, not with a pointer kept
  // from before.
  link->RecreateControl();
  ASSERT_NE(nullptr, link->Control());
  EXPECT_EQ(link->Control(), bar->SelectedItemControl());
  // A freed link is forgotten, never kept.
  delete link;
  EXPECT_EQ(u"-", Selected(bar));
  Manager->Customizing(false);
  zqBar::SharedDesignController()->ClearSelection();
  // Outside customizing the bar selects nothing once the control goes.
  TzqBarItemLink* open = Toolbar->ItemLinks()->Items(0);
  bar->SelectItemControl(open->Control());
  ASSERT_EQ(u"Open", Selected(bar));
  // The same step as above with the opposite result: without customizing, the selection ends with
  // the control.
  open->RecreateControl();
  EXPECT_EQ(u"-", Selected(bar));
}

TEST_F(BarInput, ACustomizingPressArmsTheDragWhichStartsPastTheDragDistance) {
  TzqBarButton* open = Button(u"Open");
  Button(u"Save");
  TMenuModeBar* bar = Show();
  int drags = 0;
  TzqBarItemLink* dragged = nullptr;
  // The hook is given a lambda without captures, so it reaches the locals of this test through
  // static pointers. These point to nothing valid once the test returns, which is why TearDown
  // clears the hook.
  static int* sDrags;
  static TzqBarItemLink** sDragged;
  sDrags = &drags;
  sDragged = &dragged;
  zqBar::RunItemDragProc = [](TzqBarManager*, TzqBarItem*, TzqBarItemLink* ALink) {
    ++*sDrags;
    *sDragged = ALink;
  };
  Manager->Customizing(true);
  MoveOver(bar, open);
  Press();
  // The press only arms the drag: the link is noted as dragged, the mouse is captured, and nothing
  // runs until the cursor has moved far enough.
  EXPECT_TRUE(bar->DragDown());
  EXPECT_EQ(bar->Handle(), GetCapture());
  EXPECT_EQ(Toolbar->ItemLinks()->Items(0), Manager->DraggingItemLink());
  EXPECT_TRUE(zqBar::SharedDesignController()->IsSelected(Toolbar->ItemLinks()->Items(0)));
  // Within the drag distance nothing starts; past it the drag starts once.
  MoveOver(bar, open, 1);
  EXPECT_EQ(0, drags);
  // 20 pixels from the middle is past the distance and starts the drag. The move to 25 must not
  // start a second one, as the first has disarmed the bar.
  MoveOver(bar, open, 20);
  MoveOver(bar, open, 25);
  EXPECT_EQ(1, drags);
  EXPECT_EQ(Toolbar->ItemLinks()->Items(0), dragged);
  EXPECT_FALSE(bar->DragDown());
  ReleaseButton();
  // Losing the capture abandons an armed drag.
  MoveOver(bar, open);
  Press();
  ASSERT_TRUE(bar->DragDown());
  // Takes the capture away with the button still down, as another window might. The button is
  // released for the driver only afterwards, and the count of drags stays at 1.
  ReleaseCapture();
  Application->ProcessMessages();
  EXPECT_FALSE(bar->DragDown());
  EXPECT_EQ(nullptr, Manager->DraggingItemLink());
  ReleaseButton();
  EXPECT_EQ(1, drags);
  Manager->Customizing(false);
  zqBar::SharedDesignController()->ClearSelection();
}

// ---- the controls ----

TEST_F(BarInput, TheArrowOfADropDownButtonNeverClicks) {
  TzqBarButton* open = Button(u"Open");
  open->SetButtonStyle(bsDropDown);
  TMenuModeBar* bar = Show();
  TzqBarItemControl* control = ControlOf(open);
  // Asserted before the parts are indexed. Part 0 is the button and part 1 the arrow, and they
  // meet at a common edge.
  ASSERT_EQ(2u, control->Parts().size());
  const TRect arrow = control->Parts()[1];
  const TRect button = control->Parts()[0];
  EXPECT_GT(arrow.Width(), 0);
  EXPECT_EQ(button.Right, arrow.Left);
  bar->BarGetFocus(nullptr);
  MoveTo(bar, TPoint{(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
  Press();
  ReleaseButton();
  EXPECT_EQ(0, Clicks[u"Open"]);
  // Enters menu mode anew, so that the press on the button part does not depend on what the press
  // on the arrow left behind.
  bar->BarGetFocus(nullptr);
  MoveTo(bar, TPoint{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2});
  Press();
  ReleaseButton();
  EXPECT_EQ(1, Clicks[u"Open"]);
}

TEST_F(BarInput, AButtonPressedFromCodeIsActiveInItsPressedBar) {
  TzqBarButton* open = Button(u"Open");
  TzqBarButton* save = Button(u"Save");
  TMenuModeBar* bar = Show();
  // For a button without a drop-down this presses it without running its command, so the click
  // count stays at 0.
  open->DropDown(false);
  EXPECT_TRUE(ControlOf(open)->IsActive());
  EXPECT_TRUE(bar->IsDowned());
  EXPECT_EQ(u"Open", Selected(bar));
  EXPECT_EQ(0, Clicks[u"Open"]);
  bar->SelectItemControlByKey(ControlOf(save));
  EXPECT_FALSE(ControlOf(open)->IsActive());
}

TEST_F(BarInput, ACheckedGroupButtonTogglesOncePerClick) {
  TzqBarButton* left = Button(u"Left");
  TzqBarButton* right = Button(u"Right");
  for (TzqBarButton* b : {left, right}) {
    b->SetButtonStyle(bsChecked);
    b->SetGroupIndex(1);
  }
  TMenuModeBar* bar = Show();
  auto click = [&](TzqBarButton* AButton) {
    // Each click ends menu mode, and outside it the base bar window runs nothing, so it is entered
    // again every time.
    bar->BarGetFocus(nullptr);
    MoveOver(bar, AButton);
    Press();
    ReleaseButton();
  };
  click(left);
  EXPECT_TRUE(left->Down());
  click(right);
  EXPECT_TRUE(right->Down());
  EXPECT_FALSE(left->Down());
  // The last down button of a group stays down unless all may be up.
  click(right);
  EXPECT_TRUE(right->Down());
  right->SetAllowAllUp(true);
  click(right);
  EXPECT_FALSE(right->Down());
  // Right was clicked three times: going down, staying down as the last of its group, and coming
  // up. The click that could not raise it ran its handler as well.
  EXPECT_EQ(1, Clicks[u"Left"]);
  EXPECT_EQ(3, Clicks[u"Right"]);
}

TEST_F(BarInput, LargeButtonSizesCaptionsAndPictures) {
  auto* fixed = Add<TzqBarLargeButton>(u"A caption much wider than eighty pixels");
  fixed->SetShowCaption(true);
  fixed->SetWidth(80);
  fixed->SetHeight(60);
  auto* plain = Add<TzqBarLargeButton>(u"Glyph only");
  plain->SetShowCaption(false);
  SquareGlyph(plain, clRed, 32, 32, true);
  auto* hotOnly = Add<TzqBarLargeButton>(u"Hot");
  TBitmap hot;
  hot.SetSize(24, 24);
  hotOnly->SetHotGlyph(&hot);
  TMenuModeBar* bar = Show();
  // The set width and height win over the caption, which would need more than 80 pixels.
  EXPECT_EQ(80, ControlOf(fixed)->CalcWidth());
  EXPECT_EQ(60, ControlOf(fixed)->CalcHeight());
  EXPECT_EQ((TzqBarItemControlViewStructure{cpIcon, cpText}), ControlOf(fixed)->GetViewLevelPaintStyle());
  // ShowCaption off: the glyph only, sized by it.
  EXPECT_EQ((TzqBarItemControlViewStructure{cpIcon}), ControlOf(plain)->GetViewLevelPaintStyle());
  EXPECT_EQ(cvsLarge, ControlOf(plain)->GetViewSize());
  // The 32 x 32 glyph plus the button's margins: 42 wide and 38 high.
  EXPECT_EQ(32 + 10, ControlOf(plain)->CalcWidth());
  EXPECT_EQ(32 + 6, ControlOf(plain)->CalcHeight());
  // AutoGrayScale: grey until hot; off, never grey.
  EXPECT_TRUE(ControlOf(plain)->UsesGrayScaleGlyph());
  MoveOver(bar, plain);
  EXPECT_FALSE(ControlOf(plain)->UsesGrayScaleGlyph());
  MoveTo(Form, TPoint{450, 250});
  // The hot state has to be gone before the next check. Otherwise the glyph would be in colour
  // because of the mouse and not because AutoGrayScale is off.
  Wait(100);
  plain->SetAutoGrayScale(false);
  EXPECT_FALSE(ControlOf(plain)->UsesGrayScaleGlyph());
  // Only a hot glyph: shown in both states.
  for (bool isHot : {false, true}) {
    // Reset in each round, so that a result left from the round before cannot pass for a new one.
    Integer index = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    EXPECT_TRUE(ControlOf(hotOnly)->GetImageInfo(cvsLarge, isHot, index, images, glyph)) << isHot;
    EXPECT_EQ(hotOnly->HotGlyph(), glyph) << isHot;
  }
}

// A bar that lends a glyph of its own to items without one.
class TGlyphLendingBar : public TMenuModeBar {
 public:
  using TMenuModeBar::TMenuModeBar;
  // The bar does not own the bitmap; the test sets Lent to one of its locals or to null.
  TBitmap* GetDefaultItemGlyph() override { return Lent; }
  TBitmap* Lent = nullptr;
};

TEST_F(BarInput, ItemsWithoutAnImageTakeTheGlyphTheirBarLends) {
  auto* bare = Button(u"Bare");
  auto* own = Button(u"Own");
  SquareGlyph(own, clRed);
  auto* bar = new TGlyphLendingBar(Manager);
  Windows.push_back(bar);
  bar->SetParent(Form);
  bar->SetBounds(10, 20, 400, 40);
  bar->SetItemLinks(Toolbar->ItemLinks());
  bar->SetVisible(true);
  bar->HandleNeeded();
  // No layout here: the controls are only asked for their image, which needs no rectangles.
  Application->ProcessMessages();
  TBitmap lent, empty;
  lent.SetSize(16, 16);
  struct Case {
    TBitmap* Lent;
    TBitmap* BareGlyph;
  } cases[] = {{nullptr, nullptr}, {&empty, nullptr}, {&lent, &lent}};
  // Neither no bitmap nor one without a size counts as a glyph, so the item has no image. With the
  // 16 x 16 one, the bare item gets exactly the lent bitmap.
  for (const Case& c : cases) {
    bar->Lent = c.Lent;
    Integer index = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    EXPECT_EQ(c.BareGlyph != nullptr, ControlOf(bare)->GetImageInfo(cvsSmall, false, index, images, glyph));
    EXPECT_EQ(c.BareGlyph, glyph);
    // An item's own glyph always wins.
    EXPECT_TRUE(ControlOf(own)->GetImageInfo(cvsSmall, false, index, images, glyph));
    EXPECT_EQ(own->Glyph(), glyph);
  }
}

TEST_F(BarInput, ALabelIsNeverSelectedOutsideCustomizingAndNeverClicks) {
  Button(u"Open");
  auto* label = Add<TzqBarLabel>(u"Ready");
  int labelClicks = 0;
  label->SetOnClick([&](TObject*) { ++labelClicks; });
  Button(u"Stop");
  TMenuModeBar* bar = Show();
  bar->BarGetFocus(nullptr);
  // With nothing selected the first Right goes to Open; the second passes over the label and lands
  // on Stop.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(u"Stop", Selected(bar));
  MoveOver(bar, label);
  // Moving onto the label does not just fail to select it, it also takes the selection from Stop.
  EXPECT_EQ(u"-", Selected(bar));
  Press();
  ReleaseButton();
  EXPECT_EQ(0, labelClicks);
  Manager->Customizing(true);
  EXPECT_TRUE(ControlOf(label)->IsSelectable());
  Manager->Customizing(false);
}

TEST_F(BarInput, APressNoControlTakesLeavesTheMouseUncaptured) {
  Button(u"Open");
  auto* label = Add<TzqBarLabel>(u"Ready");
  TMenuModeBar* bar = Show();
  MoveOver(bar, label);
  Press();
  EXPECT_NE(bar->Handle(), GetCapture()) << "a label takes no press";
  ReleaseButton();
}

// Separators measured and drawn in a menu window.
class SeparatorInMenu : public BarInput {
 protected:
  // The link list needs the manager, so it is made after the base has set that up.
  void SetUp() override {
    BarInput::SetUp();
    Links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  }
  // The order matters: the window lets go of the links, then the list is freed while its manager
  // still lives, and then the base frees the rest.
  void TearDown() override {
    if (Painting && zqBar::IsLiveBarControl(Painting)) Painting->SetItemLinks(nullptr);
    Links.reset();
    BarInput::TearDown();
  }
  // Makes the one painting window of a test; Painting holds a single pointer, so a second call
  // would leave the first window attached to the links. Items are put in before this call. It does
  // no layout, so a test that needs item rectangles calls Layout itself.
  TPaintingBarControl* Window(TzqBarKind AKind, Integer AWidth, Integer AHeight) {
    Painting = new TPaintingBarControl(Manager);
    Painting->BarKind = AKind;
    Painting->SetParent(Form);
    Painting->SetBounds(0, 0, AWidth, AHeight);
    Painting->SetItemLinks(Links.get());
    Painting->HandleNeeded();
    Painting->CalcDrawingConsts();
    return Painting;
  }
  template <class T>
  T* Put(const char16_t* ACaption) {
    return AddTo<T>(ACaption, Links.get());
  }
  TzqBarItemControl* Of(TzqBarItem* AItem) { return ControlIn(AItem, Links.get()); }
  std::unique_ptr<TzqBarSubMenuControlItemLinks> Links;
  TPaintingBarControl* Painting = nullptr;
};

TEST_F(SeparatorInMenu, InAMenuADropDownButtonOpensAfterTheHoverDelay) {
  auto* open = Put<TzqBarButton>(u"Open");
  open->SetButtonStyle(bsDropDown);
  auto* save = Put<TzqBarButton>(u"Save");
  save->SetButtonStyle(bsDropDown);
  TPaintingBarControl* menu = Window(bkSubMenu, 200, 120);
  auto* control = static_cast<TzqBarButtonLikeControl*>(Of(open));
  // Selecting the control stands in for the hover. It is active at once, while the opening itself
  // waits.
  menu->SelectItemControl(control);
  EXPECT_EQ(control, zqBarCommonControls::PendingOpen());
  EXPECT_TRUE(control->IsActive());
  // 390 ms is short of the 400 ms delay and the opening is still pending; 20 ms more bring it to
  // 410 and it has been carried out.
  Wait(390);
  EXPECT_EQ(control, zqBarCommonControls::PendingOpen());
  Wait(20);
  EXPECT_EQ(nullptr, zqBarCommonControls::PendingOpen());
  // The next hover replaces the pending opening; a control that goes takes its timer with it.
  menu->SelectItemControl(Of(save));
  EXPECT_FALSE(control->IsActive());
  EXPECT_EQ(Of(save), zqBarCommonControls::PendingOpen());
  // Destroys the control that is waiting. The pending opening must go with it, or the timer would
  // later call a freed control; the 500 ms wait gives such a timer time to fire.
  Links->Items(1)->DestroyControl();
  EXPECT_EQ(nullptr, zqBarCommonControls::PendingOpen());
  Wait(500);
  // On a toolbar nothing waits: the drop-down opens only on a press.
  menu->BarKind = bkBarControl;
  // Clears the selection first, so that selecting the control under the new bar kind is a change.
  menu->SelectItemControl(nullptr);
  menu->SelectItemControl(control);
  EXPECT_EQ(nullptr, zqBarCommonControls::PendingOpen());
}

TEST_F(SeparatorInMenu, AMenuButtonThatKeepsMenusOpenIsNoRecentUse) {
  auto* keep = Put<TzqBarButton>(u"Keep");
  keep->SetCloseSubMenuOnClick(false);
  auto* close = Put<TzqBarButton>(u"Close");
  int clicks = 0, closings = 0;
  keep->SetOnClick([&](TObject*) { ++clicks; });
  close->SetOnClick([&](TObject*) { ++clicks; });
  TPaintingBarControl* menu = Window(bkSubMenu, 200, 120);
  menu->OnDeactivate = [&] { ++closings; };
  // Taken before the first click and compared after it: a button that keeps the menu open must
  // leave its link's use count as it was.
  Integer usesBefore = Links->Items(0)->UseCount();
  menu->BarGetFocus(Of(keep));
  Of(keep)->Activate(false);
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(0, closings);
  EXPECT_EQ(usesBefore, Links->Items(0)->UseCount());
  menu->SelectItemControlByKey(Of(close));
  Of(close)->Activate(false);
  EXPECT_EQ(2, clicks);
  // The one closing comes from the second button; the first left the count at 0.
  EXPECT_EQ(1, closings);
  EXPECT_EQ(bcrEnter, menu->CloseUpReason());
  EXPECT_GT(Links->Items(1)->UseCount(), 0);
}

TEST_F(SeparatorInMenu, ACaptionedFirstSeparatorIsLowerAndCaptionsAreBold) {
  auto* first = Put<TzqBarSeparator>(u"Video");
  first->SetShowCaption(true);
  Put<TzqBarButton>(u"Open");
  auto* second = Put<TzqBarSeparator>(u"Audio");
  second->SetShowCaption(true);
  Put<TzqBarButton>(u"Mute");
  auto* line = Put<TzqBarSeparator>(u"Line");
  Put<TzqBarButton>(u"Close");
  line->SetShowCaption(false);
  TPaintingBarControl* menu = Window(bkSubMenu, 200, 120);
  TzqBarItemControl* top = Of(first);
  TzqBarItemControl* lower = Of(second);
  ASSERT_TRUE(top && lower && Of(line));
  Integer size = menu->GetPainter()->SeparatorControlSeparatorSize();
  ASSERT_GT(size, 0);
  // A separator further down has its line above the caption, while the first needs none. If the
  // lower one is 24 high and the line takes 4, the first is 20.
  EXPECT_EQ(lower->CalcHeight() - size, top->CalcHeight());
  EXPECT_EQ(menu->GetBeginGroupSize(), Of(line)->CalcHeight());
  // In menus the caption is written bold; the font is plain again afterwards.
  TcxCanvas* canvas = menu->BarCanvas();
  std::unique_ptr<TFont> saved;
  // The font in use is kept in saved while the bold one is on the canvas, and RestoreFont puts it
  // back. Left out, the next text drawn on this canvas would be bold too.
  top->SelectStyleFont(nullptr, nullptr, saved);
  EXPECT_TRUE(canvas->Font()->Style().Contains(fsBold));
  top->RestoreFont(saved);
  EXPECT_FALSE(canvas->Font()->Style().Contains(fsBold));
  // On a toolbar a separator shows no text.
  menu->BarKind = bkBarControl;
  EXPECT_TRUE(top->GetViewLevelPaintStyle().Empty());
}

// ---- the picture ----

// A toolbar's controls drawn by the converter's flat painter; separators
// are kept to menus' link lists, so the toolbar window shows such a list.
TEST_F(SeparatorInMenu, AToolbarOfButtonLargeButtonSeparatorAndLabel) {
  auto* open = Put<TzqBarButton>(u"Open");
  SquareGlyph(open, clBlue);
  auto* convert = Put<TzqBarLargeButton>(u"Convert");
  convert->SetShowCaption(true);
  convert->SetAutoGrayScale(false);
  SquareGlyph(convert, clGreen, 32, 32, true);
  Put<TzqBarSeparator>(u"Separator");
  auto* stop = Put<TzqBarButton>(u"Stop");
  stop->SetPaintStyle(psCaptionGlyph);
  SquareGlyph(stop, clRed);
  Put<TzqBarLabel>(u"Ready");
  TPaintingBarControl* bar = Window(bkBarControl, 300, 64);
  Layout(bar);
  // The large button hot, as under the mouse.
  bar->SelectItemControl(Of(convert));
  // All items are stretched to the height of the large button, as in a toolbar row; Layout had
  // given each its own height. The widths stay as they were.
  const Integer height = Of(convert)->CalcHeight();
  for (Integer i = 0; i < Links->Count(); ++i) {
    TRect r = Links->Items(i)->ItemRect();
    Links->Items(i)->SetItemRect(TRect{r.Left, 2, r.Right, 2 + height});
  }
  // The right edge of the last item plus the 2 pixels of margin that Layout leaves on the left.
  // The 4 added to the height are 2 above and 2 below.
  const Integer width = Links->Items(Links->Count() - 1)->ItemRect().Right + 2;
  TPixelMap map(width, height + 4);
  HBRUSH face = bar->GetToolbarBrush();
  // The background is painted before the controls, which draw over it.
  bar->DrawBackground(map.DC(), TRect{0, 0, width, height + 4}, true, clNone, face);
  for (Integer i = 0; i < Links->Count(); ++i)
    bar->DrawItemControl(Links->Items(i)->Control(), map.Canvas.get(), Links->Items(i)->ItemRect());
  map.Save("bars-common-controls-toolbar.png", 3);
  const COLORREF faceColor = BrushColor(face);
  // Each glyph where its control lies: the plain ones washed out, the hot
  // large one as it is (AutoGrayScale off).
  EXPECT_EQ(100, map.Count(Of(open)->GetItemBounds(), RGB(0x4D, 0x4D, 255)));
  EXPECT_EQ(26 * 26, map.Count(Of(convert)->GetItemBounds(), RGB(0, 128, 0)));
  EXPECT_EQ(100, map.Count(Of(stop)->GetItemBounds(), RGB(255, 0x4D, 0x4D)));
  // The separator draws its line; the label writes its caption on the face.
  TRect separator = Links->Items(2)->ItemRect();
  // Fewer face-coloured pixels than the whole rectangle holds means that something was drawn in
  // it.
  EXPECT_LT(map.Count(separator, faceColor), separator.Width() * separator.Height());
  TRect label = Links->Items(4)->ItemRect();
  EXPECT_GT(label.Width(), 10);
  EXPECT_LT(map.Count(label, faceColor), label.Width() * label.Height());
}

}  // namespace

namespace {
// The form that the function below hands out. The hook takes a plain function, so the form reaches
// it through this variable.
TForm* gMouseKeyboardCustomizationForm = nullptr;
TObject* MouseKeyboardCustomizationForm() { return gMouseKeyboardCustomizationForm; }
// Whether AUpper lies above ALower among the top-level windows.
bool LiesAbove(HWND AUpper, HWND ALower) {
  // Walks down the z-order from the window just below AUpper. Reaching the end without meeting
  // ALower means it lies above, and a window does not lie above itself.
  for (HWND w = GetWindow(AUpper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == ALower) return true;
  return false;
}
}  // namespace

TEST_F(BarInput, WhileCustomizingABarHandsTheFocusToTheCustomizationFormAndStaysAboveIt) {
  Button(u"Open");
  TMenuModeBar* docked = Show();
  TzqBar* floating = Manager->Bars()->Add();
  Add<TzqBarButton>(u"Save", floating);
  floating->SetDockingStyle(dsNone);
  floating->SetVisible(true);
  Application->ProcessMessages();
  TzqBarControl* window = floating->BarControl();
  ASSERT_NE(nullptr, window);
  Manager->Customizing(true);
  TForm dialog(nullptr);
  dialog.SetBounds(150, 150, 300, 200);
  dialog.Show();
  Application->ProcessMessages();
  // The hook is process-wide; the old one is put back at the end, before the local dialog it would
  // return is destroyed.
  auto saved = zqBar::CustomizationFormInstance;
  gMouseKeyboardCustomizationForm = &dialog;
  zqBar::CustomizationFormInstance = &MouseKeyboardCustomizationForm;
  Form->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(LiesAbove(window->Handle(), dialog.Handle()));

  // A bar window taking the focus gives it to the dialog, not to its form.
  ::SetFocus(docked->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(dialog.Handle(), GetFocus());
  // A floating toolbar leaving menu mode with the focus does the same and
  // is not covered by the dialog coming forward, nor left topmost.
  ::SetFocus(window->Handle());
  Application->ProcessMessages();
  // The floating window can hold the focus while nothing closes it. The step below needs this
  // start, as the hand-over is tied to leaving menu mode with the focus.
  ASSERT_EQ(window->Handle(), GetFocus());
  // The toolbar is topmost while the dialog takes the focus and comes forward.
  std::vector<bool> topmostAtFocus;
  // Wraps the dialog's window procedure to look at the toolbar at the moment the focus arrives.
  // The topmost style is only temporary, so a look after HideAll would come too late.
  TWndMethod dialogProc = dialog.WindowProc();
  dialog.SetWindowProc(TWndMethod([&](TMessage& m) {
    if (m.Msg == WM_SETFOCUS)
      topmostAtFocus.push_back((DWORD(GetWindowLong(window->Handle(), GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0);
    dialogProc(m);
  }));
  window->HideAll(bcrCancel);
  // Put back right after the call, because the wrapper refers to locals of this test.
  dialog.SetWindowProc(dialogProc);
  // One entry that is true: the dialog got the focus exactly once, and the toolbar was topmost
  // then. The checks below show it has lost that style again and still lies above.
  EXPECT_EQ(std::vector<bool>{true}, topmostAtFocus);
  Application->ProcessMessages();
  EXPECT_EQ(dialog.Handle(), GetFocus());
  EXPECT_TRUE(LiesAbove(window->Handle(), dialog.Handle()));
  EXPECT_EQ(0u, DWORD(GetWindowLong(window->Handle(), GWL_EXSTYLE)) & WS_EX_TOPMOST);

  zqBar::CustomizationFormInstance = saved;
  gMouseKeyboardCustomizationForm = nullptr;
  Manager->Customizing(false);
}
