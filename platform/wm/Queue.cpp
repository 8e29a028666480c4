// Sending and posting, the message queue and its loops, dispatch, hooks,
// timers and system notices.

#include <algorithm>
#include <condition_variable>
#include <cstdio>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "platform/wm/WmState.h"

namespace qvWm {

namespace {
// A message sent from another thread waits here until the main thread's loop
// or wait picks it up.
struct TCrossSend {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
  // Guarded by Lock(). The sender waits on this and not on the signal alone, since one signal
  // wakes all senders, whichever message was answered.
  bool Done = false;
};
// Points into the stacks of the waiting senders. Guarded by Lock(); an entry stays valid until its
// Done is set.
std::deque<TCrossSend*> gCrossSends;
// The _any kind is needed because the lock is a recursive mutex.
std::condition_variable_any gCrossDone;
// A count and not a flag, since a procedure serving one such message may run a loop that serves
// the next. InSendMessage reads it.
int gInCrossSend = 0;
// How many calls are under way for each hook id, which lets CallHooks limit re-entry.
int gRunningHook[16] = {};

bool IsMainThread() { return GetCurrentThreadId() == MainThreadID(); }

// Serves the waiting senders in order of arrival. The lock is dropped while the window procedure
// runs, so that other threads can go on queueing meanwhile.
void ProcessCrossSends() {
  for (;;) {
    TCrossSend* cs;
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      if (gCrossSends.empty()) return;
      cs = gCrossSends.front();
      gCrossSends.pop_front();
    }
    ++gInCrossSend;
    const LRESULT r = SendInternal(cs->Wnd, cs->Msg, cs->WParam, cs->LParam);
    --gInCrossSend;
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      cs->Result = r;
      // Once this is set and the lock released, the sender may return and its record is gone, so
      // cs must not be touched after this block.
      cs->Done = true;
    }
    gCrossDone.notify_all();
  }
}

void RunSynchronised() {
  try {
    CheckSynchronize(0);
  } catch (...) {
    // A queued call's failure is reported; the loop that ran it goes on.
    ReportException(std::current_exception());
  }
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  // Both limits at 0 mean no range; otherwise both ends are included.
  if (lo || hi) {
    if (m.message < lo || m.message > hi) return false;
  }
  if (!filter) return true;
  // A filter of -1 selects messages that belong to no window, such as those from
  // PostThreadMessage.
  if (filter == reinterpret_cast<HWND>(-1)) return m.hwnd == nullptr;
  return m.hwnd == filter || IsChild(filter, m.hwnd);
}

void Wake() {
  // Looks at the stored driver instead of calling Driver(), which would create one; other threads
  // come through here too.
  if (auto* d = S().Driver.get()) d->Wake();
}

void EnsureWakeHook() {
  static bool done = false;
  if (done) return;
  done = true;
  // A wake hook that is already installed is left in place.
  if (!WakeMainThread()) SetWakeMainThread([](TObject*) { Wake(); });
}
}  // namespace

IDisplayDriver& Driver() {
  auto& st = S();
  if (!st.Driver) {
    st.Driver = CreateDefaultDriver();
    EnsureWakeHook();
  }
  return *st.Driver;
}

void SetDriver(std::unique_ptr<IDisplayDriver> driver) {
  S().Driver = std::move(driver);
  EnsureWakeHook();
}

TSurfaceId SurfaceOf(HWND topLevel) {
  TWindowRec* r = Rec(topLevel);
  return r ? r->Surface : 0;
}

namespace {
void WriteException(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    std::fprintf(stderr, "window manager: unhandled exception in a window procedure: %s\n", x.what());
  } catch (...) {
    // Not a standard exception: written without its text.
    std::fputs("window manager: unhandled exception in a window procedure\n", stderr);
  }
}
}  // namespace

void ReportException(const std::exception_ptr& e) {
  if (auto h = S().ExceptionHandler) {
    try {
      h(e);
      return;
    } catch (...) {
      // The handler's own failure must not leave the loop: the first one is written instead.
      std::fputs("window manager: the exception handler failed\n", stderr);
    }
  }
  WriteException(e);
}

TExceptionHandler SetExceptionHandler(TExceptionHandler handler) {
  TExceptionHandler old = S().ExceptionHandler;
  S().ExceptionHandler = handler;
  return old;
}

LRESULT CallProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  try {
    // Exceptions stop here, so a failing window procedure neither unwinds the message loop nor
    // skips the caller's bookkeeping; the message then counts as answered with 0.
    return proc(wnd, msg, wParam, lParam);
  } catch (...) {
    // A paint that failed is not asked for again at once: the loop would
    // spin on it and report it without end.
    if (msg == WM_PAINT && Rec(wnd)) ValidateRect(wnd, nullptr);
    ReportException(std::current_exception());
    return 0;
  }
}

LRESULT SendInternal(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A handle that is no longer alive gives 0, so callers may send to a list of saved handles
  // without checking each one.
  if (!Rec(wnd)) return 0;
  if (HasHook(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, wnd};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
  }
  // Looked up again because the hook may have destroyed the window, and the procedure is read
  // after it for the same reason.
  TWindowRec* r = Rec(wnd);
  if (!r) return 0;
  ++S().SendDepth;
  const LRESULT res = CallProc(r->Proc, wnd, msg, wParam, lParam);
  --S().SendDepth;
  if (HasHook(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{res, lParam, wParam, msg, wnd};
    CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
  }
  return res;
}

// ---- hooks --------------------------------------------------------------------

bool HasHook(int id) {
  // A removed hook can stay in the list while others run, so it has to be left out here. Callers
  // ask this first to avoid building hook data for nobody.
  for (auto& h : S().Hooks)
    if (h->Id == id && !h->Removed) return true;
  return false;
}

namespace {
// The hooks running now, innermost last, so that CallNextHookEx knows where a
// chain stands even when it is not given the hook's handle.
std::vector<size_t> gHookStack;

LRESULT RunHookFrom(size_t index, int id, int code, WPARAM wParam, LPARAM lParam) {
  // newest first: the list holds them oldest first
  auto& hooks = S().Hooks;
  // Runs one hook, the newest below index; older ones run if that hook calls CallNextHookEx. With
  // A, B and C of one id, index 3 runs C, and C's call to the next one comes in with index 2 and
  // runs B.
  for (size_t i = index; i-- > 0;) {
    THookRec* h = hooks[i].get();
    if (h->Id != id || h->Removed) continue;
    HOOKPROC proc = h->Proc;
    gHookStack.push_back(i);
    ++S().HookDepth;
    LRESULT r = 0;
    try {
      r = proc(code, wParam, lParam);
    } catch (...) {
      // A hook is a callback of the window manager: its failure is reported, the chain goes on.
      ReportException(std::current_exception());
    }
    --S().HookDepth;
    gHookStack.pop_back();
    // Removed hooks are erased only when no hook is running: calls in progress hold positions in
    // this list, which erasing would shift.
    if (S().HookDepth == 0) {
      hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](auto& x) { return x->Removed; }), hooks.end());
    }
    return r;
  }
  return 0;
}
}  // namespace

LRESULT CallHooks(int id, int code, WPARAM wParam, LPARAM lParam, int nesting) {
  // nesting limits how deep one hook id may run inside itself: at 1, a hook that sets off its own
  // kind is not called for it. The bound of 16 is the size of gRunningHook.
  if (id < 0 || id >= 16 || gRunningHook[id] >= nesting) return 0;
  ++gRunningHook[id];
  const LRESULT r = RunHookFrom(S().Hooks.size(), id, code, wParam, lParam);
  --gRunningHook[id];
  return r;
}

// ---- timers -------------------------------------------------------------------------

Integer MsUntilNextTimer(HWND filter, UINT lo, UINT hi) {
  // -1 means no timer can end the wait, 0 that one is already due.
  if ((lo || hi) && (WM_TIMER < lo || WM_TIMER > hi)) return -1;
  const DWORD now = GetTickCount();
  Integer best = -1;
  for (auto& t : S().Timers) {
    if (filter && !Matches(MSG{t.Wnd, WM_TIMER, 0, 0, 0, {}}, filter, 0, 0)) continue;
    // The signed difference survives the wrap of the tick count: with now at 0xFFFFFFF0 and Due at
    // 0x10, 32 ms are left.
    const int32_t left = int32_t(t.Due - now);
    const Integer ms = left < 0 ? 0 : left;
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

bool TakeTimer(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  if ((lo || hi) && (WM_TIMER < lo || WM_TIMER > hi)) return false;
  const DWORD now = GetTickCount();
  TTimerRec* best = nullptr;
  for (auto& t : S().Timers) {
    if (int32_t(now - t.Due) < 0) continue;
    MSG probe{t.Wnd, WM_TIMER, 0, 0, 0, {}};
    if (!Matches(probe, filter, 0, 0)) continue;
    // The longest overdue timer wins, and of two due at the same tick the one that was set first.
    if (!best || int32_t(t.Due - best->Due) < 0 || (t.Due == best->Due && t.Order < best->Order)) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->Wnd, WM_TIMER, best->Id, reinterpret_cast<LPARAM>(best->Proc), now, S().CursorPos};
  // Counted from now and not from the old due time, so missed ticks are not made up: a 100 ms
  // timer served 350 ms late fires once, then again 100 ms later. A peek without removal leaves it
  // due.
  if (remove) best->Due = now + best->Elapse;
  return true;
}

void KillWindowTimers(HWND wnd) {
  auto& v = S().Timers;
  v.erase(std::remove_if(v.begin(), v.end(), [wnd](const TTimerRec& t) { return t.Wnd == wnd; }), v.end());
}

// ---- notices --------------------------------------------------------------------------

void BroadcastNotice(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Copied first, since a handler may create or destroy top-level windows; SendInternal passes
  // over those gone by their turn.
  std::vector<HWND> list;
  for (auto* w : S().Desktop->Children)
    if (!w->MessageOnly) list.push_back(w->Handle);
  for (HWND h : list) SendInternal(h, msg, wParam, lParam);
}

void NotifySettingChange(WPARAM spi, const String& area) {
  const String text = area;  // lives until every window has seen it
  BroadcastNotice(WM_SETTINGCHANGE, spi, text.empty() ? 0 : reinterpret_cast<LPARAM>(text.c_str()));
}
void NotifyTimeChange() { BroadcastNotice(WM_TIMECHANGE, 0, 0); }
void NotifyThemeChange() { BroadcastNotice(WM_THEMECHANGED, 0, 0); }
void NotifyDeviceChange(WPARAM event) { BroadcastNotice(WM_DEVICECHANGE, event, 0); }
void NotifyDisplayChange() {
  // WM_DISPLAYCHANGE carries the colour depth in bits per pixel as wParam and the screen size
  // packed in lParam.
  BroadcastNotice(WM_DISPLAYCHANGE, 32,
                  MAKELPARAM(WORD(GetSystemMetrics(SM_CXSCREEN)), WORD(GetSystemMetrics(SM_CYSCREEN))));
}

void ResetForTests() {
  auto& st = S();
  // windows first, while their classes and hooks still exist
  for (;;) {
    // The search starts afresh after every window, because destroying one can take others with it
    // and change the list.
    HWND h = nullptr;
    for (auto* w : st.Desktop->Children)
      if (!w->Destroying) {
        h = w->Handle;
        break;
      }
    if (!h) break;
    // Gives up when a window cannot be destroyed; the same one would be found again without end.
    if (!DestroyWindow(h)) break;
  }
  std::lock_guard<std::recursive_mutex> g(Lock());
  st.Hooks.clear();
  st.Timers.clear();
  st.Posted.clear();
  st.Input.clear();
  st.QuitPosted = false;
  st.Focus = st.Active = st.Capture = st.MouseWindow = nullptr;
  st.AppActive = false;
  st.Cursor = nullptr;
  st.CursorPos = {};
  std::fill(std::begin(st.SyncKeys), std::end(st.SyncKeys), 0);
  std::fill(std::begin(st.KeyStateSeq), std::end(st.KeyStateSeq), 0);
  std::fill(std::begin(st.AsyncKeys), std::end(st.AsyncKeys), 0);
  st.LastClickMsg = 0;
  st.LastClickWnd = nullptr;
  st.DoubleClickTime = 500;
  st.Defers.clear();
  st.Modals.clear();
  st.MenuKeyAlone = false;
  st.Caret = {};
  st.CaretBlinkTime = 530;
  // A class that still has windows must stay, as those windows refer to it.
  st.Classes.erase(std::remove_if(st.Classes.begin(), st.Classes.end(), [](auto& c) { return c->Windows == 0; }),
                   st.Classes.end());
  st.ExceptionHandler = nullptr;
  st.Graveyard.clear();
  ResetSystemMetrics();
  ResetSystemParameters();
  SetLayeredWindowsAvailable(true);
}

}  // namespace qvWm

using namespace qvWm;

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsMainThread()) {
    // Lives on this thread's stack, which works because the thread does not leave before the main
    // thread has answered.
    TCrossSend cs{wnd, msg, wParam, lParam};
    std::unique_lock<std::recursive_mutex> g(Lock());
    if (!Rec(wnd) && wnd != HWND_BROADCAST) return 0;
    gCrossSends.push_back(&cs);
    Wake();
    // The wait gives up one level of the recursive lock. A thread already holding Lock() when it
    // calls this would keep the main thread out, and neither could go on.
    gCrossDone.wait(g, [&] { return cs.Done; });
    return cs.Result;
  }
  if (wnd == HWND_BROADCAST) {
    BroadcastNotice(msg, wParam, lParam);
    return 1;
  }
  return SendInternal(wnd, msg, wParam, lParam);
}

BOOL SendNotifyMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // From another thread the message is posted instead, so the caller does not wait for the window
  // procedure.
  if (!IsMainThread()) return PostMessage(wnd, msg, wParam, lParam);
  if (wnd != HWND_BROADCAST && !Rec(wnd)) return FALSE;
  SendMessage(wnd, msg, wParam, lParam);
  return TRUE;
}

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto& st = S();
    // The time and the cursor position are those of posting, not of fetching; GetMessageTime and
    // GetMessagePos later give them back.
    const MSG m{wnd, msg, wParam, lParam, GetTickCount(), st.CursorPos};
    if (wnd == HWND_BROADCAST) {
      // A broadcast is split up now, one entry for each top-level window; windows created later do
      // not get it.
      for (auto* w : st.Desktop->Children)
        if (!w->MessageOnly) st.Posted.push_back(MSG{w->Handle, msg, wParam, lParam, m.time, m.pt});
    } else {
      // A null window is allowed and makes a message for the thread, which a filter by window
      // passes over.
      if (wnd && !Rec(wnd)) return FALSE;
      st.Posted.push_back(m);
    }
  }
  Wake();
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The main thread's queue is the only one there is.
  if (threadId != MainThreadID()) return FALSE;
  return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Kept as a flag and not as a queue entry, so that messages already posted are handed out
    // before WM_QUIT.
    S().QuitPosted = true;
    S().QuitCode = exitCode;
  }
  Wake();
}

namespace {
// Tries the sources in a fixed order: posted messages, input, quit, paint, timers. A steady flow
// of posted messages therefore holds back painting and timers. Calls waiting from other threads
// are served before the queue is looked at.
bool PeekInternal(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& st = S();
  FreeGraveyard();
  ProcessCrossSends();
  RunSynchronised();
  for (;;) {
    MSG m{};
    bool found = false;
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      // Takes the first match; entries that the filter refuses keep their place for a later call.
      for (auto it = st.Posted.begin(); it != st.Posted.end(); ++it) {
        if (!Matches(*it, filter, lo, hi)) continue;
        m = *it;
        if (remove) st.Posted.erase(it);
        found = true;
        break;
      }
    }
    if (!found) found = TakeInput(&m, filter, lo, hi, remove);
    if (!found) {
      std::lock_guard<std::recursive_mutex> g(Lock());
      // The filter is not applied here, so a loop that fetches for a single window still learns
      // that it must end.
      if (st.QuitPosted) {
        m = MSG{nullptr, WM_QUIT, WPARAM(st.QuitCode), 0, GetTickCount(), st.CursorPos};
        if (remove) st.QuitPosted = false;
        found = true;
      }
    }
    // There is no remove argument: a window goes on asking for WM_PAINT until its area is
    // validated, not until the message is fetched.
    if (!found) found = TakePaint(&m, filter, lo, hi);
    if (!found) found = TakeTimer(&m, filter, lo, hi, remove);
    if (!found) return false;
    // The hook works on the local copy before it is handed over, so changes it makes reach the
    // caller.
    if (HasHook(WH_GETMESSAGE))
      CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
    // A mere peek leaves the values behind GetMessageTime and GetMessagePos alone.
    if (remove) st.LastMsg = m;
    *msg = m;
    return true;
  }
}

void WaitForSomething(HWND filter = nullptr, UINT lo = 0, UINT hi = 0) {
  Integer timeout = MsUntilNextTimer(filter, lo, hi);
  // A timer is due already; going back at once lets the caller fetch it instead of sleeping.
  if (timeout == 0) return;
  Driver().WaitForEvents(timeout);
}

// Must cover the same sources as PeekInternal; one left out here would let WaitMessage sleep on a
// message that is ready.
bool HasAnything() {
  auto& st = S();
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!st.Posted.empty() || st.QuitPosted || !gCrossSends.empty()) return true;
  }
  return HasInput() || HasPaint() || MsUntilNextTimer() == 0;
}
}  // namespace

BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  if (wnd && wnd != reinterpret_cast<HWND>(-1) && !Rec(wnd)) return FALSE;
  return PeekInternal(msg, wnd, filterMin, filterMax, removeFlags & PM_REMOVE) ? TRUE : FALSE;
}

// The result has three values: -1 for a bad pointer or window, 0 for WM_QUIT, 1 for the rest. A
// loop that tests only for nonzero would keep running on -1.
BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    // Checked on every round, because the window can be destroyed by a call served during the
    // wait.
    if (wnd && wnd != reinterpret_cast<HWND>(-1) && !Rec(wnd)) return -1;
    if (PeekInternal(msg, wnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitForSomething(wnd, filterMin, filterMax);
  }
}

BOOL WaitMessage() {
  ProcessCrossSends();
  RunSynchronised();
  while (!HasAnything()) {
    WaitForSomething();
    ProcessCrossSends();
    RunSynchronised();
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    // A key release makes no character but still counts as translated.
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  char16_t buf[4];
  // Bits 16 to 23 of lParam hold the scan code. For a dead key the result is negative, and the
  // loop below posts nothing.
  const int n = ToUnicode(UINT(msg->wParam), (UINT(msg->lParam) >> 16) & 0xFF, S().SyncKeys, buf, 4, 0);
  const UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Characters join the end of the queue, so they arrive through a later fetch and not inside this
  // call.
  for (int i = 0; i < n; ++i) PostMessage(msg->hwnd, charMsg, buf[i], msg->lParam);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // only a procedure that a live timer names is called
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    bool known = false;
    for (auto& t : S().Timers)
      if (t.Wnd == msg->hwnd && t.Id == msg->wParam && t.Proc == proc) known = true;
    // The timer may have been killed, or given another procedure, after its message was fetched;
    // the message is then dropped.
    if (!known) return 0;
    try {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    } catch (...) {
      // A timer procedure is a callback of the window manager: its failure is reported, not thrown.
      ReportException(std::current_exception());
    }
    return 0;
  }
  TWindowRec* r = Rec(msg->hwnd);
  if (!r) return 0;
  // Goes straight to the procedure, so the WH_CALLWNDPROC hooks that SendInternal runs do not see
  // dispatched messages.
  return CallProc(r->Proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() { return gInCrossSend > 0; }
DWORD GetMessageTime() { return S().LastMsg.time; }
DWORD GetMessagePos() {
  const TPoint p = S().LastMsg.pt;
  return MAKELONG(WORD(int16_t(p.X)), WORD(int16_t(p.Y)));
}

DWORD GetQueueStatus(UINT flags) {
  DWORD st = 0;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!S().Posted.empty() || S().QuitPosted) st |= QS_POSTMESSAGE;
    if (!gCrossSends.empty()) st |= QS_SENDMESSAGE;
  }
  if (HasInput()) st |= QS_INPUT;
  if (MsUntilNextTimer() == 0) st |= QS_TIMER;
  if (HasPaint()) st |= QS_PAINT;
  st &= flags;
  // Both words carry the same bits: what is waiting now, with no record of what is new since the
  // last call.
  return MAKELONG(WORD(st), WORD(st));
}

LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Exceptions are not caught here; inside a window procedure they travel up to the CallProc that
  // started it.
  return proc ? proc(wnd, msg, wParam, lParam) : 0;
}

UINT RegisterWindowMessage(LPCWSTR name) {
  if (!name || !*name) return 0;
  auto& list = S().RegisteredMessages;
  String key = name;
  // Names are compared without regard to ASCII case, so "MyMsg" and "MYMSG" share one id.
  for (auto& c : key)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  for (auto& p : list)
    if (p.first == key) return p.second;
  // Ids run from 0xC000 up to 0xFFFE. Each one comes from the length of the list, so taking an
  // entry out would let an id be given twice.
  if (list.size() >= 0x3FFF) return 0;
  const UINT id = UINT(0xC000 + list.size());
  list.emplace_back(key, id);
  return id;
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (wnd && !Rec(wnd)) return 0;
  auto& st = S();
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const DWORD due = GetTickCount() + elapse;
  // Without a window the caller's id counts only if it names a running timer, which is then reset;
  // otherwise a fresh id is drawn.
  if (!wnd) {
    bool existing = false;
    for (auto& t : st.Timers)
      if (!t.Wnd && t.Id == id && id) existing = true;
    if (!existing) {
      do {
        id = ++st.NextThreadTimerId;
        // After 0xFFFF the numbers start over at 0x7FF1, and the loop skips those still in use.
        if (st.NextThreadTimerId >= 0xFFFF) st.NextThreadTimerId = 0x7FF0;
      } while (std::any_of(st.Timers.begin(), st.Timers.end(), [&](auto& t) { return !t.Wnd && t.Id == id; }));
    }
  }
  for (auto& t : st.Timers)
    if (t.Wnd == wnd && t.Id == id) {
      // Setting a timer again changes it in place and restarts its period; its Order, which
      // settles ties, stays as it was.
      t.Elapse = elapse;
      t.Proc = proc;
      t.Due = due;
      return wnd ? (id ? id : 1) : id;
    }
  st.Timers.push_back(TTimerRec{wnd, id, elapse, proc, due, ++st.TimerOrder});
  // A wait already under way has its timeout from the old list, so it is woken to work out a new
  // one.
  Wake();
  // A window's timer may have the id 0; 1 is returned for it, because 0 would mean failure.
  return wnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id) {
  auto& v = S().Timers;
  const size_t before = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const TTimerRec& t) { return t.Wnd == wnd && t.Id == id; }), v.end());
  return v.size() != before;
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc) return nullptr;
  switch (idHook) {
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
    case WH_CBT:
    case WH_MOUSE:
    case WH_CALLWNDPROCRET: break;
    default: return nullptr;
  }
  auto h = std::make_unique<THookRec>();
  h->Id = idHook;
  h->Proc = proc;
  h->Handle = reinterpret_cast<HHOOK>(S().NextHook++);
  HHOOK handle = h->Handle;
  // Added at the end, and RunHookFrom walks backwards, so the newest hook runs first.
  S().Hooks.push_back(std::move(h));
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = S().Hooks;
  for (auto& h : hooks)
    if (h->Handle == hook && !h->Removed) {
      // Marked first, so it is passed over at once even if a chain is running; the record itself
      // goes when no hook is active.
      h->Removed = true;
      if (S().HookDepth == 0)
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](auto& x) { return x->Removed; }), hooks.end());
      return TRUE;
    }
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = S().Hooks;
  // The given hook's position is the upper limit, so the search goes on with older hooks of the
  // same id.
  for (size_t i = 0; i < hooks.size(); ++i)
    if (hooks[i]->Handle == hook) return RunHookFrom(i, hooks[i]->Id, code, wParam, lParam);
  // without a known handle: the next one after the hook that is running
  if (!gHookStack.empty() && gHookStack.back() < hooks.size()) {
    const size_t i = gHookStack.back();
    return RunHookFrom(i, hooks[i]->Id, code, wParam, lParam);
  }
  return 0;
}
