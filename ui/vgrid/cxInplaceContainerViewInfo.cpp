// The control view info, the view-info items and the edit cell, the control
// painter and the control styles.

#include "ui/vgrid/cxInplaceContainerViewInfo.h"

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerItems.h"

namespace {
// Passed to QV_CLASS_IMPL_PUBLISHED below, which ties these properties to TcxCustomControlStyles;
// a style or event missing from this table is not published.
constexpr TPropInfo ControlStylesProps[] = {
    QV_PROP_CLASS(TcxCustomControlStyles, Background, TcxStyle),
    QV_PROP_CLASS(TcxCustomControlStyles, Content, TcxStyle),
    QV_PROP_CLASS(TcxCustomControlStyles, Inactive, TcxStyle),
    QV_PROP_CLASS(TcxCustomControlStyles, Selection, TcxStyle),
    QV_PROP_EVENT(TcxCustomControlStyles, OnGetContentStyle),
    QV_PROP_CLASS(TcxCustomControlStyles, StyleSheet, TcxCustomStyleSheet),
};
}  // namespace

QV_CLASS_IMPL(TcxCustomViewInfoItem, TObject)
QV_CLASS_IMPL(TcxEditCellViewInfo, TcxCustomViewInfoItem)
QV_CLASS_IMPL(TcxCustomControlViewInfo, TObject)
QV_CLASS_IMPL(TcxCustomControlPainter, TObject)
QV_CLASS_IMPL_PUBLISHED(TcxCustomControlStyles, TcxStyles, ControlStylesProps)

// ---- view-info items ------------------------------------------------------------------

TcxCustomLookAndFeelPainter* TcxCustomViewInfoItem::Painter() {
  // An item without a control has no painter either, so callers must be ready for null.
  TcxEditingControl* control = GetControl();
  return control ? control->LookAndFeel()->Painter() : nullptr;
}

// Copies geometry and view parameters only. VisibleBounds and the calculated flag stay as they
// were, and a null source changes nothing.
void TcxCustomViewInfoItem::Assign(TcxCustomViewInfoItem* Source) {
  if (!Source) return;
  DisplayRect = Source->DisplayRect;
  ClipRect = Source->ClipRect;
  ItemVisible = Source->ItemVisible;
  ItemViewParams = Source->ItemViewParams;
}

// Counterpart of BeforeCustomDraw: takes back the two colours the canvas holds now, so a change
// made on the canvas in between ends up in ItemViewParams. The font itself is not read back.
void TcxCustomViewInfoItem::AfterCustomDraw(TcxCanvas* ACanvas) {
  ItemViewParams.Color = ACanvas->Brush()->Color();
  ItemViewParams.TextColor = ACanvas->Font()->Color();
}

void TcxCustomViewInfoItem::BeforeCustomDraw(TcxCanvas* ACanvas) { ACanvas->SetParams(ItemViewParams); }

// ClipRect becomes the part of the bounds inside the visible rectangle. With bounds 0 to 100
// across and a visible area of 0 to 60, ClipRect ends at 60, DisplayRect still ends at 100 and
// FHasClipping is true.
void TcxCustomViewInfoItem::CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) {
  DisplayRect = ABounds;
  VisibleBounds = AVisibleRect;
  ItemVisible = cxGeometry::IntersectRects(ClipRect, DisplayRect, VisibleBounds);
  // Code that invalidates or excludes ClipRect relies on it being empty for an item that is out of
  // view.
  if (!ItemVisible) ClipRect = TRect{};
  FHasClipping = ClipRect != DisplayRect;
  // The content was laid out for the old rectangle, so the next CheckVisibleInfo has to calculate
  // it again.
  FVisibleInfoCalculated = false;
}

void TcxCustomViewInfoItem::CalculateBounds(const TRect& ABounds) {
  TcxEditingControl* control = GetControl();
  // Without a control view info the bounds serve as their own visible area, so nothing is clipped.
  CalculateCellBounds(ABounds, control && control->ViewInfo() ? control->ViewInfo()->ClientRect() : ABounds);
}

void TcxCustomViewInfoItem::DoDraw(TcxCanvas* ACanvas) {
  if (!Transparent()) ACanvas->FillRect(ClipRect, ItemViewParams);
}

bool TcxCustomViewInfoItem::HasBackgroundBitmap() { return ItemViewParams.Bitmap && !ItemViewParams.Bitmap->Empty(); }

// Moves the item while the visible area stays in place, so scrolling can bring it into view or
// hide it. A cell at 10 to 50 shifted by 5 lands at 15 to 55 and is clipped again against the
// stored VisibleBounds.
void TcxCustomViewInfoItem::DoOffset(Integer DX, Integer DY) {
  if (DX == 0 && DY == 0) return;
  CalculateCellBounds(cxGeometry::OffsetRectBy(DisplayRect, DX, DY), VisibleBounds);
  FVisibleInfoCalculated = false;
}

// Puts off the costly content calculation until an item is really needed, and skips hidden items
// altogether. The flag keeps repeated paints from redoing it.
void TcxCustomViewInfoItem::CheckVisibleInfo() {
  if (!ItemVisible || FVisibleInfoCalculated) return;
  CalculateVisibleInfo();
  FVisibleInfoCalculated = true;
}

void TcxCustomViewInfoItem::Draw(TcxCanvas* ACanvas) {
  CheckVisibleInfo();
  TcxCanvas* prev = ControlCanvas;
  ControlCanvas = ACanvas;
  // The previous canvas comes back even when DoDraw throws, so ControlCanvas never outlives the
  // drawing it was set for.
  auto restore = ScopeExit([this, prev] { ControlCanvas = prev; });
  DoDraw(ACanvas);
}

// Recalculating here goes straight to CalculateVisibleInfo and so ignores both the flag and the
// visibility. Only the clipped part is repainted, and nothing at all for a hidden item.
void TcxCustomViewInfoItem::Invalidate(bool ARecalculate) {
  if (ARecalculate) CalculateVisibleInfo();
  TcxEditingControl* control = GetControl();
  if (ItemVisible && control) control->InvalidateArea(ClipRect, false);
}

// ---- edit cells ---------------------------------------------------------------------------

TcxEditCellViewInfo::TcxEditCellViewInfo(TcxCustomInplaceEditContainer* AOwner) : TcxCustomViewInfoItem(AOwner) {}

// The hit test may still hold this cell and has to drop it before the memory goes. A container
// that is being destroyed is not asked for its control; for that case the control view info tells
// the hit test itself.
TcxEditCellViewInfo::~TcxEditCellViewInfo() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (container && !container->ComponentState().Contains(csDestroying))
    if (TcxEditingControl* control = container->EditingControl(); control && control->Controller())
      control->Controller()->HitTestController()->CheckDestroyingItem(this);
  // The cell deletes the view data only when it is marked as created for this cell; otherwise the
  // pointer is merely borrowed.
  if (IsViewDataCreated) delete ViewData;
}

TcxCustomInplaceEditContainer* TcxEditCellViewInfo::EditContainer() const {
  // The constructor accepts nothing but an edit container as owner, which is what makes the
  // unchecked cast valid.
  return static_cast<TcxCustomInplaceEditContainer*>(Owner());
}

TcxEditingControl* TcxEditCellViewInfo::GetControl() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  return container ? container->EditingControl() : nullptr;
}

// Adds the edit rectangles and borders when the source is an edit cell too. The value, the view
// info and the view data are not copied, so the target still needs its own CalculateVisibleInfo.
void TcxEditCellViewInfo::Assign(TcxCustomViewInfoItem* Source) {
  TcxCustomViewInfoItem::Assign(Source);
  if (auto* cell = dynamic_cast<TcxEditCellViewInfo*>(Source)) {
    CellEditRect = cell->CellEditRect;
    CellContentRect = cell->CellContentRect;
    CellBorders = cell->CellBorders;
  }
}

// Derives three nested rectangles: the clipped cell, the content inside the borders and the edit
// area inside the content offset. For a fully visible cell of 0,0,100,20 with right and bottom
// borders and an offset of 1 on each side, CellContentRect is 0,0,99,19 and CellEditRect is
// 1,1,98,18.
void TcxEditCellViewInfo::CalculateCellBounds(const TRect& ABounds, const TRect& AVisibleRect) {
  TcxCustomViewInfoItem::CalculateCellBounds(ABounds, AVisibleRect);
  CellContentRect = DisplayRect;
  const TRect offset = GetContentOffset();
  auto shrink = [&](const TRect& R) {
    return TRect{R.Left + offset.Left, R.Top + offset.Top, R.Right - offset.Right, R.Bottom - offset.Bottom};
  };
  // With no borders the content rectangle equals the whole cell, so the clipped cell can be shrunk
  // directly.
  if (CellBorders.Empty()) {
    CellEditRect = shrink(ClipRect);
    return;
  }
  // Each border takes one pixel from its own side. CellContentRect is not clipped, unlike
  // CellEditRect.
  if (CellBorders.Contains(bLeft)) ++CellContentRect.Left;
  if (CellBorders.Contains(bTop)) ++CellContentRect.Top;
  if (CellBorders.Contains(bRight)) --CellContentRect.Right;
  if (CellBorders.Contains(bBottom)) --CellContentRect.Bottom;
  // When only a border is in view there is no edit area left. Leaving here avoids shrinking an
  // empty rectangle into one whose right edge lies before its left.
  if (!cxGeometry::IntersectRects(CellEditRect, ClipRect, CellContentRect)) {
    CellEditRect = TRect{};
    return;
  }
  CellEditRect = shrink(CellEditRect);
}

// Prepares the edit's view data, then lets the container calculate the view info from CellValue.
// It does not test ItemVisible; callers that want hidden cells skipped go through CheckVisibleInfo
// or test it themselves.
void TcxEditCellViewInfo::CalculateVisibleInfo() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (!container || !container->EditingControl()) return;
  // With auto height the layout has already initialised the cell to measure it.
  if (IsAutoHeight() && ViewData) {
    // The existing view data is only pointed at the current record, which saves a second
    // InitEditViewInfo after GetEditHeight has already run one.
    ViewData->InplaceParams.Position = {EditContainer(), GetRecordIndex()};
    ViewData->SetData(this);
  } else {
    container->InitEditViewInfo(this);
  }
  container->CalculateEditViewInfo(CellValue, this, TPoint{0, 0});
  // Set here as well as in CheckVisibleInfo, so that a direct call also spares the next paint the
  // work.
  FVisibleInfoCalculated = true;
}

bool TcxEditCellViewInfo::IsNeedHint(TcxCanvas* ACanvas, const TPoint& P, String& AText, bool& AIsMultiLine,
                                     TRect& ATextRect, bool& IsNeedOffsetHint) {
  AText.clear();
  IsNeedOffsetHint = false;
  if (!ItemVisible || !ViewInfo) return false;
  // A text cut off by the control's edge counts as not fitting.
  TcxEditingControl* control = GetControl();
  // The hint test works in the edit's own coordinates, so the client area is moved by the edit's
  // position. With the edit at 30,10 and a client area of 0,0,200,100, the visible part is
  // -30,-10,170,90.
  const TRect visible =
      control ? cxGeometry::OffsetRectBy(control->ClientBounds(), -ViewInfo->Left, -ViewInfo->Top) : TRect{};
  return ViewInfo->NeedShowHint(ACanvas, P, visible, ATextRect, AIsMultiLine, AText);
}

// Recalculates the cell for the mouse position and compares the result with a copy of the earlier
// state, so that a mouse move repaints only when something such as a button's hot state looks
// different.
void TcxEditCellViewInfo::UpdateHotTrackState(const TPoint& P) {
  if (!CanHotTrack() || !ViewInfo || !ViewData || !Properties) return;
  TcxCustomInplaceEditContainer* container = EditContainer();
  TcxEditingControl* control = GetControl();
  std::unique_ptr<TcxCustomEditViewInfo> previous(
      static_cast<TcxCustomEditViewInfo*>(Properties->GetViewInfoClass()()));
  // The copy must be taken before CalculateEx, which overwrites ViewInfo in place.
  previous->Assign(ViewInfo.get());
  // The edit style belongs to the control rather than the cell, so it is loaded with this cell's
  // font and colours before the calculation uses it.
  cxInplaceContainer::PrepareCellEditStyle(control->EditStyle(), this);
  ViewData->ContentOffset = GetContentOffset();
  const TPoint origin = GetOrigin();
  // The mouse comes in control coordinates and the cell is laid out relative to its origin: with
  // the origin at 0,40 the point 15,50 becomes 15,10.
  const TPoint point{P.X - origin.X, P.Y - origin.Y};
  ViewData->CalculateEx(container->GetControlCanvas(), CellContentRect, false, ViewInfo.get(), {}, cxmbNone, point);
  // The state is updated during a drag as well, but repainting is left out.
  if (control->DragAndDropState() != ddsNone || !ViewInfo->Repaint(control, previous.get())) return;
  // Unbuffered at the origin, Repaint has already invalidated what changed.
  TcxCustomControlPainter* painter = control->GetControlPainter();
  if ((painter && painter->Buffered()) || origin != TPoint{})
    control->InvalidateArea(cxGeometry::OffsetRectBy(CellContentRect, origin.X, origin.Y), false);
}

bool TcxEditCellViewInfo::HasHintPoint(const TPoint& P) {
  // ClipRect is relative to the origin while P is in control coordinates, so here the rectangle is
  // moved instead of the point.
  const TPoint origin = GetOrigin();
  return cxGeometry::IsPointInRect(cxGeometry::OffsetRectBy(ClipRect, origin.X, origin.Y), P.X, P.Y);
}

// Both tests are needed: the container must name this very cell as its focused one, and the cell's
// record must be the data controller's focused record.
bool TcxEditCellViewInfo::GetFocused() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (!container || !container->EditingControl()) return false;
  return container->GetFocusedCellViewInfo() == this &&
         GetRecordIndex() == container->GetDataController()->FocusedRecordIndex();
}

void TcxEditCellViewInfo::GetDisplayValue(Variant& AValue) {
  TcxCustomInplaceEditContainer* container = EditContainer();
  const Integer record = GetRecordIndex();
  // A cell may stand for no record. With 5 records the indexes 0 to 4 are read, while -1 or 5
  // gives Null instead of reaching the data controller.
  if (container && container->EditingControl() && record >= 0 &&
      record < container->GetDataController()->GetRecordCount())
    AValue = container->GetDisplayValue(Properties, record);
  else
    AValue = Variant::Null();
}

// Supplies the control's background look; without a control the parameters keep their initial
// values.
TcxViewParams TcxEditCellViewInfo::GetEditViewParams() {
  TcxViewParams params;
  if (TcxEditingControl* control = GetControl()) control->Styles()->GetBackgroundParams(params);
  return params;
}

// The item's setting wins over the control's, and only eisbDefault asks the control. An item with
// eisbNever therefore gives ebtHideInactive even when the control says ecsbAlways.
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
    // The result depends on the focus at the time of the call, so a cell that gains or loses focus
    // needs its edit style prepared again for its buttons to change.
    case ecsbFocused: return GetFocused() ? ebtNone : ebtHideInactive;
    case ecsbNever: break;
  }
  return ebtHideInactive;
}

Integer TcxEditCellViewInfo::GetMaxLineCount() {
  TcxEditingControl* control = GetControl();
  return control ? control->GetOptionsInterface()->GetOptionsView()->CellTextMaxLineCount() : 0;
}

bool TcxEditCellViewInfo::IsAutoHeight() {
  TcxEditingControl* control = GetControl();
  return control && control->GetOptionsInterface()->GetOptionsView()->CellAutoHeight();
}

bool TcxEditCellViewInfo::IsEndEllipsis() {
  TcxEditingControl* control = GetControl();
  return control && control->GetOptionsInterface()->GetOptionsView()->CellEndEllipsis();
}

// Inverts each colour channel, so 0x804020 becomes 0x7FBFDF. ColorToRGB must come first because a
// system colour is an index, whose bits mean nothing as channels.
TColor TcxEditCellViewInfo::GetSelectedTextColor() { return TColor(ColorToRGB(ItemViewParams.TextColor) ^ 0xFFFFFF); }

TColor TcxEditCellViewInfo::GetSelectedBackgroundColor() { return TColor(ColorToRGB(ItemViewParams.Color) ^ 0xFFFFFF); }

// Hot tracking takes an edit that supports it and a look whose buttons show it. In the designer it
// is off, and the null tests come first because the last line goes through the view data's style.
bool TcxEditCellViewInfo::CanHotTrack() {
  TcxEditingControl* control = GetControl();
  if (!control || control->IsDesigning() || !Properties || !ViewData || !ViewData->Style()) return false;
  return Properties->GetSupportedOperations().Contains(esoHotTrack) &&
         ViewData->Style()->LookAndFeel()->Painter()->IsButtonHotTrack();
}

bool TcxEditCellViewInfo::Transparent() { return (ViewInfo && ViewInfo->Transparent) || CellTransparent; }

// The value is kept in the cell as well, because PrepareCellEditStyle later writes CellTransparent
// back into the view info; setting only the view info would be lost there.
void TcxEditCellViewInfo::SetTransparent(bool Value) {
  CellTransparent = Value;
  if (ViewInfo) ViewInfo->Transparent = Value;
}

// With auto height the cell is initialised and measured, and CalculateVisibleInfo then reuses that
// view data. Otherwise the control's default height applies, or 0 while there is no view info.
Integer TcxEditCellViewInfo::GetEditHeight() {
  TcxCustomInplaceEditContainer* container = EditContainer();
  if (container && IsAutoHeight()) {
    container->InitEditViewInfo(this);
    return container->GetCellHeight(this);
  }
  TcxEditingControl* control = GetControl();
  return control && control->ViewInfo() ? control->ViewInfo()->DefaultEditHeight() : 0;
}

// Stores the new height in any case and reports whether it differs, so a second call with the same
// height returns false.
bool TcxEditCellViewInfo::ChangedHeight(Integer AOldHeight, Integer ANewHeight) {
  CellHeight = ANewHeight;
  return AOldHeight != ANewHeight;
}

// True means the height changed, say from 20 to 34, and the caller must lay out again. The cell
// then neither recalculates nor repaints itself, since its bounds are out of date.
bool TcxEditCellViewInfo::Refresh(bool ARecalculate) {
  if (!EditContainer()) return false;
  bool result = false;
  if (ARecalculate) {
    if (IsAutoHeight()) result = ChangedHeight(CellHeight, GetEditHeight());
    if (!result) CalculateVisibleInfo();
  } else if (ViewInfo) {
    // Without a recalculation only colours, font and transparency are handed to the existing view
    // info; text and layout stay as they are.
    ItemViewParams = GetEditViewParams();
    ViewInfo->TextColor = ItemViewParams.TextColor;
    ViewInfo->Font = ItemViewParams.Font;
    ViewInfo->BackgroundColor(ItemViewParams.Color);
    ViewInfo->Transparent = HasBackgroundBitmap();
  }
  if (!result) Invalidate(false);
  return result;
}

void cxInplaceContainer::CalculateCellInfo(TcxEditCellViewInfo* ACell, const TRect& ABounds,
                                           const TRect& AVisibleRect) {
  // The bounds must come first: they clear the calculated flag and set the rectangles the content
  // is laid out in. Unlike the lazy path, this calculates the content at once.
  ACell->CalculateCellBounds(ABounds, AVisibleRect);
  ACell->CalculateVisibleInfo();
}

// Loads one cell's look into an edit style. The assignments run inside one update, and the scope
// exit closes it even if a setter throws.
void cxInplaceContainer::PrepareCellEditStyle(TcxCustomEditStyle* AStyle, TcxEditCellViewInfo* ACell) {
  TcxEditingControl* control = ACell->GetControl();
  if (!AStyle || !control) return;
  AStyle->BeginUpdate();
  {
    auto signal = ScopeExit([AStyle] { AStyle->EndUpdate(); });
    TcxContainerStyleValues values = AStyle->AssignedValues();
    // The font bit is cleared up front, so the style does not claim a font of its own when neither
    // the cell nor the control supplies one. Colour and button transparency are always set below,
    // so their bits are switched on.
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
  // Makes the first Calculate fetch the default height, the background and the selection colours
  // before anything is laid out.
  FState = cvis_StyleInvalid;
  CreatePainter();
  FEditCellViewInfoList.reserve(1024);
}

// The order matters: the controller is reset and forgets each cell while the cells still exist,
// then the painter and the cells go, and the brushes return to the cache last.
TcxCustomControlViewInfo::~TcxCustomControlViewInfo() {
  if (TcxCustomControlController* controller = FControl->Controller()) {
    controller->Reset();
    // The items may have let go of the control already, so their cells cannot
    // tell the hit test and the hint that they go.
    for (TcxEditCellViewInfo* cell : FEditCellViewInfoList) controller->HitTestController()->CheckDestroyingItem(cell);
  }
  FPainter.reset();
  ClearEditCells();
  if (TcxBrushCache* cache = FControl->BrushCache()) {
    cache->ReleaseBrush(FBrush);
    cache->ReleaseBrush(FSelectionBrush);
  }
}

void TcxCustomControlViewInfo::ClearEditCells() {
  std::vector<TcxEditCellViewInfo*> cells;
  // The member list is emptied before any cell is deleted, so code reached from a cell's
  // destructor finds no dangling pointers in it. The swap also takes the reserved capacity away,
  // hence the new reserve.
  cells.swap(FEditCellViewInfoList);
  for (TcxEditCellViewInfo* cell : cells) delete cell;
  FEditCellViewInfoList.reserve(1024);
}

TcxCustomLookAndFeelPainter* TcxCustomControlViewInfo::LookAndFeelPainter() const {
  return FControl->LookAndFeel()->Painter();
}

// GetPainterClass returns a factory, which is called with the control. The view info owns the
// result, and an earlier painter is destroyed when it is replaced.
void TcxCustomControlViewInfo::CreatePainter() { FPainter.reset(FControl->GetPainterClass()(FControl)); }

// A descendant has to override this, because the base has no rows to measure and only raises the
// abstract error.
Integer TcxCustomControlViewInfo::CalculateDefaultEditHeight() { AbstractError(); }

void TcxCustomControlViewInfo::SetState(Integer AMask, bool Value) {
  if (Value)
    FState |= AMask;
  else
    FState &= ~AMask;
}

// Brings styles, client area and cells up to date in that order, since each step reads the results
// of the one before. Brush changes are grouped in one cache update that ends even on an exception.
void TcxCustomControlViewInfo::Calculate() {
  TcxBrushCache* cache = FControl->BrushCache();
  cache->BeginUpdate();
  auto leave = ScopeExit([cache] { cache->EndUpdate(); });
  // Heights, colours and brushes are fetched again only after a style change; an ordinary relayout
  // reuses them.
  if (GetState(cvis_StyleInvalid)) {
    SetState(cvis_StyleInvalid, false);
    UpdateDefaultEditHeight();
    FControl->Styles()->GetBackgroundParams(ViewParams);
    cache->SetBrushColor(FBrush, ViewParams.Color);
    UpdateSelectionParams();
    FControl->Invalidate();
  }
  // Must precede DoCalculate, because items take the client rectangle as their visible area.
  FClientRect = FControl->ClientBounds();
  DoCalculate();
  // Cleared last, so a layout that throws stays dirty and ValidateDirty tries again.
  SetState(cvis_IsDirty, false);
}

void TcxCustomControlViewInfo::ValidateDirty() {
  if (GetState(cvis_IsDirty)) Calculate();
}

// True asks the control for a new layout; false only repaints the client area as it was last
// calculated.
void TcxCustomControlViewInfo::Invalidate(bool ARecalculate) {
  if (ARecalculate)
    FControl->LayoutChanged();
  else
    FControl->InvalidateArea(FClientRect, false);
}

void TcxCustomControlViewInfo::DoCalculate() {
  // The item last found under the mouse may no longer be there after a relayout, so the hit test
  // starts afresh.
  if (TcxCustomControlController* controller = FControl->Controller()) controller->ClearHitTestItem();
  for (TcxEditCellViewInfo* cell : FEditCellViewInfoList)
    if (cell->ItemVisible) cell->CalculateVisibleInfo();
}

// Whether the focused or the inactive colours come back depends on the focus at this moment, so
// this has to run again when the focus changes.
void TcxCustomControlViewInfo::UpdateSelectionParams() {
  FControl->Styles()->GetSelectionParams(SelectionParams);
  FControl->BrushCache()->SetBrushColor(FSelectionBrush, SelectionParams.Color);
}

// Takes a cell out of the list and deletes it. A pointer that is not in the list is ignored and
// not deleted, so cells owned elsewhere are unaffected.
void TcxCustomControlViewInfo::RemoveEditCellViewInfo(TcxEditCellViewInfo* ACell) {
  auto it = std::find(FEditCellViewInfoList.begin(), FEditCellViewInfoList.end(), ACell);
  if (it == FEditCellViewInfoList.end()) return;
  FEditCellViewInfoList.erase(it);
  // A cell of an item being destroyed does not tell the hit test itself.
  if (TcxCustomControlController* controller = FControl->Controller())
    controller->HitTestController()->CheckDestroyingItem(ACell);
  delete ACell;
  // The remaining cells are not laid out now; the next ValidateDirty does it, so removing several
  // cells costs one calculation.
  SetState(cvis_IsDirty, true);
}

// ---- the painter ------------------------------------------------------------------------

TcxCustomControlPainter::TcxCustomControlPainter(TcxEditingControl* AOwner)
    : FControl(AOwner), FCanvas(AOwner->Canvas()) {}

TcxCustomControlPainter::~TcxCustomControlPainter() = default;

TcxCustomControlViewInfo* TcxCustomControlPainter::ViewInfo() const { return FControl->ViewInfo(); }

TcxCustomLookAndFeelPainter* TcxCustomControlPainter::Painter() const { return FControl->LookAndFeel()->Painter(); }

// Null while painting is unbuffered, because the bitmap exists only between SetBuffered(true) and
// SetBuffered(false).
TcxCanvas* TcxCustomControlPainter::GetBufferCanvas() const { return FBitmap ? FBitmap->cxCanvas() : nullptr; }

void TcxCustomControlPainter::SetBuffered(bool Value) {
  if (FBuffered == Value) return;
  FBuffered = Value;
  if (Value)
    FBitmap = std::make_unique<TcxBitmap>();
  else
    FBitmap.reset();
  // The view info creates its painter in its own constructor, so the control may not have a view
  // info yet when this is called.
  if (TcxCustomControlViewInfo* viewInfo = ViewInfo()) viewInfo->Invalidate(false);
}

// Draws either directly or into the bitmap, which is then copied to the control in one go to avoid
// flicker. DoPaint need not know which, as it draws on FCanvas.
void TcxCustomControlPainter::Paint() {
  TcxCanvas* controlCanvas = FControl->Canvas();
  if (!controlCanvas->RectVisible(ViewInfo()->ClientRect())) return;
  const bool buffered = FBuffered && FBitmap;
  // Runs however DoPaint ends: FCanvas points to the control's canvas again, and a buffered
  // picture is copied out.
  auto restore = ScopeExit([this, controlCanvas, buffered] {
    FCanvas = controlCanvas;
    if (buffered) controlCanvas->Draw(0, 0, FBitmap.get());
  });
  if (buffered) {
    FBitmap->SetSize(FControl->Width(), FControl->Height());
    TcxCanvas* bufferCanvas = FBitmap->cxCanvas();
    // After a relayout the whole picture is new; otherwise only what the window lost.
    if (FControl->IsLayoutChanged()) {
      bufferCanvas->SetClipRegion(new TcxRegion(ViewInfo()->ClientRect()), roSet);
      // Reset once the full repaint is set up, so that the next paint can limit itself to the
      // window's clip region.
      FControl->SetIsLayoutChanged(false);
    } else {
      bufferCanvas->SetClipRegion(controlCanvas->GetClipRegion(), roSet);
    }
    FCanvas = bufferCanvas;
  }
  DoPaint();
}

void TcxCustomControlPainter::DoPaint() {
  TcxCustomControlViewInfo* viewInfo = ViewInfo();
  FCanvas->SetBrush(viewInfo->Brush());
  FCanvas->FillRect(viewInfo->ClientRect(), viewInfo->ViewParams.Color);
}

// The result tells the caller whether default drawing should be skipped. A missing, hidden or
// clipped-away item counts as done, and without a handler the answer is false.
bool TcxCustomControlPainter::DoCustomDraw(TcxCustomViewInfoItem* AItem, const TcxCustomDrawViewInfoItemEvent& AEvent) {
  if (!AItem || !AItem->ItemVisible || !FCanvas->RectVisible(AItem->ClipRect)) return true;
  bool done = false;
  if (AEvent) AEvent(FControl, FCanvas, AItem, done);
  return done;
}

void TcxCustomControlPainter::DrawEditCell(TcxEditCellViewInfo* ACell, bool AExcludeFromClip) {
  // Comes before the event so that a custom draw handler finds the cell's content already
  // calculated.
  ACell->CheckVisibleInfo();
  if (!DoCustomDraw(ACell, FControl->OnCustomDrawCell()) && ACell->ViewInfo) ACell->ViewInfo->PaintEx(FCanvas);
  // Cutting the cell out of the clip region keeps a background filled later from painting over it.
  // This happens for custom drawn cells too.
  if (AExcludeFromClip) FCanvas->ExcludeClipRect(ACell->ClipRect);
}

// Must be paired with AfterCustomDraw for the same item. There is one saved set of parameters, so
// a second call before that would overwrite it.
void TcxCustomControlPainter::BeforeCustomDraw(TcxCustomViewInfoItem* AItem) {
  FSaveViewParams = AItem->ItemViewParams;
  FCanvas->SetParams(AItem->ItemViewParams);
  // Item and view info now use the canvas's own font, so a font change made on the canvas by a
  // handler also reaches the edit's drawing.
  AItem->ItemViewParams.Font = FCanvas->Font();
  if (auto* cell = dynamic_cast<TcxEditCellViewInfo*>(AItem); cell && cell->ViewInfo)
    cell->ViewInfo->Font = FCanvas->Font();
}

// Undoes what a handler changed, in the item and in the edit's view info alike; otherwise one
// custom drawn paint would leave its font and colours in the next.
void TcxCustomControlPainter::AfterCustomDraw(TcxCustomViewInfoItem* AItem) {
  AItem->ItemViewParams = FSaveViewParams;
  if (auto* cell = dynamic_cast<TcxEditCellViewInfo*>(AItem); cell && cell->ViewInfo) {
    cell->ViewInfo->Font = FSaveViewParams.Font;
    cell->ViewInfo->TextColor = FSaveViewParams.TextColor;
    cell->ViewInfo->BackgroundColor(FSaveViewParams.Color);
  }
}

// ---- control styles -----------------------------------------------------------------------

TcxCustomControlStyles::TcxCustomControlStyles(TPersistent* AOwner)
    : TcxStyles(AOwner), FDefaultStyle(std::make_unique<TcxStyle>(nullptr)) {}

TcxCustomControlStyles::~TcxCustomControlStyles() = default;

TcxEditingControl* TcxCustomControlStyles::Control() const {
  // The const_cast is needed only because GetOwner is not const. An owner that is not an editing
  // control gives null, which the methods here allow for.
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
  // Announces one change after everything is copied, whatever the source was, so the control takes
  // up the final styles.
  NotifyChanged(0);
}

void TcxCustomControlStyles::GetBackgroundParams(TcxViewParams& AParams) {
  GetViewParams(ecs_Background, nullptr, nullptr, AParams);
}

// Focus counts when either the controller or the control's window reports it; otherwise the
// selection gets the inactive style.
void TcxCustomControlStyles::GetSelectionParams(TcxViewParams& AParams) {
  TcxEditingControl* control = Control();
  const bool focused =
      control && ((control->Controller() && control->Controller()->GetFocused()) || control->IsFocused());
  GetViewParams(focused ? ecs_Selection : ecs_Inactive, nullptr, nullptr, AParams);
}

void TcxCustomControlStyles::NotifyChanged(Integer Index) {
  TcxStyles::NotifyChanged(Index);
  // While the control is still being built its parts may not exist, so a style set then must not
  // start a relayout.
  if (TcxEditingControl* control = Control(); control && control->SubClassesCreated()) control->SizeChanged();
}

// Fills in what no style provides: the control's font, no bitmap and the colours of the current
// look. Without a control the inherited defaults stand, and an unknown index keeps the inherited
// colours.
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

// ---- style combination ----------------------------------------------------------------------

namespace {
// Records which values a style has already decided. The values themselves cannot tell, since a
// null bitmap may have been assigned on purpose.
struct TTakenValues {
  bool Bitmap = false, Color = false, Font = false, TextColor = false;
  bool All() const { return Bitmap && Color && Font && TextColor; }
};

void MarkValueTaken(bool& ATaken) { ATaken = true; }

// Copies only what the style has assigned and no earlier style has taken, so the first style to
// assign a value wins.
void TakeStyleValues(TcxStyle* AStyle, TcxViewParams& AParams, TTakenValues& ATaken) {
  const TcxStyleValues values = AStyle->AssignedValues();
  if (!ATaken.Color && values.Contains(svColor)) {
    AParams.Color = AStyle->Color();
    MarkValueTaken(ATaken.Color);
  }
  if (!ATaken.Font && values.Contains(svFont)) {
    AParams.Font = AStyle->Font();
    MarkValueTaken(ATaken.Font);
  }
  if (!ATaken.TextColor && values.Contains(svTextColor)) {
    AParams.TextColor = AStyle->TextColor();
    MarkValueTaken(ATaken.TextColor);
  }
  if (!ATaken.Bitmap && values.Contains(svBitmap)) {
    AParams.Bitmap = AStyle->Bitmap();
    MarkValueTaken(ATaken.Bitmap);
  }
}

// Fills the gaps left by the styles. Without control styles the values not taken keep what AParams
// already holds.
void TakeDefaultViewParams(TcxCustomControlStyles* AStyles, Integer AIndex, void* AData, TcxViewParams& AParams,
                           const TTakenValues& ATaken) {
  if (!AStyles) return;
  TcxViewParams defaults;
  AStyles->GetDefaultViewParams(AIndex, AData, defaults);
  if (!ATaken.Bitmap) AParams.Bitmap = defaults.Bitmap;
  if (!ATaken.Color) AParams.Color = defaults.Color;
  if (!ATaken.Font) AParams.Font = defaults.Font;
  if (!ATaken.TextColor) AParams.TextColor = defaults.TextColor;
}
}  // namespace

// AStyles runs from highest to lowest priority. If the first style assigns only red and the second
// blue and a font, the result is red with the second's font, and the text colour and bitmap come
// from the control's defaults.
void cxInplaceContainer::CombineViewParams(TcxCustomControlStyles* AControlStyles, Integer AIndex, void* AData,
                                           TcxViewParams& AParams, const std::vector<TcxStyle*>& AStyles) {
  AParams = TcxViewParams{};
  TTakenValues taken;
  for (TcxStyle* style : AStyles) {
    // Callers may leave empty slots in the list, and a style that is being destroyed is passed
    // over so that none of its values are picked up.
    if (!style || style->ComponentState().Contains(csDestroying)) continue;
    TakeStyleValues(style, AParams, taken);
    // Once all four values are decided, later styles and the defaults could add nothing.
    if (taken.All()) return;
  }
  TakeDefaultViewParams(AControlStyles, AIndex, AData, AParams, taken);
}
