// The up-down control: two arrows that step a position through a range,
// asking the parent with UDN_DELTAPOS first and reporting with WM_VSCROLL
// (WM_HSCROLL when horizontal); it can sit beside a buddy window and write
// the position into it.

#include <algorithm>
#include <vector>

#include "core/NumConv.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlUpDown {

// Keeps a position inside a range and steps it from arrow clicks, arrow keys or messages.
// UpDownProc makes one TUpDown per window at WM_NCCREATE, hands it to the On... handlers and frees
// it at WM_NCDESTROY. Clicks and keys, including keys typed in a subclassed buddy, meet in Step,
// which re-reads the buddy's text, asks the parent, moves Pos, writes the text back and reports.
// Messages sent on the way can destroy the control, so code that runs after them looks the state
// up again through Get.
struct TUpDown {
  HWND Wnd = nullptr;
  int Min = 100, Max = 0;  // the system's default range runs downwards
  int Pos = 0;
  HWND Buddy = nullptr;
  // Step takes its increment from the first entry; OnSetAccel refuses an empty list, so there is
  // one to read.
  std::vector<UDACCEL> Accel{{0, 1}};
  int Base = 10;
  int Pressed = 0;  // 1 the up (or right) arrow, -1 the other
};

// Null until WM_NCCREATE has stored the state, so callers test the result before using it.
TUpDown* Get(HWND wnd) { return static_cast<TUpDown*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
bool Horz(const TUpDown& u) { return StyleOf(u.Wnd) & UDS_HORZ; }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
// before i = 1 (six left) and i = 4 (three left), giving 1,234,567. The sign is added apart from
// the digits so that it doesn't count towards a group.
String Formatted(const TUpDown& u, int pos) {
  if (u.Base == 16) return IntToHex(pos, 4);
  const String digits = IntToStr(std::abs(pos));
  const bool group = !(StyleOf(u.Wnd) & UDS_NOTHOUSANDS);
  String s;
  if (pos < 0) s += u'-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (group && i > 0 && (digits.size() - i) % 3 == 0) s += u',';
    s += digits[i];
  }
  return s;
}

void WriteBuddy(TUpDown& u) {
  if (u.Buddy && (StyleOf(u.Wnd) & UDS_SETBUDDYINT)) SetWindowText(u.Buddy, Formatted(u, u.Pos).c_str());
}

// The position as the buddy's text says, when the buddy holds it.
bool ReadBuddy(TUpDown& u) {
  if (!u.Buddy || !(StyleOf(u.Wnd) & UDS_SETBUDDYINT)) return true;
  const int n = GetWindowTextLength(u.Buddy);
  // GetWindowText also writes a terminator, hence the extra character, which is cut off again
  // below.
  String s(size_t(n) + 1, u'\0');
  GetWindowText(u.Buddy, s.data(), n + 1);
  s.resize(size_t(n));
  String digits;
  for (char16_t ch : s)
    if (ch != u',') digits += ch;
  int v = 0;
  // The $ prefix makes TryStrToInt read the digits as hexadecimal.
  if (!TryStrToInt(u.Base == 16 ? u"$" + digits : digits, v)) return false;
  u.Pos = std::clamp(v, std::min(u.Min, u.Max), std::max(u.Min, u.Max));
  return true;
}

// Carves the control's width out of the buddy, so the pair fills the buddy's old rectangle. With a
// buddy 100 wide at x = 10 and a control 16 wide, right alignment leaves the buddy 84 wide and
// puts the control at 94; left alignment puts the control at 10 and the buddy at 26.
void Attach(TUpDown& u) {
  if (!u.Buddy) return;
  const DWORD st = StyleOf(u.Wnd);
  if (!(st & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  HWND parent = GetParent(u.Wnd);
  RECT br{};
  GetWindowRect(u.Buddy, &br);
  POINT tl{br.Left, br.Top};
  // MoveWindow takes parent client coordinates for a child window, while GetWindowRect gives
  // screen ones.
  if (parent) ScreenToClient(parent, &tl);
  const int bw = br.Right - br.Left, bh = br.Bottom - br.Top;
  RECT me{};
  GetWindowRect(u.Wnd, &me);
  const int w = std::max<int>(me.Right - me.Left, 1);
  if (st & UDS_ALIGNRIGHT) {
    MoveWindow(u.Buddy, tl.X, tl.Y, std::max(0, bw - w), bh, TRUE);
    MoveWindow(u.Wnd, tl.X + std::max(0, bw - w), tl.Y, w, bh, TRUE);
  } else {
    MoveWindow(u.Buddy, tl.X + w, tl.Y, std::max(0, bw - w), bh, TRUE);
    MoveWindow(u.Wnd, tl.X, tl.Y, w, bh, TRUE);
  }
}

// One step of the arrows; false when the parent refused it or nothing moved.
bool Step(TUpDown& u, int dir) {
  const HWND wnd = u.Wnd;
  // The result is ignored: if the text doesn't parse, the step starts from the last known Pos and
  // overwrites that text.
  ReadBuddy(u);
  const int inc = u.Accel.empty() ? 1 : int(u.Accel[0].nInc);
  // Up means towards Max, whichever end is larger. With the default Min 100 and Max 0, the up
  // arrow takes 5 to 4.
  const int towardMax = u.Max >= u.Min ? 1 : -1;
  NMUPDOWN nm{};
  nm.iPos = u.Pos;
  nm.iDelta = dir * inc * towardMax;
  // A nonzero answer refuses the step. The parent's handler may also destroy the control, so the
  // check uses the local wnd and comes before u is touched again.
  if (SendNotify(wnd, &nm.hdr, UDN_DELTAPOS) || !Get(wnd)) return false;
  const int lo = std::min(u.Min, u.Max), hi = std::max(u.Min, u.Max);
  // The delta is read back from nm, so a parent that changed iDelta sets the size of the step.
  int to = u.Pos + nm.iDelta;
  if (to < lo || to > hi) {
    // Wrapping lands on the opposite end and drops the excess: in 0..10, 9 plus 3 gives 0 with
    // UDS_WRAP and 10 without.
    if (StyleOf(wnd) & UDS_WRAP)
      to = to < lo ? hi : lo;
    else
      to = std::clamp(to, lo, hi);
  }
  // Already at the limit: no text is written and no scroll message goes out.
  if (to == u.Pos) return false;
  u.Pos = to;
  WriteBuddy(u);
  // The message carries only the low 16 bits of the position, so 70000 arrives as 4464;
  // UDM_GETPOS32 returns the full value.
  if (HWND parent = GetParent(wnd))
    SendMessage(parent, Horz(u) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(int16_t(to))),
                reinterpret_cast<LPARAM>(wnd));
  return true;
}

void EndScroll(TUpDown& u) {
  if (HWND parent = GetParent(u.Wnd))
    SendMessage(parent, Horz(u) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, WORD(int16_t(u.Pos))),
                reinterpret_cast<LPARAM>(u.Wnd));
}

void Paint(TUpDown& u, HDC dc) {
  const TRect c = Client(u.Wnd);
  const bool enabled = IsWindowEnabled(u.Wnd);
  TRect a, b;
  if (Horz(u)) {
    a = {c.Left, c.Top, c.Left + c.Width() / 2, c.Bottom};
    // The second arrow starts where the first ends, so an odd width leaves no gap: 17 splits into
    // 8 and 9.
    b = {a.Right, c.Top, c.Right, c.Bottom};
    DrawFrameControl(dc, &a, DFC_SCROLL,
                     DFCS_SCROLLLEFT | (u.Pressed < 0 ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     DFCS_SCROLLRIGHT | (u.Pressed > 0 ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  } else {
    a = {c.Left, c.Top, c.Right, c.Top + c.Height() / 2};
    b = {c.Left, a.Bottom, c.Right, c.Bottom};
    DrawFrameControl(dc, &a, DFC_SCROLL,
                     DFCS_SCROLLUP | (u.Pressed > 0 ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (u.Pressed < 0 ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  }
}

WNDPROC EditClassProc() {
  WNDCLASSW wc{};
  return GetClassInfo(0, WC_EDIT, &wc) ? wc.lpfnWndProc : &DefWindowProc;
}

// With UDS_ARROWKEYS the buddy's Up and Down keys step the control.
LRESULT BuddyProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND ud = static_cast<HWND>(GetProp(wnd, u"qvCtl.UpDown"));
  // Fetched before the message is handled, because WM_NCDESTROY removes the property and must
  // still be passed on.
  WNDPROC next = reinterpret_cast<WNDPROC>(GetProp(wnd, u"qvCtl.UpDownNext"));
  if (!next) next = EditClassProc();
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && ud && Get(ud)) {
    if (Step(*Get(ud), wParam == VK_UP ? 1 : -1) && Get(ud)) EndScroll(*Get(ud));
    // The key is swallowed even when the step was refused, so the edit doesn't also move its
    // caret.
    return 0;
  }
  if (msg == WM_NCDESTROY) {
    RemoveProp(wnd, u"qvCtl.UpDown");
    RemoveProp(wnd, u"qvCtl.UpDownNext");
  }
  return CallWindowProc(next, wnd, msg, wParam, lParam);
}

void SetBuddy(TUpDown& u, HWND buddy) {
  u.Buddy = buddy;
  if (!buddy) return;
  Attach(u);
  // Subclassing twice would save BuddyProc as its own next procedure and recurse without end; the
  // property marks a buddy already done.
  if ((StyleOf(u.Wnd) & UDS_ARROWKEYS) && !GetProp(buddy, u"qvCtl.UpDown")) {
    // Both properties are set before the procedure is swapped, so BuddyProc finds them from its
    // first message.
    SetProp(buddy, u"qvCtl.UpDownNext", reinterpret_cast<void*>(GetWindowLongPtr(buddy, GWLP_WNDPROC)));
    SetProp(buddy, u"qvCtl.UpDown", u.Wnd);
    SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
  }
  WriteBuddy(u);
}

LRESULT OnCreate(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The automatic buddy is the sibling just before the control in z-order.
  if (StyleOf(wnd) & UDS_AUTOBUDDY) SetBuddy(u, GetWindow(wnd, GW_HWNDPREV));
  return 0;
}

LRESULT OnButtonDown(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const TRect c = Client(wnd);
  // Splits the client area at the same midpoint as Paint, so the arrow drawn under the pointer is
  // the one that steps. At height 21, y from 0 to 9 is up and from 10 is down.
  const bool second = Horz(u) ? GET_X_LPARAM(lParam) >= c.Width() / 2 : GET_Y_LPARAM(lParam) >= c.Height() / 2;
  const int dir = Horz(u) ? (second ? 1 : -1) : (second ? -1 : 1);
  u.Pressed = dir;
  InvalidateRect(wnd, nullptr, TRUE);
  // Capture brings the button-up here even if the pointer has left the control.
  SetCapture(wnd);
  // Comes last because its messages can destroy the control; u isn't used afterwards.
  Step(u, dir);
  return 0;
}

LRESULT OnLButtonUp(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (u.Pressed) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
    // finds nothing to do.
    u.Pressed = 0;
    InvalidateRect(wnd, nullptr, TRUE);
    if (GetCapture() == wnd) ReleaseCapture();
    if (Get(wnd)) EndScroll(u);
  }
  return 0;
}

// Capture taken away in mid-press just lets the arrow up, without an end-scroll message.
LRESULT OnCaptureChanged(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (u.Pressed) {
    u.Pressed = 0;
    InvalidateRect(wnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnKeyDown(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)
    if (Step(u, (wParam == VK_UP || wParam == VK_RIGHT) ? 1 : -1) && Get(wnd)) EndScroll(*Get(wnd));
  return 0;
}

// Max is in the low word and Min in the high one, both signed, so a high word of 0xFFFB means -5.
// Pos stays put until it is next set, stepped or read from the buddy.
LRESULT OnSetRange(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  u.Max = int16_t(LOWORD(lParam));
  u.Min = int16_t(HIWORD(lParam));
  return 0;
}

LRESULT OnSetRange32(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  u.Min = int(wParam);
  u.Max = int(lParam);
  return 0;
}

LRESULT OnGetRange32(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<int*>(wParam) = u.Min;
  if (lParam) *reinterpret_cast<int*>(lParam) = u.Max;
  return 0;
}

LRESULT OnSetPos(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = u.Pos;
  const int want = msg == UDM_SETPOS ? int16_t(LOWORD(lParam)) : int(lParam);
  // The ends are sorted first because Min may exceed Max and std::clamp needs them in order.
  u.Pos = std::clamp(want, std::min(u.Min, u.Max), std::max(u.Min, u.Max));
  WriteBuddy(u);
  return old;
}

LRESULT OnGetPos(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool ok = ReadBuddy(u);
  // The high word is the error flag: unreadable text with Pos at 7 gives 0x00010007.
  return LRESULT(MAKELONG(WORD(int16_t(u.Pos)), ok ? 0 : 1));
}

LRESULT OnGetPos32(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool ok = ReadBuddy(u);
  // The caller's flag means error, the reverse of ok.
  if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
  return u.Pos;
}

LRESULT OnSetBuddy(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND old = u.Buddy;
  SetBuddy(u, reinterpret_cast<HWND>(wParam));
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnSetAccel(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* a = reinterpret_cast<const UDACCEL*>(lParam);
  if (!a || wParam == 0) return FALSE;
  u.Accel.assign(a, a + wParam);
  return TRUE;
}

LRESULT OnGetAccel(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* a = reinterpret_cast<UDACCEL*>(lParam);
  const size_t n = std::min<size_t>(wParam, u.Accel.size());
  if (a) std::copy_n(u.Accel.begin(), n, a);
  // Returns the number stored, not the number copied, so a caller can pass null to learn the size
  // it needs.
  return LRESULT(u.Accel.size());
}

LRESULT OnSetBase(TUpDown& u, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Zero is never a valid base, so returning it tells the caller the request was refused.
  if (wParam != 10 && wParam != 16) return 0;
  const int old = u.Base;
  u.Base = int(wParam);
  WriteBuddy(u);
  return old;
}

LRESULT UpDownProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TUpDown* u = Get(wnd);
  if (msg == WM_NCCREATE) {
    u = new TUpDown;
    u->Wnd = wnd;
    SetState(wnd, u);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!u) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(*u, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return FreeState(u, wnd, msg, wParam, lParam);
    // Erasing is skipped because the two arrows cover the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*u, wnd, msg, wParam, Paint);
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair arrives as a double click; handling it as a
    // press keeps fast clicking from losing steps.
    case WM_LBUTTONDBLCLK: return OnButtonDown(*u, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*u, wnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(*u, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(*u, wnd, msg, wParam, lParam);
    case UDM_SETRANGE: return OnSetRange(*u, wnd, msg, wParam, lParam);
    case UDM_GETRANGE: return LRESULT(MAKELONG(WORD(u->Max), WORD(u->Min)));
    case UDM_SETRANGE32: return OnSetRange32(*u, wnd, msg, wParam, lParam);
    case UDM_GETRANGE32: return OnGetRange32(*u, wnd, msg, wParam, lParam);
    case UDM_SETPOS:
    case UDM_SETPOS32: return OnSetPos(*u, wnd, msg, wParam, lParam);
    case UDM_GETPOS: return OnGetPos(*u, wnd, msg, wParam, lParam);
    case UDM_GETPOS32: return OnGetPos32(*u, wnd, msg, wParam, lParam);
    case UDM_SETBUDDY: return OnSetBuddy(*u, wnd, msg, wParam, lParam);
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(u->Buddy);
    case UDM_SETACCEL: return OnSetAccel(*u, wnd, msg, wParam, lParam);
    case UDM_GETACCEL: return OnGetAccel(*u, wnd, msg, wParam, lParam);
    case UDM_SETBASE: return OnSetBase(*u, wnd, msg, wParam, lParam);
    case UDM_GETBASE: return u->Base;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlUpDown

namespace qvCtl {
void RegisterUpDown() {
  using namespace qvCtlUpDown;
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = &UpDownProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = UPDOWN_CLASS;
  RegisterClass(&wc);
}
}  // namespace qvCtl
