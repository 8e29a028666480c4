#pragma once
// The vertical grid's view info. This form answers the default row height
// from the grid's font, images and options; the row layout is not part of it.

#include "ui/vgrid/cxInplaceContainerViewInfo.h"

class TcxCustomVerticalGrid;

class TcxvgCustomViewInfo : public TcxCustomControlViewInfo {
  QV_CLASS(TcxvgCustomViewInfo, TcxCustomControlViewInfo)
 public:
  explicit TcxvgCustomViewInfo(TcxEditingControl* AOwner) : TcxCustomControlViewInfo(AOwner) {}
  TcxCustomVerticalGrid* VerticalGrid() const;

 protected:
  Integer CalculateDefaultEditHeight() override;
};
