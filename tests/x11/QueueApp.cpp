// A small program on an X server that checks the message loop never waits
// on the connection while Xlib holds an event it has read. Xlib reads what
// the server sent at every flush or question of the program, so an event
// may come in at any of them: were the last one before the wait to bring
// one, the program would sleep over an event it already has (a paste to
// another program would stall until the mouse moved). Here another client
// changes a property of the root (which the program listens to) just before
// one of those calls, each wait a later one, until every call of the
// waiting loop has had its turn many times over; every wait on the
// connection checks that Xlib's queue is empty.
//
//   x11_queue_app     exit 0 when no wait came with an event read, 1 at the
//                     first that did, 2 without a display

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Driver.h"
#include "platform/WinUser.h"

namespace {

Display* gProgram = nullptr;  // the program's connection, as its calls name it
Display* gPoker = nullptr;    // the other client's
Atom gPoke = None;
bool gArmed = false;
int gCalls = 0;   // calls that may read, since the last wait
int gTarget = 1;  // the one of them that a change comes before
int gSweeps = 0;  // times every call had its turn
int gPokes = 0;
constexpr int kSweeps = 20;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int RealPoll(pollfd* fds, nfds_t n, int timeout) {
  static auto real = Real<int (*)(pollfd*, nfds_t, int)>("poll");
  return real(fds, n, timeout);
}

// Before a call of the program that may read: at its turn, another client
// changes a property of the root, and this waits until the notice is on
// the program's socket, unread, for the call to read it.
void BeforeRead(Display* d) {
  if (!gArmed || d == gPoker) return;
  gProgram = d;
  if (++gCalls != gTarget) return;
  const long value = ++gPokes;
  XChangeProperty(gPoker, DefaultRootWindow(gPoker), gPoke, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(gPoker, False);
  pollfd p{ConnectionNumber(d), POLLIN, 0};
  if (RealPoll(&p, 1, 10000) <= 0) {
    std::fprintf(stderr, "the root's change did not reach the program\n");
    std::exit(1);
  }
}

// Paints again and again: a wait every few milliseconds whatever comes.
LRESULT Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) InvalidateRect(wnd, nullptr, TRUE);
  return DefWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace

extern "C" int XFlush(Display* d) {
  static auto real = Real<int (*)(Display*)>("XFlush");
  BeforeRead(d);
  return real(d);
}
extern "C" int XSync(Display* d, Bool discard) {
  static auto real = Real<int (*)(Display*, Bool)>("XSync");
  BeforeRead(d);
  return real(d, discard);
}
extern "C" int XPending(Display* d) {
  static auto real = Real<int (*)(Display*)>("XPending");
  BeforeRead(d);
  return real(d);
}
extern "C" int XEventsQueued(Display* d, int mode) {
  static auto real = Real<int (*)(Display*, int)>("XEventsQueued");
  if (mode != QueuedAlready) BeforeRead(d);
  return real(d, mode);
}

// The loop's wait: the connection and the wake pipe. (The C library marks
// the array write-only, which it is not for the caller.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
extern "C" int poll(pollfd* fds, nfds_t n, int timeout) {
  if (gProgram && n == 2 && fds[0].fd == ConnectionNumber(gProgram)) {
    if (QLength(gProgram) > 0) {
      std::fprintf(stderr, "the loop waited with %d events read and unhandled (a change before call %d of %d)\n",
                   QLength(gProgram), gTarget, gCalls);
      std::exit(1);
    }
    if (gTarget < gCalls) {
      ++gTarget;
    } else {
      gTarget = 1;
      if (++gSweeps == kSweeps) {
        gArmed = false;
        PostQuitMessage(0);
      }
    }
    gCalls = 0;
  }
  return RealPoll(fds, n, timeout);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

int main() {
  if (std::u16string(qvWm::Driver().Name()) != u"x11") return 2;
  gPoker = XOpenDisplay(nullptr);
  if (!gPoker) return 2;
  gPoke = XInternAtom(gPoker, "QV_QUEUE_POKE", False);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"QueueApp";
  RegisterClass(&wc);
  const HWND wnd =
      CreateWindowEx(0, u"QueueApp", u"QV Queue", WS_OVERLAPPEDWINDOW, 50, 50, 200, 100, nullptr, nullptr, 0, nullptr);
  ShowWindow(wnd, SW_SHOW);
  UpdateWindow(wnd);
  // the timer only paces the waits; what is checked comes with each
  SetTimer(wnd, 1, 10, nullptr);
  gArmed = true;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  if (gSweeps < kSweeps) {
    std::fprintf(stderr, "the loop ended after %d of %d sweeps\n", gSweeps, kSweeps);
    return 1;
  }
  std::printf("%d changes came before the loop's calls: no wait came with one read\n", gPokes);
  return 0;
}
