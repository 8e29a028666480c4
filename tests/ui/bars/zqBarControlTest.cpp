/*
 * Checks the window class behind a bar: when it may rebuild or close, how long its item controls
 * and child bars live, and how it measures, lays out and finds items. The test bars count their
 * rebuilds and deactivations and offer callbacks, through which a test re-enters or even deletes
 * the bar in the middle of an operation. Small painters and derived bars return marked values to
 * show which object was asked. A bar starts without a window handle, and many results depend on
 * whether HandleNeeded has run. Item links and painters are often locals, so a test detaches or
 * deletes the bar before they go.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BarControlTestUtil.h"
#include "BarsTestUtil.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarLinks.h"

namespace {

// Counts the item controls alive.
int gLiveControls = 0;
// Construction and destruction move the counter, so a control that is leaked or freed too early
// shows up as a wrong number.
class TCountingControl : public TzqBarItemControl {
  QV_CLASS(TCountingControl, TzqBarItemControl)
 public:
  TCountingControl() { ++gLiveControls; }
  ~TCountingControl() override { --gLiveControls; }
};

}  // namespace

QV_CLASS_IMPL(TCountingControl, TzqBarItemControl)

namespace {

class BarControl : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Form->SetBounds(0, 0, 300, 200);
    Manager = new TzqBarManager(Form);
  }
  // The bar has a parent but no handle yet. A test that needs the window or the item controls asks
  // for it with HandleNeeded.
  TTestBarControl* NewBar() {
    auto* bar = new TTestBarControl(Manager);
    bar->SetParent(Form);
    return bar;
  }
  TzqBarManager* Manager = nullptr;
};

// RepaintBar rebuilds only with a handle, outside updates of the bar and of the manager, and not
// from inside a rebuild or the creation of controls. The cases share one bar and depend on their
// order: the first needs it without a handle, and the second creates the handle the others use.
TEST_F(BarControl, RepaintBarIsGuardedAgainstWhatCannotRebuild) {
  TTestBarControl* bar = NewBar();
  struct TCase {
    const char* Name;
    std::function<void()> Run;
    int Expected;
  } cases[] = {
      {"no handle", [&] { bar->RepaintBar(); }, 0},
      {"with handle", [&] { bar->HandleNeeded(), bar->RepaintBar(); }, 1},
      {"inside BeginUpdate",
       [&] {
         bar->BeginUpdate();
         bar->RepaintBar();
         bar->EndUpdate();
       },
       0},
      {"inside BeginUpdate after an unmatched EndUpdate",
       [&] {
         // The extra EndUpdate must not push the lock count below zero. From -1 the following
         // BeginUpdate would only reach 0, and the repaint would go through.
         bar->EndUpdate();
         bar->BeginUpdate();
         bar->RepaintBar();
         bar->EndUpdate();
       },
       0},
      {"under the manager's lock",
       [&] {
         Manager->BeginUpdate();
         bar->RepaintBar();
         Manager->EndUpdate();
       },
       0},
      {"inside a rebuild",
       [&] {
         // The outer rebuild counts once. The call made from within it adds nothing, otherwise it
         // would recurse without end.
         bar->OnRebuild = [&] { bar->RepaintBar(); };
         bar->RepaintBar();
         bar->OnRebuild = nullptr;
       },
       1},
      {"while creating controls",
       [&] {
         bar->OnCreateControls = [&] { bar->RepaintBar(); };
         bar->RecreateControls();
         bar->OnCreateControls = nullptr;
       },
       0},
  };
  for (const TCase& c : cases) {
    bar->Rebuilds = 0;
    c.Run();
    EXPECT_EQ(c.Expected, bar->Rebuilds) << c.Name;
  }
  EXPECT_TRUE(bar->State().Empty());
  // A bar freed by its own rebuild is not touched afterwards (the sanitizer
  // build sees the write into freed memory otherwise).
  int freed = 0;
  TTestBarControl* doomed = NewBar();
  doomed->Freed = &freed;
  doomed->HandleNeeded();
  // The bar is deleted while its own RepaintBar is still on the stack.
  doomed->OnRebuild = [&] { delete doomed; };
  doomed->RepaintBar();
  EXPECT_EQ(1, freed);
  // The private rebuild message runs the same guarded rebuild.
  bar->Rebuilds = 0;
  SendMessage(bar->Handle(), zqBar::WM_REBUILDBAR, 0, 0);
  EXPECT_EQ(1, bar->Rebuilds);
}

TEST_F(BarControl, ASecondHideAllInsideTheFirstIsIgnored) {
  TTestBarControl* bar = NewBar();
  // The nested call gives another reason on purpose. Since bcrEscape is still the reason
  // afterwards, the inner call has changed nothing.
  bar->OnDeactivate = [&] { bar->HideAll(bcrCancel); };
  bar->HideAll(bcrEscape);
  EXPECT_EQ(1, bar->Deactivations);
  EXPECT_EQ(bcrEscape, bar->CloseUpReason());
  EXPECT_FALSE(bar->State().Contains(bsHideAll));
  // A bar that goes away while closing is not touched again.
  int freed = 0;
  TTestBarControl* doomed = NewBar();
  doomed->Freed = &freed;
  doomed->OnDeactivate = [&] { delete doomed; };
  doomed->HideAll();
  EXPECT_EQ(1, freed);
  // A close-up that throws leaves the bar able to close again.
  bar->OnDeactivate = [] { throw std::runtime_error("close-up failed"); };
  EXPECT_THROW(bar->HideAll(bcrEnter), std::runtime_error);
  EXPECT_FALSE(bar->State().Contains(bsHideAll));
  bar->OnDeactivate = nullptr;
  bar->HideAll(bcrCancel);
  // The first call, the one that threw and this last one make three. The count goes up before the
  // handler runs, so the failed close-up is included.
  EXPECT_EQ(3, bar->Deactivations);
}

TEST_F(BarControl, DestroyingABarFreesItsChildAndLeavesItsParent) {
  // Counts are compared with this start value, so bars alive elsewhere do not matter.
  Integer before = zqBar::LiveBarControlCount();
  TTestBarControl* parent = NewBar();
  TTestBarControl* child = NewBar();
  TTestBarControl* grandChild = NewBar();
  child->SetParentBar(parent);
  grandChild->SetParentBar(child);
  EXPECT_EQ(before + 3, zqBar::LiveBarControlCount());
  EXPECT_TRUE(parent->IsAncestorOf(grandChild));
  int childFreed = 0, grandChildFreed = 0;
  child->Freed = &childFreed;
  grandChild->Freed = &grandChildFreed;
  // Freeing the middle bar takes the bar below it along and clears the link from the one above. Of
  // the three new bars only the parent is left.
  delete child;
  EXPECT_EQ(1, grandChildFreed);
  EXPECT_EQ(nullptr, parent->ChildBar());
  // The pointer dangles here, so it can only serve as an address to look up.
  EXPECT_FALSE(zqBar::IsLiveBarControl(child));
  EXPECT_TRUE(zqBar::IsLiveBarControl(parent));
  EXPECT_EQ(before + 1, zqBar::LiveBarControlCount());
}

// A bar hears of the child bar that opens from it and of its going.
TEST_F(BarControl, ABarIsToldOfItsChildBarComingAndGoing) {
  TTestBarControl* parent = NewBar();
  TTestBarControl* child = NewBar();
  using TNotices = std::vector<std::pair<TCustomzqBarControl*, TCustomzqBarControl*>>;
  child->SetParentBar(parent);
  // The second half of a notice is the child when it opens and null when it goes. The parent can
  // tell the two apart without touching a bar that is being destroyed.
  EXPECT_EQ((TNotices{{child, child}}), parent->ChildBarNotices);
  delete child;
  EXPECT_EQ((TNotices{{child, child}, {child, nullptr}}), parent->ChildBarNotices);
}

// With a painter whose button captions are flat, a selected button draws its
// text flat as well; the base painter's answer leaves it raised.
class TFlatButtonTextPainter : public TzqBarPainter {
 public:
  bool IsFlatItemText() override { return true; }
  bool IsCustomSelectedTextColorExists(TzqBarItemControl*) override { return true; }
  // The answer comes from a field, so the test can change it while the bar is using the painter.
  bool IsFlatButtonText() override { return FlatButtonText; }
  bool FlatButtonText = false;
};

TEST_F(BarControl, ASelectedButtonsTextIsFlatWhenThePainterSaysSo) {
  auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  item->SetCaption(u"Open");
  TzqBarSubMenuControlItemLinks links(Manager);
  links.Add(item);
  TFlatButtonTextPainter painter;
  TTestBarControl* bar = NewBar();
  bar->SetOwnPainter(&painter);
  bar->SetItemLinks(&links);
  // The item controls are created together with the handle. Before this call the link has no
  // control to select.
  bar->HandleNeeded();
  auto* control = dynamic_cast<TzqBarButtonControl*>(links.Items(0)->Control());
  ASSERT_NE(nullptr, control);
  bar->SetSelectedItemControl(control);
  ASSERT_TRUE(control->IsTextSelected());
  EXPECT_FALSE(control->IsFlatText());
  // Nothing is rebuilt or repainted between the two checks, so the control asks the painter again
  // on each call.
  painter.FlatButtonText = true;
  EXPECT_TRUE(control->IsFlatText());
  bar->SetSelectedItemControl(nullptr);
  // The painter and the links are locals, so the bar has to go before they do.
  delete bar;
}

TEST_F(BarControl, ItemControlsLiveExactlyWhileTheWindowHasAHandle) {
  // In place of the button's own control.
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
  zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TCountingControl::StaticClass(), true);
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  TTestBarControl* bar = NewBar();
  bar->SetItemLinks(links.get());
  // Setting the links alone creates nothing. The two controls appear with the handle.
  EXPECT_EQ(0, gLiveControls);
  bar->HandleNeeded();
  EXPECT_EQ(2, gLiveControls);
  for (int i = 0; i < 2; ++i) {
    // Re-creating the window frees the old controls and makes new ones. The count would reach 4 if
    // the old ones stayed.
    bar->RecreateWnd();
    bar->HandleNeeded();
    EXPECT_EQ(2, gLiveControls) << "re-creation " << i;
    EXPECT_TRUE(bar->HandleAllocated());
  }
  // The text size is the height of the font plus 6, so more than 6 means that a real font was
  // measured.
  EXPECT_GT(bar->TextSize(), 6);
  delete bar;
  EXPECT_EQ(0, gLiveControls);
  // The registration is global and would otherwise reach beyond this test.
  zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
}

TEST_F(BarControl, DrawingConstantsFollowTheFont) {
  TTestBarControl* bar = NewBar();
  bar->Font()->SetHeight(-20);
  bar->HandleNeeded();
  Integer height = bar->BarCanvas()->Canvas()->TextHeight(u"Wg");
  EXPECT_EQ(height + 6, bar->TextSize());
  // The ratio compares the text size with 19 and does not fall below 1. A text size of 30 gives
  // about 1.58 and, by the next line, an arrow of 30 / 5 = 6. A text size of 10 gives a ratio of
  // 1, and its arrow of 2 is raised to 4.
  EXPECT_DOUBLE_EQ(std::max(1.0, double(bar->TextSize()) / 19), bar->Ratio());
  EXPECT_EQ(std::max(bar->TextSize() / 5, 4), bar->MenuArrowHeight());
  // A tiny font keeps the ratio at 1 and the arrow at 4: the font change
  // alone measures again.
  bar->Font()->SetHeight(-4);
  EXPECT_DOUBLE_EQ(1.0, bar->Ratio());
  EXPECT_EQ(4, bar->MenuArrowHeight());
  // Edits: "0" in the edit font plus 9; combo arrows twice its width less 1.
  TBitmap measure;
  // The expected values are measured on a separate bitmap, so they do not depend on the canvas of
  // the bar.
  measure.Canvas()->Font()->Assign(Manager->EditFont());
  TSize zero = measure.Canvas()->TextExtent(u"0");
  EXPECT_EQ(zero.cy + 9, bar->EditTextSize());
  EXPECT_EQ(2 * zero.cx - 1, bar->ComboBoxArrowWidth());
}

TEST_F(BarControl, AVerticalBarWritesWithItsFontTurnedAQuarterClockwise) {
  TTestBarControl* bar = NewBar();
  bar->Vertical = true;
  LOGFONTW lf{};
  GetObject(bar->BarCanvas()->Canvas()->Font()->Handle(), sizeof(lf), &lf);
  // Windows counts these angles in tenths of a degree, counterclockwise, so -900 is a quarter turn
  // clockwise. Only TrueType fonts are asked for, as raster fonts cannot be turned freely.
  EXPECT_EQ(-900, lf.lfEscapement);
  EXPECT_EQ(-900, lf.lfOrientation);
  EXPECT_EQ(OUT_TT_ONLY_PRECIS, lf.lfOutPrecision);
  bar->Vertical = false;
  // The font is fetched through BarCanvas again, because its direction follows the bar at the time
  // of the call.
  GetObject(bar->BarCanvas()->Canvas()->Font()->Handle(), sizeof(lf), &lf);
  EXPECT_EQ(0, lf.lfEscapement);
}

TEST_F(BarControl, OwnerSeamIsTheOnePixelRowWhereTheMenuTouchesItsOwner) {
  TTestBarControl* menu = NewBar();
  // Without a parent the bounds are screen coordinates, the same as those of the owner.
  menu->SetParent(nullptr);
  menu->SetBounds(100, 50, 120, 80);  // window 100..220 x 50..130
  // The seam is the shared stretch of the edge, one pixel shorter at each end. Below the owner
  // both cover x 100..160, which leaves 101..159, or 1..59 counted from the menu's left edge. The
  // menu's part is in its own coordinates, while the owner's part is in screen coordinates and
  // lies on the owner's last row, 49..50. Where no edges meet, the result is empty.
  struct TCase {
    const char* Name;
    TRect Owner;
    bool OwnerPart;
    TRect Expected;
  } cases[] = {
      {"below the owner", {90, 30, 160, 50}, false, {1, 0, 59, 1}},
      {"below, owner's part", {90, 30, 160, 50}, true, {101, 49, 159, 50}},
      {"above the owner", {150, 130, 250, 150}, false, {51, 79, 119, 80}},
      {"beside the owner", {60, 70, 100, 90}, false, {0, 21, 1, 39}},
      {"not touching", {90, 10, 160, 40}, false, {0, 0, 0, 0}},
      {"no owner", {0, 0, 0, 0}, false, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    menu->SetOwnerBounds(c.Owner);
    EXPECT_EQ(c.Expected, menu->GetOwnerLinkBounds(c.OwnerPart)) << c.Name;
  }
}

TEST_F(BarControl, ColumnLayoutStacksTheLinksAndFindsTheDropPlace) {
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  for (int i = 0; i < 4; ++i) links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  links->Items(2)->SetBeginGroup(true);
  TTestBarControl* bar = NewBar();
  bar->SetItemLinks(links.get());
  // No handle has been asked for, so the links have no controls and each takes the normal height
  // of 19. The fourth would end at 63 + 19 = 82, beyond the height of 70, and gets an empty
  // rectangle.
  bar->SetBounds(0, 0, 100, 70);
  bar->CalcItemsRect();
  bar->CalcItemPositions(1, 0);
  // 19 high each; the group boundary adds 6; the fourth does not fit.
  EXPECT_EQ((TRect{0, 0, 100, 19}), links->Items(0)->ItemRect());
  EXPECT_EQ((TRect{0, 19, 100, 38}), links->Items(1)->ItemRect());
  EXPECT_EQ((TRect{0, 44, 100, 63}), links->Items(2)->ItemRect());
  EXPECT_EQ((TRect{}), links->Items(3)->ItemRect());

  TzqBarItemLink* link = nullptr;
  // The separator flag starts as true, so the false expected below shows that the call has written
  // it.
  bool onSeparator = true, before = false, vertical = true;
  bar->GetDropTarget(TPoint{80, 22}, link, onSeparator, before, vertical);
  EXPECT_EQ(links->Items(1), link);
  EXPECT_FALSE(onSeparator);
  EXPECT_FALSE(before);  // nearer the right edge of a horizontal bar
  // The same row as before, but in the left half of the item, so the dragged link would go in
  // front of it.
  bar->GetDropTarget(TPoint{10, 22}, link, onSeparator, before, vertical);
  EXPECT_TRUE(before);
  // Row 66 lies below the third link, which ends at 63. The fourth has an empty rectangle and
  // cannot be hit.
  bar->GetDropTarget(TPoint{10, 66}, link, onSeparator, before, vertical);
  EXPECT_EQ(nullptr, link);
  // The links are freed at the end of the test, while the bar lives on with the form, so the bar
  // has to let go of them first.
  bar->SetItemLinks(nullptr);
}

// Answers with marks of its own and records the window regions it gives.
class TMarkingPainter : public TzqBarPainter {
 public:
  TMarkingPainter() {
    // The red part is ten times the index, 0, 10 and 20, so the brushes differ and a mix-up is
    // seen by comparing handles.
    for (HBRUSH& b : Brushes) b = CreateSolidBrush(RGB(10 * (&b - Brushes), 1, 2));
  }
  ~TMarkingPainter() override {
    // The painter owns its brushes. A bar that still draws with them must not outlive it.
    for (HBRUSH b : Brushes) DeleteObject(b);
  }
  HBRUSH BarToolbarDownedBrush(TCustomzqBarControl*) override { return Brushes[0]; }
  HBRUSH BarToolbarDownedSelBrush(TCustomzqBarControl*) override { return Brushes[1]; }
  HBRUSH BarToolbarSelBrush(TCustomzqBarControl*) override { return Brushes[2]; }
  bool BarChildrenHaveShadows(TCustomzqBarControl*) override { return true; }
  // This size and the two below are unlike each other, so a result tells which method has been
  // asked.
  Integer GetBorderSize() override { return 7; }
  Integer GetIconAreaSize(TCustomzqBarControl*) override { return 29; }
  Integer GetDefaultTextSize(TCanvas*) override { return 17; }
  // Only records the call. The window itself gets no region.
  void SetWindowRgn(HWND AHandle, const TRect& AWindowRect, bool ARedraw) override {
    Regions.push_back(AWindowRect);
    Redraws.push_back(ARedraw);
  }
  HBRUSH Brushes[3];
  std::vector<TRect> Regions;
  std::vector<bool> Redraws;
};

class TPopupTestBarControl : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  bool IsPopupBar() override { return Popup; }
  bool Popup = true;
};

TEST_F(BarControl, APopupBarTakesItsWindowRegionFromThePainterOnEveryResize) {
  TMarkingPainter painter;
  auto* popup = new TPopupTestBarControl(Manager);
  popup->SetOwnPainter(&painter);
  popup->SetParent(Form);
  popup->HandleNeeded();
  // Creating the window may already have asked for a region, so the records start afresh before
  // the resizes.
  painter.Regions.clear();
  painter.Redraws.clear();
  popup->SetBounds(20, 30, 90, 60);
  popup->SetBounds(20, 30, 120, 70);
  // The rectangle starts at 0, 0 and not at the bar's position of 20, 30, because window regions
  // are counted from the window's own corner.
  EXPECT_EQ((std::vector<TRect>{TRect{0, 0, 90, 60}, TRect{0, 0, 120, 70}}), painter.Regions);
  EXPECT_EQ((std::vector<bool>{true, true}), painter.Redraws);
  // A bar that is no popup keeps its plain window.
  popup->Popup = false;
  popup->SetBounds(20, 30, 50, 50);
  EXPECT_EQ(2u, painter.Regions.size());
  delete popup;
}

TEST_F(BarControl, TheBarsMeasuresAndBrushesAreItsPaintersOnesAlsoThroughItsParent) {
  TMarkingPainter painter;
  TTestBarControl* parent = NewBar();
  parent->SetOwnPainter(&painter);
  TTestBarControl* bar = NewBar();
  // Without a painter of its own the bar has to go to its parent for each value below.
  bar->SetOwnPainter(nullptr);
  bar->SetParentBar(parent);
  EXPECT_EQ(painter.Brushes[0], bar->GetToolbarDownedBrush());
  EXPECT_EQ(painter.Brushes[1], bar->GetToolbarDownedSelBrush());
  EXPECT_EQ(painter.Brushes[2], bar->GetToolbarSelBrush());
  EXPECT_TRUE(bar->ChildrenHaveShadows());
  EXPECT_EQ(7, bar->GetBorderSize());
  EXPECT_EQ(29, bar->GetIconAreaSize());
  EXPECT_EQ(17, bar->GetTextSize());
  EXPECT_FALSE(bar->CapturesKeyboard());
  TRect pane{1, 2, 3, 4};
  EXPECT_FALSE(bar->GetSidePaneRect(pane));
  // An item without a text height of its own writes at the bar's.
  bar->HandleNeeded();
  // With the handle the text size is measured, and the painter's 17 is taken as it is, in place of
  // a size derived from the font.
  EXPECT_EQ(17, bar->TextSize());
  // This control belongs to no bar and has no link, so it has no text height to give. A null
  // control is answered the same way.
  TzqBarItemControl control;
  EXPECT_EQ(17, bar->GetItemTextSize(&control));
  EXPECT_EQ(17, bar->GetItemTextSize(nullptr));
  EXPECT_EQ(Manager->EditFont()->Handle(), bar->EditFontHandle());
  EXPECT_EQ(bar->ClientRect(), bar->ClientBounds());
  // Leaving its parent, the bar is no longer the parent's child (which the
  // parent would free with itself).
  bar->SetParentBar(nullptr);
  EXPECT_EQ(nullptr, parent->ChildBar());
}

// The three steps are taken away and added one by one: the test bar comes with a painter, without
// it the manager's default answers, and a parent bar then takes precedence over the manager.
TEST_F(BarControl, PainterIsTheBarsOwnThenItsParentsThenTheManagers) {
  TTestBarControl* bar = NewBar();
  TzqBarPainter* own = bar->GetPainter();
  ASSERT_NE(nullptr, own);
  bar->SetOwnPainter(nullptr);
  EXPECT_EQ(Manager->DefaultPainter(), bar->GetPainter());
  TTestBarControl* parent = NewBar();
  bar->SetParentBar(parent);
  EXPECT_EQ(parent->GetPainter(), bar->GetPainter());
}

TEST_F(BarControl, ABarOwnsItsWindowsAndThoseOfItsOpenChild) {
  TTestBarControl* bar = NewBar();
  TTestBarControl* child = NewBar();
  TTestBarControl* stranger = NewBar();
  for (TTestBarControl* b : {bar, child, stranger}) b->HandleNeeded();
  // A plain window inside the child bar. It is no bar itself, so it can only be recognized through
  // the windows that contain it.
  HWND inner = CreateWindowEx(0, u"STATIC", u"", WS_CHILD, 0, 0, 5, 5, child->Handle(), nullptr, 0, nullptr);
  EXPECT_TRUE(bar->OwnsWindow(bar->Handle()));
  EXPECT_FALSE(bar->OwnsWindow(child->Handle()));
  EXPECT_FALSE(bar->OwnsWindow(nullptr));
  child->SetParentBar(bar);
  EXPECT_TRUE(bar->OwnsWindow(child->Handle()));
  EXPECT_TRUE(bar->OwnsWindow(inner));
  EXPECT_FALSE(bar->OwnsWindow(stranger->Handle()));
  // Ownership goes downwards only: an open child does not own the bar it came from. The three bars
  // also share one form, and that alone does not link them.
  EXPECT_FALSE(child->OwnsWindow(bar->Handle()));
  child->SetParentBar(nullptr);
  EXPECT_FALSE(bar->OwnsWindow(inner));
}

// Over its own client area a bar shows its own cursor, also while the
// application shows another one everywhere else.
TEST_F(BarControl, OverItsClientAreaABarShowsItsOwnCursor) {
  TTestBarControl* bar = NewBar();
  bar->HandleNeeded();
  Screen->SetCursor(crHourGlass);
  for (TCursor own : {crDefault, crSizeAll}) {
    bar->SetCursor(own);
    // Puts the hourglass up first, so a bar that leaves the cursor alone fails the check below.
    SetCursor(Screen->Cursors(crHourGlass));
    // The result 1 tells Windows that the cursor has been set and that it must not go on to set
    // another.
    EXPECT_EQ(1, SendMessage(bar->Handle(), WM_SETCURSOR, WPARAM(bar->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(Screen->Cursors(own), GetCursor()) << own;
  }
  // The cursor of the screen is global and is put back for the tests that follow.
  Screen->SetCursor(crDefault);
}

// A column of item controls takes each control's own height.
TEST_F(BarControl, AColumnTakesTheHeightOfEachItemControl) {
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  for (int i = 0; i < 2; ++i) links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  TTestBarControl* bar = NewBar();
  // A large font makes the control's height differ from the normal item height. The assertion
  // below checks this, as equal heights would prove nothing.
  bar->Font()->SetHeight(-30);
  bar->SetItemLinks(links.get());
  bar->SetBounds(0, 0, 100, 300);
  bar->HandleNeeded();
  ASSERT_NE(nullptr, links->Items(0)->Control());
  const Integer height = links->Items(0)->Control()->CalcHeight();
  ASSERT_NE(bar->GetNormalItemHeight(), height);
  bar->CalcItemsRect();
  bar->CalcItemPositions(1, 0);
  EXPECT_EQ((TRect{0, 0, 100, height}), links->Items(0)->ItemRect());
  // The second item starts exactly where the first one ends, without a gap, since neither begins a
  // group.
  EXPECT_EQ((TRect{0, height, 100, 2 * height}), links->Items(1)->ItemRect());
  bar->SetItemLinks(nullptr);
}

// What a descendant overrides is what the window runs: the position hook,
// the mouse-move tracking and the frame painting of the repaint helpers.
class THookingBarControl : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  void WindowPosChanged(const WINDOWPOS* APos) override {
    ++Positions;
    // The base class still does its work after the count, so the bar behaves as usual.
    TTestBarControl::WindowPosChanged(APos);
  }
  void TrackMouseMove(TShiftState AShift, const TPoint& P) override {
    Tracked.push_back(P);
    TTestBarControl::TrackMouseMove(AShift, P);
  }
  // Counts only and paints nothing, so the number of frames is the number of calls.
  void DrawNonClient(HDC) override { ++Frames; }
  int Positions = 0, Frames = 0;
  std::vector<TPoint> Tracked;
};

TEST_F(BarControl, TheWindowRunsTheHooksItsDescendantOverrides) {
  auto* bar = new THookingBarControl(Manager);
  bar->SetParent(Form);
  bar->HandleNeeded();
  bar->Positions = 0;
  bar->SetBounds(10, 10, 80, 40);
  // One SetBounds may lead to more than one position message, so only a lower limit is checked.
  EXPECT_GE(bar->Positions, 1);
  SendMessage(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
  ASSERT_EQ(1u, bar->Tracked.size());
  EXPECT_EQ((TPoint{5, 6}), bar->Tracked[0]);
  bar->Frames = 0;
  bar->InvalidateNonClient();
  bar->RepaintNonClient();
  bar->RepaintNonClientRect(TRect{0, 0, 5, 5});
  // Each of the three helpers paints the frame once and at once: no messages are processed in
  // between.
  EXPECT_EQ(3, bar->Frames);
}

// A descendant's item region is where a dragged link finds its place.
class THalfRegionBarControl : public TTestBarControl {
 public:
  using TTestBarControl::TTestBarControl;
  // Covers just the left half of the item, which sets the region apart from the full rectangle.
  // The caller receives a new region handle.
  HRGN CreateItemRegion(TzqBarItemControl* AControl) override {
    const TRect r = CalcItemPartRect(AControl, 1);
    return CreateRectRgn(r.Left, r.Top, r.Left + r.Width() / 2, r.Bottom);
  }
};

TEST_F(BarControl, ADraggedLinkFindsItsPlaceInTheItemRegion) {
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  for (int i = 0; i < 2; ++i) links->Add(Manager->AddItem(TzqBarButton::StaticClass()));
  auto* bar = new THalfRegionBarControl(Manager);
  bar->SetParent(Form);
  bar->SetItemLinks(links.get());
  bar->SetBounds(0, 0, 100, 40);
  bar->HandleNeeded();
  ASSERT_NE(nullptr, links->Items(1)->Control());
  // The rectangles are set by hand after the handle exists, so the layout does not decide the
  // numbers used below.
  links->Items(0)->SetItemRect(TRect{0, 0, 100, 19});
  links->Items(1)->SetItemRect(TRect{0, 19, 100, 38});
  // An item 100 wide has a region of 0..50, and the right edge of a region does not belong to it.
  // So x = 49 still hits and x = 50 misses, although both lie inside the item's rectangle.
  struct TCase {
    TPoint P;
    int Expected;  // index of the link found, -1 for none
  } cases[] = {{{10, 22}, 1}, {{49, 5}, 0}, {{50, 5}, -1}, {{80, 22}, -1}};
  for (const TCase& c : cases) {
    TzqBarItemLink* link = nullptr;
    bool onSeparator = false, before = false, vertical = false;
    bar->GetDropTarget(c.P, link, onSeparator, before, vertical);
    EXPECT_EQ(c.Expected < 0 ? nullptr : links->Items(c.Expected), link) << c.P.X << "," << c.P.Y;
  }
  bar->SetItemLinks(nullptr);
}

// An item on its way out is not painted, also while its OnDestroy runs.
TEST_F(BarControl, NoItemIsPaintedWhileItIsDestroyed) {
  auto links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  TzqBarItem* item = Manager->AddItem(TzqBarButton::StaticClass());
  links->Add(item);
  TTestBarControl* bar = NewBar();
  bar->SetItemLinks(links.get());
  bar->HandleNeeded();
  TzqBarItemControl* control = links->Items(0)->Control();
  ASSERT_NE(nullptr, control);
  // With its entry in the view info the control can be drawn, as the next line shows. The refusal
  // later is then due to the destruction alone.
  bar->ViewInfo()->AppendItemControlViewInfo(control);
  EXPECT_TRUE(bar->CanDrawItemControl(control));
  int asked = 0;
  // Starts as true, so the test fails if the handler does not run or the bar still agrees to draw.
  bool drawable = true;
  item->SetOnDestroy(TNotifyEvent([&](TObject*) {
    ++asked;
    // The control is still there while OnDestroy runs, so the bar can be asked about it at this
    // point.
    drawable = bar->CanDrawItemControl(control);
  }));
  delete item;
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(drawable);
  bar->SetItemLinks(nullptr);
}

// A caller's index out of range reads an empty separator and writes nothing,
// also where the list once held more separators than it does now.
TEST(BarControlViewInfo, ASeparatorIndexOutOfRangeReadsEmptyAndWritesNothing) {
  TCustomzqBarControlViewInfo info(nullptr);
  info.AppendSeparatorInfo(TRect{1, 2, 3, 4}, skVertical, nullptr);
  info.AppendSeparatorInfo(TRect{5, 6, 7, 8}, skVertical, nullptr);
  // Two separators were held before and one is held afterwards. Index 1 was valid once, so an old
  // entry left in storage would be found there.
  info.ClearSeparatorInfos();
  info.AppendSeparatorInfo(TRect{10, 0, 12, 20}, skVertical, nullptr);
  // Neither write may add an entry or change the one that exists. The count and the bounds below
  // check both.
  info.SetSeparatorInfo(1, TzqBarSeparatorInfo{nullptr, TRect{9, 9, 9, 9}, skVertical});
  info.SetSeparatorInfo(-1, TzqBarSeparatorInfo{nullptr, TRect{9, 9, 9, 9}, skVertical});
  ASSERT_EQ(1, info.SeparatorCount());
  EXPECT_EQ((TRect{10, 0, 12, 20}), info.GetSeparatorInfo(0).Bounds);
  for (Integer index : {-1, 1, 2}) {
    const TzqBarSeparatorInfo s = info.GetSeparatorInfo(index);
    EXPECT_EQ(TRect{}, s.Bounds) << index;
    // The separators added above were all vertical, so a horizontal kind shows that an empty entry
    // was returned and not an old one.
    EXPECT_EQ(skHorizontal, s.Kind) << index;
  }
}

}  // namespace
