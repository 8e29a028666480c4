// Keyboard focus, activation of top-level windows, enabling and the mouse
// capture.

#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "platform/wm/WmState.h"

namespace qvWm {

namespace {
// Keeps the keyboard focus, the active window, the mouse capture and the caret, all held as
// handles in the shared state behind S(). SetFocus first activates the top-level window through
// ActivateWindow, and WindowGoingAway hands activation on to the window NextToActivate picks.
// Messages and hooks run program code that may destroy windows or move the focus, so handles are
// looked up again through Rec and the state is compared again before a step goes on. State is
// changed before the message that reports the change.
bool Within(HWND top, HWND wnd) { return wnd && (wnd == top || IsChild(top, wnd)); }

// Null is accepted, so a failed Rec lookup can be passed straight in. A minimized window passes;
// NextToActivate tests for that separately in its scan.
bool CanActivate(const TWindowRec* w) {
  return w && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED) && !w->MessageOnly && !w->Destroying &&
         !(w->ExStyle & WS_EX_NOACTIVATE);
}

// The handles are copied out first because a handler may create or destroy windows and so change
// Children during the walk.
void SendActivateApp(bool active) {
  std::vector<HWND> list;
  for (auto* w : S().Desktop->Children)
    if (!w->MessageOnly) list.push_back(w->Handle);
  for (HWND h : list) SendInternal(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// The focus is cleared before the message goes out, so a handler that calls SetFocus keeps its
// choice.
void DropFocus() {
  auto& st = S();
  HWND old = st.Focus;
  if (!old) return;
  st.Focus = nullptr;
  if (Rec(old)) SendInternal(old, WM_KILLFOCUS, 0, 0);
}
}  // namespace

void ActivateWindow(HWND wnd, WORD how) {
  auto& st = S();
  TWindowRec* rec = Rec(wnd);
  if (!rec) return;
  rec = TopLevelOf(rec);
  wnd = rec->Handle;
  // After DeactivateApp the active window is still remembered while AppActive is false, so
  // activating that same window has to get past this test.
  if (wnd == st.Active && st.AppActive) return;
  const HWND old = Rec(st.Active) ? st.Active : nullptr;
  if (HasHook(WH_CBT)) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    // A nonzero answer from the hook vetoes the change while nothing has been altered yet.
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(wnd), reinterpret_cast<LPARAM>(&cbt))) return;
  }
  if (old && old != wnd) {
    if (TWindowRec* o = Rec(old)) o->SavedFocus = Within(old, st.Focus) ? st.Focus : nullptr;
    // A zero answer refuses to give up activation and ends the change, unless the window was
    // destroyed while answering.
    if (!SendInternal(old, WM_NCACTIVATE, FALSE, 0) && Rec(old)) return;
    SendInternal(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(wnd));
  }
  if ((rec = Rec(wnd)) == nullptr) return;
  st.Active = wnd;
  // Every owner up the chain records the new window: with C owned by B and B owned by A, both A
  // and B get C. The test for a window owning itself keeps the walk from running forever.
  for (HWND o = rec->Owner; TWindowRec* orec = Rec(o); o = orec->Owner) {
    orec->LastActivePopup = wnd;
    if (orec->Owner == o) break;
  }
  rec->LastActivePopup = wnd;
  // the newly active window comes to the top of its band
  SetPosInternal(rec, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // If a nested activation took over in the meantime, it has already done its own work and this
  // one must not continue.
  if (!Rec(wnd) || st.Active != wnd) return;
  if (!st.AppActive) {
    st.AppActive = true;
    SendActivateApp(true);
    if (!Rec(wnd) || st.Active != wnd) return;
  }
  SendInternal(wnd, WM_NCACTIVATE, TRUE, 0);
  if (!Rec(wnd) || st.Active != wnd) return;
  SendInternal(wnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(wnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  // a focus left behind in the window that lost activation goes
  if (st.Active == wnd && st.Focus && !Within(wnd, st.Focus)) DropFocus();
}

// Unlike ActivateWindow, this ignores the answer to WM_NCACTIVATE, so a window cannot refuse. The
// last parameter of WM_ACTIVATE is 0 because no window here takes over.
void DeactivateApp() {
  auto& st = S();
  if (!st.AppActive && !st.Active) return;
  const HWND old = Rec(st.Active) ? st.Active : nullptr;
  if (old) {
    if (TWindowRec* o = Rec(old)) o->SavedFocus = Within(old, st.Focus) ? st.Focus : nullptr;
    SendInternal(old, WM_NCACTIVATE, FALSE, 0);
    SendInternal(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
  }
  if (st.AppActive) {
    st.AppActive = false;
    SendActivateApp(false);
  }
  DropFocus();
  // the active window stays remembered so that coming back restores it
}

// The owner comes first, even when minimized; then the first fitting window in the desktop's child
// order, skipping minimized ones and those owned by the window that goes. Null when nothing fits.
TWindowRec* NextToActivate(TWindowRec* going) {
  TWindowRec* next = going ? Rec(going->Owner) : nullptr;
  if (CanActivate(next)) return next;
  const HWND wnd = going ? going->Handle : nullptr;
  for (auto* w : S().Desktop->Children)
    if (w != going && CanActivate(w) && !(w->Style & WS_MINIMIZE) && (!wnd || w->Owner != wnd)) return w;
  return nullptr;
}

// Takes capture, focus and activation away from a window being hidden or destroyed, in that order.
// rec must not be null, and is fetched again after messages.
void WindowGoingAway(TWindowRec* rec, bool destroying) {
  auto& st = S();
  const HWND wnd = rec->Handle;
  if (st.Capture && Within(wnd, st.Capture)) {
    HWND old = st.Capture;
    st.Capture = nullptr;
    SendInternal(old, WM_CAPTURECHANGED, 0, 0);
    if ((rec = Rec(wnd)) == nullptr) return;
  }
  if (!IsTopLevel(rec)) {
    if (st.Focus && Within(wnd, st.Focus)) {
      // the focus falls back to the parent, or goes when the parent cannot take it
      TWindowRec* p = rec->Parent;
      if (IsVisibleChain(p) && IsEnabledChain(p) && !p->Destroying)
        SetFocus(p->Handle);
      else
        DropFocus();
    }
    return;
  }
  if (st.Active == wnd || (st.Focus && Within(wnd, st.Focus) && !st.Active)) {
    TWindowRec* next = NextToActivate(rec);
    // While the application is inactive no successor is activated; the active window is just
    // forgotten.
    if (next && st.AppActive) {
      ActivateWindow(next->Handle, WA_ACTIVE);
    } else {
      if (Rec(wnd)) {
        SendInternal(wnd, WM_NCACTIVATE, FALSE, 0);
        SendInternal(wnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
      }
      st.Active = nullptr;
      if (st.AppActive) {
        st.AppActive = false;
        SendActivateApp(false);
      }
      DropFocus();
    }
  } else if (st.Focus && Within(wnd, st.Focus)) {
    DropFocus();
  }
  if ((rec = Rec(wnd)) != nullptr && rec->LeaveTopmostOnHide && !destroying && !(rec->Style & WS_VISIBLE)) {
    // Cleared before the move, so the flag works once per setting.
    rec->LeaveTopmostOnHide = false;
    SetPosInternal(rec, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

}  // namespace qvWm

using namespace qvWm;

// Returns the focus held on entry, or null when the window is invalid, blocked or vetoed by the
// hook.
HWND SetFocus(HWND wnd) {
  auto& st = S();
  const HWND old = Rec(st.Focus) ? st.Focus : nullptr;
  if (!wnd) {
    if (old && HasHook(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old))) return nullptr;
    DropFocus();
    return old;
  }
  TWindowRec* rec = Rec(wnd);
  if (!rec || rec->Destroying) return nullptr;
  // One disabled or minimized window anywhere up to the desktop is enough to refuse the focus.
  for (TWindowRec* p = rec; p && p != st.Desktop.get(); p = p->Parent)
    if (p->Style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
  if (wnd == old) return old;
  if (HasHook(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(wnd), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  if ((rec = Rec(wnd)) == nullptr) return nullptr;
  const HWND top = TopLevelOf(rec)->Handle;
  if (top != st.Active || !st.AppActive) {
    ActivateWindow(top, WA_ACTIVE);
    if (!Rec(wnd) || st.Active != top) return nullptr;
    // A handler run by the activation may already have put the focus here; sending the messages
    // again would double them.
    if (st.Focus == wnd) return old;
  }
  // Read again, since activation may have moved or dropped the focus that old stands for.
  const HWND prev = Rec(st.Focus) ? st.Focus : nullptr;
  st.Focus = wnd;
  if (prev) SendInternal(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  // Skipped when the WM_KILLFOCUS handler moved the focus elsewhere or destroyed the window.
  if (st.Focus == wnd && Rec(wnd)) SendInternal(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev), 0);
  return old;
}

HWND GetFocus() { return Rec(S().Focus) ? S().Focus : nullptr; }

HWND SetActiveWindow(HWND wnd) {
  TWindowRec* rec = Rec(wnd);
  const HWND old = GetActiveWindow();
  if (!rec || !IsTopLevel(rec) || (rec->Style & WS_DISABLED)) return nullptr;
  ActivateWindow(wnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return Rec(S().Active) ? S().Active : nullptr; }

// TRUE means that the handle was valid, not that activation went through.
BOOL SetForegroundWindow(HWND wnd) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return FALSE;
  ActivateWindow(TopLevelOf(rec)->Handle, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return S().AppActive ? GetActiveWindow() : nullptr; }

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND wnd, BOOL enable) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return FALSE;
  const BOOL wasDisabled = (rec->Style & WS_DISABLED) ? TRUE : FALSE;
  if (bool(enable) == !wasDisabled) return wasDisabled;
  if (!enable) {
    // Sent while the window still counts as enabled; the handler may destroy it, hence the new
    // lookup.
    SendInternal(wnd, WM_CANCELMODE, 0, 0);
    if ((rec = Rec(wnd)) == nullptr) return wasDisabled;
    rec->Style |= WS_DISABLED;
    auto& st = S();
    if (st.Focus && (st.Focus == wnd || IsChild(wnd, st.Focus))) DropFocus();
    if (st.Capture && (st.Capture == wnd || IsChild(wnd, st.Capture))) ReleaseCapture();
  } else {
    rec->Style &= ~WS_DISABLED;
  }
  if (Rec(wnd)) SendInternal(wnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// An invalid handle leaves the capture where it is and returns the present holder.
HWND SetCapture(HWND wnd) {
  auto& st = S();
  const HWND old = Rec(st.Capture) ? st.Capture : nullptr;
  if (!Rec(wnd)) return old;
  if (wnd == old) return old;
  st.Capture = wnd;
  if (old) SendInternal(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& st = S();
  const HWND old = Rec(st.Capture) ? st.Capture : nullptr;
  st.Capture = nullptr;
  if (old) SendInternal(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Rec(S().Capture) ? S().Capture : nullptr; }

BOOL CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height) {
  if (!Rec(wnd)) return FALSE;
  auto& c = S().Caret;
  c.Wnd = wnd;
  c.Bitmap = bitmap;
  if (width <= 0) width = GetSystemMetrics(SM_CXBORDER);
  if (height <= 0) height = GetSystemMetrics(SM_CYBORDER);
  c.Rect = Bounds(0, 0, width, height);
  // A new caret starts hidden and needs one ShowCaret to appear.
  c.HideCount = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  auto& c = S().Caret;
  if (!c.Wnd) return FALSE;
  c = {};
  return TRUE;
}

// Hides add up: after two HideCaret calls two ShowCaret calls are needed. At zero it fails, so the
// count cannot go below zero. A null window matches whichever one owns the caret.
BOOL ShowCaret(HWND wnd) {
  auto& c = S().Caret;
  if (!Rec(c.Wnd) || (wnd && wnd != c.Wnd) || c.HideCount == 0) return FALSE;
  --c.HideCount;
  return TRUE;
}

BOOL HideCaret(HWND wnd) {
  auto& c = S().Caret;
  if (!Rec(c.Wnd) || (wnd && wnd != c.Wnd)) return FALSE;
  ++c.HideCount;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& c = S().Caret;
  if (!Rec(c.Wnd)) return FALSE;
  c.Rect = Bounds(x, y, c.Rect.Width(), c.Rect.Height());
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  auto& c = S().Caret;
  if (!point || !Rec(c.Wnd)) return FALSE;
  *point = c.Rect.TopLeft();
  return TRUE;
}

UINT GetCaretBlinkTime() { return S().CaretBlinkTime; }
BOOL SetCaretBlinkTime(UINT ms) {
  S().CaretBlinkTime = ms;
  return TRUE;
}

// The output arguments are left untouched when there is no caret on a live window.
bool qvWm::CaretState(HWND& wnd, TRect& rect, bool& shown) {
  auto& c = S().Caret;
  if (!Rec(c.Wnd)) return false;
  wnd = c.Wnd;
  rect = c.Rect;
  shown = c.HideCount == 0;
  return true;
}
