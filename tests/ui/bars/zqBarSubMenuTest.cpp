/*
 * Exercises the menus of the bars on a headless screen: their placement, size, scrolling,
 * expansion, animation, shadows, tear-off and handling by mouse, keys and key tips. The SubMenus
 * fixture supplies a manager on a visible form, a toolbar whose links fill a bar window made for
 * the tests, and a Log that commands append their captions to. Input enters through the headless
 * driver or as window messages, and pending messages are processed before its effects are checked.
 * The clock is driven by the tests, so delays can be checked closely on both sides. Derived
 * fixtures add hidden rows, a tear-off script, animation or key tips.
 */
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Threads.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"
#include "platform/headless/HeadlessDriver.h"
#include "core/ScopeGuard.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarAnimation.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarStandardPainter.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/cxStyles.h"

namespace {

// A horizontal bar window on the form that lays its links out from left to
// right and paints them, standing in for a toolbar or the menu bar.
class TMenuBarWindow : public TCustomzqBarControl {
 public:
  explicit TMenuBarWindow(TComponent* AOwner) : TCustomzqBarControl(AOwner) {}
  TzqBarKind Kind() override { return bkBarControl; }
  void Hide() override { SetVisible(false); }
  void UpdateFont() override {}
  // The role and the orientation are plain fields, so a test can turn the same window from a
  // horizontal menu bar into a vertical one between two clicks.
  bool IsMainMenuBar() override { return MainMenu; }
  bool IsRealVertical() override { return Vertical; }
  bool IsStatusBar() override { return false; }
  Integer GetBeginGroupSize() override { return 6; }
  TBitmap* GetBackgroundBitmap() override { return nullptr; }
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override {
    return [](TCustomzqBarControl* b) { return new TCustomzqBarControlViewInfo(b); };
  }
  void SetMarkState(TzqBarMarkState AValue) override { FMarkState = AValue; }
  void RepaintItemControl(TzqBarItemControl*) override { Invalidate(); }
  // Fills with the brush handed in and falls back to the system's button face when there is none,
  // since FillRect needs a brush to paint the bar's colour.
  void DrawBackground(HDC DC, const TRect& R, bool, TColor, HBRUSH ABrush) override {
    RECT r = R;
    FillRect(DC, &r, ABrush ? ABrush : GetSysColorBrush(COLOR_BTNFACE));
  }
  void Paint() override {
    HDC dc = Canvas()->Handle();
    RECT r = ClientRect();
    FillRect(dc, &r, GetToolbarBrush());
    DrawItemControls();
  }
  // Places the visible links side by side, starting 2 pixels from the left and top. Widths of 30
  // and 40 would give the spans 2 to 32 and 32 to 72. The previous view info is dropped first, or
  // a second call would append the same controls again. Links without a control are passed over
  // and take no room.
  void Layout() {
    ViewInfo()->ResetLayout();
    Integer left = 2;
    for (Integer i = 0; i < ItemLinks()->VisibleItemCount(); ++i) {
      TzqBarItemControl* c = ItemLinks()->VisibleItems(i)->Control();
      if (!c) continue;
      const Integer w = c->CalcWidth(), h = c->CalcHeight();
      ItemLinks()->VisibleItems(i)->SetItemRect(TRect{left, 2, left + w, 2 + h});
      ViewInfo()->AppendItemControlViewInfo(c);
      left += w;
    }
  }
  // Offers the pane to a menu that opens from this bar. An empty pane, the default, reports false,
  // and the menu is then placed beside its entry in the usual way.
  bool GetSidePaneRect(TRect& R) override {
    if (Pane.Width() <= 0) return false;
    R = Pane;
    return true;
  }
  bool MainMenu = true;
  bool Vertical = false;
  // In screen coordinates, since the pane is compared with the menu's window rectangle. Leave it
  // empty for a bar without a side pane.
  TRect Pane{};
};

// Common ground of the menu tests. The derived fixtures run this SetUp before their own and this
// TearDown after their own, so they can rely on Manager, Toolbar and the driver throughout.
class SubMenus : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    // From here on, time moves when a test advances it. Without this, tests of the 80, 400 and
    // 4000 ms delays would depend on how fast the machine is.
    qvClock::Drive(true);
    Form->SetBounds(100, 100, 500, 300);
    Manager = new TzqBarManager(Form);
    // With this off, a menu shows its full set of rows at once. RecentMenus turns it on again to
    // get menus with hidden rows.
    Manager->SetMenusShowRecentItemsFirst(false);
    Form->Show();
    Toolbar = Manager->Bars()->Add();
  }
  // Puts back what a test may have changed outside its own objects: held keys, layered windows,
  // colour depth, the clock and the monitors. This runs after a failed ASSERT too, so tests may
  // change these without restoring them.
  void TearDown() override {
    for (uint8_t k : Held) Drv->KeyUp(k);
    // A bar can already be gone with its manager or form, so the pointer is checked against the
    // live bar controls before it is deleted.
    if (Bar && zqBar::IsLiveBarControl(Bar)) delete Bar;
    qvWm::SetLayeredWindowsAvailable(true);
    zqBar::ReadScreenColorDepth();
    TBarsTest::TearDown();
    qvClock::Drive(false);
    // The driver outlives the test: the tests after it get the one usual screen back.
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 768}, TRect{0, 0, 1024, 728}, 96, true, u"DISPLAY1"}});
  }
  template <class T>
  T* Item(const char16_t* ACaption, TzqBarItemLinks* ALinks, bool ABeginGroup = false) {
    // Creates an item through the manager and links it when a list is given. With a null list the
    // item exists without a link, for tests that add it to a list themselves. The group mark goes
    // to the new link, not to the item, so the same item may begin a group in one list and not in
    // another.
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetCaption(ACaption);
    if (ALinks) ALinks->Add(item)->SetBeginGroup(ABeginGroup);
    return item;
  }
  // A button whose click appends its caption to Log. The caption is read at the time of the click,
  // and accelerator marks stay in it, so "&Convert" is logged with its ampersand.
  TzqBarButton* Command(const char16_t* ACaption, TzqBarItemLinks* ALinks, bool ABeginGroup = false) {
    TzqBarButton* b = Item<TzqBarButton>(ACaption, ALinks, ABeginGroup);
    b->SetOnClick([this, b](TObject*) { Log.push_back(StringToUTF8(b->Caption())); });
    return b;
  }
  // A sub-item that logs "click" and its caption. Opening its menu fires OnClick, so these entries
  // tell which menus were opened and how often.
  TzqBarSubItem* Sub(const char16_t* ACaption, TzqBarItemLinks* ALinks) {
    auto* s = Item<TzqBarSubItem>(ACaption, ALinks);
    s->SetOnClick([this, s](TObject*) { Log.push_back("click " + StringToUTF8(s->Caption())); });
    return s;
  }
  // The menu bar window at (10, 10) of the form.
  TMenuBarWindow* ShowBar(Integer ATop = 10) {
    // The links are assigned before the layout runs, because Layout places the controls of the
    // visible links. The result replaces Bar without deleting the previous window, so a test that
    // shows a second bar first deletes the old one.
    Bar = new TMenuBarWindow(Manager);
    Bar->SetParent(Form);
    Bar->SetBounds(10, ATop, 460, 24);
    Bar->SetDockingStyle(dsTop);
    Bar->SetItemLinks(Toolbar->ItemLinks());
    Bar->SetVisible(true);
    Bar->HandleNeeded();
    Bar->Layout();
    Application->ProcessMessages();
    return Bar;
  }
  // Finds the control through which a list shows an item. The result is null when the list is
  // null, when the item has no link in it, or when the link has no control at the moment, for
  // example in a closed menu.
  static TzqBarItemControl* ControlIn(TzqBarItem* AItem, TzqBarItemLinks* ALinks) {
    for (Integer i = 0; ALinks && i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Item() == AItem) return ALinks->Items(i)->Control();
    return nullptr;
  }
  // The open menu of a sub-item is the bar control of its links. While the menu is closed this
  // yields null, so tests ask again after an action instead of relying on an old pointer.
  static TzqBarSubMenuControl* MenuOf(TCustomzqBarSubItem* AItem) {
    return dynamic_cast<TzqBarSubMenuControl*>(AItem->ItemLinks()->BarControl());
  }
  // The handle is tested for existence before it is read, so that asking whether a menu is open
  // does not itself create a window.
  static bool IsOpen(TCustomzqBarSubItem* AItem) {
    TzqBarSubMenuControl* m = MenuOf(AItem);
    return m && m->HandleAllocated() && IsWindowVisible(m->Handle());
  }
  static TRect ScreenRectOf(HWND AWnd) {
    RECT r{};
    GetWindowRect(AWnd, &r);
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
  }
  // Turns the item's client rectangle into a screen point, as the driver takes mouse positions in
  // screen coordinates.
  TPoint CentreOf(TCustomzqBarControl* ABar, TzqBarItemControl* AControl) {
    TRect r = ABar->GetItemRect(AControl);
    return ABar->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void MoveOver(TCustomzqBarControl* ABar, TzqBarItemControl* AControl) {
    TPoint p = CentreOf(ABar, AControl);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Messages are processed between the press and the release, so what the press sets off, such as
  // a menu opening or closing, has happened by the time the button goes up.
  void ClickOn(TCustomzqBarControl* ABar, TzqBarItemControl* AControl) {
    MoveOver(ABar, AControl);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Sends the key straight to the bar's window, whichever window has the focus. Keys that should
  // take the way of the bars' keyboard hook go through NavKey instead.
  void Key(TCustomzqBarControl* ABar, Word AKey) {
    SendMessage(ABar->Handle(), WM_KEYDOWN, AKey, 0);
    Application->ProcessMessages();
  }
  // Presses a key and leaves it down, for combinations such as Ctrl with Down. TearDown lets go of
  // the keys recorded here, even after a failed assertion.
  void Hold(uint8_t AKey) {
    Drv->KeyDown(AKey);
    Application->ProcessMessages();
    Held.push_back(AKey);
  }
  // Advances the clock in steps of 10 ms, given as 10,000 microseconds, and handles messages after
  // each step so that timers can fire in between. Wait(70) makes seven steps; a time that is no
  // multiple of ten is rounded up, so 15 becomes 20.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  // A free popup menu of the links at a screen point.
  TzqBarSubMenuControl* Popup(TzqBarItemLinks* ALinks, const TPoint& P) {
    // The width and height are given as 0 because the menu sizes itself when shown. No entry opens
    // it, which makes it a free popup; hiding it also frees it, so the pointer is not to be used
    // after that.
    auto* menu = new TzqBarSubMenuControl(Manager);
    menu->SetItemLinks(ALinks);
    menu->SetBounds(P.X, P.Y, 0, 0);
    menu->Show();
    Application->ProcessMessages();
    return menu;
  }
  // A menu of 30 rows drawn by the painter, on a screen too short for them.
  TzqBarSubMenuControl* ScrollingMenu(TzqBarSubMenuControlItemLinks& ALinks, TzqBarPainter& APainter) {
    // The rows are plain items without a click handler, so choosing one leaves no trace in Log.
    // The short screen is set before the menu is shown, because the height is decided then. The
    // links and the painter belong to the caller and must outlive the menu.
    for (int i = 0; i < 30; ++i) ALinks.Add(Item<TzqBarButton>((String(u"Row ") + IntToStr(i)).c_str(), nullptr));
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 240}, TRect{0, 0, 1024, 240}, 96, true, u"short"}});
    auto* menu = new TzqBarSubMenuControl(Manager);
    menu->SetOwnPainter(&APainter);
    menu->SetItemLinks(&ALinks);
    menu->SetBounds(10, 10, 0, 0);
    menu->Show();
    Application->ProcessMessages();
    return menu;
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* Toolbar = nullptr;
  // The bar window shown last; null before the first ShowBar and after a test has deleted it.
  TMenuBarWindow* Bar = nullptr;
  // Clicks in the order they ran. Opening a menu adds to it too, so tests clear it when just the
  // later clicks matter.
  std::vector<std::string> Log;
  std::vector<uint8_t> Held;
};

// ---- list and container items ----

std::vector<std::string> Entries(TzqBarItemLinks* ALinks) {
  // Writes the links as captions, with a bar in front where a link begins a group. Two plain
  // entries and a third after a separator read as {"Open", "Save", "|Exit"}.
  std::vector<std::string> s;
  for (Integer i = 0; i < ALinks->Count(); ++i)
    s.push_back((ALinks->Items(i)->BeginGroup() ? "|" : "") + StringToUTF8(ALinks->Items(i)->Caption()));
  return s;
}

// The dash in A, -, B, C produces no entry. It makes B begin a group, and the numbering runs on
// across it, so B gets 2 and not 3.
TEST_F(SubMenus, AListItemNumbersItsEntriesAndBeginsGroupsAfterDashes) {
  auto* list = Item<TzqBarListItem>(u"Recent", nullptr);
  for (const char16_t* s : {u"A", u"-", u"B", u"C"}) list->Items()->Add(s);
  TzqBarContainerLinkData data;
  TzqBarSubMenuControlItemLinks target(Manager);
  // The link data remembers what was put into the target. ReleaseContent needs the same object to
  // take exactly those entries out again, which leaves the target empty.
  zqBar::PopulateContainer(list, &target, &data, 0);
  EXPECT_EQ((std::vector<std::string>{"&1 A", "|&2 B", "&3 C"}), Entries(&target));
  list->ReleaseContent(&data);
  EXPECT_EQ(0, target.Count());

  // The tenth of twelve is lettered; ShowNumbers off gives the bare text.
  auto* twelve = Item<TzqBarListItem>(u"Twelve", nullptr);
  for (int i = 1; i <= 12; ++i) twelve->Items()->Add(String(u"E") + IntToStr(i));
  // The prefix takes a zero-based index: 8 is the ninth entry and gives "&9 ", while 9 is the
  // tenth and goes on with the letter A, as a single key cannot type 10.
  EXPECT_EQ(u"&A ", twelve->GetEntryNumberPrefix(9));
  EXPECT_EQ(u"&9 ", twelve->GetEntryNumberPrefix(8));
  twelve->SetShowNumbers(false);
  EXPECT_EQ(u"", twelve->GetEntryNumberPrefix(9));
}

// ItemIndex counts the strings, dash included, while the links count the entries made from them.
// MP4 is string 2 but link 1, because the dash at 1 makes no link.
TEST_F(SubMenus, AListItemChecksItsItemIndexAndAnEntryClickSetsIt) {
  auto* list = Item<TzqBarListItem>(u"Formats", nullptr);
  for (const char16_t* s : {u"AVI", u"-", u"MP4", u"MKV"}) list->Items()->Add(s);
  list->SetShowCheck(true);
  list->SetItemIndex(2);
  int clicks = 0;
  Integer indexSeen = -1;
  // Reads ItemIndex inside the handler to show that the index is set before the event fires.
  // Clicking link 2, MKV, must already show string index 3 there.
  list->SetOnClick([&](TObject*) {
    ++clicks;
    indexSeen = list->ItemIndex();
  });
  TzqBarContainerLinkData data;
  TzqBarSubMenuControlItemLinks target(Manager);
  zqBar::PopulateContainer(list, &target, &data, 0);
  auto* mp4 = static_cast<TzqBarButton*>(target.Items(1)->Item());
  EXPECT_TRUE(mp4->Down());
  EXPECT_EQ(bsChecked, mp4->ButtonStyle());
  EXPECT_FALSE(static_cast<TzqBarButton*>(target.Items(2)->Item())->Down());
  target.Items(2)->Item()->DirectClick();
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(3, indexSeen);
  list->ReleaseContent(&data);
}

// Compares a container's menu with a plain one under the same manager, so the difference comes
// from the kind of menu and not from the manager's state.
TEST_F(SubMenus, AContainersMenuIsNeverCustomizing) {
  auto* list = Item<TzqBarListItem>(u"Recent", nullptr);
  auto* content = new TContainerItemSubMenuControl(Manager, list, nullptr);
  auto* plain = new TzqBarSubMenuControl(Manager);
  Manager->Customizing(true);
  EXPECT_TRUE(plain->IsCustomizing());
  EXPECT_FALSE(content->IsCustomizing());
  Manager->Customizing(false);
  delete plain;
  delete content;
}

// In A, -, B the string index of B is 2, but leaving out the dash gives the data index 1. A data
// index beyond the entries, such as 5 here or 0 in an empty list, selects nothing and reads back
// as -1.
TEST_F(SubMenus, DataIndexCountsEntriesWithoutSeparators) {
  auto* list = Item<TzqBarListItem>(u"L", nullptr);
  for (const char16_t* s : {u"A", u"-", u"B"}) list->Items()->Add(s);
  list->SetItemIndex(2);
  EXPECT_EQ(1, list->DataIndex());
  list->SetDataIndex(0);
  EXPECT_EQ(0, list->ItemIndex());
  list->SetDataIndex(5);
  EXPECT_EQ(-1, list->DataIndex());
  auto* empty = Item<TzqBarListItem>(u"E", nullptr);
  empty->SetDataIndex(0);
  EXPECT_EQ(-1, empty->ItemIndex());
}

// Both targets are filled from one list item at the same time, and the data is asked for once.
// After the last of them is released the next population asks again, so the count goes from 1 to
// 2.
TEST_F(SubMenus, OnGetDataFiresOnceForOverlappingPopulationsAndAgainAfterRelease) {
  auto* list = Item<TzqBarListItem>(u"L", nullptr);
  list->Items()->Add(u"A");
  int asked = 0;
  list->SetOnGetData([&](TObject*) { ++asked; });
  TzqBarContainerLinkData one, two;
  TzqBarSubMenuControlItemLinks a(Manager), b(Manager);
  zqBar::PopulateContainer(list, &a, &one, 0);
  zqBar::PopulateContainer(list, &b, &two, 0);
  EXPECT_EQ(1, asked);
  list->ReleaseContent(&one);
  list->ReleaseContent(&two);
  zqBar::PopulateContainer(list, &a, &one, 0);
  EXPECT_EQ(2, asked);
  list->ReleaseContent(&one);
}

// File already holds More, so putting File into More would close a circle. CanAddItem reports this
// with a message, and Add throws and leaves the list as it was. The plain button at the end shows
// that the refusal depends on the item and not on the list.
TEST_F(SubMenus, ARecursiveMenuIsRefusedWithItsMessage) {
  TzqBarSubItem* file = Sub(u"File", nullptr);
  TzqBarSubItem* more = Sub(u"More", file->ItemLinks());
  String text;
  EXPECT_FALSE(more->CanAddItem(file, text));
  EXPECT_EQ(u"You cannot create recursive menus", text);
  EXPECT_THROW(more->ItemLinks()->Add(file), EzqException);
  EXPECT_EQ(0, more->ItemLinks()->Count());
  EXPECT_TRUE(more->CanAddItem(Item<TzqBarButton>(u"Plain", nullptr), text));
}

// The child's File does not become a second entry of the toolbar: its Print moves into the File
// that is there, which keeps the count at 1. Unmerging by the same child bar takes Print out again
// and leaves Open alone.
TEST_F(SubMenus, SubItemsMergeByCaption) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  file->SetMergeKind(mkMergeByCaption);
  Command(u"Open", file->ItemLinks());
  TzqBar* child = Manager->Bars()->Add();
  TzqBarSubItem* childFile = Sub(u"File", child->ItemLinks());
  childFile->SetMergeKind(mkMergeByCaption);
  Command(u"Print", childFile->ItemLinks());
  Toolbar->ItemLinks()->Merge(child->ItemLinks(), child);
  EXPECT_EQ(1, Toolbar->ItemLinks()->Count());
  EXPECT_EQ((std::vector<std::string>{"Open", "Print"}), Entries(file->ItemLinks()));
  Toolbar->ItemLinks()->Unmerge(child);
  EXPECT_EQ((std::vector<std::string>{"Open"}), Entries(file->ItemLinks()));
}

// ---- shadows ----

TEST_F(SubMenus, AShadowFollowsTheJointOutlineOfAWideButtonAndItsMenu) {
  // With a shadow size of 4, the strips begin 4 pixels down or to the right of the edge they
  // belong to.
  TzqBarShadow shadow(Form);
  ASSERT_EQ(4, shadow.ShadowSize());
  // The button (100..300 x 50..70) is wider than its menu (100..250 x 70..170).
  shadow.SetOwnerBounds(TRect{100, 50, 300, 70}, TRect{100, 70, 250, 170});
  EXPECT_TRUE(shadow.Horizontal());
  std::vector<TRect> parts;
  for (Integer i = 0; i < shadow.PartCount(); ++i) parts.push_back(shadow.Parts(i)->BoundsRect());
  // Worked from the two rectangles: the button's right edge is 300 and its top 50, so its strip
  // starts at y 54. The menu spans x 100 to 250 and ends at y 170, which gives a bottom strip from
  // 104 to 254. Between 250 and 304 the button juts out over the menu and needs a strip of its own
  // at y 70.
  std::vector<TRect> expected{
      {300, 54, 304, 70},    // the button's right side
      {104, 170, 254, 174},  // the menu's bottom
      {250, 70, 304, 74},    // the button's edge right of the menu
      {250, 70, 254, 170},   // the menu's right side
  };
  EXPECT_EQ(expected, parts);
  // Opened above: the rectangles swap, the menu is the upper one.
  shadow.SetOwnerBounds(TRect{100, 170, 300, 190}, TRect{100, 70, 250, 170});
  // R1 is the upper rectangle, whichever of the two arguments it came from, so the rest of the
  // outline can be worked out in one way for both directions.
  EXPECT_EQ((TRect{100, 70, 250, 170}), shadow.R1());
}

TEST_F(SubMenus, ShadowStripsFadeDownAndAtTheirCorners) {
  TzqBarShadow shadow(Form);
  // An empty first rectangle stands for a menu without an entry, so the outline is that of the
  // second rectangle alone, and part 0 is its bottom strip.
  shadow.SetOwnerBounds(TRect{}, TRect{100, 100, 200, 200});
  TzqBarShadowPart* bottom = shadow.Parts(0);
  ASSERT_EQ(spHorizontal, bottom->Kind());
  // Away from the corners the rows get the values 60, 45, 30 and 15. At a corner the top value is
  // scaled along x as well: 60 times 1/5 is 12, 2/5 gives 24 and 4/5 gives 48.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(60 - 15 * y, bottom->AlphaAt(50, y)) << y;
  // The left corner fades by (i + 1) / 5 along x, the right one mirrored.
  EXPECT_EQ(12, bottom->AlphaAt(0, 0));
  EXPECT_EQ(24, bottom->AlphaAt(1, 0));
  EXPECT_EQ(48, bottom->AlphaAt(3, 0));
  EXPECT_EQ(12, bottom->AlphaAt(bottom->Width() - 1, 0));
  TzqBarShadowPart* right = shadow.Parts(1);
  ASSERT_EQ(spVertical, right->Kind());
  // The vertical strip fades across its width instead of down its height, from 60 at x 0 to 15 at
  // x 3, and its upper end is a corner that begins with 12.
  EXPECT_EQ(60, right->AlphaAt(0, 50));
  EXPECT_EQ(15, right->AlphaAt(3, 50));
  EXPECT_EQ(12, right->AlphaAt(0, 0));
}

// Either condition alone narrows the shadow, so layered windows are switched back on before the
// colour depth is lowered to 8 bits.
TEST_F(SubMenus, WithoutLayeredWindowsOrAt8BitsTheShadowIsTwoPixels) {
  TzqBarShadow shadow(Form);
  qvWm::SetLayeredWindowsAvailable(false);
  EXPECT_EQ(2, shadow.ShadowSize());
  qvWm::SetLayeredWindowsAvailable(true);
  zqBar::SetScreenColorDepth(8);
  EXPECT_EQ(2, shadow.ShadowSize());
  shadow.SetOwnerBounds(TRect{}, TRect{10, 10, 50, 50});
  // The bottom strip of 10..50 by 10..50 is moved 2 pixels to the right and is 2 high, hence x 12
  // to 52 and y 50 to 52.
  EXPECT_EQ((TRect{12, 50, 52, 52}), shadow.Parts(0)->BoundsRect());
  zqBar::SetScreenColorDepth(32);
  EXPECT_EQ(4, shadow.ShadowSize());
}

TEST_F(SubMenus, ACorneredPartSmallerThanTheShadowIsNeverShown) {
  TzqBarShadow shadow(Form);
  // The button's right part is 2 pixels high: it has a corner, so it never shows.
  shadow.SetOwnerBounds(TRect{100, 50, 300, 56}, TRect{100, 56, 250, 170});
  // The button is 6 pixels high and its shadow begins 4 down, so a strip from y 54 to 56 is left,
  // which is shorter than the shadow size of 4.
  TzqBarShadowPart* tiny = shadow.Parts(0);
  ASSERT_EQ((TRect{300, 54, 304, 56}), tiny->BoundsRect());
  EXPECT_FALSE(tiny->IsValid());
  shadow.SetVisible(true);
  // An invalid part gets no window at all, while its neighbour is shown in the same call. Hiding
  // the shadow destroys the windows and does not just make them invisible.
  EXPECT_FALSE(tiny->HandleAllocated());
  EXPECT_TRUE(shadow.Parts(1)->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(shadow.Parts(1)->Handle()));
  shadow.SetVisible(false);
  EXPECT_FALSE(shadow.Parts(1)->HandleAllocated());
}

// ---- placement ----

// A closing menu is no longer the manager's changed menu when its close-up
// event runs: ending an update there lays out no menu on its way out.
TEST_F(SubMenus, AClosingMenuIsForgottenAsTheChangedMenuBeforeItsCloseUp) {
  TzqBarSubMenuControlItemLinks links(Manager);
  Command(u"Open", &links);
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 200});
  // Set by hand, to stand for an update that is still pending while the menu closes.
  Manager->SetChangedSubMenuControl(menu);
  // Starts with the menu and not with null, so the test also fails if the close-up event does not
  // run.
  TCustomzqBarControl* seen = menu;
  menu->OnCloseUp = [&](TObject*, TzqBarCloseUpReason) { seen = Manager->ChangedSubMenuControl(); };
  menu->Hide();
  EXPECT_EQ(nullptr, seen);
  EXPECT_EQ(nullptr, Manager->ChangedSubMenuControl());
}

// With no rows to measure, the height comes from the text size: the client height without the top
// and bottom border offsets must be exactly one text row.
TEST_F(SubMenus, AnEmptyMenuIsOneTextRowHighAndAtLeast100Wide) {
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 200});
  TRect client = menu->ClientRect();
  EXPECT_GE(menu->Width(), 100);
  TRect offsets = menu->GetBorderOffsets();
  EXPECT_EQ(menu->TextSize(), client.Height() - offsets.Top - offsets.Bottom);
  menu->Hide();
}

// An empty menu is the bar's face all over; in the flat look that is not
// the white of the rows' area.
TEST_F(SubMenus, AnEmptyMenuPaintsItsItemsAreaWithTheBarsFace) {
  Manager->SetStyle(bmsFlat);
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 200});
  auto colourOf = [](HBRUSH ABrush) {
    LOGBRUSH lb{};
    GetObject(ABrush, sizeof(lb), &lb);
    return lb.lbColor;
  };
  const COLORREF face = colourOf(menu->GetToolbarBrush());
  // Requires the two colours to differ; otherwise the pixel read below could not tell the bar's
  // face from the background of the rows.
  ASSERT_NE(face, colourOf(menu->GetPainter()->SubMenuControlToolbarItemsBrush(menu)));
  const TRect items = menu->ItemsRect();
  ASSERT_GT(items.Width(), 0);
  ASSERT_GT(items.Height(), 0);
  // Paints into a bitmap of the client area's size, so the check does not depend on what the
  // window shows. The centre of the items area lies away from borders and the side band.
  TcxBitmap32 picture(menu->ClientRect(), true);
  menu->PaintAnimationPicture(picture.cxCanvas()->Handle());
  EXPECT_EQ(face,
            GetPixel(picture.cxCanvas()->Handle(), (items.Left + items.Right) / 2, (items.Top + items.Bottom) / 2));
  menu->Hide();
}

// Large menu items stand in rows of twice the normal height, two and a half
// when the menu shows descriptions; a separator keeps its own height.
TEST_F(SubMenus, LargeMenuItemsTakeDoubleRowsAndMoreWithDescriptions) {
  // For a normal row of 20 pixels the four cases give 20, 40, 50 and 20. The last one shows that
  // descriptions alone do not raise a row that has the normal size.
  struct TCase {
    TzqBarMenuItemSize Size;
    bool Descriptions;
    double Factor;
  } cases[] = {{misNormal, false, 1}, {misLarge, false, 2}, {misLarge, true, 2.5}, {misNormal, true, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Size)) + (c.Descriptions ? " with descriptions" : ""));
    TzqBarSubMenuControlItemLinks links(Manager);
    links.ItemOptions()->SetSize(c.Size);
    links.ItemOptions()->SetShowDescriptions(c.Descriptions);
    Command(u"Open", &links)->SetDescription(u"Opens a file");
    Item<TzqBarSeparator>(u"Recent", &links);
    Command(u"Save", &links);
    TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 100});
    // Measured on the control itself, which is not affected by the menu's item size; the
    // rectangles given by the menu are then compared with multiples of it.
    const Integer normal = links.VisibleItems(0)->Control()->CalcHeight();
    for (Integer i : {0, 2})
      EXPECT_EQ(Integer(Round(normal * c.Factor)), links.VisibleItems(i)->ItemRect().Height()) << "row " << i;
    EXPECT_EQ(links.VisibleItems(1)->Control()->CalcHeight(), links.VisibleItems(1)->ItemRect().Height());
    if (c.Size == misLarge && c.Descriptions)
      qvTest::SaveScreenToPng(*Drv, ScreenRectOf(menu->Handle()), {menu->Handle()}, "bars-menu-large-items.png");
    menu->Hide();
  }
}

// An item in its own font measures its text the way its menu does: in the
// flat look a menu's rows are a pixel taller than a toolbar's text.
TEST_F(SubMenus, AnItemInItsOwnFontMeasuresItsTextAsItsMenuDoes) {
  Manager->SetStyle(bmsFlat);
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarButton* open = Command(u"Open", &links);
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 200});
  TcxStyle style(nullptr);
  // The style carries the menu's own font, so the text itself is the same size with and without
  // it. A difference in TextSize could then come from the way of measuring alone.
  style.SetFont(menu->BarCanvas()->Font());
  style.SetAssignedValues(TcxStyleValues{svFont});
  open->SetStyle(&style);
  // A font from the style rebuilds the item's control: ask the new one.
  TzqBarItemControl* control = links.VisibleItems(0)->Control();
  ASSERT_NE(nullptr, control);
  EXPECT_EQ(menu->TextSize(), control->TextSize());
  EXPECT_EQ(menu->TextSize(), control->EffectiveTextSize());
  EXPECT_EQ(menu->TextSize(), menu->GetTextSize());
  // The style is a local variable and the item lives on with the manager, so it is detached before
  // the style goes out of scope.
  open->SetStyle(nullptr);
  menu->Hide();
}

// A menu stacks its rows: an item aligned to the client in a toolbar is a
// plain row here, measured with its caption like a left-aligned twin.
TEST_F(SubMenus, AClientAlignedItemInAMenuIsMeasuredWithItsCaption) {
  // Two lists with the same captions are shown side by side. They differ in one thing, the client
  // alignment of the long row, so equal sizes mean that the alignment has no effect in a menu.
  TzqBarSubMenuControlItemLinks aligned(Manager), plain(Manager);
  Command(u"Open", &aligned);
  Command(u"Open", &plain);
  TzqBarButton* wide = Command(u"Convert every queued job now", &aligned);
  TzqBarButton* twin = Command(u"Convert every queued job now", &plain);
  wide->SetAlign(iaClient);
  TzqBarSubMenuControl* menu = Popup(&aligned, TPoint{200, 150});
  TzqBarSubMenuControl* other = Popup(&plain, TPoint{500, 150});
  TzqBarItemControl* control = ControlIn(wide, &aligned);
  TzqBarItemControl* twinControl = ControlIn(twin, &plain);
  ASSERT_NE(nullptr, control);
  ASSERT_NE(nullptr, twinControl);
  EXPECT_EQ(iaLeft, control->EffectiveAlign());
  EXPECT_EQ(twinControl->CalcWidth(), control->CalcWidth());
  // Equal widths alone could also mean that both rows ignore their captions; this check rules that
  // out.
  EXPECT_GT(control->CalcWidth(), menu->Canvas()->TextWidth(wide->Caption()));
  // The menu holds the whole caption, as the twin's does.
  EXPECT_EQ(other->Width(), menu->Width());
  EXPECT_EQ(other->Height(), menu->Height());
  EXPECT_EQ(other->GetItemRect(twinControl), menu->GetItemRect(control));
  qvTest::SaveScreenToPng(*Drv, ScreenRectOf(menu->Handle()), {menu->Handle()}, "bars-menu-client-aligned-item.png");
  other->Hide();
  menu->Hide();
}

TEST_F(SubMenus, AMenuOverThePictureOfMenusPaintsThroughABuffer) {
  TzqBarSubMenuControlItemLinks links(Manager);
  Command(u"Open", &links);
  // The plain menu is looked at first, as the reference. The second is a new menu shown after the
  // picture has been set, and a picture of 4 by 4 pixels is enough to switch it to buffered
  // painting.
  TzqBarSubMenuControl* plain = Popup(&links, TPoint{200, 200});
  EXPECT_FALSE(plain->HasOwnBackground());
  EXPECT_FALSE(plain->DoubleBuffered());
  plain->Hide();
  Manager->Backgrounds()->SubMenu()->SetSize(4, 4);
  TzqBarSubMenuControl* pictured = Popup(&links, TPoint{200, 200});
  EXPECT_TRUE(pictured->HasOwnBackground());
  EXPECT_TRUE(pictured->DoubleBuffered());
  pictured->Hide();
}

// The focus message is sent to the menu by hand. It must pass the focus to the window given by
// SetParentWnd, which is set before the menu is shown.
TEST_F(SubMenus, APopupMenuShownForAWindowGivesTheFocusBackToIt) {
  auto* edit = new TWinControl(Form);
  edit->SetParent(Form);
  edit->SetBounds(20, 100, 80, 20);
  edit->HandleNeeded();
  TzqBarSubMenuControlItemLinks links(Manager);
  Command(u"Open", &links);
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetItemLinks(&links);
  menu->SetParentWnd(edit->Handle());
  menu->SetBounds(200, 200, 0, 0);
  menu->Show();
  Application->ProcessMessages();
  SendMessage(menu->Handle(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(edit->Handle(), GetFocus()) << "not the bar manager's form";
  menu->Hide();
}

// The work area is 1024 by 728, so three rows do not fit below y 700. The given point then becomes
// the bottom right corner of the menu instead of its top left.
TEST_F(SubMenus, AFreePopupAtTheBottomRightCornerOpensUpAndLeft) {
  TzqBarSubMenuControlItemLinks links(Manager);
  for (const char16_t* c : {u"One", u"Two", u"Three"}) links.Add(Item<TzqBarButton>(c, nullptr));
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{1000, 700});
  TRect r = ScreenRectOf(menu->Handle());
  EXPECT_EQ(1000, r.Right);
  EXPECT_EQ(700, r.Bottom);
  menu->Hide();
}

// Covers both answers to a lack of room below the button. The form at y 600 leaves little of the
// work area, which ends at 728, so the menu turns upwards; near the top of a screen 300 high it
// stays below and gives up height.
TEST_F(SubMenus, AButtonsMenuNearTheBottomOpensUpwardsOrShrinksAndScrolls) {
  TzqBarSubItem* sub = Sub(u"Tools", Toolbar->ItemLinks());
  for (int i = 0; i < 12; ++i) Command((String(u"Command ") + IntToStr(i)).c_str(), sub->ItemLinks());
  // Near the bottom of the work area (728) with more room above: upwards.
  Form->SetBounds(100, 600, 500, 120);
  ShowBar();
  auto* control = static_cast<TzqBarSubItemControl*>(ControlIn(sub, Toolbar->ItemLinks()));
  ClickOn(Bar, control);
  ASSERT_TRUE(IsOpen(sub));
  TRect button = Bar->GetItemRect(control);
  TPoint buttonTop = Bar->ClientToScreen(TPoint{button.Left, button.Top});
  TRect r = ScreenRectOf(MenuOf(sub)->Handle());
  // Opened upwards, the menu ends where the button begins and shows its rows without scrolling.
  EXPECT_EQ(buttonTop.Y, r.Bottom);
  EXPECT_FALSE(MenuOf(sub)->CanScrollDown());
  Key(MenuOf(sub), VK_ESCAPE);
  Bar->HideAll(bcrCancel);
  // High up on a short screen, less room above than below: it shrinks to the room below and scrolls.
  delete Bar;
  Bar = nullptr;
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 300}, TRect{0, 0, 1024, 300}, 96, true, u"short"}});
  Form->SetBounds(100, 20, 500, 100);
  ShowBar();
  control = static_cast<TzqBarSubItemControl*>(ControlIn(sub, Toolbar->ItemLinks()));
  ClickOn(Bar, control);
  ASSERT_TRUE(IsOpen(sub));
  r = ScreenRectOf(MenuOf(sub)->Handle());
  // The menu uses the room down to the last line of the screen, and the rows that did not fit are
  // reached by scrolling.
  EXPECT_EQ(300, r.Bottom);
  EXPECT_TRUE(MenuOf(sub)->CanScrollDown());
}

// The pane is wider and taller than two rows need, so an exact match with the window shows that
// the menu takes the pane's size and not its own.
TEST_F(SubMenus, AMenuOfABarWithASidePaneFillsThePane) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  Command(u"Save", file->ItemLinks());
  ShowBar();
  Bar->Pane = TRect{220, 160, 420, 380};
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  EXPECT_EQ(Bar->Pane, ScreenRectOf(MenuOf(file)->Handle()));
  Key(MenuOf(file), VK_ESCAPE);
}

TEST_F(SubMenus, ANestedMenuNearTheRightEdgeOpensLeftOfItsRow) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent files with a long caption", file->ItemLinks());
  Command(u"first.avi", recent->ItemLinks());
  Command(u"second.mp4", recent->ItemLinks());
  Form->SetBounds(560, 100, 460, 200);
  ShowBar();
  // Done after ShowBar, whose layout would otherwise put the entry back at the left. From x 300 on
  // the bar, with the form at 560, the first menu already stands close to the right edge, and the
  // long caption makes it wide.
  Bar->ItemLinks()->VisibleItems(0)->SetItemRect(TRect{300, 2, 340, 22});
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  TzqBarSubMenuControl* first = MenuOf(file);
  first->SelectItemControlByKey(ControlIn(recent, file->ItemLinks()));
  Key(first, VK_RIGHT);
  ASSERT_TRUE(IsOpen(recent));
  TRect parent = ScreenRectOf(first->Handle()), nested = ScreenRectOf(MenuOf(recent)->Handle());
  // The nested menu ends at the left side of its parent; up to 2 pixels of overlap over the
  // parent's frame are accepted.
  EXPECT_LE(nested.Right, parent.Left + 2);
  EXPECT_EQ(first, MenuOf(recent)->ParentBar());
  // A row inside a menu knows the menu as its parent, while an entry on the bar has none. The
  // nested row also reports no toolbar hint, although its item has one.
  EXPECT_EQ(first, ControlIn(recent, file->ItemLinks())->ParentAsSubMenu());
  EXPECT_EQ(nullptr, ControlIn(file, Toolbar->ItemLinks())->ParentAsSubMenu());
  file->SetHint(u"Files");
  recent->SetHint(u"Recent");
  EXPECT_FALSE(ControlIn(recent, file->ItemLinks())->HasToolbarHint());
}

// Where a sub-item's menu opens: below a horizontal bar's entry, right of a
// vertical bar's entry at its top, right of a menu row with its first row level
// with the row; near the right edge the menu flips to the entry's left side.
TEST_F(SubMenus, ASubItemsMenuOpensBesideItsEntryByTheKindOfItsBar) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  Command(u"Open", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  // The third case puts the entry at x 410 of a bar whose form stands at 520. With the bar's
  // offset of 10 and the entry's width of 40 it ends at about 980, which leaves too little of the
  // 1024 pixels for a menu on the right.
  const struct {
    bool Vertical;
    Integer EntryLeft;  // the entry's place on the bar, in client pixels
    bool FlipsLeft;
  } cases[] = {{false, 20, false}, {true, 20, false}, {true, 410, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vertical " << c.Vertical << " at " << c.EntryLeft);
    Form->SetBounds(520, 100, 480, 300);
    ShowBar()->Vertical = c.Vertical;
    TzqBarItemControl* entry = ControlIn(file, Toolbar->ItemLinks());
    // The entry gets its place after the bar has been laid out, because the layout would overwrite
    // it.
    Bar->ItemLinks()->VisibleItems(0)->SetItemRect(TRect{c.EntryLeft, 2, c.EntryLeft + 40, 22});
    ClickOn(Bar, entry);
    ASSERT_TRUE(IsOpen(file));
    TRect e = Bar->GetItemRect(entry);
    TPoint topLeft = Bar->ClientToScreen(TPoint{e.Left, e.Top});
    TPoint bottomRight = Bar->ClientToScreen(TPoint{e.Right, e.Bottom});
    TRect menu = ScreenRectOf(MenuOf(file)->Handle());
    if (!c.Vertical) {
      EXPECT_EQ(topLeft.X, menu.Left);
      EXPECT_EQ(bottomRight.Y, menu.Top);
    } else {
      EXPECT_EQ(c.FlipsLeft ? topLeft.X : bottomRight.X, c.FlipsLeft ? menu.Right : menu.Left);
      EXPECT_EQ(topLeft.Y, menu.Top);
    }
    if (!c.Vertical) {
      // A row of the menu: its sub-menu's first row stands level with it.
      TzqBarSubMenuControl* first = MenuOf(file);
      TzqBarItemControl* row = ControlIn(recent, file->ItemLinks());
      first->SelectItemControlByKey(row);
      Key(first, VK_RIGHT);
      ASSERT_TRUE(IsOpen(recent));
      TRect r = first->GetItemRect(row);
      // The distance from the top of a menu to its first row. The nested window is raised by it,
      // so that the two rows, and not the window's edge and the row, are level.
      const Integer raise = first->GetContentOffsets(true).Top;
      EXPECT_GT(raise, 0);
      TRect nested = ScreenRectOf(MenuOf(recent)->Handle());
      EXPECT_EQ(first->ClientToScreen(TPoint{r.Right, r.Top}).X, nested.Left);
      EXPECT_EQ(first->ClientToScreen(TPoint{r.Right, r.Top}).Y - raise, nested.Top);
    }
    Bar->HideAll(bcrCancel);
    Application->ProcessMessages();
    // The next round shows a bar of its own, so this one is closed and deleted and the pointer
    // cleared for it.
    delete Bar;
    Bar = nullptr;
  }
}

// ---- rows and scrolling ----

TEST_F(SubMenus, WithTheBaseLookTheUpBandCoversTheFirstShownRow) {
  // In this look the bands lie over rows instead of beside them, which is why the first row shown
  // and the top index can differ.
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarPainter base;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, base);
  EXPECT_EQ(0, menu->FirstShownIndex());
  EXPECT_TRUE(menu->CanScrollDown());
  Integer last = menu->LastShownIndex();
  menu->SetTopIndex(1);
  // Scrolled by one, row 1 is at the top but hidden by the up band, so the first row that can be
  // seen is row 2. At top index 0 there is no such band and the two agree.
  EXPECT_EQ(2, menu->FirstShownIndex());
  EXPECT_EQ(u"Row 2", links.VisibleItems(menu->FirstShownIndex())->Caption());
  EXPECT_LE(menu->LastShownIndex(), last + 1);
  // The cursor on the bottom band scrolls a row every 80 ms.
  menu->SetTopIndex(0);
  TRect band = base.SubMenuControlGetScrollBandRect(menu, true);
  TPoint p = menu->ClientToScreen(TPoint{band.Left + 20, (band.Top + band.Bottom) / 2});
  // The cursor comes to rest 3 pixels beside the target first, so the second move is a real one
  // inside the band and starts the scrolling.
  Drv->MoveMouse(p.X - 3, p.Y);
  Application->ProcessMessages();
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(menu->IsScrolling());
  // The steps fall due at 80 and 160 ms. After 70 ms nothing has moved, after 90 ms the first row
  // has gone, and after 170 ms the second.
  Wait(70);
  EXPECT_EQ(0, menu->TopIndex());
  Wait(20);
  EXPECT_EQ(1, menu->TopIndex());
  Wait(80);
  EXPECT_EQ(2, menu->TopIndex());
  // Off the band the scrolling stops.
  TPoint middle = menu->ClientToScreen(TPoint{20, 40});
  // Moving off does not have to stop the scrolling at once; the next tick notices it, so some time
  // passes before the check.
  Drv->MoveMouse(middle.X, middle.Y);
  Wait(100);
  EXPECT_FALSE(menu->IsScrolling());
  menu->Hide();
}

// The tick that stops the scrolling lights up the row the cursor came to, before anything else runs.
TEST_F(SubMenus, TheRowUnderTheCursorIsSelectedAsScrollingStops) {
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarPainter base;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, base);
  const TRect band = base.SubMenuControlGetScrollBandRect(menu, true);
  const TPoint p = menu->ClientToScreen(TPoint{band.Left + 20, (band.Top + band.Bottom) / 2});
  Drv->MoveMouse(p.X - 3, p.Y);
  Application->ProcessMessages();
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  ASSERT_TRUE(menu->IsScrolling());
  // The second row shown is taken, which keeps the cursor well clear of the band that covers the
  // first.
  TzqBarItemLink* row = links.VisibleItems(menu->FirstShownIndex() + 1);
  const TRect r = row->ItemRect();
  const TPoint over = menu->ClientToScreen(TPoint{r.Left + 20, (r.Top + r.Bottom) / 2});
  // The move is not followed by message processing. The timer message is sent directly, so the
  // selection can come from this tick and not from a mouse message.
  Drv->MoveMouse(over.X, over.Y);
  SendMessage(menu->Handle(), WM_TIMER, zqBarSubMenu::ScrollTimerId, 0);
  EXPECT_FALSE(menu->IsScrolling());
  EXPECT_EQ(row->Control(), menu->SelectedItemControl());
  menu->Hide();
}

// Rows taller than a band: the rest of a covered row is the band's background, not what was there.
TEST_F(SubMenus, AScrolledMenuPaintsTheRowsItsBandsCover) {
  // Rows of 30 pixels are taller than the band, so part of the covered row sticks out below it.
  // That part belongs to no visible row and still has to be painted.
  struct TTallRowsPainter : TzqBarStandardPainter {
    Integer SubMenuControlNormalItemHeight() override { return 30; }
  };
  TzqBarSubMenuControlItemLinks links(Manager);
  TTallRowsPainter base;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, base);
  menu->SetTopIndex(3);
  ASSERT_TRUE(menu->CanScrollUp());
  ASSERT_TRUE(menu->CanScrollDown());
  const TRect up = base.SubMenuControlGetScrollBandRect(menu, false);
  const TRect covered = links.VisibleItems(menu->TopIndex())->ItemRect();
  ASSERT_GT(covered.Bottom, up.Bottom);
  // Whatever the window showed before is painted over.
  const COLORREF poison = RGB(255, 0, 255);
  HDC dc = GetDC(menu->Handle());
  RECT all = menu->ClientRect();
  HBRUSH brush = CreateSolidBrush(poison);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(menu->Handle(), dc);
  // Forces a complete repaint at once; a pixel that is still magenta after it was left out by the
  // painting.
  RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(menu->Handle());
  ASSERT_NE(nullptr, s);
  const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
  const TRect items = menu->ItemsRect();
  Integer poisoned = 0;
  for (Integer y = items.Top; y < items.Bottom; ++y)
    for (Integer x = items.Left; x < items.Right; ++x) {
      // The surface covers the whole window with its frame, while x and y count from the client
      // area. Going through screen coordinates adds the width of the frame.
      const Integer sx = origin.X - s->Rect.Left + x, sy = origin.Y - s->Rect.Top + y;
      const uint32_t p = s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)] & 0xFFFFFFu;
      if (p == 0xFF00FFu) ++poisoned;
    }
  EXPECT_EQ(0, poisoned);
  qvTest::SaveScreenToPng(*Drv, ScreenRectOf(menu->Handle()), {menu->Handle()}, "bars-menu-scrolled.png");
  menu->Hide();
}

// A row taller than the room left is cut at the bottom band: the band is
// not a part of it, for the mouse or the paint.
TEST_F(SubMenus, ARowTallerThanTheRoomEndsWhereTheBottomBandBegins) {
  // One row of 400 pixels on a screen 240 high: no whole row fits, yet one must be shown. Index 0
  // is then both the first and the last row shown.
  struct TTallSeparateBandsPainter : TzqBarPainter {
    bool SubMenuControlHasSeparateScrollBands() override { return true; }
    Integer SubMenuControlNormalItemHeight() override { return 400; }
  };
  TzqBarSubMenuControlItemLinks links(Manager);
  TTallSeparateBandsPainter painter;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, painter);
  ASSERT_EQ(0, menu->FirstShownIndex());
  ASSERT_EQ(0, menu->LastShownIndex());
  ASSERT_TRUE(menu->CanScrollDown());
  const TRect band = painter.SubMenuControlGetScrollBandRect(menu, true);
  const TRect row = links.VisibleItems(0)->ItemRect();
  EXPECT_GT(row.Bottom, row.Top);
  // The rectangle is cut, not just painted over, because hit testing uses it as well. The last
  // line above the band still finds the row, and a point in the band finds nothing.
  EXPECT_LE(row.Bottom, band.Top);
  EXPECT_EQ(nullptr, menu->ItemAtPos(TPoint{band.Left + 20, (band.Top + band.Bottom) / 2}));
  EXPECT_EQ(links.VisibleItems(0)->Control(), menu->ItemAtPos(TPoint{row.Left + 20, row.Bottom - 1}));
  menu->Hide();
}

// A band taller than a row: in the base look it then lies over part of the
// row beside the one it covers, yet a point on a band is on no row, for a
// click as for the hints.
TEST_F(SubMenus, APointOnABandIsOnNoRowWhereTheBandOverlapsARow) {
  // Makes the band one and a half text heights high, so it covers one row and reaches into the
  // next.
  struct TTallBandsPainter : TzqBarPainter {
    Integer SubMenuControlScrollBandHeight(TCustomzqBarControl* AMenu) override { return AMenu->TextSize() * 3 / 2; }
  };
  TzqBarSubMenuControlItemLinks links(Manager);
  // These rows log their clicks, unlike those of ScrollingMenu, so a row that runs by mistake
  // would show up in Log.
  for (int i = 0; i < 30; ++i) Command((String(u"Row ") + IntToStr(i)).c_str(), &links);
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 240}, TRect{0, 0, 1024, 240}, 96, true, u"short"}});
  TTallBandsPainter base;
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetOwnPainter(&base);
  menu->SetItemLinks(&links);
  menu->SetBounds(10, 10, 0, 0);
  menu->Show();
  Application->ProcessMessages();
  menu->SetTopIndex(1);
  ASSERT_TRUE(menu->CanScrollUp());
  ASSERT_TRUE(menu->CanScrollDown());
  // The first row shown reaches into the up band.
  const TRect up = base.SubMenuControlGetScrollBandRect(menu, false);
  const TRect down = base.SubMenuControlGetScrollBandRect(menu, true);
  // Without this overlap the test would prove nothing, as points on the band would be on no row
  // anyway.
  ASSERT_LT(links.VisibleItems(menu->FirstShownIndex())->ItemRect().Top, up.Bottom);
  // Tries each line of both bands, since it is the inner edge that the neighbouring row reaches
  // into.
  for (const TRect& band : {up, down})
    for (Integer y = band.Top; y < band.Bottom; ++y)
      EXPECT_EQ(nullptr, menu->ItemAtPos(TPoint{band.Left + 20, y})) << y;
  // A press and release there, with the cursor resting where the menu came, runs nothing.
  const TPoint p = menu->ClientToScreen(TPoint{up.Left + 20, up.Bottom - 1});
  // The menu is opened a second time with the cursor already resting on the spot, so the press
  // comes without a mouse move on a band before it.
  menu->Hide();
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  menu = new TzqBarSubMenuControl(Manager);
  menu->SetOwnPainter(&base);
  menu->SetItemLinks(&links);
  menu->SetBounds(10, 10, 0, 0);
  menu->Show();
  Application->ProcessMessages();
  menu->SetTopIndex(1);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(Log.empty());
  // A click that chose a row would have closed and freed the menu, so it is asked whether the
  // control is still alive before it is hidden.
  if (zqBar::IsLiveBarControl(menu)) menu->Hide();
}

// The bottom band lies over the last row laid out: that row's recent group line shows, not the list's last one's.
TEST_F(SubMenus, TheBottomBandsRecentLineStandsOnTheRowItCovers) {
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarStandardPainter painter;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, painter);
  menu->SetTopIndex(3);
  ASSERT_TRUE(menu->CanScrollDown());
  // The bottom band covers the row after the last one shown. It must not be the last of the list,
  // or the test could not tell the two apart.
  const Integer covered = menu->LastShownIndex() + 1;
  ASSERT_LT(covered, links.VisibleItemCount() - 1);
  TzqBarItemControl* control = links.VisibleItems(covered)->Control();
  ASSERT_NE(nullptr, control);
  // The flags are set by hand, as no row here is hidden for lack of use. They tell the painter
  // that a group of less used rows starts at this one.
  control->SetNonRecent(true);
  control->SetChangeRecentGroup(true);
  const TRect row = links.VisibleItems(covered)->ItemRect();
  TcxBitmap32 picture(menu->ClientRect(), true);
  HDC dc = picture.cxCanvas()->Handle();
  RECT all = menu->ClientRect();
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  painter.SubMenuControlDrawScrollRecentLine(menu, picture.cxCanvas(), true);
  // The line is clipped out afterwards: read it with the clip gone.
  SelectClipRgn(dc, nullptr);
  // The line is one pixel high and lies on the top edge of the covered row: shadow colour at the
  // row's first line and untouched white right below it.
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), GetPixel(dc, row.Left, row.Top));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), GetPixel(dc, (row.Left + row.Right) / 2, row.Top));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, (row.Left + row.Right) / 2, row.Top + 1));
  menu->Hide();
}

// ---- recent items ----

class RecentMenus : public SubMenus {
 protected:
  // The File menu has four commands, of which Print and Close count as not recently used. It
  // therefore opens with two rows and a mark at its end that stands for the hidden ones.
  void SetUp() override {
    SubMenus::SetUp();
    Manager->SetMenusShowRecentItemsFirst(true);
    File = Sub(u"File", Toolbar->ItemLinks());
    for (const char16_t* c : {u"Open", u"Save", u"Print", u"Close"}) Command(c, File->ItemLinks());
    // Only the first two are recently used.
    for (Integer i = 2; i < 4; ++i) File->ItemLinks()->Items(i)->SetMostRecentlyUsed(false);
    ShowBar();
  }
  // Opens the menu by a click and returns it, or null if it did not open. The click adds "click
  // File" to Log.
  TzqBarSubMenuControl* Open() {
    ClickOn(Bar, ControlIn(File, Toolbar->ItemLinks()));
    return MenuOf(File);
  }
  TzqBarSubItem* File = nullptr;
};

// The menu has to stay short up to 3990 ms and be full at 4010 ms, which sets the delay at 4000
// ms. The first hidden row, index 2, keeps its mark as not recent, so that it can be painted
// differently.
TEST_F(RecentMenus, AMenuLeftOpenFourSecondsExpandsByItself) {
  TzqBarSubMenuControl* menu = Open();
  ASSERT_NE(nullptr, menu);
  EXPECT_TRUE(menu->HasMark());
  EXPECT_EQ(2, File->ItemLinks()->VisibleItemCount());
  Wait(3990);
  EXPECT_EQ(2, File->ItemLinks()->VisibleItemCount());
  Wait(20);
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  EXPECT_FALSE(MenuOf(File)->HasMark());
  EXPECT_TRUE(IsOpen(File));
  EXPECT_TRUE(ControlIn(File->ItemLinks()->Items(2)->Item(), File->ItemLinks())->NonRecent());
}

// More is the fifth link and is hidden at first. Running Export inside it must mark the link to
// Export and also the way that leads there, so the next opening shows three rows: Open, Save and
// More.
TEST_F(RecentMenus, ACommandUsedInASubMenuMakesTheSubMenusEntryRecent) {
  TzqBarSubItem* more = Sub(u"More", File->ItemLinks());
  TzqBarButton* exportAs = Command(u"Export", more->ItemLinks());
  File->ItemLinks()->Items(4)->SetMostRecentlyUsed(false);
  TzqBarSubMenuControl* menu = Open();
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(2, File->ItemLinks()->VisibleItemCount());
  Wait(4010);  // expands by itself
  menu = MenuOf(File);
  MoveOver(menu, ControlIn(more, File->ItemLinks()));
  // Longer than the 400 ms after which a sub-menu opens under the cursor.
  Wait(450);
  ASSERT_TRUE(IsOpen(more));
  ClickOn(MenuOf(more), ControlIn(exportAs, more->ItemLinks()));
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ("Export", Log.back());
  ASSERT_FALSE(IsOpen(File));
  // Opened again, the menu shows the sub-menu's entry among its recent ones.
  Log.clear();
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(3, File->ItemLinks()->VisibleItemCount());
  EXPECT_EQ(more, File->ItemLinks()->VisibleItems(2)->Item());
}

// Save is the last row shown and Print the first hidden one. Down has to expand the menu before it
// moves, otherwise the selection would wrap round to Open.
TEST_F(RecentMenus, DownOnTheLastVisibleRowExpandsAndMovesOn) {
  TzqBarSubMenuControl* menu = Open();
  menu->SelectItemControlByKey(ControlIn(File->ItemLinks()->Items(1)->Item(), File->ItemLinks()));
  Key(menu, VK_DOWN);
  menu = MenuOf(File);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  ASSERT_NE(nullptr, menu->SelectedItemControl());
  EXPECT_EQ(u"Print", menu->SelectedItemControl()->GetItem()->Caption());
}

// Entering the mark selects it and starts the expand timer. The menu stays short until 20 ms
// before the hover delay and is full 20 ms after it.
TEST_F(RecentMenus, HoveringTheMarkForTheHoverDelayExpandsTheMenu) {
  TzqBarSubMenuControl* menu = Open();
  TRect mark = menu->GetMarkRect();
  ASSERT_FALSE(mark.Width() <= 0);
  TPoint p = menu->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, menu->GetMarkState());
  EXPECT_EQ(zqBarSubMenu::ExpandTimerId, menu->ExpandMenuTimer());
  Wait(Manager->HoverDelay() - 20);
  EXPECT_EQ(2, File->ItemLinks()->VisibleItemCount());
  Wait(40);
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  EXPECT_TRUE(IsOpen(File));
}

// The full menu puts a row where the mark was: the click's release runs nothing.
TEST_F(RecentMenus, AClickOnTheMarkExpandsTheMenuAndItsReleaseRunsNothing) {
  // Switches off the expansion by time, so the click is the one thing here that can expand the
  // menu.
  Manager->SetShowFullMenusAfterDelay(false);
  TzqBarSubMenuControl* menu = Open();
  ASSERT_NE(nullptr, menu);
  Log.clear();
  const TRect mark = menu->GetMarkRect();
  const TPoint p = menu->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  ASSERT_TRUE(IsOpen(File));
  menu = MenuOf(File);
  // Without a row at this place the release could not have run anything and the empty log would
  // mean nothing.
  TzqBarItemControl* under = menu->ItemAtPos(menu->ScreenToClient(p));
  ASSERT_NE(nullptr, under);  // a row now lies under the cursor
  EXPECT_TRUE(Log.empty());
}

// Without the delay the mark explains itself; the menus open as they are.
TEST_F(RecentMenus, RestingOnTheMarkShowsItsHint) {
  Manager->SetShowFullMenusAfterDelay(false);
  TzqBarSubMenuControl* menu = Open();
  ASSERT_NE(nullptr, menu);
  const TRect mark = menu->GetMarkRect();
  const TPoint p = menu->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msSelected, menu->GetMarkState());
  // A little over one second of rest brings up the hint. The row count is checked afterwards,
  // since resting on the mark must not expand the menu in this mode.
  Wait(1010);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  EXPECT_EQ(u"Expand (Ctrl-Down)", zqBarHints::HintWindow()->Caption());
  EXPECT_EQ(2, File->ItemLinks()->VisibleItemCount());
  // Off the mark, the hint goes.
  MoveOver(menu, ControlIn(File->ItemLinks()->Items(0)->Item(), File->ItemLinks()));
  EXPECT_EQ(msNone, menu->GetMarkState());
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
}

// The edit row is new and counts as recently used, so three rows are visible. While it has the
// focus, the mark ignores the mouse: it is neither selected nor expands the menu after the hint
// pause.
TEST_F(RecentMenus, TheMarkStaysUnselectedWhileARowIsBeingEdited) {
  auto* find = Item<TzqBarEdit>(u"Find", File->ItemLinks());
  TzqBarSubMenuControl* menu = Open();
  ASSERT_TRUE(menu->HasMark());
  auto* edit = dynamic_cast<TzqBarWinControl*>(ControlIn(find, File->ItemLinks()));
  ASSERT_NE(nullptr, edit);
  ClickOn(menu, edit);
  ASSERT_TRUE(edit->Focused());
  TRect mark = menu->GetMarkRect();
  TPoint p = menu->ClientToScreen(TPoint{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(msNone, menu->GetMarkState());
  Wait(Application->HintPause() + 20);
  EXPECT_EQ(3, File->ItemLinks()->VisibleItemCount());
}

// Two rows share R: the first press selects the shown one, the second the
// hidden one, which the full menu shows first.
TEST_F(RecentMenus, SelectingAHiddenRowByItsAcceleratorExpandsTheMenuFirst) {
  TzqBarButton* preview = Command(u"P&rint Preview", File->ItemLinks());
  TzqBarButton* printer = Command(u"P&rinter Setup", File->ItemLinks());
  // Link 5 is the printer setup; the preview, link 4, stays visible. Three of the six rows are
  // shown at first.
  File->ItemLinks()->Items(5)->SetMostRecentlyUsed(false);
  TzqBarSubMenuControl* menu = Open();
  ASSERT_EQ(3, File->ItemLinks()->VisibleItemCount());
  Key(menu, 'R');
  EXPECT_EQ(3, File->ItemLinks()->VisibleItemCount());
  ASSERT_NE(nullptr, menu->SelectedItemControl());
  EXPECT_EQ(preview, menu->SelectedItemControl()->GetItem());
  Key(menu, 'R');
  EXPECT_EQ(6, File->ItemLinks()->VisibleItemCount());
  // The menu expands within the same window, so the selection carries on from the first R to the
  // second. Since R belongs to two rows, the key selects and does not run them; the log holds
  // nothing but the opening.
  ASSERT_EQ(menu, MenuOf(File));
  ASSERT_NE(nullptr, menu->SelectedItemControl());
  EXPECT_EQ(printer, menu->SelectedItemControl()->GetItem());
  EXPECT_EQ(std::vector<std::string>{"click File"}, Log);
}

// Control is really held down in the driver, while Down is sent as a message. The menu expands
// although no row is selected at the end of the list.
TEST_F(RecentMenus, CtrlDownExpands) {
  TzqBarSubMenuControl* menu = Open();
  Hold(VK_CONTROL);
  Key(menu, VK_DOWN);
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  EXPECT_TRUE(IsOpen(File));
}

// The top row shown of a scrolled full menu draws no group line for a
// recent row scrolled away above it.
TEST_F(RecentMenus, TheTopRowShownStartsNoRecentGroupOfItsOwn) {
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1024, 400}, TRect{0, 0, 1024, 400}, 96, true, u"short"}});
  // With the four rows of the fixture this makes 30, too many for a screen of 400 pixels. The
  // added rows are not recent, so the one change from recent to not recent lies at Print, index 2.
  for (int i = 0; i < 26; ++i) {
    Command((String(u"Row ") + IntToStr(i)).c_str(), File->ItemLinks());
    File->ItemLinks()->Items(File->ItemLinks()->Count() - 1)->SetMostRecentlyUsed(false);
  }
  TzqBarSubMenuControl* menu = Open();
  ASSERT_NE(nullptr, menu);
  Hold(VK_CONTROL);
  Key(menu, VK_DOWN);
  menu = MenuOf(File);
  ASSERT_NE(nullptr, menu);
  TzqBarItemLinks* links = File->ItemLinks();
  ASSERT_EQ(30, links->VisibleItemCount());
  TzqBarItemControl* print = links->VisibleItems(2)->Control();
  ASSERT_TRUE(print->NonRecent());
  EXPECT_TRUE(print->ChangeRecentGroup());
  // Whether the up band covers a row depends on the look, so top index 1 or 2 may be the one that
  // brings row 2 to the top.
  for (Integer top : {1, 2}) {
    menu->SetTopIndex(top);
    if (menu->FirstShownIndex() == 2) break;
  }
  ASSERT_TRUE(menu->CanScrollDown());
  ASSERT_EQ(2, menu->FirstShownIndex());
  // With Open and Save scrolled away there is no recent row above Print that it could be set apart
  // from. Scrolling back to the top brings the line back.
  EXPECT_FALSE(print->ChangeRecentGroup());
  EXPECT_FALSE(links->VisibleItems(3)->Control()->ChangeRecentGroup());
  menu->SetTopIndex(0);
  EXPECT_TRUE(print->ChangeRecentGroup());
}

// A painter that draws the recent-group line above the row gets a pixel of
// its own for it, whether or not the row also begins a group.
TEST_F(RecentMenus, TheRecentGroupLineGetsAPixelAboveItsRow) {
  Manager->SetStyle(bmsFlat);
  TzqBarStandardPainter standard;
  // LinePixel is the extra room that the line takes. The third case uses the painter of the flat
  // style, which needs none, so its rows touch.
  struct TCase {
    TzqBarPainter* OwnPainter;
    bool BeginGroup;
    Integer LinePixel;
  } cases[] = {{&standard, false, 1}, {&standard, true, 1}, {nullptr, false, 0}};
  TzqBarItemLinks* links = File->ItemLinks();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "own painter " << (c.OwnPainter != nullptr) << ", begin group " << c.BeginGroup);
    links->Items(2)->SetBeginGroup(c.BeginGroup);
    auto* menu = new TzqBarSubMenuControl(Manager);
    if (c.OwnPainter) menu->SetOwnPainter(c.OwnPainter);
    menu->SetItemLinks(links);
    menu->SetBounds(10, 10, 0, 0);
    menu->Show();
    menu->ExpandMenu();
    Application->ProcessMessages();
    ASSERT_EQ(4, links->VisibleItemCount());
    ASSERT_TRUE(links->VisibleItems(2)->Control()->ChangeRecentGroup());
    // The gap between Save and Print is the room for a group, if there is one, plus the line's
    // pixel. With a group size of 6 this would be 7 for the second case.
    const Integer gap = (c.BeginGroup ? menu->GetBeginGroupSize() : 0) + c.LinePixel;
    EXPECT_EQ(links->VisibleItems(1)->ItemRect().Bottom + gap, links->VisibleItems(2)->ItemRect().Top);
    menu->Hide();
  }
}

// ---- keys ----

TEST_F(SubMenus, EscapeLeftAndRightInMenus) {
  // Three keys with three scopes: Escape closes a first-level menu and gives its reason, Left
  // closes the nested menu alone, and Right on a row without a sub-menu moves on to the next entry
  // of the bar.
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  TzqBarSubItem* task = Sub(u"Task", Toolbar->ItemLinks());
  Command(u"Convert", task->ItemLinks());
  ShowBar();
  TzqBarSubMenuControl::StaticClass();
  std::vector<TzqBarCloseUpReason> reasons;
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  // The event belongs to this one window. The menu opened later is a new one without the handler,
  // so reasons keeps the single entry.
  MenuOf(file)->OnCloseUp = [&](TObject*, TzqBarCloseUpReason r) { reasons.push_back(r); };
  // Escape in a first-level menu closes it with bcrEscape.
  Key(MenuOf(file), VK_ESCAPE);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ(std::vector<TzqBarCloseUpReason>{bcrEscape}, reasons);
  // Past the double-click time, so that the next press is a single one.
  Wait(600);
  // Left in a nested menu closes only that one.
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  TzqBarSubMenuControl* first = MenuOf(file);
  first->SelectItemControlByKey(ControlIn(recent, file->ItemLinks()));
  Key(first, VK_RIGHT);
  ASSERT_TRUE(IsOpen(recent));
  Key(MenuOf(recent), VK_LEFT);
  EXPECT_FALSE(IsOpen(recent));
  EXPECT_TRUE(IsOpen(file));
  // Right in a menu whose row opens nothing opens the next menu of the menu bar.
  first->SelectItemControlByKey(ControlIn(file->ItemLinks()->Items(0)->Item(), file->ItemLinks()));
  Key(first, VK_RIGHT);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(IsOpen(task));
  EXPECT_TRUE(Log.empty() || Log.back() == "click Task");
}

// ---- keys through the navigation controller ----

// A key as the bars' keyboard hook hands it on; false when the controller did not need it.
bool NavKey(Word AKey, TShiftState AShift = {}) {
  // The controller is asked first, as the keyboard hook would do. A key that it does not need is
  // not handled, and false lets the test tell that from a key that had no effect.
  TzqBarNavigationController* c = zqBar::NavigationControllerInstance();
  if (!c->NeedsKey(AKey, AShift)) return false;
  c->HandleKey(AKey, AShift);
  Application->ProcessMessages();
  return true;
}

// Tab behaves as Down does at the last visible row. Shift with Tab then goes back one row, to
// Save, in the menu that is now full.
TEST_F(RecentMenus, TabOnTheLastVisibleRowExpandsTheMenuAndMovesOn) {
  TzqBarSubMenuControl* menu = Open();
  menu->SelectItemControlByKey(ControlIn(File->ItemLinks()->Items(1)->Item(), File->ItemLinks()));
  ASSERT_TRUE(NavKey(VK_TAB));
  menu = MenuOf(File);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(4, File->ItemLinks()->VisibleItemCount());
  ASSERT_NE(nullptr, menu->SelectedItemControl());
  EXPECT_EQ(u"Print", menu->SelectedItemControl()->GetItem()->Caption());
  ASSERT_TRUE(NavKey(VK_TAB, TShiftState{ssShift}));
  EXPECT_EQ(u"Save", menu->SelectedItemControl()->GetItem()->Caption());
}

// Customizing selects the menu itself as the row that opened it, or, in a
// menu no row opened, as the owner of its links.
TEST_F(SubMenus, AMenusSelectableObjectIsItsOpenersLinkElseItsLinksOwner) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  TzqBarSubMenuControl* first = MenuOf(file);
  // The menu of File is represented by the link on the toolbar through which it was opened, and
  // the nested one by the link in File's list.
  EXPECT_EQ(static_cast<IzqBarSelectableItem*>(Toolbar->ItemLinks()->Items(0)), first->GetSelectableObject());
  first->SelectItemControlByKey(ControlIn(recent, file->ItemLinks()));
  ASSERT_TRUE(NavKey(VK_RIGHT));
  ASSERT_TRUE(IsOpen(recent));
  EXPECT_EQ(static_cast<IzqBarSelectableItem*>(file->ItemLinks()->Items(1)), MenuOf(recent)->GetSelectableObject());
  first->Hide();
  Application->ProcessMessages();
  // Shows the same links without an opener. There is no link to name now, so the owner of the
  // list, the item Recent, takes its place.
  TzqBarSubMenuControl* popup = Popup(recent->ItemLinks(), TPoint{200, 200});
  EXPECT_EQ(zqBar::AsSelectableItem(recent), popup->GetSelectableObject());
  // Its border is the painter's frame and client border together.
  TzqBarStandardPainter painter;
  popup->SetOwnPainter(&painter);
  EXPECT_EQ(painter.SubMenuControlNCBorderSize() + painter.SubMenuControlClientBorderSize(), popup->GetBorderSize());
  EXPECT_EQ(3, popup->GetBorderSize());
  popup->Hide();
}

// The same step as with window messages, but through the navigation controller. Left must go back
// by one level and not to the neighbouring Task, and the outer menu becomes the current bar
// control again.
TEST_F(SubMenus, LeftInAMenusSubMenuClosesOnlyTheInnerOne) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  Sub(u"Task", Toolbar->ItemLinks());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  TzqBarSubMenuControl* first = MenuOf(file);
  first->SelectItemControlByKey(ControlIn(file->ItemLinks()->Items(0)->Item(), file->ItemLinks()));
  ASSERT_TRUE(NavKey(VK_DOWN));
  EXPECT_EQ(ControlIn(recent, file->ItemLinks()), first->SelectedItemControl());
  ASSERT_TRUE(NavKey(VK_RIGHT));
  ASSERT_TRUE(IsOpen(recent));
  ASSERT_TRUE(NavKey(VK_LEFT));
  EXPECT_FALSE(IsOpen(recent));
  EXPECT_TRUE(IsOpen(file));
  EXPECT_EQ(first, zqBar::CurrentBarControl());
}

// On a vertical bar the menu stands to the right of its entry, so Left leads back to the bar. A
// horizontal bar would go to the neighbouring menu instead.
TEST_F(SubMenus, LeftInAFirstLevelMenuOfAVerticalBarClosesIt) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  Sub(u"Task", Toolbar->ItemLinks());
  ShowBar()->Vertical = true;
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  MenuOf(file)->SelectItemControlByKey(ControlIn(file->ItemLinks()->Items(0)->Item(), file->ItemLinks()));
  ASSERT_TRUE(NavKey(VK_LEFT));
  EXPECT_FALSE(IsOpen(file));
}

// ---- the menu bar ----

TEST_F(SubMenus, AClickOpensTheMenuBelowItsEntryASecondClickClosesIt) {
  // Follows the mouse through the three basic steps: a click opens, a move onto another entry
  // switches without a click, and a click on the open entry closes. The log shows one opening each
  // for File and Task.
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  TzqBarSubItem* task = Sub(u"Task", Toolbar->ItemLinks());
  Command(u"Convert", task->ItemLinks());
  ShowBar();
  TzqBarItemControl* fileControl = ControlIn(file, Toolbar->ItemLinks());
  ClickOn(Bar, fileControl);
  ASSERT_TRUE(IsOpen(file));
  EXPECT_EQ(std::vector<std::string>{"click File"}, Log);
  TRect entry = Bar->GetItemRect(fileControl);
  TPoint below = Bar->ClientToScreen(TPoint{entry.Left, entry.Bottom});
  TRect r = ScreenRectOf(MenuOf(file)->Handle());
  EXPECT_EQ(below.X, r.Left);
  EXPECT_EQ(below.Y, r.Top);
  EXPECT_EQ(Bar, MenuOf(file)->ParentBar());
  // Moving onto Task switches menus.
  MoveOver(Bar, ControlIn(task, Toolbar->ItemLinks()));
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(IsOpen(task));
  EXPECT_EQ((std::vector<std::string>{"click File", "click Task"}), Log);
  // A second click on the open entry closes its menu.
  ClickOn(Bar, ControlIn(task, Toolbar->ItemLinks()));
  EXPECT_FALSE(IsOpen(task));
}

// A command that works a while leaves no piece of the closed menu standing on the form.
TEST_F(SubMenus, TheFormUnderAClosedMenuIsRepaintedBeforeTheCommandRuns) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  const TRect menu = ScreenRectOf(MenuOf(file)->Handle());
  // The form has something to show where the menu stood.
  const TPoint tl = Form->ScreenToClient(TPoint{menu.Left, menu.Top});
  RECT under{tl.X, tl.Y, tl.X + menu.Width(), tl.Y + menu.Height()};
  // Marks the area under the menu as outdated, so there is something left to paint when the menu
  // goes.
  InvalidateRect(Form->Handle(), &under, TRUE);
  MenuOf(file)->HideAll(bcrEnter);
  EXPECT_FALSE(IsOpen(file));
  // No messages are processed between closing and this check. An empty update region therefore
  // means that HideAll painted the form itself, before a command could have started.
  EXPECT_FALSE(GetUpdateRect(Form->Handle(), nullptr, FALSE));
}

// The item refers to a toolbar that it does not own, so the toolbar's deletion has to reach it.
// The first toolbar is freed after the item has moved on and must change nothing; the second is
// freed while still in use.
TEST_F(SubMenus, AFreedDetachingToolbarIsForgottenAndTheTearOffDoesNothing) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  file->SetDetachable(true);
  TzqBar* tear = Manager->Bars()->Add();
  TzqBar* other = Manager->Bars()->Add();
  file->SetDetachingBar(tear->Index());
  // Moving to another toolbar leaves the first one's list.
  file->SetDetachingBar(other->Index());
  delete tear;
  EXPECT_EQ(other, file->GetDetachingBar());
  file->SetDetachingBar(other->Index());
  delete other;
  // Once the toolbar is gone, the reference is null and its index form reads -1.
  EXPECT_EQ(nullptr, file->GetDetachingBar());
  EXPECT_EQ(-1, file->DetachingBar());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  // The tear-off strip along the menu's top, inside its border.
  TzqBarSubMenuControl* menu = MenuOf(file);
  TzqBarPainter* painter = menu->GetPainter();
  ASSERT_GT(painter->SubMenuControlDetachCaptionAreaSize(menu), 0);
  TRect w = ScreenRectOf(menu->Handle());
  // The strip lies in the frame, so its place is counted from the window's top: the border and
  // then half the height of the strip.
  Drv->MoveMouse((w.Left + w.Right) / 2, w.Top + painter->SubMenuControlNCBorderSize() +
                                             painter->SubMenuControlDetachCaptionAreaSize(menu) / 2);
  Application->ProcessMessages();
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // One toolbar is left, the fixture's own; pressing the strip has not created another in place of
  // the deleted one.
  EXPECT_EQ(1, Manager->Bars()->Count());
}

// File's menu torn off by its detach caption into the "Tear" toolbar: the
// press on the caption starts the tear-off, whose steps run one at a time
// whenever it waits for input; a script that ends with the button still
// down lets it go.
class TearOff : public SubMenus {
 protected:
  using TStep = std::function<void()>;
  // The target toolbar already holds Save, a different item than the menu's Open. OnDetaching is
  // logged, which shows that the tear-off asked its handler.
  void SetUp() override {
    SubMenus::SetUp();
    File = Sub(u"File", Toolbar->ItemLinks());
    Command(u"Open", File->ItemLinks());
    File->SetDetachable(true);
    Tear = Manager->Bars()->Add();
    Tear->SetCaption(u"Tear");
    Tear->ItemLinks()->Add(Item<TzqBarButton>(u"Save", nullptr));
    File->SetDetachingBar(Tear->Index());
    File->SetOnDetaching([this](TObject*) { Log.push_back("detaching"); });
  }
  // The idle handler and the button belong to the shared driver, so they are put back before the
  // windows are taken down.
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    if (ButtonDown) Drv->ReleaseButton();
    SubMenus::TearDown();
  }
  void Open() {
    ShowBar();
    ClickOn(Bar, ControlIn(File, Toolbar->ItemLinks()));
    Log.clear();
  }
  // The middle of the detach caption, in screen coordinates.
  TPoint CaptionCentre() {
    TzqBarSubMenuControl* menu = MenuOf(File);
    TzqBarPainter* painter = menu->GetPainter();
    TRect w = ScreenRectOf(menu->Handle());
    return TPoint{(w.Left + w.Right) / 2, w.Top + painter->SubMenuControlNCBorderSize() +
                                              painter->SubMenuControlDetachCaptionAreaSize(menu) / 2};
  }
  TStep MoveTo(const TPoint& P) {
    return [this, P] { Drv->MoveMouse(P.X, P.Y); };
  }
  // Does nothing but give a step that asserts a name of its own, so it stands out from the steps
  // that move the mouse.
  static TStep Check(std::function<void()> AExpect) { return AExpect; }
  // Plays a drag. The press starts the tear-off's own loop inside ProcessMessages, and each time
  // the loop runs out of input the idle handler plays the next step. True tells the driver that a
  // step was played, false that nothing is left. When the steps are used up while the loop still
  // waits, Overran is set and the button released, so the loop cannot hang. Returns the number of
  // steps played.
  size_t Run(std::vector<TStep> ASteps) {
    // Worked out before the drag, as the position is read from the open menu.
    const TPoint c = CaptionCentre();
    Drv->MoveMouse(c.X, c.Y);
    Application->ProcessMessages();
    size_t next = 0;
    Drv->SetIdleHandler([&] {
      if (next < ASteps.size()) {
        ASteps[next++]();
        return true;
      }
      Overran = true;
      if (!ButtonDown) return false;
      ButtonDown = false;
      Drv->ReleaseButton();
      return true;
    });
    Overran = false;
    Drv->PressButton();
    // Kept alongside the driver's button so that it is released once, whether by a step, by the
    // idle handler or after the loop.
    ButtonDown = true;
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
    if (ButtonDown) {
      ButtonDown = false;
      Drv->ReleaseButton();
    }
    Application->ProcessMessages();
    return next;
  }
  // Clears the flag before the release, so that Run does not let the button go a second time.
  TStep Release() {
    return [this] {
      ButtonDown = false;
      Drv->ReleaseButton();
    };
  }
  // Gives an empty rectangle while the toolbar has no window, so a comparison fails cleanly
  // instead of reading a missing handle.
  TRect TearWindow() {
    auto* w = dynamic_cast<TWinControl*>(Tear->ItemLinks()->BarControl());
    return w && w->HandleAllocated() ? ScreenRectOf(w->Handle()) : TRect{};
  }
  // Reads the painter of the open menu, so it has to be asked before the drag closes that menu.
  Integer CaptionHeight() { return MenuOf(File)->GetPainter()->BarCaptionAreaSize(); }

  TzqBarSubItem* File = nullptr;
  TzqBar* Tear = nullptr;
  bool ButtonDown = false;
  // Set when the loop still wanted input after the last step. A test of giving up expects it to
  // stay false, as the tear-off should have ended by then.
  bool Overran = false;
};

// The detach caption is pressed like the client area; the rest of the frame is frame.
TEST_F(TearOff, OnlyTheDetachCaptionOfTheFrameHitsAsClient) {
  Open();
  TzqBarSubMenuControl* menu = MenuOf(File);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->IsDetachable());
  const TRect w = ScreenRectOf(menu->Handle());
  const TPoint caption = CaptionCentre();
  const TPoint client = menu->ClientToScreen(TPoint{2, menu->ClientHeight() / 2});
  const TPoint bottomFrame{(w.Left + w.Right) / 2, w.Bottom - 1};
  // The hit test takes a screen point packed into one parameter, so the three sample points can be
  // compared with a single call each.
  auto hit = [&](const TPoint& P) { return SendMessage(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(P.X, P.Y)); };
  EXPECT_EQ(HTCLIENT, hit(caption));
  EXPECT_EQ(HTCLIENT, hit(client));
  // One pixel inside the lower edge of the window is plain frame; that it does not count as client
  // area shows that the detach caption is the exception.
  EXPECT_NE(HTCLIENT, hit(bottomFrame));
}

// Selection follows the cursor at once, while the hint needs about a second of rest. Moving to a
// row takes both away.
TEST_F(TearOff, TheCaptionUnderTheCursorIsSelectedAndExplainsItself) {
  Open();
  TzqBarSubMenuControl* menu = MenuOf(File);
  ASSERT_NE(nullptr, menu);
  const TPoint c = CaptionCentre();
  Drv->MoveMouse(c.X, c.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(menu->IsDetachCaptionSelected());
  Wait(1010);
  ASSERT_TRUE(zqBarHints::IsHintWindowVisible());
  EXPECT_EQ(u"Drag to make this menu float", zqBarHints::HintWindow()->Caption());
  MoveOver(menu, ControlIn(File->ItemLinks()->Items(0)->Item(), File->ItemLinks()));
  EXPECT_FALSE(menu->IsDetachCaptionSelected());
  EXPECT_FALSE(zqBarHints::IsHintWindowVisible());
}

TEST_F(TearOff, DraggingTheCaptionAwayFloatsTheToolbarUnderTheCursorAndADropClosesTheMenus) {
  Open();
  const TPoint c = CaptionCentre();
  // Taken while the menu is still open; during the drag MenuOf returns null.
  Integer h = CaptionHeight();
  const TPoint away{c.X + 120, c.Y + 150}, further{c.X + 160, c.Y + 200};
  Run({MoveTo(away), Check([&] {
         EXPECT_EQ((std::vector<std::string>{"detaching"}), Log);
         EXPECT_FALSE(IsOpen(File));
         ASSERT_TRUE(Tear->Visible());
         EXPECT_EQ(dsNone, Tear->DockingStyle());
         TRect w = TearWindow();
         // The cursor holds the floating window by the middle of its caption: half the width to
         // the left and half the caption height above. The same sum must hold again after the
         // second move, which shows that the window follows the cursor.
         EXPECT_EQ(away.X - w.Width() / 2, w.Left);
         EXPECT_EQ(away.Y - h / 2, w.Top);
       }),
       MoveTo(further), Check([&] {
         TRect w = TearWindow();
         EXPECT_EQ(further.X - w.Width() / 2, w.Left);
         EXPECT_EQ(further.Y - h / 2, w.Top);
       }),
       Release()});
  EXPECT_TRUE(Tear->Visible());
  EXPECT_FALSE(IsOpen(File));
  // After the drop the bar has left its menu mode and no window holds the mouse any more.
  EXPECT_FALSE(Bar->IsActive());
  EXPECT_EQ(nullptr, GetCapture());
}

// Each way of giving up ends the tear-off at once: the toolbar is hidden
// (again) and File's menu open, unless the mouse was taken away.
TEST_F(TearOff, EscapeOrComingBackOrLosingTheMouseGivesUpWithTheMenuOpen) {
  using TGiveUp = std::function<void(THeadlessDriver*, const TPoint&)>;
  const TGiveUp escape = [](THeadlessDriver* d, const TPoint&) { d->PressKey(VK_ESCAPE); };
  // MoveAway tells whether the toolbar already floats when the giving up starts. Reopens is false
  // for the one case in which the menu does not come back.
  struct TCase {
    const char* Name;
    TzqBarManagerStyle Style;
    bool MoveAway;
    std::vector<TGiveUp> GiveUp;
    bool Reopens = true;
  };
  const std::vector<TCase> cases = {
      {"escape at once", bmsFlat, false, {escape}},
      {"escape at once, standard look", bmsStandard, false, {escape}},
      {"escape away", bmsFlat, true, {escape}},
      {"back onto the caption", bmsFlat, true, {[](THeadlessDriver* d, const TPoint& c) {
         d->MoveMouse(c.X + 10, c.Y);
       }}},
      // The loop hears of it with the next input.
      {"mouse taken",
       bmsFlat,
       true,
       {[](THeadlessDriver*, const TPoint&) { ReleaseCapture(); },
        [](THeadlessDriver* d, const TPoint& c) { d->MoveMouse(c.X + 130, c.Y + 160); }},
       false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Manager->SetStyle(k.Style);
    Open();
    ASSERT_TRUE(IsOpen(File));
    const TPoint c = CaptionCentre();
    std::vector<TStep> steps;
    if (k.MoveAway) steps.push_back(MoveTo(TPoint{c.X + 120, c.Y + 150}));
    for (const TGiveUp& g : k.GiveUp) steps.push_back([this, g, c] { g(Drv, c); });
    Run(steps);
    // The loop must end by the last step. If it had asked for more input, the button release in
    // Run would have ended it and hidden the mistake.
    EXPECT_FALSE(Overran) << "the tear-off went on";
    EXPECT_FALSE(Tear->Visible());
    EXPECT_EQ(k.Reopens, IsOpen(File));
    // The menu and its bar go for the next case.
    Bar->HideAll(bcrCancel);
    Application->ProcessMessages();
    // Open shows a new bar for the next case and would otherwise leave this one without a pointer
    // to it.
    delete Bar;
    Bar = nullptr;
  }
}

// The nested menu is still closed at 390 ms and open at 410 ms. The command's handler asks about
// the menu itself, because after the click it would be too late to tell which came first.
TEST_F(SubMenus, ASubItemInAMenuOpensAfter400MsAndACommandRunsAfterTheMenusClosed) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  TzqBarButton* split = Command(u"Split Video", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  bool menuOpenDuringClick = true;
  split->SetOnClick([&](TObject*) {
    Log.push_back("Split Video");
    menuOpenDuringClick = IsOpen(file);
  });
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  TzqBarSubMenuControl* menu = MenuOf(file);
  ASSERT_NE(nullptr, menu);
  MoveOver(menu, ControlIn(recent, file->ItemLinks()));
  Wait(390);
  EXPECT_FALSE(IsOpen(recent));
  Wait(20);
  EXPECT_TRUE(IsOpen(recent));
  EXPECT_EQ((std::vector<std::string>{"click File", "click Recent"}), Log);
  ClickOn(menu, ControlIn(split, file->ItemLinks()));
  EXPECT_EQ((std::vector<std::string>{"click File", "click Recent", "Split Video"}), Log);
  EXPECT_FALSE(menuOpenDuringClick);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_FALSE(IsOpen(recent));
  EXPECT_FALSE(Bar->IsActive());
}

// The first click opens the nested menu at once, without the delay. The second one closes it in
// the standard look and leaves it open in the other three; the outer menu stays open in all four.
TEST_F(SubMenus, ClickingAnOpenSubMenusEntryClosesItOnlyInTheStandardLook) {
  struct {
    TzqBarManagerStyle Style;
    bool StaysOpen;
  } cases[] = {{bmsStandard, false}, {bmsFlat, true}, {bmsXP, true}, {bmsOffice11, true}};
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  TzqBarSubItem* recent = Sub(u"Recent", file->ItemLinks());
  Command(u"a.avi", recent->ItemLinks());
  ShowBar();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Style));
    Manager->SetStyle(c.Style);
    ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
    TzqBarSubMenuControl* menu = MenuOf(file);
    ASSERT_TRUE(IsOpen(file));
    ClickOn(menu, ControlIn(recent, file->ItemLinks()));
    ASSERT_TRUE(IsOpen(recent));
    ClickOn(menu, ControlIn(recent, file->ItemLinks()));
    EXPECT_EQ(c.StaysOpen, IsOpen(recent));
    EXPECT_TRUE(IsOpen(file));
    Bar->HideAll(bcrCancel);
    Application->ProcessMessages();
  }
}

// The entries exist while the menu is open. Closing empties the list, so the string added in
// between shows up at the next opening, and OnGetData is asked a second time.
TEST_F(SubMenus, AListItemBuildsItsButtonsOnFirstOpeningAndRebuildsThemAfterItsMenuWent) {
  auto* list = Item<TzqBarListItem>(u"Formats", Toolbar->ItemLinks());
  for (const char16_t* s : {u"AVI", u"MP4"}) list->Items()->Add(s);
  int asked = 0;
  list->SetOnGetData([&](TObject*) { ++asked; });
  ShowBar();
  ClickOn(Bar, ControlIn(list, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(list));
  EXPECT_EQ(1, asked);
  EXPECT_EQ((std::vector<std::string>{"&1 AVI", "&2 MP4"}), Entries(list->ItemLinks()));
  TzqBarItem* firstButton = list->ItemLinks()->Items(0)->Item();
  (void)firstButton;
  Bar->HideAll(bcrCancel);
  EXPECT_FALSE(IsOpen(list));
  EXPECT_EQ(0, list->ItemLinks()->Count());
  EXPECT_TRUE(list->NeedClearItemList());
  list->Items()->Strings(0);
  list->Items()->Add(u"MKV");
  ClickOn(Bar, ControlIn(list, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(list));
  EXPECT_EQ(2, asked);
  EXPECT_EQ((std::vector<std::string>{"&1 AVI", "&2 MP4", "&3 MKV"}), Entries(list->ItemLinks()));
}

// The list item gives up its place in File's links to the entries made from its strings. Choosing
// b.mp4, link 2, is reported as index 1 of the list, and once the menus have closed the single
// link to Recent is back.
TEST_F(SubMenus, AMenuShowsAListItemsEntriesInItsPlaceAndRestoresItsLinkWhenItCloses) {
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  Command(u"Open", file->ItemLinks());
  auto* recent = Item<TzqBarListItem>(u"Recent", file->ItemLinks());
  for (const char16_t* s : {u"a.avi", u"b.mp4"}) recent->Items()->Add(s);
  int chosen = -1;
  recent->SetOnClick([&](TObject*) { chosen = recent->ItemIndex(); });
  Command(u"Exit", file->ItemLinks(), true);
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  ASSERT_TRUE(IsOpen(file));
  // The first entry of the list begins a group of its own, although neither Recent nor its strings
  // ask for one. Exit carries the mark it was given.
  EXPECT_EQ((std::vector<std::string>{"Open", "|&1 a.avi", "&2 b.mp4", "|Exit"}), Entries(file->ItemLinks()));
  EXPECT_EQ(1, MenuOf(file)->ExpandedContainerCount());
  // Choosing an entry closes the menus first, then the list item clicks with its index.
  TzqBarSubMenuControl* menu = MenuOf(file);
  ClickOn(menu, file->ItemLinks()->Items(2)->Control());
  EXPECT_EQ(1, chosen);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ((std::vector<std::string>{"Open", "Recent", "|Exit"}), Entries(file->ItemLinks()));
  EXPECT_EQ(recent, file->ItemLinks()->Items(1)->Item());
}

// ---- picture ----

// What the display shows of the area, the menus' shadows blended in as a compositor would.
void SavePicture(THeadlessDriver* ADrv, const TRect& AArea, const std::vector<TCustomzqBarControl*>& ABars, HWND AForm,
                 const std::string& AName) {
  const Integer w = AArea.Width(), h = AArea.Height();
  // Starts from opaque grey, so that places no window covers can be told from black or white
  // content.
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF808080u);
  // Copies a visible window's pixels at their place on the screen. Parts outside the area are cut
  // off, and the alpha byte is set to opaque. Windows copied later cover the earlier ones.
  auto put = [&](HWND wnd) {
    const THeadlessDriver::TSurface* s = ADrv->SurfaceOf(wnd);
    if (!s || !s->Visible) return;
    for (Integer y = 0; y < s->Rect.Height(); ++y)
      for (Integer x = 0; x < s->Rect.Width(); ++x) {
        const Integer sx = s->Rect.Left + x - AArea.Left, sy = s->Rect.Top + y - AArea.Top;
        if (sx >= 0 && sy >= 0 && sx < w && sy < h)
          pixels[size_t(sy) * size_t(w) + size_t(sx)] =
              0xFF000000u | s->Pixels[size_t(y) * size_t(s->Rect.Width()) + size_t(x)];
      }
  };
  put(AForm);
  for (TCustomzqBarControl* bar : ABars) {
    // The shadow is blended before the window it belongs to is copied, so the menu lies on top of
    // its own shadow but the shadow still falls on what was drawn before.
    if (TzqBarShadow* shadow = bar->Shadow())
      for (Integer i = 0; i < shadow->PartCount(); ++i) {
        TzqBarShadowPart* part = shadow->Parts(i);
        if (!part->HandleAllocated()) continue;
        TRect r = part->BoundsRect();
        for (Integer y = 0; y < r.Height(); ++y)
          for (Integer x = 0; x < r.Width(); ++x) {
            const Integer sx = r.Left + x - AArea.Left, sy = r.Top + y - AArea.Top;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            uint32_t& p = pixels[size_t(sy) * size_t(w) + size_t(sx)];
            const uint32_t a = part->AlphaAt(x, y);
            // Darkens a channel by the alpha of a black shadow. With alpha 60 the grey value 128
            // becomes 128 times 195 divided by 255, which is 97.
            auto ch = [&](int shift) { return ((((p >> shift) & 0xFF) * (255 - a)) / 255) << shift; };
            p = 0xFF000000u | ch(16) | ch(8) | ch(0);
          }
      }
    put(bar->Handle());
  }
  std::vector<unsigned char> png;
  ASSERT_TRUE(qvGdi::EncodePngPixels(w, h, pixels.data(), png, false));
  std::ofstream out(AName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Sets up the situations that are hard to judge by numbers for one picture: a group line, a
// checked row, a nested menu and two shadows. The checks before it make sure that the picture
// shows them.
TEST_F(SubMenus, AnOpenMenuWithASeparatorACheckANestedMenuAndShadowsIsPictured) {
  TzqBarSubItem* file = Sub(u"&File", Toolbar->ItemLinks());
  Sub(u"&Task", Toolbar->ItemLinks());
  Sub(u"&Help", Toolbar->ItemLinks());
  Command(u"&Open...", file->ItemLinks());
  TzqBarButton* preview = Command(u"&Show Preview", file->ItemLinks());
  preview->SetButtonStyle(bsChecked);
  preview->SetDown(true);
  TzqBarSubItem* recent = Sub(u"&Recent Files", file->ItemLinks());
  Command(u"E&xit", file->ItemLinks(), true);
  Command(u"holiday.avi", recent->ItemLinks());
  Command(u"concert.mp4", recent->ItemLinks());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  TzqBarSubMenuControl* menu = MenuOf(file);
  ASSERT_NE(nullptr, menu);
  MoveOver(menu, ControlIn(recent, file->ItemLinks()));
  Wait(450);
  ASSERT_TRUE(IsOpen(recent));
  TzqBarSubMenuControl* nested = MenuOf(recent);
  MoveOver(nested, ControlIn(nested->ItemLinks()->Items(0)->Item(), recent->ItemLinks()));
  Application->ProcessMessages();
  ASSERT_NE(nullptr, menu->Shadow());
  EXPECT_TRUE(menu->Shadow()->Visible());
  ASSERT_NE(nullptr, nested->Shadow());
  EXPECT_TRUE(nested->Shadow()->Visible());
  // The menu hangs from its entry: the shadow follows both.
  EXPECT_TRUE(menu->Shadow()->Horizontal());
  EXPECT_FALSE(menu->Shadow()->R1() == TRect{});
  SavePicture(Drv, TRect{100, 100, 500, 330}, {menu, nested}, Form->Handle(), "submenu_open_with_nested.png");
}

// ---- opening animation ----

// A menu window that notes which thread each move, size and paint ran on.
class TThreadNotingMenu : public TzqBarSubMenuControl {
 public:
  using TzqBarSubMenuControl::TzqBarSubMenuControl;
  // Notes the thread before the message is passed on. The vector has to be set before the menu
  // gets its window, since Threads is used without a check.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_WINDOWPOSCHANGED || Message.Msg == WM_PAINT || Message.Msg == WM_SIZE)
      Threads->push_back(GetCurrentThreadId());
    TzqBarSubMenuControl::WndProc(Message);
  }
  std::vector<TThreadID>* Threads = nullptr;
};

class MenuAnimation : public SubMenus {
 protected:
  void SetUp() override {
    SubMenus::SetUp();
    StartSynchronize();  // an earlier unit end stopped the hand-overs of workers
    Links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
    for (const char16_t* c : {u"&Open...", u"&Save", u"Save &As...", u"E&xit"})
      Links->Add(Item<TzqBarButton>(c, nullptr));
  }
  // The links are made for Manager, so they go first, while it still exists.
  void TearDown() override {
    Links.reset();
    SubMenus::TearDown();
  }
  // Shows the menu without processing messages afterwards, so the test itself decides when the
  // animation goes on.
  TzqBarSubMenuControl* Open(TzqBarMenuAnimations AKind, const TPoint& P = TPoint{200, 200}) {
    Manager->SetMenuAnimations(AKind);
    auto* menu = new TThreadNotingMenu(Manager);
    menu->Threads = &Threads;
    menu->SetItemLinks(Links.get());
    menu->SetBounds(P.X, P.Y, 0, 0);
    menu->Show();
    return menu;
  }
  // Serves the worker's hand-overs until it has drawn AStep steps; the
  // driven tick count holds it there.
  static bool WaitForStep(TzqBarSubMenuControl* AMenu, Integer AStep) {
    // Waits at most 2000 rounds of 5 ms, about ten seconds. True means that the step was reached
    // with the worker still running; a worker that has ended or was not there gives false.
    for (int i = 0; i < 2000; ++i) {
      TzqBarAnimationThread* t = AMenu->AnimationThread();
      if (!t || t->StepsDone() >= AStep) return t != nullptr;
      CheckSynchronize(5);
    }
    return false;
  }
  // Lets the worker go on to its next step.
  static void NextTick() { qvClock::Advance(1000); }
  static TSize ClientOf(TzqBarSubMenuControl* AMenu) {
    RECT r{};
    GetClientRect(AMenu->Handle(), &r);
    return TSize{r.Right - r.Left, r.Bottom - r.Top};
  }
  static TRect WindowOf(TzqBarSubMenuControl* AMenu) { return ScreenRectOf(AMenu->Handle()); }

  std::unique_ptr<TzqBarSubMenuControlItemLinks> Links;
  std::vector<TThreadID> Threads;
};

TEST_F(MenuAnimation, UnfoldGrowsBothSidesFromTheOpenerAndEndsAtTheRealBounds) {
  TzqBarSubMenuControl* menu = Open(maUnfold);
  ASSERT_TRUE(WaitForStep(menu, 1));
  const TzqBarAnimationInfo info = menu->AnimationThread()->AnimationInfo();
  EXPECT_EQ(maUnfold, info.AnimationType);
  EXPECT_EQ(8, info.Step);
  // A menu wider than tall: the width starts ahead by the difference.
  const Integer d = info.RealClientHeight - info.RealClientWidth;
  ASSERT_LT(d, 0);
  EXPECT_EQ(d, info.FirstValue);
  EXPECT_EQ(info.RealClientHeight, info.Delta);
  EXPECT_EQ((TSize{8 - d, 8}), ClientOf(menu));
  NextTick();
  ASSERT_TRUE(WaitForStep(menu, 2));
  EXPECT_EQ((TSize{16 - d, 16}), ClientOf(menu));
  EXPECT_EQ(200, WindowOf(menu).Left);
  EXPECT_EQ(200, WindowOf(menu).Top);
  // Half of the steps that fit into the distance. With a distance of 80 and steps of 8 that is 5,
  // and the picture is taken with 40 pixels of height shown.
  const Integer half = info.Delta / info.Step / 2;
  for (Integer step = 3; step <= half; ++step) {
    NextTick();
    ASSERT_TRUE(WaitForStep(menu, step));
  }
  EXPECT_EQ((TSize{half * 8 - d, half * 8}), ClientOf(menu));
  // The rows shown are the bottom ones of the picture: the menu slides out of its opener.
  SavePicture(Drv, TRect{190, 190, 350, 290}, {menu}, Form->Handle(), "bars-menu-unfold-step.png");
  // Bounded, so a worker that does not end makes the check below fail instead of holding up the
  // run.
  for (int i = 0; i < 40 && menu->AnimationThread(); ++i) {
    NextTick();
    CheckSynchronize(20);
    Application->ProcessMessages();
  }
  EXPECT_EQ(nullptr, menu->AnimationThread());
  EXPECT_FALSE(menu->ShowAnimation());
  EXPECT_EQ((TSize{info.RealClientWidth, info.RealClientHeight}), ClientOf(menu));
  // The final window is the client size plus the frame at the place remembered at the start, so
  // remainders smaller than a step are made up for.
  EXPECT_EQ((TRect{info.RealLeft, info.RealTop, info.RealLeft + info.RealClientWidth + info.BorderWidth,
                   info.RealTop + info.RealClientHeight + info.BorderHeight}),
            WindowOf(menu));
  // Every move, size and paint ran on the main thread.
  ASSERT_FALSE(Threads.empty());
  for (TThreadID id : Threads) EXPECT_EQ(MainThreadID(), id);
  menu->Hide();
}

// A slide grows in height by 17 pixels a step with the full width from the start. From y 700 the
// menu opens upwards, so its top moves while its bottom stays.
TEST_F(MenuAnimation, ASlideKeepsTheFullWidthAndAMenuOpeningUpKeepsItsBottom) {
  TzqBarSubMenuControl* menu = Open(maSlide, TPoint{300, 700});
  ASSERT_TRUE(WaitForStep(menu, 1));
  const TzqBarAnimationInfo info = menu->AnimationThread()->AnimationInfo();
  EXPECT_EQ(17, info.Step);
  EXPECT_EQ(0, info.FirstValue);
  EXPECT_EQ(info.RealClientHeight, info.Delta);
  EXPECT_TRUE(info.TopDirection);
  EXPECT_EQ((TSize{info.RealClientWidth, 17}), ClientOf(menu));
  // Opening upwards, the bottom edge stays where the menu ends.
  EXPECT_EQ(info.RealTop + info.RealClientHeight + info.BorderHeight, WindowOf(menu).Bottom);
  // Closed mid-way: the worker stops and the finish never touches the menu.
  menu->Hide();
  Application->ProcessMessages();
}

TEST_F(MenuAnimation, StoppingWithoutFinishLeavesTheLastStepAndAKeyFinishesFirst) {
  TzqBarSubMenuControl* menu = Open(maSlide);
  ASSERT_TRUE(WaitForStep(menu, 1));
  const TzqBarAnimationInfo info = menu->AnimationThread()->AnimationInfo();
  // False means stopping without a finish: the window stays 17 pixels high as after the first
  // step.
  menu->StopAnimation(false);
  EXPECT_EQ(nullptr, menu->AnimationThread());
  EXPECT_EQ((TSize{info.RealClientWidth, 17}), ClientOf(menu));
  menu->Hide();

  menu = Open(maSlide);
  ASSERT_TRUE(WaitForStep(menu, 1));
  // A key ends the animation at the full size before it acts, so the first row can be selected in
  // a menu that is completely there. The sizes of the earlier menu serve for comparison, as the
  // links are the same.
  Key(menu, VK_DOWN);
  EXPECT_EQ(nullptr, menu->AnimationThread());
  EXPECT_EQ((TSize{info.RealClientWidth, info.RealClientHeight}), ClientOf(menu));
  ASSERT_NE(nullptr, menu->SelectedItemControl());
  EXPECT_EQ(u"&Open...", menu->SelectedItemControl()->GetItem()->Caption());
  menu->Hide();
}

TEST_F(MenuAnimation, OnlyARealMoveOfTheMouseEndsTheOpeningAtOnce) {
  // Placed before the menu opens, so that the menu comes up under a cursor that has not moved.
  Drv->MoveMouse(230, 205);
  TzqBarSubMenuControl* menu = Open(maSlide);
  ASSERT_TRUE(WaitForStep(menu, 1));
  // The move the system sends when a window comes under a resting cursor.
  SendMessage(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
  EXPECT_NE(nullptr, menu->AnimationThread());
  // Now the cursor changes its place on the screen, which counts as the user's own move and
  // completes the opening.
  Drv->MoveMouse(240, 206);
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, menu->AnimationThread());
  EXPECT_FALSE(menu->ShowAnimation());
  menu->Hide();
}

// The shadow follows the final outline, so it is missing while the window still grows. The check
// is made after the second step, with the window already visible.
TEST_F(MenuAnimation, AMenuCastsItsShadowOnlyOnceItHasOpened) {
  Manager->SetStyle(bmsFlat);
  TzqBarSubMenuControl* menu = Open(maSlide);
  ASSERT_TRUE(WaitForStep(menu, 1));
  NextTick();
  ASSERT_TRUE(WaitForStep(menu, 2));
  ASSERT_TRUE(IsWindowVisible(menu->Handle()));
  EXPECT_FALSE(menu->Shadow() && menu->Shadow()->Visible());
  for (int i = 0; i < 40 && menu->AnimationThread(); ++i) {
    NextTick();
    CheckSynchronize(20);
    Application->ProcessMessages();
  }
  ASSERT_EQ(nullptr, menu->AnimationThread());
  ASSERT_NE(nullptr, menu->Shadow());
  EXPECT_TRUE(menu->Shadow()->Visible());
  menu->Hide();
}

TEST_F(MenuAnimation, ADeltaBelowTheStepGivesNoStepAndTheRealBounds) {
  Manager->SetMenuAnimations(maNone);
  auto* menu = new TzqBarSubMenuControl(Manager);
  menu->SetItemLinks(Links.get());
  menu->SetBounds(200, 200, 0, 0);
  menu->Show();
  TRect real = WindowOf(menu);
  // Puts the window in a wrong place and size, so the real bounds can come back through the worker
  // alone.
  SetWindowPos(menu->Handle(), nullptr, 10, 10, 30, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  TzqBarAnimationInfo info;
  info.AnimationMenu = menu;
  info.AnimationType = maSlide;
  info.RealLeft = real.Left;
  info.RealTop = real.Top;
  RECT c{};
  GetClientRect(menu->Handle(), &c);
  // The window is 30 by 30 now, so 30 minus the client size gives the frame's share in each
  // direction.
  info.BorderWidth = 30 - c.Right;
  info.BorderHeight = 30 - c.Bottom;
  info.RealClientWidth = real.Width() - info.BorderWidth;
  info.RealClientHeight = real.Height() - info.BorderHeight;
  // One pixel less than a step: no whole step fits, and the worker has to go straight to the final
  // bounds.
  info.Delta = 16;
  info.Step = 17;
  (new TzqBarAnimationThread(info))->Start();
  for (int i = 0; i < 200 && WindowOf(menu) != real; ++i) CheckSynchronize(5);
  EXPECT_EQ(real, WindowOf(menu));
  menu->Hide();
}

// Fade and none run without a worker. Random must settle on one of the other three kinds when the
// menu opens, and 60 openings make it very unlikely that one of them is missed.
TEST_F(MenuAnimation, FadeAndNoneOpenAtOnceAndRandomPicksOneOfThree) {
  for (TzqBarMenuAnimations kind : {maNone, maFade}) {
    TzqBarSubMenuControl* menu = Open(kind);
    EXPECT_EQ(nullptr, menu->AnimationThread());
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    menu->Hide();
  }
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    TzqBarSubMenuControl* menu = Open(maRandom);
    seen.insert(int(menu->MenuAnimations()));
    EXPECT_NE(maRandom, menu->MenuAnimations());
    // The kind that was picked decides about the worker: unfold and slide have one, fade does not.
    EXPECT_EQ(menu->MenuAnimations() != maFade, menu->AnimationThread() != nullptr);
    menu->Hide();
  }
  EXPECT_EQ((std::set<int>{maUnfold, maSlide, maFade}), seen);
}

// ---- key tips under a host that offers them ----

// Opens a "window" per shown key tip and remembers which are open.
class THostKeyTipWindows : public IzqBarKeyTipWindowsManager {
 public:
  // The object stands for a window and serves as the key of the map. The caller keeps it and hands
  // it back for closing.
  void OpenTipWindow(const String& AKeyTip, const TPoint&, TAlignment, TcxAlignmentVert, bool,
                     TObject*& AWindow) override {
    AWindow = new TObject;
    Open[AWindow] = AKeyTip;
  }
  void CloseTipWindow(TObject*& AWindow) override {
    // Taken out of the map before it is deleted, and the caller's reference is cleared, so the
    // same tip is not closed twice.
    Open.erase(AWindow);
    delete AWindow;
    AWindow = nullptr;
  }
  void DisplayTipWindows() override {}
  // Returned as a set, so tests compare which tips are open and not the order in which they were
  // opened.
  std::set<String> Shown() const {
    std::set<String> tips;
    for (const auto& [window, tip] : Open) tips.insert(tip);
    return tips;
  }
  std::map<TObject*, String> Open;
};

// The menu bar's helper as a host shows it: the bar is a level of key tips.
class THostBarHelper : public TCustomzqBarControlAccessibilityHelper {
 public:
  THostBarHelper(TObject* AOwner, THostKeyTipWindows* AWindows)
      : TCustomzqBarControlAccessibilityHelper(AOwner), FWindows(AWindows) {}
  bool KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) override {
    AWindowsManager = FWindows;
    return true;
  }
  // Makes the bar a level of its own, to which Escape can return from the tips of an opened menu.
  bool HoldsKeyTips() override { return true; }
  // A collapsed bar shows its items in a popup bar, as a host's group does.
  bool IsCollapsed() override { return Collapsed; }
  TCustomzqBarControlAccessibilityHelper* GetPopupBarHelper() override { return Popup; }
  // Collapsed, the host still offers the hidden items' tips.
  void CollectChildrenKeyTips(TObjectList* AKeyTipsData) override {
    if (!Collapsed) return TCustomzqBarControlAccessibilityHelper::CollectChildrenKeyTips(AKeyTipsData);
    // Goes to the children directly, since the inherited way is the one for a bar that shows its
    // items.
    for (Integer i = 0; i < ChildCount(); ++i) Child(i)->CollectKeyTipData(AKeyTipsData);
  }
  bool Collapsed = false;
  // The helper of the bar that shows the items while this one is collapsed; not owned here.
  TCustomzqBarControlAccessibilityHelper* Popup = nullptr;

 private:
  THostKeyTipWindows* FWindows;
};

class THostMenuBar : public TMenuBarWindow {
 public:
  using TMenuBarWindow::TMenuBarWindow;
  // Hands the windows manager on at the time the helper is made, so Windows has to be set before
  // anything asks for the helper.
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override { return new THostBarHelper(this, Windows); }
  THostKeyTipWindows* Windows = nullptr;
};

class KeyTips : public SubMenus {
 protected:
  // The navigation controller is shared between tests and may still refer to the bar's helper, so
  // its key handling is ended before the bar is deleted.
  void TearDown() override {
    zqBar::NavigationControllerInstance()->StopKeyboardHandling();
    SubMenus::TearDown();
  }
  TMenuBarWindow* ShowHostBar() {
    auto* bar = new THostMenuBar(Manager);
    // Set before the window gets its handle and its layout, either of which may ask for the
    // accessibility helper.
    bar->Windows = &Windows;
    Bar = bar;
    Bar->SetParent(Form);
    Bar->SetBounds(10, 10, 460, 24);
    Bar->SetDockingStyle(dsTop);
    Bar->SetItemLinks(Toolbar->ItemLinks());
    Bar->SetVisible(true);
    Bar->HandleNeeded();
    Bar->Layout();
    Application->ProcessMessages();
    return Bar;
  }
  static std::vector<String> TipsOf(TzqBarAccessibilityHelper* AHelper) {
    // Collects the tips into a list that owns its entries, so they are freed with it and the texts
    // are copied out first.
    TObjectList list(true);
    AHelper->GetKeyTipsData(&list);
    std::vector<String> tips;
    for (Integer i = 0; i < list.Count(); ++i) tips.push_back(static_cast<TzqBarKeyTipData*>(list.Items(i))->KeyTip());
    return tips;
  }
  TzqBarAccessibilityHelper* BarHelper() { return Bar->IAccessibilityHelper()->GetBarHelper(); }
  // Runs the shown tip as typing it would.
  void Run(const String& ATip) {
    TObjectList* data = zqBar::NavigationControllerInstance()->KeyTipsData();
    ASSERT_NE(nullptr, data);
    for (Integer i = 0; i < data->Count(); ++i) {
      auto* d = static_cast<TzqBarKeyTipData*>(data->Items(i));
      if (d->KeyTip() == ATip) {
        // The handler is copied out and the loop is left right after the call, because running a
        // tip can replace the tips on show and with them the list being searched.
        TNotifyEvent handler = d->OnExecute();
        handler(nullptr);
        Application->ProcessMessages();
        return;
      }
    }
    ADD_FAILURE() << "no key tip " << StringToUTF8(ATip);
  }
  THostKeyTipWindows Windows;
};

TEST_F(KeyTips, DefaultAndUserTipsAreMadeUnique) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<String, String>> Items;  // caption, user key tip
    std::vector<String> Expected;
  };
  std::vector<std::pair<String, String>> twelve;
  std::vector<String> twelveTips;
  for (int i = 1; i <= 12; ++i) {
    twelve.push_back({u"&F" + IntToStr(i), String()});
    // Twelve tips on one letter need two digits: F1 would be the beginning of F10 to F12 and could
    // not be typed apart from them. So the numbers run from F01 to F12.
    twelveTips.push_back(String(i < 10 ? u"F0" : u"F") + IntToStr(i));
  }
  const std::vector<TCase> cases = {
      {"three with the accelerator F", {{u"&File", u""}, {u"&Filter", u""}, {u"&Format", u""}}, {u"F1", u"F2", u"F3"}},
      {"a tip that begins another", {{u"One", u"F"}, {u"Two", u"FA"}}, {u"F1", u"FA"}},
      {"twelve share one letter", twelve, twelveTips},
      {"no accelerator, a user tip cut to three", {{u"Convert", u""}, {u"&Task", u"TASKS"}}, {u"Y", u"TAS"}},
      {"an escaped ampersand is no accelerator", {{u"Save && &Quit", u""}}, {u"Q"}},
  };
  for (const TCase& c : cases) {
    Toolbar->ItemLinks()->Clear();
    for (const auto& [caption, tip] : c.Items) Command(caption.c_str(), Toolbar->ItemLinks())->SetKeyTip(tip);
    // Each case needs a new bar, as the links have changed; on the first round there is none to
    // delete yet.
    if (Bar) delete Bar;
    ShowHostBar();
    EXPECT_EQ(c.Expected, TipsOf(BarHelper())) << c.Name;
  }
  // Ctrl with a letter gives the letter, before the accelerator.
  Toolbar->ItemLinks()->Clear();
  Command(u"&Save", Toolbar->ItemLinks())->SetShortCut(ShortCut(Word('K'), TShiftState{ssCtrl}));
  delete Bar;
  ShowHostBar();
  EXPECT_EQ(std::vector<String>{u"K"}, TipsOf(BarHelper()));
}

// Goes down one level and back: the bar's tips, the menu's tips after F, the bar's tips again
// after leaving, and at last a command that ends the whole handling.
TEST_F(KeyTips, ASubItemsTipOpensItsMenuWithItsTipsAndEscapeComesBack) {
  TzqBarSubItem* file = Sub(u"&File", Toolbar->ItemLinks());
  TzqBarButton* open = Command(u"&Open...", file->ItemLinks());
  Command(u"E&xit", file->ItemLinks());
  TzqBarButton* convert = Command(u"&Convert", Toolbar->ItemLinks());
  convert->SetButtonStyle(bsChecked);
  convert->SetUnclickAfterDoing(true);
  ShowHostBar();
  TzqBarNavigationController* controller = zqBar::NavigationControllerInstance();
  controller->SetKeyTipsShowingState(Bar->IAccessibilityHelper(), String());
  EXPECT_EQ((std::set<String>{u"C", u"F"}), Windows.Shown());

  Run(u"F");
  ASSERT_TRUE(IsOpen(file));
  TzqBarSubMenuControl* menu = MenuOf(file);
  // The menu has become the active level, so the tips on show are those of its rows and the bar's
  // are closed.
  EXPECT_EQ(menu->IAccessibilityHelper()->GetBarHelper(), controller->ActiveKeyTipContainer()->GetBarHelper());
  EXPECT_EQ((std::set<String>{u"O", u"X"}), Windows.Shown());
  {
    // With nothing selected the arrows of either way start at the first link.
    auto* helper = static_cast<TzqBarSubMenuControlAccessibilityHelper*>(menu->IAccessibilityHelper()->GetBarHelper());
    // The selection is taken away for this check and put back afterwards, so the steps below find
    // the menu as it was.
    TzqBarItemControl* selected = menu->SelectedItemControl();
    helper->ReleaseSelection();
    ASSERT_EQ(nullptr, menu->SelectedItemControl());
    EXPECT_EQ(ControlIn(open, file->ItemLinks()), helper->GetNextMenuLink(true));
    EXPECT_EQ(ControlIn(open, file->ItemLinks()), helper->GetNextMenuLink(false));
    menu->SetSelectedItemControl(selected);
  }
  // Menu tips stand right-aligned at the side bar plus half the band.
  TObjectList* data = controller->KeyTipsData();
  auto* first = static_cast<TzqBarKeyTipData*>(data->Items(0));
  const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
  // The tips line up at the middle of the icon band, in screen coordinates, and vertically at the
  // middle of the row they belong to.
  EXPECT_EQ(origin.X + menu->SideBarRect().Right + menu->IconAreaSize() / 2, first->BasePoint().X);
  EXPECT_EQ(taRightJustify, first->HorzAlign());
  EXPECT_EQ(vaBottom, first->VertAlign());
  const TRect openRect = ControlIn(open, file->ItemLinks())->IAccessibilityHelper()->GetBarHelper()->ScreenBounds();
  EXPECT_EQ((openRect.Top + openRect.Bottom) / 2, first->BasePoint().Y);
  {
    // The band is the painter's: a skin's band wider than the icons moves the tips with it.
    struct TWideBandPainter : TzqBarPainter {
      // 20 pixels more for the band move the tips 10 to the right, as they stand at its middle.
      Integer SubMenuControlGetBandSize(TCustomzqBarControl* AMenu) override { return AMenu->IconAreaSize() + 20; }
    } wide;
    menu->SetOwnPainter(&wide);
    // The painter is a local variable, so the menu has to let go of it before the block ends, also
    // when a check returns early.
    auto restore = ScopeExit([&] { menu->SetOwnPainter(nullptr); });
    TPoint at;
    TAlignment horz = taLeftJustify;
    TcxAlignmentVert vert = vaTop;
    static_cast<TzqBarSubMenuControlAccessibilityHelper*>(menu->IAccessibilityHelper()->GetBarHelper())
        ->GetItemKeyTipPoint(ControlIn(open, file->ItemLinks()), at, horz, vert);
    EXPECT_EQ(origin.X + menu->SideBarRect().Right + (menu->IconAreaSize() + 20) / 2, at.X);
  }

  // Escape leaves the menu's level: the menu closes and the bar's tips show again.
  menu->IAccessibilityHelper()->LeaveKeyTipLevel();
  Application->ProcessMessages();
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ(BarHelper(), controller->ActiveKeyTipContainer()->GetBarHelper());
  EXPECT_EQ((std::set<String>{u"C", u"F"}), Windows.Shown());

  // A button's tip ends key-tip handling and clicks it once, leaving it checked.
  Run(u"C");
  // The log shows one click on each, and the checked button stays down: neither a second click nor
  // the unclick setting has reversed it.
  EXPECT_EQ((std::vector<std::string>{"click &File", "&Convert"}), Log);
  EXPECT_TRUE(convert->Down());
  EXPECT_TRUE(convert->UnclickAfterDoing());
  EXPECT_EQ(nullptr, controller->ActiveKeyTipContainer());
  EXPECT_TRUE(Windows.Shown().empty());
}

TEST_F(KeyTips, ADropDownButtonsTipDropsItsMenuDown) {
  auto* popup = new TzqBarPopupMenu(Form);
  // The commands are made without a link on the toolbar, so they can be reached through the
  // drop-down menu alone.
  popup->ItemLinks()->Add(Command(u"&Audio only", nullptr));
  popup->ItemLinks()->Add(Command(u"&Video only", nullptr));
  TzqBarButton* convert = Command(u"&Convert", Toolbar->ItemLinks());
  convert->SetButtonStyle(bsDropDown);
  convert->SetDropDownMenu(popup);
  ShowHostBar();
  TzqBarNavigationController* controller = zqBar::NavigationControllerInstance();
  controller->SetKeyTipsShowingState(Bar->IAccessibilityHelper(), String());
  EXPECT_EQ(std::set<String>{u"C"}, Windows.Shown());
  Run(u"C");
  auto* control = dynamic_cast<TzqBarButtonControl*>(ControlIn(convert, Toolbar->ItemLinks()));
  ASSERT_NE(nullptr, control);
  // The tip drops the menu down and then offers the tips of its rows, as the tip of a sub-item
  // does.
  EXPECT_TRUE(control->DroppedDown());
  EXPECT_TRUE(Log.empty());  // dropped down, not clicked
  TzqBarSubMenuControl* menu = popup->SubMenuControl();
  ASSERT_NE(nullptr, menu);
  ASSERT_NE(nullptr, controller->ActiveKeyTipContainer());
  EXPECT_EQ(menu->IAccessibilityHelper()->GetBarHelper(), controller->ActiveKeyTipContainer()->GetBarHelper());
  EXPECT_EQ((std::set<String>{u"A", u"V"}), Windows.Shown());
  // The key handling is stopped before the menu closes, so that closing does not go back to the
  // tips of the bar.
  controller->StopKeyboardHandling();
  menu->HideAll(bcrEscape);
  Application->ProcessMessages();
}

// Two bars show the same items. The first plays the collapsed group whose tips are offered, the
// second the popup in which a tip has to take effect.
TEST_F(KeyTips, AHiddenItemsTipRunsInTheHostsPopupBar) {
  TzqBarSubItem* file = Sub(u"&File", Toolbar->ItemLinks());
  Command(u"&Open...", file->ItemLinks());
  Command(u"&Convert", Toolbar->ItemLinks());
  ShowHostBar();
  // The popup bar shows the same items, as the host's popup of a collapsed group.
  TzqBar* shown = Manager->Bars()->Add();
  for (Integer i = 0; i < Toolbar->ItemLinks()->Count(); ++i)
    shown->ItemLinks()->Add(Toolbar->ItemLinks()->Items(i)->Item());
  auto* popup = new THostMenuBar(Manager);
  popup->Windows = &Windows;
  popup->SetParent(Form);
  popup->SetBounds(10, 60, 460, 24);
  popup->SetDockingStyle(dsTop);
  popup->SetItemLinks(shown->ItemLinks());
  popup->SetVisible(true);
  popup->HandleNeeded();
  popup->Layout();
  Application->ProcessMessages();
  auto* host = static_cast<THostBarHelper*>(BarHelper());
  host->Collapsed = true;
  host->Popup = static_cast<TCustomzqBarControlAccessibilityHelper*>(popup->IAccessibilityHelper()->GetBarHelper());

  TObjectList list(true);
  host->GetKeyTipsData(&list);
  ASSERT_EQ(2, list.Count());
  // The tips of hidden items are collected but marked as not visible, so the host can tell them
  // from those of items on show.
  for (Integer i = 0; i < 2; ++i) EXPECT_FALSE(static_cast<TzqBarKeyTipData*>(list.Items(i))->Visible());
  TzqBarNavigationController* controller = zqBar::NavigationControllerInstance();
  controller->SetKeyTipsShowingState(Bar->IAccessibilityHelper(), String());
  // A sub-item opens its menu from the popup bar's control at its place.
  Run(u"F");
  ASSERT_TRUE(IsOpen(file));
  // The menu hangs from the control in the popup bar; the collapsed bar has a control for the same
  // item, which must not be the one used.
  EXPECT_EQ(popup, MenuOf(file)->ParentItemControl()->Parent());
  EXPECT_EQ((std::set<String>{u"O"}), Windows.Shown());
  controller->StopKeyboardHandling();
  MenuOf(file)->HideAll(bcrEscape);
  Application->ProcessMessages();
  // A button needs no popup: it is clicked where it is, once.
  Log.clear();
  controller->SetKeyTipsShowingState(Bar->IAccessibilityHelper(), String());
  Run(u"C");
  EXPECT_EQ(std::vector<std::string>{"&Convert"}, Log);
  // The fixture deletes Bar alone, so the second bar window is deleted here.
  delete popup;
}

}  // namespace

// A menu printed with its frame looks as its window does, and printing the
// client area alone puts it at the origin of the DC.
TEST_F(SubMenus, APrintedMenuLooksAsItsWindowDoes) {
  Manager->SetStyle(bmsFlat);
  TzqBarSubMenuControlItemLinks links(Manager);
  Command(u"&Open...", &links);
  Command(u"E&xit", &links, true);
  TzqBarSubMenuControl* menu = Popup(&links, TPoint{200, 200});
  // Has the frame and the client area painted anew, so the surface that serves as the model is up
  // to date.
  RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Application->ProcessMessages();
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(menu->Handle());
  ASSERT_NE(nullptr, s);
  const TRect w = ScreenRectOf(menu->Handle());
  const TRect client = menu->ClientRect();
  const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w.Width(), w.Height());
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto screenPixel = [&](Integer X, Integer Y) {
    // Finds the surface pixel for a screen point and turns it into a window colour, whose red is
    // in the lowest byte, while the surface keeps red in the third.
    const uint32_t p = s->Pixels[size_t(Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(X - s->Rect.Left)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  struct TCase {
    const char* Name;
    UINT Msg;
    LPARAM Flags;
    TRect Area;  // what is compared, in screen coordinates
    TPoint At;   // the screen point that lands at the DC's origin
  } cases[] = {
      {"print", WM_PRINT, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND, w, w.TopLeft()},
      {"print client", WM_PRINTCLIENT, PRF_CLIENT,
       TRect{origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height()}, origin},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Blackened before each case, so pixels left over from the one before cannot pass for printed
    // ones.
    PatBlt(dc, 0, 0, w.Width(), w.Height(), BLACKNESS);
    SendMessage(menu->Handle(), c.Msg, WPARAM(dc), c.Flags);
    size_t differing = 0;
    for (Integer y = c.Area.Top; y < c.Area.Bottom; ++y)
      for (Integer x = c.Area.Left; x < c.Area.Right; ++x)
        differing += GetPixel(dc, x - c.At.X, y - c.At.Y) != screenPixel(x, y);
    EXPECT_EQ(0u, differing);
  }
  // The bitmap is taken out of the DC by selecting the old one, since a bitmap must not be deleted
  // while it is selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  menu->Hide();
}

// The keys scroll the row they select into view, whether the bands cover
// rows or stand apart, also when the selection wraps round.
TEST_F(SubMenus, TheSelectedRowIsScrolledIntoViewByTheKeys) {
  struct TSeparateBandsPainter : TzqBarPainter {
    bool SubMenuControlHasSeparateScrollBands() override { return true; }
  };
  TzqBarPainter base;
  TSeparateBandsPainter separate;
  for (TzqBarPainter* painter : {&base, static_cast<TzqBarPainter*>(&separate)}) {
    SCOPED_TRACE(painter == &base ? "bands over rows" : "separate bands");
    TzqBarSubMenuControlItemLinks links(Manager);
    TzqBarSubMenuControl* menu = ScrollingMenu(links, *painter);
    ASSERT_TRUE(menu->CanScrollDown());
    // Gives -1 when no row is selected, so a lost selection fails the comparison with an index.
    auto selectedIndex = [&] {
      TzqBarItemControl* c = menu->SelectedItemControl();
      return c ? links.VisibleIndexOf(c->ItemLink()) : -1;
    };
    auto expectShown = [&](Integer AIndex) {
      EXPECT_EQ(AIndex, selectedIndex());
      EXPECT_GE(AIndex, menu->FirstShownIndex());
      EXPECT_LE(AIndex, menu->LastShownIndex());
    };
    Key(menu, VK_DOWN);
    expectShown(0);
    for (Integer i = 1; i < 20; ++i) {
      Key(menu, VK_DOWN);
      expectShown(i);
    }
    // Row 19 does not fit on the screen together with row 0, so the way down must have scrolled;
    // the way up has to undo this completely.
    EXPECT_GT(menu->TopIndex(), 0);
    for (Integer i = 18; i >= 0; --i) {
      Key(menu, VK_UP);
      expectShown(i);
    }
    EXPECT_EQ(0, menu->TopIndex());
    // Up from the first row wraps round to the last, which scrolls to the very end, and Down from
    // there comes back to the start.
    Key(menu, VK_UP);
    expectShown(links.VisibleItemCount() - 1);
    EXPECT_FALSE(menu->CanScrollDown());
    Key(menu, VK_DOWN);
    expectShown(0);
    EXPECT_EQ(0, menu->TopIndex());
    menu->Hide();
  }
}

// The right button chooses a row of a free popup menu as the left one does;
// in a menu hanging from an entry of its bar it does not.
TEST_F(SubMenus, TheRightButtonActsAsTheLeftOnlyInAFreePopup) {
  auto rightClickOn = [this](TCustomzqBarControl* ABar, TzqBarItemControl* AControl) {
    MoveOver(ABar, AControl);
    Drv->PressButton(mbRight);
    Application->ProcessMessages();
    Drv->ReleaseButton(mbRight);
    Application->ProcessMessages();
  };
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarButton* open = Command(u"Open", &links);
  TzqBarSubMenuControl* popup = Popup(&links, TPoint{200, 200});
  EXPECT_TRUE(popup->RightButtonActsAsLeft());
  rightClickOn(popup, ControlIn(open, &links));
  EXPECT_EQ(std::vector<std::string>{"Open"}, Log);
  // Choosing a row has closed the popup, and the closed menu is freed, not merely hidden.
  EXPECT_FALSE(zqBar::IsLiveBarControl(popup));

  Log.clear();
  TzqBarSubItem* file = Sub(u"File", Toolbar->ItemLinks());
  TzqBarButton* exit = Command(u"Exit", file->ItemLinks());
  ShowBar();
  ClickOn(Bar, ControlIn(file, Toolbar->ItemLinks()));
  TzqBarSubMenuControl* menu = MenuOf(file);
  ASSERT_NE(nullptr, menu);
  // A height for the opener tells a menu that hangs from an entry from a free popup, where the
  // right button counts as the left one.
  EXPECT_NE(0, menu->OwnerHeight());
  EXPECT_FALSE(menu->RightButtonActsAsLeft());
  rightClickOn(menu, ControlIn(exit, file->ItemLinks()));
  EXPECT_EQ(std::vector<std::string>{"click File"}, Log);
  EXPECT_TRUE(IsOpen(file));
}

// Rows hidden while a scrolled menu is open neither shrink it nor leave
// empty space at its bottom: it scrolls back as far as its rows still
// reach down.
TEST_F(SubMenus, AScrolledMenuWhoseLastRowsGoScrollsBack) {
  TzqBarSubMenuControlItemLinks links(Manager);
  TzqBarPainter base;
  TzqBarSubMenuControl* menu = ScrollingMenu(links, base);
  menu->SetTopIndex(15);
  ASSERT_TRUE(menu->CanScrollDown());
  const Integer height = menu->Height();
  // Hides rows 17 to 29 from the end, which leaves 17 rows with the indexes 0 to 16. The top index
  // 15 would then show little more than one row.
  for (Integer i = 29; i >= 17; --i) links.Items(i)->Item()->SetVisible(ivNever);
  Application->ProcessMessages();
  ASSERT_EQ(17, links.VisibleItemCount());
  // It keeps the height of the screen, its rows still being more.
  EXPECT_EQ(height, menu->Height());
  const Integer top = menu->TopIndex();
  EXPECT_LT(top, 15);
  EXPECT_FALSE(menu->CanScrollDown());
  // The last row left stands at the bottom, so the menu has gone back as far as needed and not
  // further, which the next step confirms from the other side.
  EXPECT_EQ(16, menu->LastShownIndex());
  // One row further up and something would follow below.
  menu->SetTopIndex(top - 1);
  EXPECT_TRUE(menu->CanScrollDown());
  menu->Hide();
}
