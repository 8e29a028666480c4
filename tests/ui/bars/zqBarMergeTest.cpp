/*
 * Tests how one bar manager's toolbars and menus merge into another's and come apart again, and
 * how a main menu behaves while an MDI child is active or maximized. The fixtures build on each
 * other: the base one pairs a host manager on the main form with a child manager on a second form,
 * the next adds a merged main menu with its MDI buttons, and the last adds a painter and a fader.
 * Tests put the child into a state by hand, have the host look with CheckMDIState, and then read
 * links, visibility, rectangles or recorded commands. Time and mouse come from a driven clock and
 * the headless driver, so the order of moves, clock steps and ProcessMessages calls matters.
 */
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "framework/Menus.h"
#include "platform/WinImage.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarMerge.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// A main form's manager whose MDI client reports a given window as its active
// child: the platform has no MDI client of its own.
class TMDITestManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  // Answers from the field, so a test chooses the active child by assigning Child. The assignment
  // alone tells the manager nothing: CheckMDIState, or a message from a window inside an MDI
  // client, has to follow.
  HWND ActiveMDIChild() const override { return Child; }
  HWND Child = nullptr;
};

// Fixture with two managers on two forms: Host on the main form receives the merges, Child on
// ChildForm supplies the bars. System commands that reach ChildForm end up in Commands, so a test
// can check what a click would have done without the form closing or minimizing.
class BarMerge : public TBarsTest {
 protected:
  // The base SetUp has to run first, because Form is used right after it. From here on time moves
  // through qvClock::Advance, which lets the tests decide whether two clicks belong together and
  // how far a fade gets.
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form->SetBounds(40, 40, 520, 300);
    Host = new TMDITestManager(Form);
    Host->SetStyle(bmsFlat);
    ChildForm = new TForm(nullptr);
    ChildForm->SetBounds(100, 120, 300, 200);
    Child = new TzqBarManager(ChildForm);
    Child->SetStyle(bmsFlat);
    // Commands sent to the child are recorded, not carried out.
    ChildProc = ChildForm->WindowProc();
    ChildForm->SetWindowProc(TWndMethod([this](TMessage& m) {
      if (m.Msg == WM_SYSCOMMAND) {
        // Windows uses the low four bits of a WM_SYSCOMMAND parameter itself, so they are masked
        // off before the command is stored. A parameter of 0xF063, for example, is recorded as
        // 0xF060, which is SC_CLOSE.
        Commands.push_back(UINT(m.WParam & 0xFFF0));
        // Returning here keeps the command from ChildForm's former window procedure. All other
        // messages go on to it through ChildProc, which was saved before the replacement.
        return;
      }
      ChildProc(m);
    }));
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    delete Form;  // the main form's manager first: it holds the child's window
    // Form belongs to the base fixture, whose TearDown still runs below, so the pointer is cleared
    // to leave no dangling one behind. The driven clock is given back last, after both forms and
    // the base are done.
    Form = nullptr;
    delete ChildForm;
    TBarsTest::TearDown();
    qvClock::Drive(false);
  }
  // Adds a toolbar docked at the top with one new button for each caption. The row is the bar's
  // own index, since the count is read after Add: a manager's first bar gets row 0, its second row
  // 1. Visibility is set last, when caption, row and links are in place; a bar passed as not
  // visible is one that a manager merge passes over.
  static TzqBar* Bar(TzqBarManager* AManager, const char16_t* ACaption, std::vector<const char16_t*> AButtons,
                     bool AVisible = true) {
    TzqBar* bar = AManager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(dsTop);
    bar->SetRow(AManager->Bars()->Count() - 1);
    for (const char16_t* caption : AButtons) bar->ItemLinks()->Add(Button(AManager, caption));
    bar->SetVisible(AVisible);
    return bar;
  }
  static TzqBarItem* Button(TzqBarManager* AManager, const char16_t* ACaption) {
    TzqBarItem* item = AManager->AddItem(TzqBarButton::StaticClass());
    item->SetCaption(ACaption);
    return item;
  }
  // Builds a menu item whose entries are new buttons of the same manager. The merge kind decides
  // what happens when its bar is merged: by caption its entries join a menu of the same caption,
  // mkAdd appends the whole item, and mkNone leaves it out.
  static TzqBarSubItem* Sub(TzqBarManager* AManager, const char16_t* ACaption, std::vector<const char16_t*> AEntries,
                            TzqBarItemMergeKind AKind = mkMergeByCaption) {
    auto* sub = static_cast<TzqBarSubItem*>(AManager->AddItem(TzqBarSubItem::StaticClass()));
    sub->SetCaption(ACaption);
    sub->SetMergeKind(AKind);
    for (const char16_t* caption : AEntries) sub->ItemLinks()->Add(Button(AManager, caption));
    return sub;
  }
  // Puts the items on a main menu bar in the order given. A manager merge brings the two main
  // menus together, and the host's own items then stand before the child's added ones.
  static TzqBar* MainMenu(TzqBarManager* AManager, std::vector<TzqBarItem*> AItems) {
    TzqBar* bar = AManager->Bars()->Add();
    bar->SetCaption(u"Main Menu");
    bar->SetIsMainMenu(true);
    bar->SetDockingStyle(dsTop);
    bar->SetRow(0);
    bar->SetWholeRow(true);
    for (TzqBarItem* item : AItems) bar->ItemLinks()->Add(item);
    bar->SetVisible(true);
    return bar;
  }
  // Returns the captions in link order, so comparing the result checks both which links are
  // present and where the merge put them. An ampersand stays in the text, as in "&File".
  static std::vector<String> Captions(TzqBarItemLinks* ALinks) {
    std::vector<String> r;
    for (Integer i = 0; i < ALinks->Count(); ++i) r.push_back(ALinks->Items(i)->Caption());
    return r;
  }
  // Lists the bars merged into ABar in the order they are held, which is the order a later remerge
  // has to reproduce.
  static std::vector<TzqBar*> Merged(TzqBar* ABar) {
    std::vector<TzqBar*> r;
    for (Integer i = 0; i < ABar->MergeData()->MergedBarList().Count(); ++i)
      r.push_back(static_cast<TzqBar*>(ABar->MergeData()->MergedBarList().Items(i)));
    return r;
  }
  // ChildForm only gets its window handle here and is not shown. The handle is needed before a
  // test can set its style bits, read its system menu or pass it as the active child.
  void ShowForms() {
    Form->Show();
    ChildForm->HandleNeeded();
    Application->ProcessMessages();
  }
  // Flips only the WS_MAXIMIZE bit and keeps the other style bits; the window itself is not
  // resized. The host takes notice when it next looks at its MDI state, so most tests call
  // CheckMDIState afterwards.
  void SetChildMaximized(bool AMaximized) {
    LONG style = GetWindowLong(ChildForm->Handle(), GWL_STYLE);
    SetWindowLong(ChildForm->Handle(), GWL_STYLE, AMaximized ? style | WS_MAXIMIZE : style & ~LONG(WS_MAXIMIZE));
  }
  void MoveMouse(const TPoint& AScreen) { Drv->MoveMouse(AScreen.X, AScreen.Y); }
  // Takes a rectangle in the window's client coordinates and returns its centre on the screen,
  // where the driver expects the mouse. A rectangle from 10 to 28 across gives 19 before the
  // conversion.
  static TPoint ScreenCentre(TWinControl* AWindow, const TRect& AClientRect) {
    POINT p{(AClientRect.Left + AClientRect.Right) / 2, (AClientRect.Top + AClientRect.Bottom) / 2};
    ClientToScreen(AWindow->Handle(), &p);
    return TPoint{p.X, p.Y};
  }

  THeadlessDriver* Drv = nullptr;
  // Created with Form as its owner and not deleted by name: it goes when TearDown deletes Form.
  // Child goes with ChildForm in the same way.
  TMDITestManager* Host = nullptr;
  TForm* ChildForm = nullptr;
  TzqBarManager* Child = nullptr;
  std::vector<UINT> Commands;
  // The window procedure ChildForm had before SetUp replaced it; it handles whatever is not a
  // recorded system command.
  TWndMethod ChildProc;
};

TEST_F(BarMerge, ManagerMergeRefusesWhatCannotBeAndChangesNothing) {
  TzqBar* host = Bar(Host, u"Standard", {u"New"});
  TzqBar* other = Bar(Host, u"Other", {});
  TzqBar* c1 = Bar(Child, u"Standard", {u"Open"});
  TzqBar* c2 = Bar(Child, u"Format", {u"Bold"});
  // Each case brings the bars into a state that forbids the merge, tries it, and puts the bars
  // back. Undo matters because the cases share the same four bars: a c2 left merged into other
  // would still be merged when the next case starts.
  struct TCase {
    const char* Name;
    std::function<void()> Prepare, Undo;
    TzqBarManager* Merged;
    const char* Message;
  } cases[] = {
      {"nil", [] {}, [] {}, nullptr, "You cannot merge with the specified bar manager"},
      {"itself", [] {}, [] {}, Host, "You cannot merge with the specified bar manager"},
      {"a toolbar already merged", [&] { other->Merge(c2); }, [&] { other->Unmerge(c2); }, Child,
       "One of the toolbars of the specified bar manager is already merged"},
      {"a toolbar hosting merges", [&] { c1->Merge(c2); }, [&] { c1->Unmerge(c2); }, Child,
       "One of the toolbars of the specified bar manager has merged toolbars"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Prepare();
    // Read after Prepare, because one case itself adds a link: merging c2 into other takes it from
    // 0 links to 1. The refused merge must leave whatever count stood just before it.
    const Integer otherLinks = other->ItemLinks()->Count();
    EXPECT_EQ(c.Message, qvTest::MessageOf<EzqException>([&] { Host->Merge(c.Merged, true); }));
    EXPECT_EQ(1, host->ItemLinks()->Count());
    EXPECT_EQ(otherLinks, other->ItemLinks()->Count());
    // The merge was asked to create new toolbars, so a check that came too late would show here as
    // a third bar.
    EXPECT_EQ(2, Host->Bars()->Count());
    c.Undo();
  }
}

// Merges the same child twice, first without and then with new toolbars, and unmerges after each.
// The unmerge has to restore three things: the host's own links, the visibility of the child's
// bars, and the number of host bars.
TEST_F(BarMerge, ToolbarsJoinTheirNamesakesAndNewTopRowsHostTheRest) {
  TzqBar* standard = Bar(Host, u"Standard", {u"New"});
  TzqBar* childStandard = Bar(Child, u"Standard", {u"Open", u"Save"});
  TzqBar* childFormat = Bar(Child, u"Format", {u"Bold"});
  TzqBar* childHidden = Bar(Child, u"Hidden", {u"Secret"}, false);
  TzqDockControl* top = Host->GetInternalDockControl(dsTop);
  // Counted before the merge, because rows are numbered from 0: the bar created for "Format" must
  // land on the row whose index equals the old count, directly below the existing ones.
  const Integer rowsBefore = top->RowCount();

  // Without new toolbars only the namesake merges.
  Host->Merge(Child, false);
  EXPECT_EQ((std::vector<String>{u"New", u"Open", u"Save"}), Captions(standard->ItemLinks()));
  EXPECT_EQ(standard, childStandard->MergeData()->MergedWith);
  EXPECT_FALSE(childStandard->Visible());
  EXPECT_TRUE(childFormat->Visible());
  EXPECT_EQ(1, Host->Bars()->Count());
  Host->Unmerge(Child);
  EXPECT_TRUE(childStandard->Visible());
  EXPECT_EQ(1, standard->ItemLinks()->Count());

  Host->Merge(Child, true);
  ASSERT_EQ(2, Host->Bars()->Count());
  TzqBar* formatHost = Host->Bars()->Items(1);
  EXPECT_TRUE(formatHost->MergeData()->CreatedByMerging);
  EXPECT_EQ(u"Format", formatHost->Caption());
  EXPECT_EQ(dsTop, formatHost->DockingStyle());
  EXPECT_EQ(rowsBefore, formatHost->Row());
  EXPECT_TRUE(formatHost->Visible());
  EXPECT_EQ((std::vector<String>{u"Bold"}), Captions(formatHost->ItemLinks()));
  EXPECT_FALSE(childFormat->Visible());
  // The hidden bar is skipped even though new toolbars are allowed, so no empty or surprising host
  // appears for it. After the unmerge it must still be hidden, unlike the bars that were really
  // merged.
  EXPECT_EQ(nullptr, childHidden->MergeData()->MergedWith);

  Host->Unmerge(Child);
  EXPECT_EQ(1, Host->Bars()->Count());
  EXPECT_TRUE(childFormat->Visible());
  EXPECT_TRUE(childStandard->Visible());
  EXPECT_FALSE(childHidden->Visible());
  EXPECT_EQ(1, standard->ItemLinks()->Count());
}

// Covers the three merge kinds side by side: "&File" exists on both sides and joins its entries,
// "&Window" is appended, "&Never" stays out. The second half repeats the merge with an event
// handler that overrules one of them.
TEST_F(BarMerge, SubItemsOfOneCaptionMergeTheirMenusUnlessTheMergeIsCancelled) {
  TzqBarSubItem* file = Sub(Host, u"&File", {u"Open"});
  TzqBar* menu = MainMenu(Host, {file});
  TzqBarSubItem* childFile = Sub(Child, u"&File", {u"Close"});
  TzqBarSubItem* window = Sub(Child, u"&Window", {u"Tile"}, mkAdd);
  TzqBarSubItem* never = Sub(Child, u"&Never", {}, mkNone);
  MainMenu(Child, {childFile, window, never});

  Host->Merge(Child);
  EXPECT_EQ((std::vector<String>{u"&File", u"&Window"}), Captions(menu->ItemLinks()));
  EXPECT_EQ((std::vector<String>{u"Open", u"Close"}), Captions(file->ItemLinks()));
  Host->Unmerge(Child);
  EXPECT_EQ((std::vector<String>{u"&File"}), Captions(menu->ItemLinks()));
  EXPECT_EQ((std::vector<String>{u"Open"}), Captions(file->ItemLinks()));

  // The event turns the window menu away; the file menu still merges.
  std::vector<String> asked;
  Host->SetOnMergeItemLink([&](TzqBarManager*, TzqBarItemLinks*, TzqBarItemLinks*, TzqBarItemLink* ALink,
                               TzqBarItemMergeKind& AKind, Integer&) {
    // The order recorded here is the order of the merge itself: it goes into "&File" and asks
    // about "Close" before it turns to "&Window". "&Never" is asked about too, so a handler can
    // see an item whose own kind is mkNone.
    asked.push_back(ALink->Caption());
    // AKind is passed by reference, so this assignment replaces the item's own mkAdd for this
    // merge only; the item keeps its kind.
    if (ALink->Item() == window) AKind = mkNone;
  });
  Host->Merge(Child);
  // Asked also for the entries of a menu merged by caption.
  EXPECT_EQ((std::vector<String>{u"&File", u"Close", u"&Window", u"&Never"}), asked);
  EXPECT_EQ((std::vector<String>{u"&File"}), Captions(menu->ItemLinks()));
  EXPECT_EQ((std::vector<String>{u"Open", u"Close"}), Captions(file->ItemLinks()));
}

TEST_F(BarMerge, CustomizingUndoesTheMergesAndRedoesThemInTheirOrder) {
  TzqBar* a = Bar(Host, u"A", {u"a"});
  TzqBar* b = Bar(Host, u"B", {u"b"});
  TzqBar* c1 = Bar(Child, u"A", {u"c1"});
  TzqBar* c2 = Bar(Child, u"C2", {u"c2"}, false);
  Bar(Child, u"Extra", {u"x"});
  Host->Merge(Child, true);  // A by its caption, Extra into a new host
  // c2 was added hidden, so the manager merge above left it free. A direct merge between two bars
  // takes a hidden one as well, and also one of the host's own, as the next line does with b.
  a->Merge(c2);
  a->Merge(b);
  ASSERT_EQ(3, Host->Bars()->Count());
  TzqBar* extraHost = Host->Bars()->Items(2);
  EXPECT_EQ((std::vector<String>{u"a", u"c1", u"c2", u"b"}), Captions(a->ItemLinks()));

  // Undoes the merges but remembers them, so RemergeBars can bring them back. The saved list of a
  // then holds three bars: c1 from the manager merge, and c2 and b from the direct ones.
  Host->UnmergeBars(nullptr, true);
  EXPECT_EQ((std::vector<String>{u"a"}), Captions(a->ItemLinks()));
  EXPECT_TRUE(b->Visible());            // a toolbar of the manager itself shows again
  EXPECT_FALSE(c1->Visible());          // the other manager's stay hidden meanwhile
  ASSERT_EQ(3, Host->Bars()->Count());  // the host is hidden, not freed
  EXPECT_FALSE(extraHost->Visible());
  EXPECT_TRUE(extraHost->Hidden());
  EXPECT_EQ(3, a->MergeData()->SavedMergedBarCount());

  Host->RemergeBars();
  EXPECT_EQ((std::vector<TzqBar*>{c1, c2, b}), Merged(a));
  EXPECT_EQ((std::vector<String>{u"a", u"c1", u"c2", u"b"}), Captions(a->ItemLinks()));
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(extraHost->Visible());
  EXPECT_FALSE(extraHost->Hidden());
  EXPECT_EQ((std::vector<String>{u"x"}), Captions(extraHost->ItemLinks()));
  EXPECT_EQ(0, a->MergeData()->SavedMergedBarCount());

  // A remembered toolbar freed meanwhile leaves the list.
  Host->UnmergeBars(nullptr, true);
  // c2 is deleted while it is only remembered, not merged. The saved list must drop it at once,
  // going from 3 to 2, or the remerge below would work on a freed bar; c1 and b keep their order.
  delete c2;
  EXPECT_EQ(2, a->MergeData()->SavedMergedBarCount());
  Host->RemergeBars();
  EXPECT_EQ((std::vector<TzqBar*>{c1, b}), Merged(a));
}

// Walks one child through activated, maximized, restored and deactivated, once with AlwaysMerge
// off and once with it on. With it off the menus are merged only while the child is maximized;
// with it on, from activation to deactivation. The icon item depends on the maximized state alone.
TEST_F(BarMerge, TheMDIStateMergesTheActiveChildsMenuAsItsKindAndAlwaysMergeSay) {
  ShowForms();
  TzqBar* menu = MainMenu(Host, {Sub(Host, u"&File", {u"Open"}, mkAdd)});
  TzqBar* childMenu = MainMenu(Child, {Sub(Child, u"&Document", {u"Print"}, mkAdd)});
  HWND child = ChildForm->Handle();
  std::vector<std::pair<Integer, HWND>> heard;
  Host->MDIStateChangedHandlers()->Add([&](TObject* Sender, const void* AArgs) {
    EXPECT_EQ(Host, Sender);
    auto* args = static_cast<const TzqBarMDIStateChangeEventArgs*>(AArgs);
    heard.push_back({args->Change, args->Wnd});
  });
  std::vector<bool> merges;
  Host->SetOnMerge([&](TObject*, TzqBarManager* AChild, bool AAddItems) {
    EXPECT_EQ(Child, AChild);
    merges.push_back(AAddItems);
  });
  auto merged = [&] { return childMenu->MergeData()->MergedWith == menu; };
  auto hasIcon = [&] { return menu->ItemLinks()->Items(0)->Item()->Is<TSystemMenuSubItem>(); };
  using THeard = std::vector<std::pair<Integer, HWND>>;

  for (bool always : {false, true}) {
    SCOPED_TRACE(always ? "AlwaysMerge" : "maximized only");
    Host->SetAlwaysMerge(always);
    heard.clear();
    merges.clear();
    // Activated, not maximized.
    Host->Child = child;
    Host->CheckMDIState();
    // Activation is reported as two changes: 1 for the window that stops being active, here none,
    // and then 0 for the one that becomes active. A change of the maximized state is reported as
    // 2.
    EXPECT_EQ((THeard{{1, nullptr}, {0, child}}), heard);
    EXPECT_EQ(always, merged());
    EXPECT_EQ(always, !childMenu->Visible());
    EXPECT_FALSE(hasIcon());
    // Maximized: merged in both cases, the icon item at the front.
    SetChildMaximized(true);
    Host->CheckMDIState();
    EXPECT_TRUE(Host->IsMDIMaximized());
    EXPECT_EQ(2, heard.back().first);
    EXPECT_TRUE(merged());
    ASSERT_TRUE(hasIcon());
    EXPECT_EQ(child, static_cast<TSystemMenuSubItem*>(menu->ItemLinks()->Items(0)->Item())->MDIChildHandle());
    EXPECT_EQ((std::vector<String>{String(), u"&File", u"&Document"}), Captions(menu->ItemLinks()));
    // Restored: always-merged stays, the icon goes.
    SetChildMaximized(false);
    Host->CheckMDIState();
    EXPECT_EQ(always, merged());
    EXPECT_FALSE(hasIcon());
    EXPECT_FALSE(Host->HasInternalItems());
    // Deactivated: unmerged, the child's menu shows again.
    Host->Child = nullptr;
    Host->CheckMDIState();
    EXPECT_EQ((THeard{{1, child}, {0, nullptr}}), THeard(heard.end() - 2, heard.end()));
    EXPECT_FALSE(merged());
    EXPECT_TRUE(childMenu->Visible());
    EXPECT_EQ((std::vector<String>{u"&File"}), Captions(menu->ItemLinks()));
    // Two notices for the activation and two for the deactivation leave one each for maximizing
    // and restoring, so a repeated or missed notice changes the total.
    EXPECT_EQ(6u, heard.size());
    // With AlwaysMerge there is one merge and one unmerge. Without it the merge comes with
    // maximizing, the first unmerge with restoring, and a second unmerge call with the
    // deactivation, although the menus are already apart by then.
    EXPECT_EQ(always ? (std::vector<bool>{true, false}) : (std::vector<bool>{true, false, false}), merges);
  }
}

TEST_F(BarMerge, AMenuMergeHandlerThatMergesNothingStillHidesAndRecordsTheChildsMenu) {
  ShowForms();
  TzqBar* menu = MainMenu(Host, {Sub(Host, u"&File", {u"Open"}, mkAdd)});
  TzqBar* childMenu = MainMenu(Child, {Sub(Child, u"&Document", {u"Print"}, mkAdd)});
  std::vector<bool> calls;
  Host->SetOnMenuMerge([&](TObject*, TzqBarManager* AChild, bool AAddItems) {
    EXPECT_EQ(Child, AChild);
    calls.push_back(AAddItems);
  });
  // The child here is not maximized, so AlwaysMerge is what makes the plain activation below lead
  // to a merge. The state change is passed in directly, with 0 for activated and 1 for
  // deactivated, instead of going through CheckMDIState.
  Host->SetAlwaysMerge(true);
  Host->MDIStateChanged(0, ChildForm->Handle());
  EXPECT_EQ(std::vector<bool>{true}, calls);
  EXPECT_FALSE(childMenu->Visible());
  // The handler took over the merge and copied nothing, yet the child's menu is still recorded as
  // merged. That record is what lets the deactivation find it, call the handler with false and
  // show the menu again.
  EXPECT_EQ(menu, childMenu->MergeData()->MergedWith);
  EXPECT_EQ((std::vector<String>{u"&File"}), Captions(menu->ItemLinks()));  // no links copied
  Host->MDIStateChanged(1, ChildForm->Handle());
  EXPECT_EQ((std::vector<bool>{true, false}), calls);
  EXPECT_TRUE(childMenu->Visible());
  EXPECT_EQ(nullptr, childMenu->MergeData()->MergedWith);
  EXPECT_EQ(0, menu->MergeData()->MergedBarList().Count());
}

TEST_F(BarMerge, TheIconItemOffersTheChildsWindowMenuAndItsDoubleClickCloses) {
  ShowForms();
  HWND child = ChildForm->Handle();
  // With FALSE, GetSystemMenu hands out the window's own copy of the menu, which may be changed.
  // The entries added below therefore belong to this child only.
  HMENU system = GetSystemMenu(child, FALSE);
  // The ids are multiples of 16, so the mask in the fixture's window procedure leaves them whole:
  // 0x0100 & 0xFFF0 is still 0x0100.
  const UINT tileId = 0x0100, grayId = 0x0110, closeId = 0x0120, deepId = 0x0130;
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  AppendMenu(system, MF_STRING, tileId, u"&Tile\tCtrl+T");
  AppendMenu(system, MF_STRING | MF_GRAYED, grayId, u"Gray");
  MENUITEMINFOW bitmapItem{};
  bitmapItem.cbSize = sizeof(bitmapItem);
  bitmapItem.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP;
  bitmapItem.wID = closeId;
  bitmapItem.dwTypeData = const_cast<LPWSTR>(u"Close window");
  bitmapItem.hbmpItem = HBMMENU_POPUP_CLOSE;
  // TRUE means the second argument is a position, and the current item count is the position just
  // past the end, so this appends.
  InsertMenuItem(system, UINT(GetMenuItemCount(system)), TRUE, &bitmapItem);
  HMENU more = CreatePopupMenu();
  AppendMenu(more, MF_STRING | MF_CHECKED, deepId, u"Deep");
  AppendMenu(system, MF_POPUP, UINT_PTR(more), u"More");

  TzqBar* menu = MainMenu(Host, {Sub(Host, u"&File", {u"Open"}, mkAdd)});
  MainMenu(Child, {Sub(Child, u"&Document", {u"Print"}, mkAdd)});
  Host->Child = child;
  SetChildMaximized(true);
  Host->CheckMDIState();
  Application->ProcessMessages();
  auto* icon = dynamic_cast<TSystemMenuSubItem*>(menu->ItemLinks()->Items(0)->Item());
  ASSERT_NE(nullptr, icon);
  TzqBarControl* bar = menu->BarControl();
  TRect iconRect = menu->ItemLinks()->Items(0)->ItemRect();
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), iconRect.Width());

  // A click opens the window menu, built afresh.
  const TPoint at = ScreenCentre(bar, iconRect);
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  TzqBarItemLinks* entries = icon->ItemLinks();
  // The six platform commands come first, then the four entries added above. Separators do not
  // become entries; each turns into BeginGroup on the entry after it. The part of a text behind
  // the tab becomes the shortcut, so "&Tile\tCtrl+T" is captioned "&Tile".
  EXPECT_EQ((std::vector<String>{u"&Restore", u"&Move", u"&Size", u"Mi&nimize", u"Ma&ximize", u"&Close", u"&Tile",
                                 u"Gray", u"Close window", u"More"}),
            Captions(entries));
  ASSERT_EQ(10, entries->Count());
  EXPECT_TRUE(entries->Items(5)->BeginGroup());  // after the platform's separator
  EXPECT_TRUE(entries->Items(6)->BeginGroup());  // after ours
  EXPECT_FALSE(entries->Items(7)->BeginGroup());
  EXPECT_EQ(TextToShortCut(u"Alt+F4"), entries->Items(5)->Item()->ShortCut());
  EXPECT_EQ(TextToShortCut(u"Ctrl+T"), entries->Items(6)->Item()->ShortCut());
  // The entry carries the menu command's id in its Tag; clicking the entry further down sends this
  // same id to the child.
  EXPECT_EQ(Integer(tileId), entries->Items(6)->Item()->Tag());
  EXPECT_FALSE(entries->Items(7)->Item()->Enabled());
  EXPECT_TRUE(entries->Items(6)->Item()->Enabled());
  EXPECT_FALSE(entries->Items(8)->Item()->Glyph()->Empty());
  EXPECT_TRUE(entries->Items(6)->Item()->Glyph()->Empty());
  auto* sub = dynamic_cast<TzqBarSubItem*>(entries->Items(9)->Item());
  ASSERT_NE(nullptr, sub);
  ASSERT_EQ(1, sub->ItemLinks()->Count());
  auto* deep = dynamic_cast<TzqBarButton*>(sub->ItemLinks()->Items(0)->Item());
  ASSERT_NE(nullptr, deep);
  EXPECT_TRUE(deep->Down());
  EXPECT_EQ(bsChecked, deep->ButtonStyle());
  // No entry is one of the manager's items.
  for (Integer i = 0; i < Host->ItemCount(); ++i) EXPECT_FALSE(Host->GetItem(i)->Owner() == nullptr);
  EXPECT_EQ(-1, Host->ItemList()->IndexOf(entries->Items(6)->Item()));

  // An entry's click sends its command to the child.
  entries->Items(6)->Item()->Click();
  EXPECT_EQ(std::vector<UINT>{tileId}, Commands);
  Commands.clear();

  // Opening again frees the entries of the last time.
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  // Moves the clock on so that this click and the earlier one on the same spot are not taken for a
  // double click. The menu is then opened a second time and must hold 10 entries again, not 20.
  qvClock::Advance(1'000'000);
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(10, icon->ItemLinks()->Count());
  Drv->PressKey(VK_ESCAPE);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();

  // A double click closes the menus and sends the default command.
  qvClock::Advance(1'000'000);
  // The two clicks follow each other with no clock step between them, which makes them a double
  // click. The first one opens the menu, so the check that the bar is no longer active shows that
  // the second closed it again.
  Drv->Click(at.X, at.Y);
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(std::vector<UINT>{UINT(SC_CLOSE)}, Commands);
  EXPECT_FALSE(bar->IsActive());
}

// Here the manager is not told to look: messages to a child of a window of class MdiClient must
// make it do so by itself. The test uses a main form of its own, created through Application,
// because the fixture's Form is not created that way.
TEST_F(BarMerge, AChildOfAnMDIClientMakesTheMainFormsManagerLookAgain) {
  // The main form hosts a window of the MDI client's class with one child.
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  auto* manager = new TMDITestManager(main);
  TzqBar* menu = MainMenu(manager, {Sub(manager, u"&File", {u"Open"}, mkAdd)});
  TzqBar* childMenu = MainMenu(Child, {Sub(Child, u"&Document", {u"Print"}, mkAdd)});
  WNDCLASSW cls{};
  cls.lpfnWndProc = DefWindowProc;
  cls.lpszClassName = u"MdiClient";
  RegisterClass(&cls);
  HWND client =
      CreateWindowEx(0, u"MdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main->Handle(), nullptr, 0, nullptr);
  // Its parent, not its own class, makes this window an MDI child; the registered class is simply
  // used a second time. The window the manager takes as the active child is still ChildForm,
  // through the Child field.
  HWND inner = CreateWindowEx(0, u"MdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, client, nullptr, 0, nullptr);
  ChildForm->HandleNeeded();
  manager->Child = ChildForm->Handle();
  SetChildMaximized(true);
  std::vector<Integer> kinds;
  manager->MDIStateChangedHandlers()->Add([&](TObject*, const void* AArgs) {
    kinds.push_back(static_cast<const TzqBarMDIStateChangeEventArgs*>(AArgs)->Change);
  });
  for (UINT msg : {UINT(WM_CHILDACTIVATE), UINT(WM_MDIACTIVATE)}) SendMessage(inner, msg, 0, 0);
  // The first message found the child activated and maximized, the second no change.
  EXPECT_EQ((std::vector<Integer>{1, 0}), kinds);
  EXPECT_EQ(menu, childMenu->MergeData()->MergedWith);
  // A window that is not the client's child changes nothing; the child going does.
  SendMessage(client, WM_CHILDACTIVATE, 0, 0);
  // Cleared before the window is destroyed, so that the look caused by the destruction finds no
  // active child. That adds the pair 1, 0 to the list and undoes the menu merge.
  manager->Child = nullptr;
  DestroyWindow(inner);
  EXPECT_EQ((std::vector<Integer>{1, 0, 1, 0}), kinds);
  EXPECT_EQ(nullptr, childMenu->MergeData()->MergedWith);
  DestroyWindow(client);
  delete main;
}

TEST_F(BarMerge, TheCustomizationFormFollowsAnMDIMainFormHiddenOrShown) {
  // The customization units fill these slots; here they record what they are told.
  static TObject* open = nullptr;
  static std::vector<UINT> told;
  TObject customizationForm;
  auto* const previousInstance = zqBar::CustomizationFormInstance;
  auto* const previousUpdate = zqBar::UpdateCustomizationFormVisibility;
  zqBar::CustomizationFormInstance = [] { return open; };
  zqBar::UpdateCustomizationFormVisibility = [](const WINDOWPOS& APos) {
    // Keeps just the two flags that tell showing from hiding; the other position flags vary and
    // would make the comparison at the end useless.
    told.push_back(APos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
  };
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetFormStyle(fsMDIForm);
  main->HandleNeeded();
  told.clear();
  main->Show();  // no customization form open
  main->Hide();
  EXPECT_EQ(std::vector<UINT>{}, told);
  open = &customizationForm;
  main->Show();
  main->Hide();
  ChildForm->Show();  // not the main form
  EXPECT_EQ((std::vector<UINT>{SWP_SHOWWINDOW, SWP_HIDEWINDOW}), told);
  open = nullptr;
  // Both slots get their former functions back before main is deleted, so the recording lambdas
  // are out of use by the time the form goes.
  zqBar::CustomizationFormInstance = previousInstance;
  zqBar::UpdateCustomizationFormVisibility = previousUpdate;
  delete main;
}

// Items of other managers can be removed for one manager or for all of them. With third given,
// "New", "Child", "Third" becomes "New", "Child"; with null, whatever does not belong to the bar's
// own manager goes and only "New" stays.
TEST_F(BarMerge, ForeignItemsLeaveALinkList) {
  TzqBar* bar = Bar(Host, u"Standard", {u"New"});
  auto thirdForm = std::make_unique<TForm>(nullptr);
  TzqBarManager* third = new TzqBarManager(thirdForm.get());
  bar->ItemLinks()->Add(Button(Child, u"Child"));
  bar->ItemLinks()->Add(Button(third, u"Third"));
  bar->ItemLinks()->FreeForeignItems(third);
  EXPECT_EQ((std::vector<String>{u"New", u"Child"}), Captions(bar->ItemLinks()));
  bar->ItemLinks()->Add(Button(third, u"Third"));
  bar->ItemLinks()->FreeForeignItems(nullptr);
  EXPECT_EQ((std::vector<String>{u"New"}), Captions(bar->ItemLinks()));
}

// ---- the MDI buttons of the main menu ----

class MDIButtons : public BarMerge {
 protected:
  void SetUp() override {
    BarMerge::SetUp();
    ShowForms();
    File = Sub(Host, u"&File", {u"Open"}, mkAdd);
    Edit = Sub(Host, u"&Edit", {u"Copy"}, mkAdd);
    Menu = MainMenu(Host, {File, Edit});
    MainMenu(Child, {Sub(Child, u"&Document", {u"Print"}, mkAdd)});
    // Gives the child a small icon of its own, so the icon item has something to show once the
    // child is maximized.
    SendMessage(ChildForm->Handle(), WM_SETICON, ICON_SMALL, LPARAM(LoadIcon(0, MAKEINTRESOURCEW(IDI_INFORMATION))));
    Application->ProcessMessages();
  }
  // The active child and its style have to be set before CheckMDIState, which reads both. The
  // messages are processed afterwards so that the bar has its new layout before a test asks for
  // rectangles.
  void Maximize() {
    Host->Child = ChildForm->Handle();
    SetChildMaximized(true);
    Host->CheckMDIState();
    Application->ProcessMessages();
  }
  // Asks the bar each time instead of keeping the pointer, because hiding the bar destroys its
  // control.
  TzqBarControl* W() { return Menu->BarControl(); }
  TzqBarSubItem *File = nullptr, *Edit = nullptr;
  TzqBar* Menu = nullptr;
};

TEST_F(MDIButtons, TheirSizeFollowsTheMenuMetricsInBothForms) {
  // One button is the menu metric less 2 across and less 4 down, and a group of three has a gap of
  // 2 before the close button. With metrics of 20 by 20 a button is 18 by 16, three in a row are 3
  // * 18 + 2 = 56 wide, and three stacked are 3 * 16 + 2 = 50 high.
  struct TCase {
    Integer MenuX, MenuY;
    bool Three, Vertical;
    TSize Expected;
  } cases[] = {
      {20, 20, true, false, {3 * 18 + 2, 16}}, {20, 20, true, true, {18, 3 * 16 + 2}},
      {20, 20, false, false, {18, 16}},        {20, 20, false, true, {18, 16}},
      {26, 24, true, false, {3 * 24 + 2, 20}}, {26, 24, false, true, {24, 20}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.MenuX) + (c.Three ? " three" : " close") + (c.Vertical ? " vertical" : ""));
    qvWm::SetSystemMetric(SM_CXMENUSIZE, c.MenuX);
    qvWm::SetSystemMetric(SM_CYMENUSIZE, c.MenuY);
    Host->SetShowCloseButton(!c.Three);
    // The three-button form needs a maximized active child; the close button alone needs the
    // manager's ShowCloseButton and no such child. Each case sets both sides, so nothing carries
    // over from the case before.
    Host->Child = c.Three ? ChildForm->Handle() : nullptr;
    SetChildMaximized(c.Three);
    Host->CheckMDIState();
    W()->CalcDrawingConsts();
    EXPECT_EQ(c.Three, W()->ShowsMDIChildSystemMenu());
    EXPECT_TRUE(W()->ShowsMDIButtons());
    TSize s = W()->MDIButtonsSizeFor(c.Vertical);
    EXPECT_EQ(c.Expected.cx, s.cx);
    EXPECT_EQ(c.Expected.cy, s.cy);
  }
  // Neither a maximized child nor the close button: none.
  Host->SetShowCloseButton(false);
  Host->Child = nullptr;
  Host->CheckMDIState();
  EXPECT_FALSE(W()->ShowsMDIButtons());
  EXPECT_EQ(0, W()->MDIButtonsSize().cx);
}

TEST_F(MDIButtons, TheyEndTheLineOrTakeARowOfTheirOwn) {
  Maximize();
  TzqBarControl* w = W();
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  TRect min = w->GetMDIButtonRect(mdibMinimize), restore = w->GetMDIButtonRect(mdibRestore),
        close = w->GetMDIButtonRect(mdibClose);
  EXPECT_EQ(bw, min.Width());
  EXPECT_EQ(bh, min.Height());
  EXPECT_EQ(min.Right, restore.Left);
  EXPECT_EQ(restore.Right + 2, close.Left);
  // The line ends before the mark.
  const Integer end = w->ClientWidth() - w->GetMarkSize();
  EXPECT_EQ(end, close.Right);
  // In the one row, centred across it.
  TRect file = Menu->ItemLinks()->Items(1)->ItemRect();
  EXPECT_EQ(file.Top + (file.Height() - bh) / 2, min.Top);
  const Integer oneRowHeight = w->ClientHeight();

  // Too narrow for items and buttons in one line: the buttons take a row below.
  const Integer last = Menu->ItemLinks()->Count() - 1;
  const TRect edit = Menu->ItemLinks()->Items(last)->ItemRect();
  // The width offered is one that cannot hold a single line: after the last item it leaves 3 * bw,
  // while the buttons need 3 * bw + 2 and the mark needs its own space. The height must then grow
  // by exactly one button.
  TSize narrow = w->CalcBarSize(dsTop, edit.Right + 3 * bw);
  EXPECT_EQ(oneRowHeight + bh, narrow.cy);
  Host->BeginUpdate();
  TRect o = w->ContentOffsets(dsTop);
  // CalcBarSize gives the size of the content, while SetBounds takes the size of the whole window,
  // so the offsets of all four sides are added.
  w->SetBounds(w->Left(), w->Top(), edit.Right + 3 * bw + o.Left + o.Right, narrow.cy + o.Top + o.Bottom);
  w->CalcViewInfo();
  min = w->GetMDIButtonRect(mdibMinimize);
  EXPECT_GE(min.Top, Menu->ItemLinks()->Items(last)->ItemRect().Bottom);
  EXPECT_EQ(w->ClientWidth() - w->GetMarkSize(), w->GetMDIButtonRect(mdibClose).Right);
  Host->EndUpdate();

  // The close button alone, for a menu whose manager shows it.
  Host->Child = nullptr;
  Host->SetShowCloseButton(true);
  Host->CheckMDIState();
  w->CalcViewInfo();
  // A button that is not shown has an empty rectangle, which is how the minimize button is seen to
  // be gone.
  EXPECT_TRUE(w->GetMDIButtonRect(mdibMinimize).Width() <= 0);
  close = w->GetMDIButtonRect(mdibClose);
  EXPECT_EQ(bw, close.Width());
  EXPECT_EQ(w->ClientWidth() - w->GetMarkSize(), close.Right);
}

TEST_F(MDIButtons, ABarDockedAtTheSideStacksThemAtItsEnd) {
  Maximize();
  Menu->SetDockingStyle(dsLeft);
  Application->ProcessMessages();
  TzqBarControl* w = W();
  ASSERT_TRUE(w->IsRealVertical());
  TRect min = w->GetMDIButtonRect(mdibMinimize), close = w->GetMDIButtonRect(mdibClose);
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  EXPECT_EQ(bw, min.Width());  // the same buttons, one under the other
  EXPECT_EQ(bh, min.Height());
  EXPECT_EQ(min.Left, close.Left);
  // The restore button lies between the two, one button height with no gap above it, and the gap
  // of 2 comes before the close button as in the horizontal form.
  EXPECT_EQ(min.Bottom + bh + 2, close.Top);
  EXPECT_LE(close.Bottom, w->ClientHeight());
}

// Follows a press through its possible ends: released on the button, released outside, cancelled,
// and made on a disabled button. Only the first sends a command. The clock steps between the parts
// keep their presses from pairing up as double clicks.
TEST_F(MDIButtons, AReleaseOnThePressedButtonRunsItsCommandOnce) {
  Maximize();
  TzqBarControl* w = W();
  const TPoint minimize = ScreenCentre(w, w->GetMDIButtonRect(mdibMinimize));
  const TPoint outside{minimize.X - 60, minimize.Y + 40};
  // Press, out, back in, release: one command.
  MoveMouse(minimize);
  Application->ProcessMessages();
  EXPECT_EQ(Integer(mdibMinimize), w->HotMDIButton());
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(Integer(mdibMinimize), w->TrackedMDIButton());
  EXPECT_EQ(w->Handle(), GetCapture());
  std::vector<bool> inside;
  for (const TPoint& p : {outside, minimize}) {
    MoveMouse(p);
    Application->ProcessMessages();
    // Leaving the button does not end the tracking, it only changes the inside flag. That is why
    // coming back before the release still runs the command.
    EXPECT_EQ(Integer(mdibMinimize), w->TrackedMDIButton());
    inside.push_back(w->TrackedMDIButtonInside());
  }
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<bool>{false, true}), inside);
  EXPECT_EQ(std::vector<UINT>{UINT(SC_MINIMIZE)}, Commands);
  EXPECT_EQ(-1, w->TrackedMDIButton());
  EXPECT_NE(w->Handle(), GetCapture());

  // Released outside: nothing.
  Commands.clear();
  qvClock::Advance(1'000'000);
  MoveMouse(minimize);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  MoveMouse(outside);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(Commands.empty());
  EXPECT_EQ(-1, w->TrackedMDIButton());

  // WM_CANCELMODE ends the tracking.
  qvClock::Advance(1'000'000);
  MoveMouse(minimize);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(Integer(mdibMinimize), w->TrackedMDIButton());
  EXPECT_EQ(w->Handle(), GetCapture());
  SendMessage(w->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(-1, w->TrackedMDIButton());
  EXPECT_NE(w->Handle(), GetCapture());
  // The button goes up over the minimize button, but the tracking is already over, so the release
  // must not send anything.
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(Commands.empty());

  // A command grayed in the child's window menu disables its button.
  EnableMenuItem(GetSystemMenu(ChildForm->Handle(), FALSE), SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_FALSE(w->IsMDIButtonEnabled(mdibMinimize));
  EXPECT_TRUE(w->IsMDIButtonEnabled(mdibRestore));
  qvClock::Advance(1'000'000);
  Drv->Click(minimize.X, minimize.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(Commands.empty());
  const TPoint restore = ScreenCentre(w, w->GetMDIButtonRect(mdibRestore));
  qvClock::Advance(1'000'000);
  Drv->Click(restore.X, restore.Y);
  Application->ProcessMessages();
  EXPECT_EQ(std::vector<UINT>{UINT(SC_RESTORE)}, Commands);
}

// A painter that keeps the state each MDI button was last drawn in.
class TMDIStatePainter : public TzqBarFlatPainter {
 public:
  void BarDrawMDIButton(TCustomzqBarControl*, Integer AButton, Integer AState, HDC, const TRect&) override {
    States[AButton] = AState;
  }
  // Starts at -1, a value that is not a state, so a button the painter was not asked to draw fails
  // the comparison.
  Integer States[3] = {-1, -1, -1};
};

TEST_F(MDIButtons, EachButtonIsDrawnInTheStateOfTheMouseAndItsCommand) {
  Maximize();
  TMDIStatePainter painter;
  W()->SetOwnPainter(&painter);
  // The painter is a local, so the control must let go of it before it is destroyed, even when an
  // assertion leaves the test early. This guard is declared after the painter and therefore runs
  // first.
  auto back = ScopeExit([&] {
    if (zqBar::IsLiveBarControl(W())) W()->SetOwnPainter(nullptr);
  });
  W()->CalcViewInfo();
  EnableMenuItem(GetSystemMenu(ChildForm->Handle(), FALSE), SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
  const TPoint restore = ScreenCentre(W(), W()->GetMDIButtonRect(mdibRestore));
  const TPoint close = ScreenCentre(W(), W()->GetMDIButtonRect(mdibClose));
  const TPoint away{close.X - 200, close.Y + 60};
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    // As the steps show, 0 is normal, 1 disabled, 2 hot, 4 pressed with the mouse on the button,
    // and 3 pressed with the mouse moved away. Minimize stays at 1 throughout because its command
    // is grayed.
    std::array<Integer, 3> States;  // minimize, restore, close
  } steps[] = {
      {"over restore", [&] { MoveMouse(restore); }, {1, 2, 0}},
      {"pressed on close",
       [&] {
         MoveMouse(close);
         Drv->PressButton();
       },
       {1, 0, 4}},
      {"pressed, moved out", [&] { MoveMouse(away); }, {1, 0, 3}},
      {"back in", [&] { MoveMouse(close); }, {1, 0, 4}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    Application->ProcessMessages();
    // Invalidates the whole control, so that all three buttons are drawn in this step and no state
    // is left over from an earlier one.
    InvalidateRect(W()->Handle(), nullptr, FALSE);
    UpdateWindow(W()->Handle());
    EXPECT_EQ(s.States, (std::array<Integer, 3>{painter.States[0], painter.States[1], painter.States[2]}));
  }
  // The last step leaves the close button pressed with the mouse on it. Cancelling first ends the
  // tracking, so the release that follows sends no command.
  SendMessage(W()->Handle(), WM_CANCELMODE, 0, 0);
  Drv->ReleaseButton();
  Application->ProcessMessages();
}

TEST_F(MDIButtons, TheCloseOnlyFormFiresTheManagersCloseButtonClick) {
  // No child is active here, so the bar shows the close button alone. Its click goes to the
  // manager's event instead of becoming a system command for the child, which is why Commands
  // stays empty.
  Host->SetShowCloseButton(true);
  Menu->BarControl()->RebuildBar(false);
  Application->ProcessMessages();
  TzqBarControl* w = W();
  ASSERT_TRUE(w->ShowsMDIButtons());
  EXPECT_FALSE(w->ShowsMDIChildSystemMenu());
  int clicks = 0;
  Host->SetOnCloseButtonClick([&](TObject* Sender) {
    EXPECT_EQ(Host, Sender);
    ++clicks;
  });
  const TPoint close = ScreenCentre(w, w->GetMDIButtonRect(mdibClose));
  Drv->Click(close.X, close.Y);
  Application->ProcessMessages();
  EXPECT_EQ(1, clicks);
  EXPECT_TRUE(Commands.empty());
}

TEST_F(MDIButtons, TheMergedMenuShowsTheIconItemAndTheThreeButtons) {
  Maximize();
  TzqBarControl* w = W();
  EXPECT_EQ((std::vector<String>{String(), u"&File", u"&Edit", u"&Document"}), Captions(Menu->ItemLinks()));
  TRect icon = Menu->ItemLinks()->Items(0)->ItemRect();
  EXPECT_EQ(16, icon.Width());
  // The child's small icon, copied for each painting.
  HICON copy = static_cast<TSystemMenuSubItem*>(Menu->ItemLinks()->Items(0)->Item())->IconHandle();
  ASSERT_NE(nullptr, copy);
  // IconHandle returns a copy that the caller owns, so the test has to destroy it.
  DestroyIcon(copy);
  MoveMouse(ScreenCentre(w, w->GetMDIButtonRect(mdibClose)));
  Application->ProcessMessages();
  RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "bars-merged-menu.png"));
}

// ---- fading of the MDI buttons ----

// A flat painter that offers fading: its MDI buttons are black when normal
// and white when hot, so a frame's grey tells how far a fade has gone.
class TMDIFadingPainter : public TzqBarFlatPainter, public IzqFadingPainterHelper {
 public:
  bool NeedsOpaqueFadingImages() override { return true; }
  void DrawBarMarkForFading(TCustomzqBarControl*, HDC, const TRect&, TzqBarMarkState) override {}
  void DrawButtonLikeControlBackground(TzqBarItemControlDrawParams*) override {}
  // Paints state 2 white and the others black. A fade between the two passes through grey, and its
  // red value alone shows the progress: near 0 at the normal end, near 255 at the hot end.
  void BarDrawMDIButton(TCustomzqBarControl*, Integer, Integer AState, HDC DC, const TRect& R) override {
    RECT r = R;
    HBRUSH b = CreateSolidBrush(AState == 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
};

class MDIButtonFading : public MDIButtons {
 protected:
  // GDI+ has to be up before the fader is asked for. The child is maximized before the painter is
  // set, so the buttons exist when CalcViewInfo lays them out.
  void SetUp() override {
    MDIButtons::SetUp();
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    Fader = zqFading::GetFader();
    ASSERT_NE(nullptr, Fader);
    Fader->SetState(fasEnabled);
    Maximize();
    W()->SetOwnPainter(&Painter);
    W()->CalcViewInfo();
  }
  void TearDown() override {
    // Painter is a member of this fixture, so a live control must let go of it before the fixture
    // is destroyed. The fader is cleared while the forms still exist, since the base TearDown
    // deletes them.
    if (zqBar::IsLiveBarControl(W())) W()->SetOwnPainter(nullptr);
    Fader->Clear();
    MDIButtons::TearDown();
  }
  // The button's fade, -1 for none.
  int FadeOf(TzqBarMDIButton AButton) {
    TzqFadingElement* e = nullptr;
    return Fader->Find(W()->MDIButtonFadingHelper(AButton), e) ? int(e->State()) : -1;
  }
  // One step of the clock, and then the messages that let the fades move on. Without the
  // processing the time would pass but no frame would be drawn.
  void Tick() {
    qvClock::Advance(10'000);
    Application->ProcessMessages();
  }
  // The red value at a button's centre as the window paints it.
  int RedOf(TzqBarMDIButton AButton) {
    UpdateWindow(Form->Handle());
    UpdateWindow(W()->Handle());
    // The bar is drawn into the surface of the form, so the screen point is made relative to the
    // form's rectangle, not to the bar's.
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TPoint c = ScreenCentre(W(), W()->GetMDIButtonRect(AButton));
    const Integer x = c.X - s->Rect.Left, y = c.Y - s->Rect.Top;
    // Pixels lie row by row, so the index is y * width + x. Red is in bits 16 to 23: a grey of
    // 0x808080 shifted right by 16 and masked gives 0x80, or 128.
    return int((s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)] >> 16) & 0xFF);
  }
  TMDIFadingPainter Painter;
  TzqFader* Fader = nullptr;
};

TEST_F(MDIButtonFading, TheHotButtonFadesInAndThePreviousOneOut) {
  ASSERT_TRUE(W()->MDIButtonFadingHelper(mdibMinimize)->CanFade());
  MoveMouse(ScreenCentre(W(), W()->GetMDIButtonRect(mdibMinimize)));
  Application->ProcessMessages();
  EXPECT_EQ(int(fsFadeIn), FadeOf(mdibMinimize));
  Tick();
  Tick();
  const int half = RedOf(mdibMinimize);
  // Two ticks into the fade the button must be neither black nor white. The wide range accepts the
  // exact step count of the fade while still ruling out both ends.
  EXPECT_GT(half, 60);
  EXPECT_LT(half, 200);
  RECT wr{};
  GetWindowRect(W()->Handle(), &wr);
  qvTest::SaveScreenToPng(*Drv, TRect{wr.Left, wr.Top, wr.Right, wr.Bottom}, {Form->Handle()},
                          "bars-mdi-fade-half.png");
  MoveMouse(ScreenCentre(W(), W()->GetMDIButtonRect(mdibRestore)));
  Application->ProcessMessages();
  EXPECT_EQ(int(fsFadeOut), FadeOf(mdibMinimize));
  EXPECT_EQ(int(fsFadeIn), FadeOf(mdibRestore));
  EXPECT_EQ(-1, FadeOf(mdibClose));
  // Twelve ticks are enough for both fades to finish, after which the fader's list must be empty.
  for (int i = 0; i < 12; ++i) Tick();
  EXPECT_EQ(0, Fader->List()->Count());
  // The fades over, the painter draws the buttons itself again.
  EXPECT_EQ(0, RedOf(mdibMinimize));
  EXPECT_EQ(255, RedOf(mdibRestore));
}

TEST_F(MDIButtonFading, WithoutAFadingPainterOrButtonsNothingFades) {
  W()->SetOwnPainter(nullptr);
  EXPECT_FALSE(W()->MDIButtonFadingHelper(mdibClose)->CanFade());
  MoveMouse(ScreenCentre(W(), W()->GetMDIButtonRect(mdibClose)));
  Application->ProcessMessages();
  // Hot tracking does not depend on fading: the button under the mouse is known although the list
  // of fades stays empty.
  EXPECT_EQ(Integer(mdibClose), W()->HotMDIButton());
  EXPECT_EQ(0, Fader->List()->Count());
  // With the painter but no maximized child, the buttons are gone and cannot fade.
  W()->SetOwnPainter(&Painter);
  Host->Child = nullptr;
  SetChildMaximized(false);
  Host->CheckMDIState();
  EXPECT_FALSE(W()->MDIButtonFadingHelper(mdibMinimize)->CanFade());
}

TEST_F(MDIButtonFading, ADestroyedWindowsButtonsLeaveTheFader) {
  MoveMouse(ScreenCentre(W(), W()->GetMDIButtonRect(mdibMinimize)));
  Application->ProcessMessages();
  MoveMouse(ScreenCentre(W(), W()->GetMDIButtonRect(mdibClose)));
  Application->ProcessMessages();
  // Moving from minimize to close leaves two fades running, one going out and one coming in, so
  // there is something to remove when the window goes.
  ASSERT_EQ(2, Fader->List()->Count());
  TzqBarControl* w = W();
  // Done while the control still exists: hiding the bar destroys it, and TearDown then has no live
  // control to take the painter from. Afterwards w serves only to ask whether that control is
  // still alive.
  w->SetOwnPainter(nullptr);
  Menu->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_FALSE(zqBar::IsLiveBarControl(w));
  EXPECT_EQ(0, Fader->List()->Count());
  // Runs the fader once more with the window gone; an element left behind would be reached here.
  Tick();
}

}  // namespace
