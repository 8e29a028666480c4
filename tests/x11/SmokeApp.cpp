// A small program for the smoke run on an X server: a framed window with
// child windows drawn by the manager, one child with a native window, and a
// log of what the program saw. It also draws the same window on the
// memory-only display for the screenshot comparison, and sends a close
// request to a window as a window manager would.
//
//   x11_smoke_app run LOG       the window on the display of DISPLAY
//   x11_smoke_app flash LOG     a window shown and hidden at once, then the window;
//                               the first one's changes logged as "flash ...", and
//                               "sign" for a wheel notch once what came before it ran
//   x11_smoke_app render PNG [W H]   the same window drawn headless (W x H), saved as PNG
//   x11_smoke_app close XID     asks the window XID to close (WM_DELETE_WINDOW)
//   x11_smoke_app focusin XID   tells the window XID it got the keyboard (a FocusIn event)
//   x11_smoke_app state XID ... sets the window manager's state atoms of XID
//   x11_smoke_app workarea X Y W H   sets the work area a window manager announces
//   x11_smoke_app grabbed       succeeds while another client has the pointer grabbed
//   x11_smoke_app leave WHEN    asks for the clipboard's text and destroys its window at once
//                               (WHEN "asking") or after the first of its pieces ("reading")
//   x11_smoke_app watchfocus    prints "focus XID" for every window the keyboard focus goes
//                               to (the root for the pointer's window or none), until killed
//   x11_smoke_app takechord     takes Alt+F4 as a window manager's key binding does, doing
//                               nothing with it; prints "taking" once it does, until killed

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/NumConv.h"
#include "core/Utf.h"
#include "platform/Driver.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/text/Fonts.h"
#include "tests/x11/SmokeLog.h"

namespace {
using qvSmoke::Log;
using qvSmoke::Pt;
HWND gMain = nullptr, gInput = nullptr, gVideo = nullptr, gPopup = nullptr, gDialog = nullptr;
String gTyped;
int gCopies = 0;  // the copies of F2 and F3 so far

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

LRESULT MainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT r;
      GetClientRect(wnd, &r);
      Fill(dc, r, RGB(0xE0, 0xE8, 0xF0));
      RECT band{10, 10, 110, 40};
      Fill(dc, band, RGB(0x20, 0x60, 0xC0));
      SetBkMode(dc, TRANSPARENT);
      TextOut(dc, 10, 50, u"Quenvar smoke", 13);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      Log("pos " + Pt(qvSmoke::WindowBounds(wnd).TopLeft()));
      break;
    }
    case WM_ACTIVATEAPP: Log(wParam ? "app active" : "app inactive"); break;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA) {
        RECT r{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
        Log("workarea " + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
            std::to_string(r.Bottom));
      }
      break;
    case WM_SIZE:
      Log(wParam == SIZE_MINIMIZED ? "minimized" : wParam == SIZE_MAXIMIZED ? "maximized" : "restored");
      break;
    case WM_KEYDOWN:
      if (wParam == VK_F5) {
        // copies a text to the display's clipboard
        const std::string text = "Quenvar \xE2\x9C\x93 clip";
        const std::string png = "\x89PNG\r\n\x1a\nsmoke";  // only its bytes matter here
        qvWm::Driver().SetClipboard({TClipboardItem{"text/plain;charset=utf-8", {text.begin(), text.end()}},
                                     TClipboardItem{"image/png", {png.begin(), png.end()}}});
        Log("copied");
      } else if (wParam == VK_F1) {
        // a modal dialog over the window; Return in it hides it
        if (!gDialog) {
          RECT r;
          GetWindowRect(wnd, &r);
          gDialog = CreateWindowEx(0, u"SmokeDialog", u"QV Smoke dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   r.Left + 40, r.Top + 40, 200, 100, wnd, nullptr, 0, nullptr);
        }
        BeginModalWindow(gDialog);
        ShowWindow(gDialog, SW_SHOW);
        SetActiveWindow(gDialog);
        Log("dialog shown");
      } else if (wParam == VK_F2) {
        // a copy of text as the editors make it
        qvCtl::SetClipboardText(u"Quenvar text " + IntToStr(++gCopies));
        Log("copied text " + std::to_string(gCopies));
      } else if (wParam == VK_F3) {
        // a copy of a picture as the framework makes it: the clipboard
        // emptied, then a bitmap put; each copy is wider than the one before
        ++gCopies;
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), gCopies, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* px = static_cast<uint32_t*>(bits);
        for (int i = 0; i < gCopies * 3; ++i) px[i] = 0x00C02010u;
        OpenClipboard(wnd);
        EmptyClipboard();
        SetClipboardData(CF_BITMAP, bmp);
        CloseClipboard();
        Log("copied picture " + std::to_string(gCopies));
      } else if (wParam == VK_INSERT) {
        // the display's clipboard given up and taken again at once: the
        // notice of the loss comes after the new contents are there
        qvWm::Driver().SetClipboard({});
        const std::string text = "taken again";
        qvWm::Driver().SetClipboard({TClipboardItem{"text/plain;charset=utf-8", {text.begin(), text.end()}}});
        Log("copied again");
      } else if (wParam == VK_F6) {
        std::vector<uint8_t> bytes;
        const bool ok = qvWm::Driver().GetClipboard("text/plain;charset=utf-8", bytes);
        Log(ok ? "paste " + std::string(bytes.begin(), bytes.end()) : "paste failed");
      } else if (wParam == VK_F11) {
        ShowWindow(gVideo, SW_HIDE);
        Log("video hidden");
      } else if (wParam == VK_F12) {
        MoveWindow(gVideo, 20, 125, 100, 70, TRUE);
        ShowWindow(gVideo, SW_SHOWNA);
        Log("video moved");
      } else if (wParam == VK_F4) {
        // too large for one transfer
        qvWm::Driver().SetClipboard({TClipboardItem{"text/plain;charset=utf-8", std::vector<uint8_t>(3000000, 'z')}});
        Log("copied large");
      } else if (wParam == VK_F8) {
        std::string line = "types";
        for (const std::string& t : qvWm::Driver().ClipboardTypes()) line += " " + t;
        Log(line);
      } else if (wParam == VK_F9) {
        // large contents come in pieces
        std::vector<uint8_t> bytes;
        const bool ok = qvWm::Driver().GetClipboard("text/plain;charset=utf-8", bytes);
        Log(ok ? "pasted " + std::to_string(bytes.size()) + " bytes" : "paste failed");
      } else if (wParam == VK_F7) {
        // a drop-down that holds the capture, as menus do
        RECT r;
        GetWindowRect(wnd, &r);
        gPopup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"SmokePopup", u"", WS_POPUP, r.Left + 20,
                                r.Bottom + 5, 120, 60, wnd, nullptr, 0, nullptr);
        ShowWindow(gPopup, SW_SHOWNOACTIVATE);
        SetCapture(gPopup);
        Log("popup");
      } else if (wParam == VK_RETURN) {
        Log("typed " + StringToUTF8(gTyped));
        gTyped.clear();
      }
      return 0;
    case WM_MOUSEWHEEL: Log("wheel " + std::to_string(int16_t(HIWORD(wParam)))); return 0;
    case WM_CHAR:
      if (wParam >= 32) gTyped += char16_t(wParam);
      return 0;
    case WM_TIMER: {
      KillTimer(wnd, wParam);
      POINT p{0, 0};
      ClientToScreen(gInput, &p);
      Log("ready " + std::to_string(qvWm::NativeWindowOf(gVideo)) + " " + Pt(TPoint{p.X, p.Y}));
      return 0;
    }
    case WM_CLOSE:
      Log("close");
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT InputProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT r;
      GetClientRect(wnd, &r);
      Fill(dc, r, RGB(0xFF, 0xFF, 0xFF));
      RECT mark{4, 4, 14, 14};
      Fill(dc, mark, RGB(0xC0, 0x20, 0x20));
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      Log("click " + Pt(TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) + ((wParam & MK_SHIFT) ? " shift" : ""));
      SetFocus(gMain);  // keys and the wheel go to the main window
      return 0;
    default: break;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT PopupProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT r;
      GetClientRect(wnd, &r);
      Fill(dc, r, RGB(0xFF, 0xFF, 0xC0));
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      RECT r;
      GetClientRect(wnd, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool inside = p.X >= 0 && p.Y >= 0 && p.X < r.Right && p.Y < r.Bottom;
      Log(inside ? "popup click inside" : "popup click outside");
      ReleaseCapture();
      DestroyWindow(wnd);
      return 0;
    }
    default: break;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT VideoProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    // what the native window shows before anyone draws into it
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT r;
    GetClientRect(wnd, &r);
    Fill(dc, r, RGB(0, 0, 0));
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT DialogProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
    // hidden, not destroyed: its X window stays for the late notices
    EndModalWindow(wnd);
    ShowWindow(wnd, SW_HIDE);
    SetActiveWindow(gMain);
    Log("dialog hidden");
    return 0;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

void MakeWindows() {
  const struct {
    const char16_t* Name;
    WNDPROC Proc;
  } classes[] = {{u"SmokeMain", MainProc},
                 {u"SmokeInput", InputProc},
                 {u"SmokeVideo", VideoProc},
                 {u"SmokePopup", PopupProc},
                 {u"SmokeDialog", DialogProc}};
  for (auto& c : classes) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = c.Proc;
    wc.lpszClassName = c.Name;
    wc.hCursor = LoadCursor(0, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIcon(0, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    RegisterClass(&wc);
  }
  gMain = CreateWindowEx(0, u"SmokeMain", u"QV Smoke", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100, 360, 260,
                         nullptr, nullptr, 0, nullptr);
  gInput = CreateWindowEx(0, u"SmokeInput", u"", WS_CHILD | WS_VISIBLE, 130, 10, 200, 100, gMain, nullptr, 0, nullptr);
  gVideo = CreateWindowEx(0, u"SmokeVideo", u"", WS_CHILD | WS_VISIBLE, 10, 120, 120, 80, gMain, nullptr, 0, nullptr);
  ShowWindow(gMain, SW_SHOW);
  UpdateWindow(gMain);
}

int Run(const char* logName) {
  if (const int code = qvSmoke::OpenLog(logName)) return code;
  MakeWindows();
  SetTimer(gMain, 1, 300, nullptr);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  Log("done");
  return 0;
}

// What becomes of the window shown and hidden at once: whether it shows,
// and its minimising and restoring.
LRESULT FlashProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SHOWWINDOW) Log(wParam ? "flash shown" : "flash hidden");
  if (msg == WM_SIZE)
    Log(wParam == SIZE_MINIMIZED ? "flash minimized" : wParam == SIZE_MAXIMIZED ? "flash maximized" : "flash restored");
  return DefWindowProc(wnd, msg, wParam, lParam);
}

// A window shown and hidden at once, before a window manager could take the
// request to show it, then the main window.
int Flash(const char* logName) {
  if (const int code = qvSmoke::OpenLog(logName)) return code;
  WNDCLASSW wc{};
  wc.lpfnWndProc = FlashProc;
  wc.lpszClassName = u"SmokeFlash";
  RegisterClass(&wc);
  const HWND flash = CreateWindowEx(0, u"SmokeFlash", u"QV Flash", WS_OVERLAPPEDWINDOW, 150, 150, 200, 120, nullptr,
                                    nullptr, 0, nullptr);
  ShowWindow(flash, SW_SHOW);
  ShowWindow(flash, SW_HIDE);
  MakeWindows();
  Log("ready");
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    // The input is read with the window manager's changes before it, whose
    // answers are posted: the sign is posted after them, and so comes after.
    if (m.message == WM_MOUSEWHEEL) PostMessage(nullptr, WM_APP, 0, 0);
    if (m.message == WM_APP && !m.hwnd) {
      Log("sign");
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return 0;
}

int Render(const char* pngName, int width = 0, int height = 0) {
  THeadlessDriver& drv = qvHeadless::Driver();
  // Text as the X11 display draws it, so the two pictures compare.
  qvText::SetDesktopSmoothing(true);
  MakeWindows();
  if (width > 0 && height > 0) SetWindowPos(gMain, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  qvWm::NativeWindowOf(gVideo);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  return drv.SaveToPng(gMain, pngName) ? 0 : 1;
}

int Close(const char* xid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(std::strtoul(xid, nullptr, 0));
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(d);
  return 0;
}
// Tells a window it got the keyboard, as a window manager's focus given just
// before the window went would be told once the program reads it.
int SendFocusIn(const char* xid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XEvent e{};
  e.xfocus.type = FocusIn;
  e.xfocus.window = Window(std::strtoul(xid, nullptr, 0));
  e.xfocus.mode = NotifyNormal;
  e.xfocus.detail = NotifyNonlinear;
  XSendEvent(d, e.xfocus.window, False, FocusChangeMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
// Sets the window-manager state list of a window, as a window manager would.
int SetState(const char* xid, int count, char** names) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  std::vector<Atom> atoms;
  for (int i = 0; i < count; ++i) atoms.push_back(XInternAtom(d, names[i], False));
  XChangeProperty(d, Window(std::strtoul(xid, nullptr, 0)), XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
  XCloseDisplay(d);
  return 0;
}
// Sets the work area on the root window, as a window manager with panels would.
int SetWorkArea(char** v) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const long area[4] = {std::atol(v[0]), std::atol(v[1]), std::atol(v[2]), std::atol(v[3])};
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  XCloseDisplay(d);
  return 0;
}
// True (0) while another client holds the pointer grabbed.
int Grabbed() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const int r = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                             CurrentTime);
  if (r == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XCloseDisplay(d);
  return r == AlreadyGrabbed ? 0 : 1;
}
// A requestor of the clipboard that goes away while its owner answers: its
// window is destroyed in the same batch of requests as its last ask, so that
// every answer of the owner meets a window that is gone. 0 once it left as
// told.
int Leave(const char* when) {
  const bool reading = std::strcmp(when, "reading") == 0;
  if (!reading && std::strcmp(when, "asking") != 0) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  const Window w =
      XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &a);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), prop = XInternAtom(d, "QV_LEAVE", False);
  XConvertSelection(d, clipboard, XInternAtom(d, "UTF8_STRING", False), prop, w, CurrentTime);
  int code = 0;
  if (reading) {
    XEvent ev;
    // the answer: INCR, which the first delete asks to go on with
    do XNextEvent(d, &ev);
    while (ev.type != SelectionNotify);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, prop, 0, 1, True, AnyPropertyType, &type, &format, &n, &after, &data);
    if (data) XFree(data);
    code = type == XInternAtom(d, "INCR", False) ? 0 : 1;
    // the first piece, then the ask for the next one as the window goes
    do XNextEvent(d, &ev);
    while (ev.type != PropertyNotify || ev.xproperty.state != PropertyNewValue);
    XDeleteProperty(d, w, prop);
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
  return code;
}
// Every window the keyboard focus goes to, as the server tells it: the focus
// events of every window, of those made later too. A FocusIn whose window
// is the new focus (not one on the way to it, nor the pointer's window under
// a focus on the root) is printed at once.
int WatchedError(Display*, XErrorEvent*) { return 0; }  // a window gone before it was watched
void Watch(Display* d, Window w) {
  XSelectInput(d, w, FocusChangeMask | SubstructureNotifyMask);
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) Watch(d, children[i]);
  if (children) XFree(children);
}
int WatchFocus() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetErrorHandler(WatchedError);
  XGrabServer(d);  // no window made unseen while the tree is walked
  Watch(d, DefaultRootWindow(d));
  XUngrabServer(d);
  std::printf("watching\n");
  std::fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == CreateNotify) {
      Watch(d, ev.xcreatewindow.window);
    } else if (ev.type == FocusIn && ev.xfocus.detail != NotifyVirtual && ev.xfocus.detail != NotifyNonlinearVirtual &&
               ev.xfocus.detail != NotifyPointer) {
      std::printf("focus %lu\n", ev.xfocus.window);
      std::fflush(stdout);
    }
  }
}
// A window manager that is slow to act on its own chord: Alt+F4 goes to it
// and not to the window with the keyboard, and no close request follows.
int TakeChord() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XGrabKey(d, XKeysymToKeycode(d, XK_F4), Mod1Mask, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  std::printf("taking\n");
  std::fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) return Run(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "flash") == 0) return Flash(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "render") == 0) return Render(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "render") == 0) return Render(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) return Close(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "focusin") == 0) return SendFocusIn(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "state") == 0) return SetState(argv[2], argc - 3, argv + 3);
  if (argc == 6 && std::strcmp(argv[1], "workarea") == 0) return SetWorkArea(argv + 2);
  if (argc == 2 && std::strcmp(argv[1], "grabbed") == 0) return Grabbed();
  if (argc == 3 && std::strcmp(argv[1], "leave") == 0) return Leave(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "watchfocus") == 0) return WatchFocus();
  if (argc == 2 && std::strcmp(argv[1], "takechord") == 0) return TakeChord();
  std::fprintf(stderr,
               "usage: %s run LOG | flash LOG | render PNG [W H] | close XID | focusin XID | state XID [ATOM...] "
               "| workarea X Y W H "
               "| grabbed | leave asking|reading | watchfocus | takechord\n",
               argv[0]);
  return 2;
}
