// The X11 display: keys, buttons and pointer motion turned into the
// manager's input, and the window manager's notices about our windows.

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/Utf.h"
#include "platform/WinGdi.h"
#include "platform/x11/Keys.h"
#include "platform/x11/X11Private.h"

namespace qvX11 {

void TX11Driver::MoveMouseTo(Integer x, Integer y) {
  POINT at{};
  GetCursorPos(&at);
  if (at.X == x && at.Y == y) return;
  TInputEvent e;
  e.Kind = ikMouseMove;
  e.Pos = {x, y};
  qvWm::DeliverInput(e);
}

void TX11Driver::HandleButton(XButtonEvent& ev, bool down) {
  MoveMouseTo(ev.x_root, ev.y_root);
  TInputEvent e;
  e.Pos = {ev.x_root, ev.y_root};
  switch (ev.button) {
    case Button4:
    case Button5:
    case 6:
    case 7:
      if (!down) return;
      e.Kind = ev.button <= Button5 ? ikWheel : ikHWheel;
      e.Delta = (ev.button == Button4 || ev.button == 7) ? 120 : -120;
      qvWm::DeliverInput(e);
      return;
    case Button1: e.Button = mbLeft; break;
    case Button2: e.Button = mbMiddle; break;
    case Button3: e.Button = mbRight; break;
    case 8: e.Button = mbX1; break;
    case 9: e.Button = mbX2; break;
    default: return;
  }
  e.Kind = down ? ikButtonDown : ikButtonUp;
  if (down && !FHasWm) {
    // nobody else gives a clicked window the keyboard (the stacking follows the manager)
    TSurf* s = FindByXid(ev.window);
    if (s && !s->Override && s->Mapped && IsWindowEnabled(s->Wnd) &&
        !(GetWindowLong(s->Wnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
      FocusX(*s);
  }
  qvWm::DeliverInput(e);
}

uint8_t TX11Driver::KeyVk(unsigned keycode, unsigned state) {
  KeySym actual = NoSymbol;
  unsigned consumed = 0;
  XkbLookupKeySym(FDisplay, KeyCode(keycode), state, &consumed, &actual);
  // the keypad follows Num Lock; every other key is named by its plain symbol
  if (qvX11::IsKeypadKeysym(uint32_t(actual))) return qvX11::VirtualKeyOfKeysym(uint32_t(actual));
  const int group = int((state >> 13) & 3);
  uint8_t vk = qvX11::VirtualKeyOfKeysym(uint32_t(XkbKeycodeToKeysym(FDisplay, KeyCode(keycode), group, 0)));
  // a key of a script without Latin letters is named by the first layout's symbol
  if (!vk) vk = qvX11::VirtualKeyOfKeysym(uint32_t(XkbKeycodeToKeysym(FDisplay, KeyCode(keycode), 0, 0)));
  if (!vk) vk = qvX11::VirtualKeyOfKeysym(uint32_t(actual));
  return vk;
}

// A modifier the program holds that the key event's state says is up was
// let go of while another client had the keyboard (a window manager that
// took Alt+F4 keeps the release): the keyboard is read again.
bool TX11Driver::ModifiersDisagree(unsigned state) {
  const struct {
    BYTE Vk;
    unsigned Mask;
  } mods[] = {{VK_SHIFT, ShiftMask},
              {VK_CONTROL, ControlMask},
              {VK_MENU, XkbKeysymToModifiers(FDisplay, XK_Alt_L) | XkbKeysymToModifiers(FDisplay, XK_Alt_R)}};
  for (const auto& m : mods)
    if (m.Mask && GetAsyncKeyState(m.Vk) < 0 && !(state & m.Mask)) return true;
  return false;
}

void TX11Driver::HandleKey(XKeyEvent& ev, TSurf* s) {
  const bool down = ev.type == KeyPress;
  if (ModifiersDisagree(ev.state)) ReadKeyboardState();
  TInputEvent e;
  if (!down) {
    const uint8_t vk = ev.keycode < 256 ? FPressedVk[ev.keycode] : 0;
    if (!vk) return;
    FPressedVk[ev.keycode] = 0;
    e.Kind = ikKeyUp;
    e.VirtualKey = vk;
    e.ScanCode = (ev.keycode >= 9 && ev.keycode <= 96) ? uint8_t(ev.keycode - 8) : 0;
    e.Extended = qvX11::IsExtendedKeysym(uint32_t(XkbKeycodeToKeysym(FDisplay, KeyCode(ev.keycode), 0, 0)));
    qvWm::DeliverInput(e);
    return;
  }
  // the characters the key gives, through the input method when there is one
  std::string text;
  KeySym sym = NoSymbol;
  char buf[64];
  if (s && s->Ic) {
    Status status = 0;
    int n = Xutf8LookupString(s->Ic, &ev, buf, sizeof(buf), &sym, &status);
    if (status == XBufferOverflow) {
      std::string big(size_t(n), '\0');
      n = Xutf8LookupString(s->Ic, &ev, big.data(), n, &sym, &status);
      text.assign(big.data(), size_t(std::max(n, 0)));
    } else if (status == XLookupChars || status == XLookupBoth) {
      text.assign(buf, size_t(std::max(n, 0)));
    }
  } else {
    const int n = XLookupString(&ev, buf, sizeof(buf), &sym, nullptr);
    for (int i = 0; i < n; ++i) {
      // Latin-1 bytes to UTF-8
      const unsigned char c = static_cast<unsigned char>(buf[i]);
      if (c < 0x80)
        text += char(c);
      else {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
      }
    }
  }
  const String chars = UTF8ToString(text);
  auto sendChars = [&] {
    for (char16_t ch : chars) {
      TInputEvent c;
      c.Kind = ikChar;
      c.Char = ch;
      qvWm::DeliverInput(c);
    }
  };
  // a character the input method composed has no key behind it
  const uint8_t vk = ev.keycode ? KeyVk(ev.keycode, ev.state) : 0;
  if (!vk) {
    sendChars();
    return;
  }
  e.Kind = ikKeyDown;
  e.VirtualKey = vk;
  e.ScanCode = (ev.keycode >= 9 && ev.keycode <= 96) ? uint8_t(ev.keycode - 8) : 0;
  e.Extended = qvX11::IsExtendedKeysym(uint32_t(XkbKeycodeToKeysym(FDisplay, KeyCode(ev.keycode), 0, 0)));
  // With Ctrl or Alt the key is a shortcut and the manager's table gives
  // its control character. Otherwise the manager's table must give what
  // the keyboard typed; where it would not (another layout, AltGr, a
  // composed character), the key arrives as one the input method handled
  // and the characters follow by themselves.
  const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0 || GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetAsyncKeyState(VK_MENU) < 0 || GetKeyState(VK_MENU) < 0;
  if (!ctrl && !alt) {
    // the key state the translation will see: as of now, or as of the messages read so far
    auto tableGives = [&](bool shift) {
      BYTE keys[256] = {};
      if (shift) keys[VK_SHIFT] = 0x80;
      keys[VK_CAPITAL] = BYTE(GetKeyState(VK_CAPITAL) & 1);
      char16_t table[4] = {};
      const int n = ToUnicode(vk, e.ScanCode, keys, table, 4, 0);
      return String(table, size_t(std::max(n, 0)));
    };
    if (!qvX11::TextAgrees(chars, tableGives(GetAsyncKeyState(VK_SHIFT) < 0)) ||
        !qvX11::TextAgrees(chars, tableGives(GetKeyState(VK_SHIFT) < 0))) {
      e.VirtualKey = VK_PROCESSKEY;
      FPressedVk[ev.keycode] = VK_PROCESSKEY;
      qvWm::DeliverInput(e);
      sendChars();
      return;
    }
  }
  FPressedVk[ev.keycode] = vk;
  qvWm::DeliverInput(e);
}

// The keyboard as it is when the program gets it back: keys let go of
// while another program had it come up; modifiers held down and the lock
// keys' states count from now on, without key messages of their own.
void TX11Driver::ReadKeyboardState() {
  char keymap[32] = {};
  XQueryKeymap(FDisplay, keymap);
  auto held = [&](unsigned kc) { return kc < 256 && (keymap[kc / 8] & (1 << (kc % 8))); };
  for (unsigned kc = 8; kc < 256; ++kc) {
    if (!FPressedVk[kc] || held(kc)) continue;
    TInputEvent e;
    e.Kind = ikKeyUp;
    e.VirtualKey = FPressedVk[kc];
    FPressedVk[kc] = 0;
    qvWm::DeliverInput(e);
  }
  for (BYTE vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    if (GetAsyncKeyState(vk) >= 0) continue;
    bool down = false;
    for (unsigned kc = 8; kc < 256 && !down; ++kc) down = FPressedVk[kc] == vk;
    if (down) continue;
    TInputEvent e;
    e.Kind = ikKeyUp;
    e.VirtualKey = vk;
    qvWm::DeliverInput(e);
  }
  BYTE keys[256];
  GetKeyboardState(keys);
  const struct {
    KeySym Sym;
    BYTE Vk;
  } modifiers[] = {{XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
                   {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},    {XK_Alt_R, VK_MENU}};
  for (const auto& m : modifiers) {
    const KeyCode kc = XKeysymToKeycode(FDisplay, m.Sym);
    if (!kc || !held(kc) || FPressedVk[kc]) continue;
    FPressedVk[kc] = m.Vk;  // its release comes as a key-up
    keys[m.Vk] |= 0x80;
  }
  XkbStateRec state{};
  if (XkbGetState(FDisplay, XkbUseCoreKbd, &state) == Success) {
    const unsigned numMask = XkbKeysymToModifiers(FDisplay, XK_Num_Lock);
    keys[VK_CAPITAL] = BYTE((keys[VK_CAPITAL] & 0x80) | ((state.locked_mods & LockMask) ? 1 : 0));
    if (numMask) keys[VK_NUMLOCK] = BYTE((keys[VK_NUMLOCK] & 0x80) | ((state.locked_mods & numMask) ? 1 : 0));
  }
  SetKeyboardState(keys);
}

// The window manager gave a window the keyboard: it becomes the active one,
// unless a modal window disabled it, which then comes forward instead.
void TX11Driver::FollowFocus(TSurf& s) {
  if (IsWindowEnabled(s.Wnd))
    SetActiveWindow(s.Wnd);
  else
    qvWm::BringModalForward();
}

void TX11Driver::HandleConfigure(TSurf& s, const XConfigureEvent& ev) {
  // answers to our own moves that a later move overtook say nothing new
  if (s.Override || s.Iconic || ev.serial < s.ConfigureSerial) return;
  // A window manager's own event tells the place on the screen, and so does
  // the server's while the window is the root's child. Only in a frame is
  // the place on the screen read from the server, as it is now: read for an
  // event from before the window went into its frame, it would give the
  // frame's place before the manager put it where the window asked to be
  // (openbox frames a window first and places it after), and no later event
  // would mend it.
  int x = ev.x + ev.border_width, y = ev.y + ev.border_width;
  if (!ev.send_event && s.Framed) {
    Window child;
    XTranslateCoordinates(FDisplay, s.Xid, FRoot, 0, 0, &x, &y, &child);
  }
  const TRect r = Bounds(x, y, ev.width, ev.height);
  if (r == s.Rect) return;
  s.Rect = r;
  SetWindowPos(s.Wnd, nullptr, x, y, ev.width, ev.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TX11Driver::HandleWmState(TSurf& s) {
  // A hidden window's states are the manager's as it lets go of it (icewm
  // marks a window it unmaps hidden, then drops the mark): followed, they
  // would minimise the window and restore it, which shows it again.
  if (!s.Visible) return;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool hidden = false, maxV = false, maxH = false;
  if (XGetWindowProperty(FDisplay, s.Xid, FWmState, 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    const Atom aHidden = A("_NET_WM_STATE_HIDDEN"), aV = A("_NET_WM_STATE_MAXIMIZED_VERT"),
               aH = A("_NET_WM_STATE_MAXIMIZED_HORZ");
    for (unsigned long i = 0; i < n; ++i) {
      hidden = hidden || atoms[i] == aHidden;
      maxV = maxV || atoms[i] == aV;
      maxH = maxH || atoms[i] == aH;
    }
    XFree(data);
  }
  // the window manager minimised or maximised the window: the manager follows
  WPARAM cmd = 0;
  if (hidden && !IsIconic(s.Wnd))
    cmd = SC_MINIMIZE;
  else if (!hidden && maxV && maxH && !IsZoomed(s.Wnd))
    cmd = SC_MAXIMIZE;
  else if (!hidden && !(maxV && maxH) && (IsIconic(s.Wnd) || IsZoomed(s.Wnd)))
    cmd = SC_RESTORE;
  if (cmd) PostMessage(s.Wnd, WM_SYSCOMMAND, cmd, 0);
}

void TX11Driver::Handle(XEvent& ev) {
  TSurf* s = FindByXid(ev.xany.window);
  // the time of the user's latest key or click: a focus the program gives
  // in answer to it carries it
  if (ev.type == KeyPress || ev.type == KeyRelease) FUserTime = ev.xkey.time;
  if (ev.type == ButtonPress || ev.type == ButtonRelease) FUserTime = ev.xbutton.time;
  if (ev.type == KeyPress && s) EnsureInputContext(*s);
  if (XFilterEvent(&ev, None)) return;
  switch (ev.type) {
    case KeyPress:
    case KeyRelease: HandleKey(ev.xkey, s); break;
    case ButtonPress:
    case ButtonRelease: HandleButton(ev.xbutton, ev.type == ButtonPress); break;
    case MotionNotify: HandleMotion(ev); break;
    case EnterNotify:
    case LeaveNotify: HandleCrossing(ev.xcrossing); break;
    case FocusIn: HandleFocusIn(ev.xfocus, s); break;
    case FocusOut: HandleFocusOut(ev.xfocus, s); break;
    case Expose: HandleExpose(ev.xexpose, s); break;
    case ReparentNotify:
      if (s) s->Framed = ev.xreparent.parent != FRoot;
      break;
    case MapNotify:
      if (s) HandleMapped(*s);
      break;
    case UnmapNotify:
      if (s) s->Mapped = false;
      break;
    case ConfigureNotify: HandleConfigureNotify(ev.xconfigure, s); break;
    case PropertyNotify: HandleProperty(ev.xproperty, s); break;
    case ClientMessage: HandleClientMessage(ev.xclient, s); break;
    case SelectionRequest: HandleSelectionRequest(ev.xselectionrequest); break;
    case SelectionClear:
      // A notice read after the program took the clipboard again tells of a
      // loss that is over: the contents are the new ones.
      if (ev.xselectionclear.selection == FClipboard && !OwnsClipboard()) FClipItems.clear();
      break;
    case MappingNotify: HandleMapping(ev.xmapping); break;
    // follows every FocusIn and EnterNotify of ours: the keys as they are now
    case KeymapNotify:
      if (FAppFocused) ReadKeyboardState();
      break;
    default: break;
  }
}

void TX11Driver::HandleMotion(XEvent& ev) {
  // Only the newest position of a run of moves counts: moves that follow
  // one another, not one after a press or a release, which must come
  // where the mouse was then (a drag would drop where the mouse went next).
  XEvent next;
  while (XEventsQueued(FDisplay, QueuedAlready) > 0) {
    XPeekEvent(FDisplay, &next);
    if (next.type != MotionNotify) break;
    XNextEvent(FDisplay, &ev);
  }
  MoveMouseTo(ev.xmotion.x_root, ev.xmotion.y_root);
}

void TX11Driver::HandleCrossing(const XCrossingEvent& ev) {
  if (ev.mode == NotifyNormal && ev.detail != NotifyInferior) MoveMouseTo(ev.x_root, ev.y_root);
}

void TX11Driver::HandleFocusIn(const XFocusChangeEvent& ev, TSurf* s) {
  if (!s || ev.detail == NotifyPointer || ev.mode == NotifyGrab) return;
  // Keys pressed or let go of while the window manager held the keyboard
  // (its own chords) or while the focus was elsewhere reached no window of
  // ours: the keyboard is read again at every return of the focus.
  ReadKeyboardState();
  if (ev.mode == NotifyUngrab) return;
  if (s->Ic) XSetICFocus(s->Ic);
  FFocusLost = false;
  if (!FAppFocused) {
    FAppFocused = true;
    TInputEvent e;
    e.Kind = ikAppActivate;
    qvWm::DeliverInput(e);
  }
  // Focus that came before the program's latest request is old news, and
  // the focus the request gave follows what the program activated already;
  // only another client's move (a window manager's, a pager's) activates.
  if (ev.serial < FFocusSerial) return;
  // After a window of ours with the keys went, or on a window the program
  // hid (the manager focused it as it was withdrawn), the focus is the
  // program's to give: to its active window, asked again when the manager
  // gave it elsewhere. A manager that insists has its way in the end.
  if (FHandBack || !s->Visible) {
    if (!FHandBack) FHandBackTries = 0;
    if (s->Visible && s->Wnd == GetActiveWindow()) {
      FHandBack = false;
    } else if (FHandBackTries < kHandBackTries) {
      FHandBack = true;
      ++FHandBackTries;
      FFocusXid = 0;
      FFocusSynced = nullptr;
      return;
    } else {
      FHandBack = false;
    }
  }
  if (s->Xid != FFocusXid && !s->Override && s->Visible && GetActiveWindow() != s->Wnd) FollowFocus(*s);
  FFocusXid = 0;
  FFocusSynced = s->Wnd;
}

void TX11Driver::HandleFocusOut(const XFocusChangeEvent& ev, TSurf* s) {
  if (!s || ev.detail == NotifyPointer || ev.detail == NotifyInferior || ev.mode == NotifyUngrab) return;
  if (ev.mode == NotifyGrab) {
    // Another client took the keyboard while keys of ours are held: a
    // window manager's chord (Alt+F4), whose key went to it. That key came
    // between, so Alt let go of next was not pressed alone, also when the
    // manager is slow to act on the chord.
    const bool holding = std::any_of(std::begin(FPressedVk), std::end(FPressedVk), [](uint8_t vk) { return vk != 0; });
    if (holding && !OwnKeyboardGrab(ev.serial)) {
      TInputEvent e;
      e.Kind = ikKeyElsewhere;
      qvWm::DeliverInput(e);
    }
    return;
  }
  if (s->Ic) XUnsetICFocus(s->Ic);
  FFocusLost = true;  // settled once the batch is read: it may have gone to another of ours
}

void TX11Driver::HandleExpose(const XExposeEvent& ev, TSurf* s) {
  if (s && s->Image) {
    if (ev.serial < s->WholePutSerial) return;
    s->Damage.Add(Bounds(ev.x, ev.y, ev.width, ev.height));
  } else if (!s)
    ExposeNative(ev);
}

void TX11Driver::HandleConfigureNotify(const XConfigureEvent& ev, TSurf* s) {
  if (ev.window == FRoot) {
    ReadMonitors();
    qvWm::NotifyDisplayChange();
    qvWm::NotifySettingChange(SPI_SETWORKAREA, u"");
  } else if (s) {
    HandleConfigure(*s, ev);
  }
}

void TX11Driver::HandleProperty(const XPropertyEvent& ev, TSurf* s) {
  if (!s && ev.state == PropertyDelete && !FOutgoing.empty()) {
    SendNextPiece(ev);
  } else if (ev.window == FRoot && ev.atom == FWorkArea) {
    ReadMonitors();
    qvWm::NotifySettingChange(SPI_SETWORKAREA, u"");
  } else if (ev.window == FRoot && ev.atom == FWmCheck) {
    ReadWmCheck();
    FStacked.clear();
  } else if (s && ev.atom == FWmState) {
    HandleWmState(*s);
  }
}

// The window manager's protocols: a close asked for, or a ping answered.
void TX11Driver::HandleClientMessage(const XClientMessageEvent& ev, TSurf* s) {
  if (!s || ev.message_type != FProtocols) return;
  const Atom what = Atom(ev.data.l[0]);
  if (what == FDelete) {
    TInputEvent e;
    e.Kind = ikCloseRequest;
    e.Window = s->Wnd;
    qvWm::DeliverInput(e);
  } else if (what == FPing) {
    XEvent pong{};
    pong.xclient = ev;
    pong.xclient.window = FRoot;
    XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &pong);
  }
}

void TX11Driver::HandleMapping(XMappingEvent& ev) {
  if (ev.request == MappingKeyboard || ev.request == MappingModifier) XRefreshKeyboardMapping(&ev);
}

bool TX11Driver::ProcessPending() {
  bool any = false;
  while (XEventsQueued(FDisplay, QueuedAfterReading) > 0) {
    XEvent ev;
    XNextEvent(FDisplay, &ev);
    Handle(ev);
    any = true;
  }
  if (FFocusLost) {
    FFocusLost = false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    if (!FindByXid(focus) && FAppFocused && FHandBack && FHandBackTries < kHandBackTries) {
      // the window that had the keys went (or the manager moved them while
      // they went back): the active window gets them
      FFocusSynced = nullptr;
      ++FHandBackTries;
    } else if (!FindByXid(focus) && FAppFocused) {
      FHandBack = false;
      FAppFocused = false;
      // the keyboard stays with the other program until ours is chosen again
      FFocusSynced = GetActiveWindow();
      TInputEvent e;
      e.Kind = ikAppDeactivate;
      qvWm::DeliverInput(e);
    }
  }
  return any;
}

}  // namespace qvX11
