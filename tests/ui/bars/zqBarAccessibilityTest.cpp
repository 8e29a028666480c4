/*
 * Checks what the accessibility helpers of a toolbar answer and how the navigation controller
 * moves the keyboard selection from one helper to the next. The fixture replaces the button's item
 * control with one whose size comes from a shared map, so that positions follow from known
 * numbers. A test builds a bar with NewBar, may fix its client size with LayOut, selects a helper
 * through the controller and then sends keys or reads states, bounds and children. The size map
 * and the collapsed flag are static and outlive a test, so they have to be put back by hand.
 */
#include <map>

#include "ItemControlTestUtil.h"
#include "core/Clock.h"
#include "platform/WinCtrl.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// The map is keyed by caption, so two items with the same caption share one size. Being static, it
// keeps its entries until SetUp clears it.
std::map<String, TSize>& NavSizes() {
  static std::map<String, TSize> s;
  return s;
}

// An item control of the size its caption was given.
class TNavSizedControl : public TTestItemControl {
  QV_CLASS(TNavSizedControl, TTestItemControl)
 public:
  Integer WidthInParent() override { return SizeOf().cx; }
  Integer HeightInParent() override { return SizeOf().cy; }

 private:
  TSize SizeOf() {
    // A control without a link looks up the empty caption. Whatever is not in the map gets 20 x
    // 20.
    auto it = NavSizes().find(ItemLink() ? ItemLink()->Caption() : String());
    return it == NavSizes().end() ? TSize{20, 20} : it->second;
  }
};

// A toolbar window whose helper answers as a collapsed group does.
class TCollapsedHelper : public TzqBarControlAccessibilityHelper {
 public:
  using TzqBarControlAccessibilityHelper::TzqBarControlAccessibilityHelper;
  bool IsCollapsed() override { return Collapsed; }
  // One flag serves all helpers of this class, so a test that sets it has to set it back or the
  // next test starts collapsed.
  static inline bool Collapsed = false;
};
class TCollapsingBarControl : public TzqBarControl {
  QV_CLASS(TCollapsingBarControl, TzqBarControl)
 public:
  using TzqBarControl::TzqBarControl;
  // The override puts the helper above in place for the bar's own window. The helpers of its
  // caption buttons then see the collapsed answer through their parent.
  TzqBarAccessibilityHelper* NewAccessibilityHelper() override { return new TCollapsedHelper(this); }
};
class TCollapsingDockControl : public TzqBarDockControl {
 public:
  using TzqBarDockControl::TzqBarDockControl;
  // The dock chooses the class of the bar windows it holds, so a bar gets the collapsing window
  // simply by being docked here.
  TClass GetBarControlClass() override { return TCollapsingBarControl::StaticClass(); }
};

}  // namespace

QV_CLASS_IMPL(TNavSizedControl, TTestItemControl)
QV_CLASS_IMPL(TCollapsingBarControl, TzqBarControl)

namespace {

class BarHelpers : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    ::Script() = TItemControlScript{};
    NavSizes().clear();
    qvClock::Drive(true);
    // The class already registered for buttons goes first, so that the size-controlled one is the
    // class used for each button created later.
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TNavSizedControl::StaticClass(), true);
    Form->SetBounds(40, 40, 600, 400);
    Manager = new TzqBarManager(Form);
    Form->Show();
    Application->ProcessMessages();
    C = zqBar::NavigationControllerInstance();
  }
  void TearDown() override {
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    TBarsTest::TearDown();
    // The clock stays driven until the base class has finished its own tear-down.
    qvClock::Drive(false);
  }
  // Makes a bar of buttons, each 20 wide and 30 high, and shows it. The messages are processed
  // before returning because the tests use the bar's window and its item controls right away.
  TzqBar* NewBar(const char16_t* ACaption, TzqBarDockingStyle AStyle, std::vector<const char16_t*> AItems) {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(AStyle);
    for (const char16_t* caption : AItems) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      // The size is stored before the link is added, so a control that is measured as soon as it
      // exists already finds it.
      NavSizes()[caption] = TSize{20, 30};
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    Application->ProcessMessages();
    return bar;
  }
  // Gives the bar's window an exact client size and recomputes the item rectangles, whatever the
  // dock would have chosen.
  void LayOut(TzqBar* ABar, Integer AClientWidth, Integer AClientHeight) {
    TzqBarControl* w = ABar->BarControl();
    // A multi-line bar is first measured along its direction: the length that counts is the height
    // for a vertical bar and the width otherwise.
    if (w->IsMultiLineLayout()) w->CalcBarSize(w->DockingStyle(), w->IsRealVertical() ? AClientHeight : AClientWidth);
    // The manager stays locked to the end of the test: its last unlock would
    // realign the dock around the window.
    if (!Manager->IsUpdateLocked()) {
      // The lock is taken once for each test, and later calls find it held. Nothing here releases
      // it.
      Manager->BeginUpdate();
      // Drawing stays on: the keys look for the items where the screen shows them.
      for (Integer i = 0; i < Manager->DockControlCount(); ++i)
        if (Manager->GetDockControl(i)->HandleAllocated())
          SendMessage(Manager->GetDockControl(i)->Handle(), WM_SETREDRAW, TRUE, 0);
    }
    TRect o = w->ContentOffsets(w->DockingStyle());
    // SetBounds takes the outer size, so the content offsets of both sides are added. With offsets
    // of 3 left and 3 right, a client width of 40 becomes an outer width of 46.
    w->SetBounds(w->Left(), w->Top(), AClientWidth + o.Left + o.Right, AClientHeight + o.Top + o.Bottom);
    w->CalcViewInfo();
  }
  static TzqBarItemControl* Control(TzqBar* ABar, Integer AIndex) {
    return ABar->ItemLinks()->Items(AIndex)->Control();
  }
  TzqBarItemControl* Selected(TzqBar* ABar) { return ABar->BarControl()->SelectedItemControl(); }
  // Hands the key straight to the controller without a window message. A failing ASSERT_TRUE
  // returns from this helper alone: the key is then not handled, but the calling test goes on.
  void Key(Word AKey, TShiftState AShift = {}) {
    ASSERT_TRUE(C->NeedsKey(AKey, AShift));
    C->HandleKey(AKey, AShift);
  }

  TzqBarManager* Manager = nullptr;
  TzqBarNavigationController* C = nullptr;
};

TEST_F(BarHelpers, AVerticalToolbarGoesAlongItsLinksAndAcrossInSpace) {
  // Two columns of a bar docked at the left: A over B on the right, C at the left.
  TzqBar* bar = NewBar(u"Side", dsLeft, {u"A", u"B", u"C"});
  bar->SetMultiLine(true);
  TzqBarControl* w = bar->BarControl();
  ASSERT_TRUE(w->IsRealVertical());
  // No link may force a new row by itself, so the wrap below comes from the available length
  // alone.
  for (Integer i = 0; i < 3; ++i) Control(bar, i)->SetBreakingRow(false);
  // Two columns of 20 make the width of 40, and two items of 30 make the height of 60, with the
  // mark added on top. C no longer fits under B and opens the second column.
  LayOut(bar, 40, 60 + w->GetMarkSize());
  TzqBarItemControl *a = Control(bar, 0), *b = Control(bar, 1), *c = Control(bar, 2);
  // Guards the layout the arrow keys below depend on: the second column lies to the left of the
  // first.
  ASSERT_LT(bar->ItemLinks()->Items(2)->ItemRect().Right, bar->ItemLinks()->Items(0)->ItemRect().Right);

  C->ChangeSelectedObject(false, a->IAccessibilityHelper());
  ASSERT_TRUE(w->IsActive());
  EXPECT_EQ(a, Selected(bar));
  Key(VK_DOWN);
  EXPECT_EQ(b, Selected(bar));
  Key(VK_UP);
  EXPECT_EQ(a, Selected(bar));
  // Tab and Shift+Tab follow the order of the links, the same way as Down and Up do in a vertical
  // bar.
  Key(VK_TAB);
  EXPECT_EQ(b, Selected(bar));
  Key(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(a, Selected(bar));
  // Left goes by position and not by link order: it reaches C, two links further on, because C is
  // what lies left of A.
  Key(VK_LEFT);
  EXPECT_EQ(c, Selected(bar));
  Key(VK_RIGHT);
  EXPECT_EQ(a, Selected(bar));
  // Nothing lies right of A in this bar: the selection stays.
  Key(VK_RIGHT);
  EXPECT_EQ(a, Selected(bar));
  EXPECT_TRUE(w->IsActive());
}

TEST_F(BarHelpers, AlongACutToolbarTheArrowsSkipTheLinksItCannotShow) {
  TzqBar* bar = NewBar(u"Cut", dsTop, {u"A", u"B", u"C", u"D"});
  TzqBarControl* w = bar->BarControl();
  // After the mark, 50 are left: A and B take 40, and C would need 60. So C and D have no place.
  LayOut(bar, 50 + w->GetMarkSize(), 30);
  TzqBarItemLinks* links = bar->ItemLinks();
  ASSERT_EQ(2, links->RealVisibleItemCount());
  TzqBarItemControl *a = Control(bar, 0), *b = Control(bar, 1);
  C->ChangeSelectedObject(false, b->IAccessibilityHelper());
  // B is the last link shown, so Right wraps round to A instead of going on to C. Left from A
  // wraps back to B in the same way, not to D.
  Key(VK_RIGHT);
  EXPECT_EQ(a, Selected(bar));
  Key(VK_LEFT);
  EXPECT_EQ(b, Selected(bar));
}

TEST_F(BarHelpers, TreeStatesAndBoundsFollowTheWindows) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A", u"B"});
  TzqBarControl* w = bar->BarControl();
  TzqBarAccessibilityHelper* helper = w->IAccessibilityHelper()->GetBarHelper();
  TzqBarAccessibilityHelper* dock = helper->BarParent();
  ASSERT_NE(nullptr, dock);
  EXPECT_EQ(w->DockControl()->IAccessibilityHelper()->GetBarHelper(), dock);
  // Parent and child have to agree: the dock's child at the index it reports for the helper is
  // that same helper.
  EXPECT_EQ(helper, dock->Child(dock->ChildIndex(helper)));
  ASSERT_EQ(2, helper->ChildCount());
  EXPECT_EQ(Control(bar, 1)->IAccessibilityHelper(), helper->Child(1));
  EXPECT_EQ(1, helper->ChildIndex(helper->Child(1)));
  // A helper that is not among the children gives -1, here the bar's own parent.
  EXPECT_EQ(-1, helper->ChildIndex(dock));
  EXPECT_EQ(0u, helper->State());
  TRect r{};
  GetWindowRect(w->Handle(), &r);
  EXPECT_EQ(r, helper->ScreenBounds());
  TRect item = Control(bar, 0)->IAccessibilityHelper()->GetBarHelper()->ScreenBounds();
  // An item's rectangle is kept in client coordinates, so its place on the screen is the client
  // origin plus its left edge.
  EXPECT_EQ(w->ClientToScreen(TPoint{0, 0}).X + bar->ItemLinks()->Items(0)->ItemRect().Left, item.Left);

  // Only the window is hidden, without telling the bar. The states must therefore come from the
  // window itself, and the item's helper has to follow the window it lies in.
  ShowWindow(w->Handle(), SW_HIDE);
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), helper->State());
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), helper->Child(0)->State());
  EXPECT_EQ(TRect{}, helper->ScreenBounds());
  EXPECT_EQ(nullptr, helper->GetFirstSelectableObject());
}

// The caption buttons share one container helper, which follows the item helpers among the bar's
// children. One item and the container make the two children expected here.
TEST_F(BarHelpers, CaptionButtonsComeLastAndInReverseOrder) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  for (Integer i = 0; i < 3; ++i) {
    TzqBarCaptionButton* button = bar->CaptionButtons()->Add();
    button->SetRect(TRect{10 * i, 0, 10 * i + 8, 8});
  }
  TzqBarAccessibilityHelper* helper = bar->BarControl()->IAccessibilityHelper()->GetBarHelper();
  ASSERT_EQ(2, helper->ChildCount());
  TzqBarAccessibilityHelper* buttons = helper->Child(1);
  EXPECT_EQ(bar->BarControl()->CaptionButtonsHelper(), buttons);
  EXPECT_EQ(helper, buttons->BarParent());
  ASSERT_EQ(3, buttons->ChildCount());
  for (Integer i = 0; i < 3; ++i) {
    auto* button = static_cast<TzqBarCaptionButtonAccessibilityHelper*>(buttons->Child(i));
    // The last button comes first: child 0 is button 2, child 1 is button 1 and child 2 is button
    // 0.
    EXPECT_EQ(2 - i, button->ButtonIndex());
    EXPECT_EQ(i, buttons->ChildIndex(button));
  }
  TRect w{};
  GetWindowRect(bar->BarControl()->Handle(), &w);
  // Child 0 is button 2 with the rectangle 20..28, offset by the corner of the whole window and
  // not by that of the client area.
  EXPECT_EQ((TRect{w.Left + 20, w.Top, w.Left + 28, w.Top + 8}), buttons->Child(0)->ScreenBounds());
}

TEST_F(BarHelpers, TheHelperOfADestroyedOwnerIsForgotten) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  IzqBarAccessibilityHelper* mark = bar->BarControl()->MarkIAccessibilityHelper();
  // The controller is given both references directly, so the test covers the selected object and
  // its parent at once, without moving a selection.
  C->SetAssignedSelectedObject(mark);
  C->SetAssignedSelectedObjectParent(bar->BarControl()->IAccessibilityHelper());
  // A helper a client still holds outlives its owner but answers as invisible.
  TzqBarAccessibilityHelper* held = mark->GetBarHelper();
  // This reference keeps the helper alive past its owner, so the calls after the deletion still
  // reach a valid object. The Release at the end balances it.
  held->AddRef();
  delete bar;
  Application->ProcessMessages();
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
  EXPECT_EQ(nullptr, C->AssignedSelectedObjectParent());
  EXPECT_FALSE(held->IsOwnerObjectLive());
  EXPECT_EQ(Cardinal(STATE_SYSTEM_INVISIBLE), held->State());
  EXPECT_EQ(nullptr, held->GetFirstSelectableObject());
  held->Release();
}

TEST_F(BarHelpers, ACaptionButtonSelectedByTheKeyboardIsClickedByEnter) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  Integer clicks = 0;
  TzqBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->SetRect(TRect{0, 0, 8, 8});
  button->SetOnClick([&](TObject*) { ++clicks; });
  auto* buttons = bar->BarControl()->CaptionButtonsHelper();
  TzqBarAccessibilityHelper* helper = buttons->Child(0);
  ASSERT_TRUE(helper->Selectable());
  // Selecting through the controller, not by the mouse, is what makes Enter go to this button.
  C->ChangeSelectedObject(false, helper);
  EXPECT_EQ(helper, C->SelectedObject()->GetBarHelper());
  EXPECT_TRUE(C->NeedsKey(VK_RETURN, {}));
  C->HandleKey(VK_RETURN, {});
  EXPECT_EQ(1, clicks);
  // The click also ends the keyboard selection, so a second Enter would not find the button
  // selected.
  EXPECT_EQ(nullptr, C->AssignedSelectedObject());
  EXPECT_FALSE(helper->AcceptsNavigationKey('A'));
}

// UpdateButtonStates gets the mouse position and a flag. The point -50,-50 lies outside the
// button's 0..8 rectangle, yet the state stays 2 while the button is selected, or 4 with the flag
// set. It falls to 0 only after the selection is gone.
TEST_F(BarHelpers, ACaptionButtonSelectedByTheKeyboardStaysHotWhereverTheMouseIs) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  TzqBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->SetRect(TRect{0, 0, 8, 8});
  TzqBarAccessibilityHelper* helper = bar->BarControl()->CaptionButtonsHelper()->Child(0);
  C->ChangeSelectedObject(false, helper);
  ASSERT_EQ(helper, C->SelectedObject()->GetBarHelper());
  EXPECT_EQ(2, button->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{-50, -50}, false);
  EXPECT_EQ(2, button->State());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{-50, -50}, true);
  EXPECT_EQ(4, button->State());
  // Unselected, the button follows the mouse again.
  C->UnselectAssignedSelectedObject();
  ASSERT_EQ(nullptr, C->AssignedSelectedObject());
  bar->CaptionButtons()->UpdateButtonStates(TPoint{-50, -50}, false);
  EXPECT_EQ(0, button->State());
}

TEST_F(BarHelpers, TheCaptionButtonsOfACollapsedBarAreInvisible) {
  auto* dock = new TCollapsingDockControl(Form);
  dock->SetParent(Form);
  // The dock knows its manager before the bar is moved onto it.
  dock->SetBarManager(Manager);
  TzqBar* bar = NewBar(u"Group", dsTop, {u"A"});
  // Docking the bar here gives it a window of the class the dock names. The assertion below makes
  // sure of that, since the flag has no effect on another class.
  bar->SetDockControl(dock);
  ASSERT_EQ(TCollapsingBarControl::StaticClass(), bar->BarControl()->ClassType());
  TzqBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->SetRect(TRect{0, 0, 8, 8});
  TzqBarAccessibilityHelper* buttons = bar->BarControl()->CaptionButtonsHelper();
  TCollapsedHelper::Collapsed = false;
  // Only the invisible bit is looked at, so other state bits do not matter.
  EXPECT_EQ(0u, buttons->State() & STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(buttons->Child(0)->Selectable());
  // Collapsed, the buttons keep their old rectangles but count as gone.
  TCollapsedHelper::Collapsed = true;
  EXPECT_NE(0u, buttons->State() & STATE_SYSTEM_INVISIBLE);
  EXPECT_NE(0u, buttons->Child(0)->State() & STATE_SYSTEM_INVISIBLE);
  EXPECT_FALSE(buttons->Child(0)->Selectable());
  // Resets the flag shared by all tests. No ASSERT stands between setting and resetting it, so a
  // failed expectation does not skip this line.
  TCollapsedHelper::Collapsed = false;
}

// A tip set on the button is cut to its first three characters, so "PINNED" becomes "PIN". A
// button without one still resolves to a tip, here "Y".
TEST_F(BarHelpers, ACaptionButtonsKeyTipIsItsOwnCutToThreeAndClicksIt) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  Integer clicks = 0;
  TzqBarCaptionButton* pin = bar->CaptionButtons()->Add();
  pin->SetRect(TRect{0, 0, 8, 8});
  pin->SetKeyTip(u"PINNED");
  pin->SetOnClick([&](TObject*) { ++clicks; });
  TzqBarCaptionButton* plain = bar->CaptionButtons()->Add();
  plain->SetRect(TRect{10, 0, 18, 8});
  TzqBarAccessibilityHelper* buttons = bar->BarControl()->CaptionButtonsHelper();
  // The helpers come in reverse order: the last button first.
  auto* plainHelper = static_cast<TzqBarCaptionButtonAccessibilityHelper*>(buttons->Child(0));
  auto* pinHelper = static_cast<TzqBarCaptionButtonAccessibilityHelper*>(buttons->Child(1));
  EXPECT_EQ(u"PIN", pinHelper->GetResolvedKeyTip());
  EXPECT_EQ(u"Y", plainHelper->GetResolvedKeyTip());
  // Where a tip stands over the caption is the host's to say: a plain toolbar has none.
  TObjectList list(true);
  // The call throws before it adds anything, so the caller's list stays empty.
  EXPECT_THROW(pinHelper->CollectKeyTipData(&list), EzqException);
  EXPECT_EQ(0, list.Count());
  // Running the tip clicks the button once and leaves no key tip container active.
  pinHelper->ExecuteKeyTip(nullptr);
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(nullptr, C->ActiveKeyTipContainer());
}

TEST_F(BarHelpers, OnlyATipThatDoesSomethingIsEnabled) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"&Open", u"&Save"});
  bar->ItemLinks()->Items(1)->Item()->SetEnabled(false);
  // CreateKeyTipData gives a new object to the caller. The unique_ptr frees it at the end of the
  // expression that asks for Enabled.
  auto tip = [](IzqBarAccessibilityHelper* AHelper) {
    return std::unique_ptr<TzqBarKeyTipData>(AHelper->GetBarHelper()->CreateKeyTipData());
  };
  EXPECT_TRUE(tip(Control(bar, 0)->IAccessibilityHelper())->Enabled());
  EXPECT_FALSE(tip(Control(bar, 1)->IAccessibilityHelper())->Enabled());
  // The mark's tip runs nothing: typing it must not end the key tips.
  EXPECT_FALSE(tip(bar->BarControl()->MarkIAccessibilityHelper())->Enabled());
}

// The mark's helper exists even when the bar shows no mark, and it keeps its place under the bar.
// Callers need no null check for it, but they have to look at its state.
TEST_F(BarHelpers, ABarWithoutAMarkHasAnInvisibleUnselectableMark) {
  TzqBar* bar = NewBar(u"Top", dsTop, {u"A"});
  bar->SetShowMark(false);
  TzqBarAccessibilityHelper* mark = bar->BarControl()->MarkIAccessibilityHelper()->GetBarHelper();
  EXPECT_EQ(bar->BarControl()->IAccessibilityHelper()->GetBarHelper(), mark->BarParent());
  EXPECT_NE(0u, mark->State() & STATE_SYSTEM_INVISIBLE);
  EXPECT_FALSE(mark->Selectable());
}

}  // namespace
