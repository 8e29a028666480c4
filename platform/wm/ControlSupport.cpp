// What the native controls need of the window manager beyond the public
// calls: style bits a control changes on its own, without the WM_STYLECHANGING
// and WM_STYLECHANGED a SetWindowLong would send, and the client rectangle
// its frame's scroll bars are drawn around.

#include "platform/controls/CtlPrivate.h"
#include "platform/wm/WmState.h"

namespace qvCtl {

void SetStyleBits(HWND wnd, DWORD mask, DWORD bits) {
  if (auto* r = qvWm::Rec(wnd)) r->Style = (r->Style & ~mask) | (bits & mask);
}

bool ClientInWindow(HWND wnd, TRect& client) {
  const qvWm::TWindowRec* r = qvWm::Rec(wnd);
  if (!r) return false;
  client = r->Client;
  return true;
}

}  // namespace qvCtl
