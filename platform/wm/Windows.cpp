// Window and class records, the handle table, the parent/owner tree, z-order,
// positions and showing, window longs and texts, and the default procedure.

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "core/Threads.h"
#include "platform/DisplaySupport.h"
#include "platform/controls/CtlPrivate.h"
#include "platform/wm/WmState.h"

namespace qvWm {

namespace {
// The generation fills the upper half of a handle; stopping at 0x7FFF keeps handles within 31
// bits, the range Rec accepts.
constexpr uint16_t kMaxGeneration = 0x7FFF;
// Real slots run from 0 to 0xFFFD. The number 0xFFFE itself is left for the desktop's handle, so
// that handle never matches a real slot.
constexpr uint32_t kMaxSlots = 0xFFFE;

// Folds only the letters a to z, so names that differ in the case of other letters count as
// different.
bool SameText16(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The slot is stored plus one: slot 0 in generation 1 gives 0x10001, and a low word of 0 never
// names a window. Rec takes the two halves apart again.
HWND MakeHandle(uint32_t slot, uint16_t generation) {
  return reinterpret_cast<HWND>(uintptr_t(generation) << 16 | uintptr_t(slot + 1));
}

// Accepts a name or an atom packed into the pointer, as RegisterClassEx returned it. The result
// points at the record itself and dies with UnregisterClass.
TWndClassRec* FindClass(LPCWSTR name) {
  if (!name) return nullptr;
  for (auto& c : S().Classes) {
    if (IS_INTRESOURCE(name) ? c->Atom == ATOM(reinterpret_cast<uintptr_t>(name)) : SameText16(c->Name, name))
      return c.get();
  }
  return nullptr;
}

// A snapshot of handles, not pointers: callers run handlers and callbacks while they walk it, and
// those may destroy or reorder windows. Each handle has to be looked up again with Rec before use.
std::vector<HWND> ChildHandles(const TWindowRec* rec) {
  std::vector<HWND> v;
  v.reserve(rec->Children.size());
  for (auto* c : rec->Children) v.push_back(c->Handle);
  return v;
}
}  // namespace

TState& S() {
  // Allocated once and never deleted. The desktop is a record of its own outside Slots and is
  // given no parent, so walks up the Parent links end there.
  static TState* state = [] {
    auto* s = new TState;
    s->Desktop = std::make_unique<TWindowRec>();
    s->Desktop->Handle = MakeHandle(kMaxSlots, 1);
    s->Desktop->Style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
    return s;
  }();
  return *state;
}

// Recursive because holders call functions that lock again, such as ZOrderInsert calling Unlink.
std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}

// Turns a handle into its record, or null when the slot is empty or has moved on to another
// generation. FreeRecord raises the generation, so once 0x10001 is destroyed the next window in
// slot 0 is 0x20001 and the old handle finds nothing. The code below repeats this lookup after
// sending messages, as a handler may have destroyed the window.
TWindowRec* Rec(HWND wnd) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(wnd);
  if (v == 0 || v > 0x7FFFFFFF) return nullptr;
  const uint32_t slot = uint32_t(v & 0xFFFF) - 1;
  const uint16_t gen = uint16_t(v >> 16);
  auto& st = S();
  if (slot >= st.Slots.size()) return nullptr;
  auto& s = st.Slots[slot];
  if (!s.Rec || s.Generation != gen) return nullptr;
  return s.Rec.get();
}

TWindowRec* RecOrDesktop(HWND wnd) {
  if (wnd && wnd == S().Desktop->Handle) return S().Desktop.get();
  return Rec(wnd);
}

HWND Handle(const TWindowRec* rec) { return rec ? rec->Handle : nullptr; }

bool IsTopLevel(const TWindowRec* rec) { return rec && rec->Parent == S().Desktop.get(); }

// Climbs to the window directly under the desktop. It follows parents, not owners, so an owned
// dialog is its own top-level window.
TWindowRec* TopLevelOf(TWindowRec* rec) {
  while (rec && rec->Parent && rec->Parent != S().Desktop.get()) rec = rec->Parent;
  return rec;
}

// Screen position of the client area's corner. Rect is relative to the parent's client area and
// Client to the window's own corner, so the offsets add up level by level: a top-level window at
// 100 with a frame of 8 and a frameless child at 10 give 118.
TPoint ClientOrigin(const TWindowRec* rec) {
  if (!rec || rec == S().Desktop.get()) return {0, 0};
  TPoint p = ClientOrigin(rec->Parent);
  return {p.X + rec->Rect.Left + rec->Client.Left, p.Y + rec->Rect.Top + rec->Client.Top};
}

TRect ScreenRect(const TWindowRec* rec) {
  if (rec == S().Desktop.get()) {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }
  TPoint p = ClientOrigin(rec->Parent);
  return {p.X + rec->Rect.Left, p.Y + rec->Rect.Top, p.X + rec->Rect.Right, p.Y + rec->Rect.Bottom};
}

// True only if the window and its ancestors below the desktop all have WS_VISIBLE. A null record
// is not visible, whereas IsEnabledChain answers true for it.
bool IsVisibleChain(const TWindowRec* rec) {
  for (; rec && rec != S().Desktop.get(); rec = rec->Parent)
    if (!(rec->Style & WS_VISIBLE)) return false;
  return rec != nullptr;
}

bool IsEnabledChain(const TWindowRec* rec) {
  for (; rec && rec != S().Desktop.get(); rec = rec->Parent)
    if (rec->Style & WS_DISABLED) return false;
  return true;
}

void FreeGraveyard() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  // Destroyed records wait in the graveyard so that a caller still holding a TWindowRec pointer
  // does not read freed memory. Clearing it ends that protection, so it must not run while such a
  // pointer is in use.
  S().Graveyard.clear();
}

// ---- z-order ----------------------------------------------------------------

namespace {
void Unlink(TWindowRec* rec) {
  std::lock_guard<std::recursive_mutex> g(Lock());  // broadcasts from other threads read the tree
  auto& v = rec->Parent->Children;
  v.erase(std::remove(v.begin(), v.end(), rec), v.end());
}

// Index of the first non-topmost window among top-level siblings.
size_t TopmostEnd(const std::vector<TWindowRec*>& v) {
  // Relies on the topmost windows forming an unbroken run at the front of the list, index 0 being
  // the top.
  size_t i = 0;
  while (i < v.size() && (v[i]->ExStyle & WS_EX_TOPMOST)) ++i;
  return i;
}

// A window leaving the topmost band takes the windows it owns with it.
void LeaveTopmostBand(TWindowRec* rec) {
  for (auto* w : rec->Parent->Children)
    if (w->Owner == rec->Handle && w != rec && (w->ExStyle & WS_EX_TOPMOST)) {
      w->ExStyle &= ~WS_EX_TOPMOST;
      LeaveTopmostBand(w);
    }
}

void BringOwnedAbove(TWindowRec* owner) {
  // Owned windows stay above their owner: move them, in their present order,
  // just above it.
  auto& v = owner->Parent->Children;
  std::vector<TWindowRec*> owned;
  for (auto* w : v)
    if (w->Owner == owner->Handle) owned.push_back(w);
  if (owned.empty()) return;
  // They are all taken out before the owner's index is read, so the index holds for the inserts.
  // With [A, O, X, B] and O owning A and B this leaves [O, X], and the inserts give [A, B, O, X].
  for (auto* w : owned) v.erase(std::remove(v.begin(), v.end(), w), v.end());
  auto pos = std::find(v.begin(), v.end(), owner);
  size_t at = size_t(pos - v.begin());
  // an owned window keeps above its owner, so the owner's band is its band too
  for (auto* w : owned) {
    if (owner->ExStyle & WS_EX_TOPMOST) w->ExStyle |= WS_EX_TOPMOST;
    size_t where = at;
    if (!(w->ExStyle & WS_EX_TOPMOST)) where = std::max(where, TopmostEnd(v));
    v.insert(v.begin() + std::min(where, v.size()), w);
    // A window inserted at or above the owner's place pushes the owner down by one, so the next
    // one goes below the one just placed and their order is kept.
    if (where <= size_t(std::find(v.begin(), v.end(), owner) - v.begin())) ++at;
  }
  // and their own owned windows above them in turn
  for (auto* w : owned) BringOwnedAbove(w);
}
}  // namespace

// Places a window among its siblings and, for a top-level one, keeps the topmost band at the
// front. It may change ExStyle, so callers must read that after the call. insertAfter is either
// one of the HWND_ constants or the sibling that the window goes under.
void ZOrderInsert(TWindowRec* rec, HWND insertAfter) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& v = rec->Parent->Children;
  const bool top = IsTopLevel(rec);
  Unlink(rec);
  size_t pos = 0;
  // A window opened over a topmost one (a dialog of a stay-on-top form) joins
  // its owner's band, else it would open underneath it.
  if (top && insertAfter != HWND_NOTOPMOST && insertAfter != HWND_BOTTOM)
    if (const TWindowRec* o = Rec(rec->Owner); o && (o->ExStyle & WS_EX_TOPMOST)) rec->ExStyle |= WS_EX_TOPMOST;
  if (top && insertAfter == HWND_NOTOPMOST) {
    LeaveTopmostBand(rec);
    // the windows that left it go below the band, in their order
    std::stable_partition(v.begin(), v.end(), [](const TWindowRec* w) { return (w->ExStyle & WS_EX_TOPMOST) != 0; });
  }
  if (insertAfter == HWND_TOPMOST) {
    if (top) rec->ExStyle |= WS_EX_TOPMOST;
    pos = 0;
  } else if (insertAfter == HWND_NOTOPMOST) {
    if (top) rec->ExStyle &= ~WS_EX_TOPMOST;
    pos = top ? TopmostEnd(v) : 0;
  } else if (insertAfter == HWND_TOP) {
    pos = (top && !(rec->ExStyle & WS_EX_TOPMOST)) ? TopmostEnd(v) : 0;
  } else if (insertAfter == HWND_BOTTOM) {
    if (top) rec->ExStyle &= ~WS_EX_TOPMOST;
    pos = v.size();
  } else {
    auto it = std::find(v.begin(), v.end(), Rec(insertAfter));
    // A handle that is not a sibling puts the window in front; the band limits below still apply
    // to a top-level one. With a band of 2, a normal window placed after index 0 moves from 1 to
    // 2, and a topmost one placed after index 3 moves from 4 to 2.
    pos = it == v.end() ? 0 : size_t(it - v.begin()) + 1;
    if (top) {
      const size_t band = TopmostEnd(v);
      if (rec->ExStyle & WS_EX_TOPMOST)
        pos = std::min(pos, band);
      else
        pos = std::max(pos, band);
    }
  }
  v.insert(v.begin() + std::min(pos, v.size()), rec);
  if (top) BringOwnedAbove(rec);
}

// ---- classes ----------------------------------------------------------------

}  // namespace qvWm

using namespace qvWm;

ATOM RegisterClassEx(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
      wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096)
    return 0;
  // A class needs a text name, and a name already in use is refused, so a name leads to one record
  // only.
  if (IS_INTRESOURCE(wc->lpszClassName) || FindClass(wc->lpszClassName)) return 0;
  auto c = std::make_unique<TWndClassRec>();
  c->Atom = S().NextAtom++;
  c->Name = wc->lpszClassName;
  c->Style = wc->style;
  c->Proc = wc->lpfnWndProc;
  c->WndExtra = wc->cbWndExtra;
  c->Extra.assign(size_t(wc->cbClsExtra), 0);
  c->Instance = wc->hInstance;
  c->Icon = wc->hIcon;
  c->IconSm = wc->cbSize >= sizeof(WNDCLASSEXW) ? wc->hIconSm : nullptr;
  c->Cursor = wc->hCursor;
  c->Background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->MenuName = wc->lpszMenuName;
  const ATOM atom = c->Atom;
  S().Classes.push_back(std::move(c));
  return atom;
}

ATOM RegisterClass(const WNDCLASSW* wc) {
  if (!wc) return 0;
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassEx(&ex);
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  TWndClassRec* c = FindClass(className);
  // Windows keep a bare pointer to their class, so a class in use has to stay. CreateWindowEx
  // raises the count and FreeRecord lowers it.
  if (!c || c->Windows > 0) return FALSE;
  auto& v = S().Classes;
  v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  TWndClassRec* c = FindClass(className);
  // A system class may not be registered until it is asked for, so the search is repeated when
  // EnsureSystemClass reports success.
  if (!c && qvCtl::EnsureSystemClass(className)) c = FindClass(className);
  if (!c || !wc) return FALSE;
  wc->cbSize = sizeof(WNDCLASSEXW);
  wc->style = c->Style;
  wc->lpfnWndProc = c->Proc;
  wc->cbClsExtra = int(c->Extra.size());
  wc->cbWndExtra = c->WndExtra;
  wc->hInstance = c->Instance;
  wc->hIcon = c->Icon;
  wc->hCursor = c->Cursor;
  wc->hbrBackground = c->Background;
  // The strings handed out belong to the class record and go when the class is unregistered.
  wc->lpszMenuName = c->MenuName.empty() ? nullptr : c->MenuName.c_str();
  wc->lpszClassName = c->Name.c_str();
  wc->hIconSm = c->IconSm;
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE inst, LPCWSTR className, WNDCLASSW* wc) {
  WNDCLASSEXW ex{};
  if (!wc || !GetClassInfoEx(inst, className, &ex)) return FALSE;
  *wc = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                  ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassName(HWND wnd, LPWSTR buffer, int maxCount) {
  TWindowRec* r = Rec(wnd);
  if (!r || !buffer || maxCount <= 0) return 0;
  // One place is kept for the zero: Button with a maxCount of 4 gives But and returns 3.
  const int n = std::min<int>(int(r->Class->Name.size()), maxCount - 1);
  std::memcpy(buffer, r->Class->Name.data(), size_t(n) * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND wnd, int index) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  TWndClassRec* c = r->Class;
  switch (index) {
    case GCL_STYLE: return c->Style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->Proc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->Cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->Icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->IconSm);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->Background);
    case GCL_CBWNDEXTRA: return ULONG_PTR(c->WndExtra);
    case GCL_CBCLSEXTRA: return c->Extra.size();
    case GCW_ATOM: return c->Atom;
    default:
      // Other indexes address the class's extra bytes. The whole value must fit inside them, and
      // memcpy is used because the offset need not be aligned.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->Extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, c->Extra.data() + index, sizeof v);
        return ULONG_PTR(v);
      }
      return 0;
  }
}

ULONG_PTR SetClassLongPtr(HWND wnd, int index, LONG_PTR value) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  TWndClassRec* c = r->Class;
  const ULONG_PTR old = GetClassLongPtr(wnd, index);
  switch (index) {
    case GCL_STYLE: c->Style = UINT(value); break;
    // Affects only windows created from now on: CreateWindowEx copies the procedure into the
    // window's own record.
    case GCLP_WNDPROC: c->Proc = reinterpret_cast<WNDPROC>(value); break;
    case GCLP_HCURSOR: c->Cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c->Icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c->IconSm = reinterpret_cast<HICON>(value); break;
    case GCLP_HBRBACKGROUND: c->Background = reinterpret_cast<HBRUSH>(value); break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->Extra.size())
        std::memcpy(c->Extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

// ---- creation and destruction ---------------------------------------------------

namespace {

void SendParentNotify(TWindowRec* rec, WORD event) {
  // Up the chain of child windows, as long as none of them opted out.
  HWND child = rec->Handle;
  const WPARAM w = MAKEWPARAM(event, WORD(rec->Id));
  TWindowRec* cur = rec;
  while (cur && (cur->Style & WS_CHILD) && !(cur->ExStyle & WS_EX_NOPARENTNOTIFY)) {
    TWindowRec* parent = cur->Parent;
    if (!parent || parent == S().Desktop.get()) break;
    HWND ph = parent->Handle;
    SendInternal(ph, WM_PARENTNOTIFY, w, reinterpret_cast<LPARAM>(child));
    // The parent may have been destroyed by its own handler, which ends the walk.
    cur = Rec(ph);
  }
}

void DefaultMinMax(TWindowRec* rec, MINMAXINFO& mmi) {
  TRect work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
  if (GetMonitorInfo(MonitorFromWindow(rec->Handle, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  TRect ins;
  NcInsets(rec->Style, rec->ExStyle, ins);
  // The frame's insets are added on each side of the work area and the position is moved back by
  // them: 1920 by 1040 with insets of 8 gives 1936 by 1056 at (-8, -8).
  mmi.ptMaxSize = {work.Width() + ins.Left + ins.Right, work.Height() + ins.Top + ins.Bottom};
  mmi.ptMaxPosition = {-ins.Left, -ins.Top};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

bool WantsMinMax(const TWindowRec* rec) {
  return (rec->Style & WS_THICKFRAME) || !(rec->Style & (WS_POPUP | WS_CHILD));
}

// Asks the window for its client area and returns it relative to the window's own corner. For a
// window at (100, 100, 500, 400) an answer of (108, 130, 492, 392) becomes (8, 30, 392, 292). An
// answer turned inside out is cut to an empty rectangle.
TRect CalcClient(HWND wnd, const TRect& windowRect) {
  // WM_NCCALCSIZE works in the parent's client coordinates.
  RECT r = windowRect;
  SendInternal(wnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return {r.Left - windowRect.Left, r.Top - windowRect.Top, r.Right - windowRect.Left, r.Bottom - windowRect.Top};
}

// Ends the life of a handle; the caller has already unlinked the window from the tree. The record
// itself only moves to the graveyard, which is why rec can still be read in the last lines.
void FreeRecord(TWindowRec* rec) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& st = S();
  const uintptr_t v = reinterpret_cast<uintptr_t>(rec->Handle);
  const uint32_t slot = uint32_t(v & 0xFFFF) - 1;
  auto& s = st.Slots[slot];
  // A slot at the last generation is retired and does not go back to FreeSlots, since one more
  // generation would leave the 31-bit range.
  if (s.Generation >= kMaxGeneration) s.Retired = true;
  ++s.Generation;
  rec->Class->Windows--;
  ForgetPaintState(rec);
  ForgetWindowMenus(rec->Handle);
  ForgetLayer(rec->Handle);
  if (rec->Surface) st.Driver->DestroySurface(rec->Surface);
  rec->Surface = 0;
  st.Graveyard.push_back(std::move(s.Rec));
  if (!s.Retired) st.FreeSlots.push_back(slot);
  // posted messages for the window go with it
  auto& q = st.Posted;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == rec->Handle; }), q.end());
}

// Removes a window after its children. It sends neither WM_DESTROY nor WM_NCDESTROY; those are the
// caller's job. It also clears the window's handle from the shared state and from other records,
// so that no owner, last popup or saved focus names a dead window.
void UnlinkAndFree(HWND wnd) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return;
  for (HWND c : ChildHandles(rec)) UnlinkAndFree(c);
  KillWindowTimers(wnd);
  auto& st = S();
  if (st.Focus == wnd) st.Focus = nullptr;
  if (st.Active == wnd) st.Active = nullptr;
  if (st.Capture == wnd) st.Capture = nullptr;
  if (st.MouseWindow == wnd) st.MouseWindow = nullptr;
  if (st.Caret.Wnd == wnd) st.Caret = {};
  for (auto& s : st.Slots)
    if (s.Rec) {
      if (s.Rec->Owner == wnd) s.Rec->Owner = nullptr;
      if (s.Rec->LastActivePopup == wnd) s.Rec->LastActivePopup = nullptr;
      if (s.Rec->SavedFocus == wnd) s.Rec->SavedFocus = nullptr;
    }
  Unlink(rec);
  FreeRecord(rec);
}

// A parent hears WM_DESTROY before its children. SendNcDestroy goes the other way round, so a
// window's own WM_NCDESTROY comes after those of its children.
void SendDestroy(HWND wnd) {
  if (!Rec(wnd)) return;
  SendInternal(wnd, WM_DESTROY, 0, 0);
  TWindowRec* rec = Rec(wnd);
  if (!rec) return;
  for (HWND c : ChildHandles(rec)) SendDestroy(c);
}

void SendNcDestroy(HWND wnd) {
  TWindowRec* rec = Rec(wnd);
  if (!rec) return;
  for (HWND c : ChildHandles(rec)) SendNcDestroy(c);
  if (Rec(wnd)) SendInternal(wnd, WM_NCDESTROY, 0, 0);
}

// With the whole subtree marked, a DestroyWindow call from a handler on one of these windows
// returns FALSE instead of starting a second destruction.
void MarkDestroying(TWindowRec* rec) {
  rec->Destroying = true;
  for (auto* c : rec->Children) MarkDestroying(c);
}

// Where a new window goes: a child under its parent (a message-only child
// under the desktop), an owned top-level window under the desktop with its
// owner's top-level window as owner. False for a parent that is gone.
struct TNewWindowPlace {
  TWindowRec* Parent = nullptr;
  // Null or a top-level window: a child given as the parent is replaced by the top-level window it
  // sits in.
  HWND Owner = nullptr;
  bool MessageOnly = false;
};

bool PlaceNewWindow(DWORD style, HWND parent, TNewWindowPlace& place) {
  auto& st = S();
  place.Parent = st.Desktop.get();
  if (style & WS_CHILD) {
    place.Parent = parent == HWND_MESSAGE ? st.Desktop.get() : Rec(parent);
    return place.Parent != nullptr;
  }
  if (parent == HWND_MESSAGE) {
    place.MessageOnly = true;
  } else if (parent) {
    TWindowRec* p = Rec(parent);
    if (!p) return false;
    place.Owner = Handle(TopLevelOf(p));
  }
  return true;
}

// Top-level windows without a position or size get a cascade spot; child
// windows get none.
void DefaultPlacement(DWORD style, int& x, int& y, int& width, int& height) {
  if (!(style & WS_CHILD)) {
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    // One default stands for the pair: with x at CW_USEDEFAULT the given y is ignored, and height
    // likewise goes with width. A work area of 1920 by 1040 at (0, 0) gives the spot (26, 26) and
    // the size 1440 by 780.
    if (x == CW_USEDEFAULT) {
      x = mi.rcWork.Left + 26;
      y = mi.rcWork.Top + 26;
    }
    if (width == CW_USEDEFAULT) {
      width = mi.rcWork.Width() * 3 / 4;
      height = mi.rcWork.Height() * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
}

// A record in a free slot (a slot used before gets its next generation);
// nil when every slot is taken.
TWindowRec* AllocateRecord() {
  auto& st = S();
  std::lock_guard<std::recursive_mutex> g(Lock());
  uint32_t slot;
  if (!st.FreeSlots.empty()) {
    // The slot freed longest ago goes first, which puts off reuse of a slot and spreads the
    // generations over the free ones.
    slot = st.FreeSlots.front();
    st.FreeSlots.erase(st.FreeSlots.begin());
  } else {
    if (st.Slots.size() >= kMaxSlots) return nullptr;
    slot = uint32_t(st.Slots.size());
    st.Slots.emplace_back();
    // Starting at 1 keeps small special values such as HWND_BOTTOM, which is 1, from matching slot
    // 0.
    st.Slots.back().Generation = 1;
  }
  auto rec = std::make_unique<TWindowRec>();
  rec->Handle = MakeHandle(slot, st.Slots[slot].Generation);
  st.Slots[slot].Rec = std::move(rec);
  return st.Slots[slot].Rec.get();
}

// Joins the window to its parent's children and the z-order (child windows
// at the bottom, as creation order is tab order; top-level ones at the top)
// and gives a top-level one its surface.
void LinkNewWindow(TWindowRec* rec) {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    rec->Parent->Children.push_back(rec);
  }
  ZOrderInsert(rec, (rec->Style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  // Done after the ordering, because ZOrderInsert may have added WS_EX_TOPMOST to the style passed
  // here.
  if (IsTopLevel(rec) && !rec->MessageOnly)
    rec->Surface = Driver().CreateSurface(rec->Handle, ScreenRect(rec), rec->Style, rec->ExStyle);
}

// The computer-based-training hook may refuse the window; false when it did
// or the window is gone.
bool CbtAllowsCreate(HWND wnd, CREATESTRUCTW& cs) {
  if (!HasHook(WH_CBT)) return true;
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  // A non-zero answer refuses the window. It is removed without WM_NCDESTROY, as it has not been
  // sent WM_NCCREATE yet.
  if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(wnd), reinterpret_cast<LPARAM>(&cbt))) {
    UnlinkAndFree(wnd);
    return false;
  }
  return Rec(wnd) != nullptr;
}

// The window's answer to WM_GETMINMAXINFO bounds a framed or sizeable
// window's size; false when the window is gone.
bool ApplyMinMax(HWND wnd, CREATESTRUCTW& cs) {
  TWindowRec* rec = Rec(wnd);
  if (!WantsMinMax(rec)) return true;
  MINMAXINFO mmi{};
  DefaultMinMax(rec, mmi);
  SendInternal(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if ((rec = Rec(wnd)) == nullptr) return false;
  // std::clamp needs a lower bound that does not exceed the upper one, so a maximum below the
  // minimum is raised to it: limits of 200 and 150 hold the width at 200.
  int w = std::clamp(rec->Rect.Width(), int(mmi.ptMinTrackSize.X),
                     std::max<int>(mmi.ptMinTrackSize.X, mmi.ptMaxTrackSize.X));
  int h = std::clamp(rec->Rect.Height(), int(mmi.ptMinTrackSize.Y),
                     std::max<int>(mmi.ptMinTrackSize.Y, mmi.ptMaxTrackSize.Y));
  if (!(rec->Style & (WS_CHILD | WS_POPUP)) || (rec->Style & WS_THICKFRAME)) {
    rec->Rect.Right = rec->Rect.Left + w;
    rec->Rect.Bottom = rec->Rect.Top + h;
    cs.cx = w;
    cs.cy = h;
  }
  return true;
}

// WM_NCCREATE, WM_CREATE, the first WM_SIZE and WM_MOVE, and a child's
// notice to its parent. Nil when the window refused or is gone.
TWindowRec* SendCreation(HWND wnd, CREATESTRUCTW& cs) {
  // Refusal here ends with WM_NCDESTROY alone; refusal at WM_CREATE, a result of -1, goes through
  // the full DestroyWindow.
  if (!SendInternal(wnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Rec(wnd)) {
      SendInternal(wnd, WM_NCDESTROY, 0, 0);
      UnlinkAndFree(wnd);
    }
    return nullptr;
  }
  TWindowRec* rec = Rec(wnd);
  if (!rec) return nullptr;
  rec->Created = true;
  rec->Client = CalcClient(wnd, rec->Rect);
  if (!Rec(wnd)) return nullptr;
  if (SendInternal(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(wnd);
    return nullptr;
  }
  if ((rec = Rec(wnd)) == nullptr) return nullptr;
  if (!rec->SizeMoveSent) {
    rec->SizeMoveSent = true;
    SendInternal(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rec->Client.Width()), WORD(rec->Client.Height())));
    if ((rec = Rec(wnd)) == nullptr) return nullptr;
    SendInternal(wnd, WM_MOVE, 0,
                 MAKELPARAM(WORD(rec->Rect.Left + rec->Client.Left), WORD(rec->Rect.Top + rec->Client.Top)));
    if ((rec = Rec(wnd)) == nullptr) return nullptr;
  }
  if (rec->Style & WS_CHILD) {
    SendParentNotify(rec, WORD(WM_CREATE));
    if ((rec = Rec(wnd)) == nullptr) return nullptr;
  }
  return rec;
}

// A window created maximized or minimized takes that state now, and one
// created visible is shown. False when the window is gone.
bool ShowAsCreated(HWND wnd, TWindowRec* rec, bool visibleAtEnd) {
  if (rec->Style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    const DWORD mm = rec->Style & (WS_MAXIMIZE | WS_MINIMIZE);
    // The bits are cleared first so that ShowWindow starts from a window in the normal state.
    rec->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    ShowWindow(wnd, (mm & WS_MINIMIZE) ? (visibleAtEnd ? SW_SHOWMINNOACTIVE : SW_MINIMIZE) : SW_SHOWMAXIMIZED);
    if (!Rec(wnd)) return false;
    if (!visibleAtEnd && (mm & WS_MAXIMIZE)) ShowWindow(wnd, SW_HIDE);
  }
  if (visibleAtEnd && Rec(wnd) && !(Rec(wnd)->Style & WS_VISIBLE)) ShowWindow(wnd, SW_SHOW);
  return Rec(wnd) != nullptr;
}
}  // namespace

// Finds the class and the place, builds and links the record, then lets the hook, WM_GETMINMAXINFO
// and the creation messages have their say. Code called in these later stages can destroy the
// window, so each stage reports whether it survived, and null is returned as soon as it did not.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  TWndClassRec* cls = FindClass(className);
  if (!cls && qvCtl::EnsureSystemClass(className)) cls = FindClass(className);
  if (!cls) return nullptr;
  TNewWindowPlace place;
  if (!PlaceNewWindow(style, parent, place)) return nullptr;
  DefaultPlacement(style, x, y, width, height);
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) exStyle |= WS_EX_WINDOWEDGE;

  TWindowRec* rec = AllocateRecord();
  if (!rec) return nullptr;
  const HWND wnd = rec->Handle;
  rec->Class = cls;
  cls->Windows++;
  rec->Proc = cls->Proc;
  // Held back so the window stays hidden while it is being created; ShowAsCreated shows it at the
  // end. The CREATESTRUCTW below still carries the requested bit.
  rec->Style = style & ~WS_VISIBLE;
  rec->ExStyle = exStyle;
  rec->Parent = place.Parent;
  rec->MessageOnly = place.MessageOnly;
  rec->Owner = place.Owner;
  rec->Instance = instance;
  if (style & WS_CHILD)
    rec->Id = reinterpret_cast<LONG_PTR>(menu);
  else
    rec->Menu = menu;
  rec->Extra.assign(size_t(cls->WndExtra), 0);
  rec->Rect = Bounds(x, y, width, height);
  rec->Client = {0, 0, width, height};
  LinkNewWindow(rec);

  CREATESTRUCTW cs{param,
                   instance,
                   menu,
                   parent,
                   height,
                   width,
                   y,
                   x,
                   LONG(style),
                   windowName,
                   IS_INTRESOURCE(className) ? nullptr : className,
                   exStyle};
  if (!CbtAllowsCreate(wnd, cs) || !ApplyMinMax(wnd, cs)) return nullptr;
  if ((rec = SendCreation(wnd, cs)) == nullptr) return nullptr;
  return ShowAsCreated(wnd, rec, style & WS_VISIBLE) ? wnd : nullptr;
}

// The order matters: hook, notice to the parent, owned windows, hiding, WindowGoingAway,
// WM_DESTROY, WM_NCDESTROY, and only then is the record freed, so the handle stays valid through
// the messages. Returns FALSE for a window that is gone, already being destroyed or kept by the
// hook, and TRUE if a handler finished the job on the way.
BOOL DestroyWindow(HWND wnd) {
  TWindowRec* rec = Rec(wnd);
  if (!rec || rec->Destroying) return FALSE;
  if (HasHook(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(wnd), 0)) return FALSE;
  if ((rec = Rec(wnd)) == nullptr || rec->Destroying) return FALSE;
  rec->Destroying = true;
  if (rec->Style & WS_CHILD) SendParentNotify(rec, WORD(WM_DESTROY));
  // owned windows go first
  for (;;) {
    // The scan starts over after each window, since destroying one changes the list being walked.
    HWND ownedWnd = nullptr;
    for (auto* w : S().Desktop->Children)
      if (w->Owner == wnd && !w->Destroying) {
        ownedWnd = w->Handle;
        break;
      }
    if (!ownedWnd) break;
    if (!DestroyWindow(ownedWnd)) {
      // An owned window that refuses loses its owner; otherwise the loop would find it again
      // forever.
      if (TWindowRec* o = Rec(ownedWnd)) o->Owner = nullptr;
    }
  }
  if ((rec = Rec(wnd)) == nullptr) return TRUE;
  if (rec->Style & WS_VISIBLE) {
    SetPosInternal(rec, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if ((rec = Rec(wnd)) == nullptr) return TRUE;
  }
  // Read now, because UnlinkAndFree clears Active before ModalWindowDestroyed is given the answer.
  const bool wasActive = S().Active == wnd;
  WindowGoingAway(rec, true);
  if ((rec = Rec(wnd)) == nullptr) return TRUE;
  MarkDestroying(rec);
  SendDestroy(wnd);
  SendNcDestroy(wnd);
  UnlinkAndFree(wnd);
  ModalWindowDestroyed(wnd, wasActive);
  return TRUE;
}

BOOL IsWindow(HWND wnd) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return RecOrDesktop(wnd) != nullptr;
}

BOOL IsWindowVisible(HWND wnd) { return IsVisibleChain(Rec(wnd)); }

BOOL IsWindowEnabled(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  return r && !(r->Style & WS_DISABLED);
}

BOOL IsWindowUnicode(HWND wnd) { return Rec(wnd) != nullptr; }
BOOL IsIconic(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  return r && (r->Style & WS_MINIMIZE);
}
BOOL IsZoomed(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  return r && (r->Style & WS_MAXIMIZE);
}
BOOL GetWindowPlacement(HWND wnd, WINDOWPLACEMENT* placement) {
  TWindowRec* r = Rec(wnd);
  if (r == nullptr || placement == nullptr) return FALSE;
  const bool minMax = r->Style & (WS_MINIMIZE | WS_MAXIMIZE);
  // While the window is minimized or maximized, Normal supplies the restored rectangle in place of
  // Rect.
  const TRect normal = minMax ? r->Normal : r->Rect;
  placement->flags = 0;
  placement->showCmd = (r->Style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (r->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = RECT{normal.Left, normal.Top, normal.Right, normal.Bottom};
  return TRUE;
}

BOOL IsChild(HWND parent, HWND wnd) {
  TWindowRec* p = Rec(parent);
  TWindowRec* r = Rec(wnd);
  if (!p || !r) return FALSE;
  // The climb stops at a window without WS_CHILD, so a popup does not count as a child of its
  // owner.
  while (r && (r->Style & WS_CHILD) && r->Parent != S().Desktop.get()) {
    r = r->Parent;
    if (r == p) return TRUE;
  }
  return FALSE;
}

namespace qvWm {
bool IsPopupSurface(HWND wnd) {
  const TWindowRec* r = Rec(wnd);
  if (!r || !IsTopLevel(r) || (r->ExStyle & WS_EX_APPWINDOW)) return false;
  // a title bar makes a form, whatever else the window has
  if ((r->Style & WS_CAPTION) == WS_CAPTION) return false;
  // a child window taken out of its parent is a drop-down shown where it is put
  if (r->Style & WS_CHILD) return true;
  // a borderless or bordered (also sizeable) window that belongs to another
  // one or keeps above the others: menus, lists, hints, tips, drag images
  return (r->Style & WS_POPUP) &&
         (Rec(r->Owner) || (r->ExStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE)));
}
}  // namespace qvWm

HWND GetDesktopWindow() { return S().Desktop->Handle; }

// Gives the parent for a child and the owner for a popup. An overlapped window answers null even
// when it has an owner; GetWindow with GW_OWNER finds that one.
HWND GetParent(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  if (r->Style & WS_CHILD) return IsTopLevel(r) ? nullptr : r->Parent->Handle;
  if (r->Style & WS_POPUP) return r->Owner;
  return nullptr;
}

HWND GetAncestor(HWND wnd, UINT flags) {
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  switch (flags) {
    case GA_PARENT: return r->Parent->Handle;
    case GA_ROOT: return TopLevelOf(r)->Handle;
    // Climbs owner by owner. It comes to an end because SetWindowLongPtr refuses an owner that
    // would close a circle.
    case GA_ROOTOWNER: {
      TWindowRec* t = TopLevelOf(r);
      while (Rec(t->Owner)) t = Rec(t->Owner);
      return t->Handle;
    }
    default: return nullptr;
  }
}

// Returns the old parent's handle, which is the desktop's for a top-level window, and null on
// failure. A visible window is hidden for the move and shown again afterwards; both records are
// looked up anew in between, as the hiding may have led to their destruction. A surface belongs to
// a top-level window, so it is created or destroyed when the window changes level.
HWND SetParent(HWND wnd, HWND newParent) {
  TWindowRec* r = Rec(wnd);
  TWindowRec* np = newParent ? RecOrDesktop(newParent) : S().Desktop.get();
  if (!r || !np) return nullptr;
  for (TWindowRec* p = np; p; p = p->Parent)
    if (p == r) return nullptr;  // no cycles
  TWindowRec* old = r->Parent;
  const HWND oldHandle = old == S().Desktop.get() ? S().Desktop->Handle : old->Handle;
  if (old == np) return oldHandle;
  const bool wasVisible = r->Style & WS_VISIBLE;
  if (wasVisible) {
    SetPosInternal(r, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if ((r = Rec(wnd)) == nullptr) return nullptr;
    WindowGoingAway(r, false);
    if ((r = Rec(wnd)) == nullptr || !(np = newParent ? RecOrDesktop(newParent) : S().Desktop.get())) return nullptr;
  }
  const bool wasTop = IsTopLevel(r);
  Unlink(r);
  r->Parent = np;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    np->Children.insert(np->Children.begin(), r);
  }
  ZOrderInsert(r, HWND_TOP);
  if (IsTopLevel(r)) {
    r->Owner = nullptr;
    if (!r->Surface) {
      r->Surface = Driver().CreateSurface(wnd, ScreenRect(r), r->Style, r->ExStyle);
      SyncSurfaceShape(r);
    }
  } else if (wasTop && r->Surface) {
    Driver().DestroySurface(r->Surface);
    r->Surface = 0;
  }
  if (wasVisible)
    SetPosInternal(r, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  return oldHandle;
}

HWND GetWindow(HWND wnd, UINT cmd) {
  TWindowRec* r = RecOrDesktop(wnd);
  if (!r) return nullptr;
  if (cmd == GW_CHILD) return r->Children.empty() ? nullptr : r->Children.front()->Handle;
  if (cmd == GW_OWNER) return Rec(r->Owner) ? r->Owner : nullptr;
  if (cmd == GW_ENABLEDPOPUP) {
    for (auto* w : S().Desktop->Children)
      if (w->Owner == wnd && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED)) return w->Handle;
    return nullptr;
  }
  if (!r->Parent) return nullptr;
  auto& v = r->Parent->Children;
  auto it = std::find(v.begin(), v.end(), r);
  switch (cmd) {
    case GW_HWNDFIRST: return v.front()->Handle;
    case GW_HWNDLAST: return v.back()->Handle;
    case GW_HWNDNEXT: return (it == v.end() || it + 1 == v.end()) ? nullptr : (*(it + 1))->Handle;
    case GW_HWNDPREV: return (it == v.begin() || it == v.end()) ? nullptr : (*(it - 1))->Handle;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND wnd) { return GetWindow(wnd ? wnd : GetDesktopWindow(), GW_CHILD); }

// Falls back to the window itself when the popup is gone, hidden or disabled.
HWND GetLastActivePopup(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  if (!r) return nullptr;
  TWindowRec* p = Rec(r->LastActivePopup);
  return p && (p->Style & WS_VISIBLE) && !(p->Style & WS_DISABLED) ? p->Handle : wnd;
}

// Searches top-level windows from the top of the z-order. Class names match without regard to
// ASCII case, titles exactly, and a null argument matches anything.
HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  for (auto* w : S().Desktop->Children) {
    if (className && !(IS_INTRESOURCE(className) ? w->Class->Atom == ATOM(reinterpret_cast<uintptr_t>(className))
                                                 : SameText16(w->Class->Name, className)))
      continue;
    if (windowName && w->Text != windowName) continue;
    return w->Handle;
  }
  return nullptr;
}

namespace {
// Walks a snapshot, so the callback may destroy windows: a handle that has died is skipped, and
// the record is looked up again before going down to its children. False from the callback ends
// the walk at every level.
bool EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM param, bool deep) {
  for (HWND h : list) {
    TWindowRec* r = Rec(h);
    if (!r) continue;
    if (!proc(h, param)) return false;
    if (deep && (r = Rec(h)) != nullptr && !EnumList(ChildHandles(r), proc, param, true)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  return proc && EnumList(ChildHandles(S().Desktop.get()), proc, param, false);
}

// The thread is not looked at, in keeping with GetWindowThreadProcessId, which names the main
// thread for every window.
BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM param) { return EnumWindows(proc, param); }

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  TWindowRec* r = parent ? Rec(parent) : S().Desktop.get();
  if (!r || !proc) return FALSE;
  return EnumList(ChildHandles(r), proc, param, true);
}

DWORD GetWindowThreadProcessId(HWND wnd, DWORD* processId) {
  if (!Rec(wnd)) return 0;
  if (processId) *processId = DWORD(getpid());
  return DWORD(MainThreadID());
}

// ---- window longs, properties, texts ------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND wnd, int index) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(r->Proc);
    case GWLP_HINSTANCE: return static_cast<LONG_PTR>(r->Instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((r->Style & WS_CHILD) ? r->Parent->Handle : r->Owner);
    case GWLP_ID: return r->Id;
    case GWL_STYLE: return LONG_PTR(r->Style);
    case GWL_EXSTYLE: return LONG_PTR(r->ExStyle);
    case GWLP_USERDATA: return r->UserData;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= r->Extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, r->Extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

namespace {
// The handler of WM_STYLECHANGING may alter styleNew, and what it leaves there is stored. The
// caller has already checked the handle. The result is the style before the change, even if the
// window died meanwhile.
LONG_PTR SetStyle(HWND wnd, int index, DWORD value) {
  TWindowRec* r = Rec(wnd);
  const DWORD old = index == GWL_STYLE ? r->Style : r->ExStyle;
  STYLESTRUCT ss{old, value};
  SendInternal(wnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  if ((r = Rec(wnd)) == nullptr) return LONG_PTR(old);
  if (index == GWL_STYLE)
    r->Style = ss.styleNew;
  else
    r->ExStyle = ss.styleNew;
  SendInternal(wnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  return LONG_PTR(old);
}
}  // namespace

LONG_PTR SetWindowLongPtr(HWND wnd, int index, LONG_PTR value) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  LONG_PTR old = GetWindowLongPtr(wnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) return 0;
      r->Proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE: r->Instance = static_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (r->Style & WS_CHILD) return 0;
      {
        TWindowRec* o = Rec(reinterpret_cast<HWND>(value));
        // The owner is raised to its top-level window and the chain above it is followed: if A
        // owns B, making B the owner of A reaches A again and fails. A null or dead handle leaves
        // the window without an owner.
        HWND owner = o ? TopLevelOf(o)->Handle : nullptr;
        // no owner cycles
        for (TWindowRec* x = Rec(owner); x; x = Rec(x->Owner))
          if (x->Handle == wnd) return 0;
        r->Owner = owner;
      }
      break;
    case GWLP_ID: r->Id = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: return SetStyle(wnd, index, DWORD(value));
    case GWLP_USERDATA: r->UserData = value; break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= r->Extra.size())
        std::memcpy(r->Extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

LONG GetWindowLong(HWND wnd, int index) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  if (index >= 0) {
    // A LONG takes 4 bytes, so a window with 12 extra bytes allows indexes up to 8 here, where the
    // 8-byte value of GetWindowLongPtr stops at 4.
    if (size_t(index) + sizeof(LONG) > r->Extra.size()) return 0;
    LONG v;
    std::memcpy(&v, r->Extra.data() + index, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtr(wnd, index));
}

LONG SetWindowLong(HWND wnd, int index, LONG value) {
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  if (index >= 0) {
    if (size_t(index) + sizeof(LONG) > r->Extra.size()) return 0;
    LONG old;
    std::memcpy(&old, r->Extra.data() + index, sizeof old);
    std::memcpy(r->Extra.data() + index, &value, sizeof value);
    return old;
  }
  // a 32-bit procedure or pointer would be cut short
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) return 0;
  // Widened through DWORD, as a style with the top bit set, such as WS_POPUP, is negative as a
  // LONG and would be sign-extended.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return LONG(SetWindowLongPtr(wnd, index, LONG_PTR(DWORD(value))));
  return LONG(SetWindowLongPtr(wnd, index, value));
}

int GetDlgCtrlID(HWND wnd) {
  TWindowRec* r = Rec(wnd);
  return r && (r->Style & WS_CHILD) ? int(r->Id) : 0;
}

// Looks at direct children only; with a repeated identifier the one highest in the z-order is
// found.
HWND GetDlgItem(HWND dialog, int id) {
  TWindowRec* r = Rec(dialog);
  if (!r) return nullptr;
  for (auto* c : r->Children)
    if (c->Id == id) return c->Handle;
  return nullptr;
}

namespace {
// Makes one kind of key out of both kinds of name, so that SetProp, GetProp and RemoveProp match
// ASCII letters in either case. An integer name becomes a # and one character holding the number.
String PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return u"#" + String(1, char16_t(reinterpret_cast<uintptr_t>(name)));
  String s = name;
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return s;
}
}  // namespace

BOOL SetProp(HWND wnd, LPCWSTR name, void* data) {
  TWindowRec* r = Rec(wnd);
  if (!r || !name) return FALSE;
  const String k = PropKey(name);
  for (auto& p : r->Props)
    if (p.first == k) {
      p.second = data;
      return TRUE;
    }
  r->Props.emplace_back(k, data);
  return TRUE;
}

void* GetProp(HWND wnd, LPCWSTR name) {
  TWindowRec* r = Rec(wnd);
  if (!r || !name) return nullptr;
  const String k = PropKey(name);
  for (auto& p : r->Props)
    if (p.first == k) return p.second;
  return nullptr;
}

// Hands the stored pointer back to the caller; the property list does not free what it points to.
void* RemoveProp(HWND wnd, LPCWSTR name) {
  TWindowRec* r = Rec(wnd);
  if (!r || !name) return nullptr;
  const String k = PropKey(name);
  for (auto it = r->Props.begin(); it != r->Props.end(); ++it)
    if (it->first == k) {
      void* d = it->second;
      r->Props.erase(it);
      return d;
    }
  return nullptr;
}

BOOL SetWindowText(HWND wnd, LPCWSTR text) {
  if (!Rec(wnd)) return FALSE;
  // Goes through the window procedure, so a window that handles its own text can act on it.
  return SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

int GetWindowText(HWND wnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // Ended first, so a dead window leaves an empty text rather than an untouched buffer.
  buffer[0] = 0;
  if (!Rec(wnd)) return 0;
  return int(SendMessage(wnd, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND wnd) {
  if (!Rec(wnd)) return 0;
  return int(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0));
}
