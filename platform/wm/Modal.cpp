// Modal windows: one rule for forms run modally, the shell's dialogs and
// message boxes. While one is up the program's other windows are disabled,
// which the hit test and the focus already honour for every input; a press
// on one of them brings the modal window forward instead.

#include <algorithm>

#include "platform/wm/WmState.h"

namespace qvWm {

namespace {

std::vector<TModalRec>& Modals() { return S().Modals; }

// The modal window itself and the windows it owns (its popups, boxes it
// raises) stay usable.
bool OwnedBy(const TWindowRec* rec, HWND modal) {
  for (int depth = 0; rec && depth < 64; ++depth) {
    if (rec->Handle == modal) return true;
    rec = Rec(rec->Owner);
  }
  return false;
}

void DisableOthers(TModalRec& modal) {
  std::vector<HWND> tops;
  for (auto* w : S().Desktop->Children) tops.push_back(w->Handle);
  for (HWND h : tops) {
    TWindowRec* w = Rec(h);
    if (!w || w->MessageOnly || !(w->Style & WS_VISIBLE) || (w->Style & WS_DISABLED) || OwnedBy(w, modal.Wnd)) continue;
    // WM_CANCELMODE goes out first: a popup or a drag of that window ends
    EnableWindow(h, FALSE);
    modal.Disabled.push_back(h);
  }
}

// Above every window of the program: in the stay-on-top band when any
// window of the program is in it.
void PlaceOnTop(TModalRec& modal) {
  TWindowRec* rec = Rec(modal.Wnd);
  if (!rec) return;
  bool topmostAround = false;
  for (auto* w : S().Desktop->Children)
    if (w != rec && (w->Style & WS_VISIBLE) && (w->ExStyle & WS_EX_TOPMOST) && !w->MessageOnly) topmostAround = true;
  if (topmostAround && !(rec->ExStyle & WS_EX_TOPMOST)) {
    modal.MadeTopmost = true;
    SetPosInternal(rec, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    SetPosInternal(rec, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

}  // namespace

void BringModalForward() {
  auto& modals = Modals();
  if (modals.empty()) return;
  const HWND modal = modals.back().Wnd;
  TWindowRec* rec = Rec(modal);
  if (!rec || !(rec->Style & WS_VISIBLE)) return;
  // a window the modal one raised and the user was working in keeps the lead
  HWND target = modal;
  if (TWindowRec* active = Rec(S().Active); active && active != rec && OwnedBy(active, modal)) target = active->Handle;
  SetPosInternal(Rec(target), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!Rec(target)) return;
  ActivateWindow(target, WA_ACTIVE);
  if (TWindowRec* t = Rec(target); t && t->Surface) Driver().BringForward(t->Surface);
}

void ModalWindowDestroyed(HWND wnd, bool wasActive) {
  auto& modals = Modals();
  auto it = std::find_if(modals.begin(), modals.end(), [wnd](const TModalRec& m) { return m.Wnd == wnd; });
  if (it == modals.end()) return;
  it->ActivationLost = wasActive && !S().Active;
  PostMessage(nullptr, WM_NULL, 0, 0);
}

}  // namespace qvWm

using namespace qvWm;

void BeginModalWindow(HWND modal) {
  if (!Rec(modal)) return;
  auto& st = S();
  if (HWND cap = Rec(st.Capture) ? st.Capture : nullptr; cap && !OwnedBy(TopLevelOf(Rec(cap)), modal)) {
    SendInternal(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  TModalRec rec;
  rec.Wnd = modal;
  DisableOthers(rec);
  PlaceOnTop(rec);
  Modals().push_back(std::move(rec));
}

void EndModalWindow(HWND modal) {
  auto& modals = Modals();
  auto it = std::find_if(modals.rbegin(), modals.rend(), [modal](const TModalRec& m) { return m.Wnd == modal; });
  if (it == modals.rend()) return;
  TModalRec rec = std::move(*it);
  modals.erase(std::next(it).base());
  for (auto w = rec.Disabled.rbegin(); w != rec.Disabled.rend(); ++w)
    if (Rec(*w)) EnableWindow(*w, TRUE);
  // gone while active, with every other window disabled, it left the program
  // with no active window: one takes over now, as from any window that goes
  if (rec.ActivationLost && !Rec(modal) && !Rec(S().Active))
    if (TWindowRec* next = NextToActivate(nullptr)) ActivateWindow(next->Handle, WA_ACTIVE);
  // a form shown modally again later starts in its own band: it leaves the
  // stay-on-top band as it goes, not while it still shows over the others
  if (TWindowRec* r = Rec(modal); r && rec.MadeTopmost) {
    if (r->Style & WS_VISIBLE)
      r->LeaveTopmostOnHide = true;
    else
      SetPosInternal(r, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void ReplaceModalWindow(HWND oldWnd, HWND newWnd) {
  auto& modals = Modals();
  auto it = std::find_if(modals.begin(), modals.end(), [oldWnd](const TModalRec& m) { return m.Wnd == oldWnd; });
  if (it == modals.end() || !Rec(newWnd)) return;
  it->Wnd = newWnd;
  it->MadeTopmost = false;
  PlaceOnTop(*it);
}

HWND GetModalWindow() {
  auto& modals = Modals();
  for (auto it = modals.rbegin(); it != modals.rend(); ++it)
    if (Rec(it->Wnd)) return it->Wnd;
  return nullptr;
}
