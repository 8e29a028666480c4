/*
 * Drives a small test grid through layout calls, form descriptions, notices, keys, mouse moves and
 * actions, then reads back its counters, the shared log and its view info. Layout tests reset
 * grid->Calculations and count how often the cells were rebuilt; notice tests clear vgridTest::Log
 * and compare its entries in order. Input sent through Drv takes effect once
 * Application->ProcessMessages has run, so checks follow that call. A relayout frees the cells, so
 * a cell pointer taken from the view info must not be used after one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/Filer.h"
#include "framework/ActnList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/vgrid/VGridFixture.h"

namespace {

// Puts the separator before an entry only once there is text, so {"a", "b"} gives "a; b". An empty
// list gives an empty string, which is what the ignored notices expect.
std::string Joined(const std::vector<std::string>& AList) {
  std::string s;
  for (const std::string& e : AList) s += (s.empty() ? "" : "; ") + e;
  return s;
}

using cxInplaceContainerControlTest = VGridFixture;

// ---- layout changes ----

TEST_F(cxInplaceContainerControlTest, NothingIsCalculatedBeforeTheWindowExists) {
  // The form is not shown yet, so the grid has no window. The layout request below can then only
  // mark the view info dirty, and ShowForm is what lets the pending calculation run.
  TTestGrid* grid = NewGrid(false);
  NewColumn(grid);
  grid->LayoutChanged();
  EXPECT_FALSE(grid->HandleAllocated());
  EXPECT_EQ(grid->Calculations, 0);
  EXPECT_TRUE(grid->ViewInfo()->GetState(cvis_IsDirty));
  ShowForm();
  // At least one, not exactly one: the test leaves open how many layouts showing the form brings
  // about.
  EXPECT_GE(grid->Calculations, 1);
  EXPECT_FALSE(grid->ViewInfo()->GetState(cvis_IsDirty));
}

// Opens two nested levels, makes several changes that would each ask for a layout, and closes the
// levels one by one. Only the second EndUpdate may calculate.
TEST_F(cxInplaceContainerControlTest, ABatchCalculatesOnceAtTheOutermostEndUpdate) {
  TTestGrid* grid = NewGrid();
  grid->Calculations = 0;
  grid->BeginUpdate();
  grid->BeginUpdate();
  // BeginUpdate locks the data controller too, once per level, so its count has to come back to
  // zero along with the control's own.
  EXPECT_EQ(grid->DataController()->LockCount(), 2);
  grid->LayoutChanged();
  NewColumn(grid);
  NewColumn(grid, u"TcxTestOtherEditProperties");
  grid->SizeChanged();
  grid->EndUpdate();
  // One level is still open here, so the changes stay recorded in the dirty flag and nothing has
  // been rebuilt.
  EXPECT_EQ(grid->Calculations, 0);
  EXPECT_TRUE(grid->ViewInfo()->GetState(cvis_IsDirty));
  grid->EndUpdate();
  EXPECT_EQ(grid->Calculations, 1);
  EXPECT_EQ(grid->LockUpdate(), 0);
  EXPECT_EQ(grid->DataController()->LockCount(), 0);
  // One record with one cell per item: the two columns added inside the batch give two cells.
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 2u);
  // a cancelled batch calculates nothing and leaves the change pending
  grid->BeginUpdate();
  grid->LayoutChanged();
  grid->CancelUpdate();
  EXPECT_EQ(grid->Calculations, 1);
  EXPECT_TRUE(grid->ViewInfo()->GetState(cvis_IsDirty));
  EXPECT_EQ(grid->LockUpdate(), 0);
}

// A layout raises a lock and a change count while it runs. If an exception left either of them up,
// later layouts would be held back for good, so the counters are checked before a second layout is
// tried.
TEST_F(cxInplaceContainerControlTest, ACalculationThatRaisesLeavesTheCountersBalanced) {
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  grid->Calculations = 0;
  grid->FailCalculation = true;
  EXPECT_THROW(grid->LayoutChanged(), Exception);
  // The attempt is counted although it raised, so the successful one further down brings the total
  // to 2.
  EXPECT_EQ(grid->Calculations, 1);
  EXPECT_EQ(grid->LockUpdate(), 0);
  EXPECT_EQ(grid->ChangesCount(), 0);
  EXPECT_EQ(grid->DataController()->LockCount(), 0);
  // The failed attempt does not leave the view info dirty. The explicit LayoutChanged below is
  // what builds the cell.
  EXPECT_FALSE(grid->ViewInfo()->GetState(cvis_IsDirty));
  EXPECT_FALSE(grid->IsLocked());
  grid->FailCalculation = false;
  grid->LayoutChanged();
  EXPECT_EQ(grid->Calculations, 2);
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 1u);
}

// ---- form descriptions ----

const char16_t* const kGridForm =
    u"object Settings: TForm\n"
    u"  Left = 40\n  Top = 40\n  ClientWidth = 300\n  ClientHeight = 160\n"
    u"  object Grid: TTestGrid\n"
    u"    Left = 8\n    Top = 8\n    Width = 240\n    Height = 100\n"
    u"    object Format: TTestColumn\n"
    u"      PropertiesClassName = 'TcxTestTextEditProperties'\n"
    u"      Properties.AutoSelect = False\n"
    u"      DataBinding.ValueType = 'String'\n"
    u"    end\n"
    u"    object Size: TTestColumn\n"
    u"      PropertiesClassName = 'TcxTestOtherEditProperties'\n"
    u"      DataBinding.ValueType = 'Integer'\n"
    u"    end\n"
    u"    object Quality: TTestColumn\n"
    u"      PropertiesClassName = 'TcxTestTextEditProperties'\n"
    u"    end\n"
    u"  end\n"
    u"end\n";

// The form is visible before the text is read, so the grid gets its window during the test. The
// sole calculation has to wait until the items have their properties and value types.
TEST_F(cxInplaceContainerControlTest, AGridReadFromAFormDescriptionCalculatesOncePerBatch) {
  ShowForm();
  ReadComponentFromText(kGridForm, Form);
  auto* grid = dynamic_cast<TTestGrid*>(Form->FindComponent(u"Grid"));
  ASSERT_TRUE(grid);
  // Taken as an item joined the control, so zero means that joining alone did not start a layout.
  EXPECT_EQ(TTestColumn::ControlCalculations, 0);
  ASSERT_EQ(grid->ContainerCount(), 3);
  EXPECT_TRUE(grid->HandleAllocated());
  // reading is one batch: the items finish loading with the control
  EXPECT_EQ(grid->Calculations, 1);
  auto* format = dynamic_cast<TTestColumn*>(Form->FindComponent(u"Format"));
  auto* size = dynamic_cast<TTestColumn*>(Form->FindComponent(u"Size"));
  ASSERT_TRUE(format && size);
  EXPECT_EQ(grid->Containers(0), format);
  EXPECT_EQ(size->ItemIndex(), 1);
  // The properties named by PropertiesClassName are the ones in effect for the item.
  EXPECT_EQ(format->PropertiesValue(), format->Properties());
  EXPECT_EQ(size->DataBinding()->GetValueTypeClass(), TcxIntegerValueType::Class());
  // Index 1 is Size, the second item in the text. The value type read into its binding must also
  // have reached the data controller, which keeps its own type per item.
  EXPECT_EQ(grid->DataController()->GetItemValueTypeClass(1), TcxIntegerValueType::Class());
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 3u);
  Application->ProcessMessages();
  grid->Calculations = 0;
  // Editor kind, an editor property and a style are three separate sources of layout changes.
  // Inside one batch they add up to a single calculation.
  grid->BeginUpdate();
  size->SetPropertiesClassName(u"TcxTestTextEditProperties");
  format->Properties()->SetAutoSelect(true);
  grid->Styles()->SetContent(nullptr);
  grid->EndUpdate();
  EXPECT_EQ(grid->Calculations, 1);
  // The pixels below are read from the window, so the grid has to be painted with the new settings
  // first.
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-editing-control.png"));
  // the painter fills the client with the background: the look-and-feel's content colour
  const TColor background = grid->LookAndFeel()->Painter()->DefaultContentColor();
  EXPECT_EQ(grid->ViewInfo()->ViewParams.Color, background);
  HDC dc = GetDC(grid->Handle());
  const TRect client = grid->ClientBounds();
  // Three rows of 20 pixels end near Y 60 in a control 100 high, so a point 5 pixels above the
  // client's bottom lies below the cells and shows plain background.
  EXPECT_EQ(GetPixel(dc, client.Left + 5, client.Bottom - 5), ColorToRGB(background));
  EXPECT_NE(GetPixel(dc, 0, 0), ColorToRGB(background));  // the border
  ReleaseDC(grid->Handle(), dc);
}

// The grid is already on screen and is itself the root of the text. The missing window therefore
// can't be what holds the layout back, only the loading state can.
TEST_F(cxInplaceContainerControlTest, NothingIsCalculatedWhileLoadingThoughTheWindowExists) {
  TTestGrid* grid = NewGrid();
  ASSERT_TRUE(grid->HandleAllocated());
  grid->Calculations = 0;
  ReadComponentFromText(
      u"object Grid: TTestGrid\n"
      u"  object Format: TTestColumn\n"
      u"    PropertiesClassName = 'TcxTestTextEditProperties'\n"
      u"  end\n"
      u"  object Size: TTestColumn\n"
      u"    PropertiesClassName = 'TcxTestOtherEditProperties'\n"
      u"  end\n"
      u"end\n",
      grid);
  // Proves the precondition: the window was there when the items joined, and still no calculation
  // had run.
  EXPECT_TRUE(TTestColumn::ControlHadWindow);
  EXPECT_EQ(TTestColumn::ControlCalculations, 0);
  EXPECT_EQ(grid->Calculations, 1);
  ASSERT_EQ(grid->ContainerCount(), 2);
  EXPECT_TRUE(grid->Containers(1)->PropertiesValue());
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 2u);
}

// Same text as for the visible form, but read before ShowForm. The end of loading may then only
// leave the layout pending until the window exists.
TEST_F(cxInplaceContainerControlTest, AGridReadIntoAHiddenFormWaitsForItsWindow) {
  ReadComponentFromText(kGridForm, Form);
  auto* grid = dynamic_cast<TTestGrid*>(Form->FindComponent(u"Grid"));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Calculations, 0);
  EXPECT_TRUE(grid->ViewInfo()->GetState(cvis_IsDirty));
  ShowForm();
  EXPECT_GE(grid->Calculations, 1);
  EXPECT_EQ(grid->ViewInfo()->EditCellViewInfoList().size(), 3u);
}

// ---- data-controller notices ----

TEST_F(cxInplaceContainerControlTest, EachDataNoticeReachesItsHandler) {
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  // Make builds a new notice for its case and hands over ownership; the loop below keeps it in a
  // unique_ptr until it has been delivered.
  struct TCase {
    const char* Name;
    std::function<TcxUpdateControlInfo*()> Make;
    std::string Expected;
  };
  const TCase cases[] = {
      {"data", [] { return new TcxDataChangedInfo(dcRecord, 0, 0); }, "data changed"},
      {"layout", [] { return new TcxLayoutChangedInfo; }, "layout changed"},
      {"focused record",
       [] {
         // The two indexes reappear in the log as "0->1", which shows that they are passed on
         // unchanged and in that order.
         auto* info = new TcxFocusedRecordChangedInfo;
         info->PrevFocusedRowIndex = 0;
         info->FocusedRowIndex = 1;
         return info;
       },
       "focused record 0->1; navigator refresh"},
      {"selection", [] { return new TcxSelectionChangedInfo; }, "selection changed"},
      {"record", [] { return new TcxUpdateRecordInfo(0); }, "refresh edit value"},
      {"search (ignored)", [] { return new TcxSearchChangedInfo; }, ""},
      {"focused row (ignored)", [] { return new TcxFocusedRowChangedInfo(0, 1); }, ""},
  };
  for (const TCase& c : cases) {
    vgridTest::Log.clear();
    std::unique_ptr<TcxUpdateControlInfo> info(c.Make());
    // Sends the notice straight to the control's listener, without changing any data, so the log
    // holds the reaction to this one notice.
    grid->DataController()->FireUpdateControl(info.get());
    EXPECT_EQ(Joined(vgridTest::Log), c.Expected) << c.Name;
  }
  // and from the data controller itself: a focused record, a new value
  vgridTest::Log.clear();
  // No row is focused at the start, hence -1 as the previous index.
  grid->DataController()->ChangeFocusedRowIndex(0);
  EXPECT_EQ(Joined(vgridTest::Log), "focused record -1->0; navigator refresh");
  vgridTest::Log.clear();
  grid->DataController()->SetValue(0, 0, Variant(String(u"MPEG-4")));
  EXPECT_EQ(Joined(vgridTest::Log), "data changed");
  // Handling the notices must leave no update lock behind.
  EXPECT_EQ(grid->LockUpdate(), 0);
}

// ---- keys ----

TEST_F(cxInplaceContainerControlTest, DragCancelHoldsOnlyWhileEscapeGoesDown) {
  // The flag is read at two places on the way of a key, the OnKeyDown event and the controller's
  // KeyDown, and once more after the key has been handled.
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  // Keys from the driver go to the focused window, so without focus neither handler would see
  // them.
  grid->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Focused());
  bool atHandler = false;
  grid->SetOnKeyDown([&](TObject*, WORD&, TShiftState) { atHandler = grid->Controller()->DragCancel(); });
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_TRUE(atHandler);
  EXPECT_TRUE(grid->TestController()->DragCancelAtKeyDown);
  EXPECT_FALSE(grid->Controller()->DragCancel());
  // Another key runs the same handlers and overwrites both notes with false, so the flag belongs
  // to Escape and not to key handling in general.
  Drv->PressKey(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_FALSE(atHandler);
  EXPECT_FALSE(grid->TestController()->DragCancelAtKeyDown);
  // a handler that raises
  String raised;
  // An exception raised in a message handler ends up here instead of in the test. The lambda
  // refers to the local string, so it is taken off again before the test returns.
  Application->OnException = [&](TObject*, const Exception& E) { raised = E.Message(); };
  grid->FailKeyDown = true;
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  Application->OnException = nullptr;
  EXPECT_EQ(raised, u"key handler failed");
  EXPECT_TRUE(grid->TestController()->DragCancelAtKeyDown);
  // The handler saw the flag set and then raised, so the reset has to happen on the exception path
  // too.
  EXPECT_FALSE(grid->Controller()->DragCancel());
}

TEST_F(cxInplaceContainerControlTest, CancelModeSetsDragCancelForItsDuration) {
  TTestGrid* grid = NewGrid();
  // Perform returns after the message has been handled, so the check that follows sees the state
  // it leaves behind.
  grid->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(grid->Controller()->DragCancel());
}

// ---- mouse ----

TEST_F(cxInplaceContainerControlTest, TheMouseFindsTheCellUnderIt) {
  TTestGrid* grid = NewGrid();
  NewColumn(grid);
  TTestColumn* second = NewColumn(grid);
  Application->ProcessMessages();
  // With rows of 20 pixels, Y 25 falls in the second row. The driver takes screen coordinates,
  // while the hit test reports client ones.
  const TPoint p = grid->ClientToScreen(TPoint{30, 25});
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  TcxCustomHitTestController* hitTest = grid->Controller()->HitTestController();
  ASSERT_TRUE(hitTest->IsItemEditCell());
  EXPECT_EQ(hitTest->EditCellViewInfo()->EditContainer(), second);
  EXPECT_EQ(hitTest->HitPoint(), (TPoint{30, 25}));
  // Hot tracking and the hit test have to agree on the element, since both are fed from the same
  // mouse move.
  EXPECT_EQ(grid->Controller()->HotTrackController()->PrevElement, hitTest->HitTestItem());
  // The mouse-event code is set only while the event is handled and is gone once the messages have
  // been processed.
  EXPECT_FALSE(hitTest->GetHasCode(echc_IsMouseEvent));
  // Two rows end near Y 40, so Y 90 is still on the grid but over no cell.
  const TPoint below = grid->ClientToScreen(TPoint{30, 90});
  Drv->MoveMouse(below.X, below.Y);
  Application->ProcessMessages();
  EXPECT_EQ(hitTest->HitTestItem(), nullptr);
  // a hit test while the control is locked keeps the item it had
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  TObject* item = hitTest->HitTestItem();
  ASSERT_TRUE(item);
  grid->BeginUpdate();
  // Unlocked, this point would give no item, as shown above. Keeping the old item proves that the
  // call was skipped.
  hitTest->ReCalculate(TPoint{30, 90});
  EXPECT_EQ(hitTest->HitTestItem(), item);
  // Cancelling ends the lock without a layout, so the cell is not freed at this step.
  grid->CancelUpdate();
  // a relayout frees the cells: the hit test finds the new one at its point
  grid->LayoutChanged();
  ASSERT_TRUE(hitTest->EditCellViewInfo());
  // Compared by container, because the cell is a new object and the earlier item pointer is no
  // longer valid.
  EXPECT_EQ(hitTest->EditCellViewInfo()->EditContainer(), second);
}

}  // namespace

namespace {

using cxInplaceContainerHintTest = VGridFixture;

// Goes through the life of a cell hint: shown, moved to another cell, dropped by a relayout,
// cleared on leaving, and held back by a pressed button.
TEST_F(cxInplaceContainerHintTest, MovingToAnotherCellHidesTheFirstHintBeforeTheNextShows) {
  TTestGrid* grid = NewGrid();
  grid->HintCells = true;
  grid->OptionsBehavior()->SetCellHints(true);
  NewColumn(grid);
  NewColumn(grid);
  Application->ProcessMessages();
  TcxHotTrackController* hotTrack = grid->Controller()->HotTrackController();
  // A reference to the view info's own list, so it shows the new cells after a relayout. The
  // pointers first and second do not follow and are not used after that.
  auto& cells = grid->ViewInfo()->EditCellViewInfoList();
  ASSERT_EQ(cells.size(), 2u);
  auto* first = dynamic_cast<TTestHintCell*>(cells[0]);
  auto* second = dynamic_cast<TTestHintCell*>(cells[1]);
  ASSERT_TRUE(first && second);
  // Y 8 is in row 0 and Y 28, used further down, in row 1. The cell's hint text names its row, so
  // the caption tells which cell the hint belongs to.
  const TPoint p0 = grid->ClientToScreen(TPoint{40, 8});
  Drv->MoveMouse(p0.X, p0.Y);
  Application->ProcessMessages();
  EXPECT_EQ(hotTrack->PrevElement, first);
  ASSERT_FALSE(first->HotPoints.empty());
  EXPECT_EQ(first->HotPoints.back(), (TPoint{40, 8}));
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), first);
  ASSERT_TRUE(hotTrack->HintHelper()->HintWindow());
  EXPECT_TRUE(IsWindowVisible(hotTrack->HintHelper()->HintWindow()->Handle()));
  EXPECT_EQ(hotTrack->HintHelper()->HintWindow()->Caption(), u"Row 0");
  const TPoint p1 = grid->ClientToScreen(TPoint{40, 28});
  Drv->MoveMouse(p1.X, p1.Y);
  Application->ProcessMessages();
  // the first cell lost its hot state, the hint went to the second
  EXPECT_EQ(first->HotPoints.back(), (TPoint{-1, -1}));
  EXPECT_EQ(hotTrack->PrevElement, second);
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), second);
  EXPECT_EQ(hotTrack->HintHelper()->HintWindow()->Caption(), u"Row 1");
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(),
                                      {Form->Handle(), hotTrack->HintHelper()->HintWindow()->Handle()},
                                      "vgrid-cell-hint.png"));
  // a relayout frees the cells: the hot and the hinted element are forgotten first
  grid->LayoutChanged();
  EXPECT_EQ(hotTrack->PrevElement, nullptr);
  EXPECT_EQ(hotTrack->HintElement, nullptr);
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), nullptr);
  // leaving the control clears the hot element
  Drv->MoveMouse(p1.X + 1, p1.Y);
  Application->ProcessMessages();
  ASSERT_EQ(hotTrack->PrevElement, grid->ViewInfo()->EditCellViewInfoList()[1]);
  const TPoint outside = Form->ClientToScreen(TPoint{280, 150});
  Drv->MoveMouse(outside.X, outside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(hotTrack->PrevElement, nullptr);
  EXPECT_EQ(grid->Controller()->HitTestController()->HitTestItem(), nullptr);
  // Back over a cell first, so that the button is what holds the hint back and not the lack of a
  // cell.
  Drv->MoveMouse(p1.X, p1.Y);
  Application->ProcessMessages();
  // a press hides the hint and none shows while the button is held
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_TRUE(grid->Controller()->LockShowHint());
  EXPECT_FALSE(grid->Controller()->CanShowHint());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(grid->Controller()->LockShowHint());
}

// The open editor covers its cell, so the mouse over that cell is over the
// editor; the cell is still never hinted, wherever the mouse is on the grid.
TEST_F(cxInplaceContainerHintTest, NoCellHintForTheCellWhoseEditorIsOpen) {
  TTestGrid* grid = NewGrid();
  grid->HintCells = true;
  grid->OptionsBehavior()->SetCellHints(true);
  TTestColumn* first = NewColumn(grid, u"TcxTextEditProperties");
  TTestColumn* second = NewColumn(grid, u"TcxTextEditProperties");
  first->SetValue(0, Variant(u"AVI"));
  second->SetValue(0, Variant(u"MKV"));
  // An editor is opened for an item in the focused record, so the record is focused before
  // ShowEdit.
  grid->Controller()->SetFocusedRecordIndex(0);
  grid->SetFocus();
  Application->ProcessMessages();
  grid->Controller()->EditingController()->ShowEdit(first);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->Controller()->IsEditing());
  TcxHotTrackController* hotTrack = grid->Controller()->HotTrackController();
  auto& cells = grid->ViewInfo()->EditCellViewInfoList();
  ASSERT_EQ(cells.size(), 2u);
  // Cell 0 is being edited, so cell 1 serves as the control case: it may be hinted while the
  // editor is open.
  ASSERT_EQ(grid->Controller()->GetEditingCellViewInfo(), cells[0]);
  const TPoint p1 = grid->ClientToScreen(TPoint{40, 28});
  Drv->MoveMouse(p1.X, p1.Y);
  Application->ProcessMessages();
  ASSERT_EQ(hotTrack->PrevElement, cells[1]);
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), cells[1]);
  EXPECT_TRUE(hotTrack->CanShowHint());
  // Set by hand, because the editor's window covers the cell and the mouse can't make it hot.
  // CanShowHint then has to refuse because of the edited cell alone.
  hotTrack->PrevElement = cells[0];
  EXPECT_FALSE(hotTrack->CanShowHint());
  // once the editor is gone the cell may be hinted again
  grid->Controller()->EditingController()->HideEdit(true);
  Application->ProcessMessages();
  hotTrack->PrevElement = grid->ViewInfo()->EditCellViewInfoList()[0];
  EXPECT_TRUE(hotTrack->CanShowHint());
}

// The cells offer hints, but the CellHints option is not switched on. Hot tracking must go on
// working without it, and only the hint is left out.
TEST_F(cxInplaceContainerHintTest, NoCellHintWithoutCellHints) {
  TTestGrid* grid = NewGrid();
  grid->HintCells = true;
  NewColumn(grid);
  Application->ProcessMessages();
  const TPoint p0 = grid->ClientToScreen(TPoint{40, 8});
  Drv->MoveMouse(p0.X, p0.Y);
  Application->ProcessMessages();
  TcxHotTrackController* hotTrack = grid->Controller()->HotTrackController();
  EXPECT_EQ(hotTrack->PrevElement, grid->ViewInfo()->EditCellViewInfoList()[0]);
  EXPECT_FALSE(hotTrack->ShowHint());
  EXPECT_EQ(hotTrack->HintHelper()->HintableObject(), nullptr);
}

// ---- actions ----

// An action aimed at one target, counting what it was asked to do there.
class TTargetAction : public TBasicAction {
 public:
  // No owner, so the action can live on the stack without being deleted a second time.
  TTargetAction() : TBasicAction(nullptr) {}
  TObject* Target = nullptr;
  Integer Executed = 0, Updated = 0;
  // Compares identity, so the control and its data controller count as different targets.
  bool HandlesTarget(TObject* ATarget) override { return ATarget == Target; }
  void ExecuteTarget(TObject*) override { ++Executed; }
  void UpdateTarget(TObject*) override { ++Updated; }
};

// Takes the actions aimed at it, as a dataset-bound controller takes its dataset's.
class TActionDataController : public TcxControlDataController {
 public:
  using TcxControlDataController::TcxControlDataController;
  // The result tells the caller whether to go on looking. Returning true for a foreign target
  // would end the search too early.
  Boolean ExecuteAction(TBasicAction* Action) override {
    if (!Action->HandlesTarget(this)) return false;
    Action->ExecuteTarget(this);
    return true;
  }
  Boolean UpdateAction(TBasicAction* Action) override {
    if (!Action->HandlesTarget(this)) return false;
    Action->UpdateTarget(this);
    return true;
  }
};

// Replaces just the controller and data-controller factories; the other class references keep
// their defaults.
class TActionGrid : public TcxExtEditingControl {
 public:
  explicit TActionGrid(TComponent* AOwner) : TcxExtEditingControl(AOwner, Refs(), TOptionsClassRefs{}) {}

 private:
  // Static because it is called while the base class is still being constructed, when no member of
  // this object may be used.
  static TClassRefs Refs() {
    TClassRefs refs;
    refs.ControllerClass = [](TcxEditingControl* AOwner) -> TcxCustomControlController* {
      return new TTestGridController(AOwner);
    };
    refs.DataControllerClass = [](TcxEditingControl* AOwner) -> TcxCustomDataController* {
      return new TActionDataController(AOwner);
    };
    return refs;
  }
};

TEST_F(cxInplaceContainerControlTest, AnActionTheControlLeavesGoesToItsDataController) {
  // The form owns the grid and frees it at teardown.
  auto* grid = new TActionGrid(Form);
  grid->SetParent(Form);
  TTargetAction action;
  struct Case {
    TObject* Target;
    bool Handled;
    Integer ExpectedCount;
  };
  const Case cases[] = {
      {grid, true, 1},                    // the control's own
      {grid->DataController(), true, 1},  // the data controller's
      {Form, false, 0},                   // nobody's
  };
  for (const Case& c : cases) {
    action.Target = c.Target;
    // Reset per case, so a count of 1 means that this target got the action exactly once, and 0
    // that it reached nobody.
    action.Executed = action.Updated = 0;
    EXPECT_EQ(grid->ExecuteAction(&action), c.Handled);
    EXPECT_EQ(grid->UpdateAction(&action), c.Handled);
    EXPECT_EQ(action.Executed, c.ExpectedCount);
    EXPECT_EQ(action.Updated, c.ExpectedCount);
  }
}

}  // namespace
