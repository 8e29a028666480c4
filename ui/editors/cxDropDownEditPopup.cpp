// The drop-down editor's popup window: its frame with shadow, client edge
// and system panel, its size and place against the editor and the work
// area, and sizing by the grip.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxControlsDragImages.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqCore.h"

using cxDropDownEdit::CM_FORWARDCHAR;

namespace {

// Lays out, paints, places and resizes the window that drops down from an editor. The view info
// holds the measurements and look flags; the window mirrors its own settings into it and has it
// recalculated on every layout refresh, after which the editor places its content in ClientRect.
// AdjustSizeToContent chooses a size, and CalculatePosition then finds which way the popup opened
// and puts the size grip in the corner away from the editor. That corner steers painting, hit
// testing and dragging alike. A drag runs from MouseDown through MouseMove to MouseUp and either
// resizes the window live or moves an outline that is applied at the end.
constexpr Integer ShadowWidth = cxContainer::cxContainerShadowWidth;
// The square at the grip corner of a popup without a system panel.
constexpr Integer CornerSizingSize = 10;

bool InRect(const TRect& R, const TPoint& P) { return cxGeometry::IsPointInRect(R, P.X, P.Y); }

// Takes D off every side; a negative D grows the rectangle, which PaintPopupFrame uses to get from
// ClientRect out to its edge.
TRect Shrink(const TRect& R, Integer D) { return cxGeometry::InflateRectBy(R, -D, -D, -D, -D); }

}  // namespace

QV_CLASS_IMPL(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
QV_CLASS_IMPL(TcxCustomEditPopupWindow, TcxCustomPopupWindow)

// ---- view info ---------------------------------------------------------------------------------

Integer TcxCustomEditPopupWindowViewInfo::GetBorderWidth() {
  // The handler is called here without a canvas, only to learn the width, so it must return its
  // width without drawing when the canvas is null.
  if (OnCustomDrawBorder) {
    bool handled = false;
    Integer width = 0;
    OnCustomDrawBorder(this, nullptr, Bounds, handled, width);
    if (handled) return width;
  }
  return Painter ? Painter->GetEditPopupWindowBorderWidth(BorderStyle) : 0;
}

Integer TcxCustomEditPopupWindowViewInfo::GetClientEdgeWidth() {
  return ClientEdge && Painter ? Painter->GetEditPopupWindowClientEdgeWidth(BorderStyle) : 0;
}

// The larger of the fixed minimum and the painter's own size: with a minimum of 20 and a painter
// size of 16 the panel is 20 high.
Integer TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  return std::max(MinSysPanelHeight, SysPanelStyle && Painter ? Painter->PopupPanelSize() : 0);
}

// Adds up what surrounds the client area on each side. With a width of 3 and a 20 high panel at
// the bottom, the extent is 3, 3, 3, 23 before any shadow. It also stores SysPanelHeight, which
// CalculatePopupViewInfo hands to the painter, so a call is not free of side effects.
TRect TcxCustomEditPopupWindowViewInfo::GetBorderExtent() {
  const Integer width = GetBorderWidth() + GetClientEdgeWidth();
  TRect result{width, width, width, width};
  if (Shadow) {
    result.Right += ShadowWidth;
    result.Bottom += ShadowWidth;
  }
  if (SysPanelStyle) {
    SysPanelHeight = GetSysPanelHeight();
    if (IsSizeGripOnTop())
      result.Top += SysPanelHeight;
    else
      result.Bottom += SysPanelHeight;
  } else {
    SysPanelHeight = 0;
  }
  return result;
}

// One line on the side of the panel that faces the client area: the panel's bottom when it lies on
// top, its top when it lies at the bottom. Other styles get no separating line.
TRect TcxCustomEditPopupWindowViewInfo::GetSysPanelBorders() {
  if (!(NativeStyle || BorderStyle == epbsSingle || UseSkins)) return TRect{};
  return IsSizeGripOnTop() ? TRect{0, 0, 0, 1} : TRect{0, 1, 0, 0};
}

void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  if (OnCustomDrawBorder) {
    bool handled = false;
    Integer width = 0;
    OnCustomDrawBorder(this, ACanvas, R, handled, width);
    // A handler that reports itself as having drawn the border replaces the painter's border
    // completely, and R shrinks by the width it gave.
    if (handled) {
      R = Shrink(R, width);
      return;
    }
  }
  if (Painter) Painter->DrawEditPopupWindowBorder(ACanvas, R, BorderStyle, ClientEdge);
}

void TcxCustomEditPopupWindowViewInfo::PaintPopupFrame(TcxCanvas* ACanvas) {
  if (!Painter) return;
  TRect frame = Bounds;
  // The shadow band belongs to the window's own bounds, so the frame is cut back by it first and
  // the border is drawn inside the rest.
  if (Shadow) {
    frame.Right -= ShadowWidth;
    frame.Bottom -= ShadowWidth;
    cxContainer::PaintContainerShadow(ACanvas, frame);
  }
  TRect border = frame;
  DrawBorder(ACanvas, border);
  if (ClientEdge) {
    const Integer edge = GetClientEdgeWidth();
    // ClientRect already lies inside the client edge, so growing it by the edge width gives the
    // rectangle on which the edge is drawn. The second ring goes one pixel further in.
    const TRect outer = Shrink(ClientRect, -edge);
    ACanvas->DrawEdge(outer, true, true);
    if (NativeStyle || BorderStyle != epbsFlat) ACanvas->DrawEdge(Shrink(outer, 1), true, false);
  }
  if (SysPanelStyle)
    Painter->DrawPopupPanelBand(ACanvas, SysPanelBounds, SizeGripRect, CloseButtonRect, SizeGripCorner,
                                CloseButtonState, GetSysPanelBorders(), Painter->GetContainerBorderColor(false),
                                Sizeable, ShowCloseButton);
  Painter->DrawWindowContent(ACanvas, ClientRect);
}

// ---- the popup window -------------------------------------------------------------------------

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit,
                                                   TcxCustomEditPopupWindowViewInfoNew AViewInfoClass)
    : TcxCustomPopupWindow(AEdit) {
  FViewInfo.reset(AViewInfoClass());
  FViewInfo->UpdateStyle(FStyle.get());
  ViewInfo()->CloseButtonState = cxbsNormal;
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() { FSizeFrame.reset(); }

TcxCustomDropDownEdit* TcxCustomEditPopupWindow::Edit() const {
  return static_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

// Like the setters after it, this keeps two copies equal: the window's own code reads its field,
// while layout and painting read the view info. Neither copy may be changed alone. No setter lays
// the popup out again; the next RefreshPopupLayout does that.
void TcxCustomEditPopupWindow::SetBorderStyle(TcxEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  ViewInfo()->BorderStyle = Value;
}

void TcxCustomEditPopupWindow::SetClientEdge(bool Value) {
  FClientEdge = Value;
  ViewInfo()->ClientEdge = Value;
}

void TcxCustomEditPopupWindow::SetCloseButton(bool Value) {
  FCloseButton = Value;
  ViewInfo()->ShowCloseButton = Value;
}

void TcxCustomEditPopupWindow::SetNativeStyle(bool Value) {
  FNativeStyle = Value;
  ViewInfo()->NativeStyle = Value;
}

void TcxCustomEditPopupWindow::SetShadow(bool Value) {
  FShadow = Value;
  ViewInfo()->Shadow = Value;
}

void TcxCustomEditPopupWindow::SetSizeable(bool Value) {
  FSizeable = Value;
  ViewInfo()->Sizeable = Value;
}

void TcxCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  FSysPanelStyle = Value;
  ViewInfo()->SysPanelStyle = Value;
}

void TcxCustomEditPopupWindow::ForwardCharToFocusedControl(Char ACharCode) {
  // GetFocus answers for the calling thread only; with no focused window there the character is
  // dropped.
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, WPARAM(ACharCode), 0);
}

// Works from the outside in: window bounds, minus shadow, minus border and system panel, minus
// client edge, which leaves ClientRect. It needs the current window size and a grip corner that is
// already decided.
void TcxCustomEditPopupWindow::CalculatePopupViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  vi->UpdateStyle(Style());
  vi->Bounds = TRect{0, 0, Width(), Height()};
  // Called for its side effect: it refreshes SysPanelHeight, which the painter needs below. The
  // returned extent is not used.
  vi->GetBorderExtent();
  TRect client = vi->Bounds;
  if (vi->Shadow) {
    client.Right -= ShadowWidth;
    client.Bottom -= ShadowWidth;
  }
  const Integer border = vi->GetBorderWidth();
  if (vi->SysPanelStyle && vi->Painter) {
    vi->Painter->CalculatePopupPanelClientRect(client, vi->SysPanelBounds, vi->SizeGripRect, vi->CloseButtonRect,
                                               vi->SizeGripCorner, TRect{border, border, border, border},
                                               vi->GetSysPanelBorders(), vi->SysPanelHeight, vi->ShowCloseButton,
                                               vi->Sizeable);
    // The area that reacts to the mouse is larger than the drawn grip: it reaches to the outer
    // corner of the panel. With a grip ending at 198 and a panel ending at 200, the last two
    // pixels still size the popup.
    vi->SizeGripSizingRect = vi->SizeGripRect;
    if (vi->Sizeable) {
      TRect& r = vi->SizeGripSizingRect;
      const TRect& band = vi->SysPanelBounds;
      if (vi->IsSizeGripOnTop())
        r.Top = band.Top;
      else
        r.Bottom = band.Bottom;
      if (vi->IsSizeGripOnLeft())
        r.Left = band.Left;
      else
        r.Right = band.Right;
    }
  } else {
    client = Shrink(client, border);
    // Empty rectangles keep the hit tests from finding a grip or close button left over from an
    // earlier layout with a panel.
    vi->SysPanelBounds = vi->SizeGripRect = vi->SizeGripSizingRect = vi->CloseButtonRect = TRect{};
  }
  vi->ClientRect = Shrink(client, vi->GetClientEdgeWidth());
  // The layout can move the close button under a mouse that stands still, so its state is taken
  // from the cursor again.
  UpdateCloseButtonStateFromCursor();
}

// The smallest size that still holds the frame and, in a sizeable popup with a panel, the close
// button and grip side by side. A 16 wide button and a 12 wide grip add 16 + 12 + 10 = 38 to the
// width. In that case the whole view info is recalculated on the way.
TSize TcxCustomEditPopupWindow::GetMinSize() {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  vi->UpdateStyle(Style());
  const TRect extent = vi->GetClientExtent();
  TSize result{extent.Left + extent.Right, extent.Top + extent.Bottom};
  if (FSizeable && FSysPanelStyle) {
    // The band's rectangles do not depend on the popup's size.
    CalculatePopupViewInfo();
    result.cx += vi->CloseButtonRect.Width() + vi->SizeGripSizingRect.Width() + 10;
  }
  return result;
}

void TcxCustomEditPopupWindow::Popup(TWinControl* AFocusedControl) {
  TcxCustomDropDownEdit* edit = Edit();
  if (!edit->HandleAllocated() || !IsWindowVisible(edit->Handle())) edit->FinalizePopup();
  TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TcxCustomEditPopupWindow::AdjustSizeToContent() {
  // While the lock is held CanResize accepts any size, so the bounds set at the end are not
  // adjusted a second time.
  LockCheckSize();
  auto unlock = ScopeExit([&] { UnlockCheckSize(); });
  TcxCustomDropDownEdit* edit = Edit();
  // The last opening may have left the grip in another corner. Measuring starts from the default
  // one, and CalculatePosition picks the real corner from the popup's place.
  ViewInfo()->SizeGripCorner = coBottomRight;
  SetOwnerBounds(edit->GetPopupOwnerBounds());
  const TRect extent = ViewInfo()->GetClientExtent();
  const TSize minSize = GetMinSize();
  TSize content{0, 0};
  edit->AdjustPopupWidth(content);
  // An auto-sized popup is its content plus the extent: 2 + 6 + 120 gives 128. Otherwise a set
  // FPopupWidth counts, and without one the editor's width. The height follows the same pattern,
  // but falls back to the minimum height instead of the editor's.
  Integer width;
  if (FPopupAutoSize)
    width = extent.Left + extent.Right + content.cx;
  else
    width = FPopupWidth > 0 ? FPopupWidth : OwnerBounds().Width();
  if (FSizeable && FMinWidth > 0) width = std::max(width, FMinWidth);
  Integer height;
  if (FPopupAutoSize)
    height = extent.Top + extent.Bottom + content.cy;
  else
    height = FPopupHeight > 0 ? FPopupHeight : std::max(FMinHeight, minSize.cy);
  if (FSizeable && FMinHeight > 0) height = std::max(height, FMinHeight);
  // The minimum from GetMinSize is applied last, so it holds even against an explicitly set
  // smaller size.
  SetBounds(Left(), Top(), std::max(width, minSize.cx), std::max(height, minSize.cy));
}

// Reads the opening direction back from the position the base class chose, by comparing edges.
// With an editor whose top is at 500 and a 200 high popup placed at 300, 300 + 200 meets the
// editor's top, so the popup opened upwards.
TPoint TcxCustomEditPopupWindow::CalculatePosition() {
  SetOwnerBounds(Edit()->GetPopupOwnerBounds());
  TPoint p = TcxCustomPopupWindow::CalculatePosition();
  const TRect owner = GetOwnerScreenBounds();
  const TRect area = cxControls::GetWorkAreaAtPoint(p);
  const Integer w = Width(), h = Height();
  // Flipped means that the popup's right edge is the fixed one: it is aligned with the editor's
  // right, ends at the editor's left, or was pushed against the right end of the work area. The
  // grip then belongs on the left.
  const bool horzFlipped = (AlignHorz() == pahRight && p.X + w == owner.Right && p.X > area.Left) ||
                           p.X + w == owner.Left || (p.X + w == area.Right && p.X < owner.Right);
  const bool vertFlipped = (AlignVert() == pavBottom && p.Y + h == owner.Bottom && p.Y > area.Top) ||
                           p.Y + h == owner.Top || (p.Y + h == area.Bottom && p.Y < owner.Bottom);
  // The grip sits in the corner away from the editor.
  static const TzqCorner corners[2][2] = {{coBottomRight, coTopRight}, {coBottomLeft, coTopLeft}};
  // Indexed by horizontal, then vertical flip: opened upwards but not flipped sideways gives
  // corners[0][1], the top right.
  ViewInfo()->SizeGripCorner = corners[horzFlipped][vertFlipped];
  // Over the editor the popup's shadow band would cover the editor's top.
  if (FShadow && vertFlipped) p.Y += ShadowWidth;
  return p;
}

void TcxCustomEditPopupWindow::CorrectBoundsWithDesktopWorkArea(TPoint& APosition) {
  // A size forced by the work area must not be raised again by the minimums in CanResize.
  LockCheckSize();
  auto unlock = ScopeExit([&] { UnlockCheckSize(); });
  TcxCustomPopupWindow::CorrectBoundsWithDesktopWorkArea(APosition);
}

bool TcxCustomEditPopupWindow::NeedsWorkAreaCorrection() { return Edit()->ActiveProperties()->AllowsPopupResize(); }

// The largest content size that fits on the roomier side of the editor. Opening vertically without
// a shadow, in a work area from 0 to 1000 with the editor at 300 to 320, there are 300 above and
// 680 below, so 680 less the extent is the height.
TSize TcxCustomEditPopupWindow::GetMaxVisualAreaSize() {
  TcxCustomDropDownEdit* edit = Edit();
  SetOwnerBounds(edit->GetPopupOwnerBounds());
  const TRect owner = GetOwnerScreenBounds();
  const TRect area = cxControls::GetWorkAreaAtPoint(owner.TopLeft());
  // Towards the top or left the popup may overlap the editor by its shadow band, so that side
  // gains the band's width.
  const Integer shadow = FShadow ? ShadowWidth : 0;
  TSize result;
  if (Direction() == pdVertical) {
    result.cx = area.Width();
    result.cy = std::max(owner.Top + shadow - area.Top, area.Bottom - owner.Bottom);
  } else {
    result.cx = std::max(owner.Left + shadow - area.Left, area.Right - owner.Right) + 1;
    result.cy = area.Height();
  }
  const TRect extent = ViewInfo()->GetClientExtent();
  result.cx -= extent.Left + extent.Right;
  result.cy -= extent.Top + extent.Bottom;
  return result;
}

// Corrects the proposed size in place and returns true in every case; a refusal is expressed by
// putting the current size back. A popup that is not sizeable, an unchanged size and a held size
// lock pass untouched.
bool TcxCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!FSizeable || (NewWidth == Width() && NewHeight == Height()) || FLockCheckSizeCount != 0) return true;
  const TSize minSize = GetMinSize();
  NewWidth = std::max(NewWidth, std::max(FMinWidth, minSize.cx));
  NewHeight = std::max(NewHeight, std::max(FMinHeight, minSize.cy));
  if (NewWidth == Width() && NewHeight == Height()) return true;
  TcxCustomDropDownEdit* edit = Edit();
  if (!edit->IsIncrementalLookupAvailable() || !edit->ActiveProperties()->HasPopupLookupList()) return true;
  const TRect extent = ViewInfo()->GetClientExtent();
  // A lookup list is asked about the content size alone, and the extent is added back afterwards.
  // With 4 pixels of extent a height of 107 offers the list 103; if it settles on 96, the popup
  // becomes 100 high.
  TSize content{NewWidth - extent.Left - extent.Right, NewHeight - extent.Top - extent.Bottom};
  const TSize maxSize = GetMaxVisualAreaSize();
  if (edit->ILookupData()->CanResizeVisualArea(content, maxSize.cy, maxSize.cx)) {
    NewWidth = std::max(content.cx + extent.Left + extent.Right, minSize.cx);
    NewHeight = std::max(content.cy + extent.Top + extent.Bottom, minSize.cy);
  } else {
    NewWidth = Width();
    NewHeight = Height();
  }
  return true;
}

// The order matters: the content is placed by the ClientRect that the first call works out. The
// editor pointer is checked here because the layout can run without one.
void TcxCustomEditPopupWindow::RefreshPopupLayout() {
  CalculatePopupViewInfo();
  Realign();
  if (TcxCustomDropDownEdit* edit = Edit()) edit->PositionPopupContent(ViewInfo()->ClientRect);
  UpdateWindowShadowRegion();
  if (HandleAllocated()) Invalidate();
}

void TcxCustomEditPopupWindow::UpdateWindowShadowRegion() {
  if (!HandleAllocated()) return;
  TRect bounds{0, 0, Width(), Height()};
  TRect except{};
  if (FShadow) {
    bounds.Right -= ShadowWidth;
    bounds.Bottom -= ShadowWidth;
    if (!FNativeStyle && ViewInfo()->IsSizeGripOnTop()) {
      // Opened upwards: the shadow band over the editor goes, but for the editor's own shadow at its right.
      const TRect owner = GetOwnerScreenBounds();
      // In window coordinates, hence the subtraction of Left(). With popup and editor both
      // starting at 100 and the editor ending at 300, the cut runs from 0 to 200 less the shadow
      // width, over the bottom band only.
      except = TRect{owner.Left - Left(), Height() - ShadowWidth, owner.Right - ShadowWidth - Left(), Height()};
    }
  }
  cxContainer::ApplyWindowShadowRegion(Handle(), bounds, except, FShadow, FNativeStyle);
}

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  RefreshPopupLayout();
}

void TcxCustomEditPopupWindow::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // The system shadow is a window class style, so it takes effect only when the window is created;
  // a later change of FNativeStyle does not add it to an existing window.
  if (FNativeStyle && zqCore::IsWinVistaOrLater) Params.WindowClass.style |= CS_DROPSHADOW;
}

// ---- sizing --------------------------------------------------------------------------------------

Integer TcxCustomEditPopupWindow::GetSizingHitTest(const TPoint& P) {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  if (InRect(vi->CloseButtonRect, P)) return 0;
  if (!FSizeable) return -1;
  const bool top = vi->IsSizeGripOnTop(), left = vi->IsSizeGripOnLeft();
  // Bottom right and top left share the NW-SE diagonal, code 1; the other two corners share NE-SW,
  // code 2.
  const Integer diagonal = top == left ? 1 : 2;
  if (InRect(vi->SizeGripSizingRect, P)) return diagonal;
  // With a system panel the grip is the only place to size by. Without one, the corner square and
  // the two edges away from the editor serve instead.
  if (FSysPanelStyle || InRect(vi->ClientRect, P) || !InRect(vi->Bounds, P)) return -1;
  const TRect& b = vi->Bounds;
  const Integer cornerX = left ? b.Left : b.Right - CornerSizingSize;
  const Integer cornerY = top ? b.Top : b.Bottom - CornerSizingSize;
  if (InRect(TRect{cornerX, cornerY, cornerX + CornerSizingSize, cornerY + CornerSizingSize}, P)) return diagonal;
  const TRect& c = vi->ClientRect;
  if ((top && P.Y < c.Top) || (!top && P.Y >= c.Bottom)) return 3;
  if ((left && P.X < c.Left) || (!left && P.X >= c.Right)) return 4;
  return -1;
}

void TcxCustomEditPopupWindow::HandleSetCursor(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) != Handle() || LOWORD(Message.LParam) != HTCLIENT) {
    TcxCustomPopupWindow::WndProc(Message);
    return;
  }
  // During a drag the code stored at its start counts, so the cursor keeps its shape when the
  // mouse runs off the grip.
  const Integer code =
      FSizingCapture ? FSizingHitTest : GetSizingHitTest(ScreenToClient(cxContainer::GetCursorPosition()));
  // Indexed by code + 1, so that the table starts at code -1: code 3 picks entry 4, the vertical
  // sizing cursor.
  static const TCursor cursors[] = {crDefault, crDefault, crSizeNWSE, crSizeNESW, crSizeNS, crSizeWE};
  if (code <= 0) {
    TcxCustomPopupWindow::WndProc(Message);
    return;
  }
  ::SetCursor(Screen->Cursors(cursors[code + 1]));
  Message.Result = 1;
}

void TcxCustomEditPopupWindow::UpdateCloseButtonState(const TPoint& P, bool ALeftButtonDown) {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  const bool over = vi->ShowCloseButton && InRect(vi->CloseButtonRect, P);
  const TcxButtonState state = !over ? cxbsNormal : ALeftButtonDown ? cxbsPressed : cxbsHot;
  // Without a change nothing is invalidated; otherwise each mouse move over the popup would
  // repaint the button.
  if (state == vi->CloseButtonState) return;
  vi->CloseButtonState = state;
  if (HandleAllocated()) {
    RECT r{vi->CloseButtonRect.Left, vi->CloseButtonRect.Top, vi->CloseButtonRect.Right, vi->CloseButtonRect.Bottom};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TcxCustomEditPopupWindow::UpdateCloseButtonStateFromCursor() {
  if (!HandleAllocated()) return;
  // The high bit of GetAsyncKeyState tells that the button is down now. Requiring the capture as
  // well keeps a press that began in another window from showing the close button as pressed.
  UpdateCloseButtonState(ScreenToClient(cxContainer::GetCursorPosition()),
                         (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 && HasCapture());
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  const TPoint p{X, Y};
  UpdateCloseButtonState(p, Button == mbLeft);
  if (Button != mbLeft) return;
  const Integer code = GetSizingHitTest(p);
  if (code < 1 || code > 4) return;
  if (!HasCapture()) SetCapture(Handle());
  // Kept in screen coordinates, because dragging a top or left grip moves the window and client
  // coordinates would shift with it.
  FCapturePoint = ClientToScreen(p);
  FSizingCapture = true;
  FSizingHitTest = code;
  FSizingStartBounds = BoundsRect();
  if (!FShowContentWhileResize) ShowSizeFrame(FSizingStartBounds);
}

// Turns the mouse's distance from the starting point into new bounds, measured from the starting
// bounds each time so that no rounding or refusal adds up. With a left grip, a start of 100 to 300
// and the mouse 20 to the left, the width is 220 and the left edge 300 - 220 = 80.
TRect TcxCustomEditPopupWindow::CalculateSizingBounds(const TPoint& AMouse) {
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  const Integer mx = AMouse.X - FCapturePoint.X, my = AMouse.Y - FCapturePoint.Y;
  const TRect& start = FSizingStartBounds;
  const bool top = vi->IsSizeGripOnTop(), left = vi->IsSizeGripOnLeft();
  Integer width = start.Width(), height = start.Height();
  if (FSizingHitTest != 3) width = left ? width - mx : width + mx;
  if (FSizingHitTest != 4) height = top ? height - my : height + my;
  // Applies the minimums and the lookup list's wishes before the edges are set, so that the side
  // away from the grip stays put whatever size comes out.
  CanResize(width, height);
  TRect r;
  r.Left = left ? start.Right - width : start.Left;
  r.Right = r.Left + width;
  r.Top = top ? start.Bottom - height : start.Top;
  r.Bottom = r.Top + height;
  // The popup keeps touching the editor sideways.
  const TRect owner = GetOwnerScreenBounds();
  r.Left = std::min(r.Left, owner.Right - 1);
  r.Right = std::max(r.Right, owner.Left + 1);
  TRect clipped;
  // Bounds outside the work area are cut off; where nothing is left the result is empty, which
  // ApplySizingBounds ignores and ShowSizeFrame takes as hiding the outline.
  cxGeometry::IntersectRects(clipped, r, cxControls::GetWorkAreaAtPoint(AMouse));
  return clipped;
}

void TcxCustomEditPopupWindow::ApplySizingBounds(const TRect& R) {
  if (cxGeometry::IsRectEmpty(R)) return;
  TcxCustomDropDownEdit* edit = Edit();
  edit->FPopupSizeChanged = true;
  {
    // The bounds already went through CanResize and were then clipped, so a second check could
    // undo the clipping.
    LockCheckSize();
    auto unlock = ScopeExit([&] { UnlockCheckSize(); });
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
  }
  RefreshPopupLayout();
  edit->SavePopupSize();
}

// Shows or moves the outline; an empty rectangle removes it. The bounds are remembered as well,
// since MouseUp takes the final size from them.
void TcxCustomEditPopupWindow::ShowSizeFrame(const TRect& R) {
  FSizeFrameBounds = R;
  if (cxGeometry::IsRectEmpty(R)) {
    FSizeFrame.reset();
    return;
  }
  // The outline is as thick as the popup's border but at least 2 pixels, so it can be seen around
  // a popup without a border.
  if (!FSizeFrame) FSizeFrame = std::make_unique<TcxSizeFrame>(std::max(ViewInfo()->GetBorderWidth(), 2));
  FSizeFrame->DrawSizeFrame(R);
  FSizeFrame->Show();
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  const TPoint p{X, Y};
  UpdateCloseButtonState(p, Shift.Contains(ssLeft));
  if (!FSizingCapture) return;
  const TRect r = CalculateSizingBounds(ClientToScreen(p));
  if (FShowContentWhileResize)
    ApplySizingBounds(r);
  else
    ShowSizeFrame(r);
}

void TcxCustomEditPopupWindow::StopSizing() {
  if (HasCapture()) ReleaseCapture();
  FSizingCapture = false;
  FSizingHitTest = -1;
  ShowSizeFrame(TRect{});
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  const TPoint p{X, Y};
  if (Button == mbLeft && FSizingCapture) {
    // Has to be read before StopSizing, which clears the remembered bounds by hiding the outline.
    const TRect last = FSizeFrameBounds;
    StopSizing();
    if (!FShowContentWhileResize) ApplySizingBounds(last);
    return;
  }
  TcxCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // Closing takes both a press and a release on the button. This is read before the next line,
  // which turns the pressed state into hot or normal.
  const bool closing = Button == mbLeft && vi->CloseButtonState == cxbsPressed && InRect(vi->CloseButtonRect, p);
  UpdateCloseButtonState(p, false);
  if (closing && CloseQuery()) Edit()->CloseUp(crUnknown);
}

void TcxCustomEditPopupWindow::DoMouseLeave(TControl* AControl) {
  TcxCustomPopupWindow::DoMouseLeave(AControl);
  if (!FSizingCapture) UpdateCloseButtonStateFromCursor();
}

void TcxCustomEditPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  // Ends an outline drag without applying its bounds, since only MouseUp does that. The key still
  // goes on to the base class.
  if (Key == VK_ESCAPE && FSizingCapture) StopSizing();
  TcxCustomPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomEditPopupWindow::DoClosing() {
  TcxCustomPopupWindow::DoClosing();
  // A popup closed in the middle of a drag must leave neither its outline on the screen nor a
  // sizing state for the next opening.
  FSizingCapture = false;
  FSizingHitTest = -1;
  ShowSizeFrame(TRect{});
}

void TcxCustomEditPopupWindow::ModalCloseUp() {
  const TModalResult result = ModalResult();
  // OK counts as Enter and Cancel as cancelling; any other modal result closes without a stated
  // reason.
  Edit()->CloseUp(result == mrOk ? crEnter : result == mrCancel ? crCancel : crUnknown);
}

void TcxCustomEditPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FORWARDCHAR:
      // A character forwarded while the popup is hidden is dropped, and the message never reaches
      // the base class.
      if (IsVisible()) ForwardCharToFocusedControl(Char(Message.WParam));
      return;
    case WM_SETCURSOR: return HandleSetCursor(Message);
    case WM_MOUSEACTIVATE:
      // A popup that leaves the focus in the editor is clicked without taking the activation.
      if (!CaptureFocus()) {
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    default: break;
  }
  TcxCustomPopupWindow::WndProc(Message);
}
