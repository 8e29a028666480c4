// The vertical grid's view info.

#include "ui/vgrid/cxVGridViewInfo.h"

#include <algorithm>

#include "framework/ImgList.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGridControl.h"

QV_CLASS_IMPL(TcxvgCustomViewInfo, TcxCustomControlViewInfo)

TcxCustomVerticalGrid* TcxvgCustomViewInfo::VerticalGrid() const {
  return static_cast<TcxCustomVerticalGrid*>(FControl);
}

Integer TcxvgCustomViewInfo::CalculateDefaultEditHeight() {
  TcxCustomVerticalGrid* grid = VerticalGrid();
  Integer height = cxGraphics::GetFontTextHeight(grid->Font()) + 4;
  if (TCustomImageList* images = grid->Images()) height = std::max(height, images->Height() + 2);
  if (grid->OptionsView() && grid->OptionsView()->RowHeight() >= 0)
    height = std::max(height, grid->OptionsView()->RowHeight());
  return height;
}
