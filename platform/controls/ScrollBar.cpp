// Scroll bars: the two bars of a window's frame (WS_HSCROLL, WS_VSCROLL)
// and the scroll-bar control, with one state record, one painter and one
// mouse-tracking loop for both.

#include <algorithm>
#include <map>

#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlScrollBar {

// No window owns this timer, so the system picks the id itself. Track therefore compares messages
// with the id SetTimer returned, not with this constant.
constexpr UINT_PTR kRepeatTimer = 0x5CB0;
// Milliseconds: a held arrow or page scrolls at once, again after 400, then about every 50,
// roughly twenty times a second.
constexpr UINT kFirstDelay = 400, kRepeatDelay = 50;

// The state of one bar, the same for a frame bar and a control. SetScrollInfo keeps Max >= Min,
// Page no larger than the range, and Pos between Min and MaxPos; the geometry below relies on
// that. The defaults are also what a frame bar without a record is drawn and reported with.
struct TBar {
  int Min = 0, Max = 100;
  UINT Page = 0;
  int Pos = 0;
  // Holds the dragged position while Tracking is set. Pos stays put during a drag until the
  // receiver of the scroll messages sets it.
  int TrackPos = 0;
  UINT Disabled = ESB_ENABLE_BOTH;  // ESB_DISABLE_* arrows
  bool Tracking = false;
  int Pressed = 0;  // the part held down: 0 none, else its SCROLLBARINFO rgstate index
};

struct TWindowBars {
  TBar Bars[2];  // SB_HORZ, SB_VERT
};

// Frame bars by window; records of windows that are gone are dropped as new ones come.
std::map<HWND, TWindowBars>& FrameBars() {
  // One map for the process. Its nodes don't move, so a TBar pointer survives the adding of other
  // windows, but not the erasing of its own.
  static std::map<HWND, TWindowBars> bars;
  return bars;
}

// Finds the record of a frame bar. With create false a missing record gives nullptr, so readers
// don't add any; with create true a record is added only for a live window.
TBar* FrameBar(HWND wnd, int bar, bool create) {
  auto& m = FrameBars();
  auto it = m.find(wnd);
  if (it == m.end()) {
    if (!create || !IsWindow(wnd)) return nullptr;
    // The sweep runs just when a record is about to be added, so plain lookups stay cheap. It
    // walks by the iterator erase returns, as the erased one is no longer valid.
    for (auto i = m.begin(); i != m.end();) i = IsWindow(i->first) ? std::next(i) : m.erase(i);
    it = m.emplace(wnd, TWindowBars{}).first;
  }
  return &it->second.Bars[bar == SB_VERT ? 1 : 0];
}

// Must pass before State(wnd) is cast to TControl: other control classes keep state of their own
// types there. A class name too long for the buffer is cut to 15 characters, still longer than the
// scroll bar's, so it can't match by accident.
bool IsControl(HWND wnd) {
  char16_t name[16] = {};
  GetClassName(wnd, name, 16);
  return String(name) == WC_SCROLLBAR;
}

struct TControl {
  HWND Wnd = nullptr;
  TBar Bar;
};

// Gives nullptr while the window has no state, that is before WM_NCCREATE has stored it.
TBar* ControlBar(HWND wnd) {
  auto* c = static_cast<TControl*>(State(wnd));
  return c ? &c->Bar : nullptr;
}

// The one lookup for both kinds of bar. SB_BOTH and unknown values give nullptr, so callers split
// SB_BOTH themselves. The create flag has no effect on a control, whose record is made with its
// window.
TBar* BarOf(HWND wnd, int bar, bool create) {
  if (bar == SB_CTL) return IsControl(wnd) ? ControlBar(wnd) : nullptr;
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  return FrameBar(wnd, bar, create);
}

DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }

bool Vertical(HWND wnd, int bar) { return bar == SB_CTL ? (StyleOf(wnd) & SBS_VERT) != 0 : bar == SB_VERT; }

// The bar's rectangle in window coordinates (frame bars) or client
// coordinates (the control).
TRect BarRect(HWND wnd, int bar) {
  if (bar == SB_CTL) {
    RECT r{};
    GetClientRect(wnd, &r);
    return r;
  }
  TRect c;
  // Frame bars lie just outside the client area, the vertical one along its right edge and the
  // horizontal one under it. A bar whose style bit is off gets an empty rectangle, which callers
  // take to mean hidden.
  if (!ClientInWindow(wnd, c)) return {};
  const DWORD style = DWORD(GetWindowLongPtr(wnd, GWL_STYLE));
  if (bar == SB_VERT) {
    if (!(style & WS_VSCROLL)) return {};
    return {c.Right, c.Top, c.Right + GetSystemMetrics(SM_CXVSCROLL), c.Bottom};
  }
  if (!(style & WS_HSCROLL)) return {};
  return {c.Left, c.Bottom, c.Right, c.Bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// True when there is somewhere to scroll to. The range holds Max - Min + 1 units, so for 0..99 a
// page of 99 still scrolls and a page of 100 shows everything. The sums are 64-bit because Max -
// Min can overflow an int.
bool Scrollable(const TBar& b) {
  if (b.Max <= b.Min) return false;
  return b.Page == 0 || int64_t(b.Page) <= int64_t(b.Max) - b.Min;
}

// The last position that still fills a page: for 0..99 with a page of 10 it is 99 - 9 = 90. With
// page 0 or 1 it is Max itself.
int MaxPos(const TBar& b) { return std::max(b.Min, b.Max - std::max(0, int(b.Page) - 1)); }

// Where the parts lie along the bar: arrow size, thumb start and end
// (offsets from the bar's start); no thumb when start == end.
struct TParts {
  int Length = 0, Arrow = 0, ThumbTop = 0, ThumbBottom = 0;
};

// Turns range, page and position into pixels. Take a vertical bar 200 long and 16 wide, range
// 0..99, page 25: arrows 16, track 168, thumb 168 * 25 / 100 = 42 (if the minimum is no larger).
// MaxPos is 75, so position 30 gives offset 126 * 30 / 75 = 50 and a thumb from 66 to 108.
// useTrack places the thumb by TrackPos during a drag.
TParts Parts(HWND wnd, int bar, const TBar& b, bool useTrack) {
  const TRect r = BarRect(wnd, bar);
  const bool vert = Vertical(wnd, bar);
  TParts p;
  p.Length = vert ? r.Height() : r.Width();
  const int thick = vert ? r.Width() : r.Height();
  // On a bar too short for two square arrows they share its length: at length 20 and width 16 each
  // gets 10, and no track or thumb is left.
  p.Arrow = std::min(thick, p.Length / 2);
  const int track = p.Length - 2 * p.Arrow;
  const bool enabled = b.Disabled != ESB_DISABLE_BOTH && IsWindowEnabled(wnd);
  if (track <= 0 || !Scrollable(b) || !enabled) return p;
  // A long range would shrink the thumb to nothing, so it keeps at least half the system's size
  // and 8 pixels, yet never more than the track.
  const int minThumb = std::min(track, std::max(8, GetSystemMetrics(vert ? SM_CYVTHUMB : SM_CXHTHUMB) / 2));
  const int64_t range = int64_t(b.Max) - b.Min + 1;
  int thumb = b.Page ? int(std::max<int64_t>(minThumb, track * int64_t(b.Page) / range))
                     : GetSystemMetrics(vert ? SM_CYVTHUMB : SM_CXHTHUMB);
  thumb = std::min(thumb, track);
  if (thumb >= track) return p;
  const int pos = useTrack && b.Tracking ? b.TrackPos : b.Pos;
  const int64_t span = int64_t(MaxPos(b)) - b.Min;
  // Dividing by the span up to MaxPos, not by the whole range, makes the thumb touch the far arrow
  // exactly at the last position.
  const int off = span > 0 ? int((track - thumb) * (int64_t(pos) - b.Min) / span) : 0;
  p.ThumbTop = p.Arrow + off;
  p.ThumbBottom = p.ThumbTop + thumb;
  return p;
}

// Paints the arrows, then the track, then what lies on the track; the thumb and the pressed page
// would vanish under the track fill in another order. The rectangle must be in the coordinates of
// dc: window for frame bars, client for the control.
void DrawBar(HWND wnd, int bar, HDC dc, const TRect& r) {
  TBar* b = BarOf(wnd, bar, false);
  TBar none;
  if (!b) b = &none;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const bool vert = Vertical(wnd, bar);
  const TParts p = Parts(wnd, bar, *b, true);
  const bool enabled = IsWindowEnabled(wnd) && Scrollable(*b);
  // Maps offsets along the bar to a rectangle, so the code below serves both directions.
  auto part = [&](int from, int to) {
    return vert ? TRect{r.Left, r.Top + from, r.Right, r.Top + to} : TRect{r.Left + from, r.Top, r.Left + to, r.Bottom};
  };
  TRect up = part(0, p.Arrow), down = part(p.Length - p.Arrow, p.Length);
  const UINT upOff = (!enabled || (b->Disabled & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0;
  const UINT downOff = (!enabled || (b->Disabled & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0;
  DrawFrameControl(dc, &up, DFC_SCROLL,
                   (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | upOff | (b->Pressed == 1 ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &down, DFC_SCROLL,
                   (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | downOff | (b->Pressed == 5 ? DFCS_PUSHED : 0));
  const TRect track = part(p.Arrow, p.Length - p.Arrow);
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (p.ThumbBottom > p.ThumbTop) {
    TRect thumb = part(p.ThumbTop, p.ThumbBottom);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  if (b->Pressed == 2 || b->Pressed == 4) {
    const TRect page = b->Pressed == 2 ? part(p.Arrow, p.ThumbTop) : part(p.ThumbBottom, p.Length - p.Arrow);
    FillRect(dc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
}

// A control is only invalidated and painted at its next WM_PAINT. A frame bar lies outside the
// client area, so it is drawn right here through a window DC.
void Redraw(HWND wnd, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(wnd, nullptr, TRUE);
    return;
  }
  if (!IsWindowVisible(wnd)) return;
  if (HDC dc = GetWindowDC(wnd)) {
    DrawBar(wnd, bar, dc, BarRect(wnd, bar));
    ReleaseDC(wnd, dc);
  }
}

// Shows or hides a frame bar by its style; the frame is laid out again.
void ShowFrameBar(HWND wnd, int bar, bool show) {
  if (!IsWindow(wnd)) return;
  const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // Stops when the style already matches, so that setting a range again and again doesn't lay out
  // the frame each time.
  if (((DWORD(GetWindowLongPtr(wnd, GWL_STYLE)) & bit) != 0) == show) return;
  SetStyleBits(wnd, bit, show ? bit : 0);
  // SWP_FRAMECHANGED makes the window work out its client area anew; without it the style bit
  // would change but the bar would get no room. This sends messages to the window.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Which part of the bar a point (bar-relative offset along it) is over:
// the rgstate index 1..5.
int PartAt(const TParts& p, int off) {
  if (off < p.Arrow) return 1;
  if (off >= p.Length - p.Arrow) return 5;
  // Without a thumb each half of the track acts as a page area. Offsets before the bar count as
  // the first arrow and those past it as the last, since nothing here checks the bounds.
  if (p.ThumbBottom <= p.ThumbTop) return off < p.Length / 2 ? 2 : 4;
  if (off < p.ThumbTop) return 2;
  if (off < p.ThumbBottom) return 3;
  return 4;
}

// A control reports to its parent with its own handle in lParam; a frame bar reports to its own
// window with 0 there.
void SendScroll(HWND wnd, int bar, WORD code, int pos) {
  const bool vert = Vertical(wnd, bar);
  const UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
  // The message has room for just 16 bits of the position: 70000 arrives as 4464. A handler with a
  // larger range reads nTrackPos through GetScrollInfo during the drag.
  const WPARAM w = MAKEWPARAM(code, WORD(int16_t(pos)));
  if (bar == SB_CTL) {
    if (HWND parent = GetParent(wnd)) SendMessage(parent, msg, w, reinterpret_cast<LPARAM>(wnd));
  } else {
    SendMessage(wnd, msg, w, 0);
  }
}

// The bar's start in screen coordinates.
TPoint BarOrigin(HWND wnd, int bar) {
  const TRect r = BarRect(wnd, bar);
  POINT o{r.Left, r.Top};
  if (bar == SB_CTL) {
    ClientToScreen(wnd, &o);
  } else {
    RECT wr{};
    GetWindowRect(wnd, &wr);
    o = {wr.Left + r.Left, wr.Top + r.Top};
  }
  return o;
}

// Offset of a screen point from the bar's start, in the same units as TParts. It is negative for a
// point before the bar.
int Along(HWND wnd, int bar, TPoint screen) {
  const TPoint o = BarOrigin(wnd, bar);
  return Vertical(wnd, bar) ? screen.Y - o.Y : screen.X - o.X;
}

// The press on a part, held until the button comes up: arrows and pages
// repeat, the thumb follows the mouse.
void Track(HWND wnd, int bar, TPoint screen) {
  // Runs its own message loop and returns only when the press ends. Handlers called from it may
  // change the range or destroy the window, so the record is looked up again after each message
  // and before the final notices. Track doesn't change Pos; the receiver must do that.
  TBar* b = BarOf(wnd, bar, false);
  if (!b || !Scrollable(*b) || !IsWindowEnabled(wnd)) return;
  TParts p = Parts(wnd, bar, *b, false);
  const int part = PartAt(p, Along(wnd, bar, screen));
  if ((part == 1 && (b->Disabled & ESB_DISABLE_LTUP)) || (part == 5 && (b->Disabled & ESB_DISABLE_RTDN))) return;
  const WORD codes[6] = {0, SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN, SB_LINEDOWN};
  // How far into the thumb it was grabbed. Subtracting this from later mouse offsets keeps the
  // same spot of the thumb under the pointer.
  const int grab = Along(wnd, bar, screen) - p.ThumbTop;
  b->Pressed = part;
  if (part == 3) {
    b->Tracking = true;
    b->TrackPos = b->Pos;
  }
  Redraw(wnd, bar);
  SetCapture(wnd);
  if (part != 3) SendScroll(wnd, bar, codes[part], 0);
  const UINT_PTR timer = part != 3 ? SetTimer(nullptr, kRepeatTimer, kFirstDelay, nullptr) : 0;
  int lastTrack = b->Pos;
  for (;;) {
    // Losing the capture ends the press: another window took it, or a handler released it.
    if (GetCapture() != wnd) break;
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT was taken out by this inner loop, so it is posted again for the outer one to see.
      if (got == 0) PostQuitMessage(int(m.wParam));
      break;
    }
    if ((b = BarOf(wnd, bar, false)) == nullptr) break;
    if (m.message == WM_TIMER && !m.hwnd && m.wParam == timer) {
      // Setting the same timer again replaces the long first delay with the short repeat one.
      SetTimer(nullptr, timer, kRepeatDelay, nullptr);
      // The handler may have moved the thumb since the last tick. Fresh parts make paging stop
      // once the thumb is under the pointer, and repeating pauses while the pointer is off the
      // pressed part.
      p = Parts(wnd, bar, *b, false);
      POINT cur;
      GetCursorPos(&cur);
      if (PartAt(p, Along(wnd, bar, cur)) == part) SendScroll(wnd, bar, codes[part], 0);
      continue;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      if (part == 3) {
        p = Parts(wnd, bar, *b, false);
        const int track = p.Length - 2 * p.Arrow - (p.ThumbBottom - p.ThumbTop);
        const int off = Along(wnd, bar, m.pt) - grab - p.Arrow;
        const int64_t span = int64_t(MaxPos(*b)) - b->Min;
        int pos = b->Min;
        // The inverse of the sum in Parts, rounded to the nearest by adding half the track. With
        // the numbers there, 126 free pixels and a span of 75, offset 50 gives (3750 + 63) / 126 =
        // 30. The clamp holds the thumb at an end when the mouse goes past it.
        if (track > 0) pos = b->Min + int((span * std::clamp(off, 0, track) + track / 2) / track);
        b->TrackPos = std::clamp(pos, b->Min, MaxPos(*b));
        // Several pixels can map to one position; the window hears only of real changes.
        if (b->TrackPos != lastTrack) {
          lastTrack = b->TrackPos;
          Redraw(wnd, bar);
          SendScroll(wnd, bar, SB_THUMBTRACK, lastTrack);
        }
      }
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
    // Other mouse messages are dropped during the press so that they don't reach any window as
    // clicks or wheel turns.
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Each way out of the loop comes through here, so the timer and the capture don't outlive the
  // press.
  if (timer) KillTimer(nullptr, timer);
  if (GetCapture() == wnd) ReleaseCapture();
  if ((b = BarOf(wnd, bar, false)) == nullptr) return;
  const bool wasThumb = b->Tracking;
  // Copied before the state is cleared: once Tracking is off, the bar shows Pos again and
  // GetScrollInfo reports Pos as the track position.
  const int finalPos = b->TrackPos;
  b->Pressed = 0;
  b->Tracking = false;
  if (wasThumb) SendScroll(wnd, bar, SB_THUMBPOSITION, finalPos);
  // SB_ENDSCROLL comes last, after the thumb's final position. The window is checked again because
  // the handler before it may have destroyed it.
  if (IsWindow(wnd)) SendScroll(wnd, bar, SB_ENDSCROLL, 0);
  if (IsWindow(wnd)) Redraw(wnd, bar);
}

void Paint(TControl& c, HDC dc) {
  if (StyleOf(c.Wnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
    TRect r = BarRect(c.Wnd, SB_CTL);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  } else {
    DrawBar(c.Wnd, SB_CTL, dc, BarRect(c.Wnd, SB_CTL));
  }
}

LRESULT OnButtonDown(TControl& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (StyleOf(wnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Track works in screen coordinates, as frame bars are pressed outside the client area.
  ClientToScreen(wnd, &pt);
  Track(wnd, SB_CTL, pt);
  return 0;
}

LRESULT OnKeyDown(TControl& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool vert = Vertical(wnd, SB_CTL);
  // Stands for a key that doesn't scroll, including arrow keys that run across the bar's
  // direction.
  WORD code = 0xFFFF;
  switch (wParam) {
    case VK_UP:
      if (vert) code = SB_LINEUP;
      break;
    case VK_DOWN:
      if (vert) code = SB_LINEDOWN;
      break;
    case VK_LEFT:
      if (!vert) code = SB_LINELEFT;
      break;
    case VK_RIGHT:
      if (!vert) code = SB_LINERIGHT;
      break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: break;
  }
  // Keys just send the code; the bar moves when the parent answers by setting a new position.
  if (code != 0xFFFF) SendScroll(wnd, SB_CTL, code, 0);
  return 0;
}

LRESULT OnKeyUp(TControl& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_PRIOR ||
      wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
    SendScroll(wnd, SB_CTL, SB_ENDSCROLL, 0);
  return 0;
}

LRESULT OnSetRange(TControl& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read before the new range is set, since that may clamp the position; the message returns the
  // earlier one.
  const int old = c.Bar.Pos;
  SetScrollRange(wnd, SB_CTL, int(wParam), int(lParam), msg == SBM_SETRANGEREDRAW);
  return old;
}

LRESULT OnGetRange(TControl& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<int*>(wParam) = c.Bar.Min;
  if (lParam) *reinterpret_cast<int*>(lParam) = c.Bar.Max;
  return 0;
}

LRESULT ScrollBarProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = static_cast<TControl*>(State(wnd));
  if (msg == WM_NCCREATE) {
    // The state lives from WM_NCCREATE to WM_NCDESTROY, where FreeState takes it over. Messages
    // outside that span go to the default handler.
    c = new TControl;
    c->Wnd = wnd;
    c->Bar.Max = 0;  // the control starts with an empty range
    SetState(wnd, c);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!c) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(c, wnd, msg, wParam, lParam);
    // Painting covers the whole bar, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*c, wnd, msg, wParam, Paint);
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click and must scroll like the first.
    case WM_LBUTTONDBLCLK: return OnButtonDown(*c, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(*c, wnd, msg, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(*c, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(wnd, nullptr, TRUE); return 0;
    // The SBM_ messages go through the public functions, so both routes share the same clamping
    // and redrawing.
    case SBM_SETPOS: return SetScrollPos(wnd, SB_CTL, int(wParam), BOOL(lParam));
    case SBM_GETPOS: return GetScrollPos(wnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: return OnSetRange(*c, wnd, msg, wParam, lParam);
    case SBM_GETRANGE: return OnGetRange(*c, wnd, msg, wParam, lParam);
    case SBM_ENABLE_ARROWS: return EnableScrollBar(wnd, SB_CTL, UINT(wParam));
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(wnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO: return GetScrollInfo(wnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_GETSCROLLBARINFO: return GetScrollBarInfo(wnd, OBJID_CLIENT, reinterpret_cast<SCROLLBARINFO*>(lParam));
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlScrollBar

// The other setters of range and position come through here. Returns the position after clamping,
// or 0 when there is no such bar.
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  using namespace qvCtlScrollBar;
  if (!info || !IsWindow(wnd)) return 0;
  TBar* b = BarOf(wnd, bar, true);
  if (!b) return 0;
  if (info->fMask & SIF_RANGE) {
    b->Min = info->nMin;
    b->Max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) b->Page = info->nPage;
  const int64_t range = int64_t(b->Max) - b->Min + 1;
  // A page can't exceed the range: for 0..99 a page of 200 becomes 100, MaxPos becomes 0 and the
  // bar is no longer scrollable.
  if (int64_t(b->Page) > range) b->Page = UINT(range);
  if (info->fMask & SIF_POS) b->Pos = info->nPos;
  // Done even without SIF_POS, because a smaller range or larger page can leave the old position
  // past the end. It must follow the range and page updates.
  b->Pos = std::clamp(b->Pos, b->Min, MaxPos(*b));
  const int pos = b->Pos;
  if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    // a frame bar comes and goes with its range, or is greyed when asked to stay
    ShowFrameBar(wnd, bar, Scrollable(*b) || (info->fMask & SIF_DISABLENOSCROLL));
  }
  // Comes after showing or hiding, which moves the bar's rectangle.
  if (redraw) Redraw(wnd, bar);
  return pos;
}

BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* info) {
  using namespace qvCtlScrollBar;
  if (!info || !IsWindow(wnd)) return FALSE;
  TBar* b = BarOf(wnd, bar, false);
  TBar standard;
  if (!b) {
    if (bar == SB_CTL) return FALSE;
    const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // A frame bar that has its style bit but no record yet answers with the defaults, 0..100 at 0;
    // without the bit the call fails.
    if (!(StyleOf(wnd) & bit)) return FALSE;
    b = &standard;
  }
  if (info->fMask & SIF_RANGE) {
    info->nMin = b->Min;
    info->nMax = b->Max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b->Page;
  if (info->fMask & SIF_POS) info->nPos = b->Pos;
  // Outside a drag the track position is simply the current one.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->Tracking ? b->TrackPos : b->Pos;
  return TRUE;
}

BOOL GetScrollBarInfo(HWND wnd, LONG object, SCROLLBARINFO* info) {
  using namespace qvCtlScrollBar;
  if (!info || !IsWindow(wnd)) return FALSE;
  int bar;
  if (object == OBJID_VSCROLL)
    bar = SB_VERT;
  else if (object == OBJID_HSCROLL)
    bar = SB_HORZ;
  else if (object == OBJID_CLIENT && IsControl(wnd))
    bar = SB_CTL;
  else
    return FALSE;
  TBar* b = BarOf(wnd, bar, false);
  TBar standard;
  if (!b) b = &standard;
  const TRect r = BarRect(wnd, bar);
  const TPoint o = BarOrigin(wnd, bar);
  // Screen coordinates, while the thumb offsets below count from the bar's start.
  info->rcScrollBar = {o.X, o.Y, o.X + r.Width(), o.Y + r.Height()};
  // Uses the dragged position, so the reported thumb is where DrawBar paints it.
  const TParts p = Parts(wnd, bar, *b, true);
  info->dxyLineButton = p.Arrow;
  info->xyThumbTop = p.ThumbTop;
  info->xyThumbBottom = p.ThumbBottom;
  info->reserved = 0;
  for (DWORD& s : info->rgstate) s = 0;
  // rgstate[0] describes the whole bar and 1 to 5 its parts, in the numbering of PartAt. A frame
  // bar counts as shown when its rectangle isn't empty.
  const bool shown = bar == SB_CTL ? IsWindowVisible(wnd) != 0 : (r.Width() > 0 && r.Height() > 0);
  if (!shown) info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(wnd) || b->Disabled == ESB_DISABLE_BOTH || !Scrollable(*b))
    info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
  if (b->Disabled & ESB_DISABLE_LTUP) info->rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
  if (b->Disabled & ESB_DISABLE_RTDN) info->rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
  if (p.ThumbBottom <= p.ThumbTop) info->rgstate[3] |= STATE_SYSTEM_INVISIBLE;
  if (b->Pressed) info->rgstate[b->Pressed] |= STATE_SYSTEM_PRESSED;
  return TRUE;
}

BOOL ShowScrollBar(HWND wnd, int bar, BOOL show) {
  using namespace qvCtlScrollBar;
  if (!IsWindow(wnd)) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(wnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // Only the style changes; the record keeps its range and position for when the bar is shown
  // again.
  if (bar == SB_HORZ || bar == SB_BOTH) ShowFrameBar(wnd, SB_HORZ, show != 0);
  if (bar == SB_VERT || bar == SB_BOTH) ShowFrameBar(wnd, SB_VERT, show != 0);
  return TRUE;
}

BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows) {
  using namespace qvCtlScrollBar;
  if (!IsWindow(wnd)) return FALSE;
  bool changed = false;
  for (int which : {SB_HORZ, SB_VERT, SB_CTL}) {
    // SB_BOTH means the two frame bars and leaves a control alone.
    if (!(int(bar) == which || (bar == UINT(SB_BOTH) && which != SB_CTL))) continue;
    TBar* b = BarOf(wnd, which, true);
    if (!b) continue;
    changed = changed || b->Disabled != arrows;
    b->Disabled = arrows & ESB_DISABLE_BOTH;
    Redraw(wnd, which);
  }
  return changed;
}

int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
  using namespace qvCtlScrollBar;
  TBar* b = BarOf(wnd, bar, true);
  if (!b) return 0;
  // Returns the position before the change, whereas SetScrollInfo returns the new one.
  const int old = b->Pos;
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(wnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND wnd, int bar) {
  using namespace qvCtlScrollBar;
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  // 0 may be a real position or mean that there is no bar; GetScrollInfo tells them apart.
  return GetScrollInfo(wnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw) {
  using namespace qvCtlScrollBar;
  // Checked here because SetScrollInfo's result is a position and can't tell failure from 0.
  if (!BarOf(wnd, bar, true)) return FALSE;
  SCROLLINFO si{sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(wnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND wnd, int bar, int* minPos, int* maxPos) {
  using namespace qvCtlScrollBar;
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(wnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

namespace qvCtl {
// Expects a window DC, since BarRect gives frame bars in window coordinates. Hidden bars have
// empty rectangles and are skipped.
void DrawFrameScrollBars(HWND wnd, HDC dc) {
  using namespace qvCtlScrollBar;
  for (int bar : {SB_HORZ, SB_VERT}) {
    const TRect r = BarRect(wnd, bar);
    if (r.Width() > 0 && r.Height() > 0) DrawBar(wnd, bar, dc, r);
  }
}

void TrackFrameScrollBar(HWND wnd, int bar, POINT screenPoint) {
  using namespace qvCtlScrollBar;
  // Track doesn't create records, so a bar shown by its style alone needs one made first or the
  // press would do nothing.
  BarOf(wnd, bar, true);
  Track(wnd, bar, screenPoint);
}

void RegisterScrollBar() {
  using namespace qvCtlScrollBar;
  WNDCLASSW wc{};
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ScrollBarProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_SCROLLBAR;
  RegisterClass(&wc);
}
}  // namespace qvCtl
