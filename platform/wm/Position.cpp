// Moving, sizing, showing and z-ordering windows; coordinates and hit testing.

#include <algorithm>

#include "platform/wm/WmState.h"

namespace qvWm {

namespace {
// Applies moves, sizes, z-order and visibility to window records, and answers coordinate and
// hit-test questions from them. A change runs in three steps: PosPrepare settles the flags and
// consults the window, PosApply writes the record and its surface, and PosFinish activates and
// reports. SetWindowPos and ShowWindow run the steps for one window, a deferred batch runs each
// step over its whole list. Messages sent on the way can destroy a window, so a record pointer
// must be fetched again through Rec after a send. Rectangles are half-open: one from 0 to 10
// contains 9 but not 10.
bool PositionContains(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// At the top already, when only windows of a higher band or owned by it lie above.
bool IsAtTop(TWindowRec* rec) {
  // Children is ordered front to back. With a topmost T, a popup owned by A, then A, then B, A
  // counts as at the top, while B fails at the popup.
  const bool band = IsTopLevel(rec) && !(rec->ExStyle & WS_EX_TOPMOST);
  for (auto* w : rec->Parent->Children) {
    if (w == rec) return true;
    if (band && (w->ExStyle & WS_EX_TOPMOST)) continue;
    if (w->Owner == rec->Handle) continue;
    return false;
  }
  return true;
}

void SyncSurface(TWindowRec* rec) {
  if (!rec->Surface) return;
  // Moved before it is shown, so that a surface coming into sight appears at its new place.
  Driver().MoveSurface(rec->Surface, ScreenRect(rec));
  Driver().ShowSurface(rec->Surface, rec->Style & WS_VISIBLE);
}
}  // namespace

namespace {
// One window's move in three steps, so that a deferred batch tells every
// window what is coming, moves them all, and then tells them what happened.
struct TPosJob {
  HWND Wnd = nullptr;
  // Sent with both position messages. After PosPrepare its flags are the settled ones, which
  // PosApply and PosFinish go by instead of the caller's.
  WINDOWPOS Wp{};
  // NewRect is in the coordinates of Rect; NewClient is measured from NewRect's own top left
  // corner.
  TRect NewRect, NewClient;
  // Set at the very end of PosPrepare. While it is false the later steps leave the window alone.
  bool Live = false;
};

// Returns false when nothing is left to change or when a message destroyed the window. The
// record's rectangles, style and z-order are not written here, so handlers still see the old
// state. The caller's rec may be dangling afterwards, whatever the result.
bool PosPrepare(TWindowRec* rec, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, TPosJob& job) {
  const HWND wnd = rec->Handle;
  const bool visible = rec->Style & WS_VISIBLE;
  // Showing a visible window or hiding a hidden one is no change, so the flag is dropped before
  // the test for an empty request.
  if (visible)
    flags &= ~SWP_SHOWWINDOW;
  else
    flags &= ~SWP_HIDEWINDOW;
  if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  // Child, no-activate and message-only windows must not become active through a move, whatever
  // the caller passed.
  if (!IsTopLevel(rec) || (rec->ExStyle & WS_EX_NOACTIVATE) || rec->MessageOnly) flags |= SWP_NOACTIVATE;
  // Clamped before the comparison below, so that a width of -5 asked of a zero-width window counts
  // as the same size.
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  if (!(flags & SWP_NOSIZE) && cx == rec->Rect.Width() && cy == rec->Rect.Height()) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOMOVE) && x == rec->Rect.Left && y == rec->Rect.Top) flags |= SWP_NOMOVE;
  // A window cannot be placed behind itself, so that request leaves the order alone. The topmost
  // band exists for top-level windows, so for a child HWND_TOPMOST comes down to HWND_TOP.
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == wnd)
      flags |= SWP_NOZORDER;
    else if (insertAfter == HWND_TOP && IsAtTop(rec))
      flags |= SWP_NOZORDER;
    else if (insertAfter == HWND_TOPMOST && !IsTopLevel(rec))
      insertAfter = HWND_TOP;
  }
  // already in the requested state: nothing to tell anyone
  const UINT nothing = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  // SWP_FRAMECHANGED counts as work even at the same place and size, because it asks for
  // WM_NCCALCSIZE to be sent again.
  if ((flags & nothing) == nothing && !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED))) {
    // Activation is separate from the change: BringWindowToTop on a window already in front still
    // activates it.
    if (!(flags & SWP_NOACTIVATE) && IsVisibleChain(rec)) ActivateWindow(wnd, WA_ACTIVE);
    return false;
  }
  WINDOWPOS& wp = job.Wp;
  wp = WINDOWPOS{wnd, insertAfter, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers are mere fillers, so the handler is given
  // the present ones instead.
  if (flags & SWP_NOMOVE) {
    wp.x = rec->Rect.Left;
    wp.y = rec->Rect.Top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = rec->Rect.Width();
    wp.cy = rec->Rect.Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may edit wp in place, flags included, so from here on wp is read and not the
    // parameters.
    SendInternal(wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if ((rec = Rec(wnd)) == nullptr) return false;
  }
  flags = wp.flags;
  // Compared a second time because of those edits: a handler that puts the old size back turns the
  // resize into none.
  if (!(flags & SWP_NOSIZE) && wp.cx == rec->Rect.Width() && wp.cy == rec->Rect.Height()) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOMOVE) && wp.x == rec->Rect.Left && wp.y == rec->Rect.Top) flags |= SWP_NOMOVE;
  const TRect oldRect = rec->Rect;
  const TRect oldClient = rec->Client;
  // Built in two steps, the corner first and the size second. A window at (10,10) of 100x50, sent
  // to (30,40) at 200x80, becomes (30,40)-(130,90) and then (30,40)-(230,120).
  TRect newRect = oldRect;
  if (!(flags & SWP_NOMOVE)) newRect = Bounds(wp.x, wp.y, newRect.Width(), newRect.Height());
  if (!(flags & SWP_NOSIZE)) newRect = Bounds(newRect.Left, newRect.Top, std::max(0, wp.cx), std::max(0, wp.cy));
  TRect newClient = oldClient;
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // On entry the three rectangles are the new window, the old window and the old client area,
    // all in one coordinate system; on return the first one holds the new client area.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = {oldRect.Left + oldClient.Left, oldRect.Top + oldClient.Top, oldRect.Left + oldClient.Right,
                 oldRect.Top + oldClient.Bottom};
    p.lppos = &wp;
    SendInternal(wnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if ((rec = Rec(wnd)) == nullptr) return false;
    TRect c = p.rgrc[0];
    // A frame thicker than the window can turn the client area inside out; it is then made empty,
    // so its width and height are not negative.
    c.Right = std::max(c.Right, c.Left);
    c.Bottom = std::max(c.Bottom, c.Top);
    // Stored relative to the window: with the window at (30,40), a client area of
    // (34,62)-(226,116) becomes (4,22)-(196,76).
    newClient = {c.Left - newRect.Left, c.Top - newRect.Top, c.Right - newRect.Left, c.Bottom - newRect.Top};
  }
  if (newClient.Width() == oldClient.Width() && newClient.Height() == oldClient.Height()) flags |= SWP_NOCLIENTSIZE;
  // Compares the client area's corner, not the window's: a window moved 5 to the right whose left
  // border shrinks by 5 has not moved its client area sideways.
  if (newRect.Left + newClient.Left == oldRect.Left + oldClient.Left &&
      newRect.Top + newClient.Top == oldRect.Top + oldClient.Top)
    flags |= SWP_NOCLIENTMOVE;
  wp.flags = flags;
  job.Wnd = wnd;
  job.NewRect = newRect;
  job.NewClient = newClient;
  job.Live = true;
  return true;
}

void PosApply(TPosJob& job) {
  TWindowRec* rec = Rec(job.Wnd);
  // Messages sent for another window of the same batch may have destroyed this one since it was
  // prepared.
  if (!rec) {
    job.Live = false;
    return;
  }
  const UINT flags = job.Wp.flags;
  const TRect oldRect = rec->Rect, oldClient = rec->Client;
  rec->Rect = job.NewRect;
  rec->Client = job.NewClient;
  if (!(flags & SWP_NOZORDER)) ZOrderInsert(rec, job.Wp.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) rec->Style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) rec->Style &= ~WS_VISIBLE;
  // Needs the new rectangle and style in the record, since SyncSurface reads both from there.
  SyncSurface(rec);
  PosChanged(rec, oldRect, oldClient, flags);
  // WM_WINDOWPOSCHANGED then reports what the window really got, such as 0 where a handler had
  // written a negative width.
  job.Wp.x = job.NewRect.Left;
  job.Wp.y = job.NewRect.Top;
  job.Wp.cx = job.NewRect.Width();
  job.Wp.cy = job.NewRect.Height();
}

void PosFinish(TPosJob& job) {
  TWindowRec* rec = Rec(job.Wnd);
  if (!job.Live || !rec) return;
  const UINT flags = job.Wp.flags;
  // Activation comes before WM_WINDOWPOSCHANGED and can itself destroy the window, hence the
  // second lookup.
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && IsVisibleChain(rec)) {
    ActivateWindow(job.Wnd, WA_ACTIVE);
    if (!Rec(job.Wnd)) return;
  }
  SendInternal(job.Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&job.Wp));
}
}  // namespace

// Treat rec as invalid after this call and look the handle up again, as the callers here do.
void SetPosInternal(TWindowRec* rec, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TPosJob job;
  if (!PosPrepare(rec, insertAfter, x, y, cx, cy, flags, job)) return;
  PosApply(job);
  PosFinish(job);
}

}  // namespace qvWm

using namespace qvWm;

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return FALSE;
  // Read before the call, which clears WS_VISIBLE; hiding a window that is already hidden must not
  // run WindowGoingAway.
  const bool hiding = (flags & SWP_HIDEWINDOW) && (rec->Style & WS_VISIBLE);
  SetPosInternal(rec, insertAfter, x, y, cx, cy, flags);
  if (hiding && (rec = Rec(wnd)) != nullptr) WindowGoingAway(rec, false);
  return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(wnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SWP_NOACTIVATE is left out, so a top-level window is activated as well as raised.
BOOL BringWindowToTop(HWND wnd) { return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before, not whether the call worked. The command is first
// turned into position flags and a minMax step; the rectangle for that step, WM_SHOWWINDOW and the
// move itself follow in that order.
BOOL ShowWindow(HWND wnd, int cmd) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return FALSE;
  const bool wasVisible = rec->Style & WS_VISIBLE;
  const bool child = !IsTopLevel(rec);
  UINT flags = SWP_NOSIZE | SWP_NOMOVE;
  bool showing = true;
  int minMax = 0;  // 1 minimize, 2 maximize, 3 restore
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      showing = false;
      flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      if (child) flags |= SWP_NOZORDER;
      // SW_SHOWNOACTIVATE also restores a minimized or maximized window, while SW_SHOWNA shows it
      // in the state it has.
      if (rec->Style & (WS_MINIMIZE | WS_MAXIMIZE)) minMax = cmd == SW_SHOWNOACTIVATE ? 3 : 0;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      minMax = (rec->Style & WS_MINIMIZE) ? 0 : 1;
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED:
      minMax = (rec->Style & WS_MAXIMIZE) ? 0 : 2;
      flags |= SWP_SHOWWINDOW;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (rec->Style & (WS_MINIMIZE | WS_MAXIMIZE)) minMax = 3;
      flags |= SWP_SHOWWINDOW;
      if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    default:  // SW_SHOW
      flags |= SWP_SHOWWINDOW;
      if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
  }
  // Read before the style bits are cleared below; it decides whether owned popups are brought back
  // at the end.
  const bool wasMinimized = rec->Style & WS_MINIMIZE;
  // Visible and with no state to change, so at most activation remains: SW_RESTORE on a normal
  // top-level window just activates it.
  if (showing && wasVisible && minMax == 0) {
    if (!(flags & SWP_NOACTIVATE) && cmd != SW_SHOW) ActivateWindow(wnd, WA_ACTIVE);
    return TRUE;
  }
  int x = 0, y = 0, cx = 0, cy = 0;
  if (minMax) {
    // A nonzero answer from the hook refuses the change, so it must be asked before the record is
    // touched.
    if (HasHook(WH_CBT) && CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(wnd), cmd)) return wasVisible;
    if ((rec = Rec(wnd)) == nullptr) return wasVisible;
    // Saved only when leaving the normal state. A window that is maximized and then minimized
    // keeps its first rectangle, and a restore goes back to that one.
    if (!(rec->Style & (WS_MINIMIZE | WS_MAXIMIZE))) rec->Normal = rec->Rect;
    rec->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    TRect r = rec->Normal;
    if (minMax == 1) {
      rec->Style |= WS_MINIMIZE;
      // A minimized window is parked far outside the screen but keeps WS_VISIBLE.
      r = Bounds(-32000, -32000, 160, 28);
    } else if (minMax == 2) {
      rec->Style |= WS_MAXIMIZE;
      if (child) {
        TRect pc;
        GetClientRect(rec->Parent->Handle, &pc);
        r = pc;
      } else {
        MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
        GetMonitorInfo(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi);
        TRect ins;
        NcInsets(rec->Style, rec->ExStyle, ins);
        // the window may change where it goes and how big it gets (positions from the work area's corner)
        // only the frame hangs over the edges; the caption stays in sight
        NcInsets(rec->Style & ~(WS_HSCROLL | WS_VSCROLL), rec->ExStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), ins);
        MINMAXINFO mmi{};
        // With insets of 4 and a work area of 1920x1040 this gives 1928x1048 at (-4,-4), so 4
        // pixels hang over every edge. The top uses the bottom inset, because the top one would
        // take the caption along.
        mmi.ptMaxSize = {mi.rcWork.Width() + ins.Left + ins.Right, mi.rcWork.Height() + 2 * ins.Bottom};
        mmi.ptMaxPosition = {-ins.Left, -ins.Bottom};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendInternal(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if ((rec = Rec(wnd)) == nullptr) return wasVisible;
        r = Bounds(mi.rcWork.Left + mmi.ptMaxPosition.X, mi.rcWork.Top + mmi.ptMaxPosition.Y, mmi.ptMaxSize.X,
                   mmi.ptMaxSize.Y);
      }
    }
    x = r.Left, y = r.Top, cx = r.Width(), cy = r.Height();
    // There is a rectangle to apply now. The frame is recalculated even if the size happens to
    // match, as the minimize and maximize styles have changed.
    flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
    flags |= SWP_FRAMECHANGED | SWP_STATECHANGED;
  }
  if (showing != wasVisible) {
    SendInternal(wnd, WM_SHOWWINDOW, showing ? TRUE : FALSE, 0);
    if ((rec = Rec(wnd)) == nullptr) return wasVisible;
  }
  SetPosInternal(rec, HWND_TOP, x, y, cx, cy, flags & ~SWP_STATECHANGED);
  if ((rec = Rec(wnd)) == nullptr) return wasVisible;
  // Minimizing is handled like hiding here: the window is out of the user's reach either way.
  if (!showing || minMax == 1) WindowGoingAway(rec, false);
  if (IsTopLevel(rec) && minMax == 1)
    ShowOwnedPopups(wnd, false);
  else if (IsTopLevel(rec) && wasMinimized && (minMax == 2 || minMax == 3))
    ShowOwnedPopups(wnd, true);
  return wasVisible;
}

namespace qvWm {
// A minimized owner takes its visible owned windows out of sight, and brings
// back those, and only those, when it is restored.
void ShowOwnedPopups(HWND owner, bool show) {
  // Handles are collected first, because the messages below can destroy windows or reorder the
  // desktop's list.
  std::vector<HWND> owned;
  for (auto* w : S().Desktop->Children)
    if (w->Owner == owner && (show ? w->HiddenWithOwner : (w->Style & WS_VISIBLE) != 0)) owned.push_back(w->Handle);
  for (HWND h : owned) {
    TWindowRec* r = Rec(h);
    if (!r) continue;
    r->HiddenWithOwner = !show;
    SendInternal(h, WM_SHOWWINDOW, show ? TRUE : FALSE, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
    if ((r = Rec(h)) == nullptr) continue;
    SetPosInternal(r, nullptr, 0, 0, 0, 0,
                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
}
}  // namespace qvWm

HDWP BeginDeferWindowPos(int count) {
  auto& d = S().Defers;
  // A slot is free when its vector has no capacity, which is why at least one entry is reserved
  // even for a count of 0. Handles are the index plus one, leaving null for failure; a slot whose
  // batch has ended is given out again.
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].capacity() == 0) {
      d[i].reserve(size_t(std::max(count, 1)));
      return reinterpret_cast<HDWP>(i + 1);
    }
  d.emplace_back();
  d.back().reserve(size_t(std::max(count, 1)));
  return reinterpret_cast<HDWP>(d.size());
}

HDWP DeferWindowPos(HDWP info, HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  const size_t i = reinterpret_cast<size_t>(info);
  auto& d = S().Defers;
  // Ending a batch drops its slot's capacity, so a handle used after that is refused here until
  // the slot is taken again.
  if (i == 0 || i > d.size() || d[i - 1].capacity() == 0 || !Rec(wnd)) return nullptr;
  for (auto& p : d[i - 1])
    if (p.hwnd == wnd) {  // a later call for the same window replaces the earlier one
      p = WINDOWPOS{wnd, insertAfter, x, y, cx, cy, flags};
      return info;
    }
  d[i - 1].push_back(WINDOWPOS{wnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  const size_t i = reinterpret_cast<size_t>(info);
  auto& d = S().Defers;
  if (i == 0 || i > d.size() || d[i - 1].capacity() == 0) return FALSE;
  std::vector<WINDOWPOS> list;
  // The list is taken out and the slot freed before any message goes out, so a window procedure
  // can open a batch of its own meanwhile.
  list.swap(d[i - 1]);
  std::vector<WINDOWPOS>().swap(d[i - 1]);
  std::vector<TPosJob> jobs(list.size());
  std::vector<bool> hiding(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    const WINDOWPOS& p = list[k];
    TWindowRec* rec = Rec(p.hwnd);
    if (!rec) continue;
    hiding[k] = (p.flags & SWP_HIDEWINDOW) && (rec->Style & WS_VISIBLE);
    // The result can be ignored: a job that failed has Live unset, and the two loops below go by
    // that.
    PosPrepare(rec, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags, jobs[k]);
  }
  for (auto& job : jobs)
    if (job.Live) PosApply(job);
  for (auto& job : jobs) PosFinish(job);
  for (size_t k = 0; k < list.size(); ++k)
    if (hiding[k])
      if (TWindowRec* rec = Rec(list[k].hwnd)) WindowGoingAway(rec, false);
  return TRUE;
}

BOOL GetWindowRect(HWND wnd, RECT* rect) {
  TWindowRec* r = RecOrDesktop(wnd);
  if (!r || !rect) return FALSE;
  *rect = ScreenRect(r);
  return TRUE;
}

BOOL GetClientRect(HWND wnd, RECT* rect) {
  TWindowRec* r = RecOrDesktop(wnd);
  if (!r || !rect) return FALSE;
  if (r == S().Desktop.get()) {
    const TRect s = ScreenRect(r);
    *rect = {0, 0, s.Width(), s.Height()};
  } else {
    *rect = {0, 0, r->Client.Width(), r->Client.Height()};
  }
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null handle stands for the desktop, so that side is in screen coordinates.
  TWindowRec* a = from ? RecOrDesktop(from) : S().Desktop.get();
  TWindowRec* b = to ? RecOrDesktop(to) : S().Desktop.get();
  if (!a || !b) return 0;
  const TPoint pa = ClientOrigin(a), pb = ClientOrigin(b);
  // From an origin of (100,50) to one of (30,20) the shift is (70,30), which takes the point (5,5)
  // to (75,35).
  const int dx = pa.X - pb.X, dy = pa.Y - pb.Y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X += dx;
    points[i].Y += dy;
  }
  // The shift is packed with x in the low word and y in the high one, each signed: -3 becomes
  // 0xFFFD. A result of 0 can mean failure or simply no shift.
  return MAKELONG(WORD(int16_t(dx)), WORD(int16_t(dy)));
}

BOOL ClientToScreen(HWND wnd, POINT* point) {
  TWindowRec* r = RecOrDesktop(wnd);
  if (!r || !point) return FALSE;
  const TPoint o = ClientOrigin(r);
  point->X += o.X;
  point->Y += o.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND wnd, POINT* point) {
  TWindowRec* r = RecOrDesktop(wnd);
  if (!r || !point) return FALSE;
  const TPoint o = ClientOrigin(r);
  point->X -= o.X;
  point->Y -= o.Y;
  return TRUE;
}

namespace qvWm {
// The window that takes the mouse at a screen point, with its hit-test code.
// Hidden windows and disabled child windows are passed over; a window that
// answers HTTRANSPARENT lets the search go on beneath it.
TWindowRec* HitWindow(TWindowRec* parent, TPoint pt, LRESULT& hit) {
  // A copy of the handles, since WM_NCHITTEST runs window procedures that may change the list. On
  // return, hit has meaning only together with a window.
  std::vector<HWND> list;
  for (auto* c : parent->Children) list.push_back(c->Handle);
  for (HWND h : list) {
    TWindowRec* c = Rec(h);
    if (!c || !(c->Style & WS_VISIBLE) || c->MessageOnly || !PositionContains(ScreenRect(c), pt)) continue;
    if (c->WindowRegion) {
      // The region is measured from the window's top left corner, so the screen point is shifted
      // to match.
      const TRect sr = ScreenRect(c);
      if (!PtInRegion(c->WindowRegion, pt.X - sr.Left, pt.Y - sr.Top)) continue;
    }
    if (!IsTopLevel(c) && (c->Style & WS_DISABLED)) continue;
    // While a modal window is up, a top-level window it holds hands nothing
    // on to its children. Outside one, the bars' customization disables its
    // form and still takes presses on the toolbars in it.
    const bool held = IsTopLevel(c) && (c->Style & WS_DISABLED);
    if (held && !S().Modals.empty()) {
      hit = HTERROR;
      return c;
    }
    const TPoint o = ClientOrigin(c);
    // Children are searched first, and only inside the client area; on the frame, or with no child
    // taking the point, the window itself is asked below.
    if (!(c->Style & WS_MINIMIZE) && PositionContains(Bounds(o.X, o.Y, c->Client.Width(), c->Client.Height()), pt)) {
      if (TWindowRec* deeper = HitWindow(c, pt, hit)) return deeper;
      if ((c = Rec(h)) == nullptr) continue;
    }
    if (held) {
      hit = HTERROR;
      return c;
    }
    hit = SendInternal(h, WM_NCHITTEST, 0, PointToLParam(pt));
    if ((c = Rec(h)) == nullptr || hit == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}
}  // namespace qvWm

HWND WindowFromPoint(POINT point) {
  LRESULT hit = HTNOWHERE;
  return Handle(HitWindow(S().Desktop.get(), point, hit));
}

// Takes the point in the parent's client coordinates and tests direct children by rectangle and
// style alone, without sending a message. Null means a bad parent or a point outside it; inside it
// but on no child, the parent is returned.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  TWindowRec* p = RecOrDesktop(parent);
  if (!p) return nullptr;
  const TRect c = p == S().Desktop.get() ? ScreenRect(p) : Bounds(0, 0, p->Client.Width(), p->Client.Height());
  if (!PositionContains(c, point)) return nullptr;
  const TPoint o = ClientOrigin(p);
  const TPoint sp{point.X + o.X, point.Y + o.Y};
  for (auto* ch : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(ch->Style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (ch->Style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (ch->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (PositionContains(ScreenRect(ch), sp)) return ch->Handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND parent, POINT point) {
  TWindowRec* p = RecOrDesktop(parent);
  if (!p) return nullptr;
  const TPoint o = ClientOrigin(p);
  const TPoint sp{point.X + o.X, point.Y + o.Y};
  std::vector<HWND> list;
  for (auto* c : p->Children) list.push_back(c->Handle);
  for (HWND h : list) {
    TWindowRec* c = Rec(h);
    if (!c || !(c->Style & WS_VISIBLE) || !PositionContains(ScreenRect(c), sp)) continue;
    // Unlike ChildWindowFromPointEx this asks the child, so a transparent one, such as a group
    // box, gives way to what lies under it.
    if (SendInternal(h, WM_NCHITTEST, 0, PointToLParam(sp)) == HTTRANSPARENT) continue;
    return h;
  }
  return parent;
}

BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, BYTE alpha, DWORD flags) {
  TWindowRec* r = Rec(wnd);
  // The attributes are kept only for windows that already have WS_EX_LAYERED; the style must be
  // set first.
  if (!r || !(r->ExStyle & WS_EX_LAYERED) || !LayeredWindowsAvailable()) return FALSE;
  r->LayeredKey = key;
  r->LayeredAlpha = alpha;
  r->LayeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  TWindowRec* r = Rec(wnd);
  if (!r || !(r->ExStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = r->LayeredKey;
  if (alpha) *alpha = r->LayeredAlpha;
  if (flags) *flags = r->LayeredFlags;
  return TRUE;
}

// The change is made in one step and the duration is not used. Hiding needs a visible window and
// showing a hidden one; otherwise the result is FALSE.
BOOL AnimateWindow(HWND wnd, DWORD, DWORD flags) {
  TWindowRec* r = Rec(wnd);
  if (!r || !LayeredWindowsAvailable()) return FALSE;
  const bool visible = r->Style & WS_VISIBLE;
  const bool hide = flags & AW_HIDE;
  // nothing to animate towards, or a blend that is also a slide
  if (visible != hide || ((flags & AW_BLEND) && (flags & (AW_SLIDE | AW_CENTER)))) return FALSE;
  if (hide)
    ShowWindow(wnd, SW_HIDE);
  else
    ShowWindow(wnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
  return TRUE;
}
