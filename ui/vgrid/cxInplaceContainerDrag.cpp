// Sizing drags, timed scrolling near the edges and the drag image with its
// mouse hook.

#include "ui/vgrid/cxInplaceContainerDrag.h"

#include <cmath>

#include "core/Exceptions.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqHooks.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerController.h"

// Turns mouse movement into size steps, timed scrolling and a moving picture. A sizing drag fixes
// its direction, bounds and step at the start, converts each move into a step count, and applies
// the count either during the move or once at the end. The scrolling objects only switch a timer
// when the mouse position is checked; each tick then moves a scroll bar through the controller, so
// scrolling goes on while the mouse rests. The drag picture is moved by a mouse hook that serves a
// single control held in a file-wide pointer, which has to be set and released together with the
// hook.
QV_CLASS_IMPL(TcxSizingDragAndDropObject, TcxDragAndDropObject)
QV_CLASS_IMPL(TcxAutoScrollingObject, TObject)
QV_CLASS_IMPL(TcxControllerAutoScrollingObject, TcxAutoScrollingObject)
QV_CLASS_IMPL(TcxDragImageHelper, TObject)

namespace {

// Halves go to the even neighbour, as the sizing steps are counted.
Integer RoundSteps(Integer ADistance, Integer AStep) {
  // With the default rounding mode, 5 pixels at step 2 give 2.5 and become 2 steps, while 7 pixels
  // give 3.5 and become 4. The step must not be zero.
  return static_cast<Integer>(std::nearbyint(static_cast<double>(ADistance) / AStep));
}

// Position + ADelta kept within [Min, Max - PageSize + 1].
Integer ClampScrollPos(TcxControlScrollBar* ABar, Integer APos) {
  // With Max 99 and a page of 10 the last position is 90, which shows 90 to 99.
  const Integer upper = ABar->Max() - ABar->PageSize() + 1;
  if (APos > upper) APos = upper;
  // Checked last so that Min wins when the page is larger than the whole range and the upper limit
  // falls below Min.
  if (APos < ABar->Min()) APos = ABar->Min();
  return APos;
}

// Not owned: the hook must be released before this control is destroyed, because the hook
// procedure calls into it.
TcxEditingControl* gDragImageControl = nullptr;

void DragImageMouseHook(int32_t ACode, WPARAM wParam, LPARAM lParam, LRESULT&) {
  TcxEditingControl* control = gDragImageControl;
  // Windows hook rules reserve negative codes for passing on without processing.
  if (!control || ACode < 0) return;
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  switch (wParam) {
    case WM_MOUSEMOVE:
      // The hook reports the cursor in screen coordinates, which is what the helper's DragAndDrop
      // expects.
      if (control->Dragging() && control->DragHelper() && info) control->DragHelper()->DragAndDrop(info->pt);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: control->FreeDragImageHelper(); break;
    default: break;
  }
}

}  // namespace

namespace cxInplaceContainer {

void SetDragImageMouseHook(TcxEditingControl* AControl) {
  // The hook serves one control: a new one takes it over.
  if (gDragImageControl) ReleaseDragImageMouseHook();
  // Set after the release above, which clears the pointer.
  gDragImageControl = AControl;
  zqHooks::SetHookProc(htMouse, &DragImageMouseHook);
}

void ReleaseDragImageMouseHook() {
  zqHooks::ReleaseHookProc(&DragImageMouseHook);
  gDragImageControl = nullptr;
}

TcxEditingControl* DragImageHookControl() { return gDragImageControl; }

}  // namespace cxInplaceContainer

// ---- sizing ------------------------------------------------------------------------------

TcxEditingControl* TcxSizingDragAndDropObject::EditingControl() const {
  return dynamic_cast<TcxEditingControl*>(Control());
}

TObject* TcxSizingDragAndDropObject::DragItem() const {
  TcxEditingControl* control = EditingControl();
  return control && control->Controller() ? control->Controller()->DragItem() : nullptr;
}

// Null covers several cases alike: no editing control, no controller, no drag item, or an item
// that does not support sizing.
IcxDragSizing* TcxSizingDragAndDropObject::Sizing() const { return dynamic_cast<IcxDragSizing*>(DragItem()); }

// Only the coordinate along the sizing direction is snapped; the other stays at the start. From
// start 100 with step 8, a mouse at 113 is 1.625 steps away, rounds to 2 and gives 116.
TPoint TcxSizingDragAndDropObject::CalculateDragPos(const TPoint& P) const {
  const Integer start = Coordinate(FStartPos);
  const Integer snapped = start + RoundSteps(Coordinate(P) - start, FSizeDelta) * FSizeDelta;
  TPoint result = FStartPos;
  (FDirection == dsdHorz ? result.X : result.Y) = snapped;
  return result;
}

void TcxSizingDragAndDropObject::BeginDragAndDrop() {
  IcxDragSizing* sizing = Sizing();
  // Nothing to size: the drag ends before it begins, without a word.
  if (!sizing) Abort();
  // The direction comes first because the area, the step and Coordinate all depend on it. A sizing
  // object was found, so the control and its controller exist here.
  FDirection = EditingControl()->Controller()->IsRowSizing() ? dsdVert : dsdHorz;
  FDragBounds = sizing->GetSizingArea(FDirection);
  // A step below one pixel would count nothing.
  FSizeDelta = std::max<Integer>(1, sizing->GetSizingStep(FDirection));
  FStartPos = CurMousePos;
  // Needs the start position and step set above; at the start point the distance is zero, so the
  // mark begins exactly there.
  FDragPos = CalculateDragPos(CurMousePos);
  FDynamicUpdate = sizing->IsLiveSizing();
  TcxDragAndDropObject::BeginDragAndDrop();
}

void TcxSizingDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  Accepted = true;
  const Integer c = Coordinate(P);
  const Integer low = FDirection == dsdHorz ? FDragBounds.Left : FDragBounds.Top;
  const Integer high = FDirection == dsdHorz ? FDragBounds.Right : FDragBounds.Bottom;
  // A move outside the bounds leaves the last step count and mark as they were, so releasing there
  // applies the last size reached inside.
  if (c < low || c > high) return;
  const Integer distance = c - Coordinate(FStartPos);
  // Live sizing cuts off towards zero, so only completed steps count, while the mark snaps to the
  // nearest one: 16 pixels at step 10 are 1 live step but 2 for the mark.
  FDelta = FDynamicUpdate ? distance / FSizeDelta : RoundSteps(distance, FSizeDelta);
  const TPoint pos = CalculateDragPos(P);
  // The position is compared too, because a drag that returns to its start has zero steps and must
  // still bring the mark back.
  if (FDelta == 0 && Coordinate(pos) == Coordinate(FDragPos)) return;
  // Comes before FDragPos changes, since the mark's rectangle is computed from it and the old line
  // can only be erased at its old place.
  SetDirty(true);
  FDragPos = pos;
  // Live steps count on from the point where they were applied; a move
  // short of a whole step applies nothing and keeps the start, so that slow
  // moves add up.
  if (FDynamicUpdate && FDelta != 0) {
    if (IcxDragSizing* sizing = Sizing()) sizing->ApplySizingDelta(FDirection, FDelta);
    FStartPos = P;
  }
  TcxDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxSizingDragAndDropObject::EndDragAndDrop(bool Accepted) {
  TcxDragAndDropObject::EndDragAndDrop(Accepted);
  TcxEditingControl* control = EditingControl();
  // Live sizing has already applied its steps during the moves, so applying FDelta again would
  // size twice.
  if (!Accepted || FDynamicUpdate || FDelta == 0 || !control || control->Controller()->DragCancel()) return;
  if (IcxDragSizing* sizing = Sizing()) sizing->ApplySizingDelta(FDirection, FDelta);
}

TRect TcxSizingDragAndDropObject::GetSizingMarkBounds() {
  // The line lies just before the position: at X 100 it runs from 99 to 100, covering pixel column
  // 99.
  if (FDirection == dsdHorz) return TRect{FDragPos.X - 1, FDragBounds.Top, FDragPos.X, FDragBounds.Bottom};
  return TRect{FDragBounds.Left, FDragPos.Y - 1, FDragBounds.Right, FDragPos.Y};
}

void TcxSizingDragAndDropObject::InvertSizingMark() {
  if (FDynamicUpdate || !Control() || !Canvas()) return;
  const TRect mark = GetSizingMarkBounds();
  TRect visible{};
  // The intersection only decides whether any part of the mark is in view; the whole mark is
  // inverted, and the clipped rectangle is not used.
  if (cxGeometry::IntersectRects(visible, mark, Control()->ClientBounds())) Canvas()->InvertRect(mark);
}

// Drawn and erased alike: each change inverts the line once.
void TcxSizingDragAndDropObject::DirtyChanged() {
  InvertSizingMark();
  TcxDragAndDropObject::DirtyChanged();
}

void TcxSizingDragAndDropObject::BeforePaint() {
  // A mark that is not dirty is on the screen. It is inverted off here and back on in AfterPaint,
  // so the two calls must come in pairs around a paint, with no change of the dirty state between
  // them.
  if (!Dirty()) InvertSizingMark();
}

void TcxSizingDragAndDropObject::AfterPaint() {
  if (!Dirty()) InvertSizingMark();
}

TCursor TcxSizingDragAndDropObject::GetDragDropCursor(bool) { return FDirection == dsdHorz ? crHSplit : crVSplit; }

// ---- timed scrolling ---------------------------------------------------------------------

TcxAutoScrollingObject::TcxAutoScrollingObject(TObject* AOwner)
    : FOwner(AOwner), FTimer(std::make_unique<TcxTimer>(nullptr)) {
  // Nothing scrolls until a check finds the mouse in place.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(50);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxAutoScrollingObject::HandleTimer));
}

TcxAutoScrollingObject::~TcxAutoScrollingObject() { FTimer->SetEnabled(false); }

bool TcxAutoScrollingObject::Active() const { return FTimer->Enabled(); }

bool TcxAutoScrollingObject::Check(const TPoint& P) {
  const bool inside = cxGeometry::IsPointInRect(FArea, P.X, P.Y);
  FTimer->SetEnabled(inside);
  return inside;
}

void TcxAutoScrollingObject::SetParams(const TRect& AArea, TScrollBarKind AKind, Integer AIncrement,
                                       TScrollCode ACode) {
  FArea = AArea;
  FKind = AKind;
  FCode = ACode;
  // The sign is settled here, so DoScroll can add the value as it is: an increment of 3 is kept as
  // -3 for scLineUp.
  FIncrement = ACode == scLineUp ? -AIncrement : AIncrement;
}

void TcxAutoScrollingObject::Stop() { FTimer->SetEnabled(false); }

void TcxAutoScrollingObject::HandleTimer(TObject*) { DoScroll(); }

TcxControlScrollBar* TcxAutoScrollingObject::GetScrollBar(TScrollBarKind AKind) {
  TcxControl* control = GetControl();
  if (!control) return nullptr;
  return AKind == sbVertical ? control->VScrollBar() : control->HScrollBar();
}

bool TcxAutoScrollingObject::ScrollBy(TScrollBarKind AKind, TScrollCode ACode, Integer ADelta) {
  TcxControlScrollBar* bar = GetScrollBar(AKind);
  if (!bar || !bar->Visible()) return false;
  // Near the end the step is shortened: from 88 with an increment of 5 and a last position of 90,
  // the bar goes to 90, and the next tick finds nothing to move.
  Integer pos = ClampScrollPos(bar, bar->Position() + ADelta);
  if (pos == bar->Position()) return false;
  if (auto* control = dynamic_cast<TcxEditingControl*>(GetControl())) control->Controller()->Scroll(AKind, ACode, pos);
  return true;
}

void TcxAutoScrollingObject::DoScroll() { ScrollBy(FKind, FCode, FIncrement); }

// ---- the controller's auto-scrolling -------------------------------------------------------

TcxControllerAutoScrollingObject::TcxControllerAutoScrollingObject(TcxCustomControlController* AOwner)
    : TcxAutoScrollingObject(AOwner) {}

TcxCustomControlController* TcxControllerAutoScrollingObject::Controller() const {
  return static_cast<TcxCustomControlController*>(FOwner);
}

TcxControl* TcxControllerAutoScrollingObject::GetControl() { return Controller()->EditingControl(); }

// Switches DoScroll from the single direction of SetParams to the sides found by CheckBounds. The
// increment keeps its given sign, as ScrollInDirection negates it for left and top.
void TcxControllerAutoScrollingObject::SetBoundsParams(const TRect& AClientArea, bool ACheckHorz, Integer AIncrement,
                                                       bool ACheckVert) {
  FArea = AClientArea;
  FCheckHorz = ACheckHorz;
  FCheckVert = ACheckVert;
  FIncrement = AIncrement;
  FBoundsMode = true;
}

bool TcxControllerAutoScrollingObject::CheckBounds(const TPoint& P) {
  // Sides from the previous check are dropped first, so a mouse that has come back inside leaves
  // none and the timer stops.
  FDirections = TcxNeighbors{};
  if (!cxGeometry::IsPointInRect(FArea, P.X, P.Y)) {
    if (FCheckHorz) {
      if (P.X < FArea.Left) FDirections += nLeft;
      // Right and bottom edges count as outside: for an area from 0 to 100, X 99 is inside and X
      // 100 scrolls right.
      if (P.X >= FArea.Right) FDirections += nRight;
    }
    if (FCheckVert) {
      if (P.Y < FArea.Top) FDirections += nTop;
      if (P.Y >= FArea.Bottom) FDirections += nBottom;
    }
  }
  // A mouse beyond an unchecked side only finds no direction, and the timer stays off.
  const bool found = !FDirections.Empty();
  FTimer->SetEnabled(found);
  return found;
}

void TcxControllerAutoScrollingObject::ScrollInDirection(TcxNeighbor ADirection) {
  const TScrollBarKind kind = ADirection == nLeft || ADirection == nRight ? sbHorizontal : sbVertical;
  const bool back = ADirection == nLeft || ADirection == nTop;
  ScrollBy(kind, back ? scLineUp : scLineDown, back ? -FIncrement : FIncrement);
}

void TcxControllerAutoScrollingObject::DoScroll() {
  if (!FBoundsMode) {
    TcxAutoScrollingObject::DoScroll();
    return;
  }
  // Beyond a corner two sides are set, and one tick scrolls both bars.
  for (TcxNeighbor direction : {nLeft, nTop, nRight, nBottom})
    if (FDirections.Contains(direction)) ScrollInDirection(direction);
}

// ---- drag image ---------------------------------------------------------------------------

TcxDragImageHelper::TcxDragImageHelper(TcxEditingControl* AControl, const TPoint& ADragPos)
    : FDragControl(AControl), FDragPos(ADragPos) {
  InitDragImage();
}

TcxDragImageHelper::~TcxDragImageHelper() {
  if (FDragImageVisible) Hide();
}

TRect TcxDragImageHelper::GetDragPictureBounds() {
  TRect bounds{};
  FDragControl->GetDragImageBounds(bounds);
  return bounds;
}

void TcxDragImageHelper::InitDragImage() {
  const TRect bounds = GetDragPictureBounds();
  // Usually negative: an element at (40, 20) grabbed at (50, 25) gives (-10, -5), so a cursor at
  // (300, 200) later puts the picture at (290, 195). The drag position and the bounds must share
  // one coordinate system.
  HotSpot = TPoint{bounds.Left - FDragPos.X, bounds.Top - FDragPos.Y};
  // Moved to a zero origin so that DragImageRect can simply add the screen position.
  DragPictureBounds = cxGeometry::OffsetRectBy(bounds, -bounds.Left, -bounds.Top);
  DragImage = std::make_unique<TcxDragImage>();
  DragImage->SetBounds(0, 0, DragPictureBounds.Width(), DragPictureBounds.Height());
  FDragControl->PaintDragImage(DragImage->Image(), DragImage->Canvas());
}

TRect TcxDragImageHelper::DragImageRect() const {
  return cxGeometry::OffsetRectBy(DragPictureBounds, MousePos.X, MousePos.Y);
}

void TcxDragImageHelper::SetDragImageVisible(bool Value) {
  if (Value)
    Show();
  else
    Hide();
}

void TcxDragImageHelper::Show() {
  FDragImageVisible = true;
  // Placed before it is shown, so it does not appear at its former spot. SW_SHOWNA shows it
  // without activating it, leaving the focus where it is.
  DragImage->MoveTo(MousePos);
  DragImage->Show(SW_SHOWNA);
}

void TcxDragImageHelper::Hide() {
  FDragImageVisible = false;
  DragImage->Hide();
}

void TcxDragImageHelper::DragAndDrop(const TPoint& P) {
  MousePos = TPoint{P.X + HotSpot.X, P.Y + HotSpot.Y};
  MoveImage(MousePos);
}

void TcxDragImageHelper::MoveImage(const TPoint& P) {
  DragImage->MoveTo(P);
  // The first move also brings up a picture that is still hidden.
  if (!DragImage->Visible()) DragImage->Show(SW_SHOWNA);
}
