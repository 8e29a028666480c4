#pragma once
// The vertical property grid: rows, the row list, the grid control with its
// controller and styles.

#include "ui/vgrid/cxVGridControl.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridHitTest.h"
#include "ui/vgrid/cxVGridRowList.h"
#include "ui/vgrid/cxVGridRows.h"
#include "ui/vgrid/cxVGridStyles.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// The row-drag cursors in the framework's cursor list.
constexpr TCursor crcxVGridInsert = -1228;
constexpr TCursor crcxVGridAddChild = -1229;
constexpr TCursor crcxVGridAdd = -1230;
constexpr TCursor crcxVGridHide = -1241;
constexpr TCursor crcxVGridNoDrag = -1242;

// The bands of the bands layout in one block, 32 records a growth.
class TBandInfoList : public TcxDataList {
  QV_CLASS(TBandInfoList, TcxDataList)
 public:
  TBandInfoList();
  Integer Add(Integer ABandIndex, Integer ARowsCount, TcxCustomRow* AFirstRow, Integer ABandHeight);
  TBandInfo GetItem(Integer AIndex) const { return *static_cast<const TBandInfo*>(GetItemData(AIndex)); }
};

namespace cxVGrid {

[[noreturn]] void RaiseVerticalGridError(const String& AMessage);
// Text-drawing flags: horizontal left 0, right 2, centre 1; vertical top 0,
// bottom 32, centre 16; or-ed.
Integer GetAlignmentFlags(TAlignment AHorz, TcxAlignmentVert AVert);
// Enters the unit: its start-up registers the grid's classes by name.
void RegisterUnit();

}  // namespace cxVGrid
