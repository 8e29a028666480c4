/*
 * Runs a popup from opening to closing. Popup() takes the font, fits the window round its
 * children, works out a place and then shows it, in that order because the position depends on the
 * final size. Painting goes through FCanvas, which draws on FFormCanvas and has a device context
 * just for the length of PaintFrame(). WndProc() and Deactivate() watch the activation: the
 * previous window's caption is kept looking active while the popup is up, and losing the
 * activation ends in CloseUp().
 */
#include "ui/foundation/cxPopupWindow.h"

#include "framework/Graphics.h"
#include "ui/foundation/cxControls.h"

QV_CLASS_IMPL(TcxPopupWindow, TForm)

TcxPopupWindow::TcxPopupWindow()
    : TForm(nullptr),
      FFormCanvas(std::make_unique<TCanvas>()),
      FCanvas(std::make_unique<TcxCanvas>(FFormCanvas.get())) {
  // The base is named because this class's own SetBorderStyle(), which takes a
  // TcxPopupBorderStyle, hides the form's.
  TForm::SetBorderStyle(bsNone);
  SetDefaultMonitor(dmDesktop);
  SetFormStyle(fsStayOnTop);
}

TcxPopupWindow::~TcxPopupWindow() = default;

// The side asked for is ignored, as the frame is equally wide all round. The numbers match the
// rings DrawFrame() paints: one for the flat styles, two for pbs3D.
Integer TcxPopupWindow::GetFrameWidth(TcxBorder) {
  switch (FBorderStyle) {
    case pbsUltraFlat:
    case pbsFlat: return 1;
    case pbs3D: return 2;
    default: return 0;
  }
}

Integer TcxPopupWindow::GetBorderWidth(TcxBorder ABorder) { return GetFrameWidth(ABorder) + FBorderSpace; }

TRect TcxPopupWindow::GetClientBounds() {
  const TRect r = ClientRect();
  return Rect(r.Left + GetBorderWidth(bLeft), r.Top + GetBorderWidth(bTop), r.Right - GetBorderWidth(bRight),
              r.Bottom - GetBorderWidth(bBottom));
}

TRect TcxPopupWindow::GetOwnerScreenBounds() {
  // Without a parent the bounds are taken as screen coordinates already.
  if (!FOwnerParent) return FOwnerBounds;
  const TPoint a = FOwnerParent->ClientToScreen(FOwnerBounds.TopLeft());
  const TPoint b = FOwnerParent->ClientToScreen(FOwnerBounds.BottomRight());
  return Rect(a.X, a.Y, b.X, b.Y);
}

void TcxPopupWindow::InitFont() {
  if (FOwnerParent) Font()->Assign(FOwnerParent->Font());
}

void TcxPopupWindow::MoveChildren(Integer ADX, Integer ADY) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + ADX, c->Top() + ADY, c->Width(), c->Height());
  }
}

void TcxPopupWindow::SetBorderStyle(TcxPopupBorderStyle AValue) {
  // Uses the widths of the style still in force, so it has to run before the assignment.
  MoveChildren(-GetBorderWidth(bLeft), -GetBorderWidth(bTop));
  FBorderStyle = AValue;
}

void TcxPopupWindow::SetBorderSpace(Integer AValue) {
  MoveChildren(-GetBorderWidth(bLeft), -GetBorderWidth(bTop));
  FBorderSpace = AValue;
}

// Measures the children, then moves them inwards by the border. With pbs3D and a space of 3 the
// border is 5, so a single child of 100 by 40 at 0,0 goes to 5,5 and the window becomes 110 by 50.
// Without children the size stays.
void TcxPopupWindow::AdjustSizeToContent() {
  if (!FAdjustable) return;
  Integer right = 0, bottom = 0;
  const Integer left = GetBorderWidth(bLeft), top = GetBorderWidth(bTop);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
    c->SetBounds(c->Left() + left, c->Top() + top, c->Width(), c->Height());
  }
  if (right > 0 || ControlCount() > 0) SetWidth(left + right + GetBorderWidth(bRight));
  if (bottom > 0 || ControlCount() > 0) SetHeight(top + bottom + GetBorderWidth(bBottom));
}

// p is the window's corner, a the point whose monitor supplies the work area. Example for
// pdVertical, pahLeft and pavBottom: owner from 100,300 to 200,320, window 200 high, work area 0
// to 500 vertically. p.Y is 320, and 320 + 200 passes 500; 180 are free below and 300 above, so
// vert turns to pavTop and p.Y becomes 300 - 200 = 100.
TPoint TcxPopupWindow::CalculatePosition() {
  const TRect r = GetOwnerScreenBounds();
  TcxPopupAlignHorz horz = FAlignHorz;
  TcxPopupAlignVert vert = FAlignVert;
  const Integer w = Width(), h = Height();
  TPoint p, a;
  if (horz == pahCenter) a.X = p.X = (r.Left + r.Right - w) / 2;
  if (vert == pavCenter) a.Y = p.Y = (r.Top + r.Bottom - h) / 2;
  auto placeVertical = [&] {
    if (horz == pahLeft)
      p.X = a.X = r.Left;
    else if (horz == pahRight)
      p.X = r.Right - w, a.X = r.Right;
    if (vert == pavTop)
      p.Y = r.Top - h, a.Y = r.Top;
    else if (vert == pavBottom)
      p.Y = a.Y = r.Bottom;
  };
  auto placeHorizontal = [&] {
    if (horz == pahLeft)
      p.X = r.Left - w, a.X = r.Left;
    else if (horz == pahRight)
      p.X = a.X = r.Right;
    if (vert == pavTop)
      p.Y = a.Y = r.Top;
    else if (vert == pavBottom)
      p.Y = r.Bottom - h, a.Y = r.Bottom;
  };
  const bool vertical = FDirection == pdVertical;
  vertical ? placeVertical() : placeHorizontal();
  const TRect wa = cxControls::GetWorkAreaAtPoint(a);
  if (vertical) {
    const bool moreAbove = wa.Bottom - r.Bottom < r.Top - wa.Top;
    if (vert == pavTop && p.Y < wa.Top && !moreAbove)
      vert = pavBottom;
    else if (vert == pavBottom && p.Y + h > wa.Bottom && moreAbove)
      vert = pavTop;
    placeVertical();
  } else {
    const bool moreLeft = wa.Right - r.Right < r.Left - wa.Left;
    if (horz == pahLeft && p.X < wa.Left && !moreLeft)
      horz = pahRight;
    else if (horz == pahRight && p.X + w > wa.Right && moreLeft)
      horz = pahLeft;
    placeHorizontal();
  }
  if (vertical || horz == pahCenter) {
    // The left edge is corrected last, so a window wider than the work area shows its left part.
    if (p.X + w > wa.Right) p.X = wa.Right - w;
    if (p.X < wa.Left) p.X = wa.Left;
  }
  if (!vertical || vert == pavCenter) {
    if (p.Y + h > wa.Bottom) p.Y = wa.Bottom - h;
    if (p.Y < wa.Top) p.Y = wa.Top;
  }
  return p;
}

void TcxPopupWindow::DrawFrame() {
  const TRect r = Rect(0, 0, Width(), Height());
  switch (FBorderStyle) {
    case pbsUltraFlat: FCanvas->FrameRect(r, FFrameColor); break;
    case pbsFlat: FCanvas->DrawEdge(r, false, false); break;
    case pbs3D:
      FCanvas->DrawEdge(r, false, true);
      FCanvas->DrawEdge(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), false, false);
      break;
    case pbsNone: break;
  }
}

void TcxPopupWindow::CloseUp() { Hide(); }

void TcxPopupWindow::Popup() {
  InitFont();
  AdjustSizeToContent();
  const TPoint p = CalculatePosition();
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  CloseUp();
}

// The form's own painting first, then the frame over it.
void TcxPopupWindow::PaintFrame() {
  HDC dc = GetDC(Handle());
  FFormCanvas->SetHandle(dc);
  DrawFrame();
  // Taken off the canvas before the release, so FCanvas is not left with a released context.
  FFormCanvas->SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

void TcxPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      TForm::WndProc(Message);
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // On activation LParam is the window that loses it and can be null. WM_NCACTIVATE with
        // TRUE draws that window's caption as active although the popup now has the activation.
        FPrevActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        if (FPrevActiveWindow) SendMessageW(FPrevActiveWindow, WM_NCACTIVATE, TRUE, 0);
      }
      break;
    case WM_ACTIVATEAPP:
      TForm::WndProc(Message);
      if (!Message.WParam) {
        if (FPrevActiveWindow) SendMessageW(FPrevActiveWindow, WM_NCACTIVATE, FALSE, 0);
        CloseUp();
      }
      break;
    case WM_PAINT:
      TForm::WndProc(Message);
      PaintFrame();
      break;
    case CM_VISIBLECHANGED:
      TForm::WndProc(Message);
      VisibleChanged();
      break;
    default: TForm::WndProc(Message);
  }
}
