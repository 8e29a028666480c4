#include "ui/bars/zqBarLinks.h"

#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"

QV_CLASS_IMPL(TzqBarItemControl, TObject)
QV_CLASS_IMPL(TzqBarItemLink, TCollectionItem)

TzqBarItemLink::~TzqBarItemLink() { SetItem(nullptr); }

void TzqBarItemLink::SetItem(TzqBarItem* Value) {
  if (FItem == Value) return;
  if (FItem) FItem->RemoveLink(this);
  FItem = Value;
  if (FItem) FItem->AddLink(this);
}

void TzqBarItemLink::RecreateControl() {
  if (FItem && FItem->BarManager() && FItem->BarManager()->IsUpdateLocked()) return;
  DestroyControl();
  CreateControl();
}
