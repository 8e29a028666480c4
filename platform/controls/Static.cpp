// The static control: text, frames and rectangles, icons and bitmaps,
// owner drawn; transparent to the mouse unless it notifies.

#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlStatic {

// Keeps one TStatic per window, attached in WM_NCCREATE and looked up again through Get at each
// message. StaticProc routes messages to small handlers, while Paint reads the style bits afresh
// and picks one drawing path for the control's type. Only the font and image handles live in the
// state; text, style and enabled flag are asked of the window itself. RegisterStatic must run
// before a window of this class can be created.
struct TStatic {
  HWND Wnd = nullptr;
  HFONT Font = nullptr;
  void* Image = nullptr;
};

TStatic* Get(HWND wnd) { return static_cast<TStatic*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }

// Owner-drawn controls return early, before any colour is asked for or background filled. The
// handle is copied out of s first, because messages to the parent can run arbitrary code.
void Paint(TStatic& s, HDC dc) {
  const HWND wnd = s.Wnd;
  const DWORD st = StyleOf(wnd), t = st & SS_TYPEMASK;
  RECT r{};
  GetClientRect(wnd, &r);
  if (t == SS_OWNERDRAW) {
    DRAWITEMSTRUCT di{
        ODT_STATIC, UINT(GetDlgCtrlID(wnd)), 0, ODA_DRAWENTIRE, IsWindowEnabled(wnd) ? 0u : ODS_DISABLED, wnd, dc, r,
        0};
    if (HWND parent = GetParent(wnd)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  HBRUSH brush = ControlColor(wnd, dc, WM_CTLCOLORSTATIC);
  // The parent may destroy the control while it answers the colour message. The state is looked up
  // by handle, so s is not touched again if it has gone.
  if (!Get(wnd)) return;
  switch (t) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DHIGHLIGHT)); return;
    // The frame and etched types draw only their lines and leave the interior as it was.
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_ICON:
      FillRect(dc, &r, brush);
      // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so it is not
      // stretched to the control.
      if (s.Image) DrawIconEx(dc, 0, 0, static_cast<HICON>(s.Image), 0, 0, 0, nullptr, DI_NORMAL);
      return;
    case SS_BITMAP:
      FillRect(dc, &r, brush);
      if (s.Image) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, static_cast<HBITMAP>(s.Image));
        BITMAP bm{};
        GetObject(static_cast<HBITMAP>(s.Image), sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        // The old bitmap goes back before the DC is deleted, so the image does not stay selected
        // and its owner can still delete it.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      return;
    default: break;
  }
  FillRect(dc, &r, brush);
  const int n = GetWindowTextLength(wnd);
  // One extra character makes room for the terminator GetWindowText writes; the resize below drops
  // it again.
  String text(size_t(n) + 1, u'\0');
  GetWindowText(wnd, text.data(), n + 1);
  text.resize(size_t(n));
  HGDIOBJ old = SelectObject(dc, ControlFont(s.Font));
  SetBkMode(dc, TRANSPARENT);
  // This comes after the parent has answered the colour message, so grey wins over a text colour
  // it set in the DC.
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  UINT fmt = DT_EXPANDTABS;
  if (t == SS_CENTER)
    fmt |= DT_CENTER | DT_WORDBREAK;
  else if (t == SS_RIGHT)
    fmt |= DT_RIGHT | DT_WORDBREAK;
  else if (t == SS_LEFT)
    fmt |= DT_WORDBREAK;
  else
    fmt |= DT_SINGLELINE;
  if (st & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  // Vertical centring works only with a single line in DrawText, so word wrapping has to be taken
  // out first.
  if (st & SS_CENTERIMAGE) fmt = (fmt & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  // The ellipsis styles share a two-bit field. Comparing the whole field keeps SS_WORDELLIPSIS,
  // which has both bits set, from matching here.
  if ((st & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
  DrawText(dc, text.c_str(), n, &r, fmt);
  SelectObject(dc, old);
}

LRESULT OnNcHitTest(TStatic& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // HTTRANSPARENT makes Windows offer the mouse to the window underneath in the same thread, so a
  // label does not block what it covers.
  if (!(StyleOf(wnd) & SS_NOTIFY)) return HTTRANSPARENT;
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnLButtonDown(TStatic& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (StyleOf(wnd) & SS_NOTIFY) NotifyParent(wnd, STN_CLICKED);
  return 0;
}

LRESULT OnLButtonDblClk(TStatic& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (StyleOf(wnd) & SS_NOTIFY) NotifyParent(wnd, STN_DBLCLK);
  return 0;
}

LRESULT OnSetIcon(TStatic& s, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  void* old = s.Image;
  // STM_SETICON carries the handle in wParam, while STM_SETIMAGE has the image type there and the
  // handle in lParam. The type is not stored: the window style decides how Paint treats the
  // handle.
  s.Image = reinterpret_cast<void*>(msg == STM_SETICON ? WPARAM(wParam) : WPARAM(lParam));
  InvalidateRect(wnd, nullptr, TRUE);
  // The previous handle is handed back, not destroyed, so the caller decides its fate.
  return reinterpret_cast<LRESULT>(old);
}

LRESULT StaticProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TStatic* s = Get(wnd);
  if (msg == WM_NCCREATE) {
    s = new TStatic;
    s->Wnd = wnd;
    SetState(wnd, s);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  // Messages can arrive before WM_NCCREATE or after the state is gone; they get default handling.
  if (!s) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(s, wnd, msg, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(*s, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
    case WM_ENABLE: return FontTextMessage(wnd, msg, wParam, lParam, s->Font);
    // Claims the erase as done, so the background is not painted twice; Paint fills it where the
    // type needs it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*s, wnd, msg, wParam, Paint);
    case WM_LBUTTONDOWN: return OnLButtonDown(*s, wnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(*s, wnd, msg, wParam, lParam);
    case STM_SETICON:
    case STM_SETIMAGE: return OnSetIcon(*s, wnd, msg, wParam, lParam);
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->Image);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlStatic

namespace qvCtl {
void RegisterStatic() {
  using namespace qvCtlStatic;
  WNDCLASSW wc{};
  // Without CS_DBLCLKS Windows would never send WM_LBUTTONDBLCLK, and STN_DBLCLK would not be
  // raised. CS_GLOBALCLASS lets other modules in the process use the class.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &StaticProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_STATIC;
  RegisterClass(&wc);
}
}  // namespace qvCtl
