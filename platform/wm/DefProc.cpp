// The default window procedure: the answers the layers above rely on when a
// window procedure passes a message on.

#include <algorithm>
#include <cstring>

#include "platform/wm/WmState.h"

using namespace qvWm;

namespace {
// Opposite edges share one cursor and corners share one along their diagonal. Hits that have no
// sizing direction, such as the caption, fall through to the arrow.
HCURSOR CursorForHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZEWE));
    case HTTOP:
    case HTBOTTOM: return LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZENS));
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZENWSE));
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTGROWBOX: return LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZENESW));
    default: return LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  }
}

// The wParam of WM_SIZE. The minimized bit is tested first, so a window carrying both bits reports
// SIZE_MINIMIZED.
WPARAM SizeType(const TWindowRec* r) {
  if (r->Style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (r->Style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Null means there is no parent to ask, so callers use the result both as the test and as the
// target. The top-level check has to come before Parent is read.
HWND ParentOfChild(const TWindowRec* r) {
  return (r->Style & WS_CHILD) && !IsTopLevel(r) ? r->Parent->Handle : nullptr;
}

// Takes the first text straight from the creation data, without a WM_SETTEXT. A name that is a
// resource ordinal is not a pointer and must not be read as a string. Returning TRUE lets the
// creation go on.
LRESULT OnNcCreate(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) r->Text = cs->lpszName;
  if (r->Surface && !r->Text.empty()) Driver().SetSurfaceTitle(r->Surface, r->Text);
  return TRUE;
}

// Shrinks the window rectangle in place to the client rectangle. With insets of 4 on both sides,
// 0..100 becomes 4..96. A width of 6 gives left 4 and right max(4, 2) = 4, so a window smaller
// than its frame gets an empty client area and not an inverted one.
LRESULT OnNcCalcSize(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* rc = reinterpret_cast<RECT*>(lParam);
  if (!rc) return 0;
  // A minimized window has no client area: the rectangle collapses onto its top left corner.
  if (r->Style & WS_MINIMIZE) {
    rc->Right = rc->Left;
    rc->Bottom = rc->Top;
    return 0;
  }
  TRect ins;
  NcInsets(r->Style, r->ExStyle, ins);
  rc->Left += ins.Left;
  rc->Top += ins.Top;
  rc->Right = std::max(rc->Left, rc->Right - ins.Right);
  rc->Bottom = std::max(rc->Top, rc->Bottom - ins.Bottom);
  return 0;
}

// The empty BeginPaint and EndPaint pair validates the update region. Without it the window would
// stay invalid and WM_PAINT would keep coming back.
LRESULT OnPaint(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PAINTSTRUCT ps;
  BeginPaint(wnd, &ps);
  EndPaint(wnd, &ps);
  return 0;
}

LRESULT OnNcPaint(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam 1: the whole frame; else a region in screen coordinates
  // a copy: the region stays the sender's, and GetDCEx keeps what it is given
  HRGN part = nullptr;
  // The values 0 and 1 are not region handles. CombineRgn needs an existing region as its
  // destination, hence the empty one created first.
  if (wParam > 1) {
    part = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(part, reinterpret_cast<HRGN>(wParam), nullptr, RGN_COPY);
  }
  HDC dc = GetDCEx(wnd, part, DCX_WINDOW | (part ? DCX_INTERSECTRGN : 0));
  if (dc) {
    DrawClassicFrame(r, dc);
    ReleaseDC(wnd, dc);
  }
  return 0;
}

LRESULT OnNcLButtonDblClk(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // a quick second press on a scroll bar is one more press
  if (wParam == HTHSCROLL || wParam == HTVSCROLL) return NcLButtonDown(wnd, wParam, lParam);
  // A double click on the caption toggles between maximized and restored. It goes through
  // WM_SYSCOMMAND, so the window's own procedure sees the request before OnSysCommand carries it
  // out.
  if (wParam == HTCAPTION && (r->Style & WS_MAXIMIZEBOX))
    SendInternal(wnd, WM_SYSCOMMAND, (r->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
  return 0;
}

// A null lParam clears the text. The surface title is kept in step with the record, but only for a
// window that has a surface of its own.
LRESULT OnSetText(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  r->Text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  if (r->Surface) Driver().SetSurfaceTitle(r->Surface, r->Text);
  return TRUE;
}

LRESULT OnGetText(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* buf = reinterpret_cast<LPWSTR>(lParam);
  if (!buf || wParam == 0) return 0;
  // wParam counts the buffer's units including the terminator. For "Hello" and a wParam of 4,
  // three units are copied, the zero goes to index 3 and 3 is returned. The early return for 0
  // keeps wParam - 1 from wrapping around.
  const size_t n = std::min<size_t>(r->Text.size(), wParam - 1);
  std::memcpy(buf, r->Text.data(), n * sizeof(char16_t));
  buf[n] = 0;
  return LRESULT(n);
}

LRESULT OnWindowPosChanging(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  // Size limits apply to windows with a sizing frame and to those that are neither popup nor
  // child. A minimized window is left out, and so is a call that does not change the size.
  if (wp && !(wp->flags & SWP_NOSIZE) && ((r->Style & WS_THICKFRAME) || !(r->Style & (WS_POPUP | WS_CHILD))) &&
      !(r->Style & WS_MINIMIZE)) {
    MINMAXINFO mmi{};
    TRect ins;
    NcInsets(r->Style, r->ExStyle, ins);
    // The defaults have to be in place before WM_GETMINMAXINFO is sent: the window's procedure
    // alters only the fields it cares about, and the values left afterwards are the limits used
    // below.
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SendInternal(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!(r->Style & WS_MAXIMIZE)) {
      // std::clamp requires the lower bound not to exceed the upper one, so the minimum wins when
      // they conflict: a minimum of 100 and a maximum of 50 give the range 100..100.
      wp->cx = std::clamp(wp->cx, int(mmi.ptMinTrackSize.X), std::max<int>(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X));
      wp->cy = std::clamp(wp->cy, int(mmi.ptMinTrackSize.Y), std::max<int>(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y));
    }
  }
  return 0;
}

// WM_MOVE and WM_SIZE are sent from here, so a window procedure that keeps this message to itself
// does not get them by this path.
LRESULT OnWindowPosChanged(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!wp) return 0;
  if (!(wp->flags & SWP_NOCLIENTMOVE)) {
    // Client is relative to the window's corner, so the sum is the client origin. The WORD casts
    // keep a negative coordinate in its own half: -6 is packed as 0xFFFA.
    SendInternal(wnd, WM_MOVE, 0, MAKELPARAM(WORD(r->Rect.Left + r->Client.Left), WORD(r->Rect.Top + r->Client.Top)));
    // The handler of WM_MOVE may have destroyed the window, so the record is looked up again
    // before it is used. The same holds after WM_SIZE.
    if ((r = Rec(wnd)) == nullptr) return 0;
  }
  // A state change sends WM_SIZE even when the client size stayed the same, because the window
  // still has to learn the new SIZE_ value.
  if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED)) {
    SendInternal(wnd, WM_SIZE, SizeType(r), MAKELPARAM(WORD(r->Client.Width()), WORD(r->Client.Height())));
  }
  if ((r = Rec(wnd)) != nullptr) r->SizeMoveSent = true;
  return 0;
}

LRESULT OnActivate(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the low word holds the activation kind, so it is taken out before the comparison. A
  // minimized window does not take the focus.
  if (LOWORD(wParam) != WA_INACTIVE && !(r->Style & WS_MINIMIZE)) SetFocus(wnd);
  return 0;
}

LRESULT OnNcActivate(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // the caption shows the new state at once
  r->NcActive = wParam != 0;
  // NcActive is already stored, so a window not drawn now shows the right caption when its frame
  // is next painted. An lParam of -1 asks for the state change without drawing.
  if (IsVisibleChain(r) && lParam != -1)
    if (HDC dc = GetWindowDC(wnd)) {
      DrawClassicFrame(r, dc);
      ReleaseDC(wnd, dc);
    }
  return TRUE;
}

LRESULT OnMouseActivate(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The parent answers first and any nonzero answer is final. A parent that passes the message on
  // asks its own parent in turn, so the question climbs until a window without one answers
  // MA_ACTIVATE.
  if (HWND p = ParentOfChild(r)) {
    LRESULT res = SendInternal(p, WM_MOUSEACTIVATE, wParam, lParam);
    if (res) return res;
  }
  return MA_ACTIVATE;
}

LRESULT OnSetCursor(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HWND p = ParentOfChild(r)) {
    // TRUE from the parent means the cursor is settled and the child must not set another. Its
    // handler may also have destroyed this window, hence the new lookup.
    if (SendInternal(p, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if ((r = Rec(wnd)) == nullptr) return FALSE;
  }
  // The hit code is signed: without the cast HTERROR, which is -2, would arrive as 65534 and not
  // match.
  const LRESULT hit = int16_t(LOWORD(lParam));
  if (hit == HTERROR) return FALSE;
  if (hit == HTCLIENT) {
    // a parent asked about its child's client area leaves the cursor to the child
    if (reinterpret_cast<HWND>(wParam) != wnd) return FALSE;
    if (r->Class->Cursor) {
      SetCursor(r->Class->Cursor);
      return TRUE;
    }
    return FALSE;
  }
  SetCursor(CursorForHit(hit));
  return TRUE;
}

// What a child leaves alone goes on to its parent: wheel turns, context menus.
LRESULT PassToParent(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The parameters go on unchanged, which works because these messages carry screen coordinates
  // that do not depend on the receiving window.
  if (HWND p = ParentOfChild(r)) return SendInternal(p, msg, wParam, lParam);
  return 0;
}

LRESULT OnRButtonUp(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_RBUTTONUP comes in client coordinates while WM_CONTEXTMENU carries screen coordinates, so
  // the point is converted first. OnNcRButtonUp already has screen coordinates and passes lParam
  // as it is.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(wnd, &pt);
  SendInternal(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), PointToLParam(pt));
  return 0;
}

LRESULT OnNcRButtonUp(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SendInternal(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), lParam);
  return 0;
}

LRESULT OnKeyUp(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // An lParam of -1 in place of a point says that the menu was asked for by keyboard.
  if (wParam == VK_APPS) SendInternal(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), -1);
  return 0;
}

LRESULT OnSysKeyDown(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) < 0)) {
    S().MenuKeyAlone = false;  // Shift+F10 is the context menu's key, not the window menu's
    SendInternal(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), -1);
  } else if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) {
    HWND top = GetAncestor(wnd, GA_ROOT);
    // Alt+F4 closes the root window even when a child has the focus. The command is posted, so
    // handling of this key message ends before the window can go away.
    if (top) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

LRESULT OnSysKeyUp(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Alt or F10 pressed and released alone asks for the window menu
  if ((wParam == VK_MENU || wParam == VK_F10) && S().MenuKeyAlone) {
    // Cleared before sending, so one press and release asks for the menu once.
    S().MenuKeyAlone = false;
    if (HWND top = GetAncestor(wnd, GA_ROOT)) SendInternal(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  return 0;
}

LRESULT OnSysChar(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lParam & KF_ALTDOWN_BIT) {
    // Alt with a character becomes SC_KEYMENU with that character as lParam. For Alt+Space the
    // root window's OnSysCommand receives u' ' and opens the window menu.
    if (HWND top = GetAncestor(wnd, GA_ROOT)) SendInternal(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
  }
  return 0;
}

LRESULT OnSysCommand(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The low four bits can hold a hit code and are masked off to find the command: 0xF012 gives
  // 0xF010, SC_MOVE. SizeMoveLoop still gets the full wParam, since it needs those bits.
  switch (wParam & 0xFFF0) {
    // Closing is asked for by WM_CLOSE, so the window's procedure can refuse. The window is
    // destroyed only if that message reaches DefWindowProc.
    case SC_CLOSE: SendInternal(wnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(wnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(wnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(wnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: {
      // A press on the frame (a hit code in the low bits) tells where it
      // was: the mouse may have gone on since, in moves not read yet.
      POINT pt;
      if (wParam & 0xF)
        pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      else
        GetCursorPos(&pt);
      SizeMoveLoop(wnd, wParam, pt);
      break;
    }
    case SC_KEYMENU:
      // without a menu bar only Alt+Space has a menu to open: the window menu
      if (lParam == u' ') ShowSystemMenu(wnd, false, {});
      break;
    case SC_MOUSEMENU: ShowSystemMenu(wnd, true, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    default: break;
  }
  return 0;
}

LRESULT OnCancelMode(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A capture held by another window is left alone.
  if (S().Capture == wnd) ReleaseCapture();
  return 0;
}

// Only the style bit changes. Switching drawing back on does not ask for a repaint here.
LRESULT OnSetRedraw(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // drawing switched off hides the window from painting without telling anyone
  if (wParam)
    r->Style |= WS_VISIBLE;
  else
    r->Style &= ~WS_VISIBLE;
  return 0;
}

// The replaced icon is handed back and not destroyed, so it remains the caller's to deal with. Any
// wParam other than ICON_BIG sets the small icon.
LRESULT OnSetIcon(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HICON& slot = wParam == ICON_BIG ? r->IconBig : r->IconSmall;
  HICON previous = slot;
  slot = reinterpret_cast<HICON>(lParam);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT OnGetIcon(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(r->IconBig);
  if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(r->IconSmall);
  // Other requests prefer the small icon and fall back to the big one.
  return reinterpret_cast<LRESULT>(r->IconSmall ? r->IconSmall : r->IconBig);
}

LRESULT OnEraseBkgnd(TWindowRec* r, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HBRUSH brush = r->Class->Background;
  // FALSE tells the sender that the background has not been erased.
  if (!brush || !wParam) return FALSE;
  // brushes given as a system colour index + 1
  const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // COLOR_WINDOW + 1 is 6, which is no real handle, and becomes the brush of colour 5. Null was
  // ruled out above, so the index cannot be negative.
  if (v <= uintptr_t(COLOR_MENUBAR) + 1) brush = GetSysColorBrush(int(v) - 1);
  RECT rc{0, 0, r->Client.Width(), r->Client.Height()};
  FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
  return TRUE;
}
}  // namespace

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindowRec* r = Rec(wnd);
  // The handlers rely on this check and use r without testing it. One that sends a message and
  // needs the record afterwards has to look it up again.
  if (!r) return 0;
  switch (msg) {
    case WM_NCCREATE: return OnNcCreate(r, wnd, msg, wParam, lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(r, wnd, msg, wParam, lParam);
    case WM_NCHITTEST: return NcHitTest(r, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_PAINT: return OnPaint(r, wnd, msg, wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(r, wnd, msg, wParam, lParam);
    case WM_PRINT: return PrintWindowTo(wnd, reinterpret_cast<HDC>(wParam), lParam);
    case WM_PRINTCLIENT: return 0;
    case WM_NCLBUTTONDOWN: return NcLButtonDown(wnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(r, wnd, msg, wParam, lParam);
    case WM_SETTEXT: return OnSetText(r, wnd, msg, wParam, lParam);
    case WM_GETTEXT: return OnGetText(r, wnd, msg, wParam, lParam);
    // Counts UTF-16 units without the terminator, so a buffer for WM_GETTEXT needs one more.
    case WM_GETTEXTLENGTH: return LRESULT(r->Text.size());
    case WM_CLOSE: DestroyWindow(wnd); return 0;
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(r, wnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(r, wnd, msg, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(r, wnd, msg, wParam, lParam);
    case WM_NCACTIVATE: return OnNcActivate(r, wnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE: return OnMouseActivate(r, wnd, msg, wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(r, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU: return PassToParent(r, wnd, msg, wParam, lParam);
    case WM_RBUTTONUP: return OnRButtonUp(r, wnd, msg, wParam, lParam);
    case WM_NCRBUTTONUP: return OnNcRButtonUp(r, wnd, msg, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(r, wnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(r, wnd, msg, wParam, lParam);
    case WM_SYSKEYUP: return OnSysKeyUp(r, wnd, msg, wParam, lParam);
    case WM_SYSCHAR: return OnSysChar(r, wnd, msg, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(r, wnd, msg, wParam, lParam);
    case WM_CANCELMODE: return OnCancelMode(r, wnd, msg, wParam, lParam);
    case WM_SETREDRAW: return OnSetRedraw(r, wnd, msg, wParam, lParam);
    // TRUE agrees to the request: the window may be opened from its minimized state, or the
    // session may end.
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SETICON: return OnSetIcon(r, wnd, msg, wParam, lParam);
    case WM_GETICON: return OnGetIcon(r, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_GETOBJECT: return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(r, wnd, msg, wParam, lParam);
    default: return 0;
  }
}
