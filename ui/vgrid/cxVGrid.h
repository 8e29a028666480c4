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

namespace cxVGrid {

[[noreturn]] void RaiseVerticalGridError(const String& AMessage);
// Text-drawing flags: horizontal left 0, right 2, centre 1; vertical top 0,
// bottom 32, centre 16; or-ed.
Integer GetAlignmentFlags(TAlignment AHorz, TcxAlignmentVert AVert);
// Enters the unit: its start-up registers the grid's classes by name.
void RegisterUnit();

}  // namespace cxVGrid
