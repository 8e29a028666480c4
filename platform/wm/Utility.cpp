// Hidden utility windows that hand their messages to a closure.

#include <map>

#include "platform/wm/WmState.h"

namespace {
std::map<HWND, qvWm::TUtilityProc>& Procs() {
  static std::map<HWND, qvWm::TUtilityProc> m;
  return m;
}

LRESULT UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Procs().find(wnd);
  // Messages sent while CreateWindowEx is still running find no entry yet, because
  // AllocateUtilityWindow stores the closure afterwards, so they get the default handling.
  if (it == Procs().end()) return DefWindowProc(wnd, msg, wParam, lParam);
  const qvWm::TUtilityProc proc = it->second;  // the closure may deallocate its own window
  // The copy above still receives this last message.
  if (msg == WM_NCDESTROY) Procs().erase(wnd);
  return proc(wnd, msg, wParam, lParam);
}

bool EnsureClass() {
  WNDCLASSW wc{};
  // An existing class of this name is accepted only with this procedure.
  if (GetClassInfo(0, u"TPUtilWindow", &wc)) return wc.lpfnWndProc == &UtilityWndProc;
  wc.lpfnWndProc = &UtilityWndProc;
  wc.lpszClassName = u"TPUtilWindow";
  return RegisterClass(&wc) != 0;
}
}  // namespace

namespace qvWm {
HWND AllocateUtilityWindow(const TUtilityProc& proc) {
  if (!EnsureClass()) return nullptr;
  HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW, u"TPUtilWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr);
  if (wnd && proc) Procs()[wnd] = proc;
  return wnd;
}

void DeallocateUtilityWindow(HWND wnd) {
  // Erased first, so the closure does not see the messages that destruction sends.
  Procs().erase(wnd);
  DestroyWindow(wnd);
}
}  // namespace qvWm
