// The control view info, the view-info items and the edit cell, the control
// painter and the control styles.

#include "ui/vgrid/cxInplaceContainerViewInfo.h"

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerItems.h"

QV_CLASS_IMPL(TcxCustomViewInfoItem, TObject)
QV_CLASS_IMPL(TcxEditCellViewInfo, TcxCustomViewInfoItem)
QV_CLASS_IMPL(TcxCustomControlViewInfo, TObject)
QV_CLASS_IMPL(TcxCustomControlPainter, TObject)
QV_CLASS_IMPL(TcxCustomControlStyles, TcxStyles)

// ---- view-info items ------------------------------------------------------------------

void TcxCustomViewInfoItem::Assign(TcxCustomViewInfoItem* Source) {
  if (!Source) return;
  DisplayRect = Source->DisplayRect;
  ClipRect = Source->ClipRect;
  ItemVisible = Source->ItemVisible;
  ItemViewParams = Source->ItemViewParams;
}

void TcxCustomViewInfoItem::CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) {
  DisplayRect = ABounds;
  VisibleBounds = AVisibleRect;
  ItemVisible = cxGeometry::IntersectRects(ClipRect, DisplayRect, VisibleBounds);
  FHasClipping = ClipRect != DisplayRect;
  FVisibleInfoCalculated = false;
}

void TcxCustomViewInfoItem::CalculateBounds(const TRect& ABounds) {
  TcxEditingControl* control = GetControl();
  CalculateCellBounds(ABounds, control && control->ViewInfo() ? control->ViewInfo()->ClientRect() : ABounds);
}

void TcxCustomViewInfoItem::Invalidate(bool ARecalculate) {
  if (ARecalculate) CalculateVisibleInfo();
  TcxEditingControl* control = GetControl();
  if (ItemVisible && control) control->InvalidateArea(ClipRect, false);
}

TcxEditCellViewInfo::TcxEditCellViewInfo(TcxCustomInplaceEditContainer* AOwner) : TcxCustomViewInfoItem(AOwner) {}

TcxEditCellViewInfo::~TcxEditCellViewInfo() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (container && !container->ComponentState().Contains(csDestroying))
    if (TcxEditingControl* control = container->EditingControl(); control && control->Controller())
      control->Controller()->HitTestController()->CheckDestroyingItem(this);
  if (IsViewDataCreated) delete ViewData;
}

TcxCustomInplaceEditContainer* TcxEditCellViewInfo::EditContainer() const {
  return static_cast<TcxCustomInplaceEditContainer*>(Owner());
}

TcxEditingControl* TcxEditCellViewInfo::GetControl() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  return container ? container->EditingControl() : nullptr;
}

void TcxEditCellViewInfo::Assign(TcxCustomViewInfoItem* Source) {
  TcxCustomViewInfoItem::Assign(Source);
  if (auto* cell = dynamic_cast<TcxEditCellViewInfo*>(Source)) {
    CellEditRect = cell->CellEditRect;
    CellContentRect = cell->CellContentRect;
    CellBorders = cell->CellBorders;
  }
}

void TcxEditCellViewInfo::CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) {
  TcxCustomViewInfoItem::CalculateCellBounds(ABounds, AVisibleRect);
  CellContentRect = DisplayRect;
  const TRect offset = GetContentOffset();
  auto shrink = [&](const TRect& R) {
    return TRect{R.Left + offset.Left, R.Top + offset.Top, R.Right - offset.Right, R.Bottom - offset.Bottom};
  };
  if (CellBorders.Empty()) {
    CellEditRect = shrink(ClipRect);
    return;
  }
  if (CellBorders.Contains(bLeft)) ++CellContentRect.Left;
  if (CellBorders.Contains(bTop)) ++CellContentRect.Top;
  if (CellBorders.Contains(bRight)) --CellContentRect.Right;
  if (CellBorders.Contains(bBottom)) --CellContentRect.Bottom;
  if (!cxGeometry::IntersectRects(CellEditRect, ClipRect, CellContentRect)) return;
  CellEditRect = shrink(CellEditRect);
}

bool TcxEditCellViewInfo::HasHintPoint(const TPoint& P) {
  const TPoint origin = GetOrigin();
  return cxGeometry::IsPointInRect(cxGeometry::OffsetRectBy(ClipRect, origin.X, origin.Y), P.X, P.Y);
}

bool TcxEditCellViewInfo::GetFocused() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (!container || !container->EditingControl()) return false;
  return container->GetFocusedCellViewInfo() == this &&
         GetRecordIndex() == container->GetDataController()->FocusedRecordIndex();
}

TcxEditButtonTransparency TcxEditCellViewInfo::GetButtonTransparency() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  TcxEditingControl* control = GetControl();
  if (!container || !control) return ebtHideInactive;
  switch (container->Options()->ShowEditButtons()) {
    case eisbAlways: return ebtNone;
    case eisbNever: return ebtHideInactive;
    case eisbDefault: break;
  }
  switch (control->GetOptionsInterface()->GetOptionsView()->ShowEditButtons()) {
    case ecsbAlways: return ebtNone;
    case ecsbFocused: return GetFocused() ? ebtNone : ebtHideInactive;
    case ecsbNever: break;
  }
  return ebtHideInactive;
}

bool TcxEditCellViewInfo::IsAutoHeight() {
  TcxEditingControl* control = GetControl();
  if (!control) return false;
  return control->GetOptionsInterface()->GetOptionsView()->CellAutoHeight();
}

Integer TcxEditCellViewInfo::GetEditHeight() {
  if (IsAutoHeight()) return EditContainer()->GetCellHeight(this);
  TcxEditingControl* control = GetControl();
  return control && control->ViewInfo() ? control->ViewInfo()->DefaultEditHeight() : 0;
}

bool TcxEditCellViewInfo::ChangedHeight(Integer AOldHeight, Integer ANewHeight) {
  CellHeight = ANewHeight;
  return AOldHeight != ANewHeight;
}

bool TcxEditCellViewInfo::Refresh(bool ARecalculate) {
  if (!EditContainer()) return false;
  bool result = false;
  if (ARecalculate) {
    if (IsAutoHeight()) result = ChangedHeight(CellHeight, GetEditHeight());
    if (!result) CalculateVisibleInfo();
  }
  if (!result) Invalidate(false);
  return result;
}

void cxInplaceContainer::PrepareCellEditStyle(TcxCustomEditStyle* AStyle, TcxEditCellViewInfo* ACell) {
  TcxEditingControl* control = ACell->GetControl();
  if (!AStyle || !control) return;
  AStyle->BeginUpdate();
  {
    auto signal = ScopeExit([AStyle] { AStyle->EndUpdate(); });
    TcxContainerStyleValues values = AStyle->AssignedValues();
    values &= ~cxContainerStyleValueMask(csvFont);
    values |= cxContainerStyleValueMask(csvColor) | cxContainerStyleValueMask(esvButtonTransparency);
    AStyle->SetAssignedValues(values);
    TFont* font = ACell->ItemViewParams.Font ? ACell->ItemViewParams.Font : control->ViewInfo()->ViewParams.Font;
    if (font) AStyle->SetFont(font);
    AStyle->SetColor(ACell->ItemViewParams.Color);
    AStyle->SetTextColor(ACell->ItemViewParams.TextColor);
    AStyle->SetButtonTransparency(ACell->GetButtonTransparency());
  }
  if (ACell->ViewInfo) ACell->ViewInfo->Transparent = ACell->CellTransparent;
}

// ---- the control view info --------------------------------------------------------------

TcxCustomControlViewInfo::TcxCustomControlViewInfo(TcxEditingControl* AOwner) : FControl(AOwner) {
  FState = cvis_StyleInvalid;
  CreatePainter();
  FEditCellViewInfoList.reserve(1024);
}

TcxCustomControlViewInfo::~TcxCustomControlViewInfo() {
  if (TcxCustomControlController* controller = FControl->Controller()) controller->Reset();
  FPainter.reset();
  ClearEditCells();
  if (TcxBrushCache* cache = FControl->BrushCache()) {
    cache->ReleaseBrush(FBrush);
    cache->ReleaseBrush(FSelectionBrush);
  }
}

void TcxCustomControlViewInfo::ClearEditCells() {
  std::vector<TcxEditCellViewInfo*> cells;
  cells.swap(FEditCellViewInfoList);
  for (TcxEditCellViewInfo* cell : cells) delete cell;
  FEditCellViewInfoList.reserve(1024);
}

TcxCustomLookAndFeelPainter* TcxCustomControlViewInfo::LookAndFeelPainter() const {
  return FControl->LookAndFeel()->Painter();
}

void TcxCustomControlViewInfo::CreatePainter() { FPainter.reset(FControl->GetPainterClass()(FControl)); }

Integer TcxCustomControlViewInfo::CalculateDefaultEditHeight() { AbstractError(); }

void TcxCustomControlViewInfo::SetState(Integer AMask, bool Value) {
  if (Value)
    FState |= AMask;
  else
    FState &= ~AMask;
}

void TcxCustomControlViewInfo::Calculate() {
  TcxBrushCache* cache = FControl->BrushCache();
  cache->BeginUpdate();
  auto leave = ScopeExit([cache] { cache->EndUpdate(); });
  if (GetState(cvis_StyleInvalid)) {
    SetState(cvis_StyleInvalid, false);
    UpdateDefaultEditHeight();
    FControl->Styles()->GetBackgroundParams(ViewParams);
    cache->SetBrushColor(FBrush, ViewParams.Color);
    UpdateSelectionParams();
    FControl->Invalidate();
  }
  FClientRect = FControl->ClientBounds();
  DoCalculate();
  SetState(cvis_IsDirty, false);
}

void TcxCustomControlViewInfo::ValidateDirty() {
  if (GetState(cvis_IsDirty)) Calculate();
}

void TcxCustomControlViewInfo::Invalidate(bool ARecalculate) {
  if (ARecalculate)
    FControl->LayoutChanged();
  else
    FControl->InvalidateArea(FClientRect, false);
}

void TcxCustomControlViewInfo::DoCalculate() {
  if (TcxCustomControlController* controller = FControl->Controller()) controller->ClearHitTestItem();
  for (TcxEditCellViewInfo* cell : FEditCellViewInfoList)
    if (cell->ItemVisible) cell->CalculateVisibleInfo();
}

void TcxCustomControlViewInfo::UpdateSelectionParams() {
  FControl->Styles()->GetSelectionParams(SelectionParams);
  FControl->BrushCache()->SetBrushColor(FSelectionBrush, SelectionParams.Color);
}

void TcxCustomControlViewInfo::RemoveEditCellViewInfo(TcxEditCellViewInfo* ACell) {
  auto it = std::find(FEditCellViewInfoList.begin(), FEditCellViewInfoList.end(), ACell);
  if (it == FEditCellViewInfoList.end()) return;
  FEditCellViewInfoList.erase(it);
  delete ACell;
  SetState(cvis_IsDirty, true);
}

// ---- the painter ------------------------------------------------------------------------

TcxCustomControlPainter::TcxCustomControlPainter(TcxEditingControl* AOwner)
    : FControl(AOwner), FCanvas(AOwner->Canvas()) {}

TcxCustomControlPainter::~TcxCustomControlPainter() = default;

TcxCustomControlViewInfo* TcxCustomControlPainter::ViewInfo() const { return FControl->ViewInfo(); }

TcxCustomLookAndFeelPainter* TcxCustomControlPainter::Painter() const { return FControl->LookAndFeel()->Painter(); }

void TcxCustomControlPainter::SetBuffered(bool Value) {
  if (FBuffered == Value) return;
  FBuffered = Value;
  if (TcxCustomControlViewInfo* viewInfo = ViewInfo()) viewInfo->Invalidate(false);
}

void TcxCustomControlPainter::Paint() {
  if (!FCanvas->RectVisible(ViewInfo()->ClientRect())) return;
  DoPaint();
}

void TcxCustomControlPainter::DoPaint() {
  TcxCustomControlViewInfo* viewInfo = ViewInfo();
  FCanvas->SetBrush(viewInfo->Brush());
  FCanvas->FillRect(viewInfo->ClientRect(), viewInfo->ViewParams.Color);
}

// ---- control styles -----------------------------------------------------------------------

TcxCustomControlStyles::TcxCustomControlStyles(TPersistent* AOwner)
    : TcxStyles(AOwner), FDefaultStyle(std::make_unique<TcxStyle>(nullptr)) {}

TcxCustomControlStyles::~TcxCustomControlStyles() = default;

TcxEditingControl* TcxCustomControlStyles::Control() const {
  return dynamic_cast<TcxEditingControl*>(const_cast<TcxCustomControlStyles*>(this)->GetOwner());
}

TcxCustomLookAndFeelPainter* TcxCustomControlStyles::LookAndFeelPainter() const {
  TcxEditingControl* control = Control();
  return control ? control->LookAndFeel()->Painter() : nullptr;
}

void TcxCustomControlStyles::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCustomControlStyles*>(Source))
    for (Integer i = ecs_Content; i <= ecs_Selection; ++i) SetValue(i, src->GetValue(i));
  TcxStyles::Assign(Source);
  NotifyChanged(0);
}

void TcxCustomControlStyles::GetBackgroundParams(TcxViewParams& AParams) {
  GetViewParams(ecs_Background, nullptr, nullptr, AParams);
}

void TcxCustomControlStyles::GetSelectionParams(TcxViewParams& AParams) {
  TcxEditingControl* control = Control();
  const bool focused =
      control && ((control->Controller() && control->Controller()->GetFocused()) || control->IsFocused());
  GetViewParams(focused ? ecs_Selection : ecs_Inactive, nullptr, nullptr, AParams);
}

void TcxCustomControlStyles::NotifyChanged(Integer Index) {
  TcxStyles::NotifyChanged(Index);
  if (TcxEditingControl* control = Control(); control && control->SubClassesCreated()) control->SizeChanged();
}

void TcxCustomControlStyles::FillDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) {
  TcxStyles::FillDefaultViewParams(Index, AData, AParams);
  TcxEditingControl* control = Control();
  if (!control) return;
  AParams.Bitmap = nullptr;
  AParams.Font = control->Font();
  TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter();
  switch (Index) {
    case ecs_Content:
    case ecs_Background:
      AParams.Color = painter->DefaultContentColor();
      AParams.TextColor = painter->DefaultContentTextColor();
      break;
    case ecs_Inactive:
      AParams.Color = painter->DefaultInactiveColor();
      AParams.TextColor = painter->DefaultInactiveTextColor();
      break;
    case ecs_Selection:
      AParams.Color = painter->DefaultSelectionColor();
      AParams.TextColor = painter->DefaultSelectionTextColor();
      break;
    default: break;
  }
}
