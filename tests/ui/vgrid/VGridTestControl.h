#pragma once
// A small extended editing control for the tests: one record, one cell per
// item stacked in rows of 20 pixels, a controller and navigator that supply
// what every concrete control supplies, and a log of what reached them.
// Also an item class that is read from form descriptions as the control's
// child, and two editor-properties kinds registered by class name.

#include <string>
#include <vector>

#include "ui/data/cxCustomData.h"
#include "ui/vgrid/cxInplaceContainer.h"

namespace vgridTest {
// What reached the control's handlers, in order.
extern std::vector<std::string> Log;
}  // namespace vgridTest

// Stands in for the text editor properties, which come with the text editors.
class TcxTestTextEditProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxTestTextEditProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
};

// Posts the key of its value, as lookup editors do.
class TcxTestOtherEditProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxTestOtherEditProperties, TcxCustomEditProperties)
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  TcxDataEditValueSource GetEditValueSource(bool AEditFocused) override { return evsKey; }
};

class TTestGridNavigator : public TcxCustomCellNavigator {
 public:
  using TcxCustomCellNavigator::TcxCustomCellNavigator;
  void Refresh() override { vgridTest::Log.push_back("navigator refresh"); }
  void CalcNextRow(bool AForward, Integer& ARowIndex, Integer& ACellIndex) override;
  TcxCustomInplaceEditContainer* GetCellContainer(Integer ARowIndex, Integer ACellIndex) override;
  Integer GetCount(Integer ARowIndex) override { return 1; }
  void Init(Integer& ARowIndex, Integer& ACellIndex, Integer& ARowCount) override;
  void SetFocusCell(Integer ARowIndex, Integer ACellIndex, TShiftState AShift) override;
};

class TTestGridController : public TcxCustomControlController {
 public:
  explicit TTestGridController(TcxEditingControl* AOwner);
  TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* AItem) override;
  void MakeFocusedItemVisible() override {}
  void MakeFocusedRecordVisible() override {}
  void FocusedRecordChanged(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex) override;
  void RefreshEditValue() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Logs the scroll and moves the bar there.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  // A press starts a sizing drag of SizingItem, when one is set.
  bool StartDragAndDrop(const TPoint& P) override;
  TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;
  bool IsRowSizing() override { return RowSizing; }
  // What DragCancel read while the last key went down.
  bool DragCancelAtKeyDown = false;
  TObject* SizingItem = nullptr;
  bool RowSizing = false;
};

// A cell whose hint names its row, and that counts its hot-state updates.
class TTestHintCell : public TcxEditCellViewInfo {
 public:
  TTestHintCell(TcxCustomInplaceEditContainer* AOwner, Integer ARow) : TcxEditCellViewInfo(AOwner), Row(ARow) {}
  TRect GetHintBounds() override { return ClipRect; }
  bool IsNeedHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect,
                  bool& IsNeedOffsetHint) override;
  void UpdateHotTrackState(const TPoint& P) override { HotPoints.push_back(P); }
  Integer Row;
  std::vector<TPoint> HotPoints;
};

// One cell per item, each a row of 20 pixels across the client.
class TTestGridViewInfo : public TcxCustomControlViewInfo {
 public:
  using TcxCustomControlViewInfo::TcxCustomControlViewInfo;

 protected:
  Integer CalculateDefaultEditHeight() override { return 18; }
  void DoCalculate() override;
};

// Paints the background, then each visible cell's value as its editor shows it.
class TTestGridPainter : public TcxCustomControlPainter {
 public:
  using TcxCustomControlPainter::TcxCustomControlPainter;
  // The canvas of the last paint.
  TcxCanvas* LastCanvas = nullptr;

 protected:
  void DoPaint() override;
};

class TTestGrid : public TcxExtEditingControl {
  QV_CLASS(TTestGrid, TcxExtEditingControl)
 public:
  explicit TTestGrid(TComponent* AOwner);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  Integer Calculations = 0;
  bool FailCalculation = false;
  // The key-down handler raises after noting the drag-cancel state.
  bool FailKeyDown = false;
  // The cells show hints.
  bool HintCells = false;
  TTestGridController* TestController() const { return static_cast<TTestGridController*>(Controller()); }
  TTestGridPainter* TestPainter() const { return static_cast<TTestGridPainter*>(GetControlPainter()); }

  void CalculateViewInfo() override;
  void HandleDataChanged() override;
  void HandleLayoutChanged() override;
  void HandleSelectionChanged(TcxSelectionChangedInfo* AInfo) override;
  using TcxEditingControl::BeginAutoDrag;
  using TcxEditingControl::IsLocked;
};

// An item that is read as its control's child in form descriptions.
class TTestColumn : public TcxCustomInplaceEditContainer {
  QV_CLASS(TTestColumn, TcxCustomInplaceEditContainer)
 public:
  using TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer;
  TcxItemDataBinding* ItemDataBinding() const { return static_cast<TcxItemDataBinding*>(DataBinding()); }
  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  // What the control was like when the item joined it.
  static bool ControlHadWindow;
  static Integer ControlCalculations;
};

namespace vgridTest {
// The test classes by name, the two properties kinds in the editors' registry.
void RegisterTestClasses();
}  // namespace vgridTest
