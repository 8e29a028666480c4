/*
 * Lays out, paints and tracks a size grip and a close button in the non-client area of a drop-down
 * window. CalcSize has to run first, because it stores the two rectangles that painting and hit
 * testing read. HitTest then sets the hover flag, NCLButtonDown turns a hovered press into
 * tracking with the mouse captured, and LButtonUp decides whether that was a click. CaptureChanged
 * and MouseLeave undo these states when the mouse is lost.
 */
#include "ui/barext/items/zqBarPopupPanel.h"

#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqCommon.h"

TzqBarPopupPanel::TzqBarPopupPanel(TWinControl* AWindow, IzqBarPopupPanelOwner* AOwner)
    : FWindow(AWindow), FOwner(AOwner) {}

void TzqBarPopupPanel::CalcSize(TMessage& Message) {
  TzqBarPainter* painter = FOwner->PanelPainter();
  if (!painter) return;
  // With WParam set, LParam points to a NCCALCSIZE_PARAMS whose first rectangle is the proposed
  // window; otherwise it points to a plain RECT.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  if (Message.WParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
  const TPoint origin{r->Left, r->Top};
  // The painter works from a zero origin, which keeps the grip and button rectangles
  // window-relative. A window at 100,50 sized 200 by 150 whose bottom is cut to 130 gives a client
  // area of 100,50,300,180.
  TRect client{0, 0, r->Right - r->Left, r->Bottom - r->Top};
  painter->SysPanelCalcSize(client, FGripRect, FCloseButtonRect, FCorner, dynamic_cast<TObject*>(FOwner),
                            FOwner->PanelAllowResizing());
  if (client.Bottom < client.Top) client.Bottom = client.Top;
  if (client.Right < client.Left) client.Right = client.Left;
  *r = RECT{origin.X + client.Left, origin.Y + client.Top, origin.X + client.Right, origin.Y + client.Bottom};
}

void TzqBarPopupPanel::Paint() {
  TzqBarPainter* painter = FOwner->PanelPainter();
  if (!painter || !FWindow->HandleAllocated()) return;
  // The painter takes the panel's parts in screen coordinates.
  const TRect w = cxControls::GetWindowRectOrEmpty(FWindow->Handle());
  painter->SysPanelDraw(FWindow->Handle(), FOwner->PanelAllowResizing(), FMouseAboveCloseButton, FCloseButtonIsTracking,
                        cxGeometry::OffsetRectBy(FCloseButtonRect, w.Left, w.Top),
                        cxGeometry::OffsetRectBy(FGripRect, w.Left, w.Top), FCorner);
}

TPoint TzqBarPopupPanel::ToWindow(const TPoint& AScreen) const {
  const TRect w = cxControls::GetWindowRectOrEmpty(FWindow->Handle());
  return TPoint{AScreen.X - w.Left, AScreen.Y - w.Top};
}

void TzqBarPopupPanel::HitTest(TMessage& Message) {
  const TPoint p = ToWindow(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  if (FOwner->PanelAllowResizing() && cxGeometry::IsPointInRect(FGripRect, p.X, p.Y)) {
    // A corner code makes Windows run its own sizing loop from the grip.
    Message.Result = zqCommon::CornerToHitTest(FCorner);
    return;
  }
  HWND capture = GetCapture();
  const bool above = GetTopWindow(nullptr) == FWindow->Handle() &&
                     (!capture || capture == FWindow->Handle() || FCloseButtonIsTracking) &&
                     cxGeometry::IsPointInRect(FCloseButtonRect, p.X, p.Y);
  SetMouseAboveCloseButton(above);
  // HTBORDER keeps the press a non-client one, so it arrives at NCLButtonDown.
  if (above) Message.Result = HTBORDER;
}

void TzqBarPopupPanel::NCLButtonDown(TMessage&) {
  if (!FMouseAboveCloseButton) return;
  FCloseButtonIsTracking = true;
  SetCapture(FWindow->Handle());
  RepaintFrame();
}

void TzqBarPopupPanel::LButtonUp(TMessage& Message) {
  if (!FCloseButtonIsTracking) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; CaptureChanged would
  // otherwise take this for a lost capture and drop the hover state.
  FCloseButtonIsTracking = false;
  ReleaseCapture();
  POINT sp{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  ClientToScreen(FWindow->Handle(), &sp);
  const TPoint p = ToWindow(TPoint{sp.X, sp.Y});
  if (cxGeometry::IsPointInRect(FCloseButtonRect, p.X, p.Y)) {
    FOwner->PanelCloseClick();
    // The owner closes the bars in that call, so nothing is painted after it.
    return;
  }
  RepaintFrame();
}

void TzqBarPopupPanel::CaptureChanged() {
  if (!FCloseButtonIsTracking) return;
  FCloseButtonIsTracking = false;
  FMouseAboveCloseButton = false;
  RepaintFrame();
}

void TzqBarPopupPanel::MouseLeave() {
  if (!FMouseAboveCloseButton) return;
  FMouseAboveCloseButton = false;
  RepaintFrame();
}

void TzqBarPopupPanel::SetMouseAboveCloseButton(bool Value) {
  if (FMouseAboveCloseButton == Value) return;
  FMouseAboveCloseButton = Value;
  RepaintFrame();
}

void TzqBarPopupPanel::RepaintFrame() {
  // A WParam of 1 asks for the whole frame to be redrawn.
  if (FWindow->HandleAllocated()) SendMessage(FWindow->Handle(), WM_NCPAINT, 1, 0);
}
