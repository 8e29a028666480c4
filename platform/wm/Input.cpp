// Mouse and keyboard input: from the driver's events to window messages, with
// hit testing, mouse activation, cursors, double clicks, the input hooks, the
// key state and the fixed keyboard layout.

#include <algorithm>
#include <cstdlib>

#include "core/Clock.h"
#include "platform/WinImage.h"
#include "platform/wm/WmState.h"

namespace qvWm {
// Turns driver events into window messages in two stages. DeliverInput stamps each event with a
// time and a sequence number, updates the AsyncKeys table at once and queues what is meant for
// windows. TakeInput later has Cook work out target and message, runs the hooks, and on removal
// brings SyncKeys up to date and does the click, activation and cursor work. The two key tables
// therefore differ while events wait: GetAsyncKeyState reads the first, GetKeyState the second.
// The rest maps keys to characters and scan codes and back, and looks after the cursor.
TWindowRec* HitWindow(TWindowRec* parent, TPoint pt, LRESULT& hit);

namespace {

// ---- keyboard layout (US) ---------------------------------------------------------
struct TKeyChar {
  BYTE Vk;
  char16_t Plain, Shifted;
};
// VkKeyScan walks this table and tests Plain before Shifted, so a space, which is the same in
// both, comes back without the shift flag.
const TKeyChar kOemKeys[] = {
    {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},
    {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},    {VK_OEM_7, u'\'', u'"'},    {VK_SPACE, u' ', u' '},
};
// Indexed by the digit itself, which is why the character for Shift+0 comes first: index 2 gives
// '@'.
const char16_t kShiftedDigits[] = u")!@#$%^&*(";

struct TScan {
  BYTE Vk;
  BYTE Scan;
  bool Extended;
};
// Searched from the top in both directions, so the order of rows matters: scan code 29 finds
// VK_CONTROL before VK_LCONTROL. Extended tells apart keys that share a code: 83 is VK_DELETE when
// extended and VK_DECIMAL when not.
const TScan kScanCodes[] = {
    {VK_ESCAPE, 1, false},
    {'1', 2, false},
    {'2', 3, false},
    {'3', 4, false},
    {'4', 5, false},
    {'5', 6, false},
    {'6', 7, false},
    {'7', 8, false},
    {'8', 9, false},
    {'9', 10, false},
    {'0', 11, false},
    {VK_OEM_MINUS, 12, false},
    {VK_OEM_PLUS, 13, false},
    {VK_BACK, 14, false},
    {VK_TAB, 15, false},
    {'Q', 16, false},
    {'W', 17, false},
    {'E', 18, false},
    {'R', 19, false},
    {'T', 20, false},
    {'Y', 21, false},
    {'U', 22, false},
    {'I', 23, false},
    {'O', 24, false},
    {'P', 25, false},
    {VK_OEM_4, 26, false},
    {VK_OEM_6, 27, false},
    {VK_RETURN, 28, false},
    {VK_CONTROL, 29, false},
    {VK_LCONTROL, 29, false},
    {VK_RCONTROL, 29, true},
    {'A', 30, false},
    {'S', 31, false},
    {'D', 32, false},
    {'F', 33, false},
    {'G', 34, false},
    {'H', 35, false},
    {'J', 36, false},
    {'K', 37, false},
    {'L', 38, false},
    {VK_OEM_1, 39, false},
    {VK_OEM_7, 40, false},
    {VK_OEM_3, 41, false},
    {VK_SHIFT, 42, false},
    {VK_LSHIFT, 42, false},
    {VK_OEM_5, 43, false},
    {'Z', 44, false},
    {'X', 45, false},
    {'C', 46, false},
    {'V', 47, false},
    {'B', 48, false},
    {'N', 49, false},
    {'M', 50, false},
    {VK_OEM_COMMA, 51, false},
    {VK_OEM_PERIOD, 52, false},
    {VK_OEM_2, 53, false},
    {VK_RSHIFT, 54, false},
    {VK_MULTIPLY, 55, false},
    {VK_MENU, 56, false},
    {VK_LMENU, 56, false},
    {VK_RMENU, 56, true},
    {VK_SPACE, 57, false},
    {VK_CAPITAL, 58, false},
    {VK_F1, 59, false},
    {VK_F2, 60, false},
    {VK_F3, 61, false},
    {VK_F4, 62, false},
    {VK_F5, 63, false},
    {VK_F6, 64, false},
    {VK_F7, 65, false},
    {VK_F8, 66, false},
    {VK_F9, 67, false},
    {VK_F10, 68, false},
    {VK_NUMLOCK, 69, false},
    {VK_SCROLL, 70, false},
    {VK_HOME, 71, true},
    {VK_UP, 72, true},
    {VK_PRIOR, 73, true},
    {VK_SUBTRACT, 74, false},
    {VK_LEFT, 75, true},
    {VK_CLEAR, 76, false},
    {VK_RIGHT, 77, true},
    {VK_ADD, 78, false},
    {VK_END, 79, true},
    {VK_DOWN, 80, true},
    {VK_NEXT, 81, true},
    {VK_INSERT, 82, true},
    {VK_DELETE, 83, true},
    {VK_DECIMAL, 83, false},
    {VK_F11, 87, false},
    {VK_F12, 88, false},
    {VK_DIVIDE, 53, true},
    {VK_LWIN, 91, true},
    {VK_RWIN, 92, true},
    {VK_APPS, 93, true},
    {VK_NUMPAD7, 71, false},
    {VK_NUMPAD8, 72, false},
    {VK_NUMPAD9, 73, false},
    {VK_NUMPAD4, 75, false},
    {VK_NUMPAD5, 76, false},
    {VK_NUMPAD6, 77, false},
    {VK_NUMPAD1, 79, false},
    {VK_NUMPAD2, 80, false},
    {VK_NUMPAD3, 81, false},
    {VK_NUMPAD0, 82, false},
};

// Null for keys without a row; callers then use scan code 0.
const TScan* ScanOf(UINT vk) {
  for (auto& s : kScanCodes)
    if (s.Vk == vk) return &s;
  return nullptr;
}

// The character a key gives, without Ctrl and Alt.
char16_t PlainChar(UINT vk, bool shift, bool caps) {
  // Shift and Caps Lock cancel each other out. Adding 32 gives the lower case letter: 65 becomes
  // 97.
  if (vk >= 'A' && vk <= 'Z') return char16_t((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : char16_t(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char16_t(u'0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    case VK_RETURN: return u'\r';
    case VK_TAB: return u'\t';
    case VK_BACK: return u'\b';
    case VK_ESCAPE: return 27;
    default: break;
  }
  for (auto& k : kOemKeys)
    if (k.Vk == vk) return shift ? k.Shifted : k.Plain;
  // Zero means that the key gives no character, as with the function and arrow keys.
  return 0;
}

// Bit 0x80 of an entry says that the key is held; bit 1 is its toggle state.
bool Down(const BYTE* keys, int vk) { return keys[vk] & 0x80; }

// Works on the table it is given, so Cook can pass a copy that already includes the event at hand.
WPARAM KeyFlags(const BYTE* keys) {
  WPARAM f = 0;
  if (Down(keys, VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(keys, VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(keys, VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(keys, VK_XBUTTON1)) f |= MK_XBUTTON1;
  if (Down(keys, VK_XBUTTON2)) f |= MK_XBUTTON2;
  if (Down(keys, VK_SHIFT)) f |= MK_SHIFT;
  if (Down(keys, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

BYTE ButtonVk(TMouseButton b) {
  switch (b) {
    case mbLeft: return VK_LBUTTON;
    case mbRight: return VK_RBUTTON;
    case mbMiddle: return VK_MBUTTON;
    case mbX1: return VK_XBUTTON1;
    default: return VK_XBUTTON2;
  }
}

UINT ButtonMsg(TMouseButton b, bool down) {
  switch (b) {
    case mbLeft: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case mbRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    // Both X buttons share these messages; Cook names the button in the high word of WParam.
    default: return down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
  }
}

// What an input event becomes: the target window, the message and its
// parameters, and (for mouse events) the hit-test code and screen point.
struct TCooked {
  HWND Wnd = nullptr;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Hit = HTCLIENT;
  bool Mouse = false;
  bool Keyboard = false;
  bool Double = false;
};

// sys is only ever set to true here, so callers must start it as false.
HWND KeyTarget(bool& sys) {
  auto& st = S();
  if (Rec(st.Focus)) return st.Focus;
  if (Rec(st.Active)) {
    sys = true;  // without a focus the active window hears keys as system keys
    return st.Active;
  }
  return nullptr;
}

// Writes only to c and leaves the shared state to TakeInput, so an event can be cooked again on a
// later call. False means that no window can receive it.
bool Cook(const TQueuedInput& in, TCooked& c) {
  auto& st = S();
  const TInputEvent& e = in.Event;
  switch (e.Kind) {
    case ikMouseMove:
    case ikButtonDown:
    case ikButtonUp: {
      c.Mouse = true;
      HWND target;
      // A window holding the capture gets the mouse wherever it is, without hit testing and as
      // client input.
      if (Rec(st.Capture)) {
        target = st.Capture;
        c.Hit = HTCLIENT;
      } else {
        LRESULT hit = HTNOWHERE;
        target = Handle(HitWindow(st.Desktop.get(), e.Pos, hit));
        c.Hit = hit;
      }
      if (!target) return false;
      c.Wnd = target;
      UINT msg = e.Kind == ikMouseMove ? WM_MOUSEMOVE : ButtonMsg(e.Button, e.Kind == ikButtonDown);
      // the flags as they will be once this event is taken
      BYTE keys[256];
      std::copy(std::begin(st.SyncKeys), std::end(st.SyncKeys), keys);
      // A left press thus reports MK_LBUTTON and its release does not, although SyncKeys itself
      // changes only in ApplyKeyState.
      if (e.Kind != ikMouseMove) SetKeyDownInternal(keys, ButtonVk(e.Button), e.Kind == ikButtonDown);
      const bool x = e.Kind != ikMouseMove && (e.Button == mbX1 || e.Button == mbX2);
      const WORD xb = x ? (e.Button == mbX1 ? XBUTTON1 : XBUTTON2) : 0;
      if (e.Kind == ikButtonDown && c.Hit != HTERROR) {
        // a second press soon enough, near enough, on the same window makes a double click
        TWindowRec* r = Rec(target);
        // Outside the client area double clicks are always made; inside, only for classes that ask
        // with CS_DBLCLKS.
        const bool wants = c.Hit != HTCLIENT || (r->Class->Style & CS_DBLCLKS);
        const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // After a double click the next press counts as single again, so three fast presses give
        // down, double, down. The subtraction is cut to 32 bits and survives a wrap of the tick
        // count: from 0xFFFFFFF0 to 0x10 makes 32 ms.
        if (wants && st.LastClickMsg == msg && st.LastClickWnd == target && !st.LastClickWasDouble &&
            DWORD(in.Time - st.LastClickTime) <= st.DoubleClickTime && std::abs(e.Pos.X - st.LastClickPos.X) <= dx &&
            std::abs(e.Pos.Y - st.LastClickPos.Y) <= dy) {
          c.Double = true;
          // The double-click message lies two above the press: WM_LBUTTONDOWN is 0x201,
          // WM_LBUTTONDBLCLK 0x203.
          msg += 2;
        }
      }
      if (c.Hit == HTCLIENT || Rec(st.Capture)) {
        TPoint p = e.Pos;
        ScreenToClient(target, &p);
        c.Msg = msg;
        c.WParam = KeyFlags(keys) | (WPARAM(xb) << 16);
        c.LParam = PointToLParam(p);
      } else {
        // Outside the client area the message is shifted down to its non-client twin. WParam then
        // carries the hit code instead of key flags, and the point stays in screen coordinates.
        c.Msg = msg - WM_NCMOUSE_TO_CLIENT;
        c.WParam = x ? MAKEWPARAM(WORD(c.Hit), xb) : WPARAM(c.Hit);
        c.LParam = PointToLParam(e.Pos);
      }
      return true;
    }
    case ikWheel:
    case ikHWheel: {
      bool sys = false;
      // The wheel goes to the window with the focus, or else the active one, not to the window
      // under the pointer.
      c.Wnd = KeyTarget(sys);
      if (!c.Wnd) return false;
      c.Mouse = true;
      c.Msg = e.Kind == ikWheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
      // The delta keeps its sign in the high word: -120 is stored as 0xFF88.
      c.WParam = MAKEWPARAM(WORD(KeyFlags(st.SyncKeys)), WORD(int16_t(e.Delta)));
      c.LParam = PointToLParam(e.Pos);
      return true;
    }
    case ikKeyDown:
    case ikKeyUp: {
      bool sys = false;
      c.Wnd = KeyTarget(sys);
      if (!c.Wnd) return false;
      c.Keyboard = true;
      const bool down = e.Kind == ikKeyDown;
      const LPARAM data = in.KeyData;
      const bool alt = data & KF_ALTDOWN_BIT;
      const bool ctrl = Down(st.AsyncKeys, VK_CONTROL);
      // F10, keys with Alt but without Ctrl, and the release of Alt count as system keys. The
      // release needs its own test because the Alt bit is already off in its key data. Ctrl+Alt
      // combinations stay ordinary keys.
      if (e.VirtualKey == VK_F10 || (alt && !ctrl) || (!down && e.VirtualKey == VK_MENU && !ctrl)) sys = true;
      c.Msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      c.WParam = e.VirtualKey;
      c.LParam = data;
      return true;
    }
    case ikChar: {
      bool sys = false;
      c.Wnd = KeyTarget(sys);
      if (!c.Wnd) return false;
      // Characters arrive ready made from the driver. Keyboard stays false, so the keyboard hook
      // is not called for them.
      c.Msg = WM_CHAR;
      c.WParam = e.Char;
      c.LParam = 1;
      return true;
    }
    default: return false;
  }
}

// Side effects of taking a mouse button press: mouse activation. False when
// the press is eaten.
bool MouseActivate(TCooked& c) {
  auto& st = S();
  // While the mouse is captured a press changes no activation and goes through.
  if (Rec(st.Capture)) return true;
  TWindowRec* r = Rec(c.Wnd);
  if (!r) return false;
  TWindowRec* top = TopLevelOf(r);
  if (top->Handle == st.Active && st.AppActive) return true;
  // WM_MOUSEACTIVATE is given the client form of the message, so the shift made by Cook is undone.
  const UINT clientMsg = c.Hit == HTCLIENT ? c.Msg : c.Msg + WM_NCMOUSE_TO_CLIENT;
  const HWND topWnd = top->Handle;
  const LRESULT ma = SendInternal(c.Wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topWnd),
                                  MAKELPARAM(WORD(int16_t(c.Hit)), WORD(clientMsg)));
  // A child-style window is never activated: without a parent of its own
  // (a drop-down on the desktop) a click on it activates nothing.
  if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && Rec(topWnd) &&
      !(Rec(topWnd)->ExStyle & WS_EX_NOACTIVATE) && !(Rec(topWnd)->Style & WS_CHILD))
    ActivateWindow(topWnd, WA_CLICKACTIVE);
  // The two answers that eat the press stop it here, whether or not they activated. A target
  // destroyed on the way also ends the press.
  return ma != MA_ACTIVATEANDEAT && ma != MA_NOACTIVATEANDEAT && Rec(c.Wnd) != nullptr;
}

void SendSetCursor(const TCooked& c) {
  const UINT clientMsg = (c.Hit == HTCLIENT || c.Msg >= WM_MOUSEFIRST) ? c.Msg : c.Msg + WM_NCMOUSE_TO_CLIENT;
  // The casts keep negative hit codes such as HTERROR intact in the low word.
  SendInternal(c.Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.Wnd), MAKELPARAM(WORD(int16_t(c.Hit)), WORD(clientMsg)));
}

// lo and hi both zero let every message through. A filter of -1 matches no input, since input
// belongs to a window. A window as filter also takes in its children.
bool FilterMatches(const TCooked& c, HWND filter, UINT lo, UINT hi) {
  if ((lo || hi) && (c.Msg < lo || c.Msg > hi)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return false;
  return c.Wnd == filter || IsChild(filter, c.Wnd);
}
}  // namespace

void SetKeyDownInternal(BYTE* keys, BYTE vk, bool down) {
  auto set = [&](int k) {
    if (down) {
      // The toggle bit flips only when the key goes from up to down, so auto-repeat of a held Caps
      // Lock does not switch it back and forth.
      if (!(keys[k] & 0x80)) keys[k] ^= 1;
      keys[k] |= 0x80;
    } else {
      keys[k] &= ~0x80;
    }
  };
  set(vk);
  // the generic modifier follows either side, and a generic press counts as the left one
  auto pair = [&](BYTE generic, BYTE left, BYTE right) {
    if (vk == generic) {
      set(left);
    } else if (vk == left || vk == right) {
      // The generic key comes up only with the last side: with both Shift keys held, releasing the
      // left one leaves VK_SHIFT down. The sides are read after set(vk) has updated them.
      if (down)
        set(generic);
      else if (!(keys[left] & 0x80) && !(keys[right] & 0x80))
        keys[generic] &= ~0x80;
    }
  };
  pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  pair(VK_MENU, VK_LMENU, VK_RMENU);
}

// The key state follows the events in their order, also where a hook ran a
// loop of its own that took later events before this one was done.
void ApplyKeyState(const TQueuedInput& AIn) {
  const auto kind = AIn.Event.Kind;
  BYTE vk = 0;
  if (kind == ikKeyDown || kind == ikKeyUp)
    vk = AIn.Event.VirtualKey;
  else if (kind == ikButtonDown || kind == ikButtonUp)
    vk = ButtonVk(AIn.Event.Button);
  else
    return;
  auto& st = S();
  // Example: a hook holds up a press with number 5 while its own loop takes the release, number 6.
  // When the press resumes, 6 is greater than 5, so it is skipped and the key stays up.
  if (st.KeyStateSeq[vk] > AIn.Seq) return;
  st.KeyStateSeq[vk] = AIn.Seq;
  SetKeyDownInternal(st.SyncKeys, vk, kind == ikKeyDown || kind == ikButtonDown);
}

// Says only that events wait; a filter, a hook or a missing target may still keep TakeInput from
// returning one.
bool HasInput() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return !S().Input.empty();
}

bool TakeInput(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  auto& st = S();
  // There is no step in the loop header: an erase leaves the next event at the same index, a
  // filtered event moves the index on, and anything that ran program code starts over from the
  // front.
  for (size_t i = 0; i < st.Input.size();) {
    // A copy, because a hook may run a nested loop that erases or replaces queue entries while
    // this event is being worked on.
    const TQueuedInput in = st.Input[i];
    if (in.Event.Kind == ikKeyElsewhere) {
      // in its turn only: events before it that the filter leaves wait, and it with them
      if (i > 0) {
        ++i;
        continue;
      }
      st.Input.erase(st.Input.begin());
      st.MenuKeyAlone = false;
      // Such an event never becomes a message; just the keyboard hook hears of it, even when the
      // caller only peeks.
      if (HasHook(WH_KEYBOARD)) CallHooks(WH_KEYBOARD, HC_ACTION, VK_NONAME, in.KeyData, InputHookNesting);
      continue;
    }
    TCooked c;
    if (!Cook(in, c)) {
      // nobody to receive it
      ApplyKeyState(in);
      st.Input.erase(st.Input.begin() + long(i));
      continue;
    }
    if (!FilterMatches(c, filter, lo, hi)) {
      ++i;
      continue;
    }
    auto dropEvent = [&] {
      // Looked up by sequence number, since the position may have shifted while a hook ran. It
      // does nothing when the event is already gone.
      for (size_t k = 0; k < st.Input.size(); ++k)
        if (st.Input[k].Seq == in.Seq) {
          st.Input.erase(st.Input.begin() + long(k));
          return;
        }
    };
    const int code = remove ? HC_ACTION : HC_NOREMOVE;
    // The hooks see it first and may discard it. An event being removed is out
    // of the queue by then: a hook that runs a loop of its own (a menu command
    // showing a modal window) must not have the same event taken there again.
    if (remove) dropEvent();
    // A nonzero answer discards the event even on a peek. The key state still follows, or a key
    // whose release was swallowed would seem held.
    if (c.Keyboard && HasHook(WH_KEYBOARD) && CallHooks(WH_KEYBOARD, code, c.WParam, c.LParam, InputHookNesting)) {
      dropEvent();
      ApplyKeyState(in);
      i = 0;
      continue;
    }
    if (c.Mouse && HasHook(WH_MOUSE)) {
      MOUSEHOOKSTRUCTEX mh{};
      mh.pt = in.Event.Pos;
      mh.hwnd = c.Wnd;
      mh.wHitTestCode = UINT(c.Hit);
      mh.mouseData = (c.Msg == WM_MOUSEWHEEL || c.Msg == WM_MOUSEHWHEEL) ? DWORD(c.WParam & 0xFFFF0000u) : 0;
      if (CallHooks(WH_MOUSE, code, c.Msg, reinterpret_cast<LPARAM>(&mh), InputHookNesting)) {
        dropEvent();
        ApplyKeyState(in);
        i = 0;
        continue;
      }
    }
    // A peek ends before key state, click record and activation are touched; those happen once,
    // when the event is removed.
    if (!remove) {
      *out = MSG{c.Wnd, c.Msg, c.WParam, c.LParam, in.Time, in.Event.Pos};
      return true;
    }
    dropEvent();
    ApplyKeyState(in);
    if (in.Event.Kind == ikKeyDown) {
      const BYTE vk = in.Event.VirtualKey;
      // A fresh press of Alt or F10 sets MenuKeyAlone, and another key or a button press clears
      // it. Repeats leave it alone, so Alt still held after Alt+X does not count as alone again.
      const bool menuKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10;
      if (!menuKey)
        st.MenuKeyAlone = false;
      else if (!(c.LParam & KF_REPEAT_BIT))
        st.MenuKeyAlone = true;
    } else if (in.Event.Kind == ikButtonDown) {
      st.MenuKeyAlone = false;
    }
    if (c.Mouse && c.Msg != WM_MOUSEWHEEL && c.Msg != WM_MOUSEHWHEEL) {
      st.MouseWindow = c.Wnd;
      if (c.Hit == HTERROR && !Rec(st.Capture)) {
        // the mouse over a window that a modal one disabled reaches nobody;
        // a press there brings the modal window forward
        if (in.Event.Kind != ikButtonUp) SendSetCursor(c);
        if (in.Event.Kind == ikButtonDown) BringModalForward();
        i = 0;
        continue;
      }
      if (in.Event.Kind == ikButtonDown) {
        // Cook compares against the client form of a plain press, so the non-client shift and the
        // step of 2 for a double click are both undone: 0x203 is stored as 0x201.
        const UINT clientMsg = c.Hit == HTCLIENT || Rec(st.Capture) ? c.Msg : c.Msg + WM_NCMOUSE_TO_CLIENT;
        st.LastClickMsg = c.Double ? clientMsg - 2 : clientMsg;
        st.LastClickWnd = c.Wnd;
        st.LastClickTime = in.Time;
        st.LastClickPos = in.Event.Pos;
        st.LastClickWasDouble = c.Double;
        // The click is recorded before this call, so a press eaten by activation can still be the
        // first half of a double click.
        if (!MouseActivate(c)) {
          i = 0;
          continue;
        }
      }
      // With the mouse captured no WM_SETCURSOR is sent. The handler may destroy the window, and
      // then the message is dropped and the search starts over.
      if (!Rec(st.Capture) && Rec(c.Wnd)) SendSetCursor(c);
      if (!Rec(c.Wnd)) {
        i = 0;
        continue;
      }
    }
    *out = MSG{c.Wnd, c.Msg, c.WParam, c.LParam, in.Time, in.Event.Pos};
    return true;
  }
  return false;
}

void DeliverInput(const TInputEvent& event) {
  auto& st = S();
  // The time is taken on arrival, so double clicks are judged by when the presses came, not by
  // when the program read them.
  TQueuedInput in{event, GetTickCount(), ++st.InputSeq, 0};
  switch (event.Kind) {
    case ikAppActivate: {
      // A window shown active before the display's focus reached the
      // program stays as it is: activating it again would only redraw it.
      if (st.AppActive && Rec(st.Active)) return;
      // The remembered window is preferred; failing that, the first visible and enabled one in the
      // desktop's child order.
      HWND target = st.Active;
      if (!Rec(target))
        for (auto* w : st.Desktop->Children)
          if ((w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED) && !w->MessageOnly) {
            target = w->Handle;
            break;
          }
      if (Rec(target)) {
        // Cleared so that ActivateWindow finds no previous window; otherwise the returning window
        // would be named as its own predecessor.
        st.Active = nullptr;
        ActivateWindow(target, WA_ACTIVE);
      }
      return;
    }
    case ikAppDeactivate: DeactivateApp(); return;
    case ikCloseRequest:
      if (!Rec(event.Window)) return;
      // A window a modal one disabled takes no close from the user (a
      // window manager's close button, Alt+F4 held down): the modal window
      // comes forward, as for a click on the disabled window.
      if (IsWindowEnabled(event.Window))
        PostMessage(event.Window, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        BringModalForward();
      return;
    case ikMouseMove:
    case ikButtonDown:
    case ikButtonUp: {
      std::lock_guard<std::recursive_mutex> g(Lock());  // posts from other threads stamp it
      st.CursorPos = event.Pos;
    }
      if (event.Kind != ikMouseMove)
        SetKeyDownInternal(st.AsyncKeys, ButtonVk(event.Button), event.Kind == ikButtonDown);
      break;
    case ikWheel:
    // The wheel event takes the last known pointer position in place of its own.
    case ikHWheel: in.Event.Pos = st.CursorPos; break;
    case ikKeyDown:
    case ikKeyUp: {
      const bool down = event.Kind == ikKeyDown;
      const TScan* sc = ScanOf(event.VirtualKey);
      // A scan code from the driver wins over the table, and a key unknown to both gets 0.
      const UINT scan = event.ScanCode ? event.ScanCode : (sc ? sc->Scan : 0);
      const bool ext = event.Extended || (sc && sc->Extended);
      // Must be read before the table is updated, or every press would look like a repeat.
      const bool wasDown = Down(st.AsyncKeys, event.VirtualKey);
      SetKeyDownInternal(st.AsyncKeys, event.VirtualKey, down);
      // The low word is a repeat count of 1, with the scan code above it: a first press of A, scan
      // code 30, gives 0x001E0001. Alt is tested after the update, so its own press carries the
      // Alt bit and its release normally does not. A release always marks the key as previously
      // down.
      uint32_t data = 1 | (scan << 16);
      if (ext) data |= KF_EXTENDED_BIT;
      if (Down(st.AsyncKeys, VK_MENU)) data |= KF_ALTDOWN_BIT;
      if (wasDown) data |= KF_REPEAT_BIT;
      if (!down) data |= KF_UP_BIT | KF_REPEAT_BIT;
      in.KeyData = LPARAM(data);
      break;
    }
    case ikChar: break;
    case ikKeyElsewhere: in.KeyData = LPARAM(1 | (Down(st.AsyncKeys, VK_MENU) ? KF_ALTDOWN_BIT : 0)); break;
  }
  {
    // Only the last entry is replaced, so a move is never folded across a button or key event and
    // the order around clicks holds.
    std::lock_guard<std::recursive_mutex> g(Lock());
    // moves that nobody has read yet fold into the newest one
    if (event.Kind == ikMouseMove && !st.Input.empty() && st.Input.back().Event.Kind == ikMouseMove)
      st.Input.back() = in;
    else
      st.Input.push_back(in);
  }
  // Comes after the queueing, so that a loop woken by it finds the event.
  Driver().Wake();
}

}  // namespace qvWm

using namespace qvWm;

// The state as of the last event taken from the queue. A held key gives a negative value and bit 0
// is the toggle: held and toggled on is 0xFF81, released and toggled on is 1.
short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const BYTE k = S().SyncKeys[vk];
  return short(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

// The state as of the last event delivered, read or not. Only the held bit is reported.
short GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return (S().AsyncKeys[vk] & 0x80) ? short(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  std::copy(std::begin(S().SyncKeys), std::end(S().SyncKeys), keys);
  return TRUE;
}

// Changes the queue-side table alone; GetAsyncKeyState does not see it. The caller must supply 256
// bytes.
BOOL SetKeyboardState(const BYTE* keys) {
  if (!keys) return FALSE;
  std::copy(keys, keys + 256, S().SyncKeys);
  return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC: {
      const TScan* s = ScanOf(code);
      return s ? s->Scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
      for (auto& s : kScanCodes)
        if (s.Scan == code && !s.Extended) {
          if (mapType == MAPVK_VSC_TO_VK && (s.Vk == VK_LSHIFT || s.Vk == VK_LCONTROL || s.Vk == VK_LMENU)) continue;
          return s.Vk;
        }
      return 0;
    case MAPVK_VK_TO_CHAR: {
      // Letters are answered in upper case here, while PlainChar without shift would give the
      // lower case one.
      if (code >= 'A' && code <= 'Z') return code;
      return PlainChar(code, false, false);
    }
    default: return 0;
  }
}

// The low byte is the key and the high byte the modifiers, 1 for Shift and 2 for Ctrl: '@' gives
// 0x132. -1 means that the layout has no key for it.
short VkKeyScan(char16_t ch) {
  if (ch >= u'a' && ch <= u'z') return short(ch - 32);
  if (ch >= u'A' && ch <= u'Z') return short(0x100 | ch);
  if (ch >= u'0' && ch <= u'9') return short(ch);
  // Control characters map to Ctrl with a letter: 3 gives 0x243, Ctrl+C. Backspace, Tab and Return
  // are left out because they have keys of their own.
  if (ch >= 1 && ch <= 26 && ch != u'\b' && ch != u'\t' && ch != u'\r') return short(0x200 | (u'A' + ch - 1));
  switch (ch) {
    case u'\b': return VK_BACK;
    case u'\t': return VK_TAB;
    case u'\r': return VK_RETURN;
    case 27: return VK_ESCAPE;
    default: break;
  }
  // The limit of 10 leaves out the string's terminator, so character 0 matches nothing and ends at
  // -1.
  for (int i = 0; i < 10; ++i)
    if (kShiftedDigits[i] == ch) return short(0x100 | ('0' + i));
  for (auto& k : kOemKeys) {
    if (k.Plain == ch) return k.Vk;
    if (k.Shifted == ch) return short(0x100 | k.Vk);
  }
  return -1;
}

// Returns 1 with a character in the buffer, or 0 with the buffer untouched. The terminator is
// written only if there is room and is not counted.
int ToUnicode(UINT vk, UINT, const BYTE* keyState, LPWSTR buffer, int bufferSize, UINT) {
  if (!keyState || !buffer || bufferSize <= 0) return 0;
  const bool ctrl = Down(keyState, VK_CONTROL), alt = Down(keyState, VK_MENU);
  // Caps Lock counts by its toggle bit, the other modifiers by being held.
  const bool shift = Down(keyState, VK_SHIFT), caps = keyState[VK_CAPITAL] & 1;
  char16_t ch = 0;
  if (ctrl && alt) {
    ch = 0;
  } else if (ctrl) {
    // Ctrl with a letter gives its place in the alphabet: C is 67 - 65 + 1 = 3.
    if (vk >= 'A' && vk <= 'Z')
      ch = char16_t(vk - 'A' + 1);
    else if (vk == VK_OEM_4)
      ch = 27;
    else if (vk == VK_OEM_5)
      ch = 28;
    else if (vk == VK_OEM_6)
      ch = 29;
    else if (vk == VK_RETURN)
      ch = 10;
    else if (vk == VK_BACK)
      ch = 127;
    else if (vk == VK_SPACE)
      ch = u' ';
    else if (vk == VK_ESCAPE)
      ch = 27;
    else if (vk == VK_TAB)
      ch = 0;
  } else {
    ch = PlainChar(vk, shift, caps);
  }
  if (!ch) return 0;
  buffer[0] = ch;
  if (bufferSize > 1) buffer[1] = 0;
  return 1;
}

// ---- cursors ------------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
  // With an instance the cursor is loaded from its resources. Without one only the listed system
  // cursors are known, and the id itself serves as the handle, so nothing is loaded for them.
  if (instance) return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (!IS_INTRESOURCE(name)) return nullptr;
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING:
    case IDC_HELP: return reinterpret_cast<HCURSOR>(id);
    default: return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = S().Cursor;
  if (cursor != old) {
    S().Cursor = cursor;
    // While the show count is negative the driver gets null, but the cursor is remembered so that
    // ShowCursor can bring it back.
    Driver().SetCursor(S().CursorShowCount >= 0 ? cursor : nullptr);
  }
  return old;
}

HCURSOR GetCursor() { return S().Cursor; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = S().CursorPos;
  return TRUE;
}

// Goes through DeliverInput as a mouse move, so the stored position changes at once and a move
// message can follow.
BOOL SetCursorPos(int x, int y) {
  TInputEvent e;
  e.Kind = ikMouseMove;
  e.Pos = {x, y};
  DeliverInput(e);
  return TRUE;
}

// The cursor shows while the count is zero or more, so two hides need two shows.
int ShowCursor(BOOL show) {
  auto& st = S();
  st.CursorShowCount += show ? 1 : -1;
  Driver().SetCursor(st.CursorShowCount >= 0 ? st.Cursor : nullptr);
  return st.CursorShowCount;
}

UINT GetDoubleClickTime() { return S().DoubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  S().DoubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL DragDetect(HWND wnd, POINT point) {
  // Watches the mouse until it leaves the drag square (TRUE) or the button
  // comes up, Escape is pressed or the capture goes (FALSE).
  if (!Rec(wnd)) return FALSE;
  const int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
  // The right and bottom edges are exclusive, hence the + 1: with dx 4 and X 100, 96 to 104 is
  // still inside and 105 is a drag. The point is in screen coordinates.
  const TRect square{point.X - dx, point.Y - dy, point.X + dx + 1, point.Y + dy + 1};
  SetCapture(wnd);
  BOOL result = FALSE;
  for (;;) {
    MSG m;
    // Checked on each round, because a handler run by the dispatch below may take the capture
    // away.
    if (GetCapture() != wnd) break;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // Posted again so that the caller's own message loop also sees the quit.
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE && m.hwnd == wnd) {
      POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      // Captured moves carry client coordinates and must be converted before they are compared
      // with the square.
      ClientToScreen(wnd, &p);
      if (p.X < square.Left || p.X >= square.Right || p.Y < square.Top || p.Y >= square.Bottom) {
        result = TRUE;
        break;
      }
      continue;
    }
    // The release is used up here and not dispatched to the window.
    if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Released only if still held, so a capture that another window took meanwhile is left alone.
  if (GetCapture() == wnd) ReleaseCapture();
  return result;
}
