/*
 * Tests popup menus as a user meets them: real menu windows on a shown form, moved over, clicked
 * and typed at through the headless driver while the test advances the clock. A menu opened with
 * PopupEx, as called here, returns at once and the test looks at it from outside. Popup returns
 * only after the menu's own message loop has ended, so whatever must happen meanwhile is queued
 * beforehand with Later and runs inside that loop. The PopupMenuLinks fixture builds on the first
 * one and adds a panel tied to a menu. Clicked commands and link actions write to a shared log
 * that the tests compare.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControls.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/controlbase/cxContainer.h"

namespace {

// Global because the animation hook is a plain function pointer and cannot capture the test's
// list. While it is null, the hook records nothing.
std::vector<std::string>* gPopupMenuTestAnimations = nullptr;
// Takes the place of the real animation: it notes the kind asked for, shows the window at once
// without activating it and reports success.
BOOL PopupMenuTestAnimate(HWND AWnd, DWORD, DWORD AFlags) {
  if (gPopupMenuTestAnimations) gPopupMenuTestAnimations->push_back(AFlags & AW_BLEND ? "blend" : "other");
  ShowWindow(AWnd, SW_SHOWNA);
  return TRUE;
}

// Real toolbars, popup menus and panels on a form in the converter's font,
// driven through the headless driver; the clock is the test's.
class PopupMenus : public TBarsTest {
 protected:
  // The clock is taken over before the manager and the form's window come into use, so that the
  // delays of the tests run on the test's time. Font and bounds are fixed because the tests use
  // screen points that depend on them.
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form->Font()->SetName(u"Tahoma");
    Form->Font()->SetHeight(-11);
    Form->SetBounds(40, 40, 400, 260);
    Manager = new TzqBarManager(Form);
    Manager->SetStyle(bmsFlat);
    Manager->SetMenusShowRecentItemsFirst(false);
    Form->Show();
    Application->ProcessMessages();
    // A hidden window that runs one queued step for each WM_APP it gets. Being a window, it is
    // served by whichever message loop is running, a menu's own loop included.
    Scripts = AllocateHWnd(TWndMethod([this](TMessage& m) {
      if (m.Msg == WM_APP && !Steps.empty()) {
        // The step is copied and taken off the list before it runs, because it may queue further
        // steps with Later or start a nested loop that runs the next one.
        auto step = Steps.front();
        Steps.erase(Steps.begin());
        step();
      } else {
        m.Result = DefWindowProc(Scripts, m.Msg, m.WParam, m.LParam);
      }
    }));
  }
  // The window that runs the steps goes first, so that no step is run while the form is torn down.
  // The clock is released last, after the base class has finished.
  void TearDown() override {
    DeallocateHWnd(Scripts);
    zqBar::AnimateWindowProc = SavedAnimate;
    gPopupMenuTestAnimations = nullptr;
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  // Runs AStep when the message loop that is running then reads it.
  void Later(std::function<void()> AStep) {
    // Steps and messages are added in pairs, so they run in the order in which they were queued.
    Steps.push_back(std::move(AStep));
    PostMessage(Scripts, WM_APP, 0, 0);
  }
  // Makes a button in the manager whose click logs its caption, read at the time of the click.
  // With null links the button belongs to the manager but is shown nowhere.
  TzqBarButton* Command(const char16_t* ACaption, TzqBarItemLinks* ALinks, bool ABeginGroup = false) {
    auto* b = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    b->SetCaption(ACaption);
    b->SetOnClick([this, b](TObject*) { Log.push_back(StringToUTF8(b->Caption())); });
    if (ALinks) ALinks->Add(b)->SetBeginGroup(ABeginGroup);
    return b;
  }
  // Only prepares the bar; it is made visible by Realign, so a test can add its links in between.
  TzqBar* ShowToolbar() {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(u"Tools");
    bar->SetDockingStyle(dsTop);
    bar->SetAllowQuickCustomizing(false);
    return bar;
  }
  // Call this after adding links and before using an item's rectangle. The bar is shown, its dock
  // laid out and the window repainted with its frame, with the messages run in between so that
  // each stage is finished before the next.
  void Realign(TzqBar* ABar) {
    ABar->SetVisible(true);
    Application->ProcessMessages();
    Manager->GetInternalDockControl(dsTop)->RealignAndResize();
    RedrawWindow(ABar->BarControl()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    Application->ProcessMessages();
  }
  // The menu starts with "Open" at index 0 and "Save" at index 1, so links a test adds begin at
  // index 2.
  TzqBarPopupMenu* NewMenu(TComponent* AOwner = nullptr) {
    auto* menu = new TzqBarPopupMenu(AOwner ? AOwner : Form);
    Command(u"Open", menu->ItemLinks());
    Command(u"Save", menu->ItemLinks());
    return menu;
  }
  static bool IsShown(TzqBarCustomPopupMenu* AMenu) {
    // A menu that is closed may have no window object at all, and one that exists may have no
    // handle yet, hence the three checks in this order.
    TzqBarSubMenuControl* w = AMenu->SubMenuControl();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  static TRect WindowRect(HWND AWnd) {
    RECT r{};
    GetWindowRect(AWnd, &r);
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
  }
  // The link's rectangle is in the client coordinates of the bar that shows it, so ABar must be
  // that bar and must have been laid out already.
  TPoint CentreOf(TCustomzqBarControl* ABar, TzqBarItemLink* ALink) {
    TRect r = ALink->ItemRect();
    return ABar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void Move(const TPoint& P) {
    Drv->MoveMouse(P.X, P.Y);
    Application->ProcessMessages();
  }
  // Messages run after the press and again after the release, so the press is fully handled while
  // the button is still down. If the click opens a menu with its own loop, this call returns only
  // once that menu has closed.
  void Click(const TPoint& P, TMouseButton AButton = mbLeft) {
    Move(P);
    Drv->PressButton(AButton);
    Application->ProcessMessages();
    Drv->ReleaseButton(AButton);
    Application->ProcessMessages();
  }
  // Advance gets 10'000 for each step of 10 ms, so it counts microseconds. Time moves in small
  // steps with messages in between, so that timers falling due on the way are handled in order.
  // Wait(450) makes 45 steps; a time that is not a multiple of 10 is rounded up.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  HWND Scripts = nullptr;
  std::vector<std::function<void()>> Steps;
  std::vector<std::string> Log;
  // Read when the fixture is constructed, before a test can put its own function in.
  zqBar::TAnimateWindow SavedAnimate = zqBar::AnimateWindowProc;
};

// ---- the component ----

// A menu window that closes when its form cancels its modes.
class TCancelModeSubMenu : public TzqBarSubMenuControl {
 public:
  using TzqBarSubMenuControl::TzqBarSubMenuControl;
  // This answer is what sets the class apart from an ordinary menu window, which stays open when
  // the form cancels its modes.
  bool ClosesWithOtherMenus() override { return true; }
};

class TCancelModePopupMenu : public TzqBarPopupMenu {
 public:
  using TzqBarPopupMenu::TzqBarPopupMenu;
  // The popup menu makes its window through this method, so overriding it is enough to have the
  // other window class used.
  TzqBarSubMenuControl* CreateSubMenuControl() override { return new TCancelModeSubMenu(BarManager()); }
};

TEST_F(PopupMenus, AMenuHangsFromItsOwnerControlOnlyWithOwnerBounds) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->HandleNeeded();
  TzqBarPopupMenu* menu = NewMenu();
  const TRect bounds{10, 10, 50, 30};
  // With owner bounds the panel becomes the owner control of the window.
  menu->PopupEx(100, 120, 0, 0, false, &bounds, false, panel);
  ASSERT_TRUE(IsShown(menu));
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  EXPECT_EQ(panel, window->GetOwnerControl());
  EXPECT_TRUE(window->IsOwnerControlWindow(panel->Handle()));
  EXPECT_FALSE(window->IsOwnerControlWindow(Form->Handle()));
  EXPECT_FALSE(window->IsPopupControlBar());
  window->HideAll(bcrEscape);
  Application->ProcessMessages();
  menu->PopupEx(100, 120, 0, 0, false, nullptr, false, panel);
  ASSERT_TRUE(IsShown(menu));
  // Without bounds the menu has no owner control, yet it still recognizes the window of the panel
  // that was passed.
  EXPECT_EQ(nullptr, menu->SubMenuControl()->GetOwnerControl());
  EXPECT_TRUE(menu->SubMenuControl()->IsOwnerControlWindow(panel->Handle()));
  menu->SubMenuControl()->HideAll(bcrEscape);
  Application->ProcessMessages();
}

TEST_F(PopupMenus, AMenuPaintsOverThePopupMenusOwnPicture) {
  TzqBarPopupMenu* menu = NewMenu();
  menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  EXPECT_EQ(nullptr, menu->SubMenuControl()->GetBackgroundBitmap());
  menu->SubMenuControl()->HideAll(bcrEscape);
  Application->ProcessMessages();
  TBitmap picture;
  picture.SetSize(4, 4);
  menu->SetBackgroundBitmap(&picture);
  menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  // Compared with the menu's own getter and not with &picture, so the check does not depend on
  // whether the menu keeps a copy.
  EXPECT_EQ(menu->BackgroundBitmap(), menu->SubMenuControl()->GetBackgroundBitmap());
  menu->SubMenuControl()->HideAll(bcrEscape);
  Application->ProcessMessages();
}

// A menu of large items has a wide icon column: its rows are square to it,
// so that a large glyph fits its row.
TEST_F(PopupMenus, ALargeItemsRowIsAsTallAsItsIconColumn) {
  TzqBarPopupMenu* menu = NewMenu();
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large);
    menu->ItemOptions()->SetSize(large ? misLarge : misNormal);
    menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
    ASSERT_TRUE(IsShown(menu));
    TzqBarSubMenuControl* window = menu->SubMenuControl();
    const TRect row = menu->ItemLinks()->Items(0)->ItemRect();
    if (large) {
      // The row may be taller than the icon column is wide, but not shorter. The normal size,
      // tried first, only has to keep its column under 40 pixels.
      EXPECT_GE(row.Height(), window->IconAreaSize());
      EXPECT_TRUE(Drv->SaveToPng(window->Handle(), "bars-large-menu-items.png"));
    } else
      EXPECT_LT(window->IconAreaSize(), 40);
    window->HideAll(bcrEscape);
    Application->ProcessMessages();
  }
}

// The side bar is the popup menu's to paint; in the designer, where no
// event runs, a black to blue gradient stands in its place.
TEST_F(PopupMenus, TheSideBarIsPaintedByItsMenuOrShownByTheDesigner) {
  TzqBarPopupMenu* menu = NewMenu();
  menu->ItemLinks()->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  menu->SetBarSize(20);
  Integer painted = 0;
  menu->SetOnPaintBar([&](TObject*, TCanvas*, const TRect&) { ++painted; });
  menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  TzqBarSubMenuControl* sub = menu->SubMenuControl();
  const TRect bar = sub->SideBarRect();
  ASSERT_EQ(20, bar.Width());
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(sub->ClientWidth(), sub->ClientHeight());
  // Showing the window may already have painted the bar, so the calls are counted from here on.
  const Integer shown = painted;
  // Painting into a bitmap runs the menu's drawing at once, without waiting for a paint message.
  sub->PaintAnimationPicture(picture.Canvas()->Handle());
  EXPECT_EQ(shown + 1, painted);
  // Puts the form back into its normal state even when a check leaves the test early.
  auto restore = ScopeExit([&] { Form->SetDesigning(false); });
  Form->SetDesigning(true);
  sub->PaintAnimationPicture(picture.Canvas()->Handle());
  EXPECT_EQ(shown + 1, painted) << "no event in the designer";
  HDC dc = picture.Canvas()->Handle();
  const Integer x = (bar.Left + bar.Right) / 2;
  // The two ends of the gradient are read in the middle column. Blue may be off by up to 16 from 0
  // at the top and from 255 at the bottom; red and green must be 0, and as none of the four values
  // can be negative, a sum of 0 proves it for each.
  const COLORREF top = GetPixel(dc, x, bar.Top), bottom = GetPixel(dc, x, bar.Bottom - 1);
  EXPECT_LE(GetBValue(top), 16);
  EXPECT_GE(GetBValue(bottom), 239);
  EXPECT_EQ(0, GetRValue(top) + GetGValue(top) + GetRValue(bottom) + GetGValue(bottom));
  sub->HideAll(bcrEscape);
  Application->ProcessMessages();
}

TEST_F(PopupMenus, AMenuOfAPopupMenuWithAFontOfItsOwnWritesAndEditsInIt) {
  TzqBarPopupMenu* menu = NewMenu();
  auto* find = static_cast<TzqBarEdit*>(Manager->AddItem(TzqBarEdit::StaticClass()));
  find->SetCaption(u"Find");
  menu->ItemLinks()->Add(find);
  auto* more = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  more->SetCaption(u"More");
  Command(u"Print", more->ItemLinks());
  menu->ItemLinks()->Add(more);
  // The shared font has to be tried first, because setting a height on the menu's font turns its
  // own font on for good.
  for (bool own : {false, true}) {
    SCOPED_TRACE(own);
    if (own) menu->Font()->SetHeight(-20);
    // Nothing sets UseOwnFont directly here: it follows from changing the font.
    ASSERT_EQ(own, menu->UseOwnFont());
    menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
    TzqBarSubMenuControl* window = menu->SubMenuControl();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(own ? -20 : Manager->Font()->Height(), window->Font()->Height());
    EXPECT_EQ(own ? menu->EditFont() : Manager->EditFont(), window->GetEditFont());
    // A menu it opens takes its font from it.
    Move(CentreOf(window, menu->ItemLinks()->Items(3)));
    // Index 3 is "More", after "Open", "Save" and "Find". Its submenu opens only after the cursor
    // has rested on it, so the clock has to pass the hover delay.
    Wait(450);
    auto* inner = dynamic_cast<TzqBarSubMenuControl*>(more->ItemLinks()->BarControl());
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(window->Font()->Height(), inner->Font()->Height());
    window->HideAll(bcrEscape);
    Application->ProcessMessages();
  }
}

TEST_F(PopupMenus, CancelModeOfTheFormClosesOnlyAMenuThatAsksForIt) {
  TzqBarPopupMenu* plain = NewMenu();
  plain->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(plain));
  // SendMessage returns after the form has handled the message, and the posted follow-ups are run
  // before the menu is looked at.
  SendMessage(Form->Handle(), WM_CANCELMODE, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(IsShown(plain));
  plain->SubMenuControl()->HideAll(bcrEscape);
  Application->ProcessMessages();

  auto* closing = new TCancelModePopupMenu(Form);
  Command(u"Open", closing->ItemLinks());
  closing->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(closing));
  // The library disabling the windows itself cancels no mode of the user's.
  cxContainer::BeginDisableProcessWindows(true);
  // The same message that closes the menu below has no effect between the Begin and End calls.
  SendMessage(Form->Handle(), WM_CANCELMODE, 0, 0);
  cxContainer::EndDisableProcessWindows();
  Application->ProcessMessages();
  EXPECT_TRUE(IsShown(closing));
  SendMessage(Form->Handle(), WM_CANCELMODE, 0, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(IsShown(closing));
  EXPECT_EQ(nullptr, zqBar::CurrentBarControl());
}

TEST_F(PopupMenus, PopupRulesAndRefusals) {
  TzqBarPopupMenu* menu = NewMenu();
  EXPECT_EQ(Manager, menu->BarManager());
  EXPECT_EQ(1, Manager->PopupMenuCount());

  // A negative width is taken as 0.
  menu->SetBarSize(-1);
  EXPECT_EQ(0, menu->BarSize());

  // Open without a loop of its own; a second Popup leaves the window as it is.
  TRect bounds{10, 10, 50, 30};
  menu->PopupEx(100, 120, 0, 0, false, &bounds, false);
  ASSERT_TRUE(IsShown(menu));
  EXPECT_TRUE(menu->Visible());
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  // The window keeps the bounds it was opened with, while the menu itself holds none any more once
  // PopupEx has returned.
  EXPECT_EQ(bounds, window->OwnerBounds());
  EXPECT_EQ(nullptr, menu->OwnerBounds());
  EXPECT_TRUE(menu->UseOwnMessageLoop());
  const TRect first = WindowRect(window->Handle());
  // This menu would run a loop of its own, but as it is already showing, the call returns at once
  // and neither moves nor replaces the window.
  menu->Popup(300, 200);
  EXPECT_EQ(window, menu->SubMenuControl());
  EXPECT_EQ(first, WindowRect(window->Handle()));
  window->HideAll(bcrEscape);
  Application->ProcessMessages();
  EXPECT_FALSE(menu->Visible());
  EXPECT_EQ(nullptr, menu->SubMenuControl());

  // A later popup takes no owner bounds from the earlier one.
  menu->PopupEx(100, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  EXPECT_EQ(TRect{}, menu->SubMenuControl()->OwnerBounds());
  menu->SubMenuControl()->HideAll(bcrEscape);

  // A sub-item holding the menu's own links, and a button dropping the menu down, are refused.
  auto* sub = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  button->SetButtonStyle(bsDropDown);
  button->SetDropDownMenu(menu);
  // Closes the circle for the checks below: the menu would hold the sub-item, the sub-item holds
  // the button and the button drops the menu down.
  sub->ItemLinks()->Add(button);
  const Integer count = menu->ItemLinks()->Count();
  EXPECT_THROW(menu->ItemLinks()->Add(sub), EzqException);
  EXPECT_THROW(menu->ItemLinks()->Add(button), EzqException);
  // A refused link must not stay behind in the list.
  EXPECT_EQ(count, menu->ItemLinks()->Count());
  String reason;
  EXPECT_FALSE(button->CanAddToDropDownMenu(sub, reason));
  EXPECT_EQ(u"You cannot create recursive menus", reason);

  // A drop-down menu that holds the button is refused and the old menu stays.
  auto* other = new TzqBarPopupMenu(Form);
  // Here the circle is shorter: the button would open a menu in which it sits itself.
  other->ItemLinks()->Add(button);
  try {
    button->SetDropDownMenu(other);
    ADD_FAILURE() << "no error";
  } catch (const EzqException& e) {
    EXPECT_STREQ("You cannot create recursive menus", e.what());
  }
  EXPECT_EQ(menu, button->DropDownMenu());

  // Freeing the menu clears the button's reference and the manager's list.
  delete menu;
  EXPECT_EQ(nullptr, button->DropDownMenu());
  // The one left is the second menu, which was refused as a drop-down but still belongs to the
  // manager.
  EXPECT_EQ(1, Manager->PopupMenuCount());
}

TEST_F(PopupMenus, ANewPopupMenuWithoutAManagerRaises) {
  delete Manager;
  Manager = nullptr;
  // The constructor looks for an existing manager, so the test makes sense only when none is left.
  ASSERT_EQ(0, ManagerCount());
  try {
    new TzqBarPopupMenu(Form);
    ADD_FAILURE() << "no error";
  } catch (const EzqException& e) {
    EXPECT_STREQ("There are no TzqBarManagers available", e.what());
  }
  // The menu is given the form as its owner, so a constructor that raises must not leave a
  // half-made component in the form's list.
  EXPECT_EQ(0, Form->ComponentCount());
}

TEST_F(PopupMenus, TheManagerFreesItsPopupMenusAndTheyStreamWithTheForm) {
  TzqBarPopupMenu* menu = NewMenu();
  menu->SetName(u"FilePopup");
  menu->SetBarSize(20);
  const String text = WriteText(Form);
  EXPECT_NE(String::npos, text.find(u"object FilePopup: TzqBarPopupMenu"));
  EXPECT_NE(String::npos, text.find(u"BarSize = 20"));
  EXPECT_NE(String::npos, text.find(u"UseOwnFont = False"));
  // Shows that the menu can be found by its name, so that the null after the manager's deletion
  // means it is gone.
  ASSERT_EQ(menu, Form->FindComponent(u"FilePopup"));
  delete Manager;
  Manager = nullptr;
  EXPECT_EQ(nullptr, Form->FindComponent(u"FilePopup"));
}

// A popup menu's links are the menu's own: their changes leave the manager's
// layout unmarked and tell the form designer only while the menu is designed
// and not updating.
TEST_F(PopupMenus, ChangesOfAMenusLinksMarkTheMenuForTheDesignerNotTheManager) {
  TzqBarPopupMenu* menu = NewMenu();
  auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  // Adding the item counts as a change of the manager, so the flag is cleared before the link is
  // made.
  Manager->SetModified(false);
  TzqBarItemLink* link = menu->ItemLinks()->Add(item);
  link->SetBeginGroup(true);
  EXPECT_FALSE(Manager->Modified());
  // Static because the hook takes a function without captures, which can still reach a static
  // variable. It is cleared since it would keep its contents if the test ran twice in one process.
  static std::vector<TComponent*> told;
  told.clear();
  cxControls::DesignerModifiedProc = [](TComponent* ARoot) { told.push_back(ARoot); };
  // The hook is global and would otherwise go on being called in later tests.
  auto restore = ScopeExit([&] {
    cxControls::DesignerModifiedProc = nullptr;
    Form->SetDesigning(false);
  });
  Form->SetDesigning(true);
  // The menu takes its designing state from the form that owns it.
  ASSERT_TRUE(menu->ComponentState().Contains(csDesigning));
  link->SetBeginGroup(false);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(Form, told.back());
  told.clear();
  // Between Updating and Updated the same kind of change as above is not reported.
  menu->Updating();
  link->SetBeginGroup(true);
  menu->Updated();
  EXPECT_TRUE(told.empty());
}

// ---- the own message loop ----

TEST_F(PopupMenus, TheOwnLoopDropsCommandsRepostsWhatItReadsAfterTheCloseAndPassesQuitOn) {
  TzqBarPopupMenu* menu = NewMenu();
  std::vector<std::string> got;
  // Records which posted messages reach a window of the program, and with "returned" in the same
  // list, whether they arrived before or after Popup came back.
  HWND recorder = AllocateHWnd(TWndMethod([&](TMessage& m) {
    if (m.Msg == WM_COMMAND) got.push_back("WM_COMMAND");
    if (m.Msg == WM_USER) got.push_back("WM_USER " + std::to_string(m.WParam));
  }));

  // A command while the menu is open is lost; other messages are dispatched.
  Later([&] {
    got.push_back(IsShown(menu) ? "open" : "closed");
    PostMessage(recorder, WM_COMMAND, 1, 0);
    PostMessage(recorder, WM_USER, 1, 0);
    // Queued behind the two messages, so the menu's loop has read both of them before it is told
    // to close. A command missing from the list was therefore dropped and not merely left waiting.
    Later([&] { menu->SubMenuControl()->HideAll(bcrEscape); });
  });
  menu->Popup(120, 120);
  got.push_back("returned");
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<std::string>{"open", "WM_USER 1", "returned"}), got);

  // A message read after the menu closed reaches its window once Popup returned.
  got.clear();
  // This message is posted while the menu closes and message 3 just before, so 3 comes first. Both
  // must wait until Popup has returned, and in the order in which they were posted.
  menu->SetOnCloseUp([&](TObject*) { PostMessage(recorder, WM_USER, 2, 0); });
  Later([&] {
    PostMessage(recorder, WM_USER, 3, 0);
    menu->SubMenuControl()->HideAll(bcrEscape);
  });
  menu->Popup(120, 120);
  got.push_back("returned");
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<std::string>{"returned", "WM_USER 3", "WM_USER 2"}), got);
  menu->SetOnCloseUp(TNotifyEvent());

  // A press outside closes the menu while the loop reads it: the press goes
  // back to its window and arrives once Popup returned.
  got.clear();
  // The form's own procedure is kept, called for each message and put back after the press has
  // been handled.
  TWndMethod formProc = Form->WindowProc();
  Form->SetWindowProc(TWndMethod([&](TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN) got.push_back(menu->Visible() ? "press while open" : "press");
    formProc(m);
  }));
  Later([&] {
    // The point lies on the form, which reaches from 40,40 to 440,300, but to the left of a menu
    // opened at 120,120.
    Drv->MoveMouse(60, 250);
    Drv->PressButton();
  });
  menu->Popup(120, 120);
  got.push_back("returned");
  Application->ProcessMessages();
  // Released only after Popup has returned, so that the press alone is what closes the menu.
  Drv->ReleaseButton();
  Application->ProcessMessages();
  Form->SetWindowProc(formProc);
  EXPECT_EQ((std::vector<std::string>{"returned", "press"}), got);
  EXPECT_FALSE(menu->Visible());

  // A quit ends the menu's loop and the caller's loop after it.
  got.clear();
  // The menu's loop takes the quit out of the queue and has to pass it on, or the caller's loop
  // would wait for ever.
  Later([&] { PostQuitMessage(7); });
  menu->Popup(120, 120);
  got.push_back("returned");
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  // GetMessage returns zero for WM_QUIT and so ends the loop; the exit code 7 arrives unchanged in
  // wParam.
  EXPECT_EQ(WM_QUIT, msg.message);
  EXPECT_EQ(7u, msg.wParam);
  EXPECT_EQ((std::vector<std::string>{"returned"}), got);
  // The quit ended the loop but may have left the window open, so it is closed if it is still
  // there.
  if (menu->SubMenuControl()) menu->SubMenuControl()->HideAll(bcrEscape);

  // A menu freed while its loop runs ends the loop; nothing of it is touched afterwards.
  Later([&] { delete menu; });
  // After this call the pointer is no longer valid, so the check asks the manager and not the
  // menu.
  menu->Popup(120, 120);
  EXPECT_EQ(0, Manager->PopupMenuCount());
  DeallocateHWnd(recorder);
}

// ---- popup-menu links ----

class PopupMenuLinks : public PopupMenus {
 protected:
  // Builds a panel with a smaller panel inside it and links the outer one to a menu. The link's
  // action logs how the menu was asked for and at which point, before the menu opens.
  void SetUp() override {
    PopupMenus::SetUp();
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(20, 20, 200, 150);
    Child = new TPanel(Form);
    Child->SetParent(Panel);
    Child->SetBounds(100, 80, 80, 50);
    Menu = NewMenu();
    Menu->SetName(u"PanelMenu");
    Link = Manager->PopupMenuLinks()->Add();
    Link->SetControl(Panel);
    Link->SetPopupMenu(Menu);
    Link->SetOnAction([this](TObject*, Integer& X, Integer& Y, bool ByMouse, bool&) {
      Log.push_back(std::string(ByMouse ? "mouse " : "key ") + std::to_string(X) + "," + std::to_string(Y));
    });
    Application->ProcessMessages();
  }
  // Once the menu shows, the test looks at it and closes it from inside the menu's own loop.
  void CloseWhenShown() {
    // Cleared for each request, so that an earlier opening cannot be taken for a new one. If the
    // menu does not pop up, no step is queued and the flag stays false.
    Opened = false;
    Menu->SetOnPopup([this](TObject*) {
      // OnPopup itself is too early to look at the window, so the check is queued and runs when
      // the menu's loop reads it.
      Later([this] {
        Opened = IsShown(Menu);
        if (Opened) OpenedAt = WindowRect(Menu->SubMenuControl()->Handle());
        // Closing the menu here is what lets the blocked Popup return to the test.
        if (Menu->SubMenuControl()) Menu->SubMenuControl()->HideAll(bcrEscape);
      });
    });
  }
  // A right click at the client point of the control.
  void RightClick(TControl* AControl, const TPoint& AClient) {
    // Has to come before the click, because the click does not return until the menu it opens has
    // closed again.
    CloseWhenShown();
    Click(AControl->ClientToScreen(AClient), mbRight);
  }

  TPanel* Panel = nullptr;
  TPanel* Child = nullptr;
  TzqBarPopupMenu* Menu = nullptr;
  TzqBarPopupMenuLink* Link = nullptr;
  bool Opened = false;
  TRect OpenedAt{};
};

TEST_F(PopupMenuLinks, ARightClickOpensTheMenuAtTheCursorUnlessTheControlHandlesIt) {
  RightClick(Panel, TPoint{30, 40});
  EXPECT_TRUE(Opened);
  // The log holds the point in the panel's client coordinates, while the window is placed in
  // screen coordinates.
  const TPoint screen = Panel->ClientToScreen(TPoint{30, 40});
  EXPECT_EQ(screen.X, OpenedAt.Left);
  EXPECT_EQ(screen.Y, OpenedAt.Top);
  EXPECT_EQ((std::vector<std::string>{"mouse 30,40"}), Log);

  // The control's own handler that handles the request wins; one that leaves it lets the menu open.
  Log.clear();
  bool handle = true;
  // The handler reads the flag by reference, so the second request gets the other answer without a
  // new handler being set.
  Panel->SetOnContextPopup([&](TObject*, TPoint, bool& Handled) {
    Log.push_back("own");
    Handled = handle;
  });
  RightClick(Panel, TPoint{30, 40});
  EXPECT_FALSE(Opened);
  EXPECT_EQ((std::vector<std::string>{"own"}), Log);
  handle = false;
  Log.clear();
  RightClick(Panel, TPoint{30, 40});
  EXPECT_TRUE(Opened);
  EXPECT_EQ((std::vector<std::string>{"own", "mouse 30,40"}), Log);
  // Opening the menu through the link must leave the control's own handler in place.
  EXPECT_TRUE(static_cast<bool>(Panel->OnContextPopup()));
}

TEST_F(PopupMenuLinks, TheContextMenuKeyOpensAtTheControlAndChildrenFollowProcessChildren) {
  Panel->SetFocus();
  Application->ProcessMessages();
  // As with the mouse, the step that closes the menu is prepared before the key starts the menu's
  // loop.
  CloseWhenShown();
  Drv->KeyDown(VK_APPS);
  Application->ProcessMessages();
  Drv->KeyUp(VK_APPS);
  Application->ProcessMessages();
  EXPECT_TRUE(Opened);
  ASSERT_FALSE(Log.empty());
  // A request from the keyboard has no cursor point and passes -1,-1 instead.
  for (const std::string& entry : Log) EXPECT_EQ("key -1,-1", entry);

  // Over the child the link answers while it processes children, else shows nothing.
  Log.clear();
  RightClick(Child, TPoint{10, 10});
  EXPECT_TRUE(Opened);
  // The link belongs to the outer panel. Once it no longer answers for children, its action is not
  // even called for a click on the inner one.
  Link->SetProcessChildren(false);
  Log.clear();
  RightClick(Child, TPoint{10, 10});
  EXPECT_FALSE(Opened);
  EXPECT_TRUE(Log.empty());
}

TEST_F(PopupMenuLinks, AFrameControlFindsTheFormManagersLinkAndRemovedComponentsClearTheLink) {
  auto* frame = new TPanel(Form);
  frame->SetParent(Panel);
  frame->SetBounds(5, 5, 60, 40);
  auto* frameManager = new TzqBarManager(frame);
  Application->ProcessMessages();
  ASSERT_EQ(Manager, frameManager->ParentBarManager());
  CloseWhenShown();
  TPoint p = frame->ClientToScreen(TPoint{3, 3});
  // The frame's manager has no link of its own. The one that answers is in the form's manager and
  // belongs to the panel around the frame, so both the parent manager and the parent control have
  // to be searched.
  EXPECT_TRUE(frameManager->PopupMenuLinks()->DoAction(frame, frame->Handle(), p));
  EXPECT_TRUE(Opened);
  delete frameManager;

  // A control outside the manager's owner is no control for a link.
  TForm other(nullptr);
  // Declared after its owner and so destroyed before it, which matters because neither was made
  // with new.
  TPanel stranger(&other);
  stranger.SetParent(&other);
  TzqBarPopupMenuLink* second = Manager->PopupMenuLinks()->Add();
  second->SetControl(&stranger);
  // The control is refused without an error and the link stays empty.
  EXPECT_EQ(nullptr, second->Control());

  auto* target = new TPanel(Form);
  target->SetParent(Form);
  Link->SetControl(target);
  ASSERT_EQ(target, Link->Control());
  // The link must forget a control that is freed, and likewise its menu below, or it would be left
  // with a dangling pointer.
  delete target;
  EXPECT_EQ(nullptr, Link->Control());
  delete Menu;
  Menu = nullptr;
  EXPECT_EQ(nullptr, Link->PopupMenu());
}

TEST_F(PopupMenuLinks, TheLinksAreWrittenWithTheManager) {
  Panel->SetName(u"FilesPanel");
  Link->SetProcessChildren(false);
  const String text = WriteText(Form);
  const auto at = text.find(u"PopupMenuLinks = <");
  ASSERT_NE(String::npos, at);
  // The searches start at the list of links, so that a property of the same name earlier in the
  // text cannot satisfy them.
  EXPECT_NE(String::npos, text.find(u"Control = FilesPanel", at));
  EXPECT_NE(String::npos, text.find(u"PopupMenu = PanelMenu", at));
  EXPECT_NE(String::npos, text.find(u"ProcessChildren = False", at));
}

TEST_F(PopupMenuLinks, AFormWithPopupMenusAndLinksReadsBackAsItWasWritten) {
  Form->SetName(u"Main");
  Manager->SetName(u"Bars");
  Panel->SetName(u"FilesPanel");
  Child->SetName(u"Preview");
  // Items of a designed form belong to the form.
  Menu->ItemLinks()->Clear();
  // Created with the form as owner and given names, so that they are written as the form's own
  // components and the menu's links can refer to them. The fixture's items, made through the
  // manager, were taken out above.
  for (const char16_t* name : {u"OpenItem", u"SaveItem"}) {
    auto* item = static_cast<TzqBarButton*>(TzqBarButton::StaticClass()->Create(Form));
    item->SetBarManager(Manager);
    item->SetCategory(0);
    item->SetName(name);
    Menu->ItemLinks()->Add(item);
  }
  Menu->SetBarSize(12);
  // Takes the fixture's handler off, so that the link is written with its control and menu alone.
  Link->SetOnAction(TzqBarPopupMenuLinkActionEvent());
  const String text = WriteText(Form);
  // The reader creates components from the class names in the text and finds only registered
  // classes, so TPanel is registered for the length of the test.
  RegisterClass(TPanel::StaticClass());
  auto unregister = ScopeExit([] { UnRegisterClass(TPanel::StaticClass()); });
  TForm* copy = static_cast<TForm*>(ReadComponentFromText(text, new TForm(nullptr)));
  // Owns the copy from here on, so it is freed even when one of the assertions below ends the
  // test.
  std::unique_ptr<TForm> owned(copy);
  auto* menu = dynamic_cast<TzqBarPopupMenu*>(copy->FindComponent(u"PanelMenu"));
  auto* manager = dynamic_cast<TzqBarManager*>(copy->FindComponent(u"Bars"));
  ASSERT_NE(nullptr, menu);
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(manager, menu->BarManager());
  EXPECT_EQ(12, menu->BarSize());
  ASSERT_EQ(2, menu->ItemLinks()->Count());
  ASSERT_NE(nullptr, copy->FindComponent(u"SaveItem"));
  // The link must lead to the copy's own item, not to the one of the form that was written.
  EXPECT_EQ(copy->FindComponent(u"SaveItem"), menu->ItemLinks()->Items(1)->Item());
  ASSERT_EQ(1, manager->PopupMenuLinks()->Count());
  EXPECT_EQ(copy->FindComponent(u"FilesPanel"), manager->PopupMenuLinks()->Items(0)->Control());
  EXPECT_EQ(menu, manager->PopupMenuLinks()->Items(0)->PopupMenu());
  // Writing the copy again and comparing the texts also covers the properties that were not
  // checked one by one.
  EXPECT_EQ(text, WriteText(copy));
}

TEST_F(PopupMenuLinks, ShortcutsOfTheLinkedMenuRunWhileTheControlHasTheFocus) {
  auto* save = static_cast<TzqBarButton*>(Menu->ItemLinks()->Items(1)->Item());
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  // Messages are run while both keys are down, so that Ctrl still counts as pressed when the S is
  // handled.
  auto press = [this] {
    Drv->KeyDown(VK_CONTROL);
    Drv->KeyDown('S');
    Application->ProcessMessages();
    Drv->KeyUp('S');
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  };
  Panel->SetFocus();
  Application->ProcessMessages();
  press();
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ("Save", Log.back());
  // The shortcut may run the command just once. The link's action comes first in the log, because
  // the link is asked for its menu before the shortcut is looked up in it.
  EXPECT_EQ(1, std::count(Log.begin(), Log.end(), "Save"));
  EXPECT_EQ("key -1,-1", Log.front());
}

// ---- drop-down buttons ----

TEST_F(PopupMenus, ADropDownButtonOpensItsMenuBelowItselfFromItsArrow) {
  TzqBar* bar = ShowToolbar();
  TzqBarPopupMenu* menu = NewMenu();
  Command(u"Close", menu->ItemLinks(), true);
  TzqBarButton* convert = Command(u"Convert", bar->ItemLinks());
  convert->SetButtonStyle(bsDropDown);
  convert->SetDropDownMenu(menu);
  Realign(bar);
  TCustomzqBarControl* window = bar->BarControl();
  TzqBarItemLink* link = bar->ItemLinks()->Items(0);
  auto* control = dynamic_cast<TzqBarButtonControl*>(link->Control());
  ASSERT_NE(nullptr, control);
  // A drop-down button has two parts: index 0 is the face, which runs the command, and index 1 the
  // arrow, which opens the menu.
  ASSERT_EQ(2, control->PartCount());
  const TRect arrow = control->Parts()[1];
  const TPoint arrowAt = window->ClientToScreen(TPoint{(arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2});
  Move(arrowAt);
  // The press alone opens the menu, and the release that follows must not close it.
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(IsShown(menu));
  EXPECT_TRUE(control->IsDroppedDown());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(IsShown(menu));
  const TRect item = link->ItemRect();
  const TPoint below = window->ClientToScreen(TPoint{item.Left, item.Bottom});
  const TRect opened = WindowRect(menu->SubMenuControl()->Handle());
  // The menu's top left corner meets the bottom left corner of the button.
  EXPECT_EQ(below.X, opened.Left);
  EXPECT_EQ(below.Y, opened.Top);
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 340, 200}, {Form->Handle(), menu->SubMenuControl()->Handle()},
                                      "bars-dropdown-button.png"));
  // Using the arrow does not run the button's command.
  EXPECT_TRUE(Log.empty());

  // A row of the menu runs its item and closes the menu; the button is up again.
  TzqBarSubMenuControl* sub = menu->SubMenuControl();
  Click(CentreOf(sub, menu->ItemLinks()->Items(1)));
  EXPECT_EQ((std::vector<std::string>{"Save"}), Log);
  EXPECT_FALSE(IsShown(menu));
  EXPECT_FALSE(control->DroppedDown());

  // The button part clicks and opens nothing.
  Log.clear();
  const TRect face = control->Parts()[0];
  Click(window->ClientToScreen(TPoint{(face.Left + face.Right) / 2, (face.Top + face.Bottom) / 2}));
  EXPECT_EQ((std::vector<std::string>{"Convert"}), Log);
  EXPECT_FALSE(IsShown(menu));
}

TEST_F(PopupMenus, InAMenuADropDownButtonOpensAfterTheHoverDelayAndClosesAfterLeaving) {
  TzqBarPopupMenu* outer = NewMenu();
  TzqBarPopupMenu* inner = NewMenu();
  TzqBarButton* more = Command(u"More", outer->ItemLinks());
  more->SetButtonStyle(bsDropDown);
  more->SetDropDownMenu(inner);
  outer->PopupEx(100, 100, 0, 0, false, nullptr, false);
  TzqBarSubMenuControl* window = outer->SubMenuControl();
  ASSERT_NE(nullptr, window);
  TzqBarItemLink* moreLink = outer->ItemLinks()->Items(2);
  Move(CentreOf(window, moreLink));
  // The delay lies between 300 and 450 ms: after 300 nothing has opened, after another 150 the
  // inner menu is there.
  Wait(300);
  EXPECT_FALSE(IsShown(inner));
  Wait(150);
  ASSERT_TRUE(IsShown(inner));
  const TRect innerAt = WindowRect(inner->SubMenuControl()->Handle());
  // The inner menu opens at the right end of its row and may overlap the outer one by up to 4
  // pixels.
  EXPECT_GE(innerAt.Left, WindowRect(window->Handle()).Left + moreLink->ItemRect().Right - 4);

  // Closing is delayed in the same way: the inner menu is still there 300 ms after the cursor has
  // left its row and gone after 450, while the outer one stays.
  Move(CentreOf(window, outer->ItemLinks()->Items(0)));
  Wait(300);
  EXPECT_TRUE(IsShown(inner));
  Wait(150);
  EXPECT_FALSE(IsShown(inner));
  EXPECT_TRUE(IsShown(outer));
  window->HideAll(bcrEscape);
}

// ---- the side bar and the internal menus ----

TEST_F(PopupMenus, APopupMenuPaintsItsSideBarBesideTwentyPixelRows) {
  TzqBarPopupMenu* menu = NewMenu();
  auto* sub = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  sub->SetCaption(u"Recent");
  Command(u"clip.mp4", sub->ItemLinks());
  menu->ItemLinks()->Add(sub)->SetBeginGroup(true);
  menu->SetBarSize(20);
  TRect painted{};
  menu->SetOnPaintBar([&](TObject*, TCanvas* ACanvas, const TRect& R) {
    painted = R;
    // A TColor holds blue, green and red from the high byte down, so this is blue 0x80, green 0x40
    // and red 0, the RGB(0, 0x40, 0x80) read back below.
    ACanvas->Brush()->SetColor(TColor(0x00804000));
    ACanvas->FillRect(R);
  });
  menu->PopupEx(120, 100, 0, 0, false, nullptr, false);
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(20, window->SideBarWidth());
  EXPECT_EQ(20, painted.Width());
  for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i) {
    SCOPED_TRACE(i);
    // Each row is as high as the first, also the one that opens a submenu and begins a group, and
    // starts to the right of the painted bar.
    EXPECT_EQ(menu->ItemLinks()->Items(0)->ItemRect().Height(), menu->ItemLinks()->Items(i)->ItemRect().Height());
    EXPECT_GE(menu->ItemLinks()->Items(i)->ItemRect().Left, painted.Right);
  }
  Move(CentreOf(window, menu->ItemLinks()->Items(2)));
  Wait(450);
  ASSERT_NE(nullptr, sub->ItemLinks()->BarControl());
  auto* subWindow = static_cast<TzqBarSubMenuControl*>(sub->ItemLinks()->BarControl());
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{100, 80, 400, 260}, {window->Handle(), subWindow->Handle()},
                                      "bars-popup-menu.png"));
  HDC dc = GetWindowDC(window->Handle());
  const TRect w = WindowRect(window->Handle());
  POINT origin{0, 0};
  ClientToScreen(window->Handle(), &origin);
  // The window's device context counts from the corner of the frame, the painted rectangle from
  // the client area. The distance between the two corners is added, and 5 more pixels lead away
  // from the edge of the bar.
  const Integer x = origin.X - w.Left + painted.Left + 5, y = origin.Y - w.Top + painted.Top + 5;
  EXPECT_EQ(RGB(0, 0x40, 0x80), GetPixel(dc, x, y));
  ReleaseDC(window->Handle(), dc);
  window->HideAll(bcrEscape);
}

TEST_F(PopupMenus, ACustomizingPopupShowsAtOnceAndBehavesAsAtRunTime) {
  std::vector<std::string> animations;
  gPopupMenuTestAnimations = &animations;
  zqBar::AnimateWindowProc = &PopupMenuTestAnimate;
  Manager->SetMenuAnimations(maFade);
  TzqBarItemLinks* filled = nullptr;
  // The program fills the popup through this event. The list it is given is kept to check that it
  // is the popup's own.
  Manager->SetOnShowCustomizingPopup([&](TzqBarManager*, TzqBarItemLinks* ALinks) {
    filled = ALinks;
    Command(u"Delete", ALinks);
    auto* sub = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
    sub->SetCaption(u"Style");
    Command(u"Image and text", sub->ItemLinks());
    ALinks->Add(sub);
  });
  Manager->Customizing(true);
  auto* popup = new TzqBarCustomizingPopup(Manager);
  popup->DoShowCustomizingPopup();
  ASSERT_EQ(popup->ItemLinks(), filled);
  popup->SetBounds(150, 120, 0, 0);
  popup->Show();
  Application->ProcessMessages();
  // Fading is on, and still the popup itself appears without an animation.
  EXPECT_TRUE(animations.empty());
  ASSERT_TRUE(popup->HandleAllocated() && IsWindowVisible(popup->Handle()));
  // The manager is customizing, but this window is not, which is why its rows can be used like
  // those of an ordinary menu.
  EXPECT_FALSE(popup->IsCustomizing());

  // Rows highlight and open their menus as at run time; the opened menu does too.
  TzqBarItemLink* styleLink = popup->ItemLinks()->Items(1);
  Move(CentreOf(popup, styleLink));
  EXPECT_TRUE(styleLink->Control()->IsHighlighted());
  Wait(450);
  auto* sub = static_cast<TzqBarSubItem*>(styleLink->Item());
  auto* subWindow = dynamic_cast<TzqBarSubMenuControl*>(sub->ItemLinks()->BarControl());
  ASSERT_NE(nullptr, subWindow);
  EXPECT_FALSE(subWindow->IsCustomizing());
  // The single entry comes from the submenu, which does fade in.
  EXPECT_EQ((std::vector<std::string>{"blend"}), animations);
  Click(CentreOf(subWindow, sub->ItemLinks()->Items(0)));
  EXPECT_EQ((std::vector<std::string>{"Image and text"}), Log);
  Manager->Customizing(false);
}

TEST_F(PopupMenus, AMenuKeepsRecencyOnlyWhenTheBarThatOpenedItDoes) {
  TzqBar* bar = ShowToolbar();
  auto* sub = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  sub->SetCaption(u"Task");
  Command(u"Convert", sub->ItemLinks());
  bar->ItemLinks()->Add(sub);
  Realign(bar);
  for (bool uses : {true, false}) {
    SCOPED_TRACE(uses);
    bar->SetUseRecentItems(uses);
    Click(CentreOf(bar->BarControl(), bar->ItemLinks()->Items(0)));
    auto* menu = dynamic_cast<TzqBarSubMenuControl*>(sub->ItemLinks()->BarControl());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(bar->BarControl(), menu->ParentBar());
    // What is in effect follows the bar that opened the menu, while the sub-item's own setting,
    // checked next, stays on in both passes.
    EXPECT_EQ(uses, sub->ItemLinks()->UsesRecentItems());
    EXPECT_TRUE(sub->ItemLinks()->UseRecentItems());
    menu->HideAll(bcrEscape);
    Application->ProcessMessages();
  }
}

TEST_F(PopupMenus, OnlyTheLinksWhollyInsideAClippingBarCountAsReallyVisible) {
  // Makes the form too narrow for the five buttons added below.
  Form->SetBounds(40, 40, 160, 200);
  Application->ProcessMessages();
  TzqBar* bar = ShowToolbar();
  bar->SetAllowQuickCustomizing(true);
  // Without recency the bar keeps every link visible and clips those that do not fit.
  bar->SetUseRecentItems(false);
  for (const char16_t* caption : {u"Convert", u"Pause", u"Resume", u"Stop", u"Settings"})
    Command(caption, bar->ItemLinks());
  Realign(bar);
  TzqBarItemLinks* links = bar->ItemLinks();
  const Integer real = links->RealVisibleItemCount();
  // At least one link must fit and at least one must not, or the checks on both sides of the limit
  // would have nothing to look at.
  ASSERT_GT(real, 0);
  ASSERT_LT(real, links->VisibleItemCount());
  const TRect client = bar->BarControl()->ClientRect();
  EXPECT_LE(links->VisibleItems(real - 1)->ItemRect().Right, client.Right);
  // As the count is also the index of the first link left out, this one has either no width or an
  // end beyond the client area.
  const TRect cut = links->VisibleItems(real)->ItemRect();
  EXPECT_TRUE(cut.Width() <= 0 || cut.Right > client.Right);
  links->ClearItemRects();
  // Without rectangles no link is known to lie inside the bar, so the count drops to 0 until the
  // bar is laid out again.
  EXPECT_EQ(0, links->RealVisibleItemCount());
  // A menu's links ignore clipping: every visible link counts.
  TzqBarPopupMenu* menu = NewMenu();
  EXPECT_EQ(menu->ItemLinks()->VisibleItemCount(), menu->ItemLinks()->RealVisibleItemCount());
}

// ---- the design controller's run-time pieces ----

TObject* PopupMenuTestNoForm() { return nullptr; }
// Stands for an open customization dialog. Only whether the result is null matters here, so any
// live object will do.
TObject* PopupMenuTestSomeForm() { return Application; }

TEST_F(PopupMenus, TheCustomizeEntryOpensTheCustomizationAndInternalItemsStayOutOfTheManager) {
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  TzqBarPopupMenu* menu = NewMenu();
  TzqBarItemLinks* links = menu->ItemLinks();
  // Taken before the first internal item is added, to show that the manager's list does not grow.
  const Integer items = Manager->ItemCount();

  // Internal items leave the manager's list and keep what they were given.
  int clicks = 0;
  TzqBarItemLink* link = designer->AddInternalItem(links, TzqBarButton::StaticClass(), u"&Reset",
                                                   TNotifyEvent([&](TObject*) { ++clicks; }), 7, true);
  ASSERT_NE(nullptr, link);
  EXPECT_EQ(items, Manager->ItemCount());
  EXPECT_EQ(u"&Reset", link->Item()->Caption());
  EXPECT_EQ(7, link->Item()->Tag());
  EXPECT_TRUE(link->BeginGroup());

  // No entry without CanCustomize; with it "&Customize..." is enabled while no dialog exists.
  Manager->SetCanCustomize(false);
  designer->AddCustomizeItem(links, TzqBarButton::StaticClass(), true);
  // The three are "Open", "Save" and "&Reset": the refused entry added nothing.
  EXPECT_EQ(3, links->Count());
  Manager->SetCanCustomize(true);
  auto saved = zqBar::CustomizationFormInstance;
  // The hook reports an open dialog first and none afterwards. The entry is disabled in the first
  // case and enabled in the second, and each call adds an entry of its own.
  zqBar::CustomizationFormInstance = &PopupMenuTestSomeForm;
  designer->AddCustomizeItem(links, TzqBarButton::StaticClass(), true);
  ASSERT_EQ(4, links->Count());
  EXPECT_FALSE(links->Items(3)->Item()->Enabled());
  zqBar::CustomizationFormInstance = &PopupMenuTestNoForm;
  designer->AddCustomizeItem(links, TzqBarButton::StaticClass(), false);
  zqBar::CustomizationFormInstance = saved;
  ASSERT_EQ(5, links->Count());
  TzqBarItemLink* customize = links->Items(4);
  EXPECT_EQ(u"&Customize...", customize->Item()->Caption());
  EXPECT_TRUE(customize->Item()->Enabled());

  // A click on the entry turns customizing on.
  menu->PopupEx(100, 100, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  // The entry that was added while no dialog existed is the one clicked, since the other is
  // disabled.
  Click(CentreOf(menu->SubMenuControl(), customize));
  EXPECT_TRUE(Manager->IsCustomizing());
  Manager->Customizing(false);

  // Clearing frees the items with their links.
  TcxObjectLink* alive = CreateObjectLink(customize->Item());
  designer->ClearItemLinks(links);
  EXPECT_EQ(0, links->Count());
  EXPECT_EQ(nullptr, alive->Ref);
  DestroyObjectLink(alive);

  // The internal toolbar of a popup is hidden and offers no quick customizing.
  TzqBar* bar = designer->AddInternalBar(Manager);
  ASSERT_NE(nullptr, bar);
  EXPECT_TRUE(bar->Hidden());
  EXPECT_FALSE(bar->AllowQuickCustomizing());
  delete bar;
}

TEST_F(PopupMenus, TheUnitFindsShowingMenusLinkOwnersAndOwningPopupWindows) {
  TzqBarPopupMenu* menu = NewMenu();
  EXPECT_FALSE(zqBar::IsAnyPopupMenuShowing());
  menu->PopupEx(100, 100, 0, 0, false, nullptr, false);
  EXPECT_TRUE(zqBar::IsAnyPopupMenuShowing());
  menu->SubMenuControl()->HideAll(bcrEscape);
  // The answer changes as soon as HideAll returns, without any messages being run.
  EXPECT_FALSE(zqBar::IsAnyPopupMenuShowing());
  EXPECT_EQ(menu->ItemLinks(), zqBar::LinksOfOwner(menu));
  // A component that has no item links gives null, and so do a null owner and a form that no popup
  // window owns.
  EXPECT_EQ(nullptr, zqBar::LinksOfOwner(Form));
  EXPECT_EQ(nullptr, zqBar::QueryLinksOwner(nullptr));
  EXPECT_EQ(nullptr, zqBar::FindOwningPopupWindow(Form, true));
}

}  // namespace

TEST_F(PopupMenus, InItsOwnLoopAMenuHandsTheApplicationTheHintOfTheSelectedItem) {
  TzqBarPopupMenu* menu = NewMenu();
  // A hint has a short and a long part, divided by '|'. The checks below expect the short one.
  menu->ItemLinks()->Items(1)->Item()->SetHint(u"Save the list|Writes the job list to a file");
  Application->SetHint(u"before");
  // The point lies outside the form, whose corner is at 40,40, so the cursor rests on no row when
  // the menu opens and the later move is what selects one.
  Move(TPoint{5, 5});
  String inLoop;
  // The own loop gives the application no idle time: the menu hands it the hint itself.
  Later([&] {
    TzqBarSubMenuControl* window = menu->SubMenuControl();
    const TPoint save = CentreOf(window, menu->ItemLinks()->Items(1));
    // Input comes after posted messages: the move is read here, inside the menu's loop.
    Move(save);
    // Read before the menu closes, as the hint is wanted while the menu's loop is still running.
    inLoop = Application->Hint();
    window->HideAll(bcrEscape);
  });
  menu->Popup(120, 120);
  EXPECT_EQ(u"Save the list", inLoop);

  // Shown inside the caller's loop, the menu leaves the application's hint to it.
  Application->SetHint(u"before");
  Move(TPoint{5, 5});
  menu->PopupEx(120, 120, 0, 0, false, nullptr, false);
  ASSERT_TRUE(IsShown(menu));
  TzqBarSubMenuControl* window = menu->SubMenuControl();
  Move(CentreOf(window, menu->ItemLinks()->Items(1)));
  // The window knows the hint of the selected row in this case too; it just does not pass it on.
  EXPECT_EQ(u"Save the list", window->Hint());
  EXPECT_EQ(u"before", Application->Hint());
  window->HideAll(bcrEscape);
  Application->ProcessMessages();
}
