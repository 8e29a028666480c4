// Dragging on the test control: sizing in whole steps, scrolling on a timer
// near and beyond the edges, and the drag image with its mouse hook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "platform/WinUser.h"
#include "tests/ui/vgrid/VGridFixture.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/foundation/zqHooks.h"

namespace {

// Records what the sizing drag applied.
class TTestSizer : public TObject, public IcxDragSizing {
 public:
  // Both directions are allowed, so the controller's RowSizing flag alone decides which one a test
  // drags in.
  bool IsSizingAllowed(TcxDragSizingDirection) override { return true; }
  TRect GetSizingArea(TcxDragSizingDirection) override { return Area; }
  // With 5 pixels to a step, a drag of 12 pixels is 2.4 steps and counts as 2.
  Integer GetSizingStep(TcxDragSizingDirection) override { return 5; }
  bool IsLiveSizing() override { return Live; }
  void ApplySizingDelta(TcxDragSizingDirection ADirection, Integer ADelta) override {
    // The two lists grow together, so equal indexes belong to the same call.
    Applied.push_back(ADelta);
    Directions.push_back(ADirection);
  }
  TRect Area{0, 0, 150, 100};
  bool Live = false;
  std::vector<Integer> Applied;
  std::vector<TcxDragSizingDirection> Directions;
};

// Adds a grid that starts a sizing drag on a press, and splits the mouse work into Drag and
// Release so that a test can look at the drag while it is still going on.
class cxInplaceContainerDragTest : public VGridFixture {
 protected:
  void TearDown() override {
    // A test may have taken over the clock. It is given back first, so that it runs normally while
    // the form is torn down and in later tests, even after a failed assertion.
    qvClock::Drive(false);
    VGridFixture::TearDown();
  }
  TTestGrid* SizingGrid() {
    TTestGrid* grid = NewGrid();
    NewColumn(grid);
    grid->Controller()->SetFocusedRecordIndex(0);
    grid->SetFocus();
    // The sizer is a member of the fixture and so outlives the grid, which goes in TearDown.
    grid->TestController()->SizingItem = &Sizer;
    Application->ProcessMessages();
    return grid;
  }
  // A press at the client point, then moves by the offsets, one at a time.
  void Drag(TTestGrid* AGrid, const TPoint& AStart, std::initializer_list<Integer> AOffsets, bool AVertical = false) {
    // The offsets count from this point and not from the last position: start 50 with {4, 8, 12}
    // visits 54, 58 and 62. The button stays down until Release.
    const TPoint p = AGrid->ClientToScreen(AStart);
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    for (Integer d : AOffsets) {
      Drv->MoveMouse(p.X + (AVertical ? 0 : d), p.Y + (AVertical ? d : 0));
      Application->ProcessMessages();
    }
  }
  void Release() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  static COLORREF Pixel(TTestGrid* AGrid, Integer X, Integer Y) {
    HDC dc = GetDC(AGrid->Handle());
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(AGrid->Handle(), dc);
    return c;
  }
  static TcxSizingDragAndDropObject* Sizing(TTestGrid* AGrid) {
    // Null when no drag is going on or the drag is of another kind.
    return dynamic_cast<TcxSizingDragAndDropObject*>(AGrid->DragAndDropObject());
  }

  TTestSizer Sizer;
};

// The mouse ends at X 62. Two whole steps of 5 from X 50 put the drag position at 60, and the mark
// is the one-pixel column just before it, as high as the sizing area.
TEST_F(cxInplaceContainerDragTest, ASizingDragCountsWholeStepsAndAppliesThemAtTheEnd) {
  TTestGrid* grid = SizingGrid();
  Drag(grid, TPoint{50, 10}, {4, 8, 12});
  ASSERT_EQ(grid->DragAndDropState(), ddsInProcess);
  TcxSizingDragAndDropObject* sizing = Sizing(grid);
  ASSERT_NE(sizing, nullptr);
  EXPECT_TRUE(sizing->IsHorzSizing());
  EXPECT_EQ(sizing->Delta(), 2);
  EXPECT_EQ(sizing->DragPos().X, 60);
  EXPECT_EQ(sizing->GetSizingMarkBounds(), (TRect{59, 0, 60, 100}));
  EXPECT_EQ(Screen->Cursor(), crHSplit);
  EXPECT_TRUE(Sizer.Applied.empty());
  // the mark is one inverted line, and a repaint keeps it one
  const COLORREF background = Pixel(grid, 70, 50);
  // Inverting twice would bring the background back, so this check after the repaint below also
  // catches a mark that was drawn a second time over itself.
  EXPECT_EQ(Pixel(grid, 59, 50), background ^ 0xFFFFFF);
  EXPECT_EQ(Pixel(grid, 60, 50), background);
  grid->Invalidate();
  grid->Update();
  Application->ProcessMessages();
  EXPECT_EQ(Pixel(grid, 59, 50), background ^ 0xFFFFFF);
  // beyond the bounds the mark stays where it was
  const TPoint far = grid->ClientToScreen(TPoint{170, 10});
  Drv->MoveMouse(far.X, far.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Sizing(grid)->DragPos().X, 60);
  EXPECT_EQ(Sizing(grid)->Delta(), 2);
  Release();
  EXPECT_EQ(grid->DragAndDropState(), ddsNone);
  EXPECT_EQ(Pixel(grid, 59, 50), background);
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{2}));
  EXPECT_EQ(Sizer.Directions, (std::vector<TcxDragSizingDirection>{dsdHorz}));

  // a row is sized along Y; halves round to even: 7.5 steps back are 8
  Sizer.Applied.clear();
  grid->TestController()->RowSizing = true;
  // The last move is 38 pixels up, which is 7.6 steps and counts as 8. The mark therefore ends at
  // 90 - 40 = 50.
  Drag(grid, TPoint{50, 90}, {-37, -38}, true);
  EXPECT_TRUE(Sizing(grid)->IsVertSizing());
  EXPECT_EQ(Sizing(grid)->Delta(), -8);
  EXPECT_EQ(Sizing(grid)->GetSizingMarkBounds(), (TRect{0, 49, 150, 50}));
  Release();
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{-8}));
}

// Twelve pixels would have applied 2 steps. The button is released after Escape to show that the
// late release doesn't apply them either.
TEST_F(cxInplaceContainerDragTest, EscapeEndsASizingDragWithoutApplyingIt) {
  TTestGrid* grid = SizingGrid();
  Drag(grid, TPoint{50, 10}, {12});
  ASSERT_EQ(grid->DragAndDropState(), ddsInProcess);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(grid->DragAndDropState(), ddsNone);
  Release();
  EXPECT_TRUE(Sizer.Applied.empty());
}

TEST_F(cxInplaceContainerDragTest, LiveSizingAppliesStepsAsTheMouseGoesAndCountsOnFromThere) {
  TTestGrid* grid = SizingGrid();
  Sizer.Live = true;
  Drag(grid, TPoint{50, 10}, {12});
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{2}));
  // The new start is the mouse point, 50 + 12, and not the step boundary at 60, so the 2 pixels
  // left over are dropped.
  EXPECT_EQ(Sizing(grid)->StartPos().X, 62);
  // less than a step from the new point applies nothing
  Drv->MoveMouse(grid->ClientToScreen(TPoint{66, 10}).X, grid->ClientToScreen(TPoint{66, 10}).Y);
  Application->ProcessMessages();
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{2}));
  Release();
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{2}));

  // slow moves add up to whole steps rather than being lost one by one
  Sizer.Applied.clear();
  // The start stays at 20 until 5 pixels are reached, which gives the single step, and the sixth
  // pixel is too little for another. Rounding up at 3 pixels would have applied two.
  Drag(grid, TPoint{20, 40}, {1, 2, 3, 4, 5, 6});
  Release();
  EXPECT_EQ(Sizer.Applied, (std::vector<Integer>{1}));
}

TEST_F(cxInplaceContainerDragTest, ASizingDragWithoutASizedItemDoesNotStart) {
  TTestGrid* grid = SizingGrid();
  // An object without IcxDragSizing. The drag must be turned down quietly, so an exception
  // reported to the application fails the test as well.
  TObject plain;
  grid->TestController()->SizingItem = &plain;
  std::vector<std::string> errors;
  Application->OnException = [&](TObject*, const Exception& E) { errors.push_back("error"); };
  Drag(grid, TPoint{50, 10}, {12});
  Release();
  Application->OnException = nullptr;
  EXPECT_EQ(grid->DragAndDropState(), ddsNone);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(Sizer.Applied.empty());
}

// ---- scrolling ----

TEST_F(cxInplaceContainerDragTest, AutoScrollingStaysWithinTheScrollRange) {
  TTestGrid* grid = SizingGrid();
  // Range 0 to 100, position 85, page 10. The last position is one where the page still fits, 100
  // - 10 + 1 = 91.
  grid->VScrollBar()->SetScrollParams(0, 100, 85, 10);
  grid->VScrollBar()->SetVisible(true);
  grid->HScrollBar()->SetScrollParams(0, 50, 3, 20);
  grid->HScrollBar()->SetVisible(true);
  ASSERT_TRUE(grid->VScrollBar()->Visible());
  ASSERT_TRUE(grid->HScrollBar()->Visible());
  TcxControllerAutoScrollingObject scroller(grid->Controller());
  EXPECT_EQ(scroller.Control(), grid);
  scroller.SetParams(TRect{0, 80, 200, 100}, sbVertical, 10, scLineDown);
  // Y 10 is outside the strip from 80 to 100 and Y 90 inside it. Check both answers and switches
  // the scrolling on or off.
  EXPECT_FALSE(scroller.Check(TPoint{10, 10}));
  EXPECT_FALSE(scroller.Active());
  EXPECT_TRUE(scroller.Check(TPoint{10, 90}));
  EXPECT_TRUE(scroller.Active());
  vgridTest::Log.clear();
  qvClock::Drive(true);
  // With the clock driven by hand, a minute passes at once and the timer comes due. Only the first
  // log entry is checked, as the number of ticks is not the point here.
  qvClock::Advance(60 * 1000);
  Application->ProcessMessages();
  // 85 + 10 goes no further than 100 - 10 + 1
  ASSERT_FALSE(vgridTest::Log.empty());
  EXPECT_EQ(vgridTest::Log.front(), "vert down 91");
  EXPECT_EQ(grid->VScrollBar()->Position(), 91);
  scroller.Stop();
  vgridTest::Log.clear();
  scroller.DoScroll();
  EXPECT_TRUE(vgridTest::Log.empty());
  scroller.SetParams(TRect{0, 0, 200, 10}, sbVertical, 100, scLineUp);
  // The line-up code turns the increment negative. From 91 that would lead to -9, so the position
  // is held at 0.
  EXPECT_EQ(scroller.Increment(), -100);
  scroller.DoScroll();
  EXPECT_EQ(vgridTest::Log, (std::vector<std::string>{"vert up 0"}));

  // beyond a corner both ways on each tick
  grid->VScrollBar()->SetPosition(50);
  vgridTest::Log.clear();
  scroller.SetBoundsParams(TRect{0, 0, 100, 100}, true, 2, true);
  // The right edge is exclusive, so X 100 is already beyond it, and Y -1 is above the top. A tick
  // scrolls vertically first, in steps of 2: 50 to 48 to 46, and 3 to 5 to 7.
  EXPECT_TRUE(scroller.CheckBounds(TPoint{100, -1}));
  EXPECT_EQ(scroller.Directions(), (TcxNeighbors{nTop, nRight}));
  scroller.DoScroll();
  scroller.DoScroll();
  EXPECT_EQ(vgridTest::Log, (std::vector<std::string>{"vert up 48", "horz down 5", "vert up 46", "horz down 7"}));
  // a bar at its end moves no further
  grid->VScrollBar()->SetPosition(0);
  vgridTest::Log.clear();
  scroller.DoScroll();
  EXPECT_EQ(vgridTest::Log, (std::vector<std::string>{"horz down 9"}));
  EXPECT_FALSE(scroller.CheckBounds(TPoint{0, 0}));
  EXPECT_FALSE(scroller.Active());
  // an invisible bar is not scrolled
  grid->HScrollBar()->SetVisible(false);
  vgridTest::Log.clear();
  // The check looks only at the point and still reports it as beyond the right edge; the hidden
  // bar matters first when scrolling.
  EXPECT_TRUE(scroller.CheckBounds(TPoint{120, 50}));
  scroller.DoScroll();
  EXPECT_TRUE(vgridTest::Log.empty());
  // a plain scrolling object has no control to scroll
  TcxAutoScrollingObject plain(grid);
  plain.SetParams(TRect{0, 0, 10, 10}, sbVertical, 1, scLineDown);
  plain.DoScroll();
  EXPECT_EQ(plain.Control(), nullptr);
  EXPECT_TRUE(vgridTest::Log.empty());
}

// ---- the drag image ----

TEST_F(cxInplaceContainerDragTest, AButtonReleaseRemovesTheDragImageAndItsHook) {
  TTestGrid* grid = SizingGrid();
  // Without a sizing item, the drag comes from BeginDrag and not from a press on the grid.
  grid->TestController()->SizingItem = nullptr;
  grid->OptionsBehavior()->SetDragDropText(true);
  TzqSystemHook* mouseHooks = zqHooks::HookController()->Hooks(htMouse);
  // Taken as a baseline, since other mouse hooks may be installed already. The drag has to add one
  // and remove exactly that one.
  const size_t hooks = mouseHooks->Hooks().size();
  const TPoint p = grid->ClientToScreen(TPoint{40, 10});
  Drv->MoveMouse(p.X, p.Y);
  grid->BeginDrag(true);
  ASSERT_NE(grid->DragHelper(), nullptr);
  EXPECT_EQ(cxInplaceContainer::DragImageHookControl(), grid);
  EXPECT_EQ(mouseHooks->Hooks().size(), hooks + 1);
  Drv->MoveMouse(p.X + 20, p.Y + 5);
  Application->ProcessMessages();
  // The helper follows the mouse in screen coordinates.
  EXPECT_EQ(grid->DragHelper()->MousePos, (TPoint{p.X + 20, p.Y + 5}));
  EXPECT_TRUE(grid->DragHelper()->DragImage->Visible());
  // Releasing the right button is enough to remove the helper and the hook, before EndDrag is
  // called.
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(grid->DragHelper(), nullptr);
  EXPECT_EQ(cxInplaceContainer::DragImageHookControl(), nullptr);
  EXPECT_EQ(mouseHooks->Hooks().size(), hooks);
  grid->EndDrag(false);
  Application->ProcessMessages();
}

}  // namespace
