/*
 * Builds a minimal grid on the editing-control base classes, in which each item is one row with a
 * single cell. The grid's constructor hands the base factories for its controller, view info and
 * painter, and the controller supplies a factory for the navigator. The navigator turns row
 * numbers into items for focus moves, while the view info lays out the cells that the painter
 * draws. Several overrides write to a shared log, so a test can check which calls came and in what
 * order, and flags on the grid make chosen calls throw.
 */
#include "tests/ui/vgrid/VGridTestControl.h"

#include "core/TypInfo.h"
#include "ui/data/cxCustomData.h"

namespace vgridTest {
// Entries pile up across controls until the log is cleared, which VGridFixture does in SetUp.
std::vector<std::string> Log;
}  // namespace vgridTest

namespace {
constexpr TPropInfo ColumnProps[] = {
    QV_PROP_CLASS_RO(TTestColumn, DataBinding, TcxItemDataBinding),
};
constexpr TPropInfo TestPropertiesProps[] = {
    QV_PROP_BOOL(TcxTestTextEditProperties, AutoSelect, true),
};

TTestGrid* GridOf(TcxCustomControlController* AController) {
  // The cast is unchecked. It holds because TTestGrid itself passes in the factory that creates
  // this controller.
  return static_cast<TTestGrid*>(AController->EditingControl());
}
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxTestTextEditProperties, TcxCustomEditProperties, TestPropertiesProps)
QV_CLASS_IMPL(TcxTestOtherEditProperties, TcxCustomEditProperties)
QV_CLASS_IMPL(TTestGrid, TcxExtEditingControl)
QV_CLASS_IMPL_PUBLISHED(TTestColumn, TcxCustomInplaceEditContainer, ColumnProps)

// ---- navigator: one cell per row, a row per item ----

void TTestGridNavigator::Init(Integer& ARowIndex, Integer& ACellIndex, Integer& ARowCount) {
  TcxCustomInplaceEditContainer* item = Controller()->FocusedItem();
  // Without a focused item the row is -1, so a step forward in CalcNextRow lands on row 0, while a
  // step back gives -2 and is refused.
  ARowIndex = item ? item->ItemIndex() : -1;
  ACellIndex = 0;
  ARowCount = Controller()->EditingControl()->ContainerCount();
  RowCount = ARowCount;
}

// Stops at both ends without wrapping: with three rows, going forward from row 2 gives 3, which is
// out of range, so the row stays 2.
void TTestGridNavigator::CalcNextRow(bool AForward, Integer& ARowIndex, Integer& ACellIndex) {
  const Integer next = ARowIndex + (AForward ? 1 : -1);
  if (next >= 0 && next < Controller()->EditingControl()->ContainerCount()) ARowIndex = next;
  ACellIndex = 0;
}

TcxCustomInplaceEditContainer* TTestGridNavigator::GetCellContainer(Integer ARowIndex, Integer ACellIndex) {
  TcxEditingControl* control = Controller()->EditingControl();
  if (ACellIndex != 0 || ARowIndex < 0 || ARowIndex >= control->ContainerCount()) return nullptr;
  return control->Containers(ARowIndex);
}

void TTestGridNavigator::SetFocusCell(Integer ARowIndex, Integer ACellIndex, TShiftState) {
  // A position outside the grid yields a null container, so the controller is then asked to focus
  // no item.
  Controller()->SetFocusedItem(GetCellContainer(ARowIndex, ACellIndex));
}

// ---- controller ----

TTestGridController::TTestGridController(TcxEditingControl* AOwner)
    : TcxCustomControlController(AOwner, [](TcxCustomControlController* AController) -> TcxCustomCellNavigator* {
        return new TTestGridNavigator(AController);
      }) {}

// Returns null for a null item, before there is a view info, or when the last layout made no cell
// for the item.
TcxEditCellViewInfo* TTestGridController::GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) {
  if (!AItem || !EditingControl()->ViewInfo()) return nullptr;
  for (TcxEditCellViewInfo* cell : EditingControl()->ViewInfo()->EditCellViewInfoList())
    if (cell->EditContainer() == AItem) return cell;
  return nullptr;
}

void TTestGridController::FocusedRecordChanged(Integer APrev, Integer AFocused) {
  vgridTest::Log.push_back("focused record " + std::to_string(APrev) + "->" + std::to_string(AFocused));
  TcxCustomControlController::FocusedRecordChanged(APrev, AFocused);
}

void TTestGridController::RefreshEditValue() {
  vgridTest::Log.push_back("refresh edit value");
  TcxCustomControlController::RefreshEditValue();
}

void TTestGridController::KeyDown(Word& Key, TShiftState Shift) {
  // Stored before anything can throw, so a test can read it even when FailKeyDown ends the call
  // early.
  DragCancelAtKeyDown = DragCancel();
  vgridTest::Log.push_back("controller key " + std::to_string(Key));
  // Thrown after the log entry but before the base handler, so the key is recorded yet not
  // processed.
  if (GridOf(this)->FailKeyDown) throw Exception(u"key handler failed");
  TcxCustomControlController::KeyDown(Key, Shift);
}

// Does not call the base; it moves the bar itself. The log has two direction words, so a code
// other than scLineUp is written as down: a vertical scLineUp at position 3 gives "vert up 3".
void TTestGridController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  vgridTest::Log.push_back(std::string(AScrollBarKind == sbVertical ? "vert " : "horz ") +
                           (AScrollCode == scLineUp ? "up " : "down ") + std::to_string(AScrollPos));
  TcxControlScrollBar* bar =
      AScrollBarKind == sbVertical ? EditingControl()->VScrollBar() : EditingControl()->HScrollBar();
  bar->SetPosition(AScrollPos);
}

// SizingItem decides both halves of a drag: when it is null the start is refused and
// GetDragAndDropObjectClass offers no class.
bool TTestGridController::StartDragAndDrop(const TPoint&) {
  SetDragItem(SizingItem);
  return SizingItem != nullptr;
}

TcxDragAndDropObjectClass TTestGridController::GetDragAndDropObjectClass() {
  return SizingItem ? &TcxSizingDragAndDropObject::New : nullptr;
}

// ---- view info ----

void TTestGridViewInfo::DoCalculate() {
  // Cells from the previous pass must go first, or each recalculation would add a second set.
  ClearEditCells();
  for (Integer i = 0; i < FControl->ContainerCount(); ++i) {
    TcxEditCellViewInfo* cell = static_cast<TTestGrid*>(FControl)->HintCells
                                    ? new TTestHintCell(FControl->Containers(i), i)
                                    : new TcxEditCellViewInfo(FControl->Containers(i));
    // Rows are 20 high and stacked from the top of the client area, so item 2 covers offsets 40 to
    // 60. Rows past the bottom still get a cell, with the client rectangle passed along as the
    // limit.
    cell->CalculateCellBounds(
        TRect{FClientRect.Left, FClientRect.Top + i * 20, FClientRect.Right, FClientRect.Top + i * 20 + 20},
        FClientRect);
    FEditCellViewInfoList.push_back(cell);
  }
  // Runs last, so the base works on a complete cell list.
  TcxCustomControlViewInfo::DoCalculate();
}

void TTestGridPainter::DoPaint() {
  LastCanvas = FCanvas;
  TcxCustomControlPainter::DoPaint();
  for (TcxEditCellViewInfo* cell : ViewInfo()->EditCellViewInfoList())
    if (cell->ItemVisible) DrawEditCell(cell);
}

bool TTestHintCell::IsNeedHint(TcxCanvas*, const TPoint&, String& AText, bool& AIsMultiLine, TRect& ATextRect,
                               bool& IsNeedOffsetHint) {
  const std::string text = "Row " + std::to_string(Row);
  // Copying char by char is enough here because the text is plain ASCII.
  AText = String(text.begin(), text.end());
  AIsMultiLine = false;
  ATextRect = TRect{ClipRect.Left + 2, ClipRect.Top + 2, ClipRect.Right - 2, ClipRect.Bottom - 2};
  return true;
}

// ---- the control ----

namespace {
TcxEditingControl::TClassRefs TestGridClasses() {
  TcxEditingControl::TClassRefs refs;
  refs.ControllerClass = [](TcxEditingControl* AOwner) -> TcxCustomControlController* {
    return new TTestGridController(AOwner);
  };
  refs.ViewInfoClass = [](TcxEditingControl* AOwner) -> TcxCustomControlViewInfo* {
    return new TTestGridViewInfo(AOwner);
  };
  refs.PainterClass = [](TcxEditingControl* AOwner) -> TcxCustomControlPainter* {
    return new TTestGridPainter(AOwner);
  };
  return refs;
}
}  // namespace

TTestGrid::TTestGrid(TComponent* AOwner) : TcxExtEditingControl(AOwner, TestGridClasses(), TOptionsClassRefs{}) {
  // Adds one record, so that a new grid does not start out empty.
  DataController()->AppendRecord();
}

void TTestGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TcxExtEditingControl::GetChildren(Proc, Root);
  // Reports the items as children in container order, matching TTestColumn::GetParentComponent,
  // which names the grid as their parent.
  for (Integer i = 0; i < ContainerCount(); ++i) Proc(Containers(i));
}

void TTestGrid::CalculateViewInfo() {
  // Counted before the possible throw, so failed passes are included.
  ++Calculations;
  if (FailCalculation) throw Exception(u"calculation failed");
  TcxExtEditingControl::CalculateViewInfo();
}

void TTestGrid::HandleDataChanged() {
  vgridTest::Log.push_back("data changed");
  TcxExtEditingControl::HandleDataChanged();
}

void TTestGrid::HandleLayoutChanged() {
  vgridTest::Log.push_back("layout changed");
  TcxExtEditingControl::HandleLayoutChanged();
}

void TTestGrid::HandleSelectionChanged(TcxSelectionChangedInfo* AInfo) {
  // Only logs: the base handler is not called and AInfo is ignored.
  vgridTest::Log.push_back("selection changed");
}

// ---- the item ----

TComponent* TTestColumn::GetParentComponent() { return EditingControl(); }

bool TTestColumn::ControlHadWindow = false;
// Both values are static, so they describe the latest SetParentComponent call on whichever column;
// -1 stands for no grid.
Integer TTestColumn::ControlCalculations = -1;

void TTestColumn::SetParentComponent(TComponent* Value) {
  // A null parent, or one that is not a TTestGrid, gives null here and detaches the column.
  auto* grid = dynamic_cast<TTestGrid*>(Value);
  // Has to be read before the column is attached, whereas the calculation count is taken
  // afterwards so that it includes passes caused by attaching.
  ControlHadWindow = grid && grid->HandleAllocated();
  SetEditingControl(grid);
  ControlCalculations = grid ? grid->Calculations : -1;
}

// Registers the component classes and the editor properties separately. The second step matters to
// NewColumn in the fixture, which picks its properties by class name.
void vgridTest::RegisterTestClasses() {
  RegisterClasses({TTestGrid::StaticClass(), TTestColumn::StaticClass()});
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  registry->Register(TcxTestTextEditProperties::StaticClass(), u"TestText|Text editor for tests");
  registry->Register(TcxTestOtherEditProperties::StaticClass(), u"TestOther|Another editor for tests");
}
