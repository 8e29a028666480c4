// Painting, under a control, what its parent and the parent's lower
// children show there, for controls that draw on a transparent background.

#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace cxGraphics {

namespace {

// Restores the DC however the painting ends.
class TSavedDC {
 public:
  explicit TSavedDC(HDC ADC) : FDC(ADC), FSaved(SaveDC(ADC)) {}
  ~TSavedDC() { RestoreDC(FDC, FSaved); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// Marks the control as painting into another's DC for the duration.
class TPaintCopy {
 public:
  explicit TPaintCopy(TWinControl* AControl) : FControl(AControl) {
    if (FControl) FControl->SetControlState(FControl->ControlState() + csPaintCopy);
  }
  ~TPaintCopy() {
    if (FControl) FControl->SetControlState(FControl->ControlState() - csPaintCopy);
  }
  TPaintCopy(const TPaintCopy&) = delete;
  TPaintCopy& operator=(const TPaintCopy&) = delete;

 private:
  TWinControl* FControl;
};

TPoint ClientOriginIn(HWND AWnd, HWND AParent) {
  POINT p{0, 0};
  MapWindowPoints(AWnd, AParent, &p, 1);
  return p;
}

// Paints one window into ADC, whose logical coordinates are the window's
// client coordinates; R is the part wanted, in the same coordinates.
void PaintWindow(HWND AWnd, HDC ADC, TRect R, bool ADrawBorder) {
  if (!RectVisible(ADC, &R)) return;
  TPaintCopy paintCopy(FindControl(AWnd));
  TSavedDC saved(ADC);
  if (ADrawBorder) {
    auto* helper = dynamic_cast<IcxPaintControlsHelper*>(FindControl(AWnd));
    const LONG_PTR style = GetWindowLongPtr(AWnd, GWL_STYLE), exStyle = GetWindowLongPtr(AWnd, GWL_EXSTYLE);
    UINT edge = 0, flags = BF_RECT;
    if (exStyle & WS_EX_CLIENTEDGE) {
      edge = EDGE_SUNKEN;
    } else if (style & WS_BORDER) {
      edge = BDR_SUNKENOUTER;
      flags |= BF_FLAT | BF_MONO;
    }
    if (edge && (!helper || helper->AllowDrawBorder())) {
      // The window's border lies outside its client area.
      TRect window, client;
      GetWindowRect(AWnd, &window);
      GetClientRect(AWnd, &client);
      POINT origin{0, 0};
      ClientToScreen(AWnd, &origin);
      TRect whole{window.Left - origin.X, window.Top - origin.Y, window.Right - origin.X, window.Bottom - origin.Y};
      DrawEdge(ADC, &whole, edge, flags);
      IntersectClipRect(ADC, client.Left, client.Top, client.Right, client.Bottom);
    }
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(AWnd, region) != ERROR) {
    // The window region is in window coordinates; the clip region in device ones.
    TRect window;
    GetWindowRect(AWnd, &window);
    POINT origin{0, 0};
    ClientToScreen(AWnd, &origin);
    POINT device{0, 0};
    LPtoDP(ADC, &device, 1);
    OffsetRgn(region, window.Left - origin.X + device.X, window.Top - origin.Y + device.Y);
    ExtSelectClipRgn(ADC, region, RGN_AND);
  }
  DeleteObject(region);
  IntersectClipRect(ADC, R.Left, R.Top, R.Right, R.Bottom);
  SendMessageW(AWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ADC), 0);
  SendMessageW(AWnd, WM_PAINT, reinterpret_cast<WPARAM>(ADC), 0);
}

}  // namespace

void PaintParentUnderControl(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R, bool APaintSiblings) {
  if (!AControl || !AControl->Parent() || !ACanvas) return;
  if (AControl->ComponentState().Contains(csDestroying)) return;
  HWND wnd = AControl->Handle(), parent = AControl->Parent()->Handle();
  HDC dc = ACanvas->Handle();
  const TPoint offset = ClientOriginIn(wnd, parent);
  TSavedDC saved(dc);
  OffsetWindowOrgEx(dc, offset.X, offset.Y, nullptr);
  const TRect inParent{R.Left + offset.X, R.Top + offset.Y, R.Right + offset.X, R.Bottom + offset.Y};
  PaintWindow(parent, dc, inParent, false);
  if (!APaintSiblings) return;
  // The parent's windowed children from the bottom of the z-order up to the control.
  HWND child = GetWindow(parent, GW_CHILD);
  if (child) child = GetWindow(child, GW_HWNDLAST);
  for (; child && child != wnd; child = GetWindow(child, GW_HWNDPREV)) {
    if (!IsWindowVisible(child)) continue;
    const TPoint at = ClientOriginIn(child, parent);
    TSavedDC inner(dc);
    OffsetWindowOrgEx(dc, -at.X, -at.Y, nullptr);
    PaintWindow(child, dc,
                TRect{inParent.Left - at.X, inParent.Top - at.Y, inParent.Right - at.X, inParent.Bottom - at.Y}, true);
  }
}

void PaintParentUnderControlAt(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R, bool APaintSiblings,
                               const TPoint& AOffset) {
  HDC dc = ACanvas->Handle();
  TSavedDC saved(dc);
  OffsetWindowOrgEx(dc, AOffset.X, AOffset.Y, nullptr);
  PaintParentUnderControl(AControl, ACanvas, R, APaintSiblings);
}

bool DrawParentBackgroundThemed(TWinControl* AControl, TcxCanvas* ACanvas, const TRect& R) {
  HDC before = ACanvas->Handle();
  if ((AControl->Parent() && AControl->Parent()->DoubleBuffered()) || !zqUxTheme::IsUxThemeModuleLoaded()) {
    PaintParentUnderControl(AControl, ACanvas, R, false);
  } else {
    zqUxTheme::CallDrawThemeParentBackground(AControl->Handle(), before, &R);
  }
  return ACanvas->Handle() == before;
}

}  // namespace cxGraphics
