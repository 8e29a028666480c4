// The non-client area: the classic frame, caption bar and caption buttons,
// hit testing, and moving and sizing with the mouse or the arrow keys.

#include <algorithm>

#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"
#include "platform/wm/WmState.h"

using namespace qvWm;

namespace {
bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Where the parts of the frame lie, in window coordinates.
struct TFrameLayout {
  int FrameX = 0, FrameY = 0;
  bool HasCaption = false;
  TRect Caption;  // the bar, without the line below it
  TRect SysMenu, Close, Max, Min, Help;
};

TFrameLayout Layout(const TWindowRec* r) {
  TFrameLayout l;
  const DWORD st = r->Style, ex = r->ExStyle;
  if (st & WS_THICKFRAME) {
    l.FrameX = GetSystemMetrics(SM_CXFRAME);
    l.FrameY = GetSystemMetrics(SM_CYFRAME);
  } else if ((ex & WS_EX_DLGMODALFRAME) || (st & WS_DLGFRAME)) {
    l.FrameX = GetSystemMetrics(SM_CXDLGFRAME);
    l.FrameY = GetSystemMetrics(SM_CYDLGFRAME);
  } else if ((st & WS_BORDER) || !(st & (WS_CHILD | WS_POPUP))) {
    l.FrameX = GetSystemMetrics(SM_CXBORDER);
    l.FrameY = GetSystemMetrics(SM_CYBORDER);
  }
  const int w = r->Rect.Width();
  l.HasCaption = (st & WS_CAPTION) == WS_CAPTION;
  if (!l.HasCaption) return l;
  const bool tool = ex & WS_EX_TOOLWINDOW;
  const int ch = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
  l.Caption = {l.FrameX, l.FrameY, w - l.FrameX, l.FrameY + ch - 1};
  if (!(st & WS_SYSMENU)) return l;
  const int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
  const int bh = std::max(0, l.Caption.Height() - 4);
  const int top = l.Caption.Top + 2;
  int right = l.Caption.Right - 2;
  l.Close = {right - bw, top, right, top + bh};
  right = l.Close.Left - 2;
  if (!tool && (st & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
    l.Max = {right - bw, top, right, top + bh};
    l.Min = {l.Max.Left - bw, top, l.Max.Left, top + bh};
    right = l.Min.Left - 2;
  } else if (ex & WS_EX_CONTEXTHELP) {
    l.Help = {right - bw, top, right, top + bh};
  }
  if (!tool) {
    const int s = l.Caption.Height();
    l.SysMenu = {l.Caption.Left + 2, l.Caption.Top, l.Caption.Left + 2 + s, l.Caption.Bottom};
  }
  return l;
}

void Fill(HDC dc, const TRect& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// The window's text in the caption font, cut with an ellipsis before the buttons.
void DrawCaptionText(HDC dc, const TWindowRec* r, const TFrameLayout& l) {
  if (r->Text.empty()) return;
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  const bool tool = r->ExStyle & WS_EX_TOOLWINDOW;
  HFONT font = CreateFontIndirect(tool ? &m.lfSmCaptionFont : &m.lfCaptionFont);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(r->NcActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  int right = l.Caption.Right - 2;
  for (const TRect* b : {&l.Close, &l.Max, &l.Min, &l.Help})
    if (b->Width() > 0) right = std::min<int>(right, b->Left - 2);
  RECT tr{l.SysMenu.Width() > 0 ? l.SysMenu.Right + 2 : l.Caption.Left + 2, l.Caption.Top, right, l.Caption.Bottom};
  if (tr.Right > tr.Left)
    DrawText(dc, r->Text.c_str(), int(r->Text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawCaptionBar(HDC dc, const TRect& r, bool active) {
  const COLORREF a = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF b = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  auto ch = [](COLORREF c, int shift) { return uint16_t(((c >> shift) & 0xFF) << 8); };
  TRIVERTEX v[2] = {{r.Left, r.Top, ch(a, 0), ch(a, 8), ch(a, 16), 0},
                    {r.Right, r.Bottom, ch(b, 0), ch(b, 8), ch(b, 16), 0}};
  GRADIENT_RECT g{0, 1};
  GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
}
}  // namespace

namespace qvWm {

void DrawClassicFrame(TWindowRec* r, HDC dc) {
  const TRect wr = Bounds(0, 0, r->Rect.Width(), r->Rect.Height());
  const TFrameLayout l = Layout(r);
  const DWORD st = r->Style, ex = r->ExStyle;
  if ((st & WS_THICKFRAME) || (ex & WS_EX_DLGMODALFRAME) || (st & WS_DLGFRAME)) {
    TRect edge = wr;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // the rest of the frame band in the border colour
    const int color = (st & WS_THICKFRAME) ? (r->NcActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_3DFACE;
    const TRect inner{l.FrameX, l.FrameY, wr.Right - l.FrameX, wr.Bottom - l.FrameY};
    Fill(dc, {edge.Left, edge.Top, edge.Right, inner.Top}, color);
    Fill(dc, {edge.Left, inner.Bottom, edge.Right, edge.Bottom}, color);
    Fill(dc, {edge.Left, inner.Top, inner.Left, inner.Bottom}, color);
    Fill(dc, {inner.Right, inner.Top, edge.Right, inner.Bottom}, color);
  } else if (l.FrameX > 0) {
    FrameRect(dc, &wr, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (l.HasCaption) {
    DrawCaptionBar(dc, l.Caption, r->NcActive);
    DrawCaptionText(dc, r, l);
    if (l.SysMenu.Width() > 0) {
      // the window's small icon, else its class's
      const HWND wnd = r->Handle;
      HICON icon = reinterpret_cast<HICON>(SendInternal(wnd, WM_GETICON, ICON_SMALL2, 0));
      if ((r = Rec(wnd)) == nullptr) return;
      if (!icon) icon = r->Class->IconSm ? r->Class->IconSm : r->Class->Icon;
      const int s = GetSystemMetrics(SM_CXSMICON);
      if (icon)
        DrawIconEx(dc, l.SysMenu.Left, l.SysMenu.Top + (l.SysMenu.Height() - s) / 2, icon, s, s, 0, nullptr, DI_NORMAL);
    }
    Fill(dc, {l.Caption.Left, l.Caption.Bottom, l.Caption.Right, l.Caption.Bottom + 1}, COLOR_3DFACE);
    const UINT inactive = 0;
    if (l.Close.Width() > 0) {
      TRect b = l.Close;
      const bool noClose = r->Class->Style & CS_NOCLOSE;
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE | (noClose ? DFCS_INACTIVE : inactive));
    }
    if (l.Max.Width() > 0) {
      TRect b = l.Max;
      DrawFrameControl(
          dc, &b, DFC_CAPTION,
          ((st & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) | ((st & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
      b = l.Min;
      DrawFrameControl(
          dc, &b, DFC_CAPTION,
          ((st & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) | ((st & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
    }
    if (l.Help.Width() > 0) {
      TRect b = l.Help;
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONHELP);
    }
  }
  // edges inside the frame, around the client area and its scroll bars
  TRect ins;
  NcInsets(st & ~(WS_HSCROLL | WS_VSCROLL), ex & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), ins);
  TRect in{ins.Left, ins.Top, wr.Right - ins.Right, wr.Bottom - ins.Bottom};
  if (ex & WS_EX_CLIENTEDGE) DrawEdge(dc, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (ex & WS_EX_STATICEDGE) DrawEdge(dc, &in, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // scroll bar areas are left to the scroll bars' painter; the corner between them is the face colour
  const TRect& c = r->Client;
  if ((st & WS_VSCROLL) && (st & WS_HSCROLL)) Fill(dc, {c.Right, c.Bottom, in.Right, in.Bottom}, COLOR_3DFACE);
  qvCtl::DrawFrameScrollBars(r->Handle, dc);
}

LRESULT NcHitTest(TWindowRec* r, TPoint pt) {
  const TRect wr = ScreenRect(r);
  if (!Contains(wr, pt)) return HTNOWHERE;
  const TPoint o = ClientOrigin(r);
  if (Contains(Bounds(o.X, o.Y, r->Client.Width(), r->Client.Height()), pt)) return HTCLIENT;
  if (r->Style & WS_MINIMIZE) return HTCAPTION;
  const TPoint p{pt.X - wr.Left, pt.Y - wr.Top};  // window coordinates
  const TFrameLayout l = Layout(r);
  if ((r->Style & WS_THICKFRAME) && !(r->Style & WS_MAXIMIZE)) {
    const int f = GetSystemMetrics(SM_CXFRAME), corner = GetSystemMetrics(SM_CYCAPTION);
    const int w = wr.Width(), h = wr.Height();
    const bool left = p.X < f, right = p.X >= w - f, top = p.Y < f, bottom = p.Y >= h - f;
    const bool nearLeft = p.X < corner, nearRight = p.X >= w - corner;
    const bool nearTop = p.Y < corner, nearBottom = p.Y >= h - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  if (p.X < l.FrameX || p.Y < l.FrameY || p.X >= wr.Width() - l.FrameX || p.Y >= wr.Height() - l.FrameY)
    return HTBORDER;
  if (l.HasCaption && p.Y < l.Caption.Bottom + 1) {
    if (Contains(l.Close, p)) return HTCLOSE;
    if (Contains(l.Max, p)) return HTMAXBUTTON;
    if (Contains(l.Min, p)) return HTMINBUTTON;
    if (Contains(l.Help, p)) return HTHELP;
    if (Contains(l.SysMenu, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  const TRect client{o.X, o.Y, o.X + r->Client.Width(), o.Y + r->Client.Height()};
  if ((r->Style & WS_VSCROLL) && pt.X >= client.Right && pt.Y >= client.Top && pt.Y < client.Bottom) return HTVSCROLL;
  if ((r->Style & WS_HSCROLL) && pt.Y >= client.Bottom && pt.X >= client.Left && pt.X < client.Right) return HTHSCROLL;
  if ((r->Style & WS_VSCROLL) && (r->Style & WS_HSCROLL) && pt.X >= client.Right && pt.Y >= client.Bottom)
    return HTGROWBOX;
  return HTBORDER;
}

}  // namespace qvWm

namespace {
// Moving or sizing a window with the mouse or the arrow keys: the window's
// rectangle at the start and the pointer's offset since then.
class TSizeMove {
 public:
  TSizeMove(HWND wnd, WPARAM command, TPoint start)
      : FWnd(wnd), FSizing((command & 0xFFF0) == SC_SIZE), FEdge(command & 0xF), FStart(start), FLast(start) {}
  bool Sizing() const { return FSizing; }
  WPARAM Edge() const { return FEdge; }
  bool Begin();
  void Track();
  void End();

 private:
  RECT SizedRect() const;
  void Apply();
  bool Handle(MSG& m);
  void MouseMoved(TPoint pt);
  bool KeyPressed(WPARAM key);
  bool Nudge(int dx, int dy);

  const HWND FWnd;
  const bool FSizing;
  const WPARAM FEdge;  // WMSZ_* when sizing
  const TPoint FStart;
  TPoint FLast;
  TPoint FDelta{0, 0};
  MINMAXINFO FMmi{};
  RECT FOrig{};
  bool FCancel = false;
};

// The tracking limits (asked of the window when sizing), then the start
// message. False when the window went away meanwhile.
bool TSizeMove::Begin() {
  FMmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  FMmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  FMmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (FSizing) {
    SendInternal(FWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&FMmi));
    if (!Rec(FWnd)) return false;
  }
  SendInternal(FWnd, WM_ENTERSIZEMOVE, 0, 0);
  return Rec(FWnd) != nullptr;
}

// The start rectangle with the edges being dragged moved by the offset,
// the size kept within the tracking limits.
RECT TSizeMove::SizedRect() const {
  RECT nr = FOrig;
  const WPARAM e = FEdge;
  const bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
  const bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
  const bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
  const bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
  const int minW = FMmi.ptMinTrackSize.X, maxW = std::max(minW, int(FMmi.ptMaxTrackSize.X));
  const int minH = FMmi.ptMinTrackSize.Y, maxH = std::max(minH, int(FMmi.ptMaxTrackSize.Y));
  const RECT& o = FOrig;
  if (left) nr.Left = nr.Right - std::clamp(int(o.Right - o.Left - FDelta.X), minW, maxW);
  if (right) nr.Right = nr.Left + std::clamp(int(o.Right - o.Left + FDelta.X), minW, maxW);
  if (top) nr.Top = nr.Bottom - std::clamp(int(o.Bottom - o.Top - FDelta.Y), minH, maxH);
  if (bottom) nr.Bottom = nr.Top + std::clamp(int(o.Bottom - o.Top + FDelta.Y), minH, maxH);
  return nr;
}

// The window moved or sized by the current offset, after the window has
// had its say on the new rectangle.
void TSizeMove::Apply() {
  RECT nr = FSizing
                ? SizedRect()
                : RECT{FOrig.Left + FDelta.X, FOrig.Top + FDelta.Y, FOrig.Right + FDelta.X, FOrig.Bottom + FDelta.Y};
  SendInternal(FWnd, FSizing ? WM_SIZING : WM_MOVING, FSizing ? FEdge : 0, reinterpret_cast<LPARAM>(&nr));
  TWindowRec* w = Rec(FWnd);
  if (!w) return;
  TPoint tl{nr.Left, nr.Top};
  if (!IsTopLevel(w)) ScreenToClient(w->Parent->Handle, &tl);
  SetWindowPos(FWnd, nullptr, tl.X, tl.Y, nr.Right - nr.Left, nr.Bottom - nr.Top,
               SWP_NOZORDER | SWP_NOACTIVATE | (FSizing ? 0 : SWP_NOSIZE));
}

void TSizeMove::MouseMoved(TPoint pt) {
  if (pt.X == FLast.X && pt.Y == FLast.Y) return;
  FLast = pt;
  FDelta = {pt.X - FStart.X, pt.Y - FStart.Y};
  Apply();
}

bool TSizeMove::Nudge(int dx, int dy) {
  FDelta.X += dx;
  FDelta.Y += dy;
  Apply();
  return true;
}

// The arrow keys move by 8 pixels; Escape ends and puts the window back,
// Enter ends. False ends the loop.
bool TSizeMove::KeyPressed(WPARAM key) {
  switch (key) {
    case VK_ESCAPE: FCancel = true; return false;
    case VK_RETURN: return false;
    case VK_LEFT: return Nudge(-8, 0);
    case VK_RIGHT: return Nudge(8, 0);
    case VK_UP: return Nudge(0, -8);
    case VK_DOWN: return Nudge(0, 8);
    default: return true;
  }
}

// One message of the loop: the mouse and the keys are the tracker's, other
// messages go on to their windows. False ends the loop.
bool TSizeMove::Handle(MSG& m) {
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
    MouseMoved(m.pt);
    return true;
  }
  if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) return false;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) return KeyPressed(m.wParam);
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) return true;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return true;
  TranslateMessage(&m);
  DispatchMessage(&m);
  return true;
}

// Holds the capture and reads messages until the button goes up, a key
// ends it, the capture is lost or the window goes away; a quit message is
// put back for the outer loop.
void TSizeMove::Track() {
  SetCapture(FWnd);
  GetWindowRect(FWnd, &FOrig);
  for (;;) {
    if (GetCapture() != FWnd || !Rec(FWnd)) break;
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(m.wParam));
      break;
    }
    if (!Handle(m)) break;
  }
}

// A cancelled move or size puts the window back where it was.
void TSizeMove::End() {
  if (FCancel && Rec(FWnd)) {
    TPoint tl{FOrig.Left, FOrig.Top};
    if (!IsTopLevel(Rec(FWnd))) ScreenToClient(Rec(FWnd)->Parent->Handle, &tl);
    SetWindowPos(FWnd, nullptr, tl.X, tl.Y, FOrig.Right - FOrig.Left, FOrig.Bottom - FOrig.Top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (GetCapture() == FWnd) ReleaseCapture();
  if (Rec(FWnd)) SendInternal(FWnd, WM_EXITSIZEMOVE, 0, 0);
}
}  // namespace

namespace qvWm {

void SizeMoveLoop(HWND wnd, WPARAM command, TPoint start) {
  TWindowRec* r = Rec(wnd);
  if (!r || (r->Style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
  TSizeMove tracker(wnd, command, start);
  // A press on a sizing code that the window's hit test answered sizes it
  // even without a sizing frame (drop-downs with a size grip rely on that);
  // the keyboard's Size command needs the frame.
  if (tracker.Sizing() && tracker.Edge() == 0 && !(r->Style & WS_THICKFRAME)) return;
  if (!tracker.Begin()) return;
  tracker.Track();
  tracker.End();
}

}  // namespace qvWm

namespace {
// A press on a caption button: the command goes out when the button is
// released over the same button.
void TrackCaptionButton(HWND wnd, LRESULT hit, WPARAM command) {
  SetCapture(wnd);
  LRESULT over = hit;
  for (;;) {
    if (GetCapture() != wnd) return;
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      over = SendInternal(wnd, WM_NCHITTEST, 0, PointToLParam(m.pt));
      break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  if (GetCapture() == wnd) ReleaseCapture();
  if (over == hit && Rec(wnd)) SendInternal(wnd, WM_SYSCOMMAND, command, 0);
}
}  // namespace

namespace qvWm {
// The default answer to a press of the left button on the frame.
LRESULT NcLButtonDown(HWND wnd, WPARAM hit, LPARAM lParam) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  switch (hit) {
    case HTCAPTION: {
      if (IsTopLevel(r)) SetActiveWindow(wnd);
      SendInternal(wnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      return 0;
    }
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT: SendInternal(wnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), lParam); return 0;
    case HTCLOSE: TrackCaptionButton(wnd, LRESULT(hit), SC_CLOSE); return 0;
    case HTMINBUTTON: TrackCaptionButton(wnd, LRESULT(hit), SC_MINIMIZE); return 0;
    case HTMAXBUTTON:
      TrackCaptionButton(wnd, LRESULT(hit), (r->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
      return 0;
    case HTHELP: TrackCaptionButton(wnd, LRESULT(hit), SC_CONTEXTHELP); return 0;
    case HTSYSMENU: SendInternal(wnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam); return 0;
    case HTHSCROLL:
    case HTVSCROLL:
      qvCtl::TrackFrameScrollBar(wnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ,
                                 {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default: return 0;
  }
}
}  // namespace qvWm
